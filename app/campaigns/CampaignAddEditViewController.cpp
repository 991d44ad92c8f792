/*
 * Builds a criteria form that starts with the campaign alone, grows with the chosen campaign's own
 * criteria and finally creates a campaign master from them. Picking a campaign rebuilds the list
 * and enables the run button; clearing it undoes both. Chosen values sit in the base's dictionary
 * under their column names, where the date check and the club look-up read them. A run copies the
 * criteria, calls the procedure on a background queue and returns to the main queue in finishRun,
 * with m_running blocking a second run meanwhile.
 */
#include "campaigns/CampaignAddEditViewController.h"

#include <cmath>

#include "Categories/NSStringTranslationAdditions.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/GlobalMethods.h"
#include "GeneralClasses/Globals.h"
#include "ModelDataPicker/ModelDataPickerViewController.h"
#include "ZOVClasses/AlertControllerMethods.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVProgressHUD.h"
#include "ZOVClasses/ZOVTableView.h"
#include "campaigns/CampaignHelpers.h"
#include "criteria/CampaignCriteriaMethods.h"
#include "criteria/CriteriaMethods.h"
#include "criteria/CriteriaTableViewCell.h"
#include "criteria/Criterio.h"
#include "ns/Calendar.h"
#include "ns/Clock.h"
#include "ns/Dispatch.h"
#include "ns/Strings.h"
#include "records/Campaign.h"
#include "records/Iuser.h"
#include "records/RecordValues.h"
#include "ui/LayoutConstraint.h"

namespace {

[[maybe_unused]] const ns::Class& kCampaignAddEditViewControllerRegistered =
    CampaignAddEditViewController::staticClass();

// Null and the number 0 both count as not set, so an interval of 0 days means no limit on the
// period. A non-null value of another kind counts as set.
bool isSet(const ns::Value& value) { return !value.isNull() && !(value.isNumber() && value.integerValue() == 0); }

}  // namespace

const ns::Class& CampaignAddEditViewController::staticClass() {
    static const ns::Class cls(kClassName, &CriteriaTableViewController::staticClass(), [] {
        CriteriaTableViewController::registerNib();
        return ZOVViewController::newFromXib<CampaignAddEditViewController>();
    });
    return cls;
}

const ns::Class& CampaignAddEditViewController::objectClass() const { return staticClass(); }

std::shared_ptr<CampaignAddEditViewController> CampaignAddEditViewController::formSelf() {
    return std::static_pointer_cast<CampaignAddEditViewController>(shared_from_this());
}

// userClubs enters the text as it stands, so it must be a ready list of quoted codes: 'A','B'
// gives club in ('A','B'), and a campaign stored for '*' matches whatever the list. BETWEEN
// includes both ends, and viewDidLoad passes the start of the day, so a campaign whose last active
// date is today at midnight still matches. A null bound excludes the campaign.
std::string CampaignAddEditViewController::campaignWhereString(const std::string& userClubs, const ns::Date& today) {
    const std::string day = GlobalFormatters::dbDateTimeFormatter()->stringFromDate(today);
    return "inner join campaign_per_club on campaign_per_club.campaign = campaign.code and "
           "(campaign_per_club.club in (" +
           userClubs +
           ") or campaign_per_club.club  = '*' ) "
           "where campaign.repeated = 0 and campaign.is_minicampaign = 1 and " +
           CriteriaMethods::localTextLiteral(day) + " between campaign.fdateactive and  campaign.tdateactive ";
}

// The translation is treated as plain text, not as a format string, so other percent signs in it
// do no harm. With 30 days, "at most %d days" becomes "at most 30 days".
std::string CampaignAddEditViewController::intervalMessage(const std::string& translation, std::int64_t days) {
    return ns::replacingOccurrences(translation, "%d", std::to_string(days));
}

// ---- Loading and look ----

void CampaignAddEditViewController::viewDidLoad() {
    CriteriaTableViewController::viewDidLoad();
    // This one object stays for the life of the form. Other methods recognise the campaign's
    // criterion by comparing pointers with it, so it must not be replaced by an equal one.
    m_campaignCriterio = Criterio::initWithModelName(kCriteriaModel, kCampaignColumn);
    m_campaignCriterio->setPickerClass(kCampaignPicker);
    // The user's club codes come quoted, their own quotes doubled.
    m_campaignCriterio->setWhereString(campaignWhereString(
        Iuser::getIuserClubCodesString(), ns::Calendar::current().startOfDay(ns::Clock::current().now())));
    setCriteriaMutableArray(std::make_shared<CriteriaArray>(CriteriaArray{m_campaignCriterio}));

    auto items = zovNavigationItem();
    items->addNavigationItemType(ZOVNavigationItemMethods::kCancel);
    items->addNavigationItemType(ZOVNavigationItemMethods::kDone, kRunKey, kRunItemIndex);
    items->applyNavigationTitle(kTitleKey);
    enableRun(false);

    const double side = GlobalMethods::isIphoneDevice() ? 0 : kTabletTableSideInset;
    if (auto top = criteriaTableViewTopLayoutConstraint()) top->setConstant(kTableTop);
    if (auto leading = criteriaTableViewLeadingLayoutConstraint()) leading->setConstant(side);
    // The list's trailing edge stands that far inside the screen's.
    if (auto trailing = criteriaTableViewTrailingLayoutConstraint()) trailing->setConstant(-side);
    if (auto table = criteriaTableView()) table->reloadData();
}

void CampaignAddEditViewController::applySkin() {
    CriteriaTableViewController::applySkin();
    if (auto nav = zovNavigationController()) {
        nav->applyThemeBarBackgroundColor(kBarColorIndex);
        if (GlobalMethods::isIphoneDevice()) nav->addTopShadowImageViewBelowNavigationBar();
    }
}

std::shared_ptr<ui::TableViewCell> CampaignAddEditViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& table, ns::IndexPath indexPath) {
    auto cell = CriteriaTableViewController::tableViewCellForRowAtIndexPath(table, indexPath);
    if (auto row = std::dynamic_pointer_cast<CriteriaTableViewCell>(cell))
        if (auto leading = row->emptyTitleDataLabelLeadingConstraint()) leading->setConstant(kEmptyTitleLeading);
    return cell;
}

// ---- State ----

bool CampaignAddEditViewController::isRunEnabled() {
    return zovNavigationItem()->isRightBarButtonEnabledAtIndex(kRunItemIndex);
}

void CampaignAddEditViewController::enableRun(bool enabled) {
    zovNavigationItem()->rightBarButtonEnable(enabled, kRunItemIndex);
}

// The cast is there to reach the base's accessor from a const method; find adds no entry, so the
// selection stays unchanged. The result is null when there is no entry, the entry is empty or its
// value is not a Campaign.
std::shared_ptr<Campaign> CampaignAddEditViewController::selectedCampaign() const {
    auto& selected = const_cast<CampaignAddEditViewController*>(this)->selectedCriteriaMutableDictionary();
    auto found = selected.find(kCampaignColumn);
    if (found == selected.end() || !found->second) return nullptr;
    return found->second->valueObject().objectAs<Campaign>();
}

void CampaignAddEditViewController::keepOnlyCampaignCriterio() {
    // The values chosen for the previous campaign's criteria (and its notes) go with it: none of them may reach
    // the next campaign's procedure or be saved as its criterion rows.
    SelectedCriteriaDictionary& selected = selectedCriteriaMutableDictionary();
    for (auto it = selected.begin(); it != selected.end();)
        it = it->first == kCampaignColumn ? std::next(it) : selected.erase(it);
    // The current criterion and the selected position may belong to a row that is about to go, so
    // both are reset before the list shrinks to the campaign.
    setCurCriterio(nullptr);
    setSelectedIndexPathString(std::string());
    criteriaMutableArray()->assign(1, m_campaignCriterio);
    setCriteriaMutableArray(criteriaMutableArray());
}

// ---- Picking and clearing the campaign ----

void CampaignAddEditViewController::didModelDataPickerDoneButtonTappedWithSelectedItemsArray(
    ModelDataPickerViewController& list, ns::Array selection) {
    auto campaign = selection.empty() ? nullptr : selection.front().objectAs<Campaign>();
    if (campaign && curCriterio() == m_campaignCriterio) {
        const std::string code = textOf(campaign->code());
        // Compared before the base method below handles the selection, so value() is still the
        // former campaign's code. Picking the same campaign again skips the rebuild and keeps the
        // values already entered.
        if (code != m_campaignCriterio->value()) {
            keepOnlyCampaignCriterio();
            auto criteria = std::make_shared<CriteriaArray>();
            criteria->push_back(m_campaignCriterio);
            auto notes = Criterio::initWithModelName(kCriteriaModel, kNotesColumn);
            notes->setValueObject(ns::Value(textOf(campaign->notes())));
            criteria->push_back(notes);
            // The campaign's own criteria follow the two fixed rows: a campaign with three of them
            // gives a list of five.
            for (const CriterioPtr& criterio :
                 CampaignCriteriaMethods::shared().getModelCriteriaArrayForCampaignCode(code))
                criteria->push_back(criterio);
            setCriteriaMutableArray(criteria);
            // keepOnlyCampaignCriterio emptied the current criterion; it is put back before the
            // base method takes over the selection.
            setCurCriterio(m_campaignCriterio);
            enableRun(true);
            if (auto table = criteriaTableView()) table->reloadData();
        }
    }
    // Runs for every picker, not just the campaign's. The selection is moved away here, so
    // anything needed from it must be read earlier.
    CriteriaTableViewController::didModelDataPickerDoneButtonTappedWithSelectedItemsArray(list, std::move(selection));
    // The row of the campaign may not be on show to report its value: the selection holds it all the same.
    if (!m_campaignCriterio->valueObject().isNull())
        selectedCriteriaMutableDictionary()[kCampaignColumn] = m_campaignCriterio;
}

void CampaignAddEditViewController::criteriaTableViewCellDidClearCriterio(CriteriaTableViewCell& cell,
                                                                          const CriterioPtr& criterio) {
    CriteriaTableViewController::criteriaTableViewCellDidClearCriterio(cell, criterio);
    if (criterio && criterio == m_campaignCriterio) {
        // keepOnlyCampaignCriterio spares the campaign's own entry, so a cleared campaign has to
        // be taken out separately.
        selectedCriteriaMutableDictionary().erase(kCampaignColumn);
        keepOnlyCampaignCriterio();
        // Without a campaign there is nothing to run.
        enableRun(false);
    }
    if (auto table = criteriaTableView()) table->reloadData();
}

// ---- The period ----

void CampaignAddEditViewController::criteriaTableViewCellDidEndEditingCriterio(CriteriaTableViewCell& cell,
                                                                               const CriterioPtr& criterio) {
    CriteriaTableViewController::criteriaTableViewCellDidEndEditingCriterio(cell, criterio);
    // Both "fdate" and "tdate" contain this text, so a change to either end leads to the check; it
    // waits until both ends and a campaign are there.
    if (!criterio || !ns::contains(criterio->columnName(), "date")) return;
    SelectedCriteriaDictionary& selected = selectedCriteriaMutableDictionary();
    const auto from = selected.find("fdate");
    const auto to = selected.find("tdate");
    if (from == selected.end() || to == selected.end() || !from->second || !to->second) return;
    std::shared_ptr<Campaign> campaign = selectedCampaign();
    if (!campaign) return;
    const std::optional<ns::Date> start = campaignhelpers::dateOf(from->second->valueObject());
    const std::optional<ns::Date> end = campaignhelpers::dateOf(to->second->valueObject());
    if (!start || !end) return;
    // Part days are dropped: 7.9 days count as 7. From 1 May to 31 May is 30 days, which an
    // interval of 30 allows and one of 29 refuses.
    const auto days = static_cast<std::int64_t>(std::trunc(end->timeIntervalSinceDate(*start) / kSecondsPerDay));
    // An end before the start is no period, whether or not the campaign limits its length.
    if (days < 0) {
        refuseDate(cell, criterio, kEndBeforeStartMessage);
        return;
    }
    const ns::Value& interval = campaign->interval_days();
    if (!isSet(interval)) return;
    if (interval.integerValue() < days)
        refuseDate(cell, criterio,
                   intervalMessage(NSStringTranslationAdditions::getLanguageTranslationForSelectedKey(kIntervalMessage),
                                   interval.integerValue()));
}

// Empties the date that was just edited and leaves the other end alone, so the user corrects one
// value. The column is also erased here directly, so the selection is right even if no row reports
// the change.
void CampaignAddEditViewController::refuseDate(CriteriaTableViewCell& cell, const CriterioPtr& criterio,
                                               const std::string& message) {
    // Clearing the value reports through the row and takes the criterion out of the selection.
    criterio->setValueObject(ns::Value());
    selectedCriteriaMutableDictionary().erase(criterio->columnName());
    // A row may meanwhile show another criterion; it is refilled only if it still holds the
    // refused one.
    if (cell.criterio() == criterio) cell.setModelObject(ns::Value(criterio));
    AlertControllerMethods::showAlert(kAlertKindOK, kDateTitle, message, nullptr);
}

// ---- Consultation categories ----

std::shared_ptr<ui::ViewController> CampaignAddEditViewController::prepareViewControllerToPuchForCriterio(
    const CriterioPtr& criterio) {
    if (!criterio || criterio->pickerClass() != kConsultationPicker)
        return CriteriaTableViewController::prepareViewControllerToPuchForCriterio(criterio);
    // The club chosen in the selection comes first; failing that, a listed club criterion that
    // already has a value is used. With neither, no screen is returned.
    std::string club;
    SelectedCriteriaDictionary& selected = selectedCriteriaMutableDictionary();
    if (auto found = selected.find("club"); found != selected.end() && found->second) club = found->second->value();
    if (club.empty()) {
        for (const CriterioPtr& listed : *criteriaMutableArray())
            if (listed && listed->columnName() == "club" && !listed->valueObject().isNull()) club = listed->value();
    }
    if (club.empty()) return nullptr;
    auto screen = ZOVViewController::newFromStoryboard<CustomerCategoriesViewController>();
    if (!screen) return nullptr;
    screen->setSelectedClub(club);
    screen->setIsFromCriteria(true);
    screen->setCategoriesDelegate(std::static_pointer_cast<CustomerCategoriesViewControllerDelegate>(formSelf()));
    // A criterion without multiple selection is limited to one category, whatever number it
    // carries.
    screen->setMultiselect_numofvalues(criterio->multiselect() != 0 ? criterio->multiselect_numofvalues() : 1);
    CustCategoryTran::Choices chosen;
    const ns::Value& value = criterio->valueObject();
    // A lone value is wrapped in an array so that one loop reads both shapes. Entries that are not
    // a CustCategoryTran, a null among them, are dropped.
    const ns::Array single{value};
    for (const ns::Value& entry : value.isArray() ? value.array() : single)
        if (auto row = entry.objectAs<CustCategoryTran>()) chosen.push_back(row);
    screen->setCustomerSelectedTranCategories(chosen);
    return screen;
}

// No choice and an empty choice both end as an empty array for the criterion.
void CampaignAddEditViewController::categoriesVCDidSelectCategoriesArray(
    CustomerCategoriesViewController&, const std::optional<CustCategoryTran::Choices>& chosen) {
    ns::Array entries;
    if (chosen)
        for (const auto& row : *chosen)
            if (row) entries.push_back(ns::Value(std::static_pointer_cast<ns::Object>(row)));
    applyValueObjectToSelectedCriterioFromArray(entries, false);
}

// ---- Running ----

void CampaignAddEditViewController::didDoneButtonTapped(const std::shared_ptr<ns::Object>& sender) {
    didSearchButtonTapped(sender);
}

// Called on a background queue, so it works from its arguments alone and must not touch views or
// the form's criteria. A null result is what finishRun takes as failure, with or without an error
// set.
std::shared_ptr<CampaignTranMaster> CampaignAddEditViewController::executeProcedureCreateCampaignTranMasterForCriteria(
    const std::vector<CampaignCriterion>& criteria, ns::Error* error) {
    return CampaignTranMaster::createCampaignTranMasterForCriteria(criteria, error);
}

void CampaignAddEditViewController::criteriaTableViewControllerDidSearchButtonTapped(
    const std::shared_ptr<ns::Object>&) {
    // A second tap during a run would create a second master. The flag needs no lock, because it
    // is set in the button's handler and cleared by finishRun on the main queue.
    if (m_running) return;
    m_running = true;
    if (isViewLoaded()) ZOVProgressHUD::showWithStatus(kProgressKey, view());
    // The background work reads copies: the rows keep their own criteria.
    CriteriaArray copies;
    for (const CriterioPtr& criterio : getSelectedCriteria())
        if (criterio) copies.push_back(criterio->copy());
    const std::vector<CampaignCriterion> criteria = CampaignCriteriaMethods::campaignCriteriaForCriteria(copies);
    // The blocks hold the form strongly, so it still exists when the answer arrives, even if its
    // screen was closed during the run.
    std::shared_ptr<CampaignAddEditViewController> form = formSelf();
    ns::dispatchAsync(ns::globalQueue(), [form, criteria, copies]() mutable {
        ns::Error error;
        std::shared_ptr<CampaignTranMaster> master =
            form->executeProcedureCreateCampaignTranMasterForCriteria(criteria, &error);
        // The copies go back with the answer: criteria observe the language on the main thread, and leave it there.
        ns::dispatchAsync(ns::mainQueue(), [form, master, error, criteria = std::move(criteria),
                                            copies = std::move(copies)] { form->finishRun(master, error); });
    });
}

void CampaignAddEditViewController::finishRun(const std::shared_ptr<CampaignTranMaster>& master,
                                              const ns::Error& error) {
    // Cleared whatever the outcome, so after a failure the user can run again from the same form.
    m_running = false;
    if (master) {
        // The indicator stays until the list has opened the new master's customers.
        didCancelButtonTapped(nullptr);
        // Told after the form has begun to close; the event is recorded for a successful run even
        // when there is no delegate.
        if (auto d = campaignAddEditDelegate())
            d->campaignAddEditViewControllerDidReturnWithCampaignTranMaster(*this, master);
        Globals::sharedSingletonInstance()->recordEventWithName(kEventName);
        return;
    }
    if (isViewLoaded()) ZOVProgressHUD::dismissForView(view());
    // A null master has two readings: with an error set, its text is shown, or the general message
    // if that text is empty; without one, the run simply yielded no campaign.
    if (error.isSet()) {
        const std::string text = error.localizedDescription();
        AlertControllerMethods::showAlert(kAlertKindOK, kErrorTitle, text.empty() ? kNoCampaignMessage : text, nullptr);
    } else {
        AlertControllerMethods::showAlert(kAlertKindOK, kNoCampaignTitle, kNoCampaignMessage, nullptr);
    }
}
