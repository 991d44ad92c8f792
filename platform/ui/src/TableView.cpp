#include "ui/TableView.h"

#include "ui/TableViewCell.h"

namespace ui {

void TableView::placeCell(const std::shared_ptr<TableViewCell>& cell, ns::IndexPath indexPath, const Rect& frame) {
    m_cells.place(*this, cell, indexPath, frame);
}

void TableView::removeCell(const TableViewCell* cell) { m_cells.remove(*this, cell); }

std::optional<ns::IndexPath> TableView::indexPathForCell(const TableViewCell* cell) const {
    return m_cells.indexPathForCell(*this, cell);
}

std::optional<ns::IndexPath> TableView::indexPathForRowAtPoint(Point point) const { return m_cells.indexPathAtPoint(*this, point); }

std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(ns::IndexPath indexPath) const {
    return m_cells.cellAt(*this, indexPath);
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() const { return m_cells.cells(*this); }

const ns::Class& TableView::staticClass() {
    static const ns::Class cls("UITableView", &ScrollView::staticClass(), [] { return View::create<TableView>(); });
    return cls;
}

const ns::Class& TableView::objectClass() const { return staticClass(); }

}  // namespace ui
