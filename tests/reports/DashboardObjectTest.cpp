// The dashboard's figures: the procedure call's text (every value a server literal), the online row layouts, the
// grouping (users merged, keys in text order, percentages of the dimension), and the offline figures over a small
// database file made from the bundle's scripts (no documents, a club without brands, a club code with a quote).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "Categories/NSStringTranslationAdditions.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "SetupClasses/InfoPlist.h"
#include "orm/NEBOrmModel.h"
#include "reports/dashboard/DashboardObject.h"

namespace {
namespace ORVAN_TEST_FILE {

using apptest::rawExecute;
using Figures = DashboardObject::Figures;

// The text must have the shape of the database date format, such as "2019-12-01 00:00:00", because
// the parse result is dereferenced without a check.
ns::Date at(const char* text) { return *GlobalFormatters::dbDateTimeFormatter()->dateFromString(text); }

// Builds a sales figure by hand, as an online row would give it, but leaves out the group code and
// the percentage, which the grouping has to fill in. The description derives from the code, so
// figures of the same code share it.
std::shared_ptr<DashboardObject> sale(const char* user, const char* dim1, const char* code, double qty, double value) {
    auto f = std::make_shared<DashboardObject>();
    f->setType(DashboardObject::kTypeSales);
    f->setIuser(std::string(user));
    f->setDim1(std::string(dim1));
    f->setCode(std::string(code));
    f->setDescr(std::string(code) + " descr");
    f->setQty(qty);
    f->setValue(value);
    return f;
}

class DashboardObjectTest : public apptest::AppRecordsTest {};

// Compares the whole statement, so the order of the parameters, the commas and the N prefix of the
// literals are all fixed here. A parameter added to the call must be added to the expected text at
// the same place.
TEST_F(DashboardObjectTest, TheCallWritesEveryValueAsALiteralAndTheClubOnlyWhenGiven) {
    // The versions are read from the same source as the production code, so raising the app or
    // database version does not break the test. A null version is expected as an empty literal,
    // not as a missing parameter.
    ns::Value version = InfoPlist::appVersion();
    ns::Value db = InfoPlist::dbVersion();
    const std::string head = std::string("exec dbo.spc_orvan_report_dashboard @version_orvan = N'") +
                             (version.isNull() ? "" : version.stringValue()) + "', @dbversion = N'" +
                             (db.isNull() ? "" : db.stringValue()) + "'";
    const ns::Date from = at("2019-12-01 00:00:00");
    const ns::Date to = at("2019-12-31 23:59:59");
    // The device and the store are not arguments of the call, so they come from the app state the
    // base fixture prepares. The two logins passed below become one literal joined by a comma, and
    // the quote of O'Neil is doubled inside it.
    const std::string common =
        ",@pda = N'PDA-A1',@store = N'S1',@iuser_login = N'U1,O''Neil',@iuser = N'U1'"
        ",@fdate = N'2019-12-01 00:00:00',@tdate = N'2019-12-31 23:59:59',@language = N'en'";
    struct Case {
        std::int64_t type;
        std::optional<std::string> club;
        std::string tail;
    };
    // The last parameters vary with the type and the club. A club that is absent or made of spaces
    // drops @club altogether instead of sending an empty literal, and C'1 is sent as C''1.
    const std::vector<Case> cases{
        {DashboardObject::kTypeSales, std::string("CL01"), ",@sourcetype = N'sale',@club = N'CL01'"},
        {DashboardObject::kTypeCustomers, std::nullopt, ",@sourcetype = N'customer'"},
        {DashboardObject::kTypeKPI, std::string("   "), ",@sourcetype = N'kpi'"},
        {DashboardObject::kTypeSales, std::string("C'1"), ",@sourcetype = N'sale',@club = N'C''1'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tail);
        EXPECT_EQ(DashboardObject::reportStatementForType(c.type, c.club, from, to, {"U1", "O'Neil"}),
                  head + common + c.tail);
    }
}

// A refused call returns false and leaves the error unset, so a caller cannot tell a refusal from
// the error alone.
TEST_F(DashboardObjectTest, TheOnlineCallNeedsAKnownTypeBothDatesAndAnOpenAttendance) {
    const ns::Date from = at("2019-12-01 00:00:00");
    // Both dates are given here, so they are not what stops the call. Sales is a known type and
    // fails because the test opens no attendance; 3 lies between the customer type 2 and the key
    // figure type 4 and belongs to neither.
    for (std::int64_t type : {DashboardObject::kTypeSales, std::int64_t{3}}) {
        // A fresh error for each type, so that one left by the first pass could not be mistaken
        // for one of the second.
        ns::Error error;
        EXPECT_FALSE(DashboardObject::spcReportDashboardForType(type, std::nullopt, from, from, &error));
        EXPECT_FALSE(error.isSet());
    }
    ns::Error error;
    // The type is known and the start is given; the missing end date must be refused as quietly as
    // the cases above.
    EXPECT_FALSE(DashboardObject::spcReportDashboardForType(1, std::nullopt, from, std::nullopt, &error));
    EXPECT_FALSE(error.isSet());
}

// Fixes the minimum length of each row layout. A row below the minimum gives no figures at all
// instead of a partly filled one, and a longer row may give one figure more.
TEST_F(DashboardObjectTest, OnlineRowsGiveTheFiguresOfTheirType) {
    struct Case {
        const char* name;
        std::int64_t type;
        DashboardObject::Row row;
        std::vector<std::pair<std::string, std::optional<double>>> figures;  // dim1 and qty of each figure
    };
    // A sale needs its 6 fields. A customer row needs 4 and gives two figures, the second without
    // a number until fields 5 and 6 arrive. A key figure row is the user followed by pairs of
    // number and postfix: 9 fields make four pairs, 11 make five, and with 10 the fifth pair is
    // incomplete, so its 9 is ignored. An empty number stays unset, while the unreadable "abc"
    // becomes 0.
    const std::vector<Case> cases{
        {"sale", 1, {"U1", "cat1", "C1", "Shirts", "3", "45.5"}, {{"cat1", 3}}},
        {"short sale", 1, {"U1", "cat1", "C1", "Shirts", "3"}, {}},
        {"customers of 4 fields", 2, {"U1", "CL01", "7", ""}, {{"1", 7}, {"2", std::nullopt}}},
        {"customers of 6 fields", 2, {"U1", "CL01", "7", "", "2", ""}, {{"1", 7}, {"2", 2}}},
        {"short customers", 2, {"U1", "CL01", "7"}, {}},
        {"9 key figures",
         4,
         {"U1", "1.5", "", "20", "", "50", "%", "2", ""},
         {{"1", 1.5}, {"2", 20}, {"3", 50}, {"4", 2}}},
        {"10 key figures",
         4,
         {"U1", "1.5", "", "20", "", "50", "%", "2", "", "9"},
         {{"1", 1.5}, {"2", 20}, {"3", 50}, {"4", 2}}},
        {"11 key figures",
         4,
         {"U1", "abc", "", "20", "", "50", "%", "2", "", "9", "x"},
         {{"1", 0}, {"2", 20}, {"3", 50}, {"4", 2}, {"5", 9}}},
        {"8 key figures", 4, {"U1", "1.5", "", "20", "", "50", "%", "2"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Figures figures = DashboardObject::getDashboardObjectsArrayFromArray(c.row, c.type);
        // Stops the test on a different count, since the loop below indexes both lists by the same
        // i.
        ASSERT_EQ(figures.size(), c.figures.size());
        for (std::size_t i = 0; i < figures.size(); ++i) {
            EXPECT_EQ(figures[i]->type(), c.type);
            EXPECT_EQ(figures[i]->iuser(), std::optional<std::string>("U1"));
            // For customers and key figures dim1 is the figure's position in the row counted from
            // 1, kept as text; for a sale it is the dimension named by the row.
            EXPECT_EQ(figures[i]->dim1(), c.figures[i].first);
            EXPECT_EQ(figures[i]->qty(), c.figures[i].second);
        }
    }
    // The complete row of five pairs. Its "%" follows the number 50, so it must land on the third
    // figure, index 2.
    const Figures kpi = DashboardObject::getDashboardObjectsArrayFromArray(
        {"U1", "1.5", "", "20", "", "50", "%", "2", "", "9", "x"}, 4);
    // The descriptions are translation keys numbered from 1, one ahead of the index: kpi[4]
    // carries the key ending in 5.
    EXPECT_EQ(kpi[0]->descr(), std::optional<std::string>("labelDashboardKPI1"));
    EXPECT_EQ(kpi[4]->descr(), std::optional<std::string>("labelDashboardKPI5"));
    EXPECT_EQ(kpi[2]->postfix(), std::optional<std::string>("%"));
    const Figures customers = DashboardObject::getDashboardObjectsArrayFromArray({"U1", "CL01", "7", "", "2", ""}, 2);
    EXPECT_EQ(customers[1]->descr(), std::optional<std::string>("labelDashboardCustomer2"));
    // The club of the row goes to dim2, because dim1 already holds the number of the figure. The
    // second figure carries it too.
    EXPECT_EQ(customers[1]->dim2(), std::optional<std::string>("CL01"));
    const Figures sales =
        DashboardObject::getDashboardObjectsArrayFromArray({"U1", "brand", "B'1", "It's", "1", "2"}, 1);
    // Row values are taken as they stand: the quote in the code is neither doubled nor cut, unlike
    // in the text of the call.
    EXPECT_EQ(sales[0]->code(), std::optional<std::string>("B'1"));
    EXPECT_EQ(sales[0]->value(), std::optional<double>(2));
}

// Figures merge when both dimension and code agree, whoever the user is. For cat1.10 the users B
// and A add up to 2 + 3 = 5 pieces and 10 + 60 = 70 of value.
TEST_F(DashboardObjectTest, GroupingMergesUsersSortsKeysAsTextAndTakesSharesOfTheDimension) {
    const Figures grouped = DashboardObject::getGroupedDashboardDataFromArray({
        sale("A", "cat1", "2", 1, 30),
        sale("B", "cat1", "10", 2, 10),
        sale("A", "cat1", "10", 3, 60),
        sale("A", "brand", "B1", 1, 50),
        sale("A", "cat2", "Z", 1, 0),
    });
    ASSERT_EQ(grouped.size(), 4u);
    // The result is ordered by the text of "dimension.code", so cat1.10 comes before cat1.2
    // although 10 is the larger number. The indexes used below depend on this order.
    EXPECT_EQ(grouped[0]->groupCode(), std::optional<std::string>("brand.B1"));
    EXPECT_EQ(grouped[1]->groupCode(), std::optional<std::string>("cat1.10"));
    EXPECT_EQ(grouped[2]->groupCode(), std::optional<std::string>("cat1.2"));
    EXPECT_EQ(grouped[3]->groupCode(), std::optional<std::string>("cat2.Z"));
    EXPECT_EQ(grouped[1]->qty(), std::optional<double>(5));
    EXPECT_EQ(grouped[1]->value(), std::optional<double>(70));
    EXPECT_DOUBLE_EQ(*grouped[1]->percentage(), 70.0);  // of the 100 of "cat1"
    EXPECT_DOUBLE_EQ(*grouped[2]->percentage(), 30.0);
    // The share is taken within brand alone, 50 of 50. Taken over the whole input of 150 it would
    // be a third.
    EXPECT_DOUBLE_EQ(*grouped[0]->percentage(), 100.0);
    EXPECT_FALSE(grouped[3]->percentage());  // the dimension's value is 0
    EXPECT_TRUE(DashboardObject::getGroupedDashboardDataFromArray({}).empty());

    // Key figures keep the first figure's number; a customer figure without a number becomes 0.
    auto first = DashboardObject::getDashboardObjectsArrayFromArray({"A", "2.5", "", "1", "", "1", "", "1", ""}, 4);
    // The second user's first key figure is 4, so a sum would show as 6.5 and an overwrite as 4.
    auto second = DashboardObject::getDashboardObjectsArrayFromArray({"B", "4", "", "1", "", "1", "", "1", ""}, 4);
    // The order of joining matters: A's figures come first, and the grouping keeps the number it
    // meets first.
    Figures both = first;
    both.insert(both.end(), second.begin(), second.end());
    const Figures kpi = DashboardObject::getGroupedDashboardDataFromArray(both);
    ASSERT_EQ(kpi.size(), 4u);
    EXPECT_EQ(kpi[0]->qty(), std::optional<double>(2.5));
    const Figures customers = DashboardObject::getGroupedDashboardDataFromArray(
        DashboardObject::getDashboardObjectsArrayFromArray({"A", "CL01", "3", ""}, 2));
    ASSERT_EQ(customers.size(), 2u);
    EXPECT_EQ(customers[1]->qty(), std::optional<double>(0));
}

// A store's small world: retail sales of two brands and categories, a new customer of a club, clubs with and
// without brands (one code holding a quote).
class DashboardOfflineTest : public apptest::AppRecordsTest {
protected:
    // The base class prepares the database before the inserts run. The rows are written as plain
    // SQL, so the tests check the report queries without relying on the saving code of the
    // records.
    void SetUp() override {
        AppRecordsTest::SetUp();
        // The rows that must not count carry 9 pieces and 90 of value, so a leak is easy to spot:
        // brand B1 would show 11/130 instead of 2/40 if the cancelled sale slipped in. Neither
        // item has a second, third or fourth category, which brings out the "none" code in the
        // sales figures.
        rawExecute(
            "INSERT INTO document_type (codeid, descr, calc_report_pricelist, calc_report_vat) VALUES (3, 'Sale', 0, "
            "0);"
            "INSERT INTO document (code, descr, type, is_return, imp_qty, imp_val, exp_qty, exp_val, is_opposite) "
            "VALUES ('RS', 'Sale', 3, 0, 0, 0, 1, 1, 0);"
            "INSERT INTO itemtype (code, descr, vsales, vsales2) VALUES ('GOODS', 'Goods', 1, 0);"
            "INSERT INTO itemcategory (code, descr, groups, active) VALUES ('C1', 'Shirts', 1, 1), ('C2', 'Mugs', 1, "
            "1);"
            "INSERT INTO brand (code, descr, active) VALUES ('B1', 'First', 1), ('B2', 'Second', 1);"
            "INSERT INTO item (code, descr, itemtype, brand, cat1) VALUES ('I1', 'Shirt', 'GOODS', 'B1', 'C1'), "
            "('I2', 'Mug', 'GOODS', 'B2', 'C2');"
            "INSERT INTO club (code, descr, active) VALUES ('CL1', 'One', 1), ('C''Q', 'Quote', 1), ('CL3', 'Bare', 1);"
            "INSERT INTO club_per_brand (club, brand) VALUES ('CL1', 'B1'), ('C''Q', 'B2');"
            "INSERT INTO customer (code, lname, curuser, curdate, initialstore) VALUES "
            "('K1', 'New', 'U1', '2019-12-05 10:00:00', 'S1'), ('00001', 'Anonymous', 'U1', '2010-01-01 00:00:00', "
            "'S1');"
            "INSERT INTO club_customer (club, customer, active) VALUES ('CL1', 'K1', 1);"
            // Two sales by U1 on this device: K1 buys two shirts (20 each) and a mug (5); the anonymous customer a
            // mug (5). A cancelled sale and one of another device do not count.
            "INSERT INTO dt (map, pda, store, iuser, doccode, insdate, customer, canceled) VALUES "
            "(1, 'PDA-A1', 'S1', 'U1', 'RS', '2019-12-05 11:00:00', 'K1', 0), "
            "(2, 'PDA-A1', 'S1', 'U1', 'RS', '2019-12-06 11:00:00', '00001', 0), "
            "(3, 'PDA-A1', 'S1', 'U1', 'RS', '2019-12-06 12:00:00', 'K1', 1), "
            "(4, 'PDA-B9', 'S1', 'U1', 'RS', '2019-12-06 12:00:00', 'K1', 0);"
            "INSERT INTO pt (map, line, pda, item, qty, exp_value, imp_value) VALUES "
            "(1, 1, 'PDA-A1', 'I1', 2, 40, 0), (1, 2, 'PDA-A1', 'I2', 1, 5, 0), (2, 1, 'PDA-A1', 'I2', 1, 5, 0), "
            "(3, 1, 'PDA-A1', 'I1', 9, 90, 0), (4, 1, 'PDA-B9', 'I1', 9, 90, 0);");
        // The inserts go past the ORM, so models cached earlier are dropped before the report
        // reads the database.
        NEBOrmClass::uncacheAllModelsDictionary();
    }
    static Figures sales(const std::optional<std::string>& club) {
        return DashboardObject::getOfflineDataForType(1, club, from(), to(), nullptr);
    }
    // The period runs to the last second of December 2019. It holds the sales and the entry date
    // of K1, but not that of the anonymous customer, who dates from 2010.
    static ns::Date from() { return at("2019-12-01 00:00:00"); }
    static ns::Date to() { return at("2019-12-31 23:59:59"); }
    // "dim1.code=qty/value" of each figure.
    static std::vector<std::string> texts(const Figures& figures) {
        // Numbers are cut to whole ones, enough for the round values used here. A missing number
        // shows as -1 and a missing dimension or code as "?", so neither can pass for a real 0 or
        // an empty text.
        std::vector<std::string> out;
        for (const auto& f : figures)
            out.push_back(f->dim1().value_or("?") + "." + f->code().value_or("?") + "=" +
                          std::to_string(static_cast<int>(f->qty().value_or(-1))) + "/" +
                          std::to_string(static_cast<int>(f->value().value_or(-1))));
        return out;
    }
};

// The expected lists are compared in order, so the test also fixes the sorting by dimension and
// then by code.
TEST_F(DashboardOfflineTest, SalesByDimensionFollowTheClubsBrands) {
    // Items without a category are reported under a translated code, so the expected text is
    // looked up instead of written out.
    const std::string none = NSStringTranslationAdditions::getLanguageTranslationForSelectedKey("noneCode");
    // Each dimension splits the same total of 4 pieces and 50 of value: 2/40 and 2/10 for the
    // brands and the first category, and one undivided 4/50 for the three categories the items
    // leave empty.
    const std::vector<std::string> all{"brand.B1=2/40",         "brand.B2=2/10",          "cat1.C1=2/40",
                                       "cat1.C2=2/10",          "cat2." + none + "=4/50", "cat3." + none + "=4/50",
                                       "cat4." + none + "=4/50"};
    struct Case {
        const char* name;
        std::optional<std::string> club;
        std::vector<std::string> figures;
    };
    // A club narrows the sales to its brands in every dimension, so with CL1 even the "none"
    // figures fall from 4/50 to 2/40. A club that lists no brands does not narrow at all: CL3
    // shows the full list, not an empty one.
    const std::vector<Case> cases{
        {"every club", std::nullopt, all},
        {"a blank club", std::string("  "), all},
        {"a club without brands", std::string("CL3"), all},
        {"a club of one brand",
         std::string("CL1"),
         {"brand.B1=2/40", "cat1.C1=2/40", "cat2." + none + "=2/40", "cat3." + none + "=2/40",
          "cat4." + none + "=2/40"}},
        {"a club code holding a quote",
         std::string("C'Q"),
         {"brand.B2=2/10", "cat1.C2=2/10", "cat2." + none + "=2/10", "cat3." + none + "=2/10",
          "cat4." + none + "=2/10"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Figures figures = sales(c.club);
        EXPECT_EQ(texts(figures), c.figures);
        for (const auto& f : figures) EXPECT_EQ(f->iuser(), std::optional<std::string>("U1"));
    }
    // Index 2 is cat1.C1, whose description must come from the category table and not from the
    // item, which is called "Shirt".
    EXPECT_EQ(sales(std::nullopt)[2]->descr(), std::optional<std::string>("Shirts"));
}

TEST_F(DashboardOfflineTest, KeyFiguresCountDocumentsAndKnownCustomers) {
    const Figures kpi = DashboardObject::getOfflineDataForType(4, std::nullopt, from(), to(), nullptr);
    ASSERT_EQ(kpi.size(), 4u);
    // 2 documents, 4 pieces, 50 of value; one of the two has a known customer, who is one customer.
    const std::vector<double> expected{2, 25, 50, 1};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(kpi[i]->qty().value_or(-1), expected[i]) << i;
        // Offline key figures belong to no user, unlike the offline sales, so a choice of one user
        // on the screen filters them out.
        EXPECT_FALSE(kpi[i]->iuser());
        EXPECT_EQ(kpi[i]->descr(), "labelDashboardKPI" + std::to_string(i + 1));
    }
    // Only the club's brands and customers: K1's shirts.
    const Figures club = DashboardObject::getOfflineDataForType(4, std::string("CL1"), from(), to(), nullptr);
    ASSERT_EQ(club.size(), 4u);
    // The club sells B1, so the shirts of the first document are left: 40 / 1 = 40. If the
    // document holding just a mug still counted as a divisor, the result would be 20.
    EXPECT_DOUBLE_EQ(*club[1]->qty(), 40);
    // A period without documents: four zeros, the divisors never below 1.
    const Figures empty = DashboardObject::getOfflineDataForType(4, std::nullopt, at("2020-01-01 00:00:00"),
                                                                 at("2020-01-02 00:00:00"), nullptr);
    ASSERT_EQ(empty.size(), 4u);
    for (const auto& f : empty) EXPECT_EQ(f->qty(), std::optional<double>(0));
    // The quote of a club code is a value, not SQL.
    EXPECT_EQ(DashboardObject::getOfflineDataForType(4, std::string("C'Q"), from(), to(), nullptr).size(), 4u);
}

TEST_F(DashboardOfflineTest, NewCustomersOfTopLevelClubsAndTheirSales) {
    // Without a club the result is the same as for CL1, because CL1 is the one club with a
    // customer in the data.
    for (const std::optional<std::string>& club : {std::optional<std::string>(), std::optional<std::string>("CL1")}) {
        const Figures customers = DashboardObject::getOfflineDataForType(2, club, from(), to(), nullptr);
        ASSERT_EQ(customers.size(), 2u);
        EXPECT_EQ(customers[0]->dim2(), std::optional<std::string>("CL1"));
        EXPECT_EQ(customers[0]->qty(), std::optional<double>(1));
        // The store's uncancelled sales to K1, from any device.
        EXPECT_EQ(customers[1]->qty(), std::optional<double>(2));
        EXPECT_EQ(customers[0]->iuser(), std::optional<std::string>("U1"));
    }
    // A club without new customers gives no figures, rather than two zeros as the key figures do
    // for an empty period.
    EXPECT_TRUE(DashboardObject::getOfflineDataForType(2, std::string("C'Q"), from(), to(), nullptr).empty());
    EXPECT_TRUE(DashboardObject::getOfflineDataForType(3, std::nullopt, from(), to(), nullptr).empty());
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
