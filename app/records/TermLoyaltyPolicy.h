// TermLoyaltyPolicy: the loyalty term a consent parameterisation asks the customer to accept (table
// "term_loyalty_policy", key "code"), with its texts per language in TermLoyaltyPolicyLangDescr. Reference data.
//
//     auto loyalty = TermLoyaltyPolicy::getTermLoyaltyPolicyForCode("L1", "en");   // null unless exactly one row
//
// Threads: a record belongs to one thread at a time; the class operations may be called from any thread.
#pragma once

#include <memory>
#include <string>

#include "orm/NEBOrmModel.h"

#define TERM_LOYALTY_POLICY_COLUMNS(X)       \
    X(code, setCode, NSString)               \
    X(descr, setDescr, NSString)             \
    X(short_descr, setShort_descr, NSString) \
    X(view_check_button, setView_check_button, NSNumber)

class TermLoyaltyPolicy : public NEBOrmModel {
    NEB_RECORD(TermLoyaltyPolicy, NEBOrmModel, TERM_LOYALTY_POLICY_COLUMNS)

    // The loyalty term with that code, its texts in the language; null for an empty code or language (nothing is
    // read), and when no row or several rows come back.
    static std::shared_ptr<TermLoyaltyPolicy> getTermLoyaltyPolicyForCode(const std::string& code,
                                                                          const std::string& language);
};

#define TERM_LOYALTY_POLICY_LANG_DESCR_COLUMNS(X) \
    X(code, setCode, NSString)                    \
    X(language, setLanguage, NSString)            \
    X(descr, setDescr, NSString)                  \
    X(short_descr, setShort_descr, NSString)

class TermLoyaltyPolicyLangDescr : public NEBOrmModel {
    NEB_RECORD(TermLoyaltyPolicyLangDescr, NEBOrmModel, TERM_LOYALTY_POLICY_LANG_DESCR_COLUMNS)
};
