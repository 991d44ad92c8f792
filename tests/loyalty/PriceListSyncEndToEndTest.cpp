// The price list against the development web service over real HTTP on 127.0.0.1: each appearance and each pull of
// the list refresh the module "log_other", so that a price another device set for an item whose code holds a quote
// arrives intact and shows; and the prices set on this device reach the central database in a pass.
#include <gtest/gtest.h>

#include <filesystem>

#include "DevServer.h"
#include "GeneralClasses/CheckConnection.h"
#include "GeneralClasses/JSON.h"
#include "PriceListTestSupport.h"
#include "RecordSyncTest.h"
#include "SetupClasses/GeneralAppSettingsPlist.h"
#include "SynchroDBTestSupport.h"
#include "WebServiceTestSupport.h"
#include "ns/PropertyList.h"
#include "shell/AppSettings.h"

namespace {
namespace ORVAN_TEST_FILE {

using ns::Value;
using namespace synctest;
using pricelisttest::CountingPriceList;

class PriceListSyncEndToEndTest : public apptest::RecordSyncTest {
protected:
    PriceListSyncEndToEndTest() : screens("loyalty") {}

    void SetUp() override {
        RecordSyncTest::SetUp();
        central = startCentralFromBundleScripts();
        central2 = startCentralFromBundleScripts();
        webtest::pointClientAt(bundle, Value{{JSON_URL_SYNCHRO, webtest::hmacEntry(central->baseUrl(), "", kKey)},
                                             {JSON_URL_SYNCHRO2, webtest::hmacEntry(central2->baseUrl(), "", kKey)}});
        useShippedSendLists();
        recreateSynchro();
        CheckConnection::sharedCheckConnection()->isConnectionEnabledForSynchroUrl();
        webtest::settledChecker();
        useManualClock();
        documentstest::useScreenResources();
        testsupport::selectLanguage("en");
        // Pull-to-refresh is offered when manual refreshes are on.
        const std::filesystem::path settings = std::filesystem::path(bundle) / "GeneralAppSettings.plist";
        std::optional<Value> read = ns::PropertyList::readFile(settings.string());
        Value list = read && read->isDictionary() ? *read : Value(ns::Dictionary{});
        Value section = list.objectForKey(Value("DEFAULT"));
        if (!section.isDictionary()) section = Value(ns::Dictionary{});
        section.mutableDictionary().insert_or_assign(
            Value("App"), Value(ns::Dictionary{{Value("enableManualProcRefresh"), Value(true)}}));
        list.mutableDictionary().insert_or_assign(Value("DEFAULT"), section);
        std::filesystem::remove(settings);
        testsupport::writePlist(settings.string(), list);
        AppSettings::resetCacheForTesting();
        GeneralAppSettingsPlist::resetCacheForTesting();

        localExecute(
            "INSERT INTO store (code, descr, country, vatcat, active) VALUES ('S1', 'Athens Centre', 'GR', 1, 1);"
            "INSERT INTO iuser (code, descr, country) VALUES ('U1', 'Maria Kosta', 'GR');"
            "INSERT INTO itemtype (code, descr, vsales) VALUES ('SALE', 'Retail', 1);"
            "INSERT INTO item (code, descr, itemtype, active) VALUES ('O''NEIL-1', 'Teapot', 'SALE', 1), "
            "('O''HARA-2', 'Cup', 'SALE', 1), ('B200', 'Mug', 'SALE', 1)");
        ns::Error error;
        ASSERT_TRUE(central->addModuleTable("log_other", "item_pricelist_collection", &error))
            << error.localizedDescription();
        NEBOrmClass::uncacheAllModelsDictionary();
    }
    void TearDown() override {
        screen.reset();
        screens.TearDown();
        AppSettings::resetCacheForTesting();
        GeneralAppSettingsPlist::resetCacheForTesting();
        RecordSyncTest::TearDown();
    }

    // A price of store S1 written on the central database by another device.
    void centralPrice(const std::string& item, double price) {
        ns::Error error;
        ASSERT_TRUE(central->executeCentral(
            "INSERT OR REPLACE INTO item_pricelist_collection (store, pda, item, price, iuser, curdate) VALUES "
            "('S1', 'PDA-OTHER', '" +
                item + "', " + std::to_string(price) + ", 'U9', '2026-01-01 09:00:00')",
            &error))
            << error.localizedDescription();
    }
    void settle() {
        for (int i = 0; i < 4; ++i) {
            clock->advance(0.5);
            screens.pump();
            if (screens.window) screens.window->layoutIfNeeded();
        }
    }
    // Until the screen's progress indicator is gone (the refresh runs on a real thread and comes back).
    void waitForIndicator() {
        const auto busy = [&] { return ZOVProgressHUD::HUDForView(screen->view()) != nullptr; };
        EXPECT_TRUE(pumpUntil([&] {
            clock->advance(0.05);
            screens.pump();
            return !busy();
        }));
        settle();
    }
    void open() {
        screens.openWindow("ZV", testsupport::kScreenForms[1]);
        screen = ZOVViewController::newFromXib<CountingPriceList>();
        screens.showInWindow(screen);
        settle();
        waitForIndicator();
    }
    void search(const std::string& text) {
        auto field = screen->searchView()->searchTextField();
        ASSERT_TRUE(field);
        const int before = screen->finished;
        screens.window->layoutIfNeeded();
        ui::EventInjector::tap(*screens.window,
                               field->convertPointToView(field->bounds().center(), screens.window.get()));
        screens.pump();
        field->setText("");
        ui::EventInjector::typeText(text);
        screens.pump();
        ui::EventInjector::typeText("\n");
        screens.pump();
        EXPECT_TRUE(pumpUntil([&] {
            clock->advance(0.05);
            screens.pump();
            return screen->finished > before;
        }));
        settle();
    }
    std::map<std::string, std::string> listedPrices() {
        std::map<std::string, std::string> out;
        for (const auto& item : screen->listedItems())
            out[textOf(item->code())] = item->priceFromPriceList().isNumber()
                                            ? std::to_string(item->priceFromPriceList().doubleValue()).substr(0, 4)
                                            : "none";
        return out;
    }

    testsupport::ScreenWindow screens;
    std::shared_ptr<CountingPriceList> screen;
};

TEST_F(PriceListSyncEndToEndTest, TheRefreshOnAppearanceAndOnAPullBringsTheStoresPricesIntact) {
    centralPrice("O''NEIL-1", 5.5);
    open();
    // The appearance refreshed "log_other": the row arrived as it was written.
    EXPECT_EQ(localScalar("SELECT count(*) FROM item_pricelist_collection WHERE store = 'S1' AND item = 'O''NEIL-1' "
                          "AND pda = 'PDA-OTHER' AND price = 5.5"),
              1);
    EXPECT_FALSE(screen->presentedViewController());  // no error alert
    search("O'");
    EXPECT_EQ(listedPrices(), (std::map<std::string, std::string>{{"O'HARA-2", "none"}, {"O'NEIL-1", "5.50"}}));

    // Another device changes a price; a pull brings it and searches again with the same text.
    centralPrice("O''HARA-2", 2.25);
    ASSERT_TRUE(screen->refreshControl());
    const int before = screen->finished;
    screen->refreshControl()->pull();
    waitForIndicator();
    EXPECT_TRUE(pumpUntil([&] {
        clock->advance(0.05);
        screens.pump();
        return screen->finished > before;
    }));
    settle();
    EXPECT_EQ(listedPrices(), (std::map<std::string, std::string>{{"O'HARA-2", "2.25"}, {"O'NEIL-1", "5.50"}}));
    // The refresh control ends 2 seconds later and the list takes touches again.
    clock->advance(ItemPriceListSearchViewController::kRefreshEndSeconds);
    screens.pump();
    EXPECT_FALSE(screen->refreshControl()->isRefreshing());
    EXPECT_TRUE(screen->searchResultsTableView()->isUserInteractionEnabled());
}

TEST_F(PriceListSyncEndToEndTest, PricesSetOnThisDeviceReachTheCentralDatabase) {
    open();
    search("O'");
    ASSERT_EQ(screen->listedItems().size(), 2u);
    auto table = screen->searchResultsTableView();
    auto first = table->cellForRowAtIndexPath(ns::IndexPath::forRow(0, 0));
    ASSERT_TRUE(first);
    ui::EventInjector::longPress(*screens.window, first->convertPointToView(first->bounds().center(), nullptr), 1.0);
    settle();
    auto bar = screen->multipleSelectionBarView();
    ASSERT_TRUE(screen->multipleSelectionEnabled());
    ui::EventInjector::tap(*screens.window, bar->selectAllButton()->convertPointToView(
                                                bar->selectAllButton()->bounds().center(), nullptr));
    ui::EventInjector::tap(
        *screens.window, bar->setPriceButton()->convertPointToView(bar->setPriceButton()->bounds().center(), nullptr));
    // The keypad comes through a background queue once its indicator is drawn: waited for on the real clock.
    EXPECT_TRUE(pumpUntil([&] {
        clock->advance(0.05);
        screens.pump();
        return screen->presentedViewController() != nullptr;
    }));
    settle();
    auto container = std::dynamic_pointer_cast<TopContainerViewController>(screen->presentedViewController());
    ASSERT_TRUE(container);
    auto contained = container->containerZOVViewController();
    if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(contained)) contained = nav->topViewController();
    auto keypad = std::dynamic_pointer_cast<NumPadViewController>(contained);
    ASSERT_TRUE(keypad);
    for (const char* key : {"8", ".", "4"}) ASSERT_TRUE(keypad->typeHardwareKey(key)) << key;
    keypad->didDoneButtonTapped(nullptr);
    settle();
    waitForIndicator();
    EXPECT_EQ(localScalar("SELECT count(*) FROM item_pricelist_collection_log"), 2);

    sendingPass();
    EXPECT_EQ(localScalar("SELECT count(*) FROM item_pricelist_collection_log WHERE log_transfer <> 1"), 0);
    EXPECT_EQ(centralRows(*central, "item_pricelist_collection", "store,pda,item,price,iuser"),
              localRows("item_pricelist_collection", "store,pda,item,price,iuser"));
    EXPECT_EQ(centralRows(*central, "item_pricelist_collection", "item", "price = 8.4").size(), 2u);
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
