// Private: ASCII-only character tests and comparisons shared by the foundation's parsers (URLs, predicates, property
// lists, HTTP headers, mail messages, hex text). They never depend on the C locale.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ns::detail {

inline bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// The value of a hexadecimal digit of either case, or -1 when `c` is not one.
inline int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

inline char asciiLowercased(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// `text` with A-Z lowered and every other byte kept (HTTP field names, URL schemes).
inline std::string asciiLowercased(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = asciiLowercased(c);
    return out;
}

inline bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (asciiLowercased(a[i]) != asciiLowercased(b[i])) return false;
    return true;
}

// `text` without the spaces, tabs, carriage returns and line feeds at either end.
inline std::string_view trimmedAsciiWhitespace(std::string_view text) {
    constexpr std::string_view kSpace = " \t\r\n";
    const std::size_t first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

// -1, 0 or 1 as `a` orders before, with or after `b` under operator<.
template <class T>
int compareThreeWay(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace ns::detail
