// The application's side of local notifications of the older interface.
#include "ui/LocalNotification.h"

#include <algorithm>

#include "ui/Application.h"

namespace ui {

void Application::scheduleLocalNotification(const std::shared_ptr<LocalNotification>& notification) {
    if (!notification) return;
    if (std::find(m_scheduledLocalNotifications.begin(), m_scheduledLocalNotifications.end(), notification) ==
        m_scheduledLocalNotifications.end())
        m_scheduledLocalNotifications.push_back(notification);
}

void Application::cancelLocalNotification(const std::shared_ptr<LocalNotification>& notification) {
    std::erase(m_scheduledLocalNotifications, notification);
}

std::vector<std::shared_ptr<LocalNotification>> Application::scheduledLocalNotifications() const {
    return m_scheduledLocalNotifications;
}

void Application::registerUserNotificationSettings(unsigned types) { m_userNotificationTypes = types; }

std::optional<unsigned> Application::registeredUserNotificationTypes() const { return m_userNotificationTypes; }

void Application::resetLocalNotificationsForTesting() {
    m_userNotificationTypes.reset();
    m_scheduledLocalNotifications.clear();
}

void Application::receiveLocalNotification(const std::shared_ptr<LocalNotification>& notification) {
    if (!notification) return;
    if (m_delegate) m_delegate->applicationDidReceiveLocalNotification(*this, notification);
}

}  // namespace ui
