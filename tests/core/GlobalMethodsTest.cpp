/*
 * Checks the device identifier, the record keys, the application's folders, the system version
 * comparison and the delayed block. The identifier is looked for in the user setting, then in the
 * keychain, and is otherwise made new and kept in both. Much of the state is process-wide: the
 * container root, the user defaults, the keychain, the main bundle and the clock. Tests therefore
 * prepare it before the call under test, and those that depend on time use a manual clock that
 * moves only when told to.
 */
#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "GeneralClasses/GlobalMethods.h"
#include "SetupClasses/SettingsBundle.h"
#include "TestContainer.h"
#include "ns/Clock.h"
#include "ns/FileManager.h"
#include "ns/Keychain.h"
#include "ns/ProcessInfo.h"
#include "ns/PropertyList.h"
#include "ns/RunLoop.h"
#include "ns/TimeZone.h"
#include "ns/UUID.h"
#include "ns/UserDefaults.h"

namespace {
namespace ORVAN_TEST_FILE {

using ns::Value;

namespace {

// The keychain item of the shipped bundle: service = bundle identifier, account = bundle name.
constexpr const char* kService = "com.orvan.zov";
constexpr const char* kAccount = "OrvanZOV";

// Any status but success gives nullopt, so a missing item and an unreadable one look the same to
// the caller.
std::optional<std::string> keychainValue() {
    std::string value;
    if (ns::Keychain::readGenericPassword(kService, kAccount, &value) != ns::errSecSuccess) return std::nullopt;
    return value;
}

// A fresh container: empty user defaults and an empty keychain.
void freshContainer() {
    // The root moves first, so that user defaults made after the reset belong to the new container
    // and not to the old one.
    ns::FileManager::setContainerRoot(testsupport::tempDir());
    ns::UserDefaults::resetStandardForTesting();
}

// Time stands still in these tests unless they advance it, so keys and delays can be compared with
// exact numbers.
class ManualClockTest : public ::testing::Test {
protected:
    void SetUp() override { ns::Clock::setCurrent(m_clock); }
    // The clock is process-wide and must not stay installed after the test that owns it.
    void TearDown() override { ns::Clock::setCurrent(nullptr); }

    std::shared_ptr<ns::ManualClock> m_clock = std::make_shared<ns::ManualClock>();  // 2026-01-01 00:00 UTC
};

}  // namespace

TEST(GlobalMethods, DeviceIdFromUserSettingNeverReadsTheKeychain) {
    SettingsBundle::writeToSettingsValueForSetting(Value("PDA-0042"), kSettingPDA);
    // An unreadable keychain would make any read fail and any new identifier impossible to keep.
    ns::FileManager& files = ns::FileManager::defaultManager();
    // The folder has to exist before the unreadable store can be written into it.
    ASSERT_TRUE(files.createDirectory(ns::deletingLastPathComponent(ns::Keychain::storePath()), true));
    ASSERT_TRUE(files.writeString("garbage", ns::Keychain::storePath(), true));
    ns::Error error;
    EXPECT_EQ(GlobalMethods::getDeviceIdWithError(&error), "PDA-0042");
    // The error keeps its initial code 0, which shows that the keychain was not tried and then
    // passed over.
    EXPECT_EQ(error.code, 0);
}

// With no user setting the keychain decides. A blank value there counts as none and is replaced. A
// new identifier that cannot be stored is not handed out; the caller gets nullopt and the error
// instead.
TEST(GlobalMethods, DeviceIdFromTheKeychainOrNew) {
    struct Case {
        const char* name;
        std::optional<std::string> inKeychain;
        std::optional<int> writeFailure;
        bool expectNew;
        std::optional<std::string> expected;  // when not new
        std::int64_t errorCode;
    } cases[] = {
        {"empty keychain", std::nullopt, std::nullopt, true, std::nullopt, 0},
        {"keychain value", "KC-DEVICE-7", std::nullopt, false, "KC-DEVICE-7", 0},
        {"blank keychain value", "  ", std::nullopt, true, std::nullopt, 0},
        {"write fails", std::nullopt, ns::errSecInternalComponent, false, std::nullopt, ns::errSecInternalComponent},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A row leaves its identifier in the settings and the keychain, where the next row would
        // find it.
        freshContainer();
        if (c.inKeychain) {
            ASSERT_EQ(ns::Keychain::writeGenericPassword(kService, kAccount, *c.inKeychain), 0);
        }
        // The failure is switched on only after the item has been put in place, and switched off
        // right after the call so that the checks read an ordinary keychain.
        ns::Keychain::setFailureForTesting(c.writeFailure);

        ns::Error error;
        std::optional<std::string> id = GlobalMethods::getDeviceIdWithError(&error);
        ns::Keychain::setFailureForTesting(std::nullopt);

        EXPECT_EQ(error.code, c.errorCode);
        Value pda = SettingsBundle::readFromSettingsValueForSetting(kSettingPDA);
        if (c.expectNew) {
            ASSERT_TRUE(id.has_value());
            // A UUID text has 32 hexadecimal digits and 4 hyphens.
            EXPECT_EQ(id->size(), 36u);
            ASSERT_TRUE(ns::UUID::fromString(*id).has_value());
            EXPECT_EQ(ns::UUID::fromString(*id)->uuidString(), *id);  // canonical upper case
            EXPECT_EQ(keychainValue(), id);
            EXPECT_EQ(pda, Value(*id));
            EXPECT_EQ(GlobalMethods::getDeviceId(), id);  // kept from now on
        } else if (c.expected) {
            EXPECT_EQ(id, c.expected);
            // The value found in the keychain is copied to the user setting, so later requests
            // find it there.
            EXPECT_EQ(pda, Value(*c.expected));
        } else {
            EXPECT_FALSE(id.has_value());
            EXPECT_EQ(error.domain, "NSOSStatusErrorDomain");
            // After a failed write neither place may hold an identifier. One kept in the settings
            // alone would be used from then on without ever reaching the keychain.
            EXPECT_TRUE(pda.isNil());
            EXPECT_FALSE(keychainValue().has_value());
        }
    }
}

TEST(GlobalMethods, UniqueIdsAreCanonicalAndDistinct) {
    std::set<std::string> ids;
    for (int i = 0; i < 100; ++i) {
        std::string id = GlobalMethods::getUniqueID();
        EXPECT_EQ(id.size(), 36u);
        // Parsing and writing the text again must change nothing, which holds only for the
        // canonical form.
        EXPECT_EQ(ns::UUID::fromString(id)->uuidString(), id);
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), 100u);
}

// A key is the number of whole seconds since local midnight on 1 January 2000, or the last key
// plus one where that is larger. The last key is stored, so the rule also holds across restarts.
TEST_F(ManualClockTest, KeydateCountsSecondsSince2000AndNeverRepeatsAcrossRestarts) {
    ns::TimeZone::setDefaultTimeZone(*ns::TimeZone::named("Europe/Athens"));
    // 2000-01-01 00:00 in Athens is 946677600 since 1970; the clock stands at 1767225600.
    constexpr std::int64_t kNow = 1767225600 - 946677600;

    // The difference is 820548000. It uses midnight in Athens, two hours before midnight UTC,
    // which is why the zone is set first.
    EXPECT_EQ(GlobalMethods::keydate(), kNow);
    EXPECT_EQ(GlobalMethods::keydate(), kNow + 1);  // same second: the next number
    EXPECT_EQ(GlobalMethods::keydate(), kNow + 2);
    // Kept on disk as soon as it is issued.
    Value onDisk = (*ns::PropertyList::readFile(ns::UserDefaults::standard().path()))["lastRecordKeydate"];
    EXPECT_EQ(onDisk, Value(kNow + 2));

    m_clock->advance(1.5);  // the clock has not overtaken the last key yet
    EXPECT_EQ(GlobalMethods::keydate(), kNow + 3);
    m_clock->advance(10);
    // The clock is now 11.5 seconds past the start. The half second is dropped, and 11 is above
    // the last key plus one, which would be 4, so the clock decides again.
    EXPECT_EQ(GlobalMethods::keydate(), kNow + 11);

    // A restart within the same seconds (or after the clock went back) continues above the last key.
    m_clock->setNow(ns::Date::fromTimeIntervalSince1970(1767225600.0));
    // Both the loaded defaults and the key held in memory are dropped, so the next number can only
    // build on the one in the stored file.
    ns::UserDefaults::resetStandardForTesting();
    GlobalMethods::resetKeydateForTesting();
    EXPECT_EQ(GlobalMethods::keydate(), kNow + 12);
}

// The clock does not move, so 160 calls compete for the same second and the keys past the first
// come from counting up.
TEST_F(ManualClockTest, KeydateIsUniqueUnderConcurrentCallers) {
    constexpr int kThreads = 4;
    constexpr int kKeysEach = 40;
    std::mutex mutex;
    std::set<std::int64_t> keys;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < kKeysEach; ++i) {
                std::int64_t key = GlobalMethods::keydate();
                // The lock covers only the test's own set. Taken before the call, it would make
                // the callers wait for one another and hide a race.
                std::lock_guard lock(mutex);
                keys.insert(key);
            }
        });
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(keys.size(), static_cast<std::size_t>(kThreads * kKeysEach));
    // With 160 distinct keys, a span of 159 means there are no gaps either.
    EXPECT_EQ(*keys.rbegin() - *keys.begin(), kThreads * kKeysEach - 1);
}

TEST(GlobalMethods, LibraryFolderIsCreatedAndRetriedWhileItCannotBe) {
    ns::FileManager& files = ns::FileManager::defaultManager();
    const std::string expected = files.libraryDirectory() + "/ORVAN";
    EXPECT_EQ(expected, ns::FileManager::containerRoot() + "/Library/ORVAN");
    // A file where the folder should be: it cannot be created, and nil comes back until the way is clear.
    ASSERT_TRUE(files.writeString("in the way", expected, true));
    EXPECT_FALSE(GlobalMethods::getApplicationLibraryPath().has_value());
    ASSERT_TRUE(files.removeItem(expected));

    // The earlier failure is not remembered: once the file is gone, the same request creates the
    // folder.
    EXPECT_EQ(GlobalMethods::getApplicationLibraryPath(), expected);
    bool isDirectory = false;
    EXPECT_TRUE(files.fileExists(expected, &isDirectory) && isDirectory);
    EXPECT_EQ(GlobalMethods::getApplicationLibraryPath(), expected);
}

// The library folder is kept between requests (every connection made for each use asks for it): another
// container or another main bundle (of another application name) is followed by the next request.
TEST(GlobalMethods, LibraryFolderFollowsTheContainerAndTheMainBundle) {
    ns::FileManager& files = ns::FileManager::defaultManager();
    const std::string otherRoot = testsupport::tempDir() + "/OtherContainer";
    struct Case {
        const char* what;
        std::function<void()> change;
        // A function, because the container root must be read after the change has been made.
        std::function<std::string()> expected;
    };
    // The changes add up from row to row. The last row moves the container while the fixture
    // bundle is still in use, hence FIXTUREAPP under the new root.
    const Case cases[] = {
        {"as it is", [] {}, [] { return ns::FileManager::containerRoot() + "/Library/ORVAN"; }},
        {"another main bundle", [] { testsupport::useBundle(testsupport::fixturePath("SettingsBundle")); },
         [] { return ns::FileManager::containerRoot() + "/Library/FIXTUREAPP"; }},
        {"another container", [&] { ns::FileManager::setContainerRoot(otherRoot); },
         [&] { return otherRoot + "/Library/FIXTUREAPP"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        const std::string expected = c.expected();
        EXPECT_EQ(GlobalMethods::getApplicationLibraryPath(), expected);
        bool isDirectory = false;
        EXPECT_TRUE(files.fileExists(expected, &isDirectory) && isDirectory);
        // The second request may be answered from the kept path and has to agree with the first.
        EXPECT_EQ(GlobalMethods::getApplicationLibraryPath(), expected);
    }
}

TEST(GlobalMethods, DocumentsAndTemporaryFolders) {
    const std::string root = ns::FileManager::containerRoot();
    EXPECT_EQ(GlobalMethods::getApplicationDocumentsFolderPath(), root + "/Documents");
    ns::URL documents = GlobalMethods::getApplicationDocumentsFolderURL();
    EXPECT_TRUE(documents.isFileURL());
    // The URL is marked as a folder, yet its path has no slash at the end.
    EXPECT_TRUE(documents.hasDirectoryPath());
    EXPECT_EQ(documents.path(), root + "/Documents");
    ns::URL temporary = GlobalMethods::getApplicationTempFolderURL();
    EXPECT_TRUE(temporary.hasDirectoryPath());
    EXPECT_EQ(temporary.path(), root + "/tmp");
}

// Parts are compared as numbers: 9.9 is below 9.10 because 9 is less than 10, though as text it
// would sort after it. A missing part counts as zero, so 11 equals 11.0, while 12.4 is below
// 12.4.1.
TEST(GlobalMethods, SystemVersionComparesNumericallyPartByPart) {
    struct Case {
        const char* system;
        const char* wanted;
        bool expected;
    } cases[] = {
        {"11.0", "11.0", true}, {"12.1", "11.0", true},    {"10.3", "11.0", false},
        {"9.10", "9.10", true}, {"9.9", "9.10", false},    {"11", "11.0", true},
        {"11.0.1", "11", true}, {"12.4", "12.4.1", false}, {"12.4", "9.10", true},
    };
    for (const Case& c : cases) {
        ns::ProcessInfo::setSystemVersion(c.system);
        EXPECT_EQ(GlobalMethods::iOSEqualOrGreater(c.wanted), c.expected) << c.system << " >= " << c.wanted;
    }
}

TEST(GlobalMethods, DeviceKindAndModel) {
    EXPECT_FALSE(GlobalMethods::isIphoneDevice());  // a tablet unless the host says otherwise
    ns::ProcessInfo::setUserInterfaceIdiom(ns::UserInterfaceIdiom::phone);
    EXPECT_TRUE(GlobalMethods::isIphoneDevice());
    ns::ProcessInfo::setMachineModel("Tablet7,11");
    EXPECT_EQ(GlobalMethods::platformRawString(), "Tablet7,11");
}

TEST(GlobalMethods, CalendarStartsOnMondayInTheDevicesZoneAndLocale) {
    ns::TimeZone::setDefaultTimeZone(*ns::TimeZone::named("Europe/Athens"));
    ns::Locale::setCurrentIdentifier("en_US");  // a Sunday-first locale
    ns::Calendar calendar = GlobalMethods::getCalendar();
    // Weekdays count from Sunday as 1, so 2 is Monday, whatever the locale prefers.
    EXPECT_EQ(calendar.firstWeekday(), 2);
    EXPECT_EQ(calendar.timeZone().name(), "Europe/Athens");
    EXPECT_EQ(calendar.locale().identifier(), "en_US");
}

TEST_F(ManualClockTest, PerformBlockRunsOnTheMainQueueAfterTheDelay) {
    int runs = 0;
    GlobalMethods::performBlock([&] { ++runs; }, 2.0);
    GlobalMethods::performBlock({}, 1.0);  // an empty block is ignored
    // At 1.9 seconds the empty block's delay of 1.0 has passed, so this turn of the loop also
    // shows that it does no harm. The counting block is due only at 2.0.
    m_clock->advance(1.9);
    ns::RunLoop::main().runUntilIdle();
    EXPECT_EQ(runs, 0);
    m_clock->advance(0.2);
    // Moving the clock makes the block due, but it runs only when the main loop is turned.
    ns::RunLoop::main().runUntilIdle();
    EXPECT_EQ(runs, 1);
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
