// Table cell helper: the index path of the row the cell shows. The platform extends its table cell class with it;
// here it is a static function taking the cell. Threads: main thread only.
#pragma once

#include <memory>
#include <optional>

#include "ns/IndexPath.h"

namespace ui {
class TableViewCell;
}

class UITableViewCellAdditions {
public:
    UITableViewCellAdditions() = delete;

    // The index path of the row, in the cell's table view (its nearest table-view ancestor), at the cell's centre
    // point; none outside a table or where no row lies there.
    static std::optional<ns::IndexPath> indexPathOfTableView(const std::shared_ptr<ui::TableViewCell>& cell);
};
