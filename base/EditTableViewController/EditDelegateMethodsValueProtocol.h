// EditDelegateMethodsValueProtocol: how an editor (an edit item's cell, a list screen, the keypad) asks its value
// delegate before a value is applied to a record column and tells it afterwards.
//
// Every operation is optional: the defaults below are what an object that does not implement it answers (a
// question answers YES, a message answer is empty). The sender is the object that edits (a cell, a list screen,
// the keypad), then the value or text, the display value where named, the column name, the record and the edit
// item (null when the sender edits without one). Main thread only.
#pragma once

#include <memory>
#include <string>

#include "ns/Object.h"
#include "ns/Value.h"

class EditTableViewItem;

class EditDelegateMethodsValueProtocol {
public:
    virtual ~EditDelegateMethodsValueProtocol() = default;

    // Whether the value may be applied; NO drops it.
    virtual bool editDelegateValueShouldApplyValue(ns::Object* /*sender*/, const ns::Value& /*value*/,
                                                   const ns::Value& /*displayValue*/, const std::string& /*column*/,
                                                   const std::shared_ptr<ns::Object>& /*model*/,
                                                   const std::shared_ptr<EditTableViewItem>& /*item*/) {
        return true;
    }
    // Whether the value is valid before saving.
    virtual bool editDelegateValueValidateValue(ns::Object* /*sender*/, const ns::Value& /*value*/,
                                                const std::string& /*column*/,
                                                const std::shared_ptr<ns::Object>& /*model*/,
                                                const std::shared_ptr<EditTableViewItem>& /*item*/) {
        return true;
    }
    // The translation key shown when validation failed; empty for none.
    virtual std::string editDelegateValueValidationMessageForColumn(
        ns::Object* /*sender*/, const std::string& /*column*/, const std::shared_ptr<ns::Object>& /*model*/,
        const std::shared_ptr<EditTableViewItem>& /*item*/) {
        return {};
    }
    // The text being typed changed.
    virtual void editDelegateValueDidChangedText(ns::Object* /*sender*/, const std::string& /*text*/,
                                                 const std::string& /*currentText*/, const std::string& /*column*/,
                                                 const std::shared_ptr<ns::Object>& /*model*/,
                                                 const std::shared_ptr<EditTableViewItem>& /*item*/) {}
    // The value was applied.
    virtual void editDelegateValueDidApplyValue(ns::Object* /*sender*/, const ns::Value& /*value*/,
                                                const ns::Value& /*displayValue*/, const std::string& /*column*/,
                                                const std::shared_ptr<ns::Object>& /*model*/,
                                                const std::shared_ptr<EditTableViewItem>& /*item*/) {}
};
