/*
 * Expands a printf-style format whose arguments come from a span of Values instead of C varargs.
 * formatArguments scans the text once, copying literal runs and reading each conversion into a
 * Directive in printf's order: position, flags, width, precision, length, conversion character.
 * Numbers go to snprintf through a rebuilt pattern, while text and characters are cut and padded
 * here in UTF-16 units. One Arguments cursor serves both the stars and the converted values, so a
 * width or precision must be read before the value it applies to.
 */
#include "ns/Format.h"

#include <locale.h>

#include <algorithm>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string_view>

#include "Utf8Codec.h"
#include "ns/Strings.h"

namespace ns {

namespace {

// printf's numbers follow the C library's numeric locale; the platform's formatting writes "." always, so
// numbers are written under the "C" locale whatever the process set.
class CNumericLocale {
public:
    CNumericLocale() {
        // The "C" locale object is created once and kept for the life of the process. uselocale
        // switches the calling thread only, so other threads keep their locale; if creation
        // failed, m_previous stays null and the destructor changes nothing.
        static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
        if (cLocale) m_previous = uselocale(cLocale);
    }
    ~CNumericLocale() {
        if (m_previous) uselocale(m_previous);
    }
    // A copy would restore the previous locale a second time, at the end of some other scope.
    CNumericLocale(const CNumericLocale&) = delete;
    CNumericLocale& operator=(const CNumericLocale&) = delete;

private:
    locale_t m_previous{};
};

enum class Length { none, hh, h, l, ll, L, z, t, j };

// One parsed conversion. An empty precision differs from 0: "%f" leaves the choice to printf,
// "%.0f" asks for no decimals. A precision read from "*" may still be negative here, and its users
// treat that as none.
struct Directive {
    std::string flags;
    std::optional<int> width;
    std::optional<int> precision;
    Length length{Length::none};
    char conversion{0};
    bool leftAlign() const { return flags.find('-') != std::string::npos; }
};

// Hands out the arguments by position or in turn. It keeps only a view, so the values must outlive
// it.
class Arguments {
public:
    explicit Arguments(std::span<const Value> values) : m_values(values) {}
    // The argument at a 1-based position, or the next one; nil when missing.
    const Value& take(std::optional<std::size_t> position) {
        // An explicit position does not move the cursor: "%2$@ %@" takes the second argument, then
        // the first. Positions must be at least 1, which the parsers check before passing one in.
        // An index past the end yields m_nil.
        std::size_t index = position ? *position - 1 : m_next++;
        return index < m_values.size() ? m_values[index] : m_nil;
    }

private:
    std::span<const Value> m_values;
    std::size_t m_next{0};
    Value m_nil;
};

// The largest width or precision honoured: larger ones, written or taken from an argument, count as this, so that
// no padding can exhaust memory and no width overflows when negated or written into a printf pattern.
constexpr std::size_t kMaxWidth = 1u << 20;

// Reads decimal digits and moves i past them; without a digit it returns nullopt and leaves i
// alone. The cap is applied at each digit, so n * 10 cannot overflow, yet all the digits are
// consumed: "99999999" gives 1048576.
std::optional<std::size_t> readNumber(std::string_view f, std::size_t& i) {
    if (i >= f.size() || f[i] < '0' || f[i] > '9') return std::nullopt;
    std::size_t n = 0;
    while (i < f.size() && f[i] >= '0' && f[i] <= '9') n = std::min<std::size_t>(n * 10 + (f[i++] - '0'), kMaxWidth);
    return n;
}

// "*" or "*N$": a width or precision taken from the arguments, clamped to [-kMaxWidth, kMaxWidth] (the argument
// is 64-bit; INT_MIN and below must not be negated later).
std::optional<int> readStarOrNumber(std::string_view f, std::size_t& i, Arguments& args) {
    constexpr auto kLimit = static_cast<long long>(kMaxWidth);
    if (i < f.size() && f[i] == '*') {
        ++i;
        std::optional<std::size_t> position;
        // k looks ahead for "N$", and i follows only when the whole of it is there with N above 0.
        // In "*.3f" the "." is thus left for the caller, and the star takes the next argument.
        std::size_t k = i;
        if (auto n = readNumber(f, k); n && k < f.size() && f[k] == '$' && *n > 0) {
            position = n;
            i = k + 1;
        }
        return static_cast<int>(std::clamp<long long>(args.take(position).integerValue(), -kLimit, kLimit));
    }
    if (auto n = readNumber(f, i)) return static_cast<int>(*n);
    return std::nullopt;
}

// Cuts to the precision first and pads to the width after, as printf does for strings: "abcdef"
// under "%-6.3@" becomes "abc" and three spaces. The width must not be negative here, since it is
// cast to an unsigned type; formatArguments has turned a negative one into the "-" flag.
std::string padded(std::string text, const Directive& directive) {
    if (directive.precision && *directive.precision >= 0)
        text = substringUtf16(text, 0, static_cast<std::size_t>(*directive.precision));
    if (directive.width) {
        const bool left = directive.leftAlign();
        const auto target = static_cast<std::size_t>(*directive.width);
        std::size_t length = utf16Length(text);
        if (length < target) {
            std::string fill(target - length, ' ');
            text = left ? text + fill : fill + text;
        }
    }
    return text;
}

// Rebuilds a pattern from the parsed parts and lets snprintf do the work, so "%2$05d" arrives as
// "%05lld". The type of value must match the modifier and conversion: a 64-bit integer with "ll",
// a double with "".
std::string printfNumber(const Directive& directive, const char* lengthModifier, auto value) {
    std::string pattern = "%" + directive.flags;
    if (directive.width) pattern += std::to_string(*directive.width);
    // A negative precision (from "*") counts as none, as printf takes it; written out it would not parse.
    if (directive.precision && *directive.precision >= 0) pattern += "." + std::to_string(*directive.precision);
    pattern += lengthModifier;
    pattern += directive.conversion;
    CNumericLocale cLocale;
    char small[128];
    int n = std::snprintf(small, sizeof small, pattern.c_str(), value);
    if (n < 0) return {};
    // n leaves out the terminator, so 127 characters still fit in the buffer and 128 do not. The
    // longer result is formatted again into a string with one extra byte, which is then trimmed
    // off.
    if (static_cast<std::size_t>(n) < sizeof small) return std::string(small, static_cast<std::size_t>(n));
    std::string big(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(big.data(), big.size(), pattern.c_str(), value);
    big.resize(static_cast<std::size_t>(n));
    return big;
}

// Narrows to the width the length names, so that a negative value shows the bits of that type: -1
// gives 4294967295 under "%u" and ff under "%hhx".
std::uint64_t unsignedOf(const Value& v, Length length) {
    auto bits = static_cast<std::uint64_t>(v.integerValue());
    switch (length) {
        case Length::hh:
            return static_cast<std::uint8_t>(bits);
        case Length::h:
            return static_cast<std::uint16_t>(bits);
        case Length::none:
            return static_cast<std::uint32_t>(bits);  // an int argument
        default:
            return bits;
    }
}

// Only "hh" and "h" narrow here: 200 under "%hhd" gives -56, while a plain "%d" keeps all 64 bits,
// unlike the unsigned case.
std::int64_t signedOf(const Value& v, Length length) {
    std::int64_t i = v.integerValue();
    switch (length) {
        case Length::hh:
            return static_cast<std::int8_t>(i);
        case Length::h:
            return static_cast<std::int16_t>(i);
        default:
            return i;
    }
}

std::string textOf(const Value& v, bool description) {
    if (v.isNil()) return "(null)";
    return description ? v.description() : v.stringValue();
}

}  // namespace

std::string formatArguments(std::string_view f, std::span<const Value> values) {
    Arguments args(values);
    std::string out;
    out.reserve(f.size() + 16 * values.size());
    std::size_t i = 0;
    while (i < f.size()) {
        std::size_t percent = f.find('%', i);
        if (percent == std::string_view::npos) {
            out.append(f.substr(i));
            break;
        }
        out.append(f.substr(i, percent - i));
        i = percent + 1;
        // Only an immediate "%%" is an escape; "%5%" goes through the parser and is copied
        // unchanged by the default case.
        if (i < f.size() && f[i] == '%') {
            out += '%';
            ++i;
            continue;
        }

        Directive directive;
        std::optional<std::size_t> position;
        {
            // Digits are a position only when "$" follows. Otherwise i stays put and they are read
            // again below: in "%08.3f" the 0 becomes a flag and the 8 the width.
            std::size_t k = i;
            if (auto n = readNumber(f, k); n && k < f.size() && f[k] == '$' && *n > 0) {
                position = n;
                i = k + 1;
            }
        }
        while (i < f.size() && std::string_view("-+ #0'").find(f[i]) != std::string_view::npos)
            directive.flags += f[i++];
        directive.width = readStarOrNumber(f, i, args);
        if (directive.width && *directive.width < 0) {  // a negative width from "*" is the "-" flag, as in printf
            directive.flags += '-';
            directive.width = -*directive.width;
        }
        if (i < f.size() && f[i] == '.') {
            ++i;
            // A "." without a number means precision 0, as in printf.
            directive.precision = readStarOrNumber(f, i, args).value_or(0);
        }
        // The two-letter lengths are tested first; otherwise the second "h" of "%hhd" would be
        // taken for the conversion character.
        if (f.substr(i, 2) == "hh") {
            directive.length = Length::hh, i += 2;
        } else if (f.substr(i, 2) == "ll") {
            directive.length = Length::ll, i += 2;
        } else if (i < f.size()) {
            switch (f[i]) {
                case 'h':
                    directive.length = Length::h, ++i;
                    break;
                case 'l':
                    directive.length = Length::l, ++i;
                    break;
                case 'q':
                    directive.length = Length::ll, ++i;
                    break;
                case 'L':
                    directive.length = Length::L, ++i;
                    break;
                case 'z':
                    directive.length = Length::z, ++i;
                    break;
                case 't':
                    directive.length = Length::t, ++i;
                    break;
                case 'j':
                    directive.length = Length::j, ++i;
                    break;
                default:
                    break;
            }
        }
        if (i >= f.size()) {  // a format ending inside a conversion is written as it stands
            out.append(f.substr(percent));
            break;
        }
        directive.conversion = f[i++];
        switch (directive.conversion) {
            case '@':
                out += padded(textOf(args.take(position), true), directive);
                break;
            case 's':
            case 'S':
                out += padded(textOf(args.take(position), false), directive);
                break;
            case 'd':
            case 'i':
                // signedOf has already narrowed the value, so the pattern uses "ll" whatever
                // length was written.
                out += printfNumber(directive, "ll",
                                    static_cast<long long>(signedOf(args.take(position), directive.length)));
                break;
            case 'o':
            case 'u':
            case 'x':
            case 'X':
                out += printfNumber(directive, "ll",
                                    static_cast<unsigned long long>(unsignedOf(args.take(position), directive.length)));
                break;
            case 'f':
            case 'F':
            case 'e':
            case 'E':
            case 'g':
            case 'G':
            case 'a':
            case 'A':
                out += printfNumber(directive, "", args.take(position).doubleValue());
                break;
            case 'c':
            case 'C': {
                std::string character;
                // The mask keeps 21 bits, enough for the highest code point, 0x10FFFF, and drops
                // the sign of a negative argument.
                detail::appendUtf8(character, static_cast<char32_t>(args.take(position).integerValue() & 0x1FFFFF));
                // A precision is ignored for a character; padded would otherwise cut it away under
                // "%.0c".
                Directive noPrecision = directive;
                noPrecision.precision.reset();
                out += padded(character, noPrecision);
                break;
            }
            case 'p': {
                // The digits are made with an empty Directive, and the width is applied to the
                // whole "0x" text. 255 under "%8p" gives four spaces and "0xff", with no padding
                // between prefix and digits.
                Directive hex;
                hex.conversion = 'x';
                Directive text = directive;
                text.precision.reset();
                out += padded(
                    "0x" + printfNumber(hex, "ll", static_cast<unsigned long long>(args.take(position).integerValue())),
                    text);
                break;
            }
            default:
                // An unknown conversion is copied from its "%" on and takes no value, though any
                // "*" in it has already used an argument.
                out.append(f.substr(percent, i - percent));
                break;
        }
    }
    return out;
}

}  // namespace ns
