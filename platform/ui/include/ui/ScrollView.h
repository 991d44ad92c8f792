// ScrollView, minimal: a view whose bounds origin is the scrolled-to point of its content. It carries the content
// offset and size so that the list views can derive from it, and the content and indicator insets and the keyboard
// dismiss mode that screens set to make room for the keyboard; scrolling by touch, indicators and deceleration
// come with the scroll machinery of a later stage.
//
// Use: View::create<ScrollView>(frame). Ownership and threads as View (main thread only).
#pragma once

#include "ui/View.h"

namespace ui {

// How a drag of the scroll view treats the keyboard; the platform's values.
enum class ScrollViewKeyboardDismissMode { None = 0, OnDrag = 1, Interactive = 2 };

class ScrollView : public View {
public:
    // The point of the content shown at the top left: the bounds origin.
    Point contentOffset() const { return bounds().origin; }
    void setContentOffset(Point offset);
    // Animated: inside a 0.3-second animation (whose final state applies at once, as all animations here).
    void setContentOffset(Point offset, bool animated);
    // Room around the content (a keyboard over the bottom, bars over the top).
    EdgeInsets contentInset() const { return m_contentInset; }
    void setContentInset(const EdgeInsets& insets) { m_contentInset = insets; }
    EdgeInsets scrollIndicatorInsets() const { return m_scrollIndicatorInsets; }
    void setScrollIndicatorInsets(const EdgeInsets& insets) { m_scrollIndicatorInsets = insets; }
    ScrollViewKeyboardDismissMode keyboardDismissMode() const { return m_keyboardDismissMode; }
    void setKeyboardDismissMode(ScrollViewKeyboardDismissMode mode) { m_keyboardDismissMode = mode; }
    Size contentSize() const { return m_contentSize; }
    void setContentSize(Size size) { m_contentSize = size; }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    Size m_contentSize{};
    EdgeInsets m_contentInset;
    EdgeInsets m_scrollIndicatorInsets;
    ScrollViewKeyboardDismissMode m_keyboardDismissMode{ScrollViewKeyboardDismissMode::None};
};

}  // namespace ui
