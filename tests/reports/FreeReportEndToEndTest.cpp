// A demo store's tablet running the demo sales report against the development web service, over real HTTP on
// 127.0.0.1: the criteria reach the report's procedure whole, its XML in several pieces becomes the tablet's table
// with the server's footer, values holding the characters the statement reader looks for come out unaltered, one
// run of the engine at a time, and a cancelled run takes its progress indicators down.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../agenda/DemoStoreSyncTest.h"
#include "DemoSalesReportSupport.h"
#include "DemoReports.h"
#include "Filter/SelectPeriodObject.h"
#include "FreeReportProcedures.h"
#include "GeneralClasses/CheckConnection.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/Globals.h"
#include "GeneralClasses/JSON.h"
#include "ScreenForms.h"
#include "ZOVClasses/ZOVProgressHUD.h"
#include "ZOVClasses/ZOVViewController.h"
#include "criteria/Criterio.h"
#include "ns/DateFormatter.h"
#include "ns/NotificationCenter.h"
#include "ns/RunLoop.h"
#include "orm/NEBOrmSelectStatement.h"
#include "records/Club.h"
#include "records/FReport.h"
#include "records/FReportLayoutTableSetup.h"
#include "reports/freereports/FReportMethodsObject.h"
#include "reports/freereports/FReportSetupObject.h"
#include "ui/AlertController.h"
#include "ui/Device.h"

namespace {
namespace ORVAN_TEST_FILE {

using ns::Value;

// Single quotes, brackets, a semicolon, double quotes and a parenthesis that never closes. It must
// stay equal to the description SetUp inserts, where SQL doubles each single quote: ''#'' is
// stored as '#'.
constexpr const char* kOddCategory = "Bags (id '#' [;] \"big\"";
// An apostrophe and closing brackets before any opening one. The first test expects it unaltered
// in two places: the procedure's argument and the last subtitle.
constexpr const char* kOddConsultation = "Mrs O'Hara's ]] [note]";

// Stands in for the report screen and keeps what the engine hands over. The counters are atomic
// because some tests run the engine on a second thread while the main thread goes on; the
// dictionary and line are plain members, read once the run has returned or its thread is joined.
class RecordingScreen : public FReportDelegate {
public:
    std::atomic<int> completed{0};
    std::atomic<int> received{0};
    FReportDelegate::ReportDictionary dictionary;
    std::optional<std::int64_t> line;
    void fReportMethodsObjectReceivedDataAndWillCalculateXML(FReportMethodsObject&) override { ++received; }
    void fReportMethodsObjectfDidInitializeReportDictionary(const ReportDictionary& d,
                                                            std::optional<std::int64_t> selected) override {
        // The result is stored before the count rises, so whoever sees the new count finds that
        // run's dictionary and line already in place.
        dictionary = d;
        line = selected;
        ++completed;
    }
};

// Adds a window, a host controller, an engine and a recording delegate to the demo store.
// googletest builds a new fixture for each test, so every test starts with an idle engine and
// counters at zero.
class FreeReportEndToEndTest : public reportstest::DemoReportStoreTest {
protected:
    void SetUp() override {
        DemoReportStoreTest::SetUp();
        // A fatal failure in the base class only leaves the base's own SetUp. Without this check
        // the inserts below would go on to dereference a central database that may not have been
        // made.
        if (HasFatalFailure()) return;
        // A category whose name holds what the device's statement reader looks for, and a sale of it in June.
        for (const char* sql :
             {"INSERT INTO itemcategory (code, descr, groups, active) VALUES ('ZZ', 'Bags (id ''#'' [;] \"big\"', 1, "
              "1)",
              "INSERT INTO item (code, descr, cat1, active) VALUES ('ZZ1', 'Odd bag', 'ZZ', 1)",
              "INSERT INTO dt (map, pda, store, iuser, doccode, curdate, status, canceled, club) VALUES "
              "(9001, 'TAB-T', 'ST01', 'anna', 'RS', '2024-06-10 10:00:00', 1, 0, 'CL01')",
              "INSERT INTO pt (map, line, pda, item, curdate, qty, price, linevalue, canceled) VALUES "
              "(9001, 1, 'TAB-T', 'ZZ1', '2024-06-10 10:00:00', 2, 25, 50, 0)"})
            executeCentral(*central, sql);
        ui::Device::currentDevice()->setUserInterfaceIdiom(ui::UserInterfaceIdiom::Pad);
        screens.openWindow("ZV", testsupport::kScreenForms[1]);
        host = ZOVViewController::create<ZOVViewController>();
        screens.showInWindow(host);
        // The engine needs both partners before a run: the tests look for its alerts on the host
        // and for its results in the delegate.
        engine->setViewController(host);
        engine->setMethodDelegate(screen);
    }
    void TearDown() override {
        // TearDown also runs after a SetUp that stopped early, so central may be null here. A
        // fault left set by a test is lifted before the rest is taken down.
        if (central) central->clearFault();
        screens.TearDown();
        DemoStoreSyncTest::TearDown();
    }

    static Criterio::Ptr criterion(const char* column, const Value& value) {
        Criterio::Ptr c = Criterio::initWithModelName("FReportCriteria", column);
        c->setValueObject(value);
        return c;
    }
    // The club is built in memory with nothing but its code, which is all the procedure is
    // expected to receive. The period runs from 1 to 30 June, so the odd sale of 10 June falls
    // inside it.
    CriteriaMethods::CriteriaArray juneCriteria() {
        auto club = std::make_shared<Club>();
        club->setCode(Value("CL01"));
        auto june = SelectPeriodObject::create();
        june->applyCustomValuesFromDate(GlobalFormatters::dbDateFormatter()->dateFromString("2024-06-01"),
                                        GlobalFormatters::dbDateFormatter()->dateFromString("2024-06-30"));
        return {criterion("club", Value(std::static_pointer_cast<ns::Object>(club))),
                criterion("dateperiod", Value(std::static_pointer_cast<ns::Object>(june))),
                criterion("consultation", Value(kOddConsultation))};
    }
    // Reads the report from the device's own records, so it also works when the report service is
    // out of reach. When it is missing, the failure is recorded without ending the test, and an
    // empty report is returned so that callers never hold null.
    std::shared_ptr<FReport> salesReport() {
        auto select = NEBOrmSelectStatement::initWithModel(&FReport::staticOrmClass());
        select->whereOperatorValue("freport.code", "=", Value(devserver::DemoReports::kSalesReport));
        auto reports = select->query<FReport>();
        if (!reports.empty()) return reports.front();
        ADD_FAILURE() << "the demo sales report did not reach the device";
        return std::make_shared<FReport>();
    }
    // Runs the main loop until the condition holds or the (real) time is up.
    template <class Condition>
    bool pumpUntil(Condition condition, double seconds = 10) {
        // The steady clock keeps the limit right even if the system time is changed during the
        // wait.
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        // The condition is tested before the clock, so one that already holds succeeds at once,
        // whatever the limit.
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end) return false;
            // Work that other threads queue for the main thread runs only here. A test that merely
            // slept would never see the notices, alerts or indicator changes it waits for.
            ns::RunLoop::main().runUntilIdle();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }

    testsupport::ScreenWindow screens{"reports"};
    std::shared_ptr<ZOVViewController> host;
    std::shared_ptr<FReportMethodsObject> engine = std::make_shared<FReportMethodsObject>();
    std::shared_ptr<RecordingScreen> screen = std::make_shared<RecordingScreen>();
};

TEST_F(FreeReportEndToEndTest, TheSalesReportRunsWithItsCriteriaIntoTheTabletsTable) {
    ASSERT_TRUE(engine->initializeReportObjectsDictionaryForSelectedReport(salesReport(), juneCriteria()));
    // The run returns with its result already delivered, but the data notice is still queued for
    // the main loop. Hence the wait for received, and none for completed.
    ASSERT_TRUE(pumpUntil([&] { return screen->received == 1; })) << "the data notice comes on the main queue";
    ASSERT_EQ(screen->completed, 1);

    // The criteria reached the procedure whole.
    const auto calls = central->procedureCalls();
    ASSERT_FALSE(calls.empty());
    // The last recorded call is the report's own; earlier ones may belong to the store's
    // preparation.
    EXPECT_EQ(calls.back().name, devserver::FreeReportProcedures::kSalesByCategoryReport);
    EXPECT_EQ(calls.back().argument("store"), Value("ST01"));
    EXPECT_EQ(calls.back().argument("freport"), Value("SALES_CAT"));
    EXPECT_EQ(devserver::FreeReportProcedures::criterionText(calls.back().argument("club")), "CL01");
    EXPECT_EQ(devserver::FreeReportProcedures::criterionText(calls.back().argument("fdate")), "2024-06-01");
    EXPECT_EQ(devserver::FreeReportProcedures::criterionText(calls.back().argument("consultation")), kOddConsultation);

    // The tablet's line: the XML's title and subtitles, its rows and the server's footer.
    EXPECT_EQ(screen->line, std::optional<std::int64_t>(1));
    ASSERT_EQ(screen->dictionary.size(), 1u) << "the phone's line is not built on a tablet";
    auto table = screen->dictionary.at(1);
    EXPECT_EQ(table->reportTitle(), std::optional<std::string>("Sales of Harbour Street Store"));
    EXPECT_EQ(table->reportSubtitlesArray(),
              (std::optional<std::vector<std::string>>{
                  {"2024-06-01 - 2024-06-30", "Club: CL01", std::string("Consultation: ") + kOddConsultation}}));
    EXPECT_EQ(table->reportLeftColumns(), 2);
    EXPECT_EQ(table->reportRightColumns(), 1);
    ASSERT_TRUE(table->hasData());
    FReportRowObject::Ptr odd;
    // Adds up the value column to check the footers against it, and picks out the row of the
    // category inserted in SetUp on the way.
    double sum = 0;
    for (const auto& row : table->reportObjectsArray()) {
        sum += row->getValueForColumn("value").doubleValue();
        if (row->getValueForColumn("code") == Value("ZZ")) odd = row;
    }
    ASSERT_TRUE(odd) << "the June sale's category";
    // The typed value and the display text are kept separately, so each is checked for the odd
    // characters.
    EXPECT_EQ(odd->getValueForColumn("descr"), Value(kOddCategory));
    EXPECT_EQ(odd->rowTextDictionary().at("descr"), kOddCategory);
    // From the one line SetUp inserts for this category: quantity 2 at a price of 25 gives the
    // value 50.
    EXPECT_EQ(odd->getValueForColumn("qty"), Value(2.0));
    EXPECT_EQ(odd->getValueForColumn("value"), Value(50.0));
    EXPECT_TRUE(odd->getValueForColumn("last_sale").isDate());
    auto footer = table->footerReportRowObject();
    ASSERT_TRUE(footer);
    EXPECT_EQ(footer->getValueForColumn("descr"), Value("Total"));
    // The server's total and the sum of the rows may differ by rounding, so a cent is allowed per
    // row: with 5 rows, up to 0.05.
    EXPECT_NEAR(footer->getValueForColumn("value").doubleValue(), sum, 0.01 * table->reportObjectsArray().size());
    // Its CSV line keeps the text whole, quoted as a reader needs.
    EXPECT_NE(odd->getCSVStringForRowObjectWithSeparator(";").find("\"Bags (id '#' [;] \"\"big\"\"\""),
              std::string::npos)
        << odd->getCSVStringForRowObjectWithSeparator(";");
    // Filtering on the odd text finds it.
    EXPECT_TRUE(table->checkAndFilterReportObjectsWith(std::string("(ID '#' [;]")));
    // The search says "(ID" where the description has "(id", so the match must ignore case.
    ASSERT_EQ(table->filteredReportObjectsArray()->size(), 1u);
    // The filtered list holds the same row object as the full list, not a rebuilt one.
    EXPECT_EQ(table->filteredReportObjectsArray()->front(), odd);

    // On a phone: the phone's line, its footer computed on the device from the columns' sums.
    ui::Device::currentDevice()->setUserInterfaceIdiom(ui::UserInterfaceIdiom::Phone);
    // The same engine runs again after the idiom changed. The call returns when the run is over,
    // so the dictionary can be read without pumping the main loop.
    ASSERT_TRUE(engine->initializeReportObjectsDictionaryForSelectedReport(salesReport(), juneCriteria()));
    ASSERT_EQ(screen->dictionary.size(), 1u);
    ASSERT_EQ(screen->line, std::optional<std::int64_t>(2));
    auto phone = screen->dictionary.at(2);
    EXPECT_EQ(phone->reportLeftColumns(), 1);
    EXPECT_EQ(phone->headerReportRowObject()->getTotalColumns(), 3u);
    ASSERT_TRUE(phone->footerReportRowObject());
    // A footer sent by the server carries a row object; one computed on the device has none.
    EXPECT_FALSE(phone->footerReportRowObject()->rowObject()) << "computed, not the server's";
    EXPECT_EQ(phone->footerReportRowObject()->getColumnObjectAtIndex(2)->computedDataType(),
              FReportLayoutTableSetup::kSum);
    // Compared with the sum of the tablet's rows. The device adds up the rows itself here, so the
    // allowance does not grow with their number.
    EXPECT_NEAR(phone->getComputedValueForColumn("value", "sum").doubleValue(), sum, 0.01);
}

TEST_F(FreeReportEndToEndTest, ASecondRunWhileOneRunsStartsNothing) {
    // The slow answer keeps the first run open long enough for the attempts below to meet a busy
    // engine.
    central->setFault({devserver::FaultMode::Slow, 1, 1500, devserver::FaultScope::Execute});
    const std::size_t callsBefore = central->procedureCalls().size();
    // Report and criteria are prepared before the thread starts and captured by reference, so they
    // must outlive it; the join below sees to that.
    auto report = salesReport();
    auto criteria = juneCriteria();
    std::atomic<bool> first{false};
    std::thread running([&] { first = engine->initializeReportObjectsDictionaryForSelectedReport(report, criteria); });
    // Without this wait the main thread's call could start first, and the thread's run would be
    // the one refused.
    ASSERT_TRUE(pumpUntil([&] { return engine->isRunning(); }));
    // Both ways into the engine are refused while it is busy: a run from a report and one from
    // ready XML.
    EXPECT_FALSE(engine->initializeReportObjectsDictionaryForSelectedReport(report, criteria));
    EXPECT_FALSE(engine->createReportObjectsDictionaryForXmlStringsArray({"<root/>"}));
    running.join();
    EXPECT_TRUE(first);
    EXPECT_FALSE(engine->isRunning());
    EXPECT_EQ(central->procedureCalls().size(), callsBefore + 1) << "one call reached the service";
    // A single completion shows that the refused attempts delivered nothing. It is read after the
    // join, when the thread's writes to the screen are visible here.
    EXPECT_EQ(screen->completed, 1);
    ASSERT_EQ(screen->dictionary.count(1), 1u);
    // Once it ended, the engine runs again.
    EXPECT_TRUE(engine->initializeReportObjectsDictionaryForSelectedReport(report, criteria));
    EXPECT_EQ(screen->completed, 2);
}

TEST_F(FreeReportEndToEndTest, ACancelledRunTakesItsProgressIndicatorsDown) {
    central->setFault({devserver::FaultMode::Slow, 1, 3000, devserver::FaultScope::Execute});
    // Two indicators, one tied to the host's view and one without a view, because a cancelled run
    // must take both down.
    ZOVProgressHUD::showWithStatus("progressLoading", host->view(), true);
    ZOVProgressHUD::showWithStatus("progressLoading");
    // Seeing an indicator up first gives the later check its meaning: its absence then shows
    // removal, not that it never appeared.
    ASSERT_TRUE(pumpUntil([] { return ZOVProgressHUD::isVisible(); }));
    auto report = salesReport();
    auto criteria = juneCriteria();
    // The call blocks until the run ends, so it gets its own thread; the main thread stays free to
    // post the cancellation and pump the loop.
    std::thread running([&] { engine->initializeReportObjectsDictionaryForSelectedReport(report, criteria); });
    ASSERT_TRUE(pumpUntil([&] { return engine->isRunning(); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the request is on its way
    ns::NotificationCenter::defaultCenter().post(CANCEL_NSURLREQUEST_NOTIF);
    ASSERT_TRUE(pumpUntil([&] { return !engine->isRunning(); }));
    running.join();
    // The run may end before the indicators are gone, so the loop is pumped until both have
    // disappeared.
    EXPECT_TRUE(pumpUntil([&] { return !ZOVProgressHUD::HUDForView(host->view()) && !ZOVProgressHUD::isVisible(); }))
        << "no indicator stays up";
    EXPECT_FALSE(host->presentedViewController()) << "no alert for a cancelled run";
    EXPECT_EQ(screen->completed, 0);
    EXPECT_EQ(screen->received, 0);
}

TEST_F(FreeReportEndToEndTest, AFailedCallShowsItsAlertAndNoNotice) {
    // Gives the alert as "title: message" and dismisses it, so that the next wait for a presented
    // controller cannot be met by the old alert. With nothing presented it gives "no alert", which
    // keeps a failed comparison readable.
    auto alertText = [&] {
        auto alert = std::dynamic_pointer_cast<ui::AlertController>(host->presentedViewController());
        std::string text = alert ? alert->title() + ": " + alert->message().value_or("") : "no alert";
        if (alert) host->dismissViewControllerAnimated(false, nullptr);
        ns::RunLoop::main().runUntilIdle();
        return text;
    };
    // A procedure the service does not know: its error's text.
    auto missing = std::make_shared<FReport>();
    missing->setCode(Value("R_MISSING"));
    missing->setProc_name(Value("spc_orvan_no_such_report"));
    // True means that the run was taken on, not that the call succeeded; the failure shows only in
    // the alert.
    ASSERT_TRUE(engine->initializeReportObjectsDictionaryForSelectedReport(missing, {}));
    ASSERT_TRUE(pumpUntil([&] { return host->presentedViewController() != nullptr; }));
    const std::string text = alertText();
    // Searching backwards from position 0 can match only at the very start, so this tests the
    // prefix.
    EXPECT_EQ(text.rfind("Error: ", 0), 0u) << text;
    EXPECT_NE(text.find("spc_orvan_no_such_report"), std::string::npos) << text;

    // The report service out of reach: the connection alert, and nothing sent.
    webtest::pointClientAt(bundle,
                           Value{{JSON_URL_SYNCHRO, webtest::hmacEntry(central->baseUrl(), "", synctest::kKey)},
                                 {JSON_URL_REPORT, webtest::hmacEntry(webtest::closedAddress(), "", synctest::kKey)}});
    // The connection check must settle on the new addresses before it is asked. Only the report
    // address is closed; the synchronisation address still points at the working service.
    webtest::settledChecker();
    ASSERT_FALSE(CheckConnection::sharedCheckConnection()->isConnectionEnabledForReportUrl());
    const std::size_t callsBefore = central->procedureCalls().size();
    ASSERT_TRUE(engine->initializeReportObjectsDictionaryForSelectedReport(salesReport(), juneCriteria()));
    ASSERT_TRUE(pumpUntil([&] { return host->presentedViewController() != nullptr; }));
    EXPECT_EQ(alertText(), "Error: There is no connection to the internet.");
    EXPECT_EQ(central->procedureCalls().size(), callsBefore);
    // Neither counter was reset between the two failures, so the zeros cover both runs.
    EXPECT_EQ(screen->completed, 0);
    EXPECT_EQ(screen->received, 0);
    EXPECT_TRUE(engine->reportLayoutPerLinenumDictionary().empty());
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
