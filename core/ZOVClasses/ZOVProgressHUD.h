// ZOVProgressHUD: the progress overlay of the system: a rounded, skinned box with a looping animation and a
// translated status text, shown while a screen waits for the database, a web request or a report.
//
// Two forms:
//   - one shared indicator over the application window, through the class operations:
//         ZOVProgressHUD::showWithStatus("progressLoading");  ...  ZOVProgressHUD::dismiss();
//   - one indicator per host view, placed inside it and found again among its subviews, optionally with a cancel
//     button that posts CANCEL_NSURLREQUEST_NOTIF of Globals.h (no object; the running web requests stop; the waiting
//     screen dismisses):
//         ZOVProgressHUD::showWithStatus("progressSearching", tableView, true);
//         ZOVProgressHUD::dismissForView(tableView);
//
// Timing: the shared show and every dismissal are queued on the main queue (they take effect in a later turn of
// the main run loop, in call order); the per-view show acts at once. The shared indicator fades in over
// fadeInAnimationDuration, the per-view one appears at once; both fade out over fadeOutAnimationDuration and
// leave the view tree at the end of the fade, unless a show came after the dismissal was asked for. Fades follow
// the foundation clock.
// Layout: the box is at least minimumSize (200 x 70); with a text it is the text's width + 10 (at least the
// minimum) wide and 50 (cancel button) + 3 (gap, none with the button) + animation height + 5 + text height + 5
// high; inside a smaller host view it shrinks to 4 points less than the host and stays centred.
// While up, the box drifts with the device's tilt (two motion effects of +-10 points on its centre, axes swapped
// in landscape) and the animation view runs an endless, reversing 2-second transform animation; the appearance
// and the end of a dismissal are told to the screen reader (screen changed, and an announcement of the text), and
// the end of a dismissal asks the key window's root screen to update its status bar. Styles 0 and 1 lay a blur
// view (light or dark) under the box's content; the skin style (2, the default) shows the skin colour.
// Ownership: the shared indicator lives for the process; a per-view indicator is held by its host view (as a
// subview) until dismissed. Queued work holds indicators and host views weakly.
// Threads: the class operations showWithStatus, dismiss, isVisible and status may be called from any thread
// (they queue onto the main queue or read a snapshot); everything else runs on the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/Control.h"
#include "ui/View.h"

class ZOVView;
class ZOVLabel;
class ZOVButton;
namespace ns {
class NotificationRegistration;
}
namespace ui {
class VectorAnimationView;
class Layer;
}  // namespace ui

// Notification names and the status key of their user information; each value equals its name.
extern const char* const ZOVProgressHUDWillAppearNotification;
extern const char* const ZOVProgressHUDDidAppearNotification;
extern const char* const ZOVProgressHUDWillDisappearNotification;
extern const char* const ZOVProgressHUDDidDisappearNotification;
extern const char* const ZOVProgressHUDDidReceiveTouchEventNotification;
extern const char* const ZOVProgressHUDDidTouchDownInsideNotification;
extern const char* const ZOVProgressHUDStatusUserInfoKey;

class ZOVProgressHUD : public ui::View {
public:
    using Completion = std::function<void()>;

    // Box styles and cover kinds (defaultStyle, defaultMaskType).
    static constexpr std::int64_t kStyleLight = 0;
    static constexpr std::int64_t kStyleDark = 1;
    static constexpr std::int64_t kStyleSkin = 2;
    static constexpr std::uint64_t kMaskNone = 1;
    static constexpr std::uint64_t kMaskBlack = 3;
    static constexpr std::uint64_t kMaskGradient = 4;
    static constexpr std::uint64_t kMaskInnerGradient = 5;
    static constexpr std::uint64_t kMaskCustomColor = 6;
    static constexpr ui::Float kCancelButtonHeight = 50;
    static constexpr ui::Float kAnimationWidth = 200;
    static constexpr ui::Float kAnimationHeight = 100;

    // ---- Class operations ----
    // The shared indicator, framed to the application window (created on first use; main thread).
    static std::shared_ptr<ZOVProgressHUD> sharedView();
    static void show();
    // Shows the shared indicator with the translation of the status key (none: no text). Queued; thread-safe.
    static void showWithStatus(const std::string& status);
    static void showProgressWithStatus(const std::string& status) { showWithStatus(status); }
    // The host view's indicator (made when it has none), shown at once; answers it.
    static std::shared_ptr<ZOVProgressHUD> showWithStatus(const std::string& status, const ui::ViewPtr& view,
                                                          bool withCancelButton = false);
    // The topmost indicator among the view's direct subviews, or null.
    static std::shared_ptr<ZOVProgressHUD> HUDForView(const ui::ViewPtr& view);
    // Dismisses the host view's indicator; answers whether there was one.
    static bool dismissForView(const ui::ViewPtr& view);
    // The host view's indicator stops taking touches and loses its cancel button (its separator stays).
    static void removeCancelRequestButtonFromView(const ui::ViewPtr& view);
    // Dismisses the shared indicator. Queued; thread-safe.
    static void dismiss();
    static void dismissWithCompletion(Completion completion);
    static void dismissWithDelay(double delay);
    static void dismissWithDelay(double delay, Completion completion);
    // Whether the shared indicator is showing (its alpha is above 0), as of the main-queue work run so far.
    // Thread-safe.
    static bool isVisible();
    // The status key the shared indicator was last shown with; empty once it is dismissed. Thread-safe.
    static std::string status();
    static void setOffsetFromCenter(ui::Point offset);
    static void resetOffsetFromCenter() { setOffsetFromCenter(ui::Point()); }
    // max(minimumDismissTimeInterval, 0.06 x length + 0.5) seconds, the length in UTF-16 units.
    static double displayDurationForString(const std::string& text);

    // ---- Instances ----
    // An indicator framed to the view's bounds (not yet shown); null for a null view.
    static std::shared_ptr<ZOVProgressHUD> initWithView(const ui::ViewPtr& view);
    // Translates the key, then shows in a later turn of the main run loop (no host: over the window).
    void showProgressWithStatus(const std::string& status, const ui::ViewPtr& view);
    void showStatus(const std::string& text, const ui::ViewPtr& view, bool withCancelButton = false);
    // Sets the text and lays the box out again.
    void setStatus(const std::string& text);
    // The instance dismissal (named apart from the class operation dismiss(), which it would otherwise hide).
    void dismissHUD() { dismissHUDWithDelay(0, nullptr); }
    void dismissHUDWithDelay(double delay, Completion completion);
    void addCancelRequestButton();
    void didCancelRequestButtonTapped();
    void overlayViewDidReceiveTouchEvent(ui::Point pointInOverlay);
    // The height of the keyboard on screen (found through the application's windows), or 0.
    static ui::Float visibleKeyboardHeight();

    // ---- Settings ----
    std::int64_t defaultStyle() const { return m_defaultStyle; }
    void setDefaultStyle(std::int64_t style) { m_defaultStyle = style; }
    std::uint64_t defaultMaskType() const { return m_defaultMaskType; }
    void setDefaultMaskType(std::uint64_t type) { m_defaultMaskType = type; }
    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius) { m_cornerRadius = radius; }
    const ui::ColorPtr& backgroundLayerColor() const { return m_backgroundLayerColor; }
    void setBackgroundLayerColor(ui::ColorPtr color) { m_backgroundLayerColor = std::move(color); }
    double minimumDismissTimeInterval() const { return m_minimumDismissTimeInterval; }
    void setMinimumDismissTimeInterval(double seconds) { m_minimumDismissTimeInterval = seconds; }
    double fadeInAnimationDuration() const { return m_fadeInAnimationDuration; }
    void setFadeInAnimationDuration(double seconds) { m_fadeInAnimationDuration = seconds; }
    double fadeOutAnimationDuration() const { return m_fadeOutAnimationDuration; }
    void setFadeOutAnimationDuration(double seconds) { m_fadeOutAnimationDuration = seconds; }
    double maxSupportedWindowLevel() const { return m_maxSupportedWindowLevel; }
    void setMaxSupportedWindowLevel(double level) { m_maxSupportedWindowLevel = level; }
    ui::Size minimumSize() const { return m_minimumSize; }
    void setMinimumSize(ui::Size size) { m_minimumSize = size; }
    ui::Point offsetFromCenter() const { return m_offsetFromCenter; }
    void setOffsetFromCenterOfInstance(ui::Point offset) { m_offsetFromCenter = offset; }

    // ---- Parts (made on first read) ----
    std::shared_ptr<ui::Control> overlayView();
    std::shared_ptr<ZOVView> hudView();
    std::shared_ptr<ui::VectorAnimationView> indefiniteAnimatedView();
    std::shared_ptr<ZOVLabel> statusLabel();
    // Whether the label exists now (reading statusLabel() would make one).
    bool hasStatusLabel() const { return m_statusLabel != nullptr; }
    const std::shared_ptr<ui::Layer>& backgroundLayer() const { return m_backgroundLayer; }
    // The accessibility label (the status text) and which view carries it: the box with mask type 1, else the
    // indicator.
    const std::string& accessibilityLabel() const { return m_accessibilityLabel; }
    bool boxCarriesAccessibilityLabel() const { return m_boxCarriesAccessibilityLabel; }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

    ~ZOVProgressHUD() override;

protected:
    void initialize() override;

private:
    void updateHUDFrameWithView(const ui::ViewPtr& view, bool cancel);
    // Places the box; `name` and `userInfo` are those of the layout notification that asked, empty without one.
    void positionHUD(const std::string& name, const ns::Value& userInfo, const ui::ViewPtr& view);
    void updateViewHierarchyForView(const ui::ViewPtr& view);
    void updateMask();
    // Styles 0 and 1 (and other non-skin styles with a colour) get a blur view with a vibrancy view under the
    // box's content; the skin style none.
    void updateBlurBounds();
    // The endless 2-second reversing animation of the animation view's transform back to identity.
    void startIdleTransformAnimation();
    ui::ColorPtr backgroundColorForStyle();
    void registerNotifications();
    void removeNotifications();
    void showAnimationInBox();
    // Queues the dismissal of the show numbered `generation`; a later show leaves the indicator up.
    void queueDismissal(std::uint64_t generation, double delay, Completion completion);
    ns::Value statusUserInfo();

    std::int64_t m_defaultStyle{kStyleSkin};
    std::uint64_t m_defaultMaskType{kMaskGradient};
    double m_cornerRadius{14};
    ui::ColorPtr m_backgroundLayerColor;
    double m_minimumDismissTimeInterval{5};
    double m_fadeInAnimationDuration{0.15};
    double m_fadeOutAnimationDuration{0.15};
    double m_maxSupportedWindowLevel{0};
    std::shared_ptr<ui::Control> m_overlayView;
    std::shared_ptr<ZOVView> m_hudView;
    std::shared_ptr<ui::VectorAnimationView> m_indefiniteAnimatedView;
    std::shared_ptr<ZOVLabel> m_statusLabel;
    std::shared_ptr<ui::Layer> m_backgroundLayer;
    ui::Size m_minimumSize{200, 70};
    ui::Point m_offsetFromCenter;
    std::string m_accessibilityLabel;
    bool m_boxCarriesAccessibilityLabel{false};
    bool m_isInitializing{false};
    // Bumped by every show (a queued shared show when its work runs); a dismissal asked for before a later show
    // leaves the indicator up.
    std::uint64_t m_showGeneration{0};
    std::vector<std::shared_ptr<ns::NotificationRegistration>> m_observers;
};
