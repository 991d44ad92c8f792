// Item types, categories and brands: the types a transaction type may use, descriptions of codes and code lists,
// the sale category of a type, the brands a user's department works with, categories narrowed to brands, and the
// class caches that keep only what was found.
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "ReferenceRows.h"
#include "records/AppRecordCache.h"
#include "records/Brand.h"
#include "records/DepbrdSales.h"
#include "records/Itemcategory.h"
#include "records/ItemcategoryPerBrand.h"
#include "records/Itemtype.h"
#include "records/Iuser.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace apptest;
using ns::Value;

namespace {

// The codes keep the order of the records, so one comparison with an expected list checks both
// which records came back and how they were sorted.
template <class T>
std::vector<std::string> codesOf(const std::vector<std::shared_ptr<T>>& records) {
    std::vector<std::string> codes;
    for (const auto& record : records) codes.push_back(record->code().stringValue());
    return codes;
}

// The department-brand answer that the user record asks of the document records, from the real table.
class DepartmentBrands : public FakeDocumentRecords {
public:
    // The static query of the same name reads the rows a test has saved, so what DepbrdSales holds
    // decides the answer and nothing has to be scripted here.
    bool hasMoreThanOneDepbrdSalesForIUserCode(const std::string& iuser) override {
        return DepbrdSales::hasMoreThanOneDepbrdSalesForIUserCode(iuser);
    }
};

class ItemClassificationTest : public AppRecordsTest {
protected:
    void SetUp() override {
        AppRecordsTest::SetUp();
        AppNeighbours::setDocumentRecords(std::make_shared<DepartmentBrands>());
    }
    // The row is saved once with code and description, then each named flag is set to 1 and the
    // record is saved again. Flags that are not listed are never touched, so a type matches just
    // the flags given here.
    static void type(const std::string& code, const std::string& descr, std::initializer_list<const char*> flags) {
        auto record = saveRow<Itemtype>({{"code", Value(code)}, {"descr", Value(descr)}});
        for (const char* flag : flags) record->setValueForKey(Value(1), flag);
        record->saveOnConnection(nullptr, false);
    }
    static void brand(const std::string& code, const std::string& descr, int active = 1) {
        saveRow<Brand>({{"code", Value(code)}, {"descr", Value(descr)}, {"active", Value(active)}});
    }
    // The code alone does not identify a category: the same code can be saved in several groups,
    // as C1 is in groups 2 and 3 below. The description is a Value, unlike in the other helpers.
    static void category(const std::string& code, int group, const Value& descr, int active = 1) {
        saveRow<Itemcategory>(
            {{"code", Value(code)}, {"groups", Value(group)}, {"descr", descr}, {"active", Value(active)}});
    }
    // The department is the link to DepbrdSales, whose depcode must hold the same text for the
    // user's brands to be found.
    static void user(const std::string& code, const Value& department) {
        saveRow<Iuser>({{"code", Value(code)}, {"descr", Value("User")}, {"department", department}});
    }
};

// The first letters of the descriptions run against the codes: a is T4, b is T3, c is T2, d is T1,
// e is T0 and f is T5. A list sorted by code would therefore fail.
TEST_F(ItemClassificationTest, EachTransactionTypeGetsTheTypesFlaggedForIt) {
    type("T0", "e count", {"vapogr"});
    type("T1", "d order", {"vorder"});
    type("T2", "c sale", {"vsales"});
    type("T3", "b second sale", {"vsales2"});
    type("T4", "a third sale", {"vsales3", "voutput"});
    type("T5", "f import", {"vinput"});
    struct Case {
        std::int64_t group;
        std::vector<std::string> expected;  // ordered by description
    };
    // Type 2 collects the three sale flags and gives T4, T3, T2. T4 carries two flags, so it also
    // answers type 4. Types 3, 6 and 92 are not tied to a flag and give all six types.
    const std::vector<Case> cases{{0, {"T0"}},
                                  {1, {"T1"}},
                                  {2, {"T4", "T3", "T2"}},
                                  {4, {"T4"}},
                                  {5, {"T5"}},
                                  {3, {"T4", "T3", "T2", "T1", "T0", "T5"}},
                                  {6, {"T4", "T3", "T2", "T1", "T0", "T5"}},
                                  {92, {"T4", "T3", "T2", "T1", "T0", "T5"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        auto types = Itemtype::fetchItemTypesForTransactionType(c.group);
        // This has to be an assertion that stops the test, because the next line dereferences the
        // result.
        ASSERT_TRUE(types);
        EXPECT_EQ(codesOf(*types), c.expected);
    }
    // The unset transaction type gives no list at all, which differs from the full list that type
    // 3 or 92 gives.
    EXPECT_FALSE(Itemtype::fetchItemTypesForTransactionType(Itemtype::kUnsetTransactionType));
}

// The three record classes share the list format: descriptions are joined with a space before the
// comma. An empty description falls back to the code, while an unknown code adds no text.
TEST_F(ItemClassificationTest, CodesAndCodeListsAreDescribed) {
    type("T1", "X", {});
    type("T2", "Y", {});
    type("T3", "", {});
    brand("B1", "Alpha");
    brand("B2", "Beta");
    category("C1", 2, Value("Shirts"));
    category("C2", 2, Value("Coats"));
    category("C1", 3, Value("Other group"));
    // The selected language's description stands in for the stored one; lists are read in one query.
    saveRow<ItemtypeLangDescr>({{"code", Value("T2")}, {"language", Value("en")}, {"descr", Value("Why")}});
    // This row is in a language that is not selected, so T1 must keep its stored X below, while T2
    // changes from Y to Why.
    saveRow<ItemtypeLangDescr>({{"code", Value("T1")}, {"language", Value("el")}, {"descr", Value("Chi")}});
    EXPECT_EQ(Itemtype::getDescrForItemtypeCode("T1,T2"), "X ,Why");
    // The [:] separator is accepted as well as the comma and gives the same text.
    EXPECT_EQ(Itemtype::getDescrForItemtypeCode("T1[:]T2"), "X ,Why");
    // T3 exists with an empty description, so its code is shown; T9 on the next line has no row
    // and gives an empty string.
    EXPECT_EQ(Itemtype::getDescrForItemtypeCode("T3"), "T3");
    EXPECT_EQ(Itemtype::getDescrForItemtypeCode("T9"), "");
    EXPECT_EQ(Brand::getDescrForBrandCode("B1,B2"), "Alpha ,Beta");
    EXPECT_EQ(Brand::getDescrForBrandCode("B2"), "Beta");
    // Both C1 rows exist, so only the group passed here can choose between Shirts and Other group.
    EXPECT_EQ(Itemcategory::getDescrForItemcategoryCode("C1", Value(2)), "Shirts");
    EXPECT_EQ(Itemcategory::getDescrForItemcategoryCode("C1", Value(3)), "Other group");
    // No order is promised for a list of categories, so either order is accepted, and the text is
    // printed if neither fits.
    const std::string both = Itemcategory::getDescrForItemcategoryCode("C1,C2", Value(2));
    EXPECT_TRUE(both == "Shirts ,Coats" || both == "Coats ,Shirts") << both;
}

TEST_F(ItemClassificationTest, TheSaleCategoryOfAType) {
    struct Case {
        Value vsales2;
        Value vsales3;
        std::uint64_t expected;
    };
    // The vsales3 flag wins: with both flags set the result is 2, not 1. A flag that is 0 and one
    // that was never set count the same, so both kinds of empty pair give 0.
    for (const Case& c : std::vector<Case>{{Value(1), Value(1), 2},
                                           {Value(), Value(1), 2},
                                           {Value(1), Value(0), 1},
                                           {Value(1), Value(), 1},
                                           {Value(0), Value(0), 0},
                                           {Value(), Value(), 0}}) {
        SCOPED_TRACE(c.vsales2.description() + " " + c.vsales3.description());
        Itemtype type;
        type.setVsales2(c.vsales2);
        type.setVsales3(c.vsales3);
        EXPECT_EQ(type.itemTypeCategory(), c.expected);
    }
    // A found category is kept; 0 is worked out again.
    Itemtype kept;
    kept.setVsales2(1);
    EXPECT_EQ(kept.itemTypeCategory(), 1u);
    // Clearing the flag no longer matters once 1 has been answered, so flags must be set on a
    // record before its category is first asked for.
    kept.setVsales2(0);
    EXPECT_EQ(kept.itemTypeCategory(), 1u);
    Itemtype none;
    EXPECT_EQ(none.itemTypeCategory(), 0u);
    none.setVsales3(1);
    EXPECT_EQ(none.itemTypeCategory(), 2u);
}

// While no department rows exist, the active brands come back by description: B2 (a) before B1
// (b), without the inactive B3. Once D1 has rows, only its active brands remain.
TEST_F(ItemClassificationTest, TheUsersDepartmentDecidesTheBrands) {
    brand("B1", "b");
    brand("B2", "a");
    brand("B3", "c", 0);
    user(kUser, Value("D1"));
    EXPECT_EQ(codesOf(Brand::fetchBrands()), (std::vector<std::string>{"B2", "B1"}));

    saveRow<DepbrdSales>({{"depcode", Value("D1")}, {"brand", Value("B1")}});
    // B3 is assigned to D1 but inactive, so an assignment alone must not bring it into the list.
    saveRow<DepbrdSales>({{"depcode", Value("D1")}, {"brand", Value("B3")}});
    // This row belongs to another department and must not let B2 through for a user of D1.
    saveRow<DepbrdSales>({{"depcode", Value("D2")}, {"brand", Value("B2")}});
    NEBOrmClass::uncacheAllModelsDictionary();  // the user record keeps its answer
    EXPECT_EQ(codesOf(Brand::fetchBrands()), (std::vector<std::string>{"B1"}));
    // A code without a user record has no department to look up, and the answer is false.
    EXPECT_FALSE(DepbrdSales::hasMoreThanOneDepbrdSalesForIUserCode("NOBODY"));
}

TEST_F(ItemClassificationTest, CategoriesCanBeNarrowedToBrands) {
    brand("B1", "one");
    brand("B2", "two");
    category("C1", 1, Value("b"));
    category("C2", 1, Value("a"));
    category("C3", 1, Value("c"), 0);
    category("C4", 2, Value("d"));
    // Narrowing is only worth asking for when the link table has rows; it is still empty here, and
    // the same call turns true after the three saves.
    EXPECT_FALSE(ItemcategoryPerBrand::shouldSearchItemcategoryPerBrand());
    // The group is saved as the text 1 here but as a number in the category row, and the two still
    // have to match.
    saveRow<ItemcategoryPerBrand>({{"itemcategory", Value("C1")}, {"groups", Value("1")}, {"brand", Value("B1")}});
    saveRow<ItemcategoryPerBrand>({{"itemcategory", Value("C2")}, {"groups", Value("1")}, {"brand", Value("B2")}});
    // C3 is linked to B1 but inactive, so the B1 list below must hold C1 alone.
    saveRow<ItemcategoryPerBrand>({{"itemcategory", Value("C3")}, {"groups", Value("1")}, {"brand", Value("B1")}});
    EXPECT_TRUE(ItemcategoryPerBrand::shouldSearchItemcategoryPerBrand());

    EXPECT_EQ(codesOf(Itemcategory::fetchItemcateriesForGroup(Value(1))), (std::vector<std::string>{"C2", "C1"}));
    EXPECT_EQ(codesOf(Itemcategory::fetchItemcateriesForGroup(Value(1), true, "B1")), (std::vector<std::string>{"C1"}));
    // An empty brand switches the narrowing off even though the flag is true, so the result equals
    // the plain call.
    EXPECT_EQ(codesOf(Itemcategory::fetchItemcateriesForGroup(Value(1), true, "")),
              (std::vector<std::string>{"C2", "C1"}));
    // The whole text, quotes included, is compared as one brand code. No link row has it, so the
    // list is empty.
    EXPECT_TRUE(Itemcategory::fetchItemcateriesForGroup(Value(1), true, "O'Brien' OR '1'='1").empty());
    // Unlike fetchItemcateriesForGroup, fetchGroup also returns inactive categories, so C3 (c)
    // comes last.
    EXPECT_EQ(codesOf(Itemcategory::fetchGroup(Value(1))), (std::vector<std::string>{"C2", "C1", "C3"}));
}

TEST_F(ItemClassificationTest, CachesKeepOnlyWhatWasFound) {
    category("C1", 2, Value("Shirts"));
    ASSERT_TRUE(Itemcategory::cachedItemCategory("C1", Value(2)));
    // The cache key is the code and the group joined by a slash, so one code in two groups has two
    // entries.
    EXPECT_TRUE(AppRecordCache::cachedCopy(Itemcategory::staticOrmClass(), "C1/2"));
    // A miss must leave no entry behind. Otherwise the row saved for group 3 a moment later would
    // stay hidden from the lookup that follows.
    EXPECT_FALSE(Itemcategory::cachedItemCategory("C1", Value(3)));
    EXPECT_FALSE(AppRecordCache::cachedCopy(Itemcategory::staticOrmClass(), "C1/3"));
    category("C1", 3, Value("Found later"));
    ASSERT_TRUE(Itemcategory::cachedItemCategory("C1", Value(3)));

    EXPECT_FALSE(Itemtype::cachedItemtype("T9"));
    EXPECT_FALSE(Brand::cachedBrand(""));
    type("T9", "Late", {});
    // The first lookup of T9 found nothing, and this one must read the table again to see the row
    // saved in between.
    ASSERT_TRUE(Itemtype::cachedItemtype("T9"));
    EXPECT_EQ(Itemtype::cachedItemtype("T9")->descr(), Value("Late"));
}

TEST_F(ItemClassificationTest, EveryCodeReachesTheDatabaseAsOneValue) {
    useOneConnection();
    for (const std::string& text : injectionCorpus()) {
        SCOPED_TRACE(text);
        // The text serves as the code and, behind a prefix, as the description, so getting the
        // prefixed text back shows that the lookup matched the right row.
        brand(text, "d " + text);
        category(text, 1, Value("c " + text));
        type(text, "t " + text, {});
        // The shared pointer from the cache call lives until the end of the whole expression, so
        // the raw pointer stays valid during the call.
        EXPECT_EQ(Brand::getDescrForBrand(Brand::cachedBrand(text).get()), "d " + text);
        EXPECT_EQ(Itemcategory::getDescrForItemcategory(Itemcategory::cachedItemCategory(text, Value(1)).get()),
                  "c " + text);
        EXPECT_EQ(Itemtype::getDescrForItemtype(Itemtype::cachedItemtype(text).get()), "t " + text);
        // Rows from earlier passes are still in the table, so getting exactly one code back shows
        // that the text matched only itself.
        EXPECT_EQ(codesOf(Brand::fetchActionsForCodes({text})), (std::vector<std::string>{text}));
    }
    user("U9", Value(injectionCorpus()[1]));
    saveRow<DepbrdSales>({{"depcode", Value(injectionCorpus()[1])}, {"brand", Value("B1")}});
    // One matching row is enough for true, in spite of the method's name.
    EXPECT_TRUE(DepbrdSales::hasMoreThanOneDepbrdSalesForIUserCode("U9"));
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
