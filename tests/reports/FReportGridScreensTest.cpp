// The report grid drawn as the store's staff see it, over the demo sales report run through the development web
// service: the tablet's line (two fixed columns on the left, one on the right, the server's footer) and the phone's
// (one fixed column, the footer computed on the device), and an empty result, in both skins at tablet and phone
// size, each picture passing the screen audit.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "../agenda/DemoStoreSyncTest.h"
#include "DemoReports.h"
#include "Filter/SelectPeriodObject.h"
#include "GeneralClasses/CheckConnection.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/JSON.h"
#include "ScreenForms.h"
#include "ZOVClasses/GridCollectionViewFlowLayout.h"
#include "ZOVClasses/ZOVViewController.h"
#include "criteria/Criterio.h"
#include "ns/DateFormatter.h"
#include "ns/RunLoop.h"
#include "orm/NEBOrmSelectStatement.h"
#include "records/Club.h"
#include "records/FReport.h"
#include "reports/freereports/FReportCollectionView.h"
#include "reports/freereports/FReportMethodsObject.h"
#include "reports/freereports/FReportSetupObject.h"
#include "reports/freereports/FReportTableLayoutView.h"
#include "ui/Device.h"
#include "ui/EventInjector.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

using ns::Value;

class ReportsScreen : public FReportDelegate {
public:
    std::atomic<int> completed{0};
    FReportDelegate::ReportDictionary dictionary;
    std::optional<std::int64_t> line;
    void fReportMethodsObjectfDidInitializeReportDictionary(const ReportDictionary& d,
                                                            std::optional<std::int64_t> selected) override {
        dictionary = d;
        line = selected;
        ++completed;
    }
};

class FReportGridScreensTest : public agendasync::DemoStoreSyncTest {
protected:
    void SetUp() override {
        RecordSyncTest::SetUp();
        joinDemoStore("anna", "ST01", {"log_master", "log_item"});
        webtest::pointClientAt(bundle,
                               Value{{JSON_URL_SYNCHRO, webtest::hmacEntry(central->baseUrl(), "", synctest::kKey)},
                                     {JSON_URL_REPORT, webtest::hmacEntry(central->baseUrl(), "", synctest::kKey)}});
        webtest::settledChecker();
        ASSERT_TRUE(CheckConnection::sharedCheckConnection()->isConnectionEnabledForReportUrl());
        engine->setMethodDelegate(screen);
    }
    void TearDown() override {
        screens.TearDown();
        DemoStoreSyncTest::TearDown();
    }

    // The demo sales report for June in the first demo club, run for the device form now set.
    std::shared_ptr<FReportSetupObject> runSalesReport() {
        auto select = NEBOrmSelectStatement::initWithModel(&FReport::staticOrmClass());
        select->whereOperatorValue("freport.code", "=", Value(devserver::DemoReports::kSalesReport));
        auto reports = select->query<FReport>();
        if (reports.empty()) {
            ADD_FAILURE() << "the demo sales report did not reach the device";
            return nullptr;
        }
        auto club = std::make_shared<Club>();
        club->setCode(Value("CL01"));
        auto june = SelectPeriodObject::create();
        june->applyCustomValuesFromDate(GlobalFormatters::dbDateFormatter()->dateFromString("2024-06-01"),
                                        GlobalFormatters::dbDateFormatter()->dateFromString("2024-06-30"));
        auto criterion = [](const char* column, const Value& value) {
            Criterio::Ptr c = Criterio::initWithModelName("FReportCriteria", column);
            c->setValueObject(value);
            return c;
        };
        const int before = screen->completed;
        if (!engine->initializeReportObjectsDictionaryForSelectedReport(
                reports.front(), {criterion("club", Value(std::static_pointer_cast<ns::Object>(club))),
                                  criterion("dateperiod", Value(std::static_pointer_cast<ns::Object>(june)))}))
            return nullptr;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (screen->completed == before && std::chrono::steady_clock::now() < end) {
            ns::RunLoop::main().runUntilIdle();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (!screen->line || !screen->dictionary.count(*screen->line)) return nullptr;
        return screen->dictionary.at(*screen->line);
    }

    // A screen holding the table layout view inside its safe area, as the free reports screen's container does.
    std::shared_ptr<FReportTableLayoutView> showLayout() {
        auto host = ZOVViewController::create<ZOVViewController>();
        screens.showInWindow(host);
        engine->setViewController(host);
        auto layout = ZOVView::newFromXib<FReportTableLayoutView>();
        if (!layout) return nullptr;
        layout->setTranslatesAutoresizingMaskIntoConstraints(false);
        const auto& root = host->view();
        root->addSubview(layout);
        const auto& safe = root->safeAreaLayoutGuide();
        ui::LayoutConstraint::activateConstraints({
            layout->topAnchor().constraintEqualToAnchor(safe->topAnchor()),
            layout->leadingAnchor().constraintEqualToAnchor(safe->leadingAnchor()),
            safe->trailingAnchor().constraintEqualToAnchor(layout->trailingAnchor()),
            safe->bottomAnchor().constraintEqualToAnchor(layout->bottomAnchor()),
        });
        return layout;
    }

    testsupport::ScreenWindow screens{"reports"};
    std::shared_ptr<FReportMethodsObject> engine = std::make_shared<FReportMethodsObject>();
    std::shared_ptr<ReportsScreen> screen = std::make_shared<ReportsScreen>();
};

TEST_F(FReportGridScreensTest, TheSalesGridAndAnEmptyResultPassTheAuditInBothSkinsAndForms) {
    for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
        screens.openWindow(testsupport::kScreenSkins[0], form);
        screens.showInWindow(ZOVViewController::create<ZOVViewController>());
        auto table = runSalesReport();
        ASSERT_NE(table, nullptr) << form.name;
        ASSERT_TRUE(table->hasData() && table->hasFooter()) << form.name;
        auto empty = std::make_shared<FReportSetupObject>();
        empty->setReportTitle(table->reportTitle());
        empty->initializeReportsObjectForResultsArray({}, {});

        for (const char* skin : testsupport::kScreenSkins) {
            const std::string name = std::string(skin) + "-" + form.name;
            screens.openWindow(skin, form);
            auto layout = showLayout();
            ASSERT_NE(layout, nullptr);
            layout->applyReportSetupObject(table);
            auto grid = layout->reportCollectionView();
            auto gridLayout = grid->getGridLayout();
            EXPECT_EQ(gridLayout->fixedLeftColumns(), table->reportLeftColumns()) << name;
            EXPECT_TRUE(gridLayout->headerEnabled() && gridLayout->footerEnabled()) << name;
            const auto report = screens.shoot(name + "-report-grid");
            EXPECT_TRUE(report.isClean()) << name << "\n" << report.summary();
            // Sorted on the last column (two taps: descending, the arrow turned), then scrolled to the far right
            // and bottom: the fixed columns and the sticky lines over the rest.
            const long last = static_cast<long>(table->headerReportRowObject()->getTotalColumns()) - 1;
            for (int tap = 0; tap < 2; ++tap) {
                auto header = grid->cellForItemAtIndexPath(ns::IndexPath::forRow(last, 0));
                ASSERT_NE(header, nullptr) << name;
                const ui::Rect r = header->convertRectToView(header->bounds(), nullptr);
                ui::EventInjector::tap(*screens.window, {r.midX(), r.midY()});
                screens.pump();
                screens.window->layoutIfNeeded();
            }
            EXPECT_EQ(table->lastSortColumnName(),
                      table->headerReportRowObject()->reportColumnNamesMutableArray().back());
            EXPECT_FALSE(table->lastSortAsc());
            const ui::Size content = grid->contentSize();
            grid->setContentOffset({std::max(0.0, content.width - grid->bounds().width()),
                                    std::max(0.0, content.height - grid->bounds().height())});
            const auto scrolled = screens.shoot(name + "-report-grid-scrolled");
            EXPECT_TRUE(scrolled.isClean()) << name << "\n" << scrolled.summary();

            layout->applyReportSetupObject(empty);
            const auto none = screens.shoot(name + "-report-empty");
            EXPECT_TRUE(none.isClean()) << name << "\n" << none.summary();
        }
    }
    screens.writeFindings();
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
