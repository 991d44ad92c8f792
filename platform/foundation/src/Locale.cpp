/*
 * Provides locale data as immutable snapshots taken from ICU. Building a Locale reads its
 * separators, language, region and currency into an Impl once, and the accessors then return
 * references into it without further lookups. The current locale and the preferred languages are
 * process-wide, guarded by one mutex and handed out as copies. A change of the current locale
 * builds the new value first, swaps it in under the lock and posts the notification after
 * releasing it.
 */
#include "ns/Locale.h"

#include <unicode/dcfmtsym.h>
#include <unicode/ucurr.h>

#include <mutex>

#include "IcuBridge.h"
#include "ns/NotificationCenter.h"

namespace ns {

const char* const kCurrentLocaleDidChangeNotification = "NSCurrentLocaleDidChangeNotification";

// The initial values stand wherever ICU supplies nothing. The identifier is kept as the caller
// wrote it, not in ICU's normal form.
struct Locale::Impl {
    std::string identifier;
    icu::Locale icuLocale;
    std::string language;
    std::string region;
    std::string decimalSeparator{"."};
    std::string groupingSeparator{","};
    std::string currencySymbol{"\xC2\xA4"};  // the generic currency sign
    std::string currencyCode;

    static std::shared_ptr<const Impl> make(std::string_view identifier);
};

// Fills in an Impl without reporting failure: an identifier ICU rejects gets the root locale. A
// hyphen selects the language tag parser, so "en-US" goes there and "en_US" to ICU's own
// constructor.
std::shared_ptr<const Locale::Impl> Locale::Impl::make(std::string_view identifier) {
    auto impl = std::make_shared<Impl>();
    impl->identifier = std::string(identifier);
    UErrorCode status = U_ZERO_ERROR;
    if (identifier.find('-') != std::string_view::npos) {
        impl->icuLocale = icu::Locale::forLanguageTag(icu::StringPiece(identifier.data(), identifier.size()), status);
        if (U_FAILURE(status)) impl->icuLocale = icu::Locale::getRoot();
    } else {
        impl->icuLocale = icu::Locale(impl->identifier.c_str());
    }
    if (impl->icuLocale.isBogus()) impl->icuLocale = icu::Locale::getRoot();
    impl->language = impl->icuLocale.getLanguage();
    impl->region = impl->icuLocale.getCountry();

    // ICU functions return at once when handed a failure code, so the status is reset before each
    // independent lookup.
    status = U_ZERO_ERROR;
    icu::DecimalFormatSymbols symbols(impl->icuLocale, status);
    if (U_SUCCESS(status)) {
        impl->decimalSeparator = detail::fromIcu(symbols.getSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol));
        impl->groupingSeparator =
            detail::fromIcu(symbols.getSymbol(icu::DecimalFormatSymbols::kGroupingSeparatorSymbol));
    }
    // The currency is the region's; a locale without a region has none, as on the platform.
    if (!impl->region.empty()) {
        // Room for a three-letter code and its terminator; a result of any other length is
        // ignored, leaving the code empty and the generic sign in place.
        UChar code[4] = {};
        status = U_ZERO_ERROR;
        int32_t length = ucurr_forLocale(impl->icuLocale.getName(), code, 4, &status);
        if (U_SUCCESS(status) && length == 3) {
            impl->currencyCode = detail::fromIcu(icu::UnicodeString(code, 3));
            UBool isChoiceFormat = false;
            int32_t symbolLength = 0;
            status = U_ZERO_ERROR;
            // The text returned belongs to ICU, so it is copied into the Impl's own string.
            const UChar* symbol = ucurr_getName(code, impl->icuLocale.getName(), UCURR_SYMBOL_NAME, &isChoiceFormat,
                                                &symbolLength, &status);
            if (U_SUCCESS(status) && symbol)
                impl->currencySymbol = detail::fromIcu(icu::UnicodeString(symbol, symbolLength));
        }
    }
    return impl;
}

namespace {

struct CurrentSettings {
    std::mutex mutex;
    // The identifier must be given here: the default constructor calls current(), which would
    // enter localeSettings() again while its static is still being initialised.
    Locale current{std::string_view("en_US")};
    std::vector<std::string> preferredLanguages{"en"};
};

CurrentSettings& localeSettings() {
    static CurrentSettings s;
    return s;
}

}  // namespace

// Takes the locale current at this moment; later changes do not reach an existing object.
Locale::Locale() : Locale(current()) {}
Locale::Locale(std::string_view identifier) : m_impl(Impl::make(identifier)) {}

// The references returned by these accessors must not outlive the Locale they came from.
const std::string& Locale::identifier() const { return m_impl->identifier; }
const std::string& Locale::languageCode() const { return m_impl->language; }
const std::string& Locale::regionCode() const { return m_impl->region; }
const std::string& Locale::decimalSeparator() const { return m_impl->decimalSeparator; }
const std::string& Locale::groupingSeparator() const { return m_impl->groupingSeparator; }
const std::string& Locale::currencySymbol() const { return m_impl->currencySymbol; }
const std::string& Locale::currencyCode() const { return m_impl->currencyCode; }

// Returns a copy, because a reference would be read after the lock is released, while another
// thread may be replacing the value.
Locale Locale::current() {
    CurrentSettings& s = localeSettings();
    std::lock_guard lock(s.mutex);
    return s.current;
}

void Locale::setCurrentIdentifier(std::string_view identifier) {
    Locale locale(identifier);  // built outside the lock: it reads locale data
    CurrentSettings& s = localeSettings();
    {
        std::lock_guard lock(s.mutex);
        // Setting an equal locale changes nothing and posts no notification.
        if (s.current == locale) return;
        s.current = std::move(locale);
    }
    // Observers may read the current locale, so the lock is released before they run.
    NotificationCenter::defaultCenter().post(kCurrentLocaleDidChangeNotification);
}

std::vector<std::string> Locale::preferredLanguages() {
    CurrentSettings& s = localeSettings();
    std::lock_guard lock(s.mutex);
    return s.preferredLanguages;
}

void Locale::setPreferredLanguages(std::vector<std::string> languages) {
    CurrentSettings& s = localeSettings();
    std::lock_guard lock(s.mutex);
    s.preferredLanguages = std::move(languages);
}

// The reference points into the Locale's Impl, so the caller must keep that Locale alive while
// using it.
const icu::Locale& detail::IcuAccess::locale(const Locale& locale) { return locale.m_impl->icuLocale; }

}  // namespace ns
