// AppCrashReportingTool: the one way to the crash reporter and the analytics client. Reports go to a local log
// in the application's library folder. Active unless the general settings list switches it off ("CRASH_REPORTING"
// NO); when inactive every operation does nothing.
//
//     AppCrashReportingTool::checkAndEnable();                     // once at launch
//     AppCrashReportingTool::logEventName("Start_Attendance", parameters, 1);
//     AppCrashReportingTool::recordError(error);
//
// Threads: every operation may be called from any thread.
#pragma once

#include <optional>
#include <string>

#include "ns/Error.h"
#include "ns/Value.h"

class AppCrashReportingTool {
public:
    AppCrashReportingTool() = delete;

    // Read on the first call and kept for the run.
    static bool isActive();
    static void checkAndEnable();
    static void logEventName(const std::string& name, const ns::Value& parameters);
    // status: 1 success, 0 failure; nullopt a custom event.
    static void logEventName(const std::string& name, const ns::Value& parameters, std::optional<int> status);
    static void applyUserName(const std::string& user);
    static void applyPdaIdentifier(const std::string& pda);
    static void applyStore(const std::string& store);
    static void applyValue(const std::string& value, const std::string& keyName);
    static void recordError(const ns::Error& error);
};
