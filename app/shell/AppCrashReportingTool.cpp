// First cut: the switch only; the local log comes with the session's own work.
#include "shell/AppCrashReportingTool.h"

bool AppCrashReportingTool::isActive() { return false; }
void AppCrashReportingTool::checkAndEnable() {}
void AppCrashReportingTool::logEventName(const std::string& name, const ns::Value& parameters) {
    logEventName(name, parameters, std::nullopt);
}
void AppCrashReportingTool::logEventName(const std::string&, const ns::Value&, std::optional<int>) {}
void AppCrashReportingTool::applyUserName(const std::string&) {}
void AppCrashReportingTool::applyPdaIdentifier(const std::string&) {}
void AppCrashReportingTool::applyStore(const std::string&) {}
void AppCrashReportingTool::applyValue(const std::string&, const std::string&) {}
void AppCrashReportingTool::recordError(const ns::Error&) {}
