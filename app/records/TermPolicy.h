// TermPolicy: the terms policy a consent parameterisation shows (table "term_policy", key "code"), with its texts per
// language in TermPolicyLangDescr. Reference data, read only.
//
//     std::shared_ptr<TermPolicy> policy = TermPolicy::getTermPolicyForCode("P1", "en");   // null unless one row
//
// Threads: a record belongs to one thread at a time; the class operations may be called from any thread.
#pragma once

#include <memory>
#include <string>

#include "orm/NEBOrmModel.h"

#define TERM_POLICY_COLUMNS(X)   \
    X(code, setCode, NSString)   \
    X(descr, setDescr, NSString) \
    X(view_check_button, setView_check_button, NSNumber)

class TermPolicy : public NEBOrmModel {
    NEB_RECORD(TermPolicy, NEBOrmModel, TERM_POLICY_COLUMNS)

    // The policy with that code, its text in the language; null for an empty code or language (nothing is read),
    // and when no row or several rows come back.
    static std::shared_ptr<TermPolicy> getTermPolicyForCode(const std::string& code, const std::string& language);
};

#define TERM_POLICY_LANG_DESCR_COLUMNS(X) \
    X(code, setCode, NSString)            \
    X(language, setLanguage, NSString)    \
    X(descr, setDescr, NSString)

class TermPolicyLangDescr : public NEBOrmModel {
    NEB_RECORD(TermPolicyLangDescr, NEBOrmModel, TERM_POLICY_LANG_DESCR_COLUMNS)
};
