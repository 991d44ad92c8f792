/*
 * Computes frames for the headers, items and footers of a collection, packing items into lines
 * along one axis and stacking lines and sections along the other. prepareLayout does the geometry
 * in one pass and leaves it in m_sections and m_contentSize; the queries below only read those.
 * The property setters store a value and invalidate, so a change reaches the frames at the next
 * prepareLayout. Answers from a flow delegate take precedence over the stored properties.
 */
#include "ui/CollectionViewFlowLayout.h"

#include <algorithm>

#include "ui/CollectionView.h"

namespace ui {

namespace {

// Geometry along the flow: "main" runs along a line (x when scrolling vertically), "cross" across the lines.
struct Axes {
    // True when scrolling horizontally, where lines run down the y axis: a 30 wide, 50 high item
    // then has main 50 and cross 30.
    bool horizontal;
    Float main(Size s) const { return horizontal ? s.height : s.width; }
    Float cross(Size s) const { return horizontal ? s.width : s.height; }
    // Turns line terms back into x and y. With horizontal set, main position 10, cross position
    // 200 and lengths 50 and 30 give Rect(200, 10, 30, 50).
    Rect rect(Float mainPos, Float crossPos, Float mainLen, Float crossLen) const {
        return horizontal ? Rect(crossPos, mainPos, crossLen, mainLen) : Rect(mainPos, crossPos, mainLen, crossLen);
    }
};

}  // namespace

void CollectionViewFlowLayout::setItemSize(Size size) {
    m_itemSize = size;
    invalidateLayout();
}
void CollectionViewFlowLayout::setMinimumLineSpacing(Float spacing) {
    m_minimumLineSpacing = spacing;
    invalidateLayout();
}
void CollectionViewFlowLayout::setMinimumInteritemSpacing(Float spacing) {
    m_minimumInteritemSpacing = spacing;
    invalidateLayout();
}
void CollectionViewFlowLayout::setSectionInset(const EdgeInsets& insets) {
    m_sectionInset = insets;
    invalidateLayout();
}
void CollectionViewFlowLayout::setHeaderReferenceSize(Size size) {
    m_headerReferenceSize = size;
    invalidateLayout();
}
void CollectionViewFlowLayout::setFooterReferenceSize(Size size) {
    m_footerReferenceSize = size;
    invalidateLayout();
}
void CollectionViewFlowLayout::setScrollDirection(CollectionViewScrollDirection direction) {
    m_scrollDirection = direction;
    invalidateLayout();
}

// Null when there is no collection view, no delegate, or a delegate that doesn't implement the
// flow interface. prepareLayout then uses the stored properties throughout.
std::shared_ptr<CollectionViewDelegateFlowLayout> CollectionViewFlowLayout::flowDelegate() const {
    auto collection = collectionView();
    if (!collection) return nullptr;
    return std::dynamic_pointer_cast<CollectionViewDelegateFlowLayout>(collection->delegate());
}

void CollectionViewFlowLayout::prepareLayout() {
    // Cleared before the early return, so a layout without a collection view reports nothing
    // instead of its former frames.
    m_sections.clear();
    m_contentSize = {};
    auto collection = collectionView();
    if (!collection) return;
    const Size viewSize = collection->bounds().size;
    // Kept for shouldInvalidateLayoutForBoundsChange, which compares later sizes with it.
    m_preparedForSize = viewSize;
    const Axes axes{m_scrollDirection == CollectionViewScrollDirection::Horizontal};
    auto delegate = flowDelegate();
    // Lines fill the width inside the content insets, as on the platform.
    const EdgeInsets contentInset = collection->contentInset();
    // A view 320 wide with left and right content insets of 10 leaves 300. The floor of 0 covers
    // insets larger than the view.
    const Float available = std::max<Float>(
        0, axes.main(viewSize) - (axes.horizontal ? contentInset.top + contentInset.bottom
                                                   : contentInset.left + contentInset.right));
    Float cursor = 0;  // along the cross axis: where the next section starts

    const long sections = collection->numberOfSections();
    for (long s = 0; s < sections; ++s) {
        Section section;
        // The delegate is asked anew for each section, and nullopt falls back to the property for
        // that value only, so a delegate may override a single section or a single metric.
        const EdgeInsets inset =
            (delegate ? delegate->insetForSectionAtIndex(*collection, *this, s) : std::nullopt).value_or(m_sectionInset);
        const Float lineSpacing = (delegate ? delegate->minimumLineSpacingForSectionAtIndex(*collection, *this, s)
                                            : std::nullopt)
                                      .value_or(m_minimumLineSpacing);
        const Float itemSpacing = (delegate ? delegate->minimumInteritemSpacingForSectionAtIndex(*collection, *this, s)
                                            : std::nullopt)
                                      .value_or(m_minimumInteritemSpacing);
        const Size headerSize = (delegate ? delegate->referenceSizeForHeaderInSection(*collection, *this, s)
                                          : std::nullopt)
                                    .value_or(m_headerReferenceSize);
        const Size footerSize = (delegate ? delegate->referenceSizeForFooterInSection(*collection, *this, s)
                                          : std::nullopt)
                                    .value_or(m_footerReferenceSize);
        // The main insets shorten the lines, while the cross insets pad the section before its
        // first line and after its last.
        const Float mainInsetStart = axes.horizontal ? inset.top : inset.left;
        const Float mainInsetEnd = axes.horizontal ? inset.bottom : inset.right;
        const Float crossInsetStart = axes.horizontal ? inset.left : inset.top;
        const Float crossInsetEnd = axes.horizontal ? inset.right : inset.bottom;

        // Only the cross length of the reference size counts; the main length is replaced by the
        // full available length. With a cross length of 0 no attributes are made and the cursor
        // stays put.
        if (axes.cross(headerSize) > 0) {
            section.header = CollectionViewLayoutAttributes::forSupplementaryView(
                kCollectionElementKindSectionHeader, ns::IndexPath::forRow(0, s));
            section.header->setFrame(axes.rect(0, cursor, available, axes.cross(headerSize)));
            cursor += axes.cross(headerSize);
        }
        cursor += crossInsetStart;

        // Lines: gather items while they fit, then place the line.
        const Float lineRoom = std::max<Float>(0, available - mainInsetStart - mainInsetEnd);
        const long count = collection->numberOfItemsInSection(s);
        std::vector<std::pair<long, Size>> line;
        Float lineLength = 0;
        bool firstLine = true;
        // Turns the gathered items into frames, moves the cursor past them and empties the line.
        // Line spacing is added before each line except the section's first, so none trails the
        // last one. An empty line returns early, which makes the closing call harmless for a
        // section without items.
        auto placeLine = [&] {
            if (line.empty()) return;
            if (!firstLine) cursor += lineSpacing;
            firstLine = false;
            Float thickness = 0;
            Float used = 0;
            for (const auto& [item, size] : line) {
                thickness = std::max(thickness, axes.cross(size));
                used += axes.main(size);
            }
            Float spacing = itemSpacing;
            Float pos = mainInsetStart;
            // A lone item is centred: 100 long in a room of 300, it starts 100 past the inset.
            // Several items are spread to fill the room, the last line of a section included:
            // three of 80 leave 60, so the two gaps become 30 even if itemSpacing is 10. An item
            // longer than the room starts at the inset.
            if (line.size() == 1)
                pos = mainInsetStart + std::max<Float>(0, (lineRoom - used) / 2);
            else
                spacing = std::max(itemSpacing, (lineRoom - used) / static_cast<Float>(line.size() - 1));
            for (const auto& [item, size] : line) {
                auto attributes = CollectionViewLayoutAttributes::forCell(ns::IndexPath::forRow(item, s));
                const Float crossPos = cursor + (thickness - axes.cross(size)) / 2;
                attributes->setFrame(axes.rect(pos, crossPos, axes.main(size), axes.cross(size)));
                // Lines are placed in item order, so the position in section.items equals the row.
                // layoutAttributesForItemAtIndexPath indexes by row and depends on this.
                section.items.push_back(std::move(attributes));
                pos += axes.main(size) + spacing;
            }
            cursor += thickness;
            line.clear();
            lineLength = 0;
        };
        for (long i = 0; i < count; ++i) {
            const Size size =
                (delegate ? delegate->sizeForItemAtIndexPath(*collection, *this, ns::IndexPath::forRow(i, s))
                          : std::nullopt)
                    .value_or(m_itemSize);
            // With a room of 300, spacing 10 and items of 100, the lengths run 100, 210, 320, so
            // the third item starts a new line. An empty line accepts an item of any length, so an
            // oversized one gets a line to itself.
            const Float needed = line.empty() ? axes.main(size) : lineLength + itemSpacing + axes.main(size);
            if (!line.empty() && needed > lineRoom) placeLine();
            // Worked out again instead of reusing needed, because placeLine may just have emptied
            // the line.
            lineLength = line.empty() ? axes.main(size) : lineLength + itemSpacing + axes.main(size);
            line.emplace_back(i, size);
        }
        // The loop places a line only when the next item doesn't fit, so the last one is still
        // pending here.
        placeLine();
        cursor += crossInsetEnd;

        if (axes.cross(footerSize) > 0) {
            section.footer = CollectionViewLayoutAttributes::forSupplementaryView(
                kCollectionElementKindSectionFooter, ns::IndexPath::forRow(0, s));
            section.footer->setFrame(axes.rect(0, cursor, available, axes.cross(footerSize)));
            cursor += axes.cross(footerSize);
        }
        m_sections.push_back(std::move(section));
    }
    m_contentSize = axes.horizontal ? Size{cursor, viewSize.height} : Size{viewSize.width, cursor};
}

Size CollectionViewFlowLayout::collectionViewContentSize() { return m_contentSize; }

std::vector<CollectionViewLayoutAttributesPtr> CollectionViewFlowLayout::layoutAttributesForElementsInRect(
    const Rect& rect) {
    std::vector<CollectionViewLayoutAttributesPtr> out;
    // Hands out the stored attribute objects themselves, so changes a caller makes to one persist
    // until the next prepareLayout. The null test skips sections without a header or footer.
    auto take = [&](const CollectionViewLayoutAttributesPtr& a) {
        if (a && a->frame().intersects(rect)) out.push_back(a);
    };
    for (const Section& section : m_sections) {
        take(section.header);
        for (const auto& item : section.items) take(item);
        take(section.footer);
    }
    return out;
}

CollectionViewLayoutAttributesPtr CollectionViewFlowLayout::layoutAttributesForItemAtIndexPath(ns::IndexPath ip) {
    if (ip.section < 0 || ip.section >= static_cast<long>(m_sections.size())) return nullptr;
    const auto& items = m_sections[static_cast<std::size_t>(ip.section)].items;
    if (ip.row < 0 || ip.row >= static_cast<long>(items.size())) return nullptr;
    return items[static_cast<std::size_t>(ip.row)];
}

CollectionViewLayoutAttributesPtr CollectionViewFlowLayout::layoutAttributesForSupplementaryViewOfKind(
    const std::string& kind, ns::IndexPath ip) {
    if (ip.section < 0 || ip.section >= static_cast<long>(m_sections.size())) return nullptr;
    // The row is ignored, as a section has at most one header and one footer. The result is null
    // if that one was given no size.
    const Section& section = m_sections[static_cast<std::size_t>(ip.section)];
    if (kind == kCollectionElementKindSectionHeader) return section.header;
    if (kind == kCollectionElementKindSectionFooter) return section.footer;
    return nullptr;
}

bool CollectionViewFlowLayout::shouldInvalidateLayoutForBoundsChange(const Rect& newBounds) {
    // Scrolling moves only the origin and keeps the frames; a new size changes the room for lines
    // and needs a fresh pass.
    return newBounds.size != m_preparedForSize;
}

}  // namespace ui
