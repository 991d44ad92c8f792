// AppCrashReportingTool: the one way to the crash reporter and the analytics client. Both are a local log here: one
// plain-text line per started reporter, event, user property and error, appended to "CrashReporting.log" in the
// application's library folder (logFilePath()).
//
// Reporting is active unless the general settings list switches it off: "CRASH_REPORTING" is read from the list
// only (a user default of that key is ignored); a missing value, or a debug build, means active. The answer is read
// on the first question and kept for the run; when inactive every operation does nothing.
//
//     AppCrashReportingTool::checkAndEnable();                       // once at launch
//     AppCrashReportingTool::applyUserName("U1");                    // user property "User_Name"
//     AppCrashReportingTool::logEventName("Start_Attendance", parameters, 1);
//     AppCrashReportingTool::recordError(error);                     // stamped with "Crash Date"
//
// Lines (tab-separated, the first field the moment of writing, new lines inside values written as "\n"):
//     <date>  START
//     <date>  EVENT  <name>  <key>=<value>, ...            a custom event with its parameters
//     <date>  LOGIN  <name>  success=<YES|NO>  <key>=<value>, ...   an event with a status
//     <date>  PROPERTY  <name>=<value>
//     <date>  ERROR  <domain>  <code>  <description>  Crash Date=<display date and time>  user=<code>  id=<pda>
//
// Threads: every operation may be called from any thread; lines are written whole, one writer at a time.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "ns/Error.h"
#include "ns/Value.h"

class AppCrashReportingTool {
public:
    AppCrashReportingTool() = delete;

    // Read on the first call and kept for the run.
    static bool isActive();
    // Starts the reporters: writes the START line. Called once at launch.
    static void checkAndEnable();
    // A custom event; parameters is a dictionary or nil.
    static void logEventName(const std::string& name, const ns::Value& parameters);
    // status: 1 success, 0 failure (a login event with the name as method); nullopt a custom event.
    static void logEventName(const std::string& name, const ns::Value& parameters, std::optional<int> status);
    // The user properties "User_Name", "Pda" and "Store"; the user name and the device identifier are also the
    // crash reporter's user name and identifier, written with every error.
    static void applyUserName(const std::string& user);
    static void applyPdaIdentifier(const std::string& pda);
    static void applyStore(const std::string& store);
    // One user property.
    static void applyValue(const std::string& value, const std::string& keyName);
    // A non-fatal error, stamped with "Crash Date" (the display date and time of now).
    static void recordError(const ns::Error& error);

    // The log file; nullopt when the library folder cannot be had (nothing is written then).
    static std::optional<std::string> logFilePath();
    // The user properties set so far in this run.
    static std::map<std::string, std::string> userProperties();

    // Tests: forget the active flag and the properties, as a new run would.
    static void resetForTesting();
};
