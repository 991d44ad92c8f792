#include "TestContainer.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "StateGuard.h"
#include "ns/Bundle.h"
#include "ns/Clock.h"
#include "ns/Error.h"
#include "ns/FileManager.h"
#include "ns/Keychain.h"
#include "ns/Locale.h"
#include "ns/Log.h"
#include "ns/Object.h"
#include "ns/ProcessInfo.h"
#include "ns/PropertyList.h"
#include "ns/TimeZone.h"
#include "ns/UserDefaults.h"

namespace testsupport {

namespace {

std::string& rootPath() {
    static auto* root = new std::string;
    return *root;
}

// The container of the test running now (inside the root); empty before the first test.
std::string& testContainerPath() {
    static auto* path = new std::string;
    return *path;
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

struct Guards {
    std::mutex mutex;
    std::vector<std::function<StateRestorer()>> snapshots;
    std::optional<std::string> languageInEveryTest;
};

Guards& guards() {
    static auto* g = new Guards;
    return *g;
}

// Gives every test a process as a process of its own would: see TestContainer.h.
class StateGuard final : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override {
        // A container of its own, with the user defaults read from it (none yet).
        ns::UserDefaults::resetStandardForTesting();
        if (!rootPath().empty()) {
            const std::string container = rootPath() + "/test-" + std::to_string(++m_tests);
            std::filesystem::create_directories(container);
            ns::FileManager::setContainerRoot(container);
            testContainerPath() = container;
        }
        const std::string bundle = ns::Bundle::main()->bundlePath();
        const std::string container = ns::FileManager::containerRoot();
        const ns::TimeZone zone = ns::TimeZone::defaultTimeZone();
        // The host's zone comes from TZ: a test that sets it (the log's local time) must not move the next test's.
        const char* tzNow = std::getenv("TZ");
        const std::optional<std::string> tz = tzNow ? std::optional<std::string>(tzNow) : std::nullopt;
        const std::string locale = ns::Locale::current().identifier();
        const std::vector<std::string> languages = ns::Locale::preferredLanguages();
        const std::string version = ns::ProcessInfo::systemVersion();
        const std::string model = ns::ProcessInfo::machineModel();
        const ns::UserInterfaceIdiom idiom = ns::ProcessInfo::userInterfaceIdiom();
        // Stand-ins that a test puts in place of shipped classes (by their names) are the test's own.
        const ns::Class::Registrations classes = ns::Class::registrations();
        m_restore = [=] {
            ns::Class::restoreRegistrations(classes);
            ns::Clock::setCurrent(nullptr);
            ns::Log::setSink({});
            ns::Keychain::setFailureForTesting(std::nullopt);
            ns::ProcessInfo::setUserInterfaceIdiom(idiom);
            ns::ProcessInfo::setMachineModel(model);
            ns::ProcessInfo::setSystemVersion(version);
            ns::Locale::setPreferredLanguages(languages);
            ns::Locale::setCurrentIdentifier(locale);
            if (tz)
                ::setenv("TZ", tz->c_str(), 1);
            else
                ::unsetenv("TZ");
            ::tzset();
            ns::TimeZone::setDefaultTimeZone(zone);
            ns::UserDefaults::resetStandardForTesting();
            ns::FileManager::setContainerRoot(container);
            ns::Bundle::setMainBundlePath(bundle);
        };
        std::vector<std::function<StateRestorer()>> snapshots;
        std::optional<std::string> language;
        {
            Guards& g = guards();
            std::lock_guard lock(g.mutex);
            snapshots = g.snapshots;
            language = g.languageInEveryTest;
        }
        m_restorers.clear();
        for (const auto& snapshot : snapshots) m_restorers.push_back(snapshot());
        if (language) selectLanguage(*language);
    }

    void OnTestEnd(const ::testing::TestInfo&) override {
        for (auto it = m_restorers.rbegin(); it != m_restorers.rend(); ++it)
            if (*it) (*it)();
        m_restorers.clear();
        if (m_restore) m_restore();
        m_restore = nullptr;
    }

private:
    std::uint64_t m_tests{0};
    StateRestorer m_restore;
    std::vector<StateRestorer> m_restorers;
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
    ensureRegistered();
    Guards& g = guards();
    std::lock_guard lock(g.mutex);
    g.languageInEveryTest = code;
    return true;
}

void addStateGuard(std::function<StateRestorer()> snapshot) {
    ensureRegistered();
    Guards& g = guards();
    std::lock_guard lock(g.mutex);
    g.snapshots.push_back(std::move(snapshot));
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
        // GoogleTest takes ownership of both.
        ::testing::AddGlobalTestEnvironment(new ContainerEnvironment);
        ::testing::UnitTest::GetInstance()->listeners().Append(new StateGuard);
        return true;
    }();
    return registered;
}

// The container the running test started in (see StateGuard.h); the process's root before the first test.
std::string containerRoot() { return testContainerPath().empty() ? rootPath() : testContainerPath(); }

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
