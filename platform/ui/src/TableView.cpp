#include "ui/TableView.h"

#include <algorithm>

#include "ui/TableViewCell.h"

namespace ui {

void TableView::prune() const {
    std::erase_if(m_cells, [this](const Placed& p) {
        auto cell = p.cell.lock();
        return !cell || cell->superview().get() != this;
    });
}

void TableView::placeCell(const std::shared_ptr<TableViewCell>& cell, ns::IndexPath indexPath, const Rect& frame) {
    if (!cell) return;
    prune();
    for (const Placed& p : std::vector<Placed>(m_cells)) {
        auto other = p.cell.lock();
        if (other && other != cell && p.indexPath == indexPath) removeCell(other.get());
    }
    std::erase_if(m_cells, [&](const Placed& p) { return p.cell.lock() == cell; });
    cell->setFrame(frame);
    if (cell->superview().get() != this) addSubview(cell);
    m_cells.push_back(Placed{cell, indexPath});
}

void TableView::removeCell(const TableViewCell* cell) {
    auto it =
        std::find_if(m_cells.begin(), m_cells.end(), [&](const Placed& p) { return p.cell.lock().get() == cell; });
    if (it == m_cells.end()) return;
    auto strong = it->cell.lock();
    m_cells.erase(it);
    if (strong && strong->superview().get() == this) strong->removeFromSuperview();
}

std::optional<ns::IndexPath> TableView::indexPathForCell(const TableViewCell* cell) const {
    prune();
    for (const Placed& p : m_cells)
        if (p.cell.lock().get() == cell) return p.indexPath;
    return std::nullopt;
}

std::optional<ns::IndexPath> TableView::indexPathForRowAtPoint(Point point) const {
    prune();
    for (const Placed& p : m_cells)
        if (auto cell = p.cell.lock(); cell && cell->frame().contains(point)) return p.indexPath;
    return std::nullopt;
}

std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(ns::IndexPath indexPath) const {
    prune();
    for (const Placed& p : m_cells)
        if (p.indexPath == indexPath) return p.cell.lock();
    return nullptr;
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() const {
    prune();
    std::vector<std::shared_ptr<TableViewCell>> cells;
    for (const Placed& p : m_cells) cells.push_back(p.cell.lock());
    return cells;
}

const ns::Class& TableView::staticClass() {
    static const ns::Class cls("UITableView", &ScrollView::staticClass(), [] { return View::create<TableView>(); });
    return cls;
}

const ns::Class& TableView::objectClass() const { return staticClass(); }

}  // namespace ui
