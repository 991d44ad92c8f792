/*
 * Answers the synchroniser's questions by handing them to the GET and send procedure classes, and
 * decides itself whether synchronising may run. That decision joins a process-wide flag for the
 * finished device setup with the session values in Globals, which are read afresh on each call.
 */
#include "shell/SynchroDelegateObject.h"

#include <atomic>

#include "GeneralClasses/Globals.h"
#include "shell/RemoteSetupIpad.h"
#include "shell/SynchroGetProcedures.h"
#include "shell/SynchroSendProcedures.h"

namespace {

// The device setup does not become incomplete again during a run, so once found complete it is not read again
// (the setup record is a file).
std::atomic<bool>& setupCompleted() {
    // One flag for the whole process, shared by all delegate objects; atomic because different
    // threads may read and set it.
    static std::atomic<bool> completed{false};
    return completed;
}

// A missing value and an empty one both count as no text.
bool hasText(const std::optional<std::string>& value) { return value && !value->empty(); }

}  // namespace

std::optional<bool> SynchroDelegateObject::shouldBeEnabledSynchroDB(SynchroDB&) { return shouldEnableSynchro(); }

std::optional<std::vector<std::shared_ptr<SynchroStatus>>>
SynchroDelegateObject::synchroDBSynchroStatusGetArrayForTbnameWithDbConnection(SynchroDB&, const std::string& tbname,
                                                                               NEBDbConnection* connection) {
    return SynchroGetProcedures::shared().getSynchroStatusProceduresArrayForTbname(tbname, connection);
}

bool SynchroDelegateObject::synchroDBDoSomethingAfterGettingWithDbConnectionForStatement(SynchroDB&,
                                                                                         SynchroStatus& status,
                                                                                         NEBDbConnection* connection,
                                                                                         const std::string& statement) {
    SynchroGetProcedures::shared().doSomethingAfterGettingDataForSynchroStatus(status, connection, statement);
    // The result is a constant: it says nothing about how the work went.
    return true;
}

bool SynchroDelegateObject::synchroDBDoSomethingAfterFinishGetting(SynchroDB&, SynchroStatus& status) {
    SynchroGetProcedures::shared().doSomethingAfterFinishGettingDataForSynchroStatus(status);
    return true;
}

std::optional<std::vector<std::shared_ptr<SynchroStatus>>>
SynchroDelegateObject::synchroDBSynchroStatusSendArrayAfterSendingWithDbConnection(SynchroDB&, SynchroStatus& status,
                                                                                   NEBDbConnection* connection) {
    return SynchroSendProcedures::shared().getSynchroStatusProcedureForSendSynchroStatus(status, connection);
}

bool SynchroDelegateObject::shouldEnableSynchro() {
    if (!setupCompleted().load()) {
        // Only a positive answer is remembered; while setup is unfinished, each call asks the
        // set-up record again. Two threads arriving together may both ask, and both then store the
        // same true.
        if (!RemoteSetupIpad::isSetupCompleted()) return false;
        setupCompleted().store(true);
    }
    const std::shared_ptr<Globals>& globals = Globals::sharedSingletonInstance();
    // Not cached, so synchronising stops being allowed as soon as the user or the store is
    // cleared.
    return !globals->pda().empty() && hasText(globals->iuserCode()) && hasText(globals->storeCode());
}

// Reads the flag alone, so false can also mean that shouldEnableSynchro has not yet looked at a
// finished setup.
bool SynchroDelegateObject::isSetupCompletedFlag() { return setupCompleted().load(); }

void SynchroDelegateObject::resetSetupCompletedFlagForTesting() { setupCompleted().store(false); }
