/*
 * Checks how a bundle finds its property list, resources, sub-bundles and translated strings,
 * using a fixture folder on disk. The main bundle is state shared by the whole process, so tests
 * point it at the folder they need rather than rely on what an earlier test left. Cases that need
 * other contents use temporary folders, and the last test copies the fixture before it changes a
 * file.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <thread>

#include "TestContainer.h"
#include "ns/Bundle.h"
#include "ns/FileManager.h"

namespace {
namespace ORVAN_TEST_FILE {

using ns::Bundle;
using ns::Value;

namespace {

// Sets the path again on every call, because other tests here move the main bundle elsewhere. A
// bare Bundle::main() would make the result depend on the order of the tests.
std::shared_ptr<Bundle> testBundle() {
    testsupport::useBundle(testsupport::fixturePath("TestBundle"));
    return Bundle::main();
}

}  // namespace

TEST(Bundle, InformationListAndIdentifier) {
    auto bundle = testBundle();
    EXPECT_EQ(bundle->bundlePath(), testsupport::fixturePath("TestBundle"));
    EXPECT_EQ(bundle->bundleIdentifier(), "test.orvan.TestBundle");
    EXPECT_EQ(bundle->objectForInfoDictionaryKey("BuildNumber"), Value(42));
    EXPECT_TRUE(bundle->objectForInfoDictionaryKey("Missing").isNil());
    EXPECT_EQ(bundle->infoDictionary().count(), 4u);
}

TEST(Bundle, MainBundleFolderMayBeMissingOrEmpty) {
    const std::string empty = testsupport::tempDir();
    // An empty folder and one that does not exist must look the same: a bundle with no contents,
    // not null as atPath() gives for a missing folder.
    for (const std::string& path : {empty, empty + "/missing"}) {
        testsupport::useBundle(path);
        auto bundle = Bundle::main();
        ASSERT_NE(bundle, nullptr);
        EXPECT_EQ(bundle->bundlePath(), path);
        EXPECT_TRUE(bundle->infoDictionary().isDictionary());
        EXPECT_EQ(bundle->infoDictionary().count(), 0u);
        EXPECT_EQ(bundle->bundleIdentifier(), "");
        EXPECT_FALSE(bundle->pathForResource("Info", "plist"));
        EXPECT_EQ(bundle->localizedString("key", "", "", "en"), "key");
        EXPECT_TRUE(bundle->localizations().empty());
    }
}

TEST(Bundle, MainBundleDefaultsToTheEnvironmentThenTheCurrentDirectory) {
    const std::string dir = testsupport::tempDir();
    ::setenv("ORVAN_BUNDLE", testsupport::fixturePath("TestBundle").c_str(), 1);
    // An empty path sends main() back to its default, here the folder named in the environment
    // variable.
    Bundle::setMainBundlePath("");
    EXPECT_EQ(Bundle::main()->bundleIdentifier(), "test.orvan.TestBundle");

    ::unsetenv("ORVAN_BUNDLE");
    std::filesystem::current_path(dir);
    // With the variable gone, the default is "resources" below the working directory. This test
    // does not create that folder, so the path is answered without it.
    Bundle::setMainBundlePath("");
    EXPECT_EQ(Bundle::main()->bundlePath(), dir + "/resources");
}

TEST(Bundle, AtPathAnswersOneBundlePerFolderOrNull) {
    EXPECT_EQ(Bundle::atPath(testsupport::fixturePath("Missing")), nullptr);
    auto a = Bundle::atPath(testsupport::fixturePath("TestBundle"));
    // The same folder spelled differently. Equal pointers show that both spellings lead to one
    // shared bundle, which the main bundle also uses.
    auto b = Bundle::atPath(testsupport::fixturePath("TestBundle") + "/./");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, testBundle());
}

TEST(Bundle, FindsResourcesAtTheRootOrInASubdirectory) {
    auto bundle = testBundle();
    const std::string root = bundle->bundlePath();
    // The extension may be part of the name or given as the type, with or without its dot. An
    // empty name takes the first file of the type: a.sql, not b.sql. The search stays in the one
    // folder named, so a.sql is not found from the root, nor Settings.plist from Scripts.
    struct Case {
        std::string name, type, subdirectory;
        std::optional<std::string> expected;
    } cases[] = {
        {"Settings", "plist", "", root + "/Settings.plist"},
        {"Settings.plist", "", "", root + "/Settings.plist"},
        {"notes", ".txt", "", root + "/notes.txt"},
        {"Scripts", "", "", root + "/Scripts"},
        {"a", "sql", "Scripts", root + "/Scripts/a.sql"},
        {"", "sql", "Scripts", root + "/Scripts/a.sql"},
        {"a", "sql", "", std::nullopt},
        {"missing", "plist", "", std::nullopt},
        {"Settings", "plist", "Scripts", std::nullopt},
        {"hello", "strings", "", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bundle->pathForResource(c.name, c.type, c.subdirectory), c.expected)
            << c.name << "." << c.type << " in '" << c.subdirectory << "'";

    EXPECT_EQ(bundle->pathsForResourcesOfType("sql", "Scripts"),
              (std::vector<std::string>{root + "/Scripts/a.sql", root + "/Scripts/b.sql"}));
    EXPECT_EQ(bundle->pathsForResourcesOfType("", "Scripts").size(), 3u);
    EXPECT_EQ(bundle->pathsForResourcesOfType("plist"),
              (std::vector<std::string>{root + "/Info.plist", root + "/Settings.plist"}));
    EXPECT_TRUE(bundle->pathsForResourcesOfType("sql", "Nowhere").empty());
}

TEST(Bundle, SubBundles) {
    auto bundle = testBundle();
    for (const char* name : {"DatabaseScripts", "DatabaseScripts.bundle"}) {
        auto scripts = bundle->bundleForResource(name);
        ASSERT_NE(scripts, nullptr) << name;
        EXPECT_EQ(scripts->bundleIdentifier(), "test.orvan.DatabaseScripts");
        EXPECT_EQ(scripts->pathForResource("1", "sql"), bundle->bundlePath() + "/DatabaseScripts.bundle/1.sql");
    }
    EXPECT_EQ(bundle->bundleForResource("Missing"), nullptr);
    // An empty name is refused here, although pathForResource() accepts one together with a type.
    EXPECT_EQ(bundle->bundleForResource(""), nullptr);
}

TEST(Bundle, LocalizedStrings) {
    auto bundle = testBundle();
    // The answer is the table's entry, else the given value, else the key. An entry that is
    // present but empty counts as found, so "empty" gives "" and not its fallback. An empty table
    // name means Localizable, but a key absent from Menu is not sought there: "hello" in Menu
    // gives the key. French has no table and does not borrow the English one, unlike an empty
    // language.
    struct Case {
        const char* key;
        const char* value;
        const char* table;
        const char* language;
        const char* expected;
    } cases[] = {
        {"hello", "", "", "en", "Hello"},
        {"hello", "ignored", "Localizable", "en", "Hello"},
        {"hello", "", "", "", "Hello"},  // the development region
        {"quote", "", "", "en", "Say \"hi\"\\now"},
        {"lines", "", "", "en", "one\ntwo\tthree"},
        {"unicode", "", "", "en", "caf\xC3\xA9"},
        {"empty", "fallback", "", "en", ""},
        {"missing", "", "", "en", "missing"},
        {"missing", "Fallback", "", "en", "Fallback"},
        {"Customers", "", "Menu", "en", "Customers list"},
        {"hello", "", "Menu", "en", "hello"},
        {"hello", "", "", "it", "Ciao"},  // a UTF-16 table
        {"city", "", "", "it", "Citt\xC3\xA0"},
        {"smile", "", "", "it", "\xF0\x9F\x98\x80"},
        {"hello", "", "", "fr", "hello"},
        {"hello", "Bonjour", "", "fr", "Bonjour"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bundle->localizedString(c.key, c.value, c.table, c.language), c.expected)
            << c.key << " / " << c.table << " / " << c.language;
    EXPECT_EQ(bundle->localizations(), (std::vector<std::string>{"en", "it"}));
}

TEST(Bundle, TablesAreReadOnceAndSafelyFromManyThreads) {
    const std::string dir = testsupport::tempDir() + "/Copy";
    // The copy has its own path, so its bundle starts with no table read, and its file can be
    // overwritten below while the fixture stays as it is.
    ASSERT_TRUE(ns::FileManager::defaultManager().copyItem(testsupport::fixturePath("TestBundle"), dir));
    auto bundle = Bundle::atPath(dir);
    ASSERT_NE(bundle, nullptr);

    std::vector<std::thread> threads;
    std::atomic<int> wrong{0};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            // Odd and even rounds ask for different languages, so the first reads of both tables
            // can overlap between threads.
            for (int i = 0; i < 200; ++i) {
                if (bundle->localizedString("hello", "", "", i % 2 ? "en" : "it") != (i % 2 ? "Hello" : "Ciao"))
                    ++wrong;
                if (bundle->bundleIdentifier() != "test.orvan.TestBundle") ++wrong;
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(wrong, 0);

    ASSERT_TRUE(ns::FileManager::defaultManager().writeString("\"hello\" = \"Changed\";",
                                                              dir + "/en.lproj/Localizable.strings", true));
    EXPECT_EQ(bundle->localizedString("hello", "", "", "en"), "Hello") << "the table was kept from the first read";
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
