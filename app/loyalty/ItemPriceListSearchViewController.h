// ItemPriceListSearchViewController: the store's own price list. It searches items (by barcode, code or description,
// by a scanned barcode on tablets, or by criteria), lists each with the store's collection price, and lets the user
// set that price for one item (a tap opens the keypad on the row's price) or for many at once (a long press starts
// multiple selection; the bar's Set price opens the big keypad). The prices are rows of item_pricelist_collection
// for the current store, change-logged for the synchroniser: the first row of the store and item is updated,
// whatever device wrote it, and one is made only when there is none. The application menu opens it by class name:
//
//     auto screen = ns::Class::named("ItemPriceListSearchViewController")->create();
//
// Tablets also get the scan button (in place of the search bar's help button), the sort bar above the footer and the
// footer's "buttonOrderBy"; phones have none of them, and their results come sorted by code ascending.
// Each appearance (and a pull of the list, when manual refreshes are on) asks the server for the module "log_other"
// and searches again. A database failure while searching is shown as the search's error.
//
// Saving: the price rows are looked up, built and saved on a background queue in one transaction; the listed items
// take the new price on the main queue, and only when the save succeeded (a failed save shows the update-error
// alert and leaves them as they were).
//
// Ownership: the bars, the keypad and the results are held by the screen; the scanner and the outlets are weak.
// Threads: main thread, except the search hook (the search's background queue) and the save (a global queue).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DataPicker/NumPadViewControllerDelegate.h"
#include "Menu/MenuContainerViewControllerDelegate.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVRefreshControl.h"
#include "criteria/ModelSearchTableViewController.h"
#include "customers/edit/BarcodeScannerInterface.h"
#include "loyalty/ItemPriceListSearchOrderByView.h"
#include "loyalty/MultipleCellSelectionBarView.h"

class BarcodeScannerViewController;
class Item;
class ItemPricelistCollection;
class ItemPriceListSearchTableViewCell;
class NumPadViewController;
class ZOVContainerView;
namespace ui {
class LongPressGestureRecognizer;
}

class ItemPriceListSearchViewController : public ModelSearchTableViewController,
                                          public ItemPriceListSearchOrderByViewDelegate,
                                          public MultipleCellSelectionBarViewDelegate,
                                          public BarcodeScannerViewControllerDelegate,
                                          public ZOVRefreshControlDelegate,
                                          public MenuContainerViewControllerDelegate,
                                          public TopContainerViewControllerDelegate,
                                          public NumPadViewControllerDelegate {
public:
    using Items = std::vector<std::shared_ptr<Item>>;

    static constexpr const char* kClassName = "ItemPriceListSearchViewController";
    static constexpr const char* kPriceColumn = "priceFromPriceList";
    static constexpr const char* kRefreshModule = "log_other";
    static constexpr const char* kOrderByKey = "buttonOrderBy";
    static constexpr double kPriceRowHeight = 60;
    static constexpr double kOrderByHeight = 110;
    static constexpr double kScannerHeight = 280;
    static constexpr double kAnimationSeconds = 0.4;
    static constexpr double kLongPressSeconds = 0.8;
    static constexpr double kRefreshDelaySeconds = 0.35;
    static constexpr double kRefreshEndSeconds = 2.0;
    static constexpr double kScannerResumeSeconds = 1.0;
    static constexpr double kBigNumPadWidth = 300;
    static constexpr double kBigNumPadHeight = 442;

    // ---- State ----
    bool multipleSelectionEnabled() const { return m_multipleSelectionEnabled; }
    const Items& multipleSelectionItemsMutableArray() const { return m_chosen; }
    // The single-item keypad, made on first use.
    std::shared_ptr<NumPadViewController> numPadViewController();
    std::shared_ptr<BarcodeScannerViewController> barcodeScannerVC() const { return m_scanner.lock(); }
    // The sort bar, made on first use (on phones too, where it is never shown).
    std::shared_ptr<ItemPriceListSearchOrderByView> itemPriceListSearchOrderByView();
    std::shared_ptr<ui::LayoutConstraint> heightOrderByViewConstraint() const { return m_orderByHeight.lock(); }
    // The multiple-selection bar, made on first use (transparent until the mode starts).
    std::shared_ptr<MultipleCellSelectionBarView> multipleSelectionBarView();
    std::shared_ptr<ZOVRefreshControl> refreshControl() const { return m_refreshControl; }
    bool isOrderByViewShown() const;
    // The listed items, in the list's order.
    Items listedItems() const;

    // ---- Life cycle ----
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void applySkin() override;
    void notificationCenter(const ns::Notification& notification) override;

    // ---- Search hooks ----
    void loadCriteriaForUserAndModelSearchView() override;
    // The price-list query; a database failure becomes the error (shown by the base), never an exception.
    std::optional<ns::Array> executeSystemQueryOrProcedureForCriteria(const Criteria& criteria,
                                                                      ns::Error* error) override;
    std::shared_ptr<ui::Nib> tableViewCellNibToRegister() override;
    void didSearchResultsTableViewFinishReloadFromSender(const std::shared_ptr<ZOVTextField>& sender) override;
    void didShowKeyboard() override;
    void didHideKeyboard() override;
    void modelSearchTextFieldShouldBeginEditing(ui::TextField& field) override;
    void searchViewDidShowCriteriaButtonTapped(const std::shared_ptr<ns::Object>& sender) override;
    // The scan button (tablets).
    void searchViewDidHelpButtonTapped(const std::shared_ptr<ns::Object>& sender) override;
    void didBlurViewTapped() override;
    void didOkButtonTappedToDismissAudioPlayer() override;
    void shouldSearchBarBecomeFirstResponder(bool wish) override;
    void cellActionViewDidButtonTapped(ModelTableViewCellActionView& view, ZOVButton& button) override;

    // ---- Table ----
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& table, ns::IndexPath indexPath) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      ns::IndexPath indexPath) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, ns::IndexPath indexPath) override;
    void tableViewDidDeselectRowAtIndexPath(ui::TableView& table, ns::IndexPath indexPath) override;

    // ---- Own operations ----
    // Asks the server for "log_other" behind the progress indicator, then searches again (see the .cpp).
    void fetchDataForRefreshControl(const std::shared_ptr<ZOVRefreshControl>& control);
    // Sets the price on a copy of the items, then ends multiple selection.
    void updateAndRefreshView(const Items& items, std::optional<double> price);
    // Nothing without a price. Otherwise saves the price rows of the items whose price differs, off the main
    // thread; on success the items take the price on the main queue; the list reloads either way.
    void updateModelwithArray(const Items& items, std::optional<double> price);
    // The single-item keypad as a popover on the cell's price field; with no cell, the big keypad in the modal
    // container for the chosen items.
    void presentNumPadViewControllerFromCell(const std::shared_ptr<ItemPriceListSearchTableViewCell>& cell);
    void showHideItemPriceListSearchOrderByView();
    void hideMultipleSelectionBarView();
    void handleCellLongPress(ui::GestureRecognizer& recognizer);
    void addSelectedObjectInMultipleSelectionItemsMutableArray(ns::IndexPath indexPath);

    // ---- Delegates ----
    void sortSearchResultsByFlag(std::int64_t flag, bool ascending) override;
    void didSelectAllButtonTapped(bool selectAll) override;
    void didExitMultipleSelectionButtonTapped(bool exit) override;
    void didSetPriceButtonTapped() override;
    void barcodeScannerViewControllerDidOutputWithMetadataObjects(ns::Object* scanner,
                                                                  const std::vector<std::string>& texts) override;
    void barcodeScannerViewControllerDidCloseButtonTapped(ns::Object* scanner,
                                                          const std::shared_ptr<ns::Object>& sender) override;
    void popoverPresentationControllerDidDismissPopover(ui::PopoverPresentationController& popover) override;
    bool numPadViewControllerShouldContinueWithTappedButtonCode(NumPadViewController& numPad,
                                                                const std::string& code) override;
    void topContainerViewControllerDidDismissedForViewControllerWithReturnedObject(
        TopContainerViewController& container, const std::shared_ptr<ui::ViewController>& contained,
        const std::shared_ptr<ns::Object>& returned) override;
    void zovRefreshControlRefreshData(ZOVRefreshControl& control) override;
    bool menuContainerViewControllerShouldhandlePanGestureRecognizer(MenuContainerViewController& container,
                                                                     ui::GestureRecognizer& recognizer) override;

    // An item's code and its listed price (null: none), taken on the main thread for the save.
    struct PriceEntry {
        std::string code;
        ns::Value price;
    };
    // Whether a listed price differs from a new one (no price differs from every price).
    static bool priceDiffers(const ns::Value& listed, double price);
    // The rows to save for a new price: for each entry whose price differs, the current store's row of the item
    // (whatever device wrote it), or a new one with the session's stamps, with the price; a row that existed is
    // update-stamped. Any thread; raises what the lookup raises.
    static std::vector<std::shared_ptr<ItemPricelistCollection>> priceRowsForEntries(
        const std::vector<PriceEntry>& entries, double price);

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    std::shared_ptr<ItemPriceListSearchViewController> self();
    void setSearchColumns(std::vector<std::string> columns);
    std::shared_ptr<Item> itemAt(std::int64_t row) const;
    void startMultipleSelection();
    void stopScanner(bool stop);
    // Applies the single keypad's number to its item (once per presentation).
    void applySingleNumPadValue(NumPadViewController& numPad);
    void afterSingleNumPad();
    void placeOrderByView();
    void placeMultipleSelectionBar();

    bool m_multipleSelectionEnabled{false};
    Items m_chosen;
    std::shared_ptr<NumPadViewController> m_numPad;
    bool m_numPadApplied{false};
    std::weak_ptr<BarcodeScannerViewController> m_scanner;
    std::weak_ptr<ZOVContainerView> m_scannerContainer;
    std::shared_ptr<ItemPriceListSearchOrderByView> m_orderBy;
    std::weak_ptr<ui::LayoutConstraint> m_orderByHeight;
    std::shared_ptr<MultipleCellSelectionBarView> m_bar;
    std::shared_ptr<ZOVRefreshControl> m_refreshControl;
    std::shared_ptr<ui::LongPressGestureRecognizer> m_longPress;
    bool m_orderByShown{false};
};
