#include "shell/GlobalsDelegateObject.h"

#include <algorithm>
#include <exception>

#include "GeneralClasses/GlobalMethods.h"
#include "GeneralClasses/Globals.h"
#include "GeneralClasses/JSON.h"
#include "GeneralClasses/SendEmailMethods.h"
#include "GeneralClasses/Translation.h"
#include "Methods/DateTimeMethods.h"
#include "SetupClasses/InfoPlist.h"
#include "SetupClasses/SettingsBundle.h"
#include "Synchro/SynchroMethods.h"
#include "Synchro/SynchroStatus.h"
#include "ZOVClasses/ZOVProgressHUD.h"
#include "ns/Date.h"
#include "ns/Dispatch.h"
#include "ns/FileManager.h"
#include "ns/Format.h"
#include "ns/OperationQueue.h"
#include "ns/Strings.h"
#include "ns/UserDefaults.h"
#include "records/Attendance.h"
#include "records/CustomerModelMethods.h"
#include "records/Department.h"
#include "records/Iuser.h"
#include "records/IuserPinPolicy.h"
#include "records/RecordValues.h"
#include "records/Store.h"
#include "records/TableLabelCol.h"
#include "shell/AppCrashReportingTool.h"
#include "shell/AppSettings.h"
#include "shell/SupportMailClass.h"

const char* const UpdateShiftStartDateNotif = "UpdateShiftStartDateNotif";
const char* const UpdateCustomerLoyalsNotif = "UpdateCustomerLoyalsNotif";
const char* const UpdateMenuBarShortcutsNotif = "UpdateMenuBarShortcutsNotif";
const char* const LoggedInUserViewControllerWillAppear = "LoggedInUserViewControllerWillAppear";
const char* const LoggedInUserViewControllerDidDisappear = "LoggedInUserViewControllerDidDisappear";

namespace {

constexpr const char* kLastLoginUserKey = "LastLoginUser";
constexpr const char* kLastLoginStoreKey = "LastLoginStore";
constexpr const char* kCashRegisterKey = "CashRegister";
// The user setting of the current store's own address of the second synchronisation service.
constexpr const char* kStoreUrlKeyFormat = "Store_%@";
constexpr const char* kLoyaltyModule = "Loyal";
// The store's calc_loyal values under which the server recalculates loyalty points.
constexpr std::int64_t kCalcLoyalValues[] = {1, 3};
// The attendances loaded at the first login: every other user's newest open one of today or before.
constexpr std::int64_t kOpenAttendancesUpToToday = 2;
constexpr const char* kProgressLoadingStatus = "progressLoading";
// Library folder items a reinstall keeps (lower-cased names): the user and customer photo folders.
constexpr const char* kKeptLibraryItems[] = {"iuser", "customers"};

struct CashRegisterCache {
    std::mutex mutex;
    std::optional<std::string> code;
};

CashRegisterCache& cashRegisterCache() {
    static CashRegisterCache cache;
    return cache;
}

bool sameUserAndStore(const Attendance& a, const Attendance& b) {
    return textOf(a.iuser()) == textOf(b.iuser()) && textOf(a.store()) == textOf(b.store());
}

}  // namespace

GlobalsDelegateObject::GlobalsDelegateObject() {
    observeNotices();
    // The application's support mail (user, store and device facts in the body) takes the core mail class's place.
    if (const SupportMailClass* support = SupportMailClass::named())
        SendEmailMethods::setSharedInstance(support->mailMethods());
}

GlobalsDelegateObject::~GlobalsDelegateObject() {
    m_observers.removeAll();
    if (m_loyaltySyncToken) ns::NotificationCenter::defaultCenter().removeObserver(m_loyaltySyncToken);
}

// The notices are delivered on the posting thread while this object lives: the scope's tokens are removed in the
// destructor, before any member goes.
void GlobalsDelegateObject::observeNotices() {
    m_observers.observe(CreateLanguageDictionaryNotif, ns::Value(),
                        [this](const ns::Notification& n) { createLanguageDictionary(n); });
    m_observers.observe(APP_SETTINGS_UPDATE_NOTIF, ns::Value(),
                        [this](const ns::Notification& n) { appSettingsUpdated(n); });
    m_observers.observe(LoggedInUserViewControllerWillAppear, ns::Value(), [this](const ns::Notification&) {
        m_pauseUserIdleTimer = true;
        Globals::sharedSingletonInstance()->checkAndResetUserIdleTime();
    });
    m_observers.observe(LoggedInUserViewControllerDidDisappear, ns::Value(), [this](const ns::Notification&) {
        m_pauseUserIdleTimer = false;
        Globals::sharedSingletonInstance()->checkAndResetUserIdleTime();
    });
}

std::shared_ptr<GlobalsDelegateObject> GlobalsDelegateObject::shared() {
    return std::dynamic_pointer_cast<GlobalsDelegateObject>(Globals::sharedSingletonInstance()->globalsDelegate());
}

// ---- Class operations ----

std::string GlobalsDelegateObject::lastLoginUser() {
    return ns::UserDefaults::standard().stringForKey(kLastLoginUserKey).value_or("");
}

std::string GlobalsDelegateObject::lastLoginStore() {
    return ns::UserDefaults::standard().stringForKey(kLastLoginStoreKey).value_or("");
}

std::string GlobalsDelegateObject::cashRegisterCode() {
    CashRegisterCache& cache = cashRegisterCache();
    std::lock_guard lock(cache.mutex);
    if (!cache.code) cache.code = ns::UserDefaults::standard().stringForKey(kCashRegisterKey).value_or("");
    return *cache.code;
}

void GlobalsDelegateObject::resetCashRegisterCodeForTesting() {
    CashRegisterCache& cache = cashRegisterCache();
    std::lock_guard lock(cache.mutex);
    cache.code.reset();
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

// ---- Making an attendance current ----

void GlobalsDelegateObject::applyAttendance(const AttendancePtr& attendance) {
    if (!attendance || textOf(attendance->iuser()).empty() || textOf(attendance->store()).empty() ||
        !attendance->finish().isNull())
        return;
    if (attendance == m_attendance) {
        // Made current before its shift started: applied again once the shift has been started and saved.
        const bool startedSince = m_lastAttendance && sameUserAndStore(*m_lastAttendance, *attendance) &&
                                  m_lastAttendance->attid().isNull() && m_lastAttendance->start().isNull() &&
                                  attendance->isOpened();
        if (!startedSince) return;
    }

    const bool firstLogin = m_attendance == nullptr;
    const bool previousFromPastDay = m_attendance && m_attendance->isFromPastDay();

    m_attendance = attendance;
    m_lastAttendance = std::static_pointer_cast<Attendance>(attendance->copy());

    const std::string iuser = textOf(attendance->iuser());
    const std::string store = textOf(attendance->store());
    const auto holds = [this](const AttendancePtr& a) {
        return std::find(m_attendances.begin(), m_attendances.end(), a) != m_attendances.end();
    };
    if (firstLogin) {
        Attendance::Attendances others;
        try {
            others = Attendance::fetchAttendancesForTypeExceptIuser(kOpenAttendancesUpToToday, iuser, store);
        } catch (const std::exception& e) {
            // The session goes on with the users the list already has; the failure is recorded.
            Globals::sharedSingletonInstance()->recordError(
                ns::Error::withDescription("GlobalsDelegateObject", 0, e.what()));
        }
        for (const auto& other : others) {
            // The list keeps one attendance per user, also when a user stayed in it from before.
            if (!getAttendanceForUser(textOf(other->iuser()))) m_attendances.push_back(other);
        }
    }
    if (!m_attendances.empty() && !holds(attendance)) {
        const auto same = std::find_if(m_attendances.begin(), m_attendances.end(),
                                       [&](const AttendancePtr& a) { return textOf(a->iuser()) == iuser; });
        if (same != m_attendances.end()) m_attendances.erase(same);
    }
    if (!holds(attendance)) m_attendances.push_back(attendance);
    storeCurrentCodes();

    if (previousFromPastDay) postNotificationWithName(UpdateShiftStartDateNotif);
    postNotificationWithName(UpdateCurrentUserNotif);

    auto& defaults = ns::UserDefaults::standard();
    defaults.setObject(ns::Value(iuser), kLastLoginUserKey);
    defaults.setObject(ns::Value(store), kLastLoginStoreKey);
    if (auto user = Iuser::cachedIuserWithCode(iuser)) user->setPlistLastStore(store);

    AppCrashReportingTool::applyUserName(iuser);
    AppCrashReportingTool::applyPdaIdentifier(textOf(attendance->pda()));
    AppCrashReportingTool::applyStore(store);

    if (firstLogin) {
        const auto storeRecord = Store::getCachedStore(store);
        const std::string url = storeRecord ? textOf(storeRecord->store_url()) : std::string();
        SettingsBundle::writeToSettingsValueForKey(url.empty() ? ns::Value() : ns::Value(url),
                                                   ns::format(kStoreUrlKeyFormat, JSON_URL_SYNCHRO2));
        TableLabelCol::addTableLabelColToTranslationDictionary();
    }

    didApplyAttendance(attendance, firstLogin);
}

void GlobalsDelegateObject::didApplyAttendance(const AttendancePtr& attendance, bool) {
    if (!attendance) return;
    const std::string iuser = textOf(attendance->iuser());
    const std::string store = textOf(attendance->store());

    const auto user = Iuser::cachedIuserWithCode(iuser);
    const std::optional<std::string> skin =
        user ? Department::getValidSkinFor(textOf(user->department())) : std::nullopt;
    if (skin && !skin->empty() && *skin != textOf(SettingsBundle::skinSelection())) {
        SettingsBundle::writeToSettingsValueForSetting(ns::Value(*skin), kSettingSkin);
        postNotificationWithName(UpdateSkinNotif);
    }

    applyLoyaltyModuleOfStore(store);

    const auto policy = IuserPinPolicy::getIuserPinPolicyForStore(store, iuser);
    SettingsBundle::writeToSettingsValueForSetting(policy ? policy->idle_time() : ns::Value(), kSettingUserIdleTime);
    Globals::sharedSingletonInstance()->checkAndResetUserIdleTime();
}

void GlobalsDelegateObject::applyLoyaltyModuleOfStore(const std::string& store) {
    const auto record = Store::getCachedStore(store);
    const std::int64_t calcLoyal = record && !record->calc_loyal().isNull() ? record->calc_loyal().integerValue() : 0;
    const bool calculates =
        std::find(std::begin(kCalcLoyalValues), std::end(kCalcLoyalValues), calcLoyal) != std::end(kCalcLoyalValues);
    if (calculates) {
        if (!m_loyaltySyncToken) {
            std::weak_ptr<ns::Object> weakSelf = weak_from_this();
            m_loyaltySyncToken =
                SynchroMethods::registerSyncNotificationsTo(shared_from_this(), [weakSelf](const ns::Notification& n) {
                    if (auto self = std::static_pointer_cast<GlobalsDelegateObject>(weakSelf.lock()))
                        self->synchroNotificationCenter(n);
                });
        }
        SynchroMethods::enableSyncNotificationModule(kLoyaltyModule);
        return;
    }
    SynchroMethods::disableSyncNotificationModule(kLoyaltyModule);
    if (m_loyaltySyncToken) {
        ns::NotificationCenter::defaultCenter().removeObserver(m_loyaltySyncToken);
        m_loyaltySyncToken.reset();
    }
}

// ---- Leaving the session ----

void GlobalsDelegateObject::removeAttendanceAndRefreshCurrent(const AttendancePtr& attendance, bool refreshCurrent) {
    if (!attendance) return;
    m_attendances.erase(std::remove(m_attendances.begin(), m_attendances.end(), attendance), m_attendances.end());
    storeCurrentCodes();
    if (!refreshCurrent) return;
    const std::optional<std::string> current = Globals::sharedSingletonInstance()->iuserCode();
    if (!current || textOf(attendance->iuser()) != *current) return;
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
        if (textOf(a->iuser()) == iuser) return a;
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
    return IuserPinPolicy::getIuserPinPolicyForStore(textOf(m_attendance->store()), textOf(m_attendance->iuser())) !=
           nullptr;
}

void GlobalsDelegateObject::postNotificationWithName(const std::string& name) {
    ns::NotificationCenter::defaultCenter().post(name, ns::Value(shared_from_this()));
}

void GlobalsDelegateObject::postNotificationWithName(const std::string& name, const ns::Value& userInfo) {
    ns::NotificationCenter::defaultCenter().post(name, ns::Value(shared_from_this()), userInfo);
}

void GlobalsDelegateObject::storeCurrentCodes() {
    std::lock_guard lock(m_codesMutex);
    m_iuserCode = m_attendance ? std::optional<std::string>(textOf(m_attendance->iuser())) : std::nullopt;
    m_storeCode = m_attendance ? std::optional<std::string>(textOf(m_attendance->store())) : std::nullopt;
    m_attendancesCopy = m_attendances;
}

std::vector<GlobalsDelegateObject::AttendancePtr> GlobalsDelegateObject::attendancesSnapshot() const {
    std::lock_guard lock(m_codesMutex);
    return m_attendancesCopy;
}

// ---- Observed notices ----

void GlobalsDelegateObject::createLanguageDictionary(const ns::Notification& notification) {
    {
        std::lock_guard lock(m_codesMutex);
        if (!m_storeCode) return;
    }
    TableLabelCol::addTableLabelColToTranslationDictionaryForLanguage(
        notification.object.isString() ? std::optional<std::string>(notification.object.string()) : std::nullopt);
}

void GlobalsDelegateObject::appSettingsUpdated(const ns::Notification& notification) {
    if (!notification.object.isArray()) return;
    const ns::Value key(AppSettings::getKeyCodeForAppSetting(AppSettings::kMenuBarShortcuts));
    const ns::Array& keys = notification.object.array();
    if (std::find(keys.begin(), keys.end(), key) != keys.end()) postNotificationWithName(UpdateMenuBarShortcutsNotif);
}

void GlobalsDelegateObject::synchroNotificationCenter(const ns::Notification& notification) {
    if (!SynchroMethods::shouldRefreshSyncNotificationModule(kLoyaltyModule, notification)) return;
    const auto status = notification.userInfo[SYNC_POST_NOTIF_STATUS_KEY].objectAs<SynchroStatus>();
    if (!status || !status->infoObject().isString() || status->infoObject().string().empty()) return;
    const std::string codes = status->infoObject().string();
    std::weak_ptr<ns::Object> weakSelf = weak_from_this();
    Globals::sharedSingletonInstance()->downloadOperationQueue()->addOperation(std::function<void()>([weakSelf, codes] {
        if (auto self = std::static_pointer_cast<GlobalsDelegateObject>(weakSelf.lock()))
            self->downloadLoyaltyOfCustomers(codes);
    }));
}

void GlobalsDelegateObject::downloadLoyaltyOfCustomers(const std::string& customersCodes) {
    ns::Error error;
    CustomerModelMethods::getCustomersFromServerWithCommaSeparatedCodes(
        customersCodes, {{"customer_loyal", 1}, {"customer_loyal_per_store", 1}}, &error);
    if (error.isSet()) return;
    postNotificationWithName(UpdateCustomerLoyalsNotif, ns::Value{{"customersCodes", ns::Value(customersCodes)}});
}

// ---- GlobalsMethodsDelegate ----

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

// Unknown values (no session yet, no device identifier, a version missing from the information list) are sent as
// empty texts, so that every event carries the same parameters.
ns::Value GlobalsDelegateObject::defaultEventParameters() {
    std::optional<std::string> iuser, store;
    {
        std::lock_guard lock(m_codesMutex);
        iuser = m_iuserCode;
        store = m_storeCode;
    }
    return ns::Value{
        {"Iuser", ns::Value(iuser.value_or(""))},
        {"Store", ns::Value(store.value_or(""))},
        {"Pda", ns::Value(Globals::sharedSingletonInstance()->pda())},
        {"Date", ns::Value(DateTimeMethods::getDisplayDateTimeStringFromDate(ns::Date::now()).value_or(""))},
        {"App_Name", ns::Value(textOf(InfoPlist::appName()))},
        {"App_Version", ns::Value(textOf(InfoPlist::appVersion()))},
        {"DB_Version", ns::Value(textOf(InfoPlist::dbVersion()))},
    };
}

void GlobalsDelegateObject::globalsRecordEventWithNameAndParameters(Globals&, const std::string& name,
                                                                    const ns::Value& parameters) {
    const bool without = !parameters.isDictionary() || parameters.dictionary().empty();
    AppCrashReportingTool::logEventName(name, without ? defaultEventParameters() : parameters);
}

void GlobalsDelegateObject::globalsRecordError(Globals&, const ns::Error& error) {
    AppCrashReportingTool::recordError(error);
}

bool GlobalsDelegateObject::globalsSendEmailToSupportForAlertControllerMethods(
    Globals&, const std::shared_ptr<AlertControllerMethods>& alert) {
    ZOVProgressHUD::showWithStatus(kProgressLoadingStatus);
    ns::dispatchAsync(ns::globalQueue(), [alert] {
        if (const SupportMailClass* support = SupportMailClass::named())
            support->sendEmailForAlertControllerMethods(alert);
        else
            SendEmailMethods::sendEmailForAlertControllerMethods(alert);
        ns::dispatchAsync(ns::mainQueue(), [] { ZOVProgressHUD::dismiss(); });
    });
    return true;
}

bool GlobalsDelegateObject::globalsReinstallApp(Globals&) {
    auto& files = ns::FileManager::defaultManager();
    if (const std::optional<std::string> library = GlobalMethods::getApplicationLibraryPath()) {
        if (const auto names = files.contentsOfDirectory(*library)) {
            for (const std::string& name : *names) {
                const std::string lower = ns::lowercased(name);
                if (std::find(std::begin(kKeptLibraryItems), std::end(kKeptLibraryItems), lower) !=
                    std::end(kKeptLibraryItems))
                    continue;
                files.removeItem(ns::appendingPathComponent(*library, name));  // an item that stays is skipped
            }
        }
    }
    auto& defaults = ns::UserDefaults::standard();
    for (const char* key : {kLastLoginUserKey, kLastLoginStoreKey, kCashRegisterKey}) defaults.removeObjectForKey(key);
    defaults.synchronize();
    return true;
}
