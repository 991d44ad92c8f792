// DatabaseScriptsBundle: brings the local database of the active data source (NEBOrmModel::getDatasourceName())
// up to the schema of the running application.
//
// The resource bundle "DatabaseScripts.bundle" of the application bundle holds one folder per data source and,
// in it, one property list per database version ("3.7.0.plist": the version name is the file name without its
// extension). Each version list has two arrays of lines:
//
//     "SCRIPT"     run on the local database, in order: {"type": "TABLE" | "ALTER" | "STATEMENT",
//                  "statement": SQL, "table" / "column": ALTER lines, skipped when the column exists,
//                  "bundle": STATEMENT lines, run only for that CompanyIdentifier, "message": heads the error}
//     "PROCEDURE"  server procedures the synchroniser calls through the web service: {"statement": procedure
//                  name, "arguments": [placeholder or literal argument text]}
//
// The progress list "DatabasesVersions.plist" in the application's library folder records which lines are done:
//
//     version name -> data source -> { "SCRIPT": [flags], "PROCEDURE": [flags] }     (1 done, 0 not done)
//
// A type is complete for a version when its list exists and holds no 0 (an empty list included). Version names
// compare part by part as numbers ("3.10" follows "3.9"). The progress list is read from disk at every operation
// and always written atomically (a temporary file renamed over it), so a crash never leaves half a list.
//
// All operations are class-level and thread-safe: every read-modify-write of the progress list, and every run of
// pending lines, holds one process-wide lock.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ns/Error.h"
#include "ns/URL.h"
#include "ns/Value.h"

class DatabaseScriptsBundle {
public:
    DatabaseScriptsBundle() = delete;

    // The line types of a version file and of the progress list.
    static constexpr const char* kTypeScript = "SCRIPT";
    static constexpr const char* kTypeProcedure = "PROCEDURE";
    // The error domain when the progress list cannot be written after a version ran.
    static constexpr const char* kCannotSavePlistError = "Cannot save to plist.";

    // One pending call of a server procedure: its call text and the index of its line in the version's
    // "PROCEDURE" list (the index to mark done, not the call's position among the pending calls).
    struct PendingProcedure {
        std::string statement;
        std::int64_t index{0};
    };
    // Version name -> its pending calls, in line order.
    using PendingProceduresDictionary = std::map<std::string, std::vector<PendingProcedure>>;

    // ---- Where things are ----

    // The URL of "DatabaseScripts.bundle" inside the application bundle; nullopt when the bundle has none.
    static std::optional<ns::URL> getResourceURL();
    // The path of "DatabasesVersions.plist" in the application's library folder; "" while that folder cannot be
    // had.
    static std::string getPlistPath();

    // The version names of the data source's folder in the script bundle, oldest first (each once); empty when
    // the bundle or the folder is missing, or the data source is blank.
    static std::vector<std::string> getVersionNamesForDatasource(const std::string& dataSource);
    // The lines of one type of one version file of the data source; nullopt when the file cannot be read as a
    // property list, an empty array when it has no such list.
    static std::optional<ns::Array> getLinesForVersion(const std::string& version, const std::string& dataSource,
                                                       const std::string& type);

    // ---- Pending versions ----

    // The pending versions of the type ("SCRIPT" or "PROCEDURE") for the active data source, oldest first; empty
    // when none. Without a progress list, first writes one with the bundle's "DBVersion" complete for the active
    // data source (a new installation is at the shipped database's version). The baseline is the newest version
    // of the progress list whose lines of the type are all done (an incomplete version older than it is not tried
    // again); every version file above it is pending.
    static std::vector<std::string> getVersionsToUpgradeArrayForType(const std::string& type);
    // YES when at least one version has pending SCRIPT lines.
    static bool shouldRunPendingScriptsForDatabase();

    // ---- Running ----

    // Runs the pending SCRIPT versions, oldest first. YES when all ran; NO with the error of the first failure
    // (the later versions are not run). Blocks the caller while the statements run.
    static bool runPendingScriptsForDatabaseWithError(ns::Error* error);
    // The same for PROCEDURE lines, each sent directly through the web service and its answer statements run
    // locally in one transaction. A line is not counted done while the synchronisation address is unreachable:
    // the run then stops with an error. Blocks the caller while the requests run.
    static bool runPendingProceduresForDatabaseWithError(ns::Error* error);
    // Runs the pending versions of the type: each version starts its flags of the type afresh and runs its lines
    // in order (1 for each line run or skipped; at the first failure a 0 and the version stops), then the progress
    // list is written. Nullopt on success; else the error of the first failing version, or kCannotSavePlistError
    // (code 0) when the list could not be written.
    static std::optional<ns::Error> runPendingType(const std::string& type);

    // Runs one SCRIPT line on the main data source. Nullopt when it ran or was skipped (ALTER whose column exists
    // or whose table has no columns; STATEMENT for another company; an empty statement). Otherwise an error whose
    // domain is "Message: <message>\n\nException:\n..." and whose code is 0: for a type other than TABLE, ALTER
    // or STATEMENT, or a raised database failure (also of an ALTER line's column query).
    static std::optional<ns::Error> executeScriptForLineDictionary(const ns::Value& line);
    // Sends one PROCEDURE line's call through the web service and runs the statements it answers in one
    // transaction. Nullopt when that succeeded, or when nothing was tried (blank procedure name, synchronisation
    // address unreachable); else the error of the request or of the statements.
    static std::optional<ns::Error> executeProcedureForLineDictionary(const ns::Value& line);
    // The call text of a PROCEDURE line: "exec <name>" then its arguments that are not blank, the first after a
    // space and every further one after " ,". Placeholders become "<placeholder> = N'<value>'" with every quote of
    // the value doubled: "@version_<procedure version name>" the application version, "@dbversion" the bundle's
    // "DBVersion", "@pda" the device identifier, "@store" / "@iuser" the current store / user (left out when there
    // is none). Nullopt for a blank procedure name.
    static std::optional<std::string> getProcedureSyntaxForLineDictionary(const ns::Value& line);

    // ---- The synchroniser's view of the PROCEDURE lines ----

    // The pending calls of every pending PROCEDURE version (a line is pending while its flag is missing or 0;
    // lines with a blank procedure name give no call); only versions with at least one call. Nullopt when no
    // version has pending PROCEDURE lines.
    static std::optional<PendingProceduresDictionary> getPendingProceduresDictionary();
    // Marks the PROCEDURE line at the index of the version done for the active data source and writes the
    // progress list. The flags are padded with 0 to cover every line of the version file (and the index), so the
    // version is complete only once each of its lines is marked. Answers whether the list was written; NO for a
    // negative index or a blank version.
    static bool updatePendingForProcedureForIndex(std::int64_t index, const std::string& version);

    // ---- The progress list ----

    // Sets the flags of one version and data source in the progress list (read from disk, or begun empty) and
    // writes the list. A blank version means the bundle's "DBVersion", nil flags an empty list, a blank type both
    // types. Answers whether the list was written; NO at once for a blank data source.
    static bool writeToPlistForVersion(const std::string& version, const std::string& dataSource,
                                       const ns::Value& detailArray, const std::string& type);
    // Reads the progress list into plistDictionary (an empty dictionary when there is none or it cannot be read)
    // and answers its entry for the version and data source, created when missing. The reference points into
    // plistDictionary: it stays valid, and writes through it land there, while plistDictionary is neither copied
    // nor changed by other means. Not locked: callers that write the list back hold the class's lock (as every
    // operation above does).
    static ns::Value& getDatabaseDictionaryForPlistDictionary(ns::Value& plistDictionary, const std::string& dataSource,
                                                              const std::string& version);

    // ---- Installing the database file ----

    // Copies the bundle resource `name` to `workingPath` when the bundle has it and nothing is at the working
    // path yet; after the copy, records the bundle's "DBVersion" as complete for the data source (empty lists of
    // both types), so that a new installation has nothing pending. Answers whether the file was copied; a failed
    // copy also gives the file system's error. Blank arguments answer NO.
    static bool copyDatabaseFile(const std::string& name, const std::string& workingPath, const std::string& dataSource,
                                 ns::Error* error);

    // The procedure version name of the synchronisation settings, which completes the "@version_" placeholder.
    static std::string procedureVersionName();
};
