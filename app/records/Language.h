// Language: a language customers can be served in (table "language", key "code"), with its name in the selected
// interface language and in itself. Reference data from the server, only read.
//
//     auto all = Language::fetchLanguages();
//     std::shared_ptr<Language> el = Language::getCachedLanguageForCode("el");   // copy, or null
//
// Missing languages are not asked of the server. Threads: a record belongs to one thread at a time; the class
// operations may be called from any thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "orm/NEBOrmModel.h"

#define LANGUAGE_COLUMNS(X)      \
    X(code, setCode, NSString)   \
    X(descr, setDescr, NSString) \
    X(native_descr, setNative_descr, NSString)

class Language : public NEBOrmModel {
    NEB_RECORD(Language, NEBOrmModel, LANGUAGE_COLUMNS)

    using Languages = std::vector<std::shared_ptr<Language>>;

    static std::shared_ptr<Language> initWithCode(const std::string& code);
    static Languages fetchLanguages();
    static Languages fetchLanguagesWithCode(const std::vector<std::string>& codes);
    // The language from the class cache, loaded on a miss; null for an empty or unknown code.
    static std::shared_ptr<Language> getCachedLanguageForCode(const std::string& code);
    // descr, else code, else nullopt.
    std::optional<std::string> getDescription() const;
};
