// EditFormNeighbours: what the records ask of the edit forms and their numeric keypad (the base components), as the
// least those callers need: one field of an edit form (EditTableViewItem) and the keypad screen of a field
// (NumPadViewController) with its delegate. The forms implement these; the records only call them, so the phone
// fields of the customer forms can be prepared, validated and written back by the dial-code records.
//
//     CountryDialCode::preparePhoneTableViewItem(item, std::nullopt, formScreen);   // list, mask, limit, keypad
//     if (!CountryDialCode::checkAndValidatePhoneString(typed, item)) { /* the number is too short or long */ }
//     CountryDialCode::checkAndApplyDialCodeWithPhoneString(typed, item);           // writes the dial-code column
//
// Keypad buttons are named by a code; NUMPAD_BUTTON_PHONE_DIAL_PREFIX names the dial-prefix button. The entries of
// a button's list are objects the keypad shows with their descr, imageName and imageBundlePath (the dial codes
// answer those); the keypad keeps them as given and answers the same objects back.
//
// Threads: main thread only, like every screen.
//
// The three classes live in the namespace editform: the base components have classes of the same names (the real
// edit item, keypad and keypad delegate), and one program holds both libraries; two classes of one name would
// share, and break, each other's virtual tables.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ns/Value.h"

namespace ns {
class Object;
}
class NEBOrmModel;

namespace editform {

class NumPadViewController;

// The code of the keypad's dial-prefix button.
inline constexpr const char* NUMPAD_BUTTON_PHONE_DIAL_PREFIX = "PLUS_SIGN";

// Told by a keypad when a button's selected entry is set (the entry may be null: the selection was cleared).
class NumPadViewControllerDelegate {
public:
    virtual ~NumPadViewControllerDelegate() = default;
    virtual void numPadViewControllerDidApplySelectedItem(NumPadViewController& /*numPad*/,
                                                          const std::shared_ptr<ns::Object>& /*item*/,
                                                          const std::string& /*buttonName*/) {}
};

// The numeric keypad screen of an edit field.
class NumPadViewController {
public:
    using Items = std::vector<std::shared_ptr<ns::Object>>;
    virtual ~NumPadViewController() = default;

    // The entries the button offers; a selected or default entry of the button that is not among them is cleared.
    virtual void applyListArray(const Items& items, const std::string& button) = 0;
    // Selects the entry when it is in the button's list, else clears the selection; then tells the delegate.
    virtual void applySelectedItem(const std::shared_ptr<ns::Object>& item, const std::string& button) = 0;
    // The entry chosen when nothing is selected (null: none).
    virtual void applyDefaultItem(const std::shared_ptr<ns::Object>& item, const std::string& button) = 0;
    // The button's selected entry; null when none.
    virtual std::shared_ptr<ns::Object> getSelectedItemForButton(const std::string& button) const = 0;
    // True when the keypad is in phone mode (it shows the dial-prefix button).
    virtual bool isPhonePad() const = 0;
    // The delegate, held weakly.
    virtual void setDelegate(std::weak_ptr<NumPadViewControllerDelegate> delegate) = 0;
};

// One field of an edit form, bound to a column of the record the form edits.
class EditTableViewItem {
public:
    // The item type of a phone or mobile number field.
    static constexpr int kPhoneItemType = 9;

    virtual ~EditTableViewItem() = default;

    virtual int itemType() const = 0;
    // The record the item edits; null when it has none.
    virtual std::shared_ptr<NEBOrmModel> getMainModel() const = 0;
    // The bound column; empty when none.
    virtual std::string columnName() const = 0;
    // The record's value of the column; null without record or column.
    virtual ns::Value getColumnValue() const = 0;
    // The display mask of the text ("#" marks a digit place); nullopt: no mask.
    virtual void setEditMask(const std::optional<std::string>& mask) = 0;
    // The maximum length of the text (characters as the text fields count them).
    virtual void setLimit(int limit) = 0;
    // Recomputes the shown text and refreshes the field's cell.
    virtual void refreshDisplayValue() = 0;
    // The field's numeric keypad; null when it has none.
    virtual std::shared_ptr<NumPadViewController> getListViewController() = 0;
    // Whether the field's value must pass validation.
    virtual bool validationRequired() const = 0;
    virtual void setValidationRequired(bool required) = 0;
};

}  // namespace editform
