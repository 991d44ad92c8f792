// A page control: a row of dots, one per page, the current one highlighted. A tap right of the current dot moves
// to the next page, left of it to the previous one, and sends value-changed; setting the page by code sends
// nothing, as on the platform.
//
//     auto pages = ui::View::create<ui::PageControl>(ui::Rect(0, 0, 200, 30));
//     pages->setNumberOfPages(5);
//
// Threads: main thread only.
#pragma once
#include "ui/Control.h"

namespace ui {

class PageControl : public Control {
public:
    int numberOfPages() const { return m_pages; }
    // Negative counts are taken as 0; the current page is kept within the pages.
    void setNumberOfPages(int pages);
    int currentPage() const { return m_current; }
    // Clamped to 0...numberOfPages - 1.
    void setCurrentPage(int page);
    bool hidesForSinglePage() const { return m_hidesForSinglePage; }
    void setHidesForSinglePage(bool hides);

    // Null: translucent grey / white.
    ColorPtr pageIndicatorTintColor() const { return m_pageIndicatorTintColor; }
    void setPageIndicatorTintColor(ColorPtr color);
    ColorPtr currentPageIndicatorTintColor() const { return m_currentPageIndicatorTintColor; }
    void setCurrentPageIndicatorTintColor(ColorPtr color);

    // The size the dots of that many pages take.
    Size sizeForNumberOfPages(int pages) const;
    Size intrinsicContentSize() const override { return sizeForNumberOfPages(m_pages); }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void endTracking(Touch* touch, Event* event) override;
    void drawRect(GraphicsContext& context, const Rect& rect) override;

private:
    ColorPtr m_pageIndicatorTintColor;
    ColorPtr m_currentPageIndicatorTintColor;
    int m_pages{0};
    int m_current{0};
    bool m_hidesForSinglePage{false};
};

}  // namespace ui
