/*
 * Looks up consent variables in three ways. Two go through select helpers: a single code joined to
 * a language, and a list of codes without a language. The third is a load by primary key, which
 * also serves as the loader behind the class cache. Both record classes are registered with their
 * tables and keys first, and TermVariable names the class that supplies its texts per language.
 */
#include "records/TermVariable.h"

#include "records/AppRecordCache.h"
#include "records/AppRecordQueries.h"

NEB_RECORD_DEFINE(TermVariable, [](NEBOrmClass& c) {
    c.setTable("term_variable")
        .setPrimaryKey({"code"})
        .setAutoIncremented(false)
        .setLangDescrModelClass("TermVariableLangDescr");
})
NEB_RECORD_DEFINE(TermVariableLangDescr, [](NEBOrmClass& c) {
    c.setTable("term_variable_lang_descr").setPrimaryKey({"code", "language"}).setAutoIncremented(false);
})

std::shared_ptr<TermVariable> TermVariable::getTermVariableForCode(const std::string& code,
                                                                   const std::string& language) {
    return AppRecordQueries::singleForCodeInLanguage<TermVariable>("term_variable.code", code, language);
}

std::optional<std::map<std::string, std::shared_ptr<TermVariable>>> TermVariable::fetchTermVariablesForCodesArray(
    const std::vector<std::string>& codes) {
    return AppRecordQueries::keyedByCodeForCodes<TermVariable>("term_variable.code", codes, std::nullopt);
}

std::shared_ptr<TermVariable> TermVariable::getCachedTermVariableForCode(const std::string& code) {
    // The lambda is the loader for a miss, so its null for an absent row is what marks the code as
    // missing locally.
    return AppRecordCache::lookupRefreshingMisses<TermVariable>(code, [&] { return initWithTermVariableCode(code); });
}

std::shared_ptr<TermVariable> TermVariable::initWithTermVariableCode(const std::string& code) {
    if (code.empty()) return nullptr;
    return AppRecordQueries::loadByKey<TermVariable>([&](TermVariable& v) { v.setCode(code); });
}
