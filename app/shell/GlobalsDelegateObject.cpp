// The first cut of the session: the list of attendances and the current one. The side effects of making an
// attendance current, the notices observed and the delegate's recording, mail and reinstall are completed with the
// session's own work.
#include "shell/GlobalsDelegateObject.h"

#include <algorithm>

#include "GeneralClasses/Globals.h"
#include "records/Attendance.h"
#include "records/IuserPinPolicy.h"
#include "ns/UserDefaults.h"

const char* const UpdateCurrentUserNotif = "UpdateCurrentUserNotif";
const char* const UpdateShiftStartDateNotif = "UpdateShiftStartDateNotif";
const char* const UpdateCustomerLoyalsNotif = "UpdateCustomerLoyalsNotif";
const char* const UpdateMenuBarShortcutsNotif = "UpdateMenuBarShortcutsNotif";
const char* const LoggedInUserViewControllerWillAppear = "LoggedInUserViewControllerWillAppear";
const char* const LoggedInUserViewControllerDidDisappear = "LoggedInUserViewControllerDidDisappear";

GlobalsDelegateObject::GlobalsDelegateObject() = default;
GlobalsDelegateObject::~GlobalsDelegateObject() = default;

std::shared_ptr<GlobalsDelegateObject> GlobalsDelegateObject::shared() {
    return std::dynamic_pointer_cast<GlobalsDelegateObject>(Globals::sharedSingletonInstance()->globalsDelegate());
}

std::string GlobalsDelegateObject::lastLoginUser() {
    return ns::UserDefaults::standard().stringForKey("LastLoginUser").value_or("");
}

std::string GlobalsDelegateObject::lastLoginStore() {
    return ns::UserDefaults::standard().stringForKey("LastLoginStore").value_or("");
}

std::string GlobalsDelegateObject::cashRegisterCode() {
    return ns::UserDefaults::standard().stringForKey("CashRegister").value_or("");
}

void GlobalsDelegateObject::applyCurrentAttendance(const AttendancePtr& attendance) {
    if (auto session = shared()) session->applyAttendance(attendance);
}

void GlobalsDelegateObject::removeAttendance(const AttendancePtr& attendance, bool refreshCurrent) {
    if (auto session = shared()) session->removeAttendanceAndRefreshCurrent(attendance, refreshCurrent);
}

GlobalsDelegateObject::AttendancePtr GlobalsDelegateObject::currentAttendance() {
    auto session = shared();
    return session ? session->attendance() : nullptr;
}

GlobalsDelegateObject::AttendancePtr GlobalsDelegateObject::attendanceForUser(const std::string& iuser) {
    auto session = shared();
    return session ? session->getAttendanceForUser(iuser) : nullptr;
}

std::vector<GlobalsDelegateObject::AttendancePtr> GlobalsDelegateObject::activeAttendancesArray() {
    auto session = shared();
    return session ? session->getAttendancesActive(true) : std::vector<AttendancePtr>{};
}

std::vector<GlobalsDelegateObject::AttendancePtr> GlobalsDelegateObject::inactiveAttendancesArray() {
    auto session = shared();
    return session ? session->getAttendancesActive(false) : std::vector<AttendancePtr>{};
}

bool GlobalsDelegateObject::isPinSecurityActive() {
    auto session = shared();
    return session && session->isCurrentUserPinSecurityActive();
}

void GlobalsDelegateObject::userIdleTimerPause(bool pause) {
    auto session = shared();
    if (!session) return;
    session->m_pauseUserIdleTimer = pause;
    Globals::sharedSingletonInstance()->checkAndResetUserIdleTime();
}

void GlobalsDelegateObject::applyAttendance(const AttendancePtr& attendance) {
    if (!attendance || attendance->iuser().stringValue().empty() || attendance->store().stringValue().empty() ||
        !attendance->finish().isNull()) return;
    const bool firstLogin = m_attendance == nullptr;
    if (attendance == m_attendance) return;  // the session's own rules for a second apply come with its completion
    m_attendance = attendance;
    m_lastAttendance = std::static_pointer_cast<Attendance>(attendance->copy());
    storeCurrentCodes();
    if (!m_attendances.empty() && std::find(m_attendances.begin(), m_attendances.end(), attendance) == m_attendances.end()) {
        const auto same = std::find_if(m_attendances.begin(), m_attendances.end(),
                                       [&](const AttendancePtr& a) { return a->iuser().stringValue() == attendance->iuser().stringValue(); });
        if (same != m_attendances.end()) m_attendances.erase(same);
    }
    if (std::find(m_attendances.begin(), m_attendances.end(), attendance) == m_attendances.end())
        m_attendances.push_back(attendance);
    postNotificationWithName(UpdateCurrentUserNotif);
    auto& defaults = ns::UserDefaults::standard();
    defaults.setObject(attendance->iuser(), "LastLoginUser");
    defaults.setObject(attendance->store(), "LastLoginStore");
    didApplyAttendance(attendance, firstLogin);
}

void GlobalsDelegateObject::didApplyAttendance(const AttendancePtr&, bool) {}

void GlobalsDelegateObject::removeAttendanceAndRefreshCurrent(const AttendancePtr& attendance, bool refreshCurrent) {
    if (!attendance) return;
    m_attendances.erase(std::remove(m_attendances.begin(), m_attendances.end(), attendance), m_attendances.end());
    if (!refreshCurrent || !m_attendance || attendance->iuser().stringValue() != m_attendance->iuser().stringValue()) return;
    const auto active = getAttendancesActive(true);
    if (!active.empty()) {
        applyAttendance(active.front());
        return;
    }
    m_attendance = nullptr;
    m_lastAttendance = nullptr;
    storeCurrentCodes();
}

GlobalsDelegateObject::AttendancePtr GlobalsDelegateObject::getAttendanceForUser(const std::string& iuser) const {
    if (iuser.empty()) return nullptr;
    for (const auto& a : m_attendances)
        if (a->iuser().stringValue() == iuser) return a;
    return nullptr;
}

std::vector<GlobalsDelegateObject::AttendancePtr> GlobalsDelegateObject::getAttendancesActive(bool active) const {
    std::vector<AttendancePtr> out;
    for (const auto& a : m_attendances)
        if (a->isActive() == active) out.push_back(a);
    return out;
}

bool GlobalsDelegateObject::isCurrentUserPinSecurityActive() const {
    if (!m_attendance) return false;
    return IuserPinPolicy::getIuserPinPolicyForStore(m_attendance->store().stringValue(),
                                                     m_attendance->iuser().stringValue()) != nullptr;
}

void GlobalsDelegateObject::postNotificationWithName(const std::string& name) {
    ns::NotificationCenter::defaultCenter().post(name, ns::Value(shared_from_this()));
}

void GlobalsDelegateObject::postNotificationWithName(const std::string& name, const ns::Value& userInfo) {
    ns::NotificationCenter::defaultCenter().post(name, ns::Value(shared_from_this()), userInfo);
}

void GlobalsDelegateObject::storeCurrentCodes() {
    std::lock_guard lock(m_codesMutex);
    m_iuserCode = m_attendance ? std::optional<std::string>(m_attendance->iuser().stringValue()) : std::nullopt;
    m_storeCode = m_attendance ? std::optional<std::string>(m_attendance->store().stringValue()) : std::nullopt;
}

std::optional<std::string> GlobalsDelegateObject::iuserCodeForGlobals(Globals&) {
    std::lock_guard lock(m_codesMutex);
    return m_iuserCode;
}

std::optional<std::string> GlobalsDelegateObject::storeCodeForGlobals(Globals&) {
    std::lock_guard lock(m_codesMutex);
    return m_storeCode;
}

std::optional<bool> GlobalsDelegateObject::shouldActivateUserIdleTimerForGlobals(Globals&) {
    return isCurrentUserPinSecurityActive() && !m_pauseUserIdleTimer;
}

void GlobalsDelegateObject::globalsRecordEventWithNameAndParameters(Globals&, const std::string&, const ns::Value&) {}
void GlobalsDelegateObject::globalsRecordError(Globals&, const ns::Error&) {}
bool GlobalsDelegateObject::globalsSendEmailToSupportForAlertControllerMethods(
    Globals&, const std::shared_ptr<AlertControllerMethods>&) {
    return false;
}
bool GlobalsDelegateObject::globalsReinstallApp(Globals&) { return false; }
