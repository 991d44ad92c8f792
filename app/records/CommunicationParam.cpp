/*
 * Loads communication sets either by a select that takes a language or by primary key through the
 * class cache. The select path suits a caller who needs a given language; the cached path runs
 * initWithCommunicationParamCode as its loader on a miss. Registration ties the set to its
 * language descriptions by class name and gives the relation to channels a two-column key.
 */
#include "records/CommunicationParam.h"

#include "SetupClasses/SettingsBundle.h"
#include "orm/NEBOrmSelectStatement.h"
#include "records/AppRecordCache.h"
#include "records/AppRecordQueries.h"

NEB_RECORD_DEFINE(CommunicationParam, [](NEBOrmClass& c) {
    c.setTable("communication_param")
        .setPrimaryKey({"code"})
        .setAutoIncremented(false)
        .setLangDescrModelClass("CommunicationParamLangDescr");
})
NEB_RECORD_DEFINE(CommunicationParamLangDescr, [](NEBOrmClass& c) {
    c.setTable("communication_param_lang_descr").setPrimaryKey({"code", "language"}).setAutoIncremented(false);
})
NEB_RECORD_DEFINE(CommunicationParamRelWay, [](NEBOrmClass& c) {
    // The pair is the key, so a set lists a channel at most once, while one channel may belong to
    // several sets.
    c.setTable("communication_param_rel_way")
        .setPrimaryKey({"communication_param", "communication_way"})
        .setAutoIncremented(false);
})

std::shared_ptr<CommunicationParam> CommunicationParam::getCommunicationParamForCode(const std::string& code,
                                                                                     const std::string& language) {
    auto select = NEBOrmSelectStatement::initWithModel(&staticOrmClass(), language);
    // The table name is part of the column because communication_param_lang_descr has a code
    // column as well.
    select->whereOperatorValue("communication_param.code", "=", ns::Value(code));
    auto rows = select->query<CommunicationParam>();
    // Code is the primary key, so there is at most one row to choose from and no ordering is
    // needed.
    return rows.empty() ? nullptr : rows.front();
}

std::shared_ptr<CommunicationParam> CommunicationParam::getCommunicationParamForCode(const std::string& code) {
    const ns::Value language = SettingsBundle::languageSelection();
    // A null language selection becomes an empty text, which asks for the table's own description.
    return getCommunicationParamForCode(code, language.isNull() ? std::string() : language.stringValue());
}

std::string CommunicationParam::getDescrForCommunicationParam(const CommunicationParam* param) {
    return AppRecordCache::describeRecord(param);
}

std::shared_ptr<CommunicationParam> CommunicationParam::cachedCommunicationParamWithCode(const std::string& code) {
    return AppRecordCache::lookup<CommunicationParam>(code, [&] { return initWithCommunicationParamCode(code); });
}

std::shared_ptr<CommunicationParam> CommunicationParam::initWithCommunicationParamCode(const std::string& code) {
    // An empty code ends here, before any record is built or query run.
    if (code.empty()) return nullptr;
    return AppRecordQueries::loadByKey<CommunicationParam>([&](CommunicationParam& p) { p.setCode(code); });
}
