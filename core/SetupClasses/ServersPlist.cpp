/*
 * Works out which addresses the device uses: the stored selection names a server, the company's
 * section of the bundled list gives its entry, the current data source picks the address table in
 * that entry, and the user's overrides are laid over it. The operations that change the selection
 * or an override store the change first and then drop what was obtained through the former
 * addresses. Because the list and the settings are read again at each call, a stored change shows
 * in the next lookup.
 */
#include "SetupClasses/ServersPlist.h"

#include "Categories/NSStringAdditions.h"
#include "Categories/ValueHelpers.h"
#include "GeneralClasses/AuthenticationClass.h"
#include "GeneralClasses/CheckConnection.h"
#include "GeneralClasses/JSON.h"
#include "SetupClasses/InfoPlist.h"
#include "SetupClasses/SettingsBundle.h"
#include "SetupClasses/SetupIpad.h"
#include "ns/Bundle.h"
#include "ns/PropertyList.h"
#include "ns/RunLoop.h"
#include "orm/NEBOrmModel.h"

namespace {

constexpr const char* kServersResource = "Servers";
constexpr const char* kRequiresRenewKey = "RequiresRenew";
constexpr const char* kPasswordKey = "Password";
constexpr const char* kDocumentsPathKey = "DocumentsPath";
constexpr const char* kPreferredUrlKey = "url1";
constexpr const char* kUserValidationKey = "user_validate";

std::string selectedServerIdentifier() {
    return NSStringAdditions::getCheckedForNullOrEmpty(ServersPlist::getSelectedServer());
}

// The address table of a server for the current data source, the user's overrides applied while the server's
// "DocumentsPath" is true.
ns::Value urlsForServer(const std::string& server) {
    std::string datasource = NEBOrmModel::getDatasourceName();
    ns::Value base = ServersPlist::serverDictionaryWithIdentifier(server)[datasource];
    // The flag belongs to the server entry, not to the table of one data source, so it switches
    // the overrides for all data sources of the server together.
    if (base.isNil() || !ServersPlist::readFromDocPathForServerWithIdentifier(server)) return base;

    ns::Value overrides = SettingsBundle::readFromSettingsValueForKey(server)[datasource];
    if (!valuehelpers::isNonEmptyDictionary(overrides)) return base;

    // Works on a copy and replaces only the preferred address. With an entry {url1: A, url2: B,
    // token: T} and the override C, the result is {url1: C, url2: B, token: T}; url types without
    // an override keep their bundled entry.
    ns::Value result = base;
    for (const auto& [urlType, address] : overrides.dictionary()) {
        // A blank address counts as no override, which leaves the bundled one in force.
        if (NSStringAdditions::isNullOrEmpty(address)) continue;
        const ns::Value& entry = base.objectForKey(urlType);
        if (entry.isNil()) continue;  // an override of a url type the server lacks is ignored
        ns::Value replaced = entry;
        replaced.set(kPreferredUrlKey, address);
        result.set(urlType, std::move(replaced));
    }
    return result;
}

}  // namespace

std::optional<std::string> ServersPlist::getServersPlistURL() {
    return ns::Bundle::main()->pathForResource(kServersResource, "plist");
}

ns::Value ServersPlist::serversPlistOnAppBundleDictionary() {
    std::optional<std::string> path = getServersPlistURL();
    if (!path) return {};
    std::optional<ns::Value> root = ns::PropertyList::readFile(*path);
    ns::Value company = InfoPlist::companyIdentifier();
    // The company identifier is the lookup key below, so without one there is no section to look
    // for, even when the file was read.
    if (!root || company.isNull()) return {};
    const ns::Value& section = root->objectForKey(company);
    return section.isDictionary() ? section : ns::Value();
}

ns::Value ServersPlist::serverDictionaryWithIdentifier(const std::string& identifier) {
    ns::Value entry = serversPlistOnAppBundleDictionary()[identifier];
    return entry.isDictionary() ? entry : ns::Value();
}

ns::Value ServersPlist::getSelectedServer() {
    return SettingsBundle::readFromSettingsValueForSetting(kSettingSelectedServer);
}

bool ServersPlist::hasSelectedValidServer() {
    return serversPlistOnAppBundleDictionary().contains(selectedServerIdentifier());
}

void ServersPlist::applySelectedServer(const std::string& identifier) {
    SettingsBundle::writeToSettingsValueForSetting(ns::Value(identifier), kSettingSelectedServer);
    // Runs after the store, so that whatever asks for addresses once the tokens are gone already
    // finds the new selection.
    refreshUrls();
}

void ServersPlist::refreshUrls() {
    AuthenticationClass::resetTokensDictionary();
    CheckConnection::sharedCheckConnection()->clearData();
}

ns::Value ServersPlist::getUrlsForSelectedServer() {
    if (!hasSelectedValidServer()) {
        // The selection is the user's setting, changed on the main thread (settings screens, launch). A lookup
        // from a background queue (the connection check, a web request) answers the fallback's addresses without
        // storing it: its store could land after a choice made since it read the selection, and undo that choice.
        if (!ns::isMainThread()) return urlsForServer(DEFAULT_Server);
        // The call below reads the selection again, so the fallback must be stored before it. If
        // the company's section lacks the fallback server too, the selection stays invalid and
        // each main-thread call stores and refreshes again.
        applySelectedServer(DEFAULT_Server);
    }
    return getUrlsDictionaryForSelectedServer();
}

ns::Value ServersPlist::getUrlsDictionaryForSelectedServer() { return urlsForServer(selectedServerIdentifier()); }

bool ServersPlist::shouldReinstallAppForServerIdentifier(const std::string& identifier) {
    // The setup test comes first, so the server list is not read while the setup is incomplete.
    return SetupIpad::isSetupCompleted() && serverDictionaryWithIdentifier(identifier)[kRequiresRenewKey].boolValue();
}

ns::Value ServersPlist::passwordForServerWithIdentifier(const std::string& identifier) {
    return serverDictionaryWithIdentifier(identifier)[kPasswordKey];
}

bool ServersPlist::readFromDocPathForServerWithIdentifier(const std::string& identifier) {
    return serverDictionaryWithIdentifier(identifier)[kDocumentsPathKey].boolValue();
}

bool ServersPlist::readFromDocPathSelectedServer() {
    return readFromDocPathForServerWithIdentifier(selectedServerIdentifier());
}

bool ServersPlist::applyUrl(const std::string& url, const std::string& urlType) {
    if (ns::isBlank(urlType)) return false;

    std::string server = selectedServerIdentifier();
    std::string datasource = NEBOrmModel::getDatasourceName();
    // Reads the stored overrides, changes one address and writes the whole back, which keeps the
    // overrides of other data sources and url types. A level that is missing or not a dictionary
    // starts as an empty one.
    ns::Value stored = SettingsBundle::readFromSettingsValueForKey(server);
    if (!stored.isDictionary()) stored = ns::Value(ns::Dictionary());
    ns::Value overrides = stored[datasource];
    if (!overrides.isDictionary()) overrides = ns::Value(ns::Dictionary());
    overrides.set(urlType, ns::isBlank(url) ? ns::Value() : ns::Value(url));
    stored.set(datasource, std::move(overrides));
    SettingsBundle::writeToSettingsValueForKey(stored, server, true);

    // Needed besides refreshUrls(), which leaves the address cache alone; without it the former
    // address could still be served from there.
    AuthenticationClass::resetUrls();
    refreshUrls();
    return true;
}

ns::Value ServersPlist::getUserValidationDictionaryForSelectedServer() {
    // This lookup can replace an invalid selection when called on the main thread, so even this
    // query may store the fallback and clear the tokens.
    ns::Value urls = getUrlsForSelectedServer();
    if (!valuehelpers::isNonEmptyDictionary(urls)) return {};
    const ns::Value& synchro = urls[JSON_URL_SYNCHRO];
    if (!valuehelpers::isNonEmptyDictionary(synchro)) return {};
    const ns::Value& validation = synchro[kUserValidationKey];
    return validation.isNil() ? ns::Value() : validation;
}

bool ServersPlist::shouldValidateUserFromOtherService() {
    // Goes through the full lookup, with the same possible change of selection; a caller that also
    // needs the dictionary can fetch it once and test it for nil.
    return !getUserValidationDictionaryForSelectedServer().isNil();
}
