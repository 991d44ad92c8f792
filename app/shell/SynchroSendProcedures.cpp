/*
 * Decides what the server runs after the device has sent rows of a table. The hook looks at the
 * direction and table of the sent status, writes a loyalty recalculation or an item-balance
 * calculation as the text of a procedure call, and leaves the answer to the core when neither
 * applies. The loyalty call depends on the sent rows, from which the customer codes are collected
 * first, while the balance call carries the session's values alone.
 */
#include "shell/SynchroSendProcedures.h"

#include <algorithm>
#include <set>

#include "GeneralClasses/Globals.h"
#include "SetupClasses/InfoPlist.h"
#include "ns/Strings.h"
#include "records/Customer.h"
#include "records/CustomerLoyalMethods.h"
#include "records/Document.h"
#include "shell/ShellHelpers.h"

namespace {

constexpr std::int64_t kSaleTranType = 2;
constexpr std::int64_t kReturnTranType = 3;

// " @version_orvan = N'..', @dbversion = N'..',@iuser = N'..',@store = N'..',@pda = N'..'"
std::string sessionParameters() {
    // The text starts with a space and ends without a comma, so it can directly follow a procedure
    // name and be followed by ",@name = ..". Missing user or store codes are written from empty
    // strings, which keeps the parameter list complete.
    const std::shared_ptr<Globals>& globals = Globals::sharedSingletonInstance();
    return " @version_orvan = N'" + shellhelpers::procedureLiteralBody(InfoPlist::appVersion().string()) +
           "', @dbversion = N'" + shellhelpers::procedureLiteralBody(InfoPlist::dbVersion().string()) +
           "',@iuser = N'" + shellhelpers::procedureLiteralBody(globals->iuserCode().value_or("")) + "',@store = N'" +
           shellhelpers::procedureLiteralBody(globals->storeCode().value_or("")) + "',@pda = N'" +
           shellhelpers::procedureLiteralBody(globals->pda()) + "'";
}

// The customer codes whose loyalty points the sent rows change.
std::vector<std::string> customerCodesOfSentRows(const SynchroStatus& sent, NEBDbConnection* connection) {
    const std::string table = sent.tbname().string();
    std::vector<std::string> codes;
    if (table == "gt") {
        // The set drops duplicates and sorts the codes: rows for C3, C1 and C3 give C1, C3.
        std::set<std::string> distinct;
        for (const auto& row : sent.transferDataArray()) {
            const ns::Value customer = row->valueForKey("customer");
            if (customer.isString() && !customer.string().empty()) distinct.insert(customer.string());
        }
        codes.assign(distinct.begin(), distinct.end());
    } else if (table == "dt") {
        for (const auto& row : sent.transferDataArray()) {
            const ns::Value customer = row->valueForKey("customer");
            if (!customer.isString() || customer.string().empty() || customer.string() == Customer::defCustomerCode())
                continue;
            // Only accepted customers are in the list, so a row turned away for its document type
            // does not block a later one: with C1 in a type 5 document and then in a type 2
            // document, the second row adds the code. Testing here also spares the document lookup
            // for codes already taken.
            if (std::find(codes.begin(), codes.end(), customer.string()) != codes.end()) continue;
            const ns::Value doccode = row->valueForKey("doccode");
            if (doccode.isString() && !doccode.string().empty()) {
                // A document type that cannot be found does not exclude the row.
                if (std::shared_ptr<Document> type = Document::cachedDocument(doccode.string(), connection)) {
                    const std::int64_t tranType = type->tranType();
                    if (tranType != kSaleTranType && tranType != kReturnTranType) continue;
                }
            }
            codes.push_back(customer.string());
        }
    }
    return codes;
}

}  // namespace

const SynchroSendProcedures& SynchroSendProcedures::shared() {
    static const SynchroSendProcedures methods;
    return methods;
}

SynchroStatusArray SynchroSendProcedures::getSynchroStatusProcedureForSendSynchroStatus(
    SynchroStatus& status, NEBDbConnection* connection) const {
    if (status.tipos().string() != SYNC_ACTION_SEND)
        return SynchroMethods::getSynchroStatusProcedureForSendSynchroStatus(status, connection);
    const std::string table = status.tbname().string();
    const std::string tipos = status.tipos().string();
    SynchroStatusArray next;
    if ((table == "dt" || table == "gt") &&
        CustomerLoyalMethods::isCustomerLoyalModuleActiveUsingDbConnection(connection)) {
        if (SynchroStatusPtr loyal = spcOrvanLoyal(status, tipos, connection)) next.push_back(loyal);
    }
    if (table == "pt") next.push_back(spcOrvanCalcItemBalance(status, tipos, connection));
    // The core is asked only when no call was made above, for example when "dt" rows leave no
    // customer; its statuses are not added to the ones made here.
    if (next.empty()) return SynchroMethods::getSynchroStatusProcedureForSendSynchroStatus(status, connection);
    return next;
}

SynchroStatusPtr SynchroSendProcedures::spcOrvanLoyal(const SynchroStatus& sent, const std::string& tipos,
                                                      NEBDbConnection* connection) {
    if (sent.transferDataArray().empty()) return nullptr;
    const std::vector<std::string> codes = customerCodesOfSentRows(sent, connection);
    const std::string joined = ns::joined(codes, ",");
    if (joined.empty()) return nullptr;
    SynchroStatusPtr status = SynchroStatus::synchroStatusForPacket(SyncPostSendPACKET, kLoyalTable, tipos);
    // The codes C1 and C3 give @customer_multi = N'C1,C3', a total of 2 and the infoObject
    // "C1,C3".
    status->setProcedureTransfer("exec dbo.spc_orvan_loyal_multi" + sessionParameters() + ",@customer_multi = N'" +
                                 shellhelpers::procedureLiteralBody(joined) + "'");
    status->setTotal_statements(ns::Value(static_cast<std::int64_t>(codes.size())));
    status->setInfoObject(ns::Value(joined));
    return status;
}

SynchroStatusPtr SynchroSendProcedures::spcOrvanCalcItemBalance(const SynchroStatus&, const std::string& tipos,
                                                                NEBDbConnection*) {
    SynchroStatusPtr status = SynchroStatus::synchroStatusForPacket(SyncPostSendPACKET, kItemBalanceTable, tipos);
    status->setProcedureTransfer("exec dbo.spc_orvan_calc_item_balance" + sessionParameters());
    return status;
}
