// Private: decoding and encoding of UTF-8 text, counted the way the platform counts text (UTF-16 code units).
// Malformed input never fails: each byte that does not start a well-formed sequence reads as U+FFFD.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ns::detail {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// The code point that starts at byte `i` of `s`; advances `i` past it. Requires i < s.size().
inline char32_t decodeUtf8(std::string_view s, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char b0 = byte(i);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    std::size_t need = 0;
    char32_t cp = 0, min = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 1, cp = b0 & 0x1F, min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 2, cp = b0 & 0x0F, min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 3, cp = b0 & 0x07, min = 0x10000;
    } else {
        ++i;
        return kReplacementCharacter;
    }
    if (i + need >= s.size()) {  // truncated sequence
        ++i;
        return kReplacementCharacter;
    }
    for (std::size_t k = 1; k <= need; ++k) {
        unsigned char b = byte(i + k);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return kReplacementCharacter;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return kReplacementCharacter;
    }
    i += need + 1;
    return cp;
}

// The length in bytes of the well-formed UTF-8 sequence that starts at byte `i` of `s`, or 0 when the bytes there
// are not one (a stray continuation byte, a truncated or overlong sequence, a surrogate). Requires i < s.size().
inline std::size_t wellFormedSequenceLength(std::string_view s, std::size_t i) {
    std::size_t next = i;
    decodeUtf8(s, next);
    // A malformed sequence reads as one replacement character of one byte; a well-formed one of non-ASCII has two or
    // more, so a U+FFFD written in the text itself (three bytes) still counts as well-formed.
    const bool wellFormed = static_cast<unsigned char>(s[i]) < 0x80 || next - i > 1;
    return wellFormed ? next - i : 0;
}

inline void appendUtf8(std::string& out, char32_t cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) cp = kReplacementCharacter;  // a lone surrogate has no UTF-8 form
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp <= 0x10FFFF) {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        appendUtf8(out, kReplacementCharacter);
    }
}

// The part of the text between the leading and the trailing code points for which strip(codePoint) is true
// (empty when every code point is).
template <class Strip>
std::string_view trimmedBy(std::string_view s, Strip strip) {
    std::size_t first = s.size(), last = 0;
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t start = i;
        if (strip(decodeUtf8(s, i))) continue;
        if (first == s.size()) first = start;
        last = i;
    }
    if (first == s.size()) return {};
    return s.substr(first, last - first);
}

// UTF-16 code units of a code point: 2 for those outside the basic plane (emoji), else 1.
inline constexpr std::size_t utf16Units(char32_t cp) { return cp >= 0x10000 ? 2 : 1; }

}  // namespace ns::detail
