/*
 * Turns an HTML document into an attributed string. attributedStringFromHTML checks size, encoding
 * and likeness to HTML, then a Reader makes one forward pass over the bytes and collects runs of
 * text, each with the style in force where it stood. Open elements sit on a stack, and the style
 * of the top one applies to new text; white space is held back as a pending space until a word
 * follows. Fonts come last, because a style sheet anywhere in the document can still change the
 * base font. Only then do the runs become fonts, links and underlines.
 */
#include "ui/HTMLReader.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "ns/Strings.h"
#include "ui/TextAttributes.h"

namespace ui {

namespace {

// One row of the table below. decodeReference finds rows by binary search, so a new row must go in
// at its place in byte order, where capitals come before small letters ("Zeta" before "aacute").
struct Entity {
    const char* name;
    char32_t code;
};
// The named character references of HTML 4 and &apos;, sorted by name.
constexpr Entity kEntities[] = {
    {"AElig", 0xC6},     {"Aacute", 0xC1},   {"Acirc", 0xC2},    {"Agrave", 0xC0},   {"Alpha", 0x391},
    {"Aring", 0xC5},     {"Atilde", 0xC3},   {"Auml", 0xC4},     {"Beta", 0x392},    {"Ccedil", 0xC7},
    {"Chi", 0x3A7},      {"Dagger", 0x2021}, {"Delta", 0x394},   {"ETH", 0xD0},      {"Eacute", 0xC9},
    {"Ecirc", 0xCA},     {"Egrave", 0xC8},   {"Epsilon", 0x395}, {"Eta", 0x397},     {"Euml", 0xCB},
    {"Gamma", 0x393},    {"Iacute", 0xCD},   {"Icirc", 0xCE},    {"Igrave", 0xCC},   {"Iota", 0x399},
    {"Iuml", 0xCF},      {"Kappa", 0x39A},   {"Lambda", 0x39B},  {"Mu", 0x39C},      {"Ntilde", 0xD1},
    {"Nu", 0x39D},       {"OElig", 0x152},   {"Oacute", 0xD3},   {"Ocirc", 0xD4},    {"Ograve", 0xD2},
    {"Omega", 0x3A9},    {"Omicron", 0x39F}, {"Oslash", 0xD8},   {"Otilde", 0xD5},   {"Ouml", 0xD6},
    {"Phi", 0x3A6},      {"Pi", 0x3A0},      {"Prime", 0x2033},  {"Psi", 0x3A8},     {"Rho", 0x3A1},
    {"Scaron", 0x160},   {"Sigma", 0x3A3},   {"THORN", 0xDE},    {"Tau", 0x3A4},     {"Theta", 0x398},
    {"Uacute", 0xDA},    {"Ucirc", 0xDB},    {"Ugrave", 0xD9},   {"Upsilon", 0x3A5}, {"Uuml", 0xDC},
    {"Xi", 0x39E},       {"Yacute", 0xDD},   {"Yuml", 0x178},    {"Zeta", 0x396},    {"aacute", 0xE1},
    {"acirc", 0xE2},     {"acute", 0xB4},    {"aelig", 0xE6},    {"agrave", 0xE0},   {"alefsym", 0x2135},
    {"alpha", 0x3B1},    {"amp", 0x26},      {"and", 0x2227},    {"ang", 0x2220},    {"apos", 0x27},
    {"aring", 0xE5},     {"asymp", 0x2248},  {"atilde", 0xE3},   {"auml", 0xE4},     {"bdquo", 0x201E},
    {"beta", 0x3B2},     {"brvbar", 0xA6},   {"bull", 0x2022},   {"cap", 0x2229},    {"ccedil", 0xE7},
    {"cedil", 0xB8},     {"cent", 0xA2},     {"chi", 0x3C7},     {"circ", 0x2C6},    {"clubs", 0x2663},
    {"cong", 0x2245},    {"copy", 0xA9},     {"crarr", 0x21B5},  {"cup", 0x222A},    {"curren", 0xA4},
    {"dArr", 0x21D3},    {"dagger", 0x2020}, {"darr", 0x2193},   {"deg", 0xB0},      {"delta", 0x3B4},
    {"diams", 0x2666},   {"divide", 0xF7},   {"eacute", 0xE9},   {"ecirc", 0xEA},    {"egrave", 0xE8},
    {"empty", 0x2205},   {"emsp", 0x2003},   {"ensp", 0x2002},   {"epsilon", 0x3B5}, {"equiv", 0x2261},
    {"eta", 0x3B7},      {"eth", 0xF0},      {"euml", 0xEB},     {"euro", 0x20AC},   {"exist", 0x2203},
    {"fnof", 0x192},     {"forall", 0x2200}, {"frac12", 0xBD},   {"frac14", 0xBC},   {"frac34", 0xBE},
    {"frasl", 0x2044},   {"gamma", 0x3B3},   {"ge", 0x2265},     {"gt", 0x3E},       {"hArr", 0x21D4},
    {"harr", 0x2194},    {"hearts", 0x2665}, {"hellip", 0x2026}, {"iacute", 0xED},   {"icirc", 0xEE},
    {"iexcl", 0xA1},     {"igrave", 0xEC},   {"image", 0x2111},  {"infin", 0x221E},  {"int", 0x222B},
    {"iota", 0x3B9},     {"iquest", 0xBF},   {"isin", 0x2208},   {"iuml", 0xEF},     {"kappa", 0x3BA},
    {"lArr", 0x21D0},    {"lambda", 0x3BB},  {"lang", 0x2329},   {"laquo", 0xAB},    {"larr", 0x2190},
    {"lceil", 0x2308},   {"ldquo", 0x201C},  {"le", 0x2264},     {"lfloor", 0x230A}, {"lowast", 0x2217},
    {"loz", 0x25CA},     {"lrm", 0x200E},    {"lsaquo", 0x2039}, {"lsquo", 0x2018},  {"lt", 0x3C},
    {"macr", 0xAF},      {"mdash", 0x2014},  {"micro", 0xB5},    {"middot", 0xB7},   {"minus", 0x2212},
    {"mu", 0x3BC},       {"nabla", 0x2207},  {"nbsp", 0xA0},     {"ndash", 0x2013},  {"ne", 0x2260},
    {"ni", 0x220B},      {"not", 0xAC},      {"notin", 0x2209},  {"nsub", 0x2284},   {"ntilde", 0xF1},
    {"nu", 0x3BD},       {"oacute", 0xF3},   {"ocirc", 0xF4},    {"oelig", 0x153},   {"ograve", 0xF2},
    {"oline", 0x203E},   {"omega", 0x3C9},   {"omicron", 0x3BF}, {"oplus", 0x2295},  {"or", 0x2228},
    {"ordf", 0xAA},      {"ordm", 0xBA},     {"oslash", 0xF8},   {"otilde", 0xF5},   {"otimes", 0x2297},
    {"ouml", 0xF6},      {"para", 0xB6},     {"part", 0x2202},   {"permil", 0x2030}, {"perp", 0x22A5},
    {"phi", 0x3C6},      {"pi", 0x3C0},      {"piv", 0x3D6},     {"plusmn", 0xB1},   {"pound", 0xA3},
    {"prime", 0x2032},   {"prod", 0x220F},   {"prop", 0x221D},   {"psi", 0x3C8},     {"quot", 0x22},
    {"rArr", 0x21D2},    {"radic", 0x221A},  {"rang", 0x232A},   {"raquo", 0xBB},    {"rarr", 0x2192},
    {"rceil", 0x2309},   {"rdquo", 0x201D},  {"real", 0x211C},   {"reg", 0xAE},      {"rfloor", 0x230B},
    {"rho", 0x3C1},      {"rlm", 0x200F},    {"rsaquo", 0x203A}, {"rsquo", 0x2019},  {"sbquo", 0x201A},
    {"scaron", 0x161},   {"sdot", 0x22C5},   {"sect", 0xA7},     {"shy", 0xAD},      {"sigma", 0x3C3},
    {"sigmaf", 0x3C2},   {"sim", 0x223C},    {"spades", 0x2660}, {"sub", 0x2282},    {"sube", 0x2286},
    {"sum", 0x2211},     {"sup", 0x2283},    {"sup1", 0xB9},     {"sup2", 0xB2},     {"sup3", 0xB3},
    {"supe", 0x2287},    {"szlig", 0xDF},    {"tau", 0x3C4},     {"there4", 0x2234}, {"theta", 0x3B8},
    {"thetasym", 0x3D1}, {"thinsp", 0x2009}, {"thorn", 0xFE},    {"tilde", 0x2DC},   {"times", 0xD7},
    {"trade", 0x2122},   {"uArr", 0x21D1},   {"uacute", 0xFA},   {"uarr", 0x2191},   {"ucirc", 0xFB},
    {"ugrave", 0xF9},    {"uml", 0xA8},      {"upsih", 0x3D2},   {"upsilon", 0x3C5}, {"uuml", 0xFC},
    {"weierp", 0x2118},  {"xi", 0x3BE},      {"yacute", 0xFD},   {"yen", 0xA5},      {"yuml", 0xFF},
    {"zeta", 0x3B6},     {"zwj", 0x200D},    {"zwnj", 0x200C},
};

// Bounds the scan for a name, so that a '&' before a long run of letters costs little. It must not
// be less than the longest name in the table.
constexpr std::size_t kMaxEntityNameLength = 32;
constexpr char32_t kReplacementCharacter = 0xFFFD;
// A larger start attribute on an ordered list is ignored and the list counts from 1.
constexpr std::size_t kMaxListStart = 1'000'000;
// Heading sizes relative to the body font (h1 ... h6), as browsers show them by default.
constexpr Float kHeadingScales[] = {2.0, 1.5, 1.17, 1.0, 0.83, 0.67};

// Appends one code point as one to four UTF-8 bytes. U+2022, for example, takes the three-byte
// branch and gives E2 80 A2.
void appendUtf8(std::string& out, char32_t c) {
    // Surrogate halves and values past U+10FFFF have no valid UTF-8 form, and a NUL does not
    // belong in the text. Replacing them here keeps the output well formed whatever number a
    // reference or CSS escape holds.
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF || c == 0) c = kReplacementCharacter;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool isAsciiAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool isHexDigit(char c) { return isAsciiDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// Valid only for characters that pass isHexDigit. Setting bit 0x20 folds capitals to small
// letters, so 'F' becomes 'f' and gives 15.
int hexValue(char c) { return isAsciiDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10; }
bool isHTMLSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
// Folds ASCII only, so the bytes of multi-byte UTF-8 characters pass unchanged and the locale
// plays no part.
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// Decodes the character reference at s[pos] == '&'; answers false (and leaves pos) when there is none, so that
// the '&' stands for itself.
bool decodeReference(std::string_view s, std::size_t& pos, std::string& out) {
    // The scan runs on a local index; pos moves only once a reference has been decoded, which
    // keeps the promise to leave it alone on failure.
    std::size_t i = pos + 1;
    if (i < s.size() && s[i] == '#') {
        ++i;
        const bool hex = i < s.size() && (s[i] == 'x' || s[i] == 'X');
        if (hex) ++i;
        const std::size_t digitsStart = i;
        std::uint64_t value = 0;
        while (i < s.size() && (hex ? isHexDigit(s[i]) : isAsciiDigit(s[i]))) {
            // Past the last code point the value only has to stay out of range.
            if (value <= 0x10FFFF) value = value * (hex ? 16 : 10) + (hex ? hexValue(s[i]) : s[i] - '0');
            ++i;
        }
        // "&#;" and "&#x;" hold no digits and remain plain text.
        if (i == digitsStart) return false;
        // The semicolon is optional after a number but required after a name below: "&#65 " gives
        // "A", while "&amp " stays as written.
        if (i < s.size() && s[i] == ';') ++i;
        // The range test comes before the narrowing cast, so a huge number becomes the replacement
        // character instead of wrapping to some other one.
        appendUtf8(out, value > 0x10FFFF ? kReplacementCharacter : static_cast<char32_t>(value));
        pos = i;
        return true;
    }
    const std::size_t nameStart = i;
    while (i < s.size() && i - nameStart <= kMaxEntityNameLength && (isAsciiAlpha(s[i]) || isAsciiDigit(s[i]))) ++i;
    if (i == nameStart || i >= s.size() || s[i] != ';') return false;
    const std::string_view name = s.substr(nameStart, i - nameStart);
    const auto* end = std::end(kEntities);
    const auto* found = std::lower_bound(std::begin(kEntities), end, name, [](const Entity& e, std::string_view n) {
        return std::string_view(e.name) < n;
    });
    // lower_bound gives the first name not less than the one sought, which may be a different name
    // or the end, so equality has to be checked. Names are case-sensitive: "Dagger" and "dagger"
    // are separate rows.
    if (found == end || std::string_view(found->name) != name) return false;
    appendUtf8(out, found->code);
    pos = i + 1;
    return true;
}

// Decodes attribute values in a single pass. Decoded text is not scanned again, so "&amp;lt;"
// becomes "&lt;" and not "<".
std::string decodeReferences(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        // On success decodeReference has already moved i past the reference; on failure i still
        // points at the '&', which is then copied like any other character.
        if (s[i] == '&' && decodeReference(s, i, out)) continue;
        out += s[i++];
    }
    return out;
}

// What the text inside an element looks like.
struct Style {
    bool bold{false};
    bool italic{false};
    bool underline{false};
    bool hasLink{false};
    std::string link;
    // A factor on the size of the base font. A heading sets it outright, so nested headings do not
    // multiply their scales.
    Float scale{1};
    bool preformatted{false};
    bool operator==(const Style&) const = default;
};

// An entry of the reader's stack. The style is already complete, with inherited parts copied in,
// so dropping the entry is enough to restore the look outside it.
struct OpenElement {
    std::string name;
    Style style;  // of the text inside
    bool ordered{false};
    // Holds the number of the last item given out, so an ordered list that starts at 5 begins with
    // 4 here.
    std::size_t counter{0};  // items of a list so far
};

// A run of UTF-8 output in one style; emit keeps neighbours of equal style in a single segment.
struct Segment {
    std::string text;
    Style style;
};

// Names of tags and attributes are stored in small ASCII letters, and attribute values with their
// references decoded.
struct HTMLTag {
    std::string name;
    bool end{false};
    bool selfClosing{false};
    std::map<std::string, std::string> attributes;
};

// The comparison is exact, so names must already be in small letters, as parseTag makes them.
bool isOneOf(std::string_view name, std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Elements that begin and end on a line of their own. td and th are absent because startTag parts
// cells with a space, which lets the cells of a row share a line.
bool isBlock(std::string_view n) {
    return isOneOf(n,
                   {"p",      "div",      "h1",         "h2",    "h3",    "h4",     "h5",      "h6",      "ul",
                    "ol",     "li",       "blockquote", "pre",   "table", "tr",     "section", "article", "header",
                    "footer", "nav",      "address",    "dl",    "dt",    "dd",     "center",  "figure",  "figcaption",
                    "form",   "fieldset", "main",       "aside", "hr",    "caption"});
}
// Elements without content or end tag. If startTag put them on the stack, nothing would take them
// off at the right place.
bool isVoid(std::string_view n) {
    return isOneOf(n, {"br", "img", "hr", "meta", "link", "input", "wbr", "area", "base", "col", "embed", "param",
                       "source", "track", "keygen"});
}
// Elements whose content is not text of the document (scripts, styles, frames, titles): skipped to their end tag.
bool isRawText(std::string_view n) {
    return isOneOf(n, {"script", "style", "title", "textarea", "xmp", "iframe", "noembed", "noframes", "template"});
}

// Holds a view of the input, not a copy, so the input must outlive the reader. Call read() once,
// then fetch the segments and the font name.
class Reader {
public:
    explicit Reader(std::string_view in) : m_in(in) {}

    // Each turn moves m_pos forward, which is what ends the loop: mark-up and references move it
    // themselves, and the text run takes at least one character.
    void read() {
        while (m_pos < m_in.size()) {
            const char c = m_in[m_pos];
            if (c == '<' && readMarkup()) continue;
            if (c == '&') {
                std::string decoded;
                if (decodeReference(m_in, m_pos, decoded)) {
                    // Decoded text goes straight to the output, so "&lt;b&gt;" shows as "<b>" and
                    // is not read as a tag. A decoded plain space still collapses with others,
                    // whereas a no-break space is kept as a character.
                    addText(decoded);
                    continue;
                }
            }
            // A run of plain text up to the next mark-up or reference.
            std::size_t end = m_pos + 1;
            while (end < m_in.size() && m_in[end] != '<' && m_in[end] != '&') ++end;
            addText(m_in.substr(m_pos, end - m_pos));
            m_pos = end;
        }
    }

    const std::vector<Segment>& segments() const { return m_segments; }
    const std::string& bodyFontName() const { return m_bodyFontName; }

private:
    // The reference points into m_stack, so it does not survive a push or a close. Code that needs
    // the style later takes a copy.
    const Style& style() const { return m_stack.empty() ? m_rootStyle : m_stack.back().style; }

    // ---- Output ----

    void emit(std::string_view text, const Style& s) {
        // Leaving early on empty text keeps m_lastChar and m_afterMarker true to the output;
        // back() below also needs at least one character.
        if (text.empty()) return;
        if (!m_segments.empty() && m_segments.back().style == s)
            m_segments.back().text += text;
        else
            m_segments.push_back({std::string(text), s});
        m_lastChar = text.back();
        // Any output ends the state after a marker, including the marker itself, which is why
        // listMarker sets the flag after its call to emit.
        m_afterMarker = false;
    }

    // The current style without link and underline, for line ends, markers and gaps between cells.
    // Bold, italic and scale stay, so these characters keep the font of their surroundings.
    Style plainStyle() const {
        Style s = style();
        s.hasLink = false;
        s.link.clear();
        s.underline = false;
        return s;
    }

    void addText(std::string_view text) {
        // Preformatted text keeps its spaces and line ends. Only carriage returns go, so that CR
        // LF counts as one line end.
        if (style().preformatted) {
            std::string kept;
            for (char c : text)
                if (c != '\r') kept += c;
            emit(kept, style());
            // A space still pending from before the preformatted text is dropped, not written.
            m_pendingSpace = false;
            return;
        }
        std::string word;
        // Writes the collected word, preceded by the pending space if there is one. No space is
        // written at the start of the output, after a line end or after another space or tab. Thus
        // "  a \n b " gives "a b", and the last space stays pending for the next call.
        auto flush = [&] {
            if (word.empty()) return;
            if (m_pendingSpace && m_lastChar != 0 && m_lastChar != '\n' && m_lastChar != ' ' && m_lastChar != '\t')
                emit(" ", m_pendingSpaceStyle);
            m_pendingSpace = false;
            emit(word, style());
            word.clear();
        };
        for (char c : text) {
            if (isHTMLSpace(c)) {
                // The word must go out before the space is recorded, because flush clears
                // m_pendingSpace.
                flush();
                // The space belongs to the text it follows: "a <a>link</a>" links no space.
                if (!m_pendingSpace) m_pendingSpaceStyle = style();
                m_pendingSpace = true;
            } else {
                word += c;
            }
        }
        // The rest of the word goes out now, but without a pending space the next call continues
        // it: "R&amp;D" arrives in three calls and comes out as "R&D".
        flush();
    }

    void lineBreak() {
        // Written without conditions, unlike a block boundary, so two <br> in a row leave an empty
        // line.
        emit("\n", plainStyle());
        m_pendingSpace = false;
    }

    // Starts a new line unless the output is empty or already at the start of one.
    void blockBoundary() {
        // A block that opens an item stays on the item's line, after its marker.
        if (m_afterMarker) return;
        // Testing the last character makes repeated boundaries collapse: "</p><p>" asks for two
        // and gets one line end.
        if (m_lastChar != 0 && m_lastChar != '\n') emit("\n", plainStyle());
        m_pendingSpace = false;
    }

    // ---- Mark-up ----

    // Reads the mark-up at '<'; false when the '<' stands for itself.
    bool readMarkup() {
        const std::size_t start = m_pos;
        // Comments have to be tested before other '<!' mark-up, since a '>' inside a comment does
        // not end it. An unclosed comment takes the rest of the document.
        if (m_in.compare(start, 4, "<!--") == 0) {
            const std::size_t close = m_in.find("-->", start + 4);
            m_pos = close == std::string_view::npos ? m_in.size() : close + 3;
            return true;
        }
        // Declarations such as the doctype, and processing instructions, are skipped up to the
        // next '>'.
        if (start + 1 < m_in.size() && (m_in[start + 1] == '!' || m_in[start + 1] == '?')) {
            const std::size_t close = m_in.find('>', start + 2);
            m_pos = close == std::string_view::npos ? m_in.size() : close + 1;
            return true;
        }
        const bool end = start + 1 < m_in.size() && m_in[start + 1] == '/';
        const std::size_t nameStart = start + (end ? 2 : 1);
        // Without a letter after '<' or '</' there is no tag, so "1 < 2" keeps its sign. m_pos has
        // not moved yet, as read() expects on false.
        if (nameStart >= m_in.size() || !isAsciiAlpha(m_in[nameStart])) return false;
        HTMLTag tag;
        tag.end = end;
        if (!parseTag(nameStart, tag)) {
            // A tag cut off by the end of the document is dropped with the rest.
            m_pos = m_in.size();
            return true;
        }
        // parseTag has already set m_pos behind the '>', where startTag may read on for raw
        // content.
        if (tag.end)
            endTag(tag.name);
        else
            startTag(tag);
        return true;
    }

    // Reads the name and attributes from nameStart to the closing '>'; false when the document ends first.
    bool parseTag(std::size_t nameStart, HTMLTag& tag) {
        std::size_t i = nameStart;
        while (i < m_in.size() && !isHTMLSpace(m_in[i]) && m_in[i] != '>' && m_in[i] != '/')
            tag.name += lower(m_in[i++]);
        for (;;) {
            // White space and slashes separate attributes. A slash marks the tag as self-closing
            // only if no attribute comes after it, hence the reset below.
            while (i < m_in.size() && (isHTMLSpace(m_in[i]) || m_in[i] == '/')) {
                if (m_in[i] == '/') tag.selfClosing = true;
                ++i;
            }
            if (i >= m_in.size()) return false;
            if (m_in[i] == '>') {
                // The only place that moves m_pos; on false the caller decides where to go on.
                m_pos = i + 1;
                return true;
            }
            tag.selfClosing = false;
            std::string name;
            while (i < m_in.size() && !isHTMLSpace(m_in[i]) && m_in[i] != '>' && m_in[i] != '=' && m_in[i] != '/')
                name += lower(m_in[i++]);
            while (i < m_in.size() && isHTMLSpace(m_in[i])) ++i;
            std::string value;
            if (i < m_in.size() && m_in[i] == '=') {
                // Stepping over '=' also guarantees progress when no name came before it, as in
                // "<a =x>". The value is then read but not stored.
                ++i;
                while (i < m_in.size() && isHTMLSpace(m_in[i])) ++i;
                if (i >= m_in.size()) return false;
                // A quoted value runs to the matching quote, so it may contain '>', '/' and
                // spaces.
                if (m_in[i] == '"' || m_in[i] == '\'') {
                    const char quote = m_in[i];
                    const std::size_t close = m_in.find(quote, i + 1);
                    if (close == std::string_view::npos) return false;
                    value = decodeReferences(m_in.substr(i + 1, close - i - 1));
                    i = close + 1;
                } else {
                    // An unquoted value ends only at white space or '>', so slashes belong to it:
                    // in <a href=x/> the value is "x/" and the tag is not self-closing.
                    const std::size_t valueStart = i;
                    while (i < m_in.size() && !isHTMLSpace(m_in[i]) && m_in[i] != '>') ++i;
                    value = decodeReferences(m_in.substr(valueStart, i - valueStart));
                }
            }
            // The first of several attributes with the same name wins.
            if (!name.empty() && !tag.attributes.count(name)) tag.attributes[name] = std::move(value);
            if (name.empty() && i < m_in.size() && m_in[i] == '=') ++i;  // a stray '=' is skipped
        }
    }

    // The content of a raw-text element, up to its end tag (or the end of the document); moves past the end tag.
    std::string_view rawContent(const std::string& name) {
        // m_pos must stand just behind the start tag. The result is a view into the input and is
        // not decoded, as references mean nothing here.
        const std::size_t from = m_pos;
        for (std::size_t i = m_in.find("</", from); i != std::string_view::npos; i = m_in.find("</", i + 2)) {
            std::size_t j = i + 2, k = 0;
            while (k < name.size() && j < m_in.size() && lower(m_in[j]) == name[k]) ++j, ++k;
            // The name must match in full and end there, so "</styles>" does not close a style
            // element. Case is ignored on the document's side; name is already in small letters.
            if (k < name.size() || (j < m_in.size() && (isAsciiAlpha(m_in[j]) || isAsciiDigit(m_in[j])))) continue;
            const std::size_t close = m_in.find('>', j);
            m_pos = close == std::string_view::npos ? m_in.size() : close + 1;
            return m_in.substr(from, i - from);
        }
        // Without an end tag, everything left belongs to the element.
        m_pos = m_in.size();
        return m_in.substr(from);
    }

    // Index of the innermost open element of that name, or npos; the search stops at an element of `barriers`.
    std::size_t findOpen(std::string_view name, std::initializer_list<std::string_view> barriers = {}) const {
        // The name is tested before the barriers, so an element that is itself listed as a barrier
        // can still be found.
        for (std::size_t i = m_stack.size(); i-- > 0;) {
            if (m_stack[i].name == name) return i;
            if (isOneOf(m_stack[i].name, barriers)) return std::string::npos;
        }
        return std::string::npos;
    }

    // Closes the element at index and all those opened inside it. The index must not exceed the
    // stack's size, or empty elements would be added.
    void closeFrom(std::size_t index) { m_stack.resize(index); }

    void startTag(const HTMLTag& tag) {
        const std::string& n = tag.name;
        // Comes first because the content must be skipped before read() goes on; otherwise scripts
        // and titles would end up in the text.
        if (isRawText(n)) {
            const std::string_view content = rawContent(n);
            if (n == "style") readStyleSheet(content);
            return;
        }
        if (n == "br") {
            lineBreak();
            return;
        }
        // A new paragraph or block closes an open paragraph; a new item closes the open item of its list.
        if (isBlock(n)) {
            // The barriers keep a paragraph inside a cell, item or quotation from closing one that
            // is open around it.
            if (std::size_t p = findOpen("p", {"div", "li", "td", "th", "blockquote", "table"}); p != std::string::npos)
                closeFrom(p);
        }
        if (n == "li") {
            // Stopping at ul and ol lets the first item of a nested list leave the outer item
            // open.
            if (std::size_t li = findOpen("li", {"ul", "ol"}); li != std::string::npos) closeFrom(li);
        }
        // Follows the closing above, so the line end takes the style of the surroundings and not
        // that of the paragraph or item just closed.
        if (isBlock(n)) blockBoundary();
        if (n == "hr") return;
        // Cells are parted by a pending space, which flush drops at the start of a line.
        // "<tr><td>a<td>b" therefore gives "a b" with no leading space.
        if ((n == "td" || n == "th") && !m_pendingSpace) {
            m_pendingSpace = true;
            m_pendingSpaceStyle = plainStyle();
        }
        // Nothing will close these, so they must not reach the stack, where their style would go
        // on applying to later text.
        if (isVoid(n) || tag.selfClosing) return;
        // Beyond the nesting limit, tags only separate text: their formatting is not applied.
        if (m_stack.size() >= HTMLReader::kMaxNesting) return;

        // Begins with a copy of the enclosing style, to which the tests below add. Formatting is
        // therefore inherited, and no tag here switches an inherited flag off.
        OpenElement element{n, style()};
        Style& s = element.style;
        if (isOneOf(n, {"b", "strong", "th"})) s.bold = true;
        if (isOneOf(n, {"i", "em", "cite", "dfn", "var", "address"})) s.italic = true;
        if (isOneOf(n, {"u", "ins"})) s.underline = true;
        if (n == "pre") s.preformatted = true;
        if (n.size() == 2 && n[0] == 'h' && n[1] >= '1' && n[1] <= '6') {
            s.bold = true;
            // The digit picks the scale: "h3" reads index 2, which is 1.17, so a 12-point base
            // gives 14.04 points. "hr" does not pass the test above, as 'r' is no digit.
            s.scale = kHeadingScales[n[1] - '1'];
        }
        if (n == "a") {
            auto href = tag.attributes.find("href");
            // An anchor without href, or with a blank one, is only a target and adds no link.
            if (href != tag.attributes.end()) {
                const std::string address = ns::trimmingWhitespaceAndNewlines(href->second);
                if (!address.empty()) {
                    s.hasLink = true;
                    s.link = address;
                }
            }
        }
        if (n == "ol" || n == "ul") {
            element.ordered = n == "ol";
            if (auto first = tag.attributes.find("start"); element.ordered && first != tag.attributes.end()) {
                const std::int64_t start = ns::Value(first->second).integerValue();
                // The counter is raised before it is printed, so start="5" stores 4 and the first
                // item reads "5.". Values outside 1 to kMaxListStart leave it at 0. Testing the
                // lower bound first keeps a negative number out of the unsigned cast.
                if (start >= 1 && static_cast<std::size_t>(start) <= kMaxListStart)
                    element.counter = static_cast<std::size_t>(start) - 1;
            }
        }
        m_stack.push_back(std::move(element));
        // The item must be on the stack first, as the marker is written in the item's own style.
        if (n == "li") listMarker();
    }

    // Writes the bullet or number of a new item, indented by one tab for each list beyond the
    // first. The second item of an ordered list inside another list gives "\t2.\t".
    void listMarker() {
        std::size_t depth = 0;
        OpenElement* list = nullptr;
        // The walk goes from the outermost element inwards, so list ends at the innermost list. It
        // stays null for an item outside any list, which then gets a bullet without indent.
        for (auto& e : m_stack) {
            if (e.name == "ul" || e.name == "ol") {
                ++depth;
                list = &e;
            }
        }
        std::string marker(depth > 1 ? depth - 1 : 0, '\t');
        if (list && list->ordered) {
            marker += std::to_string(++list->counter) + ".\t";
        } else {
            if (list) ++list->counter;
            marker += "\xE2\x80\xA2\t";  // •
        }
        emit(marker, plainStyle());
        m_pendingSpace = false;
        // Set after emit, which clears it. It lets "<li><p>text" keep the text on the marker's
        // line.
        m_afterMarker = true;
    }

    void endTag(const std::string& n) {
        if (n == "br") {  // </br> breaks the line as <br> does
            lineBreak();
            return;
        }
        const std::size_t open = findOpen(n);
        // Elements left open inside the closed one go with it: in "<b><i>x</b>" the </b> ends the
        // italics too. An end tag that matches nothing closes nothing.
        if (open != std::string::npos) closeFrom(open);
        // Follows the closing, so the line end has the outer style.
        if (isBlock(n)) blockBoundary();
    }

    // ---- Style sheet: only the body's font family is taken ----

    void readStyleSheet(std::string_view css) {
        std::string text;
        // Comments go first.
        for (std::size_t i = 0; i < css.size();) {
            // An unclosed comment takes the rest of the sheet.
            if (css.compare(i, 2, "/*") == 0) {
                const std::size_t close = css.find("*/", i + 2);
                i = close == std::string_view::npos ? css.size() : close + 2;
                continue;
            }
            text += css[i++];
        }
        std::size_t i = 0;
        while (i < text.size()) {
            const std::size_t open = text.find('{', i);
            if (open == std::string::npos) return;
            // When no '}' is found, close is the size of the text: the block is then everything
            // left, and i moves past the end and stops the loop.
            const std::size_t close = findBlockEnd(text, open + 1);
            // Only the selectors are put in small letters; the block keeps its case for the font's
            // name.
            const std::string selectors = ns::lowercased(text.substr(i, open - i));
            const std::string block = text.substr(open + 1, close - open - 1);
            if (selectsBody(selectors)) {
                // A later body rule replaces an earlier one, also across style elements. A rule
                // without a usable family leaves the earlier name in place.
                if (auto family = fontFamily(block)) m_bodyFontName = *family;
            }
            i = close + 1;
        }
    }

    // The '}' that closes a block starting at `from`, past quoted strings; the end when there is none.
    static std::size_t findBlockEnd(const std::string& text, std::size_t from) {
        char quote = 0;
        for (std::size_t i = from; i < text.size(); ++i) {
            const char c = text[i];
            if (quote) {
                // Inside a string a backslash takes the next character with it, so an escaped
                // quote does not end the string, and a '}' in quotes does not end the block.
                if (c == '\\')
                    ++i;
                else if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '}') {
                return i;
            }
        }
        return text.size();
    }

    static bool selectsBody(const std::string& selectors) {
        // Only a selector that is exactly "body" counts. "html, body" matches through its second
        // part, while "body p" and "body.x" do not.
        for (const std::string& selector : ns::componentsSeparatedBy(selectors, ","))
            if (ns::trimmingWhitespaceAndNewlines(selector) == "body") return true;
        return false;
    }

    // The first family of the block's font-family declaration: a quoted CSS string (with its escapes) or an
    // unquoted name.
    static std::optional<std::string> fontFamily(const std::string& block) {
        // The property is looked up without regard to case, but the name is read from the original
        // block.
        const std::string lowered = ns::lowercased(block);
        std::size_t at = lowered.find("font-family");
        if (at == std::string::npos) return std::nullopt;
        std::size_t i = block.find(':', at);
        if (i == std::string::npos) return std::nullopt;
        ++i;
        while (i < block.size() && isHTMLSpace(block[i])) ++i;
        if (i >= block.size()) return std::nullopt;
        std::string name;
        if (block[i] == '"' || block[i] == '\'') {
            const char quote = block[i++];
            for (; i < block.size() && block[i] != quote; ++i) {
                if (block[i] != '\\') {
                    name += block[i];
                    continue;
                }
                // Steps onto the escaped character; a backslash at the very end of the block has
                // none.
                if (++i >= block.size()) break;
                if (isHexDigit(block[i])) {
                    char32_t code = 0;
                    // Takes at most six hex digits, which fit easily in code; appendUtf8 replaces
                    // values that are no character.
                    for (int n = 0; n < 6 && i < block.size() && isHexDigit(block[i]); ++n, ++i)
                        code = code * 16 + static_cast<char32_t>(hexValue(block[i]));
                    // One white space after the digits belongs to the escape and separates it from
                    // a following hex digit: "\41 b" gives "Ab".
                    if (i < block.size() && isHTMLSpace(block[i])) ++i;
                    // The digit loop stops one past the escape and the outer loop adds one more,
                    // so stepping back keeps the next character from being lost.
                    --i;
                    appendUtf8(name, code);
                } else if (block[i] != '\n') {
                    // Any other escaped character stands for itself, while an escaped line end
                    // continues the string and is left out.
                    name += block[i];
                }
            }
        } else {
            while (i < block.size() && block[i] != ',' && block[i] != ';' && block[i] != '!') name += block[i++];
            // The name ended at ',', ';' or '!', so a list gives its first family and "Arial
            // !important" gives "Arial".
            name = ns::trimmingWhitespaceAndNewlines(name);
        }
        if (name.empty()) return std::nullopt;
        return name;
    }

    std::string_view m_in;
    std::size_t m_pos{0};
    // Open elements, outermost first, at most HTMLReader::kMaxNesting of them.
    std::vector<OpenElement> m_stack;
    // Applies while no element is open; it keeps its default values.
    Style m_rootStyle;
    std::vector<Segment> m_segments;
    char m_lastChar{0};  // of the output; 0 while it is empty
    bool m_pendingSpace{false};
    // A copy, since the element the space followed may be closed by the time the space is written.
    Style m_pendingSpaceStyle;
    bool m_afterMarker{false};  // nothing but a list item's marker since the item began
    std::string m_bodyFontName;
};

bool looksLikeHTML(std::string_view s) {
    // Control characters other than white space point to binary data. The unsigned type matters:
    // as signed values, the bytes of non-ASCII characters would be negative and fail the test.
    for (unsigned char c : s)
        if ((c < 0x20 && !isHTMLSpace(static_cast<char>(c))) || c == 0x7F) return false;
    // A single '<' that could open a tag, comment or declaration is enough. Plain text such as "a
    // < b" has none and is refused.
    for (std::size_t i = s.find('<'); i != std::string_view::npos; i = s.find('<', i + 1)) {
        if (i + 1 < s.size() && (isAsciiAlpha(s[i + 1]) || s[i + 1] == '!' || s[i + 1] == '/' || s[i + 1] == '?'))
            return true;
    }
    return false;
}

bool fail(ns::Error* error, HTMLReaderErrorCode code, const char* description) {
    // Callers may pass a null error if they do not want the reason.
    if (error) *error = ns::Error::withDescription(kHTMLReaderErrorDomain, code, description);
    return false;
}

}  // namespace

std::optional<ns::AttributedString> attributedStringFromHTML(std::string_view data, const FontPtr& defaultFont,
                                                             ns::Error* error) {
    // Size comes first, so an oversized document is turned away before any pass over its bytes.
    if (data.size() > HTMLReader::kMaxInputBytes) {
        fail(error, HTMLReaderErrorTooLarge, "The document is too large to read.");
        return std::nullopt;
    }
    if (!ns::isWellFormedUtf8(data)) {
        fail(error, HTMLReaderErrorNotUTF8, "The document is not UTF-8 text.");
        return std::nullopt;
    }
    // A byte order mark left in place would count as text, and the first block would then start on
    // a second line.
    if (data.substr(0, 3) == "\xEF\xBB\xBF") data.remove_prefix(3);
    if (!looksLikeHTML(data)) {
        fail(error, HTMLReaderErrorNotHTML, "The document is not HTML.");
        return std::nullopt;
    }
    Reader reader(data);
    reader.read();

    FontPtr base = defaultFont ? defaultFont : Font::systemFontOfSize(12);
    if (!reader.bodyFontName().empty()) {
        // The sheet's font takes over the size of the base font. If no font comes back for the
        // name, the base stays.
        if (FontPtr body = base ? Font::fontWithName(reader.bodyFontName(), base->pointSize()) : nullptr) base = body;
    }
    // The fonts of the styles met, each made once.
    std::map<std::tuple<bool, bool, Float>, FontPtr> fonts;
    // Finds or makes the font for a style. Only bold, italic and scale form the key, so runs that
    // differ in link or underline share a font.
    auto fontFor = [&](const Style& s) -> FontPtr {
        if (!base) return nullptr;
        auto key = std::make_tuple(s.bold, s.italic, s.scale);
        if (auto it = fonts.find(key); it != fonts.end()) return it->second;
        // Text that is not bold keeps the weight of the base font, so a heavier default font is
        // not thinned.
        const FontWeight weight = s.bold ? FontWeight::Bold : base->weight();
        FontPtr font = base->fontWithWeight(weight, s.italic || base->isItalic());
        // Falls back in steps: first without the added italics, then to the base font itself, so
        // that text does not lose its font when a variant does not exist.
        if (!font) font = base->fontWithWeight(weight, base->isItalic());
        if (!font) font = base;
        if (s.scale != 1) {
            // Always scaled from the base size, so a 12-point base gives 24 points for h1.
            if (FontPtr sized = font->fontWithSize(base->pointSize() * s.scale)) font = sized;
        }
        fonts.emplace(key, font);
        return font;
    };

    // Trailing white space and line ends are dropped, as the last paragraph ends the text.
    std::vector<Segment> segments = reader.segments();
    while (!segments.empty()) {
        std::string& text = segments.back().text;
        while (!text.empty() && (text.back() == '\n' || text.back() == ' ' || text.back() == '\t')) text.pop_back();
        // Trimming goes on into earlier segments as long as the last one becomes empty, since a
        // closing line end often has a style, and so a segment, of its own. A document without
        // visible text ends with no segments and gives an empty string, not a failure.
        if (!text.empty()) break;
        segments.pop_back();
    }
    ns::AttributedString result;
    for (const Segment& segment : segments) {
        ns::Value attributes;
        if (FontPtr font = fontFor(segment.style)) attributes.set(kFontAttributeName, ns::Value(font));
        // A link is underlined whether or not it lies in a <u>, so the second branch serves only
        // underlined text without a link.
        if (segment.style.hasLink) {
            attributes.set(kLinkAttributeName, ns::Value(segment.style.link));
            attributes.set(kUnderlineStyleAttributeName, ns::Value(ns::kUnderlineStyleSingle));
        } else if (segment.style.underline) {
            attributes.set(kUnderlineStyleAttributeName, ns::Value(ns::kUnderlineStyleSingle));
        }
        result.appendString(segment.text, attributes);
    }
    return result;
}

std::optional<ns::AttributedString> attributedStringFromHTML(const ns::Data& data, const FontPtr& defaultFont,
                                                             ns::Error* error) {
    // Views the bytes in place without copying them; the data outlives the call, and the result is
    // built before it returns.
    return attributedStringFromHTML(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()),
                                    defaultFont, error);
}

}  // namespace ui
