/*
 * Runs a screen that searches items, lists them with their prices and changes the price of one
 * item or of several at once. A typed text, a scanned barcode, chosen criteria or a server refresh
 * fills the shared result array, which the table, the sort and the selection all read. A tapped
 * row opens a popover keypad; a long press starts multiple selection, where taps collect items for
 * one larger keypad. Both keypads end in updateAndRefreshView, which saves on a background queue
 * and changes the listed items on the main queue after a successful save. The flags for multiple
 * selection, the open sort bar and the open scanner decide what a tap, a focus request or a toggle
 * may do, so they must change together with the views they describe.
 */
#include "loyalty/ItemPriceListSearchViewController.h"

#include <algorithm>

#include "Categories/NSNumberAdditions.h"
#include "Categories/UIViewConstraints.h"
#include "DataPicker/NumPadViewController.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/GlobalMethods.h"
#include "GeneralClasses/Globals.h"
#include "ModelDataPicker/SearchClasses/SearchTableView.h"
#include "ModelDataPicker/SearchClasses/SearchTextField.h"
#include "ThemeCategories/UIButtonTheme.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVProgressHUD.h"
#include "ZOVClasses/ZOVScrollViewController.h"
#include "ZOVClasses/ZOVTextField.h"
#include "ZOVClasses/ZOVView.h"
#include "criteria/CriteriaTableViewController.h"
#include "criteria/Criterio.h"
#include "criteria/ItemCriteriaMethods.h"
#include "criteria/ModelTableViewCellActionView.h"
#include "documents/BarcodeScannerViewController.h"
#include "loyalty/ItemPriceListSearchTableViewCell.h"
#include "ns/Dispatch.h"
#include "ns/Exception.h"
#include "ns/Log.h"
#include "ns/NumberFormatter.h"
#include "records/AppImageGroups.h"
#include "records/Item.h"
#include "records/ItemPricelistCollection.h"
#include "records/RecordValues.h"
#include "records/TableLabelCol.h"
#include "shell/AppSettings.h"
#include "shell/SynchroGetProcedures.h"
#include "ui/GestureRecognizer.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/NavigationBar.h"
#include "ui/Nib.h"
#include "ui/PopoverPresentationController.h"

namespace {

constexpr const char* kModelName = "Item";
constexpr const char* kSearchKey = "labelSearchItem";
constexpr const char* kRefreshingKey = "labelRefreshing";
constexpr const char* kProgressKey = "progressLoading";
constexpr const char* kPriceTitleKey = "labelPrice";
constexpr const char* kScanImageName = "scanBarcodeButton";
constexpr std::int64_t kRefreshControlTheme = 0;
constexpr double kRefreshControlHeight = 60;
// The columns a search looks in while the keyboard is up; didHideKeyboard and the scanner narrow
// the search to kBarcodeColumns.
const std::vector<std::string> kItemColumns = {"barcode", "code", "descr"};
const std::vector<std::string> kBarcodeColumns = {"barcode"};

// The result can be null, so callers test it before they read a field.
std::shared_ptr<Item> itemOf(const ns::Value& entry) { return entry.objectAs<Item>(); }

// The minimum fraction digits of the shared decimal formatter (the keypad's decimal digits).
std::uint64_t priceDecimalDigits() {
    // Without a formatter the keypad works with two decimal digits.
    const auto& formatter = GlobalFormatters::decimalFormatter();
    return formatter ? static_cast<std::uint64_t>(formatter->minimumFractionDigits()) : 2;
}

// Both keypads, the popover for one row and the large one for the chosen rows, are set up here, so
// a price is typed under the same rules in either.
void configurePriceNumPad(NumPadViewController& numPad) {
    numPad.applyDecimalDigits(priceDecimalDigits());
    numPad.setUseStepper(false);
    numPad.setEmptyStringIsNull(true);
    numPad.setColumn(ItemPriceListSearchViewController::kPriceColumn);
}

// The order of two listed prices: rows without a price come last in either direction.
bool priceBefore(const ns::Value& a, const ns::Value& b, bool ascending) {
    // If either price is missing, the priced row goes first whatever the direction; two unpriced
    // rows give false both ways and so count as equal. Prices 5, none, 2 become 2, 5, none
    // ascending and 5, 2, none descending.
    if (!a.isNumber() || !b.isNumber()) return a.isNumber() && !b.isNumber();
    return ascending ? a.doubleValue() < b.doubleValue() : a.doubleValue() > b.doubleValue();
}

}  // namespace

// Needs the screen to be held by a shared_ptr already, so it cannot be called from a constructor.
std::shared_ptr<ItemPriceListSearchViewController> ItemPriceListSearchViewController::self() {
    return std::static_pointer_cast<ItemPriceListSearchViewController>(shared_from_this());
}

// ---- Set-up ----

void ItemPriceListSearchViewController::viewDidLoad() {
    auto search = searchView();
    // Before the base lays the bar out: its first layout drops a help button nobody asked for.
    // The help button is the scan button: tablets with a camera only.
    const bool scans = !GlobalMethods::isIphoneDevice() && AppSettings::cameraStatus() != 0;
    if (search) search->setShouldHaveHelpButton(scans);
    ModelSearchTableViewController::viewDidLoad();
    if (search && !scans)
        if (auto help = search->helpButton()) help->removeFromSuperview();
    if (search) {
        search->setSearchBarCriterioModel(std::string(kModelName));
        setSearchColumns(kItemColumns);
        search->setShouldSearchWithEmptyCriteria(true);
        search->setSearchTranslationKey(kSearchKey);
    }
    registerNotification(CustomTranslationsAddedLanguageDictionaryNotif);
    auto table = searchResultsTableView();
    // The pull-to-refresh control exists only with this setting on; the refresh in viewDidAppear
    // runs without it and passes no control.
    if (table && AppSettings::isManualProcRefreshEnabled()) {
        // The negative y puts the control directly above the table's first row, out of sight until
        // the list is pulled down.
        m_refreshControl = ui::View::create<ZOVRefreshControl>(
            ui::Rect(0, -kRefreshControlHeight, table->bounds().width(), kRefreshControlHeight));
        m_refreshControl->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth);
        m_refreshControl->setDelegate(std::static_pointer_cast<ZOVRefreshControlDelegate>(self()));
        m_refreshControl->applyTheme(kRefreshControlTheme, nullptr);
        m_refreshControl->applyTranslationKey(kRefreshingKey);
        table->addSubview(m_refreshControl);
        // A list shorter than the table must still bounce, or it could not be pulled down to
        // refresh.
        table->setAlwaysBounceVertical(true);
        table->setBounces(true);
        table->setScrollEnabled(true);
        // The label for an empty list takes no touches, so that a pull that starts on it reaches
        // the table.
        if (auto label = table->noResultsLabel()) label->setUserInteractionEnabled(false);
    }
    if (table) {
        m_longPress = ui::GestureRecognizer::create<ui::LongPressGestureRecognizer>();
        m_longPress->setMinimumPressDuration(kLongPressSeconds);
        // The screen keeps the recognizer, so a strong pointer in the handler would form a cycle
        // and keep both alive.
        std::weak_ptr<ItemPriceListSearchViewController> weak = self();
        m_longPress->addTarget(weak, [weak](ui::GestureRecognizer& recognizer) {
            if (auto screen = weak.lock()) screen->handleCellLongPress(recognizer);
        });
        table->addGestureRecognizer(m_longPress);
    }
    // A phone gets neither the sort button nor the sort bar in its view tree, which is why the
    // sort code tests for the device.
    if (!GlobalMethods::isIphoneDevice()) {
        addButtonsToFooterViewFromStringArray({kOrderByKey});
        placeOrderByView();
    }
    placeMultipleSelectionBar();
}

// Puts the sort bar into the vertical chain shadow, bar, footer buttons. With a height of 0 the
// shadow stays where it was; as the bar's bottom is tied to the footer, it opens upwards over the
// list.
void ItemPriceListSearchViewController::placeOrderByView() {
    auto bar = itemPriceListSearchOrderByView();
    auto footer = footerButtonView();
    auto shadow = footerShadowImageView();
    auto search = searchView();
    if (!bar || !footer || !shadow) return;
    bar->setTranslatesAutoresizingMaskIntoConstraints(false);
    bar->setClipsToBounds(true);
    if (search)
        view()->insertSubviewBelow(bar, search.get());
    else
        view()->addSubview(bar);
    // Between the footer's shadow and its buttons: the shadow now sits on the bar.
    if (auto old = footerShadowBottomToFooterViewTopConstraint()) old->setActive(false);
    // Kept in m_orderByHeight: opening and closing the bar changes this one constant between 0 and
    // kOrderByHeight.
    auto height = bar->heightAnchor().constraintEqualToConstant(0);
    ui::LayoutConstraint::activateConstraints({
        shadow->bottomAnchor().constraintEqualToAnchor(bar->topAnchor()),
        footer->topAnchor().constraintEqualToAnchor(bar->bottomAnchor()),
        bar->widthAnchor().constraintEqualToAnchor(footer->widthAnchor()),
        bar->leadingAnchor().constraintEqualToAnchor(footer->leadingAnchor()),
        height,
    });
    m_orderByHeight = height;
    // Closed: nothing of it is drawn (its content would hang out of its zero height).
    bar->setHidden(true);
}

// Stretches the multiple-selection bar over the whole footer but leaves it behind the footer's
// buttons and transparent. startMultipleSelection brings it to the front and
// hideMultipleSelectionBarView sends it back.
void ItemPriceListSearchViewController::placeMultipleSelectionBar() {
    auto bar = multipleSelectionBarView();
    auto footer = footerButtonView();
    if (!bar || !footer) return;
    bar->setTranslatesAutoresizingMaskIntoConstraints(false);
    footer->addSubview(bar);
    footer->sendSubviewToBack(bar.get());
    ui::LayoutConstraint::activateConstraints({
        bar->topAnchor().constraintEqualToAnchor(footer->topAnchor()),
        bar->bottomAnchor().constraintEqualToAnchor(footer->bottomAnchor()),
        bar->leadingAnchor().constraintEqualToAnchor(footer->leadingAnchor()),
        bar->trailingAnchor().constraintEqualToAnchor(footer->trailingAnchor()),
    });
    // A phone's footer holds nothing else: it opens only while the bar is in use.
    if (GlobalMethods::isIphoneDevice())
        if (auto height = footerViewHeightLayoutConstaint()) height->setConstant(0);
}

// Built on first use and kept. The nib is registered before the view is made from it, and the
// result may be null, so callers test it.
std::shared_ptr<ItemPriceListSearchOrderByView> ItemPriceListSearchViewController::itemPriceListSearchOrderByView() {
    if (!m_orderBy) {
        ItemPriceListSearchOrderByView::registerNib();
        m_orderBy = ZOVView::newFromXib<ItemPriceListSearchOrderByView>();
        if (m_orderBy) {
            const auto search = searchView();
            const double top = search ? search->bounds().height() : 0;
            const double width = search ? search->bounds().width() : 0;
            m_orderBy->setFrame(ui::Rect(0, top, width, 0));
            m_orderBy->setItemSearchOrderByDelegate(
                std::static_pointer_cast<ItemPriceListSearchOrderByViewDelegate>(self()));
        }
    }
    return m_orderBy;
}

// Built on first use, like the sort bar, and transparent from the start, so that placing it in the
// footer in viewDidLoad shows nothing.
std::shared_ptr<MultipleCellSelectionBarView> ItemPriceListSearchViewController::multipleSelectionBarView() {
    if (!m_bar) {
        MultipleCellSelectionBarView::registerNib();
        m_bar = ZOVView::newFromXib<MultipleCellSelectionBarView>();
        if (m_bar) {
            m_bar->setMultipleCellSelectionDelegate(
                std::static_pointer_cast<MultipleCellSelectionBarViewDelegate>(self()));
            m_bar->setClipsToBounds(true);
            m_bar->setAlpha(0);
        }
    }
    return m_bar;
}

// One keypad is kept for all single-price edits. Its identity matters: the callbacks compare
// against m_numPad to tell it from the large keypad, which is created anew for each use.
std::shared_ptr<NumPadViewController> ItemPriceListSearchViewController::numPadViewController() {
    if (!m_numPad) {
        m_numPad = NumPadViewController::newNumPad();
        if (m_numPad) {
            configurePriceNumPad(*m_numPad);
            m_numPad->setDelegate(std::static_pointer_cast<NumPadViewControllerDelegate>(self()));
        }
    }
    return m_numPad;
}

// Every appearance of the screen, a return from another screen included, asks the server for news
// after a short delay. The weak pointer lets the screen go away during that delay.
void ItemPriceListSearchViewController::viewDidAppear(bool animated) {
    ModelSearchTableViewController::viewDidAppear(animated);
    std::weak_ptr<ItemPriceListSearchViewController> weak = self();
    ns::dispatchAfter(kRefreshDelaySeconds, ns::mainQueue(), [weak] {
        if (auto screen = weak.lock()) screen->fetchDataForRefreshControl(nullptr);
    });
}

void ItemPriceListSearchViewController::applySkin() {
    ModelSearchTableViewController::applySkin();
    if (auto search = searchView())
        if (auto help = search->helpButton(); help && !GlobalMethods::isIphoneDevice())
            UIButtonTheme::applyThemeForegroundImageNameUsingRenderingMode(help, kScanImageName,
                                                                           AppImageGroups::kTransactions, true);
    // The bars are not in the view tree of a phone (the sort bar) or follow the screen's skin changes.
    if (m_orderBy) m_orderBy->applySkin();
    if (m_bar) m_bar->applySkin();
}

void ItemPriceListSearchViewController::notificationCenter(const ns::Notification& notification) {
    ModelSearchTableViewController::notificationCenter(notification);
    // The base has already seen every notification; from here on only a change of the language
    // dictionary matters, as the criteria panel holds translated texts of its own.
    if (notification.name != CustomTranslationsAddedLanguageDictionaryNotif) return;
    auto search = searchView();
    auto panel = search ? search->criteriaViewController() : nullptr;
    if (panel && panel->criteriaMutableArray())
        ItemCriteriaMethods::shared().refreshTranslationsForCriteria(*panel->criteriaMutableArray());
}

void ItemPriceListSearchViewController::setSearchColumns(std::vector<std::string> columns) {
    if (auto search = searchView()) search->setSearchBarCriterioFieldsArray(std::move(columns));
}

// ---- Searching ----

void ItemPriceListSearchViewController::loadCriteriaForUserAndModelSearchView() {
    if (auto search = searchView())
        search->setCriteriaForModelSearch(ItemCriteriaMethods::shared().modelCriterioArrayForModelClass(kModelName));
}

// Turns exceptions into the search's own error result: an empty optional means the query failed,
// while an empty array means it ran and found nothing. Keep the two apart, or a database failure
// would look like a search without hits.
std::optional<ns::Array> ItemPriceListSearchViewController::executeSystemQueryOrProcedureForCriteria(
    const Criteria& criteria, ns::Error* error) {
    auto fail = [error](const std::string& name, const std::string& reason, const ns::Value& info) {
        // The database could not answer: the search shows it instead of ending the program; the log keeps why.
        ns::NSLog("Price list search failed: " + name + " " + reason);
        // A caller may pass no error object; the log line above is written either way.
        if (error) {
            *error = ns::Error::withDescription(name, -1, reason);
            // Order matters: the exception's info replaces the whole dictionary, so the
            // description has to be set after it or it would be lost.
            if (info.isDictionary()) error->userInfo = info;
            error->userInfo.set(ns::Value(ns::Error::kLocalizedDescriptionKey), ns::Value(reason));
        }
        return std::optional<ns::Array>();
    };
    try {
        return ItemCriteriaMethods::shared().executeLocalQueryFromDatabaseForPricelistCollectionForCriteria(criteria);
    } catch (const ns::Exception& e) {
        // Caught ahead of std::exception because this type also carries a name and user info,
        // which go into the error.
        return fail(e.name(), e.reason(), e.userInfo());
    } catch (const std::exception& e) {
        return fail("Database Error", e.what(), ns::Value());
    }
}

// Registers the nib first, since the next line looks it up by name.
std::shared_ptr<ui::Nib> ItemPriceListSearchViewController::tableViewCellNibToRegister() {
    ItemPriceListSearchTableViewCell::registerNib();
    return ui::Nib::nibWithName(ItemPriceListSearchTableViewCell::kNibName);
}

// Acts on the number of hits. One hit is opened at once as if tapped, none gives the error message
// and sound while the scanner is up, and several reset the sort bar. With the scanner up, none or
// one also pauses it; after one hit, closing the keypad starts it again through afterSingleNumPad.
void ItemPriceListSearchViewController::didSearchResultsTableViewFinishReloadFromSender(
    const std::shared_ptr<ZOVTextField>& sender) {
    ModelSearchTableViewController::didSearchResultsTableViewFinishReloadFromSender(sender);
    setResultScrollDirection(kScrollToTop);
    const std::size_t count = searchResultsMutableArray().size();
    auto scanner = barcodeScannerVC();
    if (scanner && count <= 1) scanner->setShouldEnableConnection(false);
    auto table = searchResultsTableView();
    if (count == 1 && table) {
        const auto first = ns::IndexPath::forRow(0, 0);
        // The row's cell must exist before the selection is handled:
        // tableViewDidSelectRowAtIndexPath asks the table for the cell, and without one no keypad
        // would open.
        table->layoutIfNeeded();
        table->selectRow(first, false, ui::TableViewScrollPosition::None);
        // Selecting a row from code does not report to the delegate in UIKit, so the handler is
        // called by hand. In multiple selection the single hit is then added to the chosen items
        // instead of opening a keypad.
        tableViewDidSelectRowAtIndexPath(*table, first);
    } else if (count == 0 && scanner) {
        std::weak_ptr<ItemPriceListSearchViewController> weak = self();
        // Runs in a later turn of the main queue, after the reload that called this has returned;
        // the screen may be gone by then.
        ns::dispatchAsync(ns::mainQueue(), [weak] {
            auto screen = weak.lock();
            if (!screen) return;
            screen->showMessageAndPlayErrorSound();
            if (screen->isViewLoaded()) ZOVProgressHUD::dismissForView(screen->view());
        });
    } else if (count > 1) {
        if (auto bar = itemPriceListSearchOrderByView()) bar->initializeSortView();
    }
}

// With the keyboard up, a search covers barcode, code and description. Together with
// didHideKeyboard this makes the searched columns depend on the keyboard.
void ItemPriceListSearchViewController::didShowKeyboard() {
    ModelSearchTableViewController::didShowKeyboard();
    setSearchColumns(kItemColumns);
}

// Once the keyboard is down, text is matched against the barcode alone.
void ItemPriceListSearchViewController::didHideKeyboard() {
    ModelSearchTableViewController::didHideKeyboard();
    setSearchColumns(kBarcodeColumns);
}

void ItemPriceListSearchViewController::modelSearchTextFieldShouldBeginEditing(ui::TextField& field) {
    ModelSearchTableViewController::modelSearchTextFieldShouldBeginEditing(field);
    // The test is needed because the call is a toggle: without it, starting to type would open a
    // closed sort bar.
    if (isOrderByViewShown()) showHideItemPriceListSearchOrderByView();
}

void ItemPriceListSearchViewController::searchViewDidShowCriteriaButtonTapped(
    const std::shared_ptr<ns::Object>& sender) {
    ModelSearchTableViewController::searchViewDidShowCriteriaButtonTapped(sender);
    if (isOrderByViewShown()) showHideItemPriceListSearchOrderByView();
}

// Relies on the blur being up because the sort bar is open, so that the toggle closes it; with the
// bar closed this same call would open it.
void ItemPriceListSearchViewController::didBlurViewTapped() { showHideItemPriceListSearchOrderByView(); }

void ItemPriceListSearchViewController::didOkButtonTappedToDismissAudioPlayer() {
    // With the scanner up the search field must not take the keyboard.
    if (barcodeScannerVC()) return;
    ModelSearchTableViewController::didOkButtonTappedToDismissAudioPlayer();
}

// Giving up the keyboard passes through in every state; taking it is refused while the audio
// player runs or the scanner is up. Callers can therefore ask for focus without testing for the
// scanner first.
void ItemPriceListSearchViewController::shouldSearchBarBecomeFirstResponder(bool wish) {
    if (wish && (isPlayerRunning() || barcodeScannerVC())) return;
    ModelSearchTableViewController::shouldSearchBarBecomeFirstResponder(wish);
}

// With an empty result list the sort button does nothing, as there is nothing to order.
void ItemPriceListSearchViewController::cellActionViewDidButtonTapped(ModelTableViewCellActionView& view, ZOVButton&) {
    if (view.actionType() == kOrderByKey && !searchResultsMutableArray().empty())
        showHideItemPriceListSearchOrderByView();
}

// ---- Table ----

ItemPriceListSearchViewController::Items ItemPriceListSearchViewController::listedItems() const {
    // Entries that are not items are left out, so a position in this list need not be the table
    // row; itemAt is the way from a row to its item.
    Items items;
    for (const ns::Value& entry : searchResultsMutableArray())
        if (auto item = itemOf(entry)) items.push_back(item);
    return items;
}

std::shared_ptr<Item> ItemPriceListSearchViewController::itemAt(std::int64_t row) const {
    const ns::Array& results = searchResultsMutableArray();
    // The negative test comes first: cast to an unsigned size, -1 would become a huge index. An
    // out-of-range row gives null, for instance a row of a list that has shrunk since.
    if (row < 0 || static_cast<std::size_t>(row) >= results.size()) return nullptr;
    return itemOf(results[static_cast<std::size_t>(row)]);
}

ui::Float ItemPriceListSearchViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, ns::IndexPath) {
    return kPriceRowHeight;
}

std::shared_ptr<ui::TableViewCell> ItemPriceListSearchViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& table, ns::IndexPath indexPath) {
    // Cells are reused, so the mode is set on every cell handed out; otherwise a row could come
    // back with the check box of an earlier mode.
    auto cell = ModelSearchTableViewController::tableViewCellForRowAtIndexPath(table, indexPath);
    if (auto row = std::dynamic_pointer_cast<ItemPriceListSearchTableViewCell>(cell))
        row->setIsMultipleSelectedCell(m_multipleSelectionEnabled);
    return cell;
}

// In multiple selection a tap adds the item to the chosen ones; otherwise it opens the keypad on
// the row's price field. The code also calls this directly, after a long press and for a single
// search hit.
void ItemPriceListSearchViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table,
                                                                         ns::IndexPath indexPath) {
    if (m_multipleSelectionEnabled) {
        // Takes the item away from the popover keypad: should that keypad still report its end,
        // applySingleNumPadValue finds no item and saves nothing.
        if (m_numPad) m_numPad->setModel(nullptr);
        addSelectedObjectInMultipleSelectionItemsMutableArray(indexPath);
        return;
    }
    std::weak_ptr<ItemPriceListSearchViewController> weak = self();
    // Held weakly because opening may wait for a dismissal, during which the table can drop the
    // cell.
    std::weak_ptr<ui::TableViewCell> weakCell = table.cellForRowAtIndexPath(indexPath);
    auto open = [weak, weakCell] {
        auto screen = weak.lock();
        if (!screen) return;
        screen->shouldSearchBarBecomeFirstResponder(false);
        if (auto search = screen->searchView()) search->modelSearchViewResignFirstResponder();
        auto cell = std::dynamic_pointer_cast<ItemPriceListSearchTableViewCell>(weakCell.lock());
        if (cell && cell->itemPriceTextField()) screen->presentNumPadViewControllerFromCell(cell);
    };
    // Another view still presented, such as the keypad of the row tapped before, has to be gone
    // first, so the new keypad opens from the dismissal's completion.
    if (presentedViewController())
        dismissViewControllerAnimated(false, open);
    else
        open();
}

// Outside multiple selection nothing has been collected, so taking the highlight off is enough.
// didExitMultipleSelectionButtonTapped counts on this path, as it turns the mode off before it
// walks the rows.
void ItemPriceListSearchViewController::tableViewDidDeselectRowAtIndexPath(ui::TableView& table,
                                                                           ns::IndexPath indexPath) {
    if (!m_multipleSelectionEnabled) {
        table.deselectRow(indexPath, false);
        return;
    }
    auto item = itemAt(indexPath.row);
    if (!item) return;
    // Compares pointers, not codes: with A, B, C chosen and row B deselected, A and C remain in
    // their order.
    m_chosen.erase(std::remove(m_chosen.begin(), m_chosen.end(), item), m_chosen.end());
}

// Keeps every item at most once. With row 2 of five already chosen, Select All calls this five
// times and m_chosen ends with five entries, not six; a duplicate would otherwise enter the save
// twice.
void ItemPriceListSearchViewController::addSelectedObjectInMultipleSelectionItemsMutableArray(ns::IndexPath indexPath) {
    auto item = itemAt(indexPath.row);
    if (!item) return;
    if (std::find(m_chosen.begin(), m_chosen.end(), item) == m_chosen.end()) m_chosen.push_back(item);
}

// ---- Multiple selection ----

void ItemPriceListSearchViewController::handleCellLongPress(ui::GestureRecognizer& recognizer) {
    // A long press keeps reporting while the finger moves and lifts; acting on its start alone
    // makes one press count once.
    if (recognizer.state() != ui::GestureRecognizerState::Began) return;
    auto table = searchResultsTableView();
    if (!table) return;
    // Empty when the press lands beside the rows, for example below the last one. Multiple
    // selection then starts with nothing chosen.
    const auto indexPath = table->indexPathForRowAtPoint(recognizer.locationInView(table.get()));
    // The mode goes on before the row is selected: starting it reloads the table, which would drop
    // the selection, and with the flag still off the handler would open the keypad.
    if (!m_multipleSelectionEnabled) startMultipleSelection();
    if (!indexPath) return;
    table->selectRow(*indexPath, false, ui::TableViewScrollPosition::None);
    tableViewDidSelectRowAtIndexPath(*table, *indexPath);
}

void ItemPriceListSearchViewController::startMultipleSelection() {
    auto bar = multipleSelectionBarView();
    if (bar) {
        bar->resetSelectAllButton();
        bar->setAlpha(1);
        if (auto footer = footerButtonView()) footer->bringSubviewToFront(bar.get());
    }
    if (GlobalMethods::isIphoneDevice())
        if (auto height = footerViewHeightLayoutConstaint()) height->setConstant(kFooterHeight);
    shouldSearchBarBecomeFirstResponder(false);
    if (auto search = searchView()) search->modelSearchViewResignFirstResponder();
    // Set before reloadData, because the cells read this flag as they are handed out and show
    // their check boxes by it.
    m_multipleSelectionEnabled = true;
    if (auto table = searchResultsTableView()) {
        table->setAllowsMultipleSelection(true);
        table->reloadData();
    }
}

// Ends the mode and forgets the chosen items, but does not reload the rows: the exit button
// reloads them itself, and a save does so when it finishes. It also runs after a single price
// edit, where there is nothing to forget.
void ItemPriceListSearchViewController::hideMultipleSelectionBarView() {
    m_multipleSelectionEnabled = false;
    m_chosen.clear();
    auto bar = multipleSelectionBarView();
    if (bar) {
        bar->setAlpha(0);
        if (auto footer = footerButtonView()) footer->sendSubviewToBack(bar.get());
    }
    if (GlobalMethods::isIphoneDevice())
        if (auto height = footerViewHeightLayoutConstaint()) height->setConstant(0);
    if (auto table = searchResultsTableView()) table->setAllowsMultipleSelection(false);
}

// Goes through the table's rows and keeps the highlight and m_chosen in step. Selecting fills
// m_chosen directly rather than through the selection handler, and rows already in it are not
// added again.
void ItemPriceListSearchViewController::didSelectAllButtonTapped(bool selectAll) {
    auto table = searchResultsTableView();
    if (!table) return;
    const auto rows = table->numberOfRowsInSection(0);
    // Emptied in one go, so the deselect handler called for the rows below finds nothing left to
    // remove.
    if (!selectAll) m_chosen.clear();
    for (std::int64_t row = 0; row < rows; ++row) {
        const auto indexPath = ns::IndexPath::forRow(row, 0);
        if (selectAll) {
            table->selectRow(indexPath, false, ui::TableViewScrollPosition::None);
            addSelectedObjectInMultipleSelectionItemsMutableArray(indexPath);
        } else {
            table->deselectRow(indexPath, false);
            tableViewDidDeselectRowAtIndexPath(*table, indexPath);
        }
    }
}

void ItemPriceListSearchViewController::didExitMultipleSelectionButtonTapped(bool) {
    // Comes first so that the mode is off during the loop and at the reload: the deselect handler
    // then only clears highlights, and the reloaded cells come back without check boxes.
    hideMultipleSelectionBarView();
    if (auto table = searchResultsTableView()) {
        const auto rows = table->numberOfRowsInSection(0);
        for (std::int64_t row = 0; row < rows; ++row) {
            const auto indexPath = ns::IndexPath::forRow(row, 0);
            table->deselectRow(indexPath, false);
            tableViewDidDeselectRowAtIndexPath(*table, indexPath);
        }
        table->reloadData();
    }
    shouldSearchBarBecomeFirstResponder(true);
}

void ItemPriceListSearchViewController::didSetPriceButtonTapped() {
    // The missing cell is the sign for the large keypad, whose price goes to all chosen items.
    if (!m_chosen.empty()) presentNumPadViewControllerFromCell(nullptr);
}

// ---- Keypads ----

void ItemPriceListSearchViewController::stopScanner(bool stop) {
    if (auto scanner = barcodeScannerVC()) {
        if (stop)
            scanner->setShouldEnableConnection(false);
        else
            scanner->enableConnectionWithDelay(kScannerResumeSeconds);
    }
}

// With a cell, the kept keypad opens as a popover on its price field and answers through the
// popover and button callbacks. Without one, a fresh keypad opens in a centred container and
// answers through the container's dismissal.
void ItemPriceListSearchViewController::presentNumPadViewControllerFromCell(
    const std::shared_ptr<ItemPriceListSearchTableViewCell>& cell) {
    stopScanner(true);
    if (cell) {
        auto numPad = numPadViewController();
        auto field = cell->itemPriceTextField();
        auto item = cell->modelObject().objectAs<Item>();
        if (!numPad || !field || !item) return;
        numPad->setModel(item);
        numPad->setTextField(field);
        const ns::Value price = item->priceFromPriceList();
        // An item without a price starts the keypad with no number rather than 0, so "no price"
        // and "price zero" stay apart.
        numPad->applySelectedNumber(price.isNumber() ? std::optional<double>(price.doubleValue()) : std::nullopt);
        // Each opening may apply one value; without this reset, every edit after the first would
        // be ignored.
        m_numPadApplied = false;
        ZOVScrollViewController::presentAsPopover(numPad, self(), field, ui::PopoverArrowDirectionAny);
        return;
    }
    // Not stored in m_numPad, so the callbacks of the single keypad pass it by and its value is
    // not applied twice.
    auto numPad = NumPadViewController::newNumPad();
    if (!numPad) return;
    configurePriceNumPad(*numPad);
    numPad->setOverwriteString(true);
    numPad->applySelectedString(std::string("0"));
    numPad->loadViewIfNeeded();
    numPad->zovNavigationItem()->applyNavigationTitle(kPriceTitleKey);
    numPad->zovNavigationItem()->addNavigationItemType(ZOVNavigationItemMethods::kDone);
    TopContainerViewController::presentVC(
        numPad, true, TopContainerViewController::kSizeStyleCustom, TopContainerViewController::kPresentationCentered,
        self(), true, ui::Size(kBigNumPadWidth, kBigNumPadHeight), ui::EdgeInsets(), ui::Size(), ui::Size(), nullptr);
}

// Closing the single keypad can be reported on two ways, the Done button and the popover's
// dismissal. The first to arrive saves and sets the flag; if the other follows, it returns here
// without saving again.
void ItemPriceListSearchViewController::applySingleNumPadValue(NumPadViewController& numPad) {
    if (m_numPadApplied) return;
    m_numPadApplied = true;
    // Without an item there is nothing to save, yet the search field and the scanner are still
    // made ready below.
    if (auto item = std::dynamic_pointer_cast<Item>(numPad.model()))
        updateAndRefreshView({item}, numPad.getNumberValue());
    afterSingleNumPad();
}

// Prepares the next search: the old text is cleared, then either the scanner resumes or the field
// takes the keyboard.
void ItemPriceListSearchViewController::afterSingleNumPad() {
    if (auto search = searchView())
        if (auto field = search->searchTextField()) field->setText("");
    if (barcodeScannerVC())
        stopScanner(false);
    else
        shouldSearchBarBecomeFirstResponder(true);
}

// Closing the popover by a tap outside it takes the typed price just as Done does.
void ItemPriceListSearchViewController::popoverPresentationControllerDidDismissPopover(
    ui::PopoverPresentationController& popover) {
    ModelSearchTableViewController::popoverPresentationControllerDidDismissPopover(popover);
    if (auto numPad = std::dynamic_pointer_cast<NumPadViewController>(popover.presentedViewController());
        numPad && numPad == m_numPad)
        applySingleNumPadValue(*numPad);
}

bool ItemPriceListSearchViewController::numPadViewControllerShouldContinueWithTappedButtonCode(
    NumPadViewController& numPad, const std::string& code) {
    // The single keypad's Done closes the popover without the user's dismissal: the value is taken here.
    if (code == NUMPAD_BUTTON_DONE && &numPad == m_numPad.get() && !numPad.topContainerViewController())
        applySingleNumPadValue(numPad);
    // The keypad carries on with its own handling of the button in every case.
    return true;
}

void ItemPriceListSearchViewController::topContainerViewControllerDidDismissedForViewControllerWithReturnedObject(
    TopContainerViewController&, const std::shared_ptr<ui::ViewController>& contained,
    const std::shared_ptr<ns::Object>& returned) {
    if (!std::dynamic_pointer_cast<NumPadViewController>(contained)) return;
    auto value = std::dynamic_pointer_cast<NumPadReturnedValue>(returned);
    // A large keypad closed without a number saves nothing and leaves the mode and the chosen
    // items as they are, so the user can try again.
    if (!value || !value->number()) return;
    updateAndRefreshView(m_chosen, value->number());
}

// ---- Saving prices ----

bool ItemPriceListSearchViewController::priceDiffers(const ns::Value& listed, double price) {
    // An item without a price differs from any number, 0 included, so setting a price of 0 on it
    // is saved.
    if (!listed.isNumber()) return true;
    return !NSNumberAdditions::checkNumberIsEqualWithNumber(listed, ns::Value(price));
}

// Works on the background queue from copied codes and prices, without touching an Item. Each entry
// gives at most one row: the stored one for that code, or a new one if none is found.
std::vector<std::shared_ptr<ItemPricelistCollection>> ItemPriceListSearchViewController::priceRowsForEntries(
    const std::vector<PriceEntry>& entries, double price) {
    std::vector<std::shared_ptr<ItemPricelistCollection>> rows;
    for (const PriceEntry& entry : entries) {
        // An entry without a code is skipped, as its price row could neither be found nor assigned
        // to an item.
        if (entry.code.empty() || !priceDiffers(entry.price, price)) continue;
        auto row = ItemPricelistCollection::fetchItemPricelistCollectionForItem(entry.code);
        if (!row) {
            // First price for this item: the defaults are filled in before the code and the price,
            // so that they cannot overwrite them.
            row = std::make_shared<ItemPricelistCollection>();
            row->initWithDefaultValues();
            row->setItem(ns::Value(entry.code));
        }
        row->setPrice(ns::Value(price));
        // Applies to rows read from the database; one created above is still new.
        if (!row->isNew()) row->prepareUpdate();
        rows.push_back(row);
    }
    return rows;
}

void ItemPriceListSearchViewController::updateAndRefreshView(const Items& items, std::optional<double> price) {
    // The argument can be m_chosen itself, which hideMultipleSelectionBarView empties below; the
    // copy does not depend on it.
    const Items copy = items;
    updateModelwithArray(copy, price);
    hideMultipleSelectionBarView();
}

// Saves in three steps: the main thread picks what changes, a background queue writes it, and the
// main queue then updates the list. No price means nothing to do, whereas 0 is a price like any
// other.
void ItemPriceListSearchViewController::updateModelwithArray(const Items& items, std::optional<double> price) {
    if (!price) return;
    // What the save needs is read here: the items belong to the main thread.
    std::vector<PriceEntry> entries;
    // Only items whose price really changes go on. With listed prices 5, 7 and none and a new
    // price of 7, the first and the third are kept.
    Items changing;
    for (const auto& item : items) {
        if (!item || !priceDiffers(item->priceFromPriceList(), *price)) continue;
        entries.push_back({textOf(item->code()), item->priceFromPriceList()});
        changing.push_back(item);
    }
    if (isViewLoaded()) ZOVProgressHUD::showWithStatus(kProgressKey, view());
    std::weak_ptr<ItemPriceListSearchViewController> weak = self();
    const double newPrice = *price;
    // The items travel along in the capture but are not read on this queue; the saving code uses
    // entries alone.
    ns::dispatchAsync(ns::globalQueue(), [weak, entries, changing, newPrice] {
        auto screen = weak.lock();
        if (!screen) return;
        // Stays false if anything below throws, so the list keeps showing the old prices after a
        // failed save.
        bool saved = false;
        try {
            auto rows = priceRowsForEntries(entries, newPrice);
            std::vector<std::shared_ptr<NEBOrmModel>> models(rows.begin(), rows.end());
            // One transaction; a failure is shown in the update-error alert.
            saved = screen->updateModelsArray(models);
        } catch (const ns::Exception& e) {
            screen->logUpdateError(screen->updateErrorMessage(e.reason(), e.userInfo()));
        } catch (const std::exception& e) {
            screen->logUpdateError(screen->updateErrorMessage(e.what(), ns::Value()));
        }
        ns::dispatchAsync(ns::mainQueue(), [weak, changing, newPrice, saved] {
            auto s = weak.lock();
            if (!s) return;
            // The listed items take the new price only once it is stored, which spares a new query
            // for the rows.
            if (saved)
                for (const auto& item : changing) item->setPriceFromPriceList(ns::Value(newPrice));
            if (s->isViewLoaded()) ZOVProgressHUD::dismissForView(s->view());
            // Reloads after a failure too: the multiple-selection mode has ended meanwhile, and
            // the rows must lose their check boxes.
            if (auto table = s->searchResultsTableView()) table->reloadData();
        });
    });
}

// ---- Sort bar ----

bool ItemPriceListSearchViewController::isOrderByViewShown() const { return m_orderByShown; }

// A pure toggle: callers that want the bar closed must test that it is open. Without the height
// constraint nothing happens and the flag stays unchanged.
void ItemPriceListSearchViewController::showHideItemPriceListSearchOrderByView() {
    auto height = heightOrderByViewConstraint();
    if (!height) return;
    if (m_orderByShown) {
        height->setConstant(0);
        shouldApplyBlurOnTableView(false);
    } else {
        // Lets go of the keyboard before the bar opens; modelSearchTextFieldShouldBeginEditing is
        // the counterpart and closes the bar when typing starts.
        shouldSearchBarBecomeFirstResponder(false);
        if (auto search = searchView()) search->modelSearchViewResignFirstResponder();
        height->setConstant(kOrderByHeight);
        shouldApplyBlurOnTableView(true);
    }
    // Flipped before the animation starts, because its completion reads the flag to learn the
    // latest state.
    m_orderByShown = !m_orderByShown;
    // Shown ahead of the animation so that the opening is visible. When closing, the bar is hidden
    // only at the end, and only if still closed: reopened within that time, the first completion
    // finds the flag on and leaves it visible.
    if (m_orderByShown && m_orderBy) m_orderBy->setHidden(false);
    std::weak_ptr<ItemPriceListSearchViewController> weak = self();
    ui::View::animate(
        kAnimationSeconds,
        [weak] {
            if (auto screen = weak.lock()) screen->view()->layoutIfNeeded();
        },
        [weak](bool) {
            auto screen = weak.lock();
            if (screen && !screen->m_orderByShown && screen->m_orderBy) screen->m_orderBy->setHidden(true);
        });
    // The sort button's look is switched here, not where it is tapped, so it stays in step when
    // the bar closes by typing, by a chosen order or by the scanner.
    if (auto footer = footerButtonView())
        for (const auto& sub : footer->subviews())
            if (auto action = std::dynamic_pointer_cast<ModelTableViewCellActionView>(sub);
                action && action->actionType() == kOrderByKey)
                action->selectDiselectButton();
}

// Reorders the shared result array itself, so that itemAt still matches the rows after the reload.
// Rows with equal keys keep their previous order.
void ItemPriceListSearchViewController::sortSearchResultsByFlag(std::int64_t flag, bool ascending) {
    ns::Array& results = searchResultsMutableArray();
    // An entry that is no item counts as empty text and so comes first when ascending. The texts
    // are compared character by character, so code "10" comes before "9" and "Z" before "a".
    auto text = [](const ns::Value& entry, const char* key) {
        auto item = itemOf(entry);
        return item ? textOf(item->valueForKey(key)) : std::string();
    };
    std::stable_sort(results.begin(), results.end(), [&](const ns::Value& a, const ns::Value& b) {
        if (flag == ItemPriceListSearchOrderByView::kSortByPrice) {
            auto ia = itemOf(a);
            auto ib = itemOf(b);
            return priceBefore(ia ? ia->priceFromPriceList() : ns::Value(), ib ? ib->priceFromPriceList() : ns::Value(),
                               ascending);
        }
        // Any flag other than price and name sorts by code.
        const char* key = flag == ItemPriceListSearchOrderByView::kSortByName ? "descr" : "code";
        // Descending swaps the operands instead of negating the result: negated, two equal texts
        // would each come before the other, which std::stable_sort does not allow.
        return ascending ? text(a, key) < text(b, key) : text(b, key) < text(a, key);
    });
    if (auto table = searchResultsTableView()) table->reloadData();
    if (!GlobalMethods::isIphoneDevice() && m_orderByShown) showHideItemPriceListSearchOrderByView();
}

// ---- Scanner ----

void ItemPriceListSearchViewController::searchViewDidHelpButtonTapped(const std::shared_ptr<ns::Object>&) {
    // Refuses a second scanner, and one opened over a presented view such as the keypad.
    if (presentedViewController() || barcodeScannerVC() || !isViewLoaded() || GlobalMethods::isIphoneDevice()) return;
    shouldSearchBarBecomeFirstResponder(false);
    if (auto search = searchView()) search->modelSearchViewResignFirstResponder();
    if (m_orderByShown) showHideItemPriceListSearchOrderByView();
    // Off while scanning, so that a press cannot start multiple selection, whose bar lies in the
    // footer hidden below. It is switched on again when the scanner has closed.
    if (m_longPress) m_longPress->setEnabled(false);
    auto container = ui::View::create<ZOVContainerView>(view()->bounds());
    UIViewConstraints::addSubview(view(), container,
                                  ns::Value{{"Top", 0}, {"Leading", 0}, {"Trailing", 0}, {"height", kScannerHeight}});
    auto scanner = ZOVViewController::create<BarcodeScannerViewController>();
    scanner->setBarcodeDelegate(std::static_pointer_cast<BarcodeScannerViewControllerDelegate>(self()));
    // Recorded before the animation: from here on the search field is refused the keyboard, and
    // the completion can tell whether this scanner is still the current one.
    m_scanner = scanner;
    m_scannerContainer = container;
    setSearchColumns(kBarcodeColumns);
    auto search = searchView();
    const double bar = search ? search->bounds().height() : ModelSearchView::kViewHeight;
    if (auto footer = footerViewHeightLayoutConstaint()) footer->setConstant(0);
    // Folded away while scanning: its buttons would hang out of its zero height.
    if (auto footer = footerButtonView()) footer->setHidden(true);
    // The scanner covers the top of the screen, search bar included, while the table's offset
    // counts from below that bar. Were the scanner 200 points high and the bar 44, the table would
    // move down by 156.
    if (auto top = searchResultsTableViewTopLayoutConstraint()) top->setConstant(kScannerHeight - bar);
    std::weak_ptr<ItemPriceListSearchViewController> weak = self();
    // Held until it is placed: the view tree and the child list hold it from then on.
    ui::View::animate(
        kAnimationSeconds,
        [weak] {
            if (auto screen = weak.lock()) screen->view()->layoutIfNeeded();
        },
        [weak, scanner, container](bool) {
            // If the scanner was closed during the animation, it is no longer the current one and
            // is not placed.
            auto screen = weak.lock();
            if (screen && screen->barcodeScannerVC() == scanner) screen->setChildViewController(scanner, container);
        });
}

void ItemPriceListSearchViewController::barcodeScannerViewControllerDidOutputWithMetadataObjects(
    ns::Object* scanner, const std::vector<std::string>& texts) {
    auto own = barcodeScannerVC();
    auto search = searchView();
    // Takes texts from the current scanner alone; a late report from one already closed is
    // dropped, as is an empty one.
    if (!own || scanner != static_cast<ns::Object*>(own.get()) || !search || texts.empty()) return;
    Globals::sharedSingletonInstance()->checkAndResetUserIdleTime();
    ns::Array values;
    for (const std::string& text : texts) values.push_back(ns::Value(text));
    auto criterio = search->searchBarCriterio();
    // One text is searched as a plain value, several as an array, so that all of them are looked
    // for in a single search.
    criterio->setValueObject(values.size() == 1 ? values.front() : ns::Value(values));
    tapSearchViewSearchButton(search->searchTextField());
    // Shows the first text only, even if the search used several.
    if (auto field = search->searchTextField()) field->setText(textOf(values.front()));
}

// Undoes searchViewDidHelpButtonTapped step by step. The footer can get its full height back
// without a test for the device, since the scanner does not open on phones.
void ItemPriceListSearchViewController::barcodeScannerViewControllerDidCloseButtonTapped(
    ns::Object* scanner, const std::shared_ptr<ns::Object>&) {
    auto own = barcodeScannerVC();
    if (!own || scanner != static_cast<ns::Object*>(own.get())) return;
    auto container = m_scannerContainer.lock();
    // The order UIKit asks for when a child leaves: announce it, take the view out, then detach
    // the controller.
    own->willMoveToParentViewController(nullptr);
    own->view()->removeFromSuperview();
    own->removeFromParentViewController();
    if (container) container->removeFromSuperview();
    // Must be cleared before the completion below asks for the keyboard, which is refused as long
    // as a scanner is recorded.
    m_scanner.reset();
    m_scannerContainer.reset();
    if (auto footer = footerViewHeightLayoutConstaint()) footer->setConstant(kFooterHeight);
    if (auto footer = footerButtonView()) footer->setHidden(false);
    if (auto top = searchResultsTableViewTopLayoutConstraint()) top->setConstant(0);
    std::weak_ptr<ItemPriceListSearchViewController> weak = self();
    ui::View::animate(
        kAnimationSeconds,
        [weak] {
            if (auto screen = weak.lock()) screen->view()->layoutIfNeeded();
        },
        [weak](bool) {
            auto screen = weak.lock();
            if (!screen) return;
            if (screen->m_longPress) screen->m_longPress->setEnabled(true);
            if (auto search = screen->searchView())
                if (auto field = search->searchTextField()) field->setText("");
            screen->shouldSearchBarBecomeFirstResponder(true);
        });
}

// ---- Refresh from the server ----

void ItemPriceListSearchViewController::zovRefreshControlRefreshData(ZOVRefreshControl& control) {
    fetchDataForRefreshControl(std::static_pointer_cast<ZOVRefreshControl>(control.shared_from_this()));
}

// Called with a control after a pull and with null when the screen appears. Blocks the table, asks
// the server, then repeats the current search so that the list shows the new data.
void ItemPriceListSearchViewController::fetchDataForRefreshControl(const std::shared_ptr<ZOVRefreshControl>& control) {
    if (!isViewLoaded()) return;
    ZOVProgressHUD::showWithStatus(kProgressKey, view());
    if (auto table = searchResultsTableView()) table->setUserInteractionEnabled(false);
    std::weak_ptr<ItemPriceListSearchViewController> weak = self();
    std::weak_ptr<ZOVRefreshControl> weakControl = control;
    // Called once in every case: at once when there is nothing to refresh or no connection, else on the main queue.
    SynchroGetProcedures::refreshGetSynchroStatusForTbname(
        kRefreshModule,
        [weak, weakControl](bool, const std::optional<ns::Error>& error, const SynchroStatusArray& statuses) {
            // Scheduled before the early returns below, so that the table takes touches again
            // after an error or a status message too.
            ns::dispatchAfter(kRefreshEndSeconds, ns::mainQueue(), [weak, weakControl] {
                if (auto control = weakControl.lock()) control->endRefreshing();
                if (auto screen = weak.lock())
                    if (auto table = screen->searchResultsTableView()) table->setUserInteractionEnabled(true);
            });
            auto screen = weak.lock();
            if (!screen) return;
            auto dismissProgress = [weak] {
                auto s = weak.lock();
                if (s && s->isViewLoaded()) ZOVProgressHUD::dismissForView(s->view());
            };
            if (error) {
                dismissProgress();
                screen->showAlertWithMessage(error->localizedDescription());
                return;
            }
            // The first status with a text is shown and ends the refresh without a new search;
            // null and blank ones are passed over.
            for (const SynchroStatusPtr& status : statuses) {
                const std::string text = status ? textOf(status->error_text()) : std::string();
                if (ns::isBlank(text)) continue;
                dismissProgress();
                screen->showAlertWithMessage(text);
                return;
            }
            // A repeated search should leave the user's place in the list;
            // didSearchResultsTableViewFinishReloadFromSender sets scrolling to the top again for
            // the next one.
            screen->setResultScrollDirection(kScrollNone);
            auto search = screen->searchView();
            auto field = search ? search->searchTextField() : nullptr;
            const std::string typed = field ? field->text() : std::string();
            auto panel = search ? search->criteriaViewController() : nullptr;
            bool searched = false;
            // Typed text comes before chosen criteria. With neither, no search runs and the list
            // stays as it is.
            if (search && !typed.empty()) {
                // The criterion gets the text before the search is started, as with a scanned
                // barcode.
                search->searchBarCriterio()->setValueObject(ns::Value(typed));
                screen->tapSearchViewSearchButton(field);
                searched = true;
            } else if (panel && !panel->selectedCriteriaMutableDictionary().empty()) {
                screen->tapSearchViewSearchButton(nullptr);
                searched = true;
            }
            // After a new search the field takes the keyboard for the next one; a refresh that searched nothing
            // leaves the keyboard as the user left it.
            ns::dispatchAsync(ns::mainQueue(), [weak, dismissProgress, searched] {
                dismissProgress();
                if (auto s = weak.lock(); s && searched && !s->isSearchBarFirstResponder())
                    s->shouldSearchBarBecomeFirstResponder(true);
            });
        });
}

bool ItemPriceListSearchViewController::menuContainerViewControllerShouldhandlePanGestureRecognizer(
    MenuContainerViewController&, ui::GestureRecognizer& recognizer) {
    auto view = recognizer.view();
    // The side menu follows a drag on the navigation bar alone, so drags on the list stay with the
    // table. A recognizer without a view is refused.
    return view && dynamic_cast<ui::NavigationBar*>(view.get()) != nullptr;
}

const ns::Class& ItemPriceListSearchViewController::staticClass() {
    // Built once, on the first call; C++ makes that safe even if two threads arrive together. The
    // factory creates the screen from its nib.
    static const ns::Class cls(kClassName, &ModelSearchTableViewController::staticClass(),
                               [] { return ZOVViewController::newFromXib<ItemPriceListSearchViewController>(); });
    return cls;
}
const ns::Class& ItemPriceListSearchViewController::objectClass() const { return staticClass(); }

namespace {
// Calls staticClass while the program loads, so the class object is there before other code asks
// for it; the reference itself is not read.
[[maybe_unused]] const ns::Class& kItemPriceListSearchViewControllerClassRegistered =
    ItemPriceListSearchViewController::staticClass();
}  // namespace
