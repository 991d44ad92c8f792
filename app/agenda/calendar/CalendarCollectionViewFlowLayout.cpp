#include "agenda/calendar/CalendarCollectionViewFlowLayout.h"

#include <algorithm>
#include <cmath>

#include "ns/Object.h"
#include "ui/CollectionView.h"
#include "ui/CollectionViewLayoutAttributes.h"

namespace {

using ui::Float;

// Two decimals, then down to whole points, in single precision: the grid's cells sit on whole points.
float fitToPoints(double value) {
    const float hundredths = std::round(static_cast<float>(value) * 100.0f);
    return std::floor(hundredths / 100.0f);
}

double area(ui::Size size) { return size.width * size.height; }

}  // namespace

CalendarCollectionViewFlowLayout::CalendarCollectionViewFlowLayout() {
    setMinimumLineSpacing(-1);
    setMinimumInteritemSpacing(-1);
    setSectionInset(ui::EdgeInsets{1, 0, 1, 1});
    setItemSize(m_defaultItemSize);
    setHeaderReferenceSize(m_defaultHeaderSize);
    setFooterReferenceSize(m_defaultFooterSize);
}

const ns::Class& CalendarCollectionViewFlowLayout::staticClass() {
    static const ns::Class cls("CalendarCollectionViewFlowLayout", nullptr,
                               [] { return std::static_pointer_cast<ns::Object>(create()); });
    return cls;
}
const ns::Class& CalendarCollectionViewFlowLayout::objectClass() const { return staticClass(); }

const CalendarCollectionViewFlowLayout::AttributesArray& CalendarCollectionViewFlowLayout::elementsMutableArray() {
    if (!m_elements) {
        AttributesArray all = m_items;
        all.insert(all.end(), m_headers.begin(), m_headers.end());
        all.insert(all.end(), m_footers.begin(), m_footers.end());
        m_elements = std::move(all);
    }
    return *m_elements;
}

long CalendarCollectionViewFlowLayout::getNumberOfSections() const {
    auto collection = collectionView();
    if (!collection || !collection->dataSource()) return 0;
    return collection->numberOfSections();
}

long CalendarCollectionViewFlowLayout::getNumberOfItemsInSection(long section) const {
    auto collection = collectionView();
    if (!collection || !collection->dataSource()) return 0;
    return collection->numberOfItemsInSection(section);
}

std::vector<ns::IndexPath> CalendarCollectionViewFlowLayout::getIndexPathArrayForLine(std::size_t line,
                                                                                      std::size_t section) const {
    std::vector<ns::IndexPath> paths;
    const long c = getNumberOfItemsInSection(static_cast<long>(section));
    const long n = static_cast<long>(m_totalItemsInLine);
    if (c <= 0 || n <= 0) return paths;
    for (long k = 0; k < n; ++k) {
        const long index = isHorizontal() ? static_cast<long>(line) + (c / n) * k : static_cast<long>(line) * n + k;
        if (index >= c || index == kNotFound) continue;
        paths.push_back(ns::IndexPath::forRow(index, static_cast<long>(section)));
    }
    return paths;
}

long CalendarCollectionViewFlowLayout::getColumnFromIndexPath(const std::optional<ns::IndexPath>& indexPath,
                                                              long totalItemsInSection) const {
    if (!indexPath) return kNotFound;
    const long n = static_cast<long>(m_totalItemsInLine);
    const long row = indexPath->row;
    if (isHorizontal()) {
        const long perColumn = n == 0 ? 0 : totalItemsInSection / n;
        return perColumn == 0 ? 0 : row / perColumn;
    }
    return n == 0 ? row : row % n;
}

void CalendarCollectionViewFlowLayout::prepareLayout() {
    const long sections = getNumberOfSections();
    if (sections < 1) return;
    auto collection = collectionView();
    const ui::Size frame = collection->frame().size;
    if (m_collectionViewSize == frame && !elementsMutableArray().empty()) return;

    m_elements.reset();
    m_collectionViewSize = frame;
    if (!(static_cast<float>(frame.width) * static_cast<float>(frame.height) > 0)) return;
    const SizeKey key{static_cast<float>(frame.width), static_cast<float>(frame.height)};

    if (m_landscapeItemsInLine != 0 && m_portaitItemsInLine != 0)
        m_totalItemsInLine = frame.width > frame.height ? m_landscapeItemsInLine : m_portaitItemsInLine;

    const bool headersOn = area(m_defaultHeaderSize) > 0;
    const bool footersOn = area(m_defaultFooterSize) > 0;
    const bool itemsOn = area(m_defaultItemSize) > 0;
    auto cached = [&key](const std::map<SizeKey, AttributesArray>& cache) {
        auto it = cache.find(key);
        return it == cache.end() ? AttributesArray{} : it->second;
    };
    m_headers = headersOn ? cached(m_cachedHeaders) : AttributesArray{};
    m_footers = footersOn ? cached(m_cachedFooters) : AttributesArray{};
    m_items = itemsOn ? cached(m_cachedItems) : AttributesArray{};
    const bool anyOn = headersOn || footersOn || itemsOn;
    const bool hit =
        (!headersOn || !m_headers.empty()) && (!footersOn || !m_footers.empty()) && (!itemsOn || !m_items.empty());

    if (!hit && anyOn) {
        const bool horizontal = isHorizontal();
        const ui::EdgeInsets inset = sectionInset();
        ui::Size hdr = headerReferenceSize();
        ui::Size ftr = footerReferenceSize();
        const double es = m_elementSpace;
        const double inc = m_firstLineItemHeightIncrease;
        const double interitem = minimumInteritemSpacing();
        const double lineSpacing = minimumLineSpacing();
        double W = frame.width - inset.left - inset.right;
        double H = frame.height - inc - inset.top - inset.bottom;
        if (horizontal) {
            if (headersOn) hdr.width += es;
            if (footersOn) ftr.width += es;
            W -= hdr.width + ftr.width;
        } else {
            if (headersOn) hdr.height += es;
            if (footersOn) ftr.height += es;
            H -= hdr.height + ftr.height;
        }
        const double x0 = horizontal ? inset.left + hdr.width : inset.left;
        const double y0 = horizontal ? inset.top : inset.top + hdr.height;
        double x = x0;
        double y = y0;
        const long n = static_cast<long>(m_totalItemsInLine);
        for (long s = 0; s < sections; ++s) {
            std::optional<ui::Rect> first;
            std::optional<ui::Rect> last;
            if (itemsOn) {
                const long R = getNumberOfItemsInSection(s);
                const long L = n == 0 ? 0 : R / n;
                const double w = n == 0 ? 0 : fitToPoints((W - interitem * (n - 1)) / n);
                const double h0 = L == 0 ? 0 : fitToPoints((H - lineSpacing * (L - 1)) / L);
                double g = 0;
                if (horizontal) {
                    g = (W - w * n - interitem * (n - 1)) / 2;
                    x += g;
                    y = y0;
                } else {
                    g = (H - L * h0 - lineSpacing * (L - 1)) / 2;
                    y += g;
                    x = x0;
                }
                if (R >= n && n > 0) {
                    std::vector<Attributes> section(static_cast<std::size_t>(R));
                    double rowStartX = x;
                    for (long i = 0; i < L; ++i) {
                        double h = h0;
                        for (const ns::IndexPath& path :
                             getIndexPathArrayForLine(static_cast<std::size_t>(i), static_cast<std::size_t>(s))) {
                            auto attributes = ui::CollectionViewLayoutAttributes::forCell(path);
                            if (path.row == 0) rowStartX = x;
                            const long c = getColumnFromIndexPath(path, R);
                            if (i == 0 && c == 0 && inc > 0) h += inc;
                            const ui::Rect rect(x, y, std::max(w, 0.0), std::max(h, 0.0));
                            attributes->setFrame(rect);
                            if (path.row == 0) first = rect;
                            if (path.row == R - 1) last = rect;
                            section[static_cast<std::size_t>(path.row)] = attributes;
                            if (c == n - 1) {
                                if (i == L - 1) {
                                    x = x + w + inset.left + inset.right + hdr.width + ftr.width + g;
                                    y = y + h + inset.top + inset.bottom + hdr.height + ftr.height + g;
                                } else {
                                    x = rowStartX;
                                    y = y + h + lineSpacing;
                                }
                            } else {
                                x = x + w + interitem;
                            }
                        }
                    }
                    for (auto& attributes : section)
                        if (attributes) m_items.push_back(std::move(attributes));
                }
            }
            if (headersOn) {
                auto header = ui::CollectionViewLayoutAttributes::forSupplementaryView(
                    ui::kCollectionElementKindSectionHeader, ns::IndexPath::forRow(0, s));
                if (first && !first->isEmpty())
                    header->setFrame(horizontal
                                         ? ui::Rect(first->minX() - hdr.width, first->minY(), hdr.width - es, H + inc)
                                         : ui::Rect(first->minX(), first->minY() - hdr.height, W, hdr.height - es));
                m_headers.push_back(header);
            }
            if (footersOn) {
                auto footer = ui::CollectionViewLayoutAttributes::forSupplementaryView(
                    ui::kCollectionElementKindSectionFooter, ns::IndexPath::forRow(0, s));
                if (last && !last->isEmpty())
                    footer->setFrame(horizontal ? ui::Rect(last->maxX() + es, first->minY(), ftr.width - es, H + inc)
                                                : ui::Rect(first->minX(), last->maxY() + es, W, ftr.height - es));
                m_footers.push_back(footer);
            }
        }
        if (!m_items.empty()) m_cachedItems[key] = m_items;
        if (!m_headers.empty()) m_cachedHeaders[key] = m_headers;
        if (!m_footers.empty()) m_cachedFooters[key] = m_footers;
    }

    // Content size.
    double cw = 0;
    double ch = 0;
    const Attributes end = !m_footers.empty() ? m_footers.back() : (!m_headers.empty() ? m_headers.back() : nullptr);
    if (end) {
        cw = end->frame().maxX();
        ch = end->frame().maxY();
        const double pages = static_cast<double>(end->indexPath().section + 1);
        if (isHorizontal()) {
            cw = std::max(cw, m_collectionViewSize.width * pages);
        } else {
            ch = std::max(ch, m_collectionViewSize.height * pages);
        }
    }
    if (!m_items.empty()) {
        cw = std::max(cw, static_cast<double>(m_items.back()->frame().maxX()));
        ch = std::max(ch, static_cast<double>(m_items.back()->frame().maxY()));
    }
    m_newContentSize = ui::Size(cw, ch);
    if (auto d = delegate())
        d->calendarCollectionViewFlowLayoutDidApplyContentSize(*this, m_newContentSize, collection.get());
}

std::vector<CalendarCollectionViewFlowLayout::Attributes>
CalendarCollectionViewFlowLayout::layoutAttributesForElementsInRect(const ui::Rect& rect) {
    std::vector<Attributes> out;
    for (const auto& attributes : elementsMutableArray())
        if (attributes->frame().intersects(rect)) out.push_back(attributes);
    return out;
}

CalendarCollectionViewFlowLayout::Attributes CalendarCollectionViewFlowLayout::layoutAttributesForItemAtIndexPath(
    ns::IndexPath indexPath) {
    const long index = indexPath.section * getNumberOfItemsInSection(indexPath.section) + indexPath.row;
    if (index >= 0 && static_cast<std::size_t>(index) < m_items.size()) return m_items[static_cast<std::size_t>(index)];
    return ui::CollectionViewFlowLayout::layoutAttributesForItemAtIndexPath(indexPath);
}

CalendarCollectionViewFlowLayout::Attributes
CalendarCollectionViewFlowLayout::layoutAttributesForSupplementaryViewOfKind(const std::string& kind,
                                                                             ns::IndexPath indexPath) {
    const auto section = static_cast<std::size_t>(std::max<long>(indexPath.section, 0));
    if (kind == ui::kCollectionElementKindSectionHeader && indexPath.section >= 0 && section < m_headers.size())
        return m_headers[section];
    if (kind == ui::kCollectionElementKindSectionFooter && indexPath.section >= 0 && section < m_footers.size())
        return m_footers[section];
    return ui::CollectionViewFlowLayout::layoutAttributesForSupplementaryViewOfKind(kind, indexPath);
}

bool CalendarCollectionViewFlowLayout::shouldInvalidateLayoutForBoundsChange(const ui::Rect& newBounds) {
    auto collection = collectionView();
    if (collection && newBounds.size == collection->frame().size) return false;
    if (auto d = delegate())
        if (d->calendarCollectionViewFlowLayoutShouldlInvalidateLayout(*this) == std::optional<bool>(false))
            return false;
    m_oldBounds = ui::Rect();
    return true;
}

void CalendarCollectionViewFlowLayout::prepareForAnimatedBoundsChange(const ui::Rect& oldBounds) {
    ui::CollectionViewFlowLayout::prepareForAnimatedBoundsChange(oldBounds);
    m_oldBounds = oldBounds;
}

ui::Point CalendarCollectionViewFlowLayout::targetContentOffsetForProposedContentOffset(ui::Point proposed) {
    m_shoulSetNewContentOffset = false;
    ui::Point offset = proposed;
    const ui::Size size = m_collectionViewSize;
    if (size.width > 0 && size.height != 0 && m_oldBounds.width() > 0 && m_oldBounds.height() > 0) {
        if (isHorizontal()) {
            offset = ui::Point(size.width * m_oldBounds.minX() / m_oldBounds.width(), proposed.y);
        } else {
            offset = ui::Point(proposed.x, size.height * m_oldBounds.minY() / m_oldBounds.height());
        }
        if (m_landscapeItemsInLine != 0 && m_portaitItemsInLine != 0 && m_landscapeItemsInLine != m_portaitItemsInLine)
            m_shoulSetNewContentOffset = true;
    }
    m_newContentOffset = offset;
    if (!m_shoulSetNewContentOffset) return m_newContentOffset;
    // The frames of the other count of items per line are not the animation's: the offset is put right at its end.
    return isHorizontal() ? ui::Point(proposed.x, proposed.y + 2 * size.height)
                          : ui::Point(proposed.x + 2 * size.width, proposed.y);
}

void CalendarCollectionViewFlowLayout::finalizeAnimatedBoundsChange() {
    m_oldBounds = ui::Rect();
    ui::CollectionViewFlowLayout::finalizeAnimatedBoundsChange();
    if (!m_shoulSetNewContentOffset) return;
    if (auto collection = collectionView()) collection->setContentOffset(m_newContentOffset);
    m_shoulSetNewContentOffset = false;
}
