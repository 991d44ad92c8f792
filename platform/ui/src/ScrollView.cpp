#include "ui/ScrollView.h"

namespace ui {

void ScrollView::setContentOffset(Point offset) {
    Rect b = bounds();
    b.origin = offset;
    setBounds(b);
    setNeedsLayout();  // lists show the views of what scrolled into the bounds
}

void ScrollView::setContentOffset(Point offset, bool animated) {
    if (!animated) {
        setContentOffset(offset);
        return;
    }
    auto self = std::static_pointer_cast<ScrollView>(shared_from_this());
    View::animate(0.3, [self, offset] { self->setContentOffset(offset); });
}

const ns::Class& ScrollView::staticClass() {
    static const ns::Class cls("UIScrollView", &View::staticClass(), [] { return View::create<ScrollView>(); });
    return cls;
}

const ns::Class& ScrollView::objectClass() const { return staticClass(); }

}  // namespace ui
