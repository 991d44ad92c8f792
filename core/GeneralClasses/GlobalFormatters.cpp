/*
 * Makes each shared date and number formatter once, on its first request, and hands back the same
 * object from then on. Settings that stay fixed go into the setup lambda given to
 * keptDateFormatter or keptNumberFormatter. Those that can change while the program runs, the
 * device's time zone and the display locale, are put on by the helpers wrapped round it at every
 * access. The display locale is held behind a mutex and made again only after a refresh or a
 * forget, so a newly selected language reaches a formatter at its first access after that.
 */
#include "GeneralClasses/GlobalFormatters.h"

#include <mutex>
#include <optional>

#include "SetupClasses/SettingsBundle.h"
#include "ns/Strings.h"

namespace {

using DateFormatterPtr = GlobalFormatters::DateFormatterPtr;
using NumberFormatterPtr = GlobalFormatters::NumberFormatterPtr;

// The fraction digits every decimal, currency and decimal-percent amount shows at least.
constexpr int kDecimalFractionDigits = 2;

// Formatters made once and kept; each is leaked on purpose so that background queues still running at exit
// never meet a destroyed formatter.
template <class Setup>
const DateFormatterPtr& keptDateFormatter(Setup setup) {
    // One static exists per Setup type, and every lambda expression has its own type, so each
    // accessor below gets its own formatter even where two lambdas read the same. Passing a shared
    // function pointer or a named functor from two accessors would make them share one. The setup
    // runs on the first call only; later calls ignore it.
    static const auto* formatter = new DateFormatterPtr([&] {
        auto made = std::make_shared<ns::DateFormatter>();
        setup(*made);
        return made;
    }());
    return *formatter;
}

template <class Setup>
const NumberFormatterPtr& keptNumberFormatter(Setup setup) {
    static const auto* formatter = new NumberFormatterPtr([&] {
        auto made = std::make_shared<ns::NumberFormatter>();
        setup(*made);
        return made;
    }());
    return *formatter;
}

void setDbFormat(ns::DateFormatter& formatter, const char* pattern) {
    // The fixed locale keeps the written text independent of the selected language.
    formatter.setLocale(GlobalFormatters::dbLocale());
    formatter.setDateFormat(pattern);
}

// The formatters in the device's time zone follow a change of it in a running program (the user travels, or the
// settings change the zone): like the display locale, the current zone is applied at every access (a no-op while it
// stays the same), never kept from the first use.
const DateFormatterPtr& inDeviceTimeZone(const DateFormatterPtr& formatter) {
    formatter->setTimeZone(ns::TimeZone::defaultTimeZone());
    return formatter;
}

// The display formatters follow the selected language: the held display locale is applied at every access.
const DateFormatterPtr& withDisplayLocale(const DateFormatterPtr& formatter) {
    // This changes the one shared object, so a pointer taken earlier also shows the new locale
    // once anyone asks for the formatter again.
    formatter->setLocale(GlobalFormatters::displayLocale());
    return formatter;
}

const NumberFormatterPtr& withDisplayLocale(const NumberFormatterPtr& formatter) {
    formatter->setLocale(GlobalFormatters::displayLocale());
    return formatter;
}

const DateFormatterPtr& withMediumDateStyle(const DateFormatterPtr& formatter) {
    withDisplayLocale(formatter);
    // Unlike the fixed patterns, which the setup sets once, the styles are set again at each
    // access, after the locale.
    formatter->setDateStyle(ns::DateFormatter::Style::mediumStyle);
    formatter->setTimeStyle(ns::DateFormatter::Style::noStyle);
    return formatter;
}

struct DisplayLocaleState {
    std::mutex mutex;
    std::optional<ns::Locale> locale;
};

DisplayLocaleState& displayLocaleState() {
    static auto* state = new DisplayLocaleState;
    return *state;
}

// The selected language with the device's region: "en" on an "el_GR" device gives "en_GR".
ns::Locale makeDisplayLocale() {
    const std::string device = ns::Locale::current().identifier();
    const std::string language = SettingsBundle::languageSelection().stringValue();
    // Without a language the device's identifier is used whole; joining would leave only a region
    // such as "_GR".
    if (ns::isBlank(language)) return ns::Locale(device);
    std::size_t regionStart = device.find('_');
    // The suffix keeps its underscore: "el_GR" gives "_GR", so "en" becomes "en_GR". A device
    // identifier without a region, such as "el", leaves plain "en".
    return ns::Locale(regionStart == std::string::npos ? language : language + device.substr(regionStart));
}

}  // namespace

// ---- Database formats ----

const DateFormatterPtr& GlobalFormatters::dbDateTimeMSecFormatter() {
    return inDeviceTimeZone(keptDateFormatter([](ns::DateFormatter& f) { setDbFormat(f, "yyyy-MM-dd HH:mm:ss.SSS"); }));
}

const DateFormatterPtr& GlobalFormatters::dbDateFormatter() {
    return inDeviceTimeZone(keptDateFormatter([](ns::DateFormatter& f) { setDbFormat(f, "yyyy-MM-dd"); }));
}

const DateFormatterPtr& GlobalFormatters::dbDateTimeFormatter() {
    return inDeviceTimeZone(keptDateFormatter([](ns::DateFormatter& f) { setDbFormat(f, "yyyy-MM-dd HH:mm:ss"); }));
}

const DateFormatterPtr& GlobalFormatters::dbDateTimeGMTFormatter() {
    return keptDateFormatter([](ns::DateFormatter& f) {
        setDbFormat(f, "yyyy-MM-dd HH:mm:ss");
        // Set once here and not wrapped in inDeviceTimeZone, which would overwrite GMT at the next
        // access.
        f.setTimeZone(gmtTimeZone());
    });
}

// ---- Display formats ----

const DateFormatterPtr& GlobalFormatters::displayDateFormatter() {
    return withMediumDateStyle(inDeviceTimeZone(keptDateFormatter([](ns::DateFormatter&) {})));
}

const DateFormatterPtr& GlobalFormatters::displayDateGMTFormatter() {
    return withMediumDateStyle(keptDateFormatter([](ns::DateFormatter& f) { f.setTimeZone(gmtTimeZone()); }));
}

const DateFormatterPtr& GlobalFormatters::displayTimeFormatter() {
    return withDisplayLocale(inDeviceTimeZone(keptDateFormatter([](ns::DateFormatter& f) { f.setDateFormat("HH:mm"); })));
}

const DateFormatterPtr& GlobalFormatters::displayTimeGMTFormatter() {
    return withDisplayLocale(keptDateFormatter([](ns::DateFormatter& f) {
        f.setDateFormat("HH:mm");
        f.setTimeZone(gmtTimeZone());
    }));
}

const DateFormatterPtr& GlobalFormatters::dumyDisplayDateFormatter() {
    // Only the zone and the locale are renewed at each access; a format set by one caller is still
    // there for the next, so each caller sets its own before use.
    return withDisplayLocale(inDeviceTimeZone(keptDateFormatter([](ns::DateFormatter&) {})));
}

// ---- Numbers ----

const NumberFormatterPtr& GlobalFormatters::numFormatter() {
    return withDisplayLocale(keptNumberFormatter([](ns::NumberFormatter& f) {
        f.setNumberStyle(ns::NumberFormatter::Style::decimal);
        f.setUsesGroupingSeparator(true);
    }));
}

const NumberFormatterPtr& GlobalFormatters::decimalFormatter() {
    return withDisplayLocale(keptNumberFormatter([](ns::NumberFormatter& f) {
        f.setNumberStyle(ns::NumberFormatter::Style::decimal);
        f.setUsesGroupingSeparator(true);
        // A minimum, so 5 shows two zeros after the separator; with grouping, 1234.5 reads
        // "1,234.50" in US English.
        f.setMinimumFractionDigits(kDecimalFractionDigits);
        f.setAlwaysShowsDecimalSeparator(true);
    }));
}

const NumberFormatterPtr& GlobalFormatters::decimalStringConverterFormatter() {
    return withDisplayLocale(keptNumberFormatter([](ns::NumberFormatter& f) {
        f.setNumberStyle(ns::NumberFormatter::Style::decimal);
        // Grouping marks would break the text as a plain number: 1234.5 has to come out as
        // "1234.50".
        f.setUsesGroupingSeparator(false);
        f.setMinimumFractionDigits(kDecimalFractionDigits);
        f.setAlwaysShowsDecimalSeparator(true);
        // The display locale is applied after this setup and again at every access, so the point
        // depends on setLocale leaving an explicitly set separator alone.
        f.setDecimalSeparator(".");  // text for the server and the database, whatever the language
    }));
}

const NumberFormatterPtr& GlobalFormatters::currencyFormatter() {
    return withDisplayLocale(keptNumberFormatter([](ns::NumberFormatter& f) {
        f.setNumberStyle(ns::NumberFormatter::Style::currency);
        f.setMinimumFractionDigits(kDecimalFractionDigits);
        f.setAlwaysShowsDecimalSeparator(true);
    }));
}

const NumberFormatterPtr& GlobalFormatters::percentFormatter() {
    return withDisplayLocale(keptNumberFormatter([](ns::NumberFormatter& f) {
        f.setNumberStyle(ns::NumberFormatter::Style::percent);
        f.setMinimumFractionDigits(0);
    }));
}

const NumberFormatterPtr& GlobalFormatters::decimalPercentFormatter() {
    return withDisplayLocale(keptNumberFormatter([](ns::NumberFormatter& f) {
        f.setNumberStyle(ns::NumberFormatter::Style::percent);
        f.setMinimumFractionDigits(kDecimalFractionDigits);
    }));
}

const NumberFormatterPtr& GlobalFormatters::dumyNumberFormatter() {
    return withDisplayLocale(keptNumberFormatter([](ns::NumberFormatter&) {}));
}

// ---- Locales and zones ----

ns::Locale GlobalFormatters::displayLocale() { return displayLocaleAndRefresh(false); }

void GlobalFormatters::forgetDisplayLocaleForTesting() {
    DisplayLocaleState& state = displayLocaleState();
    std::lock_guard lock(state.mutex);
    state.locale.reset();
}

ns::Locale GlobalFormatters::displayLocaleAndRefresh(bool refresh) {
    DisplayLocaleState& state = displayLocaleState();
    // Held while the locale is made, so concurrent first callers get the same one. The mutex is
    // not recursive: makeDisplayLocale() must not call back into displayLocale().
    std::lock_guard lock(state.mutex);
    if (refresh) state.locale.reset();
    if (!state.locale) state.locale = makeDisplayLocale();
    // Returned as a copy, since a reference could be read after the lock is gone while another
    // thread resets the value.
    return *state.locale;
}

const ns::Locale& GlobalFormatters::dbLocale() {
    static const auto* locale = new ns::Locale(std::string_view("en_US_POSIX"));
    return *locale;
}

const ns::TimeZone& GlobalFormatters::gmtTimeZone() {
    static const auto* zone = new ns::TimeZone(ns::TimeZone::gmt());
    return *zone;
}
