#include "Categories/NSStringTranslationAdditions.h"

#include <memory>

#include "Categories/NSStringAdditions.h"
#include "GeneralClasses/Globals.h"
#include "GeneralClasses/Translation.h"
#include "SetupClasses/GeneralAppSettingsPlist.h"
#include "SetupClasses/SettingsBundle.h"
#include "ns/Bundle.h"
#include "ns/Exception.h"
#include "ns/Log.h"

namespace {

// The mark of a key without a phrase while VERSIONING_DEBUG is on.
constexpr const char* kUntranslatedMark = "!!!!!!!!!!!!!!!!!!!";

// Demo mode: the phrase found in the string files becomes the key's row (inserted when the key has none). Failures
// are reported, never raised: a lookup must not stop the screen that asked.
void writeBackPhrase(const std::string& key, const std::string& language, const std::string& phrase) {
    std::shared_ptr<Translation> record = Translation::initWithKeyword(key);
    if (!record) {
        record = std::make_shared<Translation>();
        record->setKeyword(key);
    }
    if (!Translation::hasLanguage(language)) return;
    record->setValueForKey(ns::Value(phrase), language);
    try {
        record->saveOnConnection(nullptr);
    } catch (const ns::Exception& e) {
        ns::NSLog("Updating Translation Table Error: " + e.reason());
        Globals::sharedSingletonInstance()->recordError(
            ns::Error::withDescription("Translation", 0, "Updating Translation Table Error: " + e.reason()));
    }
}

}  // namespace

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
                if (SettingsBundle::isDemo()) writeBackPhrase(key, code, *phrase);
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
