/*
 * Runs the screen that lists the activities linked to a sale and lets the user add, link and
 * remove them. It works on its own copy of the engine's list, m_selected, and reports each change
 * back to the engine (TransactionsObject). Changes come from a swipe on a row, from the picker of
 * unlinked activities, or from the activity editor, whose record arrives when its container is
 * dismissed. A finalised document shows its rows without menus or swipe actions. The engine must
 * be set before the view loads, because the menus are built once from the document's state at that
 * moment.
 */
#include "documents/TransactionsLinkActivityViewController.h"

#include <algorithm>
#include <set>

#include "BottomPicker/BottomPickerViewController.h"
#include "Categories/NSStringTranslationAdditions.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/GlobalMethods.h"
#include "ModelDataPicker/ModelDataPicker.h"
#include "ModelDataPicker/ModelDataPickerTableViewController.h"
#include "SlideMenu/SlideMenuButton.h"
#include "SlideMenu/SlideMenuView.h"
#include "ThemeCategories/UIButtonTheme.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVView.h"
#include "documents/TransactionsActivityEditScreenInterface.h"
#include "documents/TransactionsLinkActivityTableViewCell.h"
#include "documents/TransactionsObject.h"
#include "records/Action.h"
#include "records/Activity.h"
#include "records/AppImageGroups.h"
#include "records/At.h"
#include "records/Dt.h"
#include "ui/ContextualAction.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"
#include "ui/Storyboard.h"
#include "ui/SwipeActionsConfiguration.h"

namespace {

constexpr double kBottomStripHeight = 60;
constexpr std::int64_t kBackgroundColorIndex = 5;
constexpr std::int64_t kLinkMenuLayerTheme = 13;
constexpr std::uint64_t kDoneButton = 4;
constexpr std::uint64_t kCancelButton = 1;
constexpr std::uint64_t kActivityScreenSizeStyle = 2;
constexpr double kSheetHeight = 550;
constexpr double kSheetInset = 4;

// An activity without a type or description gives an empty text, which sorts before any other in
// linkedOrder.
std::string typeDescr(At& at) {
    auto type = at.activityModel();
    return type && !type->descr().isNull() ? type->descr().stringValue() : std::string();
}
// Reads the type's group number or its own number, as the flag says; a missing type or a null
// value counts as 0.
std::int64_t typeNumber(At& at, bool group) {
    auto type = at.activityModel();
    if (!type) return 0;
    const ns::Value value = group ? type->type_group() : type->type();
    return value.isNull() ? 0 : value.integerValue();
}

// Start descending (none last), then type description, type group, type and activity code ascending.
bool linkedOrder(const std::shared_ptr<At>& a, const std::shared_ptr<At>& b) {
    const bool aStart = !a->start().isNull();
    const bool bStart = !b->start().isNull();
    // When just one of the two has a start, that one goes first: with a start on a and none on b
    // the answer is true, the other way round false.
    if (aStart != bStart) return aStart;
    // The operands are swapped to get descending order: for a at 10:00 and b at 09:00, 09:00 <
    // 10:00 is true and a comes first.
    if (aStart && a->start().dateValue() != b->start().dateValue())
        return b->start().dateValue() < a->start().dateValue();
    const std::string da = typeDescr(*a), db = typeDescr(*b);
    if (da != db) return da < db;
    if (typeNumber(*a, true) != typeNumber(*b, true)) return typeNumber(*a, true) < typeNumber(*b, true);
    if (typeNumber(*a, false) != typeNumber(*b, false)) return typeNumber(*a, false) < typeNumber(*b, false);
    const std::string ca = a->activity().isNull() ? "" : a->activity().stringValue();
    const std::string cb = b->activity().isNull() ? "" : b->activity().stringValue();
    // Fully equal activities compare false in both directions, as a sort needs; the stable sort
    // then leaves them in the order they had.
    return ca < cb;
}

// The engine's add and remove calls take its own list type; only the pointers are copied, so both
// lists refer to the same records.
TransactionsObject::Models asModels(const TransactionsLinkActivityViewController::Ats& activities) {
    return TransactionsObject::Models(activities.begin(), activities.end());
}

}  // namespace

// ---- The activity editor, found by class name ----

TransactionsActivityEditScreenInterface::Created TransactionsActivityEditScreenInterface::newActivityEditScreen() {
    // The editor is looked up by name, so this screen does not depend on its class. The result is
    // empty when the class is not registered, or when the created object is not a
    // ZOVViewController that also implements the interface.
    const ns::Class* cls = ns::Class::named(kClassName);
    if (!cls) return {};
    auto screen = std::dynamic_pointer_cast<ZOVViewController>(cls->create());
    auto* interface = dynamic_cast<TransactionsActivityEditScreenInterface*>(screen.get());
    if (!interface) return {};
    // Both members point to the same object. Only the screen pointer owns it, so the raw interface
    // pointer is valid just as long as the screen is kept.
    return {screen, interface};
}

// ---- Registration ----

namespace {
const bool kTransactionsLinkActivityViewControllerScreensRegistered =
    (TransactionsLinkActivityViewController::registerScreens(), true);
}  // namespace

void TransactionsLinkActivityViewController::registerScreens() {
    static const bool registered = [] {
        // The list's and the row's nibs are registered along with the screen, since the factory
        // below names the first and viewDidLoad creates cells from the second.
        EditTableViewController::registerNib();
        TransactionsLinkActivityTableViewCell::registerNib();
        ui::Storyboard::registerViewController(kStoryboardName, kStoryboardIdentifier, [] {
            auto screen = std::make_shared<TransactionsLinkActivityViewController>();
            // The nib name is set before postInit, so the screen is complete when its
            // initialisation runs.
            screen->setNibName(EditTableViewController::xibName());
            screen->postInit();
            return screen;
        });
        (void)staticClass();
        return true;
    }();
    (void)registered;
    (void)kTransactionsLinkActivityViewControllerScreensRegistered;
}

std::shared_ptr<TransactionsLinkActivityViewController> TransactionsLinkActivityViewController::newViewController() {
    // Repeating the registration costs nothing and makes this work even if it is called before
    // this file's static initialiser has run.
    registerScreens();
    return ZOVViewController::newFromStoryboard<TransactionsLinkActivityViewController>();
}

// Needs an object already owned by a shared_ptr, so it cannot be used in a constructor.
std::shared_ptr<TransactionsLinkActivityViewController> TransactionsLinkActivityViewController::self() {
    return std::static_pointer_cast<TransactionsLinkActivityViewController>(shared_from_this());
}

// ---- Engine and lists ----

void TransactionsLinkActivityViewController::setTranObject(const std::shared_ptr<TransactionsObject>& engine) {
    // The linked activities are copied, so later edits of m_selected do not reach the engine by
    // themselves; each editing method has to pass them on. A null engine, or one without a list,
    // leaves the screen empty.
    m_tranObject = engine;
    m_selected.clear();
    if (engine)
        if (auto linked = engine->atModelsArray()) m_selected = *linked;
    refreshActivityTableView();
}

// Without an engine or a document the answer is false, so the screen then behaves as an editable
// one.
bool TransactionsLinkActivityViewController::isFinalizedHeader() const {
    auto engine = tranObject();
    auto dt = engine ? engine->dt() : nullptr;
    return dt && dt->isFinalized();
}

const TransactionsLinkActivityViewController::Ats& TransactionsLinkActivityViewController::unLinkedActivitiesArray() {
    if (!m_unLinked) {
        // The empty list is stored before the fetch. That way the return below has a value on
        // every path, and a fetch without a result is not repeated at the next call. A finalised
        // document gets the empty list without a fetch.
        m_unLinked = Ats{};
        auto engine = tranObject();
        auto dt = engine ? engine->dt() : nullptr;
        if (dt && !dt->isFinalized())
            if (auto fetched = At::fetchUnLinkedAtArrayForDt(dt.get())) m_unLinked = *fetched;
    }
    return *m_unLinked;
}

void TransactionsLinkActivityViewController::setUnLinkedActivitiesArray(std::optional<Ats> activities) {
    // Passing no value clears the cache, and the next unLinkedActivitiesArray call fetches again.
    m_unLinked = std::move(activities);
}

// ---- Values ----

ns::Value TransactionsLinkActivityViewController::displayValue() {
    // With nothing linked the value is null and not an empty text. Otherwise each activity adds
    // one bracketed group and a space: two activities give "[start, type, action] [start, type,
    // action] ".
    if (m_selected.empty()) return {};
    std::string text;
    for (const auto& at : m_selected) {
        text += "[";
        if (!at->start().isNull())
            text += GlobalFormatters::displayTimeFormatter()->stringFromDate(at->start().dateValue());
        if (auto type = at->activityModel(); type && !type->descr().isNull())
            text += ", " + type->descr().stringValue();
        if (!at->action().isNull())
            if (auto action = Action::cachedAction(at->action().stringValue()))
                text += ", " + Action::getDescrForAction(action.get());
        text += "] ";
    }
    return ns::Value(text);
}

ns::Value TransactionsLinkActivityViewController::appliedValue() {
    if (m_selected.empty()) return {};
    std::string text;
    for (const auto& at : m_selected) {
        // The comma goes before each id but the first: ids 7 and 9 give "7,9".
        if (!text.empty()) text += ",";
        text += at->atid().stringValue();
    }
    return ns::Value(text);
}

// The same name serves this screen's own rows and the cell identifier of the link picker, so both
// show the same row layout.
std::string TransactionsLinkActivityViewController::getCellNibName() const {
    return GlobalMethods::isIphoneDevice() ? kPhoneCellNibName : kCellNibName;
}

// ---- View ----

void TransactionsLinkActivityViewController::viewDidLoad() {
    EditCustomListViewController::viewDidLoad();
    auto root = view();
    const auto& safe = root->safeAreaLayoutGuide();
    auto container = ui::View::create<ZOVView>();
    auto table = ui::View::create<ZOVTableView>();
    auto bottom = ui::View::create<ZOVView>();
    // These views are placed by constraints alone; with the autoresizing translation left on,
    // their frames would add constraints that conflict with those below.
    for (const ui::ViewPtr& v : std::vector<ui::ViewPtr>{container, table, bottom})
        v->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(container);
    container->addSubview(table);
    container->addSubview(bottom);
    // Activated after the views are in the tree, because a constraint between two views needs a
    // common ancestor. The table ends at the top of the bottom strip; loadAddButton ties it to the
    // container instead when it removes the strip.
    ui::LayoutConstraint::activateConstraints({
        container->topAnchor().constraintEqualToAnchor(safe->topAnchor()),
        container->bottomAnchor().constraintEqualToAnchor(safe->bottomAnchor()),
        container->leadingAnchor().constraintEqualToAnchor(safe->leadingAnchor()),
        container->trailingAnchor().constraintEqualToAnchor(safe->trailingAnchor()),
        table->topAnchor().constraintEqualToAnchor(container->topAnchor()),
        table->leadingAnchor().constraintEqualToAnchor(container->leadingAnchor()),
        table->trailingAnchor().constraintEqualToAnchor(container->trailingAnchor()),
        table->bottomAnchor().constraintEqualToAnchor(bottom->topAnchor()),
        bottom->leadingAnchor().constraintEqualToAnchor(container->leadingAnchor()),
        bottom->trailingAnchor().constraintEqualToAnchor(container->trailingAnchor()),
        bottom->bottomAnchor().constraintEqualToAnchor(container->bottomAnchor()),
        bottom->heightAnchor().constraintEqualToConstant(kBottomStripHeight),
    });
    m_myContainerView = container;
    m_activityTableView = table;
    m_bottomContainerView = bottom;

    auto me = self();
    const std::string nibName = getCellNibName();
    // The factory captures the nib name by value and not the screen, so the table's registration
    // does not keep the screen alive.
    table->registerCell(kCellIdentifier, [nibName]() -> std::shared_ptr<ui::TableViewCell> {
        return ZOVTableViewCell::newFromXibName<TransactionsLinkActivityTableViewCell>(nibName);
    });
    table->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(me));
    table->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(me));
    table->hideEmptyCells();
    // Has to follow the outlet assignments above, as it takes the container, the table and the
    // strip from them.
    loadAddButton();
    UIViewTheme::applyThemeBackgroundColor(root, kBackgroundColorIndex);
    UIViewTheme::applyThemeBackgroundColor(container, kBackgroundColorIndex);
    table->reloadData();
}

void TransactionsLinkActivityViewController::applySkin() {
    EditCustomListViewController::applySkin();
    // The skin can be applied before the view exists; viewDidLoad sets the same colours itself, so
    // nothing is lost by returning here.
    if (!isViewLoaded()) return;
    UIViewTheme::applyThemeBackgroundColor(view(), kBackgroundColorIndex);
    if (auto container = myContainerView()) UIViewTheme::applyThemeBackgroundColor(container, kBackgroundColorIndex);
}

void TransactionsLinkActivityViewController::loadAddButton() {
    // The menus are built a single time. Whether the document is finalised and whether there is
    // anything to link are both read in this first call and not followed afterwards.
    if (m_buttonsLoaded) return;
    m_buttonsLoaded = true;
    const bool finalised = isFinalizedHeader();
    auto bottom = bottomContainerView();
    // Phones use a floating menu and finalised documents have none, so in both cases the strip
    // goes. Removing it also drops the constraint that held the table's bottom edge, hence the new
    // one to the container. The local pointer is cleared so that nothing is added to the removed
    // strip.
    if ((GlobalMethods::isIphoneDevice() || finalised) && bottom) {
        bottom->removeFromSuperview();
        if (auto table = activityTableView(); table && myContainerView())
            table->bottomAnchor().constraintEqualToAnchor(myContainerView()->bottomAnchor())->setActive(true);
        bottom.reset();
    }
    if (finalised) return;
    // Asked only after the finalised case has returned; this is usually the call that fetches the
    // unlinked activities.
    const bool canLink = !unLinkedActivitiesArray().empty();
    auto me = std::static_pointer_cast<SlideMenuDelegate>(self());
    // The two entry builders are shared by the phone and tablet menus. The id given here is the
    // code that slideMenuViewDidSelectMenuObject later compares.
    auto addEntry = [](SlideMenuView& menu) {
        auto add = menu.addMenuObjectWithId(ns::Value(kAddButtonAction));
        add->setTranslationKey("buttonAddActivity");
        add->setImageName("addButton");
        add->setImageBundlePath(kImageGroupGlobal);
    };
    auto linkEntry = [](SlideMenuView& menu) {
        auto link = menu.addMenuObjectWithId(ns::Value(kLinkButtonAction));
        link->setTranslationKey("buttonLinkActivity");
        link->setImageName("unlinkedExistingActivity");
        link->setImageBundlePath(AppImageGroups::kTransactions);
    };
    // On a phone one floating menu holds both entries, and the link entry is left out when there
    // is nothing to link. On a tablet each action gets a menu of its own in the strip.
    if (GlobalMethods::isIphoneDevice()) {
        m_addMenu = SlideMenuView::newSlideMenuView(SlideMenuView::kPositionBottomRight, SlideMenuView::kTypeAdd);
        if (!m_addMenu) return;
        m_addMenu->addToView(myContainerView());
        m_addMenu->setParentDataView(myContainerView());
        m_addMenu->setAnimateActionButton(true);
        m_addMenu->setDelegate(me);
        if (canLink) linkEntry(*m_addMenu);
        addEntry(*m_addMenu);
        return;
    }
    if (!bottom) return;
    auto addHost = ui::View::create<ZOVView>();
    addHost->setTranslatesAutoresizingMaskIntoConstraints(false);
    bottom->addSubview(addHost);
    // The add host's leading edge is still open here, because it depends on whether a link host
    // stands to its left. The list is completed below and activated in one go.
    std::vector<std::shared_ptr<ui::LayoutConstraint>> constraints{
        addHost->topAnchor().constraintEqualToAnchor(bottom->topAnchor()),
        addHost->bottomAnchor().constraintEqualToAnchor(bottom->bottomAnchor()),
        addHost->trailingAnchor().constraintEqualToAnchor(bottom->trailingAnchor()),
    };
    m_addMenu = SlideMenuView::newSlideMenuView(SlideMenuView::kPositionBottom, SlideMenuView::kTypeAdd);
    if (m_addMenu) {
        m_addMenu->addToView(addHost);
        m_addMenu->setParentDataView(activityTableView());
        m_addMenu->setDelegate(me);
        addEntry(*m_addMenu);
    }
    if (canLink) {
        auto linkHost = ui::View::create<ZOVView>();
        linkHost->setTranslatesAutoresizingMaskIntoConstraints(false);
        bottom->addSubview(linkHost);
        UIViewTheme::applyLayerTheme(linkHost, kLinkMenuLayerTheme);
        constraints.push_back(linkHost->topAnchor().constraintEqualToAnchor(bottom->topAnchor()));
        constraints.push_back(linkHost->bottomAnchor().constraintEqualToAnchor(bottom->bottomAnchor()));
        constraints.push_back(linkHost->leadingAnchor().constraintEqualToAnchor(bottom->leadingAnchor()));
        constraints.push_back(linkHost->trailingAnchor().constraintEqualToAnchor(addHost->leadingAnchor()));
        // Together with the shared edge and the outer edges, equal widths split the strip in half:
        // a strip 700 wide gives 350 to each host.
        constraints.push_back(linkHost->widthAnchor().constraintEqualToAnchor(addHost->widthAnchor()));
        m_linkMenu = SlideMenuView::newSlideMenuView(SlideMenuView::kPositionBottom, SlideMenuView::kTypeAdd);
        if (m_linkMenu) {
            m_linkMenu->addToView(linkHost);
            m_linkMenu->setParentDataView(activityTableView());
            m_linkMenu->setDelegate(me);
            linkEntry(*m_linkMenu);
        }
    } else {
        // Without a link menu the add host reaches over the full width of the strip.
        constraints.push_back(addHost->leadingAnchor().constraintEqualToAnchor(bottom->leadingAnchor()));
    }
    ui::LayoutConstraint::activateConstraints(constraints);
    // Comes last because it writes on the action buttons of the menus just created.
    applyMenuCaptions();
}

void TransactionsLinkActivityViewController::applyMenuCaptions() {
    // The phone's single button stands for both entries, so it gets no caption of its own.
    if (GlobalMethods::isIphoneDevice()) return;
    if (m_addMenu)
        if (auto button = m_addMenu->actionButton()) button->applyTranslationKey("buttonAddActivity");
    if (m_linkMenu)
        if (auto button = m_linkMenu->actionButton()) {
            button->applyTranslationKey("buttonLinkActivity");
            UIButtonTheme::applyThemeForegroundImageName(button, "unlinkedExistingActivity",
                                                         AppImageGroups::kTransactions, "tintDefaultColor",
                                                         kColorCategoryFont);
        }
}

void TransactionsLinkActivityViewController::applyLanguage() {
    EditCustomListViewController::applyLanguage();
    // The menus caption their buttons "Add" when the language changes: the screen's own captions come back.
    applyMenuCaptions();
}

void TransactionsLinkActivityViewController::refreshActivityTableView() {
    // Sorting happens even while the view is not loaded, so an engine set early is already in
    // order when viewDidLoad reloads the table.
    if (m_selected.size() >= 2) std::stable_sort(m_selected.begin(), m_selected.end(), linkedOrder);
    if (isViewLoaded())
        if (auto table = activityTableView()) table->reloadData();
}

// ---- Table ----

std::int64_t TransactionsLinkActivityViewController::tableViewNumberOfRowsInSection(ui::TableView& table,
                                                                                    std::int64_t) {
    // Any other table that asks this data source gets no rows.
    return &table == activityTableView().get() ? static_cast<std::int64_t>(m_selected.size()) : 0;
}

std::shared_ptr<ui::TableViewCell> TransactionsLinkActivityViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& table, ns::IndexPath indexPath) {
    auto cell = table.dequeueReusableCell(kCellIdentifier, indexPath);
    auto row = std::dynamic_pointer_cast<TransactionsLinkActivityTableViewCell>(cell);
    // The row index is checked before it is used on the list. A finalised document loads its rows
    // in list mode, that is without the source icon and the new or existing colours.
    if (row && indexPath.row >= 0 && static_cast<std::size_t>(indexPath.row) < m_selected.size())
        row->loadWithAtAsList(m_selected[static_cast<std::size_t>(indexPath.row)], isFinalizedHeader());
    return cell;
}

ui::Float TransactionsLinkActivityViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, ns::IndexPath) {
    return GlobalMethods::isIphoneDevice() ? kPhoneRowHeight : kTabletRowHeight;
}

bool TransactionsLinkActivityViewController::tableViewCanEditRowAtIndexPath(ui::TableView&, ns::IndexPath) {
    return !isFinalizedHeader();
}

ui::SwipeActionsConfigurationPtr
TransactionsLinkActivityViewController::tableViewTrailingSwipeActionsConfigurationForRowAtIndexPath(
    ui::TableView&, ns::IndexPath indexPath) {
    // Returning no configuration means that the row offers no trailing action.
    if (isFinalizedHeader() || indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= m_selected.size())
        return nullptr;
    // Only the caption differs: a new activity is deleted, an existing one unlinked. Both end in
    // removeActivityAtIndexPath.
    const bool isNew = m_selected[static_cast<std::size_t>(indexPath.row)]->isNew();
    // The handler holds the screen weakly, so an action kept by the table does not keep the screen
    // alive. If the screen is gone, the completion is still called and the swipe can end.
    std::weak_ptr<TransactionsLinkActivityViewController> weak = self();
    auto action = ui::ContextualAction::create(
        ui::ContextualActionStyle::Destructive,
        NSStringTranslationAdditions::getLanguageTranslationForSelectedKey(isNew ? "buttonDelete"
                                                                                 : "buttonUnlinkActivity"),
        [weak, indexPath](ui::ContextualAction&, ui::View&, ui::ContextualAction::Completion completion) {
            if (auto screen = weak.lock()) screen->removeActivityAtIndexPath(indexPath);
            if (completion) completion(true);
        });
    return ui::SwipeActionsConfiguration::create(std::vector<ui::ContextualActionPtr>{action});
}

void TransactionsLinkActivityViewController::removeActivityAtIndexPath(ns::IndexPath indexPath) {
    // Checked again because the index path was captured when the swipe began, and the list may
    // have become shorter since.
    if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= m_selected.size()) return;
    // The record is held here before the erase, since the engine still needs it after the list has
    // dropped its reference.
    auto at = m_selected[static_cast<std::size_t>(indexPath.row)];
    m_selected.erase(m_selected.begin() + indexPath.row);
    if (auto engine = tranObject()) engine->removeOtherTransactionModels({at});
    // The list has to shrink before the table is told: after the deletion the table asks for its
    // row count, and 3 rows less 1 must then match a list of 2. No sorting is needed, as an erase
    // keeps the order.
    if (auto table = activityTableView()) table->deleteRows({indexPath}, ui::TableViewRowAnimation::Fade);
}

// ---- Menus ----

void TransactionsLinkActivityViewController::slideMenuViewDidSelectMenuObject(SlideMenuView&,
                                                                              const ModelDataPickerObject::Ptr& entry) {
    if (!entry) return;
    // The entry's code decides and not the menu it came from, so the phone's shared menu and the
    // tablet's two menus are handled alike.
    const std::string code = entry->code();
    if (code == kLinkButtonAction)
        presentLinkList();
    else if (code == kAddButtonAction)
        presentActivityEditor();
}

// Shows the unlinked activities for multiple selection, with the existing linked ones preselected.
// The choice comes back through the picker delegate and ends in applySelectedActivities.
void TransactionsLinkActivityViewController::presentLinkList() {
    auto list = ZOVViewController::newFromXib<ModelDataPickerTableViewController>();
    if (!list) return;
    auto picker = ModelDataPicker::create();
    picker->setNavigationTitle("buttonLinkActivity");
    picker->setCellIdentifier(getCellNibName());
    if (GlobalMethods::isIphoneDevice()) picker->setCellHeight(kPhoneRowHeight);
    const Ats& unlinked = unLinkedActivitiesArray();
    ns::Array results;
    for (const auto& at : unlinked) results.push_back(ns::Value(at));
    if (!unlinked.empty()) picker->setResultsArray(results);
    list->setModelDataPicker(picker);
    list->setModelDataPickerDelegate(std::static_pointer_cast<ModelDataPickerViewControllerDelegate>(self()));
    list->setAllowsMultipleSelection(true);
    list->setSearchViewType(0);
    auto preselected = std::make_shared<ns::Array>();
    // New activities are left out of the preselection. applySelectedActivities leaves them out of
    // its comparison in the same way, so closing the picker with an unchanged choice changes
    // nothing.
    for (const auto& at : m_selected)
        if (!at->isNew()) preselected->push_back(ns::Value(at));
    list->setSelectedItemsArray(preselected);
    list->zovNavigationItem()->addNavigationItemType(kDoneButton);
    if (GlobalMethods::isIphoneDevice()) {
        auto sheet = ZOVViewController::newFromXib<BottomPickerViewController>();
        if (!sheet) return;
        sheet->setDelegate(std::static_pointer_cast<BottomPickerViewControllerDelegate>(self()));
        // An empty selection is a valid answer: it unlinks all existing activities, so the button
        // must work without a choice.
        sheet->setDoneButtonAlwaysEnabled(true);
        sheet->zovNavigationItem()->addNavigationItemType(kCancelButton);
        // On a phone the sheet wraps the list and has its own done button, whose tap is passed on
        // in bottomPickerViewControllerDidDoneButtonTapped.
        sheet->loadMyContainerViewController(list, "buttonLinkActivity");
        TopContainerViewController::presentVC(sheet, self(), ui::Size(0, kSheetHeight),
                                              ui::EdgeInsets(-999, kSheetInset, kSheetInset, kSheetInset));
        return;
    }
    TopContainerViewController::presentVC(list, kActivityScreenSizeStyle, self());
}

void TransactionsLinkActivityViewController::presentActivityEditor() {
    auto engine = tranObject();
    auto dt = engine ? engine->dt() : nullptr;
    auto editor = TransactionsActivityEditScreenInterface::newActivityEditScreen();
    // Nothing is shown without an editor class or a document, as the temporary activity is created
    // for that document.
    if (!editor.interface || !dt) return;
    editor.interface->createTempActivityForDt(dt, {kMessageTypeGroup, kInstantServiceTypeGroup});
    // This screen is passed as the delegate, so the record made in the editor arrives in the
    // dismissal callback below.
    TopContainerViewController::presentVC(editor.screen, kActivityScreenSizeStyle, self());
}

void TransactionsLinkActivityViewController::didModelDataPickerDoneButtonTappedWithSelectedItemsArray(
    ModelDataPickerViewController&, ns::Array selection) {
    Ats chosen;
    for (const ns::Value& value : selection)
        if (auto at = value.objectAs<At>()) chosen.push_back(at);
    applySelectedActivities(chosen);
}

void TransactionsLinkActivityViewController::applySelectedActivities(const Ats& chosen) {
    // Only existing activities take part in the exchange. New ones made in the editor are not part
    // of the picker's choice and must stay linked whatever it returns.
    Ats existing;
    for (const auto& at : m_selected)
        if (!at->isNew()) existing.push_back(at);
    // Activities are compared by object identity and not by id, so the picker has to return the
    // same objects it was given.
    const std::set<At*> before = [&] {
        std::set<At*> set;
        for (const auto& at : existing) set.insert(at.get());
        return set;
    }();
    std::set<At*> after;
    for (const auto& at : chosen) after.insert(at.get());
    // An unchanged choice leaves the engine alone. The sets ignore order: A, B and B, A count as
    // the same.
    if (chosen.size() == existing.size() && before == after) return;
    auto engine = tranObject();
    if (!existing.empty()) {
        // The old ones go out before the chosen ones come in, because an activity can be in both
        // groups. With N new, A and B existing and B, C chosen, the list goes from N, A, B to N
        // and then to N, B, C. In the reverse order B would be removed again. The engine gets the
        // same two steps.
        std::erase_if(m_selected, [&](const std::shared_ptr<At>& at) { return before.count(at.get()) > 0; });
        if (engine) engine->removeOtherTransactionModels(asModels(existing));
    }
    if (!chosen.empty()) {
        m_selected.insert(m_selected.end(), chosen.begin(), chosen.end());
        if (engine) engine->addOtherTransactionModels(asModels(chosen));
    }
    // The chosen activities were added at the end; the refresh sorts them into place and reloads
    // the table.
    refreshActivityTableView();
}

bool TransactionsLinkActivityViewController::bottomPickerViewControllerDidDoneButtonTapped(
    BottomPickerViewController& sheet, ZOVButton*) {
    auto list = std::dynamic_pointer_cast<ModelDataPickerViewController>(sheet.containerViewController());
    // Any other content is not handled here, and the sheet is not dismissed.
    if (!list) return false;
    // The tap goes to the list before the sheet closes, while the list and its selection are still
    // there; this screen is the list's delegate and receives the result.
    list->didDoneButtonTapped(nullptr);
    sheet.dismiss();
    return true;
}

void TransactionsLinkActivityViewController::topContainerViewControllerDidDismissedForViewControllerWithReturnedObject(
    TopContainerViewController&, const std::shared_ptr<ui::ViewController>& contained,
    const std::shared_ptr<ns::Object>& returned) {
    const ns::Class* editor = ns::Class::named(TransactionsActivityEditScreenInterface::kClassName);
    auto screen = std::dynamic_pointer_cast<ns::Object>(contained);
    // The link list and its sheet are presented with this same delegate, so their dismissals can
    // arrive here too and are passed over. The class is compared by name lookup, as the editor's
    // type is not known here; subclasses of the editor count as well.
    if (!editor || !screen || !screen->objectClass().isSubclassOfClass(*editor)) return;
    auto records = std::dynamic_pointer_cast<TransactionsActivityEditScreenInterface::ReturnedRecords>(returned);
    // An editor closed without returned records gives a null pointer here, and the list stays as
    // it was.
    if (records) addReturnedActivities(records->records());
}

void TransactionsLinkActivityViewController::addReturnedActivities(const ns::Array& returned) {
    std::shared_ptr<At> first;
    for (const ns::Value& value : returned)
        if ((first = value.objectAs<At>())) break;
    if (!first) return;
    // An activity already in the list is not added again, neither here nor in the engine.
    if (std::find(m_selected.begin(), m_selected.end(), first) != m_selected.end()) return;
    m_selected.push_back(first);
    if (auto engine = tranObject()) engine->addOtherTransactionModels({first});
    refreshActivityTableView();
}

const ns::Class& TransactionsLinkActivityViewController::staticClass() {
    // Objects created by class name take the same storyboard path as newViewController, so they
    // also get their nib and postInit.
    static const ns::Class cls("TransactionsLinkActivityViewController", &EditCustomListViewController::staticClass(),
                               [] { return TransactionsLinkActivityViewController::newViewController(); });
    return cls;
}
const ns::Class& TransactionsLinkActivityViewController::objectClass() const { return staticClass(); }
