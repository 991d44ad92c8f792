/*
 * Turns a period code such as today, previous month or next year into a start and an end date, and
 * wraps code, caption and dates in a picker value. Setting a new code drives the rest: it looks up
 * the translation key, which sets the visible text, and computes both dates from the device's
 * calendar and the current time. The dates are stored in the object; a getter computes one again
 * only when it is missing and a code is set. Custom periods use the same storage, but their dates
 * can be replaced and their text is built from the dates. The static functions at the end list the
 * codes of a period group and build picker values from them.
 */
#include "Filter/SelectPeriodObject.h"

#include "Categories/NSStringTranslationAdditions.h"
#include "Methods/DateTimeMethods.h"
#include "ns/Calendar.h"

namespace {

using Self = SelectPeriodObject;
using OptDate = SelectPeriodObject::OptDate;
using Unit = ns::Calendar::Unit;

// The device's Gregorian calendar as it is now (its time zone can change between two computations).
ns::Calendar deviceCalendar() { return ns::Calendar::current(); }

ns::Date startOfDay(const ns::Calendar& calendar, ns::Date date) { return calendar.startOfDay(date); }

// The last second of the date's day: the start of the next calendar day less one second, so that a day of 23 or
// 25 hours ends at 23:59:59 too.
ns::Date endOfDay(const ns::Calendar& calendar, ns::Date date) {
    // Going through startOfDay first keeps the added day independent of the time of day passed in;
    // the second startOfDay lands on the real start of the next day even where the clock change
    // moves it.
    const ns::Date start = calendar.startOfDay(date);
    return calendar.startOfDay(calendar.dateByAdding(Unit::day, 1, start)).addingTimeInterval(-1);
}

// Steps in calendar days, not in blocks of 24 hours, so a start of day does not drift by an hour
// across a clock change.
ns::Date addDays(const ns::Calendar& calendar, ns::Date date, int64_t days) {
    return days == 0 ? date : calendar.dateByAdding(Unit::day, days, date);
}

// Day 1 of the month at 00:00:00; months outside 1..12 carry over into the neighbouring years.
ns::Date firstOfMonth(const ns::Calendar& calendar, int year, int month) {
    ns::DateComponents c;
    c.year = year;
    c.month = month;
    c.day = 1;
    c.hour = 0;
    c.minute = 0;
    c.second = 0;
    // The calendar's range covers any year a store reaches; fall back to the computed start of that month anyway.
    return calendar.dateFromComponents(c).value_or(ns::Date());
}

// Days from the date back to the most recent first day of the week, today included: -6..0.
int weekStartOffset(const ns::Calendar& calendar, ns::Date date) {
    // With a first day of 2, weekday 4 gives -2, while weekday 1 gives 1, which lies ahead of the
    // date and so becomes -6.
    int d = FirstDayOfWeek - calendar.component(Unit::weekday, date);
    if (d > 0) d -= 7;
    return d;
}

// Computes the start of a period, at the start of a day. The "last" periods count today, so seven
// days go back by six. Codes that begin today, such as the "next" day counts, need no case of
// their own.
ns::Date fromDateFor(int64_t code, ns::Date now) {
    const ns::Calendar calendar = deviceCalendar();
    const ns::Date today = startOfDay(calendar, now);
    switch (code) {
        case Self::kTomorrow:
            return addDays(calendar, today, 1);
        case Self::kYesterday:
            return addDays(calendar, today, -1);
        case Self::kLast7Days:
            return addDays(calendar, today, -6);
        case Self::kLast15Days:
            return addDays(calendar, today, -14);
        case Self::kLast30Days:
            return addDays(calendar, today, -30);
        default:
            break;
    }
    // Depends on the numeric order of the codes: the week, month and year codes have to lie
    // between kCurrentWeek and kNextYear. A code outside that range that had no case above, an
    // unknown one included, starts today.
    if (code < Self::kCurrentWeek || code > Self::kNextYear) return today;
    if (code == Self::kCurrentWeek || code == Self::kPreviousWeek || code == Self::kNextWeek) {
        const int d = weekStartOffset(calendar, today);
        // Whole weeks are shifted from the start of the current one: with an offset of -2, the
        // previous week starts at -9 and the next at 5.
        const int shift = code == Self::kPreviousWeek ? -7 : code == Self::kNextWeek ? 7 : 0;
        return addDays(calendar, today, d + shift);
    }
    const ns::DateComponents parts = calendar.components(today);
    const int y = parts.year.value_or(1);
    const int m = parts.month.value_or(1);
    switch (code) {
        case Self::kPreviousMonth:
            // In January this passes month 0, which firstOfMonth carries back to December of the
            // year before.
            return firstOfMonth(calendar, y, m - 1);
        case Self::kNextMonth:
            return firstOfMonth(calendar, y, m + 1);
        case Self::kCurrentYear:
            return firstOfMonth(calendar, y, 1);
        case Self::kPreviousYear:
            return firstOfMonth(calendar, y - 1, 1);
        case Self::kNextYear:
            return firstOfMonth(calendar, y + 1, 1);
        // The current month has no case and lands here, as would a new code added inside the range
        // without one.
        default:
            return firstOfMonth(calendar, y, m);
    }
}

// Computes the last second of a period, so the end is inclusive. It has to stay in step with
// fromDateFor: a code added to one switch usually needs its case in the other, because the
// defaults differ.
ns::Date toDateFor(int64_t code, ns::Date now) {
    const ns::Calendar calendar = deviceCalendar();
    const ns::Date today = startOfDay(calendar, now);
    auto endAfter = [&](int64_t days) { return endOfDay(calendar, addDays(calendar, today, days)); };
    switch (code) {
        case Self::kTomorrow:
            return endAfter(1);
        case Self::kYesterday:
            return endAfter(-1);
        case Self::kNext7Days:
            return endAfter(6);
        case Self::kNext15Days:
            return endAfter(14);
        case Self::kNext30Days:
            return endAfter(30);
        default:
            break;
    }
    if (code < Self::kCurrentWeek || code > Self::kNextYear) return endAfter(0);
    if (code == Self::kCurrentWeek || code == Self::kPreviousWeek || code == Self::kNextWeek) {
        // Six days after the week's first day is its last: an offset of -2 gives 4, and 11 for the
        // next week.
        const int e = weekStartOffset(calendar, today) + 6;
        const int shift = code == Self::kPreviousWeek ? -7 : code == Self::kNextWeek ? 7 : 0;
        return endAfter(e + shift);
    }
    // The first second of the month after the period, less one second.
    const ns::DateComponents parts = calendar.components(today);
    const int y = parts.year.value_or(1);
    const int m = parts.month.value_or(1);
    ns::Date next;
    switch (code) {
        case Self::kCurrentMonth:
            // In December this asks for month 13, which becomes January of the next year; the next
            // month asks for 14, February.
            next = firstOfMonth(calendar, y, m + 1);
            break;
        case Self::kNextMonth:
            next = firstOfMonth(calendar, y, m + 2);
            break;
        case Self::kCurrentYear:
            next = firstOfMonth(calendar, y + 1, 1);
            break;
        case Self::kPreviousYear:
            next = firstOfMonth(calendar, y, 1);
            break;
        case Self::kNextYear:
            next = firstOfMonth(calendar, y + 2, 1);
            break;
        default:
            // The previous month ends one second before the current one starts, so in March 2024
            // this gives 1 March and the result is 29 February 23:59:59.
            next = firstOfMonth(calendar, y, m);
            break;
    }
    return next.addingTimeInterval(-1);
}

ns::Value dateValue(const OptDate& date) { return date ? ns::Value(*date) : ns::Value(); }
// A value that is not a date, nil included, becomes no date, so writing one through a property
// clears the field.
OptDate optionalDate(const ns::Value& v) {
    if (!v.isDate()) return std::nullopt;
    return v.dateValue();
}

// The cast is unchecked: the property accessors below must be handed a SelectPeriodObject or a
// subclass of it.
const Self& self(const ns::Object& o) { return static_cast<const Self&>(o); }
Self& self(ns::Object& o) { return static_cast<Self&>(o); }

// Takes plain function pointers, so the lambdas passed in must not capture anything. Reads and
// writes go through the public accessors and therefore have their side effects.
ns::Class::Property dateProperty(const char* name, OptDate (*get)(const Self&), void (*set)(Self&, OptDate)) {
    return {name, "NSDate", [get](const ns::Object& o) { return dateValue(get(self(o))); },
            [set](ns::Object& o, const ns::Value& v) { set(self(o), optionalDate(v)); }};
}

}  // namespace

const ns::Class& SelectPeriodObject::staticClass() {
    // Anyone writing these properties one by one should set fromDate and toDate before the
    // initialized and temp dates, because the two date setters overwrite those. A changed codeid
    // replaces both dates as well, so it belongs before them.
    static const ns::Class cls(
        "SelectPeriodObject", &ModelDataPickerObject::staticClass(), [] { return std::make_shared<Self>(); },
        {
            dateProperty(
                "fromDate", [](const Self& s) { return s.fromDate(); }, [](Self& s, OptDate d) { s.setFromDate(d); }),
            dateProperty(
                "toDate", [](const Self& s) { return s.toDate(); }, [](Self& s, OptDate d) { s.setToDate(d); }),
            dateProperty(
                "initializedFromDate", [](const Self& s) { return s.initializedFromDate(); },
                [](Self& s, OptDate d) { s.setInitializedFromDate(d); }),
            dateProperty(
                "initializedToDate", [](const Self& s) { return s.initializedToDate(); },
                [](Self& s, OptDate d) { s.setInitializedToDate(d); }),
            dateProperty(
                "tempFromDate", [](const Self& s) { return s.tempFromDate(); },
                [](Self& s, OptDate d) { s.setTempFromDate(d); }),
            dateProperty(
                "tempToDate", [](const Self& s) { return s.tempToDate(); },
                [](Self& s, OptDate d) { s.setTempToDate(d); }),
        });
    return cls;
}

const ns::Class& SelectPeriodObject::objectClass() const { return staticClass(); }

std::string SelectPeriodObject::description() const {
    return "<SelectPeriodObject codeid=" + (codeid() ? std::to_string(*codeid()) : std::string("none")) +
           " key=" + translationKey() + ">";
}

// Setting the same code again changes nothing else, which keeps dates picked for a custom period.
// A new code overwrites both dates; for a custom period these are only starting values until
// applyCustomValuesFromDate replaces them. Clearing the code clears the key and the dates.
void SelectPeriodObject::setCodeid(std::optional<int64_t> value) {
    // Compared before the base class stores the value; afterwards the two would be equal.
    const bool changed = value != codeid();
    ModelDataPickerObject::setCodeid(value);
    if (!changed) return;
    setTranslationKey(getTranslationKeyForCodeId(value));
    setFromDate(getFromDateForCodeId(value));
    setToDate(getToDateForCodeId(value));
}

void SelectPeriodObject::setTranslationKey(const std::string& value) {
    ModelDataPickerObject::setTranslationKey(value);
    // The text is translated at the time of this call. An empty key, as an unknown code yields,
    // leaves the previous text in place.
    if (!value.empty()) setDescr(NSStringTranslationAdditions::getLanguageTranslationForSelectedKey(value));
}

// Although const, this can change the object: a missing date is computed from the code, stored,
// stamped with the current time and its temp date dropped. Later calls return the stored date,
// even after midnight.
SelectPeriodObject::OptDate SelectPeriodObject::fromDate() const {
    if (!m_fromDate && codeid()) {
        m_fromDate = getFromDateForCodeId(codeid());
        m_initializedFromDate = ns::Date::now();
        m_tempFromDate.reset();
    }
    return m_fromDate;
}

// Passing no date while a code is set does not leave the start empty: the next fromDate() computes
// it from the code again. The stamp records when the date was set, not the date itself.
void SelectPeriodObject::setFromDate(OptDate date) {
    m_fromDate = date;
    m_initializedFromDate = ns::Date::now();
    m_tempFromDate.reset();
}

// Works like fromDate() but independently of it, so one end can be recomputed while the other
// keeps its stored value.
SelectPeriodObject::OptDate SelectPeriodObject::toDate() const {
    if (!m_toDate && codeid()) {
        m_toDate = getToDateForCodeId(codeid());
        m_initializedToDate = ns::Date::now();
        m_tempToDate.reset();
    }
    return m_toDate;
}

void SelectPeriodObject::setToDate(OptDate date) {
    m_toDate = date;
    m_initializedToDate = ns::Date::now();
    m_tempToDate.reset();
}

// No code counts as not custom.
bool SelectPeriodObject::isCustomPeriodCode(std::optional<int64_t> code) {
    return code && (*code == kCustomPeriod || *code == kCustomDateTimePeriod);
}

bool SelectPeriodObject::isCustomPeriod() const { return isCustomPeriodCode(codeid()); }

// Leaves the code alone, so the object remains a custom period. A missing date falls back at the
// next read to the one computed for the code.
void SelectPeriodObject::applyCustomValuesFromDate(OptDate from, OptDate to) {
    setFromDate(from);
    setToDate(to);
}

ns::AttributedString SelectPeriodObject::getPeriodDescr() const {
    if (isCustomPeriod()) {
        // Reads through the getters, so missing dates are filled in before formatting. When no
        // text can be formed the result is an empty string, not the caption.
        if (auto text = DateTimeMethods::getPeriodStringFromDate(fromDate(), toDate(), false)) return *text;
        return ns::AttributedString();
    }
    return ns::AttributedString(descr());
}

// Both custom codes share one caption key, so a code cannot be found back from its key.
const std::map<int64_t, std::string>& SelectPeriodObject::periodTranslationKeysDictionary() {
    static const std::map<int64_t, std::string> keys = {
        {kToday, "labelToday"},
        {kYesterday, "labelYesterday"},
        {kLast7Days, "label7days"},
        {kLast15Days, "label15days"},
        {kLast30Days, "label30days"},
        {kTomorrow, "labelTomorrow"},
        {kNext7Days, "labelNext7days"},
        {kNext15Days, "labelNext15days"},
        {kNext30Days, "labelNext30days"},
        {kCurrentWeek, "labelCurrentWeek"},
        {kCurrentMonth, "labelCurrentMonth"},
        {kCurrentYear, "labelCurrentYear"},
        {kPreviousWeek, "labelPreviousWeek"},
        {kPreviousMonth, "labelPreviousMonth"},
        {kPreviousYear, "labelPreviousYear"},
        {kNextWeek, "labelNextWeek"},
        {kNextMonth, "labelNextMonth"},
        {kNextYear, "labelNextYear"},
        {kCustomPeriod, "labelCustomPeriod"},
        {kCustomDateTimePeriod, "labelCustomPeriod"},
    };
    return keys;
}

// Returns an empty string for no code and for a code missing from the table.
std::string SelectPeriodObject::getTranslationKeyForCodeId(std::optional<int64_t> code) {
    if (!code) return {};
    const auto& keys = periodTranslationKeysDictionary();
    const auto found = keys.find(*code);
    return found == keys.end() ? std::string() : found->second;
}

// Reads the clock at each call, so the same code gives another date on another day. Only a missing
// code gives no date; an unknown one still gets one.
SelectPeriodObject::OptDate SelectPeriodObject::getFromDateForCodeId(std::optional<int64_t> code) {
    if (!code) return std::nullopt;
    return fromDateFor(*code, ns::Date::now());
}

SelectPeriodObject::OptDate SelectPeriodObject::getToDateForCodeId(std::optional<int64_t> code) {
    if (!code) return std::nullopt;
    return toDateFor(*code, ns::Date::now());
}

// The order is the order of the resulting picker values. Each group begins with today, so a screen
// that selects the first entry, as FilterViewController can, starts there. An unknown group gives
// nullopt.
std::optional<std::vector<int64_t>> SelectPeriodObject::getPeriodsArrayForGroup(int64_t group) {
    switch (group) {
        case 1:
            return std::vector<int64_t>{kToday,        kYesterday,     kCurrentWeek, kPreviousWeek,
                                        kCurrentMonth, kPreviousMonth, kCustomPeriod};
        case 2:
            return std::vector<int64_t>{kToday, kTomorrow, kNextWeek, kCustomPeriod};
        case 3:
            return std::vector<int64_t>{kToday, kCurrentWeek, kCurrentMonth, kCurrentYear};
        case 4:
            return std::vector<int64_t>{kToday, kTomorrow, kNextWeek, kCurrentWeek, kCurrentMonth, kCurrentYear};
        default:
            return std::nullopt;
    }
}

std::vector<SelectPeriodObject::Ptr> SelectPeriodObject::getPeriodsPickerArrayFromTypesArray(
    const std::vector<int64_t>& codes) {
    std::vector<Ptr> values;
    values.reserve(codes.size());
    for (int64_t code : codes) {
        auto value = create();
        // Fills in the caption and both dates, so the value is ready for display. Codes are not
        // filtered: a repeated one gives two separate objects, and an unknown one gives an object
        // without a translation key.
        value->setCodeid(code);
        values.push_back(std::move(value));
    }
    return values;
}

// Builds new objects at each call, so values from two calls are never the same by identity, which
// is how FilterViewController looks up a value's section. An unknown group gives an empty list.
std::vector<SelectPeriodObject::Ptr> SelectPeriodObject::getPeriodsPickerArrayForGroup(int64_t group) {
    const auto codes = getPeriodsArrayForGroup(group);
    if (!codes) return {};
    return getPeriodsPickerArrayFromTypesArray(*codes);
}

SelectPeriodObject::Ptr SelectPeriodObject::getPeriodPickerObjectForType(int64_t code) {
    // Only kNotFound gives null; other codes give an object even when they have no caption.
    if (code == kNotFound) return nullptr;
    auto value = create();
    value->setCodeid(code);
    return value;
}
