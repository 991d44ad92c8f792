/*
 * Collects the details of the device, the application and the user into one new record and saves
 * it through the record layer, reporting the outcome both as a boolean and as an error.
 */
#include "records/PdaTrace.h"

#include "GeneralClasses/GlobalMethods.h"
#include "GeneralClasses/Globals.h"
#include "SetupClasses/InfoPlist.h"
#include "ui/Device.h"

NEB_RECORD_DEFINE(PdaTrace, [](NEBOrmClass& c) {
    c.setTable("pda_trace").setPrimaryKey({"traceid", "pda"}).setAutoIncremented(false).setLogModelClass("PdaTraceLog");
})
NEB_RECORD_DEFINE(PdaTraceLog, [](NEBOrmClass& c) {
    c.setTable("pda_trace_log")
        .setPrimaryKey({"log_id"})
        .setAutoIncremented(true)
        .setNotNull({})
        .setLogModelClass("")
        .setEnableOriginalRecord(false);
})

bool PdaTrace::insertPdaTraceForIuserCode(const std::string& iuser, ns::Error* error) {
    auto trace = std::make_shared<PdaTrace>();
    const std::shared_ptr<ui::Device>& device = ui::Device::currentDevice();
    // traceid and pda form the key and nothing numbers the row automatically, so both must be set
    // before the save.
    trace->setTraceid(GlobalMethods::keydate());
    trace->setPda(Globals::sharedSingletonInstance()->pda());
    trace->setIpadname(device->name());
    // The macaddress column receives the vendor identifier's UUID, not a network hardware address.
    trace->setMacaddress(device->identifierForVendor().uuidString());
    trace->setVersion_orvan(InfoPlist::appVersion());
    trace->setAppname(InfoPlist::appName());
    trace->setDbversion(InfoPlist::dbVersion());
    trace->setCurdate(ns::Date::now());
    trace->setIuser(iuser);
    trace->setStatus(1);
    trace->setIos_version(device->systemVersion());
    trace->setDevice_model(device->model());
    // The save reports into a local error, so the return value can be worked out whatever the
    // caller passed as error.
    ns::Error saveError;
    NEBOrmModel::saveModel(trace, &saveError);
    ns::setError(error, saveError);
    return !saveError.isSet();
}
