#include "GeneralClasses/AuthenticationClass.h"

#include <filesystem>
#include <mutex>

#include "Categories/NSStringAdditions.h"
#include "Categories/NSURLSessionAdditions.h"
#include "Categories/ValueHelpers.h"
#include "GeneralClasses/GlobalMethods.h"
#include "GeneralClasses/Globals.h"
#include "GeneralClasses/JSON.h"
#include "GeneralClasses/TokenKeys.h"
#include "SetupClasses/ServersPlist.h"
#include "SetupClasses/SettingsBundle.h"
#include "ns/FileManager.h"
#include "ns/Format.h"
#include "ns/JSON.h"
#include "orm/NEBOrmModel.h"

namespace {

// The file in which earlier versions kept tokens; tokens now stay in memory.
constexpr const char* kOldTokenFileName = "authentication.plist";
// The token-settings entry of a url-type entry, and its keys.
constexpr const char* kTokenSettingsKey = "token";
constexpr const char* kTokenTypeKey = "type";
constexpr const char* kTokenKeyKey = "key";
constexpr const char* kTokenClientIdKey = "clientID";
constexpr const char* kHMACType = "HMAC";
// The user default holding the current store's own address of a url type ("Store_url_synchro2").
constexpr const char* kStoreAddressKeyFormat = "Store_%@";
constexpr const char* kUnsupportedProviderError = "Unsupported identity provider";

struct Tables {
    std::mutex mutex;
    ns::Value urls{ns::Dictionary()};    // url type -> url-type entry
    std::string urlsSource;              // the server list, selection and data source the entries were read for
    ns::Value tokens{ns::Dictionary()};  // url type -> {index key -> token dictionary}
    // Counts the resets of each table. What was read or fetched outside the lock is kept only when no reset came
    // in between: a server list read, or a token answered, before a change of server must not outlive the reset.
    std::uint64_t urlsGeneration{0};
    std::uint64_t tokensGeneration{0};
    bool oldTokenFileChecked{false};
};

Tables& tables() {
    static auto* kept = new Tables;  // never destroyed: web requests on background queues may outlive main()
    return *kept;
}

// What the addresses are read from: the server list file (its path and the time it was written), the selected
// server and the data source. When any of them changes, the kept addresses and tokens belong to another list.
std::string serverListSource() {
    std::string source;
    if (std::optional<std::string> path = ServersPlist::getServersPlistURL()) {
        std::error_code ec;
        const auto written = std::filesystem::last_write_time(*path, ec);
        source = *path + '\n' + (ec ? std::string() : std::to_string(written.time_since_epoch().count()));
    }
    return source + '\n' + NSStringAdditions::getCheckedForNullOrEmpty(ServersPlist::getSelectedServer()) + '\n' +
           NEBOrmModel::getDatasourceName();
}

// The address cache, filled from the server list when it is empty or was read from another list, selection or
// data source (the tokens are then forgotten too). The server list is read outside the lock: it may store the
// fallback selection and clear the token store, which takes the lock itself.
ns::Value addressCache() {
    Tables& t = tables();
    std::uint64_t generation = 0;
    const std::string source = serverListSource();
    {
        std::lock_guard lock(t.mutex);
        if (t.urls.count() > 0 && t.urlsSource == source) return t.urls;
        if (t.urls.count() > 0) {
            t.urls = ns::Value(ns::Dictionary());
            ++t.urlsGeneration;
            t.tokens = ns::Value(ns::Dictionary());
            ++t.tokensGeneration;
        }
        generation = t.urlsGeneration;
    }
    ns::Value fetched = ServersPlist::getUrlsForSelectedServer();
    // Reading may have stored the fallback selection: the entries are those of the selection now in force.
    const std::string readFrom = serverListSource();
    std::lock_guard lock(t.mutex);
    // Emptied while the list was read: what was read may be the list before a change; answered, never kept.
    if (generation != t.urlsGeneration) return fetched.isDictionary() ? fetched : ns::Value(ns::Dictionary());
    if (t.urls.count() == 0 && fetched.isDictionary()) {
        t.urls = std::move(fetched);
        t.urlsSource = readFrom;
    }
    return t.urls;
}

std::uint64_t tokensGeneration() {
    Tables& t = tables();
    std::lock_guard lock(t.mutex);
    return t.tokensGeneration;
}

// Replaces the token of a url type and index (an empty one for anything but a dictionary). The caller holds the
// lock.
void putTokenLocked(Tables& t, const ns::Value& token, const std::string& urlType, std::int64_t index) {
    ns::Value table = t.tokens[urlType];
    if (!table.isDictionary()) table = ns::Value(ns::Dictionary());
    table.set(*AuthenticationClass::getUrlIndexStringFor(index),
              token.isDictionary() ? token : ns::Value(ns::Dictionary()));
    t.tokens.set(urlType, std::move(table));
}

// Stores a token obtained outside the lock, unless the store was reset since `generation` was taken.
void storeToken(const ns::Value& token, const std::string& urlType, std::int64_t index, std::uint64_t generation) {
    AuthenticationClass::tokenPlistFile();
    Tables& t = tables();
    std::lock_guard lock(t.mutex);
    if (generation == t.tokensGeneration) putTokenLocked(t, token, urlType, index);
}

void setEmptyUrlTypeError(ns::Error* error) {
    ns::setError(error, ns::Error(AuthenticationClass::kEmptyUrlTypeError, 0));
}

}  // namespace

std::optional<std::string> AuthenticationClass::getUrlAddressForType(const std::string& urlType, std::int64_t index) {
    if (ns::isBlank(urlType) || index == kNoUrlIndex) return std::nullopt;

    if (urlType == JSON_URL_SYNCHRO2 && index == 1) {
        std::optional<std::string> store = Globals::sharedSingletonInstance()->storeCode();
        if (store && !ns::isBlank(*store)) {
            ns::Value storeAddress =
                SettingsBundle::readFromSettingsValueForKey(ns::format(kStoreAddressKeyFormat, urlType));
            if (!NSStringAdditions::isNullOrEmpty(storeAddress)) return storeAddress.stringValue();
        }
    }

    ns::Value address = urlsDictionaryForType(urlType)[*getUrlIndexStringFor(index)];
    if (address.isNull()) return std::nullopt;
    return address.stringValue();
}

ns::Value AuthenticationClass::urlsDictionaryForType(const std::string& urlType) {
    ns::Value cache = addressCache();
    if (ns::isBlank(urlType)) return cache;
    return cache[urlType];
}

void AuthenticationClass::resetUrls() {
    Tables& t = tables();
    std::lock_guard lock(t.mutex);
    t.urls = ns::Value(ns::Dictionary());
    ++t.urlsGeneration;
}

ns::Value AuthenticationClass::getTokenDictionaryForUrlType(const std::string& urlType, std::int64_t index,
                                                            ns::Error* error) {
    return getTokenDictionaryForUrlType(urlType, index, true, error);
}

ns::Value AuthenticationClass::getTokenDictionaryForUrlType(const std::string& urlType, std::int64_t index,
                                                            bool getTokenIfNull, ns::Error* error) {
    ns::setError(error, ns::Error());
    if (ns::isBlank(urlType) || index == kNoUrlIndex) {
        setEmptyUrlTypeError(error);
        return {};
    }
    tokenPlistFile();
    std::string indexKey = *getUrlIndexStringFor(index);
    ns::Value token;
    {
        Tables& t = tables();
        std::lock_guard lock(t.mutex);
        if (!valuehelpers::isNonEmptyDictionary(t.tokens[urlType])) t.tokens.set(urlType, ns::Value(ns::Dictionary()));
        token = t.tokens[urlType][indexKey];
    }
    if (valuehelpers::isNonEmptyDictionary(token) || !getTokenIfNull) return token;

    // Fetched outside the lock: the token request may take as long as its time-out.
    if (refreshTokenDictionaryForUrlType(urlType, index, error))
        return getTokenDictionaryForUrlType(urlType, index, false, error);
    return token;
}

bool AuthenticationClass::refreshTokenDictionaryForUrlType(const std::string& urlType, std::int64_t index,
                                                           ns::Error* error) {
    ns::setError(error, ns::Error());
    if (ns::isBlank(urlType) || index == kNoUrlIndex) {
        setEmptyUrlTypeError(error);
        return false;
    }
    std::string indexKey = *getUrlIndexStringFor(index);
    ns::Value settings = urlsDictionaryForType(urlType)[kTokenSettingsKey];

    std::string tokenUrl = NSStringAdditions::getCheckedForNullOrEmpty(settings[indexKey]);
    if (tokenUrl.size() > 1 && tokenUrl.front() == '/') {
        // A path on the service's own address.
        std::optional<std::string> base = getUrlAddressForType(urlType, index);
        if (base && !ns::isBlank(*base)) tokenUrl = *base + tokenUrl;
    }

    // Taken once the settings are read: reading them may itself empty the store (the fallback server is chosen).
    const std::uint64_t generation = tokensGeneration();
    if (ns::isBlank(tokenUrl)) {
        // Request signing with the list's key: no token service involved.
        const ns::Value& key = settings[kTokenKeyKey];
        if (settings.isDictionary() && settings[kTokenTypeKey] == ns::Value(kHMACType) &&
            !NSStringAdditions::isNullOrEmpty(key))
            storeToken(ns::Value{{tokenkeys::kHMACKey, key}}, urlType, index, generation);
        return true;
    }

    writeToTokenPlistDictionary(ns::Value(), urlType, index);  // empty while the request runs, and if it fails
    if (!NSStringAdditions::isNullOrEmpty(settings[kTokenClientIdKey]) &&
        !NSStringAdditions::isNullOrEmpty(settings[kTokenTypeKey])) {
        // An outside identity provider: no exchange with one is built into this client.
        ns::setError(error, ns::Error(kUnsupportedProviderError, 0,
                                      ns::Value{{"type", ns::Value(settings[kTokenTypeKey].stringValue())}}));
        return false;
    }

    std::optional<ns::URLRequest> request = JSON::getTokenRequestWithUrl(tokenUrl, settings, error);
    if (!request) return false;
    std::optional<ns::Data> body = NSURLSessionAdditions::sendSynchronousRequest(*request, error);
    if (!body) return false;
    std::optional<ns::Value> answer = ns::JSON::parse(*body, error);
    if (!answer) return false;
    // A reset while the request ran (another server chosen) makes this answer stale: it is not kept.
    if (answer->isDictionary()) storeToken(*answer, urlType, index, generation);
    return true;
}

void AuthenticationClass::resetTokensDictionary() {
    tokenPlistFile();
    Tables& t = tables();
    std::lock_guard lock(t.mutex);
    t.tokens = ns::Value(ns::Dictionary());
    ++t.tokensGeneration;
}

void AuthenticationClass::writeToTokenPlistDictionary(const ns::Value& token, const std::string& urlType,
                                                      std::int64_t index) {
    if (ns::isBlank(urlType) || index == kNoUrlIndex) return;
    tokenPlistFile();
    Tables& t = tables();
    std::lock_guard lock(t.mutex);
    putTokenLocked(t, token, urlType, index);
}

ns::Value AuthenticationClass::tokenMutableDictionary() {
    tokenPlistFile();
    Tables& t = tables();
    std::lock_guard lock(t.mutex);
    return t.tokens;
}

void AuthenticationClass::tokenPlistFile() {
    Tables& t = tables();
    {
        std::lock_guard lock(t.mutex);
        if (t.oldTokenFileChecked) return;
        t.oldTokenFileChecked = true;
    }
    std::optional<std::string> library = GlobalMethods::getApplicationLibraryPath();
    if (!library) return;
    std::string path = ns::appendingPathComponent(*library, kOldTokenFileName);
    ns::FileManager& files = ns::FileManager::defaultManager();
    if (files.fileExists(path)) files.removeItem(path);  // a failure is ignored: the file is no longer read
}

std::optional<std::string> AuthenticationClass::getUrlIndexStringFor(std::int64_t index) {
    if (index == kNoUrlIndex) return std::nullopt;
    return ns::format("url%ld", index);
}

void AuthenticationClass::resetForTesting() {
    Tables& t = tables();
    std::lock_guard lock(t.mutex);
    t.urls = ns::Value(ns::Dictionary());
    t.tokens = ns::Value(ns::Dictionary());
    ++t.urlsGeneration;
    ++t.tokensGeneration;
    t.oldTokenFileChecked = false;
}
