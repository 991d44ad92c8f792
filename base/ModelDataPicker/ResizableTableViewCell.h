// ResizableTableViewCell: an expandable row. Its more-info area (viewMoreInfo) opens and closes under the row's
// main part when the table's owner calls applyMoreInfoSelection (inside the table's updates, so that the row takes
// its new height); the more-info buttons only report their taps to the cell's delegate. An area opened with
// animation brings the row into view at the next layout.
//
//     cell->setViewMoreInfo(detailsView);              // closed after applySkin (opacity 0)
//     cell->setButtonMoreInfo(infoButton);             // its taps reach didMoreInfoButtonTapped
//     cell->setResizableCellDelegate(screen);
//     // screen, on resizableTableViewCellDidMoreInfoButtonTapped:
//     table->beginUpdates(); cell->applyMoreInfoSelection(!cell->isMoreInfoButtonSelected()); table->endUpdates();
//
// Every view can carry a themed 1-point top border line (getTopBorderImageViewForView), kept by the cell.
// Ownership: outlets and delegate weak (the view tree and the screen own them); the border lines strong.
// Main thread only.
#pragma once

#include <map>
#include <memory>

#include "ZOVClasses/ZOVTableViewCell.h"

class ResizableTableViewCell;
class ZOVButton;
class ZOVImageView;
class ZOVView;
namespace ui {
class Button;
class LayoutConstraint;
}  // namespace ui

// What an expandable row tells its delegate; both optional.
class ResizableTableViewCellDelegate {
public:
    virtual ~ResizableTableViewCellDelegate() = default;
    // Another more-info button was tapped while the area is open (before the tap itself is reported).
    virtual void resizableTableViewCellDidSelectedButton(ResizableTableViewCell& /*cell*/, ui::Button& /*button*/,
                                                         ui::Button* /*previous*/) {}
    // A more-info button was tapped.
    virtual void resizableTableViewCellDidMoreInfoButtonTapped(ResizableTableViewCell& /*cell*/,
                                                               ui::Button& /*button*/) {}
};

class ResizableTableViewCell : public ZOVTableViewCell {
public:
    // The cross-dissolve of the button when the area closes with animation.
    static constexpr double kCloseTransitionDuration = 0.45;

    using ZOVTableViewCell::ZOVTableViewCell;

    // ---- Outlets and delegate ----
    std::shared_ptr<ZOVView> viewMoreInfo() const { return m_viewMoreInfo.lock(); }
    // Stores the area and gives it its top border line.
    void setViewMoreInfo(const std::shared_ptr<ZOVView>& view);
    std::shared_ptr<ZOVButton> buttonMoreInfo() const { return m_buttonMoreInfo.lock(); }
    // Stores the button and makes didMoreInfoButtonTapped its touch-up-inside action.
    void setButtonMoreInfo(const std::shared_ptr<ZOVButton>& button);
    std::shared_ptr<ui::LayoutConstraint> mainHeightConstraint() const { return m_mainHeightConstraint.lock(); }
    void setMainHeightConstraint(const std::shared_ptr<ui::LayoutConstraint>& c) { m_mainHeightConstraint = c; }
    std::shared_ptr<ResizableTableViewCellDelegate> resizableCellDelegate() const {
        return m_resizableCellDelegate.lock();
    }
    void setResizableCellDelegate(const std::shared_ptr<ResizableTableViewCellDelegate>& d) {
        m_resizableCellDelegate = d;
    }

    // ---- Opening and closing ----
    bool isMoreInfoButtonSelected() const { return m_moreInfoButtonSelected; }
    bool shouldScrollToBecomeVisible() const { return m_shouldScrollToBecomeVisible; }
    void setShouldScrollToBecomeVisible(bool scroll) { m_shouldScrollToBecomeVisible = scroll; }
    // The action of the more-info buttons: reports a change of button while open, then the tap.
    void didMoreInfoButtonTapped(ui::Button& button);
    // Animated.
    void applyMoreInfoSelection(bool open);
    // Hook (subclasses call the base first). Closing with animation while the area has a height and the table is
    // not dragged: the button's selected state cross-dissolves and the area fades out at the end. Otherwise the
    // button's state and the area's opacity change at once; opening with animation brings the row into view at
    // the next layout.
    virtual void applyMoreInfoSelection(bool open, bool animated);

    // ---- Top border lines ----
    // The view's line (themed "moreInfoShadowBackgroundColor", 1 point high along its top edge), made on first
    // request and the same one afterwards; null for a null view.
    std::shared_ptr<ZOVImageView> getTopBorderImageViewForView(const std::shared_ptr<ui::View>& view);
    std::shared_ptr<ZOVImageView> viewMoreInfoTopBorderImageView();
    // Removes every kept line from the screen and forgets them.
    void hideMoreInfoSeparatorImageViewFromCell();
    const std::map<const ui::View*, std::shared_ptr<ZOVImageView>>& topBorderMutableDictionary() const {
        return m_topBorders;
    }

    // ---- Hooks ----
    // Called at the start of awakeFromNib, before the base: where subclasses connect their views.
    virtual void connectViews() {}
    void awakeFromNib() override;
    void applySkin() override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void layoutSubviews() override;

private:
    std::map<const ui::View*, std::shared_ptr<ZOVImageView>> m_topBorders;
    std::weak_ptr<ZOVView> m_viewMoreInfo;
    std::weak_ptr<ZOVButton> m_buttonMoreInfo;
    std::weak_ptr<ui::LayoutConstraint> m_mainHeightConstraint;
    std::weak_ptr<ResizableTableViewCellDelegate> m_resizableCellDelegate;
    bool m_moreInfoButtonSelected{false};
    bool m_shouldScrollToBecomeVisible{false};
};
