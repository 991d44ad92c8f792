// The edit form's row cell in a real table, driven by taps and typing: loading and reloading items, the floating
// layout, the switch, chained rows, the clear button, the editing decision and its reports, the input rules, masked
// values and whole values from the keypad or a custom screen.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "EditCellRowsScreen.h"
#include "EditTableViewController/EditDelegateMethodsValueProtocol.h"
#include "EditTableViewController/EditTableViewCell.h"
#include "EditTableViewController/EditTableViewCellDelegate.h"
#include "EditTableViewController/EditTableViewItem.h"
#include "TestContainer.h"
#include "TestFonts.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVSwitch.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVTextField.h"
#include "ZOVClasses/ZOVTextView.h"
#include "ZOVClasses/ZOVView.h"
#include "ZOVClasses/ZOVViewController.h"
#include "ns/Clock.h"
#include "ns/RunLoop.h"
#include "ns/UserDefaults.h"
#include "ui/Color.h"
#include "ui/Device.h"
#include "ui/EventInjector.h"
#include "ui/Keyboard.h"
#include "ui/LayoutConstraint.h"
#include "ui/Screen.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

using ItemPtr = std::shared_ptr<EditTableViewItem>;

// The form's side: records what the cell reports and asks, and may refuse editing.
class Recorder : public EditTableViewCellDelegate, public EditDelegateMethodsValueProtocol {
public:
    // Events in the order they arrived, a question with its value after a colon. Tests compare the
    // whole list or clear it first, so a new report pushed here changes the expected lists.
    std::vector<std::string> log;
    // Answer to the next questions about editing. It is read at each question, so a test can flip
    // it between two taps on the same screen.
    bool refuseEditing{false};

    void editTableViewCellEditViewDidBeginTouched(EditTableViewCell&, ui::View*, const ItemPtr&) override {
        log.push_back("didBeginTouched");
    }
    // The question is logged before it is answered, so a refused attempt leaves the same entry as
    // a granted one.
    bool editTableViewCellEditViewShouldBeginEditing(EditTableViewCell&, ui::View*, const ItemPtr&) override {
        log.push_back("shouldBeginEditing");
        return !refuseEditing;
    }
    void editTableViewCellEditViewWillEndEditing(EditTableViewCell&, ui::View*, const ItemPtr&) override {
        log.push_back("willEndEditing");
    }
    void editTableViewCellEditViewDidEndTouched(EditTableViewCell&, ui::View*, const ItemPtr&) override {
        log.push_back("didEndTouched");
    }
    void editTableViewCellEditViewDidSelected(EditTableViewCell&, ui::View*, const ItemPtr&) override {
        log.push_back("didSelected");
    }
    void editTableViewCellEditViewDidEnterKeyTapped(EditTableViewCell&, ui::View*, const ItemPtr&) override {
        log.push_back("enterKey");
    }
    // Grants every value, so a keystroke refused in these tests was refused by the cell or its
    // item and not by the form. Only the value is logged; the display value is dropped. A nil
    // value leaves nothing after the colon.
    bool editDelegateValueShouldApplyValue(ns::Object*, const ns::Value& value, const ns::Value&, const std::string&,
                                           const std::shared_ptr<ns::Object>&, const ItemPtr&) override {
        log.push_back("shouldApply:" + value.stringValue());
        return true;
    }
    bool editDelegateValueValidateValue(ns::Object*, const ns::Value& value, const std::string&,
                                        const std::shared_ptr<ns::Object>&, const ItemPtr&) override {
        log.push_back("validate:" + value.stringValue());
        return true;
    }
    // Logs the text passed with the report, not the item's value: while typing "ab" it arrives
    // once with "a" and once with "ab".
    void editDelegateValueDidChangedText(ns::Object*, const std::string& text, const std::string&, const std::string&,
                                         const std::shared_ptr<ns::Object>&, const ItemPtr&) override {
        log.push_back("changed:" + text);
    }
    // Reports a value that has been applied, as opposed to the question in shouldApply. In a
    // keyboard edit it comes once, when editing ends.
    void editDelegateValueDidApplyValue(ns::Object*, const ns::Value& value, const ns::Value&, const std::string&,
                                        const std::shared_ptr<ns::Object>&, const ItemPtr&) override {
        log.push_back("didApply:" + value.stringValue());
    }
};

// The rows screen, its cells reporting to a recorder.
class RowsScreen : public EditCellRowsScreen {
public:
    // Created by the member initializer, before the constructor body runs, so the body can hand it
    // to the base's cellDelegate. Tests read the log through this same object.
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    RowsScreen() { cellDelegate = recorder; }
};

// Builds an item with the plain layout, caption beside the field. Tests of the floating layout
// switch it on afterwards, and have to do so before show() loads the item into a cell.
ItemPtr textItem(const std::string& column, const ns::Value& value = {},
                 std::uint64_t type = EditTableViewItem::kItemTypeText) {
    auto item = EditTableViewItem::initWithColumnName(column);
    item->setEnableFloatingView(false);
    item->setItemType(type);
    // The display value is refreshed together with the column value, so the field has its text at
    // the first load. A nil value is skipped and the item starts without one.
    if (!value.isNil()) item->applyColumnValueAndRefreshDisplayValue(value, true);
    return item;
}

// Each test gets a fresh fixture from the framework, but the device, screen, skin, clock and
// keyboard it works on belong to the whole process. SetUp puts these into a known state and
// TearDown lets go of what could reach the next test. A test builds its items, calls show(), and
// then works through tap, type and endEditing, which settle the run loop and layout themselves.
class EditTableViewCellTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::ensureRegistered();
        testsupport::useBundleFonts();
        testsupport::useBundle(ORVAN_RESOURCES_DIR);
        ns::UserDefaults::standard().setObject(ns::Value("ZV"), "skin");
        // A manual clock makes the alert's hiding time depend on the test's own waits and not on
        // how fast the machine runs.
        ns::Clock::setCurrent(clock);
        useDevice(ui::UserInterfaceIdiom::Phone, {375, 667});
    }
    // The order matters: the field gives up the keyboard while its window still exists, the screen
    // is detached before the window goes, and the run loop is drained while the manual clock is
    // still current, so that leftover work does not run in the next test.
    void TearDown() override {
        if (auto responder = ui::Responder::currentFirstResponder()) responder->resignFirstResponder();
        ui::Keyboard::sharedKeyboard().hide(0);
        if (window) window->setRootViewController(nullptr);
        window.reset();
        ns::RunLoop::main().runUntilIdle();
        ns::Clock::setCurrent(nullptr);
        // A tablet test leaves the idiom at Pad; the device is shared, so it is put back here. The
        // screen bounds are set again by the next SetUp.
        ui::Device::currentDevice()->setUserInterfaceIdiom(ui::UserInterfaceIdiom::Phone);
    }
    // Sets the idiom and the screen bounds together and keeps the size for the window that show()
    // creates. Call it before show(); a window already open keeps its size.
    void useDevice(ui::UserInterfaceIdiom idiom, ui::Size size) {
        ui::Device::currentDevice()->setUserInterfaceIdiom(idiom);
        ui::Screen::mainScreen()->setBounds(ui::Rect({0, 0}, size));
        screenSize = size;
    }
    // Shows the items as rows of a table in a window.
    std::shared_ptr<RowsScreen> show(std::vector<ItemPtr> items) {
        // May be called repeatedly in one test, as the loops over cases do: the members then refer
        // to the newest screen and window. Cells of an earlier call belong to the earlier screen,
        // so fetch them again from the returned one.
        screen = ZOVViewController::create<RowsScreen>();
        screen->items = std::move(items);
        window = ui::View::create<ui::Window>(ui::Rect({0, 0}, screenSize));
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        // Runs the queued work and the layout, so that the caller can ask for cells and read
        // frames at once.
        pump();
        return screen;
    }
    // Queued work goes first because it may change views; the layout after it then sees the final
    // state. Without a window only the run loop is drained.
    void pump() {
        ns::RunLoop::main().runUntilIdle();
        if (window) window->layoutIfNeeded();
    }
    // The first pump brings the view's bounds up to date, otherwise the tap could land where the
    // view used to be. The nil target converts the centre to window coordinates, which the
    // injector is given. Needs show() first, since the window is dereferenced.
    void tap(const std::shared_ptr<ui::View>& view) {
        pump();
        ui::EventInjector::tap(*window, view->convertPointToView(view->bounds().center(), nullptr));
        pump();
    }
    void type(const std::string& text) {
        // One keystroke per byte, so that the cell judges each character by itself, as with a real
        // keyboard. The text must therefore be ASCII: a multi-byte UTF-8 character would be torn
        // apart.
        for (std::size_t i = 0; i < text.size(); ++i) ui::EventInjector::typeText(text.substr(i, 1));
        pump();
    }
    // Resigning is what makes the cell commit its text, so value checks come after this call. Does
    // nothing to the fields when none is being edited.
    void endEditing() {
        if (auto responder = ui::Responder::currentFirstResponder()) responder->resignFirstResponder();
        pump();
    }
    // Gives the translation key of the message the row shows, or "" for none. The key is compared
    // rather than the text, so the checks do not depend on the language.
    static std::string alertKey(const std::shared_ptr<EditTableViewCell>& cell) {
        // The message is looked up on the main cell of the row, so a sub cell of a chain can be
        // passed as well.
        auto main = cell->getParentCell();
        // An alert view may exist and yet be hidden by a zero alpha; that counts as no message.
        if (!main->alertView() || main->alertView()->alpha() == 0) return "";
        return main->alertLabel()->translationKey().value_or("");
    }

    // Held here as well as by the current clock setting, and new for each test, so that no test
    // starts with time another one has advanced.
    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
    // Null until show() is called; pump and TearDown allow for that, tap does not.
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<RowsScreen> screen;
    ui::Size screenSize{375, 667};
};

TEST_F(EditTableViewCellTest, KeyboardEditReportsInOrderAndAppliesTheTextWhenEditingEnds) {
    auto item = textItem("name");
    auto rows = show({item});
    auto cell = rows->cell(0);
    ASSERT_NE(cell, nullptr);
    auto field = cell->editTextField();
    ASSERT_NE(field, nullptr);

    tap(field);
    ASSERT_TRUE(field->isFirstResponder());
    type("ab");
    // Sent past the type() helper, as a single keystroke: the form hears of it, but the field adds
    // no line break and keeps the keyboard.
    ui::EventInjector::typeText("\n");
    EXPECT_TRUE(field->isFirstResponder()) << "the return key is the form's to act on";
    endEditing();

    // The tap accounts for the first four entries. Each letter then adds a question, a validation
    // and a change report carrying the whole text so far, "a" and then "ab". Return adds its own
    // entry, and the end of editing adds a single didApply without asking again.
    const std::vector<std::string> expected = {
        "didBeginTouched", "shouldBeginEditing", "didEndTouched", "didSelected", "shouldApply:a", "validate:a",
        "changed:a",       "shouldApply:ab",     "validate:ab",   "changed:ab",  "enterKey",      "didApply:ab"};
    EXPECT_EQ(rows->recorder->log, expected);
    EXPECT_EQ(item->getColumnValue(), ns::Value("ab"));
    // The selection ends with the editing; a cell still selected here would count as being edited
    // after the keyboard has gone.
    EXPECT_EQ(cell->getSelectedCell(), nullptr);
}

TEST_F(EditTableViewCellTest, ItemsEditedAnotherWayOrRefusedNeverTakeTheKeyboard) {
    auto displayOnly = textItem("code", ns::Value("A1"));
    displayOnly->setIsDisplayOnly(true);
    auto refused = textItem("note");
    auto rows = show({displayOnly, refused});
    // A refused tap still runs through the touch reports, but willEndEditing takes the place of a
    // started edit, and didSelected is missing.
    const std::vector<std::string> refusedOrder = {"didBeginTouched", "shouldBeginEditing", "willEndEditing",
                                                   "didEndTouched"};
    rows->recorder->log.clear();

    // The recorder would allow this edit: refuseEditing is still false. The refusal comes from the
    // display-only item, and the form is asked all the same.
    tap(rows->cell(0)->editTextField());
    EXPECT_EQ(rows->recorder->log, refusedOrder);
    EXPECT_EQ(ui::Responder::currentFirstResponder(), nullptr);

    rows->recorder->log.clear();
    // Now the item is an ordinary editable one and the form says no. The log must come out
    // identical to the display-only case.
    rows->recorder->refuseEditing = true;
    tap(rows->cell(1)->editTextField());
    EXPECT_EQ(rows->recorder->log, refusedOrder);
    EXPECT_EQ(ui::Responder::currentFirstResponder(), nullptr);
    EXPECT_EQ(rows->cell(1)->getSelectedCell(), nullptr);
}

TEST_F(EditTableViewCellTest, KeystrokesFollowTheItemsRules) {
    auto name = textItem("name");
    auto code = textItem("code");
    code->setEditFormat("NNN");
    auto rows = show({name, code});

    // A space cannot start a text; nobody is asked.
    auto nameField = rows->cell(0)->editTextField();
    tap(nameField);
    // Drops the reports of the tap, so that an empty log below proves that the space alone caused
    // no question.
    rows->recorder->log.clear();
    type(" ");
    EXPECT_EQ(nameField->text(), "");
    EXPECT_TRUE(rows->recorder->log.empty());
    // Deleting in an empty field is refused before anyone is asked.
    EXPECT_FALSE(rows->cell(0)->textFieldShouldChangeCharactersInRange(*nameField, ns::Range{0, 0}, ""));
    EXPECT_TRUE(rows->recorder->log.empty());
    // A space after other characters goes on.
    type("a b");
    EXPECT_EQ(nameField->text(), "a b");
    endEditing();

    auto codeCell = rows->cell(1);
    auto codeField = codeCell->editTextField();
    tap(codeField);
    // "1" and "2" fit the format, "x" does not: the text stays at "12" and the row names the
    // format as the reason.
    type("12x");
    EXPECT_EQ(codeField->text(), "12");
    EXPECT_EQ(alertKey(codeCell), "messageEditFormatError");
    // "3" fills the third and last place, giving "123"; "4" would be a fourth character and is
    // refused for the length, a different message from the one for a wrong character.
    type("34");
    EXPECT_EQ(codeField->text(), "123");
    EXPECT_EQ(alertKey(codeCell), "messageEditMaximumLength");
    endEditing();
    // The refused characters leave no trace in the value that is committed.
    EXPECT_EQ(code->getColumnValue(), ns::Value("123"));
}

TEST_F(EditTableViewCellTest, MinimumIsHeldToTheCommittedTextMaximumToEveryKeystroke) {
    auto quantity = textItem("quantity", ns::Value("20"));
    quantity->setMinValue(10);
    auto percent = textItem("percent");
    percent->setMaxValue(99);
    auto rows = show({quantity, percent});
    auto cell = rows->cell(0);
    auto field = cell->editTextField();

    // "1" is below the minimum on the way to "15".
    tap(field);
    // The field is emptied from code and not by delete keystrokes, so the old "20" is gone and the
    // typing below starts from nothing.
    field->setText("");
    field->applyTextValue(ns::Value());
    type("15");
    EXPECT_EQ(field->text(), "15");
    endEditing();
    EXPECT_EQ(quantity->getColumnValue(), ns::Value("15"));
    EXPECT_EQ(alertKey(cell), "");

    // A committed "5" is not applied: the field shows the value again, the row says why, for a while.
    tap(field);
    field->setText("");
    field->applyTextValue(ns::Value());
    type("5");
    // 5 is below the minimum of 10, which is checked only now, on leaving the field. The item
    // keeps the 15 of the previous edit.
    endEditing();
    EXPECT_EQ(quantity->getColumnValue(), ns::Value("15"));
    EXPECT_EQ(field->text(), "15");
    EXPECT_EQ(alertKey(cell), "messageEditMinimumValue");
    // Waits one second past the time after which the alert hides itself, so that the message does
    // not reach into the next step.
    ui::EventInjector::wait(EditTableViewCell::kAlertAutoHideSeconds + 1);
    pump();

    // An emptied field is not held to the minimum.
    tap(field);
    field->setText("");
    field->applyTextValue(ns::Value());
    endEditing();
    // Emptying stores null and does not fall back to the 15, unlike the refused "5" above.
    EXPECT_TRUE(quantity->getColumnValue().isNull());

    auto percentField = rows->cell(1)->editTextField();
    tap(percentField);
    // "1" and "10" are within 99, the second zero would make 100 and is refused at once, so the
    // field stays at "10" while still being edited.
    type("100");
    EXPECT_EQ(percentField->text(), "10");
    EXPECT_EQ(alertKey(rows->cell(1)), "messageEditMaximumValue");
}

TEST_F(EditTableViewCellTest, WholeValuesFromScreensPassTheRulesAndTheMinimum) {
    auto quantity = textItem("quantity", ns::Value(5));
    quantity->setMinValue(10);
    auto rows = show({quantity});
    auto cell = rows->cell(0);
    // A plain view controller is enough to play the keypad: the cell is to accept whole values
    // from a screen, and the view beside it is the counterexample. Both are held here because the
    // calls pass raw pointers.
    auto keypad = ZOVViewController::create<ZOVViewController>();
    auto notAScreen = ui::View::create<ZOVView>();

    // 12 meets the minimum of 10, so the refusal can only be due to the sender not being a screen.
    EXPECT_FALSE(cell->editDelegateValueShouldApplyValue(notAScreen.get(), ns::Value(12), {}, "quantity",
                                                         quantity->getMainModel(), quantity));
    rows->recorder->log.clear();
    EXPECT_TRUE(cell->editDelegateValueShouldApplyValue(keypad.get(), ns::Value(5), {}, "quantity",
                                                        quantity->getMainModel(), quantity))
        << "the value it holds, though below the minimum";
    // The unchanged value is let through before the form is asked, hence the empty log.
    EXPECT_TRUE(rows->recorder->log.empty());
    // 7 is below 10 and differs from the held 5, so the minimum applies here and the row shows
    // why.
    EXPECT_FALSE(cell->editDelegateValueShouldApplyValue(keypad.get(), ns::Value(7), {}, "quantity",
                                                         quantity->getMainModel(), quantity));
    EXPECT_EQ(alertKey(cell), "messageEditMinimumValue");
    EXPECT_TRUE(cell->editDelegateValueShouldApplyValue(keypad.get(), ns::Value(12), {}, "quantity",
                                                        quantity->getMainModel(), quantity));

    // The cell writes the applied value to its item when a screen reports it. The same report from
    // a view, with 30, is ignored below and the 12 stays.
    cell->editDelegateValueDidApplyValue(keypad.get(), ns::Value(12), ns::Value("12"), "quantity",
                                         quantity->getMainModel(), quantity);
    EXPECT_EQ(quantity->getColumnValue(), ns::Value(12));
    cell->editDelegateValueDidApplyValue(notAScreen.get(), ns::Value(30), ns::Value("30"), "quantity",
                                         quantity->getMainModel(), quantity);
    EXPECT_EQ(quantity->getColumnValue(), ns::Value(12));
}

TEST_F(EditTableViewCellTest, MaskedValueShowsRawWhileEditedAndMaskedAfter) {
    auto phone = textItem("phone", ns::Value("1234"));
    phone->setEditMask("##-##");
    // textItem() made the display value before there was a mask, so it has to be built again. Each
    // # takes one character: "1234" becomes "12-34".
    phone->refreshDisplayValue();
    auto rows = show({phone});
    auto field = rows->cell(0)->editTextField();
    EXPECT_EQ(field->text(), "12-34");
    tap(field);
    EXPECT_EQ(field->text(), "1234");
    endEditing();
    EXPECT_EQ(field->text(), "12-34") << "unchanged value, masked again";
}

TEST_F(EditTableViewCellTest, ReusedCellCommitsTheOldItemsTextBeforeShowingTheNew) {
    auto first = textItem("name");
    // Both items have the same column name, so a commit that went by the column or to the newly
    // loaded item would show up as a wrong value here.
    auto second = textItem("name", ns::Value("Other"));
    auto rows = show({first});
    auto cell = rows->cell(0);
    tap(cell->editTextField());
    type("Kim");
    // Loads the cell directly while its field still has the keyboard, as a table does when it
    // reuses a cell in the middle of an edit. "Kim" has to reach the first item before the second
    // one's text replaces it.
    cell->loadWithItem(second, ns::IndexPath::forRow(0, 0), rows->recorder);
    EXPECT_EQ(first->getColumnValue(), ns::Value("Kim"));
    EXPECT_EQ(cell->editTextField()->text(), "Other");
    EXPECT_EQ(cell->editTableViewItem(), second);
}

TEST_F(EditTableViewCellTest, SwitchIsOnExactlyForTheValueOneAfterEveryLoad) {
    struct Case {
        ns::Value value;
        bool on;
    };
    // The sequence runs on, off, off, on through one cell, so a switch that kept the state of the
    // previous load would fail. Nil counts as off.
    const Case cases[] = {{ns::Value(1), true}, {ns::Value(0), false}, {ns::Value(), false}, {ns::Value(1), true}};
    auto first = textItem("active", cases[0].value, EditTableViewItem::kItemTypeSwitch);
    auto rows = show({first});
    auto cell = rows->cell(0);
    ASSERT_NE(cell->editSwitch(), nullptr);
    EXPECT_TRUE(cell->isTextFieldActive()) << "the switch lies over the field";
    EXPECT_FALSE(cell->isTextViewActive());
    for (const Case& c : cases) {
        auto item = textItem("active", c.value, EditTableViewItem::kItemTypeSwitch);
        // The same cell is loaded again for every case; the table itself still holds the first
        // item.
        cell->loadWithItem(item, ns::IndexPath::forRow(0, 0), rows->recorder);
        EXPECT_EQ(cell->editSwitch()->isOn(), c.on) << c.value.stringValue();
    }
}

TEST_F(EditTableViewCellTest, ClearButtonOnlyForTypedEditableText) {
    auto typed = textItem("name");
    auto displayOnly = textItem("code");
    displayOnly->setIsDisplayOnly(true);
    auto list = textItem("country");
    // One entry is enough to turn the item into one whose value is picked from a list and not
    // typed.
    list->applyListArray(ns::Array{ns::Value("GR")});
    auto notes = textItem("notes", {}, EditTableViewItem::kItemTypeTextView);
    auto rows = show({typed, displayOnly, list, notes});
    // The typed field and the text view expect the same mode, the display-only and the list item
    // the other one.
    EXPECT_EQ(rows->cell(0)->editTextField()->textMethods()->textClearButtonMode(), 2u);
    EXPECT_EQ(rows->cell(1)->editTextField()->textMethods()->textClearButtonMode(), 1u);
    EXPECT_EQ(rows->cell(2)->editTextField()->textMethods()->textClearButtonMode(), 1u);
    ASSERT_TRUE(rows->cell(3)->isTextViewActive());
    EXPECT_FALSE(rows->cell(3)->isTextFieldActive());
    EXPECT_EQ(rows->cell(3)->editTextView()->textMethods()->textClearButtonMode(), 2u);
}

TEST_F(EditTableViewCellTest, FloatingLayoutHasTwelvePointMarginsOnPhoneAndTablet) {
    struct Form {
        ui::UserInterfaceIdiom idiom;
        ui::Size size;
    };
    for (const Form& form :
         {Form{ui::UserInterfaceIdiom::Phone, {375, 667}}, Form{ui::UserInterfaceIdiom::Pad, {1024, 768}}}) {
        useDevice(form.idiom, form.size);
        auto item = textItem("name", ns::Value("Ann"));
        // textItem() switches the floating layout off, so it is switched on here, before the row
        // is loaded.
        item->setEnableFloatingView(true);
        auto rows = show({item});
        auto cell = rows->cell(0);
        SCOPED_TRACE(form.size.width);
        EXPECT_EQ(cell->containerViewLeadingConstraint()->constant(), 12);
        // Trailing and bottom are negative because those edges lie inside the cell's own: -12 is
        // the same inset as 12 at the leading and top edges.
        EXPECT_EQ(cell->containerViewTrailingConstraint()->constant(), -12);
        EXPECT_EQ(cell->containerViewTopConstraint()->constant(), 12);
        EXPECT_EQ(cell->containerViewBottomConstraint()->constant(), -12);
        EXPECT_EQ(cell->leftEditView(), nullptr) << "the caption floats in the field";
        // The row's default height less the two margins, 12 above and 12 below.
        const double controlHeight = item->defaultItemHeight() - 24;
        EXPECT_EQ(cell->editTextFieldHeightConstraint()->constant(), controlHeight);
        EXPECT_NEAR(cell->editTextField()->frame().size.height, controlHeight, 0.5);
        const ui::Rect container = cell->containerView()->frame();
        EXPECT_NEAR(container.origin.y, 12, 0.5);
        // The left edge is checked on the phone alone; on a tablet the container can also be held
        // to a share of the width.
        if (form.idiom == ui::UserInterfaceIdiom::Phone) {
            EXPECT_NEAR(container.origin.x, 12, 0.5);
        }
    }
}

// A note long enough to wrap shows all its lines in its text row, whose fixed height is made for several: the text
// view fills the row rather than holding one line over an empty row and scrolling the rest out of sight.
TEST_F(EditTableViewCellTest, ATextRowShowsEveryLineOfANoteThatWraps) {
    const std::string note = "Asked about the winter coats; call again after the sale, before noon on a weekday";
    for (const bool floating : {true, false}) {
        SCOPED_TRACE(floating ? "floating caption" : "caption beside");
        auto item = textItem("notes", ns::Value(note), EditTableViewItem::kItemTypeTextView);
        item->setEnableFloatingView(floating);
        auto rows = show({item});
        auto cell = rows->cell(0);
        auto text = cell->editTextView();
        ASSERT_TRUE(text);
        const double width = text->bounds().size.width;
        // Measures the note at the width the text view really got, with a height limit far beyond
        // need, so the result is the height of all its wrapped lines.
        const double needed = text->sizeThatFits({width, 10000}).height;
        ASSERT_GT(needed, item->defaultItemHeight()) << "the note must wrap for this test to show anything";
        EXPECT_GE(text->bounds().size.height + 0.5, needed);
        // The text view is nested inside the cell, so its bounds are converted before its lower
        // edge is compared with the row's. The half point in both checks allows for rounding.
        const ui::Rect inCell = text->convertRectToView(text->bounds(), cell.get());
        EXPECT_LE(inCell.origin.y + inCell.size.height, cell->bounds().size.height + 0.5) << "within its row";
    }
}

TEST_F(EditTableViewCellTest, ChainedRowHasOneMainCellAndItsSubCellsInOrder) {
    auto first = textItem("street");
    auto second = textItem("number");
    auto third = textItem("zip");
    // Each item knows only its successor: street leads to number, number to zip. Passing the first
    // one to show() therefore gives a single row with three fields.
    first->setSecondEditTableViewItem(second);
    second->setSecondEditTableViewItem(third);
    auto rows = show({first});
    auto main = rows->cell(0);
    ASSERT_NE(main, nullptr);
    ASSERT_EQ(main->childEditTableViewCellMutableArray().size(), 2u);
    const auto cells = main->getCellsArray();
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(cells[0], main);
    EXPECT_EQ(cells[1]->editTableViewItem(), second);
    EXPECT_EQ(cells[2]->editTableViewItem(), third);
    EXPECT_EQ(cells[1]->getParentCell(), main);
    // The third cell's parent is the main cell and not the second one: the items form a chain, but
    // the cells are one main cell with a flat list of sub cells.
    EXPECT_EQ(cells[2]->getParentCell(), main);
    EXPECT_EQ(cells[2]->editView2(), nullptr) << "the last of the chain has no next area";

    // Typing in a sub cell edits its own item.
    tap(cells[2]->editTextField());
    type("104");
    endEditing();
    EXPECT_EQ(third->getColumnValue(), ns::Value("104"));
    // The main cell's item must stay untouched although the edit took place in its row.
    EXPECT_TRUE(first->getColumnValue().isNull());
}

// A chained sub cell that shows its own caption gives it the usual narrow width, or the caption's own width when
// the word is longer (another language's), so that the caption is never cut.
TEST_F(EditTableViewCellTest, ChainedSubCellCaptionIsNeverCut) {
    struct Case {
        const char* caption;
        bool usualWidth;  // the caption fits the usual width, which stays
    };
    const Case cases[] = {{"To", true}, {"\u0388\u03c9\u03c2", false}, {"Until the end", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        // Only the second item gets a caption of its own, since the caption of the sub cell is the
        // one under test.
        auto from = textItem("from");
        auto to = textItem("to");
        to->setLabelTitle(c.caption);
        from->setSecondEditTableViewItem(to);
        auto rows = show({from});
        auto main = rows->cell(0);
        ASSERT_NE(main, nullptr);
        ASSERT_EQ(main->childEditTableViewCellMutableArray().size(), 1u);
        auto sub = main->childEditTableViewCellMutableArray().front();
        auto caption = sub->titleLabel();
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->text(), c.caption);
        const double width = caption->frame().size.width;
        // The intrinsic width is what the text needs on one line; a narrower frame would cut it.
        EXPECT_GE(width + 0.5, caption->intrinsicContentSize().width) << "the caption is cut";
        if (c.usualWidth) {
            // 18 points is the width a sub cell's caption has by default. The longer captions are
            // checked only for not being cut, as their width depends on the font.
            EXPECT_NEAR(width, 18, 0.5) << "a short caption keeps the usual width";
        }
    }
}

TEST_F(EditTableViewCellTest, WidthRatioSharesTheEditPartBetweenChainedCells) {
    struct Case {
        double ratio;
        double ownShare;  // of the edit part; 0: the nib's constraint stays
    };
    // Ratios between 0 and 1 split the edit part: with 0.25 and a width of 300, the first area
    // gets 75 and the second 225. The values 1, 0 and -1 are no split and leave the nib's layout
    // alone.
    const Case cases[] = {{0.5, 0.5}, {0.25, 0.25}, {0.75, 0.75}, {1.0, 0}, {0, 0}, {-1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ratio);
        auto first = textItem("from");
        auto second = textItem("to");
        second->setLabelTitle("");
        first->setItemWidthRatio(c.ratio);
        first->setSecondEditTableViewItem(second);
        auto rows = show({first});
        auto cell = rows->cell(0);
        const auto& nib = cell->editView2WidthConstraint();
        const auto& held = cell->mainEditView()->constraints();
        // Tells whether the nib's width constraint still belongs to the edit part. It has to be
        // gone when a ratio is applied, or the two would compete for the same width.
        const bool nibKept = std::find(held.begin(), held.end(), nib) != held.end();
        if (c.ownShare == 0) {
            EXPECT_TRUE(nibKept);
            // Without a split there is no share to measure.
            continue;
        }
        EXPECT_FALSE(nibKept);
        const double whole = cell->mainEditView()->bounds().size.width;
        EXPECT_NEAR(cell->editView1()->frame().size.width, whole * c.ownShare, 1);
        EXPECT_NEAR(cell->editView2()->frame().size.width, whole * (1 - c.ownShare), 1);
    }
}

TEST_F(EditTableViewCellTest, NegativeWidthRatioSwitchesTheContainerRatioOff) {
    // Comes before show(), so that the rows are built for a tablet. The two items differ in
    // nothing but the ratio, so any difference in width comes from it.
    useDevice(ui::UserInterfaceIdiom::Pad, {1024, 768});
    auto narrow = textItem("name");
    auto wide = textItem("name");
    wide->setItemWidthRatio(-1);
    auto rows = show({narrow, wide});
    ASSERT_NE(rows->cell(0)->containerViewWidthRatioConstraint(), nullptr);
    // Both cells have the constraint; the negative ratio deactivates it and does not remove it, so
    // the check is on isActive().
    ASSERT_NE(rows->cell(1)->containerViewWidthRatioConstraint(), nullptr);
    EXPECT_TRUE(rows->cell(0)->containerViewWidthRatioConstraint()->isActive());
    EXPECT_FALSE(rows->cell(1)->containerViewWidthRatioConstraint()->isActive());
    // Checks the effect as well as the flag: without the ratio the container really becomes wider.
    EXPECT_GT(rows->cell(1)->containerView()->frame().size.width, rows->cell(0)->containerView()->frame().size.width);
}

}  // namespace

namespace {

TEST_F(EditTableViewCellTest, FloatingRowShowsARefusedKeystrokeOverTheRowAndKeepsItsField) {
    auto percent = textItem("percent", ns::Value("12"));
    percent->setEnableFloatingView(true);
    percent->setMaxValue(99);
    auto rows = show({percent});
    auto cell = rows->cell(0);
    ASSERT_NE(cell->alertView(), nullptr) << "the alert line survives the caption part's removal";
    // The alert view has to hang on the content view, because the floating layout removes the
    // caption part, and a view inside that would go with it.
    EXPECT_EQ(cell->alertView()->superview(), cell->contentView());
    tap(cell->editTextField());
    // Wherever the caret stands in "12", a 5 makes three digits, 512, 152 or 125, each above 99,
    // so the keystroke is refused in any case.
    type("5");
    EXPECT_EQ(alertKey(cell), "messageEditMaximumValue");
    EXPECT_GT(cell->alertLabel()->frame().size.height, 0);
    // No background at all and a fully transparent one are both accepted.
    const auto background = cell->alertView()->backgroundColor();
    EXPECT_TRUE(!background || background->alpha() == 0) << "the field shows through";
}

}  // namespace

namespace {

TEST_F(EditTableViewCellTest, ClearButtonAsksTheFormAndEmptiesTheItem) {
    auto name = textItem("name", ns::Value("Ann"));
    auto rows = show({name});
    auto field = rows->cell(0)->editTextField();
    tap(field);
    // Fetched after the tap, while the field is being edited.
    auto clear = field->getClearButton();
    ASSERT_NE(clear, nullptr);
    rows->recorder->log.clear();
    tap(clear);
    ASSERT_FALSE(rows->recorder->log.empty());
    // The entry ends at the colon because the offered value is nil. The log was cleared just
    // before, so this is the first thing the button caused.
    EXPECT_EQ(rows->recorder->log.front(), "shouldApply:") << "nil offered first";
    EXPECT_TRUE(name->getColumnValue().isNull());
    EXPECT_EQ(field->text(), "");
}

TEST_F(EditTableViewCellTest, DisabledCellCoversItsContainerOnly) {
    auto rows = show({textItem("name", ns::Value("Ann"))});
    auto cell = rows->cell(0);
    // The overlay covers the container, while touches are switched off for the whole cell.
    // Enabling again has to bring the touches back.
    cell->enableCell(false);
    auto overlay = cell->disableImageView();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->superview(), cell->containerView());
    EXPECT_FALSE(cell->isUserInteractionEnabled());
    cell->enableCell(true);
    EXPECT_TRUE(cell->isUserInteractionEnabled());
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
