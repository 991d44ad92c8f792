// CalendarCollectionViewFlowLayout: the layout of the calendar grids. Every section (a day, a week, a six-week
// month, the twelve months of a year) fills exactly one page of the collection view, side by side when the grid
// scrolls horizontally and stacked when it scrolls vertically, in lines of totalItemsInLine items; a section may have
// a header before its items and a footer after them. Frames are computed in one pass for a collection size and
// cached under that size (its width and height, so that 700 x 300 and 300 x 700 never share frames); a rotation
// keeps the scroll position proportional.
//
//     auto layout = CalendarCollectionViewFlowLayout::create();
//     layout->setDelegate(calendar);             // held weakly
//     layout->setTotalItemsInLine(7);
//     layout->setFirstLineItemHeightIncrease(25); // the day names above a month's first line
//     collection->setCollectionViewLayout(layout);
//
// The layout knows nothing of dates. Threads: main thread only.
#pragma once

#include <cstddef>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ns/IndexPath.h"
#include "ui/CollectionViewFlowLayout.h"

class CalendarCollectionViewFlowLayout;

// What the layout asks of and tells its owner; both operations are optional.
class CalendarCollectionViewFlowLayoutDelegate {
public:
    virtual ~CalendarCollectionViewFlowLayoutDelegate() = default;
    // Whether a change of size may invalidate the frames (nullopt: this delegate does not answer).
    virtual std::optional<bool> calendarCollectionViewFlowLayoutShouldlInvalidateLayout(
        CalendarCollectionViewFlowLayout& /*layout*/) {
        return std::nullopt;
    }
    // The end of every layout pass that reached the content size.
    virtual void calendarCollectionViewFlowLayoutDidApplyContentSize(CalendarCollectionViewFlowLayout& /*layout*/,
                                                                     ui::Size /*contentSize*/,
                                                                     ui::CollectionView* /*collectionView*/) {}
};

class CalendarCollectionViewFlowLayout : public ui::CollectionViewFlowLayout {
public:
    using Attributes = ui::CollectionViewLayoutAttributesPtr;
    using AttributesArray = std::vector<Attributes>;
    // The index, line or column that cannot be given.
    static constexpr long kNotFound = std::numeric_limits<long>::max();

    // Spacings -1 (neighbouring cells overlap by one point), section inset 1, 0, 1, 1 (top, left, bottom, right),
    // the default item, header and footer sizes.
    CalendarCollectionViewFlowLayout();
    static std::shared_ptr<CalendarCollectionViewFlowLayout> create() {
        return std::make_shared<CalendarCollectionViewFlowLayout>();
    }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

    // ---- Settings ----
    std::shared_ptr<CalendarCollectionViewFlowLayoutDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<CalendarCollectionViewFlowLayoutDelegate>& d) { m_delegate = d; }
    std::size_t totalItemsInLine() const { return m_totalItemsInLine; }
    void setTotalItemsInLine(std::size_t n) { m_totalItemsInLine = n; }
    // With both set: the landscape count when the collection is wider than high, else the portrait count.
    std::size_t landscapeItemsInLine() const { return m_landscapeItemsInLine; }
    void setLandscapeItemsInLine(std::size_t n) { m_landscapeItemsInLine = n; }
    std::size_t portaitItemsInLine() const { return m_portaitItemsInLine; }
    void setPortaitItemsInLine(std::size_t n) { m_portaitItemsInLine = n; }
    double firstLineItemHeightIncrease() const { return m_firstLineItemHeightIncrease; }
    void setFirstLineItemHeightIncrease(double v) { m_firstLineItemHeightIncrease = v; }
    double elementSpace() const { return m_elementSpace; }
    void setElementSpace(double v) { m_elementSpace = v; }
    // A default size of area 0 switches its kind of element off (footers are off by default).
    ui::Size defaultItemSize() const { return m_defaultItemSize; }
    ui::Size defaultHeaderSize() const { return m_defaultHeaderSize; }
    ui::Size defaultFooterSize() const { return m_defaultFooterSize; }
    void setDefaultItemSize(ui::Size s) { m_defaultItemSize = s; }
    void setDefaultHeaderSize(ui::Size s) { m_defaultHeaderSize = s; }
    void setDefaultFooterSize(ui::Size s) { m_defaultFooterSize = s; }

    // ---- State of the last pass ----
    ui::Size collectionViewSize() const { return m_collectionViewSize; }
    ui::Size newContentSize() const { return m_newContentSize; }
    ui::Rect oldBounds() const { return m_oldBounds; }
    ui::Point newContentOffset() const { return m_newContentOffset; }
    bool shoulSetNewContentOffset() const { return m_shoulSetNewContentOffset; }
    const AttributesArray& itemsMutableArray() const { return m_items; }
    const AttributesArray& headersMutableArray() const { return m_headers; }
    const AttributesArray& footersMutableArray() const { return m_footers; }
    // Items, then headers, then footers (made on first read after a pass).
    const AttributesArray& elementsMutableArray();
    // How many sizes have frames cached.
    std::size_t cachedSizeCount() const { return m_cachedItems.size(); }

    // ---- Layout ----
    // The pass: frames only for a new frame size (or when none exist), from the cache for a size met before.
    void prepareLayout() override;
    ui::Size collectionViewContentSize() override { return m_newContentSize; }
    std::vector<Attributes> layoutAttributesForElementsInRect(const ui::Rect& rect) override;
    // Index section x (items in that section) + row of the items; past them the flow layout's own answer.
    Attributes layoutAttributesForItemAtIndexPath(ns::IndexPath indexPath) override;
    Attributes layoutAttributesForSupplementaryViewOfKind(const std::string& kind, ns::IndexPath indexPath) override;
    // False for bounds of the collection's own size, or when the delegate refuses; else true (old bounds cleared).
    bool shouldInvalidateLayoutForBoundsChange(const ui::Rect& newBounds) override;
    void prepareForAnimatedBoundsChange(const ui::Rect& oldBounds) override;
    ui::Point targetContentOffsetForProposedContentOffset(ui::Point proposed) override;
    void finalizeAnimatedBoundsChange() override;

    // ---- Helpers ----
    // 0 without a collection view or its data source.
    long getNumberOfSections() const;
    long getNumberOfItemsInSection(long section) const;
    // The index paths of one line: filled row by row when scrolling vertically, column by column horizontally.
    std::vector<ns::IndexPath> getIndexPathArrayForLine(std::size_t line, std::size_t section) const;
    // kNotFound without an index path.
    long getColumnFromIndexPath(const std::optional<ns::IndexPath>& indexPath, long totalItemsInSection) const;

private:
    bool isHorizontal() const { return scrollDirection() == ui::CollectionViewScrollDirection::Horizontal; }
    using SizeKey = std::pair<float, float>;

    std::weak_ptr<CalendarCollectionViewFlowLayoutDelegate> m_delegate;
    std::size_t m_totalItemsInLine{7};
    std::size_t m_landscapeItemsInLine{0};
    std::size_t m_portaitItemsInLine{0};
    double m_firstLineItemHeightIncrease{0};
    double m_elementSpace{1.0};
    ui::Size m_defaultItemSize{100, 200};
    ui::Size m_defaultHeaderSize{1, 1};
    ui::Size m_defaultFooterSize{0, 0};
    ui::Size m_collectionViewSize;
    ui::Size m_newContentSize;
    ui::Rect m_oldBounds;
    ui::Point m_newContentOffset;
    bool m_shoulSetNewContentOffset{false};
    AttributesArray m_items;
    AttributesArray m_headers;
    AttributesArray m_footers;
    std::optional<AttributesArray> m_elements;
    std::map<SizeKey, AttributesArray> m_cachedItems;
    std::map<SizeKey, AttributesArray> m_cachedHeaders;
    std::map<SizeKey, AttributesArray> m_cachedFooters;
};
