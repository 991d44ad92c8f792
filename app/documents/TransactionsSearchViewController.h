// TransactionsSearchViewController: the store's own documents (stock counts, orders, exports, imports, sell-in
// invoices), one page per transaction type that the user's store modules allow, each page listing the temporary
// documents above the finalised ones and filtered by the document criteria. From a row the user opens a document,
// cancels a finalised one or deletes a temporary one; from the add menu the user starts a new document of a type.
// The application menu opens it by class name.
//
//     auto screen = TransactionsSearchViewController::newViewController();   // phone or tablet layout
//     navigation->setViewControllers({screen});
//
// Each page asks for its results the first time its table shows; a page without results is queued and searched
// (one page after another) off the main thread. The store of results and the queue belong to the main thread: a
// search reads its page from a snapshot taken on the main thread and hands its results back through the main
// queue. Cancelling and deleting run on a background queue behind the progress indicator.
//
// Ownership: the outlets, the paged view and the header area are weak (the view tree holds them); the segment
// strip, the add menu, the column headers and the results are held by the screen. Main thread only, except the
// search hooks of the base, which run on the search's background queue.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Menu/ActionMenuButton.h"
#include "Menu/MenuContainerViewControllerDelegate.h"
#include "SlideMenu/SlideMenuDelegate.h"
#include "TableCollectionView/TableCollectionView.h"
#include "ViewClasses/SegmentedButtonsView.h"
#include "criteria/ModelSearchTableViewController.h"

class Dt;
class SegmentedButtonsScrollView;
class SlideMenuView;
class ZOVView;

class TransactionsSearchViewController : public ModelSearchTableViewController,
                                         public SegmentedButtonsViewDelegate,
                                         public ActionMenuButtonDelegate,
                                         public MenuContainerViewControllerDelegate,
                                         public TableCollectionViewDelegate,
                                         public SlideMenuDelegate {
public:
    using Dts = std::vector<std::shared_ptr<Dt>>;
    // A page's results: "0" the temporary documents, "1" the finalised ones, in that order; a key is present
    // only when its list is not empty.
    using PageResults = std::vector<std::pair<std::string, Dts>>;

    static constexpr const char* kNibName = "TransactionsSearchViewController";
    static constexpr const char* kPhoneNibName = "TransactionsSearchMBViewController";
    static constexpr const char* kTempKey = "0";
    static constexpr const char* kFinalKey = "1";
    static constexpr const char* kSameCellIdentifier = "transactionSearchCellIdentifier";
    static constexpr const char* kStoreNotification = "transactionStoreNotification";
    static constexpr std::int64_t kExportImportType = 92;
    static constexpr std::uint64_t kNoPage = std::uint64_t(INT64_MAX);
    static constexpr double kPhoneRowHeight = 95;
    static constexpr double kTabletRowHeight = 51;
    static constexpr double kPhoneSectionHeaderHeight = 35;
    static constexpr double kTabletSectionHeaderHeight = 50;

    // The phone layout on phones, else the tablet layout.
    static std::string xibName();
    // A new screen from its layout; never null once the layouts are registered (at load).
    static std::shared_ptr<TransactionsSearchViewController> newViewController();
    // The screen's scenes, named by a menu entry's "viewControllerIdentifier": each opens on the page of one type.
    static constexpr const char* kOrdersSceneIdentifier = "ordersTransactionsSearchID";
    static constexpr const char* kInvoicesSceneIdentifier = "invoicesTransactionsSearchID";
    static constexpr const char* kInventoriesSceneIdentifier = "inventoriesTransactionsSearchID";
    // A new screen for the scene; a blank or unknown identifier gives the plain screen (first page).
    static std::shared_ptr<TransactionsSearchViewController> newWithSceneIdentifier(const std::string& identifier);
    // The type whose page the screen shows first (none: the first page); set before the screen first shows.
    const std::optional<std::int64_t>& initialTransactionType() const { return m_initialType; }
    void setInitialTransactionType(std::optional<std::int64_t> type) { m_initialType = type; }
    static void registerNibs();

    // ---- Pages ----
    // The page types, in page order (fixed when the view loads).
    const std::vector<std::int64_t>& transactionsTypeArray() const { return m_types; }
    // The types of the pages for the active store sub-modules: 1, 0, then 92 (or 5, or 4), then 7.
    static std::vector<std::int64_t> pageTypesForActiveSubModules();
    // The selected page; 0 without a paged view or selection.
    std::uint64_t getSelectedSection() const;
    // The page's type; none outside the page list.
    std::optional<std::int64_t> getTranTypeNumberForSection(std::uint64_t page) const;
    // The page of a type (4 and 5 fall back to the page 92); kNoPage when none.
    std::uint64_t getSectionForTransactionType(std::int64_t type) const;
    // Selects the page of the type by tapping its segment; nothing when no page fits or it is already selected.
    void selectSectionForTransactionType(std::int64_t type);

    // ---- Results ----
    // The page's results: the stored entry, or a new empty one that queues the page for a search. Null for a page
    // without type.
    const PageResults* getModelResultsDictionaryForSection(std::uint64_t page);
    // The stored entry of a type without queueing anything (null when none).
    const PageResults* storedResultsForType(std::int64_t type) const;
    const std::vector<std::uint64_t>& searchingSectionsMutableArray() const { return m_queue; }
    // Drops every page's results (criteria changed).
    void dropAllResults();

    // ---- Views ----
    std::shared_ptr<TableCollectionView> transactionsCollectionView() const { return m_collection.lock(); }
    std::shared_ptr<ZOVView> tableHeaderView() const { return m_tableHeader.lock(); }
    const std::shared_ptr<SegmentedButtonsScrollView>& segmentedControl() const { return m_segmented; }
    const std::shared_ptr<SlideMenuView>& addMenuView() const { return m_addMenu; }
    // The page's visible table, or null.
    std::shared_ptr<CollectionTableView> tableViewForSection(std::uint64_t page) const;
    // The column header shown for a type (tablets only).
    void addTableHeaderViewForCode(std::int64_t type);

    // ---- Life cycle ----
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillAppearForFirstTime() override;
    void applySkin() override;
    void notificationCenter(const ns::Notification& notification) override;

    // ---- Search hooks ----
    void loadCriteriaForUserAndModelSearchView() override;
    std::optional<ns::Array> executeSystemQueryOrProcedureForCriteria(const Criteria& criteria,
                                                                      ns::Error* error) override;
    void modelSearchViewSearchHasChangedCriteria() override;
    bool shouldAddAndReloadTableForCompletedSearchWithResultsArray(const std::optional<ns::Array>& results) override;
    void searchViewCompletedSearchWithResultsFromSender(const std::shared_ptr<ZOVTextField>& sender,
                                                        bool reload) override;
    void checkResultsArrayForSpalshImage() override {}
    void searchViewDidHelpButtonTapped(const std::shared_ptr<ns::Object>& sender) override;
    void searchViewDidShowCriteriaButtonTapped(const std::shared_ptr<ns::Object>& sender) override;
    void shouldApplyBlurOnTableView(bool apply) override;
    // Enables the clear button when the selected page has a section or a criterion is chosen.
    void refreshCurrentSearchView();

    // ---- Page tables ----
    std::int64_t numberOfSectionsInTableView(ui::TableView& table) override;
    std::int64_t tableViewNumberOfRowsInSection(ui::TableView& table, std::int64_t section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      ns::IndexPath indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& table, ns::IndexPath indexPath) override;
    ui::Float tableViewHeightForHeaderInSection(ui::TableView& table, std::int64_t section) override;
    std::shared_ptr<ui::View> tableViewViewForHeaderInSection(ui::TableView& table, std::int64_t section) override;

    // ---- Paged view and segments ----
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

    // ---- Add menu, row actions, confirmations ----
    void slideMenuViewDidSelectMenuObject(SlideMenuView& menu, const ModelDataPickerObject::Ptr& entry) override;
    void actionMenuButtonDidSelectActionMenuCode(ActionMenuButton& button, std::uint64_t code) override;
    void alertControllerMethodsWithTitleDidSelectAlertActionForAlertActionTypeWithInfoObjectAndAlertTag(
        const std::shared_ptr<ui::ViewController>& alert, const std::string& titleKey, const ui::AlertActionPtr& action,
        std::int64_t type, const std::shared_ptr<ns::Object>& info, std::uint64_t tag) override;
    // Cancels a finalised document or deletes a temporary one (the confirmed action of the title key) on a
    // background queue behind the progress indicator; the page changes and reloads on the main queue.
    void runConfirmedAction(const std::string& titleKey, const std::shared_ptr<Dt>& dt);
    bool menuContainerViewControllerShouldhandlePanGestureRecognizer(MenuContainerViewController& container,
                                                                     ui::GestureRecognizer& recognizer) override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend struct TransactionsSearchViewControllerNib;
    std::shared_ptr<TransactionsSearchViewController> self();
    // The page of a page table (kNoPage for another table).
    std::uint64_t pageOfTable(const ui::TableView& table) const;
    const Dts* groupForIndexPath(ui::TableView& table, std::int64_t section) const;
    void buildAddMenu();
    void buildSegments();
    void configureSearchView();
    // Starts the next queued search (main thread).
    void startSearch();
    // The page and type the next search is for, taken on the main thread.
    void refreshSearchTarget();
    // Stores a page's results (main thread): leaves the queue, starts the next search, reloads the page.
    void storeResults(std::uint64_t page, std::int64_t type, bool fromQueue, PageResults results);
    void reloadPage(std::uint64_t page);
    void clearSelectedPage();

    struct SearchTarget {
        std::uint64_t page{kNoPage};
        std::optional<std::int64_t> type;
        bool fromQueue{false};
    };

    std::vector<std::int64_t> m_types;
    std::optional<std::int64_t> m_initialType;
    std::map<std::int64_t, PageResults> m_results;
    std::map<std::int64_t, std::shared_ptr<ui::View>> m_headers;
    std::vector<std::uint64_t> m_queue;
    std::map<std::uint64_t, std::weak_ptr<CollectionTableView>> m_tables;
    std::shared_ptr<SegmentedButtonsScrollView> m_segmented;
    std::shared_ptr<SlideMenuView> m_addMenu;
    std::weak_ptr<TableCollectionView> m_collection;
    std::weak_ptr<ZOVView> m_tableHeader;
    std::shared_ptr<ui::LayoutConstraint> m_tableHeaderHeight;
    mutable std::mutex m_targetMutex;
    SearchTarget m_target;
    bool m_phoneLayout{false};
};
