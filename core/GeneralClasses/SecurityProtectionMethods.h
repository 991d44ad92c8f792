// SecurityProtectionMethods: guards what the screens show and what is copied to the pasteboard, as the general
// setting "securityProtectionLevel" asks.
//
// At level 1 it covers the application delegate's window while the application is not active and while the screen
// is recorded or mirrored, empties the general pasteboard whenever the application becomes active or resigns
// being active, and refuses keyboards of other applications (shouldAllowExtensionPointIdentifier). At level 0 (or
// with the setting missing) nothing is protected; at any other level the object exists and protects nothing.
//
// Use: at launch, when isSecurityProtectionEnabled() answers true, keep one instance for the life of the process:
//     if (SecurityProtectionMethods::isSecurityProtectionEnabled()) m_protection = SecurityProtectionMethods::create();
// The cover is held weakly: the window owns it while it is shown.
//
// Threads: main thread only (set-up at launch, the platform's notifications and the check timer all run there).
#pragma once

#include <memory>
#include <string>

#include "ns/NotificationCenter.h"

namespace ns {
class Timer;
}
namespace ui {
class View;
struct Rect;
}  // namespace ui

// The platform's extension-point identifier of keyboards from other applications.
// (The stand-in platform has no extension points of its own; the name is the one the application is asked with.)
extern const char* const UIApplicationKeyboardExtensionPointIdentifier;  // "keyboard-service"

class SecurityProtectionMethods : public std::enable_shared_from_this<SecurityProtectionMethods> {
public:
    // Creates the object and, at level 1, sets it up: application active, background and pasteboard protection on
    // (both run once at once), the capture check on (except on the simulator), and the application-state
    // notifications observed. At other levels the object protects nothing.
    static std::shared_ptr<SecurityProtectionMethods> create();
    virtual ~SecurityProtectionMethods();
    SecurityProtectionMethods(const SecurityProtectionMethods&) = delete;
    SecurityProtectionMethods& operator=(const SecurityProtectionMethods&) = delete;

    // The general setting "securityProtectionLevel" as a number; 0 when missing or not a number.
    static long securityProtectionLevel();
    // True when the level is above 0.
    static bool isSecurityProtectionEnabled();
    // False exactly when the level is 1 and the identifier is the keyboard extension point; true otherwise.
    static bool shouldAllowExtensionPointIdentifier(const std::string& identifier);

    bool enableScreenSharingProtection() const { return m_enableScreenSharingProtection; }
    void setEnableScreenSharingProtection(bool enable) { m_enableScreenSharingProtection = enable; }
    bool enableCopyPasteProtection() const { return m_enableCopyPasteProtection; }
    void setEnableCopyPasteProtection(bool enable) { m_enableCopyPasteProtection = enable; }
    bool enableBackgroundScreenProtection() const { return m_enableBackgroundScreenProtection; }
    void setEnableBackgroundScreenProtection(bool enable) { m_enableBackgroundScreenProtection = enable; }
    bool isScreenSharingActive() const { return m_isScreenSharingActive; }
    void setIsScreenSharingActive(bool active) { m_isScreenSharingActive = active; }
    bool isApplicationActive() const { return m_isApplicationActive; }
    void setIsApplicationActive(bool active) { m_isApplicationActive = active; }
    // The cover while it is shown; null otherwise.
    std::shared_ptr<ui::View> foregroundProtectionView() const { return m_foregroundProtectionView.lock(); }

    // A new cover of that frame: grows with its superview, takes every touch; a light blur under a translucent
    // grey, with the selected skin's login logo centred, unscaled.
    static std::shared_ptr<ui::View> getForegroundProtectionViewWithFrame(const ui::Rect& frame);

    // Shows a new cover over the application delegate's window, unless one is shown or there is no window.
    void checkAndAddForegroundProtection();
    // Removes the cover only while the screen is not shared and the application is active.
    void checkAndRemoveForegroundProtection();
    // While the capture check is on: compares whether any screen is captured or mirrored with the last answer
    // and, on a change, adds or removes the cover.
    void checkScreeenSharingProtection();
    // While background protection is on: removes the cover when the application is active, else adds it.
    void checkBackgroundScreenProtection();
    // While pasteboard protection is on: replaces the general pasteboard's content with empty text.
    void checkCopyPasteProtection();
    // Turns the capture check on: runs it at once and observes the screens' captured-state notification; on
    // systems before 11 it checks from a one-second one-shot timer that re-arms itself instead.
    void activateScreenSharingProtection();
    void enableScreenSharingTimerChecking();
    void screenSharingTimerChecking();
    // Observes a notification of that name from any sender, handled by notificationCenter().
    void registerNotification(const std::string& name);
    // Will resign active / became active: stores the state, runs the background check and the pasteboard step.
    // A screen's captured state changed: runs the capture check.
    void notificationCenter(const ns::Notification& notification);

protected:
    SecurityProtectionMethods() = default;

private:
    void setUp();

    bool m_enableScreenSharingProtection{false};
    bool m_enableCopyPasteProtection{false};
    bool m_enableBackgroundScreenProtection{false};
    bool m_isScreenSharingActive{false};
    bool m_isApplicationActive{false};
    std::weak_ptr<ui::View> m_foregroundProtectionView;
    std::shared_ptr<ns::Timer> m_screenSharingTimer;
    ns::ObserverScope m_observers;
};
