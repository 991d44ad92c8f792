// The JSON web-service client against the development web service (and, for answers that service never gives, a
// server of canned answers), over real HTTP on 127.0.0.1.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "Categories/NSURLSessionAdditions.h"
#include "GeneralClasses/AuthenticationClass.h"
#include "GeneralClasses/CheckConnection.h"
#include "GeneralClasses/Globals.h"
#include "GeneralClasses/JSON.h"
#include "WebServiceTestSupport.h"
#include "ns/Crypto.h"
#include "ns/NotificationCenter.h"
#include "ns/Strings.h"

namespace {
namespace ORVAN_TEST_FILE {

using ns::Value;
using Statements = std::vector<std::string>;

namespace {

// The development server starts with this key and useDevServer signs with it by default. The two
// have to match: with any other key the service answers 401, which the end of the first test
// relies on.
constexpr const char* kKey = "json-client-test-key-7f3a9c";
// Comes back as "terminal" in the expected request body, so changing it means changing that text
// too.
constexpr const char* kDevice = "PDA-1";

std::string header(const ns::URLRequest& request, const std::string& field) {
    return request.valueForHTTPHeaderField(field).value_or("<none>");
}

// The SQL of a query that answers one row per text, each text under "Statement".
std::string selectStatements(const std::vector<std::string>& texts) {
    std::vector<std::string> selects;
    // Quotes are doubled so that each text is one valid SQL literal. The texts {"a'b", "c"} become
    // SELECT 'a''b' AS Statement UNION ALL SELECT 'c' AS Statement.
    for (const std::string& text : texts)
        selects.push_back("SELECT '" + ns::replacingOccurrences(text, "'", "''") + "' AS Statement");
    return ns::joined(selects, " UNION ALL ");
}

// Each test gets a new fixture, and its server member is started before SetUp runs. SetUp does not
// choose an address: a test must call useDevServer or webtest::pointClientAt before it sends
// anything.
class JSONClient : public ::testing::Test {
protected:
    void SetUp() override {
        // Kept because every later pointClientAt call needs it to say which bundle's addresses to
        // replace.
        bundle = webtest::useServersBundle();
        // The device name lives in a shared singleton, so it is set again for each test rather
        // than relying on what an earlier one left there.
        Globals::sharedSingletonInstance()->setPda(kDevice);
    }

    // Points "url_synchro" at the development web service, signed with the key.
    void useDevServer(const std::string& key = kKey) {
        // The base address is read at the time of the call. A test that replaces the server has to
        // call this again, or the client still points at the old one.
        webtest::pointClientAt(bundle, Value{{JSON_URL_SYNCHRO, webtest::hmacEntry(server->baseUrl(), "", key)}});
    }

    std::string bundle;
    // Assigning a new server to this member starts the new one first and then destroys the old
    // one, so for a moment both exist.
    std::unique_ptr<devserver::DevServer> server = webtest::startDevServer(kKey);
};

}  // namespace

TEST_F(JSONClient, TheRequestCarriesTheExactBodySignedWithTheKeyAndTheServiceAcceptsIt) {
    useDevServer();
    ns::Error error;
    std::optional<ns::URLRequest> request =
        JSON::getSynchroRequestForKind(JSON_QUERY, JSON_URL_SYNCHRO, "SELECT 'a\"b' AS Statement", 1, &error);
    ASSERT_TRUE(request.has_value()) << error.domain;
    EXPECT_EQ(request->url().absoluteString(), server->baseUrl() + "/api/execute/query");
    EXPECT_EQ(request->httpMethod(), "POST");
    std::string body = ns::stringFromData(request->httpBody());
    // Compared as exact text, including key order and spacing, because the signature below is
    // computed over this same string. The double quote inside the SQL must arrive escaped as \"
    // while the single quotes stay as they are.
    EXPECT_EQ(body, R"({"sQuery":"SELECT 'a\"b' AS Statement","terminal":"PDA-1"})");
    EXPECT_EQ(header(*request, "Content-Type"), "application/json; charset=utf-8");
    // The signature is the hex HMAC-SHA256 of the body as sent. Rebuilding or reformatting the
    // JSON after signing would make the service refuse the request.
    EXPECT_EQ(header(*request, "APISecret"), ns::hexString(ns::hmacSha256(kKey, body)));
    EXPECT_EQ(request->allHTTPHeaderFields().size(), 2u);  // the key itself is never sent
    EXPECT_EQ(request->cachePolicy(), ns::URLRequestCachePolicy::reloadIgnoringLocalCacheData);
    EXPECT_EQ(request->timeoutInterval(), 45.0);

    // Signed requests pass; the answer's statements come back in order.
    std::optional<Statements> statements =
        JSON::sendToJSONQuery(selectStatements({"DELETE FROM a", "DELETE FROM b"}), &error);
    // Stops the test here on failure, since the next line dereferences the optional.
    ASSERT_TRUE(statements.has_value()) << error.domain << " " << error.userInfo.description();
    EXPECT_EQ(*statements, (Statements{"DELETE FROM a", "DELETE FROM b"}));

    // A request signed with another key is answered 401 with the service's error row.
    useDevServer("some-other-key");
    Value result = JSON::synchroJSONQuery("SELECT 1 AS Statement", JSON_QUERY, "");
    // Status -1 marks an error that the service itself reported, as opposed to the -100 that the
    // answer table below expects for the other failures.
    EXPECT_EQ(result["status"], Value(-1));
    EXPECT_EQ(result["errorCode"], Value(100));
    EXPECT_EQ(result["errorText"], Value("HMAC Hash error"));
}

TEST_F(JSONClient, TheTokenDecidesTheAuthorisationHeaders) {
    useDevServer();
    struct Case {
        const char* name;
        Value token;
        std::map<std::string, std::string> headers;  // beside Content-Type
    } cases[] = {
        {"bearer wins over the key",
         Value{{"BearerToken", Value("tok")}, {"HMACKey", Value(kKey)}},
         {{"Authorization", "Bearer tok"}}},
        {"other entries become headers",
         Value{{"X-Api-Key", Value("v1")}, {"X-Tenant", Value(7)}},
         {{"X-Api-Key", "v1"}, {"X-Tenant", "7"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The token is stored for url type and index 1, the same pair the request below asks for,
        // so the headers can be checked without first fetching a token.
        AuthenticationClass::writeToTokenPlistDictionary(c.token, JSON_URL_SYNCHRO, 1);
        std::optional<ns::URLRequest> request =
            JSON::getSynchroRequestForKind(JSON_QUERY_NOT, JSON_URL_SYNCHRO, "DELETE FROM t", 1, nullptr);
        ASSERT_TRUE(request.has_value());
        // The one extra field is Content-Type. The count also shows what is left out: the bearer
        // row has two token entries but expects two headers in all, so no APISecret is added next
        // to Authorization.
        EXPECT_EQ(request->allHTTPHeaderFields().size(), c.headers.size() + 1);
        for (const auto& [name, value] : c.headers) EXPECT_EQ(header(*request, name), value);
    }

    // Nothing to build: "errorSetupRequest" (-2001), unless an earlier step reported its own error.
    webtest::pointClientAt(bundle, Value{{JSON_URL_SYNCHRO, Value{{"url1", Value(server->baseUrl())}}}});
    struct Failure {
        const char* name;
        std::string sql, urlType;
        std::int64_t index;
        std::string domain;
        std::int64_t code;
    } failures[] = {
        {"blank SQL", " \n", JSON_URL_SYNCHRO, 1, "errorSetupRequest", -2001},
        {"no index", "SELECT 1", JSON_URL_SYNCHRO, kNoUrlIndex, "errorSetupRequest", -2001},
        {"no token settings", "SELECT 1", JSON_URL_SYNCHRO, 1, "errorSetupRequest", -2001},
        {"blank url type", "SELECT 1", "", 1, AuthenticationClass::kEmptyUrlTypeError, 0},
    };
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.name);
        // A new error for each row. Three rows in succession expect the same domain and code, so a
        // leftover error would let a row pass even if its call reported nothing.
        ns::Error error;
        EXPECT_FALSE(JSON::getSynchroRequestForKind(JSON_QUERY, f.urlType, f.sql, f.index, &error).has_value());
        EXPECT_EQ(error.domain, f.domain);
        EXPECT_EQ(error.code, f.code);
    }
}

TEST_F(JSONClient, AnswersAreReadIntoDataOrCodedErrors) {
    webtest::CannedServer canned;
    // The Statement here has no text, and the error text expected for it is "HMAC Hash error". The
    // "unauthorized" row has the same LogId 100 but brings its own text, which is kept.
    const std::string hmacRow = R"({"Success":false,"Data":[{"InsDate":0,"LogId":100,"Statement":""}]})";
    struct Case {
        const char* name;
        int status;
        std::string body;
        // In the refused answers a non-zero InsDate becomes the code: InsDate 2 with LogId 19
        // gives 2. InsDate 0 with LogId 100 gives 100.
        std::int64_t code;  // 0 with an empty domain: no error
        // The domain, not the code, tells success from failure. The "norows" answer has code 0 and
        // is still an error, because its domain is set.
        std::string domain;
        Value text;  // "DbErrorCode"
        // The "status" of synchroJSONQuery: 1 for success, -1 for the service's codes 2 and 100,
        // and -100 for the remaining failures, including a service code such as 7.
        std::int64_t synchroStatus;
    } cases[] = {
        {"emptyData", 200, R"({"Success":true,"Data":[]})", 0, "", Value(), 1},
        {"partial", 206, R"({"Success":true,"Data":[{"Statement":"x"}]})", 0, "", Value(), 1},
        {"nobody", 200, "", 1, "NSPOSIXErrorDomain", Value(), -100},
        {"notobject", 200, "[1,2]", 1, "NSPOSIXErrorDomain", Value(), -100},
        {"nodata", 200, R"({"Success":true})", 1, "NSPOSIXErrorDomain", Value(), -100},
        {"datanotlist", 200, R"({"Success":true,"Data":{"a":1}})", -1, "NSPOSIXErrorDomain",
         Value("errorWebServicesForm"), -100},
        {"servercode", 200, R"({"Success":false,"Data":[{"InsDate":2,"LogId":19,"Statement":"no such table: t"}]})", 2,
         "NSPOSIXErrorDomain", Value("no such table: t"), -1},
        {"othercode", 200, R"({"Success":false,"Data":[{"InsDate":7,"LogId":3,"Statement":"boom"}]})", 7,
         "NSPOSIXErrorDomain", Value("boom"), -100},
        {"hmac", 200, hmacRow, 100, "NSPOSIXErrorDomain", Value("HMAC Hash error"), -1},
        {"norows", 200, R"({"Success":false,"Data":[]})", 0, "NSPOSIXErrorDomain", Value(), -100},
        {"unauthorized", 401, R"({"Success":false,"Data":[{"InsDate":0,"LogId":100,"Statement":"bad signature"}]})",
         100, "NSPOSIXErrorDomain", Value("bad signature"), -1},
        {"unauthorizedempty", 401, "", 1, "NSPOSIXErrorDomain", Value(), -100},
        {"notjson", 200, "<html>", 3840, "NSCocoaErrorDomain", Value(), -100},
        {"notfound", 404, R"({"Success":true,"Data":[]})", 999, "Connection error with HTTP status code 404", Value(),
         -100},
        {"multistatus", 207, R"({"Success":true,"Data":[]})", 999, "Connection error with HTTP status code 207",
         Value(), -100},
        {"expired", 998, "", 998, "errorExpiredAuthentication", Value(), -100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case answers under a path of its own name, and the answer is in place before the
        // client is pointed there. Both calls below read the same canned answer.
        canned.answer(c.name, {c.status, c.body});
        webtest::pointClientAt(bundle, Value{{JSON_URL_SYNCHRO, webtest::hmacEntry(canned.address(c.name), "", kKey)}});

        ns::Error error;
        Value data = JSON::getDataArrayForQuery("SELECT 1", JSON_QUERY, JSON_URL_SYNCHRO, &error);
        EXPECT_EQ(error.domain, c.domain);
        EXPECT_EQ(error.code, c.code);
        EXPECT_EQ(error.userInfo["DbErrorCode"], c.text);
        // An empty list is still an array, so "emptyData" counts as data; on any error the value
        // is not an array.
        EXPECT_EQ(data.isArray(), c.domain.empty());

        Value result = JSON::synchroJSONQuery("SELECT 1", JSON_QUERY, JSON_URL_SYNCHRO);
        EXPECT_EQ(result["status"], Value(c.synchroStatus));
        // On failure the results are an empty array rather than null, so a caller that loops over
        // them needs no separate check.
        EXPECT_EQ(result["results"], c.domain.empty() ? data : Value(ns::Array()));
        if (c.synchroStatus == 1) {
            // Success leaves the key out altogether instead of setting it to 0, so callers should
            // test "status" first.
            EXPECT_FALSE(result.contains("errorCode"));
            EXPECT_EQ(result["errorText"], Value(""));
        } else {
            EXPECT_EQ(result["errorCode"], Value(c.code));
            // Only status -1 passes on the service's own text. "datanotlist" shows the difference:
            // its DbErrorCode is "errorWebServicesForm", yet with status -100 the text is the
            // description of domain and code.
            std::string expectedText =
                c.synchroStatus == -1 ? c.text.stringValue() : ns::Error(c.domain, c.code).localizedDescription();
            // For a parse error the text is taken from the error of the first call, as one rebuilt
            // from domain and code alone need not describe itself the same way.
            if (c.code == 3840) expectedText = error.localizedDescription();
            EXPECT_EQ(result["errorText"], Value(expectedText));
        }
    }

    // Success with an empty list: the statements call answers nothing, without an error.
    webtest::pointClientAt(bundle,
                           Value{{JSON_URL_SYNCHRO, webtest::hmacEntry(canned.address("emptyData"), "", kKey)}});
    ns::Error error;
    EXPECT_FALSE(JSON::sendToJSONQuery("SELECT 1", &error).has_value());
    // No value with an empty domain means there is nothing to do; no value with a domain means
    // failure. Callers of sendToJSONQuery must look at the error to tell them apart.
    EXPECT_TRUE(error.domain.empty());
    // Blank SQL is not sent.
    EXPECT_EQ(JSON::synchroJSONQuery("  ", JSON_QUERY, "")["status"], Value(0));
    // An error of code 999 also carries its text as "realErrorCode".
    EXPECT_EQ(JSON::completeErrorWithDescription(Value("t"), 999).userInfo["realErrorCode"], Value("t"));
    // With code 0 the userInfo stays empty, even though a text was given.
    EXPECT_EQ(JSON::completeErrorWithDescription(Value("t"), 0).userInfo.count(), 0u);
}

// Three rewrites apply outside quoted literals: "(id" becomes "(rowid", a literal that is exactly
// '#' becomes null, and [;] splits the text. "WHERE id" stays because no parenthesis stands right
// before it, an unquoted # stays too, and an unclosed literal runs to the end of the text.
TEST_F(JSONClient, StatementRewritingNeverChangesTextValues) {
    struct Case {
        const char* text;
        Statements expected;
    } cases[] = {
        {"INSERT INTO item (id, code) VALUES ('#', 'A1')", {"INSERT INTO item (rowid, code) VALUES (null, 'A1')"}},
        {"INSERT INTO t (identity) VALUES (#)", {"INSERT INTO t (rowidentity) VALUES (#)"}},
        {"INSERT INTO t (code, note) VALUES ('(id', '''#''')", {"INSERT INTO t (code, note) VALUES ('(id', '''#''')"}},
        {"UPDATE t SET note = 'a ''#'' (identity' WHERE id = '#'",
         {"UPDATE t SET note = 'a ''#'' (identity' WHERE id = null"}},
        {"UPDATE t SET note = '#''s' WHERE 1", {"UPDATE t SET note = '#''s' WHERE 1"}},
        {"DELETE FROM a WHERE id = 1[;]DELETE FROM b WHERE id = 2",
         {"DELETE FROM a WHERE id = 1", "DELETE FROM b WHERE id = 2"}},
        {"UPDATE t SET note = 'x[;]y'", {"UPDATE t SET note = 'x[;]y'"}},
        {"UPDATE t SET note = 'open (id", {"UPDATE t SET note = 'open (id"}},
        // After a doubled quote the literal goes on: the quote that follows it is text, not a placeholder's start.
        {"UPDATE t SET note = 'a''#' WHERE id = 1", {"UPDATE t SET note = 'a''#' WHERE id = 1"}},
        {"'''#'", {"'''#'"}},
        {"UPDATE t SET a = 'x''(id', b = '#' WHERE k = 'y''#'",
         {"UPDATE t SET a = 'x''(id', b = null WHERE k = 'y''#'"}},
        {"UPDATE t SET note = '''#''[;]' WHERE id = '#'", {"UPDATE t SET note = '''#''[;]' WHERE id = null"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(JSON::statementsFromServerText(c.text), c.expected);
    }

    // The same through the service: hostile values come back exactly as they were stored.
    useDevServer();
    ns::Error error;
    std::optional<Statements> statements = JSON::sendToJSONQuery(
        selectStatements({"INSERT INTO customer (id, name, note) VALUES ('#', 'O''Brien (id', 'say ''#''')", "",
                          "DELETE FROM a WHERE (identity = 3)[;]UPDATE a SET b = '[;]' WHERE c = '#'"}),
        &error);
    ASSERT_TRUE(statements.has_value()) << error.domain << " " << error.userInfo.description();
    // Three rows give three statements, but not one each: the first row gives one, the middle row
    // none, and the last splits in two at the [;] outside quotes while the '[;]' value stays
    // whole.
    EXPECT_EQ(*statements,
              (Statements{"INSERT INTO customer (rowid, name, note) VALUES (null, 'O''Brien (id', 'say ''#''')",
                          "DELETE FROM a WHERE (rowidentity = 3)", "UPDATE a SET b = '[;]' WHERE c = null"}));
}

TEST_F(JSONClient, AnExpiredTokenIsRefreshedOnceAndTheRetryGoesToTheFirstAddress) {
    // Bearer tokens from the service's token request, on two addresses of one service.
    server = webtest::startDevServer("", true);
    // Both addresses lead to the same service and each has its own token path, so the stored
    // tokens show which address was used.
    Value entry{{"url1", Value(server->baseUrl() + "/one")},
                {"url2", Value(server->baseUrl() + "/two")},
                {"token", Value{{"url1", Value("/token")}, {"url2", Value("/token")}}}};
    webtest::pointClientAt(bundle, Value{{JSON_URL_SYNCHRO, entry}});
    const std::shared_ptr<CheckConnection>& checker = webtest::settledChecker();
    checker->applyLastUrlIndex(2, std::nullopt, JSON_URL_SYNCHRO);
    // The stale token belongs to index 2, the index just made current, so the first request goes
    // out with it and is answered 998. Index 1 gets no token here, so one found there later was
    // fetched by the retry.
    AuthenticationClass::writeToTokenPlistDictionary(Value{{"BearerToken", Value("stale")}}, JSON_URL_SYNCHRO, 2);

    ns::Error error;
    std::optional<Statements> statements = JSON::sendToJSONQuery(selectStatements({"DELETE FROM t"}), &error);
    ASSERT_TRUE(statements.has_value()) << error.domain;
    EXPECT_EQ(*statements, Statements{"DELETE FROM t"});
    Value tokens = AuthenticationClass::tokenMutableDictionary()[JSON_URL_SYNCHRO];
    // The length tells the tokens apart: "stale" has 5 characters, one issued by the service has
    // 64.
    EXPECT_EQ(tokens["url2"]["BearerToken"].string().size(), 64u);  // refreshed after the 998
    EXPECT_EQ(tokens["url1"]["BearerToken"].string().size(), 64u);  // fetched for the retry, to the first address

    // Expired twice: one refresh, one retry, then the 998 stands. Two requests exactly used the two faults up.
    server = webtest::startDevServer(kKey);
    // Needed again because the new server has its own address and takes signed requests instead of
    // bearer tokens.
    useDevServer();
    server->setFault({devserver::FaultMode::Http998, 2, 0, devserver::FaultScope::Execute});
    Value result = JSON::synchroJSONQuery("SELECT 1 AS Statement", JSON_QUERY, JSON_URL_SYNCHRO);
    EXPECT_EQ(result["status"], Value(-100));
    EXPECT_EQ(result["errorCode"], Value(998));
    EXPECT_EQ(server->fault().mode, devserver::FaultMode::None);
    // The same query then succeeds, so a 998 that stood leaves nothing behind that blocks later
    // requests.
    EXPECT_EQ(JSON::synchroJSONQuery("SELECT 1 AS Statement", JSON_QUERY, JSON_URL_SYNCHRO)["status"], Value(1));
}

TEST_F(JSONClient, FaultsOfTheServiceBecomeErrorsThatStopTheCaller) {
    useDevServer();
    webtest::settledChecker();
    struct Case {
        devserver::FaultMode mode;
        std::string domain;
        std::int64_t code;  // 0: any platform error
    } cases[] = {
        {devserver::FaultMode::Http500, "Connection error with HTTP status code 500", 999},
        {devserver::FaultMode::Malformed, "NSCocoaErrorDomain", 3840},
        {devserver::FaultMode::Drop, ns::kURLErrorDomain, 0},
        {devserver::FaultMode::Refuse, ns::kURLErrorDomain, ns::kURLErrorCannotConnectToHost},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(devserver::Fault::nameOf(c.mode));
        server->setFault({c.mode, 1, 0, devserver::FaultScope::Execute});
        ns::Error error;
        EXPECT_FALSE(JSON::sendToJSONQuery(selectStatements({"DELETE FROM t"}), &error).has_value());
        // Cleared before the checks so that the next row starts without a leftover fault.
        server->clearFault();
        EXPECT_EQ(error.domain, c.domain);
        if (c.code != 0) {
            EXPECT_EQ(error.code, c.code);
        }
        // False means the caller must stop. Comparing with a filled optional matters: an empty
        // one, the answer for code 2, would not be equal to it.
        EXPECT_EQ(JSON::shouldNOTStopDueToErrorCode(error.code), std::optional<bool>(false)) << error.code;
    }

    // Three answers are possible: false to stop, true to go on, and no value for code 2, which is
    // neither. The sign of the code does not decide: -1009 stops, while -999 and -1011 do not.
    struct Stop {
        std::int64_t code;
        std::optional<bool> answer;
    } table[] = {{1, false},     {999, false},   {3840, false},  {-1000, false},    {-1001, false},
                 {-1002, false}, {-1003, false}, {-1004, false}, {-1005, false},    {-1008, false},
                 {-1009, false}, {-1012, false}, {-1018, false}, {2, std::nullopt}, {0, true},
                 {100, true},    {998, true},    {-999, true},   {-1011, true},     {9998, true}};
    for (const Stop& s : table) EXPECT_EQ(JSON::shouldNOTStopDueToErrorCode(s.code), s.answer) << s.code;
}

TEST_F(JSONClient, TimeoutsComeFromTheSettingsPerText) {
    // A settings key counts wherever it occurs in the text: spc_orvan_report_dashboard is found
    // between "exec" and its arguments and gives 300 seconds. In the last row it stands second in
    // the text and still wins, so position in the text does not matter.
    struct Case {
        const char* sql;
        double seconds;
    } cases[] = {
        {"SELECT 1", 45},
        {"exec spc_orvan_report_dashboard @pda = N'1'", 300},
        {"exec spc_orvan_targets", 45},                                    // 0 falls back to the default
        {"exec spc_orvan_policy", 45},                                     // not a number
        {"exec spc_orvan_targets; exec spc_orvan_report_dashboard", 300},  // the first key in order decides
    };
    for (const Case& c : cases) EXPECT_EQ(JSON::timeoutIntervalForQuery(c.sql), c.seconds) << c.sql;

    // A one-second time-out for a text bounds the wait for a slow answer.
    useDevServer();
    webtest::settledChecker();
    // The delay has to outlast both the one-second time-out and the 3-second bound checked below,
    // or a normal answer could pass for a time-out.
    server->setFault({devserver::FaultMode::Slow, 1, 4000, devserver::FaultScope::Execute});
    auto start = std::chrono::steady_clock::now();
    ns::Error error;
    // The procedure name is merely quoted text inside a SELECT here, which is enough to select its
    // time-out without running the procedure.
    JSON::getDataArrayForQuery(selectStatements({"spc_orvan_refresh_item_balance"}), JSON_QUERY, JSON_URL_SYNCHRO,
                               &error);
    // Measured on the steady clock, so a change of the system time cannot distort the result.
    double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(error.code, ns::kURLErrorTimedOut) << error.domain;
    EXPECT_LT(elapsed, 3.0);
}

TEST_F(JSONClient, TheCancelNotificationCancelsEveryRequestInFlight) {
    useDevServer();
    webtest::settledChecker();
    server->setFault({devserver::FaultMode::Slow, 0, 20000, devserver::FaultScope::Execute});
    ns::NotificationCenter& center = ns::NotificationCenter::defaultCenter();
    // Other objects may observe the center already, so the test compares with this count rather
    // than with zero.
    std::size_t observersBefore = center.observerCount();

    ns::Error errors[2];
    std::vector<std::thread> senders;
    // The loop variable is a reference, so each thread writes to its own array element. The array
    // outlives the threads and is read after they are joined, so no lock is needed.
    for (ns::Error& error : errors)
        senders.emplace_back([&error] { JSON::sendToJSONQuery(selectStatements({"DELETE FROM t"}), &error); });
    // Each request in flight observes the notification.
    EXPECT_TRUE(webtest::waitUntil([&] { return center.observerCount() >= observersBefore + 2; }, 10.0));
    // Posted after the wait above, because a notification reaches only those already observing. A
    // request that registered later would miss it and sit out the slow answer.
    center.post(CANCEL_NSURLREQUEST_NOTIF);
    // Joining comes before the errors are read and the observers counted, since both are settled
    // only when the senders have returned.
    for (std::thread& sender : senders) sender.join();
    server->clearFault();

    for (const ns::Error& error : errors) {
        EXPECT_EQ(error.domain, ns::kURLErrorDomain);
        EXPECT_EQ(error.code, ns::kURLErrorCancelled);
    }
    EXPECT_EQ(center.observerCount(), observersBefore);  // finished requests stop observing
}

TEST_F(JSONClient, TheReportRequestJoinsThePathAndCarriesTheAccessToken) {
    webtest::CannedServer canned;
    // The canned server is given no answers, because this test builds requests and inspects them
    // without sending them.
    Value report{{"url1", Value(canned.address("reports"))}, {"token", Value{{"url1", Value("/token")}}}};
    webtest::pointClientAt(bundle, Value{{JSON_URL_REPORT, report}});
    webtest::settledChecker();
    // Reports read their token from "access_token", not "BearerToken". Storing it for index 1
    // beforehand means none has to be fetched from the token path.
    AuthenticationClass::writeToTokenPlistDictionary(Value{{"access_token", Value("acc-1")}}, JSON_URL_REPORT, 1);

    for (const char* path : {"dashboard/7", "/dashboard/7"}) {
        ns::Error error;
        std::optional<ns::URLRequest> request = JSON::getReportRequestForType(path, &error);
        ASSERT_TRUE(request.has_value()) << error.domain;
        // A path with or without a leading slash must give the same address, with exactly one
        // slash at the join.
        EXPECT_EQ(request->url().absoluteString(), canned.address("reports") + "/dashboard/7");
        EXPECT_EQ(request->httpMethod(), "GET");
        EXPECT_EQ(header(*request, "Authorization"), "Bearer acc-1");
        EXPECT_EQ(header(*request, "Content-Type"), "application/json; charset=utf-8");
        EXPECT_EQ(request->timeoutInterval(), 45.0);
    }
    ns::Error error;
    EXPECT_FALSE(JSON::getReportRequestForType(" ", &error).has_value());
    // A blank path returns nothing and reports no error, unlike blank SQL in
    // getSynchroRequestForKind, which gives "errorSetupRequest".
    EXPECT_TRUE(error.domain.empty());

    // No address for the index the checker chose.
    CheckConnection::sharedCheckConnection()->applyLastUrlIndex(2, std::nullopt, JSON_URL_REPORT);
    // The report entry has only "url1", so index 2 finds no address. The error object is still
    // empty from the call before, so the domain checked next comes from this call.
    EXPECT_FALSE(JSON::getReportRequestForType("dashboard", &error).has_value());
    EXPECT_EQ(error.domain, "Null or Empty report URL");
    // The code is 0 although this is a failure, so callers have to check the domain.
    EXPECT_EQ(error.code, 0);
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
