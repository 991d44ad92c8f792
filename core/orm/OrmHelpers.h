// OrmHelpers: small helpers that several classes of the object-relational layer share (not a public interface):
// the look-up of a name in a column list, the raising of a failure the connection holder reported, and the reason
// the model lookups give for a class that is not a record class.
//
//     if (ormhelpers::containsName(cls.columnsThatExistOnlyInLogModel(), column)) ...
//     if (holderError.isSet()) ormhelpers::raiseHolderError(holderError);
//
// Threads: pure functions, safe from any thread.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "ns/Error.h"
#include "ns/Exception.h"

namespace ormhelpers {

// The reason of the exception raised when a class given to a model lookup is not a record class.
inline constexpr const char* kInvalidClassReason = "Invalid class type specified.";

// Whether the list holds the name (exactly, letter case included).
inline bool containsName(const std::vector<std::string>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Raises the failure the holder reported, under the name it carries.
[[noreturn]] inline void raiseHolderError(const ns::Error& error) {
    throw ns::Exception(error.userInfo["name"].stringValue(), error.domain, error.userInfo);
}

}  // namespace ormhelpers
