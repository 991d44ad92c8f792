// The menu status bar: its indicators follow the connection checker's results and the synchroniser's
// initialisation notices, whatever thread posts them, and only while the bar is on screen.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "GeneralClasses/AuthenticationClass.h"
#include "GeneralClasses/Globals.h"
#include "GeneralClasses/JSON.h"
#include "MenuStatusBarTestSupport.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVView.h"
#include "ns/Timer.h"
#include "ns/URLSession.h"
#include "ui/LayoutConstraint.h"

namespace {
namespace ORVAN_TEST_FILE {

using statusbartest::phone;
using statusbartest::postResult;
using statusbartest::tablet;

namespace {

// Shows the bar in a window, sends it the notices that the checker and the synchroniser send, and
// reads back its opacity, look, constraints and blink timer. Most tests follow one path: showBar()
// makes a new bar, postResult() or the notification centre delivers a notice, and pump() runs the
// main queue before anything is read. What the checker holds when the bar appears decides the
// starting look, because the bar asks for the last results at each appearance; applyLastUrlIndex()
// or clearData() must therefore come before showing it. Time moves only through the fixture's
// manual clock, so the blinking is stepped exactly.
constexpr std::int64_t kNone = 0;
// An ordinary failure: the indicator is expected to stay visible in state 2, whereas the two codes
// below hide it.
constexpr std::int64_t kRefused = -1004;
constexpr std::int64_t kUninitialized = CheckConnectionError_UNINITIALIZED_URL;
constexpr std::int64_t kUndefined = CheckConnectionError_UNDEFINED_URL;

// One result to post. postResult() turns code 0 into a nil user information, and any other code
// into an "error" entry.
struct Post {
    const char* urlType;
    std::int64_t code;
};

// What an indicator shows: opacity and look.
struct Shown {
    double alpha;
    // In the expectations 0 is the answered look and 2 the failed one. Hidden indicators are
    // expected at 2 as well, so the opacity has to be compared too.
    std::uint64_t state;
};

class MenuStatusBarTest : public statusbartest::StatusBarTest {
protected:
    // Any type other than the two synchro ones gives the report view, an unknown one included. On
    // a phone the second service's view can be null once its dot has left.
    std::shared_ptr<ZOVImageView> indicator(const std::string& urlType) const {
        if (urlType == JSON_URL_SYNCHRO) return bar->urlSynchro1ImageView();
        if (urlType == JSON_URL_SYNCHRO2) return bar->urlSynchro2ImageView();
        return bar->urlReportImageView();
    }
    // Reads through the view without a null check, so on a phone a test must first make sure that
    // the second service's dot is still there.
    Shown shown(const std::string& urlType) const {
        auto view = indicator(urlType);
        return {view->alpha(), view->currentState()};
    }
};

// Each case begins with all three indicators hidden, since SetUp() cleared the checker's results.
// The posts then run in order and the last one for a type decides: kRefused followed by kNone ends
// at {1, 0}, and kNone followed by kUninitialized at {0, 2}.
TEST_F(MenuStatusBarTest, IndicatorsFollowTheProbesResults) {
    struct Case {
        const char* name;
        std::vector<Post> posts;
        const char* urlType;  // the indicator looked at
        Shown expected;
    } cases[] = {
        {"connected", {{JSON_URL_SYNCHRO, kNone}}, JSON_URL_SYNCHRO, {1, 0}},
        {"probe failed", {{JSON_URL_SYNCHRO, kRefused}}, JSON_URL_SYNCHRO, {1, 2}},
        {"failed, then answered", {{JSON_URL_SYNCHRO, kRefused}, {JSON_URL_SYNCHRO, kNone}}, JSON_URL_SYNCHRO, {1, 0}},
        {"not probed yet", {{JSON_URL_SYNCHRO, kUninitialized}}, JSON_URL_SYNCHRO, {0, 2}},
        {"shown, then not probed",
         {{JSON_URL_REPORT, kNone}, {JSON_URL_REPORT, kUninitialized}},
         JSON_URL_REPORT,
         {0, 2}},
        {"no report address", {{JSON_URL_REPORT, kUndefined}, {JSON_URL_SYNCHRO, kNone}}, JSON_URL_REPORT, {0, 2}},
        {"other types follow their own",
         {{JSON_URL_REPORT, kUndefined}, {JSON_URL_SYNCHRO, kRefused}},
         JSON_URL_SYNCHRO,
         {1, 2}},
        {"second service", {{JSON_URL_SYNCHRO2, kRefused}}, JSON_URL_SYNCHRO2, {1, 2}},
        {"second service undefined on a tablet", {{JSON_URL_SYNCHRO2, kUndefined}}, JSON_URL_SYNCHRO2, {0, 2}},
        {"unknown url type", {{"url_other", kNone}}, JSON_URL_REPORT, {0, 2}},
        {"another type's result", {{JSON_URL_REPORT, kNone}}, JSON_URL_SYNCHRO2, {0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new bar for each case keeps the previous case's posts out of it. The tablet form is
        // needed because a phone removes the second service's view when it hides, which would
        // leave shown() with a null view.
        showBar(tablet());
        for (const Post& post : c.posts) postResult(post.urlType, post.code);
        pump();
        const Shown result = shown(c.urlType);
        EXPECT_EQ(result.alpha, c.expected.alpha);
        EXPECT_EQ(result.state, c.expected.state);
        EXPECT_NE(indicator(JSON_URL_SYNCHRO2), nullptr) << "a tablet keeps every indicator";
    }
}

TEST_F(MenuStatusBarTest, ResultsWithoutAUsableObjectOrErrorAreReadSafely) {
    showBar(tablet());
    auto& center = ns::NotificationCenter::defaultCenter();
    // Neither a number nor nil names a url type, so no indicator may react. All three start
    // hidden, so an opacity of 0 shows that none was touched.
    center.post(CHECK_CONNECTION_NOTIF, ns::Value(42), ns::Value());
    center.post(CHECK_CONNECTION_NOTIF, ns::Value(), ns::Value());
    pump();
    for (const char* type : {JSON_URL_SYNCHRO, JSON_URL_SYNCHRO2, JSON_URL_REPORT}) EXPECT_EQ(shown(type).alpha, 0);
    // A user information that is not a dictionary carries no error: the probe passed.
    center.post(CHECK_CONNECTION_NOTIF, ns::Value(JSON_URL_SYNCHRO), ns::Value("not an error"));
    pump();
    EXPECT_EQ(shown(JSON_URL_SYNCHRO).alpha, 1);
    EXPECT_EQ(shown(JSON_URL_SYNCHRO).state, 0u);
}

// Hiding the second service on a phone removes its dot and takes kSynchro2Room off the leading
// constant, once only. Both hiding codes must do this.
TEST_F(MenuStatusBarTest, OnAPhoneTheSecondServiceLeavesForGoodWhenItHides) {
    for (std::int64_t code : {kUndefined, kUninitialized}) {
        SCOPED_TRACE(code);
        // A stored good result makes the dot show at appearance. Without it the dot would already
        // be gone before the code under test is posted.
        checker->applyLastUrlIndex(1, std::nullopt, JSON_URL_SYNCHRO2, false);
        showBar(phone());
        // This reference keeps the view alive after the bar drops it, so that its missing
        // superview can still be checked.
        auto dot = bar->urlSynchro2ImageView();
        ASSERT_NE(dot, nullptr);
        EXPECT_EQ(dot->alpha(), 1);
        const auto leading = bar->url1ImageViewWithInitializationLeadingConstraint();
        const double before = leading->constant();
        postResult(JSON_URL_SYNCHRO2, code);
        pump();
        EXPECT_EQ(dot->superview(), nullptr);
        EXPECT_EQ(leading->constant(), before - MenuStatusBarViewController::kSynchro2Room);
        // Later results of that type change nothing.
        dot.reset();
        // The test no longer holds the view here. A good result must not bring the dot back, and a
        // second hiding result must not take the room off again: the constant stays at before -
        // kSynchro2Room, not before - 2 * kSynchro2Room.
        postResult(JSON_URL_SYNCHRO2, kNone);
        postResult(JSON_URL_SYNCHRO2, kUndefined);
        pump();
        EXPECT_EQ(leading->constant(), before - MenuStatusBarViewController::kSynchro2Room);
        // The others go on.
        postResult(JSON_URL_SYNCHRO, kNone);
        pump();
        EXPECT_EQ(shown(JSON_URL_SYNCHRO).alpha, 1);
    }
    // Not probed yet when the bar is first shown: the re-post takes the dot away at once.
    checker->clearData();
    showBar(phone());
    EXPECT_EQ(bar->urlSynchro2ImageView(), nullptr);
    // A shown result keeps the dot.
    checker->applyLastUrlIndex(1, std::nullopt, JSON_URL_SYNCHRO2, false);
    showBar(phone());
    postResult(JSON_URL_SYNCHRO2, kRefused);
    pump();
    ASSERT_NE(bar->urlSynchro2ImageView(), nullptr);
    EXPECT_EQ(shown(JSON_URL_SYNCHRO2).alpha, 1);
    EXPECT_EQ(shown(JSON_URL_SYNCHRO2).state, 2u);
}

// The pending notice shows the container, activates the constraint that makes room for it and
// starts the blink timer; the completion undoes all three. Both forms go through the same steps.
TEST_F(MenuStatusBarTest, ThePendingInitialisationBlinksUntilItCompletes) {
    for (const auto* form : {&phone(), &tablet()}) {
        SCOPED_TRACE(form->name);
        showBar(*form);
        auto container = bar->initializationContainerView();
        auto arrow = bar->initializationSecondaryImageView();
        const auto leading = bar->url1ImageViewWithInitializationLeadingConstraint();
        EXPECT_EQ(container->alpha(), 0);
        EXPECT_FALSE(leading->isActive());

        ns::NotificationCenter::defaultCenter().post(SYNC_PENDING_INITIALIZATION_NOTIF);
        pump();
        EXPECT_EQ(container->alpha(), 1);
        EXPECT_TRUE(leading->isActive());
        // The first indicator stands after the initialisation indicator.
        if (form == &tablet()) {
            // The tablet sets its indicators in a row and the phone in a column, so "after" is
            // measured along x here and along y below.
            EXPECT_GE(bar->urlSynchro1ImageView()->frame().minX(), container->frame().maxX());
        } else {
            EXPECT_GE(bar->urlSynchro1ImageView()->frame().minY(), container->frame().maxY());
        }
        EXPECT_EQ(arrow->currentState(), MenuStatusBarViewController::kStateArrowColoured) << "changes at once";
        // The first change came with the notice itself, so the next ones are due 0.7, 1.4 and 2.1
        // seconds later. Each round stops at 0.69, where the arrow must still have the other look,
        // then adds the last 0.01.
        for (auto expected :
             {MenuStatusBarViewController::kStateArrowPlain, MenuStatusBarViewController::kStateArrowColoured,
              MenuStatusBarViewController::kStateArrowPlain}) {
            clock->advance(0.69);
            pump();
            EXPECT_NE(arrow->currentState(), expected) << "not before 0.7 seconds";
            clock->advance(0.01);
            pump();
            EXPECT_EQ(arrow->currentState(), expected);
        }

        ns::NotificationCenter::defaultCenter().post(SYNC_COMPLETED_INITIALIZATION_NOTIF);
        pump();
        EXPECT_EQ(container->alpha(), 0);
        EXPECT_FALSE(leading->isActive());
        EXPECT_EQ(bar->currentInitializationTimer(), nullptr);
        const auto stateAfter = arrow->currentState();
        // Three intervals of 0.7 seconds make an odd number of changes, so a blink still running
        // would not end on the look it started from.
        clock->advance(2.1);
        pump();
        EXPECT_EQ(arrow->currentState(), stateAfter) << "the blinking stopped";
    }
}

// With no timer running and the constraint inactive, the completion has nothing to undo and must
// leave the bar in its starting state.
TEST_F(MenuStatusBarTest, ACompletionWithoutAPendingNoticeChangesNothing) {
    showBar(tablet());
    ns::NotificationCenter::defaultCenter().post(SYNC_COMPLETED_INITIALIZATION_NOTIF);
    pump();
    EXPECT_EQ(bar->initializationContainerView()->alpha(), 0);
    EXPECT_FALSE(bar->url1ImageViewWithInitializationLeadingConstraint()->isActive());
    EXPECT_EQ(bar->currentInitializationTimer(), nullptr);
}

// The checker and the synchroniser post from their own threads: the bar changes nothing there, and everything,
// the checker's last check date included, once the main queue runs.
TEST_F(MenuStatusBarTest, NotificationsFromAnotherThreadAreHandledOnTheMainQueue) {
    showBar(tablet());
    // showBar() ends with quietChecker(), so a date is set here. The test needs one, as otherwise
    // its clearing at the end could not be seen.
    const std::optional<ns::Date> checked = checker->lastCheckConnectionDate();
    ASSERT_TRUE(checked);
    std::thread poster([] {
        postResult(JSON_URL_SYNCHRO, kRefused);
        ns::NotificationCenter::defaultCenter().post(SYNC_PENDING_INITIALIZATION_NOTIF);
        ns::NotificationCenter::defaultCenter().post(ns::kReachabilityChangedNotification);
    });
    // After the join every post has been made, but the main queue has not run yet. The checks that
    // follow see exactly that moment, without racing the other thread.
    poster.join();
    EXPECT_EQ(shown(JSON_URL_SYNCHRO).alpha, 0);
    EXPECT_EQ(bar->initializationContainerView()->alpha(), 0);
    EXPECT_EQ(bar->currentInitializationTimer(), nullptr);
    EXPECT_EQ(checker->lastCheckConnectionDate(), checked) << "the date is cleared on the main queue";

    pump();
    EXPECT_EQ(shown(JSON_URL_SYNCHRO).alpha, 1);
    EXPECT_EQ(shown(JSON_URL_SYNCHRO).state, 2u);
    EXPECT_EQ(bar->initializationContainerView()->alpha(), 1);
    EXPECT_NE(bar->currentInitializationTimer(), nullptr);
    EXPECT_EQ(checker->lastCheckConnectionDate(), std::nullopt);
}

TEST_F(MenuStatusBarTest, AppearingRegistersAgainAndAsksForTheLastResults) {
    // Before the first probe the re-post gives every type "not probed yet": all indicators stay hidden.
    checker->clearData();
    showBar(tablet());
    for (const char* type : {JSON_URL_SYNCHRO, JSON_URL_SYNCHRO2, JSON_URL_REPORT}) EXPECT_EQ(shown(type).alpha, 0);

    // Off screen the bar hears nothing.
    window->setRootViewController(ZOVViewController::create<ZOVViewController>());
    pump();
    // True means that the bar has stopped listening and must register at its next appearance; once
    // it is shown again the flag is expected to be false.
    EXPECT_TRUE(bar->shouldRegisterNotifications());
    postResult(JSON_URL_SYNCHRO, kNone);
    ns::NotificationCenter::defaultCenter().post(SYNC_PENDING_INITIALIZATION_NOTIF);
    pump();
    EXPECT_EQ(shown(JSON_URL_SYNCHRO).alpha, 0);
    EXPECT_EQ(bar->initializationContainerView()->alpha(), 0);

    // Shown again: the checker's results come back.
    checker->applyLastUrlIndex(1, std::nullopt, JSON_URL_SYNCHRO, false);
    // An error stored without a url index is a failed result, so the report is expected visible in
    // state 2. The second service gets no result after clearData() and must stay hidden.
    checker->applyLastUrlIndex(kNoUrlIndex, ns::Error("refused", kRefused), JSON_URL_REPORT, false);
    // Sets the date again, so that finding it empty below shows that the appearance itself cleared
    // it.
    quietChecker();
    window->setRootViewController(bar);
    pump();
    EXPECT_FALSE(bar->shouldRegisterNotifications());
    EXPECT_EQ(checker->lastCheckConnectionDate(), std::nullopt);
    EXPECT_EQ(shown(JSON_URL_SYNCHRO).alpha, 1);
    EXPECT_EQ(shown(JSON_URL_SYNCHRO).state, 0u);
    EXPECT_EQ(shown(JSON_URL_REPORT).alpha, 1);
    EXPECT_EQ(shown(JSON_URL_REPORT).state, 2u);
    EXPECT_EQ(shown(JSON_URL_SYNCHRO2).alpha, 0);
    // And it listens again.
    ns::NotificationCenter::defaultCenter().post(SYNC_PENDING_INITIALIZATION_NOTIF);
    pump();
    EXPECT_EQ(bar->initializationContainerView()->alpha(), 1);
}

// The request is seen through the last check date, which showBar() sets and the bar's handling of
// the notice clears. The test does not wait for a probe.
TEST_F(MenuStatusBarTest, AReachabilityChangeAsksTheCheckerToProbeAgain) {
    showBar(tablet());
    ASSERT_TRUE(checker->lastCheckConnectionDate());
    ns::NotificationCenter::defaultCenter().post(ns::kReachabilityChangedNotification);
    pump();
    EXPECT_EQ(checker->lastCheckConnectionDate(), std::nullopt);
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
