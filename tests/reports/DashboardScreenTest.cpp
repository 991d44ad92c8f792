// The dashboard screen over a small store database, offline (no report address): the first showing refreshes and
// fills both panels; a notification while a refresh runs is carried out once after it, so that a sale made
// meanwhile shows; the users choice, the dimension, the value column and the sort change what the panels show
// without fetching; and the screen drawn in both skins at phone and tablet size passes the audit. The pictures are
// left under build/screens/dashboard/.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "AppTestSupport.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "ModelDataPicker/ModelDataPickerTableViewController.h"
#include "ScreenAudit.h"
#include "ScreenForms.h"
#include "SetupClasses/SettingsInsideApplicationPlist.h"
#include "TestFonts.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVCollectionView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVTextField.h"
#include "ZOVClasses/ZOVView.h"
#include "agenda/main/UsersSelectionView.h"
#include "ns/Bundle.h"
#include "ns/NotificationCenter.h"
#include "orm/NEBOrmModel.h"
#include "records/AppImageGroups.h"
#include "reports/dashboard/DashboardCollectionViewCell.h"
#include "reports/dashboard/DashboardKPIViewController.h"
#include "reports/dashboard/DashboardSalesViewController.h"
#include "reports/dashboard/DashboardViewController.h"
#include "reports/dashboard/SalesDimensionTableViewCell.h"
#include "ui/EventInjector.h"
#include "ui/Storyboard.h"

namespace {
namespace ORVAN_TEST_FILE {

using apptest::rawExecute;

// Each test starts with one saved sale, opens the real screen from its storyboard through show(),
// and then reads the texts of the labels and cells. Actions go through tap() or a notification and
// must be followed by settle(), as the figures are fetched in the background and reach the panels
// later.
class DashboardScreenTest : public apptest::AppRecordsTest {
protected:
    DashboardScreenTest() : screens("dashboard") {}

    void SetUp() override {
        AppRecordsTest::SetUp();
        const std::filesystem::path bundle = ns::Bundle::main()->bundlePath();
        // The screen loads its colours, fonts, images and texts from the main bundle, so the real
        // resources are linked into it. The check for an existing entry is needed because
        // create_symlink throws when the name is already taken.
        for (const char* resource : {"Colors-Skin.plist", "Fonts-Skin.plist", "Fonts.plist", "FontNames.plist",
                                     "ZV-Images.bundle", "ZVDark-Images.bundle", "en.lproj", "el.lproj",
                                     "SettingsInsideApplication.plist", "MenuPropertyList.plist"})
            if (!std::filesystem::exists(bundle / resource))
                std::filesystem::create_symlink(std::filesystem::path(ORVAN_RESOURCES_DIR) / resource,
                                                bundle / resource);
        // Comes after the linking, so that settings cached before the file was in place are read
        // again.
        SettingsInsideApplicationPlist::resetCacheForTesting();
        testsupport::useBundleFonts();
        AppImageGroups::install();
        // The tests compare English texts such as "Offline" and "Pieces: 3", so the language must
        // not depend on the machine.
        testsupport::selectLanguage("en");
        // The tests pick no period, so the clock is fixed to the day of the sales and the new
        // customer. Moving it means moving the dates in the rows below.
        clock->setNow(*GlobalFormatters::dbDateTimeFormatter()->dateFromString("2026-03-02 14:30:00"));
        // The attendance has a start and no end, so U1 is at work in S1. Club CL1 sells brand B1
        // alone, yet the screen is expected to show both brands, since no club is chosen. K1 was
        // entered at 10:00 on the same day and is the one new customer.
        rawExecute(
            "INSERT INTO store (code, descr, country, vatcat, active) VALUES ('S1', 'Athens Centre', 'GR', 1, 1);"
            "INSERT INTO iuser (code, descr, country, clubs) VALUES ('U1', 'Maria Kosta', 'GR', 'CL1');"
            "INSERT INTO attendance (attid, pda, store, iuser, category, start) VALUES "
            "(1, 'PDA-A1', 'S1', 'U1', 0, '2026-03-02 08:00:00');"
            "INSERT INTO document_type (codeid, descr, calc_report_pricelist, calc_report_vat) VALUES (3, 'Sale', 0, "
            "0);"
            "INSERT INTO document (code, descr, type, type_group, is_return, imp_qty, imp_val, exp_qty, exp_val, "
            "is_opposite) VALUES ('RS', 'Sale', 3, 2, 0, 0, 0, 1, 1, 0);"
            "INSERT INTO itemtype (code, descr, vsales, vsales2) VALUES ('GOODS', 'Goods', 1, 0);"
            "INSERT INTO itemcategory (code, descr, groups, active) VALUES ('C1', 'Shirts', 1, 1), ('C2', 'Mugs', 1, "
            "1);"
            "INSERT INTO brand (code, descr, active) VALUES ('B1', 'Brightline', 1), ('B2', 'Oakfield', 1);"
            "INSERT INTO item (code, descr, itemtype, brand, cat1) VALUES ('I1', 'Shirt', 'GOODS', 'B1', 'C1'), "
            "('I2', 'Mug', 'GOODS', 'B2', 'C2');"
            "INSERT INTO club (code, descr, active) VALUES ('CL1', 'Friends Club', 1);"
            "INSERT INTO club_per_brand (club, brand) VALUES ('CL1', 'B1');"
            "INSERT INTO customer (code, lname, curuser, curdate, initialstore) VALUES "
            "('K1', 'New', 'U1', '2026-03-02 10:00:00', 'S1');"
            "INSERT INTO club_customer (club, customer, active) VALUES ('CL1', 'K1', 1);");
        // K1 buys two shirts (1234 each) and a mug (5).
        addSale(1, "K1", {{"I1", 2, 2468}, {"I2", 1, 5}});
        NEBOrmClass::uncacheAllModelsDictionary();
    }
    // Undoes the set-up in reverse: the screens go first, while the records they read are still
    // there.
    void TearDown() override {
        screens.TearDown();
        AppRecordsTest::TearDown();
    }

    struct Line {
        const char* item;
        int qty;
        // The amount of the whole line, not the price of one piece: two shirts at 1234 are given
        // as 2468.
        double value;
    };
    // Writes the sale straight into the tables, so a test that wants the screen to notice it has
    // to post the notification itself. Give each sale a map of its own; 1 is taken by SetUp. The
    // customer and item codes are put between quotes as they are, so they must not contain one.
    static void addSale(int map, const char* customer, const std::vector<Line>& lines) {
        rawExecute("INSERT INTO dt (map, pda, store, iuser, doccode, insdate, customer, canceled) VALUES (" +
                   std::to_string(map) + ", 'PDA-A1', 'S1', 'U1', 'RS', '2026-03-02 11:00:00', '" + customer + "', 0)");
        int line = 0;
        for (const Line& l : lines)
            rawExecute("INSERT INTO pt (map, line, pda, item, qty, exp_value, imp_value) VALUES (" +
                       std::to_string(map) + ", " + std::to_string(++line) + ", 'PDA-A1', '" + l.item + "', " +
                       std::to_string(l.qty) + ", " + std::to_string(l.value) + ", 0)");
    }

    // The skin and the size are set before the screen is created, so that it is built with them.
    // Failures are reported with EXPECT and a null result, because ASSERT cannot be used in a
    // function that returns a value; callers must check the pointer.
    std::shared_ptr<DashboardViewController> show(const char* skin, const testsupport::ScreenForm& form) {
        screens.openWindow(skin, form);
        auto storyboard = ui::Storyboard::storyboardWithName("Reports");
        EXPECT_TRUE(storyboard);
        if (!storyboard) return nullptr;
        auto screen = std::dynamic_pointer_cast<DashboardViewController>(
            storyboard->instantiateViewControllerWithIdentifier("DashboardViewControllerID"));
        EXPECT_TRUE(screen);
        if (!screen) return nullptr;
        screens.showInWindow(ZOVNavigationController::createWithRoot(screen));
        settle();
        return screen;
    }
    // Lets the background fetches, their main-queue hops and the animations run.
    void settle() {
        // One round is not enough: a finished fetch queues work on the main queue, which may in
        // turn start an animation or ask for a new layout. Repeating the steps lets such chains
        // run out.
        for (int i = 0; i < 6; ++i) {
            // The condition is false throughout, so the loop runs for its full 0.05 seconds
            // instead of stopping early.
            ns::RunLoop::main().runUntil([] { return false; }, 0.05);
            ui::EventInjector::wait(1.0);
            screens.pump();
            if (screens.window) screens.window->layoutIfNeeded();
        }
    }
    template <class V>
    void tap(const std::shared_ptr<V>& view) {
        // Ends tap() but not the calling test, which goes on to its own checks.
        ASSERT_TRUE(view);
        // Converting to a null view gives window coordinates, which the injector needs as it taps
        // the window and not the view.
        ui::EventInjector::tap(*screens.window, view->convertPointToView(view->bounds().center(), nullptr));
        settle();
    }
    // The texts of the sales list's rows: "description=number".
    static std::vector<std::string> rows(DashboardViewController& screen) {
        std::vector<std::string> out;
        auto table = screen.dashboardSalesVC()->salesDimensionsTableView();
        // Rows are read in the order shown, so the result also proves the sorting. A row without a
        // cell of the expected class is skipped, which shows up as a shorter list.
        for (std::int64_t r = 0; table && r < table->numberOfRowsInSection(0); ++r) {
            auto row = std::dynamic_pointer_cast<SalesDimensionTableViewCell>(
                table->cellForRowAtIndexPath(ns::IndexPath::forRow(r, 0)));
            if (row) out.push_back(row->descrLabel()->text() + "=" + row->valueLabel()->text());
        }
        return out;
    }
    // A missing grid and a missing tile give different texts, so a failed comparison tells which
    // of the two was absent.
    static std::string tileText(const std::shared_ptr<ZOVCollectionView>& grid, long item) {
        if (!grid) return "(no grid)";
        auto tile = std::dynamic_pointer_cast<DashboardCollectionViewCell>(
            grid->cellForItemAtIndexPath(ns::IndexPath::forRow(item, 0)));
        return tile ? tile->dashboardDetailTitleLabel()->text() + ": " + tile->dashboardDetailDataLabel()->text()
                    : "(none)";
    }

    // Holds the window opened by the latest show(); settle() and tap() work on that one.
    testsupport::ScreenWindow screens;
};

TEST_F(DashboardScreenTest, TheFirstShowingRefreshesOfflineAndFillsBothPanels) {
    auto screen = show("ZV", testsupport::kScreenForms[1]);
    ASSERT_TRUE(screen);
    // Showing the screen must fetch exactly once. The later tests count on from this 1.
    EXPECT_EQ(screen->refreshCount(), 1);
    EXPECT_FALSE(screen->isOnlineData());
    EXPECT_EQ(screen->onlineLabel()->text(), "Offline");
    // The first category's values, ascending by value, in the value column.
    EXPECT_EQ(rows(*screen), (std::vector<std::string>{"Mugs=5.00", "Shirts=2,468.00"}));
    auto sales = screen->dashboardSalesVC();
    // The tiles add up the whole sale: 2468 + 5 = 2473 of value and 2 + 1 = 3 pieces. The tile has
    // no decimals, while the total under the list shows the same sum with two.
    EXPECT_EQ(tileText(sales->salesValuesCollectionView(), 0), "Sales: 2,473");
    EXPECT_EQ(tileText(sales->salesValuesCollectionView(), 1), "Pieces: 3");
    EXPECT_EQ(screen->salesDimensionTotalDataLabel()->text(), "2,473.00");
    auto kpi = screen->dashboardKPIVC();
    EXPECT_EQ(tileText(kpi->customerDataCollectionView(), 0), "New customers: 1");
    // There is a single receipt, so its value equals the total: 2473 / 1.
    EXPECT_EQ(tileText(kpi->activityDataCollectionView(), 1), "Value per receipt: 2,473.00");
    EXPECT_TRUE(kpi->customerNoDataLabel()->isHidden());
    EXPECT_TRUE(kpi->activityNoDataLabel()->isHidden());
}

TEST_F(DashboardScreenTest, ANotificationDuringARefreshIsCarriedOutOnceAfterIt) {
    auto screen = show("ZV", testsupport::kScreenForms[1]);
    ASSERT_TRUE(screen);
    ASSERT_EQ(screen->refreshCount(), 1);
    screen->refreshAllData();
    // Proves that the refresh is still under way. Nothing may settle between the call and the
    // notifications, or they would meet an idle screen and test the other path.
    ASSERT_TRUE(screen->isRefreshingData());
    // A sale saved while the figures are being read, and its notifications.
    addSale(2, "K1", {{"I2", 4, 20}});
    for (int i = 0; i < 2; ++i)
        ns::NotificationCenter::defaultCenter().post(DashboardViewController::kTransactionSalesNotification);
    settle();
    // The count is 1 for the first showing, 1 for the direct call and 1 for both notifications
    // together; one refresh per notification would give 4.
    EXPECT_EQ(screen->refreshCount(), 3) << "one refresh more, however many notifications came";
    EXPECT_FALSE(screen->isRefreshingData());
    // The mark of a waiting refresh must be cleared once it is carried out, or the next refresh
    // would be followed by a needless one.
    EXPECT_FALSE(screen->shoulRefreshData());
    // The mugs rise from 5 to 5 + 20 = 25, which shows that the later refresh read the sale added
    // meanwhile.
    EXPECT_EQ(rows(*screen), (std::vector<std::string>{"Mugs=25.00", "Shirts=2,468.00"}));
    // Without a refresh running, a notification refreshes at once, once.
    ns::NotificationCenter::defaultCenter().post(DashboardViewController::kCustomerNewNotification);
    settle();
    EXPECT_EQ(screen->refreshCount(), 4);
}

TEST_F(DashboardScreenTest, UsersDimensionColumnAndSortRedisplayWithoutFetching) {
    auto screen = show("ZV", testsupport::kScreenForms[1]);
    ASSERT_TRUE(screen);
    auto sales = screen->dashboardSalesVC();
    auto kpi = screen->dashboardKPIVC();

    // Just me: the offline key figures carry no user and disappear; the user's sales stay.
    tap(screen->usersSelectionView()->getButtonForIndex(0));
    // The filter value is one more than the index of the button: button 0 gives 1 and button 1
    // gives 2.
    EXPECT_EQ(screen->selectedUserFilter(), 1u);
    EXPECT_FALSE(kpi->activityNoDataLabel()->isHidden());
    // U1 made the sale, so both categories stay when the list is narrowed to this user.
    EXPECT_EQ(rows(*screen).size(), 2u);
    tap(screen->usersSelectionView()->getButtonForIndex(1));
    EXPECT_EQ(screen->selectedUserFilter(), 2u);
    EXPECT_TRUE(kpi->activityNoDataLabel()->isHidden());

    // The share column, then the sort the other way.
    tap(sales->salesDimensionSegmentedControlView()->getButtonForIndex(2));
    EXPECT_EQ(screen->selectedSalesDimensionValueColumn(), "percentage");
    // The shares are taken of 2473: 5 is 0.20 percent and 2468 is 99.80 percent.
    EXPECT_EQ(rows(*screen), (std::vector<std::string>{"Mugs=0.20%", "Shirts=99.80%"}));
    tap(sales->sortSalesDimensionsButton());
    EXPECT_FALSE(sales->sortAsceding());
    EXPECT_EQ(rows(*screen), (std::vector<std::string>{"Shirts=99.80%", "Mugs=0.20%"}));
    tap(sales->salesDimensionSegmentedControlView()->getButtonForIndex(0));
    // Changing the column keeps the reversed sort, so the larger number of pieces still comes
    // first.
    EXPECT_EQ(rows(*screen), (std::vector<std::string>{"Shirts=2", "Mugs=1"}));

    // The brand dimension from the tablet's field.
    const auto& dimensions = screen->salesDimensionPickerArray();
    ASSERT_EQ(dimensions.size(), 5u);
    tap(sales->dimensionFilterView());
    auto list = screen->salesDimensionPickerViewController();
    // The choice is handed to the screen as the picker would report it, without tapping a row of
    // the list. This bypasses tap(), so settle() has to be called separately.
    screen->didModelDataPickerDoneButtonTappedWithSelectedItem(
        *list, ns::Value(std::static_pointer_cast<ns::Object>(dimensions[4])));
    settle();
    EXPECT_EQ(screen->selectedSalesDimension()->code(), "brand");
    EXPECT_EQ(sales->salesDimensionFilterTextField()->text(), dimensions[4]->descr());
    // The new dimension keeps the pieces column and the descending order chosen before.
    EXPECT_EQ(rows(*screen), (std::vector<std::string>{"Brightline=2", "Oakfield=1"}));
    EXPECT_EQ(screen->refreshCount(), 1) << "no choice here fetches again";
}

TEST_F(DashboardScreenTest, PassesTheAuditInBothSkinsAtPhoneAndTabletSize) {
    // A new window and screen are made for each pair of skin and size, so nothing drawn in one
    // skin carries over to the next.
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            auto screen = show(skin, form);
            ASSERT_TRUE(screen);
            const std::string name = std::string(skin) + "-" + form.name + "-dashboard";
            const auto report = screens.shoot(name);
            // EXPECT lets the remaining skins and sizes run after a finding, so one run reports
            // them together; the findings are written once, after the loops.
            EXPECT_TRUE(report.isClean()) << name << "\n" << report.summary();
        }
    }
    screens.writeFindings();
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
