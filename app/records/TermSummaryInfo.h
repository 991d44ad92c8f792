// TermSummaryInfo: a summary text of the consent signature page (table "term_summary_info", key "code"), with its
// texts per language in TermSummaryInfoLangDescr. Reference data, read only.
//
//     auto one = TermSummaryInfo::getTermSummaryInfoForCode("S1", "en");              // null unless one row
//     auto both = TermSummaryInfo::getTermSummaryInfosForCodes({"S1", "S2"}, "en");   // code -> record
//
// Threads: a record belongs to one thread at a time; the class operations may be called from any thread.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "orm/NEBOrmModel.h"

#define TERM_SUMMARY_INFO_COLUMNS(X) \
    X(code, setCode, NSString)       \
    X(descr, setDescr, NSString)     \
    X(module, setModule, NSNumber)

class TermSummaryInfo : public NEBOrmModel {
    NEB_RECORD(TermSummaryInfo, NEBOrmModel, TERM_SUMMARY_INFO_COLUMNS)

    // The summary with that code, its text in the language; null for an empty code or language (nothing is read),
    // and when no row or several rows come back.
    static std::shared_ptr<TermSummaryInfo> getTermSummaryInfoForCode(const std::string& code,
                                                                      const std::string& language);
    // The summaries of the codes in the language, keyed by code; nullopt for an empty list or language.
    static std::optional<std::map<std::string, std::shared_ptr<TermSummaryInfo>>> getTermSummaryInfosForCodes(
        const std::vector<std::string>& codes, const std::string& language);
};

#define TERM_SUMMARY_INFO_LANG_DESCR_COLUMNS(X) \
    X(code, setCode, NSString)                  \
    X(language, setLanguage, NSString)          \
    X(descr, setDescr, NSString)

class TermSummaryInfoLangDescr : public NEBOrmModel {
    NEB_RECORD(TermSummaryInfoLangDescr, NEBOrmModel, TERM_SUMMARY_INFO_LANG_DESCR_COLUMNS)
};
