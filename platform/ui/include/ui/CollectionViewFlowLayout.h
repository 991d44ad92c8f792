// CollectionViewFlowLayout: the collection layout that flows items into lines, as text flows into lines. With
// vertical scrolling the items of a section fill a line from left to right and the lines go down; with horizontal
// scrolling they fill a column from top to bottom and the columns go right. Each section has an optional header
// and footer (supplementary views of the section-header and section-footer kinds, as wide as the collection
// when scrolling vertically, as tall as it when scrolling horizontally), insets around its items, a spacing
// between the items of a line and one between lines. Sizes come from the layout's properties or, per item and per
// section, from the collection view's delegate when it implements CollectionViewDelegateFlowLayout and answers.
// A line of several items spans the width available (the item spacing grows from its minimum), a line of one item
// is centred; items are centred across their line.
//
// Use: auto flow = std::make_shared<CollectionViewFlowLayout>(); flow->setItemSize({100, 100});
//      collection->setCollectionViewLayout(flow);
// Ownership and threads as CollectionViewLayout (main thread only).
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "ui/CollectionViewLayout.h"

namespace ui {

enum class CollectionViewScrollDirection { Vertical = 0, Horizontal = 1 };

// Optional answers of a collection view's delegate about sizes; none means "use the layout's own value".
class CollectionViewDelegateFlowLayout {
public:
    virtual ~CollectionViewDelegateFlowLayout() = default;
    virtual std::optional<Size> sizeForItemAtIndexPath(CollectionView&, CollectionViewLayout&, ns::IndexPath) {
        return std::nullopt;
    }
    virtual std::optional<EdgeInsets> insetForSectionAtIndex(CollectionView&, CollectionViewLayout&, long) {
        return std::nullopt;
    }
    virtual std::optional<Float> minimumLineSpacingForSectionAtIndex(CollectionView&, CollectionViewLayout&, long) {
        return std::nullopt;
    }
    virtual std::optional<Float> minimumInteritemSpacingForSectionAtIndex(CollectionView&, CollectionViewLayout&,
                                                                          long) {
        return std::nullopt;
    }
    virtual std::optional<Size> referenceSizeForHeaderInSection(CollectionView&, CollectionViewLayout&, long) {
        return std::nullopt;
    }
    virtual std::optional<Size> referenceSizeForFooterInSection(CollectionView&, CollectionViewLayout&, long) {
        return std::nullopt;
    }
};

class CollectionViewFlowLayout : public CollectionViewLayout {
public:
    CollectionViewFlowLayout() = default;
    ~CollectionViewFlowLayout() override = default;

    Size itemSize() const { return m_itemSize; }
    void setItemSize(Size size);
    Float minimumLineSpacing() const { return m_minimumLineSpacing; }
    void setMinimumLineSpacing(Float spacing);
    Float minimumInteritemSpacing() const { return m_minimumInteritemSpacing; }
    void setMinimumInteritemSpacing(Float spacing);
    EdgeInsets sectionInset() const { return m_sectionInset; }
    void setSectionInset(const EdgeInsets& insets);
    Size headerReferenceSize() const { return m_headerReferenceSize; }
    void setHeaderReferenceSize(Size size);
    Size footerReferenceSize() const { return m_footerReferenceSize; }
    void setFooterReferenceSize(Size size);
    CollectionViewScrollDirection scrollDirection() const { return m_scrollDirection; }
    virtual void setScrollDirection(CollectionViewScrollDirection direction);

    // The collection view's delegate as a flow-layout delegate, or null.
    std::shared_ptr<CollectionViewDelegateFlowLayout> flowDelegate() const;

    void prepareLayout() override;
    Size collectionViewContentSize() override;
    std::vector<CollectionViewLayoutAttributesPtr> layoutAttributesForElementsInRect(const Rect& rect) override;
    CollectionViewLayoutAttributesPtr layoutAttributesForItemAtIndexPath(ns::IndexPath indexPath) override;
    CollectionViewLayoutAttributesPtr layoutAttributesForSupplementaryViewOfKind(const std::string& kind,
                                                                                ns::IndexPath indexPath) override;
    // True when the size changes (the lines are made for the width or height); scrolling alone keeps the layout.
    bool shouldInvalidateLayoutForBoundsChange(const Rect& newBounds) override;

private:
    struct Section {
        CollectionViewLayoutAttributesPtr header;
        CollectionViewLayoutAttributesPtr footer;
        std::vector<CollectionViewLayoutAttributesPtr> items;
    };

    Size m_itemSize{50, 50};
    Float m_minimumLineSpacing{10};
    Float m_minimumInteritemSpacing{10};
    EdgeInsets m_sectionInset;
    Size m_headerReferenceSize;
    Size m_footerReferenceSize;
    CollectionViewScrollDirection m_scrollDirection{CollectionViewScrollDirection::Vertical};

    std::vector<Section> m_sections;
    Size m_contentSize;
    Size m_preparedForSize;
};

}  // namespace ui
