// Title: a salutation of a country (table "title", key code, country) with its gender, default rank, written form
// and full-name template, and TitleLangDescr, its texts per language (table "title_lang_descr", key code, country,
// language). Reference data from the server, only read.
//
//     auto titles = Title::fetchTitlesForCountry("GR", "");           // highest def_title first, null ranks last
//     std::optional<std::string> first = Title::fetchFirstTitleCodeForCurrentStore();
//     std::string form = Title::getDescrForTitleAndKey(title.get(), "descr_community");
//
// A cached title keeps the texts of the language selected when it was loaded; the cache is emptied with the
// language-described caches when the language changes. Missing titles are not asked of the server.
// Threads: a record belongs to one thread at a time; the class operations may be called from any thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "orm/NEBOrmModel.h"

#define TITLE_COLUMNS(X)                             \
    X(code, setCode, NSString)                       \
    X(country, setCountry, NSString)                 \
    X(descr, setDescr, NSString)                     \
    X(descr_community, setDescr_community, NSString) \
    X(gendre, setGendre, NSNumber)                   \
    X(def_title, setDef_title, NSNumber)             \
    X(communication_format, setCommunication_format, NSString)

class Title : public NEBOrmModel {
    NEB_RECORD(Title, NEBOrmModel, TITLE_COLUMNS)

    using Titles = std::vector<std::shared_ptr<Title>>;

    static std::shared_ptr<Title> initWithTitleAndCountry(const std::string& code, const std::string& country);
    // The titles of the country (empty: the session user's country) with the texts of the language (empty: the
    // selected one), highest def_title first and titles without one last.
    static Titles fetchTitlesForCountry(const std::string& country, const std::string& language);
    // The same for the country of a store (empty: the session's store).
    static Titles fetchTitlesForStoreCode(const std::string& store, const std::string& language);
    static Titles fetchTitlesForStoreCode(const std::string& store) { return fetchTitlesForStoreCode(store, {}); }
    static Titles fetchTitlesForCurrentStoreAndLanguage(const std::string& language) {
        return fetchTitlesForStoreCode({}, language);
    }
    // The code of the default title of the session store's country; nullopt when it has no titles.
    static std::optional<std::string> fetchFirstTitleCodeForCurrentStore();
    // The title from the class cache under code + country, loaded on a miss; null when either is empty or missing.
    static std::shared_ptr<Title> getCachedTitleForCountryCode(const std::string& code, const std::string& country);
    static std::shared_ptr<Title> getCachedTitleForStoreCode(const std::string& code, const std::string& store);
    // One title of the store's country with the texts of the language (empty: the selected one); null when the
    // code or the store is empty or there is no such title.
    static std::shared_ptr<Title> fetchTitleWithCode(const std::string& code, const std::string& store,
                                                     const std::string& language);
    // The text of a field; descr_community falls back to descr; an empty text falls back to the code; "" for an
    // empty field name, a null title or a field the title does not have.
    static std::string getDescrForTitleAndKey(const Title* title, const std::string& key);

    bool isFemale() const { return gendreIs(1); }
    bool isMale() const { return gendreIs(2); }
    bool isGenericGender() const { return gendreIs(3); }

private:
    bool gendreIs(std::int64_t value) const { return !gendre().isNull() && gendre().integerValue() == value; }
};

#define TITLE_LANG_DESCR_COLUMNS(X)                  \
    X(code, setCode, NSString)                       \
    X(country, setCountry, NSString)                 \
    X(language, setLanguage, NSString)               \
    X(descr, setDescr, NSString)                     \
    X(descr_community, setDescr_community, NSString) \
    X(communication_format, setCommunication_format, NSString)

class TitleLangDescr : public NEBOrmModel {
    NEB_RECORD(TitleLangDescr, NEBOrmModel, TITLE_LANG_DESCR_COLUMNS)
};
