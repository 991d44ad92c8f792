/*
 * Checks how bundled property lists and user defaults combine into the values the app reads.
 * Info.plist names the company, whose section is laid over DEFAULT in the settings lists, and for
 * user settings a stored value goes before both. The list readers keep what they have read, while
 * user defaults and Info.plist are seen afresh, so a test installs its bundle before the first
 * reading and resets the caches if it switches later. Disk checks read the defaults file directly,
 * to tell a flushed write from one still in memory.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "GeneralClasses/GlobalMethods.h"
#include "SetupClasses/GeneralAppSettingsPlist.h"
#include "SetupClasses/InfoPlist.h"
#include "SetupClasses/SettingsBundle.h"
#include "SetupClasses/SettingsInsideApplicationPlist.h"
#include "TestContainer.h"
#include "ns/FileManager.h"
#include "ns/PropertyList.h"
#include "ns/UserDefaults.h"

namespace {
namespace ORVAN_TEST_FILE {

using ns::Value;

namespace {

// The settings fixture: company "STORECO" over "DEFAULT" in every list.
void useSettingsFixture() {
    // The defaults are reset after the switch, so no object set up under the previous bundle is
    // carried over into the test.
    testsupport::useBundle(testsupport::fixturePath("SettingsBundle"));
    ns::UserDefaults::resetStandardForTesting();
}

// A copy of the settings fixture whose information list names no company.
void useFixtureWithoutCompany() {
    std::string folder = testsupport::tempDir() + "/NoCompany";
    // ASSERT_TRUE needs a function returning void, and on failure it leaves this helper, not the
    // test that called it.
    ASSERT_TRUE(ns::FileManager::defaultManager().copyItem(testsupport::fixturePath("SettingsBundle"), folder));
    Value info = *ns::PropertyList::readFile(folder + "/Info.plist");
    // From here on companyIdentifier reads nil, so only the DEFAULT sections can supply values.
    info.set(Value("CompanyIdentifier"), Value());
    testsupport::writePlist(folder + "/Info.plist", info);
    testsupport::useBundle(folder);
    ns::UserDefaults::resetStandardForTesting();
}

// A bundle with an information list and no settings lists at all.
void useBundleWithoutLists(const Value& info) {
    std::string folder = testsupport::tempDir();
    testsupport::writePlist(folder + "/Info.plist", info);
    testsupport::useBundle(folder);
    ns::UserDefaults::resetStandardForTesting();
}

// What the user defaults file holds right now (not what is pending in memory).
Value storedOnDisk(const std::string& key) {
    // A defaults file that does not exist yet reads as nil, just like a missing key, so expecting
    // nil also covers the case where nothing was ever flushed.
    std::optional<Value> stored = ns::PropertyList::readFile(ns::UserDefaults::standard().path());
    return stored ? (*stored)[key] : Value();
}

}  // namespace

TEST(InfoPlist, ReadsTheMainBundlesInformationList) {
    // No fixture is in place yet, so these values come from the application's own bundle.
    EXPECT_EQ(InfoPlist::productBundleIdentifier(), Value("com.orvan.zov"));
    EXPECT_EQ(InfoPlist::productBundleName(), Value("OrvanZOV"));
    EXPECT_EQ(InfoPlist::appName(), Value("ORVAN"));
    EXPECT_EQ(InfoPlist::mainStoryBoardName(), Value("Main"));
    // Only its presence is checked, so raising the database version does not break the test.
    EXPECT_FALSE(InfoPlist::dbVersion().isNil());

    // Read at every call: pointing the main bundle elsewhere is seen at once.
    useSettingsFixture();
    EXPECT_EQ(InfoPlist::companyIdentifier(), Value("STORECO"));
    EXPECT_EQ(InfoPlist::appVersion(), Value("2.1.0"));
    EXPECT_EQ(InfoPlist::infoPlistDictionary()["DBVersion"], Value("4"));
    useFixtureWithoutCompany();
    EXPECT_TRUE(InfoPlist::companyIdentifier().isNil());
}

TEST(GeneralAppSettingsPlist, CompanySectionWinsOverDefaultAndGroupsAreFlattened) {
    useSettingsFixture();
    // For example, overriddenKey is "default" under DEFAULT and "company" under STORECO, and the
    // company's value is read. presentationMode is missing from the company's section, so
    // DEFAULT's true shows through.
    struct Case {
        const char* key;
        Value expected;
    } cases[] = {
        {"overriddenKey", Value("company")},
        {"companyOnlyKey", Value("company")},  // a general setting only the company sets is read
        {"timeoutInterval", Value(120)},
        {"presentationMode", Value(true)},  // only in DEFAULT
        {"notAGroup", Value()},             // not inside a group: not a setting
    };
    // The false keeps user defaults out of the answer, so the values can come from the list alone.
    for (const Case& c : cases)
        EXPECT_EQ(GeneralAppSettingsPlist::getSettingValueForKeyCode(c.key, false), c.expected) << c.key;
    // The accessor follows the same layering: the company's 120 covers the 45 that is read when no
    // company is named.
    EXPECT_EQ(SettingsBundle::timeoutInterval(), 120);
}

TEST(GeneralAppSettingsPlist, WithoutCompanyIdentifierOnlyDefaultCounts) {
    useFixtureWithoutCompany();
    EXPECT_EQ(GeneralAppSettingsPlist::getSettingValueForKeyCode("overriddenKey", false), Value("default"));
    EXPECT_TRUE(GeneralAppSettingsPlist::getSettingValueForKeyCode("companyOnlyKey", false).isNil());
    // DEFAULT's password shows through here; with the company's section in force its blank value
    // hides this one.
    EXPECT_EQ(GeneralAppSettingsPlist::RenewPass(), "default-pass");
    EXPECT_EQ(SettingsBundle::timeoutInterval(), 45);
}

TEST(GeneralAppSettingsPlist, VariantDictionariesReduceToTheReleaseMember) {
    useSettingsFixture();
    // Which member is picked depends on the build and the device, so the expectations below hold
    // only for a release build on a real device. Elsewhere the test stops here instead of
    // reporting misleading mismatches.
    ASSERT_FALSE(GlobalMethods::isDebugMode());
    ASSERT_FALSE(GlobalMethods::isSimulatorDevice());
    // A dictionary of build variants is replaced by its release member, and one offering only a
    // debug member becomes nil rather than falling back to it. A dictionary with ordinary keys
    // such as "first" and "second" is not taken for variants and comes back whole.
    struct Case {
        const char* key;
        Value expected;
    } cases[] = {
        {"variantCapitalised", Value("release-value")},
        {"variantDebugOnly", Value()},
        {"plainDictionary", Value{{"first", Value(1)}, {"second", Value(2)}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GeneralAppSettingsPlist::getSettingValueForKeyCode(c.key, false), c.expected) << c.key;
}

TEST(GeneralAppSettingsPlist, DeveloperSwitchesStayOffOutsideADebugBuild) {
    useSettingsFixture();  // every switch is YES in the list
    // Proves on the raw list that a switch really is on; otherwise the false answers below could
    // simply mean that the fixture lacks it.
    ASSERT_EQ(GeneralAppSettingsPlist::getGeneralAppSettingsPlistDictionary()["LOG_ENABLED"], Value(true));
    // The accessors are listed by hand, so a new developer switch is covered only once it is added
    // here.
    bool (*switches[])() = {GeneralAppSettingsPlist::LogEnabled,          GeneralAppSettingsPlist::EnableSynchroLog,
                            GeneralAppSettingsPlist::EnableNebDbLog,      GeneralAppSettingsPlist::JSONDebug,
                            GeneralAppSettingsPlist::DebugDisableSynchro, GeneralAppSettingsPlist::VersioningDebug,
                            GeneralAppSettingsPlist::DeallocDebug,        GeneralAppSettingsPlist::SkinDebug};
    for (auto* developerSwitch : switches) EXPECT_FALSE(developerSwitch());
}

TEST(GeneralAppSettingsPlist, AccessorsOfTheFixture) {
    useSettingsFixture();
    EXPECT_TRUE(GeneralAppSettingsPlist::GlobalDBConnectionEnabled());
    EXPECT_EQ(GeneralAppSettingsPlist::RenewPass(), "");  // the company's blank value wins and reads as ""
    EXPECT_DOUBLE_EQ(GeneralAppSettingsPlist::NavigationBarHeight(), 44.5);
    EXPECT_TRUE(GeneralAppSettingsPlist::UseCustomNavigationBar());
    EXPECT_FALSE(GeneralAppSettingsPlist::NavigationBarLeftButtonAsImage());  // missing
    EXPECT_TRUE(GeneralAppSettingsPlist::NavigationBarRightButtonAsImage());
    EXPECT_FALSE(GeneralAppSettingsPlist::NavigationBarBottomShadow());
    EXPECT_EQ(SettingsBundle::customTimeoutIntervalDictionary(), (Value{{"sp_slow_procedure", Value(240)}}));
    // A missing value is nil for accessors that return a Value, while the boolean ones below turn
    // it into false.
    EXPECT_TRUE(SettingsBundle::googleMapsApiKey().isNil());
    EXPECT_FALSE(SettingsBundle::disableTextViewCopy());
    EXPECT_FALSE(SettingsBundle::disableTextViewPaste());
}

TEST(GeneralAppSettingsPlist, MissingListReadsAsEmptyWithTheMissingValues) {
    useBundleWithoutLists(Value{{"CFBundleIdentifier", Value("test.orvan.empty")}});
    // The missing general list reads as an empty dictionary, while the missing in-app definitions
    // further down read as nil. Code that uses both has to expect both forms.
    EXPECT_EQ(GeneralAppSettingsPlist::getGeneralAppSettingsPlistDictionary(), Value(ns::Dictionary()));
    EXPECT_FALSE(GeneralAppSettingsPlist::GlobalDBConnectionEnabled());
    EXPECT_EQ(GeneralAppSettingsPlist::RenewPass(), "");
    EXPECT_EQ(GeneralAppSettingsPlist::DatabaseKey(), "");
    EXPECT_FALSE(GeneralAppSettingsPlist::UseCustomNavigationBar());
    // Without a list the timeout is 0, not a built-in default, so a caller can meet 0 here.
    EXPECT_EQ(SettingsBundle::timeoutInterval(), 0);
    EXPECT_TRUE(SettingsBundle::customTimeoutIntervalDictionary().isNil());
    EXPECT_TRUE(SettingsInsideApplicationPlist::getSettingsPlistDictionary().isNil());
    EXPECT_TRUE(SettingsBundle::languageSelection().isNil());
    EXPECT_FALSE(SettingsBundle::isDemo());
}

TEST(GeneralAppSettingsPlist, ListsAreReadOncePerProcess) {
    useSettingsFixture();
    // These first readings fill the caches. Without them the bundle switch below would be seen at
    // once and prove nothing about keeping.
    EXPECT_EQ(SettingsBundle::timeoutInterval(), 120);
    EXPECT_EQ(SettingsBundle::skinSelection(), Value("XS"));

    useFixtureWithoutCompany();  // a changed bundle needs a restart to be seen
    EXPECT_EQ(SettingsBundle::timeoutInterval(), 120);
    // Still the company's value, although the bundle in force no longer names a company: the
    // layered result is kept, not just the raw list.
    EXPECT_EQ(GeneralAppSettingsPlist::getSettingValueForKeyCode("companyOnlyKey", false), Value("company"));
    EXPECT_EQ(SettingsBundle::skinSelection(), Value("XS"));

    // Three classes have a cache of their own, and the readings below pass through more than one
    // of them, so all three are emptied together.
    GeneralAppSettingsPlist::resetCacheForTesting();
    SettingsBundle::resetCacheForTesting();
    SettingsInsideApplicationPlist::resetCacheForTesting();
    EXPECT_EQ(SettingsBundle::timeoutInterval(), 45);
    EXPECT_TRUE(GeneralAppSettingsPlist::getSettingValueForKeyCode("companyOnlyKey", false).isNil());
    EXPECT_EQ(SettingsBundle::skinSelection(), Value("ZV"));
}

TEST(GeneralAppSettingsPlist, UserDefaultsWinWhenAskedEvenWithNoOrZero) {
    useSettingsFixture();  // the list says presentationMode YES and autoCapitalizedAll YES
    // Both false and 0 are choices the user made. Were they treated like a missing value, the YES
    // in the list would win and the user could not switch anything off.
    ns::UserDefaults::standard().setBool(false, "presentationMode");
    ns::UserDefaults::standard().setInteger(0, "autoCapitalizedAll");

    Value fromDefaults = GeneralAppSettingsPlist::getSettingValueForKeyCode("presentationMode", true);
    // Checking the type first tells a stored false from a nil, which boolValue alone might not.
    EXPECT_TRUE(fromDefaults.isBool());
    EXPECT_FALSE(fromDefaults.boolValue());
    // The same key read without asking the user defaults still gives the list's YES, so the stored
    // false did not alter the kept list.
    EXPECT_EQ(GeneralAppSettingsPlist::getSettingValueForKeyCode("presentationMode", false), Value(true));
    EXPECT_FALSE(SettingsBundle::presentationMode());
    EXPECT_FALSE(SettingsBundle::autoCapitalizedAll());

    // Removing the key is what hands the decision back to the list; storing false, as above, does
    // not.
    ns::UserDefaults::standard().removeObjectForKey("presentationMode");
    EXPECT_TRUE(SettingsBundle::presentationMode());  // read at every call: the list again
}

TEST(SettingsBundle, BlankKeysReadNilAndAreNeverWritten) {
    // With no language chosen the defaults start out empty, which the comparison of the whole
    // dictionary at the end relies on.
    testsupport::selectLanguage(std::nullopt);  // the user has chosen nothing
    // Keys made of spaces, line breaks or tabs count as blank too, not just the empty string.
    for (const char* key : {"", "   ", "\n\t"}) {
        EXPECT_TRUE(GeneralAppSettingsPlist::getSettingValueForKeyCode(key, true).isNil());
        EXPECT_TRUE(SettingsInsideApplicationPlist::getSettingValueForKeyCode(key).isNil());
        EXPECT_TRUE(SettingsBundle::readFromSettingsValueForKey(key).isNil());
        SettingsBundle::writeToSettingsValueForKey(Value("x"), key);
    }
    // The whole dictionary is compared, so a write under a trimmed or otherwise altered key would
    // show as well.
    EXPECT_EQ(ns::UserDefaults::standard().dictionaryRepresentation(), Value(ns::Dictionary()));
    // Both the setting and the member are needed. "skin" is a real setting, yet without a member
    // name there is nothing to read.
    EXPECT_TRUE(SettingsInsideApplicationPlist::readValueForKey(Value(), Value("DefaultValue")).isNil());
    EXPECT_TRUE(SettingsInsideApplicationPlist::readValueForKey(Value("skin"), Value()).isNil());
}

TEST(SettingsBundle, KeyCodeTable) {
    // The position in this array is the setting's code: 2 gives "language" and 9 gives
    // "selectedServer". The strings are the keys under which values are stored, so after renaming
    // one, values users have already saved would no longer be found.
    const char* keys[] = {
        "PDA",      "version_identifier", "language",           "skin",           "fontSize",    "demo",
        "menuType", "presentationMode",   "autoCapitalizedAll", "selectedServer", "userIdleTime"};
    for (int code = 0; code < 11; ++code) EXPECT_EQ(SettingsBundle::getKeyCodeForSetting(code), keys[code]) << code;
    // Must grow together with the array above when a setting is added.
    EXPECT_EQ(SettingsBundle::userDefaultsSettingKeyDictionary().count(), 11u);
    // A code outside the table is not an error: its number, sign included, is appended to
    // "settingKey", so 11 gives "settingKey11" and -3 gives "settingKey-3".
    EXPECT_EQ(SettingsBundle::getKeyCodeForSetting(11), "settingKey11");
    EXPECT_EQ(SettingsBundle::getKeyCodeForSetting(-3), "settingKey-3");
    EXPECT_EQ(SettingsBundle::defaultSkinSelection(), "ZV");
    EXPECT_EQ(SettingsBundle::defaultLanguageSelection(), "en");
}

TEST(SettingsBundle, WritesFlushWhenAskedAndNilRemoves) {
    // The third argument switches the flush off: the next reading already sees "XS", while the
    // file does not have it until synchronizeSettings runs.
    SettingsBundle::writeToSettingsValueForKey(Value("XS"), "skin", false);
    EXPECT_EQ(SettingsBundle::skinSelection(), Value("XS"));
    EXPECT_TRUE(storedOnDisk("skin").isNil());
    SettingsBundle::synchronizeSettings();
    EXPECT_EQ(storedOnDisk("skin"), Value("XS"));

    SettingsBundle::writeToSettingsValueForSetting(Value(), kSettingSkin);  // removes the user's choice, flushed
    EXPECT_TRUE(storedOnDisk("skin").isNil());
    // This reader reports the user's own value and nothing else; skinSelection below is the one
    // that adds the default.
    EXPECT_TRUE(SettingsBundle::readFromSettingsValueForSetting(kSettingSkin).isNil());
    EXPECT_EQ(SettingsBundle::skinSelection(), Value("ZV"));  // the in-app default
}

TEST(SettingsBundle, InAppSettingsTakeTheUsersValueElseTheDefinitionsDefault) {
    // The shipped bundle: the list menu (closed, it leaves the content the whole width) is the default.
    testsupport::selectLanguage(std::nullopt);  // the user has chosen nothing: the definitions' default
    EXPECT_EQ(SettingsBundle::languageSelection(), Value("en"));
    EXPECT_EQ(SettingsBundle::fontSize(), Value(1));
    EXPECT_FALSE(SettingsBundle::isDemo());
    EXPECT_EQ(SettingsBundle::leftMenuType(), 0);

    // Each stored value has to beat the definition's default: "en" gives way to "el", demo goes
    // from off to on, and the menu type from 0 to 6.
    SettingsBundle::writeToSettingsValueForSetting(Value("el"), kSettingLanguage);
    SettingsBundle::writeToSettingsValueForSetting(Value(true), kSettingDemo);
    SettingsBundle::writeToSettingsValueForSetting(Value(6), kSettingMenuType);
    EXPECT_EQ(SettingsBundle::languageSelection(), Value("el"));
    EXPECT_TRUE(SettingsBundle::isDemo());
    EXPECT_EQ(SettingsBundle::leftMenuType(), 6);
}

// The language is kept between readings (the record layer asks for it at every load): every way the defaults or
// the definitions change under it is seen by the next reading.
TEST(SettingsBundle, LanguageKeptBetweenReadingsFollowsEveryChange) {
    // Builds a one-entry dictionary, used below both as registered defaults and as the content of
    // a defaults file.
    auto single = [](const std::string& key, const Value& value) {
        Value dictionary{ns::Dictionary()};
        dictionary.set(Value(key), value);
        return dictionary;
    };
    const std::string key = SettingsBundle::getKeyCodeForSetting(kSettingLanguage);
    struct Case {
        const char* what;
        std::function<void()> change;
        const char* expected;
    };
    // The cases run in order and build on one another. "de" is registered, not stored, and the
    // later reset of the standard defaults drops it: that is why removing "fr" leads back to "en"
    // and not to "de". Moving a case changes what the following ones should expect.
    const Case cases[] = {
        {"a stored value", [&] { ns::UserDefaults::standard().setObject(Value("el"), key); }, "el"},
        {"the stored value removed", [&] { ns::UserDefaults::standard().removeObjectForKey(key); }, "en"},
        {"a registered default", [&] { ns::UserDefaults::standard().registerDefaults(single(key, Value("de"))); },
         "de"},
        {"the defaults file read anew",
         [&] {
             // The path is taken from the object about to be dropped. The new file is written
             // after the reset and before the next reading, so the fresh object loads "fr" from
             // it.
             const std::string path = ns::UserDefaults::standard().path();
             ns::UserDefaults::resetStandardForTesting();
             testsupport::writePlist(path, single(key, Value("fr")));
         },
         "fr"},
        {"the value read from the file removed", [&] { ns::UserDefaults::standard().removeObjectForKey(key); }, "en"},
        {"other definitions",
         [&] {
             std::string folder = testsupport::tempDir() + "/OtherLanguage";
             ASSERT_TRUE(
                 ns::FileManager::defaultManager().copyItem(testsupport::fixturePath("SettingsBundle"), folder));
             Value definitions = *ns::PropertyList::readFile(folder + "/SettingsInsideApplication.plist");
             for (const auto& [section, settings] : ns::Value(definitions).dictionary()) {
                 // Sections that do not define the language stay as they are; adding an entry
                 // there would create a definition with nothing but a default.
                 if (!settings.contains(key)) continue;
                 // The nested dictionaries are changed level by level and then put back, the
                 // language into its section and the section into the definitions; without both
                 // steps the written list would still say the old default.
                 Value changed = settings;
                 Value language = settings[key];
                 language.set(Value("DefaultValue"), Value("it"));
                 changed.set(Value(key), language);
                 definitions.set(section, changed);
             }
             testsupport::writePlist(folder + "/SettingsInsideApplication.plist", definitions);
             testsupport::useBundle(folder);
             // The definitions are read once per process, so switching the bundle alone would
             // leave the old default in force.
             SettingsInsideApplicationPlist::resetCacheForTesting();
         },
         "it"},
    };
    testsupport::selectLanguage(std::nullopt);
    EXPECT_EQ(SettingsBundle::languageSelection(), Value("en"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Makes sure a value is held when the change arrives. Without a reading beforehand, a kept
        // language that is wrongly not dropped could go unnoticed.
        EXPECT_EQ(SettingsBundle::languageSelection(), SettingsBundle::languageSelection());  // kept
        c.change();
        EXPECT_EQ(SettingsBundle::languageSelection(), Value(c.expected));
    }
}

TEST(SettingsBundle, UserIdleTimeNeverArmsForZeroOrNothing) {
    // The largest signed 64-bit number in an unsigned type: it survives a conversion to a signed
    // value, which UINT64_MAX would not.
    constexpr std::uint64_t kNever = INT64_MAX;
    EXPECT_EQ(kNever, 9223372036854775807u);
    // Only a missing user value falls through to the list's 300. Zero is a choice and means no
    // timeout, and -5 must not simply be converted to unsigned, which would give
    // 18446744073709551611 instead of kNever.
    struct Case {
        Value userValue;
        std::uint64_t expected;
    } cases[] = {
        {Value(), 300},  // the shipped list
        {Value(0), kNever},
        {Value(-5), kNever},
        {Value(120), 120},
    };
    for (const Case& c : cases) {
        SettingsBundle::writeToSettingsValueForSetting(c.userValue, kSettingUserIdleTime);
        EXPECT_EQ(SettingsBundle::userIdleTime(), c.expected) << c.userValue.description();
    }
    useBundleWithoutLists(Value{{"CFBundleIdentifier", Value("test.orvan.empty")}});
    // The list with 300 has already been read and would otherwise still answer. The 120 stored by
    // the last case must not be read under the new bundle either, or the result would not be
    // kNever.
    GeneralAppSettingsPlist::resetCacheForTesting();
    EXPECT_EQ(SettingsBundle::userIdleTime(), kNever);  // no value anywhere
}

TEST(SettingsBundle, RegisterDefaultsStoresANewBundleVersionOnly) {
    // A write needs a bundle version that is not blank and differs from the stored one. So 3.7.0
    // over 3.6.0 is written, and so is 3.7.0 over nothing, while 3.7.0 over 3.7.0 leaves the file
    // alone.
    struct Case {
        Value info;
        Value storedVersion;
        Value expected;  // on disk afterwards
    } cases[] = {
        {Value{{"CFBundleVersion", Value("3.7.0")}}, Value("3.6.0"), Value("3.7.0")},
        {Value{{"CFBundleVersion", Value("3.7.0")}}, Value(), Value("3.7.0")},
        {Value{{"CFBundleVersion", Value("3.7.0")}}, Value("3.7.0"), Value()},  // same: nothing written
        {Value(ns::Dictionary()), Value("3.6.0"), Value()},                     // no version: nothing written
        {Value{{"CFBundleVersion", Value("  ")}}, Value(), Value()},
    };
    for (const Case& c : cases) {
        // A fresh container for each case, chosen before the defaults are reset, keeps the version
        // written by one case from being found on disk by the next.
        ns::FileManager::setContainerRoot(testsupport::tempDir());
        useBundleWithoutLists(c.info);
        // Held in memory only, so that any write would show on disk.
        ns::UserDefaults::standard().setObject(c.storedVersion, "version_identifier");
        SettingsBundle::registerDefaultsFromSettingsBundle();
        // Nil means that nothing was flushed, even where the case put a version in memory
        // beforehand.
        EXPECT_EQ(storedOnDisk("version_identifier"), c.expected) << c.info.description();
    }
}

TEST(SettingsInsideApplicationPlist, DefinitionsTakeOnlyTheKeysOfDefault) {
    useSettingsFixture();
    Value definitions = SettingsInsideApplicationPlist::getSettingsPlistDictionary();
    // Differs from the general settings, where a key that only the company sets is read: here the
    // company can redefine a setting of DEFAULT but not add one.
    EXPECT_FALSE(definitions.contains("companyOnlySetting"));
    // The company's definition replaces DEFAULT's whole.
    EXPECT_EQ(definitions["skin"], (Value{{"Titles", Value::array({Value("skin_XS")})},
                                          {"Values", Value::array({Value("XS")})},
                                          {"DefaultValue", Value("XS")}}));
    EXPECT_EQ(SettingsInsideApplicationPlist::getSettingValueForKeyCode("companyOnlySetting"), Value());
    // With no value chosen by the user, a setting answers with the DefaultValue of its definition.
    EXPECT_EQ(SettingsInsideApplicationPlist::getSettingValueForKeyCode("fontSize"), Value(2));
    EXPECT_EQ(SettingsInsideApplicationPlist::readValueForKey(Value("demo"), Value("DefaultValue")), Value(true));
    EXPECT_TRUE(SettingsInsideApplicationPlist::readValueForKey(Value("demo"), Value("Missing")).isNil());

    EXPECT_EQ(SettingsInsideApplicationPlist::getTitlesArrayForKeyCode("language"),
              Value::array({Value("language_en"), Value("language_el")}));
    EXPECT_EQ(SettingsInsideApplicationPlist::getValuesArrayForKeyCode("language"),
              Value::array({Value("en"), Value("el")}));
    // The dictionary runs from value to title, so a stored choice such as "el" leads straight to
    // "language_el".
    EXPECT_EQ(SettingsInsideApplicationPlist::getTitleValuesDictionaryForKeyCode("language"),
              (Value{{"en", Value("language_en")}, {"el", Value("language_el")}}));
    // Titles and values of different lengths pair up to the shorter list.
    Value uneven = SettingsInsideApplicationPlist::getTitleValuesDictionaryForKeyCode("uneven");
    // The entries left over in the longer list are dropped, so just two pairs remain.
    EXPECT_EQ(uneven.count(), 2u);
    // The keys are the setting's values themselves, here numbers, so the lookup takes Value(2) and
    // not the string "2".
    EXPECT_EQ(uneven.objectForKey(Value(2)), Value("two"));
}

TEST(GlobalMethods, LayeredListsOverlayDefaultOneLevelDeep) {
    useSettingsFixture();
    // In LayeredList, DEFAULT holds nested x=1 and y=2 and the company holds nested x=9. The
    // result has x=9 and no y, because a company entry replaces the default one whole instead of
    // being merged into it. A list that is missing, broken or unnamed gives nil.
    struct Case {
        const char* list;
        Value expected;
    } cases[] = {
        {"LayeredList", Value{{"plain", Value(1)}, {"nested", Value{{"x", Value(9)}}}}},
        {"EmptyCompanyList", Value{{"plain", Value(1)}}},
        {"FlatList", Value{{"first", Value("a")}, {"second", Value{{"x", Value(1)}}}}},
        {"MissingList", Value()},
        {"BrokenList", Value()},
        {"", Value()},
    };
    for (const Case& c : cases) EXPECT_EQ(GlobalMethods::getSettingsDictionaryFromPlist(c.list), c.expected) << c.list;

    // No cache is reset here: this function follows the bundle switch by itself, unlike the
    // readers that keep their lists.
    useFixtureWithoutCompany();
    EXPECT_EQ(GlobalMethods::getSettingsDictionaryFromPlist("LayeredList"),
              (Value{{"plain", Value(1)}, {"nested", Value{{"x", Value(1)}, {"y", Value(2)}}}}));
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
