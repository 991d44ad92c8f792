// TableCollectionView: a horizontally paged collection whose pages are tables. Each collection section is one
// page; a page holds one or more tables side by side, each in a TableCollectionViewCell. The view tracks the page
// shown, tells its delegate when a page comes into view and when the user swipes to another page, keeps each
// page's table across reuse, marks tables for reloading while they are off screen, and can dim the pages while the
// user drags.
//
//     auto pages = ui::View::create<TableCollectionView>(frame);
//     pages->setTableCollectionDelegate(form);      // held weakly; also the tables' data source and delegate
//     pages->setNumOfTableViews(sections);
//     pages->setUseSameCellIdentifier(false);       // each page keeps its own table
//     pages->applySelectedSection(2);               // fades to page 2, then didScrolledToSection(…, NO, tables)
//
// The delegate registers its table cells in tableCollectionViewDidInitializedTableView and reloads a table that is
// marked (shouldRefresh) in tableCollectionViewWillDisplayTableView. The view answers its own collection data
// source, collection delegate, flow-layout delegate and scroll delegate, and its tables' CollectionTableViewDelegate.
// Ownership: the view owns its flow layout, its cells and their tables; the dimming view lives in the view's
// superview; the delegate is held weakly. Main thread only; the only deferred work is the return to the selected
// page after a size change, queued on the main queue.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TableCollectionView/CollectionTableView.h"
#include "ZOVClasses/ZOVCollectionView.h"
#include "ZOVClasses/ZOVCollectionViewCell.h"
#include "ns/IndexPath.h"
#include "ui/CollectionViewFlowLayout.h"

class TableCollectionView;
class ZOVView;
namespace ui {
class Nib;
}

// The page cell: a themed collection cell filled by one page table (the nib "TableCollectionViewCell").
class TableCollectionViewCell : public ZOVCollectionViewCell {
public:
    // A cell from its nib, registered by this class; null only if the nib is missing.
    static std::shared_ptr<TableCollectionViewCell> newFromXib();
    static bool registerNib();

    std::shared_ptr<CollectionTableView> mainTableView() const { return m_mainTableView.lock(); }
    // The table shows no empty rows below the last one and draws no separators of its own.
    void awakeFromNib() override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend struct TableCollectionViewCellNib;
    std::weak_ptr<CollectionTableView> m_mainTableView;
};

// What the paged view tells its delegate; every operation optional.
class TableCollectionViewDelegate {
public:
    virtual ~TableCollectionViewDelegate() = default;
    // A page cell's table is met for the first time: register its cells here.
    virtual void tableCollectionViewDidInitializedTableView(TableCollectionView& /*view*/,
                                                            const std::shared_ptr<CollectionTableView>& /*table*/,
                                                            ns::IndexPath /*indexPath*/) {}
    // A page's table is about to appear: reload it when it is marked.
    virtual void tableCollectionViewWillDisplayTableView(TableCollectionView& /*view*/,
                                                         const std::shared_ptr<CollectionTableView>& /*table*/,
                                                         ns::IndexPath /*indexPath*/) {}
    // A page change by code starts (byDragging is then false).
    virtual void tableCollectionViewWillScrollToSection(TableCollectionView& /*view*/, std::uint64_t /*section*/,
                                                        std::uint64_t /*fromSection*/, bool /*byDragging*/) {}
    // The selected page changed; byDragging is true when the user swiped there. The tables are the new page's
    // visible ones, in item order.
    virtual void tableCollectionViewDidScrolledToSection(
        TableCollectionView& /*view*/, std::uint64_t /*section*/, std::uint64_t /*fromSection*/, bool /*byDragging*/,
        const std::vector<std::shared_ptr<CollectionTableView>>& /*visibleTableViews*/) {}
    // Whether a page table may reload now.
    virtual bool tableCollectionViewShouldReloadTableView(TableCollectionView& /*view*/,
                                                          CollectionTableView& /*table*/) {
        return true;
    }
    virtual void tableCollectionViewDidReloadTableView(TableCollectionView& /*view*/, CollectionTableView& /*table*/) {}
};

class TableCollectionView : public ZOVCollectionView,
                            public ui::CollectionViewDataSource,
                            public ui::CollectionViewDelegate,
                            public ui::CollectionViewDelegateFlowLayout,
                            public CollectionTableViewDelegate {
public:
    static constexpr std::uint64_t kNotFound = std::uint64_t(INT64_MAX);
    static constexpr const char* kSameCellIdentifier = "tableCollectionViewCellIdentifier";
    static constexpr double kPageFadeDuration = 0.45;
    static constexpr double kDisabledViewFadeDuration = 0.3;
    // The theme background colour of the dimming view.
    static constexpr std::int64_t kDisabledViewColorIndex = 11;

    // A view over the given layout (a flow layout is set up as the view's own; another layout is kept as given).
    static std::shared_ptr<TableCollectionView> create(const ui::Rect& frame,
                                                       const std::shared_ptr<ui::CollectionViewLayout>& layout);

    // ---- Delegate ----
    std::shared_ptr<TableCollectionViewDelegate> tableCollectionDelegate() const {
        return m_tableCollectionDelegate.lock();
    }
    // Stores it and makes the view its own collection data source and delegate; null clears both (no pages).
    void setTableCollectionDelegate(const std::shared_ptr<TableCollectionViewDelegate>& delegate);

    // ---- Pages ----
    std::uint64_t numOfTableViews() const { return m_numOfTableViews; }
    void setNumOfTableViews(std::uint64_t count) { m_numOfTableViews = count; }
    std::uint64_t numOfTableViewsPerSection() const { return m_numOfTableViewsPerSection; }
    void setNumOfTableViewsPerSection(std::uint64_t count) { m_numOfTableViewsPerSection = count; }
    bool useSameCellIdentifier() const { return m_useSameCellIdentifier; }
    void setUseSameCellIdentifier(bool same) { m_useSameCellIdentifier = same; }
    std::uint64_t selectedSection() const { return m_selectedSection; }
    ui::Size currentSize() const { return m_currentSize; }
    // The view's own flow layout, or null when it was given another layout.
    std::shared_ptr<ui::CollectionViewFlowLayout> tableCollectionFlowLayout() const;

    // applySelectedSection(section, true).
    void applySelectedSection(std::uint64_t section);
    // Selects a page: with scroll the view fades out, jumps there and fades in (0.45 s), telling the delegate
    // before (will-scroll) and after (did-scroll, byDragging false); without scroll (the user swiped there) it
    // tells did-scroll at once with byDragging true. The page already selected is only scrolled to (with scroll).
    // Nothing for kNotFound, a page not below numOfTableViews, or without a delegate.
    void applySelectedSection(std::uint64_t section, bool scrollToItem);
    // The page at the scroll position; kNotFound while the view has no size.
    std::uint64_t getCurrentSection() const;

    // ---- Tables ----
    std::shared_ptr<CollectionTableView> getVisibleTableViewForIndexPath(ns::IndexPath indexPath);
    // The visible tables of the page in item order, for the scroll position now (the view is laid out first);
    // empty for kNotFound.
    std::vector<std::shared_ptr<CollectionTableView>> getVisibleTableViewsForSection(std::uint64_t section);
    void reloadVisibleTables();
    // refreshTableViewDataAtIndexPath for every table of every page.
    void refreshTableViewsData();
    // A visible table is marked for refresh now; another index path is kept (once) until its table next appears.
    void refreshTableViewDataAtIndexPath(ns::IndexPath indexPath);
    const std::vector<ns::IndexPath>& refreshIndexPathMutableArray() const { return m_refreshIndexPaths; }
    const std::vector<std::string>& registeredCellsMutableArray() const { return m_registeredCells; }
    // The nib "TableCollectionViewCell", found on first read.
    std::shared_ptr<ui::Nib> collectionCellNib();

    // The page cell of the index path (registering its identifier's nib the first time), its table set up for
    // the page; null for no index path.
    std::shared_ptr<TableCollectionViewCell> checkAndGetCellForIndexPath(const std::optional<ns::IndexPath>& indexPath);
    // The shared identifier, or "collectionViewCellIdentifier_<section>_<item>"; none for no index path.
    std::optional<std::string> getCellIdentifierForIndexPath(const std::optional<ns::IndexPath>& indexPath) const;

    // ---- Dimming view ----
    bool showDisableViewOnScroll() const { return m_showDisableViewOnScroll; }
    // False removes an existing dimming view.
    void setShowDisableViewOnScroll(bool show);
    // Made on first read while showDisableViewOnScroll is on and the view has a superview; else the stored one.
    std::shared_ptr<ZOVView> disabledView();
    // Fades the dimming view in (to the front) or out (to the back) over 0.3 seconds.
    void showDisabledView(bool show);
    void disabledViewDidTapped();

    // ---- Collection data source, delegate and flow-layout delegate ----
    // (The collection's own queries of the same names stay reachable.)
    using ui::CollectionView::cellForItemAtIndexPath;
    using ui::CollectionView::numberOfItemsInSection;
    long numberOfSectionsInCollectionView(ui::CollectionView& collectionView) override;
    long numberOfItemsInSection(ui::CollectionView& collectionView, long section) override;
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView& collectionView,
                                                                   ns::IndexPath indexPath) override;
    void willDisplayCell(ui::CollectionView& collectionView, ui::CollectionViewCell& cell,
                         ns::IndexPath indexPath) override;
    std::optional<ui::Size> sizeForItemAtIndexPath(ui::CollectionView& collectionView, ui::CollectionViewLayout& layout,
                                                   ns::IndexPath indexPath) override;
    void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;

    // ---- The tables' reload questions, passed on to the delegate ----
    bool collectionTableViewShouldReload(CollectionTableView& table) override;
    void collectionTableViewDidReload(CollectionTableView& table) override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void initialize() override;
    void layoutSubviews() override;

private:
    void customInit();
    std::shared_ptr<TableCollectionView> self();
    void markPending(const std::shared_ptr<CollectionTableView>& table, ns::IndexPath indexPath);

    std::uint64_t m_numOfTableViewsPerSection{1};
    std::vector<std::string> m_registeredCells;
    std::vector<ns::IndexPath> m_refreshIndexPaths;
    std::shared_ptr<ui::Nib> m_collectionCellNib;
    ui::Size m_currentSize{};
    std::uint64_t m_selectedSection{0};
    std::shared_ptr<ZOVView> m_disabledView;
    std::uint64_t m_numOfTableViews{1};
    bool m_useSameCellIdentifier{true};
    bool m_showDisableViewOnScroll{false};
    std::weak_ptr<TableCollectionViewDelegate> m_tableCollectionDelegate;
};
