/*
 * Formats and parses numbers with an ICU DecimalFormat that is built from stored settings. Setters
 * record a value under the mutex and drop the built formatter; the next call that needs it builds
 * a new one from all the settings. Getters for digits, grouping and separators ask the built
 * formatter, so they answer the value in effect, not just what the caller set. The mutex is not
 * recursive, so code that holds it must not call a public method of the same formatter.
 */
#include "ns/NumberFormatter.h"

#include <unicode/dcfmtsym.h>
#include <unicode/decimfmt.h>
#include <unicode/fmtable.h>

#include <mutex>

#include "IcuBridge.h"

namespace ns {

using detail::IcuAccess;

namespace {

// noStyle and decimal both start from ICU's decimal format; formatter() tells them apart by digits
// and grouping.
UNumberFormatStyle icuNumberStyle(NumberFormatter::Style style) {
    switch (style) {
        case NumberFormatter::Style::currency:
            return UNUM_CURRENCY;
        case NumberFormatter::Style::percent:
            return UNUM_PERCENT;
        default:
            return UNUM_DECIMAL;
    }
}

// With no fraction digits, -2.5 becomes -3 under floor and up, but -2 under ceiling and down. The
// half modes differ only on ties: 2.5 becomes 2 under halfEven and halfDown, and 3 under halfUp.
icu::DecimalFormat::ERoundingMode icuRounding(NumberFormatter::RoundingMode mode) {
    using M = NumberFormatter::RoundingMode;
    switch (mode) {
        case M::ceiling:
            return icu::DecimalFormat::kRoundCeiling;
        case M::floor:
            return icu::DecimalFormat::kRoundFloor;
        case M::down:
            return icu::DecimalFormat::kRoundDown;
        case M::up:
            return icu::DecimalFormat::kRoundUp;
        case M::halfEven:
            return icu::DecimalFormat::kRoundHalfEven;
        case M::halfDown:
            return icu::DecimalFormat::kRoundHalfDown;
        case M::halfUp:
            return icu::DecimalFormat::kRoundHalfUp;
    }
    return icu::DecimalFormat::kRoundHalfEven;
}

}  // namespace

// The mutex guards every other field, including the built formatter, which even const getters may
// create.
struct NumberFormatter::Impl {
    std::mutex mutex;
    Style style{Style::noStyle};
    Locale locale;
    // Settings made by the caller; unset ones take the style's and locale's defaults.
    std::optional<bool> grouping;
    // Unset is not the same as 0: in currency style, 0 asks for no minimum, while unset keeps the
    // currency's own digits.
    std::optional<int> minimumFraction;
    std::optional<int> maximumFraction;
    std::optional<int> minimumInteger;
    bool alwaysShowsDecimalSeparator{false};
    RoundingMode rounding{RoundingMode::halfEven};
    std::string decimalSeparator;  // "" means the locale's, as for the three below
    std::string groupingSeparator;
    std::string currencyCode;
    std::string currencySymbol;

    std::unique_ptr<icu::DecimalFormat> format;  // built on first use after a change

    // The ICU formatter for the settings; the caller holds the mutex. Null only when ICU has no data at all.
    icu::DecimalFormat* formatter() {
        if (format) return format.get();
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::NumberFormat> created(
            icu::NumberFormat::createInstance(IcuAccess::locale(locale), icuNumberStyle(style), status));
        auto* decimal = dynamic_cast<icu::DecimalFormat*>(created.get());
        // A failure leaves format null, so the next call tries again. Ownership moves to format
        // only after this check; until then created frees the object.
        if (U_FAILURE(status) || !decimal) return nullptr;
        created.release();
        format.reset(decimal);
        icu::DecimalFormat& f = *format;

        // The currency first: it brings its own digits and symbol, which the settings below may override.
        if (style == Style::currency && currencyCode.size() == 3) {
            icu::UnicodeString code = detail::toIcu(currencyCode);
            status = U_ZERO_ERROR;
            f.setCurrency(code.getTerminatedBuffer(), status);
        }
        // The platform's style defaults, which differ from ICU's for some locales (en_US_POSIX).
        switch (style) {
            case Style::noStyle:
                f.setMinimumFractionDigits(0);
                f.setMaximumFractionDigits(0);
                f.setGroupingUsed(false);
                break;
            case Style::decimal:
                f.setMinimumFractionDigits(0);
                f.setMaximumFractionDigits(3);
                f.setGroupingUsed(true);
                break;
            case Style::percent:
                f.setMinimumFractionDigits(0);
                f.setMaximumFractionDigits(0);
                break;
            case Style::currency:
                break;
        }
        if (!decimalSeparator.empty() || !groupingSeparator.empty() || !currencySymbol.empty()) {
            // ICU hands out its symbols as const, so they are changed in a copy that is then set
            // back.
            icu::DecimalFormatSymbols symbols(*f.getDecimalFormatSymbols());
            using S = icu::DecimalFormatSymbols;
            if (!decimalSeparator.empty()) {
                symbols.setSymbol(S::kDecimalSeparatorSymbol, detail::toIcu(decimalSeparator));
                // Currency formats use the monetary separators, so a separator is set in both
                // places to work in every style.
                symbols.setSymbol(S::kMonetarySeparatorSymbol, detail::toIcu(decimalSeparator));
            }
            if (!groupingSeparator.empty()) {
                symbols.setSymbol(S::kGroupingSeparatorSymbol, detail::toIcu(groupingSeparator));
                symbols.setSymbol(S::kMonetaryGroupingSeparatorSymbol, detail::toIcu(groupingSeparator));
            }
            if (!currencySymbol.empty()) symbols.setSymbol(S::kCurrencySymbol, detail::toIcu(currencySymbol));
            f.setDecimalFormatSymbols(symbols);
        }
        // The caller's settings come after the style's defaults so that they win. ICU keeps the
        // fraction limits consistent: noStyle has a maximum of 0, and a minimum of 2 alone lifts
        // it to 2, so 5 prints as 5.00.
        if (grouping) f.setGroupingUsed(*grouping);
        if (minimumFraction) f.setMinimumFractionDigits(*minimumFraction);
        if (maximumFraction) f.setMaximumFractionDigits(*maximumFraction);
        if (minimumInteger) f.setMinimumIntegerDigits(*minimumInteger);
        f.setDecimalSeparatorAlwaysShown(alwaysShowsDecimalSeparator);
        f.setRoundingMode(icuRounding(rounding));
        // Makes parsing strict, which numberFromString() relies on.
        f.setLenient(false);
        return format.get();
    }

    // Runs `read` on the built formatter under the lock; `fallback` when ICU could not make one.
    template <class R, class Read>
    R with(R fallback, Read read) {
        std::lock_guard lock(mutex);
        icu::DecimalFormat* f = formatter();
        return f ? read(*f) : fallback;
    }

    std::string symbol(icu::DecimalFormatSymbols::ENumberFormatSymbol which) {
        // The text is copied out while the lock is held, because the symbols belong to the
        // formatter, which a setter on another thread may drop.
        return with(std::string(), [&](icu::DecimalFormat& f) {
            return detail::fromIcu(f.getDecimalFormatSymbols()->getSymbol(which));
        });
    }
};

NumberFormatter::NumberFormatter() : m_impl(std::make_unique<Impl>()) {}
NumberFormatter::~NumberFormatter() = default;

NumberFormatter::Style NumberFormatter::numberStyle() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->style;
}

// Forgets the caller's grouping and digit settings, so the style has to be set before them: a
// maximum of 1 followed by the decimal style ends up as 3. Separators, currency and rounding are
// kept.
void NumberFormatter::setNumberStyle(Style style) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->style = style;
    m_impl->grouping.reset();
    m_impl->minimumFraction.reset();
    m_impl->maximumFraction.reset();
    m_impl->minimumInteger.reset();
    m_impl->format.reset();
}

Locale NumberFormatter::locale() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->locale;
}

// Settings made by the caller survive a change of locale; an equal locale keeps the built
// formatter.
void NumberFormatter::setLocale(const Locale& locale) {
    std::lock_guard lock(m_impl->mutex);
    if (m_impl->locale == locale) return;
    m_impl->locale = locale;
    m_impl->format.reset();
}

bool NumberFormatter::usesGroupingSeparator() const {
    return m_impl->with(false, [](icu::DecimalFormat& f) { return static_cast<bool>(f.isGroupingUsed()); });
}

void NumberFormatter::setUsesGroupingSeparator(bool on) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->grouping = on;
    m_impl->format.reset();
}

// Answers the style's or currency's own minimum when none was set, and 0 if there is no formatter.
int NumberFormatter::minimumFractionDigits() const {
    return m_impl->with(0, [](icu::DecimalFormat& f) { return int(f.getMinimumFractionDigits()); });
}

void NumberFormatter::setMinimumFractionDigits(int digits) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->minimumFraction = digits;
    // The later call wins: a maximum of 2 followed by a minimum of 4 gives 4 and 4. Without this,
    // formatter() would apply the old maximum last, and ICU would pull the minimum back down to 2.
    if (m_impl->maximumFraction && *m_impl->maximumFraction < digits) m_impl->maximumFraction = digits;
    m_impl->format.reset();
}

int NumberFormatter::maximumFractionDigits() const {
    return m_impl->with(0, [](icu::DecimalFormat& f) { return int(f.getMaximumFractionDigits()); });
}

void NumberFormatter::setMaximumFractionDigits(int digits) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->maximumFraction = digits;
    // A minimum of 2 followed by a maximum of 1 gives 1 and 1. If the stored minimum stayed at 2,
    // it would come back as soon as the maximum was raised again.
    if (m_impl->minimumFraction && *m_impl->minimumFraction > digits) m_impl->minimumFraction = digits;
    m_impl->format.reset();
}

int NumberFormatter::minimumIntegerDigits() const {
    return m_impl->with(1, [](icu::DecimalFormat& f) { return int(f.getMinimumIntegerDigits()); });
}

void NumberFormatter::setMinimumIntegerDigits(int digits) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->minimumInteger = digits;
    m_impl->format.reset();
}

bool NumberFormatter::alwaysShowsDecimalSeparator() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->alwaysShowsDecimalSeparator;
}

void NumberFormatter::setAlwaysShowsDecimalSeparator(bool on) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->alwaysShowsDecimalSeparator = on;
    m_impl->format.reset();
}

NumberFormatter::RoundingMode NumberFormatter::roundingMode() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->rounding;
}

void NumberFormatter::setRoundingMode(RoundingMode mode) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->rounding = mode;
    m_impl->format.reset();
}

std::string NumberFormatter::decimalSeparator() const {
    return m_impl->symbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol);
}

void NumberFormatter::setDecimalSeparator(std::string_view separator) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->decimalSeparator = std::string(separator);
    m_impl->format.reset();
}

std::string NumberFormatter::groupingSeparator() const {
    return m_impl->symbol(icu::DecimalFormatSymbols::kGroupingSeparatorSymbol);
}

void NumberFormatter::setGroupingSeparator(std::string_view separator) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->groupingSeparator = std::string(separator);
    m_impl->format.reset();
}

// The inner block releases the mutex before locale() takes it again; holding it across that call
// would deadlock. A code set by the caller is returned as stored, whatever its length.
std::string NumberFormatter::currencyCode() const {
    {
        std::lock_guard lock(m_impl->mutex);
        if (!m_impl->currencyCode.empty()) return m_impl->currencyCode;
    }
    return locale().currencyCode();
}

void NumberFormatter::setCurrencyCode(std::string_view code) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->currencyCode = std::string(code);
    m_impl->format.reset();
}

// As in currencyCode(), the lock must end before symbol() takes it.
std::string NumberFormatter::currencySymbol() const {
    {
        std::lock_guard lock(m_impl->mutex);
        if (!m_impl->currencySymbol.empty()) return m_impl->currencySymbol;
    }
    return m_impl->symbol(icu::DecimalFormatSymbols::kCurrencySymbol);
}

void NumberFormatter::setCurrencySymbol(std::string_view symbol) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->currencySymbol = std::string(symbol);
    m_impl->format.reset();
}

// Returns an empty string when ICU could not make a formatter.
std::string NumberFormatter::stringFromNumber(double number) const {
    return m_impl->with(std::string(), [&](icu::DecimalFormat& f) {
        icu::UnicodeString out;
        return detail::fromIcu(f.format(number, out));
    });
}

// Kept apart from the double version because a double holds integers exactly only up to 2^53:
// 9007199254740993 would print as 9007199254740992.
std::string NumberFormatter::stringFromNumber(std::int64_t number) const {
    return m_impl->with(std::string(), [&](icu::DecimalFormat& f) {
        icu::UnicodeString out;
        return detail::fromIcu(f.format(static_cast<int64_t>(number), out));
    });
}

// nullopt means that the value is not a number; a formatter failure still shows as an empty
// string.
std::optional<std::string> NumberFormatter::stringFromNumber(const Value& number) const {
    if (number.isBool() || number.isInteger()) return stringFromNumber(number.integerValue());
    if (number.isReal()) return stringFromNumber(number.doubleValue());
    return std::nullopt;
}

// The whole text must be a number in the current style: "12abc" is refused because parsing cannot
// reach its end, and in percent style "50%" gives 0.5.
std::optional<double> NumberFormatter::numberFromString(std::string_view text) const {
    icu::UnicodeString input = detail::toIcu(text);
    if (input.isEmpty()) return std::nullopt;
    icu::Formattable result;
    icu::ParsePosition position(0);
    // The result only tells whether a formatter existed; how the parse went is read from position.
    if (!m_impl->with(false, [&](icu::DecimalFormat& f) {
            f.parse(input, result, position);
            return true;
        }))
        return std::nullopt;
    // The error index is -1 when parsing succeeded. Index and length both count UTF-16 units, so
    // they can be compared directly.
    if (position.getErrorIndex() >= 0 || position.getIndex() != input.length()) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    double value = result.getDouble(status);
    if (U_FAILURE(status)) return std::nullopt;
    return value;
}

// Builds an ICU formatter on each call, so code that formats many numbers does better to keep a
// NumberFormatter.
std::string NumberFormatter::localizedStringFromNumber(double number, Style style) {
    NumberFormatter formatter;
    formatter.setNumberStyle(style);
    return formatter.stringFromNumber(number);
}

}  // namespace ns
