// UserTransactionsViewController: the history tab of the user page: what was done on this device in the current
// store during a period (documents, exchanges, appointments and activities, customer registrations,
// recommendations, consultations), one page per category and grouped by day, newest first. From a row's action
// button the user opens, cancels or deletes the entry. A second instance in unfinished-documents mode lists the
// device's unfinished documents; the history tab opens it from a button that shows their number.
//
//     auto history = ZOVViewController::newFromStoryboard<UserTransactionsViewController>();   // "Users" scene
//     auto same = ns::Class::named("UserTransactionsViewController")->create();             // as the user page does
//     auto temps = UserTransactionsViewController::newTempTransactionsViewController();     // unfinished mode
//
// The rows are read (UserTransactionsObject) on the main thread at the first data-source call after they were
// dropped (period change, delete, a notification of a change inside the period). A failed read is shown (an alert
// and the page's message), never taken for an empty history.
// Ownership: the views are held by the view tree (weak here); rows and grouped rows by the screen. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Filter/FilterViewControllerDelegate.h"
#include "Menu/ActionMenuButton.h"
#include "TableCollectionView/TableCollectionView.h"
#include "ViewClasses/SegmentedButtonsView.h"
#include "ZOVClasses/AlertControllerMethods.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVViewController.h"
#include "loyalty/UserTransactionsObject.h"
#include "shell/UsersFilterDelegate.h"
#include "ui/TableView.h"

class FilterButton;
class SelectPeriodObject;
class UserTransactionsTableViewCell;
class ZOVButton;
class ZOVLabel;
class ZOVView;

class UserTransactionsViewController : public ZOVViewController,
                                       public ui::TableViewDataSource,
                                       public ui::TableViewDelegate,
                                       public TableCollectionViewDelegate,
                                       public SegmentedButtonsViewDelegate,
                                       public ActionMenuButtonDelegate,
                                       public FilterViewControllerDelegate,
                                       public UsersFilterDelegate,
                                       public TopContainerViewControllerDelegate,
                                       public AlertControllerMethodsDelegate {
public:
    using Rows = UserTransactionsObject::Rows;
    // One day of a page: its start and its rows in list order.
    struct Day {
        ns::Date date;
        Rows rows;
    };

    static constexpr const char* kStoryboardIdentifier = "userTransactionsViewControllerID";
    static constexpr const char* kHeaderIdentifier = "UserTransactionsHeaderIdentifier";
    static constexpr double kRowHeight = 50;
    static constexpr double kDayHeaderHeight = 55;
    // The fixed list a caption's position in gives its page's category (0 all, 1 activities, 2 documents,
    // 3 customers).
    static const std::vector<std::string>& categoryCaptions();
    // Notifications this screen posts and observes.
    static constexpr const char* kActivityNotification = "customerActivityNotification";
    static constexpr const char* kSalesNotification = "transactionSalesNotification";
    static constexpr const char* kTempDeleteNotification = "transactionTempDeleteNotifNotification";
    static constexpr const char* kExchangesNotification = "transactionExchangesNotification";
    static constexpr const char* kExchangesCancelNotification = "transactionExchangesCancelNotification";
    static constexpr const char* kCustomerNewNotification = "customerNewNotification";
    static constexpr const char* kCustomerPrNotification = "customerPrNotification";
    static constexpr const char* kConsultationNotification = "customerConsultationNotif";

    static std::optional<std::string> storyboardName() { return "Users"; }
    static std::optional<std::string> storyboardIdentifier() { return kStoryboardIdentifier; }
    static void registerStoryboardScene();
    // A new screen from the storyboard in unfinished-documents mode.
    static std::shared_ptr<UserTransactionsViewController> newTempTransactionsViewController();

    // ---- State ----
    bool shouldShowTempTransactions() const { return m_showTemps; }
    void setShouldShowTempTransactions(bool on) { m_showTemps = on; }
    bool shouldRefreshData() const { return m_shouldRefreshData; }
    // Raised: refreshes now when the screen is visible and has appeared once; else marks every page.
    void setShouldRefreshData(bool refresh);
    std::int64_t userFilter() const { return m_userFilter; }
    // Shows or hides the header row's user column (hidden for 1), regroups and refreshes the pages.
    void setUserFilter(std::int64_t filter);
    const std::optional<std::pair<ns::Date, ns::Date>>& datesArray() const { return m_dates; }
    // The period shown: drops the rows and raises shouldRefreshData.
    void setDatesArray(const std::optional<std::pair<ns::Date, ns::Date>>& dates);
    // The rows, read when they were dropped. Empty after a failed read (see fetchError).
    const Rows& userTransactionsArray();
    void setUserTransactionsArray(std::optional<Rows> rows);
    // The text of the last failed read; none after a successful one.
    const std::optional<std::string>& fetchError() const { return m_fetchError; }
    const std::vector<std::string>& translationsArray();

    // ---- Refreshing ----
    void refreshTableViewData();
    // A period entry with both dates becomes the period; refreshes now with `refresh`, else raises the flag.
    void applyFilterPeriodObject(const std::shared_ptr<SelectPeriodObject>& period, bool refresh);
    // Applies section 2's single entry, without refreshing.
    void checkAndApplyNewFilterDictionary(const FilterDictionary& dictionary);

    // ---- Pages ----
    // The page of a page table; none for another table.
    std::optional<std::uint64_t> getTransactionGroupForTableView(const ui::TableView& table) const;
    // The category of a page table (0 all, 1 activities, 2 documents, 3 customers).
    std::int64_t getSelectedSegmentForTableView(const ui::TableView& table);
    const std::vector<Day>& getTransactionsArrayForTableView(const ui::TableView& table);
    const Rows* getTransactionsArrayForTableView(const ui::TableView& table, std::int64_t section);
    std::optional<ns::Date> getTransactionsDateForTableView(const ui::TableView& table, std::int64_t section);
    // The title of a day's header: "labelToday", "labelYesterday" (as keys) or the day's display date.
    static std::string dayHeaderTitle(const ns::Date& day, bool* isKey);

    // ---- Views ----
    std::shared_ptr<TableCollectionView> transactionsCollectionView() const { return m_collection.lock(); }
    std::shared_ptr<SegmentedButtonsView> segmentedButtonsView() const { return m_segments.lock(); }
    std::shared_ptr<ZOVView> topContainerView() const { return m_topContainer.lock(); }
    std::shared_ptr<ZOVView> headerContainerView() const { return m_headerContainer.lock(); }
    std::shared_ptr<FilterButton> filterButton() const { return m_filterButton.lock(); }
    std::shared_ptr<ZOVButton> customerDtTempsButton() const { return m_tempsButton.lock(); }
    // The button's number bubble (null until the skin enabled it).
    std::shared_ptr<ZOVLabel> customerDtTempsBadgeLabel() const;
    const std::shared_ptr<UserTransactionsTableViewCell>& headerView() const { return m_headerView; }
    // The page's table when it is shown.
    std::shared_ptr<CollectionTableView> tableViewForPage(std::uint64_t page);

    void initializeTopContainerViewSubViews();
    void loadFilterView();
    // Opens the unfinished-documents screen in the modal container.
    void didCustomerDtTempButtonTapped(const std::shared_ptr<ns::Object>& sender);

    // ---- Life cycle ----
    void viewWillAppearForFirstTime() override;
    void viewDidAppear(bool animated) override;
    void applySkin() override;
    void applyLanguage() override;
    void notificationCenter(const ns::Notification& notification) override;

    // ---- Tables ----
    std::int64_t numberOfSectionsInTableView(ui::TableView& table) override;
    std::int64_t tableViewNumberOfRowsInSection(ui::TableView& table, std::int64_t section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      ns::IndexPath indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& table, ns::IndexPath indexPath) override;
    ui::Float tableViewHeightForHeaderInSection(ui::TableView& table, std::int64_t section) override;
    std::shared_ptr<ui::View> tableViewViewForHeaderInSection(ui::TableView& table, std::int64_t section) override;
    std::optional<ns::IndexPath> tableViewWillSelectRowAtIndexPath(ui::TableView&, ns::IndexPath) override {
        return std::nullopt;  // rows act only through their action button
    }

    // ---- Paged view and captions ----
    void tableCollectionViewDidInitializedTableView(TableCollectionView& view,
                                                    const std::shared_ptr<CollectionTableView>& table,
                                                    ns::IndexPath indexPath) override;
    void tableCollectionViewWillDisplayTableView(TableCollectionView& view,
                                                 const std::shared_ptr<CollectionTableView>& table,
                                                 ns::IndexPath indexPath) override;
    void tableCollectionViewDidScrolledToSection(
        TableCollectionView& view, std::uint64_t section, std::uint64_t fromSection, bool byDragging,
        const std::vector<std::shared_ptr<CollectionTableView>>& visibleTableViews) override;
    bool tableCollectionViewShouldReloadTableView(TableCollectionView& view, CollectionTableView& table) override;
    void tableCollectionViewDidReloadTableView(TableCollectionView& view, CollectionTableView& table) override;
    void segmentedButtonsViewDidButtonTapped(SegmentedButtonsView& view, const std::shared_ptr<ZOVButton>& button,
                                             std::uint64_t newSegment, std::uint64_t previousSegment) override;

    // ---- Filters ----
    bool filterViewControllerShouldApplySelectedValues(FilterViewController&, const std::vector<ns::Date>&,
                                                       const ModelDataPickerObject::Ptr&, std::uint64_t) override {
        return true;
    }
    void filterViewControllerDidApplyFilterDictionary(FilterViewController&, const FilterDictionary& current,
                                                      const FilterDictionary& changed) override;
    void usersFilterViewDidSelectedUsersFilter(UsersSelectionView* view, std::int64_t filter) override;

    // ---- Row actions and confirmations ----
    void actionMenuButtonDidSelectActionMenuCode(ActionMenuButton& button, std::uint64_t code) override;
    void alertControllerMethodsWithTitleDidSelectAlertActionForAlertActionTypeWithInfoObjectAndAlertTag(
        const std::shared_ptr<ui::ViewController>& alert, const std::string& titleKey, const ui::AlertActionPtr& action,
        std::int64_t type, const std::shared_ptr<ns::Object>& info, std::uint64_t tag) override;
    // Cancels the document (Dt) or exchange (Gt): saves, refreshes the customer's points and tells the others.
    void cancelSubject(const std::shared_ptr<ns::Object>& subject);
    // Deletes the unfinished document; a failure is shown and nothing changes.
    void deleteTempDocument(const std::shared_ptr<ns::Object>& subject);
    void topContainerViewControllerDidDismissedForViewControllerWithReturnedObject(
        TopContainerViewController& container, const std::shared_ptr<ui::ViewController>& contained,
        const std::shared_ptr<ns::Object>& returned) override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend struct UserTransactionsViewControllerNib;
    std::shared_ptr<UserTransactionsViewController> self();
    void dropRows();
    void updateTempsButton(std::int64_t count);
    void showFetchErrorOnce();
    void applySelectedSegmentForPage(std::uint64_t page);

    bool m_showTemps{false};
    bool m_shouldRefreshData{false};
    bool m_fetchErrorShown{true};
    std::int64_t m_userFilter{0};
    std::optional<std::pair<ns::Date, ns::Date>> m_dates;
    std::optional<Rows> m_rows;
    std::shared_ptr<ns::Object> m_alertSubject;  // the record a shown confirmation is about
    std::optional<std::string> m_fetchError;
    std::map<std::uint64_t, std::vector<Day>> m_grouped;
    std::optional<std::vector<std::string>> m_captions;
    std::shared_ptr<UserTransactionsTableViewCell> m_headerView;
    std::weak_ptr<TableCollectionView> m_collection;
    std::weak_ptr<SegmentedButtonsView> m_segments;
    std::weak_ptr<ZOVView> m_topContainer;
    std::weak_ptr<ZOVView> m_headerContainer;
    std::weak_ptr<FilterButton> m_filterButton;
    std::weak_ptr<ZOVView> m_filterGround;
    std::weak_ptr<ZOVButton> m_tempsButton;
    std::weak_ptr<ui::View> m_segmentsHolder;
};
