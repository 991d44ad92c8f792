/*
 * Lays out tables as pages of a collection that serves as its own data source and delegate. A page
 * cell is dequeued in checkAndGetCellForIndexPath, where its table is wired up once, and announced
 * in willDisplayCell, where the delegate can reload the table. Refresh requests for tables without
 * a visible cell wait in m_refreshIndexPaths until one of these two steps turns them into the
 * table's own mark. Page changes, whether made by code or by the end of a swipe, meet in
 * applySelectedSection, which keeps m_selectedSection and reports to the delegate.
 */
#include "TableCollectionView/TableCollectionView.h"

#include <algorithm>
#include <cmath>

#include "Categories/UIViewConstraints.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVView.h"
#include "ns/Dispatch.h"
#include "ui/GestureRecognizer.h"
#include "ui/Nib.h"

namespace {

constexpr const char* kCellNibName = "TableCollectionViewCell";
// The nib's design size; the collection sizes each cell.
constexpr ui::Rect kCellNibFrame{0, 0, 320, 480};

}  // namespace

// ---- The page cell and its nib ----

struct TableCollectionViewCellNib {
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>&) {
        auto cell = ui::View::create<TableCollectionViewCell>(kCellNibFrame);
        auto table = ui::View::create<CollectionTableView>(kCellNibFrame);
        UIViewConstraints::addSubview(cell->contentView(), table, ns::Value());
        // The cell keeps only a weak pointer; as a subview of the content view the table outlives
        // this function.
        cell->m_mainTableView = table;
        return {cell};
    }
};

bool TableCollectionViewCell::registerNib() {
    // The local static runs the registration once, however often newFromXib and collectionCellNib
    // ask, and also serves a caller that comes before the start-up initialiser below.
    static const bool registered = [] {
        ui::Nib::registerNib(kCellNibName, &TableCollectionViewCellNib::build);
        return true;
    }();
    return registered;
}

[[maybe_unused]] static const bool kTableCollectionViewCellNibRegistration = TableCollectionViewCell::registerNib();

std::shared_ptr<TableCollectionViewCell> TableCollectionViewCell::newFromXib() {
    registerNib();
    return ZOVCollectionViewCell::newFromXib<TableCollectionViewCell>();
}

void TableCollectionViewCell::awakeFromNib() {
    ZOVCollectionViewCell::awakeFromNib();
    if (auto table = mainTableView()) {
        table->hideEmptyCells();
        table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    }
}

const ns::Class& TableCollectionViewCell::staticClass() {
    static const ns::Class cls("TableCollectionViewCell", &ZOVCollectionViewCell::staticClass(),
                               [] { return ui::View::create<TableCollectionViewCell>(); });
    return cls;
}
const ns::Class& TableCollectionViewCell::objectClass() const { return staticClass(); }

// ---- Creation ----

std::shared_ptr<TableCollectionView> TableCollectionView::create(
    const ui::Rect& frame, const std::shared_ptr<ui::CollectionViewLayout>& layout) {
    auto view = ui::View::create<TableCollectionView>(frame);
    // customInit must follow setCollectionViewLayout, because it configures whichever layout is
    // installed when it runs.
    if (layout) {
        view->setCollectionViewLayout(layout);
        view->customInit();
    }
    return view;
}

void TableCollectionView::initialize() {
    ZOVCollectionView::initialize();
    customInit();
}

// Belongs before the delegate and the page counts are set: it clears the collection's data source
// and delegate and goes back to one page with one table. A layout is made only if there is none;
// one that is not a flow layout leaves flow null and keeps its own settings.
void TableCollectionView::customInit() {
    setPagingEnabled(true);
    ui::CollectionView::setDelegate(nullptr);
    setDataSource(nullptr);
    m_numOfTableViews = 1;
    m_numOfTableViewsPerSection = 1;
    m_selectedSection = 0;
    m_useSameCellIdentifier = true;
    auto flow = tableCollectionFlowLayout();
    if (!collectionViewLayout()) {
        flow = std::make_shared<ui::CollectionViewFlowLayout>();
        setCollectionViewLayout(flow);
    }
    if (!flow) return;
    flow->setHeaderReferenceSize({0, 0});
    flow->setScrollDirection(ui::CollectionViewScrollDirection::Horizontal);
    // This size is what sizeForItemAtIndexPath falls back on while the frame has no area;
    // otherwise that method works from the current frame.
    flow->setItemSize(frame().size);
    flow->setMinimumLineSpacing(0);
    flow->setMinimumInteritemSpacing(0);
}

std::shared_ptr<TableCollectionView> TableCollectionView::self() {
    return std::static_pointer_cast<TableCollectionView>(std::static_pointer_cast<ui::View>(shared_from_this()));
}

std::shared_ptr<ui::CollectionViewFlowLayout> TableCollectionView::tableCollectionFlowLayout() const {
    return std::dynamic_pointer_cast<ui::CollectionViewFlowLayout>(collectionViewLayout());
}

void TableCollectionView::setTableCollectionDelegate(const std::shared_ptr<TableCollectionViewDelegate>& delegate) {
    m_tableCollectionDelegate = delegate;
    // The collection delegate doubles as a sign that there are pages to show: layoutSubviews does
    // nothing about a new size while it is null.
    if (delegate) {
        auto me = self();
        setDataSource(me);
        ui::CollectionView::setDelegate(me);
    } else {
        setDataSource(nullptr);
        ui::CollectionView::setDelegate(nullptr);
    }
}

// ---- Pages and sizes ----

long TableCollectionView::numberOfSectionsInCollectionView(ui::CollectionView&) {
    // The delegate is weak and can vanish without a call to the setter, so it is checked on each
    // query; without it the collection is empty.
    return tableCollectionDelegate() ? static_cast<long>(m_numOfTableViews) : 0;
}

long TableCollectionView::numberOfItemsInSection(ui::CollectionView&, long) {
    return tableCollectionDelegate() ? static_cast<long>(m_numOfTableViewsPerSection) : 0;
}

std::optional<ui::Size> TableCollectionView::sizeForItemAtIndexPath(ui::CollectionView&,
                                                                    ui::CollectionViewLayout& layout,
                                                                    ns::IndexPath indexPath) {
    const ui::Size size = frame().size;
    auto flow = dynamic_cast<ui::CollectionViewFlowLayout*>(&layout);
    if (size.width <= 0 || size.height <= 0) {
        if (flow) return flow->itemSize();
        return std::nullopt;
    }
    const std::uint64_t n = m_numOfTableViewsPerSection;
    // One table takes the whole page. The test also keeps a count of 0 away from the divisions
    // below.
    if (n < 2 || !flow) return size;
    const bool last = static_cast<std::uint64_t>(indexPath.item()) + 1 == n;
    const double count = static_cast<double>(n);
    if (flow->scrollDirection() == ui::CollectionViewScrollDirection::Horizontal) {
        const double spacing = flow->minimumInteritemSpacing();
        // Shares are rounded to whole points and the last table takes up the difference, so the
        // page is filled exactly. With width 320, three tables and no spacing, 106.67 rounds to
        // 107, and the last gets 320 - 2 * 107 = 106.
        const double share = std::round((size.width - spacing * (count - 1)) / count);
        return ui::Size{last ? size.width - (spacing + share) * (count - 1) : share, size.height};
    }
    const double spacing = flow->minimumLineSpacing();
    // The same split by height: 480 for seven tables gives 68.57, rounded to 69, and leaves 480 -
    // 6 * 69 = 66 for the last.
    const double share = std::round((size.height - spacing * (count - 1)) / count);
    return ui::Size{size.width, last ? size.height - (spacing + share) * (count - 1) : share};
}

void TableCollectionView::layoutSubviews() {
    ZOVCollectionView::layoutSubviews();
    const ui::Size size = frame().size;
    if (size == m_currentSize || size.width <= 0 || size.height <= 0 || !ui::CollectionView::delegate()) return;
    // Stored only once there is a delegate, so a size met earlier is still handled in the first
    // layout pass after one is set. Later passes with the same size stop at the test above.
    m_currentSize = size;
    if (auto layout = collectionViewLayout()) layout->invalidateLayout();
    if (m_selectedSection == kNotFound) return;
    // Back to the same page after a rotation or a resize, once this pass is over.
    std::weak_ptr<TableCollectionView> weakSelf = self();
    // When the width grows from 320 to 480, page 2 starts at 960 instead of 640, and the old
    // offset would fall in page 1 (640 / 480 = 1.33). The selection is read when the block runs,
    // so a page chosen in the meantime wins.
    ns::dispatchAsync(ns::mainQueue(), [weakSelf] {
        if (auto me = weakSelf.lock()) me->applySelectedSection(me->m_selectedSection);
    });
}

// ---- Selecting a page ----

void TableCollectionView::applySelectedSection(std::uint64_t section) { applySelectedSection(section, true); }

void TableCollectionView::applySelectedSection(std::uint64_t section, bool scrollToItem) {
    auto delegate = tableCollectionDelegate();
    if (section == kNotFound || section >= m_numOfTableViews || !delegate) return;
    const ns::IndexPath first = ns::IndexPath::forRow(0, static_cast<std::int64_t>(section));
    // Page 0 is selected from the start, so asking for it on a new view only scrolls and brings no
    // delegate call. The return after a resize takes this path too and stays silent.
    if (section == m_selectedSection) {
        if (scrollToItem) scrollToItemAtIndexPath(first, ui::CollectionViewScrollPosition::None, false);
        return;
    }
    const std::uint64_t old = m_selectedSection;
    // Changed before the delegate hears of it, so selectedSection already gives the new page
    // inside both callbacks; the page left behind is passed as an argument.
    m_selectedSection = section;
    if (!scrollToItem) {
        delegate->tableCollectionViewDidScrolledToSection(*this, section, old, true,
                                                          getVisibleTableViewsForSection(section));
        return;
    }
    delegate->tableCollectionViewWillScrollToSection(*this, section, old, false);
    // Hidden before the unanimated jump, so the change of page is not seen; the animation then
    // brings the view back.
    setAlpha(0);
    scrollToItemAtIndexPath(first, ui::CollectionViewScrollPosition::None, false);
    std::weak_ptr<TableCollectionView> weakSelf = self();
    ui::View::animate(
        kPageFadeDuration,
        [weakSelf] {
            if (auto me = weakSelf.lock()) me->setAlpha(1.0);
        },
        [weakSelf, section, old](bool) {
            // View and delegate are looked up again because either may be gone when the fade ends.
            // A second selection during the fade does not cancel this report: it still names its
            // own two pages, with whatever tables of its section are visible by then, possibly
            // none.
            auto me = weakSelf.lock();
            if (!me) return;
            auto d = me->tableCollectionDelegate();
            if (!d) return;
            d->tableCollectionViewDidScrolledToSection(*me, section, old, false,
                                                       me->getVisibleTableViewsForSection(section));
        });
}

std::uint64_t TableCollectionView::getCurrentSection() const {
    const ui::Size size = frame().size;
    if (size.width <= 0 || size.height <= 0) return kNotFound;
    auto flow = tableCollectionFlowLayout();
    const bool vertical = flow && flow->scrollDirection() == ui::CollectionViewScrollDirection::Vertical;
    const double page = vertical ? contentOffset().y / size.height : contentOffset().x / size.width;
    // The fraction is cut off, so a page counts until it has been scrolled out entirely: offset
    // 480 at width 320 is 1.5 and gives page 1. A pull before the first page gives 0. There is no
    // upper limit here; applySelectedSection turns away a page past the end.
    return page <= 0 ? 0 : static_cast<std::uint64_t>(page);
}

// ---- User swipes ----

void TableCollectionView::scrollViewWillBeginDragging(ui::ScrollView&) { showDisabledView(true); }

void TableCollectionView::scrollViewDidEndDecelerating(ui::ScrollView&) {
    const std::uint64_t current = getCurrentSection();
    // The swipe has already moved the content, so only the selection and the report follow,
    // without a scroll. A swipe that falls back to the selected page reports nothing.
    if (current != kNotFound && current != m_selectedSection) applySelectedSection(current, false);
    showDisabledView(false);
}

// ---- Page cells ----

std::shared_ptr<ui::Nib> TableCollectionView::collectionCellNib() {
    if (!m_collectionCellNib) {
        // The name must be registered before the lookup below can find it.
        TableCollectionViewCell::registerNib();
        m_collectionCellNib = ui::Nib::nibWithName(kCellNibName);
    }
    return m_collectionCellNib;
}

std::optional<std::string> TableCollectionView::getCellIdentifierForIndexPath(
    const std::optional<ns::IndexPath>& indexPath) const {
    if (!indexPath) return std::nullopt;
    // With a shared identifier a cell can be reused for another page, and the new path then marks
    // its table for refresh. With one identifier per path, such as
    // "collectionViewCellIdentifier_2_0", a cell comes back only to its own page and keeps its
    // rows.
    if (m_useSameCellIdentifier) return std::string(kSameCellIdentifier);
    return "collectionViewCellIdentifier_" + std::to_string(indexPath->section) + "_" +
           std::to_string(indexPath->item());
}

std::shared_ptr<TableCollectionViewCell> TableCollectionView::checkAndGetCellForIndexPath(
    const std::optional<ns::IndexPath>& indexPath) {
    const std::optional<std::string> identifier = getCellIdentifierForIndexPath(indexPath);
    if (!identifier) return nullptr;
    // Each identifier is registered once, just before its first dequeue. The factory builds a
    // fresh cell from the nib on every call and takes the first object, which is the cell that
    // build returns.
    if (std::find(m_registeredCells.begin(), m_registeredCells.end(), *identifier) == m_registeredCells.end()) {
        std::shared_ptr<ui::Nib> nib = collectionCellNib();
        registerCell(*identifier, [nib]() -> std::shared_ptr<ui::CollectionViewCell> {
            if (!nib) return nullptr;
            const auto objects = nib->instantiateWithOwner(nullptr);
            return objects.empty() ? nullptr : std::dynamic_pointer_cast<ui::CollectionViewCell>(objects.front());
        });
        m_registeredCells.push_back(*identifier);
    }
    auto cell = std::dynamic_pointer_cast<TableCollectionViewCell>(dequeueReusableCell(*identifier, *indexPath));
    if (!cell) return nullptr;
    auto table = cell->mainTableView();
    if (!table) return cell;
    // Comes before the mark is read below: a table reused from another page is marked by this
    // call.
    table->setCollectionIndexPath(*indexPath);
    auto pending = std::find(m_refreshIndexPaths.begin(), m_refreshIndexPaths.end(), *indexPath);
    // A collection delegate on the table shows that it was set up before. A table met for the
    // first time needs no mark from the pending list, since it is created with one.
    if (table->collectionTableViewDelegate()) {
        if (pending != m_refreshIndexPaths.end()) table->setShouldRefresh(true);
    } else {
        auto delegate = tableCollectionDelegate();
        // The casts give null when the delegate does not implement the table interfaces, so a
        // delegate that wants to fill the pages has to derive from them as well.
        table->setDataSource(std::dynamic_pointer_cast<ui::TableViewDataSource>(delegate));
        table->setDelegate(std::dynamic_pointer_cast<ui::TableViewDelegate>(delegate));
        table->setCollectionTableViewDelegate(self());
        if (delegate) delegate->tableCollectionViewDidInitializedTableView(*this, table, *indexPath);
    }
    if (table->shouldRefresh()) {
        // Searched again because the delegate call above may have changed the list and left the
        // earlier iterator invalid. The path can be dropped, as the table's own mark now carries
        // the request.
        pending = std::find(m_refreshIndexPaths.begin(), m_refreshIndexPaths.end(), *indexPath);
        if (pending != m_refreshIndexPaths.end()) m_refreshIndexPaths.erase(pending);
    }
    return cell;
}

std::shared_ptr<ui::CollectionViewCell> TableCollectionView::cellForItemAtIndexPath(ui::CollectionView&,
                                                                                    ns::IndexPath indexPath) {
    return checkAndGetCellForIndexPath(indexPath);
}

void TableCollectionView::willDisplayCell(ui::CollectionView&, ui::CollectionViewCell& cell, ns::IndexPath indexPath) {
    auto page = std::dynamic_pointer_cast<TableCollectionViewCell>(cell.shared_from_this());
    if (!page) return;
    if (page->superview().get() != this) addSubview(page);
    auto table = page->mainTableView();
    if (!table) return;
    table->setCollectionIndexPath(indexPath);
    // Catches a request that arrived after the cell was dequeued but before it was shown. The mark
    // has to be set ahead of the delegate call below, which is where a marked table gets reloaded.
    auto pending = std::find(m_refreshIndexPaths.begin(), m_refreshIndexPaths.end(), indexPath);
    if (pending != m_refreshIndexPaths.end()) {
        m_refreshIndexPaths.erase(pending);
        table->setShouldRefresh(true);
    }
    if (auto delegate = tableCollectionDelegate())
        delegate->tableCollectionViewWillDisplayTableView(*this, table, indexPath);
}

// ---- Tables ----

std::shared_ptr<CollectionTableView> TableCollectionView::getVisibleTableViewForIndexPath(ns::IndexPath indexPath) {
    // The qualified call asks the collection for a cell it already has; the data source method of
    // the same name would dequeue one.
    auto cell =
        std::dynamic_pointer_cast<TableCollectionViewCell>(ui::CollectionView::cellForItemAtIndexPath(indexPath));
    return cell ? cell->mainTableView() : nullptr;
}

std::vector<std::shared_ptr<CollectionTableView>> TableCollectionView::getVisibleTableViewsForSection(
    std::uint64_t section) {
    std::vector<std::shared_ptr<CollectionTableView>> tables;
    if (section == kNotFound) return tables;
    // The cells of what the bounds show now (after a jump or the last step of a swipe, the next layout pass would
    // make them).
    layoutIfNeeded();
    std::vector<ns::IndexPath> paths;
    for (const ns::IndexPath& path : indexPathsForVisibleItems())
        if (static_cast<std::uint64_t>(path.section) == section) paths.push_back(path);
    // Sorted here so that the item order promised to the delegate does not depend on the order in
    // which the collection lists its visible items.
    std::sort(paths.begin(), paths.end());
    for (const ns::IndexPath& path : paths)
        if (auto table = getVisibleTableViewForIndexPath(path)) tables.push_back(table);
    return tables;
}

void TableCollectionView::reloadVisibleTables() {
    for (const auto& cell : visibleCells()) {
        auto page = std::dynamic_pointer_cast<TableCollectionViewCell>(cell);
        if (!page) continue;
        // Goes through the table's own reloadData, so the delegate can still refuse table by
        // table.
        if (auto table = page->mainTableView()) table->reloadData();
    }
}

// Reloads nothing by itself. With three pages of two tables and one page visible, two tables are
// marked and four paths are put on the waiting list. The counts are those of the moment, so set
// them first.
void TableCollectionView::refreshTableViewsData() {
    for (std::uint64_t section = 0; section < m_numOfTableViews; ++section) {
        for (std::uint64_t item = 0; item < m_numOfTableViewsPerSection; ++item) {
            refreshTableViewDataAtIndexPath(
                ns::IndexPath::forRow(static_cast<std::int64_t>(item), static_cast<std::int64_t>(section)));
        }
    }
}

void TableCollectionView::refreshTableViewDataAtIndexPath(ns::IndexPath indexPath) {
    auto pending = std::find(m_refreshIndexPaths.begin(), m_refreshIndexPaths.end(), indexPath);
    if (auto table = getVisibleTableViewForIndexPath(indexPath)) {
        // A visible table keeps its old rows until something calls its reloadData, for example
        // reloadVisibleTables. Any waiting entry is dropped, or the table would be marked a second
        // time when next displayed.
        table->setShouldRefresh(true);
        if (pending != m_refreshIndexPaths.end()) m_refreshIndexPaths.erase(pending);
    } else if (pending == m_refreshIndexPaths.end()) {
        m_refreshIndexPaths.push_back(indexPath);
    }
}

bool TableCollectionView::collectionTableViewShouldReload(CollectionTableView& table) {
    auto delegate = tableCollectionDelegate();
    // Without a delegate nobody objects, and the reload goes ahead.
    return delegate ? delegate->tableCollectionViewShouldReloadTableView(*this, table) : true;
}

void TableCollectionView::collectionTableViewDidReload(CollectionTableView& table) {
    if (auto delegate = tableCollectionDelegate()) delegate->tableCollectionViewDidReloadTableView(*this, table);
}

// ---- Dimming view ----

std::shared_ptr<ZOVView> TableCollectionView::disabledView() {
    auto parent = superview();
    // Gives the stored view, or null when there is none and dimming is off or the view has no
    // parent yet.
    if (!m_showDisableViewOnScroll || !parent || m_disabledView) return m_disabledView;
    auto dimming = ui::View::create<ZOVView>(frame());
    dimming->applyTheme(0, nullptr);
    UIViewTheme::applyThemeBackgroundColor(dimming, kDisabledViewColorIndex);
    dimming->setUserInteractionEnabled(true);
    dimming->setAlpha(0);
    // Added to the parent rather than to this view, so it stays in place while the pages scroll.
    // The constraints below tie its edges to this view, and so need it in the parent first.
    parent->addSubview(dimming);
    UIViewConstraints::addConstraints(
        std::static_pointer_cast<ui::View>(self()),
        ns::Value{{"alignleft", 0}, {"alignright", 0}, {"aligntop", 0}, {"alignbottom", 0}}, dimming);
    auto tap = ui::GestureRecognizer::create<ui::TapGestureRecognizer>();
    // A strong pointer would close a ring: this view holds the dimming view, which holds the
    // recogniser and its action.
    std::weak_ptr<TableCollectionView> weakSelf = self();
    tap->addAction([weakSelf](ui::GestureRecognizer&) {
        if (auto me = weakSelf.lock()) me->disabledViewDidTapped();
    });
    dimming->addGestureRecognizer(tap);
    m_disabledView = dimming;
    return m_disabledView;
}

void TableCollectionView::disabledViewDidTapped() { showDisabledView(false); }

void TableCollectionView::showDisabledView(bool show) {
    auto dimming = disabledView();
    const double target = show ? 1.0 : 0.0;
    // Nothing happens when the alpha is already at its target, which includes a hide request that
    // has only just created the view with alpha 0.
    if (!dimming || dimming->alpha() == target) return;
    ui::View::animate(kDisabledViewFadeDuration, [dimming, target] { dimming->setAlpha(target); });
    // The stacking order changes at once, without waiting for the fade. In front, the dimming view
    // takes the touches over the pages, and a tap on it hides it again.
    if (auto parent = dimming->superview()) {
        if (show) {
            parent->bringSubviewToFront(dimming.get());
        } else {
            parent->sendSubviewToBack(dimming.get());
        }
    }
}

void TableCollectionView::setShowDisableViewOnScroll(bool show) {
    m_showDisableViewOnScroll = show;
    if (show || !m_disabledView) return;
    // The parent holds the dimming view as well, so clearing the member alone would leave it on
    // screen. After the reset, disabledView can make a new one once dimming is turned on again.
    m_disabledView->removeFromSuperview();
    m_disabledView.reset();
}

const ns::Class& TableCollectionView::staticClass() {
    static const ns::Class cls("TableCollectionView", &ZOVCollectionView::staticClass(),
                               [] { return ui::View::create<TableCollectionView>(); });
    return cls;
}
const ns::Class& TableCollectionView::objectClass() const { return staticClass(); }
