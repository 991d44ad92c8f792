// A customer's purchase history read from a real encrypted database made from the bundle's scripts: the sales lines
// (samples, returns, cancelled lines), the open customer orders (cancelled, transformed and other documents left
// out), the gift exchanges of one club, the language of descriptions and justifications, the brands of the user's
// department, codes and texts holding quotes, a database that cannot be read, and the remaining life cycle with its
// colour.
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "SetupClasses/SettingsBundle.h"
#include "customers/profile/CustomerTransactionObject.h"
#include "ns/Clock.h"
#include "orm/NEBOrmModel.h"

namespace {
namespace ORVAN_TEST_FILE {

using ns::Value;
using Rows = CustomerTransactionObject::Rows;

// Turns text into an SQL string literal by doubling each single quote, so O'Neil becomes
// 'O''Neil'. The raw inserts below are built by joining strings, and without this a quote in a
// code would end the literal early. The fetches under test receive the plain text instead.
std::string quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
}

// The result is dereferenced unchecked, so the text must parse in the database's date and time
// format, such as "2026-03-05 10:00:00".
ns::Date dbDate(const char* text) { return *GlobalFormatters::dbDateTimeFormatter()->dateFromString(text); }

// Reduces a fetch to its item codes in row order, so one comparison checks content and sorting
// together. An absent result and an empty one both give an empty list; tests that must tell them
// apart check has_value first.
std::vector<std::string> codes(const std::optional<Rows>& rows) {
    std::vector<std::string> out;
    // A row with a null code still adds an entry, an empty string, so the length of the list
    // equals the number of rows.
    if (rows)
        for (const auto& row : *rows) out.push_back(row->code().isNull() ? "" : row->code().stringValue());
    return out;
}

// Flags of a sales line.
struct Line {
    // With all three at 0 the line is an ordinary sale. Designated initialisers must follow this
    // declaration order, and those left out stay 0: {.isSample = 1} is an uncancelled sample that
    // is not a return.
    int canceled{0};
    int isSample{0};
    int isReturn{0};
};

// Builds a small catalogue in SetUp, then lets each test add its own documents through sale, order
// and exchange. These write with raw SQL, so the fetches are checked against rows their own code
// did not produce.
class CustomerPurchaseHistoryTest : public apptest::AppRecordsTest {
protected:
    // The base SetUp runs first because the clock and the tables used below come from it.
    void SetUp() override {
        AppRecordsTest::SetUp();
        // The remaining life cycle is counted from the current time, so the clock is set to a
        // known moment before any row is read.
        clock->setNow(dbDate("2026-03-05 10:00:00"));
        // Selects the language whose translations the fetches should prefer. It matches the 'el'
        // rows inserted below.
        SettingsBundle::writeToSettingsValueForSetting(Value("el"), kSettingLanguage);
        using apptest::rawExecute;
        rawExecute("INSERT INTO store (code, descr) VALUES ('S1', 'Harbour')");
        // Department D1 starts with no brands assigned, so nothing is filtered by brand until a
        // test adds rows to depbrd_sales.
        rawExecute("INSERT INTO iuser (code, descr, department) VALUES ('U1', 'Anna', 'D1')");
        // T2 has vsales2 set to 1, which is what marks an order line of such an item as a sample.
        // Sales lines carry their own is_sample flag instead.
        rawExecute(
            "INSERT INTO itemtype (code, descr, rgb, vsales2) VALUES ('T1', 'Shoes', '200|10|10', 0), "
            "('T2', 'Samples', NULL, 1)");
        // The items differ on purpose: A1 has a 30-day life cycle, A2 has none, and A3 has 10 days
        // but belongs to the sample type. A2 is the only one of brand B2, which the department
        // tests rely on.
        rawExecute(
            "INSERT INTO item (code, descr, brand, itemtype, lifecycle, has_photo) VALUES "
            "('A1', 'Boots', 'B1', 'T1', 30, 1), ('A2', 'Scarf', 'B2', 'T1', NULL, 0), "
            "('A3', 'Tester', 'B1', 'T2', 10, 0)");
        // Only A1 is translated, so A2 and A3 show the fallback to the item's own description. J1
        // and J2 are split in the same way for justifications.
        rawExecute("INSERT INTO item_lang_descr (code, language, descr) VALUES ('A1', 'el', 'Μπότες')");
        rawExecute("INSERT INTO justification (code, descr) VALUES ('J1', 'Gift'), ('J2', 'Repair')");
        rawExecute("INSERT INTO justification_lang_descr (code, language, descr) VALUES ('J1', 'el', 'Δώρο')");
        rawExecute("INSERT INTO document (code, descr) VALUES ('06', 'Customer order'), ('01', 'Order')");
    }
    // Clears the language chosen in SetUp so that it does not carry over into other tests, and
    // does so before the base fixture is taken down.
    void TearDown() override {
        SettingsBundle::writeToSettingsValueForSetting(Value(), kSettingLanguage);
        AppRecordsTest::TearDown();
    }

    // One sales line of device "P1", store "S1" and user "U1": 2 at 10 less 5%, value 18 with VAT 2, gift 1,
    // justification "J1".
    static void sale(int map, int line, const std::string& customer, const std::string& item, const char* date,
                     Line flags = {}) {
        // Only the customer and the item go through quoted; the date is placed between plain
        // quotes and must not contain one. Value 18 and VAT 2 are stored apart, so a fetched value
        // of 20 proves that they were added.
        apptest::rawExecute(
            "INSERT INTO pt_sales (map, pda, line, insdate, customer, store, iuser, canceled, is_return, item, "
            "is_sample, price, disc_perc, qty_gift, qty, value, vat_value, justification, notes) VALUES (" +
            std::to_string(map) + ", 'P1', " + std::to_string(line) + ", '" + date + "', " + quoted(customer) +
            ", 'S1', 'U1', " + std::to_string(flags.canceled) + ", " + std::to_string(flags.isReturn) + ", " +
            quoted(item) + ", " + std::to_string(flags.isSample) + ", 10, 5, 1, 2, 18, 2, 'J1', 'note')");
    }
    // Writes a header in dt and one line in pt, tied together by the same map and device P1.
    // relmapTo is pasted in as bare SQL, so callers pass "NULL" for an open order or a number such
    // as "99" for a transformed one.
    static void order(int map, const std::string& customer, const char* doccode, int canceled, const char* relmapTo,
                      const char* date, const std::string& item) {
        apptest::rawExecute(
            "INSERT INTO dt (map, pda, store, iuser, doccode, insdate, customer, canceled, relmap_to) "
            "VALUES (" +
            std::to_string(map) + ", 'P1', 'S1', 'U1', '" + doccode + "', '" + date + "', " + quoted(customer) + ", " +
            std::to_string(canceled) + ", " + relmapTo + ")");
        // The line is 3 pieces at 10, hence linevalue 30. Its justification is J2, the one without
        // a translation.
        apptest::rawExecute(
            "INSERT INTO pt (map, line, pda, item, qty, price, linevalue, disc_perc, qty_gift, notes, justification, "
            "canceled) VALUES (" +
            std::to_string(map) + ", 1, 'P1', " + quoted(item) + ", 3, 10, 30, 0, 0, NULL, 'J2', 0)");
    }
    // An exchange is a single gt row with no separate header. The 250 goes into loyal, the column
    // the fetched value is expected to come from.
    static void exchange(int map, const std::string& customer, const std::string& club, const std::string& item,
                         const char* date) {
        apptest::rawExecute(
            "INSERT INTO gt (map, pda, item, qty, loyal, club, customer, store, iuser, insdate, canceled) VALUES (" +
            std::to_string(map) + ", 'P1', " + quoted(item) + ", 1, 250, " + quoted(club) + ", " + quoted(customer) +
            ", 'S1', 'U1', '" + date + "', 0)");
    }
};

// The five lines are inserted out of the expected order, so a fetch that merely kept insertion
// order would fail.
TEST_F(CustomerPurchaseHistoryTest, SalesComeNewestFirstWithTheirColumns) {
    sale(1, 1, "C1", "A2", "2026-01-10 09:00:00");
    sale(2, 2, "C1", "A3", "2026-02-01 09:00:00", {.isSample = 1});
    sale(2, 1, "C1", "A1", "2026-02-01 09:00:00");
    // This line and the next are newer than the rest, so either one would head the list if its
    // filter were missing.
    sale(3, 1, "C1", "A1", "2026-02-20 09:00:00", {.canceled = 1});
    sale(4, 1, "C2", "A1", "2026-02-21 09:00:00");
    const auto rows = CustomerTransactionObject::fetchTransactionsForCustomerCode(std::string("C1"));
    ASSERT_TRUE(rows);
    // Within a date the ordinary line comes before the sample; the cancelled line and the other customer are out.
    EXPECT_EQ(codes(rows), (std::vector<std::string>{"A1", "A3", "A2"}));
    const CustomerTransactionObject& boots = *rows->at(0);
    // The type tells the kinds of row apart: 0 for an ordinary sale, 1 for a sample, 2 for an
    // order and 3 for an exchange, as the tests below confirm.
    EXPECT_EQ(boots.type(), Value(0));
    EXPECT_EQ(boots.descr(), Value("Μπότες"));        // the selected language
    EXPECT_EQ(rows->at(2)->descr(), Value("Scarf"));  // no translation: the item's own
    EXPECT_EQ(boots.store(), Value("Harbour"));
    EXPECT_EQ(boots.iuser_descr(), Value("Anna"));
    EXPECT_EQ(boots.justification(), Value("Δώρο"));
    EXPECT_DOUBLE_EQ(boots.value().doubleValue(), 20);  // value plus VAT
    EXPECT_DOUBLE_EQ(boots.price().doubleValue(), 10);
    EXPECT_DOUBLE_EQ(boots.disc().doubleValue(), 5);
    EXPECT_EQ(boots.rgb(), Value("200|10|10"));
    EXPECT_EQ(boots.itemtype_code(), Value("T1"));
    EXPECT_EQ(boots.lifecycle(), Value(30));
    // The two date checks are assertions because dateValue is read from the end date just after
    // them.
    ASSERT_TRUE(boots.insdate().isDate());
    ASSERT_TRUE(boots.enddate_lifecycle().isDate());
    // The sale of 1 February 09:00 plus 30 days falls on 3 March, as February 2026 has 28 days.
    // The time of day is kept.
    EXPECT_EQ(GlobalFormatters::dbDateTimeFormatter()->stringFromDate(boots.enddate_lifecycle().dateValue()),
              "2026-03-03 09:00:00");
    // A sample has no life cycle; an item without one has no end date.
    EXPECT_EQ(rows->at(1)->type(), Value(1));
    // Item A3 itself has a life cycle of 10, so the 0 here shows that being a sample overrides the
    // item's value.
    EXPECT_EQ(rows->at(1)->lifecycle(), Value(0));
    EXPECT_TRUE(rows->at(1)->enddate_lifecycle().isNull());
    EXPECT_TRUE(rows->at(2)->enddate_lifecycle().isNull());
}

// With a customer code, the document number, device and sample flag are ignored. Without one, both
// number and device are needed, and the flag then narrows the lines of that document.
TEST_F(CustomerPurchaseHistoryTest, TheCustomerCodeWinsOverTheDocumentKey) {
    sale(1, 1, "C1", "A1", "2026-01-10 09:00:00");
    sale(1, 2, "C1", "A3", "2026-01-10 09:00:00", {.isSample = 1});
    sale(2, 1, "C1", "A2", "2026-02-10 09:00:00");
    struct Case {
        const char* name;
        std::optional<std::string> customer;
        Value map;
        std::optional<std::string> pda;
        // Null asks for both kinds, 1 for samples only and 0 for ordinary lines only.
        Value sample;
        // No value means that no query is made, while an empty list means that the query ran and
        // matched nothing.
        std::optional<std::vector<std::string>> expected;
    };
    const std::vector<Case> cases{
        {"customer, key and flag: the whole history", "C1", Value(1), "P1", Value(1),
         std::vector<std::string>{"A2", "A1", "A3"}},
        {"one document", std::nullopt, Value(1), "P1", Value(), std::vector<std::string>{"A1", "A3"}},
        {"its samples", std::nullopt, Value(1), "P1", Value(1), std::vector<std::string>{"A3"}},
        {"its ordinary lines", std::nullopt, Value(1), "P1", Value(0), std::vector<std::string>{"A1"}},
        {"another device", std::nullopt, Value(1), "P2", Value(), std::vector<std::string>{}},
        {"no device: nothing runs", std::nullopt, Value(1), std::nullopt, Value(), std::nullopt},
        {"no number: nothing runs", std::nullopt, Value(), "P1", Value(), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One entry point serves every case, so the precedence between its arguments is what the
        // table really tests.
        const auto rows =
            CustomerTransactionObject::fetchTransactionsForCustomerCode(c.customer, c.map, c.pda, c.sample);
        // Asserted rather than expected, because the comparison below dereferences c.expected
        // whenever rows has a value.
        ASSERT_EQ(rows.has_value(), c.expected.has_value());
        if (rows) {
            EXPECT_EQ(codes(rows), *c.expected);
        }
    }
    EXPECT_EQ(codes(CustomerTransactionObject::fetchTransactionsForMap(Value(1), std::string("P1"), Value(1))),
              (std::vector<std::string>{"A3"}));
    // A missing customer code alone gives no result here, since these calls pass no document key
    // to fall back on.
    EXPECT_FALSE(CustomerTransactionObject::fetchOrdersForCustomerCode(std::nullopt));
    EXPECT_FALSE(CustomerTransactionObject::fetchExchangesForCustomerCode(std::nullopt, std::string("CL1")));
}

// Each excluded order differs from the accepted ones in a single respect, so a failure points at
// the filter that broke. All of them are newer and would show up at the top.
TEST_F(CustomerPurchaseHistoryTest, OnlyOpenCustomerOrdersAreListed) {
    order(10, "C1", "06", 0, "NULL", "2026-02-01 09:00:00", "A1");
    order(11, "C1", "06", 0, "NULL", "2026-02-03 09:00:00", "A3");
    order(12, "C1", "06", 1, "NULL", "2026-02-04 09:00:00", "A2");  // cancelled
    // No document 99 exists in the database; having any relmap_to value is enough to close the
    // order.
    order(13, "C1", "06", 0, "99", "2026-02-05 09:00:00", "A2");    // transformed into another document
    order(14, "C1", "01", 0, "NULL", "2026-02-06 09:00:00", "A2");  // not a customer order
    order(15, "C2", "06", 0, "NULL", "2026-02-07 09:00:00", "A2");  // another customer
    const auto rows = CustomerTransactionObject::fetchOrdersForCustomerCode(std::string("C1"));
    ASSERT_TRUE(rows);
    EXPECT_EQ(codes(rows), (std::vector<std::string>{"A3", "A1"}));
    EXPECT_EQ(rows->at(0)->type(), Value(2));
    // The order was written without a sample flag: the 1 is found through item A3, type T2 and its
    // vsales2.
    EXPECT_EQ(rows->at(0)->is_sample(), Value(1));  // from the item type
    EXPECT_DOUBLE_EQ(rows->at(1)->value().doubleValue(), 30);
    EXPECT_EQ(rows->at(1)->justification(), Value("Repair"));  // no translation: its own
    // Row 1 is item A1, whose own life cycle is 30 days, so the null comes from the row being an
    // order and not from missing item data.
    EXPECT_TRUE(rows->at(1)->lifecycle_remain().isNull());     // orders have no life cycle
    EXPECT_EQ(codes(CustomerTransactionObject::fetchOrdersForMap(Value(10), std::string("P1"))),
              (std::vector<std::string>{"A1"}));
    // Naming the document directly does not bypass the filter: order 13 is transformed, so the
    // result is present but empty.
    EXPECT_TRUE(CustomerTransactionObject::fetchOrdersForMap(Value(13), std::string("P1"))->empty());
}

// Customer C1 has one exchange in each of two clubs, so matching on the customer alone would
// return both.
TEST_F(CustomerPurchaseHistoryTest, ExchangesAreThoseOfTheClub) {
    exchange(20, "C1", "CL1", "A1", "2026-02-01 09:00:00");
    exchange(21, "C1", "CL2", "A2", "2026-02-02 09:00:00");
    const auto rows = CustomerTransactionObject::fetchExchangesForCustomerCode(std::string("C1"), std::string("CL1"));
    ASSERT_TRUE(rows);
    EXPECT_EQ(codes(rows), (std::vector<std::string>{"A1"}));
    EXPECT_EQ(rows->at(0)->type(), Value(3));
    EXPECT_DOUBLE_EQ(rows->at(0)->value().doubleValue(), 250);
    EXPECT_TRUE(rows->at(0)->lifecycle_remain().isNull());
    // A missing club differs from a missing customer: the result is there to dereference and
    // simply holds no rows.
    EXPECT_TRUE(CustomerTransactionObject::fetchExchangesForCustomerCode(std::string("C1"), std::nullopt)->empty());
    EXPECT_EQ(codes(CustomerTransactionObject::fetchExchangesForMap(Value(21), std::string("P1"), std::string("CL2"))),
              (std::vector<std::string>{"A2"}));
}

TEST_F(CustomerPurchaseHistoryTest, ADepartmentWithBrandsSeesOnlyItsBrandsInEveryKind) {
    sale(1, 1, "C1", "A1", "2026-01-10 09:00:00");
    sale(1, 2, "C1", "A2", "2026-01-10 09:00:00");
    order(10, "C1", "06", 0, "NULL", "2026-02-01 09:00:00", "A2");
    exchange(20, "C1", "CL1", "A2", "2026-02-01 09:00:00");
    // Reads all three kinds afresh on every call, so the same check can run before and after the
    // department is given its brands.
    const auto all = [] {
        return std::vector<std::vector<std::string>>{
            codes(CustomerTransactionObject::fetchTransactionsForCustomerCode(std::string("C1"))),
            codes(CustomerTransactionObject::fetchOrdersForCustomerCode(std::string("C1"))),
            codes(CustomerTransactionObject::fetchExchangesForCustomerCode(std::string("C1"), std::string("CL1")))};
    };
    // No brands are assigned yet, so everything is visible. The two sales share a date and come
    // out in line order.
    EXPECT_EQ(all(), (std::vector<std::vector<std::string>>{{"A1", "A2"}, {"A2"}, {"A2"}}));
    apptest::rawExecute("INSERT INTO brand (code, descr) VALUES ('B1', 'North'), ('B2', 'South')");
    apptest::rawExecute("INSERT INTO depbrd_sales (depcode, brand) VALUES ('D1', 'B1')");
    NEBOrmClass::uncacheAllModelsDictionary();  // the user's flag is kept with the cached user
    // D1 may now see B1 only. A1 stays, while A2 of brand B2 drops out and leaves the orders and
    // exchanges empty.
    EXPECT_EQ(all(), (std::vector<std::vector<std::string>>{{"A1"}, {}, {}}));
}

// Every value reaches the statement bound: codes, the club, the device, the language and the user holding quotes
// select exactly their own rows, and translations holding quotes come back as written.
TEST_F(CustomerPurchaseHistoryTest, QuotesInCodesAndTranslationsChangeNothing) {
    // The number is raised before use, so documents start at 101 and each text has its own. The
    // device check below depends on 101 existing.
    int map = 100;
    for (const std::string& text : apptest::injectionCorpus()) {
        ++map;
        sale(map, 1, text, "A1", "2026-01-10 09:00:00");
        order(map, text, "06", 0, "NULL", "2026-02-01 09:00:00", "A1");
        exchange(map, text, text, "A1", "2026-02-01 09:00:00");
    }
    // A second loop, so that the rows of every text are present before the first fetch. A text
    // that altered the condition would then bring back more than its single row, or none.
    for (const std::string& text : apptest::injectionCorpus()) {
        SCOPED_TRACE(text);
        EXPECT_EQ(codes(CustomerTransactionObject::fetchTransactionsForCustomerCode(text)).size(), 1u);
        EXPECT_EQ(codes(CustomerTransactionObject::fetchOrdersForCustomerCode(text)).size(), 1u);
        EXPECT_EQ(codes(CustomerTransactionObject::fetchExchangesForCustomerCode(text, text)).size(), 1u);
        // Document 101 belongs to device P1, so passing the text as the device must match nothing.
        EXPECT_TRUE(CustomerTransactionObject::fetchTransactionsForMap(Value(101), text, Value())->empty());
    }
    // A language code and a user code holding quotes, with translations that hold them too.
    const std::string language = "e'l";
    const std::string user = "U'1";
    apptest::rawExecute("INSERT INTO item_lang_descr (code, language, descr) VALUES ('A1', " + quoted(language) +
                        ", 'O''Neil boots'), ('A2', 'x', 'Wrong')");
    apptest::rawExecute("INSERT INTO justification_lang_descr (code, language, descr) VALUES ('J1', " +
                        quoted(language) + ", 'Gift''s; --')");
    // The department code holds a quote as well, so the brand lookup that starts from the user is
    // exercised with one too.
    apptest::rawExecute("INSERT INTO iuser (code, descr, department) VALUES (" + quoted(user) + ", 'Q', 'D''9')");
    apptest::rawExecute("INSERT INTO brand (code, descr) VALUES ('B1', 'North')");
    apptest::rawExecute("INSERT INTO depbrd_sales (depcode, brand) VALUES ('D''9', 'B1')");
    // These lines are still recorded under U1, whose department has no brands here. The filter
    // checked below can therefore only come from the session's user.
    sale(900, 1, "C9", "A1", "2026-01-10 09:00:00");
    sale(900, 2, "C9", "A2", "2026-01-10 09:00:00");
    SettingsBundle::writeToSettingsValueForSetting(Value(language), kSettingLanguage);
    session->setIuserCode(user);
    // Drops cached records after the switch of user, so that the new user's department and brand
    // restriction are read from the database.
    NEBOrmClass::uncacheAllModelsDictionary();
    const auto rows = CustomerTransactionObject::fetchTransactionsForCustomerCode(std::string("C9"));
    ASSERT_TRUE(rows);
    // An assertion, because the checks that follow read the first row. A2 is of brand B2, which
    // department D'9 does not have.
    ASSERT_EQ(codes(rows), (std::vector<std::string>{"A1"}));  // the department's brand only
    EXPECT_EQ(rows->at(0)->descr(), Value("O'Neil boots"));
    EXPECT_EQ(rows->at(0)->justification(), Value("Gift's; --"));
    // The statements changed nothing: every line is still there.
    EXPECT_EQ(apptest::rawScalar("SELECT count(*) FROM pt_sales"),
              2 + static_cast<long long>(apptest::injectionCorpus().size()));
}

// A failed read must give a present but empty result without throwing, unlike a missing key, which
// gives no result at all.
TEST_F(CustomerPurchaseHistoryTest, ADatabaseThatCannotBeReadShowsNoRows) {
    // The sale exists before its table is dropped, so the empty list comes from the failed read
    // and not from a customer without sales.
    sale(1, 1, "C1", "A1", "2026-01-10 09:00:00");
    apptest::rawExecute("DROP TABLE pt_sales");
    apptest::rawExecute("DROP TABLE gt");
    // Only the order lines go; the dt headers stay, so the orders fetch fails on part of what it
    // needs.
    apptest::rawExecute("DROP TABLE pt");
    // These start without a value, so has_value below also proves that each fetch returned and was
    // assigned.
    std::optional<Rows> sales, orders, exchanges;
    EXPECT_NO_THROW(sales = CustomerTransactionObject::fetchTransactionsForCustomerCode(std::string("C1")));
    EXPECT_NO_THROW(orders = CustomerTransactionObject::fetchOrdersForCustomerCode(std::string("C1")));
    EXPECT_NO_THROW(
        exchanges = CustomerTransactionObject::fetchExchangesForCustomerCode(std::string("C1"), std::string("CL1")));
    for (const auto* rows : {&sales, &orders, &exchanges}) {
        ASSERT_TRUE(rows->has_value());
        EXPECT_TRUE((*rows)->empty());
    }
}

// Rows are built by hand, without the database, to pin down when a life cycle counts and which
// colour goes with what is left.
TEST_F(CustomerPurchaseHistoryTest, RemainingLifeCycleAndItsColour) {
    struct Case {
        const char* name;
        // Whole days between the sale and now; a negative number puts the sale in the future.
        int daysAgo;
        Value lifecycle;
        Value qty;
        Value isReturn;
        // Null means that no life cycle applies, while 0 means that it has run out. The colour is
        // absent exactly in the null cases.
        Value expected;
        std::optional<std::string> colour;
    };
    // For 30 days the colour changes between 8 and 7 days left, and again between 1 and 0. A sale
    // 40 days old gives 0 and not -10. Each later case spoils one condition of the valid first
    // one: the return flag, the life cycle, the quantity or the date.
    const std::vector<Case> cases{
        {"today", 0, Value(30), Value(1), Value(0), Value(30), "productLifeCycle100BackgroundColor"},
        {"22 days ago: 8 left", 22, Value(30), Value(1), Value(0), Value(8), "productLifeCycle100BackgroundColor"},
        {"23 days ago: 7 left", 23, Value(30), Value(1), Value(0), Value(7), "productLifeCycle50BackgroundColor"},
        {"25 days ago", 25, Value(30), Value(1), Value(0), Value(5), "productLifeCycle50BackgroundColor"},
        {"29 days ago: 1 left", 29, Value(30), Value(1), Value(0), Value(1), "productLifeCycle50BackgroundColor"},
        {"40 days ago", 40, Value(30), Value(1), Value(0), Value(0), "productLifeCycle25BackgroundColor"},
        {"a return", 0, Value(30), Value(1), Value(1), Value(), std::nullopt},
        {"a sample (life cycle 0)", 0, Value(0), Value(1), Value(0), Value(), std::nullopt},
        {"no life cycle", 0, Value(), Value(1), Value(0), Value(), std::nullopt},
        {"quantity 0", 0, Value(30), Value(0), Value(0), Value(), std::nullopt},
        {"quantity below 1", 0, Value(30), Value(0.5), Value(0), Value(), std::nullopt},
        {"negative quantity", 0, Value(30), Value(-2), Value(0), Value(), std::nullopt},
        {"no quantity", 0, Value(30), Value(), Value(0), Value(), std::nullopt},
        {"a future date", -3, Value(30), Value(1), Value(0), Value(), std::nullopt},
    };
    const ns::Date now = ns::Date::now();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto row = std::make_shared<CustomerTransactionObject>();
        // The extra 60 seconds place the sale just past a whole number of days: 22 days and one
        // minute count as 22, leaving 8. With -3 the date is still almost three days ahead.
        row->setInsdate(Value(now.addingTimeInterval(-86400.0 * c.daysAgo - 60)));
        row->setLifecycle(c.lifecycle);
        row->setQty(c.qty);
        row->setIs_return(c.isReturn);
        EXPECT_EQ(row->lifecycle_remain(), c.expected);
        EXPECT_EQ(row->lifeCycleRemainBackgroundColorString(), c.colour);
    }
    // Has a life cycle and a valid quantity but no sale date, so there is nothing to count from
    // and the result is null.
    auto undated = std::make_shared<CustomerTransactionObject>();
    undated->setLifecycle(Value(30));
    undated->setQty(Value(1));
    EXPECT_TRUE(undated->lifecycle_remain().isNull());
}

TEST_F(CustomerPurchaseHistoryTest, TheRemainingLifeCycleIsKeptOnceWorkedOut) {
    sale(1, 1, "C1", "A1", "2026-03-05 09:00:00");
    auto rows = CustomerTransactionObject::fetchTransactionsForCustomerCode(std::string("C1"));
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 1u);
    // Asked before the clock moves, since this is the value that must be kept. The sale is one
    // hour old, so no whole day of the 30 is used.
    EXPECT_EQ(rows->at(0)->lifecycle_remain(), Value(30));
    clock->advance(86400.0 * 10);
    EXPECT_EQ(rows->at(0)->lifecycle_remain(), Value(30));  // the row read earlier keeps its value
    rows = CustomerTransactionObject::fetchTransactionsForCustomerCode(std::string("C1"));
    // The new fetch builds a new row object, which counts from the moved clock: ten whole days
    // used, 30 - 10 = 20.
    EXPECT_EQ(rows->at(0)->lifecycle_remain(), Value(20));  // read again: worked out anew
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
