// ViewHierarchyHelpers: the walk up a view's superviews that the table and collection view categories share (not a
// public interface).
//
//     std::shared_ptr<ui::TableViewCell> cell = viewhierarchy::selfOrSuperviewOfKind<ui::TableViewCell>(view);
//
// Threads: main thread only, like the views.
#pragma once

#include <memory>

#include "ui/View.h"

namespace viewhierarchy {

// The view itself when it is a T, else its nearest superview that is one; null when none is.
template <class T>
std::shared_ptr<T> selfOrSuperviewOfKind(const std::shared_ptr<ui::View>& view) {
    for (auto v = view; v; v = v->superview())
        if (auto found = std::dynamic_pointer_cast<T>(v)) return found;
    return nullptr;
}

}  // namespace viewhierarchy
