#include "agenda/engine/UserAgendaMethods.h"

#include <algorithm>
#include <set>

#include "GeneralClasses/Globals.h"
#include "GeneralClasses/MultiDelegateMethods.h"
#include "Menu/MenuItem.h"
#include "Menu/MenuPropertyList.h"
#include "Methods/DateTimeMethods.h"
#include "Synchro/SynchroMethods.h"
#include "agenda/engine/AgendaEngineSupport.h"
#include "agenda/engine/UserAgendaMethodsDelegate.h"
#include "orm/NEBOrmModel.h"
#include "records/Agd.h"
#include "records/AttendanceShift.h"
#include "records/CampaignRepeatedTran.h"
#include "records/ToDoTran.h"

namespace {

using agendaengine::agendaDate;

// The records of one class that a notification's user information holds under the class name: one record, or an
// array of them.
template <class Record>
std::vector<std::shared_ptr<Record>> recordsUnder(const ns::Value& userInfo, const char* className) {
    std::vector<std::shared_ptr<Record>> out;
    const ns::Value& entry = userInfo[className];
    if (auto record = entry.objectAs<Record>()) out.push_back(std::move(record));
    for (const ns::Value& element : entry.array())
        if (auto record = element.objectAs<Record>()) out.push_back(std::move(record));
    return out;
}

std::set<std::string> asSet(const std::optional<UserAgendaMethods::Codes>& codes) {
    if (!codes) return {};
    return {codes->begin(), codes->end()};
}

std::size_t countOf(const std::optional<UserAgendaMethods::Codes>& codes) { return codes ? codes->size() : 0; }

ns::Value codesValue(const std::optional<UserAgendaMethods::Codes>& codes) {
    ns::Array out;
    if (codes)
        for (const auto& code : *codes) out.emplace_back(code);
    return ns::Value(std::move(out));
}

bool isStatusFilter(std::int64_t filter) {
    return filter != UserAgendaMethods::kNone && filter != UserAgendaMethods::kNoStatusFilter;
}

}  // namespace

// ---- Creation ----------------------------------------------------------------------------------------------------

std::shared_ptr<UserAgendaMethods> UserAgendaMethods::init() {
    auto engine = std::make_shared<UserAgendaMethods>();
    engine->registerNotificationsForMainFilter(kNone);
    return engine;
}

std::shared_ptr<UserAgendaMethods> UserAgendaMethods::initWithMainFilter(std::int64_t mainFilter) {
    auto engine = std::make_shared<UserAgendaMethods>();
    engine->m_mainFilter = mainFilter;
    auto item = MenuItem::create();
    item->setMenuIdentifier(getIdentifierForAgendaMainFilter(mainFilter).value_or(""));
    engine->m_menuItems = MenuItems{item};
    engine->registerNotificationsForMainFilter(mainFilter);
    return engine;
}

std::shared_ptr<UserAgendaMethods> UserAgendaMethods::initScheduleForUser(const std::string& iuserCode) {
    auto engine = std::make_shared<UserAgendaMethods>();
    engine->m_mainFilter = kShifts;
    engine->m_statusFilter = 0;
    engine->m_selectedIuserCode = iuserCode;
    engine->registerNotificationsForMainFilter(kShifts);
    return engine;
}

std::shared_ptr<UserAgendaMethods> UserAgendaMethods::initAppointmentForUser(const std::string& iuserCode) {
    auto engine = std::make_shared<UserAgendaMethods>();
    engine->m_mainFilter = kAppointments;
    engine->m_statusFilter = 0;
    engine->m_selectedIuserCode = iuserCode;
    engine->m_notIncludeCanceled = true;
    engine->registerNotificationsForMainFilter(kAppointments);
    return engine;
}

UserAgendaMethods::~UserAgendaMethods() {
    for (const auto& token : m_observers) ns::NotificationCenter::defaultCenter().removeObserver(token);
    ns::NotificationCenter::defaultCenter().removeObserver(this);
}

const ns::Class& UserAgendaMethods::staticClass() {
    static const ns::Class cls("UserAgendaMethods", &ns::Class::rootClass(),
                               [] { return std::make_shared<UserAgendaMethods>(); });
    return cls;
}

const ns::Class& UserAgendaMethods::objectClass() const { return staticClass(); }

ns::Date UserAgendaMethods::dayKeyForDate(ns::Date date) {
    return DateTimeMethods::getDateStartForGMTDate(DateTimeMethods::convertDateToGMTDate(date)).value_or(date);
}

// ---- Filters -----------------------------------------------------------------------------------------------------

void UserAgendaMethods::setMainFilter(std::int64_t mainFilter) {
    if (mainFilter == m_mainFilter) return;
    m_mainFilter = mainFilter;
    emptyLastUpdates();
    delegateMethods()->forEachDelegate<UserAgendaMethodsDelegate>(
        [&](UserAgendaMethodsDelegate& d) { d.userAgendaMethodsDidMainFilterChangedTo(*this, mainFilter); });
}

void UserAgendaMethods::setUserFilter(std::int64_t userFilter) {
    if (userFilter == m_userFilter) return;
    m_userFilter = userFilter;
    emptyLastUpdates();
    delegateMethods()->forEachDelegate<UserAgendaMethodsDelegate>(
        [&](UserAgendaMethodsDelegate& d) { d.userAgendaMethodsDidUserFilterChangedTo(*this, userFilter); });
}

void UserAgendaMethods::setStatusFilter(std::int64_t statusFilter) {
    if (statusFilter == m_statusFilter) return;
    m_statusFilter = statusFilter;
    emptyLastUpdates();
    delegateMethods()->forEachDelegate<UserAgendaMethodsDelegate>(
        [&](UserAgendaMethodsDelegate& d) { d.userAgendaMethodsDidStatusFilterChangedTo(*this, statusFilter); });
}

void UserAgendaMethods::setClubCodesFilterArray(const std::optional<Codes>& codes) {
    const std::optional<Codes> old = m_clubCodes;
    m_clubCodes = codes;
    const bool same = countOf(old) == countOf(codes) && (!codes || !old || asSet(old) == asSet(codes));
    if (same) return;
    emptyLastUpdates();
    delegateMethods()->forEachDelegate<UserAgendaMethodsDelegate>(
        [&](UserAgendaMethodsDelegate& d) { d.userAgendaMethodsDidClubFilterChangedTo(*this, codes); });
}

void UserAgendaMethods::applyUserFilter(std::int64_t userFilter, std::int64_t statusFilter,
                                        const std::optional<Codes>& clubCodes) {
    ns::Value changes;
    if (userFilter != m_userFilter) changes.set("userFilter", userFilter);
    if (statusFilter != m_statusFilter) changes.set("statusFilter", statusFilter);
    if (countOf(clubCodes) != countOf(m_clubCodes) || (clubCodes && asSet(clubCodes) != asSet(m_clubCodes)))
        changes.set("clubCodesFilter", codesValue(clubCodes));
    m_userFilter = userFilter;
    m_statusFilter = statusFilter;
    m_clubCodes = clubCodes;
    if (changes.count() == 0) return;
    emptyLastUpdates();
    delegateMethods()->forEachDelegate<UserAgendaMethodsDelegate>(
        [&](UserAgendaMethodsDelegate& d) { d.userAgendaMethodsDidFiltersChangedWith(*this, changes); });
}

std::string UserAgendaMethods::selectedIuserCode() {
    if (!m_selectedIuserCode) m_selectedIuserCode = Globals::sharedSingletonInstance()->iuserCode();
    return m_selectedIuserCode.value_or("");
}

std::string UserAgendaMethods::selectedStoreCode() {
    if (!m_selectedStoreCode) m_selectedStoreCode = Globals::sharedSingletonInstance()->storeCode();
    return m_selectedStoreCode.value_or("");
}

std::int64_t UserAgendaMethods::usersFilterViewApplyDefaultUsersFilter(UsersSelectionView*) { return m_userFilter; }

void UserAgendaMethods::usersFilterViewDidSelectedUsersFilter(UsersSelectionView*, std::int64_t filter) {
    setUserFilter(filter);
}

// ---- Delegates ---------------------------------------------------------------------------------------------------

const std::shared_ptr<MultiDelegateMethods>& UserAgendaMethods::delegateMethods() {
    if (!m_delegates) m_delegates = MultiDelegateMethods::create();
    return m_delegates;
}

void UserAgendaMethods::addDelegate(const std::shared_ptr<ns::Object>& delegate) {
    delegateMethods()->addDelegate(delegate);
}

void UserAgendaMethods::removeDelegatesInArray(const std::vector<std::shared_ptr<ns::Object>>& delegates) {
    delegateMethods()->removeDelegatesInArray(delegates);
}

void UserAgendaMethods::didDataUpdatedForObject(const ns::Value& object) {
    delegateMethods()->forEachDelegate<UserAgendaMethodsDelegate>(
        [&](UserAgendaMethodsDelegate& d) { d.userAgendaMethodsShouldUpdateViewForObject(*this, object); });
}

void UserAgendaMethods::didDataUpdatedForActiveMainFilter() { didDataUpdatedForObject(ns::Value()); }

// ---- Items -------------------------------------------------------------------------------------------------------

UserAgendaMethods::Items UserAgendaMethods::getItemsArrayForDate(ns::Date date,
                                                                 const std::vector<ns::Date>& sectionDates,
                                                                 std::int64_t mainFilter) {
    if (mainFilter == kSummary) return createSummaryItemsForDate(date, sectionDates);
    if (mainFilter < kAppointments || mainFilter > kCampaignCalls) return {};

    DayItems& longTerm = dictionaryForFilter(m_agenda, mainFilter);
    DayItems& lastRange = dictionaryForFilter(m_lastAgenda, mainFilter);
    std::optional<Items> cached;
    if (auto found = longTerm.find(date); found != longTerm.end())
        cached = found->second;
    else if (auto last = lastRange.find(date); last != lastRange.end())
        cached = last->second;

    if (!cached) {
        std::optional<DayItems> built = buildItems(mainFilter, date, sectionDates);
        const bool customers = mainFilter == kAppointments || mainFilter == kCampaignCalls;
        const std::vector<ns::Date> lacking =
            built ? checkIusersForItemsDictionary(*built, customers, mainFilter) : std::vector<ns::Date>{};
        const ns::Date first = sectionDates.empty() ? date : sectionDates.front();
        const ns::Date last = sectionDates.empty() ? date : sectionDates.back();
        lastRange.clear();
        const ns::Date minDate = minCachedDate(), maxDate = maxCachedDate();
        for (ns::Date day = first; day <= last; day = day.addingTimeInterval(kDaySeconds)) {
            Items items;
            if (built) {
                if (auto found = built->find(day); found != built->end()) items = found->second;
            } else if (auto found = longTerm.find(day); found != longTerm.end()) {
                items = found->second;
            }
            const bool lacks = std::find(lacking.begin(), lacking.end(), day) != lacking.end();
            if (!lacks && day > minDate && day < maxDate) longTerm[day] = items;
            lastRange[day] = items;
        }
        if (auto found = longTerm.find(date); found != longTerm.end()) {
            cached = found->second;
        } else if (built) {
            if (auto b = built->find(date); b != built->end()) cached = b->second;
        }
    }

    Items result;
    if (mainFilter == kShifts) {
        result = filterScheduledItemsArray(cached, date).value_or(Items{});
    } else if (cached) {
        result = prepareFinalArray(filterByClubAndUser(*cached), mainFilter);
    }
    return result;
}

UserAgendaMethods::Items UserAgendaMethods::getItemsArrayForDate(ns::Date date) {
    return getVisibleItemArrayFromArray(getItemsArrayForDate(date, {}, m_mainFilter));
}

std::optional<CalendarCollectionViewDelegate::CalendarItems>
UserAgendaMethods::calendarCollectionViewGetDetailArrayForDate(CalendarCollectionView*, ns::Date date,
                                                               const std::vector<ns::Date>& sectionDates,
                                                               const ns::IndexPath&) {
    return getItemsArrayForDate(date, sectionDates, m_mainFilter);
}

UserAgendaMethods::Items UserAgendaMethods::getVisibleItemArrayFromArray(const Items& items) {
    Items visible;
    std::copy_if(items.begin(), items.end(), std::back_inserter(visible),
                 [](const Item& item) { return item && !item->isHidden(); });
    return visible;
}

// The club and user filter compares the items' own fields with the codes: a code is matched as the text it is,
// whatever characters it holds.
UserAgendaMethods::Items UserAgendaMethods::filterByClubAndUser(const Items& items) {
    const bool byClub = m_clubCodes && !m_clubCodes->empty();
    std::optional<std::string> user;
    if (m_userFilter == UsersFilterDelegate::kFilterJustMe) {
        const std::string code = selectedIuserCode();
        if (!code.empty()) user = code;
    }
    if (!byClub && !user) return items;
    Items kept;
    for (const Item& item : items) {
        if (byClub && std::find(m_clubCodes->begin(), m_clubCodes->end(), item->clubCode()) == m_clubCodes->end())
            continue;
        if (user && item->iuserCode() != *user) continue;
        kept.push_back(item);
    }
    return kept;
}

std::optional<UserAgendaMethods::DayItems> UserAgendaMethods::buildItems(std::int64_t mainFilter, ns::Date date,
                                                                         const std::vector<ns::Date>& run) {
    switch (mainFilter) {
        case kAppointments:
            return createAppointmentItemsForDate(date, run);
        case kShifts:
            return createScheduleItemsForDate(date, run);
        case kToDos:
            return createTodoItemsForDate(date, run);
        case kCampaignCalls:
            return createCampaignRepeatedItemsForDate(date, run);
        default:
            return std::nullopt;
    }
}

UserAgendaMethods::Items UserAgendaMethods::prepareFinalArray(const Items& items, std::int64_t mainFilter) {
    if (items.empty()) return items;
    for (const Item& item : items) item->setIsHidden(false);
    if (isStatusFilter(m_statusFilter)) {
        const DayRecords* lastUpdates = getLastUpdateDictionaryForFilter(mainFilter);
        const bool keepLastUpdated = lastUpdates && !lastUpdates->empty();
        for (const Item& item : items) {
            const bool differs = item->status() != m_statusFilter;
            if (differs && !(keepLastUpdated && item->isLastUpdatedItemObject())) item->setIsHidden(true);
        }
    }
    for (const Item& item : items) item->setActiveTitleKey(m_userFilter);
    if (mainFilter == kCampaignCalls) return createSectionItemsFromArray(items, m_statusFilter);
    return items;
}

// ---- Caches ------------------------------------------------------------------------------------------------------

UserAgendaMethods::DayItems& UserAgendaMethods::dictionaryForFilter(std::map<std::int64_t, DayItems>& caches,
                                                                    std::int64_t mainFilter) {
    return caches[mainFilter];
}

const UserAgendaMethods::DayItems* UserAgendaMethods::getDictionaryForFilter(std::int64_t mainFilter) const {
    auto found = m_agenda.find(mainFilter);
    return found == m_agenda.end() ? nullptr : &found->second;
}

const UserAgendaMethods::DayItems* UserAgendaMethods::getLastDictionaryForFilter(std::int64_t mainFilter) const {
    auto found = m_lastAgenda.find(mainFilter);
    return found == m_lastAgenda.end() ? nullptr : &found->second;
}

UserAgendaMethods::DayRecords* UserAgendaMethods::getLastUpdateDictionaryForFilter(std::int64_t mainFilter) {
    if (mainFilter == kSummary || mainFilter == kNone) return nullptr;
    return &m_lastUpdate[mainFilter];
}

void UserAgendaMethods::emptyAllDictionariesForFilter(std::int64_t mainFilter) {
    if (auto found = m_agenda.find(mainFilter); found != m_agenda.end()) found->second.clear();
    if (auto found = m_lastAgenda.find(mainFilter); found != m_lastAgenda.end()) found->second.clear();
}

// Both bounds are fixed together at the first read of either, so the window never moves.
void UserAgendaMethods::fixCacheWindow() {
    if (m_minCachedDate) return;
    const ns::Date now = ns::Date::now();
    m_minCachedDate = now.addingTimeInterval(-kCacheWindowSeconds);
    m_maxCachedDate = now.addingTimeInterval(kCacheWindowSeconds);
}

ns::Date UserAgendaMethods::minCachedDate() {
    fixCacheWindow();
    return *m_minCachedDate;
}

ns::Date UserAgendaMethods::maxCachedDate() {
    fixCacheWindow();
    return *m_maxCachedDate;
}

void UserAgendaMethods::removeDay(std::int64_t mainFilter, const std::optional<ns::Date>& date, bool lastUpdateToo) {
    if (!date) return;
    const ns::Date day = dayKeyForDate(*date);
    if (auto found = m_agenda.find(mainFilter); found != m_agenda.end()) found->second.erase(day);
    if (auto found = m_lastAgenda.find(mainFilter); found != m_lastAgenda.end()) found->second.erase(day);
    if (lastUpdateToo)
        if (auto found = m_lastUpdate.find(mainFilter); found != m_lastUpdate.end()) found->second.erase(day);
}

void UserAgendaMethods::setLastUpdate(std::int64_t mainFilter, const std::shared_ptr<NEBOrmModel>& record,
                                      const std::optional<ns::Date>& date) {
    if (!date || !record) return;
    if (DayRecords* lastUpdates = getLastUpdateDictionaryForFilter(mainFilter))
        (*lastUpdates)[dayKeyForDate(*date)] = record;
}

// ---- Tabs --------------------------------------------------------------------------------------------------------

const std::map<std::string, std::int64_t>& UserAgendaMethods::agendaMainFilterIdentifierDictionary() {
    static const std::map<std::string, std::int64_t> table = {
        {"agendaMainAppointmentID", kAppointments}, {"agendaMainScheduledID", kShifts}, {"agendaMainTodoID", kToDos},
        {"agendaMainCampaignID", kCampaignCalls},   {"agendaMainSummaryID", kSummary},
    };
    return table;
}

std::int64_t UserAgendaMethods::getAgendaMainFilterForIdentifier(const std::optional<std::string>& identifier) {
    if (!identifier) return kNone;
    const auto& table = agendaMainFilterIdentifierDictionary();
    auto found = table.find(*identifier);
    return found == table.end() ? kNone : found->second;
}

std::optional<std::string> UserAgendaMethods::getIdentifierForAgendaMainFilter(std::int64_t mainFilter) {
    for (const auto& [identifier, filter] : agendaMainFilterIdentifierDictionary())
        if (filter == mainFilter) return identifier;
    return std::nullopt;
}

const UserAgendaMethods::MenuItems& UserAgendaMethods::agendaActiveMenuItemsArray() {
    // An engine made with init() reads the menu; it registers nothing here, so reading the tabs leaves no
    // observer behind.
    static const MenuItems tabs = [] {
        UserAgendaMethods reader;
        return reader.activeMenuItemsArray();
    }();
    return tabs;
}

std::optional<std::vector<std::string>> UserAgendaMethods::getActiveMenuLabelsArray() {
    const MenuItems& tabs = agendaActiveMenuItemsArray();
    if (tabs.empty()) return std::nullopt;
    std::vector<std::string> labels;
    for (const auto& tab : tabs) labels.push_back(tab->menuLabel());
    return labels;
}

std::int64_t UserAgendaMethods::getActiveIndexForAgendaMainFilter(std::int64_t mainFilter) {
    const std::optional<std::string> identifier = getIdentifierForAgendaMainFilter(mainFilter);
    if (!identifier) return kNone;
    const MenuItems& tabs = agendaActiveMenuItemsArray();
    for (std::size_t i = 0; i < tabs.size(); ++i)
        if (tabs[i]->menuIdentifier() == *identifier) return static_cast<std::int64_t>(i);
    return kNone;
}

const UserAgendaMethods::MenuItems& UserAgendaMethods::activeMenuItemsArray() {
    if (!m_menuItems) m_menuItems = MenuPropertyList::pageMenuItemsArrayForIdentifier(kAgendaPageMenu);
    return *m_menuItems;
}

// ---- Notifications -----------------------------------------------------------------------------------------------

void UserAgendaMethods::registerNotificationsForMainFilter(std::int64_t mainFilter) {
    std::weak_ptr<UserAgendaMethods> weak = std::static_pointer_cast<UserAgendaMethods>(shared_from_this());
    m_observers.push_back(
        SynchroMethods::registerSyncNotificationsTo(shared_from_this(), [weak](const ns::Notification& n) {
            if (auto self = weak.lock()) self->synchroNotificationCenter(n);
        }));
    struct Row {
        std::int64_t filter;
        bool activity, shift, todo, language;
        std::vector<const char*> modules;
    };
    static const std::vector<Row> rows = {
        {kAppointments, true, false, false, false, {"log_agenda", "log_at"}},
        {kShifts, false, true, false, false, {"log_other"}},
        {kToDos, false, false, true, false, {"log_agenda"}},
        {kCampaignCalls, true, false, false, true, {"log_agenda"}},
        {kSummary, true, false, true, true, {"log_agenda"}},
        {kNone, true, true, true, true, {"log_at", "log_agenda", "log_other"}},
    };
    auto row = std::find_if(rows.begin(), rows.end(), [&](const Row& r) { return r.filter == mainFilter; });
    if (row == rows.end()) return;
    auto observe = [&](const char* name) {
        m_observers.push_back(ns::NotificationCenter::defaultCenter().addObserver(weak_from_this(), name, ns::Value(),
                                                                                  [weak](const ns::Notification& n) {
                                                                                      if (auto self = weak.lock())
                                                                                          self->notificationCenter(n);
                                                                                  }));
    };
    if (row->activity) observe(kActivityNotification);
    if (row->shift) observe(kAttendanceShiftNotification);
    if (row->todo) observe(kToDoNotification);
    observe(UpdateCurrentUserNotif);
    if (row->language) observe(UpdateLanguageNotif);
    for (const char* module : row->modules) SynchroMethods::enableSyncNotificationModule(module);
}

void UserAgendaMethods::notificationCenter(const ns::Notification& notification) {
    const std::string& name = notification.name;
    if (name == UpdateCurrentUserNotif) {
        m_selectedIuserCode.reset();
        m_selectedStoreCode.reset();
        m_tempScheduled.clear();
        m_agenda.clear();
        m_lastAgenda.clear();
        m_lastUpdate.clear();
        didDataUpdatedForActiveMainFilter();
    } else if (name == kActivityNotification) {
        if (!notification.userInfo.isDictionary()) return;
        for (const auto& agd : recordsUnder<Agd>(notification.userInfo, "Agd")) {
            const std::optional<ns::Date> day = agendaDate(agd->insdate());
            removeDay(kAppointments, day, true);
            if (agd->didInsDateUpdated()) removeDay(kAppointments, agendaDate(agd->lastInsDate()), false);
            setLastUpdate(kAppointments, agd, day);
            if (m_mainFilter == kAppointments || m_mainFilter == kSummary) didDataUpdatedForObject(ns::Value(agd));
        }
        for (const auto& call : recordsUnder<CampaignRepeatedTran>(notification.userInfo, "CampaignRepeatedTran")) {
            const std::optional<ns::Date> day = agendaDate(call->insdate());
            removeDay(kCampaignCalls, day, false);
            setLastUpdate(kCampaignCalls, call, day);
            if (m_mainFilter == kCampaignCalls || m_mainFilter == kSummary) didDataUpdatedForObject(ns::Value(call));
        }
    } else if (name == kAttendanceShiftNotification) {
        std::vector<std::shared_ptr<AttendanceShift>> shifts;
        if (notification.userInfo.isDictionary())
            shifts = recordsUnder<AttendanceShift>(notification.userInfo, "AttendanceShift");
        else if (auto shift = notification.object.objectAs<AttendanceShift>())
            shifts.push_back(shift);
        if (shifts.empty()) return;
        ns::Array changed;
        for (const auto& shift : shifts) {
            const std::optional<ns::Date> day = agendaDate(shift->fdategmt());
            removeDay(kShifts, day, false);
            setLastUpdate(kShifts, shift, day);
            changed.emplace_back(shift);
        }
        if (m_mainFilter == kShifts) didDataUpdatedForObject(ns::Value(std::move(changed)));
    } else if (name == kToDoNotification) {
        auto todo = notification.object.objectAs<ToDoTran>();
        if (!todo) return;
        const std::optional<ns::Date> day = agendaDate(todo->eventdate());
        removeDay(kToDos, day, false);
        setLastUpdate(kToDos, todo, day);
        if (todo->didEventDateUpdated()) removeDay(kToDos, agendaDate(todo->lastEventDate()), false);
        if (m_mainFilter == kToDos || m_mainFilter == kSummary) didDataUpdatedForObject(ns::Value(ns::Array{todo}));
    } else if (name == UpdateLanguageNotif) {
        emptyAllDictionariesForFilter(kCampaignCalls);
        m_lastUpdate.erase(kCampaignCalls);
        if (m_mainFilter == kCampaignCalls || m_mainFilter == kSummary) didDataUpdatedForActiveMainFilter();
    }
}

void UserAgendaMethods::synchroNotificationCenter(const ns::Notification& notification) {
    struct Row {
        const char* module;
        const char* table;
        std::int64_t filter;
        std::vector<std::int64_t> refreshFor;
    };
    static const std::vector<Row> rows = {
        {"log_agenda", "agd", kAppointments, {kAppointments, kSummary}},
        {"log_other", "attendance_shift", kShifts, {kShifts}},
        {"log_agenda", "campaign_repeated_tran", kCampaignCalls, {kCampaignCalls, kSummary}},
        {"log_agenda", "todo_tran", kToDos, {kToDos, kSummary}},
    };
    for (const Row& row : rows) {
        if (!SynchroMethods::shouldRefreshSyncNotificationModule(row.module, std::string(row.table), notification))
            continue;
        emptyAllDictionariesForFilter(row.filter);
        if (std::find(row.refreshFor.begin(), row.refreshFor.end(), m_mainFilter) != row.refreshFor.end())
            didDataUpdatedForActiveMainFilter();
    }
}
