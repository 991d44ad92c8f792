// The device's pending reminders of a record, read as the agenda's editors read them: the answer comes through the
// notification centre's callback, waited for on the main run loop (at most ten seconds).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "ns/RunLoop.h"
#include "utilities/LocalNotificationsManager.h"

namespace agendatest {

inline LocalNotificationsManager::ExistingReminders pendingReminders(std::int64_t id, const char* kind) {
    LocalNotificationsManager::ExistingReminders answer;
    bool done = false;
    LocalNotificationsManager::getExistingLocalNotificationsWithNotificationId(
        id, kind, [&](const LocalNotificationsManager::ExistingReminders& existing) {
            answer = existing;
            done = true;
        });
    EXPECT_TRUE(ns::RunLoop::main().runUntil([&] { return done; }, 10));
    return answer;
}

}  // namespace agendatest
