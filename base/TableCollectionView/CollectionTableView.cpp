/*
 * Puts a question to the collection before a table reload and a report to it afterwards, around a
 * refresh mark that a new page path raises and an allowed reload lowers.
 */
#include "TableCollectionView/CollectionTableView.h"

#include "ns/Dispatch.h"

void CollectionTableView::postInit() {
    ZOVTableView::postInit();
    customInit();
}

void CollectionTableView::setCollectionIndexPath(const std::optional<ns::IndexPath>& indexPath) {
    m_shouldRefresh = m_shouldRefresh || indexPath != m_collectionIndexPath;
    m_collectionIndexPath = indexPath;
}

void CollectionTableView::reloadData() {
    if (auto delegate = collectionTableViewDelegate()) {
        if (!delegate->collectionTableViewShouldReload(*this)) return;
    }
    // Lowered before the base reload, so that a mark raised during that call is kept for the next
    // one.
    m_shouldRefresh = false;
    ZOVTableView::reloadData();
    std::weak_ptr<CollectionTableView> weakSelf = std::static_pointer_cast<CollectionTableView>(shared_from_this());
    // The weak pointer lets the table go away before its report is due.
    ns::dispatchAsync(ns::mainQueue(), [weakSelf] {
        auto self = weakSelf.lock();
        if (!self) return;
        if (auto delegate = self->collectionTableViewDelegate()) delegate->collectionTableViewDidReload(*self);
    });
}

const ns::Class& CollectionTableView::staticClass() {
    static const ns::Class cls("CollectionTableView", &ZOVTableView::staticClass(),
                               [] { return ui::View::create<CollectionTableView>(); });
    return cls;
}
const ns::Class& CollectionTableView::objectClass() const { return staticClass(); }
