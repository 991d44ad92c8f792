// RemoteSetupIpad: the device's and a store's first data from the server. During a login it asks the server
// procedure spc_orvan_initialization for one data module at a time and runs the statements answered in the local
// database; each module done is recorded in the device's set-up record (SetupIpad), so a module is never fetched
// twice and an interrupted set-up resumes at the first module not yet done.
//
//     ns::Error error;
//     if (!RemoteSetupIpad::setupIpadWithAttendance(attendance, &error)) show(error);
//     if (!RemoteSetupIpad::setupStoreWithAttendance(attendance, &error)) show(error);
//
// Threads: synchronous; each call blocks until the server answered and the statements ran, so callers run it off
// the main thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "SetupClasses/SetupIpad.h"
#include "ns/Error.h"

class Attendance;

class RemoteSetupIpad : public SetupIpad {
public:
    // The device's modules ("attendance" locally, then "log_master", "log_item"); true at once when the device is
    // set up. False with the error of the failing step.
    static bool setupIpadWithAttendance(const std::shared_ptr<Attendance>& attendance, ns::Error* error);
    // The attendance's store: the eight first-store modules, or "log_update_store" once the device has an initial
    // store; true at once when the store is set up. False with an error for an attendance without a store.
    static bool setupStoreWithAttendance(const std::shared_ptr<Attendance>& attendance, ns::Error* error);
    // Runs the modules not yet done for the key, in order; stops at the first failure. False for an empty list.
    static bool executeModules(const std::vector<std::string>& modules, const std::shared_ptr<Attendance>& attendance,
                               const std::string& keyCode, const std::string& procedureCode, ns::Error* error);
    // Fetches one module (an empty user code is the session's current user) and runs its statements in one
    // transaction. False with the web service's or the database's error.
    static bool executeProcedureFor(const std::string& procedureCode, const std::string& iuserCode,
                                    const std::string& storeCode, const std::string& tbname, ns::Error* error);
    // The procedure call without the module parameter: " @name = N'value'" parameters, each value written by the
    // server's literal writer (quotes doubled), so that no value can end the call's text. Empty user and store
    // codes are left out; the retail edition adds the stored cash register when there is one. The procedure code
    // does not enter the text.
    static std::string getProcedureSyntaxFor(const std::string& procedureCode, const std::string& iuserCode,
                                             const std::string& storeCode);
};
