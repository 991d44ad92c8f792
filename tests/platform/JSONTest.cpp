/*
 * Checks JSON::serialize and JSON::parse in both directions: exact compact text, stable key order,
 * the type each number parses to, and refusal of what has no valid form. Both return an optional
 * and describe a failure in an Error out-parameter, with one code for values that cannot be
 * written and another for text that cannot be read. The cases are tables run in a loop, with a
 * fresh Error for each row.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "TestContainer.h"
#include "ns/JSON.h"
#include "ns/Object.h"

namespace {
namespace ORVAN_TEST_FILE {

using ns::JSON;
using ns::Value;

// Output has no spaces, and reals use a short form that drops a zero fraction, so Value(1.0) is
// written as 1. Only quotes, backslashes and control characters below 0x20 are escaped; slashes,
// 0x7f and non-ASCII text go out as they are.
TEST(JSON, SerializesCompactAndExact) {
    ns::Dictionary mixed;
    mixed[Value("z")] = Value::array({Value(1), Value(-2), Value(0.5), Value(1.0), Value(true), Value::null()});
    mixed[Value("a")] = Value(ns::Dictionary());
    mixed[Value("m")] = Value(ns::Array());
    struct Case {
        Value value;
        std::string text;
    } cases[] = {
        {Value{{"terminal", Value("T1")}, {"sQuery", Value("select 'a'")}},
         R"({"sQuery":"select 'a'","terminal":"T1"})"},
        {Value(mixed), R"({"a":{},"m":[],"z":[1,-2,0.5,1,true,null]})"},
        {Value(INT64_MAX), "9223372036854775807"},
        {Value(INT64_MIN), "-9223372036854775808"},
        {Value(0.1), "0.1"},
        {Value(1e300), "1e+300"},
        {Value(-1.5e-7), "-1.5e-07"},
        {Value(123456.789), "123456.789"},
        {Value(false), "false"},
        {Value::null(), "null"},
        {Value("quote \" backslash \\ slash / "), R"("quote \" backslash \\ slash / ")"},
        {Value("\n\t\r\b\f\x01\x1f\x7f"), R"("\n\t\r\b\f\u0001\u001f)"
                                          "\x7f\""},
        {Value("caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"), "\"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\""},
        {Value("\xEF\xBF\xBD"), "\"\xEF\xBF\xBD\""},  // a replacement character in the text is well-formed
        // Runs of plain text between escapes, at either end and alone.
        {Value(""), R"("")"},
        {Value("\""), R"("\"")"},
        {Value("plain text only"), R"("plain text only")"},
        {Value("\\lead and tail\n"), R"("\\lead and tail\n")"},
        {Value("INSERT INTO t (a, b) VALUES ('O''Brien', \"x\");\r\ncaf\xC3\xA9\tend"),
         "\"INSERT INTO t (a, b) VALUES ('O''Brien', \\\"x\\\");\\r\\ncaf\xC3\xA9\\tend\""},
    };
    for (const Case& c : cases) {
        ns::Error error;
        std::optional<std::string> text = JSON::serialize(c.value, &error);
        // Stops the test before an empty optional is dereferenced below, and shows why the value
        // was refused.
        ASSERT_TRUE(text) << c.text << ": " << error.localizedDescription();
        EXPECT_EQ(*text, c.text);
    }
}

TEST(JSON, OutputIsStableWhateverTheOrderOfInsertion) {
    Value forward, backward;
    // Chosen so that byte order differs from other plausible orders: "10" sorts before "9" because
    // '1' is less than '9', although the number is larger, and "Zeta" comes before "aKey".
    const char* keys[] = {"userId", "terminal", "aKey", "Zeta", "_under", "\xC3\xA9t\xC3\xA9", "10", "9"};
    for (const char* k : keys) forward.set(Value(k), Value(k));
    // The same pairs inserted in reverse, so any dependence on insertion order would make the two
    // texts differ.
    for (auto it = std::rbegin(keys); it != std::rend(keys); ++it) backward.set(Value(*it), Value(*it));
    const std::string text = *JSON::serialize(forward);
    EXPECT_EQ(text, *JSON::serialize(backward));
    // Keys in byte order: digits, upper case, '_', lower case, then non-ASCII.
    EXPECT_EQ(text,
              "{\"10\":\"10\",\"9\":\"9\",\"Zeta\":\"Zeta\",\"_under\":\"_under\",\"aKey\":\"aKey\",\"terminal\":"
              "\"terminal\",\"userId\":\"userId\",\"\xC3\xA9t\xC3\xA9\":\"\xC3\xA9t\xC3\xA9\"}");
    // Re-serializing what was parsed gives the same bytes.
    EXPECT_EQ(*JSON::serialize(*JSON::parse(text)), text);
}

TEST(JSON, ParsesIntegersRealsAndNullApart) {
    struct Case {
        const char* text;
        Value::Type type;
        Value value;
    } cases[] = {
        {"1", Value::Type::Integer, Value(1)},
        {"-0", Value::Type::Integer, Value(0)},
        {"1.0", Value::Type::Real, Value(1.0)},
        {"1e2", Value::Type::Real, Value(100.0)},
        {"-2.5E-3", Value::Type::Real, Value(-0.0025)},
        {"9223372036854775807", Value::Type::Integer, Value(INT64_MAX)},
        {"-9223372036854775808", Value::Type::Integer, Value(INT64_MIN)},
        {"9223372036854775808", Value::Type::Real, Value(9223372036854775808.0)},
        {"true", Value::Type::Bool, Value(true)},
        {"null", Value::Type::Null, Value::null()},
        {" \"a\\u00e9\\ud83d\\ude00\\n\\/\" ", Value::Type::String, Value("a\xC3\xA9\xF0\x9F\x98\x80\n/")},
    };
    for (const Case& c : cases) {
        ns::Error error;
        std::optional<Value> v = JSON::parse(std::string_view(c.text), &error);
        ASSERT_TRUE(v) << c.text << ": " << error.localizedDescription();
        // The type is checked as well as the value, so that the result does not depend on how
        // equality treats an Integer and a Real of the same size.
        EXPECT_EQ(v->type(), c.type) << c.text;
        EXPECT_EQ(*v, c.value) << c.text;
    }

    std::optional<Value> doc =
        JSON::parse(std::string_view(R"({"rows":[{"id":7,"name":null}],"ok":true,"k":1,"k":2})"));
    ASSERT_TRUE(doc);
    EXPECT_EQ((*doc)["rows"].at(0)["id"], Value(7));
    // A JSON null is kept as a null object under its key, so the row still records that "name" was
    // present.
    EXPECT_TRUE((*doc)["rows"].at(0)["name"].isNullObject());
    EXPECT_TRUE((*doc)["ok"].isBool());
    EXPECT_EQ((*doc)["k"], Value(2)) << "a repeated key keeps the last value";
}

// Nil, dates, data, arbitrary objects, non-finite numbers, non-string keys and text that is not
// well-formed UTF-8 must fail. Value() is refused although Value::null() is written as null. One
// bad value deep inside a container makes the whole call fail, as the "deep" case shows.
TEST(JSON, ValuesWithoutAJsonFormAreRefused) {
    struct Thing : ns::Object {};
    // Dictionaries accept any Value as a key, but JSON object keys must be strings, so the 1 here
    // is refused rather than turned into "1".
    ns::Dictionary numericKey;
    numericKey[Value(1)] = Value("one");
    const Value cases[] = {
        Value(),
        Value(ns::Date::fromTimeIntervalSince1970(0)),
        Value(ns::Data{1, 2}),
        Value(std::make_shared<Thing>()),
        Value(std::nan("")),
        Value(HUGE_VAL),
        Value(numericKey),
        Value{{"deep", Value::array({Value(1), Value(ns::Data{})})}},
        Value("not UTF-8 \xC3("),
        Value("a long plain run, then a byte that is not UTF-8: \xFF"),
        Value("surrogate \xED\xA0\x80"),
    };
    for (const Value& v : cases) {
        ns::Error error;
        EXPECT_FALSE(JSON::serialize(v, &error)) << v.description();
        EXPECT_EQ(error.domain, "NSCocoaErrorDomain");
        EXPECT_EQ(error.code, JSON::kWriteInvalidError) << v.description();
    }
}

// The parser is strict: no trailing commas, comments, single quotes, leading zeros, bare keys or
// content after the first value. Empty and blank input fail as well. The 100000 open brackets
// check that very deep nesting ends in an error instead of exhausting the stack.
TEST(JSON, MalformedInputFailsWithCode3840AndNeverThrows) {
    const std::string cases[] = {
        "",
        "   ",
        "{",
        "[1,]",
        R"({"a":1,})",
        R"({a:1})",
        "nul",
        "01",
        "1.",
        "NaN",
        R"("\x")",
        "[1] [2]",
        "{\"a\":1} trailing",
        "\"raw \x01 control\"",
        "\"bad \xC3( utf8\"",
        "// comment\n1",
        "'single'",
        std::string(100000, '['),
    };
    for (const std::string& text : cases) {
        ns::Error error;
        // Declared outside the macro so that the result of the call inside EXPECT_NO_THROW can
        // still be checked afterwards.
        std::optional<Value> v;
        EXPECT_NO_THROW(v = JSON::parse(text, &error)) << text.substr(0, 40);
        EXPECT_FALSE(v) << text.substr(0, 40);
        EXPECT_EQ(error.domain, "NSCocoaErrorDomain");
        EXPECT_EQ(error.code, JSON::kReadCorruptError) << text.substr(0, 40);
        // A failed parse must also give a message that can be shown, not just a domain and code.
        EXPECT_FALSE(error.localizedDescription().empty());
    }
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
