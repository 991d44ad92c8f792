#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <memory>
#include <string>
#include <unordered_set>

#include "ns/Object.h"
#include "ns/Value.h"

namespace {
namespace ORVAN_TEST_FILE {

using ns::Value;

TEST(Value, NilAndNullObjectAreDistinct) {
    Value nil, null = Value::null();
    EXPECT_TRUE(nil.isNil());
    EXPECT_TRUE(null.isNullObject());
    EXPECT_TRUE(nil.isNull());
    EXPECT_TRUE(null.isNull());
    EXPECT_NE(nil, null);
    EXPECT_EQ(nil.description(), "(null)");
    EXPECT_EQ(null.description(), "<null>");
    EXPECT_TRUE(Value(static_cast<const char*>(nullptr)).isNil());
}

TEST(Value, NumbersCompareAcrossKinds) {
    EXPECT_EQ(Value(1), Value(1.0));
    EXPECT_EQ(Value(true), Value(1));
    EXPECT_NE(Value(1), Value(1.5));
    EXPECT_NE(Value(1), Value("1"));
    EXPECT_EQ(Value(1).hash(), Value(1.0).hash());
    ns::Dictionary d;
    d[Value(1)] = "one";
    EXPECT_EQ(d.count(Value(1.0)), 1u);
}

TEST(Value, EqualNumbersHashAlike) {
    // Integers beyond 2^53 equal the real they convert to; the hash must agree, or hashed sets miss them.
    struct Case {
        Value integer;
        Value real;
    } cases[] = {
        {Value(-7), Value(-7.0)},
        {Value(9210000000000000000LL), Value(9.21e18)},
        {Value(INT64_MAX), Value(9223372036854775808.0)},
        {Value(INT64_MIN), Value(-9223372036854775808.0)},
        {Value(9007199254740993LL), Value(9007199254740992.0)},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(c.integer, c.real) << c.integer;
        EXPECT_EQ(c.integer.hash(), c.real.hash()) << c.integer;
        std::unordered_set<Value> set{c.integer};
        EXPECT_EQ(set.count(c.real), 1u) << c.integer;
    }
}

TEST(Value, DescriptionsAsPercentAt) {
    struct Case {
        Value value;
        const char* text;
    } cases[] = {
        {Value(12), "12"},
        {Value(1.5), "1.5"},
        {Value(1.0), "1"},
        {Value(-3), "-3"},
        {Value(true), "1"},
        {Value("text"), "text"},
        {Value(ns::Date::fromTimeIntervalSince1970(0)), "1970-01-01 00:00:00 +0000"},
        {Value(ns::Data{1, 2, 3, 4, 0xab}), "<01020304 ab>"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.value.description(), c.text);
}

// A nested collection's text goes straight into its parent's: describing costs time in proportion to the text
// (which the indentation makes quadratic in the depth), not again once per level above (cubic). The old way took
// minutes for this depth; the bound is far above what appending takes even in a sanitizer build.
TEST(Value, DeeplyNestedDescriptionTakesTimeInProportionToItsText) {
    constexpr int kDepth = 2000;
    constexpr auto kBound = std::chrono::seconds(10);
    Value nested = Value::array({Value{{"k", "leaf"}}});
    for (int i = 1; i < kDepth; ++i) nested = Value::array({nested, 1});

    const auto start = std::chrono::steady_clock::now();
    const std::string text = nested.description();
    EXPECT_LT(std::chrono::steady_clock::now() - start, kBound);

    // Array level i (0 outermost, indented i) is "(\n", its first element indented i + 1, ",\n" and "1" (all but the
    // innermost), then "\n" and ")" indented i; the innermost holds the dictionary.
    auto pad = [](int level) { return std::string(static_cast<std::size_t>(level) * 4, ' '); };
    std::string expected;
    for (int i = 0; i < kDepth; ++i) expected += "(\n" + pad(i + 1);
    expected += "{\n" + pad(kDepth + 1) + "k = leaf;\n" + pad(kDepth) + "}";
    for (int i = kDepth - 1; i >= 0; --i) {
        if (i < kDepth - 1) expected += ",\n" + pad(i + 1) + "1";
        expected += "\n" + pad(i) + ")";
    }
    EXPECT_EQ(text.size(), expected.size());
    EXPECT_TRUE(text == expected) << text.substr(0, 200);
}

TEST(Value, TextReadAsNumbersLikeThePlatform) {
    struct Case {
        const char* text;
        std::int64_t integer;
        double real;
        bool flag;
    } cases[] = {
        {"  12abc", 12, 12, true}, {"x", 0, 0, false},        {"-7", -7, -7, true},
        {"3.75", 3, 3.75, true},   {"", 0, 0, false},         {"YES", 0, 0, true},
        {"0", 0, 0, false},        {"  +4e2z", 4, 400, true}, {"99999999999999999999", INT64_MAX, 1e20, true},
    };
    for (const Case& c : cases) {
        Value v(c.text);
        EXPECT_EQ(v.integerValue(), c.integer) << c.text;
        EXPECT_DOUBLE_EQ(v.doubleValue(), c.real) << c.text;
        EXPECT_EQ(v.boolValue(), c.flag) << c.text;
    }
}

TEST(Value, CollectionsCopyOnWrite) {
    Value a = Value::array({1, 2});
    Value b = a;
    b.append(3);
    EXPECT_EQ(a.count(), 2u);
    EXPECT_EQ(b.count(), 3u);

    Value d{{"k", 1}, {"skipped", Value()}};
    EXPECT_EQ(d.count(), 1u);
    Value e = d;
    e.set("k", Value());
    EXPECT_TRUE(d.contains("k"));
    EXPECT_FALSE(e.contains("k"));
    EXPECT_TRUE(d["missing"].isNil());
    EXPECT_TRUE(Value(5)["k"].isNil());
    EXPECT_EQ(Value::array({1, Value{{"a", "b c"}}}).description(), "(\n    1,\n    {\n        a = \"b c\";\n    }\n)");
}

namespace {
struct Named : ns::Object {
    explicit Named(std::string n) : name(std::move(n)) {}
    std::string name;
    bool isEqual(const ns::Object& o) const override {
        auto* other = dynamic_cast<const Named*>(&o);
        return other && other->name == name;
    }
    std::size_t hash() const override { return std::hash<std::string>()(name); }
};
}  // namespace

TEST(Value, ObjectsCompareByTheirOwnEquality) {
    Value a(std::make_shared<Named>("x")), b(std::make_shared<Named>("x")), c(std::make_shared<Named>("y"));
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_NE(a.objectAs<Named>(), nullptr);
    EXPECT_TRUE(Value(std::shared_ptr<Named>()).isNil());
}

TEST(Class, LookupByNameAndSubclassTest) {
    static ns::Class base("TestBase", &ns::Class::rootClass(), {},
                          {{"title", "NSString", [](const ns::Object&) { return Value("t"); }, {}}});
    static ns::Class derived("TestDerived", &base, [] { return std::make_shared<ns::Object>(); });
    EXPECT_EQ(ns::Class::named("TestDerived"), &derived);
    EXPECT_EQ(ns::Class::named("NoSuchClass"), nullptr);
    EXPECT_NE(ns::Class::named("NSObject"), nullptr);
    EXPECT_TRUE(derived.isSubclassOfClass(base));
    EXPECT_FALSE(base.isSubclassOfClass(derived));
    ASSERT_NE(derived.property("title"), nullptr);
    EXPECT_EQ(derived.property("missing"), nullptr);
    EXPECT_NE(derived.create(), nullptr);
    EXPECT_EQ(base.create(), nullptr);
}

// The test guard takes the registrations as a test starts and puts them back after it: stand-ins put in place of a
// class by name are undone, a class made on first use meanwhile stays, and a stand-in is put in place again each
// time it is asked to.
TEST(Class, RegistrationsArePutBackAsTheyWere) {
    static const ns::Class shipped("RegistryTestScreen", &ns::Class::rootClass());
    const ns::Class::Registrations before = ns::Class::registrations();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // Made on first use, in the first round.
        static const ns::Class standIn("RegistryTestScreen", &ns::Class::rootClass());
        static const ns::Class onlyStandIn("RegistryTestNeighbour", &ns::Class::rootClass());
        standIn.registerUnderItsName();
        onlyStandIn.registerUnderItsName();
        EXPECT_EQ(ns::Class::named("RegistryTestScreen"), &standIn);
        EXPECT_EQ(ns::Class::named("RegistryTestNeighbour"), &onlyStandIn);
        ns::Class::restoreRegistrations(before);
        EXPECT_EQ(ns::Class::named("RegistryTestScreen"), &shipped);
        EXPECT_EQ(ns::Class::named("RegistryTestNeighbour"), nullptr);
    }

    // A class made on first use after the snapshot registered itself: it stays.
    static const ns::Class madeLater("RegistryTestMadeLater", &ns::Class::rootClass());
    ns::Class::restoreRegistrations(before);
    EXPECT_EQ(ns::Class::named("RegistryTestMadeLater"), &madeLater);

    // A stand-in that ended took its name with it: the class of before answers again.
    {
        auto ended = std::make_unique<ns::Class>("RegistryTestScreen", &ns::Class::rootClass());
        EXPECT_EQ(ns::Class::named("RegistryTestScreen"), ended.get());
    }
    EXPECT_EQ(ns::Class::named("RegistryTestScreen"), nullptr);
    ns::Class::restoreRegistrations(before);
    EXPECT_EQ(ns::Class::named("RegistryTestScreen"), &shipped);
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
