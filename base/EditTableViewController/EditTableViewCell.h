// EditTableViewCell: the table cell of the record edit form. It shows and edits one edit item (EditTableViewItem):
// a caption, one control chosen by the item's type (a one-line text field, a multi-line text view, or a switch laid
// over the text field), an inline picker area for date pickers and the numeric keypad, and an alert line for input
// and validation messages. A row may hold a chain of items side by side (an item, its secondEditTableViewItem, and
// so on): the row's cell is the main cell and makes one sub cell per further item, whose views it embeds in its own.
//
//     table->registerCell(item->cellIdentifier(), [] { return EditTableViewCell::newFromXib(); });
//     auto cell = std::dynamic_pointer_cast<EditTableViewCell>(table->dequeueReusableCell(item->cellIdentifier()));
//     cell->loadWithItem(item, path, form);     // form: an EditTableViewCellDelegate (and value delegate)
//
// The cell comes from the nib "EditTableViewCell", registered in code by this class. The structure of a cell object
// (floating layout, control kind, switch, sub cells, picker area) is fixed by its first load; later loads only rebind
// items, texts, alerts and pickers, which is why the form dequeues by the item's cell identifier.
//
// Typing goes through the input rules of the item (edit format, length, maximum per keystroke); a minimum value is
// checked when the typed text is committed (end of editing) or when a whole value arrives from the keypad or a
// custom screen, since a partly typed number is often below it. Values reach the item through the value protocol:
// the delegate may refuse them before they are applied and hears of them afterwards.
//
// Ownership: the view tree owns the parts (the outlets are weak, as in the nib; the switch, the highlight overlay,
// the pickers, the timer and the sub cells are owned). The item, the delegates and the parent cell are weak.
// Threads: main thread only; the alert's auto-hide timer runs on the main run loop.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DataPicker/DatePickerView.h"
#include "EditTableViewController/EditDelegateMethodsValueProtocol.h"
#include "EditTableViewController/EditTableViewItemDelegate.h"
#include "ModelDataPicker/ModelDataPickerViewControllerDelegate.h"
#include "ZOVClasses/ZOVTableViewCell.h"
#include "ZOVClasses/ZOVTextMethods.h"
#include "ns/IndexPath.h"
#include "ns/Strings.h"
#include "ns/Value.h"
#include "ui/TextField.h"
#include "ui/TextView.h"

namespace ns {
class Timer;
}
namespace ui {
class LayoutConstraint;
class TapGestureRecognizer;
class View;
class ViewController;
}  // namespace ui
class DatePickerViewController;
class EditDelegateMethodsListProtocol;
class EditTableViewCellDelegate;
class EditTableViewItem;
class NumPadViewController;
class ZOVImageView;
class ZOVLabel;
class ZOVSwitch;
class ZOVTextField;
class ZOVTextView;
class ZOVView;

class EditTableViewCell : public ZOVTableViewCell,
                          public ZOVTextMethodsDelegate,
                          public ui::TextFieldDelegate,
                          public ui::TextViewDelegate,
                          public ModelDataPickerViewControllerDelegate,
                          public DatePickerViewDelegate,
                          public EditDelegateMethodsValueProtocol,
                          public EditTableViewItemDelegate {
public:
    using Ptr = std::shared_ptr<EditTableViewCell>;
    using ItemPtr = std::shared_ptr<EditTableViewItem>;
    using ConstraintPtr = std::shared_ptr<ui::LayoutConstraint>;

    // The margin of the container in the floating layout, on every side.
    static constexpr double kFloatingContainerMargin = 12;
    // Left text inset of the controls: none in the floating layout (the caption floats inside), else this.
    static constexpr double kPlainLeftInset = 8;
    // How long an auto-hiding alert stays (seconds).
    static constexpr double kAlertAutoHideSeconds = 5.0;
    // The alert line's show and hide animation (seconds).
    static constexpr double kAlertAnimationSeconds = 0.4;
    // The highlight's fade-out (seconds).
    static constexpr double kHighlightFadeSeconds = 0.3;
    // The message shown when a value is invalid and nobody gives a better one.
    static constexpr const char* kDefaultValidationMessage = "messageEditInvalidValue";
    // The message of a committed value below the item's minimum.
    static constexpr const char* kMinimumValueMessage = "messageEditMinimumValue";

    EditTableViewCell();
    ~EditTableViewCell() override;

    // ---- Creation ----
    // A cell from the nib "EditTableViewCell"; null when the nib cannot be loaded or does not make a cell of this
    // class.
    static Ptr newFromXib();
    // A sub cell for the next item of a chained row: made from the nib, appended to the main cell's child list,
    // pointed back at the main cell and loaded with the item, the path and the main cell's delegate. Null (nothing
    // registered) when the nib fails.
    static Ptr newWithItem(const ItemPtr& item, const ns::IndexPath& path, const Ptr& parentCell);
    // Registers the nib (done once; newFromXib does it).
    static void registerNib();

    // ---- Loading ----
    // The form's entry point: sets the delegates, binds the item (with the path) to this cell, loads it and its
    // chain's sub cells, applies the theme, tells the delegate, and on the first load lays the cell out.
    void loadWithItem(const ItemPtr& item, const ns::IndexPath& path,
                      const std::shared_ptr<EditTableViewCellDelegate>& delegate);
    // Binds and shows an item without touching delegates. A control being edited for the previous item commits its
    // text first.
    void loadWithItem(const ItemPtr& item);
    // On the first load: makes the sub cell of the next item of the chain, or removes editView2 when there is none.
    void checkAndAddSubCell();
    // The row's main cell: parentCell, else this cell.
    Ptr getParentCell();
    // This cell followed by its sub cells (on the main cell: every cell of the row in chain order).
    std::vector<Ptr> getCellsArray();
    // Whether the text field / text view is still in the view tree.
    bool isTextFieldActive() const;
    bool isTextViewActive() const;
    // A hook for subclasses: YES.
    virtual bool validateCurrentValues() { return true; }
    bool didViewInitialized() const { return m_didViewInitialized; }

    // ---- Enabling and language ----
    // The base cell's overlay and touches; disabling also closes the item's inline picker and reports the end of
    // the touch.
    void enableCell(bool enable) override;
    // The disabled overlay, kept inside the container so that it covers the container only.
    std::shared_ptr<ZOVImageView> disableImageView() override;
    // The base behaviour, then an empty alert text.
    void applyLanguage() override;

    // ---- Delegates ----
    std::shared_ptr<EditTableViewCellDelegate> delegate() const { return m_delegate.lock(); }
    // Also sets the value delegate and the item delegate when the object is one.
    void setDelegate(const std::shared_ptr<EditTableViewCellDelegate>& delegate);
    std::shared_ptr<EditDelegateMethodsValueProtocol> valueDelegate() const { return m_valueDelegate.lock(); }
    void setValueDelegate(const std::shared_ptr<EditDelegateMethodsValueProtocol>& d) { m_valueDelegate = d; }
    std::shared_ptr<EditDelegateMethodsListProtocol> listDelegate() const { return m_listDelegate.lock(); }
    void setListDelegate(const std::shared_ptr<EditDelegateMethodsListProtocol>& d) { m_listDelegate = d; }
    std::shared_ptr<EditTableViewItemDelegate> editTableViewItemDelegate() const {
        return m_editTableViewItemDelegate.lock();
    }
    void setEditTableViewItemDelegate(const std::shared_ptr<EditTableViewItemDelegate>& d) {
        m_editTableViewItemDelegate = d;
    }
    ItemPtr editTableViewItem() const { return m_editTableViewItem.lock(); }

    // ---- Row structure ----
    // On the main cell: the sub cells in chain order (made empty on first read).
    std::vector<Ptr>& childEditTableViewCellMutableArray() { return m_childCells; }
    Ptr parentCell() const { return m_parentCell.lock(); }
    void setParentCell(const Ptr& cell) { m_parentCell = cell; }
    Ptr selectedCell() const { return m_selectedCell.lock(); }
    void setSelectedCell(const Ptr& cell) { m_selectedCell = cell; }

    // ---- Outlets (null once removed from the cell) ----
    std::shared_ptr<ZOVTextField> editTextField() const { return m_editTextField.lock(); }
    std::shared_ptr<ZOVTextView> editTextView() const { return m_editTextView.lock(); }
    const std::shared_ptr<ZOVSwitch>& editSwitch() const { return m_editSwitch; }
    std::shared_ptr<ZOVLabel> titleLabel() const { return m_titleLabel.lock(); }
    std::shared_ptr<ZOVView> containerView() const { return m_containerView.lock(); }
    std::shared_ptr<ZOVView> leftEditView() const { return m_leftEditView.lock(); }
    std::shared_ptr<ZOVView> mainEditView() const { return m_mainEditView.lock(); }
    std::shared_ptr<ZOVView> editView1() const { return m_editView1.lock(); }
    std::shared_ptr<ZOVView> editView2() const { return m_editView2.lock(); }
    std::shared_ptr<ZOVView> pickerView() const { return m_pickerView.lock(); }
    std::shared_ptr<ZOVView> alertView() const { return m_alertView.lock(); }
    std::shared_ptr<ZOVImageView> alertImageView() const { return m_alertImageView.lock(); }
    std::shared_ptr<ZOVLabel> alertLabel() const { return m_alertLabel.lock(); }
    const std::shared_ptr<ns::Timer>& alertTimer() const { return m_alertTimer; }
    const std::shared_ptr<ZOVImageView>& mainEditViewHighlightedImageView() const {
        return m_mainEditViewHighlightedImageView;
    }
    const std::optional<std::uint64_t>& datePickerType() const { return m_datePickerType; }
    const std::shared_ptr<DatePickerView>& datePickerView() const { return m_datePickerView; }

    // Layout constraints of the nib (null once gone).
    ConstraintPtr containerViewLeadingConstraint() const { return m_containerViewLeadingConstraint.lock(); }
    ConstraintPtr containerViewTrailingConstraint() const { return m_containerViewTrailingConstraint.lock(); }
    ConstraintPtr containerViewTopConstraint() const { return m_containerViewTopConstraint.lock(); }
    ConstraintPtr containerViewBottomConstraint() const { return m_containerViewBottomConstraint.lock(); }
    const ConstraintPtr& containerViewWidthRatioConstraint() const { return m_containerViewWidthRatioConstraint; }
    const ConstraintPtr& leftEditLeadingConstraint() const { return m_leftEditLeadingConstraint; }
    const ConstraintPtr& leftEditViewHeightConstraint() const { return m_leftEditViewHeightConstraint; }
    const ConstraintPtr& leftEditViewWidthRatioConstraint() const { return m_leftEditViewWidthRatioConstraint; }
    const ConstraintPtr& leftEditViewWidthConstraint() const { return m_leftEditViewWidthConstraint; }
    const ConstraintPtr& editView2WidthConstraint() const { return m_editView2WidthConstraint; }
    const ConstraintPtr& pickerViewLeadingConstraint() const { return m_pickerViewLeadingConstraint; }
    ConstraintPtr editTextFieldHeightConstraint() const { return m_editTextFieldHeightConstraint.lock(); }
    // The text view's height; a row sized by its content holds it as a minimum instead (the text may be taller).
    ConstraintPtr editTextViewHeightConstraint() const { return m_editTextViewHeightConstraint; }
    ConstraintPtr editTextViewMinimumHeightConstraint() const { return m_editTextViewMinimumHeightConstraint; }
    ConstraintPtr pickerViewTrailingConstraint() const { return m_pickerViewTrailingConstraint.lock(); }

    // ---- Editing: the row's selected cell ----
    // Selects a cell of the row (null clears); another cell being edited commits its text first.
    void applySelectedCell(const Ptr& cell);
    // The main cell's selected cell.
    Ptr getSelectedCell();

    // ---- Editing: the cell's own text-edit operations (editView: the text field, text view or switch) ----
    // Selects the cell, reports the touch, decides, reports the end of the touch; NO clears the selection.
    bool shouldBeginEditingTextEditView(ui::View* editView);
    // Whether the control may take the keyboard; a list, screen, picker or switch item opens its editor instead.
    bool shouldContinueEditingTextEditView(ui::View* editView);
    void didBeginTouchedTextEditView(ui::View* editView);
    void didEndTouchedTextEditView(ui::View* editView);
    void willEndEditingTextEditView(ui::View* editView);
    // A masked item shows its raw value while it is edited.
    void didBeginEditingTextEditView(ui::View* editView);
    // Commits the typed text to the item (checking the minimum), then clears the row's selection.
    void didEndEditingTextEditView(ui::View* editView);
    void didEnterKeyTappedForTextEditView(ui::View* editView);
    // The per-keystroke input rules; YES lets the change through (the engine value already holds the new text).
    // `range` counts UTF-16 code units of the current text.
    bool shouldChangeTextInRange(ns::Range range, const std::string& replacement,
                                 const std::optional<std::string>& currentText, ns::Object* viewObject);
    // Asks the value delegate; a visible stale alert is hidden on YES.
    bool shouldApplyValue(const ns::Value& value, const ns::Value& displayValue);
    bool shouldApplyValue(const ns::Value& value, const ns::Value& displayValue, const std::string& column);
    // The item's validation through the value delegate (see editTableViewItemValidateValue).
    bool validateValue(const ns::Value& value);
    void didChangedText(const std::string& text, const std::string& previousText);
    // Stores the value as the control's engine value and tells the value delegate.
    void didApplyValue(const ns::Value& value, const ns::Value& displayValue);
    // Whether the value (as the item would store it) differs from the column value.
    bool shouldContinueWithNewValue(const ns::Value& value);
    // The column value becomes the active control's engine value.
    void refreshEditTextValues();
    void refreshTextValueForEditTextView(ui::View* editView);

    // ---- Pickers, lists, dates, keypad and switch ----
    void openPicker();
    void showPickerViews();
    void checkAndShowDatePickerView();
    void checkAndShowNumPickerView();
    // Puts a view into the picker area (nil constraints: pinned to all four edges).
    void addCustomPickerView(const std::shared_ptr<ui::View>& view, const std::optional<ns::Dictionary>& constraints);
    void prepareViewToOpenPicker(bool open);
    void checkDatePickerType();
    void loadDatePickerValues();
    void loadValuesForDatePickerViewController(const std::shared_ptr<DatePickerViewController>& screen,
                                               std::uint64_t index);
    // Made on first use for a date item that is not in picker mode.
    std::shared_ptr<DatePickerViewController> datePickerViewController();
    // The main cell's date picker screen, else (for a sub cell) its own.
    std::shared_ptr<DatePickerViewController> getDatePickerViewController();
    // The item's keypad screen; null for other items.
    std::shared_ptr<NumPadViewController> numPadViewController();
    void presentList(const std::shared_ptr<ui::ViewController>& screen, ui::View* editView);
    void didSwitchTapped(ui::TapGestureRecognizer* tap);

    // ---- Alerts, highlight and theme ----
    std::string getValidationMessageForItem(const ItemPtr& item);
    void showAlertLabelWithTitle(const std::string& key, const ns::Value& value);
    void showAlertLabelWithTitle(const std::string& key, const ns::Value& value, bool autoHide, bool animated);
    void showAutoHideAlertLabelWithTitle(const std::string& key, const ns::Value& value);
    void showAlertLabel(bool show, const ns::Value& value, bool animated);
    void hideAlertWithAnimation(bool animated);
    // The auto-hide timer's action.
    void autoHideAlertLabel();
    void applyErrorColorName(const std::string& colorName);
    void showMainEditViewHighlight(bool show);
    void applySkin() override;

    // ---- ui::TextFieldDelegate / ui::TextViewDelegate ----
    bool textFieldShouldBeginEditing(ui::TextField& field) override;
    void textFieldDidBeginEditing(ui::TextField& field) override;
    void textFieldDidEndEditing(ui::TextField& field) override;
    bool textFieldShouldReturn(ui::TextField& field) override;
    bool textFieldShouldChangeCharactersInRange(ui::TextField& field, ns::Range range,
                                                const std::string& replacement) override;
    bool textViewShouldBeginEditing(ui::TextView& view) override;
    void textViewDidBeginEditing(ui::TextView& view) override;
    void textViewDidEndEditing(ui::TextView& view) override;
    bool textViewShouldChangeTextInRange(ui::TextView& view, ns::Range range, const std::string& replacement) override;

    // ---- ZOVTextMethodsDelegate ----
    std::optional<bool> editTextViewShouldClear(ui::View& editTextView) override;
    void editTextViewDidClearButtonTapped(ui::View& editTextView) override;
    void editTextViewDidLeftButtonTapped(ui::View& editTextView, ZOVButton& button) override;
    void editTextViewDidRightButtonTapped(ui::View& editTextView, ZOVButton& button) override;

    // ---- EditTableViewItemDelegate (each acts for the cell's own item only) ----
    void editTableViewItemDidValueApplied(EditTableViewItem& item) override;
    void editTableViewItemSetFocus(EditTableViewItem& item) override;
    void editTableViewItemAcceptText(EditTableViewItem& item) override;
    std::optional<double> editTableViewItemGetNewRowHeight(EditTableViewItem& item, double proposed) override;
    void editTableViewItemApplyDisplayValue(EditTableViewItem& item, const EditDisplayValue& display,
                                            bool refreshView) override;
    bool editTableViewItemValidateValue(EditTableViewItem& item, const ns::Value& value) override;
    void editTableViewItemRefreshView(EditTableViewItem& item) override;
    void editTableViewItemEnableView(EditTableViewItem& item, bool enable) override;
    void editTableViewItemShowAlert(EditTableViewItem& item, const std::optional<std::string>& key,
                                    const ns::Value& value, bool autoHide) override;
    void editTableViewItemDidPickerOpened(EditTableViewItem& item, bool opened, bool valueChanged) override;

    // ---- EditDelegateMethodsValueProtocol (the keypad and custom list screens report here) ----
    // A whole value is a commit: the same rules as typing, and the minimum, apply. Senders other than view
    // controllers are refused.
    bool editDelegateValueShouldApplyValue(ns::Object* sender, const ns::Value& value, const ns::Value& displayValue,
                                           const std::string& column, const std::shared_ptr<ns::Object>& model,
                                           const ItemPtr& item) override;
    void editDelegateValueDidApplyValue(ns::Object* sender, const ns::Value& value, const ns::Value& displayValue,
                                        const std::string& column, const std::shared_ptr<ns::Object>& model,
                                        const ItemPtr& item) override;

    // ---- DatePickerViewDelegate ----
    std::optional<bool> datePickerViewShouldApplyValue(DatePickerView& view, const ns::Value& value,
                                                       const std::optional<std::string>& description) override;
    bool datePickerViewValidateValue(DatePickerView& view, const ns::Value& value,
                                     const std::optional<std::string>& description) override;
    bool datePickerViewDidApplyValue(DatePickerView& view, const ns::Value& value,
                                     const std::optional<std::string>& description) override;

    // ---- ModelDataPickerViewControllerDelegate ----
    std::optional<bool> modelDataPickerViewControllerShouldSelectItemsArray(ModelDataPickerViewController& list,
                                                                            const ns::Array& proposed) override;
    void didModelDataPickerDoneButtonTappedWithSelectedItemsArray(ModelDataPickerViewController& list,
                                                                  ns::Array selection) override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend struct EditTableViewCellNib;

    Ptr self();
    // The cell's active control: the text field when active, else the text view when active, else null.
    ui::View* activeEditView() const;
    // The value read from a control at the end of editing.
    ns::Value editViewValue(ui::View* editView);
    // The per-keystroke rules without the minimum; `commit` adds it (a whole value arrived).
    bool applyInputRules(ns::Range range, const std::string& replacement, const std::optional<std::string>& currentText,
                         ns::Object* viewObject, bool commit);
    // First-load structure.
    void applyFloatingStructure();
    void createSwitch();
    // The decision's editors: the selection list of a list item; the inline picker opened or closed, or the date
    // or keypad screen presented.
    void presentSelectionList(ui::View* editView);
    void openOrPresentPicker(ui::View* editView);

    // Delegates and item.
    std::weak_ptr<EditTableViewCellDelegate> m_delegate;
    std::weak_ptr<EditDelegateMethodsValueProtocol> m_valueDelegate;
    std::weak_ptr<EditDelegateMethodsListProtocol> m_listDelegate;
    std::weak_ptr<EditTableViewItemDelegate> m_editTableViewItemDelegate;
    std::weak_ptr<EditTableViewItem> m_editTableViewItem;

    // Outlets.
    std::weak_ptr<ZOVTextField> m_editTextField;
    std::weak_ptr<ZOVTextView> m_editTextView;
    std::shared_ptr<ZOVSwitch> m_editSwitch;
    std::weak_ptr<ZOVLabel> m_titleLabel;
    std::weak_ptr<ZOVView> m_containerView;
    std::weak_ptr<ZOVView> m_leftEditView;
    std::weak_ptr<ZOVView> m_mainEditView;
    std::weak_ptr<ZOVView> m_editView1;
    std::weak_ptr<ZOVView> m_editView2;
    std::weak_ptr<ZOVView> m_pickerView;
    std::weak_ptr<ZOVView> m_alertView;
    std::weak_ptr<ZOVImageView> m_alertImageView;
    std::weak_ptr<ZOVLabel> m_alertLabel;
    std::shared_ptr<ns::Timer> m_alertTimer;
    std::shared_ptr<ZOVImageView> m_mainEditViewHighlightedImageView;
    std::optional<std::uint64_t> m_datePickerType;
    std::shared_ptr<DatePickerView> m_datePickerView;
    std::shared_ptr<DatePickerViewController> m_datePickerViewController;
    // The switch's touch area and its recogniser (the switch itself never gets the tap).
    std::shared_ptr<ZOVView> m_switchTouchView;
    std::shared_ptr<ui::TapGestureRecognizer> m_switchTap;

    // Constraints.
    std::weak_ptr<ui::LayoutConstraint> m_containerViewLeadingConstraint;
    std::weak_ptr<ui::LayoutConstraint> m_containerViewTrailingConstraint;
    std::weak_ptr<ui::LayoutConstraint> m_containerViewTopConstraint;
    std::weak_ptr<ui::LayoutConstraint> m_containerViewBottomConstraint;
    // Held strongly, unlike the other container constraints: every load switches it on or off again.
    ConstraintPtr m_containerViewWidthRatioConstraint;
    // On a tablet the container's readable width; on and off with the width ratio.
    ConstraintPtr m_containerMaximumWidthConstraint;
    ConstraintPtr m_leftEditLeadingConstraint;
    ConstraintPtr m_leftEditViewHeightConstraint;
    ConstraintPtr m_leftEditViewWidthRatioConstraint;
    ConstraintPtr m_leftEditViewWidthConstraint;
    ConstraintPtr m_editView2WidthConstraint;
    ConstraintPtr m_pickerViewLeadingConstraint;
    std::weak_ptr<ui::LayoutConstraint> m_editTextFieldHeightConstraint;
    // Both kept: one of them is active at a time, as the item shown asks (fixed or growing with its text).
    ConstraintPtr m_editTextViewHeightConstraint;
    ConstraintPtr m_editTextViewMinimumHeightConstraint;
    // A multi-line row's caption pinned to the top of the caption part, while the text starts at its top.
    ConstraintPtr m_multiLineCaptionTopConstraint;
    std::weak_ptr<ui::LayoutConstraint> m_pickerViewTrailingConstraint;

    // Row.
    std::vector<Ptr> m_childCells;
    std::weak_ptr<EditTableViewCell> m_parentCell;
    std::weak_ptr<EditTableViewCell> m_selectedCell;
    bool m_didViewInitialized{false};

    // The auto-hide timer's action with the message to restore: a dictionary with "translationKey" and "value",
    // either may be absent; anything else hides the alert line.
    void autoHideAlertLabel(const ns::Value& restore);
    // The floating or plain look of the caption, the controls and the picker area for the item (part of applySkin).
    void applyItemSkin(EditTableViewItem& item);
};
