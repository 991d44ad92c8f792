/*
 * Converts between Value trees and XML property lists, and reads strings tables into dictionaries.
 * For reading, pugixml builds a node tree, an outer plist element is peeled off, and a recursive
 * conversion turns the remaining element into a Value. For writing, a recursive pass appends to
 * one string that is handed out only if the whole tree succeeds. Helpers report failure through a
 * false or empty result plus a reason string, which the public functions wrap in an Error. Strings
 * tables are first brought to UTF-8, then go either through the XML reader or through a small
 * hand-written parser.
 */
#include "ns/PropertyList.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <pugixml.hpp>
#include <utility>

#include "AsciiText.h"
#include "Utf8Codec.h"
#include "ns/Crypto.h"
#include "ns/FileManager.h"

namespace ns {

namespace {

// Nesting deeper than this is refused rather than risking the stack on hostile input.
constexpr int kMaxPropertyListDepth = 512;
// Base64 characters per line inside <data>.
constexpr std::size_t kDataLineLength = 68;

constexpr const char* kHeader =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist>\n"
    "<plist version=\"1.0\">\n";
constexpr const char* kFooter = "</plist>\n";

// The hex escapes are the UTF-8 bytes of the curly apostrophe U+2019. A hex escape runs on as long
// as hex digits follow, and here the letter t ends it; rewording so that a digit or a letter from
// a to f follows would need a split literal.
Error propertyListReadError(const std::string& why) {
    return Error::withDescription(FileManager::kCocoaErrorDomain, PropertyList::kReadCorruptError,
                                  "The data couldn\xE2\x80\x99t be read because it isn\xE2\x80\x99t in the correct "
                                  "format. (" +
                                      why + ")");
}

Error propertyListWriteError(const std::string& why) {
    return Error::withDescription(FileManager::kCocoaErrorDomain, PropertyList::kWriteInvalidError,
                                  "Property list invalid for format: " + why);
}

// --- dates ---------------------------------------------------------------------------------------------------

// Days since 1970-01-01 of a civil date (proleptic Gregorian calendar).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, so January and February belong to the year before and a leap
    // day falls at the very end of a year.
    y -= m <= 2;
    // Division truncates toward zero, so negative years are shifted first to get the floor. Year
    // -1 gives (-1 - 399) / 400 = -1, and the year within the era is then 399, never negative.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // With March as month 0, (153 * month + 2) / 5 gives the days before that month, following the
    // 31, 30, 31, 30, 31 pattern. January is month 10: 1532 / 5 = 306.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era of 400 years has 146097 days, and 719468 moves day 0 to 1970-01-01. That date is
    // counted as year 1969, era 4, day 135080 of the era: 4 * 146097 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void civilFromDays(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d) {
    // Undoes daysFromCivil step by step, so the constants in the two functions must stay matched.
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days before dividing by 365. The last term matters only on the final day
    // of an era: day 146096 gives 145999 / 365 = 399, where without it 146000 / 365 would give
    // 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Recovers the March-based month from the day of the year. Day 306 gives 1532 / 153 = 10,
    // which becomes January the 1st below, and the year then goes up by one.
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
}

bool digits(std::string_view s, std::size_t at, std::size_t count, unsigned& out) {
    // The length is checked before any character is read, so callers may pass a position beyond
    // the end. `out` means something only when the result is true.
    if (at + count > s.size()) return false;
    out = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        out = out * 10 + static_cast<unsigned>(s[i] - '0');
    }
    return true;
}

// "2026-01-01T00:00:00Z" (fractional seconds tolerated, the trailing Z optional).
std::optional<Date> parseDate(std::string_view s) {
    unsigned year, month, day, hour, minute, second;
    // The order matters: the size test stands before the first direct index, s[4], and 19
    // characters cover every fixed position up to the seconds.
    if (!digits(s, 0, 4, year) || s.size() < 19 || s[4] != '-' || !digits(s, 5, 2, month) || s[7] != '-' ||
        !digits(s, 8, 2, day) || s[10] != 'T' || !digits(s, 11, 2, hour) || s[13] != ':' || !digits(s, 14, 2, minute) ||
        s[16] != ':' || !digits(s, 17, 2, second))
        return std::nullopt;
    // Second 60 is let through for leap seconds. As the seconds are simply added up below, it
    // lands on the first second of the next minute.
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60) return std::nullopt;
    std::size_t i = 19;
    double fraction = 0;
    if (i < s.size() && s[i] == '.') {
        double scale = 0.1;
        // Each digit weighs a tenth of the one before, so ".25" adds 2 * 0.1 + 5 * 0.01. A point
        // with no digits after it adds nothing.
        for (++i; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, scale /= 10) fraction += (s[i] - '0') * scale;
    }
    if (i < s.size() && s[i] == 'Z') ++i;
    // Anything left over, such as a zone offset like +01:00, makes the date invalid; times are
    // taken as UTC.
    if (i != s.size()) return std::nullopt;
    double seconds = static_cast<double>(daysFromCivil(year, month, day)) * 86400.0 + hour * 3600.0 + minute * 60.0 +
                     second + fraction;
    return Date::fromTimeIntervalSince1970(seconds);
}

std::string formatDate(Date date) {
    // Whole seconds, rounded down, as the platform writes them.
    auto t = static_cast<std::int64_t>(std::floor(date.timeIntervalSince1970()));
    // Rounds down for times before 1970 so that `rest` stays within 0 to 86399. For t = -1 this
    // gives day -1 and rest 86399, written as 1969-12-31T23:59:59Z.
    std::int64_t days = t >= 0 ? t / 86400 : (t - 86399) / 86400;
    std::int64_t rest = t - days * 86400;
    std::int64_t year;
    unsigned month, day;
    civilFromDays(days, year, month, day);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04lld-%02u-%02uT%02lld:%02lld:%02lldZ", static_cast<long long>(year), month, day,
                  static_cast<long long>(rest / 3600), static_cast<long long>(rest / 60 % 60),
                  static_cast<long long>(rest % 60));
    return buf;
}

// --- base64 --------------------------------------------------------------------------------------------------

// Decodes the base64 of a <data> element as leniently as the platform's property-list reader: white space (the
// writer's indentation included) anywhere and missing padding are accepted, unlike ns::base64Decode, which is
// strict. Writing uses ns::base64Encode. nullopt on any other stray character.
std::optional<Data> decodeBase64(std::string_view text) {
    // Six bits per character gather in `bits`, and every fourth character releases three bytes.
    // `count` is the number of characters in the unfinished group.
    Data out;
    std::uint32_t bits = 0;
    int count = 0;
    bool padding = false;
    for (char c : text) {
        int v;
        if (c >= 'A' && c <= 'Z')
            v = c - 'A';
        else if (c >= 'a' && c <= 'z')
            v = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            v = c - '0' + 52;
        else if (c == '+')
            v = 62;
        else if (c == '/')
            v = 63;
        else if (c == '=') {
            padding = true;
            continue;
        } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
            continue;
        else
            return std::nullopt;
        // Once a = has been seen, only white space and further = signs may follow, so two padded
        // runs cannot be joined.
        if (padding) return std::nullopt;
        bits = (bits << 6) | static_cast<std::uint32_t>(v);
        if (++count == 4) {
            out.push_back(static_cast<std::uint8_t>(bits >> 16));
            out.push_back(static_cast<std::uint8_t>(bits >> 8));
            out.push_back(static_cast<std::uint8_t>(bits));
            bits = 0;
            count = 0;
        }
    }
    // A lone leftover character carries 6 bits, too few for a byte, so the text must have been cut
    // short.
    if (count == 1) return std::nullopt;
    // Two characters hold 12 bits, of which the low 4 are filler. "TQ" is 19 and 16, so bits is
    // 1232, and 1232 >> 4 = 77, the letter M. Three characters hold 18 bits, with 2 of filler.
    if (count == 2) out.push_back(static_cast<std::uint8_t>(bits >> 4));
    if (count == 3) {
        out.push_back(static_cast<std::uint8_t>(bits >> 10));
        out.push_back(static_cast<std::uint8_t>(bits >> 2));
    }
    return out;
}

// --- numbers -------------------------------------------------------------------------------------------------

std::optional<std::int64_t> parseInteger(std::string_view s) {
    // The sign is taken off first and the digits are read as an unsigned magnitude, so the whole
    // signed range fits, and hexadecimal can carry a sign too: "-0x10" gives -16.
    s = detail::trimmedAsciiWhitespace(s);
    bool negative = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    int base = 10;
    // At least one character must follow the prefix. A bare "0x" is read as decimal instead and
    // fails below, because the x is left over.
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
    }
    std::uint64_t magnitude = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), magnitude, base);
    if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
    if (negative) {
        // The negative side reaches one further than the positive. For 9223372036854775808 the
        // unsigned subtraction gives the same bit pattern, which converts to INT64_MIN.
        if (magnitude > static_cast<std::uint64_t>(INT64_MAX) + 1) return std::nullopt;
        return static_cast<std::int64_t>(0 - magnitude);
    }
    if (magnitude > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
    return static_cast<std::int64_t>(magnitude);
}

std::optional<double> parseReal(std::string_view s) {
    s = detail::trimmedAsciiWhitespace(s);
    bool negative = false;
    std::string_view body = s;
    // The sign is handled here because from_chars does not accept a leading plus.
    if (!body.empty() && (body[0] == '+' || body[0] == '-')) {
        negative = body[0] == '-';
        body.remove_prefix(1);
    }
    if (detail::equalsIgnoringAsciiCase(body, "nan")) return std::nan("");
    if (detail::equalsIgnoringAsciiCase(body, "inf") || detail::equalsIgnoringAsciiCase(body, "infinity"))
        return negative ? -HUGE_VAL : HUGE_VAL;
    double d = 0;
    auto r = std::from_chars(body.data(), body.data() + body.size(), d);
    // The number must fill the whole text, and a value outside the range of double is refused
    // rather than turned into infinity or zero.
    if (body.empty() || r.ec != std::errc() || r.ptr != body.data() + body.size()) return std::nullopt;
    return negative ? -d : d;
}

std::string formatReal(double d) {
    // These spellings are ones that parseReal accepts, so special values survive writing and
    // reading back.
    if (std::isnan(d)) return "nan";
    if (std::isinf(d)) return d < 0 ? "-infinity" : "+infinity";
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, d);  // shortest text that reads back as the same double
    return std::string(buf, r.ptr);
}

// --- reading -------------------------------------------------------------------------------------------------

bool isXmlChar(char32_t cp);

// Appends character data with its references replaced. The XML parser is asked to leave references alone: it
// would turn &#0; into the end of the text and a reference to a character XML excludes into that character, where
// a conforming reader refuses both. False with the reason for such a reference or an unknown entity.
bool appendDecoded(std::string& out, std::string_view raw, std::string& why) {
    static constexpr std::pair<std::string_view, char> kEntities[] = {
        {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"apos", '\''}, {"quot", '"'}};
    for (std::size_t i = 0; i < raw.size();) {
        if (raw[i] != '&') {
            // Copies the whole run up to the next reference in one go. When none follows, find
            // gives npos and min turns that into the end of the text.
            const std::size_t next = std::min(raw.find('&', i), raw.size());
            out.append(raw.substr(i, next - i));
            i = next;
            continue;
        }
        const std::size_t end = raw.find(';', i);
        if (end == std::string_view::npos) {
            why = "a & that starts no reference";
            return false;
        }
        const std::string_view name = raw.substr(i + 1, end - i - 1);
        i = end + 1;
        if (!name.empty() && name[0] == '#') {
            // Only a lower-case x marks hexadecimal, as XML requires. In "&#X41;" the X is taken
            // for a decimal digit and the reference is refused.
            const bool hex = name.size() > 1 && name[1] == 'x';
            const std::string_view number = name.substr(hex ? 2 : 1);
            std::uint32_t cp = 0;
            const auto r = std::from_chars(number.data(), number.data() + number.size(), cp, hex ? 16 : 10);
            // The pointer check rejects trailing junk such as "&#12z;", and isXmlChar must pass
            // before the code point is encoded. "&#x41;" yields 0x41 and appends A, while "&#0;"
            // stops here.
            if (number.empty() || r.ec != std::errc() || r.ptr != number.data() + number.size() || !isXmlChar(cp)) {
                why = "character reference &" + std::string(name) + "; to a character XML excludes";
                return false;
            }
            detail::appendUtf8(out, cp);
            continue;
        }
        bool known = false;
        for (const auto& [entity, c] : kEntities)
            if (name == entity) {
                out += c;
                known = true;
            }
        if (!known) {
            why = "unknown entity &" + std::string(name) + ";";
            return false;
        }
    }
    return true;
}

// The text of an element made only of character data; nullopt when it holds elements or a bad reference (`why`
// then says which).
std::optional<std::string> elementText(const pugi::xml_node& node, std::string& why) {
    std::string text;
    // Pieces are joined in document order, since CDATA sections split the text into several nodes.
    // An element with no children gives an empty string, not a failure.
    for (pugi::xml_node child : node.children()) {
        if (child.type() == pugi::node_pcdata) {
            if (!appendDecoded(text, child.value(), why)) return std::nullopt;
        } else if (child.type() == pugi::node_cdata) {
            // References have no meaning inside CDATA, so its text is taken literally and must not
            // go through appendDecoded.
            text += child.value();
        } else if (child.type() == pugi::node_element) {
            why = "element inside <" + std::string(node.name()) + ">";
            return std::nullopt;
        }
    }
    return text;
}

bool isBlankText(const pugi::xml_node& node) {
    // Only plain character data counts as layout. A CDATA section between elements is treated as
    // text even if it holds nothing but spaces.
    if (node.type() != pugi::node_pcdata) return false;
    return detail::trimmedAsciiWhitespace(node.value()).empty();
}

std::optional<std::string> xmlTextFault(std::string_view s);

// Whether XML can hold the text read for a key or a string. The XML parser passes through bytes that are not
// UTF-8, raw control characters and character references to characters XML excludes (&#1;, &#xFFFE;, &#xD800;),
// which a conforming reader refuses and which the writer could never write back.
bool holdableText(std::string_view text, const char* what, std::string& why) {
    if (std::optional<std::string> fault = xmlTextFault(text)) {
        why = std::string(what) + " that XML cannot hold: " + *fault;
        return false;
    }
    return true;
}

std::optional<Value> convert(const pugi::xml_node& node, int depth, std::string& why) {
    // The root is depth 0 and each container adds one, so depth 512 is still accepted and 513 is
    // refused. writeElement and representable apply the same limit.
    if (depth > kMaxPropertyListDepth) {
        why = "nesting too deep";
        return std::nullopt;
    }
    std::string_view name = node.name();
    if (name == "dict") {
        Dictionary dict;
        // An empty pendingKey means a key element must come next; a filled one means the next
        // element is its value, whatever its name.
        std::optional<std::string> pendingKey;
        for (pugi::xml_node child : node.children()) {
            if (child.type() != pugi::node_element) {
                if (isBlankText(child)) continue;
                why = "text inside <dict>";
                return std::nullopt;
            }
            if (!pendingKey) {
                if (std::string_view(child.name()) != "key") {
                    why = "<" + std::string(child.name()) + "> where a <key> was expected";
                    return std::nullopt;
                }
                pendingKey = elementText(child, why);
                if (!pendingKey) return std::nullopt;
                if (!holdableText(*pendingKey, "a key", why)) return std::nullopt;
                continue;
            }
            std::optional<Value> v = convert(child, depth + 1, why);
            if (!v) return std::nullopt;
            dict[Value(std::move(*pendingKey))] = std::move(*v);
            // Moving the string out leaves the optional engaged, so it has to be reset or the next
            // key element would be read as a value.
            pendingKey.reset();
        }
        // The children ran out while a value was still due.
        if (pendingKey) {
            why = "<key> without a value";
            return std::nullopt;
        }
        return Value(std::move(dict));
    }
    if (name == "array") {
        Array array;
        for (pugi::xml_node child : node.children()) {
            if (child.type() != pugi::node_element) {
                if (isBlankText(child)) continue;
                why = "text inside <array>";
                return std::nullopt;
            }
            std::optional<Value> v = convert(child, depth + 1, why);
            if (!v) return std::nullopt;
            array.push_back(std::move(*v));
        }
        return Value(std::move(array));
    }
    if (name == "true" || name == "false") return Value(name == "true");

    // The remaining kinds are leaves made of character data. An unknown element that holds child
    // elements is therefore reported for its children here, before its name is looked at.
    std::optional<std::string> text = elementText(node, why);
    if (!text) return std::nullopt;
    if (name == "string") {
        if (!holdableText(*text, "a string", why)) return std::nullopt;
        return Value(std::move(*text));
    }
    if (name == "integer") {
        if (auto i = parseInteger(*text)) return Value(static_cast<long long>(*i));
        // The message quotes the text as it was read, before trimming.
        why = "bad <integer> \"" + *text + "\"";
        return std::nullopt;
    }
    if (name == "real") {
        if (auto d = parseReal(*text)) return Value(*d);
        why = "bad <real> \"" + *text + "\"";
        return std::nullopt;
    }
    if (name == "date") {
        if (auto d = parseDate(detail::trimmedAsciiWhitespace(*text))) return Value(*d);
        why = "bad <date> \"" + *text + "\"";
        return std::nullopt;
    }
    if (name == "data") {
        if (auto d = decodeBase64(*text)) return Value(std::move(*d));
        why = "bad base64 in <data>";
        return std::nullopt;
    }
    why = "unknown element <" + std::string(name) + ">";
    return std::nullopt;
}

// --- writing -------------------------------------------------------------------------------------------------

// Whether XML 1.0 can hold the code point at all (its Char production), escaped or not: a reader refuses a
// document with any other, even written as a character reference.
bool isXmlChar(char32_t cp) {
    // The gaps leave out the control characters other than tab, LF and CR, the surrogates D800 to
    // DFFF, and FFFE and FFFF.
    return cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) || (cp >= 0xE000 && cp <= 0xFFFD) ||
           (cp >= 0x10000 && cp <= 0x10FFFF);
}

std::string codePointName(char32_t cp) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp));
    return buf;
}

// Where the text holds something an XML property list cannot: bytes that are not UTF-8 (lone surrogates
// included) or a character outside XML's; nullopt when it holds nothing of the kind.
std::optional<std::string> xmlTextFault(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t length = detail::wellFormedSequenceLength(s, i);
        // A length of zero marks a malformed sequence. It must be caught before decoding, and it
        // would also keep the loop from moving on.
        if (length == 0) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "byte 0x%02X at offset %zu is not UTF-8",
                          static_cast<unsigned>(static_cast<unsigned char>(s[i])), i);
            return buf;
        }
        std::size_t next = i;
        const char32_t cp = detail::decodeUtf8(s, next);
        if (!isXmlChar(cp)) return "character " + codePointName(cp) + " at offset " + std::to_string(i);
        i += length;
    }
    return std::nullopt;
}

// Appends the text as XML character data; false with the reason (naming `what`) when XML cannot hold it, in
// which case nothing is written at all.
bool appendEscaped(std::string& out, std::string_view s, const char* what, std::string& why) {
    // The whole text is checked before the first append, so `out` never receives half of a bad
    // string.
    if (std::optional<std::string> fault = xmlTextFault(s)) {
        why = std::string(what) + " that XML cannot hold: " + *fault;
        return false;
    }
    // Quotes and apostrophes need no escape because the text is written only between tags, not in
    // attributes. Bytes of multi-byte characters fall to the default case and are copied as they
    // are.
    for (char c : s) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";  // "]]>" may not stand in character data
                break;
            case '\r':
                out += "&#13;";  // a raw CR would come back as LF
                break;
            default:
                out += c;
        }
    }
    return true;
}

bool writeElement(const Value& v, int depth, std::string& out, std::string& why) {
    // On failure `out` keeps whatever was appended up to then, so a caller must discard it, as
    // serialize does.
    if (depth > kMaxPropertyListDepth) {
        why = "nesting too deep";
        return false;
    }
    const std::string indent(static_cast<std::size_t>(depth), '\t');
    out += indent;
    switch (v.type()) {
        case Value::Type::Nil:
            why = "nil value";
            return false;
        case Value::Type::Null:
            why = "the null object";
            return false;
        case Value::Type::Object:
            why = "object " + v.description();
            return false;
        case Value::Type::Bool:
            out += v.boolValue() ? "<true/>\n" : "<false/>\n";
            return true;
        case Value::Type::Integer:
            out += "<integer>" + std::to_string(v.integerValue()) + "</integer>\n";
            return true;
        case Value::Type::Real:
            out += "<real>" + formatReal(v.doubleValue()) + "</real>\n";
            return true;
        case Value::Type::String:
            out += "<string>";
            if (!appendEscaped(out, v.string(), "a string", why)) return false;
            out += "</string>\n";
            return true;
        case Value::Type::Date:
            out += "<date>" + formatDate(v.dateValue()) + "</date>\n";
            return true;
        case Value::Type::Data: {
            if (v.data().empty()) {
                out += "<data></data>\n";
                return true;
            }
            std::string encoded = base64Encode(v.data());
            out += "<data>\n";
            // Every line gets its own indent, which decodeBase64 skips as white space. For
            // example, 100 bytes encode to 136 characters and fill two lines of 68.
            for (std::size_t i = 0; i < encoded.size(); i += kDataLineLength)
                out += indent + encoded.substr(i, kDataLineLength) + "\n";
            out += indent + "</data>\n";
            return true;
        }
        case Value::Type::Array: {
            if (v.array().empty()) {
                out += "<array/>\n";
                return true;
            }
            out += "<array>\n";
            // Children are written one level deeper and the first failure ends the whole write,
            // with the reason set by the innermost call.
            for (const Value& item : v.array())
                if (!writeElement(item, depth + 1, out, why)) return false;
            out += indent + "</array>\n";
            return true;
        }
        case Value::Type::Dictionary: {
            if (v.dictionary().empty()) {
                out += "<dict/>\n";
                return true;
            }
            out += "<dict>\n";
            for (const auto& [key, item] : v.dictionary()) {
                if (!key.isString()) {
                    why = "dictionary key " + key.description() + " is not a string";
                    return false;
                }
                // The extra tab puts the key at the same column as its value, which is written at
                // depth + 1.
                out += indent + "\t<key>";
                if (!appendEscaped(out, key.string(), "a dictionary key", why)) return false;
                out += "</key>\n";
                if (!writeElement(item, depth + 1, out, why)) return false;
            }
            out += indent + "</dict>\n";
            return true;
        }
    }
    // Reached only if type() returns something none of the cases above lists.
    why = "unknown value";
    return false;
}

bool representable(const Value& v, int depth) {
    // Follows the refusals of writeElement without building any text; a rule changed in one has to
    // be changed in the other, or canRepresent and serialize will disagree.
    if (depth > kMaxPropertyListDepth) return false;
    switch (v.type()) {
        case Value::Type::Nil:
        case Value::Type::Null:
        case Value::Type::Object:
            return false;
        case Value::Type::Array:
            for (const Value& item : v.array())
                if (!representable(item, depth + 1)) return false;
            return true;
        case Value::Type::Dictionary:
            // The fault is an optional string, so a filled one means the key holds something XML
            // cannot.
            for (const auto& [key, item] : v.dictionary())
                if (!key.isString() || xmlTextFault(key.string()) || !representable(item, depth + 1)) return false;
            return true;
        case Value::Type::String:
            return !xmlTextFault(v.string());
        // Booleans, integers, reals, dates and data end up here. A new Value type would too and
        // would count as representable, though writeElement would refuse it until given a case.
        default:
            return true;
    }
}

// --- strings tables ------------------------------------------------------------------------------------------

using detail::appendUtf8;

// Turns UTF-16 code units into UTF-8; an unpaired surrogate becomes U+FFFD.
class Utf16Decoder {
public:
    void add(std::uint16_t unit, std::string& out) {
        // A high surrogate is held back until the next unit shows whether it has a partner. Zero
        // can stand for "none held" because it is not a surrogate.
        if (m_high) {
            if (unit >= 0xDC00 && unit <= 0xDFFF) {
                // Each half supplies 10 bits. D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 =
                // 0x1F600.
                appendUtf8(out, static_cast<char32_t>(0x10000 + ((static_cast<std::uint32_t>(m_high) - 0xD800) << 10) +
                                                      (unit - 0xDC00)));
                m_high = 0;
                return;
            }
            // The held unit has no partner, so its replacement character goes out first, and the
            // current unit is then handled afresh; it may itself be a high surrogate.
            flush(out);
        }
        if (unit >= 0xD800 && unit <= 0xDBFF)
            m_high = unit;
        else if (unit >= 0xDC00 && unit <= 0xDFFF)
            appendUtf8(out, detail::kReplacementCharacter);
        else
            appendUtf8(out, static_cast<char32_t>(unit));
    }
    void flush(std::string& out) {
        // Must be called when the units end or other text follows; otherwise a held surrogate
        // would vanish or come out after later text. With nothing held it does nothing.
        if (m_high) appendUtf8(out, detail::kReplacementCharacter);
        m_high = 0;
    }

private:
    std::uint16_t m_high{0};
};

// The text of a strings file as UTF-8, honouring a byte-order mark.
std::string decodeText(const Data& bytes) {
    const std::size_t n = bytes.size();
    if (n >= 2 && ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF))) {
        // The order of the mark's two bytes tells the byte order. After FF FE, the bytes 41 00
        // make the unit 0x0041.
        const bool little = bytes[0] == 0xFF;
        std::string out;
        out.reserve(n);
        Utf16Decoder decoder;
        for (std::size_t i = 2; i + 1 < n; i += 2) {
            auto unit =
                static_cast<std::uint16_t>(little ? bytes[i] | (bytes[i + 1] << 8) : (bytes[i] << 8) | bytes[i + 1]);
            decoder.add(unit, out);
        }
        decoder.flush(out);
        return out;
    }
    // Without a UTF-16 mark the bytes are taken as UTF-8 and passed on unchecked, minus a UTF-8
    // mark if there is one.
    std::size_t start = (n >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) ? 3 : 0;
    return std::string(bytes.begin() + static_cast<std::ptrdiff_t>(start), bytes.end());
}

class StringsParser {
public:
    // Keeps only a view, so the text must outlive the parser.
    explicit StringsParser(std::string_view text) : m_text(text) {}

    std::optional<Value> parse(std::string& why) {
        Dictionary table;
        // Each round reads one entry, either key = value; or key; alone. White space and comments
        // may stand between any two parts, and an empty text gives an empty table.
        for (;;) {
            if (!skipSpaceAndComments(why)) return std::nullopt;
            if (atEnd()) break;
            std::optional<std::string> key = token(why);
            if (!key) return std::nullopt;
            if (!skipSpaceAndComments(why)) return std::nullopt;
            std::string value;
            if (peek() == '=') {
                ++m_pos;
                if (!skipSpaceAndComments(why)) return std::nullopt;
                std::optional<std::string> v = token(why);
                if (!v) return std::nullopt;
                value = std::move(*v);
                if (!skipSpaceAndComments(why)) return std::nullopt;
            } else {
                value = *key;  // `"key";` maps the key to itself
            }
            // The semicolon is required after the last entry too. At the end of the text peek
            // gives a zero character, so a missing one is reported instead of read past.
            if (peek() != ';') return fail(why, "expected ';'");
            ++m_pos;
            table[Value(std::move(*key))] = Value(std::move(value));
        }
        return Value(std::move(table));
    }

private:
    bool atEnd() const { return m_pos >= m_text.size(); }
    char peek() const { return atEnd() ? '\0' : m_text[m_pos]; }

    // Counts the newlines before the current position, so m_pos must still point at the trouble
    // when this is called. The nullopt it returns converts to whichever optional the caller
    // yields.
    std::nullopt_t fail(std::string& why, const std::string& what) const {
        std::size_t line = 1;
        for (std::size_t i = 0; i < m_pos && i < m_text.size(); ++i) line += m_text[i] == '\n';
        why = what + " at line " + std::to_string(line);
        return std::nullopt;
    }

    bool skipSpaceAndComments(std::string& why) {
        while (!atEnd()) {
            char c = m_text[m_pos];
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
                ++m_pos;
            } else if (m_text.compare(m_pos, 2, "/*") == 0) {
                std::size_t end = m_text.find("*/", m_pos + 2);
                if (end == std::string_view::npos) {
                    // m_pos has not moved, so the reported line is the one where the comment
                    // opens, not the end of the text.
                    fail(why, "unterminated comment");
                    return false;
                }
                m_pos = end + 2;
            } else if (m_text.compare(m_pos, 2, "//") == 0) {
                std::size_t end = m_text.find('\n', m_pos);
                m_pos = end == std::string_view::npos ? m_text.size() : end + 1;
            } else {
                break;
            }
        }
        return true;
    }

    static bool unquotedChar(char c) {
        // A slash is allowed in a bare word, so a//b is one token; a comment is recognised only
        // where a token has not yet begun.
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
               c == '/' || c == ':' || c == '.' || c == '-';
    }

    static int hexValue(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    std::optional<std::string> token(std::string& why) {
        if (peek() != '"') {
            std::size_t start = m_pos;
            while (!atEnd() && unquotedChar(m_text[m_pos])) ++m_pos;
            // An empty bare word would be a key made of nothing, and the position would not
            // advance.
            if (m_pos == start) return fail(why, std::string("unexpected character '") + peek() + "'");
            return std::string(m_text.substr(start, m_pos - start));
        }
        ++m_pos;
        std::string out;
        Utf16Decoder units;  // \U escapes are UTF-16 code units; a pair of them makes one character
        while (!atEnd()) {
            char c = m_text[m_pos++];
            // Comparing single bytes works for UTF-8 input, because every byte of a multi-byte
            // character is 0x80 or above and cannot look like a quote or a backslash.
            if (c == '"') {
                units.flush(out);
                return out;
            }
            if (c != '\\') {
                units.flush(out);
                out += c;
                continue;
            }
            // A backslash as the very last character has nothing to escape and is reported as an
            // unterminated string.
            if (atEnd()) break;
            char e = m_text[m_pos++];
            if (e == 'U' || e == 'u') {
                std::uint32_t unit = 0;
                int count = 0;
                // Takes one to four hex digits and stops early at any other character, so \U41
                // before a space is the letter A.
                for (; count < 4 && !atEnd() && hexValue(m_text[m_pos]) >= 0; ++count)
                    unit = unit * 16 + static_cast<std::uint32_t>(hexValue(m_text[m_pos++]));
                if (count == 0) return fail(why, "\\U without hex digits");
                units.add(static_cast<std::uint16_t>(unit), out);
                continue;
            }
            // Any other escape ends a possible surrogate pair, so a held half is written before
            // the escape's own character.
            units.flush(out);
            if (e >= '0' && e <= '7') {
                std::uint32_t cp = static_cast<std::uint32_t>(e - '0');
                // Reads up to three octal digits and uses the number directly as a code point:
                // \101 gives (1 * 8 + 0) * 8 + 1 = 65, the letter A.
                for (int count = 1; count < 3 && !atEnd() && m_text[m_pos] >= '0' && m_text[m_pos] <= '7'; ++count)
                    cp = cp * 8 + static_cast<std::uint32_t>(m_text[m_pos++] - '0');
                appendUtf8(out, static_cast<char32_t>(cp));
                continue;
            }
            switch (e) {
                case 'a':
                    out += '\a';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'v':
                    out += '\v';
                    break;
                default:
                    out += e;  // \" \' \\ and any other escaped character stand for themselves
            }
        }
        return fail(why, "unterminated string");
    }

    std::string_view m_text;
    std::size_t m_pos{0};
};

}  // namespace

std::optional<Value> PropertyList::read(std::string_view text, Error* error) {
    pugi::xml_document doc;
    // Escape handling is switched off so that references reach appendDecoded untouched. The
    // white-space flag keeps blank text when it is an element's only child, so a string of just
    // spaces is not lost.
    pugi::xml_parse_result result = doc.load_buffer(
        text.data(), text.size(), (pugi::parse_default & ~pugi::parse_escapes) | pugi::parse_ws_pcdata_single);
    if (!result) {
        setError(error, propertyListReadError(std::string(result.description()) + " at offset " +
                                              std::to_string(result.offset)));
        return std::nullopt;
    }
    pugi::xml_node root = doc.document_element();
    // The plist wrapper is optional: a document whose root is already a value element goes
    // straight to the conversion.
    if (std::string_view(root.name()) == "plist") {
        pugi::xml_node only;
        for (pugi::xml_node child : root.children()) {
            if (child.type() != pugi::node_element) {
                if (isBlankText(child)) continue;
                setError(error, propertyListReadError("text inside <plist>"));
                return std::nullopt;
            }
            // A null node converts to false, so this fires on the second element child.
            if (only) {
                setError(error, propertyListReadError("more than one value inside <plist>"));
                return std::nullopt;
            }
            only = child;
        }
        if (!only) {
            setError(error, propertyListReadError("empty <plist>"));
            return std::nullopt;
        }
        root = only;
    }
    std::string why;
    // Every failing path in convert fills `why`, so the error always carries a reason.
    std::optional<Value> value = convert(root, 0, why);
    if (!value) setError(error, propertyListReadError(why));
    return value;
}

std::optional<Value> PropertyList::read(const Data& bytes, Error* error) {
    return read(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error);
}

std::optional<Value> PropertyList::readFile(const std::string& path, Error* error) {
    std::optional<Data> bytes = FileManager::defaultManager().contentsAtPath(path, error);
    if (!bytes) return std::nullopt;
    // `bytes` stays alive for the whole call, which reads it through a view rather than a copy.
    return read(*bytes, error);
}

std::optional<std::string> PropertyList::serialize(const Value& value, Error* error) {
    std::string out = kHeader;
    std::string why;
    // The top value is written at depth 0, so it gets no indent inside the plist element.
    if (!writeElement(value, 0, out, why)) {
        setError(error, propertyListWriteError(why));
        return std::nullopt;
    }
    out += kFooter;
    return out;
}

bool PropertyList::writeFile(const Value& value, const std::string& path, bool atomically, Error* error) {
    // The text is complete before the file manager is called, so a value that cannot be written
    // never touches the file.
    std::optional<std::string> text = serialize(value, error);
    if (!text) return false;
    return FileManager::defaultManager().writeString(*text, path, atomically, error);
}

bool PropertyList::canRepresent(const Value& value) { return representable(value, 0); }

std::optional<Value> PropertyList::readStringsTable(const Data& bytes, Error* error) {
    std::string text = decodeText(bytes);
    // Some tables are stored as XML property lists of strings.
    std::string_view head = detail::trimmedAsciiWhitespace(text);
    // The trimmed view serves only for this test. The untrimmed text is parsed, so offsets in
    // error messages count from the start of the decoded text.
    if (head.starts_with("<?xml") || head.starts_with("<plist")) {
        std::optional<Value> v = read(text, error);
        if (!v) return std::nullopt;
        if (!v->isDictionary()) {
            setError(error, propertyListReadError("a strings table must be a dictionary"));
            return std::nullopt;
        }
        // The XML reader allows values of every kind, so they are checked here; a nested
        // dictionary fails as well. The other branch needs no such check because StringsParser
        // stores strings only.
        for (const auto& [key, item] : v->dictionary())
            if (!item.isString()) {
                setError(error, propertyListReadError("value of \"" + key.stringValue() + "\" is not a string"));
                return std::nullopt;
            }
        return v;
    }
    std::string why;
    std::optional<Value> table = StringsParser(text).parse(why);
    if (!table) setError(error, propertyListReadError(why));
    return table;
}

}  // namespace ns
