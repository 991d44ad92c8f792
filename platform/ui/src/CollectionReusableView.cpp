#include "ui/CollectionReusableView.h"

namespace ui {

const ns::Class& CollectionReusableView::staticClass() {
    static const ns::Class cls("UICollectionReusableView", &View::staticClass(),
                               [] { return View::create<CollectionReusableView>(); });
    return cls;
}

const ns::Class& CollectionReusableView::objectClass() const { return staticClass(); }

}  // namespace ui
