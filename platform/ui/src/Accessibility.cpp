#include "ui/Accessibility.h"

#include "ns/NotificationCenter.h"

namespace ui {

const char* const kAccessibilityPostedNotification = "UIAccessibilityPostedNotification";
const char* const kAccessibilityNotificationKey = "notification";
const char* const kAccessibilityArgumentKey = "argument";

void UIAccessibilityPostNotification(UIAccessibilityNotifications notification, const ns::Value& argument) {
    ns::NotificationCenter::defaultCenter().post(
        kAccessibilityPostedNotification, ns::Value(),
        ns::Value(ns::Dictionary{
            {ns::Value(kAccessibilityNotificationKey), ns::Value(static_cast<std::int64_t>(notification))},
            {ns::Value(kAccessibilityArgumentKey), argument}}));
}

}  // namespace ui
