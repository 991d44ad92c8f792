#include "ui/CollectionViewCell.h"

namespace ui {

void CollectionViewCell::initialize() {
    View::initialize();
    m_contentView = View::create(Rect(Point{}, bounds().size));
    m_contentView->setAutoresizingMask(ViewAutoresizingFlexibleWidth | ViewAutoresizingFlexibleHeight);
    addSubview(m_contentView);
}

const ns::Class& CollectionViewCell::staticClass() {
    static const ns::Class cls("UICollectionViewCell", &View::staticClass(),
                               [] { return View::create<CollectionViewCell>(); });
    return cls;
}

const ns::Class& CollectionViewCell::objectClass() const { return staticClass(); }

}  // namespace ui
