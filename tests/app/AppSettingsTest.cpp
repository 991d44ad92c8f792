// The application settings: the edition from the information list, the key names, and which readers let a user
// value win over the general settings list.
#include <gtest/gtest.h>

#include "SetupClasses/GeneralAppSettingsPlist.h"
#include "TestContainer.h"
#include "ns/Bundle.h"
#include "ns/FileManager.h"
#include "ns/UserDefaults.h"
#include "shell/AppSettings.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

// Runs the static AppSettings readers against small bundles written to a temporary directory. A
// test that depends on list values calls useBundle first, which writes the two property lists,
// makes that directory the current bundle and clears both readers' caches; only then does it query
// AppSettings. The current bundle, the caches and the user defaults are shared by the whole
// process, so TearDown restores the regular bundle and clears the caches again, while user
// defaults are left to the test that sets them.
class AppSettingsTest : public ::testing::Test {
protected:
    // A bundle of just the information list (AppName, unless nullopt) and a general settings list.
    void useBundle(const std::optional<std::string>& appName, ns::Dictionary settings = {}) {
        const std::string dir = testsupport::tempDir();
        ns::Value info{{"CompanyIdentifier", ns::Value("TESTCO")}, {"CFBundleIdentifier", ns::Value("test.app")}};
        // With nullopt the key is left out altogether, so the reader meets a missing name, not an
        // empty one.
        if (appName) info.set(ns::Value("AppName"), ns::Value(*appName));
        testsupport::writePlist(ns::appendingPathComponent(dir, "Info.plist"), info);
        testsupport::writePlist(ns::appendingPathComponent(dir, "GeneralAppSettings.plist"),
                                ns::Value{{"DEFAULT", ns::Value{{"App", ns::Value(std::move(settings))}}}});
        testsupport::useBundle(dir);
        // The caches are cleared after the switch, so the next read has to come from the new
        // bundle.
        AppSettings::resetCacheForTesting();
        GeneralAppSettingsPlist::resetCacheForTesting();
    }
    void TearDown() override {
        testsupport::useBundle(ORVAN_BUNDLE_DIR);
        AppSettings::resetCacheForTesting();
        GeneralAppSettingsPlist::resetCacheForTesting();
    }
};

TEST_F(AppSettingsTest, EditionComesFromTheAppNameOfTheInformationList) {
    const struct {
        std::optional<std::string> appName;
        int target;
        bool orvan;
        bool retail;
    } cases[] = {
        {"ORVAN", 0, true, false},      {"ORVANMobile", 1, true, false}, {"ORVANRetail", 2, false, true},
        {std::nullopt, 0, true, false}, {"orvanretail", 0, true, false},
    };
    // The last two cases pin the fallback: a missing name and "orvanretail" both give target 0, so
    // the match is case-sensitive.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.appName.value_or("(missing)"));
        useBundle(c.appName);
        EXPECT_EQ(AppSettings::appTarget(), c.target);
        EXPECT_EQ(AppSettings::isOrvanProduct(), c.orvan);
        EXPECT_EQ(AppSettings::isRetailProduct(), c.retail);
    }
}

TEST_F(AppSettingsTest, KeysOfTheIndexesAndOfAnUnknownIndex) {
    EXPECT_EQ(AppSettings::getKeyCodeForAppSetting(AppSettings::kMenuBarShortcuts), "MenuBarShortcuts");
    EXPECT_EQ(AppSettings::getKeyCodeForAppSetting(AppSettings::kEnableTouchId), "ENABLE_TOUCH_ID");
    // Index 9 has no entry among the nine keys, so its name is built from the number.
    EXPECT_EQ(AppSettings::getKeyCodeForAppSetting(9), "settingKey9");
    EXPECT_EQ(AppSettings::appSettingKeyDictionary().size(), 9u);
}

TEST_F(AppSettingsTest, CameraStatusIgnoresTheUserValueWhileCameraPositionTakesIt) {
    ns::Dictionary list;
    list[ns::Value("cameraStatus")] = ns::Value(1);
    list[ns::Value("cameraPosition")] = ns::Value(1);
    list[ns::Value("customerSearchNumberOfCharacters")] = ns::Value(0);
    useBundle("ORVAN", list);
    auto& defaults = ns::UserDefaults::standard();
    // The user values (2) differ from the listed ones (1), so each result shows which source won.
    defaults.setInteger(2, "cameraStatus");
    defaults.setInteger(2, "cameraPosition");
    EXPECT_EQ(AppSettings::cameraStatus(), 1);
    EXPECT_EQ(AppSettings::cameraPosition(), 2);
    EXPECT_EQ(AppSettings::customerSearchNumberOfCharacters(), 0);
    // TearDown does not remove these; the EXPECT checks above do not stop the test, so a mismatch
    // still reaches this cleanup.
    defaults.removeObjectForKey("cameraStatus");
    defaults.removeObjectForKey("cameraPosition");
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
