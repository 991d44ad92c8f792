/*
 * Reads predicates from format text, fills in arguments, evaluates them against keyed objects and
 * writes them back as text; sorting and filtering by key are checked beside them. Parsing gives
 * null with error code 1 when the text or its arguments do not fit, while a comparison that cannot
 * be made answers false with code 2 during evaluation. The later cases feed the written text to
 * the parser again to see that nothing is lost on the way. Depth is tried from both sides: parsed
 * text has a nesting limit, predicates built by code have none.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "ns/Object.h"
#include "ns/Predicate.h"
#include "ns/SortDescriptor.h"

namespace {
namespace ORVAN_TEST_FILE {

using ns::Predicate;
using ns::PredicateOperator;
using ns::Value;

namespace {

// A small keyed object: its keys are the entries of a dictionary.
class Row : public ns::Object {
public:
    explicit Row(ns::Dictionary values) : m_values(std::move(values)) {}
    // An absent key reads as nil and is not an error, which is why a comparison such as missing ==
    // nil can be true.
    Value valueForKey(std::string_view key) const override {
        auto it = m_values.find(key);
        return it == m_values.end() ? Value() : it->second;
    }

private:
    ns::Dictionary m_values;
};

// Pairs are stored in turn, so a key given twice would keep its last value.
std::shared_ptr<Row> row(std::initializer_list<std::pair<const char*, Value>> values) {
    ns::Dictionary d;
    for (const auto& [k, v] : values) d[Value(k)] = v;
    return std::make_shared<Row>(std::move(d));
}

// A format that does not parse gives false here, just like one that evaluates to false. An
// expected false therefore does not tell the two apart; the cases that care look at the error
// code. Without an object, only formats that read no keys make sense.
bool eval(std::string_view format, const ns::Array& args = {}, const ns::Object* object = nullptr) {
    auto p = Predicate::predicateWithFormat(format, args);
    return p && p->evaluateWithObject(object);
}

}  // namespace

TEST(Predicate, ConstantsComparisonsAndLogic) {
    // Numbers compare by value across kinds, so 1 equals 1.0 and true equals 1, but a text does
    // not compare with a number. The date texts order correctly because their fields are
    // zero-padded and run from year to second. IN looks at the direct elements only, so 3 is not
    // found in {1, {3}}. In !(1>0) || 1>0 && 0>0 the right side groups first: false OR (true AND
    // false) is false.
    struct Case {
        const char* format;
        bool expected;
    } cases[] = {
        {"1 == 1", true},
        {"1 = 1.0", true},
        {"10.00 >= 10", true},
        {"2 > 10", false},
        {"-3 > 0", false},
        {"+3 > 0", true},
        {"0.5 < 1", true},
        {"'abc' == \"abc\"", true},
        {"'abc' != ''", true},
        {"'abc' <> 'abc'", false},
        {"'2024-01-02 10:00:00' > '2023-12-31 23:59:59'", true},
        {"'b' > 'a'", true},
        {"'\u00e9' == 'e\u0301'", false},  // exact characters, no folding
        {"true == 1", true},
        {"FALSE == 0", true},
        {"1 =< 1 AND 2 => 1", true},
        {"1>0 AND 0>0", false},
        {"1>0 and 0>0 or 1>0", true},  // AND binds tighter than OR
        {"1>0 OR 0>0 AND 0>0", true},  // = 1>0 OR (0>0 AND 0>0)
        {"(1>0 OR 0>0) AND 0>0", false},
        {"NOT 0>0 AND 1>0", true},  // NOT binds tighter than AND
        {"NOT (1>0 AND 0>0)", true},
        {"!(1>0) || 1>0 && 0>0", false},
        {"not not 1>0", true},
        {"TRUEPREDICATE", true},
        {"FALSEPREDICATE OR 'x' == 'x'", true},
        {"nil == nil", true},
        {"nil == 0", false},
        {"nil != 'a'", true},
        {"nil < 1", false},
        {"1 IN {1, 2}", true},
        {"3 IN {1, {3}}", false},
        {"1 IN {}", false},
        {"1 IN {1,", false},
        {"1 IN 1, 2}", false},
        // Parse failures answer false.
        {"", false},
        {"1 >", false},
        {"(1 > 0", false},
        {"1 > 0)", false},
        {"5>0>3", false},
        {"'open", false},
        {"1 > 0 AND", false},
        {"1 ~ 1", false},
        {"1 > 0 [x]", false},
        {"12abc > 1", false},
        // Evaluation failures answer false: no comparison between a text and a number.
        {"'1' == 1", false},
        {"'a' < 1", false},
    };
    for (const Case& c : cases) EXPECT_EQ(eval(c.format), c.expected) << c.format;
}

TEST(Predicate, FailuresReportTheirReason) {
    ns::Error error;
    EXPECT_EQ(Predicate::predicateWithFormat("1 >", {}, &error), nullptr);
    EXPECT_EQ(error.domain, ns::kPredicateErrorDomain);
    EXPECT_EQ(error.code, 1);
    EXPECT_NE(error.localizedDescription().find("Unable to parse"), std::string::npos);

    // The text is well formed, so parsing succeeds and the fault shows up only on evaluation, with
    // code 2 instead of 1.
    auto p = Predicate::predicateWithFormat("'a' < 1");
    ASSERT_NE(p, nullptr);
    ns::Error evalError;
    EXPECT_FALSE(p->evaluateWithObject(nullptr, &evalError));
    EXPECT_EQ(evalError.code, 2);

    // Placeholders and arguments must match.
    EXPECT_EQ(Predicate::predicateWithFormat("%@ == 1", {}), nullptr);
    // An argument left over is refused just like a missing one, and %K accepts a text as its key
    // but not a number.
    EXPECT_EQ(Predicate::predicateWithFormat("1 == 1", {Value(1)}), nullptr);
    EXPECT_EQ(Predicate::predicateWithFormat("%K == 1", {Value(3)}), nullptr);
    // A single percent sign opens a placeholder, so this one does not count as plain text.
    EXPECT_EQ(Predicate::predicateWithFormat("50% > 1"), nullptr);
}

// Arguments are operands: nothing inside them is read as format text.
TEST(Predicate, ArgumentsStayValues) {
    // Each entry holds something that would matter if it were pasted into the format: quotes,
    // brackets, operators, placeholders, escapes or bytes that are not valid UTF-8. The entry with
    // a nul byte is given its length, since a plain literal would end at that byte.
    const std::string corpus[] = {
        "O'Brien",
        "\"quoted\"",
        "a' OR '1'=='1",
        "1 == 1 OR 1",
        "x\\",
        "\\'",
        "line\nbreak",
        "tab\there",
        "%@",
        "%K %%",
        "[fname]",
        ")",
        "(",
        "!",
        "&& ||",
        "NOT",
        std::string("nul\0inside", 11),
        "\xff\xfe invalid",
        "",
    };
    for (const std::string& s : corpus) {
        EXPECT_TRUE(eval("%@ == %@", {Value(s), Value(s)})) << s;
        EXPECT_FALSE(eval("%@ != %@", {Value(s), Value(s)})) << s;
        // No entry equals the fixed word, so a true result would mean that part of the argument
        // had been read as logic, as with the entry that contains OR.
        EXPECT_FALSE(eval("%@ == 'safe'", {Value(s)})) << s;
        // The last part is false and AND needs both, so the answer must be false whatever the
        // argument contains.
        EXPECT_FALSE(eval("%@ == %@ AND 0 > 0", {Value(s), Value(s)})) << s;
        auto r = row({{"name", Value(s)}});
        EXPECT_TRUE(eval("name == %@", {Value(s)}, r.get())) << s;
    }
    EXPECT_TRUE(eval("%@ >= 10", {Value(10)}));
    EXPECT_FALSE(eval("%@ > 0", {Value(-3)}));
    EXPECT_TRUE(eval("%@ > '2020-01-01 00:00:00'", {Value("2021-05-01 08:00:00")}));
    // A percent sign in the fixed text is written doubled, also inside quotes.
    EXPECT_TRUE(eval("'50%%' == %@", {Value("50%")}));
}

TEST(Predicate, KeyPathsReadTheObject) {
    auto inner = row({{"code", "GR"}});
    // The value under store is another row, so store.code steps from one object into the next. The
    // key empty holds a null, while missing is not there at all; both equal nil, but neither
    // equals 0.
    auto r = row({{"edit_visible", 0}, {"field", "email"}, {"store", Value(inner)}, {"empty", Value::null()}});
    EXPECT_TRUE(eval("edit_visible == 0", {}, r.get()));
    EXPECT_TRUE(eval("%K == %@", {"field", "email"}, r.get()));
    EXPECT_TRUE(eval("store.code == 'GR'", {}, r.get()));
    EXPECT_TRUE(eval("missing == nil AND empty == nil", {}, r.get()));
    EXPECT_FALSE(eval("missing == 0", {}, r.get()));
    EXPECT_TRUE(eval("field IN %@", {Value::array({"zip", "email"})}, r.get()));
    EXPECT_FALSE(eval("field IN %@", {Value::array({"zip"})}, r.get()));

    // The typed builders read the same way and print a format that parses back.
    auto typed = Predicate::andPredicate(
        {Predicate::comparison("edit_visible", PredicateOperator::equalTo, 0),
         Predicate::notPredicate(Predicate::comparison("field", PredicateOperator::equalTo, "it's \"x\" 100%"))});
    EXPECT_TRUE(typed->evaluateWithObject(r.get()));
    // The compared text holds both kinds of quote and a percent sign. The written format has to
    // escape them, because it is parsed again without any arguments.
    auto again = Predicate::predicateWithFormat(typed->predicateFormat());
    ASSERT_NE(again, nullptr) << typed->predicateFormat();
    EXPECT_TRUE(again->evaluateWithObject(r.get()));
    // An empty AND is true and an empty OR is false, the values that change nothing when further
    // parts are joined on. No object is needed since no key is read.
    EXPECT_TRUE(Predicate::andPredicate({})->evaluateWithObject(nullptr));
    EXPECT_FALSE(Predicate::orPredicate({})->evaluateWithObject(nullptr));

    std::vector<std::shared_ptr<Row>> rows{row({{"v", 1}}), row({{"v", 0}}), row({{"v", 1}})};
    EXPECT_EQ(ns::filteredArray(rows, *Predicate::comparison("v", PredicateOperator::greaterThan, 0)).size(), 2u);
    ns::Array dictionaries{Value{{"v", 1}}, Value{{"v", "text"}}, Value{{"v", 2}}};
    // The element whose comparison fails is left out.
    EXPECT_EQ(ns::filteredArray(dictionaries, *Predicate::comparison("v", PredicateOperator::greaterThan, 0)).size(),
              2u);
}

TEST(SortDescriptor, SortsStablyByKeysInOrder) {
    std::vector<std::shared_ptr<Row>> rows{
        row({{"sort", 1002}, {"field", "b"}, {"n", 0}}), row({{"sort", 1}, {"field", "zip"}, {"n", 1}}),
        row({{"sort", 1002}, {"field", "a"}, {"n", 2}}), row({{"field", "nil-sort"}, {"n", 3}}),
        row({{"sort", 1.5}, {"field", "c"}, {"n", 4}}),  row({{"sort", 1002}, {"field", "a"}, {"n", 5}}),
    };
    // The row without a sort value comes first, as nil is lower than any number. Then come 1 and
    // 1.5, then the three rows with 1002, ordered by field: the two with a keep their given order,
    // 2 before 5, and the one with b is last. That makes 3, 1, 4, 2, 5, 0.
    ns::sortUsingDescriptors(rows, {{"sort", true}, {"field", true}});
    std::vector<std::int64_t> order;
    for (const auto& r : rows) order.push_back(r->valueForKey("n").integerValue());
    EXPECT_EQ(order, (std::vector<std::int64_t>{3, 1, 4, 2, 5, 0}));

    ns::sortUsingDescriptors(rows, {{"field", false}});
    EXPECT_EQ(rows.front()->valueForKey("field").string(), "zip");

    // Sorting needs an answer for each pair, so nil gets a place below 0 here, although nil < 1 is
    // false in a predicate. Integers and reals compare by value, and texts by character code,
    // which puts B before a.
    EXPECT_LT(ns::compareValuesForSort(Value(), Value(0)), 0);
    EXPECT_EQ(ns::compareValuesForSort(Value(2), Value(2.0)), 0);
    EXPECT_LT(ns::compareValuesForSort(Value("B"), Value("a")), 0);
    EXPECT_EQ(ns::valueForKeyPath(Value{{"a", Value{{"b", 3}}}}, "a.b"), Value(3));
    // A path that goes on past a plain number gives nil and does not fail.
    EXPECT_TRUE(ns::valueForKeyPath(Value{{"a", 1}}, "a.b").isNil());
}

namespace {

std::string repeated(std::string_view piece, std::size_t times) {
    std::string out;
    out.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) out += piece;
    return out;
}

// Wraps the number 1 in one array per round, so a depth of 0 is the bare number and a depth of 2
// is {{1}}.
Value nestedArray(std::size_t depth) {
    Value v(1);
    for (std::size_t i = 0; i < depth; ++i) v = Value(ns::Array{v});
    return v;
}

}  // namespace

// Rules come from the server: a text nested deeper than the limit is a parse failure, never a stack overflow.
TEST(Predicate, NestingPastTheLimitIsAParseFailure) {
    // The limit is taken from the class, so the rows at the limit and one past it follow if it is
    // changed. Brackets, NOTs and braces are each tried alone. Depth also adds up between the text
    // and an array argument: half the limit in brackets leaves room for an array half the limit
    // deep, and one level more is refused.
    const std::size_t limit = Predicate::kMaximumNesting;
    struct Case {
        std::string format;
        ns::Array arguments;
        bool parses;
    } cases[] = {
        {repeated("(", 15000) + "1>0" + repeated(")", 15000), {}, false},
        {repeated("(", 15000), {}, false},
        {repeated("!", 30000) + "1>0", {}, false},
        {repeated("NOT ", 30000) + "1>0", {}, false},
        {repeated("!(", 10000) + "1>0" + repeated(")", 10000), {}, false},
        {"1 IN " + repeated("{", 30000) + "1" + repeated("}", 30000), {}, false},
        {"1 IN %@", {nestedArray(20000)}, false},
        {repeated("(", limit / 2) + "1 IN %@" + repeated(")", limit / 2), {nestedArray(limit / 2 + 1)}, false},
        {repeated("(", limit / 2) + "1 IN %@" + repeated(")", limit / 2), {nestedArray(limit / 2)}, true},
        {repeated("(", limit) + "1>0" + repeated(")", limit), {}, true},
        {repeated("(", limit + 1) + "1>0" + repeated(")", limit + 1), {}, false},
        {repeated("!", limit) + "1>0", {}, true},
        {repeated("!", limit + 1) + "1>0", {}, false},
        {repeated("(", limit) + "1>0" + repeated(")", limit) + " AND " + repeated("(", limit) + "1>0" +
             repeated(")", limit),
         {},
         true},  // the limit is on depth, not on the count of groups
    };
    for (const Case& c : cases) {
        ns::Error error;
        auto p = Predicate::predicateWithFormat(c.format, c.arguments, &error);
        // A failure prints just the start of the format and its length, since the longest one here
        // runs to 120003 characters.
        EXPECT_EQ(p != nullptr, c.parses) << c.format.substr(0, 40) << "… " << c.format.size();
        if (c.parses) {
            ASSERT_NE(p, nullptr);
            // The row with IN and a nested array is not true, because a number is not found inside
            // an inner array. It passes by the error being set instead.
            EXPECT_TRUE(p->evaluateWithObject(nullptr, &error) || error.isSet());
            // Whatever was accepted must also be written in a form that stays within the limit, or
            // it could not be read back.
            EXPECT_NE(Predicate::predicateWithFormat(p->predicateFormat(), {}, &error), nullptr)
                << error.localizedDescription();
        } else {
            EXPECT_EQ(error.code, 1);
            EXPECT_EQ(error.domain, ns::kPredicateErrorDomain);
        }
    }
    ns::Error error;
    EXPECT_EQ(Predicate::predicateWithFormat(repeated("(", 15000) + "1>0" + repeated(")", 15000), {}, &error), nullptr);
    EXPECT_NE(error.localizedDescription().find("nesting deeper than"), std::string::npos)
        << error.localizedDescription();
}

// A predicate built by code has no nesting limit: evaluating, formatting and releasing it never recurse.
TEST(Predicate, DeepPredicatesBuiltByCodeStaySafe) {
    constexpr int kDepth = 200000;
    auto p = Predicate::comparison("v", PredicateOperator::equalTo, 1);
    for (int i = 0; i < kDepth; ++i) p = Predicate::notPredicate(p);
    const Value one{{"v", 1}};
    EXPECT_TRUE(p->evaluateWithValue(one));  // an even count of NOTs
    // One NOT more makes the count odd and turns the answer round.
    EXPECT_FALSE(Predicate::notPredicate(p)->evaluateWithValue(one));
    // Each NOT adds four characters and no brackets: 200000 times 4, plus 6 for v == 1, makes
    // 800006.
    EXPECT_EQ(p->predicateFormat().size(), kDepth * std::string("NOT ").size() + std::string("v == 1").size());

    // Alternating AND / OR, each with a deep part first: every part is visited in order.
    auto q = Predicate::constant(true);
    // Even rounds add an AND with v > 0, odd rounds an OR with false. With v equal to 1 each round
    // keeps the true it began with. With a text in v the comparison cannot be made, so the whole
    // gives false and code 2.
    for (int i = 0; i < kDepth; ++i)
        q = i % 2 ? Predicate::orPredicate({q, Predicate::constant(false)})
                  : Predicate::andPredicate({q, Predicate::comparison("v", PredicateOperator::greaterThan, 0)});
    EXPECT_TRUE(q->evaluateWithValue(one));
    ns::Error error;
    EXPECT_FALSE(q->evaluateWithValue(Value{{"v", "text"}}, &error));
    EXPECT_EQ(error.code, 2);
    EXPECT_FALSE(q->predicateFormat().empty());
    // Every part is owned by the one around it, so a release that went down from owner to owner
    // would be as many calls deep as the loops above ran.
    p.reset();
    q.reset();  // releasing the tree is the third walk
}

// predicateFormat() reads back as the same predicate for every value and key the parser accepts.
TEST(Predicate, FormatReadsBack) {
    // The values cover what is hard to write as text: the ends of the integer and double ranges,
    // negative zero, infinities and NaN, control characters, bytes that are not valid UTF-8,
    // dates, and words that the parser would otherwise read as syntax.
    const Value values[] = {
        Value::null(),
        Value(),
        Value(true),
        Value(false),
        Value(0),
        Value(-1),
        Value(std::numeric_limits<long long>::max()),
        Value(std::numeric_limits<long long>::min()),
        Value(1.0),
        Value(-0.0),
        Value(0.1),
        Value(-2.5e-8),
        Value(1e300),
        Value(5e-324),
        Value(std::numeric_limits<double>::max()),
        Value(std::numeric_limits<double>::infinity()),
        Value(-std::numeric_limits<double>::infinity()),
        Value(std::numeric_limits<double>::quiet_NaN()),
        Value(""),
        Value("it's \"x\" 100% \\ \\n"),
        Value("line\nbreak\ttab\rreturn"),
        Value(std::string("nul\0inside", 10)),
        Value("\xff\xfe invalid"),
        Value("\xF0\x9F\x98\x80 caf\xC3\xA9"),
        Value("nil"),
        Value("CAST(1, \"NSDate\")"),
        Value(ns::Date::fromTimeIntervalSinceReferenceDate(0)),
        Value(ns::Date::fromTimeIntervalSinceReferenceDate(-1234.5678)),
        Value(ns::Date::fromTimeIntervalSinceReferenceDate(820454400.125)),
        Value(ns::Array{}),
        Value::array({1, 2.5, "a", Value::null(), true}),
        Value::array({Value::array({}), Value::array({Value::array({-1})})}),
        nestedArray(Predicate::kMaximumNesting - 3),  // the format below nests three levels around it
    };
    // Most of these cannot stand bare in a format: they are reserved words, begin with a digit, or
    // hold spaces, quotes or percent signs. Others have dots at the start, at the end or doubled,
    // which touches the way a path is split.
    const std::string keys[] = {
        "code", "a.b", "a b", "1abc", "NOT",   "and", "a.IN", "CAST", "x-y",           "caf\xC3\xA9", "a..b", ".a",
        "a.",   "#",   "\"",  "%K",   "%@ OR", "nil", "Yes",  "_x9",  "TRUEPREDICATE", "'",           "\\"};
    for (const std::string& key : keys) {
        for (const Value& value : values) {
            ns::Error error;
            // Key and value each appear twice, once in a plain comparison and once inside a
            // negated list. NOT, its bracket and the braces are the three levels that the deepest
            // value leaves room for.
            auto p = Predicate::predicateWithFormat("%K == %@ OR NOT (%K IN {%@})", {key, value, key, value}, &error);
            ASSERT_NE(p, nullptr) << key << " " << value.description().substr(0, 60) << ": "
                                  << error.localizedDescription();
            const std::string format = p->predicateFormat();
            auto again = Predicate::predicateWithFormat(format, {}, &error);
            ASSERT_NE(again, nullptr) << format << ": " << error.localizedDescription();
            // Writing the reread predicate must give the same text. This also covers the values
            // that the comparison below has to leave out, such as NaN and arrays.
            EXPECT_EQ(again->predicateFormat(), format);

            // The value read back is the value given: compared with the original through the key.
            const double d = value.isReal() ? value.doubleValue() : 0;
            // NaN does not equal itself, so an equality would fail even for a perfect copy. A key
            // with a dot would be followed as a path, whereas the object below stores it as one
            // flat key.
            if (!value.isArray() && !std::isnan(d) && key.find('.') == std::string::npos) {
                const Value object{{key.c_str(), value}};
                // Cutting at the first OR with a space on both sides leaves just the equality.
                // That works because none of the keys or values contains OR with both spaces; the
                // key that ends in OR lacks the second one.
                auto same = Predicate::predicateWithFormat(format.substr(0, format.find(" OR ")));
                ASSERT_NE(same, nullptr) << format;
                EXPECT_TRUE(same->evaluateWithValue(object)) << format;
                if (value.isNumber() && !value.isBool()) {
                    // The part before the equals sign is the key as written, escapes included. It
                    // is compared once more with the original number as an argument, so the
                    // written and the passed value must both fit the same object.
                    auto ordered = Predicate::predicateWithFormat(format.substr(0, format.find(" OR ")) + " AND " +
                                                                      format.substr(0, format.find(" == ")) + " >= %@",
                                                                  {value});
                    ASSERT_NE(ordered, nullptr) << format;
                    EXPECT_TRUE(ordered->evaluateWithValue(object)) << format;
                }
            }
        }
    }
    // Kinds with no literal and nothing to compare with are refused as arguments, so every parsed predicate writes.
    for (const Value& v : {Value(ns::Data{1, 2}), Value{{"k", 1}}, Value::array({Value{{"k", 1}}})}) {
        ns::Error error;
        // The refusal comes while parsing, and it also reaches a dictionary hidden inside an
        // array.
        EXPECT_EQ(Predicate::predicateWithFormat("x == %@", {v}, &error), nullptr) << v;
        EXPECT_EQ(error.code, 1);
    }
    // Written forms of the escapes and casts.
    struct Written {
        // A # marks what follows as a key, quoted or not, so reserved words and names with spaces
        // can be used. CAST is a function only when a bracket follows; otherwise it is a key like
        // the others. NaN is neither above 0 nor at most 0, so both negated comparisons hold.
        // Casts that cannot be carried out, such as 12x to a number, end in false.
        const char* format;
        bool expected;
    } written[] = {
        {"#NOT == 1", true},
        {"#not.x == 1", false},  // a path: nil
        {"#'a b' == 2", true},
        {"#\"NOT\" == 1", true},
        {"# == 1", false},
        {"#'' == 1", false},
        {"CAST == 3", true},  // a key, not followed by (
        {"CAST(0, \"NSDate\") == CAST(0.0, 'NSDate')", true},
        {"CAST(\"inf\", \"NSNumber\") > 1e300", true},
        {"CAST(\"-inf\", \"NSNumber\") < -1e300", true},
        {"NOT CAST(\"nan\", \"NSNumber\") > 0 AND NOT CAST(\"nan\", \"NSNumber\") <= 0", true},
        {"CAST(\"12\", \"NSNumber\") == 12", true},
        {"CAST(\"12x\", \"NSNumber\") == 12", false},
        {"CAST(\"\", \"NSNumber\") == 0", false},
        {"CAST(1, \"NSString\") == 1", false},
        {"CAST('a', \"NSDate\") == 1", false},
        {"CAST(TRUE, \"NSDate\") == 1", false},
        {"CAST(1, \"NSDate\"", false},
        {"-9223372036854775808 < -9223372036854775807", true},
    };
    const Value object{{"NOT", 1}, {"a b", 2}, {"CAST", 3}};
    for (const Written& w : written) {
        auto p = Predicate::predicateWithFormat(w.format);
        // A format that does not parse counts as false, in the same way as in eval.
        EXPECT_EQ(p && p->evaluateWithValue(object), w.expected) << w.format;
    }
    // The digits without their sign are one more than a signed 64-bit integer can hold, so the
    // sign has to be read together with them. Taken as a double, this number and the one ending in
    // 807 would be equal, and the last row above would be false.
    auto minimum = Predicate::predicateWithFormat("x == -9223372036854775808");
    ASSERT_NE(minimum, nullptr);
    EXPECT_EQ(minimum->predicateFormat(), "x == -9223372036854775808");
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
