/*
 * Finds a cell's index path by climbing from its superview to a collection view and asking that;
 * no cell or no collection view gives none.
 */
#include "Categories/UICollectionViewCellAdditions.h"

#include "Categories/UIViewCollectionView.h"
#include "ui/CollectionView.h"
#include "ui/CollectionViewCell.h"

std::optional<ns::IndexPath> UICollectionViewCellAdditions::indexPathOfCollectionView(
    const std::shared_ptr<ui::CollectionViewCell>& cell) {
    if (!cell) return std::nullopt;
    auto collection = UIViewCollectionView::collectionView(cell->superview());
    if (!collection) return std::nullopt;
    return collection->indexPathForCell(cell.get());
}
