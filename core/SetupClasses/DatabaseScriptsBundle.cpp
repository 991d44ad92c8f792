#include "SetupClasses/DatabaseScriptsBundle.h"

#include <optional>

#include "GeneralClasses/GlobalMethods.h"
#include "SetupClasses/InfoPlist.h"
#include "ns/Bundle.h"
#include "ns/FileManager.h"
#include "ns/PropertyList.h"
#include "ns/Strings.h"

namespace {

constexpr const char* kProgressListName = "DatabasesVersions.plist";

}  // namespace

std::string DatabaseScriptsBundle::getPlistPath() {
    std::optional<std::string> library = GlobalMethods::getApplicationLibraryPath();
    return library ? ns::appendingPathComponent(*library, kProgressListName) : std::string();
}

bool DatabaseScriptsBundle::writeToPlistForVersion(const std::string& version, const std::string& dataSource,
                                                   const ns::Value& detailArray, const std::string& type) {
    if (ns::isBlank(dataSource)) return false;
    std::string path = getPlistPath();
    if (path.empty()) return false;

    std::string versionName = ns::isBlank(version) ? InfoPlist::dbVersion().stringValue() : version;
    ns::Value flags = detailArray.isArray() ? detailArray : ns::Value(ns::Array());

    ns::Value progress{ns::Dictionary()};
    if (std::optional<ns::Value> stored = ns::PropertyList::readFile(path); stored && stored->isDictionary())
        progress = std::move(*stored);

    ns::Value& versionEntry = progress.mutableDictionary()[ns::Value(versionName)];
    if (!versionEntry.isDictionary()) versionEntry = ns::Value(ns::Dictionary());
    ns::Value& dataSourceEntry = versionEntry.mutableDictionary()[ns::Value(dataSource)];
    if (!dataSourceEntry.isDictionary()) dataSourceEntry = ns::Value(ns::Dictionary());
    if (ns::isBlank(type)) {
        dataSourceEntry.set(kTypeScript, flags);
        dataSourceEntry.set(kTypeProcedure, flags);
    } else {
        dataSourceEntry.set(type, flags);
    }
    return ns::PropertyList::writeFile(progress, path, true);
}

bool DatabaseScriptsBundle::copyDatabaseFile(const std::string& name, const std::string& workingPath,
                                             const std::string& dataSource, ns::Error* error) {
    if (ns::isBlank(name) || ns::isBlank(workingPath)) return false;
    ns::FileManager& files = ns::FileManager::defaultManager();
    std::string bundled = ns::appendingPathComponent(ns::Bundle::main()->resourcePath(), name);
    if (!files.fileExists(bundled) || files.fileExists(workingPath)) return false;
    if (!files.copyItem(bundled, workingPath, error)) return false;
    writeToPlistForVersion(InfoPlist::dbVersion().stringValue(), dataSource, ns::Value(), std::string());
    return true;
}
