// The user-notification centre, local notifications of the older interface, and the map services' key holder.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "ns/Clock.h"
#include "ns/RunLoop.h"
#include "ui/Application.h"
#include "ui/LocalNotification.h"
#include "ui/MapServices.h"
#include "ui/UserNotificationCenter.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace ui;

namespace {

class RecordingCenterDelegate : public UserNotificationCenterDelegate {
public:
    unsigned options{0};
    bool callCompletion{true};
    std::vector<std::string> presented;
    std::vector<std::string> responses;
    void userNotificationCenterWillPresentNotification(UserNotificationCenter&, const Notification& notification,
                                                       std::function<void(unsigned)> completion) override {
        presented.push_back(notification.request.identifier);
        completion(options);
    }
    void userNotificationCenterDidReceiveNotificationResponse(UserNotificationCenter&,
                                                              const NotificationResponse& response,
                                                              std::function<void()> completion) override {
        responses.push_back(response.notification.request.identifier + "/" + response.actionIdentifier);
        if (callCompletion) completion();
    }
};

class UserNotificationCenterTest : public ::testing::Test {
protected:
    void SetUp() override {
        center.resetForTesting();
        ns::Clock::setCurrent(clock);
        Application::sharedApplication().setApplicationState(ApplicationState::Active);
    }
    void TearDown() override {
        center.resetForTesting();
        Application::sharedApplication().setApplicationState(ApplicationState::Active);
        ns::Clock::setCurrent(nullptr);
    }
    static std::vector<std::string> deliveredIds() {
        std::vector<std::string> ids;
        for (const auto& n : UserNotificationCenter::currentNotificationCenter().deliveredNotifications())
            ids.push_back(n.request.identifier);
        return ids;
    }

    UserNotificationCenter& center = UserNotificationCenter::currentNotificationCenter();
    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
};

NotificationRequest request(const std::string& id, std::optional<double> inSeconds = std::nullopt) {
    NotificationRequest r{id, {"Title " + id, "Body " + id, {}}, std::nullopt};
    if (inSeconds)
        r.fireDate =
            ns::Date::fromTimeIntervalSince1970(ns::Clock::current().now().timeIntervalSince1970() + *inSeconds);
    return r;
}

}  // namespace

TEST_F(UserNotificationCenterTest, AuthorisationAnswersWhatTheTestSetOnABackgroundQueue) {
    struct Case {
        bool granted;
        ns::Error error;
    };
    const Case cases[] = {{true, {}}, {false, {}}, {false, ns::Error("UNErrorDomain", 1)}};
    for (const Case& c : cases) {
        center.setAuthorizationAnswer(c.granted, c.error);
        std::atomic<bool> answered{false};
        std::atomic<bool> onMain{true};
        bool granted = !c.granted;
        ns::Error error;
        center.requestAuthorizationWithOptions(7, [&](bool g, const ns::Error& e) {
            granted = g;
            error = e;
            onMain = ns::isMainThread();
            answered = true;
        });
        ASSERT_TRUE(ns::RunLoop::main().runUntil([&] { return answered.load(); }, 10));
        EXPECT_EQ(granted, c.granted);
        EXPECT_EQ(error.domain, c.error.domain);
        EXPECT_FALSE(onMain.load());
        EXPECT_EQ(center.requestedAuthorizationOptions(), 7u);
    }
}

TEST_F(UserNotificationCenterTest, ArrivalPresentsThroughTheDelegateWhileActiveAndListsOtherwise) {
    auto delegate = std::make_shared<RecordingCenterDelegate>();
    struct Case {
        const char* id;
        ApplicationState state;
        bool withDelegate;
        unsigned options;
        bool asked;
        bool listed;
    };
    const Case cases[] = {
        {"active-alert", ApplicationState::Active, true, 7, true, true},
        {"active-sound-only", ApplicationState::Active, true, kNotificationOptionSound, true, false},
        {"active-no-delegate", ApplicationState::Active, false, 0, false, false},
        {"background", ApplicationState::Background, true, 7, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        center.removeAllDeliveredNotifications();
        delegate->presented.clear();
        delegate->options = c.options;
        center.setDelegate(c.withDelegate ? delegate : nullptr);
        Application::sharedApplication().setApplicationState(c.state);
        center.deliver(request(c.id));
        EXPECT_EQ(!delegate->presented.empty(), c.asked);
        if (c.asked) {
            EXPECT_EQ(center.lastPresentationOptions(), c.options);
        }
        EXPECT_EQ(deliveredIds(), c.listed ? std::vector<std::string>{c.id} : std::vector<std::string>{});
    }
}

TEST_F(UserNotificationCenterTest, PendingRequestsArriveWhenDueOnTheClockAndRemovedOnesNever) {
    Application::sharedApplication().setApplicationState(ApplicationState::Background);
    center.addNotificationRequest(request("soon", 60));
    center.addNotificationRequest(request("later", 120));
    center.addNotificationRequest(request("dropped", 30));
    center.addNotificationRequest(request("now"));
    center.removePendingNotificationRequestsWithIdentifiers({"dropped"});
    ASSERT_EQ(center.pendingNotificationRequests().size(), 2u);
    EXPECT_EQ(deliveredIds(), std::vector<std::string>{"now"});

    clock->advance(59);
    ns::RunLoop::main().runUntilIdle();
    EXPECT_EQ(deliveredIds(), std::vector<std::string>{"now"});
    clock->advance(1);
    ns::RunLoop::main().runUntilIdle();
    EXPECT_EQ(deliveredIds(), (std::vector<std::string>{"now", "soon"}));
    // A request added again under its identifier replaces the pending one.
    center.addNotificationRequest(request("later", 600));
    clock->advance(120);
    ns::RunLoop::main().runUntilIdle();
    EXPECT_EQ(deliveredIds(), (std::vector<std::string>{"now", "soon"}));
    clock->advance(600);
    ns::RunLoop::main().runUntilIdle();
    EXPECT_EQ(deliveredIds(), (std::vector<std::string>{"now", "soon", "later"}));
    EXPECT_TRUE(center.pendingNotificationRequests().empty());

    center.removeDeliveredNotificationsWithIdentifiers({"soon"});
    EXPECT_EQ(deliveredIds(), (std::vector<std::string>{"now", "later"}));
    center.removeAllDeliveredNotifications();
    EXPECT_TRUE(deliveredIds().empty());
}

TEST_F(UserNotificationCenterTest, ResponsesReachTheDelegateWhichCallsItsCompletion) {
    Notification notification{request("r1"), ns::Clock::current().now()};
    EXPECT_FALSE(center.respond({notification})) << "no delegate";
    auto delegate = std::make_shared<RecordingCenterDelegate>();
    center.setDelegate(delegate);
    EXPECT_TRUE(center.respond({notification}));
    delegate->callCompletion = false;
    EXPECT_FALSE(center.respond({notification, "snooze"}));
    EXPECT_EQ(delegate->responses,
              (std::vector<std::string>{std::string("r1/") + UNNotificationDefaultActionIdentifier, "r1/snooze"}));
    // Held weakly.
    delegate.reset();
    EXPECT_EQ(center.delegate(), nullptr);
}

namespace {

class LocalNotificationDelegate : public ApplicationDelegate {
public:
    std::vector<std::shared_ptr<LocalNotification>> received;
    std::vector<std::string> events;
    void applicationDidReceiveLocalNotification(Application&, const std::shared_ptr<LocalNotification>& n) override {
        received.push_back(n);
    }
    void applicationWillEnterForeground(Application& app) override {
        events.push_back(app.applicationState() == ApplicationState::Background ? "foreground-while-background"
                                                                                : "foreground-late");
    }
};

}  // namespace

TEST(LocalNotifications, ScheduledCancelledAndReceivedThroughTheDelegate) {
    auto& app = Application::sharedApplication();
    app.resetLocalNotificationsForTesting();
    auto delegate = std::make_shared<LocalNotificationDelegate>();
    app.setDelegate(delegate);
    auto first = std::make_shared<LocalNotification>();
    auto second = std::make_shared<LocalNotification>();
    first->alertTitle = "Appointment";
    app.scheduleLocalNotification(first);
    app.scheduleLocalNotification(second);
    app.scheduleLocalNotification(first);
    EXPECT_EQ(app.scheduledLocalNotifications().size(), 2u);
    app.cancelLocalNotification(first);
    EXPECT_EQ(app.scheduledLocalNotifications(), std::vector<std::shared_ptr<LocalNotification>>{second});
    app.cancelLocalNotification(first);  // not scheduled: nothing
    EXPECT_EQ(app.scheduledLocalNotifications().size(), 1u);

    app.receiveLocalNotification(first);
    ASSERT_EQ(delegate->received.size(), 1u);
    EXPECT_EQ(delegate->received[0]->alertTitle, "Appointment");

    EXPECT_EQ(app.registeredUserNotificationTypes(), std::nullopt);
    app.registerUserNotificationSettings(kUserNotificationTypeBadge | kUserNotificationTypeSound |
                                         kUserNotificationTypeAlert);
    EXPECT_EQ(app.registeredUserNotificationTypes(), 7u);

    // The delegate hears the return to the foreground while the state still reads background.
    app.setApplicationState(ApplicationState::Background);
    app.setApplicationState(ApplicationState::Active);
    EXPECT_EQ(delegate->events, std::vector<std::string>{"foreground-while-background"});
    app.resetLocalNotificationsForTesting();
    app.setDelegate(nullptr);
}

TEST(MapServices, KeepsTheLastKeyGivenAndRefusesAnEmptyOne) {
    MapServices::resetForTesting();
    EXPECT_EQ(MapServices::apiKey(), "");
    EXPECT_TRUE(MapServices::provideAPIKey("key-1"));
    EXPECT_TRUE(MapServices::provideAPIKey("key-2"));
    EXPECT_FALSE(MapServices::provideAPIKey(""));
    EXPECT_EQ(MapServices::apiKey(), "key-2");
    MapServices::resetForTesting();
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
