// UserAgendaMethods: the agenda engine. Every agenda view asks it for the calendar items (CalendarTableViewItem)
// of a day, or of a day inside a run of days (a week or month section): appointments (main filter 0), attendance
// shifts (1), to-dos (2), repeated-campaign calls (3) and the summary of the other tabs (4). It answers from day
// caches filled from the local database on a miss (one query for a whole run), filters the items by user, status
// and clubs, tells its delegates (UserAgendaMethodsDelegate) when a filter or the data changes, keeps its caches in
// step with the edit screens' update notifications and the synchroniser's post-synchronisation notification, and
// downloads in the background the users and customers that the items name but the device lacks.
//
//     auto engine = UserAgendaMethods::init();                 // every main filter, user filter 1
//     engine->addDelegate(screen);                             // held weakly
//     engine->setMainFilter(UserAgendaMethods::kAppointments);
//     auto day = engine->getItemsArrayForDate(UserAgendaMethods::dayKeyForDate(ns::Date::now()));
//
// Day keys: a record's date becomes a day key by reading its local wall-clock time as GMT and cutting it to
// 00:00 GMT (dayKeyForDate); consecutive day keys are 86,400 seconds apart. Callers pass day keys.
//
// Each screen makes its own engine, which lives as long as the screen; it stops observing when released.
// Threads: main thread only. The one background task (the download of missing users and customers) changes no
// state of the engine itself and calls back on the main queue, where the lists of missing codes change.
#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "agenda/engine/CalendarTableViewItem.h"
#include "ns/Date.h"
#include "ns/NotificationCenter.h"
#include "ns/Object.h"
#include "ns/Value.h"
#include "shell/CalendarCollectionViewDelegate.h"
#include "shell/UsersFilterDelegate.h"

class AttendanceShift;
class MenuItem;
class MultiDelegateMethods;
class NEBOrmModel;

class UserAgendaMethods : public ns::Object, public CalendarCollectionViewDelegate, public UsersFilterDelegate {
public:
    using Item = CalendarTableViewItem::Ptr;
    using Items = CalendarTableViewItem::Items;
    // Day key -> the day's items.
    using DayItems = std::map<ns::Date, Items>;
    // Day key -> the record saved last on that day.
    using DayRecords = std::map<ns::Date, std::shared_ptr<NEBOrmModel>>;
    using Codes = std::vector<std::string>;
    using MenuItems = std::vector<std::shared_ptr<MenuItem>>;

    // Main filters; kNone: all (no main filter). Also "no status filter" and "no index".
    static constexpr std::int64_t kNone = std::numeric_limits<std::int64_t>::max();
    static constexpr std::int64_t kAppointments = 0;
    static constexpr std::int64_t kShifts = 1;
    static constexpr std::int64_t kToDos = 2;
    static constexpr std::int64_t kCampaignCalls = 3;
    static constexpr std::int64_t kSummary = 4;
    // Status filter values that filter nothing (beside kNone).
    static constexpr std::int64_t kNoStatusFilter = -1;
    static constexpr double kDaySeconds = 86400;
    // The long-term cache holds the days within this many seconds (120 days) of the engine's first use.
    static constexpr double kCacheWindowSeconds = 10368000;
    // Most codes asked of the server in one request.
    static constexpr std::size_t kDownloadBatchSize = 50;
    // The page menu of the agenda tabs.
    static constexpr const char* kAgendaPageMenu = "agendaMainPageMenu";
    // Notifications the engine observes (posted by the edit screens).
    static constexpr const char* kActivityNotification = "customerActivityNotification";
    static constexpr const char* kAttendanceShiftNotification = "attendanceShiftNotification";
    static constexpr const char* kToDoNotification = "AgendaToDoTranUpdateNotif";

    // ---- Creation (each registers the notifications of its main filter) ----
    // Main filter kNone, user filter 1, status filter -1.
    static std::shared_ptr<UserAgendaMethods> init();
    // That main filter; its tab alone as activeMenuItemsArray.
    static std::shared_ptr<UserAgendaMethods> initWithMainFilter(std::int64_t mainFilter);
    // One user's shifts (main filter 1), status filter 0.
    static std::shared_ptr<UserAgendaMethods> initScheduleForUser(const std::string& iuserCode);
    // One user's appointments (main filter 0) without cancelled ones, status filter 0.
    static std::shared_ptr<UserAgendaMethods> initAppointmentForUser(const std::string& iuserCode);
    // The state of init() without any registration (subclasses and make_shared; call
    // registerNotificationsForMainFilter to observe).
    UserAgendaMethods() = default;
    ~UserAgendaMethods() override;
    UserAgendaMethods(const UserAgendaMethods&) = delete;
    UserAgendaMethods& operator=(const UserAgendaMethods&) = delete;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

    // ---- Day keys ----
    // 00:00 GMT of the calendar day of the date's local wall-clock reading.
    static ns::Date dayKeyForDate(ns::Date date);

    // ---- Filters ----
    // The setters store the value; when it differs they empty the last-update dictionary and tell the delegates.
    std::int64_t mainFilter() const { return m_mainFilter; }
    void setMainFilter(std::int64_t mainFilter);
    // 1 only the selected user's items, 2 the whole store (any other value filters as 2).
    std::int64_t userFilter() const { return m_userFilter; }
    void setUserFilter(std::int64_t userFilter);
    // 0 pending, 1 done; -1 or kNone: no status filter.
    std::int64_t statusFilter() const { return m_statusFilter; }
    void setStatusFilter(std::int64_t statusFilter);
    // Club codes; none or empty: every club. Equal sets of codes (order aside), and none against an empty array,
    // count as no change.
    const std::optional<Codes>& clubCodesFilterArray() const { return m_clubCodes; }
    void setClubCodesFilterArray(const std::optional<Codes>& codes);
    // Stores the three filters; tells the delegates once, with what changed, when anything did.
    void applyUserFilter(std::int64_t userFilter, std::int64_t statusFilter, const std::optional<Codes>& clubCodes);
    // When set, cancelled appointments are not fetched.
    bool notIncludeCanceled() const { return m_notIncludeCanceled; }
    void setNotIncludeCanceled(bool value) { m_notIncludeCanceled = value; }
    // The user and store shown; on first read without a value, the session's (kept). "" when neither has one.
    std::string selectedIuserCode();
    void setSelectedIuserCode(const std::optional<std::string>& code) { m_selectedIuserCode = code; }
    std::string selectedStoreCode();
    void setSelectedStoreCode(const std::optional<std::string>& code) { m_selectedStoreCode = code; }

    // UsersFilterDelegate: answers userFilter; a choice calls setUserFilter.
    std::int64_t usersFilterViewApplyDefaultUsersFilter(UsersSelectionView* view) override;
    void usersFilterViewDidSelectedUsersFilter(UsersSelectionView* view, std::int64_t filter) override;

    // ---- Delegates (UserAgendaMethodsDelegate; held weakly) ----
    const std::shared_ptr<MultiDelegateMethods>& delegateMethods();
    void addDelegate(const std::shared_ptr<ns::Object>& delegate);
    void removeDelegatesInArray(const std::vector<std::shared_ptr<ns::Object>>& delegates);
    // Tells every delegate to refresh, with the changed record(s) or nil.
    void didDataUpdatedForObject(const ns::Value& object);
    void didDataUpdatedForActiveMainFilter();

    // ---- Items ----
    // The items of the day under the main filter, hidden ones included: from the caches, built on a miss for the
    // whole run (`sectionDates`: its first and last entries count; empty: the day alone), then filtered. Empty
    // for kNone and for a day without items.
    Items getItemsArrayForDate(ns::Date date, const std::vector<ns::Date>& sectionDates, std::int64_t mainFilter);
    // The visible items of the day under the active main filter, without a run.
    Items getItemsArrayForDate(ns::Date date);
    // CalendarCollectionViewDelegate data source: getItemsArrayForDate for the active main filter.
    std::optional<CalendarItems> calendarCollectionViewGetDetailArrayForDate(CalendarCollectionView* calendar,
                                                                             ns::Date date,
                                                                             const std::vector<ns::Date>& sectionDates,
                                                                             const ns::IndexPath& indexPath) override;
    // The items whose isHidden is not set.
    static Items getVisibleItemArrayFromArray(const Items& items);

    // ---- Builders (one query each; day key -> items in fetch order; nullopt when nothing was found) ----
    // Virtual so that a test can count the queries a read costs.
    virtual std::optional<DayItems> createAppointmentItemsForDate(ns::Date date,
                                                                  const std::vector<ns::Date>& sectionDates);
    virtual std::optional<DayItems> createScheduleItemsForDate(ns::Date date,
                                                               const std::vector<ns::Date>& sectionDates);
    virtual std::optional<DayItems> createTodoItemsForDate(ns::Date date, const std::vector<ns::Date>& sectionDates);
    virtual std::optional<DayItems> createCampaignRepeatedItemsForDate(ns::Date date,
                                                                       const std::vector<ns::Date>& sectionDates);
    // One item per tab of activeMenuItemsArray whose main filter is known and not the summary, in tab order, each
    // holding that tab's items of the day (never cached).
    Items createSummaryItemsForDate(ns::Date date, const std::vector<ns::Date>& sectionDates);
    // Status filter, visibility and title key over the items; for main filter 3 the section items instead.
    Items prepareFinalArray(const Items& items, std::int64_t mainFilter);
    // The section items (one per campaign) of campaign call items, sorted by title; empty when there are none.
    static Items createSectionItemsFromArray(const Items& items, std::int64_t statusFilter);

    // ---- Shifts ----
    // One shift item of the day.
    Item createItemFromAttendanceShift(const std::shared_ptr<AttendanceShift>& shift, ns::Date date);
    // The item of a shift being created, kept as the day's only temporary item; null (nothing changed) for no
    // shift.
    Item addAttendanceShift(const std::shared_ptr<AttendanceShift>& shift, const std::optional<ns::Date>& date);
    // The shift items of the day to show: the temporary one first, then those of the user filter (a user's view
    // shows each shift alone, the store's one line per user). Nullopt when the day has no items at all.
    std::optional<Items> filterScheduledItemsArray(const std::optional<Items>& items, ns::Date date);
    // Day key -> the one temporary item of an unsaved shift (the shift editor reads and removes entries).
    DayItems& tempScheduledMutableDictionary() { return m_tempScheduled; }

    // ---- Caches ----
    // The per-filter dictionaries of the long-term and the last-range cache; null when not made yet.
    const DayItems* getDictionaryForFilter(std::int64_t mainFilter) const;
    const DayItems* getLastDictionaryForFilter(std::int64_t mainFilter) const;
    // The records saved last per day; made when missing (null for kSummary and kNone).
    DayRecords* getLastUpdateDictionaryForFilter(std::int64_t mainFilter);
    // Empties the filter's long-term and last-range dictionaries (its last-update one stays).
    void emptyAllDictionariesForFilter(std::int64_t mainFilter);
    // The window of the long-term cache, fixed at first read: now -/+ 120 days.
    ns::Date minCachedDate();
    ns::Date maxCachedDate();

    // ---- Missing users and customers ----
    // The days whose items name a user (or, with `customers`, a customer) the device lacks, each once. Codes found
    // are remembered and not looked up again; codes found missing are recorded, and when the recorded missing
    // codes of a kind changed and the server can be reached, they are downloaded in the background, 50 a request;
    // the delegates are then asked to refresh.
    std::vector<ns::Date> checkIusersForItemsDictionary(const DayItems& items, bool customers, std::int64_t mainFilter);
    // "existingIusers", "notExistingIusers", "existingCustomers", "notExistingCustomers" -> codes.
    const std::map<std::string, Codes>& customersIusersMutableDictionary() const { return m_codes; }
    // Whether a download is under way (started and not yet called back).
    bool isDownloadingMissingData() const { return m_downloads > 0; }

    // ---- Tabs ----
    // Tab identifier -> main filter.
    static const std::map<std::string, std::int64_t>& agendaMainFilterIdentifierDictionary();
    // kNone for none or an unknown identifier.
    static std::int64_t getAgendaMainFilterForIdentifier(const std::optional<std::string>& identifier);
    static std::optional<std::string> getIdentifierForAgendaMainFilter(std::int64_t mainFilter);
    // The agenda tabs of the menu property list, read once for the process.
    static const MenuItems& agendaActiveMenuItemsArray();
    // Their captions; nullopt when there are none.
    static std::optional<std::vector<std::string>> getActiveMenuLabelsArray();
    // The position among those tabs of the main filter's tab; kNone when none.
    static std::int64_t getActiveIndexForAgendaMainFilter(std::int64_t mainFilter);
    // This engine's tabs: on first read without any, the page menu "agendaMainPageMenu".
    const MenuItems& activeMenuItemsArray();
    void setActiveMenuItemsArray(MenuItems items) { m_menuItems = std::move(items); }

    // ---- Notifications ----
    // Observes the post-synchronisation notification, the notifications of the main filter (kNone: all), and
    // enables its synchronisation modules.
    void registerNotificationsForMainFilter(std::int64_t mainFilter);
    void registerNotifications() { registerNotificationsForMainFilter(kNone); }
    void notificationCenter(const ns::Notification& notification);
    void synchroNotificationCenter(const ns::Notification& notification);

private:
    DayItems& dictionaryForFilter(std::map<std::int64_t, DayItems>& caches, std::int64_t mainFilter);
    std::optional<DayItems> buildItems(std::int64_t mainFilter, ns::Date date, const std::vector<ns::Date>& run);
    Items filterByClubAndUser(const Items& items);
    void markLastUpdated(const Item& item, std::int64_t mainFilter, ns::Date day, const char* keyColumn);
    void removeDay(std::int64_t mainFilter, const std::optional<ns::Date>& day, bool lastUpdateToo);
    void setLastUpdate(std::int64_t mainFilter, const std::shared_ptr<NEBOrmModel>& record,
                       const std::optional<ns::Date>& day);
    void emptyLastUpdates() { m_lastUpdate.clear(); }
    void fixCacheWindow();
    void startDownload(bool users, bool customers, std::int64_t mainFilter);
    void didDownload(const Codes& users, const Codes& customers, bool changed, std::int64_t mainFilter);

    std::int64_t m_mainFilter{kNone};
    std::int64_t m_userFilter{UsersFilterDelegate::kFilterJustMe};
    std::int64_t m_statusFilter{kNoStatusFilter};
    std::optional<Codes> m_clubCodes;
    bool m_notIncludeCanceled{false};
    std::optional<std::string> m_selectedIuserCode;
    std::optional<std::string> m_selectedStoreCode;
    std::map<std::int64_t, DayItems> m_agenda;
    std::map<std::int64_t, DayItems> m_lastAgenda;
    std::map<std::int64_t, DayRecords> m_lastUpdate;
    DayItems m_tempScheduled;
    std::map<std::string, Codes> m_codes;
    std::optional<ns::Date> m_minCachedDate;
    std::optional<ns::Date> m_maxCachedDate;
    std::optional<MenuItems> m_menuItems;
    std::shared_ptr<MultiDelegateMethods> m_delegates;
    std::vector<ns::ObserverToken> m_observers;
    int m_downloads{0};
};
