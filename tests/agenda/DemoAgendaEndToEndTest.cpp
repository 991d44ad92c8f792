// The demo agenda through the development web service on 127.0.0.1, as a device of the second demo store receives
// it: the agenda engine shows both users' appointments on their days around today (the completed one done), the
// notes hold their quote and semicolon, the customer of the online shop that an entry names is fetched with the
// delegates asked to refresh; a device that received the days in an earlier run gets them moved with its next fetch.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "AgendaEngineTestSupport.h"
#include "DbTestSupport.h"
#include "DemoAgenda.h"
#include "DemoData.h"
#include "RecordSyncTest.h"
#include "SynchroDBTestSupport.h"
#include "agenda/activity/CustomerActivityEditViewController.h"
#include "agenda/engine/UserAgendaMethods.h"
#include "ns/PropertyList.h"
#include "orm/AppDBConnection.h"
#include "orm/NEBOrmModel.h"
#include "records/Agd.h"
#include "records/AppNeighbours.h"
#include "records/At.h"
#include "shell/AppShellNeighbours.h"
#include "shell/RemoteSetupIpad.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace agendatest;
using namespace synctest;
using devserver::DemoAgenda;
using ns::Value;

namespace {

constexpr const char* kUser = "eleni";
constexpr double kDay = 24 * 60 * 60;
// Agenda statuses of an appointment.
constexpr std::int64_t kDone = 1;
constexpr std::int64_t kPending = 2;

class DemoAgendaEndToEndTest : public apptest::RecordSyncTest {
protected:
    void SetUp() override {
        RecordSyncTest::SetUp();
        AppShellNeighbours::install();
        // As `make run` starts the service: the demo content in a new central database, then the service on it.
        devserver::DevServerOptions options;
        options.databasePath = testsupport::tempDir() + "/demo-central.sqlite";
        options.scriptsDirectory = std::string(ORVAN_RESOURCES_DIR) + "/DatabaseScripts.bundle/Orvan_V3";
        options.company = webtest::kCompany;
        options.hmacKey = kKey;
        devserver::DemoData::Outcome outcome{};
        ns::Error error;
        ASSERT_TRUE(devserver::DemoData::prepareDatabase(options.databasePath, options.scriptsDirectory,
                                                         options.company, &outcome, &error))
            << error.localizedDescription();
        central = std::make_unique<devserver::DevServer>(options);
        ASSERT_GT(central->start(0, &error), 0) << error.localizedDescription();
        session->setIuserCode(std::string(kUser));
        session->setStoreCode(std::string(DemoAgenda::kStore));
        pointSynchroAt(central.get());
        useShippedSendLists();
        // And the tables the program fetches in its passes.
        const auto shipped = ns::PropertyList::readFile(std::string(ORVAN_RESOURCES_DIR) + "/SynchroSettings.plist");
        ASSERT_TRUE(shipped);
        setSynchroSetting("GET", (*shipped)["DEFAULT"]["GET"]);
        recreateSynchro();
        setUpStore();
        today = UserAgendaMethods::dayKeyForDate(ns::Date::now());
        newEngine();
    }
    // The store's first data of the modules the agenda reads, as the device's set-up fetches them.
    static void setUpStore() {
        for (const char* module : {"log_master", "log_customer", "log_at", "log_agenda"}) {
            ns::Error error;
            ASSERT_TRUE(RemoteSetupIpad::executeProcedureFor("store", kUser, DemoAgenda::kStore, module, &error))
                << module << ": " << error.localizedDescription();
        }
        NEBOrmClass::uncacheAllModelsDictionary();
    }
    void newEngine() {
        engine = UserAgendaMethods::init();
        engine->setUserFilter(2);
        engine->addDelegate(delegate);
    }
    // The device's database file kept aside at `path`, or the device of that identifier back on its kept file.
    static void keepDeviceAt(const std::string& path) {
        AppDBConnection::sharedDBConnection().closeAllConnections();
        std::filesystem::rename(dbtest::libraryFile(dbtest::kMainFile), path);
    }
    void returnToDevice(const std::string& pda, const std::string& path) {
        engine.reset();
        AppDBConnection::sharedDBConnection().closeAllConnections();
        // Moved, not copied over: a handle still open on the other device's file keeps reading that file.
        std::filesystem::rename(dbtest::libraryFile(dbtest::kMainFile), path + ".other");
        std::filesystem::rename(path, dbtest::libraryFile(dbtest::kMainFile));
        Globals::sharedSingletonInstance()->setPda(pda);
        SynchroMethods::resetProcessStateForTesting();
        SynchroDB::resetProcessStateForTesting();
        recreateSynchro();
        NEBOrmClass::uncacheAllModelsDictionary();
        newEngine();
    }
    void TearDown() override {
        engine.reset();
        AppNeighbours::reset();
        RecordSyncTest::TearDown();
    }
    // The demo entries of the day `offset` days from today, read afresh: start activity key → agenda status.
    std::map<long long, std::int64_t> entriesOn(int offset) {
        engine->emptyAllDictionariesForFilter(0);
        std::map<long long, std::int64_t> out;
        for (const auto& item : engine->getItemsArrayForDate(today.addingTimeInterval(offset * kDay), {}, 0)) {
            auto agd = std::dynamic_pointer_cast<Agd>(item->record());
            if (agd && agd->pda() == Value(DemoAgenda::kDevice))
                out[agd->start_atid().integerValue()] = agd->getAgendaStatus();
        }
        return out;
    }
    // The rows of a query on the central database.
    ns::Array queryCentral(const std::string& sql) {
        ns::Error error;
        auto rows = central->queryCentral(sql, &error);
        EXPECT_TRUE(rows) << error.localizedDescription();
        return rows.value_or(ns::Array{});
    }
    bool settled() {
        return pumpUntil([&] { return !engine->isDownloadingMissingData(); });
    }

    ns::Date today;
    std::shared_ptr<UserAgendaMethods> engine;
    std::shared_ptr<RecordingAgendaDelegate> delegate = std::make_shared<RecordingAgendaDelegate>();
};

TEST_F(DemoAgendaEndToEndTest, TheStoresDaysShowAroundTodayWithTheirNotesAndTheOutsideCustomerIsFetched) {
    ASSERT_EQ(localScalar("SELECT count(*) FROM customer WHERE code = 'W00001'"), 0);

    const std::map<long long, std::int64_t> pending{{7001, kPending}, {7002, kPending}};
    EXPECT_EQ(entriesOn(0), pending);
    EXPECT_EQ(entriesOn(-1), (std::map<long long, std::int64_t>{{7003, kDone}}));
    EXPECT_EQ(entriesOn(1), (std::map<long long, std::int64_t>{{7005, kPending}}));
    EXPECT_EQ(entriesOn(3), (std::map<long long, std::int64_t>{{7007, kPending}}));

    auto first = At::initWithAtid(7001, DemoAgenda::kDevice);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->notes(), Value("Fitting of the spring coats; bring Maria's size 38"));
    auto call = At::initWithAtid(7009, DemoAgenda::kDevice);
    ASSERT_TRUE(call);
    EXPECT_EQ(call->campaign(), Value("SPRING"));

    // Today's second entry names the online shop's customer: the engine fetched it and asked for a redisplay.
    ASSERT_TRUE(settled());
    EXPECT_EQ(localScalar("SELECT count(*) FROM customer WHERE code = 'W00001'"), 1);
    EXPECT_EQ(delegate->told, std::vector<std::string>{"update"});
    EXPECT_EQ(entriesOn(0), pending);
}

TEST_F(DemoAgendaEndToEndTest, ADeviceOfAnEarlierRunGetsTheDaysMovedWithItsNextFetch) {
    // The days as an earlier run left them on the device: three days back.
    for (const char* sql :
         {"UPDATE at SET start = datetime(start, '-3 days'), finish = datetime(finish, '-3 days'), curdate = "
          "datetime(curdate, '-3 days') WHERE pda = 'TAB-ST02'",
          "UPDATE agd SET insdate = datetime(insdate, '-3 days'), curdate = datetime(curdate, '-3 days') WHERE pda = "
          "'TAB-ST02'"})
        executeCentral(*central, sql);
    pass();
    EXPECT_EQ(entriesOn(-3), (std::map<long long, std::int64_t>{{7001, kPending}, {7002, kPending}}));
    EXPECT_EQ(entriesOn(0), (std::map<long long, std::int64_t>{{7007, kPending}}));
    ASSERT_TRUE(settled());

    // The service starts again: the days move back around today, and the device's next fetch brings them.
    const int port = central->port();
    central->stop();
    ns::Error error;
    ASSERT_EQ(central->start(port, &error), port) << error.localizedDescription();
    pass();
    EXPECT_EQ(entriesOn(0), (std::map<long long, std::int64_t>{{7001, kPending}, {7002, kPending}}));
    EXPECT_EQ(entriesOn(3), (std::map<long long, std::int64_t>{{7007, kPending}}));
    EXPECT_TRUE(entriesOn(-3).empty());
}

TEST_F(DemoAgendaEndToEndTest, AnAppointmentCompletedOnOneDeviceShowsDoneOnAnother) {
    EXPECT_EQ(entriesOn(0), (std::map<long long, std::int64_t>{{7001, kPending}, {7002, kPending}}));
    ASSERT_TRUE(settled());
    const std::string watcher = testsupport::tempDir() + "/watcher.sqlite";
    keepDeviceAt(watcher);

    // The second tablet of the store: set up, the first appointment completed in the editor, the pass sends it.
    engine.reset();
    becomeSecondDevice();
    setUpStore();
    auto agd = Agd::initWithCodeid(7001, DemoAgenda::kDevice);
    ASSERT_TRUE(agd);
    auto form = ZOVViewController::newFromXib<CustomerActivityEditViewController>();
    form->completeActivityWithModel(agd);
    (void)form->view();
    form->prepareEditViewController();
    ASSERT_TRUE(form->isCompletion());
    ASSERT_EQ(form->updateEditModels(), 1);
    const long long completion = form->customerAt()->atid().integerValue();
    sendingPass();
    const auto central = queryCentral(
        "SELECT at.activity AS activity, at.relatid AS relatid, at.notes AS notes FROM agd JOIN at ON at.atid = "
        "agd.finish_atid AND at.pda = agd.finish_pda WHERE agd.codeid = 7001 AND agd.pda = 'TAB-ST02'");
    ASSERT_EQ(central.size(), 1u) << "the completion reached the central database";
    EXPECT_EQ(central[0]["activity"], Value("VISIT"));
    EXPECT_EQ(central[0]["relatid"].integerValue(), 7001);

    // The first tablet's next pass brings the completion: its engine shows the appointment done.
    returnToDevice(kDevice, watcher);
    EXPECT_EQ(entriesOn(0)[7001], kPending) << "before its pass";
    pass();
    EXPECT_EQ(entriesOn(0), (std::map<long long, std::int64_t>{{7001, kDone}, {7002, kPending}}));
    EXPECT_EQ(localScalar("SELECT count(*) FROM at WHERE atid = " + std::to_string(completion) + " AND relatid = 7001"),
              1);
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
