/*
 * Runs the customer search: it queries, lists the results and fetches a picked customer to the
 * device before acting on it. A pick joins a queue; one download at a time works on a copy of the
 * record, and its outcome returns to the main thread, where the row is replaced and the waiting
 * action performed. The current row and the stored action link a tap to that later outcome, and a
 * generation number ties a report to its download. A new search resets this state first.
 * Notifications change the same list, also on the main thread.
 */
#include "customers/search/CustomerSearchMainViewController.h"

#include <algorithm>
#include <atomic>
#include <set>

#include "Categories/NSStringTranslationAdditions.h"
#include "GeneralClasses/Globals.h"
#include "ModelDataPicker/ModelDataPickerCollectionViewController.h"
#include "ModelDataPicker/SearchClasses/SearchTableView.h"
#include "ModelDataPicker/SearchClasses/SearchTextField.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVAlertViewController.h"
#include "ZOVClasses/ZOVProgressHUD.h"
#include "criteria/CriteriaTableViewController.h"
#include "criteria/Criterio.h"
#include "criteria/CustomerCriteriaMethods.h"
#include "customers/CustomerHelpers.h"
#include "customers/page/CustomerContainerViewController.h"
#include "customers/search/CustomerSearchTableViewCell.h"
#include "ns/Dispatch.h"
#include "ns/Format.h"
#include "ns/OperationQueue.h"
#include "ns/RunLoop.h"
#include "ns/Strings.h"
#include "records/Club.h"
#include "records/Customer.h"
#include "records/CustomerModelMethods.h"
#include "records/TableLabelCol.h"
#include "shell/AppSettings.h"
#include "shell/GlobalsDelegateObject.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/Nib.h"

namespace {

using customerhelpers::kLoadingProgressKey;
constexpr const char* kErrorTitleKey = "alertTitleError";
constexpr const char* kNoCustomerMessageKey = "alertMessageNoCustomer";
constexpr const char* kFewCharactersMessageKey = "alertMessageCustomerSearchFewCharacters";
constexpr const char* kConnectionErrorMessageKey = "alertMessageLocalDataConnectionError";
constexpr const char* kSearchCaptionKey = "labelSearchCustomer";
// The criterion of the search bar's free text.
constexpr const char* kSearchBarColumn = "searchBar";
constexpr const char* kCustomerInfoKey = "Customer";
constexpr const char* kLoyalCodesInfoKey = "customersCodes";
constexpr std::int64_t kBackgroundColorIndex = 5;
// Where a listed customer comes from (Customer::dataOriginType): stored on the device (kOriginLocal), or these.
using customerhelpers::kOriginLocal;
constexpr std::int64_t kOriginLocalWithoutDevice = 3;
constexpr std::int64_t kOriginNotLocal = 4;

// A null origin reads as 0, so callers can compare plain numbers.
std::int64_t originOf(const Customer& customer) {
    const ns::Value origin = customer.dataOriginType();
    return origin.isNull() ? 0 : origin.integerValue();
}

// Runs the block at once on the main thread, else on the main queue.
void onMainThread(std::function<void()> block) {
    // A caller on the main thread gets the block's effects before the next statement, so it must
    // expect the screen's state to have changed by then.
    if (ns::isMainThread())
        block();
    else
        ns::dispatchAsync(ns::mainQueue(), std::move(block));
}

}  // namespace

// Needs a shared owner, so it must not be called during construction.
std::shared_ptr<CustomerSearchMainViewController> CustomerSearchMainViewController::searchSelf() {
    return std::static_pointer_cast<CustomerSearchMainViewController>(shared_from_this());
}

// ---- State ----

const CustomerSearchMainViewController::Clubs& CustomerSearchMainViewController::iuserClubsArray() {
    // Fetched on first use and kept, even when the fetch gave nothing and an empty list was
    // stored. It is read again only after the kept list has been cleared, as
    // updateCriteriaForUserUpdate does.
    if (!m_iuserClubs) m_iuserClubs = Club::fetchIuserClubsList().value_or(Clubs{});
    return *m_iuserClubs;
}

// A row outside the list gives null, so a row remembered from an earlier list can be passed
// without a check.
std::shared_ptr<Customer> CustomerSearchMainViewController::customerAtRow(std::int64_t row) const {
    const ns::Array& results = searchResultsMutableArray();
    if (row < 0 || static_cast<std::size_t>(row) >= results.size()) return nullptr;
    return results[static_cast<std::size_t>(row)].objectAs<Customer>();
}

// Compares records by identity, not by customer code. A new search that lists the same customer in
// another object therefore does not match, which is how a late download finds out that its row has
// gone.
std::optional<std::int64_t> CustomerSearchMainViewController::rowOfCustomer(
    const std::shared_ptr<Customer>& customer) const {
    if (!customer) return std::nullopt;
    const ns::Array& results = searchResultsMutableArray();
    for (std::size_t row = 0; row < results.size(); ++row)
        if (results[row].objectAs<Customer>() == customer) return static_cast<std::int64_t>(row);
    return std::nullopt;
}

// Null for a row that is scrolled out of sight. Callers change the list first, so such a row shows
// the new record when it appears again.
std::shared_ptr<ui::TableViewCell> CustomerSearchMainViewController::visibleCellAtRow(std::int64_t row) const {
    auto table = searchResultsTableView();
    return table ? table->cellForRowAtIndexPath(ns::IndexPath::forRow(row, 0)) : nullptr;
}

// The indicator may have been shown for the whole application or for this view, so both are
// dismissed.
void CustomerSearchMainViewController::dismissIndicators() {
    ZOVProgressHUD::dismiss();
    if (isViewLoaded()) ZOVProgressHUD::dismissForView(view());
}

bool CustomerSearchMainViewController::isCustomerPageOnTop() const {
    auto navigation = navigationController();
    return navigation &&
           std::dynamic_pointer_cast<CustomerContainerViewController>(navigation->topViewController()) != nullptr;
}

// ---- Life cycle ----

void CustomerSearchMainViewController::viewDidLoad() {
    ModelSearchTableViewController::viewDidLoad();
    if (auto search = searchView()) search->setSearchTranslationKey(kSearchCaptionKey);
    if (auto table = searchResultsTableView()) {
        table->setAllowsMultipleSelection(false);
        table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    }
    setShouldHaveCancelButtonToProgress(true);
}

// Unless it is a plain picker inside an edit screen, the screen gets its footer buttons, its
// notifications and the flag that makes a pick open the profile. performActionForLocalCustomer
// tests the edit case first, so a screen opened to select and add still hands its customer to the
// delegate.
void CustomerSearchMainViewController::viewWillAppearForFirstTime() {
    if (!openedInEditViewController() || m_openForSelectAndAddCustomer) {
        m_openProfileWhenSelectCell = true;
        // A user without clubs gets no footer buttons; a new customer could not be started without
        // a club anyway.
        if (!iuserClubsArray().empty()) prepareBottomMenuItems();
        registerNotificationsForViewController();
    }
    ModelSearchTableViewController::viewWillAppearForFirstTime();
}

void CustomerSearchMainViewController::viewWillAppear(bool animated) {
    ModelSearchTableViewController::viewWillAppear(animated);
    if (openedInEditViewController()) return;
    // The bar is hidden only when this screen is the root of its navigation. Pushed above another
    // screen it leaves the bar as it is.
    if (auto navigation = navigationController();
        navigation && !navigation->viewControllers().empty() && navigation->viewControllers().front().get() == this) {
        // Kept in the navigation item too: the navigation shows or hides its bar by it once a pop has finished.
        zovNavigationItem()->setShouldHideNavigationBar(true);
        navigation->setNavigationBarHidden(true, animated);
    }
}

void CustomerSearchMainViewController::viewDidAppear(bool animated) {
    ModelSearchTableViewController::viewDidAppear(animated);
    if (openedInEditViewController()) return;
    if (m_indexPathCurrentlyEditing) {
        // Back from the customer page: the row shows the page's customer, its points read again.
        const std::int64_t row = m_indexPathCurrentlyEditing->row;
        auto listed = customerAtRow(row);
        auto shown = m_customerContainerViewController ? m_customerContainerViewController->customer() : nullptr;
        // The codes are compared because the customer page is shared by all picks and need not
        // show the customer of this row.
        if (listed && shown && shown->code().stringValue() == listed->code().stringValue()) {
            shown->setLoyal(ns::Value());
            searchResultsMutableArray()[static_cast<std::size_t>(row)] = ns::Value(shown);
            if (auto cell = std::dynamic_pointer_cast<ModelSwipeableTableViewCell>(visibleCellAtRow(row))) {
                // Not needed when the whole table is reloaded below.
                if (!m_shouldRefreshCustomersTable) cell->setModelObject(ns::Value(shown));
                if (cell->isSwipableViewOpened()) cell->resetConstraintContstantsToZero(true, true);
            }
        }
    }
    // Loyalty points changed while the screen was hidden.
    if (m_shouldRefreshCustomersTable) {
        if (auto table = searchResultsTableView()) table->reloadData();
        m_shouldRefreshCustomersTable = false;
    }
    if (!m_indexPathCurrentlyEditing) return;
    // Downloads are not started while the screen is hidden, so those still waiting are taken up
    // here.
    if (!m_customersToDownload.empty()) checkAndDownloadCustomerAsynchronously(true);
    m_actionToPerform.clear();
}

void CustomerSearchMainViewController::applySkin() {
    ModelSearchTableViewController::applySkin();
    if (isViewLoaded()) UIViewTheme::applyThemeBackgroundColor(view(), kBackgroundColorIndex);
}

void CustomerSearchMainViewController::loadCriteriaForUserAndModelSearchView() {
    if (auto search = searchView())
        search->setCriteriaForModelSearch(
            CustomerCriteriaMethods::shared().modelCriterioArrayForModelClass("Customer"));
}

// ---- Search ----

void CustomerSearchMainViewController::resetForNewSearch() {
    // Without a current row and an action, a download left over from the previous search cannot
    // open a page over the new results.
    m_indexPathCurrentlyEditing.reset();
    m_actionToPerform.clear();
    m_shouldRefreshCustomersTable = false;
    clearCustomerDownloadQueue();
    m_customerContainerViewController.reset();
}

// Must be called off the main thread: the synchronous dispatch to the main queue would otherwise
// wait for itself. No value is returned for a refused search only. When the query fails, the error
// is set and the customers it did return are still listed.
std::optional<ns::Array> CustomerSearchMainViewController::executeSystemQueryOrProcedureForCriteria(
    const Criteria& criteria, ns::Error* error) {
    // The main thread reads this state too: the resets are made there, before the query.
    ns::dispatchSync(ns::mainQueue(), [this] { resetForNewSearch(); });

    // Every word of the search bar's text must have the minimum number of characters; criteria chosen on the
    // criteria screen are never refused.
    if (criteria.size() == 1 && criteria.front() && criteria.front()->columnName() == kSearchBarColumn) {
        const std::int64_t minimum = AppSettings::customerSearchNumberOfCharacters();
        // With a minimum of 3, "anna li" is refused because of "li". "anna  lisa" with two spaces
        // passes, since the empty piece between them is skipped.
        for (const std::string& piece : ns::componentsSeparatedBy(criteria.front()->displayValue(), " ")) {
            const std::string word = ns::trimmingWhitespaceAndNewlines(piece);
            if (word.empty()) continue;
            // Length is counted in UTF-16 units, so a character outside the basic plane counts as
            // two.
            if (static_cast<std::int64_t>(ns::utf16Length(word)) >= minimum) continue;
            const std::string message = ns::replacingOccurrences(
                NSStringTranslationAdditions::getLanguageTranslationForSelectedKey(kFewCharactersMessageKey), "%@",
                std::to_string(minimum));
            // The domain marks this as a refusal, so that getAlertMessageStringForError shows the
            // text without the connection message.
            ns::setError(error, ns::Error::withDescription(kSearchLimitErrorDomain, 0, message));
            return std::nullopt;
        }
    }

    CustomerSearchCriteria search;
    for (const auto& criterio : criteria) search.push_back(criterio);
    ns::Error searchError;
    auto customers = CustomerModelMethods::fetchCustomersBothServerSideAndIpadForCriteria(search, &searchError);
    if (searchError.isSet()) ns::setError(error, searchError);
    ns::Array results;
    results.reserve(customers.size());
    for (const auto& customer : customers)
        if (customer) results.push_back(ns::Value(customer));
    return results;
}

// Any error but a refused search is announced as a connection problem: the translated connection
// text comes first, then a dash and the text of the base class.
std::string CustomerSearchMainViewController::getAlertMessageStringForError(const ns::Error& error) {
    const std::string text = ModelSearchTableViewController::getAlertMessageStringForError(error);
    if (error.domain == kSearchLimitErrorDomain) return text;
    const std::string connection =
        NSStringTranslationAdditions::getLanguageTranslationForSelectedKey(kConnectionErrorMessageKey);
    return ns::format("%@  - ", {ns::Value(connection)}) + text;
}

void CustomerSearchMainViewController::searchViewCompletedSearchWithResultsFromSender(
    const std::shared_ptr<ZOVTextField>& sender, bool reload) {
    // With this option on, a search with exactly one hit acts as if its row had been tapped. Two
    // or more hits wait for the user.
    if (m_selectUniqueCustomerFromSearchResults && searchResultsMutableArray().size() == 1)
        if (auto table = searchResultsTableView())
            tableViewDidSelectRowAtIndexPath(*table, ns::IndexPath::forRow(0, 0));
    ModelSearchTableViewController::searchViewCompletedSearchWithResultsFromSender(sender, reload);
}

void CustomerSearchMainViewController::searchViewDidShowCriteriaButtonTapped(
    const std::shared_ptr<ns::Object>& sender) {
    // Closing through hideDefCustomerView also takes the selected look from the footer button.
    if (panelHeight() > 0) hideDefCustomerView();
    ModelSearchTableViewController::searchViewDidShowCriteriaButtonTapped(sender);
}

void CustomerSearchMainViewController::modelSearchTextFieldShouldBeginEditing(ui::TextField& field) {
    ModelSearchTableViewController::modelSearchTextFieldShouldBeginEditing(field);
    if (panelHeight() > 0) hideDefCustomerView();
}

void CustomerSearchMainViewController::searchViewDidSearchTextFieldClearButtonTapped(ui::View& field) {
    ModelSearchTableViewController::searchViewDidSearchTextFieldClearButtonTapped(field);
    // The next customer opened gets a newly made page instead of the kept one.
    m_customerContainerViewController.reset();
}

// ---- Table ----

std::shared_ptr<ui::Nib> CustomerSearchMainViewController::tableViewCellNibToRegister() {
    return ui::Nib::nibWithName(CustomerSearchTableViewCell::kNibName);
}

// The base class makes and fills the cell. The mode is passed on every time because cells are
// reused.
std::shared_ptr<ui::TableViewCell> CustomerSearchMainViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& table, ns::IndexPath indexPath) {
    auto cell = ModelSearchTableViewController::tableViewCellForRowAtIndexPath(table, indexPath);
    if (auto row = std::dynamic_pointer_cast<CustomerSearchTableViewCell>(cell))
        row->setOpenedInEditViewController(openedInEditViewController());
    return cell;
}

ui::Float CustomerSearchMainViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, ns::IndexPath) {
    return kCustomerRowHeight;
}

// A customer already on the device is acted on at once. Any other becomes the current row and
// joins the download queue; the action then follows from downloadSucceeded.
void CustomerSearchMainViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, ns::IndexPath indexPath) {
    if (searchResultsTableView().get() != &table || indexPath.section != 0) return;
    auto customer = customerAtRow(indexPath.row);
    if (!customer) return;
    if (originOf(*customer) == kOriginLocal) {
        performActionForLocalCustomer(customer);
        return;
    }
    // Set before the download is asked for: one that runs directly ends within the next call and
    // looks for the current row here.
    m_indexPathCurrentlyEditing = indexPath;
    checkIfExistsAndDownloadCustomer(customer);
    deselectCurrentEditingTableViewCell();
}

// Closes and deselects the visible rows other than the current one; without a current row, all of
// them. It also drops the waiting action, even when there is no table.
void CustomerSearchMainViewController::deselectCurrentEditingTableViewCell() {
    m_actionToPerform.clear();
    auto table = searchResultsTableView();
    if (!table) return;
    for (const auto& cell : table->visibleCells()) {
        auto path = table->indexPathForCell(cell.get());
        if (!path || path == m_indexPathCurrentlyEditing) continue;
        if (auto swipeable = std::dynamic_pointer_cast<ModelSwipeableTableViewCell>(cell))
            swipeable->resetConstraintContstantsToZero(true, false);
        if (cell->isSelected()) table->deselectRow(*path, false);
    }
}

bool CustomerSearchMainViewController::menuContainerViewControllerShouldhandlePanGestureRecognizer(
    MenuContainerViewController&, ui::GestureRecognizer& recognizer) {
    // The menu gets the pan only from a recognizer on a navigation bar, so dragging a row sideways
    // stays with the list.
    return std::dynamic_pointer_cast<ui::NavigationBar>(recognizer.view()) != nullptr;
}

// ---- Acting on a customer ----

void CustomerSearchMainViewController::performActionForLocalCustomer(const std::shared_ptr<Customer>& customer) {
    if (!customer) return;
    // Within an edit screen the pick itself is the result: it goes to the delegate and no page
    // opens. Clearing the current row marks the pick as settled.
    if (openedInEditViewController()) {
        if (auto delegate = customerSearchDelegate())
            delegate->customerSearchViewControllerDidSelectCustomer(*this, customer);
        m_indexPathCurrentlyEditing.reset();
        dismissIndicators();
        return;
    }
    if (m_actionToPerform == kActionProfile || m_openProfileWhenSelectCell) {
        m_actionToPerform.clear();
        openCustomerProfileForCustomer(customer);
    } else if (m_actionToPerform == kActionSale || m_actionToPerform == kActionReturn) {
        // Taken out and cleared before the call, so that completeActionType may cause a new action
        // to be stored without it being wiped afterwards.
        const std::string action = m_actionToPerform;
        m_actionToPerform.clear();
        completeActionType(action, customer);
    }
}

// One customer page serves all picks: it is made when first needed and then given the next
// customer. The main club is read on the calling thread, which may cost a database read; the
// navigation is moved to the main thread.
void CustomerSearchMainViewController::openCustomerProfileForCustomer(const std::shared_ptr<Customer>& customer) {
    if (!customer) return;
    // A customer of none of the user's clubs has no main club.
    if (customer->getMainClub().empty()) {
        showMessageForNoCustomer();
        return;
    }
    std::weak_ptr<CustomerSearchMainViewController> weak = searchSelf();
    onMainThread([weak, customer] {
        auto screen = weak.lock();
        if (!screen) return;
        if (!screen->m_customerContainerViewController)
            screen->m_customerContainerViewController =
                ZOVViewController::newFromStoryboard<CustomerContainerViewController>();
        screen->m_customerContainerViewController->setCustomer(customer);
        // With the page already on top only its customer changes. The same controller cannot be in
        // the navigation stack twice.
        if (auto navigation = screen->navigationController(); navigation && !screen->isCustomerPageOnTop())
            navigation->pushViewController(screen->m_customerContainerViewController, true);
        ZOVProgressHUD::dismiss();
    });
}

// Goes through the main queue even from the main thread, so the alert comes up after the current
// call has finished. It also removes the progress indicators, which callers need not do
// themselves.
void CustomerSearchMainViewController::showMessageForNoCustomer() {
    std::weak_ptr<CustomerSearchMainViewController> weak = searchSelf();
    ns::dispatchAsync(ns::mainQueue(), [weak] {
        auto screen = weak.lock();
        if (!screen) return;
        screen->dismissIndicators();
        ZOVAlertControllerMethods::showAlertWithTitle(kErrorTitleKey, kNoCustomerMessageKey, screen);
    });
}

void CustomerSearchMainViewController::didCustomerSearchTableViewCellProfileButtonTappedForCustomer(
    const std::shared_ptr<Customer>& customer) {
    if (!customer) return;
    ZOVProgressHUD::showWithStatus(kLoadingProgressKey);
    // The origin decides the way: a customer on the device is opened, one that cannot be fetched
    // gives the message, and for the rest the profile is stored as the waiting action and a
    // download is arranged.
    const std::int64_t origin = originOf(*customer);
    if (origin == kOriginLocal) {
        // The main club may need a database read: it is read into a copy on a background queue, and the page is
        // opened on the main queue.
        auto work = std::static_pointer_cast<Customer>(customer->copy());
        std::weak_ptr<CustomerSearchMainViewController> weak = searchSelf();
        ns::dispatchAsync(ns::globalQueue(), [weak, work] {
            (void)work->getMainClub();
            ns::dispatchAsync(ns::mainQueue(), [weak, work] {
                if (auto screen = weak.lock()) screen->openCustomerProfileForCustomer(work);
            });
        });
        return;
    }
    // Origin 3 is refused in any case, origin 4 only without a connection. Other origins go on to
    // the download.
    if (origin == kOriginLocalWithoutDevice || (origin == kOriginNotLocal && !isConenctionEnabledForViewController())) {
        showMessageForNoCustomer();
        return;
    }
    // Stored before the download is arranged, because that may end within the call and looks for
    // the action.
    m_actionToPerform = kActionProfile;
    ensureDownloadForWaitingAction(customer);
}

// Makes sure that a stored action gets an outcome. A customer whose download is waiting behind a
// running one, or is itself running, is left alone: its own end will serve the action.
void CustomerSearchMainViewController::ensureDownloadForWaitingAction(const std::shared_ptr<Customer>& customer) {
    if (!customer) return;
    const bool waiting =
        std::find(m_customersToDownload.begin(), m_customersToDownload.end(), customer) != m_customersToDownload.end();
    // Its download already ended without a local customer: pick it again so that the action gets an outcome.
    if (!waiting) {
        checkIfExistsAndDownloadCustomer(customer);
        return;
    }
    // Its download failed and waits: try again now.
    if (!m_isDownloadingCustomer) checkAndDownloadCustomerAsynchronously(true);
}

// ---- Downloads ----

void CustomerSearchMainViewController::checkCustomerIfExistsAndDownloadForIndexPath(
    const std::optional<ns::IndexPath>& path) {
    // No path, a negative row and NotFound end here. A row past the end of the list becomes a null
    // customer, which the next method ignores.
    if (!path || path->row < 0 || static_cast<std::size_t>(path->row) == ns::NotFound) return;
    checkIfExistsAndDownloadCustomer(customerAtRow(path->row));
}

// A customer stays in the queue until its download ends without an error or the queue is cleared,
// so a second tap on the same row adds nothing.
void CustomerSearchMainViewController::checkIfExistsAndDownloadCustomer(const std::shared_ptr<Customer>& customer) {
    if (!customer) return;
    if (std::find(m_customersToDownload.begin(), m_customersToDownload.end(), customer) != m_customersToDownload.end())
        return;
    m_customersToDownload.push_back(customer);
    if (m_openProfileWhenSelectCell || openedInEditViewController())
        ZOVProgressHUD::showWithStatus(kLoadingProgressKey);
    // A single hit that was not picked automatically goes through the operation queue. In other
    // cases the download may run directly, which checkAndDownloadCustomerAsynchronously allows for
    // the retail product alone.
    checkAndDownloadCustomerAsynchronously(!m_selectUniqueCustomerFromSearchResults &&
                                           searchResultsMutableArray().size() == 1);
}

// Starts one download at most. It returns without effect when nothing waits, one is running or the
// screen is hidden, so it can be called freely; downloadFinished, downloadCancelled and
// viewDidAppear call it again to keep the queue moving.
void CustomerSearchMainViewController::checkAndDownloadCustomerAsynchronously(bool queued) {
    if (m_customersToDownload.empty() || m_isDownloadingCustomer || !isViewControllerVisible()) return;
    m_isDownloadingCustomer = true;
    // The most recent pick first.
    std::shared_ptr<Customer> listed = m_customersToDownload.back();
    // The download reads its own copy: the list's record stays with the main thread.
    auto work = std::static_pointer_cast<Customer>(listed->copy());
    // Each start takes the next number and the report brings it back. A report numbered 4 thus
    // leaves the busy flag alone once download 5 has begun.
    const std::uint64_t generation = ++m_downloadGeneration;
    // Runs on the calling thread. When that is the main thread, the outcome has been handled
    // before this method returns.
    if (!queued && AppSettings::isRetailProduct()) {
        runDownload(generation, listed, work);
        return;
    }
    std::weak_ptr<CustomerSearchMainViewController> weak = searchSelf();
    // Shared by the operation and its completion block, which may run on different threads; hence
    // atomic and on the heap.
    auto started = std::make_shared<std::atomic<bool>>(false);
    auto operation = ns::Operation::create(
        [weak, generation, listed, work, started](ns::Operation&) {
            started->store(true);
            // From here the screen is held for as long as the download lasts. An operation whose
            // screen has gone before that does nothing.
            auto screen = weak.lock();
            if (!screen) return;
            screen->runDownload(generation, listed, work);
            // The screen is let go of on the main thread.
            ns::dispatchAsync(ns::mainQueue(), [screen = std::move(screen)] {});
        },
        kDownloadOperationName);
    operation->setQueuePriority(ns::Operation::QueuePriority::High);
    operation->setQualityOfService(ns::Operation::QualityOfService::UserInteractive);
    // An operation cancelled before it ran never reports its download: the screen hears of it here, so that its
    // later downloads are not held up.
    operation->setCompletionBlock([weak, generation, started] {
        // An operation that did start reports through runDownload, even when it was cancelled on
        // the way. A second report is not wanted.
        if (started->load()) return;
        ns::dispatchAsync(ns::mainQueue(), [weak, generation] {
            if (auto screen = weak.lock()) screen->downloadCancelled(generation);
        });
    });
    // The list holds weak references for cancelling; those of finished operations are swept out
    // here so that it does not grow with every download.
    std::erase_if(m_downloadOperations, [](const std::weak_ptr<ns::Operation>& op) { return op.expired(); });
    m_downloadOperations.push_back(operation);
    Globals::sharedSingletonInstance()->downloadOperationQueue()->addOperation(operation);
}

// Works on whichever thread it is called. The outcome for the row is handed to the main thread
// before the report that the download has finished, so the row is replaced and its action done
// before the next download can start.
void CustomerSearchMainViewController::runDownload(std::uint64_t generation, const std::shared_ptr<Customer>& listed,
                                                   const std::shared_ptr<Customer>& work) {
    ns::Error error;
    checkServerUpdatesForCustomer(listed, work, &error);
    std::weak_ptr<CustomerSearchMainViewController> weak = searchSelf();
    onMainThread([weak, generation, listed, error] {
        if (auto screen = weak.lock()) screen->downloadFinished(generation, listed, error);
    });
}

// Returns false only when the download failed; the error is then set and the list unchanged. True
// covers a customer fetched, none found and a record that is on the device already. The listed
// record is merely passed on to main-thread blocks, while all reading here is done on the copy.
bool CustomerSearchMainViewController::checkServerUpdatesForCustomer(const std::shared_ptr<Customer>& listed,
                                                                     const std::shared_ptr<Customer>& work,
                                                                     ns::Error* error) {
    if (!listed || !work) return true;
    std::weak_ptr<CustomerSearchMainViewController> weak = searchSelf();
    if (originOf(*work) == kOriginLocal) {
        onMainThread([weak, listed] {
            auto screen = weak.lock();
            if (screen && screen->m_openProfileWhenSelectCell)
                screen->didCustomerSearchTableViewCellProfileButtonTappedForCustomer(listed);
        });
        return true;
    }
    ns::Error failure;
    auto local = CustomerModelMethods::getCustomerFromServerOrLocallyForCustomerFromList(work, &failure);
    // A failed download changes nothing: the customer waits for the next one.
    if (failure.isSet()) {
        ns::setError(error, failure);
        return false;
    }
    // A result counts only if it is now stored on the device. Anything else, null included, is
    // treated as no customer.
    if (local && originOf(*local) == kOriginLocal) {
        // The club, group colour and points the row showed.
        local->setMainClub(work->mainClub());
        local->setMainCustgroupcolor(work->mainCustgroupcolor());
        local->setLoyal(work->loyal());
        local->setLast_customer_term_dbupddate(ns::Value());
        if (CustomerModelMethods::checkAndApplyValidateInfoForCustomer(local))
            CustomerModelMethods::saveValidateInfoForCustomer(local);
        onMainThread([weak, listed, local] {
            if (auto screen = weak.lock()) screen->downloadSucceeded(listed, local);
        });
    } else {
        onMainThread([weak, listed] {
            if (auto screen = weak.lock()) screen->downloadGaveNoCustomer(listed);
        });
    }
    return true;
}

// Puts the stored record in place of the listed one and performs the waiting action if the row is
// still the current one.
void CustomerSearchMainViewController::downloadSucceeded(const std::shared_ptr<Customer>& listed,
                                                         const std::shared_ptr<Customer>& local) {
    // The list may have changed meanwhile (a new search): only a row still holding the listed record is replaced.
    if (auto row = rowOfCustomer(listed)) {
        searchResultsMutableArray()[static_cast<std::size_t>(*row)] = ns::Value(local);
        if (auto cell = std::dynamic_pointer_cast<ModelTableViewCell>(visibleCellAtRow(*row)))
            cell->setModelObject(ns::Value(local));
        // If the user picks row 2 and then row 5 during the download, the end of the first merely
        // refreshes row 2; the action is kept for row 5.
        if (m_indexPathCurrentlyEditing && m_indexPathCurrentlyEditing->section == 0 &&
            m_indexPathCurrentlyEditing->row == *row) {
            performActionForLocalCustomer(local);
            return;
        }
    }
    // No longer the row the user works on: the indicator of its pick goes.
    if (m_openProfileWhenSelectCell || openedInEditViewController()) dismissIndicators();
}

// Marks the record as not on the device, so that a later tap on its profile without a connection
// gives the message at once instead of trying again.
void CustomerSearchMainViewController::downloadGaveNoCustomer(const std::shared_ptr<Customer>& listed) {
    listed->setDataOriginType(kOriginNotLocal);
    auto row = rowOfCustomer(listed);
    if (row)
        if (auto cell = std::dynamic_pointer_cast<ModelTableViewCell>(visibleCellAtRow(*row)))
            cell->setModelObject(ns::Value(listed));
    const bool current = row && m_indexPathCurrentlyEditing && m_indexPathCurrentlyEditing->section == 0 &&
                         m_indexPathCurrentlyEditing->row == *row;
    // The user waited for the page or a document: say that there is no customer to open.
    const bool waited = m_openProfileWhenSelectCell || m_actionToPerform == kActionProfile ||
                        m_actionToPerform == kActionSale || m_actionToPerform == kActionReturn;
    // Returns early because showMessageForNoCustomer removes the indicators itself.
    if (current && waited) {
        showMessageForNoCustomer();
        m_actionToPerform.clear();
        return;
    }
    // Nothing to say (a selection-only picker, or a row no longer current): the indicator of the pick goes.
    if (m_openProfileWhenSelectCell || openedInEditViewController()) dismissIndicators();
}

// After an error the customer stays in the queue and the chain stops, so a dead connection does
// not cause an endless run of attempts; the next one comes from a tap or when the screen appears
// again. Without an error the customer leaves the queue and the next download starts.
void CustomerSearchMainViewController::downloadFinished(std::uint64_t generation,
                                                        const std::shared_ptr<Customer>& listed,
                                                        const ns::Error& error) {
    if (generation == m_downloadGeneration) m_isDownloadingCustomer = false;
    if (error.isSet()) {
        showAlertWithMessage(error.localizedDescription());
        return;
    }
    // Removed before the next start, which takes the last entry and would otherwise fetch the same
    // customer again. If a new search has emptied the queue meanwhile, nothing is found and
    // nothing changes.
    std::erase(m_customersToDownload, listed);
    checkAndDownloadCustomerAsynchronously(true);
}

// Frees the screen after an operation that never ran, then starts what has been picked since. A
// report that belongs to an earlier download is ignored.
void CustomerSearchMainViewController::downloadCancelled(std::uint64_t generation) {
    if (generation != m_downloadGeneration || !m_isDownloadingCustomer) return;
    m_isDownloadingCustomer = false;
    checkAndDownloadCustomerAsynchronously(true);
}

// Cancelling keeps waiting operations from running but does not interrupt one that has begun. That
// one still reports, and the busy flag stays set until it does; its record is then usually no
// longer in the list.
void CustomerSearchMainViewController::clearCustomerDownloadQueue() {
    // Only this screen's downloads: those of other screens (other names, or another search screen) go on.
    for (const auto& weak : m_downloadOperations)
        if (auto operation = weak.lock(); operation && operation->name() == kDownloadOperationName) operation->cancel();
    m_downloadOperations.clear();
    m_customersToDownload.clear();
}

// ---- Notifications ----

void CustomerSearchMainViewController::registerNotificationsForViewController() {
    for (const char* name :
         {kCustomerEditNotification, kNewCustomerNotification, CustomTranslationsAddedLanguageDictionaryNotif,
          UpdateCustomerLoyalsNotif, kExistingCustomerNotification})
        registerNotification(name);
}

void CustomerSearchMainViewController::notificationCenter(const ns::Notification& notification) {
    ModelSearchTableViewController::notificationCenter(notification);
    // This one is left to the base class call above.
    if (notification.name == UpdateCurrentUserNotif) return;
    // Notifications come on the posting thread; the list and its cells belong to the main thread.
    if (ns::isMainThread()) {
        handleNotification(notification);
        return;
    }
    std::weak_ptr<CustomerSearchMainViewController> weak = searchSelf();
    ns::dispatchAsync(ns::mainQueue(), [weak, notification] {
        if (auto screen = weak.lock()) screen->handleNotification(notification);
    });
}

// The customer in the userInfo goes before the notification's object. Null when neither holds one.
std::shared_ptr<Customer> CustomerSearchMainViewController::customerOfNotification(
    const ns::Notification& notification) {
    if (notification.userInfo.isDictionary())
        if (auto customer = notification.userInfo[kCustomerInfoKey].objectAs<Customer>()) return customer;
    return notification.object.objectAs<Customer>();
}

// Changes the list alone. The caller has to bring the table into line afterwards, as a row count
// that differs from the list would ask for rows that are not there.
void CustomerSearchMainViewController::showOnlyCustomer(const std::shared_ptr<Customer>& customer) {
    searchResultsMutableArray() = ns::Array{ns::Value(customer)};
}

// Must run on the main thread, which notificationCenter sees to. Names that match no branch are
// ignored.
void CustomerSearchMainViewController::handleNotification(const ns::Notification& notification) {
    const std::string& name = notification.name;
    if (name == kCustomerEditNotification) {
        auto customer = customerOfNotification(notification);
        // With the customer page on top the list is left alone; viewDidAppear takes over the
        // page's customer when the user comes back.
        if (!customer || isCustomerPageOnTop()) return;
        const std::string code = customer->code().stringValue();
        ns::Array& results = searchResultsMutableArray();
        for (std::size_t row = 0; row < results.size(); ++row) {
            auto listed = results[row].objectAs<Customer>();
            // Matched by code, because the notification may bring another object for the same
            // customer. The first match is replaced and the search ends.
            if (!listed || listed->code().stringValue() != code) continue;
            results[row] = ns::Value(customer);
            if (auto cell = std::dynamic_pointer_cast<ModelSwipeableTableViewCell>(
                    visibleCellAtRow(static_cast<std::int64_t>(row)))) {
                cell->setModelObject(ns::Value(customer));
                if (cell->isSwipableViewOpened()) cell->resetConstraintContstantsToZero(true, true);
            }
            break;
        }
    } else if (name == kNewCustomerNotification) {
        auto customer = customerOfNotification(notification);
        if (!customer || isCustomerPageOnTop() || !isViewControllerVisible()) return;
        // Read afresh when next shown.
        customer->setCustomerTerm(nullptr);
        customer->setLast_customer_term_dbupddate(ns::Value());
        // The next opening builds a new picker, free of the selection just used.
        removeClubPicker();
        m_indexPathCurrentlyEditing.reset();
        m_shouldRefreshCustomersTable = false;
        m_actionToPerform.clear();
        clearCustomerDownloadQueue();
        showOnlyCustomer(customer);
        // The same path as a finished search, so with the option for a unique hit on, the new
        // customer is also picked at once.
        searchViewCompletedSearchWithResultsFromSender(nullptr, true);
        searchViewClearCriteria();
        if (auto search = searchView())
            if (auto field = search->searchTextField()) field->setText("");
    } else if (name == kExistingCustomerNotification) {
        // Only the notification's object is looked at in this case, not its userInfo.
        auto customer = notification.object.objectAs<Customer>();
        if (!customer) return;
        m_actionToPerform.clear();
        searchViewClearCriteria();
        if (auto search = searchView())
            if (auto field = search->searchTextField()) field->setText("");
        clearCustomerDownloadQueue();
        showOnlyCustomer(customer);
        // The row count is set before the reload so that the table asks for exactly the one
        // customer in the list.
        setTableViewRowCount(1);
        if (auto table = searchResultsTableView()) table->reloadData();
        if (m_openProfileWhenSelectCell)
            m_actionToPerform = kActionProfile;
        else
            ZOVProgressHUD::dismiss();
        // The current row before its download, so that a download that ends at once finds it.
        m_indexPathCurrentlyEditing = ns::IndexPath::forRow(0, 0);
        // A record already on the device goes this way too: with the profile flag set,
        // checkServerUpdatesForCustomer opens it without a fetch.
        checkCustomerIfExistsAndDownloadForIndexPath(m_indexPathCurrentlyEditing);
    } else if (name == CustomTranslationsAddedLanguageDictionaryNotif) {
        auto search = searchView();
        auto panel = search ? search->criteriaViewController() : nullptr;
        if (panel && panel->criteriaMutableArray())
            CustomerCriteriaMethods::shared().refreshTranslationsForCriteria(*panel->criteriaMutableArray());
    } else if (name == UpdateCustomerLoyalsNotif) {
        const ns::Value codesValue =
            notification.userInfo.isDictionary() ? notification.userInfo[kLoyalCodesInfoKey] : ns::Value();
        if (!codesValue.isString()) return;
        // The codes come as one text separated by commas: "A1,,B2" gives A1 and B2, the empty
        // piece being dropped.
        std::set<std::string> codes;
        for (const std::string& code : ns::componentsSeparatedBy(codesValue.string(), ","))
            if (!code.empty()) codes.insert(code);
        const ns::Array& results = searchResultsMutableArray();
        for (std::size_t row = 0; row < results.size(); ++row) {
            auto listed = results[row].objectAs<Customer>();
            if (!listed || !codes.count(listed->code().stringValue())) continue;
            listed->setLoyal(ns::Value());
            // On a hidden screen no cell is touched. The flag makes viewDidAppear reload the table
            // once, however many customers changed.
            if (!isViewControllerVisible()) {
                m_shouldRefreshCustomersTable = true;
                continue;
            }
            if (auto cell =
                    std::dynamic_pointer_cast<ModelTableViewCell>(visibleCellAtRow(static_cast<std::int64_t>(row))))
                cell->updateUI();
        }
    }
}

// The kept club list has to be cleared before the picker is updated, or the picker would be given
// the clubs of the previous user.
void CustomerSearchMainViewController::updateCriteriaForUserUpdate() {
    ModelSearchTableViewController::updateCriteriaForUserUpdate();
    clearIuserClubsArray();
    updateClubPickerForUserChange();
}

// ---- Class ----

const ns::Class& CustomerSearchMainViewController::staticClass() {
    // The factory loads the screen from its xib, so one made through its class has its outlets
    // like any other.
    static const ns::Class cls("CustomerSearchMainViewController", &ModelSearchTableViewController::staticClass(),
                               [] { return ZOVViewController::newFromXib<CustomerSearchMainViewController>(); });
    return cls;
}
const ns::Class& CustomerSearchMainViewController::objectClass() const { return staticClass(); }

namespace {
// Opened by name from the application's menu.
[[maybe_unused]] const ns::Class& kCustomerSearchMainViewControllerRegistered =
    CustomerSearchMainViewController::staticClass();
}  // namespace
