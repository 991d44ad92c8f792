// EditTableViewCellDelegate: what an edit cell (EditTableViewCell) tells the form that shows it about the editing of
// its row, and the few questions it asks the form first.
//
// Every operation is optional: a question nobody answers counts as YES, a report nobody handles is dropped. The
// cell argument is the row's main cell, except for the load and button reports, which name the cell itself (main
// or sub cell); `editView` is the text field, text view or switch concerned (null where none); `item` is the item of
// the cell where the event happened.
//
// Threads: main thread only, as the forms and cells.
#pragma once

#include <memory>

#include "ns/IndexPath.h"

namespace ui {
class View;
class ViewController;
}  // namespace ui
class EditTableViewCell;
class EditTableViewItem;

class EditTableViewCellDelegate {
public:
    virtual ~EditTableViewCellDelegate() = default;

    // End of every load of a cell (after its theme); `firstTime` on the first load of this cell object.
    virtual void editTableViewCellDidLoadWithEditTableViewItem(EditTableViewCell& /*cell*/,
                                                               const std::shared_ptr<EditTableViewItem>& /*item*/,
                                                               bool /*firstTime*/, const ns::IndexPath& /*path*/) {}
    // A control of the row asks to begin editing, before the decision.
    virtual void editTableViewCellEditViewDidBeginTouched(EditTableViewCell& /*cell*/, ui::View* /*editView*/,
                                                          const std::shared_ptr<EditTableViewItem>& /*item*/) {}
    // First step of the decision whether the control may take the keyboard: NO refuses editing.
    virtual bool editTableViewCellEditViewShouldBeginEditing(EditTableViewCell& /*cell*/, ui::View* /*editView*/,
                                                             const std::shared_ptr<EditTableViewItem>& /*item*/) {
        return true;
    }
    // The cell refused keyboard editing (the item is edited another way, or not at all).
    virtual void editTableViewCellEditViewWillEndEditing(EditTableViewCell& /*cell*/, ui::View* /*editView*/,
                                                         const std::shared_ptr<EditTableViewItem>& /*item*/) {}
    // After the decision, and when the cell was disabled.
    virtual void editTableViewCellEditViewDidEndTouched(EditTableViewCell& /*cell*/, ui::View* /*editView*/,
                                                        const std::shared_ptr<EditTableViewItem>& /*item*/) {}
    // The control has begun editing (it holds the keyboard).
    virtual void editTableViewCellEditViewDidSelected(EditTableViewCell& /*cell*/, ui::View* /*editView*/,
                                                      const std::shared_ptr<EditTableViewItem>& /*item*/) {}
    // The return key of the text field.
    virtual void editTableViewCellEditViewDidEnterKeyTapped(EditTableViewCell& /*cell*/, ui::View* /*editView*/,
                                                            const std::shared_ptr<EditTableViewItem>& /*item*/) {}
    // Before a list, custom list or date picker screen is shown, and before an inline keypad opens: NO cancels.
    virtual bool editTableViewCellEditViewShouldPresentViewController(
        EditTableViewCell& /*cell*/, ui::View* /*editView*/, const std::shared_ptr<ui::ViewController>& /*screen*/,
        const std::shared_ptr<EditTableViewItem>& /*item*/) {
        return true;
    }
    // A screen (possibly none) is to be shown. Answer true when this delegate shows it itself: the cell then does
    // nothing more. The default answers false (not implemented: the cell pushes the screen).
    virtual bool editTableViewCellEditViewWillPresentViewController(
        EditTableViewCell& /*cell*/, ui::View* /*editView*/, const std::shared_ptr<ui::ViewController>& /*screen*/,
        const std::shared_ptr<EditTableViewItem>& /*item*/) {
        return false;
    }
    // The control's left or right image button was tapped (the button's user-info object is the item).
    virtual void editTableViewCellEditViewDidLeftButtonTapped(EditTableViewCell& /*cell*/, ui::View* /*editView*/,
                                                              ui::View* /*button*/,
                                                              const std::shared_ptr<EditTableViewItem>& /*item*/) {}
    virtual void editTableViewCellEditViewDidRightButtonTapped(EditTableViewCell& /*cell*/, ui::View* /*editView*/,
                                                               ui::View* /*button*/,
                                                               const std::shared_ptr<EditTableViewItem>& /*item*/) {}
};
