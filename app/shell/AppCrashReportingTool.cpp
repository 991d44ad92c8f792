/*
 * Writes reporter starts, events, user properties and errors as tab-separated lines at the end of
 * one log file. The writing operations first ask isActive(), which settles the on/off answer on
 * first use, then lock the single shared state, update it where needed and append a line. The
 * mutex is not recursive and isActive() locks it itself, so that question must come before the
 * caller's own lock; the other order would deadlock.
 */
#include "shell/AppCrashReportingTool.h"

#include <fstream>
#include <mutex>

#include "GeneralClasses/GlobalMethods.h"
#include "Methods/DateTimeMethods.h"
#include "SetupClasses/GeneralAppSettingsPlist.h"
#include "ns/Date.h"
#include "ns/FileManager.h"

namespace {

constexpr const char* kCrashReportingSetting = "CRASH_REPORTING";
constexpr const char* kLogFileName = "CrashReporting.log";
constexpr const char* kCrashDateKey = "Crash Date";
constexpr const char* kUserNameProperty = "User_Name";
constexpr const char* kPdaProperty = "Pda";
constexpr const char* kStoreProperty = "Store";

struct ReportingState {
    std::mutex mutex;  // guards everything below and the writes to the file
    // Empty until isActive() first settles it; resetForTesting() empties it again.
    std::optional<bool> active;
    std::map<std::string, std::string> properties;
    std::string crashUserName;
    std::string crashUserIdentifier;
};

ReportingState& reportingState() {
    static ReportingState s;
    return s;
}

// Runs while isActive() holds the state's mutex, so nothing called from here may come back into a
// locking operation of this class.
bool readActive() {
    if (GlobalMethods::isDebugMode()) return true;
    const ns::Value value = GeneralAppSettingsPlist::getSettingValueForKeyCode(kCrashReportingSetting, false);
    if (value.isNull()) return true;
    return value.boolValue();
}

// One field of a line: tabs and line ends would break the line apart.
std::string field(const std::string& text) {
    // Both kinds of line end become visible escapes and a tab becomes a space, so a value such as
    // a two-line description still fills one column of one line.
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += ' ';
        else
            out += c;
    }
    return out;
}

std::string parametersText(const ns::Value& parameters) {
    if (!parameters.isDictionary()) return {};
    std::string out;
    for (const auto& [key, value] : parameters.dictionary()) {
        // Every entry adds at least "=", so an empty text marks the first entry even when its key
        // and value are blank; two entries give "A=1, B=2".
        if (!out.empty()) out += ", ";
        out += field(key.stringValue()) + "=" + field(value.stringValue());
    }
    return out;
}

std::string nowText() { return DateTimeMethods::getDateTimeStringFromDate(ns::Date::now()).value_or(std::string()); }

// Appends one line; the caller holds the state's lock.
void appendLine(const std::string& line) {
    const std::optional<std::string> path = AppCrashReportingTool::logFilePath();
    if (!path) return;
    // The stream is a temporary closed at the end of the statement, so the line has left the
    // program's buffer before the caller releases the lock. If the file cannot be opened, the line
    // is dropped silently.
    std::ofstream(*path, std::ios::app) << nowText() << '\t' << line << '\n';
}

// Needs the caller's lock, since it changes both the map and the file. The map keeps the raw
// value; only the line goes through field().
void setProperty(ReportingState& s, const std::string& name, const std::string& value) {
    s.properties[name] = value;
    appendLine("PROPERTY\t" + field(name) + "=" + field(value));
}

}  // namespace

bool AppCrashReportingTool::isActive() {
    ReportingState& s = reportingState();
    std::lock_guard lock(s.mutex);
    if (!s.active) s.active = readActive();
    return *s.active;
}

void AppCrashReportingTool::checkAndEnable() {
    if (!isActive()) return;
    std::lock_guard lock(reportingState().mutex);
    appendLine("START");
}

void AppCrashReportingTool::logEventName(const std::string& name, const ns::Value& parameters) {
    logEventName(name, parameters, std::nullopt);
}

void AppCrashReportingTool::logEventName(const std::string& name, const ns::Value& parameters,
                                         std::optional<int> status) {
    if (!isActive()) return;
    std::lock_guard lock(reportingState().mutex);
    // Tests whether a status was given, not its value: 0 still makes a LOGIN line, with
    // success=NO, and any other number gives YES.
    if (status)
        appendLine("LOGIN\t" + field(name) + "\tsuccess=" + (*status ? "YES" : "NO") + "\t" +
                   parametersText(parameters));
    else
        appendLine("EVENT\t" + field(name) + "\t" + parametersText(parameters));
}

void AppCrashReportingTool::applyUserName(const std::string& user) {
    if (!isActive()) return;
    ReportingState& s = reportingState();
    std::lock_guard lock(s.mutex);
    s.crashUserName = user;
    setProperty(s, kUserNameProperty, user);
}

void AppCrashReportingTool::applyPdaIdentifier(const std::string& pda) {
    if (!isActive()) return;
    ReportingState& s = reportingState();
    std::lock_guard lock(s.mutex);
    s.crashUserIdentifier = pda;
    setProperty(s, kPdaProperty, pda);
}

void AppCrashReportingTool::applyStore(const std::string& store) { applyValue(store, kStoreProperty); }

void AppCrashReportingTool::applyValue(const std::string& value, const std::string& keyName) {
    if (!isActive()) return;
    ReportingState& s = reportingState();
    std::lock_guard lock(s.mutex);
    setProperty(s, keyName, value);
}

void AppCrashReportingTool::recordError(const ns::Error& error) {
    if (!isActive()) return;
    // Formatted before the lock is taken, so other writers do not wait for it.
    const std::string crashDate =
        DateTimeMethods::getDisplayDateTimeStringFromDate(ns::Date::now()).value_or(std::string());
    ReportingState& s = reportingState();
    std::lock_guard lock(s.mutex);
    appendLine("ERROR\t" + field(error.domain) + "\t" + std::to_string(error.code) + "\t" +
               field(error.localizedDescription()) + "\t" + kCrashDateKey + "=" + field(crashDate) +
               "\tuser=" + field(s.crashUserName) + "\tid=" + field(s.crashUserIdentifier));
}

std::optional<std::string> AppCrashReportingTool::logFilePath() {
    const std::optional<std::string> library = GlobalMethods::getApplicationLibraryPath();
    if (!library) return std::nullopt;
    return ns::appendingPathComponent(*library, kLogFileName);
}

std::map<std::string, std::string> AppCrashReportingTool::userProperties() {
    ReportingState& s = reportingState();
    // The returned copy is made while the lock is held, so the caller can read it while other
    // threads set properties.
    std::lock_guard lock(s.mutex);
    return s.properties;
}

void AppCrashReportingTool::resetForTesting() {
    ReportingState& s = reportingState();
    std::lock_guard lock(s.mutex);
    s.active.reset();
    s.properties.clear();
    s.crashUserName.clear();
    s.crashUserIdentifier.clear();
}
