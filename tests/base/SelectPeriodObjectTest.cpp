// Periods: each code's caption and its from/to range computed from a fixed "today" (manual clock) in the device's
// time zone, on ordinary days, across month and year ends, and on the days the clocks change; the period groups;
// when a value recomputes its dates and when it keeps them.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Filter/SelectPeriodObject.h"
#include "TestContainer.h"
#include "ns/Calendar.h"
#include "ns/Clock.h"
#include "ns/TimeZone.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

// A zone with daylight saving: clocks go forward on the last Sunday of March (03:00 -> 04:00) and back on the
// last Sunday of October (04:00 -> 03:00).
constexpr const char* kZone = "Europe/Athens";

ns::Calendar zoneCalendar() {
    ns::Calendar calendar;
    calendar.setTimeZone(*ns::TimeZone::named(kZone));
    return calendar;
}

// "yyyy-MM-dd HH:mm:ss" read as wall-clock time in the test zone.
ns::Date local(const std::string& text) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s);
    ns::DateComponents c;
    c.year = y;
    c.month = mo;
    c.day = d;
    c.hour = h;
    c.minute = mi;
    c.second = s;
    return *zoneCalendar().dateFromComponents(c);
}

// The wall-clock reading of an instant in the test zone, "yyyy-MM-dd HH:mm:ss"; "none" for no date.
std::string localText(const std::optional<ns::Date>& date) {
    if (!date) return "none";
    const ns::DateComponents c = zoneCalendar().components(*date);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", *c.year, *c.month, *c.day, *c.hour, *c.minute,
                  *c.second);
    return text;
}

class SelectPeriodObjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::selectLanguage("en");
        ns::TimeZone::setDefaultTimeZone(*ns::TimeZone::named(kZone));
        ns::Clock::setCurrent(clock);
    }
    void TearDown() override {
        ns::Clock::setCurrent(nullptr);
        ns::TimeZone::setDefaultTimeZone(ns::TimeZone::systemTimeZone());
    }
    void today(const std::string& text) { clock->setNow(local(text)); }

    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
};

struct PeriodCase {
    const char* today;  // wall-clock "now" in the test zone
    int64_t code;
    const char* key;
    const char* from;
    const char* to;
};

// 2026-06-17 is a Wednesday; 2026-03-29 and 2026-10-25 are the Sundays the clocks change.
const PeriodCase kPeriodCases[] = {
    // Every code on an ordinary day.
    {"2026-06-17 15:30:00", 0, "labelToday", "2026-06-17 00:00:00", "2026-06-17 23:59:59"},
    {"2026-06-17 15:30:00", 10, "labelYesterday", "2026-06-16 00:00:00", "2026-06-16 23:59:59"},
    {"2026-06-17 15:30:00", 11, "label7days", "2026-06-11 00:00:00", "2026-06-17 23:59:59"},
    {"2026-06-17 15:30:00", 12, "label15days", "2026-06-03 00:00:00", "2026-06-17 23:59:59"},
    {"2026-06-17 15:30:00", 13, "label30days", "2026-05-18 00:00:00", "2026-06-17 23:59:59"},
    {"2026-06-17 15:30:00", 20, "labelTomorrow", "2026-06-18 00:00:00", "2026-06-18 23:59:59"},
    {"2026-06-17 15:30:00", 21, "labelNext7days", "2026-06-17 00:00:00", "2026-06-23 23:59:59"},
    {"2026-06-17 15:30:00", 22, "labelNext15days", "2026-06-17 00:00:00", "2026-07-01 23:59:59"},
    {"2026-06-17 15:30:00", 23, "labelNext30days", "2026-06-17 00:00:00", "2026-07-17 23:59:59"},
    {"2026-06-17 15:30:00", 30, "labelCurrentWeek", "2026-06-15 00:00:00", "2026-06-21 23:59:59"},
    {"2026-06-17 15:30:00", 31, "labelCurrentMonth", "2026-06-01 00:00:00", "2026-06-30 23:59:59"},
    {"2026-06-17 15:30:00", 32, "labelCurrentYear", "2026-01-01 00:00:00", "2026-12-31 23:59:59"},
    {"2026-06-17 15:30:00", 40, "labelPreviousWeek", "2026-06-08 00:00:00", "2026-06-14 23:59:59"},
    {"2026-06-17 15:30:00", 41, "labelPreviousMonth", "2026-05-01 00:00:00", "2026-05-31 23:59:59"},
    {"2026-06-17 15:30:00", 42, "labelPreviousYear", "2025-01-01 00:00:00", "2025-12-31 23:59:59"},
    {"2026-06-17 15:30:00", 50, "labelNextWeek", "2026-06-22 00:00:00", "2026-06-28 23:59:59"},
    {"2026-06-17 15:30:00", 51, "labelNextMonth", "2026-07-01 00:00:00", "2026-07-31 23:59:59"},
    {"2026-06-17 15:30:00", 52, "labelNextYear", "2027-01-01 00:00:00", "2027-12-31 23:59:59"},
    {"2026-06-17 15:30:00", 998, "labelCustomPeriod", "2026-06-17 00:00:00", "2026-06-17 23:59:59"},
    {"2026-06-17 15:30:00", 999, "labelCustomPeriod", "2026-06-17 00:00:00", "2026-06-17 23:59:59"},
    // Unassigned codes: no caption; outside 30..52 today, inside it the month's fallbacks.
    {"2026-06-17 15:30:00", 7, "", "2026-06-17 00:00:00", "2026-06-17 23:59:59"},
    {"2026-06-17 15:30:00", 35, "", "2026-06-01 00:00:00", "2026-05-31 23:59:59"},
    // Weeks start on Monday: on a Sunday the week began six days before, on a Monday that day.
    {"2026-06-21 09:00:00", 30, "labelCurrentWeek", "2026-06-15 00:00:00", "2026-06-21 23:59:59"},
    {"2026-06-22 09:00:00", 30, "labelCurrentWeek", "2026-06-22 00:00:00", "2026-06-28 23:59:59"},
    // Month and year ends.
    {"2026-01-10 10:00:00", 41, "labelPreviousMonth", "2025-12-01 00:00:00", "2025-12-31 23:59:59"},
    {"2026-12-10 10:00:00", 51, "labelNextMonth", "2027-01-01 00:00:00", "2027-01-31 23:59:59"},
    {"2026-11-10 10:00:00", 51, "labelNextMonth", "2026-12-01 00:00:00", "2026-12-31 23:59:59"},
    {"2026-01-31 10:00:00", 51, "labelNextMonth", "2026-02-01 00:00:00", "2026-02-28 23:59:59"},
    {"2026-03-31 10:00:00", 13, "label30days", "2026-03-01 00:00:00", "2026-03-31 23:59:59"},
    {"2026-12-31 23:59:59", 0, "labelToday", "2026-12-31 00:00:00", "2026-12-31 23:59:59"},
    {"2026-01-01 00:00:00", 10, "labelYesterday", "2025-12-31 00:00:00", "2025-12-31 23:59:59"},
    // The day the clocks go forward has 23 hours, the day they go back 25: each still runs from 00:00:00 to
    // 23:59:59 on the wall clock, and day steps over them land on midnight.
    {"2026-03-29 12:00:00", 0, "labelToday", "2026-03-29 00:00:00", "2026-03-29 23:59:59"},
    {"2026-03-29 12:00:00", 30, "labelCurrentWeek", "2026-03-23 00:00:00", "2026-03-29 23:59:59"},
    {"2026-03-30 12:00:00", 10, "labelYesterday", "2026-03-29 00:00:00", "2026-03-29 23:59:59"},
    {"2026-04-01 12:00:00", 11, "label7days", "2026-03-26 00:00:00", "2026-04-01 23:59:59"},
    {"2026-03-28 12:00:00", 21, "labelNext7days", "2026-03-28 00:00:00", "2026-04-03 23:59:59"},
    {"2026-04-02 12:00:00", 40, "labelPreviousWeek", "2026-03-23 00:00:00", "2026-03-29 23:59:59"},
    {"2026-10-25 12:00:00", 0, "labelToday", "2026-10-25 00:00:00", "2026-10-25 23:59:59"},
    {"2026-10-24 12:00:00", 20, "labelTomorrow", "2026-10-25 00:00:00", "2026-10-25 23:59:59"},
    {"2026-10-28 12:00:00", 12, "label15days", "2026-10-14 00:00:00", "2026-10-28 23:59:59"},
    {"2026-10-20 12:00:00", 50, "labelNextWeek", "2026-10-26 00:00:00", "2026-11-01 23:59:59"},
    {"2026-10-20 12:00:00", 31, "labelCurrentMonth", "2026-10-01 00:00:00", "2026-10-31 23:59:59"},
};

TEST_F(SelectPeriodObjectTest, EachCodeHasItsCaptionAndRange) {
    for (const PeriodCase& c : kPeriodCases) {
        SCOPED_TRACE(std::string("code ") + std::to_string(c.code) + " on " + c.today);
        today(c.today);
        auto period = SelectPeriodObject::getPeriodPickerObjectForType(c.code);
        ASSERT_NE(period, nullptr);
        EXPECT_EQ(period->translationKey(), c.key);
        EXPECT_EQ(localText(period->fromDate()), c.from);
        EXPECT_EQ(localText(period->toDate()), c.to);
        // The class operations compute the same rule.
        EXPECT_EQ(localText(SelectPeriodObject::getFromDateForCodeId(c.code)), c.from);
        EXPECT_EQ(localText(SelectPeriodObject::getToDateForCodeId(c.code)), c.to);
    }
}

TEST_F(SelectPeriodObjectTest, CaptionIsTranslatedAndCustomCodesAreTheCustomPeriods) {
    today("2026-06-17 15:30:00");
    struct {
        int64_t code;
        const char* descr;
        bool custom;
    } const cases[] = {
        {0, "Today", false},
        {32, "This year", false},
        {998, "Custom period", true},
        {999, "Custom period", true},
    };
    for (const auto& c : cases) {
        auto period = SelectPeriodObject::getPeriodPickerObjectForType(c.code);
        EXPECT_EQ(period->descr(), c.descr) << c.code;
        EXPECT_EQ(period->isCustomPeriod(), c.custom) << c.code;
    }
    EXPECT_EQ(SelectPeriodObject::periodTranslationKeysDictionary().size(), 20u);
    EXPECT_EQ(SelectPeriodObject::getTranslationKeyForCodeId(std::nullopt), "");
    EXPECT_FALSE(SelectPeriodObject::getFromDateForCodeId(std::nullopt));
    EXPECT_FALSE(SelectPeriodObject::getToDateForCodeId(std::nullopt));
    EXPECT_EQ(SelectPeriodObject::getPeriodPickerObjectForType(SelectPeriodObject::kNotFound), nullptr);
    // A plain period's description text; a custom one's range.
    EXPECT_EQ(SelectPeriodObject::getPeriodPickerObjectForType(0)->getPeriodDescr().string(), "Today");
    EXPECT_NE(SelectPeriodObject::getPeriodPickerObjectForType(998)->getPeriodDescr().string(), "Custom period");
}

TEST_F(SelectPeriodObjectTest, GroupsListTheirCodesInOrder) {
    today("2026-06-17 15:30:00");
    const std::vector<std::pair<int64_t, std::vector<int64_t>>> groups = {
        {1, {0, 10, 30, 40, 31, 41, 998}},
        {2, {0, 20, 50, 998}},
        {3, {0, 30, 31, 32}},
        {4, {0, 20, 50, 30, 31, 32}},
    };
    for (const auto& [group, codes] : groups) {
        EXPECT_EQ(SelectPeriodObject::getPeriodsArrayForGroup(group), codes) << group;
        const auto values = SelectPeriodObject::getPeriodsPickerArrayForGroup(group);
        ASSERT_EQ(values.size(), codes.size()) << group;
        for (std::size_t i = 0; i < codes.size(); ++i) EXPECT_EQ(values[i]->codeid(), codes[i]) << group;
    }
    EXPECT_TRUE(SelectPeriodObject::getPeriodsPickerArrayForGroup(1).back()->isCustomPeriod());
    for (int64_t other : {0, 5, -1}) {
        EXPECT_FALSE(SelectPeriodObject::getPeriodsArrayForGroup(other)) << other;
        EXPECT_TRUE(SelectPeriodObject::getPeriodsPickerArrayForGroup(other).empty()) << other;
    }
    EXPECT_TRUE(SelectPeriodObject::getPeriodsPickerArrayFromTypesArray({}).empty());
}

TEST_F(SelectPeriodObjectTest, DatesAreComputedWhenTheCodeChangesAndKeptOtherwise) {
    today("2026-06-17 15:30:00");
    auto period = SelectPeriodObject::create();
    EXPECT_FALSE(period->fromDate());
    period->setCodeid(0);
    EXPECT_EQ(localText(period->fromDate()), "2026-06-17 00:00:00");
    EXPECT_EQ(localText(period->initializedFromDate()), "2026-06-17 15:30:00");

    // A day later the value still holds yesterday's range, also when given the same code again.
    clock->advance(24 * 3600);
    period->setCodeid(0);
    EXPECT_EQ(localText(period->fromDate()), "2026-06-17 00:00:00");
    EXPECT_EQ(localText(period->toDate()), "2026-06-17 23:59:59");
    // Another code recomputes from the new today.
    period->setCodeid(10);
    EXPECT_EQ(localText(period->fromDate()), "2026-06-17 00:00:00");
    EXPECT_EQ(period->translationKey(), "labelYesterday");
    period->setCodeid(0);
    EXPECT_EQ(localText(period->fromDate()), "2026-06-18 00:00:00");
    // No code: no caption, no dates.
    period->setCodeid(std::nullopt);
    EXPECT_EQ(period->translationKey(), "");
    EXPECT_FALSE(period->fromDate());
    EXPECT_FALSE(period->toDate());
}

TEST_F(SelectPeriodObjectTest, CustomPeriodKeepsPickedDatesAndClearsTemporaryOnes) {
    today("2026-06-17 15:30:00");
    auto custom = SelectPeriodObject::getPeriodPickerObjectForType(998);
    custom->setTempFromDate(local("2026-06-01 00:00:00"));
    custom->setTempToDate(local("2026-06-02 00:00:00"));
    clock->advance(60);
    custom->applyCustomValuesFromDate(local("2026-05-01 00:00:00"), local("2026-05-20 23:59:59"));
    EXPECT_EQ(localText(custom->fromDate()), "2026-05-01 00:00:00");
    EXPECT_EQ(localText(custom->toDate()), "2026-05-20 23:59:59");
    EXPECT_EQ(localText(custom->initializedToDate()), "2026-06-17 15:31:00");
    EXPECT_FALSE(custom->tempFromDate());
    EXPECT_FALSE(custom->tempToDate());

    // A date cleared on a value with a code is computed again when read.
    custom->setFromDate(std::nullopt);
    EXPECT_EQ(localText(custom->fromDate()), "2026-06-17 00:00:00");
    // Read by key as the list cells do.
    EXPECT_EQ(localText(custom->valueForKey("toDate").dateValue()), "2026-05-20 23:59:59");
    EXPECT_TRUE(SelectPeriodObject::create()->valueForKey("fromDate").isNil());
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
