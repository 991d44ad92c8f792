/*
 * Finds contact channels by communication set, by code list or by single code, and turns channel
 * codes into the channel types they stand for. Code lists go through the class cache:
 * getSortedCachedCommunicationWaysWithCodes fetches what is missing in one go, then restores the
 * caller's order and drops repeats. The type methods build on that result, each a thin layer over
 * the one before: codes text to code list, code list to types text, types text to the e-mail test.
 * The overloads without a language use the one selected in the settings.
 */
#include "records/CommunicationWay.h"

#include <algorithm>

#include "SetupClasses/SettingsBundle.h"
#include "ns/Strings.h"
#include "orm/NEBOrmSelectStatement.h"
#include "records/AppRecordCache.h"
#include "records/AppRecordQueries.h"
#include "records/RecordHelpers.h"
#include "records/RecordValues.h"

NEB_RECORD_DEFINE(CommunicationWay, [](NEBOrmClass& c) {
    // hasSelected lives in the record only; listing it here keeps it out of the SQL, as the table
    // has no such column.
    c.setTable("communication_way")
        .setPrimaryKey({"code"})
        .setAutoIncremented(false)
        .setLangDescrModelClass("CommunicationWayLangDescr")
        .setColumnsThatExistInModelButNotInDatabase({"hasSelected"});
})
NEB_RECORD_DEFINE(CommunicationWayLangDescr, [](NEBOrmClass& c) {
    c.setTable("communication_way_lang_descr").setPrimaryKey({"code", "language"}).setAutoIncremented(false);
})

const std::map<std::string, std::string>& CommunicationWay::getTypeWayDictionaryForCustomerColumns() {
    // Built once on first use and shared by all callers, so the returned reference stays valid.
    // Both "sms" and "mobile" lead to the mobile column.
    static const std::map<std::string, std::string> types{{"mail", "address"},  {"email", "email"},
                                                          {"phone", "phone1"},  {"sms", "mobile"},
                                                          {"mobile", "mobile"}, {"phones", "phone1,mobile"}};
    return types;
}

CommunicationWay::Ways CommunicationWay::fetchAllActiveCommunicationWaysForCommunicationParam(
    const std::string& param, const std::string& language) {
    auto select = NEBOrmSelectStatement::initWithModel(&staticOrmClass(), language);
    // The join both limits the channels to the set and supplies the sort column, so without a set
    // there is neither limit nor order.
    if (!param.empty()) {
        select->join("communication_param_rel_way");
        select->joinOnOperatorValue("communication_param_rel_way.communication_param", "=", ns::Value(param));
        select->joinOnOperatorColumn("communication_param_rel_way.communication_way", "=", "communication_way.code");
        select->orderBy("communication_param_rel_way.sort");
    }
    // Applies with or without a set: an inactive channel is left out even when a set still relates
    // to it.
    select->whereOperatorValue("communication_way.active", "=", ns::Value(1));
    select->distinct(true);
    return select->query<CommunicationWay>();
}

CommunicationWay::Ways CommunicationWay::fetchAllActiveCommunicationWaysForCommunicationParam(
    const std::string& param) {
    return fetchAllActiveCommunicationWaysForCommunicationParam(param, textOf(SettingsBundle::languageSelection()));
}

CommunicationWay::Ways CommunicationWay::fetchAllActiveCommunicationWaysForCodesArray(
    const std::vector<std::string>& codes, const std::string& language) {
    // Without codes there is nothing to match, and returning here avoids an IN condition with an
    // empty list.
    if (codes.empty()) return {};
    auto select = NEBOrmSelectStatement::initWithModel(&staticOrmClass(), language);
    select->whereOperatorValue("communication_way.active", "=", ns::Value(1));
    select->whereOperatorValue("communication_way.code", "IN", recordhelpers::codesValue(codes));
    return select->query<CommunicationWay>();
}

CommunicationWay::Ways CommunicationWay::fetchAllActiveCommunicationWaysForCodesArray(
    const std::vector<std::string>& codes) {
    return fetchAllActiveCommunicationWaysForCodesArray(codes, textOf(SettingsBundle::languageSelection()));
}

CommunicationWay::Ways CommunicationWay::getSortedCachedCommunicationWaysWithCodes(
    const std::vector<std::string>& codes) {
    // One fetch covers every missing code; the ways fetched are kept under their own codes.
    Ways found = AppRecordCache::lookupMany<CommunicationWay>(
        codes,
        [](const std::vector<std::string>& missing) { return fetchAllActiveCommunicationWaysForCodesArray(missing); },
        [](const CommunicationWay& way) { return textOf(way.code()); });
    // Gives the index of the first occurrence of the way's code. For codes {"3", "1", "3"}, way 3
    // gets 0 and way 1 gets 1, so a repeated code has one position.
    auto position = [&codes](const CommunicationWay& way) {
        return std::find(codes.begin(), codes.end(), textOf(way.code())) - codes.begin();
    };
    // The sort must come before the removal of repeats, because std::unique drops only neighbours
    // that are equal. With codes {"3", "1", "3"} and ways 3, 1, 3 found, sorting gives 3, 3, 1 and
    // the removal leaves 3, 1.
    std::stable_sort(found.begin(), found.end(),
                     [&](const auto& a, const auto& b) { return position(*a) < position(*b); });
    // A code given twice answers its way once.
    found.erase(std::unique(found.begin(), found.end(),
                            [](const auto& a, const auto& b) { return textOf(a->code()) == textOf(b->code()); }),
                found.end());
    return found;
}

void CommunicationWay::cacheToCommunicationWaysMutableDictionary(const Ways& ways) {
    // Null entries and ways without a code are skipped, since the code is the cache key.
    for (const auto& way : ways)
        if (way && !textOf(way->code()).empty()) AppRecordCache::store(staticOrmClass(), textOf(way->code()), *way);
}

std::shared_ptr<CommunicationWay> CommunicationWay::cachedCommunicationWayWithCode(const std::string& code) {
    return AppRecordCache::lookup<CommunicationWay>(code, [&] { return initWithCommunicationWayCode(code); });
}

std::shared_ptr<CommunicationWay> CommunicationWay::initWithCommunicationWayCode(const std::string& code) {
    if (code.empty()) return nullptr;
    return AppRecordQueries::loadByKey<CommunicationWay>([&](CommunicationWay& w) { w.setCode(code); });
}

std::string CommunicationWay::getTypeWaysForCommunicationWayCodes(const std::vector<std::string>& codes) {
    std::vector<std::string> types;
    for (const auto& way : getSortedCachedCommunicationWaysWithCodes(codes)) {
        const std::string type = textOf(way->typeway());
        // A linear search keeps the types in order of first appearance: ways of type sms, email,
        // sms give "sms,email". Ways without a type add nothing, so the joined text has no empty
        // parts.
        if (!type.empty() && std::find(types.begin(), types.end(), type) == types.end()) types.push_back(type);
    }
    return ns::joined(types, ",");
}

std::string CommunicationWay::getTypeWaysForCommunicationWayCodesString(const std::string& codes) {
    // Returns before splitting, so an empty text is not looked up as a code.
    if (codes.empty()) return {};
    return getTypeWaysForCommunicationWayCodes(ns::componentsSeparatedBy(codes, ","));
}

bool CommunicationWay::communicationWaysCodesContainsEmailComminucation(const std::string& codes) {
    // Searches the joined text rather than comparing whole types. Among the types of
    // getTypeWayDictionaryForCustomerColumns only "email" contains that text; "mail,sms" gives
    // false.
    return getTypeWaysForCommunicationWayCodesString(codes).find("email") != std::string::npos;
}

std::string CommunicationWay::getDescrForCommunicationWay(const CommunicationWay* way) {
    return AppRecordCache::describeRecord(way);
}
