// EditTextViewDelegateProtocol: the editing events of a text field, text view or keypad bound to a record column,
// relayed with the column, the record and the sender.
//
// Every operation is optional: a question that is not implemented answers YES. `textView` is the bound text field
// or view (null when the sender edits without one, as the keypad may). Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ns/Object.h"

namespace ui {
class View;
}

class EditTextViewDelegateProtocol {
public:
    virtual ~EditTextViewDelegateProtocol() = default;

    virtual bool textEditViewShouldBeginEditing(ui::View* /*textView*/, const std::string& /*column*/,
                                                const std::shared_ptr<ns::Object>& /*model*/, ns::Object* /*sender*/) {
        return true;
    }
    virtual void textEditViewDidBeginEditing(ui::View* /*textView*/, const std::string& /*column*/,
                                             const std::shared_ptr<ns::Object>& /*model*/, ns::Object* /*sender*/) {}
    // Whether the text in `range` (UTF-16 location and length) may be replaced by `replacement`.
    virtual bool textEditViewShouldChangeCharactersInRange(ui::View* /*textView*/, int64_t /*location*/,
                                                           int64_t /*length*/, const std::string& /*replacement*/,
                                                           const std::string& /*column*/,
                                                           const std::shared_ptr<ns::Object>& /*model*/,
                                                           ns::Object* /*sender*/) {
        return true;
    }
    virtual bool textEditViewShouldEndEditing(ui::View* /*textView*/, const std::string& /*column*/,
                                              const std::shared_ptr<ns::Object>& /*model*/, ns::Object* /*sender*/) {
        return true;
    }
    virtual void textEditViewDidEndEditing(ui::View* /*textView*/, const std::string& /*column*/,
                                           const std::shared_ptr<ns::Object>& /*model*/, ns::Object* /*sender*/) {}
};
