#include "ns/DateFormatter.h"

#include <unicode/dtptngen.h>
#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>

#include <atomic>
#include <mutex>

#include "FixedDateFormat.h"
#include "IcuBridge.h"

namespace ns {

using detail::IcuAccess;

namespace {

icu::DateFormat::EStyle icuDateStyle(DateFormatter::Style style) {
    switch (style) {
        case DateFormatter::Style::noStyle:
            return icu::DateFormat::kNone;
        case DateFormatter::Style::shortStyle:
            return icu::DateFormat::kShort;
        case DateFormatter::Style::mediumStyle:
            return icu::DateFormat::kMedium;
        case DateFormatter::Style::longStyle:
            return icu::DateFormat::kLong;
        case DateFormatter::Style::fullStyle:
            return icu::DateFormat::kFull;
    }
    return icu::DateFormat::kNone;
}

// Tests switch the direct path of the database patterns off to compare it with ICU's general formatter.
std::atomic<bool> g_fixedPatternFastPath{true};

std::string patternForStyles(DateFormatter::Style dateStyle, DateFormatter::Style timeStyle, const Locale& locale) {
    if (dateStyle == DateFormatter::Style::noStyle && timeStyle == DateFormatter::Style::noStyle) return {};
    std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createDateTimeInstance(
        icuDateStyle(dateStyle), icuDateStyle(timeStyle), IcuAccess::locale(locale)));
    auto* simple = dynamic_cast<icu::SimpleDateFormat*>(format.get());
    if (!simple) return {};
    icu::UnicodeString pattern;
    simple->toPattern(pattern);
    return detail::fromIcu(pattern);
}

}  // namespace

struct DateFormatter::Impl {
    std::mutex mutex;
    std::string pattern;  // the fixed pattern; unused while styles are in use
    Style dateStyle{Style::noStyle};
    Style timeStyle{Style::noStyle};
    bool usesStyles{false};
    Locale locale;
    TimeZone zone{TimeZone::defaultTimeZone()};
    bool lenient{false};

    // The ICU formatter for the settings, built on first use after a change; null when there is no pattern.
    std::unique_ptr<icu::SimpleDateFormat> format;
    bool built{false};
    // The direct path for the database patterns (see FixedDateFormat.h), set up on first use after a change;
    // null when the settings need ICU. It keeps the offsets it looked up until the settings change.
    std::unique_ptr<detail::FixedDateFormat> fixed;
    bool fixedChecked{false};

    std::string effectivePattern() const {
        return usesStyles ? patternForStyles(dateStyle, timeStyle, locale) : pattern;
    }

    void invalidate() {
        format.reset();
        built = false;
        fixed.reset();
        fixedChecked = false;
    }

    // The caller holds the mutex.
    detail::FixedDateFormat* fixedFormat() {
        if (!g_fixedPatternFastPath.load(std::memory_order_relaxed)) return nullptr;
        if (fixedChecked) return fixed.get();
        fixedChecked = true;
        if (!usesStyles && detail::FixedDateFormat::supports(pattern, locale, lenient))
            fixed = std::make_unique<detail::FixedDateFormat>(pattern, IcuAccess::timeZone(zone));
        return fixed.get();
    }

    // The caller holds the mutex.
    icu::SimpleDateFormat* formatter() {
        if (built) return format.get();
        built = true;
        std::string p = effectivePattern();
        if (p.empty()) return nullptr;
        UErrorCode status = U_ZERO_ERROR;
        const icu::Locale& icuLocale = IcuAccess::locale(locale);
        auto f = std::make_unique<icu::SimpleDateFormat>(detail::toIcu(p), icuLocale, status);
        if (U_FAILURE(status)) return nullptr;
        // Always the Gregorian calendar, whatever the locale's own calendar is.
        status = U_ZERO_ERROR;
        auto* calendar = new icu::GregorianCalendar(IcuAccess::timeZone(zone).clone(), icuLocale, status);
        f->adoptCalendar(calendar);
        f->setLenient(lenient);
        format = std::move(f);
        return format.get();
    }
};

DateFormatter::DateFormatter() : m_impl(std::make_unique<Impl>()) {}
DateFormatter::~DateFormatter() = default;

std::string DateFormatter::dateFormat() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->effectivePattern();
}

void DateFormatter::setDateFormat(std::string_view pattern) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->pattern = std::string(pattern);
    m_impl->usesStyles = false;
    m_impl->dateStyle = m_impl->timeStyle = Style::noStyle;
    m_impl->invalidate();
}

void DateFormatter::setLocalizedDateFormatFromTemplate(std::string_view dateTemplate) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->pattern = dateFormatFromTemplate(dateTemplate, m_impl->locale);
    m_impl->usesStyles = false;
    m_impl->dateStyle = m_impl->timeStyle = Style::noStyle;
    m_impl->invalidate();
}

std::string DateFormatter::dateFormatFromTemplate(std::string_view dateTemplate, const Locale& locale) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(IcuAccess::locale(locale), status));
    if (U_FAILURE(status)) return {};
    icu::UnicodeString pattern = generator->getBestPattern(detail::toIcu(dateTemplate), status);
    return U_SUCCESS(status) ? detail::fromIcu(pattern) : std::string();
}

DateFormatter::Style DateFormatter::dateStyle() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->dateStyle;
}

void DateFormatter::setDateStyle(Style style) {
    std::lock_guard lock(m_impl->mutex);
    if (m_impl->usesStyles && m_impl->dateStyle == style) return;  // keeps the built formatter
    m_impl->dateStyle = style;
    m_impl->usesStyles = true;
    m_impl->invalidate();
}

DateFormatter::Style DateFormatter::timeStyle() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->timeStyle;
}

void DateFormatter::setTimeStyle(Style style) {
    std::lock_guard lock(m_impl->mutex);
    if (m_impl->usesStyles && m_impl->timeStyle == style) return;  // keeps the built formatter
    m_impl->timeStyle = style;
    m_impl->usesStyles = true;
    m_impl->invalidate();
}

Locale DateFormatter::locale() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->locale;
}

void DateFormatter::setLocale(const Locale& locale) {
    std::lock_guard lock(m_impl->mutex);
    if (m_impl->locale == locale) return;
    m_impl->locale = locale;
    m_impl->invalidate();
}

TimeZone DateFormatter::timeZone() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->zone;
}

void DateFormatter::setTimeZone(const TimeZone& zone) {
    std::lock_guard lock(m_impl->mutex);
    if (m_impl->zone == zone) return;
    m_impl->zone = zone;
    m_impl->invalidate();
}

bool DateFormatter::isLenient() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->lenient;
}

void DateFormatter::setLenient(bool lenient) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->lenient = lenient;
    m_impl->invalidate();
}

std::string DateFormatter::stringFromDate(Date date) const {
    std::lock_guard lock(m_impl->mutex);
    if (detail::FixedDateFormat* fixed = m_impl->fixedFormat()) {
        if (std::optional<std::string> text = fixed->format(detail::toUDate(date))) return *std::move(text);
    }
    icu::SimpleDateFormat* f = m_impl->formatter();
    if (!f) return {};
    icu::UnicodeString out;
    f->format(detail::toUDate(date), out);
    return detail::fromIcu(out);
}

std::optional<Date> DateFormatter::dateFromString(std::string_view text) const {
    std::lock_guard lock(m_impl->mutex);
    if (detail::FixedDateFormat* fixed = m_impl->fixedFormat()) {
        if (std::optional<double> ms = fixed->parse(text)) return detail::fromUDate(*ms);
    }
    icu::UnicodeString input = detail::toIcu(text);
    icu::SimpleDateFormat* f = m_impl->formatter();
    if (!f || input.isEmpty()) return std::nullopt;
    // Fields the pattern lacks come from 2000-01-01 00:00:00 in the formatter's zone, as on the platform.
    std::unique_ptr<icu::Calendar> calendar(f->getCalendar()->clone());
    calendar->clear();
    calendar->set(2000, UCAL_JANUARY, 1, 0, 0, 0);
    icu::ParsePosition position(0);
    f->parse(input, *calendar, position);
    if (position.getErrorIndex() >= 0 || position.getIndex() != input.length()) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    UDate ms = calendar->getTime(status);
    if (U_FAILURE(status)) return std::nullopt;
    return detail::fromUDate(ms);
}

void DateFormatter::setFixedPatternFastPathEnabledForTesting(bool enabled) { g_fixedPatternFastPath = enabled; }

std::string DateFormatter::localizedStringFromDate(Date date, Style dateStyle, Style timeStyle) {
    DateFormatter formatter;
    formatter.setDateStyle(dateStyle);
    formatter.setTimeStyle(timeStyle);
    return formatter.stringFromDate(date);
}

}  // namespace ns
