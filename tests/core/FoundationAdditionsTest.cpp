/*
 * Runs fixed inputs through the static helpers for numbers, arrays, dates, index paths and class
 * properties and compares the results with literal expectations. Larger sets of inputs sit in a
 * local table of cases that a loop walks, printing the failing input. Empty input gets the closest
 * attention, since nil, null, zero and an empty list lead to different results depending on the
 * helper. The tests pass no data to one another, but the date test sets the default time zone
 * before it builds its dates.
 */
#include <gtest/gtest.h>

#include "Categories/NSArrayAdditions.h"
#include "Categories/NSDateAdditions.h"
#include "Categories/NSIndexPathAdditions.h"
#include "Categories/NSNumberAdditions.h"
#include "Categories/NSObjectAdditions.h"
#include "TestContainer.h"
#include "ns/Calendar.h"
#include "ns/TimeZone.h"

namespace {
namespace ORVAN_TEST_FILE {

using ns::Value;

namespace {

// Makes an array Value, for helpers whose argument may also be nil: list({}) is an empty array,
// which several helpers treat differently from Value().
Value list(std::initializer_list<Value> items) { return Value::array(items); }

}  // namespace

TEST(NSNumberAdditions, NullZeroAndEquality) {
    EXPECT_TRUE(NSNumberAdditions::isNull(Value::null()));
    EXPECT_TRUE(NSNumberAdditions::isNull(Value()));
    EXPECT_FALSE(NSNumberAdditions::isNull(Value(0)));
    // False and both kinds of zero count as zero here, while 0.001 below must not: the number is
    // not cut to an integer before the test.
    for (const Value& v : {Value(), Value::null(), Value(0), Value(0.0), Value(false)})
        EXPECT_TRUE(NSNumberAdditions::isNullOrZero(v)) << v.description();
    EXPECT_FALSE(NSNumberAdditions::isNullOrZero(Value(0.001)));
    EXPECT_EQ(NSNumberAdditions::getCheckedForNull(Value::null()), Value(0));
    EXPECT_EQ(NSNumberAdditions::getCheckedForNull(Value(2.5)), Value(2.5));

    // The two empty forms equal each other, but an empty side never equals a number, whichever
    // side it is on. An integer and a double compare by value, so 1 equals 1.0.
    struct Case {
        Value a, b;
        bool equal;
    } cases[] = {
        {Value(), Value::null(), true}, {Value(1), Value(), false},  {Value(), Value(1), false},
        {Value(1), Value(1.0), true},   {Value(1), Value(2), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NSNumberAdditions::checkNumberIsEqualWithNumber(c.a, c.b), c.equal)
            << c.a.description() << " " << c.b.description();
}

// The digits count decimal places, and a negative count rounds to the left of the point: 15 by -1
// is 1.5 tens, which becomes 2 tens, or 20. The negative halves rule out rounding upwards, which
// would turn -2.5 into -2, and 2.5 rules out rounding to the even neighbour, which would give 2.
TEST(NSNumberAdditions, RoundingTakesHalvesAwayFromZero) {
    struct Case {
        double value;
        int digits;
        double expected;
    } cases[] = {
        {0.125, 2, 0.13},
        {-0.125, 2, -0.13},
        {2.5, 0, 3},
        {-2.5, 0, -3},
        // The decimal value is rounded, not the binary one just below the half (100.49999... once scaled).
        {1.005, 2, 1.01},
        {-1.005, 2, -1.01},
        {2.675, 2, 2.68},
        {1234.5678, 1, 1234.6},
        {15, -1, 20},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(NSNumberAdditions::withDoubleRoundedBy(c.value, c.digits).doubleValue(), c.expected)
            << c.value << " by " << c.digits;
    // Without a digit count the helper rounds to two places: one place would give 0.1, and three
    // would leave 0.125.
    EXPECT_DOUBLE_EQ(NSNumberAdditions::withRoundedDouble(0.125).doubleValue(), 0.13);
}

TEST(NSDecimalNumberAdditions, AbsAndNull) {
    EXPECT_EQ(NSDecimalNumberAdditions::abs(Value(-2.75)), Value(2.75));
    EXPECT_EQ(NSDecimalNumberAdditions::abs(Value(-3)), Value(3));
    // The kind is checked as well as the value: an integer must stay an integer and not come back
    // as a double.
    EXPECT_TRUE(NSDecimalNumberAdditions::abs(Value(-3)).isInteger());
    EXPECT_EQ(NSDecimalNumberAdditions::abs(Value(0)), Value(0));
    EXPECT_EQ(NSDecimalNumberAdditions::abs(Value(4.5)), Value(4.5));
    // Nil stays nil here, whereas getCheckedForNull turns null into 0.
    EXPECT_TRUE(NSDecimalNumberAdditions::abs(Value()).isNil());
    EXPECT_EQ(NSDecimalNumberAdditions::getCheckedForNull(Value::null()), Value(0));
    EXPECT_EQ(NSDecimalNumberAdditions::getCheckedForNull(Value(1.5)), Value(1.5));
}

TEST(NSArrayAdditions, StringMembership) {
    const ns::Array codes = {Value("A1"), Value("B2"), Value(7)};
    EXPECT_TRUE(NSArrayAdditions::containsStringFromStringCommaSeparatedString(codes, "X,B2"));
    // The text is cut at the commas alone, so the second piece is " B2" with its space and matches
    // nothing.
    EXPECT_FALSE(NSArrayAdditions::containsStringFromStringCommaSeparatedString(codes, "X, B2"));  // not trimmed
    EXPECT_FALSE(NSArrayAdditions::containsStringFromStringCommaSeparatedString(codes, "7"));      // texts only
    EXPECT_TRUE(NSArrayAdditions::containsStringFromStringsArray(codes, {Value("Q"), Value("A1")}));
    EXPECT_FALSE(NSArrayAdditions::containsStringFromStringsArray(codes, {}));
    // The first match in the argument's order, not the receiver's.
    EXPECT_EQ(NSArrayAdditions::getFirstStringContainedFromStringsArray(codes, {Value("Z"), Value("B2"), Value("A1")}),
              Value("B2"));
    EXPECT_TRUE(NSArrayAdditions::getFirstStringContainedFromStringsArray(codes, {Value("Z")}).isNil());
}

// Members compare by value, so 2 finds 2.0. An empty list is contained in full, as it has no
// member that could be missing, but nil is not. The same objects are needed in both directions:
// {"a", 1.0} is contained in full, yet lacks the 2.
TEST(NSArrayAdditions, SetComparisons) {
    const ns::Array mine = {Value(1), Value("a"), Value(2.0)};
    struct Case {
        Value other;
        bool shares, containsAll, same;
    } cases[] = {
        {Value(), false, false, false},
        {list({}), false, true, false},
        {list({Value(2), Value("z")}), true, false, false},
        {list({Value("a"), Value(1.0)}), true, true, false},
        {list({Value(2), Value("a"), Value(1), Value(1)}), true, true, true},  // order and repetition ignored
        {list({Value("b")}), false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NSArrayAdditions::containsObjectFromArray(mine, c.other), c.shares) << c.other.description();
        EXPECT_EQ(NSArrayAdditions::containsAllObjectFromArray(mine, c.other), c.containsAll) << c.other.description();
        EXPECT_EQ(NSArrayAdditions::containsSameObjectsWithArray(mine, c.other), c.same) << c.other.description();
    }
}

TEST(NSArrayAdditions, SortByKeyAndMerge) {
    const ns::Array rows = {Value{{"code", Value("b")}, {"rank", Value(2)}},
                            Value{{"code", Value("c")}, {"rank", Value(10)}},
                            Value{{"code", Value("a")}, {"rank", Value(1.5)}}, Value{{"code", Value("d")}}};
    // Joins the codes in sorted order, so one string comparison checks the whole order.
    auto order = [](const ns::Array& sorted) {
        std::string codes;
        for (const Value& row : sorted) codes += row["code"].string();
        return codes;
    };
    // The row without a rank comes first, then 1.5, 2 and 10 by number; sorted as text, 10 would
    // come before 2 and give "dacb".
    EXPECT_EQ(order(NSArrayAdditions::sortedArrayWithKey(rows, "rank")), "dabc");
    EXPECT_EQ(order(NSArrayAdditions::sortedArrayWithKey(rows, "code")), "abcd");

    // An empty list merged with nil gives nil, not an empty list.
    EXPECT_TRUE(NSArrayAdditions::mergeArrayWithArray(list({}), Value()).isNil());
    EXPECT_TRUE(NSArrayAdditions::mergeArrayWithArray(Value(), Value()).isNil());
    EXPECT_EQ(NSArrayAdditions::mergeArrayWithArray(list({Value(1)}), Value()), list({Value(1)}));
    // The second list is appended in its order and duplicates stay, so 1 appears twice.
    EXPECT_EQ(NSArrayAdditions::mergeArrayWithArray(list({Value(1)}), list({Value(2), Value(1)})),
              list({Value(1), Value(2), Value(1)}));
}

TEST(NSDateAdditions, DayBoundsAndSafeDates) {
    ns::TimeZone::setDefaultTimeZone(*ns::TimeZone::named("Europe/Athens"));
    ns::Calendar calendar;
    // Builds a date from wall-clock parts; the result is dereferenced unchecked, so the parts must
    // name a real time.
    auto at = [&](int y, int mo, int d, int h, int mi, int s) {
        ns::DateComponents c;
        c.year = y, c.month = mo, c.day = d, c.hour = h, c.minute = mi, c.second = s;
        return *calendar.dateFromComponents(c);
    };
    for (ns::Date moment : {at(2026, 3, 29, 0, 0, 0), at(2026, 3, 29, 12, 30, 0), at(2026, 3, 29, 23, 59, 59)}) {
        EXPECT_EQ(NSDateAdditions::getDateStart(moment), at(2026, 3, 29, 0, 0, 0));
        // The end is the start plus 86399 elapsed seconds. This day has only 23 hours in Athens
        // (82800 seconds), so that moment reads 00:59:59 on 30 March; on an ordinary day, as
        // below, it reads 23:59:59.
        EXPECT_EQ(NSDateAdditions::getDateEnd(moment), at(2026, 3, 29, 0, 0, 0).addingTimeInterval(86399));
    }
    EXPECT_EQ(NSDateAdditions::getDateEnd(at(2026, 1, 10, 8, 0, 0)), at(2026, 1, 10, 23, 59, 59));

    EXPECT_TRUE(NSDateAdditions::isNullDate(Value::null()));
    EXPECT_FALSE(NSDateAdditions::isNullDate(Value(at(2026, 1, 1, 0, 0, 0))));
    // Both empty forms become midnight of 1 January 1900, while a real date comes back unchanged.
    EXPECT_EQ(NSDateAdditions::safeDateFromDate(Value::null()), at(1900, 1, 1, 0, 0, 0));
    EXPECT_EQ(NSDateAdditions::safeDateFromDate(Value()), at(1900, 1, 1, 0, 0, 0));
    EXPECT_EQ(NSDateAdditions::safeDateFromDate(Value(at(2026, 5, 1, 9, 0, 0))), at(2026, 5, 1, 9, 0, 0));

    // Calendar days keep the wall-clock time across the change to summer time (2026-03-29 in Athens).
    EXPECT_EQ(NSDateAdditions::dateByAddingDays(at(2026, 3, 28, 10, 0, 0), 2), at(2026, 3, 30, 10, 0, 0));
    EXPECT_EQ(NSDateAdditions::dateByAddingDays(at(2026, 3, 1, 10, 0, 0), -1), at(2026, 2, 28, 10, 0, 0));
}

// The text is section/row, the reverse of forRow's arguments: "2/7" is row 7 of section 2. Parts
// after the second are ignored, a part that is no number reads as 0, and a text without a slash
// gives no path.
TEST(NSIndexPathAdditions, TextRoundTrip) {
    struct Case {
        const char* text;
        std::optional<ns::IndexPath> expected;
    } cases[] = {
        {"2/7", ns::IndexPath::forRow(7, 2)},
        {"0/0", ns::IndexPath::forRow(0, 0)},
        {"3/4/5", ns::IndexPath::forRow(4, 3)},
        {"x/9", ns::IndexPath::forRow(9, 0)},
        {"27", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(NSIndexPathAdditions::getIndexPathFromString(c.text), c.expected) << c.text;
}

// The result maps each property's name to its class name. Scalars, id and untyped properties are
// left out, and so is the one declared by the base class.
TEST(NSObjectAdditions, AllPropertiesListsOwnObjectTypedOnes) {
    static const ns::Class base("AdditionsTestBase", &ns::Class::rootClass(), {}, {{"inherited", "NSString", {}, {}}});
    static const ns::Class derived("AdditionsTestDerived", &base, {},
                                   {{"customer_code", "NSString", {}, {}},
                                    {"birthday", "NSDate", {}, {}},
                                    {"owner", "Customer", {}, {}},
                                    {"count", "NSInteger", {}, {}},
                                    {"flag", "BOOL", {}, {}},
                                    {"ratio", "double", {}, {}},
                                    {"anything", "id", {}, {}},
                                    {"untyped", "", {}, {}}});
    EXPECT_EQ(
        NSObjectAdditions::allProperties(derived),
        (Value{{"customer_code", Value("NSString")}, {"birthday", Value("NSDate")}, {"owner", Value("Customer")}}));
    EXPECT_EQ(NSObjectAdditions::allProperties(base), (Value{{"inherited", Value("NSString")}}));
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
