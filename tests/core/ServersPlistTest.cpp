/*
 * Exercises the way ServersPlist turns the stored selection into the addresses the app connects
 * to. A lookup takes the selected name from the settings, finds its entry in the company's section
 * of the servers list, falls back to DEFAULT_Server, and may then put a stored override in place
 * of url1. On the main thread a lookup also has side effects: it stores the fallback, and clears
 * tokens and connection results when the default server is missing too. Settings, main bundle and
 * checker are shared state, so a test puts its bundle and selection in place before the lookup it
 * examines.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "GeneralClasses/AuthenticationClass.h"
#include "GeneralClasses/CheckConnection.h"
#include "GeneralClasses/Globals.h"
#include "GeneralClasses/JSON.h"
#include "SetupClasses/ServersPlist.h"
#include "SetupClasses/SettingsBundle.h"
#include "SetupClasses/SetupIpad.h"
#include "WebServiceTestSupport.h"
#include "ns/Bundle.h"
#include "ns/PropertyList.h"

namespace {
namespace ORVAN_TEST_FILE {

using ns::Value;

namespace {

// Writes to the same setting getSelectedServer reads, so the next lookup works with this name. The
// name need not be in the list: "Nowhere" is passed to force the fallback.
void select(const std::string& server) {
    SettingsBundle::writeToSettingsValueForSetting(Value(server), kSettingSelectedServer);
}

}  // namespace

TEST(ServersPlist, TheBundledListPointsEveryDataSourceAtTheDevelopmentService) {
    // The repository's own bundle: company "ORVANDEMO".
    std::optional<std::string> path = ServersPlist::getServersPlistURL();
    ASSERT_TRUE(path.has_value());
    Value company = ServersPlist::serversPlistOnAppBundleDictionary();
    ASSERT_TRUE(company.isDictionary());
    const Value& server = company[DEFAULT_Server];
    // Two data sources times three url types give six entries held to the same expectations; the
    // trace names the pair, since the failing line alone would not tell them apart.
    for (const char* dataSource : {"Orvan_V3", "Orvan_V3_Demo"}) {
        for (const char* urlType : {JSON_URL_SYNCHRO, JSON_URL_SYNCHRO2, JSON_URL_REPORT}) {
            SCOPED_TRACE(std::string(dataSource) + " " + urlType);
            const Value& entry = server[dataSource][urlType];
            EXPECT_EQ(entry["url1"], Value("http://127.0.0.1:8600"));
            EXPECT_EQ(entry["url2"], Value(""));
            EXPECT_EQ(entry["token"]["type"], Value("HMAC"));
            // Only the length is tested, so the key may change without touching this test as long
            // as it keeps at least 32 bytes.
            EXPECT_GE(entry["token"]["key"].string().size(), 32u);
        }
    }
    // Has to be asked before the next line: that lookup runs on the main thread and stores the
    // default server, after which the answer would be true.
    EXPECT_FALSE(ServersPlist::hasSelectedValidServer());
    EXPECT_EQ(ServersPlist::getUrlsForSelectedServer()[JSON_URL_SYNCHRO]["url1"], Value("http://127.0.0.1:8600"));
}

TEST(ServersPlist, NoSelectionStoresTheDefaultServerAtTheFirstLookup) {
    webtest::useServersBundle();
    // getSelectedServer reports what is stored and does not put the default in its place, so nil
    // here proves that nothing was chosen yet.
    EXPECT_TRUE(ServersPlist::getSelectedServer().isNil());
    EXPECT_FALSE(ServersPlist::hasSelectedValidServer());

    Value urls = ServersPlist::getUrlsForSelectedServer();
    EXPECT_EQ(urls[JSON_URL_SYNCHRO]["url1"], Value("http://127.0.0.1:9/a"));
    EXPECT_EQ(ServersPlist::getSelectedServer(), Value(DEFAULT_Server));
    EXPECT_EQ(webtest::storedOnDisk("selectedServer"), Value(DEFAULT_Server));  // written through at once
    // True now although nobody chose a server, because the lookup above stored a name that the
    // list contains.
    EXPECT_TRUE(ServersPlist::hasSelectedValidServer());

    // Missing levels answer nil.
    EXPECT_TRUE(ServersPlist::serverDictionaryWithIdentifier("Nowhere").isNil());
    EXPECT_TRUE(ServersPlist::serverDictionaryWithIdentifier("").isNil());
}

TEST(ServersPlist, ABackgroundLookupAnswersTheDefaultServerWithoutStoringIt) {
    // The connection check reads the addresses on a background queue. Were it to store the fallback, its store
    // could land after the user chose a server on the main thread, and take that choice back.
    webtest::useServersBundle();
    // Two ways into the fallback: nothing stored, and a stored name the list lacks. Both must
    // yield the default server's addresses and leave the selection as it was.
    const struct {
        const char* name;
        Value selection;
    } cases[] = {{"no selection", Value()}, {"an unlisted selection", Value("Nowhere")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsBundle::writeToSettingsValueForSetting(c.selection, kSettingSelectedServer);
        Value urls;
        // Joined within the same statement, so urls, captured by reference, is complete and no
        // longer shared when it is read below.
        std::thread([&urls] { urls = ServersPlist::getUrlsForSelectedServer(); }).join();
        EXPECT_EQ(urls[JSON_URL_SYNCHRO]["url1"], Value("http://127.0.0.1:9/a"));
        EXPECT_EQ(ServersPlist::getSelectedServer(), c.selection);
        EXPECT_EQ(webtest::storedOnDisk("selectedServer"), c.selection);
    }
    // The main thread's lookup still stores it.
    ServersPlist::getUrlsForSelectedServer();
    // The last case left "Nowhere" stored, so this shows an unlisted name being replaced, not
    // merely an empty setting being filled.
    EXPECT_EQ(ServersPlist::getSelectedServer(), Value(DEFAULT_Server));
}

TEST(ServersPlist, AnUnlistedSelectionWithoutDefaultServerClearsTokensAndResultsAtEveryLookup) {
    std::string bundle = webtest::useServersBundle();
    // The section is reduced to one server called "Only", so neither "Nowhere" nor the default can
    // be found and the lookup has nothing to answer.
    webtest::writeCompanySection(
        bundle, Value{{"Only", Value{{"Orvan_V3",
                                      Value{{JSON_URL_SYNCHRO, webtest::hmacEntry("http://127.0.0.1:9", "", "k")}}}}}});
    const std::shared_ptr<CheckConnection>& checker = webtest::settledChecker();

    // Each round restores the bad selection and refills the token, the last address index and the
    // check date. The second round would fail if the clearing happened just once per process.
    for (int lookup = 0; lookup < 2; ++lookup) {
        SCOPED_TRACE(lookup);
        select("Nowhere");
        AuthenticationClass::writeToTokenPlistDictionary(Value{{"HMACKey", Value("k")}}, JSON_URL_SYNCHRO, 1);
        checker->applyLastUrlIndex(1, std::nullopt, JSON_URL_SYNCHRO, false);
        checker->setLastCheckConnectionDate(ns::Date::now());

        EXPECT_TRUE(ServersPlist::getUrlsForSelectedServer().isNil());
        // The default's name is stored even though this list has no such server and the lookup
        // itself answered nil.
        EXPECT_EQ(ServersPlist::getSelectedServer(), Value(DEFAULT_Server));
        EXPECT_EQ(AuthenticationClass::tokenMutableDictionary().count(), 0u);
        EXPECT_EQ(checker->lastUrlTypeMutableDictionary().count(), 0u);
        EXPECT_FALSE(checker->lastCheckConnectionDate().has_value());
    }
}

TEST(ServersPlist, OverridesOfTheFirstAddressApplyOnlyWhileDocumentsPathIsTrue) {
    webtest::useServersBundle();
    select(DEFAULT_Server);
    const char* override = "http://127.0.0.1:9/override";

    ASSERT_TRUE(ServersPlist::applyUrl(override, JSON_URL_SYNCHRO));
    Value urls = ServersPlist::getUrlsForSelectedServer();
    EXPECT_EQ(urls[JSON_URL_SYNCHRO]["url1"], Value(override));
    EXPECT_EQ(urls[JSON_URL_SYNCHRO]["url2"], Value("http://127.0.0.1:9/b"));  // only url1 changes
    EXPECT_EQ(urls[JSON_URL_SYNCHRO]["token"]["key"], Value("fixture-signing-key"));
    EXPECT_EQ(urls[JSON_URL_SYNCHRO]["user_validate"]["clientID"], Value("client-1"));
    EXPECT_EQ(urls[JSON_URL_SYNCHRO2]["url1"], Value("http://127.0.0.1:9/s2"));
    // The address cache was cleared: requests see the new address at once.
    EXPECT_EQ(AuthenticationClass::getUrlAddressForType(JSON_URL_SYNCHRO, 1), std::optional<std::string>(override));
    // Overrides are filed by server, then data source, then url type, and hold just the address;
    // the token and the other parts still come from the list.
    EXPECT_EQ(webtest::storedOnDisk(DEFAULT_Server), (Value{{"Orvan_V3", Value{{JSON_URL_SYNCHRO, Value(override)}}}}));

    // A url type the server lacks is stored but ignored.
    ASSERT_TRUE(ServersPlist::applyUrl("http://127.0.0.1:9/report", JSON_URL_REPORT));
    // Asks for the key rather than for url1, so an entry made up of nothing but the override would
    // fail here.
    EXPECT_FALSE(ServersPlist::getUrlsForSelectedServer().contains(JSON_URL_REPORT));

    // An empty address removes the override; the file's address applies again.
    ASSERT_TRUE(ServersPlist::applyUrl("", JSON_URL_SYNCHRO));
    EXPECT_EQ(ServersPlist::getUrlsForSelectedServer()[JSON_URL_SYNCHRO]["url1"], Value("http://127.0.0.1:9/a"));
    // The key itself has to be gone; an empty string left behind would still count as contained.
    EXPECT_FALSE(webtest::storedOnDisk(DEFAULT_Server)["Orvan_V3"].contains(JSON_URL_SYNCHRO));

    // A blank url type changes nothing.
    EXPECT_FALSE(ServersPlist::applyUrl(override, " \n"));
    EXPECT_EQ(ServersPlist::getUrlsForSelectedServer()[JSON_URL_SYNCHRO]["url1"], Value("http://127.0.0.1:9/a"));

    // "DocumentsPath" false: the override stays stored but is not applied.
    select("Locked");
    // True means that the address was stored, not that lookups will use it.
    ASSERT_TRUE(ServersPlist::applyUrl(override, JSON_URL_SYNCHRO));
    EXPECT_EQ(webtest::storedOnDisk("Locked")["Orvan_V3"][JSON_URL_SYNCHRO], Value(override));
    EXPECT_EQ(ServersPlist::getUrlsForSelectedServer()[JSON_URL_SYNCHRO]["url1"], Value("http://127.0.0.1:9/locked"));
    EXPECT_FALSE(ServersPlist::readFromDocPathSelectedServer());
}

TEST(ServersPlist, ServerFlagsAndTheUserValidationEntry) {
    webtest::useServersBundle();
    EXPECT_EQ(ServersPlist::passwordForServerWithIdentifier(DEFAULT_Server), Value("letmein"));
    // "Locked" is a listed server with addresses of its own, so this nil is not the result of an
    // unknown identifier.
    EXPECT_TRUE(ServersPlist::passwordForServerWithIdentifier("Locked").isNil());
    EXPECT_TRUE(ServersPlist::readFromDocPathForServerWithIdentifier(DEFAULT_Server));
    EXPECT_FALSE(ServersPlist::readFromDocPathForServerWithIdentifier("Locked"));
    EXPECT_FALSE(ServersPlist::readFromDocPathForServerWithIdentifier("Nowhere"));

    // Reinstalling is asked for only once the device is set up, whatever "RequiresRenew" says before.
    EXPECT_FALSE(ServersPlist::shouldReinstallAppForServerIdentifier(DEFAULT_Server));
    // Set before recording, because a record counts as the device's own when its key code equals
    // this identifier.
    Globals::sharedSingletonInstance()->setPda("PDA-1");
    ns::Error error;
    // isSetupCompleted needs both the device's own setup and an initial store, so a single record
    // would not be enough for the reinstall question below.
    ASSERT_TRUE(SetupIpad::setSetupCompletedForKeyCode("PDA-1", "", &error));
    ASSERT_TRUE(SetupIpad::setSetupCompletedForKeyCode("PDA-1", "initialStoreS1", &error));
    ASSERT_TRUE(SetupIpad::isSetupCompleted());
    EXPECT_TRUE(ServersPlist::shouldReinstallAppForServerIdentifier(DEFAULT_Server));
    // The setup is complete by now, so the false comes from the server's entry: both conditions
    // have to hold.
    EXPECT_FALSE(ServersPlist::shouldReinstallAppForServerIdentifier("Locked"));

    // The identity provider is read from the "url_synchro" entry only.
    select(DEFAULT_Server);
    EXPECT_EQ(ServersPlist::getUserValidationDictionaryForSelectedServer()["scope"], Value("openid"));
    EXPECT_TRUE(ServersPlist::shouldValidateUserFromOtherService());
    select("Locked");
    EXPECT_TRUE(ServersPlist::getUserValidationDictionaryForSelectedServer().isNil());
    EXPECT_FALSE(ServersPlist::shouldValidateUserFromOtherService());
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
