/*
 * Edits one customer activity in a form that also serves to create, complete and cancel it, with
 * or without an agenda entry or a campaign row behind it. An entry operation comes first: it sets
 * the mode flags, the title and the activity record, from which buildEditViewController() derives
 * the rows. Applied values then flow through editDelegateValueDidApplyValue(), which refreshes
 * whatever depends on the changed column. During a save the hooks write derived columns into the
 * records the form holds, after a snapshot has been taken, so that a failed save can put the old
 * values back. Hidden mode runs the same preparation without a screen and hands the records to its
 * caller.
 */
#include "agenda/activity/CustomerActivityEditViewController.h"

#include <algorithm>
#include <utility>

#include "Categories/NSDateAdditions.h"
#include "Categories/NSStringTranslationAdditions.h"
#include "EditTableViewController/EditTableViewCell.h"
#include "EditTableViewController/EditTableViewItem.h"
#include "GeneralClasses/GlobalMethods.h"
#include "Methods/DateTimeMethods.h"
#include "ModelDataPicker/ModelDataPickerObject.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVTextField.h"
#include "ZOVClasses/ZOVView.h"
#include "customers/edit/CustomerListViewController.h"
#include "ns/Dispatch.h"
#include "ns/Format.h"
#include "orm/NEBDbConnection.h"
#include "records/Action.h"
#include "records/ActionEvent.h"
#include "records/ActionGroup.h"
#include "records/Activity.h"
#include "records/Agd.h"
#include "records/AppImageGroups.h"
#include "records/At.h"
#include "records/Campaign.h"
#include "records/CampaignActivity.h"
#include "records/CampaignRepeatedTran.h"
#include "records/CampaignTranDetail.h"
#include "records/Club.h"
#include "records/Country.h"
#include "records/Customer.h"
#include "records/Dt.h"
#include "records/RecordValues.h"
#include "ui/TableView.h"
#include "utilities/LocalNotificationsManager.h"
#include "utilities/NotificationsViewController.h"

namespace activityedit {

using Activities = std::vector<std::shared_ptr<Activity>>;
using Clubs = std::vector<std::shared_ptr<Club>>;

// Image group of the global images (dates, times, notes).
constexpr std::uint64_t kGlobalImageGroup = 1;
constexpr double kFirstSectionHeaderHeight = 30;
constexpr double kOneMinute = 60;
constexpr double kOneHour = 3600;
constexpr std::uint64_t kAppointmentPickerStep = 5;
// The contact way a campaign row takes when its campaign activity names none.
constexpr std::int64_t kDefaultContactWay = 1;
// The columns the save's preparation writes into the records the form holds.
const std::vector<std::string>& activityPreparedColumns() {
    // These lists name the columns that didBeginUpdateModel() writes. A column newly written there
    // belongs in the list of its record too, or a failed save would leave the new value behind.
    static const std::vector<std::string> columns{"iscanceled", "start", "finish", "rel_linenum"};
    return columns;
}
const std::vector<std::string>& agendaPreparedColumns() {
    static const std::vector<std::string> columns{"insdate", "finish_atid", "finish_pda"};
    return columns;
}
const std::vector<std::string>& campaignPreparedColumns() {
    static const std::vector<std::string> columns{"activity", "status", "contact_way"};
    return columns;
}

// Null is tested first, so the text is read only from a value that exists.
bool isBlankValue(const ns::Value& value) { return value.isNull() || ns::isBlank(value.stringValue()); }

// A value of another kind counts as no date, so callers have one case to handle for missing and
// unusable times.
std::optional<ns::Date> dateOf(const ns::Value& value) {
    if (!value.isDate()) return std::nullopt;
    return value.dateValue();
}

ns::Value valueOf(const std::optional<ns::Date>& date) { return date ? ns::Value(*date) : ns::Value(); }

std::string translated(const std::string& key) {
    return NSStringTranslationAdditions::getLanguageTranslationForSelectedKey(key);
}

bool isCampaignRow(const std::shared_ptr<NEBOrmModel>& model) {
    return std::dynamic_pointer_cast<CampaignTranDetail>(model) ||
           std::dynamic_pointer_cast<CampaignRepeatedTran>(model);
}

template <class T>
ns::Array valuesOf(const std::vector<std::shared_ptr<T>>& records) {
    ns::Array values;
    for (const auto& record : records)
        if (record) values.push_back(ns::Value(record));
    return values;
}

std::vector<std::string> codesOf(const Clubs& clubs) {
    std::vector<std::string> codes;
    for (const auto& club : clubs)
        if (club) codes.push_back(textOf(club->code()));
    return codes;
}

bool contains(const std::vector<std::string>& codes, const std::string& code) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

template <class T>
std::vector<std::string> codesOfRecords(const std::optional<std::vector<std::shared_ptr<T>>>& records) {
    // Null records are skipped, so positions in the result need not match the input; it is meant
    // for membership tests. An absent list gives no codes.
    std::vector<std::string> codes;
    if (!records) return codes;
    for (const auto& record : *records)
        if (record) codes.push_back(textOf(record->valueForKey("code")));
    return codes;
}

}  // namespace activityedit
namespace ae = activityedit;

// What the save's preparation wrote into the records the form holds: each record with the values its prepared
// columns had when the save began.
struct CustomerActivityEditViewController::HeldValues {
    // Holds the record by shared_ptr, so the values can be put back even if the form has meanwhile
    // let go of it.
    struct Kept {
        std::shared_ptr<NEBOrmModel> record;
        std::vector<std::pair<std::string, ns::Value>> values;
    };
    std::vector<Kept> records;

    void keep(const std::shared_ptr<NEBOrmModel>& record, const std::vector<std::string>& columns) {
        // Null is accepted, which lets the save pass its agenda entry and campaign row without
        // first asking whether there are any.
        if (!record) return;
        Kept kept{record, {}};
        for (const auto& column : columns) kept.values.emplace_back(column, record->valueForKey(column));
        records.push_back(std::move(kept));
    }
    void putBack() const {
        // Writes the listed columns back in the order they were kept. Other columns are untouched,
        // so what the user typed into notes, for example, survives a failed save.
        for (const auto& kept : records)
            for (const auto& [column, value] : kept.values) {
                // The entry's own setter also lets go of a finish activity it held for the link.
                if (auto agd = std::dynamic_pointer_cast<Agd>(kept.record); agd && column == "finish_atid")
                    agd->setFinish_atid(value);
                else
                    kept.record->setValueForKey(value, column);
            }
    }
};

CustomerActivityEditViewController::CustomerActivityEditViewController() = default;
CustomerActivityEditViewController::~CustomerActivityEditViewController() = default;

std::shared_ptr<CustomerActivityEditViewController> CustomerActivityEditViewController::create() {
    auto form = std::make_shared<CustomerActivityEditViewController>();
    // Sets the form's behaviour flags and the update notification name; a form built with
    // make_shared alone would lack them.
    form->postInit();
    return form;
}

std::shared_ptr<CustomerActivityEditViewController> CustomerActivityEditViewController::self() {
    return std::static_pointer_cast<CustomerActivityEditViewController>(shared_from_this());
}

namespace {
// The class object of the editor: the customer screens ask it for the class operation of the profile's add button.
class EditorClass : public CustomerActivityEditScreenClass {
public:
    using CustomerActivityEditScreenClass::CustomerActivityEditScreenClass;
    void presentFromViewController(const std::shared_ptr<ui::ViewController>& from,
                                   const std::shared_ptr<ModelDataPickerObject>& entry,
                                   const std::shared_ptr<Customer>& customer) const override {
        // The qualified name selects the editor's static method. Unqualified, the call would
        // resolve to this override and recurse without end.
        CustomerActivityEditViewController::presentFromViewController(from, entry, customer);
    }
};
}  // namespace

const ns::Class& CustomerActivityEditViewController::staticClass() {
    // Built on the first call, with the base's class object made first because it is an argument.
    // Later calls return the same object.
    static const EditorClass cls(kClassName, &EditTableViewController::staticClass(), [] {
        return std::static_pointer_cast<ns::Object>(
            ZOVViewController::newFromXib<CustomerActivityEditViewController>());
    });
    return cls;
}
const ns::Class& CustomerActivityEditViewController::objectClass() const { return staticClass(); }

namespace {
// Initialising this reference at program start creates the class object, so a lookup by class name
// does not depend on the form having been used.
[[maybe_unused]] const ns::Class& kCustomerActivityEditViewControllerRegistered =
    CustomerActivityEditViewController::staticClass();
}  // namespace

// ---- Properties ----

std::shared_ptr<At> CustomerActivityEditViewController::customerAt() {
    // Reading has a side effect: without a record, a new one with default values is made and kept.
    // Code that must not create one, such as the title and the save hooks, looks at m_customerAt
    // directly.
    if (!m_customerAt) {
        m_customerAt = std::make_shared<At>();
        m_customerAt->initWithDefaultValues();
    }
    return m_customerAt;
}

// After setting null, the next customerAt() starts a fresh default activity.
void CustomerActivityEditViewController::setCustomerAt(std::shared_ptr<At> at) { m_customerAt = std::move(at); }

std::shared_ptr<Agd> CustomerActivityEditViewController::customerAgd() {
    // A new agenda entry is linked to the activity the form holds at this moment, by object and by
    // atid. The link is made once, so the activity should be in place before the first read.
    if (!m_customerAgd) {
        auto agd = std::make_shared<Agd>();
        agd->initWithDefaultValues();
        auto at = customerAt();
        agd->setStartAt(at);
        agd->setStart_atid(at->atid());
        m_customerAgd = agd;
    }
    return m_customerAgd;
}

void CustomerActivityEditViewController::setCustomerAgd(std::shared_ptr<Agd> agd) { m_customerAgd = std::move(agd); }

const ae::Activities& CustomerActivityEditViewController::activitiesArray() {
    // The optional separates "not read yet" from "read and empty": an empty list set by an entry
    // operation stays empty and is not replaced by the full list.
    if (!m_activities) m_activities = Activity::fetchListActivitiesForTypeGroup(kAllListedTypeGroup);
    return *m_activities;
}

void CustomerActivityEditViewController::setActivitiesArray(ae::Activities activities) {
    m_activities = std::move(activities);
}

const ae::Clubs& CustomerActivityEditViewController::iuserClubsArray() {
    // A fetch without a result is stored as an empty list and not repeated.
    // createActivityFromCampaignModel() relies on the same rule when it sets an empty list on
    // purpose.
    if (!m_iuserClubs) m_iuserClubs = Club::fetchIuserClubsList().value_or(ae::Clubs{});
    return *m_iuserClubs;
}

void CustomerActivityEditViewController::setIuserClubsArray(ae::Clubs clubs) { m_iuserClubs = std::move(clubs); }

std::vector<std::shared_ptr<Country>> CustomerActivityEditViewController::countriesArray() {
    return Country::fetchNationalities();
}

std::shared_ptr<CustomerListViewController> CustomerActivityEditViewController::customerListViewController() {
    // Kept after the first successful call, with the customer and search setting of that moment,
    // so the activity's customer has to be set earlier. If the nib yields nothing, null is
    // returned and the next call tries again.
    if (m_customerList) return m_customerList;
    auto list = ZOVViewController::newFromXib<CustomerListViewController>();
    if (!list) return nullptr;
    auto at = customerAt();
    const std::string code = textOf(at->customer());
    const std::string anonymous = Customer::defCustomerCode();
    // Search is on for an empty code and for an ordinary customer, and off just for the anonymous
    // one.
    list->setIsCustomerSearchEnabled(code.empty() || code != anonymous);
    // The full customer record is used only while it is still the activity's customer and not the
    // anonymous one; otherwise the list describes the customer from the activity's own columns.
    if (m_listCustomer && textOf(m_listCustomer->code()) == code && code != anonymous)
        list->loadWithModel(m_listCustomer);
    else
        list->loadWithModel(at);
    list->setEditValueDelegate(self());
    m_customerList = list;
    return list;
}

void CustomerActivityEditViewController::setIsForCancelation(bool on) {
    m_isForCancelation = on;
    // A cancellation can be saved without editing a field, so the save is enabled at once. Passing
    // false does not disable it again.
    if (on) setIsUpdateActionEnabled(true);
}

// ---- Entry operations ----

void CustomerActivityEditViewController::createActivityForCustomerCode(const std::string& customerCode) {
    // The short forms fill in defaults step by step and end in the five-argument form, which holds
    // the logic; no code and no dates means the form chooses them itself.
    createActivityForCustomerCode(customerCode, kAllListedTypeGroup);
}

void CustomerActivityEditViewController::createActivityForCustomerCode(const std::string& customerCode,
                                                                       std::int64_t activityTypeGroup) {
    createActivityForCustomerCode(customerCode, activityTypeGroup, std::nullopt, {});
}

void CustomerActivityEditViewController::createActivityForCustomerCode(const std::string& customerCode,
                                                                       std::int64_t activityTypeGroup,
                                                                       const std::optional<std::string>& activityCode,
                                                                       const std::vector<ns::Date>& dates) {
    createActivityForCustomerCode(customerCode, activityTypeGroup, {}, activityCode, dates);
}

void CustomerActivityEditViewController::createActivityForCustomerCode(
    const std::string& customerCode, std::int64_t activityTypeGroup,
    const std::vector<std::int64_t>& activityTypeGroups, const std::optional<std::string>& activityCode,
    const std::vector<ns::Date>& dates) {
    // The flags, the customer and the title come first because the later steps read them: the
    // title helper looks at the mode, and the default club depends on the customer.
    m_isNew = true;
    m_canChangeActivity = true;
    m_isAnonymousCustomer = customerCode == Customer::defCustomerCode();
    m_titleKey = "labelActivityNewTitle";
    setEditViewControllerTitle(m_titleKey);
    auto at = customerAt();
    at->setCustomer(ns::Value(customerCode));
    // Given dates count for the anonymous customer only; in other cases checkDefaultValues() picks
    // the times. The first date is the start and the last the finish, so a list with a single date
    // gives both the same value.
    if (m_isAnonymousCustomer && !dates.empty()) {
        at->setStart(ns::Value(dates.front()));
        at->setFinish(ns::Value(dates.back()));
    }

    std::int64_t group = activityTypeGroup;
    std::vector<std::int64_t> groups = activityTypeGroups;
    // A list of one is treated as a plain group and replaces the separate argument: group 1 with
    // the list {3} fetches group 3. Two or more groups stay a list and the single group is
    // ignored.
    if (groups.size() == 1) {
        group = groups.front();
        groups.clear();
    }
    // Without any group the activity list stays unread, so activitiesArray() later fetches the
    // full list and the user can choose from it.
    if (groups.empty() && group == kNoTypeGroup) {
        checkDefaultValues();
        return;
    }
    setActivitiesArray(groups.size() >= 2 ? Activity::fetchListActivitiesForTypeGroups(groups)
                                          : Activity::fetchListActivitiesForTypeGroup(group));
    const ae::Activities& offered = activitiesArray();
    // A choice makes sense from two activities on; with one or none the activity row is left out
    // of the form.
    m_canChangeActivity = offered.size() >= 2;
    // A requested code fixes the activity only if it is among those offered. An unknown code is
    // ignored, and the choice stays as the list size left it.
    if (activityCode) {
        for (const auto& activity : offered) {
            if (activity && textOf(activity->code()) == *activityCode) {
                at->setActivity(ns::Value(*activityCode));
                m_canChangeActivity = false;
                break;
            }
        }
    }
    // Preselects the first activity for appointments, and the single one when just one is offered.
    // With several ordinary activities the field stays blank for the user to fill.
    if (ae::isBlankValue(at->activity()) && (group == kAppointmentTypeGroup || offered.size() == 1) &&
        !offered.empty() && offered.front())
        at->setActivity(offered.front()->code());
    auto type = at->activityModel();
    // An appointment gets its own title unless the caller's code chose the activity; in that case
    // the activity's name is used. applyTitleFromActivity() changes nothing while the activity can
    // still be changed, so the general title then remains.
    if (type && type->type_group().integerValue() == kAppointmentTypeGroup &&
        (!activityCode || textOf(at->activity()) != *activityCode)) {
        m_titleKey = "labelAppointmentNew";
        setEditViewControllerTitle(m_titleKey);
    } else if (!ae::isBlankValue(at->activity())) {
        applyTitleFromActivity();
    }
    // Comes last because the default length depends on the chosen activity: an hour for an
    // appointment, a minute for others.
    checkDefaultValues();
}

void CustomerActivityEditViewController::createTempActivityForDt(const std::shared_ptr<Dt>& header,
                                                                 const std::vector<std::int64_t>& activityTypeGroups) {
    if (!header) return;
    // Set before the rest: the records of this form are handed back to the presenter on closing
    // instead of being treated as an ordinary update, and the customer row becomes fixed.
    setIsUpdatable(false);
    createActivityForCustomerCode(textOf(header->valueForKey("customer")), kNoTypeGroup, activityTypeGroups,
                                  std::nullopt, {});
    auto at = customerAt();
    // The customer's descriptive columns come from the same header as the customer code, so the
    // activity describes the person the transaction names.
    for (const char* column : {"exist_anonymous", "is_tourist", "country", "mobile", "mobile_dial_code"})
        at->setValueForKey(header->valueForKey(column), column);
    // Done after the creation step, so the header's club wins over the default club chosen there;
    // a blank one leaves that default alone.
    const ns::Value club = header->valueForKey("club");
    if (!ae::isBlankValue(club)) at->setClub(club);
}

void CustomerActivityEditViewController::completeAppointmentWithAgd(const std::shared_ptr<Agd>& agd) {
    if (!agd) return;
    m_isNew = true;
    m_titleKey = "labelAppointmentCompleteTitle";
    setEditViewControllerTitle(m_titleKey);
    auto start = agd->startAt();
    // The completion is a new activity of its own. The appointment's start activity is only read
    // here, for the columns both share.
    auto at = customerAt();
    if (start) {
        for (const char* column :
             {"customer", "exist_anonymous", "is_tourist", "country", "mobile", "mobile_dial_code", "club", "action"})
            at->setValueForKey(start->valueForKey(column), column);
    }
    // The new activity points back at the appointment's first one through this pair, the same
    // reference by which the detail screen recognises a completion of the activity it shows.
    at->setRelatid(agd->start_atid());
    at->setRelpda(agd->pda());
    if (start) {
        // The completion starts where the appointment ended and lasts a minute: an appointment
        // from 10:00 to 11:00 gives 11:00 to 11:01. Without a planned finish the times are left to
        // the later defaults.
        if (auto finish = ae::dateOf(start->finish())) {
            at->setStart(ns::Value(*finish));
            at->setFinish(ns::Value(finish->addingTimeInterval(ae::kOneMinute)));
        }
    }
    // Keeps the given entry, so the save can write the completion's key into it instead of
    // creating a second entry.
    m_customerAgd = agd;
    auto startType = start ? start->activityModel() : nullptr;
    const std::string completion = startType ? textOf(startType->complete_appointment_code()) : std::string();
    if (!completion.empty()) {
        // The completing activity comes from the appointment's type. Only when it is found does
        // the form count as a completion and allow saving right away.
        if (auto activity = Activity::cachedActivity(completion)) {
            at->setActivity(activity->code());
            m_isCompletion = true;
            setIsUpdateActionEnabled(true);
        }
    }
}

void CustomerActivityEditViewController::editActivityForAt(const std::shared_ptr<At>& at) {
    if (!at) return;
    m_canChangeActivity = false;
    // The form works on the caller's own record, not a copy. That is why the save keeps the
    // earlier column values and restores them on failure.
    m_customerAt = at;
    m_titleKey = "labelActivityEditTitle";
    setEditViewControllerTitle(m_titleKey);
    // Replaces the general title with the activity's name when its type is known; otherwise the
    // general one stays.
    applyTitleFromActivity();
}

void CustomerActivityEditViewController::editAppointmnentWithAgd(const std::shared_ptr<Agd>& agd) {
    if (!agd) return;
    m_customerAgd = agd;
    std::shared_ptr<At> edited;
    // Status 1 selects the finish activity, so the form edits the completion; any other status
    // selects the start activity, which is the appointment itself.
    if (agd->getAgendaStatus() == 1) {
        m_isCompletion = true;
        edited = agd->finishAt();
    } else {
        edited = agd->startAt();
    }
    editActivityForAt(edited);
    // Set after editActivityForAt(), which puts up a title of its own.
    m_titleKey = "labelAppointmentEditTitle";
    setEditViewControllerTitle(m_titleKey);
}

void CustomerActivityEditViewController::cancelActivityForAt(const std::shared_ptr<At>& at) {
    if (!at) return;
    // Turns on the mode that reduces the form to the customer and the notes, and enables the save.
    setIsForCancelation(true);
    m_customerAt = at;
    m_titleKey = "labelActivityCancelTitle";
    setEditViewControllerTitle(m_titleKey);
    applyTitleFromActivity();
}

void CustomerActivityEditViewController::cancelAppointmnentWithAgd(const std::shared_ptr<Agd>& agd) {
    if (!agd) return;
    m_customerAgd = agd;
    // With status 1 the completion is cancelled and the appointment's own activity is left out of
    // it; otherwise the appointment is cancelled. m_isCompletion later tells the save whether to
    // clear the link in the entry.
    if (agd->getAgendaStatus() == 1) {
        m_isCompletion = true;
        cancelActivityForAt(agd->finishAt());
        m_titleKey = "labelAppointmentCancelCompletionTitle";
    } else {
        cancelActivityForAt(agd->startAt());
        m_titleKey = "labelAppointmentCancelTitle";
    }
    // The appointment title has to come after cancelActivityForAt(), which sets the title for a
    // plain activity.
    setEditViewControllerTitle(m_titleKey);
}

bool CustomerActivityEditViewController::createActivityFromCampaignModel(
    const std::shared_ptr<NEBOrmModel>& campaignModel, const std::shared_ptr<CampaignActivity>& campaignActivity) {
    // Unsuitable arguments are refused before anything is changed, so a false result leaves the
    // form as it was.
    if (!ae::isCampaignRow(campaignModel) || !campaignActivity) return false;
    m_campaignModel = campaignModel;
    m_campaignActivity = campaignActivity;
    m_canChangeActivity = false;
    m_isNew = true;
    auto at = customerAt();
    at->setCustomer(campaignModel->valueForKey("customer"));
    at->setClub(campaignModel->valueForKey("club"));
    // The activity has one pair of link columns for each kind of campaign row; the row's class
    // decides which pair receives its map and pda.
    if (std::dynamic_pointer_cast<CampaignTranDetail>(campaignModel)) {
        at->setMap_campaign(campaignModel->valueForKey("map"));
        at->setPda_campaign(campaignModel->valueForKey("pda"));
    } else {
        at->setMap_campaign_repeated(campaignModel->valueForKey("map"));
        at->setPda_campaign_repeated(campaignModel->valueForKey("pda"));
    }
    at->setActivity(campaignActivity->activity());
    at->setCampaign(campaignActivity->campaign());
    at->setContact_way(campaignActivity->contact_way());
    // The campaign record supplies action, action group and action event. If it is not cached,
    // these stay unset while the campaign code itself is kept.
    if (auto campaign = Campaign::cachedCampaignWithCode(textOf(campaignActivity->campaign()))) {
        at->setAction(campaign->action());
        at->setAction_group(campaign->action_group());
        at->setAction_event(campaign->action_event());
    }
    // Limits the club choice to the campaign row's club. A row without a club, or with one the
    // user does not have, ends in an empty list.
    const std::string club = textOf(at->club());
    if (club.empty()) {
        setIuserClubsArray({});
    } else if (!iuserClubsArray().empty()) {
        // Collected in a separate list, because the loop runs over the very list that is replaced
        // afterwards.
        ae::Clubs matching;
        for (const auto& candidate : iuserClubsArray())
            if (candidate && textOf(candidate->code()) == club) matching.push_back(candidate);
        setIuserClubsArray(std::move(matching));
    }
    // An appointment keeps its general title, while another activity shows its name, since the
    // activity is fixed by the campaign.
    auto type = at->activityModel();
    if (type && type->type_group().integerValue() == kAppointmentTypeGroup) {
        m_titleKey = "labelAppointmentNew";
        setEditViewControllerTitle(m_titleKey);
    } else {
        m_titleKey = "labelActivityNewTitle";
        setEditViewControllerTitle(m_titleKey);
        applyTitleFromActivity();
    }
    setIsUpdateActionEnabled(true);
    checkDefaultValues();
    return true;
}

std::shared_ptr<Agd> CustomerActivityEditViewController::getAgdFromModel(const std::shared_ptr<NEBOrmModel>& model) {
    // An agenda entry is returned as it is, and an activity is asked for the entry it belongs to.
    // Null means there is none, and callers then treat the activity on its own.
    if (auto agd = std::dynamic_pointer_cast<Agd>(model)) return agd;
    if (auto at = std::dynamic_pointer_cast<At>(model)) return at->customAgdModel();
    return nullptr;
}

void CustomerActivityEditViewController::completeActivityWithModel(const std::shared_ptr<NEBOrmModel>& model) {
    // Completion needs an agenda entry; for an activity without one the form is left unchanged.
    if (auto agd = getAgdFromModel(model)) completeAppointmentWithAgd(agd);
}

void CustomerActivityEditViewController::cancelActivityWithModel(const std::shared_ptr<NEBOrmModel>& model) {
    // The entry is tried first, so an activity that belongs to an appointment is cancelled as an
    // appointment, with its link handled; a plain activity takes the second path.
    if (auto agd = getAgdFromModel(model))
        cancelAppointmnentWithAgd(agd);
    else if (auto at = std::dynamic_pointer_cast<At>(model))
        cancelActivityForAt(at);
}

void CustomerActivityEditViewController::editActivityForModel(const std::shared_ptr<NEBOrmModel>& model) {
    // The same order as for cancelling: the appointment path wins whenever the activity has an
    // entry.
    if (auto agd = getAgdFromModel(model))
        editAppointmnentWithAgd(agd);
    else if (auto at = std::dynamic_pointer_cast<At>(model))
        editActivityForAt(at);
}

void CustomerActivityEditViewController::presentFromViewController(const std::shared_ptr<ui::ViewController>& from,
                                                                   const std::shared_ptr<ModelDataPickerObject>& entry,
                                                                   const std::shared_ptr<Customer>& customer) {
    // The menu entry has to carry a list whose first element is the activity to create. An
    // incomplete request returns without presenting anything.
    if (!from || !entry || !customer || !entry->object().isArray() || entry->object().array().empty()) return;
    auto activity = entry->object().array().front().objectAs<Activity>();
    if (!activity) return;
    const std::string code = textOf(customer->code());
    // Appointments are made on their own screen, so this form is not built for them.
    if (activity->type_group().integerValue() == kAppointmentTypeGroup) {
        auto appointment = CustomerAppointmentScreenInterface::newAppointmentScreen();
        if (!appointment.interface) return;
        appointment.interface->setListCustomer(customer);
        appointment.interface->setCustomerCode(code);
        appointment.interface->presentFromViewController(from);
        return;
    }
    auto form = ZOVViewController::newFromXib<CustomerActivityEditViewController>();
    // The customer is set before the creation step, because the default club chosen there can
    // depend on the customer's main club.
    form->setListCustomer(customer);
    form->createActivityForCustomerCode(code, activity->type_group().integerValue());
    TopContainerViewController::presentVC(form, true, 2, from);
}

// ---- Default values, title, clubs ----

void CustomerActivityEditViewController::checkDefaultValues() {
    auto at = customerAt();
    // One missing time is enough to replace both, so start and finish come from the same moment
    // and keep their order.
    if (!ae::dateOf(at->start()) || !ae::dateOf(at->finish())) {
        const ns::Date now = ns::Date::now();
        auto type = at->activityModel();
        std::optional<ns::Date> start;
        // The type decides the length: a start of 14:00 gives a finish of 15:00 for an appointment
        // and 14:01 for another activity. Without a start there is no finish either.
        double length = ae::kOneMinute;
        if (type && type->type_group().integerValue() == kAppointmentTypeGroup) {
            start = DateTimeMethods::getHourStartForDate(now);
            length = ae::kOneHour;
        } else {
            start = DateTimeMethods::getDateTimeMinutesForDate(now);
        }
        at->setStart(ae::valueOf(start));
        at->setFinish(start ? ns::Value(start->addingTimeInterval(length)) : ns::Value());
    }
    // A club already set is kept. A user with a single club gets that one, whoever the customer
    // is.
    if (!ae::isBlankValue(at->club())) return;
    const ae::Clubs& mine = iuserClubsArray();
    if (mine.size() == 1 && mine.front()) {
        at->setClub(mine.front()->code());
    } else if (mine.size() >= 2) {
        // With several clubs the customer's club is proposed, but only if it is one of the user's
        // own; failing that, the field stays blank and the required-field rule asks for it.
        const ae::Clubs fitting = getCustomerClubsArray();
        if (fitting.size() == 1 && fitting.front() && ae::contains(ae::codesOf(mine), textOf(fitting.front()->code())))
            at->setClub(fitting.front()->code());
    }
}

void CustomerActivityEditViewController::applyTitleFromActivity() {
    // Names the activity in the title only once it is fixed. It reads the member, so that asking
    // for a title does not create an activity.
    if (m_canChangeActivity || !m_customerAt || ae::isBlankValue(m_customerAt->activity())) return;
    auto type = m_customerAt->activityModel();
    if (!type) return;
    // A type without a list key is named by its code, so the title is not empty.
    const std::string name = ae::translated(type->listTranslationKey().value_or(textOf(type->code())));
    std::string title;
    // If the name translates to Call, a new activity is titled Call, while cancelling and editing
    // add their own translated word in brackets. Cancelling is tested first and so wins over the
    // other modes.
    if (m_isForCancelation)
        title = ns::format("%@ (%@)", {ns::Value(name), ns::Value(ae::translated("buttonCancel"))});
    else if (m_isNew)
        title = name;
    else
        title = ns::format("%@ (%@)", {ns::Value(name), ns::Value(ae::translated("labelEdit"))});
    setEditViewControllerTitle(title);
}

ae::Clubs CustomerActivityEditViewController::getCustomerClubsArray() {
    auto at = customerAt();
    const std::string code = textOf(at->customer());
    // No club can be derived from a missing or anonymous customer; the result is then empty.
    if (code.empty() || code == Customer::defCustomerCode()) return {};
    const ae::Clubs& mine = iuserClubsArray();
    if (m_listCustomer && !mine.empty()) {
        // The customer's main club takes precedence when it belongs to the user's clubs and is
        // cached. Otherwise the user's clubs for this customer are fetched.
        const std::string main = textOf(m_listCustomer->mainClub());
        if (!main.empty() && ae::contains(ae::codesOf(mine), main)) {
            if (auto club = Club::cachedClubWithCode(main)) return {club};
        }
    }
    ae::Clubs forCustomer = Club::fetchIuserClubsListForCustomerCode(code).value_or(ae::Clubs{});
    // Cut to the first club, so three matches become one. Callers therefore get either nothing or
    // a single proposal.
    if (forCustomer.size() >= 2) forCustomer.resize(1);
    return forCustomer;
}

// ---- Lists of action group, action and action event ----

// What tells the action group's list from the action event's.
struct CustomerActivityEditViewController::ClubList {
    std::string column;             // the activity's column the list fills
    bool viewed{false};             // the activity type lists the column
    bool requiredWhenShown{false};  // a value must be chosen while the item shows
    // The club's rows are read only while the activity type lists the column (else also when it does not).
    bool readOnlyWhenViewed{false};
    // May return nothing at all, which the refresh treats like an empty list.
    std::function<std::optional<std::vector<std::shared_ptr<NEBOrmModel>>>(const std::string& club)> read;
    const ns::Class* recordClass{nullptr};
};

bool CustomerActivityEditViewController::refreshClubListForItem(const ItemPtr& item, bool asExistingItem,
                                                                const ClubList& kind) {
    if (!item) return false;
    auto at = customerAt();
    const bool hasValue = !ae::isBlankValue(at->valueForKey(kind.column));
    // A stored value keeps the row visible even when the activity type does not list the column,
    // so existing data is not hidden from the user.
    const bool hidden = !hasValue && !kind.viewed;
    bool changed = false;
    // A row already on screen goes through hide() and reports the change, so that the caller can
    // refresh the view once for several rows. A row still being built only gets the flag.
    if (asExistingItem && hidden != item->isHidden()) {
        hide(hidden, item->columnName(), at);
        changed = true;
    } else if (!asExistingItem) {
        item->setIsHidden(hidden);
    }
    // The requirement follows the visibility; a hidden required field would block the save with
    // nothing to fill in.
    if (kind.requiredWhenShown) item->setIsRequiredField(!hidden);
    if (hidden) {
        item->setListArray(std::nullopt);
        return changed;
    }
    std::optional<std::vector<std::shared_ptr<NEBOrmModel>>> rows;
    // The list depends on club and activity, so both must be set. The action group is also read
    // for a type that does not view it, while the action event then keeps an empty list.
    if (!ae::isBlankValue(at->club()) && !ae::isBlankValue(at->activity()) && (kind.viewed || !kind.readOnlyWhenViewed))
        rows = kind.read(textOf(at->club()));
    const ns::Array list = rows ? ae::valuesOf(*rows) : ns::Array{};
    if (m_isForCancelation) {
        item->setIsDisabled(true);
        item->setIsDisplayOnly(true);
    } else {
        item->setIsDisabled(false);
        // With nothing to choose from, the value is only displayed. The same applies to a saved
        // completion that is being edited.
        item->setIsDisplayOnly(list.empty() || (!m_isNew && m_isCompletion));
    }
    // A new activity loses a value the club does not offer: with B chosen and A and C in the list,
    // the field becomes blank. A saved activity keeps its value.
    if (m_isNew && !list.empty() && hasValue &&
        !ae::contains(ae::codesOfRecords(rows), textOf(at->valueForKey(kind.column))))
        at->setValueForKey(ns::Value(), kind.column);
    // A single entry leaves no choice, so the row is locked and a blank value is filled with that
    // entry. This runs after the clearing step, so an unsuitable value is replaced at once.
    if (list.size() == 1) {
        item->setIsDisplayOnly(true);
        if (ae::isBlankValue(at->valueForKey(kind.column)))
            at->setValueForKey(rows->front()->valueForKey("code"), kind.column);
    }
    item->applyListArray(list, kind.recordClass);
    // Skipped after a visibility change, because the true result already leads the caller to
    // refresh the whole view.
    if (asExistingItem && !changed) item->refreshView();
    return changed;
}

namespace activityedit {
namespace {
template <class T>
std::optional<std::vector<std::shared_ptr<NEBOrmModel>>> asRecords(
    const std::optional<std::vector<std::shared_ptr<T>>>& typed) {
    // A vector of derived pointers does not convert to one of base pointers, so the elements are
    // copied over. A missing list stays missing instead of turning into an empty one.
    if (!typed) return std::nullopt;
    return std::vector<std::shared_ptr<NEBOrmModel>>(typed->begin(), typed->end());
}
}  // namespace
}  // namespace activityedit

bool CustomerActivityEditViewController::refreshActionGroupArrayListForItem(const ItemPtr& item, bool asExistingItem) {
    // Without a known type the group counts as not viewed, and only a value already present keeps
    // its row visible.
    auto type = customerAt()->activityModel();
    return refreshClubListForItem(
        item, asExistingItem,
        {"action_group", type && type->view_action_group().boolValue(), true, false,
         [](const std::string& club) { return ae::asRecords(ActionGroup::fetchActionGroupsForClub(club)); },
         &ActionGroup::staticOrmClass()});
}

bool CustomerActivityEditViewController::refreshActionEventArrayListForItem(const ItemPtr& item, bool asExistingItem) {
    // Unlike the action group, the event stays optional while shown, and its rows are read only
    // for a type that views them.
    auto type = customerAt()->activityModel();
    return refreshClubListForItem(
        item, asExistingItem,
        {"action_event", type && type->view_action_event().boolValue(), false, true,
         [](const std::string& club) { return ae::asRecords(ActionEvent::fetchActionEventsForClub(club)); },
         &ActionEvent::staticOrmClass()});
}

void CustomerActivityEditViewController::refreshActionArrayListForItem(const ItemPtr& item) {
    if (!item) return;
    auto at = customerAt();
    auto type = at->activityModel();
    const bool hasGroup = !ae::isBlankValue(at->action_group());
    const bool viewsGroups = type && type->view_action_group().boolValue();
    std::optional<std::vector<std::shared_ptr<Action>>> actions;
    // Actions are fetched only when view setting and group agree: a type with groups needs a
    // chosen group, and a type without them must have none. With groups viewed but none chosen,
    // the list is empty and the row only displays.
    if (!ae::isBlankValue(at->club()) && !ae::isBlankValue(at->activity()) &&
        ((!viewsGroups && !hasGroup) || (viewsGroups && hasGroup)))
        actions = Action::fetchActiveActionsForActivity(textOf(at->activity()), textOf(at->club()),
                                                        textOf(at->action_group()), textOf(at->campaign()));
    const ns::Array list = actions ? ae::valuesOf(*actions) : ns::Array{};
    if (m_isForCancelation) {
        item->setIsDisabled(true);
        item->setIsDisplayOnly(true);
    } else {
        item->setIsDisabled(false);
        item->setIsDisplayOnly(list.empty() || (!m_isNew && m_isCompletion));
    }
    // The same rules as for the group and event lists: a new activity drops an action that is not
    // offered, and a single offered action is filled in.
    if (m_isNew && !list.empty() && !ae::isBlankValue(at->action()) &&
        !ae::contains(ae::codesOfRecords(actions), textOf(at->action())))
        at->setAction(ns::Value());
    if (list.size() == 1) {
        item->setIsDisplayOnly(true);
        if (ae::isBlankValue(at->action())) at->setAction(actions->front()->code());
    }
    item->applyListArray(list, &Action::staticOrmClass());
}

// ---- Appearance ----

void CustomerActivityEditViewController::postInit() {
    EditTableViewController::postInit();
    setUseTopSegments(false);
    setHeadersAlwaysOpened(true);
    m_showTimeFromTo = true;
    // Forms and reminder lists share this name; didEndUpdateModelsArray() takes the lists off it
    // again after a save.
    setUpdateNotificationName(kUpdateNotificationName);
}

void CustomerActivityEditViewController::viewDidLoad() {
    EditTableViewController::viewDidLoad();
    // Embedded in another screen, the form adds no buttons of its own.
    if (loadAsContainerView()) return;
    auto buttons = zovNavigationItem();
    buttons->addNavigationItemType(ZOVNavigationItemMethods::kCancel);
    buttons->addNavigationItemType(ZOVNavigationItemMethods::kSave);
    // The entry operation may already have allowed saving before the view loaded, so the new
    // button takes over that state.
    buttons->rightBarButtonEnable(isUpdateActionEnabled());
}

std::shared_ptr<ui::View> CustomerActivityEditViewController::tableViewViewForHeaderInSection(ui::TableView&,
                                                                                              std::int64_t) {
    return ui::View::create<ZOVView>();
}

ui::Float CustomerActivityEditViewController::tableViewHeightForHeaderInSection(ui::TableView&, std::int64_t section) {
    return section == 0 ? ae::kFirstSectionHeaderHeight : 0;
}

// ---- Items ----

void CustomerActivityEditViewController::buildEditViewController() {
    EditTableViewController::buildEditViewController();
    auto at = customerAt();
    auto type = at->activityModel();
    const bool isAppointment = type && type->type_group().integerValue() == kAppointmentTypeGroup;
    // Registers the activity with the save before any row is made for it.
    addUpdateModel(at);
    // The entry is added only for an appointment or a completion. customerAgd() makes one when
    // none exists, so asking for it in other cases would give a plain activity an agenda entry.
    if (isAppointment || m_isCompletion) addUpdateModel(customerAgd());

    const std::string anonymous = Customer::defCustomerCode();
    const std::string customerCode = textOf(at->customer());
    // The customer can be chosen only in an updatable form that neither completes nor cancels, and
    // only while the code is blank or the anonymous one.
    const bool customerFixed =
        !isUpdatable() || m_isCompletion || m_isForCancelation || (!customerCode.empty() && customerCode != anonymous);
    std::int64_t order = 0;
    // Numbers the rows in the order of the calls, so moving a call moves the row. The finish time
    // is built without it and takes no number, because it shares the start's row.
    auto row = [&](const std::string& column, const char* title, const char* image, std::uint64_t group,
                   const std::shared_ptr<ns::Object>& model) {
        auto item = EditTableViewItem::initWithColumnName(column, model);
        item->setTitle(title);
        if (image) item->setLeftImageName(image, group);
        item->setOrder(++order);
        return item;
    };
    const std::uint64_t customers = static_cast<std::uint64_t>(AppImageGroups::kCustomer);

    std::int64_t section = 0;
    // A fixed customer is shown only on request. One that can be chosen is shown regardless, and
    // the flag is switched on to match.
    if (m_showCustomerDescr || !customerFixed) {
        if (!customerFixed) m_showCustomerDescr = true;
        if (m_showCustomerDescr && m_isNew && !m_isAnonymousCustomer && !customerFixed) {
            auto anonymousSwitch = row(kAnonymousColumn, "buttonDefCustomer", nullptr, 0, nullptr);
            anonymousSwitch->setItemType(EditTableViewItem::kItemTypeSwitch);
            // An ordinary code would have made the customer fixed, so a code present here is the
            // anonymous one and the switch starts on; a blank code starts it off.
            anonymousSwitch->setInitialValue(ns::Value(customerCode.empty() ? 0 : 1));
            addCellItem(anonymousSwitch, 0);
            // The switch and the customer stay in section 0, and the remaining rows move to
            // section 1. Without the switch they all share section 0.
            section = 1;
            auto header0 = EditTableViewItem::initWithColumnName("");
            header0->setItemType(EditTableViewItem::kItemTypeHeader);
            header0->setTitle("");
            applyHeaderItem(header0, 0);
            auto header1 = EditTableViewItem::initWithColumnName("");
            header1->setItemType(EditTableViewItem::kItemTypeHeader);
            header1->setTitle("");
            applyHeaderItem(header1, 1);
        }
        auto customer = row("customer", "customer", "lnameImageView", customers, at);
        if (customerFixed) {
            // The picker list is used even for a fixed customer, but only for its text; the row
            // itself cannot open it.
            customer->setIsDisplayOnly(true);
            if (auto list = customerListViewController())
                customer->applyDisplayValue(EditDisplayValue::fromValue(list->displayValue()));
        } else if (auto list = customerListViewController()) {
            customer->setCustomListViewController(list);
            customer->applyDisplayValue(EditDisplayValue::fromValue(list->displayValue()));
        }
        addCellItem(customer, 0);
        if (!customerFixed) {
            // These columns get items bound to the activity but no visible row. When the picker
            // applies is_tourist, exist_anonymous or country, the customer text is refreshed as
            // well.
            for (const char* column : {"exist_anonymous", "is_tourist", "country", "mobile", "mobile_dial_code"}) {
                auto hidden = row(column, "", nullptr, 0, at);
                hidden->setIsHidden(true);
                addCellItem(hidden, 0);
            }
        }
    }

    if (m_canChangeActivity) {
        auto activity = row("activity", "atActivity", "atActivityImageView", customers, at);
        ns::Array entries;
        for (const auto& offered : activitiesArray()) {
            if (!offered) continue;
            auto entry = ModelDataPickerObject::create();
            entry->setCode(textOf(offered->code()));
            // The entry shows the translated name, or the translated code where the activity has
            // no list key.
            entry->setDescr(ae::translated(offered->listTranslationKey().value_or(textOf(offered->code()))));
            entry->setObject(ns::Value(offered));
            entries.push_back(ns::Value(entry));
        }
        activity->applyListArray(entries, &Activity::staticOrmClass());
        activity->setIsRequiredField(true);
        addCellItem(activity, section);
    }

    const std::string clubCode = textOf(at->club());
    // No club row while cancelling, nor when a campaign has already settled the club. A campaign
    // activity without a club still shows it, since the club is required.
    if (!m_isForCancelation && !(!clubCode.empty() && !ae::isBlankValue(at->campaign()))) {
        auto club = row("club", "labelClub", "clubImageView", customers, at);
        club->setIsRequiredField(true);
        const ae::Clubs& mine = iuserClubsArray();
        // A blank club can always be chosen here. One already set is only displayed if the user
        // has no other club, if a saved completion is edited, or if it is not one of the user's
        // clubs.
        const bool displayOnly = !clubCode.empty() && (mine.size() <= 1 || (!m_isNew && m_isCompletion) ||
                                                       !ae::contains(ae::codesOf(mine), clubCode));
        if (displayOnly) {
            club->setIsDisplayOnly(true);
            club->applyDisplayValue(EditDisplayValue(Club::getDescrForClubCode(clubCode)));
        } else {
            club->applyListArray(ae::valuesOf(mine), &Club::staticOrmClass());
        }
        addCellItem(club, section);
    }

    // A cancellation skips all of this, leaving the notes and possibly the customer.
    if (!m_isForCancelation) {
        auto group = row("action_group", "atActionGroup", "atActionGroupImageView", customers, at);
        // The group is refreshed before the action, because this step can fill or clear the group
        // and the action list depends on it.
        refreshActionGroupArrayListForItem(group, false);
        addCellItem(group, section);
        auto action = row("action", "atAction", "atActionImageView", customers, at);
        action->setIsRequiredField(true);
        refreshActionArrayListForItem(action);
        addCellItem(action, section);
        auto event = row("action_event", "atActionEvent", "atActionEventImageView", customers, at);
        event->setIsRequiredField(false);
        refreshActionEventArrayListForItem(event, false);
        addCellItem(event, section);

        if (!isAppointment) {
            // The day is a row of its own, without a model: its value reaches the activity through
            // the applied-value step, which moves start and finish to that day.
            auto startDate = row(kStartDateColumn, "atStart", "dateImageView", ae::kGlobalImageGroup, nullptr);
            startDate->setItemType(EditTableViewItem::kItemTypeDate);
            startDate->setInitialValue(at->start());
            startDate->setIsRequiredField(true);
            addCellItem(startDate, section);
        }

        auto start = row("start", "timeFrom", "timeImageView", ae::kGlobalImageGroup, at);
        start->setItemType(EditTableViewItem::kItemTypeTime);
        start->setLabelTitle("timeFromTo");
        start->setValidationRequired(true);
        auto finish = EditTableViewItem::initWithColumnName("finish", at);
        finish->setItemType(EditTableViewItem::kItemTypeTime);
        finish->setTitle("timeTo");
        finish->setLabelTitle("timeTo");
        finish->setIsRequiredField(true);
        // Copies the state of the start, because the two times share one row and should be locked,
        // disabled and validated alike.
        finish->setIsDisplayOnly(start->isDisplayOnly());
        finish->setIsDisabled(start->isDisabled());
        finish->setValidationRequired(start->validationRequired());
        if (isAppointment) {
            start->setPickerStep(ae::kAppointmentPickerStep);
            finish->setPickerStep(ae::kAppointmentPickerStep);
        }
        // The finish is attached to the start's item rather than added as a cell, so both appear
        // in one row.
        start->setSecondEditTableViewItem(finish);
        // With the times hidden, the row still exists and its items report to this form, so that
        // times set from outside can pass through the same value handling.
        if (!m_showTimeFromTo) {
            start->setIsHidden(true);
            start->setViewControllerDelegate(self());
            finish->setViewControllerDelegate(self());
        }
        addCellItem(start, section);

        if (isAppointment) {
            auto reminder = row(kReminderColumn, "labelReminder", "agendaReminder", customers, nullptr);
            if (auto reminders = NotificationsViewController::newViewController()) {
                // The reminder list works on the same activity and reads the start column, so it
                // follows the time the form edits.
                reminders->setModelObject(at);
                reminders->setModelObjectDateColumnName("start");
                reminders->setNotificationName(kUpdateNotificationName);
                reminder->setCustomListViewController(reminders);
                reminder->applyDisplayValue(EditDisplayValue::fromValue(reminders->displayValue()));
            }
            // A reminder is counted from the start, so the row stays disabled until there is one;
            // the applied-value step enables it later.
            reminder->setIsDisabled(!ae::dateOf(at->start()));
            addCellItem(reminder, section);
        }
    }

    // Added in each mode, including cancellation, where a reason can be entered.
    auto notes = row("notes", "labelNotes", "notesButton", ae::kGlobalImageGroup, at);
    notes->setItemType(EditTableViewItem::kItemTypeTextView);
    notes->setLimit(kNotesLimit);
    addCellItem(notes, section);

    // A new activity whose required fields are already filled by defaults can be saved untouched.
    // This is tested last, after the list refreshes have filled in single choices.
    if (m_isNew && !isUpdateActionEnabled() && checkRequiredFieldsForModel(at)) setIsUpdateActionEnabled(true);
}

// ---- Applied values and time ----

void CustomerActivityEditViewController::editTableViewItemDidValueApplied(EditTableViewItem& item) {
    // Brings a value reported by an item into the same path as one from a picker, so the dependent
    // rows react alike. A nil display text is passed on as null.
    auto sender = std::dynamic_pointer_cast<ns::Object>(item.cellDelegate());
    const ItemPtr shared = std::static_pointer_cast<EditTableViewItem>(item.shared_from_this());
    editDelegateValueDidApplyValue(
        sender.get(), item.getColumnValue(),
        item.getDisplayValue().isNil() ? ns::Value() : ns::Value(item.getDisplayValue().string()), item.columnName(),
        item.getMainModel(), shared);
}

void CustomerActivityEditViewController::editDelegateValueDidApplyValue(ns::Object* sender, const ns::Value& value,
                                                                        const ns::Value& displayValue,
                                                                        const std::string& column,
                                                                        const std::shared_ptr<ns::Object>& model,
                                                                        const ItemPtr& item) {
    // The base handles the value first, so the steps below work on the form as it stands after
    // that.
    EditTableViewController::editDelegateValueDidApplyValue(sender, value, displayValue, column, model, item);
    auto at = customerAt();
    const std::string anonymous = Customer::defCustomerCode();
    bool customerChanged = false;

    // a. The anonymous switch and the anonymous customer's columns set by the customer picker section.
    if (column == kAnonymousColumn || column == "is_tourist" || column == "exist_anonymous" ||
        column == "isNewAnonymous" || column == "country") {
        auto customerItem = getItemForColumn("customer", at);
        auto list = customerListViewController();
        if (column == kAnonymousColumn) {
            const bool on = value.boolValue();
            // Goes through the row if there is one, so that its display and the activity stay
            // together; without a row the activity is set directly.
            if (customerItem)
                customerItem->applyColumnValueAndRefreshDisplayValue(on ? ns::Value(anonymous) : ns::Value(), false);
            else
                at->setCustomer(on ? ns::Value(anonymous) : ns::Value());
            if (list) list->setIsCustomerSearchEnabled(!on);
            // The customer chosen earlier no longer belongs to the activity once the switch has
            // been used. Keeping it would let the club proposal use its main club.
            m_listCustomer.reset();
        }
        if (customerItem && list)
            customerItem->applyDisplayValue(EditDisplayValue::fromValue(list->displayValue()), true);
        customerChanged = true;
    }
    // b. A customer chosen in the picker section.
    if (column == "customer") {
        auto list = customerListViewController();
        m_listCustomer = list ? list->selectedCustomer() : nullptr;
        customerChanged = true;
        // With search off, an ordinary customer coming back means the input led to a real record.
        // Customer and switch are then locked and the switch shows off, so the choice cannot be
        // undone by the switch.
        if (list && !list->isCustomerSearchEnabled() && m_listCustomer && textOf(m_listCustomer->code()) != anonymous) {
            if (auto customerItem = getItemForColumn("customer", at)) customerItem->setIsDisplayOnly(true);
            if (auto anonymousSwitch = getItemForColumn(kAnonymousColumn)) {
                anonymousSwitch->setIsDisplayOnly(true);
                anonymousSwitch->setInitialValue(ns::Value(0));
            }
        }
    }
    // c. The club follows the customer.
    bool clubChanged = column == "club";
    if (column == kAnonymousColumn || column == "customer") {
        auto clubItem = getItemForColumn("club", at);
        // A club row that is absent or locked is left alone, so a campaign's club survives a
        // change of customer.
        if (clubItem && clubItem->isEditable()) {
            const ae::Clubs fitting = getCustomerClubsArray();
            const std::string club = textOf(at->club());
            bool changed = false;
            // Example: with club A set and B fitting the customer, A is cleared and B takes its
            // place. If nothing fits, as for the anonymous customer, the club is cleared and the
            // user has to choose.
            if (!fitting.empty()) {
                if (!club.empty() && !ae::contains(ae::codesOf(fitting), club)) {
                    at->setClub(ns::Value());
                    changed = true;
                }
                if (fitting.size() == 1 && fitting.front()) {
                    at->setClub(fitting.front()->code());
                    changed = true;
                }
            } else if (!club.empty()) {
                at->setClub(ns::Value());
                changed = true;
            }
            if (changed) {
                // The row's selection is rebuilt from the activity's new club; a blank club
                // selects nothing.
                const std::string now = textOf(at->club());
                ns::Array selected;
                for (const auto& mine : iuserClubsArray())
                    if (mine && !now.empty() && textOf(mine->code()) == now) selected.push_back(ns::Value(mine));
                clubItem->applyListSelectedItemsArray(selected);
                clubItem->refreshDisplayValue();
                // Makes the next step treat the proposal like a club picked by hand, so group,
                // action and event are read for the new club.
                clubChanged = true;
            }
        }
    }
    // d. The lists that hang on the club, the activity and the action group.
    bool shown = false;
    if (clubChanged || column == "activity") {
        if (auto group = getItemForColumn("action_group", at)) {
            // Cleared before the refresh, because a leftover value would keep the row visible and
            // stop a single offered group from being filled in. The group goes first, since the
            // action list reads it.
            at->setAction_group(ns::Value());
            group->clearAlertTitle();
            group->applyAlertTitle(std::nullopt, ns::Value());
            shown = refreshActionGroupArrayListForItem(group, true) || shown;
        }
    }
    if (clubChanged || column == "activity" || column == "action_group") {
        if (auto action = getItemForColumn("action", at)) {
            // Losing a chosen action is a change in itself, so the save is enabled before the
            // value disappears.
            if (!ae::isBlankValue(at->action())) setIsUpdateActionEnabled(true);
            at->setAction(ns::Value());
            refreshActionArrayListForItem(action);
            action->applyAlertTitle(std::nullopt, ns::Value());
            action->refreshDisplayValue();
            action->refreshView();
        }
    }
    if (clubChanged || column == "activity") {
        if (auto event = getItemForColumn("action_event", at)) {
            at->setAction_event(ns::Value());
            event->applyAlertTitle(std::nullopt, ns::Value());
            shown = refreshActionEventArrayListForItem(event, true) || shown;
        }
    }
    // One refresh covers both rows whose visibility may have changed.
    if (shown) refreshEditView();

    // e. A new day for the activity: start and finish keep their times of day.
    if (column == kStartDateColumn && item && item->isDatePicker() && value.isDate()) {
        auto start = ae::dateOf(at->start());
        auto finish = ae::dateOf(at->finish());
        // Example: for an activity on Monday from 10:15 to 10:45, choosing Thursday gives Thursday
        // 10:15 to 10:45. Without both times the activity is left as it is.
        if (start && finish) {
            at->setStart(ae::valueOf(DateTimeMethods::getDateTimeMinutesForDate(value.dateValue(), start)));
            at->setFinish(ae::valueOf(DateTimeMethods::getDateTimeMinutesForDate(value.dateValue(), finish)));
        }
        // Shows the moved times in the rows without opening a picker.
        applyTimeIntervalFromDate(ae::dateOf(at->start()), ae::dateOf(at->finish()), false);
    }
    // f. The reminder list follows the start.
    bool timesInOrder = false;
    if (column == "start" || column == "finish") {
        const auto start = DateTimeMethods::getDateTimeMinutesForDate(ae::dateOf(at->start()));
        const auto finish = DateTimeMethods::getDateTimeMinutesForDate(ae::dateOf(at->finish()));
        // Compared by the minute. Equal times are in order, and so is a missing time; only a start
        // later than the finish fails, and then the reminder keeps its former date.
        timesInOrder = !(start && finish && *start > *finish);
        if (timesInOrder) {
            if (auto reminder = getItemForColumn(kReminderColumn)) {
                if (auto reminders =
                        std::dynamic_pointer_cast<NotificationsViewController>(reminder->customListViewController())) {
                    reminders->setCurrentDate(start);
                    reminder->applyDisplayValue(EditDisplayValue::fromValue(reminders->displayValue()), true);
                }
                reminder->enable(start.has_value());
            }
        }
    }
    // g. The date-time delegate hears of it.
    if (auto delegate = datetimeDelegate(); delegate && (timesInOrder || customerChanged))
        delegate->editDelegateValueDidApplyValue(sender, value, displayValue, column, model, item);
}

void CustomerActivityEditViewController::applyTimeIntervalFromDate(const std::optional<ns::Date>& from,
                                                                   const std::optional<ns::Date>& to, bool openPicker) {
    auto at = customerAt();
    auto start = getItemForColumn("start", at);
    auto finish = getItemForColumn("finish", at);
    bool changed = false;
    if (start) {
        // Asked before the refresh, which puts the new value in place and would hide the
        // difference.
        changed = start->valueWillChangeWithValue(ae::valueOf(from)) || changed;
        start->refreshWithColumnValue(ae::valueOf(from));
        start->applyAlertTitle(std::nullopt, ae::valueOf(from));
    }
    if (finish) {
        changed = finish->valueWillChangeWithValue(ae::valueOf(to)) || changed;
        finish->refreshWithColumnValue(ae::valueOf(to));
        finish->applyAlertTitle(std::nullopt, ae::valueOf(to));
    }
    if (openPicker && start && start->indexPath()) {
        if (auto table = getActiveEditTableView()) {
            // Scrolling comes first, so that the row is on screen when its cell is asked for.
            table->scrollToRow(*start->indexPath(), ui::TableViewScrollPosition::None, false);
            if (auto cell =
                    std::dynamic_pointer_cast<EditTableViewCell>(table->cellForRowAtIndexPath(*start->indexPath()))) {
                // Stays on until the queued block has opened the picker and switches it off again.
                start->setIsPickerViewEnabledAlways(true);
                if (auto field = cell->editTextField()) field->becomeFirstResponder();
                // Weak references, because the block runs later, when the form may already be
                // closed; it then does nothing.
                std::weak_ptr<EditTableViewCell> weakCell = cell;
                std::weak_ptr<EditTableViewItem> weakItem = start;
                ns::dispatchAsync(ns::mainQueue(), [weakCell, weakItem] {
                    if (auto c = weakCell.lock()) c->openPicker();
                    if (auto i = weakItem.lock()) i->setIsPickerViewEnabledAlways(false);
                });
            }
        }
    }
    if (changed) setIsUpdateActionEnabled(true);
}

// ---- Validation ----

bool CustomerActivityEditViewController::editDelegateValueValidateValue(ns::Object* sender, const ns::Value& value,
                                                                        const std::string& column,
                                                                        const std::shared_ptr<ns::Object>& model,
                                                                        const ItemPtr& item) {
    // A refusal by the base is final, and the time rule is applied only to what it accepts.
    if (!EditTableViewController::editDelegateValueValidateValue(sender, value, column, model, item)) return false;
    if (column != "start" && column != "finish") return true;
    auto at = customerAt();
    // The value under test is not taken from the activity, which may still hold the old one; the
    // other time is read from there.
    const auto start =
        DateTimeMethods::getDateTimeMinutesForDate(column == "start" ? ae::dateOf(value) : ae::dateOf(at->start()));
    const auto finishTime = column == "finish" ? ae::dateOf(value) : ae::dateOf(at->finish());
    // The finish is placed on the start's day before comparing. A start of 10:00 with a finish of
    // 9:30 is refused, while 10:00 and 10:00 passes.
    const auto finish = DateTimeMethods::getDateTimeMinutesForDate(start, finishTime);
    return !(start && finish && *start > *finish);
}

std::string CustomerActivityEditViewController::editDelegateValueValidationMessageForColumn(
    ns::Object* sender, const std::string& column, const std::shared_ptr<ns::Object>& model, const ItemPtr& item) {
    if (column == "start" || column == "finish") return "messageCustomerActivityValidationDateTime";
    return EditTableViewController::editDelegateValueValidationMessageForColumn(sender, column, model, item);
}

void CustomerActivityEditViewController::editDelegateUpdateEnableUpdateAction(ns::Object*, bool enabled) {
    setIsUpdateActionEnabled(enabled);
}

// ---- The save ----

bool CustomerActivityEditViewController::shouldBeginUpdateForModel(const ModelPtr& model, bool isDetailModel) {
    // In hidden mode no field was edited, so the records are taken without asking whether they
    // changed.
    if (m_isHiddenMode) return true;
    const bool taken = EditTableViewController::shouldBeginUpdateForModel(model, isDetailModel);
    if (model && model == m_customerAt) {
        // A new activity with a type is worth saving even if the user touched nothing. The same
        // holds for a cancellation and a new completion, whose changes are written only during the
        // save.
        if (m_customerAt->isNew() && !ae::isBlankValue(m_customerAt->activity())) return true;
        if (m_isForCancelation || (m_isNew && m_isCompletion)) return true;
    }
    return taken;
}

std::vector<CustomerActivityEditViewController::ModelPtr>
CustomerActivityEditViewController::updateWillBeginWithModelsArray(std::vector<ModelPtr> models) {
    models = EditTableViewController::updateWillBeginWithModelsArray(std::move(models));
    // The snapshot is taken before didBeginUpdateModel() writes anything. If saving sets
    // iscanceled to 1 and then fails, the value from before comes back.
    m_heldValues = std::make_unique<HeldValues>();
    m_heldValues->keep(m_customerAt, ae::activityPreparedColumns());
    m_heldValues->keep(m_customerAgd, ae::agendaPreparedColumns());
    m_heldValues->keep(m_campaignModel, ae::campaignPreparedColumns());

    auto listed = [&](const ModelPtr& record) {
        return std::find(models.begin(), models.end(), record) != models.end();
    };
    // The save writes into the entry and the campaign row as well, so they join the list even when
    // the base did not name them, but not twice.
    if (m_customerAgd && !listed(m_customerAgd)) models.push_back(m_customerAgd);
    if (m_campaignModel && !listed(m_campaignModel)) models.push_back(m_campaignModel);
    if (m_isForCancelation && m_customerAt) {
        if (auto cancel = At::prepareCancelForAt(m_customerAt)) {
            // Records of the cancellation already listed are removed first and the whole group is
            // appended, so each of them appears once and in the order prepared for it.
            for (const auto& record : *cancel) std::erase(models, record);
            models.insert(models.end(), cancel->begin(), cancel->end());
        }
    }
    // Nothing to save: nothing will be prepared, and nothing is to be put back later.
    if (models.empty()) m_heldValues.reset();
    return models;
}

void CustomerActivityEditViewController::didBeginUpdateModel(const ModelPtr& model, NEBDbConnection* connection) {
    try {
        EditTableViewController::didBeginUpdateModel(model, connection);
        if (!model) return;
        if (model == m_customerAt) {
            auto at = m_customerAt;
            // Last resort for an activity without both times: the current minute and one minute
            // after it. It applies to cancellations too.
            if (!ae::dateOf(at->start()) || !ae::dateOf(at->finish())) {
                const auto start = DateTimeMethods::getDateTimeMinutesForDate(ns::Date::now());
                at->setStart(ae::valueOf(start));
                at->setFinish(ae::valueOf(start ? std::optional<ns::Date>(start->addingTimeInterval(ae::kOneMinute))
                                                : std::nullopt));
            }
            if (m_isForCancelation) {
                at->setIscanceled(ns::Value(1));
            } else {
                const auto start = DateTimeMethods::getDateTimeMinutesForDate(ae::dateOf(at->start()));
                // The finish is moved to the start's day, and if it then lies before the start it
                // becomes a minute later: 10:00 with 9:30 is saved as 10:00 to 10:01.
                auto finish = DateTimeMethods::getDateTimeMinutesForDate(start, ae::dateOf(at->finish()));
                if (start && finish && *start > *finish) finish = start->addingTimeInterval(ae::kOneMinute);
                at->setStart(ae::valueOf(start));
                at->setFinish(ae::valueOf(finish));
            }
            // The number is given once, to a new activity. A campaign row takes precedence over a
            // completion as the thing it is counted against.
            if (at->isNew()) {
                if (m_campaignModel) {
                    // Hidden mode has no open transaction, so the number is looked up without a
                    // connection.
                    if (m_isHiddenMode) {
                        at->setRel_linenum(
                            ns::Value(At::getNewRelLinenumForCampaignModel(m_campaignModel.get(), nullptr)));
                    } else {
                        at->setRel_linenum(
                            ns::Value(At::getNewRelLinenumForCampaignModel(m_campaignModel.get(), connection)));
                    }
                } else if (m_isCompletion) {
                    at->setRel_linenum(
                        ns::Value(At::getNewRelLinenumForRelAt(at.get(), m_isHiddenMode ? nullptr : connection)));
                }
            }
        } else if (model == m_customerAgd) {
            auto agd = m_customerAgd;
            // A pending entry takes its day from the activity's start, which keeps both in step
            // when the appointment moves.
            if (!m_isForCancelation && !m_isCompletion) {
                if (auto start = ae::dateOf(customerAt()->start()))
                    agd->setInsdate(ae::valueOf(NSDateAdditions::getDateStart(*start)));
            } else if (m_isCompletion) {
                // Cancelling a completion removes its key from the entry, and saving one writes
                // it. Cancelling the appointment itself changes none of these columns.
                if (m_isForCancelation) {
                    agd->setFinish_atid(ns::Value());
                    agd->setFinish_pda(ns::Value());
                } else {
                    agd->setFinish_atid(customerAt()->atid());
                    agd->setFinish_pda(customerAt()->pda());
                }
            }
        } else if (model == m_campaignModel && m_isNew && m_campaignActivity) {
            m_campaignModel->prepareUpdate();
            m_campaignModel->setValueForKey(m_campaignActivity->activity(), "activity");
            // A missing status is stored as 0. For the contact way both null and 0 become 1.
            const ns::Value status = m_campaignActivity->status();
            m_campaignModel->setValueForKey(status.isNull() ? ns::Value(0) : status, "status");
            const ns::Value way = m_campaignActivity->contact_way();
            m_campaignModel->setValueForKey(
                way.isNull() || way.integerValue() == 0 ? ns::Value(ae::kDefaultContactWay) : way, "contact_way");
        }
    } catch (...) {
        // A failure halfway may have changed several records, so all of them are put back before
        // the error goes on to the caller.
        restoreHeldValues();
        throw;
    }
}

bool CustomerActivityEditViewController::didUpdateModel(const ModelPtr& model, NEBDbConnection* connection,
                                                        const std::optional<ns::Value>& transaction) {
    bool saved = false;
    try {
        saved = EditTableViewController::didUpdateModel(model, connection, transaction);
    } catch (...) {
        restoreHeldValues();
        throw;
    }
    // A false result is a failure without an exception and needs the same restoring.
    if (!saved) restoreHeldValues();
    return saved;
}

ns::Value CustomerActivityEditViewController::beginUpdateTransaction(NEBDbConnection& connection) {
    ns::Value began;
    try {
        began = EditTableViewController::beginUpdateTransaction(connection);
    } catch (...) {
        restoreHeldValues();
        throw;
    }
    // Null or false means no transaction was started, so the prepared values have no save to
    // belong to.
    if (began.isNull() || !began.boolValue()) restoreHeldValues();
    return began;
}

void CustomerActivityEditViewController::commitUpdateTransaction(NEBDbConnection& connection) {
    try {
        EditTableViewController::commitUpdateTransaction(connection);
    } catch (...) {
        // A failed commit comes after the records were written, and the objects in memory must
        // return to their earlier values too.
        restoreHeldValues();
        throw;
    }
}

void CustomerActivityEditViewController::didDoneButtonTapped(const std::shared_ptr<ns::Object>&) {
    // A result of -1 restores the values. With any negative result the form stays open, and from 0
    // on it closes if it is set to do so.
    const int result = updateEditModels();
    if (result == -1) restoreHeldValues();
    if (result >= 0 && shouldDismmissAfterUpdate()) dismissEditViewController();
}

void CustomerActivityEditViewController::restoreHeldValues() {
    // Works once per snapshot: several hooks may report the same failure, and the later calls find
    // nothing left to do.
    if (!m_heldValues) return;
    m_heldValues->putBack();
    m_heldValues.reset();
}

void CustomerActivityEditViewController::didEndUpdateModel(const ModelPtr& model) {
    EditTableViewController::didEndUpdateModel(model);
    // The save went through: what it wrote stays.
    m_heldValues.reset();
    // Keeps the campaign row among the form's update models, as it was added to the save's list
    // only for that run.
    if (model && model == m_campaignModel) addUpdateModel(m_campaignModel);
}

void CustomerActivityEditViewController::didEndUpdateModelsArray(const std::vector<ModelPtr>& models) {
    EditTableViewController::didEndUpdateModelsArray(models);
    m_heldValues.reset();
    if (m_customerAgd) {
        auto start = m_customerAgd->startAt();
        // The entry's loaded start activity gives the id; if it is not loaded, the id stored in
        // the entry serves.
        const ns::Value atid = start ? start->atid() : m_customerAgd->start_atid();
        // The reminder goes when exactly one of the two flags is set: the appointment was
        // completed, or it was cancelled while pending. Cancelling a completion or merely editing
        // leaves it in place.
        if (!atid.isNull() && ((m_isCompletion && !m_isForCancelation) || (m_isForCancelation && !m_isCompletion)))
            LocalNotificationsManager::cancelLocalNotificationForNotificationId(
                atid.integerValue(), LocalNotificationsManager::kKindAppointment);
    }
    // Pickers kept by the items are taken off their notifications once the save is over, so they
    // no longer react to later ones.
    for (const auto& item : editTableViewItemsMutableArray()) {
        if (!item) continue;
        if (auto list = item->customListViewController()) {
            if (std::dynamic_pointer_cast<NotificationsViewController>(list))
                list->unRegisterNotification(kUpdateNotificationName);
            else if (std::dynamic_pointer_cast<CustomerListViewController>(list))
                list->unRegisterNotification(CustomerSearchMainViewController::kNewCustomerNotification);
        }
    }
}

void CustomerActivityEditViewController::dismissEditViewController() {
    auto container = topContainerViewController();
    // An updatable form, or one without a container, closes in the ordinary way. Otherwise the
    // presenter receives the records and has to save them itself.
    if (isUpdatable() || !container) {
        EditTableViewController::dismissEditViewController();
        return;
    }
    ns::Array records;
    // The list can hold entries of other kinds; only those that are a single non-null record are
    // returned.
    for (const auto& entry : updateModelsMutableArray())
        if (auto model = std::get_if<ModelPtr>(&entry); model && *model) records.push_back(ns::Value(*model));
    container->dismissWithReturnedObject(
        std::make_shared<TransactionsActivityEditScreenInterface::ReturnedRecords>(records));
}

// ---- Hidden mode ----

std::optional<std::vector<CustomerActivityEditViewController::ModelPtr>>
CustomerActivityEditViewController::getModelsShouldBeUpdatedForCampaignModel(
    const std::shared_ptr<NEBOrmModel>& campaignModel, const std::shared_ptr<CampaignActivity>& campaignActivity) {
    if (!createActivityFromCampaignModel(campaignModel, campaignActivity)) return std::nullopt;
    // Set before the records are tested, since shouldBeginUpdateForModel() then accepts them
    // without an edit.
    m_isHiddenMode = true;
    addUpdateModel(customerAt());
    addUpdateModel(m_campaignModel);
    std::vector<ModelPtr> taken;
    for (const auto& entry : updateModelsMutableArray()) {
        if (auto model = std::get_if<ModelPtr>(&entry); model && *model && shouldBeginUpdateForModel(*model, false))
            taken.push_back(*model);
    }
    // Runs the same two steps as a real save, so the records are prepared by the same rules; the
    // null connection matches the hidden mode's number lookup. The activity is prepared before the
    // campaign row.
    auto models = updateWillBeginWithModelsArray(std::move(taken));
    didBeginUpdateModel(customerAt(), nullptr);
    didBeginUpdateModel(m_campaignModel, nullptr);
    // Nothing is saved here: the exchange saves these records with its own.
    m_heldValues.reset();
    return models;
}
