/*
 * Brings a central database up to date from a folder of property lists and collects the procedure
 * names those lists mention. Both jobs start from versions(), which turns file names into a sorted
 * list, and load a version's content through readList(). applyPending() asks server_version what
 * is done, so that table must exist beforehand, and passes the SCRIPT lines to runLine() inside
 * one transaction per version. No state is kept here between calls; progress is recorded in the
 * database alone.
 */
#include "VersionScripts.h"

#include <algorithm>

#include "CentralDatabase.h"
#include "ChangeLog.h"
#include "ns/FileManager.h"
#include "ns/PropertyList.h"
#include "ns/Strings.h"

namespace devserver {

namespace {

constexpr const char* kListExtension = "plist";

ns::Value readList(const std::string& folder, const std::string& version) {
    const std::string path = ns::appendingPathComponent(folder, version + "." + kListExtension);
    ns::Error error;
    auto list = ns::PropertyList::readFile(path, &error);
    // A file that parses but has another root, such as an array, is refused too, because the
    // callers look lists up by key.
    if (!list || !list->isDictionary())
        throw ScriptError("Version " + version + ": cannot read " + path + " (" + error.localizedDescription() + ")");
    return *list;
}

std::string procedureName(const ns::Value& line) {
    std::string name = ns::trimmingWhitespaceAndNewlines(line["statement"].stringValue());
    // Cuts at the last dot: "dbo.GetItems" gives "GetItems". A statement ending in a dot gives an
    // empty name, which procedureNames() drops.
    const auto dot = name.rfind('.');
    if (dot != std::string::npos) name = name.substr(dot + 1);
    return name;
}

bool tableHasColumn(CentralDatabase& database, const std::string& table, const std::string& column, bool* tableExists) {
    const TableShape shape = ChangeLog::shapeOf(database, table);
    *tableExists = !shape.columns.empty();
    // SQL column names ignore case, so "itemcode" has to match "ItemCode"; otherwise the ALTER
    // would run and fail on a duplicate column.
    return std::any_of(shape.columns.begin(), shape.columns.end(), [&](const std::string& c) {
        return ns::compare(c, column, ns::CompareOptions::caseInsensitive) == ns::ComparisonResult::orderedSame;
    });
}

// Runs one SCRIPT line; throws with the line's message and the failure.
void runLine(CentralDatabase& database, const ns::Value& line, const std::string& company) {
    const std::string type = ns::uppercased(ns::trimmingWhitespaceAndNewlines(line["type"].stringValue()));
    const std::string message = line["message"].stringValue();
    // The type is checked before the skips below, so an unknown type fails the version even when
    // its statement is blank.
    if (type != "TABLE" && type != "ALTER" && type != "STATEMENT")
        throw ScriptError(message + " Not A proper Type (Table | Alter | Statement)");
    // An ALTER line without a table or column name cannot be checked and goes straight to
    // execution. Returning early counts as success, so the version is still recorded.
    if (type == "ALTER" && !ns::isNullOrBlank(line["table"]) && !ns::isNullOrBlank(line["column"])) {
        bool tableExists = false;
        if (tableHasColumn(database, line["table"].stringValue(), line["column"].stringValue(), &tableExists) ||
            !tableExists)
            return;
    }
    // Unlike the type, the company is compared exactly, without trimming or changing case.
    if (type == "STATEMENT" && !ns::isNullOrBlank(line["bundle"]) && line["bundle"].stringValue() != company) return;
    const std::string statement = line["statement"].stringValue();
    if (ns::isBlank(statement)) return;
    try {
        database.execute(statement);
    } catch (const SqlError& e) {
        throw ScriptError((message.empty() ? "" : message + ": ") + e.what());
    }
}

}  // namespace

int VersionScripts::compareVersions(std::string_view a, std::string_view b) {
    return static_cast<int>(ns::compare(a, b, ns::CompareOptions::numeric));
}

std::vector<std::string> VersionScripts::versions(const std::string& folder) {
    std::vector<std::string> out;
    const auto names = ns::FileManager::defaultManager().contentsOfDirectory(folder);
    if (!names) return out;
    for (const auto& name : *names) {
        if (ns::pathExtension(name) != kListExtension) continue;
        const std::string version = ns::deletingPathExtension(name);
        if (!version.empty()) out.push_back(version);
    }
    std::sort(out.begin(), out.end(),
              [](const std::string& a, const std::string& b) { return compareVersions(a, b) < 0; });
    return out;
}

std::vector<std::string> VersionScripts::applyPending(CentralDatabase& database, const std::string& folder,
                                                      const std::string& company) {
    std::vector<std::string> applied;
    for (const auto& version : versions(folder)) {
        const auto done = database.query("SELECT 1 FROM server_version WHERE version = ?1", {ns::Value(version)});
        // Only the version's name is looked up, so editing a list that is already recorded has no
        // effect on this database.
        if (!done.rows.empty()) continue;
        const ns::Value list = readList(folder, version);
        const ns::Array& lines = list["SCRIPT"].array();
        // Declared outside the lambda so that the handler below can tell which line was running.
        std::size_t index = 0;
        try {
            database.transaction([&] {
                for (index = 0; index < lines.size(); ++index) runLine(database, lines[index], company);
                // Part of the same transaction as the lines, so neither can be kept without the
                // other. The time is SQL text and must be concatenated, while the version is bound
                // as a parameter.
                database.query(std::string("INSERT INTO server_version (version, applied_date) VALUES (?1, ") +
                                   ChangeLog::kNowExpression + ")",
                               {ns::Value(version)});
            });
        } catch (const std::exception& e) {
            throw ScriptError("Version " + version + ", SCRIPT line " + std::to_string(index + 1) + ": " + e.what());
        }
        applied.push_back(version);
    }
    return applied;
}

std::vector<std::string> VersionScripts::procedureNames(const std::string& folder) {
    std::vector<std::string> out;
    for (const auto& version : versions(folder)) {
        const ns::Value list = readList(folder, version);
        for (const auto& line : list["PROCEDURE"].array()) {
            const std::string name = procedureName(line);
            // A linear search instead of a set keeps the names in the order of their first
            // appearance, oldest version first.
            if (!name.empty() && std::find(out.begin(), out.end(), name) == out.end()) out.push_back(name);
        }
    }
    return out;
}

}  // namespace devserver
