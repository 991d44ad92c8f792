#include "shell/SynchroDelegateObject.h"

#include <atomic>

#include "GeneralClasses/Globals.h"
#include "shell/RemoteSetupIpad.h"

namespace {

// The device setup does not become incomplete again during a run, so once found complete it is not read again
// (the setup record is a file).
std::atomic<bool>& setupCompleted() {
    static std::atomic<bool> completed{false};
    return completed;
}

bool hasText(const std::optional<std::string>& value) { return value && !value->empty(); }

}  // namespace

std::optional<bool> SynchroDelegateObject::shouldBeEnabledSynchroDB(SynchroDB&) { return shouldEnableSynchro(); }

bool SynchroDelegateObject::shouldEnableSynchro() {
    if (!setupCompleted().load()) {
        if (!RemoteSetupIpad::isSetupCompleted()) return false;
        setupCompleted().store(true);
    }
    const std::shared_ptr<Globals>& globals = Globals::sharedSingletonInstance();
    return !globals->pda().empty() && hasText(globals->iuserCode()) && hasText(globals->storeCode());
}

bool SynchroDelegateObject::isSetupCompletedFlag() { return setupCompleted().load(); }

void SynchroDelegateObject::resetSetupCompletedFlagForTesting() { setupCompleted().store(false); }
