#include "SetupClasses/SetupIpad.h"

#include <algorithm>
#include <mutex>

#include "GeneralClasses/GlobalMethods.h"
#include "GeneralClasses/Globals.h"
#include "SetupClasses/SettingsBundle.h"
#include "ns/Date.h"
#include "ns/FileManager.h"
#include "ns/PropertyList.h"
#include "ns/Strings.h"

const char* const initialStore = "initialStore";

namespace {

constexpr const char* kFileName = "setupIpadAndStores.plist";
constexpr const char* kSetupDate = "setupDate";
constexpr const char* kTbnameArray = "tbnameArray";
constexpr const char* kIsPda = "isPda";

// Serialises records: each is a read-modify-write of the whole file. Recursive, because recording a store as the
// initial store records the device too.
std::recursive_mutex& recordLock() {
    static auto* lock = new std::recursive_mutex;  // never destroyed: used from background queues until exit
    return *lock;
}

struct InitializedStores {
    std::mutex mutex;
    std::optional<std::string> codes;
};

InitializedStores& initializedStores() {
    static auto* kept = new InitializedStores;
    return *kept;
}

std::string currentSectionName() {
    return SettingsBundle::isDemo() ? SetupIpad::kDemoSection : SetupIpad::kReleaseSection;
}

std::string devicePda() { return Globals::sharedSingletonInstance()->pda(); }

// The entry of the key code in the current section; nil when the key code is blank or nothing is there.
ns::Value entryForKeycode(const std::string& keycode) {
    if (ns::isBlank(keycode)) return ns::Value();
    return SetupIpad::setupStoresMutableDictionary()[keycode];
}

}  // namespace

std::string SetupIpad::setupStoresPath() {
    std::optional<std::string> library = GlobalMethods::getApplicationLibraryPath();
    return library ? ns::appendingPathComponent(*library, kFileName) : std::string();
}

ns::Value SetupIpad::getDictionaryForRelease() {
    std::string path = setupStoresPath();
    if (path.empty()) return ns::Value();
    std::optional<ns::Value> root = ns::PropertyList::readFile(path);
    return root && root->isDictionary() ? std::move(*root) : ns::Value();
}

ns::Value SetupIpad::setupStoresMutableDictionary() {
    const ns::Value section = getDictionaryForRelease()[currentSectionName()];
    return section.isDictionary() ? section : ns::Value();
}

bool SetupIpad::writeToFileDictionary(const ns::Value& section) {
    if (!section.isDictionary()) return false;
    std::lock_guard lock(recordLock());
    std::string path = setupStoresPath();
    if (path.empty()) return false;
    ns::Value root = getDictionaryForRelease();
    if (!root.isDictionary()) root = ns::Value(ns::Dictionary());
    root.set(currentSectionName(), section);
    return ns::PropertyList::writeFile(root, path, true);
}

std::optional<std::vector<std::string>> SetupIpad::hasSetupCompletedForStoresArray() {
    ns::Value section = setupStoresMutableDictionary();
    if (!section.isDictionary()) return std::nullopt;
    std::vector<std::string> keycodes;
    for (const auto& [keycode, entry] : section.dictionary()) keycodes.push_back(keycode.stringValue());
    return keycodes;
}

bool SetupIpad::isSetupCompletedForKeycode(const std::string& keycode, const std::string& tbname) {
    ns::Value entry = entryForKeycode(keycode);
    if (!entry.isDictionary()) return false;
    if (ns::isBlank(tbname)) return !entry[kSetupDate].isNull();
    if (tbname == initialStore) return !ns::isNullOrBlank(entry[initialStore]);
    const ns::Array& done = entry[kTbnameArray].array();
    return std::find(done.begin(), done.end(), ns::Value(tbname)) != done.end();
}

bool SetupIpad::isSetupCompletedForStore(const std::string& store) { return isSetupCompletedForKeycode(store, ""); }

bool SetupIpad::isSetupCompletedForPda() { return isSetupCompletedForKeycode(devicePda(), ""); }

bool SetupIpad::isInitialStoreSetupCompletedForPda() { return isSetupCompletedForKeycode(devicePda(), initialStore); }

bool SetupIpad::isSetupCompleted() { return isSetupCompletedForPda() && isInitialStoreSetupCompletedForPda(); }

bool SetupIpad::setSetupCompletedForKeyCode(const std::string& keycode, const std::string& tbname, ns::Error* error) {
    if (ns::isBlank(keycode)) return false;
    std::lock_guard lock(recordLock());
    const std::string pda = devicePda();
    const bool isPda = keycode == pda;

    // "initialStore<S>" names the initial store S instead of a partial setup.
    const bool namesInitialStore = ns::hasPrefix(tbname, initialStore);
    std::string storeCode = namesInitialStore ? tbname.substr(std::string_view(initialStore).size()) : std::string();

    ns::Value section = setupStoresMutableDictionary();
    if (!section.isDictionary()) section = ns::Value(ns::Dictionary());
    ns::Value entry = section[keycode];
    if (!entry.isDictionary()) entry = ns::Value(ns::Dictionary());

    if (!ns::isBlank(tbname) && !namesInitialStore) {
        ns::Value done = entry[kTbnameArray].isArray() ? entry[kTbnameArray] : ns::Value(ns::Array());
        const ns::Array& names = done.array();
        if (std::find(names.begin(), names.end(), ns::Value(tbname)) == names.end()) done.append(ns::Value(tbname));
        entry.set(kTbnameArray, std::move(done));
    } else if (isPda && !storeCode.empty()) {
        entry.set(initialStore, ns::Value(storeCode));
    } else {
        entry.set(kSetupDate, ns::Value(ns::Date::now()));
    }
    entry.set(kIsPda, ns::Value(isPda));
    section.set(keycode, std::move(entry));

    bool written = writeToFileDictionary(section);
    // A store set up as the initial store becomes the device's initial store.
    if (written && !isPda && namesInitialStore)
        written = setSetupCompletedForKeyCode(pda, std::string(initialStore) + keycode, nullptr);
    if (!written) ns::setError(error, ns::Error(kCannotWriteError, 0));
    return written;
}

std::optional<std::string> SetupIpad::getInitialStoreCodeForPda(const std::string& keycode) {
    const ns::Value entry = entryForKeycode(keycode);
    const ns::Value& code = entry[initialStore];
    if (code.isNull()) return std::nullopt;
    return code.stringValue();
}

std::optional<std::string> SetupIpad::getInitialStoreCodeForPda() { return getInitialStoreCodeForPda(devicePda()); }

std::optional<std::string> SetupIpad::getInitializedStoreCodes() {
    InitializedStores& kept = initializedStores();
    std::lock_guard lock(kept.mutex);
    if (kept.codes) return kept.codes;

    std::optional<std::vector<std::string>> keycodes = hasSetupCompletedForStoresArray();
    if (!keycodes) return std::nullopt;
    const std::string pda = devicePda();
    std::erase(*keycodes, pda);
    if (keycodes->empty()) return std::nullopt;
    kept.codes = ns::joined(*keycodes, ",");
    return kept.codes;
}

void SetupIpad::resetInitializedStoreCodesForTesting() {
    InitializedStores& kept = initializedStores();
    std::lock_guard lock(kept.mutex);
    kept.codes.reset();
}
