/*
 * Finds resource files, Info.plist values and localized strings inside bundle folders. A
 * process-wide registry keeps one Bundle per normalized absolute path, so main() and atPath() hand
 * out the same object, with its caches, for the same folder. Each Bundle loads its Info.plist and
 * each strings table once, under its own mutex, and keeps the result even when it is empty; path
 * lookups ask FileManager again at every call.
 */
#include "ns/Bundle.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <unordered_map>

#include "ns/FileManager.h"
#include "ns/PropertyList.h"

namespace fs = std::filesystem;

namespace ns {

namespace {

constexpr const char* kInfoPlist = "Info.plist";
constexpr const char* kDefaultTable = "Localizable";
constexpr const char* kDefaultLanguage = "en";

// Every bundle ever opened, by absolute path; never destroyed, like the platform's bundle cache.
struct BundleRegistry {
    std::mutex mutex;
    std::unordered_map<std::string, std::shared_ptr<Bundle>> bundles;
    std::optional<std::string> mainPath;  // set by setMainBundlePath
    std::shared_ptr<Bundle> main;
    std::atomic<std::uint64_t> mainGeneration{0};  // grows at every setMainBundlePath
};

BundleRegistry& bundleRegistry() {
    static auto* r = new BundleRegistry;
    return *r;
}

// The work is on the text alone: "." and ".." are resolved but symbolic links are not followed, so
// two links to one folder give two bundles. Trailing slashes go because "/a/b/" and "/a/b" must be
// one registry key, while "/" itself stays.
std::string normalized(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::absolute(path, ec);
    if (ec) p = path;
    std::string s = p.lexically_normal().string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

bool isDirectory(const std::string& path) {
    bool directory = false;
    return FileManager::defaultManager().fileExists(path, &directory) && directory;
}

std::string withoutLeadingDot(const std::string& type) {
    return !type.empty() && type[0] == '.' ? type.substr(1) : type;
}

std::string defaultMainPath() {
    // An empty variable counts as unset and falls through to the resources folder under the
    // working directory.
    if (const char* env = std::getenv("ORVAN_BUNDLE"); env && *env) return env;
    std::error_code ec;
    return (fs::current_path(ec) / "resources").string();
}

// The bundle already opened for an absolute path, or a new one from make(path); call with the registry locked.
template <class Make>
std::shared_ptr<Bundle> findOrAdd(BundleRegistry& r, const std::string& path, Make make) {
    auto it = r.bundles.find(path);
    if (it != r.bundles.end()) return it->second;
    std::shared_ptr<Bundle> bundle = make(path);
    r.bundles.emplace(path, bundle);
    return bundle;
}

}  // namespace

Bundle::Bundle(std::string path) : m_path(std::move(path)) {}

std::shared_ptr<Bundle> Bundle::main() {
    BundleRegistry& r = bundleRegistry();
    std::lock_guard lock(r.mutex);
    // The folder is not checked here, unlike in atPath, so a missing one still yields a bundle.
    // The choice holds until setMainBundlePath resets it; later changes to the environment or the
    // working directory have no effect.
    if (!r.main) {
        std::string path = normalized(r.mainPath ? *r.mainPath : defaultMainPath());
        r.main = findOrAdd(r, path, [](const std::string& p) { return std::shared_ptr<Bundle>(new Bundle(p)); });
    }
    return r.main;
}

void Bundle::setMainBundlePath(const std::string& path) {
    BundleRegistry& r = bundleRegistry();
    std::lock_guard lock(r.mutex);
    // An empty path removes the override, so the next main() works out the default again.
    r.mainPath = path.empty() ? std::nullopt : std::optional<std::string>(path);
    // Only this reference goes. The bundle stays in the registry, and setting the same path again
    // finds the same object with its caches.
    r.main.reset();
    // The counter grows while the lock is held, so a caller that sees the new number and then
    // calls main() waits for the lock and gets the bundle of this path or a later one.
    r.mainGeneration.fetch_add(1, std::memory_order_acq_rel);
}

std::uint64_t Bundle::mainGeneration() { return bundleRegistry().mainGeneration.load(std::memory_order_acquire); }

std::shared_ptr<Bundle> Bundle::atPath(const std::string& path) {
    std::string absolute = normalized(path);
    // Checked before the registry lock is taken, and for known paths too: a bundle whose folder
    // has gone gives null although the registry still holds it.
    if (!isDirectory(absolute)) return nullptr;
    BundleRegistry& r = bundleRegistry();
    std::lock_guard lock(r.mutex);
    return findOrAdd(r, absolute, [](const std::string& p) { return std::shared_ptr<Bundle>(new Bundle(p)); });
}

Value Bundle::infoDictionary() const {
    std::lock_guard lock(m_mutex);
    if (!m_info) {
        std::string path = appendingPathComponent(m_path, kInfoPlist);
        std::optional<Value> info;
        if (FileManager::defaultManager().fileExists(path)) info = PropertyList::readFile(path);
        // A missing, unreadable or non-dictionary file is cached as an empty dictionary, so a file
        // that appears later goes unnoticed by this bundle.
        m_info = info && info->isDictionary() ? std::move(*info) : Value(Dictionary());
    }
    return *m_info;
}

Value Bundle::objectForInfoDictionaryKey(const std::string& key) const { return infoDictionary()[key]; }

std::string Bundle::bundleIdentifier() const {
    Value identifier = objectForInfoDictionaryKey("CFBundleIdentifier");
    return identifier.isString() ? identifier.string() : std::string();
}

std::optional<std::string> Bundle::pathForResource(const std::string& name, const std::string& type) const {
    return pathForResource(name, type, {});
}

std::optional<std::string> Bundle::pathForResource(const std::string& name, const std::string& type,
                                                   const std::string& subdirectory) const {
    if (name.empty()) {
        std::vector<std::string> all = pathsForResourcesOfType(type, subdirectory);
        // Without a name the type alone picks the first match in listing order; without either
        // there is nothing to choose by.
        if (all.empty() || type.empty()) return std::nullopt;
        return all.front();
    }
    std::string folder = subdirectory.empty() ? m_path : appendingPathComponent(m_path, subdirectory);
    std::string extension = withoutLeadingDot(type);
    // Type "png" and type ".png" lead to the same file, as the dot has been removed above.
    std::string file = extension.empty() ? name : appendingPathExtension(name, extension);
    std::string path = appendingPathComponent(folder, file);
    if (!FileManager::defaultManager().fileExists(path)) return std::nullopt;
    return path;
}

std::vector<std::string> Bundle::pathsForResourcesOfType(const std::string& type,
                                                         const std::string& subdirectory) const {
    std::string folder = subdirectory.empty() ? m_path : appendingPathComponent(m_path, subdirectory);
    std::string extension = withoutLeadingDot(type);
    std::vector<std::string> paths;
    auto names = FileManager::defaultManager().contentsOfDirectory(folder);
    if (!names) return paths;
    for (const std::string& name : *names) {
        if (name.empty() || name[0] == '.') continue;
        if (!extension.empty() && pathExtension(name) != extension) continue;
        paths.push_back(appendingPathComponent(folder, name));
    }
    return paths;  // already sorted: the folder listing is
}

std::shared_ptr<Bundle> Bundle::bundleForResource(const std::string& name) const {
    if (name.empty()) return nullptr;
    // "Tools" and "Tools.bundle" both lead to the folder Tools.bundle. Going through atPath gives
    // the registry's shared object, or null when there is no such folder.
    std::string folder = pathExtension(name) == "bundle" ? name : appendingPathExtension(name, "bundle");
    return atPath(appendingPathComponent(m_path, folder));
}

const Value& Bundle::stringTable(const std::string& language, const std::string& table) const {
    std::lock_guard lock(m_mutex);
    auto key = std::make_pair(language, table);
    auto it = m_tables.find(key);
    if (it != m_tables.end()) return it->second;
    std::string path = appendingPathComponent(appendingPathComponent(m_path, language + ".lproj"), table + ".strings");
    // This empty dictionary is what gets cached when the file is missing or does not parse, so
    // later lookups use their fallback without reading again.
    Value entries = Value(Dictionary());
    if (std::optional<Data> bytes = FileManager::defaultManager().contentsAtPath(path)) {
        if (std::optional<Value> parsed = PropertyList::readStringsTable(*bytes)) entries = std::move(*parsed);
    }
    // Map nodes never move, so the reference stays valid after the lock is released.
    return m_tables.emplace(std::move(key), std::move(entries)).first->second;
}

std::string Bundle::localizedString(const std::string& key, const std::string& value, const std::string& table,
                                    const std::string& language) const {
    std::string lang = language;
    if (lang.empty()) {
        Value region = objectForInfoDictionaryKey("CFBundleDevelopmentRegion");
        // The caller's language wins, then the bundle's development region, then "en"; no other
        // language is tried when the chosen table lacks the key.
        lang = region.isString() && !region.string().empty() ? region.string() : kDefaultLanguage;
    }
    const Value& found = stringTable(lang, table.empty() ? kDefaultTable : table)[key];
    if (found.isString()) return found.string();
    // With no string in the table, a non-empty value is the answer, else the key: looking up
    // "Save" with an empty value gives "Save".
    return value.empty() ? key : value;
}

std::vector<std::string> Bundle::localizations() const {
    std::vector<std::string> languages;
    auto names = FileManager::defaultManager().contentsOfDirectory(m_path);
    if (!names) return languages;
    // A folder fr.lproj adds "fr"; a plain file of that name is left out.
    for (const std::string& name : *names)
        if (pathExtension(name) == "lproj" && isDirectory(appendingPathComponent(m_path, name)))
            languages.push_back(deletingPathExtension(name));
    return languages;
}

}  // namespace ns
