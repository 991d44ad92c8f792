// CollectionViewCell, minimal: an item view of a collection with its content view, the view a cell's own
// subviews go into. Selection, background views and reuse come with the list machinery of a later stage.
//
// Use: View::create<CollectionViewCell>(frame); add content to contentView(), which fills the cell and follows
// its size. Ownership and threads as View (main thread only).
#pragma once

#include "ui/View.h"

namespace ui {

class CollectionViewCell : public View {
public:
    // Never null after create().
    const ViewPtr& contentView() const { return m_contentView; }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void initialize() override;

private:
    ViewPtr m_contentView;
};

}  // namespace ui
