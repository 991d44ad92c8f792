/*
 * Presents the picker's shown entries as a one-section table and turns taps on rows into changes
 * of the selection that the base class keeps. On an appearance the base refills the shown entries,
 * then this class swaps in the caller's own selected records, reloads the table and scrolls.
 * Building a row copies the selection state from the entries to the table, and the select and
 * deselect callbacks lead back to didSelectObjectAtIndexPath. A row number is an index into
 * modelResultsMutableArray, so the table has to be reloaded after that array changes.
 */
#include "ModelDataPicker/ModelDataPickerTableViewController.h"

#include <algorithm>

#include "ModelDataPicker/ModelDataPickerTableViewCell.h"
#include "ModelDataPicker/ModelTableViewCell.h"
#include "ModelDataPicker/SearchClasses/SearchTextField.h"
#include "ModelDataPicker/SearchClasses/SearchTextFieldView.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVTableViewCell.h"
#include "ZOVClasses/ZOVView.h"
#include "orm/NEBOrmModel.h"
#include "ui/Label.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"
#include "ui/Nib.h"
#include "ui/Screen.h"

namespace {

// The layer theme of a list with a top shadow.
constexpr std::int64_t kListShadowLayerTheme = 24;

// The list's nib: the shared search list frame with the table, which reaches the container's bottom.
std::vector<std::shared_ptr<ns::Object>> buildListNib(const std::shared_ptr<ns::Object>& owner) {
    // The table comes first because the frame is built around it. An owner of another class still
    // gets the view tree, but nothing is connected to it.
    auto table = ui::View::create<ZOVTableView>();
    auto frame = ModelDataPickerSearchViewController::makeSearchListFrame(table);
    frame.constraints.scrollViewBottom = ModelDataPickerSearchViewController::activated(
        frame.container->bottomAnchor().constraintEqualToAnchor(table->bottomAnchor()));
    if (auto list = std::dynamic_pointer_cast<ModelDataPickerTableViewController>(owner)) {
        list->connectSearchListFrame(frame, table);
        // The controller holds the table weakly, so the returned root and its view tree have to
        // keep it alive.
        list->setModelDataTableView(table);
    }
    return {frame.root};
}

// The initialiser runs while the library's static objects are set up, so the nib name is known
// before a list is created. The flag exists only to trigger that call.
[[maybe_unused]] const bool kModelDataPickerTableViewControllerNibRegistered = [] {
    ModelDataPickerTableViewController::registerNib();
    return true;
}();

}  // namespace

void ModelDataPickerTableViewController::registerNib() { ui::Nib::registerNib(xibName(), buildListNib); }

void ModelDataPickerTableViewController::setModelDataTableView(const std::shared_ptr<ZOVTableView>& table) {
    m_tableView = table;
}

// ---- Hooks ----

std::shared_ptr<ui::Nib> ModelDataPickerTableViewController::tableViewCellNibToRegister() {
    // A null result tells registerCellsAndConfigureScrollView to register nothing. Rows then
    // depend on an earlier registration or on the plain cell made as a fallback.
    if (!modelDataPicker()) return nullptr;
    const std::string identifier = modelDataPicker()->cellIdentifier();
    if (identifier.empty()) return nullptr;
    return ui::Nib::nibWithName(identifier);
}

std::string ModelDataPickerTableViewController::tableViewCellIdentifierToRegister() {
    // Registration and dequeuing both ask this method, so they agree on the identifier. Without a
    // configuration, a temporary default one supplies it.
    return modelDataPicker() ? modelDataPicker()->cellReuseIdentifier() : ModelDataPicker().cellReuseIdentifier();
}

double ModelDataPickerTableViewController::cellHeight() const {
    return modelDataPicker() ? modelDataPicker()->cellHeight() : ModelDataPicker::kDefaultCellHeight;
}

void ModelDataPickerTableViewController::registerCellsAndConfigureScrollView() {
    auto table = modelDataTableView();
    if (!table) return;
    if (auto nib = tableViewCellNibToRegister()) {
        // The factory captures the nib by value, which keeps it alive as long as the registration.
        // Each call builds a fresh set of objects without an owner. The first object has to be a
        // table cell, otherwise the factory returns null.
        table->registerCell(tableViewCellIdentifierToRegister(), [nib]() -> std::shared_ptr<ui::TableViewCell> {
            auto objects = nib->instantiateWithOwner(nullptr);
            return objects.empty() ? nullptr : std::dynamic_pointer_cast<ui::TableViewCell>(objects.front());
        });
    }
    table->setAllowsMultipleSelection(allowsMultipleSelection());
}

// ---- Appearance ----

void ModelDataPickerTableViewController::viewDidLoad() {
    ModelDataPickerSearchViewController::viewDidLoad();
    auto table = modelDataTableView();
    if (table) {
        // shared_from_this requires the controller to be owned by a shared_ptr already when its
        // view loads.
        auto self = std::static_pointer_cast<ModelDataPickerTableViewController>(shared_from_this());
        table->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
        table->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
        table->setCustomSeparatorStyle(ZOVTableView::kSeparatorNone);
    }
    // A popover list neither bounces nor shows the navigation bar.
    if (m_openedAsPopover) {
        if (table) table->setBounces(false);
        if (auto nav = navigationController()) nav->setNavigationBarHidden(true, false);
    }
}

void ModelDataPickerTableViewController::applySkin() {
    ModelDataPickerSearchViewController::applySkin();
    if (m_shouldAddTopShadowImageView && isViewLoaded()) UIViewTheme::applyLayerTheme(view(), kListShadowLayerTheme);
}

void ModelDataPickerTableViewController::viewWillAppear(bool animated) {
    // The flag is read before the base runs, because the base rebuilds the shown entries on the
    // same condition. It stays set until the rows have been reloaded below.
    const bool reloadPending = modelDataPicker() && modelDataPicker()->shouldReloadView();
    ModelDataPickerSearchViewController::viewWillAppear(animated);
    if (reloadPending) {
        // This has to precede the reload: cells look up their selection by object identity, and a
        // selected record loaded separately would not be recognised in its row.
        checkSelectedItemsArrayAndReplaceWithResultsIfNeeded();
        if (auto table = modelDataTableView()) {
            // Only a list that has been on screen before fades to its new rows. The first
            // appearance reloads directly.
            if (didAppearedOnce()) {
                ui::View::transition(
                    table, kReloadDuration, ui::ViewAnimationOptionTransitionCrossDissolve,
                    [table] { table->reloadData(); }, nullptr);
            } else {
                table->reloadData();
            }
        }
        scrollToSelectedOrDefaultRow();
        // After a failed query the list stays marked, so that its next appearance tries again.
        if (!didFailLoadingResults()) modelDataPicker()->setShouldReloadView(false);
    }
    // This runs on each appearance, even without a reload, and after the rows are final, since it
    // depends on their count.
    if (m_shouldShowHideSearchForResultsCount) showOrHideSearchForResultsCount();
}

std::optional<std::size_t> ModelDataPickerTableViewController::rowOfEntry(const ns::Value& entry) const {
    // Objects match by identity and plain values by equality. With duplicates the first row wins.
    const ns::Array& shown = modelResultsMutableArray();
    for (std::size_t i = 0; i < shown.size(); ++i)
        if (isSameEntry(shown[i], entry)) return i;
    return std::nullopt;
}

void ModelDataPickerTableViewController::scrollToSelectedOrDefaultRow() {
    auto table = modelDataTableView();
    if (!table) return;
    std::optional<ns::Value> target;
    const ns::Array& selection = selectedItemsArray();
    // The first selected entry is preferred while the table reports no selected rows. Otherwise
    // the default object is used if it is still alive, and with neither nothing scrolls.
    if (table->indexPathsForSelectedRows().empty() && !selection.empty())
        target = selection.front();
    else if (auto fallback = defaultObject())
        target = ns::Value(fallback);
    if (!target) return;
    scrollToEntry(*target);
    // The table may not have its final size before the screen appears: scroll again once it has.
    m_pendingScrollEntry = *target;
}

void ModelDataPickerTableViewController::scrollToEntry(const ns::Value& entry) {
    auto table = modelDataTableView();
    if (!table) return;
    if (auto row = rowOfEntry(entry)) {
        // Layout is brought up to date first, so that the middle position is worked out from
        // current sizes. An entry that is not shown causes no scrolling.
        table->layoutIfNeeded();
        table->scrollToRow(ns::IndexPath::forRow(static_cast<std::int64_t>(*row), 0),
                           ui::TableViewScrollPosition::Middle, false);
    }
}

void ModelDataPickerTableViewController::viewDidAppear(bool animated) {
    ModelDataPickerSearchViewController::viewDidAppear(animated);
    if (!m_pendingScrollEntry) return;
    // The entry is copied and the pending one cleared before scrolling, so the second scroll
    // happens once and later appearances keep the user's position.
    const ns::Value entry = *m_pendingScrollEntry;
    m_pendingScrollEntry.reset();
    scrollToEntry(entry);
}

void ModelDataPickerTableViewController::showOrHideSearchForResultsCount() {
    const double screenHeight = ui::Screen::mainScreen()->bounds().height();
    // Only the rows are counted, not bars or the search field. With 44-point rows on a screen 667
    // high, 10 rows need 440 and fit, so search is disabled; 20 rows need 880 and it is enabled.
    // An exact fit counts as fitting. The setter is called only when the visible state has to
    // change.
    const bool fits = cellHeight() * static_cast<double>(modelResultsMutableArray().size()) <= screenHeight;
    if (!fits && !searchVisible()) setSearchDisabledForResultsCount(false);
    if (fits && searchVisible()) setSearchDisabledForResultsCount(true);
}

void ModelDataPickerTableViewController::checkSelectedItemsArrayAndReplaceWithResultsIfNeeded() {
    ns::Array& shown = modelResultsMutableArray();
    const auto& picker = modelDataPicker();
    for (const ns::Value& selected : selectedItemsArray()) {
        // Already shown by identity, so there is nothing to replace. Selected entries that are not
        // NEBOrmModel records are skipped as well.
        if (rowOfEntry(selected)) continue;
        auto record = selected.objectAs<NEBOrmModel>();
        if (!record) continue;
        for (std::size_t i = 0; i < shown.size(); ++i) {
            auto row = shown[i].objectAs<NEBOrmModel>();
            // Here two different objects can stand for the same record. With shown rows [A1, B1]
            // and a selection [B2], where B2 equals B1, the shown rows become [A1, B2].
            // isEntrySelected then finds B2 by identity.
            if (!row || !row->isEqualNebOrmModel(record.get())) continue;
            // The record's place in the results, before the shown row is replaced.
            if (picker && picker->resultsArray()) {
                const ns::Array& results = *picker->resultsArray();
                // The results are searched by entry and not by index, because a record can have
                // another position there than among the shown rows. The loop ends right after the
                // replacement, so the results are not read again once changed.
                for (std::size_t k = 0; k < results.size(); ++k) {
                    if (isSameEntry(results[k], shown[i])) {
                        picker->replaceResultAtIndex(k, selected);
                        break;
                    }
                }
            }
            shown[i] = selected;
            break;
        }
    }
}

void ModelDataPickerTableViewController::changeModelResultsArrayAndReload(const ns::Array& entries) {
    // The results are stored first because the next call copies the shown entries from the
    // configuration. Without a configuration the list becomes empty. Selected records are swapped
    // in before the table asks for cells.
    if (modelDataPicker()) modelDataPicker()->setResultsArray(entries);
    populateModelResultsArrayToReloadView();
    checkSelectedItemsArrayAndReplaceWithResultsIfNeeded();
    if (auto table = modelDataTableView()) table->reloadData();
}

// ---- Closing ----

void ModelDataPickerTableViewController::didBackButtonTapped(const std::shared_ptr<ns::Object>& sender) {
    // Text left in the search field is cleared on the way out, and the rows are rebuilt at the next appearance.
    auto search = searchTextView();
    auto field = search ? search->searchTextField() : nullptr;
    // This comes before the base method, which closes the list and reports the choice. Only text
    // that was really there requests a reload; an empty field leaves the rows as they are.
    if (field && searchVisible()) {
        if (field->isEditing()) field->resignFirstResponder();
        if (!field->text().empty()) {
            field->setText(std::string());
            if (modelDataPicker()) modelDataPicker()->setShouldReloadView(true);
        }
    }
    ModelDataPickerSearchViewController::didBackButtonTapped(sender);
}

void ModelDataPickerTableViewController::willPopFromNavigationController() {
    // The base calls this hook just before the pop, so the animation is in place when the
    // controller leaves the stack.
    if (auto nav = zovNavigationController()) nav->addAnimationLayerToPopViewController();
}

// ---- Reloads after a search ----

void ModelDataPickerTableViewController::reloadSearchScrollView() {
    if (auto table = modelDataTableView()) table->reloadData();
}

void ModelDataPickerTableViewController::scrollToFirstRow() {
    auto table = modelDataTableView();
    if (!table) return;
    // Layout makes the visible rows reflect the latest reload. An empty list has none, and the
    // check avoids scrolling to a row 0 that does not exist.
    table->layoutIfNeeded();
    if (!table->indexPathsForVisibleRows().empty())
        table->scrollToRow(ns::IndexPath::forRow(0, 0), ui::TableViewScrollPosition::Top, false);
}

// ---- Table ----

std::int64_t ModelDataPickerTableViewController::tableViewNumberOfRowsInSection(ui::TableView& table,
                                                                                std::int64_t section) {
    (void)section;
    // Rows are reported for the list's own table only. Any other table, or a call after the own
    // table is gone, gets zero.
    if (&table != modelDataTableView().get()) return 0;
    return static_cast<std::int64_t>(modelResultsMutableArray().size());
}

std::shared_ptr<ui::TableViewCell> ModelDataPickerTableViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& table, ns::IndexPath indexPath) {
    std::shared_ptr<ui::TableViewCell> cell = table.dequeueReusableCell(tableViewCellIdentifierToRegister(), indexPath);
    // If the identifier yields no cell, a plain one stands in, so the table still receives a cell.
    if (!cell) cell = ui::View::create<ZOVTableViewCell>();
    const ns::Array& shown = modelResultsMutableArray();
    // A row outside the shown entries gets the cell without an entry or a selection state.
    if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= shown.size()) return cell;
    const ns::Value& entry = shown[static_cast<std::size_t>(indexPath.row)];
    // Any row that takes an entry gets it: the list's own rows, and rows of the record lists (a customer row).
    if (auto row = std::dynamic_pointer_cast<ModelDataPickerTableViewCell>(cell))
        row->setModelObject(entry);
    else if (auto record = std::dynamic_pointer_cast<ModelTableViewCell>(cell))
        record->setModelObject(entry);
    // The selection array decides and the table follows. The deselect branch matters too, because
    // a reused cell or row may still carry an earlier selected state.
    if (isEntrySelected(entry))
        table.selectRow(indexPath, false, ui::TableViewScrollPosition::None);
    else
        table.deselectRow(indexPath, false);
    return cell;
}

ui::Float ModelDataPickerTableViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, ns::IndexPath) {
    // One height serves all rows, the same value that showOrHideSearchForResultsCount multiplies.
    return cellHeight();
}

ui::Float ModelDataPickerTableViewController::tableViewHeightForHeaderInSection(ui::TableView&, std::int64_t) {
    return kSectionSpacerHeight;
}

ui::Float ModelDataPickerTableViewController::tableViewHeightForFooterInSection(ui::TableView&, std::int64_t) {
    return kSectionSpacerHeight;
}

bool ModelDataPickerTableViewController::tableViewShouldHighlightRowAtIndexPath(ui::TableView& table,
                                                                                ns::IndexPath indexPath) {
    // The selection rules are applied at the highlight step. Asking can have a visible effect: a
    // reached limit shows its alert here.
    return scrollViewShouldSelectItemAtIndexPath(&table, indexPath);
}

void ModelDataPickerTableViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table,
                                                                          ns::IndexPath indexPath) {
    const ns::Array& shown = modelResultsMutableArray();
    // This test has to run before didSelectObjectAtIndexPath, which toggles the entry and would
    // change the answer. A tap on an entry that is already selected clears the row's highlight as
    // well.
    if (indexPath.row >= 0 && static_cast<std::size_t>(indexPath.row) < shown.size() &&
        isEntrySelected(shown[static_cast<std::size_t>(indexPath.row)])) {
        table.deselectRow(indexPath, true);
    }
    // The second argument asks for closing after a choice, unless the list is dismissed on demand.
    // It takes effect only in single selection.
    didSelectObjectAtIndexPath(indexPath, !shouldDismissOnDemand());
}

std::optional<ns::IndexPath> ModelDataPickerTableViewController::tableViewWillDeselectRowAtIndexPath(
    ui::TableView&, ns::IndexPath indexPath) {
    // Returning no path refuses the deselection, so a protected row stays selected.
    if (isProtectedItemAtIndexPath(indexPath)) return std::nullopt;
    return indexPath;
}

void ModelDataPickerTableViewController::tableViewDidDeselectRowAtIndexPath(ui::TableView&, ns::IndexPath indexPath) {
    // This call never closes the list. In multiple selection the argument is true, but closing
    // also needs single selection; in single selection it is false. For the same reason a selected
    // entry is removed here even when the field is required.
    didSelectObjectAtIndexPath(indexPath, allowsMultipleSelection());
}
