/*
 * Keeps translation keys and their texts by status and type, and pushes each text to a weakly held
 * delegate. Applying a key translates it, stores it and calls the delegate; a language change
 * arriving as a notification walks the store and sends every entry down the same path again. All
 * paths share m_currentLanguage, which a failed lookup can itself change. Setting the language
 * alone updates no text, so a refresh has to follow it.
 */
#include "ZOVClasses/ZOVTranslationViewMethods.h"

#include <tuple>
#include <vector>

#include "Categories/NSStringAdditions.h"
#include "Categories/NSStringTranslationAdditions.h"
#include "GeneralClasses/Globals.h"
#include "GeneralClasses/Translation.h"
#include "SetupClasses/SettingsBundle.h"
#include "ui/Responder.h"
#include "ui/View.h"

const char* const TRANSLATION_MAIN_TYPE_KEY = "TextTranslationKey";
const char* const UpdateVCLanguageNotif = "UpdateViewControllerLanguageNotif";

namespace {

// The class of the themed screens; null while the library that defines it is not loaded.
const ns::Class* themedScreenClass() { return ns::Class::named("ZOVViewController"); }

}  // namespace

std::shared_ptr<ZOVTranslationViewMethods> ZOVTranslationViewMethods::initWithObject(
    const std::shared_ptr<ns::Object>& object) {
    // The constructor is private, so std::make_shared cannot reach it, while plain new inside a
    // member function can.
    std::shared_ptr<ZOVTranslationViewMethods> methods(new ZOVTranslationViewMethods());
    methods->m_delegate = object;
    methods->m_currentLanguage = SettingsBundle::languageSelection().stringValue();
    if (dynamic_cast<TranslationViewMethodsDelegate*>(object.get())) {
        // The handlers hold the object weakly. A strong capture would keep it alive through its
        // own registrations, and the observer scope that ends them would never be destroyed.
        std::weak_ptr<ZOVTranslationViewMethods> weak = methods;
        for (const char* name : {UpdateLanguageNotif, RefreshLanguageNotif, UpdateVCLanguageNotif}) {
            methods->m_observers.observe(name, ns::Value(), [weak](const ns::Notification& notification) {
                if (auto self = weak.lock()) self->notificationCenter(notification);
            });
        }
    }
    return methods;
}

ZOVTranslationViewMethods::~ZOVTranslationViewMethods() = default;  // the observer scope unregisters

std::string ZOVTranslationViewMethods::translate(const std::string& key) {
    std::string text = NSStringTranslationAdditions::getLanguageTranslationForLanguage(key, m_currentLanguage);
    // Getting the key back counts as a failed lookup, just as empty text does. A phrase missing
    // from a known language keeps that language; only an unknown one is replaced by the selected
    // language, and the key is then looked up once more. That second result is returned as it
    // comes, even if it is the key again.
    if ((NSStringAdditions::isEmpty(text) || text == key) && !Translation::hasLanguage(m_currentLanguage)) {
        m_currentLanguage = SettingsBundle::languageSelection().stringValue();
        text = NSStringTranslationAdditions::getLanguageTranslationForLanguage(key, m_currentLanguage);
    }
    return text;
}

void ZOVTranslationViewMethods::callDelegate(const std::optional<std::string>& text, const std::string& key,
                                             const std::string& type, std::int64_t status) {
    // The locked pointer keeps the translated object alive during the callback. When it is gone
    // the cast yields null and the text is dropped silently.
    std::shared_ptr<ns::Object> object = m_delegate.lock();
    if (auto* delegate = dynamic_cast<TranslationViewMethodsDelegate*>(object.get()))
        delegate->translationViewMethodsDidApplyTranslatedText(*this, text, key, type, status);
}

void ZOVTranslationViewMethods::applyTranslationKey(const std::string& key, const std::string& type,
                                                    std::int64_t status) {
    if (NSStringAdditions::isEmpty(type)) return;
    std::optional<std::string> text;
    if (!NSStringAdditions::isEmpty(key)) {
        text = translate(key);
        // Stored before the delegate is called, so a delegate that reads the entry back during the
        // callback already finds the new key and text.
        m_translations[status][type] = Entry{key, *text};
    }
    callDelegate(text, key, type, status);
}

std::optional<std::string> ZOVTranslationViewMethods::getTranslationKeyForType(const std::string& type,
                                                                               std::int64_t status) const {
    // Uses find because operator[] would add an empty entry for an unknown status, which a const
    // method cannot do and a later refresh would walk over.
    auto byStatus = m_translations.find(status);
    if (byStatus == m_translations.end()) return std::nullopt;
    auto entry = byStatus->second.find(type);
    if (entry == byStatus->second.end()) return std::nullopt;
    return entry->second.key;
}

std::optional<std::string> ZOVTranslationViewMethods::getTranslatedTextForType(const std::string& type,
                                                                               std::int64_t status) const {
    auto byStatus = m_translations.find(status);
    if (byStatus == m_translations.end()) return std::nullopt;
    auto entry = byStatus->second.find(type);
    if (entry == byStatus->second.end()) return std::nullopt;
    return entry->second.text;
}

void ZOVTranslationViewMethods::applyLanguage(const std::optional<std::string>& language) {
    m_currentLanguage = language ? *language : SettingsBundle::languageSelection().stringValue();
}

void ZOVTranslationViewMethods::checkAndRefreshWithLanguage(const std::string& language) {
    // Phrases that changed within the same language are not picked up here; RefreshLanguageNotif
    // reaches refreshCurrentLanguage directly for that case.
    if (language == m_currentLanguage) return;
    applyLanguage(language);
    refreshCurrentLanguage();
}

void ZOVTranslationViewMethods::refreshCurrentLanguage() {
    // The delegate may apply keys while it is called: work on a copy of what is stored now.
    std::vector<std::tuple<std::int64_t, std::string, std::string>> stored;
    // Map order makes the callbacks predictable: statuses ascending, then types alphabetically
    // within each status.
    for (const auto& [status, types] : m_translations)
        for (const auto& [type, entry] : types) stored.emplace_back(status, type, entry.key);
    for (const auto& [status, type, key] : stored) {
        std::string text = translate(key);
        m_translations[status][type] = Entry{key, text};
        callDelegate(text, key, type, status);
    }
}

void ZOVTranslationViewMethods::notificationCenter(const ns::Notification& notification) {
    if (notification.name == UpdateLanguageNotif) {
        checkAndRefreshWithLanguage(SettingsBundle::languageSelection().stringValue());
    } else if (notification.name == RefreshLanguageNotif) {
        refreshCurrentLanguage();
    } else if (notification.name == UpdateVCLanguageNotif) {
        const ns::Class* screenClass = themedScreenClass();
        std::shared_ptr<ns::Object> screen = notification.object.isObject() ? notification.object.object() : nullptr;
        if (!screenClass || !screen || !screen->isKindOfClass(*screenClass)) return;
        // A delegate that is not a ui::View has no responder chain to follow here, so it ignores a
        // screen's own language switch.
        auto view = std::dynamic_pointer_cast<ui::View>(m_delegate.lock());
        if (!view) return;
        // The first themed screen up the responder chain is the one that holds the view.
        std::shared_ptr<ui::Responder> responder = view;
        while (responder && !responder->isKindOfClass(*screenClass)) responder = responder->nextResponder();
        // Example: a view sits in screen B, which is nested in screen A. The walk stops at B, so a
        // notification from A is ignored and one from B is followed.
        if (!responder || responder.get() != screen.get()) return;
        checkAndRefreshWithLanguage(screen->valueForKey("currentLanguage").stringValue());
    }
}
