/*
 * Builds log lines with local time, process name, process id and thread id, and delivers them to
 * an installed sink or else to standard error. NSLog formats before locking and holds the writer
 * mutex while delivering, so lines from several threads do not mix. That mutex is not recursive,
 * so a sink must not call NSLog or setSink.
 */
#include "ns/Log.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace ns {

namespace {

// The process name the console shows before the ids.
constexpr const char* kProcessName = "orvan";

std::mutex& writerMutex() {
    static std::mutex mutex;
    return mutex;
}

Log::Sink& currentSink() {
    static Log::Sink sink;
    return sink;
}

// Cached per thread, so the system call is made once for each.
long currentThreadId() {
    thread_local const long tid = static_cast<long>(::syscall(SYS_gettid));
    return tid;
}

void writeToStandardError(const std::string& bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        // write may accept only part of the bytes, so the loop goes on from where it stopped; an
        // interrupted call is repeated.
        ssize_t written = ::write(STDERR_FILENO, p, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            return;  // nowhere to report a failing console
        }
        p += written;
        left -= static_cast<std::size_t>(written);
    }
}

}  // namespace

std::string Log::formatLine(Date date, std::string_view text) {
    // Whole milliseconds first, so that a time like .123 (not exact in binary) does not print as .122.
    long long totalMillis = std::llround(date.timeIntervalSince1970() * 1000.0);
    // Rounds down for times before 1970 too: -1 ms gives second -1 and 999 ms, not a negative
    // fraction.
    long long wholeSeconds = totalMillis / 1000 - (totalMillis % 1000 < 0 ? 1 : 0);
    int millis = static_cast<int>(totalMillis - wholeSeconds * 1000);
    std::time_t whole = static_cast<std::time_t>(wholeSeconds);
    std::tm local{};
    localtime_r(&whole, &local);

    char prefix[96];
    int n = std::snprintf(prefix, sizeof prefix, "%04d-%02d-%02d %02d:%02d:%02d.%03d %s[%ld:%ld] ",
                          local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                          local.tm_sec, millis, kProcessName, static_cast<long>(::getpid()), currentThreadId());
    std::string line(prefix, n > 0 ? static_cast<std::size_t>(n) : 0);
    line.append(text);
    return line;
}

void Log::setSink(Sink sink) {
    std::lock_guard lock(writerMutex());
    // An empty sink brings back standard error.
    currentSink() = std::move(sink);
}

void NSLog(std::string_view text) {
    std::string line = Log::formatLine(Date::now(), text);
    std::lock_guard lock(writerMutex());
    if (const Log::Sink& sink = currentSink()) {
        sink(line);
        return;
    }
    // A sink gets the line without the newline; here it joins the line so both go out together.
    line.push_back('\n');
    writeToStandardError(line);
}

}  // namespace ns
