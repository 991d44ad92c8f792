#include "orm/NEBString.h"

#include "ns/Strings.h"

std::string NEBString::firstTokenInString(std::string_view text, const ns::CustomCharacterSet& stopCharacters) {
    // The scanner skips white space and line ends before it reads; do the same, then read up to a stop character.
    ns::Scanner scanner{std::string(text)};
    scanner.skipNothing();
    std::string leading;
    scanner.scanCharactersFromSet(ns::CharacterSet::whitespaceAndNewlines, &leading);
    const std::string_view rest = text.substr(leading.size());
    const ns::Range stop = ns::rangeOfCharacter(rest, stopCharacters);
    if (!stop.found()) return std::string(rest);
    return ns::substringUtf16(rest, 0, stop.location);
}

std::string NEBString::capitalizeFirstCharacterInString(std::string_view text) {
    if (text.empty()) return {};
    // The first character is the first code point: a character outside the basic plane is never cut in half
    // (the offset of its second unit answers its start).
    std::size_t firstEnd = ns::byteOffsetForUtf16Offset(text, 1);
    if (firstEnd == 0) firstEnd = ns::byteOffsetForUtf16Offset(text, 2);
    std::string out = ns::uppercased(text.substr(0, firstEnd));
    out.append(text.substr(firstEnd));
    return out;
}

bool NEBString::matchesRegex(std::string_view text, std::string_view pattern, ns::RegularExpression::Options options) {
    const ns::RegularExpression expression(pattern, options);
    return matchesRegex(text, expression);
}

bool NEBString::matchesRegex(std::string_view text, const ns::RegularExpression& expression) {
    return expression.isValid() && expression.numberOfMatches(text) == 1;
}
