/*
 * Climbs from a view through its superviews to the collection parts around it, with one shared
 * template search doing the climbing for both the collection view and the cell.
 */
#include "Categories/UIViewCollectionView.h"

#include "Categories/UICollectionViewCellAdditions.h"
#include "Categories/UIViewTableView.h"
#include "Categories/ViewHierarchyHelpers.h"
#include "ui/CollectionView.h"
#include "ui/CollectionViewCell.h"
#include "ui/View.h"
#include "ui/ViewController.h"

std::shared_ptr<ui::CollectionView> UIViewCollectionView::collectionView(const std::shared_ptr<ui::View>& view) {
    return viewhierarchy::selfOrSuperviewOfKind<ui::CollectionView>(view);
}

std::shared_ptr<ui::CollectionViewCell> UIViewCollectionView::cellOfCollectionView(
    const std::shared_ptr<ui::View>& view) {
    return viewhierarchy::selfOrSuperviewOfKind<ui::CollectionViewCell>(view);
}

std::optional<ns::IndexPath> UIViewCollectionView::indexPathOfCollectionViewCell(
    const std::shared_ptr<ui::View>& view) {
    auto cell = cellOfCollectionView(view);
    // Without an enclosing cell there is no position to ask for, so the cell helper is reached
    // only with a real cell.
    if (!cell) return std::nullopt;
    return UICollectionViewCellAdditions::indexPathOfCollectionView(cell);
}

std::shared_ptr<ui::ViewController> UIViewCollectionView::collectionViewController(
    const std::shared_ptr<ui::View>& view) {
    // The controller search does not depend on the kind of list.
    return UIViewTableView::tableViewController(view);
}
