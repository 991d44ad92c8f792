/*
 * Runs the detail screen of one campaign customer as a four-row table fed by a status object. The
 * list hands over that object, and the record behind it is fetched anew through record() wherever
 * it is needed. New status objects, saved notes and notifications all end in the same reload,
 * which either runs at once or sets a flag that viewWillAppear consumes. Row heights are worked
 * out from the record apart from the cells, so a change in the data shows up only after a table
 * reload.
 */
#include "campaigns/CampaignTranDetailViewMBViewController.h"

#include <exception>

#include "GeneralClasses/GlobalMethods.h"
#include "SlideMenu/SlideMenuView.h"
#include "Synchro/SynchroMethods.h"
#include "ZOVClasses/AlertControllerMethods.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVTableView.h"
#include "agenda/activity/CustomerActivityStatusObject.h"
#include "campaigns/CampaignCustomerRecord.h"
#include "campaigns/CampaignHelpers.h"
#include "campaigns/CampaignTranDetailActivityTableViewCell.h"
#include "campaigns/CampaignTranDetailHistoryTableViewCell.h"
#include "campaigns/CampaignTranDetailMoreTableViewCell.h"
#include "ns/Dispatch.h"
#include "ns/Exception.h"
#include "records/CampaignRepeatedTran.h"
#include "records/CampaignTranDetail.h"
#include "ui/Nib.h"

namespace campaignphonedetail {

using namespace campaignhelpers;

// The notes editor on phones: size style 1.
constexpr std::uint64_t kEditorSizeStyle = 1;

using campaigncustomer::withRecord;

// Searches arrays to any depth, so a value such as [[a], [b]] matches when b is the record.
// Dictionaries nested inside a value are not opened. A value that is neither an array nor a model
// yields a null cast and counts as no match.
bool holdsRecord(const ns::Value& value, const NEBOrmModel* record) {
    if (value.isArray()) {
        for (const ns::Value& entry : value.array())
            if (holdsRecord(entry, record)) return true;
        return false;
    }
    auto model = value.objectAs<NEBOrmModel>();
    // Identity is tested first; the model's own equality then catches a second object that stands
    // for the same record.
    return model && (model.get() == record || model->isEqualNebOrmModel(record));
}

}  // namespace campaignphonedetail
namespace cpd = campaignphonedetail;
namespace {
using namespace campaignhelpers;
}  // namespace

// Relies on shared_from_this, so the controller must already be owned by a shared_ptr; it cannot
// be used from a constructor.
std::shared_ptr<CampaignTranDetailViewMBViewController> CampaignTranDetailViewMBViewController::self() {
    return std::static_pointer_cast<CampaignTranDetailViewMBViewController>(shared_from_this());
}

std::shared_ptr<NEBOrmModel> CampaignTranDetailViewMBViewController::record() const {
    return m_status ? m_status->mainModel() : nullptr;
}

// ---- Set-up ----

void CampaignTranDetailViewMBViewController::viewDidLoad() {
    DetailDataViewController::viewDidLoad();
    auto table = detailTableView();
    if (table) {
        table->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self()));
        table->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self()));
        // The cell nibs have to be in the registry before the loop below looks them up by name,
        // since a nib that is not found there is skipped and its identifier stays unregistered
        // with the table.
        CampaignTranDetailActivityTableViewCell::registerNib();
        CampaignTranDetailHistoryTableViewCell::registerNib();
        CampaignTranDetailMoreTableViewCell::registerNib();
        const std::pair<const char*, const char*> nibs[] = {
            {CampaignTranDetailActivityTableViewCell::kNibName, kActivityIdentifier},
            {CampaignTranDetailHistoryTableViewCell::kNibName, kHistoryIdentifier},
            {CampaignTranDetailMoreTableViewCell::kNibName, kMoreIdentifier},
        };
        for (const auto& [nib, identifier] : nibs)
            if (ui::Nib::nibWithName(nib)) table->registerNib(nib, identifier);
        m_editButtonView =
            SlideMenuView::newSlideMenuView(SlideMenuView::kPositionBottomRight, SlideMenuView::kTypeEdit);
        if (m_editButtonView) {
            // The button goes into the table's parent rather than the table, so it keeps its place
            // while the rows scroll.
            if (auto host = table->superview()) m_editButtonView->addToView(host);
            m_editButtonView->setDelegate(std::static_pointer_cast<SlideMenuDelegate>(self()));
            m_editButtonView->addMenuObjectWithId(ns::Value(kEditButtonAction));
        }
        table->setRowHeight(ui::TableViewAutomaticDimension);
        table->setEstimatedRowHeight(kEstimatedRowHeight);
    }
    SynchroMethods::enableSyncNotificationModule(kSyncModule);
    // These names must match the filter in notificationCenter; a name added here alone would be
    // received and then dropped by that filter.
    for (const char* name : {kActivityNotification, kExchangeCancelNotification, kCustomerEditNotification})
        registerNotification(name);
}

void CampaignTranDetailViewMBViewController::viewWillAppear(bool animated) {
    DetailDataViewController::viewWillAppear(animated);
    // The title is applied at each appearance because setCampaign merely stores the text.
    if (auto item = zovNavigationItem()) item->applyNavigationTitle(m_campaign);
    // Carries out a reload that was put off while the screen was hidden. The flag is cleared here
    // because reloadAndScrollToTop does not touch it.
    if (shouldReloadTable()) {
        reloadAndScrollToTop();
        setShouldReloadTable(false);
    }
}

// ---- The status object ----

void CampaignTranDetailViewMBViewController::loadWithActivityStatus(
    const std::shared_ptr<CustomerActivityStatusObject>& status) {
    m_status = status;
    checkIfViewIsVisibleToReload();
}

void CampaignTranDetailViewMBViewController::checkAndReloadViewController(
    const std::shared_ptr<CustomerActivityStatusObject>& status) {
    m_status = status;
    checkIfViewIsVisibleToReload();
}

void CampaignTranDetailViewMBViewController::checkIfViewIsVisibleToReload() {
    if (!isViewControllerVisible()) {
        setShouldReloadTable(true);
        return;
    }
    reloadAndScrollToTop();
}

void CampaignTranDetailViewMBViewController::reloadAndScrollToTop() {
    auto table = detailTableView();
    if (!table) return;
    table->reloadData();
    // Forces the layout now, so that the scroll queued below works with the new row heights
    // instead of the old ones.
    table->layoutIfNeeded();
    // The queued block holds the table weakly: if the screen is gone before the next turn of the
    // main queue, lock() gives null and nothing is scrolled.
    std::weak_ptr<ZOVTableView> weak = table;
    // After the table has laid out its new rows.
    ns::dispatchAsync(ns::mainQueue(), [weak] {
        if (auto t = weak.lock()) t->setContentOffset({0, 0}, false);
    });
}

// ---- Table ----

std::int64_t CampaignTranDetailViewMBViewController::tableViewNumberOfRowsInSection(ui::TableView&, std::int64_t) {
    return kRowCount;
}

std::shared_ptr<ui::TableViewCell> CampaignTranDetailViewMBViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& table, ns::IndexPath indexPath) {
    if (indexPath.row == 0) {
        auto cell = std::dynamic_pointer_cast<CampaignTranDetailActivityTableViewCell>(
            table.dequeueReusableCell(kActivityIdentifier, indexPath));
        // The table must be given a cell in any case, so a failed dequeue or a cell of another
        // class is answered with a blank one.
        if (!cell) return ui::View::create<ui::TableViewCell>();
        // Cells are reused across reloads, so the container is set only when the cell does not
        // have one yet.
        if (!cell->containerViewController())
            cell->setContainerViewController(std::static_pointer_cast<ZOVViewController>(self()));
        cell->loadWithActivityStatus(m_status);
        return cell;
    }
    if (indexPath.row == 1) {
        auto cell = std::dynamic_pointer_cast<CampaignTranDetailHistoryTableViewCell>(
            table.dequeueReusableCell(kHistoryIdentifier, indexPath));
        if (!cell) return ui::View::create<ui::TableViewCell>();
        cell->loadWithActivityStatus(m_status);
        return cell;
    }
    auto cell = std::dynamic_pointer_cast<CampaignTranDetailMoreTableViewCell>(
        table.dequeueReusableCell(kMoreIdentifier, indexPath));
    if (!cell) return ui::View::create<ui::TableViewCell>();
    // Rows 2 and 3 share this cell class; the row number tells it whether to show the extra text
    // or the notes.
    cell->loadWithActivityStatus(m_status, indexPath.row);
    return cell;
}

ui::Float CampaignTranDetailViewMBViewController::tableViewHeightForRowAtIndexPath(ui::TableView&,
                                                                                   ns::IndexPath indexPath) {
    // Held in a local so that the record stays alive while its content is examined. A height of 0
    // hides a row, which lets the row count stay fixed at four whatever the record contains.
    auto shown = record();
    switch (indexPath.row) {
        case 0:
            return static_cast<ui::Float>(kActivityRowHeight);
        case 1: {
            // Stays false unless the callback runs and finds at least one activity, so the row is
            // closed by default.
            bool history = false;
            cpd::withRecord(shown, [&](auto& r) { history = !r.customerAtHistoryArray().empty(); });
            return static_cast<ui::Float>(history ? kHistoryRowHeight : 0);
        }
        case kMoreInfoRow: {
            // The key is checked before it is read, because the record can be one of two types and
            // need not have this field.
            if (!shown || !shown->respondsToKey("more_info")) return 0;
            const ns::Value value = shown->valueForKey("more_info");
            // The condition groups as (null or empty) ? 0 : automatic, so either case hides the
            // row and any other text sizes itself.
            return value.isNull() || textOf(value).empty() ? 0 : ui::TableViewAutomaticDimension;
        }
        case kNotesRow: {
            std::string notes;
            cpd::withRecord(shown, [&](auto& r) { notes = textOf(r.notes()); });
            return notes.empty() ? 0 : ui::TableViewAutomaticDimension;
        }
        default:
            return 0;
    }
}

// ---- Answers ----

void CampaignTranDetailViewMBViewController::didModelDataPickerDoneButtonTappedWithSelectedItem(
    ModelDataPickerViewController&, const ns::Value& item) {
    auto choice = item.objectAs<ModelDataPickerObject>();
    // Without a status object there is nothing to receive the choice, so it is dropped.
    if (!choice || !m_status) return;
    m_status->didSelectStatusPickerObject(choice);
}

void CampaignTranDetailViewMBViewController::slideMenuViewDidSelectMenuObject(SlideMenuView&,
                                                                              const ModelDataPickerObject::Ptr& entry) {
    if (!entry || entry->code() != kEditButtonAction) return;
    auto editor = ZOVViewController::newFromStoryboard<TextViewViewController>();
    if (!editor) return;
    editor->setDelegate(std::static_pointer_cast<TextViewViewControllerDelegate>(self()));
    std::string notes;
    // The editor starts from the record's current notes, or from an empty text when the callback
    // does not run.
    cpd::withRecord(record(), [&](auto& r) { notes = textOf(r.notes()); });
    editor->setNotesTextString(notes);
    if (GlobalMethods::isIphoneDevice())
        TopContainerViewController::presentVC(editor, cpd::kEditorSizeStyle,
                                              std::static_pointer_cast<ui::ViewController>(self()));
}

void CampaignTranDetailViewMBViewController::textViewViewControllerDidEndEditingWithNotes(TextViewViewController&,
                                                                                          const std::string& notes) {
    auto shown = record();
    // The record may have been dropped by the list while the editor was open; then there is
    // nothing to write to.
    if (!shown) return;
    // Saved on every close, changed or not. A save the database refuses leaves the record as it was.
    const std::optional<std::string> failure = campaigncustomer::saveNotes(shown, notes);
    // Reloads whether or not the save worked, because the notes row may have to open or close:
    // going from empty to filled notes changes its height from 0 to automatic. The alert follows,
    // so it appears over a table that already shows the record's present state.
    reloadAndScrollToTop();
    if (failure)
        AlertControllerMethods::showAlertWithTitle(kUpdateErrorTitleKey, *failure,
                                                   std::static_pointer_cast<ui::ViewController>(self()));
}

// ---- Notifications ----

bool CampaignTranDetailViewMBViewController::notificationNamesRecord(const ns::Notification& notification) const {
    auto shown = record();
    if (!shown || !notification.userInfo.isDictionary()) return false;
    // Only the values are compared, so a sender may file the record under any key, alone or within
    // an array.
    for (const auto& [key, value] : notification.userInfo.dictionary())
        if (cpd::holdsRecord(value, shown.get())) return true;
    return false;
}

void CampaignTranDetailViewMBViewController::notificationCenter(const ns::Notification& notification) {
    DetailDataViewController::notificationCenter(notification);
    const std::string& name = notification.name;
    if (name != kActivityNotification && name != kExchangeCancelNotification && name != kCustomerEditNotification)
        return;
    setShouldReloadTable(false);
    // A customer edit reloads without asking which record it concerns, and leaves the status and
    // history as they are.
    if (name == kCustomerEditNotification) {
        checkIfViewIsVisibleToReload();
        return;
    }
    // The two activity notifications can concern other customers, so they go further only if they
    // carry the record shown here.
    if (!notificationNamesRecord(notification)) return;
    // Status and history are both renewed before the reload, because the cells and the height of
    // row 1 read them while the table reloads.
    if (m_status) m_status->refreshStatus();
    // The history is read again for the new activity.
    cpd::withRecord(record(), [](auto& r) { r.resetCustomerAtHistoryArray(); });
    checkIfViewIsVisibleToReload();
}

const ns::Class& CampaignTranDetailViewMBViewController::staticClass() {
    // Built on the first call and shared from then on. The factory goes through the xib, so an
    // instance made by class gets its table from there.
    static const ns::Class cls(kClassName, &DetailDataViewController::staticClass(), [] {
        return std::static_pointer_cast<ns::Object>(
            ZOVViewController::newFromXib<CampaignTranDetailViewMBViewController>());
    });
    return cls;
}
const ns::Class& CampaignTranDetailViewMBViewController::objectClass() const { return staticClass(); }

namespace {
// Binding this reference calls staticClass() during static initialisation, so the class object
// exists without anyone having to open the screen first.
[[maybe_unused]] const ns::Class& kCampaignTranDetailViewMBViewControllerRegistered =
    CampaignTranDetailViewMBViewController::staticClass();
}  // namespace
