#include "Methods/DateTimeMethods.h"

#include <mutex>

#include "GeneralClasses/GlobalFormatters.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIFontSkin.h"
#include "ns/Calendar.h"
#include "ns/TimeZone.h"
#include "ui/TextAttributes.h"

namespace {

using OptDate = DateTimeMethods::OptDate;
using OptString = DateTimeMethods::OptString;

constexpr double kSecondsToDayEnd = 86399.0;
// Positions inside the database date-time text "yyyy-MM-dd HH:mm:ss".
constexpr std::size_t kDateLength = 10;
constexpr std::size_t kTimeStart = 11;
constexpr std::size_t kFullTimeLength = 8;
constexpr std::size_t kShortTimeLength = 5;
constexpr std::size_t kDateTimeLength = 19;
constexpr int kMonthsInYear = 12;

const GlobalFormatters::DateFormatterPtr& dbFormatter(bool gmt) {
    return gmt ? GlobalFormatters::dbDateTimeGMTFormatter() : GlobalFormatters::dbDateTimeFormatter();
}

OptDate parseDb(const std::string& text, bool gmt) { return dbFormatter(gmt)->dateFromString(text); }

// The scratch formatter is one shared object whose format and zone every caller sets: the lock spans the fetch
// (which resets the zone), the caller's settings and the formatting.
std::mutex& scratchMutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}

template <class Use>
auto withScratchFormatter(bool gmt, Use use) {
    std::lock_guard lock(scratchMutex());
    const GlobalFormatters::DateFormatterPtr& formatter = GlobalFormatters::dumyDisplayDateFormatter();
    if (gmt) formatter->setTimeZone(GlobalFormatters::gmtTimeZone());
    return use(*formatter);
}

OptString formatScratch(OptDate date, bool gmt, const char* pattern) {
    if (!date) return std::nullopt;
    return withScratchFormatter(gmt, [&](ns::DateFormatter& f) {
        f.setDateFormat(pattern);
        return f.stringFromDate(*date);
    });
}

std::optional<int> calendarField(ns::Calendar::Unit unit, OptDate date) {
    if (!date) return std::nullopt;
    return ns::Calendar().component(unit, *date);
}

}  // namespace

// ---- Texts of a date ----

OptString DateTimeMethods::getDateTimeStringFromDate(OptDate date, bool gmt) {
    if (!date) return std::nullopt;
    return dbFormatter(gmt)->stringFromDate(*date);
}

OptString DateTimeMethods::getDateStringFromDate(OptDate date, bool gmt) {
    OptString text = getDateTimeStringFromDate(date, gmt);
    if (!text || text->size() < kDateTimeLength) return std::nullopt;
    return text->substr(0, kDateLength);
}

OptString DateTimeMethods::getTimeFullStringFromDate(OptDate date, bool gmt) {
    OptString text = getDateTimeStringFromDate(date, gmt);
    if (!text || text->size() < kDateTimeLength) return std::nullopt;
    return text->substr(kTimeStart, kFullTimeLength);
}

OptString DateTimeMethods::getTimeStringFromDate(OptDate date, bool gmt) {
    OptString full = getTimeFullStringFromDate(date, gmt);
    if (!full) return std::nullopt;
    return full->substr(0, kShortTimeLength);
}

OptString DateTimeMethods::getDisplayDateTimeStringFromDate(OptDate date, bool gmt) {
    if (!date) return std::nullopt;
    const auto& dateFormatter =
        gmt ? GlobalFormatters::displayDateGMTFormatter() : GlobalFormatters::displayDateFormatter();
    const auto& timeFormatter =
        gmt ? GlobalFormatters::displayTimeGMTFormatter() : GlobalFormatters::displayTimeFormatter();
    return dateFormatter->stringFromDate(*date) + " " + timeFormatter->stringFromDate(*date);
}

OptString DateTimeMethods::getDisplayDateMonthStringFromDate(OptDate date, bool gmt) {
    if (!date) return std::nullopt;
    return withScratchFormatter(gmt, [&](ns::DateFormatter& f) {
        f.setLocalizedDateFormatFromTemplate("ddMMM");
        return f.stringFromDate(*date);
    });
}

OptString DateTimeMethods::getDayStringFromDate(OptDate date, bool gmt) { return formatScratch(date, gmt, "dd"); }

OptString DateTimeMethods::getDayNameStringFromDate(OptDate date, bool gmt, bool fullName) {
    return formatScratch(date, gmt, fullName ? "EEEE" : "E");
}

OptString DateTimeMethods::getDayFullNameStringFromDate(OptDate date, bool gmt) {
    return getDayNameStringFromDate(date, gmt, true);
}

OptString DateTimeMethods::getMonthShortNameStringFromDate(OptDate date, bool gmt) {
    return formatScratch(date, gmt, "MMM");
}

OptString DateTimeMethods::getMonthFullNameStringFromDate(OptDate date) {
    std::optional<int> month = calendarField(ns::Calendar::Unit::month, date);
    if (!month) return std::nullopt;
    std::vector<std::string> names = getMonthsArrayWithShortDescr(false, true);
    if (*month < 1 || *month > static_cast<int>(names.size())) return std::nullopt;
    return names[static_cast<std::size_t>(*month - 1)];
}

OptString DateTimeMethods::getYearFullStringFromDate(OptDate date) {
    std::optional<int> year = calendarField(ns::Calendar::Unit::year, date);
    if (!year) return std::nullopt;
    return std::to_string(*year);
}

// ---- Bounds of a date ----

OptDate DateTimeMethods::getDateStartForDate(OptDate date, bool gmt) {
    OptString day = getDateStringFromDate(date, gmt);
    if (!day) return std::nullopt;
    return parseDb(*day + " 00:00:00", gmt);
}

OptDate DateTimeMethods::getDateEndForDate(OptDate date, bool gmt) {
    OptString day = getDateStringFromDate(date, gmt);
    if (!day) return std::nullopt;
    // 23:59:59 on the wall clock: a day of 23 or 25 hours (a daylight-saving change) ends then too, where the
    // start plus 86399 seconds would end an hour late or early.
    if (OptDate end = parseDb(*day + " 23:59:59", gmt)) return end;
    OptDate start = getDateStartForDate(date, gmt);
    if (!start) return std::nullopt;
    return start->addingTimeInterval(kSecondsToDayEnd);
}

OptDate DateTimeMethods::getHourStartForDate(OptDate date, bool gmt) {
    OptString day = getDateStringFromDate(date, gmt);
    OptString time = getTimeStringFromDate(date, gmt);
    if (!day || !time) return std::nullopt;
    const std::string hour = time->size() < 3 ? "00:00:00" : time->substr(0, 2) + ":00:00";
    return parseDb(*day + " " + hour, gmt);
}

OptDate DateTimeMethods::getDateTimeMinutesForDate(OptDate date, OptDate time, bool gmt) {
    OptString day = getDateStringFromDate(date, gmt);
    OptString minutes = getTimeStringFromDate(time ? time : date, gmt);
    if (!day || !minutes) return std::nullopt;
    return parseDb(*day + " " + *minutes + ":00", gmt);
}

// ---- Local and GMT ----

OptDate DateTimeMethods::convertDateToGMTDate(OptDate date) {
    OptString text = getDateTimeStringFromDate(date, false);
    if (!text) return std::nullopt;
    return parseDb(*text, true);
}

OptDate DateTimeMethods::convertDateFromGMTDate(OptDate date) {
    OptString text = getDateTimeStringFromDate(date, true);
    if (!text) return std::nullopt;
    return parseDb(*text, false);
}

std::int64_t DateTimeMethods::getTimeZoneOffset() {
    const ns::Date now = ns::Date::now();
    const int seconds =
        ns::TimeZone::defaultTimeZone().secondsFromGMT(now) - GlobalFormatters::gmtTimeZone().secondsFromGMT(now);
    return seconds / 3600;  // integer division drops the fraction toward zero
}

// ---- Month names ----

std::vector<std::string> DateTimeMethods::getMonthsArrayWithShortDescr(bool shortDescr, bool standalone) {
    // "LLL"/"LLLL" are the standalone forms, "MMM"/"MMMM" the in-date forms.
    const char* pattern = standalone ? (shortDescr ? "LLL" : "LLLL") : (shortDescr ? "MMM" : "MMMM");
    ns::Calendar gmtCalendar;
    gmtCalendar.setTimeZone(GlobalFormatters::gmtTimeZone());
    std::vector<std::string> names;
    names.reserve(kMonthsInYear);
    withScratchFormatter(true, [&](ns::DateFormatter& f) {
        f.setDateFormat(pattern);
        for (int month = 1; month <= kMonthsInYear; ++month) {
            ns::DateComponents components;
            components.year = 2001;
            components.month = month;
            components.day = 15;
            components.hour = 12;
            OptDate middle = gmtCalendar.dateFromComponents(components);
            names.push_back(middle ? f.stringFromDate(*middle) : std::string());
        }
        return 0;
    });
    return names;
}

// ---- Calendar differences ----

std::int64_t DateTimeMethods::getYearDiffFrom(OptDate from, OptDate to) {
    if (!from || !to) return kNotFound;
    ns::Calendar calendar;
    return calendar.component(ns::Calendar::Unit::year, *to) - calendar.component(ns::Calendar::Unit::year, *from);
}

std::int64_t DateTimeMethods::getMonthDiffFrom(OptDate from, OptDate to) {
    if (!from || !to) return kNotFound;
    ns::Calendar calendar;
    const ns::DateComponents a = calendar.components(*from);
    const ns::DateComponents b = calendar.components(*to);
    return (std::int64_t{*b.year} - *a.year) * kMonthsInYear + (*b.month - *a.month);
}

std::int64_t DateTimeMethods::getDayDiffFrom(OptDate from, OptDate to) {
    if (!from || !to) return kNotFound;
    const ns::DateComponents diff =
        ns::Calendar().componentsBetween(static_cast<unsigned>(ns::Calendar::Unit::day), *from, *to);
    return diff.day.value_or(0);
}

// ---- Period text ----

namespace {

ui::FontPtr themeFont(const char* theme, const ui::FontPtr& fallback) {
    ui::FontPtr font = UIFontSkin::fontThemeName(theme);
    return font ? font : fallback;
}

ui::ColorPtr themeColor(const char* name, const ui::ColorPtr& fallback) {
    ui::ColorPtr color = UIColorSkin::colorThemeName(name, kColorCategoryFont);
    return color ? color : fallback;
}

ns::Value attributesOf(const ui::ColorPtr& color, const ui::FontPtr& font) {
    ns::Value attributes = ns::Value(ns::Dictionary());
    if (color) attributes.set(ui::kForegroundColorAttributeName, color);
    if (font) attributes.set(ui::kFontAttributeName, font);
    return attributes;
}

// A time "00:00" or "23:59" stands for a whole day in a period.
bool isDayBoundTime(const std::string& time) { return time == "00:00" || time == "23:59"; }

}  // namespace

std::optional<ns::AttributedString> DateTimeMethods::getPeriodStringFromDate(OptDate from, OptDate to, bool gmt,
                                                                             bool defaultTextColor) {
    if (!from && !to) return std::nullopt;
    const std::string separator = to ? " " : "\n";

    const ui::FontPtr defaultFont = UIFontSkin::fontTheme(0);
    const ui::ColorPtr base = themeColor("editTextFontColor", UIColorSkin::colorTheme(4, kColorCategoryFont));
    const ns::Value dmAttrs = attributesOf(defaultTextColor ? base : themeColor("periodDayMonthTextColor", base),
                                           themeFont("periodDayMonthLabel", defaultFont));
    const ns::Value yearAttrs = attributesOf(defaultTextColor ? base : themeColor("periodYearTextColor", base),
                                             themeFont("periodYearLabel", defaultFont));
    const ns::Value timeAttrs = attributesOf(defaultTextColor ? base : themeColor("periodTimeTextColor", base),
                                             themeFont("periodTimeLabel", defaultFont));

    const std::optional<int> currentYear = calendarField(ns::Calendar::Unit::year, ns::Date::now());
    const std::optional<int> fromYear = calendarField(ns::Calendar::Unit::year, from);
    const std::optional<int> toYear = calendarField(ns::Calendar::Unit::year, to);
    const bool showYears = (fromYear && fromYear != currentYear) || (toYear && toYear != currentYear);

    // One block: day-month, then the year when shown, then the time when shown.
    auto block = [&](OptDate date, bool omitDayBounds) -> std::optional<ns::AttributedString> {
        if (!date) return std::nullopt;
        ns::AttributedString text(getDisplayDateMonthStringFromDate(date, gmt).value_or(""), dmAttrs);
        if (showYears) {
            text.append(
                ns::AttributedString(" " + std::to_string(*calendarField(ns::Calendar::Unit::year, date)), yearAttrs));
        }
        const std::string time = getTimeStringFromDate(date, gmt).value_or("");
        if (!(omitDayBounds && isDayBoundTime(time))) text.append(ns::AttributedString(separator + time, timeAttrs));
        return text;
    };
    std::optional<ns::AttributedString> first = block(from, to.has_value());
    std::optional<ns::AttributedString> second = block(to, true);

    ns::AttributedString result;
    if (first) result.append(*first);
    if (second && !first) {
        result.append(*second);
    } else if (second && !(*first == *second)) {
        result.append(ns::AttributedString(" - ", dmAttrs));
        result.append(*second);
    }
    return result;
}
