/*
 * Drives a searchable list in which rows expand, open a detail screen or get cancelled, and which
 * keeps itself current after changes made elsewhere. Two pieces of state tie the methods together:
 * m_selectedIndexPathString names the expanded row by position, so it is cleared before rows are
 * replaced or shifted, and m_shouldReloadTable postpones a search until the screen next appears.
 * Opening a row takes two steps: the selection is handed to the campaign object, and
 * presentCampaignTranDetailVC later pushes the screen or shows an alert. Cancelling also takes two
 * steps, a question first and then the alert callback, which does the work. Blocks sent to queues
 * hold the controller weakly and stop touching it once it is gone.
 */
#include "campaigns/CampaignTranMasterViewController.h"

#include <algorithm>

#include "Categories/NSStringAdditions.h"
#include "Categories/NSStringTranslationAdditions.h"
#include "GeneralClasses/GlobalMethods.h"
#include "ModelDataPicker/ModelDataPicker.h"
#include "ModelDataPicker/ModelDataPickerSearchViewController.h"
#include "ModelDataPicker/SearchClasses/SearchTableView.h"
#include "SlideMenu/SlideMenuView.h"
#include "Synchro/SynchroMethods.h"
#include "ZOVClasses/AlertControllerMethods.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVProgressHUD.h"
#include "campaigns/CampaignHelpers.h"
#include "campaigns/CampaignTranMasterTableViewCell.h"
#include "criteria/CampaignTranMasterCriteriaMethods.h"
#include "criteria/ModelSearchView.h"
#include "criteria/ModelTableViewCellActionView.h"
#include "ns/Dispatch.h"
#include "ns/Exception.h"
#include "ns/Log.h"
#include "records/CampaignTranDetail.h"
#include "records/CampaignTranMaster.h"
#include "shell/AppSettings.h"
#include "shell/SynchroGetProcedures.h"
#include "ui/Color.h"
#include "ui/ContextualAction.h"
#include "ui/GestureRecognizer.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/Nib.h"
#include "ui/SwipeActionsConfiguration.h"

namespace {

using namespace campaignhelpers;

constexpr const char* kSearchKey = "labelSearchCampaign";
constexpr const char* kRefreshingKey = "labelRefreshing";
constexpr const char* kProgressKey = "progressLoading";
constexpr const char* kDeleteKey = "buttonDelete";
constexpr const char* kErrorTitle = "alertTitleError";
constexpr const char* kDetailNavigationTitle = "Campaign Tran Detail";
constexpr const char* kDetailCellIdentifier = "CampaignTranTableViewCell";
constexpr std::uint64_t kListSeparatorStyle = 11;
constexpr std::int64_t kRefreshControlTheme = 0;
constexpr double kRefreshControlHeight = 60;
constexpr std::uint64_t kAddFormSizeStyle = 2;
constexpr std::int64_t kPhoneDetailSearchViewType = 1;
constexpr std::int64_t kTabletDetailSearchViewType = 2;
constexpr double kCancelActionRed[] = {0.78, 0.12, 0.12};

// Only a non-zero number counts as cancelled: a flag of 1 gives true, while 0, null or a
// non-numeric value gives false. Editing, selecting and cancelling a row all go through this one
// test.
bool isCancelled(const CampaignTranMaster& master) {
    const ns::Value& flag = master.iscanceled();
    return flag.isNumber() && flag.integerValue() != 0;
}

// The row a cancel question is about, as the alert's information object.
class CampaignCancelRow : public ns::Object {
public:
    explicit CampaignCancelRow(ns::IndexPath path) : indexPath(path) {}
    ns::IndexPath indexPath;
};

}  // namespace

// Needs a shared_ptr that already owns the controller, so it cannot be called from a constructor.
// Callers turn the result into a weak pointer for queued work or cast it to the delegate type they
// must hand over.
std::shared_ptr<CampaignTranMasterViewController> CampaignTranMasterViewController::self() {
    return std::static_pointer_cast<CampaignTranMasterViewController>(shared_from_this());
}

// The height of a collapsed row. It serves both as the table's estimate and, in the cell set-up,
// as the basis for the height of the general info block, so the two stay in step.
double CampaignTranMasterViewController::estimatedRowHeight() const {
    return GlobalMethods::isIphoneDevice() ? kPhoneRowHeight : kTabletRowHeight;
}

// Gives null for a row outside the current results and for an entry that holds no master, so
// callers have one check to make. The range test matters because an index path can be kept while
// the list changes, as the cancel question does.
std::shared_ptr<CampaignTranMaster> CampaignTranMasterViewController::masterAt(std::int64_t row) const {
    const ns::Array& results = searchResultsMutableArray();
    if (row < 0 || static_cast<std::size_t>(row) >= results.size()) return nullptr;
    return results[static_cast<std::size_t>(row)].objectAs<CampaignTranMaster>();
}

// ---- Set-up ----

void CampaignTranMasterViewController::viewDidLoad() {
    ModelSearchTableViewController::viewDidLoad();
    auto table = searchResultsTableView();
    if (table) {
        table->setAllowsMultipleSelection(false);
        table->setCustomSeparatorStyle(kListSeparatorStyle);
    }
    if (auto search = searchView()) {
        search->setShouldSearchWithEmptyCriteria(true);
        search->setSearchTranslationKey(kSearchKey);
    }
    // Makes the first viewDidAppear run the initial search; no search is started from here.
    m_shouldReloadTable = true;
    registerSynchroNotifications(true);
    SynchroMethods::enableSyncNotificationModule(kSyncModule);
    registerNotification(kActivityNotification);
    // Phones get a floating slide menu and tablets a footer button. Their taps arrive in different
    // callbacks, slideMenuViewDidSelectMenuObject and cellActionViewDidButtonTapped, and both end
    // in presentAddCampaignVC.
    if (GlobalMethods::isIphoneDevice()) {
        m_addButtonView = SlideMenuView::newSlideMenuView(SlideMenuView::kPositionBottomRight, SlideMenuView::kTypeAdd);
        if (m_addButtonView && table) {
            m_addButtonView->addToView(table->superview());
            m_addButtonView->setDelegate(std::static_pointer_cast<SlideMenuDelegate>(self()));
            m_addButtonView->setAnimateActionButton(true);
            m_addButtonView->addMenuObjectWithId(ns::Value(kAddButtonAction));
        }
    } else {
        addButtonsToFooterViewFromStringArray({kAddButtonKey});
    }
    if (table) {
        table->setEstimatedRowHeight(estimatedRowHeight());
        table->setRowHeight(ui::TableViewAutomaticDimension);
    }
    if (table && AppSettings::isManualProcRefreshEnabled()) {
        // With y at -60 and a height of 60, the control's lower edge lies at 0, just above the
        // first row, so it is out of sight until the list is pulled down. Its flexible width
        // follows the table when that is resized.
        m_refreshControl = ui::View::create<ZOVRefreshControl>(
            ui::Rect(0, -kRefreshControlHeight, table->bounds().width(), kRefreshControlHeight));
        m_refreshControl->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth);
        m_refreshControl->setDelegate(std::static_pointer_cast<ZOVRefreshControlDelegate>(self()));
        m_refreshControl->applyTheme(kRefreshControlTheme, nullptr);
        m_refreshControl->applyTranslationKey(kRefreshingKey);
        table->addSubview(m_refreshControl);
        // Lets a list that is shorter than the screen, or empty, still be pulled, since otherwise
        // there would be nothing to scroll.
        table->setAlwaysBounceVertical(true);
        table->setBounces(true);
        table->setScrollEnabled(true);
        // The label can lie over an empty table; without interaction it lets the pull gesture
        // through to the list.
        if (auto label = table->noResultsLabel()) label->setUserInteractionEnabled(false);
    }
}

// Searches only when the flag asks for it, so coming back from another screen normally leaves the
// list as it was. The expanded row is closed first, because its stored position refers to the old
// results, and the flag is cleared last so that the next appearance does not search again.
void CampaignTranMasterViewController::viewDidAppear(bool animated) {
    ModelSearchTableViewController::viewDidAppear(animated);
    if (!m_shouldReloadTable) return;
    collapseExpandedRow();
    tapSearchViewSearchButtonAfterDelay(nullptr);
    m_shouldReloadTable = false;
}

// ---- Search ----

void CampaignTranMasterViewController::loadCriteriaForUserAndModelSearchView() {
    if (auto search = searchView())
        search->setCriteriaForModelSearch(
            CampaignTranMasterCriteriaMethods::shared().modelCriterioArrayForModelClass(kModelName));
}

// An empty array means that nothing matched, while nullopt means that the query failed, with the
// reason in error if the caller passed one. The collapse is only queued, so the query does not
// wait for it, and any std::exception is caught here and not passed on to the search's queue.
std::optional<ns::Array> CampaignTranMasterViewController::executeSystemQueryOrProcedureForCriteria(
    const Criteria& criteria, ns::Error* error) {
    // The search runs on its background queue: the row is collapsed where views live.
    std::weak_ptr<CampaignTranMasterViewController> weak = self();
    ns::dispatchAsync(ns::mainQueue(), [weak] {
        if (auto screen = weak.lock()) screen->collapseExpandedRow();
    });
    try {
        return CampaignTranMasterCriteriaMethods::shared().executeLocalQueryFromDatabaseForCriteria(criteria);
    } catch (const std::exception& e) {
        // The database could not answer: the search shows it instead of ending the program.
        ns::NSLog(std::string("Campaign transactions search failed: ") + e.what());
        if (error) *error = ns::Error::withDescription("Database Error", -1, e.what());
        return std::nullopt;
    }
}

std::shared_ptr<ui::Nib> CampaignTranMasterViewController::tableViewCellNibToRegister() {
    CampaignTranMasterTableViewCell::registerNib();
    return ui::Nib::nibWithName(CampaignTranMasterTableViewCell::nibNameForDevice());
}

// Serves the footer button that viewDidLoad adds on tablets under the same key; other action types
// are ignored.
void CampaignTranMasterViewController::cellActionViewDidButtonTapped(ModelTableViewCellActionView& view, ZOVButton&) {
    if (view.actionType() == kAddButtonKey) presentAddCampaignVC();
}

void CampaignTranMasterViewController::slideMenuViewDidSelectMenuObject(SlideMenuView&,
                                                                        const ModelDataPickerObject::Ptr& entry) {
    if (entry) presentAddCampaignVC();  // the menu's one entry, "AddButtonAction"
}

// ---- Rows ----

std::shared_ptr<ui::TableViewCell> CampaignTranMasterViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& table, ns::IndexPath indexPath) {
    auto cell = ModelSearchTableViewController::tableViewCellForRowAtIndexPath(table, indexPath);
    // A cell may be a reused one that last showed an expanded row, so its more-info state is set
    // each time, on or off, and without animation.
    if (auto row = std::dynamic_pointer_cast<CampaignTranMasterTableViewCell>(cell)) {
        // The general info block fills the collapsed height less the separator, so a tablet row
        // with a 1-point separator gets 117 - 1 = 116. The block keeps that size when the row
        // expands, and the extra height falls to the rest of the cell.
        if (auto height = row->generalInfoViewHeightLayoutConstraint())
            height->setConstant(estimatedRowHeight() - row->customSeparatorHeight());
        row->applyMoreInfoSelection(NSStringAdditions::getStringFromIndexPath(indexPath) == m_selectedIndexPathString,
                                    false);
        row->setResizableCellDelegate(std::static_pointer_cast<ResizableTableViewCellDelegate>(self()));
    }
    return cell;
}

// On tablets the expanded row gets 117 + 125 = 242 points and the others 117. Phones return 155
// before the expansion is looked at, so there the stored position has no influence on the height.
ui::Float CampaignTranMasterViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, ns::IndexPath indexPath) {
    if (GlobalMethods::isIphoneDevice()) return kPhoneRowHeight;
    const bool expanded = NSStringAdditions::getStringFromIndexPath(indexPath) == m_selectedIndexPathString;
    return kTabletRowHeight + (expanded ? kExpandedExtraHeight : 0);
}

void CampaignTranMasterViewController::resizableTableViewCellDidMoreInfoButtonTapped(ResizableTableViewCell& cell,
                                                                                     ui::Button&) {
    moreInfoTappedForCell(&cell);
}

// Keeps at most one row expanded: the open row is closed first, then the tapped one is opened
// unless it was the same row. With "0/3" stored, a tap on row 5 closes row 3 and stores "0/5"; a
// second tap on row 5 clears the string. A null cell only closes. The string has to change before
// endUpdates, because that is when the table asks for the row heights again and reads it.
void CampaignTranMasterViewController::moreInfoTappedForCell(ResizableTableViewCell* cell) {
    auto table = searchResultsTableView();
    if (!table) return;
    const std::string previous = m_selectedIndexPathString;
    table->beginUpdates();
    if (!previous.empty()) {
        const std::vector<std::string> parts = ns::componentsSeparatedBy(previous, "/");
        if (parts.size() == 2) {
            // The text is section first, then row, while forRow takes the row first: "0/3" becomes
            // forRow(3, 0).
            const auto path = ns::IndexPath::forRow(std::atoll(parts[1].c_str()), std::atoll(parts[0].c_str()));
            // The table gives no cell for a row that has scrolled out of view. Changing the string
            // is then enough, since tableViewCellForRowAtIndexPath sets the state when the cell is
            // next made.
            if (auto open = std::dynamic_pointer_cast<ResizableTableViewCell>(table->cellForRowAtIndexPath(path)))
                open->applyMoreInfoSelection(false, true);
        }
    }
    if (cell) {
        const std::optional<ns::IndexPath> path = table->indexPathForCell(cell);
        const std::string text = path ? NSStringAdditions::getStringFromIndexPath(*path) : std::string();
        if (text.empty() || text == previous) {
            m_selectedIndexPathString.clear();  // a second tap closes the row
        } else {
            m_selectedIndexPathString = text;
            cell->applyMoreInfoSelection(true, true);
        }
    } else {
        m_selectedIndexPathString.clear();
    }
    table->endUpdates();
}

// Call this before the results are replaced or shifted: the string names a position, not a master,
// so a stale one would expand whichever master lands there. With nothing expanded it returns
// without starting a table update.
void CampaignTranMasterViewController::collapseExpandedRow() {
    if (m_selectedIndexPathString.empty()) return;
    moreInfoTappedForCell(nullptr);
}

// ---- Cancelling ----

bool CampaignTranMasterViewController::tableViewCanEditRowAtIndexPath(ui::TableView&, ns::IndexPath indexPath) {
    // A cancelled master can't be edited, and neither can a row without a master. The swipe
    // actions below rely on the same answer.
    auto master = masterAt(indexPath.row);
    return master && !isCancelled(*master);
}

bool CampaignTranMasterViewController::tableViewCommitsEditingStyle(ui::TableView&) { return true; }

// Nothing is removed here: the delete style only raises the question, just as the swipe action
// does.
void CampaignTranMasterViewController::tableViewCommitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle style,
                                                                   ns::IndexPath indexPath) {
    if (style == ui::TableViewCellEditingStyle::Delete) askToCancelRowAtIndexPath(indexPath);
}

ui::SwipeActionsConfigurationPtr
CampaignTranMasterViewController::tableViewTrailingSwipeActionsConfigurationForRowAtIndexPath(ui::TableView& table,
                                                                                              ns::IndexPath indexPath) {
    // An empty configuration shows no actions for the row.
    if (!tableViewCanEditRowAtIndexPath(table, indexPath)) return ui::SwipeActionsConfiguration::create({});
    std::weak_ptr<CampaignTranMasterViewController> weak = self();
    // The platform's default row action style is the red, destructive one.
    auto action = ui::ContextualAction::create(
        ui::ContextualActionStyle::Destructive,
        NSStringTranslationAdditions::getLanguageTranslationForSelectedKey(kDeleteKey),
        [weak, indexPath](ui::ContextualAction&, ui::View&, ui::ContextualAction::Completion completion) {
            if (auto screen = weak.lock()) screen->askToCancelRowAtIndexPath(indexPath);
            // Reported as soon as the question has been raised, so the swiped row can close
            // without waiting for the answer. The answer itself arrives through the alert
            // callback.
            if (completion) completion(true);
        });
    // A red its white title reads on.
    action->setBackgroundColor(ui::Color::rgba(kCancelActionRed[0], kCancelActionRed[1], kCancelActionRed[2]));
    return ui::SwipeActionsConfiguration::create(std::vector<ui::ContextualActionPtr>{action});
}

// Raises the question and returns at once. The index path travels in the information object and
// comes back to the alert callback, which recognises this question by kCancelTitle and calls
// cancelMasterAtIndexPath only on Yes.
void CampaignTranMasterViewController::askToCancelRowAtIndexPath(ns::IndexPath indexPath) {
    auto info = std::make_shared<CampaignCancelRow>(indexPath);
    auto question =
        AlertControllerMethods::showAlert(kAlertKindYesNo, kCancelTitle, kCancelMessage, kAlertActionTypeNo,
                                          std::static_pointer_cast<ui::ViewController>(self()), {}, info, 0);
    // The alert holds its information object only weakly.
    if (question) question->setMyInfoObject(info);
}

// The row is looked up again when the answer arrives; one that no longer exists or is already
// cancelled is left alone. After a successful cancel the label is brought up to date from the
// results in memory first, and the new search follows. A failure is logged and returns before
// either step, so the list stays as it is.
void CampaignTranMasterViewController::cancelMasterAtIndexPath(ns::IndexPath indexPath) {
    auto master = masterAt(indexPath.row);
    if (!master || isCancelled(*master)) return;
    ns::Error error;
    if (!master->cancelCampaignTranMaster(&error)) {
        // Not cancelled: the master keeps its values, and the user learns why.
        logUpdateError(updateErrorMessage(error.localizedDescription(), error.userInfo));
        return;
    }
    showNoResultsForRemainingRows();
    tapSearchViewSearchButton(nullptr);
}

void CampaignTranMasterViewController::showNoResultsForRemainingRows() {
    const ns::Array& results = searchResultsMutableArray();
    // An empty list gives true, as all_of does for an empty range. Flags of 1, 1 and 0 give false,
    // because the third master is still active, so the label and splash are hidden with alpha 0.
    const bool nothingLeft = std::all_of(results.begin(), results.end(), [](const ns::Value& entry) {
        auto master = entry.objectAs<CampaignTranMaster>();
        return !master || isCancelled(*master);
    });
    const double alpha = nothingLeft ? 1 : 0;
    if (auto table = searchResultsTableView())
        if (auto label = table->noResultsLabel()) label->setAlpha(alpha);
    if (auto splash = splashImageView()) splash->setAlpha(alpha);
}

void CampaignTranMasterViewController::
    alertControllerMethodsWithTitleDidSelectAlertActionForAlertActionTypeWithInfoObjectAndAlertTag(
        const std::shared_ptr<ui::ViewController>& alert, const std::string& titleKey, const ui::AlertActionPtr& action,
        std::int64_t type, const std::shared_ptr<ns::Object>& info, std::uint64_t tag) {
    // The base class sees every answer first; after that the title key tells which question was
    // answered.
    ModelSearchTableViewController::
        alertControllerMethodsWithTitleDidSelectAlertActionForAlertActionTypeWithInfoObjectAndAlertTag(
            alert, titleKey, action, type, info, tag);
    if (titleKey == kCancelTitle && type == kAlertActionTypeYes) {
        if (auto row = std::dynamic_pointer_cast<CampaignCancelRow>(info)) cancelMasterAtIndexPath(row->indexPath);
    } else if (titleKey == kNoCustomersTitle && type == kAlertActionTypeOK) {
        tapSearchViewSearchButton(nullptr);
    }
}

// ---- Opening a master ----

std::shared_ptr<ui::ViewController> CampaignTranMasterViewController::campaignTranDetailVC() {
    // The screen is built once and then reused, so the configuration below is applied a single
    // time. An attempt that fails stores nothing, and the next call tries again.
    if (m_detailVC) return m_detailVC;
    const bool phone = GlobalMethods::isIphoneDevice();
    const ns::Class* cls = ns::Class::named(phone ? kPhoneDetailClassName : kTabletDetailClassName);
    if (!cls) return nullptr;
    auto screen = std::dynamic_pointer_cast<ui::ViewController>(cls->create());
    if (!screen) return nullptr;
    // Only a picker-type screen takes these settings; another view controller is kept without
    // them.
    if (auto picker = std::dynamic_pointer_cast<ModelDataPickerSearchViewController>(screen)) {
        picker->setSearchViewType(phone ? kPhoneDetailSearchViewType : kTabletDetailSearchViewType);
        picker->setIsPushedInMainContainer(true);
        picker->setEnableSearchTextFieldHideView(true);
        auto model = ModelDataPicker::create();
        model->setNavigationTitle(kDetailNavigationTitle);
        model->setCellIdentifier(std::string(kDetailCellIdentifier));
        model->setColumnsToSearchArray(std::vector<std::string>{"customerFullName", "customerCommunicationPreferred"});
        picker->setModelDataPicker(model);
    }
    m_detailVC = screen;
    // The object is held weakly, next to the strong pointer to the screen it was taken from. If
    // the screen isn't a CampaignTranDetailScreen, m_object stays empty and
    // tableViewDidSelectRowAtIndexPath stops there.
    if (auto detail = std::dynamic_pointer_cast<CampaignTranDetailScreen>(screen))
        m_object = detail->campaignTranDetailObject();
    return m_detailVC;
}

void CampaignTranMasterViewController::tableViewDidSelectRowAtIndexPath(ui::TableView&, ns::IndexPath indexPath) {
    auto master = masterAt(indexPath.row);
    if (!master || isCancelled(*master)) return;
    // Called for its side effect: it builds the screen if needed and fills m_object, which
    // campaignTranObject() reads on the next line. Swapping the two would find no object on the
    // first selection.
    campaignTranDetailVC();
    auto object = campaignTranObject();
    if (!object) return;  // the program holds no customers screen
    // The delegate is set before the master is selected, so the object already knows whom to tell.
    // The push is not done here but in presentCampaignTranDetailVC.
    object->setCampaignTranMasterDelegate(std::static_pointer_cast<CampaignTranObjectDelegate>(self()));
    object->selectNewCampaignTranMaster(master);
}

// Has three outcomes: present with a screen and its object pushes the screen; present false shows
// the no-customers alert; present true without a screen or object does neither. The progress
// indicator is dismissed in each of them, provided the controller still exists and its view is
// loaded.
void CampaignTranMasterViewController::presentCampaignTranDetailVC(bool present, bool sameCampaign,
                                                                   bool differentTranslations) {
    if (isViewLoaded()) ZOVProgressHUD::showWithStatus(kProgressKey, view());
    std::weak_ptr<CampaignTranMasterViewController> weak = self();
    // Through a background queue and back, so that the indicator is drawn before the push.
    ns::dispatchAsync(ns::globalQueue(), [weak, present, sameCampaign, differentTranslations] {
        ns::dispatchAsync(ns::mainQueue(), [weak, present, sameCampaign, differentTranslations] {
            auto screen = weak.lock();
            if (!screen) return;
            auto detail = screen->m_detailVC;
            if (present && detail && screen->campaignTranObject()) {
                if (auto customers = std::dynamic_pointer_cast<CampaignTranDetailScreen>(detail)) {
                    // Because the screen is reused, the delegate and both flags are set again
                    // before every push; otherwise it would keep the values of the previous
                    // campaign.
                    customers->setCampaignTranDetailDelegate(
                        std::static_pointer_cast<CampaignTranDetailViewControllerDelegate>(screen));
                    customers->setIsSameCampaign(sameCampaign);
                    customers->setShouldChangeTranslations(differentTranslations);
                }
                if (auto nav = screen->navigationController()) nav->pushViewController(detail, true);
            } else if (!present) {
                AlertControllerMethods::showAlert(kAlertKindOK, kNoCustomersTitle, kNoCustomersMessage,
                                                  std::static_pointer_cast<ui::ViewController>(screen));
            }
            if (screen->isViewLoaded()) ZOVProgressHUD::dismissForView(screen->view());
        });
    });
}

void CampaignTranMasterViewController::campaignTranDetailViewControllerDidReturnWithCampaignTranMasterCode(
    ui::ViewController&, const std::shared_ptr<CampaignTranMaster>& master) {
    if (!master) return;
    // Both counts are cleared before the row receives the master again, so it is not handed the
    // figures from before the visit. This happens even when no row is selected or its cell is out
    // of view; only the redraw is skipped then.
    master->setCampaignCompletionCount(ns::Value());
    master->setCampaignDetailCount(ns::Value());
    std::weak_ptr<CampaignTranMasterViewController> weak = self();
    ns::dispatchAsync(ns::mainQueue(), [weak, master] {
        auto screen = weak.lock();
        auto table = screen ? screen->searchResultsTableView() : nullptr;
        if (!table) return;
        const auto selected = table->indexPathForSelectedRow();
        if (!selected) return;
        if (auto row =
                std::dynamic_pointer_cast<CampaignTranMasterTableViewCell>(table->cellForRowAtIndexPath(*selected)))
            row->setModelObject(ns::Value(master));
    });
}

void CampaignTranMasterViewController::campaignTranDetailViewControllerShouldReloadCampaignTranMasterTable(
    ui::ViewController&) {
    // Only leaves a mark: the search runs in viewDidAppear, when the user comes back to the list.
    m_shouldReloadTable = true;
}

// ---- Adding ----

void CampaignTranMasterViewController::presentAddCampaignVC() {
    const ns::Class* cls = ns::Class::named(kAddEditClassName);
    if (!cls) return;  // the program holds no mini-campaign form
    auto form = std::dynamic_pointer_cast<ui::ViewController>(cls->create());
    if (!form) return;
    // The delegate has to be set before the form is presented, as a saved master comes back
    // through campaignAddEditViewControllerDidReturnWithCampaignTranMaster.
    if (auto editor = std::dynamic_pointer_cast<CampaignAddEditScreen>(form))
        editor->setCampaignAddEditDelegate(std::static_pointer_cast<CampaignAddEditViewControllerDelegate>(self()));
    TopContainerViewController::presentVC(form, true, kAddFormSizeStyle,
                                          std::static_pointer_cast<ui::ViewController>(self()));
}

void CampaignTranMasterViewController::campaignAddEditViewControllerDidReturnWithCampaignTranMaster(
    ui::ViewController&, const std::shared_ptr<CampaignTranMaster>& master) {
    auto table = searchResultsTableView();
    if (!master || !table) return;
    // Must come before the insert. Every row moves down by one, so a stored "0/2" would then point
    // at the master that was in row 1, and the collapse runs a table update that should still see
    // the old rows.
    collapseExpandedRow();
    ns::Array& results = searchResultsMutableArray();
    results.insert(results.begin(), ns::Value(master));
    // The row count is kept apart from the array, so it has to be raised before reloadData asks
    // for it.
    setTableViewRowCount(static_cast<std::int64_t>(results.size()));
    table->reloadData();
    if (auto label = table->noResultsLabel()) label->setAlpha(table->numberOfSections() == 0 ? 1 : 0);
    const auto first = ns::IndexPath::forRow(0, 0);
    table->selectRow(first, true, ui::TableViewScrollPosition::None);
    // Selecting a row from code only marks it, so the handler is called directly to open the new
    // master's customers as a tap would.
    tableViewDidSelectRowAtIndexPath(*table, first);
}

// ---- Notifications ----

void CampaignTranMasterViewController::synchroNotificationCenter(const ns::Notification& notification) {
    // Notifications that don't concern this module are dropped. A hidden list only sets the flag,
    // so several changes in a row cost one search when it next appears; a visible list closes its
    // expanded row and searches at once.
    if (!SynchroMethods::shouldRefreshSyncNotificationModule(kSyncModule, notification)) return;
    if (!isViewControllerVisible()) {
        m_shouldReloadTable = true;
        return;
    }
    collapseExpandedRow();
    tapSearchViewSearchButton(nullptr);
}

void CampaignTranMasterViewController::notificationCenter(const ns::Notification& notification) {
    ModelSearchTableViewController::notificationCenter(notification);
    if (notification.name != kActivityNotification || !isViewControllerVisible()) return;
    if (!notification.userInfo.isDictionary()) return;
    const ns::Value& saved = notification.userInfo["CampaignTranDetail"];
    std::shared_ptr<CampaignTranDetail> detail = saved.objectAs<CampaignTranDetail>();
    // The saved activity may come as a single detail or as an array of them. For an array only the
    // first entry is used to find the campaign.
    if (!detail && saved.isArray() && !saved.array().empty())
        detail = saved.array().front().objectAs<CampaignTranDetail>();
    if (!detail) return;
    const ns::Array& results = searchResultsMutableArray();
    for (std::size_t row = 0; row < results.size(); ++row) {
        auto master = results[row].objectAs<CampaignTranMaster>();
        // Master and detail are matched by the number in map, and the loop ends at the first
        // match, so one notification redraws at most one row.
        if (!master || master->map().integerValue() != detail->map().integerValue()) continue;
        auto table = searchResultsTableView();
        auto cell =
            table ? table->cellForRowAtIndexPath(ns::IndexPath::forRow(static_cast<std::int64_t>(row), 0)) : nullptr;
        if (auto shown = std::dynamic_pointer_cast<CampaignTranMasterTableViewCell>(cell)) {
            master->setCampaignDetailCount(ns::Value());
            master->setCampaignCompletionCount(ns::Value());
            shown->setModelObject(ns::Value(master));
        }
        break;
    }
}

// ---- Refresh ----

void CampaignTranMasterViewController::zovRefreshControlRefreshData(ZOVRefreshControl& control) {
    // Rows can't be tapped while the refresh runs. Touch returns through the timer in the
    // callback, so the callback has to arrive for the list to become usable again. No search is
    // started here.
    auto table = searchResultsTableView();
    if (table) table->setUserInteractionEnabled(false);
    std::weak_ptr<CampaignTranMasterViewController> weak = self();
    std::weak_ptr<ZOVRefreshControl> weakControl =
        std::static_pointer_cast<ZOVRefreshControl>(control.shared_from_this());
    SynchroGetProcedures::refreshGetSynchroStatusForTbname(
        kSyncModule,
        [weak, weakControl](bool, const std::optional<ns::Error>& error, const SynchroStatusArray& statuses) {
            // Called at once when there is nothing to refresh; the main queue is where the views are in every case.
            ns::dispatchAsync(ns::mainQueue(), [weak, weakControl, error, statuses] {
                // Scheduled before the error checks, so that their early returns can't leave the
                // control spinning or the table locked. The control and the screen are checked
                // separately, as either may be gone after the 2 seconds.
                ns::dispatchAfter(kRefreshEndSeconds, ns::mainQueue(), [weak, weakControl] {
                    if (auto c = weakControl.lock()) c->endRefreshing();
                    if (auto screen = weak.lock())
                        if (auto t = screen->searchResultsTableView()) t->setUserInteractionEnabled(true);
                });
                auto screen = weak.lock();
                if (!screen) return;
                const auto self = std::static_pointer_cast<ui::ViewController>(screen);
                if (error) {
                    AlertControllerMethods::showAlertWithTitle(kErrorTitle, error->localizedDescription(), self);
                    return;
                }
                // Shows one alert at most, for the first status with a text. Given a null status,
                // a blank text, "Timeout" and "Denied", only "Timeout" appears. An error of the
                // call as a whole has already returned above.
                for (const SynchroStatusPtr& status : statuses) {
                    const std::string text = status ? textOf(status->error_text()) : std::string();
                    if (ns::isBlank(text)) continue;
                    AlertControllerMethods::showAlertWithTitle(kErrorTitle, text, self);
                    break;
                }
            });
        });
}

// Accepts a pan only if its recognizer is attached to a navigation bar. Pans on other views, or
// without a view, give false, which keeps sideways swipes on the list apart from the menu gesture.
bool CampaignTranMasterViewController::menuContainerViewControllerShouldhandlePanGestureRecognizer(
    MenuContainerViewController&, ui::GestureRecognizer& recognizer) {
    auto view = recognizer.view();
    return view && dynamic_cast<ui::NavigationBar*>(view.get()) != nullptr;
}

const ns::Class& CampaignTranMasterViewController::staticClass() {
    // Built on the first call and shared from then on. The base class is obtained through its own
    // staticClass(), so it exists before this one refers to it.
    static const ns::Class cls(kClassName, &ModelSearchTableViewController::staticClass(),
                               [] { return ZOVViewController::newFromXib<CampaignTranMasterViewController>(); });
    return cls;
}
const ns::Class& CampaignTranMasterViewController::objectClass() const { return staticClass(); }

namespace {
// Running staticClass() during static initialisation makes the class known by name before anyone
// asks for it, which matters because the screen is created through ns::Class::named. Nothing reads
// the reference, hence maybe_unused; removing it would leave the class unregistered until some
// other code called staticClass().
[[maybe_unused]] const ns::Class& kCampaignTranMasterViewControllerRegistered =
    CampaignTranMasterViewController::staticClass();
}  // namespace
