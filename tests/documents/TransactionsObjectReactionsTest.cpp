// Value changes through the document engine: what a changed header column sets off (customer, date, document
// type, source document, salesman), line columns, and what a failed save leaves behind.
#include <gtest/gtest.h>

#include "DocumentsTestSupport.h"
#include "records/Gt.h"
#include "records/GtShipping.h"
#include "records/PtLoyal.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace apptest;
using namespace documentstest;
using ns::Value;

namespace {

class TransactionsObjectReactionsTest : public DocumentsTest {
protected:
    std::shared_ptr<TransactionsObject> documentOf(const char* doccode, std::vector<const char*> items = {}) {
        auto engine = newEngine();
        engine->createTransactionWithDocCode(doccode, customer(kCustomer));
        for (const char* code : items) EXPECT_TRUE(engine->addItemModels({item(code)}));
        recorder->events.clear();
        return engine;
    }
    static std::shared_ptr<NEBOrmModel> withKey(std::shared_ptr<NEBOrmModel> record, const TransactionsObject& engine) {
        record->setValueForKey(engine.dt()->map(), "map");
        record->setValueForKey(engine.dt()->pda(), "pda");
        return record;
    }
    static std::shared_ptr<PtLoyalTemp> pointsOf(const std::shared_ptr<Pt>& line) {
        auto loyal = std::make_shared<PtLoyalTemp>();
        loyal->setMap(line->map());
        loyal->setPda(line->pda());
        loyal->setLine(line->line());
        loyal->setClub(Value("GOLD"));
        loyal->setLoyalty_policy_data(Value(1));
        loyal->setLoyal(Value(3));
        loyal->setPtModel(line);
        return loyal;
    }
};

TEST_F(TransactionsObjectReactionsTest, ANewCustomerOnAnEmptyDocumentStaysInMemory) {
    auto engine = documentOf(kSale);
    EXPECT_TRUE(engine->refreshTransactionValue(Value(kQuotedCustomer), "customer"));
    EXPECT_EQ(engine->dt()->customer(), Value(kQuotedCustomer));
    EXPECT_EQ(engine->copiedDt()->customer(), Value(kQuotedCustomer));
    EXPECT_EQ(count("dt_temp"), 0);
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"column customer old=C1"}));

    // The same value again: no reaction, no callback.
    recorder->events.clear();
    EXPECT_TRUE(engine->refreshTransactionValue(Value(kQuotedCustomer), "customer"));
    EXPECT_TRUE(recorder->events.empty());
    // Re-examining an unchanged header reports nothing, though its salesman is empty before and after.
    EXPECT_TRUE(engine->dt()->salesman().isNull());
    EXPECT_TRUE(engine->refreshValuesForTransactionModel(engine->dt()));
    EXPECT_TRUE(recorder->events.empty());
    // A column the header does not have, and a record the engine does not hold, are refused.
    EXPECT_FALSE(engine->refreshTransactionValue(Value(1), "no_such_column"));
    EXPECT_FALSE(engine->refreshTransactionModel(std::make_shared<PtTemp>(), Value(1), std::string("qty")));
    EXPECT_FALSE(engine->refreshTransactionModel(nullptr, Value(1), std::string("qty")));
}

TEST_F(TransactionsObjectReactionsTest, ANewCustomerTakesTheGiftsAway) {
    auto engine = documentOf(kSale, {kItemA});
    auto gift = withKey(std::make_shared<GtTemp>(), *engine);
    gift->setValueForKey(Value("G1"), "item");
    gift->setValueForKey(Value("GOLD"), "club");
    gift->setValueForKey(Value(1), "qty");
    auto shipping = withKey(std::make_shared<GtShippingTemp>(), *engine);
    ASSERT_TRUE(engine->addOtherTransactionModels({gift, shipping}));
    EXPECT_EQ(count("gt_temp"), 1);
    EXPECT_EQ(count("gt_shipping_temp"), 1);
    recorder->events.clear();

    EXPECT_TRUE(engine->refreshTransactionValue(Value(kQuotedCustomer), "customer"));
    EXPECT_FALSE(engine->exchangedModelsArray());
    EXPECT_EQ(count("gt_temp"), 0);
    EXPECT_EQ(count("gt_shipping_temp"), 0);
    EXPECT_EQ(rawScalar("SELECT count(*) FROM dt_temp WHERE customer = 'C''2'"), 1);
    EXPECT_EQ(recorder->eventsStartingWith("removeOther"), (std::vector<std::string>{"removeOther 2"}));
    EXPECT_EQ(recorder->eventsStartingWith("refreshTransaction"),
              (std::vector<std::string>{"refreshTransaction saved=1 reload=0", "refreshTransaction saved=0 reload=1"}));
    EXPECT_EQ(recorder->events.back(), "column customer old=C1");
}

TEST_F(TransactionsObjectReactionsTest, ChangesBehindTheEnginesBackAreHandledOneAtATime) {
    auto engine = documentOf(kSale, {kItemA});
    engine->dt()->setSalesman(Value("S9"));
    engine->dt()->setCustomer(Value(kQuotedCustomer));
    EXPECT_TRUE(engine->refreshValuesForTransactionModel(engine->dt()));
    EXPECT_EQ(recorder->eventsStartingWith("column"), (std::vector<std::string>{"column customer old=C1"}));
    // The line kept its salesman: the salesman reaction did not run.
    EXPECT_TRUE(engine->ptModelsArray().front()->salesman().isNull());
    // The snapshot now holds both: nothing more to handle.
    recorder->events.clear();
    EXPECT_TRUE(engine->refreshValuesForTransactionModel(engine->dt()));
    EXPECT_TRUE(recorder->eventsStartingWith("column").empty());
    // Watched columns that are empty before and after (relmap_from here) are no change either: no reaction
    // reloads the lines.
    EXPECT_TRUE(engine->dt()->relmap_from().isNull());
    EXPECT_TRUE(recorder->eventsStartingWith("refreshTransaction saved=0 reload=1").empty());
}

TEST_F(TransactionsObjectReactionsTest, TheDateMovesTheSalesCachesOnlyAcrossMonths) {
    auto engine = documentOf(kOrder, {kItemA});
    const ns::Date mid = ns::Date::fromTimeIntervalSince1970(1768478400);  // 2026-01-15 12:00 UTC
    ASSERT_TRUE(engine->refreshTransactionValue(Value(mid), "insdate"));
    ASSERT_TRUE(engine->getYearBalanceSalesForItem(std::string(kItemA)));
    auto totalsBefore = engine->itemsBalanceSalesTotalMutableDictionary()[kItemA];
    ASSERT_TRUE(totalsBefore);

    struct Case {
        const char* name;
        double shift;
        bool yearsKept;
        bool totalsKept;
    } cases[] = {
        {"same month", 2 * 86400.0, true, true},
        {"previous year", -30 * 86400.0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder->events.clear();
        ASSERT_TRUE(engine->refreshTransactionValue(Value(mid.addingTimeInterval(c.shift)), "insdate"));
        EXPECT_EQ(engine->itemsBalanceSalesYearMutableDictionary().count(kItemA) > 0, c.yearsKept);
        EXPECT_EQ(engine->itemsBalanceSalesTotalMutableDictionary()[kItemA] == totalsBefore, c.totalsKept);
        EXPECT_EQ(recorder->eventsStartingWith("column insdate").size(), 1u);
    }
}

TEST_F(TransactionsObjectReactionsTest, TheSalesmanFollowsTheHeaderUnlessALineHasItsOwn) {
    auto engine = documentOf(kSaleNoMerge, {kItemA, kItemA, kItemB});
    ASSERT_TRUE(engine->refreshTransactionValue(Value("S1"), "salesman"));
    const auto& lines = engine->ptModelsArray();
    ASSERT_TRUE(engine->refreshTransactionModel(lines[2], Value("OWN"), std::string("salesman")));
    ASSERT_TRUE(engine->refreshTransactionModel(lines[1], Value(), std::string("salesman")));
    ASSERT_TRUE(engine->refreshTransactionValue(Value("S'2"), "salesman"));
    std::vector<std::string> salesmen;
    for (const auto& line : lines) salesmen.push_back(line->salesman().stringValue());
    EXPECT_EQ(salesmen, (std::vector<std::string>{"S'2", "S'2", "OWN"}));
    EXPECT_EQ(rawScalar("SELECT count(*) FROM pt_temp WHERE salesman = 'S''2'"), 2);
    EXPECT_EQ(recorder->events.back(), "column salesman old=S1");
}

TEST_F(TransactionsObjectReactionsTest, LineColumns) {
    auto engine = documentOf(kSale, {kItemA});
    auto line = engine->ptModelsArray().front();
    ASSERT_TRUE(engine->refreshTransactionModel(line, Value(5), std::string("qty")));
    ASSERT_TRUE(engine->refreshTransactionModel(line, Value(3), std::string("qty_gift")));
    EXPECT_EQ(line->qty_gift(), Value(3));
    EXPECT_DOUBLE_EQ(line->linevalue().doubleValue(), 20);  // two of the five are paid
    // A quantity below the free quantity clears the free quantity.
    ASSERT_TRUE(engine->refreshTransactionModel(line, Value(2), std::string("qty")));
    EXPECT_EQ(line->qty_gift(), Value(0));
    EXPECT_EQ(rawScalar("SELECT qty FROM pt_temp"), 2);
    EXPECT_DOUBLE_EQ(line->linevalue().doubleValue(), 20);

    // Notes are saved without a recalculation.
    line->setLinevalue(Value(999));
    ASSERT_TRUE(engine->refreshTransactionModel(line, Value("wrap it"), std::string("notes")));
    EXPECT_EQ(line->linevalue(), Value(999));
    EXPECT_EQ(rawRows("SELECT notes FROM pt_temp")[0]["notes"], "wrap it");
}

TEST_F(TransactionsObjectReactionsTest, AFailedHeaderSavePutsTheValueBack) {
    auto engine = documentOf(kSale, {kItemA});
    rawExecute(
        "CREATE TRIGGER refuse_customer BEFORE UPDATE ON dt_temp WHEN NEW.customer = 'C''2' "
        "BEGIN SELECT RAISE(ABORT, 'customer refused'); END");
    recorder->takesErrors = true;
    EXPECT_FALSE(engine->refreshTransactionValue(Value(kQuotedCustomer), "customer"));
    EXPECT_EQ(engine->dt()->customer(), Value(kCustomer));
    EXPECT_EQ(recorder->eventsStartingWith("column").size(), 0u);
    EXPECT_EQ(recorder->eventsStartingWith("error").size(), 1u);
}

TEST_F(TransactionsObjectReactionsTest, AFailedSaveInsideAReactionPutsTheHeaderBack) {
    auto engine = documentOf(kSale, {kItemA});
    rawExecute("CREATE TRIGGER refuse_lines BEFORE UPDATE ON pt_temp BEGIN SELECT RAISE(ABORT, 'lines refused'); END");
    recorder->takesErrors = true;
    const Value valueBefore = engine->ptModelsArray().front()->linevalue();
    EXPECT_FALSE(engine->refreshTransactionValue(Value(kQuotedCustomer), "customer"));
    EXPECT_EQ(engine->dt()->customer(), Value(kCustomer));
    EXPECT_EQ(engine->copiedDt()->customer(), Value(kCustomer));
    EXPECT_EQ(rawRows("SELECT customer FROM dt_temp")[0]["customer"], kCustomer);
    EXPECT_EQ(engine->ptModelsArray().front()->linevalue(), valueBefore);
    EXPECT_TRUE(recorder->eventsStartingWith("column").empty());
    EXPECT_EQ(recorder->eventsStartingWith("error").size(), 1u);

    // With the database willing again the same change goes through.
    rawExecute("DROP TRIGGER refuse_lines");
    EXPECT_TRUE(engine->refreshTransactionValue(Value(kQuotedCustomer), "customer"));
    EXPECT_EQ(recorder->events.back(), "column customer old=C1");
}

TEST_F(TransactionsObjectReactionsTest, ANewSourceDropsTheRowsOfThePreviousLines) {
    rawExecute(
        "INSERT INTO dt (map, pda, doccode, customer, status) VALUES (61, 'PDA-A1', 'ORD', 'C1', 1), "
        "(62, 'PDA-A1', 'ORD', 'C1', 1);"
        "INSERT INTO pt (map, pda, line, item, qty, canceled) VALUES (61, 'PDA-A1', 1, 'A1', 3, 0), "
        "(61, 'PDA-A1', 2, 'A2', 1, 0), (62, 'PDA-A1', 1, 'A2', 7, 0)");
    auto engine = documentOf(kSaleNoMerge);
    engine->dt()->setRelpda_from(Value(kDevice));
    ASSERT_TRUE(engine->refreshTransactionValue(Value(61), "relmap_from"));
    ASSERT_EQ(engine->ptModelsArray().size(), 2u);
    // The first line has points saved with it.
    auto first = engine->ptModelsArray().front();
    first->setPtLoyalArray(Pt::PtLoyals{pointsOf(first)});
    ASSERT_TRUE(engine->updatePtModels({first}, false));
    EXPECT_EQ(count("pt_temp"), 2);
    EXPECT_EQ(count("pt_loyal_temp"), 1);

    ASSERT_TRUE(engine->refreshTransactionValue(Value(62), "relmap_from"));
    ASSERT_EQ(engine->ptModelsArray().size(), 1u);
    EXPECT_EQ(engine->ptModelsArray().front()->qty(), Value(7));
    EXPECT_EQ(count("pt_temp"), 1);
    EXPECT_EQ(rawScalar("SELECT qty FROM pt_temp"), 7);
    EXPECT_EQ(count("pt_loyal_temp"), 0);
    EXPECT_EQ(recorder->events.back(), "column relmap_from old=61");
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
