// MenuHelpers: small helpers that several menu classes share (not a public interface): whether an entry list holds
// entries, and a constraint with its priority set while a list of constraints is written.
//
//     if (menuhelpers::hasEntries(item->rightMenuItemsArray())) ...
//     menuhelpers::withPriority(view->topAnchor().constraintEqualToAnchor(top), ui::kLayoutPriorityDefaultHigh)
//
// Threads: main thread only, as the menus.
#pragma once

#include "Menu/MenuItem.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutPriority.h"

namespace menuhelpers {

// Whether the list is there and holds at least one entry.
inline bool hasEntries(const MenuItemList& items) { return items && !items->empty(); }

// The constraint, its priority set; answers the constraint so that it can stand in a list being built.
inline ui::LayoutConstraintPtr withPriority(ui::LayoutConstraintPtr constraint, ui::LayoutPriority priority) {
    constraint->setPriority(priority);
    return constraint;
}

}  // namespace menuhelpers
