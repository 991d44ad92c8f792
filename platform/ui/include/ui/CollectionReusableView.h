// CollectionReusableView: a view that a collection view shows for one element (a section header or footer, a
// decoration, and the base of cells) and keeps for reuse when the element scrolls away. The collection view sets
// the view's frame, alpha, hidden state and stacking order from the element's layout attributes, then calls
// applyLayoutAttributes() so that a subclass can read what its own attributes class carries; prepareForReuse()
// runs before a kept view shows another element.
//
// Use: subclass; register the class on a collection view (supplementary views) or on its layout (decorations).
// Ownership and threads as View (main thread only).
#pragma once

#include <string>

#include "ui/CollectionViewLayoutAttributes.h"
#include "ui/View.h"

namespace ui {

class CollectionReusableView : public View {
public:
    // The identifier the view was dequeued with (for decorations: its kind); empty for a view made by hand.
    const std::string& reuseIdentifier() const { return m_reuseIdentifier; }
    void setReuseIdentifier(const std::string& identifier) { m_reuseIdentifier = identifier; }

    // Called before a kept view is handed out again; the base does nothing.
    virtual void prepareForReuse() {}
    // Called after the collection view placed the view with these attributes; the base does nothing.
    virtual void applyLayoutAttributes(const CollectionViewLayoutAttributesPtr& attributes) { (void)attributes; }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    std::string m_reuseIdentifier;
};

}  // namespace ui
