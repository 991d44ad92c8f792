/*
 * Checks the text of a log line, its delivery to a sink that a caller has set, and the standard
 * error stream used when no sink is set. Time zone, clock, sink and the error descriptor all
 * belong to the whole process, so the order of set-up and restoring matters in these cases. Line
 * prefixes depend on the process and the thread that logs.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "ns/Clock.h"
#include "ns/Log.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

// 2026-01-01 09:30:00.125 UTC
const ns::Date kMoment = ns::Date::fromTimeIntervalSince1970(1767259800.125);

// tzset() makes the C library read TZ again. In this notation the sign counts westward, so "EET-2"
// is two hours ahead of UTC and "EST5" five hours behind.
void setTimeZone(const char* tz) {
    ::setenv("TZ", tz, 1);
    ::tzset();
}

// Gives the prefix for the calling thread, so it has to be called on the same thread as the log
// call it is compared with.
std::string ids() { return "orvan[" + std::to_string(::getpid()) + ":" + std::to_string(::syscall(SYS_gettid)) + "] "; }

}  // namespace

TEST(Log, LineFormatInLocalTime) {
    struct Case {
        const char* tz;
        double seconds;
        const char* stamp;
    } cases[] = {
        {"UTC0", 1767259800.125, "2026-01-01 09:30:00.125"},  {"EET-2", 1767259800.125, "2026-01-01 11:30:00.125"},
        {"EST5", 1767259800.123, "2026-01-01 04:30:00.123"},   // .123 is not exact in binary
        {"UTC0", 1767225599.9996, "2026-01-01 00:00:00.000"},  // rounds up across the second
        {"UTC0", 946684800.0, "2000-01-01 00:00:00.000"},
    };
    // The time is rounded to thousandths before it is split into fields: 1767225599.9996 becomes
    // 1767225600.000, which here carries into a new year. Rounding the fraction alone would give
    // 1000 milliseconds in the old second.
    for (const Case& c : cases) {
        setTimeZone(c.tz);
        EXPECT_EQ(ns::Log::formatLine(ns::Date::fromTimeIntervalSince1970(c.seconds), "hello"),
                  std::string(c.stamp) + " " + ids() + "hello")
            << c.tz;
    }
}

TEST(Log, NSLogSendsLinesToTheSinkWithTheClockTime) {
    setTimeZone("UTC0");
    // A manual clock stands still at kMoment, so both lines carry the same stamp.
    ns::Clock::setCurrent(std::make_shared<ns::ManualClock>(kMoment));
    std::vector<std::string> lines;
    // Copies each view into a string of its own, because the lines are compared after the log
    // calls have returned.
    ns::Log::setSink([&](std::string_view line) { lines.emplace_back(line); });

    ns::NSLog("first");
    std::string otherThreadIds;
    std::thread([&] {
        otherThreadIds = ids();
        ns::NSLog("from a worker");
    }).join();
    // Clock and sink are put back before the first ASSERT, which may leave the function early; the
    // sink refers to the local vector.
    ns::Clock::setCurrent(nullptr);
    ns::Log::setSink({});

    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "2026-01-01 09:30:00.125 " + ids() + "first");
    EXPECT_EQ(lines[1], "2026-01-01 09:30:00.125 " + otherThreadIds + "from a worker");
    EXPECT_NE(otherThreadIds, ids());
}

// Points the standard error stream at a file for the life of the object.
class StandardErrorCapture {
public:
    // The process id in the name keeps test processes that run side by side from sharing a file.
    StandardErrorCapture() : m_path(std::string(::testing::TempDir()) + "log_capture_" + std::to_string(::getpid())) {
        int fd = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Keeps a duplicate of the real stream for restore(). After dup2 the error descriptor
        // itself holds the file open, so fd can be closed.
        m_saved = ::dup(STDERR_FILENO);
        ::dup2(fd, STDERR_FILENO);
        ::close(fd);
    }
    ~StandardErrorCapture() {
        restore();
        ::unlink(m_path.c_str());
    }
    void restore() {
        // The value -1 marks the stream as restored already, so lines() and the destructor may
        // both call this.
        if (m_saved < 0) return;
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
        m_saved = -1;
    }
    std::vector<std::string> lines() {
        // Ends the capture first, so a later write to standard error goes to the real stream.
        restore();
        std::ifstream in(m_path);
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }

private:
    std::string m_path;
    int m_saved{-1};
};

TEST(Log, LinesFromManyThreadsStayWhole) {
    constexpr int kThreads = 8;
    constexpr int kLinesEach = 200;
    StandardErrorCapture capture;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < kLinesEach; ++i)
                ns::NSLog("thread " + std::to_string(t) + " line " + std::to_string(i));
        });
    }
    for (auto& thread : threads) thread.join();

    std::vector<std::string> lines = capture.lines();
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(kThreads * kLinesEach));
    // The whole line has to match, so two lines run together or one cut apart would fail. One
    // digit is enough for the thread number, as the threads count from 0 to 7.
    const std::regex shape(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} orvan\[\d+:\d+\] thread \d line \d+)");
    for (const std::string& line : lines) ASSERT_TRUE(std::regex_match(line, shape)) << line;
}

TEST(Log, EmptySinkRestoresStandardError) {
    std::vector<std::string> captured;
    ns::Log::setSink([&](std::string_view line) { captured.emplace_back(line); });
    ns::Log::setSink({});
    StandardErrorCapture capture;
    ns::NSLog("to the console");
    std::vector<std::string> lines = capture.lines();
    EXPECT_TRUE(captured.empty());
    ASSERT_EQ(lines.size(), 1u);
    // The real clock is in use here, so the stamp isn't fixed and only the parts around the ids
    // are compared.
    EXPECT_NE(lines[0].find(" orvan["), std::string::npos);
    EXPECT_TRUE(lines[0].ends_with("] to the console"));
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
