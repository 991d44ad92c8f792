// ScrollView, minimal: a view whose bounds origin is the scrolled-to point of its content. It carries the content
// offset and size so that the list views can derive from it; scrolling by touch, indicators, insets and
// deceleration come with the scroll machinery of a later stage.
//
// Use: View::create<ScrollView>(frame). Ownership and threads as View (main thread only).
#pragma once

#include "ui/View.h"

namespace ui {

class ScrollView : public View {
public:
    // The point of the content shown at the top left: the bounds origin.
    Point contentOffset() const { return bounds().origin; }
    void setContentOffset(Point offset);
    Size contentSize() const { return m_contentSize; }
    void setContentSize(Size size) { m_contentSize = size; }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    Size m_contentSize{};
};

}  // namespace ui
