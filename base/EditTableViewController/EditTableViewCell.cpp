#include "EditTableViewController/EditTableViewCell.h"

#include "DataPicker/NumPadViewController.h"
#include "EditTableViewController/EditDelegateMethodsListProtocol.h"
#include "EditTableViewController/EditTableViewCellDelegate.h"
#include "EditTableViewController/EditTableViewItem.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVSwitch.h"
#include "ZOVClasses/ZOVTextField.h"
#include "ZOVClasses/ZOVTextView.h"
#include "ZOVClasses/ZOVView.h"
#include "ns/Timer.h"
#include "ui/GestureRecognizer.h"
#include "ui/LayoutConstraint.h"

EditTableViewCell::EditTableViewCell() = default;
EditTableViewCell::~EditTableViewCell() = default;

EditTableViewCell::Ptr EditTableViewCell::newFromXib() { return nullptr; }
EditTableViewCell::Ptr EditTableViewCell::newWithItem(const ItemPtr&, const ns::IndexPath&, const Ptr&) {
    return nullptr;
}
void EditTableViewCell::registerNib() {}
void EditTableViewCell::loadWithItem(const ItemPtr&, const ns::IndexPath&,
                                     const std::shared_ptr<EditTableViewCellDelegate>&) {}
void EditTableViewCell::loadWithItem(const ItemPtr&) {}
void EditTableViewCell::checkAndAddSubCell() {}
EditTableViewCell::Ptr EditTableViewCell::getParentCell() {
    if (auto parent = parentCell()) return parent;
    return self();
}
std::vector<EditTableViewCell::Ptr> EditTableViewCell::getCellsArray() {
    std::vector<Ptr> cells{self()};
    cells.insert(cells.end(), m_childCells.begin(), m_childCells.end());
    return cells;
}
bool EditTableViewCell::isTextFieldActive() const { return false; }
bool EditTableViewCell::isTextViewActive() const { return false; }
void EditTableViewCell::enableCell(bool enable) { ZOVTableViewCell::enableCell(enable); }
std::shared_ptr<ZOVImageView> EditTableViewCell::disableImageView() { return ZOVTableViewCell::disableImageView(); }
void EditTableViewCell::applyLanguage() { ZOVTableViewCell::applyLanguage(); }
void EditTableViewCell::setDelegate(const std::shared_ptr<EditTableViewCellDelegate>& delegate) {
    m_delegate = delegate;
}
void EditTableViewCell::applySelectedCell(const Ptr&) {}
EditTableViewCell::Ptr EditTableViewCell::getSelectedCell() { return getParentCell()->selectedCell(); }
bool EditTableViewCell::shouldBeginEditingTextEditView(ui::View*) { return false; }
bool EditTableViewCell::shouldContinueEditingTextEditView(ui::View*) { return false; }
void EditTableViewCell::didBeginTouchedTextEditView(ui::View*) {}
void EditTableViewCell::didEndTouchedTextEditView(ui::View*) {}
void EditTableViewCell::willEndEditingTextEditView(ui::View*) {}
void EditTableViewCell::didBeginEditingTextEditView(ui::View*) {}
void EditTableViewCell::didEndEditingTextEditView(ui::View*) {}
void EditTableViewCell::didEnterKeyTappedForTextEditView(ui::View*) {}
bool EditTableViewCell::shouldChangeTextInRange(ns::Range, const std::string&, const std::optional<std::string>&,
                                                ns::Object*) {
    return false;
}
bool EditTableViewCell::shouldApplyValue(const ns::Value&, const ns::Value&) { return false; }
bool EditTableViewCell::shouldApplyValue(const ns::Value&, const ns::Value&, const std::string&) { return false; }
bool EditTableViewCell::validateValue(const ns::Value&) { return true; }
void EditTableViewCell::didChangedText(const std::string&, const std::string&) {}
void EditTableViewCell::didApplyValue(const ns::Value&, const ns::Value&) {}
bool EditTableViewCell::shouldContinueWithNewValue(const ns::Value&) { return false; }
void EditTableViewCell::refreshEditTextValues() {}
void EditTableViewCell::refreshTextValueForEditTextView(ui::View*) {}
bool EditTableViewCell::textFieldShouldBeginEditing(ui::TextField&) { return false; }
void EditTableViewCell::textFieldDidBeginEditing(ui::TextField&) {}
void EditTableViewCell::textFieldDidEndEditing(ui::TextField&) {}
bool EditTableViewCell::textFieldShouldReturn(ui::TextField&) { return false; }
bool EditTableViewCell::textFieldShouldChangeCharactersInRange(ui::TextField&, ns::Range, const std::string&) {
    return false;
}
bool EditTableViewCell::textViewShouldBeginEditing(ui::TextView&) { return false; }
void EditTableViewCell::textViewDidBeginEditing(ui::TextView&) {}
void EditTableViewCell::textViewDidEndEditing(ui::TextView&) {}
bool EditTableViewCell::textViewShouldChangeTextInRange(ui::TextView&, ns::Range, const std::string&) { return false; }
std::optional<bool> EditTableViewCell::editTextViewShouldClear(ui::View&) { return false; }
void EditTableViewCell::editTextViewDidClearButtonTapped(ui::View&) {}
void EditTableViewCell::editTextViewDidLeftButtonTapped(ui::View&, ZOVButton&) {}
void EditTableViewCell::editTextViewDidRightButtonTapped(ui::View&, ZOVButton&) {}
void EditTableViewCell::editTableViewItemDidValueApplied(EditTableViewItem&) {}
void EditTableViewCell::editTableViewItemSetFocus(EditTableViewItem&) {}
void EditTableViewCell::editTableViewItemAcceptText(EditTableViewItem&) {}
void EditTableViewCell::editTableViewItemApplyDisplayValue(EditTableViewItem&, const EditDisplayValue&, bool) {}
bool EditTableViewCell::editTableViewItemValidateValue(EditTableViewItem&, const ns::Value&) { return true; }
void EditTableViewCell::editTableViewItemRefreshView(EditTableViewItem&) {}
void EditTableViewCell::editTableViewItemEnableView(EditTableViewItem&, bool) {}
bool EditTableViewCell::editDelegateValueShouldApplyValue(ns::Object*, const ns::Value&, const ns::Value&,
                                                          const std::string&, const std::shared_ptr<ns::Object>&,
                                                          const ItemPtr&) {
    return false;
}
void EditTableViewCell::editDelegateValueDidApplyValue(ns::Object*, const ns::Value&, const ns::Value&,
                                                       const std::string&, const std::shared_ptr<ns::Object>&,
                                                       const ItemPtr&) {}
EditTableViewCell::Ptr EditTableViewCell::self() {
    return std::static_pointer_cast<EditTableViewCell>(shared_from_this());
}
ui::View* EditTableViewCell::activeEditView() const { return nullptr; }
ns::Value EditTableViewCell::editViewValue(ui::View*) { return {}; }
bool EditTableViewCell::applyInputRules(ns::Range, const std::string&, const std::optional<std::string>&, ns::Object*,
                                        bool) {
    return false;
}
void EditTableViewCell::applyFloatingStructure() {}
void EditTableViewCell::createSwitch() {}

const ns::Class& EditTableViewCell::staticClass() {
    static const ns::Class cls("EditTableViewCell", &ZOVTableViewCell::staticClass(), [] {
        return std::static_pointer_cast<ns::Object>(ui::View::create<EditTableViewCell>());
    });
    return cls;
}
const ns::Class& EditTableViewCell::objectClass() const { return staticClass(); }
