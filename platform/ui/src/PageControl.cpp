#include "ui/PageControl.h"

#include <algorithm>

#include "ui/GraphicsContext.h"
#include "ui/Touch.h"

namespace ui {

namespace {
constexpr Float kDotSize = 7;
constexpr Float kDotSpacing = 9;
constexpr Float kHeight = 26;
}  // namespace

void PageControl::setNumberOfPages(int pages) {
    m_pages = std::max(0, pages);
    m_current = std::clamp(m_current, 0, std::max(0, m_pages - 1));
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

void PageControl::setCurrentPage(int page) {
    m_current = std::clamp(page, 0, std::max(0, m_pages - 1));
    setNeedsDisplay();
}

void PageControl::setHidesForSinglePage(bool hides) {
    m_hidesForSinglePage = hides;
    setNeedsDisplay();
}

void PageControl::setPageIndicatorTintColor(ColorPtr color) {
    m_pageIndicatorTintColor = std::move(color);
    setNeedsDisplay();
}

void PageControl::setCurrentPageIndicatorTintColor(ColorPtr color) {
    m_currentPageIndicatorTintColor = std::move(color);
    setNeedsDisplay();
}

Size PageControl::sizeForNumberOfPages(int pages) const {
    pages = std::max(0, pages);
    return {pages > 0 ? pages * kDotSize + (pages - 1) * kDotSpacing : 0, kHeight};
}

void PageControl::endTracking(Touch* touch, Event* event) {
    if (!touch || !isTouchInside() || m_pages < 2) return;
    const Float x = touch->locationInView(this).x;
    const Size dots = sizeForNumberOfPages(m_pages);
    const Float currentX = bounds().midX() - dots.width / 2 + m_current * (kDotSize + kDotSpacing) + kDotSize / 2;
    const int page = std::clamp(x > currentX ? m_current + 1 : m_current - 1, 0, m_pages - 1);
    if (page == m_current) return;
    m_current = page;
    setNeedsDisplay();
    sendActionsForControlEvents(ControlEventValueChanged, event);
}

void PageControl::drawRect(GraphicsContext& context, const Rect&) {
    if (m_pages == 0 || (m_hidesForSinglePage && m_pages == 1)) return;
    const Rect b = bounds();
    const Size dots = sizeForNumberOfPages(m_pages);
    Float x = b.midX() - dots.width / 2;
    const Float y = b.midY() - kDotSize / 2;
    for (int i = 0; i < m_pages; ++i, x += kDotSize + kDotSpacing) {
        ColorPtr c = i == m_current
                         ? (m_currentPageIndicatorTintColor ? m_currentPageIndicatorTintColor : Color::whiteColor())
                         : (m_pageIndicatorTintColor ? m_pageIndicatorTintColor : Color::white(1, 0.3));
        context.setFillColor(c);
        context.fillEllipse(Rect(x, y, kDotSize, kDotSize));
    }
}

const ns::Class& PageControl::staticClass() {
    static const ns::Class cls("UIPageControl", &Control::staticClass(), [] { return View::create<PageControl>(); });
    return cls;
}
const ns::Class& PageControl::objectClass() const { return staticClass(); }

}  // namespace ui
