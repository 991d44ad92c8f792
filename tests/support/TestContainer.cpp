#include "TestContainer.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <filesystem>
#include <utility>

#include "ns/Bundle.h"
#include "ns/Error.h"
#include "ns/FileManager.h"
#include "ns/PropertyList.h"
#include "ns/UserDefaults.h"

namespace testsupport {

namespace {

std::string& rootPath() {
    static auto* root = new std::string;
    return *root;
}

class ContainerEnvironment final : public ::testing::Environment {
public:
    void SetUp() override {
        std::string pattern = temporaryBase() + "/orvan-test-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr) << "cannot create a temporary container under " << pattern;
        rootPath() = pattern;
        ns::FileManager::setContainerRoot(rootPath());
        ns::Bundle::setMainBundlePath(ORVAN_RESOURCES_DIR);
    }

    void TearDown() override {
        if (rootPath().empty()) return;
        std::error_code ec;
        std::filesystem::remove_all(rootPath(), ec);
    }
};

// Selects a language as each test starts: after the environments set up (the container and the user defaults are
// the test's), before the test's fixture is made.
class LanguageSelection final : public ::testing::EmptyTestEventListener {
public:
    explicit LanguageSelection(std::string code) : m_code(std::move(code)) {}
    void OnTestStart(const ::testing::TestInfo&) override { selectLanguage(m_code); }

private:
    std::string m_code;
};

constexpr const char* kLanguageKey = "language";

}  // namespace

void selectLanguage(const std::optional<std::string>& code) {
    ns::UserDefaults& defaults = ns::UserDefaults::standard();
    if (code)
        defaults.setObject(ns::Value(*code), kLanguageKey);
    else
        defaults.removeObjectForKey(kLanguageKey);
}

bool selectLanguageInEveryTest(const std::string& code) {
    static const bool registered = [&code] {
        // GoogleTest takes ownership of the listener.
        ::testing::UnitTest::GetInstance()->listeners().Append(new LanguageSelection(code));
        return true;
    }();
    return registered;
}

std::string temporaryBase() {
    // A database commit waits for the disk to confirm each write; in memory it does not, and the tests make and
    // change many database files. So the containers go to the memory file system when it has room for the tests
    // running side by side, else to /tmp.
    static const std::string base = [] {
        const char* memory = "/dev/shm";
        struct statvfs fs {};
        constexpr unsigned long long kRoom = 1ULL << 30;
        if (::access(memory, W_OK | X_OK) == 0 && ::statvfs(memory, &fs) == 0 &&
            static_cast<unsigned long long>(fs.f_bavail) * fs.f_frsize >= kRoom)
            return std::string(memory);
        return std::string("/tmp");
    }();
    return base;
}

bool ensureRegistered() {
    static const bool registered = [] {
        ::testing::AddGlobalTestEnvironment(new ContainerEnvironment);  // GoogleTest takes ownership
        return true;
    }();
    return registered;
}

std::string containerRoot() { return rootPath(); }

std::string tempDir() {
    // Inside the process's own root, whatever container a test may have switched to since.
    std::string base = (rootPath().empty() ? temporaryBase() : rootPath()) + "/scratch";
    std::error_code ec;
    std::filesystem::create_directories(base, ec);
    std::string pattern = base + "/test-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "cannot create a temporary folder under " << pattern;
    return pattern;
}

std::string fixturePath(const std::string& name) { return ns::appendingPathComponent(ORVAN_FIXTURES_DIR, name); }

void useBundle(const std::string& path) { ns::Bundle::setMainBundlePath(path); }

std::string useFixtureCopy(const std::string& name) {
    std::string copy = tempDir() + "/" + name;
    std::filesystem::copy(fixturePath(name), copy, std::filesystem::copy_options::recursive);
    useBundle(copy);
    return copy;
}

void writePlist(const std::string& path, const ns::Value& value) {
    ns::Error error;
    ns::FileManager::defaultManager().createDirectory(ns::deletingLastPathComponent(path), true);
    if (!ns::PropertyList::writeFile(value, path, true, &error))
        ADD_FAILURE() << "cannot write " << path << ": " << error.localizedDescription();
}

}  // namespace testsupport
