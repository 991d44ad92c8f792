// SynchroSendProcedures: the follow-up procedures the server runs after the device has sent documents. Class
// operations only; the one object that stands for the class (shared()) overrides the SynchroMethods hook the
// synchroniser calls after a table's rows were sent and marked sent:
//
//   - after "dt" (document headers) or "gt" (gift exchanges), while the customer-loyalty module is active: the
//     recalculation of the loyalty points of the customers concerned ("spc_orvan_loyal_multi"), a status of
//     packet "PostSend" and table "Loyal" whose infoObject carries their codes joined by ",", so the session can
//     download the new balances when it has been run;
//   - after "pt" (document lines): the item-balance calculation ("spc_orvan_calc_item_balance").
//
//     SynchroStatusArray next = SynchroSendProcedures::shared().getSynchroStatusProcedureForSendSynchroStatus(s, c);
//
// Threads: called on the synchroniser's background thread with its connection; holds no state.
#pragma once

#include <string>

#include "Synchro/SynchroMethods.h"
#include "Synchro/SynchroStatus.h"

class SynchroSendProcedures : public SynchroMethods {
public:
    static constexpr const char* kLoyalTable = "Loyal";
    static constexpr const char* kItemBalanceTable = "ItemBalance";

    // The object that stands for the class. Created on first use (thread-safe), never destroyed.
    static const SynchroSendProcedures& shared();

    // The statuses to send after the sent status (see the file comment); empty for any direction but "SEND".
    SynchroStatusArray getSynchroStatusProcedureForSendSynchroStatus(SynchroStatus& status,
                                                                     NEBDbConnection* connection) const override;

    // The loyalty recalculation of the customers of the sent change-log rows: for "gt" every distinct customer; for
    // "dt" each customer once, in row order, leaving out rows without a customer, the default customer and rows
    // whose document type is known and is neither a sale (2) nor a return (3). Null when nothing was sent, for any
    // other table, or when no customer is left. total_statements is the number of codes.
    static SynchroStatusPtr spcOrvanLoyal(const SynchroStatus& sent, const std::string& tipos,
                                          NEBDbConnection* connection);
    // The item-balance calculation, made for every send of "pt".
    static SynchroStatusPtr spcOrvanCalcItemBalance(const SynchroStatus& sent, const std::string& tipos,
                                                    NEBDbConnection* connection);

private:
    SynchroSendProcedures() = default;
};
