// SynchroDelegateObject: the application's delegate of the core synchroniser. A plain object without state of its
// own: the start-up screen makes a new one each time it starts the synchroniser for a session, and the synchroniser
// holds it strongly.
//
//     SynchroDB::sharedInstance()->setSynchroDelegate(std::make_shared<SynchroDelegateObject>());
//
// It decides whether a pass may run: once the device setup has been found complete (remembered for the run, never
// asked again), while the core globals have a device identifier, a current user and a current store. Its other
// answers are the protocol's defaults (the synchroniser's own procedures).
//
// Threads: asked on the synchroniser's background queue; the remembered setup flag is safe from any thread.
#pragma once

#include <optional>

#include "Synchro/SynchroMethodsDelegate.h"

class SynchroDelegateObject : public SynchroMethodsDelegate {
public:
    // YES when the device setup is complete and the core globals' pda, iuserCode and storeCode are neither nil nor
    // empty, tested in that order.
    std::optional<bool> shouldBeEnabledSynchroDB(SynchroDB& synchro) override;

    // The rule itself, without a synchroniser.
    static bool shouldEnableSynchro();
    // Whether the setup was found complete in this run.
    static bool isSetupCompletedFlag();
    // Tests: forget that the setup was found complete, as a new run would.
    static void resetSetupCompletedFlagForTesting();
};
