// The application object: the process-wide switches and states that the platform keeps for an application, the
// list of windows and the key window, the delegate, and the URLs handed to other applications.
//
// Ownership: the application owns its delegate (as the process's main function keeps it on the platform) and
// lists its windows weakly; the delegate (or a test) keeps the windows.
//
// On the platform the operating system moves the application between its states and tells it through
// notifications; here the host (a desktop window, or offscreen for tests) does, by calling the setters below,
// which post the same notifications on the default notification centre with the application as object.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "ui/Geometry.h"
#include "ns/Value.h"
#include "ui/Responder.h"

namespace ui {

class Window;
class Application;
class LocalNotification;

// Masks of the interface orientations a window supports, with the platform's values.
enum InterfaceOrientationMask : unsigned {
    kInterfaceOrientationMaskPortrait = 1u << 1,
    kInterfaceOrientationMaskPortraitUpsideDown = 1u << 2,
    kInterfaceOrientationMaskLandscapeRight = 1u << 3,
    kInterfaceOrientationMaskLandscapeLeft = 1u << 4,
    kInterfaceOrientationMaskAll = 30u,
};

// The application's delegate: the window it keeps and the questions and events the application hands it. The
// defaults answer as the platform does for a delegate that does not implement an operation.
class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;
    virtual std::shared_ptr<Window> window() const { return m_window; }
    virtual void setWindow(std::shared_ptr<Window> window) { m_window = std::move(window); }

    // The launch is done (the start function calls it once, before the first screen shows); the answer is kept
    // by nobody here, as on the platform for an ordinary launch.
    virtual bool applicationDidFinishLaunchingWithOptions(Application&, const ns::Value& /*options*/) { return true; }
    // The application leaves the background: called before UIApplicationWillEnterForegroundNotification posts.
    virtual void applicationWillEnterForeground(Application&) {}
    // The orientations the window may take (InterfaceOrientationMask bits).
    virtual unsigned applicationSupportedInterfaceOrientationsForWindow(Application&, const std::shared_ptr<Window>&) {
        return kInterfaceOrientationMaskAll;
    }
    // Whether keyboards and other extensions of that extension point may be used.
    virtual bool applicationShouldAllowExtensionPointIdentifier(Application&, const std::string&) { return true; }
    // A local notification of the older interface arrived (Application::receiveLocalNotification).
    virtual void applicationDidReceiveLocalNotification(Application&, const std::shared_ptr<LocalNotification>&) {}

private:
    std::shared_ptr<Window> m_window;
};

// Names of the application-state notifications, posted by the setters of Application.
extern const char* const UIApplicationDidEnterBackgroundNotification;  // "UIApplicationDidEnterBackgroundNotification"
extern const char* const
    UIApplicationWillEnterForegroundNotification;  // "UIApplicationWillEnterForegroundNotification"
extern const char* const UIApplicationProtectedDataWillBecomeUnavailable;  // the same text as the constant's name
extern const char* const UIApplicationProtectedDataDidBecomeAvailable;     // the same text as the constant's name
extern const char* const UIApplicationWillResignActiveNotification;  // "UIApplicationWillResignActiveNotification"
extern const char* const UIApplicationDidBecomeActiveNotification;   // "UIApplicationDidBecomeActiveNotification"

enum class ApplicationState { Active, Inactive, Background };

// The look of the status bar's content, with the platform's values: dark content by default, light content for
// dark backgrounds.
enum class StatusBarStyle { Default = 0, LightContent = 1, DarkContent = 3 };

// The orientation of the interface, with the platform's values.
enum class InterfaceOrientation { Unknown = 0, Portrait = 1, PortraitUpsideDown = 2, LandscapeRight = 3, LandscapeLeft = 4 };
inline bool isPortrait(InterfaceOrientation o) {
    return o == InterfaceOrientation::Portrait || o == InterfaceOrientation::PortraitUpsideDown;
}

class Application : public Responder {
public:
    // The one application object, created on first use and never destroyed. Thread-safe.
    static Application& sharedApplication();

    // Whether the automatic screen lock is switched off (the platform's idle-timer-disabled flag); off by
    // default. Thread-safe; a screen would apply it on the main thread.
    bool isIdleTimerDisabled() const { return m_idleTimerDisabled.load(); }
    void setIdleTimerDisabled(bool disabled) { m_idleTimerDisabled.store(disabled); }

    // Whether the status bar shows the network activity indicator (work with the network under way); hidden by
    // default. A plain switch that posts nothing; thread-safe, though the system sets it from the main queue, as
    // the platform requires.
    bool isNetworkActivityIndicatorVisible() const { return m_networkActivityIndicatorVisible.load(); }
    void setNetworkActivityIndicatorVisible(bool visible) { m_networkActivityIndicatorVisible.store(visible); }

    // The orientation the interface is shown in: the device's when it is held upright or sideways (a device
    // turned left shows the interface turned right, as on the platform); lying flat or unknown, the shape of the
    // main screen decides (taller than wide: portrait). Main thread.
    InterfaceOrientation statusBarOrientation() const;

    // The current state; Active until the host says otherwise. Thread-safe.
    ApplicationState applicationState() const { return m_state.load(); }
    // Host and tests: moves the application to a state, posting as the platform does. Leaving Active posts
    // UIApplicationWillResignActiveNotification while the state still reads Active; entering Background then posts
    // UIApplicationDidEnterBackgroundNotification after the state changed. Leaving Background posts
    // UIApplicationWillEnterForegroundNotification while the state still reads Background; entering Active posts
    // UIApplicationDidBecomeActiveNotification after the state changed. Posts run on the calling thread (the
    // host's main thread); concurrent calls are serialised.
    void setApplicationState(ApplicationState state);

    // Whether protected (encrypted-at-rest) data can be read; true until the host says otherwise. Thread-safe.
    bool isProtectedDataAvailable() const { return m_protectedDataAvailable.load(); }
    // Host and tests: becoming unavailable posts UIApplicationProtectedDataWillBecomeUnavailable while the data
    // still reads available, then clears the flag; becoming available sets the flag, then posts
    // UIApplicationProtectedDataDidBecomeAvailable. Setting the value in force posts nothing. Posts run on the
    // calling thread; concurrent calls are serialised.
    void setProtectedDataAvailable(bool available);

    // ---- Status bar (main thread) ----
    // The status bar's frame in screen coordinates; empty (no status bar shown) until the host sets it.
    Rect statusBarFrame() const { return m_statusBarFrame; }
    void setStatusBarFrame(const Rect& frame) { m_statusBarFrame = frame; }

    // ---- Ending the process ----
    using ExitHandler = std::function<void(int status)>;
    // Ends the process with the status through the exit handler: std::exit(status) unless a host or a test
    // installed another (a host ends its loop, a test records the status; either may return). Thread-safe; the
    // handler runs on the calling thread.
    void exitProcess(int status);
    // Installs the handler that exitProcess calls (an empty one restores std::exit) and answers the one it
    // replaces, so that whoever installed a handler can put the previous one back. Thread-safe.
    ExitHandler setExitHandler(ExitHandler handler);

    // ---- Windows (main thread) ----
    // The live windows, in the order they were created.
    std::vector<std::shared_ptr<Window>> windows() const;
    // The key window, or null.
    std::shared_ptr<Window> keyWindow() const { return m_keyWindow.lock(); }

    // ---- Delegate (main thread) ----
    std::shared_ptr<ApplicationDelegate> delegate() const { return m_delegate; }
    void setDelegate(std::shared_ptr<ApplicationDelegate> delegate) { m_delegate = std::move(delegate); }

    // ---- Local notifications of the older interface (main thread; see ui/LocalNotification.h) ----
    // Keeps the notification among the scheduled ones (once).
    void scheduleLocalNotification(const std::shared_ptr<LocalNotification>& notification);
    // Removes that notification (the same object) from the scheduled ones; nothing when it is not there.
    void cancelLocalNotification(const std::shared_ptr<LocalNotification>& notification);
    std::vector<std::shared_ptr<LocalNotification>> scheduledLocalNotifications() const;
    // Registers the kinds of alert the application uses (LocalNotification's type bits), without categories.
    void registerUserNotificationSettings(unsigned types);
    // The kinds registered last; nullopt before any registration.
    std::optional<unsigned> registeredUserNotificationTypes() const;
    // Tests: forgets the registration and the scheduled notifications.
    void resetLocalNotificationsForTesting();
    // Host and tests: the notification arrives; the delegate hears it (applicationDidReceiveLocalNotification).
    void receiveLocalNotification(const std::shared_ptr<LocalNotification>& notification);

    // ---- Opening URLs (main thread) ----
    // Hands the URL to the system: records it and asks the handler the host or a test installed; answers the
    // handler's answer (false without a handler, or for an empty URL). The completion, when given, receives
    // the answer from the main run loop, as the platform calls it later.
    bool openURL(const std::string& url);
    void openURL(const std::string& url, std::function<void(bool success)> completion);
    // Host and tests: what opening a URL answers.
    void setOpenURLHandler(std::function<bool(const std::string&)> handler) { m_openURLHandler = std::move(handler); }
    // Whether some application on the device can open the URL (its scheme is handled), asked before opening it:
    // the handler the host or a test installed answers; false without a handler, or for an empty URL. Asking
    // records nothing and opens nothing.
    bool canOpenURL(const std::string& url) const;
    void setCanOpenURLHandler(std::function<bool(const std::string&)> handler) {
        m_canOpenURLHandler = std::move(handler);
    }
    // Every URL asked to open, in order.
    const std::vector<std::string>& openedURLs() const { return m_openedURLs; }
    void clearOpenedURLs() { m_openedURLs.clear(); }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend class Window;
    Application() = default;
    void registerWindow(const std::shared_ptr<Window>& window);
    void setKeyWindow(const std::shared_ptr<Window>& window) { m_keyWindow = window; }

    std::vector<std::weak_ptr<Window>> m_windows;
    std::weak_ptr<Window> m_keyWindow;
    std::shared_ptr<ApplicationDelegate> m_delegate;
    std::function<bool(const std::string&)> m_openURLHandler;
    std::function<bool(const std::string&)> m_canOpenURLHandler;
    std::vector<std::string> m_openedURLs;
    std::vector<std::shared_ptr<LocalNotification>> m_scheduledLocalNotifications;
    std::optional<unsigned> m_userNotificationTypes;
    Rect m_statusBarFrame;
    std::mutex m_exitMutex;
    ExitHandler m_exitHandler;

    // Serialises the setters across threads, so that the notifications of two changes never interleave;
    // recursive because an observer of one change may make another.
    std::recursive_mutex m_transitionMutex;
    std::atomic<bool> m_idleTimerDisabled{false};
    std::atomic<bool> m_networkActivityIndicatorVisible{false};
    std::atomic<ApplicationState> m_state{ApplicationState::Active};
    std::atomic<bool> m_protectedDataAvailable{true};
};

}  // namespace ui
