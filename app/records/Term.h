// Term: the terms and conditions a customer is asked to accept (table "term", key "code"). Its text in a language
// is kept in numbered lines of TermLangDescr (table "term_lang_descr", key code, linenum, language), in which the
// marker "</n>" stands for a line break; the lines are assembled into one text here. Reference data, read only.
//
//     std::string text = Term::getTermsTextForCode("T1", "en");        // lines joined, "</n>" as line breaks
//     std::shared_ptr<Term> term = Term::cachedTermForCode("T1");       // selected language, cached
//     auto languages = TermLangDescr::fetchAllActiveLanguagesCodesForTerm("T1");
//
// The class cache is keyed by code and keeps the text in the language selected when it was filled. Threads: a
// record belongs to one thread at a time; the class operations may be called from any thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "orm/NEBOrmModel.h"

#define TERM_COLUMNS(X)                      \
    X(code, setCode, NSString)               \
    X(descr, setDescr, NSString)             \
    X(short_descr, setShort_descr, NSString) \
    X(view_check_button, setView_check_button, NSNumber)

class Term : public NEBOrmModel {
    NEB_RECORD(Term, NEBOrmModel, TERM_COLUMNS)

    // The term's rows in the language (nullopt: the selected one; empty: no join), one per stored line in line
    // order; a language without lines gives the term's own row. Empty when the term has no row.
    static std::vector<std::shared_ptr<Term>> getTermsForCode(const std::string& code,
                                                              const std::optional<std::string>& language);
    // The first row with the whole assembled text as its descr; null when the term has no row.
    static std::shared_ptr<Term> termForCode(const std::string& code, const std::optional<std::string>& language);
    // Only the assembled text; "" when the term has no row.
    static std::string getTermsTextForCode(const std::string& code, const std::optional<std::string>& language);
    // The cached term in the selected language (termForCode on a miss; a found term is kept); null for an empty or
    // unknown code.
    static std::shared_ptr<Term> cachedTermForCode(const std::string& code);
    // The stored row with that code; null when there is none.
    static std::shared_ptr<Term> initWithCode(const std::string& code);
};

#define TERM_LANG_DESCR_COLUMNS(X)     \
    X(code, setCode, NSString)         \
    X(linenum, setLinenum, NSNumber)   \
    X(language, setLanguage, NSString) \
    X(descr, setDescr, NSString)       \
    X(short_descr, setShort_descr, NSString)

class TermLangDescr : public NEBOrmModel {
    NEB_RECORD(TermLangDescr, NEBOrmModel, TERM_LANG_DESCR_COLUMNS)

    // The languages in which lines of the term exist (of every term for an empty code), each once.
    static std::vector<std::string> fetchAllActiveLanguagesCodesForTerm(const std::string& code);
};
