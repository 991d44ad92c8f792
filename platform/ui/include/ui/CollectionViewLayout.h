// CollectionViewLayout: the object that decides where a collection view shows its elements. A subclass prepares
// its geometry in prepareLayout(), answers the content size and the attributes of the elements in a rectangle, of
// one item, and of a supplementary or decoration view, and says whether a change of the visible bounds (scrolling,
// resizing) makes it prepare again. The collection view calls prepareLayout() before it asks anything, after
// invalidateLayout() and when it is laid out for the first time; decoration views are made from the view classes
// registered on the layout, by kind.
//
// Use: subclass (or use CollectionViewFlowLayout); collection->setCollectionViewLayout(layout).
// Ownership: the collection view owns its layout; the layout refers back to it weakly. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ns/IndexPath.h"
#include "ns/Object.h"
#include "ui/CollectionReusableView.h"
#include "ui/CollectionViewLayoutAttributes.h"
#include "ui/Geometry.h"

namespace ui {

class CollectionView;

class CollectionViewLayout : public ns::Object {
public:
    using ReusableViewFactory = std::function<std::shared_ptr<CollectionReusableView>()>;

    CollectionViewLayout() = default;
    ~CollectionViewLayout() override = default;

    // The collection view using this layout; null when none.
    std::shared_ptr<CollectionView> collectionView() const { return m_collectionView.lock(); }

    virtual void prepareLayout() {}
    virtual Size collectionViewContentSize() { return {}; }
    // The elements whose views show in the rectangle (content coordinates), in no required order.
    virtual std::vector<CollectionViewLayoutAttributesPtr> layoutAttributesForElementsInRect(const Rect& rect);
    virtual CollectionViewLayoutAttributesPtr layoutAttributesForItemAtIndexPath(ns::IndexPath indexPath);
    virtual CollectionViewLayoutAttributesPtr layoutAttributesForSupplementaryViewOfKind(const std::string& kind,
                                                                                         ns::IndexPath indexPath);
    virtual CollectionViewLayoutAttributesPtr layoutAttributesForDecorationViewOfKind(const std::string& kind,
                                                                                      ns::IndexPath indexPath);
    // Asked when the collection's bounds change; true makes the collection invalidate and prepare the layout again.
    virtual bool shouldInvalidateLayoutForBoundsChange(const Rect& newBounds);
    // Makes the collection view prepare the layout again before its next layout pass.
    virtual void invalidateLayout();

    // A change of the collection's size inside an animation (a rotation) that the layout agreed to invalidate for:
    // first prepareForAnimatedBoundsChange with the bounds before the change, then, once the layout has been
    // prepared for the new size, targetContentOffsetForProposedContentOffset with the offset the collection would
    // keep (clamped to the new content): its answer becomes the content offset. finalizeAnimatedBoundsChange comes
    // when the animation completes. The defaults keep the proposed offset and do nothing else.
    virtual void prepareForAnimatedBoundsChange(const Rect& oldBounds) { (void)oldBounds; }
    virtual Point targetContentOffsetForProposedContentOffset(Point proposedContentOffset) {
        return proposedContentOffset;
    }
    virtual void finalizeAnimatedBoundsChange() {}

    // The view class of a decoration kind: views of that kind are made by the factory (and reused).
    void registerDecorationView(const std::string& kind, ReusableViewFactory factory);
    template <class V>
    void registerDecorationViewClass(const std::string& kind);
    // The factory registered for the kind; empty when none.
    ReusableViewFactory decorationViewFactory(const std::string& kind) const;

    // Collection-view side: attaches the layout; and whether it waits for prepareLayout().
    void setCollectionView(const std::shared_ptr<CollectionView>& collectionView);
    bool needsPrepare() const { return m_needsPrepare; }
    // Runs prepareLayout() when the layout waits for it.
    void prepareIfNeeded();

private:
    std::weak_ptr<CollectionView> m_collectionView;
    std::map<std::string, ReusableViewFactory> m_decorationFactories;
    bool m_needsPrepare{true};
};

template <class V>
void CollectionViewLayout::registerDecorationViewClass(const std::string& kind) {
    registerDecorationView(kind, [] { return View::create<V>(); });
}

}  // namespace ui
