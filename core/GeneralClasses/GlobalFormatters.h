// The shared date and number formatters: the fixed formats in which dates are written to the database and the
// server (locale "en_US_POSIX"), and the display formatters that follow the selected language.
//
// Each formatter is created once, also under concurrent first use, and kept for the process. The display
// formatters apply displayLocale() at every access, so a refreshed locale reaches the next use; the formatters
// themselves are thread-safe. The two scratch formatters (dumy...) are for one caller at a time.
#pragma once

#include <memory>

#include "ns/DateFormatter.h"
#include "ns/Locale.h"
#include "ns/NumberFormatter.h"
#include "ns/TimeZone.h"

class GlobalFormatters {
public:
    GlobalFormatters() = delete;

    using DateFormatterPtr = std::shared_ptr<ns::DateFormatter>;
    using NumberFormatterPtr = std::shared_ptr<ns::NumberFormatter>;

    static const DateFormatterPtr& dbDateTimeMSecFormatter();  // "yyyy-MM-dd HH:mm:ss.SSS", en_US_POSIX
    static const DateFormatterPtr& dbDateFormatter();          // "yyyy-MM-dd", en_US_POSIX
    static const DateFormatterPtr& dbDateTimeFormatter();      // "yyyy-MM-dd HH:mm:ss", en_US_POSIX
    static const DateFormatterPtr& dbDateTimeGMTFormatter();   // "yyyy-MM-dd HH:mm:ss", en_US_POSIX, GMT
    static const DateFormatterPtr& displayDateFormatter();     // medium date style, display locale
    static const DateFormatterPtr& displayDateGMTFormatter();  // the same in GMT
    static const DateFormatterPtr& displayTimeFormatter();     // "HH:mm", display locale
    static const DateFormatterPtr& displayTimeGMTFormatter();  // "HH:mm", display locale, GMT
    static const DateFormatterPtr& dumyDisplayDateFormatter(); // device time zone, display locale; caller's format

    static const NumberFormatterPtr& numFormatter();                     // decimal, grouping
    static const NumberFormatterPtr& decimalFormatter();                 // decimal, grouping, >= 2 fraction digits
    static const NumberFormatterPtr& decimalStringConverterFormatter();  // as above without grouping, always "."
    static const NumberFormatterPtr& currencyFormatter();
    static const NumberFormatterPtr& percentFormatter();
    static const NumberFormatterPtr& decimalPercentFormatter();
    static const NumberFormatterPtr& dumyNumberFormatter();

    // The selected language joined with the device's region ("en" on an el_GR device gives en_GR), kept until
    // refreshed.
    static ns::Locale displayLocale();
    static ns::Locale displayLocaleAndRefresh(bool refresh);
    static void refreshFormattersLocale() { displayLocaleAndRefresh(true); }
    // Forgets the kept display locale without making it again: the next use makes it from the locale and language
    // then in force, as in a new process (tests that run one after another in one process).
    static void forgetDisplayLocaleForTesting();
    static const ns::Locale& dbLocale();
    static const ns::TimeZone& gmtTimeZone();
};
