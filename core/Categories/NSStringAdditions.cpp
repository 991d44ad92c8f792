#include "Categories/NSStringAdditions.h"

#include <memory>

#include "SetupClasses/GeneralAppSettingsPlist.h"
#include "ns/Format.h"
#include "ns/Log.h"
#include "ns/RegularExpression.h"
#include "ns/URL.h"

namespace {

// Limits the whole address to 254 characters and the local part to 64; dot-separated atoms or quoted strings
// before the "@"; after it dot-separated labels (optionally "xn--" prefixed, each under 64 characters) or an IP
// literal in brackets. The \xNN escapes are the expression's own, read by ICU.
constexpr const char* kEmailPattern =
    R"re(^(?!(?:(?:\x22?\x5C[\x00-\x7E]\x22?)|(?:\x22?[^\x5C\x22]\x22?)){255,})(?!(?:(?:\x22?\x5C[\x00-\x7E]\x22?)|(?:\x22?[^\x5C\x22]\x22?)){65,}@)(?:(?:[\x21\x23-\x27\x2A\x2B\x2D\x2F-\x39\x3D\x3F\x5E-\x7E]+)|(?:\x22(?:[\x01-\x08\x0B\x0C\x0E-\x1F\x21\x23-\x5B\x5D-\x7F]|(?:\x5C[\x00-\x7F]))*\x22))(?:\.(?:(?:[\x21\x23-\x27\x2A\x2B\x2D\x2F-\x39\x3D\x3F\x5E-\x7E]+)|(?:\x22(?:[\x01-\x08\x0B\x0C\x0E-\x1F\x21\x23-\x5B\x5D-\x7F]|(?:\x5C[\x00-\x7F]))*\x22)))*@(?:(?:(?!.*[^.]{64,})(?:(?:(?:xn--)?[a-z0-9]+(?:-+[a-z0-9]+)*\.){1,126}){1,}(?:(?:[a-z][a-z0-9]*)|(?:(?:xn--)[a-z0-9]+))(?:-+[a-z0-9]+)*)|(?:\[(?:(?:IPv6:(?:(?:[a-f0-9]{1,4}(?::[a-f0-9]{1,4}){7})|(?:(?!(?:.*[a-f0-9][:\]]){7,})(?:[a-f0-9]{1,4}(?::[a-f0-9]{1,4}){0,5})?::(?:[a-f0-9]{1,4}(?::[a-f0-9]{1,4}){0,5})?)))|(?:(?:IPv6:(?:(?:[a-f0-9]{1,4}(?::[a-f0-9]{1,4}){5}:)|(?:(?!(?:.*[a-f0-9]:){5,})(?:[a-f0-9]{1,4}(?::[a-f0-9]{1,4}){0,3})?::(?:[a-f0-9]{1,4}(?::[a-f0-9]{1,4}){0,3}:)?)))?(?:(?:25[0-5])|(?:2[0-4][0-9])|(?:1[0-9]{2})|(?:[1-9]?[0-9]))(?:\.(?:(?:25[0-5])|(?:2[0-4][0-9])|(?:1[0-9]{2})|(?:[1-9]?[0-9]))){3}))\]))$)re";

const ns::RegularExpression& emailExpression() {
    static const auto* expression = new ns::RegularExpression(kEmailPattern);
    return *expression;
}

constexpr std::string_view kUrlOpen = "<url>";
constexpr std::string_view kUrlClose = "</url>";
constexpr std::string_view kLinkOpen = "<link>";
constexpr std::string_view kLinkClose = "</link>";

// The first opening mark at or after `from` (a UTF-16 offset); not found when there is none.
ns::Range markFrom(const std::string& text, std::string_view mark, std::size_t from) {
    const std::size_t byte = ns::byteOffsetForUtf16Offset(text, from);
    ns::Range found = ns::rangeOf(std::string_view(text).substr(byte), mark, ns::CompareOptions::literal);
    if (!found.found()) return {};
    return ns::Range{from + found.location, found.length};
}

// The range from the first opening mark at or after `from` (a UTF-16 offset) to the end of the first closing mark
// after it; not found when either is missing.
ns::Range markedRange(const std::string& text, std::string_view open, std::string_view close, std::size_t from = 0) {
    ns::Range start = markFrom(text, open, from);
    if (!start.found()) return {};
    std::size_t searchFrom = ns::byteOffsetForUtf16Offset(text, start.end());
    ns::Range end = ns::rangeOf(std::string_view(text).substr(searchFrom), close, ns::CompareOptions::literal);
    if (!end.found()) return {};
    std::size_t endLocation = start.end() + end.end();
    return ns::Range{start.location, endLocation - start.location};
}

// The text between the marks of a marked range.
std::string innerText(const std::string& text, ns::Range marked, std::string_view open, std::string_view close) {
    std::size_t openLength = ns::utf16Length(open);
    return ns::substringUtf16(text, marked.location + openLength, marked.length - openLength - ns::utf16Length(close));
}

}  // namespace

bool NSStringAdditions::isNull(const ns::Value& object) { return object.isNull(); }

bool NSStringAdditions::isNullOrEmpty(const ns::Value& object) { return ns::isNullOrBlank(object); }

std::string NSStringAdditions::getCheckedForNullOrEmpty(const ns::Value& object) {
    return isNullOrEmpty(object) ? std::string() : object.stringValue();
}

bool NSStringAdditions::isEmpty(std::string_view text) { return ns::isBlank(text); }

bool NSStringAdditions::containsString(std::string_view text, std::string_view needle) {
    return ns::contains(text, needle);
}

void NSStringAdditions::log(std::string_view text) {
    if (GeneralAppSettingsPlist::LogEnabled()) ns::NSLog(text);
}

std::string NSStringAdditions::checkStringForSqlInjectionForWebService(std::string_view text, bool secondLevel) {
    return ns::replacingOccurrences(text, "'", secondLevel ? "''''" : "''", ns::CompareOptions::literal);
}

bool NSStringAdditions::isValidUrl(std::string_view text) {
    std::optional<ns::URL> url = ns::URL::fromString(text);
    return url && !ns::isBlank(url->absoluteString()) && !ns::isBlank(url->scheme()) && !ns::isBlank(url->host());
}

bool NSStringAdditions::isValidEmail(std::string_view text) {
    if (text.empty()) return false;
    return emailExpression().matchesWholeString(ns::lowercased(text));
}

std::string NSStringAdditions::stringThatWillBeAfterChangedCharactersInRange(std::string_view text, ns::Range range,
                                                                             std::string_view replacement) {
    // A start past the end keeps nothing of the text; otherwise the range is clamped to the text.
    if (range.location > ns::utf16Length(text)) return std::string(replacement);
    return ns::replacingUtf16Range(text, range, replacement);
}

ns::Value NSStringAdditions::limitDisplayAtString(const ns::Value& text) {
    if (isNullOrEmpty(text)) return text;
    const std::string shown = text.stringValue();
    constexpr std::size_t kVisible = 4;
    const std::size_t length = ns::utf16Length(shown);
    if (length < kVisible) return ns::Value("***");
    if (length == kVisible) return text;
    return ns::Value(std::string(length - kVisible, '*') + ns::substringUtf16(shown, length - kVisible, kVisible));
}

std::string NSStringAdditions::getStringFromIndexPath(const ns::IndexPath& indexPath) {
    return ns::format("%ld/%ld", indexPath.section, indexPath.row);
}

std::optional<ns::AttributedString> NSStringAdditions::getLetterSpacing(const ns::Value& text) {
    if (isNullOrEmpty(text)) return std::nullopt;
    return ns::AttributedString(text.stringValue(), ns::Value{{ns::kKernAttributeName, ns::Value(3.0)}});
}

ns::AttributedString NSStringAdditions::createAttributedStringForTextContainingUrl(const ns::Value& text) {
    ns::AttributedString result(getCheckedForNullOrEmpty(text));
    for (;;) {
        const std::string& current = result.string();
        ns::Range url = markedRange(current, kUrlOpen, kUrlClose);
        if (!url.found()) break;
        const std::string address = innerText(current, url, kUrlOpen, kUrlClose);
        result.replaceCharacters(url, "");

        // The address belongs to the marked link text that follows where it stood, unless another address comes
        // first: that text is the other address's, and a link text before the address is none of its business.
        ns::Range link = markedRange(result.string(), kLinkOpen, kLinkClose, url.location);
        if (!link.found()) continue;
        ns::Range next = markFrom(result.string(), kUrlOpen, url.location);
        if (next.found() && next.location < link.location) continue;
        const std::string shown = innerText(result.string(), link, kLinkOpen, kLinkClose);
        result.replaceCharacters(link, shown);
        result.addAttributes(ns::Value{{ns::kLinkAttributeName, ns::Value(address)},
                                       {ns::kUnderlineStyleAttributeName, ns::Value(ns::kUnderlineStyleSingle)}},
                             ns::Range{link.location, ns::utf16Length(shown)});
    }
    return result;
}

namespace {

// One rule of the input filter: the characters a type allows (all others refused), or those it forbids.
struct InputRule {
    const char* type;
    bool allowedOnly;
    const char* characters;               // ASCII characters of the rule, when it lists them
    std::optional<ns::CharacterSet> set;  // or a predefined set
};

const InputRule kInputRules[] = {
    {"number", true, "0123456789", std::nullopt},
    {"decimal", true, "0123456789.", std::nullopt},
    {"codeCompliant", true, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_", std::nullopt},
    {"maskCustomer", true, "CcNn-_", std::nullopt},
    {"zipCode", true, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789- ", std::nullopt},
    {"email", false, "", ns::CharacterSet::whitespaceAndNewlines},
    {"newLineCharacters", false, "", ns::CharacterSet::newlines},
    {"string", false, "'", std::nullopt},
    {"sqlInjectionDefence", false, "',);-/*", std::nullopt},
};

bool ruleContains(const InputRule& rule, char16_t unit) {
    // A lone surrogate half is no member of any rule's set.
    if (unit >= 0xD800 && unit <= 0xDFFF) return false;
    if (rule.set) return ns::characterSetContains(*rule.set, unit);
    if (unit > 0x7F) return false;
    return std::string_view(rule.characters).find(static_cast<char>(unit)) != std::string_view::npos;
}

}  // namespace

bool NSStringAdditions::shouldAllowCharactersFromString(const std::optional<std::string>& text,
                                                        const std::optional<std::string>& type) {
    if (!text || text->empty() || !type) return true;
    const InputRule* rule = nullptr;
    for (const InputRule& candidate : kInputRules) {
        if (*type == candidate.type) {
            rule = &candidate;
            break;
        }
    }
    if (!rule) return true;
    for (char16_t unit : ns::toUtf16(*text)) {
        if (ruleContains(*rule, unit) != rule->allowedOnly) return false;
    }
    return true;
}
