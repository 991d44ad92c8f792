// Table header-footer helper: a background colour that covers the content view too. The platform overrides the
// setter in an extension of its header-footer class; here it is a static function taking the view, which the
// screens call instead of View::setBackgroundColor. Threads: main thread only.
#pragma once

#include <memory>

#include "ui/Color.h"

namespace ui {
class TableViewHeaderFooterView;
}

class UITableViewHeaderFooterViewAdditions {
public:
    UITableViewHeaderFooterViewAdditions() = delete;

    // Sets the view's own background colour and its content view's (null: none). Nothing for a null view.
    static void setBackgroundColor(const std::shared_ptr<ui::TableViewHeaderFooterView>& view, ui::ColorPtr color);
};
