// The builders of the agenda engine: the records of a day or of a run of days turned into calendar items filed by
// day key (appointments, to-dos, campaign calls; the summary of the tabs; the section items of campaign calls).
#include <algorithm>
#include <exception>
#include <set>

#include "Categories/NSStringTranslationAdditions.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "Menu/MenuItem.h"
#include "ThemeCategories/UIColorSkin.h"
#include "agenda/engine/AgendaEngineSupport.h"
#include "agenda/engine/UserAgendaMethods.h"
#include "ns/Format.h"
#include "ns/Log.h"
#include "ns/Strings.h"
#include "records/Agd.h"
#include "records/Campaign.h"
#include "records/CampaignRepeatedTran.h"
#include "records/Iuser.h"
#include "records/ToDoTran.h"

namespace {

using Items = UserAgendaMethods::Items;
using DayItems = UserAgendaMethods::DayItems;

using namespace agendaengine;

std::string displayTime(const ns::Value& date) {
    auto d = agendaDate(date);
    return d ? GlobalFormatters::displayTimeFormatter()->stringFromDate(*d) : std::string();
}
// The first and last day a builder fetches: the run's ends, or the day alone.
std::pair<ns::Date, std::optional<ns::Date>> fetchBounds(ns::Date date, const std::vector<ns::Date>& run) {
    if (run.empty()) return {date, date};
    return {run.front(), run.back()};
}

// A failed fetch answers no records: the days are then cached empty.
template <class Fetch>
auto fetchOrNothing(const char* what, Fetch&& fetch) -> decltype(fetch()) {
    try {
        return fetch();
    } catch (const std::exception& e) {
        ns::NSLog(std::string("Agenda: the ") + what + " could not be read: " + e.what());
        return std::nullopt;
    }
}

// Whether two key values are the same: numbers numerically (both missing counts as equal), texts as text.
bool sameKey(const ns::Value& a, const ns::Value& b) {
    if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
    return a == b || a.stringValue() == b.stringValue();
}

}  // namespace

// The last-update mark: the item's record is the one saved last on its day under the main filter.
void UserAgendaMethods::markLastUpdated(const Item& item, std::int64_t mainFilter, ns::Date day,
                                        const char* keyColumn) {
    const DayRecords* lastUpdates = getLastUpdateDictionaryForFilter(mainFilter);
    if (!lastUpdates) return;
    auto found = lastUpdates->find(day);
    if (found == lastUpdates->end() || !found->second) return;
    auto record = item->record();
    if (!record) return;
    const bool same = sameKey(record->valueForKey(keyColumn), found->second->valueForKey(keyColumn)) &&
                      sameKey(record->valueForKey("pda"), found->second->valueForKey("pda"));
    item->setIsLastUpdatedItemObject(same);
}

std::optional<DayItems> UserAgendaMethods::createAppointmentItemsForDate(ns::Date date,
                                                                         const std::vector<ns::Date>& run) {
    const auto [from, to] = fetchBounds(date, run);
    const bool includingCanceled = !m_notIncludeCanceled;
    auto agds = fetchOrNothing(
        "appointments", [&, from = from, to = to] { return Agd::fetchAgdFromDate(from, to, "", includingCanceled); });
    if (!agds || agds->empty()) return std::nullopt;
    DayItems days;
    for (const auto& agd : *agds) {
        const auto insdate = agendaDate(agd->insdate());
        const ns::Date day = run.empty() || !insdate ? date : dayKeyForDate(*insdate);
        auto item = CalendarTableViewItem::create();
        const std::string iuser = agendaText(agd->iuser());
        const std::string time = displayTime(agd->start_date());
        item->setMainFilter(kAppointments);
        item->setTitle(ns::format("%@ %@", time, userDescription(iuser)));
        item->setShortTitle(item->storedTitle());
        item->setSelectedDate(day);
        item->setItemObject(ns::Value(agd));
        item->setIuserCode(iuser);
        item->setStoreCode(agendaText(agd->store()));
        if (!ns::isBlank(agendaText(agd->clubCode()))) item->setClubCode(agendaText(agd->clubCode()));
        item->setStartDate(agendaDate(agd->start_date()));
        item->setImageBundle(kAppointmentImageGroup);
        item->setBackColorName(themeColorName(kTintColorIndex));
        switch (agendaNumber(agd->activityType()).value_or(0)) {
            case 1:
                item->setImageName("agendaAppointmentTypeAppointment");
                break;
            case 6:
                item->setImageName("agendaAppointmentTypePhonecall");
                break;
            case 7:
                item->setImageName("agendaAppointmentTypeFutureCall");
                break;
            default:
                break;
        }
        const std::int64_t status = agd->getAgendaStatus();
        item->setStatus(status == 2 ? 0 : 1);
        if (status != Agd::kNoStatus) item->setImageStatus(status);
        markLastUpdated(item, kAppointments, day, "codeid");
        item->shortTitleMutableDictionary()[CalendarTableViewItem::kTitleKeyStore] = item->storedTitle();
        item->shortTitleMutableDictionary()[CalendarTableViewItem::kTitleKeyUser] = time;
        days[day].push_back(item);
    }
    return days;
}

std::optional<DayItems> UserAgendaMethods::createTodoItemsForDate(ns::Date date, const std::vector<ns::Date>& run) {
    const auto [from, to] = fetchBounds(date, run);
    auto todos =
        fetchOrNothing("to-dos", [&, from = from, to = to] { return ToDoTran::fetchToDoTranFromDate(from, to, ""); });
    if (!todos || todos->empty()) return std::nullopt;
    DayItems days;
    for (const auto& todo : *todos) {
        const auto eventdate = agendaDate(todo->eventdate());
        const ns::Date day = run.empty() || !eventdate ? date : dayKeyForDate(*eventdate);
        auto item = CalendarTableViewItem::create();
        item->setMainFilter(kToDos);
        item->setTitle(agendaText(todo->notes()));
        const ns::AttributedString notes = todo->getStatusNotes();
        const bool styled = !notes.string().empty() && notes.attributesAtIndex(0).count() > 0;
        if (styled)
            item->setShortAttributedTitle(notes);
        else
            item->setShortTitle(notes.string());
        if (todo->isCompleted()) {
            item->setTitleColorName("userAgendaTasksCompletedText");
            item->setImageName("completedImageView");
            item->setImageBundle(kGlobalImageGroup);
            item->setBackColorName("userAgendaTasksCompletedCircleIconTick");
        } else {
            item->setBorderColorName("userAgendaTasksUnCompletedCircleIconBorder");
            item->setBackColorName("userAgendaTasksUncompletedCircleIconBackground");
        }
        item->setSelectedDate(day);
        item->setItemObject(ns::Value(todo));
        item->setIuserCode(agendaText(todo->iuser()));
        item->setStoreCode(agendaText(todo->store()));
        if (!ns::isBlank(agendaText(todo->club()))) item->setClubCode(agendaText(todo->club()));
        item->setSectionObject(todo->todo_categ());
        const bool done = todo->completed().boolValue() || todo->canceled().boolValue();
        item->setStatus(done ? 1 : 0);
        markLastUpdated(item, kToDos, day, "map");
        days[day].push_back(item);
    }
    return days;
}

std::optional<DayItems> UserAgendaMethods::createCampaignRepeatedItemsForDate(ns::Date date,
                                                                              const std::vector<ns::Date>& run) {
    const auto [from, to] = fetchBounds(date, run);
    auto calls = fetchOrNothing("campaign calls", [&, from = from, to = to] {
        return CampaignRepeatedTran::fetchCampaignRepeatedTranFromDate(from, to);
    });
    if (!calls || calls->empty()) return std::nullopt;
    DayItems days;
    for (const auto& call : *calls) {
        const auto insdate = agendaDate(call->insdate());
        const ns::Date day = run.empty() || !insdate ? date : dayKeyForDate(*insdate);
        auto item = CalendarTableViewItem::create();
        const std::string time = displayTime(call->insdate());
        item->setMainFilter(kCampaignCalls);
        item->setTitle(ns::format("%@ %@", time, agendaText(call->customer())));
        item->setShortTitle(item->storedTitle());
        item->setSelectedDate(day);
        item->setItemObject(ns::Value(call));
        item->setIuserCode(agendaText(call->iuser()));
        item->setStoreCode(agendaText(call->store()));
        if (!ns::isBlank(agendaText(call->club()))) item->setClubCode(agendaText(call->club()));
        if (auto campaign = call->campaignModel()) item->setSectionObject(ns::Value(campaign));
        item->setGroupByObject(call->customer());
        item->setImageBundle(kCampaignImageGroup);
        item->setBackColorName(themeColorName(kTintColorIndex));
        const std::int64_t status = agendaNumber(call->status()).value_or(0);
        item->setStatus(status == 1 || status == 3 ? 1 : 0);
        markLastUpdated(item, kCampaignCalls, day, "map");
        item->shortTitleMutableDictionary()[CalendarTableViewItem::kTitleKeyStore] = item->storedTitle();
        item->shortTitleMutableDictionary()[CalendarTableViewItem::kTitleKeyUser] = time;
        days[day].push_back(item);
    }
    return days;
}

Items UserAgendaMethods::createSummaryItemsForDate(ns::Date date, const std::vector<ns::Date>& run) {
    Items summary;
    const MenuItems tabs = activeMenuItemsArray();
    for (const auto& tab : tabs) {
        const std::int64_t filter = getAgendaMainFilterForIdentifier(tab->menuIdentifier());
        if (filter == kSummary || filter == kNone) continue;
        auto item = CalendarTableViewItem::create();
        item->setTitle(tab->menuLabel());
        item->setShortTitle(tab->menuLabel());
        item->setMainFilter(filter);
        item->setSelectedDate(date);
        item->setIuserCode(selectedIuserCode());
        item->setStoreCode(selectedStoreCode());
        item->setItemArray(getItemsArrayForDate(date, run, filter));
        summary.push_back(item);
    }
    return summary;
}

namespace {

std::string campaignCode(const ns::Value& section) {
    using agendaengine::agendaText;
    auto campaign = section.objectAs<Campaign>();
    return campaign ? agendaText(campaign->code()) : std::string();
}

}  // namespace

Items UserAgendaMethods::createSectionItemsFromArray(const Items& calls, std::int64_t statusFilter) {
    if (calls.empty() || !calls.front()) return {};
    const Item& first = calls.front();
    // The sections: the distinct campaigns of the calls, by code, in order of first appearance.
    std::vector<std::shared_ptr<Campaign>> campaigns;
    std::set<std::string> seen;
    for (const Item& call : calls) {
        auto campaign = call->sectionObject().objectAs<Campaign>();
        if (!campaign) continue;
        const std::string code = agendaText(campaign->code());
        if (seen.insert(code).second) campaigns.push_back(campaign);
    }
    const bool filtering = statusFilter != kNone && statusFilter != kNoStatusFilter;
    Items sections;
    for (const auto& campaign : campaigns) {
        auto section = CalendarTableViewItem::create();
        section->setSectionObject(ns::Value(campaign));
        section->setMainFilter(first->mainFilter());
        section->setStoreCode(first->storeCode());
        section->setTitleColorName(first->titleColorName());
        section->setBackColorName(first->backColorName());
        section->setImageName(first->imageName());
        section->setImageBundle(first->imageBundle());
        section->setImageStatus(CalendarTableViewItem::kSectionImageStatus);
        const ns::Value code = campaign->code();
        if (!code.isNull()) {
            section->setSectionObject(code);
            Items members;
            for (const Item& call : calls)
                if (call->sectionObject().isObject() && campaignCode(call->sectionObject()) == code.stringValue())
                    members.push_back(call);
            if (!members.empty()) {
                section->setItemArray(members);
                section->setSectionArray(getVisibleItemArrayFromArray(members));
                section->setStatus(section->getStatus());
                if (filtering && section->getStatus() != statusFilter) section->setIsHidden(true);
            }
            if (!section->sectionArray().empty() && !first->groupByObject().isNull()) {
                for (const Item& member : section->sectionArray()) {
                    if (member->groupByObject().isNull()) continue;
                    Items others;
                    for (const Item& call : calls) {
                        if (call == member || call->isHidden()) continue;
                        if (call->groupByObject() != member->groupByObject()) continue;
                        if (campaignCode(call->sectionObject()) == code.stringValue()) continue;
                        others.push_back(call);
                    }
                    member->setGroupByArray(std::move(others));
                }
            }
        }
        const std::string descr = agendaText(campaign->descr());
        if (!descr.empty()) {
            section->setTitle(descr);
            section->setShortTitle(descr);
        }
        // The campaign record holds no colour of its own; a section record that has one shows it.
        const std::string rgb = agendaText(campaign->valueForKey("rgb"));
        if (!rgb.empty()) section->setBackColorName(rgb);
        const std::string icon = agendaText(campaign->icon_name());
        if (!icon.empty()) section->setImageName(icon);
        sections.push_back(section);
    }
    std::stable_sort(sections.begin(), sections.end(),
                     [](const Item& a, const Item& b) { return a->storedTitle() < b->storedTitle(); });
    return sections;
}
