#include "ui/TableViewCell.h"

namespace ui {

void TableViewCell::initialize() {
    View::initialize();
    m_contentView = View::create(Rect(Point{}, bounds().size));
    m_contentView->setAutoresizingMask(ViewAutoresizingFlexibleWidth | ViewAutoresizingFlexibleHeight);
    addSubview(m_contentView);
}

const ns::Class& TableViewCell::staticClass() {
    static const ns::Class cls("UITableViewCell", &View::staticClass(), [] { return View::create<TableViewCell>(); });
    return cls;
}

const ns::Class& TableViewCell::objectClass() const { return staticClass(); }

}  // namespace ui
