/*
 * Checks how the connection checker picks a usable address for each url type, remembers the result
 * and announces it. Probes try the first address and then the second; the chosen index or the
 * error is stored, later questions are answered from it, and a notification is posted per url
 * type. The checker is shared by the tests, so each takes it in a settled state before relying on
 * its results. Other tests cover the fifteen-second limit on timed checks, a store made while a
 * check is running, and the stop and restart around the background.
 */
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "GeneralClasses/CheckConnection.h"
#include "GeneralClasses/JSON.h"
#include "SelfSignedCertificate.h"
#include "WebServiceTestSupport.h"
#include "ns/Clock.h"
#include "ns/ErrorObject.h"
#include "ns/NotificationCenter.h"
#include "ns/RunLoop.h"
#include "ns/Timer.h"
#include "ns/URLSession.h"
#include "ui/Application.h"

namespace {
namespace ORVAN_TEST_FILE {

using ns::Value;

namespace {

// The results the checker posts, in order: url type and error code (0 for none).
class PostedResults {
public:
    PostedResults() {
        // The empty object value does not narrow the observation, so results for every url type
        // arrive here. The callback may run on the thread of a background check, hence the lock.
        m_observers.observe(CHECK_CONNECTION_NOTIF, Value(), [this](const ns::Notification& n) {
            std::optional<ns::Error> error = ns::ErrorObject::errorFromValue(n.userInfo["error"]);
            std::lock_guard lock(m_mutex);
            m_posted.emplace_back(n.object.stringValue(), error ? error->code : 0);
        });
    }
    // Hands out a copy made under the lock, so callers can inspect it while further results
    // arrive.
    std::vector<std::pair<std::string, std::int64_t>> posted() {
        std::lock_guard lock(m_mutex);
        return m_posted;
    }
    std::size_t count() { return posted().size(); }

private:
    std::mutex m_mutex;
    std::vector<std::pair<std::string, std::int64_t>> m_posted;
    // Declared last and so destroyed first, before the mutex and the list that its callback uses.
    ns::ObserverScope m_observers;
};

Value addresses(const std::string& url1, const std::string& url2) {
    return Value{{"url1", Value(url1)}, {"url2", Value(url2)}};
}

// The same two addresses for each url type.
Value everyUrlType(const std::string& url1, const std::string& url2) {
    return Value{{JSON_URL_SYNCHRO, addresses(url1, url2)},
                 {JSON_URL_SYNCHRO2, addresses(url1, url2)},
                 {JSON_URL_REPORT, addresses(url1, url2)}};
}

}  // namespace

TEST(CheckConnection, ProbesChooseTheFirstUsableAddress) {
    std::string bundle = webtest::useServersBundle();
    auto service = webtest::startDevServer("");
    webtest::CannedServer canned;
    // A 404 makes the address unusable, while a 401 shows that the service is there and merely
    // wants credentials.
    canned.probeStatus("missing", 404);
    canned.probeStatus("unauthorized", 401);
    std::string up = service->baseUrl();
    // Nothing listens at this address, so a probe fails at connecting instead of waiting for an
    // answer.
    std::string down = webtest::closedAddress();
    const std::shared_ptr<CheckConnection>& checker = webtest::settledChecker();

    // When no address can be used, the index is kNoUrlIndex and the code tells why. A blank
    // address is passed over, and only two blank ones give the undefined-url error.
    struct Case {
        const char* name;
        std::string url1, url2;
        bool reachable;
        std::int64_t index;
        std::int64_t code;  // 0: no error
    } cases[] = {
        {"first up", up, "", true, 1, 0},
        {"first down, second up", down, up, true, 2, 0},
        {"both down", down, down, true, kNoUrlIndex, ns::kURLErrorCannotConnectToHost},
        {"both blank", "", " ", true, kNoUrlIndex, CheckConnectionError_UNDEFINED_URL},
        {"not an address", "not an address", "", true, kNoUrlIndex, ns::kURLErrorBadURL},
        {"HEAD answered 404", canned.address("missing"), "", true, kNoUrlIndex, 999},
        {"HEAD answered 401", canned.address("unauthorized"), "", true, 1, 0},
        {"no internet", canned.address("offline"), canned.address("offline"), false, kNoUrlIndex,
         ns::kURLErrorNotConnectedToInternet},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        webtest::pointClientAt(bundle, Value{{JSON_URL_SYNCHRO, addresses(c.url1, c.url2)}});
        // Reachability is forced in each round, so the outcome does not depend on the machine's
        // own network.
        ns::NetworkReachability::shared().setForcedReachabilityForTesting(c.reachable);
        ns::Error error;
        EXPECT_EQ(checker->getPreferredUrlIndexForType(JSON_URL_SYNCHRO, &error), c.index);
        EXPECT_EQ(error.code, c.code) << error.domain;
        // The answer is stored for the next requests, which no longer probe.
        EXPECT_EQ(checker->getLastUrlIndexForType(JSON_URL_SYNCHRO), c.index);
        // No stored error is read as code 0, which matches the cases that expect none.
        EXPECT_EQ(checker->getLastUrlErrorForType(JSON_URL_SYNCHRO).value_or(ns::Error()).code, c.code);
    }
    // The forced value is shared by the process and would otherwise carry over into later tests.
    ns::NetworkReachability::shared().setForcedReachabilityForTesting(std::nullopt);
    EXPECT_EQ(canned.requests("offline"), 0);  // no traffic without a connection
}

TEST(CheckConnection, ServerCertificatesAreVerified) {
    std::string bundle = webtest::useServersBundle();
    // A self-signed certificate for 127.0.0.1: not in the system's trust store, so never accepted.
    testsupport::SelfSignedCertificate certificate;
    ASSERT_TRUE(certificate.isValid());
    auto tls = std::make_unique<httplib::SSLServer>(certificate.certificate(), certificate.key());
    // Without a working TLS server the probe would fail for another reason and prove nothing about
    // certificates.
    ASSERT_TRUE(tls->is_valid());
    webtest::CannedServer canned(std::move(tls));

    const std::shared_ptr<CheckConnection>& checker = webtest::settledChecker();
    webtest::pointClientAt(bundle, Value{{JSON_URL_SYNCHRO, addresses(canned.address("secure", "https"), "")}});
    ns::Error error;
    EXPECT_EQ(checker->getPreferredUrlIndexForType(JSON_URL_SYNCHRO, &error), kNoUrlIndex);
    EXPECT_EQ(error.code, ns::kURLErrorServerCertificateUntrusted) << error.domain;
    // The handshake fails first, so no HTTP request reaches the handler.
    EXPECT_EQ(canned.requests("secure"), 0);  // refused before any request was read
}

TEST(CheckConnection, AQuestionBeforeAnyResultAnswersUninitializedAndChecksAtOnce) {
    std::string bundle = webtest::useServersBundle();
    auto service = webtest::startDevServer("");
    const std::shared_ptr<CheckConnection>& checker = webtest::settledChecker();
    // The first address is closed and the second is up, so a successful check has to end with
    // index 2.
    webtest::pointClientAt(bundle, everyUrlType(webtest::closedAddress(), service->baseUrl()));
    PostedResults results;

    ns::Error error;
    // The answer describes the state before the question. It is false even though the check it
    // sets off finds a usable address.
    EXPECT_FALSE(checker->checkLastConnectionForUrlType(JSON_URL_SYNCHRO, &error));
    EXPECT_EQ(error.domain, "Uninitialized URL");
    EXPECT_EQ(error.code, CheckConnectionError_UNINITIALIZED_URL);
    // That question ran a whole check on this thread: every url type was posted, without error (second address).
    using Posted = std::vector<std::pair<std::string, std::int64_t>>;
    EXPECT_EQ(results.posted(), (Posted{{JSON_URL_SYNCHRO, 0}, {JSON_URL_SYNCHRO2, 0}, {JSON_URL_REPORT, 0}}));
    EXPECT_TRUE(checker->isConnectionEnabledForSynchroUrl());
    EXPECT_TRUE(checker->isConnectionEnabledForSynchro2Url());
    EXPECT_TRUE(checker->isConnectionEnabledForReportUrl());
    EXPECT_EQ(checker->getLastUrlIndexForType(JSON_URL_REPORT), 2);
    // The chosen index is stored under "url" within the entry of the url type.
    EXPECT_EQ(checker->lastUrlTypeMutableDictionary()[JSON_URL_SYNCHRO], (Value{{"url", Value(2)}}));

    // After clearData every url type reports 9998.
    checker->clearData();
    EXPECT_FALSE(checker->lastCheckConnectionDate().has_value());
    // Posts the stored state again without a new check, so the cleared entries are reported as
    // errors.
    checker->sendLastCheckConnectionNotif();
    Posted posted = results.posted();
    ASSERT_EQ(posted.size(), 6u);
    // The first three results belong to the earlier check and are skipped; the three after them
    // come from this call.
    EXPECT_EQ(Posted(posted.begin() + 3, posted.end()),
              (Posted{{JSON_URL_SYNCHRO, 9998}, {JSON_URL_SYNCHRO2, 9998}, {JSON_URL_REPORT, 9998}}));
}

TEST(CheckConnection, TimedChecksRunAtMostEveryFifteenSeconds) {
    auto clock = std::make_shared<ns::ManualClock>();
    // The clock is replaced before the checker is used, so the time since its last check can be
    // moved by hand.
    ns::Clock::setCurrent(clock);
    std::string bundle = webtest::useServersBundle();
    auto service = webtest::startDevServer("");
    webtest::pointClientAt(bundle, everyUrlType(service->baseUrl(), ""));
    const std::shared_ptr<CheckConnection>& checker = webtest::settledChecker();
    PostedResults results;

    std::shared_ptr<ns::Timer> timer = checker->checkConnectionTimer();
    EXPECT_TRUE(timer->isValid());
    EXPECT_TRUE(timer->repeats());
    // The timer ticks every second, but the tick is only a chance to check: the limit of 15
    // seconds decides whether one runs.
    EXPECT_EQ(timer->timeInterval(), 1.0);

    // 10 seconds after the last check: nothing.
    ns::Date last = *checker->lastCheckConnectionDate();
    clock->advance(10);
    checker->runCheckConnection();
    EXPECT_EQ(results.count(), 0u);
    // A skipped call must leave the date alone; if it moved the date, frequent calls would put off
    // the check forever.
    EXPECT_EQ(*checker->lastCheckConnectionDate(), last);

    // 16 seconds after: a whole check, stamped now.
    clock->advance(6);
    checker->runCheckConnection();
    // One whole check posts three results, one for each url type.
    EXPECT_EQ(results.count(), 3u);
    EXPECT_EQ(*checker->lastCheckConnectionDate(), clock->now());

    // The timer's tick on the main run loop starts the next check in the background once 15 seconds have passed.
    clock->advance(16);
    ns::RunLoop::main().runUntilIdle();
    // The last result can be posted shortly before the check ends, so both conditions are awaited
    // before the clock is put back.
    EXPECT_TRUE(webtest::waitUntil([&] { return results.count() == 6 && !checker->isChecking(); }));
    ns::Clock::setCurrent(nullptr);
}

TEST(CheckConnection, AStoreOnDemandWaitsForTheRunningCheck) {
    std::string bundle = webtest::useServersBundle();
    auto service = webtest::startDevServer("");
    const std::shared_ptr<CheckConnection>& checker = webtest::settledChecker();
    webtest::pointClientAt(bundle, everyUrlType(service->baseUrl(), ""));
    // Slow probes keep the check running long enough for the store below to meet it.
    service->setFault({devserver::FaultMode::Slow, 0, 300, devserver::FaultScope::Probe});

    std::thread check([&] { checker->runCheckConnection(); });
    // The store must not begin before the check does, or there would be nothing for it to wait
    // for.
    EXPECT_TRUE(webtest::waitUntil([&] { return checker->isChecking(); }, 5.0));
    ns::Error stored("stored on demand", 7);
    checker->applyLastUrlIndex(kNoUrlIndex, stored, JSON_URL_REPORT);  // waits for the check to end
    EXPECT_FALSE(checker->isChecking());
    check.join();
    service->clearFault();
    // Stored after the check's own result for that url type, so it stands.
    EXPECT_EQ(checker->getLastUrlErrorForType(JSON_URL_REPORT).value_or(ns::Error()).code, 7);
    // The store replaced the result of one url type only; the others keep what the check found.
    EXPECT_EQ(checker->getLastUrlIndexForType(JSON_URL_SYNCHRO), 1);
}

TEST(CheckConnection, TheBackgroundStopsTheTimerAndTheForegroundStartsItAgain) {
    std::string bundle = webtest::useServersBundle();
    const std::shared_ptr<CheckConnection>& checker = webtest::settledChecker();
    // Puts a known result in place, to be compared after the return to the foreground.
    checker->applyLastUrlIndex(1, std::nullopt, JSON_URL_SYNCHRO);
    std::shared_ptr<ns::Timer> before = checker->checkConnectionTimer();
    ASSERT_TRUE(ns::NetworkReachability::shared().isNotifying());

    ns::NotificationCenter::defaultCenter().post(ui::UIApplicationDidEnterBackgroundNotification);
    // Both sources of new checks stop, the timer and the reachability notifications.
    EXPECT_FALSE(before->isValid());
    EXPECT_FALSE(ns::NetworkReachability::shared().isNotifying());

    ns::NotificationCenter::defaultCenter().post(ui::UIApplicationWillEnterForegroundNotification);
    EXPECT_TRUE(ns::NetworkReachability::shared().isNotifying());
    std::shared_ptr<ns::Timer> after = checker->checkConnectionTimer();
    // An invalidated timer is not revived; a new one takes its place. The old one is still held
    // here, so the pointers cannot match by chance.
    EXPECT_NE(after, before);
    EXPECT_TRUE(after->isValid());
    EXPECT_EQ(checker->getLastUrlIndexForType(JSON_URL_SYNCHRO), 1);  // results stay
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
