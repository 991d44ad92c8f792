// Items on the device: the description a document type shows, the items of a document's lines (final or temporary)
// and of a pre-order, the companions an item fills once (type, stock, sales totals, picture), equality by code,
// and every code reaching SQL as one value.
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "GeneralClasses/AuthenticationClass.h"
#include "GeneralClasses/CheckConnection.h"
#include "GeneralClasses/Globals.h"
#include "GeneralClasses/JSON.h"
#include "ReferenceRows.h"
#include "ns/OperationQueue.h"
#include "records/Item.h"
#include "records/ItemBalanceInventory.h"
#include "records/Itemtype.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace apptest;
using ns::Value;

// A document header and its temporary copy, as the item lookups read them (key map and pda; the temporary one is
// a record of dt_temp).
#define ITEM_TEST_HEADER_COLUMNS(X) \
    X(map, setMap, NSNumber)        \
    X(pda, setPda, NSString)
class ItemTestHeader : public NEBOrmModel {
    NEB_RECORD(ItemTestHeader, NEBOrmModel, ITEM_TEST_HEADER_COLUMNS)
};
class ItemTestHeaderTemp : public ItemTestHeader {
    NEB_RECORD(ItemTestHeaderTemp, ItemTestHeader, NEB_NO_COLUMNS)
};
NEB_RECORD_DEFINE(ItemTestHeader, [](NEBOrmClass& c) { c.setTable("item_test_dt").setPrimaryKey({"map", "pda"}); })
NEB_RECORD_DEFINE(ItemTestHeaderTemp, [](NEBOrmClass& c) { c.setTable("dt_temp"); })

// A document type as the description choice reads it.
#define ITEM_TEST_DOCUMENT_COLUMNS(X) X(view_item_descr, setView_item_descr, NSNumber)
class ItemTestDocument : public NEBOrmModel {
    NEB_RECORD(ItemTestDocument, NEBOrmModel, ITEM_TEST_DOCUMENT_COLUMNS)
};
NEB_RECORD_DEFINE(ItemTestDocument, [](NEBOrmClass& c) { c.setTable("item_test_document"); })

namespace {

std::vector<std::string> codesOf(const Item::Items& items) {
    std::vector<std::string> codes;
    for (const auto& item : items) codes.push_back(item->code().stringValue());
    return codes;
}

class SalesTotals : public FakeDocumentRecords {
public:
    std::map<std::string, std::shared_ptr<ns::Object>> totals;
    std::vector<std::pair<std::string, std::string>> made;
    std::shared_ptr<ns::Object> fetchItemBalanceSalesTotalForItem(const std::string& item) override {
        auto found = totals.find(item);
        return found == totals.end() ? nullptr : found->second;
    }
    std::shared_ptr<ns::Object> newItemBalanceSalesTotal(const std::string& item, const std::string& store) override {
        made.emplace_back(item, store);
        return std::make_shared<ns::Object>();
    }
};

class ItemTest : public AppRecordsTest {
protected:
    void SetUp() override {
        AppRecordsTest::SetUp();
        rawExecute("CREATE TABLE IF NOT EXISTS pt (map INTEGER, pda VARCHAR(100), line INTEGER, item VARCHAR(50))");
        rawExecute(
            "CREATE TABLE IF NOT EXISTS pt_temp (map INTEGER, pda VARCHAR(100), line INTEGER, item VARCHAR(50))");
    }
    static std::shared_ptr<Item> item(const std::string& code, const Value& descr = Value("Item"),
                                      const Value& descr2 = {}) {
        return saveRow<Item>({{"code", Value(code)}, {"descr", descr}, {"descr2", descr2}, {"active", Value(1)}});
    }
    static void line(const char* table, int map, const std::string& pda, int line, const std::string& item) {
        rawExecute(std::string("INSERT INTO ") + table + " (map, pda, line, item) VALUES (" + std::to_string(map) +
                   ", '" + pda + "', " + std::to_string(line) + ", '" + item + "')");
    }
    template <class Header>
    static std::shared_ptr<Header> header(int map, const std::string& pda) {
        auto h = std::make_shared<Header>();
        h->setMap(map);
        h->setPda(pda);
        return h;
    }
};

TEST_F(ItemTest, TheDocumentTypeChoosesTheDescription) {
    struct Case {
        Value choice;
        Value descr;
        Value descr2;
        std::optional<std::string> expected;
    };
    const std::vector<Case> cases{
        {Value(), Value("First"), Value("Second"), "First"},
        {Value(1), Value("First"), Value("Second"), "First"},
        {Value(1), Value(), Value("Second"), ""},
        {Value(2), Value("First"), Value("Second"), "Second"},
        {Value(2), Value("First"), Value("  "), ""},
        {Value(3), Value("First"), Value("Second"), "Second"},
        {Value(3), Value("First"), Value(" \n"), "First"},
        {Value(3), Value("First"), Value(), "First"},
        {Value(4), Value("First"), Value("Second"), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice.description() + " " + c.descr.description() + " " + c.descr2.description());
        Item item;
        item.setDescr(c.descr);
        item.setDescr2(c.descr2);
        ItemTestDocument document;
        document.setView_item_descr(c.choice);
        EXPECT_EQ(item.descrForDocument(&document), c.expected);
    }
    Item item;
    item.setDescr("First");
    EXPECT_EQ(item.descrForDocument(nullptr), std::optional<std::string>("First"));
}

TEST_F(ItemTest, TheItemsOfADocumentComeFromItsOwnLinesFinalOrTemporary) {
    for (const char* code : {"A1", "A2", "A3"}) item(code);
    line("pt", 10, kDevice, 1, "A1");
    line("pt", 10, "PDA-OTHER", 1, "A2");  // same number on another device: another document
    line("pt_temp", 10, kDevice, 1, "A3");

    EXPECT_FALSE(Item::fetchItemsForDt(nullptr));
    EXPECT_EQ(codesOf(*Item::fetchItemsForDt(header<ItemTestHeader>(10, kDevice).get())),
              (std::vector<std::string>{"A1"}));
    EXPECT_EQ(codesOf(*Item::fetchItemsForDt(header<ItemTestHeaderTemp>(10, kDevice).get())),
              (std::vector<std::string>{"A3"}));
    EXPECT_TRUE(Item::fetchItemsForDt(header<ItemTestHeader>(11, kDevice).get())->empty());
}

TEST_F(ItemTest, PreorderItemsComeInLineOrderWithTheirQuantity) {
    for (const char* code : {"B", "A", "C"}) item(code);
    rawExecute(
        "INSERT INTO preorderpt (prid, line, item, qty) VALUES (7, 2, 'A', 5), (7, 1, 'B', 2.5), (7, 3, 'ZZ', 1), "
        "(8, 1, 'C', 9)");
    EXPECT_FALSE(Item::fetchPreorderItemsForPrid(Value()));
    EXPECT_FALSE(Item::fetchPreorderItemsForPrid(Value::null()));
    Item::Items items = *Item::fetchPreorderItemsForPrid(Value(7));
    ASSERT_EQ(codesOf(items), (std::vector<std::string>{"B", "A"}));
    EXPECT_DOUBLE_EQ(items[0]->qty().doubleValue(), 2.5);
    EXPECT_DOUBLE_EQ(items[1]->qty().doubleValue(), 5);
}

TEST_F(ItemTest, ACodeReachesTheDatabaseAsOneValue) {
    useOneConnection();
    for (const std::string& text : injectionCorpus()) item(text, Value(text));
    item("PLAIN");
    std::vector<std::string> codes = injectionCorpus();
    std::vector<std::string> found = codesOf(Item::fetchItemsForCodesArray(codes));
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(found, codes);
    for (const std::string& text : injectionCorpus()) {
        SCOPED_TRACE(text);
        std::shared_ptr<Item> one = Item::initWithItem(text);
        ASSERT_TRUE(one);
        EXPECT_EQ(one->descr(), Value(text));
        line("pt", 20, "PDA-X", 1, "PLAIN");
        EXPECT_TRUE(Item::fetchItemsForDt(header<ItemTestHeader>(20, text).get())->empty());
        rawExecute("DELETE FROM pt");
    }
    EXPECT_EQ(rawScalar("SELECT count(*) FROM item"), static_cast<long long>(injectionCorpus().size() + 1));
}

TEST_F(ItemTest, AMissingItemIsNoRecord) {
    EXPECT_FALSE(Item::initWithItem("NOPE"));
    EXPECT_FALSE(Item::initWithItem(""));
}

TEST_F(ItemTest, StockWithoutABalanceRowIsAZeroBalanceOfTheItemInTheCurrentStore) {
    auto stocked = item("A1");
    auto bare = item("A2");
    saveRow<ItemBalanceInventory>({{"item", Value("A1")},
                                   {"store", Value(kStore)},
                                   {"qty_inventory", Value(10)},
                                   {"imp_qty", Value(3)},
                                   {"exp_qty", Value(5)}});
    saveRow<ItemBalanceInventory>({{"item", Value("A2")}, {"store", Value("S2")}, {"qty_inventory", Value(4)}});

    EXPECT_DOUBLE_EQ(stocked->itemBalanceInventoryObject()->stock(), 8);
    std::shared_ptr<ItemBalanceInventory> none = bare->itemBalanceInventoryObject();
    ASSERT_TRUE(none);
    EXPECT_EQ(none->item(), Value("A2"));
    EXPECT_EQ(none->store(), Value(kStore));
    EXPECT_DOUBLE_EQ(none->stock(), 0);
    EXPECT_EQ(none->qty_inventory(), Value(0));
    // Kept: a later balance row does not change the record's answer.
    saveRow<ItemBalanceInventory>({{"item", Value("A2")}, {"store", Value(kStore)}, {"qty_inventory", Value(4)}});
    EXPECT_EQ(bare->itemBalanceInventoryObject(), none);
    EXPECT_FALSE(Item().itemBalanceInventoryObject());
}

TEST_F(ItemTest, TheItemTypeAndTheSalesTotalsAreFilledOnce) {
    saveRow<Itemtype>({{"code", Value("T1")}, {"descr", Value("Shoes")}});
    auto shoe = item("A1");
    shoe->setItemtype("T1");
    ASSERT_TRUE(shoe->itemtypeModel());
    EXPECT_EQ(shoe->itemtypeModel()->descr(), Value("Shoes"));
    EXPECT_FALSE(item("A2")->itemtypeModel());

    auto totals = std::make_shared<SalesTotals>();
    AppNeighbours::setDocumentRecords(totals);
    auto sold = std::make_shared<ns::Object>();
    totals->totals["A1"] = sold;
    EXPECT_EQ(shoe->itemBalanceSalesTotalObject(), sold);
    auto unsold = item("A3");
    std::shared_ptr<ns::Object> empty = unsold->itemBalanceSalesTotalObject();
    EXPECT_TRUE(empty);
    EXPECT_EQ(unsold->itemBalanceSalesTotalObject(), empty);
    EXPECT_EQ(totals->made, (std::vector<std::pair<std::string, std::string>>{{"A3", kStore}}));
}

TEST_F(ItemTest, ThePictureAddressFollowsTheScreenScale) {
    struct Case {
        double scale;
        const char* expected;
    };
    for (const Case& c : std::vector<Case>{{1, "http://h:1/photo/items/A%201.png"},
                                           {2, "http://h:1/photo/items/A%201@2x.png"},
                                           {3, "http://h:1/photo/items/A%201@3x.png"},
                                           {1.5, "http://h:1/photo/items/A%201.png"},
                                           {0, "http://h:1/photo/items/A%201.png"}}) {
        SCOPED_TRACE(c.scale);
        EXPECT_EQ(Item::imageDownloadAddress("http://h:1", "A 1", c.scale), c.expected);
    }
    EXPECT_EQ(Item::imageDownloadAddress(" ", "A1", 2), "");
    // A code is one path segment: nothing in it starts a query or a fragment or reaches another folder.
    EXPECT_EQ(Item::imageDownloadAddress("http://h:1", "A?x=1#f", 1), "http://h:1/photo/items/A%3Fx=1%23f.png");
    EXPECT_EQ(Item::imageDownloadAddress("http://h:1", "a/../b", 2), "http://h:1/photo/items/a%2F..%2Fb@2x.png");
}

TEST_F(ItemTest, WithoutAReachableServerThePictureIsThePlaceholderAndNothingIsQueued) {
    CheckConnection::sharedCheckConnection()->applyLastUrlIndex(kNoUrlIndex, std::nullopt, JSON_URL_SYNCHRO);
    auto shoe = item("A1");
    std::shared_ptr<ui::Image> first = shoe->itemImage();
    EXPECT_EQ(shoe->itemImage(), first);
    EXPECT_EQ(Globals::sharedSingletonInstance()->downloadOperationQueue()->operationCount(), 0u);
}

TEST_F(ItemTest, ItemsAreEqualByCode) {
    Item a;
    a.setCode("A1");
    a.setDescr("one");
    Item b;
    b.setCode("A1");
    b.setDescr("other");
    Item c;
    c.setCode("A2");
    ItemTestDocument notAnItem;
    EXPECT_TRUE(a.isEqual(b));
    EXPECT_FALSE(a.isEqual(c));
    EXPECT_FALSE(a.isEqual(notAnItem));
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
