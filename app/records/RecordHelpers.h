// RecordHelpers: small helpers that many record classes share (not a public interface): the session's store and
// language, code lists as values, the pieces of the server procedure calls and of the rows the report procedures
// answer.
//
//     select->whereOperatorValue("store", "=", ns::Value(recordhelpers::currentStoreCode()), "AND");
//     call += ",@pda = N'" + recordhelpers::procedureLiteralBody(globals->pda()) + "'";
//
// Threads: any thread.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "GeneralClasses/Globals.h"
#include "SetupClasses/SettingsBundle.h"
#include "Synchro/ServerTextLiteral.h"
#include "ns/Value.h"

namespace recordhelpers {

// The keyed property of the appointment and document records that mirrors their exist_anonymous column.
inline constexpr std::string_view kIsNewAnonymousKey = "isNewAnonymous";

// A row of a report procedure's answer: fields separated by "[;]", each "number[:]value".
inline constexpr const char* kReportFieldSeparator = "[;]";
inline constexpr const char* kReportValueSeparator = "[:]";

// The code of the session's store; "" without one.
inline std::string currentStoreCode() { return Globals::sharedSingletonInstance()->storeCode().value_or(""); }

// The language the user selected; "" when the setting holds no text.
inline std::string selectedLanguage() { return SettingsBundle::languageSelection().string(); }

// The codes as an array value, for an IN condition.
inline ns::Value codesValue(const std::vector<std::string>& codes) {
    return ns::Value(ns::Array(codes.begin(), codes.end()));
}

// The inside of an N'...' literal (between its quotes) of a text passed as an argument of a server procedure.
inline std::string procedureLiteralBody(std::string_view text) {
    return serverLiteralBody(text, ServerLiteralPlace::procedureArgument);
}

// A name that may become part of a procedure's parameter name: letters, digits and "_" only.
inline bool isPlainName(std::string_view name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

}  // namespace recordhelpers
