// ItemSearchViewController: the search bar through which a staff member finds items by barcode, code or description
// and hands them to the screen that opened it. It shares the nib of ModelSearchTableViewController and works in
// two modes, chosen with setOpenedInEditViewController before its view loads:
//
// - embedded (NO): the document lines screen places it at the top of a document and binds the header with setDt.
//   There is no results table: a search that finds one item hands it over at once, several open the results list,
//   none plays the error sound with the "messageNoRecords" alert.
//       auto search = ZOVViewController::newFromXib<ItemSearchViewController>();
//       search->setSearchItemDelegate(linesScreen);
//       search->setDt(header);
// - editing (YES): a full screen pushed by a form that needs a list of items (discount policies, report criteria).
//   A table lists the items chosen so far; going back hands the whole list over.
//
// The search bar's help button is the scan button (when the camera setting offers scanning): it opens the barcode
// scanner inside this screen, and scanned codes are searched like typed text. Without a bound document the typed
// text is looked for by barcode, then code, then description, and only by barcode while a hardware keyboard or a
// keyboard-emulating scanner types (or the camera scanner is open). A batch barcode is tried first for a document
// type that uses batch numbers in a store that takes them.
//
// A search the database cannot run is written to the log and reported in an alert; it hands nothing over.
//
// Ownership: the document header, the delegate and the scanner are held weakly; the chosen items and the fixed
// criteria strongly. Threads: main thread; editing-mode searches run their query on the search's background queue.
#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ModelDataPicker/ModelDataPickerViewControllerDelegate.h"
#include "criteria/ModelSearchTableViewController.h"
#include "customers/edit/BarcodeScannerInterface.h"

class BarcodeScannerViewController;
class Criterio;
class Dt;
class Item;
class ItemSearchViewControllerDelegate;
class ZOVContainerView;

class ItemSearchViewController : public ModelSearchTableViewController,
                                 public BarcodeScannerViewControllerDelegate,
                                 public ModelDataPickerViewControllerDelegate {
public:
    using Items = std::vector<std::shared_ptr<Item>>;

    static constexpr std::int64_t kNoLimit = std::numeric_limits<std::int64_t>::max();
    static constexpr double kEditingRowHeight = 55;
    static constexpr double kPickerRowHeight = 60;
    static constexpr double kScannerHeight = 280;
    static constexpr double kScannerAnimationSeconds = 0.45;
    static constexpr double kScannerResumeSeconds = 2.0;
    static constexpr std::int64_t kListTypeFilterOnly = 2;

    // ---- Configuration ----
    std::shared_ptr<Dt> dt() const { return m_dt.lock(); }
    // Binds the document: fixed criteria from its brand, item type and placement; the search columns for its type.
    void setDt(const std::shared_ptr<Dt>& dt);
    std::shared_ptr<ItemSearchViewControllerDelegate> searchItemDelegate() const { return m_delegate.lock(); }
    void setSearchItemDelegate(const std::shared_ptr<ItemSearchViewControllerDelegate>& d) { m_delegate = d; }
    std::int64_t numberOfItemsToSelect() const { return m_numberOfItemsToSelect; }
    void setNumberOfItemsToSelect(std::int64_t limit) { m_numberOfItemsToSelect = limit; }
    // The chosen items of editing mode (a host may preset them).
    Items& selectedItemsMutableArray() { return m_selectedItems; }
    void setSelectedItemsMutableArray(Items items) { m_selectedItems = std::move(items); }

    // ---- Fixed criteria ----
    // A non-null value sets the fixed criterion of the item column, null removes it.
    void updateNotEditableCriteriaForColumnWithValueObject(const std::string& column, const ns::Value& value);
    // Refreshes the fixed criterion of a document column (brand, itemtype, placement) from the bound header.
    void updateNotEditableCriteriaForDtColumn(const std::string& column);
    // Hands the fixed criteria to the search view when they changed (once the view is loaded).
    void updateNotEditableCriteria();
    const std::map<std::string, std::shared_ptr<Criterio>>& notEditableCriteria() const { return m_fixed; }
    bool hasChangedCriteria() const { return m_hasChangedCriteria; }

    // ---- Scanner ----
    std::shared_ptr<BarcodeScannerViewController> barcodeScannerVC() const { return m_scanner.lock(); }
    bool isPresentingBarcodeScanner() const { return m_isPresentingBarcodeScanner; }

    // ---- Focus ----
    void resignResponderForSaveOrCancel();
    // Refused while the error sound plays or the scanner is shown.
    void shouldSearchBarBecomeFirstResponder(bool wish) override;

    // ---- Hooks of the search screen ----
    void postInit() override;
    void viewDidLoad() override;
    void applySkin() override;
    void loadCriteriaForUserAndModelSearchView() override;
    std::optional<ns::Array> executeSystemQueryOrProcedureForCriteria(const Criteria& criteria,
                                                                      ns::Error* error) override;
    void didShowKeyboard() override;
    void didHideKeyboard() override;
    void searchViewDidHelpButtonTapped(const std::shared_ptr<ns::Object>& sender) override;
    void didSearchResultsTableViewFinishReloadFromSender(const std::shared_ptr<ZOVTextField>& sender) override;
    void showAlertMessageNoRecords() override;
    void didOkButtonTappedToDismissAudioPlayer() override;
    void modelSearchTextFieldShouldBeginEditing(ui::TextField& field) override;
    void didSearchListTextFieldIsVisible(bool visible) override;
    void didBackButtonTapped(const std::shared_ptr<ns::Object>& sender) override;
    void shouldApplyBlurOnTableView(bool) override {}
    std::shared_ptr<ui::Nib> tableViewCellNibToRegister() override;

    // ---- Editing-mode table: the chosen items ----
    std::int64_t tableViewNumberOfRowsInSection(ui::TableView& table, std::int64_t section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      ns::IndexPath indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& table, ns::IndexPath indexPath) override;
    bool tableViewCanEditRowAtIndexPath(ui::TableView& table, ns::IndexPath indexPath) override;
    bool tableViewCommitsEditingStyle(ui::TableView& table) override;
    void tableViewCommitEditingStyle(ui::TableView& table, ui::TableViewCellEditingStyle style,
                                     ns::IndexPath indexPath) override;

    // ---- Scanner ----
    void barcodeScannerViewControllerDidOutputWithMetadataObjects(ns::Object* scanner,
                                                                  const std::vector<std::string>& texts) override;
    void barcodeScannerViewControllerDidCloseButtonTapped(ns::Object* scanner,
                                                          const std::shared_ptr<ns::Object>& sender) override;

    // ---- Results list ----
    // Shows the list of the last search's results (the plain list while the scanner is open).
    void showCriteriaForMoreThanOneResults();
    std::optional<bool> modelDataPickerViewControllerShouldDismiss(ModelDataPickerViewController& list,
                                                                   const ns::Array& selection) override;
    void didModelDataPickerDoneButtonTappedWithSelectedItemsArray(ModelDataPickerViewController& list,
                                                                  ns::Array selection) override;
    void didModelDataPickerCloseButtonTapped(ModelDataPickerViewController& list) override;

    // Hands the items to the delegate (see the .cpp for when), then empties the chosen items and the criteria.
    void reloadViewsAndDelegateForArray(const Items& items, const std::shared_ptr<ns::Object>& sender);

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    std::shared_ptr<ItemSearchViewController> itemSelf();
    bool isEditingMode() const { return openedInEditViewController(); }
    bool isChosen(const Item& item) const;
    void setSearchColumns(std::vector<std::string> columns);
    // Appends the items not chosen yet to the editing-mode table, bringing the last new one into view.
    void appendChosenItems(const Items& items);
    void applyPickerSelection(const Items& items, const std::shared_ptr<ns::Object>& sender);
    void resumeScannerOrFocus();
    std::shared_ptr<Criterio> fixedCriterio(const std::string& column);

    std::weak_ptr<Dt> m_dt;
    std::weak_ptr<ItemSearchViewControllerDelegate> m_delegate;
    std::weak_ptr<BarcodeScannerViewController> m_scanner;
    std::weak_ptr<ZOVContainerView> m_scannerContainer;
    bool m_isPresentingBarcodeScanner{false};
    Items m_selectedItems;
    std::int64_t m_numberOfItemsToSelect{kNoLimit};
    std::map<std::string, std::shared_ptr<Criterio>> m_fixed;
    bool m_hasChangedCriteria{false};
    // The last search's query failed: its error alert stands in for the no-records alert.
    std::atomic<bool> m_lastSearchFailed{false};
};
