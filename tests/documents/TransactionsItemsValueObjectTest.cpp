// The column model of the document lines on a real document database: the columns and summary rows of every
// transaction type, the captions (static, per order month, unknown), the values read from the line, the item's
// stock and its sales totals with their formats, the justification description, the view policy's hidden and
// masked columns, sample-item lines, editability of a finalised document, sums and the item type's colour.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DocumentsTestSupport.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "documents/ItemBalanceSalesTotalObject.h"
#include "documents/TransactionsItemsValueObject.h"
#include "ns/ValueClasses.h"
#include "records/Document.h"

namespace {
namespace ORVAN_TEST_FILE {

using documentstest::kItemA;
using documentstest::kItemB;
using Model = TransactionsItemsValueObject;
using Names = Model::ColumnNames;

// Exercises the column model of document lines through real engines, so every expected caption,
// text and sum passes through the database and the record classes. The fixture adds a stock-count
// document type and a justification, document() builds a header with one line per item, and
// lineModel() binds a model to one of those lines. Tests that change policies, batches or colours
// do so before the document they concern is created, because the model takes what it finds at that
// time. The engine stays with the test while the model is asked, and the static functions are
// checked without a document.
class TransactionsItemsValueObjectTest : public documentstest::DocumentsTest {
protected:
    void SetUp() override {
        // The base set-up comes first because the rows below go into the database it prepares.
        DocumentsTest::SetUp();
        // INV has type 3 but type_group 0, and its lines get the columns listed for transaction
        // type 0 below, so the group decides the columns and not the type. DMG belongs to RS, the
        // code under which the policy tests address a sale.
        apptest::rawExecute(
            "INSERT INTO document (code, descr, type, type_group, isvat, pricelist, imp_qty, imp_val, exp_qty, "
            "exp_val, merge_qty, default_qty) VALUES ('INV', 'Count', 3, 0, 0, 1, 0, 0, 0, 0, 0, 1);"
            "INSERT INTO justification (code, descr, doccode, line_transaction) VALUES ('DMG', 'Damaged', 'RS', 1)");
    }

    // A sale (or another type) with a line for each item.
    std::shared_ptr<TransactionsObject> document(const std::string& docCode, const std::vector<std::string>& items) {
        // The header is created before the lines are added. With an empty item list addItemModels
        // is not called at all, and the caller gets a document with a header and no lines.
        auto engine = newEngine();
        engine->createTransactionWithDocCode(docCode, customer(documentstest::kCustomer));
        std::vector<std::shared_ptr<Item>> records;
        for (const auto& code : items) records.push_back(item(code));
        if (!records.empty()) engine->addItemModels(records);
        return engine;
    }

    // The index is checked by at(), so asking for a line that was not added throws instead of
    // reading past the array. The model is loaded once here, and later changes to the line reach
    // it through the shared record.
    static std::shared_ptr<Model> lineModel(const std::shared_ptr<TransactionsObject>& engine, std::size_t index) {
        auto model = std::make_shared<Model>();
        model->loadWithTransactionObject(engine, engine->ptModelsArray().at(index));
        return model;
    }
};

// Types 2, 3 and 6 share the priced layout, while 92, -1 and kNoTransactionType all fall back to
// the single column qty. An unknown type therefore still gives a usable row instead of an empty
// one.
TEST_F(TransactionsItemsValueObjectTest, ColumnsAndSummaryRowsFollowTheTransactionType) {
    struct Case {
        std::int64_t type;
        Names columns;
        // One inner list stands for one summary row. The priced types have two: eight cells that
        // begin with a placeholder, then qty and finalPayValue. The other types have one row.
        Model::ColumnRows summary;
    };
    const Case cases[] = {
        {2,
         {"qty", "qty_gift", "price", "disc_perc", "finalValue"},
         {{"", "initialValue", "qtySales", "totalDiscValue", "qty_gift", "netvalue", "qtySample", "vat_value"},
          {"qty", "finalPayValue"}}},
        {3,
         {"qty", "qty_gift", "price", "disc_perc", "finalValue"},
         {{"", "initialValue", "qtySales", "totalDiscValue", "qty_gift", "netvalue", "qtySample", "vat_value"},
          {"qty", "finalPayValue"}}},
        {6,
         {"qty", "qty_gift", "price", "disc_perc", "finalValue"},
         {{"", "initialValue", "qtySales", "totalDiscValue", "qty_gift", "netvalue", "qtySample", "vat_value"},
          {"qty", "finalPayValue"}}},
        {0, {"qty", "stock", "inventoryDiff"}, {{"qty"}}},
        {7, {"qty", "qty_transformation", "transformationDiff"}, {{"qty", "qty_transformation", "transformationDiff"}}},
        {1, {"qty", "stock", "firstQty", "secondQty", "thirdQty"}, {{"qty", "netvalue", "finalPayValue"}}},
        {4, {"qty", "finalValue"}, {{"qty", "netvalue", "finalPayValue"}}},
        {5, {"qty", "finalValue"}, {{"qty", "netvalue", "finalPayValue"}}},
        {92, {"qty"}, {{"qty"}}},
        {-1, {"qty"}, {{"qty"}}},
        {Document::kNoTransactionType, {"qty"}, {{"qty"}}},
    };
    // Both functions are static and depend on the type number alone, so the table needs no
    // document.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(Model::getColumnsForTransactionType(c.type), c.columns);
        EXPECT_EQ(Model::getSummaryColumnsForTransactionType(c.type), c.summary);
    }
}

// The mode follows from how the model is loaded: with a line argument it fills lineColumns, with
// the engine alone it becomes a summary, fills summaryColumnRows and leaves lineColumns empty.
TEST_F(TransactionsItemsValueObjectTest, LoadingTakesTheDocumentsColumnsInBothModes) {
    auto engine = document("INV", {kItemA});
    auto line = lineModel(engine, 0);
    EXPECT_FALSE(line->isSummary());
    // A freshly loaded model asks for a redraw, so a view that meets it for the first time builds
    // its columns.
    EXPECT_TRUE(line->shouldUpdateView());
    EXPECT_EQ(line->lineColumns(), (Names{"qty", "stock", "inventoryDiff"}));
    auto summary = std::make_shared<Model>();
    summary->loadWithTransactionObject(engine);
    EXPECT_TRUE(summary->isSummary());
    EXPECT_EQ(summary->summaryColumnRows(), (Model::ColumnRows{{"qty"}}));
    EXPECT_TRUE(summary->lineColumns().empty());

    // Without an engine: the single column qty, nothing hidden, no header.
    auto bare = std::make_shared<Model>();
    // The second argument is an empty line pointer, not a missing one, so this is still line mode
    // and lineColumns holds qty instead of being empty. Each question below must be answered
    // without an engine to ask, and the sum is 0.
    bare->loadWithTransactionObject(nullptr, std::shared_ptr<Pt>());
    EXPECT_EQ(bare->lineColumns(), (Names{"qty"}));
    EXPECT_EQ(bare->dtModel(), nullptr);
    EXPECT_FALSE(bare->hasHiddenColumns());
    EXPECT_FALSE(bare->isEditableColumn("qty"));
    EXPECT_EQ(bare->getSumValueForColumn("qty"), 0);
}

// Captions are looked up by column name, and a name without an entry is returned as it came, so a
// new column shows its raw name until it gets a key. A missing name stays missing.
TEST_F(TransactionsItemsValueObjectTest, CaptionKeys) {
    auto engine = document(documentstest::kSale, {});
    auto model = std::make_shared<Model>();
    model->loadWithTransactionObject(engine, std::shared_ptr<Pt>());
    // The exact size makes a caption added to or dropped from the dictionary show up here, even
    // when it is not among the cases below.
    EXPECT_EQ(Model::labelTranslationDictionary().size(), 19u);
    const std::pair<std::optional<std::string>, std::optional<std::string>> cases[] = {
        {"qty", "labelQuantity"},
        {"finalPayValue", "labelValue"},
        {"inventoryDiff", "labelDiff"},
        {"batch_number", "labelItemBatchNumber"},
        {"qtySample", "labelSamples"},
        {"somethingElse", "somethingElse"},  // unknown: the column itself
        {"", ""},                            // the summary's placeholder
        {std::nullopt, std::nullopt},
    };
    for (const auto& [column, key] : cases) EXPECT_EQ(model->getTranslationKeyForColumn(column), key);
    // A sale brings no custom captions, so the results above depend on the static dictionary and
    // the column name alone.
    EXPECT_EQ(model->customLabelTranslationDictionary(), std::nullopt);
}

// For 15 January 2024 the first month is the document's own, January, and the third lies two
// months back, November, across the turn of the year.
TEST_F(TransactionsItemsValueObjectTest, AnOrderCaptionsItsSalesMonthsAfterTheDocumentDate) {
    auto engine = document(documentstest::kOrder, {});
    const ns::Date insdate = GlobalFormatters::dbDateFormatter()->dateFromString("2024-01-15").value();
    // The date is set on the header before the model is loaded, so the captions cannot come from
    // the date the document was created with.
    engine->dt()->setInsdate(ns::Value(insdate));
    auto model = std::make_shared<Model>();
    model->loadWithTransactionObject(engine, std::shared_ptr<Pt>());
    const auto titles = ItemBalanceSalesTotalObject::initWithDate(insdate);
    EXPECT_EQ(model->getTranslationKeyForColumn("firstQty"), titles->firstMonthTitle());
    EXPECT_EQ(model->getTranslationKeyForColumn("thirdQty"), titles->thirdMonthTitle());
    // The title carries its own line break, and the caption label of the value strip takes its two
    // lines from it.
    EXPECT_NE(titles->firstMonthTitle().find('\n'), std::string::npos);
    EXPECT_NE(titles->firstMonthTitle().find("January"), std::string::npos) << titles->firstMonthTitle();
    EXPECT_NE(titles->thirdMonthTitle().find("November"), std::string::npos) << titles->thirdMonthTitle();
    // The other columns keep their static keys.
    EXPECT_EQ(model->getTranslationKeyForColumn("stock"), "labelStock");
}

// The text depends on three things: the column picks the format, the value fills it, and the class
// tells what a missing value means. A missing number, or a missing value without a class, becomes
// 0, while a missing string gives no text at all.
TEST_F(TransactionsItemsValueObjectTest, FormatsOfValues) {
    const ns::Date date = GlobalFormatters::dbDateFormatter()->dateFromString("2024-03-05").value();
    struct Case {
        const char* column;
        ns::Value value;
        // The declared class of the field, or null for a value that is computed and has no field
        // behind it.
        const ns::Class* kind;
        std::optional<std::string> text;
    };
    // Prices, values and percentages have two decimals, so 1234.5 becomes 1,234.50 with a
    // thousands separator, while quantities show decimals as needed, 3 and 2.5. A justification is
    // replaced by its description when the code exists. NOPE has no row, so the code itself is
    // shown and the user still sees what the line holds.
    const Case cases[] = {
        {"price", ns::Value(), &ns::numberClass(), "0.00"},  // a missing number counts as 0
        {"qty", ns::Value(), &ns::numberClass(), "0"},
        {"qty", ns::Value(), nullptr, "0"},  // a computed value
        {"qty", ns::Value(3), &ns::numberClass(), "3"},
        {"qty", ns::Value(2.5), nullptr, "2.5"},
        {"finalValue", ns::Value(1234.5), nullptr, "1,234.50"},
        {"disc_perc", ns::Value(10), &ns::numberClass(), "10.00"},
        {"notes", ns::Value("fragile"), &ns::stringClass(), "fragile"},
        {"notes", ns::Value(), &ns::stringClass(), std::nullopt},  // a missing text is no text
        {"itemBatchExpiredDate", ns::Value(date), &ns::dateClass(), "Mar 5, 2024"},
        {"justification", ns::Value("DMG"), &ns::stringClass(), "Damaged"},
        {"justification", ns::Value("NOPE"), &ns::stringClass(), "NOPE"},
        {"justification", ns::Value(""), &ns::stringClass(), ""},
    };
    for (const Case& c : cases) {
        // The value is part of the trace because several cases share a column, and the name alone
        // would not tell which one failed.
        SCOPED_TRACE(std::string(c.column) + " " + c.value.stringValue());
        EXPECT_EQ(Model::getStringValueForColumn(c.column, c.value, c.kind), c.text);
    }
}

// One call per column reaches three sources: fields of the line, the stock balance of its item and
// the item's sales totals. The result is text in the format of the column, so the caller need not
// know where a value came from.
TEST_F(TransactionsItemsValueObjectTest, ValuesAreReadFromTheLineItsStockAndItsSalesTotals) {
    auto engine = document(documentstest::kSale, {kItemA});
    auto line = engine->ptModelsArray().at(0);
    line->setJustification(ns::Value("DMG"));
    auto model = lineModel(engine, 0);
    EXPECT_EQ(model->getStringValueForColumn("qty"), "1");
    EXPECT_EQ(model->getStringValueForColumn("price"), "10.00");
    // The expected text is built from the line's own finalValue with the two-decimal formatter, so
    // the check covers reading and formatting and does not repeat the price calculation.
    EXPECT_EQ(model->getStringValueForColumn("finalValue"),
              GlobalFormatters::decimalFormatter()->stringFromNumber(line->finalValue()));
    EXPECT_EQ(model->getStringValueForColumn("stock"), "5");     // the item's inventory balance
    EXPECT_EQ(model->getStringValueForColumn("firstQty"), "0");  // its sales totals (none sold)
    EXPECT_EQ(model->getStringValueForColumn("justification"), "Damaged");
    EXPECT_TRUE(model->isValidColumn("stock"));
    EXPECT_FALSE(model->isValidColumn(""));
    EXPECT_FALSE(model->isValidColumn("noSuchColumn"));
    // An unknown column gives no text. It must not fall into the rule for computed values, which
    // would turn the missing value into 0.
    EXPECT_EQ(model->getStringValueForColumn("noSuchColumn"), std::nullopt);
    // No batch: the computed expiry has no date, so no text.
    EXPECT_EQ(model->getStringValueForColumn(Model::kItemBatchExpiredDateColumn), std::nullopt);
}

// The line holds just the batch number. The date comes from the item_batch_number row that matches
// the line's item and that number, here A1 and B-7.
TEST_F(TransactionsItemsValueObjectTest, TheExpiryIsTheDateOfTheLinesBatch) {
    apptest::rawExecute(
        "INSERT INTO item_batch_number (item, batch_number, expired_date, active) "
        "VALUES ('A1', 'B-7', '2026-05-31 00:00:00', 1)");
    auto engine = document(documentstest::kSale, {kItemA});
    engine->ptModelsArray().at(0)->setBatch_number(ns::Value("B-7"));
    auto model = lineModel(engine, 0);
    // The stored value has a time part, 00:00:00, while the expected date is parsed from the day
    // alone. Both must end in the same displayed day.
    const ns::Date expiry = GlobalFormatters::dbDateFormatter()->dateFromString("2026-05-31").value();
    EXPECT_EQ(model->getStringValueForColumn(Model::kItemBatchExpiredDateColumn),
              GlobalFormatters::displayDateFormatter()->stringFromDate(expiry));
}

TEST_F(TransactionsItemsValueObjectTest, TheViewPolicyHidesAndMasksColumns) {
    // The two flags are independent: no_visible takes the column out, no_view keeps it and masks
    // its value. The rows are inserted before the document exists, because a document keeps the
    // policy it started with.
    apptest::rawExecute(
        "INSERT INTO document_view_policy (doccode, fieldname, no_visible, no_view, no_edit) VALUES "
        "('RS', 'disc_perc', 1, 0, 0), ('RS', 'price', 0, 1, 0)");
    auto engine = document(documentstest::kSale, {kItemA});
    auto model = lineModel(engine, 0);
    EXPECT_TRUE(model->hasHiddenColumns());
    EXPECT_FALSE(model->isVisibleColumn("disc_perc"));
    EXPECT_TRUE(model->isVisibleColumn("price"));
    EXPECT_TRUE(model->isSecureColumn("price"));
    // A hidden column is not reported as masked as well, so a view can treat the two states
    // separately.
    EXPECT_FALSE(model->isSecureColumn("disc_perc"));
    // A document type without policy hides and masks nothing.
    auto ret = document(documentstest::kReturn, {kItemA});
    auto plain = lineModel(ret, 0);
    EXPECT_FALSE(plain->hasHiddenColumns());
    EXPECT_TRUE(plain->isVisibleColumn("disc_perc"));
    EXPECT_FALSE(plain->isSecureColumn("price"));
}

// The document type's view policy is read once for a document, also when the type has none: each line's row loads
// its model, and a read for every row would query the database on every line added and every refresh. A policy
// changed on the device while the document is open therefore shows from the next document on, whether the type had
// rows or none.
TEST_F(TransactionsItemsValueObjectTest, TheViewPolicyIsReadOncePerDocument) {
    struct Case {
        const char* name;
        const char* before;  // the policy rows when the document starts
        const char* after;   // the change made while it is open
        bool hidden;         // whether the lines hide disc_perc
    };
    // With no policy at first the answers run false, false after the insert, then true for the
    // next document. With a policy at first they run true, true after the delete, then false.
    const Case cases[] = {
        {"a type without policy", "",
         "INSERT INTO document_view_policy (doccode, fieldname, no_visible) "
         "VALUES ('RS', 'disc_perc', 1)",
         false},
        {"a type with a policy",
         "INSERT INTO document_view_policy (doccode, fieldname, no_visible) VALUES ('RS', 'disc_perc', 1)",
         "DELETE FROM document_view_policy", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database, so the rows left by the previous case are removed before
        // the next document reads its policy.
        apptest::rawExecute("DELETE FROM document_view_policy");
        if (*c.before) apptest::rawExecute(c.before);
        auto engine = document(documentstest::kSale, {kItemA, kItemB});
        // This first question comes before the change, so the policy has already been read when
        // the rows are altered.
        EXPECT_EQ(lineModel(engine, 0)->hasHiddenColumns(), c.hidden);
        apptest::rawExecute(c.after);
        EXPECT_EQ(lineModel(engine, 1)->hasHiddenColumns(), c.hidden) << "the second line read the policy again";
        // The temporary engine lives until the whole expression ends, so it still exists when the
        // model is asked about its columns.
        EXPECT_EQ(lineModel(document(documentstest::kSale, {kItemA}), 0)->hasHiddenColumns(), !c.hidden)
            << "the next document reads the policy as it is";
    }
}

// Whether a column can be edited depends on the column and on the state of the header. The final
// value and the stock are results, not input, and stay closed even in an open document.
TEST_F(TransactionsItemsValueObjectTest, EditableColumnsUntilTheDocumentIsFinalised) {
    auto engine = document(documentstest::kSale, {kItemA});
    auto model = lineModel(engine, 0);
    for (const char* column : {"qty", "qty_gift", "price", "disc_perc", "notes", "justification", "batch_number"})
        EXPECT_TRUE(model->isEditableColumn(column)) << column;
    for (const char* column : {"finalValue", "stock", ""}) EXPECT_FALSE(model->isEditableColumn(column)) << column;
    // The same model is asked again without a reload, so the status has to be looked up at each
    // call and not remembered from the load.
    engine->dt()->setStatus(ns::Value(1));
    for (const char* column : {"qty", "notes", "price"}) EXPECT_FALSE(model->isEditableColumn(column)) << column;
    // This static list does not change with the finalised document. It also leaves out notes,
    // although notes can be edited, so the two sets must not be taken as equal.
    EXPECT_EQ(Model::listColumnsArray(),
              (Names{"qty", "qty_gift", "price", "disc_perc", "justification", "batch_number"}));
}

TEST_F(TransactionsItemsValueObjectTest, ASampleLineShowsOnlyItsQuantityAndChangingKindMarksTheView) {
    auto engine = document(documentstest::kSale, {kItemA, kItemB});
    auto normal = engine->ptModelsArray().at(0);
    auto other = engine->ptModelsArray().at(1);
    auto sample = std::make_shared<Pt>();
    // The copy has the same item and values as the normal line, so the sample flag alone accounts
    // for the different columns.
    sample->copyFromModel(normal.get());
    sample->setItemIsSample(ns::Value(1));
    ASSERT_TRUE(sample->isSampleItem());

    // A line whose price list keeps its discount amount takes no discount percentage, and shows none.
    auto keepsAmount = std::make_shared<Pt>();
    // Price list value 1 switches the percentage off for this copy. The two original lines get 2
    // afterwards, which leaves the copy as it is and makes both originals the same kind for the
    // first step.
    keepsAmount->copyFromModel(normal.get());
    keepsAmount->setPricelistValue(ns::Value(1));
    ASSERT_FALSE(keepsAmount->shouldApplyDiscPerc());
    for (const auto& line : {normal, other}) line->setPricelistValue(ns::Value(2));

    auto model = lineModel(engine, 0);
    EXPECT_TRUE(model->isActiveColumn("price"));
    EXPECT_TRUE(model->isActiveColumn("disc_perc"));
    struct Step {
        std::shared_ptr<Pt> line;
        bool marksView;
        bool priceActive;
        bool discountActive;
    };
    // Each step starts with the flag cleared, as the value strip leaves it.
    const Step steps[] = {
        {other, false, true, true},        // normal to normal
        {sample, true, false, false},      // to a sample item
        {sample, false, false, false},     // the same kind again
        {nullptr, true, true, true},       // no line: every column
        {nullptr, false, true, true},      // none to none
        {normal, true, true, true},        // a line again
        {keepsAmount, true, true, false},  // to a line that takes no percentage
        {normal, true, true, true},        // and back
    };
    for (const Step& step : steps) {
        // Loading sets this flag, and so do some steps. Without the reset a mark left from before
        // could pass for one made by this step.
        model->setShouldUpdateView(false);
        model->setPtModel(step.line);
        EXPECT_EQ(model->ptModel(), step.line);
        EXPECT_EQ(model->shouldUpdateView(), step.marksView);
        EXPECT_EQ(model->isActiveColumn("price"), step.priceActive);
        EXPECT_EQ(model->isActiveColumn("disc_perc"), step.discountActive);
        EXPECT_TRUE(model->isActiveColumn("qty"));
    }
}

// A column that is a line field is added up over the lines. Two lines with quantity 1 give 2.
TEST_F(TransactionsItemsValueObjectTest, SumsOverTheDocumentsLines) {
    auto engine = document(documentstest::kSale, {kItemA, kItemB});
    auto summary = std::make_shared<Model>();
    summary->loadWithTransactionObject(engine);
    const auto& lines = engine->ptModelsArray();
    EXPECT_DOUBLE_EQ(summary->getSumValueForColumn("qty"), 2);
    EXPECT_DOUBLE_EQ(summary->getSumValueForColumn("finalPayValue"),
                     lines[0]->finalPayValue() + lines[1]->finalPayValue());
    // Stock is no line field: the items' balances, A2 having none.
    EXPECT_DOUBLE_EQ(summary->getSumValueForColumn("stock"), 5);
    // Placeholder and unknown names add up to 0, so a summary can ask for each of its cells
    // without checking the name first.
    EXPECT_DOUBLE_EQ(summary->getSumValueForColumn(""), 0);
    EXPECT_DOUBLE_EQ(summary->getSumValueForColumn("noSuchColumn"), 0);

    auto empty = std::make_shared<Model>();
    empty->loadWithTransactionObject(document(documentstest::kSale, {}));
    EXPECT_DOUBLE_EQ(empty->getSumValueForColumn("qty"), 0);
    EXPECT_DOUBLE_EQ(empty->getSumValueForColumn("stock"), 0);
}

// The colour belongs to the item type, so the line reaches it through its item. A type without one
// gives a null pointer, which callers must expect.
TEST_F(TransactionsItemsValueObjectTest, TheItemCodeTakesItsItemTypesColour) {
    auto engine = document(documentstest::kSale, {kItemA});
    auto model = lineModel(engine, 0);
    EXPECT_EQ(model->getItemColor(), nullptr);  // the item type has no colour
    apptest::rawExecute("UPDATE itemtype SET rgb = '200|40|90' WHERE code = 'T'");
    // The raw update goes past the record classes, which may still hold the item type without a
    // colour. The cache is emptied first, and a new document then loads its records afresh.
    NEBOrmClass::uncacheAllModelsDictionary();
    auto fresh = document(documentstest::kSale, {kItemA});
    auto coloured = lineModel(fresh, 0);
    const auto color = coloured->getItemColor();
    // This check ends the test on a null colour, because the next line dereferences it.
    ASSERT_NE(color, nullptr);
    // The stored text holds three parts from 0 to 255 separated by bars. Each is divided by 255,
    // so 200 becomes about 0.784, and the colour is fully opaque.
    EXPECT_TRUE(color->isEqual(*ui::Color::rgba(200 / 255.0f, 40 / 255.0f, 90 / 255.0f, 1)));
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
