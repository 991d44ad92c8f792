// The session delegate: what the application tells the session globals about the session (current user and
// store, whether the idle timer may run) and what it does for them (analytics, crash reports, the data reset).
//
// Every operation is optional. The base class answers each one with a default that means "not implemented", and
// Globals then behaves as without a delegate:
//   - queries answer std::nullopt (an implementation answers a value, or nullopt where it has none);
//   - actions that Globals would otherwise perform itself answer false ("not handled"); an implementation that
//     takes the action over answers true;
//   - actions without a fallback are empty (the event or error is dropped).
// Globals passes itself first to every call. Calls come from any thread unless noted; an implementation must
// not call back into Globals from iuserCodeForGlobals or storeCodeForGlobals (they are asked on every stamp).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ns/Error.h"
#include "ns/Value.h"

class AlertControllerMethods;
class Globals;

class GlobalsMethodsDelegate {
public:
    virtual ~GlobalsMethodsDelegate() = default;

    // The code of the current session's user; asked afresh at every Globals::iuserCode(). Default: nullopt.
    virtual std::optional<std::string> iuserCodeForGlobals(Globals& /*globals*/) { return std::nullopt; }
    // The code of the current session's store; asked afresh at every Globals::storeCode(). Default: nullopt.
    virtual std::optional<std::string> storeCodeForGlobals(Globals& /*globals*/) { return std::nullopt; }
    // Whether the user-idle timer may run; false keeps it stopped. Asked on the main thread at every restart of
    // the timer. Default: nullopt, and the timer is armed.
    virtual std::optional<bool> shouldActivateUserIdleTimerForGlobals(Globals& /*globals*/) { return std::nullopt; }
    // Records an analytics event; the parameters are a dictionary or nil. Default: the event is dropped.
    virtual void globalsRecordEventWithNameAndParameters(Globals& /*globals*/, const std::string& /*name*/,
                                                         const ns::Value& /*parameters*/) {}
    // Records an error for crash reporting. Default: the error is dropped.
    virtual void globalsRecordError(Globals& /*globals*/, const ns::Error& /*error*/) {}
    // Prepares and shows the support mail about that alert in the application's own way and answers true;
    // Globals then does nothing else. Default: false, and Globals sends its default support mail.
    virtual bool globalsSendEmailToSupportForAlertControllerMethods(
        Globals& /*globals*/, const std::shared_ptr<AlertControllerMethods>& /*alert*/) {
        return false;
    }
    // Resets the application's data in the application's own way and answers true; Globals then does nothing
    // else. Default: false, and Globals performs its default reset.
    virtual bool globalsReinstallApp(Globals& /*globals*/) { return false; }
};
