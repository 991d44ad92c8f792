// Finders from any view to the collection around it: the collection view, the cell, the cell's index path and the
// view controller of the screen. The platform extends its view class with these; here they are static functions
// whose first argument is the view the message would have gone to. Each answers null / none when nothing is found.
//
// Threads: main thread only.
#pragma once

#include <memory>
#include <optional>

#include "ns/IndexPath.h"

namespace ui {
class View;
class CollectionView;
class CollectionViewCell;
class ViewController;
}  // namespace ui

class UIViewCollectionView {
public:
    UIViewCollectionView() = delete;

    // The view itself or its nearest superview that is a collection view.
    static std::shared_ptr<ui::CollectionView> collectionView(const std::shared_ptr<ui::View>& view);
    // The view itself or its nearest superview that is a collection cell.
    static std::shared_ptr<ui::CollectionViewCell> cellOfCollectionView(const std::shared_ptr<ui::View>& view);
    // The index path of that cell in its collection (UICollectionViewCellAdditions::indexPathOfCollectionView).
    static std::optional<ns::IndexPath> indexPathOfCollectionViewCell(const std::shared_ptr<ui::View>& view);
    // The first view controller of any kind in the responder chain from the view (the same answer as
    // UIViewTableView::tableViewController).
    static std::shared_ptr<ui::ViewController> collectionViewController(const std::shared_ptr<ui::View>& view);
};
