/*
 * Exercises the file manager against real folders: container layout, copying, moving and listing,
 * error codes, atomic writes and path string helpers. The tests that touch files work in a folder
 * from testsupport::tempDir, so they start empty and don't see each other's files. They share the
 * one default manager and its static container root, which one test replaces and must put back
 * before it ends. Failures are read through a bool or optional result plus an optional Error
 * out-parameter.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <functional>
#include <thread>

#include "TestContainer.h"
#include "ns/Bundle.h"
#include "ns/FileManager.h"

namespace {
namespace ORVAN_TEST_FILE {

using ns::FileManager;

namespace {

FileManager& fm() { return FileManager::defaultManager(); }

// Writes non-atomically, straight to the path. ASSERT_TRUE in a helper returns from the helper
// alone, so a failed write is reported but the calling test goes on.
void writeText(const std::string& path, const std::string& text) { ASSERT_TRUE(fm().writeString(text, path, false)); }

}  // namespace

TEST(TestContainer, EveryProcessGetsItsOwnTemporaryContainerAndTheResourcesBundle) {
    // rfind with start position 0 can match only at the beginning, so this is a prefix test: the
    // root must start with the temporary base followed by "/orvan-test-".
    EXPECT_EQ(testsupport::containerRoot().rfind(testsupport::temporaryBase() + "/orvan-test-", 0), 0u)
        << testsupport::containerRoot();
    EXPECT_EQ(FileManager::containerRoot(), testsupport::containerRoot());
    EXPECT_EQ(ns::Bundle::main()->bundlePath(), ORVAN_RESOURCES_DIR);
    std::string a = testsupport::tempDir(), b = testsupport::tempDir();
    EXPECT_NE(a, b);
    // A fresh folder lists as an empty vector, not as an empty optional, which would mean that the
    // listing failed.
    EXPECT_EQ(fm().contentsOfDirectory(a)->size(), 0u);
}

TEST(FileManager, ContainerFoldersAreCreatedUnderTheRoot) {
    const std::string root = FileManager::containerRoot();
    struct Case {
        // Held as a function so that the folder is asked for inside the loop, just before the
        // check that it exists on disk.
        std::function<std::string()> folder;
        std::string expected;
    } cases[] = {
        {[] { return fm().libraryDirectory(); }, root + "/Library"},
        {[] { return fm().documentsDirectory(); }, root + "/Documents"},
        {[] { return fm().temporaryDirectory(); }, root + "/tmp"},
        {[] { return fm().cachesDirectory(); }, root + "/Library/Caches"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.folder(), c.expected);
        bool isDirectory = false;
        // fileExists alone would also accept a plain file, so the out-parameter has to confirm a
        // directory. The && makes sure it is read only after the call has set it.
        EXPECT_TRUE(fm().fileExists(c.expected, &isDirectory) && isDirectory) << c.expected;
    }
}

TEST(FileManager, DefaultRootComesFromTheEnvironmentThenHome) {
    ::setenv("ORVAN_CONTAINER", "/srv/orvan-container", 1);
    // An empty root drops the one set before, and containerRoot then falls back to
    // ORVAN_CONTAINER, taken as it is with nothing appended.
    FileManager::setContainerRoot("");
    EXPECT_EQ(FileManager::containerRoot(), "/srv/orvan-container");

    ::unsetenv("ORVAN_CONTAINER");
    ::setenv("HOME", "/home/clerk", 1);
    // With the variable gone, the root is HOME plus "/.local/share/orvan". Emptying the root after
    // changing the environment works whether the fallback is resolved here or at the next
    // containerRoot call.
    FileManager::setContainerRoot("");
    EXPECT_EQ(FileManager::containerRoot(), "/home/clerk/.local/share/orvan");
    // The root is static state shared by the whole process, so without this line later tests would
    // look for their container under /home/clerk.
    FileManager::setContainerRoot(testsupport::containerRoot());
}

TEST(FileManager, CopyMoveRemoveAndList) {
    const std::string dir = testsupport::tempDir();
    ASSERT_TRUE(fm().createDirectory(dir + "/a/b", true));
    writeText(dir + "/a/b/f.txt", "12345");
    writeText(dir + "/a/z.txt", "z");

    // A listing gives bare names of direct children in sorted order: the folder "b" appears, but
    // the "f.txt" inside it does not.
    EXPECT_EQ(*fm().contentsOfDirectory(dir + "/a"), (std::vector<std::string>{"b", "z.txt"}));
    EXPECT_EQ(fm().fileSize(dir + "/a/b/f.txt"), 5u);
    ASSERT_TRUE(fm().modificationDate(dir + "/a/b/f.txt"));
    // The 60 second tolerance absorbs clock granularity and a slow run while still catching a
    // wrong epoch or unit.
    EXPECT_NEAR(fm().modificationDate(dir + "/a/b/f.txt")->timeIntervalSince1970(), ::time(nullptr), 60);

    // Copying a folder takes its whole subtree along, to a destination that does not exist yet.
    // The nested b/f.txt is read back to prove it.
    ASSERT_TRUE(fm().copyItem(dir + "/a", dir + "/copy"));
    EXPECT_EQ(*fm().stringContentsAtPath(dir + "/copy/b/f.txt"), "12345");
    ASSERT_TRUE(fm().moveItem(dir + "/copy", dir + "/moved"));
    EXPECT_FALSE(fm().fileExists(dir + "/copy"));
    EXPECT_TRUE(fm().fileExists(dir + "/moved/z.txt"));
    // The folder still holds files, so removal has to be recursive.
    ASSERT_TRUE(fm().removeItem(dir + "/moved"));
    EXPECT_FALSE(fm().fileExists(dir + "/moved"));
    // For a missing path both queries give an empty optional, which keeps "no such file" apart
    // from a size of 0.
    EXPECT_FALSE(fm().fileSize(dir + "/moved"));
    EXPECT_FALSE(fm().modificationDate(dir + "/moved"));
}

// Each operation must return failure and fill the Error with the Cocoa domain, the expected code
// and the path. The code depends on the operation: a missing source gives kFileReadNoSuchFile when
// reading, listing or copying, but kFileNoSuchFile when moving or removing.
TEST(FileManager, FailuresCarryThePlatformCodes) {
    const std::string dir = testsupport::tempDir();
    writeText(dir + "/file", "x");
    ASSERT_TRUE(fm().createDirectory(dir + "/folder", false));
    struct Case {
        const char* what;
        std::function<bool(ns::Error*)> operation;
        std::int64_t code;
    } cases[] = {
        {"read missing", [&](ns::Error* e) { return fm().contentsAtPath(dir + "/none", e).has_value(); },
         FileManager::kFileReadNoSuchFile},
        {"read a folder", [&](ns::Error* e) { return fm().contentsAtPath(dir + "/folder", e).has_value(); },
         FileManager::kFileReadUnknown},
        {"list missing", [&](ns::Error* e) { return fm().contentsOfDirectory(dir + "/none", e).has_value(); },
         FileManager::kFileReadNoSuchFile},
        {"remove missing", [&](ns::Error* e) { return fm().removeItem(dir + "/none", e); },
         FileManager::kFileNoSuchFile},
        {"copy missing", [&](ns::Error* e) { return fm().copyItem(dir + "/none", dir + "/x", e); },
         FileManager::kFileReadNoSuchFile},
        {"copy onto existing", [&](ns::Error* e) { return fm().copyItem(dir + "/file", dir + "/folder", e); },
         FileManager::kFileWriteFileExists},
        {"move onto existing", [&](ns::Error* e) { return fm().moveItem(dir + "/folder", dir + "/file", e); },
         FileManager::kFileWriteFileExists},
        {"move missing", [&](ns::Error* e) { return fm().moveItem(dir + "/none", dir + "/x", e); },
         FileManager::kFileNoSuchFile},
        {"mkdir without parents", [&](ns::Error* e) { return fm().createDirectory(dir + "/p/q", false, e); },
         FileManager::kFileNoSuchFile},
        {"mkdir existing", [&](ns::Error* e) { return fm().createDirectory(dir + "/folder", false, e); },
         FileManager::kFileWriteFileExists},
        {"mkdir over a file", [&](ns::Error* e) { return fm().createDirectory(dir + "/file", true, e); },
         FileManager::kFileWriteFileExists},
        {"write into missing folder", [&](ns::Error* e) { return fm().writeString("x", dir + "/none/f", true, e); },
         FileManager::kFileNoSuchFile},
    };
    for (const Case& c : cases) {
        // A new Error for each case keeps the code of an earlier failure from satisfying a later
        // check.
        ns::Error error;
        EXPECT_FALSE(c.operation(&error)) << c.what;
        EXPECT_EQ(error.domain, "NSCocoaErrorDomain") << c.what;
        EXPECT_EQ(error.code, c.code) << c.what;
        EXPECT_FALSE(error.userInfo["NSFilePath"].string().empty()) << c.what;
    }
    // The flag only excuses an existing folder. With the same flag, a plain file in the way still
    // gives kFileWriteFileExists in the table above.
    EXPECT_TRUE(fm().createDirectory(dir + "/folder", true)) << "an existing folder is fine with intermediates";
}

// One thread rereads the file without pause while this one replaces it 100 times. The two contents
// differ greatly in length, 3 against 100000 bytes, so a half-written or truncated file matches
// neither and counts as torn.
TEST(FileManager, AtomicWriteShowsReadersTheOldOrTheNewContentOnly) {
    const std::string path = testsupport::tempDir() + "/state.txt";
    const std::string small = "old", large(100000, 'n');
    writeText(path, small);

    std::atomic<bool> done{false};
    std::atomic<int> torn{0}, reads{0};
    std::thread reader([&] {
        while (!done) {
            auto text = fm().stringContentsAtPath(path);
            // An unreadable file counts as torn too: the path must never be missing, even for the
            // moment in which the content is swapped.
            if (!text || (*text != small && *text != large)) ++torn;
            ++reads;
        }
    });
    // Even turns write the large text and odd ones the small, so each write really changes the
    // content; the last one, i = 99, leaves "old".
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(fm().writeString(i % 2 ? small : large, path, true));
    // The reader loops until it sees this flag, so it must be set before join, or join would wait
    // forever. After the join the counters no longer change.
    done = true;
    reader.join();
    EXPECT_EQ(torn, 0) << "of " << reads << " reads";
    EXPECT_EQ(*fm().contentsOfDirectory(ns::deletingLastPathComponent(path)), std::vector<std::string>{"state.txt"})
        << "no temporary file is left behind";
}

// Aims an atomic write at a non-empty folder, so the write cannot complete. The folder and its
// file must stay as they were, and the listing of the parent shows that no temporary file remains
// beside it.
TEST(FileManager, FailedAtomicWriteLeavesTheTargetAndNoTemporaryFile) {
    const std::string dir = testsupport::tempDir();
    ASSERT_TRUE(fm().createDirectory(dir + "/target", false));
    writeText(dir + "/target/inside", "kept");

    ns::Error error;
    EXPECT_FALSE(fm().writeString("new", dir + "/target", true, &error));  // a folder cannot be replaced by a file
    EXPECT_EQ(error.code, FileManager::kFileWriteUnknown);
    EXPECT_EQ(*fm().stringContentsAtPath(dir + "/target/inside"), "kept");
    EXPECT_EQ(*fm().contentsOfDirectory(dir), std::vector<std::string>{"target"});
}

// These helpers work on the text alone, so the paths need not exist. Joining collapses slashes at
// the seam but keeps a trailing one of the added part: "a" and "b/" give "a/b/". A leading dot
// starts no extension, and a dot in a parent folder is ignored, so "/a/.hidden" and "/a.d/b" both
// have none.
TEST(FileManager, PathHelpers) {
    struct Case {
        std::string result, expected;
    } cases[] = {
        {ns::appendingPathComponent("/a/b", "c.txt"), "/a/b/c.txt"},
        {ns::appendingPathComponent("/a/b/", "/c"), "/a/b/c"},
        {ns::appendingPathComponent("/", "c"), "/c"},
        {ns::appendingPathComponent("", "c"), "c"},
        {ns::appendingPathComponent("/a/b//", ""), "/a/b"},
        {ns::appendingPathComponent("///", "//c"), "/c"},
        {ns::appendingPathComponent("a", "b/"), "a/b/"},
        {ns::lastPathComponent("/a/b.txt"), "b.txt"},
        {ns::lastPathComponent("/a/b/"), "b"},
        {ns::lastPathComponent("/"), "/"},
        {ns::lastPathComponent("name"), "name"},
        {ns::deletingLastPathComponent("/a/b.txt"), "/a"},
        {ns::deletingLastPathComponent("/a"), "/"},
        {ns::deletingLastPathComponent("a"), ""},
        {ns::deletingLastPathComponent("/"), "/"},
        {ns::pathExtension("/a/b.tar.gz"), "gz"},
        {ns::pathExtension("/a.d/b"), ""},
        {ns::pathExtension("/a/.hidden"), ""},
        {ns::deletingPathExtension("/a/b.txt"), "/a/b"},
        {ns::deletingPathExtension("/a.d/b"), "/a.d/b"},
        {ns::deletingPathExtension("b."), "b"},
        {ns::appendingPathExtension("/a/b", "plist"), "/a/b.plist"},
        {ns::appendingPathExtension("/a/b/", "bundle"), "/a/b.bundle"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.result, c.expected);
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
