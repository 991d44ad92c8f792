/*
 * Gives collection layouts their default answers and decides when they are prepared.
 * invalidateLayout and setCollectionView raise m_needsPrepare, and prepareIfNeeded turns any
 * number of such requests into one prepareLayout call. Factories for decoration views are kept
 * here by kind.
 */
#include "ui/CollectionViewLayout.h"

#include "ui/CollectionView.h"

namespace ui {

const ns::Class& CollectionViewLayoutAttributes::staticClass() {
    static const ns::Class cls("UICollectionViewLayoutAttributes", nullptr,
                               [] { return std::make_shared<CollectionViewLayoutAttributes>(); });
    return cls;
}

const ns::Class& CollectionViewLayoutAttributes::objectClass() const { return staticClass(); }

std::vector<CollectionViewLayoutAttributesPtr> CollectionViewLayout::layoutAttributesForElementsInRect(const Rect&) {
    return {};
}

CollectionViewLayoutAttributesPtr CollectionViewLayout::layoutAttributesForItemAtIndexPath(ns::IndexPath) {
    return nullptr;
}

CollectionViewLayoutAttributesPtr CollectionViewLayout::layoutAttributesForSupplementaryViewOfKind(const std::string&,
                                                                                                  ns::IndexPath) {
    return nullptr;
}

CollectionViewLayoutAttributesPtr CollectionViewLayout::layoutAttributesForDecorationViewOfKind(const std::string&,
                                                                                               ns::IndexPath) {
    return nullptr;
}

bool CollectionViewLayout::shouldInvalidateLayoutForBoundsChange(const Rect&) { return false; }

void CollectionViewLayout::invalidateLayout() {
    // Raised even with no collection view attached, so the request is kept until prepareIfNeeded
    // is called.
    m_needsPrepare = true;
    if (auto collection = collectionView()) collection->setNeedsLayout();
}

void CollectionViewLayout::registerDecorationView(const std::string& kind, ReusableViewFactory factory) {
    // Registering an empty factory removes the kind.
    if (factory)
        m_decorationFactories[kind] = std::move(factory);
    else
        m_decorationFactories.erase(kind);
}

CollectionViewLayout::ReusableViewFactory CollectionViewLayout::decorationViewFactory(const std::string& kind) const {
    auto it = m_decorationFactories.find(kind);
    // An unregistered kind yields an empty factory, so test the result before calling it.
    return it == m_decorationFactories.end() ? ReusableViewFactory{} : it->second;
}

void CollectionViewLayout::setCollectionView(const std::shared_ptr<CollectionView>& collectionView) {
    m_collectionView = collectionView;
    // Frames worked out for a previous collection view don't apply to the new one.
    m_needsPrepare = true;
}

void CollectionViewLayout::prepareIfNeeded() {
    if (!m_needsPrepare) return;
    // Lowered before the call, so an invalidation made inside prepareLayout survives for the next
    // round.
    m_needsPrepare = false;
    prepareLayout();
}

}  // namespace ui
