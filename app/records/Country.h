// Country: a country of stores, users and customers (table "country", key "code"), with CountryLangDescr, its
// name and nationality per language (table "country_lang_descr", key code, language). Reference data from the
// server, only read; names and nationalities are read in the selected language where it has them.
//
//     std::shared_ptr<Country> gr = Country::cachedCountry("GR");         // copy, or null
//     auto nationalities = Country::fetchNationalities();                 // one record per nationality
//
// Missing countries are not asked of the server. Threads: a record belongs to one thread at a time; the class
// operations may be called from any thread.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "orm/NEBOrmModel.h"

#define COUNTRY_COLUMNS(X)                     \
    X(code, setCode, NSString)                 \
    X(descr, setDescr, NSString)               \
    X(countrygroup, setCountrygroup, NSString) \
    X(currency, setCurrency, NSString)         \
    X(is_lang, setIs_lang, NSNumber)           \
    X(alpha2, setAlpha2, NSString)             \
    X(alpha3, setAlpha3, NSString)             \
    X(nationality, setNationality, NSString)

class Country : public NEBOrmModel {
    NEB_RECORD(Country, NEBOrmModel, COUNTRY_COLUMNS)

    using Countries = std::vector<std::shared_ptr<Country>>;

    static std::shared_ptr<Country> initWithCountry(const std::string& code);
    // The country from the class cache, loaded on a miss; null for an empty or unknown code.
    static std::shared_ptr<Country> cachedCountry(const std::string& code);
    // Every country, names in the selected language.
    static Countries fetchCountries();
    static std::map<std::string, std::shared_ptr<Country>> fetchCountriesDictionaryWithCodeAsKey();
    // One record per distinct nationality: code the largest country code sharing it, descr the nationality in
    // the selected language (else the base one), ordered by that text.
    static Countries fetchNationalities();
    // descr, else code, else "".
    static std::string getDescrForCountry(const Country* country);
};

#define COUNTRY_LANG_DESCR_COLUMNS(X)  \
    X(code, setCode, NSString)         \
    X(language, setLanguage, NSString) \
    X(descr, setDescr, NSString)       \
    X(nationality, setNationality, NSString)

class CountryLangDescr : public NEBOrmModel {
    NEB_RECORD(CountryLangDescr, NEBOrmModel, COUNTRY_LANG_DESCR_COLUMNS)
};
