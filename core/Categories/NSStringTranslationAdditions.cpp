#include "Categories/NSStringTranslationAdditions.h"

#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "Categories/NSStringAdditions.h"
#include "GeneralClasses/Globals.h"
#include "GeneralClasses/Translation.h"
#include "SetupClasses/GeneralAppSettingsPlist.h"
#include "SetupClasses/SettingsBundle.h"
#include "ns/Bundle.h"
#include "ns/Dispatch.h"
#include "ns/Exception.h"
#include "ns/Log.h"
#include "orm/AppDBConnection.h"
#include "orm/NEBDbConnection.h"

namespace {

// The mark of a key without a phrase while VERSIONING_DEBUG is on.
constexpr const char* kUntranslatedMark = "!!!!!!!!!!!!!!!!!!!";

// Demo mode: the phrases found only in the string files, waiting to be written into the table, by keyword and
// language. A screen that is built looks up tens of such keys in one go; each written in a transaction of its own
// cost the main thread a commit (and a connection) per key, so they are written together once the main thread's
// current work is done.
struct PendingPhrases {
    std::mutex mutex;
    std::map<std::pair<std::string, std::string>, std::string> phrases;
    bool writeQueued = false;
};

PendingPhrases& pendingPhrases() {
    static PendingPhrases pending;
    return pending;
}

void reportWriteFailure(const std::string& reason) {
    ns::NSLog("Updating Translation Table Error: " + reason);
    Globals::sharedSingletonInstance()->recordError(
        ns::Error::withDescription("Translation", 0, "Updating Translation Table Error: " + reason));
}

void queuePhrase(const std::string& key, const std::string& language, const std::string& phrase) {
    if (!Translation::hasLanguage(language)) return;
    PendingPhrases& pending = pendingPhrases();
    std::lock_guard lock(pending.mutex);
    pending.phrases[{key, language}] = phrase;
    if (pending.writeQueued) return;
    pending.writeQueued = true;
    ns::dispatchAsync(ns::mainQueue(), [] { NSStringTranslationAdditions::writePendingPhrases(); });
}

// The key's row read on the connection, or a new record when it has none (or cannot be read: the save then
// reports what is wrong).
std::shared_ptr<Translation> rowOf(NEBDbConnection& connection, const std::string& key) {
    std::shared_ptr<Translation> record;
    try {
        const NEBOrmClass& cls = Translation::staticOrmClass();
        const ns::Array rows = connection.query("SELECT * FROM " + cls.table() + " WHERE keyword = ?",
                                                ns::Array{ns::Value(key)}, &cls, nullptr);
        if (!rows.empty()) record = rows.front().objectAs<Translation>();
    } catch (const ns::Exception&) {
    }
    if (!record) {
        record = std::make_shared<Translation>();
        record->setKeyword(key);
    }
    return record;
}

}  // namespace

void NSStringTranslationAdditions::writePendingPhrases() {
    std::map<std::pair<std::string, std::string>, std::string> phrases;
    {
        PendingPhrases& pending = pendingPhrases();
        std::lock_guard lock(pending.mutex);
        phrases.swap(pending.phrases);
        pending.writeQueued = false;
    }
    // Only the demo database takes them: a data source switched meanwhile keeps its table as it is.
    if (phrases.empty() || !SettingsBundle::isDemo()) return;

    ns::Error error;
    std::shared_ptr<NEBDbConnection> connection = AppDBConnection::sharedDBConnection().connectionWithError(&error);
    if (!connection) {
        if (error.isSet()) reportWriteFailure(error.localizedDescription());
        return;
    }
    // One record per keyword, each of its languages set (the map holds a keyword's languages side by side).
    std::vector<std::shared_ptr<NEBOrmModel>> records;
    std::shared_ptr<Translation> record;
    for (const auto& [where, phrase] : phrases) {
        if (!record || record->keyword() != ns::Value(where.first)) {
            record = rowOf(*connection, where.first);
            records.push_back(record);
        }
        record->setValueForKey(ns::Value(phrase), where.second);
    }
    NEBOrmModel::updateModelsArray(records, false, connection.get(), &error);
    try {
        AppDBConnection::sharedDBConnection().closeConnection(connection);
    } catch (const ns::Exception& e) {
        reportWriteFailure(e.reason());
    }
    if (!error.isSet()) return;
    // The transaction was rolled back whole: each record alone, so that one refused row costs only itself.
    for (const std::shared_ptr<NEBOrmModel>& each : records) {
        try {
            each->saveOnConnection(nullptr);
        } catch (const ns::Exception& e) {
            reportWriteFailure(e.reason());
        }
    }
}

void NSStringTranslationAdditions::forgetPendingPhrasesForTesting() {
    PendingPhrases& pending = pendingPhrases();
    std::lock_guard lock(pending.mutex);
    pending.phrases.clear();
}

std::string NSStringTranslationAdditions::getLanguageTranslationForSelectedKey(const std::string& key) {
    return getLanguageTranslationForLanguage(key, SettingsBundle::languageSelection().stringValue());
}

std::string NSStringTranslationAdditions::getDefaultTranslationForLanguage(const std::string& key,
                                                                           const std::optional<std::string>& language) {
    return getLanguageTranslationForLanguage(key, language, true);
}

std::string NSStringTranslationAdditions::getLanguageTranslationForLanguage(const std::string& key,
                                                                            const std::optional<std::string>& language,
                                                                            bool orDefaultLanguage) {
    const std::string code = language ? *language : SettingsBundle::languageSelection().stringValue();
    std::shared_ptr<TranslationLanguageDictionary> dictionary = Translation::getLanguageDictionaryForLanguage(code);
    std::optional<std::string> phrase = dictionary ? dictionary->objectForKey(key) : std::nullopt;

    if (!phrase || *phrase == key) {
        if (GeneralAppSettingsPlist::VersioningDebug()) {
            phrase = key + kUntranslatedMark;
        } else {
            phrase = getLanguageTranslationFromResourcesForLanguage(key, code);
            if (phrase && !NSStringAdditions::isEmpty(*phrase) && *phrase != key) {
                if (SettingsBundle::isDemo()) queuePhrase(key, code, *phrase);
                if (dictionary) dictionary->setObjectForKey(*phrase, key);
            }
        }
    }

    if (!phrase) {
        if (orDefaultLanguage && !Translation::hasLanguage(code)) return getLanguageTranslationForSelectedKey(key);
        return key;
    }
    return *phrase;
}

std::optional<std::string> NSStringTranslationAdditions::getLanguageTranslationFromResourcesForLanguage(
    const std::string& key, const std::string& language) {
    std::shared_ptr<ns::Bundle> main = ns::Bundle::main();
    // A code that could step out of the bundle ("../x") names no language folder.
    if (language.empty() || language.find('/') != std::string::npos || language.find("..") != std::string::npos)
        return std::nullopt;
    if (!main->pathForResource(language, "lproj")) return std::nullopt;
    return main->localizedString(key, "", "", language);
}
