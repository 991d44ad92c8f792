/*
 * Finds the consent parameterisation that applies to a club and judges a customer's consent
 * against it. A lookup goes from store to country, then through the class cache to a query for the
 * current store. The record found supplies the channels, the customer columns they use and the
 * list of required answers. The completeness check and the alert message share one parser and one
 * acceptance rule, so they agree on which answers are missing.
 */
#include "records/TermParam.h"

#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/Globals.h"
#include "ns/Dispatch.h"
#include "ns/Strings.h"
#include "orm/NEBDbConnection.h"
#include "records/AppNeighbours.h"
#include "records/AppRecordCache.h"
#include "records/CommunicationWay.h"
#include "records/CustomerTerm.h"
#include "records/RecordValues.h"
#include "records/TermVariable.h"

NEB_RECORD_DEFINE(TermParam, [](NEBOrmClass& c) {
    // term_param itself lacks these two columns; the active query fills them from
    // term_param_per_store through its aliases, so they must match the alias names.
    c.setTable("term_param")
        .setPrimaryKey({"code"})
        .setAutoIncremented(false)
        .setColumnsThatExistInModelButNotInDatabase({"term_store", "gdpr_step"});
})
NEB_RECORD_DEFINE(TermParamPerStore, [](NEBOrmClass& c) {
    // The dates are outside the key, so one parameterisation has a single validity period for each
    // country, store and club.
    c.setTable("term_param_per_store")
        .setPrimaryKey({"term_param", "country", "store", "club"})
        .setAutoIncremented(false);
})

namespace {

// The query spells out the same "*" in its text, so both must change together.
constexpr const char* kAllStores = "*";
constexpr const char* kAmbiguousTitleKey = "alertTitleError";
constexpr const char* kAmbiguousMessage = "Wrong term_param parameterization";
// The one-action (OK) kind of the base alerts.
constexpr int kOneActionAlert = 0;

// Every value is bound: the country, the current store, the time twice and the club.
constexpr const char* kActiveParameterisationQuery =
    "SELECT term_param.*, a.store AS term_store, a.gdpr_step AS gdpr_step FROM term_param "
    "INNER JOIN term_param_per_store a ON (a.term_param = term_param.code AND a.country = ? "
    "AND (a.store = ? OR a.store = '*') AND a.expiredate >= ? AND a.fdateactive <= ?) AND a.club = ? "
    "ORDER BY (CASE WHEN a.store = '*' THEN 1 ELSE 0 END) ASC";

std::optional<std::string> storeCountry(const std::string& store) {
    auto defaults = AppNeighbours::sessionRecords()->storeDefaults(store);
    if (!defaults) return std::nullopt;
    return defaults->country;
}

// Callers may be on any thread, so the alert is queued and the lookup returns without waiting for
// it. The title is translated when the block runs.
void postAmbiguityAlert() {
    ns::dispatchAsync(ns::mainQueue(), [] {
        AppNeighbours::alerts()->showAlert(
            kOneActionAlert, AppNeighbours::sessionRecords()->translate(kAmbiguousTitleKey), kAmbiguousMessage);
    });
}

}  // namespace

// The store given serves only to find the country; the query matches the current store. With S1
// current and S2 in the same country, asking for S2 gives the row that applies to S1. A store in
// another country is refused, since the current store's rows say nothing about it.
std::shared_ptr<TermParam> TermParam::cachedTermParamForClubAndStoreCode(const std::string& club,
                                                                         const std::string& store) {
    if (club.empty() || store.empty()) return nullptr;
    std::optional<std::string> country = storeCountry(store);
    if (!country) return nullptr;
    const std::string current = Globals::sharedSingletonInstance()->storeCode().value_or(std::string());
    if (store != current) {
        std::optional<std::string> currentCountry = storeCountry(current);
        if (!currentCountry || *currentCountry != *country) return nullptr;
    }
    return cachedTermParamForClubAndCountry(club, *country);
}

std::shared_ptr<TermParam> TermParam::cachedTermParamForClubAndCountry(const std::string& club,
                                                                       const std::string& country) {
    if (club.empty() || country.empty()) return nullptr;
    // The country comes first in the key: club "GOLD" in country "GR" is kept under "GR|GOLD".
    // Validity dates are tested in the read, not on a hit.
    return AppRecordCache::lookup<TermParam>(country + "|" + club,
                                             [&] { return getActiveTermParmForSelectedClub(club, country); });
}

std::shared_ptr<TermParam> TermParam::getActiveTermParmForSelectedClub(const std::string& club,
                                                                       const std::string& country) {
    if (club.empty()) return nullptr;
    // A current store without a record matches only the rows for every store.
    std::optional<std::string> current = Globals::sharedSingletonInstance()->storeCode();
    // An SQL comparison with NULL is never true, so the bound null leaves just the "*" branch of
    // the condition.
    const ns::Value store = current && storeCountry(*current) ? ns::Value(*current) : ns::Value::null();
    // One time value serves both date limits, so they are tested against the same instant; both
    // limits are inclusive.
    const ns::Value now(GlobalFormatters::dbDateTimeFormatter()->stringFromDate(ns::Date::now()));
    const ns::Value rows = NEBDbConnection::classQuery(kActiveParameterisationQuery,
                                                       ns::Array{ns::Value(country), store, now, now, ns::Value(club)},
                                                       &staticOrmClass(), nullptr);
    if (!rows.isArray() || rows.count() == 0) return nullptr;
    if (rows.count() > 2) {
        postAmbiguityAlert();
        return nullptr;
    }
    // One store row beside one "*" row is the normal override and counts 1. Two rows for "S1"
    // count 2 and are ambiguous.
    int storeRows = 0;
    for (const ns::Value& row : rows.array())
        if (auto param = row.objectAs<TermParam>(); param && textOf(param->term_store()) != kAllStores) ++storeRows;
    if (storeRows > 1) {
        postAmbiguityAlert();
        return nullptr;
    }
    // The query sorts "*" last, so the first row is the store's own whenever there is one.
    return rows.at(0).objectAs<TermParam>();
}

// The optional tells "not read yet" from "read and empty", so an empty result is not queried
// again. The returned reference is valid only as long as this object lives.
const std::vector<std::string>& TermParam::communicationCodesArray() {
    if (!m_communicationCodes) {
        std::vector<std::string> codes;
        for (const auto& way :
             CommunicationWay::fetchAllActiveCommunicationWaysForCommunicationParam(textOf(communication_param())))
            codes.push_back(textOf(way->code()));
        m_communicationCodes = std::move(codes);
    }
    return *m_communicationCodes;
}

// Each channel's type is looked up in a map of comma-separated column names: an entry "a,b" adds
// two columns. A type without an entry adds none.
std::vector<std::string> TermParam::getCustomerColumnsForCommunicationParam() {
    const auto& types = CommunicationWay::getTypeWayDictionaryForCustomerColumns();
    std::vector<std::string> columns;
    for (const auto& way : CommunicationWay::getSortedCachedCommunicationWaysWithCodes(communicationCodesArray())) {
        auto found = types.find(textOf(way->typeway()));
        if (found == types.end()) continue;
        for (const std::string& column : ns::componentsSeparatedBy(found->second, ",")) columns.push_back(column);
    }
    return columns;
}

// The list " term,, term_variable1" gives "term" and "term_variable1"; an empty list gives no
// requirements.
std::vector<std::string> TermParam::acceptedFieldsOfGdprStep() const {
    std::vector<std::string> fields;
    for (const std::string& item : ns::componentsSeparatedBy(textOf(accepted_fields_gdpr_step()), ",")) {
        std::string field = ns::trimmingWhitespaceAndNewlines(item);
        if (!field.empty()) fields.push_back(std::move(field));
    }
    return fields;
}

bool TermParam::isAcceptedFieldOfGdprStepSatisfied(const std::string& field, const CustomerTerm& consent) {
    // A null answer counts as not accepted, as does any number other than 1.
    auto accepted = [](const ns::Value& answer) { return !answer.isNull() && answer.integerValue() == 1; };
    if (field == "term") return accepted(consent.accepted_term());
    if (field == "term_loyalty_policy") return accepted(consent.accepted_loyalty());
    if (field == "term_variable1") return accepted(consent.accepted_variable1());
    if (field == "term_variable2") return accepted(consent.accepted_variable2());
    if (field == "term_variable3") return accepted(consent.accepted_variable3());
    // Returning false here would make a consent impossible to complete, because no answer could
    // satisfy an unknown name.
    return true;
}

bool TermParam::hasCompletedAcceptedFieldsOfGdprStepForCustomerTerm(const CustomerTerm& consent) const {
    for (const std::string& field : acceptedFieldsOfGdprStep())
        if (!isAcceptedFieldOfGdprStepSatisfied(field, consent)) return false;
    return true;
}

std::string TermParam::getAlertMessageForAcceptedFieldOfGdprStepForCustomerTerm(const CustomerTerm& consent) const {
    auto translate = [](const char* key) { return AppNeighbours::sessionRecords()->translate(key); };
    // The variable's code comes from this parameterisation, while its answer comes from the
    // consent.
    auto variableLabel = [](const ns::Value& code) {
        std::shared_ptr<TermVariable> variable = TermVariable::getCachedTermVariableForCode(textOf(code));
        return variable ? textOf(variable->label()) : std::string();
    };
    std::string list;
    for (const std::string& field : acceptedFieldsOfGdprStep()) {
        if (isAcceptedFieldOfGdprStepSatisfied(field, consent)) continue;
        std::string name;
        if (field == "term") name = translate("labelTermsAndConditions");
        else if (field == "term_loyalty_policy") name = translate("labelLoyaltyTerms");
        else if (field == "term_variable1") name = variableLabel(term_variable1());
        else if (field == "term_variable2") name = variableLabel(term_variable2());
        else if (field == "term_variable3") name = variableLabel(term_variable3());
        // A variable without a record or label has no name to show; skipping it avoids a stray
        // separator.
        if (name.empty()) continue;
        if (!list.empty()) list += ", ";
        list += name;
    }
    // The placeholder is replaced as plain text, not formatted, so other percent signs in the
    // translation stay as they are.
    return ns::replacingOccurrences(translate("alertMessageAcceptMoreTermsRequired"), "%@", list,
                                    ns::CompareOptions::literal);
}
