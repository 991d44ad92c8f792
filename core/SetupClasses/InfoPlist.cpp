/*
 * Hands each getter over to the main bundle: the single-key getters share infoValue and differ
 * only in the key, while infoPlistDictionary passes on the whole dictionary. Nothing is converted,
 * so a caller has to test for null, as ServersPlist does with companyIdentifier.
 */
#include "SetupClasses/InfoPlist.h"

#include "ns/Bundle.h"

namespace {

ns::Value infoValue(const char* key) { return ns::Bundle::main()->objectForInfoDictionaryKey(key); }

}  // namespace

ns::Value InfoPlist::infoPlistDictionary() { return ns::Bundle::main()->infoDictionary(); }
ns::Value InfoPlist::companyIdentifier() { return infoValue("CompanyIdentifier"); }
ns::Value InfoPlist::appVersion() { return infoValue("CFBundleVersion"); }
ns::Value InfoPlist::productBundleName() { return infoValue("CFBundleName"); }
ns::Value InfoPlist::productBundleIdentifier() { return infoValue("CFBundleIdentifier"); }
ns::Value InfoPlist::mainStoryBoardName() { return infoValue("UIMainStoryboardFile"); }
ns::Value InfoPlist::appName() { return infoValue("AppName"); }
ns::Value InfoPlist::dbVersion() { return infoValue("DBVersion"); }
