// The item criteria engine: the item-type flags and the active and ordering conditions each document allows, the
// joins through which a barcode, a batch barcode and a personal recommendation filter, the availability groups of
// the current store, the price-list query and its limit of 1000 items, the criteria of the item list, and codes of
// the session and records that cannot change a statement.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "SetupClasses/SettingsBundle.h"
#include "criteria/ItemCriteriaMethods.h"
#include "records/AppNeighbours.h"
#include "records/Item.h"
#include "records/RecordValues.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace apptest;
using ns::Value;

namespace {

// The document-records answers the item engine reads: the department has brands, the scenario has groups.
class ItemDocumentRecords : public FakeDocumentRecords {
public:
    // Starts false, so a test has to opt in to the brand limit. The flag is only the answer to a
    // question: the brands themselves come from the depbrd_sales rows, so a test that sets it also
    // has to insert those rows.
    bool departmentHasBrands{false};
    std::vector<std::string> groups;
    // The user code is ignored here, and so is the scenario code in the next override. The tests
    // therefore control the answers but do not show which code the engine asked with.
    bool hasMoreThanOneDepbrdSalesForIUserCode(const std::string&) override { return departmentHasBrands; }
    std::vector<std::string> fetchItemAvailabilityGroupCodesForItemAvailabilityScenario(const std::string&) override {
        return groups;
    }
};

class ItemCriteriaEngineTest : public AppRecordsTest {
protected:
    // The base set-up runs first, so the records installed here are the ones in place when the
    // test body starts.
    void SetUp() override {
        AppRecordsTest::SetUp();
        AppNeighbours::setDocumentRecords(items);
    }
    static const ItemCriteriaMethods& engine() { return ItemCriteriaMethods::shared(); }
    // Without a type the criterion keeps the column type that initWithModelName gave it. The
    // barcode criteria below pass "ASCII", the type that the item list itself gives its barcode
    // column.
    static Criterio::Ptr criterion(const char* column, const Value& value, const char* type = nullptr) {
        Criterio::Ptr c = Criterio::initWithModelName("Item", column);
        if (type) c->setColumnType(type);
        c->setValueObject(value);
        return c;
    }
    // Keeps the order of the rows, so a comparison with the result also checks the sorting. A row
    // that is not an Item becomes "?" and shows up as a mismatch instead of a null access. A
    // missing result and an empty one both give an empty list, so a test that must tell them apart
    // has to check the optional itself.
    static std::vector<std::string> codes(const std::optional<ns::Array>& rows) {
        std::vector<std::string> out;
        for (const Value& row : rows.value_or(ns::Array{})) {
            auto item = row.objectAs<Item>();
            out.push_back(item ? textOf(item->code()) : "?");
        }
        return out;
    }
    // Read from the settings instead of being written into the expected SQL, so the expectation
    // follows whichever language is selected.
    static std::string language() { return textOf(SettingsBundle::languageSelection()); }

    // The fixture shares this object with the engine's neighbours, so a change made in the middle
    // of a test is seen by the next query. GoogleTest builds a new fixture for each test, so the
    // flag and the groups start again as false and empty.
    std::shared_ptr<ItemDocumentRecords> items = std::make_shared<ItemDocumentRecords>();
};

TEST_F(ItemCriteriaEngineTest, ItemTypeFlagsAndItemConditionsOfEachDocument) {
    // The rows cover type groups 0 to 7, then 9, -1 and NULL for values outside that range. ORDI
    // and MIX allow inactive items, and RET holds NULL there, which must act like 0.
    rawExecute(
        "INSERT INTO document (code, type_group, include_inactive_item) VALUES ('SAL', 2, 0), ('RET', 3, NULL), "
        "('CUS', 6, 0), ('ORD', 1, 0), ('ORDI', 1, 1), ('OUT', 4, 0), ('IN', 5, 0), ('APO', 0, 0), ('MIX', 7, 1), "
        "('OTH', 9, 0), ('NEG', -1, 0), ('UNSET', NULL, 0)");
    const std::string head = " INNER JOIN itemtype on itemtype.code = item.itemtype and ";
    // The texts are compared exactly, spaces included, because the pieces are joined into one
    // statement. ORD has two spaces before "and item.ordering" since each condition brings its own
    // leading and trailing space. MIX ends up with no condition at all: it allows inactive items,
    // and although its flags include vorder it does not require ordering items.
    const struct {
        const char* document;
        const char* flags;
        const char* conditions;
    } cases[] = {
        {"", "itemtype.vsales = 1", " and item.active = 1 "},
        {"SAL", "(itemtype.vsales = 1 or itemtype.vsales2 = 1) ", " and item.active = 1 "},
        {"RET", "(itemtype.vsales = 1 or itemtype.vsales2 = 1) ", " and item.active = 1 "},
        {"CUS", "(itemtype.vsales = 1 or itemtype.vsales2 = 1) ", " and item.active = 1 "},
        {"ORD", "itemtype.vorder = 1 ", " and item.active = 1  and item.ordering = 1 "},
        {"ORDI", "itemtype.vorder = 1 ", " and item.ordering = 1 "},
        {"OUT", "itemtype.voutput = 1 ", " and item.active = 1 "},
        {"IN", "itemtype.vinput = 1 ", " and item.active = 1 "},
        {"APO", "itemtype.vapogr = 1 ", " and item.active = 1 "},
        {"MIX", "(itemtype.vsales = 1 or itemtype.vsales2 = 1 or itemtype.vorder = 1) ", ""},
        {"OTH", "itemtype.vsales = 1", " and item.active = 1 "},
        {"NEG", "itemtype.vsales = 1", " and item.active = 1 "},
        {"UNSET", "itemtype.vsales = 1", " and item.active = 1 "},
        // A code without a document reads as type 0 that allows no inactive items.
        {"GONE", "itemtype.vapogr = 1 ", " and item.active = 1 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.document);
        EXPECT_EQ(engine().getItemTypeJoinStringForDocumentType(c.document), head + c.flags);
        EXPECT_EQ(engine().getStringToAddInWhereStringForDocumentType(c.document), c.conditions);
    }
}

TEST_F(ItemCriteriaEngineTest, ItemQueriesOfCriteria) {
    rawExecute("INSERT INTO document (code, type_group, include_inactive_item) VALUES ('ORD', 1, 0)");
    // The case table below holds references to these arrays, so they need to be named objects that
    // outlive it; a temporary in a row would make the lifetime harder to see.
    const CriteriaMethods::CriteriaArray none;
    const CriteriaMethods::CriteriaArray barcode{criterion("barcode", Value("X1"), "ASCII")};
    const CriteriaMethods::CriteriaArray batch{criterion("batchNumberBarcode", Value("B1"))};
    const CriteriaMethods::CriteriaArray codeAndDescr{criterion("code", Value("A")), criterion("descr", Value("te"))};
    const std::string types = " INNER JOIN itemtype on itemtype.code = item.itemtype and ";
    // A barcode and a batch barcode filter through a join and leave the where clause at "1=1",
    // while code and description become where conditions. The code matches as a prefix ('A%') and
    // the description anywhere in the text ('%te%'), each on the translated value first and on the
    // item's own when there is no translation.
    const struct {
        const char* name;
        const CriteriaMethods::CriteriaArray& criteria;
        const char* document;
        std::string afterSelect;
    } cases[] = {
        {"nothing chosen", none, "",
         types + "itemtype.vsales = 1 where 1=1  and item.active = 1 order by itemtypeCode ,descr"},
        {"only a barcode", barcode, "",
         types + "itemtype.vsales = 1  INNER JOIN item_barcode on item_barcode.item = item.code and "
                 "item_barcode.barcode = 'X1'  where 1=1  and item.active = 1 order by itemtypeCode ,descr"},
        {"a batch barcode", batch, "ORD",
         types + "itemtype.vorder = 1   INNER JOIN item_batch_number on item_batch_number.item = item.code and "
                 "item_batch_number.barcode = 'B1' and item_batch_number.active = 1  where 1=1  and item.active = 1 "
                 " and item.ordering = 1 order by itemtypeCode ,descr"},
        {"code and description", codeAndDescr, "",
         types + "itemtype.vsales = 1  where   ifnull(langDescr.code, item.code) LIKE 'A%' AND ifnull(langDescr.descr, "
                 "item.descr) LIKE '%te%' "
                 "and item.active = 1 order by itemtypeCode ,descr"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The select part is taken from the engine itself, so the comparison pins down only what
        // follows it. The select part gets its own checks after the loop.
        const std::string select = engine().getSqlSelectStringForSelectedCriteria(c.criteria);
        EXPECT_EQ(engine().prepareSqlLocalQueryForSelectedCriteria(c.criteria, c.document), select + c.afterSelect);
    }
    // Every column of item (translated) with the item type, and the batch columns only for a batch barcode.
    const std::string plain = engine().getSqlSelectStringForSelectedCriteria(none);
    // Searching backwards from position 0 can match only at the very start, so this is a
    // starts-with check. The two spaces after "select" are part of the text.
    EXPECT_EQ(plain.rfind("select  DISTINCT ", 0), 0u) << plain;
    EXPECT_NE(plain.find(" ,itemtype.code as itemtypeCode FROM item "), std::string::npos) << plain;
    EXPECT_EQ(plain.find("itemBatchNumber"), std::string::npos) << plain;
    EXPECT_NE(engine().getSqlSelectStringForSelectedCriteria(batch).find(
                  " ,itemtype.code as itemtypeCode,item_batch_number.batch_number as itemBatchNumber,"
                  "item_batch_number.expired_date as itemBatchExpiredDate FROM item "),
              std::string::npos);
}

TEST_F(ItemCriteriaEngineTest, ThePriceListQueryAndItsLimit) {
    // The price table is joined with a left outer join, and the store stands in the join condition
    // instead of the where clause. An item without a price in store S1 is therefore still listed,
    // with a null price.
    EXPECT_EQ(engine().prepareSqlLocalQueryForPricelistCollectionForSelectedCriteria({}),
              "select item.code, ifnull(langDescr.descr, item.descr) AS descr, item_pricelist_collection.price as "
              "priceFromPriceList FROM item  LEFT OUTER JOIN item_pricelist_collection on item.code = "
              "item_pricelist_collection.item and item_pricelist_collection.store = 'S1' LEFT OUTER JOIN "
              "item_lang_descr langDescr ON (item.code = langDescr.code AND langDescr.language = '" +
                  language() +
                  "') INNER JOIN itemtype on itemtype.code = item.itemtype and itemtype.vsales = 1 where 1=1  and "
                  "item.active = 1  limit 1000");

    // The item type is an inner join with a flag condition, so without this row none of the items
    // below would be found.
    rawExecute("INSERT INTO itemtype (code, vsales) VALUES ('T', 1)");
    // Makes 1005 items, I0001 to I1005, five more than the limit. The zero padding gives the codes
    // one width, so no code is the beginning of another and a search by I0001 can match a single
    // item.
    rawExecute(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1005) "
        "INSERT INTO item (code, descr, itemtype, active) SELECT printf('I%04d', i), 'Item', 'T', 1 FROM n");
    rawExecute("INSERT INTO item_pricelist_collection (store, pda, item, price) VALUES ('S1', 'P', 'I0001', 9.5)");
    std::optional<ns::Array> rows = engine().executeLocalQueryFromDatabaseForPricelistCollectionForCriteria({});
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->size(), 1000u);
    auto priced =
        engine().executeLocalQueryFromDatabaseForPricelistCollectionForCriteria({criterion("code", Value("I0001"))});
    // Stops the test unless exactly one item came back, because the next line reads the first row
    // without checking.
    ASSERT_EQ(codes(priced), std::vector<std::string>{"I0001"});
    EXPECT_EQ(priced->front().objectAs<Item>()->priceFromPriceList(), Value(9.5));
}

TEST_F(ItemCriteriaEngineTest, TheItemsAQueryFinds) {
    rawExecute(
        "INSERT INTO store (code, descr, country, vatcat, item_availability_scenario) VALUES ('S1', 'S', 'GR', 1, "
        "'SC')");
    // The second group holds an apostrophe and is the group of A2, written 'G''2' in the insert
    // below. A2 is found only if the engine puts the group into its statement as a correctly
    // quoted value.
    items->groups = {"G1", "G'2"};
    rawExecute("INSERT INTO itemtype (code, vsales, vorder) VALUES ('SALE', 1, 0), ('ORDER', 0, 1)");
    rawExecute(
        "INSERT INTO item (code, descr, itemtype, active, ordering, availability_group) VALUES "
        "('A1', 'Tea', 'SALE', 1, 0, NULL), ('A2', 'Teapot', 'SALE', 1, 0, 'G''2'), ('A3', 'Mug', 'SALE', 1, 0, 'G9'), "
        "('A4', 'Cup', 'SALE', 0, 0, NULL), ('A5', 'Kettle', 'ORDER', 1, 1, NULL), ('B1', 'Spoon', 'SALE', 1, 0, '*')");
    rawExecute("INSERT INTO item_barcode (item, barcode) VALUES ('A2', '520'), ('A3', '520')");
    rawExecute(
        "INSERT INTO item_batch_number (item, batch_number, barcode, expired_date, active) VALUES "
        "('A1', 'L1', '77', '2025-01-31 00:00:00', 1), ('A2', 'L2', '77', '2025-02-28 00:00:00', 0)");
    rawExecute("INSERT INTO document (code, type_group) VALUES ('ORD', 1)");

    // The group of the store, no group and '*' are available; G9 is not; inactive items are left out.
    EXPECT_EQ(codes(engine().executeLocalQueryFromDatabaseForCriteria({}, "")),
              (std::vector<std::string>{"B1", "A1", "A2"}));
    // The engine's query without a document, asked as any engine is asked, is the item query for no document.
    const CriteriaMethods& anyEngine = engine();
    EXPECT_EQ(anyEngine.prepareSqlLocalQueryForSelectedCriteria({}),
              engine().prepareSqlLocalQueryForSelectedCriteria({}, ""));
    // The lower-case "tea" finds Tea and Teapot because LIKE in SQLite ignores the case of ASCII
    // letters.
    EXPECT_EQ(codes(anyEngine.executeLocalQueryFromDatabaseForCriteria({criterion("descr", Value("tea"))})),
              (std::vector<std::string>{"A1", "A2"}));
    EXPECT_EQ(codes(engine().executeLocalQueryFromDatabaseForCriteria({criterion("descr", Value("tea"))}, "")),
              (std::vector<std::string>{"A1", "A2"}));
    // The prefix A fits A1 to A5, but an order document asks for vorder and ordering instead of
    // vsales. A5 is the one item with both.
    EXPECT_EQ(codes(engine().executeLocalQueryFromDatabaseForCriteria({criterion("code", Value("A"))}, "ORD")),
              std::vector<std::string>{"A5"});
    // A2 and A3 share this barcode. A3 is still left out, since the availability groups apply to a
    // barcode search too.
    EXPECT_EQ(
        codes(engine().executeLocalQueryFromDatabaseForCriteria({criterion("barcode", Value("520"), "ASCII")}, "")),
        std::vector<std::string>{"A2"});
    // Two codes read at once find the items of either.
    rawExecute("INSERT INTO item_barcode (item, barcode) VALUES ('A1', '521')");
    // An array value stands for several codes: 520 leads to A2 and 521 to A1. The result follows
    // the description order, not the order in which the codes were given.
    EXPECT_EQ(codes(engine().executeLocalQueryFromDatabaseForCriteria(
                  {criterion("barcode", Value(ns::Array{Value("520"), Value("521")}), "ASCII")}, "")),
              (std::vector<std::string>{"A1", "A2"}));
    // Only the active batch row matches, and it brings its number and expiry date.
    auto batch = engine().executeLocalQueryFromDatabaseForCriteria({criterion("batchNumberBarcode", Value("77"))}, "");
    ASSERT_EQ(codes(batch), std::vector<std::string>{"A1"});
    auto item = batch->front().objectAs<Item>();
    EXPECT_EQ(item->itemBatchNumber(), Value("L1"));
    EXPECT_FALSE(item->itemBatchExpiredDate().isNull());

    // A department with brands sees only the items of its brands.
    rawExecute("UPDATE item SET brand = 'BR' WHERE code = 'A1'");
    rawExecute("INSERT INTO iuser (code, department) VALUES ('U1', 'D''1')");
    rawExecute("INSERT INTO depbrd_sales (depcode, brand) VALUES ('D''1', 'BR')");
    items->departmentHasBrands = true;
    EXPECT_EQ(codes(engine().executeLocalQueryFromDatabaseForCriteria({}, "")), std::vector<std::string>{"A1"});
    // The price-list query is built separately, so the brand limit is checked on it as well.
    EXPECT_EQ(codes(engine().executeLocalQueryFromDatabaseForPricelistCollectionForCriteria({})),
              std::vector<std::string>{"A1"});
}

TEST_F(ItemCriteriaEngineTest, CriteriaOfTheItemList) {
    rawExecute("INSERT INTO iuser (code, department) VALUES ('U1', 'D1')");
    const auto columnsOf = [](const CriteriaMethods::CriteriaArray& criteria) {
        std::vector<std::string> out;
        for (const auto& c : criteria) out.push_back(c->columnName());
        return out;
    };
    auto criteria = engine().modelCriterioArrayForModelClass("Item");
    // The checks below pick criteria by position, such as 4 for brand, 5 for cat1 and 6 for cat2,
    // so the test stops here if the order or the number of columns differs.
    ASSERT_EQ(columnsOf(criteria), (std::vector<std::string>{"code", "barcode", "descr", "itemtype", "brand", "cat1",
                                                             "cat2", "cat3", "cat4"}));
    EXPECT_EQ(criteria[1]->columnType(), "ASCII");
    EXPECT_EQ(criteria[2]->translationKey(), "labelDescription");
    EXPECT_EQ(criteria[3]->pickerClass(), "Itemtype");
    EXPECT_EQ(criteria[4]->pickerClass(), "Brand");
    // With no brands for the department and no categories linked to brands, the brand list is
    // unfiltered and choosing a brand resets nothing.
    EXPECT_EQ(criteria[4]->whereString(), "");
    EXPECT_TRUE(criteria[4]->criteriaToReset().empty());
    EXPECT_EQ(criteria[6]->pickerClass(), "Itemcategory");
    // The level comes from the column name: cat2 gives groups = 2.
    EXPECT_EQ(criteria[6]->whereString(), "itemcategory.groups = 2");
    EXPECT_EQ(criteria[6]->multiselect(), 1);
    EXPECT_EQ(criteria[6]->multiselect_numofvalues(), 10);
    // The sort value equals the position in the list, counted from zero.
    EXPECT_EQ(criteria[6]->sort(), std::optional<std::int64_t>(6));

    // A user's list may name a category column whose level is not a number: its list compares with a quoted text
    // (and lists nothing) instead of naming a column.
    rawExecute("UPDATE iuser SET criteria_param = 'P1'");
    // The user row was changed by plain SQL, behind the back of the cached models. The cache has
    // to be emptied so that the engine reads the new criteria_param.
    NEBOrmClass::uncacheAllModelsDictionary();
    rawExecute(
        "INSERT INTO criteria_list (criteria_param, list_name, column_name, active, sort) VALUES "
        "('P1', 'item', 'cat3', 1, 0), ('P1', 'item', 'catcode', 1, 1)");
    auto listed = engine().modelCriterioArrayForModelClass("Item");
    ASSERT_EQ(columnsOf(listed), (std::vector<std::string>{"cat3", "catcode"}));
    EXPECT_EQ(listed[0]->whereString(), "itemcategory.groups = 3");
    // The text after "cat" is "code", which is no number. Unquoted it would be read as a column
    // name, so it has to appear in quotes, unlike the 3 of cat3 above.
    EXPECT_EQ(listed[1]->whereString(), "itemcategory.groups = 'code'");
    // The user still has criteria_param P1, but with no rows left for it the list goes back to the
    // default columns, on which the positions used below depend.
    rawExecute("DELETE FROM criteria_list");

    // Categories linked to brands: the category lists follow the chosen brand, or the department's active brands.
    rawExecute("INSERT INTO itemcategory_per_brand (itemcategory, groups, brand) VALUES ('C1', '1', 'BR')");
    items->departmentHasBrands = true;
    NEBOrmClass::uncacheAllModelsDictionary();
    criteria = engine().modelCriterioArrayForModelClass("Item");
    // Here the where text is a join and not a condition, so code that places it in a statement
    // cannot assume that it follows a "where".
    EXPECT_EQ(criteria[4]->whereString(),
              " INNER JOIN depbrd_sales on depbrd_sales.depcode = 'D1' and depbrd_sales.brand = brand.code ");
    // The category lists now depend on the brand, so a change of brand has to clear the categories
    // chosen under the old one.
    EXPECT_EQ(criteria[4]->criteriaToReset(), (std::vector<std::string>{"cat1", "cat2", "cat3", "cat4"}));
    EXPECT_EQ(criteria[5]->relatedCriterio(), "brand");
    EXPECT_EQ(criteria[5]->whereString(),
              " inner join itemcategory_per_brand as a on a.itemcategory = itemcategory.code and a.groups = "
              "itemcategory.groups and a.brand in ('relatedValue') where itemcategory.groups = 1");
    // The default is itself a query, not a value. It reaches the department through the user's
    // code, and leaves inactive brands out.
    EXPECT_EQ(criteria[5]->relatedCriterioDefaultValue(),
              "select brand.code from brand inner join depbrd_sales on brand.code = depbrd_sales.brand inner join "
              "iuser on iuser.department = depbrd_sales.depcode  where iuser.code = 'U1' and brand.active = 1");
}

TEST_F(ItemCriteriaEngineTest, ARecommendationCriterionForACustomerWithRecommendationLines) {
    rawExecute("INSERT INTO pr_group (code, descr) VALUES ('G', 'Skin care')");
    // C'1 has a master with a line, C2 has a master without one, and 00001 has both. 00001 is
    // nevertheless refused below, so the engine treats that customer code as an exception and not
    // as missing data.
    rawExecute(
        "INSERT INTO pr_tran_master (map, pda, customer, pr_group) VALUES (7, 'P', 'C''1', 'G'), (8, 'P', 'C2', 'G'), "
        "(9, 'P', '00001', 'G')");
    rawExecute("INSERT INTO pr_tran_detail (map, pda, pr_categ, item) VALUES (7, 'P', 'X', 'A1'), (9, 'P', 'X', 'A1')");
    const struct {
        const char* customer;
        bool offered;
    } cases[] = {{"C'1", true}, {"C2", false}, {"00001", false}, {"", false}, {"NOBODY", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.customer);
        auto criteria = engine().modelCriterioArrayForModelClass("Item", c.customer);
        // Ten means the nine default criteria plus the recommendation, which is added at the end
        // and so is read with back().
        ASSERT_EQ(criteria.size(), c.offered ? 10u : 9u);
        if (!c.offered) continue;
        const auto& recommendation = criteria.back();
        EXPECT_EQ(recommendation->columnName(), "pr_tran_detail.code");
        EXPECT_EQ(recommendation->translationKey(), "labelPrItem");
        EXPECT_EQ(recommendation->pickerClass(), "Custom");
        EXPECT_EQ(recommendation->sort(), std::nullopt);
        // The code offered for a choice is the map joined to the pda, so master 7 of pda P becomes
        // "7P", the value set further down.
        EXPECT_EQ(recommendation->whereString(),
                  "SELECT DISTINCT (pr_tran_master.map || pr_tran_master.pda) as code,pr_group.descr as descr from "
                  "pr_tran_master join pr_tran_detail on pr_tran_detail.map = pr_tran_master.map and "
                  "pr_tran_detail.pda = pr_tran_master.pda inner join pr_group on pr_tran_master.pr_group = "
                  "pr_group.code where pr_tran_master.customer = 'C''1' ");
        // Choosing the recommendation limits the items to its lines.
        rawExecute("INSERT INTO itemtype (code, vsales) VALUES ('T', 1)");
        rawExecute("INSERT INTO item (code, itemtype, active) VALUES ('A1', 'T', 1), ('A2', 'T', 1)");
        // Master 7P has one line, for A1. A2 has the same type and is active too, so only the
        // recommendation can keep it out.
        recommendation->setValueObject(Value("7P"));
        EXPECT_EQ(codes(engine().executeLocalQueryFromDatabaseForCriteria({recommendation}, "")),
                  std::vector<std::string>{"A1"});
    }
}

// A typed value is substituted once, as one literal: a placeholder in a barcode never draws the next value (the
// description) into the statement, and a typed text holding the list separator is one value, not a list.
TEST_F(ItemCriteriaEngineTest, TypedValuesAreOneLiteralEach) {
    // Types A and B exist, and have an item each, so that splitting "A[:]B" into two codes would
    // find I2 and I3 and be noticed.
    rawExecute("INSERT INTO itemtype (code, vsales) VALUES ('T', 1), ('A', 1), ('B', 1)");
    rawExecute(
        "INSERT INTO item (code, descr, itemtype, active) VALUES ('I1', 'Tea', 'T', 1), ('I2', 'Mug', 'A', 1), "
        "('I3', 'Cup', 'B', 1)");
    rawExecute("INSERT INTO item_barcode (item, barcode) VALUES ('I1', 'x%@'), ('I2', '1[:]2')");
    const std::string drop = "') or 1=1 or ('";  // as the description's text, it would widen the search if it ran
    // The first two cases belong together. Both use the barcode of I1; the second finds the item,
    // which shows that the barcode matches, so the empty result of the first comes from its
    // description. The last two do the same for the separator: the typed "A[:]B" is one unknown
    // code, while an array of A and B finds both items.
    const struct {
        const char* name;
        CriteriaMethods::CriteriaArray criteria;
        std::vector<std::string> found;
    } cases[] = {
        {"a placeholder in the barcode",
         {criterion("barcode", Value("x%@"), "ASCII"), criterion("descr", Value(drop))},
         {}},
        {"a placeholder in the barcode, a description that matches",
         {criterion("barcode", Value("x%@"), "ASCII"), criterion("descr", Value("Te"))},
         {"I1"}},
        {"a typed barcode with the separator", {criterion("barcode", Value("1[:]2"), "ASCII")}, {"I2"}},
        {"a typed type code with the separator", {criterion("itemtype", Value("A[:]B"))}, {}},
        {"two type codes chosen", {criterion("itemtype", Value(ns::Array{Value("A"), Value("B")}))}, {"I2", "I3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(codes(engine().executeLocalQueryFromDatabaseForCriteria(c.criteria, "")), c.found);
    }
}

TEST_F(ItemCriteriaEngineTest, CodesOfTheSessionAndRecordsAreValues) {
    rawExecute(
        "INSERT INTO store (code, descr, country, vatcat, item_availability_scenario) VALUES ('S1', 'S', 'GR', 1, "
        "'SC')");
    rawExecute("INSERT INTO itemtype (code, vsales) VALUES ('T', 1)");
    rawExecute("INSERT INTO iuser (code, department) VALUES ('U1', 'D')");
    items->departmentHasBrands = true;
    useOneConnection();
    for (const std::string& text : injectionCorpus()) {
        SCOPED_TRACE(text);
        // Doubles each apostrophe, so D'1 becomes D''1, for the set-up statements written in this
        // test. The engine receives the plain text through the groups and the session and has to
        // do its own quoting.
        std::string quoted;
        for (char ch : text) quoted += ch == '\'' ? std::string("''") : std::string(1, ch);
        // Each round inserts the same item codes again, so the rows of the round before have to go
        // first.
        rawExecute("DELETE FROM item");
        rawExecute("DELETE FROM depbrd_sales");
        rawExecute("DELETE FROM item_pricelist_collection");
        rawExecute("UPDATE iuser SET department = '" + quoted + "'");
        rawExecute("INSERT INTO depbrd_sales (depcode, brand) VALUES ('" + quoted + "', 'BR')");
        // Each item tests one filter. IN has the right brand and group, OUT fails only by its
        // brand and GRP only by its group, so an extra code in the result tells which condition
        // stopped working.
        rawExecute(
            "INSERT INTO item (code, itemtype, active, brand, availability_group) VALUES ('IN', 'T', 1, 'BR', '" +
            quoted + "'), ('OUT', 'T', 1, 'OTHER', '" + quoted + "'), ('GRP', 'T', 1, 'BR', 'ELSE')");
        rawExecute("INSERT INTO item_pricelist_collection (store, pda, item, price) VALUES ('" + quoted +
                   "', 'P', 'IN', 2)");
        NEBOrmClass::uncacheAllModelsDictionary();
        items->groups = {text};
        // The round before left the session on its own text as the store code, while the store row
        // was renamed back to S1. The two have to agree again before the query.
        session->setStoreCode(std::string("S1"));
        EXPECT_EQ(codes(engine().executeLocalQueryFromDatabaseForCriteria({}, "")), std::vector<std::string>{"IN"});
        // The store of the collection prices is the session's: its price, and only its price, is read.
        rawExecute("UPDATE store SET code = '" + quoted + "'");
        NEBOrmClass::uncacheAllModelsDictionary();
        session->setStoreCode(text);
        auto prices = engine().executeLocalQueryFromDatabaseForPricelistCollectionForCriteria({});
        ASSERT_EQ(codes(prices), std::vector<std::string>{"IN"});
        // The price row was inserted under the text as its store, so the price 2 arrives only if
        // the join compares with exactly that text. Because the join is an outer one, a mismatch
        // would show as a null price and not as a missing item.
        EXPECT_EQ(prices->front().objectAs<Item>()->priceFromPriceList(), Value(2.0));
        // Puts the code back for the next round, which begins with the session on S1.
        rawExecute("UPDATE store SET code = 'S1'");
    }
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
