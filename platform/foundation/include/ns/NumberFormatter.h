// Turns numbers into text and text into numbers per locale and style, as the platform's number formatter does.
//
// Every operation is thread-safe: one formatter may format and parse on several threads at once while another
// thread reassigns its locale; each call sees the settings as a whole. Not copyable; share it through a
// shared_ptr.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ns/Locale.h"
#include "ns/Value.h"

namespace ns {

class NumberFormatter {
public:
    // noStyle: integers without grouping ("1234"). decimal: grouping, up to 3 fraction digits ("1,234.568").
    // currency: the locale's currency format and digits ("$1,234.50", "1.234,50 €"). percent: value × 100,
    // no fraction digits ("50%").
    enum class Style { noStyle, decimal, currency, percent };
    // How values between two representable results round; halfEven (bankers') unless set, as on the platform.
    enum class RoundingMode { ceiling, floor, down, up, halfEven, halfDown, halfUp };

    // noStyle, the current locale, halfEven.
    NumberFormatter();
    NumberFormatter(const NumberFormatter&) = delete;
    NumberFormatter& operator=(const NumberFormatter&) = delete;
    ~NumberFormatter();

    // Setting the style resets the digits and grouping to the style's defaults, as on the platform; set those
    // after the style.
    Style numberStyle() const;
    void setNumberStyle(Style style);
    Locale locale() const;
    // Setting an equal locale again costs nothing.
    void setLocale(const Locale& locale);

    // The effective values: what was set, else the style's and locale's defaults.
    bool usesGroupingSeparator() const;
    void setUsesGroupingSeparator(bool on);
    int minimumFractionDigits() const;
    // Raising the minimum above the maximum raises the maximum too, and lowering the maximum below the minimum
    // lowers the minimum.
    void setMinimumFractionDigits(int digits);
    int maximumFractionDigits() const;
    void setMaximumFractionDigits(int digits);
    int minimumIntegerDigits() const;
    void setMinimumIntegerDigits(int digits);
    // Writes the decimal separator even for whole numbers ("12." unless fraction digits follow).
    bool alwaysShowsDecimalSeparator() const;
    void setAlwaysShowsDecimalSeparator(bool on);
    RoundingMode roundingMode() const;
    void setRoundingMode(RoundingMode mode);

    // Symbol overrides (an empty text restores the locale's): the decimal separator override applies to currency
    // amounts too, so that one formatter can write "." whatever the locale.
    std::string decimalSeparator() const;
    void setDecimalSeparator(std::string_view separator);
    std::string groupingSeparator() const;
    void setGroupingSeparator(std::string_view separator);
    // The currency written by the currency style: the locale's unless set. Setting the code alone also takes that
    // currency's symbol and digits.
    std::string currencyCode() const;
    void setCurrencyCode(std::string_view code);
    std::string currencySymbol() const;
    void setCurrencySymbol(std::string_view symbol);

    // The number written with the settings.
    std::string stringFromNumber(double number) const;
    std::string stringFromNumber(std::int64_t number) const;
    // The number of a value written with the settings; nullopt when the value is not a number (nil, the null
    // object, text, ...). Booleans are numbers, as on the platform.
    std::optional<std::string> stringFromNumber(const Value& number) const;
    // The number a text describes under the settings (grouping allowed as the locale writes it); nullopt when the
    // text is not such a number as a whole ("12abc", "", "1.2.3").
    std::optional<double> numberFromString(std::string_view text) const;

    // A one-off text with a style and the current locale.
    static std::string localizedStringFromNumber(double number, Style style);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace ns
