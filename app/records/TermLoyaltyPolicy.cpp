/*
 * Maps the loyalty term and its texts per language to their tables and leaves the lookup to the
 * shared single-row query.
 */
#include "records/TermLoyaltyPolicy.h"

#include "records/AppRecordQueries.h"

NEB_RECORD_DEFINE(TermLoyaltyPolicy, [](NEBOrmClass& c) {
    c.setTable("term_loyalty_policy")
        .setPrimaryKey({"code"})
        .setAutoIncremented(false)
        .setLangDescrModelClass("TermLoyaltyPolicyLangDescr");
})
NEB_RECORD_DEFINE(TermLoyaltyPolicyLangDescr, [](NEBOrmClass& c) {
    c.setTable("term_loyalty_policy_lang_descr").setPrimaryKey({"code", "language"}).setAutoIncremented(false);
})

std::shared_ptr<TermLoyaltyPolicy> TermLoyaltyPolicy::getTermLoyaltyPolicyForCode(const std::string& code,
                                                                                  const std::string& language) {
    // The column is qualified because the language table has a code column too, and a bare name
    // would be ambiguous in a join.
    return AppRecordQueries::singleForCodeInLanguage<TermLoyaltyPolicy>("term_loyalty_policy.code", code, language);
}
