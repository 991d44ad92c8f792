/*
 * Handles UTF-8 text for callers who count positions and lengths in UTF-16 units. Searches and
 * edits work on bytes or on ICU strings inside and translate offsets at the edges, where a
 * position within a character falls back to that character's start. Comparison and search first
 * bring both texts to one form (decomposed, stripped of marks or case-folded, as the options ask),
 * and search keeps a map from that form back to the source. Pure ASCII takes shorter routes that
 * give the same answer without ICU. The scanner holds a byte position that a scan moves only when
 * it succeeds.
 */
#include "ns/Strings.h"

#include <unicode/coll.h>
#include <unicode/normalizer2.h>
#include <unicode/stringoptions.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>

#include "IcuBridge.h"
#include "Utf8Codec.h"
#include "ns/Locale.h"

namespace ns {

using detail::decodeUtf8;
using detail::utf16Units;
using detail::wellFormedSequenceLength;

namespace {

bool isAscii(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// ICU owns this shared instance, so callers borrow the reference and never delete it.
const icu::Normalizer2& nfd() {
    UErrorCode status = U_ZERO_ERROR;
    return *icu::Normalizer2::getNFDInstance(status);
}

const icu::Normalizer2& nfc() {
    UErrorCode status = U_ZERO_ERROR;
    return *icu::Normalizer2::getNFCInstance(status);
}

// Covers nonspacing, spacing and enclosing marks, a wider set than the nonspacing ones that
// diacritic-insensitive matching drops.
bool isCombiningMark(UChar32 c) { return (U_GET_GC_MASK(c) & U_GC_M_MASK) != 0; }

icu::UnicodeString withoutNonspacingMarks(const icu::UnicodeString& s) {
    icu::UnicodeString out;
    for (int32_t i = 0; i < s.length();) {
        UChar32 c = s.char32At(i);
        if (u_charType(c) != U_NON_SPACING_MARK) out.append(c);
        i += U16_LENGTH(c);
    }
    return out;
}

// The text as comparison and search see it under the options (decomposed unless literal; marks dropped when
// diacritic-insensitive; case-folded when case-insensitive).
icu::UnicodeString transformed(icu::UnicodeString s, CompareOptions options) {
    UErrorCode status = U_ZERO_ERROR;
    // Ignoring diacritics forces decomposition even for literal text: a mark can be dropped only
    // once it stands apart from its letter, as when "é" becomes "e" and U+0301.
    if (!hasOption(options, CompareOptions::literal) || hasOption(options, CompareOptions::diacriticInsensitive))
        s = nfd().normalize(s, status);
    if (hasOption(options, CompareOptions::diacriticInsensitive)) s = withoutNonspacingMarks(s);
    if (hasOption(options, CompareOptions::caseInsensitive)) s.foldCase(U_FOLD_CASE_DEFAULT);
    return s;
}

ComparisonResult resultOf(int c) {
    return c < 0 ? ComparisonResult::orderedAscending
                 : (c > 0 ? ComparisonResult::orderedDescending : ComparisonResult::orderedSame);
}

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Code-unit order, with runs of ASCII digits compared by value when numeric.
int compareUnits(const icu::UnicodeString& a, const icu::UnicodeString& b, bool numeric) {
    const int32_t na = a.length(), nb = b.length();
    int32_t i = 0, j = 0;
    while (i < na && j < nb) {
        char16_t x = a[i], y = b[j];
        if (numeric && isDigit(x) && isDigit(y)) {
            int32_t si = i, sj = j;
            while (si < na && a[si] == u'0') ++si;  // leading zeros do not count
            while (sj < nb && b[sj] == u'0') ++sj;
            int32_t ei = si, ej = sj;
            while (ei < na && isDigit(a[ei])) ++ei;
            while (ej < nb && isDigit(b[ej])) ++ej;
            // With leading zeros gone, the longer run is the larger number: "file10" against
            // "file9" has two digits against one, so it comes after. This needs no conversion and
            // cannot overflow, however long the run.
            if (ei - si != ej - sj) return (ei - si) < (ej - sj) ? -1 : 1;
            for (int32_t k = 0; k < ei - si; ++k)
                if (a[si + k] != b[sj + k]) return a[si + k] < b[sj + k] ? -1 : 1;
            // Equal values go on after both runs, whatever their zeros, so "007" and "7" compare
            // as the same. Each run holds at least one digit, so the loop always advances.
            i = ei, j = ej;
            continue;
        }
        // The order is that of UTF-16 units, not of code points: U+10000 begins with the unit
        // 0xD800 and so comes before U+E000.
        if (x != y) return x < y ? -1 : 1;
        ++i, ++j;
    }
    if (i < na) return 1;
    if (j < nb) return -1;
    return 0;
}

// Appends one character as search sees it: the same steps as transformed(), character by character, so that
// each piece of the result can be traced back to the character it came from.
void appendTransformed(icu::UnicodeString& out, UChar32 c, CompareOptions options) {
    const bool caseInsensitive = hasOption(options, CompareOptions::caseInsensitive);
    const bool diacriticInsensitive = hasOption(options, CompareOptions::diacriticInsensitive);
    // ASCII characters have no decomposition and are no marks, so only the letters A to Z can
    // change here.
    if (c < 0x80) {
        out.append(static_cast<UChar>(caseInsensitive && c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
        return;
    }
    icu::UnicodeString pieces;
    const bool decompose = !hasOption(options, CompareOptions::literal) || diacriticInsensitive;
    // getDecomposition returns false for a character that does not decompose; it then stands for
    // itself.
    if (!decompose || !nfd().getDecomposition(c, pieces)) pieces.setTo(c);
    for (int32_t i = 0; i < pieces.length();) {
        UChar32 p = pieces.char32At(i);
        i += U16_LENGTH(p);
        if (diacriticInsensitive && u_charType(p) == U_NON_SPACING_MARK) continue;
        // Asking the property first avoids building a string for each character that folding
        // leaves alone. Folding can lengthen the text: "ß" becomes "ss".
        if (caseInsensitive && u_hasBinaryProperty(p, UCHAR_CHANGES_WHEN_CASEFOLDED)) {
            out.append(icu::UnicodeString(p).foldCase(U_FOLD_CASE_DEFAULT));
        } else {
            out.append(p);
        }
    }
}

// Text transformed for search, each unit remembering the UTF-16 range of the character it came from.
struct SearchText {
    // Holds exactly as many units as the two vectors below have entries, so one index serves all
    // three.
    icu::UnicodeString text;
    std::vector<std::size_t> from;  // per unit of `text`: start of the source character
    std::vector<std::size_t> to;    // per unit of `text`: end of the source character
};

SearchText searchText(std::string_view s, CompareOptions options) {
    SearchText out;
    out.from.reserve(s.size());
    out.to.reserve(s.size());
    std::size_t position = 0;
    for (std::size_t i = 0; i < s.size();) {
        char32_t cp = decodeUtf8(s, i);
        std::size_t next = position + utf16Units(cp);
        int32_t before = out.text.length();
        appendTransformed(out.text, static_cast<UChar32>(cp), options);
        auto added = static_cast<std::size_t>(out.text.length() - before);
        // Every unit a character became gets that character's whole range. A precomposed "é" at
        // position 3 gives two units, "e" and the mark, both from 3 to 4. A character that
        // vanished adds no entries, but the position still moves past it.
        out.from.insert(out.from.end(), added, position);
        out.to.insert(out.to.end(), added, next);
        position = next;
    }
    return out;
}

// Goes through the same per-character steps as searchText, so that pattern and text can be matched
// unit by unit. No source ranges are kept, since only positions in the searched text are reported.
icu::UnicodeString searchPattern(std::string_view s, CompareOptions options) {
    icu::UnicodeString out;
    for (std::size_t i = 0; i < s.size();) appendTransformed(out, static_cast<UChar32>(decodeUtf8(s, i)), options);
    return out;
}

Range rangeByBytes(std::string_view s, std::string_view needle, CompareOptions options) {
    const bool backwards = hasOption(options, CompareOptions::backwards);
    std::size_t at;
    if (hasOption(options, CompareOptions::anchored)) {
        if (needle.size() > s.size()) return {};
        // Anchored means a single place is tested: the start, or the end when searching backwards.
        // The size test above keeps the subtraction from wrapping.
        at = backwards ? s.size() - needle.size() : 0;
        if (s.substr(at, needle.size()) != needle) return {};
    } else {
        at = backwards ? s.rfind(needle) : s.find(needle);
        if (at == std::string_view::npos) return {};
    }
    // The matched bytes equal the needle's, so its length is the match's length. Only the start
    // has to be counted through the text.
    return Range{utf16OffsetForByteOffset(s, at), utf16Length(needle)};
}

struct CollatorKey {
    std::string locale;
    unsigned options;
    bool operator<(const CollatorKey& o) const { return std::tie(locale, options) < std::tie(o.locale, o.options); }
};

}  // namespace

bool characterSetContains(CharacterSet set, char32_t cp) {
    const auto c = static_cast<UChar32>(cp);
    // White space and line ends are asked of nearly every text (blank checks, trimming), most of it ASCII: there
    // the sets are known without asking ICU (tab and space; line feed to carriage return).
    if (cp < 0x80) {
        switch (set) {
            case CharacterSet::whitespace:
                return cp == 0x09 || cp == 0x20;
            case CharacterSet::newlines:
                return cp >= 0x0A && cp <= 0x0D;
            case CharacterSet::whitespaceAndNewlines:
                return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20;
            default:
                // The other sets are answered by ICU below, for ASCII too.
                break;
        }
    }
    switch (set) {
        case CharacterSet::whitespace:
            // Tab is named apart because Unicode classes it as a control character, not as a space
            // separator.
            return cp == 0x09 || u_charType(c) == U_SPACE_SEPARATOR;
        case CharacterSet::newlines:
            // Besides the ASCII line ends these are next line, line separator and paragraph
            // separator.
            return (cp >= 0x0A && cp <= 0x0D) || cp == 0x85 || cp == 0x2028 || cp == 0x2029;
        case CharacterSet::whitespaceAndNewlines:
            return characterSetContains(CharacterSet::whitespace, cp) ||
                   characterSetContains(CharacterSet::newlines, cp);
        case CharacterSet::decimalDigits:
            return u_charType(c) == U_DECIMAL_DIGIT_NUMBER;
        case CharacterSet::letters:
            // Marks count as letters, so a word written with separate combining accents is not
            // broken up by this set.
            return (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_M_MASK)) != 0;
        case CharacterSet::alphanumerics:
            return (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0;
        case CharacterSet::punctuation:
            return (U_GET_GC_MASK(c) & U_GC_P_MASK) != 0;
        case CharacterSet::uppercaseLetters:
            // Title-case letters such as "ǅ" count as upper case.
            return (U_GET_GC_MASK(c) & (U_GC_LU_MASK | U_GC_LT_MASK)) != 0;
        case CharacterSet::lowercaseLetters:
            return u_charType(c) == U_LOWERCASE_LETTER;
        case CharacterSet::controlCharacters:
            return (U_GET_GC_MASK(c) & (U_GC_CC_MASK | U_GC_CF_MASK)) != 0;
    }
    return false;
}

// --- UTF-16 counting ---

std::size_t utf16Length(std::string_view s) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < s.size();) {
        // Most texts are ASCII (codes, dates, numbers): eight such bytes, eight units, told by one test.
        if (s.size() - i >= 8) {
            std::uint64_t word;
            // Copied with memcpy since the position may not be aligned for a 64-bit read. The mask
            // keeps the top bit of each byte, which is set in every byte of a multi-byte sequence,
            // so one such byte sends all eight to the slower steps below. Byte order does not
            // matter.
            std::memcpy(&word, s.data() + i, sizeof word);
            if ((word & 0x8080808080808080ULL) == 0) {
                i += 8;
                units += 8;
                continue;
            }
        }
        if (static_cast<unsigned char>(s[i]) < 0x80) {
            ++i, ++units;
            continue;
        }
        units += utf16Units(decodeUtf8(s, i));
    }
    return units;
}

bool isWellFormedUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        if (static_cast<unsigned char>(s[i]) < 0x80) {
            ++i;
            continue;
        }
        const std::size_t length = wellFormedSequenceLength(s, i);
        // A length of zero marks a sequence that is not well formed. Empty text never gets here
        // and counts as well formed.
        if (length == 0) return false;
        i += length;
    }
    return true;
}

std::size_t utf16OffsetForByteOffset(std::string_view s, std::size_t byteOffset) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < s.size();) {
        std::size_t next = i;
        char32_t cp = decodeUtf8(s, next);
        // Only characters that end at or before the offset count. In "é1", byte offset 1 lies
        // inside "é" and gives 0, while offset 2 gives 1. An offset past the end gives the length
        // of the whole text.
        if (next > byteOffset) break;
        units += utf16Units(cp);
        i = next;
    }
    return units;
}

std::size_t byteOffsetForUtf16Offset(std::string_view s, std::size_t utf16Offset) {
    std::size_t units = 0, i = 0;
    while (i < s.size()) {
        std::size_t next = i;
        std::size_t n = utf16Units(decodeUtf8(s, next));
        // A character that would pass the offset is left out, so the result never cuts a sequence.
        // In "😀a", offset 1 falls between the two surrogates and gives byte 0, offset 2 gives byte
        // 4. An offset past the end gives the size of the text.
        if (units + n > utf16Offset) break;
        units += n;
        i = next;
    }
    return i;
}

std::string substringUtf16(std::string_view s, std::size_t location, std::size_t length) {
    std::size_t start = byteOffsetForUtf16Offset(s, location);
    // The test comes before the addition, so that a huge length meaning "to the end" cannot make
    // the sum wrap round to a small end. An end past the text stops at the text's end.
    std::size_t endUnits = length > NotFound - std::min(location, NotFound) ? NotFound : location + length;
    // Keeps the end from lying before the start, as the unsigned difference below would otherwise
    // wrap.
    std::size_t end = std::max(start, byteOffsetForUtf16Offset(s, endUnits));
    return std::string(s.substr(start, end - start));
}

std::string substringUtf16(std::string_view s, Range range) { return substringUtf16(s, range.location, range.length); }

std::string replacingUtf16Range(std::string_view s, std::size_t location, std::size_t length,
                                std::string_view replacement) {
    // Both ends are found as in substringUtf16, so replacing and extracting agree about the same
    // range. A zero length inserts: location 1, length 0 and "x" turn "ab" into "axb". A location
    // past the end appends.
    std::size_t start = byteOffsetForUtf16Offset(s, location);
    std::size_t endUnits = length > NotFound - std::min(location, NotFound) ? NotFound : location + length;
    std::size_t end = std::max(start, byteOffsetForUtf16Offset(s, endUnits));
    std::string out;
    out.reserve(s.size() + replacement.size());
    out.append(s.substr(0, start)).append(replacement).append(s.substr(end));
    return out;
}

std::string replacingUtf16Range(std::string_view s, Range range, std::string_view replacement) {
    return replacingUtf16Range(s, range.location, range.length, replacement);
}

std::u16string toUtf16(std::string_view s) {
    std::u16string out;
    // Well-formed UTF-8 never gives more UTF-16 units than it has bytes, so this is enough room
    // for it.
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        char32_t cp = decodeUtf8(s, i);
        // Beyond the 16-bit range a character becomes a surrogate pair. U+1F600 leaves 0xF600
        // after the subtraction; its upper bits, 0x3D, give 0xD83D and its lower ten, 0x200, give
        // 0xDE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

std::string fromUtf16(std::u16string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        char32_t c = s[i];
        // Joined only when a high surrogate is directly followed by a low one, with the bound
        // checked before the next unit is read. 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200,
        // which is U+1F600. The extra step then passes the second half.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        }
        detail::appendUtf8(out, c);  // a lone surrogate becomes U+FFFD
    }
    return out;
}

// --- blank and trimming ---

std::string trimmingCharacters(std::string_view s, CharacterSet set) {
    return std::string(detail::trimmedBy(s, [set](char32_t cp) { return characterSetContains(set, cp); }));
}

std::string trimmingWhitespaceAndNewlines(std::string_view s) {
    return trimmingCharacters(s, CharacterSet::whitespaceAndNewlines);
}

bool isBlank(std::string_view s) {
    // Stops at the first character that is not white space. Empty text has none and so is blank.
    for (std::size_t i = 0; i < s.size();)
        if (!characterSetContains(CharacterSet::whitespaceAndNewlines, decodeUtf8(s, i))) return false;
    return true;
}

bool isNullOrBlank(const Value& value) {
    if (value.isNull()) return true;
    // A value that is neither null nor text, such as a number, is never blank.
    return value.isString() && isBlank(value.string());
}

// --- case and folding ---

std::string lowercased(std::string_view s) {
    if (isAscii(s)) {
        std::string out(s);
        for (char& c : out)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return out;
    }
    // Root rules keep the result independent of the user's locale; under Turkish rules "I" would
    // become a dotless "ı".
    return detail::fromIcu(detail::toIcu(s).toLower(icu::Locale::getRoot()));
}

std::string uppercased(std::string_view s) {
    if (isAscii(s)) {
        std::string out(s);
        for (char& c : out)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        return out;
    }
    // Greek written in capitals drops its accents ("Κύριες" is "ΚΥΡΙΕΣ"), as the platform's own uppercasing does:
    // ICU's Greek rules do that for the Greek letters and leave every other script as the root rules would.
    const icu::UnicodeString text = detail::toIcu(s);
    bool greek = false;
    // moveIndex32 steps by whole characters, so surrogate pairs are not read in halves. The scan
    // ends at the first character from the Greek or extended Greek block, which is enough to
    // choose the rules.
    for (int32_t i = 0; i < text.length() && !greek; i = text.moveIndex32(i, 1)) {
        const UChar32 c = text.char32At(i);
        greek = (c >= 0x0370 && c <= 0x03FF) || (c >= 0x1F00 && c <= 0x1FFF);
    }
    icu::UnicodeString upper(text);
    return detail::fromIcu(upper.toUpper(greek ? icu::Locale("el") : icu::Locale::getRoot()));
}

std::string capitalized(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        // A run of separators, copied as it is.
        std::size_t start = i;
        while (i < s.size()) {
            // The character is read through a copy of the index, so that i stays in front of the
            // first one that does not belong to the run.
            std::size_t next = i;
            if (!characterSetContains(CharacterSet::whitespaceAndNewlines, decodeUtf8(s, next))) break;
            i = next;
        }
        out.append(s.substr(start, i - start));
        // A word: its first character title-cased, the rest lower-cased (with context, for final sigma).
        start = i;
        while (i < s.size()) {
            std::size_t next = i;
            if (characterSetContains(CharacterSet::whitespaceAndNewlines, decodeUtf8(s, next))) break;
            i = next;
        }
        // The text ended in separators, so there is no word left to convert.
        if (i == start) continue;
        icu::UnicodeString word = detail::toIcu(s.substr(start, i - start));
        // The whole word is one unit, so ICU starts no new capital inside it: "o'neil" becomes
        // "O'neil". Without break adjustment exactly the first character is title-cased, even when
        // it is no letter, so "(ABC" becomes "(abc" and not "(Abc".
        word.toTitle(nullptr, icu::Locale::getRoot(), U_TITLECASE_WHOLE_STRING | U_TITLECASE_NO_BREAK_ADJUSTMENT);
        out += detail::fromIcu(word);
    }
    return out;
}

std::string folded(std::string_view s, bool caseInsensitive, bool diacriticInsensitive) {
    if (!caseInsensitive && !diacriticInsensitive) return std::string(s);
    // ASCII has no diacritics to drop, so at most the case changes.
    if (isAscii(s)) return caseInsensitive ? lowercased(s) : std::string(s);
    CompareOptions options = CompareOptions::none;
    if (caseInsensitive) options = options | CompareOptions::caseInsensitive;
    if (diacriticInsensitive) options = options | CompareOptions::diacriticInsensitive;
    UErrorCode status = U_ZERO_ERROR;
    // Folding leaves the text decomposed. Composing it again gives one spelling to texts that are
    // canonically the same: with only case ignored, "É" comes back as a single "é".
    return detail::fromIcu(nfc().normalize(transformed(detail::toIcu(s), options), status));
}

// --- comparison and search ---

ComparisonResult compare(std::string_view a, std::string_view b, CompareOptions options) {
    // Both sides go through the same transformation and are then compared by units, with no regard
    // to locale. Unless the options are literal, a composed "é" thus equals "e" followed by its
    // accent.
    icu::UnicodeString x = transformed(detail::toIcu(a), options);
    icu::UnicodeString y = transformed(detail::toIcu(b), options);
    return resultOf(compareUnits(x, y, hasOption(options, CompareOptions::numeric)));
}

ComparisonResult localizedCompare(std::string_view a, std::string_view b, CompareOptions options) {
    // Collators are costly to make and not to be shared between threads while configured: one per thread,
    // locale and option set.
    thread_local std::map<CollatorKey, std::unique_ptr<icu::Collator>> collators;
    // Read on every call, so that after a change of locale another collator is picked and the
    // older ones simply stay in the map.
    Locale locale = Locale::current();
    // Only these three options configure a collator. Leaving the others out of the key avoids a
    // second, identical collator for calls that differ merely in, say, "backwards".
    const unsigned relevant = static_cast<unsigned>(options) &
                              static_cast<unsigned>(CompareOptions::caseInsensitive |
                                                    CompareOptions::diacriticInsensitive | CompareOptions::numeric);
    // The first use of a key puts in an empty pointer, which the block below fills through this
    // reference.
    std::unique_ptr<icu::Collator>& collator = collators[CollatorKey{locale.identifier(), relevant}];
    if (!collator) {
        UErrorCode status = U_ZERO_ERROR;
        collator.reset(icu::Collator::createInstance(detail::IcuAccess::locale(locale), status));
        // Without a collator the locale-free comparison answers instead. The entry is left empty,
        // so the next call with this key tries again.
        if (U_FAILURE(status) || !collator) {
            collator.reset();
            return compare(a, b, options);
        }
        const bool ci = hasOption(options, CompareOptions::caseInsensitive);
        const bool di = hasOption(options, CompareOptions::diacriticInsensitive);
        // Primary strength sees only base letters, secondary also accents, tertiary also case.
        // Ignoring diacritics therefore needs primary, whether or not case is ignored.
        collator->setStrength(di ? icu::Collator::PRIMARY : (ci ? icu::Collator::SECONDARY : icu::Collator::TERTIARY));
        // Primary strength would drop case along with the accents. The separate case level brings
        // it back: "a" and "á" stay equal while "a" and "A" differ.
        if (di && !ci) collator->setAttribute(UCOL_CASE_LEVEL, UCOL_ON, status);
        if (hasOption(options, CompareOptions::numeric))
            collator->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
    }
    UErrorCode status = U_ZERO_ERROR;
    UCollationResult r = collator->compare(detail::toIcu(a), detail::toIcu(b), status);
    return resultOf(r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0));
}

namespace {

// Which matches a search accepts.
enum class MatchBounds {
    // As the platform's search: a match never splits a character from the combining marks that follow it.
    composedSequences,
    // Any match made of whole characters of the text, whatever follows it.
    wholeCharacters,
};

// Takes the cheapest route that gives a right answer: bytes when no transformation can matter,
// lower-cased bytes for ASCII, and otherwise a transformed copy with a map back to the source. An
// empty needle is never found, unlike with std::string_view::find.
Range search(std::string_view s, std::string_view needle, CompareOptions options, MatchBounds bounds) {
    if (needle.empty() || s.empty()) return {};
    const bool exact = !hasOption(options, CompareOptions::caseInsensitive) &&
                       !hasOption(options, CompareOptions::diacriticInsensitive);
    // Without the literal option, non-ASCII text cannot be matched by bytes, since the same "é"
    // may be written as one character or as two.
    if (exact && (hasOption(options, CompareOptions::literal) || (isAscii(s) && isAscii(needle))))
        return rangeByBytes(s, needle, options);
    // ASCII needs no folding beyond case: offsets in bytes are offsets in UTF-16 units.
    if (isAscii(s) && isAscii(needle)) return rangeByBytes(lowercased(s), lowercased(needle), options);

    SearchText hay = searchText(s, options);
    icu::UnicodeString pattern = searchPattern(needle, options);
    const int32_t n = pattern.length(), total = hay.text.length();
    // The pattern can end up empty although the needle was not: a needle of nothing but nonspacing
    // marks loses them all when diacritics are ignored. It then matches nowhere.
    if (n == 0 || n > total) return {};
    const bool keepMarks = !hasOption(options, CompareOptions::diacriticInsensitive);
    // Whether a unit of the searched text starts (or ends) the piece that one character of the text became.
    auto startsCharacter = [&](int32_t at) { return at == 0 || hay.from[at] != hay.from[at - 1]; };
    auto endsCharacter = [&](int32_t last) { return last + 1 == total || hay.from[last + 1] != hay.from[last]; };
    auto acceptable = [&](int32_t at) {
        if (hay.text.compare(at, n, pattern) != 0) return false;
        if (bounds == MatchBounds::wholeCharacters) return startsCharacter(at) && endsCharacter(at + n - 1);
        // With diacritics ignored the nonspacing marks are already gone from both texts, so a
        // match needs no check for them.
        if (!keepMarks) return true;
        // A match must not split a character from the combining marks that follow it ("e" is not in "é").
        if (at + n < total && isCombiningMark(hay.text.char32At(at + n))) return false;
        return at == 0 || !isCombiningMark(hay.text.char32At(at)) || isCombiningMark(pattern.char32At(0));
    };
    const bool backwards = hasOption(options, CompareOptions::backwards);
    std::optional<int32_t> found;
    if (hasOption(options, CompareOptions::anchored)) {
        int32_t at = backwards ? total - n : 0;
        if (acceptable(at)) found = at;
    } else if (backwards) {
        // Tries places from the end towards the start, so the first one accepted is the last match
        // in the text. The length test above ensures that the starting place is not negative.
        for (int32_t at = total - n; at >= 0 && !found; --at)
            if (acceptable(at)) found = at;
    } else {
        for (int32_t at = 0; at + n <= total && !found; ++at)
            if (acceptable(at)) found = at;
    }
    if (!found) return {};
    // The result runs from the start of the first unit's character to the end of the last unit's.
    // Looking for "é" in "café" matches units 3 and 4 of the decomposed text, both from the source
    // range 3 to 4, and gives location 3, length 1.
    std::size_t start = hay.from[static_cast<std::size_t>(*found)];
    std::size_t end = hay.to[static_cast<std::size_t>(*found + n - 1)];
    return Range{start, end - start};
}

}  // namespace

Range rangeOf(std::string_view s, std::string_view needle, CompareOptions options) {
    return search(s, needle, options, MatchBounds::composedSequences);
}

bool contains(std::string_view s, std::string_view needle, CompareOptions options) {
    return rangeOf(s, needle, options).found();
}

// An empty prefix is never present here, whereas starts_with alone would say yes; hasSuffix
// follows the same rule. Both compare bytes, with no regard to case or to other spellings of a
// character.
bool hasPrefix(std::string_view s, std::string_view prefix) { return !prefix.empty() && s.starts_with(prefix); }
bool hasSuffix(std::string_view s, std::string_view suffix) { return !suffix.empty() && s.ends_with(suffix); }

// --- splitting and joining ---

std::vector<std::string> componentsSeparatedBy(std::string_view s, std::string_view separator) {
    std::vector<std::string> parts;
    // An empty separator would be found at the same place for ever, so the text comes back as one
    // part.
    if (separator.empty()) {
        parts.emplace_back(s);
        return parts;
    }
    std::size_t start = 0;
    // Goes on behind each separator, so matches do not overlap and neighbours enclose an empty
    // part: "a,,b" gives "a", "" and "b".
    for (std::size_t at; (at = s.find(separator, start)) != std::string_view::npos; start = at + separator.size())
        parts.emplace_back(s.substr(start, at - start));
    // The piece after the last separator is always added, even when empty. The result thus has one
    // part more than there are separators, and empty text gives one empty part.
    parts.emplace_back(s.substr(start));
    return parts;
}

// Undoes componentsSeparatedBy when given the same separator. No parts give empty text.
std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) out += separator;
        out += parts[i];
    }
    return out;
}

std::string replacingOccurrences(std::string_view s, std::string_view target, std::string_view replacement,
                                 CompareOptions options) {
    if (target.empty()) return std::string(s);
    std::string out;
    const bool anchored = hasOption(options, CompareOptions::anchored);
    // Searching forwards only: "backwards" does not change which occurrences are replaced.
    const unsigned forward = static_cast<unsigned>(options) & ~static_cast<unsigned>(CompareOptions::backwards);
    std::size_t position = 0;
    while (position <= s.size()) {
        // Each round searches only what is left of the source, so inserted text is never searched
        // and a replacement may contain the target. Offsets found are relative to this rest.
        std::string_view rest = s.substr(position);
        // Every occurrence is replaced, also one that a combining mark follows (a quote before a mark is doubled
        // like any other): replacing never works on a part of a character, so no character is changed.
        Range r = search(rest, target, static_cast<CompareOptions>(forward), MatchBounds::wholeCharacters);
        if (!r.found()) break;
        std::size_t from = byteOffsetForUtf16Offset(rest, r.location);
        std::size_t to = byteOffsetForUtf16Offset(rest, r.end());
        out.append(rest.substr(0, from)).append(replacement);
        // With "-" replaced by "+" in "a-b-c", the first round ends at byte 2 and the second adds
        // 2 more; the remaining "c" is copied after the loop.
        position += to;
        // An anchored search must stop after one replacement: the rest would have a new start, and
        // in "aab" the second "a" would be replaced too. Stopping at zero ensures that the loop
        // cannot stand still.
        if (anchored || to == 0) break;
    }
    if (position < s.size()) out.append(s.substr(position));
    return out;
}

// --- Scanner ---

std::size_t Scanner::skipped() const {
    // Works out where the next scan begins without moving the scanner. A scan that fails therefore
    // leaves the location in front of the skipped characters.
    std::size_t i = m_byte;
    if (!m_skipping) return i;
    while (i < m_text.size()) {
        std::size_t next = i;
        if (!characterSetContains(m_skip, decodeUtf8(m_text, next))) break;
        i = next;
    }
    return i;
}

// Also true when nothing but characters to be skipped remains.
bool Scanner::isAtEnd() const { return skipped() >= m_text.size(); }

// Counted from the start of the text on each call, so its cost grows with the position. Characters
// waiting to be skipped are not included.
std::size_t Scanner::scanLocation() const { return utf16OffsetForByteOffset(m_text, m_byte); }

void Scanner::setScanLocation(std::size_t utf16Location) { m_byte = byteOffsetForUtf16Offset(m_text, utf16Location); }

bool Scanner::scanInteger(std::int64_t* value) {
    std::size_t i = skipped();
    bool negative = false;
    if (i < m_text.size() && (m_text[i] == '+' || m_text[i] == '-')) negative = m_text[i++] == '-';
    std::size_t digits = i;
    std::uint64_t magnitude = 0;
    bool overflow = false;
    for (; i < m_text.size() && m_text[i] >= '0' && m_text[i] <= '9'; ++i) {
        unsigned d = static_cast<unsigned>(m_text[i] - '0');
        // Tested before multiplying, as the product itself could wrap. The loop goes on after an
        // overflow, so that the scanner ends up behind the entire run of digits.
        if (magnitude > (UINT64_MAX - d) / 10)
            overflow = true;
        else
            magnitude = magnitude * 10 + d;
    }
    // A sign with no digit after it is no number.
    if (i == digits) return false;
    // A negative number may reach 2^63, one more than a positive one. Larger input is held at the
    // limit instead of failing: 9223372036854775808 gives INT64_MAX, and with a minus sign it is
    // exactly INT64_MIN.
    const std::uint64_t limit = negative ? static_cast<std::uint64_t>(INT64_MAX) + 1 : INT64_MAX;
    if (overflow || magnitude > limit) magnitude = limit;
    if (value) {
        // The magnitude 2^63 has no positive counterpart in a signed 64-bit integer, so it cannot
        // be negated and INT64_MIN is given directly.
        if (negative)
            *value = magnitude == limit ? INT64_MIN : -static_cast<std::int64_t>(magnitude);
        else
            *value = static_cast<std::int64_t>(magnitude);
    }
    m_byte = i;
    return true;
}

bool Scanner::scanDouble(double* value) {
    const std::size_t start = skipped();
    std::size_t i = start;
    // Returns the first index at or after k that holds no digit, or k itself when there is none to
    // pass.
    const auto digitsFrom = [&](std::size_t k) {
        while (k < m_text.size() && m_text[k] >= '0' && m_text[k] <= '9') ++k;
        return k;
    };
    if (i < m_text.size() && (m_text[i] == '+' || m_text[i] == '-')) ++i;
    std::size_t intEnd = digitsFrom(i);
    bool any = intEnd > i;
    i = intEnd;
    if (i < m_text.size() && m_text[i] == '.') {
        std::size_t fracEnd = digitsFrom(i + 1);
        // The point belongs to the number when a digit stands on at least one side: "5." and ".5"
        // are taken, "." alone is not.
        if (fracEnd > i + 1 || any) {
            any = any || fracEnd > i + 1;
            i = fracEnd;
        }
    }
    if (!any) return false;
    if (i < m_text.size() && (m_text[i] == 'e' || m_text[i] == 'E')) {
        std::size_t e = i + 1;
        if (e < m_text.size() && (m_text[e] == '+' || m_text[e] == '-')) ++e;
        std::size_t expEnd = digitsFrom(e);
        // The exponent counts only if it has digits. In "2em" the number is 2, and the scanner
        // stops in front of the "e".
        if (expEnd > e) i = expEnd;
    }
    // std::from_chars accepts a leading minus but no plus, so a plus is stepped over.
    std::size_t from = start + (m_text[start] == '+' ? 1 : 0);
    double d = 0;
    auto r = std::from_chars(m_text.data() + from, m_text.data() + i, d);
    if (r.ec == std::errc::result_out_of_range) d = m_text[start] == '-' ? -HUGE_VAL : HUGE_VAL;
    if (value) *value = d;
    m_byte = i;
    return true;
}

bool Scanner::scanString(std::string_view text, std::string* into) {
    if (text.empty()) return false;
    // Skipping comes before matching, so with white space skipped a text that begins with a space
    // cannot match.
    std::size_t i = skipped();
    const std::size_t start = i;
    for (std::size_t k = 0; k < text.size();) {
        if (i >= m_text.size()) return false;
        // Each decode moves its own index, so the two characters may differ in byte length and
        // still match. Folding is one character to one character here: "ß" does not match "ss".
        char32_t want = decodeUtf8(text, k);
        char32_t have = decodeUtf8(m_text, i);
        if (want == have) continue;
        if (m_caseSensitive || u_foldCase(static_cast<UChar32>(want), U_FOLD_CASE_DEFAULT) !=
                                   u_foldCase(static_cast<UChar32>(have), U_FOLD_CASE_DEFAULT))
            return false;
    }
    // Hands back the characters as the scanned text has them, which may differ in case from the
    // text asked for.
    if (into) *into = m_text.substr(start, i - start);
    m_byte = i;
    return true;
}

bool Scanner::scanUpToString(std::string_view text, std::string* into) {
    const std::size_t start = skipped();
    if (start >= m_text.size()) return false;
    std::string_view rest = std::string_view(m_text).substr(start);
    // When the text is empty or does not occur, everything that is left is taken.
    std::size_t end = rest.size();
    if (!text.empty()) {
        Range r = rangeOf(
            rest, text,
            m_caseSensitive ? CompareOptions::literal : CompareOptions::literal | CompareOptions::caseInsensitive);
        if (r.found()) end = byteOffsetForUtf16Offset(rest, r.location);
    }
    // The text stands right here, so there is nothing in front of it to scan. After a success the
    // scanner stops before the text, which the next scan can then read.
    if (end == 0) return false;
    if (into) *into = std::string(rest.substr(0, end));
    m_byte = start + end;
    return true;
}

bool Scanner::scanCharactersFromSet(CharacterSet set, std::string* into) {
    // Skipped characters go first even when they belong to the wanted set. With white space
    // skipped, scanning letters in " ab1" gives "ab" and stops before the "1".
    const std::size_t start = skipped();
    std::size_t i = start;
    while (i < m_text.size()) {
        std::size_t next = i;
        if (!characterSetContains(set, decodeUtf8(m_text, next))) break;
        i = next;
    }
    if (i == start) return false;
    if (into) *into = m_text.substr(start, i - start);
    m_byte = i;
    return true;
}

bool Scanner::scanUpToCharactersFromSet(CharacterSet set, std::string* into) {
    const std::size_t start = skipped();
    std::size_t i = start;
    while (i < m_text.size()) {
        std::size_t next = i;
        // The reverse of the scan above: stops in front of the first character of the set, or at
        // the end of the text when none follows.
        if (characterSetContains(set, decodeUtf8(m_text, next))) break;
        i = next;
    }
    if (i == start) return false;
    if (into) *into = m_text.substr(start, i - start);
    m_byte = i;
    return true;
}

}  // namespace ns
