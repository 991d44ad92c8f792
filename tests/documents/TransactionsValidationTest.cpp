// Document checks before finalising: a line against its document type's limits and the item's stock, the
// document's first blocking line, and the destination store of a transfer, with the questions a user may overrule.
#include <gtest/gtest.h>

#include "DocumentsTestSupport.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace documentstest;
using apptest::rawExecute;
using ns::Value;

// Runs the engine's line check and whole-document check against a test database and compares the
// errors, warnings and questions they report. A test first sets switches on a document type, then
// builds a document of that type, then validates, since an engine built earlier may hold the old
// switches. Line results come back as one error whose user information lists keys under "errors"
// and "warnings"; this helper reads such a list and gives an empty vector when it is absent, so a
// missing list and an empty one compare equal. Document results arrive separately, as a blocking
// error and an optional list of questions.
std::vector<std::string> keysOf(const ns::Error& error, const char* list) {
    std::vector<std::string> keys;
    if (!error.userInfo.isDictionary() || !error.userInfo.contains(list)) return keys;
    for (const Value& key : error.userInfo[list].array()) keys.push_back(key.stringValue());
    return keys;
}

// Gives the tests real documents in a database instead of stubs, so each expectation covers the
// switches as the engine reads them from the document table. Both helpers that create or check
// something are free of expectations about the validation itself; those stay in the tests.
class TransactionsValidationTest : public DocumentsTest {
protected:
    void SetUp() override {
        DocumentsTest::SetUp();
        // The added types differ in imp_qty and type_group, which lets the tests tell a type that
        // only counts from one that brings goods in. The store flag is on for every test here, so
        // the destination test needs to vary only the document type and its req_to_store.
        rawExecute(
            "INSERT INTO document (code, descr, type, type_group, imp_qty, exp_qty) VALUES "
            "('CNT', 'Count', 3, 0, 0, 0), ('INV', 'Sell-in', 3, 7, 1, 0), ('IMP', 'Import', 3, 5, 1, 0);"
            "UPDATE store SET req_to_store_in_tran = 1 WHERE code = 'S1'");
    }
    // The document type's switches, read again by the next engine.
    static void documentType(const std::string& code, const std::string& assignments) {
        // The values are pasted into the SQL unescaped, so pass only literals written in the test.
        // Dropping the model cache afterwards matters: a cached document record would still carry
        // the switches of the previous case in the same loop.
        rawExecute("UPDATE document SET " + assignments + " WHERE code = '" + code + "'");
        NEBOrmClass::uncacheAllModelsDictionary();
    }
    // A new document of the type with one line per quantity (one line each: the sale that never merges, or the
    // type given), all of item A1 unless told.
    std::shared_ptr<TransactionsObject> document(const std::string& doccode, const std::vector<Value>& quantities,
                                                 const std::string& itemCode = kItemA) {
        auto engine = newEngine();
        engine->createTransactionWithDocCode(doccode, customer(kCustomer));
        for (const Value& qty : quantities) {
            // A failed add is recorded as a test failure and then skipped, because back() on an
            // empty result would be undefined. The quantity is set after the add, replacing
            // whatever the engine gave the new line, which is how a line of 0 or an unset quantity
            // can be made.
            auto added = engine->addItemModels({item(itemCode)});
            EXPECT_TRUE(added && !added->empty());
            if (!added || added->empty()) continue;
            added->back()->setQty(qty);
        }
        return engine;
    }
    // The error starts unset for each call, so a set error can only come from this check. An index
    // past the last line throws from at() instead of reading outside the array.
    static ns::Error lineCheck(TransactionsObject& engine, std::size_t index) {
        ns::Error error;
        engine.validatePtModel(engine.ptModelsArray().at(index), &error);
        return error;
    }
};

TEST_F(TransactionsValidationTest, AZeroQuantityIsAnErrorWhereTheTypeSellsAndAWarningWhereItCounts) {
    struct Case {
        const char* doccode;
        std::vector<std::string> errors;
        std::vector<std::string> warnings;
    };
    const std::vector<Case> cases{
        {"RSN", {"ptItemValidationErrorZeroQty"}, {}},   {"RR", {"ptItemValidationErrorZeroQty"}, {}},
        {"EXP", {"ptItemValidationErrorZeroQty"}, {}},   {"ORD", {}, {"ptItemValidationWarningZeroQty"}},
        {"CNT", {}, {"ptItemValidationWarningZeroQty"}}, {"INV", {}, {"ptItemValidationWarningZeroQty"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.doccode);
        auto engine = document(c.doccode, {Value(0)});
        ns::Error error = lineCheck(*engine, 0);
        ASSERT_TRUE(error.isSet());
        // A warning also sets the error, but with code 0, while a blocking result has code -1.
        // Code that looks only at isSet() would therefore treat a warning as a refusal. The domain
        // repeats the first key of whichever list is filled.
        EXPECT_EQ(error.code, c.errors.empty() ? 0 : -1);
        EXPECT_EQ(error.domain, c.errors.empty() ? c.warnings.front() : c.errors.front());
        EXPECT_EQ(keysOf(error, "errors"), c.errors);
        EXPECT_EQ(keysOf(error, "warnings"), c.warnings);
        EXPECT_EQ(error.userInfo["ptModel"].objectAs<Pt>(), engine->ptModelsArray().front());

        // The document passes with a warning only.
        ns::Error blocking;
        std::optional<std::vector<ns::Error>> questions;
        engine->validateTransactionWithError(&blocking, &questions);
        EXPECT_EQ(blocking.isSet(), !c.errors.empty());
        // A line warning must not turn into a question for the user: for CNT with quantity 0 the
        // line check reports a warning, yet the document check leaves both the error and the
        // questions empty.
        EXPECT_FALSE(questions);
    }
}

TEST_F(TransactionsValidationTest, QuantityLimitsAndPriceOfALine) {
    // Both limits are inclusive: with 2 and 10, quantities 2 and 10 pass while 1 and 11 fail. The
    // rows below also show that a transformation quantity of 3 excuses a zero quantity from the
    // zero and minimum errors, that an unset price counts as zero, and that a sample line may have
    // no price.
    documentType("RSN", "check_max_qty_per_line = 10, check_min_qty_per_line = 2, check_zero_price = 1");
    struct Case {
        Value qty;
        Value transformation;
        Value price;
        bool sample;
        std::vector<std::string> errors;
    };
    const std::vector<Case> cases{
        {Value(10), {}, Value(10), false, {}},
        {Value(11), {}, Value(10), false, {"ptItemValidationErrorMaxQty"}},
        {Value(1), {}, Value(10), false, {"ptItemValidationErrorMinQty"}},
        {Value(2), {}, Value(10), false, {}},
        {Value(0), {}, Value(10), false, {"ptItemValidationErrorZeroQty"}},  // never compared with the limits
        {Value(0), Value(3), Value(10), false, {}},
        {Value(12), {}, Value(0), false, {"ptItemValidationErrorMaxQty", "ptItemValidationErrorZeroPrice"}},
        {Value(5), {}, Value(), false, {"ptItemValidationErrorZeroPrice"}},
        {Value(5), {}, Value(0), true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.qty.description() + " " + c.transformation.description() + " " + c.price.description());
        auto engine = document("RSN", {c.qty});
        const auto& line = engine->ptModelsArray().front();
        // Set on the line directly, after the item was added, so that the price under test
        // replaces any price the line received when it was created.
        line->setQty_transformation(c.transformation);
        line->setPrice(c.price);
        if (c.sample) line->setItemIsSample(Value(1));
        ns::Error error = lineCheck(*engine, 0);
        EXPECT_EQ(keysOf(error, "errors"), c.errors);
        EXPECT_EQ(error.isSet(), !c.errors.empty());
    }
}

TEST_F(TransactionsValidationTest, TheStockCheckCountsEveryLineOfTheItem) {
    struct Case {
        int check;
        std::vector<std::string> errors;
        std::vector<std::string> warnings;
    };
    const std::vector<Case> cases{
        {0, {}, {}},
        {1, {}, {"ptItemValidationWarningItemBalance"}},
        {2, {"ptItemValidationErrorItemBalance"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.check);
        documentType("RSN", "check_itembalance = " + std::to_string(c.check));
        // Stock 5, two lines of 3 and 4 pieces sold: each alone would pass.
        auto engine = document("RSN", {Value(3), Value(4)});
        // Guards the row with check 0: its empty result must come from the document type's switch,
        // not from stock control being off altogether.
        ASSERT_TRUE(engine->isItemBalanceInventoryEnabled());
        for (std::size_t i = 0; i < 2; ++i) {
            // The total of 3 + 4 = 7 exceeds the stock of 5, so both lines report the shortage,
            // not just the one that crosses the limit.
            ns::Error error = lineCheck(*engine, i);
            EXPECT_EQ(keysOf(error, "errors"), c.errors);
            EXPECT_EQ(keysOf(error, "warnings"), c.warnings);
        }
        ns::Error blocking;
        std::optional<std::vector<ns::Error>> questions;
        engine->validateTransactionWithError(&blocking, &questions);
        EXPECT_EQ(blocking.isSet(), c.check == 2);
        if (blocking.isSet()) {
            EXPECT_EQ(blocking.userInfo["ptModel"].objectAs<Pt>(), engine->ptModelsArray().front())
                << "the validation stops at the first failing line";
        }
    }
    // A line with a transformation quantity only is still checked against the stock.
    documentType("RSN", "check_itembalance = 2");
    // The first line has quantity 0 and the second 6, which alone exceeds the stock of 5, so the
    // first line fails because of its neighbour. The transformation quantity keeps the
    // zero-quantity error out of the list, leaving the balance error as the only key.
    auto engine = document("RSN", {Value(0), Value(6)});
    engine->ptModelsArray().front()->setQty_transformation(Value(1));
    EXPECT_EQ(keysOf(lineCheck(*engine, 0), "errors"), std::vector<std::string>{"ptItemValidationErrorItemBalance"});
}

TEST_F(TransactionsValidationTest, ATransferWithoutDestinationIsRefusedQuestionedOrLetPass) {
    struct Case {
        const char* doccode;
        int required;
        Value toStore;
        std::string error;
        std::vector<std::string> questions;
    };
    // With no destination, req_to_store 3 refuses, 2 asks and 1 lets the document pass. A store of
    // one space counts as missing, a filled store satisfies even level 3, and the RSN sale is not
    // held to the rule at all.
    const std::vector<Case> cases{
        {"EXP", 3, Value(), "alertMessageRequireFillReqToStore", {}},
        {"EXP", 2, Value(" "), "", {"alertMessageFillReqToStore"}},
        {"IMP", 2, Value(), "", {"alertMessageFillReqToStore"}},
        {"EXP", 1, Value(), "", {}},
        {"EXP", 3, Value("S2"), "", {}},
        {"RSN", 3, Value(), "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.doccode) + " " + std::to_string(c.required) + " " + c.toStore.description());
        documentType(c.doccode, "req_to_store = " + std::to_string(c.required));
        auto engine = document(c.doccode, {Value(1)});
        engine->dt()->setTo_store(c.toStore);
        ns::Error error;
        std::optional<std::vector<ns::Error>> questions;
        engine->validateTransactionWithError(&error, &questions);
        EXPECT_EQ(error.isSet() ? error.domain : std::string(), c.error);
        if (error.isSet()) {
            EXPECT_EQ(error.code, -1);
        }
        std::vector<std::string> asked;
        if (questions)
            for (const ns::Error& question : *questions) {
                // Code -2 marks a question the user may overrule, apart from the -1 of a refusal.
                EXPECT_EQ(question.code, -2);
                asked.push_back(question.domain);
            }
        EXPECT_EQ(asked, c.questions);
        // No questions means an empty optional, never an optional holding an empty vector, so
        // callers can test has_value() alone.
        EXPECT_EQ(questions.has_value(), !c.questions.empty());
    }
}

TEST_F(TransactionsValidationTest, ABlockingLineHidesTheQuestionsAndAFinalisedDocumentIsNotChecked) {
    documentType("EXP", "req_to_store = 2");
    auto engine = document("EXP", {Value(1), Value(0)});
    // Both outputs start with old contents to prove that the validation resets them. The missing
    // destination would raise a question at level 2, but the zero quantity blocks first and the
    // questions come back empty.
    ns::Error error("stale", 5);
    std::optional<std::vector<ns::Error>> questions = std::vector<ns::Error>{ns::Error("stale", -2)};
    engine->validateTransactionWithError(&error, &questions);
    EXPECT_EQ(error.domain, "ptItemValidationErrorZeroQty");
    EXPECT_FALSE(questions);

    // The zero quantity is still in the document and the error still holds the previous result, so
    // an unset error afterwards shows that status 1 both skips the checks and clears the output.
    engine->dt()->setStatus(Value(1));
    engine->validateTransactionWithError(&error, &questions);
    EXPECT_FALSE(error.isSet());
    EXPECT_FALSE(questions);
    ns::Error lineError("stale", 5);
    engine->validatePtModel(engine->ptModelsArray().back(), &lineError);
    EXPECT_FALSE(lineError.isSet());
    engine->validatePtModel(nullptr, &lineError);
    EXPECT_FALSE(lineError.isSet());
    // No redeemed gifts to check without the exchange model of the loyalty screens.
    engine->dt()->setStatus(Value(0));
    engine->checkAndValidateRedeemedItemsWithError(&lineError);
    EXPECT_FALSE(lineError.isSet());
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
