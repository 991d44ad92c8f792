// DatabaseScriptsBundle: brings the local database of the active data source up to the schema of the running
// application, and keeps the progress list "DatabasesVersions.plist" in the application's library folder:
//
//     version name -> data source -> { "SCRIPT": [flags], "PROCEDURE": [flags] }     (1 done, 0 not done)
//
// For now it offers what the database connection needs: putting the bundle's database file in place the first
// time a data source is opened, and writing the progress list. The upgrade scripts themselves come later.
//
// All operations are class-level. The progress list is a plain file without a lock of its own: its readers and
// writers are serialised by the application (start-up scripts first, the synchroniser after them).
#pragma once

#include <string>

#include "ns/Error.h"
#include "ns/Value.h"

class DatabaseScriptsBundle {
public:
    DatabaseScriptsBundle() = delete;

    // The line types of a version file and of the progress list.
    static constexpr const char* kTypeScript = "SCRIPT";
    static constexpr const char* kTypeProcedure = "PROCEDURE";

    // The path of "DatabasesVersions.plist" in the application's library folder; "" while that folder cannot be
    // had.
    static std::string getPlistPath();

    // Sets the flags of one version and data source in the progress list (read from disk, or begun empty) and
    // writes the list atomically. A blank version means the bundle's "DBVersion", nil flags an empty list, a blank
    // type both types. Answers whether the list was written; NO at once for a blank data source.
    static bool writeToPlistForVersion(const std::string& version, const std::string& dataSource,
                                       const ns::Value& detailArray, const std::string& type);

    // Copies the bundle resource `name` to `workingPath` when the bundle has it and nothing is at the working
    // path yet; after the copy, records the bundle's "DBVersion" as complete for the data source (empty lists of
    // both types), so that a new installation has nothing pending. Answers whether the file was copied; a failed
    // copy also gives the file system's error. Blank arguments answer NO.
    static bool copyDatabaseFile(const std::string& name, const std::string& workingPath, const std::string& dataSource,
                                 ns::Error* error);
};
