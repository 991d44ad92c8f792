/*
 * Compiles a pattern once with ICU and keeps either the compiled form or an error. The search and
 * replace methods check isValid() first and return an empty result, or the text unchanged, when
 * nothing was compiled. Each search makes its own matcher from the shared pattern, so no position
 * carries over between calls. Text is searched as UTF-16, so ranges count UTF-16 units, not bytes
 * of the caller's string.
 */
#include "ns/RegularExpression.h"

#include <unicode/regex.h>

#include "IcuBridge.h"

namespace ns {

struct RegularExpression::Impl {
    std::unique_ptr<icu::RegexPattern> compiled;  // immutable once made; null when the pattern is invalid
    Error error;
};

namespace {

uint32_t icuFlags(RegularExpression::Options options) {
    using O = RegularExpression::Options;
    const std::pair<O, uint32_t> table[] = {
        {O::caseInsensitive, UREGEX_CASE_INSENSITIVE}, {O::allowCommentsAndWhitespace, UREGEX_COMMENTS},
        {O::ignoreMetacharacters, UREGEX_LITERAL},     {O::dotMatchesLineSeparators, UREGEX_DOTALL},
        {O::anchorsMatchLines, UREGEX_MULTILINE},      {O::useUnixLineSeparators, UREGEX_UNIX_LINES},
        {O::useUnicodeWordBoundaries, UREGEX_UWORD},
    };
    uint32_t flags = 0;
    for (const auto& [option, flag] : table)
        if (static_cast<unsigned>(options) & static_cast<unsigned>(option)) flags |= flag;
    return flags;
}

// ICU gives start -1 for a group that took no part, such as group 2 of (a)|(b) on "a"; that
// becomes a default Range. The end is exclusive: 3 and 7 give location 3, length 4.
Range rangeOf(int32_t start, int32_t end) {
    if (start < 0) return Range{};
    return Range{static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)};
}

// Expects a matcher whose last find() succeeded. Group 0, the whole match, is pushed first, so
// front() below has an element.
RegexMatch matchOf(const icu::RegexMatcher& matcher) {
    RegexMatch match;
    UErrorCode status = U_ZERO_ERROR;
    const int32_t groups = matcher.groupCount();
    match.groups.reserve(static_cast<std::size_t>(groups) + 1);
    for (int32_t g = 0; g <= groups; ++g) {
        // ICU calls do nothing when handed a failed status, so without this reset one failure
        // would blank all later groups.
        status = U_ZERO_ERROR;
        int32_t start = matcher.start(g, status);
        int32_t end = matcher.end(g, status);
        match.groups.push_back(U_SUCCESS(status) ? rangeOf(start, end) : Range{});
    }
    match.range = match.groups.front();
    return match;
}

}  // namespace

RegularExpression::RegularExpression(std::string_view pattern, Options options)
    : m_pattern(pattern), m_options(options), m_impl(std::make_unique<Impl>()) {
    UParseError parseError{};
    UErrorCode status = U_ZERO_ERROR;
    m_impl->compiled.reset(icu::RegexPattern::compile(detail::toIcu(pattern), icuFlags(options), parseError, status));
    // A bad pattern does not throw: compiled stays null, which is what isValid() tests.
    if (U_FAILURE(status)) {
        m_impl->compiled.reset();
        m_impl->error =
            Error::withDescription(kErrorDomain, kInvalidPatternErrorCode,
                                   "The value \xE2\x80\x9C" + m_pattern + "\xE2\x80\x9D is invalid (" +
                                       u_errorName(status) + " at offset " + std::to_string(parseError.offset) + ").");
    }
}

std::shared_ptr<RegularExpression> RegularExpression::create(std::string_view pattern, Options options, Error* error) {
    auto expression = std::make_shared<RegularExpression>(pattern, options);
    if (expression->isValid()) return expression;
    setError(error, expression->error());
    return nullptr;
}

RegularExpression::~RegularExpression() = default;

bool RegularExpression::isValid() const { return m_impl->compiled != nullptr; }
const Error& RegularExpression::error() const { return m_impl->error; }

std::size_t RegularExpression::numberOfCaptureGroups() const {
    if (!isValid()) return 0;
    UErrorCode status = U_ZERO_ERROR;
    // Needs no input text just to count groups. Group 0 is left out, so (a)(b) gives 2.
    std::unique_ptr<icu::RegexMatcher> matcher(m_impl->compiled->matcher(status));
    return U_SUCCESS(status) ? static_cast<std::size_t>(matcher->groupCount()) : 0;
}

bool RegularExpression::matchesWholeString(std::string_view text) const {
    if (!isValid()) return false;
    // The matcher refers to this string without copying it, so input must be a local that outlives
    // the matcher, here and in the methods below.
    icu::UnicodeString input = detail::toIcu(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(m_impl->compiled->matcher(input, status));
    if (U_FAILURE(status)) return false;
    bool matched = matcher->matches(status);
    return U_SUCCESS(status) && matched;
}

std::optional<RegexMatch> RegularExpression::firstMatch(std::string_view text) const {
    return firstMatch(text, Range{0, NotFound});
}

std::optional<RegexMatch> RegularExpression::firstMatch(std::string_view text, Range range) const {
    if (!isValid()) return std::nullopt;
    icu::UnicodeString input = detail::toIcu(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(m_impl->compiled->matcher(input, status));
    if (U_FAILURE(status)) return std::nullopt;
    const auto length = static_cast<std::size_t>(input.length());
    std::size_t start = std::min(range.location, length);
    // Comparing with length - start avoids overflow in start + range.length. With length 10, range
    // {4, 20} has 20 > 6, so end becomes 10.
    std::size_t end = range.length > length - start ? length : start + range.length;
    // By ICU's defaults ^ and $ match at the region's edges, and lookaround does not see past
    // them.
    matcher->region(static_cast<int64_t>(start), static_cast<int64_t>(end), status);
    if (U_FAILURE(status) || !matcher->find(status) || U_FAILURE(status)) return std::nullopt;
    return matchOf(*matcher);
}

// find() resumes after the previous match and steps forward after an empty one, so the loop ends.
// A failure midway keeps the matches found so far.
std::vector<RegexMatch> RegularExpression::matches(std::string_view text) const {
    std::vector<RegexMatch> out;
    if (!isValid()) return out;
    icu::UnicodeString input = detail::toIcu(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(m_impl->compiled->matcher(input, status));
    if (U_FAILURE(status)) return out;
    while (matcher->find(status) && U_SUCCESS(status)) out.push_back(matchOf(*matcher));
    return out;
}

std::size_t RegularExpression::numberOfMatches(std::string_view text) const {
    if (!isValid()) return 0;
    icu::UnicodeString input = detail::toIcu(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(m_impl->compiled->matcher(input, status));
    if (U_FAILURE(status)) return 0;
    std::size_t count = 0;
    while (matcher->find(status) && U_SUCCESS(status)) ++count;
    return count;
}

std::string RegularExpression::replacingMatches(std::string_view text, std::string_view replacementTemplate) const {
    if (!isValid()) return std::string(text);
    icu::UnicodeString input = detail::toIcu(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(m_impl->compiled->matcher(input, status));
    if (U_FAILURE(status)) return std::string(text);
    // In the template $1 inserts a group and a backslash makes the next character literal, which
    // is why escapedTemplate() treats just those two. A reference to a group that does not exist
    // fails and gives back the original text.
    icu::UnicodeString result = matcher->replaceAll(detail::toIcu(replacementTemplate), status);
    return U_SUCCESS(status) ? detail::fromIcu(result) : std::string(text);
}

std::string RegularExpression::escapedPattern(std::string_view text) {
    static constexpr std::string_view kSpecial = "\\*?+[](){}^$|./-";
    std::string out;
    out.reserve(text.size());
    // Working byte by byte suits UTF-8, whose multibyte sequences contain no ASCII values. The
    // text a.b becomes a\.b here.
    for (char c : text) {
        if (kSpecial.find(c) != std::string_view::npos) out += '\\';
        out += c;
    }
    return out;
}

std::string RegularExpression::escapedTemplate(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\\' || c == '$') out += '\\';
        out += c;
    }
    return out;
}

}  // namespace ns
