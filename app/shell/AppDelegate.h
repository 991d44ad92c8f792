// AppDelegate: the application's delegate. It does the one-time work of a launch (moves the data files of older
// installations into the library folder, records the running version, hands the map kit its key, asks for
// notification permission, starts crash reporting and creates the screen protection), owns the one window, and
// answers the platform's questions on orientation, keyboard extensions and notification presentation. It keeps no
// session state: the session lives in GlobalsDelegateObject.
//
// Use (the start function, AppStart, does this once per process):
//     auto delegate = AppDelegate::create();
//     ui::Application::sharedApplication().setDelegate(delegate);
//     delegate->applicationDidFinishLaunchingWithOptions(ui::Application::sharedApplication(), {});
//     delegate->window()->setRootViewController(first); delegate->window()->makeKeyAndVisible();
//
// Core screens switch phones between portrait only and all orientations through the keyed property
// "allowsOnlyPortraitOrientation" (ZOVViewController::checkAndEnableAllRotations).
//
// Threads: main thread only, except the answer to the notification permission request, which arrives on a
// background queue and only logs or queues work on the main queue.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ns/Value.h"
#include "ui/Application.h"
#include "ui/Responder.h"
#include "ui/UserNotificationCenter.h"

class SecurityProtectionMethods;

class AppDelegate : public ui::Responder, public ui::ApplicationDelegate, public ui::UserNotificationCenterDelegate {
public:
    // How long a reminder that arrives while the application is active shows in the message bar (systems before
    // 10, which present no notification of their own in the foreground).
    static constexpr double kReminderMessageSeconds = 5.0;
    // Badge, sound and alert: what the permission asks for and how foreground notifications are presented.
    static constexpr unsigned kNotificationOptions =
        ui::kNotificationOptionBadge | ui::kNotificationOptionSound | ui::kNotificationOptionAlert;
    // The file-move thresholds of the editions.
    static constexpr const char* kRetailThresholdVersion = "1.0.0";
    static constexpr const char* kThresholdVersion = "3.6.1";

    // A new delegate; allowsOnlyPortraitOrientation is whether the device is a phone.
    static std::shared_ptr<AppDelegate> create();
    AppDelegate();

    // The one window: a ZOVWindow with the main screen's bounds, created on the first request and kept for the
    // life of the delegate. Setting another window replaces it.
    std::shared_ptr<ui::Window> window() const override;
    void setWindow(std::shared_ptr<ui::Window> window) override;

    bool allowsOnlyPortraitOrientation() const { return m_allowsOnlyPortraitOrientation; }
    void setAllowsOnlyPortraitOrientation(bool only) { m_allowsOnlyPortraitOrientation = only; }
    // The screen and pasteboard protection made at launch when protection is enabled; null otherwise.
    const std::shared_ptr<SecurityProtectionMethods>& securityProtection() const { return m_securityProtection; }

    // ---- The application's questions and events ----
    // Runs the launch steps in order; always answers true.
    bool applicationDidFinishLaunchingWithOptions(ui::Application& application, const ns::Value& options) override;
    // Portrait and upside down (6) while allowsOnlyPortraitOrientation is set, else all four (30).
    unsigned applicationSupportedInterfaceOrientationsForWindow(ui::Application& application,
                                                                const std::shared_ptr<ui::Window>& window) override;
    // SecurityProtectionMethods::shouldAllowExtensionPointIdentifier.
    bool applicationShouldAllowExtensionPointIdentifier(ui::Application& application,
                                                        const std::string& identifier) override;
    // While active: the title and body in the message bar as information for kReminderMessageSeconds. In every
    // state the notification is then cancelled.
    void applicationDidReceiveLocalNotification(ui::Application& application,
                                                const std::shared_ptr<ui::LocalNotification>& notification) override;
    // Removes the notifications delivered while the application was away.
    void applicationWillEnterForeground(ui::Application& application) override;

    // ---- The user-notification centre's delegate (systems from 10 on) ----
    // Presented with kNotificationOptions.
    void userNotificationCenterWillPresentNotification(ui::UserNotificationCenter& center,
                                                       const ui::Notification& notification,
                                                       std::function<void(unsigned options)> completion) override;
    // Only calls the completion: the program registers no categories or actions.
    void userNotificationCenterDidReceiveNotificationResponse(ui::UserNotificationCenter& center,
                                                              const ui::NotificationResponse& response,
                                                              std::function<void()> completion) override;

    // ---- The file move of the launch ----
    // kRetailThresholdVersion in the retail edition, kThresholdVersion otherwise.
    static std::string thresholdVersion();
    // Whether files move: previous and running versions not blank, previous not above the threshold, running not
    // below it; versions compare by their runs of digits as numbers ("3.10.0" is above "3.6.1").
    static bool shouldMoveFiles(const std::string& previousVersion, const std::string& runningVersion,
                                const std::string& threshold);
    // The items moved, in their order.
    static const std::vector<std::string>& movedItemNames();
    // Moves each item that is in `documents` and not in `library` (created when missing) into `library`: copied
    // under a temporary name beside its place, renamed into place, and only then deleted from `documents`. An item
    // in both folders stays in both. A failure leaves the item where it was (never half under its real name) and
    // is logged; the next items are still moved.
    static void moveDocumentsItemsToLibrary(const std::string& documents, const std::string& library);

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    void requestNotificationPermission(ui::Application& application);

    bool m_allowsOnlyPortraitOrientation{false};
    mutable std::shared_ptr<ui::Window> m_window;  // made on the first request
    std::shared_ptr<SecurityProtectionMethods> m_securityProtection;
};
