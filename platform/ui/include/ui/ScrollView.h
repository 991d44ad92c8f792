// ScrollView: a view that shows a part of a larger content and moves it under the finger. The content offset (the
// point of the content shown at the top left) is the bounds origin, so subviews placed in content coordinates
// move as the offset changes; table and collection views derive from it and tile their cells in layoutSubviews,
// which every offset change schedules.
//
// Use:
//     auto scroll = ui::View::create<ui::ScrollView>(ui::Rect(0, 0, 320, 480));
//     scroll->setContentSize({320, 2000});
//     scroll->setDelegate(myDelegate);                       // held weakly
//     scroll->setContentOffset({0, 300}, /*animated=*/true);
//
// Touch: the scroll view owns a pan recogniser (panGestureRecognizer()); a finger down on it makes it tracking,
// a pan that begins makes it dragging (will-begin-dragging), moves the content with the finger (half the excess
// beyond the edges when it bounces, none when it does not), and on lifting ends dragging (did-end-dragging, with
// whether it will decelerate). It then decelerates on the main run loop, one step every 1/60 s of the foundation
// clock, towards where the flick carries it (clamped to the content), back inside the edges after a bounce, or
// to the nearest page (at most one page past the page the drag began on) when paging; did-end-decelerating
// reports the end. A finger down, or an offset set by code, stops a deceleration without that report. So a test
// with an ns::ManualClock drags with ui::EventInjector::drag and lets time pass with EventInjector::wait.
// A drag that pulls the content down past RefreshControl::kPullDistance beyond its top makes the first refresh
// control among the scroll view's subviews pull (start refreshing, once per refresh).
// A scroll view does not take a pan that starts along an axis it cannot scroll when a scroll view around it scrolls
// that way, so that pages side by side turn under a sideways pan over a list that scrolls up and down.
//
// A scroll view clips its content to its bounds (clipsToBounds() is true from creation), so rows scrolled away are
// not drawn outside it; code may turn that off.
//
// Wheel: scrollByWheel (the desktop host's mouse wheel, through ui::EventInjector::scroll) moves the content as a
// trackpad's scroll does, through the same path as a drag: within the content insets, not when scrolling is
// disabled, with the dragging and decelerating reports, so delegates that load more at the end hear it.
//
// Subclasses that override initialize() call ScrollView::initialize() first: it attaches the pan recogniser and
// sets the clipping.
// Ownership: as View; the delegate is held weakly. Threads: main thread only.
#pragma once

#include <memory>

#include "ui/View.h"

namespace ns {
class Timer;
}

namespace ui {

class ScrollView;
class PanGestureRecognizer;

// How a drag of the scroll view treats the keyboard; the platform's values. OnDrag ends editing when a drag
// begins; Interactive ends it when a drag ends with the finger over the keyboard, moving down.
enum class ScrollViewKeyboardDismissMode { None = 0, OnDrag = 1, Interactive = 2 };

// What the scroll view tells about its movement; every call optional. Table and collection delegates derive
// from it.
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    // After every change of the content offset: by code, by a drag, by a deceleration step.
    virtual void scrollViewDidScroll(ScrollView&) {}
    // When a pan of the content begins.
    virtual void scrollViewWillBeginDragging(ScrollView&) {}
    // When the finger lifts after a drag; `willDecelerate` tells whether the content goes on moving.
    virtual void scrollViewDidEndDragging(ScrollView&, bool /*willDecelerate*/) {}
    // Just after did-end-dragging, when the content goes on moving.
    virtual void scrollViewWillBeginDecelerating(ScrollView&) {}
    // When a deceleration comes to rest (not when a touch or code stops it).
    virtual void scrollViewDidEndDecelerating(ScrollView&) {}
};

class ScrollView : public View {
public:
    // Seconds between two steps of a deceleration on the foundation clock.
    static constexpr double kDecelerationStep = 1.0 / 60;
    // A flick keeps the content moving for about velocity x this many seconds of distance, slowing exponentially
    // with this time constant (the platform's normal deceleration rate).
    static constexpr double kDecelerationTimeConstant = 0.5;
    // Settling into a page or back inside the edges, with this time constant.
    static constexpr double kSettleTimeConstant = 0.1;
    // Below this speed (points per second) a lifted finger leaves the content where it is (or, paging, goes to
    // the nearest page rather than the next one).
    static constexpr Float kMinimumFlickVelocity = 50;

    ScrollView();
    ~ScrollView() override;

    // ---- Content ----
    // The point of the content shown at the top left: the bounds origin.
    Point contentOffset() const { return bounds().origin; }
    // Moves the content at once (stopping a deceleration); reports did-scroll when the offset changed and marks
    // the view as needing layout. No clamping: code may show any point, as on the platform.
    void setContentOffset(Point offset);
    // Animated: inside a 0.3-second view animation (whose final state applies at once, as all animations here).
    void setContentOffset(Point offset, bool animated);
    Size contentSize() const { return m_contentSize; }
    void setContentSize(Size size);
    // Room around the content (a keyboard over the bottom, bars over the top): the offset may go from
    // (-left, -top) to (content width + right - bounds width, content height + bottom - bounds height).
    EdgeInsets contentInset() const { return m_contentInset; }
    void setContentInset(const EdgeInsets& insets);
    EdgeInsets scrollIndicatorInsets() const { return m_scrollIndicatorInsets; }
    void setScrollIndicatorInsets(const EdgeInsets& insets) { m_scrollIndicatorInsets = insets; }
    // The smallest and largest offsets a drag settles within (see contentInset); the largest is never below the
    // smallest.
    Point minimumContentOffset() const;
    Point maximumContentOffset() const;

    // ---- Behaviour ----
    // Whether a pan moves the content; true by default.
    bool isScrollEnabled() const { return m_scrollEnabled; }
    virtual void setScrollEnabled(bool enabled);
    // Whether the content settles on multiples of the bounds size; false by default.
    bool isPagingEnabled() const { return m_pagingEnabled; }
    void setPagingEnabled(bool paging) { m_pagingEnabled = paging; }
    // Whether a drag may pull the content past its edges (it springs back); true by default. Without it, the
    // content stops at the edges.
    bool bounces() const { return m_bounces; }
    void setBounces(bool bounces) { m_bounces = bounces; }
    // Whether a drag moves the content along the axis even when the content fits (with bounces); false by
    // default, so an axis whose content fits does not move.
    bool alwaysBounceVertical() const { return m_alwaysBounceVertical; }
    void setAlwaysBounceVertical(bool b) { m_alwaysBounceVertical = b; }
    // Whether a drag moves the content along one axis only, the one the finger first moved more along; false by
    // default (a drag then moves both axes that scroll). The flick after it carries on along that axis alone.
    bool isDirectionalLockEnabled() const { return m_directionalLockEnabled; }
    void setDirectionalLockEnabled(bool enabled) { m_directionalLockEnabled = enabled; }
    bool alwaysBounceHorizontal() const { return m_alwaysBounceHorizontal; }
    void setAlwaysBounceHorizontal(bool b) { m_alwaysBounceHorizontal = b; }
    ScrollViewKeyboardDismissMode keyboardDismissMode() const { return m_keyboardDismissMode; }
    void setKeyboardDismissMode(ScrollViewKeyboardDismissMode mode) { m_keyboardDismissMode = mode; }

    // ---- Wheel ----
    // How long the wheel rests before its scroll counts as ended, on the foundation clock.
    static constexpr double kWheelEndDelay = 0.15;
    // Scrolls by `delta` points of content as a wheel notch or a trackpad's scroll does: only while scrolling is
    // enabled and no finger drags, only along the axes the content moves on, and within minimumContentOffset() and
    // maximumContentOffset() (no bounce). The first notch of a series begins dragging (will-begin-dragging), every
    // notch that moves reports did-scroll; kWheelEndDelay after the last one dragging ends (did-end-dragging that
    // will decelerate, will-begin-decelerating, did-end-decelerating: the notches already moved the whole way).
    // Answers whether the content moved; false at the edge the wheel pushes against, where the wheel belongs to
    // an outer scroll view.
    bool scrollByWheel(Point delta);

    // ---- State ----
    // A finger is down on the scroll view (it may not have moved yet).
    bool isTracking() const { return m_tracking; }
    // A pan of the content is under way.
    bool isDragging() const { return m_dragging; }
    // The content moves on after the finger lifted.
    bool isDecelerating() const { return m_decelerating; }
    // The recogniser that drives dragging; never null.
    const std::shared_ptr<PanGestureRecognizer>& panGestureRecognizer() const { return m_pan; }

    // ---- Delegate (held weakly; null: none) ----
    std::shared_ptr<ScrollViewDelegate> scrollDelegate() const { return m_scrollDelegate.lock(); }
    void setDelegate(std::weak_ptr<ScrollViewDelegate> delegate) { m_scrollDelegate = std::move(delegate); }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    // Attaches the pan recogniser; overrides call it first.
    void initialize() override;

private:
    friend class ScrollViewPan;

    // The pan recogniser's hooks.
    void touchesDownChanged(bool down);
    void handlePan(PanGestureRecognizer& pan);
    // Moves the content without stopping a deceleration.
    void applyContentOffset(Point offset);
    // Where the content may go on each axis while dragging.
    bool scrollsHorizontally() const;
    bool scrollsVertically() const;
    Point restingOffsetAfterDrag(Point velocity) const;
    void endDragging(Point velocity);
    void startDeceleration(Point target, double timeConstant);
    void decelerationStep();
    void stopDeceleration();
    void dismissKeyboardIfAsked(bool dragEnded, Point velocity);
    // Ends a wheel scroll in progress (the reports of its end), if any.
    void endWheelScroll();

    Size m_contentSize{};
    EdgeInsets m_contentInset;
    EdgeInsets m_scrollIndicatorInsets;
    ScrollViewKeyboardDismissMode m_keyboardDismissMode{ScrollViewKeyboardDismissMode::None};
    std::weak_ptr<ScrollViewDelegate> m_scrollDelegate;
    std::shared_ptr<PanGestureRecognizer> m_pan;
    std::shared_ptr<ns::Timer> m_decelerationTimer;
    std::shared_ptr<ns::Timer> m_wheelEndTimer;
    Point m_dragStartOffset;
    Point m_decelerationStart;
    Point m_decelerationTarget;
    double m_decelerationStartTime{0};
    double m_decelerationTimeConstant{kDecelerationTimeConstant};
    bool m_scrollEnabled{true};
    bool m_pagingEnabled{false};
    bool m_bounces{true};
    bool m_directionalLockEnabled{false};
    // The axis a drag under the directional lock keeps to: 0 not chosen yet, 1 horizontal, 2 vertical.
    int m_lockedAxis{0};
    bool m_alwaysBounceVertical{false};
    bool m_alwaysBounceHorizontal{false};
    bool m_tracking{false};
    bool m_dragging{false};
    bool m_decelerating{false};
    bool m_wheelScrolling{false};
};

}  // namespace ui
