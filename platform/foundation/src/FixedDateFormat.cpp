#include "FixedDateFormat.h"

#include <unicode/tztrans.h>

#include <array>
#include <cmath>
#include <limits>

namespace ns::detail {

namespace {

// The database patterns. Each letter stands for one digit of its field, every other character for itself.
constexpr std::string_view kPatterns[] = {"yyyy-MM-dd HH:mm:ss.SSS", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd", "HH:mm"};
constexpr std::string_view kPosixLocale = "en_US_POSIX";
// Room for the text of the longest pattern above.
constexpr std::size_t kLongestText = 32;

// The years this path writes and reads; ICU takes the others (Julian dates before the Gregorian reform of 1582,
// years of five digits).
constexpr int kFirstYear = 1600;
constexpr int kLastYear = 9999;

constexpr std::int64_t kMillisPerSecond = 1000;
constexpr std::int64_t kMillisPerMinute = 60 * kMillisPerSecond;
constexpr std::int64_t kMillisPerHour = 60 * kMillisPerMinute;
constexpr std::int64_t kMillisPerDay = 24 * kMillisPerHour;

// A wall-clock time this close to a transition of the zone may occur twice or not at all; ICU decides those. Two
// offsets of one zone never differ by more than a day and a half (local mean times included), so farther away
// the wall-clock time has exactly one instant, in the span that holds it.
constexpr double kTransitionMargin = 2.0 * kMillisPerDay;

// Instants beyond this many milliseconds from 1970 are far outside kFirstYear..kLastYear; checked before any
// conversion to an integer.
constexpr double kLargestMillis = 1e15;

struct Fields {
    int year{2000};
    int month{1};
    int day{1};
    int hour{0};
    int minute{0};
    int second{0};
    int millisecond{0};
};

// "00", "01", ... "99": a field is written two digits at a time.
constexpr auto kDigitPairs = [] {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + i / 10);
        pairs[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

// A field of two, three or four digits, zero-padded, at `out`; the value is within the field's range.
void writeTwoDigits(char* out, int value) {
    const char* pair = &kDigitPairs[static_cast<std::size_t>(value) * 2];
    out[0] = pair[0];
    out[1] = pair[1];
}

void writeThreeDigits(char* out, int value) {
    out[0] = static_cast<char>('0' + value / 100);
    writeTwoDigits(out + 1, value % 100);
}

void writeFourDigits(char* out, int value) {
    writeTwoDigits(out, value / 100);
    writeTwoDigits(out + 2, value % 100);
}

// The number that `width` decimal digits at `p` write; -1 when one of them is not a digit.
int digitsAt(const char* p, int width) {
    int value = 0;
    for (int i = 0; i < width; ++i) {
        const unsigned digit = static_cast<unsigned char>(p[i]) - unsigned{'0'};
        if (digit > 9) return -1;
        value = value * 10 + static_cast<int>(digit);
    }
    return value;
}

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar, and back (the well-known civil-date
// conversions over 400-year eras of 146097 days, with years starting in March so that the leap day comes last).
std::int64_t daysFromCivil(int year, int month, int day) {
    const std::int64_t y = year - (month <= 2 ? 1 : 0);
    const std::int64_t era = floorDiv(y, 400);
    const std::int64_t yearOfEra = y - era * 400;
    const std::int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

void civilFromDays(std::int64_t days, Fields& fields) {
    days += 719468;
    const std::int64_t era = floorDiv(days, 146097);
    const std::int64_t dayOfEra = days - era * 146097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
    fields.day = static_cast<int>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
    fields.month = static_cast<int>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
    fields.year = static_cast<int>(yearOfEra + era * 400 + (fields.month <= 2 ? 1 : 0));
}

bool inRange(const Fields& f) {
    return f.year >= kFirstYear && f.year <= kLastYear && f.month >= 1 && f.month <= 12 && f.day >= 1 &&
           f.day <= daysInMonth(f.year, f.month) && f.hour >= 0 && f.hour <= 23 && f.minute >= 0 && f.minute <= 59 &&
           f.second >= 0 && f.second <= 59 && f.millisecond >= 0 && f.millisecond <= 999;
}

}  // namespace

bool FixedDateFormat::supports(std::string_view pattern, const Locale& locale, bool lenient) {
    if (lenient || locale.identifier() != kPosixLocale || pattern.size() > kLongestText) return false;
    for (std::string_view known : kPatterns)
        if (pattern == known) return true;
    return false;
}

FixedDateFormat::FixedDateFormat(std::string_view pattern, const icu::TimeZone& zone)
    : m_pattern(pattern), m_zone(dynamic_cast<const icu::BasicTimeZone*>(&zone)) {
    // supports() lets only the database patterns through, in the order of kPatterns; any other leaves every call
    // to ICU.
    if (m_pattern == kPatterns[0])
        m_shape = Shape::dateTimeMillis;
    else if (m_pattern == kPatterns[1])
        m_shape = Shape::dateTime;
    else if (m_pattern == kPatterns[2])
        m_shape = Shape::date;
    else if (m_pattern == kPatterns[3])
        m_shape = Shape::time;
}

std::optional<std::string> FixedDateFormat::format(double utcMillis) {
    if (m_shape == Shape::none) return std::nullopt;
    if (!std::isfinite(utcMillis) || std::fabs(utcMillis) > kLargestMillis) return std::nullopt;
    std::int32_t offset = 0;
    if (!offsetAt(utcMillis, &offset)) return std::nullopt;
    // ICU takes the millisecond at or before the instant, also before 1970: floor, not a cast toward zero.
    const auto local = static_cast<std::int64_t>(std::floor(utcMillis + offset));
    const std::int64_t days = floorDiv(local, kMillisPerDay);
    std::int64_t inDay = local - days * kMillisPerDay;
    Fields fields;
    civilFromDays(days, fields);
    if (fields.year < kFirstYear || fields.year > kLastYear) return std::nullopt;
    fields.hour = static_cast<int>(inDay / kMillisPerHour);
    inDay %= kMillisPerHour;
    fields.minute = static_cast<int>(inDay / kMillisPerMinute);
    inDay %= kMillisPerMinute;
    fields.second = static_cast<int>(inDay / kMillisPerSecond);
    fields.millisecond = static_cast<int>(inDay % kMillisPerSecond);

    // Each field zero-padded to its width, at its fixed place; the patterns are short, so the text is written in
    // place.
    char text[kLongestText];
    switch (m_shape) {
        case Shape::dateTimeMillis:
            text[19] = '.';
            writeThreeDigits(text + 20, fields.millisecond);
            [[fallthrough]];
        case Shape::dateTime:
            text[10] = ' ';
            writeTwoDigits(text + 11, fields.hour);
            text[13] = ':';
            writeTwoDigits(text + 14, fields.minute);
            text[16] = ':';
            writeTwoDigits(text + 17, fields.second);
            [[fallthrough]];
        case Shape::date:
            writeFourDigits(text, fields.year);
            text[4] = '-';
            writeTwoDigits(text + 5, fields.month);
            text[7] = '-';
            writeTwoDigits(text + 8, fields.day);
            break;
        case Shape::time:
            writeTwoDigits(text, fields.hour);
            text[2] = ':';
            writeTwoDigits(text + 3, fields.minute);
            break;
        case Shape::none:
            return std::nullopt;
    }
    return std::string(text, m_pattern.size());
}

std::optional<double> FixedDateFormat::parse(std::string_view text) {
    // Only the canonical form: every digit where the pattern has a letter, every other character as it stands. The
    // four patterns have their fields at fixed places, read straight from there.
    if (m_shape == Shape::none || text.size() != m_pattern.size()) return std::nullopt;
    const char* t = text.data();
    Fields fields;
    bool ok = true;
    switch (m_shape) {
        case Shape::dateTimeMillis:
            ok = t[19] == '.' && (fields.millisecond = digitsAt(t + 20, 3)) >= 0;
            [[fallthrough]];
        case Shape::dateTime:
            ok = ok && t[10] == ' ' && t[13] == ':' && t[16] == ':' && (fields.hour = digitsAt(t + 11, 2)) >= 0 &&
                 (fields.minute = digitsAt(t + 14, 2)) >= 0 && (fields.second = digitsAt(t + 17, 2)) >= 0;
            [[fallthrough]];
        case Shape::date:
            ok = ok && t[4] == '-' && t[7] == '-' && (fields.year = digitsAt(t, 4)) >= 0 &&
                 (fields.month = digitsAt(t + 5, 2)) >= 0 && (fields.day = digitsAt(t + 8, 2)) >= 0;
            break;
        case Shape::time:
            ok = t[2] == ':' && (fields.hour = digitsAt(t, 2)) >= 0 && (fields.minute = digitsAt(t + 3, 2)) >= 0;
            break;
        case Shape::none:
            return std::nullopt;
    }
    if (!ok) return std::nullopt;
    if (!inRange(fields)) return std::nullopt;

    const double local = static_cast<double>(daysFromCivil(fields.year, fields.month, fields.day) * kMillisPerDay +
                                             fields.hour * kMillisPerHour + fields.minute * kMillisPerMinute +
                                             fields.second * kMillisPerSecond + fields.millisecond);
    // Start from the span looked up last (dates of one period follow each other), else from the local time read
    // as UTC; a second try covers a guess that fell into the neighbouring span.
    double utc = local - (m_hasSpan ? m_spanOffset : 0);
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::int32_t offset = 0;
        if (!offsetAt(utc, &offset)) return std::nullopt;
        utc = local - offset;
        if (utc >= m_spanStart + kTransitionMargin && utc < m_spanEnd - kTransitionMargin) return utc;
    }
    return std::nullopt;
}

bool FixedDateFormat::offsetAt(double utcMillis, std::int32_t* offset) {
    if (!m_hasSpan || utcMillis < m_spanStart || utcMillis >= m_spanEnd) {
        if (!loadSpan(utcMillis)) return false;
    }
    *offset = m_spanOffset;
    return true;
}

bool FixedDateFormat::loadSpan(double utcMillis) {
    m_hasSpan = false;
    if (!m_zone) return false;
    // Transitions fall on whole seconds, and ICU compares instants with them by the second, so the span's offset
    // is the one ICU's calendar takes for every instant inside it.
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    icu::TimeZoneTransition transition;
    m_spanStart = m_zone->getPreviousTransition(utcMillis, true, transition) ? transition.getTime() : -kInfinity;
    m_spanEnd = m_zone->getNextTransition(utcMillis, false, transition) ? transition.getTime() : kInfinity;
    std::int32_t raw = 0;
    std::int32_t dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    m_zone->getOffset(utcMillis, false, raw, dst, status);
    if (U_FAILURE(status) || !(utcMillis >= m_spanStart && utcMillis < m_spanEnd)) return false;
    m_spanOffset = raw + dst;
    m_hasSpan = true;
    return true;
}

}  // namespace ns::detail
