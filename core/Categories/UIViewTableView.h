// Finders from any view to the table around it: the table view, the cell, the cell's index path and the view
// controller of the screen. The platform extends its view class with these; here they are static functions whose
// first argument is the view the message would have gone to. Each answers null / none when nothing is found.
//
// Threads: main thread only.
#pragma once

#include <memory>
#include <optional>

#include "ns/IndexPath.h"

namespace ui {
class View;
class TableView;
class TableViewCell;
class ViewController;
}  // namespace ui

class UIViewTableView {
public:
    UIViewTableView() = delete;

    // The view itself or its nearest superview that is a table view.
    static std::shared_ptr<ui::TableView> tableView(const std::shared_ptr<ui::View>& view);
    // The view itself or its nearest superview that is a table cell.
    static std::shared_ptr<ui::TableViewCell> cellOfTableView(const std::shared_ptr<ui::View>& view);
    // The index path of that cell in its table (UITableViewCellAdditions::indexPathOfTableView).
    static std::optional<ns::IndexPath> indexPathOfTableViewCell(const std::shared_ptr<ui::View>& view);
    // The first view controller of any kind in the responder chain from the view: the screen that owns the table.
    static std::shared_ptr<ui::ViewController> tableViewController(const std::shared_ptr<ui::View>& view);
};
