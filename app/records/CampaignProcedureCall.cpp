#include "records/CampaignProcedureCall.h"

#include <cctype>

#include "Categories/NSStringAdditions.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/Globals.h"
#include "GeneralClasses/JSON.h"
#include "SetupClasses/InfoPlist.h"
#include "Synchro/ServerTextLiteral.h"
#include "records/Campaign.h"
#include "records/RecordValues.h"

namespace {

// A value as N'...': it stays one literal and reaches the server unchanged.
std::string literal(const std::string& text) { return serverTextLiteral(text, ServerLiteralPlace::procedureArgument); }

std::string dateText(const ns::Value& value) {
    return value.isDate() ? GlobalFormatters::dbDateFormatter()->stringFromDate(value.dateValue()) : textOf(value);
}

void refuse(ns::Error* error, const std::string& what) {
    ns::setError(
        error, ns::Error::withDescription(CampaignProcedureCall::kErrorDomain, CampaignProcedureCall::kRefusedNameCode,
                                          "Not a plain name: " + what));
}

}  // namespace

bool CampaignProcedureCall::isPlainName(const std::string& name) {
    if (name.empty()) return false;
    for (unsigned char c : name)
        if (!std::isalnum(c) && c != '_') return false;
    return true;
}

std::optional<std::string> CampaignProcedureCall::statementForCriteria(const std::vector<CampaignCriterion>& criteria,
                                                                       const Campaign& campaign, ns::Error* error) {
    ns::setError(error, ns::Error());
    const std::string procedure = textOf(campaign.proc_name());
    if (!isPlainName(procedure)) {
        refuse(error, "procedure");
        return std::nullopt;
    }
    const auto globals = Globals::sharedSingletonInstance();
    std::string call = "exec [dbo].[" + procedure + "]  @campaign = " + literal(textOf(campaign.code())) +
                       ", @store = " + literal(globals->storeCode().value_or("")) +
                       ", @iuser = " + literal(globals->iuserCode().value_or("")) +
                       " , @pda = " + literal(globals->pda()) +
                       " , @version_orvan = " + literal(textOf(InfoPlist::appVersion())) +
                       ", @dbversion = " + literal(textOf(InfoPlist::dbVersion()));
    for (const CampaignCriterion& criterion : criteria) {
        if (criterion.columnName == "campaign" || criterion.columnName == "notes") continue;
        if (!isPlainName(criterion.columnName)) {
            refuse(error, "criterion");
            return std::nullopt;
        }
        if (criterion.columnName == "dateperiod" && criterion.valueObject.isDictionary()) {
            call += " ,@fdate = " + literal(dateText(criterion.valueObject["fromDate"]));
            call += " ,@tdate = " + literal(dateText(criterion.valueObject["toDate"]));
            continue;
        }
        const std::string value = criterion.valueObject.isDate() ? dateText(criterion.valueObject) : criterion.value;
        call += " ,@" + criterion.columnName + " = " + literal(value);
    }
    return call;
}

std::optional<std::vector<std::string>> CampaignProcedureCall::executeStoreProcedureForCriteria(
    const std::vector<CampaignCriterion>& criteria, const Campaign& campaign, ns::Error* error) {
    std::optional<std::string> statement = statementForCriteria(criteria, campaign, error);
    if (!statement) return std::nullopt;
    ns::Error failure;
    // The rows are read as they stand: a field value may hold quotes and semicolons, which the statement reader of
    // the client would interpret.
    const ns::Value rows = JSON::getDataArrayForQuery(*statement, JSON_QUERY, JSON_URL_SYNCHRO, &failure);
    if (failure.isSet()) {
        ns::setError(error, failure);
        return std::nullopt;
    }
    std::vector<std::string> out;
    if (!rows.isArray()) return out;
    for (const ns::Value& row : rows.array())
        if (row[SYNC_GET_STATEMENT].isString()) out.push_back(row[SYNC_GET_STATEMENT].string());
    return out;
}
