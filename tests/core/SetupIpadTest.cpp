/*
 * Covers the record of which setups the device and its stores have completed, kept in a property
 * list on disk. A record names a key code and optionally a step; it lands in the release or the
 * demo section depending on the demo setting, and the questions asked afterwards look in that same
 * section. The device identifier decides whether a key code means the device or a store, so it has
 * to be set before anything is recorded. The tests go from an empty folder through single records
 * to failed writes and several threads.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "GeneralClasses/Globals.h"
#include "SetupClasses/SettingsBundle.h"
#include "SetupClasses/SetupIpad.h"
#include "TestContainer.h"
#include "ns/FileManager.h"
#include "ns/PropertyList.h"

namespace {
namespace ORVAN_TEST_FILE {

using ns::Value;

namespace {

// SetUp makes this the device identifier, so a record under it is the device's own, while codes
// such as "S1" stand for stores.
constexpr const char* kDevice = "D1";

// The application's resources as the main bundle (the demo setting off), an empty library folder and the device
// identifier D1.
class SetupIpadTest : public ::testing::Test {
protected:
    void SetUp() override {
        Globals::sharedSingletonInstance()->setPda(kDevice);
        SettingsBundle::writeToSettingsValueForSetting(Value(false), kSettingDemo);
        // Store codes, once found, are kept for the rest of the process, so an earlier test in the
        // same process could otherwise supply them.
        SetupIpad::resetInitializedStoreCodesForTesting();
    }
    static bool record(const std::string& keycode, const std::string& tbname = "") {
        ns::Error error;
        bool recorded = SetupIpad::setSetupCompletedForKeyCode(keycode, tbname, &error);
        // A refused record returns false and leaves the domain empty; a domain is filled in when
        // the file cannot be written. Callers of this helper therefore expect no write failure,
        // whatever it returns.
        EXPECT_TRUE(error.domain.empty()) << error.domain;
        return recorded;
    }
    // A missing section or key code reads as nil, so this can be asked before anything has been
    // recorded.
    static Value entry(const std::string& keycode, const char* section = SetupIpad::kReleaseSection) {
        return SetupIpad::getDictionaryForRelease()[section][keycode];
    }
    static bool fileExists() { return ns::FileManager::defaultManager().fileExists(SetupIpad::setupStoresPath()); }
};

}  // namespace

TEST_F(SetupIpadTest, AnEmptyFolderHasNothingSetUpAndTheFirstRecordWritesOnlyTheCurrentSection) {
    EXPECT_FALSE(SetupIpad::isSetupCompleted());
    EXPECT_TRUE(SetupIpad::getDictionaryForRelease().isNil());
    EXPECT_TRUE(SetupIpad::setupStoresMutableDictionary().isNil());
    // "Nothing recorded" is nullopt here, not an empty list.
    EXPECT_EQ(SetupIpad::hasSetupCompletedForStoresArray(), std::nullopt);
    EXPECT_EQ(SetupIpad::getInitialStoreCodeForPda(), std::nullopt);

    ASSERT_TRUE(record(kDevice));
    Value root = SetupIpad::getDictionaryForRelease();
    EXPECT_EQ(root.count(), 1u);
    EXPECT_TRUE(entry(kDevice)["setupDate"].isDate());
    EXPECT_EQ(entry(kDevice)["isPda"], Value(true));
    EXPECT_TRUE(SetupIpad::isSetupCompletedForPda());
    EXPECT_FALSE(SetupIpad::isSetupCompleted());  // no initial store yet
}

TEST_F(SetupIpadTest, AStoreSetUpAsInitialStoreBecomesTheDevicesInitialStore) {
    // One call changes two entries: S1 gets its own setup date, and the device's entry, created on
    // the way, gets S1 as its initial store.
    ASSERT_TRUE(record("S1", initialStore));
    EXPECT_TRUE(entry("S1")["setupDate"].isDate());
    EXPECT_EQ(entry("S1")["isPda"], Value(false));
    EXPECT_TRUE(entry("S1")[initialStore].isNil());
    EXPECT_EQ(entry(kDevice)[initialStore], Value("S1"));
    EXPECT_EQ(entry(kDevice)["isPda"], Value(true));
    // Having an initial store does not make the device set up; its date appears only with the
    // record further down.
    EXPECT_TRUE(entry(kDevice)["setupDate"].isNil());
    EXPECT_TRUE(SetupIpad::isInitialStoreSetupCompletedForPda());
    EXPECT_TRUE(SetupIpad::isSetupCompletedForStore("S1"));
    EXPECT_EQ(SetupIpad::getInitialStoreCodeForPda(), "S1");

    // The device with "initialStore" alone records its own setup, not a store.
    ASSERT_TRUE(record(kDevice, initialStore));
    EXPECT_TRUE(entry(kDevice)["setupDate"].isDate());
    // Recording the device's own setup keeps the initial store that was already in its entry.
    EXPECT_EQ(entry(kDevice)[initialStore], Value("S1"));
    EXPECT_TRUE(SetupIpad::isSetupCompleted());
}

TEST_F(SetupIpadTest, PartialSetupsAreRecordedOnceAndAskedByName) {
    // The same step twice, to show that a repetition does not lengthen the array.
    ASSERT_TRUE(record(kDevice, "attendance"));
    ASSERT_TRUE(record(kDevice, "attendance"));
    ASSERT_TRUE(record("S2"));
    EXPECT_EQ(entry(kDevice)["tbnameArray"], Value::array({"attendance"}));

    struct Case {
        const char* keycode;
        const char* tbname;
        bool completed;
    };
    // A finished step does not complete the whole setup, so the device is still false for "". A
    // step name of blanks counts as no step, which makes "S2" true for both spellings, and a blank
    // key code is false whatever the step.
    const Case cases[] = {
        {kDevice, "attendance", true},
        {kDevice, "log_initial", false},
        {kDevice, "", false},
        {kDevice, initialStore, false},
        {"S2", "", true},
        {"S2", " \n", true},
        {"S3", "", false},
        {"", "", false},
        {"  ", "attendance", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SetupIpad::isSetupCompletedForKeycode(c.keycode, c.tbname), c.completed)
            << "'" << c.keycode << "' / '" << c.tbname << "'";
}

TEST_F(SetupIpadTest, TheDemoSectionIsKeptApart) {
    ASSERT_TRUE(record(kDevice));
    // Taken before the demo records, to prove afterwards that they left the release section
    // untouched.
    const Value release = SetupIpad::getDictionaryForRelease()[SetupIpad::kReleaseSection];

    SettingsBundle::writeToSettingsValueForSetting(Value(true), kSettingDemo);
    // Switching the setting is enough: the next question already looks in the demo section, where
    // the device has no entry.
    EXPECT_FALSE(SetupIpad::isSetupCompletedForPda());
    EXPECT_TRUE(SetupIpad::setupStoresMutableDictionary().isNil());
    ASSERT_TRUE(record("S1"));
    EXPECT_EQ(SetupIpad::hasSetupCompletedForStoresArray(), std::vector<std::string>{"S1"});
    EXPECT_TRUE(entry("S1", SetupIpad::kDemoSection)["setupDate"].isDate());
    EXPECT_EQ(SetupIpad::getDictionaryForRelease()[SetupIpad::kReleaseSection], release);

    SettingsBundle::writeToSettingsValueForSetting(Value(false), kSettingDemo);
    EXPECT_TRUE(SetupIpad::isSetupCompletedForPda());
    EXPECT_FALSE(SetupIpad::isSetupCompletedForStore("S1"));
}

TEST_F(SetupIpadTest, InitializedStoreCodesAreAskedAgainUntilThereAreSome) {
    EXPECT_EQ(SetupIpad::getInitializedStoreCodes(), std::nullopt);
    ASSERT_TRUE(record(kDevice));
    EXPECT_EQ(SetupIpad::getInitializedStoreCodes(), std::nullopt);  // only the device
    ASSERT_TRUE(record("S2"));
    ASSERT_TRUE(record("S1", initialStore));
    // S2 was recorded first, yet S1 leads: the order does not follow the recording. The nullopt
    // answers before were not kept, or these codes would not appear.
    EXPECT_EQ(SetupIpad::getInitializedStoreCodes(), "S1,S2");
    ASSERT_TRUE(record("S3"));
    EXPECT_EQ(SetupIpad::getInitializedStoreCodes(), "S1,S2");  // kept for the rest of the process
}

TEST_F(SetupIpadTest, ABlankKeyCodeRecordsNothingAndAFailedWriteSaysSo) {
    ns::Error error;
    EXPECT_FALSE(SetupIpad::setSetupCompletedForKeyCode(" \t", "attendance", &error));
    EXPECT_TRUE(error.domain.empty());
    // A nil dictionary is refused before a file is created, as the next check confirms.
    EXPECT_FALSE(SetupIpad::writeToFileDictionary(Value()));
    EXPECT_FALSE(fileExists());

    // A folder where the file belongs: it reads as empty and cannot be replaced.
    std::filesystem::create_directories(SetupIpad::setupStoresPath() + "/blocked");
    EXPECT_FALSE(SetupIpad::isSetupCompleted());
    // The error object still had an empty domain after the refused record above, so what it holds
    // now comes from this failed write.
    EXPECT_FALSE(SetupIpad::setSetupCompletedForKeyCode("S1", initialStore, &error));
    EXPECT_EQ(error.domain, SetupIpad::kCannotWriteError);
    EXPECT_EQ(error.code, 0);
}

TEST_F(SetupIpadTest, RecordsFromSeveralThreadsAllLand) {
    // Every thread adds a different step to the same entry. If two of them read the array at the
    // same moment, the later write would drop the other's step, so reading, changing and writing
    // have to happen as one unit.
    constexpr int kThreads = 8;
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back(
            [i] { SetupIpad::setSetupCompletedForKeyCode(kDevice, "step" + std::to_string(i), nullptr); });
    // All threads must have finished before the file is read, or a step still being written would
    // look lost.
    for (std::thread& thread : threads) thread.join();
    // The count shows lost or doubled steps; the loop below then names the one that is missing.
    EXPECT_EQ(entry(kDevice)["tbnameArray"].count(), static_cast<std::size_t>(kThreads));
    for (int i = 0; i < kThreads; ++i)
        EXPECT_TRUE(SetupIpad::isSetupCompletedForKeycode(kDevice, "step" + std::to_string(i)));
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
