// Collection cell helper: the index path of the item the cell shows. The platform extends its collection cell
// class with it; here it is a static function taking the cell. Threads: main thread only.
#pragma once

#include <memory>
#include <optional>

#include "ns/IndexPath.h"

namespace ui {
class CollectionViewCell;
}

class UICollectionViewCellAdditions {
public:
    UICollectionViewCellAdditions() = delete;

    // The index path of the cell in its collection view (its nearest collection-view ancestor); none outside one
    // or for a cell the collection does not show.
    static std::optional<ns::IndexPath> indexPathOfCollectionView(const std::shared_ptr<ui::CollectionViewCell>& cell);
};
