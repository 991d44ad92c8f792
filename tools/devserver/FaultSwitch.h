// The fault switch of the development web service: one fault at a time that spoils the service's answers, so
// that the client's failure handling can be driven for real.
//
// | mode      | effect on a request it applies to                                                        |
// |-----------|------------------------------------------------------------------------------------------|
// | refuse    | the service stops listening (connections are refused) until the fault is cleared, or    |
// |           | for delayMs when that is above 0; then it listens again on the same port                 |
// | http500   | answered with HTTP status 500; nothing is run                                            |
// | http998   | answered with HTTP status 998 (the token has expired); nothing is run                    |
// | malformed | run, then answered 200 with a body that is not valid JSON (the first half of the answer) |
// | slow      | run, then answered after delayMs (2000 when not above 0)                                  |
// | drop      | run, then the headers with the full Content-Length and half of the body are sent and the  |
// |           | connection is closed                                                                      |
// | overQueryLimit | the maps paths answer status "OVER_QUERY_LIMIT" with an "error_message"; other      |
// |           | requests are not spoiled                                                                  |
//
// A fault applies to the requests of its scope: "any" (default), "execute" (the execute API), "token" (the token
// request), "maps" (the maps web service's paths) or "probe" (HEAD requests; malformed and drop do not apply to
// them, which have no body). With a count
// above 0 it applies to that many requests and then switches itself off; with 0 it stays until cleared. A refusal
// has no count (refused connections never reach the service) and no scope: it ends when cleared or after delayMs.
// Requests to /admin/faults are never spoiled. Thread-safe.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace devserver {

enum class FaultMode { None, Refuse, Http500, Http998, Malformed, Slow, Drop, OverQueryLimit };
enum class FaultScope { Any, Execute, Token, Probe, Maps };

struct Fault {
    FaultMode mode{FaultMode::None};
    int count{0};    // requests it applies to; 0: until cleared
    int delayMs{0};  // slow: the delay; refuse: how long (0: until cleared)
    FaultScope scope{FaultScope::Any};

    // Mode and scope names as the admin request writes them ("http500", "probe", ...); nullopt when unknown.
    static std::optional<FaultMode> modeNamed(std::string_view name);
    static std::optional<FaultScope> scopeNamed(std::string_view name);
    static std::string nameOf(FaultMode mode);
    static std::string nameOf(FaultScope scope);
};

class FaultSwitch {
public:
    static constexpr int kDefaultSlowMs = 2000;

    void set(const Fault& fault);
    void clear();
    Fault current() const;

    // The fault to apply to one request of the scope (counting it down), or a fault of mode None. Refuse is never
    // answered here: it acts on listening, not on requests. `hasBody` false skips malformed and drop.
    Fault take(FaultScope scope, bool hasBody);

    // Waits for the given time; returns early once interrupt() was called (when the service stops).
    void sleep(int milliseconds);
    void interrupt();
    void resetInterrupt();

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    Fault m_fault;
    bool m_interrupted{false};
};

}  // namespace devserver
