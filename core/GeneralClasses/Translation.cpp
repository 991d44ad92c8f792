#include "GeneralClasses/Translation.h"

#include <utility>

#include "GeneralClasses/Globals.h"
#include "SetupClasses/SettingsBundle.h"
#include "ns/Exception.h"
#include "ns/Log.h"
#include "ns/NotificationCenter.h"
#include "orm/NEBDbConnection.h"

const char* const CreateLanguageDictionaryNotif = "CreateLanguageDictionaryNotif";

// ---- TranslationLanguageDictionary --------------------------------------------------------------------------------

std::optional<std::string> TranslationLanguageDictionary::objectForKey(const std::string& keyword) const {
    std::lock_guard lock(m_mutex);
    auto it = m_phrases.find(keyword);
    if (it == m_phrases.end()) return std::nullopt;
    return it->second;
}

void TranslationLanguageDictionary::setObjectForKey(std::string phrase, std::string keyword) {
    std::lock_guard lock(m_mutex);
    m_phrases[std::move(keyword)] = std::move(phrase);
}

std::size_t TranslationLanguageDictionary::count() const {
    std::lock_guard lock(m_mutex);
    return m_phrases.size();
}

// ---- Translation --------------------------------------------------------------------------------------------------

NEB_RECORD_DEFINE(Translation, [](NEBOrmClass& c) {
    c.setTable("translation").setPrimaryKey({"keyword"}).setAutoIncremented(false).setDataSource([] {
        return NEBOrmModel::getDatasourceName();
    });
})

std::shared_ptr<Translation> Translation::initWithKeyword(const std::string& keyword) {
    auto record = std::make_shared<Translation>();
    record->setKeyword(keyword);
    try {
        record->load();
    } catch (const ns::Exception&) {
        return nullptr;  // no row for the keyword, or the database failed: the caller decides
    }
    return record;
}

bool Translation::hasLanguage(const std::string& language) { return staticOrmClass().hasColumn(language); }

std::shared_ptr<TranslationLanguageDictionary> Translation::getLanguageDictionaryForLanguage(
    const std::optional<std::string>& language) {
    const std::string code = language ? *language : SettingsBundle::languageSelection().stringValue();
    // Only a column name of the record ever reaches the statement below.
    if (!hasLanguage(code)) return nullptr;

    // Look up, or store a new empty dictionary first, in one turn of the cache lock: two first readers of the same
    // language share one dictionary.
    std::shared_ptr<TranslationLanguageDictionary> dictionary;
    bool created = false;
    staticOrmClass().withCachedModels([&](ns::Dictionary& cache) {
        auto it = cache.find(ns::Value(code));
        if (it != cache.end()) dictionary = it->second.objectAs<TranslationLanguageDictionary>();
        if (dictionary) return;
        dictionary = std::make_shared<TranslationLanguageDictionary>();
        cache[ns::Value(code)] = ns::Value(dictionary);
        created = true;
    });
    if (!created) return dictionary;

    try {
        ns::Value rows =
            NEBDbConnection::classQuery("select keyword as keyword, " + code + " as phrase from translation");
        if (rows.isArray()) {
            for (const ns::Value& row : rows.array()) {
                const ns::Value& keyword = row["keyword"];
                if (!keyword.isString()) continue;
                const ns::Value& phrase = row["phrase"];
                dictionary->setObjectForKey(phrase.isString() ? phrase.string() : keyword.string(), keyword.string());
            }
        }
    } catch (const ns::Exception& e) {
        // The dictionary stays cached with what it has; lookups fall back to the string files.
        ns::NSLog("Reading Translation Table Error: " + e.reason());
        Globals::sharedSingletonInstance()->recordError(
            ns::Error::withDescription("Translation", 0, "Reading Translation Table Error: " + e.reason()));
    }

    ns::NotificationCenter::defaultCenter().post(CreateLanguageDictionaryNotif, ns::Value(code), ns::Value(dictionary));
    return dictionary;
}
