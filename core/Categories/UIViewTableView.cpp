/*
 * Climbs from a view to the table, cell or controller around it: the superview walk finds the
 * first two, the cell then yields its index path, and the responder chain yields the controller.
 */
#include "Categories/UIViewTableView.h"

#include "Categories/UITableViewCellAdditions.h"
#include "Categories/ViewHierarchyHelpers.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/View.h"
#include "ui/ViewController.h"

std::shared_ptr<ui::TableView> UIViewTableView::tableView(const std::shared_ptr<ui::View>& view) {
    return viewhierarchy::selfOrSuperviewOfKind<ui::TableView>(view);
}

std::shared_ptr<ui::TableViewCell> UIViewTableView::cellOfTableView(const std::shared_ptr<ui::View>& view) {
    return viewhierarchy::selfOrSuperviewOfKind<ui::TableViewCell>(view);
}

std::optional<ns::IndexPath> UIViewTableView::indexPathOfTableViewCell(const std::shared_ptr<ui::View>& view) {
    auto cell = cellOfTableView(view);
    if (!cell) return std::nullopt;
    return UITableViewCellAdditions::indexPathOfTableView(cell);
}

std::shared_ptr<ui::ViewController> UIViewTableView::tableViewController(const std::shared_ptr<ui::View>& view) {
    // Controllers are not views, so the superview walk would miss them; the responder chain passes
    // through them. A null view skips the loop and gives null.
    for (std::shared_ptr<ui::Responder> r = view; r; r = r->nextResponder())
        if (auto controller = std::dynamic_pointer_cast<ui::ViewController>(r)) return controller;
    return nullptr;
}
