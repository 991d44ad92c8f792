#include "ui/TableViewHeaderFooterView.h"

namespace ui {

void TableViewHeaderFooterView::initialize() {
    View::initialize();
    m_contentView = View::create(Rect(Point{}, bounds().size));
    m_contentView->setAutoresizingMask(ViewAutoresizingFlexibleWidth | ViewAutoresizingFlexibleHeight);
    addSubview(m_contentView);
}

const ns::Class& TableViewHeaderFooterView::staticClass() {
    static const ns::Class cls("UITableViewHeaderFooterView", &View::staticClass(),
                               [] { return View::create<TableViewHeaderFooterView>(); });
    return cls;
}

const ns::Class& TableViewHeaderFooterView::objectClass() const { return staticClass(); }

}  // namespace ui
