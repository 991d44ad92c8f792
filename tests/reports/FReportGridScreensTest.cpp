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
#include "DemoSalesReportSupport.h"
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

using reportstest::ReportsScreen;

class FReportGridScreensTest : public reportstest::DemoReportStoreTest {
protected:
    void SetUp() override {
        DemoReportStoreTest::SetUp();
        if (HasFatalFailure()) return;
        engine->setMethodDelegate(screen);
    }
    void TearDown() override {
        screens.TearDown();
        DemoStoreSyncTest::TearDown();
    }

    // The demo sales report for June in the first demo club, run for the device form now set.
    std::shared_ptr<FReportSetupObject> runSalesReport() { return reportstest::runDemoSalesReport(*engine, *screen); }

    // A screen holding the table layout view inside its safe area, as the free reports screen's container does.
    std::shared_ptr<FReportTableLayoutView> showLayout() {
        auto host = ZOVViewController::create<ZOVViewController>();
        screens.showInWindow(host);
        engine->setViewController(host);
        auto layout = reportstest::layoutInSafeArea(host);
        if (!layout) return nullptr;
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
