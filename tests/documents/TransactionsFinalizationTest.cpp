// Unfinished documents on the tables: finalising moves the temporary rows into the final tables with their change
// log, drops empty lines and gifts, renumbers the lines in their old order with their points, copies a named
// customer's sales and logs the customer for the second send channel; a failing statement leaves everything as it
// was; deleting removes exactly the document's rows. Keys and codes with quotes are carried as data.
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "ReferenceRows.h"
#include "Synchro/SynchroMethods.h"
#include "TestContainer.h"
#include "documents/TransactionsObject.h"
#include "documents/TransactionsObjectTesting.h"
#include "ns/Bundle.h"
#include "ns/Strings.h"
#include "records/ClubCustomer.h"
#include "records/Customer.h"
#include "records/Document.h"
#include "records/Dt.h"
#include "records/Gt.h"
#include "records/GtShipping.h"
#include "records/Item.h"
#include "records/Itemtype.h"
#include "records/Pt.h"
#include "records/PtLoyal.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace apptest;
using ns::Value;

// The device code and the customer code each contain a single quote, so a statement that pasted
// either one unescaped between quotes would end its literal early. The checks below depend on
// these values surviving the move unchanged.
constexpr const char* kPda = "PDA'7";
constexpr const char* kCustomer = "C'1";

// Fixture holding the reference rows and the builders for unfinished documents. Each test builds a
// header, adds its lines, finalises or deletes, and then counts rows with raw SQL instead of going
// through the records being tested.
class TransactionsFinalizationTest : public AppRecordsTest {
protected:
    void SetUp() override {
        AppRecordsTest::SetUp();
        // Sale, return, customer order and an order: each the store's retail kind (type 3) that copies sales.
        for (auto [code, group, imp, exp] : std::vector<std::tuple<const char*, int, int, int>>{
                 {"RS", 2, 0, 1}, {"RR", 3, 1, 0}, {"CO", 6, 0, 0}, {"OR", 1, 1, 0}})
            saveRow<Document>({{"code", Value(code)},
                               {"descr", Value(code)},
                               {"type", Value(3)},
                               {"type_group", Value(group)},
                               {"imp_qty", Value(imp)},
                               {"exp_qty", Value(exp)}});
        // The item type is saved before the items because each of them names T1.
        saveRow<Itemtype>({{"code", Value("T1")}, {"descr", Value("Shoes")}});
        for (const char* code : {"I1", "I2", "I3", "I4", "I5"})
            saveRow<Item>(
                {{"code", Value(code)}, {"descr", Value(code)}, {"itemtype", Value("T1")}, {"active", Value(1)}});
        // The customer and an active club membership are both needed: the second channel test
        // expects one log row for each of them.
        saveRow<Customer>({{"code", Value(kCustomer)}, {"fname", Value("Ann")}, {"lname", Value("O'Hara")}});
        saveRow<ClubCustomer>({{"club", Value("CL1")}, {"customer", Value(kCustomer)}, {"active", Value(1)}});
        // The settings live in a file outside the database, so each test starts by writing them
        // with documents switched off, whatever was there before.
        useSend2Documents(false);
    }
    // Switches documents off again before the base class tears down, so that neither the settings
    // file nor a remembered answer carries over into later tests.
    void TearDown() override {
        useSend2Documents(false);
        AppRecordsTest::TearDown();
    }

    // Whether the second send channel's settings list documents; the engine reads them again afterwards.
    static void useSend2Documents(bool on) {
        // Overwrites the whole settings file. SEND2 is always present: it is an empty dictionary
        // when off, and lists Dt and Pt when on.
        const std::string path = ns::Bundle::main()->bundlePath() + "/SynchroSettings.plist";
        Value send2{ns::Dictionary{}};
        if (on) send2 = Value{{"documents", Value::array({Value("Dt"), Value("Pt")})}};
        testsupport::writePlist(path, Value{{"DEFAULT", Value{{"SEND2", send2}}}});
        // Two remembered states have to go: the one held by SynchroMethods and the separate answer
        // held by TransactionsObject. Dropping only the first would leave the old answer in force,
        // as TheSecondChannelsAnswerIsKeptForTheProcess shows.
        SynchroMethods::resetProcessStateForTesting();
        TransactionsObjectTesting::forgetDtTransferActiveForSend2();
    }

    // Saves an unfinished header and returns the record, which the other helpers use for its map
    // and pda. Defaults are filled in first so that the setters after them win. Different
    // documents within one test need a different map or a different pda, since the two together
    // form the key.
    static std::shared_ptr<DtTemp> header(long long map, const std::string& doccode,
                                          const std::string& customer = kCustomer, const std::string& pda = kPda) {
        auto dt = std::make_shared<DtTemp>();
        dt->initWithDefaultValues();
        dt->setMap(Value(map));
        dt->setPda(Value(pda));
        dt->setDoccode(Value(doccode));
        dt->setCustomer(Value(customer));
        dt->setStore(Value(kStore));
        dt->setStatus(Value(1));
        dt->saveOnConnection(nullptr, false);
        return dt;
    }
    // One document line as a test writes it. The quantities are of type Value so that a case can
    // leave them null as well as zero; the transformation quantity is null unless given.
    struct Line {
        int line;
        const char* item;
        Value qty;
        Value transformation = Value();
    };
    // Writes each line as a pt_temp row plus a pt_loyal_temp row under the same map, pda and line.
    // Quantity and value are booked on the outgoing side at price 10, so a quantity of 2 gives an
    // exp_value of 20.
    static void lines(const Dt& dt, const std::vector<Line>& rows) {
        for (const Line& l : rows) {
            saveRow<PtTemp>({{"map", dt.map()},
                             {"pda", dt.pda()},
                             {"line", Value(l.line)},
                             {"item", Value(l.item)},
                             {"qty", l.qty},
                             {"qty_transformation", l.transformation},
                             {"price", Value(10)},
                             {"exp_qty", l.qty},
                             {"imp_qty", Value(0)},
                             {"exp_value", Value(l.qty.doubleValue() * 10)},
                             {"imp_value", Value(0)}});
            saveRow<PtLoyalTemp>({{"map", dt.map()},
                                  {"pda", dt.pda()},
                                  {"line", Value(l.line)},
                                  {"club", Value("CL1")},
                                  {"loyalty_policy_data", Value(1)},
                                  {"loyal", Value(l.line * 100)}});
        }
    }
    // Counts a document's rows by both key parts, because two devices may use the same map. Quotes
    // in pda are doubled, so PDA'7 is written as 'PDA''7' in the statement.
    static long long count(const std::string& table, const Dt& dt) {
        return rawScalar("SELECT count(*) FROM " + table + " WHERE map = " + dt.map().stringValue() + " AND pda = '" +
                         ns::replacingOccurrences(dt.pda().stringValue(), "'", "''") + "'");
    }
    static std::string pdaLiteral(const Dt& dt) {
        return "'" + ns::replacingOccurrences(dt.pda().stringValue(), "'", "''") + "'";
    }
    // Keeps only the first entry of each row, so the query must select a single column. The result
    // follows the query's order; use ORDER BY when several rows are compared.
    static std::vector<std::string> column(const std::string& sql) {
        std::vector<std::string> values;
        for (const auto& row : rawRows(sql)) values.push_back(row.begin()->second);
        return values;
    }
    // Without an error argument the helper itself expects success and reports the error's domain.
    // With one, it checks nothing and the caller must inspect the result.
    static void finalize(const std::shared_ptr<Dt>& dt, ns::Error* error = nullptr) {
        ns::Error local;
        TransactionsObject::finalizeTempTransaction(dt, std::nullopt, error ? error : &local);
        if (!error) {
            EXPECT_FALSE(local.isSet()) << local.domain;
        }
    }
    // The list comes from TransactionsObject itself, so a table added there is checked here too.
    // The deletion test expects one surviving row in each listed table, so a new table must also
    // be seeded there.
    static const std::vector<std::string>& tempTables() { return TransactionsObject::tempTablesArray(); }
};

TEST_F(TransactionsFinalizationTest, LinesLoseTheEmptyOnesAndAreNumberedInTheirOldOrderWithTheirPoints) {
    struct Case {
        const char* name;
        std::vector<Line> rows;                   // in the order they are written
        std::vector<std::string> lineItemPoints;  // "line:item:points" of the final lines, by line
    };
    const std::vector<Case> cases{
        {"a removed line and an empty one",
         {{1, "I1", Value(2)}, {2, "I2", Value(1)}, {4, "I4", Value(0)}, {5, "I5", Value(3)}},
         {"1:I1:100", "2:I2:200", "3:I5:500"}},
        {"no gaps",
         {{1, "I1", Value(1)}, {2, "I2", Value(1)}, {3, "I3", Value(1)}},
         {"1:I1:100", "2:I2:200", "3:I3:300"}},
        {"a transformation quantity keeps a line",
         {{1, "I1", Value(0), Value(2)}, {3, "I3", Value()}, {4, "I4", Value(1)}},
         {"1:I1:100", "2:I4:400"}},
        {"the dropped line's points do not meet the line renumbered into its number",
         {{1, "I1", Value(1)}, {2, "I2", Value(1)}, {3, "I3", Value(0)}, {5, "I5", Value(1)}},
         {"1:I1:100", "2:I2:200", "3:I5:500"}},
        {"rows written out of order",
         {{5, "I5", Value(1)}, {1, "I1", Value(1)}, {3, "I3", Value(1)}},
         {"1:I1:100", "2:I3:300", "3:I5:500"}},
        {"exactly one missing number",
         {{1, "I1", Value(1)}, {2, "I2", Value(0)}, {3, "I3", Value(2)}},
         {"1:I1:100", "2:I3:300"}},
        {"no gap but the last line emptied",
         {{1, "I1", Value(1)}, {2, "I2", Value(1)}, {3, "I3", Value(0)}},
         {"1:I1:100", "2:I2:200"}},
    };
    // Each case gets its own map, starting at 101, because the final rows of earlier cases stay in
    // the tables.
    long long map = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto dt = header(++map, "RS");
        lines(*dt, c.rows);
        finalize(dt);
        const std::string where = " WHERE pt.map = " + std::to_string(map) + " AND pt.pda = " + pdaLiteral(*dt);
        // The join uses the new line number, so it fails if pt and pt_loyal were renumbered
        // differently. With the left join, a line that lost its points still yields a row, which
        // then does not match.
        EXPECT_EQ(column("SELECT pt.line || ':' || pt.item || ':' || pt_loyal.loyal FROM pt LEFT JOIN pt_loyal ON "
                         "pt_loyal.map = pt.map AND pt_loyal.pda = pt.pda AND pt_loyal.line = pt.line" +
                         where + " ORDER BY pt.line"),
                  c.lineItemPoints);
        // The join cannot reveal points left behind without a line, so the rows of pt_loyal are
        // counted separately.
        EXPECT_EQ(count("pt_loyal", *dt), static_cast<long long>(c.lineItemPoints.size()));
        EXPECT_EQ(count("pt_log", *dt), static_cast<long long>(c.lineItemPoints.size()));
        EXPECT_EQ(count("pt_loyal_log", *dt), static_cast<long long>(c.lineItemPoints.size()));
        // Dropped lines must leave the temporary tables as well, not only those that were moved.
        for (const std::string& table : tempTables()) EXPECT_EQ(count(table, *dt), 0) << table;
    }
}

TEST_F(TransactionsFinalizationTest, EveryMovedRowHasOnePendingInsertLogAndTheHeadersDate) {
    auto dt = header(7, "RS");
    lines(*dt, {{1, "I1", Value(1)}, {2, "I2", Value(2)}});
    // One gift has quantity 1 and the next has 0, so exactly one should arrive. That one is also
    // enough to keep the shipping address.
    saveRow<GtTemp>(
        {{"map", dt->map()}, {"pda", dt->pda()}, {"item", Value("I1")}, {"club", Value("CL1")}, {"qty", Value(1)}});
    saveRow<GtTemp>(
        {{"map", dt->map()}, {"pda", dt->pda()}, {"item", Value("I2")}, {"club", Value("CL1")}, {"qty", Value(0)}});
    saveRow<GtShippingTemp>({{"map", dt->map()}, {"pda", dt->pda()}, {"address", Value("Main 1")}});
    // Read before finalising, because the header's temporary row is gone afterwards.
    const std::string curdate = rawRows("SELECT curdate FROM dt_temp WHERE map = 7").front().at("curdate");

    finalize(dt);

    const std::string key = " WHERE map = 7 AND pda = " + pdaLiteral(*dt);
    EXPECT_EQ(rawScalar("SELECT count(*) FROM dt" + key + " AND status = 1"), 1);
    EXPECT_EQ(count("gt", *dt), 1) << "a gift without quantity is not finalised";
    EXPECT_EQ(count("gt_shipping", *dt), 1);
    for (const char* log : {"dt_log", "pt_log", "pt_loyal_log", "gt_log", "gt_shipping_log"}) {
        SCOPED_TRACE(log);
        // Cuts the four characters of "_log" to get the logged table, for example pt_loyal from
        // pt_loyal_log.
        const std::string table = std::string(log).substr(0, std::string(log).size() - 4);
        // The number of pending insert logs must equal the number of final rows: 1 for dt, 2 for
        // pt and pt_loyal, 1 for gt and gt_shipping.
        EXPECT_EQ(
            rawScalar(std::string("SELECT count(*) FROM ") + log + key +
                      " AND log_action = 'INSERT' AND log_transfer = 0 AND log_transfer2 = 0 AND log_date IS NOT NULL"),
            count(table, *dt));
    }
    // A single distinct value proves that both lines carry the header's date, which lines() does
    // not set.
    EXPECT_EQ(column("SELECT DISTINCT curdate FROM pt" + key), std::vector<std::string>{curdate});
    EXPECT_EQ(column("SELECT DISTINCT curdate FROM pt_loyal" + key), std::vector<std::string>{curdate});
}

// The only gift has quantity 0, so no gift is left and the address must be dropped too, from the
// final and the temporary table alike.
TEST_F(TransactionsFinalizationTest, AShippingAddressWithoutGiftsIsNotFinalised) {
    auto dt = header(8, "RS");
    lines(*dt, {{1, "I1", Value(1)}});
    saveRow<GtTemp>(
        {{"map", dt->map()}, {"pda", dt->pda()}, {"item", Value("I1")}, {"club", Value("CL1")}, {"qty", Value(0)}});
    saveRow<GtShippingTemp>({{"map", dt->map()}, {"pda", dt->pda()}, {"address", Value("Main 1")}});
    finalize(dt);
    EXPECT_EQ(count("gt", *dt), 0);
    EXPECT_EQ(count("gt_shipping", *dt), 0);
    EXPECT_EQ(count("gt_shipping_temp", *dt), 0);
}

TEST_F(TransactionsFinalizationTest, ANamedCustomersSaleOrReturnIsCopiedToTheSalesHistory) {
    struct Case {
        const char* doccode;
        std::string customer;
        long long salesRows;
    };
    // All four kinds share type 3, so the group decides: 2 and 3 are copied, 6 and 1 are not. The
    // default customer's sale is not copied even though its kind qualifies.
    const std::vector<Case> cases{
        {"RS", kCustomer, 2}, {"RR", kCustomer, 2}, {"RS", Customer::defCustomerCode(), 0},
        {"CO", kCustomer, 0}, {"OR", kCustomer, 0},
    };
    long long map = 200;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.doccode) + " " + c.customer);
        auto dt = header(++map, c.doccode, c.customer);
        lines(*dt, {{1, "I1", Value(1)}, {2, "I2", Value(2)}});
        finalize(dt);
        // The document itself is finalised in every case; only the copy to the sales history
        // varies.
        EXPECT_EQ(count("dt", *dt), 1);
        EXPECT_EQ(count("pt_sales", *dt), c.salesRows);
        EXPECT_EQ(count("pt_sales_log", *dt), c.salesRows);
        if (c.salesRows) {
            EXPECT_EQ(column("SELECT DISTINCT customer FROM pt_sales WHERE map = " + std::to_string(map)),
                      std::vector<std::string>{c.customer});
        }
    }
}

TEST_F(TransactionsFinalizationTest, TheCustomerIsLoggedOnceForTheSecondChannelWhenItTransfersDocuments) {
    // Not transferring documents: no customer rows.
    auto first = header(301, "RS");
    lines(*first, {{1, "I1", Value(1)}});
    finalize(first);
    EXPECT_EQ(rawScalar("SELECT count(*) FROM customer_log"), 0);
    EXPECT_EQ(rawScalar("SELECT count(*) FROM club_customer_log"), 0);

    // Switching on in mid-test works because the helper also forgets any answer remembered while
    // document 301 was finalised.
    useSend2Documents(true);
    const std::vector<std::pair<long long, std::string>> documents{
        {302, "RS"}, {303, "RR"}, {304, "OR"}};  // two customer sales, then a store order
    for (const auto& [map, doccode] : documents) {
        auto dt = header(map, doccode);
        lines(*dt, {{1, "I1", Value(1)}});
        finalize(dt);
    }
    auto anonymous = header(305, "RS", Customer::defCustomerCode());
    lines(*anonymous, {{1, "I1", Value(1)}});
    finalize(anonymous);

    // Two qualifying documents leave a single customer row, and the store order and the anonymous
    // sale add none. The flags 1 and 0 mean the row is pending for the second channel only, unlike
    // the document logs, which start with both at 0.
    EXPECT_EQ(column("SELECT code || '|' || log_action || '|' || log_transfer || '|' || log_transfer2 || '|' || lname "
                     "FROM customer_log"),
              std::vector<std::string>{std::string(kCustomer) + "|INSERT|1|0|O'Hara"});
    EXPECT_EQ(column("SELECT customer || '|' || club || '|' || log_transfer || '|' || log_transfer2 FROM "
                     "club_customer_log"),
              std::vector<std::string>{std::string(kCustomer) + "|CL1|1|0"});
}

TEST_F(TransactionsFinalizationTest, TheSecondChannelsAnswerIsKeptForTheProcess) {
    useSend2Documents(true);
    EXPECT_TRUE(TransactionsObject::isDtTransferActiveForSend2());
    const std::string path = ns::Bundle::main()->bundlePath() + "/SynchroSettings.plist";
    // The file no longer lists documents, yet after resetting only SynchroMethods the answer stays
    // true. It changes once TransactionsObject forgets its own copy.
    testsupport::writePlist(path, Value{{"DEFAULT", Value{{"SEND2", Value(ns::Dictionary{})}}}});
    SynchroMethods::resetProcessStateForTesting();
    EXPECT_TRUE(TransactionsObject::isDtTransferActiveForSend2());
    TransactionsObjectTesting::forgetDtTransferActiveForSend2();
    EXPECT_FALSE(TransactionsObject::isDtTransferActiveForSend2());
}

TEST_F(TransactionsFinalizationTest, AFailingStatementLeavesTheDatabaseAsItWas) {
    useSend2Documents(true);
    auto dt = header(9, "RS");
    // Status 0 is stored while the record in memory is set to 1 just before finalising. A 1 found
    // in dt_temp after the failure would mean that a write had survived.
    dt->setStatus(Value(0));
    dt->saveOnConnection(nullptr, false);
    lines(*dt, {{1, "I1", Value(1)}, {2, "I2", Value(0)}, {4, "I4", Value(3)}});
    // The trigger refuses the log row of the sales copy. In SQLite, ABORT undoes only the failing
    // statement, so earlier statements disappear only if the whole transaction is rolled back.
    rawExecute(
        "CREATE TRIGGER refuse_pt_sales BEFORE INSERT ON pt_sales_log BEGIN SELECT RAISE(ABORT, 'refused "
        "history'); END");
    dt->setStatus(Value(1));

    ns::Error error;
    finalize(dt, &error);
    // Stops here if no error came back, since the remaining checks assume a failed run.
    ASSERT_TRUE(error.isSet());
    EXPECT_NE(error.domain.find("refused history"), std::string::npos) << error.domain;
    EXPECT_EQ(error.code, 0);

    for (const char* table : {"dt", "pt", "pt_loyal", "pt_sales", "dt_log", "pt_log", "pt_loyal_log"})
        EXPECT_EQ(count(table, *dt), 0) << table;
    // The second channel is on and the customer qualifies, so an empty log shows that this write
    // is covered by the same undo.
    EXPECT_EQ(rawScalar("SELECT count(*) FROM customer_log"), 0);
    EXPECT_EQ(rawScalar("SELECT status FROM dt_temp WHERE map = 9"), 0);
    EXPECT_EQ(column("SELECT line FROM pt_temp WHERE map = 9 ORDER BY line"),
              (std::vector<std::string>{"1", "2", "4"}));
    EXPECT_EQ(count("pt_loyal_temp", *dt), 3);

    rawExecute("DROP TRIGGER refuse_pt_sales");
    finalize(dt);
    EXPECT_EQ(column("SELECT line FROM pt WHERE map = 9 ORDER BY line"), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(count("pt_sales", *dt), 2);
}

TEST_F(TransactionsFinalizationTest, DeletingRemovesOnlyTheDocumentsTemporaryRows) {
    auto dt = header(11, "RS");
    // Shares map 11 with the first document, so only pda tells them apart. Its pda reads like an
    // SQL condition and would match other rows if it were pasted in unescaped.
    auto sameNumberOtherDevice = header(11, "RS", kCustomer, "PDA' OR '1'='1");
    for (const auto& d : {dt, sameNumberOtherDevice}) {
        lines(*d, {{1, "I1", Value(1)}});
        saveRow<GtTemp>(
            {{"map", d->map()}, {"pda", d->pda()}, {"item", Value("I1")}, {"club", Value("CL1")}, {"qty", Value(1)}});
        saveRow<GtShippingTemp>({{"map", d->map()}, {"pda", d->pda()}, {"address", Value("Main 1")}});
    }
    ns::Error error;
    TransactionsObject::deleteTempTransaction(dt, &error);
    EXPECT_FALSE(error.isSet());
    for (const std::string& table : tempTables()) {
        EXPECT_EQ(count(table, *dt), 0) << table;
        // Each table must still hold exactly one row for the other device; a deletion by map alone
        // would leave none.
        EXPECT_EQ(count(table, *sameNumberOtherDevice), 1) << table;
    }
    // Deleting an unfinished document must not create a final one.
    EXPECT_EQ(rawScalar("SELECT count(*) FROM dt"), 0);

    // Nothing given: nothing happens and the error is cleared.
    error = ns::Error("stale", 1);
    TransactionsObject::deleteTempTransaction(nullptr, &error);
    EXPECT_FALSE(error.isSet());
    // An empty list behaves like the null document above: the error stays clear and the other
    // device's header remains.
    TransactionsObject::modifyTempTransactions({}, std::nullopt, TransactionsObject::kActionFinalize, &error);
    EXPECT_FALSE(error.isSet());
    EXPECT_EQ(count("dt_temp", *sameNumberOtherDevice), 1);
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
