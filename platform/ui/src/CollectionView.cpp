#include "ui/CollectionView.h"

#include <algorithm>
#include <stdexcept>

#include "ui/Layer.h"
#include "ui/Touch.h"

namespace ui {

namespace {
std::string supplementaryKey(const std::string& kind, const std::string& identifier) {
    return kind + "\n" + identifier;
}
std::string decorationQueueKey(const std::string& kind) { return "\ndecoration\n" + kind; }
// Shares area with the rectangle: an element that only touches the edge of the bounds is not shown. Elements
// that the layout pins in view (always visible) fall inside the bounds anyway.
bool overlaps(const Rect& a, const Rect& b) {
    return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}
}  // namespace

CollectionView::~CollectionView() = default;

void CollectionView::setCollectionViewLayout(const std::shared_ptr<CollectionViewLayout>& layout) {
    if (layout == m_layout) return;
    if (m_layout) m_layout->setCollectionView(nullptr);
    m_layout = layout;
    if (m_layout) m_layout->setCollectionView(std::static_pointer_cast<CollectionView>(shared_from_this()));
    // The views of the old layout's decorations and positions are of no use to the new one.
    for (const auto& [key, view] : std::map(m_visible)) retire(key, view);
    m_visible.clear();
    setNeedsLayout();
}

void CollectionView::setDataSource(const std::shared_ptr<CollectionViewDataSource>& dataSource) {
    m_dataSource = dataSource;
    reloadData();
}

void CollectionView::setDelegate(const std::shared_ptr<CollectionViewDelegate>& delegate) {
    m_delegate = delegate;
    ScrollView::setDelegate(std::weak_ptr<ScrollViewDelegate>(delegate));
    if (m_layout) m_layout->invalidateLayout();  // a flow delegate gives the sizes
}

void CollectionView::registerCell(const std::string& reuseIdentifier, CellFactory factory) {
    m_cellFactories[reuseIdentifier] = std::move(factory);
}

void CollectionView::registerSupplementaryView(const std::string& kind, const std::string& reuseIdentifier,
                                               ReusableViewFactory factory) {
    m_supplementaryFactories[supplementaryKey(kind, reuseIdentifier)] = std::move(factory);
}

std::shared_ptr<CollectionViewCell> CollectionView::dequeueReusableCell(const std::string& reuseIdentifier,
                                                                        ns::IndexPath) {
    auto& queue = m_reuseQueues[reuseIdentifier];
    if (!queue.empty()) {
        auto cell = std::dynamic_pointer_cast<CollectionViewCell>(queue.back());
        queue.pop_back();
        if (cell) {
            cell->prepareForReuse();
            return cell;
        }
    }
    auto it = m_cellFactories.find(reuseIdentifier);
    if (it == m_cellFactories.end() || !it->second)
        throw std::invalid_argument("could not dequeue a cell with identifier \"" + reuseIdentifier +
                                    "\": no class is registered for it");
    auto cell = it->second();
    if (!cell) throw std::invalid_argument("the cell class of \"" + reuseIdentifier + "\" made no cell");
    cell->setReuseIdentifier(reuseIdentifier);
    return cell;
}

std::shared_ptr<CollectionReusableView> CollectionView::dequeueReusableSupplementaryView(
    const std::string& kind, const std::string& reuseIdentifier, ns::IndexPath) {
    const std::string key = supplementaryKey(kind, reuseIdentifier);
    auto& queue = m_reuseQueues[key];
    if (!queue.empty()) {
        auto view = queue.back();
        queue.pop_back();
        view->prepareForReuse();
        return view;
    }
    auto it = m_supplementaryFactories.find(key);
    if (it == m_supplementaryFactories.end() || !it->second)
        throw std::invalid_argument("could not dequeue a view of kind \"" + kind + "\" with identifier \"" +
                                    reuseIdentifier + "\": no class is registered for it");
    auto view = it->second();
    if (!view) throw std::invalid_argument("the view class of \"" + reuseIdentifier + "\" made no view");
    view->setReuseIdentifier(reuseIdentifier);
    return view;
}

void CollectionView::reloadData() {
    for (const auto& [key, view] : std::map(m_visible)) retire(key, view);
    m_visible.clear();
    m_itemCounts.reset();
    m_highlighted.reset();
    if (m_layout) m_layout->invalidateLayout();
    setNeedsLayout();
}

void CollectionView::reloadItemsAtIndexPaths(const std::vector<ns::IndexPath>& indexPaths) {
    for (const ns::IndexPath& indexPath : indexPaths) {
        const ElementKey key{static_cast<int>(CollectionElementCategory::Cell), std::string(), indexPath};
        auto it = m_visible.find(key);
        if (it == m_visible.end()) continue;
        auto view = it->second;
        m_visible.erase(it);
        retire(key, view);
    }
    if (m_layout) m_layout->invalidateLayout();
    setNeedsLayout();
}

void CollectionView::performBatchUpdates(const std::function<void()>& updates,
                                         const std::function<void(bool)>& completion) {
    if (updates) updates();
    if (m_layout) m_layout->invalidateLayout();
    setNeedsLayout();
    layoutIfNeeded();
    if (completion) completion(true);
}

void CollectionView::loadCountsIfNeeded() {
    if (m_itemCounts) return;
    std::vector<long> counts;
    if (auto source = dataSource()) {
        const long sections = std::max<long>(0, source->numberOfSectionsInCollectionView(*this));
        for (long s = 0; s < sections; ++s)
            counts.push_back(std::max<long>(0, source->numberOfItemsInSection(*this, s)));
    }
    m_itemCounts = std::move(counts);
}

long CollectionView::numberOfSections() {
    loadCountsIfNeeded();
    return static_cast<long>(m_itemCounts->size());
}

long CollectionView::numberOfItemsInSection(long section) {
    loadCountsIfNeeded();
    if (section < 0 || section >= static_cast<long>(m_itemCounts->size())) return 0;
    return (*m_itemCounts)[static_cast<std::size_t>(section)];
}

CollectionView::ElementKey CollectionView::keyOf(const CollectionViewLayoutAttributes& attributes) {
    return {static_cast<int>(attributes.representedElementCategory()), attributes.representedElementKind(),
            attributes.indexPath()};
}

void CollectionView::retire(const ElementKey& key, const std::shared_ptr<CollectionReusableView>& view) {
    if (!view) return;
    const auto category = static_cast<CollectionElementCategory>(std::get<0>(key));
    if (category == CollectionElementCategory::Cell) {
        if (auto delegate = this->delegate())
            if (auto cell = std::dynamic_pointer_cast<CollectionViewCell>(view))
                delegate->didEndDisplayingCell(*this, *cell, std::get<2>(key));
    }
    if (view->superview().get() == this) view->removeFromSuperview();
    std::string queueKey;
    switch (category) {
        case CollectionElementCategory::Cell:
            queueKey = view->reuseIdentifier();
            break;
        case CollectionElementCategory::SupplementaryView:
            queueKey = supplementaryKey(std::get<1>(key), view->reuseIdentifier());
            break;
        case CollectionElementCategory::DecorationView:
            queueKey = decorationQueueKey(std::get<1>(key));
            break;
    }
    if (!view->reuseIdentifier().empty() || category == CollectionElementCategory::DecorationView)
        m_reuseQueues[queueKey].push_back(view);
}

std::shared_ptr<CollectionReusableView> CollectionView::makeView(const CollectionViewLayoutAttributes& attributes) {
    const ns::IndexPath ip = attributes.indexPath();
    switch (attributes.representedElementCategory()) {
        case CollectionElementCategory::Cell: {
            auto source = dataSource();
            return source ? source->cellForItemAtIndexPath(*this, ip) : nullptr;
        }
        case CollectionElementCategory::SupplementaryView: {
            auto source = dataSource();
            return source ? source->viewForSupplementaryElementOfKind(*this, attributes.representedElementKind(), ip)
                          : nullptr;
        }
        case CollectionElementCategory::DecorationView: {
            const std::string& kind = attributes.representedElementKind();
            auto& queue = m_reuseQueues[decorationQueueKey(kind)];
            if (!queue.empty()) {
                auto view = queue.back();
                queue.pop_back();
                view->prepareForReuse();
                return view;
            }
            auto factory =
                m_layout ? m_layout->decorationViewFactory(kind) : CollectionViewLayout::ReusableViewFactory{};
            if (!factory) return nullptr;  // a decoration kind without a view class shows nothing
            auto view = factory();
            if (view) view->setReuseIdentifier(kind);
            return view;
        }
    }
    return nullptr;
}

void CollectionView::layoutSubviews() {
    ScrollView::layoutSubviews();
    if (!m_layout) return;
    if (m_layingOutElements) {
        m_layoutAskedDuringLayout = true;
        return;
    }
    // A few passes at most: each may only be asked for by the cells that the one before brought in.
    constexpr int kMaximumPasses = 4;
    for (int pass = 0; pass < kMaximumPasses; ++pass) {
        m_layoutAskedDuringLayout = false;
        m_layingOutElements = true;
        layOutElements();
        m_layingOutElements = false;
        if (!m_layoutAskedDuringLayout) break;
    }
    m_layoutAskedDuringLayout = false;
}

void CollectionView::layOutElements() {
    const Rect visible = bounds();
    if (!m_lastBounds.isNull() && visible != m_lastBounds && m_layout->shouldInvalidateLayoutForBoundsChange(visible))
        m_layout->invalidateLayout();
    m_lastBounds = visible;
    loadCountsIfNeeded();
    m_layout->prepareIfNeeded();
    setContentSize(m_layout->collectionViewContentSize());

    // The elements of the bounds, each once. Views of elements that left are kept for reuse first, so that the
    // ones that came in take them.
    std::vector<CollectionViewLayoutAttributesPtr> elements;
    std::set<ElementKey> keys;
    for (auto& attributes : m_layout->layoutAttributesForElementsInRect(visible)) {
        if (!attributes || !overlaps(attributes->frame(), visible) || !keys.insert(keyOf(*attributes)).second) continue;
        elements.push_back(std::move(attributes));
    }
    for (auto it = m_visible.begin(); it != m_visible.end();) {
        if (keys.count(it->first)) {
            ++it;
            continue;
        }
        retire(it->first, it->second);
        it = m_visible.erase(it);
    }

    std::map<ElementKey, std::shared_ptr<CollectionReusableView>> shown;
    std::vector<std::pair<long, std::shared_ptr<CollectionReusableView>>> stacked;
    for (const auto& attributes : elements) {
        const ElementKey key = keyOf(*attributes);
        std::shared_ptr<CollectionReusableView> view;
        bool isNew = false;
        if (auto it = m_visible.find(key); it != m_visible.end()) {
            view = it->second;
            m_visible.erase(it);
        } else {
            view = makeView(*attributes);
            isNew = true;
        }
        if (!view) continue;
        view->setFrame(attributes->frame());
        view->setAlpha(attributes->alpha());
        view->setHidden(attributes->isHidden());
        view->layer()->setZPosition(static_cast<Float>(attributes->zIndex()));
        if (view->superview().get() != this) addSubview(view);
        view->applyLayoutAttributes(attributes);
        if (auto cell = std::dynamic_pointer_cast<CollectionViewCell>(view)) {
            const ns::IndexPath ip = attributes->indexPath();
            if (cell->isSelected() != (m_selected.count(ip) > 0)) cell->setSelected(m_selected.count(ip) > 0);
            if (isNew)
                if (auto delegate = this->delegate()) delegate->willDisplayCell(*this, *cell, ip);
        }
        stacked.emplace_back(attributes->zIndex(), view);
        shown.emplace(key, view);
    }
    for (const auto& [key, view] : m_visible) retire(key, view);
    m_visible = std::move(shown);
    // Hit testing follows the order of subviews: views of a higher z-index go in front.
    std::stable_sort(stacked.begin(), stacked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [z, view] : stacked)
        if (z > 0) bringSubviewToFront(view.get());
}

std::vector<std::shared_ptr<CollectionViewCell>> CollectionView::visibleCells() {
    std::vector<std::shared_ptr<CollectionViewCell>> out;
    for (const auto& [key, view] : m_visible)
        if (auto cell = std::dynamic_pointer_cast<CollectionViewCell>(view)) out.push_back(cell);
    return out;
}

std::vector<ns::IndexPath> CollectionView::indexPathsForVisibleItems() {
    std::vector<ns::IndexPath> out;
    for (const auto& [key, view] : m_visible)
        if (std::get<0>(key) == static_cast<int>(CollectionElementCategory::Cell)) out.push_back(std::get<2>(key));
    return out;
}

std::shared_ptr<CollectionViewCell> CollectionView::cellForItemAtIndexPath(ns::IndexPath indexPath) {
    auto it = m_visible.find({static_cast<int>(CollectionElementCategory::Cell), std::string(), indexPath});
    return it == m_visible.end() ? nullptr : std::dynamic_pointer_cast<CollectionViewCell>(it->second);
}

std::optional<ns::IndexPath> CollectionView::indexPathForCell(const CollectionViewCell* cell) {
    for (const auto& [key, view] : m_visible)
        if (view.get() == cell && std::get<0>(key) == static_cast<int>(CollectionElementCategory::Cell))
            return std::get<2>(key);
    return std::nullopt;
}

std::optional<ns::IndexPath> CollectionView::indexPathForItemAtPoint(Point point) {
    if (!m_layout) return std::nullopt;
    m_layout->prepareIfNeeded();
    std::optional<ns::IndexPath> best;
    long bestZ = 0;
    for (const auto& attributes : m_layout->layoutAttributesForElementsInRect(Rect(point.x, point.y, 1, 1))) {
        if (!attributes || attributes->representedElementCategory() != CollectionElementCategory::Cell) continue;
        if (!attributes->frame().contains(point) || attributes->isHidden()) continue;
        if (!best || attributes->zIndex() >= bestZ) {
            best = attributes->indexPath();
            bestZ = attributes->zIndex();
        }
    }
    return best;
}

std::shared_ptr<CollectionReusableView> CollectionView::supplementaryViewForElementKind(const std::string& kind,
                                                                                        ns::IndexPath indexPath) {
    auto it = m_visible.find({static_cast<int>(CollectionElementCategory::SupplementaryView), kind, indexPath});
    return it == m_visible.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<CollectionReusableView>> CollectionView::visibleDecorationViews(const std::string& kind) {
    std::vector<std::shared_ptr<CollectionReusableView>> out;
    for (const auto& [key, view] : m_visible)
        if (std::get<0>(key) == static_cast<int>(CollectionElementCategory::DecorationView) && std::get<1>(key) == kind)
            out.push_back(view);
    return out;
}

CollectionViewLayoutAttributesPtr CollectionView::layoutAttributesForItemAtIndexPath(ns::IndexPath indexPath) {
    if (!m_layout) return nullptr;
    loadCountsIfNeeded();
    m_layout->prepareIfNeeded();
    return m_layout->layoutAttributesForItemAtIndexPath(indexPath);
}

std::vector<ns::IndexPath> CollectionView::indexPathsForSelectedItems() const {
    return {m_selected.begin(), m_selected.end()};
}

void CollectionView::selectItemAtIndexPath(std::optional<ns::IndexPath> indexPath, bool animated,
                                           CollectionViewScrollPosition position) {
    if (!m_allowsSelection) return;
    if (!indexPath || !m_allowsMultipleSelection) {
        for (const ns::IndexPath& ip : std::set(m_selected))
            if (!indexPath || ip != *indexPath) deselectItemAtIndexPath(ip, false);
    }
    if (!indexPath) return;
    m_selected.insert(*indexPath);
    if (auto cell = cellForItemAtIndexPath(*indexPath)) cell->setSelected(true);
    if (position != CollectionViewScrollPosition::None) scrollToItemAtIndexPath(*indexPath, position, animated);
}

void CollectionView::deselectItemAtIndexPath(ns::IndexPath indexPath, bool) {
    m_selected.erase(indexPath);
    if (auto cell = cellForItemAtIndexPath(indexPath)) cell->setSelected(false);
}

void CollectionView::scrollToItemAtIndexPath(ns::IndexPath indexPath, CollectionViewScrollPosition position,
                                             bool animated) {
    auto attributes = layoutAttributesForItemAtIndexPath(indexPath);
    if (!attributes) return;
    const Rect f = attributes->frame();
    const Size view = bounds().size;
    Point offset = contentOffset();
    switch (position) {
        case CollectionViewScrollPosition::None:
            // The least movement that shows the whole item (its leading edge when it is larger than the view).
            if (f.minX() < offset.x || f.width() > view.width) {
                offset.x = f.minX();
            } else if (f.maxX() > offset.x + view.width) {
                offset.x = f.maxX() - view.width;
            }
            if (f.minY() < offset.y || f.height() > view.height) {
                offset.y = f.minY();
            } else if (f.maxY() > offset.y + view.height) {
                offset.y = f.maxY() - view.height;
            }
            break;
        case CollectionViewScrollPosition::Top:
            offset.y = f.minY();
            break;
        case CollectionViewScrollPosition::CenteredVertically:
            offset.y = f.midY() - view.height / 2;
            break;
        case CollectionViewScrollPosition::Bottom:
            offset.y = f.maxY() - view.height;
            break;
        case CollectionViewScrollPosition::Left:
            offset.x = f.minX();
            break;
        case CollectionViewScrollPosition::CenteredHorizontally:
            offset.x = f.midX() - view.width / 2;
            break;
        case CollectionViewScrollPosition::Right:
            offset.x = f.maxX() - view.width;
            break;
    }
    const Size content = m_layout->collectionViewContentSize();
    offset.x = std::max<Float>(0, std::min(offset.x, content.width - view.width));
    offset.y = std::max<Float>(0, std::min(offset.y, content.height - view.height));
    setContentOffset(offset, animated);
}

void CollectionView::setHighlightedItem(std::optional<ns::IndexPath> indexPath) {
    if (m_highlighted == indexPath) return;
    auto delegate = this->delegate();
    if (m_highlighted) {
        if (auto cell = cellForItemAtIndexPath(*m_highlighted)) cell->setHighlighted(false);
        const ns::IndexPath old = *m_highlighted;
        m_highlighted.reset();
        if (delegate) delegate->didUnhighlightItemAtIndexPath(*this, old);
    }
    if (indexPath) {
        if (delegate && !delegate->shouldHighlightItemAtIndexPath(*this, *indexPath)) return;
        m_highlighted = indexPath;
        if (auto cell = cellForItemAtIndexPath(*indexPath)) cell->setHighlighted(true);
        if (delegate) delegate->didHighlightItemAtIndexPath(*this, *indexPath);
    }
}

void CollectionView::userTapped(ns::IndexPath indexPath) {
    if (!m_allowsSelection) return;
    auto delegate = this->delegate();
    if (m_selected.count(indexPath) && m_allowsMultipleSelection) {
        if (delegate && !delegate->shouldDeselectItemAtIndexPath(*this, indexPath)) return;
        deselectItemAtIndexPath(indexPath, false);
        if (delegate) delegate->didDeselectItemAtIndexPath(*this, indexPath);
        return;
    }
    if (delegate && !delegate->shouldSelectItemAtIndexPath(*this, indexPath)) return;
    if (!m_allowsMultipleSelection) {
        for (const ns::IndexPath& ip : std::set(m_selected)) {
            if (ip == indexPath) continue;
            deselectItemAtIndexPath(ip, false);
            if (delegate) delegate->didDeselectItemAtIndexPath(*this, ip);
        }
    }
    m_selected.insert(indexPath);
    if (auto cell = cellForItemAtIndexPath(indexPath)) cell->setSelected(true);
    if (delegate) delegate->didSelectItemAtIndexPath(*this, indexPath);
}

void CollectionView::touchesBegan(const TouchSet& touches, Event* event) {
    if (touches.size() == 1 && m_allowsSelection)
        setHighlightedItem(indexPathForItemAtPoint(touches.front()->locationInView(this)));
    ScrollView::touchesBegan(touches, event);
}

void CollectionView::touchesEnded(const TouchSet& touches, Event* event) {
    const auto tapped = m_highlighted;
    setHighlightedItem(std::nullopt);
    if (tapped && touches.size() == 1 && indexPathForItemAtPoint(touches.front()->locationInView(this)) == tapped)
        userTapped(*tapped);
    ScrollView::touchesEnded(touches, event);
}

void CollectionView::touchesCancelled(const TouchSet& touches, Event* event) {
    setHighlightedItem(std::nullopt);
    ScrollView::touchesCancelled(touches, event);
}

const ns::Class& CollectionView::staticClass() {
    static const ns::Class cls("UICollectionView", &ScrollView::staticClass(),
                               [] { return View::create<CollectionView>(); });
    return cls;
}

const ns::Class& CollectionView::objectClass() const { return staticClass(); }

}  // namespace ui

namespace ui {

void CollectionView::setFrame(const Rect& frame) {
    const Rect before = bounds();
    const bool animatedResize =
        m_layout && !m_lastBounds.isNull() && View::inheritedAnimationDuration() > 0 && frame.size != before.size;
    if (!animatedResize) {
        ScrollView::setFrame(frame);
        return;
    }
    Rect after = before;
    after.size = frame.size;
    if (!m_layout->shouldInvalidateLayoutForBoundsChange(after)) {
        ScrollView::setFrame(frame);
        return;
    }
    // As the platform does for a rotation: the layout learns the old bounds, is prepared for the new size at
    // once, chooses the offset to show, and is told when the animation is over.
    const std::shared_ptr<CollectionViewLayout> layout = m_layout;
    layout->prepareForAnimatedBoundsChange(before);
    ScrollView::setFrame(frame);
    m_lastBounds = bounds();
    layout->invalidateLayout();
    layout->prepareIfNeeded();
    const Size content = layout->collectionViewContentSize();
    setContentSize(content);
    Point proposed = contentOffset();
    proposed.x = std::max<Float>(0, std::min(proposed.x, content.width - frame.size.width));
    proposed.y = std::max<Float>(0, std::min(proposed.y, content.height - frame.size.height));
    setContentOffset(layout->targetContentOffsetForProposedContentOffset(proposed));
    m_lastBounds = bounds();
    std::weak_ptr<CollectionViewLayout> weakLayout = layout;
    // A nested animation inherits the outer one's duration and completes just before it.
    View::animate(
        0, [] {},
        [weakLayout](bool) {
            if (auto l = weakLayout.lock()) l->finalizeAnimatedBoundsChange();
        });
}

}  // namespace ui
