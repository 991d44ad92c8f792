#include "ns/Keychain.h"

#include <sys/stat.h>

#include <cerrno>
#include <mutex>

#include "FileWriting.h"
#include "ns/FileManager.h"
#include "ns/PropertyList.h"
#include "ns/Value.h"

namespace ns {

namespace {

constexpr const char* kStoreFolder = "Library/Keychains";
constexpr const char* kStoreFile = "keychain.plist";
constexpr mode_t kFolderMode = 0700;
constexpr mode_t kFileMode = 0600;

struct KeychainState {
    std::mutex mutex;
    std::optional<int> injectedFailure;  // guarded by mutex
};

// Never destroyed: a background queue may still use the keychain while the process exits.
KeychainState& keychainState() {
    static auto* s = new KeychainState;
    return *s;
}

std::string storeFolder() { return appendingPathComponent(FileManager::containerRoot(), kStoreFolder); }

// The items of the store: an empty dictionary when there is no file yet; nullopt when the file exists but cannot
// be read or is not a dictionary property list (its items are kept rather than silently overwritten).
std::optional<Value> loadStore() {
    std::string path = Keychain::storePath();
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 && errno == ENOENT) return Value(Dictionary{});
    std::optional<Value> store = PropertyList::readFile(path);
    if (!store || !store->isDictionary()) return std::nullopt;
    return store;
}

// Writes the store through a temporary file that is private from its creation, then renames it over the store.
bool saveStore(const Value& store) {
    std::optional<std::string> text = PropertyList::serialize(store);
    if (!text) return false;

    std::string folder = storeFolder();
    if (!FileManager::defaultManager().createDirectory(folder, true)) return false;
    if (::chmod(folder.c_str(), kFolderMode) != 0) return false;

    return detail::writeFileAtomically(Keychain::storePath(), text->data(), text->size(), kFileMode) == 0;
}

}  // namespace

std::string Keychain::storePath() { return appendingPathComponent(storeFolder(), kStoreFile); }

int Keychain::readGenericPassword(std::string_view service, std::string_view account, std::string* value) {
    if (service.empty()) return errSecParam;
    std::lock_guard lock(keychainState().mutex);
    std::optional<Value> store = loadStore();
    if (!store) return errSecInternalComponent;
    const Value& item = (*store)[service][account];
    if (!item.isString()) return errSecItemNotFound;
    if (value) *value = item.string();
    return errSecSuccess;
}

int Keychain::writeGenericPassword(std::string_view service, std::string_view account, std::string_view value) {
    if (service.empty()) return errSecParam;
    std::lock_guard lock(keychainState().mutex);
    if (keychainState().injectedFailure) return *keychainState().injectedFailure;
    std::optional<Value> store = loadStore();
    if (!store) return errSecInternalComponent;
    Value accounts = (*store)[service];
    if (!accounts.isDictionary()) accounts = Value(Dictionary{});
    accounts.set(Value(account), Value(value));
    store->set(Value(service), std::move(accounts));
    return saveStore(*store) ? errSecSuccess : errSecInternalComponent;
}

int Keychain::deleteGenericPassword(std::string_view service, std::string_view account) {
    if (service.empty()) return errSecParam;
    std::lock_guard lock(keychainState().mutex);
    if (keychainState().injectedFailure) return *keychainState().injectedFailure;
    std::optional<Value> store = loadStore();
    if (!store) return errSecInternalComponent;
    Value accounts = (*store)[service];
    if (!accounts[account].isString()) return errSecItemNotFound;
    accounts.set(Value(account), Value());
    // A service without accounts left is dropped, so the file holds no empty leftovers.
    store->set(Value(service), accounts.count() == 0 ? Value() : std::move(accounts));
    return saveStore(*store) ? errSecSuccess : errSecInternalComponent;
}

void Keychain::setFailureForTesting(std::optional<int> status) {
    std::lock_guard lock(keychainState().mutex);
    keychainState().injectedFailure = status;
}

}  // namespace ns
