// The sales-line copies of a retail document: the copy statement signs quantity, value and VAT by the document
// type's direction, leaves samples and protected items without value, skips lines whose item type is missing, reads
// the temporary tables for a temporary header, and the log statement writes one unsent INSERT row for every copy.
// The document's key reaches SQL as bound values.
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "orm/AppDBConnection.h"
#include "orm/NEBDbConnection.h"
#include "records/Dt.h"
#include "records/PtSales.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace apptest;
using ns::Value;

namespace {

// Checks the SQL that copies retail lines into pt_sales and logs each copy. A test writes a header
// row and its lines straight into the tables, runs the copy for that key in a transaction, and
// reads the result back with plain queries. The header object passed to the copy carries only map
// and pda, so the rest, such as the customer, has to come from the stored rows. The rows must
// therefore exist before the copy runs.
class PtSalesTest : public AppRecordsTest {
protected:
    // RS is a sale with outgoing movements, RR a return with incoming ones, and OR another kind of
    // document. ORPHAN names the item type NONE, which has no row in itemtype, so a join on the
    // type finds nothing for it.
    void SetUp() override {
        AppRecordsTest::SetUp();
        rawExecute(
            "INSERT INTO document (code, type, type_group, is_return, imp_qty, imp_val, exp_qty, exp_val) VALUES "
            "('RS', 3, 2, 0, 0, 0, 1, 1), ('RR', 3, 3, 1, 1, 1, 0, 0), ('OR', 1, 1, 0, 0, 0, 1, 1);"
            "INSERT INTO itemtype (code, vsales2, vsales3) VALUES ('N', 0, 0), ('S', 1, 0), ('P', 0, 1);"
            "INSERT INTO item (code, itemtype) VALUES ('I1', 'N'), ('SMP', 'S'), ('PRT', 'P'), ('ORPHAN', 'NONE')");
    }

    // A header row and its lines (item, qty, exp_qty, imp_qty, exp_value, imp_value, vat_value) in dt/pt or the
    // temporary tables.
    struct Line {
        const char* item;
        double qty, expQty, impQty, expValue, impValue, vat;
    };
    // Only the value "temp" selects the temporary pair of tables; anything else writes to dt and
    // pt. Table names cannot be bound, so they are joined into the text from fixed literals, while
    // the key and the line values go in as parameters.
    void document(const std::string& table, long long map, const std::string& pda, const char* doccode,
                  const std::vector<Line>& lines) {
        const std::string dtTable = table == "temp" ? "dt_temp" : "dt";
        const std::string ptTable = table == "temp" ? "pt_temp" : "pt";
        NEBDbConnection::classQuery("INSERT INTO " + dtTable +
                                        " (map, pda, doccode, customer, store, iuser, insdate, curdate) VALUES "
                                        "(?, ?, ?, 'C1', 'S1', 'U1', '2026-01-01 00:00:00', '2026-01-01 10:00:00')",
                                    ns::Array{Value(map), Value(pda), Value(doccode)}, nullptr, nullptr);
        // Incremented before use, so lines are numbered from 1 in the order given; the
        // expectations refer to these numbers.
        long long number = 0;
        for (const Line& l : lines)
            NEBDbConnection::classQuery(
                "INSERT INTO " + ptTable +
                    " (map, pda, line, item, qty, exp_qty, imp_qty, exp_value, imp_value, vat_value, price) VALUES "
                    "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 10)",
                ns::Array{Value(map), Value(pda), Value(++number), Value(l.item), Value(l.qty), Value(l.expQty),
                          Value(l.impQty), Value(l.expValue), Value(l.impValue), Value(l.vat)},
                nullptr, nullptr);
    }

    // Copy and log statements run in one transaction, so both become visible together. A failed
    // ASSERT_TRUE leaves only this helper, not the calling test, which then fails on its own
    // expectations.
    void copy(const Dt& header) {
        auto connection = AppDBConnection::sharedDBConnection().connectionWithError(nullptr);
        ASSERT_TRUE(connection);
        connection->beginTransaction();
        PtSales::copyStatementsForDt(header).executeOn(*connection);
        connection->commitTransaction();
        AppDBConnection::sharedDBConnection().closeConnection(connection);
    }

    // The type parameter picks the source: a Dt header reads the main tables, a DtTemp header the
    // temporary ones, under the same key.
    template <class T>
    std::shared_ptr<T> header(long long map, const std::string& pda) {
        auto dt = std::make_shared<T>();
        dt->setMap(Value(map));
        dt->setPda(Value(pda));
        return dt;
    }
};

// The source lines hold positive amounts, and the sign comes from the direction: the return's
// incoming 2 pieces, 20 and 4.8 become -2, -20 and -4.8. The sample has no movement, so its 3 must
// come from qty itself. The protected line is stored with value 10 and VAT 2.4, and both are
// copied as 0.
TEST_F(PtSalesTest, LinesAreCopiedSignedByTheDocumentType) {
    document("main", 1, kDevice, "RS",
             {{"I1", 2, 2, 0, 20, 0, 4.8},
              {"SMP", 3, 0, 0, 0, 0, 0},
              {"PRT", 1, 1, 0, 10, 0, 2.4},
              {"ORPHAN", 1, 1, 0, 5, 0, 1}});
    document("main", 2, kDevice, "RR", {{"I1", 2, 0, 2, 0, 20, 4.8}});
    copy(*header<Dt>(1, kDevice));
    copy(*header<Dt>(2, kDevice));

    struct Expected {
        long long map, line;
        const char* item;
        const char* isReturn;
        const char* isSample;
        double qty, value, vat;
    } expected[] = {
        {1, 1, "I1", "0", "0", 2, 20, 4.8},     // an ordinary sale
        {1, 2, "SMP", "0", "1", 3, 0, 0},       // a sample: the whole quantity, no value
        {1, 3, "PRT", "0", "0", 1, 0, 0},       // a protected item: no value either
        {2, 1, "I1", "1", "0", -2, -20, -4.8},  // a return
    };
    // The order by map and line matches the expected table, since the two are compared by
    // position.
    const auto rows = rawRows(
        "SELECT map, line, item, is_return, is_sample, qty, value, vat_value, customer, canceled "
        "FROM pt_sales ORDER BY map, line");
    // Five lines go in and four come out. The assertion also stops the test before the loop could
    // index past the expected entries.
    ASSERT_EQ(rows.size(), std::size(expected));  // the line whose item type is missing is not copied
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(expected[i].item);
        EXPECT_EQ(rows[i].at("map"), std::to_string(expected[i].map));
        EXPECT_EQ(rows[i].at("line"), std::to_string(expected[i].line));
        EXPECT_EQ(rows[i].at("item"), expected[i].item);
        EXPECT_EQ(rows[i].at("is_return"), expected[i].isReturn);
        EXPECT_EQ(rows[i].at("is_sample"), expected[i].isSample);
        // Raw rows hold text, so amounts are parsed before comparing; 2 and 2.0 are then equal.
        EXPECT_DOUBLE_EQ(std::stod(rows[i].at("qty")), expected[i].qty);
        EXPECT_DOUBLE_EQ(std::stod(rows[i].at("value")), expected[i].value);
        EXPECT_DOUBLE_EQ(std::stod(rows[i].at("vat_value")), expected[i].vat);
        EXPECT_EQ(rows[i].at("customer"), "C1");
        EXPECT_EQ(rows[i].at("canceled"), "0");
    }
}

TEST_F(PtSalesTest, EveryCopyGetsOneUnsentInsertLogRow) {
    // 1767225600 is midnight UTC on 2026-01-01, and the added hour makes it 01:00. The clock is
    // set before the copy because the log date is expected to follow it; only the date part is
    // compared.
    clock->setNow(ns::Date::fromTimeIntervalSince1970(1767225600.0 + 3600));
    document("main", 7, kDevice, "RS", {{"I1", 1, 1, 0, 10, 0, 2.4}, {"I1", 4, 4, 0, 40, 0, 9.6}});
    copy(*header<Dt>(7, kDevice));
    const auto logs = rawRows(
        "SELECT l.log_action, l.log_transfer, l.log_date, l.qty, s.qty AS copied FROM pt_sales_log l "
        "JOIN pt_sales s ON s.map = l.map AND s.pda = l.pda AND s.line = l.line ORDER BY l.line");
    // The join uses the whole key of map, pda and line, so a missing log row gives fewer than 2
    // results and a duplicate gives more.
    ASSERT_EQ(logs.size(), 2u);
    for (const auto& log : logs) {
        EXPECT_EQ(log.at("log_action"), "INSERT");
        EXPECT_EQ(log.at("log_transfer"), "0");
        EXPECT_EQ(log.at("qty"), log.at("copied"));
        EXPECT_EQ(log.at("log_date").substr(0, 10), "2026-01-01");
    }
    // A log row that has not been sent has log_transfer 0 and a null dbupddate.
    EXPECT_EQ(rawScalar("SELECT count(*) FROM pt_sales_log WHERE dbupddate IS NOT NULL"), 0);
}

// The line is the same as one that is copied for RS, so only the document type can be what keeps
// it out of both tables.
TEST_F(PtSalesTest, OtherDocumentKindsAreNotCopied) {
    document("main", 3, kDevice, "OR", {{"I1", 1, 1, 0, 10, 0, 2.4}});
    copy(*header<Dt>(3, kDevice));
    EXPECT_EQ(rawScalar("SELECT count(*) FROM pt_sales"), 0);
    EXPECT_EQ(rawScalar("SELECT count(*) FROM pt_sales_log"), 0);
}

// Both table pairs hold key 4 with different contents. Reading the main tables would give one row
// of quantity 1, while the temporary ones give two rows, the first with quantity 5.
TEST_F(PtSalesTest, ATemporaryHeaderIsCopiedFromTheTemporaryTables) {
    document("main", 4, kDevice, "RS", {{"I1", 1, 1, 0, 10, 0, 2.4}});
    document("temp", 4, kDevice, "RS", {{"I1", 5, 5, 0, 50, 0, 12}, {"I1", 1, 1, 0, 10, 0, 2.4}});
    copy(*header<DtTemp>(4, kDevice));
    EXPECT_EQ(rawScalar("SELECT count(*) FROM pt_sales"), 2);
    EXPECT_EQ(rawScalar("SELECT qty FROM pt_sales WHERE line = 1"), 5);
}

TEST_F(PtSalesTest, TheDeviceOfTheKeyIsABoundValue) {
    useOneConnection();
    long long map = 10;
    // Each device text gets its own map, from 11 upwards, so no document shares a key with an
    // earlier one. The texts must pass through insert, copy and fetch as plain data.
    for (const std::string& pda : injectionCorpus()) {
        SCOPED_TRACE(pda);
        document("main", ++map, pda, "RS", {{"I1", 1, 1, 0, 10, 0, 2.4}});
        copy(*header<Dt>(map, pda));
        auto copies = PtSales::fetchPtSalesForDt(header<Dt>(map, pda));
        ASSERT_TRUE(copies);
        // Earlier copies stay in the table, so a device text that altered the condition could
        // return more or fewer than this one row.
        ASSERT_EQ(copies->size(), 1u);
        EXPECT_EQ(copies->front()->pda(), Value(pda));
    }
    EXPECT_EQ(rawScalar("SELECT count(*) FROM pt_sales"), rawScalar("SELECT count(*) FROM pt_sales_log"));
    EXPECT_EQ(rawScalar("SELECT count(*) FROM customer"), 0);  // the table is still there
}

// A missing header, a missing map and a device of blanks each give a null result, which callers
// can tell from an empty list.
TEST_F(PtSalesTest, FetchNeedsTheWholeKey) {
    EXPECT_FALSE(PtSales::fetchPtSalesForDt(nullptr));
    auto noMap = std::make_shared<Dt>();
    noMap->setPda(Value(kDevice));
    EXPECT_FALSE(PtSales::fetchPtSalesForDt(noMap));
    EXPECT_FALSE(PtSales::fetchPtSalesForDt(header<Dt>(1, "  ")));
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
