/*
 * Maps the policy and its texts per language to their tables and leaves the lookup to the shared
 * single-row query.
 */
#include "records/TermPolicy.h"

#include "records/AppRecordQueries.h"

NEB_RECORD_DEFINE(TermPolicy, [](NEBOrmClass& c) {
    c.setTable("term_policy")
        .setPrimaryKey({"code"})
        .setAutoIncremented(false)
        .setLangDescrModelClass("TermPolicyLangDescr");
})
NEB_RECORD_DEFINE(TermPolicyLangDescr, [](NEBOrmClass& c) {
    // With no line number in the key, a policy has at most one text per language.
    c.setTable("term_policy_lang_descr").setPrimaryKey({"code", "language"}).setAutoIncremented(false);
})

std::shared_ptr<TermPolicy> TermPolicy::getTermPolicyForCode(const std::string& code, const std::string& language) {
    return AppRecordQueries::singleForCodeInLanguage<TermPolicy>("term_policy.code", code, language);
}
