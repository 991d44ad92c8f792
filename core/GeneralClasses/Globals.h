// Globals: the one process-wide session object of the core library.
//
// It holds the device identifier, answers the current user and store codes by asking the session delegate
// (GlobalsMethodsDelegate.h), keeps the skin, language, font size and menu type in force, runs the user-idle
// timer, owns two operation queues for background work, records events and errors, sends the support mail about
// an alert, resets the application's data, and turns a change of the user's settings into one notification per changed
// aspect. It also keeps the device's screen from locking while the synchroniser's first download runs, and suspends its
// queues while protected data is unavailable.
//
// Threads: the accessors, the codes and the queues may be used from any thread. The idle timer is scheduled on
// the main run loop; the settings fan-out and its notifications run on the main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "GeneralClasses/GlobalsMethodsDelegate.h"
#include "ns/Error.h"
#include "ns/NotificationCenter.h"
#include "ns/Object.h"
#include "ns/Value.h"

namespace ns {
class OperationQueue;
class Timer;
}  // namespace ns

// Notification names exported with the session globals; all are posted on the default notification centre.
// Posted by the settings screens after writing user settings; object: the list of changed user-defaults keys.
extern const char* const APP_SETTINGS_UPDATE_NOTIF;  // "APP_SETTINGS_UPDATE_NOTIFICATION"
// Posted by Globals on the main thread, with Globals as object, when the skin, font size, language or menu type
// in force changed.
extern const char* const UpdateSkinNotif;      // "UpdateSkinNotif"
extern const char* const UpdateFontNotif;      // "UpdateFontNotif"
extern const char* const UpdateLanguageNotif;  // "UpdateLanguageNotif"
extern const char* const UpdateMenuNotif;      // "UpdateMenuNotif"
// Posted by Globals, with Globals as object, when the user-idle timer fired.
extern const char* const USER_IDLE_TIME_NOTIF;  // "USER_IDLE_TIME_PASSED_NOTIFICATION"
// Posted by the application: current user changed; user notifications saved; translations received.
extern const char* const UpdateCurrentUserNotif;        // "UpdateCurrentUserNotif"
extern const char* const UpdateUserNotificationsNotif;  // "UpdateUserNotificationsNotif"
extern const char* const RefreshLanguageNotif;          // "RefreshLanguageNotif"
// Posted by the progress indicator's cancel button; cancels every running web request.
extern const char* const CANCEL_NSURLREQUEST_NOTIF;  // "CANCEL_NSURLREQUEST_NOTIFICATION"
// Posted by the synchroniser, on the main queue, around the first download of data.
extern const char* const SYNC_PENDING_INITIALIZATION_NOTIF;    // "initializationIsPending"
extern const char* const SYNC_COMPLETED_INITIALIZATION_NOTIF;  // "initializationIsCompleted"

class Globals : public ns::Object {
public:
    // The one instance, created on first use (also under concurrent first use) and never destroyed. Creation
    // reads the skin, language, font size and menu type from the user settings, starts observing the settings,
    // synchroniser and application-state notifications, then calls customInit(). Thread-safe.
    static const std::shared_ptr<Globals>& sharedSingletonInstance();

    ~Globals() override;

    // The device identifier: the one set with setPda(), else read once from GlobalMethods::getDeviceId() on first
    // use. Empty while no identifier can be had (the next call tries again). Thread-safe.
    std::string pda();
    void setPda(std::string pda);

    // The session delegate, held strongly; null when none. Thread-safe.
    std::shared_ptr<GlobalsMethodsDelegate> globalsDelegate() const;
    void setGlobalsDelegate(std::shared_ptr<GlobalsMethodsDelegate> delegate);

    // The current user's and store's codes as the delegate answers them, asked afresh at every call; nullopt
    // without a delegate or when the delegate has none. Thread-safe.
    std::optional<std::string> iuserCode();
    std::optional<std::string> storeCode();

    // The queue for the web-service client's callbacks (the default width) and the queue for background
    // downloads (one operation at a time). Each is created once on first use, also under concurrent first use,
    // and lives as long as Globals; callers may keep the pointer. Thread-safe.
    std::shared_ptr<ns::OperationQueue> nsurlOperationQueue();
    std::shared_ptr<ns::OperationQueue> downloadOperationQueue();

    // Tests only: puts the instance, if it was created, as a new process would have it: the device identifier and
    // the two queues forgotten (each is read or made again at its next use; a queue a caller still holds keeps
    // working) and what is in force read again from the user settings at the next sharedSingletonInstance(), as
    // a new process reads it when it creates the instance. Creates nothing. Thread-safe.
    static void forgetProcessStateForTesting();

    // What is in force: skin code, language code, font size, menu type. Set by the theme and translation helpers
    // and the base screens when they apply a change; the settings fan-out updates them too. Thread-safe.
    std::string currentSkin() const;
    void setCurrentSkin(std::string skin);
    std::string currentLanguage() const;
    void setCurrentLanguage(std::string language);
    double currentFontSize() const;
    void setCurrentFontSize(double fontSize);
    std::int64_t currentMenuType() const;
    void setCurrentMenuType(std::int64_t menuType);

    // The user-idle timer: null when stopped; a valid timer when armed; an invalid one once it fired (the next
    // restart or stop clears it). Thread-safe.
    std::shared_ptr<ns::Timer> userIdleTimer() const;
    // Stops the running idle timer, then, unless the delegate answers false to
    // shouldActivateUserIdleTimerForGlobals or the user setting userIdleTime is 0 or unset, schedules a one-shot
    // timer of that many seconds on the main run loop whose action is userIdleTimeDidPassed(). Meant for the main
    // thread (every touch and text change calls it), where the delegate is then asked; safe from any thread, and
    // at most one timer is ever armed.
    void checkAndResetUserIdleTime();
    // Stops the running idle timer, if any. Meant for the main thread; safe from any thread.
    void checkAndStopUserIdleTimer();
    // The timer's action: posts USER_IDLE_TIME_NOTIF with Globals as object.
    void userIdleTimeDidPassed();

    // Hands an event (parameters: a dictionary, or nil for none) or an error to the delegate; dropped without
    // one. Thread-safe.
    void recordEventWithName(const std::string& name) { recordEventWithName(name, ns::Value()); }
    void recordEventWithName(const std::string& name, const ns::Value& parameters);
    void recordError(const ns::Error& error);

    // The support mail about an alert whose send-to-support action the user chose: the delegate's when it takes
    // it over, else the default one: the progress indicator is shown, the mail is prepared on a background queue
    // (SendEmailMethods::sendEmailForAlertControllerMethods, which shows the composer on the main queue), and the
    // indicator is hidden on the main queue. Any thread.
    void sendEmailToSupportForAlertControllerMethods(const std::shared_ptr<AlertControllerMethods>& alert);

    // Resets the application's data: the delegate's reset when it takes it over, else the default one: every item
    // of the application's library folder is deleted (an item that cannot be deleted is skipped), every key of
    // the standard user defaults except "PDA" is removed and the user defaults are flushed. Reports nothing.
    void reinstallApp();

    // Posts a notification of that name with Globals as object and no user info, at once, on the calling thread.
    void postNotificationWithName(const std::string& name);

    // Observer entry points (called by the notification centre; callable directly).
    // APP_SETTINGS_UPDATE_NOTIF: shows the progress indicator, then, on the main queue after the current turn of
    // the main loop, compares each listed aspect (skin, font size, language, menu type, in that order) with the
    // user settings, stores and posts the changed ones, and hides the indicator.
    void checkAndRefreshSettings(const ns::Notification& notification);
    // The synchroniser's initialisation notifications: pending switches the automatic screen lock off (on the main
    // queue); completed empties every record cache on the posting thread, then switches the lock back on (on the
    // main queue). Other names are ignored.
    void synchroNotificationCenter(const ns::Notification& notification);
    // Application state: background stops the idle timer, foreground restarts it, a locale change refreshes the
    // formatters' display locale, protected data becoming unavailable suspends the queues created so far and
    // becoming available resumes them.
    void notificationCenter(const ns::Notification& notification);

protected:
    Globals() = default;

    // Hook for a subclass, called as the last step of creation; empty here.
    virtual void customInit() {}

private:
    // Creation after the shared pointer exists: settings, observers, customInit().
    void finishCreation();
    // Takes the skin, language, font size and menu type in force from the user settings.
    void readSettingsInForce();
    // The settings fan-out itself, on the main thread.
    void refreshSettings(const ns::Value& changedKeys);
    void setQueuesSuspended(bool suspended);

    // Guards the device identifier alone: reading it on first use may take a while (keychain, user defaults).
    std::mutex m_pdaMutex;
    std::optional<std::string> m_pda;

    mutable std::mutex m_mutex;  // guards the delegate, what is in force and the timer
    std::shared_ptr<GlobalsMethodsDelegate> m_globalsDelegate;
    std::string m_currentSkin;
    std::string m_currentLanguage;
    double m_currentFontSize{0};
    std::int64_t m_currentMenuType{0};
    std::shared_ptr<ns::Timer> m_userIdleTimer;

    std::mutex m_queueMutex;  // guards the creation and suspension of the queues
    std::shared_ptr<ns::OperationQueue> m_nsurlOperationQueue;
    std::shared_ptr<ns::OperationQueue> m_downloadOperationQueue;

    ns::ObserverScope m_observers;
};
