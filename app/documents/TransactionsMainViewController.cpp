/*
 * Shows the lines of one document as a table under an item search and keeps that table in step
 * with an engine, which holds the document's header and lines. Items picked in the search are
 * handed to the engine; it reports changed, added and removed lines back, and those reports become
 * queued table refreshes. Rows are positions in m_activeItems, a filtered copy of the engine's
 * list, while focus and the opened row are remembered as lines, so both can be found again after
 * rows move. The header has to be opened before the view first appears, because loading the lines
 * starts there.
 */
#include "documents/TransactionsMainViewController.h"

#include <algorithm>

#include "EditTableViewController/EditTableViewItem.h"
#include "Menu/MenuScreenClass.h"
#include "ModelDataPicker/ModelDataPicker.h"
#include "ModelDataPicker/ModelDataPickerTableViewController.h"
#include "ModelDataPicker/SearchClasses/SearchTextField.h"
#include "SetupClasses/SettingsBundle.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVProgressHUD.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVView.h"
#include "documents/ItemBatchNumberTableViewCell.h"
#include "documents/ItemSearchViewController.h"
#include "documents/TransactionsItemsValueObject.h"
#include "documents/TransactionsObject.h"
#include "documents/TransactionsTableViewCell.h"
#include "ns/Dispatch.h"
#include "ns/Strings.h"
#include "records/Customer.h"
#include "records/Document.h"
#include "records/Dt.h"
#include "records/Item.h"
#include "records/ItemBatchNumber.h"
#include "records/Preorderdt.h"
#include "records/Pt.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"
#include "ui/Nib.h"

namespace {

constexpr const char* kBackgroundColorName = "editBackgroundColor";
constexpr const char* kBatchNumberClassName = "ItemBatchNumber";
// Column names passed on as keys: the quantity to selectValueForPtModel, the batch number to
// applyValue, which reads and writes the model by that key.
constexpr const char* kQtyColumn = "qty";
constexpr const char* kBatchNumberColumn = "batch_number";
// An order may be filled from a template pre-order: such an order only lists its lines.
constexpr std::int64_t kOrderTranType = 1;

// Mask translation is turned off because the position comes from explicit constraints; generated
// ones would compete with them. The view joins its parent here, so that build can tie it to its
// siblings afterwards.
template <class V>
std::shared_ptr<V> addTo(const std::shared_ptr<ui::View>& parent) {
    auto view = ui::View::create<V>();
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    parent->addSubview(view);
    return view;
}

// Lines are compared by pointer, not by content: two objects for the same item are two lines. A
// null line counts as not held, even if the list contains a null.
bool holds(const TransactionsMainViewController::Pts& lines, const std::shared_ptr<Pt>& line) {
    return line && std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The first position by pointer identity. A null or absent line gives nullopt, which callers treat
// as "has no row".
std::optional<std::int64_t> indexOf(const TransactionsMainViewController::Pts& lines, const std::shared_ptr<Pt>& line) {
    if (!line) return std::nullopt;
    auto found = std::find(lines.begin(), lines.end(), line);
    if (found == lines.end()) return std::nullopt;
    return static_cast<std::int64_t>(found - lines.begin());
}

// Merges without duplicates and keeps the order: [A, B] with [B, C, null, C] becomes [A, B, C],
// since the check runs against the growing target.
void append(TransactionsMainViewController::Pts& to, const TransactionsMainViewController::Pts& lines) {
    for (const auto& line : lines)
        if (line && !holds(to, line)) to.push_back(line);
}

// The filter of the line list: the item code begins with the text, or the item's description contains it, both
// without regard to case.
bool matchesFilter(Pt& line, const std::string& foldedText) {
    // The text arrives already folded, once per rebuild of the list; code and description must be
    // folded with the same flags or the comparison fails. The code is tried first, so a line
    // without an item model can still be matched by it.
    if (ns::hasPrefix(ns::folded(line.item().string(), true, false), foldedText)) return true;
    auto item = line.itemModel();
    return item && ns::contains(ns::folded(item->descr().string(), true, false), foldedText);
}

}  // namespace

// ---- The nib: the item search container on top (tied to the header's bottom, here the safe area's top), the
// line list's container under it down to the bottom, the table filling it. ----

struct TransactionsMainViewControllerNib {
    // Builds the view tree and fills the outlets of the screen passed as owner. An owner of
    // another class gets an empty result and nothing is built.
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>& owner) {
        auto screen = std::dynamic_pointer_cast<TransactionsMainViewController>(owner);
        if (!screen) return {};
        auto root = ui::View::create<ZOVView>();
        const auto& safe = root->safeAreaLayoutGuide();
        auto main = addTo<ZOVView>(root);
        auto search = addTo<ZOVView>(root);
        auto table = addTo<ZOVTableView>(main);
        auto top = search->topAnchor().constraintEqualToAnchor(safe->topAnchor());
        // Holds the search in place while the tie to the header is let go (the scanner is open).
        auto fallbackTop = search->topAnchor().constraintEqualToAnchor(safe->topAnchor());
        // Both top ties aim at the safe area's top. The low priority keeps this one subordinate
        // while the required tie is active, and it becomes the only vertical anchor once that tie
        // is switched off.
        fallbackTop->setPriority(ui::kLayoutPriorityDefaultLow);
        auto height =
            search->heightAnchor().constraintEqualToConstant(TransactionsMainViewController::kItemSearchHeight);
        // The line container has no height of its own: it takes what is left between the search's
        // bottom and the safe area's bottom. Changing the search's height constraint therefore
        // resizes the table as well.
        ui::LayoutConstraint::activateConstraints({
            top,
            fallbackTop,
            height,
            search->leadingAnchor().constraintEqualToAnchor(safe->leadingAnchor()),
            safe->trailingAnchor().constraintEqualToAnchor(search->trailingAnchor()),
            main->topAnchor().constraintEqualToAnchor(search->bottomAnchor()),
            main->leadingAnchor().constraintEqualToAnchor(safe->leadingAnchor()),
            safe->trailingAnchor().constraintEqualToAnchor(main->trailingAnchor()),
            safe->bottomAnchor().constraintEqualToAnchor(main->bottomAnchor()),
            table->topAnchor().constraintEqualToAnchor(main->topAnchor()),
            table->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor()),
            main->trailingAnchor().constraintEqualToAnchor(table->trailingAnchor()),
            main->bottomAnchor().constraintEqualToAnchor(table->bottomAnchor()),
        });
        // Besides the views, the height and top constraints are kept, because the search set-up
        // and the scanner layout change them after the nib has been built.
        screen->m_itemSearchContainer = search;
        screen->m_mainContainer = main;
        screen->m_tableView = table;
        screen->m_itemSearchHeight = height;
        screen->m_itemSearchTop = top;
        return {root};
    }
};

// The static local makes repeated calls harmless: the lambda, and with it the registration, runs
// only on the first one.
void TransactionsMainViewController::registerNib() {
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, &TransactionsMainViewControllerNib::build);
        return true;
    }();
    (void)registered;
}

namespace {
// The comma expression turns a void call into an initialiser, so the nib is registered during
// static initialisation. The value itself has no use, hence the attribute.
[[maybe_unused]] const bool kTransactionsMainViewControllerNibRegistered =
    (TransactionsMainViewController::registerNib(), true);
}  // namespace

// Needs a screen that is already held by a shared_ptr; shared_from_this cannot deliver one in a
// constructor, so delegates and weak captures are set up later.
std::shared_ptr<TransactionsMainViewController> TransactionsMainViewController::self() {
    return std::static_pointer_cast<TransactionsMainViewController>(shared_from_this());
}

// ---- Opening a document ----

void TransactionsMainViewController::createTransactionWithDocCode(const std::string& docCode,
                                                                  const std::shared_ptr<Customer>& customer) {
    // Going through tranObject() creates the engine and adds this screen as its delegate before
    // the header is made, so reports sent during the creation can already arrive here. The result
    // is used without a null check, so newTransactionObject has to supply an engine.
    tranObject()->createTransactionWithDocCode(docCode, customer);
}

void TransactionsMainViewController::createTransactionWithDocCode(const std::string& docCode,
                                                                  const std::optional<std::string>& customerCode) {
    tranObject()->createTransactionWithDocCode(docCode, customerCode);
}

void TransactionsMainViewController::editTransaction(const std::shared_ptr<Dt>& dt) {
    // Only the header is handed over here; the screen asks for the lines in loadTransaction.
    tranObject()->editTransaction(dt);
}

// Creates the engine on first use and adds the screen as delegate in that same step, so it is
// added once per engine. If no engine could be made the member stays null, and the next call tries
// again. Const methods and the refresh code read m_tranObject directly and so do not create one
// just by asking.
const std::shared_ptr<TransactionsObject>& TransactionsMainViewController::tranObject() {
    if (!m_tranObject) {
        m_tranObject = newTransactionObject();
        if (m_tranObject) m_tranObject->addDelegate(shared_from_this());
    }
    return m_tranObject;
}

std::shared_ptr<TransactionsObject> TransactionsMainViewController::newTransactionObject() {
    return std::make_shared<TransactionsObject>();
}

// Without an engine or a header the document counts as not finalised.
bool TransactionsMainViewController::isDocumentFinalized() const {
    return m_tranObject && m_tranObject->dt() && m_tranObject->dt()->isFinalized();
}

// Does nothing until loadContainerViewControllers has put the item search in place, so callers
// need not check for it.
void TransactionsMainViewController::giveKeyboardToItemSearch(bool give) {
    if (auto search = itemSearchViewController()) search->shouldSearchBarBecomeFirstResponder(give);
}

// ---- Loading ----

void TransactionsMainViewController::viewDidLoad() {
    ZOVScrollViewController::viewDidLoad();
    auto table = transactionItemsTableView();
    if (table) {
        setMainScrollView(table);
        table->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self()));
        table->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self()));
    }
    loadContainerViewControllers();
    // tableViewCellForRowAtIndexPath dequeues by this identifier, so the nib has to be registered
    // before the table asks for its first row.
    if (table) table->registerNib(getCellXibName(), kCellIdentifier);
}

void TransactionsMainViewController::viewDidAppearForFirstTime() {
    ZOVScrollViewController::viewDidAppearForFirstTime();
    // Runs for the first appearance only. Showing the screen again, for instance after a covering
    // screen closes, does not load the lines a second time.
    if (shouldLoadTransactionForFirstTime()) loadTransaction();
}

void TransactionsMainViewController::applySkin() {
    ZOVScrollViewController::applySkin();
    // The containers and the table come from the nib, so colouring has to wait until the view is
    // loaded.
    if (!isViewLoaded()) return;
    UIViewTheme::applyThemeBackgroundColorName(view(), kBackgroundColorName);
    if (auto main = mainTransactionContainerView())
        UIViewTheme::applyThemeBackgroundColorName(main, kBackgroundColorName);
    if (auto table = transactionItemsTableView()) {
        UIViewTheme::applyThemeBackgroundColorName(table, kBackgroundColorName);
        table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
        table->hideEmptyCells();
    }
    // The search lies in front of the line list in a container of fixed height; without clipping,
    // content taller than the container would be drawn over the first rows.
    if (auto search = itemSearchContainerView()) search->setClipsToBounds(true);
}

// Puts the item search into its container once: a second call finds the search present and
// returns, and without a container nothing is created.
void TransactionsMainViewController::loadContainerViewControllers() {
    auto container = itemSearchContainerView();
    if (!container || itemSearchViewController()) return;
    auto search = newItemSearchViewController();
    if (!search) return;
    search->setSearchItemDelegate(std::static_pointer_cast<ItemSearchViewControllerDelegate>(self()));
    // The search's view is loaded by hand at this point because the next steps use parts of it:
    // the text field's delegate and the bar's height constraint.
    search->loadViewIfNeeded();
    search->setToModelSearchListTextFieldViewDelegate(shared_from_this());
    setChildViewController(search, container);
    m_itemSearch = search;
    // The container adopts the search bar's own height, and the value is remembered so that
    // closing the scanner can restore it. A missing constraint or a height of 0 leaves the nib's
    // height in force.
    if (const auto& bar = search->searchViewHeightConstraint(); bar && bar->constant() > 0) {
        m_itemSearchBarHeight = bar->constant();
        if (auto height = itemSearchContainerHeightConstraint()) height->setConstant(m_itemSearchBarHeight);
    }
    if (auto parent = container->superview()) parent->bringSubviewToFront(container.get());
}

std::shared_ptr<ItemSearchViewController> TransactionsMainViewController::newItemSearchViewController() {
    return ZOVViewController::newFromXib<ItemSearchViewController>();
}

// The question itself creates the engine when there is none yet; a new engine without a header
// answers false, and loading is then skipped.
bool TransactionsMainViewController::shouldLoadTransactionForFirstTime() { return tranObject() && tranObject()->dt(); }

void TransactionsMainViewController::loadTransaction() {
    // An empty list also steers the next refresh: when runRefresh finds nothing shown, it reloads
    // the whole table rather than matching rows against lines of the former document.
    m_activeItems.clear();
    const auto& engine = tranObject();
    if (!engine) return;
    if (auto search = itemSearchViewController()) {
        const std::shared_ptr<Dt>& dt = engine->dt();
        search->setDt(dt);
        // Decides whether items may be searched and added or the lines merely filtered. A
        // finalised header filters only. So does an order (transaction type 1) whose pre-order has
        // a numeric, non-zero istemplate; with istemplate nil or 0, or with no pre-order, the
        // search stays available. Other types do not look at the pre-order at all.
        bool listOnly = dt && dt->isFinalized();
        if (dt && !listOnly) {
            auto type = dt->document();
            auto preorder = type && type->tranType() == kOrderTranType ? dt->preorderDtModel() : nullptr;
            const ns::Value isTemplate = preorder ? preorder->istemplate() : ns::Value();
            listOnly = isTemplate.isNumber() && isTemplate.boolValue();
        }
        search->setToModelSearchListViewType(listOnly ? kListModeFilterOnly : kListModeSearch);
        search->setToModelSearchListTextFieldViewDelegate(shared_from_this());
    }
    // The search knows its header and mode before the lines are loaded, as didTransactionLoaded
    // may give it the keyboard straight after.
    engine->loadTransactionItems();
    didTransactionLoaded();
}

void TransactionsMainViewController::didTransactionLoaded() {
    // In presentation mode the search does not take the keyboard when a document opens.
    if (!SettingsBundle::presentationMode()) giveKeyboardToItemSearch(true);
    std::weak_ptr<TransactionsMainViewController> weak = self();
    // Waiting one turn lets a table refresh that the engine queued while loading run first, so the
    // indicator goes away over a filled list. A screen outside a top container leaves the
    // indicator alone.
    ns::dispatchAsync(ns::mainQueue(), [weak] {
        auto screen = weak.lock();
        if (!screen || !screen->topContainerViewController()) return;
        ZOVProgressHUD::dismiss();
        if (screen->isViewLoaded()) ZOVProgressHUD::dismissForView(screen->view());
    });
}

// ---- Lines and rows ----

std::optional<ns::IndexPath> TransactionsMainViewController::getIndexPathForPt(const std::shared_ptr<Pt>& line) const {
    // The position is that in the filtered list, so a line hidden by the filter has no path
    // although the engine still holds it. The table uses section 0 only.
    auto row = indexOf(m_activeItems, line);
    if (!row) return std::nullopt;
    return ns::IndexPath::forRow(*row, 0);
}

std::shared_ptr<Pt> TransactionsMainViewController::getPtForIndexPath(
    const std::optional<ns::IndexPath>& indexPath) const {
    // A path may come from a table state older than the list. With 3 lines, rows 0 to 2 give a
    // line; row 3, a negative row or no path gives null.
    if (!indexPath || indexPath->row < 0 || indexPath->row >= static_cast<std::int64_t>(m_activeItems.size()))
        return nullptr;
    return m_activeItems[static_cast<std::size_t>(indexPath->row)];
}

// Both sides must be set: without an opened line, a null line would otherwise compare equal and
// count as opened.
bool TransactionsMainViewController::checkIsOpenedPt(const std::shared_ptr<Pt>& line) const {
    auto opened = openedPt();
    return line && opened && line == opened;
}

// Table callbacks answer only for the line list, recognised by its address; for another table they
// report no rows, no cell and no editing.
bool TransactionsMainViewController::isLineTable(const ui::TableView& table) const {
    auto lines = transactionItemsTableView();
    return lines && lines.get() == &table;
}

// Sets the highlight of one cell from the remembered focus. Without the focus the cell is
// explicitly set to false, because a reused cell may still carry the highlight of the line it
// showed before.
void TransactionsMainViewController::checkAndApplyLastSelectedToTransactionCell(
    const std::shared_ptr<TransactionsTableViewCell>& cell) {
    if (!cell) return;
    auto line = cell->ptModel();
    auto focused = lastSelectedPt();
    const bool highlighted = line && m_tranObject && !m_tranObject->ptModelsArray().empty() && line == focused;
    cell->applyLastSelected(highlighted);
    if (!highlighted) return;
    // The focused row is brought into view only when no text view is being edited, so the list
    // does not move under an edit in progress. A line without a path is not scrolled to.
    if (!selectedTextEditView()) {
        auto table = transactionItemsTableView();
        auto path = getIndexPathForPt(line);
        if (table && path) table->scrollToRow(*path, ui::TableViewScrollPosition::None, true);
    }
    keyboardWillBeShownFrom(cell->contentView(), cell);
}

// Moves the focus to the cell's line: old highlight off, line remembered, new highlight on. A list
// of one line has no other row to take the focus from, and a line that already has it is left as
// it is.
void TransactionsMainViewController::applyFocusToTransactionCell(
    const std::shared_ptr<TransactionsTableViewCell>& cell) {
    if (!cell || !m_tranObject || m_tranObject->ptModelsArray().size() <= 1) return;
    auto line = cell->ptModel();
    auto focused = lastSelectedPt();
    if (!line || line == focused) return;
    auto table = transactionItemsTableView();
    // Only a row with a live cell can be cleared here. A row that is off screen gets its look from
    // checkAndApplyLastSelectedToTransactionCell when its cell is next prepared.
    if (auto path = getIndexPathForPt(focused); table && path)
        if (auto old = std::dynamic_pointer_cast<TransactionsTableViewCell>(table->cellForRowAtIndexPath(*path)))
            old->applyLastSelected(false);
    m_lastSelectedPt = line;
    cell->applyLastSelected(true);
    keyboardWillBeShownFrom(cell->contentView(), cell);
}

// Takes a cell, a path or both and works out the missing one from the table. The focus moves in
// either mode; the selection step for the line runs only when editing is false.
void TransactionsMainViewController::didSelectTransactionCell(std::shared_ptr<TransactionsTableViewCell> cell,
                                                              std::optional<ns::IndexPath> indexPath, bool editing) {
    auto table = transactionItemsTableView();
    if (!table) return;
    if (!cell && indexPath)
        cell = std::dynamic_pointer_cast<TransactionsTableViewCell>(table->cellForRowAtIndexPath(*indexPath));
    // A call that brings only a cell did not come from a tap on the row, so the table's own
    // selection is brought in line here, without scrolling.
    if (!indexPath && cell) {
        indexPath = table->indexPathForCell(cell.get());
        if (indexPath) table->selectRow(*indexPath, false, ui::TableViewScrollPosition::None);
    }
    applyFocusToTransactionCell(cell);
    // The cell's line is preferred; the path serves when the row has no cell, as happens off
    // screen.
    auto line = cell ? cell->ptModel() : getPtForIndexPath(indexPath);
    // A protected line can receive the focus, but the selection stops here for it.
    if (editing || !line || !indexPath || line->isProtectedItem()) return;
    didSelectCellAtIndexPath(*indexPath, line);
}

// Brings the line's row into view, focuses it and then calls the completion with its cell. If the
// line has no row, for example because the filter hides it, the call ends at once and the
// completion does not run.
void TransactionsMainViewController::selectCellForPtModel(const std::shared_ptr<Pt>& line,
                                                          SelectCompletion completion) {
    auto path = getIndexPathForPt(line);
    auto table = transactionItemsTableView();
    if (!path || !table) return;
    std::weak_ptr<TransactionsMainViewController> weak = self();
    std::weak_ptr<ZOVTableView> weakTable = table;
    const ns::IndexPath at = *path;
    // The scroll comes first and the cell is fetched only in the completion part, because the
    // table has cells just for rows on screen. The screen and the table are held weakly, so
    // closing the screen meanwhile ends the work quietly.
    ui::View::transition(
        table, kSelectTransitionDuration, 0,
        [weakTable, at] {
            if (auto t = weakTable.lock()) t->scrollToRow(at, ui::TableViewScrollPosition::None, false);
        },
        [weak, weakTable, at, completion](bool) {
            auto screen = weak.lock();
            auto t = weakTable.lock();
            if (!screen || !t) return;
            auto cell = std::dynamic_pointer_cast<TransactionsTableViewCell>(t->cellForRowAtIndexPath(at));
            // True for editing limits this to moving the focus; what happens next is left to the
            // completion.
            screen->didSelectTransactionCell(cell, at, true);
            if (completion) completion(cell, at);
        });
}

void TransactionsMainViewController::applyValue(const ns::Value& value, const std::shared_ptr<NEBOrmModel>& model,
                                                const std::string& column) {
    if (!model || column.empty()) return;
    // An equal value stops here, so choosing the same entry again does not set the engine to work.
    // For a real change the model is written first, and the engine is told when the new value is
    // already in place.
    if (EditTableViewItem::isValueEqualWithValue(model->valueForKey(column), value)) return;
    model->setValueForKey(value, column);
    if (const auto& engine = tranObject()) engine->refreshTransactionModel(model, value, column);
}

// Guards both the swipe and the deletion itself. Finalised documents, protected lines and the
// opened line are excluded. When the engine works with temporary models, only lines it counts as
// temporary may go; otherwise the remaining lines may.
bool TransactionsMainViewController::canDeleteRowAtIndexPath(ns::IndexPath indexPath) {
    auto line = getPtForIndexPath(indexPath);
    if (!line || isDocumentFinalized() || line->isProtectedItem() || checkIsOpenedPt(line)) return false;
    const auto& engine = tranObject();
    if (engine && engine->useTemporaryModels()) return engine->isTemporaryModel(line);
    return true;
}

// Changes the engine only. The row disappears when the engine reports the removal and the refresh
// runs; deleting it here too would set the table and its list apart.
void TransactionsMainViewController::deleteRowAtIndexPath(ns::IndexPath indexPath) {
    auto line = getPtForIndexPath(indexPath);
    if (line && tranObject()) tranObject()->removePtModels({line});
}

// ---- Line filter ----

void TransactionsMainViewController::setFilterItemsString(const std::optional<std::string>& text) {
    // An unchanged text costs no rebuild, which matters because this is called on text changes. No
    // text and an empty text are different values here, though both leave the list unfiltered.
    if (text == m_filterItemsString) return;
    m_filterItemsString = text;
    refreshActiveItemsAndView(true);
}

void TransactionsMainViewController::setIsFilterItemsEnabled(bool enabled) {
    // The text has an effect only while the filter is enabled, so switching it changes the visible
    // lines and needs a rebuild.
    if (enabled == m_isFilterItemsEnabled) return;
    m_isFilterItemsEnabled = enabled;
    refreshActiveItemsAndView(true);
}

// Rebuilds the shown list from the engine, keeping its order. With reload false the table is not
// told, and the caller must announce the changed rows or reload it itself before the table relies
// on the new list.
void TransactionsMainViewController::refreshActiveItemsAndView(bool reload) {
    m_activeItems = m_tranObject ? m_tranObject->ptModelsArray() : Pts{};
    const std::string filter = m_filterItemsString.value_or(std::string());
    if (!m_activeItems.empty() && m_isFilterItemsEnabled && !filter.empty()) {
        // The text is folded once for the whole pass. With lines "A10" and "B20", the text "a1"
        // keeps the first by its code; the second stays only if its item's description contains
        // "a1".
        const std::string folded = ns::folded(filter, true, false);
        Pts kept;
        for (const auto& line : m_activeItems)
            if (line && matchesFilter(*line, folded)) kept.push_back(line);
        m_activeItems = std::move(kept);
    }
    if (reload)
        if (auto table = transactionItemsTableView()) table->reloadData();
}

void TransactionsMainViewController::searchTextFieldViewTextFieldDidTextChangedTo(SearchTextFieldView&,
                                                                                  ui::TextField& field,
                                                                                  const std::string& text,
                                                                                  const std::optional<std::string>&) {
    // Only the search bar's own field filters the lines; text typed in another field of the search
    // view is ignored here.
    if (dynamic_cast<SearchBarTextField*>(&field)) setFilterItemsString(text);
}

std::optional<bool> TransactionsMainViewController::searchTextFieldViewTextFieldShouldClear(SearchTextFieldView&,
                                                                                            ui::TextField& field) {
    // For a field other than the bar's no answer is given. For the bar the filter is dropped
    // first, so the full list is back as the text is cleared.
    if (!dynamic_cast<SearchBarTextField*>(&field)) return std::nullopt;
    setFilterItemsString(std::nullopt);
    return true;
}

std::optional<bool> TransactionsMainViewController::searchTextFieldViewTextFieldShouldReturn(SearchTextFieldView&,
                                                                                             ui::TextField& field) {
    // Return in the search bar is refused, since the lines have already followed the text as it
    // changed; other fields get true.
    return !dynamic_cast<SearchBarTextField*>(&field);
}

void TransactionsMainViewController::itemSearchViewControllerSearchListTextFieldIsVisible(ItemSearchViewController&,
                                                                                          bool visible) {
    // The text goes with the field; the list follows the switch below.
    m_filterItemsString.reset();
    setIsFilterItemsEnabled(visible);
}

// ---- Table ----

std::int64_t TransactionsMainViewController::tableViewNumberOfRowsInSection(ui::TableView& table, std::int64_t) {
    return isLineTable(table) ? static_cast<std::int64_t>(m_activeItems.size()) : 0;
}

std::shared_ptr<ui::TableViewCell> TransactionsMainViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& table, ns::IndexPath indexPath) {
    if (!isLineTable(table)) return nullptr;
    auto cell = table.dequeueReusableCell(kCellIdentifier, indexPath);
    auto row = std::dynamic_pointer_cast<TransactionsTableViewCell>(cell);
    auto line = getPtForIndexPath(indexPath);
    // A cell of another class, or a row whose line is gone, is returned as dequeued, without any
    // line loaded into it.
    if (!row || !line) return cell;
    row->setDefaultRowHeight(defaultRowHeight());
    row->loadWithTransactionObject(tranObject(), line);
    auto me = self();
    row->setResizableCellDelegate(std::static_pointer_cast<ResizableTableViewCellDelegate>(me));
    row->tranItemValueObject()->setEditTextViewDelegate(std::static_pointer_cast<EditTextViewDelegateProtocol>(me));
    prepareCell(row, line, indexPath);
    // Comes after the load because the highlight is decided from the line that the cell itself
    // carries.
    checkAndApplyLastSelectedToTransactionCell(row);
    return cell;
}

ui::Float TransactionsMainViewController::tableViewHeightForRowAtIndexPath(ui::TableView& table,
                                                                           ns::IndexPath indexPath) {
    if (!isLineTable(table)) return kOtherTableRowHeight;
    // A row's height depends on whether its line is the opened one, so a change of the opened line
    // shows only when the table asks for heights again.
    return checkIsOpenedPt(getPtForIndexPath(indexPath)) ? openedRowHeight() : defaultRowHeight();
}

bool TransactionsMainViewController::tableViewCanEditRowAtIndexPath(ui::TableView& table, ns::IndexPath indexPath) {
    return isLineTable(table) && canDeleteRowAtIndexPath(indexPath);
}

bool TransactionsMainViewController::tableViewCommitsEditingStyle(ui::TableView& table) { return isLineTable(table); }

void TransactionsMainViewController::tableViewCommitEditingStyle(ui::TableView& table,
                                                                 ui::TableViewCellEditingStyle style,
                                                                 ns::IndexPath indexPath) {
    if (!isLineTable(table) || style != ui::TableViewCellEditingStyle::Delete) return;
    // Permission is asked again at the moment of deletion: between showing the button and tapping
    // it the line may have been opened or the document finalised.
    if (canDeleteRowAtIndexPath(indexPath)) deleteRowAtIndexPath(indexPath);
}

void TransactionsMainViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, ns::IndexPath indexPath) {
    if (!isLineTable(table)) return;
    // The keyboard is put away before the row is handled. The row is passed as a path only, and
    // didSelectTransactionCell finds its cell.
    checkAndHideKeyboard();
    giveKeyboardToItemSearch(false);
    didSelectTransactionCell(nullptr, indexPath, false);
}

// ---- Refreshing the list ----

void TransactionsMainViewController::reloadTransactionItemsTableViewWithCompletion(RefreshCompletion completion) {
    // Naming no lines and asking for a full reload makes runRefresh skip the row by row attempt.
    refreshTransactionItemsTableView(true, {}, {}, {}, std::move(completion));
}

void TransactionsMainViewController::refreshTransactionItemsTableViewWithDeletedItems(const Pts& removed,
                                                                                      RefreshCompletion completion) {
    refreshTransactionItemsTableView(false, {}, {}, removed, std::move(completion));
}

void TransactionsMainViewController::refreshTransactionItemsTableViewWithNewItemsArray(const Pts& added,
                                                                                       const Pts& updated,
                                                                                       RefreshCompletion completion) {
    refreshTransactionItemsTableView(false, added, updated, {}, std::move(completion));
}

// The one entrance for table refreshes. The first request is queued for the next turn of the main
// queue; until it has finished, further ones are merged into a single pending request. If L1 is
// reported as added and then a reload is asked for, the follow-up carries reloadAll true and L1 in
// its added lines, and it calls the completions of both.
void TransactionsMainViewController::refreshTransactionItemsTableView(bool reloadAll, const Pts& added,
                                                                      const Pts& updated, const Pts& removed,
                                                                      RefreshCompletion completion) {
    if (m_tableViewIsRefreshing) {
        // One refresh is already queued: this one follows it, with every request that comes meanwhile.
        if (!m_pendingRefresh) m_pendingRefresh.emplace();
        RefreshRequest& pending = *m_pendingRefresh;
        pending.reloadAll = pending.reloadAll || reloadAll;
        append(pending.added, added);
        append(pending.updated, updated);
        append(pending.removed, removed);
        if (completion) pending.completions.push_back(std::move(completion));
        return;
    }
    // Raised when the request is queued, not when it runs, so requests made in the same turn are
    // merged too. It is lowered near the end of runRefresh.
    m_tableViewIsRefreshing = true;
    RefreshRequest request{reloadAll, added, updated, removed, {}};
    if (completion) request.completions.push_back(std::move(completion));
    std::weak_ptr<TransactionsMainViewController> weak = self();
    // The request is moved into the task, so it does not depend on the caller's lists. If the
    // screen is gone by then, the refresh is dropped together with its completions.
    ns::dispatchAsync(ns::mainQueue(), [weak, request = std::move(request)]() mutable {
        if (auto screen = weak.lock()) screen->runRefresh(std::move(request));
    });
}

// Tries to update just the touched rows. False asks the caller for a full reload; the list may
// have been rebuilt by then, but the table has not been touched, as the false exits come before
// the first change to it. Target receives the row that gets the focus.
bool TransactionsMainViewController::refreshRowByRow(const RefreshRequest& request, const Pts& shown,
                                                     std::optional<std::int64_t> anchor,
                                                     std::optional<std::int64_t>& target) {
    auto table = transactionItemsTableView();
    if (!table) return false;
    // Removals take precedence: if lines were removed, only their rows are looked up, otherwise
    // the added and updated ones, merged.
    Pts toPlace = request.removed;
    if (toPlace.empty()) {
        toPlace = request.added;
        append(toPlace, request.updated);
    }
    std::optional<std::int64_t> highest;
    std::vector<ns::IndexPath> reloads, inserts, deletes;
    for (const auto& line : toPlace) {
        // Positions refer to the list as the table shows it now, before the rebuild. A line not
        // shown, such as one the filter hides, is left out.
        auto row = indexOf(shown, line);
        if (!row) continue;
        highest = std::max(highest.value_or(*row), *row);
        const ns::IndexPath path = ns::IndexPath::forRow(*row, 0);
        // The order of the tests matters for a line found in more than one list: as updated it is
        // only reloaded, and the same row is not also inserted or deleted.
        if (holds(request.updated, line))
            reloads.push_back(path);
        else if (holds(request.added, line))
            inserts.push_back(path);
        else if (holds(request.removed, line))
            deletes.push_back(path);
    }
    // None of the lines has a row on show, so there is nothing to update one by one.
    if (!highest) return false;
    // The list has to be new before rows are inserted or deleted, because the table asks for the
    // row count while it carries these out.
    refreshActiveItemsAndView(false);
    // Suppose 5 rows are shown and one line was updated: with nothing inserted or deleted, 5 lines
    // are expected. If the change makes the line fail the filter, only 4 remain, and the attempt
    // is given up for a full reload.
    const auto count = static_cast<std::int64_t>(m_activeItems.size());
    // Rows inserted or deleted must account for the new count, or the table would no longer match its list.
    if (static_cast<std::int64_t>(shown.size() + inserts.size()) - static_cast<std::int64_t>(deletes.size()) != count)
        return false;
    if (!deletes.empty()) {
        // A removed line must not stay remembered as opened, or its state would outlive its row.
        if (holds(request.removed, openedPt())) m_openedPt.reset();
        table->deleteRows(deletes, ui::TableViewRowAnimation::Fade);
        // The focus goes to the line that moved up into the anchor's row, or to the last one: with
        // 4 lines left, anchor 1 gives row 1 and anchor 4 gives row 3. An empty list gives -1, and
        // no target is set.
        const std::int64_t row = anchor && *anchor < count ? *anchor : count - 1;
        if (row >= 0 && row < count) target = row;
    } else {
        // The touched row furthest down takes the focus. An opened line stays open only if it is
        // that very row's line; otherwise it is closed.
        if (*highest < count) target = *highest;
        auto opened = openedPt();
        if (opened && (!target || m_activeItems[static_cast<std::size_t>(*target)] != opened)) m_openedPt.reset();
        if (!inserts.empty()) table->insertRows(inserts, ui::TableViewRowAnimation::None);
        // Only rows on screen are reloaded. The others get their new content anyway when they
        // scroll in and their cells are prepared.
        const auto visible = table->indexPathsForVisibleRows();
        std::vector<ns::IndexPath> visibleReloads;
        for (const auto& path : reloads)
            if (std::find(visible.begin(), visible.end(), path) != visible.end()) visibleReloads.push_back(path);
        if (!visibleReloads.empty()) table->reloadRows(visibleReloads, ui::TableViewRowAnimation::None);
    }
    m_lastSelectedPt = target ? m_activeItems[static_cast<std::size_t>(*target)] : nullptr;
    // The highlight may have moved between rows that were not reloaded, so the visible cells are
    // checked once more against the new focus.
    for (const auto& cell : table->visibleCells())
        checkAndApplyLastSelectedToTransactionCell(std::dynamic_pointer_cast<TransactionsTableViewCell>(cell));
    return true;
}

// Carries out one request: notes where the focus was, tries the row by row update, falls back to a
// full reload, then scrolls, lowers the flag and starts any follow-up.
void TransactionsMainViewController::runRefresh(RefreshRequest request) {
    auto table = transactionItemsTableView();
    // A copy is needed because m_activeItems is rebuilt on the way, while rows are still looked up
    // by their old positions.
    const Pts shown = m_activeItems;
    // The row the focus falls back to: the row of the one removed line, else the focused line's row.
    std::optional<std::int64_t> anchor;
    if (!shown.empty()) {
        if (request.removed.size() == 1) {
            // The focus is let go before a single removal, so the choice of the next row follows
            // the removed line's place and not a line focused elsewhere.
            m_lastSelectedPt.reset();
            anchor = indexOf(shown, request.removed.front());
        } else {
            anchor = indexOf(shown, lastSelectedPt());
        }
    }
    const std::size_t engineCount = m_tranObject ? m_tranObject->ptModelsArray().size() : 0;
    const bool anyLines = !request.added.empty() || !request.updated.empty() || !request.removed.empty();
    std::optional<std::int64_t> target;
    // The row by row attempt needs as many shown rows as the engine has lines. With 3 rows shown
    // and a fourth line added the counts are 3 and 4, so the table is reloaded; the same happens
    // while a filter hides lines. An updated line among 5 shown and 5 held passes this test.
    const bool rowByRow = table && !request.reloadAll && !shown.empty() && anyLines && shown.size() == engineCount &&
                          refreshRowByRow(request, shown, anchor, target);
    if (!rowByRow) {
        target.reset();
        refreshActiveItemsAndView(false);
        const auto count = static_cast<std::int64_t>(m_activeItems.size());
        if (count > 0) {
            // Picks the focus after a full reload: the last row when lines were added, else the
            // focused line wherever it now stands, else the anchor, limited to the list. If row 4
            // of 5 was removed, anchor 4 meets a count of 4 and gives row 3; if row 1 was removed,
            // row 1 holds the line that followed it. Without an anchor the last row is taken.
            if (!request.added.empty())
                target = count - 1;
            else if (auto row = indexOf(m_activeItems, lastSelectedPt()))
                target = *row;
            else if (!anchor)
                target = count - 1;
            else
                target = *anchor < count ? *anchor : count - 1;
        }
        m_lastSelectedPt = target ? m_activeItems[static_cast<std::size_t>(*target)] : nullptr;
        // A full reload leaves no line open, so the rows are measured with the default height.
        m_openedPt.reset();
        if (table) table->reloadData();
    }
    // Scrolling is left out while the table has no rows on screen.
    if (table && target && !table->indexPathsForVisibleRows().empty())
        table->scrollToRow(ns::IndexPath::forRow(*target, 0), ui::TableViewScrollPosition::None, false);
    // Called while the flag is still up: a refresh requested from within it is added to the
    // pending request, which is picked up just below.
    didRefreshTransactionItems();
    m_tableViewIsRefreshing = false;
    // The requests that came meanwhile run as one refresh, queued before this one's callbacks run, so that a
    // callback asking for another refresh joins the follow-up's queue instead of overtaking it.
    if (m_pendingRefresh) {
        // The pending request is taken out and its slot emptied before the next call. With the
        // flag already down, that call queues a refresh of its own, and later requests start a new
        // pending one.
        RefreshRequest next = std::move(*m_pendingRefresh);
        m_pendingRefresh.reset();
        auto completions = std::move(next.completions);
        // The collected completions travel as one, so each of them runs once, when the follow-up
        // has finished.
        refreshTransactionItemsTableView(next.reloadAll, next.added, next.updated, next.removed,
                                         [completions](bool finished) {
                                             for (const auto& completion : completions)
                                                 if (completion) completion(finished);
                                         });
    }
    // Completions get true whichever route was taken, and they run once the table and the focus
    // are up to date.
    for (const auto& completion : request.completions)
        if (completion) completion(true);
}

// ---- Engine ----

void TransactionsMainViewController::transactionsObjectDidRefreshTransactionAndAllTransactionItems(TransactionsObject&,
                                                                                                   bool headerSaved,
                                                                                                   bool reload) {
    std::weak_ptr<TransactionsMainViewController> weak = self();
    ns::dispatchAsync(ns::mainQueue(), [weak, headerSaved] {
        auto screen = weak.lock();
        if (!screen || !headerSaved) return;
        // A header saved for the first time can be saved again from now on.
        auto items = screen->zovNavigationItem();
        if (items && items->isLeftBarButtonEnabledAtIndex(0) && !items->isRightBarButtonEnabledAtIndex(0))
            items->rightBarButtonEnable(true);
    });
    // Depends on reload alone: the lines can be reloaded for a header that was not saved, and a
    // save alone leaves the table as it is.
    if (reload) reloadTransactionItemsTableViewWithCompletion({});
}

void TransactionsMainViewController::transactionsObjectDidUpdatePtModelsWithNewPtModels(TransactionsObject& engine,
                                                                                        const Pts& changed,
                                                                                        const Pts& added) {
    if (changed.empty() && added.empty()) return;
    std::weak_ptr<TransactionsMainViewController> weak = self();
    // The batch number list is offered only when exactly one line was added; for several there
    // would be no single line to ask about.
    std::shared_ptr<Pt> single = added.size() == 1 ? added.front() : nullptr;
    // Read now, because the callback runs later and does not keep the engine.
    const bool batchNumbers = engine.isItemBatchNumberActive();
    // The batch list waits for the refresh, so the new line is already in the table when the list
    // opens. A line that already has a batch number is not asked about.
    refreshTransactionItemsTableViewWithNewItemsArray(added, changed, [weak, single, batchNumbers](bool) {
        auto screen = weak.lock();
        if (!screen || !single || !batchNumbers) return;
        if (!single->batch_number().string().empty()) return;
        screen->checkAndShowItemBatchNumberListForPtModel(single);
    });
}

void TransactionsMainViewController::transactionsObjectDidRemovePtModels(TransactionsObject&, const Pts& removed) {
    // The engine has already acted; this only brings the table after it. An empty report queues
    // nothing.
    if (!removed.empty()) refreshTransactionItemsTableViewWithDeletedItems(removed, {});
}

void TransactionsMainViewController::transactionsObjectShouldSelectQtyForPtModel(TransactionsObject&,
                                                                                 const std::shared_ptr<Pt>& line) {
    giveKeyboardToItemSearch(false);
    // While this is set, adding items and closing the batch number list do not hand the keyboard
    // back to the item search, so it is not taken away from the quantity entry.
    m_shouldSearchBecomeFirstResponder = true;
    std::weak_ptr<TransactionsMainViewController> weak = self();
    // One turn later a refresh queued before this call has run, so a line that was just added can
    // be found by its row.
    ns::dispatchAsync(ns::mainQueue(), [weak, line] {
        if (auto screen = weak.lock()) screen->selectQtyForPtModel(line);
    });
}

// Two steps: the row is brought into view and focused, then the quantity entry opens for that
// cell. If the line has no row, nothing opens.
void TransactionsMainViewController::selectQtyForPtModel(const std::shared_ptr<Pt>& line) {
    std::weak_ptr<TransactionsMainViewController> weak = self();
    selectCellForPtModel(line, [weak, line](const std::shared_ptr<TransactionsTableViewCell>& cell, ns::IndexPath at) {
        if (auto screen = weak.lock()) screen->selectValueForPtModel(line, kQtyColumn, cell, at);
    });
}

// ---- Adding items ----

void TransactionsMainViewController::itemSearchViewControllerDidCloseSearchWithSelectedItems(ItemSearchViewController&,
                                                                                             const Items& items) {
    addSelectedItemsArray(items);
}

void TransactionsMainViewController::addSelectedItemsArray(const Items& items) {
    const auto& engine = tranObject();
    if (!engine || items.empty()) return;
    // A single item is added directly, without the indicator and without waiting. The search then
    // gets the keyboard back for the next item, unless a quantity is being asked for.
    if (items.size() < 2) {
        engine->addItemModels(items);
        if (!m_shouldSearchBecomeFirstResponder) giveKeyboardToItemSearch(true);
        return;
    }
    // The engine and its listeners belong to the main thread: the work waits one turn of the main queue, so that
    // the indicator (queued first) covers the screen while it runs.
    ZOVProgressHUD::showWithStatus(kProgressKey);
    std::weak_ptr<TransactionsMainViewController> weak = self();
    // The items are copied into the task, as the caller's list may be gone when it runs.
    ns::dispatchAsync(ns::mainQueue(), [weak, items] {
        auto screen = weak.lock();
        if (screen && screen->tranObject()) screen->tranObject()->addItemModels(items);
        // Dismissed even when the screen no longer exists, because the indicator does not belong
        // to the screen and would otherwise stay up.
        ZOVProgressHUD::dismiss();
        if (screen && !screen->m_shouldSearchBecomeFirstResponder) screen->giveKeyboardToItemSearch(true);
    });
}

// ---- Batch numbers ----

std::shared_ptr<ModelDataPickerTableViewController> TransactionsMainViewController::getItemBatchNumberListVCForPtModel(
    const std::shared_ptr<Pt>& line) {
    if (!line || !tranObject()) return nullptr;
    // The picker below uses the nib's name as its cell identifier, so the nib is registered before
    // the list is built.
    ItemBatchNumberTableViewCell::registerNib();
    ns::Array entries;
    if (auto batches = tranObject()->getItemBachNumbersArrayForPtModel(line))
        for (const auto& batch : *batches)
            if (batch) entries.push_back(ns::Value(batch));
    auto list = ZOVViewController::newFromXib<ModelDataPickerTableViewController>();
    // The list carries the line along; the done handler reads it back from here to know which line
    // the chosen batch belongs to.
    list->setMyInfoObject(line);
    list->setModelDataPickerDelegate(std::static_pointer_cast<ModelDataPickerViewControllerDelegate>(self()));
    list->setSearchViewType(kBatchNumberSearchViewType);
    auto picker = ModelDataPicker::initWithPickerClassString(kBatchNumberClassName, entries);
    picker->setCellHeight(kBatchNumberRowHeight);
    picker->setCellIdentifier(std::string(ItemBatchNumberTableViewCell::kNibName));
    picker->setNavigationTitle(kBatchNumberTitleKey);
    picker->setColumnsToSearchArray(std::vector<std::string>{"batch_number", "barcode"});
    list->setModelDataPicker(picker);
    // The batch already on the line is preselected by comparing the number's text. A line without
    // a number gets no selection, and a number missing from the entries gives an empty one.
    const std::string current = line->batch_number().string();
    if (!current.empty()) {
        auto selection = std::make_shared<ns::Array>();
        for (const auto& entry : entries)
            if (auto batch = entry.objectAs<ItemBatchNumber>(); batch && batch->batch_number().string() == current)
                selection->push_back(entry);
        list->setSelectedItemsArray(selection);
    }
    return list;
}

void TransactionsMainViewController::checkAndShowItemBatchNumberListForPtModel(const std::shared_ptr<Pt>& line) {
    if (!line || !tranObject()) return;
    auto batches = tranObject()->getItemBachNumbersArrayForPtModel(line);
    // Without batches the method ends before the keyboard is taken from the search, so the user
    // can carry on typing.
    if (!batches || batches->empty()) return;
    giveKeyboardToItemSearch(false);
    auto list = getItemBatchNumberListVCForPtModel(line);
    if (list) TopContainerViewController::presentFromBottomVC(list, false, kBatchNumberSizeStyle, self(), true);
}

void TransactionsMainViewController::didModelDataPickerDoneButtonTappedWithSelectedItem(
    ModelDataPickerViewController& list, const ns::Value& item) {
    auto batch = item.objectAs<ItemBatchNumber>();
    auto line = std::dynamic_pointer_cast<Pt>(list.myInfoObject());
    // Written through applyValue, so picking the batch the line already has changes nothing. A
    // selection that is no batch, or a list without a line, is ignored.
    if (batch && line) applyValue(batch->batch_number(), line, kBatchNumberColumn);
}

void TransactionsMainViewController::topContainerViewControllerDidDisappear(TopContainerViewController& container) {
    // Containers with other content end here too; only a closed picker list gives the keyboard
    // back to the search.
    if (!std::dynamic_pointer_cast<ModelDataPickerTableViewController>(container.containerZOVViewController())) return;
    if (isDocumentFinalized()) return;
    if (isViewLoaded()) view()->setUserInteractionEnabled(true);
    std::weak_ptr<TransactionsMainViewController> weak = self();
    // The keyboard returns a turn later, and the flag is read only then, so a quantity request
    // made meanwhile still prevents it.
    ns::dispatchAsync(ns::mainQueue(), [weak] {
        auto screen = weak.lock();
        if (screen && !screen->m_shouldSearchBecomeFirstResponder) screen->giveKeyboardToItemSearch(true);
    });
}

// ---- Barcode scanner layout ----

void TransactionsMainViewController::itemSearchViewControllerDidPresentBarcodeScanner(ItemSearchViewController&,
                                                                                      bool presenting) {
    // Switches between the search bar and the scanner. While scanning, the container is in front
    // and taller, the navigation bar is hidden and the top tie is off; closing restores the
    // remembered height, the bar and the tie. The line list gives way by itself, as it hangs from
    // the container's bottom.
    auto container = itemSearchContainerView();
    auto height = itemSearchContainerHeightConstraint();
    if (presenting && container)
        if (auto parent = container->superview()) parent->bringSubviewToFront(container.get());
    if (height) height->setConstant(presenting ? kItemSearchScannerHeight : m_itemSearchBarHeight);
    if (auto navigation = zovNavigationController()) navigation->setNavigationBarHidden(presenting, false);
    if (m_itemSearchTop) m_itemSearchTop->setActive(!presenting);
    // Called after the constraints have been changed, so that their new values take effect
    // together in one animated pass.
    resizeContainerViewWithAnimation(true);
}

void TransactionsMainViewController::resizeContainerViewWithAnimation(bool animated) {
    // Without a loaded view there is nothing to lay out. The closure holds the view weakly, so an
    // animation does not keep a closed screen's view alive.
    if (!isViewLoaded()) return;
    std::weak_ptr<ui::View> weakView = view();
    auto layout = [weakView] {
        if (auto v = weakView.lock()) v->layoutIfNeeded();
    };
    // Constraint changes alone do not animate; running the layout inside the animation block is
    // what makes the frames move gradually.
    if (animated)
        ui::View::animate(kResizeAnimationDuration, layout);
    else
        layout();
}

const ns::Class& TransactionsMainViewController::staticClass() {
    // Built on first use. Asking the base class through its function makes sure that its class
    // object exists first, whatever the order of static initialisation.
    static const ZOVScreenClass<TransactionsMainViewController> cls("TransactionsMainViewController",
                                                                    &ZOVScrollViewController::staticClass());
    return cls;
}
const ns::Class& TransactionsMainViewController::objectClass() const { return staticClass(); }

namespace {
// Forces the class object into being when the program loads, before the first instance asks for
// it.
[[maybe_unused]] const ns::Class& kTransactionsMainViewControllerRegistered =
    TransactionsMainViewController::staticClass();
}  // namespace
