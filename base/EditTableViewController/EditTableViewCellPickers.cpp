// EditTableViewCell: inline pickers, selection lists, date pickers, the keypad and the switch.
//
// Items that are not typed are edited here: a list item opens the selection list, a custom-list item its own screen,
// a date or keypad item its picker inside the row (picker mode) or a screen, and a switch item toggles. Every value
// they produce goes through the same path as typed text: the value delegate may refuse it before it is applied.
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "Categories/UIViewConstraints.h"
#include "Categories/UIViewTableView.h"
#include "DataPicker/DatePickerViewController.h"
#include "DataPicker/NumPadViewController.h"
#include "EditTableViewController/EditTableViewCell.h"
#include "EditTableViewController/EditTableViewCellDelegate.h"
#include "EditTableViewController/EditTableViewController.h"
#include "EditTableViewController/EditTableViewItem.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVSwitch.h"
#include "ZOVClasses/ZOVTextField.h"
#include "ZOVClasses/ZOVTextView.h"
#include "ZOVClasses/ZOVView.h"
#include "ns/Dispatch.h"
#include "ns/Strings.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"

namespace {

// The date picker type of each date item type (the item types 1 to 6 in order).
constexpr std::uint64_t kDatePickerTypeOfItemType[] = {
    DatePickerView::kTypeDate, DatePickerView::kTypeTime24, DatePickerView::kTypeDateTimeSideBySide,
    DatePickerView::kTypeDay,  DatePickerView::kTypeMonth,  DatePickerView::kTypeYear,
};

// A switch value as the input rules read it: a number's decimal digits, a text as it is, nothing as "".
std::string switchText(const ns::Value& value) {
    // A null value gives "", and an integer such as 1 gives "1". A real number skips the second
    // test and takes its own string form, as a text does.
    if (value.isNull()) return {};
    if (value.isNumber() && !value.isReal()) return std::to_string(value.integerValue());
    return value.stringValue();
}

}  // namespace

// ---- Inline pickers ----

void EditTableViewCell::openPicker() {
    auto item = editTableViewItem();
    // Rows outside picker mode and rows already open are left alone, so a second call does not run
    // the table update again.
    if (!item || !item->isPickerModeEnabled() || item->isOpened()) return;
    // The flag is set first because the table asks for row heights during the update below, and
    // showPickerViews returns at once for an item that is not opened.
    item->setIsOpened(true);
    if (auto table = UIViewTableView::tableView(getParentCell())) {
        // An empty update pair makes the table ask for its row heights again without reloading the
        // cells, so the row can grow in place while its controls stay as they are.
        table->beginUpdates();
        table->endUpdates();
    }
    showPickerViews();
}

// Goes through every cell of the row, main and sub cells. Both checks are called on each cell and
// return early when the cell has no date type or no keypad, so a mixed row needs no case
// distinction here.
void EditTableViewCell::showPickerViews() {
    auto item = editTableViewItem();
    if (!item || !item->isPickerModeEnabled() || !item->isOpened()) return;
    for (const auto& cell : getCellsArray()) {
        cell->checkAndShowDatePickerView();
        cell->checkAndShowNumPickerView();
        if (auto area = cell->pickerView()) area->setAlpha(1);
    }
}

void EditTableViewCell::checkAndShowDatePickerView() {
    auto item = editTableViewItem();
    if (!item || !item->isPickerModeEnabled() || !m_datePickerType) return;
    auto area = pickerView();
    // The picker is made once for this cell object and filled with the item's values at that
    // moment. Later openings just make the area visible again; new values then come through
    // loadDatePickerValues.
    if (!m_datePickerView) {
        m_datePickerView =
            DatePickerView::create(area ? area->bounds() : ui::Rect(), static_cast<unsigned>(*m_datePickerType));
        m_datePickerView->setEnableDateSelectionOnTap(true);
        addCustomPickerView(m_datePickerView->getDisplayView(), std::nullopt);
        loadDatePickerValues();
    }
    if (area) area->setAlpha(1);
}

// Connects the item's keypad to this cell. The keypad belongs to the item, not to the cell, so the
// container, text field and delegate are set again on every call: the item may be shown by another
// cell than last time.
void EditTableViewCell::checkAndShowNumPickerView() {
    auto item = editTableViewItem();
    auto keypad = numPadViewController();
    if (!item || !keypad) return;
    if (auto screen = std::dynamic_pointer_cast<ZOVViewController>(delegate()))
        keypad->setContainerViewController(screen);
    // A keypad that opens as a container puts its view into the picker area of the row. Otherwise
    // it works on the cell's text field directly and nothing is added to the row.
    if (keypad->openingAsContainer()) {
        addCustomPickerView(keypad->view(), std::nullopt);
    } else {
        keypad->setTextField(editTextField());
    }
    keypad->setEditValueDelegate(self());
    if (item->itemType() == EditTableViewItem::kItemTypeInteger ||
        item->itemType() == EditTableViewItem::kItemTypeDecimal)
        keypad->setOverwriteString(true);
    if (auto area = pickerView()) area->setAlpha(1);
}

// Places a view as the sole content of the picker area. Without constraints from the caller the
// default ones are used.
void EditTableViewCell::addCustomPickerView(const std::shared_ptr<ui::View>& view,
                                            const std::optional<ns::Dictionary>& constraints) {
    auto area = pickerView();
    auto editArea = editView1();
    // An item that was not in picker mode at the first load has no picker area any more.
    if (!view || !area || !editArea || area->superview() != editArea) return;
    // The view is already in place, so an opening that repeats keeps its constraints untouched.
    if (view->superview() == area) return;
    // The list is copied, since removing a view from the area changes the area's own list while
    // the loop runs.
    const std::vector<std::shared_ptr<ui::View>> old = area->subviews();
    for (const auto& subview : old) subview->removeFromSuperview();
    UIViewConstraints::addSubview(area, view,
                                  constraints ? ns::Value(*constraints) : UIViewConstraints::defaultConstraints());
}

// Brings the look of the whole row in line with the open state: the picker area is shown or
// hidden, the text of date cells is centred or set left, and the arrow image turns by a quarter
// (pi / 2) when open and back to 0 when closed.
void EditTableViewCell::prepareViewToOpenPicker(bool open) {
    const ui::Float angle = open ? static_cast<ui::Float>(std::numbers::pi / 2) : 0;
    const auto alignment = open ? ui::TextAlignment::Center : ui::TextAlignment::Left;
    for (const auto& cell : getCellsArray()) {
        if (auto area = cell->pickerView()) area->setAlpha(open ? 1 : 0);
        std::shared_ptr<ZOVImageView> arrow;
        if (cell->isTextFieldActive()) {
            auto field = cell->editTextField();
            // Cells without a date type keep their alignment; their arrow still turns.
            if (cell->datePickerType()) field->setTextAlignment(alignment);
            arrow = field->getRightImageView();
        } else if (cell->isTextViewActive()) {
            auto text = cell->editTextView();
            if (cell->datePickerType()) text->setTextAlignment(alignment);
            arrow = text->getRightImageView();
        }
        if (arrow) arrow->setTransform(ui::AffineTransform::rotation(angle));
    }
}

// Uses the height question as the moment to adapt the row's views, so they change together with
// the row height. The proposed height itself is handed back unchanged.
std::optional<double> EditTableViewCell::editTableViewItemGetNewRowHeight(EditTableViewItem& item, double proposed) {
    if (&item == editTableViewItem().get() && item.isPickerModeEnabled()) prepareViewToOpenPicker(item.isOpened());
    return proposed;
}

// A cell may have been loaded with another item since; reports of an item it no longer shows are
// dropped, the others go on to the form.
void EditTableViewCell::editTableViewItemDidPickerOpened(EditTableViewItem& item, bool opened, bool valueChanged) {
    if (&item != editTableViewItem().get()) return;
    if (auto form = editTableViewItemDelegate()) form->editTableViewItemDidPickerOpened(item, opened, valueChanged);
}

// ---- Date values ----

void EditTableViewCell::checkDatePickerType() {
    auto item = editTableViewItem();
    if (!item || !item->isDatePicker()) return;
    // The table is indexed by the distance from the first date type: item type 2 gives index 2 - 1
    // = 1, which is kTypeTime24. A new date item type needs its table entry at the matching place.
    m_datePickerType = kDatePickerTypeOfItemType[item->itemType() - EditTableViewItem::kItemTypeDate];
}

// Feeds the current item values to whichever picker exists. In picker mode that is the view inside
// the row; otherwise it is the separate screen, and without either nothing happens.
void EditTableViewCell::loadDatePickerValues() {
    auto item = editTableViewItem();
    if (!item || !m_datePickerType) return;
    if (item->isPickerModeEnabled()) {
        if (!m_datePickerView) return;
        m_datePickerView->setDelegate(self());
        // The year range first: the wheel is rebuilt for it, and the value must find its row.
        if (*m_datePickerType == DatePickerView::kTypeYear) {
            m_datePickerView->setMinYear(static_cast<unsigned>(item->pickerMinValue()));
            m_datePickerView->setMaxYear(static_cast<unsigned>(item->pickerMaxValue()));
        }
        m_datePickerView->setPickerStep(static_cast<int>(item->pickerStep()));
        m_datePickerView->setInitialValue(item->getColumnValue());
        return;
    }
    if (!m_datePickerViewController) return;
    // A sub cell has a screen of its own with a single picker, hence index 0.
    if (item->parentEditTableViewItem()) {
        loadValuesForDatePickerViewController(m_datePickerViewController, 0);
        return;
    }
    // The index counts date cells, not cells: in a row of text, date and time, the date cell gets
    // 0 and the time cell gets 1, matching the order in which datePickerViewController creates the
    // pickers.
    std::uint64_t index = 0;
    for (const auto& cell : getCellsArray()) {
        if (!cell->datePickerType()) continue;
        cell->loadValuesForDatePickerViewController(m_datePickerViewController, index++);
    }
}

void EditTableViewCell::loadValuesForDatePickerViewController(const std::shared_ptr<DatePickerViewController>& screen,
                                                              std::uint64_t index) {
    auto item = editTableViewItem();
    if (!screen || !item || !m_datePickerType) return;
    screen->applyDelegate(self(), index);
    // As in the inline picker, the year limits are set before the value.
    if (*m_datePickerType == DatePickerView::kTypeYear) {
        screen->applyPickerMinValue(item->pickerMinValue(), index);
        screen->applyPickerMaxValue(item->pickerMaxValue(), index);
    }
    screen->applyInitialValue(item->getColumnValue(), index);
    screen->applyPickerStep(item->pickerStep());
    screen->applyTitle(item->title(), index);
}

std::shared_ptr<DatePickerViewController> EditTableViewCell::datePickerViewController() {
    auto item = editTableViewItem();
    // The screen is created on first demand and kept. In picker mode none is created, because the
    // picker lives inside the row.
    if (m_datePickerViewController || !item || !m_datePickerType || item->isPickerModeEnabled())
        return m_datePickerViewController;
    auto screen = ZOVViewController::newFromStoryboard<DatePickerViewController>();
    if (!screen) return nullptr;
    screen->setUsingDatePickerTitles(true);
    if (!item->parentEditTableViewItem()) {
        // The main cell's screen has one picker for each date cell of the row, in row order.
        std::vector<std::uint64_t> types;
        std::vector<std::string> titles;
        std::vector<std::shared_ptr<DatePickerViewDelegate>> delegates;
        for (const auto& cell : getCellsArray()) {
            auto cellItem = cell->editTableViewItem();
            if (!cell->datePickerType() || !cellItem) continue;
            types.push_back(*cell->datePickerType());
            titles.push_back(cellItem->title());
            delegates.push_back(cell);
        }
        screen->initDatePickers(types, titles, delegates);
    } else {
        screen->initDatePicker(*m_datePickerType, ns::Value());
        screen->applyTitle(item->title(), 0);
        screen->applyDelegate(self(), 0);
    }
    m_datePickerViewController = screen;
    // The member has to be set before this call, as loadDatePickerValues returns early while there
    // is no screen.
    loadDatePickerValues();
    return m_datePickerViewController;
}

std::shared_ptr<DatePickerViewController> EditTableViewCell::getDatePickerViewController() {
    // The main cell's screen is preferred because it covers all date cells of the row. A sub cell
    // falls back to its own screen when the main cell has none, for example when the main item is
    // not a date.
    if (auto screen = getParentCell()->datePickerViewController()) return screen;
    auto item = editTableViewItem();
    if (item && item->parentEditTableViewItem()) return datePickerViewController();
    return nullptr;
}

std::shared_ptr<NumPadViewController> EditTableViewCell::numPadViewController() {
    auto item = editTableViewItem();
    return item && item->isNumPicker() ? item->numPadViewController() : nullptr;
}

std::optional<bool> EditTableViewCell::datePickerViewShouldApplyValue(DatePickerView&, const ns::Value& value,
                                                                      const std::optional<std::string>& description) {
    // Two questions in order: whether to go on with the value at all, then whether the value
    // delegate accepts it together with its display text. A no to the first skips the second.
    if (!shouldContinueWithNewValue(value)) return false;
    return shouldApplyValue(value, description ? ns::Value(*description) : ns::Value());
}

bool EditTableViewCell::datePickerViewValidateValue(DatePickerView&, const ns::Value& value,
                                                    const std::optional<std::string>&) {
    // The outcome of the validation is not passed back: the answer is true either way, so an
    // invalid value does not stop the picker here.
    validateValue(value);
    return true;
}

bool EditTableViewCell::datePickerViewDidApplyValue(DatePickerView&, const ns::Value& value,
                                                    const std::optional<std::string>& description) {
    auto item = editTableViewItem();
    if (!item) return true;
    // With a description the picker's own wording becomes the display text; without one the item
    // works out the display text from the value.
    if (description) {
        item->applyColumnValueWithDisplayValue(value, EditDisplayValue(*description));
    } else {
        item->applyColumnValueAndRefreshDisplayValue(value, true);
    }
    refreshEditTextValues();
    return true;
}

// ---- Lists ----

void EditTableViewCell::presentList(const std::shared_ptr<ui::ViewController>& screen, ui::View* editView) {
    auto item = editTableViewItem();
    auto form = item ? item->getEditViewController() : nullptr;
    if (!form) return;
    auto formView = form->view();
    // Touches are off while a presentation is under way: a second tap pushes nothing.
    if (!formView || !formView->isUserInteractionEnabled()) return;
    auto navigation = form->navigationController();
    // A screen that is already on top is not pushed a second time. An absent screen passes this
    // test, so that the delegate still gets the chance to show something of its own.
    if (screen && (!navigation || navigation->topViewController() == screen)) return;
    auto main = getParentCell();
    if (auto d = delegate()) {
        if (!d->editTableViewCellEditViewShouldPresentViewController(*main, editView, screen, item)) return;
        // A delegate that presents the screen itself says so.
        if (d->editTableViewCellEditViewWillPresentViewController(*main, editView, screen, item)) return;
    }
    // Interaction is tested again because the delegate calls above may have started a presentation
    // themselves.
    if (!screen || !navigation || !formView->isUserInteractionEnabled()) return;
    formView->setUserInteractionEnabled(false);
    showMainEditViewHighlight(true);
    navigation->pushViewController(screen, true);
    std::weak_ptr<ui::View> weakView = formView;
    std::weak_ptr<EditTableViewCell> weakCell = self();
    // Touches come back on a later turn of the main queue, after the push has been started. Weak
    // references keep this block from holding the form's view or a cell that is gone by then.
    ns::dispatchAsync(ns::mainQueue(), [weakView, weakCell] {
        if (auto view = weakView.lock()) view->setUserInteractionEnabled(true);
        if (auto cell = weakCell.lock()) cell->showMainEditViewHighlight(false);
    });
}

std::optional<bool> EditTableViewCell::modelDataPickerViewControllerShouldSelectItemsArray(
    ModelDataPickerViewController&, const ns::Array& proposed) {
    auto item = editTableViewItem();
    if (!item) return true;
    // The display text is worked out from the proposed selection, not from the item's present
    // value, so the delegate sees what would be shown after the change.
    const std::optional<std::string> display = item->getDisplayValueFromArray(proposed);
    return shouldApplyValue(ns::Value(proposed), display ? ns::Value(*display) : ns::Value());
}

void EditTableViewCell::didModelDataPickerDoneButtonTappedWithSelectedItemsArray(ModelDataPickerViewController&,
                                                                                 ns::Array selection) {
    auto item = editTableViewItem();
    const ns::Value value(std::move(selection));
    // A refusal leaves both the item and the shown text as they were.
    if (!item || !shouldContinueWithNewValue(value)) return;
    validateValue(value);
    item->applyColumnValueAndRefreshDisplayValue(value, true);
    refreshEditTextValues();
}

// ---- The switch ----

void EditTableViewCell::didSwitchTapped(ui::TapGestureRecognizer*) {
    auto item = editTableViewItem();
    if (!item || !item->isEditable()) return;
    // The cell counts as the selected one just while the change is handled; the last line of this
    // method clears it again, whether or not the value was accepted.
    applySelectedCell(self());
    const std::string currentText = switchText(item->getColumnValue());
    const bool on = m_editSwitch && m_editSwitch->isOn();
    // The new value is the opposite of what the switch shows: on gives 0, off gives 1. The item is
    // changed here and not the control, so a refused change leaves the switch where it was.
    const ns::Value newValue(std::int64_t{on ? 0 : 1});
    const std::string newText = on ? "0" : "1";
    // The toggle is put as a text edit, so the same rules as for typing apply: going from off to
    // on asks to place "1" at range 0, length 1, with the current value's text for comparison.
    if (shouldChangeTextInRange(ns::Range{0, ns::utf16Length(newText)}, newText, currentText, m_editSwitch.get()))
        item->refreshWithColumnValue(newValue);
    applySelectedCell(nullptr);
}
