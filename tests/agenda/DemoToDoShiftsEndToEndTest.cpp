// The demo to-dos and shifts through the development web service on 127.0.0.1, as a device of the second demo store
// receives them into its database file: the day's to-dos of the store with their categories (the note with its
// quotes and semicolon intact), the users' shifts with their series and approval states, and a device set up before
// they existed gets them, moved around today, with its next fetch once the service starts again.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CentralDatabase.h"
#include "DemoData.h"
#include "DemoShifts.h"
#include "DemoToDos.h"
#include "RecordSyncTest.h"
#include "SynchroDBTestSupport.h"
#include "agenda/engine/UserAgendaMethods.h"
#include "ns/PropertyList.h"
#include "orm/NEBOrmModel.h"
#include "records/AppNeighbours.h"
#include "records/AttendanceShift.h"
#include "records/AttendanceShiftCategory.h"
#include "records/RecordValues.h"
#include "records/ToDoCateg.h"
#include "records/ToDoTran.h"
#include "shell/AppShellNeighbours.h"
#include "shell/RemoteSetupIpad.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace synctest;
using devserver::DemoShifts;
using devserver::DemoToDos;
using ns::Value;

constexpr const char* kUser = "eleni";
constexpr double kDay = 24 * 60 * 60;

class DemoToDoShiftsEndToEndTest : public apptest::RecordSyncTest {
protected:
    void SetUp() override {
        RecordSyncTest::SetUp();
        AppShellNeighbours::install();
        // As `make run` starts the service: the demo content in a new central database, then the service on it.
        options.databasePath = testsupport::tempDir() + "/demo-central.sqlite";
        options.scriptsDirectory = std::string(ORVAN_RESOURCES_DIR) + "/DatabaseScripts.bundle/Orvan_V3";
        options.company = webtest::kCompany;
        options.hmacKey = kKey;
        devserver::DemoData::Outcome outcome{};
        ns::Error error;
        ASSERT_TRUE(devserver::DemoData::prepareDatabase(options.databasePath, options.scriptsDirectory,
                                                         options.company, &outcome, &error))
            << error.localizedDescription();
    }
    void startService() {
        central = std::make_unique<devserver::DevServer>(options);
        ns::Error error;
        ASSERT_GT(central->start(0, &error), 0) << error.localizedDescription();
        session->setIuserCode(std::string(kUser));
        session->setStoreCode(std::string(DemoToDos::kStore));
        pointSynchroAt(central.get());
        useShippedSendLists();
        const auto shipped = ns::PropertyList::readFile(std::string(ORVAN_RESOURCES_DIR) + "/SynchroSettings.plist");
        ASSERT_TRUE(shipped);
        setSynchroSetting("GET", (*shipped)["DEFAULT"]["GET"]);
        recreateSynchro();
    }
    // The store's first data of the modules the to-dos and shifts come with, as the device's set-up fetches them.
    static void setUpStore() {
        for (const char* module : {"log_master", "log_other", "log_agenda"}) {
            ns::Error error;
            ASSERT_TRUE(RemoteSetupIpad::executeProcedureFor("store", kUser, DemoToDos::kStore, module, &error))
                << module << ": " << error.localizedDescription();
        }
        NEBOrmClass::uncacheAllModelsDictionary();
    }
    void TearDown() override {
        AppNeighbours::reset();
        RecordSyncTest::TearDown();
    }
    // The demo to-dos due on the day `offset` days from today, by key, as the to-do page reads them.
    static std::set<long long> toDosOn(int offset) {
        const ns::Date day = UserAgendaMethods::dayKeyForDate(ns::Date::now()).addingTimeInterval(offset * kDay);
        std::set<long long> out;
        for (const auto& todo : ToDoTran::fetchToDoTranFromDate(day, "").value_or(ToDoTran::ToDoTrans{}))
            if (todo->pda() == Value(DemoToDos::kDevice)) out.insert(todo->map().integerValue());
        return out;
    }
    // The demo shifts starting on the day `offset` days from today, by key.
    static std::set<long long> shiftsOn(int offset) {
        const ns::Date day = UserAgendaMethods::dayKeyForDate(ns::Date::now()).addingTimeInterval(offset * kDay);
        std::set<long long> out;
        for (const auto& shift : AttendanceShift::fetchAttendanceShiftsFromDate(day, DemoShifts::kStore, "")
                                     .value_or(AttendanceShift::Shifts{}))
            if (shift->pda() == Value(DemoShifts::kDevice)) out.insert(shift->codeid().integerValue());
        return out;
    }

    devserver::DevServerOptions options;
};

TEST_F(DemoToDoShiftsEndToEndTest, TheStoresDeviceGetsTheToDosAndShiftsAroundToday) {
    startService();
    setUpStore();
    EXPECT_EQ(toDosOn(0), (std::set<long long>{7101, 7102, 7103}));
    EXPECT_EQ(toDosOn(-1), (std::set<long long>{7105}));
    EXPECT_EQ(toDosOn(2), (std::set<long long>{7106}));
    auto first = ToDoTran::initWithMap(7101, DemoToDos::kDevice);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->notes(), Value("Call Maria about the \"Navy\" coat; she's a size 38"));
    EXPECT_TRUE(ToDoTran::initWithMap(7102, DemoToDos::kDevice)->isCompleted());
    // The to-do of the inactive category, and the categories the editor offers.
    auto old = ToDoTran::initWithMap(7105, DemoToDos::kDevice);
    ASSERT_TRUE(old && old->toDoCategModel());
    EXPECT_EQ(old->toDoCategModel()->active(), Value(0));
    EXPECT_EQ(ToDoCateg::fetchActiveToDoCategArray().size(), 3u);
    EXPECT_EQ(ToDoCateg::fetchToDoCategArray().size(), 4u);

    EXPECT_EQ(shiftsOn(0), (std::set<long long>{7201, 7211}));
    EXPECT_EQ(shiftsOn(3), (std::set<long long>{7221}));
    auto head = AttendanceShift::initWithCodeid(7201, DemoShifts::kDevice);
    ASSERT_TRUE(head);
    const auto series = AttendanceShift::fetchRelatedShiftsForAttendanceShift(head.get());
    ASSERT_TRUE(series);
    EXPECT_EQ(series->size(), 2u) << "the other two days of the accepted series";
    auto waiting = AttendanceShift::initWithCodeid(7212, DemoShifts::kDevice);
    ASSERT_TRUE(waiting);
    EXPECT_EQ(waiting->approvalstatus(), Value(DemoShifts::kWaiting));
    EXPECT_EQ(AttendanceShift::initWithCodeid(7221, DemoShifts::kDevice)->approvalstatus(), Value(DemoShifts::kLocked));
    EXPECT_EQ(AttendanceShift::initWithCodeid(7223, DemoShifts::kDevice)->notes(),
              Value("Covers Maria's shift; the keys are at the \"front\" desk"));
    auto working = AttendanceShiftCategory::cachedAttendanceShiftCategory(0);
    ASSERT_TRUE(working);
    EXPECT_TRUE(working->descr() == Value("Working") || working->descr() == Value("Εργασία")) << working->descr();
}

TEST_F(DemoToDoShiftsEndToEndTest, ADeviceSetUpBeforeThemGetsThemWithItsNextFetch) {
    // An earlier run's service, whose demo content had no to-dos and shifts, and its device set up then.
    startService();
    for (const char* sql : {"DELETE FROM todo_tran", "DELETE FROM todo_categ", "DELETE FROM todo_categ_lang_descr",
                            "DELETE FROM attendance_shift", "DELETE FROM attendance_shift_category",
                            "DELETE FROM attendance_shift_category_lang_descr",
                            "DELETE FROM server_module WHERE tbname LIKE 'todo%' OR tbname LIKE 'attendance_shift%'"})
        executeCentral(*central, sql);
    setUpStore();
    pass();
    EXPECT_EQ(localScalar("SELECT count(*) FROM todo_tran"), 0);
    EXPECT_EQ(localScalar("SELECT count(*) FROM attendance_shift"), 0);

    // This run's service: the to-dos and shifts come as changes, and the device's next fetch brings them.
    const int port = central->port();
    central->stop();
    ns::Error error;
    ASSERT_EQ(central->start(port, &error), port) << error.localizedDescription();
    // The program started again as well: its synchroniser fetches at once.
    recreateSynchro();
    pass();
    NEBOrmClass::uncacheAllModelsDictionary();
    EXPECT_EQ(toDosOn(0), (std::set<long long>{7101, 7102, 7103}));
    EXPECT_EQ(shiftsOn(0), (std::set<long long>{7201, 7211}));
    EXPECT_EQ(localScalar("SELECT count(*) FROM todo_categ"), 4);
    EXPECT_EQ(localScalar("SELECT count(*) FROM attendance_shift_category"), 4);
    auto first = ToDoTran::initWithMap(7101, DemoToDos::kDevice);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->notes(), Value("Call Maria about the \"Navy\" coat; she's a size 38"));
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
