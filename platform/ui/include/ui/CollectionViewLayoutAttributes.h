// CollectionViewLayoutAttributes: where a collection layout puts one element — a cell, a supplementary view (a
// section header or footer) or a decoration view — and how it shows it (frame, stacking order, hidden, alpha). A
// layout makes them; the collection view applies them to the view that shows the element.
//
// Use: auto a = CollectionViewLayoutAttributes::forCell<MyAttributes>(ns::IndexPath::forRow(0, 0));
//      a->setFrame(rect); layouts answer shared pointers, and a subclass adds what its views need.
// Ownership: held by shared_ptr (the layout keeps the ones it caches). Main thread only, like the layout.
#pragma once

#include <memory>
#include <string>

#include "ns/IndexPath.h"
#include "ns/Object.h"
#include "ui/Geometry.h"

namespace ui {

// What an attributes object places.
enum class CollectionElementCategory { Cell = 0, SupplementaryView = 1, DecorationView = 2 };

// The kinds of the flow layout's supplementary views.
inline constexpr const char* kCollectionElementKindSectionHeader = "UICollectionElementKindSectionHeader";
inline constexpr const char* kCollectionElementKindSectionFooter = "UICollectionElementKindSectionFooter";

class CollectionViewLayoutAttributes : public ns::Object {
public:
    template <class T = CollectionViewLayoutAttributes>
    static std::shared_ptr<T> forCell(ns::IndexPath indexPath) {
        return make<T>(CollectionElementCategory::Cell, std::string(), indexPath);
    }
    template <class T = CollectionViewLayoutAttributes>
    static std::shared_ptr<T> forSupplementaryView(const std::string& kind, ns::IndexPath indexPath) {
        return make<T>(CollectionElementCategory::SupplementaryView, kind, indexPath);
    }
    template <class T = CollectionViewLayoutAttributes>
    static std::shared_ptr<T> forDecorationView(const std::string& kind, ns::IndexPath indexPath) {
        return make<T>(CollectionElementCategory::DecorationView, kind, indexPath);
    }

    CollectionViewLayoutAttributes() = default;
    ~CollectionViewLayoutAttributes() override = default;

    CollectionElementCategory representedElementCategory() const { return m_category; }
    // The kind of a supplementary or decoration view; empty for a cell.
    const std::string& representedElementKind() const { return m_kind; }
    ns::IndexPath indexPath() const { return m_indexPath; }
    void setIndexPath(ns::IndexPath indexPath) { m_indexPath = indexPath; }

    Rect frame() const { return m_frame; }
    void setFrame(const Rect& frame) { m_frame = frame; }
    Point center() const { return {m_frame.midX(), m_frame.midY()}; }
    Size size() const { return m_frame.size; }
    // Views with a larger index are stacked over those with a smaller one; 0 by default.
    long zIndex() const { return m_zIndex; }
    void setZIndex(long zIndex) { m_zIndex = zIndex; }
    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden) { m_hidden = hidden; }
    Float alpha() const { return m_alpha; }
    void setAlpha(Float alpha) { m_alpha = alpha; }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

    // The key that tells elements apart within a collection: category, kind and index path.
    bool sameElementAs(const CollectionViewLayoutAttributes& other) const {
        return m_category == other.m_category && m_kind == other.m_kind && m_indexPath == other.m_indexPath;
    }

private:
    template <class T>
    static std::shared_ptr<T> make(CollectionElementCategory category, const std::string& kind, ns::IndexPath ip) {
        auto out = std::make_shared<T>();
        out->m_category = category;
        out->m_kind = kind;
        out->m_indexPath = ip;
        return out;
    }

    CollectionElementCategory m_category{CollectionElementCategory::Cell};
    std::string m_kind;
    ns::IndexPath m_indexPath;
    Rect m_frame;
    long m_zIndex{0};
    bool m_hidden{false};
    Float m_alpha{1};
};

using CollectionViewLayoutAttributesPtr = std::shared_ptr<CollectionViewLayoutAttributes>;

}  // namespace ui
