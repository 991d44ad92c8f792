/*
 * Shows a busy indicator, an animated box with optional text, over the window or one host view. A
 * show attaches overlay, indicator and box, fills in the text, sizes and places the box and makes
 * it visible; a dismissal fades it and detaches the views. Each show raises a generation number
 * and a dismissal carries the number it was asked for, so a newer show overrides it. Views are
 * handled on the main thread; class calls for the shared indicator queue work there and leave a
 * locked snapshot for readers on other threads.
 */
#include "ZOVClasses/ZOVProgressHUD.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>

#include "Categories/NSStringTranslationAdditions.h"
#include "Categories/UIViewConstraints.h"
#include "GeneralClasses/Globals.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVCALayer.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVView.h"
#include "ns/Dispatch.h"
#include "ns/NotificationCenter.h"
#include "ns/RunLoop.h"
#include "ns/Strings.h"
#include "ui/Accessibility.h"
#include "ui/Animation.h"
#include "ui/Application.h"
#include "ui/Device.h"
#include "ui/GraphicsContext.h"
#include "ui/Keyboard.h"
#include "ui/Layer.h"
#include "ui/MotionEffect.h"
#include "ui/Screen.h"
#include "ui/VectorAnimationView.h"
#include "ui/ViewController.h"
#include "ui/VisualEffectView.h"
#include "ui/Window.h"

const char* const ZOVProgressHUDWillAppearNotification = "ZOVProgressHUDWillAppearNotification";
const char* const ZOVProgressHUDDidAppearNotification = "ZOVProgressHUDDidAppearNotification";
const char* const ZOVProgressHUDWillDisappearNotification = "ZOVProgressHUDWillDisappearNotification";
const char* const ZOVProgressHUDDidDisappearNotification = "ZOVProgressHUDDidDisappearNotification";
const char* const ZOVProgressHUDDidReceiveTouchEventNotification = "ZOVProgressHUDDidReceiveTouchEventNotification";
const char* const ZOVProgressHUDDidTouchDownInsideNotification = "ZOVProgressHUDDidTouchDownInsideNotification";
const char* const ZOVProgressHUDStatusUserInfoKey = "ZOVProgressHUDStatusUserInfoKey";

namespace {

constexpr ui::Float kMaxTextWidth = 200;
constexpr ui::Float kMaxTextHeight = 300;
constexpr ui::Float kTextPadding = 10;
constexpr ui::Float kGapWithoutCancel = 3;
constexpr ui::Float kAnimationBottomGap = 5;
constexpr ui::Float kBottomGap = 5;
constexpr ui::Float kHostMargin = 4;
constexpr ui::Float kCancelLiftUp = 10;
// A box 130 wide shrinks to 100 as it fades out.
constexpr double kDismissScale = 1 / 1.3;
// The share of the free height above the box's centre.
constexpr float kVerticalPlacement = 0.45f;
// How far the box drifts with the tilt of the device, either way.
constexpr double kMotionEffectRange = 10;
// The endless, reversing animation of the animation view's transform once the indicator is up.
constexpr double kIdleTransformDuration = 2;
// Serves both as the animated property and as the animation's key, so a dismissal can remove
// exactly what startIdleTransformAnimation added.
constexpr const char* kIdleTransformKey = "transform";

std::shared_ptr<ui::Window> applicationWindow() {
    if (auto delegate = ui::Application::sharedApplication().delegate()) {
        if (auto window = delegate->window()) return window;
    }
    return nullptr;
}

// Falls back to the main screen when the application has no delegate or the delegate has no
// window.
ui::Rect applicationWindowBounds() {
    if (auto window = applicationWindow()) return window->bounds();
    return ui::Screen::mainScreen()->bounds();
}

// What the thread-safe class operations read: the shared indicator as of the main-queue work run so far.
struct SharedSnapshot {
    std::mutex mutex;
    bool visible{false};
    std::string status;
};

SharedSnapshot& snapshot() {
    // Never destroyed: queued work may still run while the process exits.
    static auto* s = new SharedSnapshot;
    return *s;
}

// Shared shows asked for whose queued work has not run yet. A dismissal asked for on the main thread is queued
// behind them, so it counts them as shown before it; the lock keeps a show asked on another thread and its place in
// the main queue together.
struct PendingSharedShows {
    std::mutex mutex;
    std::uint64_t count{0};
};

PendingSharedShows& pendingSharedShows() {
    // Never destroyed, as the snapshot.
    static auto* p = new PendingSharedShows;
    return *p;
}

// A weak second reference to the shared indicator. The fade closures compare themselves with it to
// tell whether the snapshot is theirs to update, without calling sharedView, which would create an
// indicator if there were none.
std::weak_ptr<ZOVProgressHUD>& sharedInstanceSlot() {
    static auto* slot = new std::weak_ptr<ZOVProgressHUD>;
    return *slot;
}

}  // namespace

// ---- Class operations ----

std::shared_ptr<ZOVProgressHUD> ZOVProgressHUD::sharedView() {
    // Made on the first call and held until the process exits, so a dismissal only detaches the
    // shared indicator from the screen.
    static std::shared_ptr<ZOVProgressHUD> shared = [] {
        auto hud = ui::View::create<ZOVProgressHUD>(applicationWindowBounds());
        sharedInstanceSlot() = hud;
        return hud;
    }();
    // initialize allows windows of the normal level only; the shared indicator may also go on
    // windows up to the status bar's level.
    shared->setMaxSupportedWindowLevel(ui::kWindowLevelStatusBar);
    return shared;
}

void ZOVProgressHUD::show() { showWithStatus(std::string()); }

void ZOVProgressHUD::showWithStatus(const std::string& status) {
    PendingSharedShows& pending = pendingSharedShows();
    // Held across both the count and the dispatch. If a dismissal read the count between them, it
    // could be queued ahead of a show it had counted, and would then carry a number not yet
    // reached and lapse.
    std::lock_guard asked(pending.mutex);
    ++pending.count;
    ns::dispatchAsync(ns::mainQueue(), [status] {
        auto hud = sharedView();
        {
            // A waiting show becomes a shown one in a single locked step, so generation plus count
            // keeps its value: 4 shown and 2 waiting make 6, and then 5 and 1 still make 6.
            PendingSharedShows& p = pendingSharedShows();
            std::lock_guard lock(p.mutex);
            --p.count;
            ++hud->m_showGeneration;
        }
        const std::string text =
            status.empty() ? std::string() : NSStringTranslationAdditions::getLanguageTranslationForSelectedKey(status);
        {
            // The snapshot keeps the status as the caller passed it; the label gets the
            // translation.
            SharedSnapshot& s = snapshot();
            std::lock_guard lock(s.mutex);
            s.status = status;
        }
        hud->updateViewHierarchyForView(nullptr);
        // The text has to be in the label before showStatus, which measures the label and not its
        // text argument.
        hud->statusLabel()->setText(text);
        hud->showAnimationInBox();
        hud->showStatus(text, nullptr, false);
    });
}

// Works at once on the calling thread instead of queueing. An indicator already on the view is
// reused, so a second call changes its text instead of stacking another one. Raising the
// generation makes a dismissal still waiting for this indicator lapse. Returns null for a null
// view, since there is nothing to search or to take bounds from.
std::shared_ptr<ZOVProgressHUD> ZOVProgressHUD::showWithStatus(const std::string& status, const ui::ViewPtr& view,
                                                               bool withCancelButton) {
    auto hud = HUDForView(view);
    if (!hud) hud = initWithView(view);
    if (!hud) return nullptr;
    ++hud->m_showGeneration;
    hud->updateViewHierarchyForView(view);
    const std::string text =
        status.empty() ? std::string() : NSStringTranslationAdditions::getLanguageTranslationForSelectedKey(status);
    hud->statusLabel()->setText(text);
    if (withCancelButton) hud->addCancelRequestButton();
    hud->showAnimationInBox();
    hud->showStatus(text, view, withCancelButton);
    return hud;
}

// Searches from the last subview backwards, so the topmost indicator wins. Only direct children
// count: an indicator shown without a host lies inside its overlay and is not found from the
// window.
std::shared_ptr<ZOVProgressHUD> ZOVProgressHUD::HUDForView(const ui::ViewPtr& view) {
    if (!view) return nullptr;
    const auto& subviews = view->subviews();
    for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) {
        if (auto hud = std::dynamic_pointer_cast<ZOVProgressHUD>(*it)) return hud;
    }
    return nullptr;
}

bool ZOVProgressHUD::dismissForView(const ui::ViewPtr& view) {
    auto hud = HUDForView(view);
    if (!hud) return false;
    hud->dismissHUD();
    return true;
}

// The button is a direct child of the indicator and not of the box, which is why the search runs
// there. Interaction goes off again as well, so the indicator itself no longer takes touches.
void ZOVProgressHUD::removeCancelRequestButtonFromView(const ui::ViewPtr& view) {
    auto hud = HUDForView(view);
    if (!hud) return;
    hud->setUserInteractionEnabled(false);
    // Walks a copy of the list, because removing a child changes the one the view holds.
    for (auto subviews = hud->subviews(); const auto& v : subviews) {
        if (std::dynamic_pointer_cast<ZOVButton>(v)) v->removeFromSuperview();
    }
}

void ZOVProgressHUD::dismiss() { dismissWithDelay(0, nullptr); }
void ZOVProgressHUD::dismissWithCompletion(Completion completion) { dismissWithDelay(0, std::move(completion)); }
void ZOVProgressHUD::dismissWithDelay(double delay) { dismissWithDelay(delay, nullptr); }

void ZOVProgressHUD::dismissWithDelay(double delay, Completion completion) {
    if (ns::isMainThread()) {
        // Queued behind the shows asked for so far: it dismisses them too.
        auto hud = sharedView();
        // The dismissal gets the number the generation will have once the waiting shows have run.
        // With generation 4 and 2 shows waiting it carries 6; both shows run first and bring the
        // generation to 6, so it takes effect. A show asked for later makes it 7 and the dismissal
        // lapses. The lock stays held until the dismissal is queued, so no show can slip in
        // between.
        PendingSharedShows& pending = pendingSharedShows();
        std::lock_guard lock(pending.mutex);
        hud->queueDismissal(hud->m_showGeneration + pending.count, delay, std::move(completion));
        return;
    }
    // Run on the main queue, every show queued before it has run.
    ns::dispatchAsync(ns::mainQueue(), [delay, completion] { sharedView()->dismissHUDWithDelay(delay, completion); });
}

bool ZOVProgressHUD::isVisible() {
    SharedSnapshot& s = snapshot();
    std::lock_guard lock(s.mutex);
    return s.visible;
}

std::string ZOVProgressHUD::status() {
    SharedSnapshot& s = snapshot();
    std::lock_guard lock(s.mutex);
    return s.status;
}

void ZOVProgressHUD::setOffsetFromCenter(ui::Point offset) { sharedView()->setOffsetFromCenterOfInstance(offset); }

double ZOVProgressHUD::displayDurationForString(const std::string& text) {
    const double byLength = 0.06 * static_cast<double>(ns::utf16Length(text)) + 0.5;
    return std::max(sharedView()->minimumDismissTimeInterval(), byLength);
}

// ---- Instances ----

std::shared_ptr<ZOVProgressHUD> ZOVProgressHUD::initWithView(const ui::ViewPtr& view) {
    if (!view) return nullptr;
    return ui::View::create<ZOVProgressHUD>(view->bounds());
}

// Alpha starts at zero so that the first showStatus does not take the indicator for one already
// up. Interaction stays off until a cancel button is added, so touches do not stop at the
// indicator.
void ZOVProgressHUD::initialize() {
    m_isInitializing = true;
    m_backgroundLayerColor = ui::Color::white(0, 0.4);
    m_maxSupportedWindowLevel = ui::kWindowLevelNormal;
    setUserInteractionEnabled(false);
    setAlpha(0);
    m_accessibilityLabel = "ZOVProgressHUD";
    m_isInitializing = false;
}

ZOVProgressHUD::~ZOVProgressHUD() { removeNotifications(); }

std::shared_ptr<ui::Control> ZOVProgressHUD::overlayView() {
    if (!m_overlayView) {
        m_overlayView = ui::View::create<ui::Control>(applicationWindowBounds());
        m_overlayView->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
        m_overlayView->setBackgroundColor(ui::Color::clearColor());
        // The indicator owns the overlay, so a strong capture in the overlay's action would keep
        // both alive for good.
        std::weak_ptr<ZOVProgressHUD> weakSelf = std::static_pointer_cast<ZOVProgressHUD>(shared_from_this());
        m_overlayView->addAction(
            [weakSelf](ui::Control& overlay, ui::Event* event) {
                auto self = weakSelf.lock();
                if (!self) return;
                // Stays at the origin when the event brings no touches.
                ui::Point point;
                if (event && !event->allTouches().empty())
                    point = (*event->allTouches().begin())->locationInView(&overlay);
                self->overlayViewDidReceiveTouchEvent(point);
            },
            ui::ControlEventTouchDown);
    }
    // The overlay covers what it was put on: a host view's bounds, or the window's.
    const auto host = m_overlayView->superview();
    m_overlayView->setFrame(host ? host->bounds() : applicationWindowBounds());
    return m_overlayView;
}

std::shared_ptr<ZOVView> ZOVProgressHUD::hudView() {
    if (!m_hudView) {
        m_hudView = ui::View::create<ZOVView>(ui::Rect(0, 0, 200, 300));
        m_hudView->applyTheme(0, shared_from_this());
        // Clipping cuts the contents to the rounded corners set below. The flexible margins on all
        // four sides keep the box in its relative place when the indicator is resized.
        m_hudView->setClipsToBounds(true);
        m_hudView->setAutoresizingMask(ui::ViewAutoresizingFlexibleLeftMargin |
                                       ui::ViewAutoresizingFlexibleRightMargin | ui::ViewAutoresizingFlexibleTopMargin |
                                       ui::ViewAutoresizingFlexibleBottomMargin);
        UIViewTheme::applyThemeBackgroundColorName(m_hudView, "progressHudBackgroundColor");
        UIViewTheme::applyLayerTheme(m_hudView, 32);
        m_hudView->layer()->setCornerRadius(m_cornerRadius);
    }
    return m_hudView;
}

// Calling this has an effect: it makes the label if needed and puts it back in the box. Code that
// only asks whether there is text reads m_statusLabel directly, because updateHUDFrameWithView
// drops the label when the text is empty.
std::shared_ptr<ZOVLabel> ZOVProgressHUD::statusLabel() {
    if (!m_statusLabel) {
        m_statusLabel = ui::View::create<ZOVLabel>(ui::Rect());
        m_statusLabel->applyTheme(0, shared_from_this());
        m_statusLabel->setBackgroundColor(ui::Color::clearColor());
        m_statusLabel->setAdjustsFontSizeToFitWidth(true);
        m_statusLabel->setTextAlignment(ui::TextAlignment::Center);
        m_statusLabel->setNumberOfLines(0);
        UIViewTheme::applyThemeTextColorName(m_statusLabel, "progressHudFontColor");
        UIViewTheme::applyThemeFontStyle(m_statusLabel, 2, 4);
    }
    if (!m_statusLabel->superview()) hudView()->addSubview(m_statusLabel);
    return m_statusLabel;
}

std::shared_ptr<ui::VectorAnimationView> ZOVProgressHUD::indefiniteAnimatedView() {
    if (!m_indefiniteAnimatedView) {
        m_indefiniteAnimatedView = ui::View::create<ui::VectorAnimationView>(
            ui::Rect(0, 0, kAnimationWidth, kAnimationHeight), std::string("ZOVProgressHUD"));
        m_indefiniteAnimatedView->setContentMode(ui::ViewContentMode::ScaleAspectFit);
        m_indefiniteAnimatedView->setLoopAnimation(true);
        m_indefiniteAnimatedView->setAnimationSpeed(0.3);
    }
    return m_indefiniteAnimatedView;
}

// Adding and playing are repeated on every show, since a finished dismissal stops the animation
// and takes it out of the box.
void ZOVProgressHUD::showAnimationInBox() {
    auto animation = indefiniteAnimatedView();
    hudView()->addSubview(animation);
    animation->play();
}

void ZOVProgressHUD::showProgressWithStatus(const std::string& status, const ui::ViewPtr& view) {
    const std::string text =
        status.empty() ? std::string() : NSStringTranslationAdditions::getLanguageTranslationForSelectedKey(status);
    // Raised at once and not in the queued work, so that a dismissal already waiting in the queue
    // lapses before the new text is on screen.
    ++m_showGeneration;
    std::weak_ptr<ZOVProgressHUD> weakSelf = std::static_pointer_cast<ZOVProgressHUD>(shared_from_this());
    std::weak_ptr<ui::View> weakView = view;
    // Tells "no host was asked for" from "the host is gone". Both lock to null, but only the first
    // may be shown on the window; for a vanished host nothing is shown.
    const bool hadView = view != nullptr;
    ns::dispatchAsync(ns::mainQueue(), [weakSelf, weakView, hadView, text] {
        auto self = weakSelf.lock();
        auto host = weakView.lock();
        if (!self || (hadView && !host)) return;
        self->updateViewHierarchyForView(host);
        self->statusLabel()->setText(text);
        self->showAnimationInBox();
        self->showStatus(text, host, false);
    });
}

// With no host passed, the box is resized around the new text but neither recentred nor limited to
// the host's size. An empty text drops the label.
void ZOVProgressHUD::setStatus(const std::string& text) {
    statusLabel()->setText(text);
    updateHUDFrameWithView(nullptr, false);
}

// Without text the observers get a null value, not a dictionary holding an empty string.
ns::Value ZOVProgressHUD::statusUserInfo() {
    if (m_statusLabel && !m_statusLabel->text().empty()) {
        return ns::Value(
            ns::Dictionary{{ns::Value(ZOVProgressHUDStatusUserInfoKey), ns::Value(m_statusLabel->text())}});
    }
    return ns::Value();
}

// The shows end here, with the views attached and the label filled. Layout, mask and touch
// settings are renewed on each call. The notifications and the fade follow only when the indicator
// is not fully up, as on a first show or on one that comes after a dismissal has zeroed the
// alphas.
void ZOVProgressHUD::showStatus(const std::string& text, const ui::ViewPtr& view, bool withCancelButton) {
    updateHUDFrameWithView(view, withCancelButton);
    positionHUD(std::string(), ns::Value(), view);

    auto box = hudView();
    // Without a mask, touches have to reach the screen below, so the overlay ignores them. With a
    // mask it catches them and reports them through overlayViewDidReceiveTouchEvent.
    if (m_defaultMaskType == kMaskNone) {
        overlayView()->setUserInteractionEnabled(false);
        m_boxCarriesAccessibilityLabel = true;
    } else {
        overlayView()->setUserInteractionEnabled(true);
        m_boxCarriesAccessibilityLabel = false;
    }
    m_accessibilityLabel = text;
    overlayView()->setBackgroundColor(ui::Color::clearColor());

    // Already up: a second show only changes the text and the layout.
    if (alpha() == 1 && box->alpha() == 1) return;

    auto& center = ns::NotificationCenter::defaultCenter();
    center.post(ZOVProgressHUDWillAppearNotification, ns::Value(shared_from_this()), statusUserInfo());
    setAlpha(0);
    box->setAlpha(0);

    std::weak_ptr<ZOVProgressHUD> weakSelf = std::static_pointer_cast<ZOVProgressHUD>(shared_from_this());
    auto appear = [weakSelf] {
        auto self = weakSelf.lock();
        if (!self) return;
        self->setAlpha(1);
        self->hudView()->setAlpha(1);
        // The snapshot describes the shared indicator only; one on a host view leaves isVisible
        // unchanged.
        if (sharedInstanceSlot().lock() == self) {
            SharedSnapshot& s = snapshot();
            std::lock_guard lock(s.mutex);
            s.visible = true;
        }
    };
    auto appeared = [weakSelf, text](bool) {
        auto self = weakSelf.lock();
        if (!self) return;
        // If a dismissal has zeroed the alphas during the fade-in, the observers, the notification
        // and the idle animation are left out.
        if (self->alpha() == 1 && self->hudView()->alpha() == 1) {
            self->registerNotifications();
            ns::NotificationCenter::defaultCenter().post(ZOVProgressHUDDidAppearNotification,
                                                         ns::Value(self->shared_from_this()), self->statusUserInfo());
            self->startIdleTransformAnimation();
        }
        // Also when a dismissal overtook the fade-in: the screen reader hears of the screen and the text.
        ui::UIAccessibilityPostNotification(ui::UIAccessibilityScreenChangedNotification, ns::Value());
        ui::UIAccessibilityPostNotification(ui::UIAccessibilityAnnouncementNotification, ns::Value(text));
    };
    // Only an indicator without a host fades in. On a host view, or with a zero duration, both
    // steps run right here, so the did-appear notification has gone out before showStatus returns.
    if (!view && m_fadeInAnimationDuration > 0) {
        ui::View::animate(m_fadeInAnimationDuration, 0,
                          ui::ViewAnimationOptionAllowUserInteraction | ui::ViewAnimationOptionCurveEaseIn |
                              ui::ViewAnimationOptionBeginFromCurrentState,
                          appear, appeared);
    } else {
        appear();
        appeared(true);
    }
}

// Sizes the box around animation and text, then lays both out inside it. Text of 120 by 40 with an
// animation 100 high, no cancel button and no minimum size gives 120 + 10 = 130 wide and 3 + (100
// + 5) + 40 + 5 = 153 high. With a cancel button the gap of 3 becomes 0 and the button's height is
// added. Without text the box has just the minimum size.
void ZOVProgressHUD::updateHUDFrameWithView(const ui::ViewPtr& view, bool cancel) {
    auto box = hudView();
    auto animation = indefiniteAnimatedView();
    const bool hasText = m_statusLabel && !m_statusLabel->text().empty();
    ui::Float gap = kGapWithoutCancel;
    ui::Float boxWidth = 0, boxHeight = 0, contentWidth = 0;
    ui::Size textSize;
    if (hasText) {
        textSize = m_statusLabel->sizeThatFits(ui::Size(kMaxTextWidth, kMaxTextHeight));
        textSize.width = std::min(textSize.width, kMaxTextWidth);
        textSize.height = std::min(textSize.height, kMaxTextHeight);
        contentWidth = std::max(m_minimumSize.width, textSize.width + kTextPadding);
        gap = cancel ? 0 : kGapWithoutCancel;
        boxWidth = std::ceil(contentWidth);
        boxHeight = (cancel ? kCancelButtonHeight : 0) + gap + (animation->bounds().size.height + kAnimationBottomGap) +
                    std::ceil(textSize.height) + kBottomGap;
    }
    box->setBounds(ui::Rect(0, 0, std::max(m_minimumSize.width, boxWidth), std::max(m_minimumSize.height, boxHeight)));

    if (view) {
        const ui::Rect host = view->bounds();
        ui::Rect b = box->bounds();
        // Only the side that overflows is cut: a box 210 wide in a host 180 wide becomes 176. A
        // host smaller than the margin of 4 would give a negative size, hence the clamp to zero.
        if (b.size.height > host.size.height || b.size.width > host.size.width) {
            setFrame(host);
            if (b.size.height > host.size.height) b.size.height = host.size.height - kHostMargin;
            if (b.size.width > host.size.width) b.size.width = host.size.width - kHostMargin;
            box->setBounds(ui::Rect(0, 0, std::max<ui::Float>(0, b.size.width), std::max<ui::Float>(0, b.size.height)));
        }
        box->setCenter(ui::Point(host.midX(), host.midY()));
    }

    // Has to follow the sizing, because the blur view is created with the box's bounds.
    updateBlurBounds();

    const ui::Rect b = box->bounds();
    const ui::Float animationHeight = animation->bounds().size.height;
    if (hasText) {
        // Centres animation and text as a group in the minimum height, with a margin of at least 5
        // above. For a minimum height of 200, an animation of 100, a gap of 3 and text of 40 the
        // margin is (200 - 143) / 2 = 28.5 and the animation's centre lies at 78.5. With no
        // minimum height the margin is 5 and the centre 55.
        const ui::Float y =
            animationHeight / 2 +
            std::max((m_minimumSize.height - animationHeight - gap - std::ceil(textSize.height)) / 2, ui::Float(5));
        animation->setCenter(ui::Point(b.size.width / 2, y));
        ui::Rect labelFrame(0, animation->frame().maxY() + gap, contentWidth, textSize.height);
        // The gap is 0 here, so the label's frame reaches 10 points up into the animation's frame
        // and leaves more room below the text.
        if (cancel) labelFrame.origin.y -= kCancelLiftUp;
        m_statusLabel->setFrame(labelFrame);
    } else {
        // The label is dropped and not just hidden: statusLabel then builds a fresh, visible one
        // for the next text, and a null m_statusLabel can stand for "no text".
        if (m_statusLabel) {
            m_statusLabel->removeFromSuperview();
            m_statusLabel->setHidden(true);
            m_statusLabel.reset();
        }
        animation->setFrame(b);
    }
}

// A show passes an empty name; the observers pass a notification's name and data. A show measures
// the keyboard on screen and moves the box at once, while a notification brings the animation's
// duration and the box moves with it. Names other than the two keyboard-show ones count as no
// keyboard, so the box goes back to its full-height place.
void ZOVProgressHUD::positionHUD(const std::string& name, const ns::Value& userInfo, const ui::ViewPtr& view) {
    if (view) {
        setFrame(name.empty() ? view->bounds() : ui::Rect(0, 0, frame().size.width, view->bounds().size.height));
    } else {
        setFrame(applicationWindowBounds());
    }

    ui::Float keyboardHeight = 0;
    double duration = 0;
    if (!name.empty()) {
        duration = userInfo[ui::UIKeyboardAnimationDurationUserInfoKey].doubleValue();
        if (name == ui::UIKeyboardWillShowNotification || name == ui::UIKeyboardDidShowNotification) {
            if (auto end = ui::rectFromValue(userInfo[ui::UIKeyboardFrameEndUserInfoKey])) {
                keyboardHeight = end->size.height;
            }
        }
    } else {
        keyboardHeight = visibleKeyboardHeight();
    }

    // While the keyboard is up, twice the status bar's height is added back. In a window 810 high,
    // with a status bar of 20 and a keyboard of 300, the centre is at floor((850 - 300) * 0.45) =
    // 247; without the keyboard it is at floor(810 * 0.45) = 364.
    ui::Float activeHeight = bounds().size.height;
    if (keyboardHeight > 0) activeHeight += 2 * ui::Application::sharedApplication().statusBarFrame().size.height;
    ui::Point point(bounds().size.width / 2,
                    std::floor(static_cast<float>(activeHeight - keyboardHeight) * kVerticalPlacement));
    // On a host view the box takes the indicator's own centre, so the keyboard does not shift it.
    if (view) point = center();

    auto box = hudView();
    // The box drifts with the tilt; in landscape the device's axes are swapped against the screen's.
    const ui::DeviceOrientation orientation = ui::Device::currentDevice()->orientation();
    const bool landscape =
        orientation == ui::DeviceOrientation::LandscapeLeft || orientation == ui::DeviceOrientation::LandscapeRight;
    using Tilt = ui::InterpolatingMotionEffectType;
    auto tilt = [](const char* keyPath, Tilt axis) {
        auto effect = ui::InterpolatingMotionEffect::create(keyPath, axis);
        effect->setMinimumRelativeValue(-kMotionEffectRange);
        effect->setMaximumRelativeValue(kMotionEffectRange);
        return effect;
    };
    // Setting the whole list replaces the effects of the previous call, so repeated positioning
    // does not pile them up.
    box->setMotionEffects({tilt("center.x", landscape ? Tilt::TiltAlongVerticalAxis : Tilt::TiltAlongHorizontalAxis),
                           tilt("center.y", landscape ? Tilt::TiltAlongHorizontalAxis : Tilt::TiltAlongVerticalAxis)});
    auto move = [box, point, offset = m_offsetFromCenter] {
        // Undoes the shrink left by a dismissal that a new show overtook, since that dismissal
        // then skips its own reset.
        box->setTransform(ui::AffineTransform());
        box->setCenter(ui::Point(point.x + offset.x, point.y + offset.y));
    };
    if (!name.empty()) {
        ui::View::animate(duration, 0,
                          ui::ViewAnimationOptionAllowUserInteraction | ui::ViewAnimationOptionBeginFromCurrentState,
                          move, nullptr);
    } else {
        move();
    }
    // Comes last because the mask layer takes its frame from the bounds set above.
    updateMask();
}

// Finds the keyboard by the class names of the system's views. Plain windows are passed over by
// comparing class objects, and the views of the first window of another class are searched. Inside
// a UIInputSetContainerView the height comes from its UIInputSetHostView. The result is 0 when no
// keyboard is found.
ui::Float ZOVProgressHUD::visibleKeyboardHeight() {
    for (const auto& window : ui::Application::sharedApplication().windows()) {
        if (&window->objectClass() == &ui::Window::staticClass()) continue;
        for (const auto& v : window->subviews()) {
            const std::string& cls = v->objectClass().name();
            if (cls == "UIPeripheralHostView" || cls == "UIKeyboard") return v->bounds().size.height;
            if (cls == "UIInputSetContainerView") {
                for (const auto& inner : v->subviews()) {
                    if (inner->objectClass().name() == "UIInputSetHostView") return inner->bounds().size.height;
                }
            }
        }
        break;  // only the first window that is not a plain window is looked at
    }
    return 0;
}

// Puts the overlay on the host or a window, the indicator on the host or in the overlay, and the
// box in the indicator. A finished dismissal detaches all three, so every show has to come through
// here before it lays anything out.
void ZOVProgressHUD::updateViewHierarchyForView(const ui::ViewPtr& view) {
    auto overlay = overlayView();
    if (view) {
        view->addSubview(overlay);
        overlay->setFrame(view->bounds());
    } else if (auto super = overlay->superview()) {
        // An overlay that already has a parent stays there and is only raised; the windows are
        // searched just when it has none.
        super->bringSubviewToFront(overlay.get());
    } else {
        const auto windows = ui::Application::sharedApplication().windows();
        // Goes backwards, so the last suitable window in the list is taken: on the main screen,
        // visible, and between the normal and the highest supported level. If none qualifies, the
        // overlay stays unattached.
        for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
            const auto& window = *it;
            const bool onMainScreen = window->screen() == ui::Screen::mainScreen();
            const bool levelOK =
                window->windowLevel() >= ui::kWindowLevelNormal && window->windowLevel() <= m_maxSupportedWindowLevel;
            if (onMainScreen && !window->isHidden() && window->alpha() > 0 && levelOK) {
                window->addSubview(overlay);
                break;
            }
        }
    }
    // On a host the indicator is the overlay's sibling and lies above it; without one it is the
    // overlay's child. The observers made in registerNotifications tell the two cases apart by
    // this.
    if (!superview()) {
        if (view) {
            view->addSubview(std::static_pointer_cast<ui::View>(shared_from_this()));
        } else {
            overlay->addSubview(std::static_pointer_cast<ui::View>(shared_from_this()));
        }
    }
    auto box = hudView();
    if (!box->superview()) addSubview(box);
}

ui::ColorPtr ZOVProgressHUD::backgroundColorForStyle() {
    if (m_defaultStyle == kStyleLight) return ui::Color::whiteColor();
    if (m_defaultStyle == kStyleDark) return ui::Color::blackColor();
    return hudView()->backgroundColor();
}

void ZOVProgressHUD::updateBlurBounds() {
    auto box = hudView();
    // This runs on every layout, so the previous blur view goes first; otherwise each call would
    // add another.
    for (auto subviews = box->subviews(); const auto& v : subviews) {
        if (std::dynamic_pointer_cast<ui::VisualEffectView>(v)) v->removeFromSuperview();
    }
    // The skin style shows the skin colour of the box, without blur.
    if (m_defaultStyle == kStyleSkin) return;
    const ui::ColorPtr color = backgroundColorForStyle();
    box->setBackgroundColor(color);
    if (!color || color->alpha() == 0) return;
    auto blur = ui::View::create<ui::VisualEffectView>(
        box->bounds(), m_defaultStyle == kStyleDark ? ui::BlurEffectStyle::Dark : ui::BlurEffectStyle::Light);
    blur->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
    // The vibrancy layer over the blur; the stand-in has no vibrancy effect, so it is a plain filling view.
    auto vibrancy = ui::View::create(blur->bounds());
    vibrancy->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
    blur->addSubview(vibrancy);
    // Goes to the bottom, so that text and animation stay above the blur.
    box->insertSubviewAt(blur, 0);
}

void ZOVProgressHUD::startIdleTransformAnimation() {
    auto animationView = indefiniteAnimatedView();
    animationView->setTransform(ui::AffineTransform());
    auto idle = ui::BasicAnimation::animationWithKeyPath(kIdleTransformKey);
    idle->setToValue(ui::Transform3D());
    idle->setDuration(kIdleTransformDuration);
    idle->setAutoreverses(true);
    idle->setRepeatCount(std::numeric_limits<float>::infinity());
    // Adding under the same key replaces an idle animation left from an earlier show.
    animationView->layer()->addAnimation(idle, kIdleTransformKey);
}

void ZOVProgressHUD::updateMask() {
    // The old layer is discarded in every case, so a new size or mask type takes effect and a
    // change to no mask clears the cover.
    if (m_backgroundLayer) {
        m_backgroundLayer->removeFromSuperlayer();
        m_backgroundLayer.reset();
    }
    const ui::Rect b = bounds();
    switch (m_defaultMaskType) {
        case kMaskBlack:
        case kMaskCustomColor: {
            auto cover = ui::Layer::create();
            cover->setFrame(b);
            cover->setBackgroundColor(m_defaultMaskType == kMaskBlack ? ui::Color::white(0, 0.4)
                                                                      : m_backgroundLayerColor);
            m_backgroundLayer = cover;
            break;
        }
        case kMaskGradient:
        case kMaskInnerGradient: {
            auto cover = ZOVCALayer::create();
            cover->setFrame(b);
            // The gradient centres on the height left above the keyboard: 810 with a keyboard of
            // 300 gives (810 - 300) / 2 = 255.
            cover->setGradientCenter(ui::Point(center().x, (b.size.height - visibleKeyboardHeight()) / 2));
            cover->setIsInnerView(m_defaultMaskType == kMaskInnerGradient);
            m_backgroundLayer = cover;
            break;
        }
        default:
            return;
    }
    // Lies beneath the box's layer, so the cover dims the screen but not the box.
    layer()->insertSublayerAt(m_backgroundLayer, 0);
    m_backgroundLayer->setNeedsDisplay();
}

// Separator and button are children of the indicator but constrained to the box, whose size is
// settled only afterwards, in showStatus. The frame given to the button here is therefore just a
// starting value. The box has to be in the indicator already, as updateViewHierarchyForView leaves
// it.
void ZOVProgressHUD::addCancelRequestButton() {
    auto box = hudView();
    const ui::Rect boxFrame = box->frame();
    auto button = ui::View::create<ZOVButton>(
        ui::Rect(boxFrame.origin.x, boxFrame.origin.y, boxFrame.size.width, kCancelButtonHeight));
    std::weak_ptr<ZOVProgressHUD> weakSelf = std::static_pointer_cast<ZOVProgressHUD>(shared_from_this());
    button->addAction(
        [weakSelf](ui::Control&, ui::Event*) {
            if (auto self = weakSelf.lock()) self->didCancelRequestButtonTapped();
        },
        ui::ControlEventTouchUpInside);
    button->applyThemeTextColorName("cancelRequestButtonTextColor");
    button->applyThemeFontStyle(4, 4);

    auto separator = ui::View::create<ZOVView>(ui::Rect());
    UIViewTheme::applyThemeBackgroundColorName(separator, "lightBorderColor");
    UIViewConstraints::addSubview(
        std::static_pointer_cast<ui::View>(shared_from_this()), separator,
        ns::Value(ns::Dictionary{{ns::Value("Height"), ns::Value(1)}, {ns::Value("Width"), ns::Value(180)}}));
    UIViewConstraints::addConstraints(box,
                                      ns::Value(ns::Dictionary{{ns::Value("Top"), ns::Value(-kCancelButtonHeight)},
                                                               {ns::Value("AlignLeft"), ns::Value(10)},
                                                               {ns::Value("AlignRight"), ns::Value(-10)}}),
                                      separator);

    button->setTitle(NSStringTranslationAdditions::getLanguageTranslationForSelectedKey("buttonCancel"),
                     ui::ControlStateNormal);
    UIViewConstraints::addSubview(std::static_pointer_cast<ui::View>(shared_from_this()), button,
                                  ns::Value(ns::Dictionary{{ns::Value("Height"), ns::Value(kCancelButtonHeight)},
                                                           {ns::Value("Width"), ns::Value(200)}}));
    // The offset is one less than the separator's: for a button height of 40 the line is at -40
    // and the button starts at -39, directly after the 1-point line.
    UIViewConstraints::addConstraints(
        box,
        ns::Value(ns::Dictionary{{ns::Value("Top"), ns::Value(-(kCancelButtonHeight - 1))},
                                 {ns::Value("AlignLeft"), ns::Value(0)},
                                 {ns::Value("AlignRight"), ns::Value(0)}}),
        button);
    // initialize turned interaction off; without this the button would get no taps.
    setUserInteractionEnabled(true);
}

// Only announces the cancellation. The indicator stays up until it is dismissed.
void ZOVProgressHUD::didCancelRequestButtonTapped() {
    ns::NotificationCenter::defaultCenter().post(CANCEL_NSURLREQUEST_NOTIF);
}

// Every touch that reaches the overlay posts the first notification; the second follows only for a
// touch within the box.
void ZOVProgressHUD::overlayViewDidReceiveTouchEvent(ui::Point pointInOverlay) {
    auto& center = ns::NotificationCenter::defaultCenter();
    center.post(ZOVProgressHUDDidReceiveTouchEventNotification, ns::Value(shared_from_this()), statusUserInfo());
    auto box = hudView();
    // A frame is given in its parent's coordinates, so the point is converted to those before the
    // test.
    const ui::Point inBoxParent = overlayView()->convertPointToView(pointInOverlay, box->superview().get());
    if (box->frame().contains(inBoxParent)) {
        center.post(ZOVProgressHUDDidTouchDownInsideNotification, ns::Value(shared_from_this()), statusUserInfo());
    }
}

// Carries the generation of this moment, so only a show that comes after this call makes the
// dismissal lapse.
void ZOVProgressHUD::dismissHUDWithDelay(double delay, Completion completion) {
    queueDismissal(m_showGeneration, delay, std::move(completion));
}

// Runs in three steps: announce, fade after the delay, then detach the views. Each step compares
// the generation again, so a newer show stops the dismissal where it stands. In the first two
// steps a lapsed dismissal does not call its completion; once the fade has run, the completion is
// called either way. A will-disappear notification can therefore go out with no did-disappear
// after it.
void ZOVProgressHUD::queueDismissal(std::uint64_t generation, double delay, Completion completion) {
    std::weak_ptr<ZOVProgressHUD> weakSelf = std::static_pointer_cast<ZOVProgressHUD>(shared_from_this());
    ns::dispatchAsync(ns::mainQueue(), [weakSelf, generation, delay, completion] {
        auto self = weakSelf.lock();
        if (!self || self->m_showGeneration != generation) return;
        ns::NotificationCenter::defaultCenter().post(ZOVProgressHUDWillDisappearNotification, ns::Value(),
                                                     self->statusUserInfo());
        ns::dispatchAfter(delay, ns::mainQueue(), [weakSelf, generation, completion] {
            auto self = weakSelf.lock();
            if (!self || self->m_showGeneration != generation) return;
            auto fade = [weakSelf] {
                auto self = weakSelf.lock();
                if (!self) return;
                auto box = self->hudView();
                box->setTransform(box->transform().scaled(kDismissScale, kDismissScale));
                self->setAlpha(0);
                box->setAlpha(0);
                // Cleared in the fade step, before the views are detached; the snapshot is left
                // alone when an indicator on a host view is dismissed.
                if (sharedInstanceSlot().lock() == self) {
                    SharedSnapshot& s = snapshot();
                    std::lock_guard lock(s.mutex);
                    s.visible = false;
                    s.status.clear();
                }
            };
            auto faded = [weakSelf, generation, completion](bool) {
                auto self = weakSelf.lock();
                // A show during the fade changes the generation, and the views it has just put up
                // must then stay.
                if (self && self->m_showGeneration == generation && self->alpha() == 0 &&
                    self->hudView()->alpha() == 0) {
                    auto box = self->hudView();
                    self->overlayView()->removeFromSuperview();
                    box->removeFromSuperview();
                    self->removeFromSuperview();
                    // Back to full size for the next show, since the fade multiplies whatever
                    // scale the box has.
                    box->setTransform(ui::AffineTransform());
                    if (auto animation = self->m_indefiniteAnimatedView) {
                        animation->stop();
                        animation->layer()->removeAnimationForKey(kIdleTransformKey);
                        animation->removeFromSuperview();
                    }
                    // A detached indicator must not go on being positioned on every keyboard or
                    // orientation change.
                    self->removeNotifications();
                    ns::NotificationCenter::defaultCenter().post(ZOVProgressHUDDidDisappearNotification,
                                                                 ns::Value(self->shared_from_this()),
                                                                 self->statusUserInfo());
                    // The screen under the indicator decides the status bar again.
                    if (auto key = ui::Application::sharedApplication().keyWindow()) {
                        if (auto root = key->rootViewController()) root->setNeedsStatusBarAppearanceUpdate();
                    }
                    ui::UIAccessibilityPostNotification(ui::UIAccessibilityScreenChangedNotification, ns::Value());
                }
                if (completion) completion();
            };
            const double duration = self->m_fadeOutAnimationDuration;
            // With no fade-out time both steps run here in turn, so the views are gone and the
            // completion has been called when this work ends.
            if (duration > 0) {
                ui::View::animate(duration, 0,
                                  ui::ViewAnimationOptionAllowUserInteraction | ui::ViewAnimationOptionCurveEaseOut |
                                      ui::ViewAnimationOptionBeginFromCurrentState,
                                  fade, faded);
            } else {
                fade();
                faded(true);
            }
        });
    });
}

// Called after each appearance, so the earlier observers go first; otherwise one keyboard change
// would position the box several times. The observers hold the indicator weakly and do not keep it
// alive.
void ZOVProgressHUD::registerNotifications() {
    removeNotifications();
    auto& center = ns::NotificationCenter::defaultCenter();
    std::weak_ptr<ZOVProgressHUD> weakSelf = std::static_pointer_cast<ZOVProgressHUD>(shared_from_this());
    for (const char* name :
         {"UIApplicationDidChangeStatusBarOrientationNotification", ui::UIKeyboardWillHideNotification,
          ui::UIKeyboardDidHideNotification, ui::UIKeyboardWillShowNotification, ui::UIKeyboardDidShowNotification,
          ui::UIApplicationDidBecomeActiveNotification}) {
        m_observers.push_back(center.addObserver(name, ns::Value(), [weakSelf](const ns::Notification& n) {
            auto self = weakSelf.lock();
            if (!self) return;
            // The indicator's superview is the host, unless the indicator lies in its own overlay.
            ui::ViewPtr host = self->superview();
            // Passing null makes positionHUD use the window's bounds and the placement that allows
            // for the keyboard.
            if (host && host == self->m_overlayView) host = nullptr;
            self->positionHUD(n.name, n.userInfo, host);
        }));
    }
}

// Emptying the list lets this be called repeatedly: by registerNotifications, by a finished
// dismissal and by the destructor.
void ZOVProgressHUD::removeNotifications() {
    auto& center = ns::NotificationCenter::defaultCenter();
    for (const auto& token : m_observers) center.removeObserver(token);
    m_observers.clear();
}

const ns::Class& ZOVProgressHUD::staticClass() {
    static const ns::Class cls("ZOVProgressHUD", &ui::View::staticClass());
    return cls;
}
const ns::Class& ZOVProgressHUD::objectClass() const { return staticClass(); }
