// CollectionViewCell: the view of one item of a collection. Its own subviews go into contentView(), which fills the
// cell; an optional background view lies under it, and a selected background view shows over the background
// while the cell is selected or highlighted. The collection view sets the highlighted state while a finger is on
// the cell and the selected state as items are selected; subclasses override the setters to restyle.
//
// Use: register the class on a collection view and dequeue it in the data source:
//      collection->registerCellClass<MyCell>("item");  ... collection.dequeueReusableCell("item", indexPath)
// Ownership and threads as View (main thread only).
#pragma once

#include "ui/CollectionReusableView.h"

namespace ui {

class CollectionViewCell : public CollectionReusableView {
public:
    // Never null after create().
    const ViewPtr& contentView() const { return m_contentView; }

    ViewPtr backgroundView() const { return m_backgroundView; }
    void setBackgroundView(const ViewPtr& view);
    ViewPtr selectedBackgroundView() const { return m_selectedBackgroundView; }
    void setSelectedBackgroundView(const ViewPtr& view);

    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool highlighted);

    // Clears the selected and highlighted states.
    void prepareForReuse() override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void initialize() override;

private:
    void updateSelectedBackground();

    ViewPtr m_contentView;
    ViewPtr m_backgroundView;
    ViewPtr m_selectedBackgroundView;
    bool m_selected{false};
    bool m_highlighted{false};
};

}  // namespace ui
