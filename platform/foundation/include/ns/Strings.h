// Text helpers with the platform's string semantics.
//
// Text is UTF-8 in std::string, but every length, location and range below counts UTF-16 code units, as the
// platform counts characters: "é" is 1, an emoji outside the basic plane is 2. Malformed UTF-8 reads as U+FFFD,
// one per bad byte. A range or location past the end is clamped to the end where the platform would raise. All
// functions are pure and safe from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ns/Value.h"

namespace ns {

// "Not found" as a location, as the platform spells it (the largest signed integer).
inline constexpr std::size_t NotFound = static_cast<std::size_t>(INT64_MAX);

// A range of UTF-16 code units.
struct Range {
    std::size_t location{NotFound};
    std::size_t length{0};

    bool found() const { return location != NotFound; }
    std::size_t end() const { return location + length; }
    bool operator==(const Range&) const = default;
};

// Options of comparison and search; combine with |.
enum class CompareOptions : unsigned {
    none = 0,
    caseInsensitive = 1u << 0,
    // Code unit by code unit; without it, canonically equivalent texts ("é" and "e" + combining acute) match.
    literal = 1u << 1,
    // Search from the end.
    backwards = 1u << 2,
    // Match only at the start (or, with backwards, at the end).
    anchored = 1u << 3,
    // Runs of digits compare by their value: "file2" before "file10", "3.9" before "3.10".
    numeric = 1u << 6,
    diacriticInsensitive = 1u << 7,
};
constexpr CompareOptions operator|(CompareOptions a, CompareOptions b) {
    return static_cast<CompareOptions>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool hasOption(CompareOptions set, CompareOptions option) {
    return (static_cast<unsigned>(set) & static_cast<unsigned>(option)) != 0;
}

enum class ComparisonResult { orderedAscending = -1, orderedSame = 0, orderedDescending = 1 };

// The platform's predefined character sets.
enum class CharacterSet {
    whitespace,             // space separators and tab
    newlines,               // U+000A..U+000D, U+0085, U+2028, U+2029
    whitespaceAndNewlines,  // both of the above
    decimalDigits,          // decimal digits of any script
    letters,                // letters and combining marks
    alphanumerics,          // letters, marks and numbers
    punctuation,
    uppercaseLetters,
    lowercaseLetters,
    controlCharacters,  // control (Cc: U+0000..U+001F, U+007F..U+009F) and format (Cf) characters
};
bool characterSetContains(CharacterSet set, char32_t codePoint);

// --- UTF-16 counting ---

// The length in UTF-16 code units.
std::size_t utf16Length(std::string_view s);
// The UTF-16 offset of a byte offset (clamped to the text); a byte inside a character counts from its start.
std::size_t utf16OffsetForByteOffset(std::string_view s, std::size_t byteOffset);
// The byte offset of a UTF-16 offset (clamped to the text). An offset between the two halves of a surrogate pair
// gives the start of that character, so that a cut never leaves half an emoji behind.
std::size_t byteOffsetForUtf16Offset(std::string_view s, std::size_t utf16Offset);
// The text of a UTF-16 range, clamped to the text (ends inside a surrogate pair move as above).
std::string substringUtf16(std::string_view s, std::size_t location, std::size_t length);
std::string substringUtf16(std::string_view s, Range range);
// The text with a UTF-16 range (clamped to the text) replaced.
std::string replacingUtf16Range(std::string_view s, std::size_t location, std::size_t length,
                                std::string_view replacement);
std::string replacingUtf16Range(std::string_view s, Range range, std::string_view replacement);
// The text converted to and from UTF-16 code units (malformed units read as U+FFFD).
std::u16string toUtf16(std::string_view s);
std::string fromUtf16(std::u16string_view s);
// Whether the bytes are well-formed UTF-8 throughout (no stray or truncated sequence, no overlong form, no
// surrogate): only such text has a JSON or XML form and reaches a reader unchanged.
bool isWellFormedUtf8(std::string_view s);

// --- blank and trimming ---

// The text without leading and trailing characters of the set.
std::string trimmingCharacters(std::string_view s, CharacterSet set);
// The text without leading and trailing white space and line ends (Unicode-aware: no-break space, em space,
// U+2028 and the like are trimmed too; zero-width characters are not, as on the platform).
std::string trimmingWhitespaceAndNewlines(std::string_view s);
// The system's one "blank" test: true when the text is empty after trimming white space and line ends.
bool isBlank(std::string_view s);
// True for nil, the null object and blank text; false for any other value (numbers, dates, objects).
bool isNullOrBlank(const Value& value);

// --- case and folding (locale-independent, full Unicode mappings: "ß" uppercases to "SS") ---

std::string lowercased(std::string_view s);
std::string uppercased(std::string_view s);
// Each word's first character in upper case and the rest in lower case; words are separated by white space and
// line ends ("hello wORLD" -> "Hello World").
std::string capitalized(std::string_view s);
// The text folded for search and comparison: case-folded and/or stripped of diacritics, then composed, so that
// "Ελένη" and "ελενη", "José" and "jose" fold to the same text.
std::string folded(std::string_view s, bool caseInsensitive, bool diacriticInsensitive);

// --- comparison and search ---

// Orders two texts by UTF-16 code units after the options' folding (never by locale; see localizedCompare).
ComparisonResult compare(std::string_view a, std::string_view b, CompareOptions options = CompareOptions::none);
// Orders two texts by the collation rules of the current locale (Locale::current()), as for sorted lists shown to
// people; caseInsensitive, diacriticInsensitive and numeric apply.
ComparisonResult localizedCompare(std::string_view a, std::string_view b,
                                  CompareOptions options = CompareOptions::none);
// The UTF-16 range of the first (or, with backwards, last) occurrence of `needle`; {NotFound, 0} when there is
// none. An empty needle is never found, as on the platform.
Range rangeOf(std::string_view s, std::string_view needle, CompareOptions options = CompareOptions::none);
bool contains(std::string_view s, std::string_view needle, CompareOptions options = CompareOptions::none);
// Literal prefix and suffix tests; an empty prefix or suffix is never found.
bool hasPrefix(std::string_view s, std::string_view prefix);
bool hasSuffix(std::string_view s, std::string_view suffix);

// --- splitting and joining ---

// The pieces between occurrences of the separator (literal): "a,,b" by "," gives {"a", "", "b"}; a text without
// the separator, and any text with an empty separator, gives {text}.
std::vector<std::string> componentsSeparatedBy(std::string_view s, std::string_view separator);
std::string joined(const std::vector<std::string>& parts, std::string_view separator);
// Every occurrence of `target` replaced, left to right, without overlaps; an empty target changes nothing. The
// options choose what counts as an occurrence (case, diacritics, canonical equivalence), but unlike rangeOf a match
// is made of whole characters of the text whatever follows it: a quote before a combining mark or next to bytes that
// are not UTF-8 is replaced like any other, and no part of a character is ever replaced.
std::string replacingOccurrences(std::string_view s, std::string_view target, std::string_view replacement,
                                 CompareOptions options = CompareOptions::none);

// Reads tokens from the front of a text, as the platform's scanner does: each scan first skips the characters to
// be skipped (white space and line ends unless changed), then reads what it is asked for, and on failure leaves
// the location where it was. Locations count UTF-16 code units. One scanner belongs to one thread at a time.
class Scanner {
public:
    explicit Scanner(std::string text) : m_text(std::move(text)) {}

    // An optional sign and decimal digits; false (location unchanged) when there are no digits. Out of range
    // saturates to the largest or smallest value, as on the platform.
    bool scanInteger(std::int64_t* value = nullptr);
    // A decimal number with "." as separator and an optional exponent; false when none.
    bool scanDouble(double* value = nullptr);
    // The exact text (case-insensitive unless caseSensitive); false when it does not follow.
    bool scanString(std::string_view text, std::string* into = nullptr);
    // Everything up to (not including) the text or the end; false when nothing was read.
    bool scanUpToString(std::string_view text, std::string* into = nullptr);
    // The longest run of characters of the set; false when none.
    bool scanCharactersFromSet(CharacterSet set, std::string* into = nullptr);
    // The longest run of characters outside the set; false when none.
    bool scanUpToCharactersFromSet(CharacterSet set, std::string* into = nullptr);
    // True when only characters to be skipped are left.
    bool isAtEnd() const;

    // The location in UTF-16 code units; setting it beyond the end clamps to the end.
    std::size_t scanLocation() const;
    void setScanLocation(std::size_t utf16Location);
    // The set skipped before each scan; skipNothing() turns skipping off.
    void setCharactersToBeSkipped(CharacterSet set) {
        m_skip = set;
        m_skipping = true;
    }
    void skipNothing() { m_skipping = false; }
    bool caseSensitive() const { return m_caseSensitive; }
    void setCaseSensitive(bool on) { m_caseSensitive = on; }
    const std::string& string() const { return m_text; }

private:
    std::size_t skipped() const;

    std::string m_text;
    std::size_t m_byte{0};
    CharacterSet m_skip{CharacterSet::whitespaceAndNewlines};
    bool m_skipping{true};
    bool m_caseSensitive{false};
};

}  // namespace ns
