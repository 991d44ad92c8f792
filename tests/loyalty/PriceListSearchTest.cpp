// The price-list screen driven as a person would: a search lists the current store's collection prices (another
// store's never), one result opens its keypad, a long press starts multiple selection and the big keypad sets one
// price for the chosen items (only those whose price changes are written, with their log rows, in the session's
// stamps for a new row, and the listed prices change only after the save succeeded); a failed save and a search the
// database cannot run are shown, not thrown; the sort bar sorts both ways and is re-applied after a search; phones
// have no sort bar, scan button or order-by button.
#include <gtest/gtest.h>

#include "PriceListTestSupport.h"
#include "ZOVClasses/ZOVBarButtonItem.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "criteria/ModelTableViewCellActionView.h"
#include "documents/BarcodeScannerViewController.h"
#include "ns/UserDefaults.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace pricelisttest;

class PriceListSearchTest : public PriceListTest {
protected:
    void SetUp() override {
        PriceListTest::SetUp();
        useAppSettings({{ns::Value("cameraStatus"), ns::Value(1)}});
    }
    // The price rows of the current store: item -> "price pda iuser upduser".
    std::map<std::string, std::string> storeRows() {
        std::map<std::string, std::string> out;
        for (auto& r :
             rawRows("SELECT item, price, pda, iuser, upduser FROM item_pricelist_collection WHERE store = 'S1'"))
            out[r["item"]] = r["price"] + " " + r["pda"] + " " + r["iuser"] + " " + r["upduser"];
        return out;
    }
    std::shared_ptr<ModelTableViewCellActionView> orderByAction() {
        auto footer = screen->footerButtonView();
        if (!footer) return nullptr;
        for (const auto& sub : footer->subviews())
            if (auto action = std::dynamic_pointer_cast<ModelTableViewCellActionView>(sub);
                action && action->actionType() == ItemPriceListSearchViewController::kOrderByKey)
                return action;
        return nullptr;
    }
};

TEST_F(PriceListSearchTest, ASearchListsTheCurrentStoresPricesAndOneResultOpensItsKeypad) {
    open();
    search("A10");
    // Sorted by code ascending after a search with several results; A101 has a price only in another store.
    EXPECT_EQ(codes(), (std::vector<std::string>{"A100", "A101", "A102"}));
    EXPECT_EQ(priceShownOnRow(0), *GlobalFormatters::decimalFormatter()->stringFromNumber(ns::Value(12.5)));
    EXPECT_EQ(priceShownOnRow(1), "");
    EXPECT_FALSE(rowKeypad());

    search("O'NEIL");
    ASSERT_EQ(codes(), std::vector<std::string>{"O'NEIL-1"});
    auto keypad = rowKeypad();
    ASSERT_TRUE(keypad);
    auto item = std::dynamic_pointer_cast<Item>(keypad->model());
    ASSERT_TRUE(item);
    EXPECT_EQ(textOf(item->code()), "O'NEIL-1");
    EXPECT_EQ(keypad->column(), "priceFromPriceList");
    // Closed without a value: nothing is written.
    tapOutsidePopover();
    waitForSave();
    EXPECT_FALSE(rowKeypad());
    EXPECT_EQ(rawScalar("SELECT count(*) FROM item_pricelist_collection WHERE item = 'O''NEIL-1'"), 0);
    EXPECT_EQ(rawScalar("SELECT count(*) FROM item_pricelist_collection_log"), 0);

    // A typed price is stored for the item with the quote in its code, and shown.
    search("O'NEIL");
    keypad = rowKeypad();
    ASSERT_TRUE(keypad);
    typeOnKeypad(*keypad, "7.2");
    tapOutsidePopover();
    waitForSave();
    EXPECT_EQ(storeRows()["O'NEIL-1"], "7.2 PDA-A1 U1 NULL");
    EXPECT_EQ(priceShownOnRow(0), *GlobalFormatters::decimalFormatter()->stringFromNumber(ns::Value(7.2)));
}

TEST_F(PriceListSearchTest, OnePriceForSeveralChosenItemsWritesOnlyTheChangedOnes) {
    open();
    search("A10");
    ASSERT_EQ(codes(), (std::vector<std::string>{"A100", "A101", "A102"}));
    longPressRow(0);
    ASSERT_TRUE(screen->multipleSelectionEnabled());
    EXPECT_EQ(screen->multipleSelectionBarView()->alpha(), 1);
    ASSERT_TRUE(row(0)->isMultipleSelectedCell());
    tap(row(1));
    tap(row(2));
    EXPECT_EQ(screen->multipleSelectionItemsMutableArray().size(), 3u);
    // Deselecting and choosing again keeps each item once.
    tap(row(2));
    EXPECT_EQ(screen->multipleSelectionItemsMutableArray().size(), 2u);
    tap(row(2));
    EXPECT_EQ(screen->multipleSelectionItemsMutableArray().size(), 3u);

    tap(screen->multipleSelectionBarView()->setPriceButton());
    settle();
    // The keypad comes up once the presentation has run (later under load).
    waitUntil([&] { return bigKeypad() != nullptr; }, "the big keypad");
    auto keypad = bigKeypad();
    ASSERT_TRUE(keypad);
    typeOnKeypad(*keypad, "12.5");
    keypad->didDoneButtonTapped(nullptr);
    settle();
    waitForSave();

    // A100 already cost 12.5 (a row of another device): untouched. Two new rows with the session's stamps.
    EXPECT_EQ(storeRows(), (std::map<std::string, std::string>{{"A100", "12.5 PDA-OTHER U9 NULL"},
                                                               {"A101", "12.5 PDA-A1 U1 NULL"},
                                                               {"A102", "12.5 PDA-A1 U1 NULL"},
                                                               {"B200", "3.0 PDA-A1 U1 NULL"}}));
    EXPECT_EQ(rawScalar("SELECT count(*) FROM item_pricelist_collection_log"), 2);
    EXPECT_EQ(rawScalar("SELECT count(*) FROM item_pricelist_collection WHERE store = 'S2' AND item = 'A101' AND "
                        "price = 99"),
              1);
    EXPECT_FALSE(screen->multipleSelectionEnabled());
    EXPECT_EQ(screen->multipleSelectionBarView()->alpha(), 0);
    EXPECT_FALSE(row(0)->isMultipleSelectedCell());
    for (std::int64_t at = 0; at < 3; ++at)
        EXPECT_EQ(priceShownOnRow(at), *GlobalFormatters::decimalFormatter()->stringFromNumber(ns::Value(12.5)));

    // An existing row of the store is updated whatever device wrote it, with the update stamps.
    search("A100");
    keypad = rowKeypad();
    ASSERT_TRUE(keypad);
    typeOnKeypad(*keypad, "9");
    tapOutsidePopover();
    waitForSave();
    EXPECT_EQ(storeRows()["A100"], "9.0 PDA-OTHER U9 U1");
    EXPECT_EQ(rawScalar("SELECT count(*) FROM item_pricelist_collection WHERE store = 'S1' AND item = 'A100'"), 1);
}

TEST_F(PriceListSearchTest, SelectAllAndLeavingTheModeClearTheChoice) {
    open();
    search("A10");
    ASSERT_EQ(codes().size(), 3u);
    longPressRow(1);
    tap(screen->multipleSelectionBarView()->selectAllButton());
    EXPECT_EQ(screen->multipleSelectionItemsMutableArray().size(), 3u);
    tap(screen->multipleSelectionBarView()->selectAllButton());
    EXPECT_TRUE(screen->multipleSelectionItemsMutableArray().empty());
    tap(row(0));
    tap(screen->multipleSelectionBarView()->multipleSelectionExitButton());
    EXPECT_FALSE(screen->multipleSelectionEnabled());
    EXPECT_TRUE(screen->multipleSelectionItemsMutableArray().empty());
    // Set price without a chosen item opens nothing.
    longPressRow(0);
    tap(row(0));
    ASSERT_TRUE(screen->multipleSelectionItemsMutableArray().empty());
    tap(screen->multipleSelectionBarView()->setPriceButton());
    EXPECT_FALSE(bigKeypad());
}

TEST_F(PriceListSearchTest, AFailedSaveLeavesTheListedPricesAndIsShown) {
    open();
    search("A10");
    rawExecute(
        "CREATE TRIGGER refuse_prices BEFORE INSERT ON item_pricelist_collection "
        "BEGIN SELECT RAISE(ABORT, 'prices are locked'); END");
    longPressRow(1);
    tap(row(2));
    tap(screen->multipleSelectionBarView()->setPriceButton());
    settle();
    // The keypad comes up once the presentation has run (later under load).
    waitUntil([&] { return bigKeypad() != nullptr; }, "the big keypad");
    auto keypad = bigKeypad();
    ASSERT_TRUE(keypad);
    typeOnKeypad(*keypad, "4");
    keypad->didDoneButtonTapped(nullptr);
    settle();
    waitForSave();
    waitUntil([&] { return alert() != nullptr; }, "the failure's alert");
    EXPECT_NE(alertMessage().find("prices are locked"), std::string::npos) << alertMessage();
    EXPECT_EQ(rawScalar("SELECT count(*) FROM item_pricelist_collection WHERE store = 'S1'"), 2);
    EXPECT_EQ(rawScalar("SELECT count(*) FROM item_pricelist_collection_log"), 0);
    // The listed items keep their prices: none for the two that were to get one.
    for (const auto& item : screen->listedItems()) {
        if (textOf(item->code()) != "A100") {
            EXPECT_TRUE(item->priceFromPriceList().isNull()) << textOf(item->code());
        }
    }
    EXPECT_EQ(priceShownOnRow(1), "");
}

// The chosen prices are written in one transaction: when the last write fails (the third item's log row), the
// first two items' prices are not left behind.
TEST_F(PriceListSearchTest, ASaveWhoseLastWriteFailsChangesNoPrice) {
    open();
    search("A10");
    ASSERT_EQ(codes(), (std::vector<std::string>{"A100", "A101", "A102"}));
    rawExecute(
        "CREATE TRIGGER refuse_last BEFORE INSERT ON item_pricelist_collection_log WHEN (SELECT count(*) FROM "
        "item_pricelist_collection_log) >= 2 BEGIN SELECT RAISE(ABORT, 'the last price is locked'); END");
    longPressRow(0);
    tap(row(1));
    tap(row(2));
    ASSERT_EQ(screen->multipleSelectionItemsMutableArray().size(), 3u);
    tap(screen->multipleSelectionBarView()->setPriceButton());
    settle();
    waitUntil([&] { return bigKeypad() != nullptr; }, "the big keypad");
    auto keypad = bigKeypad();
    ASSERT_TRUE(keypad);
    typeOnKeypad(*keypad, "4");
    keypad->didDoneButtonTapped(nullptr);
    settle();
    waitForSave();
    ASSERT_TRUE(waitUntil([&] { return alert() != nullptr; }, "the update-error alert"));
    EXPECT_NE(alertMessage().find("the last price is locked"), std::string::npos) << alertMessage();
    EXPECT_EQ(storeRows(),
              (std::map<std::string, std::string>{{"A100", "12.5 PDA-OTHER U9 NULL"}, {"B200", "3.0 PDA-A1 U1 NULL"}}));
    EXPECT_EQ(rawScalar("SELECT count(*) FROM item_pricelist_collection_log"), 0);
    for (const auto& item : screen->listedItems()) {
        SCOPED_TRACE(textOf(item->code()));
        if (textOf(item->code()) == "A100")
            EXPECT_EQ(item->priceFromPriceList().doubleValue(), 12.5);
        else
            EXPECT_TRUE(item->priceFromPriceList().isNull());
    }
}

TEST_F(PriceListSearchTest, ADatabaseFailureWhileSearchingIsTheSearchsError) {
    open();
    rawExecute("DROP TABLE item_pricelist_collection");
    search("A10");
    waitUntil([&] { return alert() != nullptr; }, "the failure's alert");
    EXPECT_EQ(alertTitle(), "Error");
    EXPECT_NE(alertMessage().find("item_pricelist_collection"), std::string::npos) << alertMessage();
    EXPECT_TRUE(codes().empty());
}

TEST_F(PriceListSearchTest, TheSortBarSortsBothWaysAndIsReappliedAfterASearch) {
    rawExecute("UPDATE item SET descr = 'Zebra tea' WHERE code = 'A101'");
    rawExecute("INSERT INTO item_pricelist_collection (store, pda, item, price) VALUES ('S1', 'PDA-A1', 'A102', 1.5)");
    open();
    search("A10");
    ASSERT_TRUE(orderByAction());
    tap(orderByAction());
    ASSERT_TRUE(screen->isOrderByViewShown());
    EXPECT_EQ(screen->heightOrderByViewConstraint()->constant(), 110);
    EXPECT_TRUE(orderByAction()->isActionSelected());
    auto bar = screen->itemPriceListSearchOrderByView();
    const struct {
        std::shared_ptr<ZOVButton> button;
        std::vector<std::string> order;
    } cases[] = {
        {bar->codeDescButton(), {"A102", "A101", "A100"}},
        {bar->nameAscButton(), {"A100", "A102", "A101"}},  // "Green tea 100g", "Green tea gift box", "Zebra tea"
        {bar->nameDescButton(), {"A101", "A102", "A100"}},
        {bar->priceAscButton(), {"A102", "A100", "A101"}},  // 1.5, 12.5, then the row without a price
        {bar->priceDescButton(), {"A100", "A102", "A101"}},
        {bar->codeAscButton(), {"A100", "A101", "A102"}},
    };
    for (const auto& c : cases) {
        if (!screen->isOrderByViewShown()) tap(orderByAction());
        tap(c.button);
        EXPECT_EQ(codes(), c.order);
        // Sorting closes the bar and takes the blur away.
        EXPECT_FALSE(screen->isOrderByViewShown());
        EXPECT_EQ(screen->heightOrderByViewConstraint()->constant(), 0);
    }
    tap(orderByAction());
    tap(bar->priceDescButton());
    search("A10");
    EXPECT_EQ(codes(), (std::vector<std::string>{"A100", "A102", "A101"}));
    // A skin change puts code ascending back for the next search.
    ns::UserDefaults::standard().setObject(ns::Value("ZVDark"), "skin");
    ns::NotificationCenter::defaultCenter().post("UpdateSkinNotif");
    settle();
    search("A10");
    EXPECT_EQ(codes(), (std::vector<std::string>{"A100", "A101", "A102"}));
}

TEST_F(PriceListSearchTest, PhonesHaveNoSortBarScanButtonOrOrderByButton) {
    open(true);
    EXPECT_FALSE(screen->heightOrderByViewConstraint());
    EXPECT_FALSE(screen->searchView()->helpButton() && screen->searchView()->helpButton()->window());
    EXPECT_FALSE(orderByAction());
    // The footer opens only for the multiple-selection bar.
    EXPECT_EQ(screen->footerViewHeightLayoutConstaint()->constant(), 0);
    search("A10");
    EXPECT_EQ(codes(), (std::vector<std::string>{"A100", "A101", "A102"}));
    longPressRow(0);
    EXPECT_EQ(screen->footerViewHeightLayoutConstaint()->constant(), ModelSearchTableViewController::kFooterHeight);
    EXPECT_FALSE(screen->multipleSelectionBarView()->selectLabel());
    tap(screen->multipleSelectionBarView()->multipleSelectionExitButton());
    EXPECT_EQ(screen->footerViewHeightLayoutConstaint()->constant(), 0);
}

TEST_F(PriceListSearchTest, TheScanButtonShowsTheScannerAndAScanSearchesTheBarcode) {
    open();
    auto help = screen->searchView()->helpButton();
    ASSERT_TRUE(help);
    tap(help);
    settle();
    auto scanner = screen->barcodeScannerVC();
    ASSERT_TRUE(scanner);
    EXPECT_EQ(screen->searchView()->searchBarCriterioFieldsArray(), std::vector<std::string>{"barcode"});
    EXPECT_EQ(screen->footerViewHeightLayoutConstaint()->constant(), 0);
    const int before = screen->finished;
    screen->barcodeScannerViewControllerDidOutputWithMetadataObjects(scanner.get(), {"5201000000999"});
    waitForSearch(before);
    ASSERT_EQ(codes(), std::vector<std::string>{"O'NEIL-1"});
    EXPECT_TRUE(rowKeypad());
    tapOutsidePopover();
    waitForSave();
    screen->barcodeScannerViewControllerDidCloseButtonTapped(scanner.get(), nullptr);
    settle();
    EXPECT_FALSE(screen->barcodeScannerVC());
    EXPECT_EQ(screen->footerViewHeightLayoutConstaint()->constant(), ModelSearchTableViewController::kFooterHeight);
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
