// The application object: state changes and the notifications they post, the protected-data switch and the
// automatic screen lock flag.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestContainer.h"
#include "ns/NotificationCenter.h"
#include "ui/Application.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

using ui::Application;
using ui::ApplicationState;

// What an observer saw: the name, and the state or availability read while it ran.
struct Seen {
    std::string name;
    ApplicationState state;
    bool protectedDataAvailable;
    bool fromApplication;
};

class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name :
             {ui::UIApplicationDidEnterBackgroundNotification, ui::UIApplicationWillEnterForegroundNotification,
              ui::UIApplicationProtectedDataWillBecomeUnavailable, ui::UIApplicationProtectedDataDidBecomeAvailable}) {
            m_scope.observe(name, ns::Value(), [this](const ns::Notification& n) {
                auto& app = Application::sharedApplication();
                m_seen.push_back({n.name, app.applicationState(), app.isProtectedDataAvailable(),
                                  n.object.isObject() && n.object.object().get() == &app});
            });
        }
    }

    std::vector<Seen> m_seen;
    ns::ObserverScope m_scope;
};

TEST_F(ApplicationTest, StateChangesPostTheirNotifications) {
    struct Case {
        ApplicationState from;
        ApplicationState to;
        const char* posted;  // null: nothing
        ApplicationState stateSeen;
    };
    const Case cases[] = {
        {ApplicationState::Active, ApplicationState::Inactive, nullptr, ApplicationState::Active},
        {ApplicationState::Inactive, ApplicationState::Background, ui::UIApplicationDidEnterBackgroundNotification,
         ApplicationState::Background},
        {ApplicationState::Background, ApplicationState::Background, nullptr, ApplicationState::Background},
        {ApplicationState::Background, ApplicationState::Inactive, ui::UIApplicationWillEnterForegroundNotification,
         ApplicationState::Background},
        {ApplicationState::Inactive, ApplicationState::Active, nullptr, ApplicationState::Active},
        {ApplicationState::Active, ApplicationState::Background, ui::UIApplicationDidEnterBackgroundNotification,
         ApplicationState::Background},
        {ApplicationState::Background, ApplicationState::Active, ui::UIApplicationWillEnterForegroundNotification,
         ApplicationState::Background},
    };
    auto& app = Application::sharedApplication();
    EXPECT_EQ(app.applicationState(), ApplicationState::Active);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.from) * 10 + static_cast<int>(c.to));
        ASSERT_EQ(app.applicationState(), c.from);
        m_seen.clear();
        app.setApplicationState(c.to);
        EXPECT_EQ(app.applicationState(), c.to);
        if (!c.posted) {
            EXPECT_TRUE(m_seen.empty());
            continue;
        }
        ASSERT_EQ(m_seen.size(), 1u);
        EXPECT_EQ(m_seen[0].name, c.posted);
        EXPECT_EQ(m_seen[0].state, c.stateSeen);
        EXPECT_TRUE(m_seen[0].fromApplication);
    }
}

TEST_F(ApplicationTest, ProtectedDataPostsBeforeItGoesAndAfterItComes) {
    auto& app = Application::sharedApplication();
    EXPECT_TRUE(app.isProtectedDataAvailable());
    app.setProtectedDataAvailable(true);
    EXPECT_TRUE(m_seen.empty());

    app.setProtectedDataAvailable(false);
    app.setProtectedDataAvailable(false);
    app.setProtectedDataAvailable(true);
    ASSERT_EQ(m_seen.size(), 2u);
    EXPECT_EQ(m_seen[0].name, ui::UIApplicationProtectedDataWillBecomeUnavailable);
    EXPECT_TRUE(m_seen[0].protectedDataAvailable);
    EXPECT_EQ(m_seen[1].name, ui::UIApplicationProtectedDataDidBecomeAvailable);
    EXPECT_TRUE(m_seen[1].protectedDataAvailable);
    EXPECT_TRUE(app.isProtectedDataAvailable());
}

TEST_F(ApplicationTest, IdleTimerDisabledIsAPlainSwitch) {
    auto& app = Application::sharedApplication();
    EXPECT_FALSE(app.isIdleTimerDisabled());
    app.setIdleTimerDisabled(true);
    EXPECT_TRUE(app.isIdleTimerDisabled());
    app.setIdleTimerDisabled(false);
    EXPECT_FALSE(app.isIdleTimerDisabled());
    EXPECT_TRUE(m_seen.empty());
}

TEST_F(ApplicationTest, NetworkActivityIndicatorIsAPlainSwitch) {
    auto& app = Application::sharedApplication();
    EXPECT_FALSE(app.isNetworkActivityIndicatorVisible());
    app.setNetworkActivityIndicatorVisible(true);
    EXPECT_TRUE(app.isNetworkActivityIndicatorVisible());
    app.setNetworkActivityIndicatorVisible(false);
    EXPECT_FALSE(app.isNetworkActivityIndicatorVisible());
    EXPECT_TRUE(m_seen.empty());
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
