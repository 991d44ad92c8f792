// The central schema from a database-scripts folder: the same version lists that build a device's database.
//
// A folder holds one property list per version, named after the version ("3.6.1.plist"); its root dictionary has a
// "SCRIPT" list of lines and a "PROCEDURE" list. SCRIPT lines are dictionaries with "type" (TABLE, ALTER or
// STATEMENT, any case and blanks around), "statement", and for ALTER "table" and "column" (the line is skipped when
// the table has that column already, or has no columns at all), for STATEMENT "bundle" (the line runs only for that
// company identifier when it is not blank), and an optional "message". PROCEDURE lines name procedures that devices
// call on the server after their upgrade ("statement", with or without a "dbo." prefix).
//
// Versions are compared part by part as numbers ("3.10" follows "3.9"). Each version is applied once: in one
// transaction, recorded in server_version, so a failing line leaves nothing of its version behind and stops the
// versions after it.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace devserver {

class CentralDatabase;

// A version list that cannot be read or a line that fails: the message names the version and the line.
class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class VersionScripts {
public:
    // <0, 0 or >0 as version a comes before, with or after b.
    static int compareVersions(std::string_view a, std::string_view b);
    // The versions of the folder's lists, oldest first; empty when the folder is missing.
    static std::vector<std::string> versions(const std::string& folder);

    // Applies the versions not yet recorded, oldest first, and answers them. Throws ScriptError at the first line
    // that fails (its version is rolled back; earlier versions stay applied).
    static std::vector<std::string> applyPending(CentralDatabase& database, const std::string& folder,
                                                 const std::string& company);

    // The procedure names of every PROCEDURE line of the folder, without a schema prefix, each once.
    static std::vector<std::string> procedureNames(const std::string& folder);
};

}  // namespace devserver
