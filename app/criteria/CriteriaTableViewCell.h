// CriteriaTableViewCell: one row of the criteria list screen. It shows one criterion (a Criterio): its title, its
// value text, a clear button while there is a value, an arrow button while there is none and the criterion has a
// picker, and a switch for switch criteria. The user types a free-text value in the row, toggles the switch, or
// opens an inline date picker or numeric keypad in the row's opening area (the list opens and closes it); any other
// kind of criterion asks the delegate to push a picker screen. An alert line shows for 3 seconds when a required
// value is missing or a text is too long. Every change of the criterion's value object is reported to the delegate.
//
//     table->registerNib(CriteriaTableViewCell::kNibName, "criteriaTableViewCellIdentifier");
//     auto cell = std::dynamic_pointer_cast<CriteriaTableViewCell>(table->dequeueReusableCell(identifier, path));
//     cell->setCriterioCellDelegate(list); cell->setContainerTableView(table);
//     cell->setModelObject(ns::Value(criterio));     // the criterion's delegate becomes the cell
//
// Phones use the text view's floating label as the title; tablets show two title labels and an arrow beside the
// value. A reused cell that takes another criterion binds its inline picker or keypad to that criterion.
// Ownership: outlets, delegate, table, tap and timer weak (the view tree and the run loop own them); the inline
// date picker and keypad are owned. Threads: main thread only; the alert's timer runs on the main run loop.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "DataPicker/DatePickerView.h"
#include "EditTableViewController/EditDelegateMethodsValueProtocol.h"
#include "ModelDataPicker/ModelTableViewCell.h"
#include "ZOVClasses/ZOVTextMethods.h"
#include "criteria/Criterio.h"
#include "ui/GestureRecognizer.h"
#include "ui/TextView.h"

class CriteriaTableViewCellDelegate;
class NumPadViewController;
class ZOVButton;
class ZOVImageView;
class ZOVLabel;
class ZOVSwitch;
class ZOVTextView;
class ZOVView;
namespace ns {
class Notification;
class Timer;
}  // namespace ns
namespace ui {
class LayoutConstraint;
class TableView;
class TapGestureRecognizer;
class Touch;
}  // namespace ui

class CriteriaTableViewCell : public ModelTableViewCell,
                              public ui::TextViewDelegate,
                              public ZOVTextMethodsDelegate,
                              public CriterioObjectDelegate,
                              public DatePickerViewDelegate,
                              public EditDelegateMethodsValueProtocol,
                              public ui::GestureRecognizerDelegate {
public:
    using Ptr = std::shared_ptr<CriteriaTableViewCell>;
    using ConstraintPtr = std::shared_ptr<ui::LayoutConstraint>;

    static constexpr const char* kNibName = "CriteriaTableViewCell";
    // Height of the opened area, and the most characters a free-text value may have.
    static constexpr double kOpenAreaHeight = 200;
    static constexpr std::size_t kMaximumTextLength = 70;
    // The alert line: how long it stays (seconds), and its show and hide animation.
    static constexpr double kAlertSeconds = 3.0;
    static constexpr double kAlertAnimationSeconds = 0.4;
    // The fade of the title and buttons when a typed text appears or goes.
    static constexpr double kTextFadeSeconds = 0.5;
    // Keyboard states (keyboardHeight).
    static constexpr int kKeyboardHidden = 0;
    static constexpr int kKeyboardSmall = 1;
    static constexpr int kKeyboardShowing = 2;

    CriteriaTableViewCell();
    ~CriteriaTableViewCell() override;

    // A cell from the nib "CriteriaTableViewCell"; registers the nib on first use.
    static Ptr newFromXib();
    static void registerNib();

    // ---- The criterion ----
    // The shown criterion (the model object read as a Criterio); null when none.
    Criterio::Ptr criterio() const;
    // Stores the entry, makes the cell the criterion's delegate, binds the inline picker or keypad to it and
    // redraws.
    void setModelObject(const ns::Value& entry) override;
    // Titles, value text, then updateCellView.
    void updateUI() override;
    void updateTextFieldValue();
    void updateCellView();
    void updateCriterioSwitchUI();
    // The value-dependent parts fade to the text's state (filled or empty) over the duration.
    void showHideViewsForString(const std::string& text, double seconds);

    // ---- Delegate and table ----
    std::shared_ptr<CriteriaTableViewCellDelegate> criterioCellDelegate() const { return m_delegate.lock(); }
    void setCriterioCellDelegate(const std::shared_ptr<CriteriaTableViewCellDelegate>& d) { m_delegate = d; }
    std::shared_ptr<ui::TableView> containerTableView() const { return m_containerTableView.lock(); }
    void setContainerTableView(const std::shared_ptr<ui::TableView>& table) { m_containerTableView = table; }

    // ---- Outlets (null once removed: the phone has no title labels or arrow) ----
    std::shared_ptr<ZOVView> myContentView() const { return m_myContentView.lock(); }
    ConstraintPtr myContentViewHeightConstraint() const { return m_myContentViewHeight.lock(); }
    std::shared_ptr<ZOVLabel> filledCriterioTitleDataLabel() const { return m_filledTitle.lock(); }
    std::shared_ptr<ZOVLabel> emptyCriterioTitleDataLabel() const { return m_emptyTitle.lock(); }
    ConstraintPtr emptyTitleDataLabelLeadingConstraint() const { return m_emptyTitleLeading.lock(); }
    std::shared_ptr<ZOVImageView> labelArrowImageView() const { return m_labelArrow.lock(); }
    std::shared_ptr<ZOVImageView> hideHalfArrowImageView() const { return m_hideHalfArrow.lock(); }
    std::shared_ptr<ZOVTextView> criterioTextView() const { return m_textView.lock(); }
    std::shared_ptr<ZOVButton> clearCriterioButton() const { return m_clearButton.lock(); }
    std::shared_ptr<ZOVButton> actionButton() const { return m_actionButton.lock(); }
    std::shared_ptr<ZOVSwitch> criterioSwitch() const { return m_switch.lock(); }
    std::shared_ptr<ZOVView> containerView() const { return m_containerView.lock(); }
    ConstraintPtr criteriaContainerViewHeightConstraint() const { return m_containerHeight.lock(); }
    std::shared_ptr<ZOVView> alertView() const { return m_alertView.lock(); }
    std::shared_ptr<ZOVImageView> alertImageView() const { return m_alertImageView.lock(); }
    std::shared_ptr<ZOVLabel> alertTitleLabel() const { return m_alertTitleLabel.lock(); }
    ConstraintPtr criterioTextFieldAlertViewLeadingConstraint() const { return m_alertLeading.lock(); }
    std::shared_ptr<ui::TapGestureRecognizer> tapGesture() const { return m_tapGesture.lock(); }
    std::shared_ptr<ns::Timer> alertTimer() const { return m_alertTimer.lock(); }
    int keyboardHeight() const { return m_keyboardHeight; }

    // ---- Inline pickers (made on first read, then kept) ----
    // A picker of the type the criterion's picker class names ("Date_Day" 10, "Date_Month" 11, "Date_Year" 15,
    // else 1), taps applying the shown date, the cell its delegate.
    std::shared_ptr<DatePickerView> datePickerView();
    // The keypad in container mode, bound to the criterion and its column, without stepper or number label, an
    // empty entry counting as null, the cell its value delegate.
    std::shared_ptr<NumPadViewController> numPadViewController();
    // The current inline pickers without making them.
    const std::shared_ptr<DatePickerView>& existingDatePickerView() const { return m_datePickerView; }
    const std::shared_ptr<NumPadViewController>& existingNumPadViewController() const { return m_numPad; }

    // ---- Actions ----
    // The tap on the content view and the arrow button: the text view is asked to begin editing.
    void becomeFirstResponderRecognizer();
    void didCriterioActionButtonTapped();
    void clearCriterioButtonTapped();
    void didCriterioSwitchValueChanged();
    // The "%" key of the keyboard's shortcut bar: appends "%" to a text that is not empty; nothing on an empty one.
    void appendPercent();

    // ---- Opening area ----
    // Open: the area becomes 200 high, then the base opens it. Close: the base closes it, then the height is 0.
    void applyMoreInfoSelection(bool open, bool animated) override;
    using ModelTableViewCell::applyMoreInfoSelection;

    // ---- Alert line ----
    void showAlertLabelForRequiredFied(bool show);
    void showAlertLabelForMaximumCharacters(bool show);
    // Stops a running hide timer; showing starts a new 3-second one. The line fades in or out over 0.4 seconds.
    void showAlertLabel(bool show);
    void hideAlert();
    void autoHideAlertLabel();

    // ---- Keyboard type (external keyboards and "ASCII" columns) ----
    void keyboardWillShow(const ns::Notification* notification);
    void keyboardDidHide(const ns::Notification* notification);
    void checkCriterioTextFieldForKeyboardType(int keyboardType);

    // ---- Hooks ----
    void connectViews() override;
    void applyLanguage() override;
    void applySkin() override;
    void awakeFromNib() override;
    void notificationCenter(const ns::Notification& notification) override;

    // ---- ui::TextViewDelegate ----
    bool textViewShouldBeginEditing(ui::TextView& view) override;
    void textViewDidBeginEditing(ui::TextView& view) override;
    void textViewDidEndEditing(ui::TextView& view) override;
    bool textViewShouldChangeTextInRange(ui::TextView& view, ns::Range range, const std::string& replacement) override;
    void textViewDidChange(ui::TextView& view) override;
    // ---- ZOVTextMethodsDelegate ----
    void editTextViewDidTextChangedTo(ui::View& editTextView, const std::string& text,
                                      const std::optional<std::string>& previous) override;

    // ---- ui::GestureRecognizerDelegate ----
    // The row's tap leaves touches on its own controls (clear, arrow, switch) to them.
    bool gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer& recognizer, ui::Touch& touch) override;

    // ---- CriterioObjectDelegate ----
    // Only for the criterion the cell shows: redraws the value and tells the delegate.
    void didCriterioValueObjectChangedForCriterio(Criterio& criterio) override;

    // ---- DatePickerViewDelegate ----
    bool datePickerViewDidApplyValue(DatePickerView& view, const ns::Value& value,
                                     const std::optional<std::string>& description) override;
    // ---- EditDelegateMethodsValueProtocol (the keypad) ----
    // Taken only without an edit item, for the criterion's own column, from a Criterio model.
    void editDelegateValueDidApplyValue(ns::Object* sender, const ns::Value& value, const ns::Value& displayValue,
                                        const std::string& column, const std::shared_ptr<ns::Object>& model,
                                        const std::shared_ptr<EditTableViewItem>& item) override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void layoutSubviews() override;

private:
    friend struct CriteriaTableViewCellNib;

    Ptr self();
    bool isPhone() const;
    // What the shown criterion's picker class asks for.
    bool criterioUsesDatePicker() const;
    bool criterioUsesNumPad() const;
    unsigned datePickerTypeForCriterio() const;
    // Makes the inline pickers fit the shown criterion (see setModelObject).
    void rebindInlinePickers();
    // Puts the "%" key in the text view's shortcut bar (its collapsed form the action item).
    void addPercentShortcut();
    // Tablets: the value text's top inset that puts its lines in the middle of the row, level with the caption.
    void centreValueText();
    void showInArea(const std::shared_ptr<ui::View>& view);
    void openOrCloseArea();

    std::weak_ptr<CriteriaTableViewCellDelegate> m_delegate;
    std::weak_ptr<ui::TableView> m_containerTableView;

    std::weak_ptr<ZOVView> m_myContentView;
    std::weak_ptr<ui::LayoutConstraint> m_myContentViewHeight;
    std::weak_ptr<ZOVLabel> m_filledTitle;
    std::weak_ptr<ZOVLabel> m_emptyTitle;
    std::weak_ptr<ui::LayoutConstraint> m_emptyTitleLeading;
    std::weak_ptr<ZOVImageView> m_labelArrow;
    std::weak_ptr<ZOVImageView> m_hideHalfArrow;
    std::weak_ptr<ZOVTextView> m_textView;
    std::weak_ptr<ZOVButton> m_clearButton;
    std::weak_ptr<ZOVButton> m_actionButton;
    std::weak_ptr<ZOVSwitch> m_switch;
    std::weak_ptr<ZOVView> m_containerView;
    std::weak_ptr<ui::LayoutConstraint> m_containerHeight;
    std::weak_ptr<ZOVView> m_alertView;
    std::weak_ptr<ZOVImageView> m_alertImageView;
    std::weak_ptr<ZOVLabel> m_alertTitleLabel;
    std::weak_ptr<ui::LayoutConstraint> m_alertLeading;
    std::weak_ptr<ui::TapGestureRecognizer> m_tapGesture;
    std::weak_ptr<ns::Timer> m_alertTimer;

    std::shared_ptr<DatePickerView> m_datePickerView;
    std::shared_ptr<NumPadViewController> m_numPad;
    int m_keyboardHeight{kKeyboardHidden};
    // The criterion the inline pickers were last bound to.
    std::weak_ptr<Criterio> m_boundCriterio;
};
