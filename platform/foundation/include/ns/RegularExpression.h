// Regular expressions with the platform's syntax and semantics (ICU's), over UTF-8 text with UTF-16 ranges.
//
// An expression is compiled once and immutable afterwards: share it between threads freely; each call matches
// with its own matcher.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ns/Error.h"
#include "ns/Strings.h"

namespace ns {

// One match: the whole match and each capture group, in UTF-16 code units. A group that took no part in the
// match has the range {NotFound, 0}.
struct RegexMatch {
    Range range;
    std::vector<Range> groups;  // groups[0] is the whole match

    std::size_t numberOfRanges() const { return groups.size(); }
    // The range of group `index`; {NotFound, 0} past the last group.
    Range rangeAtIndex(std::size_t index) const { return index < groups.size() ? groups[index] : Range{}; }
};

class RegularExpression {
public:
    enum class Options : unsigned {
        none = 0,
        caseInsensitive = 1u << 0,
        allowCommentsAndWhitespace = 1u << 1,
        // The pattern is literal text.
        ignoreMetacharacters = 1u << 2,
        dotMatchesLineSeparators = 1u << 3,
        // ^ and $ match at the start and end of every line.
        anchorsMatchLines = 1u << 4,
        useUnixLineSeparators = 1u << 5,
        useUnicodeWordBoundaries = 1u << 6,
    };
    // The platform's error domain and code for a pattern that does not compile.
    static constexpr const char* kErrorDomain = "NSCocoaErrorDomain";
    static constexpr std::int64_t kInvalidPatternErrorCode = 2048;

    // Compiles the pattern; check isValid() (an invalid expression matches nothing).
    explicit RegularExpression(std::string_view pattern, Options options = Options::none);
    // The compiled expression, or null with the error set when the pattern is not valid, as the platform's
    // constructor answers nil.
    static std::shared_ptr<RegularExpression> create(std::string_view pattern, Options options = Options::none,
                                                     Error* error = nullptr);
    RegularExpression(const RegularExpression&) = delete;
    RegularExpression& operator=(const RegularExpression&) = delete;
    ~RegularExpression();

    bool isValid() const;
    // Why the pattern did not compile (domain kErrorDomain, code kInvalidPatternErrorCode, the ICU reason and
    // the offset in the description); a default Error when valid.
    const Error& error() const;
    const std::string& pattern() const { return m_pattern; }
    Options options() const { return m_options; }
    std::size_t numberOfCaptureGroups() const;

    // True when the whole text matches, as the "SELF MATCHES" predicate tests.
    bool matchesWholeString(std::string_view text) const;
    // The first match, searching from the start; nullopt when none.
    std::optional<RegexMatch> firstMatch(std::string_view text) const;
    // The first match inside a UTF-16 range of the text (clamped to the text).
    std::optional<RegexMatch> firstMatch(std::string_view text, Range range) const;
    std::vector<RegexMatch> matches(std::string_view text) const;
    std::size_t numberOfMatches(std::string_view text) const;
    // The text with every match replaced by the template: $0..$9 name groups, \ escapes the next character.
    // A template naming a group the expression lacks leaves the text unchanged.
    std::string replacingMatches(std::string_view text, std::string_view replacementTemplate) const;

    // The pattern that matches the text literally, and the template that inserts it literally.
    static std::string escapedPattern(std::string_view text);
    static std::string escapedTemplate(std::string_view text);

private:
    struct Impl;
    std::string m_pattern;
    Options m_options{Options::none};
    std::unique_ptr<Impl> m_impl;
};

constexpr RegularExpression::Options operator|(RegularExpression::Options a, RegularExpression::Options b) {
    return static_cast<RegularExpression::Options>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

}  // namespace ns
