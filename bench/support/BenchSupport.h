// What the benchmark programs share: timing, leaving on an error, and the raw baseline, one SQLCipher handle of its
// own on the benchmark's database file.
#pragma once

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace bench {

// The program's name in its error messages; each program sets it first.
inline const char*& programName() {
    static const char* name = "bench";
    return name;
}

[[noreturn]] inline void die(const std::string& what) {
    std::fprintf(stderr, "%s: %s\n", programName(), what.c_str());
    std::exit(1);
}

// In a child process before it runs the program: its output (the program's log) goes to the file, so that the
// benchmark's own lines stay readable; childLog() shows it when the child failed.
inline void sendOutputTo(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return;
    ::dup2(fd, 1);
    ::dup2(fd, 2);
    ::close(fd);
}

// The last lines of a child's output file.
inline std::string childLog(const std::string& path, std::size_t lines = 15) {
    std::ifstream in(path);
    std::vector<std::string> all;
    for (std::string line; std::getline(in, line);) all.push_back(line);
    std::ostringstream out;
    for (std::size_t i = all.size() > lines ? all.size() - lines : 0; i < all.size(); ++i) out << "\n  " << all[i];
    return out.str();
}

// The CPU time of the calling thread, in seconds: on a loaded machine it moves far less than the wall time.
inline double threadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The thread's CPU time during the last secondsOf on this thread.
inline double& lastCpuSeconds() {
    thread_local double seconds = 0;
    return seconds;
}

// The wall time of the block; its CPU time on this thread is left in lastCpuSeconds().
inline double secondsOf(const std::function<void()>& block) {
    const double cpuStart = threadCpuSeconds();
    auto start = std::chrono::steady_clock::now();
    block();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    lastCpuSeconds() = threadCpuSeconds() - cpuStart;
    return wall;
}

// An encrypted database file opened with its key; the statements it prepared are finalized with it.
class Raw {
public:
    Raw(const std::string& path, const std::string& key) {
        if (sqlite3_open(path.c_str(), &m_db) != SQLITE_OK) die("cannot open " + path);
        exec("PRAGMA key = '" + key + "';");
        exec("SELECT count(*) FROM sqlite_master;");
    }
    Raw(const Raw&) = delete;
    Raw& operator=(const Raw&) = delete;
    ~Raw() {
        for (sqlite3_stmt* s : m_statements) sqlite3_finalize(s);
        sqlite3_close(m_db);
    }

    void exec(const std::string& sql) {
        char* message = nullptr;
        if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK)
            die(sql.substr(0, 200) + ": " + (message ? message : "?"));
    }
    sqlite3_stmt* prepare(const std::string& sql) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) die(sql + ": " + sqlite3_errmsg(m_db));
        m_statements.push_back(s);
        return s;
    }
    // Steps a statement that answers no rows, then resets it.
    void run(sqlite3_stmt* s) {
        if (sqlite3_step(s) != SQLITE_DONE) die(std::string("step: ") + sqlite3_errmsg(m_db));
        sqlite3_reset(s);
    }
    // The first column of the first row of a query; -1 without a row.
    long long scalar(const std::string& sql) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) die(sql);
        long long value = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : -1;
        sqlite3_finalize(s);
        return value;
    }
    sqlite3* handle() const { return m_db; }

private:
    sqlite3* m_db{nullptr};
    std::vector<sqlite3_stmt*> m_statements;
};

}  // namespace bench
