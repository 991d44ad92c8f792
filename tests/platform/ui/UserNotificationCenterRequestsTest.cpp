// The user-notification centre's requests as reminders use them: the pending-request query answered on a
// background queue, adds reporting their outcome (and failing on the test switch), calendar triggers, the default
// sound.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "ns/Calendar.h"
#include "ns/Clock.h"
#include "ns/RunLoop.h"
#include "ns/TimeZone.h"
#include "ui/Application.h"
#include "ui/UserNotificationCenter.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace ui;

class UserNotificationCenterRequestsTest : public ::testing::Test {
protected:
    void SetUp() override {
        center.resetForTesting();
        ns::Clock::setCurrent(clock);
        Application::sharedApplication().setApplicationState(ApplicationState::Background);
    }
    void TearDown() override {
        center.resetForTesting();
        Application::sharedApplication().setApplicationState(ApplicationState::Active);
        ns::Clock::setCurrent(nullptr);
    }
    ns::Date inSeconds(double seconds) const {
        return ns::Date::fromTimeIntervalSince1970(clock->now().timeIntervalSince1970() + seconds);
    }
    std::vector<std::string> deliveredIds() const {
        std::vector<std::string> ids;
        for (const auto& n : center.deliveredNotifications()) ids.push_back(n.request.identifier);
        return ids;
    }

    UserNotificationCenter& center = UserNotificationCenter::currentNotificationCenter();
    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
};

TEST_F(UserNotificationCenterRequestsTest, PendingRequestsAreAnsweredLaterOnABackgroundQueue) {
    center.addNotificationRequest({"a", {"A", "", ns::Value()}, inSeconds(60)});
    center.addNotificationRequest({"b", {"B", "", ns::Value()}, inSeconds(120)});
    std::atomic<bool> answered{false};
    std::atomic<bool> onMain{true};
    std::vector<std::string> ids;
    center.getPendingNotificationRequestsWithCompletionHandler([&](std::vector<NotificationRequest> requests) {
        for (const auto& r : requests) ids.push_back(r.identifier);
        onMain = ns::isMainThread();
        answered = true;
    });
    ASSERT_TRUE(ns::RunLoop::main().runUntil([&] { return answered.load(); }, 10));
    EXPECT_FALSE(onMain.load());
    EXPECT_EQ(ids, (std::vector<std::string>{"a", "b"}));
}

TEST_F(UserNotificationCenterRequestsTest, AddReportsItsOutcomeAndTheTestSwitchMakesItFail) {
    struct Case {
        const char* id;
        std::optional<ns::Error> failure;
        bool added;
    };
    const Case cases[] = {
        {"ok", std::nullopt, true},
        {"refused", ns::Error("UNErrorDomain", 105), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        center.setAddRequestErrorForTesting(c.failure);
        std::atomic<bool> answered{false};
        std::atomic<bool> onMain{true};
        ns::Error error;
        center.addNotificationRequest({c.id, {"T", "B", ns::Value()}, inSeconds(600)}, [&](const ns::Error& e) {
            error = e;
            onMain = ns::isMainThread();
            answered = true;
        });
        ASSERT_TRUE(ns::RunLoop::main().runUntil([&] { return answered.load(); }, 10));
        EXPECT_FALSE(onMain.load());
        EXPECT_EQ(error.isSet(), c.failure.has_value());
        if (c.failure) {
            EXPECT_EQ(error.domain, c.failure->domain);
            EXPECT_EQ(error.code, c.failure->code);
        }
        bool pending = false;
        for (const auto& r : center.pendingNotificationRequests()) pending = pending || r.identifier == c.id;
        EXPECT_EQ(pending, c.added);
    }
}

TEST_F(UserNotificationCenterRequestsTest, CalendarTriggerFiresAtTheMomentItsComponentsName) {
    // 2030-03-05 09:45:30 in the current time zone.
    ns::DateComponents parts;
    parts.year = 2030;
    parts.month = 3;
    parts.day = 5;
    parts.hour = 9;
    parts.minute = 45;
    parts.second = 30;
    const ns::Date moment = *ns::Calendar::current().dateFromComponents(parts);
    clock->setNow(ns::Date::fromTimeIntervalSince1970(moment.timeIntervalSince1970() - 3600));

    const CalendarNotificationTrigger trigger = CalendarNotificationTrigger::triggerWithDateMatchingComponents(
        ns::Date::fromTimeIntervalSince1970(moment.timeIntervalSince1970() + 0.4), false);
    EXPECT_EQ(trigger.dateComponents, parts) << "year to second, nothing finer";
    EXPECT_FALSE(trigger.repeats);
    ASSERT_TRUE(trigger.nextTriggerDate());
    EXPECT_DOUBLE_EQ(trigger.nextTriggerDate()->timeIntervalSince1970(), moment.timeIntervalSince1970());

    NotificationContent content{"Appointment", "09:45", ns::Value()};
    content.sound = NotificationSound::defaultSound();
    center.addNotificationRequest(NotificationRequest::requestWithIdentifier("cal", content, trigger));
    // Components that name no day never come due, but stay pending.
    ns::DateComponents timeOnly;
    timeOnly.hour = 9;
    center.addNotificationRequest(
        NotificationRequest::requestWithIdentifier("no-day", content, CalendarNotificationTrigger{timeOnly, false}));
    ASSERT_EQ(center.pendingNotificationRequests().size(), 2u);
    const NotificationRequest pending = center.pendingNotificationRequests()[0];
    ASSERT_TRUE(pending.trigger);
    EXPECT_EQ(pending.trigger->dateComponents, parts);
    ASSERT_TRUE(pending.fireDate);
    EXPECT_DOUBLE_EQ(pending.fireDate->timeIntervalSince1970(), moment.timeIntervalSince1970());

    clock->advance(3599);
    ns::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(deliveredIds().empty());
    clock->advance(1);
    ns::RunLoop::main().runUntilIdle();
    EXPECT_EQ(deliveredIds(), std::vector<std::string>{"cal"});
    clock->advance(86400 * 400);
    ns::RunLoop::main().runUntilIdle();
    EXPECT_EQ(deliveredIds(), std::vector<std::string>{"cal"});
    ASSERT_EQ(center.pendingNotificationRequests().size(), 1u);
    EXPECT_EQ(center.pendingNotificationRequests()[0].identifier, "no-day");
}

TEST_F(UserNotificationCenterRequestsTest, TheDefaultSoundTravelsWithTheContentAndSilenceIsNone) {
    NotificationContent loud{"T", "B", ns::Value()};
    loud.sound = NotificationSound::defaultSound();
    const NotificationContent silent{"T", "B", ns::Value()};
    EXPECT_EQ(NotificationSound::defaultSound().name, "default");
    center.addNotificationRequest({"loud", loud, inSeconds(5)});
    center.addNotificationRequest({"silent", silent, inSeconds(5)});
    clock->advance(5);
    ns::RunLoop::main().runUntilIdle();
    const auto delivered = center.deliveredNotifications();
    ASSERT_EQ(delivered.size(), 2u);
    for (const auto& n : delivered) {
        SCOPED_TRACE(n.request.identifier);
        if (n.request.identifier == "loud") {
            EXPECT_EQ(n.request.content.sound, NotificationSound::defaultSound());
        } else {
            EXPECT_EQ(n.request.content.sound, std::nullopt);
        }
    }
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
