// EditTableViewItemDelegate: how an edit item talks back to the cell that shows it and to a screen that wants to
// hear from it first.
//
// Every operation is optional. An implementer overrides only what it handles; an operation it does not override
// answers the default below and counts as not implemented, so that the item passes the call on: first to its
// `viewControllerDelegate` when that implements the operation, else to its `cellDelegate`, else nowhere (see
// EditTableViewItem::dispatch). An override must not call the default of this class (that would mark the call as
// not handled).
//
// Threads: main thread only, as the items, forms and cells.
#pragma once

#include <optional>
#include <string>

#include "EditTableViewController/EditDisplayValue.h"
#include "ns/Value.h"

class EditTableViewItem;

class EditTableViewItemDelegate {
public:
    virtual ~EditTableViewItemDelegate() = default;

    // A value was applied to the item's column.
    virtual void editTableViewItemDidValueApplied(EditTableViewItem&) { markNotImplemented(); }
    // The item asks for the keyboard focus.
    virtual void editTableViewItemSetFocus(EditTableViewItem&) { markNotImplemented(); }
    // Text being typed must be taken now (end editing).
    virtual void editTableViewItemAcceptText(EditTableViewItem&) { markNotImplemented(); }
    // The row height is being computed; a value replaces the proposed height, nullopt keeps it.
    virtual std::optional<double> editTableViewItemGetNewRowHeight(EditTableViewItem&, double /*proposed*/) {
        markNotImplemented();
        return std::nullopt;
    }
    // The display text changed; `refreshView` asks to refresh the editor (switch, date picker) too.
    virtual void editTableViewItemApplyDisplayValue(EditTableViewItem&, const EditDisplayValue& /*display*/,
                                                    bool /*refreshView*/) {
        markNotImplemented();
    }
    // The value is checked before saving; NO refuses it.
    virtual bool editTableViewItemValidateValue(EditTableViewItem&, const ns::Value& /*value*/) {
        markNotImplemented();
        return true;
    }
    // The cell must reload the item.
    virtual void editTableViewItemRefreshView(EditTableViewItem&) { markNotImplemented(); }
    // The editor is enabled or disabled.
    virtual void editTableViewItemEnableView(EditTableViewItem&, bool /*enable*/) { markNotImplemented(); }
    // An alert (a translation key) is shown for a value; nullopt hides the alert.
    virtual void editTableViewItemShowAlert(EditTableViewItem&, const std::optional<std::string>& /*key*/,
                                            const ns::Value& /*value*/, bool /*autoHide*/) {
        markNotImplemented();
    }
    // The inline picker opened or closed; `valueChanged` tells whether the value changed while it was open.
    virtual void editTableViewItemDidPickerOpened(EditTableViewItem&, bool /*opened*/, bool /*valueChanged*/) {
        markNotImplemented();
    }

protected:
    // Called by the defaults above: tells the dispatching item that this delegate did not handle the call.
    static void markNotImplemented();

private:
    friend class EditTableViewItem;
    // The flag of the call being dispatched on this thread (null outside a dispatch); calls nest safely.
    static bool*& currentCallUnhandled();
};
