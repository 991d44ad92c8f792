// List fields of the edit item: the selection of a value among ready entries, the stored codes and shown texts, and
// the look-up of texts in the local database (a real encrypted database file) through a record class or a query.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DbTestSupport.h"
#include "EditTableViewController/EditModelDictionary.h"
#include "EditTableViewController/EditTableViewController.h"
#include "EditTableViewController/EditTableViewItem.h"
#include "ModelDataPicker/ModelDataPicker.h"
#include "ModelDataPicker/ModelDataPickerObject.h"
#include "ZOVClasses/ZOVViewController.h"
#include "orm/NEBDbConnection.h"
#include "orm/NEBOrmModel.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

using ns::Value;
using Item = EditTableViewItem;

// One row per column: the column, its setter and the type of its value. The column names must
// match those of edit_colour in kSchema below.
#define EDIT_COLOUR_COLUMNS(X)     \
    X(code, setCode, NSString)     \
    X(descr, setDescr, NSString)   \
    X(active, setActive, NSNumber) \
    X(selectable, setSelectable, NSNumber)
class EditColour : public NEBOrmModel {
    NEB_RECORD(EditColour, NEBOrmModel, EDIT_COLOUR_COLUMNS)
};
// A row here is the text of one colour in one language, so code alone does not identify it; the
// key is code and language together.
#define EDIT_COLOUR_LANG_COLUMNS(X)    \
    X(code, setCode, NSString)         \
    X(language, setLanguage, NSString) \
    X(descr, setDescr, NSString)
class EditColourLangDescr : public NEBOrmModel {
    NEB_RECORD(EditColourLangDescr, NEBOrmModel, EDIT_COLOUR_LANG_COLUMNS)
};
// The class of the translated texts is given by name as a string, so it has to stay equal to the
// class name EditColourLangDescr. The base table holds French texts and the other table English
// and Greek ones, so an expected text tells which table it came from: "Rouge" from edit_colour,
// "Red" from edit_colour_lang_descr.
NEB_RECORD_DEFINE(EditColour, [](NEBOrmClass& c) {
    c.setTable("edit_colour")
        .setPrimaryKey({"code"})
        .setAutoIncremented(false)
        .setLangDescrModelClass("EditColourLangDescr");
})
NEB_RECORD_DEFINE(EditColourLangDescr, [](NEBOrmClass& c) {
    c.setTable("edit_colour_lang_descr").setPrimaryKey({"code", "language"}).setAutoIncremented(false);
})

// Sizes have numeric codes.
#define EDIT_SIZE_COLUMNS(X)   \
    X(code, setCode, NSNumber) \
    X(descr, setDescr, NSString)
class EditSize : public NEBOrmModel {
    NEB_RECORD(EditSize, NEBOrmModel, EDIT_SIZE_COLUMNS)
};
// No class of translated texts is set here, so a size shows its own descr, for example 10 gives
// "Large".
NEB_RECORD_DEFINE(EditSize, [](NEBOrmClass& c) { c.setTable("edit_size").setPrimaryKey({"code"}); })

constexpr const char* kSchema =
    "CREATE TABLE edit_colour (code VARCHAR(10) PRIMARY KEY, descr VARCHAR(50), active INTEGER, selectable INTEGER);"
    "CREATE TABLE edit_colour_lang_descr (code VARCHAR(10), language VARCHAR(5), descr VARCHAR(50), "
    "PRIMARY KEY (code, language));"
    "INSERT INTO edit_colour VALUES ('R', 'Rouge', 1, 1), ('G', 'Vert', 1, 0), ('B', 'Bleu', 0, 1), "
    "('O''K', 'Quote', 1, 1);"
    "INSERT INTO edit_colour_lang_descr VALUES ('R', 'en', 'Red'), ('G', 'en', 'Green'), ('B', 'en', 'Blue'), "
    "('R', 'el', 'Kokkino');"
    "CREATE TABLE edit_size (code INTEGER PRIMARY KEY, descr VARCHAR(20));"
    "INSERT INTO edit_size VALUES (1, 'Small'), (2, 'Medium'), (10, 'Large');";

// Records the display texts the item hands to its cell.
class DisplayCell : public EditTableViewItemDelegate {
public:
    // One entry per call, in call order. The fixture gives the same cell to each item it makes, so
    // tests look at back() right after the step they check.
    std::vector<std::string> shown;
    void editTableViewItemApplyDisplayValue(EditTableViewItem&, const EditDisplayValue& display, bool) override {
        shown.push_back(display.isNil() ? "(nil)" : display.string());
    }
};

// Builds a ready list entry; tests put it in arrays beside plain dictionaries with the same "code"
// and "descr" keys.
ModelDataPickerObject::Ptr entry(const char* code, const char* descr) {
    auto value = ModelDataPickerObject::create();
    value->setCode(code);
    value->setDescr(descr);
    return value;
}

// Each test binds items to a value, configures their list and then reads back the stored codes,
// the shown text or the rows.
class EditTableViewItemListTest : public ::testing::Test {
protected:
    // gtest calls this before each test, and the tests that read edit_colour depend on it, as one
    // test drops that table. The bundle is selected before the database is made, and the key is
    // the one the connection class itself gives out.
    void SetUp() override {
        dbtest::useDatabaseBundle();
        dbtest::createDatabase(dbtest::libraryFile(dbtest::kMainFile), NEBDbConnection::databaseKey(), kSchema);
    }

    // An item bound to a dictionary holding the value (kept by the test), with a recording cell.
    std::shared_ptr<Item> itemWithValue(const Value& value) {
        // The value goes into the dictionary before the item is bound to the same "colour" key, so
        // the item finds it from the start. The vector keeps the dictionary alive for the whole
        // test.
        dictionaries.push_back(EditModelDictionary::create());
        dictionaries.back()->setValueForKey(value, "colour");
        auto item = Item::initWithColumnName("colour", dictionaries.back());
        item->setCellDelegate(cell);
        return item;
    }
    // Puts the item in a new form with its default language, for which the tests expect English
    // texts. It may be called before or after the list is configured; both orders are used below.
    std::shared_ptr<EditTableViewController> attach(const std::shared_ptr<Item>& item) {
        forms.push_back(ZOVViewController::create<EditTableViewController>());
        item->applyEditViewController(forms.back());
        return forms.back();
    }
    // The codes of rows read from the database, in their order.
    static std::vector<std::string> codes(const std::optional<ns::Array>& rows) {
        // Missing rows and an empty array both give an empty result here, so tests that must tell
        // them apart compare the optional itself. Numeric codes become text: 2 is returned as "2".
        std::vector<std::string> out;
        if (rows)
            for (const Value& row : *rows) out.push_back(Item::entryValueForKey(row, "code").stringValue());
        return out;
    }

    std::shared_ptr<DisplayCell> cell = std::make_shared<DisplayCell>();
    std::vector<std::shared_ptr<EditModelDictionary>> dictionaries;
    std::vector<std::shared_ptr<EditTableViewController>> forms;
};

TEST_F(EditTableViewItemListTest, MultipleSelectionOverEntries) {
    // The entries mix picker objects and a plain dictionary on purpose: both kinds must be matched
    // by code and shown by descr.
    const ns::Array entries{Value(entry("A", "Alpha")), Value(entry("B", "Beta")),
                            Value(ns::Dictionary{{Value("code"), Value("C")}, {Value("descr"), Value("Gamma")}})};
    // "A,C" is split at the comma into A and C, which match the first and third entries. Codes are
    // joined with "," for storage, texts with ", " for display.
    auto item = itemWithValue(Value("A,C"));
    // The two empty strings are the data and display columns; left empty, the codes come from
    // "code" and the texts from "descr". The last argument turns on multiple selection.
    item->applyListArray(entries, nullptr, "", "", true);
    EXPECT_EQ(item->itemType(), Item::kItemTypeTextView) << "a multiple selection edits in several lines";
    EXPECT_FALSE(item->trimSpaces());
    EXPECT_FALSE(item->isUserEditable());
    ASSERT_EQ(item->listSelectedItemsArray().size(), 2u);
    EXPECT_EQ(item->listSelectedItemsArray()[0], entries[0]);
    EXPECT_EQ(item->listSelectedItemsArray()[1], entries[2]);
    EXPECT_EQ(item->getDisplayValue().string(), "Alpha, Gamma");
    EXPECT_EQ(item->getDataValueForListSelectedItemsArray(), Value("A,C"));
    EXPECT_EQ(cell->shown.back(), "Alpha, Gamma") << "configuring the list shows the selection";

    // Picking B alone stores B.
    item->refreshWithColumnValue(Value(ns::Array{entries[1]}));
    EXPECT_EQ(item->getColumnValue(), Value("B"));
    EXPECT_EQ(item->getDisplayValue().string(), "Beta");
    // Codes not among the entries select nothing; a value that is not text selects nothing in a multiple list.
    item->refreshWithColumnValue(Value("A,Z"));
    // Z is dropped and A stays. One known code is enough to keep the item editable, unlike a value
    // whose codes are all unknown.
    EXPECT_EQ(item->getDisplayValue().string(), "Alpha");
    EXPECT_FALSE(item->isDisplayOnly());
    item->refreshWithColumnValue(Value(7));
    EXPECT_TRUE(item->listSelectedItemsArray().empty());
}

// A selection kept as the array of its codes: a code holding "," stays one code, picking stores the codes as they
// are, and the look-up through a record class takes each code as a value.
TEST_F(EditTableViewItemListTest, ASelectionKeptAsAnArrayKeepsCodesHoldingTheSeparator) {
    // The code "X,Y" stands beside X and Y so that a wrong split would show: splitting it would
    // select "Ex, Why" instead of "Both".
    const ns::Array entries{Value(entry("X,Y", "Both")), Value(entry("X", "Ex")), Value(entry("Y", "Why"))};
    auto item = itemWithValue(Value::array({Value("X,Y")}));
    // The flag is set before the list, because applying the list already reads the value and shows
    // the selection.
    item->setListValueIsArray(true);
    item->applyListArray(entries, nullptr, "", "", true);
    ASSERT_EQ(item->listSelectedItemsArray().size(), 1u);
    EXPECT_EQ(item->listSelectedItemsArray()[0], entries[0]);
    EXPECT_EQ(item->getDisplayValue().string(), "Both");

    // Picking two entries stores an array of two codes. As joined text they would read "X,Y" and
    // could not be told from the single code of that name.
    item->refreshWithColumnValue(Value(ns::Array{entries[1], entries[2]}));
    EXPECT_EQ(item->getColumnValue(), Value::array({Value("X"), Value("Y")}));
    EXPECT_EQ(item->getDisplayValue().string(), "Ex, Why");
    item->refreshWithColumnValue(Value(ns::Array{entries[0]}));
    EXPECT_EQ(item->getColumnValue(), Value::array({Value("X,Y")}));
    // Picking nothing leaves no value, which a required item refuses.
    item->setIsRequiredField(true);
    // The item is made required first, so that the empty pick is refused by checkValue instead of
    // passing as an optional blank.
    item->refreshWithColumnValue(Value(ns::Array{}));
    EXPECT_FALSE(item->checkValue());

    // The codes are stored as R, G but shown as "Green, Red": the texts follow the order of the
    // rows found, not the order of the stored codes.
    auto looked = itemWithValue(Value::array({Value("R"), Value("G")}));
    attach(looked);
    looked->setListValueIsArray(true);
    looked->applyListSelectClass(&EditColour::staticOrmClass(), "", "", "", true);
    EXPECT_EQ(looked->getDisplayValue().string(), "Green, Red");
}

TEST_F(EditTableViewItemListTest, UnknownCodesAreShownMarkedAndDisplayOnly) {
    const ns::Array entries{Value(entry("A", "Alpha")), Value(entry("B", "Beta"))};
    // Each case gives the stored value, the entries, the expected text and whether the item
    // becomes display-only. A code without an entry is shown as [[code]], and the comparison
    // respects types, so the number 1 and the text "1" differ although both are shown as [[1]].
    const struct {
        const char* name;
        Value value;
        ns::Array entries;
        std::string shown;
        bool displayOnly;
    } cases[] = {
        {"known code", Value("B"), entries, "Beta", false},
        {"unknown code", Value("Z"), entries, "[[Z]]", true},
        {"a number never matches a text code",
         Value("1"),
         {Value(ns::Dictionary{{Value("code"), Value(1)}, {Value("descr"), Value("One")}})},
         "[[1]]",
         true},
        {"a text never matches a number code",
         Value(1),
         {Value(ns::Dictionary{{Value("code"), Value("1")}, {Value("descr"), Value("One")}})},
         "[[1]]",
         true},
        {"no entries", Value("A"), {}, "[[A]]", true},
    };
    for (const auto& c : cases) {
        auto item = itemWithValue(c.value);
        item->applyListArray(c.entries);
        EXPECT_EQ(item->getDisplayValue().string(), c.shown) << c.name;
        EXPECT_EQ(item->isDisplayOnly(), c.displayOnly) << c.name;
    }
    // No value at all is different from an unknown code: nothing is shown, no brackets are added
    // and the item stays editable.
    auto empty = itemWithValue(Value());
    empty->applyListArray(entries);
    EXPECT_TRUE(empty->getDisplayValue().isNil());
    EXPECT_FALSE(empty->isDisplayOnly());
}

TEST_F(EditTableViewItemListTest, SelectionValuesAndTexts) {
    const ns::Array entries{Value(entry("A", "Alpha")), Value(entry("B", "Beta"))};
    auto single = itemWithValue(Value());
    single->applyListArray(entries);
    // An empty selection gives a nil value and no text, rather than an empty string.
    EXPECT_TRUE(single->getDataValueFromArray({}).isNil());
    EXPECT_EQ(single->getDisplayValueFromArray({}), std::nullopt);
    EXPECT_EQ(single->getDataValueFromArray(entries), Value("A")) << "a single selection stores the first code";
    EXPECT_EQ(single->getDisplayValueFromArray(entries), "Alpha");
    auto multiple = itemWithValue(Value());
    // The third argument is the column that is stored and the fourth the one that is shown. With
    // "descr" and "code" the item stores "Alpha,Beta" and shows "A, B".
    multiple->applyListArray(entries, nullptr, "descr", "code", true);
    EXPECT_EQ(multiple->getDataValueFromArray(entries), Value("Alpha,Beta")) << "data and display columns swapped";
    EXPECT_EQ(multiple->getDisplayValueFromArray(entries), "A, B");
    auto plain = itemWithValue(Value());
    EXPECT_EQ(plain->getDataValueFromArray(entries), Value(entries)) << "not a list: the array itself";

    single->applyListCellIdentifier("SizeCell");
    single->applyListCellHeight(48);
    // Only settings that were given appear in the dictionary, and the height is kept as a double:
    // 48 becomes 48.0.
    EXPECT_EQ(Value(single->listSettingsMutableDictionary()),
              Value(ns::Dictionary{{Value("cellIdentifier"), Value("SizeCell")}, {Value("cellHeight"), Value(48.0)}}));
    // nullopt and kUnsetDouble remove their keys again, so the dictionary ends up empty instead of
    // holding blank values.
    single->applyListCellIdentifier(std::nullopt);
    single->applyListCellHeight(Item::kUnsetDouble);
    EXPECT_TRUE(single->listSettingsMutableDictionary().empty());
}

// A list over a record class shows the raw code until the item belongs to a form, then the text looked up in the
// form's language.
TEST_F(EditTableViewItemListTest, LookupThroughARecordClassWaitsForTheForm) {
    // Without a form the text cannot be looked up yet, so "R" is shown unmarked and the item notes
    // that its display value needs a refresh. Attaching the form does the look-up and clears that
    // note.
    auto item = itemWithValue(Value("R"));
    item->applyListSelectClass(&EditColour::staticOrmClass());
    EXPECT_EQ(item->getDisplayValue().string(), "R");
    EXPECT_TRUE(item->shouldRefreshInitialDisplayValue());
    EXPECT_FALSE(item->isDisplayOnly());
    attach(item);
    EXPECT_FALSE(item->shouldRefreshInitialDisplayValue());
    EXPECT_EQ(item->getDisplayValue().string(), "Red");
    EXPECT_EQ(cell->shown.back(), "Red") << "the form's arrival refreshes the cell";

    // In the form's language.
    auto greek = itemWithValue(Value("R"));
    // The language is set before the form is handed to the item, since the look-up happens on that
    // hand-over. "Kokkino" is the only Greek row in the schema.
    greek->applyListSelectClass(&EditColour::staticOrmClass());
    auto form = ZOVViewController::create<EditTableViewController>();
    form->setCurrentLanguage("el");
    greek->applyEditViewController(form);
    EXPECT_EQ(greek->getDisplayValue().string(), "Kokkino");

    // A code the table does not have, once the form is there: marked and display-only.
    auto unknown = itemWithValue(Value("Z"));
    // The brackets appear only after a look-up has failed. Before the form arrives, Z is shown as
    // it is, since nothing has yet shown it to be unknown.
    unknown->applyListSelectClass(&EditColour::staticOrmClass());
    EXPECT_EQ(unknown->getDisplayValue().string(), "Z");
    attach(unknown);
    EXPECT_EQ(unknown->getDisplayValue().string(), "[[Z]]");
    EXPECT_TRUE(unknown->isDisplayOnly());
}

// The codes reach the statement as values: quotes in a code are data, never SQL.
TEST_F(EditTableViewItemListTest, CodesAreValuesOfTheBuiltStatement) {
    // O'K has no row among the translated texts, so its "Quote" comes from edit_colour: the base
    // text serves where a translation is absent. The long value with quotes holds no comma, so
    // even a multiple selection treats it as one code, finds no row and shows it in brackets.
    const struct {
        const char* name;
        Value value;
        bool multiple;
        std::string shown;
    } cases[] = {
        {"one code", Value("G"), false, "Green"},
        {"a code with a quote", Value("O'K"), false, "Quote"},
        {"several codes", Value("R,G"), true, "Green, Red"},
        {"a quote cannot widen the condition", Value("R') OR ('1'='1"), false, "[[R') OR ('1'='1]]"},
        {"nor in a multiple selection", Value("R') OR ('1'='1"), true, "[[R') OR ('1'='1]]"},
        {"a value the statement cannot take", Value(std::nan("")), false, "[[nan]]"},
    };
    for (const auto& c : cases) {
        auto item = itemWithValue(c.value);
        // The form is attached first here, so applying the list looks the text up at once.
        attach(item);
        item->applyListSelectClass(&EditColour::staticOrmClass(), "", "", "", c.multiple);
        EXPECT_EQ(item->getDisplayValue().string(), c.shown) << c.name;
    }
}

// A list query is a complete statement when its first word is "select"; anything else is a condition.
TEST_F(EditTableViewItemListTest, QueryIsRecognisedByItsForm) {
    // Each case pairs a query with the codes it must return, in sorted order. Leading spaces,
    // letter case and a line break after the word must not hide a complete statement, while
    // "selectable = 1" must not be taken for one.
    const struct {
        const char* query;
        std::vector<std::string> codes;
    } cases[] = {
        {"selectable = 1", {"B", "O'K", "R"}},  // a condition on a column whose name starts with "select"
        {"active", {"G", "O'K", "R"}},          // a short condition
        {"  SELECT code, descr FROM edit_colour WHERE code <> 'B' ORDER BY code", {"G", "O'K", "R"}},
        {"select\ncode, descr from edit_colour where active = 0", {"B"}},
        {"", {"B", "G", "O'K", "R"}},
    };
    for (const auto& c : cases) {
        auto item = itemWithValue(Value());
        item->applyListSelectClass(&EditColour::staticOrmClass(), c.query);
        // With false the current value is not used to narrow the rows, so the item's nil value
        // does not matter. With true, a nil value gives no rows at all, as the next test shows.
        std::vector<std::string> got = codes(item->getListArrayForCurrentValue(false));
        // Only the set of rows matters here, so they are sorted before the comparison; most of the
        // queries ask for no order.
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, c.codes) << c.query;
    }
}

// Rows of a complete statement are kept by a typed comparison of their code with the value's codes.
TEST_F(EditTableViewItemListTest, CompleteStatementRowsAreFilteredByTypedComparison) {
    // The rows come from the full statement and are then narrowed to the codes in the value.
    // EditSize declares code as a number, so the number 2 keeps one row and the text "2" keeps
    // none.
    const struct {
        const char* name;
        const ns::Class* cls;
        const char* query;
        Value value;
        std::vector<std::string> codes;
    } cases[] = {
        {"one text code", &EditColour::staticOrmClass(), "SELECT * FROM edit_colour", Value("G"), {"G"}},
        {"codes in a text",
         &EditColour::staticOrmClass(),
         "SELECT * FROM edit_colour ORDER BY code",
         Value("R,B"),
         {"B", "R"}},
        {"a quote is part of the code",
         &EditColour::staticOrmClass(),
         "SELECT * FROM edit_colour",
         Value("O'K"),
         {"O'K"}},
        {"a pattern matches nothing",
         &EditColour::staticOrmClass(),
         "SELECT * FROM edit_colour",
         Value("R' OR '1'='1"),
         {}},
        {"a number code and a number", &EditSize::staticOrmClass(), "SELECT * FROM edit_size", Value(2), {"2"}},
        {"a number code never matches text", &EditSize::staticOrmClass(), "SELECT * FROM edit_size", Value("2"), {}},
    };
    for (const auto& c : cases) {
        auto item = itemWithValue(c.value);
        item->applyListSelectClass(c.cls, c.query);
        // The order is compared too: "R,B" gives B, R, because the rows keep the statement's ORDER
        // BY and not the order of the codes in the value.
        EXPECT_EQ(codes(item->getListArrayForCurrentValue(true)), c.codes) << c.name;
    }
    // The result is nullopt and not an empty array, which codes() would hide, so the optional is
    // compared directly.
    auto none = itemWithValue(Value());
    none->applyListSelectClass(&EditSize::staticOrmClass(), "SELECT * FROM edit_size");
    EXPECT_EQ(none->getListArrayForCurrentValue(true), std::nullopt) << "no value, no rows";
    // The same filter serves the shown text: of the three sizes only the row with code 10 remains,
    // and its descr is "Large".
    auto size = itemWithValue(Value(10));
    attach(size);
    size->applyListSelectClass(&EditSize::staticOrmClass(), "SELECT * FROM edit_size");
    EXPECT_EQ(size->getDisplayValue().string(), "Large");
}

TEST_F(EditTableViewItemListTest, WithoutARecordClassThereAreNoRows) {
    auto item = itemWithValue(Value("R"));
    EXPECT_EQ(item->getListArrayForCurrentValue(false), std::nullopt);
    // This class is not a database record, so it yields no rows, but naming it still turns the
    // list on, as the last check shows.
    item->applyListSelectClass(&EditModelDictionary::staticClass(), "code = 'R'");
    EXPECT_EQ(item->getListArrayForCurrentValue(false), std::nullopt) << "not a record class";
    EXPECT_TRUE(item->isListEnabled());
}

}  // namespace

namespace {

TEST_F(EditTableViewItemListTest, PreparesTheSelectionListOnceFromTheRecordClass) {
    // The value G is set beforehand so that preparing the picker also has a selection to find
    // among the rows it reads.
    auto item = itemWithValue(Value("G"));
    attach(item);
    item->applyListSelectClass(&EditColour::staticOrmClass());
    item->setTitle("labelColour");
    item->setViewControllerTitle("labelCustomers");
    item->applyListCellIdentifier("ColourCell");
    item->applyListCellHeight(44);
    auto picker = ModelDataPicker::create();
    // Preparing reads the rows through the class, keeps them in the item and passes them to the
    // picker with the title, back title and cell settings. From then on the item works like one
    // given a ready array.
    item->prepareModelDataPicker(picker);

    EXPECT_EQ(item->listSelectClass(), nullptr) << "the rows are kept; the class is no longer asked";
    ASSERT_TRUE(item->listArray().has_value());
    // The order is that of the translated texts: Blue, Green, Quote, Red gives B, G, O'K, R.
    // Ordering by the base texts Bleu, Quote, Rouge, Vert would give B, O'K, R, G.
    EXPECT_EQ(codes(item->listArray()), (std::vector<std::string>{"B", "G", "O'K", "R"})) << "ordered by text";
    ASSERT_EQ(item->listSelectedItemsArray().size(), 1u);
    EXPECT_EQ(Item::entryValueForKey(item->listSelectedItemsArray()[0], "code"), Value("G"));
    EXPECT_EQ(picker->navigationTitle(), "labelColour");
    EXPECT_EQ(picker->backButtonTitle(), "labelCustomers");
    // The picker gets finished rows and no class to load them from.
    EXPECT_EQ(picker->className(), nullptr);
    EXPECT_EQ(picker->cellIdentifier(), "ColourCell");
    EXPECT_EQ(picker->cellHeight(), 44);
    EXPECT_EQ(codes(picker->resultsArray()), codes(item->listArray()));

    // Prepared again, the kept rows serve without the database.
    ASSERT_TRUE(NEBDbConnection::classExecute("DROP TABLE edit_colour"));
    // The table is gone by now, so equal rows in a second picker prove that they come from the
    // item.
    auto again = ModelDataPicker::create();
    item->prepareModelDataPicker(again);
    EXPECT_EQ(codes(again->resultsArray()), (std::vector<std::string>{"B", "G", "O'K", "R"}));
    // The text must also come from the kept rows, since the look-up table no longer exists.
    EXPECT_EQ(item->getDisplayValue().string(), "Green");
}

TEST_F(EditTableViewItemListTest, AnEmptyListMakesTheItemDisplayOnly) {
    auto item = itemWithValue(Value("G"));
    // The column is written with its table name, as code exists in both colour tables. No row has
    // the code 'none', so the list is empty.
    item->applyListSelectClass(&EditColour::staticOrmClass(), "edit_colour.code = 'none'");
    // Configuring the list does not read the rows here, as the item has no form; the item turns
    // display-only only when the picker is prepared.
    EXPECT_FALSE(item->isDisplayOnly());
    auto picker = ModelDataPicker::create();
    item->prepareModelDataPicker(picker);
    EXPECT_TRUE(item->isDisplayOnly());
    // The picker receives an empty array and not a missing one, so the optional is checked before
    // its content.
    ASSERT_TRUE(picker->resultsArray().has_value());
    EXPECT_TRUE(picker->resultsArray()->empty());
    EXPECT_EQ(picker->navigationTitle(), "") << "the stored title, without the column name as fallback";
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
