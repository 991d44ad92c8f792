// Translation: the record of the `translation` table (one row per translation key, one text column per language),
// and the per-language dictionaries of all phrases that the lookups read.
//
// A language dictionary (keyword -> phrase) is read with one query the first time its language is asked for and
// kept in the record layer's cache of this class, keyed by the language code, until that cache is emptied (the
// session globals do so when the language setting changes). Right after the read, CreateLanguageDictionaryNotif is
// posted with the code as object and the dictionary itself as user information, so the application can add
// phrases of its own to it; the dictionary is already cached then, so asking for the same language from the
// observer answers this very dictionary.
//
//     auto phrases = Translation::getLanguageDictionaryForLanguage("en");   // null for a code that is no column
//     std::optional<std::string> text = phrases ? phrases->objectForKey("labelContactWays") : std::nullopt;
//
// The lookup of one key with its fallbacks is in Categories/NSStringTranslationAdditions.h.
//
// Threads: meant for the main thread, like every translation of views; the dictionaries and the cache are guarded
// by locks, so a lookup from a background queue (the progress indicator translates there) is safe too. The
// notification is delivered on the thread that read the dictionary.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "ns/Object.h"
#include "orm/NEBOrmModel.h"

// Posted each time the phrases of a language have been read from the table. Object: the language code (text);
// user information: the TranslationLanguageDictionary (an object value), to which observers may add entries.
extern const char* const CreateLanguageDictionaryNotif;  // "CreateLanguageDictionaryNotif"

// One language's phrases: keyword -> phrase (a NULL phrase of the table is stored as the keyword itself).
// Shared by the cache, the notification and every lookup. Thread-safe.
class TranslationLanguageDictionary : public ns::Object {
public:
    std::optional<std::string> objectForKey(const std::string& keyword) const;
    void setObjectForKey(std::string phrase, std::string keyword);
    std::size_t count() const;

private:
    mutable std::mutex m_mutex;
    std::map<std::string, std::string, std::less<>> m_phrases;
};

#define TRANSLATION_COLUMNS(X)       \
    X(keyword, setKeyword, NSString) \
    X(descr, setDescr, NSString)     \
    X(el, setEl, NSString)           \
    X(en, setEn, NSString)           \
    X(es, setEs, NSString)           \
    X(ru, setRu, NSString)           \
    X(de, setDe, NSString)           \
    X(fr, setFr, NSString)           \
    X(it, setIt, NSString)           \
    X(cs, setCs, NSString)           \
    X(ko, setKo, NSString)           \
    X(zh, setZh, NSString)           \
    X(zh_hant, setZh_hant, NSString) \
    X(zh_hans, setZh_hans, NSString)

// The record: table "translation", key "keyword", read from the data source in use (demo or live); no change log.
class Translation : public NEBOrmModel {
    NEB_RECORD(Translation, NEBOrmModel, TRANSLATION_COLUMNS)

    // The row of that keyword, loaded; null when there is none or loading fails.
    static std::shared_ptr<Translation> initWithKeyword(const std::string& keyword);

    // Whether the record has a column of that name (the language columns, and also "keyword" and "descr").
    static bool hasLanguage(const std::string& language);

    // The language dictionary of the code (nullopt: the selected language); null when the code is no column.
    // A failure while reading is recorded through the session globals and leaves the dictionary with what was
    // read (usually nothing) until the cache is emptied: lookups then go on through the string files.
    static std::shared_ptr<TranslationLanguageDictionary> getLanguageDictionaryForLanguage(
        const std::optional<std::string>& language);
};
