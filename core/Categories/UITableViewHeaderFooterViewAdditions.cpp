/*
 * Gives a header or footer view and, when it has one, its content view the same background colour.
 */
#include "Categories/UITableViewHeaderFooterViewAdditions.h"

#include "ui/TableViewHeaderFooterView.h"

void UITableViewHeaderFooterViewAdditions::setBackgroundColor(
    const std::shared_ptr<ui::TableViewHeaderFooterView>& view, ui::ColorPtr color) {
    if (!view) return;
    view->setBackgroundColor(color);
    if (view->contentView()) view->contentView()->setBackgroundColor(std::move(color));
}
