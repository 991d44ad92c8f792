// The road to the price list in the shipped program, as `make run` shows it on a tablet: the side menu's price list
// (the demo store's prices arrive with its first data), its scan button and its sort bar; a long press starts
// multiple selection, the bar chooses every row and its Set price keypad sets one price for all of them; the rows
// show it and the price rows of the store are in the device's database, waiting for the synchroniser. Every screen
// reached is audited and pictured under build/screens/road-prices/.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "DataPicker/NumPadViewController.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "Menu/MenuContainerViewController.h"
#include "Menu/MenuItem.h"
#include "Menu/MenuItemTableViewCell.h"
#include "Menu/MenuViewController.h"
#include "ModelDataPicker/SearchClasses/SearchTableView.h"
#include "ModelDataPicker/SearchClasses/SearchTextField.h"
#include "ProgramDriver.h"
#include "ProgramRoads.h"
#include "ScreenAudit.h"
#include "ZOVClasses/ZOVBarButtonItem.h"
#include "criteria/ModelSearchView.h"
#include "criteria/ModelTableViewCellActionView.h"
#include "customers/search/CustomerSearchViewController.h"
#include "documents/BarcodeScannerViewController.h"
#include "loyalty/ItemPriceListSearchOrderByView.h"
#include "loyalty/ItemPriceListSearchTableViewCell.h"
#include "loyalty/ItemPriceListSearchViewController.h"
#include "loyalty/MultipleCellSelectionBarView.h"
#include "ns/NumberFormatter.h"
#include "orm/AppDBConnection.h"
#include "orm/NEBDbConnection.h"
#include "records/Item.h"
#include "records/RecordValues.h"
#include "shell/AppSettings.h"
#include "ui/GraphicsContext.h"
#include "ui/ImageRenderer.h"
#include "ui/NavigationController.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

using programtest::Person;

class PriceListRoadProgramTest : public programtest::RoadTest<::testing::TestWithParam<const char*>> {
protected:
    PriceListRoadProgramTest() : RoadTest(std::string(ORVAN_SCREENS_DIR) + "/road-prices") {}


    std::shared_ptr<ItemPriceListSearchTableViewCell> row(ItemPriceListSearchViewController& screen, std::int64_t at) {
        auto table = screen.searchResultsTableView();
        if (!table) return nullptr;
        table->layoutIfNeeded();
        return std::dynamic_pointer_cast<ItemPriceListSearchTableViewCell>(
            table->cellForRowAtIndexPath(ns::IndexPath::forRow(at, 0)));
    }

};

}  // namespace

TEST_P(PriceListRoadProgramTest, AUserSetsOnePriceForSeveralItems) {
    const devserver::DemoLogin demo = programtest::Program::demoLogin(0);
    ASSERT_FALSE(demo.user.empty());
    programtest::ProgramOptions options;
    options.device = "tablet";
    options.skin = GetParam();
    program.start(options, [&] {
        auto main = Person::startShift(Person::logIn(demo), demo);
        ASSERT_TRUE(main) << Person::alertText();
        Person::settle();
        // The store's demo prices came with its first data.
        const long long demoPrices =
            deviceCount("SELECT count(*) FROM item_pricelist_collection WHERE store = '" + demo.store + "'");
        EXPECT_GT(demoPrices, 0);

        chooseMenuEntry("priceListMenuID");
        auto screen = waitForScreen<ItemPriceListSearchViewController>(30);
        ASSERT_TRUE(screen) << "the entry opens the price list";
        waitForIndicator(*screen);
        EXPECT_FALSE(Person::alert()) << Person::alertText();
        // A tablet's scan button is in place of the search bar's help button, where the camera setting offers one.
        const bool scans = AppSettings::cameraStatus() != 0;
        EXPECT_TRUE(scans) << "the shipped settings offer camera scanning";
        EXPECT_EQ(screen->searchView()->helpButton() && screen->searchView()->helpButton()->window(), scans);

        // The first demo items, with their prices where the store has one.
        auto field = screen->searchView()->searchTextField();
        ASSERT_TRUE(field);
        Person::tapAndType(field, "IT000");
        ui::EventInjector::typeText("\n");
        Person::waitFor(
            [&] {
                Person::settle(0.2);
                return !screen->listedItems().empty();
            },
            60);
        waitForIndicator(*screen);
        ASSERT_GT(screen->listedItems().size(), 3u);
        std::size_t priced = 0;
        for (const auto& item : screen->listedItems()) priced += item->priceFromPriceList().isNumber();
        EXPECT_GT(priced, 0u);
        shoot("p1-price-list");

        // The sort bar, from the footer's Order by.
        std::shared_ptr<ModelTableViewCellActionView> orderBy;
        for (const auto& sub : screen->footerButtonView()->subviews())
            if (auto action = std::dynamic_pointer_cast<ModelTableViewCellActionView>(sub);
                action && action->actionType() == ItemPriceListSearchViewController::kOrderByKey)
                orderBy = action;
        ASSERT_TRUE(orderBy);
        Person::tapView(orderBy);
        Person::settle();
        ASSERT_TRUE(screen->isOrderByViewShown());
        shoot("p2-sort-bar");
        Person::tapView(screen->itemPriceListSearchOrderByView()->priceDescButton());
        Person::settle();
        EXPECT_FALSE(screen->isOrderByViewShown());
        const auto sorted = screen->listedItems();
        EXPECT_TRUE(sorted.front()->priceFromPriceList().isNumber());

        // The scanner opens above the list and closes again.
        if (scans) {
            Person::tapView(screen->searchView()->helpButton());
            Person::settle();
            auto scanner = screen->barcodeScannerVC();
            ASSERT_TRUE(scanner);
            shoot("p3-scanner");
            screen->barcodeScannerViewControllerDidCloseButtonTapped(scanner.get(), nullptr);
            Person::settle();
            EXPECT_FALSE(screen->barcodeScannerVC());
        }

        // Multiple selection: a long press on the first row, then three rows chosen.
        auto first = row(*screen, 0);
        ASSERT_TRUE(first);
        ui::EventInjector::longPress(*Person::window(), Person::frameInWindow(first).center(), 1.0);
        Person::settle();
        ASSERT_TRUE(screen->multipleSelectionEnabled());
        Person::tapView(row(*screen, 1));
        Person::tapView(row(*screen, 2));
        Person::settle();
        ASSERT_EQ(screen->multipleSelectionItemsMutableArray().size(), 3u);
        std::vector<std::string> chosen;
        for (const auto& item : screen->multipleSelectionItemsMutableArray()) chosen.push_back(textOf(item->code()));
        shoot("p4-multiple-selection");

        Person::tapView(screen->multipleSelectionBarView()->setPriceButton());
        Person::settle();
        auto keypad = waitForScreen<NumPadViewController>();
        ASSERT_TRUE(keypad) << "Set price opens the keypad";
        for (const char* key : {"1", "9", ".", "9", "5"}) ASSERT_TRUE(keypad->typeHardwareKey(key)) << key;
        Person::settle();
        shoot("p5-keypad");
        auto done = keypad->zovNavigationItem()->rightBarButtonAtIndex(0);
        ASSERT_TRUE(done);
        Person::tapView(done->customView() ? done->customView() : done->itemView());
        Person::settle();
        waitForIndicator(*screen);
        EXPECT_FALSE(Person::alert()) << Person::alertText();
        EXPECT_FALSE(screen->multipleSelectionEnabled());

        const std::string shown = *GlobalFormatters::decimalFormatter()->stringFromNumber(ns::Value(19.95));
        for (const auto& item : screen->listedItems()) {
            const std::string code = textOf(item->code());
            if (std::find(chosen.begin(), chosen.end(), code) == chosen.end()) continue;
            EXPECT_EQ(item->priceFromPriceList(), ns::Value(19.95)) << code;
            EXPECT_EQ(deviceCount("SELECT count(*) FROM item_pricelist_collection WHERE store = '" + demo.store +
                                  "' AND item = '" + code + "' AND price = 19.95"),
                      1)
                << code;
        }
        bool rowShowsIt = false;
        for (std::int64_t at = 0; at < 3; ++at)
            if (auto cell = row(*screen, at)) rowShowsIt |= cell->itemPriceTextField()->text() == shown;
        EXPECT_TRUE(rowShowsIt);
        EXPECT_EQ(deviceCount("SELECT count(*) FROM item_pricelist_collection_log WHERE price = 19.95"), 3);
        shoot("p6-prices-set");
    });
}

INSTANTIATE_TEST_SUITE_P(Skins, PriceListRoadProgramTest, ::testing::Values("ZV", "ZVDark"));

}  // namespace ORVAN_TEST_FILE
}  // namespace
