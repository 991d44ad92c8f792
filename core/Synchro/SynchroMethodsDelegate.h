// The synchroniser's delegate: the object the application hands to the synchroniser at start-up
// (SynchroDB::setSynchroDelegate, held strongly), through which it allows passes and supplies its own GET
// procedures, its work after data has arrived and its follow-up procedures after a send.
//
// Every operation is optional. The base class answers each one with a default that means "not implemented", and
// the synchroniser then calls the default of SynchroMethods::defaultMethods() (never a subclass) instead:
//   - queries answer std::nullopt (an implementation answers a value; an empty list is an answer);
//   - actions answer false ("not handled"); an implementation answers true.
// The synchroniser passes itself first to every call. Calls come from the synchroniser's background queue; the
// connection passed is the synchroniser's own, open for the duration of the call only (never keep it).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

class NEBDbConnection;
class SynchroDB;
class SynchroStatus;

class SynchroMethodsDelegate {
public:
    virtual ~SynchroMethodsDelegate() = default;

    // Asked at the start of every pass: true lets the pass run. Default: nullopt, and the synchroniser asks
    // SynchroMethods::shouldEnableSynchro() (NO), so without an answer no pass ever runs.
    virtual std::optional<bool> shouldBeEnabledSynchroDB(SynchroDB& /*synchro*/) { return std::nullopt; }

    // Asked while preparing a GET pass, once per table of the chosen packet: the GET statuses of the table, each
    // with its procedure call text in procedureTransfer. An empty list removes the table from every GET packet list.
    // Default: nullopt, and SynchroMethods::getSynchroStatusProceduresArrayForTbname() is used.
    virtual std::optional<std::vector<std::shared_ptr<SynchroStatus>>>
    synchroDBSynchroStatusGetArrayForTbnameWithDbConnection(SynchroDB& /*synchro*/, const std::string& /*tbname*/,
                                                            NEBDbConnection* /*connection*/) {
        return std::nullopt;
    }

    // Called after each fetched statement was executed, inside the transaction of its call's statements (it commits
    // or rolls back with them), with the GET status it belongs to and the statement text. Default: false, and
    // SynchroMethods::doSomethingAfterGettingDataForSynchroStatus() is called.
    virtual bool synchroDBDoSomethingAfterGettingWithDbConnectionForStatement(SynchroDB& /*synchro*/,
                                                                              SynchroStatus& /*status*/,
                                                                              NEBDbConnection* /*connection*/,
                                                                              const std::string& /*statement*/) {
        return false;
    }

    // Called after a GET status is done, when at least one of its statements named a table (the status's
    // tablesMutableArray). Default: false, and SynchroMethods::doSomethingAfterFinishGettingDataForSynchroStatus()
    // is called.
    virtual bool synchroDBDoSomethingAfterFinishGetting(SynchroDB& /*synchro*/, SynchroStatus& /*status*/) {
        return false;
    }

    // Asked after a table's rows were sent and marked sent: statuses to append to the send queue, each with
    // procedureTransfer holding a complete statement text and no tableStatement; an empty list adds nothing.
    // Default: nullopt, and SynchroMethods::getSynchroStatusProcedureForSendSynchroStatus() is used.
    virtual std::optional<std::vector<std::shared_ptr<SynchroStatus>>>
    synchroDBSynchroStatusSendArrayAfterSendingWithDbConnection(SynchroDB& /*synchro*/, SynchroStatus& /*status*/,
                                                                NEBDbConnection* /*connection*/) {
        return std::nullopt;
    }
};
