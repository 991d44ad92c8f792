// The connection checker: which of the two base addresses of each url type the web requests use, and whether a
// url type is reachable at all.
//
// It probes addresses with HEAD requests (the first address, then the second), keeps the last result per url type
// ({"url": usable index 1 or 2, "error": the probe's error}), repeats the probes of "url_synchro", "url_synchro2"
// and "url_report" in the background at most every 15 seconds (a 1-second timer on the main run loop), and posts
// each result as CHECK_CONNECTION_NOTIF. It is the URL session's delegate for the web requests; it accepts no
// certificate itself (server certificates get the platform's default verification).
//
// Error codes: 9999 "Undefined URL" (both addresses blank), 9998 "Uninitialized URL" (no result yet), -1009
// "errorWebServicesNoInternet" (the reachability monitor reports no connection), -1000 "errorWebServicesBadURL"
// (blank or invalid address), and the synchronous send's 998, 999 and platform URL errors of a failed probe.
// Errors come through an ns::Error out-parameter, cleared first (an empty domain means none).
//
// Threads: one shared instance for the process. Every operation is safe from any thread. The results are guarded
// by a lock; one check at a time stores results (isChecking), a stored result taken on demand waits for a
// running check to end. Probes block their thread for up to 10 seconds per address; call them off the main thread.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "ns/Date.h"
#include "ns/Error.h"
#include "ns/NotificationCenter.h"
#include "ns/Object.h"
#include "ns/Value.h"

namespace ns {
class NetworkReachability;
class Timer;
}  // namespace ns

// Posted with each check result: object the url type (text); user information {"error": the error as an
// ns::ErrorObject} when there is an error, nil otherwise. Posted on the thread that made the result (a background
// queue for the timed checks).
extern const char* const CHECK_CONNECTION_NOTIF;  // "CheckConnectionNotif"
inline constexpr std::int64_t CheckConnectionError_UNDEFINED_URL = 9999;
inline constexpr std::int64_t CheckConnectionError_UNINITIALIZED_URL = 9998;

class CheckConnection : public ns::Object {
public:
    // Seconds between timed checks at most, and the timer's interval.
    static constexpr double kCheckIntervalSeconds = 15.0;
    static constexpr double kTimerIntervalSeconds = 1.0;
    // Time-out of one HEAD probe, in seconds.
    static constexpr double kProbeTimeoutSeconds = 10.0;

    // The one checker, created on first use (also under concurrent first use) and never destroyed. Creation
    // schedules the timer on the main run loop and fires it at once (a check starts in the background), starts
    // the reachability monitor's notifier and observes the application's background and foreground changes.
    static const std::shared_ptr<CheckConnection>& sharedCheckConnection();
    // Tests: waits up to 30 seconds for the shared checker's checks (running or queued) to end, then drops it with
    // its timer and results, so that the next sharedCheckConnection() makes a new one, as a new process would.
    // Nothing when none was made.
    static void forgetSharedForTesting();

    ~CheckConnection() override;

    // True while a check stores results.
    bool isChecking() const;
    // True while a check runs or a timed check waits on the background queue to start: until then results may
    // still be posted.
    bool hasChecksUnderWay() const;
    // When the last check finished; nullopt before the first and after clearData(). Setting nullopt makes the next
    // timer tick check at once (the status bar does so).
    std::optional<ns::Date> lastCheckConnectionDate() const;
    void setLastCheckConnectionDate(std::optional<ns::Date> date);
    // The device's reachability monitor.
    ns::NetworkReachability& reachability() const;
    // The repeating check timer, created and scheduled on the main run loop on first use; null while in the
    // background.
    std::shared_ptr<ns::Timer> checkConnectionTimer();
    // A copy of the results: url type -> {"url": index, "error": ns::ErrorObject}, each key only when present.
    ns::Value lastUrlTypeMutableDictionary() const;

    // The timer's action: runCheckConnection() on the global queue.
    void runCheckConnectionInBackground();
    // One timed check of the three url types, in order, each stored and posted; nothing when a check runs or the
    // last one finished at most 15 seconds ago. Blocks while it probes.
    void runCheckConnection();

    // The address index a request of the url type uses: 1, 2, or kNoUrlIndex with the error. With fromLastUrl
    // (the default) the stored result answers when there is one; otherwise, and when nothing is stored, the
    // addresses are probed, and with fromLastUrl the answer is stored. Blocks while it probes.
    std::int64_t getPreferredUrlIndexForType(const std::string& urlType, ns::Error* error);
    std::int64_t getPreferredUrlIndexForType(const std::string& urlType, ns::Error* error, bool fromLastUrl);
    // One HEAD probe of an address (10-second time-out). False with the error: -1000 for a blank or invalid
    // address, else the send's error (statuses 200 to 206 and 401 pass).
    bool checkUrlAddress(const std::string& address, ns::Error* error);

    // Stores a result for a url type (ignored for a blank one). With checkConnection (the default) it first waits
    // until no check runs and holds the check flag while storing, then sets the last check time.
    void applyLastUrlIndex(std::int64_t index, const std::optional<ns::Error>& error, const std::string& urlType);
    void applyLastUrlIndex(std::int64_t index, const std::optional<ns::Error>& error, const std::string& urlType,
                           bool checkConnection);
    // The stored index (kNoUrlIndex when none or for a blank url type) and the stored error.
    std::int64_t getLastUrlIndexForType(const std::string& urlType) const;
    std::optional<ns::Error> getLastUrlErrorForType(const std::string& urlType) const;

    // The stored result's error. With nothing stored: 9998, and unless a check runs, a timed check runs at once
    // on the calling thread (the answer stays 9998; the result comes with the next question or notification).
    // Answers true when there is no error.
    bool checkLastConnectionForUrlType(const std::string& urlType, ns::Error* error);
    bool isConnectionEnabledForUrlType(const std::string& urlType);
    bool isConnectionEnabledForSynchroUrl();
    bool isConnectionEnabledForSynchro2Url();
    bool isConnectionEnabledForReportUrl();

    // Posts CHECK_CONNECTION_NOTIF for a url type and error.
    void postNotificationForUrlType(const std::string& urlType, const std::optional<ns::Error>& error);
    // Posts the stored result of each url type in order; one with neither index nor error posts 9998.
    void sendLastCheckConnectionNotif();
    // Drops every result and the last check time.
    void clearData();

    // Background: the timer is invalidated and dropped and the notifier stopped. Foreground: a new timer is
    // scheduled and fired and the notifier started. Results stay.
    void notificationCenter(const ns::Notification& notification);

private:
    CheckConnection() = default;
    void finishCreation();

    struct Result {
        std::optional<std::int64_t> index;
        std::optional<ns::Error> error;
    };

    // Takes the check flag, waiting while another check holds it; releasing it also sets the last check time.
    void acquireCheckFlag();
    void releaseCheckFlag();

    mutable std::mutex m_mutex;               // guards everything below
    std::condition_variable m_checkFlagFree;  // also told when a queued check is over
    bool m_isChecking{false};
    int m_queuedChecks{0};  // timed checks handed to the global queue and not yet over
    std::optional<ns::Date> m_lastCheckConnectionDate;
    std::map<std::string, Result> m_results;
    std::shared_ptr<ns::Timer> m_timer;

    ns::ObserverScope m_observers;
};
