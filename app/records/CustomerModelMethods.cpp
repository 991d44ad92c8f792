// The download of customers' data parts from the server's customer data transfer procedure.
#include "records/CustomerModelMethods.h"

#include <algorithm>
#include <vector>

#include "GeneralClasses/CheckConnection.h"
#include "GeneralClasses/Globals.h"
#include "GeneralClasses/JSON.h"
#include "SetupClasses/InfoPlist.h"
#include "Synchro/ServerTextLiteral.h"
#include "ns/Strings.h"
#include "orm/NEBDbConnection.h"
#include "records/Customer.h"

namespace {

// The customer's data parts the server's transfer procedure knows; every part is sent when none is named.
constexpr const char* kAllParts[] = {"customer",
                                     "custcategory_tran",
                                     "club_customer",
                                     "customer_signature",
                                     "customer_card",
                                     "custgroupcolor_customer",
                                     "custgroupcolor2_customer",
                                     "customer_info",
                                     "customer_notes",
                                     "customer_loyal_per_store",
                                     "customer_loyal",
                                     "customer_pr_tran",
                                     "customer_term"};

std::string literalBody(std::string_view text) {
    return serverLiteralBody(text, ServerLiteralPlace::procedureArgument);
}

std::string textOf(const ns::Value& value) { return value.isString() ? value.string() : std::string(); }

// A part key becomes a parameter name: only letters, digits and "_" may.
bool isPlainName(std::string_view name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

std::string transferStatement(const std::string& codes, const std::map<std::string, int>& parts) {
    const std::shared_ptr<Globals>& globals = Globals::sharedSingletonInstance();
    std::string statement = "exec [dbo].[spc_orvan_customer_data_transfer] @version_orvan = N'" +
                            literalBody(textOf(InfoPlist::appVersion())) + "', @dbversion = N'" +
                            literalBody(textOf(InfoPlist::dbVersion())) + "',@pda = N'" + literalBody(globals->pda()) +
                            "'  ,@iuser = N'" + literalBody(globals->iuserCode().value_or("")) + "', @store = N'" +
                            literalBody(globals->storeCode().value_or("")) + "' ";
    std::map<std::string, int> asked = parts;
    if (asked.empty())
        for (const char* part : kAllParts) asked[part] = 1;
    for (const auto& [part, value] : asked)
        if (isPlainName(part)) statement += " , @" + part + " = " + std::to_string(value) + " ";
    const bool several = codes.find(',') != std::string::npos;
    statement +=
        std::string(several ? " , @customercode_multi = N'" : " , @customercode = N'") + literalBody(codes) + "'";
    return statement;
}

}  // namespace

bool CustomerModelMethods::getCustomersFromServerWithCommaSeparatedCodes(const std::string& codes,
                                                                         const std::map<std::string, int>& parts,
                                                                         ns::Error* error) {
    if (error) *error = ns::Error();
    if (codes.empty()) {
        if (error) *error = ns::Error("NoCustomerString", 0);
        return false;
    }
    ns::Error failure;
    bool ran = false;
    if (CheckConnection::sharedCheckConnection()->isConnectionEnabledForSynchroUrl()) {
        const std::optional<std::vector<std::string>> statements =
            JSON::sendToJSONQuery(transferStatement(codes, parts), &failure);
        if (!failure.isSet())
            ran = !statements || statements->empty() ||
                  NEBDbConnection::executeStatementsFromArray(*statements, &failure);
    }
    // Whatever arrived, the cached copies of these customers are stale now.
    Customer::uncacheCustomerForCodes(ns::componentsSeparatedBy(codes, ","));
    if (error && failure.isSet()) *error = failure;
    return ran && !failure.isSet();
}
