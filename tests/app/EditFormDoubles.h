// Doubles of the edit-form services for the records' tests: a phone field bound to a record's column and its
// numeric keypad, which keep what they were given and answer it back the way the form's own components do.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ns/Object.h"
#include "orm/NEBOrmModel.h"
#include "records/EditFormNeighbours.h"

namespace apptest {

using editform::EditTableViewItem;
using editform::NUMPAD_BUTTON_PHONE_DIAL_PREFIX;
using editform::NumPadViewController;
using editform::NumPadViewControllerDelegate;

// A keypad: one list, selection and default entry per button, the selection and the default cleared when a new
// list lacks them; every selection is told to the delegate.
class FakeNumPad : public NumPadViewController {
public:
    struct Button {
        Items items;
        std::shared_ptr<ns::Object> selected;
        std::shared_ptr<ns::Object> defaultItem;
        bool listApplied = false;
    };

    void applyListArray(const Items& items, const std::string& button) override {
        Button& b = buttons[button];
        b.items = items;
        b.listApplied = true;
        if (!contains(b, b.selected)) b.selected.reset();
        if (!contains(b, b.defaultItem)) b.defaultItem.reset();
    }
    void applySelectedItem(const std::shared_ptr<ns::Object>& item, const std::string& button) override {
        Button& b = buttons[button];
        b.selected = contains(b, item) ? item : nullptr;
        if (auto told = delegate.lock()) told->numPadViewControllerDidApplySelectedItem(*this, b.selected, button);
    }
    void applyDefaultItem(const std::shared_ptr<ns::Object>& item, const std::string& button) override {
        buttons[button].defaultItem = item;
    }
    std::shared_ptr<ns::Object> getSelectedItemForButton(const std::string& button) const override {
        auto found = buttons.find(button);
        return found == buttons.end() ? nullptr : found->second.selected;
    }
    bool isPhonePad() const override { return phonePad; }
    void setDelegate(std::weak_ptr<NumPadViewControllerDelegate> d) override { delegate = std::move(d); }

    // The user taps an entry of the button's list.
    void choose(std::size_t index, const std::string& button) {
        applySelectedItem(buttons[button].items.at(index), button);
    }

    std::map<std::string, Button> buttons;
    std::weak_ptr<NumPadViewControllerDelegate> delegate;
    bool phonePad = true;

private:
    static bool contains(const Button& b, const std::shared_ptr<ns::Object>& item) {
        if (!item) return false;
        for (const auto& entry : b.items)
            if (entry == item) return true;
        return false;
    }
};

// A field of an edit form bound to a column of a record, with a keypad.
class FakeEditItem : public EditTableViewItem {
public:
    FakeEditItem(std::shared_ptr<NEBOrmModel> record, std::string column, int type = kPhoneItemType)
        : record(std::move(record)), column(std::move(column)), type(type) {}

    int itemType() const override { return type; }
    std::shared_ptr<NEBOrmModel> getMainModel() const override { return record; }
    std::string columnName() const override { return column; }
    ns::Value getColumnValue() const override {
        return record && !column.empty() ? record->valueForKey(column) : ns::Value();
    }
    void setEditMask(const std::optional<std::string>& m) override {
        mask = m;
        maskSet = true;
    }
    void setLimit(int l) override { limit = l; }
    void refreshDisplayValue() override { ++refreshes; }
    std::shared_ptr<NumPadViewController> getListViewController() override { return numPad; }
    bool validationRequired() const override { return required; }
    void setValidationRequired(bool r) override { required = r; }

    std::shared_ptr<NEBOrmModel> record;
    std::string column;
    int type;
    std::shared_ptr<FakeNumPad> numPad = std::make_shared<FakeNumPad>();
    std::optional<std::string> mask;
    bool maskSet = false;
    std::optional<int> limit;
    int refreshes = 0;
    bool required = false;
};

// A form screen that records the keypad's selections.
class RecordingNumPadDelegate : public NumPadViewControllerDelegate {
public:
    void numPadViewControllerDidApplySelectedItem(NumPadViewController&, const std::shared_ptr<ns::Object>& item,
                                                  const std::string& buttonName) override {
        told.emplace_back(item, buttonName);
    }
    std::vector<std::pair<std::shared_ptr<ns::Object>, std::string>> told;
};

}  // namespace apptest
