/*
 * Finds a cell's row by position: the cell's centre is in its superview's coordinates, and that
 * superview need not be the table, so the point is converted first.
 */
#include "Categories/UITableViewCellAdditions.h"

#include "Categories/UIViewTableView.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

std::optional<ns::IndexPath> UITableViewCellAdditions::indexPathOfTableView(
    const std::shared_ptr<ui::TableViewCell>& cell) {
    if (!cell) return std::nullopt;
    auto superview = cell->superview();
    auto table = UIViewTableView::tableView(superview);
    if (!table) return std::nullopt;
    const ui::Point centre = superview->convertPointToView(cell->center(), table.get());
    return table->indexPathForRowAtPoint(centre);
}
