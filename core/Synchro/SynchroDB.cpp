// The synchroniser's cycle: the shared instance, the timer and the pass, the stop flags, its own connection and
// statement execution, the registered modules and the activity log. The phases are in SynchroDBSend.cpp and
// SynchroDBGet.cpp, the send statement texts in SynchroDBStatements.cpp.
#include "Synchro/SynchroDB.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>

#include "Categories/NSStringAdditions.h"
#include "SetupClasses/GeneralAppSettingsPlist.h"
#include "Synchro/SynchroMethodsDelegate.h"
#include "ns/Dispatch.h"
#include "ns/Strings.h"
#include "ns/Timer.h"
#include "orm/AppDBConnection.h"
#include "orm/NEBDbConnection.h"
#include "ui/Application.h"

namespace {

// The shared instance lives here so that a test can install one of its own. Neither the slot nor its lock is ever
// destroyed: connections on background queues may still ask for the instance while the process exits.
std::shared_ptr<SynchroDB>& sharedSlot() {
    static auto* slot = new std::shared_ptr<SynchroDB>();
    return *slot;
}
std::mutex& sharedMutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}

// What escaped a step, as the platform's exception object.
ns::Exception exceptionFrom(const std::exception& e) {
    if (const auto* platform = dynamic_cast<const ns::Exception*>(&e)) return *platform;
    return ns::Exception("std::exception", e.what());
}

// Runs one step on the connection, inside a transaction of its own when autoCommit asks for one; a step that
// raises rolls that transaction back. Answers what the step raised, or none.
template <class Step>
std::optional<ns::Exception> runInTransaction(NEBDbConnection& connection, bool autoCommit, Step&& step) {
    bool begun = false;
    try {
        if (autoCommit) begun = connection.beginTransaction().boolValue();
        step();
        if (begun) connection.commitTransaction();
        return std::nullopt;
    } catch (const std::exception& e) {
        if (begun) {
            try {
                connection.rollbackTransaction();
            } catch (const std::exception&) {
            }
        }
        return exceptionFrom(e);
    }
}

}  // namespace

// ---- Creation ----------------------------------------------------------------------------------------------------

SynchroDB::SynchroDB() = default;

SynchroDB::~SynchroDB() {
    std::lock_guard lock(m_timerMutex);
    if (m_timer) m_timer->invalidate();
}

const std::shared_ptr<SynchroDB>& SynchroDB::sharedSynchroDB() {
    std::lock_guard lock(sharedMutex());
    if (!sharedSlot()) sharedSlot() = create<SynchroDB>();
    return sharedSlot();
}

void SynchroDB::setSharedSynchroDBForTesting(std::shared_ptr<SynchroDB> synchro) {
    std::lock_guard lock(sharedMutex());
    sharedSlot() = std::move(synchro);
}

void SynchroDB::forgetSharedForTesting() {
    std::shared_ptr<SynchroDB> synchro;
    {
        std::lock_guard lock(sharedMutex());
        synchro = std::move(sharedSlot());
        sharedSlot().reset();
    }
    if (!synchro) return;
    if (std::shared_ptr<ns::Timer> timer = synchro->synchroTimer()) timer->invalidate();
    // The pass is left to end by itself: the stop flag would hold its sending step until the flag is cleared.
    for (int i = 0; i < 3000 && synchro->isPassDispatchedForTesting(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

void SynchroDB::setUp() {
    m_disabled = GeneralAppSettingsPlist::DebugDisableSynchro();
    refreshLogSwitches();
    if (m_disabled) {
        // The developer is told on the console: this build never synchronises.
        ns::dispatchAsync(ns::mainQueue(),
                          [] { NSStringAdditions::log("attention: Mode DEBUG_DISABLE_SYNCHRO is on"); });
        return;
    }
    std::weak_ptr<ns::Object> weakSelf = weak_from_this();
    auto observe = [&](const char* name) {
        m_observers.add(ns::NotificationCenter::defaultCenter().addObserver(
            weakSelf, name, ns::Value(), [weakSelf](const ns::Notification& notification) {
                if (auto self = std::static_pointer_cast<SynchroDB>(weakSelf.lock()))
                    self->synchroNotificationCenter(notification);
            }));
    };
    observe(SYNC_ADD_NOTIF_CENTER);
    observe(SYNC_REMOVE_NOTIF_CENTER);
    observe(ui::UIApplicationProtectedDataWillBecomeUnavailable);
    observe(ui::UIApplicationProtectedDataDidBecomeAvailable);
    SynchroMethods::loadProcessWideSettings();
}

std::shared_ptr<SynchroMethodsDelegate> SynchroDB::synchroDelegate() const {
    std::lock_guard lock(m_delegateMutex);
    return m_delegate;
}

void SynchroDB::setSynchroDelegate(std::shared_ptr<SynchroMethodsDelegate> delegate) {
    std::lock_guard lock(m_delegateMutex);
    m_delegate = std::move(delegate);
}

// ---- The cycle ---------------------------------------------------------------------------------------------------

void SynchroDB::runSynchronizerUsingTimer() {
    if (m_disabled) return;
    // Entries of the send lists that would send nothing are told when synchronisation starts (once per process;
    // the status screen shows them failed).
    SynchroMethods::logSendSettingsProblems();
    std::lock_guard lock(m_timerMutex);
    if (m_timer && m_timer->isValid()) return;
    std::weak_ptr<ns::Object> weakSelf = weak_from_this();
    m_timer = ns::Timer::scheduledTimer(SyncTimeInternal.load(), true, [weakSelf](ns::Timer&) {
        if (auto self = std::static_pointer_cast<SynchroDB>(weakSelf.lock())) self->runSynchronizerInBackground();
    });
}

std::shared_ptr<ns::Timer> SynchroDB::synchroTimer() const {
    std::lock_guard lock(m_timerMutex);
    return m_timer;
}

void SynchroDB::runSynchronizerInBackground() {
    // A tick while a dispatched pass has not ended would only find it running: skip the dispatch.
    if (m_passDispatched.exchange(true)) return;
    std::shared_ptr<SynchroDB> self = std::static_pointer_cast<SynchroDB>(shared_from_this());
    ns::dispatchAsync(ns::globalQueue(), [self] {
        // A request made while this pass ran is served by another pass right after it.
        do {
            self->m_passRequested = false;
            self->runSynchronizer();
        } while (self->m_passRequested.load());
        self->m_passDispatched = false;
        // A request that came between the last look and the line above found the pass still dispatched.
        if (self->m_passRequested.load()) self->runSynchronizerInBackground();
    });
}

void SynchroDB::runSynchronizerNow() {
    if (m_disabled) return;
    m_sendRefreshRequested = true;
    m_passRequested = true;
    runSynchronizerInBackground();
}

void SynchroDB::runSynchronizer() {
    if (m_disabled) return;
    std::unique_lock pass(m_passMutex, std::try_to_lock);
    if (!pass.owns_lock()) return;
    if (!shouldRunSynchronizer() || !shouldContinueWithNewAction()) {
        // A page asked for ahead is for the pass right after its own; by a later one it may be out of date.
        dropGetPrefetch();
        return;
    }

    PassConnectionScope keptConnection(*this);
    std::string resume = activeActionBeforeStopping();
    // A send asked for now goes before the further fetches of a GET cycle (which would skip the send phase for up to
    // SyncMaxMainPacketGetLoops passes); the send phase then clears the resume mark and GET follows in this pass.
    if (resume.empty() || resume == kActionSend || m_sendRefreshRequested.load()) sendingData();
    resume = activeActionBeforeStopping();
    if (resume.empty() || resume == kActionGet) gettingData();
}

bool SynchroDB::shouldRunSynchronizer() {
    if (std::shared_ptr<SynchroMethodsDelegate> delegate = synchroDelegate()) {
        if (std::optional<bool> answer = delegate->shouldBeEnabledSynchroDB(*this)) return *answer;
    }
    return SynchroMethods::defaultMethods().shouldEnableSynchro();
}

bool SynchroDB::shouldContinueWithNewAction() const {
    std::lock_guard lock(m_mutex);
    return !m_isStopping && ns::isBlank(m_activeAction);
}

// ---- Flags -------------------------------------------------------------------------------------------------------

bool SynchroDB::isStopping() const {
    std::lock_guard lock(m_mutex);
    return m_isStopping;
}

void SynchroDB::setIsStopping(bool stopping) {
    {
        std::lock_guard lock(m_mutex);
        m_isStopping = stopping;
        if (stopping && !m_activeAction.empty()) m_activeActionBeforeStopping = m_activeAction;
    }
    // What resumes after a stop asks anew, as it would have without a page asked for ahead.
    if (stopping) dropGetPrefetch();
    m_stateChanged.notify_all();
}

bool SynchroDB::isExecuting() const {
    std::lock_guard lock(m_mutex);
    return m_isExecuting;
}

void SynchroDB::setIsExecuting(bool executing) {
    {
        std::lock_guard lock(m_mutex);
        m_isExecuting = executing;
    }
    m_stateChanged.notify_all();
}

void SynchroDB::waitWhileExecuting() const {
    std::unique_lock lock(m_mutex);
    m_stateChanged.wait(lock, [this] { return !m_isExecuting; });
}

void SynchroDB::waitWhileStopping() const {
    std::unique_lock lock(m_mutex);
    m_stateChanged.wait(lock, [this] { return !m_isStopping; });
}

std::string SynchroDB::activeAction() const {
    std::lock_guard lock(m_mutex);
    return m_activeAction;
}

void SynchroDB::setActiveAction(const std::string& action) {
    std::lock_guard lock(m_mutex);
    m_activeAction = action;
    if (!action.empty()) m_activeActionBeforeStopping.clear();
}

std::string SynchroDB::activeActionBeforeStopping() const {
    std::lock_guard lock(m_mutex);
    return m_activeActionBeforeStopping;
}

void SynchroDB::setActiveActionBeforeStopping(const std::string& action) {
    std::lock_guard lock(m_mutex);
    m_activeActionBeforeStopping = action;
}

// ---- Connection and statements -----------------------------------------------------------------------------------

std::shared_ptr<NEBDbConnection> SynchroDB::connectToDatabase() {
    {
        // Checked and set under one lock, so that two steps can never both hold the connection.
        std::lock_guard lock(m_mutex);
        if (m_isStopping || m_isExecuting) return nullptr;
        m_isExecuting = true;
    }
    if (std::shared_ptr<NEBDbConnection> kept = takePassConnection()) {
        logSynchroActivity(">Connected");
        return kept;
    }
    AppDBConnection& holder = AppDBConnection::sharedDBConnection();
    ns::Error error;
    std::shared_ptr<NEBDbConnection> connection;
    try {
        connection = holder.synchroConnectionWithError(&error);
    } catch (const std::exception& e) {
        error = ns::Error(exceptionFrom(e).reason(), 1);
    }
    if (connection && error.domain.empty()) {
        // In kept-open mode the holder's connection is already the one every step checks out.
        if (!holder.useGlobalConnection()) {
            std::lock_guard lock(m_passConnectionMutex);
            if (m_passConnectionScopes > 0) m_passConnection = connection;
        }
        logSynchroActivity(">Connected");
        return connection;
    }
    if (connection) {
        try {
            AppDBConnection::sharedDBConnection().closeConnection(connection);
        } catch (const std::exception&) {
        }
    }
    setIsExecuting(false);
    logSynchroActivity(">Connection Error: " + error.domain);
    return nullptr;
}

void SynchroDB::disconnectFromDatabase(const std::shared_ptr<NEBDbConnection>& connection) {
    bool kept = false;
    if (connection) {
        std::lock_guard lock(m_passConnectionMutex);
        kept = connection == m_passConnection;
    }
    if (kept) {
        // Parked before isExecuting clears, so that an ordinary connection waiting for the step opens at once.
        connection->park();
    } else if (connection) {
        try {
            AppDBConnection::sharedDBConnection().closeConnection(connection);
        } catch (const std::exception& e) {
            logSynchroActivity(">Disconnection Error: " + exceptionFrom(e).reason());
        }
    }
    setIsExecuting(false);
}

std::shared_ptr<NEBDbConnection> SynchroDB::takePassConnection() {
    std::shared_ptr<NEBDbConnection> kept;
    {
        std::lock_guard lock(m_passConnectionMutex);
        if (m_passConnectionScopes == 0) return nullptr;
        kept = m_passConnection;
    }
    if (!kept) return nullptr;
    try {
        kept->open();  // takes the parked turn back; opens anew when an ordinary connection took the handle over
        return kept;
    } catch (const std::exception& e) {
        logSynchroActivity(">Connection Error: " + exceptionFrom(e).reason());
    }
    // Forgotten: the step asks the holder for a new one.
    {
        std::lock_guard lock(m_passConnectionMutex);
        if (m_passConnection == kept) m_passConnection.reset();
    }
    try {
        AppDBConnection::sharedDBConnection().closeConnection(kept);
    } catch (const std::exception&) {
    }
    return nullptr;
}

SynchroDB::PassConnectionScope::PassConnectionScope(SynchroDB& synchro) : m_synchro(synchro) {
    std::lock_guard lock(synchro.m_passConnectionMutex);
    ++synchro.m_passConnectionScopes;
}

SynchroDB::PassConnectionScope::~PassConnectionScope() {
    std::shared_ptr<NEBDbConnection> kept;
    {
        std::lock_guard lock(m_synchro.m_passConnectionMutex);
        if (--m_synchro.m_passConnectionScopes > 0) return;
        kept = std::move(m_synchro.m_passConnection);
    }
    if (!kept) return;
    try {
        AppDBConnection& holder = AppDBConnection::sharedDBConnection();
        // Closed also when the holder switched to kept-open mode meanwhile (it would only check it in).
        if (holder.useGlobalConnection())
            kept->close();
        else
            holder.closeConnection(kept);
    } catch (const std::exception& e) {
        m_synchro.logSynchroActivity(">Disconnection Error: " + exceptionFrom(e).reason());
    }
}

bool SynchroDB::executeSQL(std::string_view sql, NEBDbConnection* connection, bool autoCommit,
                           std::optional<ns::Exception>* exception) {
    if (exception) exception->reset();
    if (!connection) return false;
    const bool logStatements = m_logSynchro && !m_logNebDb;
    std::optional<ns::Exception> failure = runInTransaction(*connection, autoCommit, [&] {
        if (logStatements) logSynchroActivity(">>Executing: " + std::string(sql));
        connection->execute(sql);
    });
    if (!failure) {
        if (logStatements) logSynchroActivity(">Executed Successfully!");
        return true;
    }
    if (logStatements) logSynchroActivity(">Execution Error: " + failure->reason());
    if (exception) *exception = std::move(failure);
    return false;
}

bool SynchroDB::updateSynchroStatus(SynchroStatus& status, NEBDbConnection* connection, bool autoCommit,
                                    std::optional<ns::Exception>* exception) {
    if (exception) exception->reset();
    if (!connection) return false;
    if (m_logSynchro) logSynchroActivity(">>Updating: " + SynchroStatus::staticOrmClass().table());
    std::optional<ns::Exception> failure =
        runInTransaction(*connection, autoCommit, [&] { status.saveOnConnection(connection, false); });
    if (!failure) return true;
    logSynchroActivity(">Updating Error: " + failure->reason());
    if (exception) *exception = std::move(failure);
    return false;
}

// ---- Registered modules and notifications ------------------------------------------------------------------------

void SynchroDB::synchroNotificationCenter(const ns::Notification& notification) {
    const std::string& name = notification.name;
    if (name == SYNC_ADD_NOTIF_CENTER || name == SYNC_REMOVE_NOTIF_CENTER) {
        if (!notification.object.isString()) return;
        const std::string& module = notification.object.string();
        std::lock_guard lock(m_registryMutex);
        auto& modules = m_registeredModules;
        if (name == SYNC_ADD_NOTIF_CENTER) {
            if (std::find(modules.begin(), modules.end(), module) == modules.end()) modules.push_back(module);
        } else {
            modules.erase(std::remove(modules.begin(), modules.end(), module), modules.end());
        }
    } else if (name == ui::UIApplicationProtectedDataWillBecomeUnavailable) {
        setIsStopping(true);
        std::lock_guard lock(m_timerMutex);
        if (m_timer) m_timer->invalidate();
        m_timer.reset();
    } else if (name == ui::UIApplicationProtectedDataDidBecomeAvailable) {
        runSynchronizerUsingTimer();
    }
}

std::vector<std::string> SynchroDB::synchroNotificationMutableArray() const {
    std::lock_guard lock(m_registryMutex);
    return m_registeredModules;
}

void SynchroDB::postSynchroNotificationForSynchroStatus(const SynchroStatusPtr& status) {
    if (!status) return;
    std::optional<std::string> module;
    {
        std::lock_guard lock(m_registryMutex);
        auto registered = [&](const ns::Value& name) {
            return name.isString() && std::find(m_registeredModules.begin(), m_registeredModules.end(),
                                                name.string()) != m_registeredModules.end();
        };
        if (registered(status->packet()))
            module = status->packet().string();
        else if (registered(status->tbname()))
            module = status->tbname().string();
    }
    if (!module) return;
    ns::dispatchAsync(ns::mainQueue(), [module = *module, status] {
        ns::NotificationCenter::defaultCenter().post(SYNC_POST_NOTIF, ns::Value(module),
                                                     ns::Value{{SYNC_POST_NOTIF_STATUS_KEY, ns::Value(status)}});
    });
}

void SynchroDB::synchroActivating(bool activating, std::string_view comments) {
    if (m_logSynchro)
        logSynchroActivity((activating ? "***[SYNCHRO Starting]***\t" : "***[SYNCHRO Ending]***\t") +
                           std::string(comments));
    ns::dispatchAsync(ns::mainQueue(), [activating] {
        ui::Application::sharedApplication().setNetworkActivityIndicatorVisible(activating);
    });
}

void SynchroDB::logSynchroActivity(std::string_view text) const {
    if (!m_logSynchro) return;
    NSStringAdditions::log("[[SYNCHRO]] " + std::string(text));
}

bool SynchroDB::isEmptyString(const std::optional<std::string>& text) { return !text || ns::isBlank(*text); }

void SynchroDB::refreshLogSwitches() {
    m_logSynchro = GeneralAppSettingsPlist::EnableSynchroLog();
    m_logNebDb = GeneralAppSettingsPlist::EnableNebDbLog();
}

// ---- The delegate's operations or the defaults -------------------------------------------------------------------

SynchroStatusArray SynchroDB::synchroStatusGetArrayForTbname(const std::string& tbname, NEBDbConnection* connection) {
    if (std::shared_ptr<SynchroMethodsDelegate> delegate = synchroDelegate()) {
        if (auto answer = delegate->synchroDBSynchroStatusGetArrayForTbnameWithDbConnection(*this, tbname, connection))
            return *answer;
    }
    return SynchroMethods::defaultMethods().getSynchroStatusProceduresArrayForTbname(tbname, connection);
}

void SynchroDB::doSomethingAfterGetting(SynchroStatus& status, NEBDbConnection* connection,
                                        const std::string& statement) {
    if (std::shared_ptr<SynchroMethodsDelegate> delegate = synchroDelegate()) {
        if (delegate->synchroDBDoSomethingAfterGettingWithDbConnectionForStatement(*this, status, connection,
                                                                                   statement))
            return;
    }
    SynchroMethods::defaultMethods().doSomethingAfterGettingDataForSynchroStatus(status, connection, statement);
}

void SynchroDB::doSomethingAfterFinishGetting(SynchroStatus& status) {
    if (std::shared_ptr<SynchroMethodsDelegate> delegate = synchroDelegate()) {
        if (delegate->synchroDBDoSomethingAfterFinishGetting(*this, status)) return;
    }
    SynchroMethods::defaultMethods().doSomethingAfterFinishGettingDataForSynchroStatus(status);
}

SynchroStatusArray SynchroDB::synchroStatusSendArrayAfterSending(SynchroStatus& status, NEBDbConnection* connection) {
    if (std::shared_ptr<SynchroMethodsDelegate> delegate = synchroDelegate()) {
        if (auto answer =
                delegate->synchroDBSynchroStatusSendArrayAfterSendingWithDbConnection(*this, status, connection))
            return *answer;
    }
    return SynchroMethods::defaultMethods().getSynchroStatusProcedureForSendSynchroStatus(status, connection);
}
