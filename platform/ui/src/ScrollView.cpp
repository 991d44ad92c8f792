#include "ui/ScrollView.h"

namespace ui {

void ScrollView::setContentOffset(Point offset) {
    Rect b = bounds();
    b.origin = offset;
    setBounds(b);
}

const ns::Class& ScrollView::staticClass() {
    static const ns::Class cls("UIScrollView", &View::staticClass(), [] { return View::create<ScrollView>(); });
    return cls;
}

const ns::Class& ScrollView::objectClass() const { return staticClass(); }

}  // namespace ui
