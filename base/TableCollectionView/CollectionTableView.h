// CollectionTableView: the table of one page of a paged collection of tables (TableCollectionView). It knows the
// page it shows (its collection index path) and whether its rows must be loaded again before the page is shown,
// and it lets the collection veto and hear of every reload.
//
//     table->setCollectionTableViewDelegate(collection);   // held weakly
//     table->setCollectionIndexPath(ns::IndexPath{2, 0});  // another page: marked for refresh
//     if (table->shouldRefresh()) table->reloadData();     // asks, reloads, then tells on the next turn of the loop
//
// A new table is marked for refresh; a reload clears the mark; setting a different page path marks it again.
// Ownership: the delegate is held weakly. Main thread only; the did-reload report always comes from the main queue,
// never from inside reloadData.
#pragma once

#include <memory>
#include <optional>

#include "ZOVClasses/ZOVTableView.h"
#include "ns/IndexPath.h"

class CollectionTableView;

// What a page table asks of and tells its collection; both operations optional.
class CollectionTableViewDelegate {
public:
    virtual ~CollectionTableViewDelegate() = default;
    // Whether the table may reload now; false keeps its rows and its refresh mark.
    virtual bool collectionTableViewShouldReload(CollectionTableView& /*table*/) { return true; }
    // After a reload, once the table has laid out its new rows.
    virtual void collectionTableViewDidReload(CollectionTableView& /*table*/) {}
};

class CollectionTableView : public ZOVTableView {
public:
    using ZOVTableView::ZOVTableView;

    // The page shown (its section is the page); none until the collection sets it.
    const std::optional<ns::IndexPath>& collectionIndexPath() const { return m_collectionIndexPath; }
    // A path other than the current one (by value) marks the table for refresh; the same one leaves the mark.
    void setCollectionIndexPath(const std::optional<ns::IndexPath>& indexPath);
    bool shouldRefresh() const { return m_shouldRefresh; }
    void setShouldRefresh(bool refresh) { m_shouldRefresh = refresh; }
    std::shared_ptr<CollectionTableViewDelegate> collectionTableViewDelegate() const {
        return m_collectionTableViewDelegate.lock();
    }
    void setCollectionTableViewDelegate(const std::shared_ptr<CollectionTableViewDelegate>& delegate) {
        m_collectionTableViewDelegate = delegate;
    }

    // Run by every way of creating the table: marked for refresh.
    void postInit() override;
    // Unless the delegate refuses: clears the mark, reloads, and queues the did-reload report on the main queue.
    void reloadData() override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    void customInit() { m_shouldRefresh = true; }

    std::optional<ns::IndexPath> m_collectionIndexPath;
    bool m_shouldRefresh{true};
    std::weak_ptr<CollectionTableViewDelegate> m_collectionTableViewDelegate;
};
