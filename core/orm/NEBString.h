// NEBString: three string helpers of the database layer: the first word of a statement (the connection's
// privilege check), the setter name of a column (the row reader), and the keyword checks of the statement
// builders.
//
// Static functions without shared state; thread-safe.
#pragma once

#include <string>
#include <string_view>

#include "ns/CustomCharacterSet.h"
#include "ns/RegularExpression.h"

class NEBString {
public:
    NEBString() = delete;

    // The text up to the first character of `stopCharacters`, after skipping leading white space and line ends
    // as the platform scanner does; "" when nothing is left to read or the text starts with a stop character.
    static std::string firstTokenInString(std::string_view text, const ns::CustomCharacterSet& stopCharacters);

    // The text with its first character upper-cased (full mapping: "ß" gives "SS"); "" stays "".
    static std::string capitalizeFirstCharacterInString(std::string_view text);

    // True when the pattern compiles with the options and is found exactly once when searching the whole
    // text; false for a pattern that does not compile. Compiles the pattern at every call: code that checks
    // often keeps a compiled expression and uses the overload below.
    static bool matchesRegex(std::string_view text, std::string_view pattern, ns::RegularExpression::Options options);
    // The same with an expression compiled once; false when the expression is not valid.
    static bool matchesRegex(std::string_view text, const ns::RegularExpression& expression);
};
