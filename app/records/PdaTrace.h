// PdaTrace: the trace of one login (table "pda_trace", key traceid, pda): device, application, database and
// operating-system versions, the user and the time. Written locally with its change-log row (PdaTraceLog, table
// "pda_trace_log"), so the synchroniser carries it to the server; the device never reads it back.
//
//     ns::Error error;
//     bool saved = PdaTrace::insertPdaTraceForIuserCode("U1", &error);
//
// Threads: any thread; the save takes a connection from the holder.
#pragma once

#include <memory>
#include <string>

#include "ns/Error.h"
#include "orm/NEBOrmModel.h"

#define PDA_TRACE_COLUMNS(X)                     \
    X(traceid, setTraceid, NSNumber)             \
    X(pda, setPda, NSString)                     \
    X(ipadname, setIpadname, NSString)           \
    X(macaddress, setMacaddress, NSString)       \
    X(version_orvan, setVersion_orvan, NSString) \
    X(curdate, setCurdate, NSDate)               \
    X(iuser, setIuser, NSString)                 \
    X(status, setStatus, NSNumber)               \
    X(ios_version, setIos_version, NSString)     \
    X(iccid, setIccid, NSString)                 \
    X(imei, setImei, NSString)                   \
    X(serial_number, setSerial_number, NSString) \
    X(device_model, setDevice_model, NSString)   \
    X(appname, setAppname, NSString)             \
    X(dbversion, setDbversion, NSString)

class PdaTrace : public NEBOrmModel {
    NEB_RECORD(PdaTrace, NEBOrmModel, PDA_TRACE_COLUMNS)

    // Writes the trace row of a login of the user (and its INSERT log row); true when saved, else false with the
    // record layer's error.
    static bool insertPdaTraceForIuserCode(const std::string& iuser, ns::Error* error);
};

class PdaTraceLog : public PdaTrace {
    NEB_RECORD(PdaTraceLog, PdaTrace, NEB_LOG_COLUMNS)
};
