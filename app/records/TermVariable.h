// TermVariable: an extra consent question of a parameterisation (table "term_variable", key "code"): its label,
// checkbox text and, optionally, the module of the program it governs (2 consultation, 3 personal recommendation;
// a customer who declines the variable is refused that module). Texts per language in TermVariableLangDescr.
// Reference data, read only.
//
//     std::shared_ptr<TermVariable> v = TermVariable::getCachedTermVariableForCode("V1");
//     // null when absent locally: the row is then asked of the server, and a later lookup finds it
//
// The class cache is keyed by code and hands out private copies. Threads: a record belongs to one thread at a
// time; the class operations may be called from any thread.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "orm/NEBOrmModel.h"

#define TERM_VARIABLE_COLUMNS(X)                 \
    X(code, setCode, NSString)                   \
    X(descr, setDescr, NSString)                 \
    X(short_descr, setShort_descr, NSString)     \
    X(label, setLabel, NSString)                 \
    X(text_checkbox, setText_checkbox, NSString) \
    X(module, setModule, NSNumber)               \
    X(view_check_button, setView_check_button, NSNumber)

class TermVariable : public NEBOrmModel {
    NEB_RECORD(TermVariable, NEBOrmModel, TERM_VARIABLE_COLUMNS)

    // The variable with that code, its texts in the language; null for an empty code or language (nothing is
    // read), and when no row or several rows come back.
    static std::shared_ptr<TermVariable> getTermVariableForCode(const std::string& code, const std::string& language);
    // The variables of the codes (no language join), keyed by code; nullopt for an empty list.
    static std::optional<std::map<std::string, std::shared_ptr<TermVariable>>> fetchTermVariablesForCodesArray(
        const std::vector<std::string>& codes);
    // The cached variable, loaded by key on a miss (selected language). A code with no local row answers null and
    // asks the server for the "term_variable" row of that code, once per lookup.
    static std::shared_ptr<TermVariable> getCachedTermVariableForCode(const std::string& code);
    // The stored row with that code; null when there is none.
    static std::shared_ptr<TermVariable> initWithTermVariableCode(const std::string& code);
};

#define TERM_VARIABLE_LANG_DESCR_COLUMNS(X)      \
    X(code, setCode, NSString)                   \
    X(language, setLanguage, NSString)           \
    X(descr, setDescr, NSString)                 \
    X(short_descr, setShort_descr, NSString)     \
    X(text_checkbox, setText_checkbox, NSString) \
    X(label, setLabel, NSString)

class TermVariableLangDescr : public NEBOrmModel {
    NEB_RECORD(TermVariableLangDescr, NEBOrmModel, TERM_VARIABLE_LANG_DESCR_COLUMNS)
};
