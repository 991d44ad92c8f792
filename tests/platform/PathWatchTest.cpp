/*
 * Changes real files and folders in a temporary directory and checks what a watch on one path
 * reports. The fixture makes the file first, then the watch, then confirms, so each case starts
 * from a state already seen. From there a change to the path's own name is reported until
 * confirmed, while the loss of a folder on the way ends the watch for good.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>

#include "TestContainer.h"
#include "ns/PathWatch.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace fs = std::filesystem;

void touch(const fs::path& file) { std::ofstream(file) << "x"; }

// A folder a/b holding the watched file f.
class PathWatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = testsupport::tempDir();
        folder = root / "a" / "b";
        fs::create_directories(folder);
        file = folder / "f";
        touch(file);
        watch = std::make_unique<ns::PathWatch>(file.string());
        // Without an inotify instance there is nothing to test, so the case is skipped and not
        // failed.
        if (!watch->isWatching()) GTEST_SKIP() << "no inotify instance here";
        watch->confirm();
    }

    fs::path root, folder, file;
    std::unique_ptr<ns::PathWatch> watch;
};

TEST_F(PathWatchTest, OtherNamesOfTheFoldersComingAndGoingAreNotAChange) {
    EXPECT_FALSE(watch->mayHaveChanged());
    touch(folder / "g");
    fs::rename(folder / "g", folder / "h");
    fs::remove(folder / "h");
    fs::create_directory(root / "a" / "c");
    fs::remove(root / "a" / "c");
    // Appending leaves the same file under the same name, and the watch follows names, not
    // contents.
    std::ofstream(file, std::ios::app) << "more";  // the same file written
    EXPECT_FALSE(watch->mayHaveChanged());
    EXPECT_TRUE(watch->isWatching());
}

// Each change of the path's own name, in its folder or a folder above, is reported until confirmed.
TEST_F(PathWatchTest, TheNameRemovedReplacedOrRenamedIsAChangeUntilConfirmed) {
    // The rows build on one another: the first leaves no file, the second makes it again, and the
    // last two need it to be there. The last one ends with the very same file in place and still
    // counts as a change.
    const std::function<void()> changes[] = {
        [&] { fs::remove(file); },
        [&] { touch(file); },                                        // made again
        [&] { touch(folder / "new"), fs::rename(folder / "new", file); },  // replaced by a rename
        [&] { fs::rename(file, folder / "away"), fs::rename(folder / "away", file); },
    };
    for (std::size_t i = 0; i < std::size(changes); ++i) {
        changes[i]();
        EXPECT_TRUE(watch->mayHaveChanged()) << i;
        EXPECT_TRUE(watch->mayHaveChanged()) << i;  // still, until looked at
        watch->confirm();
        EXPECT_FALSE(watch->mayHaveChanged()) << i;
    }
}

TEST_F(PathWatchTest, AFolderOnTheWayRenamedOrRemovedEndsTheWatch) {
    // The path ends up exactly as it was, yet the watch is over.
    fs::rename(root / "a", root / "a2");
    fs::rename(root / "a2", root / "a");
    EXPECT_TRUE(watch->mayHaveChanged());
    EXPECT_FALSE(watch->isWatching());
    // Confirming does not revive an ended watch. It goes on reporting a change, so a caller who
    // wants to watch again needs a new object, as below.
    watch->confirm();
    EXPECT_TRUE(watch->mayHaveChanged());

    ns::PathWatch removed(file.string());
    ASSERT_TRUE(removed.isWatching());
    removed.confirm();
    fs::remove_all(root / "a");
    EXPECT_TRUE(removed.mayHaveChanged());
    EXPECT_FALSE(removed.isWatching());
}

TEST(PathWatch, APathThatIsNotPlainAndAbsoluteIsNotWatched) {
    for (const char* path : {"", "relative/f", "/a/../f", "/a/./f", "/a//f", "/a/"}) {
        ns::PathWatch watch(path);
        EXPECT_FALSE(watch.isWatching()) << path;
        // A path that cannot be watched answers that it may have changed, so the caller looks
        // again instead of relying on an old result.
        EXPECT_TRUE(watch.mayHaveChanged()) << path;
    }
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
