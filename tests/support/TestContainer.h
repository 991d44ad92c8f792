// The application folder every test runs in, and helpers for files and bundles in tests.
//
// Including this header registers a GoogleTest environment that, before the first test of the process, creates a
// fresh temporary container root (under temporaryBase()) and makes it the file manager's container, points the main
// bundle at the repository's resources folder, and removes the temporary root after the last test. Tests therefore
// never touch the user's home.
#pragma once

#include <optional>
#include <string>

#include "ns/Value.h"

namespace testsupport {

// Registers the container environment once per process; answers true. Called by the header itself.
bool ensureRegistered();

// The folder the temporary container roots are made in: /dev/shm when it is writable and has at least 1 GiB free
// (database files there are not written through to a disk), else /tmp.
std::string temporaryBase();
// The temporary container root of this test process (valid once the environment has set up).
std::string containerRoot();
// A new, empty folder inside this process's temporary root; a different one on every call.
std::string tempDir();
// The path of a fixture under tests/fixtures (e.g. fixturePath("TestBundle")).
std::string fixturePath(const std::string& name);
// Points the main bundle at a folder (a fixture, or one the test built).
void useBundle(const std::string& path);
// Copies the fixture of that name into a new temporary folder, points the main bundle at the copy and answers the
// copy's path, so that a test may change its bundle.
std::string useFixtureCopy(const std::string& name);
// Writes a value as a property-list file, creating missing folders; fails the current test when it cannot.
void writePlist(const std::string& path, const ns::Value& value);

// The language the shipped bundle selects, which the database tests run with.
inline constexpr const char* kShippedLanguage = "en";
// Selects the user's language (the "language" user default), as the settings screen does: "" selects none (records
// then join no descriptions), nullopt removes the user's choice (the bundle's default applies).
void selectLanguage(const std::optional<std::string>& code);
// Makes every test of this process that starts from now on begin with the language selected (through
// selectLanguage, before the test's fixture is made, so a fixture or test may select another). Answers true.
bool selectLanguageInEveryTest(const std::string& code);

// Referencing ensureRegistered from every test file keeps the support object file, and with it the environment,
// in the test executable.
inline const bool kContainerEnvironmentRegistered = ensureRegistered();

}  // namespace testsupport
