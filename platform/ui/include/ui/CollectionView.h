// CollectionView, minimal: a scrolling list of items shown by cells, each cell placed for an index path. It answers
// which index path a placed cell shows and which one lies under a point, which is what the view helpers need.
// The data source, delegate, cell reuse, sections, headers and the row geometry come with the list machinery of
// a later stage; until then the code that fills the list places its cells itself with placeCell().
//
// Use: auto list = View::create<CollectionView>(frame); list->placeCell(cell, ns::IndexPath::forRow(2, 0), rect);
// Ownership: the list owns its cells as subviews and keeps their index paths beside them. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "ns/IndexPath.h"
#include "ui/ScrollView.h"
#include "ui/detail/CellPlacements.h"

namespace ui {

class CollectionViewCell;

class CollectionView : public ScrollView {
public:
    // Adds the cell as a subview with the frame (in the list's content coordinates), showing the index path. A
    // cell placed before for the same index path is removed; placing a cell again moves it.
    void placeCell(const std::shared_ptr<CollectionViewCell>& cell, ns::IndexPath indexPath, const Rect& frame);
    // Takes the cell out of the list.
    void removeCell(const CollectionViewCell* cell);
    // The index path a placed cell shows, or none (not placed here, or since removed from the list).
    std::optional<ns::IndexPath> indexPathForCell(const CollectionViewCell* cell) const;
    // The index path of the placed cell whose frame contains the point (in the list's coordinates), or none.
    std::optional<ns::IndexPath> indexPathForItemAtPoint(Point point) const;
    // The placed cell showing the index path, or null.
    std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(ns::IndexPath indexPath) const;
    // The placed cells, in the order they were placed.
    std::vector<std::shared_ptr<CollectionViewCell>> visibleCells() const;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    mutable detail::CellPlacements<CollectionViewCell> m_cells;
};

}  // namespace ui
