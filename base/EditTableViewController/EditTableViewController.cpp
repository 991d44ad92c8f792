/*
 * Runs a table form that edits model records: items are collected into sections, shown in one
 * table or in pages under a segment strip, and the changed records are saved. Building fills the
 * item, header and save lists; loadEditViews then reads them to choose the layout, so it has to
 * run after the build. Table callbacks turn a table and index path into a section and then an
 * item, while cells and headers report back and move the selection. Saving accepts pending text,
 * gathers the records and runs them in one transaction; on failure their captured states are
 * restored.
 */
#include "EditTableViewController/EditTableViewController.h"

#include <algorithm>
#include <exception>

#include "Categories/UIViewConstraints.h"
#include "EditTableViewController/EditTableViewCell.h"
#include "EditTableViewController/EditTableViewItem.h"
#include "GeneralClasses/GlobalMethods.h"
#include "TableCollectionView/CollectionTableView.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ViewClasses/SegmentedButtonsScrollView.h"
#include "ViewClasses/SegmentedButtonsView.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVProgressHUD.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVTableViewCell.h"
#include "ZOVClasses/ZOVView.h"
#include "ns/Dispatch.h"
#include "ns/Error.h"
#include "ns/Exception.h"
#include "ns/Format.h"
#include "ns/Log.h"
#include "ns/Strings.h"
#include "orm/AppDBConnection.h"
#include "orm/NEBDbConnection.h"
#include "orm/NEBOrmModel.h"
#include "ui/CollectionViewFlowLayout.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"
#include "ui/NavigationController.h"
#include "ui/Nib.h"

const char* const sectionObjectKey = "sectionHeader";
const char* const itemsObjectKey = "sectionItems";
const char* const itemsSortedObjectKey = "sectionSortedItems";
const char* const totalSectionItemsObjectKey = "totalSectionItems";

namespace {

using ItemPtr = EditTableViewController::ItemPtr;
using ModelPtr = EditTableViewController::ModelPtr;

constexpr const char* kHeaderIdentifier = "EDIT_HEADER_CELL_IDENTIFIER";
constexpr const char* kHeaderNibName = "EditTableViewHeader";
// The height of the segment strip of a paged form, and the room between the strip and the first row.
constexpr double kSegmentStripHeight = 50.0;
constexpr double kSegmentStripSpacing = 8.0;

// Compares pointers, so two separate items for the same column count as different.
bool containsItem(const std::vector<ItemPtr>& items, const ItemPtr& item) {
    return std::find(items.begin(), items.end(), item) != items.end();
}

}  // namespace

// ---- The nib: the main container fills the safe area; the strip holder sits on top of the edit container, which
// takes the whole main container unless the strip is shown (then it starts below the strip) ----

struct EditTableViewControllerNib {
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>& owner) {
        auto root = ui::View::create<ZOVView>();
        auto main = ui::View::create<ZOVView>();
        auto sections = ui::View::create<ZOVContainerView>();
        auto edit = ui::View::create<ZOVContainerView>();
        for (const auto& view : {main}) {
            // Without this the views would also get constraints derived from their frames, which
            // would conflict with the ones activated below.
            view->setTranslatesAutoresizingMaskIntoConstraints(false);
            root->addSubview(view);
        }
        for (const auto& view : {sections, edit}) {
            view->setTranslatesAutoresizingMaskIntoConstraints(false);
            main->addSubview(view);
        }
        const auto guide = root->safeAreaLayoutGuide();
        // The views are already in one tree at this point; constraints between views without a
        // common ancestor cannot be activated.
        ui::LayoutConstraint::activateConstraints({
            main->topAnchor().constraintEqualToAnchor(guide->topAnchor()),
            main->bottomAnchor().constraintEqualToAnchor(guide->bottomAnchor()),
            main->leadingAnchor().constraintEqualToAnchor(guide->leadingAnchor()),
            main->trailingAnchor().constraintEqualToAnchor(guide->trailingAnchor()),
            sections->topAnchor().constraintEqualToAnchor(main->topAnchor()),
            sections->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor()),
            sections->trailingAnchor().constraintEqualToAnchor(main->trailingAnchor()),
            sections->heightAnchor().constraintEqualToConstant(kSegmentStripHeight),
        });
        auto top = edit->topAnchor().constraintEqualToAnchor(main->topAnchor());
        // At 750 this constraint is weaker than a required one. When the strip constraint is
        // switched on it wins, and this one need not be switched off: the edit container then
        // starts 50 + 8 = 58 points below the top of the main container.
        top->setPriority(ui::LayoutPriority(750));
        auto leading = edit->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor());
        // Trailing and bottom are written from the main container to the edit container, so a
        // positive constant moves the edge inwards, just as it does for leading and top.
        auto trailing = main->trailingAnchor().constraintEqualToAnchor(edit->trailingAnchor());
        auto bottom = main->bottomAnchor().constraintEqualToAnchor(edit->bottomAnchor());
        // Created here but left inactive; loadEditViews activates it when the form gets a strip.
        auto withSegments = edit->topAnchor().constraintEqualToAnchor(sections->bottomAnchor(), kSegmentStripSpacing);
        ui::LayoutConstraint::activateConstraints({top, leading, trailing, bottom});
        // An owner of another class still gets the view tree, just without the references to its
        // parts.
        if (auto form = std::dynamic_pointer_cast<EditTableViewController>(owner)) {
            form->m_mainContainerView = main;
            form->m_editContainerView = edit;
            form->m_sectionsContainerView = sections;
            form->m_topConstraint = top;
            form->m_leadingConstraint = leading;
            form->m_trailingConstraint = trailing;
            form->m_bottomConstraint = bottom;
            form->m_withSegmentedConstraint = withSegments;
        }
        return {root};
    }
};

namespace {
// The constant exists for its initialiser, which registers the nib during static initialisation
// without a call from elsewhere.
[[maybe_unused]] const bool kEditTableViewControllerNibRegistered = [] {
    EditTableViewController::registerNib();
    return true;
}();
}  // namespace

void EditTableViewController::registerNib() { ui::Nib::registerNib(xibName(), EditTableViewControllerNib::build); }

// ---- Class ----

const ns::Class& EditTableViewController::staticClass() {
    // A local static is built on first use. The parent class is therefore ready before this one,
    // whatever order the initialisers of different source files run in.
    static const ns::Class cls("EditTableViewController", &ZOVViewController::staticClass(),
                               [] { return ZOVViewController::create<EditTableViewController>(); });
    return cls;
}
const ns::Class& EditTableViewController::objectClass() const { return staticClass(); }

namespace {
// Binding the reference makes the class known at static initialisation, not at the first use of a
// form.
[[maybe_unused]] const ns::Class& kEditTableViewControllerRegistered = EditTableViewController::staticClass();
}

EditTableViewController::EditTableViewController() = default;
EditTableViewController::~EditTableViewController() = default;

// A missing item is counted to section 0.
std::int64_t EditTableViewController::itemSection(const ItemPtr& item) { return item ? item->section() : 0; }

// ---- Build hooks ----

void EditTableViewController::postInit() {
    ZOVScrollViewController::postInit();
    // By default a form uses the strip when it has enough headers, and writes its records to the
    // database when saving.
    m_useTopSegments = true;
    m_isUpdatable = true;
}

// This build adds nothing and just empties the lists. A build that replaces it has to start with
// the same reset, because refreshEditViewController calls it on a form that is already filled.
void EditTableViewController::buildEditViewController() { didBeginBuildEditViewController(); }

// Drops everything a build creates. m_initialItems is not touched, as prepareEditViewController
// reads it right after this reset.
void EditTableViewController::didBeginBuildEditViewController() {
    m_sections.clear();
    m_headerItems.clear();
    m_items.clear();
    m_detailItems.clear();
    m_updateModels.clear();
    m_originalModels.clear();
    m_copiedModels.clear();
}

// Refuses missing items, items whose order is kNotFound or negative, and an item object already in
// the form. Order 0 is accepted: addCellItem replaces it by the item's position.
bool EditTableViewController::shouldAddCellItem(const ItemPtr& item) {
    if (!item) return false;
    if (item->order() == kNotFound || item->order() < 0) return false;
    return !containsItem(m_items, item);
}

void EditTableViewController::viewDidLoad() {
    ZOVScrollViewController::viewDidLoad();
    if (!m_editViewControllerTitle.empty()) zovNavigationItem()->applyNavigationTitle(m_editViewControllerTitle);
    // The form is prepared at one of two moments: on loading when it is embedded as a container
    // view, otherwise at its first appearance. The two conditions are opposites, so it is not
    // built twice.
    if (m_loadAsContainerView) prepareEditViewController();
}

void EditTableViewController::viewWillAppearForFirstTime() {
    ZOVScrollViewController::viewWillAppearForFirstTime();
    if (!m_loadAsContainerView) prepareEditViewController();
}

void EditTableViewController::viewDidAppearForFirstTime() {
    ZOVScrollViewController::viewDidAppearForFirstTime();
    if (!m_firstResponserEnabledOnce) return;
    // The rows of section 0 are asked in turn until one takes the focus. The flag is cleared
    // afterwards even if none did, so there is one attempt.
    for (const auto& item : getVisibleItemsArrayForSection(0)) {
        if (item->checkAndGetFocus()) break;
    }
    m_firstResponserEnabledOnce = false;
}

void EditTableViewController::applySkin() {
    ZOVScrollViewController::applySkin();
    // Skips the background while no view is loaded, because asking for the view would load it.
    if (isViewLoaded()) UIViewTheme::applyThemeBackgroundColorName(view(), std::string("editBackgroundColor"));
    if (auto navigation = zovNavigationController()) {
        navigation->applyThemeBarBackgroundColorName(std::string("editNavigationBarBackgroundColor"));
        navigation->applyThemeBackgroundColorName(std::string("editNavigationBackgroundColor"));
    }
    if (!GlobalMethods::isIphoneDevice()) {
        // On devices other than the phone the form is narrowed at both sides; kUnsetInset leaves
        // the top and bottom constants as they are.
        applyEditTableViewInsets({kUnsetInset, kTabletSideInset, kUnsetInset, kTabletSideInset});
    }
}

void EditTableViewController::updateLanguage() {
    ZOVScrollViewController::updateLanguage();
    // The custom list screens are held by the items and are not part of the table, so they get the
    // language here one by one.
    for (const auto& item : m_items) {
        if (auto screen = item->customListViewController()) screen->updateLanguage(currentLanguage());
    }
}

void EditTableViewController::viewWillRotateFromOrientation(ui::DeviceOrientation from, ui::Size size,
                                                            ui::TransitionCoordinator& coordinator) {
    ZOVScrollViewController::viewWillRotateFromOrientation(from, size, coordinator);
    checkAndHideKeyboard();
}

// ---- Building ----

void EditTableViewController::prepareEditViewController() {
    if (shouldBuildEditViewController()) {
        // Items given in advance take precedence over the build method. They go through
        // addCellItem like any other item, each with the section it already carries.
        if (!m_initialItems.empty()) {
            didBeginBuildEditViewController();
            for (const auto& item : m_initialItems) addCellItem(item, itemSection(item));
        } else {
            buildEditViewController();
        }
        didEndBuildEditViewController();
    }
    // The views are loaded even when no build was wanted, so the form still gets its table.
    loadEditViews();
}

// Builds the content again for a form that is already on screen. If no build is wanted the lists
// are emptied and the form shows no rows.
void EditTableViewController::refreshEditViewController() {
    if (shouldBuildEditViewController()) {
        buildEditViewController();
        didEndBuildEditViewController();
    } else {
        didBeginBuildEditViewController();
    }
    refreshEditView();
}

void EditTableViewController::refreshEditView() {
    // In a paged form the pages are told first, and then the table of the selected page is
    // reloaded at once. A form with a single table has no pages and goes straight to the reload.
    if (auto pages = editTableCollectionView()) pages->refreshTableViewsData();
    if (auto table = getActiveEditTableView()) table->reloadData();
}

// An item can lead a chain of further items that share its row. They take its section and order
// and join m_items, so column lookups and saving find them, but they are not added to the
// section's rows. The item's own section and order must be settled before this call, and the chain
// must come to an end.
void EditTableViewController::bindChainedItems(const ItemPtr& item) {
    auto self = formSelf();
    for (ItemPtr chained = item->secondEditTableViewItem(); chained; chained = chained->secondEditTableViewItem()) {
        chained->setSection(item->section());
        chained->setOrder(item->order());
        chained->setViewControllerTitle(m_editViewControllerTitle);
        chained->setViewControllerDelegate(item->viewControllerDelegate());
        chained->applyEditViewController(self);
        if (auto screen = chained->customListViewController()) screen->updateLanguage(currentLanguage());
        m_items.push_back(chained);
    }
}

// Enters an item into a section in the order of the calls. A refused item changes nothing, not
// even the section's count.
void EditTableViewController::addCellItem(const ItemPtr& item, std::int64_t section) {
    if (!shouldAddCellItem(item)) return;
    EditTableViewSection& dictionary = getDictionaryForSection(section);
    if (!dictionary.items) dictionary.items.emplace();
    // The count includes hidden items, so a position stays reserved for them.
    dictionary.totalItems = dictionary.totalItems.value_or(0) + 1;
    // An item without an order gets its place in the section: the third one added gets order 3.
    // Orders therefore start at 1, which hide relies on when it computes an index.
    if (item->order() == 0) item->setOrder(*dictionary.totalItems);
    item->setSection(section);
    if (m_disableCellWidthRatio) item->setItemWidthRatio(-1.0);
    item->setViewControllerTitle(m_editViewControllerTitle);
    if (auto screen = item->customListViewController()) screen->updateLanguage(currentLanguage());
    item->applyEditViewController(formSelf());
    m_items.push_back(item);
    // Runs after section, order and title are set, since the chained items copy these.
    bindChainedItems(item);
    // A hidden item stays in m_items, where hide can find it later, but it takes no row. A visible
    // one makes the cached sorted list outdated, so that list is dropped and rebuilt on demand.
    if (!item->isHidden()) {
        dictionary.items->push_back(item);
        dictionary.sortedItems.reset();
    }
    // Detail items are filed under the class name of their records, the key that class entries of
    // the save list use. A second detail item of the same class replaces the first.
    if (item->isDetail() && item->modelClass()) m_detailItems[item->modelClass()->name()] = item;
    didAddCellItem(item);
}

// Makes an item the header of a section, creating the section if needed. In a segmented form the
// position in m_headerItems becomes the section number of the tapped segment, so headers have to
// be added in section order starting at 0.
void EditTableViewController::applyHeaderItem(const ItemPtr& header, std::int64_t section) {
    if (!header) return;
    header->setItemType(EditTableViewItem::kItemTypeHeader);
    if (m_disableCellWidthRatio) header->setItemWidthRatio(-1.0);
    // With sections that cannot be closed and no strip, the header has nothing to switch.
    if (m_headersAlwaysOpened && !m_useTopSegments) header->setIsDisplayOnly(true);
    // Just the default section starts open. The sign is tested before the cast, because a negative
    // number would turn into a very large unsigned one.
    header->setIsOpened(section >= 0 && static_cast<std::uint64_t>(section) == m_defaultSection);
    header->setSection(section);
    header->applyEditViewController(formSelf());
    getDictionaryForSection(section).header = header;
    m_headerItems.push_back(header);
}

// Creates the form's table or pages once. It depends on the finished build: the number of headers
// decides the layout, and the items supply the cell identifiers.
void EditTableViewController::loadEditViews() {
    if (m_withSegmentedConstraint) m_withSegmentedConstraint->setActive(false);
    auto container = editContainerView();
    if (container && container->subviews().empty()) {
        // A strip with a single segment would offer no choice, so fewer than two headers lead to
        // the plain table.
        if (m_useTopSegments && m_headerItems.size() >= 2) {
            if (m_withSegmentedConstraint) m_withSegmentedConstraint->setActive(true);
            auto strip = SegmentedButtonsScrollView::newFromXib();
            if (strip) {
                auto buttons = strip->segmentedButtonsView();
                buttons->setDelegate(formSelf());
                buttons->setDefaultSegment(m_defaultSection);
                // On the phone the segments adapt their widths themselves; on other devices they
                // are kept between a minimum and a maximum.
                if (GlobalMethods::isIphoneDevice()) {
                    buttons->setEnableSegmentsAutoResize(true);
                } else {
                    buttons->setMinSegmentWidth(kSegmentMinWidth);
                    buttons->setMaxSegmentWidth(kSegmentMaxWidth);
                }
                std::vector<std::string> titles;
                // The titles are passed as translation keys, in the order of m_headerItems, so
                // segment i belongs to header i.
                for (const auto& header : m_headerItems) titles.push_back(header->title());
                buttons->applyTranslationKeyArray(titles);
                if (auto holder = sectionsContainerView()) UIViewConstraints::addSubview(holder, strip, ns::Value());
                m_sectionsScrollView = strip;
            }
            auto pages =
                TableCollectionView::create(container->frame(), std::make_shared<ui::CollectionViewFlowLayout>());
            pages->applyTheme(0, nullptr);
            pages->setTableCollectionDelegate(formSelf());
            // One page is made for each header. Their tables register their cells later, in
            // tableCollectionViewDidInitializedTableView.
            pages->setNumOfTableViews(m_headerItems.size());
            pages->setUseSameCellIdentifier(false);
            UIViewConstraints::addSubview(container, pages, ns::Value());
            m_editTableCollectionView = pages;
        } else {
            auto table = ui::View::create<ZOVTableView>(container->frame());
            table->applyTheme(0, nullptr);
            // The cells are registered before the table gets its data source, so the identifiers
            // are known when the first rows are asked for.
            registerEditCellsForTableView(table);
            table->setDataSource(formSelf());
            table->setDelegate(formSelf());
            table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
            setMainScrollView(table);
            UIViewConstraints::addSubview(container, table, ns::Value());
            m_editTableView = table;
        }
        return;
    }
    // The container was missing or already had content. If no table or pages have been set up yet,
    // a table that serves as the main scroll view is taken over as the form's table.
    if (editTableView() || editTableCollectionView()) return;
    if (auto table = std::dynamic_pointer_cast<ZOVTableView>(mainScrollView())) {
        m_editTableView = table;
        registerEditCellsForTableView(table);
        table->setDataSource(formSelf());
        table->setDelegate(formSelf());
        table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    }
}

// Registers each distinct cell identifier of the form once, plus the section header. Items that
// share an identifier also share its pool of reusable cells.
void EditTableViewController::registerEditCellsForTableView(const std::shared_ptr<ui::TableView>& table) {
    if (!table || m_items.empty()) return;
    std::vector<std::string> done;
    for (const auto& item : m_items) {
        const std::string& identifier = item->cellIdentifier();
        if (identifier.empty() || std::find(done.begin(), done.end(), identifier) != done.end()) continue;
        done.push_back(identifier);
        registerEditCellWithIdentifier(identifier, table);
    }
    if (auto nib = ui::Nib::nibWithName(kHeaderNibName)) {
        // The nib is captured, so every new header view comes from the nib already found. If it
        // yields no object, or one of another class, the result is null.
        table->registerHeaderFooterView(kHeaderIdentifier, [nib]() -> std::shared_ptr<ui::TableViewHeaderFooterView> {
            auto objects = nib->instantiateWithOwner(nullptr);
            return objects.empty() ? nullptr
                                   : std::dynamic_pointer_cast<ui::TableViewHeaderFooterView>(objects.front());
        });
    }
}

void EditTableViewController::registerEditCellWithIdentifier(const std::string& identifier,
                                                             const std::shared_ptr<ui::TableView>& table) {
    if (!table || identifier.empty()) return;
    // Every kind shares the one cell nib; the identifier only keeps the reuse pools of the kinds apart.
    table->registerCell(identifier,
                        []() -> std::shared_ptr<ui::TableViewCell> { return EditTableViewCell::newFromXib(); });
}

// ---- Lookups ----

ItemPtr EditTableViewController::getItemForColumn(const std::string& column, const std::string& title,
                                                  const std::shared_ptr<ns::Object>& model,
                                                  const std::vector<ItemPtr>& items) {
    // A column name takes precedence, and the title counts just when the column is empty. A null
    // model accepts any record; otherwise the item must belong to that very object. The first
    // match in the list is returned.
    if (items.empty() || (column.empty() && title.empty())) return nullptr;
    for (const auto& item : items) {
        const bool matches = !column.empty() ? item->columnName() == column : item->title() == title;
        if (!matches) continue;
        if (model && item->getMainModel() != model) continue;
        return item;
    }
    return nullptr;
}

// Searches m_items, which also holds hidden items and the chained items of a row.
ItemPtr EditTableViewController::getItemForColumn(const std::string& column, const std::shared_ptr<ns::Object>& model) {
    return getItemForColumn(column, {}, model, m_items);
}

ItemPtr EditTableViewController::getInitialItemForColumn(const std::string& column,
                                                         const std::shared_ptr<ns::Object>& model) {
    // Searches the items given in advance, so it can be used before the form has been built.
    return getItemForColumn(column, {}, model, m_initialItems);
}

ItemPtr EditTableViewController::getHeaderItemForTitle(const std::string& title) {
    if (title.empty()) return nullptr;
    for (const auto& header : m_headerItems) {
        if (header->title() == title) return header;
    }
    return nullptr;
}

// Returns every item bound to exactly this object, in the order of adding. Saving uses the list to
// decide whether a record changed and whether it is valid.
std::vector<ItemPtr> EditTableViewController::getItemsforModel(const std::shared_ptr<ns::Object>& model) const {
    std::vector<ItemPtr> found;
    if (!model) return found;
    for (const auto& item : m_items) {
        if (item->getMainModel() == model) found.push_back(item);
    }
    return found;
}

// Creates an empty section when the number is not known yet. It is meant for adding: the lookups
// below use find instead, because an accidental entry would raise the number of sections the table
// reports.
EditTableViewSection& EditTableViewController::getDictionaryForSection(std::int64_t section) {
    return m_sections[section];
}

ItemPtr EditTableViewController::getHeaderItemForSection(std::int64_t section) {
    auto it = m_sections.find(section);
    return it == m_sections.end() ? nullptr : it->second.header;
}

// Returns a copy, so callers may go on reading it while hide changes the section.
std::vector<ItemPtr> EditTableViewController::getCellItemsArrayForSection(std::int64_t section) {
    auto it = m_sections.find(section);
    if (it == m_sections.end() || !it->second.items) return {};
    return *it->second.items;
}

std::vector<ItemPtr> EditTableViewController::getSortedCellItemsArrayForSection(std::int64_t section) {
    auto it = m_sections.find(section);
    if (it == m_sections.end() || !it->second.items) return {};
    EditTableViewSection& dictionary = it->second;
    // Sorted on first request and kept until a change drops it. The sort is stable: orders 2, 1, 2
    // become 1, 2, 2 with the two equal items still in the order they were added.
    if (!dictionary.sortedItems) {
        auto sorted = *dictionary.items;
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const ItemPtr& a, const ItemPtr& b) { return a->order() < b->order(); });
        dictionary.sortedItems = std::move(sorted);
    }
    return *dictionary.sortedItems;
}

// The one place that chooses between sorted order and order of adding. Row numbers, heights, cells
// and the return key all go through it, so they agree on which item sits in which row.
std::vector<ItemPtr> EditTableViewController::getVisibleItemsArrayForSection(std::int64_t section) {
    if (section == kNotFound) return {};
    return m_usingSortedItems ? getSortedCellItemsArrayForSection(section) : getCellItemsArrayForSection(section);
}

// A form with a single table compares the object itself; a paged form accepts a page table by its
// class.
bool EditTableViewController::isFormTable(ui::TableView& table) const {
    if (auto single = editTableView(); single && single.get() == &table) return true;
    return editTableCollectionView() && dynamic_cast<CollectionTableView*>(&table) != nullptr;
}

// Translates a table's index path into a section of the form. A page knows its section from its
// own place in the collection, a single table under a strip shows the selected section, and a
// plain table uses the path's section.
std::int64_t EditTableViewController::getSectionForTableView(ui::TableView& table, ns::IndexPath indexPath) {
    if (isUsingCollectionView()) {
        if (auto page = dynamic_cast<CollectionTableView*>(&table)) {
            // A page without a place in the collection gives kNotFound, for which the row lookup
            // returns no items.
            return page->collectionIndexPath() ? page->collectionIndexPath()->section : kNotFound;
        }
    }
    if (m_useTopSegments) return m_selectedSection;
    return indexPath.section;
}

ItemPtr EditTableViewController::getItemForTableView(ui::TableView& table,
                                                     const std::optional<ns::IndexPath>& indexPath) {
    if (!indexPath) return nullptr;
    const auto items = getVisibleItemsArrayForSection(getSectionForTableView(table, *indexPath));
    // A path beyond the present rows, for example one kept from before a row was hidden, gives no
    // item instead of reading past the list.
    if (indexPath->row < 0 || static_cast<std::size_t>(indexPath->row) >= items.size()) return nullptr;
    return items[indexPath->row];
}

// Closed sections are folded by height: their rows still exist but get height 0. This applies just
// to plain tables whose sections can be closed.
double EditTableViewController::getCellHeightForTableView(ui::TableView& table, ns::IndexPath indexPath) {
    if (!m_useTopSegments && !m_headersAlwaysOpened) {
        const std::int64_t section = getSectionForTableView(table, indexPath);
        if (auto header = getHeaderItemForSection(section)) {
            // A section with a header follows that header's state; one without a header is visible
            // just when it is the default section.
            if (!header->isOpened()) return 0;
        } else if (section < 0 || static_cast<std::uint64_t>(section) != m_defaultSection) {
            return 0;
        }
    }
    auto item = getItemForTableView(table, indexPath);
    return item ? item->getItemHeight() : 0;
}

double EditTableViewController::getHeaderHeightForSection(std::int64_t section) {
    auto header = getHeaderItemForSection(section);
    return header ? header->getItemHeight() : 0;
}

// In a paged form this is the table of the selected section, if that page is available, so callers
// have to expect null. Otherwise it is the single table.
std::shared_ptr<ui::TableView> EditTableViewController::getActiveEditTableView() {
    if (auto pages = editTableCollectionView()) {
        if (m_selectedSection < 0 || m_selectedSection == kNotFound) return nullptr;
        return pages->getVisibleTableViewForIndexPath(ns::IndexPath{m_selectedSection, 0});
    }
    return editTableView();
}

// ---- Visibility, sections, layout ----

void EditTableViewController::hide(bool hide, const std::string& column, const std::shared_ptr<ns::Object>& model) {
    // Changes the lists but does not reload the table; the caller has to refresh the form
    // afterwards. An unknown column or an item already in the wanted state ends the call.
    auto item = getItemForColumn(column, model);
    if (!item || item->isHidden() == hide) return;
    auto it = m_sections.find(item->section());
    if (it != m_sections.end() && it->second.items) {
        auto& items = *it->second.items;
        if (hide) {
            items.erase(std::remove(items.begin(), items.end(), item), items.end());
        } else {
            // Orders start at 1, so order 3 means index 2. With five rows shown the item returns
            // to index 2; with two rows shown there is no such index and it goes to the end.
            const std::int64_t index = item->order() - 1;
            if (index >= 0 && static_cast<std::int64_t>(items.size()) > index) {
                items.insert(items.begin() + index, item);
            } else {
                items.push_back(item);
            }
        }
        // The cached sorted list still reflects the rows before the change.
        if (m_usingSortedItems) it->second.sortedItems.reset();
    }
    // The flag is set after the lists, since the test at the top uses it to tell whether there is
    // anything to do.
    item->setIsHidden(hide);
}

void EditTableViewController::refreshCellsForColumns(const std::vector<std::string>& columns) {
    for (const auto& column : columns) {
        auto item = getItemForColumn(column, nullptr);
        if (!item) continue;
        item->refreshDisplayValue();
        // An item whose value passes the check gets its alert title set to none. One that fails
        // keeps what it shows.
        if (item->checkValue()) item->applyAlertTitle(std::nullopt, item->getColumnValue());
    }
}

void EditTableViewController::selectSection(std::int64_t section) {
    if (section == kNotFound) return;
    // Without a strip the number is just stored. With one, the choice goes through the strip, and
    // m_selectedSection changes when the button reports back to
    // segmentedButtonsViewDidButtonTapped.
    if (!m_useTopSegments) {
        m_selectedSection = section;
        return;
    }
    auto strip = sectionsScrollView();
    if (!strip || section < 0) return;
    strip->selectSegmentAtIndex(section);
    if (auto buttons = strip->segmentedButtonsView()) buttons->tapButtonAtSegment(section);
}

// An empty update makes the table ask for all heights again without reloading cells, so a focused
// field keeps its cell. This is how pickers open and sections fold.
void EditTableViewController::updateTableRowHeight() {
    if (auto table = getActiveEditTableView()) {
        table->beginUpdates();
        table->endUpdates();
    }
}

void EditTableViewController::applyEditTableViewInsets(ui::EdgeInsets insets) {
    // Each side is handled on its own: kUnsetInset or a missing constraint leaves that side
    // unchanged, so a caller can adjust a single edge.
    auto apply = [](const std::shared_ptr<ui::LayoutConstraint>& constraint, double value) {
        if (constraint && value != kUnsetInset) constraint->setConstant(value);
    };
    apply(editContainerViewLeadingConstraint(), insets.left);
    apply(editContainerViewTrailingConstraint(), insets.right);
    apply(editContainerViewBottomConstraint(), insets.bottom);
    apply(editContainerViewTopConstraint(), insets.top);
}

void EditTableViewController::setEditViewControllerTitle(const std::string& key) {
    m_editViewControllerTitle = key;
    zovNavigationItem()->applyNavigationTitle(key);
    // Items added later receive the title in addCellItem; those already in the form are updated
    // here.
    for (const auto& item : m_items) item->setViewControllerTitle(key);
}

// Moves the selection and closes what the previous item had open. Passing null clears the
// selection and closes the previous item as well.
void EditTableViewController::setSelectedEditTableViewItem(const ItemPtr& item) {
    ItemPtr previous = selectedEditTableViewItem();
    if (!previous) {
        m_selectedEditTableViewItem = item;
        return;
    }
    if (item) {
        const auto& a = previous->indexPath();
        const auto& b = item->indexPath();
        // Items in the same row, such as a main item and its chained one, or items without a known
        // row, just exchange the pointer. The previous item is not closed, so its row does not
        // fold while the user stays in it.
        if (!a || !b || (a->row == b->row && a->section == b->section)) {
            m_selectedEditTableViewItem = item;
            return;
        }
    }
    if (previous->isOpened()) {
        previous->setIsOpened(false);
        // The fold is animated here just when the new item has no inline picker. If it has one,
        // editTableViewCellEditViewDidEndTouched updates the heights anyway, and both changes
        // happen in one step.
        if (previous->isPickerModeEnabled() && previous->indexPath() && (!item || !item->isPickerModeEnabled())) {
            if (auto table = getActiveEditTableView()) {
                const auto visible = table->indexPathsForVisibleRows();
                // A row that is scrolled out of sight needs no update now.
                if (std::find(visible.begin(), visible.end(), *previous->indexPath()) != visible.end()) {
                    updateTableRowHeight();
                }
            }
        }
    } else {
        previous->setIsOpened(false);
    }
    m_selectedEditTableViewItem = item;
}

void EditTableViewController::setLastSelectedEditTableViewHeader(const std::shared_ptr<EditTableViewHeader>& header) {
    auto previous = lastSelectedEditTableViewHeader();
    // Keeps one section open at a time: the header used before is closed, unless it is the same
    // one that was tapped again.
    if (previous && previous != header) previous->setIsOpened(false);
    m_lastSelectedEditTableViewHeader = header;
}

// ---- Table data source and delegate ----

std::int64_t EditTableViewController::numberOfSectionsInTableView(ui::TableView& table) {
    auto single = editTableView();
    // Under a strip and in page tables there is one section at a time. A plain table shows all of
    // them and asks for them by index, so its section numbers have to run from 0 without gaps.
    if (m_useTopSegments || !single || single.get() != &table) return 1;
    return static_cast<std::int64_t>(m_sections.size());
}

std::int64_t EditTableViewController::tableViewNumberOfRowsInSection(ui::TableView& table, std::int64_t section) {
    if (!isFormTable(table)) return 0;
    // Closed sections still report their rows here; getCellHeightForTableView folds them.
    return static_cast<std::int64_t>(
        getVisibleItemsArrayForSection(getSectionForTableView(table, ns::IndexPath{section, 0})).size());
}

std::shared_ptr<ui::TableViewCell> EditTableViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                           ns::IndexPath indexPath) {
    auto item = getItemForTableView(table, indexPath);
    if (!item) return ui::View::create<ZOVTableViewCell>();
    const std::string identifier = item->cellIdentifier();
    // An application kind that names no cell: an empty plain row rather than a failure.
    if (identifier.empty()) return ui::View::create<ZOVTableViewCell>();
    auto cell = table.dequeueReusableCell(identifier, indexPath);
    // An identifier that was not there when the table was set up, for example from an item added
    // later, is registered now and asked for again.
    if (!cell) {
        registerEditCellWithIdentifier(identifier, std::static_pointer_cast<ui::TableView>(table.shared_from_this()));
        cell = table.dequeueReusableCell(identifier, indexPath);
    }
    if (auto editCell = std::dynamic_pointer_cast<EditTableViewCell>(cell)) {
        // A reused cell still carries the state of its former row, so it is loaded with the item
        // every time it is handed out.
        editCell->loadWithItem(item, indexPath, formSelf());
        return editCell;
    }
    return cell ? cell : ui::View::create<ZOVTableViewCell>();
}

ui::Float EditTableViewController::tableViewHeightForRowAtIndexPath(ui::TableView& table, ns::IndexPath indexPath) {
    if (!isFormTable(table)) return 0;
    return getCellHeightForTableView(table, indexPath);
}

ui::Float EditTableViewController::tableViewHeightForHeaderInSection(ui::TableView& table, std::int64_t section) {
    auto single = editTableView();
    // Under a strip the segments take the place of the section headers, so headers get no height.
    if (m_useTopSegments || !single || single.get() != &table) return 0;
    return getHeaderHeightForSection(section);
}

std::shared_ptr<ui::View> EditTableViewController::tableViewViewForHeaderInSection(ui::TableView& table,
                                                                                   std::int64_t section) {
    auto active = getActiveEditTableView();
    // Just the table currently in use gets header views.
    if (!active || active.get() != &table) return nullptr;
    auto header = getHeaderItemForSection(section);
    if (!header) return nullptr;
    auto view =
        std::dynamic_pointer_cast<EditTableViewHeader>(table.dequeueReusableHeaderFooterView(kHeaderIdentifier));
    if (!view) return nullptr;
    // The first open header that comes up is remembered, so that tapping another one later can
    // close it. The setter is not used because there is no earlier header to close.
    if (header->isOpened() && !lastSelectedEditTableViewHeader()) m_lastSelectedEditTableViewHeader = view;
    view->loadWithItem(header, formSelf());
    return view;
}

void EditTableViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, ns::IndexPath indexPath) {
    auto active = getActiveEditTableView();
    if (!active || active.get() != &table) return;
    // A row without an item passes null, which clears the selection and closes an open picker.
    setSelectedEditTableViewItem(getItemForTableView(table, indexPath));
}

// ---- Header, segments, pages ----

void EditTableViewController::editTableViewHeaderDidSelected(EditTableViewHeader& header) {
    // The previous header is closed first, because the height update that follows reads the open
    // state of the headers.
    setLastSelectedEditTableViewHeader(std::static_pointer_cast<EditTableViewHeader>(header.shared_from_this()));
    updateTableRowHeight();
}

void EditTableViewController::segmentedButtonsViewDidButtonTapped(SegmentedButtonsView&,
                                                                  const std::shared_ptr<ZOVButton>&,
                                                                  std::uint64_t newSegment, std::uint64_t) {
    // The section is stored before the views are told, since getItemForTableView and
    // getActiveEditTableView read it while they redraw.
    m_selectedSection = static_cast<std::int64_t>(newSegment);
    // Pages scroll to the section, and the keyboard is hidden in
    // tableCollectionViewWillScrollToSection. A single table has no scroll step, so it hides the
    // keyboard itself and reloads with the rows of the new section.
    if (auto pages = editTableCollectionView()) {
        pages->applySelectedSection(newSegment);
        return;
    }
    checkAndHideKeyboard();
    if (auto table = editTableView()) table->reloadData();
}

void EditTableViewController::tableCollectionViewDidInitializedTableView(
    TableCollectionView&, const std::shared_ptr<CollectionTableView>& table, ns::IndexPath indexPath) {
    // A page's table comes into being when the collection needs it, long after loadEditViews, so
    // its cells are registered here.
    registerEditCellsForTableView(table);
    // The main scroll view has to be the table the user is looking at, not a neighbouring page
    // created alongside it.
    if (indexPath.section == m_selectedSection) setMainScrollView(table);
}

void EditTableViewController::tableCollectionViewWillDisplayTableView(TableCollectionView&,
                                                                      const std::shared_ptr<CollectionTableView>& table,
                                                                      ns::IndexPath indexPath) {
    if (indexPath.section == m_selectedSection) setMainScrollView(table);
    // A page that was marked for refreshing reloads when it is about to be shown.
    if (table->shouldRefresh()) table->reloadData();
}

void EditTableViewController::tableCollectionViewWillScrollToSection(TableCollectionView&, std::uint64_t, std::uint64_t,
                                                                     bool) {
    checkAndHideKeyboard();
}

void EditTableViewController::tableCollectionViewDidScrolledToSection(
    TableCollectionView&, std::uint64_t section, std::uint64_t, bool,
    const std::vector<std::shared_ptr<CollectionTableView>>& visibleTableViews) {
    // After a swipe the stored section is still the old one and is brought up to date here. After
    // a tap on a segment it already matches and this step is skipped.
    if (m_selectedSection != static_cast<std::int64_t>(section)) {
        m_selectedSection = static_cast<std::int64_t>(section);
        if (!visibleTableViews.empty()) setMainScrollView(visibleTableViews.front());
    }
    checkAndHideKeyboard();
    if (auto strip = sectionsScrollView()) {
        auto buttons = strip->segmentedButtonsView();
        // Comparing first keeps the strip from being set to the segment it already shows.
        if (buttons && buttons->selectedSegment() != section) strip->selectSegmentAtIndex(section);
    }
}

// ---- Cell delegate ----

void EditTableViewController::editTableViewCellEditViewDidBeginTouched(EditTableViewCell&, ui::View*,
                                                                       const ItemPtr& item) {
    // The selection moves before the cell decides about editing, so an open picker in another row
    // is closed by the time the new one opens.
    setSelectedEditTableViewItem(item);
}

void EditTableViewController::editTableViewCellEditViewWillEndEditing(EditTableViewCell&, ui::View*, const ItemPtr&) {
    // A cell reports this when its item is not typed, for example when a list opens, so a keyboard
    // left from another field has to go.
    checkAndHideKeyboard();
}

void EditTableViewController::editTableViewCellEditViewDidSelected(EditTableViewCell& cell, ui::View* editView,
                                                                   const ItemPtr&) {
    if (!editView) return;
    // Both the control and its cell are passed on, so that the keyboard handling knows which row
    // has to stay visible.
    keyboardWillBeShownFrom(std::static_pointer_cast<ui::View>(editView->shared_from_this()),
                            std::static_pointer_cast<ui::View>(cell.shared_from_this()));
}

void EditTableViewController::editTableViewCellEditViewDidEndTouched(EditTableViewCell& cell, ui::View*,
                                                                     const ItemPtr& item) {
    // Items without an inline picker keep their row height, so nothing has to move.
    if (!item || !item->isPickerModeEnabled()) return;
    // Runs for closing as well as opening; the steps after it are needed just for a picker that is
    // now open.
    updateTableRowHeight();
    if (!item->isOpened()) return;
    auto table = getActiveEditTableView();
    if (!table) return;
    const auto visible = table->visibleCells();
    // The cell may have been scrolled away or taken out of use meanwhile. Asking the table for its
    // visible cells settles that before its path is used.
    const bool shown = std::any_of(visible.begin(), visible.end(), [&](const auto& c) { return c.get() == &cell; });
    if (!shown) return;
    if (auto path = table->indexPathForCell(&cell)) {
        // The scroll comes after the height update, when the row has its full height, so that the
        // picker is brought into view and not just the text line.
        table->scrollToRow(*path, ui::TableViewScrollPosition::None, true);
    }
    cell.showPickerViews();
}

// The return key moves on to the next visible row if that one takes part in the chain, and
// otherwise finishes the current text. Just the directly following row is considered.
void EditTableViewController::editTableViewCellEditViewDidEnterKeyTapped(EditTableViewCell&, ui::View*,
                                                                         const ItemPtr& item) {
    if (!item) return;
    const auto items = getVisibleItemsArrayForSection(item->section());
    auto it = std::find(items.begin(), items.end(), item);
    if (it != items.end() && it + 1 != items.end()) {
        const ItemPtr& next = *(it + 1);
        if (next->isEnterKeyEnabled()) {
            // Turns the iterator into the next row number: an item at index 2 leads to row 3.
            // Under a strip the table has a single section, so the path uses section 0 and not the
            // item's own number.
            const std::int64_t row = (it - items.begin()) + 1;
            const ns::IndexPath path{m_useTopSegments ? 0 : next->section(), row};
            if (auto table = getActiveEditTableView()) {
                const auto visible = table->indexPathsForVisibleRows();
                if (std::find(visible.begin(), visible.end(), path) == visible.end()) {
                    // Scrolled without animation, so that the row's cell can exist when the focus
                    // is requested right after.
                    table->scrollToRow(path, ui::TableViewScrollPosition::None, false);
                }
            }
            if (next->checkAndGetFocus()) return;
        }
    }
    // Reached for the last row, for a row missing from the list, and when the next item does not
    // take the focus.
    item->acceptText();
}

// The form shows the screen itself, with a progress display, and so answers true on every path;
// the cell must not push it as well. A missing screen, or a form whose interaction is already off,
// leads to no push at all.
bool EditTableViewController::editTableViewCellEditViewWillPresentViewController(
    EditTableViewCell& cell, ui::View*, const std::shared_ptr<ui::ViewController>& screen, const ItemPtr&) {
    if (!screen) return true;
    auto root = view();
    if (!root || !root->isUserInteractionEnabled()) return true;
    root->setUserInteractionEnabled(false);
    cell.showMainEditViewHighlight(true);
    auto navigation = navigationController();
    std::shared_ptr<ui::View> hudView;
    // The progress display goes on the view of the first controller in the navigation stack, or on
    // the form's own view if there is none.
    if (navigation && !navigation->viewControllers().empty()) hudView = navigation->viewControllers().front()->view();
    if (!hudView) hudView = root;
    ZOVProgressHUD::showWithStatus("progressLoading", hudView);
    std::weak_ptr<EditTableViewController> weakSelf = formSelf();
    auto weakCell =
        std::weak_ptr<EditTableViewCell>(std::static_pointer_cast<EditTableViewCell>(cell.shared_from_this()));
    // The detour over the global queue ends the current turn of the main thread, which gives the
    // progress display a chance to be drawn before the push occupies that thread.
    ns::dispatchAsync(ns::globalQueue(), [weakSelf, weakCell, screen, hudView] {
        ns::dispatchAsync(ns::mainQueue(), [weakSelf, weakCell, screen, hudView] {
            auto self = weakSelf.lock();
            if (self) {
                if (auto navigation = self->navigationController()) navigation->pushViewController(screen, true);
            }
            // One more turn passes before touches return, so the push is under way by then. The
            // form and cell are held weakly, while the progress view is held by the block and is
            // dismissed even if the form has closed.
            ns::dispatchAsync(ns::mainQueue(), [weakSelf, weakCell, hudView] {
                ZOVProgressHUD::dismissForView(hudView);
                if (auto self = weakSelf.lock()) {
                    if (self->isViewLoaded()) self->view()->setUserInteractionEnabled(true);
                }
                if (auto cell = weakCell.lock()) cell->showMainEditViewHighlight(false);
            });
        });
    });
    return true;
}

// ---- Value delegate ----

bool EditTableViewController::editDelegateValueShouldApplyValue(ns::Object*, const ns::Value&, const ns::Value&,
                                                                const std::string&, const std::shared_ptr<ns::Object>&,
                                                                const ItemPtr&) {
    // The form accepts every value by default; its own input rules belong in a replacement of this
    // method.
    return true;
}

bool EditTableViewController::editDelegateValueValidateValue(ns::Object*, const ns::Value&, const std::string&,
                                                             const std::shared_ptr<ns::Object>&, const ItemPtr&) {
    return true;
}

std::string EditTableViewController::editDelegateValueValidationMessageForColumn(ns::Object*, const std::string&,
                                                                                 const std::shared_ptr<ns::Object>&,
                                                                                 const ItemPtr& item) {
    // A key for the message is given just for items that ask for validation. For the others the
    // text is empty, and shouldUpdateModel then passes no title.
    return item && item->validationRequired() ? "messageEditInvalidValue" : std::string();
}

void EditTableViewController::editDelegateValueDidChangedText(ns::Object*, const std::string& text,
                                                              const std::string& currentText, const std::string&,
                                                              const std::shared_ptr<ns::Object>&, const ItemPtr& item) {
    // Once the update action is on, further typing is not compared any more, so typing the old
    // text again does not switch it off here.
    if (m_isUpdateActionEnabled || text == currentText || !item) return;
    setIsUpdateActionEnabled(item->hasChangedWithNewValue(ns::Value(text)));
}

void EditTableViewController::editDelegateValueDidApplyValue(ns::Object*, const ns::Value& value, const ns::Value&,
                                                             const std::string&, const std::shared_ptr<ns::Object>&,
                                                             const ItemPtr& item) {
    if (!item) return;
    // The text of such an item comes from a list and can take more or fewer lines after a new
    // choice, so the row height is worked out again.
    if (item->itemType() == EditTableViewItem::kItemTypeTextView && (item->isCustomList() || item->isListEnabled())) {
        updateTableRowHeight();
    }
    if (m_isUpdateActionEnabled || value.isNull()) return;
    const bool empty = value.isString() && ns::isBlank(value.stringValue());
    // A blank text does not enable the update action, even if it differs from the original. Nulls
    // have already left at the test above.
    setIsUpdateActionEnabled(item->hasChangedWithNewValue(value) && !empty);
}

// ---- Save list and working copies ----

void EditTableViewController::addUpdateModel(const ModelPtr& model) {
    // Adds a record to the save list unless the same object is there. The order matters: records
    // are written in list order, and the first entry, if it is a record, is reported as the main
    // one after saving.
    if (!model) return;
    for (const auto& entry : m_updateModels) {
        if (auto existing = std::get_if<ModelPtr>(&entry); existing && *existing == model) return;
    }
    m_updateModels.emplace_back(model);
}

void EditTableViewController::addUpdateModelClass(const ns::Class& modelClass) {
    addUpdateModelClass(modelClass.name());
}

void EditTableViewController::addUpdateModelClass(const std::string& className) {
    if (className.empty()) return;
    // A class name stands for all records of the detail item of that class. They are looked up
    // when saving, so records added to the detail list later are included.
    for (const auto& entry : m_updateModels) {
        if (auto existing = std::get_if<std::string>(&entry); existing && *existing == className) return;
    }
    m_updateModels.emplace_back(className);
}

void EditTableViewController::addEditModel(const ModelPtr& model) {
    // Originals and copies are parallel lists: the copy of the original at index i is at index i.
    // Unequal lengths mean the pairs no longer match, and then nothing is added.
    if (!model || m_originalModels.size() != m_copiedModels.size()) return;
    if (std::find(m_originalModels.begin(), m_originalModels.end(), model) != m_originalModels.end()) return;
    auto copied = model->copy();
    // Tested before either list grows, so a failed copy cannot shift the pairs.
    if (!copied) return;
    m_originalModels.push_back(model);
    m_copiedModels.push_back(copied);
}

// Finds the working copy of an original by its position. Null is returned for an unknown record,
// for lists of unequal length, and when the classes of the pair differ.
ModelPtr EditTableViewController::getCopiedModelFor(const ModelPtr& model) const {
    if (!model || m_originalModels.size() != m_copiedModels.size()) return nullptr;
    auto it = std::find(m_originalModels.begin(), m_originalModels.end(), model);
    if (it == m_originalModels.end()) return nullptr;
    const ModelPtr& copied = m_copiedModels[it - m_originalModels.begin()];
    if (!copied || copied->objectClass().name() != model->objectClass().name()) return nullptr;
    return copied;
}

// The way back from copy to original, under the same conditions as getCopiedModelFor.
ModelPtr EditTableViewController::getOriginalModelFor(const ModelPtr& copy) const {
    if (!copy || m_originalModels.size() != m_copiedModels.size()) return nullptr;
    auto it = std::find(m_copiedModels.begin(), m_copiedModels.end(), copy);
    if (it == m_copiedModels.end()) return nullptr;
    const ModelPtr& original = m_originalModels[it - m_copiedModels.begin()];
    if (!original || original->objectClass().name() != copy->objectClass().name()) return nullptr;
    return original;
}

std::vector<ModelPtr> EditTableViewController::getOriginalModifiedModelsArray() {
    std::vector<ModelPtr> originals;
    if (m_originalModels.size() != m_copiedModels.size() || m_copiedModels.empty()) return originals;
    // Text still in the focused field has to reach its copy first, or the comparison below would
    // miss it.
    if (auto selected = selectedEditTableViewItem()) selected->acceptText();
    for (std::size_t i = 0; i < m_copiedModels.size(); ++i) {
        const ModelPtr& copied = m_copiedModels[i];
        const ModelPtr& original = m_originalModels[i];
        // The items are bound to the copies, so the copies are asked about changes. A copy without
        // any item counts as changed and is carried over too.
        if (!copied || !original || !shouldBeginUpdateForModel(copied, false)) continue;
        copied->copyToModel(*original);
        originals.push_back(original);
    }
    return originals;
}

std::optional<std::vector<ModelPtr>> EditTableViewController::getModelsArrayForClassString(const std::string& className,
                                                                                           bool forDelete) {
    if (className.empty()) return std::nullopt;
    auto it = m_detailItems.find(className);
    if (it == m_detailItems.end() || !it->second) return std::nullopt;
    // No value at all means that no detail item is known for the class, which callers here treat
    // like an empty list.
    return forDelete ? it->second->detailDeletedModelsMutableArray() : it->second->detailModifiedModelsMutableArray();
}

// ---- Save hooks ----

std::optional<std::vector<ModelPtr>> EditTableViewController::getModelsShouldBeUpdated() {
    // Collects the records to be written. No result means that a record was refused and the save
    // must stop, while an empty list means there is nothing to save; updateEditModels turns these
    // into -2 and 0.
    std::vector<ModelPtr> result;
    for (std::size_t index = 0; index < m_updateModels.size(); ++index) {
        // The entry is copied and the list is walked by index, so a hook that adds to the save
        // list during the loop does not invalidate what is being read.
        const UpdateEntry entry = m_updateModels[index];
        std::vector<ModelPtr> candidates;
        std::vector<ModelPtr> deletions;
        bool isDetail = false;
        if (auto model = std::get_if<ModelPtr>(&entry)) {
            if (*model) candidates.push_back(*model);
        } else {
            const std::string& className = std::get<std::string>(entry);
            candidates = getModelsArrayForClassString(className, false).value_or(std::vector<ModelPtr>{});
            deletions = getModelsArrayForClassString(className, true).value_or(std::vector<ModelPtr>{});
            isDetail = true;
        }
        for (const auto& candidate : candidates) {
            if (!shouldBeginUpdateForModel(candidate, isDetail)) continue;
            // One refused record ends the whole gathering, so that no part of the form is saved on
            // its own.
            if (!shouldUpdateModel(candidate, false)) return std::nullopt;
            result.push_back(candidate);
        }
        for (const auto& deleted : deletions) {
            // A refused deletion is just left out and the save goes on. By default
            // shouldUpdateModel refuses every deletion.
            if (shouldUpdateModel(deleted, true)) result.push_back(deleted);
        }
    }
    return updateWillBeginWithModelsArray(std::move(result));
}

bool EditTableViewController::shouldBeginUpdateForModel(const ModelPtr& model, bool isDetailModel) {
    // Detail records are not bound to items of this form, so no changes can be looked up here and
    // they are passed on.
    if (isDetailModel) return true;
    const auto items = getItemsforModel(model);
    if (items.empty()) return true;
    bool changed = false;
    // The call stands before the or, so every item is asked even after a change has been found;
    // the other way round the rest would be skipped.
    for (const auto& item : items) changed = item->valueChanged() || changed;
    return changed;
}

void EditTableViewController::showItem(const ItemPtr& item) {
    // The section is switched first, because the active table used below depends on the selected
    // section.
    if (item->section() != kNotFound && item->section() != m_selectedSection) selectSection(item->section());
    if (!item->indexPath()) return;
    if (auto table = getActiveEditTableView())
        table->scrollToRow(*item->indexPath(), ui::TableViewScrollPosition::None, false);
}

bool EditTableViewController::shouldUpdateModel(const ModelPtr& model, bool forDelete) {
    if (forDelete) return false;
    const auto items = getItemsforModel(model);
    if (items.empty()) return true;
    // Missing required fields are dealt with before validation, so the user sees that message
    // first and the rules are not run on an empty field.
    if (!checkRequiredFieldsForModel(model, &items, true)) return false;
    for (const auto& item : items) {
        if (!item->validationRequired()) continue;
        bool valid = true;
        // An item without delegates of its own is validated by the form's methods, and the alert
        // is set here. Otherwise the item runs the check through its delegate.
        if (!item->viewControllerDelegate() && !item->cellDelegate()) {
            const ns::Value value = item->getColumnValue();
            valid = editDelegateValueValidateValue(item.get(), value, item->columnName(), item->getMainModel(), item);
            if (!valid) {
                const std::string key = editDelegateValueValidationMessageForColumn(item.get(), item->columnName(),
                                                                                    item->getMainModel(), item);
                item->applyAlertTitle(key.empty() ? std::nullopt : std::optional<std::string>(key), value);
            }
        } else {
            valid = item->checkValueValidation();
        }
        if (!valid) {
            // Brings the first invalid row into view and stops; the remaining items are not
            // checked in this attempt.
            showItem(item);
            return false;
        }
    }
    return true;
}

bool EditTableViewController::checkRequiredFieldsForModel(const std::shared_ptr<ns::Object>& model,
                                                          const std::vector<ItemPtr>* items, bool showAlert) {
    std::vector<ItemPtr> own;
    // The caller can pass a ready list; without one the record's items are looked up. With neither
    // list nor record there is nothing that could be missing.
    if (!items || items->empty()) {
        if (!model) return true;
        own = getItemsforModel(model);
        items = &own;
    }
    for (const auto& item : *items) {
        // Stops at the first required field without a value, so at most one alert is set for each
        // call.
        if (!item->isRequiredField() || item->checkValue()) continue;
        if (showAlert) {
            item->applyAlertTitle(std::string("messageEditRequiredField"), item->getColumnValue());
        }
        return false;
    }
    return true;
}

void EditTableViewController::didBeginUpdate() {
    // The focused field may hold text that has not reached its record yet; it is accepted before
    // the changes are gathered.
    if (auto selected = selectedEditTableViewItem()) selected->acceptText();
}

bool EditTableViewController::didUpdateModel(const ModelPtr& model, NEBDbConnection* connection,
                                             const std::optional<ns::Value>&) {
    // A form that does not write still reports success, so the end hooks run and the form can
    // close with its edited records.
    if (!m_isUpdatable) return true;
    return updateModel(model, connection);
}

void EditTableViewController::didEndUpdateModelsArray(const std::vector<ModelPtr>& models) {
    if (models.empty() || ns::isBlank(m_updateNotificationName) || !m_isUpdatable) return;
    ModelPtr main;
    if (!m_updateModels.empty()) {
        // If the list starts with a class name there is no single main record, and the
        // notification is sent without one.
        if (auto first = std::get_if<ModelPtr>(&m_updateModels.front())) main = *first;
    }
    sendUpdateNotification(m_updateNotificationName, main, &models);
}

void EditTableViewController::dismissEditViewController() {
    // Inside a top container the save list is handed back to whoever opened the form. The list is
    // copied into the new object, so the form can go away.
    if (auto container = topContainerViewController()) {
        auto list = std::make_shared<EditTableViewUpdateList>();
        list->entries = m_updateModels;
        container->dismissWithReturnedObject(list);
        return;
    }
    // Calls the parent's version on purpose: this class's own didCancelButtonTapped would first
    // reset the records through cancelEdit.
    ZOVScrollViewController::didCancelButtonTapped(nullptr);
}

// ---- Save ----

int EditTableViewController::updateEditModels() {
    // Returns 1 after a save, 0 when there was nothing to save, -1 when connection, transaction or
    // writing failed, and -2 when a record was refused. Pending text is accepted before anything
    // is gathered.
    didBeginUpdate();
    const auto gathered = getModelsShouldBeUpdated();
    if (!gathered) return -2;
    const std::vector<ModelPtr>& models = *gathered;
    if (models.empty()) return 0;

    AppDBConnection* holder = nullptr;
    std::shared_ptr<NEBDbConnection> connection;
    std::optional<ns::Value> transaction;
    // The connection goes back to the holder on every way out; a failing hand-back must not hide the outcome.
    auto giveBack = [&] {
        try {
            holder->closeConnection(connection);
        } catch (const std::exception& e) {
            ns::NSLog(ns::format("Connection Error: %@", {ns::Value(std::string(e.what()))}));
        }
    };
    // A form that does not write opens no connection. The pointer then stays null, and the steps
    // below that need a connection are skipped.
    if (m_isUpdatable) {
        holder = &AppDBConnection::sharedDBConnection();
        ns::Error error;
        connection = holder->connectionWithError(&error);
        if (!connection) {
            if (error.isSet()) logUpdateError(ns::format("Connection Error: %@", {ns::Value(error.domain)}));
            return -1;
        }
        ns::Value began;
        try {
            // If the start fails, nothing has been written or captured yet, so handing back the
            // connection is all that has to be undone.
            began = beginUpdateTransaction(*connection);
        } catch (const ns::Exception& e) {
            logUpdateError(ns::format("Transaction Error: %@", {ns::Value(e.reason())}));
            giveBack();
            return -1;
        } catch (const std::exception& e) {
            logUpdateError(ns::format("Transaction Error: %@", {ns::Value(std::string(e.what()))}));
            giveBack();
            return -1;
        }
        // Without a transaction the records would be written one by one with nothing to roll back: refuse.
        if (began.isNil() || began.isNull() || !began.boolValue()) {
            giveBack();
            return -1;
        }
        transaction = began;
    }

    // A rolled-back save must leave no record believing its row was written (a later save would update a row that
    // does not exist): each record's state is kept to be given back.
    std::vector<NEBOrmModel::State> before;
    // Taken before didBeginUpdateModel, which may already change a record. An empty state stands
    // in for a null entry, so that both lists keep the same indexes.
    if (connection) {
        for (const auto& model : models) before.push_back(model ? model->captureState() : NEBOrmModel::State());
    }
    bool passed = true;
    try {
        // All records get their begin call before the first one is written, so a hook can prepare
        // a record that an earlier one depends on.
        for (const auto& model : models) didBeginUpdateModel(model, connection.get());
        for (const auto& model : models) {
            // The first failure ends the loop; what was written before it is undone by the
            // rollback below.
            if (!didUpdateModel(model, connection.get(), transaction)) {
                passed = false;
                break;
            }
        }
    } catch (const std::exception& e) {
        // An exception counts as a failed write and does not leave the method, because the records
        // and the connection still have to be put in order.
        ns::NSLog(ns::format("Execution Error: %@", {ns::Value(std::string(e.what()))}));
        passed = false;
    }
    if (connection) {
        if (passed) {
            try {
                // A commit can fail although every write went through. It then takes the same way
                // as a failed write: restore the records and roll back.
                commitUpdateTransaction(*connection);
            } catch (const ns::Exception& e) {
                logUpdateError(updateErrorMessage(e.reason(), e.userInfo()));
                passed = false;
            } catch (const std::exception& e) {
                logUpdateError(updateErrorMessage(e.what(), ns::Value()));
                passed = false;
            }
        }
        if (!passed) {
            // Last to first, so that a record listed twice gets back what it held before the first save.
            for (std::size_t i = models.size(); i-- > 0;) {
                // With one record listed at 0 and 2, index 2 is restored first and index 0 last,
                // so the state captured first is the one that remains.
                if (models[i] && i < before.size()) models[i]->restoreState(before[i]);
            }
            try {
                // A failing rollback is logged and nothing more: the save has already failed, and
                // the connection must still be given back.
                connection->rollbackTransaction();
            } catch (const std::exception& e) {
                ns::NSLog(ns::format("Rollback Error: %@", {ns::Value(std::string(e.what()))}));
            }
        }
        // Comes after commit or rollback, so the connection is not handed back with the
        // transaction still in use.
        giveBack();
    }
    if (!passed) return -1;
    // The end hooks and the notification run just after success, when the records match what was
    // stored.
    for (const auto& model : models) didEndUpdateModel(model);
    didEndUpdateModelsArray(models);
    return 1;
}

ns::Value EditTableViewController::beginUpdateTransaction(NEBDbConnection& connection) {
    return connection.beginTransaction();
}

void EditTableViewController::commitUpdateTransaction(NEBDbConnection& connection) { connection.commitTransaction(); }

void EditTableViewController::didDoneButtonTapped(const std::shared_ptr<ns::Object>&) {
    const int result = updateEditModels();
    // A result of 0 closes the form as well, since nothing was left to save. With -1 or -2 it
    // stays open, so the user can correct the input or try again.
    if (result >= 0 && shouldDismmissAfterUpdate()) dismissEditViewController();
}

void EditTableViewController::didCancelButtonTapped(const std::shared_ptr<ns::Object>& sender) {
    // The records are reset before the parent closes the form, while the items and lists are still
    // there.
    cancelEdit();
    ZOVScrollViewController::didCancelButtonTapped(sender);
}

void EditTableViewController::cancelEdit() {
    // Pending text is accepted first so that the reset below covers it too; accepted later, it
    // would change a record that had already been reset.
    if (auto selected = selectedEditTableViewItem()) selected->acceptText();
    for (const auto& entry : m_updateModels) {
        std::vector<ModelPtr> records;
        if (auto model = std::get_if<ModelPtr>(&entry)) {
            records.push_back(*model);
        } else {
            const std::string& className = std::get<std::string>(entry);
            // Both detail lists are covered, because a record marked for deletion may have been
            // edited before.
            for (bool forDelete : {false, true}) {
                const auto list = getModelsArrayForClassString(className, forDelete).value_or(std::vector<ModelPtr>{});
                records.insert(records.end(), list.begin(), list.end());
            }
        }
        for (const auto& record : records) {
            // New records are left out of the reset to their original record.
            if (record && !record->isNew()) record->resetToOriginalRecord();
        }
    }
}

// Stores the state, switches the right bar button and informs the delegate. There is no test for
// an unchanged state, so the delegate hears about repeated calls too.
void EditTableViewController::setIsUpdateActionEnabled(bool enabled) {
    m_isUpdateActionEnabled = enabled;
    zovNavigationItem()->rightBarButtonEnable(enabled, 0, true);
    if (auto delegate = updateDelegate()) delegate->editDelegateUpdateEnableUpdateAction(this, enabled);
}
