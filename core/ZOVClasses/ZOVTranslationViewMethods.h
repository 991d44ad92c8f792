// ZOVTranslationViewMethods: the translation object of a view, button, label or bar item that shows translated
// text. It keeps the translation keys (one per text type and status), translates them in its current language,
// hands every new text to its delegate (the translated object), and translates everything again when the language
// changes.
//
// Use: the translated object derives from TranslationViewMethodsDelegate, owns one translation object made with
// initWithObject(itself), and puts each text it receives where it belongs (a label's text, a button's title for a
// control state). Statuses are numbers (0 the default; buttons use their control states); the main text type is
// TRANSLATION_MAIN_TYPE_KEY.
//
//     m_translation = ZOVTranslationViewMethods::initWithObject(shared_from_this());
//     m_translation->applyTranslationKey("labelContactWays");         // the delegate receives the phrase
//
// Live changes: when the delegate answers the callback, the object observes UpdateLanguageNotif (switch to the
// selected language), RefreshLanguageNotif (translate again, the phrases changed) and UpdateVCLanguageNotif (a
// screen switched its own language: followed only by the translation objects of views inside that screen). The
// screen is recognised by its class "ZOVViewController" (or a subclass) and its "currentLanguage" key.
//
// Threads: main thread only; the notifications are posted there and the delegate updates views.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "ns/NotificationCenter.h"
#include "ns/Object.h"

// The text type of the main text.
extern const char* const TRANSLATION_MAIN_TYPE_KEY;  // "TextTranslationKey"
// Posted by a screen that switched its own language, with the screen as object.
extern const char* const UpdateVCLanguageNotif;  // "UpdateViewControllerLanguageNotif"

class ZOVTranslationViewMethods;

// What the translated object implements to receive its texts. The text is nullopt when an empty key was applied
// (the object then clears its text).
class TranslationViewMethodsDelegate {
public:
    virtual ~TranslationViewMethodsDelegate() = default;
    virtual void translationViewMethodsDidApplyTranslatedText(ZOVTranslationViewMethods& methods,
                                                              const std::optional<std::string>& text,
                                                              const std::string& key, const std::string& type,
                                                              std::int64_t status) = 0;
};

class ZOVTranslationViewMethods : public ns::Object {
public:
    // One stored key and the text it gave.
    struct Entry {
        std::string key;
        std::string text;
    };
    // status -> text type -> entry.
    using TranslationDictionary = std::map<std::int64_t, std::map<std::string, Entry>>;

    // A translation object for the object (held weakly), in the selected language; it registers for the language
    // notifications only when the object is a TranslationViewMethodsDelegate.
    static std::shared_ptr<ZOVTranslationViewMethods> initWithObject(const std::shared_ptr<ns::Object>& object);
    ~ZOVTranslationViewMethods() override;

    const std::string& currentLanguage() const { return m_currentLanguage; }
    void setCurrentLanguage(std::string language) { m_currentLanguage = std::move(language); }
    // The translated object; null when it is gone.
    std::shared_ptr<ns::Object> delegate() const { return m_delegate.lock(); }
    const TranslationDictionary& translationMutableDictionary() const { return m_translations; }

    // Stores the key for the type and status (replacing the key stored before) with its text, then gives the text
    // to the delegate. An empty key stores nothing (the earlier key stays for later refreshes) and gives the
    // delegate no text; an empty type does nothing at all.
    void applyTranslationKey(const std::string& key, const std::string& type, std::int64_t status);
    void applyTranslationKey(const std::string& key) { applyTranslationKey(key, TRANSLATION_MAIN_TYPE_KEY, 0); }
    void applyTranslationKeyForStatus(const std::string& key, std::int64_t status) {
        applyTranslationKey(key, TRANSLATION_MAIN_TYPE_KEY, status);
    }

    // The key, or its text, stored for the type and status; nullopt when none.
    std::optional<std::string> getTranslationKeyForType(const std::string& type, std::int64_t status) const;
    std::optional<std::string> getTranslationKey() const {
        return getTranslationKeyForType(TRANSLATION_MAIN_TYPE_KEY, 0);
    }
    std::optional<std::string> getTranslationKeyForStatus(std::int64_t status) const {
        return getTranslationKeyForType(TRANSLATION_MAIN_TYPE_KEY, status);
    }
    std::optional<std::string> getTranslatedTextForType(const std::string& type, std::int64_t status) const;
    std::optional<std::string> getTranslatedText() const {
        return getTranslatedTextForType(TRANSLATION_MAIN_TYPE_KEY, 0);
    }

    // Sets the current language (nullopt: the selected one); translates nothing.
    void applyLanguage(const std::optional<std::string>& language);
    // When the language differs from the current one: applyLanguage, then refreshCurrentLanguage.
    void checkAndRefreshWithLanguage(const std::string& language);
    // Translates every stored key again and gives each new text to the delegate.
    void refreshCurrentLanguage();

    // The observer entry point for the three language notifications; other names are ignored.
    void notificationCenter(const ns::Notification& notification);

private:
    ZOVTranslationViewMethods() = default;
    // The key's text in the current language; a language that is no column of the table and gives nothing
    // better than the key switches the object to the selected language for good.
    std::string translate(const std::string& key);
    void callDelegate(const std::optional<std::string>& text, const std::string& key, const std::string& type,
                      std::int64_t status);

    std::string m_currentLanguage;
    std::weak_ptr<ns::Object> m_delegate;
    TranslationDictionary m_translations;
    ns::ObserverScope m_observers;
};
