// EditDelegateMethodsListProtocol: between an edit cell whose item has its own list screen, that list screen, and
// whoever must agree before the list screen closes.
//
// Every operation is optional: a question nobody answers counts as YES, a report nobody handles is dropped.
//
// Threads: main thread only.
#pragma once

#include <memory>

namespace ns {
class Object;
}
class EditTableViewItem;

class EditDelegateMethodsListProtocol {
public:
    virtual ~EditDelegateMethodsListProtocol() = default;

    // Sent on every load of the calling row's cell (and by a detail list for the row it opens): the list screen
    // takes the item whose value it edits; `sender` becomes its value delegate.
    virtual void editDelegateListApplyEditTableViewItem(ns::Object* /*sender*/,
                                                        const std::shared_ptr<EditTableViewItem>& /*item*/) {}
    // A list screen is about to close: NO keeps it open.
    virtual bool editDelegateListShouldDismissed(ns::Object* /*screen*/) { return true; }
    // A list screen closes.
    virtual void editDelegateListWillDismissed(ns::Object* /*screen*/) {}
};
