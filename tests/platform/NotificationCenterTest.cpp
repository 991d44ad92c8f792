/*
 * Checks how ns::NotificationCenter picks and calls observers: on the posting thread, in order of
 * registration, filtered by name and by object. Further cases cover lifetime and removal, from an
 * observer that is destroyed before a post to one removed while other threads are posting. Except
 * for a check that the default center is a single object, the cases work on a center of their own,
 * so the calls and registrations they count can't mix.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "ns/NotificationCenter.h"

namespace {
namespace ORVAN_TEST_FILE {

using ns::Notification;
using ns::NotificationCenter;
using ns::ObserverToken;
using ns::Value;

TEST(NotificationCenter, DeliversSynchronouslyOnThePostingThread) {
    NotificationCenter center;
    std::thread::id deliveredOn;
    bool delivered = false;
    Value info;
    auto token = center.addObserver("Ping", {}, [&](const Notification& n) {
        deliveredOn = std::this_thread::get_id();
        delivered = true;
        info = n.userInfo;
    });
    std::thread::id postedOn;
    bool deliveredBeforeReturn = false;
    std::thread poster([&] {
        postedOn = std::this_thread::get_id();
        center.post("Ping", {}, Value{{"k", 1}});
        // Read on the posting thread straight after post(), so it is true only if the observer ran
        // inside that call and wasn't queued for later.
        deliveredBeforeReturn = delivered;
    });
    // The variables are plain and not atomic; joining the thread is what makes them fit to read
    // here.
    poster.join();
    EXPECT_TRUE(deliveredBeforeReturn);
    EXPECT_EQ(deliveredOn, postedOn);
    EXPECT_EQ(info["k"].integerValue(), 1);
    EXPECT_EQ(&NotificationCenter::defaultCenter(), &NotificationCenter::defaultCenter());
}

TEST(NotificationCenter, RegistrationOrderAndNameFilter) {
    NotificationCenter center;
    std::vector<std::string> calls;
    auto a = center.addObserver("A", {}, [&](const Notification&) { calls.push_back("a"); });
    // An empty name matches any notification, and such an observer keeps its place in the order:
    // it comes between "a" and "a2" for A, and before "b" for B.
    auto any = center.addObserver("", {}, [&](const Notification& n) { calls.push_back("any:" + n.name); });
    auto b = center.addObserver("B", {}, [&](const Notification&) { calls.push_back("b"); });
    auto a2 = center.addObserver("A", {}, [&](const Notification&) { calls.push_back("a2"); });
    center.post("A");
    center.post("B");
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "any:A", "a2", "any:B", "b"}));
}

TEST(NotificationCenter, ObjectFilterByIdentityForObjectsAndEqualityForValues) {
    NotificationCenter center;
    auto sender = std::make_shared<ns::Object>();
    auto other = std::make_shared<ns::Object>();
    int fromSender = 0, fromString = 0, fromAny = 0;
    auto t1 = center.addObserver("N", Value(sender), [&](const Notification&) { ++fromSender; });
    // The filter comes from a literal and the matching post from a separate std::string, so they
    // can match by content alone.
    auto t2 = center.addObserver("N", Value("store-7"), [&](const Notification&) { ++fromString; });
    auto t3 = center.addObserver("N", {}, [&](const Notification&) { ++fromAny; });
    center.post("N", Value(sender));
    center.post("N", Value(other));
    center.post("N", Value(std::string("store-7")));
    center.post("N", Value("store-8"));
    center.post("N");
    EXPECT_EQ(fromSender, 1);
    EXPECT_EQ(fromString, 1);
    // All five posts count here: two with objects, two with strings and one without a sender. The
    // filtered observers match one each.
    EXPECT_EQ(fromAny, 5);
    // The filter does not keep the sender alive.
    std::weak_ptr<ns::Object> weakSender = sender;
    // The center and its registration still exist at this point, so the object can only go away if
    // the filter holds no owning reference.
    sender.reset();
    EXPECT_TRUE(weakSender.expired());
}

TEST(NotificationCenter, RemoveByTokenAndByObserver) {
    NotificationCenter center;
    auto observer = std::make_shared<ns::Object>();
    int byToken = 0, byObserver = 0;
    ObserverToken token = center.addObserver("N", {}, [&](const Notification&) { ++byToken; });
    center.addObserver(observer, "N", {}, [&](const Notification&) { ++byObserver; });
    center.addObserver(observer, "M", {}, [&](const Notification&) { ++byObserver; });
    center.post("N");
    center.post("M");
    EXPECT_EQ(byToken, 1);
    EXPECT_EQ(byObserver, 2);
    center.removeObserver(token);
    center.removeObserver(observer);  // both registrations of that observer
    center.post("N");
    center.post("M");
    EXPECT_EQ(byToken, 1);
    EXPECT_EQ(byObserver, 2);
    EXPECT_EQ(center.observerCount(), 0u);
    center.removeObserver(token);  // twice is harmless
    // A default token names no registration, so removing it has no effect.
    center.removeObserver(ObserverToken{});
}

TEST(NotificationCenter, DestroyedObserverNeverReceivesAndIsPruned) {
    NotificationCenter center;
    auto observer = std::make_shared<ns::Object>();
    int calls = 0;
    center.addObserver(observer, "N", {}, [&](const Notification&) { ++calls; });
    EXPECT_EQ(center.observerCount(), 1u);
    observer.reset();
    // The post finds the observer gone, skips the call and drops the registration, which is why
    // the count is 0 afterwards.
    center.post("N");
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(center.observerCount(), 0u);
}

TEST(NotificationCenter, ObserverIsHeldAliveDuringItsCall) {
    NotificationCenter center;
    auto observer = std::make_shared<ns::Object>();
    std::weak_ptr<ns::Object> weak = observer;
    bool aliveAfterRelease = false;
    center.addObserver(observer, "N", {}, [&](const Notification&) {
        // The center has to take a reference of its own before calling. Without it the observer
        // would be destroyed in the middle of its own call; once the post is over, that reference
        // is gone too.
        observer.reset();  // the last outside reference
        aliveAfterRelease = !weak.expired();
    });
    center.post("N");
    EXPECT_TRUE(aliveAfterRelease);
    EXPECT_TRUE(weak.expired());
}

TEST(NotificationCenter, ObserverRemovingItselfOrALaterOneDuringDelivery) {
    NotificationCenter center;
    int self = 0, later = 0;
    // Declared ahead of both observers, because the first one refers to the two tokens and reads
    // them only at delivery, when they have been assigned.
    ObserverToken selfToken, laterToken;
    selfToken = center.addObserver("N", {}, [&](const Notification&) {
        ++self;
        center.removeObserver(selfToken);
        center.removeObserver(laterToken);
    });
    laterToken = center.addObserver("N", {}, [&](const Notification&) { ++later; });
    // The second observer was registered when this post began, so delivery has to check again just
    // before each call. The next post finds nobody left.
    center.post("N");
    center.post("N");
    EXPECT_EQ(self, 1);
    EXPECT_EQ(later, 0);  // removed by an earlier observer of the same post
}

TEST(NotificationCenter, ReentrantPostAndAddDuringDelivery) {
    NotificationCenter center;
    std::vector<std::string> calls;
    ObserverToken added;
    auto a = center.addObserver("A", {}, [&](const Notification&) {
        calls.push_back("a-begin");
        // A nested post runs to its end before the outer one goes on, so "b" lands between
        // "a-begin" and "a-end".
        center.post("B");
        // The check limits this to one extra observer, though the handler runs for both posts of
        // A.
        if (!added) added = center.addObserver("A", {}, [&](const Notification&) { calls.push_back("added"); });
        calls.push_back("a-end");
    });
    auto b = center.addObserver("B", {}, [&](const Notification&) { calls.push_back("b"); });
    center.post("A");
    EXPECT_EQ(calls, (std::vector<std::string>{"a-begin", "b", "a-end"}));  // not called by the post that added it
    calls.clear();
    center.post("A");
    // The added observer was registered last, so it is called last.
    EXPECT_EQ(calls, (std::vector<std::string>{"a-begin", "b", "a-end", "added"}));
}

TEST(NotificationCenter, NoCallFromAPostStartedAfterRemoveReturned) {
    NotificationCenter center;
    std::atomic<bool> removed{false};
    std::atomic<int> violations{0}, calls{0};
    // Each posting thread has its own flag. Delivery happens on the posting thread, so the
    // observer sees the flag that belongs to the very post that called it.
    thread_local bool postStartedAfterRemoval = false;
    ObserverToken token = center.addObserver("N", {}, [&](const Notification&) {
        ++calls;
        if (postStartedAfterRemoval) ++violations;
    });
    std::atomic<bool> stop{false};
    std::vector<std::thread> posters;
    for (int i = 0; i < 4; ++i) {
        posters.emplace_back([&] {
            while (!stop) {
                // Taken before the post starts. A post already under way when the removal happens
                // may still deliver, and that isn't counted as a violation.
                postStartedAfterRemoval = removed.load();
                center.post("N");
            }
        });
    }
    while (calls < 100) std::this_thread::yield();
    // removed is set only once removeObserver has returned, so a thread that reads true begins its
    // post after the removal is complete. Setting it earlier would count permitted calls as
    // violations.
    center.removeObserver(token);
    removed = true;
    // Leaves the posters time to make posts that start after the removal, the ones this case is
    // about.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    stop = true;
    for (auto& t : posters) t.join();
    EXPECT_EQ(violations, 0);
}

TEST(NotificationCenter, ObserverScopeRemovesItsTokens) {
    NotificationCenter center;
    int calls = 0;
    {
        // The scope takes in tokens from its own observe() as well as tokens made elsewhere and
        // handed over with add(). Leaving the block must remove both, so the later posts don't
        // raise the count.
        ns::ObserverScope scope(center);
        scope.observe("N", {}, [&](const Notification&) { ++calls; });
        scope.add(center.addObserver("M", {}, [&](const Notification&) { ++calls; }));
        EXPECT_EQ(scope.size(), 2u);
        center.post("N");
        center.post("M");
        EXPECT_EQ(calls, 2);
    }
    center.post("N");
    center.post("M");
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(center.observerCount(), 0u);
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
