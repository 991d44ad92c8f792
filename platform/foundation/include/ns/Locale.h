// A locale: the language and region conventions that formatters, calendars and collation follow.
//
// A Locale is a small immutable value (its data is shared between copies): copy it, compare it and hand it to
// other threads freely. Any identifier makes a locale, as on the platform; identifiers the locale data does not
// know fall back to their language, then to the root conventions ("." and ",", no currency).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ns {

namespace detail {
struct IcuAccess;
}

// Posted on the default notification centre, on the calling thread and with no object, each time
// Locale::setCurrentIdentifier() changes the current locale (the host or a test changing the device's region).
extern const char* const kCurrentLocaleDidChangeNotification;  // "NSCurrentLocaleDidChangeNotification"

class Locale {
public:
    // The current locale at the moment of construction (see current()).
    Locale();
    // The locale of an identifier such as "en_US_POSIX", "el_GR", "en_GR" or "en"; a language tag such as "en-US" is
    // understood too.
    explicit Locale(std::string_view identifier);

    // The identifier as given ("en_US_POSIX").
    const std::string& identifier() const;
    // "en" for "en_US_POSIX"; "" for an empty identifier.
    const std::string& languageCode() const;
    // "US" for "en_US_POSIX"; empty when the identifier names no region ("en").
    const std::string& regionCode() const;
    // Number symbols of the locale: "." and "," for en_US, "," and "." for el_GR.
    const std::string& decimalSeparator() const;
    const std::string& groupingSeparator() const;
    // "$" and "USD" for en_US, "€" and "EUR" for el_GR and en_GR; "¤" and "" for a locale without a region.
    const std::string& currencySymbol() const;
    const std::string& currencyCode() const;

    // The device's locale: a process-wide setting, "en_US" until the host or a test sets another. Thread-safe.
    static Locale current();
    // Replaces the current locale; when the identifier differs from the current one, then posts
    // kCurrentLocaleDidChangeNotification on the calling thread (outside every lock). Thread-safe.
    static void setCurrentIdentifier(std::string_view identifier);
    // The user's preferred languages, most preferred first: {"en"} until set. Thread-safe.
    static std::vector<std::string> preferredLanguages();
    static void setPreferredLanguages(std::vector<std::string> languages);

    // Two locales are equal when their identifiers are.
    bool operator==(const Locale& other) const { return identifier() == other.identifier(); }

private:
    friend struct detail::IcuAccess;
    struct Impl;
    std::shared_ptr<const Impl> m_impl;
};

}  // namespace ns
