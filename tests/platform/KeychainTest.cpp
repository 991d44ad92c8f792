/*
 * Checks ns::Keychain as a store of generic passwords addressed by service and account: the status
 * each call answers with, the property list file behind it, and its behaviour across processes,
 * threads and failures. The fixture moves the container root to a temporary directory before a
 * case runs, and the store path follows that root, so no case meets items written by another. Most
 * cases go through the three calls for reading, writing and deleting, while a few look at or
 * replace the file directly to pin down its place, its access mode, its layout and what happens
 * when it can't be parsed.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "TestContainer.h"
#include "ns/FileManager.h"
#include "ns/Keychain.h"
#include "ns/PropertyList.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

constexpr const char* kService = "com.orvan.device";

// Returns the permission bits without the file type, and 0 when the path can't be examined. A
// missing file therefore fails a comparison with 0600 or 0700 instead of matching by accident.
mode_t modeOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return 0;
    return st.st_mode & 0777;
}

// Each case in its own container, so the cases stay apart even when the whole executable runs in one process.
class Keychain : public ::testing::Test {
protected:
    // The root has to be in place before the first keychain call of a case, since storePath() is
    // resolved below it.
    void SetUp() override {
        m_root = testsupport::tempDir();
        ns::FileManager::setContainerRoot(m_root);
    }
    // The failure hook is static, so it outlives the fixture object. Clearing it here also covers
    // a case that stops early at an ASSERT; the writes of a later case in the same process would
    // otherwise still fail.
    void TearDown() override { ns::Keychain::setFailureForTesting(std::nullopt); }

    std::string m_root;
};

}  // namespace

TEST_F(Keychain, MissingItemLeavesValueUntouched) {
    // The marker text shows whether a failed read touches the output: three failing reads follow,
    // and it must still be there at the end.
    std::string value = "unchanged";
    EXPECT_EQ(ns::Keychain::readGenericPassword(kService, "deviceId", &value), ns::errSecItemNotFound);  // no file yet
    ASSERT_EQ(ns::Keychain::writeGenericPassword(kService, "pin", "1234"), ns::errSecSuccess);
    EXPECT_EQ(ns::Keychain::readGenericPassword(kService, "deviceId", &value), ns::errSecItemNotFound);
    // "pin" does exist under kService by now, so this lookup fails only if the service is part of
    // the key and not just the account.
    EXPECT_EQ(ns::Keychain::readGenericPassword("other.service", "pin", &value), ns::errSecItemNotFound);
    EXPECT_EQ(ns::Keychain::deleteGenericPassword(kService, "deviceId"), ns::errSecItemNotFound);
    EXPECT_EQ(value, "unchanged");
}

TEST_F(Keychain, WriteReadUpdateDelete) {
    std::string value;
    ASSERT_EQ(ns::Keychain::writeGenericPassword(kService, "deviceId", "E621E1F8-C36C-495A-93FC-0C247A3E6E5F"),
              ns::errSecSuccess);
    // An empty password counts as a stored item. Reading it must succeed with an empty string and
    // not report a missing item.
    ASSERT_EQ(ns::Keychain::writeGenericPassword(kService, "pin", ""), ns::errSecSuccess);
    EXPECT_EQ(ns::Keychain::readGenericPassword(kService, "deviceId", &value), ns::errSecSuccess);
    EXPECT_EQ(value, "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    // value still holds the device identifier from the read before, so finding it empty afterwards
    // proves that the output was overwritten.
    EXPECT_EQ(ns::Keychain::readGenericPassword(kService, "pin", &value), ns::errSecSuccess);
    EXPECT_EQ(value, "");
    // A null output is allowed, which lets a caller ask whether an item exists without taking its
    // value.
    EXPECT_EQ(ns::Keychain::readGenericPassword(kService, "pin", nullptr), ns::errSecSuccess);

    // Writing an account that exists replaces its value: "" becomes "9876", and the status is
    // plain success, not a complaint about a duplicate.
    EXPECT_EQ(ns::Keychain::writeGenericPassword(kService, "pin", "9876"), ns::errSecSuccess);
    EXPECT_EQ(ns::Keychain::readGenericPassword(kService, "pin", &value), ns::errSecSuccess);
    EXPECT_EQ(value, "9876");

    EXPECT_EQ(ns::Keychain::deleteGenericPassword(kService, "pin"), ns::errSecSuccess);
    EXPECT_EQ(ns::Keychain::readGenericPassword(kService, "pin", &value), ns::errSecItemNotFound);
    // Deleting "pin" must leave its neighbour under the same service in place.
    EXPECT_EQ(ns::Keychain::readGenericPassword(kService, "deviceId", &value), ns::errSecSuccess);
}

TEST_F(Keychain, EmptyServiceIsABadParameter) {
    std::string value;
    EXPECT_EQ(ns::Keychain::readGenericPassword("", "a", &value), ns::errSecParam);
    EXPECT_EQ(ns::Keychain::writeGenericPassword("", "a", "v"), ns::errSecParam);
    EXPECT_EQ(ns::Keychain::deleteGenericPassword("", "a"), ns::errSecParam);
    // Checked after all three calls: a refused write must not leave an empty store file behind.
    EXPECT_FALSE(ns::FileManager::defaultManager().fileExists(ns::Keychain::storePath()));
}

TEST_F(Keychain, StoreIsPrivateAndBesideTheApplicationFolders) {
    ASSERT_EQ(ns::Keychain::writeGenericPassword(kService, "pin", "1234"), ns::errSecSuccess);
    std::string path = ns::Keychain::storePath();
    EXPECT_EQ(path, m_root + "/Library/Keychains/keychain.plist");
    // The comparison is exact, so one extra bit for group or others fails the case. The folder
    // below needs the execute bit as well, or its owner could not open files inside it.
    EXPECT_EQ(modeOf(path), 0600u);
    EXPECT_EQ(modeOf(ns::deletingLastPathComponent(path)), 0700u);
    // Only the store itself is left in the folder (no temporary files).
    auto names = ns::FileManager::defaultManager().contentsOfDirectory(ns::deletingLastPathComponent(path));
    ASSERT_TRUE(names);
    EXPECT_EQ(*names, std::vector<std::string>{"keychain.plist"});
}

TEST_F(Keychain, AnotherProcessSeesTheItems) {
    ASSERT_EQ(ns::Keychain::writeGenericPassword(kService, "deviceId", "ABC"), ns::errSecSuccess);
    // The child starts as a copy of this process, container root included, so both sides resolve
    // the same store path.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child changes the store; the parent must see the change on its next read.
        std::string value;
        // A failed expectation in the child would be recorded only in the child's own memory, so
        // the outcome travels back as the exit status. The chain stops at the first step that
        // fails. _exit ends the child without running the exit handlers inherited from the test
        // runner.
        bool ok = ns::Keychain::readGenericPassword(kService, "deviceId", &value) == ns::errSecSuccess &&
                  value == "ABC" && ns::Keychain::writeGenericPassword(kService, "pin", "4321") == ns::errSecSuccess;
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    // Waiting first puts the child's write before the parent's read; without it the read could run
    // too early and find no "pin".
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    std::string value;
    EXPECT_EQ(ns::Keychain::readGenericPassword(kService, "pin", &value), ns::errSecSuccess);
    EXPECT_EQ(value, "4321");
    // Reads the file without going through the keychain, which fixes its layout: a dictionary for
    // each service, holding the values by account.
    auto store = ns::PropertyList::readFile(ns::Keychain::storePath());
    ASSERT_TRUE(store);
    EXPECT_EQ((*store)[kService]["deviceId"], ns::Value("ABC"));
}

TEST_F(Keychain, FailureHookAnswersWithoutWriting) {
    ASSERT_EQ(ns::Keychain::writeGenericPassword(kService, "pin", "1234"), ns::errSecSuccess);
    ns::Keychain::setFailureForTesting(ns::errSecInternalComponent);
    EXPECT_EQ(ns::Keychain::writeGenericPassword(kService, "pin", "0000"), ns::errSecInternalComponent);
    EXPECT_EQ(ns::Keychain::writeGenericPassword(kService, "new", "x"), ns::errSecInternalComponent);
    EXPECT_EQ(ns::Keychain::deleteGenericPassword(kService, "pin"), ns::errSecInternalComponent);
    std::string value;
    // Reads aren't affected by the hook. The old "1234" shows that neither the refused overwrite
    // with "0000" nor the refused delete reached the store.
    EXPECT_EQ(ns::Keychain::readGenericPassword(kService, "pin", &value), ns::errSecSuccess);
    EXPECT_EQ(value, "1234");
    EXPECT_EQ(ns::Keychain::readGenericPassword(kService, "new", &value), ns::errSecItemNotFound);

    ns::Keychain::setFailureForTesting(std::nullopt);
    EXPECT_EQ(ns::Keychain::writeGenericPassword(kService, "pin", "0000"), ns::errSecSuccess);
    EXPECT_EQ(ns::Keychain::readGenericPassword(kService, "pin", &value), ns::errSecSuccess);
    EXPECT_EQ(value, "0000");
}

TEST_F(Keychain, UnreadableStoreIsAnInternalFailureAndIsKept) {
    std::string path = ns::Keychain::storePath();
    // No keychain write has run in this case yet, so the folder is made by hand before the broken
    // file is placed in it.
    ASSERT_TRUE(ns::FileManager::defaultManager().createDirectory(ns::deletingLastPathComponent(path), true));
    ASSERT_TRUE(ns::FileManager::defaultManager().writeString("not a property list", path, true));
    std::string value = "unchanged";
    // A store that can't be parsed must not look like an empty one. If it were reported as a
    // missing item, a caller might go on to write and lose the old content; the last check
    // confirms that the bytes stay as they were.
    EXPECT_EQ(ns::Keychain::readGenericPassword(kService, "pin", &value), ns::errSecInternalComponent);
    EXPECT_EQ(ns::Keychain::writeGenericPassword(kService, "pin", "1"), ns::errSecInternalComponent);
    EXPECT_EQ(ns::Keychain::deleteGenericPassword(kService, "pin"), ns::errSecInternalComponent);
    EXPECT_EQ(value, "unchanged");
    EXPECT_EQ(ns::FileManager::defaultManager().stringContentsAtPath(path), "not a property list");
}

TEST_F(Keychain, FolderThatCannotBeCreatedFailsTheWrite) {
    // A plain file where the keychain folder should be: creating the folder fails for any user, root included.
    std::string folder = ns::deletingLastPathComponent(ns::Keychain::storePath());
    ns::FileManager::defaultManager().libraryDirectory();
    ASSERT_TRUE(ns::FileManager::defaultManager().writeString("", folder, true));
    EXPECT_EQ(ns::Keychain::writeGenericPassword(kService, "pin", "1"), ns::errSecInternalComponent);
}

// The 6 threads write 15 items each, 90 in one file. Account names such as "2.7" are unique, so a
// missing one means that two overlapping updates started from the same old content and the later
// save dropped the other's item.
TEST_F(Keychain, ConcurrentWritersKeepEveryItem) {
    constexpr int kThreads = 6;
    constexpr int kItemsEach = 15;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < kItemsEach; ++i) {
                std::string account = std::to_string(t) + "." + std::to_string(i);
                EXPECT_EQ(ns::Keychain::writeGenericPassword(kService, account, "v" + account), ns::errSecSuccess);
            }
        });
    }
    // Reading starts after the last writer has finished, so a missing item can't be one that is
    // still on its way.
    for (auto& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) {
        for (int i = 0; i < kItemsEach; ++i) {
            std::string account = std::to_string(t) + "." + std::to_string(i), value;
            EXPECT_EQ(ns::Keychain::readGenericPassword(kService, account, &value), ns::errSecSuccess) << account;
            EXPECT_EQ(value, "v" + account);
        }
    }
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
