// SegmentedButtonsScrollView: one SegmentedButtonsView in a horizontal scroll view, for rows of segments that may be
// wider than the screen. A row narrower than the strip is centred; a wider one scrolls, with arrow images at the
// visible edges while more segments lie beyond them. Selecting a segment from code scrolls it into view.
//
//     auto strip = SegmentedButtonsScrollView::newFromXib();        // the nib "SegmentedButtonsScrollView"
//     strip->segmentedButtonsView()->setDelegate(screen);
//     strip->segmentedButtonsView()->applyTranslationKeyArray(keys);
//     UIViewConstraints::addSubview(container, strip, ns::Value());  // all four edges pinned
//     strip->refreshScrollViewContentSize();
//     strip->selectSegmentAtIndex(3);                                // no delegate calls
//
// The content is fitted to the row at every layout pass whose strip size differs from the last one fitted (and
// after refreshScrollViewContentSize); the arrows are placed and faded (0.3 s) at every pass, so they follow the
// scroll position. Ownership: the strip owns the row and the arrows (its subviews) and the constraints it keeps.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "ZOVClasses/ZOVScrollView.h"

class SegmentedButtonsView;
class ZOVImageView;
namespace ui {
class LayoutConstraint;
}

class SegmentedButtonsScrollView : public ZOVScrollView {
public:
    static constexpr double kArrowAnimationDuration = 0.3;
    // The arrows' width (their images are drawn at their own size inside).
    static constexpr double kArrowWidth = 24.0;
    // The page-menu style's segment widths on a tablet.
    static constexpr double kPageMenuMinSegmentWidth = 120.0;
    static constexpr double kPageMenuMaxSegmentWidth = 180.0;

    // A strip from its nib (registered by this class), skinned; null only if the nib is missing.
    static std::shared_ptr<SegmentedButtonsScrollView> newFromXib();
    // Registers the nib "SegmentedButtonsScrollView" (done once, also at load).
    static bool registerNib();

    // ---- Outlets ----
    std::shared_ptr<SegmentedButtonsView> segmentedButtonsView() const { return m_segmentedButtonsView.lock(); }
    std::shared_ptr<ZOVImageView> leftImageView() const { return m_leftImageView.lock(); }
    std::shared_ptr<ZOVImageView> rightImageView() const { return m_rightImageView.lock(); }
    const std::shared_ptr<ui::LayoutConstraint>& segmentedViewWidthConstraint() const {
        return m_segmentedViewWidthConstraint;
    }
    const std::shared_ptr<ui::LayoutConstraint>& segmentedViewHeightConstraint() const {
        return m_segmentedViewHeightConstraint;
    }
    const std::shared_ptr<ui::LayoutConstraint>& segmentedViewLeadingConstraint() const {
        return m_segmentedViewLeadingConstraint;
    }

    // ---- Skin ----
    // The arrows' images (template images in "tintDefaultColor"), brought to the front.
    virtual void applySkin();
    // The base with type 0; 91 (page menu) also colours the strip and sizes the row: caption widths on a phone,
    // 120 to 180 points on a tablet.
    void applyTheme(std::int64_t type, const std::shared_ptr<ns::Object>& parent) override;
    void awakeFromNib() override;

    // ---- Content ----
    bool applyBackColorForArrows() const { return m_applyBackColorForArrows; }
    // Turning it on gives the arrows the background colour (and its theme name) of the nearest ancestor of the
    // left arrow with a colour that is not clear.
    void setApplyBackColorForArrows(bool apply);
    // Fits the content again, whatever the strip's size (after the segments changed).
    void refreshScrollViewContentSize();
    // Fits the content to the row when the strip's size changed, then shows or hides the arrows.
    void makeScrollViewContentSize();
    // Selects segment k (no delegate calls) and scrolls, animated, just enough to show it with room for an arrow.
    // Nothing for the segment already selected.
    void selectSegmentAtIndex(std::int64_t index);
    // A tap on an arrow: scrolls, animated, a page (less the arrows) towards the segments beyond the left
    // (negative direction) or right (positive) edge, never past the content.
    void scrollTowardsArrow(int direction);
    ui::Size lastScrollViewSize() const { return m_lastScrollViewSize; }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void initialize() override;
    void layoutSubviews() override;

private:
    friend struct SegmentedButtonsScrollViewNib;

    bool m_applyBackColorForArrows{false};
    std::weak_ptr<SegmentedButtonsView> m_segmentedButtonsView;
    std::shared_ptr<ui::LayoutConstraint> m_segmentedViewWidthConstraint;
    std::shared_ptr<ui::LayoutConstraint> m_segmentedViewHeightConstraint;
    std::shared_ptr<ui::LayoutConstraint> m_segmentedViewLeadingConstraint;
    std::weak_ptr<ZOVImageView> m_rightImageView;
    std::weak_ptr<ZOVImageView> m_leftImageView;
    std::shared_ptr<ui::LayoutConstraint> m_leftImageViewLeadingConstraint;
    std::shared_ptr<ui::LayoutConstraint> m_rightImageViewLeadingConstraint;
    std::shared_ptr<ui::LayoutConstraint> m_arrowImageViewHeightConstraint;
    ui::Size m_lastScrollViewSize{};
};
