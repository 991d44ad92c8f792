// The server procedures that requests may call with "exec dbo.<name> @a = ..., @b = ...".
//
// A procedure is C++ code that runs inside the request's transaction on the central database and answers rows
// (dictionaries; for procedures whose rows a device runs, {"Statement", "LogId", "InsDate"}). It fails by
// throwing (SqlError or any std::exception); the whole request is then rolled back and the device is answered
// with the exception's text. Names match in any letter case. Subsystems add their procedures with add() or
// addFamily(); a name that nothing matches is refused before any statement of the request runs.
//
// All operations are thread-safe. A procedure may be called from several request threads, one at a time (the
// central database is held for the whole request).
#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "SqlDialect.h"
#include "ns/Value.h"

namespace devserver {

class CentralDatabase;

// One call as received.
struct ProcedureCall {
    std::string name;                          // as the request wrote it, without a schema prefix
    std::vector<ProcedureArgument> arguments;  // in call order, names without "@"
    ns::Value terminal;                        // the request's device, or the null object
    std::string callDate;                      // local time, "yyyy-MM-dd HH:mm:ss.SSS"

    // The value of the named argument (without "@", any letter case); nil when the call has none.
    const ns::Value& argument(std::string_view argumentName) const;
    // The argument as an integer: `fallback` when it is missing, null or not a number.
    std::int64_t integerArgument(std::string_view argumentName, std::int64_t fallback) const;
};

using Procedure = std::function<ns::Array(CentralDatabase& database, const ProcedureCall& call)>;

class ProcedureRegistry {
public:
    // Registers (or replaces) the procedure of one name.
    void add(const std::string& name, Procedure procedure);
    // Registers a procedure for every name made of the prefix, a non-empty word and the suffix
    // (for example "spc_" + version + "_synchronization"). Names registered with add() take precedence.
    void addFamily(const std::string& prefix, const std::string& suffix, Procedure procedure);
    // The procedure a name calls; nullopt when none is registered.
    std::optional<Procedure> find(std::string_view name) const;
    // Whether an exact name (not a family) is registered.
    bool contains(std::string_view name) const;
    // The names registered with add(), and each family as "prefix*suffix", sorted.
    std::vector<std::string> names() const;

private:
    struct Family {
        std::string prefix;
        std::string suffix;
        Procedure procedure;
    };
    mutable std::mutex m_mutex;
    std::vector<std::pair<std::string, Procedure>> m_procedures;  // lower-case name
    std::vector<Family> m_families;                               // lower-case prefix and suffix
};

}  // namespace devserver
