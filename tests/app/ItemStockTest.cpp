// Stock and sales balances, price-list data and batches: the stock of a balance, the current store's balances of a
// list of items, of a document's lines and of a pre-order, net monthly sales, the prices valid today, batches by
// item or number, and the balance procedure's statement and rows.
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/Globals.h"
#include "ReferenceRows.h"
#include "ns/Calendar.h"
#include "records/ItemBalanceInventory.h"
#include "records/ItemBalanceSales.h"
#include "records/ItemBatchNumber.h"
#include "records/ItemPricelistData.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace apptest;
using ns::Value;

// Only the two columns that tie a document to its lines are declared, each with its getter, setter
// and value type.
#define STOCK_TEST_HEADER_COLUMNS(X) \
    X(map, setMap, NSNumber)         \
    X(pda, setPda, NSString)
class StockTestHeaderTemp : public NEBOrmModel {
    NEB_RECORD(StockTestHeaderTemp, NEBOrmModel, STOCK_TEST_HEADER_COLUMNS)
};
// The map number and the device together form the key, because two devices can use the same map
// number, as the rows with map 5 below do.
NEB_RECORD_DEFINE(StockTestHeaderTemp, [](NEBOrmClass& c) { c.setTable("dt_temp").setPrimaryKey({"map", "pda"}); })

namespace {

// Date intervals are counted in seconds, so a day is 86400 of them.
constexpr double kDay = 86400.0;

// A value that is not a dictionary, such as nil, gives an empty list. The keys are sorted because
// the tests do not rely on dictionary order.
std::vector<std::string> keysOf(const Value& dictionary) {
    std::vector<std::string> keys;
    if (!dictionary.isDictionary()) return keys;
    for (const auto& [key, value] : dictionary.dictionary()) keys.push_back(key.stringValue());
    std::sort(keys.begin(), keys.end());
    return keys;
}

class ItemStockTest : public AppRecordsTest {
protected:
    // Each row also records one received piece, so its stock is one more than the quantity passed
    // in.
    static void balance(const std::string& item, const std::string& store, const Value& qty) {
        saveRow<ItemBalanceInventory>(
            {{"item", Value(item)}, {"store", Value(store)}, {"qty_inventory", qty}, {"imp_qty", Value(1)}});
    }
    // The database text of today's start moved by whole days (the manual clock's today).
    std::string dayText(int days) const {
        // The day starts from the test's clock and not from the real one, so the texts stay in
        // step with what the queries take as today.
        const ns::Date start = ns::Calendar::current().startOfDay(clock->now());
        return GlobalFormatters::dbDateTimeFormatter()->stringFromDate(
            ns::Date::fromTimeIntervalSinceReferenceDate(start.timeIntervalSinceReferenceDate() + days * kDay));
    }
};

TEST_F(ItemStockTest, StockIsTheCountPlusReceiptsLessIssues) {
    struct Case {
        Value counted, received, issued;
        double expected;
    };
    // The first row is 10 + 3 - 5 = 8. Missing and null amounts count as zero, and the result may
    // go below zero, as 1 - 4 = -3 shows.
    for (const Case& c : std::vector<Case>{{Value(10), Value(3), Value(5), 8},
                                           {Value(), Value(), Value(), 0},
                                           {Value::null(), Value(2.5), Value(), 2.5},
                                           {Value(1), Value(), Value(4), -3}}) {
        ItemBalanceInventory record;
        record.setQty_inventory(c.counted);
        record.setImp_qty(c.received);
        record.setExp_qty(c.issued);
        EXPECT_DOUBLE_EQ(record.stock(), c.expected);
    }
}

TEST_F(ItemStockTest, BalancesOfItemsDocumentsAndPreordersAreTheCurrentStoresKeyedByItem) {
    balance("A1", kStore, Value(1));
    balance("A2", kStore, Value(2));
    balance("A3", kStore, Value(3));
    // This is the same item in another store; if the store were not filtered, it could take the
    // place of the current store's A1.
    balance("A1", "S2", Value(9));
    // A9 has no balance row, so it is left out of the dictionary and not added with an empty
    // value.
    Value byItem = ItemBalanceInventory::fetchItemBalanceInventoryForItems({"A1", "A2", "A9"});
    EXPECT_EQ(keysOf(byItem), (std::vector<std::string>{"A1", "A2"}));
    auto first = byItem["A1"].objectAs<ItemBalanceInventory>();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->store(), Value(kStore));
    // The stock is 1 counted plus 1 received. The row from S2 would have given 10.
    EXPECT_DOUBLE_EQ(first->stock(), 2);

    rawExecute("CREATE TABLE IF NOT EXISTS pt_temp (map INTEGER, pda VARCHAR(100), line INTEGER, item VARCHAR(50))");
    // Both lines have map 5, but the second belongs to another device, so only A3 may be found for
    // this header.
    rawExecute("INSERT INTO pt_temp (map, pda, line, item) VALUES (5, 'PDA-A1', 1, 'A3'), (5, 'PDA-B', 1, 'A2')");
    auto header = std::make_shared<StockTestHeaderTemp>();
    header->setMap(5);
    header->setPda(kDevice);
    EXPECT_EQ(keysOf(ItemBalanceInventory::fetchItemBalanceInventoryForDt(header.get())),
              (std::vector<std::string>{"A3"}));

    // A2 is on two lines of the pre-order, yet it can appear only once among the keys.
    rawExecute("INSERT INTO preorderpt (prid, line, item) VALUES (4, 1, 'A2'), (4, 2, 'A2'), (4, 3, 'A1')");
    EXPECT_EQ(keysOf(ItemBalanceInventory::fetchItemBalanceInventoryForPrid(Value(4))),
              (std::vector<std::string>{"A1", "A2"}));
    // Without a pre-order number the result is nil, not an empty dictionary.
    EXPECT_TRUE(ItemBalanceInventory::fetchItemBalanceInventoryForPrid(Value()).isNil());
    EXPECT_TRUE(ItemBalanceInventory::initWithItem("A1"));
    EXPECT_FALSE(ItemBalanceInventory::initWithItem("A9"));
}

TEST_F(ItemStockTest, NetSalesOfAMonthAreComputedOnce) {
    struct Case {
        Value qty, returned;
        Value expected;
    };
    // Nothing sold and nothing returned stays nil, so it can be told from a real zero. If only a
    // return is known, the missing sale counts as 0 and the net is -2.
    for (const Case& c : std::vector<Case>{{Value(5), Value(), Value(5.0)},
                                           {Value(), Value(), Value()},
                                           {Value(5), Value(2), Value(3.0)},
                                           {Value(), Value(2), Value(-2.0)}}) {
        ItemBalanceSales month;
        month.setQty(c.qty);
        month.setQty_return(c.returned);
        // The value columns get the same numbers as the quantities, so one expected result serves
        // both calculations.
        month.setValue(c.qty);
        month.setValue_return(c.returned);
        EXPECT_EQ(month.getFinalQty(), c.expected);
        EXPECT_EQ(month.getFinalValue(), c.expected);
    }
    ItemBalanceSales kept;
    kept.setQty(5);
    EXPECT_EQ(kept.getFinalQty(), Value(5.0));
    kept.setQty(7);
    // The first result is kept on the record, so the change from 5 to 7 is not seen.
    EXPECT_EQ(kept.getFinalQty(), Value(5.0));

    // Two years with two months each make the four rows of the current store that the count below
    // expects.
    for (int year : {2025, 2026})
        for (int month : {1, 2})
            saveRow<ItemBalanceSales>({{"item", Value("A1")},
                                       {"store", Value(kStore)},
                                       {"tyear", Value(year)},
                                       {"tmonth", Value(month)},
                                       {"qty", Value(month)}});
    // This row belongs to another store and would raise the count to five if the store were
    // ignored.
    saveRow<ItemBalanceSales>(
        {{"item", Value("A1")}, {"store", Value("S2")}, {"tyear", Value(2026)}, {"tmonth", Value(1)}});
    // Without an item there is no list at all; an empty list of years, by contrast, means every
    // year.
    EXPECT_FALSE(ItemBalanceSales::fetchItemBalanceSalesForItem(std::nullopt, {}));
    EXPECT_EQ(ItemBalanceSales::fetchItemBalanceSalesForItem("A1", {})->size(), 4u);
    auto thisYear = *ItemBalanceSales::fetchItemBalanceSalesForItem("A1", {Value(2026)});
    ASSERT_EQ(thisYear.size(), 2u);
    for (const auto& month : thisYear) EXPECT_EQ(month->tyear(), Value(2026));
}

TEST_F(ItemStockTest, PricesAreThoseValidToday) {
    auto price = [](const std::string& item, const std::string& from, const Value& to, double value) {
        saveRow<ItemPricelistData>({{"itempolicy", Value("P1")},
                                    {"item", Value(item)},
                                    {"fdateactive", Value(from)},
                                    {"tdateactive", to},
                                    {"price1", Value(value)}});
    };
    // A price without an end date stays valid from its start onwards.
    price("OPEN", dayText(-3), Value(), 1);
    price("TOMORROW", dayText(1), Value(), 2);
    price("ENDED", dayText(-10), Value(dayText(-1)), 3);
    // Start and end are both the beginning of today, and the price must still count today, so the
    // two limits are inclusive.
    price("TODAY", dayText(0), Value(dayText(0)), 4);
    // The same item under another policy carries no price, so it would spoil the check of price 1
    // below if the policy were not filtered.
    saveRow<ItemPricelistData>(
        {{"itempolicy", Value("P2")}, {"item", Value("OPEN")}, {"fdateactive", Value(dayText(-3))}});

    auto codes = [](const ItemPricelistData::Prices& prices) {
        std::vector<std::string> out;
        for (const auto& p : prices) out.push_back(p->item().stringValue());
        std::sort(out.begin(), out.end());
        return out;
    };
    // A blank policy gives no list, whereas an empty item on the next call means all items of the
    // policy.
    EXPECT_FALSE(ItemPricelistData::fetchItemPricelistDataForItemPolicy(" ", "OPEN", true));
    EXPECT_EQ(codes(*ItemPricelistData::fetchItemPricelistDataForItemPolicy("P1", "", true)),
              (std::vector<std::string>{"OPEN", "TODAY"}));
    // With the last argument false the dates are ignored, so the ended and the future price appear
    // as well.
    EXPECT_EQ(codes(*ItemPricelistData::fetchItemPricelistDataForItemPolicy("P1", "", false)),
              (std::vector<std::string>{"ENDED", "OPEN", "TODAY", "TOMORROW"}));
    // The item exists but is not valid yet, which gives an empty list that is still present and
    // can be dereferenced.
    EXPECT_EQ(codes(*ItemPricelistData::fetchItemPricelistDataForItemPolicy("P1", "TOMORROW", true)),
              std::vector<std::string>{});
    auto open = *ItemPricelistData::fetchItemPricelistDataForItemPolicy("P1", "OPEN", true);
    ASSERT_EQ(open.size(), 1u);
    EXPECT_DOUBLE_EQ(open[0]->price1().doubleValue(), 1);
    for (const std::string& text : injectionCorpus())
        EXPECT_TRUE(ItemPricelistData::fetchItemPricelistDataForItemPolicy(text, text, true)->empty()) << text;
}

TEST_F(ItemStockTest, BatchesByItemOrByNumber) {
    auto batch = [](const std::string& item, const std::string& number, int active) {
        saveRow<ItemBatchNumber>({{"item", Value(item)}, {"batch_number", Value(number)}, {"active", Value(active)}});
    };
    // The rows are saved out of order, B before A and N1 before N0, so the expected lists also
    // prove the sorting.
    batch("B", "N1", 1);
    batch("A", "N1", 1);
    batch("A", "N0", 0);
    batch("C", "N1", 0);
    auto pairs = [](const std::optional<ItemBatchNumber::Batches>& batches) {
        std::vector<std::string> out;
        // The optional is dereferenced without a check, so this helper is only for calls that must
        // return a list.
        for (const auto& b : *batches) out.push_back(b->item().stringValue() + "/" + b->batch_number().stringValue());
        return out;
    };
    // At least one of item and number is needed; with neither there is no list.
    EXPECT_FALSE(ItemBatchNumber::fetchItemBatchNumbersForItem(std::nullopt, std::nullopt, false));
    // For one item the batches are sorted by number, and the inactive N0 is included because the
    // last argument is false.
    EXPECT_EQ(pairs(ItemBatchNumber::fetchItemBatchNumbersForItem("A", std::nullopt, false)),
              (std::vector<std::string>{"A/N0", "A/N1"}));
    EXPECT_EQ(pairs(ItemBatchNumber::fetchItemBatchNumbersForItem(std::nullopt, "N1", false)),
              (std::vector<std::string>{"A/N1", "B/N1", "C/N1"}));
    // Asking for active batches drops C/N1 and leaves the order by item unchanged.
    EXPECT_EQ(pairs(ItemBatchNumber::fetchItemBatchNumbersForItem(std::nullopt, "N1", true)),
              (std::vector<std::string>{"A/N1", "B/N1"}));
    EXPECT_EQ(pairs(ItemBatchNumber::fetchActiveItemBatchNumbersForItem("A")), (std::vector<std::string>{"A/N1"}));
    EXPECT_FALSE(ItemBatchNumber::fetchActiveItemBatchNumbersForItem(" "));
    // A lookup by item and number also finds an inactive batch, since N0 was saved with active 0.
    EXPECT_TRUE(ItemBatchNumber::initWithItem("A", "N0"));
    EXPECT_FALSE(ItemBatchNumber::initWithItem("A", "N9"));
}

TEST_F(ItemStockTest, AProcedureRowFillsABalanceRecord) {
    struct Case {
        // Each cell is a text made of a position, the separator [:] and a value: 1 fills the id, 2
        // the type, 3 the store and 5 the quantity.
        ItemBalanceInventory::ProcedureRow row;
        Value id, type, store, qty;
        bool badQuantity = false;
    };
    // Only the first separator splits a cell, so 3[:]S[:]2 gives the store S[:]2. Blank values
    // stay nil, spaces around the position are ignored, and cells without a separator or with an
    // unknown position are skipped. An empty quantity is no error, but many and nan are.
    const std::vector<Case> cases{
        {{"1[:]A", "2[:]STORE", "3[:]S1", "4[:]Centre", "5[:]7.5", "6[:]x"},
         Value("A"),
         Value("STORE"),
         Value("S1"),
         Value(7.5)},
        {{"1[:]A", "5[:]"}, Value("A"), Value(), Value(), Value()},
        {{"no separator", "9[:]unknown", "3[:]  "}, Value(), Value(), Value(), Value()},
        {{"5[:]many", "3[:]S[:]2"}, Value(), Value(), Value("S[:]2"), Value(), true},
        {{"5[:]nan"}, Value(), Value(), Value(), Value(), true},
        {{" 5 [:]-2"}, Value(), Value(), Value(), Value(-2.0)},
        {{}, Value(), Value(), Value(), Value()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ns::joined(c.row, "|"));
        ns::Error error;
        auto record = ItemBalanceInventory::createItemBalanceInvFromJSONResultArray(c.row, &error);
        // A record comes back even for an empty row or a bad quantity, so callers must look at the
        // error to learn that the quantity was not read.
        ASSERT_TRUE(record);
        EXPECT_EQ(error.isSet(), c.badQuantity);
        EXPECT_EQ(record->itemBalanceId(), c.id);
        EXPECT_EQ(record->itemBalanceType(), c.type);
        // In the row with the quantity many, the store cell comes after the bad one and is still
        // read, so one bad cell does not stop the rest.
        EXPECT_EQ(record->store(), c.store);
        EXPECT_EQ(record->itemBalanceProcQuantity(), c.qty);
    }
}

TEST_F(ItemStockTest, TheProcedureStatementCarriesTheSessionAndTheItemAsLiterals) {
    const std::string statement = ItemBalanceInventory::balancePerItemProcedureStatement("O'Brien");
    // Searching backwards from position 0 can match only at the start, so this checks the
    // beginning of the statement.
    EXPECT_EQ(statement.rfind("exec dbo.spc_orvan_balance_per_item  @version_orvan = N'", 0), 0u) << statement;
    // The piece ends at the opening quote of the version, whose value the test does not fix.
    EXPECT_NE(statement.find(" ,@pda = N'PDA-A1' ,@store = N'S1' ,@iuser = N'U1' ,@version_ios = N'"),
              std::string::npos)
        << statement;
    EXPECT_NE(statement.find(" ,@cash_register = N'' ,@item = N'O''Brien'"), std::string::npos) << statement;
    // The item must be the last argument. Its text is 20 characters long: 11 up to the opening
    // quote, 8 for the name with its doubled apostrophe, and 1 for the closing quote.
    EXPECT_EQ(statement.substr(statement.size() - 20), ",@item = N'O''Brien'");
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
