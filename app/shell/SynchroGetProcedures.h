// SynchroGetProcedures: the application's GET procedures over the core synchroniser's defaults. Class operations
// only; the one object that stands for the class (shared()) carries the overrides of the SynchroMethods hooks:
//
//   - which statuses fetch a table: the change-log modules as the core makes them, with the activities ("log_at")
//     first when the agenda or campaigns are refreshed by hand, and the item balances through their own procedure;
//   - the cash register of the retail edition added to the synchronisation call;
//   - the record caches emptied after a table's rows arrived (and the screens asked to translate again when the
//     translations or the column labels changed);
//   - the manual refresh of one table, which list screens start with a pull-to-refresh gesture:
//
//     SynchroGetProcedures::refreshGetSynchroStatusForTbname("log_agenda", [](bool arrived, auto error, auto s) {
//         ...  // on the main queue: end the refresh indicator, report error or a status's error_text
//     });
//
// Threads: the hooks run on the synchroniser's background thread with the connection it passes. The manual refresh
// reads its statuses on the caller's thread, calls the server on a global queue, and applies the statements, posts
// "postSynchroNotification" and calls the completion on the main queue.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Synchro/SynchroMethods.h"
#include "Synchro/SynchroStatus.h"
#include "ns/Error.h"

class SynchroGetProcedures : public SynchroMethods {
public:
    // (whether any status brought data, the error or nullopt, the statuses)
    using RefreshCompletion = std::function<void(bool dataArrived, const std::optional<ns::Error>& error,
                                                 const SynchroStatusArray& statuses)>;

    // The object that stands for the class. Created on first use (thread-safe), never destroyed.
    static const SynchroGetProcedures& shared();

    // The automatic GET statuses of a table: the statuses below with manual execution off.
    SynchroStatusArray getSynchroStatusProceduresArrayForTbname(const std::string& tbname,
                                                                NEBDbConnection* connection) const override;
    // The core's statuses of the table; by hand, "log_agenda" and "log_campaign" are preceded by the statuses of
    // "log_at"; "item_balance" is the one status of spcRemoteRefreshItemBalance(). Raises what the status lookup
    // raises.
    SynchroStatusArray getSynchroStatusProceduresArrayForTbname(const std::string& tbname, NEBDbConnection* connection,
                                                                bool manualExecution) const;
    // A new (unsaved) status, packet "Balance", direction GET, whose call asks the server for the item balances
    // newer than the newest sales and inventory balances on the device (their dbupddate and dbupdid, read on the
    // connection; a missing one leaves its parameters out, so the server sends everything).
    SynchroStatusPtr spcRemoteRefreshItemBalance(const std::string& tbname, NEBDbConnection* connection) const;
    // The core's synchronisation call; in the retail edition, when it is not empty and the session has a cash
    // register code, followed by ",@cash_register = N'<code>'".
    std::string getProcedureTransferSyntaxForSynchroStatus(const SynchroStatus& status) const override;
    // After a status's rows arrived, for each table it wrote: empties the cache of the table's record class (see
    // recordClassNameForTable), of the loyalty scenarios for a loyalty-policy table and of the translations for the
    // column labels; posts RefreshLanguageNotif on the main queue when the translations or the labels were reset.
    void doSomethingAfterFinishGettingDataForSynchroStatus(SynchroStatus& status) const override;

    // The record class of a table: its name parts at "_" each with a capital first letter ("pt_loyal" PtLoyal);
    // else for a "Cust..." name the fifth letter in capitals ("custcategory_tran" CustCategoryTran); else with every
    // "color" written "Color" ("custgroupcolor_customer" CustGroupColorCustomer). Nullopt when none of these names
    // a class.
    static std::optional<std::string> recordClassNameForTable(const std::string& tbname);

    // The manual refresh of one table (see the file comment). The completion is called once: at once (on the
    // caller's thread) with NO when no connection could be had, the statuses could not be made (the error) or there
    // are none; otherwise on the main queue after the statements were applied in one transaction (an exception
    // rolls it back and becomes the error, domain its reason, code 0). Each status is saved, so the next automatic
    // pass goes on from there.
    static void refreshGetSynchroStatusForTbname(const std::string& tbname, RefreshCompletion completion);

private:
    SynchroGetProcedures() = default;
};
