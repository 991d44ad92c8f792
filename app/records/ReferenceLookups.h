// ReferenceLookups: what the customer reference records (field scenarios, rules, addresses, defaults) read of the
// session and of reference classes that other parts own: the login store's code and country, and the description
// of a country code.
//
//     std::string store = ReferenceLookups::loginStoreCode();        // "" when no store is logged in
//     std::string country = ReferenceLookups::loginStoreCountry();   // "" when the store is unknown
//     ReferenceLookups::setCountries(std::make_shared<MyCountries>());
//
// The country lookup is a slot that the country records (or a test) fill; while it is empty a code describes as
// itself. Threads: any thread; the slot may be replaced while others read it.
#pragma once

#include <memory>
#include <string>

class CountryRecordsService {
public:
    virtual ~CountryRecordsService() = default;
    // The description of the country: its descr, else its code, else "".
    virtual std::string getDescrForCountryCode(const std::string& code) { return code; }
};

class ReferenceLookups {
public:
    static std::string loginStoreCode();
    static std::string loginStoreCountry();
    static std::string countryDescription(const std::string& code);

    static std::shared_ptr<CountryRecordsService> countries();
    static void setCountries(std::shared_ptr<CountryRecordsService> service);
};
