/*
 * Exercises UserDefaults as a store with three layers: values in memory, a property list file that
 * synchronize() writes, and registered fallbacks that stay out of the file. Most tests work on the
 * shared standard() instance and call resetStandardForTesting() to stand for a restart, so that
 * what they read next comes from disk. Others read or delete the file directly to see whether a
 * write took place. One test builds its own instance on a path that cannot be written at first,
 * and another drives the shared one from several threads.
 */
#include <gtest/gtest.h>

#include <thread>

#include "TestContainer.h"
#include "ns/FileManager.h"
#include "ns/Object.h"
#include "ns/PropertyList.h"
#include "ns/UserDefaults.h"

namespace {
namespace ORVAN_TEST_FILE {

using ns::UserDefaults;
using ns::Value;

namespace {

ns::FileManager& fm() { return ns::FileManager::defaultManager(); }

}  // namespace

TEST(UserDefaults, StandardLivesInThePreferencesOfTheContainer) {
    testsupport::useBundle(testsupport::tempDir());  // a bundle without an identifier
    EXPECT_EQ(UserDefaults::standard().path(), ns::FileManager::containerRoot() + "/Library/Preferences/orvan.plist");

    testsupport::useBundle(testsupport::fixturePath("TestBundle"));
    // The call above already built the standard instance for the bundle without an identifier.
    // Without the reset its path would stay that of the earlier bundle.
    UserDefaults::resetStandardForTesting();
    EXPECT_EQ(UserDefaults::standard().path(),
              ns::FileManager::containerRoot() + "/Library/Preferences/test.orvan.TestBundle.plist");
}

TEST(UserDefaults, ValuesPersistAcrossARestart) {
    // The list has one value for each kind that is easily lost in a file: an integer too large for
    // a double to hold exactly, a real without a fraction, and a boolean.
    const Value values[] = {Value("it"),
                            Value(INT64_MAX),
                            Value(2.5),
                            Value(1.0),
                            Value(true),
                            Value(ns::Date::fromTimeIntervalSince1970(1767225600.0)),
                            Value(ns::Data{0, 1, 255}),
                            Value::array({Value("a"), Value{{"b", Value(1)}}})};
    UserDefaults& defaults = UserDefaults::standard();
    for (std::size_t i = 0; i < std::size(values); ++i)
        EXPECT_TRUE(defaults.setObject(values[i], "k" + std::to_string(i)));
    EXPECT_TRUE(defaults.synchronize());
    EXPECT_TRUE(fm().fileExists(defaults.path()));

    UserDefaults::resetStandardForTesting();
    UserDefaults& again = UserDefaults::standard();
    // A different address shows that a new instance answers, so the values below were read from
    // the file and not from memory.
    EXPECT_NE(&again, &defaults);
    for (std::size_t i = 0; i < std::size(values); ++i) {
        Value v = again.objectForKey("k" + std::to_string(i));
        EXPECT_EQ(v, values[i]) << i;
        // Equality is not enough here, because numbers compare across kinds: true equals 1 and 1.0
        // equals 1. Only the type shows that 1.0 did not come back as an integer.
        EXPECT_EQ(v.type(), values[i].type()) << i;
    }
}

TEST(UserDefaults, NilRemovesAndTypedReadersConvert) {
    UserDefaults& d = UserDefaults::standard();
    ASSERT_TRUE(d.setObject(Value("x"), "gone"));
    // Storing nil counts as a successful removal, so it returns true, unlike the null object,
    // which is refused.
    EXPECT_TRUE(d.setObject(Value(), "gone"));
    EXPECT_TRUE(d.objectForKey("gone").isNil());
    ASSERT_TRUE(d.setObject(Value("x"), "removed"));
    d.removeObjectForKey("removed");
    EXPECT_TRUE(d.objectForKey("removed").isNil());

    d.setObject(Value("YES"), "yesText");
    d.setObject(Value("12.5"), "numberText");
    d.setBool(true, "flag");
    d.setInteger(-7, "count");
    d.setDouble(0.25, "ratio");
    d.setObject(Value::array({Value(1)}), "list");
    // Each row gives what the four typed readers make of one stored value. The text "12.5" reads
    // as integer 12, with the fraction cut off, and 0.25 gives integer 0 but is still true as a
    // boolean. "YES" is true yet has no digits, so its numbers are 0. A list and an absent key
    // look the same: no string, false and zero.
    struct Case {
        const char* key;
        std::optional<std::string> string;
        bool boolean;
        std::int64_t integer;
        double real;
    } cases[] = {
        {"yesText", "YES", true, 0, 0},
        {"numberText", "12.5", true, 12, 12.5},
        {"flag", "1", true, 1, 1},
        {"count", "-7", true, -7, -7},
        {"ratio", "0.25", true, 0, 0.25},
        {"list", std::nullopt, false, 0, 0},
        {"absent", std::nullopt, false, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(d.stringForKey(c.key), c.string) << c.key;
        EXPECT_EQ(d.boolForKey(c.key), c.boolean) << c.key;
        EXPECT_EQ(d.integerForKey(c.key), c.integer) << c.key;
        EXPECT_EQ(d.doubleForKey(c.key), c.real) << c.key;
    }
}

TEST(UserDefaults, ValuesAPropertyListCannotHoldAreRefused) {
    struct Thing : ns::Object {};
    UserDefaults& d = UserDefaults::standard();
    ASSERT_TRUE(d.setObject(Value("kept"), "key"));
    // The last two hide the bad value inside an array and a dictionary, so the check has to
    // descend into collections and not stop at the outer kind.
    const Value refused[] = {Value::null(), Value(std::make_shared<Thing>()), Value::array({Value(1), Value::null()}),
                             Value{{"o", Value(std::make_shared<Thing>())}}};
    for (const Value& v : refused) {
        EXPECT_FALSE(d.setObject(v, "key")) << v.description();
        // A refused value must leave the store as it was: the old value stays under "key", and
        // "other" does not come into being.
        EXPECT_EQ(d.objectForKey("key"), Value("kept"));
        EXPECT_FALSE(d.setObject(v, "other"));
        EXPECT_TRUE(d.objectForKey("other").isNil());
    }
}

TEST(UserDefaults, RegisteredDefaultsAreFallbacksThatAreNeverWritten) {
    UserDefaults& d = UserDefaults::standard();
    d.registerDefaults(Value{{"language", Value("en")}, {"pageSize", Value(50)}});
    d.setObject(Value("it"), "language");
    EXPECT_EQ(d.stringForKey("language"), "it");
    EXPECT_EQ(d.integerForKey("pageSize"), 50);
    // The merged view holds both layers, with the stored "it" hiding the registered "en" and
    // pageSize coming from the registered values alone.
    EXPECT_EQ(d.dictionaryRepresentation(), (Value{{"language", Value("it")}, {"pageSize", Value(50)}}));

    // Removing takes away the stored value only, so the registered one shows through again instead
    // of nil.
    d.removeObjectForKey("language");
    EXPECT_EQ(d.stringForKey("language"), "en");
    d.setObject(Value(true), "stored");
    ASSERT_TRUE(d.synchronize());
    EXPECT_EQ(*ns::PropertyList::readFile(d.path()), (Value{{"stored", Value(true)}}));

    UserDefaults::resetStandardForTesting();
    // Registered values belong to the instance, so after a restart they are gone until they are
    // registered again.
    EXPECT_TRUE(UserDefaults::standard().objectForKey("pageSize").isNil());
}

TEST(UserDefaults, SynchronizeWritesOnlyWhenSomethingChanged) {
    UserDefaults& d = UserDefaults::standard();
    d.setObject(Value(1), "a");
    ASSERT_TRUE(d.synchronize());
    // With the file deleted, a write can be seen by the file coming back.
    ASSERT_TRUE(fm().removeItem(d.path()));

    EXPECT_TRUE(d.synchronize());
    EXPECT_FALSE(fm().fileExists(d.path())) << "nothing changed, nothing written";
    // Removing a key that was not there changes nothing, so it must not mark the store as needing
    // a write.
    d.setObject(Value(), "never there");
    EXPECT_TRUE(d.synchronize());
    EXPECT_FALSE(fm().fileExists(d.path()));

    d.setObject(Value(2), "a");
    EXPECT_TRUE(d.synchronize());
    EXPECT_EQ(*ns::PropertyList::readFile(d.path()), (Value{{"a", Value(2)}}));
}

TEST(UserDefaults, AFailedWriteKeepsTheChangesPending) {
    const std::string dir = testsupport::tempDir();
    // An ordinary file takes the name of the folder the plist needs, so the write has to fail.
    ASSERT_TRUE(fm().writeString("a file where a folder should be", dir + "/Preferences", false));
    UserDefaults d(dir + "/Preferences/test.plist");
    d.setObject(Value("v"), "k");
    EXPECT_FALSE(d.synchronize());

    ASSERT_TRUE(fm().removeItem(dir + "/Preferences"));
    // No value is set between the two calls. Had the failure cleared the pending mark, this call
    // would return true without writing, and the read below would find no file.
    EXPECT_TRUE(d.synchronize());
    EXPECT_EQ(*ns::PropertyList::readFile(d.path()), (Value{{"k", Value("v")}}));
}

TEST(UserDefaults, ConcurrentWritersLoseNothing) {
    constexpr int kThreads = 4, kKeys = 100;
    UserDefaults& d = UserDefaults::standard();
    std::vector<std::thread> threads;
    // Each thread captures its number by value, since t moves on while the thread runs, and writes
    // only keys of its own: "t2.7" comes from thread 2 alone.
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&d, t] {
            for (int i = 0; i < kKeys; ++i) {
                std::string key = "t" + std::to_string(t) + "." + std::to_string(i);
                d.setObject(Value(i), key);
                d.objectForKey(key);
                // This runs at i = 0, 25, 50 and 75, so saves by one thread overlap with changes
                // by the others. A change made during a save must still reach a later one.
                if (i % 25 == 0) d.synchronize();
            }
        });
    for (auto& t : threads) t.join();
    // All threads have been joined, so this save covers whatever the last saves inside the loops
    // did not: 400 keys in total.
    ASSERT_TRUE(d.synchronize());

    UserDefaults::resetStandardForTesting();
    Value all = UserDefaults::standard().dictionaryRepresentation();
    EXPECT_EQ(all.count(), static_cast<std::size_t>(kThreads * kKeys));
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kKeys; ++i) EXPECT_EQ(all["t" + std::to_string(t) + "." + std::to_string(i)], Value(i));
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
