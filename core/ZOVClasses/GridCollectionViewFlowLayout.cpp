/*
 * Builds the frames of a whole grid once and then, on later passes, moves only the pinned cells.
 * prepareLayout walks the sections, fills m_cells with natural frames and adds up the content
 * size. applyFixedFrameForCellAttribute then decides whether a cell can be pinned, records its
 * distances to the content edges in m_pins and shifts it by the scroll offset. m_fixedEdgeInsets
 * grows as cells are pinned, so the order in which cells are examined matters. The queries answer
 * from these stored attributes while cells exist, and refreshLayoutInfo drops the state together.
 */
#include "ZOVClasses/GridCollectionViewFlowLayout.h"

#include <algorithm>

#include "ZOVClasses/ZOVCollectionReusableView.h"
#include "ZOVClasses/ZOVCollectionViewLayoutAttributes.h"
#include "ui/CollectionView.h"

using Count = GridCollectionViewFlowLayout::Count;

namespace {
constexpr long kCornerZIndex = 1000;
constexpr long kPinnedZIndex = 999;
constexpr long kStripZIndex = 1001;
constexpr double kStripWidth = 6;

bool isStripKind(const std::string& kind) {
    return kind == LEFT_FIXED_COLUMN_BORDER_DECORATION_VIEW_IDENTIFIER ||
           kind == RIGHT_FIXED_COLUMN_BORDER_DECORATION_VIEW_IDENTIFIER;
}
Count countOf(Count value) { return value == GridCollectionViewFlowLayout::kNotSet ? 0 : value; }
}  // namespace

GridCollectionViewFlowLayout::GridCollectionViewFlowLayout() {
    setScrollDirection(ui::CollectionViewScrollDirection::Vertical);
    setMinimumLineSpacing(0);
    setMinimumInteritemSpacing(0);
    setSectionInset({});
    setItemSize({50, 40});
    setHeaderReferenceSize({});
    setFooterReferenceSize({});
    registerDecorationViewClass<ZOVCollectionReusableView>(LEFT_FIXED_COLUMN_BORDER_DECORATION_VIEW_IDENTIFIER);
    registerDecorationViewClass<ZOVCollectionReusableView>(RIGHT_FIXED_COLUMN_BORDER_DECORATION_VIEW_IDENTIFIER);
}

GridCollectionViewFlowLayout::~GridCollectionViewFlowLayout() = default;

// ---- Settings ----

void GridCollectionViewFlowLayout::setFixedTopLines(Count count) {
    if (count == m_fixedTopLines) return;
    m_fixedTopLines = count;
    // With no stored cells nothing is stale: the next prepareLayout builds the grid with the new
    // count anyway. The other three count setters follow the same rule.
    if (!m_cells.empty()) refreshLayout();
}

void GridCollectionViewFlowLayout::setFixedBottomLines(Count count) {
    if (count == m_fixedBottomLines) return;
    m_fixedBottomLines = count;
    if (!m_cells.empty()) refreshLayout();
}

void GridCollectionViewFlowLayout::setFixedLeftColumns(Count count) {
    if (count == m_fixedLeftColumns) return;
    m_fixedLeftColumns = count;
    if (!m_cells.empty()) refreshLayout();
}

void GridCollectionViewFlowLayout::setFixedRightColumns(Count count) {
    if (count == m_fixedRightColumns) return;
    m_fixedRightColumns = count;
    if (!m_cells.empty()) refreshLayout();
}

// The header line is counted inside m_fixedTopLines: with 2 fixed lines, enabling makes 3 and
// disabling returns to 2. A later setFixedTopLines replaces the whole number, so its caller has to
// count the header in.
void GridCollectionViewFlowLayout::setHeaderEnabled(bool enabled) {
    if (enabled == m_headerEnabled) return;
    m_headerEnabled = enabled;
    if (enabled) {
        setFixedTopLines(countOf(m_fixedTopLines) + 1);
        if (headerReferenceSize().height == 0) setHeaderReferenceSize({headerReferenceSize().width, defHeaderHeight});
    } else if (isSet(m_fixedTopLines) && m_fixedTopLines > 0) {
        setFixedTopLines(m_fixedTopLines - 1);
    }
}

void GridCollectionViewFlowLayout::setFooterEnabled(bool enabled) {
    if (enabled == m_footerEnabled) return;
    m_footerEnabled = enabled;
    if (enabled) {
        setFixedBottomLines(countOf(m_fixedBottomLines) + 1);
        if (footerReferenceSize().height == 0) setFooterReferenceSize({footerReferenceSize().width, defFooterHeight});
    } else if (isSet(m_fixedBottomLines) && m_fixedBottomLines > 0) {
        setFixedBottomLines(m_fixedBottomLines - 1);
    }
}

void GridCollectionViewFlowLayout::refreshLayout() {
    refreshLayoutInfo();
    invalidateLayout();
}

// These values come from one build and must go together: a surviving m_pins entry would place new
// cells by old offsets. The layout is not invalidated here, so prepareLayout can call this in the
// middle of a pass.
void GridCollectionViewFlowLayout::refreshLayoutInfo() {
    m_cells.clear();
    m_fixedCells.clear();
    m_strips.clear();
    m_pins.clear();
    m_newContentSize = {};
    m_fixedEdgeInsets = {};
    m_lastLines = kNotSet;
    m_lastColumns = kNotSet;
}

// ---- Fixed lines and columns ----

bool GridCollectionViewFlowLayout::hasFixedItems() const {
    return isUsable(m_fixedTopLines) || isUsable(m_fixedBottomLines) || isUsable(m_fixedLeftColumns) ||
           isUsable(m_fixedRightColumns);
}

Count GridCollectionViewFlowLayout::getTotalLines() { return getNumberOfSections(); }

Count GridCollectionViewFlowLayout::getTotalColumns() {
    if (getNumberOfSections() == 0) return 0;
    const Count n = getNumberOfItemsInSection(0);
    return isSet(n) ? n : 0;
}

// A block larger than the grid is ignored as a whole: 3 fixed columns in a grid of 2 pin none.
bool GridCollectionViewFlowLayout::isLeftFixedColumn(Count column) {
    const Count total = getTotalColumns();
    return isUsable(m_fixedLeftColumns) && total >= m_fixedLeftColumns && column < m_fixedLeftColumns;
}

// The right block gets only what the left block leaves. With 5 columns, 3 left and 2 right, left
// is 2 and columns 3 and 4 qualify; with 3 right, 2 is too few and no column does.
// isBottomFixedLine shares lines with the top block in the same way.
bool GridCollectionViewFlowLayout::isRightFixedColumn(Count column) {
    if (!isUsable(m_fixedRightColumns)) return false;
    const Count total = getTotalColumns();
    const Count left =
        isUsable(m_fixedLeftColumns) && m_fixedLeftColumns <= total ? total - m_fixedLeftColumns : total;
    return left >= m_fixedRightColumns && column >= total - m_fixedRightColumns;
}

bool GridCollectionViewFlowLayout::isTopFixedLine(Count line) {
    const Count total = getTotalLines();
    return isUsable(m_fixedTopLines) && total >= m_fixedTopLines && line < m_fixedTopLines;
}

bool GridCollectionViewFlowLayout::isBottomFixedLine(Count line) {
    if (!isUsable(m_fixedBottomLines)) return false;
    const Count total = getTotalLines();
    const Count left = isUsable(m_fixedTopLines) && m_fixedTopLines <= total ? total - m_fixedTopLines : total;
    return left >= m_fixedBottomLines && line >= total - m_fixedBottomLines;
}

bool GridCollectionViewFlowLayout::isFixedCell(ns::IndexPath ip) {
    const auto line = static_cast<Count>(ip.section), column = static_cast<Count>(ip.row);
    return isTopFixedLine(line) || isBottomFixedLine(line) || isLeftFixedColumn(column) || isRightFixedColumn(column);
}

// Reads m_pins, so the answer is false until prepareLayout has examined the cell. The flag belongs
// to the cell, not the column: a cell held by its fixed line counts too.
bool GridCollectionViewFlowLayout::isFixedColumnIndexPath(ns::IndexPath ip) {
    const auto column = static_cast<Count>(ip.row);
    if (!isLeftFixedColumn(column) && !isRightFixedColumn(column)) return false;
    auto it = m_pins.find(ip);
    return it != m_pins.end() && it->second.pinned;
}

// ---- Sizes ----

std::shared_ptr<ui::CollectionViewDelegateFlowLayout> GridCollectionViewFlowLayout::getMyDelegate() const {
    if (auto mine = m_layoutDelegate.lock()) return mine;
    return flowDelegate();
}

// The first answer wins: the delegate's reference size for a header or footer line, then its item
// size, then itemSize() with the line's own height. A reference size is returned for each cell of
// its line, so its width acts as a column width there. A single line that is both header and
// footer is treated as the header first.
ui::Size GridCollectionViewFlowLayout::getItemSizeForIndexPath(ns::IndexPath ip) {
    const Count lines = getTotalLines();
    const bool headerLine = m_headerEnabled && ip.section == 0;
    const bool footerLine = m_footerEnabled && lines > 0 && static_cast<Count>(ip.section) == lines - 1;
    auto delegate = getMyDelegate();
    auto collection = collectionView();
    if (delegate && collection) {
        if (headerLine)
            if (auto s = delegate->referenceSizeForHeaderInSection(*collection, *this, static_cast<long>(ip.section)))
                return *s;
        if (footerLine)
            if (auto s = delegate->referenceSizeForFooterInSection(*collection, *this, static_cast<long>(ip.section)))
                return *s;
        if (auto s = delegate->sizeForItemAtIndexPath(*collection, *this, ip)) return *s;
    }
    ui::Size size = itemSize();
    if (headerLine)
        size.height = headerReferenceSize().height > 0 ? headerReferenceSize().height : defHeaderHeight;
    else if (footerLine)
        size.height = footerReferenceSize().height > 0 ? footerReferenceSize().height : defFooterHeight;
    return size;
}

// ---- Preparation ----

void GridCollectionViewFlowLayout::prepareLayout() {
    const Count lines = getTotalLines();
    if (lines == 0) {
        refreshLayoutInfo();
        m_lastCollectionViewSize = {};
        return;
    }
    const ui::Size view = getCollectionViewSize();
    if (view == ui::Size{}) {
        refreshLayoutInfo();
        return;
    }
    const Count columns = getTotalColumns();
    // Only these three values are compared. New cell sizes from a delegate, with the counts
    // unchanged, go unnoticed here and need refreshLayout.
    if (view != m_lastCollectionViewSize || lines != m_lastLines || columns != m_lastColumns) refreshLayoutInfo();
    if (!m_cells.empty()) {
        // The grid is still current, so only pinned cells move to the new scroll offset. The loop
        // takes a copy because applyFixedFrameForCellAttribute can append to m_fixedCells, which
        // would invalidate the iterators.
        if (hasFixedItems())
            for (const auto& cell : std::vector<AttributesPtr>(m_fixedCells)) applyFixedFrameForCellAttribute(cell);
        return;
    }

    m_lastCollectionViewSize = view;
    m_lastLines = lines;
    m_lastColumns = columns;
    double y = 0, contentWidth = 0, contentHeight = 0;
    std::vector<AttributesPtr> noted;
    for (Count s = 0; s < lines; ++s) {
        // Added before the check for an empty section, so that an index in m_cells stays equal to
        // the section number. An empty section moves y by its top inset alone.
        auto& line = m_cells.emplace_back();
        const ui::EdgeInsets inset = getEdgeInsetsForSection(s);
        y += inset.top;
        const Count count = countOf(getNumberOfItemsInSection(s));
        if (count == 0) continue;
        const double itemSpace = getItemSpaceForSection(s);
        const double lineSpace = s + 1 < lines ? getLineSpaceForSection(s) : 0;
        double x = inset.left;
        for (Count j = 0; j < count; ++j) {
            const ns::IndexPath ip = ns::IndexPath::forRow(static_cast<std::int64_t>(j), static_cast<std::int64_t>(s));
            auto cell = ui::CollectionViewLayoutAttributes::forCell<ZOVCollectionViewLayoutAttributes>(ip);
            const ui::Size size = getItemSizeForIndexPath(ip);
            cell->setFrame(ui::Rect(x, y, size.width, size.height));
            line.push_back(cell);
            // Three 50 by 40 cells without insets or spacing start at x 0, 50 and 100; the last
            // leaves x at 150 and y at 40, and a second such line brings the content to 150 by 80.
            // The last cell's height alone decides where the next line starts.
            if (j + 1 < count) {
                x += size.width + itemSpace;
            } else {
                x = cell->frame().maxX() + inset.right;
                y = y + size.height + lineSpace + inset.bottom;
            }
            contentWidth = std::max(contentWidth, x);
            contentHeight = std::max(contentHeight, y);
            // Pinning waits until the loops are done, because the distances to the right and
            // bottom edges need the final content size.
            if (isFixedCell(ip)) noted.push_back(cell);
        }
    }
    m_newContentSize = {contentWidth, contentHeight};
    for (const auto& cell : noted) applyFixedFrameForCellAttribute(cell);
    if (auto collection = collectionView())
        collection->setScrollIndicatorInsets({m_fixedEdgeInsets.top, m_fixedEdgeInsets.left, 0, 0});
}

// The first call for a cell decides and records the result in m_pins; later calls only reposition
// it. The decision has to read the natural frame, since this method ends by overwriting the frame
// with a scrolled one.
void GridCollectionViewFlowLayout::applyFixedFrameForCellAttribute(const AttributesPtr& cell) {
    if (!cell) return;
    const ui::Size view = getCollectionViewSize();
    if (view == ui::Size{}) return;
    const ns::IndexPath ip = cell->indexPath();
    const auto line = static_cast<Count>(ip.section), column = static_cast<Count>(ip.row);
    const bool left = isLeftFixedColumn(column), right = isRightFixedColumn(column);
    const bool top = isTopFixedLine(line), bottom = isBottomFixedLine(line);
    if (!left && !right && !top && !bottom) return;
    cell->setZIndex((top || bottom) && (left || right) ? kCornerZIndex : kPinnedZIndex);

    const double W = view.width, H = view.height;
    const double CW = m_newContentSize.width, CH = m_newContentSize.height;
    auto pin = m_pins.find(ip);
    if (pin == m_pins.end()) {
        const ui::Rect f = cell->frame();
        const double x = f.minX(), y = f.minY(), w = f.width(), h = f.height();
        ui::EdgeInsets insets = m_fixedEdgeInsets;
        bool pinned = false;
        std::string strip;
        // In a view 320 wide with content 600 wide and columns of 100, fixed columns 0, 1 and 2
        // end at 100, 200 and 300 and pass; a fixed column 3 would end at 400 and fails. Each
        // column that widens the block requests the strip again, so the strip ends up with the
        // innermost one.
        if (left && x + w + insets.right < W) {
            if (CW > W) pinned = true;
            if (insets.left < x + w && CW > W) {
                insets.left = x + w;
                strip = LEFT_FIXED_COLUMN_BORDER_DECORATION_VIEW_IDENTIFIER;
            }
        }
        // Measured from the content's right edge. With the same widths and 200 taken on the left,
        // the last column at x 500 needs 100 + 200 = 300 and passes, while one at x 400 needs 200
        // + 200 and fails.
        if (right && (CW - x) + insets.left < W) {
            if (CW > W) pinned = true;
            if (insets.right < CW - x && CW > W) {
                insets.right = CW - x;
                strip = RIGHT_FIXED_COLUMN_BORDER_DECORATION_VIEW_IDENTIFIER;
            }
        }
        if (top && y + h + insets.bottom < H) {
            pinned = true;
            if (insets.top < y + h) insets.top = y + h;
        }
        // Unlike columns, lines are pinned even when the content fits. In a view 480 high with
        // content 200 high, a last line at y 160 keeps its distance of 40 and lands at y 440 when
        // unscrolled.
        if (bottom && (CH - y) + insets.top < H) {
            pinned = true;
            if (insets.bottom < CH - y) insets.bottom = CH - y;
        }
        PinOffsets offsets;
        if (pinned) {
            offsets = PinOffsets{true, x, y, CW - x, CH - y};
            if (std::find(m_fixedCells.begin(), m_fixedCells.end(), cell) == m_fixedCells.end())
                m_fixedCells.push_back(cell);
            cell->setAlwaysVisibleInElementsRect(true);
            m_fixedEdgeInsets = insets;
            if (!strip.empty()) layoutAttributesForDecorationViewOfKind(strip, ip);
        }
        pin = m_pins.emplace(ip, offsets).first;
    }
    const PinOffsets& offsets = pin->second;
    if (!offsets.pinned) return;

    const ui::Point offset = collectionView() ? collectionView()->contentOffset() : ui::Point{};
    ui::Rect f = cell->frame();
    if (top)
        f.origin.y = offset.y + offsets.top;
    else if (bottom)
        f.origin.y = offset.y + H - offsets.bottom;
    // A side has one strip but many cells along it. Only the cell whose index path the strip
    // carries moves it.
    auto stripOf = [&](const char* kind) -> AttributesPtr {
        auto it = m_strips.find(kind);
        if (it == m_strips.end() || it->second->indexPath() != ip || !it->second->alwaysVisibleInElementsRect())
            return nullptr;
        return it->second;
    };
    if (left) {
        f.origin.x = offset.x + offsets.left;
        if (auto strip = stripOf(LEFT_FIXED_COLUMN_BORDER_DECORATION_VIEW_IDENTIFIER)) {
            ui::Rect s = strip->frame();
            s.origin = {offset.x + m_fixedEdgeInsets.left, offset.y};
            strip->setFrame(s);
        }
    } else if (right) {
        f.origin.x = offset.x + W - offsets.right;
        if (auto strip = stripOf(RIGHT_FIXED_COLUMN_BORDER_DECORATION_VIEW_IDENTIFIER)) {
            ui::Rect s = strip->frame();
            // The strip ends where the pinned block begins: at scroll offset 40, view width 320
            // and a block of 100, the strip starts at 40 + 320 - 6 - 100 = 254 and the block at
            // 260.
            s.origin = {offset.x + W - s.width() - m_fixedEdgeInsets.right, offset.y};
            strip->setFrame(s);
        }
    }
    cell->setFrame(f);
}

// ---- Queries ----

ui::CollectionViewLayoutAttributesPtr GridCollectionViewFlowLayout::layoutAttributesForItemAtIndexPath(ns::IndexPath ip) {
    if (ip.section >= 0 && static_cast<std::size_t>(ip.section) < m_cells.size()) {
        const auto& line = m_cells[static_cast<std::size_t>(ip.section)];
        if (ip.row < 0 || static_cast<std::size_t>(ip.row) >= line.size()) return nullptr;
        return line[static_cast<std::size_t>(ip.row)];
    }
    return ZOVCollectionViewFlowLayout::layoutAttributesForItemAtIndexPath(ip);
}

ui::CollectionViewLayoutAttributesPtr GridCollectionViewFlowLayout::layoutAttributesForDecorationViewOfKind(
    const std::string& kind, ns::IndexPath ip) {
    auto attributes = ZOVCollectionViewFlowLayout::layoutAttributesForDecorationViewOfKind(kind, ip);
    if (!isStripKind(kind)) return attributes;
    auto strip = std::dynamic_pointer_cast<ZOVCollectionViewLayoutAttributes>(attributes);
    if (!strip) return attributes;
    // Only the size is final here; applyFixedFrameForCellAttribute sets the origin when it handles
    // the cell with this index path. The larger of the two heights lets the strip reach the bottom
    // of the view under a short grid.
    strip->setAlwaysVisibleInElementsRect(true);
    strip->setZIndex(kStripZIndex);
    const double height = std::max(m_newContentSize.height, getCollectionViewSize().height);
    strip->setFrame(ui::Rect(0, 0, kStripWidth, height));
    m_strips[kind] = strip;
    return strip;
}

std::vector<ui::CollectionViewLayoutAttributesPtr> GridCollectionViewFlowLayout::layoutAttributesForElementsInRect(
    const ui::Rect& rect) {
    if (m_cells.empty()) return ZOVCollectionViewFlowLayout::layoutAttributesForElementsInRect(rect);
    std::vector<ui::CollectionViewLayoutAttributesPtr> out;
    // Each stored cell is tested, because pinned frames have left the natural order and cannot be
    // found by position. The cost grows with the whole grid, not with its visible part.
    for (const auto& line : m_cells)
        for (const auto& cell : line)
            if (isLayoutAttribute(cell, rect)) out.push_back(cell);
    for (const auto& [kind, strip] : m_strips)
        if (isLayoutAttribute(strip, rect)) out.push_back(strip);
    return out;
}

// Pinned frames fit one scroll offset only; without a new pass they would scroll away with the
// content.
bool GridCollectionViewFlowLayout::shouldInvalidateLayoutForBoundsChange(const ui::Rect& newBounds) {
    return ZOVCollectionViewFlowLayout::shouldInvalidateLayoutForBoundsChange(newBounds) || !m_cells.empty();
}
