// The edit item: binding to a record or a dictionary, applying typed values, the typed-text and saving checks, the
// display text (mask, month, switch, masked digits), heights, the inline picker's reports, chained items, detail
// records, value equality and the delegate dispatch. No database here: see EditTableViewItemListTest.cpp.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Categories/NSStringTranslationAdditions.h"
#include "DataPicker/NumPadViewController.h"
#include "EditTableViewController/EditModelDictionary.h"
#include "EditTableViewController/EditTableViewController.h"
#include "EditTableViewController/EditTableViewItem.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "Methods/DateTimeMethods.h"
#include "TestContainer.h"
#include "ZOVClasses/ZOVViewController.h"
#include "ns/NumberFormatter.h"
#include "ns/ProcessInfo.h"
#include "orm/NEBOrmModel.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

using ns::Value;
using Item = EditTableViewItem;

// A customer card as forms edit it: a text key, a name that may not be empty and holds at most 10 characters, a
// number of points without a length limit.
#define EDIT_CARD_COLUMNS(X)       \
    X(code, setCode, NSString)     \
    X(name, setName, NSString)     \
    X(points, setPoints, NSNumber) \
    X(note, setNote, NSString)
// Stands in for a database record in the binding tests. Some tests hand an item an instance of it,
// others only its class through staticOrmClass(), from which the item builds the record itself.
// Tests also use the column name "nickname", which is left out of the list on purpose, to reach
// the case of a column the record lacks.
class EditCard : public NEBOrmModel {
    NEB_RECORD(EditCard, NEBOrmModel, EDIT_CARD_COLUMNS)
public:
    // Gives points a starting 0. The binding test that passes only the class reads this 0 back,
    // which shows that the item ran the default values on the record it made and did not leave the
    // column nil.
    void initWithDefaultValues() override { setPoints(Value(0)); }
};
// Two rules here drive the expectations below. A column is required when it is in the primary key
// (code) or marked not null (name). A length limit of 0 means no limit, so only name is cut off,
// at 10: "Konstantina" with 11 characters is refused, while the 17 characters of "a long, long
// note" pass in note.
NEB_RECORD_DEFINE(EditCard, [](NEBOrmClass& c) {
    c.setTable("edit_card")
        .setPrimaryKey({"code"})
        .setAutoIncremented(false)
        .setNotNull({"name"})
        .setLengthLimitForColumn([](std::string_view column) -> std::int64_t { return column == "name" ? 10 : 0; });
})

// Records every call the item sends, as a form's cell would receive them.
class RecordingCell : public EditTableViewItemDelegate {
public:
    // Names of the calls in the order they came. Tests compare the whole vector, so an extra call
    // or a changed order fails as surely as a missing one.
    std::vector<std::string> calls;
    // Kept apart from calls, so clearing the log of names leaves the displayed values in place;
    // tests read the latest with back().
    std::vector<EditDisplayValue> displays;
    // Pairs of (opened, changed). Picker reports do not enter calls, so the sequences compared
    // there stay the same whether or not a picker moves.
    std::vector<std::pair<bool, bool>> pickerReports;
    // The answer to the item's height question. Left empty it means no opinion, and the item keeps
    // its own height.
    std::optional<double> rowHeight;
    // The verdict given when the item asks for validation. A test sets it to false to play a form
    // that refuses a value which passed the item's own checks.
    bool valid{true};

    void editTableViewItemDidValueApplied(EditTableViewItem&) override { calls.push_back("applied"); }
    void editTableViewItemSetFocus(EditTableViewItem&) override { calls.push_back("focus"); }
    void editTableViewItemAcceptText(EditTableViewItem&) override { calls.push_back("accept"); }
    // Does not log itself in calls: a height may be asked for at any time and would otherwise
    // disturb the compared sequences.
    std::optional<double> editTableViewItemGetNewRowHeight(EditTableViewItem&, double) override { return rowHeight; }
    void editTableViewItemApplyDisplayValue(EditTableViewItem&, const EditDisplayValue& display, bool) override {
        calls.push_back("display");
        displays.push_back(display);
    }
    bool editTableViewItemValidateValue(EditTableViewItem&, const ns::Value&) override {
        calls.push_back("validate");
        return valid;
    }
    void editTableViewItemRefreshView(EditTableViewItem&) override { calls.push_back("refresh"); }
    void editTableViewItemEnableView(EditTableViewItem&, bool) override { calls.push_back("enable"); }
    // The key becomes part of the logged name, so one comparison proves both that an alert was
    // sent and which message it carried.
    void editTableViewItemShowAlert(EditTableViewItem&, const std::optional<std::string>& key, const ns::Value&,
                                    bool) override {
        calls.push_back("alert " + key.value_or("(none)"));
    }
    void editTableViewItemDidPickerOpened(EditTableViewItem&, bool opened, bool changed) override {
        pickerReports.emplace_back(opened, changed);
    }
};

// A screen that only wants to hear that values were applied.
class AppliedOnlyScreen : public EditTableViewItemDelegate {
public:
    // Overrides a single operation and leaves the rest to the base class. The dispatch test needs
    // such a partial delegate to see the remaining calls pass on to the cell.
    int applied{0};
    void editTableViewItemDidValueApplied(EditTableViewItem&) override { ++applied; }
};

class EditTableViewItemTest : public ::testing::Test {
protected:
    // The idiom is set through a static call and outlives a test. Tests that switch to the pad
    // would otherwise change the heights and the floating view seen by the tests that run after
    // them.
    void TearDown() override { ns::ProcessInfo::setUserInterfaceIdiom(ns::UserInterfaceIdiom::phone); }

    // A text item bound to a dictionary the test keeps (the item holds its bound object weakly), with a recording
    // cell.
    std::shared_ptr<Item> textItem(const std::string& column = "text") {
        // Each call adds a dictionary of its own, so two items made in one test never share a
        // value, even under the same column name.
        dictionaries.push_back(EditModelDictionary::create());
        auto item = Item::initWithColumnName(column, dictionaries.back());
        item->setCellDelegate(cell);
        return item;
    }

    // Owns the bound dictionaries until the fixture is destroyed. Were one released earlier, the
    // item bound to it would lose its values in the middle of a test.
    std::vector<std::shared_ptr<EditModelDictionary>> dictionaries;

    // One cell serves all items made by textItem() in a test, so their calls land in the same log.
    // Tests clear it between steps to look at one item or one action alone.
    std::shared_ptr<RecordingCell> cell = std::make_shared<RecordingCell>();
};

// The idiom is chosen before each item is made, so its starting height and floating view can be
// checked against that device: 65 and floating on a phone, 60 and not floating on a pad.
TEST_F(EditTableViewItemTest, InitialValuesFollowTheDevice) {
    for (auto [idiom, height] : {std::pair{ns::UserInterfaceIdiom::phone, 65.0}, {ns::UserInterfaceIdiom::pad, 60.0}}) {
        ns::ProcessInfo::setUserInterfaceIdiom(idiom);
        auto item = std::make_shared<Item>();
        EXPECT_EQ(item->defaultItemHeight(), height);
        EXPECT_EQ(item->getItemHeight(), height);
        EXPECT_EQ(item->isFloatingViewEnabled(), idiom == ns::UserInterfaceIdiom::phone);
    }
    auto item = std::make_shared<Item>();
    EXPECT_TRUE(item->trimSpaces());
    // The unset marker means no bound at all, which differs from a minimum of 0.
    EXPECT_EQ(item->minValue(), Item::kUnsetDouble);
    EXPECT_EQ(item->keyboardType(), 0);
    item->setKeyboardType(7);
    EXPECT_EQ(item->keyboardType(), 7);
    EXPECT_TRUE(item->getColumnValue().isNil()) << "an unbound item has no value";
    EXPECT_TRUE(item->getDisplayValue().isNil());
    // Writing to an item with no bound object is quietly dropped; the nil read afterwards shows
    // that nothing was kept.
    item->refreshWithColumnValue(Value("ignored"));
    EXPECT_TRUE(item->getColumnValue().isNil());
}

TEST_F(EditTableViewItemTest, BindsToARecordPropertyOrToADictionaryOfItsOwn) {
    auto card = std::make_shared<EditCard>();
    card->setName(Value("Eleni"));
    auto name = Item::initWithColumnName("name", card);
    EXPECT_EQ(name->modelObject(), card);
    EXPECT_EQ(name->getColumnValue(), Value("Eleni"));
    // The initial value is taken from the record when the item is bound. The change-tracking test
    // relies on the same value staying put while the current one moves.
    EXPECT_EQ(name->initialValue(), Value("Eleni"));
    name->refreshWithColumnValue(Value("Maria"));
    EXPECT_EQ(card->name(), Value("Maria")) << "the record's column is written";

    // A column the record does not have: its value lives in the item's own dictionary; the record stays the main
    // model.
    auto extra = Item::initWithColumnName("nickname", card);
    EXPECT_NE(extra->modelObject(), card);
    EXPECT_NE(std::dynamic_pointer_cast<EditModelDictionary>(extra->modelObject()), nullptr);
    // myModelObject() is the object the item made for itself. It equals modelObject() here, and is
    // null further down where the item works on a dictionary the test supplied.
    EXPECT_EQ(extra->myModelObject(), extra->modelObject());
    EXPECT_EQ(extra->getMainModel(), card);
    extra->refreshWithColumnValue(Value("Lena"));
    EXPECT_EQ(extra->getColumnValue(), Value("Lena"));
    // The record must stay untouched: the value went to the item's own dictionary and did not leak
    // into the card under an unknown key.
    EXPECT_TRUE(card->valueForKey("nickname").isNil());

    // A shared dictionary: the screen reads back what the item applied.
    auto values = EditModelDictionary::create({{Value("language"), Value("EN")}});
    auto language = Item::initWithColumnName("language", values);
    EXPECT_EQ(language->modelObject(), values);
    EXPECT_EQ(language->myModelObject(), nullptr);
    language->refreshWithColumnValue(Value("EL"));
    EXPECT_EQ(values->valueForKey("language"), Value("EL"));

    // A class instead of an object: a new record with its default values, owned by the item.
    auto points = Item::initWithColumnName("points", nullptr, &EditCard::staticOrmClass());
    // An assertion rather than an expectation, since the lines after it make sense only if a
    // record of the requested class was built.
    ASSERT_NE(std::dynamic_pointer_cast<EditCard>(points->modelObject()), nullptr);
    EXPECT_EQ(points->myModelObject(), points->modelObject());
    EXPECT_EQ(points->getColumnValue(), Value(0));

    // A blank column name leaves the item unbound.
    auto blank = Item::initWithColumnName("  ", card);
    // Two spaces count as blank. Even though a valid record is supplied, the item binds to nothing
    // and its column name ends up empty.
    EXPECT_EQ(blank->modelObject(), nullptr);
    EXPECT_TRUE(blank->columnName().empty());
}

TEST_F(EditTableViewItemTest, RequiredFromTheRecordClassNotNullAndPrimaryKey) {
    auto card = std::make_shared<EditCard>();
    // code is required through the primary key alone, as it is not in the not-null list; name is
    // required through that list. points is a plain column, and nickname is no column of the
    // record, so no rule applies to it.
    const struct {
        const char* column;
        bool required;
    } cases[] = {{"code", true}, {"name", true}, {"points", false}, {"nickname", false}};
    for (const auto& c : cases) {
        auto item = Item::initWithColumnName(c.column, card);
        EXPECT_EQ(item->isRequiredField(), c.required) << c.column;
    }
    auto name = Item::initWithColumnName("name", card);
    EXPECT_FALSE(name->checkValue());
    name->refreshWithColumnValue(Value("Eleni"));
    EXPECT_TRUE(name->checkValue());
    // Written through the record and not through the item. The check still notices, because the
    // item reads the bound object's present value each time.
    card->setName(Value("   "));
    EXPECT_FALSE(name->checkValue()) << "spaces only count as no value";
    card->setName(Value::null());
    EXPECT_FALSE(name->checkValue());
}

TEST_F(EditTableViewItemTest, AppliedTextIsTrimmedCutAndBlankBecomesNil) {
    // The expected value is what is stored, not what is shown. In the UTF-16 case the text is
    // three characters of two bytes each: a limit of 2 keeps two whole characters, four bytes,
    // where counting bytes would have kept just one.
    const struct {
        const char* name;
        const char* typed;
        std::int64_t limit;
        bool ignoreSpaces;
        Value stored;
    } cases[] = {
        {"trimmed", "  abc  ", 0, false, Value("abc")},
        {"spaces become nil", "   ", 0, false, Value()},
        {"spaces kept as empty text", "   ", 0, true, Value("")},
        {"cut to the limit", "abcdefgh", 5, false, Value("abcde")},
        {"cut counts UTF-16 units", "\xCE\xB1\xCE\xB2\xCE\xB3", 2, false, Value("\xCE\xB1\xCE\xB2")},
        {"tab trimmed", "\tab\t", 0, false, Value("ab")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto item = textItem();
        item->setLimit(c.limit);
        item->setIgnoreValueSpaces(c.ignoreSpaces);
        // The false asks for no display refresh. The item may still send one when trimming or
        // cutting changed the text.
        item->applyColumnValueAndRefreshDisplayValue(Value(c.typed), false);
        EXPECT_EQ(item->getColumnValue(), c.stored);
        // Looks at the last call only, since a text that was trimmed or cut puts a "display"
        // before it.
        EXPECT_EQ(cell->calls.back(), "applied");
        cell->calls.clear();
    }
    // A changed text refreshes the display although no refresh was asked; an unchanged one does not.
    auto item = textItem();
    item->applyColumnValueAndRefreshDisplayValue(Value("  abc  "), false);
    // The order matters: the display is brought up to date before the form hears that the value
    // was applied, so a form that reacts finds the trimmed text already shown.
    EXPECT_EQ(cell->calls, (std::vector<std::string>{"display", "applied"}));
    EXPECT_EQ(cell->displays.back().string(), "abc");
    cell->calls.clear();
    item->applyColumnValueAndRefreshDisplayValue(Value("abc"), false);
    EXPECT_EQ(cell->calls, (std::vector<std::string>{"applied"}));
    // An item that does not take typed text stores the text as given.
    auto shown = textItem();
    // Trimming belongs to typed input. With display only set, the two spaces on either side of "x"
    // survive.
    shown->setIsDisplayOnly(true);
    shown->applyColumnValueAndRefreshDisplayValue(Value("  x  "), false);
    EXPECT_EQ(shown->getColumnValue(), Value("  x  "));
}

// The typed-text check: format, length and value bounds, for items bound to a dictionary and to a record.
TEST_F(EditTableViewItemTest, TypedTextCheck) {
    auto card = std::make_shared<EditCard>();
    auto dictionaryItem = [&] { return textItem("amount"); };
    const struct {
        const char* name;
        // A factory instead of a ready item, so each case builds and configures its own item when
        // its turn comes in the loop. The lambdas capture locals by reference, which holds because
        // they run within this same test.
        std::function<std::shared_ptr<Item>()> make;
        const char* text;
        std::optional<std::string> message;
    } cases[] = {
        // Edit format NNN-CC.
        {"format: partial digits",
         [&] {
             // In the edit format N takes a digit, C an upper-case letter and c a lower-case one,
             // while other characters such as the dash stand for themselves. Typing is checked as
             // it goes, so "12" passes as the beginning of a full text.
             auto i = dictionaryItem();
             i->setEditFormat("NNN-CC");
             return i;
         },
         "12", std::nullopt},
        {"format: literal in place",
         [&] {
             auto i = dictionaryItem();
             i->setEditFormat("NNN-CC");
             return i;
         },
         "123-", std::nullopt},
        {"format: literal too early",
         [&] {
             // The dash arrives at the third position, where the format still wants a digit. The
             // same dash one place later, in "123-", is accepted.
             auto i = dictionaryItem();
             i->setEditFormat("NNN-CC");
             return i;
         },
         "12-", "messageEditFormatError"},
        {"format: letter for digit",
         [&] {
             auto i = dictionaryItem();
             i->setEditFormat("NNN-CC");
             return i;
         },
         "12A", "messageEditFormatError"},
        {"format: complete",
         [&] {
             auto i = dictionaryItem();
             i->setEditFormat("NNN-CC");
             return i;
         },
         "123-AB", std::nullopt},
        {"format: lower case for upper",
         [&] {
             // The format refuses a letter of the wrong case. A display mask, tested further down,
             // changes the case instead.
             auto i = dictionaryItem();
             i->setEditFormat("NNN-CC");
             return i;
         },
         "123-aB", "messageEditFormatError"},
        {"format: too long",
         [&] {
             // Seven characters against a format of six. The excess is reported as a length error
             // and not as a format error, so the format also acts as a limit.
             auto i = dictionaryItem();
             i->setEditFormat("NNN-CC");
             return i;
         },
         "123-ABC", "messageEditMaximumLength"},
        {"format: lower-case letters",
         [&] {
             // The first character takes two bytes in UTF-8. It fills a single c, so the format is
             // matched by character and not by byte, and letters outside ASCII are accepted.
             auto i = dictionaryItem();
             i->setEditFormat("cc");
             return i;
         },
         "\xCE\xB1z", std::nullopt},
        // Length.
        {"length over the limit",
         [&] {
             auto i = dictionaryItem();
             i->setLimit(5);
             return i;
         },
         "abcdefgh", "messageEditMaximumLength"},
        {"length at the limit",
         [&] {
             auto i = dictionaryItem();
             i->setLimit(5);
             return i;
         },
         "abcde", std::nullopt},
        {"record column limit", [&] { return Item::initWithColumnName("name", card); }, "Konstantina",
         "messageEditMaximumLength"},
        {"record column without limit", [&] { return Item::initWithColumnName("note", card); }, "a long, long note",
         std::nullopt},
        // Value bounds of an item bound to a dictionary.
        {"dictionary above the maximum",
         [&] {
             auto i = dictionaryItem();
             i->setMinValue(0);
             i->setMaxValue(100);
             return i;
         },
         "150", "messageEditMaximumValue"},
        {"dictionary below the minimum",
         [&] {
             auto i = dictionaryItem();
             i->setMinValue(10);
             return i;
         },
         "9.5", "messageEditMinimumValue"},
        {"dictionary within",
         [&] {
             // The bounds are inclusive: 100 against a maximum of 100 passes.
             auto i = dictionaryItem();
             i->setMinValue(0);
             i->setMaxValue(100);
             return i;
         },
         "100", std::nullopt},
        {"read in double precision",
         [&] {
             // In single precision 100.000001 rounds to exactly 100 and would slip under the
             // maximum. The refusal proves that the text is compared as a double.
             auto i = dictionaryItem();
             i->setMaxValue(100);
             return i;
         },
         "100.000001", "messageEditMaximumValue"},
        {"no text reads 0",
         [&] {
             // Empty text is read as 0, so a minimum of 1 refuses it. With a minimum of 0 or lower
             // it would not be refused on this ground.
             auto i = dictionaryItem();
             i->setMinValue(1);
             return i;
         },
         "", "messageEditMinimumValue"},
        // Value bounds of items bound to a record: the column's length limit (or its absence) does not stop them.
        {"record without column limit: maximum",
         [&] {
             auto i = Item::initWithColumnName("points", card);
             i->setMaxValue(100);
             return i;
         },
         "150", "messageEditMaximumValue"},
        {"record without column limit: fraction over",
         [&] {
             auto i = Item::initWithColumnName("points", card);
             i->setMaxValue(100);
             return i;
         },
         "100.000001", "messageEditMaximumValue"},
        {"record with column limit: minimum",
         [&] {
             // "3" is well within the 10 characters allowed for name, so the check goes on to the
             // bounds and finds 3 below 5.
             auto i = Item::initWithColumnName("name", card);
             i->setMinValue(5);
             return i;
         },
         "3", "messageEditMinimumValue"},
        {"record with column limit: length first",
         [&] {
             // Eleven digits break the column's limit of 10, while as a number the text lies far
             // above the minimum of 5. The length message shows that the length is judged against
             // the column even when value bounds are set.
             auto i = Item::initWithColumnName("name", card);
             i->setMinValue(5);
             return i;
         },
         "12345678901", "messageEditMaximumLength"},
        {"record within",
         [&] {
             auto i = Item::initWithColumnName("points", card);
             i->setMinValue(0);
             i->setMaxValue(100);
             return i;
         },
         "42", std::nullopt},
    };
    // The result is the translation key of the message, or nothing when the text is acceptable.
    // The item is passed in as an argument, since the check is a static function.
    for (const auto& c : cases) {
        auto item = c.make();
        EXPECT_EQ(Item::validationMessageForNewText(std::string(c.text), *item), c.message) << c.name;
    }
    auto none = dictionaryItem();
    // Only a maximum is set, and the 0 that a missing text reads as lies below 5, so no message
    // comes back.
    none->setMaxValue(5);
    EXPECT_EQ(Item::validationMessageForNewText(std::nullopt, *none), std::nullopt) << "nil reads 0";
}

TEST_F(EditTableViewItemTest, SavingChecksTheFormatAndAsksTheDelegate) {
    auto item = textItem("plate");
    item->setEditFormat("NNN-CC");
    // "No value is stored yet, so the text would not fill the format. The check passes only
    // because validation has not been switched on."
    EXPECT_TRUE(item->checkValueValidation()) << "validation not required";
    item->setValidationRequired(true);
    // Saving is stricter than typing. "123-A" is a correct beginning, which the typed-text check
    // lets through, but here the format must be filled to its last character.
    const struct {
        const char* text;
        bool valid;
    } cases[] = {{"123-AB", true}, {"123-A", false}, {"12A-AB", false}};
    for (const auto& c : cases) {
        cell->calls.clear();
        item->refreshWithColumnValue(Value(c.text));
        // Storing the value sends display and applied calls of its own. They are dropped here so
        // that only the calls made by the check are compared.
        cell->calls.clear();
        EXPECT_EQ(item->checkValueValidation(), c.valid) << c.text;
        if (c.valid) {
            // The delegate is asked only after the format has passed. In the other branch the
            // alert is the sole call, so a form is never consulted about a text already known to
            // be malformed.
            EXPECT_EQ(cell->calls, (std::vector<std::string>{"validate"}));
        } else {
            EXPECT_EQ(cell->calls, (std::vector<std::string>{"alert messageEditInvalidValue"}));
            EXPECT_EQ(item->activeAlertTitle(), "messageEditInvalidValue");
        }
    }
    item->refreshWithColumnValue(Value("123-AB"));
    // The format is satisfied this time, so the refusal can come only from the delegate's answer.
    cell->valid = false;
    EXPECT_FALSE(item->checkValueValidation()) << "the delegate refuses";
}

TEST_F(EditTableViewItemTest, DisplayMask) {
    auto item = textItem("phone");
    // Each # takes one character of the text and the other characters are filled in by the mask.
    // "12" stops at "(12" with no closing bracket, as literals after the last typed character are
    // not added, and with twelve digits the last two have no place and are dropped.
    item->setEditMask("(###) ###-####");
    const struct {
        std::optional<std::string> text;
        std::string shown;
    } cases[] = {{"1234567890", "(123) 456-7890"},
                 {"12", "(12"},
                 {"123456789012", "(123) 456-7890"},
                 {"", ""},
                 {std::nullopt, ""}};
    for (const auto& c : cases) {
        EditDisplayValue shown = Item::maskDisplayForNewText(c.text, *item);
        // Holds for empty and nil text too: as long as a mask is set the result is attributed,
        // even when it has no characters.
        EXPECT_TRUE(shown.isAttributed());
        EXPECT_EQ(shown.string(), c.shown) << c.text.value_or("(nil)");
    }
    // X turns a letter into upper case and x into lower case, so "abCD" is shown as "AB-cd" and
    // nothing is refused.
    item->setEditMask("XX-xx");
    EXPECT_EQ(Item::maskDisplayForNewText(std::string("abCD"), *item).string(), "AB-cd");
    // An empty mask switches masking off, and the text comes back unchanged as a plain display
    // value.
    item->setEditMask("");
    EditDisplayValue plain = Item::maskDisplayForNewText(std::string("abc"), *item);
    EXPECT_FALSE(plain.isAttributed());
    EXPECT_EQ(plain.string(), "abc");

    // The display text of a value goes through the mask.
    item->setEditMask("(###) ###-####");
    // The stored value keeps its bare digits; the brackets, space and dash exist only in the
    // display value.
    item->refreshWithColumnValue(Value("2101234567"));
    EXPECT_EQ(item->getDisplayValue().string(), "(210) 123-4567");
}

// Display values handed over as values: a text stays a text, a wrapped attributed text keeps its attributes, and
// anything else shows nothing.
TEST(EditDisplayValueFromValue, TextsAndWrappedAttributedTextsAreShownOtherValuesAreNot) {
    ns::AttributedString marked("Accepted");
    // Underlines only the first three characters. The comparison with marked further down can then
    // tell a kept attribute range from one that was lost or spread over the whole text.
    marked.addAttribute(ns::kUnderlineStyleAttributeName, ns::Value(ns::kUnderlineStyleSingle), ns::Range{0, 3});
    const ns::Value wrapped = EditAttributedDisplayValue::value(marked);
    ASSERT_FALSE(wrapped.isNull());
    EXPECT_EQ(wrapped.description(), "Accepted") << "a caller asking for its text reads the characters";

    const EditDisplayValue fromWrapped = EditDisplayValue::fromValue(wrapped);
    ASSERT_TRUE(fromWrapped.isAttributed());
    EXPECT_EQ(*fromWrapped.attributed(), marked);
    EXPECT_EQ(fromWrapped.string(), "Accepted");

    // The two empty texts differ: an empty plain text is a value that shows nothing, whereas an
    // empty attributed text counts as nil. The number 3 is nil as well, because it is not turned
    // into text at this point.
    const struct Case {
        const char* name;
        ns::Value value;
        bool nil;
        const char* text;
    } cases[] = {
        {"text", ns::Value("Signed"), false, "Signed"},
        {"empty text", ns::Value(""), false, ""},
        {"number", ns::Value(3), true, ""},
        {"nil", ns::Value(), true, ""},
        {"empty attributed text", EditAttributedDisplayValue::value(ns::AttributedString("")), true, ""},
        {"another object", ns::Value(EditModelDictionary::create()), true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const EditDisplayValue shown = EditDisplayValue::fromValue(c.value);
        EXPECT_EQ(shown.isNil(), c.nil);
        EXPECT_FALSE(shown.isAttributed());
        EXPECT_EQ(shown.string(), c.text);
    }
}

TEST_F(EditTableViewItemTest, MonthAndSwitchDisplay) {
    // The expected names come from the same helper and are not spelled out, so the test does not
    // depend on the language in use.
    const std::vector<std::string> months = DateTimeMethods::getMonthsArrayWithShortDescr(false, false);
    // Stops the test before the table below reads months[11], which would be out of range in a
    // shorter list.
    ASSERT_EQ(months.size(), 12u);
    // Months are numbered from 1 while the list starts at 0, so 3 shows months[2]. Values with no
    // month, such as 0 and 13, are shown as the number itself.
    const struct {
        int value;
        std::string shown;
    } cases[] = {{3, months[2]}, {1, months[0]}, {12, months[11]}, {0, "0"}, {13, "13"}};
    for (const auto& c : cases) {
        auto values = EditModelDictionary::create({{Value("month"), Value(c.value)}});
        auto item = Item::initWithColumnName("month", values);
        item->setItemType(Item::kItemTypeMonth);
        EXPECT_EQ(item->getDisplayValue().string(), c.shown) << c.value;
    }

    auto values = EditModelDictionary::create({{Value("active"), Value(1)}});
    auto toggle = Item::initWithColumnName("active", values);
    // Choosing the switch type also turns on title-only display. That is why the display text is a
    // single space: the state is not put into words beside the title.
    toggle->setItemType(Item::kItemTypeSwitch);
    EXPECT_TRUE(toggle->displayTitleOnly());
    EXPECT_EQ(toggle->getDisplayValue().string(), " ");
    EXPECT_EQ(toggle->cellIdentifier(), "EDIT_SWITCH_CELL_IDENTIFIER");
    // With title-only off, the descriptions become visible: 1 reads as yes and nil as no. A value
    // that is neither, such as 2, yields the same single space as before.
    toggle->setDisplayTitleOnly(false);
    EXPECT_EQ(toggle->getSwitchDescrForValue(Value(1)),
              NSStringTranslationAdditions::getLanguageTranslationForSelectedKey("buttonYes"));
    EXPECT_EQ(toggle->getSwitchDescrForValue(Value()),
              NSStringTranslationAdditions::getLanguageTranslationForSelectedKey("buttonNo"));
    EXPECT_EQ(toggle->getSwitchDescrForValue(Value(2)), " ");
}

TEST_F(EditTableViewItemTest, LimitedDisplayShowsTheLastFourCharacters) {
    auto item = textItem("card");
    item->refreshWithColumnValue(Value("40001234"));
    // Turning this on also makes the item display only, so the masked text cannot be taken for
    // input. Of the eight characters the first four become stars and the last four stay.
    item->setLimitDisplay(true);
    EXPECT_TRUE(item->isDisplayOnly());
    EXPECT_EQ(item->getDisplayValue().string(), "****1234");
    EXPECT_EQ(cell->displays.back().string(), "****1234") << "the change refreshes the display";
}

TEST_F(EditTableViewItemTest, HeightsByTypeAndPicker) {
    // Fixes the base height at 60. On a phone the same rows would start from another default
    // height.
    ns::ProcessInfo::setUserInterfaceIdiom(ns::UserInterfaceIdiom::pad);
    const struct {
        std::uint64_t type;
        double picker;
        double height;
    } cases[] = {{Item::kItemTypeText, 0, 60},      {Item::kItemTypeDate, 140, 60},  {Item::kItemTypeYear, 140, 60},
                 {Item::kItemTypeInteger, 240, 60}, {Item::kItemTypePhone, 240, 60}, {Item::kItemTypeTextView, 0, 180},
                 {Item::kItemTypeSwitch, 0, 60}};
    for (const auto& c : cases) {
        auto item = textItem();
        item->setItemType(c.type);
        EXPECT_EQ(item->pickerHeight(), c.picker) << c.type;
        EXPECT_EQ(item->getItemHeight(), c.height) << c.type;
        EXPECT_EQ(item->isPickerModeEnabled(), c.picker > 0) << c.type;
        // Opening adds the picker below the row: an integer item grows from 60 to 60 + 240 = 300
        // and a date from 60 to 200. Types with a picker height of 0 stay as they were.
        item->setIsOpened(true);
        EXPECT_EQ(item->getItemHeight(), c.height + c.picker) << c.type << " open";
    }
    auto item = textItem();
    cell->rowHeight = 90;
    EXPECT_EQ(item->getItemHeight(), 90) << "the delegate's answer replaces the height";
    cell->rowHeight = -5;
    EXPECT_EQ(item->getItemHeight(), 0) << "negative heights become 0";
    // The cell is shared with the item made next, and an answer left in place would hide that
    // item's own height.
    cell->rowHeight.reset();
    auto list = textItem();
    list->setItemType(Item::kItemTypeTextView);
    // A text view normally takes 180. Once it has a list, it hands the height over to the table's
    // automatic sizing instead.
    list->applyListArray(ns::Array{Value{{"code", "A"}, {"descr", "Alpha"}}});
    EXPECT_EQ(list->getItemHeight(), Item::kAutomaticDimension);
}

TEST_F(EditTableViewItemTest, InlinePickerReportsOpeningAndClosing) {
    auto item = textItem("day");
    item->setItemType(Item::kItemTypeDay);
    // Set before opening, because the changed flag reported on closing compares with the value
    // held when the picker opened.
    item->refreshWithColumnValue(Value(5));
    item->setIsOpened(true);
    item->setIsOpened(true);
    item->setIsOpened(false);
    EXPECT_EQ(cell->pickerReports, (std::vector<std::pair<bool, bool>>{{true, false}, {false, false}}))
        << "opening an open picker reports nothing; an unchanged value reports NO on closing";
    cell->pickerReports.clear();
    item->setIsOpened(true);
    // The value moves from 5 to 6 while the picker is open, so the closing report now carries
    // true.
    item->refreshWithColumnValue(Value(6));
    item->setIsOpened(false);
    EXPECT_EQ(cell->pickerReports, (std::vector<std::pair<bool, bool>>{{true, false}, {false, true}}));
    EXPECT_EQ(item->lastPickerValue(), Value(6));

    // An always-open picker stays open.
    cell->pickerReports.clear();
    // The picker was closed at this point. Together the two calls produce a single opening report:
    // the request to close is not obeyed and no closing is reported.
    item->setIsPickerViewEnabledAlways(true);
    item->setIsOpened(false);
    EXPECT_TRUE(item->isOpened());
    EXPECT_EQ(cell->pickerReports, (std::vector<std::pair<bool, bool>>{{true, false}}));
}

TEST_F(EditTableViewItemTest, ChainedItemsShareTheFirstItemsCellAndPicker) {
    auto values = EditModelDictionary::create();
    auto day = Item::initWithColumnName("daybirth", values);
    auto month = Item::initWithColumnName("monthbirth", values);
    auto year = Item::initWithColumnName("yearbirth", values);
    for (const auto& item : {day, month, year}) item->setItemType(Item::kItemTypeDay);
    // The chain is built link by link. When year is attached to month, its parent becomes day and
    // not month, so every later item reaches the row's first item in one step.
    day->setSecondEditTableViewItem(month);
    month->setSecondEditTableViewItem(year);
    EXPECT_EQ(month->parentEditTableViewItem(), day);
    EXPECT_EQ(year->parentEditTableViewItem(), day) << "every chained item points to the row's first item";
    EXPECT_EQ(day->getChildEditTableViewItemsArray(), (std::vector<Item::Ptr>{month, year}));
    // The identifier joins the columns of the whole row in chain order, so asking any of its items
    // gives the same cell.
    for (const auto& item : {day, month, year})
        EXPECT_EQ(item->cellIdentifier(), "EDIT_CELL_WITH_COLUMNS_daybirth_monthbirth_yearbirth");
    // Only the first item gets the cell. The report caused by opening year therefore has to travel
    // through day to be recorded.
    day->setCellDelegate(cell);
    year->setIsOpened(true);
    EXPECT_TRUE(day->isOpened()) << "opening the third item opens the first";
    EXPECT_EQ(cell->pickerReports, (std::vector<std::pair<bool, bool>>{{true, false}}));
    EXPECT_EQ(day->labelTitle(), "daybirth");
    EXPECT_EQ(year->labelTitle(), "") << "a chained item takes no label of its own";
}

// The types are given as raw numbers. 40 falls back on the plain text field, while 99 matches no
// type and yields an empty identifier.
TEST_F(EditTableViewItemTest, CellIdentifierByType) {
    const struct {
        std::uint64_t type;
        bool titleOnly;
        const char* identifier;
    } cases[] = {{0, false, "EDIT_TEXTFIELD_CELL_IDENTIFIER"},       {0, true, "EDIT_TEXTFIELD_CELL_TITLE_IDENTIFIER"},
                 {3, false, "EDIT_DATETIME_PICKER_CELL_IDENTIFIER"}, {8, false, "EDIT_NUMPAD_CELL_IDENTIFIER"},
                 {10, true, "EDIT_TEXTVIEW_CELL_TITLE_IDENTIFIER"},  {12, false, "EDIT_HEADER_CELL_IDENTIFIER"},
                 {40, false, "EDIT_TEXTFIELD_CELL_IDENTIFIER"},      {99, false, ""}};
    for (const auto& c : cases) {
        auto item = textItem();
        // The type goes first because setting it may change the title-only flag, as it does for a
        // switch. In the opposite order the case's own flag could be overwritten.
        item->setItemType(c.type);
        item->setDisplayTitleOnly(c.titleOnly);
        EXPECT_EQ(item->cellIdentifier(), c.identifier) << c.type;
    }
}

TEST_F(EditTableViewItemTest, DetailRecordsOutcome) {
    std::vector<Item::ModelPtr> records;
    for (const char* code : {"r1", "r2", "r3"}) {
        auto record = std::make_shared<EditCard>();
        record->setCode(Value(code));
        records.push_back(record);
    }
    auto lines = Item::initWithColumnNameForModelsArray("lines", records, &EditCard::staticOrmClass());
    ASSERT_TRUE(lines->isDetail());
    // The detail methods take an item and work on the record behind it, so each record is wrapped
    // in a short-lived item. The records themselves stay owned by the test.
    auto itemFor = [](const Item::ModelPtr& record) { return Item::initWithColumnName("code", record); };
    auto r4 = std::make_shared<EditCard>();
    r4->setCode(Value("r4"));
    lines->addDetailItem(itemFor(records[1]));
    lines->removeDetailItem(itemFor(records[2]));
    lines->addDetailItem(itemFor(r4));
    lines->addDetailItem(itemFor(records[1]));
    // The outcome lists the modified records in the order they were added, then the untouched
    // ones. r2 and r4 were added, r3 was removed and r1 was never mentioned, giving r2, r4, r1.
    // Adding r2 a second time neither repeats it nor moves it.
    EXPECT_EQ(lines->getFinalDetailModelsArray(), (std::vector<Item::ModelPtr>{records[1], r4, records[0]}));
    // New means absent from the records the item started with. r4 stays new even after it was
    // added as a detail.
    EXPECT_TRUE(lines->isNewDetailItem(itemFor(r4)));
    EXPECT_FALSE(lines->isNewDetailItem(itemFor(records[0])));

    // Deleting a modified record takes it out of the modified ones; a record of another class is ignored.
    lines->removeDetailItem(itemFor(records[1]));
    EXPECT_EQ(lines->getFinalDetailModelsArray(), (std::vector<Item::ModelPtr>{r4, records[0]}));
    // Held in a local because the item binds to it weakly.
    auto other = EditModelDictionary::create();
    lines->addDetailItem(Item::initWithColumnName("x", other));
    // Only r4 is left among the modified records: r2 was just deleted, and the dictionary was
    // turned away because it is not of the detail class.
    EXPECT_EQ(lines->detailModifiedModelsMutableArray().size(), 1u);

    // The new detail item carries the parent's column name and comes with a record of the class
    // given at the start, ready to be edited.
    auto fresh = lines->getNewDetailItem();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->columnName(), "lines");
    EXPECT_NE(std::dynamic_pointer_cast<EditCard>(fresh->getMainModel()), nullptr);
}

TEST_F(EditTableViewItemTest, ValueEquality) {
    const ns::Date day = ns::Date::fromTimeIntervalSinceReferenceDate(1000);
    // Nil, null, blank text and an empty array all count as no value and equal one another.
    // Otherwise kinds are kept apart: the text "1" differs from the number 1, and a date differs
    // from the number of seconds it was made from. Numbers compare by value, so 1, 1.0 and true
    // match, and an array holding the one code "X,Y" is not the pair X and Y.
    const struct {
        Value a;
        Value b;
        bool equal;
    } cases[] = {
        {Value(), Value("  "), true},
        {Value::null(), Value(), true},
        {Value("1"), Value(1), false},
        {Value(1), Value(1.0), true},
        {Value("a"), Value("a"), true},
        {Value("a"), Value("A"), false},
        {Value(day), Value(day), true},
        {Value(day), Value(1000.0), false},
        {Value(), Value("x"), false},
        {Value(true), Value(1), true},
        // A multiple selection kept as an array of codes compares by its codes; choosing none is no value.
        {Value::array({1}), Value::array({1}), true},
        {Value::array({Value("X,Y")}), Value::array({Value("X"), Value("Y")}), false},
        {Value::array({Value("X"), Value("Y")}), Value("X,Y"), false},
        {Value::array({}), Value(), true},
    };
    for (const auto& c : cases) EXPECT_EQ(Item::isValueEqualWithValue(c.a, c.b), c.equal) << c.a << " / " << c.b;
}

TEST_F(EditTableViewItemTest, ChangeTracking) {
    auto values = EditModelDictionary::create({{Value("name"), Value("Eleni")}});
    auto item = Item::initWithColumnName("name", values);
    item->setCellDelegate(cell);
    // Asking whether the value changed first makes the cell hand over any text still being typed.
    // Without that step an edit in progress would go unnoticed.
    EXPECT_FALSE(item->valueChanged());
    EXPECT_EQ(cell->calls, (std::vector<std::string>{"accept"})) << "typed text is taken first";
    item->refreshWithColumnValue(Value("Maria"));
    EXPECT_TRUE(item->valueChanged());
    // Compares with the value at binding, not with the present one: "Maria" counts as a change
    // although the item already holds it, and "Eleni" does not.
    EXPECT_TRUE(item->hasChangedWithNewValue(Value("Maria")));
    EXPECT_FALSE(item->hasChangedWithNewValue(Value("Eleni")));
    // True when the new value differs from either the present or the initial one. With "Maria"
    // held and "Eleni" at first, each of the two names differs from one side. Only after going
    // back to "Eleni" do both sides agree and the answer becomes false.
    EXPECT_TRUE(item->valueWillChangeWithValue(Value("Eleni")));
    EXPECT_TRUE(item->valueWillChangeWithValue(Value("Maria"))) << "same as now but not as at first";
    item->refreshWithColumnValue(Value("Eleni"));
    EXPECT_FALSE(item->valueWillChangeWithValue(Value("Eleni")));
}

// Each call goes to the screen when it implements the operation, else to the cell.
TEST_F(EditTableViewItemTest, DelegateDispatchPrefersTheScreenThatImplementsTheOperation) {
    auto item = textItem();
    auto screen = std::make_shared<AppliedOnlyScreen>();
    // The item now has two delegates. The screen implements only the applied call, so display,
    // focus and enable still have to reach the cell.
    item->setViewControllerDelegate(screen);
    item->refreshWithColumnValue(Value("a"));
    EXPECT_EQ(screen->applied, 1);
    EXPECT_EQ(cell->calls, (std::vector<std::string>{"display"})) << "the screen took the applied call";
    cell->calls.clear();
    EXPECT_TRUE(item->checkAndGetFocus());
    item->enable(true);
    EXPECT_EQ(cell->calls, (std::vector<std::string>{"focus", "enable"}));

    // Gone delegates are skipped; validation without an implementer answers YES.
    cell.reset();
    screen.reset();
    // Needed to get past the early exit for items without required validation; otherwise the check
    // would answer true without looking for a delegate at all.
    item->setValidationRequired(true);
    EXPECT_TRUE(item->checkValueValidation());
}

TEST_F(EditTableViewItemTest, EnableClearsDisabledAndRefreshes) {
    auto item = textItem();
    item->setIsDisabled(true);
    // A disabled item refuses focus without asking the cell, which is why no "focus" appears in
    // the calls compared at the end.
    EXPECT_FALSE(item->checkAndGetFocus());
    item->enable(false);
    EXPECT_TRUE(item->isDisabled()) << "disabling the view does not mark the item";
    item->enable(true);
    EXPECT_FALSE(item->isDisabled());
    // Disabling sends just the enable call. Enabling a disabled item first refreshes the view and
    // then enables it; in the dispatch test, where the item was not disabled, there is no refresh.
    EXPECT_EQ(cell->calls, (std::vector<std::string>{"enable", "refresh", "enable"}));
}

TEST_F(EditTableViewItemTest, LanguageComesFromTheForm) {
    auto item = textItem();
    // With no form attached, the item falls back on the language selected for the whole
    // application.
    testsupport::selectLanguage("el");
    EXPECT_EQ(item->getCurrentLanguage(), "el");
    auto form = ZOVViewController::create<EditTableViewController>();
    form->setCurrentLanguage("en");
    item->applyEditViewController(form);
    EXPECT_EQ(item->getEditViewController(), form);
    // The application still has "el" selected, so "en" can come only from the form.
    EXPECT_EQ(item->getCurrentLanguage(), "en");
    auto second = ZOVViewController::create<EditTableViewController>();
    item->applyEditViewController(second);
    EXPECT_EQ(item->activeEditViewController(), second);
    EXPECT_EQ(item->myEditViewController(), form) << "the first form is kept";
}

}  // namespace

namespace {

// A form screen that listens to its items.
class ListeningScreen : public ZOVViewController, public EditTableViewItemDelegate {};

TEST_F(EditTableViewItemTest, KeypadOfNumberItems) {
    // Read from the shared formatter, so the expected digits follow its settings and are not fixed
    // in the table.
    const int decimals = GlobalFormatters::decimalFormatter()->minimumFractionDigits();
    // Only the integer type offers a stepper, and only the phone type has the phone layout and
    // does not overwrite the text. The last row repeats the integer without an inline picker,
    // which changes how the keypad is opened but not how it counts.
    const struct {
        std::uint64_t type;
        bool inlinePicker;
        bool overwrite;
        bool phone;
        std::uint64_t digits;
        bool stepper;
    } cases[] = {
        {Item::kItemTypeInteger, true, true, false, 0, true},
        {Item::kItemTypeDecimal, true, true, false, static_cast<std::uint64_t>(decimals), false},
        {Item::kItemTypePhone, true, false, true, 0, false},
        {Item::kItemTypeInteger, false, true, false, 0, true},
    };
    // Both a view controller and a delegate, so the item can use the one object it was given as
    // the keypad's container. AppliedOnlyScreen, being no view controller, could not fill that
    // role.
    auto screen = ZOVViewController::create<ListeningScreen>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        auto card = std::make_shared<EditCard>();
        card->setPoints(Value(12));
        auto item = Item::initWithColumnName("points", card);
        item->setItemType(c.type);
        // A picker height of 0 takes the keypad out of the row. It then no longer opens as a
        // container and shows its own number label.
        if (!c.inlinePicker) item->setPickerHeight(0);
        item->setViewControllerDelegate(screen);
        // Asked for only after the type, picker height and delegate are set, since the same keypad
        // is returned from here on.
        auto keypad = item->numPadViewController();
        ASSERT_NE(keypad, nullptr);
        EXPECT_EQ(keypad->openingAsContainer(), c.inlinePicker);
        EXPECT_EQ(keypad->hideNumLabelView(), c.inlinePicker);
        EXPECT_EQ(keypad->overwriteString(), c.overwrite);
        EXPECT_EQ(keypad->isPhonePad(), c.phone);
        EXPECT_EQ(keypad->decimalDigits(), c.digits);
        EXPECT_EQ(keypad->useStepper(), c.stepper);
        EXPECT_EQ(keypad->containerViewController(), screen);
        // Compared with the item's own text form of the value and not with a literal, because the
        // text may depend on the item's type and formatter.
        EXPECT_EQ(keypad->selectedString(), item->getStringColumnValue());
        EXPECT_EQ(keypad->column(), "points");
        EXPECT_EQ(keypad->model(), card);
        EXPECT_EQ(item->numPadViewController(), keypad) << "kept for the item's life";
        EXPECT_EQ(item->getListViewController(), keypad);

        // A value applied with the editor refreshed reaches the keypad.
        item->refreshWithColumnValue(Value(30));
        EXPECT_EQ(keypad->selectedString(), item->getStringColumnValue());
    }
    auto text = textItem();
    // A text item has no keypad, and so no list controller either; callers must expect null from
    // both.
    EXPECT_EQ(text->numPadViewController(), nullptr);
    EXPECT_EQ(text->getListViewController(), nullptr);
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
