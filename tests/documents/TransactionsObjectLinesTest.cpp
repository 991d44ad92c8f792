// Lines of the document engine: merging repeated items or asking for a quantity, line numbers, copying a source
// document's lines, and the per-item caches (stock placeholders, monthly sales of two years, batch numbers).
#include <gtest/gtest.h>

#include "DocumentsTestSupport.h"
#include "records/ItemBalanceInventory.h"
#include "records/ItemBalanceSales.h"
#include "records/ItemBatchNumber.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace apptest;
using namespace documentstest;
using ns::Value;

namespace {

class TransactionsObjectLinesTest : public DocumentsTest {
protected:
    // Each call gives a new engine with an empty document, so the cases of a loop share the
    // database but no lines. Queries that must see one document therefore filter by its map.
    std::shared_ptr<TransactionsObject> documentOf(const char* doccode) {
        auto engine = newEngine();
        engine->createTransactionWithDocCode(doccode, customer(kCustomer));
        return engine;
    }
    // Follows the order of ptModelsArray, so expected quantities are compared position by
    // position, not just as a total.
    static std::vector<long long> quantities(const TransactionsObject& engine) {
        std::vector<long long> out;
        for (const auto& line : engine.ptModelsArray()) out.push_back(line->qty().integerValue());
        return out;
    }
};

TEST_F(TransactionsObjectLinesTest, RepeatedItemsMergeOrMakeNewLines) {
    struct Case {
        const char* doccode;
        std::vector<long long> lines;
        std::vector<long long> qty;
    } cases[] = {
        {kSale, {1}, {2}},               // merge_qty 1: first quantity + default_qty
        {kSaleNoMerge, {1, 2}, {1, 1}},  // merge_qty 0: consecutive numbers
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.doccode);
        auto engine = documentOf(c.doccode);
        ASSERT_TRUE(engine->addItemModels({item(kItemA)}));
        // The result holds the one line that was touched, whether it is the merged line or a new
        // one, so its size is 1 in both cases.
        auto second = engine->addItemModels({item(kItemA)});
        ASSERT_TRUE(second);
        EXPECT_EQ(second->size(), 1u);
        EXPECT_EQ(lineNumbers(*engine), c.lines);
        EXPECT_EQ(quantities(*engine), c.qty);
        EXPECT_EQ(rawScalar("SELECT sum(qty) FROM pt_temp WHERE map = " + std::to_string(mapOf(*engine))), 2);
        // The total is taken over the item's lines, not just the line passed in: without merging,
        // the front line has quantity 1 but the total is 1 + 1 = 2.
        EXPECT_EQ(engine->getTotalQtyForPtModel(engine->ptModelsArray().front()).integerValue(), 2);
        EXPECT_EQ(engine->ptModelsGroupedMutableDictionary()[kItemA].size(), c.lines.size());
    }
}

TEST_F(TransactionsObjectLinesTest, ADocumentTypeThatAsksForTheQuantity) {
    auto engine = documentOf(kSaleAskQty);
    auto chooser = std::make_shared<RecordingListener>("chooser", true);
    engine->addDelegate(chooser);
    ASSERT_TRUE(engine->addItemModels({item(kItemA)}));
    ASSERT_TRUE(engine->addItemModels({item(kItemB)}));

    // One listed item again: the listener is asked, nothing is applied.
    chooser->events.clear();
    // An empty result here does not mean a database error: the engine has handed the decision to
    // the listener, and both quantities stay at 1.
    EXPECT_FALSE(engine->addItemModels({item(kItemA)}));
    EXPECT_EQ(chooser->events, (std::vector<std::string>{"selectQty line=1"}));
    EXPECT_EQ(quantities(*engine), (std::vector<long long>{1, 1}));

    // Two items at once: both merge by default_qty.
    auto merged = engine->addItemModels({item(kItemA), item(kItemB)});
    ASSERT_TRUE(merged);
    EXPECT_EQ(merged->size(), 2u);
    EXPECT_EQ(quantities(*engine), (std::vector<long long>{2, 2}));
    // The events were cleared before the single-item call, so this one entry is the question asked
    // there. A count of 2 or more would mean that the call with two items had asked as well.
    EXPECT_EQ(chooser->eventsStartingWith("selectQty").size(), 1u);
}

TEST_F(TransactionsObjectLinesTest, FreedLineNumbersAreNotReused) {
    auto engine = documentOf(kSaleNoMerge);
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(engine->addItemModels({item(kItemA)}));
    // Index 2 is line number 3. The next line must get 6: reusing the gap would give 3, and
    // counting the four remaining lines plus one would give 5, which is taken.
    ASSERT_TRUE(engine->removePtModels({engine->ptModelsArray()[2]}));
    ASSERT_TRUE(engine->addItemModels({item(kItemB)}));
    EXPECT_EQ(lineNumbers(*engine), (std::vector<long long>{1, 2, 4, 5, 6}));
    EXPECT_EQ(count("pt_temp"), 5);

    // Taken up again, the document counts on from its largest number.
    auto header = std::static_pointer_cast<DtTemp>(engine->dt());
    // A second engine has no counter of its own from the earlier additions, so it must work out
    // the largest number from the loaded lines: 6, although there are only five of them.
    auto reopened = newEngine();
    reopened->loadTransaction(header);
    EXPECT_EQ(reopened->maxTranLine(), 6u);
    ASSERT_TRUE(reopened->addItemModels({item(kItemA)}));
    EXPECT_EQ(lineNumbers(*reopened).back(), 7);
}

TEST_F(TransactionsObjectLinesTest, CopyingTheLinesOfASourceDocument) {
    // The two source lines have different quantities, 3 and 4, so a swapped or repeated line shows
    // up in the comparison. The two rules differ in transfer_qty, which decides whether the copy
    // starts with the source quantity or with 0.
    rawExecute(
        "INSERT INTO dt (map, pda, doccode, customer, status, insdate) VALUES (50, 'PDA-A1', 'ORD', 'C1', 1, "
        "'2025-06-01 00:00:00');"
        "INSERT INTO pt (map, pda, line, item, qty, price, canceled) VALUES (50, 'PDA-A1', 1, 'A1', 3, 10, 0), "
        "(50, 'PDA-A1', 2, 'A2', 4, 20, 0);"
        "INSERT INTO document_transformation (doccode_from, doccode_to, transfer_qty, recalc) VALUES "
        "('ORD', 'RSN', 0, 0), ('ORD', 'EXP', 1, 0)");
    struct Case {
        const char* doccode;
        std::vector<long long> qty;
    } cases[] = {
        {kOrder, {0, 0}},        // no transformation rule, not a customer sale
        {kExport, {3, 4}},       // a rule that transfers quantities
        {kSaleNoMerge, {3, 4}},  // customer sales keep quantities whatever the rule says
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.doccode);
        auto engine = documentOf(c.doccode);
        // The source document is identified by device and map together, so both fields have to be
        // set on the new header before loadTransactionItems runs.
        engine->dt()->setRelpda_from(Value(kDevice));
        engine->dt()->setRelmap_from(Value(50));
        engine->loadTransactionItems();
        ASSERT_EQ(engine->ptModelsArray().size(), 2u);
        EXPECT_EQ(quantities(*engine), c.qty);
        // The copies must be temporary lines that belong to the new document. A line that kept the
        // source's map or header would write back to document 50.
        for (const auto& line : engine->ptModelsArray()) {
            EXPECT_TRUE(std::dynamic_pointer_cast<PtTemp>(line));
            EXPECT_EQ(line->map(), engine->dt()->map());
            EXPECT_EQ(line->dtModel(), engine->dt());
        }
        // The source quantity is kept here even when the line's own quantity starts at 0, as in
        // the kOrder case.
        EXPECT_EQ(engine->ptModelsArray()[1]->qty_transformation(), Value(4));
        EXPECT_EQ(count("pt_temp", mapOf(*engine)), 2);
        EXPECT_EQ(engine->maxTranLine(), 2u);
        EXPECT_EQ(count("pt", 50), 2);  // the source is left as it was

        // A document that has lines already takes nothing more.
        engine->addTransacionItemsFromRelDt(engine->dt()->relFromDt());
        engine->addTransacionItemsFromPreorderId(Value(1));
        // Both calls above must leave the two lines alone; copying the source again would give
        // four.
        EXPECT_EQ(engine->ptModelsArray().size(), 2u);
    }
}

TEST_F(TransactionsObjectLinesTest, ItemsWithoutStockGetAZeroStockRecord) {
    auto engine = documentOf(kOrder);  // stock and sales balances on
    EXPECT_TRUE(engine->isItemBalanceInventoryEnabled());
    EXPECT_TRUE(engine->isItemBalanceSaleEnabled());
    ASSERT_TRUE(engine->addItemModels({item(kItemA)}));
    ASSERT_TRUE(engine->addItemModels({item(kItemB)}));
    // This is a reference to the engine's own cache. Indexing with a missing key would insert an
    // empty entry, which is why the keys are asserted before stock[...] is dereferenced.
    auto& stock = engine->itemsBalanceInventoryMutableDictionary();
    ASSERT_TRUE(stock.count(kItemA) && stock.count(kItemB));
    EXPECT_DOUBLE_EQ(stock[kItemA]->stock(), 5);
    EXPECT_DOUBLE_EQ(stock[kItemB]->stock(), 0);
    EXPECT_EQ(stock[kItemB]->item(), Value(kItemB));
    const auto& lineB = engine->ptModelsArray()[1];
    // Compares pointers: the line's item and the cache share one stock object, so a change made
    // through either is seen by both.
    EXPECT_EQ(lineB->itemModel()->itemBalanceInventoryObject(), stock[kItemB]);
    EXPECT_TRUE(engine->itemsBalanceSalesTotalMutableDictionary().count(kItemB));

    // A sale reads no sales totals; a document without stock direction keeps no stock.
    auto sale = documentOf(kSale);
    EXPECT_FALSE(sale->isItemBalanceSaleEnabled());
    ASSERT_TRUE(sale->addItemModels({item(kItemB)}));
    EXPECT_TRUE(sale->itemsBalanceSalesTotalMutableDictionary().empty());
    EXPECT_TRUE(sale->isItemBalanceInventoryEnabled());  // exp_qty is set
}

TEST_F(TransactionsObjectLinesTest, MonthlySalesOfTwoYears) {
    rawExecute(
        "INSERT INTO item_balance_sales (item, store, tyear, tmonth, qty, qty_return) VALUES "
        "('A1', 'S1', 2026, 1, 4, 1), ('A1', 'S1', 2025, 12, 2, 0), ('A1', 'S2', 2026, 2, 9, 0)");
    auto engine = documentOf(kOrder);
    // The two years come from the document's date, not from the clock, which keeps the test stable
    // over time. The date has to be set before the first fetch, because the result is cached.
    engine->dt()->setInsdate(Value(ns::Date::fromTimeIntervalSince1970(1768000000)));  // January 2026
    // With fetching turned off and nothing cached yet, there is no answer. This check must come
    // before the fetching call below, which fills the cache.
    EXPECT_FALSE(engine->getYearBalanceSalesForItem(std::string(kItemA), false));
    auto years = engine->getYearBalanceSalesForItem(std::string(kItemA));
    ASSERT_TRUE(years);
    ASSERT_EQ(years->size(), 2u);
    // Index 0 is the document's year and index 1 the year before. All 24 months have a record,
    // though only two of them have sales rows for this store; month index m holds tmonth m + 1.
    for (std::size_t y = 0; y < 2; ++y) {
        ASSERT_EQ((*years)[y].size(), 12u);
        for (int m = 0; m < 12; ++m) {
            EXPECT_EQ((*years)[y][m]->tyear().integerValue(), 2026 - static_cast<long long>(y));
            EXPECT_EQ((*years)[y][m]->tmonth().integerValue(), m + 1);
        }
    }
    // Returns are subtracted: 4 sold less 1 returned gives 3. A month without a row stays null
    // instead of becoming 0.
    EXPECT_EQ((*years)[0][0]->getFinalQty(), Value(3));
    EXPECT_TRUE((*years)[0][1]->getFinalQty().isNull());  // another store's row is not ours
    EXPECT_EQ((*years)[1][11]->getFinalQty(), Value(2));
    // Cached: answered without fetching.
    EXPECT_TRUE(engine->getYearBalanceSalesForItem(std::string(kItemA), false));
    // Fetching is allowed here, yet without an item code there is still no result.
    EXPECT_FALSE(engine->getYearBalanceSalesForItem(std::nullopt));
    EXPECT_FALSE(documentOf(kSale)->getYearBalanceSalesForItem(std::string(kItemA)));  // no sales balances
}

TEST_F(TransactionsObjectLinesTest, BatchNumbersOfALine) {
    // Three batches of one item, one of them inactive. The doubled quote is SQL escaping, so the
    // stored number is B'2 and the lookup has to cope with the apostrophe.
    rawExecute(
        "INSERT INTO item_batch_number (item, batch_number, barcode, active) VALUES "
        "('A1', 'B-1', '111', 1), ('A1', 'B-OLD', '112', 0), ('A1', 'B''2', '113', 1)");
    auto engine = documentOf(kSale);
    EXPECT_TRUE(engine->isItemBatchNumberActive());
    EXPECT_FALSE(documentOf(kSaleNoMerge)->isItemBatchNumberActive());
    auto added = engine->addItemModels({item(kItemA)});
    ASSERT_TRUE(added);
    auto line = added->front();
    struct Case {
        const char* batch;
        bool found;
    } cases[] = {{"B-1", true}, {"B'2", true}, {"B-OLD", false}, {"B-9", false}, {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.batch);
        // The same line is reused for every case, so each lookup must follow the line's current
        // batch number and not an answer remembered from the previous pass.
        line->setBatch_number(Value(c.batch));
        auto batch = engine->getItemBachNumberForPtModel(line);
        EXPECT_EQ(batch != nullptr, c.found);
        if (batch) EXPECT_EQ(batch->batch_number(), Value(c.batch));
    }
    // The list holds the active batches of the line's item, B-1 and B'2, and leaves out B-OLD.
    EXPECT_EQ(engine->getItemBachNumbersArrayForPtModel(line)->size(), 2u);
    // A line that was never given an item has no batches to list, so the result is empty rather
    // than a list of size 0.
    EXPECT_FALSE(engine->getItemBachNumbersArrayForPtModel(std::make_shared<PtTemp>()));
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
