// The download of customers' data parts from the server's customer data transfer procedure, and the check of a
// local customer against the server.
#include "records/CustomerModelMethods.h"

#include <algorithm>
#include <vector>

#include "GeneralClasses/CheckConnection.h"
#include "GeneralClasses/Globals.h"
#include "GeneralClasses/JSON.h"
#include "SetupClasses/InfoPlist.h"
#include "ns/Log.h"
#include "ns/Strings.h"
#include "orm/NEBDbConnection.h"
#include "records/Customer.h"
#include "records/RecordHelpers.h"

namespace {

// The call of the transfer procedure: the session's values and the code(s) as literals through the server literal
// writer, each part as a parameter of its plain key with its value as a number (a key that is not a plain name is
// never sent).
std::string transferStatement(const std::string& sentCodes, bool several,
                              const CustomerModelMethods::CustomerParts& parts) {
    const std::shared_ptr<Globals>& globals = Globals::sharedSingletonInstance();
    std::string statement = "exec [dbo].[spc_orvan_customer_data_transfer] @version_orvan = N'" +
                            recordhelpers::procedureLiteralBody(InfoPlist::appVersion().string()) +
                            "', @dbversion = N'" +
                            recordhelpers::procedureLiteralBody(InfoPlist::dbVersion().string()) + "',@pda = N'" +
                            recordhelpers::procedureLiteralBody(globals->pda()) + "'  ,@iuser = N'" +
                            recordhelpers::procedureLiteralBody(globals->iuserCode().value_or("")) + "', @store = N'" +
                            recordhelpers::procedureLiteralBody(globals->storeCode().value_or("")) + "' ";
    CustomerModelMethods::CustomerParts asked = parts;
    if (asked.empty()) asked = CustomerModelMethods::allCustomerDbToBeUpdatedDictionary();
    for (const auto& [part, value] : asked)
        if (recordhelpers::isPlainName(part)) statement += " , @" + part + " = " + std::to_string(value) + " ";
    statement += std::string(several ? " , @customercode_multi = N'" : " , @customercode = N'") +
                 recordhelpers::procedureLiteralBody(sentCodes) + "'";
    return statement;
}

struct Download {
    std::shared_ptr<Customer> customer;  // the single customer, loaded from the local database
    bool ran{false};                     // the answered statements ran (none answered counts)
};

Download download(const std::optional<std::string>& code, const std::optional<std::string>& codes,
                  const CustomerModelMethods::CustomerParts& parts, ns::Error* error) {
    if (error) *error = ns::Error();
    const std::string single = code.value_or("");
    const std::string list = codes.value_or("");
    // The list wins over the single code; a single code holding "," names no customer.
    std::string sent;
    bool several = false;
    bool singleCustomer = false;
    if (!list.empty()) {
        sent = list;
        several = list.find(',') != std::string::npos;
    } else if (!single.empty() && single.find(',') == std::string::npos) {
        sent = single;
        singleCustomer = true;
    } else {
        if (error) *error = ns::Error("NoCustomerString", 0);
        return {};
    }

    ns::Error failure;
    Download answer;
    if (CheckConnection::sharedCheckConnection()->isConnectionEnabledForSynchroUrl()) {
        const std::optional<std::vector<std::string>> statements =
            JSON::sendToJSONQuery(transferStatement(sent, several, parts), &failure);
        if (!failure.isSet())
            answer.ran = !statements || statements->empty() ||
                         NEBDbConnection::executeStatementsFromArray(*statements, &failure);
    }
    // Whatever arrived, the cached copies of these customers are stale now.
    std::vector<std::string> dropped = ns::componentsSeparatedBy(list, ",");
    if (!single.empty()) dropped.push_back(single);
    Customer::uncacheCustomerForCodes(dropped);
    if (failure.isSet()) {
        if (error) *error = failure;
        answer.ran = false;
        return answer;
    }
    if (singleCustomer) answer.customer = Customer::initWithCustomer(single);
    return answer;
}

}  // namespace

std::shared_ptr<Customer> CustomerModelMethods::getCustomerFromServerWithCodeOrCommaSeparatedCustomerCodes(
    const std::optional<std::string>& code, const std::optional<std::string>& codes, const CustomerParts& parts,
    ns::Error* error) {
    return download(code, codes, parts, error).customer;
}

std::shared_ptr<Customer> CustomerModelMethods::getCustomerFromServerWithCode(const std::string& code) {
    return getCustomerFromServerWithCode(code, {}, nullptr);
}

std::shared_ptr<Customer> CustomerModelMethods::getCustomerFromServerWithCode(const std::string& code,
                                                                              const CustomerParts& parts) {
    return getCustomerFromServerWithCode(code, parts, nullptr);
}

std::shared_ptr<Customer> CustomerModelMethods::getCustomerFromServerWithCode(const std::string& code,
                                                                              const CustomerParts& parts,
                                                                              ns::Error* error) {
    return download(code, std::nullopt, parts, error).customer;
}

bool CustomerModelMethods::getCustomersFromServerWithCommaSeparatedCodes(const std::string& codes,
                                                                         const CustomerParts& parts, ns::Error* error) {
    if (codes.empty()) {
        // Nothing is named; the cache has nothing to drop either.
        if (error) *error = ns::Error("NoCustomerString", 0);
        return false;
    }
    return download(std::nullopt, codes, parts, error).ran;
}

bool CustomerModelMethods::getCustomersFromServerWithCommaSeparatedCodes(const std::string& codes,
                                                                         const CustomerParts& parts) {
    return getCustomersFromServerWithCommaSeparatedCodes(codes, parts, nullptr);
}

std::shared_ptr<Customer> CustomerModelMethods::getCustomerFromServerAndCheckWithCustomerFromDatabase(
    const std::shared_ptr<Customer>& customer) {
    if (!customer) return nullptr;
    std::shared_ptr<Customer> result = customer;
    const std::string code = customer->code().string();
    if (!code.empty() && CheckConnection::sharedCheckConnection()->isConnectionEnabledForSynchroUrl()) {
        if (std::shared_ptr<ns::Object> criterion =
                AppNeighbours::customerSearch()->criterionForColumn("customer", "code", code)) {
            ns::Error error;
            const std::vector<std::shared_ptr<Customer>> found =
                fetchCustomersServerSideForCriteria({criterion}, false, false, &error);
            // The server matches codes by their beginning: only the row of this very customer stands for it.
            std::shared_ptr<Customer> same;
            for (const std::shared_ptr<Customer>& row : found)
                if (row && row->code().string() == code) {
                    same = row;
                    break;
                }
            if (!error.isSet() && same) {
                // A download that fails leaves the customer as it was given, rather than none.
                if (std::shared_ptr<Customer> selected =
                        getCustomerFromServerOrLocallyForCustomerFromList(same, customer, nullptr))
                    result = selected;
            }
        }
    }
    if (checkAndApplyValidateInfoForCustomer(result)) saveValidateInfoForCustomer(result);
    return result;
}

std::shared_ptr<Customer> CustomerModelMethods::getCustomerFromServerAndCheckWithCustomerCode(const std::string& code) {
    std::shared_ptr<Customer> local = Customer::initWithCustomer(code);
    if (!local) return nullptr;
    return getCustomerFromServerAndCheckWithCustomerFromDatabase(local);
}

bool CustomerModelMethods::saveValidateInfoForCustomer(const std::shared_ptr<Customer>& customer) {
    if (!customer) return false;
    try {
        customer->prepareUpdate();
        customer->saveOnConnection(nullptr);
        return true;
    } catch (const std::exception& failure) {
        ns::NSLog("Customer " + customer->code().string() + ": the changed validity was not saved: " + failure.what());
        return false;
    }
}
