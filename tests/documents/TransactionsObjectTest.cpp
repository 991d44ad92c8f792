// The document engine: creating and opening documents, the apply and remove operations with what they save and
// what the listeners hear, failed saves, and text with quotes carried as data.
#include <gtest/gtest.h>

#include "DocumentsTestSupport.h"
#include "GeneralClasses/Globals.h"
#include "GeneralClasses/MultiDelegateMethods.h"
#include "Methods/DateTimeMethods.h"
#include "ns/Log.h"
#include "records/Gt.h"
#include "records/PtLoyal.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace apptest;
using namespace documentstest;
using ns::Value;

namespace {

// Counts the hook calls of creation.
class HookedEngine : public TransactionsObject {
public:
    int created = 0;
    bool headerWhenCreated = false;
    void didCreateNewTransaction() override {
        ++created;
        headerWhenCreated = dt() != nullptr;
    }
};

class TransactionsObjectTest : public DocumentsTest {
protected:
    // A loyalty row of a line, as the points calculation makes them.
    static std::shared_ptr<PtLoyalTemp> pointsOf(const std::shared_ptr<Pt>& line, long long points) {
        auto loyal = std::make_shared<PtLoyalTemp>();
        loyal->setMap(line->map());
        loyal->setPda(line->pda());
        loyal->setLine(line->line());
        loyal->setClub(Value("GOLD"));
        loyal->setLoyalty_policy_data(Value(1));
        loyal->setLoyal(Value(points));
        loyal->setPtModel(line);
        return loyal;
    }
    // A sale of C1 with one saved line of A1.
    std::shared_ptr<TransactionsObject> saleWithOneLine() {
        auto engine = newEngine();
        engine->createTransactionWithDocCode(kSale, customer(kCustomer));
        EXPECT_TRUE(engine->addItemModels({item(kItemA)}));
        recorder->events.clear();
        return engine;
    }
};

TEST_F(TransactionsObjectTest, CreatingADocument) {
    struct Case {
        const char* name;
        std::function<void(TransactionsObject&)> create;
        const char* customer;
    } cases[] = {
        {"for a customer", [](TransactionsObject& e) { e.createTransactionWithDocCode(kSale, customer(kCustomer)); },
         kCustomer},
        {"for nobody",
         [](TransactionsObject& e) { e.createTransactionWithDocCode(kSale, std::shared_ptr<Customer>()); },
         kDefaultCustomer},
        {"for a customer code with a quote",
         [](TransactionsObject& e) {
             e.createTransactionWithDocCode(kSale, std::optional<std::string>(kQuotedCustomer));
         },
         kQuotedCustomer},
        {"for no customer code",
         [](TransactionsObject& e) { e.createTransactionWithDocCode(kSale, std::optional<std::string>()); },
         kDefaultCustomer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HookedEngine engine;
        c.create(engine);
        ASSERT_TRUE(engine.dt());
        EXPECT_TRUE(std::dynamic_pointer_cast<DtTemp>(engine.dt()));
        EXPECT_EQ(engine.dt()->doccode(), Value(kSale));
        EXPECT_EQ(engine.dt()->customer(), Value(c.customer));
        EXPECT_EQ(engine.created, 1);
        EXPECT_TRUE(engine.headerWhenCreated);
        EXPECT_TRUE(engine.isNewTransaction());
        EXPECT_TRUE(engine.useTemporaryModels());
        ASSERT_TRUE(engine.copiedDt());
        EXPECT_NE(engine.copiedDt(), engine.dt());
        EXPECT_EQ(engine.copiedDt()->customer(), Value(c.customer));
    }
    // Nothing is written until the first line.
    EXPECT_EQ(count("dt_temp"), 0);

    for (const char* empty : {"", "  "}) {
        HookedEngine engine;
        engine.createTransactionWithDocCode(empty, customer(kCustomer));
        engine.createTransactionWithDocCode(empty, std::optional<std::string>(kCustomer));
        EXPECT_FALSE(engine.dt());
        EXPECT_EQ(engine.created, 0);
        EXPECT_FALSE(engine.isNewTransaction());
    }
}

TEST_F(TransactionsObjectTest, TheFirstLineSavesTheHeaderAndListenersHearInTheirOrder) {
    auto journal = std::make_shared<std::vector<std::string>>();
    auto second = std::make_shared<RecordingListener>("second");
    recorder->journal = journal;
    second->journal = journal;
    auto engine = newEngine();
    engine->addDelegate(second);
    engine->addDelegate(recorder);  // already listening: not added twice
    engine->createTransactionWithDocCode(kSale, customer(kCustomer));

    auto added = engine->addItemModels({item(kItemA)});
    ASSERT_TRUE(added);
    ASSERT_EQ(added->size(), 1u);
    EXPECT_EQ(count("dt_temp", mapOf(*engine)), 1);
    EXPECT_EQ(count("pt_temp", mapOf(*engine)), 1);
    EXPECT_EQ(count("dt"), 0);
    EXPECT_TRUE(engine->isModifiedTransaction());
    EXPECT_FALSE(engine->dt()->isNew());
    EXPECT_EQ(*journal, (std::vector<std::string>{
                            "first:refreshPt", "second:refreshPt", "first:refreshTransaction saved=1 reload=0",
                            "first:updatePt changed=0 new=1", "second:refreshTransaction saved=1 reload=0",
                            "second:updatePt changed=0 new=1"}));

    // A later line of the now stored header stamps and saves the header with it.
    journal->clear();
    const Value stampBefore = engine->dt()->upddate();
    engine->setIsNewTransaction(false);
    ASSERT_TRUE(engine->addItemModels({item(kItemB)}));
    EXPECT_TRUE(stampBefore.isNull());
    EXPECT_TRUE(engine->dt()->upddate().isDate());
    EXPECT_EQ(rawScalar("SELECT count(*) FROM dt_temp WHERE upddate IS NOT NULL"), 1);
    EXPECT_EQ(count("pt_temp", mapOf(*engine)), 2);
}

TEST_F(TransactionsObjectTest, ApplyingRecordsTwiceAndAlreadyListed) {
    auto engine = saleWithOneLine();
    std::shared_ptr<Pt> line = engine->ptModelsArray().front();
    // The same record twice in one list is handled once; a listed line is changed, not new.
    EXPECT_TRUE(engine->applyTransactionModelsArray({line, line}, false));
    EXPECT_EQ(engine->ptModelsArray().size(), 1u);
    EXPECT_EQ(recorder->eventsStartingWith("updatePt"), (std::vector<std::string>{"updatePt changed=1 new=0"}));
    EXPECT_EQ(recorder->eventsStartingWith("refreshPt").size(), 1u);

    // With reload and no header save (records just read): one refresh with saved NO, no per-record callbacks.
    recorder->events.clear();
    auto gift = std::make_shared<GtTemp>();
    gift->setMap(engine->dt()->map());
    gift->setPda(engine->dt()->pda());
    EXPECT_TRUE(engine->loadTransactionModels({gift}, true));
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"refreshOther", "refreshTransaction saved=0 reload=1"}));
    EXPECT_EQ(count("gt_temp"), 0);

    // Without reload and without a header save: only the per-record callbacks.
    recorder->events.clear();
    EXPECT_TRUE(engine->applyTransactionModelsArray({gift}, false, false));
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"refreshOther", "updateOther changed=1 new=0"}));

    EXPECT_FALSE(engine->applyTransactionModelsArray({}, false));
    EXPECT_FALSE(engine->removeOtherTransactionModels({}));
    EXPECT_FALSE(engine->removePtModels({}));
}

TEST_F(TransactionsObjectTest, AFailedSaveChangesNothingAndIsReportedOnce) {
    auto engine = saleWithOneLine();
    // A trigger that refuses one value, as a database that rejects a row would.
    rawExecute(
        "CREATE TRIGGER refuse_qty BEFORE UPDATE ON pt_temp WHEN NEW.qty = 99 "
        "BEGIN SELECT RAISE(ABORT, 'quantity refused'); END");
    recorder->takesErrors = true;
    std::shared_ptr<Pt> line = engine->ptModelsArray().front();
    line->setQty(Value(99));
    EXPECT_FALSE(engine->updatePtModels({line}, false));
    ASSERT_EQ(recorder->events.size(), 1u);
    EXPECT_EQ(recorder->events[0].rfind("error Execution Error: ", 0), 0u) << recorder->events[0];
    EXPECT_NE(recorder->events[0].find("quantity refused"), std::string::npos);
    EXPECT_EQ(rawScalar("SELECT qty FROM pt_temp"), 1);

    // A new line that cannot be saved is not listed.
    rawExecute(
        "CREATE TRIGGER refuse_item BEFORE INSERT ON pt_temp WHEN NEW.item = 'A2' "
        "BEGIN SELECT RAISE(ABORT, 'item refused'); END");
    EXPECT_FALSE(engine->addItemModels({item(kItemB)}));
    EXPECT_EQ(engine->ptModelsArray().size(), 1u);
    EXPECT_EQ(count("pt_temp"), 1);
}

TEST_F(TransactionsObjectTest, AnErrorNobodyTakesGoesToTheLog) {
    std::vector<std::string> logged;
    ns::Log::setSink([&](std::string_view line) { logged.emplace_back(line); });
    auto engine = newEngine();  // the recorder does not take errors
    engine->logErrorMessage(std::string("disk full"), TransactionsObject::kExecutionErrorTitle);
    engine->logErrorMessage(std::nullopt, TransactionsObject::kExecutionErrorTitle);
    ns::Log::setSink(nullptr);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("Execution Error: disk full"), std::string::npos);
    EXPECT_TRUE(recorder->events.empty());

    // The first listener that takes errors gets it, and only it.
    auto taker = std::make_shared<RecordingListener>("taker", false, true);
    auto late = std::make_shared<RecordingListener>("late", false, true);
    engine->addDelegate(taker);
    engine->addDelegate(late);
    engine->logErrorMessage(std::string("disk full"), "Title");
    EXPECT_EQ(taker->events, (std::vector<std::string>{"error Title: disk full"}));
    EXPECT_TRUE(late->events.empty());
}

TEST_F(TransactionsObjectTest, RemovingALineTakesItsPointsWithIt) {
    auto engine = saleWithOneLine();
    std::shared_ptr<Pt> line = engine->ptModelsArray().front();
    line->setPtLoyalArray(Pt::PtLoyals{pointsOf(line, 7)});
    ASSERT_TRUE(engine->updatePtModels({line}, false));
    EXPECT_EQ(count("pt_loyal_temp"), 1);
    EXPECT_EQ(engine->otherModelsArray().size(), 1u);

    // When deleting the line fails, its points stay.
    recorder->takesErrors = true;
    rawExecute("CREATE TRIGGER keep_lines BEFORE DELETE ON pt_temp BEGIN SELECT RAISE(ABORT, 'kept'); END");
    EXPECT_FALSE(engine->removePtModels({line}));
    EXPECT_EQ(engine->ptModelsArray().size(), 1u);
    EXPECT_EQ(engine->otherModelsArray().size(), 1u);
    EXPECT_EQ(count("pt_loyal_temp"), 1);
    EXPECT_EQ(recorder->eventsStartingWith("error").size(), 1u);

    rawExecute("DROP TRIGGER keep_lines");
    recorder->events.clear();
    EXPECT_TRUE(engine->removePtModels({line}));
    EXPECT_TRUE(engine->ptModelsArray().empty());
    EXPECT_TRUE(engine->otherModelsArray().empty());
    EXPECT_TRUE(engine->ptModelsGroupedMutableDictionary().empty());
    EXPECT_EQ(count("pt_temp"), 0);
    EXPECT_EQ(count("pt_loyal_temp"), 0);
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"refreshPt", "removePt 1", "refreshOther", "removeOther 1"}));
}

TEST_F(TransactionsObjectTest, AFinalDocumentSavesNothingWhileEdited) {
    rawExecute(
        "INSERT INTO dt (map, pda, doccode, customer, status, insdate) VALUES (7, 'PDA-A1', 'RS', 'C1', 1, "
        "'2025-03-01 00:00:00');"
        "INSERT INTO pt (map, pda, line, item, qty, canceled) VALUES (7, 'PDA-A1', 1, 'A1', 2, 0), "
        "(7, 'PDA-A1', 4, 'A2', 1, 0)");
    auto engine = newEngine();
    engine->loadTransaction(Dt::initWithMap(Value(7), Value(kDevice)));
    EXPECT_FALSE(engine->useTemporaryModels());
    EXPECT_FALSE(engine->isRestoredTransaction());
    EXPECT_FALSE(engine->isModifiedTransaction());
    EXPECT_TRUE(engine->didLoadTransactionItems());
    ASSERT_EQ(engine->ptModelsArray().size(), 2u);
    EXPECT_FALSE(std::dynamic_pointer_cast<PtTemp>(engine->ptModelsArray().front()));
    EXPECT_EQ(engine->maxTranLine(), 4u);
    ASSERT_TRUE(engine->ptModelsArray().front()->itemModel());
    EXPECT_EQ(engine->ptModelsArray().front()->itemModel()->code(), Value(kItemA));

    ASSERT_TRUE(engine->addItemModels({item(kQuotedItem)}));  // an item not on the document: a new line
    EXPECT_EQ(lineNumbers(*engine), (std::vector<long long>{1, 4, 5}));
    EXPECT_EQ(count("pt"), 2);
    EXPECT_EQ(count("pt_temp"), 0);
    EXPECT_EQ(count("dt_temp"), 0);
    EXPECT_FALSE(engine->isTemporaryModel(engine->ptModelsArray().back()));
}

TEST_F(TransactionsObjectTest, OpeningAnUnfinishedDocument) {
    clock->setNow(ns::Date::fromTimeIntervalSince1970(1767261600));  // 2026-01-01 10:00 UTC
    const ns::Date today = *DateTimeMethods::getDateStartForDate(clock->now());
    struct Case {
        const char* doccode;
        int status;
        bool restored;
    } cases[] = {{kSale, 0, true}, {kReturn, 0, true}, {kOrder, 0, false}, {kSale, 1, false}};
    long long map = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.doccode) + " status " + std::to_string(c.status));
        ++map;
        rawExecute("INSERT INTO dt_temp (map, pda, doccode, customer, status, insdate, curdate) VALUES (" +
                   std::to_string(map) + ", 'PDA-A1', '" + c.doccode + "', 'C1', " + std::to_string(c.status) +
                   ", '2025-12-20 00:00:00', '2025-12-20 09:00:00');"
                   "INSERT INTO pt_temp (map, pda, line, item, qty) VALUES (" +
                   std::to_string(map) + ", 'PDA-A1', 2, 'A1', 1)");
        auto header = Dt::initWithMap(Value(map), Value(kDevice));  // a final header of the same key
        ASSERT_FALSE(header);
        auto temp = std::make_shared<DtTemp>();
        temp->setMap(Value(map));
        temp->setPda(Value(kDevice));
        temp->load();
        auto engine = newEngine();
        engine->loadTransaction(temp);
        EXPECT_EQ(engine->isRestoredTransaction(), c.restored);
        EXPECT_FALSE(engine->isNewTransaction());
        EXPECT_TRUE(engine->isModifiedTransaction());
        ASSERT_EQ(engine->ptModelsArray().size(), 1u);
        EXPECT_TRUE(std::dynamic_pointer_cast<PtTemp>(engine->ptModelsArray().front()));
        EXPECT_EQ(engine->maxTranLine(), 2u);
        if (c.restored) {
            EXPECT_EQ(engine->dt()->insdate().dateValue(), today);
            EXPECT_EQ(engine->dt()->curdate().dateValue(), clock->now());
            ASSERT_TRUE(engine->dt()->customerModel());
            EXPECT_EQ(engine->dt()->customerModel()->code(), Value(kCustomer));
        } else {
            EXPECT_NE(engine->dt()->insdate().dateValue(), today);
        }
    }
}

TEST_F(TransactionsObjectTest, QuantityChoiceStaysOnOnceAListenerOffersIt) {
    auto engine = newEngine();
    EXPECT_FALSE(engine->canSelectQtyFromNumPad());
    auto chooser = std::make_shared<RecordingListener>("chooser", true);
    engine->addDelegate(chooser);
    EXPECT_TRUE(engine->canSelectQtyFromNumPad());
    engine->removeDelegate(chooser);
    EXPECT_TRUE(engine->canSelectQtyFromNumPad());
    EXPECT_FALSE(engine->shouldSelectQtyForPt(std::make_shared<PtTemp>()));  // nobody left to ask
}

TEST_F(TransactionsObjectTest, ListenersAreHeldWeakly) {
    auto engine = newEngine();
    {
        auto passing = std::make_shared<RecordingListener>("passing");
        engine->addDelegate(passing);
        EXPECT_EQ(engine->delegateMethods()->delegatesArray().size(), 2u);
    }
    engine->createTransactionWithDocCode(kSale, customer(kCustomer));
    EXPECT_TRUE(engine->addItemModels({item(kItemA)}));  // the gone listener is skipped
    EXPECT_EQ(engine->delegateMethods()->delegatesArray().size(), 1u);
}

TEST_F(TransactionsObjectTest, QuotesInCodesAreCarriedAsData) {
    Globals::sharedSingletonInstance()->setPda("PDA'Q");
    auto engine = newEngine();
    engine->createTransactionWithDocCode(kSale, std::optional<std::string>(kQuotedCustomer));
    ASSERT_TRUE(engine->addItemModels({item(kQuotedItem)}));
    EXPECT_EQ(rawScalar("SELECT count(*) FROM dt_temp WHERE customer = 'C''2' AND pda = 'PDA''Q'"), 1);
    EXPECT_EQ(rawScalar("SELECT count(*) FROM pt_temp WHERE item = 'Q''1' AND pda = 'PDA''Q'"), 1);
    EXPECT_EQ(count("customer"), 3);  // nothing else changed

    // Read back through the engine.
    auto temp = std::make_shared<DtTemp>();
    temp->setMap(engine->dt()->map());
    temp->setPda(Value("PDA'Q"));
    temp->load();
    auto reopened = newEngine();
    reopened->loadTransaction(temp);
    ASSERT_EQ(reopened->ptModelsArray().size(), 1u);
    EXPECT_EQ(reopened->ptModelsArray().front()->item(), Value(kQuotedItem));
    Globals::sharedSingletonInstance()->setPda(kDevice);
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
