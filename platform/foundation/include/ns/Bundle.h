// A bundle: a folder of resources with an information list (Info.plist at its root), language folders
// ("<language>.lproj") holding string tables, and sub-bundles ("<name>.bundle").
//
// Bundles are shared objects (std::shared_ptr<Bundle>) that live for the whole process: asking twice for the same
// folder answers the same bundle, so its information list and string tables are read from disk once. The layout is
// flat, as on the platform's mobile systems: resources sit at the root of the bundle folder.
// All operations are thread-safe.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ns/Value.h"

namespace ns {

class Bundle {
public:
    Bundle(const Bundle&) = delete;
    Bundle& operator=(const Bundle&) = delete;

    // The application's bundle: the folder set by setMainBundlePath, else the folder named by the environment
    // variable ORVAN_BUNDLE, else "resources" in the current directory. Never null; the folder may be missing
    // or empty, in which case the bundle simply has no resources.
    static std::shared_ptr<Bundle> main();
    // Points main() at another folder (the host at start, or a test); an empty path goes back to the default.
    // Bundles obtained earlier stay valid.
    static void setMainBundlePath(const std::string& path);
    // Grows at every setMainBundlePath(): a value derived from main()'s information list is the same while this is.
    static std::uint64_t mainGeneration();

    // The bundle of that folder, or null when the folder does not exist.
    static std::shared_ptr<Bundle> atPath(const std::string& path);

    const std::string& bundlePath() const { return m_path; }
    // Where the resources are: the bundle folder itself.
    const std::string& resourcePath() const { return m_path; }

    // The information list (read on first use); an empty dictionary when the bundle has none or it is unreadable.
    Value infoDictionary() const;
    // An entry of the information list; nil when absent.
    Value objectForInfoDictionaryKey(const std::string& key) const;
    // "CFBundleIdentifier" of the information list; "" when absent.
    std::string bundleIdentifier() const;

    // The path of the resource "<name>.<type>" (just "<name>" when type is empty, so name may carry its extension)
    // at the root of the bundle, or in the given subdirectory of it; nullopt when there is no such file or folder.
    // An empty name answers the first resource of that type (in sorted order).
    std::optional<std::string> pathForResource(const std::string& name, const std::string& type) const;
    std::optional<std::string> pathForResource(const std::string& name, const std::string& type,
                                               const std::string& subdirectory) const;
    // Paths of every resource with that extension (every entry when type is empty) at the root or in the
    // subdirectory, sorted. Empty when there are none.
    std::vector<std::string> pathsForResourcesOfType(const std::string& type,
                                                     const std::string& subdirectory = {}) const;

    // The sub-bundle "<name>.bundle" at the root of this bundle (name may already end in ".bundle"); null when
    // there is no such folder.
    std::shared_ptr<Bundle> bundleForResource(const std::string& name) const;

    // The text of key in the string table "<language>.lproj/<table>.strings" (table empty: "Localizable";
    // language empty: the information list's "CFBundleDevelopmentRegion", else "en"). When the key is missing, or
    // the table or language folder is, answers value when it is not empty, else the key itself. Tables are read
    // once and kept; a malformed table reads as empty.
    std::string localizedString(const std::string& key, const std::string& value, const std::string& table,
                                const std::string& language) const;
    // The languages with a folder "<language>.lproj" in the bundle, sorted.
    std::vector<std::string> localizations() const;

private:
    explicit Bundle(std::string path);
    const Value& stringTable(const std::string& language, const std::string& table) const;

    std::string m_path;
    mutable std::mutex m_mutex;
    mutable std::optional<Value> m_info;                                    // read on first use
    mutable std::map<std::pair<std::string, std::string>, Value> m_tables;  // (language, table) -> dictionary
};

}  // namespace ns
