// The shift items of the agenda engine: one user's shifts of a day in one store grouped into one item, the item of
// a single shift, the temporary item of a shift being created, and the day's list by user filter.
#include <algorithm>
#include <exception>

#include "Categories/NSStringTranslationAdditions.h"
#include "ThemeCategories/UIColorSkin.h"
#include "agenda/engine/AgendaEngineSupport.h"
#include "agenda/engine/UserAgendaMethods.h"
#include "ns/Format.h"
#include "ns/Log.h"
#include "records/AttendanceShift.h"
#include "records/AttendanceShiftCategory.h"
#include "records/Iuser.h"
#include "records/Store.h"

namespace {

using Items = UserAgendaMethods::Items;
using DayItems = UserAgendaMethods::DayItems;

using namespace agendaengine;

}  // namespace

UserAgendaMethods::Item UserAgendaMethods::createItemFromAttendanceShift(const std::shared_ptr<AttendanceShift>& shift,
                                                                         ns::Date date) {
    auto item = CalendarTableViewItem::create();
    if (!shift) return item;
    const std::string iuser = agendaText(shift->iuser());
    const std::string store = agendaText(shift->store());
    const std::string interval = shift->getIntervalTitle();
    const std::string user = userDescription(iuser);
    item->setMainFilter(kShifts);
    item->setItemObject(ns::Value(shift));
    item->setTitle(interval);
    item->setShortTitle(user);
    item->setSelectedDate(date);
    item->setIuserCode(iuser);
    item->setStoreCode(store);
    if (agendaNumber(shift->approvalstatus()).value_or(1) != 0) {
        if (auto category = AttendanceShiftCategory::cachedAttendanceShiftCategory(agendaNumber(shift->category())))
            item->setBackColorName(agendaText(category->rgb()));
    } else {
        item->setTitleColorName(themeColorName(kInvertedColorIndex));
        item->setBorderColorName(themeColorName(kDarkBorderColorIndex));
        item->setBackColorName(themeColorName(kBackgroundColorIndex));
    }
    if (shift->isNew()) {
        item->setIsTemp(true);
        item->setImageName("completedImageView");
        item->setImageBundle(kGlobalImageGroup);
    }
    const bool selectedStore = store == selectedStoreCode();
    const std::string storeDescr = selectedStore ? std::string() : Store::getDescrForStoreCode(store);
    std::string categoryDescr;
    if (auto category = AttendanceShiftCategory::cachedAttendanceShiftCategory(agendaNumber(shift->category())))
        categoryDescr =
            NSStringTranslationAdditions::getLanguageTranslationForSelectedKey(agendaText(category->descr()));
    item->titleMutableDictionary()[CalendarTableViewItem::kTitleKeyUser] =
        ns::format("%@ %@   %@", interval, categoryDescr, storeDescr);
    item->titleMutableDictionary()[CalendarTableViewItem::kTitleKeyStore] = ns::format("%@ %@", interval, user);
    item->shortTitleMutableDictionary()[CalendarTableViewItem::kTitleKeyUser] = selectedStore ? interval : storeDescr;
    item->shortTitleMutableDictionary()[CalendarTableViewItem::kTitleKeyStore] = user;
    item->setActiveTitleKey(m_userFilter == UsersFilterDelegate::kFilterJustMe ? CalendarTableViewItem::kTitleKeyUser
                                                                               : CalendarTableViewItem::kTitleKeyStore);
    return item;
}

std::optional<DayItems> UserAgendaMethods::createScheduleItemsForDate(ns::Date date, const std::vector<ns::Date>& run) {
    const ns::Date from = run.empty() ? date : run.front();
    const std::optional<ns::Date> to = run.empty() ? std::optional<ns::Date>(date) : run.back();
    std::optional<AttendanceShift::Shifts> shifts;
    try {
        shifts = AttendanceShift::fetchAttendanceShiftsFromDate(from, to, selectedStoreCode(), selectedIuserCode());
    } catch (const std::exception& e) {
        ns::NSLog(std::string("Agenda: the shifts could not be read: ") + e.what());
    }
    if (!shifts || shifts->empty()) return std::nullopt;
    const DayRecords* lastUpdates = getLastUpdateDictionaryForFilter(kShifts);
    // The day of a shift is the day key of its start; grouped shifts share user, store and that day (a day key
    // compares the same way in every time zone).
    auto dayOf = [&](const std::shared_ptr<AttendanceShift>& shift) {
        const auto start = agendaDate(shift->fdategmt());
        return run.empty() || !start ? date : dayKeyForDate(*start);
    };
    std::vector<std::shared_ptr<AttendanceShift>> work = *shifts;
    DayItems days;
    while (!work.empty()) {
        const std::shared_ptr<AttendanceShift> head = work.front();
        const ns::Date day = dayOf(head);
        Item group = createItemFromAttendanceShift(head, day);
        if (lastUpdates) {
            auto found = lastUpdates->find(day);
            if (found != lastUpdates->end() && found->second) {
                const auto& saved = *found->second;
                group->setIsLastUpdatedItemObject(head->codeid() == saved.valueForKey("codeid") &&
                                                  agendaText(head->pda()) == agendaText(saved.valueForKey("pda")));
            }
        }
        std::vector<std::shared_ptr<AttendanceShift>> members;
        std::vector<std::shared_ptr<AttendanceShift>> rest;
        for (const auto& shift : work) {
            const bool same = agendaText(shift->iuser()) == agendaText(head->iuser()) &&
                              agendaText(shift->store()) == agendaText(head->store()) && dayOf(shift) == day;
            (same ? members : rest).push_back(shift);
        }
        if (members.size() > 1) {
            Items singles;
            for (const auto& member : members) singles.push_back(createItemFromAttendanceShift(member, day));
            group->setItemArray(singles);
        }
        work = std::move(rest);
        days[day].push_back(group);
    }
    return days;
}

UserAgendaMethods::Item UserAgendaMethods::addAttendanceShift(const std::shared_ptr<AttendanceShift>& shift,
                                                              const std::optional<ns::Date>& date) {
    if (!shift || !date) return nullptr;
    Item item = createItemFromAttendanceShift(shift, *date);
    m_tempScheduled[*date] = Items{item};
    return item;
}

std::optional<Items> UserAgendaMethods::filterScheduledItemsArray(const std::optional<Items>& items, ns::Date date) {
    const Items temp = [&] {
        auto found = m_tempScheduled.find(date);
        return found == m_tempScheduled.end() ? Items{} : found->second;
    }();
    if ((!items || items->empty()) && temp.empty()) return std::nullopt;
    const bool justMe = m_userFilter == UsersFilterDelegate::kFilterJustMe;
    const std::string user = selectedIuserCode();
    const std::string store = selectedStoreCode();
    Items joined;
    for (const Items* list : {&temp, items ? &*items : nullptr}) {
        if (!list) continue;
        for (const Item& item : *list)
            if (justMe ? item->iuserCode() == user : item->storeCode() == store) joined.push_back(item);
    }
    if (joined.empty()) return Items{};
    Items expanded;
    for (const Item& item : joined) {
        if (item->itemObject().objectAs<AttendanceShift>())
            expanded.push_back(item);
        else
            for (const Item& member : item->itemArray()) expanded.push_back(member);
    }
    for (const Item& item : expanded) item->setActiveTitleKey(m_userFilter);
    Items answer = justMe ? expanded : joined;
    for (const Item& item : answer) item->setActiveTitleKey(m_userFilter);
    return answer;
}
