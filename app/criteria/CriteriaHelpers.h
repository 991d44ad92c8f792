// CriteriaHelpers: small helpers that several criteria method classes share (not a public interface): the session
// user's code and the arguments of the server procedures the criteria call.
//
// Threads: any thread.
#pragma once

#include <string>
#include <string_view>

#include "GeneralClasses/Globals.h"
#include "Synchro/ServerTextLiteral.h"

namespace criteriahelpers {

// The code of the session's user; "" without one.
inline std::string currentUserCode() { return Globals::sharedSingletonInstance()->iuserCode().value_or(""); }

// The whole literal, N'...', of a text passed as an argument of a server procedure.
inline std::string procedureArgument(std::string_view text) {
    return serverTextLiteral(text, ServerLiteralPlace::procedureArgument);
}

}  // namespace criteriahelpers
