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
// user's idle time, and records the user, device and store for crash reports and analytics.
//
// Threads: the session (list and current attendance) is read and changed on the main thread only. The core
// globals may ask iuserCodeForGlobals / storeCodeForGlobals from any thread: those read a copy kept under a lock.
// The loyalty download runs on the core globals' download queue and posts its notice from there.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "GeneralClasses/GlobalsMethodsDelegate.h"
#include "ns/NotificationCenter.h"
#include "ns/Object.h"

class Attendance;

// Names of the notices of the session.
extern const char* const UpdateCurrentUserNotif;              // "UpdateCurrentUserNotif"
extern const char* const UpdateShiftStartDateNotif;           // "UpdateShiftStartDateNotif"
extern const char* const UpdateCustomerLoyalsNotif;           // "UpdateCustomerLoyalsNotif", info "customersCodes"
extern const char* const UpdateMenuBarShortcutsNotif;         // "UpdateMenuBarShortcutsNotif"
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
    void applyAttendance(const AttendancePtr& attendance);
    void didApplyAttendance(const AttendancePtr& attendance, bool forFirstLogin);
    void removeAttendanceAndRefreshCurrent(const AttendancePtr& attendance, bool refreshCurrent);
    AttendancePtr attendance() const { return m_attendance; }
    AttendancePtr lastAttendance() const { return m_lastAttendance; }
    const std::vector<AttendancePtr>& attendancesMutableArray() const { return m_attendances; }
    AttendancePtr getAttendanceForUser(const std::string& iuser) const;
    std::vector<AttendancePtr> getAttendancesActive(bool active) const;
    bool isCurrentUserPinSecurityActive() const;
    bool pauseUserIdleTimer() const { return m_pauseUserIdleTimer; }
    void postNotificationWithName(const std::string& name);
    void postNotificationWithName(const std::string& name, const ns::Value& userInfo);

    // ---- GlobalsMethodsDelegate ----
    std::optional<std::string> iuserCodeForGlobals(Globals& globals) override;
    std::optional<std::string> storeCodeForGlobals(Globals& globals) override;
    std::optional<bool> shouldActivateUserIdleTimerForGlobals(Globals& globals) override;
    void globalsRecordEventWithNameAndParameters(Globals& globals, const std::string& name,
                                                 const ns::Value& parameters) override;
    void globalsRecordError(Globals& globals, const ns::Error& error) override;
    bool globalsSendEmailToSupportForAlertControllerMethods(
        Globals& globals, const std::shared_ptr<AlertControllerMethods>& alert) override;
    bool globalsReinstallApp(Globals& globals) override;

private:
    // The codes of the current attendance, kept for the core globals' questions from other threads.
    void storeCurrentCodes();

    AttendancePtr m_attendance;
    AttendancePtr m_lastAttendance;
    std::vector<AttendancePtr> m_attendances;
    bool m_pauseUserIdleTimer{false};

    mutable std::mutex m_codesMutex;
    std::optional<std::string> m_iuserCode;
    std::optional<std::string> m_storeCode;
};
