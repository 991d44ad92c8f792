// The status bar tests' fixture: a window on a manual clock in a device form, the bar shown in it, and a quiet
// connection checker whose timed checks cannot post results while a test looks at the indicators.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "GeneralClasses/CheckConnection.h"
#include "Menu/MenuStatusBarViewController.h"
#include "ScreenForms.h"
#include "TestContainer.h"
#include "TestFonts.h"
#include "ZOVClasses/ZOVViewController.h"
#include "ns/Clock.h"
#include "ns/Date.h"
#include "ns/ErrorObject.h"
#include "ns/NotificationCenter.h"
#include "ns/RunLoop.h"

namespace statusbartest {

inline const testsupport::ScreenForm& phone() { return testsupport::kScreenForms[0]; }
inline const testsupport::ScreenForm& tablet() { return testsupport::kScreenForms[1]; }

// The user information of a probe's result: {"error": code} or nil for none (code 0).
inline ns::Value probeUserInfo(std::int64_t code) {
    if (code == 0) return ns::Value();
    return ns::Value{{"error", ns::ErrorObject::valueWithError(ns::Error("probe", code))}};
}

// Posts a probe's result as the checker does, on the calling thread.
inline void postResult(const std::string& urlType, std::int64_t code) {
    ns::NotificationCenter::defaultCenter().post(CHECK_CONNECTION_NOTIF, ns::Value(urlType), probeUserInfo(code));
}

// Whether this process has seen the checker's first check end.
inline bool& firstCheckAwaited() {
    static bool awaited = false;
    return awaited;
}

class StatusBarTest : public testsupport::ScreenTest {
protected:
    explicit StatusBarTest(std::string area = "base-statusbar") : ScreenTest(std::move(area)) {}

    void SetUp() override {
        testsupport::useBundleFonts();
        // The checker is made before the manual clock, so that its first check runs (and ends) in real time. Made,
        // it only queues that check on a background queue: waiting for "not checking" alone can pass before the
        // check starts, and its results then reach a bar shown later. Its end sets the last check time.
        checker = CheckConnection::sharedCheckConnection();
        if (!firstCheckAwaited()) {
            ns::RunLoop::main().runUntil(
                [&] { return !checker->hasChecksUnderWay() && checker->lastCheckConnectionDate().has_value(); }, 30.0);
            firstCheckAwaited() = true;
        }
        // Each test has a new checker, whose first check may still wait on the background queue: started after
        // clearData() below, its results would reach this test's bar.
        ASSERT_TRUE(ns::RunLoop::main().runUntil([&] { return !checker->hasChecksUnderWay(); }, 30.0));
        useClock(clock);
        // No results: the bar's re-post at each appearance gives every type "not probed yet".
        checker->clearData();
        quietChecker();
    }

    // A check that ended a moment ago: the checker's timer does not check again while the test runs.
    void quietChecker() { checker->setLastCheckConnectionDate(ns::Date::now()); }

    // The bar, made from its nib for the form's device and shown as the window's root.
    MenuStatusBarViewController::Ptr showBar(const testsupport::ScreenForm& form, const char* skin = "ZV") {
        openWindow(skin, form);
        bar = ZOVViewController::newFromXib<MenuStatusBarViewController>();
        showInWindow(bar);
        quietChecker();
        return bar;
    }

    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
    std::shared_ptr<CheckConnection> checker;
    MenuStatusBarViewController::Ptr bar;
};

}  // namespace statusbartest
