// The application object: the process-wide switches and states that the platform keeps for an application.
//
// On the platform the operating system moves the application between its states and tells it through
// notifications; here the host (a desktop window, or offscreen for tests) does, by calling the setters below,
// which post the same notifications on the default notification centre with the application as object.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "ns/Object.h"

namespace ui {

// Names of the application-state notifications, posted by the setters of Application.
extern const char* const UIApplicationDidEnterBackgroundNotification;  // "UIApplicationDidEnterBackgroundNotification"
extern const char* const
    UIApplicationWillEnterForegroundNotification;  // "UIApplicationWillEnterForegroundNotification"
extern const char* const UIApplicationProtectedDataWillBecomeUnavailable;  // the same text as the constant's name
extern const char* const UIApplicationProtectedDataDidBecomeAvailable;     // the same text as the constant's name

enum class ApplicationState { Active, Inactive, Background };

class Application : public ns::Object {
public:
    // The one application object, created on first use and never destroyed. Thread-safe.
    static Application& sharedApplication();

    // Whether the automatic screen lock is switched off (the platform's idle-timer-disabled flag); off by
    // default. Thread-safe; a screen would apply it on the main thread.
    bool isIdleTimerDisabled() const { return m_idleTimerDisabled.load(); }
    void setIdleTimerDisabled(bool disabled) { m_idleTimerDisabled.store(disabled); }

    // Whether the status bar shows the network activity indicator (work with the network under way); hidden by
    // default. A plain switch that posts nothing; thread-safe, though the system sets it from the main queue, as
    // the platform requires.
    bool isNetworkActivityIndicatorVisible() const { return m_networkActivityIndicatorVisible.load(); }
    void setNetworkActivityIndicatorVisible(bool visible) { m_networkActivityIndicatorVisible.store(visible); }

    // The current state; Active until the host says otherwise. Thread-safe.
    ApplicationState applicationState() const { return m_state.load(); }
    // Host and tests: moves the application to a state. Entering Background from another state posts
    // UIApplicationDidEnterBackgroundNotification after the state changed; leaving Background posts
    // UIApplicationWillEnterForegroundNotification while the state still reads Background, as the platform does.
    // Moves between Active and Inactive post nothing here. Posts run on the calling thread (the host's main
    // thread); concurrent calls are serialised.
    void setApplicationState(ApplicationState state);

    // Whether protected (encrypted-at-rest) data can be read; true until the host says otherwise. Thread-safe.
    bool isProtectedDataAvailable() const { return m_protectedDataAvailable.load(); }
    // Host and tests: becoming unavailable posts UIApplicationProtectedDataWillBecomeUnavailable while the data
    // still reads available, then clears the flag; becoming available sets the flag, then posts
    // UIApplicationProtectedDataDidBecomeAvailable. Setting the value in force posts nothing. Posts run on the
    // calling thread; concurrent calls are serialised.
    void setProtectedDataAvailable(bool available);

private:
    Application() = default;

    // Serialises the setters across threads, so that the notifications of two changes never interleave;
    // recursive because an observer of one change may make another.
    std::recursive_mutex m_transitionMutex;
    std::atomic<bool> m_idleTimerDisabled{false};
    std::atomic<bool> m_networkActivityIndicatorVisible{false};
    std::atomic<ApplicationState> m_state{ApplicationState::Active};
    std::atomic<bool> m_protectedDataAvailable{true};
};

}  // namespace ui
