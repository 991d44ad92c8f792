// The edit cell's editors that are not typed, driven by taps in a real form: the date picker screen of a row, the
// inline date picker and keypad, the switch and the selection list.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DataPicker/DatePickerView.h"
#include "DataPicker/DatePickerViewController.h"
#include "EditTableViewCellPickerTestForm.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "ModelDataPicker/ModelDataPickerObject.h"
#include "ModelDataPicker/ModelDataPickerTableViewController.h"
#include "TestContainer.h"
#include "TestFonts.h"
#include "ZOVClasses/ZOVDatePicker.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVSwitch.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVTextField.h"
#include "ZOVClasses/ZOVView.h"
#include "ns/DateFormatter.h"
#include "ns/UserDefaults.h"
#include "ui/DatePicker.h"
#include "ui/Device.h"
#include "ui/EventInjector.h"
#include "ui/Screen.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

using pickertest::ItemPtr;
using pickertest::makeItem;

// The text must parse in the database format with date and time, as "2024-03-10 00:00:00" does,
// because the result is dereferenced without a check.
ns::Date dbDate(const char* text) { return *GlobalFormatters::dbDateTimeFormatter()->dateFromString(text); }

// Tests tap real cells in the form member and then look at the item's value, the navigation stack
// and the log kept by form.rows. The log holds the questions put to the form in order, so its
// first and last entries tell what was asked when.
class EditTableViewCellPickerTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::useBundleFonts();
        testsupport::useBundle(ORVAN_RESOURCES_DIR);
        ns::UserDefaults::standard().setObject(ns::Value("ZV"), "skin");
        // The idiom and the bounds are shared by all tests in the process, so they are set anew
        // here and not taken as they were left. This happens before show() lays out the rows.
        ui::Device::currentDevice()->setUserInterfaceIdiom(ui::UserInterfaceIdiom::Phone);
        ui::Screen::mainScreen()->setBounds(ui::Rect(0, 0, 375, 667));
    }

    // A date item that opens the date picker screen instead of a picker in its row.
    static ItemPtr screenDateItem(const std::string& column, const char* date) {
        auto item = makeItem(column, EditTableViewItem::kItemTypeDate, ns::Value(dbDate(date)));
        // The title is derived from the column, "from" giving "fromTitle", so a test can tell
        // which item a picker on the screen belongs to.
        item->setTitle(column + "Title");
        // A height of 0 leaves no room for a picker in the row; this is what sends the tap to the
        // screen.
        item->setPickerHeight(0.0);
        return item;
    }
    // Chains the items into one row and answers its first item.
    static ItemPtr chain(const std::vector<ItemPtr>& items) {
        // Links neighbours only: three items give first to second and second to third. Writing i +
        // 1 < size() keeps the unsigned arithmetic from wrapping on an empty list, but front()
        // still needs at least one item.
        for (std::size_t i = 0; i + 1 < items.size(); ++i) items[i]->setSecondEditTableViewItem(items[i + 1]);
        return items.front();
    }
    // Turns a date control one row forward (a drag up), as a finger would.
    void turn(ui::View& control) {
        // The injector takes points of the window, so the control's bounds are converted first.
        const ui::Rect frame = control.convertRectToView(control.bounds(), form.window.get());
        const ui::Float x = frame.midX();
        // The drag begins one row below the middle and ends in the middle. With a middle at y 300
        // and rows of 40 it would pass 340, 320 and 300, which moves the wheel on by one row.
        const ui::Float y = frame.midY() + ui::DatePicker::kRowHeight;
        ui::EventInjector::drag(*form.window,
                                {{x, y}, {x, y - ui::DatePicker::kRowHeight / 2}, {x, y - ui::DatePicker::kRowHeight}});
        form.settle();
    }
    std::shared_ptr<DatePickerViewController> shownDateScreen() const {
        // Answers null when the top screen is of another kind, so a null check after a tap also
        // tells whether the screen was pushed.
        return std::dynamic_pointer_cast<DatePickerViewController>(form.navigation->topViewController());
    }

    pickertest::PickerTestForm form;
};

// ---- The date picker screen of a row ----

TEST_F(EditTableViewCellPickerTest, ARowOfTwoDatesOpensOneScreenWhoseSecondPickerChangesOnlyTheSecondItem) {
    auto from = screenDateItem("from", "2024-03-10 00:00:00");
    auto to = screenDateItem("to", "2024-03-20 00:00:00");
    form.show({chain({from, to})});
    auto main = form.cell(0);
    ASSERT_NE(main, nullptr);
    // The main cell holds the first item and its children hold the rest, so two chained items make
    // one child.
    ASSERT_EQ(main->childEditTableViewCellMutableArray().size(), 1u);
    auto sub = main->childEditTableViewCellMutableArray()[0];

    // The tap goes to the second date on purpose: the screen must still be the one that the main
    // cell owns.
    form.tap(sub->editTextField());
    auto screen = shownDateScreen();
    ASSERT_NE(screen, nullptr) << "the tap pushes the date picker screen";
    EXPECT_EQ(form.navigation->viewControllers().size(), 2u);
    EXPECT_EQ(screen, main->getDatePickerViewController()) << "one screen for the row, the main cell's";
    ASSERT_EQ(screen->pickerViewsMutableArray().size(), 2u);
    EXPECT_EQ(screen->titlesMutableDictionary(),
              (std::map<std::uint64_t, std::string>{{0, "fromTitle"}, {1, "toTitle"}}));
    EXPECT_EQ(screen->getDateAtIndex(0).dateValue(), dbDate("2024-03-10 00:00:00"));
    EXPECT_EQ(screen->getDateAtIndex(1).dateValue(), dbDate("2024-03-20 00:00:00"));

    // One row forward takes the second date from 20 to 21 March. The first date is checked as
    // well, because both pickers sit on the same screen and report to different cells.
    turn(*screen->getDatePickerViewAtIndex(1)->datePickerControl());
    EXPECT_EQ(to->getColumnValue().dateValue(), dbDate("2024-03-21 00:00:00"));
    EXPECT_EQ(from->getColumnValue().dateValue(), dbDate("2024-03-10 00:00:00"));
    EXPECT_TRUE(form.rows->logged("shouldApply:")) << "the value delegate was asked";
}

TEST_F(EditTableViewCellPickerTest, ARowOfDateTextDateHasTwoPickersAndTheThirdCellLoadsIntoTheSecond) {
    auto first = screenDateItem("first", "2024-01-01 00:00:00");
    auto note = makeItem("note", EditTableViewItem::kItemTypeText, ns::Value("x"));
    auto third = screenDateItem("third", "2024-02-02 00:00:00");
    form.show({chain({first, note, third})});
    auto main = form.cell(0);
    ASSERT_NE(main, nullptr);
    // Three items make two children, the note at index 0 and the third item at index 1.
    ASSERT_EQ(main->childEditTableViewCellMutableArray().size(), 2u);
    auto thirdCell = main->childEditTableViewCellMutableArray()[1];

    form.tap(main->editTextField());
    auto screen = shownDateScreen();
    ASSERT_NE(screen, nullptr);
    // Pickers are counted by dates and not by cells. The text item gets none, so the third cell of
    // the row belongs to picker 1 and not to picker 2.
    ASSERT_EQ(screen->pickerViewsMutableArray().size(), 2u);
    EXPECT_EQ(screen->titlesMutableDictionary().at(1), "thirdTitle");
    EXPECT_EQ(screen->getDateAtIndex(1).dateValue(), dbDate("2024-02-02 00:00:00"));
    // The screen holds its delegates weakly, so the entry is locked before use. The cell is cast
    // to the delegate type so that both sides compare as the same kind of pointer.
    EXPECT_EQ(screen->delegatesMutableDictionary().at(1).lock(),
              std::static_pointer_cast<DatePickerViewDelegate>(thirdCell));
}

// ---- Inline pickers ----

TEST_F(EditTableViewCellPickerTest, AnInlineDateItemOpensOnTheFirstTapAndClosesOnTheSecond) {
    auto day = makeItem("day", EditTableViewItem::kItemTypeDate, ns::Value(dbDate("2024-05-05 00:00:00")));
    form.show({day});
    auto cell = form.cell(0);
    ASSERT_NE(cell, nullptr);
    ASSERT_NE(cell->pickerView(), nullptr) << "a date item in picker mode keeps its picker area";
    // Taken before the first tap, as the base for both height checks: open adds exactly the item's
    // picker height, closed returns to this value.
    const ui::Float closedHeight = cell->frame().height();

    form.tap(cell->editTextField());
    EXPECT_TRUE(day->isOpened());
    EXPECT_EQ(cell->pickerView()->alpha(), 1);
    ASSERT_NE(cell->datePickerView(), nullptr);
    EXPECT_TRUE(cell->datePickerView()->getDisplayView()->isDescendantOfView(cell->pickerView().get()));
    EXPECT_EQ(cell->datePickerView()->currentValue().dateValue(), dbDate("2024-05-05 00:00:00"));
    EXPECT_EQ(form.cell(0)->frame().height(), closedHeight + day->pickerHeight());

    form.tap(cell->editTextField());
    EXPECT_FALSE(day->isOpened());
    EXPECT_EQ(cell->pickerView()->alpha(), 0);
    EXPECT_EQ(form.cell(0)->frame().height(), closedHeight);
    // The whole log is compared, so opening and closing must not offer a value to the form along
    // the way.
    EXPECT_EQ(form.rows->log, (std::vector<std::string>{"opened", "closed"}));
}

TEST_F(EditTableViewCellPickerTest, AnInlineKeypadOpensOnlyWhenTheFormAgreesAndClosesWithoutAsking) {
    auto quantity = makeItem("quantity", EditTableViewItem::kItemTypePhone, ns::Value("12"));
    form.show({quantity});
    auto cell = form.cell(0);
    ASSERT_NE(cell, nullptr);

    // A refusal counts as a question too, so the counter goes to 1 here and to 2 with the accepted
    // tap.
    form.rows->keypadAnswer = false;
    form.tap(cell->editTextField());
    EXPECT_FALSE(quantity->isOpened()) << "the form refused";
    EXPECT_EQ(form.rows->keypadQuestions, 1);

    form.rows->keypadAnswer = true;
    form.tap(cell->editTextField());
    EXPECT_TRUE(quantity->isOpened());
    EXPECT_EQ(form.rows->keypadQuestions, 2);
    auto keypad = cell->numPadViewController();
    ASSERT_NE(keypad, nullptr);
    EXPECT_TRUE(keypad->view()->isDescendantOfView(cell->pickerView().get())) << "the keypad sits in the row";
    EXPECT_EQ(cell->pickerView()->alpha(), 1);

    // The answer is set back to no before closing. If closing did ask, the counter would reach 3.
    form.rows->keypadAnswer = false;
    form.tap(cell->editTextField());
    EXPECT_FALSE(quantity->isOpened());
    EXPECT_EQ(form.rows->keypadQuestions, 2) << "closing does not ask";
}

TEST_F(EditTableViewCellPickerTest, PickingTheSameDateAgainIsRefusedBeforeTheValueDelegateIsAsked) {
    auto day = makeItem("day", EditTableViewItem::kItemTypeDate, ns::Value(dbDate("2024-05-05 00:00:00")));
    form.show({day});
    auto cell = form.cell(0);
    ASSERT_NE(cell, nullptr);
    form.tap(cell->editTextField());
    ASSERT_NE(cell->datePickerView(), nullptr);
    auto control = cell->datePickerView()->datePickerControl();
    ASSERT_NE(control, nullptr);

    // A tap on the control chooses the date it shows: the item's own.
    form.tap(control);
    // The date on offer equals the item's own, so it is dropped before the form hears of it.
    EXPECT_FALSE(form.rows->logged("shouldApply:"));
    EXPECT_EQ(day->getColumnValue().dateValue(), dbDate("2024-05-05 00:00:00"));

    // The value changes elsewhere while the picker still shows the old date: offering that date again is asked.
    day->applyColumnValueAndRefreshDisplayValue(ns::Value(dbDate("2024-06-01 00:00:00")), false);
    // The picker still shows 5 May while the item holds 1 June. The same tap now offers a
    // different date, the form is asked, and the item goes back to 5 May.
    form.tap(control);
    EXPECT_TRUE(form.rows->logged("shouldApply:")) << "a date other than the item's is offered to the form";
    EXPECT_EQ(day->getColumnValue().dateValue(), dbDate("2024-05-05 00:00:00"));
}

// ---- The switch ----

TEST_F(EditTableViewCellPickerTest, TheSwitchTogglesThroughTheInputRulesAndADisplayOnlySwitchIgnoresTaps) {
    auto active = makeItem("active", EditTableViewItem::kItemTypeSwitch, ns::Value(0));
    auto locked = makeItem("locked", EditTableViewItem::kItemTypeSwitch, ns::Value(0));
    locked->setIsDisplayOnly(true);
    form.show({active, locked});
    auto activeCell = form.cell(0);
    auto lockedCell = form.cell(1);
    ASSERT_NE(activeCell, nullptr);
    ASSERT_NE(lockedCell, nullptr);
    ASSERT_NE(activeCell->editSwitch(), nullptr);

    // The empty log shows that the display-only switch does not even ask the form, which is more
    // than a value that was refused.
    form.tap(lockedCell->editSwitch());
    EXPECT_TRUE(form.rows->log.empty());
    EXPECT_FALSE(lockedCell->editSwitch()->isOn());
    EXPECT_EQ(locked->getColumnValue().integerValue(), 0);

    // The form refuses first, so the switch has to fall back to off after the tap, and the item
    // must keep 0.
    form.rows->acceptValues = false;
    form.tap(activeCell->editSwitch());
    // The entry reads value, bar, display text. It is the only one, so nothing else is logged
    // after a refusal.
    EXPECT_EQ(form.rows->log, (std::vector<std::string>{"shouldApply:1|1"})) << "the rules see the text \"1\"";
    EXPECT_FALSE(activeCell->editSwitch()->isOn()) << "refused";
    EXPECT_EQ(active->getColumnValue().integerValue(), 0);

    form.rows->acceptValues = true;
    form.tap(activeCell->editSwitch());
    EXPECT_TRUE(activeCell->editSwitch()->isOn());
    EXPECT_EQ(active->getColumnValue().integerValue(), 1);
    EXPECT_EQ(activeCell->getSelectedCell(), nullptr) << "the selection is cleared after the tap";

    // Cleared so that front() is the first entry of the switch-off and not one of the earlier
    // taps.
    form.rows->log.clear();
    form.tap(activeCell->editSwitch());
    EXPECT_FALSE(activeCell->editSwitch()->isOn());
    EXPECT_EQ(active->getColumnValue().integerValue(), 0);
    ASSERT_FALSE(form.rows->log.empty());
    EXPECT_EQ(form.rows->log.front(), "shouldApply:0|0");
}

// ---- Lists ----

class EditTableViewCellListTest : public EditTableViewCellPickerTest {
protected:
    // Builds a text item that picks from the codes R, G and B, described as "Colour R" and so on.
    // It starts without a value, so the selection comes from the taps alone.
    ItemPtr listItem(bool multiple) {
        ns::Array entries;
        for (const char* code : {"R", "G", "B"}) {
            auto entry = ModelDataPickerObject::create();
            entry->setCode(code);
            entry->setDescr(std::string("Colour ") + code);
            entries.emplace_back(entry);
        }
        auto item = makeItem("colour", EditTableViewItem::kItemTypeText);
        item->setListArray(entries);
        item->setListMultipleSelection(multiple);
        return item;
    }
    std::shared_ptr<ModelDataPickerTableViewController> shownList() const {
        return std::dynamic_pointer_cast<ModelDataPickerTableViewController>(form.navigation->topViewController());
    }
    void tapListRow(const std::shared_ptr<ModelDataPickerTableViewController>& list, std::int64_t row) {
        auto table = list->modelDataTableView();
        ASSERT_NE(table, nullptr);
        // A table has cells only for rows it has laid out, so the layout is forced before the row
        // is asked for.
        table->layoutIfNeeded();
        auto rowCell = table->cellForRowAtIndexPath(ns::IndexPath::forRow(row, 0));
        ASSERT_NE(rowCell, nullptr) << "row " << row;
        form.tap(rowCell);
    }
};

TEST_F(EditTableViewCellListTest, TwoQuickTapsPushTheListOnceWithTheEditPartHighlightedUntilTheNextTurn) {
    auto item = listItem(false);
    form.show({item});
    auto cell = form.cell(0);
    ASSERT_NE(cell, nullptr);

    form.pump();
    // Neither tap waits for the push to finish, so the second one arrives while the first is still
    // being carried out.
    form.tapWithoutSettling(cell->editTextField());
    form.tapWithoutSettling(cell->editTextField());
    ASSERT_NE(cell->mainEditViewHighlightedImageView(), nullptr);
    EXPECT_EQ(cell->mainEditViewHighlightedImageView()->alpha(), 1) << "highlighted while the push is under way";
    // The form's view takes no touches during the push, which stops the second tap. The direct
    // call that follows skips the touch handling and so checks that presentList itself holds back.
    EXPECT_FALSE(form.form->view()->isUserInteractionEnabled());
    // Whatever reaches the cell while the push is under way presents nothing more.
    cell->presentList(ZOVViewController::create<ZOVViewController>(), cell->editTextField().get());
    form.settle();
    // The form and one list make two; a second push would make three.
    EXPECT_EQ(form.navigation->viewControllers().size(), 2u);
    auto list = shownList();
    EXPECT_NE(list, nullptr);
    EXPECT_TRUE(form.form->view()->isUserInteractionEnabled()) << "touches come back after the push";
    EXPECT_EQ(cell->mainEditViewHighlightedImageView()->alpha(), 0);
    // A screen that is already on top is not pushed again.
    cell->presentList(list, cell->editTextField().get());
    form.settle();
    EXPECT_EQ(form.navigation->viewControllers().size(), 2u);
}

TEST_F(EditTableViewCellListTest, MultipleSelectionPassesTheEntriesAsAnArrayWithTheirDisplayText) {
    auto item = listItem(true);
    form.show({item});
    auto cell = form.cell(0);
    ASSERT_NE(cell, nullptr);
    form.tap(cell->editTextField());
    auto list = shownList();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->allowsMultipleSelection());

    // Rows 0 and 2 are R and B, with G left out between them. The last offer carries the whole
    // selection so far and not just the row tapped last.
    tapListRow(list, 0);
    tapListRow(list, 2);
    EXPECT_EQ(form.rows->log.back(), "shouldApply:[R+B]|Colour R, Colour B");
    // Cleared so that front() is the first thing Done causes.
    form.rows->log.clear();
    list->didDoneButtonTapped(nullptr);
    form.settle();
    // The stored value joins the codes with a bare comma, while the field joins the descriptions
    // with a comma and a space.
    EXPECT_EQ(item->getColumnValue().stringValue(), "R,B");
    EXPECT_EQ(form.rows->log.front(), "validate:[R+B]") << "the picked entries are validated as an array";
    EXPECT_EQ(cell->editTextField()->text(), "Colour R, Colour B");
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
