/*
 * Exercises PropertyList in both directions: values go to XML text or a file and back, and
 * hand-written XML and strings tables are read in. Files land in the test's temporary directory,
 * and a failed call is judged by the code in ns::Error as well as by its empty or false result.
 * Tables of inputs drive most tests, so a new edge case is usually one more row. The writing tests
 * also check that a refused value leaves the disk as it was. One test compares the output with
 * pugixml's reading of it, so that a mistake shared by the writer and the reader here cannot hide.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "TestContainer.h"
#include "ns/FileManager.h"
#include "ns/Object.h"
#include "ns/PropertyList.h"

namespace {
namespace ORVAN_TEST_FILE {

using ns::PropertyList;
using ns::Value;

namespace {

// Wraps a body in the XML declaration and the plist element but adds no DOCTYPE, so the inputs
// built with it also show that a reader has to manage without one.
std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n" + body + "\n</plist>\n";
}

ns::Data bytesOf(const std::string& s) { return ns::Data(s.begin(), s.end()); }

// The bytes run 11, 48, 85, 122 and so on, wrapping at 256: index 7 gives 270, stored as 14. As 37
// is odd, no value repeats within 256 bytes, so lost or swapped bytes show up in a comparison.
ns::Data someBytes(std::size_t n) {
    ns::Data d(n);
    for (std::size_t i = 0; i < n; ++i) d[i] = static_cast<std::uint8_t>(i * 37 + 11);
    return d;
}

}  // namespace

TEST(PropertyList, EveryKindSurvivesARoundTripThroughAFile) {
    const ns::Date date = ns::Date::fromTimeIntervalSince1970(1767225600.0);  // 2026-01-01T00:00:00Z
    Value nested{{"list", Value::array({Value(1), Value("two"), Value::array({}), Value(ns::Dictionary())})},
                 {"deep", Value{{"deeper", Value{{"deepest", Value(true)}}}}}};
    // Each entry guards its own edge. The carriage return must be written as a reference, because
    // an XML reader turns a raw one into a line feed. The data lengths 0 to 3 go through empty
    // base64 and through two, one and no padding characters. 0.1 needs enough digits to come back
    // as the same double, and -86400 * 365 is 1969-01-01, a negative time.
    Value original{
        {"string", Value("caf\xC3\xA9 <&> \"quoted\" \t tab\nline\rreturn \x7F delete")},
        {"spaces", Value("   ")},
        {"empty", Value("")},
        {"max", Value(INT64_MAX)},
        {"min", Value(INT64_MIN)},
        {"zero", Value(0)},
        {"one as real", Value(1.0)},
        {"tenth", Value(0.1)},
        {"tiny", Value(-2.5e-300)},
        {"huge", Value(1e300)},
        {"yes", Value(true)},
        {"no", Value(false)},
        {"date", Value(date)},
        {"before 1970", Value(ns::Date::fromTimeIntervalSince1970(-86400.0 * 365))},
        {"data0", Value(someBytes(0))},
        {"data1", Value(someBytes(1))},
        {"data2", Value(someBytes(2))},
        {"data3", Value(someBytes(3))},
        {"data100", Value(someBytes(100))},
        {"nested", nested},
    };
    const std::string path = testsupport::tempDir() + "/all.plist";
    ns::Error error;
    ASSERT_TRUE(PropertyList::writeFile(original, path, true, &error)) << error.localizedDescription();
    std::optional<Value> read = PropertyList::readFile(path, &error);
    ASSERT_TRUE(read) << error.localizedDescription();

    EXPECT_EQ(*read, original);
    // The kinds are checked separately, so the test does not depend on whether equality tells a
    // real 1 from an integer 1 or a boolean.
    EXPECT_TRUE((*read)["one as real"].isReal());
    EXPECT_TRUE((*read)["zero"].isInteger());
    EXPECT_EQ((*read)["max"].integerValue(), INT64_MAX);
    EXPECT_EQ((*read)["min"].integerValue(), INT64_MIN);
    EXPECT_TRUE((*read)["yes"].isBool());
    EXPECT_EQ((*read)["string"].string(), original["string"].string());
    EXPECT_EQ((*read)["spaces"].string(), "   ");
    EXPECT_EQ((*read)["data100"].data(), someBytes(100));
}

TEST(PropertyList, DatesAreWrittenToTheSecondInUtc) {
    // 3661.75 seconds are one hour, one minute and 1.75 seconds. The expected 01:01:01 shows that
    // the fraction is cut off, since rounding would give 01:01:02.
    const ns::Date date = ns::Date::fromTimeIntervalSince1970(1767225600.0 + 3661.75);
    std::string text = *PropertyList::serialize(Value(date));
    EXPECT_NE(text.find("<date>2026-01-01T01:01:01Z</date>"), std::string::npos) << text;
    // The fraction is gone for good once written: reading gives 3661 seconds past midnight, not
    // 3661.75.
    EXPECT_EQ(PropertyList::read(text)->dateValue(), ns::Date::fromTimeIntervalSince1970(1767225600.0 + 3661));
}

TEST(PropertyList, SerializesInThePlatformLayout) {
    // The keys are given as b, a, c but expected as a, b, c, so the output does not depend on the
    // order of insertion. The empty dictionary must collapse to a single tag.
    Value value{{"b", Value::array({Value(1), Value(2.5)})}, {"a", Value("x")}, {"c", Value(ns::Dictionary())}};
    EXPECT_EQ(*PropertyList::serialize(value),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<!DOCTYPE plist>\n"
              "<plist version=\"1.0\">\n"
              "<dict>\n"
              "\t<key>a</key>\n"
              "\t<string>x</string>\n"
              "\t<key>b</key>\n"
              "\t<array>\n"
              "\t\t<integer>1</integer>\n"
              "\t\t<real>2.5</real>\n"
              "\t</array>\n"
              "\t<key>c</key>\n"
              "\t<dict/>\n"
              "</dict>\n"
              "</plist>\n");
    // A whole real is written without a decimal point, so only the element name keeps it from
    // reading back as an integer. The newline right before the tag shows that the root value is
    // not indented.
    EXPECT_NE(PropertyList::serialize(Value(1.0))->find("\n<real>1</real>\n"), std::string::npos);
}

TEST(PropertyList, ValuesWithoutAPropertyListFormAreRefusedAndNothingIsWritten) {
    // An ns::Object subclass with nothing added, standing for any object that has no property list
    // element.
    struct Thing : ns::Object {};
    ns::Dictionary numericKey;
    // The value is fine here; the integer key alone makes the dictionary unwritable, as a key
    // element holds text.
    numericKey[Value(1)] = Value("one");
    // The last two cases hide the bad value inside a list or an inner dictionary whose other
    // contents are valid, so a check of the outermost value alone would let them through.
    const Value cases[] = {
        Value(),
        Value::null(),
        Value(std::make_shared<Thing>()),
        Value(numericKey),
        Value{{"list", Value::array({Value(1), Value::null()})}},
        Value{{"inner", Value{{"object", Value(std::make_shared<Thing>())}}}},
    };
    const std::string path = testsupport::tempDir() + "/kept.plist";
    // A valid file is put in place first, so a refused write that truncated or replaced it would
    // be noticed.
    testsupport::writePlist(path, Value{{"kept", Value(true)}});
    for (const Value& v : cases) {
        EXPECT_FALSE(PropertyList::canRepresent(v)) << v.description();
        ns::Error error;
        EXPECT_FALSE(PropertyList::serialize(v, &error)) << v.description();
        EXPECT_EQ(error.code, PropertyList::kWriteInvalidError);
        EXPECT_FALSE(PropertyList::writeFile(v, path, true, &error));
        // The parentheses around the expected value are needed: the preprocessor would otherwise
        // split the macro's arguments at the comma inside the braces.
        EXPECT_EQ(*PropertyList::readFile(path), (Value{{"kept", Value(true)}}));
    }
}

namespace {

// Text that XML 1.0 cannot hold, in a string or a key: control characters (escaped or not, a reader refuses them),
// the two non-characters U+FFFE and U+FFFF, and bytes that are not UTF-8.
const struct {
    const char* name;
    // Kept as std::string so that a zero byte can be part of the text. The first row passes its
    // length, 3, because construction from the bare literal would stop after the "a".
    std::string text;
} kTextXmlCannotHold[] = {
    {"U+0000", std::string("a\0b", 3)},
    {"U+0001", "a\x01"},
    {"U+0008", "\x08"},
    {"U+000B", "\x0B"},
    {"U+000C", "x\x0Cy"},
    {"U+001F", "\x1F"},
    {"U+FFFE", "a\xEF\xBF\xBE"},
    {"U+FFFF", "\xEF\xBF\xBF"},
    {"lone high surrogate", "\xED\xA0\x80"},
    {"lone low surrogate", "x\xED\xBF\xBFy"},
    {"surrogate pair in CESU-8", "\xED\xA0\xBD\xED\xB8\x80"},
    {"byte 0xFF", "a\xFF"},
    {"truncated sequence", "caf\xC3"},
    {"overlong slash", "\xC0\xAF"},
    {"beyond U+10FFFF", "\xF4\x90\x80\x80"},
    {"stray continuation byte", "\x80"},
};

// A file that cannot be read gives the marker "<missing>", which differs from the empty string an
// empty file gives, so a comparison tells the two apart.
std::string fileBytes(const std::string& path) {
    std::optional<ns::Data> data = ns::FileManager::defaultManager().contentsAtPath(path);
    return data ? std::string(data->begin(), data->end()) : std::string("<missing>");
}

// Where the text is not a document's worth of XML 1.0 characters: every character, and every character that a
// "&#...;" reference names, must be one XML can hold. Empty when all are.
std::string xmlCharacterFault(const std::string& text) {
    // The gaps between the ranges are what matter: the surrogates U+D800 to U+DFFF, U+FFFE and
    // U+FFFF, and the control characters other than tab, line feed and carriage return.
    auto allowed = [](std::uint32_t cp) {
        return cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) || (cp >= 0xE000 && cp <= 0xFFFD) ||
               (cp >= 0x10000 && cp <= 0x10FFFF);
    };
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        // The sequence length follows from the lead byte. Bytes 0x80 to 0xC1 give 0 and are
        // reported at once: they are continuation bytes, or the leads 0xC0 and 0xC1, which could
        // only start overlong forms.
        const std::size_t n = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 ? 2 : 0;
        // The length test must come before the inner loop, which reads up to n - 1 bytes beyond i.
        if (n == 0 || i + n > text.size()) return "bad UTF-8 at " + std::to_string(i);
        // The mask keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three,
        // 0x07 for four. For C3 A9, 0xC3 gives 3, and 3 << 6 | 0x29 is 0xE9.
        std::uint32_t cp = n == 1 ? b : b & (0xFF >> (n + 1));
        for (std::size_t k = 1; k < n; ++k) {
            const auto c = static_cast<unsigned char>(text[i + k]);
            if ((c & 0xC0) != 0x80) return "bad UTF-8 at " + std::to_string(i);
            cp = cp << 6 | (c & 0x3F);
        }
        // Indexed by sequence length, this is the smallest code point that needs that many bytes.
        // E0 80 AF decodes to 0x2F, below 0x800, so it is reported as overlong although each byte
        // looks well formed.
        const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < least[n] || !allowed(cp)) return "character " + std::to_string(cp) + " at " + std::to_string(i);
        i += n;
    }
    // A second pass looks at references, which are plain ASCII and therefore pass the first one.
    // Literal text such as "&#1;" is not mistaken for a reference once its ampersand is written as
    // "&amp;", since "&#" no longer occurs in it.
    for (std::size_t at = text.find("&#"); at != std::string::npos; at = text.find("&#", at + 2)) {
        const bool hex = at + 2 < text.size() && text[at + 2] == 'x';
        // The digits start after "&#x" or "&#", and strtoul stops by itself at the semicolon:
        // "&#13;" gives 13, which is allowed.
        const std::uint32_t cp =
            static_cast<std::uint32_t>(std::strtoul(text.c_str() + at + (hex ? 3 : 2), nullptr, hex ? 16 : 10));
        if (!allowed(cp)) return "reference to " + std::to_string(cp) + " at " + std::to_string(at);
    }
    return "";
}

}  // namespace

TEST(PropertyList, TextXmlCannotHoldIsRefusedAndTheFileKept) {
    const std::string path = testsupport::tempDir() + "/kept.plist";
    // Nothing creates this path, so its existence after a refused write would mean that the writer
    // had touched the disk before checking the value.
    const std::string absent = testsupport::tempDir() + "/never.plist";
    testsupport::writePlist(path, Value{{"kept", Value("as it was")}});
    const std::string before = fileBytes(path);
    for (const auto& c : kTextXmlCannotHold) {
        // The bad text sits in a list next to valid values. The variant below instead makes it a
        // key two dictionaries deep, since keys and strings both have to be checked at every
        // level.
        const Value asString{{"fine", Value("x")}, {"bad", Value::array({Value(1), Value(c.text)})}};
        ns::Dictionary badKey;
        badKey[Value("fine")] = Value("x");
        badKey[Value(c.text)] = Value(1);
        const Value asKey = Value::array({Value(ns::Dictionary{{Value("inner"), Value(std::move(badKey))}})});
        for (const Value& v : {asString, asKey}) {
            // Failures print the row's name rather than the text, which may hold control
            // characters or invalid UTF-8.
            EXPECT_FALSE(PropertyList::canRepresent(v)) << c.name;
            ns::Error error;
            EXPECT_FALSE(PropertyList::serialize(v, &error)) << c.name;
            EXPECT_EQ(error.domain, ns::FileManager::kCocoaErrorDomain) << c.name;
            EXPECT_EQ(error.code, PropertyList::kWriteInvalidError) << c.name;
            // Both modes matter. An atomic write could discard its temporary file, but a direct
            // one would already have changed the target, so the refusal has to come before the
            // file is opened.
            for (bool atomically : {true, false}) {
                ns::Error writeError;
                EXPECT_FALSE(PropertyList::writeFile(v, path, atomically, &writeError)) << c.name;
                EXPECT_EQ(writeError.code, PropertyList::kWriteInvalidError) << c.name;
                EXPECT_EQ(fileBytes(path), before) << c.name;
                EXPECT_FALSE(PropertyList::writeFile(v, absent, atomically)) << c.name;
                EXPECT_FALSE(ns::FileManager::defaultManager().fileExists(absent)) << c.name;
            }
        }
    }
    ns::Error error;
    // The offset counts from zero: "a" is at 0 and the control character at 1.
    PropertyList::serialize(Value("a\x01"), &error);
    EXPECT_EQ(error.localizedDescription(),
              "Property list invalid for format: a string that XML cannot hold: character U+0001 at offset 1");
}

// Valid text, however unusual, comes back byte for byte through an XML reader other than ours (pugixml, told to
// keep text made only of white space, which XML passes on and pugixml by default drops) and through ours.
TEST(PropertyList, UnusualTextRoundTripsByteForByteThroughAnXmlReader) {
    // Several rows aim at one mistake each: "]]>" must not end anything early, "&#1;" is literal
    // text and not a reference, and CR LF must keep both characters. U+FDD0 is a Unicode
    // non-character that XML nevertheless allows. The texts are all different, so each also gets
    // its own entry when used as a key.
    const std::vector<std::string> texts = {
        "emoji \xF0\x9F\x98\x80 and a family \xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7",
        "e\xCC\x81 combining, a\xCC\x8A\xCC\x81 two",
        "]]> and ]]]]><![CDATA[>",
        "&amp; &lt; &#1; & < > \" '",
        "<string>not an element</string>",
        "CR LF\r\nLF\nCR\rCR CR\r\r",
        "\ttabs\t\t",
        "  leading",
        "trailing  ",
        " \t \r\n ",
        " ",
        "",
        "\xE2\x80\xA8 line and paragraph \xE2\x80\xA9 separators, NEL \xC2\x85",
        "\x7F delete, \xEF\xBF\xBD replacement, \xEF\xB7\x90 non-character U+FDD0",
        "\xEF\xBB\xBF byte-order mark inside",
        "last plane \xF4\x8F\xBF\xBF and \xF0\x90\x80\x80",
    };
    ns::Array strings;
    ns::Dictionary keyed;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        strings.push_back(Value(texts[i]));
        keyed[Value(texts[i])] = Value(static_cast<long long>(i));
    }
    const Value original{{"strings", Value(strings)}, {"keys", Value(keyed)}};
    ASSERT_TRUE(PropertyList::canRepresent(original));
    const std::string path = testsupport::tempDir() + "/unusual.plist";
    ns::Error error;
    ASSERT_TRUE(PropertyList::writeFile(original, path, true, &error)) << error.localizedDescription();
    const std::string written = fileBytes(path);
    // Checked on the raw bytes, before any parser has had the chance to tolerate or repair a
    // character.
    EXPECT_EQ(xmlCharacterFault(written), "");

    pugi::xml_document doc;
    // The default flags turn raw carriage returns into line feeds, as XML asks, so the CR rows
    // match only if the writer escaped them. The added flag keeps white space that is an element's
    // sole content, while the indentation between elements is still dropped.
    const pugi::xml_parse_result parsed =
        doc.load_buffer(written.data(), written.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
    ASSERT_TRUE(parsed) << parsed.description();
    const pugi::xml_node dict = doc.child("plist").child("dict");
    std::vector<std::string> readStrings;
    std::vector<std::string> readKeys;
    // Element names are enough to tell the two containers apart, as the root dictionary holds
    // exactly one array and one dictionary. The key elements between them match neither test.
    for (pugi::xml_node entry = dict.first_child(); entry; entry = entry.next_sibling()) {
        if (std::string(entry.name()) == "array")
            for (pugi::xml_node s : entry.children("string")) readStrings.push_back(s.text().get());
        if (std::string(entry.name()) == "dict")
            for (pugi::xml_node k : entry.children("key")) readKeys.push_back(k.text().get());
    }
    EXPECT_EQ(readStrings, texts);
    std::vector<std::string> sortedKeys;
    // Keys are expected in the order in which the dictionary iterates, so the list is taken from
    // keyed itself and not from texts.
    for (const auto& [k, v] : keyed) sortedKeys.push_back(k.string());
    EXPECT_EQ(readKeys, sortedKeys);

    std::optional<Value> back = PropertyList::readFile(path, &error);
    ASSERT_TRUE(back) << error.localizedDescription();
    EXPECT_EQ(*back, original);
}

TEST(PropertyList, ReadsWhatOtherWritersProduce) {
    // Collects forms that the writer here does not produce but the reader must accept: a
    // byte-order mark, an external DTD reference, comments, CDATA, hexadecimal and padded
    // integers, base64 broken across lines, and a repeated key.
    const std::string text =
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Example//DTD PLIST 1.0//EN\" \"http://example.com/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n"
        "<!-- a comment -->\n"
        "<dict>\n"
        "  <key>entities</key><string>a &amp; b &lt;c&gt; &#233; &#x41;</string>\n"
        "  <key>cdata</key><string><![CDATA[<raw & text>]]></string>\n"
        "  <key>hex</key><integer>-0x10</integer>\n"
        "  <key>padded</key><integer> 7 </integer>\n"
        "  <key>whole real</key><real>1</real>\n"
        "  <key>infinite</key><real>-infinity</real>\n"
        "  <key>data</key><data>\n\t\tAQID\n\t\tBA==\n\t</data>\n"
        "  <key>fractional date</key><date>2026-01-01T00:00:00.500Z</date>\n"
        "  <key>dup</key><string>first</string>\n"
        "  <key>dup</key><string>last</string>\n"
        "</dict>\n"
        "</plist>\n";
    ns::Error error;
    std::optional<Value> v = PropertyList::read(text, &error);
    ASSERT_TRUE(v) << error.localizedDescription();
    EXPECT_EQ((*v)["entities"].string(), "a & b <c> \xC3\xA9 A");
    EXPECT_EQ((*v)["cdata"].string(), "<raw & text>");
    EXPECT_EQ((*v)["hex"], Value(-16));
    EXPECT_EQ((*v)["padded"], Value(7));
    EXPECT_TRUE((*v)["whole real"].isReal());
    EXPECT_EQ((*v)["infinite"].doubleValue(), -HUGE_VAL);
    // With the white space skipped, the text is AQIDBA==. AQID decodes to 1, 2, 3 and BA== to the
    // single byte 4.
    EXPECT_EQ((*v)["data"].data(), (ns::Data{1, 2, 3, 4}));
    // Reading keeps a fraction of a second although writing drops it. The sum ends in .5, which a
    // double holds exactly, so plain equality is fine.
    EXPECT_EQ((*v)["fractional date"].dateValue().timeIntervalSince1970(), 1767225600.5);
    // For a repeated key the later value wins.
    EXPECT_EQ((*v)["dup"].string(), "last");

    // Neither the XML declaration nor the plist element is required; a value element may be the
    // root.
    EXPECT_EQ(*PropertyList::read(std::string("<array><string>bare</string></array>")), Value::array({Value("bare")}));
}

TEST(PropertyList, MalformedInputFailsWithTheCorruptCode) {
    // The rows cover input that is not XML, XML that is not well formed, and well-formed XML with
    // the wrong structure or content. 9223372036854775808 is one above the largest 64-bit integer
    // and must fail rather than wrap or clamp. A plist element has to hold exactly one value, so
    // none and two are both refused.
    const std::string cases[] = {
        "",
        "plain text",
        "{\"json\": true}",
        plist("<dict><key>a</key></dict>"),
        plist("<dict><string>no key</string></dict>"),
        plist("<dict><key>a</key><string>x</string>stray</dict>"),
        plist("<integer>12x</integer>"),
        plist("<integer>9223372036854775808</integer>"),
        plist("<integer></integer>"),
        plist("<real>one</real>"),
        plist("<date>2026-13-01T00:00:00Z</date>"),
        plist("<date>yesterday</date>"),
        plist("<data>A*B=</data>"),
        plist("<string><b>bold</b></string>"),
        plist("<set/>"),
        plist("<key>alone</key>"),
        plist("<true/><false/>"),
        plist(""),
        plist("<array><string>open</array>"),
        std::string(2000, '<'),
    };
    for (const std::string& text : cases) {
        ns::Error error;
        EXPECT_FALSE(PropertyList::read(text, &error)) << text;
        EXPECT_EQ(error.domain, "NSCocoaErrorDomain");
        EXPECT_EQ(error.code, PropertyList::kReadCorruptError) << text;
    }
    ns::Error error;
    // A missing file is not a corrupt one: the file manager's own code comes through, so a caller
    // can tell the two apart.
    EXPECT_FALSE(PropertyList::readFile(testsupport::tempDir() + "/missing.plist", &error));
    EXPECT_EQ(error.code, ns::FileManager::kFileReadNoSuchFile);
}

TEST(PropertyList, DeepNestingIsRefusedNotACrash) {
    std::string text;
    // The 5000 arrays are balanced and would be valid at a smaller depth, so the refusal can only
    // come from the nesting. A reader that recursed without a limit would use up stack with each
    // level.
    for (int i = 0; i < 5000; ++i) text += "<array>";
    for (int i = 0; i < 5000; ++i) text += "</array>";
    ns::Error error;
    EXPECT_FALSE(PropertyList::read(text, &error));
    EXPECT_EQ(error.code, PropertyList::kReadCorruptError);
}

TEST(PropertyList, StringsTables) {
    struct Case {
        std::string text;
        Value expected;
    } cases[] = {
        {"\"a\" = \"b\";", Value{{"a", Value("b")}}},
        {"/* note */ \"a\"=\"b\"; // trailing\n\"c\" = \"d\" ;", Value{{"a", Value("b")}, {"c", Value("d")}}},
        {"plain_key = plain.value;", Value{{"plain_key", Value("plain.value")}}},
        {"\"self\";", Value{{"self", Value("self")}}},
        {"\"e\" = \"\\\"q\\\" \\\\ \\n \\t \\r\";", Value{{"e", Value("\"q\" \\ \n \t \r")}}},
        {"\"u\" = \"\\U00e9\\u20AC\\UD83D\\UDE00\";", Value{{"u", Value("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80")}}},
        {"\"raw\" = \"caf\xC3\xA9\nnext line\";", Value{{"raw", Value("caf\xC3\xA9\nnext line")}}},
        {"\xEF\xBB\xBF\"bom\" = \"ok\";", Value{{"bom", Value("ok")}}},
        {"", Value(ns::Dictionary())},
        {"<plist version=\"1.0\"><dict><key>x</key><string>y</string></dict></plist>", Value{{"x", Value("y")}}},
    };
    for (const Case& c : cases) {
        ns::Error error;
        std::optional<Value> table = PropertyList::readStringsTable(bytesOf(c.text), &error);
        ASSERT_TRUE(table) << c.text << ": " << error.localizedDescription();
        EXPECT_EQ(*table, c.expected) << c.text;
    }

    // Each row breaks one rule, such as a missing semicolon, value, key or equals sign, an
    // unclosed quote or comment, or an escape without digits. The last is a valid property list,
    // but its root is an array, and a table must be a dictionary.
    const std::string malformed[] = {
        "\"a\" = \"b\"",      "\"a\" = ;",
        "\"open = \"b\";",    "/* open comment",
        "\"a\" \"b\";",       "= \"b\";",
        "\"u\" = \"\\Uzz\";", "<plist version=\"1.0\"><array><string>x</string></array></plist>",
    };
    for (const std::string& text : malformed) {
        ns::Error error;
        EXPECT_FALSE(PropertyList::readStringsTable(bytesOf(text), &error)) << text;
        EXPECT_EQ(error.code, PropertyList::kReadCorruptError) << text;
    }
}

TEST(PropertyList, StringsTableInUtf16WithEitherByteOrder) {
    // The smile lies beyond U+FFFF and so takes two char16_t units, D83D and DE00. The reader has
    // to combine them instead of converting each alone.
    const std::u16string text = u"\"city\" = \"Citt\u00e0\"; \"smile\" = \"\U0001F600\";";
    for (bool little : {true, false}) {
        // The leading byte-order mark is all that tells the reader which order follows: FF FE for
        // little-endian, FE FF for big-endian.
        ns::Data bytes = little ? ns::Data{0xFF, 0xFE} : ns::Data{0xFE, 0xFF};
        for (char16_t unit : text) {
            // Splitting by value makes the bytes independent of the machine's own order. For
            // U+00E0, lo is E0 and hi is 00, written as E0 00 or 00 E0.
            std::uint8_t lo = static_cast<std::uint8_t>(unit & 0xFF), hi = static_cast<std::uint8_t>(unit >> 8);
            bytes.push_back(little ? lo : hi);
            bytes.push_back(little ? hi : lo);
        }
        std::optional<Value> table = PropertyList::readStringsTable(bytes);
        ASSERT_TRUE(table);
        EXPECT_EQ((*table)["city"].string(), "Citt\xC3\xA0");
        EXPECT_EQ((*table)["smile"].string(), "\xF0\x9F\x98\x80");
    }
}

// What the writer refuses, the reader refuses too, with the reader's error, as a conforming XML reader does: a
// list that reads can always be written back.
TEST(PropertyList, TextXmlCannotHoldIsRefusedOnReading) {
    // The same forbidden characters arrive by several routes: raw bytes, decimal and hexadecimal
    // references, CDATA and keys. Two surrogate references are no better than one. 99999999999
    // does not fit in 32 bits, so its digits have to be parsed with an overflow in mind. The rest
    // are malformed references and a bare ampersand.
    const std::string cases[] = {
        plist("<string>bad \xff byte</string>"),
        plist("<string>cut \xE2\x82</string>"),
        plist("<string>surrogate \xED\xA0\x80</string>"),
        plist("<string>bell \x07</string>"),
        plist("<string>&#1;</string>"),
        plist("<string>&#0;after</string>"),
        plist("<string>&#xFFFE;</string>"),
        plist("<string>&#xFFFF;</string>"),
        plist("<string>&#xD800;</string>"),
        plist("<string>&#xDFFF;&#xD800;</string>"),
        plist("<string>&#x110000;</string>"),
        plist("<string>&#99999999999;</string>"),
        plist("<string>&#x;</string>"),
        plist("<string>&#12a;</string>"),
        plist("<string>&unknown;</string>"),
        plist("<string>a & b</string>"),
        plist("<string><![CDATA[raw \x01 control]]></string>"),
        plist("<dict><key>k\x1f</key><string>v</string></dict>"),
        plist("<dict><key>&#x1F;</key><string>v</string></dict>"),
        plist("<dict><key>\xc0\xaf</key><string>v</string></dict>"),
        plist("<array><string>ok</string><string>&#xFFFE;</string></array>"),
    };
    for (const std::string& text : cases) {
        ns::Error error;
        EXPECT_FALSE(PropertyList::read(text, &error)) << text;
        EXPECT_EQ(error.domain, "NSCocoaErrorDomain") << text;
        EXPECT_EQ(error.code, PropertyList::kReadCorruptError) << text;
    }
    // References to characters XML holds read as those characters, and the list writes back.
    const struct {
        std::string text;
        std::string value;
    } accepted[] = {
        {plist("<string>&#9;&#10;&#13;&#x20;&#xD7FF;&#xE000;&#xFFFD;&#x10000;&#x10FFFF;</string>"),
         "\t\n\r \xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBD\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"},
        {plist("<string>&lt;&gt;&amp;&apos;&quot;</string>"), "<>&'\""},
        {plist("<string><![CDATA[&#1; stays text]]></string>"), "&#1; stays text"},
        {plist("<string>caf\xC3\xA9 \xF0\x9F\x98\x80</string>"), "caf\xC3\xA9 \xF0\x9F\x98\x80"},
    };
    for (const auto& a : accepted) {
        ns::Error error;
        const std::optional<Value> value = PropertyList::read(a.text, &error);
        ASSERT_TRUE(value) << a.text << ": " << error.localizedDescription();
        EXPECT_EQ(*value, Value(a.value));
        // Writing the value again tests the escaping too: the carriage return read from "&#13;"
        // must go out as a reference, or the second reading would give a line feed.
        const std::optional<std::string> written = PropertyList::serialize(*value, &error);
        ASSERT_TRUE(written) << error.localizedDescription();
        // Both sides are optionals, so a failed second reading counts as unequal and needs no
        // separate check.
        EXPECT_EQ(PropertyList::read(*written), value);
    }
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
