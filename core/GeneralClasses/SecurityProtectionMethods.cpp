/*
 * Keeps one cover view over the application delegate's window in step with two stored states:
 * whether the application is active and whether a screen is captured or mirrored. Notifications,
 * or a timer on older systems, lead to a check that adds the cover or asks for its removal. Both
 * states share the single cover, so removal goes through only when neither of them needs it. The
 * stored state has to be updated before a check runs, because the checks read it rather than the
 * event. The same application-state notifications also drive the emptying of the pasteboard.
 */
#include "GeneralClasses/SecurityProtectionMethods.h"

#include <cstdlib>

#include "Categories/UIViewBlurHelper.h"
#include "GeneralClasses/GlobalMethods.h"
#include "SetupClasses/GeneralAppSettingsPlist.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ZOVClasses/ZOVWindow.h"
#include "ns/Timer.h"
#include "ui/Application.h"
#include "ui/Color.h"
#include "ui/Device.h"
#include "ui/ImageView.h"
#include "ui/Pasteboard.h"
#include "ui/Screen.h"
#include "ui/View.h"
#include "ui/VisualEffectView.h"
#include "ui/Window.h"

const char* const UIApplicationKeyboardExtensionPointIdentifier = "keyboard-service";

namespace {

constexpr const char* kLevelKey = "securityProtectionLevel";
constexpr long kProtectedLevel = 1;
constexpr double kScreenSharingCheckSeconds = 1.0;
constexpr double kBlurAlpha = 0.8;
constexpr const char* kCoverImageName = "loginLogo";
// The first system version that reports a screen's captured state with a notification.
constexpr int kCapturedNotificationSystemVersion = 11;

// atoi reads the leading digits, so "11.4.1" gives 11; a text that doesn't start with a number
// gives 0, which selects the timer path in activateScreenSharingProtection().
int majorSystemVersion() { return std::atoi(ui::Device::currentDevice()->systemVersion().c_str()); }

}  // namespace

std::shared_ptr<SecurityProtectionMethods> SecurityProtectionMethods::create() {
    std::shared_ptr<SecurityProtectionMethods> object(new SecurityProtectionMethods());
    // Set-up can't move into the constructor: registerNotification() and the timer take
    // weak_from_this(), which is empty until a shared_ptr owns the object, and their callbacks
    // would then never reach it.
    object->setUp();
    return object;
}

SecurityProtectionMethods::~SecurityProtectionMethods() {
    // The timer's callback holds the object only weakly, so destruction can come while a check is
    // still scheduled.
    if (m_screenSharingTimer) m_screenSharingTimer->invalidate();
}

long SecurityProtectionMethods::securityProtectionLevel() {
    // The merged general settings are read once per process, and so is the level.
    ns::Value value = GeneralAppSettingsPlist::getSettingValueForKeyCode(kLevelKey, false);
    return static_cast<long>(value.integerValue());
}

bool SecurityProtectionMethods::isSecurityProtectionEnabled() { return securityProtectionLevel() > 0; }

bool SecurityProtectionMethods::shouldAllowExtensionPointIdentifier(const std::string& identifier) {
    // For "keyboard-service" level 1 answers false, while level 0 or 2 answers true.
    return !(securityProtectionLevel() == kProtectedLevel &&
             identifier == UIApplicationKeyboardExtensionPointIdentifier);
}

void SecurityProtectionMethods::setUp() {
    // The test is for equality, so level 2 returns here as level 0 does; the enable flags stay
    // false and each check method then returns at once.
    if (securityProtectionLevel() != kProtectedLevel) return;
    // The member starts as false. Without this line the background check two steps below would
    // take the application for inactive and put the cover up at launch.
    setIsApplicationActive(true);
    setEnableBackgroundScreenProtection(true);
    checkBackgroundScreenProtection();
    setEnableCopyPasteProtection(true);
    checkCopyPasteProtection();
    if (!GlobalMethods::isSimulatorDevice()) activateScreenSharingProtection();
    registerNotification(ui::UIApplicationWillResignActiveNotification);
    registerNotification(ui::UIApplicationDidBecomeActiveNotification);
}

std::shared_ptr<ui::View> SecurityProtectionMethods::getForegroundProtectionViewWithFrame(const ui::Rect& frame) {
    constexpr unsigned kFlexibleSize = ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight;
    auto cover = ui::View::create<ui::View>(frame);
    cover->setAutoresizingMask(kFlexibleSize);
    cover->setUserInteractionEnabled(true);  // takes the touches, so nothing below receives any
    // The blur is optional: when the helper returns none, the cover still has its grey background
    // of 0.7 opacity.
    if (auto blur = UIViewBlurHelper::applyBlurEffect(cover, ui::BlurEffectStyle::Light)) blur->setAlpha(kBlurAlpha);
    cover->setBackgroundColor(ui::Color::rgba(0.85, 0.85, 0.85, 0.7));
    auto imageView = ui::View::create<ui::ImageView>(frame);
    imageView->setAutoresizingMask(kFlexibleSize);
    imageView->setBackgroundColor(ui::Color::clearColor());
    imageView->setContentMode(ui::ViewContentMode::Center);
    imageView->setImage(UIImageSkin::imageNamed(kCoverImageName, kImageGroupLogin));
    cover->addSubview(imageView);
    return cover;
}

void SecurityProtectionMethods::checkAndAddForegroundProtection() {
    // A living cover counts as shown, so a second cause, such as a recording that starts while the
    // application is inactive, doesn't stack another one.
    if (foregroundProtectionView()) return;
    auto delegate = ui::Application::sharedApplication().delegate();
    std::shared_ptr<ui::Window> window = delegate ? delegate->window() : nullptr;
    if (!window) return;
    // This local reference keeps the new view alive until the window holds it; the member set at
    // the end is weak and wouldn't.
    auto cover = getForegroundProtectionViewWithFrame(window->frame());
    // The application's window keeps the cover above every screen added later.
    if (auto zovWindow = std::dynamic_pointer_cast<ZOVWindow>(window)) {
        zovWindow->applyAlwaysOnTopView(cover);
    } else {
        window->addSubview(cover);
    }
    m_foregroundProtectionView = cover;
}

void SecurityProtectionMethods::checkAndRemoveForegroundProtection() {
    auto cover = foregroundProtectionView();
    // Either state alone keeps the cover. If a recording runs while the application leaves and
    // returns, the return is refused here because sharing is still active; the capture check
    // removes the cover once the recording ends.
    if (!cover || m_isScreenSharingActive || !m_isApplicationActive) return;
    cover->removeFromSuperview();
    m_foregroundProtectionView.reset();
}

void SecurityProtectionMethods::checkScreeenSharingProtection() {
    if (!m_enableScreenSharingProtection) return;
    bool shared = false;
    for (const auto& screen : ui::Screen::screens()) {
        if (screen->isCaptured() || screen->mirroredScreen()) shared = true;
    }
    // Only a change acts, so a timer check that finds the screen still captured one second later
    // does nothing.
    if (shared == m_isScreenSharingActive) return;
    // Stored before the calls below, since the removal reads this member and would refuse while it
    // still held true.
    m_isScreenSharingActive = shared;
    if (shared) {
        checkAndAddForegroundProtection();
    } else {
        checkAndRemoveForegroundProtection();
    }
}

void SecurityProtectionMethods::checkBackgroundScreenProtection() {
    if (!m_enableBackgroundScreenProtection) return;
    if (m_isApplicationActive) {
        checkAndRemoveForegroundProtection();
    } else {
        checkAndAddForegroundProtection();
    }
}

// Runs on both leaving and returning, so the text is replaced in both directions, including
// whatever another application had put on the general pasteboard.
void SecurityProtectionMethods::checkCopyPasteProtection() {
    if (!m_enableCopyPasteProtection) return;
    ui::Pasteboard::generalPasteboard()->setString("");
}

void SecurityProtectionMethods::activateScreenSharingProtection() {
    m_enableScreenSharingProtection = true;
    if (majorSystemVersion() >= kCapturedNotificationSystemVersion) {
        // The notification tells only of changes, so a capture already running at set-up has to be
        // found by this direct check.
        checkScreeenSharingProtection();
        registerNotification(ui::UIScreenCapturedDidChangeNotification);
    } else {
        enableScreenSharingTimerChecking();
    }
}

void SecurityProtectionMethods::enableScreenSharingTimerChecking() {
    std::weak_ptr<SecurityProtectionMethods> weakSelf = weak_from_this();
    // The timer fires once (false means no repeat). The weak capture avoids a cycle, as the object
    // itself holds the timer.
    m_screenSharingTimer = ns::Timer::scheduledTimer(kScreenSharingCheckSeconds, false, [weakSelf](ns::Timer&) {
        if (auto self = weakSelf.lock()) self->screenSharingTimerChecking();
    });
}

void SecurityProtectionMethods::screenSharingTimerChecking() {
    checkScreeenSharingProtection();
    // Re-arming replaces the fired timer in the member; without it the checking would end after
    // the first tick.
    enableScreenSharingTimerChecking();
}

void SecurityProtectionMethods::registerNotification(const std::string& name) {
    std::weak_ptr<SecurityProtectionMethods> weakSelf = weak_from_this();
    // A strong capture would keep the object alive for as long as the observation lasts, and
    // m_observers is itself a member of that object.
    m_observers.observe(name, ns::Value(), [weakSelf](const ns::Notification& notification) {
        if (auto self = weakSelf.lock()) self->notificationCenter(notification);
    });
}

void SecurityProtectionMethods::notificationCenter(const ns::Notification& notification) {
    if (notification.name == ui::UIApplicationWillResignActiveNotification ||
        notification.name == ui::UIApplicationDidBecomeActiveNotification) {
        // One comparison covers both names: became active stores true, will resign active stores
        // false. It must come before the background check, which picks adding or removing by this
        // value.
        setIsApplicationActive(notification.name == ui::UIApplicationDidBecomeActiveNotification);
        checkBackgroundScreenProtection();
        checkCopyPasteProtection();
    } else if (notification.name == ui::UIScreenCapturedDidChangeNotification) {
        checkScreeenSharingProtection();
    }
}
