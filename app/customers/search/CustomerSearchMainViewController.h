// CustomerSearchMainViewController: the customer search. It searches the device and, when the server is reachable,
// the server, shows both in one list, downloads a server customer into the device when its row is picked (one at a
// time on the shared download queue, the most recent pick first) and only then acts on it: opens the customer page,
// or hands the customer to the form that embeds the screen. Its footer offers the start of a new customer in one of
// the user's clubs. CustomerSearchViewController, the stand-alone screen of the menu, adds the rows' swipe actions
// and the anonymous customer's panel.
//
// Embedded in a form (the customer picker):
//
//     auto search = ZOVViewController::newFromXib<CustomerSearchMainViewController>();  // nib of the search base
//     search->setOpenedInEditViewController(true);
//     search->setCustomerSearchDelegate(picker);          // receives the local customer the user picks
//     search->setOpenForSelectAndAddCustomer(true);       // optional: also offer the start of a new customer
//     search->setSelectUniqueCustomerFromSearchResults(true);
//
// Modes, fixed at the first appearance: stand-alone (footer, panels, notifications, a tap opens the customer page
// as the settings say), embedded for selection only (no footer, no notifications, the pick goes to the delegate)
// and embedded for selection and creation (openForSelectAndAddCustomer: footer with the add-customer button,
// notifications, the pick still goes to the delegate).
//
// A row that is not a local customer is downloaded before anything is done with it: picking it makes it the current
// row, the download runs as an operation "Donwload_Customer" of the shared download queue (in the retail edition a
// tap in a list of several rows downloads on the calling thread) and, once the customer is local, the row shows the
// local record and the waiting action (profile, sale, return) runs. A failed download is reported and the customer
// waits for the next download.
//
// Ownership: the kept customer page, the club picker, the panel area, the result list and the customers waiting for
// download are held strongly; the delegate weakly. Threads: main thread, except the search hook (a background queue
// of the search view) and the downloads (the shared download queue); the result list, the current row, the waiting
// action and the waiting customers are read and changed on the main thread only (the search hook's resets and a
// download's outcome are handed to the main queue). Notifications may come on any thread; they are handled on the
// main queue.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Menu/MenuContainerViewControllerDelegate.h"
#include "ModelDataPicker/ModelDataPickerViewControllerDelegate.h"
#include "criteria/ModelSearchTableViewController.h"

class Club;
class Customer;
class CustomerContainerViewController;
class CustomerSearchMainViewController;
class ModelDataPickerCollectionViewController;
namespace ns {
class Operation;
}

class CustomerSearchViewControllerDelegate {
public:
    virtual ~CustomerSearchViewControllerDelegate() = default;
    // The customer the user picked, always a customer of the device.
    virtual void customerSearchViewControllerDidSelectCustomer(CustomerSearchMainViewController& screen,
                                                               const std::shared_ptr<Customer>& customer) = 0;
};

class CustomerSearchMainViewController : public ModelSearchTableViewController,
                                         public ModelDataPickerViewControllerDelegate,
                                         public MenuContainerViewControllerDelegate {
public:
    using Clubs = std::vector<std::shared_ptr<Club>>;

    // Notifications the screen follows (besides the base's user change).
    static constexpr const char* kNewCustomerNotification = "customerNewNotification";
    static constexpr const char* kExistingCustomerNotification = "customerExistingNotification";
    static constexpr const char* kCustomerEditNotification = "CustomerEditUpdateNotif";
    // The name of this screen's download operations on the shared download queue.
    static constexpr const char* kDownloadOperationName = "Donwload_Customer";
    // Waiting actions (actionToPerform), also the keys of the rows' swipe buttons.
    static constexpr const char* kActionProfile = "buttonProfile";
    static constexpr const char* kActionSale = "buttonSale";
    static constexpr const char* kActionReturn = "labelReturn";
    // Footer keys.
    static constexpr const char* kAddCustomerKey = "buttonAddCustomer";
    static constexpr const char* kDefCustomerKey = "buttonDefCustomer";
    // The domain of the two search errors the screen reports without the connection-error prefix: too few
    // characters in a word (code 0) and too many customers on the server (code 123456).
    static constexpr const char* kSearchLimitErrorDomain = "maximumRecordsCustomerList";
    static constexpr double kCustomerRowHeight = 98;
    // The panel area's heights and its animation.
    static constexpr double kDefCustomerPanelHeight = 110;
    static constexpr double kClubPickerPanelHeight = 140;
    static constexpr double kPanelAnimationDuration = 0.4;
    // The customer-profile module: the add-customer button needs it.
    static constexpr std::uint64_t kCustomerProfileModule = 30;

    // ---- Modes, fixed before the first appearance ----
    bool openProfileWhenSelectCell() const { return m_openProfileWhenSelectCell; }
    void setOpenProfileWhenSelectCell(bool on) { m_openProfileWhenSelectCell = on; }
    bool openForSelectAndAddCustomer() const { return m_openForSelectAndAddCustomer; }
    void setOpenForSelectAndAddCustomer(bool on) { m_openForSelectAndAddCustomer = on; }
    bool selectUniqueCustomerFromSearchResults() const { return m_selectUniqueCustomerFromSearchResults; }
    void setSelectUniqueCustomerFromSearchResults(bool on) { m_selectUniqueCustomerFromSearchResults = on; }
    // Held weakly.
    std::shared_ptr<CustomerSearchViewControllerDelegate> customerSearchDelegate() const {
        return m_customerSearchDelegate.lock();
    }
    void setCustomerSearchDelegate(const std::shared_ptr<CustomerSearchViewControllerDelegate>& delegate) {
        m_customerSearchDelegate = delegate;
    }
    // Embedded for selection only: no footer, no notifications.
    bool isEmbeddedForSelectionOnly() const { return openedInEditViewController() && !m_openForSelectAndAddCustomer; }

    // ---- State (main thread) ----
    // A download of a listed customer is running or queued.
    bool isDownloadingCustomer() const { return m_isDownloadingCustomer; }
    bool shouldRefreshCustomersTable() const { return m_shouldRefreshCustomersTable; }
    void setShouldRefreshCustomersTable(bool on) { m_shouldRefreshCustomersTable = on; }
    // The logged-in user's clubs, read on first use (Club::fetchIuserClubsList); empty when the user has none.
    const Clubs& iuserClubsArray();
    // Forgets the clubs: the next use reads them again.
    void clearIuserClubsArray() { m_iuserClubs.reset(); }
    // The row the user works on (tapped, or whose swipe buttons are open); none when there is none.
    const std::optional<ns::IndexPath>& indexPathCurrentlyEditing() const { return m_indexPathCurrentlyEditing; }
    void setIndexPathCurrentlyEditing(std::optional<ns::IndexPath> path) { m_indexPathCurrentlyEditing = path; }
    // The waiting action: "" (none), kActionProfile, kActionSale or kActionReturn.
    const std::string& actionToPerform() const { return m_actionToPerform; }
    void setActionToPerform(std::string action) { m_actionToPerform = std::move(action); }
    // The kept customer page (made on first opening, dropped by a new search or the search field's clear button);
    // null while there is none.
    const std::shared_ptr<CustomerContainerViewController>& customerContainerViewController() const {
        return m_customerContainerViewController;
    }
    // The picked customers whose download has not completed, oldest pick first.
    const std::vector<std::shared_ptr<Customer>>& customersToDownloadArray() const { return m_customersToDownload; }
    // The listed customer of a row of the result list (section 0), or null.
    std::shared_ptr<Customer> customerAtRow(std::int64_t row) const;

    // ---- Footer panels (main thread) ----
    bool isDefCustomerViewOpened() const { return m_isDefCustomerViewOpened; }
    bool isClubCollectionViewOpened() const { return m_isClubCollectionViewOpened; }
    // The panel area above the footer bar, made on first use (null while the screen has no footer bar).
    std::shared_ptr<ZOVView> bottomContainerView();
    // The panel area's height: 0 closed, kDefCustomerPanelHeight or kClubPickerPanelHeight; null before the area.
    std::shared_ptr<ui::LayoutConstraint> bottomContainerViewHeightConstraint() const {
        return m_bottomContainerViewHeightConstraint.lock();
    }
    // The club picker, made on first use over the user's clubs and shown in the panel area.
    std::shared_ptr<ModelDataPickerCollectionViewController> modelDataPickerVC();
    // The club picker when it was made, without making it.
    const std::shared_ptr<ModelDataPickerCollectionViewController>& existingModelDataPickerVC() const {
        return m_modelDataPickerVC;
    }
    // The panel area's height now (0 without the area).
    double panelHeight() const;

    // ---- Operations ----
    // Registers the customer notifications the screen follows (stand-alone, or embedded with creation).
    virtual void registerNotificationsForViewController();
    // Opens the kept customer page for the customer: the no-customer message when the customer has no main club
    // among the user's clubs (read from the database when the record has none); else, on the main queue, the page
    // takes the customer and is pushed unless a customer page is on top. Any thread.
    void openCustomerProfileForCustomer(const std::shared_ptr<Customer>& customer);
    // The error alert "alertMessageNoCustomer", the indicators dismissed, on the main queue. Any thread.
    void showMessageForNoCustomer();
    // The profile action of a row: a local customer opens (its club read on a background queue), a row that cannot
    // be downloaded (3, or 4 offline) shows the no-customer message, any other row waits for its download.
    void didCustomerSearchTableViewCellProfileButtonTappedForCustomer(const std::shared_ptr<Customer>& customer);
    // Clears the waiting action; every visible row but the current one closes its buttons and is deselected.
    void deselectCurrentEditingTableViewCell();
    // checkIfExistsAndDownloadCustomer for the customer of the row (nothing for none or a row outside the list).
    void checkCustomerIfExistsAndDownloadForIndexPath(const std::optional<ns::IndexPath>& path);
    // Adds the customer to the waiting customers (once) and starts the downloads.
    void checkIfExistsAndDownloadCustomer(const std::shared_ptr<Customer>& customer);
    // Starts the download of the most recent pick when one waits, none runs and the screen is visible: an operation
    // of the shared download queue, or (retail edition, not queued) on the calling thread.
    void checkAndDownloadCustomerAsynchronously(bool queued);
    // The download of one listed customer (`listed`, the list's record), working on `work` (a copy taken on the
    // main thread): the local record brought up to date from the server; its outcome (row replaced, waiting action,
    // or the row marked as failed) is handed to the main queue, or done at once on the main thread. Answers false
    // with the error set when the download failed. Any thread.
    bool checkServerUpdatesForCustomer(const std::shared_ptr<Customer>& listed, const std::shared_ptr<Customer>& work,
                                       ns::Error* error);
    // Acts on a local customer: embedded, hands it to the delegate; else runs the waiting action (or opens the page
    // when a tap does so).
    void performActionForLocalCustomer(const std::shared_ptr<Customer>& customer);
    // Cancels this screen's queued downloads and forgets the waiting customers.
    void clearCustomerDownloadQueue();
    // Starts an action (a swipe or panel key) for the customer; nothing here (the stand-alone screen does it).
    virtual void completeActionType(const std::string& actionKey, const std::shared_ptr<Customer>& customer) {
        (void)actionKey, (void)customer;
    }

    // ---- Footer and panels ----
    // Hands the footer keys to the footer bar.
    virtual void prepareBottomMenuItems();
    // The footer keys: none when embedded for selection only; else kAddCustomerKey when the customer-profile
    // module is active and the current store allows adding customers.
    virtual std::optional<std::vector<std::string>> customerModulesForFooterButtonsArray();
    // A footer button: the anonymous customer's panel opens or closes; the add-customer button opens or closes the
    // club picker, or starts the new customer at once for the user's one club.
    void cellActionViewDidButtonTapped(ModelTableViewCellActionView& view, ZOVButton& button) override;
    // Opens (show) or closes the panel of the key, animated.
    void showHideDefCustomerView(bool show, const std::string& key);
    // The footer button of the open panel (no key) or of the key: with callBack its panel toggles; its look toggles.
    void hideDefCustomerViewWithCallBack(bool callBack, const std::optional<std::string>& key);
    // Closes whichever panel is open.
    void hideDefCustomerView();
    void didBlurViewTapped() override;
    // The club picker's choice: the new customer starts in the first chosen club, and the panel closes.
    void didModelDataPickerDoneButtonTappedWithSelectedItemsArray(ModelDataPickerViewController& list,
                                                                  ns::Array selection) override;
    // The club picker lives in the panel area, never presented: a choice is reported without closing it.
    std::optional<bool> modelDataPickerViewControllerShouldDismiss(ModelDataPickerViewController&,
                                                                   const ns::Array&) override {
        return false;
    }
    void startNewCustomerWithSelectedClubs(const ns::Array& clubs);
    // The consent screen first when the club's consent parameters for this store say so (gdpr_step 1), else the
    // new-customer pages; the event "New_Customer_Search" is recorded.
    void checkTermParamForStoreForNewCustomerWithClub(const std::shared_ptr<Club>& club);
    void presentCustomerNewPageViewControllerWithClub(const std::shared_ptr<Club>& club);

    // ---- Hooks of the search bases ----
    void viewDidLoad() override;
    void viewWillAppearForFirstTime() override;
    // The stand-alone screen at the root of its navigation hides that navigation's bar: the main screen's bar
    // names it; the customer page it pushes shows the bar with its way back.
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void applySkin() override;
    void loadCriteriaForUserAndModelSearchView() override;
    // On the search thread: the resets (on the main queue), the minimum characters of each word of the search-bar
    // text, then both searches.
    std::optional<ns::Array> executeSystemQueryOrProcedureForCriteria(const Criteria& criteria,
                                                                      ns::Error* error) override;
    std::string getAlertMessageStringForError(const ns::Error& error) override;
    void searchViewCompletedSearchWithResultsFromSender(const std::shared_ptr<ZOVTextField>& sender,
                                                        bool reload) override;
    void searchViewDidShowCriteriaButtonTapped(const std::shared_ptr<ns::Object>& sender) override;
    void modelSearchTextFieldShouldBeginEditing(ui::TextField& field) override;
    void searchViewDidSearchTextFieldClearButtonTapped(ui::View& field) override;
    void updateCriteriaForUserUpdate() override;
    void notificationCenter(const ns::Notification& notification) override;
    std::shared_ptr<ui::Nib> tableViewCellNibToRegister() override;

    // ---- Table ----
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      ns::IndexPath indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& table, ns::IndexPath indexPath) override;
    bool tableViewCanEditRowAtIndexPath(ui::TableView&, ns::IndexPath) override { return false; }
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, ns::IndexPath indexPath) override;

    // ---- Side menu: swipes over the list never open it ----
    bool menuContainerViewControllerShouldhandlePanGestureRecognizer(MenuContainerViewController& container,
                                                                     ui::GestureRecognizer& recognizer) override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    std::shared_ptr<CustomerSearchMainViewController> searchSelf();
    // Handles a customer notification on the main thread.
    virtual void handleNotification(const ns::Notification& notification);
    // The row of the customer in the list (by identity), or none.
    std::optional<std::int64_t> rowOfCustomer(const std::shared_ptr<Customer>& customer) const;
    // The visible cell of the row, or null.
    std::shared_ptr<ui::TableViewCell> visibleCellAtRow(std::int64_t row) const;
    // Makes sure a waiting action on the row's customer gets its outcome: a customer whose download already
    // ended is picked again, one whose download failed is tried again.
    void ensureDownloadForWaitingAction(const std::shared_ptr<Customer>& customer);

private:
    // The search's resets; main thread.
    void resetForNewSearch();
    // The outcome of a download on the main thread.
    void downloadSucceeded(const std::shared_ptr<Customer>& listed, const std::shared_ptr<Customer>& local);
    void downloadGaveNoCustomer(const std::shared_ptr<Customer>& listed);
    void downloadFinished(std::uint64_t generation, const std::shared_ptr<Customer>& listed, const ns::Error& error);
    // A queued download was cancelled before it ran: the screen may download again.
    void downloadCancelled(std::uint64_t generation);
    // The download step: the download, then the bookkeeping on the main queue.
    void runDownload(std::uint64_t generation, const std::shared_ptr<Customer>& listed,
                     const std::shared_ptr<Customer>& work);
    void dismissIndicators();
    // The list becomes this one customer.
    void showOnlyCustomer(const std::shared_ptr<Customer>& customer);
    void updateClubPickerForUserChange();
    void removeClubPicker();
    // The customer of a customer notification: user information "Customer", else the object.
    static std::shared_ptr<Customer> customerOfNotification(const ns::Notification& notification);
    bool isCustomerPageOnTop() const;

    std::weak_ptr<CustomerSearchViewControllerDelegate> m_customerSearchDelegate;
    bool m_openProfileWhenSelectCell{false};
    bool m_openForSelectAndAddCustomer{false};
    bool m_selectUniqueCustomerFromSearchResults{false};
    bool m_isDownloadingCustomer{false};
    bool m_shouldRefreshCustomersTable{false};
    bool m_isDefCustomerViewOpened{false};
    bool m_isClubCollectionViewOpened{false};
    std::optional<Clubs> m_iuserClubs;
    std::optional<ns::IndexPath> m_indexPathCurrentlyEditing;
    std::string m_actionToPerform;
    std::shared_ptr<CustomerContainerViewController> m_customerContainerViewController;
    std::vector<std::shared_ptr<Customer>> m_customersToDownload;
    // This screen's download operations not yet finished, and the number of the latest download started.
    std::vector<std::weak_ptr<ns::Operation>> m_downloadOperations;
    std::uint64_t m_downloadGeneration{0};
    std::shared_ptr<ZOVView> m_bottomContainerView;
    std::weak_ptr<ui::LayoutConstraint> m_bottomContainerViewHeightConstraint;
    std::shared_ptr<ModelDataPickerCollectionViewController> m_modelDataPickerVC;
};
