// dbmaker: builds the database file that a data source ships with in the application bundle.
//
//     dbmaker <bundle folder> <data source> <output file>
//
// The file is the data source's upgrade scripts run in order up to the bundle's "DBVersion", encrypted with the
// database key of the bundle's general settings. The scripts run exactly as on a device, through
// DatabaseScriptsBundle and the database connection, in a temporary application container that is removed
// afterwards. One data source per run: the process-wide choices of the connection (data source, encryption) are
// made once per process.
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "GeneralClasses/GlobalMethods.h"
#include "SetupClasses/DatabaseScriptsBundle.h"
#include "SetupClasses/InfoPlist.h"
#include "SetupClasses/SettingsBundle.h"
#include "ns/Bundle.h"
#include "ns/FileManager.h"
#include "ns/PropertyList.h"
#include "ns/Strings.h"
#include "orm/AppDBConnection.h"
#include "orm/NEBDbConnection.h"
#include "orm/NEBOrmModel.h"

namespace {

int fail(const std::string& message) {
    std::fprintf(stderr, "dbmaker: %s\n", message.c_str());
    return 1;
}

// Removes the temporary container however the run ends.
struct TemporaryContainer {
    std::string path;
    ~TemporaryContainer() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
};

// The demo setting that makes the data source the main one: the first section of "db" without it, the last with
// it. Nullopt for a data source that is neither.
std::optional<bool> demoSettingFor(const std::string& dataSource) {
    std::optional<std::string> list = ns::Bundle::main()->pathForResource("db", "plist");
    std::optional<ns::Value> sections = list ? ns::PropertyList::readFile(*list) : std::nullopt;
    if (!sections || !sections->isDictionary()) return std::nullopt;
    std::vector<std::string> names;
    for (const auto& [name, section] : sections->dictionary()) names.push_back(name.stringValue());
    names = NEBOrmModel::getSortedAllKeys(std::move(names));
    if (names.empty()) return std::nullopt;
    if (names.front() == dataSource) return false;
    if (names.back() == dataSource) return true;
    return std::nullopt;
}

// An empty database file already encrypted with the key, so that the connection applies the key to it: the
// connection never encrypts a file that it finds readable without one.
bool createEncryptedFile(const std::string& path, const std::string& key, std::string& message) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open(path.c_str(), &db);
    if (rc == SQLITE_OK) {
        std::string sql = "PRAGMA key = '" + ns::replacingOccurrences(key, "'", "''", ns::CompareOptions::literal) +
                          "'; CREATE TABLE dbmaker_first_page (x); DROP TABLE dbmaker_first_page;";
        rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) message = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close(db);
    return rc == SQLITE_OK;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) return fail("usage: dbmaker <bundle folder> <data source> <output file>");
    const std::string bundlePath = std::filesystem::absolute(argv[1]).string();
    const std::string dataSource = argv[2];
    const std::string output = std::filesystem::absolute(argv[3]).string();

    TemporaryContainer container;
    char pattern[] = "/tmp/orvan-dbmaker-XXXXXX";
    if (!::mkdtemp(pattern)) return fail("cannot create a temporary container");
    container.path = pattern;
    ns::FileManager::setContainerRoot(container.path);
    ns::Bundle::setMainBundlePath(bundlePath);

    std::optional<bool> demo = demoSettingFor(dataSource);
    if (!demo) return fail("\"" + dataSource + "\" is not a main data source of " + bundlePath + "/db.plist");
    SettingsBundle::writeToSettingsValueForSetting(ns::Value(*demo), kSettingDemo);
    if (NEBOrmModel::getDatasourceName() != dataSource)
        return fail("the section of \"" + dataSource + "\" must name the file \"" + dataSource + ".<extension>\"");

    const std::string key = NEBDbConnection::databaseKey();
    if (ns::isBlank(key)) return fail("the general settings have no DATABASE_KEY");
    std::optional<std::string> library = GlobalMethods::getApplicationLibraryPath();
    std::optional<std::string> list = ns::Bundle::main()->pathForResource("db", "plist");
    std::string fileName = (*ns::PropertyList::readFile(*list))[dataSource]["database"].stringValue();
    if (!library) return fail("cannot create the library folder");
    const std::string working = ns::appendingPathComponent(*library, fileName);
    std::string message;
    if (!createEncryptedFile(working, key, message)) return fail("cannot create " + working + ": " + message);

    const std::string dbVersion = InfoPlist::dbVersion().stringValue();
    for (const std::string& version : DatabaseScriptsBundle::getVersionNamesForDatasource(dataSource)) {
        if (ns::compare(version, dbVersion, ns::CompareOptions::numeric) == ns::ComparisonResult::orderedDescending)
            break;  // newer versions are the devices' upgrades
        std::optional<ns::Array> lines =
            DatabaseScriptsBundle::getLinesForVersion(version, dataSource, DatabaseScriptsBundle::kTypeScript);
        if (!lines) return fail("cannot read the scripts of version " + version);
        for (const ns::Value& line : *lines) {
            if (std::optional<ns::Error> error = DatabaseScriptsBundle::executeScriptForLineDictionary(line))
                return fail("version " + version + ": " + error->domain);
        }
    }
    AppDBConnection::sharedDBConnection().closeAllConnections();

    // Written beside the target and renamed over it, so that a failed run never leaves half a file.
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(output).parent_path(), ec);
    const std::string partial = output + ".partial";
    std::filesystem::copy_file(working, partial, std::filesystem::copy_options::overwrite_existing, ec);
    if (!ec) std::filesystem::rename(partial, output, ec);
    if (ec) return fail("cannot write " + output + ": " + ec.message());
    return 0;
}
