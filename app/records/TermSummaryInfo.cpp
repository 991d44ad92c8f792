/*
 * Maps the summary and its texts per language to their tables, and offers a lookup for one code
 * and one for several, both handed to the shared queries.
 */
#include "records/TermSummaryInfo.h"

#include "records/AppRecordQueries.h"

NEB_RECORD_DEFINE(TermSummaryInfo, [](NEBOrmClass& c) {
    c.setTable("term_summary_info")
        .setPrimaryKey({"code"})
        .setAutoIncremented(false)
        .setLangDescrModelClass("TermSummaryInfoLangDescr");
})
NEB_RECORD_DEFINE(TermSummaryInfoLangDescr, [](NEBOrmClass& c) {
    c.setTable("term_summary_info_lang_descr").setPrimaryKey({"code", "language"}).setAutoIncremented(false);
})

std::shared_ptr<TermSummaryInfo> TermSummaryInfo::getTermSummaryInfoForCode(const std::string& code,
                                                                            const std::string& language) {
    return AppRecordQueries::singleForCodeInLanguage<TermSummaryInfo>("term_summary_info.code", code, language);
}

// The map holds one entry per code, so a code listed twice is found once. The result is optional:
// test it before reading the map.
std::optional<std::map<std::string, std::shared_ptr<TermSummaryInfo>>> TermSummaryInfo::getTermSummaryInfosForCodes(
    const std::vector<std::string>& codes, const std::string& language) {
    return AppRecordQueries::keyedByCodeForCodes<TermSummaryInfo>("term_summary_info.code", codes, language);
}
