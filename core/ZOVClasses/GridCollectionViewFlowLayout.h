// GridCollectionViewFlowLayout: lays a collection out as a spreadsheet-like grid that scrolls both ways. Each
// section is one line (row) and each item of a section one column. Chosen lines at the top and bottom and columns
// at the left and right stay pinned to the edges of the visible area while the rest scrolls under them (frozen
// header rows, total rows, key columns); a thin themed strip marks the inner edge of the pinned left and right
// blocks. The header line (line 0) and footer line (the last) are pinned lines of their own height.
//
//     auto grid = std::make_shared<GridCollectionViewFlowLayout>();
//     grid->setHeaderEnabled(true); grid->setFixedLeftColumns(2);
//     collection->setCollectionViewLayout(grid);   // sizes from grid->layoutDelegate(), else the collection's delegate
//
// The grid is built once per collection size, line count and column count; every scroll step prepares it again
// only to move the pinned cells (a bounds change invalidates it while cells are stored). Pinned cells stack over
// the others (999, corners 1000, strips 1001).
// Ownership: the layout owns its attributes; the delegate is weak. Main thread only.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ZOVClasses/ZOVCollectionViewFlowLayout.h"

inline constexpr const char* LEFT_FIXED_COLUMN_BORDER_DECORATION_VIEW_IDENTIFIER = "leftFixedColumnBorder";
inline constexpr const char* RIGHT_FIXED_COLUMN_BORDER_DECORATION_VIEW_IDENTIFIER = "rightFixedColumnBorder";
inline constexpr double defHeaderHeight = 80.0;
inline constexpr double defFooterHeight = 90.0;

class GridCollectionViewFlowLayout : public ZOVCollectionViewFlowLayout {
public:
    // Where a pinned cell was laid out: its x and y, and its distances from the content's right and bottom edges.
    struct PinOffsets {
        bool pinned{false};  // false: examined and not pinned (the empty map)
        double left{0}, top{0}, right{0}, bottom{0};
    };

    GridCollectionViewFlowLayout();
    ~GridCollectionViewFlowLayout() override;

    bool headerEnabled() const { return m_headerEnabled; }
    void setHeaderEnabled(bool enabled);
    bool footerEnabled() const { return m_footerEnabled; }
    void setFooterEnabled(bool enabled);
    Count fixedTopLines() const { return m_fixedTopLines; }
    void setFixedTopLines(Count count);
    Count fixedBottomLines() const { return m_fixedBottomLines; }
    void setFixedBottomLines(Count count);
    Count fixedLeftColumns() const { return m_fixedLeftColumns; }
    void setFixedLeftColumns(Count count);
    Count fixedRightColumns() const { return m_fixedRightColumns; }
    void setFixedRightColumns(Count count);
    std::shared_ptr<ui::CollectionViewDelegateFlowLayout> layoutDelegate() const { return m_layoutDelegate.lock(); }
    void setLayoutDelegate(const std::shared_ptr<ui::CollectionViewDelegateFlowLayout>& delegate) {
        m_layoutDelegate = delegate;
    }
    Count lastLines() const { return m_lastLines; }
    Count lastColumns() const { return m_lastColumns; }
    ui::Size newContentSize() const { return m_newContentSize; }
    ui::EdgeInsets fixedEdgeInsets() const { return m_fixedEdgeInsets; }
    const std::vector<AttributesPtr>& fixedCellAttributesMutableArray() const { return m_fixedCells; }

    // Clears every cache and invalidates the layout.
    void refreshLayout();
    void refreshLayoutInfo();
    bool hasFixedItems() const;
    bool isLeftFixedColumn(Count column);
    bool isRightFixedColumn(Count column);
    bool isTopFixedLine(Count line);
    bool isBottomFixedLine(Count line);
    // In a left or right fixed column and pinned.
    bool isFixedColumnIndexPath(ns::IndexPath indexPath);
    Count getTotalLines();
    Count getTotalColumns();

    void prepareLayout() override;
    ui::Size collectionViewContentSize() override { return m_newContentSize; }
    ui::CollectionViewLayoutAttributesPtr layoutAttributesForItemAtIndexPath(ns::IndexPath indexPath) override;
    std::vector<ui::CollectionViewLayoutAttributesPtr> layoutAttributesForElementsInRect(const ui::Rect& rect) override;
    ui::CollectionViewLayoutAttributesPtr layoutAttributesForDecorationViewOfKind(const std::string& kind,
                                                                                 ns::IndexPath indexPath) override;
    bool shouldInvalidateLayoutForBoundsChange(const ui::Rect& newBounds) override;

    std::shared_ptr<ui::CollectionViewDelegateFlowLayout> getMyDelegate() const override;
    ui::Size getItemSizeForIndexPath(ns::IndexPath indexPath) override;

private:
    void applyFixedFrameForCellAttribute(const AttributesPtr& cell);
    bool isFixedCell(ns::IndexPath indexPath);

    bool m_headerEnabled{false};
    bool m_footerEnabled{false};
    Count m_fixedLeftColumns{0};
    Count m_fixedRightColumns{0};
    std::weak_ptr<ui::CollectionViewDelegateFlowLayout> m_layoutDelegate;
    Count m_lastLines{kNotSet};
    Count m_lastColumns{kNotSet};
    std::vector<std::vector<AttributesPtr>> m_cells;
    std::vector<AttributesPtr> m_fixedCells;
    std::map<std::string, AttributesPtr> m_strips;
    std::map<ns::IndexPath, PinOffsets> m_pins;
    Count m_fixedTopLines{0};
    Count m_fixedBottomLines{0};
    ui::Size m_newContentSize;
    ui::Size m_lastCollectionViewSize;
    ui::EdgeInsets m_fixedEdgeInsets;
};
