#include "ui/CollectionView.h"

#include "ui/CollectionViewCell.h"

namespace ui {

void CollectionView::placeCell(const std::shared_ptr<CollectionViewCell>& cell, ns::IndexPath indexPath, const Rect& frame) {
    m_cells.place(*this, cell, indexPath, frame);
}

void CollectionView::removeCell(const CollectionViewCell* cell) { m_cells.remove(*this, cell); }

std::optional<ns::IndexPath> CollectionView::indexPathForCell(const CollectionViewCell* cell) const {
    return m_cells.indexPathForCell(*this, cell);
}

std::optional<ns::IndexPath> CollectionView::indexPathForItemAtPoint(Point point) const { return m_cells.indexPathAtPoint(*this, point); }

std::shared_ptr<CollectionViewCell> CollectionView::cellForItemAtIndexPath(ns::IndexPath indexPath) const {
    return m_cells.cellAt(*this, indexPath);
}

std::vector<std::shared_ptr<CollectionViewCell>> CollectionView::visibleCells() const { return m_cells.cells(*this); }

const ns::Class& CollectionView::staticClass() {
    static const ns::Class cls("UICollectionView", &ScrollView::staticClass(),
                               [] { return View::create<CollectionView>(); });
    return cls;
}

const ns::Class& CollectionView::objectClass() const { return staticClass(); }

}  // namespace ui
