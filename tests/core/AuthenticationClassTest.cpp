/*
 * Checks how the client finds a service's address and obtains the token for it, per url type and
 * index. Most tests write a server list into a bundle, select a server and then ask
 * AuthenticationClass, which answers from its address cache and token store or fills them from the
 * list and the token service. Both tables are shared by the whole process, so pointing the client
 * at a server also resets them, and the order of that step and the lookups matters. Canned and
 * development servers stand in for the token services, and a separate test examines the token
 * request without sending it. The later tests run lookups, resets and server changes against each
 * other, to show that an answer started under the old selection does not survive the change.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "GeneralClasses/AuthenticationClass.h"
#include "GeneralClasses/GlobalMethods.h"
#include "GeneralClasses/Globals.h"
#include "GeneralClasses/JSON.h"
#include "RecordingGlobalsDelegate.h"
#include "SetupClasses/SettingsBundle.h"
#include "WebServiceTestSupport.h"
#include "ns/Crypto.h"
#include "ns/FileManager.h"

namespace {
namespace ORVAN_TEST_FILE {

using ns::Value;

namespace {

// The library path is dereferenced without a check, so it must exist when this is called.
std::string oldTokenFile() { return *GlobalMethods::getApplicationLibraryPath() + "/authentication.plist"; }

}  // namespace

TEST(AuthenticationClass, HMACSettingsGiveTheKeyWithoutTrafficAndTheOldTokenFileGoesAtTheFirstTouch) {
    // The connection checker's check (started when it is made, or still running from an earlier test) would touch
    // the store and probe the service: let it end before the store is reset as a new run has it.
    webtest::settledChecker();
    std::string bundle = webtest::useServersBundle();
    webtest::CannedServer canned;
    // The file has to be written before the server is chosen below, since that step is what
    // triggers its deletion.
    testsupport::writePlist(oldTokenFile(),
                            Value{{JSON_URL_SYNCHRO, Value{{"url1", Value{{"HMACKey", Value("old")}}}}}});
    ASSERT_TRUE(ns::FileManager::defaultManager().fileExists(oldTokenFile()));
    // Choosing the server resets the token store: the store's first touch in this run deletes the old file.
    webtest::pointClientAt(bundle, Value{{JSON_URL_SYNCHRO, webtest::hmacEntry(canned.address("service"), "", "k-1")}});
    EXPECT_FALSE(ns::FileManager::defaultManager().fileExists(oldTokenFile()));

    ns::Error error;
    Value token = AuthenticationClass::getTokenDictionaryForUrlType(JSON_URL_SYNCHRO, 1, &error);
    EXPECT_TRUE(error.domain.empty());
    // With HMAC settings the token is just the configured key, so nothing has to be fetched.
    EXPECT_EQ(token, (Value{{"HMACKey", Value("k-1")}}));
    ASSERT_TRUE(AuthenticationClass::refreshTokenDictionaryForUrlType(JSON_URL_SYNCHRO, 1, &error));
    // The store is nested by url type, then by "url" plus the index, then the token itself:
    // synchro with index 1 ends up under "url1".
    EXPECT_EQ(AuthenticationClass::tokenMutableDictionary(),
              (Value{{JSON_URL_SYNCHRO, Value{{"url1", Value{{"HMACKey", Value("k-1")}}}}}}));
    // Neither the lookup nor the explicit refresh contacted the service.
    EXPECT_EQ(canned.requests("service"), 0);
    // Tokens live in memory only: nothing was written back.
    EXPECT_FALSE(ns::FileManager::defaultManager().fileExists(oldTokenFile()));

    // Blank url type or no index.
    for (auto [type, index] : {std::pair<std::string, std::int64_t>{"", 1}, {JSON_URL_SYNCHRO, kNoUrlIndex}}) {
        // These bad arguments are reported with code 0, so a caller has to look at the domain to
        // notice the error.
        EXPECT_TRUE(AuthenticationClass::getTokenDictionaryForUrlType(type, index, &error).isNil());
        EXPECT_EQ(error.domain, "Empty or null url type given!");
        EXPECT_EQ(error.code, 0);
    }
}

TEST(AuthenticationClass, BaseAddressesByIndexWithTheCurrentStoresOwnSecondService) {
    std::string bundle = webtest::useServersBundle();
    // The first service has one address and the second has two, so both a missing index and a
    // present one can be asked for.
    webtest::pointClientAt(bundle, Value{{JSON_URL_SYNCHRO, Value{{"url1", Value("http://127.0.0.1:9/one")}}},
                                         {JSON_URL_SYNCHRO2, Value{{"url1", Value("http://127.0.0.1:9/list")},
                                                                   {"url2", Value("http://127.0.0.1:9/list2")}}}});
    // An empty address means that the lookup must give no value, not an empty string.
    struct Case {
        std::string urlType;
        std::int64_t index;
        std::optional<std::string> address;
    } cases[] = {
        {JSON_URL_SYNCHRO, 1, "http://127.0.0.1:9/one"},
        {JSON_URL_SYNCHRO, 2, std::nullopt},  // no "url2"
        {JSON_URL_REPORT, 1, std::nullopt},   // no entry
        {" ", 1, std::nullopt},
        {JSON_URL_SYNCHRO, kNoUrlIndex, std::nullopt},
        {JSON_URL_SYNCHRO2, 1, "http://127.0.0.1:9/list"},  // no store current yet
    };
    for (const Case& c : cases)
        EXPECT_EQ(AuthenticationClass::getUrlAddressForType(c.urlType, c.index), c.address) << c.urlType << c.index;
    // Index 1 becomes "url1", the key used in the server list; kNoUrlIndex has no key at all.
    EXPECT_EQ(AuthenticationClass::getUrlIndexStringFor(1), std::optional<std::string>("url1"));
    EXPECT_EQ(AuthenticationClass::getUrlIndexStringFor(2), std::optional<std::string>("url2"));
    EXPECT_EQ(AuthenticationClass::getUrlIndexStringFor(kNoUrlIndex), std::nullopt);
    // A blank url type is not an error here. The count is 2 because two url types were configured
    // above.
    EXPECT_EQ(AuthenticationClass::urlsDictionaryForType("").count(), 2u);  // the whole cache

    // With a store current, its own address of the second service wins for index 1 only.
    SettingsBundle::writeToSettingsValueForKey(Value("http://127.0.0.1:9/store"), "Store_url_synchro2");
    // The stored address has no effect by itself: without a store code from the delegate, the
    // server list still decides.
    EXPECT_EQ(AuthenticationClass::getUrlAddressForType(JSON_URL_SYNCHRO2, 1), "http://127.0.0.1:9/list");
    auto delegate = std::make_shared<RecordingGlobalsDelegate>();
    // The store code makes a store current, and only then is the Store_url_synchro2 setting
    // consulted.
    delegate->setStoreCode("S1");
    Globals::sharedSingletonInstance()->setGlobalsDelegate(delegate);
    EXPECT_EQ(AuthenticationClass::getUrlAddressForType(JSON_URL_SYNCHRO2, 1), "http://127.0.0.1:9/store");
    EXPECT_EQ(AuthenticationClass::getUrlAddressForType(JSON_URL_SYNCHRO2, 2), "http://127.0.0.1:9/list2");
    // The Globals instance is shared by the process; a delegate left behind would make store S1
    // current for later tests too.
    Globals::sharedSingletonInstance()->setGlobalsDelegate(nullptr);
}

TEST(AuthenticationClass, TokenServicesByAddressAndTheirAnswers) {
    std::string bundle = webtest::useServersBundle();
    auto service = webtest::startDevServer("", true);
    webtest::CannedServer canned;
    // The canned answers cover a wrong JSON type, text that is not JSON, a failing status and a
    // proper token.
    canned.answer("arraytoken", {200, "[1,2]"});
    canned.answer("texttoken", {200, "not json"});
    canned.answer("failingtoken", {500, "{}"});
    canned.answer("posttoken", {200, R"({"access_token":"a-1","X-Extra":"e"})"});

    // The token is judged by a function and not by a fixed value, because the development server
    // issues a different token each time and only its length of 64 can be known.
    struct Case {
        const char* name;
        Value tokenSettings;
        std::int64_t index;
        std::string errorDomain;  // "" for none
        std::int64_t errorCode;
        std::function<bool(const Value&)> tokenCheck;
    } cases[] = {
        // A path for index 2 goes to the service's second address (a path prefix there).
        {"path on the second address", Value{{"url2", Value("/token")}}, 2, "", 0,
         [](const Value& t) { return t["BearerToken"].string().size() == 64; }},
        {"complete address", Value{{"url1", Value(canned.address("posttoken"))}, {"method", Value("post")}}, 1, "", 0,
         [](const Value& t) {
             // The whole answer is kept as the token, extra fields such as X-Extra included, and
             // not just access_token.
             return t == Value{{"access_token", Value("a-1")}, {"X-Extra", Value("e")}};
         }},
        {"an array answer leaves the token empty", Value{{"url1", Value(canned.address("arraytoken"))}}, 1, "", 0,
         [](const Value& t) { return t.isDictionary() && t.count() == 0; }},
        {"not JSON", Value{{"url1", Value(canned.address("texttoken"))}}, 1, "NSCocoaErrorDomain", 3840,
         [](const Value& t) { return t.count() == 0; }},
        {"service fails", Value{{"url1", Value(canned.address("failingtoken"))}}, 1,
         "Connection error with HTTP status code 500", 999, [](const Value& t) { return t.count() == 0; }},
        // One character is used as it stands: no address to send to.
        {"one character", Value{{"url1", Value("/")}}, 1, ns::kURLErrorDomain, ns::kURLErrorUnsupportedURL,
         [](const Value& t) { return t.count() == 0; }},
        {"identity provider",
         Value{{"url1", Value("/token")}, {"type", Value("ExternalProvider")}, {"clientID", Value("c")}}, 1,
         "Unsupported identity provider", 0, [](const Value& t) { return t.count() == 0; }},
        {"HMAC without a key", Value{{"type", Value("HMAC")}}, 1, "", 0, [](const Value& t) { return t.isNil(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The two addresses differ by path prefix, so a token path is joined to the one chosen by
        // the index: index 2 with "/token" asks for the base address followed by /two/token.
        Value entry{{"url1", Value(service->baseUrl() + "/one")},
                    {"url2", Value(service->baseUrl() + "/two")},
                    {"token", c.tokenSettings}};
        // Choosing the server anew in each round empties the token store, so no case can be
        // answered with the token of the one before.
        webtest::pointClientAt(bundle, Value{{JSON_URL_SYNCHRO, entry}});
        ns::Error error;
        // The first request for a type and index fetches the token if the store has none; errors
        // come back through the argument and do not raise.
        Value token = AuthenticationClass::getTokenDictionaryForUrlType(JSON_URL_SYNCHRO, c.index, &error);
        EXPECT_EQ(error.domain, c.errorDomain);
        EXPECT_EQ(error.code, c.errorCode);
        EXPECT_TRUE(c.tokenCheck(token)) << token.description();
    }
    // One lookup leads to exactly one request to the token service.
    EXPECT_EQ(canned.requests("posttoken"), 1);

    // After a reset of the store the next request fetches a new token.
    webtest::pointClientAt(bundle, Value{{JSON_URL_SYNCHRO, Value{{"url1", Value(service->baseUrl())},
                                                                  {"token", Value{{"url1", Value("/token")}}}}}});
    Value first = AuthenticationClass::getTokenDictionaryForUrlType(JSON_URL_SYNCHRO, 1);
    // Since each fetch yields a different token, an equal one can only come from the store.
    EXPECT_EQ(AuthenticationClass::getTokenDictionaryForUrlType(JSON_URL_SYNCHRO, 1), first);  // kept
    AuthenticationClass::resetTokensDictionary();
    Value second = AuthenticationClass::getTokenDictionaryForUrlType(JSON_URL_SYNCHRO, 1);
    EXPECT_EQ(second["BearerToken"].string().size(), 64u);
    // A different token after the reset proves that it was fetched again.
    EXPECT_NE(second, first);
}

TEST(AuthenticationClass, TheTokenRequestTakesMethodAndBodyFromTheSettings) {
    // Each case gives the token settings and the request expected from them. Missing, blank or
    // empty entries fall back to GET with a JSON content type and no body.
    struct Case {
        Value settings;
        std::string method, contentType, body;
    } cases[] = {
        {Value(), "GET", "application/json; charset=utf-8", ""},
        {Value{{"method", Value(" ")}, {"body", Value("")}}, "GET", "application/json; charset=utf-8", ""},
        {Value{{"method", Value("post")}, {"body", Value("grant_type=client_credentials&scope=a b")}}, "POST",
         "application/x-www-form-urlencoded", "grant_type=client_credentials&scope=a b"},
    };
    // The request is only built here and never sent, so nothing needs to listen at the address.
    for (const Case& c : cases) {
        ns::Error error;
        std::optional<ns::URLRequest> request =
            JSON::getTokenRequestWithUrl("http://127.0.0.1:9/t", c.settings, &error);
        // The lines below dereference the request, so the test must stop here if there is none.
        ASSERT_TRUE(request.has_value()) << error.domain;
        // The method is written in upper case whatever the settings use: "post" becomes "POST".
        EXPECT_EQ(request->httpMethod(), c.method);
        EXPECT_EQ(request->valueForHTTPHeaderField("Content-Type"), c.contentType);
        // The body is passed on as written; the space in "a b" is not encoded.
        EXPECT_EQ(ns::stringFromData(request->httpBody()), c.body);
        // A cached answer could hand back an outdated token, so the local cache is bypassed.
        EXPECT_EQ(request->cachePolicy(), ns::URLRequestCachePolicy::reloadIgnoringLocalCacheData);
        EXPECT_EQ(request->timeoutInterval(), ns::URLRequest::kDefaultTimeoutInterval);
    }
    ns::Error error;
    // A blank address yields no request, and the error is again recognised by its domain as its
    // code is 0.
    EXPECT_FALSE(JSON::getTokenRequestWithUrl(" ", Value(), &error).has_value());
    EXPECT_EQ(error.domain, "Null or Empty token URL");
    EXPECT_EQ(error.code, 0);
}

TEST(AuthenticationClass, TheTablesStayWholeUnderUseFromManyThreads) {
    std::string bundle = webtest::useServersBundle();
    // Both url types use the same key, so a single comparison fits whichever type a thread asks
    // for.
    webtest::pointClientAt(bundle, Value{{JSON_URL_SYNCHRO, webtest::hmacEntry("http://127.0.0.1:9/a", "", "k")},
                                         {JSON_URL_REPORT, webtest::hmacEntry("http://127.0.0.1:9/r", "", "k")}});
    // Mismatches are counted atomically by the workers and judged once, after they have all ended.
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([t, &wrong] {
            // Odd threads ask for the synchro service and even ones for the report service, four
            // of each.
            const char* type = t % 2 ? JSON_URL_SYNCHRO : JSON_URL_REPORT;
            for (int i = 0; i < 300; ++i) {
                // The index alternates between 1 and 2, so each thread touches two entries of its
                // url type.
                Value token = AuthenticationClass::getTokenDictionaryForUrlType(type, 1 + i % 2);
                // A nil or empty token is allowed, since another thread may have reset the store
                // at that moment. Only a token with other content counts as wrong.
                if (!token.isNil() && token.count() > 0 && token != Value{{"HMACKey", Value("k")}}) ++wrong;
                std::optional<std::string> address = AuthenticationClass::getUrlAddressForType(type, 1);
                // A search limited to position 0 is a prefix test. A missing address is tolerated,
                // but a damaged one is not.
                if (address && address->rfind("http://127.0.0.1:9/", 0) != 0) ++wrong;
                // In 300 rounds each thread resets the tokens 6 times (0, 50, up to 250) and the
                // addresses 5 times (0, 70, up to 280), so resets fall among the other threads'
                // lookups.
                if (i % 50 == 0) AuthenticationClass::resetTokensDictionary();
                if (i % 70 == 0) AuthenticationClass::resetUrls();
                // Reads the whole table while other threads are changing it.
                AuthenticationClass::tokenMutableDictionary();
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(wrong.load(), 0);
    // Once the threads are gone, the key must still be obtainable from the settings, whatever the
    // last reset removed.
    EXPECT_EQ(AuthenticationClass::getTokenDictionaryForUrlType(JSON_URL_REPORT, 1), (Value{{"HMACKey", Value("k")}}));
}

TEST(AuthenticationClass, ATokenAnsweredAfterAResetOfTheStoreIsNotKept) {
    std::string bundle = webtest::useServersBundle();
    auto service = webtest::startDevServer("", true);
    webtest::pointClientAt(bundle, Value{{JSON_URL_SYNCHRO, Value{{"url1", Value(service->baseUrl())},
                                                                  {"token", Value{{"url1", Value("/token")}}}}}});
    // A slow token answer keeps the request under way long enough for the reset to fall inside it.
    service->setFault({devserver::FaultMode::Slow, 1, 1000, devserver::FaultScope::Token});

    // The refresh waits for the answer, so it needs its own thread to let this one reset the store
    // meanwhile.
    std::thread refresh([] { AuthenticationClass::refreshTokenDictionaryForUrlType(JSON_URL_SYNCHRO, 1); });
    // The token is emptied as the request starts; another server is chosen while it runs.
    EXPECT_TRUE(webtest::waitUntil(
        [] { return AuthenticationClass::tokenMutableDictionary()[JSON_URL_SYNCHRO].contains("url1"); }, 5.0));
    // This must come after the wait above. A reset before the request had started would not
    // overtake anything, and the token would rightly be kept.
    AuthenticationClass::resetTokensDictionary();
    refresh.join();
    // The late answer was dropped completely: not even an empty entry for the url type is left.
    EXPECT_EQ(AuthenticationClass::tokenMutableDictionary(), Value(ns::Dictionary()));

    // Without a reset in between, the answer is kept.
    ASSERT_TRUE(AuthenticationClass::refreshTokenDictionaryForUrlType(JSON_URL_SYNCHRO, 1));
    EXPECT_EQ(AuthenticationClass::tokenMutableDictionary()[JSON_URL_SYNCHRO]["url1"]["BearerToken"].string().size(),
              64u);
}

TEST(AuthenticationClass, AServerListReadBeforeAResetNeverFillsTheAddressCacheAfterIt) {
    std::string bundle = webtest::useServersBundle();
    const char* servers[] = {"A", "B"};
    Value section{ns::Dictionary()};
    // The servers differ only in the last letter of the address, so an answer shows which
    // selection it was read from.
    for (const char* server : servers) {
        Value synchro{{"url1", Value(std::string("http://127.0.0.1:9/") + server)}};
        section.set(server, Value{{webtest::kDataSource, Value{{JSON_URL_SYNCHRO, synchro}}}});
    }
    webtest::writeCompanySection(bundle, section);
    ServersPlist::applySelectedServer("A");
    AuthenticationClass::resetUrls();

    // Another thread keeps filling the cache from the list as it finds it, as background requests do.
    std::atomic<bool> stop{false};
    // The reader works without pause, so a reset often catches it halfway between reading the list
    // and storing the result.
    std::thread reader([&stop] {
        while (!stop) AuthenticationClass::urlsDictionaryForType(JSON_URL_SYNCHRO);
    });
    int stale = 0;
    for (int change = 0; change < 2000; ++change) {
        // Even rounds choose A and odd rounds choose B, so a stale address always belongs to the
        // other server.
        const char* server = servers[change % 2];
        AuthenticationClass::resetUrls();  // the reader starts reading the list with the selection as it is now
        // A varying pause, so that the change lands at every point of the reader's reading.
        std::atomic<int> spin{0};
        // The pause grows by 37 turns per round and wraps at 5000: round 1 spins 37 times, round
        // 135 spins 4995 times and round 136 is back at 32.
        while (spin.fetch_add(1, std::memory_order_relaxed) < (change * 37) % 5000) {
        }
        // The selection is written first and the cache reset after it. In the opposite order the
        // reader could refill the cache from the old selection after the reset.
        ns::UserDefaults::standard().setObject(Value(server), "selectedServer");  // another server chosen
        AuthenticationClass::resetUrls();
        // A read begun under the old server may end only now; its result must not be what this
        // lookup finds. Mismatches are counted, because leaving the test here would destroy a
        // running thread and end the process.
        if (AuthenticationClass::getUrlAddressForType(JSON_URL_SYNCHRO, 1) !=
            std::string("http://127.0.0.1:9/") + server)
            ++stale;
    }
    // The reader loops until it sees the flag, so the flag has to be set before the join.
    stop = true;
    reader.join();
    EXPECT_EQ(stale, 0);
}

// The addresses are kept between lookups, but not past a change of what they were read from: another server chosen,
// or another server list (a bundle with its own list) gives that list's addresses at the next lookup, and the token
// of the old list is forgotten.
TEST(AuthenticationClass, TheAddressesFollowAChangeOfServerOrOfTheServerList) {
    const std::string first = webtest::useServersBundle();
    // Both servers have their own address and key, so each answer tells which entry it came from.
    webtest::writeCompanySection(
        first, Value{{"DefaultServer", Value{{webtest::kDataSource,
                                              Value{{JSON_URL_SYNCHRO, webtest::hmacEntry("http://127.0.0.1:9/a", "",
                                                                                          "key-a")}}}}},
                     {"Other", Value{{webtest::kDataSource,
                                      Value{{JSON_URL_SYNCHRO, webtest::hmacEntry("http://127.0.0.1:9/b", "",
                                                                                  "key-b")}}}}}});
    ServersPlist::applySelectedServer("DefaultServer");
    EXPECT_EQ(AuthenticationClass::getUrlAddressForType(JSON_URL_SYNCHRO, 1), "http://127.0.0.1:9/a");
    ns::Error error;
    // This puts key-a into the token store, so a store that was not emptied would show it again
    // after the change below.
    EXPECT_EQ(AuthenticationClass::getTokenDictionaryForUrlType(JSON_URL_SYNCHRO, 1, &error)["HMACKey"],
              Value("key-a"));

    // Another server chosen (stored as the settings screen stores it, without emptying the cache).
    SettingsBundle::writeToSettingsValueForSetting(Value("Other"), kSettingSelectedServer);
    EXPECT_EQ(AuthenticationClass::getUrlAddressForType(JSON_URL_SYNCHRO, 1), "http://127.0.0.1:9/b");
    // The token has to follow the change as well; a new address with the old key would not fit
    // together.
    EXPECT_EQ(AuthenticationClass::getTokenDictionaryForUrlType(JSON_URL_SYNCHRO, 1, &error)["HMACKey"],
              Value("key-b"));

    // Another bundle with its own server list.
    const std::string second = testsupport::useFixtureCopy("ServersBundle");
    // The section written here names only "Other", the server already selected, so the list
    // changes while the selection stays the same.
    webtest::writeCompanySection(
        second, Value{{"Other", Value{{webtest::kDataSource,
                                       Value{{JSON_URL_SYNCHRO, webtest::hmacEntry("http://127.0.0.1:9/c", "",
                                                                                   "key-c")}}}}}});
    // The address has to change although the server name did not, so the name alone cannot decide
    // whether the cache is still valid.
    EXPECT_EQ(AuthenticationClass::getUrlAddressForType(JSON_URL_SYNCHRO, 1), "http://127.0.0.1:9/c");
    EXPECT_EQ(AuthenticationClass::getTokenDictionaryForUrlType(JSON_URL_SYNCHRO, 1, &error)["HMACKey"],
              Value("key-c"));
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
