#include "GeneralClasses/Globals.h"

#include <atomic>
#include <limits>
#include <utility>

#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/GlobalMethods.h"
#include "GeneralClasses/SendEmailMethods.h"
#include "SetupClasses/SettingsBundle.h"
#include "ZOVClasses/ZOVProgressHUD.h"
#include "ns/Dispatch.h"
#include "ns/FileManager.h"
#include "ns/Locale.h"
#include "ns/OperationQueue.h"
#include "ns/RunLoop.h"
#include "ns/Strings.h"
#include "ns/Timer.h"
#include "ns/UserDefaults.h"
#include "orm/NEBOrmModel.h"
#include "ui/Application.h"

const char* const APP_SETTINGS_UPDATE_NOTIF = "APP_SETTINGS_UPDATE_NOTIFICATION";
const char* const UpdateSkinNotif = "UpdateSkinNotif";
const char* const UpdateFontNotif = "UpdateFontNotif";
const char* const UpdateLanguageNotif = "UpdateLanguageNotif";
const char* const UpdateMenuNotif = "UpdateMenuNotif";
const char* const USER_IDLE_TIME_NOTIF = "USER_IDLE_TIME_PASSED_NOTIFICATION";
const char* const UpdateCurrentUserNotif = "UpdateCurrentUserNotif";
const char* const UpdateUserNotificationsNotif = "UpdateUserNotificationsNotif";
const char* const RefreshLanguageNotif = "RefreshLanguageNotif";
const char* const CANCEL_NSURLREQUEST_NOTIF = "CANCEL_NSURLREQUEST_NOTIFICATION";
const char* const SYNC_PENDING_INITIALIZATION_NOTIF = "initializationIsPending";
const char* const SYNC_COMPLETED_INITIALIZATION_NOTIF = "initializationIsCompleted";

namespace {

// The status the indicator shows while the settings fan-out runs.
constexpr const char* kProgressLoadingStatus = "progressLoading";
// The idle time the settings answer for "no idle timer" (0 or an unset value).
constexpr std::uint64_t kUserIdleTimeNever = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
// The record class whose cache holds the translation phrases.
constexpr const char* kTranslationClassName = "Translation";

// The instance once it is created, for what tests forget without creating it.
std::atomic<Globals*> g_createdInstance{nullptr};
// Set when a test forgot what is in force: the next sharedSingletonInstance() reads it from the user settings, as a
// new process's first use creates the instance (read any earlier, it would take the settings of the test that ended;
// read at an accessor, after a change of the settings, it would hide that change from the settings fan-out).
std::atomic<bool> g_settingsInForceForgotten{false};

}  // namespace

const std::shared_ptr<Globals>& Globals::sharedSingletonInstance() {
    // Never released: background queues and observers may still use it while the process exits.
    static auto* instance = [] {
        auto* globals = new std::shared_ptr<Globals>(new Globals);
        (*globals)->finishCreation();
        g_createdInstance.store(globals->get());
        return globals;
    }();
    if (g_settingsInForceForgotten.load(std::memory_order_relaxed) && g_settingsInForceForgotten.exchange(false))
        (*instance)->readSettingsInForce();
    return *instance;
}

Globals::~Globals() {
    if (m_userIdleTimer) m_userIdleTimer->invalidate();
}

void Globals::readSettingsInForce() {
    std::string skin = SettingsBundle::skinSelection().stringValue();
    std::string language = SettingsBundle::languageSelection().stringValue();
    const double fontSize = SettingsBundle::fontSize().doubleValue();
    const std::int64_t menuType = SettingsBundle::leftMenuType();
    std::lock_guard lock(m_mutex);
    m_currentSkin = std::move(skin);
    m_currentLanguage = std::move(language);
    m_currentFontSize = fontSize;
    m_currentMenuType = menuType;
}

void Globals::finishCreation() {
    readSettingsInForce();

    // Delivered only while this object lives, and the centre holds it for the length of each call, so `this`
    // is valid inside the blocks.
    auto& center = ns::NotificationCenter::defaultCenter();
    std::weak_ptr<ns::Object> self = weak_from_this();
    auto observe = [&](const char* name, void (Globals::*handler)(const ns::Notification&)) {
        m_observers.add(center.addObserver(self, name, ns::Value(),
                                           [this, handler](const ns::Notification& n) { (this->*handler)(n); }));
    };
    observe(APP_SETTINGS_UPDATE_NOTIF, &Globals::checkAndRefreshSettings);
    observe(SYNC_PENDING_INITIALIZATION_NOTIF, &Globals::synchroNotificationCenter);
    observe(SYNC_COMPLETED_INITIALIZATION_NOTIF, &Globals::synchroNotificationCenter);
    observe(ui::UIApplicationDidEnterBackgroundNotification, &Globals::notificationCenter);
    observe(ui::UIApplicationWillEnterForegroundNotification, &Globals::notificationCenter);
    observe(ns::kCurrentLocaleDidChangeNotification, &Globals::notificationCenter);
    observe(ui::UIApplicationProtectedDataWillBecomeUnavailable, &Globals::notificationCenter);
    observe(ui::UIApplicationProtectedDataDidBecomeAvailable, &Globals::notificationCenter);

    customInit();
}

// ---- Device, delegate and codes ----

std::string Globals::pda() {
    std::lock_guard lock(m_pdaMutex);
    if (!m_pda) m_pda = GlobalMethods::getDeviceId();  // read once; retried only while none can be had
    return m_pda.value_or(std::string());
}

void Globals::setPda(std::string pda) {
    std::lock_guard lock(m_pdaMutex);
    m_pda = std::move(pda);
}

std::shared_ptr<GlobalsMethodsDelegate> Globals::globalsDelegate() const {
    std::lock_guard lock(m_mutex);
    return m_globalsDelegate;
}

void Globals::setGlobalsDelegate(std::shared_ptr<GlobalsMethodsDelegate> delegate) {
    std::shared_ptr<GlobalsMethodsDelegate> previous;
    {
        std::lock_guard lock(m_mutex);
        previous = std::exchange(m_globalsDelegate, std::move(delegate));
    }
    // `previous` is released here, outside the lock, in case its destructor reaches back into Globals.
}

std::optional<std::string> Globals::iuserCode() {
    auto delegate = globalsDelegate();
    return delegate ? delegate->iuserCodeForGlobals(*this) : std::nullopt;
}

std::optional<std::string> Globals::storeCode() {
    auto delegate = globalsDelegate();
    return delegate ? delegate->storeCodeForGlobals(*this) : std::nullopt;
}

// ---- Queues ----

std::shared_ptr<ns::OperationQueue> Globals::nsurlOperationQueue() {
    std::lock_guard lock(m_queueMutex);
    if (!m_nsurlOperationQueue) m_nsurlOperationQueue = std::make_shared<ns::OperationQueue>("nsurlOperationQueue");
    return m_nsurlOperationQueue;
}

std::shared_ptr<ns::OperationQueue> Globals::downloadOperationQueue() {
    std::lock_guard lock(m_queueMutex);
    if (!m_downloadOperationQueue) {
        m_downloadOperationQueue = std::make_shared<ns::OperationQueue>("downloadOperationQueue");
        m_downloadOperationQueue->setMaxConcurrentOperationCount(1);
    }
    return m_downloadOperationQueue;
}

void Globals::forgetProcessStateForTesting() {
    Globals* globals = g_createdInstance.load();
    if (!globals) return;
    {
        std::lock_guard lock(globals->m_pdaMutex);
        globals->m_pda.reset();
    }
    {
        std::lock_guard lock(globals->m_queueMutex);
        // A holder of a forgotten queue is not left with it suspended.
        for (const auto* queue : {&globals->m_nsurlOperationQueue, &globals->m_downloadOperationQueue})
            if (*queue) (*queue)->setSuspended(false);
        globals->m_nsurlOperationQueue.reset();
        globals->m_downloadOperationQueue.reset();
    }
    g_settingsInForceForgotten.store(true);
}

void Globals::setQueuesSuspended(bool suspended) {
    // Only the queues that exist now: a queue created later starts unsuspended.
    std::lock_guard lock(m_queueMutex);
    if (m_nsurlOperationQueue) m_nsurlOperationQueue->setSuspended(suspended);
    if (m_downloadOperationQueue) m_downloadOperationQueue->setSuspended(suspended);
}

// ---- What is in force ----

std::string Globals::currentSkin() const {
    std::lock_guard lock(m_mutex);
    return m_currentSkin;
}

void Globals::setCurrentSkin(std::string skin) {
    std::lock_guard lock(m_mutex);
    m_currentSkin = std::move(skin);
}

std::string Globals::currentLanguage() const {
    std::lock_guard lock(m_mutex);
    return m_currentLanguage;
}

void Globals::setCurrentLanguage(std::string language) {
    std::lock_guard lock(m_mutex);
    m_currentLanguage = std::move(language);
}

double Globals::currentFontSize() const {
    std::lock_guard lock(m_mutex);
    return m_currentFontSize;
}

void Globals::setCurrentFontSize(double fontSize) {
    std::lock_guard lock(m_mutex);
    m_currentFontSize = fontSize;
}

std::int64_t Globals::currentMenuType() const {
    std::lock_guard lock(m_mutex);
    return m_currentMenuType;
}

void Globals::setCurrentMenuType(std::int64_t menuType) {
    std::lock_guard lock(m_mutex);
    m_currentMenuType = menuType;
}

// ---- User-idle timer ----

std::shared_ptr<ns::Timer> Globals::userIdleTimer() const {
    std::lock_guard lock(m_mutex);
    return m_userIdleTimer;
}

void Globals::checkAndStopUserIdleTimer() {
    std::shared_ptr<ns::Timer> timer;
    {
        std::lock_guard lock(m_mutex);
        timer = std::exchange(m_userIdleTimer, nullptr);
    }
    if (timer) timer->invalidate();
}

void Globals::checkAndResetUserIdleTime() {
    checkAndStopUserIdleTimer();

    if (auto delegate = globalsDelegate()) {
        const std::optional<bool> allowed = delegate->shouldActivateUserIdleTimerForGlobals(*this);
        if (allowed.has_value() && !*allowed) return;
    }
    const std::uint64_t seconds = SettingsBundle::userIdleTime();
    if (seconds == 0 || seconds >= kUserIdleTimeNever) return;

    std::weak_ptr<ns::Object> weakSelf = weak_from_this();
    auto timer = ns::Timer::create(static_cast<double>(seconds), false, [weakSelf](ns::Timer&) {
        if (auto self = std::static_pointer_cast<Globals>(weakSelf.lock())) self->userIdleTimeDidPassed();
    });
    std::shared_ptr<ns::Timer> replaced;
    {
        std::lock_guard lock(m_mutex);
        // A restart racing with this one may have stored its timer meanwhile; only one stays armed.
        replaced = std::exchange(m_userIdleTimer, timer);
    }
    if (replaced) replaced->invalidate();
    // Ignored when a stop invalidated the timer in between.
    ns::RunLoop::main().addTimer(timer);
}

void Globals::userIdleTimeDidPassed() { postNotificationWithName(USER_IDLE_TIME_NOTIF); }

// ---- Events, errors, reset, posts ----

void Globals::recordEventWithName(const std::string& name, const ns::Value& parameters) {
    if (auto delegate = globalsDelegate()) delegate->globalsRecordEventWithNameAndParameters(*this, name, parameters);
}

void Globals::recordError(const ns::Error& error) {
    if (auto delegate = globalsDelegate()) delegate->globalsRecordError(*this, error);
}

void Globals::reinstallApp() {
    if (auto delegate = globalsDelegate()) {
        if (delegate->globalsReinstallApp(*this)) return;
    }

    auto& files = ns::FileManager::defaultManager();
    if (auto library = GlobalMethods::getApplicationLibraryPath()) {
        if (auto names = files.contentsOfDirectory(*library)) {
            for (const auto& name : *names) files.removeItem(ns::appendingPathComponent(*library, name));
        }
    }

    auto& defaults = ns::UserDefaults::standard();
    const std::string keptKey = SettingsBundle::getKeyCodeForSetting(kSettingPDA);
    const ns::Value stored = defaults.dictionaryRepresentation();  // kept: the loop reads into it
    for (const auto& [key, value] : stored.dictionary()) {
        if (key.isString() && key.string() != keptKey) defaults.removeObjectForKey(key.string());
    }
    defaults.synchronize();
}

void Globals::sendEmailToSupportForAlertControllerMethods(const std::shared_ptr<AlertControllerMethods>& alert) {
    if (auto delegate = globalsDelegate()) {
        if (delegate->globalsSendEmailToSupportForAlertControllerMethods(*this, alert)) return;
    }
    ZOVProgressHUD::showWithStatus(kProgressLoadingStatus);
    ns::dispatchAsync(ns::globalQueue(), [alert] {
        SendEmailMethods::sendEmailForAlertControllerMethods(alert);
        ns::dispatchAsync(ns::mainQueue(), [] { ZOVProgressHUD::dismiss(); });
    });
}

void Globals::postNotificationWithName(const std::string& name) {
    ns::NotificationCenter::defaultCenter().post(name, ns::Value(shared_from_this()));
}

// ---- Observers ----

void Globals::checkAndRefreshSettings(const ns::Notification& notification) {
    const ns::Value changedKeys = notification.object.isArray() ? notification.object : ns::Value();
    ZOVProgressHUD::showWithStatus(kProgressLoadingStatus);
    // Through a background queue and straight back, so that the work runs after the current turn of the main
    // loop (the indicator is drawn first).
    auto self = std::static_pointer_cast<Globals>(shared_from_this());
    ns::dispatchAsync(ns::globalQueue(), [self, changedKeys] {
        ns::dispatchAsync(ns::mainQueue(), [self, changedKeys] {
            self->refreshSettings(changedKeys);
            ZOVProgressHUD::dismiss();
        });
    });
}

void Globals::refreshSettings(const ns::Value& changedKeys) {
    if (!changedKeys.isArray()) return;
    auto listed = [&](int code) {
        const ns::Value key(SettingsBundle::getKeyCodeForSetting(code));
        for (const auto& item : changedKeys.array()) {
            if (item == key) return true;
        }
        return false;
    };

    // A blank skin in force holds back both skin and font-size changes.
    if (listed(kSettingSkin)) {
        const std::string skin = SettingsBundle::skinSelection().stringValue();
        const std::string current = currentSkin();
        if (!ns::isBlank(current) && current != skin) {
            setCurrentSkin(skin);
            postNotificationWithName(UpdateSkinNotif);
        }
    }
    if (listed(kSettingFontSize)) {
        const double fontSize = SettingsBundle::fontSize().doubleValue();
        if (!ns::isBlank(currentSkin()) && currentFontSize() != fontSize) {
            setCurrentFontSize(fontSize);
            postNotificationWithName(UpdateFontNotif);
        }
    }
    if (listed(kSettingLanguage)) {
        const std::string language = SettingsBundle::languageSelection().stringValue();
        if (currentLanguage() != language) {
            setCurrentLanguage(language);
            if (const NEBOrmClass* translation = NEBOrmClass::named(kTranslationClassName))
                translation->uncacheClassModelDictionary();
            NEBOrmClass::uncacheAllLangModelsDictionary();
            GlobalFormatters::refreshFormattersLocale();
            postNotificationWithName(UpdateLanguageNotif);
        }
    }
    if (listed(kSettingMenuType)) {
        const std::int64_t menuType = SettingsBundle::leftMenuType();
        if (currentMenuType() != menuType) {
            setCurrentMenuType(menuType);
            postNotificationWithName(UpdateMenuNotif);
        }
    }
}

void Globals::synchroNotificationCenter(const ns::Notification& notification) {
    if (notification.name == SYNC_PENDING_INITIALIZATION_NOTIF) {
        // The first download can take long; the screen must not lock meanwhile.
        ns::dispatchAsync(ns::mainQueue(), [] { ui::Application::sharedApplication().setIdleTimerDisabled(true); });
    } else if (notification.name == SYNC_COMPLETED_INITIALIZATION_NOTIF) {
        NEBOrmClass::uncacheAllModelsDictionary();
        ns::dispatchAsync(ns::mainQueue(), [] { ui::Application::sharedApplication().setIdleTimerDisabled(false); });
    }
}

void Globals::notificationCenter(const ns::Notification& notification) {
    const std::string& name = notification.name;
    if (name == ui::UIApplicationDidEnterBackgroundNotification) {
        checkAndStopUserIdleTimer();
    } else if (name == ui::UIApplicationWillEnterForegroundNotification) {
        checkAndResetUserIdleTime();
    } else if (name == ns::kCurrentLocaleDidChangeNotification) {
        GlobalFormatters::refreshFormattersLocale();
    } else if (name == ui::UIApplicationProtectedDataWillBecomeUnavailable) {
        setQueuesSuspended(true);
    } else if (name == ui::UIApplicationProtectedDataDidBecomeAvailable) {
        setQueuesSuspended(false);
    }
}
