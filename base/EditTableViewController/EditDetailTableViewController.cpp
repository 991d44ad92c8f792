/*
 * Runs a table of detail records on one weakly held detail item: row items are made lazily from
 * its final records, cached, and dropped whenever a new detail item is handed over. A touch passes
 * the row's item to the record edit screen through the list delegate, and the edited value comes
 * back through the value protocol. From there, as with a swipe, the change goes through
 * refreshTableWithItem, which updates the detail item and the cached rows together before
 * reloading the table. The overridable hooks decide which rows may be opened or deleted and which
 * summary value is handed back on leaving.
 */
#include "EditTableViewController/EditDetailTableViewController.h"

#include <algorithm>

#include "EditTableViewController/EditCustomListViewController.h"
#include "EditTableViewController/EditDetailTableViewCell.h"
#include "EditTableViewController/EditTableViewItem.h"
#include "GeneralClasses/Globals.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVView.h"
#include "ns/Strings.h"
#include "orm/NEBOrmModel.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"
#include "ui/Nib.h"

// Builds the nib's view tree: the table inside the safe area, held by the four edge constraints (outlets), which
// the skin sets for the device.
struct EditDetailTableViewControllerNib {
    // The bottom and trailing constraints are written from the safe area to the table, the reverse
    // of top and leading, so a positive constant insets the table on all four sides. With 20 on
    // the bottom one, safe bottom = table bottom + 20, and the table ends 20 points above the safe
    // edge.
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>& owner) {
        auto root = ui::View::create<ZOVView>(ui::Rect(0, 0, 375, 667));
        auto table = ui::View::create<ZOVTableView>();
        table->setTranslatesAutoresizingMaskIntoConstraints(false);
        root->addSubview(table);
        const auto& safe = root->safeAreaLayoutGuide();
        auto top = table->topAnchor().constraintEqualToAnchor(safe->topAnchor());
        auto bottom = safe->bottomAnchor().constraintEqualToAnchor(table->bottomAnchor());
        auto leading = table->leadingAnchor().constraintEqualToAnchor(safe->leadingAnchor());
        auto trailing = safe->trailingAnchor().constraintEqualToAnchor(table->trailingAnchor());
        for (const auto& constraint : {top, bottom, leading, trailing}) constraint->setActive(true);
        // An owner of another type still gets the view tree, but the table then has no data
        // source, delegate or registered cell, since setDetailTableView does that wiring.
        if (auto screen = std::dynamic_pointer_cast<EditDetailTableViewController>(owner)) {
            screen->m_topConstraint = top;
            screen->m_bottomConstraint = bottom;
            screen->m_leadingConstraint = leading;
            screen->m_trailingConstraint = trailing;
            screen->setDetailTableView(table);
        }
        // The returned root keeps the table alive through the view tree; the screen's own
        // references to the table and constraints are weak.
        return {root};
    }
};

namespace {

// The initializer runs for its side effect when the library's statics are set up, so the nib is
// known by name before a screen is created from it. getBundle names the constant, which also keeps
// it from being reported as unused.
const bool kEditDetailTableViewControllerNibRegistered = [] {
    ui::Nib::registerNib(EditDetailTableViewController::xibName(), &EditDetailTableViewControllerNib::build);
    return true;
}();

// Whether the record's user is the current one.
bool isCurrentUser(const ns::Value& user) {
    // Without a current user code, or with a null user in the record, the answer is false, so such
    // records count as somebody else's. The comparison is made on the exact text of the value.
    const std::optional<std::string> current = Globals::sharedSingletonInstance()->iuserCode();
    if (!current || user.isNull()) return false;
    return user.stringValue() == *current;
}

}  // namespace

std::shared_ptr<ns::Bundle> EditDetailTableViewController::getBundle() {
    (void)kEditDetailTableViewControllerNibRegistered;
    return ZOVNibFactory::mainBundle();
}

// ---- Outlets and state ----

void EditDetailTableViewController::setDetailTableView(const std::shared_ptr<ZOVTableView>& table) {
    // Setting the same table again is a no-op, so its delegates and cell registration are not
    // redone. A null table only clears the outlet.
    if (table == detailTableView()) return;
    m_detailTableView = table;
    if (!table) return;
    auto self = detailSelf();
    table->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    table->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    table->registerCell(kCellIdentifier, []() -> std::shared_ptr<ui::TableViewCell> {
        return ZOVTableViewCell::newFromXib<EditDetailTableViewCell>();
    });
}

void EditDetailTableViewController::setEditTableViewItem(const ItemPtr& item) {
    m_editTableViewItem = item;
    // Clearing the optional, rather than emptying the vector, marks the rows as not yet made; the
    // next read builds them from the new item. It has to happen before the reload below, which
    // reads the rows.
    m_detailEditItems.reset();
    // A table already shown would keep the rows of the items just dropped.
    if (auto table = detailTableView(); table && isViewLoaded()) table->reloadData();
    if (item) zovNavigationItem()->applyNavigationTitle(item->title());
}

void EditDetailTableViewController::setCustomEditViewController(std::shared_ptr<EditCustomListViewController> screen) {
    m_customEditViewController = std::move(screen);
    if (!m_customEditViewController) return;
    m_listDelegate = std::static_pointer_cast<EditDelegateMethodsListProtocol>(m_customEditViewController);
    // A list delegate already set on the edit screen is kept, so a caller can install its own
    // before handing the screen over.
    if (!m_customEditViewController->listDelegate())
        m_customEditViewController->setListDelegate(
            std::static_pointer_cast<EditDelegateMethodsListProtocol>(detailSelf()));
}

std::vector<EditDetailTableViewController::ItemPtr>& EditDetailTableViewController::detailEditItemsMutableArray() {
    if (m_detailEditItems) return *m_detailEditItems;
    // The empty list is stored before any row is prepared, so a prepareDetailItemWith override
    // that reads the rows gets the part built so far instead of starting the build again without
    // end. Without a detail item the empty list stays cached until setEditTableViewItem drops it.
    m_detailEditItems.emplace();
    auto detail = editTableViewItem();
    if (!detail) return *m_detailEditItems;
    std::int64_t order = 0;
    for (const auto& record : detail->getFinalDetailModelsArray()) {
        auto row = EditTableViewItem::initWithColumnName(detail->columnName(), record);
        m_detailEditItems->push_back(row);
        row->setLabelTitle("labelEdit");
        // Orders count from 0 in the sequence of the final list: three records get 0, 1 and 2.
        row->setOrder(order++);
        prepareDetailItemWith(row);
    }
    return *m_detailEditItems;
}

void EditDetailTableViewController::setIsUpdateActionEnabled(bool enabled) {
    m_isUpdateActionEnabled = enabled;
    zovNavigationItem()->rightBarButtonEnable(enabled, 0, true);
}

// ---- Rows ----

EditDetailTableViewController::ItemPtr EditDetailTableViewController::getDetailItemForIndexPath(
    const std::optional<ns::IndexPath>& indexPath) {
    // The sign is checked before the cast to an unsigned type, where a negative row would turn
    // into a huge index.
    if (!indexPath || indexPath->row < 0) return nullptr;
    const auto& rows = detailEditItemsMutableArray();
    const auto row = static_cast<std::size_t>(indexPath->row);
    return row < rows.size() ? rows[row] : nullptr;
}

void EditDetailTableViewController::presentEditViewControllerForIndexPath(
    const std::optional<ns::IndexPath>& indexPath) {
    auto nav = navigationController();
    const auto editor = m_customEditViewController;
    // The check for the editor already being on top keeps a second touch from pushing the same
    // screen twice.
    if (!nav || !editor || nav->topViewController() == editor) return;
    ItemPtr item = getDetailItemForIndexPath(indexPath);
    // No item for the path, whether the path is absent or past the last row, means adding: with 3
    // rows, row 3 opens a new record while row 2 opens the last one.
    if (!item) {
        item = getNewDetailItem();
        if (!item) return;
        item->setLabelTitle("labelAdd");
        if (auto detail = editTableViewItem()) item->setViewControllerTitle(detail->labelTitle());
        // The new item is in no row yet, so this member is what keeps it owned by the screen while
        // its record is edited; refreshTableWithItem makes it a row if a value is applied.
        m_lastNewDetailItem = item;
    }
    // The delegate hears the item before the push, so the edit screen has its record by the time
    // it is shown.
    if (auto list = listDelegate()) list->editDelegateListApplyEditTableViewItem(this, item);
    nav->pushViewController(editor, true);
}

void EditDetailTableViewController::refreshTableWithItem(const ItemPtr& item, bool remove) {
    if (!item) return;
    auto detail = editTableViewItem();
    // The rows are fetched before the detail item is changed. If they were first built after
    // addDetailItem, the build could already include the added record under a row item of its own,
    // the search below would miss the passed item, and the record would appear twice.
    auto& rows = detailEditItemsMutableArray();
    // This iterator is used again after the detail item and the prepareDetailItemWith hook have
    // run, so an override of that hook must not add or remove rows.
    const auto at = std::find(rows.begin(), rows.end(), item);
    if (remove) {
        if (detail) detail->removeDetailItem(item);
        if (at != rows.end()) rows.erase(at);
    } else {
        if (detail) detail->addDetailItem(item);
        prepareDetailItemWith(item);
        if (at == rows.end()) rows.insert(rows.begin(), item);
    }
    // Both the bar button and the reload come after the rows are changed, so the table counts the
    // new list. The flag is set even when the item was not found among the rows.
    setIsUpdateActionEnabled(true);
    if (auto table = detailTableView()) table->reloadData();
}

// ---- Hooks ----

EditDetailTableViewController::ItemPtr EditDetailTableViewController::getNewDetailItem() {
    auto detail = editTableViewItem();
    return detail ? detail->getNewDetailItem() : nullptr;
}

void EditDetailTableViewController::prepareDetailItemWith(const ItemPtr& item) {
    if (!item) return;
    // Both flags are the negation of the hooks' answers. They are stored in the item, so a hook
    // whose answer changes later has no effect until the item is prepared again.
    item->setIsDisplayOnly(!isEditableDetailItem(item));
    item->setIsDetailDisplayOnly(!shouldShowDetailsForItem(item));
    if (auto detail = editTableViewItem()) item->setViewControllerTitle(detail->labelTitle());
}

bool EditDetailTableViewController::isEditableDetailItem(const ItemPtr& item) {
    if (!item) return false;
    // New records are accepted before the user is looked at, so a record just added can be edited
    // even when its class has no "iuser" column or the value is still unset.
    if (isNewDetailItem(item)) return true;
    auto record = std::dynamic_pointer_cast<NEBOrmModel>(item->getMainModel());
    // The column is checked before its value is read by key; a loaded record of a class without it
    // is display-only.
    if (!record || !record->ormClass().hasColumn("iuser")) return false;
    return isCurrentUser(record->valueForKey("iuser"));
}

bool EditDetailTableViewController::shouldOnBackTappedApplyValue(const ns::Value& value) {
    auto detail = editTableViewItem();
    return detail && detail->valueWillChangeWithValue(value);
}

bool EditDetailTableViewController::isNewDetailItem(const ItemPtr& item) {
    auto detail = editTableViewItem();
    return detail && detail->isNewDetailItem(item);
}

// ---- Screen ----

void EditDetailTableViewController::viewDidLoad() {
    ZOVViewController::viewDidLoad();
    auto detail = editTableViewItem();
    zovNavigationItem()->applyNavigationTitle(detail ? detail->labelTitle() : std::string());
    zovNavigationItem()->addNavigationItemType(ZOVNavigationItemMethods::kBack,
                                               detail ? detail->viewControllerTitle() : std::string());
}

void EditDetailTableViewController::applySkin() {
    ZOVViewController::applySkin();
    if (auto root = viewIfLoaded()) UIViewTheme::applyThemeBackgroundColorName(root, "editBackgroundColor");
    if (auto nav = zovNavigationController()) {
        nav->applyThemeBarBackgroundColorName("editNavigationBarBackgroundColor");
        nav->applyThemeBackgroundColorName("editNavigationBackgroundColor");
    }
    // Phones keep the constants the constraints were made with. Elsewhere the insets are absolute
    // values, so applying the skin again does not add them up: a safe area 768 wide leaves a table
    // of 768 - 2 * 40 = 688.
    if (ui::Device::currentDevice()->userInterfaceIdiom() == ui::UserInterfaceIdiom::Phone) return;
    if (auto top = detailTableViewTopConstraint()) top->setConstant(kTabletVerticalInset);
    if (auto bottom = detailTableViewBottomConstraint()) bottom->setConstant(kTabletVerticalInset);
    if (auto leading = detailTableViewLeadingConstraint()) leading->setConstant(kTabletHorizontalInset);
    if (auto trailing = detailTableViewTrailingConstraint()) trailing->setConstant(kTabletHorizontalInset);
}

void EditDetailTableViewController::viewDidRotateToOrientation(ui::DeviceOrientation to,
                                                               ui::TransitionCoordinator& context) {
    ZOVViewController::viewDidRotateToOrientation(to, context);
    if (auto table = detailTableView()) {
        // An empty update block makes the table ask for the row heights again without reloading
        // its cells, so wrapped texts can take the height that suits the new width.
        table->beginUpdates();
        table->endUpdates();
    }
}

void EditDetailTableViewController::didBackButtonTapped(const std::shared_ptr<ns::Object>& sender) {
    auto detail = editTableViewItem();
    auto delegate = std::dynamic_pointer_cast<EditDelegateMethodsValueProtocol>(myEditDelegate());
    // With the calling cell or the detail item already gone, nothing is handed back, yet the
    // screen still closes below.
    if (delegate && detail) {
        // A refused value is simply not applied: the list closes all the same.
        const auto shouldApply = [this](const ns::Value& value) { return shouldOnBackTappedApplyValue(value); };
        EditCustomListViewController::handBackListValue(this, *delegate, detail, appliedValue(), displayValue(),
                                                        shouldApply);
    }
    m_lastNewDetailItem.reset();
    ZOVViewController::didBackButtonTapped(sender);
}

// ---- Table ----

std::int64_t EditDetailTableViewController::tableViewNumberOfRowsInSection(ui::TableView& table, std::int64_t) {
    // A table other than the screen's own gets no rows.
    if (&table != detailTableView().get()) return 0;
    return static_cast<std::int64_t>(detailEditItemsMutableArray().size());
}

std::shared_ptr<ui::TableViewCell> EditDetailTableViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& table, ns::IndexPath indexPath) {
    auto cell = table.dequeueReusableCell(kCellIdentifier, indexPath);
    if (auto detailCell = std::dynamic_pointer_cast<EditDetailTableViewCell>(cell))
        detailCell->loadWithItem(getDetailItemForIndexPath(indexPath));
    return cell;
}

std::shared_ptr<EditDetailTableViewCell> EditDetailTableViewController::measuringCell() {
    // One cell, made on first use, serves all measurements; it is never given to the table, so
    // measuring does not disturb a visible row.
    if (!m_measuringCell) m_measuringCell = ZOVTableViewCell::newFromXib<EditDetailTableViewCell>();
    return m_measuringCell;
}

ui::Float EditDetailTableViewController::tableViewHeightForRowAtIndexPath(ui::TableView& table,
                                                                          ns::IndexPath indexPath) {
    auto item = getDetailItemForIndexPath(indexPath);
    if (!item) return kDefaultRowHeight;
    // The table asks for heights before it makes the cells, and a reused cell may hold another item by now: such
    // an item is measured in a cell of the table's width of its own, so that its row fits its text from the start.
    auto holder = std::dynamic_pointer_cast<EditDetailTableViewCell>(item->cellDelegate());
    // Both directions of the link are checked. If a cell showed item A and was reused for B, A may
    // still name it as its delegate while the cell's editItem is B, so its answer would not be for
    // A. The same holds for the measuring cell once it has loaded another item.
    if (!holder || holder->editItem() != item) {
        if (auto cell = measuringCell()) {
            // The width is set before the item is loaded because the label's wrapping depends on
            // it. For example, a wrapped label 80 high with margins of 8 and 8 needs 80 + 16 + 12
            // = 108 points.
            cell->setFrame(ui::Rect(0, 0, table.bounds().width(), kDefaultRowHeight));
            cell->loadWithItem(item);
        }
    }
    return item->getItemHeight();
}

ui::Float EditDetailTableViewController::tableViewHeightForFooterInSection(ui::TableView&, std::int64_t) {
    return kFooterHeight;
}

void EditDetailTableViewController::tableViewDidSelectRowAtIndexPath(ui::TableView&, ns::IndexPath indexPath) {
    auto item = getDetailItemForIndexPath(indexPath);
    // The item is checked first because presentEditViewControllerForIndexPath treats a path
    // without a row as a request to add a record.
    if (item && !item->isDetailDisplayOnly()) presentEditViewControllerForIndexPath(indexPath);
}

bool EditDetailTableViewController::tableViewCanEditRowAtIndexPath(ui::TableView&, ns::IndexPath indexPath) {
    auto item = getDetailItemForIndexPath(indexPath);
    return item && shouldDeleteItem(item);
}

void EditDetailTableViewController::tableViewCommitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle style,
                                                                ns::IndexPath indexPath) {
    if (style != ui::TableViewCellEditingStyle::Delete) return;
    // The local pointer keeps the item alive while its entry is erased from the rows.
    if (auto item = getDetailItemForIndexPath(indexPath)) refreshTableWithItem(item, true);
}

bool EditDetailTableViewController::tableViewCommitsEditingStyle(ui::TableView&) { return true; }

// ---- List and value protocols ----

void EditDetailTableViewController::editDelegateListApplyEditTableViewItem(ns::Object* sender, const ItemPtr& item) {
    m_myEditDelegate = sender ? sender->weak_from_this() : std::weak_ptr<ns::Object>();
    // The item is stored before the value hooks are called below, since overrides of them can read
    // it through editTableViewItem.
    setEditTableViewItem(item);
    // An initial value already present is left alone, as is any item handed over once the screen
    // has appeared.
    if (!item || !item->initialValue().isNil() || didAppearedOnce()) return;
    ns::Value initial = appliedValue();
    if (initial.isNil()) initial = displayValue();
    item->setInitialValue(initial);
}

// Only the extra reference to an added item goes; one that was accepted as a row stays owned by
// the rows.
void EditDetailTableViewController::editDelegateListWillDismissed(ns::Object*) { m_lastNewDetailItem.reset(); }

void EditDetailTableViewController::editDelegateValueDidApplyValue(ns::Object*, const ns::Value& value,
                                                                   const ns::Value&, const std::string&,
                                                                   const std::shared_ptr<ns::Object>&,
                                                                   const ItemPtr& item) {
    if (!item) return;
    // The order matters: the value goes into the item, valueChanged is read, and only then does
    // the value become the new initial value. Replacing the initial value first could hide the
    // change that has to be recorded.
    item->applyColumnValueAndRefreshDisplayValue(value, true);
    // A nil value asks for removal, but only when it counts as a change; an unchanged value leaves
    // the rows and the bar button as they were.
    if (item->valueChanged()) refreshTableWithItem(item, value.isNil());
    item->setInitialValue(value);
}

// ---- Class ----

const ns::Class& EditDetailTableViewController::staticClass() {
    // The class description is built once, on first call. Its getters cast away const because the
    // hooks are non-const, and they call virtual methods, so a subclass's displayValue or
    // appliedValue answers the key.
    static const ns::Class cls(
        "EditDetailTableViewController", &ZOVViewController::staticClass(),
        [] { return ZOVViewController::newFromXib<EditDetailTableViewController>(); },
        {{"displayValue",
          "NSObject",
          [](const ns::Object& o) {
              return const_cast<EditDetailTableViewController&>(static_cast<const EditDetailTableViewController&>(o))
                  .displayValue();
          },
          {}},
         {"appliedValue",
          "NSObject",
          [](const ns::Object& o) {
              return const_cast<EditDetailTableViewController&>(static_cast<const EditDetailTableViewController&>(o))
                  .appliedValue();
          },
          {}}});
    return cls;
}
const ns::Class& EditDetailTableViewController::objectClass() const { return staticClass(); }
