/*
 * Brings a device, and then a store, to its first local data by asking a server procedure for one
 * named module after another and running the SQL statements it answers. The two setup entry points
 * choose a module list and a key; executeModules walks that list, using executeProcedureFor for
 * the fetch and the inherited set-up record for the marks. A mark is written only after its step
 * succeeded, and the mark for the key as a whole comes last, so a failed run leaves the key open
 * for another call.
 */
#include "shell/RemoteSetupIpad.h"

#include "GeneralClasses/Globals.h"
#include "GeneralClasses/JSON.h"
#include "SetupClasses/InfoPlist.h"
#include "Synchro/ServerTextLiteral.h"
#include "Synchro/SynchroStatus.h"
#include "orm/NEBDbConnection.h"
#include "records/Attendance.h"
#include "records/RecordValues.h"
#include "shell/AppSettings.h"
#include "shell/GlobalsDelegateObject.h"
#include "ui/Device.h"

namespace {

constexpr const char* kProcedure = "exec dbo.spc_orvan_initialization";
constexpr const char* kDeviceProcedureCode = "master";
constexpr const char* kStoreProcedureCode = "store";
// The device's local step: the attendances of earlier installations are cleared once.
constexpr const char* kAttendanceModule = "attendance";
constexpr const char* kErrorDomain = "RemoteSetupIpad";

// The order of the list is the order of fetching, and each name serves both as the @tbname
// argument and as the module's key in the set-up record.
const std::vector<std::string>& deviceModules() {
    static const std::vector<std::string> modules = {"log_master", "log_item"};
    return modules;
}

const std::vector<std::string>& firstStoreModules() {
    static const std::vector<std::string> modules = {"log_master_store", "log_notif", "log_send",     "log_customer",
                                                     "log_other",        "log_at",    "log_campaign", "log_agenda"};
    return modules;
}

const std::vector<std::string>& laterStoreModules() {
    static const std::vector<std::string> modules = {"log_update_store"};
    return modules;
}

// One " @name = N'value'" parameter: the value through the server's literal writer, so that a quote in it stays
// part of the value and cannot end the call's text early.
std::string parameter(const char* lead, const std::string& value) {
    // The lead brings its own comma and spacing: " ,@tbname = " with log_item gives " ,@tbname =
    // N'log_item'".
    return std::string(lead) + "N'" + serverLiteralBody(value, ServerLiteralPlace::procedureArgument) + "'";
}

// A null attendance gives an empty code, which executeProcedureFor replaces with the session's
// user; an empty store code gets no such replacement.
std::string iuserOf(const std::shared_ptr<Attendance>& attendance) {
    return attendance ? textOf(attendance->iuser()) : std::string();
}

std::string storeOf(const std::shared_ptr<Attendance>& attendance) {
    return attendance ? textOf(attendance->store()) : std::string();
}

}  // namespace

bool RemoteSetupIpad::setupIpadWithAttendance(const std::shared_ptr<Attendance>& attendance, ns::Error* error) {
    ns::setError(error, ns::Error());
    if (isSetupCompletedForPda()) return true;

    SynchroStatus::checkAndInsertLogInitialSynchroStatus();
    const std::string pda = Globals::sharedSingletonInstance()->pda();
    // This step has its own mark, so a retry after a failed module fetch does not delete
    // attendances a second time. The attendance passed in is spared.
    if (!isSetupCompletedForKeycode(pda, kAttendanceModule)) {
        if (!Attendance::deleteAllExcept(attendance.get(), error)) return false;
        if (!setSetupCompletedForKeyCode(pda, kAttendanceModule, error)) return false;
    }
    if (!executeModules(deviceModules(), attendance, pda, kDeviceProcedureCode, error)) return false;
    // The empty module name stands for the whole key and is written only once every device module
    // is done.
    return setSetupCompletedForKeyCode(pda, "", error);
}

bool RemoteSetupIpad::setupStoreWithAttendance(const std::shared_ptr<Attendance>& attendance, ns::Error* error) {
    ns::setError(error, ns::Error());
    const std::string store = storeOf(attendance);
    if (isSetupCompletedForStore(store)) return true;
    if (store.empty()) {
        // Nothing to key the set-up record with: the modules would be fetched for no store and never marked done.
        ns::setError(error, ns::Error::withDescription(kErrorDomain, 0, "The attendance has no store."));
        return false;
    }

    // Read once, before the modules run, because it picks both the list and the final mark. The
    // device's first store runs the eight modules and is marked with initialStore; a store set up
    // after that runs log_update_store and gets the empty mark.
    const bool later = isInitialStoreSetupCompletedForPda();
    const std::vector<std::string>& modules = later ? laterStoreModules() : firstStoreModules();
    if (!executeModules(modules, attendance, store, kStoreProcedureCode, error)) return false;
    return setSetupCompletedForKeyCode(store, later ? "" : initialStore, error);
}

bool RemoteSetupIpad::executeModules(const std::vector<std::string>& modules,
                                     const std::shared_ptr<Attendance>& attendance, const std::string& keyCode,
                                     const std::string& procedureCode, ns::Error* error) {
    ns::setError(error, ns::Error());
    if (modules.empty()) return false;
    const std::string iuser = iuserOf(attendance);
    const std::string store = storeOf(attendance);
    for (const std::string& module : modules) {
        // If log_master was marked and log_item failed, the next call skips log_master here and
        // goes straight to log_item.
        if (isSetupCompletedForKeycode(keyCode, module)) continue;
        if (!executeProcedureFor(procedureCode, iuser, store, module, error)) return false;
        // Marking comes after the statements ran; an interruption between the two makes the module
        // run again rather than go missing.
        if (!setSetupCompletedForKeyCode(keyCode, module, error)) return false;
    }
    return true;
}

bool RemoteSetupIpad::executeProcedureFor(const std::string& procedureCode, const std::string& iuserCode,
                                          const std::string& storeCode, const std::string& tbname, ns::Error* error) {
    ns::setError(error, ns::Error());
    std::string iuser = iuserCode;
    if (iuser.empty()) iuser = Globals::sharedSingletonInstance()->iuserCode().value_or("");

    const std::string sql = getProcedureSyntaxFor(procedureCode, iuser, storeCode) + parameter(" ,@tbname = ", tbname);
    // A local error, so that a failed query is recognised whether or not the caller passed one to
    // fill.
    ns::Error failure;
    const std::optional<std::vector<std::string>> statements = JSON::sendToJSONQuery(sql, &failure);
    if (failure.isSet()) {
        ns::setError(error, failure);
        return false;
    }
    // No statements (an empty module) is a module done.
    if (!statements || statements->empty()) return true;
    return NEBDbConnection::executeStatementsFromArray(*statements, error);
}

std::string RemoteSetupIpad::getProcedureSyntaxFor(const std::string& /*procedureCode*/, const std::string& iuserCode,
                                                   const std::string& storeCode) {
    std::string sql = kProcedure;
    // This parameter is always present and has no comma, which is why all those after it can start
    // with one.
    sql += parameter(" @version_orvan = ", textOf(InfoPlist::appVersion()));
    sql += parameter(", @dbversion = ", textOf(InfoPlist::dbVersion()));
    sql += parameter(" ,@appname = ", textOf(InfoPlist::appName()));
    sql += parameter(" ,@pda = ", Globals::sharedSingletonInstance()->pda());
    // The parameters are passed by name, so leaving one out does not shift the others.
    if (!iuserCode.empty()) sql += parameter(" ,@iuser = ", iuserCode);
    if (!storeCode.empty()) sql += parameter(" ,@store = ", storeCode);
    sql += parameter(" ,@version_ios = ", ui::Device::currentDevice()->systemVersion());
    if (AppSettings::isRetailProduct()) {
        const std::string cashRegister = GlobalsDelegateObject::cashRegisterCode();
        if (!cashRegister.empty()) sql += parameter(",@cash_register = ", cashRegister);
    }
    return sql;
}
