#include "ui/ScrollView.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "ns/Clock.h"
#include "ns/Timer.h"
#include "ui/DatePicker.h"
#include "ui/GestureRecognizer.h"
#include "ui/Keyboard.h"
#include "ui/PickerView.h"
#include "ui/RefreshControl.h"
#include "ui/Window.h"

namespace ui {

// The scroll view's pan recogniser: a plain pan that also tells its scroll view when fingers are down, which is
// the tracking state (a finger that has not moved far enough to pan yet).
//
// Like the platform's, it does not take a pan that starts along an axis its scroll view cannot scroll (a sideways
// pan over a list that only scrolls up and down, or that fits) when a scroll view around it scrolls along the pan:
// the pan fails, so that the outer scroll view (pages side by side) takes the touches instead.
//
// Nor does it take such a pan while a swipe or pan recogniser of a view under the finger inside it still follows the
// touch (a row's sideways swipe in a list that scrolls up and down): the pan fails and leaves the touch to it.
//
// A picker's wheels turn by upright drags as the platform's do (their own scroll views win over the ones around
// them): an upright pan that starts on a picker or date picker inside the scroll view fails, and the wheel keeps the
// touch.
class ScrollViewPan : public PanGestureRecognizer {
public:
    void touchesBegan(const TouchSet& touches, Event* event) override {
        PanGestureRecognizer::touchesBegan(touches, event);
        if (activeTouches().size() <= touches.size()) {
            m_onWheel = startsOnAWheel(touches);
            m_touchedViews = viewsUnder(touches);
        }
        m_start = locationInView(nullptr);
        notify(true);
    }
    void touchesMoved(const TouchSet& touches, Event* event) override {
        if (state() == GestureRecognizerState::Possible &&
            (startsAcrossTheScrollAxis() || turnsAWheel() || leavesTheTouchToAViewAround())) {
            setState(GestureRecognizerState::Failed);
            return;
        }
        PanGestureRecognizer::touchesMoved(touches, event);
    }
    void touchesEnded(const TouchSet& touches, Event* event) override {
        const bool last = activeTouches().size() <= touches.size();
        PanGestureRecognizer::touchesEnded(touches, event);
        if (last) notify(false);
    }
    void touchesCancelled(const TouchSet& touches, Event* event) override {
        const bool last = activeTouches().size() <= touches.size();
        PanGestureRecognizer::touchesCancelled(touches, event);
        if (last) notify(false);
    }

protected:
    // A pan that failed hears nothing more of its touches: the scroll view stops tracking once they are gone.
    void reset() override {
        PanGestureRecognizer::reset();
        notify(false);
    }

private:
    // The distance a finger moves before its direction counts (the pan's own threshold).
    static constexpr Float kDirectionDistance = 10;

    void notify(bool down) {
        if (auto scroll = std::dynamic_pointer_cast<ScrollView>(view())) scroll->touchesDownChanged(down);
    }
    bool startsAcrossTheScrollAxis() const {
        auto scroll = std::dynamic_pointer_cast<ScrollView>(view());
        if (!scroll) return false;
        const Point now = locationInView(nullptr);
        const Float dx = std::abs(now.x - m_start.x), dy = std::abs(now.y - m_start.y);
        if (std::hypot(dx, dy) < kDirectionDistance) return false;
        const bool sideways = dx > dy;
        if (sideways ? scroll->scrollsHorizontally() : scroll->scrollsVertically()) return false;
        if (aRecognizerInsideFollows()) return true;
        // Only when a scroll view around it can take the pan along that axis.
        for (auto outer = scroll->superview(); outer; outer = outer->superview()) {
            auto around = std::dynamic_pointer_cast<ScrollView>(outer);
            if (around && around->isScrollEnabled() &&
                (sideways ? around->scrollsHorizontally() : around->scrollsVertically())) {
                return true;
            }
        }
        return false;
    }

    // A scroll view whose content fits on both axes has nothing to scroll: as on the platform, its pan does not
    // begin while a pan or swipe recogniser of a view around it (not another scroll view's) follows the touch, so
    // that a card holding a short text can still be dragged by that text.
    bool leavesTheTouchToAViewAround() const {
        auto scroll = std::dynamic_pointer_cast<ScrollView>(view());
        if (!scroll || scroll->scrollsHorizontally() || scroll->scrollsVertically()) return false;
        const Point now = locationInView(nullptr);
        if (std::hypot(now.x - m_start.x, now.y - m_start.y) < kDirectionDistance) return false;
        for (auto around = scroll->superview(); around; around = around->superview()) {
            for (const auto& recognizer : around->gestureRecognizers()) {
                const bool follows = std::dynamic_pointer_cast<SwipeGestureRecognizer>(recognizer) ||
                                     std::dynamic_pointer_cast<PanGestureRecognizer>(recognizer);
                if (follows && !std::dynamic_pointer_cast<ScrollViewPan>(recognizer) && recognizer->isTracking())
                    return true;
            }
        }
        return false;
    }

    // The views from those the fingers came down on up to (not including) this scroll view.
    std::vector<std::weak_ptr<View>> viewsUnder(const TouchSet& touches) const {
        std::vector<std::weak_ptr<View>> views;
        auto scroll = view();
        for (const auto& touch : touches) {
            for (auto v = touch ? touch->view() : nullptr; v && v != scroll; v = v->superview()) views.push_back(v);
        }
        return views;
    }
    bool aRecognizerInsideFollows() const {
        for (const auto& weak : m_touchedViews) {
            auto v = weak.lock();
            if (!v) continue;
            for (const auto& recognizer : v->gestureRecognizers()) {
                // Only recognisers that follow a moving finger (a swipe, a pan), not taps and presses.
                const bool follows = std::dynamic_pointer_cast<SwipeGestureRecognizer>(recognizer) ||
                                     std::dynamic_pointer_cast<PanGestureRecognizer>(recognizer);
                if (recognizer.get() != this && follows && recognizer->isTracking()) return true;
            }
        }
        return false;
    }

    // Whether the first finger came down on a picker's wheels inside this scroll view.
    bool startsOnAWheel(const TouchSet& touches) const {
        auto scroll = view();
        for (const auto& touch : touches) {
            for (auto v = touch ? touch->view() : nullptr; v && v != scroll; v = v->superview()) {
                if (std::dynamic_pointer_cast<PickerView>(v) || std::dynamic_pointer_cast<DatePicker>(v)) return true;
            }
        }
        return false;
    }
    // An upright pan that began on a wheel.
    bool turnsAWheel() const {
        if (!m_onWheel) return false;
        const Point now = locationInView(nullptr);
        const Float dx = std::abs(now.x - m_start.x), dy = std::abs(now.y - m_start.y);
        return std::hypot(dx, dy) >= kDirectionDistance && dy >= dx;
    }

    Point m_start;
    bool m_onWheel{false};
    std::vector<std::weak_ptr<View>> m_touchedViews;
};

namespace {
// Below this distance (points) a deceleration snaps to its target and ends.
constexpr Float kRestDistance = 0.5;
// How far past an edge a dragged bouncing content goes, per point the finger moves past it.
constexpr Float kRubberBandFactor = 0.5;
// How long an animated offset change lasts.
constexpr double kScrollAnimationDuration = 0.3;

Float clampTo(Float value, Float low, Float high) { return std::max(low, std::min(value, high)); }
}  // namespace

ScrollView::ScrollView() : m_pan(std::make_shared<ScrollViewPan>()) {}

ScrollView::~ScrollView() {
    if (m_decelerationTimer) m_decelerationTimer->invalidate();
    if (m_wheelEndTimer) m_wheelEndTimer->invalidate();
}

void ScrollView::initialize() {
    View::initialize();
    // Content scrolled out of the bounds is not drawn, as the platform's scroll view clips by default.
    setClipsToBounds(true);
    // Views are only ever made by View::create, so the view is owned by a shared_ptr here.
    std::weak_ptr<ScrollView> weakSelf = std::static_pointer_cast<ScrollView>(shared_from_this());
    m_pan->addAction([weakSelf](GestureRecognizer& recognizer) {
        if (auto self = weakSelf.lock()) self->handlePan(static_cast<PanGestureRecognizer&>(recognizer));
    });
    addGestureRecognizer(m_pan);
}

// ---- Content ----

void ScrollView::setContentOffset(Point offset) {
    stopDeceleration();
    applyContentOffset(offset);
}

void ScrollView::setContentOffset(Point offset, bool animated) {
    if (!animated) {
        setContentOffset(offset);
        return;
    }
    auto self = std::static_pointer_cast<ScrollView>(shared_from_this());
    View::animate(kScrollAnimationDuration, [self, offset] { self->setContentOffset(offset); });
}

void ScrollView::applyContentOffset(Point offset) {
    Rect b = bounds();
    if (b.origin == offset) return;
    b.origin = offset;
    setBounds(b);
    setNeedsLayout();
    if (auto d = scrollDelegate()) d->scrollViewDidScroll(*this);
}

void ScrollView::setContentSize(Size size) {
    if (size == m_contentSize) return;
    m_contentSize = size;
    setNeedsLayout();
}

void ScrollView::setContentInset(const EdgeInsets& insets) {
    if (insets == m_contentInset) return;
    m_contentInset = insets;
    setNeedsLayout();
}

Point ScrollView::minimumContentOffset() const { return {-m_contentInset.left, -m_contentInset.top}; }

Point ScrollView::maximumContentOffset() const {
    const Point low = minimumContentOffset();
    const Size shown = bounds().size;
    return {std::max(low.x, m_contentSize.width + m_contentInset.right - shown.width),
            std::max(low.y, m_contentSize.height + m_contentInset.bottom - shown.height)};
}

void ScrollView::setScrollEnabled(bool enabled) {
    m_scrollEnabled = enabled;
    // Disabling cancels a drag in progress (its action ends the dragging); fingers down no longer track.
    m_pan->setEnabled(enabled);
    if (!enabled) m_tracking = false;
}

// ---- Dragging ----

bool ScrollView::scrollsHorizontally() const {
    return maximumContentOffset().x > minimumContentOffset().x || (m_bounces && m_alwaysBounceHorizontal);
}

bool ScrollView::scrollsVertically() const {
    return maximumContentOffset().y > minimumContentOffset().y || (m_bounces && m_alwaysBounceVertical);
}

void ScrollView::touchesDownChanged(bool down) {
    m_tracking = down;
    // A finger on moving content holds it where it is.
    if (down) stopDeceleration();
}

void ScrollView::handlePan(PanGestureRecognizer& pan) {
    using State = GestureRecognizerState;
    switch (pan.state()) {
        case State::Began: {
            endWheelScroll();
            stopDeceleration();
            m_dragging = true;
            m_dragStartOffset = contentOffset();
            m_lockedAxis = 0;
            if (m_keyboardDismissMode == ScrollViewKeyboardDismissMode::OnDrag) dismissKeyboardIfAsked(false, {});
            if (auto d = scrollDelegate()) d->scrollViewWillBeginDragging(*this);
            [[fallthrough]];
        }
        case State::Changed: {
            if (!m_dragging) return;
            const Point t = pan.translationInView(this);
            if (m_directionalLockEnabled && m_lockedAxis == 0 && (t.x != 0 || t.y != 0))
                m_lockedAxis = std::abs(t.x) > std::abs(t.y) ? 1 : 2;
            const bool horizontal = scrollsHorizontally() && m_lockedAxis != 2;
            const bool vertical = scrollsVertically() && m_lockedAxis != 1;
            const Point low = minimumContentOffset(), high = maximumContentOffset();
            auto follow = [this](bool moves, Float start, Float delta, Float lo, Float hi) {
                if (!moves) return start;
                const Float wanted = start - delta;
                if (!m_bounces) return clampTo(wanted, lo, hi);
                if (wanted < lo) return lo - (lo - wanted) * kRubberBandFactor;
                if (wanted > hi) return hi + (wanted - hi) * kRubberBandFactor;
                return wanted;
            };
            applyContentOffset({horizontal ? follow(true, m_dragStartOffset.x, t.x, low.x, high.x) : contentOffset().x,
                                vertical ? follow(true, m_dragStartOffset.y, t.y, low.y, high.y) : contentOffset().y});
            // Content pulled down past the pull distance makes a refresh control of the scroll view refresh.
            if (contentOffset().y <= low.y - RefreshControl::kPullDistance) {
                for (const auto& subview : subviews()) {
                    if (auto refresh = std::dynamic_pointer_cast<RefreshControl>(subview)) {
                        refresh->pull();
                        break;
                    }
                }
            }
            return;
        }
        case State::Ended:
        case State::Cancelled: {
            if (!m_dragging) return;
            const Point fingerVelocity = pan.velocityInView(this);
            // The content moves against the finger's coordinates: a finger moving up scrolls the content down.
            Point velocity = pan.state() == State::Ended ? Point{-fingerVelocity.x, -fingerVelocity.y} : Point{};
            if (m_lockedAxis == 1) velocity.y = 0;
            if (m_lockedAxis == 2) velocity.x = 0;
            if (m_keyboardDismissMode == ScrollViewKeyboardDismissMode::Interactive) {
                dismissKeyboardIfAsked(true, fingerVelocity);
            }
            endDragging(velocity);
            return;
        }
        default:
            return;
    }
}

Point ScrollView::restingOffsetAfterDrag(Point velocity) const {
    const Point offset = contentOffset();
    const Point low = minimumContentOffset(), high = maximumContentOffset();
    const Size page = bounds().size;
    auto axis = [&](bool moves, Float current, Float v, Float start, Float lo, Float hi, Float pageLength) {
        if (!moves) return current;
        if (m_pagingEnabled && pageLength > 0) {
            const Float position = current / pageLength;
            Float index = std::round(position);
            if (v > kMinimumFlickVelocity) index = std::ceil(position);
            if (v < -kMinimumFlickVelocity) index = std::floor(position);
            // A flick moves on at most one page from where the drag began.
            const Float startIndex = std::round(start / pageLength);
            index = clampTo(index, startIndex - 1, startIndex + 1);
            return clampTo(index * pageLength, lo, hi);
        }
        const Float carried = std::fabs(v) > kMinimumFlickVelocity ? current + v * kDecelerationTimeConstant : current;
        return clampTo(carried, lo, hi);
    };
    return {axis(scrollsHorizontally(), offset.x, velocity.x, m_dragStartOffset.x, low.x, high.x, page.width),
            axis(scrollsVertically(), offset.y, velocity.y, m_dragStartOffset.y, low.y, high.y, page.height)};
}

void ScrollView::endDragging(Point velocity) {
    m_dragging = false;
    const Point offset = contentOffset();
    const Point target = restingOffsetAfterDrag(velocity);
    const bool willDecelerate = target != offset;
    if (auto d = scrollDelegate()) d->scrollViewDidEndDragging(*this, willDecelerate);
    if (!willDecelerate) return;
    // Settling (into a page, back inside the edges) is quicker than coasting after a flick.
    const Point low = minimumContentOffset(), high = maximumContentOffset();
    const bool outside = offset.x < low.x || offset.x > high.x || offset.y < low.y || offset.y > high.y;
    startDeceleration(target, m_pagingEnabled || outside ? kSettleTimeConstant : kDecelerationTimeConstant);
    if (auto d = scrollDelegate()) d->scrollViewWillBeginDecelerating(*this);
}

// ---- Wheel ----

bool ScrollView::scrollByWheel(Point delta) {
    if (!m_scrollEnabled || (m_dragging && !m_wheelScrolling)) return false;
    const Point offset = contentOffset();
    const Point low = minimumContentOffset(), high = maximumContentOffset();
    // An offset that code put outside the range stays where it is rather than jumping back inside.
    auto axis = [](bool moves, Float current, Float d, Float lo, Float hi) {
        if (!moves || !std::isfinite(d) || d == 0) return current;
        return clampTo(current + d, std::min(lo, current), std::max(hi, current));
    };
    const Point target{axis(scrollsHorizontally(), offset.x, delta.x, low.x, high.x),
                       axis(scrollsVertically(), offset.y, delta.y, low.y, high.y)};
    if (target == offset) return false;
    if (!m_wheelScrolling) {
        stopDeceleration();
        m_wheelScrolling = true;
        m_dragging = true;
        m_dragStartOffset = offset;
        if (m_keyboardDismissMode == ScrollViewKeyboardDismissMode::OnDrag) dismissKeyboardIfAsked(false, {});
        if (auto d = scrollDelegate()) d->scrollViewWillBeginDragging(*this);
    }
    applyContentOffset(target);
    if (m_wheelEndTimer) m_wheelEndTimer->invalidate();
    std::weak_ptr<ScrollView> weakSelf = std::static_pointer_cast<ScrollView>(shared_from_this());
    m_wheelEndTimer = ns::Timer::scheduledTimer(kWheelEndDelay, false, [weakSelf](ns::Timer&) {
        if (auto self = weakSelf.lock()) self->endWheelScroll();
    });
    return true;
}

void ScrollView::endWheelScroll() {
    if (m_wheelEndTimer) {
        m_wheelEndTimer->invalidate();
        m_wheelEndTimer.reset();
    }
    if (!m_wheelScrolling) return;
    m_wheelScrolling = false;
    m_dragging = false;
    auto keepAlive = shared_from_this();  // a delegate may let go of the view from its calls
    if (auto d = scrollDelegate()) d->scrollViewDidEndDragging(*this, true);
    m_decelerating = true;
    if (auto d = scrollDelegate()) d->scrollViewWillBeginDecelerating(*this);
    m_decelerating = false;
    if (auto d = scrollDelegate()) d->scrollViewDidEndDecelerating(*this);
}

// ---- Deceleration ----

void ScrollView::startDeceleration(Point target, double timeConstant) {
    stopDeceleration();
    m_decelerating = true;
    m_decelerationStart = contentOffset();
    m_decelerationTarget = target;
    m_decelerationTimeConstant = timeConstant;
    m_decelerationStartTime = ns::Clock::current().uptime();
    std::weak_ptr<ScrollView> weakSelf = std::static_pointer_cast<ScrollView>(shared_from_this());
    m_decelerationTimer = ns::Timer::scheduledTimer(kDecelerationStep, true, [weakSelf](ns::Timer& timer) {
        auto self = weakSelf.lock();
        if (!self) {
            timer.invalidate();
            return;
        }
        self->decelerationStep();
    });
}

void ScrollView::decelerationStep() {
    // An exponential ease-out from the start to the target: the speed falls in proportion to the distance left.
    const double elapsed = ns::Clock::current().uptime() - m_decelerationStartTime;
    const Float remaining = Float(std::exp(-elapsed / m_decelerationTimeConstant));
    const Point left{(m_decelerationTarget.x - m_decelerationStart.x) * remaining,
                     (m_decelerationTarget.y - m_decelerationStart.y) * remaining};
    if (std::fabs(left.x) < kRestDistance && std::fabs(left.y) < kRestDistance) {
        const Point target = m_decelerationTarget;
        stopDeceleration();
        applyContentOffset(target);
        if (auto d = scrollDelegate()) d->scrollViewDidEndDecelerating(*this);
        return;
    }
    applyContentOffset({m_decelerationTarget.x - left.x, m_decelerationTarget.y - left.y});
}

void ScrollView::stopDeceleration() {
    m_decelerating = false;
    if (m_decelerationTimer) {
        m_decelerationTimer->invalidate();
        m_decelerationTimer.reset();
    }
}

// ---- Keyboard ----

void ScrollView::dismissKeyboardIfAsked(bool dragEnded, Point fingerVelocity) {
    auto responder = Responder::currentFirstResponder();
    if (!responder) return;
    if (dragEnded) {
        // Interactive: only a drag that ends over the keyboard, moving down, puts it away.
        const Keyboard& keyboard = Keyboard::sharedKeyboard();
        auto window = this->window();
        if (!keyboard.isVisible() || !window || fingerVelocity.y <= 0) return;
        const Point inWindow = m_pan->locationInView(nullptr);
        const Point origin = window->frame().origin;
        if (!keyboard.frame().contains({inWindow.x + origin.x, inWindow.y + origin.y})) return;
    }
    responder->resignFirstResponder();
}

const ns::Class& ScrollView::staticClass() {
    static const ns::Class cls("UIScrollView", &View::staticClass(), [] { return View::create<ScrollView>(); });
    return cls;
}

const ns::Class& ScrollView::objectClass() const { return staticClass(); }

}  // namespace ui
