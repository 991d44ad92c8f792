// The address cache and the token store of the web-service client, for the whole run of the process.
//
// Address cache: url type -> url-type entry of the selected server ({"url1", "url2", "token", "user_validate"}),
// filled from ServersPlist::getUrlsForSelectedServer() at the first lookup that finds it empty.
// Token store: url type -> {"url1"/"url2" -> token dictionary}. A token dictionary is {"HMACKey": key} (request
// signing with the key of the server list), the JSON object a token service answered (its "BearerToken" becomes a
// bearer authorisation, else every entry a request header), or empty while a token request runs or after it
// failed. Tokens live in memory only: the first touch of the store in a run deletes the "authentication.plist"
// file that earlier versions left in the application's library folder.
//
// Address index: 1 for "url1", 2 for "url2"; kNoUrlIndex for none.
//
// Errors come through an ns::Error out-parameter, cleared first by every operation (an empty domain means none).
//
// Class operations only. Both tables are guarded by one lock, so every operation is safe from any thread; a token
// request runs outside the lock, so two threads that need the same missing token may both fetch it (the later
// answer wins). A server list read or a token answered across a reset of its table is not kept: after
// resetUrls() or resetTokensDictionary() returns, only what is read or fetched afterwards fills the tables.
// Tokens and keys are never logged.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "ns/Error.h"
#include "ns/Strings.h"
#include "ns/Value.h"

// No address index: the platform's not-found integer.
inline constexpr std::int64_t kNoUrlIndex = static_cast<std::int64_t>(ns::NotFound);

class AuthenticationClass {
public:
    AuthenticationClass() = delete;

    // Error texts (the error's domain) of this class; the code is 0.
    static constexpr const char* kEmptyUrlTypeError = "Empty or null url type given!";

    // The base address of a url type for an index; nullopt for a blank url type, no index, or an entry without
    // that address. For "url_synchro2" and index 1 while a store is current, the store's own address kept in user
    // defaults under "Store_url_synchro2" wins when it is not blank.
    static std::optional<std::string> getUrlAddressForType(const std::string& urlType, std::int64_t index);
    // A copy of the url type's entry in the address cache (nil when absent); for a blank url type, a copy of the
    // whole cache.
    static ns::Value urlsDictionaryForType(const std::string& urlType);
    // Empties the address cache; the next lookup reads the server list again.
    static void resetUrls();

    // The token dictionary of a url type and index, fetched first when missing (getTokenIfNull) and no error
    // came of the fetch. Nil with an error (kEmptyUrlTypeError, code 0) for a blank url type or no index; nil or
    // empty without an error when no token can be had from the settings.
    static ns::Value getTokenDictionaryForUrlType(const std::string& urlType, std::int64_t index,
                                                  ns::Error* error = nullptr);
    static ns::Value getTokenDictionaryForUrlType(const std::string& urlType, std::int64_t index, bool getTokenIfNull,
                                                  ns::Error* error);
    // Obtains a new token for the url type and index from its token settings: {"HMACKey": key} for HMAC settings
    // without a token address (no traffic), else the dictionary a token service answers (the token stays empty
    // while the request runs and when it fails). Answers false with the error of the failing step: a blank url
    // type or no index, the token request, the JSON reading of its answer. Blocks on the token request.
    static bool refreshTokenDictionaryForUrlType(const std::string& urlType, std::int64_t index,
                                                 ns::Error* error = nullptr);
    // Empties the token store; every url type and index fetches its token again on its next request.
    static void resetTokensDictionary();
    // Replaces the token of a url type and index by the entries of the dictionary (none for nil). Ignored for a
    // blank url type or no index.
    static void writeToTokenPlistDictionary(const ns::Value& token, const std::string& urlType, std::int64_t index);
    // A copy of the whole token store.
    static ns::Value tokenMutableDictionary();
    // Deletes the old token file on its first call in a run (a failure is ignored); later calls do nothing.
    static void tokenPlistFile();

    // "url1", "url2" (the key "url%ld" of an index); nullopt for no index.
    static std::optional<std::string> getUrlIndexStringFor(std::int64_t index);

    // For tests: forgets both tables and that the old token file was looked for, as a restart does.
    static void resetForTesting();
};
