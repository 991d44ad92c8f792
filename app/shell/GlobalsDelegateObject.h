// GlobalsDelegateObject: the session. It is the application's delegate of the core globals and keeps the open
// attendances of the users logged in on the device, one of which is current: the current attendance's user and
// store are those of everything the program records.
//
// The start-up screen makes one and hands it to the core globals, which hold it for the run; the screens of the
// session reach it through the class operations:
//
//     Globals::sharedSingletonInstance()->setGlobalsDelegate(std::make_shared<GlobalsDelegateObject>());
//     GlobalsDelegateObject::applyCurrentAttendance(attendance);   // posts UpdateCurrentUserNotif
//     auto current = GlobalsDelegateObject::currentAttendance();
//     GlobalsDelegateObject::removeAttendance(attendance, true);    // the next active one becomes current
//
// Making an attendance current also applies the user's department skin, the loyalty module of the store and the
// user's idle time, and records the user, device and store for crash reports and analytics. Its creation installs the
// application's support mail as the core mail class's instance, when that class is linked. The delegate observes
// from its creation to its destruction: the creation of a language's translations (the table column labels are
// added), the application settings' changes (a change of the menu bar shortcuts is passed on as
// UpdateMenuBarShortcutsNotif) and the logged-in users screen's appearance (the idle timer pauses while it shows);
// and, while the current store calculates loyalty, the synchroniser's reports of the "Loyal" module.
//
// Threads: the session (list and current attendance) is read and changed on the main thread only. The core
// globals may ask iuserCodeForGlobals / storeCodeForGlobals from any thread, and attendancesSnapshot() may be read
// from any thread: those read copies kept under a lock. The loyalty download (downloadLoyaltyOfCustomers) runs on
// the core globals' download queue.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "GeneralClasses/GlobalsMethodsDelegate.h"
#include "ns/NotificationCenter.h"
#include "ns/Object.h"
#include "ns/Value.h"

class Attendance;

// Names of the notices of the session. UpdateCurrentUserNotif is defined with the core globals (Globals.h).
extern const char* const UpdateCurrentUserNotif;                  // "UpdateCurrentUserNotif"
extern const char* const UpdateShiftStartDateNotif;               // "UpdateShiftStartDateNotif"
extern const char* const UpdateCustomerLoyalsNotif;               // "UpdateCustomerLoyalsNotif", info "customersCodes"
extern const char* const UpdateMenuBarShortcutsNotif;             // "UpdateMenuBarShortcutsNotif"
extern const char* const LoggedInUserViewControllerWillAppear;    // "LoggedInUserViewControllerWillAppear"
extern const char* const LoggedInUserViewControllerDidDisappear;  // "LoggedInUserViewControllerDidDisappear"

class GlobalsDelegateObject : public ns::Object, public GlobalsMethodsDelegate {
public:
    using AttendancePtr = std::shared_ptr<Attendance>;

    GlobalsDelegateObject();
    ~GlobalsDelegateObject() override;
    GlobalsDelegateObject(const GlobalsDelegateObject&) = delete;
    GlobalsDelegateObject& operator=(const GlobalsDelegateObject&) = delete;

    // ---- The session, through the instance the core globals hold (nothing / none without one) ----
    // The user settings LastLoginUser and LastLoginStore; empty when unset.
    static std::string lastLoginUser();
    static std::string lastLoginStore();
    // The user setting CashRegister, read on the first call and kept for the run.
    static std::string cashRegisterCode();
    // Tests: forget the kept CashRegister, as a new run would.
    static void resetCashRegisterCodeForTesting();
    static void applyCurrentAttendance(const AttendancePtr& attendance);
    // Removes the attendance from the list; with refresh, when it belongs to the current user, the first active
    // attendance left becomes current, or the session is emptied (without notice) when none is left.
    static void removeAttendance(const AttendancePtr& attendance, bool refreshCurrent);
    static AttendancePtr currentAttendance();
    // The first attendance of the list of the user; null for an empty code or none.
    static AttendancePtr attendanceForUser(const std::string& iuser);
    // The attendances of the list whose isActive is true (false), in list order.
    static std::vector<AttendancePtr> activeAttendancesArray();
    static std::vector<AttendancePtr> inactiveAttendancesArray();
    // Whether a PIN policy exists for the current store and user.
    static bool isPinSecurityActive();
    // Pauses (or resumes) the user-idle timer while the logged-in users screen is shown.
    static void userIdleTimerPause(bool pause);
    // The instance the core globals hold; null when their delegate is none or another class.
    static std::shared_ptr<GlobalsDelegateObject> shared();

    // ---- Instance operations ----
    // Makes the attendance current. Ignored for null, for an attendance without user or store or with a finish,
    // and for the current attendance itself unless it was made current before its shift started and has been
    // started since. Posts UpdateShiftStartDateNotif when the attendance current before began on an earlier day,
    // then UpdateCurrentUserNotif.
    void applyAttendance(const AttendancePtr& attendance);
    // What follows every apply: the department's skin (written and UpdateSkinNotif posted when it differs from the
    // selected one), the store's loyalty module, the user's idle time and the idle timer's restart.
    void didApplyAttendance(const AttendancePtr& attendance, bool forFirstLogin);
    void removeAttendanceAndRefreshCurrent(const AttendancePtr& attendance, bool refreshCurrent);
    AttendancePtr attendance() const { return m_attendance; }
    AttendancePtr lastAttendance() const { return m_lastAttendance; }
    const std::vector<AttendancePtr>& attendancesMutableArray() const { return m_attendances; }
    // A copy of the list for readers off the main thread (kept under a lock, renewed at every change).
    std::vector<AttendancePtr> attendancesSnapshot() const;
    AttendancePtr getAttendanceForUser(const std::string& iuser) const;
    std::vector<AttendancePtr> getAttendancesActive(bool active) const;
    bool isCurrentUserPinSecurityActive() const;
    bool pauseUserIdleTimer() const { return m_pauseUserIdleTimer; }
    void postNotificationWithName(const std::string& name);
    void postNotificationWithName(const std::string& name, const ns::Value& userInfo);
    // The synchroniser's report of a module while the current store calculates loyalty: a finished report of
    // "Loyal" whose status carries the recalculated customers' codes (a non-empty text joined by ",") queues their
    // loyalty download on the core globals' download queue.
    void synchroNotificationCenter(const ns::Notification& notification);
    // Whether the synchroniser's reports of "Loyal" are observed (the current store calculates loyalty).
    bool isObservingLoyaltySynchro() const { return m_loyaltySyncToken != nullptr; }

    // ---- GlobalsMethodsDelegate ----
    std::optional<std::string> iuserCodeForGlobals(Globals& globals) override;
    std::optional<std::string> storeCodeForGlobals(Globals& globals) override;
    std::optional<bool> shouldActivateUserIdleTimerForGlobals(Globals& globals) override;
    void globalsRecordEventWithNameAndParameters(Globals& globals, const std::string& name,
                                                 const ns::Value& parameters) override;
    void globalsRecordError(Globals& globals, const ns::Error& error) override;
    // Shows the progress indicator, mails the support on a background queue (through the application's support
    // mail, "SendEmailToSupport", when it is linked; else the core mail class), then dismisses the indicator.
    bool globalsSendEmailToSupportForAlertControllerMethods(
        Globals& globals, const std::shared_ptr<AlertControllerMethods>& alert) override;
    // Deletes the library folder's items except the user and customer photo folders ("iuser", "customers", in
    // any letter case) and removes LastLoginUser, LastLoginStore and CashRegister; other user settings stay.
    bool globalsReinstallApp(Globals& globals) override;

protected:
    // The loyalty download of the customers whose codes are joined by ",", run on the core globals' download
    // queue: their "customer_loyal" and "customer_loyal_per_store" parts from the server; when that reports no
    // error, UpdateCustomerLoyalsNotif is posted (from that queue) with the codes under "customersCodes". A failed
    // download is not reported and posts nothing.
    virtual void downloadLoyaltyOfCustomers(const std::string& customersCodes);

private:
    void observeNotices();
    void createLanguageDictionary(const ns::Notification& notification);
    void appSettingsUpdated(const ns::Notification& notification);
    void applyLoyaltyModuleOfStore(const std::string& store);
    // The parameters sent with an event recorded without any.
    ns::Value defaultEventParameters();

    // The codes of the current attendance and a copy of the list, kept for readers on other threads; called after
    // every change of the session.
    void storeCurrentCodes();

    AttendancePtr m_attendance;
    AttendancePtr m_lastAttendance;
    std::vector<AttendancePtr> m_attendances;
    bool m_pauseUserIdleTimer{false};

    ns::ObserverScope m_observers;
    ns::ObserverToken m_loyaltySyncToken;

    mutable std::mutex m_codesMutex;
    std::optional<std::string> m_iuserCode;
    std::optional<std::string> m_storeCode;
    std::vector<AttendancePtr> m_attendancesCopy;
};
