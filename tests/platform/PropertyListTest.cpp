#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "TestContainer.h"
#include "ns/FileManager.h"
#include "ns/Object.h"
#include "ns/PropertyList.h"

using ns::PropertyList;
using ns::Value;

namespace {

std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n" + body + "\n</plist>\n";
}

ns::Data bytesOf(const std::string& s) { return ns::Data(s.begin(), s.end()); }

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
    Value original{
        {"string", Value("caf\xC3\xA9 <&> \"quoted\" \t tab\nline\rreturn \x01 control")},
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
    const ns::Date date = ns::Date::fromTimeIntervalSince1970(1767225600.0 + 3661.75);
    std::string text = *PropertyList::serialize(Value(date));
    EXPECT_NE(text.find("<date>2026-01-01T01:01:01Z</date>"), std::string::npos) << text;
    EXPECT_EQ(PropertyList::read(text)->dateValue(), ns::Date::fromTimeIntervalSince1970(1767225600.0 + 3661));
}

TEST(PropertyList, SerializesInThePlatformLayout) {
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
    EXPECT_NE(PropertyList::serialize(Value(1.0))->find("\n<real>1</real>\n"), std::string::npos);
}

TEST(PropertyList, ValuesWithoutAPropertyListFormAreRefusedAndNothingIsWritten) {
    struct Thing : ns::Object {};
    ns::Dictionary numericKey;
    numericKey[Value(1)] = Value("one");
    const Value cases[] = {
        Value(),
        Value::null(),
        Value(std::make_shared<Thing>()),
        Value(numericKey),
        Value{{"list", Value::array({Value(1), Value::null()})}},
        Value{{"inner", Value{{"object", Value(std::make_shared<Thing>())}}}},
    };
    const std::string path = testsupport::tempDir() + "/kept.plist";
    testsupport::writePlist(path, Value{{"kept", Value(true)}});
    for (const Value& v : cases) {
        EXPECT_FALSE(PropertyList::canRepresent(v)) << v.description();
        ns::Error error;
        EXPECT_FALSE(PropertyList::serialize(v, &error)) << v.description();
        EXPECT_EQ(error.code, PropertyList::kWriteInvalidError);
        EXPECT_FALSE(PropertyList::writeFile(v, path, true, &error));
        EXPECT_EQ(*PropertyList::readFile(path), (Value{{"kept", Value(true)}}));
    }
}

TEST(PropertyList, ReadsWhatOtherWritersProduce) {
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
    EXPECT_EQ((*v)["data"].data(), (ns::Data{1, 2, 3, 4}));
    EXPECT_EQ((*v)["fractional date"].dateValue().timeIntervalSince1970(), 1767225600.5);
    EXPECT_EQ((*v)["dup"].string(), "last");

    EXPECT_EQ(*PropertyList::read(std::string("<array><string>bare</string></array>")), Value::array({Value("bare")}));
}

TEST(PropertyList, MalformedInputFailsWithTheCorruptCode) {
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
    EXPECT_FALSE(PropertyList::readFile(testsupport::tempDir() + "/missing.plist", &error));
    EXPECT_EQ(error.code, ns::FileManager::kFileReadNoSuchFile);
}

TEST(PropertyList, DeepNestingIsRefusedNotACrash) {
    std::string text;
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
    const std::u16string text = u"\"city\" = \"Citt\u00e0\"; \"smile\" = \"\U0001F600\";";
    for (bool little : {true, false}) {
        ns::Data bytes = little ? ns::Data{0xFF, 0xFE} : ns::Data{0xFE, 0xFF};
        for (char16_t unit : text) {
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
