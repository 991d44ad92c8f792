// A session delegate for tests: answers what the test sets and records what Globals hands it.
// Thread-safe, since the record layer and the synchroniser ask for the codes from background queues.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "GeneralClasses/GlobalsMethodsDelegate.h"
#include "ns/Error.h"
#include "ns/Value.h"

class RecordingGlobalsDelegate : public GlobalsMethodsDelegate {
public:
    struct Event {
        std::string name;
        ns::Value parameters;
    };

    // Answers; nullopt (the default) behaves as an operation the delegate does not implement.
    void setIuserCode(std::optional<std::string> code) {
        std::lock_guard lock(m_mutex);
        m_iuserCode = std::move(code);
    }
    void setStoreCode(std::optional<std::string> code) {
        std::lock_guard lock(m_mutex);
        m_storeCode = std::move(code);
    }
    void setShouldActivateUserIdleTimer(std::optional<bool> answer) {
        std::lock_guard lock(m_mutex);
        m_shouldActivate = answer;
    }
    // Whether the delegate takes the data reset over (false: Globals performs its default reset).
    void setHandlesReinstall(bool handles) {
        std::lock_guard lock(m_mutex);
        m_handlesReinstall = handles;
    }

    // What Globals asked and handed over.
    int iuserCodeQueries() const {
        std::lock_guard lock(m_mutex);
        return m_iuserCodeQueries;
    }
    int reinstallCalls() const {
        std::lock_guard lock(m_mutex);
        return m_reinstallCalls;
    }
    std::vector<Event> events() const {
        std::lock_guard lock(m_mutex);
        return m_events;
    }
    std::vector<ns::Error> errors() const {
        std::lock_guard lock(m_mutex);
        return m_errors;
    }

    std::optional<std::string> iuserCodeForGlobals(Globals&) override {
        std::lock_guard lock(m_mutex);
        ++m_iuserCodeQueries;
        return m_iuserCode;
    }
    std::optional<std::string> storeCodeForGlobals(Globals&) override {
        std::lock_guard lock(m_mutex);
        return m_storeCode;
    }
    std::optional<bool> shouldActivateUserIdleTimerForGlobals(Globals&) override {
        std::lock_guard lock(m_mutex);
        return m_shouldActivate;
    }
    void globalsRecordEventWithNameAndParameters(Globals&, const std::string& name,
                                                 const ns::Value& parameters) override {
        std::lock_guard lock(m_mutex);
        m_events.push_back({name, parameters});
    }
    void globalsRecordError(Globals&, const ns::Error& error) override {
        std::lock_guard lock(m_mutex);
        m_errors.push_back(error);
    }
    bool globalsReinstallApp(Globals&) override {
        std::lock_guard lock(m_mutex);
        ++m_reinstallCalls;
        return m_handlesReinstall;
    }

private:
    mutable std::mutex m_mutex;
    std::optional<std::string> m_iuserCode;
    std::optional<std::string> m_storeCode;
    std::optional<bool> m_shouldActivate;
    bool m_handlesReinstall{false};
    int m_iuserCodeQueries{0};
    int m_reinstallCalls{0};
    std::vector<Event> m_events;
    std::vector<ns::Error> m_errors;
};
