// Finalising the engine's document: the header stamped and finalised once, the stock of its items moved once by the
// total of their lines, a failed finalisation that can be tried again, and deleting an unfinished document.
#include <gtest/gtest.h>

#include "DocumentsTestSupport.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace documentstest;
using apptest::rawExecute;
using apptest::rawRows;
using apptest::rawScalar;
using ns::Value;

class TransactionsObjectFinalizationTest : public DocumentsTest {
protected:
    // Builds an unfinished document in a new engine: each entry goes in through its own
    // addItemModels call and then gets its quantity through refreshTransactionModel. Entries with
    // the same item stay separate lines only for a document type that does not merge, such as
    // kSaleNoMerge.
    std::shared_ptr<TransactionsObject> sale(const std::string& doccode,
                                             const std::vector<std::pair<const char*, int>>& lines,
                                             const std::string& customerCode = kCustomer) {
        auto engine = newEngine();
        engine->createTransactionWithDocCode(doccode, customer(customerCode));
        for (const auto& [code, qty] : lines) {
            auto added = engine->addItemModels({item(code)});
            EXPECT_TRUE(added && !added->empty());
            // EXPECT_TRUE only records a failure and goes on, so the condition is tested again
            // before back() is used. ASSERT_TRUE cannot stand here, because it returns without a
            // value and this helper returns the engine.
            if (added && !added->empty()) {
                EXPECT_TRUE(engine->refreshTransactionModel(added->back(), Value(qty), std::string("qty")));
            }
        }
        return engine;
    }
};

TEST_F(TransactionsObjectFinalizationTest, TheStockOfAnItemMovesOnceByAllItsLinesAndASecondFinaliseDoesNothing) {
    auto engine = sale(kSaleNoMerge, {{kItemA, 2}, {kItemA, 1}, {kItemB, 1}});
    ASSERT_EQ(engine->ptModelsArray().size(), 3u);
    const long long map = mapOf(*engine);

    ns::Error error;
    engine->finalizeTransactionWithError(&error);
    ASSERT_FALSE(error.isSet()) << error.domain;
    EXPECT_TRUE(engine->dt()->isFinalized());
    EXPECT_EQ(count("dt", map), 1);
    EXPECT_EQ(count("pt", map), 3);
    EXPECT_EQ(count("dt_temp", map), 0);
    // The two lines of the item add up, 2 + 1 = 3. Writing only the last line's quantity would
    // leave 1.
    EXPECT_EQ(rawScalar("SELECT exp_qty FROM item_balance_inventory WHERE item = 'A1'"), 3);
    EXPECT_EQ(rawScalar("SELECT exp_qty FROM item_balance_inventory WHERE item = 'A2'"), 1);
    EXPECT_EQ(
        rawRows("SELECT store, iuser, pda, status FROM dt WHERE map = " + std::to_string(map)).front(),
        (std::map<std::string, std::string>{{"store", "S1"}, {"iuser", "U1"}, {"pda", "PDA-A1"}, {"status", "1"}}));
    EXPECT_EQ(count("pt_sales", map), 3);

    // The header is already finalised, so this call must succeed without effect: still one dt_log
    // row, and stock at 3 rather than 6.
    engine->finalizeTransactionWithError(&error);
    EXPECT_FALSE(error.isSet());
    EXPECT_EQ(count("dt", map), 1);
    EXPECT_EQ(count("dt_log", map), 1);
    EXPECT_EQ(rawScalar("SELECT exp_qty FROM item_balance_inventory WHERE item = 'A1'"), 3);
}

TEST_F(TransactionsObjectFinalizationTest, AFailedFinalisationChangesNothingAndCanBeTriedAgain) {
    auto engine = sale(kSaleNoMerge, {{kQuotedItem, 1}, {kItemA, 2}}, kQuotedCustomer);
    const long long map = mapOf(*engine);
    // The trigger fires on dt_log, so finalisation fails inside its own database work. In SQLite,
    // RAISE(ABORT) undoes only the failing statement, so anything written earlier disappears only
    // if the whole transaction is rolled back.
    rawExecute("CREATE TRIGGER refuse_dt BEFORE INSERT ON dt_log BEGIN SELECT RAISE(ABORT, 'no room'); END");

    ns::Error error;
    engine->finalizeTransactionWithError(&error);
    ASSERT_TRUE(error.isSet());
    EXPECT_NE(error.domain.find("no room"), std::string::npos) << error.domain;
    // The header in memory has to go back too. Finalising an already finalised header does
    // nothing, so a flag left set would turn the retry below into a silent no-op.
    EXPECT_FALSE(engine->dt()->isFinalized());
    EXPECT_EQ(count("dt", map), 0);
    EXPECT_EQ(count("pt_temp", map), 2);
    EXPECT_EQ(rawScalar("SELECT status FROM dt_temp WHERE map = " + std::to_string(map)), 0);
    EXPECT_EQ(rawScalar("SELECT exp_qty FROM item_balance_inventory WHERE item = 'A1'"), 0);

    rawExecute("DROP TRIGGER refuse_dt");
    // The error object still holds the first failure, so the check after this call also proves
    // that success clears it.
    engine->finalizeTransactionWithError(&error);
    ASSERT_FALSE(error.isSet()) << error.domain;
    EXPECT_EQ(count("dt", map), 1);
    // The item and customer codes contain an apostrophe, which would end an SQL string literal
    // early if it were not escaped or bound.
    EXPECT_EQ(
        rawRows("SELECT item FROM pt_sales WHERE map = " + std::to_string(map) + " ORDER BY line").front().at("item"),
        "Q'1");
    EXPECT_EQ(
        rawRows("SELECT DISTINCT customer FROM pt_sales WHERE map = " + std::to_string(map)).front().at("customer"),
        "C'2");
}

TEST_F(TransactionsObjectFinalizationTest, DeletingAnUnfinishedDocumentRemovesItsRows) {
    auto engine = sale(kSale, {{kItemA, 1}, {kItemB, 1}});
    const long long map = mapOf(*engine);
    ASSERT_EQ(count("pt_temp", map), 2);
    // The error starts out set, so the check after the call shows that a successful delete resets
    // it instead of leaving it untouched.
    ns::Error error("stale", 1);
    engine->deleteTransactionWithError(&error);
    EXPECT_FALSE(error.isSet());
    EXPECT_EQ(count("dt_temp", map), 0);
    EXPECT_EQ(count("pt_temp", map), 0);
    EXPECT_EQ(count("dt", map), 0);
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
