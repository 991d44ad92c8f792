// The users and customers an agenda day names but the device lacks, through the development web service on
// 127.0.0.1: they are fetched in batches of 50 and the delegates asked to refresh; a set already recorded starts
// nothing; offline nothing is asked and the codes stay missing; a user the server has no rows for ends the download and
// stays missing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AgendaEngineTestSupport.h"
#include "GeneralClasses/CheckConnection.h"
#include "GeneralClasses/JSON.h"
#include "RecordSyncTest.h"
#include "SynchroDBTestSupport.h"
#include "WebServiceTestSupport.h"
#include "agenda/engine/UserAgendaMethods.h"
#include "orm/NEBOrmModel.h"
#include "records/AppNeighbours.h"
#include "shell/AppShellNeighbours.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace agendatest;
using namespace synctest;
using ns::Value;

namespace {

constexpr const char* kTransfer = "spc_orvan_customer_data_transfer";
constexpr const char* kRefresh = "spc_orvan_refresh_table";

class UserAgendaMissingDataTest : public apptest::RecordSyncTest {
protected:
    void SetUp() override {
        RecordSyncTest::SetUp();
        central = startCentralFromBundleScripts();
        // The program's services: the shell's refresh of single records asks the server for a user's row.
        AppShellNeighbours::install();
        today = UserAgendaMethods::dayKeyForDate(ns::Date::now());
        todayText = GlobalFormatters::dbDateTimeGMTFormatter()->stringFromDate(today).substr(0, 10);
        localExecute("INSERT INTO iuser (code, descr) VALUES ('U1', 'Eleni')");
        localExecute("INSERT INTO activity (code, descr, type, type_group) VALUES ('APP', 'Appointment', 1, 1)");
        engine = UserAgendaMethods::init();
        engine->setUserFilter(2);
        engine->addDelegate(delegate);
        NEBOrmClass::uncacheAllModelsDictionary();
    }
    void TearDown() override {
        engine.reset();
        AppNeighbours::reset();
        RecordSyncTest::TearDown();
    }
    void online() { pointSynchroAt(central.get()); }
    void offline() { pointSynchroAt(nullptr); }
    void centralExecute(const std::string& sql) { executeCentral(*central, sql); }
    void add(Appointment a) {
        a.day = todayText;
        a.pda = kDevice;
        localExecute(appointmentSql(a));
    }
    // The day's appointments, read afresh.
    UserAgendaMethods::Items readToday() {
        engine->emptyAllDictionariesForFilter(0);
        return engine->getItemsArrayForDate(today, {}, 0);
    }
    bool settled() {
        return pumpUntil([&] { return !engine->isDownloadingMissingData(); });
    }
    const UserAgendaMethods::Codes& missing(const char* kind) {
        static const UserAgendaMethods::Codes none;
        auto found = engine->customersIusersMutableDictionary().find(std::string("notExisting") + kind);
        return found == engine->customersIusersMutableDictionary().end() ? none : found->second;
    }

    ns::Date today;
    std::string todayText;
    std::shared_ptr<UserAgendaMethods> engine;
    std::shared_ptr<RecordingAgendaDelegate> delegate = std::make_shared<RecordingAgendaDelegate>();
};

TEST_F(UserAgendaMissingDataTest, ADayNamingAMissingUserAndCustomersHasThemFetchedAndTheViewsRefreshed) {
    centralExecute("INSERT INTO iuser (code, descr) VALUES ('U9', 'Nikos')");
    centralExecute(
        "INSERT INTO customer (code, fname, lname, active, pda) VALUES ('O''Brien', 'Ann', 'Quote', 1, 'P'), "
        "('C2', 'Bob', 'Plain', 1, 'P')");
    add({1, "O'Brien", "U9", ""});
    add({2, "C2", "U1", "", "11:00:00"});
    online();

    EXPECT_EQ(readToday().size(), 2u);
    EXPECT_EQ(engine->getDictionaryForFilter(0)->count(today), 0u) << "a day lacking data is not kept";
    ASSERT_TRUE(settled());
    EXPECT_EQ(delegate->told, std::vector<std::string>{"update"});
    EXPECT_EQ(localScalar("SELECT count(*) FROM iuser WHERE code = 'U9'"), 1);
    EXPECT_EQ(localScalar("SELECT count(*) FROM customer WHERE code IN ('O''Brien', 'C2')"), 2);
    EXPECT_TRUE(missing("Iusers").empty());
    EXPECT_TRUE(missing("Customers").empty());
    EXPECT_EQ(centralCalls(kTransfer), 1);

    // The next fill finds everything and keeps the day.
    readToday();
    EXPECT_EQ(engine->getDictionaryForFilter(0)->count(today), 1u);
    EXPECT_FALSE(engine->isDownloadingMissingData());
}

TEST_F(UserAgendaMissingDataTest, OfflineNothingIsAskedAndTheCodesStayMissing) {
    centralExecute("INSERT INTO customer (code, fname, lname, active, pda) VALUES ('O''Brien', 'A', 'Q', 1, 'P')");
    add({1, "O'Brien", "U9", ""});
    offline();

    readToday();
    ASSERT_TRUE(settled());
    EXPECT_EQ(missing("Iusers"), UserAgendaMethods::Codes{"U9"});
    EXPECT_EQ(missing("Customers"), UserAgendaMethods::Codes{"O'Brien"});
    EXPECT_TRUE(delegate->told.empty());
    EXPECT_EQ(centralCalls(kTransfer), 0);
    EXPECT_EQ(localScalar("SELECT count(*) FROM customer"), 0);
    // Back online, the same set starts nothing: it is what is recorded already.
    online();
    readToday();
    ASSERT_TRUE(settled());
    EXPECT_EQ(centralCalls(kTransfer), 0);
    EXPECT_EQ(missing("Customers"), UserAgendaMethods::Codes{"O'Brien"});
}

TEST_F(UserAgendaMissingDataTest, MissingCustomersAreAskedFiftyAtATime) {
    std::string rows;
    for (int i = 0; i < 120; ++i) {
        const std::string code = "K" + std::to_string(1000 + i);
        add({i + 1, code, "U1", ""});
        rows += (rows.empty() ? "" : ", ") + std::string("('") + code + "', 'F', 'L', 1, 'P')";
    }
    centralExecute("INSERT INTO customer (code, fname, lname, active, pda) VALUES " + rows);
    online();

    EXPECT_EQ(readToday().size(), 120u);
    ASSERT_TRUE(settled());
    std::vector<std::size_t> batches;
    for (const auto& call : central->procedureCalls())
        if (call.name == kTransfer)
            batches.push_back(ns::componentsSeparatedBy(call.argument("customercode_multi").stringValue(), ",").size());
    EXPECT_EQ(batches, (std::vector<std::size_t>{50, 50, 20}));
    EXPECT_EQ(localScalar("SELECT count(*) FROM customer"), 120);
    EXPECT_EQ(delegate->told, std::vector<std::string>{"update"});
}

TEST_F(UserAgendaMissingDataTest, AUserTheServerDoesNotKnowEndsTheDownloadAndStaysMissing) {
    add({1, "", "U404", ""});
    online();

    readToday();
    EXPECT_TRUE(engine->isDownloadingMissingData());
    ASSERT_TRUE(settled()) << "the download ends although the server has no rows for the batch";
    EXPECT_GE(centralCalls(kRefresh), 1);
    EXPECT_EQ(missing("Iusers"), UserAgendaMethods::Codes{"U404"});
    EXPECT_TRUE(delegate->told.empty()) << "nothing was downloaded";
    // The same missing set starts no new download.
    readToday();
    EXPECT_FALSE(engine->isDownloadingMissingData());
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
