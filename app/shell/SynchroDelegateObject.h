// SynchroDelegateObject: the application's delegate of the core synchroniser. A plain object without state of its
// own: the start-up screen makes a new one each time it starts the synchroniser for a session, and the synchroniser
// holds it strongly.
//
//     SynchroDB::sharedInstance()->setSynchroDelegate(std::make_shared<SynchroDelegateObject>());
//
// It decides whether a pass may run: once the device setup has been found complete (remembered for the run, never
// asked again), while the core globals have a device identifier, a current user and a current store. Its other
// answers come from the application's procedure classes: the GET statuses of a table and the work after a table's
// rows arrived from SynchroGetProcedures, the follow-up procedures after a send from SynchroSendProcedures.
//
// Threads: asked on the synchroniser's background queue with its connection; the remembered setup flag is safe from
// any thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Synchro/SynchroMethodsDelegate.h"

class SynchroDelegateObject : public SynchroMethodsDelegate {
public:
    // YES when the device setup is complete and the core globals' pda, iuserCode and storeCode are neither nil nor
    // empty, tested in that order.
    std::optional<bool> shouldBeEnabledSynchroDB(SynchroDB& synchro) override;
    // SynchroGetProcedures' automatic GET statuses of the table.
    std::optional<std::vector<std::shared_ptr<SynchroStatus>>> synchroDBSynchroStatusGetArrayForTbnameWithDbConnection(
        SynchroDB& synchro, const std::string& tbname, NEBDbConnection* connection) override;
    // SynchroGetProcedures' work after each statement (none).
    bool synchroDBDoSomethingAfterGettingWithDbConnectionForStatement(SynchroDB& synchro, SynchroStatus& status,
                                                                      NEBDbConnection* connection,
                                                                      const std::string& statement) override;
    // SynchroGetProcedures' work after a status's rows arrived (caches emptied).
    bool synchroDBDoSomethingAfterFinishGetting(SynchroDB& synchro, SynchroStatus& status) override;
    // SynchroSendProcedures' follow-up procedures of a sent table.
    std::optional<std::vector<std::shared_ptr<SynchroStatus>>>
    synchroDBSynchroStatusSendArrayAfterSendingWithDbConnection(SynchroDB& synchro, SynchroStatus& status,
                                                                NEBDbConnection* connection) override;

    // The rule itself, without a synchroniser.
    static bool shouldEnableSynchro();
    // Whether the setup was found complete in this run.
    static bool isSetupCompletedFlag();
    // Tests: forget that the setup was found complete, as a new run would.
    static void resetSetupCompletedFlagForTesting();
};
