// Default values per club, and the customer groups and colours with their cached lookups and descriptions.
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "ReferenceRows.h"
#include "records/CustGroup.h"
#include "records/CustGroupColor.h"
#include "records/CustGroupColorCustomer.h"
#include "records/Customer.h"
#include "records/TableDefaultValuePerClub.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace apptest;
using ns::Value;

namespace {

// Adds a short way to store default values. A row applies by club, country, table and column
// together, and the tests vary one of these at a time to show that the others are not enough.
class ClubDefaultsTest : public AppRecordsTest {
protected:
    // All four leading arguments are strings, so swapped ones compile unnoticed: the order is
    // club, country, column, value. The value is stored as text whatever the column's type;
    // conversion happens when the defaults are applied.
    static void defaultRow(const std::string& club, const std::string& country, const std::string& column,
                           const std::string& value, const std::string& table = "customer") {
        saveRow<TableDefaultValuePerClub>({{"club", Value(club)},
                                           {"country", Value(country)},
                                           {"table_name", Value(table)},
                                           {"column_name", Value(column)},
                                           {"def_value", Value(value)}});
    }
};

using GroupsTest = AppRecordsTest;

}  // namespace

// The country is not passed when defaults are applied; it comes from the login store, here GR. Of
// the rows below, those for DE, for club B and for the table "club" must therefore leave the
// customer alone.
TEST_F(ClubDefaultsTest, DefaultsOfTheClubInTheLoginStoresCountry) {
    saveStore(kStore, "GR");
    defaultRow("A", "GR", "occupation", "Teacher");
    defaultRow("A", "GR", "daybirth", "12");  // a number column receives a number
    defaultRow("A", "GR", "first_purchase", "2024-05-01 10:00:00");
    defaultRow("A", "GR", "monthbirth", "twelve");  // not a number: the column keeps its value
    defaultRow("A", "GR", "nosuchcolumn", "x");     // a column the customer lacks: skipped
    defaultRow("A", "DE", "occupation", "Lehrer");
    defaultRow("B", "GR", "occupation", "Other club");
    defaultRow("A", "GR", "descr", "not the customer table", "club");

    auto customer = std::make_shared<Customer>();
    // Set beforehand to tell two cases apart: a usable default replaces the value ("Teacher"), an
    // unusable one leaves it (month 3 despite "twelve").
    customer->setOccupation("Own default");
    customer->setMonthbirth(3);
    TableDefaultValuePerClub::initNebOrmModelWithDefaultValues(*customer, "A");
    EXPECT_EQ(customer->occupation(), Value("Teacher"));
    EXPECT_EQ(customer->daybirth(), Value(12));
    EXPECT_TRUE(customer->first_purchase().isDate());
    EXPECT_EQ(customer->monthbirth(), Value(3));

    auto untouched = std::make_shared<Customer>();
    untouched->setOccupation("Own default");
    // With no club nothing is applied, even though rows for club A exist in the store's country.
    TableDefaultValuePerClub::initNebOrmModelWithDefaultValues(*untouched, "");
    EXPECT_EQ(untouched->occupation(), Value("Own default"));
    // An empty club gives no value at all, which callers can tell from a list without rows.
    EXPECT_FALSE(TableDefaultValuePerClub::fetchDefaultsColumnValuesForTable("customer", "", "GR").has_value());
    EXPECT_EQ(TableDefaultValuePerClub::fetchDefaultsColumnValuesForTable("customer", "A", "DE")->size(), 1u);
    EXPECT_EQ(TableDefaultValuePerClub::fetchDefaultsValuesForTable("customer", "A", "daybirth", "GR").size(), 1u);
}

// Each code serves as club and country at once. All rows are stored before the first lookup, so a
// code that widened or broke the query would meet the other codes' rows and bring back a wrong
// number.
TEST_F(ClubDefaultsTest, ClubAndCountryCodesStayValues) {
    int n = 0;
    for (const std::string& code : injectionCorpus()) {
        saveStore(kStore, code);
        defaultRow(code, code, "occupation", "value " + std::to_string(n++));
    }
    // Restarting the count pairs each code with its number again, which relies on the corpus
    // coming in the same order both times.
    n = 0;
    for (const std::string& code : injectionCorpus()) {
        saveStore(kStore, code);
        auto customer = std::make_shared<Customer>();
        TableDefaultValuePerClub::initNebOrmModelWithDefaultValues(*customer, code);
        EXPECT_EQ(customer->occupation(), Value("value " + std::to_string(n++))) << code;
    }
}

// Covers both list separators, "[:]" and the comma. Found descriptions are joined with " ,",
// unknown codes are dropped, and a group with an empty description shows its code, as E does.
TEST_F(GroupsTest, DescriptionsOfCodesAndCodeLists) {
    saveRow<CustGroup>({{"code", "A"}, {"descr", "Alpha"}});
    saveRow<CustGroup>({{"code", "B"}, {"descr", "Beta"}});
    saveRow<CustGroup>({{"code", "E"}, {"descr", ""}});
    saveRow<CustGroup2>({{"code", "A"}, {"descr", "Second alpha"}});
    EXPECT_EQ(CustGroup::getDescrForCustGroupCode("A[:]B"), "Alpha ,Beta");
    EXPECT_EQ(CustGroup::getDescrForCustGroupCode("A,Z"), "Alpha");
    EXPECT_EQ(CustGroup::getDescrForCustGroupCode("E"), "E");
    EXPECT_EQ(CustGroup::getDescrForCustGroupCode(""), "");
    EXPECT_EQ(CustGroup2::getDescrForCustGroupCode("A"), "Second alpha");
    EXPECT_EQ(CustGroup2::getDescrForCustGroupCode("A,B"), "");  // one code in the second dimension
    EXPECT_EQ(CustGroup3::getCachedCustGroupForCode("A"), nullptr);
    EXPECT_TRUE(CustGroup::custGroupHasMoreThanOneRow());
    EXPECT_FALSE(CustGroup3::custGroupHasMoreThanOneRow());
    EXPECT_EQ(CustGroup::fetchCustGroups().size(), 3u);
    // An empty list of codes means no filter, so all three groups come back.
    EXPECT_EQ(CustGroup::fetchCustGroupForCodes({}).size(), 3u);

    // The cache hands out copies; a missing code is read again next time.
    auto alpha = CustGroup::getCachedCustGroupForCode("A");
    alpha->setDescr("changed");
    EXPECT_EQ(CustGroup::getDescrForCustGroupCode("A"), "Alpha");
    // Z was already looked up in vain above, so finding Zeta now shows that the miss was not
    // remembered.
    saveRow<CustGroup>({{"code", "Z"}, {"descr", "Zeta"}});
    EXPECT_EQ(CustGroup::getDescrForCustGroupCode("A,Z"), "Alpha ,Zeta");
}

TEST_F(GroupsTest, ColoursCachedFirstThenBySort) {
    saveRow<CustGroupColor>({{"code", "R"}, {"descr", "Red"}, {"label", "VIP"}, {"sort", 3}});
    saveRow<CustGroupColor>({{"code", "G"}, {"descr", "Green"}, {"sort", 2}});
    saveRow<CustGroupColor>({{"code", "B"}, {"sort", 1}});
    // This lookup puts R in the cache and so decides the order below: R comes first despite its
    // sort of 3, then the newly read B (1) and G (2).
    ASSERT_NE(CustGroupColor::cachedCustGroupColor("R"), nullptr);
    std::vector<std::string> codes;
    for (const auto& color : CustGroupColor::getCachedCustGroupColorsWithCodes({"G", "R", "B"}))
        codes.push_back(color->code().stringValue());
    EXPECT_EQ(codes, (std::vector<std::string>{"R", "B", "G"}));
    // The text is the label if there is one, else the description, else the code: VIP, Green, B.
    // Here the order is that of the codes asked for, not the sort.
    EXPECT_EQ(CustGroupColor::getDescrForCustGroupColorCode("R,G,B"), "VIP ,Green ,B");
    EXPECT_EQ(CustGroupColor::cachedCustGroupColor(""), nullptr);
    EXPECT_EQ(CustGroupColor2::cachedCustGroupColor("R"), nullptr);

    EXPECT_FALSE(CustGroupColorCustomer::fetchCustGroupColorsForCustomer("").has_value());
    for (const std::string& code : injectionCorpus()) {
        saveRow<CustGroupColorCustomer>({{"custgroupcolor", "R"}, {"club", Value(code)}, {"customer", Value(code)}});
        // The second dimension's rows carry club X, so asking for them with the code as club must
        // find none, while the first dimension finds its one row.
        saveRow<CustGroupColor2Customer>({{"custgroupcolor", "G"}, {"club", "X"}, {"customer", Value(code)}});
    }
    for (const std::string& code : injectionCorpus()) {
        EXPECT_EQ(CustGroupColorCustomer::fetchCustGroupColorsForCustomer(code)->size(), 1u) << code;
        EXPECT_EQ(CustGroupColorCustomer::fetchCustGroupColorsForCustomer(code, code)->size(), 1u) << code;
        EXPECT_EQ(CustGroupColor2Customer::fetchCustGroupColorsForCustomer(code, code)->size(), 0u) << code;
    }
    // No groups are stored in this test, so any text returned would come from a code that changed
    // the query.
    for (const std::string& code : injectionCorpus()) EXPECT_EQ(CustGroup::getDescrForCustGroupCode(code), "") << code;
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
