#include "ZOVClasses/ZOVCollectionViewFlowLayout.h"

#include <algorithm>
#include <cmath>

#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/ZOVThemeViewMethods.h"
#include "ZOVClasses/ZOVCollectionReusableView.h"
#include "ZOVClasses/ZOVCollectionViewLayoutAttributes.h"
#include "ui/Application.h"
#include "ui/CollectionView.h"

using Count = ZOVCollectionViewFlowLayout::Count;

namespace {

constexpr Count kSideAll = 0, kSideLeft = 1, kSideRight = 2, kSideTop = 3, kSideBottom = 4;
constexpr std::int64_t kLightBorderColorIndex = 7;

bool isBorderKind(const std::string& kind) {
    return kind == LEFT_BORDER_DECORATION_VIEW_IDENTIFIER || kind == RIGHT_BORDER_DECORATION_VIEW_IDENTIFIER ||
           kind == TOP_BORDER_DECORATION_VIEW_IDENTIFIER || kind == BOTTOM_BORDER_DECORATION_VIEW_IDENTIFIER;
}

// P × O without overflow: the not-set value stands for "too many" and never multiplies into a small number.
Count product(Count a, Count b) {
    if (a == 0 || b == 0) return 0;
    if (a > ZOVCollectionViewFlowLayout::kNotSet / b) return ZOVCollectionViewFlowLayout::kNotSet;
    return a * b;
}

Count ceilDiv(Count n, Count d) { return d == 0 ? 0 : (n + d - 1) / d; }

std::shared_ptr<ZOVThemeViewMethods> newBorderTheme(ZOVCollectionViewFlowLayout& layout) {
    return ZOVThemeViewMethods::create(std::static_pointer_cast<ns::Object>(layout.shared_from_this()));
}

}  // namespace

ZOVCollectionViewFlowLayout::ZOVCollectionViewFlowLayout() = default;
ZOVCollectionViewFlowLayout::~ZOVCollectionViewFlowLayout() = default;

std::shared_ptr<ZOVThemeViewMethods> ZOVCollectionViewFlowLayout::borderThemeView() {
    if (!m_borderThemeView) {
        m_borderThemeView = newBorderTheme(*this);
        m_borderThemeView->applyBackgroundColorThemeName(UIColorSkin::getColorThemeNameForIndex(kLightBorderColorIndex));
    }
    return m_borderThemeView;
}

// ---- Effective settings ----

bool ZOVCollectionViewFlowLayout::shouldPrepareCustomLayout() const {
    const bool horizontal = scrollDirection() == ui::CollectionViewScrollDirection::Horizontal;
    if (horizontal && (m_cellPresentation == 1 || m_headerPosition == 2 || m_footerPosition == 2)) return true;
    if (!horizontal && (m_cellPresentation == 2 || m_headerPosition == 1 || m_footerPosition == 1)) return true;
    if (isUsable(m_landscapeLines) || isUsable(m_landscapeColumns) || isUsable(m_portraitLines) ||
        isUsable(m_portraitColumns))
        return true;
    return m_centerVertically || m_centerHorizontally;
}

Count ZOVCollectionViewFlowLayout::getCellPresentation() const {
    if (m_cellPresentation != 0) return m_cellPresentation;
    return scrollDirection() == ui::CollectionViewScrollDirection::Horizontal ? 2 : 1;
}

Count ZOVCollectionViewFlowLayout::getHeaderPosition() const {
    if (m_headerPosition != 0) return m_headerPosition;
    return scrollDirection() == ui::CollectionViewScrollDirection::Horizontal ? 1 : 2;
}

Count ZOVCollectionViewFlowLayout::getFooterPosition() const {
    if (m_footerPosition != 0) return m_footerPosition;
    return scrollDirection() == ui::CollectionViewScrollDirection::Horizontal ? 1 : 2;
}

namespace {
// The count for the current orientation, falling back to the other orientation's when not set.
Count chosenForOrientation(Count portrait, Count landscape) {
    const bool portraitNow = ui::isPortrait(ui::Application::sharedApplication().statusBarOrientation());
    const Count first = portraitNow ? portrait : landscape;
    const Count other = portraitNow ? landscape : portrait;
    return first != ZOVCollectionViewFlowLayout::kNotSet ? first : other;
}
}  // namespace

Count ZOVCollectionViewFlowLayout::getMaxVisibleLines() const {
    Count chosen = kNotSet;
    if (isSet(m_portraitLines) || isSet(m_landscapeLines)) {
        chosen = chosenForOrientation(m_portraitLines, m_landscapeLines);
        if (isUsable(chosen)) return chosen;
    }
    return scrollDirection() == ui::CollectionViewScrollDirection::Horizontal ? 1 : chosen;
}

Count ZOVCollectionViewFlowLayout::getMaxVisibleColumns() const {
    Count chosen = kNotSet;
    if (isSet(m_portraitColumns) || isSet(m_landscapeColumns)) {
        chosen = chosenForOrientation(m_portraitColumns, m_landscapeColumns);
        if (isUsable(chosen)) return chosen;
    }
    return scrollDirection() == ui::CollectionViewScrollDirection::Vertical ? 1 : chosen;
}

Count ZOVCollectionViewFlowLayout::getMaxVisibleLinesAtSection(Count section) {
    const Count p = getMaxVisibleLines(), o = getMaxVisibleColumns();
    if (isSet(p) && isSet(o) && product(p, o) > 1) {
        const Count n = getNumberOfItemsInSection(section);
        if (isSet(n) && n > 0 && n < product(p, o)) return ceilDiv(n, o);
    }
    return p;
}

Count ZOVCollectionViewFlowLayout::getMaxVisibleColumnsAtSection(Count section) {
    const Count p = getMaxVisibleLines(), o = getMaxVisibleColumns();
    if (isSet(p) && isSet(o) && product(p, o) > 1) {
        const Count n = getNumberOfItemsInSection(section);
        if (isSet(n) && n > 0 && n < product(p, o)) return ceilDiv(n, p);
    }
    return o;
}

Count ZOVCollectionViewFlowLayout::getSubSectionForItem(Count item) const {
    const Count p = getMaxVisibleLines(), o = getMaxVisibleColumns();
    if (isSet(p) && isSet(o) && product(p, o) != 0) return item / product(p, o);
    return item;
}

Count ZOVCollectionViewFlowLayout::getSubSectionLineForItem(Count item, Count section) {
    const Count p = getMaxVisibleLines(), o = getMaxVisibleColumns();
    const bool horizontal = scrollDirection() == ui::CollectionViewScrollDirection::Horizontal;
    if (!isSet(p) || !isSet(o) || product(p, o) < 2) return horizontal ? 0 : item;
    if (p == 1) return 0;
    const Count k = item % product(p, o);
    if (getCellPresentation() == 2) {
        const Count r = m_centerVertically ? getMaxVisibleLinesAtSection(section) : p;
        return r == 0 ? 0 : k % r;
    }
    const Count c = m_centerHorizontally ? getMaxVisibleColumnsAtSection(section) : o;
    return c == 0 ? 0 : k / c;
}

Count ZOVCollectionViewFlowLayout::getSubSectionColumnForItem(Count item, Count section) {
    const Count p = getMaxVisibleLines(), o = getMaxVisibleColumns();
    const bool horizontal = scrollDirection() == ui::CollectionViewScrollDirection::Horizontal;
    if (!isSet(p) || !isSet(o) || product(p, o) < 2) return horizontal ? item : 0;
    if (o == 1) return 0;
    const Count k = item % product(p, o);
    if (getCellPresentation() == 2) {
        const Count r = m_centerVertically ? getMaxVisibleLinesAtSection(section) : p;
        return r == 0 ? 0 : k / r;
    }
    const Count c = m_centerHorizontally ? getMaxVisibleColumnsAtSection(section) : o;
    return c == 0 ? 0 : k % c;
}

// ---- Sizes ----

ui::Size ZOVCollectionViewFlowLayout::getCollectionViewSize() {
    auto collection = collectionView();
    return collection ? collection->frame().size : ui::Size{};
}

std::shared_ptr<ui::CollectionViewDelegateFlowLayout> ZOVCollectionViewFlowLayout::getMyDelegate() const {
    if (auto mine = m_myDelegate.lock()) return mine;
    return flowDelegate();
}

Count ZOVCollectionViewFlowLayout::getNumberOfSections() {
    auto collection = collectionView();
    if (!collection || !collection->dataSource()) return 0;
    return static_cast<Count>(collection->numberOfSections());
}

Count ZOVCollectionViewFlowLayout::getNumberOfItemsInSection(Count section) {
    auto collection = collectionView();
    if (!collection || !collection->dataSource() || !isSet(section)) return kNotSet;
    return static_cast<Count>(collection->numberOfItemsInSection(static_cast<long>(section)));
}

ui::Size ZOVCollectionViewFlowLayout::getHeaderSizeForSection(Count section) {
    auto delegate = getMyDelegate();
    auto collection = collectionView();
    if (delegate && collection && isSet(section))
        if (auto s = delegate->referenceSizeForHeaderInSection(*collection, *this, static_cast<long>(section))) return *s;
    return headerReferenceSize();
}

ui::Size ZOVCollectionViewFlowLayout::getFooterSizeForSection(Count section) {
    auto delegate = getMyDelegate();
    auto collection = collectionView();
    if (delegate && collection && isSet(section))
        if (auto s = delegate->referenceSizeForFooterInSection(*collection, *this, static_cast<long>(section))) return *s;
    return footerReferenceSize();
}

ui::EdgeInsets ZOVCollectionViewFlowLayout::getEdgeInsetsForSection(Count section) {
    auto delegate = getMyDelegate();
    auto collection = collectionView();
    if (delegate && collection && isSet(section))
        if (auto s = delegate->insetForSectionAtIndex(*collection, *this, static_cast<long>(section))) return *s;
    return sectionInset();
}

double ZOVCollectionViewFlowLayout::getItemSpaceForSection(Count section) {
    auto delegate = getMyDelegate();
    auto collection = collectionView();
    if (delegate && collection && isSet(section))
        if (auto s = delegate->minimumInteritemSpacingForSectionAtIndex(*collection, *this, static_cast<long>(section)))
            return *s;
    return minimumInteritemSpacing();
}

double ZOVCollectionViewFlowLayout::getLineSpaceForSection(Count section) {
    auto delegate = getMyDelegate();
    auto collection = collectionView();
    if (delegate && collection && isSet(section))
        if (auto s = delegate->minimumLineSpacingForSectionAtIndex(*collection, *this, static_cast<long>(section)))
            return *s;
    return minimumLineSpacing();
}

ui::Size ZOVCollectionViewFlowLayout::getItemSizeForIndexPath(ns::IndexPath indexPath) {
    auto delegate = getMyDelegate();
    auto collection = collectionView();
    if (delegate && collection)
        if (auto s = delegate->sizeForItemAtIndexPath(*collection, *this, indexPath)) return *s;
    const ui::Size own = itemSize();
    if (!isSet(m_landscapeLines) && !isSet(m_landscapeColumns) && !isSet(m_portraitLines) && !isSet(m_portraitColumns))
        return own;
    const Count o = getMaxVisibleColumns(), p = getMaxVisibleLines();
    if (!isUsable(o) && !isUsable(p)) return own;
    const ui::Size view = getCollectionViewSize();
    if (view.width == 0 || view.height == 0) return own;
    const Count section = static_cast<Count>(indexPath.section);
    double width = view.width, height = view.height;
    if (isUsable(o)) width -= static_cast<double>(o - 1) * getItemSpaceForSection(section);
    if (isUsable(p)) height -= static_cast<double>(p - 1) * getLineSpaceForSection(section);
    const ui::EdgeInsets inset = getEdgeInsetsForSection(section);
    if (scrollDirection() == ui::CollectionViewScrollDirection::Horizontal) {
        height -= inset.top + inset.bottom;
        const ui::Size header = getHeaderSizeForSection(section), footer = getFooterSizeForSection(section);
        if (getHeaderPosition() == 2 && header.height > 0) height -= header.height + m_headerSpace;
        if (getFooterPosition() == 2 && footer.height > 0) height -= footer.height + m_footerSpace;
    } else {
        width -= inset.left + inset.right;
        const ui::Size header = getHeaderSizeForSection(section), footer = getFooterSizeForSection(section);
        if (getHeaderPosition() == 1 && header.width > 0) width -= header.width + m_headerSpace;
        if (getFooterPosition() == 1 && footer.width > 0) width -= footer.width + m_footerSpace;
    }
    ui::Size out = own;
    if (isUsable(o)) out.width = std::max(0.0, std::floor(width / static_cast<double>(o)));
    if (isUsable(p)) out.height = std::max(0.0, std::floor(height / static_cast<double>(p)));
    return out;
}

// ---- Preparation ----

void ZOVCollectionViewFlowLayout::refreshCustomLayoutInfo() {
    m_cellAttributes.clear();
    m_headerAttributes.clear();
    m_footerAttributes.clear();
    m_customContentSize = {};
}

void ZOVCollectionViewFlowLayout::prepareLayout() {
    if (shouldPrepareCustomLayout()) {
        prepareCustomLayout();
        return;
    }
    m_isCustomLayout = false;
    refreshCustomLayoutInfo();
    ui::CollectionViewFlowLayout::prepareLayout();
}

void ZOVCollectionViewFlowLayout::prepareCustomLayout() {
    m_isCustomLayout = true;
    const Count sections = getNumberOfSections();
    if (sections == 0) {
        refreshCustomLayoutInfo();
        m_lastCollectionViewSize = {};
        return;
    }
    const ui::Size view = getCollectionViewSize();
    if (view == ui::Size{} || view == m_lastCollectionViewSize) {
        bool same = m_cellAttributes.size() == sections;
        for (Count s = 0; same && s < sections; ++s) {
            auto it = m_cellAttributes.find(s);
            same = it != m_cellAttributes.end() && it->second.size() == getNumberOfItemsInSection(s);
        }
        if (same) return;
    }
    refreshCustomLayoutInfo();
    m_lastCollectionViewSize = view;

    const bool horizontal = scrollDirection() == ui::CollectionViewScrollDirection::Horizontal;
    double contentWidth = 0, contentHeight = 0;
    for (Count s = 0; s < sections; ++s) {
        const ui::EdgeInsets inset = getEdgeInsetsForSection(s);
        const double itemSpace = getItemSpaceForSection(s), lineSpace = getLineSpaceForSection(s);
        const ui::Point start = horizontal ? ui::Point{contentWidth, 0} : ui::Point{0, contentHeight};
        const ui::Point origin{start.x + inset.left, start.y + inset.top};

        ui::Point cellStart = origin;
        AttributesPtr header;
        const ui::Size headerSize = getHeaderSizeForSection(s);
        if (headerSize != ui::Size{}) {
            header = ui::CollectionViewLayoutAttributes::forSupplementaryView<ZOVCollectionViewLayoutAttributes>(
                ui::kCollectionElementKindSectionHeader, ns::IndexPath::forRow(0, static_cast<std::int64_t>(s)));
            header->setFrame(ui::Rect(origin, headerSize));
            m_headerAttributes[s] = header;
            if (getHeaderPosition() == 1)
                cellStart = {origin.x + headerSize.width + m_headerSpace, origin.y};
            else
                cellStart = {origin.x, origin.y + headerSize.height + m_headerSpace};
        }

        auto& cells = m_cellAttributes[s];
        ui::Point cursor = cellStart;
        ui::Point lineStart = cellStart;
        double maxRight = cellStart.x, maxBottom = cellStart.y;
        const Count count = getNumberOfItemsInSection(s);
        const Count items = isSet(count) ? count : 0;
        for (Count i = 0; i < items; ++i) {
            const ns::IndexPath ip = ns::IndexPath::forRow(static_cast<std::int64_t>(i), static_cast<std::int64_t>(s));
            auto cell = ui::CollectionViewLayoutAttributes::forCell<ZOVCollectionViewLayoutAttributes>(ip);
            const ui::Rect frame(cursor, getItemSizeForIndexPath(ip));
            cell->setFrame(frame);
            cells.push_back(cell);
            maxRight = std::max(maxRight, frame.maxX());
            maxBottom = std::max(maxBottom, frame.maxY());
            if (i + 1 >= items) continue;
            const Count page = getSubSectionForItem(i), nextPage = getSubSectionForItem(i + 1);
            const Count line = getSubSectionLineForItem(i, s), nextLine = getSubSectionLineForItem(i + 1, s);
            const Count column = getSubSectionColumnForItem(i, s), nextColumn = getSubSectionColumnForItem(i + 1, s);
            const bool newPage = nextPage > page;
            if (nextColumn > column || (newPage && horizontal))
                cursor.x = frame.minX() + frame.width() + itemSpace;
            else if (nextColumn != column)
                cursor.x = lineStart.x;
            if (nextLine > line || (newPage && !horizontal))
                cursor.y = frame.minY() + frame.height() + lineSpace;
            else if (nextLine != line)
                cursor.y = lineStart.y;
            // A new page starts its lines where its first cell is, not back on the first page.
            if (newPage) {
                if (horizontal)
                    lineStart.x = cursor.x;
                else
                    lineStart.y = cursor.y;
            }
        }

        AttributesPtr footer;
        const ui::Size footerSize = getFooterSizeForSection(s);
        if (footerSize != ui::Size{}) {
            footer = ui::CollectionViewLayoutAttributes::forSupplementaryView<ZOVCollectionViewLayoutAttributes>(
                ui::kCollectionElementKindSectionFooter, ns::IndexPath::forRow(0, static_cast<std::int64_t>(s)));
            if (getFooterPosition() == 1)
                footer->setFrame(ui::Rect(ui::Point{maxRight + m_footerSpace, origin.y}, footerSize));
            else
                footer->setFrame(ui::Rect(ui::Point{origin.x, maxBottom + m_footerSpace}, footerSize));
            m_footerAttributes[s] = footer;
            maxRight = std::max(maxRight, footer->frame().maxX());
            maxBottom = std::max(maxBottom, footer->frame().maxY());
        }

        const double extentWidth = horizontal ? maxRight + inset.right : maxRight;
        const double extentHeight = horizontal ? maxBottom : maxBottom + inset.bottom;
        contentWidth = std::max(contentWidth, extentWidth);
        contentHeight = std::max(contentHeight, extentHeight);

        auto shift = [&](double dx, double dy) {
            auto move = [&](const AttributesPtr& a) {
                if (!a) return;
                ui::Rect f = a->frame();
                f.origin.x += dx;
                f.origin.y += dy;
                a->setFrame(f);
                contentWidth = std::max(contentWidth, f.maxX());
                contentHeight = std::max(contentHeight, f.maxY());
            };
            move(header);
            for (const auto& c : cells) move(c);
            move(footer);
        };
        if (m_centerHorizontally) {
            const double used = extentWidth - start.x;
            if (view.width > used) shift(std::floor((view.width - used) / 2), 0);
        }
        if (m_centerVertically) {
            const double used = extentHeight - start.y;
            if (view.height > used) shift(0, std::floor((view.height - used) / 2));
        }
    }
    m_customContentSize = {contentWidth, contentHeight};
}

ui::Size ZOVCollectionViewFlowLayout::collectionViewContentSize() {
    return m_isCustomLayout ? m_customContentSize : ui::CollectionViewFlowLayout::collectionViewContentSize();
}

ui::CollectionViewLayoutAttributesPtr ZOVCollectionViewFlowLayout::layoutAttributesForItemAtIndexPath(ns::IndexPath ip) {
    if (!m_isCustomLayout) return ui::CollectionViewFlowLayout::layoutAttributesForItemAtIndexPath(ip);
    if (ip.section < 0 || ip.row < 0 || static_cast<Count>(ip.section) >= m_cellAttributes.size()) return nullptr;
    auto it = m_cellAttributes.find(static_cast<Count>(ip.section));
    if (it == m_cellAttributes.end() || static_cast<Count>(ip.row) >= it->second.size()) return nullptr;
    return it->second[static_cast<std::size_t>(ip.row)];
}

bool ZOVCollectionViewFlowLayout::isLayoutAttribute(const ui::CollectionViewLayoutAttributesPtr& attributes,
                                                    const ui::Rect& rect) {
    if (!attributes) return false;
    if (auto zov = std::dynamic_pointer_cast<ZOVCollectionViewLayoutAttributes>(attributes))
        if (zov->alwaysVisibleInElementsRect()) return true;
    return attributes->frame().intersects(rect);
}

std::vector<ui::CollectionViewLayoutAttributesPtr> ZOVCollectionViewFlowLayout::layoutAttributesForElementsInRect(
    const ui::Rect& rect) {
    std::vector<ui::CollectionViewLayoutAttributesPtr> elements;
    if (m_isCustomLayout) {
        for (const auto& [s, header] : m_headerAttributes)
            if (isLayoutAttribute(header, rect)) elements.push_back(header);
        for (const auto& [s, cells] : m_cellAttributes)
            for (const auto& cell : cells)
                if (isLayoutAttribute(cell, rect)) elements.push_back(cell);
        for (const auto& [s, footer] : m_footerAttributes)
            if (isLayoutAttribute(footer, rect)) elements.push_back(footer);
    } else {
        elements = ui::CollectionViewFlowLayout::layoutAttributesForElementsInRect(rect);
    }
    return addBorders(std::move(elements));
}

bool ZOVCollectionViewFlowLayout::shouldInvalidateLayoutForBoundsChange(const ui::Rect& newBounds) {
    if (m_isCustomLayout) return !m_cellAttributes.empty() || !m_headerAttributes.empty() || !m_footerAttributes.empty();
    return ui::CollectionViewFlowLayout::shouldInvalidateLayoutForBoundsChange(newBounds);
}

void ZOVCollectionViewFlowLayout::setScrollDirection(ui::CollectionViewScrollDirection direction) {
    ui::CollectionViewFlowLayout::setScrollDirection(direction);
    refreshCustomLayoutInfo();
}

// ---- Borders ----

std::optional<std::string> ZOVCollectionViewFlowLayout::getBorderIdentifierForBorderPosition(Count side) {
    switch (side) {
        case kSideLeft: return LEFT_BORDER_DECORATION_VIEW_IDENTIFIER;
        case kSideRight: return RIGHT_BORDER_DECORATION_VIEW_IDENTIFIER;
        case kSideTop: return TOP_BORDER_DECORATION_VIEW_IDENTIFIER;
        case kSideBottom: return BOTTOM_BORDER_DECORATION_VIEW_IDENTIFIER;
        default: return std::nullopt;
    }
}

void ZOVCollectionViewFlowLayout::addBorderIdentifierForBorderPosition(Count side) {
    const auto kind = getBorderIdentifierForBorderPosition(side);
    if (!kind) return;
    if (std::find(m_activeBorderIdentifiers.begin(), m_activeBorderIdentifiers.end(), *kind) !=
        m_activeBorderIdentifiers.end())
        return;
    m_activeBorderIdentifiers.push_back(*kind);
    registerDecorationViewClass<ZOVCollectionReusableView>(*kind);
}

void ZOVCollectionViewFlowLayout::applyBorder(Count side, Count cellPosition, double width,
                                              const std::optional<std::string>& imageName, Count imageGroup,
                                              const std::optional<std::string>& colorName) {
    if (!isSet(side) || !isSet(cellPosition) || side > kSideBottom) return;
    auto& entries = m_borders[cellPosition];
    const std::vector<Count> sides =
        side == kSideAll ? std::vector<Count>{kSideTop, kSideBottom, kSideLeft, kSideRight} : std::vector<Count>{side};
    const ThemeName color = colorName ? colorName : UIColorSkin::getColorThemeNameForIndex(kLightBorderColorIndex);
    for (Count each : sides) {
        const std::string kind = *getBorderIdentifierForBorderPosition(each);
        auto it = entries.find(kind);
        if (it == entries.end()) it = entries.emplace(kind, ZOVFlowLayoutBorder{newBorderTheme(*this), 1}).first;
        ZOVFlowLayoutBorder& border = it->second;
        if (isSet(imageGroup) && imageName)
            border.borderThemeView->applyBackgroundColorWithImageThemeName(*imageName,
                                                                           static_cast<std::int64_t>(imageGroup));
        else
            border.borderThemeView->applyBackgroundColorThemeName(color);
        if (width > 0) border.borderWidth = width;
        addBorderIdentifierForBorderPosition(each);
    }
}

ZOVCollectionViewFlowLayout::BorderThemes ZOVCollectionViewFlowLayout::getBorderThemesForIndexPath(ns::IndexPath ip) {
    BorderThemes out;
    auto merge = [&](Count position) {
        auto it = m_borders.find(position);
        if (it == m_borders.end()) return;
        for (const auto& [kind, border] : it->second) out[kind] = border;
    };
    merge(0);
    if (m_borders.size() > (m_borders.count(0) ? 1u : 0u)) {
        if (isFirstInSectionIndexPath(ip)) merge(1);
        if (isLastInSectionIndexPath(ip)) merge(2);
        if (isInFirstLineOfSectionIndexPath(ip)) merge(3);
        if (isInLastLineOfSectionIndexPath(ip)) merge(4);
        if (isFirstInLineIndexPath(ip)) merge(5);
        if (isLastInLineIndexPath(ip)) merge(6);
    }
    return out;
}

bool ZOVCollectionViewFlowLayout::borderStyleDraws(const std::string& kind, ns::IndexPath ip) {
    const bool top = kind == TOP_BORDER_DECORATION_VIEW_IDENTIFIER, bottom = kind == BOTTOM_BORDER_DECORATION_VIEW_IDENTIFIER;
    const bool left = kind == LEFT_BORDER_DECORATION_VIEW_IDENTIFIER, right = kind == RIGHT_BORDER_DECORATION_VIEW_IDENTIFIER;
    switch (m_flowLayoutBorderStyle) {
        case 1:  // inner lines
            if (top) return !isInFirstLineOfSectionIndexPath(ip);
            if (bottom) return !isInLastLineOfSectionIndexPath(ip);
            if (left) return !isFirstInLineIndexPath(ip);
            if (right) return !isLastInLineIndexPath(ip);
            return true;
        case 2:  // outer frame
            if (top) return isInFirstLineOfSectionIndexPath(ip);
            if (bottom) return isInLastLineOfSectionIndexPath(ip);
            if (left) return isFirstInLineIndexPath(ip);
            if (right) return isLastInLineIndexPath(ip);
            return true;
        case 3:  // grid
            if (bottom) return isInLastLineOfSectionIndexPath(ip);
            if (right) return isLastInLineIndexPath(ip);
            return true;
        default: return true;
    }
}

std::vector<ui::CollectionViewLayoutAttributesPtr> ZOVCollectionViewFlowLayout::addBorders(
    std::vector<ui::CollectionViewLayoutAttributesPtr> elements) {
    if (elements.empty() || m_activeBorderIdentifiers.empty()) return elements;
    std::vector<ui::CollectionViewLayoutAttributesPtr> out;
    out.reserve(elements.size() * 2);
    for (auto& element : elements) {
        if (!element) continue;
        if (isBorderKind(element->representedElementKind())) continue;
        const bool isCell = element->representedElementCategory() == ui::CollectionElementCategory::Cell;
        const ns::IndexPath ip = element->indexPath();
        out.push_back(std::move(element));
        if (!isCell) continue;
        const BorderThemes themes = getBorderThemesForIndexPath(ip);
        for (Count side = kSideLeft; side <= kSideBottom; ++side) {
            const std::string kind = *getBorderIdentifierForBorderPosition(side);
            if (!themes.count(kind) || !borderStyleDraws(kind, ip)) continue;
            if (auto decoration = layoutAttributesForDecorationViewOfKind(kind, ip)) out.push_back(decoration);
        }
    }
    return out;
}

ui::CollectionViewLayoutAttributesPtr ZOVCollectionViewFlowLayout::layoutAttributesForDecorationViewOfKind(
    const std::string& kind, ns::IndexPath ip) {
    double thickness = m_borderThickness;
    std::shared_ptr<ZOVThemeViewMethods> theme;
    const BorderThemes themes = getBorderThemesForIndexPath(ip);
    if (auto it = themes.find(kind); it != themes.end()) {
        thickness = it->second.borderWidth;
        theme = it->second.borderThemeView;
    } else {
        theme = borderThemeView();
    }
    if (auto platform = ui::CollectionViewFlowLayout::layoutAttributesForDecorationViewOfKind(kind, ip)) return platform;
    auto attributes = ui::CollectionViewLayoutAttributes::forDecorationView<ZOVCollectionViewLayoutAttributes>(kind, ip);
    attributes->setThemeView(theme);
    if (auto collection = collectionView()) {
        std::shared_ptr<ZOVCollectionViewLayoutAttributesDelegate> delegate;
        if (auto d = collection->delegate())
            delegate = std::dynamic_pointer_cast<ZOVCollectionViewLayoutAttributesDelegate>(d);
        else if (auto source = collection->dataSource())
            delegate = std::dynamic_pointer_cast<ZOVCollectionViewLayoutAttributesDelegate>(source);
        else
            delegate = std::dynamic_pointer_cast<ZOVCollectionViewLayoutAttributesDelegate>(
                std::static_pointer_cast<ns::Object>(collection));
        attributes->setDelegate(delegate);
    }
    if (auto cell = layoutAttributesForItemAtIndexPath(ip)) {
        const ui::Rect f = cell->frame();
        ui::Rect frame;
        if (kind == LEFT_BORDER_DECORATION_VIEW_IDENTIFIER)
            frame = ui::Rect(f.minX(), f.minY(), thickness, f.height());
        else if (kind == RIGHT_BORDER_DECORATION_VIEW_IDENTIFIER)
            frame = ui::Rect(f.minX() + f.width() - thickness, f.minY(), thickness, f.height());
        else if (kind == TOP_BORDER_DECORATION_VIEW_IDENTIFIER)
            frame = ui::Rect(f.minX(), f.minY(), f.width(), thickness);
        else if (kind == BOTTOM_BORDER_DECORATION_VIEW_IDENTIFIER)
            frame = ui::Rect(f.minX(), f.minY() + f.height(), f.width(), thickness);
        attributes->setFrame(frame);
    }
    return attributes;
}

// ---- Position tests ----

bool ZOVCollectionViewFlowLayout::isFirstInSectionIndexPath(ns::IndexPath ip) {
    const Count n = getNumberOfItemsInSection(static_cast<Count>(ip.section));
    return isUsable(n) && ip.row == 0;
}

bool ZOVCollectionViewFlowLayout::isLastInSectionIndexPath(ns::IndexPath ip) {
    const Count n = getNumberOfItemsInSection(static_cast<Count>(ip.section));
    return isUsable(n) && ip.row >= 0 && static_cast<Count>(ip.row) == n - 1;
}

bool ZOVCollectionViewFlowLayout::isInFirstLineOfSectionIndexPath(ns::IndexPath ip) {
    const Count n = getNumberOfItemsInSection(static_cast<Count>(ip.section));
    if (!isUsable(n)) return false;
    auto mine = layoutAttributesForItemAtIndexPath(ip);
    auto first = layoutAttributesForItemAtIndexPath(ns::IndexPath::forRow(0, ip.section));
    return mine && first && mine->frame().minY() == first->frame().minY();
}

bool ZOVCollectionViewFlowLayout::isInLastLineOfSectionIndexPath(ns::IndexPath ip) {
    const Count n = getNumberOfItemsInSection(static_cast<Count>(ip.section));
    if (!isUsable(n)) return false;
    auto mine = layoutAttributesForItemAtIndexPath(ip);
    auto last = layoutAttributesForItemAtIndexPath(ns::IndexPath::forRow(static_cast<std::int64_t>(n - 1), ip.section));
    return mine && last && mine->frame().minY() == last->frame().minY();
}

bool ZOVCollectionViewFlowLayout::isFirstInLineIndexPath(ns::IndexPath ip) {
    const Count n = getNumberOfItemsInSection(static_cast<Count>(ip.section));
    if (!isUsable(n)) return false;
    if (ip.row == 0) return true;
    auto mine = layoutAttributesForItemAtIndexPath(ip);
    if (!mine) return false;
    auto previous = layoutAttributesForItemAtIndexPath(ns::IndexPath::forRow(ip.row - 1, ip.section));
    return !previous || previous->frame().minY() != mine->frame().minY();
}

bool ZOVCollectionViewFlowLayout::isLastInLineIndexPath(ns::IndexPath ip) {
    const Count n = getNumberOfItemsInSection(static_cast<Count>(ip.section));
    if (!isUsable(n)) return false;
    if (ip.row >= 0 && static_cast<Count>(ip.row) == n - 1) return true;
    auto mine = layoutAttributesForItemAtIndexPath(ip);
    if (!mine) return false;
    auto next = layoutAttributesForItemAtIndexPath(ns::IndexPath::forRow(ip.row + 1, ip.section));
    return !next || next->frame().minY() != mine->frame().minY();
}
