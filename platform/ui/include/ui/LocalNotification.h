// A local notification of the older notification interface: what the application schedules with
// Application::scheduleLocalNotification and hears again through its delegate's
// applicationDidReceiveLocalNotification when it arrives (Application::receiveLocalNotification, by the host or a
// test). Newer code uses the user-notification centre (ui/UserNotificationCenter.h).
//
// Use: auto reminder = std::make_shared<ui::LocalNotification>();
//      reminder->alertTitle = "Appointment"; reminder->alertBody = "10:00 Ann Smith";
//      ui::Application::sharedApplication().scheduleLocalNotification(reminder);
// A notification is an object with identity: cancelling names the same object. Threads: main thread.
#pragma once

#include <optional>
#include <string>

#include "ns/Date.h"
#include "ns/Value.h"

namespace ui {

// The kinds of alert registered with Application::registerUserNotificationSettings, with the platform's values.
enum UserNotificationType : unsigned {
    kUserNotificationTypeBadge = 1u << 0,
    kUserNotificationTypeSound = 1u << 1,
    kUserNotificationTypeAlert = 1u << 2,
};

class LocalNotification {
public:
    std::string alertTitle;
    std::string alertBody;
    // When it is due; none: at once.
    std::optional<ns::Date> fireDate;
    ns::Value userInfo;
};

}  // namespace ui
