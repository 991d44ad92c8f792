// TransactionsMainViewController: the base of every store-document screen. It owns one document engine
// (TransactionsObject) and shows the document's lines in a table, with the item search embedded above it. It keeps
// the table in step with the engine's line list, filters the shown lines by the search's line filter field, keeps
// one line focused (highlighted) and at most one expanded, deletes a line on a swipe, adds the items chosen in the
// item search, answers the engine's request for a quantity and offers the batch numbers of a new line.
//
//     class DocumentScreen : public TransactionsMainViewController {     // the header, totals and saving
//         std::string getCellXibName() override { return "TransactionItemsTableViewCell"; }
//         double openedRowHeight() override { return 270; }
//     };
//     auto screen = ZOVViewController::newFromXib<DocumentScreen>();    // the nib of this class (tablets)
//     screen->createTransactionWithDocCode("RS", customer);            // or editTransaction(header)
//     // shown: the lines load once, on the first appearance
//
// The screen knows nothing of the header, totals, alerts or saving: subclasses add them through the hooks below.
// Engine errors are reported by the engine or the subclass; requests with missing input (a missing line, a line not
// shown, an empty list) do nothing.
//
// Refreshing: every change of the engine's lines reaches the table through refreshTransactionItemsTableView, which
// runs on a later turn of the main queue. A refresh asked for while one is waiting there is kept: its lines are
// merged into one follow-up refresh that runs right after, and every waiting callback is called, so that nothing
// that waits on a refresh (the batch-number list of a new line) is lost.
//
// Ownership: the engine, the constraint that ties the item search to the header and the lists strongly; the item
// search, the outlets, the focused and the expanded line weakly (a line the engine drops is neither any more).
// Threads: main thread only. Adding two or more items at once runs behind the progress indicator, on a later turn
// of the main queue (the engine and its listeners are main-thread objects).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "EditTableViewController/EditTextViewDelegateProtocol.h"
#include "ModelDataPicker/ModelDataPickerViewControllerDelegate.h"
#include "ModelDataPicker/ResizableTableViewCell.h"
#include "ModelDataPicker/SearchClasses/SearchViewTextFieldDelegate.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVScrollViewController.h"
#include "documents/ItemSearchViewControllerDelegate.h"
#include "documents/TransactionsObjectDelegate.h"
#include "ns/Value.h"
#include "ui/TableView.h"

class Customer;
class Dt;
class Item;
class ItemSearchViewController;
class ModelDataPickerTableViewController;
class NEBOrmModel;
class Pt;
class TransactionsObject;
class TransactionsTableViewCell;
class ZOVTableView;
class ZOVView;
namespace ui {
class LayoutConstraint;
}

class TransactionsMainViewController : public ZOVScrollViewController,
                                       public ui::TableViewDataSource,
                                       public ui::TableViewDelegate,
                                       public ItemSearchViewControllerDelegate,
                                       public SearchViewTextFieldDelegate,
                                       public TransactionsObjectDelegate,
                                       public ModelDataPickerViewControllerDelegate,
                                       public TopContainerViewControllerDelegate,
                                       public ResizableTableViewCellDelegate,
                                       public EditTextViewDelegateProtocol {
public:
    using Pts = std::vector<std::shared_ptr<Pt>>;
    using Items = std::vector<std::shared_ptr<Item>>;
    // A refresh's callback: YES once the table follows the engine.
    using RefreshCompletion = std::function<void(bool finished)>;
    // The row of a line chosen by selectCellForPtModel, with its path (the row is null when it is not on screen).
    using SelectCompletion = std::function<void(const std::shared_ptr<TransactionsTableViewCell>&, ns::IndexPath)>;

    static constexpr const char* kNibName = "TransactionsMainViewController";
    static constexpr const char* kCellIdentifier = "TransactionTableViewCellIdentifier";
    static constexpr const char* kCellXibName = "TransactionsTableViewCell";
    static constexpr double kDefaultRowHeight = 71;
    // Rows of any table other than the line list.
    static constexpr double kOtherTableRowHeight = 60;
    // The item search container: its height (unless the embedded search's bar is of another height, which it then
    // takes, so that the bar is not cut), and its height while the barcode scanner is open.
    static constexpr double kItemSearchHeight = 50;
    static constexpr double kItemSearchScannerHeight = 280;
    static constexpr double kResizeAnimationDuration = 0.4;
    static constexpr double kSelectTransitionDuration = 0.45;
    // The item search's list modes: the search with a line filter field to switch to; the filter field alone.
    static constexpr std::int64_t kListModeSearch = 1;
    static constexpr std::int64_t kListModeFilterOnly = 2;
    // The batch-number list.
    static constexpr double kBatchNumberRowHeight = 55;
    static constexpr std::int64_t kBatchNumberSearchViewType = 2;
    static constexpr std::uint64_t kBatchNumberSizeStyle = 2;
    static constexpr const char* kBatchNumberTitleKey = "labelTitleSelectItemBatchNumber";
    static constexpr const char* kProgressKey = "progressLoading";

    static std::string xibName() { return kNibName; }
    // Registers the nib (done once, also when the library loads).
    static void registerNib();

    // ---- Opening a document (forwarded to the engine) ----
    void createTransactionWithDocCode(const std::string& docCode, const std::shared_ptr<Customer>& customer);
    void createTransactionWithDocCode(const std::string& docCode, const std::optional<std::string>& customerCode);
    void editTransaction(const std::shared_ptr<Dt>& dt);

    // ---- State ----
    // The engine, made on first read by newTransactionObject, with this screen as a listener.
    const std::shared_ptr<TransactionsObject>& tranObject();
    // Set by whoever opens the screen; never called here.
    std::shared_ptr<ns::Object> transactionDelegate() const { return m_transactionDelegate.lock(); }
    void setTransactionDelegate(const std::shared_ptr<ns::Object>& d) { m_transactionDelegate = d; }
    std::shared_ptr<ItemSearchViewController> itemSearchViewController() const { return m_itemSearch.lock(); }
    // The lines shown, in the engine's order: all of them, or the ones the line filter keeps.
    const Pts& activeItemsArray() const { return m_activeItems; }
    const std::optional<std::string>& filterItemsString() const { return m_filterItemsString; }
    // A different text re-filters and reloads the list.
    void setFilterItemsString(const std::optional<std::string>& text);
    bool isFilterItemsEnabled() const { return m_isFilterItemsEnabled; }
    // A different value re-filters and reloads the list.
    void setIsFilterItemsEnabled(bool enabled);
    std::shared_ptr<Pt> lastSelectedPt() const { return m_lastSelectedPt.lock(); }
    std::shared_ptr<Pt> openedPt() const { return m_openedPt.lock(); }
    void setOpenedPt(const std::shared_ptr<Pt>& line) { m_openedPt = line; }
    // A list refresh is queued and not yet done.
    bool tableViewIsRefreshing() const { return m_tableViewIsRefreshing; }
    // The height of the item search container while the scanner is closed.
    double itemSearchBarHeight() const { return m_itemSearchBarHeight; }
    // Set when the engine asked for a quantity: later steps then leave the keyboard alone.
    bool shouldSearchBecomeFirstResponder() const { return m_shouldSearchBecomeFirstResponder; }
    void setShouldSearchBecomeFirstResponder(bool on) { m_shouldSearchBecomeFirstResponder = on; }

    // ---- Outlets ----
    std::shared_ptr<ZOVTableView> transactionItemsTableView() const { return m_tableView.lock(); }
    std::shared_ptr<ZOVView> itemSearchContainerView() const { return m_itemSearchContainer.lock(); }
    std::shared_ptr<ZOVView> mainTransactionContainerView() const { return m_mainContainer.lock(); }
    std::shared_ptr<ui::LayoutConstraint> itemSearchContainerHeightConstraint() const {
        return m_itemSearchHeight.lock();
    }
    // Ties the item search's top to the header's bottom (in this base: to the top of the safe area).
    const std::shared_ptr<ui::LayoutConstraint>& itemSearchContainerTopWithMasterBottomConstraint() const {
        return m_itemSearchTop;
    }
    void setItemSearchContainerTopWithMasterBottomConstraint(std::shared_ptr<ui::LayoutConstraint> c) {
        m_itemSearchTop = std::move(c);
    }

    // ---- Hooks, in the order subclasses meet them ----
    void viewDidLoad() override;
    void viewDidAppearForFirstTime() override;
    void applySkin() override;
    // Embeds the item search once (when the container exists and no search is held).
    virtual void loadContainerViewControllers();
    virtual std::shared_ptr<ItemSearchViewController> newItemSearchViewController();
    // YES when the engine holds a document header.
    virtual bool shouldLoadTransactionForFirstTime();
    // Binds the header to the item search and chooses its list mode, loads the engine's lines, then
    // didTransactionLoaded.
    virtual void loadTransaction();
    // Gives the keyboard to the item search (unless in presentation mode); then, inside a modal container, takes
    // the progress indicators down.
    virtual void didTransactionLoaded();
    // Applies a batch number chosen in the batch-number list to its line.
    void didModelDataPickerDoneButtonTappedWithSelectedItem(ModelDataPickerViewController& list,
                                                            const ns::Value& item) override;
    virtual std::shared_ptr<TransactionsObject> newTransactionObject();
    virtual double defaultRowHeight() { return kDefaultRowHeight; }
    virtual double openedRowHeight() { return defaultRowHeight(); }
    virtual std::string getCellXibName() { return kCellXibName; }
    // Called for every row after it is filled; nothing here.
    virtual void prepareCell(const std::shared_ptr<TransactionsTableViewCell>& /*cell*/,
                             const std::shared_ptr<Pt>& /*line*/, ns::IndexPath /*indexPath*/) {}
    // A row was chosen other than for editing; nothing here.
    virtual void didSelectCellAtIndexPath(ns::IndexPath /*indexPath*/, const std::shared_ptr<Pt>& /*line*/) {}
    // The end of every list refresh; nothing here.
    virtual void didRefreshTransactionItems() {}
    // Lays the main view out again: inside a 0.4-second animation, or at once.
    virtual void resizeContainerViewWithAnimation(bool animated);
    // Edits one column of a line; nothing here.
    virtual void selectValueForPtModel(const std::shared_ptr<Pt>& /*line*/, const std::string& /*column*/,
                                       const std::shared_ptr<TransactionsTableViewCell>& /*cell*/,
                                       ns::IndexPath /*indexPath*/) {}

    // ---- Lines and rows ----
    // The row of a line among the shown lines (section 0), or none.
    std::optional<ns::IndexPath> getIndexPathForPt(const std::shared_ptr<Pt>& line) const;
    // The line of a row, or null for a missing path or a row out of range.
    std::shared_ptr<Pt> getPtForIndexPath(const std::optional<ns::IndexPath>& indexPath) const;
    // The line is the expanded one (no line, or no expanded line: NO).
    bool checkIsOpenedPt(const std::shared_ptr<Pt>& line) const;
    // Focuses the row (the cell of the path when none is given; the cell's row is selected in the table when no
    // path is given); unless editing or the line is protected, didSelectCellAtIndexPath.
    void didSelectTransactionCell(std::shared_ptr<TransactionsTableViewCell> cell,
                                  std::optional<ns::IndexPath> indexPath, bool editing);
    // Moves the focus to the row's line; only with more than one line, and only when it is not focused already.
    void applyFocusToTransactionCell(const std::shared_ptr<TransactionsTableViewCell>& cell);
    // Highlights the row when it shows the focused line (bringing it into view when nothing is being edited),
    // un-highlights it otherwise.
    void checkAndApplyLastSelectedToTransactionCell(const std::shared_ptr<TransactionsTableViewCell>& cell);
    // Scrolls to the line's row in a 0.45-second transition, then selects it for editing and calls back; a line
    // that is not shown does nothing and is not called back.
    void selectCellForPtModel(const std::shared_ptr<Pt>& line, SelectCompletion completion);
    // Stores a value into the record's column and tells the engine, unless it equals the value there.
    void applyValue(const ns::Value& value, const std::shared_ptr<NEBOrmModel>& model, const std::string& column);
    // The list of the line's batch numbers, ready to present.
    std::shared_ptr<ModelDataPickerTableViewController> getItemBatchNumberListVCForPtModel(
        const std::shared_ptr<Pt>& line);
    // Presents the batch-number list when the engine has batch numbers for the line.
    void checkAndShowItemBatchNumberListForPtModel(const std::shared_ptr<Pt>& line);
    // Selects the line's row and edits its quantity.
    void selectQtyForPtModel(const std::shared_ptr<Pt>& line);
    // One item: added at once; several: behind the progress indicator on the next turn of the main queue.
    void addSelectedItemsArray(const Items& items);
    // Asks the engine to remove the row's line; the table follows through the engine's callback.
    void deleteRowAtIndexPath(ns::IndexPath indexPath);
    // The shown lines become the engine's lines, filtered when the filter is in force; YES reloads the table.
    void refreshActiveItemsAndView(bool reload);
    // Whether the row's line may be deleted by a swipe.
    bool canDeleteRowAtIndexPath(ns::IndexPath indexPath);

    // ---- Refreshing the list ----
    void reloadTransactionItemsTableViewWithCompletion(RefreshCompletion completion);
    void refreshTransactionItemsTableViewWithDeletedItems(const Pts& removed, RefreshCompletion completion);
    void refreshTransactionItemsTableViewWithNewItemsArray(const Pts& added, const Pts& updated,
                                                           RefreshCompletion completion);
    // The one path by which the table follows the engine (see the file's comment for requests that meet).
    void refreshTransactionItemsTableView(bool reloadAll, const Pts& added, const Pts& updated, const Pts& removed,
                                          RefreshCompletion completion);

    // ---- Table ----
    std::int64_t tableViewNumberOfRowsInSection(ui::TableView& table, std::int64_t section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      ns::IndexPath indexPath) override;
    bool tableViewCanEditRowAtIndexPath(ui::TableView& table, ns::IndexPath indexPath) override;
    bool tableViewCommitsEditingStyle(ui::TableView& table) override;
    void tableViewCommitEditingStyle(ui::TableView& table, ui::TableViewCellEditingStyle style,
                                     ns::IndexPath indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& table, ns::IndexPath indexPath) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, ns::IndexPath indexPath) override;

    // ---- Engine ----
    void transactionsObjectDidRefreshTransactionAndAllTransactionItems(TransactionsObject& engine, bool headerSaved,
                                                                       bool reload) override;
    void transactionsObjectDidUpdatePtModelsWithNewPtModels(TransactionsObject& engine, const Pts& changed,
                                                            const Pts& added) override;
    void transactionsObjectDidRemovePtModels(TransactionsObject& engine, const Pts& removed) override;
    bool respondsToShouldSelectQtyForPtModel() const override { return true; }
    void transactionsObjectShouldSelectQtyForPtModel(TransactionsObject& engine,
                                                     const std::shared_ptr<Pt>& line) override;

    // ---- Item search ----
    void itemSearchViewControllerDidCloseSearchWithSelectedItems(ItemSearchViewController& search,
                                                                 const Items& items) override;
    void itemSearchViewControllerSearchListTextFieldIsVisible(ItemSearchViewController& search,
                                                              bool visible) override;
    void itemSearchViewControllerDidPresentBarcodeScanner(ItemSearchViewController& search, bool presenting) override;

    // ---- Line filter field (only a search bar's field counts) ----
    void searchTextFieldViewTextFieldDidTextChangedTo(SearchTextFieldView& view, ui::TextField& field,
                                                      const std::string& text,
                                                      const std::optional<std::string>& previous) override;
    std::optional<bool> searchTextFieldViewTextFieldShouldClear(SearchTextFieldView& view,
                                                                ui::TextField& field) override;
    std::optional<bool> searchTextFieldViewTextFieldShouldReturn(SearchTextFieldView& view,
                                                                 ui::TextField& field) override;

    // ---- Modal containers ----
    bool topContainerViewControllerShouldDismissProgressHUD(TopContainerViewController&) override { return false; }
    // A closed batch-number list gives the screen its touches and the item search its keyboard back.
    void topContainerViewControllerDidDisappear(TopContainerViewController& container) override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend struct TransactionsMainViewControllerNib;

    struct RefreshRequest {
        bool reloadAll{false};
        Pts added;
        Pts updated;
        Pts removed;
        std::vector<RefreshCompletion> completions;
    };

    std::shared_ptr<TransactionsMainViewController> self();
    bool isLineTable(const ui::TableView& table) const;
    bool isDocumentFinalized() const;
    void giveKeyboardToItemSearch(bool give);
    // Steps of a queued refresh, then the follow-up refresh of the requests that came meanwhile.
    void runRefresh(RefreshRequest request);
    // The row-by-row update of the table; NO when it does not apply (the full reload is then taken).
    bool refreshRowByRow(const RefreshRequest& request, const Pts& shown, std::optional<std::int64_t> anchor,
                         std::optional<std::int64_t>& target);

    std::shared_ptr<TransactionsObject> m_tranObject;
    std::weak_ptr<ns::Object> m_transactionDelegate;
    std::weak_ptr<ItemSearchViewController> m_itemSearch;
    std::weak_ptr<ZOVTableView> m_tableView;
    std::weak_ptr<ZOVView> m_itemSearchContainer;
    std::weak_ptr<ZOVView> m_mainContainer;
    std::weak_ptr<ui::LayoutConstraint> m_itemSearchHeight;
    std::shared_ptr<ui::LayoutConstraint> m_itemSearchTop;
    Pts m_activeItems;
    std::optional<std::string> m_filterItemsString;
    bool m_isFilterItemsEnabled{false};
    std::weak_ptr<Pt> m_lastSelectedPt;
    std::weak_ptr<Pt> m_openedPt;
    bool m_tableViewIsRefreshing{false};
    double m_itemSearchBarHeight{kItemSearchHeight};
    bool m_shouldSearchBecomeFirstResponder{false};
    // The requests that came while a refresh was queued: one follow-up refresh.
    std::optional<RefreshRequest> m_pendingRefresh;
};
