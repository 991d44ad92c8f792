#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ns/Object.h"
#include "ns/Predicate.h"
#include "ns/SortDescriptor.h"

using ns::Predicate;
using ns::PredicateOperator;
using ns::Value;

namespace {

// A small keyed object: its keys are the entries of a dictionary.
class Row : public ns::Object {
public:
    explicit Row(ns::Dictionary values) : m_values(std::move(values)) {}
    Value valueForKey(std::string_view key) const override {
        auto it = m_values.find(key);
        return it == m_values.end() ? Value() : it->second;
    }

private:
    ns::Dictionary m_values;
};

std::shared_ptr<Row> row(std::initializer_list<std::pair<const char*, Value>> values) {
    ns::Dictionary d;
    for (const auto& [k, v] : values) d[Value(k)] = v;
    return std::make_shared<Row>(std::move(d));
}

bool eval(std::string_view format, const ns::Array& args = {}, const ns::Object* object = nullptr) {
    auto p = Predicate::predicateWithFormat(format, args);
    return p && p->evaluateWithObject(object);
}

}  // namespace

TEST(Predicate, ConstantsComparisonsAndLogic) {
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
        {"1 IN {1, 2}", false},  // no collection literals: a parse failure answers false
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

    auto p = Predicate::predicateWithFormat("'a' < 1");
    ASSERT_NE(p, nullptr);
    ns::Error evalError;
    EXPECT_FALSE(p->evaluateWithObject(nullptr, &evalError));
    EXPECT_EQ(evalError.code, 2);

    // Placeholders and arguments must match.
    EXPECT_EQ(Predicate::predicateWithFormat("%@ == 1", {}), nullptr);
    EXPECT_EQ(Predicate::predicateWithFormat("1 == 1", {Value(1)}), nullptr);
    EXPECT_EQ(Predicate::predicateWithFormat("%K == 1", {Value(3)}), nullptr);
    EXPECT_EQ(Predicate::predicateWithFormat("50% > 1"), nullptr);
}

// Arguments are operands: nothing inside them is read as format text.
TEST(Predicate, ArgumentsStayValues) {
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
        EXPECT_FALSE(eval("%@ == 'safe'", {Value(s)})) << s;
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
    auto again = Predicate::predicateWithFormat(typed->predicateFormat());
    ASSERT_NE(again, nullptr) << typed->predicateFormat();
    EXPECT_TRUE(again->evaluateWithObject(r.get()));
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
    ns::sortUsingDescriptors(rows, {{"sort", true}, {"field", true}});
    std::vector<std::int64_t> order;
    for (const auto& r : rows) order.push_back(r->valueForKey("n").integerValue());
    EXPECT_EQ(order, (std::vector<std::int64_t>{3, 1, 4, 2, 5, 0}));

    ns::sortUsingDescriptors(rows, {{"field", false}});
    EXPECT_EQ(rows.front()->valueForKey("field").string(), "zip");

    EXPECT_LT(ns::compareValuesForSort(Value(), Value(0)), 0);
    EXPECT_EQ(ns::compareValuesForSort(Value(2), Value(2.0)), 0);
    EXPECT_LT(ns::compareValuesForSort(Value("B"), Value("a")), 0);
    EXPECT_EQ(ns::valueForKeyPath(Value{{"a", Value{{"b", 3}}}}, "a.b"), Value(3));
    EXPECT_TRUE(ns::valueForKeyPath(Value{{"a", 1}}, "a.b").isNil());
}
