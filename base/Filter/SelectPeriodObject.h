// SelectPeriodObject: a picker value that stands for a named date range relative to today (today, yesterday, the
// last or next 7, 15 or 30 days, the current, previous or next week, month or year, or a range the user picks).
//
// The value's code number (`codeid`) selects the rule. Setting a new code sets the caption (translation key and its
// text) and computes the from date (start of a day) and the to date (end of a day) at that moment; they stay fixed
// afterwards, so a value made yesterday keeps yesterday's ranges. Codes 998 and 999 are the custom periods: they
// start as today and take the dates the user picks (998 with a date picker, 999 with dates and times).
//
//     auto week = SelectPeriodObject::getPeriodPickerObjectForType(SelectPeriodObject::kCurrentWeek);
//     query.whereBetween("doc_date", *week->fromDate(), *week->toDate());
//
// Days are calendar days of the device's time zone: starts and ends of days and day steps come from the Gregorian
// calendar, so a day of 23 or 25 hours (a daylight-saving change) still ends at 23:59:59 of that day. Weeks start
// on `FirstDayOfWeek` (Monday). "Now" is the foundation clock's.
//
// Main thread only (captions are translated and period texts read the skin).
#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ModelDataPicker/ModelDataPickerObject.h"
#include "ns/AttributedString.h"
#include "ns/Date.h"

// The first day of the week in the Gregorian numbering (1 Sunday, 2 Monday ... 7 Saturday).
inline constexpr int FirstDayOfWeek = 2;

class SelectPeriodObject : public ModelDataPickerObject {
public:
    using Ptr = std::shared_ptr<SelectPeriodObject>;
    using OptDate = std::optional<ns::Date>;

    // Period codes.
    static constexpr int64_t kToday = 0;
    static constexpr int64_t kYesterday = 10;
    static constexpr int64_t kLast7Days = 11;
    static constexpr int64_t kLast15Days = 12;
    static constexpr int64_t kLast30Days = 13;
    static constexpr int64_t kTomorrow = 20;
    static constexpr int64_t kNext7Days = 21;
    static constexpr int64_t kNext15Days = 22;
    static constexpr int64_t kNext30Days = 23;
    static constexpr int64_t kCurrentWeek = 30;
    static constexpr int64_t kCurrentMonth = 31;
    static constexpr int64_t kCurrentYear = 32;
    static constexpr int64_t kPreviousWeek = 40;
    static constexpr int64_t kPreviousMonth = 41;
    static constexpr int64_t kPreviousYear = 42;
    static constexpr int64_t kNextWeek = 50;
    static constexpr int64_t kNextMonth = 51;
    static constexpr int64_t kNextYear = 52;
    static constexpr int64_t kCustomPeriod = 998;          // picked with dates
    static constexpr int64_t kCustomDateTimePeriod = 999;  // picked with dates and times
    // The not-found marker: no period.
    static constexpr int64_t kNotFound = std::numeric_limits<int64_t>::max();

    SelectPeriodObject() = default;
    static Ptr create() { return std::make_shared<SelectPeriodObject>(); }

    // Sets the code; when it changes (also from or to none) sets the caption and both dates from the code's rule,
    // computed now.
    void setCodeid(std::optional<int64_t> value) override;
    // Sets the key and, for a non-empty key, the description to its text in the selected language.
    void setTranslationKey(const std::string& value) override;

    // The range. Reading a date that is not set, of a value that has a code, computes it from the rule now and
    // keeps it. Setting one records the moment in initializedFromDate / initializedToDate and clears the temporary
    // date of that side.
    OptDate fromDate() const;
    void setFromDate(OptDate date);
    OptDate toDate() const;
    void setToDate(OptDate date);
    const OptDate& initializedFromDate() const { return m_initializedFromDate; }
    void setInitializedFromDate(OptDate date) { m_initializedFromDate = date; }
    const OptDate& initializedToDate() const { return m_initializedToDate; }
    void setInitializedToDate(OptDate date) { m_initializedToDate = date; }
    // Dates being edited, not yet applied.
    const OptDate& tempFromDate() const { return m_tempFromDate; }
    void setTempFromDate(OptDate date) { m_tempFromDate = date; }
    const OptDate& tempToDate() const { return m_tempToDate; }
    void setTempToDate(OptDate date) { m_tempToDate = date; }

    // Codes 998 and 999.
    bool isCustomPeriod() const;
    static bool isCustomPeriodCode(std::optional<int64_t> code);
    // Both dates, through the setters.
    void applyCustomValuesFromDate(OptDate from, OptDate to);
    // A custom period: its range as themed text; any other: its description as plain text.
    ns::AttributedString getPeriodDescr() const;

    // Code -> translation key of every known code.
    static const std::map<int64_t, std::string>& periodTranslationKeysDictionary();
    // The code's key; empty for none or an unknown code.
    static std::string getTranslationKeyForCodeId(std::optional<int64_t> code);
    // The dates of the code's rule, computed now; nullopt for no code.
    static OptDate getFromDateForCodeId(std::optional<int64_t> code);
    static OptDate getToDateForCodeId(std::optional<int64_t> code);
    // The codes of a period group (1 to 4), in display order; nullopt for any other group.
    static std::optional<std::vector<int64_t>> getPeriodsArrayForGroup(int64_t group);
    // One new value per code, in order; empty for no codes. The caller may append entries of its own.
    static std::vector<Ptr> getPeriodsPickerArrayFromTypesArray(const std::vector<int64_t>& codes);
    static std::vector<Ptr> getPeriodsPickerArrayForGroup(int64_t group);
    // A new value of the code; null for kNotFound.
    static Ptr getPeriodPickerObjectForType(int64_t code);

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();
    std::string description() const override;

private:
    mutable OptDate m_fromDate;
    mutable OptDate m_toDate;
    mutable OptDate m_initializedFromDate;
    mutable OptDate m_initializedToDate;
    mutable OptDate m_tempFromDate;
    mutable OptDate m_tempToDate;
};
