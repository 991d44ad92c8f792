// Accessibility: the platform's accessibility posts (the screen changed, the layout changed, an announcement for
// the screen reader).
//
// Use:
//     ui::UIAccessibilityPostNotification(ui::UIAccessibilityAnnouncementNotification, ns::Value("Loading"));
//
// The stand-in has no screen reader. Each post is handed on as the foundation notification
// kAccessibilityPostedNotification (object: none; user information {"notification": the kind as an integer,
// "argument": the argument}), delivered at once, so that tests observe what would have been read out.
// Threads: main thread only, like the platform's.
#pragma once

#include <cstdint>

#include "ns/Value.h"

namespace ui {

using UIAccessibilityNotifications = std::uint32_t;
inline constexpr UIAccessibilityNotifications UIAccessibilityScreenChangedNotification = 1000;
inline constexpr UIAccessibilityNotifications UIAccessibilityLayoutChangedNotification = 1001;
inline constexpr UIAccessibilityNotifications UIAccessibilityAnnouncementNotification = 1008;

// The name under which the stand-in hands each post on, and the keys of its user information.
extern const char* const kAccessibilityPostedNotification;  // "UIAccessibilityPostedNotification"
extern const char* const kAccessibilityNotificationKey;     // "notification"
extern const char* const kAccessibilityArgumentKey;         // "argument"

// Posts the accessibility notification with its argument (a text for an announcement, else usually null).
void UIAccessibilityPostNotification(UIAccessibilityNotifications notification, const ns::Value& argument);

}  // namespace ui
