// The identity provider's client, end to end: the login's password grant and primary authentication and the PIN
// screen's re-verification, sent over real HTTP to the development web service's identity provider (its users
// are the central iuser rows) or, for answers that service never gives, to a small server of canned answers. The
// provider's settings come from the "user_validate" entry of the selected server's "url_synchro" address.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "DevServer.h"
#include "GeneralClasses/CheckConnection.h"
#include "GeneralClasses/Globals.h"
#include "GeneralClasses/JSON.h"
#include "IdentityProvider.h"
#include "WebServiceTestSupport.h"
#include "ns/JSON.h"
#include "ns/RunLoop.h"
#include "shell/IdentityProviderClient.h"

namespace {
namespace ORVAN_TEST_FILE {

using devserver::IdentityProvider;
using ns::Value;

namespace {

// The development server is started with this key and the client's server entry is built with it;
// both ends must use the same one.
constexpr const char* kKey = "identity-test-key";

// What one login ended with.
struct LoginOutcome {
    // The callbacks set these flags on different threads while the test thread polls them, so they
    // are atomic.
    std::atomic<bool> settingsMissing{false};
    std::atomic<bool> succeeded{false};
    std::atomic<bool> failed{false};
    std::atomic<bool> failedOnMain{false};
    std::atomic<bool> succeededOffMain{false};
    std::mutex mutex;
    ns::Error error;

    // Each callback sets its own flag here as its last step, so once this is true the other fields
    // of the outcome are complete.
    bool ended() const { return settingsMissing || succeeded || failed; }
};

// Answers every POST with the next canned answer of its path (the last one repeats), and logs the bodies.
class CannedProvider {
public:
    // The order matters: the port is bound first so that url() knows it, then the thread starts
    // listening, and the constructor waits until the server runs so that a test's first request is
    // not refused.
    CannedProvider() {
        m_server.Post(R"(.*)", [this](const httplib::Request& req, httplib::Response& res) {
            // Requests are handled on the server's own threads, while the test thread changes the
            // answers and reads the paths.
            std::lock_guard lock(m_mutex);
            m_paths.push_back(req.path);
            // A path without answers gets an empty list here, and so an empty body, with status
            // 200 unless another was set.
            std::vector<std::string>& answers = m_answers[req.path];
            const std::string body = answers.empty() ? "" : answers.front();
            // With the answers {a, b} the first request gets a, the second b, and later ones b
            // again, since the last answer is not removed.
            if (answers.size() > 1) answers.erase(answers.begin());
            res.status = m_status.count(req.path) ? m_status[req.path] : 200;
            res.set_content(body, "application/json");
        });
        // One request per connection, so that no idle connection keeps a server thread busy when
        // the server is stopped.
        m_server.set_keep_alive_max_count(1);
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        EXPECT_TRUE(webtest::waitUntil([&] { return m_server.is_running(); }, 5.0));
    }
    // stop() makes listen_after_bind return, which lets join() finish. The thread must be joined
    // here, because destroying a running std::thread ends the program.
    ~CannedProvider() {
        m_server.stop();
        m_thread.join();
    }
    // Replaces both the answers and the status of the path, so nothing is left over from an
    // earlier case. The log of paths is kept.
    void answer(const std::string& path, std::vector<std::string> bodies, int status = 200) {
        std::lock_guard lock(m_mutex);
        m_answers[path] = std::move(bodies);
        m_status[path] = status;
    }
    // Returns a copy made under the lock, which the caller can go through while requests still
    // arrive.
    std::vector<std::string> paths() {
        std::lock_guard lock(m_mutex);
        return m_paths;
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(m_port); }

private:
    httplib::Server m_server;
    std::mutex m_mutex;
    std::map<std::string, std::vector<std::string>> m_answers;
    std::map<std::string, int> m_status;
    std::vector<std::string> m_paths;
    int m_port{0};
    std::thread m_thread;
};

// Fixture that sets the real client against a development server holding four users. Tests choose
// the provider by its settings, run a login or a verification to its end, and then compare the
// outcome with the requests the provider logged.
class IdentityProviderClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        bundle = webtest::useServersBundle();
        Globals::sharedSingletonInstance()->setPda("PDA-ID1");
        ns::Error error;
        // The name "anna m" and her password contain characters that form encoding must escape.
        // The other three have a correct password but a state that changes the provider's answer,
        // so a refusal for them does not come from the password.
        ASSERT_TRUE(central->executeCentral(
            "CREATE TABLE iuser (code VARCHAR(50) NOT NULL, descr VARCHAR(100), password VARCHAR(100), "
            "PRIMARY KEY (code));"
            "INSERT INTO iuser VALUES ('anna m', 'Anna', 'a&b=c+d e%'), ('old', 'Old', 'pw'), ('lone', 'Lone', 'pw'),"
            " ('locked', 'Locked', 'pw');"
            "INSERT INTO server_identity_state VALUES ('old', 'password_expired'), ('lone', 'not_assigned'),"
            " ('locked', 'locked_out');",
            &error))
            << error.localizedDescription();
        useProvider(central->baseUrl());
    }

    // The slash, the colon and the space in these values show up percent-encoded in the grant's
    // body.
    static Value settings(const std::string& url) {
        return Value{{"url", Value(url)},
                     {"clientID", Value("app/1")},
                     {"redirectUri", Value("app:/callback")},
                     {"scope", Value("openid profile")}};
    }
    // The server list with "url_synchro" at the development service and these provider settings (nil: none).
    void useSettings(const Value& userValidate, const std::string& synchroUrl = {}) {
        // An empty address means the development server. Passing another one makes the
        // synchronisation address fail while the provider stays reachable.
        Value entry = webtest::hmacEntry(synchroUrl.empty() ? central->baseUrl() : synchroUrl, "", kKey);
        // Nil leaves the key out of the entry altogether, whereas an empty dictionary is stored as
        // an empty provider. The two are separate cases in the settings test.
        if (!userValidate.isNil()) entry.set(Value("user_validate"), userValidate);
        webtest::pointClientAt(bundle, Value{{JSON_URL_SYNCHRO, entry}});
        // The connection check is started and left to settle before the test goes on, because
        // re-verification depends on its result.
        CheckConnection::sharedCheckConnection()->isConnectionEnabledForSynchroUrl();
        webtest::settledChecker();
    }
    void useProvider(const std::string& url) { useSettings(settings(url)); }

    // Runs one login and waits for whichever callback ends it. The callbacks share ownership of
    // the outcome, so one that arrives after the wait has timed out still writes to a live object.
    std::shared_ptr<LoginOutcome> login(const std::string& user, const std::string& password) {
        auto outcome = std::make_shared<LoginOutcome>();
        IdentityProviderClient::loginWithUserName(
            user, password, [outcome] { outcome->settingsMissing = true; },
            [outcome](const ns::Error& error) {
                // The error is written before the failed flag is set; a test that sees the flag
                // can then read the error.
                std::lock_guard lock(outcome->mutex);
                outcome->error = error;
                outcome->failedOnMain = ns::isMainThread();
                outcome->failed = true;
            },
            [outcome] {
                // Failures are expected on the main thread but success off it, so a caller's
                // success callback must not count on being on the main thread.
                outcome->succeededOffMain = !ns::isMainThread();
                outcome->succeeded = true;
            });
        EXPECT_TRUE(webtest::waitUntil([&] { return outcome->ended(); }));
        return outcome;
    }

    struct Verdict {
        // Plain members are enough here, unlike in LoginOutcome: the verdict is delivered on the
        // main thread, the same one that waits for it.
        bool delivered{false};
        bool ok{false};
        std::string messageKey;
        bool onMain{false};
    };
    Verdict verify(const std::string& code, const std::string& password) {
        auto verdict = std::make_shared<Verdict>();
        IdentityProviderClient::verifyPasswordForIuser(code, password,
                                                       [verdict](bool ok, const std::string& messageKey) {
                                                           verdict->ok = ok;
                                                           verdict->messageKey = messageKey;
                                                           verdict->onMain = ns::isMainThread();
                                                           // Set last, as it ends the wait below.
                                                           verdict->delivered = true;
                                                       });
        // Verdicts come on the main queue: pumping it here is what delivers them.
        EXPECT_TRUE(webtest::waitUntil([&] { return verdict->delivered; }));
        return *verdict;
    }

    // The paths in the order of the provider's log, for checking which steps a login went through.
    std::vector<std::string> providerPaths() {
        std::vector<std::string> paths;
        for (const auto& request : central->identityRequests()) paths.push_back(request.path);
        return paths;
    }

    std::string bundle;
    // Created with the fixture, before SetUp runs. Each test has its own fixture object, so users,
    // faults and the request log start afresh.
    std::unique_ptr<devserver::DevServer> central = webtest::startDevServer(kKey);
};

TEST_F(IdentityProviderClientTest, GrantBodyIsFormEncodedToTheCharacter) {
    const auto outcome = login("anna m", "a&b=c+d e%");
    EXPECT_TRUE(outcome->succeeded);
    EXPECT_TRUE(outcome->succeededOffMain);
    const auto requests = central->identityRequests();
    // An accepted grant is enough: no primary authentication follows it.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, IdentityProvider::kTokenPath);
    EXPECT_EQ(requests[0].contentType, "application/x-www-form-urlencoded");
    // The body is compared as text, so the order of the fields counts too. A space becomes %20 and
    // not a plus sign, while a real plus becomes %2B. Unescaped, the & in the password would end
    // that field after "a".
    EXPECT_EQ(requests[0].body,
              "client_id=app%2F1&redirect_uri=app%3A%2Fcallback&scope=openid%20profile&grant_type=password"
              "&username=anna%20m&password=a%26b%3Dc%2Bd%20e%25");
}

TEST_F(IdentityProviderClientTest, MissingOrEmptySettingsFailBeforeAnyRequest) {
    // Each case spoils the settings in one way: nothing there, a key missing, an empty text, a
    // number for the url, or a url with a space in its host. They must all end in the settings
    // callback and not in the failure callback.
    const std::vector<std::pair<const char*, Value>> cases = {
        {"no provider", Value()},
        {"empty provider", Value(ns::Dictionary{})},
        {"no url", Value{{"clientID", Value("a")}, {"redirectUri", Value("r")}, {"scope", Value("s")}}},
        {"empty scope", Value{{"url", Value(central->baseUrl())},
                              {"clientID", Value("a")},
                              {"redirectUri", Value("r")},
                              {"scope", Value("")}}},
        {"empty client", Value{{"url", Value(central->baseUrl())},
                               {"clientID", Value("")},
                               {"redirectUri", Value("r")},
                               {"scope", Value("s")}}},
        {"no redirect", Value{{"url", Value(central->baseUrl())}, {"clientID", Value("a")}, {"scope", Value("s")}}},
        {"url not text", Value{{"url", Value(static_cast<long long>(8))},
                               {"clientID", Value("a")},
                               {"redirectUri", Value("r")},
                               {"scope", Value("s")}}},
        {"url not an address", Value{{"url", Value("http://bad host")},
                                     {"clientID", Value("a")},
                                     {"redirectUri", Value("r")},
                                     {"scope", Value("s")}}},
    };
    for (const auto& [name, userValidate] : cases) {
        SCOPED_TRACE(name);
        useSettings(userValidate);
        // A plain local captured by reference works only because this callback runs before
        // loginWithUserName returns.
        bool missing = false;
        IdentityProviderClient::loginWithUserName(
            "anna m", "a&b=c+d e%", [&] { missing = true; }, [](const ns::Error&) { ADD_FAILURE(); },
            [] { ADD_FAILURE(); });
        EXPECT_TRUE(missing) << "reported at once, on the caller's thread";
    }
    EXPECT_TRUE(central->identityRequests().empty());
}

TEST_F(IdentityProviderClientTest, RefusedLoginsEndWithTheProvidersMessage) {
    // A refused grant does not say why, so the login asks for primary authentication and takes its
    // message from that answer. "lone" is the exception: the grant's answer already tells that the
    // user is not assigned, so only the token path is requested.
    struct Case {
        const char* user;
        const char* password;
        std::vector<std::string> paths;  // the requests the provider received
        Value userInfo;
    } cases[] = {
        {"old",
         "pw",
         {IdentityProvider::kTokenPath, IdentityProvider::kAuthnPath},
         Value{{"error", Value("PASSWORD_EXPIRED")}, {"error_description", Value("alertMessageUserPasswordExpired")}}},
        {"anna m",
         "wrong",
         {IdentityProvider::kTokenPath, IdentityProvider::kAuthnPath},
         Value{{"error", Value("Authentication failed")}, {"error_description", Value("validateCredentials")}}},
        {"nobody",
         "pw",
         {IdentityProvider::kTokenPath, IdentityProvider::kAuthnPath},
         Value{{"error", Value("Authentication failed")}, {"error_description", Value("validateCredentials")}}},
        {"locked",
         "pw",
         {IdentityProvider::kTokenPath, IdentityProvider::kAuthnPath},
         Value{{"error", Value("LOCKED_OUT")}, {"error_description", Value("LOCKED_OUT")}}},
        {"lone",
         "pw",
         {IdentityProvider::kTokenPath},
         Value{{"error_description", Value("alertMessageUserNotExistsInOkta")}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        // The log grows from case to case, so each case looks only at its own part. "old" starts
        // at 0 and adds two requests; "anna m" then starts at 2 and is compared with entries 2 and
        // 3.
        const std::size_t before = central->identityRequests().size();
        const auto outcome = login(c.user, c.password);
        ASSERT_TRUE(outcome->failed);
        EXPECT_TRUE(outcome->failedOnMain);
        EXPECT_EQ(outcome->error.domain, "OKTA");
        EXPECT_EQ(outcome->error.code, -1);
        // The whole dictionary is compared, so an extra key fails as well: for "lone" there must
        // be no "error" entry.
        EXPECT_EQ(outcome->error.userInfo, c.userInfo);
        // The provider logs a request before answering it: a second authentication sent with the first would be
        // logged by the time the failure arrives.
        const std::vector<std::string> paths = providerPaths();
        EXPECT_EQ(std::vector<std::string>(paths.begin() + before, paths.end()), c.paths);
    }
}

TEST_F(IdentityProviderClientTest, OddAnswersChooseTheMessageAndNeverHang) {
    CannedProvider canned;
    useProvider(canned.url());
    // Only "invalid_grant" leads to a second request; another error is passed on as the provider
    // wrote it. The second answer gives the message by its status or its summary, and if it has
    // neither, both texts are empty. Even a SUCCESS there cannot rescue a refused grant. Answers
    // that are not a JSON object end in the general form message.
    struct Case {
        const char* name;
        std::vector<std::string> grant;
        std::vector<std::string> authn;
        Value userInfo;  // nil: the error's user information is the grant's answer
        std::vector<std::string> paths;
    } cases[] = {
        {"another error",
         {R"({"error":"invalid_scope","error_description":"The scope is not allowed."})"},
         {},
         Value(),
         {IdentityProvider::kTokenPath}},
        {"refused grant, summary of another kind",
         {R"({"error":"invalid_grant"})"},
         {R"({"errorCode":"E0000047","errorSummary":"API call exceeded rate limit"})"},
         Value{{"error", Value("API call exceeded rate limit")},
               {"error_description", Value("API call exceeded rate limit")}},
         {IdentityProvider::kTokenPath, IdentityProvider::kAuthnPath}},
        {"refused grant, neither status nor summary",
         {R"({"error":"invalid_grant"})"},
         {"{}"},
         Value{{"error", Value("")}, {"error_description", Value("")}},
         {IdentityProvider::kTokenPath, IdentityProvider::kAuthnPath}},
        {"refused grant, then a success still fails",
         {R"({"error":"invalid_grant"})"},
         {R"({"status":"SUCCESS"})"},
         Value{{"error", Value("SUCCESS")}, {"error_description", Value("SUCCESS")}},
         {IdentityProvider::kTokenPath, IdentityProvider::kAuthnPath}},
        {"grant answer not an object",
         {"[1,2]"},
         {},
         Value{{"error", Value("")}, {"error_description", Value("errorWebServicesForm")}},
         {IdentityProvider::kTokenPath}},
        {"grant answer not JSON",
         {"<html>busy</html>"},
         {},
         Value{{"error", Value("")}, {"error_description", Value("errorWebServicesForm")}},
         {IdentityProvider::kTokenPath}},
        {"authentication answer not JSON",
         {R"({"error":"invalid_grant"})"},
         {""},
         Value{{"error", Value("")}, {"error_description", Value("errorWebServicesForm")}},
         {IdentityProvider::kTokenPath, IdentityProvider::kAuthnPath}},
    };
    std::size_t seen = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        canned.answer(IdentityProvider::kTokenPath, c.grant);
        // Cases that expect no second request set an empty list. Should the client ask anyway, it
        // gets an empty body, and the comparison of paths below fails.
        canned.answer(IdentityProvider::kAuthnPath, c.authn);
        const auto outcome = login("anna", "pw");
        ASSERT_TRUE(outcome->failed);
        EXPECT_EQ(outcome->error.domain, "OKTA");
        // With nil the expected value is the canned grant itself, parsed again, which shows that
        // it was passed on unchanged.
        EXPECT_EQ(outcome->error.userInfo, c.userInfo.isNil() ? *ns::JSON::parse(c.grant.front()) : c.userInfo);
        const std::vector<std::string> paths = canned.paths();
        EXPECT_EQ(std::vector<std::string>(paths.begin() + seen, paths.end()), c.paths);
        // The canned server lives through all the cases, so the next one starts comparing after
        // the paths seen so far.
        seen = paths.size();
    }
}

// Only the provider's acceptance is good credentials: an answer without "error" that is not a success with an access
// token (a failing provider's or a gateway's own body) ends the login, and nothing else is asked.
TEST_F(IdentityProviderClientTest, OnlyAnAcceptedGrantLetsTheLoginGoOn) {
    CannedProvider canned;
    useProvider(canned.url());
    // None of these bodies has an "error" key, so a client that looked only for that key would
    // accept them all. The 200 cases show that the status is not enough either: the token must be
    // there and not empty.
    struct Case {
        const char* name;
        int status;
        const char* body;
        bool passes;
    } cases[] = {
        {"401 with an empty object", 401, "{}", false},
        {"500 with an empty object", 500, "{}", false},
        {"502 with a gateway's message", 502, R"({"message":"Bad gateway"})", false},
        {"503 with an empty object", 503, "{}", false},
        {"200 without a token", 200, R"({"token_type":"Bearer"})", false},
        {"200 with an empty token", 200, R"({"access_token":""})", false},
        {"200 with a token", 200, R"({"token_type":"Bearer","access_token":"abc"})", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        canned.answer(IdentityProvider::kTokenPath, {c.body}, c.status);
        const auto outcome = login("anna", "pw");
        // Both flags are checked, so a login that reported success and failure together would not
        // pass.
        EXPECT_EQ(outcome->succeeded.load(), c.passes);
        EXPECT_EQ(outcome->failed.load(), !c.passes);
        if (!c.passes) {
            EXPECT_EQ(outcome->error.userInfo["error_description"], Value("errorWebServicesForm"));
        }
    }
    // Without "invalid_grant" there is no reason to ask further, so even the failed cases must not
    // reach the authentication path.
    for (const std::string& path : canned.paths()) EXPECT_EQ(path, IdentityProvider::kTokenPath);
}

TEST_F(IdentityProviderClientTest, TransportFailuresEndTheLoginWithAMessage) {
    useProvider(webtest::closedAddress());
    auto outcome = login("anna m", "a&b=c+d e%");
    ASSERT_TRUE(outcome->failed);
    EXPECT_EQ(outcome->error.domain, "OKTA");
    EXPECT_EQ(outcome->error.userInfo["error_description"], Value("errorWebServicesNoInternet"));
    // This text describes the transport's own failure, so the test asks only that there is one and
    // not how it is worded.
    EXPECT_FALSE(outcome->error.userInfo["error"].stringValue().empty());

    // A provider that answers 500 with a body that is not JSON.
    useProvider(central->baseUrl());
    // The server is reachable this time, so the message must change from the one for no connection
    // to the one for an unusable answer.
    central->setFault({devserver::FaultMode::Http500, 1, 0, devserver::FaultScope::Token});
    outcome = login("anna m", "a&b=c+d e%");
    ASSERT_TRUE(outcome->failed);
    EXPECT_EQ(outcome->error.userInfo["error_description"], Value("errorWebServicesForm"));
    // The connection cut halfway through the answer.
    central->setFault({devserver::FaultMode::Drop, 1, 0, devserver::FaultScope::Token});
    outcome = login("anna m", "a&b=c+d e%");
    ASSERT_TRUE(outcome->failed);
    // What the client makes of a half-received answer is left open here; it must only end the
    // login with some message.
    EXPECT_FALSE(outcome->error.userInfo["error_description"].stringValue().empty());
}

TEST_F(IdentityProviderClientTest, ReVerificationVerdicts) {
    // "lone" passes here although the same user cannot log in: re-verification skips the grant and
    // asks only for primary authentication, where the password is right. "old" and "locked" fail
    // in spite of a correct password, because an expired or locked account is no acceptance.
    struct Case {
        const char* code;
        const char* password;
        bool ok;
    } cases[] = {
        {"anna m", "a&b=c+d e%", true}, {"lone", "pw", true},    {"anna m", "a&b", false},
        {"old", "pw", false},           {"locked", "pw", false}, {"nobody", "pw", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " / " + c.password);
        const std::size_t before = central->identityRequests().size();
        const Verdict verdict = verify(c.code, c.password);
        EXPECT_TRUE(verdict.onMain);
        EXPECT_EQ(verdict.ok, c.ok);
        // All refusals share one message key, whatever the reason, and an accepted password has an
        // empty one.
        EXPECT_EQ(verdict.messageKey, c.ok ? "" : "alertMessageGivePasswordAgain");
        const auto requests = central->identityRequests();
        // One request per verification: a refusal is neither repeated nor followed by a grant.
        ASSERT_EQ(requests.size(), before + 1);
        EXPECT_EQ(requests.back().path, IdentityProvider::kAuthnPath);
        EXPECT_EQ(requests.back().contentType, "application/json");
        // The body is parsed before it is compared, so the order of its keys is free; its layout
        // is checked separately below.
        const auto body = ns::JSON::parse(requests.back().body);
        ASSERT_TRUE(body) << requests.back().body;
        EXPECT_EQ(*body, (Value{{"username", Value(c.code)},
                                {"password", Value(c.password)},
                                {"options", Value{{"multiOptionalFactorEnroll", Value(1LL)},
                                                  {"warnBeforePasswordExpired", Value(1LL)}}}}));
        EXPECT_NE(requests.back().body.find("\n  \"username\" : "), std::string::npos) << "written pretty-printed";
    }
}

TEST_F(IdentityProviderClientTest, ReVerificationFailsWithoutConnectionOrAnswer) {
    // The synchronisation address unreachable: nothing is sent.
    useSettings(settings(central->baseUrl()), webtest::closedAddress());
    // The credentials are right and the provider is up, so the failure can only come from the
    // synchronisation address.
    Verdict verdict = verify("anna m", "a&b=c+d e%");
    EXPECT_FALSE(verdict.ok);
    EXPECT_EQ(verdict.messageKey, "errorMessageCannotVerifyPasswordNoConnection");
    EXPECT_TRUE(central->identityRequests().empty());

    // The provider unreachable, or answering what is no object.
    useProvider(webtest::closedAddress());
    // useProvider has put the synchronisation address back to the working server, so the request
    // is tried this time. A provider that cannot be reached then gives the same message as a wrong
    // password, unlike in the login.
    verdict = verify("anna m", "a&b=c+d e%");
    EXPECT_FALSE(verdict.ok);
    EXPECT_EQ(verdict.messageKey, "alertMessageGivePasswordAgain");
    useProvider(central->baseUrl());
    // The scope is named Token, yet the fault reaches the authentication request too: with this
    // correct password the verdict is false only because the answer is spoilt.
    central->setFault({devserver::FaultMode::Malformed, 1, 0, devserver::FaultScope::Token});
    verdict = verify("anna m", "a&b=c+d e%");
    EXPECT_FALSE(verdict.ok);
    EXPECT_EQ(verdict.messageKey, "alertMessageGivePasswordAgain");
}

TEST_F(IdentityProviderClientTest, FailureTitleIsWrittenInGreekLetters) {
    // The title looks like the Latin "OKTA" used as the error domain but consists of the Greek
    // letters omicron, kappa, tau and alpha. The escapes keep the difference visible, and a
    // comparison with the Latin text must fail.
    EXPECT_STREQ(IdentityProviderClient::kFailureTitle, "\u039F\u039A\u03A4\u0391");
    EXPECT_STRNE(IdentityProviderClient::kFailureTitle, "OKTA");
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
