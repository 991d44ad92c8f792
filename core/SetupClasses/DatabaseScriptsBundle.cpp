#include "SetupClasses/DatabaseScriptsBundle.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <string_view>

#include "Categories/NSStringAdditions.h"
#include "GeneralClasses/CheckConnection.h"
#include "GeneralClasses/GlobalMethods.h"
#include "GeneralClasses/Globals.h"
#include "GeneralClasses/JSON.h"
#include "SetupClasses/GeneralAppSettingsPlist.h"
#include "SetupClasses/InfoPlist.h"
#include "Synchro/ServerTextLiteral.h"
#include "Synchro/SynchroMethods.h"
#include "ns/Bundle.h"
#include "ns/FileManager.h"
#include "ns/Format.h"
#include "ns/Log.h"
#include "ns/PropertyList.h"
#include "ns/Strings.h"
#include "orm/NEBDbConnection.h"
#include "orm/NEBOrmModel.h"

namespace {

constexpr const char* kProgressListName = "DatabasesVersions.plist";
constexpr const char* kScriptsBundleName = "DatabaseScripts";
constexpr const char* kVersionFileType = "plist";

constexpr const char* kTypeError = "Message: %@\n\nException:\nNot A proper Type (Table | Alter | Statement)";
constexpr const char* kExceptionError = "Message: %@\n\nException:\n%@\n\nException Reason:\n%@";
constexpr const char* kUnreadableVersionError = "Cannot read the script file %@ of %@.";
constexpr const char* kSynchroUnreachableError = "The synchronisation address is not reachable.";

// Every read-modify-write of the progress list and every run of pending lines holds this lock, so that the
// start-up run and the synchroniser's marks can never overwrite each other's changes.
std::recursive_mutex& progressLock() {
    static auto* lock = new std::recursive_mutex;  // never destroyed: used from background queues until exit
    return *lock;
}

// Decisions of the upgrade, written to the console with the developer switch VERSIONING_DEBUG.
void trace(std::string_view text) {
    if (GeneralAppSettingsPlist::VersioningDebug()) ns::NSLog(text);
}

std::shared_ptr<ns::Bundle> scriptsBundle() { return ns::Bundle::main()->bundleForResource(kScriptsBundleName); }

std::string dbVersionName() { return InfoPlist::dbVersion().stringValue(); }

bool isNewer(const std::string& version, const std::string& than) {
    return ns::compare(version, than, ns::CompareOptions::numeric) == ns::ComparisonResult::orderedDescending;
}

// Oldest first; names that compare equal as numbers ("3.1", "3.01") keep a fixed order by their text.
void sortVersions(std::vector<std::string>& versions) {
    std::sort(versions.begin(), versions.end(), [](const std::string& a, const std::string& b) {
        ns::ComparisonResult order = ns::compare(a, b, ns::CompareOptions::numeric);
        return order == ns::ComparisonResult::orderedSame ? a < b : order == ns::ComparisonResult::orderedAscending;
    });
}

// A type is complete when its list exists and holds no 0.
bool isComplete(const ns::Value& flags) {
    if (!flags.isArray()) return false;
    return std::none_of(flags.array().begin(), flags.array().end(),
                        [](const ns::Value& flag) { return flag.integerValue() == 0; });
}

ns::Value readProgressList() {
    std::string path = DatabaseScriptsBundle::getPlistPath();
    if (!path.empty()) {
        if (std::optional<ns::Value> stored = ns::PropertyList::readFile(path); stored && stored->isDictionary())
            return std::move(*stored);
    }
    return ns::Value(ns::Dictionary());
}

bool writeProgressList(const ns::Value& progress) {
    std::string path = DatabaseScriptsBundle::getPlistPath();
    return !path.empty() && ns::PropertyList::writeFile(progress, path, true);
}

ns::Error textError(std::string text) { return ns::Error(std::move(text), 0); }

// The value of a session placeholder; nullopt when the argument is no placeholder. `present` turns false when the
// placeholder's value is missing, and the argument is then left out.
std::optional<std::string> placeholderValue(const std::string& argument, bool& present) {
    present = true;
    if (argument == "@version_" + DatabaseScriptsBundle::procedureVersionName())
        return InfoPlist::appVersion().stringValue();
    if (argument == "@dbversion") return dbVersionName();
    if (argument == "@pda") return Globals::sharedSingletonInstance()->pda();
    if (argument == "@store" || argument == "@iuser") {
        const std::shared_ptr<Globals>& globals = Globals::sharedSingletonInstance();
        std::optional<std::string> code = argument == "@store" ? globals->storeCode() : globals->iuserCode();
        present = code && !ns::isBlank(*code);
        return code.value_or("");
    }
    return std::nullopt;
}

// One PROCEDURE line of a direct run: never counted done while the synchronisation address is unreachable.
std::optional<ns::Error> runProcedureLine(const ns::Value& line) {
    if (!CheckConnection::sharedCheckConnection()->isConnectionEnabledForSynchroUrl())
        return textError(kSynchroUnreachableError);
    return DatabaseScriptsBundle::executeProcedureForLineDictionary(line);
}

}  // namespace

// ---- Where things are -----------------------------------------------------------------------------------------

std::optional<ns::URL> DatabaseScriptsBundle::getResourceURL() {
    std::shared_ptr<ns::Bundle> bundle = scriptsBundle();
    if (!bundle) return std::nullopt;
    return ns::URL::fileURLWithPath(bundle->bundlePath(), true);
}

std::string DatabaseScriptsBundle::getPlistPath() {
    std::optional<std::string> library = GlobalMethods::getApplicationLibraryPath();
    return library ? ns::appendingPathComponent(*library, kProgressListName) : std::string();
}

std::vector<std::string> DatabaseScriptsBundle::getVersionNamesForDatasource(const std::string& dataSource) {
    std::vector<std::string> versions;
    std::shared_ptr<ns::Bundle> bundle = scriptsBundle();
    if (!bundle || ns::isBlank(dataSource)) return versions;
    for (const std::string& path : bundle->pathsForResourcesOfType(kVersionFileType, dataSource))
        versions.push_back(ns::deletingPathExtension(ns::lastPathComponent(path)));
    sortVersions(versions);
    versions.erase(std::unique(versions.begin(), versions.end()), versions.end());
    return versions;
}

std::optional<ns::Array> DatabaseScriptsBundle::getLinesForVersion(const std::string& version,
                                                                   const std::string& dataSource,
                                                                   const std::string& type) {
    std::shared_ptr<ns::Bundle> bundle = scriptsBundle();
    if (!bundle || ns::isBlank(dataSource)) return std::nullopt;
    std::optional<std::string> path = bundle->pathForResource(version, kVersionFileType, dataSource);
    if (!path) return std::nullopt;
    std::optional<ns::Value> root = ns::PropertyList::readFile(*path);
    if (!root || !root->isDictionary()) return std::nullopt;
    const ns::Value& lines = (*root)[type];
    return lines.isArray() ? lines.array() : ns::Array();
}

// ---- Pending versions -----------------------------------------------------------------------------------------

std::vector<std::string> DatabaseScriptsBundle::getVersionsToUpgradeArrayForType(const std::string& type) {
    std::lock_guard lock(progressLock());
    std::string dataSource = NEBOrmModel::getDatasourceName();
    if (ns::isBlank(dataSource)) return {};

    // A new installation counts as being at the shipped database's version with nothing pending.
    std::string path = getPlistPath();
    if (!path.empty() && !ns::FileManager::defaultManager().fileExists(path))
        writeToPlistForVersion(dbVersionName(), dataSource, ns::Value(), std::string());

    ns::Value progress = readProgressList();
    std::vector<std::string> recorded;
    for (const auto& [version, entry] : progress.dictionary()) recorded.push_back(version.stringValue());
    sortVersions(recorded);

    // The baseline is the newest recorded version whose lines of the type are all done.
    std::string baseline = dbVersionName();
    for (auto it = recorded.rbegin(); it != recorded.rend(); ++it) {
        const ns::Value& entry = progress[*it][dataSource];
        if (!entry.isDictionary()) continue;
        baseline = *it;
        if (isComplete(entry[type])) break;
    }

    std::vector<std::string> pending;
    for (const std::string& version : getVersionNamesForDatasource(dataSource))
        if (isNewer(version, baseline)) pending.push_back(version);
    trace(ns::format("OI VERSIONS POU APOMENOUN (%@): %@", type, ns::joined(pending, ", ")));
    return pending;
}

bool DatabaseScriptsBundle::shouldRunPendingScriptsForDatabase() {
    return !getVersionsToUpgradeArrayForType(kTypeScript).empty();
}

// ---- Running ----------------------------------------------------------------------------------------------------

bool DatabaseScriptsBundle::runPendingScriptsForDatabaseWithError(ns::Error* error) {
    std::optional<ns::Error> failure = runPendingType(kTypeScript);
    if (failure) ns::setError(error, std::move(*failure));
    return !failure;
}

bool DatabaseScriptsBundle::runPendingProceduresForDatabaseWithError(ns::Error* error) {
    std::optional<ns::Error> failure = runPendingType(kTypeProcedure);
    if (failure) ns::setError(error, std::move(*failure));
    return !failure;
}

std::optional<ns::Error> DatabaseScriptsBundle::runPendingType(const std::string& type) {
    std::lock_guard lock(progressLock());
    const bool procedures = type == kTypeProcedure;
    std::string dataSource = NEBOrmModel::getDatasourceName();

    for (const std::string& version : getVersionsToUpgradeArrayForType(type)) {
        trace(ns::format("THA TREKSEI: %@ %@", dataSource, version));
        ns::Value progress;
        ns::Value& entry = getDatabaseDictionaryForPlistDictionary(progress, dataSource, version);

        // A version run again runs all its lines again, from the first.
        ns::Array flags;
        std::optional<ns::Error> failure;
        if (std::optional<ns::Array> lines = getLinesForVersion(version, dataSource, type)) {
            for (const ns::Value& line : *lines) {
                failure = procedures ? runProcedureLine(line) : executeScriptForLineDictionary(line);
                flags.push_back(ns::Value(failure ? 0 : 1));
                if (failure) break;
            }
        } else {
            // An unreadable version file must not count as a version without lines, which would be complete.
            flags.push_back(ns::Value(0));
            failure = textError(ns::format(kUnreadableVersionError, version, dataSource));
        }
        entry.set(type, ns::Value(std::move(flags)));

        if (!writeProgressList(progress)) failure = textError(kCannotSavePlistError);
        if (failure) return failure;
    }
    return std::nullopt;
}

std::optional<ns::Error> DatabaseScriptsBundle::executeScriptForLineDictionary(const ns::Value& line) {
    const std::string message = NSStringAdditions::getCheckedForNullOrEmpty(line["message"]);
    const std::string type = ns::uppercased(ns::trimmingWhitespaceAndNewlines(line["type"].stringValue()));
    if (type != "TABLE" && type != "ALTER" && type != "STATEMENT") return textError(ns::format(kTypeError, message));

    const std::string statement = line["statement"].stringValue();
    try {
        const ns::Value& table = line["table"];
        const ns::Value& column = line["column"];
        if (type == "ALTER" && !ns::isNullOrBlank(table) && !ns::isNullOrBlank(column)) {
            // A table that is missing has no columns: its ALTER lines are skipped, as is one whose column exists.
            // A failing query raises and fails the line (below) rather than count it done.
            ns::Value columns = NEBDbConnection::classQuery(ns::format("pragma table_info(%@)", table));
            std::string wanted = ns::trimmingWhitespaceAndNewlines(column.stringValue());
            bool exists =
                columns.isArray() &&
                std::any_of(columns.array().begin(), columns.array().end(), [&](const ns::Value& row) {
                    // SQLite's column names ignore case.
                    return ns::compare(row["name"].stringValue(), wanted, ns::CompareOptions::caseInsensitive) ==
                           ns::ComparisonResult::orderedSame;
                });
            if (columns.count() == 0 || exists) {
                trace(
                    ns::format("DEEEEN THA TREKSEI TO STATEMENT: %@\nPRAGMA DID NOT RETURN TABLE OR DOES CONTAIN "
                               "COLUMN FOR TABLE: %@",
                               statement, table));
                return std::nullopt;
            }
        }
        const ns::Value& bundle = line["bundle"];
        if (type == "STATEMENT" && !ns::isNullOrBlank(bundle) &&
            bundle.stringValue() != InfoPlist::companyIdentifier().stringValue()) {
            trace(ns::format("DEEEEN THA TREKSEI TO STATEMENT: %@\nSTATEMENT BUNDLE: %@", statement, bundle));
            return std::nullopt;
        }
        if (ns::contains(statement, "drop", ns::CompareOptions::caseInsensitive)) trace("THIS IS A DROP STATEMENT");
        trace(ns::format("THA TREKSEI TO STATEMENT: %@", statement));
        NEBDbConnection::classExecute(statement);  // an empty statement runs nothing
    } catch (const std::exception& e) {
        // The text of an exception is its reason, as the platform prints an exception object.
        return textError(ns::format(kExceptionError, message, e.what(), e.what()));
    }
    return std::nullopt;
}

std::optional<ns::Error> DatabaseScriptsBundle::executeProcedureForLineDictionary(const ns::Value& line) {
    if (!CheckConnection::sharedCheckConnection()->isConnectionEnabledForSynchroUrl()) return std::nullopt;
    std::optional<std::string> call = getProcedureSyntaxForLineDictionary(line);
    if (!call) return std::nullopt;

    ns::Error requestError;
    std::optional<std::vector<std::string>> statements = JSON::sendToJSONQuery(*call, &requestError);
    if (!requestError.domain.empty()) return requestError;
    if (!statements) return std::nullopt;  // the server answered no statements
    ns::Error databaseError;
    if (!NEBDbConnection::executeStatementsFromArray(*statements, &databaseError) && !databaseError.domain.empty())
        return databaseError;
    return std::nullopt;
}

std::optional<std::string> DatabaseScriptsBundle::getProcedureSyntaxForLineDictionary(const ns::Value& line) {
    const ns::Value& name = line["statement"];
    if (ns::isNullOrBlank(name)) return std::nullopt;

    std::string call = "exec " + ns::trimmingWhitespaceAndNewlines(name.stringValue());
    bool first = true;
    for (const ns::Value& item : line["arguments"].array()) {
        std::string argument = ns::trimmingWhitespaceAndNewlines(item.stringValue());
        if (argument.empty()) continue;
        bool present = true;
        if (std::optional<std::string> value = placeholderValue(argument, present)) {
            if (!present) continue;
            // Session values are quoted for the server, so that a hostile code cannot change the call.
            argument += " = " + serverTextLiteral(*value, ServerLiteralPlace::procedureArgument);
        }
        call += first ? " " : " ,";
        call += argument;
        first = false;
    }
    return call;
}

// ---- The synchroniser's view of the PROCEDURE lines ---------------------------------------------------------------

std::optional<DatabaseScriptsBundle::PendingProceduresDictionary>
DatabaseScriptsBundle::getPendingProceduresDictionary() {
    std::lock_guard lock(progressLock());
    std::vector<std::string> versions = getVersionsToUpgradeArrayForType(kTypeProcedure);
    if (versions.empty()) return std::nullopt;

    std::string dataSource = NEBOrmModel::getDatasourceName();
    ns::Value progress = readProgressList();
    PendingProceduresDictionary pending;
    for (const std::string& version : versions) {
        std::optional<ns::Array> lines = getLinesForVersion(version, dataSource, kTypeProcedure);
        if (!lines) continue;
        const ns::Value& flags = progress[version][dataSource][kTypeProcedure];
        std::vector<PendingProcedure> calls;
        for (std::size_t k = 0; k < lines->size(); ++k) {
            if (k < flags.count() && flags.at(k).integerValue() != 0) continue;
            if (std::optional<std::string> call = getProcedureSyntaxForLineDictionary((*lines)[k]))
                calls.push_back({std::move(*call), static_cast<std::int64_t>(k)});
        }
        if (!calls.empty()) pending.emplace(version, std::move(calls));
    }
    return pending;
}

bool DatabaseScriptsBundle::updatePendingForProcedureForIndex(std::int64_t index, const std::string& version) {
    if (index < 0 || ns::isBlank(version)) return false;
    std::lock_guard lock(progressLock());
    std::string dataSource = NEBOrmModel::getDatasourceName();
    if (ns::isBlank(dataSource)) return false;

    ns::Value progress;
    ns::Value& entry = getDatabaseDictionaryForPlistDictionary(progress, dataSource, version);
    ns::Array flags = entry[kTypeProcedure].isArray() ? entry[kTypeProcedure].array() : ns::Array();
    // The list covers every line of the version, not only those up to the index: a list that ended at the index
    // would read as complete while later lines are still to be called.
    const auto position = static_cast<std::size_t>(index);
    const std::size_t lineCount = getLinesForVersion(version, dataSource, kTypeProcedure).value_or(ns::Array()).size();
    if (flags.size() < std::max(position + 1, lineCount)) flags.resize(std::max(position + 1, lineCount), ns::Value(0));
    flags[position] = ns::Value(1);
    entry.set(kTypeProcedure, ns::Value(std::move(flags)));
    return writeProgressList(progress);
}

// ---- The progress list ------------------------------------------------------------------------------------------

bool DatabaseScriptsBundle::writeToPlistForVersion(const std::string& version, const std::string& dataSource,
                                                   const ns::Value& detailArray, const std::string& type) {
    if (ns::isBlank(dataSource)) return false;
    std::lock_guard lock(progressLock());
    std::string versionName = ns::isBlank(version) ? dbVersionName() : version;
    ns::Value flags = detailArray.isArray() ? detailArray : ns::Value(ns::Array());

    ns::Value progress;
    ns::Value& entry = getDatabaseDictionaryForPlistDictionary(progress, dataSource, versionName);
    if (ns::isBlank(type)) {
        entry.set(kTypeScript, flags);
        entry.set(kTypeProcedure, flags);
    } else {
        entry.set(type, flags);
    }
    return writeProgressList(progress);
}

ns::Value& DatabaseScriptsBundle::getDatabaseDictionaryForPlistDictionary(ns::Value& plistDictionary,
                                                                          const std::string& dataSource,
                                                                          const std::string& version) {
    plistDictionary = readProgressList();
    ns::Value& versionEntry = plistDictionary.mutableDictionary()[ns::Value(version)];
    if (!versionEntry.isDictionary()) versionEntry = ns::Value(ns::Dictionary());
    ns::Value& dataSourceEntry = versionEntry.mutableDictionary()[ns::Value(dataSource)];
    if (!dataSourceEntry.isDictionary()) dataSourceEntry = ns::Value(ns::Dictionary());
    return dataSourceEntry;
}

// ---- Installing the database file ---------------------------------------------------------------------------------

bool DatabaseScriptsBundle::copyDatabaseFile(const std::string& name, const std::string& workingPath,
                                             const std::string& dataSource, ns::Error* error) {
    if (ns::isBlank(name) || ns::isBlank(workingPath)) return false;
    ns::FileManager& files = ns::FileManager::defaultManager();
    std::string bundled = ns::appendingPathComponent(ns::Bundle::main()->resourcePath(), name);
    if (!files.fileExists(bundled) || files.fileExists(workingPath)) return false;
    if (!files.copyItem(bundled, workingPath, error)) return false;
    writeToPlistForVersion(dbVersionName(), dataSource, ns::Value(), std::string());
    return true;
}

// ---- Settings -----------------------------------------------------------------------------------------------------

// Read here from the synchronisation settings ("OTHER" / "ProcedureVersionName") until the synchroniser's own
// settings reader exists; then this answers what that reader answers.
std::string DatabaseScriptsBundle::procedureVersionName() {
    return SynchroMethods::defaultMethods().synchroProcedureVersionName();
}
