// The server list: which web services the device talks to.
//
// The bundle resource "Servers" (a property list) holds one section per company, keyed by the company identifier
// of the information list; there is no "DEFAULT" section. A company section maps server identifiers to server
// entries; a server entry maps each data-source name (the main database file's name up to its first ".") to an
// address table {url type: {"url1", "url2", "token", "user_validate"}}, and carries the flags "RequiresRenew",
// "Password" and "DocumentsPath". The user's choice is the user setting selectedServer; "DefaultServer" stands in
// when nothing valid is chosen. A server whose "DocumentsPath" is true takes the user's overrides of "url1", kept
// in user defaults under the server identifier as {data-source name: {url type: address}}.
//
// Class operations only. Nothing is kept in memory: the file is read again at every call and the choice and the
// overrides live in user defaults, so every operation is safe from any thread. None raises; missing files,
// sections or entries give nil answers.
#pragma once

#include <optional>
#include <string>

#include "ns/Value.h"

class ServersPlist {
public:
    ServersPlist() = delete;

    // The path of the bundle resource "Servers.plist"; nullopt when the bundle has none.
    static std::optional<std::string> getServersPlistURL();
    // The company's section of the file (a dictionary); nil when the file, the company identifier or the section
    // is missing.
    static ns::Value serversPlistOnAppBundleDictionary();
    // The server entry of that identifier in the company section; nil when absent.
    static ns::Value serverDictionaryWithIdentifier(const std::string& identifier);

    // The stored selection as stored (nil when none).
    static ns::Value getSelectedServer();
    // Whether the selection (nil or blank read as "") is a server identifier of the company section.
    static bool hasSelectedValidServer();
    // Stores the selection (written through to storage at once), then refreshUrls().
    static void applySelectedServer(const std::string& identifier);
    // Clears the token store and the connection checker's results and last check time. The address cache of
    // AuthenticationClass is left as it is (AuthenticationClass::resetUrls() clears it).
    static void refreshUrls();

    // The address table of the selected server for the current data source, overrides applied. When the
    // selection is not valid, "DefaultServer" is stored as the selection first (with refreshUrls()) on the main
    // thread; a background caller gets the table of "DefaultServer" and stores nothing, so that it never undoes a
    // selection made on the main thread after it read the old one. Nil when the server or its data-source entry is
    // missing.
    static ns::Value getUrlsForSelectedServer();
    // The same without replacing an invalid selection.
    static ns::Value getUrlsDictionaryForSelectedServer();

    // True only when the device setup is complete and the server entry's "RequiresRenew" is true.
    static bool shouldReinstallAppForServerIdentifier(const std::string& identifier);
    // The server entry's "Password"; nil when absent.
    static ns::Value passwordForServerWithIdentifier(const std::string& identifier);
    // The server entry's "DocumentsPath" as a boolean (false when absent), for a server or for the selected one.
    static bool readFromDocPathForServerWithIdentifier(const std::string& identifier);
    static bool readFromDocPathSelectedServer();

    // Stores the user's "url1" of a url type for the selected server and the current data source, or removes it
    // when the address is blank; then clears the address cache and runs refreshUrls(). Stored whatever the
    // server's "DocumentsPath" says (it only takes effect while that is true). False, changing nothing, for a
    // blank url type.
    static bool applyUrl(const std::string& url, const std::string& urlType);

    // The "user_validate" dictionary of the selected server's "url_synchro" entry (the outside identity provider
    // that validates users); nil when any level of it is missing or empty.
    static ns::Value getUserValidationDictionaryForSelectedServer();
    // Whether getUserValidationDictionaryForSelectedServer() answers a dictionary.
    static bool shouldValidateUserFromOtherService();
};
