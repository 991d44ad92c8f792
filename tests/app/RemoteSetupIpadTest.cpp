// The device's and a store's first data, end to end: the set-up asks the development web service's
// spc_orvan_initialization for one module at a time over real HTTP, runs the answered statements in the local
// database, and records each module done, so that a finished set-up sends nothing and an interrupted one resumes
// at the module that failed. Also the procedure call's text, to the character, and hostile values in it.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "DevServer.h"
#include "GeneralClasses/CheckConnection.h"
#include "GeneralClasses/Globals.h"
#include "GeneralClasses/JSON.h"
#include "RecordSyncTest.h"
#include "ServerProcedures.h"
#include "SetupClasses/SetupIpad.h"
#include "SynchroDBTestSupport.h"
#include "TestContainer.h"
#include "WebServiceTestSupport.h"
#include "ns/FileManager.h"
#include "ns/PropertyList.h"
#include "ns/UserDefaults.h"
#include "records/Agd.h"
#include "records/AppNeighbours.h"
#include "records/At.h"
#include "records/Attendance.h"
#include "records/Customer.h"
#include "shell/AppSettings.h"
#include "shell/GlobalsDelegateObject.h"
#include "shell/RemoteSetupIpad.h"
#include "ui/Device.h"

namespace {
namespace ORVAN_TEST_FILE {

using ns::Value;

namespace {

// The order is part of the expectation, because it is compared with the sequence of calls the
// server received. The resume test also cuts the list at index 3, which is log_customer, so
// inserting a module before it means adjusting that test too.
const std::vector<std::string> kFirstStoreModules = {"log_master_store", "log_notif", "log_send",     "log_customer",
                                                     "log_other",        "log_at",    "log_campaign", "log_agenda"};

// Builds the login's attendance in memory only and never saves it. The matching database rows come
// from SetUp, so a test about stored attendances must pass an attid that exists there. The device
// code is the same for each attendance made here.
std::shared_ptr<Attendance> attendanceOf(long long attid, const std::string& iuser, const std::string& store) {
    auto attendance = std::make_shared<Attendance>();
    attendance->setAttid(Value(attid));
    attendance->setPda(Value(synctest::kDevice));
    attendance->setIuser(Value(iuser));
    attendance->setStore(Value(store));
    return attendance;
}

// Runs the real client against a development server on the other end of HTTP. Tests change the
// central database through centralExecute, run the set-up, then compare three things: the local
// tables, the completion marks kept by SetupIpad, and the server's own list of received calls.
class RemoteSetupIpadTest : public apptest::RecordSyncTest {
protected:
    // The order matters: the server must be running before its base URL can be given to the
    // client, and the connection check comes after the client has that URL.
    void SetUp() override {
        RecordSyncTest::SetUp();
        central = startCentralFromBundleScripts();
        webtest::pointClientAt(bundle,
                               Value{{JSON_URL_SYNCHRO, webtest::hmacEntry(central->baseUrl(), "", synctest::kKey)}});
        CheckConnection::sharedCheckConnection()->isConnectionEnabledForSynchroUrl();
        webtest::settledChecker();
        NEBOrmClass::uncacheAllModelsDictionary();

        // The rows are chosen to make filtering and quoting visible. Store S1 has one userstore
        // row and S2 has two, so a module answered for the wrong store shows up at once, and the
        // item text carries an apostrophe that must survive the trip.
        centralExecute(
            "INSERT INTO store (code, descr) VALUES ('S1', 'First'), ('S2', 'Second');"
            "INSERT INTO item (code, descr) VALUES ('I1', 'O''Brien''s hat'), ('I2', 'Scarf');"
            "INSERT INTO department (code, descr) VALUES ('D1', 'Shoes');"
            "INSERT INTO userstore (iuser, store) VALUES ('U1', 'S1'), ('U1', 'S2'), ('U2', 'S2');");
        // Says which central table each module delivers. Two modules share userstore, one for a
        // first store and one for a later store. Modules of the first-store list without an entry
        // here, such as log_notif, are still asked for and still count as done.
        for (const auto& [module, table] :
             std::vector<std::pair<const char*, const char*>>{{"log_master", "store"},
                                                              {"log_item", "item"},
                                                              {"log_master_store", "userstore"},
                                                              {"log_customer", "department"},
                                                              {"log_update_store", "userstore"}}) {
            ns::Error error;
            // A fatal failure inside SetUp keeps GoogleTest from running the test body, so no test
            // starts with half of the modules registered.
            ASSERT_TRUE(central->addModuleTable(module, table, &error)) << error.localizedDescription();
        }
        // Attendances of an earlier installation of this device, and one of another device.
        synctest::localExecute(
            "INSERT INTO attendance (attid, pda, store, iuser) VALUES (1, 'PDA-T1', 'S1', 'U1'), "
            "(2, 'PDA-T1', 'S1', 'U9'), (3, 'PDA-OTHER', 'S1', 'U9');");
    }
    void TearDown() override {
        AppNeighbours::reset();
        SynchroTest::TearDown();
    }

    // The ASSERT returns from this helper only. After bad SQL the calling test is marked failed
    // but carries on, so the first reported failure is the one to read.
    void centralExecute(const std::string& sql) {
        ns::Error error;
        ASSERT_TRUE(central->executeCentral(sql, &error)) << error.localizedDescription();
    }
    // The modules asked for so far, in order.
    std::vector<std::string> fetchedModules() {
        // Read from the server's record of calls, not from the client, so it proves what really
        // arrived. The record accumulates over a whole test, and calls to other procedures are
        // skipped.
        std::vector<std::string> modules;
        for (const auto& call : central->procedureCalls())
            if (call.name == devserver::ServerProcedures::kInitialization)
                modules.push_back(call.argument("tbname").stringValue());
        return modules;
    }
    // A procedure that fails for one module, as a server error does, and answers the others.
    void failModule(const std::string& failing) {
        // Registers a replacement under the standard procedure's name, which stays in force until
        // answerEveryModule puts the standard one back. The name is captured by value because the
        // server calls the lambda long after this function has returned.
        central->procedures().add(devserver::ServerProcedures::kInitialization,
                                  [failing](devserver::CentralDatabase& db, const devserver::ProcedureCall& call) {
                                      // The exception becomes a failed procedure call, and its
                                      // text is what the resume test looks for in the client's
                                      // error.
                                      if (call.argument("tbname").stringValue() == failing)
                                          throw std::runtime_error("module unavailable");
                                      // Other modules get the standard answer, so a run proceeds
                                      // normally up to the failing one.
                                      return devserver::ServerProcedures::initialization(db, call);
                                  });
    }
    // Lets a test repeat a set-up after failModule, with the marks of the completed modules still
    // in place.
    void answerEveryModule() {
        central->procedures().add(devserver::ServerProcedures::kInitialization,
                                  &devserver::ServerProcedures::initialization);
    }

    // Each test owns a fresh server, so the call record starts empty and faults or replaced
    // procedures do not reach the next test.
    std::unique_ptr<devserver::DevServer> central;
};

TEST_F(RemoteSetupIpadTest, DeviceSetUpFetchesItsModulesAndKeepsOnlyTheLoginsAttendance) {
    ns::Error error;
    ASSERT_TRUE(RemoteSetupIpad::setupIpadWithAttendance(attendanceOf(1, "U1", "S1"), &error))
        << error.localizedDescription();
    EXPECT_FALSE(error.isSet());
    // The device set-up asks for these two modules only; the store modules belong to
    // setupStoreWithAttendance.
    EXPECT_EQ(fetchedModules(), (std::vector<std::string>{"log_master", "log_item"}));
    EXPECT_EQ(synctest::localRows("store", "code, descr"), (std::vector<std::string>{"'S1'|'First'", "'S2'|'Second'"}));
    // localRows shows values as SQL literals: the doubled apostrophe in the expected text is one
    // apostrophe in the stored value.
    EXPECT_EQ(synctest::localRows("item", "code, descr"),
              (std::vector<std::string>{"'I1'|'O''Brien''s hat'", "'I2'|'Scarf'"}));
    // Of the three rows from SetUp, 1 is the login's own and stays, 2 belongs to the same device
    // but another login and goes, and 3 stays because its pda is a different device.
    EXPECT_EQ(synctest::localRows("attendance", "attid, pda"),
              (std::vector<std::string>{"1|'PDA-T1'", "3|'PDA-OTHER'"}));
    EXPECT_TRUE(SetupIpad::isSetupCompletedForPda());
    // Only the presence of the row is checked. It does not say that the first download is
    // finished: the paging test below still finds log_initial uncompleted after a set-up and one
    // pass.
    EXPECT_EQ(synctest::localScalar("SELECT count(*) FROM synchro_status WHERE packet = 'log_initial'"), 1);
    // Every call carries the session's arguments: the attendance's user and store.
    for (const auto& call : central->procedureCalls()) {
        // The module check above already requires two calls, so this loop cannot pass by having
        // nothing to look at.
        EXPECT_EQ(call.argument("pda"), Value(synctest::kDevice));
        EXPECT_EQ(call.argument("iuser"), Value("U1"));
        EXPECT_EQ(call.argument("store"), Value("S1"));
    }
}

TEST_F(RemoteSetupIpadTest, SetUpDeviceAndStoreAnswerYesWithoutContactingTheServer) {
    ns::Error error;
    ASSERT_TRUE(RemoteSetupIpad::setupIpadWithAttendance(attendanceOf(1, "U1", "S1"), &error));
    ASSERT_TRUE(RemoteSetupIpad::setupStoreWithAttendance(attendanceOf(1, "U1", "S1"), &error));
    // Taken after both set-ups succeeded, so any further request raises the count compared at the
    // end.
    const std::size_t calls = central->procedureCalls().size();
    // Nothing is sent again, and even a server that refuses every connection would not be noticed.
    central->setFault({devserver::FaultMode::Refuse});
    // With the server refusing connections, a yes without an error can only come from the
    // completion marks stored on the device.
    EXPECT_TRUE(RemoteSetupIpad::setupIpadWithAttendance(attendanceOf(1, "U1", "S1"), &error));
    EXPECT_FALSE(error.isSet());
    EXPECT_TRUE(RemoteSetupIpad::setupStoreWithAttendance(attendanceOf(1, "U1", "S1"), &error));
    EXPECT_FALSE(error.isSet());
    central->clearFault();
    // Complements the refused connections: no call was added to the server's record either.
    EXPECT_EQ(central->procedureCalls().size(), calls);
}

TEST_F(RemoteSetupIpadTest, FirstStoreFetchesItsEightModulesALaterStoreOnlyTheUpdate) {
    ns::Error error;
    ASSERT_TRUE(RemoteSetupIpad::setupStoreWithAttendance(attendanceOf(1, "U1", "S1"), &error))
        << error.localizedDescription();
    // Compares contents and order, with no extra calls allowed: a device that has no store yet
    // takes the long list.
    EXPECT_EQ(fetchedModules(), kFirstStoreModules);
    EXPECT_TRUE(SetupIpad::isSetupCompletedForStore("S1"));
    // The first completed store is remembered as the device's initial store; that is what sends
    // the next store down the short path.
    EXPECT_EQ(SetupIpad::getInitialStoreCodeForPda(), std::optional<std::string>("S1"));
    // A store's module gives that store's rows; a table without a store column comes whole.
    EXPECT_EQ(synctest::localRows("userstore", "iuser, store"), (std::vector<std::string>{"'U1'|'S1'"}));
    EXPECT_EQ(synctest::localRows("department", "code"), (std::vector<std::string>{"'D1'"}));

    ASSERT_TRUE(RemoteSetupIpad::setupStoreWithAttendance(attendanceOf(1, "U1", "S2"), &error))
        << error.localizedDescription();
    // The server's record still holds the first store's calls, so the expectation is the eight
    // earlier modules followed by the single new one.
    std::vector<std::string> expected = kFirstStoreModules;
    expected.push_back("log_update_store");
    EXPECT_EQ(fetchedModules(), expected);
    EXPECT_TRUE(SetupIpad::isSetupCompletedForStore("S2"));
    // Setting up S2 must not replace the initial store.
    EXPECT_EQ(SetupIpad::getInitialStoreCodeForPda(), std::optional<std::string>("S1"));
    // The later store's rows are added to those of S1: one row from the first set-up plus the two
    // of S2 from log_update_store.
    EXPECT_EQ(synctest::localRows("userstore", "iuser, store"),
              (std::vector<std::string>{"'U1'|'S1'", "'U1'|'S2'", "'U2'|'S2'"}));
}

TEST_F(RemoteSetupIpadTest, FailedModuleStopsTheRunAndTheNextAttemptResumesThere) {
    // log_customer is the fourth module of the list, so three modules succeed before the failure
    // and five remain, counting the failed one.
    failModule("log_customer");
    ns::Error error;
    EXPECT_FALSE(RemoteSetupIpad::setupStoreWithAttendance(attendanceOf(1, "U1", "S1"), &error));
    EXPECT_TRUE(error.isSet());
    // The server's message must reach the caller inside the error's userInfo, under the key for
    // database errors; a general failure text alone is not enough.
    EXPECT_NE(error.userInfo[JSON::kDbErrorCodeKey].stringValue().find("module unavailable"), std::string::npos)
        << error.localizedDescription();
    // The failed call was rolled back on the server, so only the modules before it are recorded there.
    EXPECT_EQ(fetchedModules(), (std::vector<std::string>{"log_master_store", "log_notif", "log_send"}));
    // Completion is kept at two levels. Each module has its own mark under the store's code, and
    // the store counts as done only when its run has finished; here log_send is marked while
    // log_customer and the store are not.
    EXPECT_FALSE(SetupIpad::isSetupCompletedForStore("S1"));
    EXPECT_FALSE(SetupIpad::isInitialStoreSetupCompletedForPda());
    EXPECT_FALSE(SetupIpad::isSetupCompletedForKeycode("S1", "log_customer"));
    EXPECT_TRUE(SetupIpad::isSetupCompletedForKeycode("S1", "log_send"));

    // Only the server changes between the attempts. The client keeps its marks, and these decide
    // where the second run starts.
    answerEveryModule();
    ASSERT_TRUE(RemoteSetupIpad::setupStoreWithAttendance(attendanceOf(1, "U1", "S1"), &error))
        << error.localizedDescription();
    const std::vector<std::string> fetched = fetchedModules();
    // The first three calls are left from the failed attempt. What follows must be log_customer to
    // log_agenda, five modules, which shows both that the failed one is repeated and that the
    // completed ones are not.
    EXPECT_EQ(std::vector<std::string>(fetched.begin() + 3, fetched.end()),
              std::vector<std::string>(kFirstStoreModules.begin() + 3, kFirstStoreModules.end()));
    EXPECT_TRUE(SetupIpad::isSetupCompletedForStore("S1"));
    EXPECT_EQ(synctest::localRows("department", "code"), (std::vector<std::string>{"'D1'"}));
}

// The cases run one after another on the same device and server. That works because a failed
// log_master leaves no mark, so each round asks for that module again.
TEST_F(RemoteSetupIpadTest, EveryFailingStepAnswersNoWithItsErrorAndMarksNothing) {
    struct Case {
        const char* name;
        // Prepares the failure just before its round. It has to be a function, since setting up
        // the causes in advance would let them overlap.
        std::function<void()> arrange;
    } cases[] = {
        {"the server refuses the request",
         [&] {
             // The fault is limited to the Execute scope, so it hits the procedure request and not
             // other traffic to the server.
             central->setFault({devserver::FaultMode::Http500, 1, 0, devserver::FaultScope::Execute});
         }},
        {"the answer is not JSON",
         [&] {
             central->setFault({devserver::FaultMode::Malformed, 1, 0, devserver::FaultScope::Execute});
         }},
        {"a statement cannot run locally",
         [&] {
             // The table exists only in the central database. The server can therefore answer
             // log_master properly, but the statement for central_only fails on the device.
             // Clearing a fault does not undo this registration, so this case must stay last.
             centralExecute("CREATE TABLE central_only (code TEXT); INSERT INTO central_only VALUES ('x');");
             ASSERT_TRUE(central->addModuleTable("log_master", "central_only"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        ns::Error error;
        EXPECT_FALSE(RemoteSetupIpad::setupIpadWithAttendance(attendanceOf(1, "U1", "S1"), &error));
        EXPECT_TRUE(error.isSet());
        // Device modules are marked under the device's code, where store modules use the store's
        // code.
        EXPECT_FALSE(SetupIpad::isSetupCompletedForKeycode(Globals::sharedSingletonInstance()->pda(), "log_master"));
        EXPECT_FALSE(SetupIpad::isSetupCompletedForPda());
        // Removes the fault before the next case arranges its own.
        central->clearFault();
    }
    // The local step stays done: the attendances are not cleared a second time.
    EXPECT_TRUE(SetupIpad::isSetupCompletedForKeycode(synctest::kDevice, "attendance"));
}

// The server's log of the agenda holds changes its first data already has: an appointment written and then moved,
// each as a full row. A completion the employee saved after the set-up and before the synchroniser's first fetch
// of the agenda stays on the device and reaches the server; the synchroniser fetches only what came after the set-up.
TEST_F(RemoteSetupIpadTest, AChangeSavedBeforeTheFirstFetchOfItsModuleIsNotWrittenBack) {
    useManualClock();
    // Adds the agenda's tables to modules that SetUp leaves without any, so the first-store set-up
    // delivers the appointment in its moved state.
    ASSERT_TRUE(central->addModuleTable("log_at", "at"));
    ASSERT_TRUE(central->addModuleTable("log_agenda", "agd"));
    centralExecute(
        "INSERT INTO at (atid, pda, store, customer, activity, start, finish) VALUES"
        " (1, 'PDA-SRV', 'S1', 'C1', 'APP', '2026-01-05 10:00:00.000', '2026-01-05 10:30:00.000');"
        "INSERT INTO agd (codeid, pda, store, insdate, start_atid, iuser) VALUES"
        " (1, 'PDA-SRV', 'S1', '2026-01-05 00:00:00.000', 1, 'U1');"
        "UPDATE at SET start = '2026-01-06 10:00:00.000', finish = '2026-01-06 10:30:00.000' WHERE atid = 1;"
        "UPDATE agd SET insdate = '2026-01-06 00:00:00.000' WHERE codeid = 1;");
    // Both set-ups have to finish before the second appointment is written, or it would come with
    // the first data and prove nothing about the synchroniser.
    ns::Error error;
    ASSERT_TRUE(RemoteSetupIpad::setupIpadWithAttendance(attendanceOf(1, "U1", "S1"), &error))
        << error.localizedDescription();
    ASSERT_TRUE(RemoteSetupIpad::setupStoreWithAttendance(attendanceOf(1, "U1", "S1"), &error))
        << error.localizedDescription();
    // Changes after the set-up come by the synchroniser.
    centralExecute(
        "INSERT INTO at (atid, pda, store, customer, activity) VALUES (2, 'PDA-SRV', 'S1', 'C2', 'APP');"
        "INSERT INTO agd (codeid, pda, store, start_atid, iuser) VALUES (2, 'PDA-SRV', 'S1', 2, 'U1');");

    // The follow-up is saved before the appointment refers to it. Its atid and pda are read back
    // from the record and never assumed, because they are assigned on the device.
    auto followUp = std::make_shared<At>();
    followUp->initWithDefaultValues();
    followUp->setCustomer("C1");
    followUp->setActivity("APP");
    followUp->saveOnConnection(nullptr);
    auto appointment = Agd::initWithCodeid(1, "PDA-SRV");
    // Without the first data there is no agenda row 1 on the device, and the rest would fail on a
    // null record.
    ASSERT_TRUE(appointment);
    appointment->setFinish_atid(followUp->atid());
    appointment->setFinish_pda(followUp->pda());
    appointment->saveOnConnection(nullptr);

    // Takes the fetch list from the settings the application ships with, so the test covers the
    // real list of modules and their order. The file is checked before its contents are used.
    const std::optional<ns::Value> shipped =
        ns::PropertyList::readFile(std::string(ORVAN_RESOURCES_DIR) + "/SynchroSettings.plist");
    ASSERT_TRUE(shipped && (*shipped)["DEFAULT"].isDictionary());
    setSynchroSetting(SYNC_ACTION_GET, (*shipped)["DEFAULT"][SYNC_ACTION_GET]);
    useShippedSendLists();
    // Comes after the settings are in place, so that the passes below work with them.
    recreateSynchro();
    // A fixed number of passes covers both directions; the expectations judge the state after
    // exactly these four.
    for (int i = 0; i < 4; ++i) pass();

    // Built in the form localRows uses, number bare and text quoted: atid 5 on device P1 would
    // read 5|'P1'.
    const std::string completion = followUp->atid().stringValue() + "|'" + followUp->pda().stringValue() + "'";
    EXPECT_EQ(synctest::localRows("agd", "finish_atid, finish_pda", "codeid = 1"),
              std::vector<std::string>{completion});
    // The same pair on the server shows that the completion was sent, not merely left untouched
    // locally.
    EXPECT_EQ(synctest::centralRows(*central, "agd", "finish_atid, finish_pda", "codeid = 1"),
              std::vector<std::string>{completion});
    // Row 2 was written after the set-up, so its arrival shows that the fetch did run; otherwise
    // row 1 could have survived simply because nothing was fetched.
    EXPECT_EQ(synctest::localRows("agd", "codeid", "pda = 'PDA-SRV'"), (std::vector<std::string>{"1", "2"}));
    // Appointment 1 keeps the moved time of January 6, not the first one of January 5. Appointment
    // 2 was inserted without a start, hence NULL.
    EXPECT_EQ(synctest::localRows("at", "atid, start", "pda = 'PDA-SRV'"),
              (std::vector<std::string>{"1|'2026-01-06 10:00:00.000'", "2|NULL"}));
}

// The device's first download comes in pages of two rows while the store already works. A customer the employee
// changes after the first page, whose own page has not come yet, keeps the change when that page brings the server's
// older row, and the change reaches the central database; the customer left alone by the employee takes the page's
// row, and the download ends complete.
TEST_F(RemoteSetupIpadTest, AChangeSavedDuringTheFirstDownloadIsNotOverwrittenByALaterPage) {
    ns::ManualClock& manualClock = useManualClock();
    // The module now delivers customer as well as the department table registered in SetUp.
    ASSERT_TRUE(central->addModuleTable("log_customer", "customer"));
    centralExecute(
        "INSERT INTO brand (code, descr) VALUES ('B1', 'one'), ('B2', 'two'), ('B3', 'three');"
        "INSERT INTO customer (code, fname, lname, initialstore) VALUES"
        " ('C1', 'Ann', 'Old', 'S1'), ('C2', 'Bob', 'Old', 'S1');");
    ns::Error error;
    ASSERT_TRUE(RemoteSetupIpad::setupIpadWithAttendance(attendanceOf(1, "U1", "S1"), &error))
        << error.localizedDescription();
    ASSERT_TRUE(RemoteSetupIpad::setupStoreWithAttendance(attendanceOf(1, "U1", "S1"), &error))
        << error.localizedDescription();
    // Both customers are already on the device from the store set-up, which is why the employee
    // can edit one before the download brings it again.
    ASSERT_EQ(synctest::localRows("customer", "code, lname"), (std::vector<std::string>{"'C1'|'Old'", "'C2'|'Old'"}));
    // The server's rows change after the set-up: the download's pages bring the rows as they are then.
    centralExecute("UPDATE customer SET fname = 'Robert' WHERE code = 'C2';");

    // Only fetching is cut to pages of two; the sending limit stays large so that it plays no part
    // here. Three brand rows alone exceed one page, which helps to keep the customers off the
    // first.
    setSynchroSetting("StatementsLimit", Value{{"SEND", Value(2000)}, {"GET", Value(2)}});
    useShippedSendLists();
    recreateSynchro();
    pass();
    const std::string pda = Globals::sharedSingletonInstance()->pda();
    // The scenario needs an unfinished download: if one pass completed it, there would be no later
    // page to test against.
    ASSERT_FALSE(SetupIpad::isSetupCompletedForKeycode(pda, "log_initial"));
    // Proves the other half of the starting point, that no customer row has come by a page yet.
    // The ASSERT stops the test if a change in table order or page size spoils the scenario.
    for (const std::string& statement : delegate->executedStatements())
        ASSERT_EQ(statement.find("INTO customer"), std::string::npos) << "the customers came on the first page";

    auto customer = Customer::initWithCustomer("C1");
    ASSERT_TRUE(customer);
    customer->setLname("New");
    // The ordinary save also writes the change log, and that entry is what marks the row as having
    // an unsent change.
    customer->saveOnConnection(nullptr);

    // Ends as soon as the download is complete. The limit of 60 turns a stalled download into a
    // failed assertion on the next line, where an open loop would hang.
    for (int i = 0; i < 60 && !SetupIpad::isSetupCompletedForKeycode(pda, "log_initial"); ++i) pass();
    ASSERT_TRUE(SetupIpad::isSetupCompletedForKeycode(pda, "log_initial"));
    // If the pages had never brought the customers, the employee's change would survive trivially.
    // At least one executed statement must therefore have written to the customer table.
    bool customersCame = false;
    for (const std::string& statement : delegate->executedStatements())
        customersCame = customersCame || statement.find("INTO customer") != std::string::npos;
    EXPECT_TRUE(customersCame);
    // C1 keeps the employee's New although its page carried Old, and C2 takes Robert, which was
    // written centrally after the set-up. The protection thus covers the changed row and not the
    // whole table.
    EXPECT_EQ(synctest::localRows("customer", "code, fname, lname"),
              (std::vector<std::string>{"'C1'|'Ann'|'New'", "'C2'|'Robert'|'Old'"}));

    // The change goes out at the send phase's next reading of the change log.
    manualClock.advance(31);
    sendingPass();
    // No change-log row may be left with a log_transfer other than 1.
    EXPECT_EQ(synctest::localScalar("SELECT count(*) FROM customer_log WHERE log_transfer <> 1"), 0);
    // The two sides now agree: New went up for C1, and the central change to C2 was not
    // overwritten by the device's earlier Bob.
    EXPECT_EQ(synctest::centralRows(*central, "customer", "code, fname, lname"),
              (std::vector<std::string>{"'C1'|'Ann'|'New'", "'C2'|'Robert'|'Old'"}));
    EXPECT_EQ(synctest::localRows("customer", "code, fname, lname"),
              (std::vector<std::string>{"'C1'|'Ann'|'New'", "'C2'|'Robert'|'Old'"}));
}

TEST_F(RemoteSetupIpadTest, NoAttendanceOrNoStoreIsAnErrorBeforeAnyRequest) {
    ns::Error error;
    EXPECT_FALSE(RemoteSetupIpad::setupIpadWithAttendance(nullptr, &error));
    EXPECT_TRUE(error.isSet());
    EXPECT_FALSE(RemoteSetupIpad::setupStoreWithAttendance(attendanceOf(1, "U1", ""), &error));
    EXPECT_TRUE(error.isSet());
    // A valid attendance and store are not enough: an empty module list is refused too and does
    // not count as a run with nothing to do.
    EXPECT_FALSE(RemoteSetupIpad::executeModules({}, attendanceOf(1, "U1", "S1"), "S1", "store", &error));
    // The refusals must come before the network, so the server has not seen a single
    // initialization call.
    EXPECT_TRUE(fetchedModules().empty());
}

TEST_F(RemoteSetupIpadTest, EmptyUserIsTheSessionsCurrentUserAndHostileValuesArriveIntact) {
    // The apostrophe would close a quoted literal, the semicolon would start another statement and
    // the dashes would comment out the rest, so the value arrives whole only if it is escaped
    // properly.
    const std::string hostile = "O'Brien'; drop table x --";
    // The attendance's user wins over the session's. U7 is sent only when the attendance has none,
    // and with neither the argument is absent, which the server's record shows as a nil value.
    struct Case {
        std::string attendanceUser;
        std::optional<std::string> sessionUser;
        Value sentUser;  // nil: no @iuser in the call
        std::string store;
    } cases[] = {
        {"", std::string("U7"), Value("U7"), "S1"},
        {"U1", std::string("U7"), Value("U1"), "S1"},
        {"", std::nullopt, Value(), "S1"},
        {hostile, std::nullopt, Value(hostile), hostile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attendanceUser + " / " + c.store);
        // The session is shared by the rounds, so it is set each time, also to nothing, to keep U7
        // from an earlier case out of the later ones.
        session->setIuserCode(c.sessionUser);
        ns::Error error;
        // Called below the level that consults the completion marks, so the same module can be
        // requested in each round.
        ASSERT_TRUE(RemoteSetupIpad::executeProcedureFor("store", c.attendanceUser, c.store, "log_customer", &error))
            << error.localizedDescription();
        // Held in a local variable because the reference to the last call below points into it.
        // The record grows with each round, so the last entry is this round's.
        const auto calls = central->procedureCalls();
        ASSERT_FALSE(calls.empty());
        const devserver::ProcedureCall& call = calls.back();
        EXPECT_EQ(call.name, devserver::ServerProcedures::kInitialization);
        EXPECT_EQ(call.argument("iuser"), c.sentUser);
        EXPECT_EQ(call.argument("store"), Value(c.store));
        EXPECT_EQ(call.argument("tbname"), Value("log_customer"));
    }
    ns::Error error;
    // The module name travels as an argument like the others and needs the same escaping. A name
    // that no table is registered for is still answered without an error.
    ASSERT_TRUE(RemoteSetupIpad::executeProcedureFor("store", "U1", "S1", hostile, &error));
    EXPECT_EQ(central->procedureCalls().back().argument("tbname"), Value(hostile));
    EXPECT_EQ(synctest::localScalar("SELECT count(*) FROM sqlite_master WHERE name = 'x'"), 0);
}

// The call's text, to the character, in each edition, with and without a stored cash register.
class RemoteSetupIpadSyntaxTest : public ::testing::Test {
protected:
    // Switches the edition by writing a temporary bundle in which only AppName differs.
    // AppSettings keeps what it has read, so its cache must be dropped after the bundle changes,
    // or the previous edition's name would stay in the text.
    void useEdition(const std::string& appName) {
        const std::string dir = testsupport::tempDir();
        testsupport::writePlist(ns::appendingPathComponent(dir, "Info.plist"),
                                Value{{"CompanyIdentifier", Value("TESTCO")},
                                      {"CFBundleIdentifier", Value("test.setup")},
                                      {"AppName", Value(appName)},
                                      {"CFBundleVersion", Value("3.11.1")},
                                      {"DBVersion", Value("3.11.1")}});
        testsupport::useBundle(dir);
        AppSettings::resetCacheForTesting();
    }
    // The stored cash register, the device code, the bundle and the settings cache are shared by
    // the whole process. Each is put back here so that tests run afterwards do not see this one's
    // values. The cache is reset last, once the normal bundle is in place.
    void TearDown() override {
        ns::UserDefaults::standard().removeObjectForKey("CashRegister");
        Globals::sharedSingletonInstance()->setPda(synctest::kDevice);
        testsupport::useBundle(ORVAN_BUNDLE_DIR);
        AppSettings::resetCacheForTesting();
    }
};

TEST_F(RemoteSetupIpadSyntaxTest, TextOfTheCall) {
    // Read at run time because the version depends on where the test runs.
    const std::string ios = ui::Device::currentDevice()->systemVersion();
    // The two versions come from CFBundleVersion and DBVersion in useEdition, so these places must
    // change together.
    const std::string head = "exec dbo.spc_orvan_initialization @version_orvan = N'3.11.1', @dbversion = N'3.11.1'";
    // The cases cover what is left out and what is escaped. An empty user or store drops its
    // argument altogether. The cash register is added only for ORVANRetail and only when not
    // empty: ORVAN with CR1 omits it, while ORVANRetail with CR'1 ends in N'CR''1'. The spacing is
    // literal too, with a space before each comma except the one before @cash_register.
    struct Case {
        const char* appName;
        std::optional<std::string> cashRegister;
        std::string pda;
        std::string iuser;
        std::string store;
        std::string expected;
    } cases[] = {
        {"ORVAN", std::nullopt, "P1", "U1", "S1",
         head + " ,@appname = N'ORVAN' ,@pda = N'P1' ,@iuser = N'U1' ,@store = N'S1' ,@version_ios = N'" + ios + "'"},
        {"ORVAN", std::string("CR1"), "P1", "", "",
         head + " ,@appname = N'ORVAN' ,@pda = N'P1' ,@version_ios = N'" + ios + "'"},
        {"ORVANRetail", std::nullopt, "P1", "U1", "S1",
         head + " ,@appname = N'ORVANRetail' ,@pda = N'P1' ,@iuser = N'U1' ,@store = N'S1' ,@version_ios = N'" + ios +
             "'"},
        {"ORVANRetail", std::string(""), "P1", "U1", "",
         head + " ,@appname = N'ORVANRetail' ,@pda = N'P1' ,@iuser = N'U1' ,@version_ios = N'" + ios + "'"},
        {"ORVANRetail", std::string("CR'1"), "P1", "", "S1",
         head + " ,@appname = N'ORVANRetail' ,@pda = N'P1' ,@store = N'S1' ,@version_ios = N'" + ios +
             "',@cash_register = N'CR''1'"},
        {"ORVAN", std::nullopt, "P'1", "O'Brien'; drop table x --", "S'1",
         head +
             " ,@appname = N'ORVAN' ,@pda = N'P''1' ,@iuser = N'O''Brien''; drop table x --' ,@store = N'S''1'"
             " ,@version_ios = N'" +
             ios + "'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        useEdition(c.appName);
        // No stored value and a stored empty text are separate states, and both must lead to a
        // call without the argument.
        if (c.cashRegister)
            ns::UserDefaults::standard().setObject(Value(*c.cashRegister), "CashRegister");
        else
            ns::UserDefaults::standard().removeObjectForKey("CashRegister");
        // The session reads the cash register once per run; each case is a run of its own.
        GlobalsDelegateObject::resetCashRegisterCodeForTesting();
        // The device code is not a parameter of getProcedureSyntaxFor; it is taken from the shared
        // Globals object.
        Globals::sharedSingletonInstance()->setPda(c.pda);
        EXPECT_EQ(RemoteSetupIpad::getProcedureSyntaxFor("store", c.iuser, c.store), c.expected);
        // The first argument does not show in the text: for the same user and store, "master" and
        // "store" must give identical calls.
        EXPECT_EQ(RemoteSetupIpad::getProcedureSyntaxFor("master", c.iuser, c.store), c.expected);
    }
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
