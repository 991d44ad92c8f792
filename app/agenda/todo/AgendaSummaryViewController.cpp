/*
 * Shows the summary of an agenda day as a few tables, one for each active menu page that has a row
 * nib, each with a title above it. viewDidLoad binds the usable menu filters to the tables in menu
 * order, records them in m_activeTables and lays out only the columns in use. The table callbacks
 * look their table up in that map: a bound table gets its rows from the visible children of the
 * one summary item with its filter, another table goes to the base class. New data comes in
 * through refreshTableViewsData, which sets titles, reloads the tables and then checks scrolling.
 */
#include "agenda/todo/AgendaSummaryViewController.h"

#include <algorithm>
#include <utility>

#include "GeneralClasses/GlobalMethods.h"
#include "TableCollectionView/CollectionTableView.h"
#include "ThemeCategories/UIFontSkin.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVView.h"
#include "agenda/activity/ActivityTableViewCell.h"
#include "agenda/activity/AgendaDetailFilterTableViewCell.h"
#include "agenda/engine/UserAgendaMethods.h"
#include "agenda/todo/AgendaToDoTableViewCell.h"
#include "Menu/MenuItem.h"
#include "ns/Dispatch.h"
#include "shell/AppSettings.h"
#include "ui/LayoutConstraint.h"
#include "ui/Nib.h"
#include "ui/Storyboard.h"

namespace agendasummary {

constexpr double kTitleHeight = 40;
// Applied at both ends of a title, so a title is 24 points narrower than its table.
constexpr double kTitleInset = 12;
// Used both as the line's height and as the gap between a title and its table, so the line fills
// that gap exactly: with a title of 40 points a table starts 41 points below the title's top.
constexpr double kLineHeight = 1;
constexpr double kShadowWidth = 6;
// Between a table and the next title when the columns are stacked (phones).
constexpr double kStackGap = 8;
constexpr std::uint64_t kSeparatorStyle = 11;
constexpr std::int64_t kMainViewShadowLayerTheme = 20;
constexpr const char* kBoxLineColor = "userAgendaSummaryBoxLine";
constexpr const char* kHeaderLineColor = "userAgendaSummaryHeaderBoxLine";
constexpr const char* kShadowColor = "userAgendaSummaryShadow";
constexpr const char* kTitleColor = "userAgendaSelectedTextColor";
constexpr const char* kBackgroundColor = "backgroundDefaultColor";
constexpr const char* kLeftShadowImage = "leftShadow";
constexpr const char* kRightShadowImage = "rightShadow";

// The row nib of a main filter's table; none for a filter without a table.
const char* rowNibForFilter(std::int64_t filter) {
    // Each case registers the nib before giving out its name, because viewDidLoad looks the name
    // up with ui::Nib::nibWithName and passes over a filter whose nib is not found. The null of
    // the default case has the same effect: the filter gets no table.
    switch (filter) {
        case UserAgendaMethods::kAppointments:
            ActivityTableViewCell::registerNib();
            return ActivityTableViewCell::kNibName;
        case UserAgendaMethods::kToDos:
            AgendaToDoTableViewCell::registerNib();
            return AgendaToDoTableViewCell::kNibName;
        case UserAgendaMethods::kCampaignCalls:
            AgendaDetailFilterTableViewCell::registerNib();
            return AgendaDetailFilterTableViewCell::kNibName;
        default:
            return nullptr;
    }
}

// Creates a view for layout by constraints and hands it to its parent. Translation of the
// autoresizing mask is turned off, as it would otherwise add constraints of its own that conflict
// with the ones activated here and in viewDidLoad.
template <class V>
std::shared_ptr<V> placed(const std::shared_ptr<ui::View>& parent) {
    auto view = ui::View::create<V>();
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    parent->addSubview(view);
    return view;
}

}  // namespace agendasummary
namespace asum = agendasummary;

// The page's view: the content area holding three columns, each a title over its table, with the line under the
// titles and the two shadows between the columns. The columns are laid side by side on tablets and one over the
// other on phones once the page knows which of them it uses (viewDidLoad).
struct AgendaSummaryViewControllerNib {
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>& owner) {
        auto root = ui::View::create<ZOVView>(ui::Rect(0, 0, 700, 500));
        auto main = asum::placed<ZOVView>(root);
        const auto& safe = root->safeAreaLayoutGuide();
        // Only the content area is fixed at this point. Titles, tables, line and shadows stay
        // without constraints until viewDidLoad knows how many columns there are.
        std::vector<std::shared_ptr<ui::LayoutConstraint>> c{
            main->topAnchor().constraintEqualToAnchor(safe->topAnchor()),
            main->leadingAnchor().constraintEqualToAnchor(safe->leadingAnchor()),
            main->trailingAnchor().constraintEqualToAnchor(safe->trailingAnchor()),
            main->bottomAnchor().constraintEqualToAnchor(safe->bottomAnchor()),
        };
        // With an owner of another class the cast gives null: the views are still built, but no
        // outlet is connected.
        auto page = std::dynamic_pointer_cast<AgendaSummaryViewController>(owner);
        for (std::size_t i = 0; i < AgendaSummaryViewController::kTables; ++i) {
            auto title = asum::placed<ZOVLabel>(main);
            auto table = asum::placed<CollectionTableView>(main);
            if (page) {
                page->m_titles[i] = title;
                page->m_tables[i] = table;
            }
        }
        auto line = asum::placed<ZOVImageView>(main);
        auto first = asum::placed<ZOVImageView>(main);
        auto second = asum::placed<ZOVImageView>(main);
        ui::LayoutConstraint::activateConstraints(c);
        // The page's outlets are weak, so the views live through the view tree under root, which
        // the caller receives as the only top-level object.
        if (page) {
            page->m_mainView = main;
            page->m_lineImageView = line;
            page->m_firstVerticalShadowImageView = first;
            page->m_secondVerticalShadowImageView = second;
        }
        return {root};
    }
};

namespace {
// The comma expression runs the registration while the library's static objects are initialised
// and leaves true as the constant's value.
const bool kAgendaSummarySceneRegistered = (AgendaSummaryViewController::registerStoryboardScene(), true);
}  // namespace

void AgendaSummaryViewController::registerStoryboardScene() {
    // The body of a local static's initialiser runs once, so the call at load time and the later
    // one from the class factory do not register twice.
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, &AgendaSummaryViewControllerNib::build);
        ui::Storyboard::registerViewController(*storyboardName(), *storyboardIdentifier(), [] {
            auto page = std::make_shared<AgendaSummaryViewController>();
            page->setNibName(kNibName);
            // A separate step after make_shared, so the page is fully constructed and already
            // owned by a shared pointer when its set-up runs.
            page->postInit();
            return page;
        });
        return true;
    }();
    (void)registered;
    (void)kAgendaSummarySceneRegistered;
}

const ns::Class& AgendaSummaryViewController::staticClass() {
    // The factory goes through the storyboard instead of the constructor, so a page made from the
    // class gets the same nib name and postInit as any other. The scene has to be registered first
    // for the storyboard to find it.
    static const ns::Class cls(kClassName, &AgendaDetailViewController::staticClass(), [] {
        registerStoryboardScene();
        return std::static_pointer_cast<ns::Object>(
            ZOVViewController::newFromStoryboard<AgendaSummaryViewController>());
    });
    return cls;
}
const ns::Class& AgendaSummaryViewController::objectClass() const { return staticClass(); }

namespace {
// Binding the reference calls staticClass() during static initialisation, so the class object
// exists before the first page is made.
[[maybe_unused]] const ns::Class& kAgendaSummaryViewControllerClass = AgendaSummaryViewController::staticClass();
}

// ---- Outlets ----

const std::vector<std::shared_ptr<CollectionTableView>>& AgendaSummaryViewController::tableViewsArray() {
    // Made once the view's tables exist (a skin applied before the view loads finds none yet).
    if (m_tableViewsArray.empty() && m_tables[0].lock())
        for (const auto& table : m_tables) m_tableViewsArray.push_back(table.lock());
    // The array holds the tables strongly. viewDidLoad takes unused tables off the screen, and
    // with only the weak outlets left they would be destroyed; here they keep their positions.
    // While it is still empty, the next call tries again.
    return m_tableViewsArray;
}

// Filled in the same way as the tables, so that position i in both arrays means the same column.
// refreshTitles relies on that pairing to put a text over the right table.
const std::vector<std::shared_ptr<ZOVLabel>>& AgendaSummaryViewController::titleLabelsArray() {
    if (m_titleLabelsArray.empty() && m_titles[0].lock())
        for (const auto& title : m_titles) m_titleLabelsArray.push_back(title.lock());
    return m_titleLabelsArray;
}

// ---- Set-up ----

void AgendaSummaryViewController::postInit() {
    AgendaDetailViewController::postInit();
    // Set after the base's set-up so that this value is the one that stands; it is the height of
    // each row in the summary tables.
    setRowCellHeight(kRowHeight);
}

void AgendaSummaryViewController::viewDidLoad() {
    AgendaDetailViewController::viewDidLoad();
    const auto& tables = tableViewsArray();
    const auto& titles = titleLabelsArray();
    m_activeTables.clear();
    // The code below indexes both arrays by the same position, so it needs them complete.
    // Otherwise the page keeps no active table and the layout is not built.
    if (tables.size() != kTables || titles.size() != kTables) return;
    // Counts the tables bound so far and moves on only after a successful binding, so skipped
    // entries leave no gap. With a menu of shifts, appointments and to-dos, the shifts have no row
    // nib, the appointments take table 0 and the to-dos table 1.
    std::size_t index = 0;
    for (const auto& entry : UserAgendaMethods::agendaActiveMenuItemsArray()) {
        if (index >= kTables) break;
        if (!entry) continue;
        const std::int64_t filter = UserAgendaMethods::getAgendaMainFilterForIdentifier(entry->menuIdentifier());
        if (filter == UserAgendaMethods::kSummary || filter == UserAgendaMethods::kNone) continue;
        const char* nib = asum::rowNibForFilter(filter);
        const auto identifier = getCellIdentifierForAgendaMainFilter(filter);
        // A filter listed twice is bound once: a second binding would replace the map entry, and
        // the first table would stay on screen while its callbacks went to the base class.
        if (!nib || !identifier || !ui::Nib::nibWithName(nib) || m_activeTables.count(filter)) continue;
        const auto& table = tables[index];
        if (!table) continue;
        // Uses the identifier from getCellIdentifierForAgendaMainFilter, which
        // tableViewCellForRowAtIndexPath asks for again when it dequeues. The two must keep
        // agreeing, or no cell is found.
        table->registerNib(nib, *identifier);
        table->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(detailSelf()));
        table->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(detailSelf()));
        m_activeTables[filter] = table;
        ++index;
    }
    for (const auto& [filter, table] : m_activeTables) {
        (void)filter;
        // Without manual refresh, a table scrolls once its rows outgrow it (checkAndRefeshScroll).
        table->setScrollEnabled(!disableIfNeededScroll());
        table->hideEmptyCells();
        // Comes after the scroll setting, because with manual refresh the pull needs a table that
        // scrolls and the control must have the last word.
        checkAndLoadRefeshControlForTableView(table);
    }

    // The columns in use, in table order; the others leave the screen with their titles.
    auto main = mainView();
    // Tables are bound from position 0 upwards, so the ones in use are the first ones. With index
    // 2 this becomes {0, 1}, and table 2 leaves the screen with its title.
    std::vector<std::size_t> used;
    for (std::size_t i = 0; i < kTables; ++i) {
        const bool inUse = i < index;
        if (inUse) {
            used.push_back(i);
            continue;
        }
        if (tables[i]) tables[i]->removeFromSuperview();
        if (titles[i]) titles[i]->removeFromSuperview();
    }
    const bool phone = GlobalMethods::isIphoneDevice();
    auto line = lineImageView();
    auto firstShadow = m_firstVerticalShadowImageView.lock();
    auto secondShadow = m_secondVerticalShadowImageView.lock();
    std::vector<std::shared_ptr<ui::LayoutConstraint>> c;
    if (main) {
        std::shared_ptr<ui::View> previous;
        // Each column is tied to the table before it through previous; the first has none and is
        // tied to the content area instead.
        for (std::size_t n = 0; n < used.size(); ++n) {
            const auto& title = titles[used[n]];
            const auto& table = tables[used[n]];
            if (!title || !table) continue;
            c.push_back(table->topAnchor().constraintEqualToAnchor(title->bottomAnchor(), asum::kLineHeight));
            c.push_back(title->heightAnchor().constraintEqualToConstant(asum::kTitleHeight));
            // The title takes its horizontal place from its table, so the branches below only have
            // to position the table. The trailing constant is negative because it moves the edge
            // inwards.
            c.push_back(title->leadingAnchor().constraintEqualToAnchor(table->leadingAnchor(), asum::kTitleInset));
            c.push_back(title->trailingAnchor().constraintEqualToAnchor(table->trailingAnchor(), -asum::kTitleInset));
            if (phone) {
                c.push_back(table->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor()));
                c.push_back(table->trailingAnchor().constraintEqualToAnchor(main->trailingAnchor()));
                c.push_back(previous ? title->topAnchor().constraintEqualToAnchor(previous->bottomAnchor(), asum::kStackGap)
                                     : title->topAnchor().constraintEqualToAnchor(main->topAnchor()));
                // Equal heights share out what titles and gaps leave. Two columns in 500 points:
                // 500 - 2 * 41 - 8 = 410, so each table is 205 high.
                if (previous) c.push_back(table->heightAnchor().constraintEqualToAnchor(previous->heightAnchor()));
                // Only the last table is tied to the bottom edge. This closes the chain from top
                // to bottom; without it the equal heights would have no total to divide.
                if (n + 1 == used.size()) c.push_back(table->bottomAnchor().constraintEqualToAnchor(main->bottomAnchor()));
            } else {
                c.push_back(title->topAnchor().constraintEqualToAnchor(main->topAnchor()));
                c.push_back(table->bottomAnchor().constraintEqualToAnchor(main->bottomAnchor()));
                c.push_back(previous ? table->leadingAnchor().constraintEqualToAnchor(previous->trailingAnchor())
                                     : table->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor()));
                // Equal widths between the first leading and the last trailing edge divide the
                // area evenly: three columns in 900 points are 300 wide each. A single column is
                // held by both edges and takes the whole width.
                if (previous) c.push_back(table->widthAnchor().constraintEqualToAnchor(previous->widthAnchor()));
                if (n + 1 == used.size())
                    c.push_back(table->trailingAnchor().constraintEqualToAnchor(main->trailingAnchor()));
            }
            previous = table;
        }
        // The line under the (first row of) titles, and a shadow at each boundary between side-by-side columns.
        if (line && !used.empty() && titles[used[0]]) {
            // On tablets all titles share top and height, so one line across the content area runs
            // under them all. On phones it lies under the first title only.
            c.push_back(line->topAnchor().constraintEqualToAnchor(titles[used[0]]->bottomAnchor()));
            c.push_back(line->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor()));
            c.push_back(line->trailingAnchor().constraintEqualToAnchor(main->trailingAnchor()));
            c.push_back(line->heightAnchor().constraintEqualToConstant(asum::kLineHeight));
        } else if (line) {
            // Without any column there is no title to hang the line on, so it would have no
            // vertical position.
            line->removeFromSuperview();
        }
        const std::vector<std::shared_ptr<ZOVImageView>> shadows{firstShadow, secondShadow};
        for (std::size_t s = 0; s < shadows.size(); ++s) {
            const auto& shadow = shadows[s];
            if (!shadow) continue;
            // Shadow s belongs to the boundary between columns s and s + 1, so it needs a next
            // column. With two columns, shadow 0 stays and shadow 1 goes. The test adds to s
            // instead of subtracting from used.size(), which is unsigned and would wrap round for
            // no columns; it also guards the access to used[s].
            if (phone || s + 1 >= used.size() || !tables[used[s]]) {
                shadow->removeFromSuperview();
                continue;
            }
            const auto& left = tables[used[s]];
            c.push_back(shadow->topAnchor().constraintEqualToAnchor(main->topAnchor()));
            c.push_back(shadow->bottomAnchor().constraintEqualToAnchor(main->bottomAnchor()));
            // The shadow lies over the last points of the left column and takes no width from
            // either column, which is why it has to be in front of the tables.
            c.push_back(shadow->trailingAnchor().constraintEqualToAnchor(left->trailingAnchor()));
            c.push_back(shadow->widthAnchor().constraintEqualToConstant(asum::kShadowWidth));
        }
    }
    // The list holds constraints only for views that are still in the content area; the removed
    // ones were left out of it above.
    ui::LayoutConstraint::activateConstraints(c);
    // Views taken off the screen have no superview and are passed over. The line comes last and so
    // ends up on top of the shadows.
    for (const auto& view : {std::static_pointer_cast<ui::View>(firstShadow),
                             std::static_pointer_cast<ui::View>(secondShadow), std::static_pointer_cast<ui::View>(line)})
        if (view && view->superview()) view->superview()->bringSubviewToFront(view.get());
    // Also writes the titles, since applySkin ends with refreshTitles.
    applySkin();
}

void AgendaSummaryViewController::applySkin() {
    AgendaDetailViewController::applySkin();
    // Goes through the weak outlets, so a skin applied before the view loads, or after the line or
    // a shadow was dropped, simply finds nothing to colour there.
    for (const auto& weak : m_tables)
        if (auto table = weak.lock()) {
            table->setCustomSeparatorStyle(asum::kSeparatorStyle);
            table->applyThemeSeparatorColorThemeName(asum::kBoxLineColor);
        }
    for (const auto& weak : m_titles)
        if (auto title = weak.lock()) {
            UIViewTheme::applyThemeTextColorName(title, asum::kTitleColor);
            UIViewTheme::applyThemeFontStyle(title, kFontStyleRegular, kFontSizeLarge);
        }
    if (auto line = lineImageView()) UIViewTheme::applyThemeBackgroundColorName(line, asum::kHeaderLineColor);
    if (auto main = mainView()) {
        UIViewTheme::applyThemeBackgroundColorName(main, asum::kBackgroundColor);
        UIViewTheme::applyLayerThemeWithColorThemeName(main, asum::kMainViewShadowLayerTheme, asum::kShadowColor);
    }
    if (auto shadow = m_firstVerticalShadowImageView.lock())
        shadow->applyThemeBackgroundColorWithImageName(asum::kLeftShadowImage, kImageGroupGlobal);
    if (auto shadow = m_secondVerticalShadowImageView.lock())
        shadow->applyThemeBackgroundColorWithImageName(asum::kRightShadowImage, kImageGroupGlobal);
    // The titles' texts come with the day's items (they were emptied by the skin).
    refreshTitles();
}

// ---- The day's tables ----

std::vector<std::shared_ptr<CollectionTableView>> AgendaSummaryViewController::getActiveTableViewsArray() const {
    std::vector<std::shared_ptr<CollectionTableView>> tables;
    for (const auto& [filter, table] : m_activeTables) {
        (void)filter;
        tables.push_back(table);
    }
    return tables;
}

std::int64_t AgendaSummaryViewController::getAgendaMainFilterForTable(const ui::TableView& table) const {
    // Compares addresses, so it recognises the very table bound in viewDidLoad. For another table
    // it gives kNotFound, which getDetailArrayForAgendaMainFilter accepts and answers with none,
    // so callers can chain the two.
    for (const auto& [filter, shown] : m_activeTables)
        if (shown.get() == &table) return filter;
    return kNotFound;
}

bool AgendaSummaryViewController::isSummaryTable(const ui::TableView& table) const {
    return getAgendaMainFilterForTable(table) != kNotFound;
}

std::optional<std::string> AgendaSummaryViewController::getCellIdentifierForAgendaMainFilter(std::int64_t filter) {
    const auto identifier = UserAgendaMethods::getIdentifierForAgendaMainFilter(filter);
    if (!identifier) return std::nullopt;
    return std::string(kCellIdentifierPrefix) + *identifier;
}

std::optional<AgendaSummaryViewController::Items> AgendaSummaryViewController::getDetailArrayForAgendaMainFilter(
    std::int64_t filter) const {
    if (filter == kNotFound) return std::nullopt;
    Items matching;
    for (const Item& item : detailArray())
        if (item && item->mainFilter() && *item->mainFilter() == filter) matching.push_back(item);
    // The filter must match exactly one summary item, and that item must hold an array. No match,
    // or two items with the same filter, gives none, which the table shows as zero rows.
    if (matching.size() != 1 || !matching.front()->itemObject().isArray()) return std::nullopt;
    return UserAgendaMethods::getVisibleItemArrayFromArray(matching.front()->itemArray());
}

AgendaSummaryViewController::Items AgendaSummaryViewController::getTabledSummaryItems() const {
    Items tabled;
    for (const Item& item : detailArray())
        if (item && item->mainFilter() && m_activeTables.count(*item->mainFilter())) tabled.push_back(item);
    return tabled;
}

void AgendaSummaryViewController::refreshTitles() {
    // All titles are emptied first, so a column whose item is not among the new day's items does
    // not keep the previous text.
    const auto& titles = titleLabelsArray();
    for (const auto& title : titles)
        if (title) title->setText("");
    // Each title names the table under it: the summary items of the pages without a table (the shifts) take none,
    // so that a menu listing the shifts before another page still has every title over its own table.
    const auto& tables = tableViewsArray();
    for (const Item& item : getTabledSummaryItems()) {
        // The lookup always finds an entry, because getTabledSummaryItems lets through only items
        // whose filter is in m_activeTables.
        const auto shown = m_activeTables.find(*item->mainFilter());
        // The map is keyed by filter and does not tell the column, so the position is searched for
        // in the table array and then used for the title.
        const auto at = std::find(tables.begin(), tables.end(), shown->second);
        if (at == tables.end() || static_cast<std::size_t>(at - tables.begin()) >= titles.size()) continue;
        const auto& title = titles[static_cast<std::size_t>(at - tables.begin())];
        if (title) title->applyTranslationKey(item->title());
    }
}

void AgendaSummaryViewController::refreshTableViewsData() {
    refreshTitles();
    refreshTableViews(getActiveTableViewsArray());
    std::weak_ptr<AgendaDetailViewController> weak = detailSelf();
    // Queued so that the heights are compared after the current refresh has finished. The weak
    // pointer lets the page go away in the meantime; the check is then dropped.
    ns::dispatchAsync(ns::mainQueue(), [weak] {
        if (auto page = weak.lock()) page->checkAndRefeshScroll();
    });
}

void AgendaSummaryViewController::checkAndRefeshScroll() {
    // With manual refresh the pull needs the tables to scroll (the control made them so); else a table scrolls
    // exactly when its rows outgrow it.
    if (!disableIfNeededScroll() || AppSettings::isManualProcRefreshEnabled()) return;
    for (const auto& table : getActiveTableViewsArray()) {
        // The content height is current only after a layout pass, so the pass is forced before the
        // comparison.
        table->layoutIfNeeded();
        // Rows that fill the table exactly still let it scroll: in a table 205 points high,
        // contents of 205 scroll and contents of 204 do not.
        table->setScrollEnabled(table->contentSize().height >= table->bounds().height());
    }
}

std::shared_ptr<ui::TableViewCell> AgendaSummaryViewController::prepareCell(
    const std::shared_ptr<ui::TableViewCell>& cell, ns::IndexPath indexPath, const Item& item) {
    // Filter rows leave the method here: prepareFilterCell fills them instead of the base's
    // prepareCell, and they alone get the highlight image switched on.
    if (auto filterRow = std::dynamic_pointer_cast<AgendaDetailFilterTableViewCell>(cell)) {
        prepareFilterCell(cell, indexPath, item);
        filterRow->setEnableHighlightImageView(true);
        filterRow->setIsForSummary(true);
        return cell;
    }
    auto prepared = AgendaDetailViewController::prepareCell(cell, indexPath, item);
    // The mark goes on the cell the base returned, as that is the one handed to the table.
    if (auto row = std::dynamic_pointer_cast<AgendaDetailTableViewCell>(prepared)) row->setIsForSummary(true);
    return prepared;
}

// ---- Tables ----

AgendaSummaryViewController::Item AgendaSummaryViewController::itemAt(const ui::TableView& table,
                                                                      ns::IndexPath indexPath) const {
    // The items are worked out anew on each call, so an index path from before a change of data
    // may lie outside them. The result is then null, and a tap on such a row does nothing.
    const auto items = getDetailArrayForAgendaMainFilter(getAgendaMainFilterForTable(table));
    if (!items || indexPath.row < 0 || indexPath.row >= static_cast<std::int64_t>(items->size())) return nullptr;
    return (*items)[static_cast<std::size_t>(indexPath.row)];
}

std::int64_t AgendaSummaryViewController::numberOfSectionsInTableView(ui::TableView& table) {
    if (isSummaryTable(table)) return 1;
    return AgendaDetailViewController::numberOfSectionsInTableView(table);
}

std::int64_t AgendaSummaryViewController::tableViewNumberOfRowsInSection(ui::TableView& table, std::int64_t section) {
    if (!isSummaryTable(table)) return AgendaDetailViewController::tableViewNumberOfRowsInSection(table, section);
    const auto items = getDetailArrayForAgendaMainFilter(getAgendaMainFilterForTable(table));
    const auto rows = static_cast<std::int64_t>(items ? items->size() : 0);
    // Set on each count, so the label disappears again once there are rows. None and an empty
    // array both count as no rows.
    if (auto* list = dynamic_cast<ZOVTableView*>(&table)) list->showNoResultsLabel(rows == 0);
    return rows;
}

std::shared_ptr<ui::TableViewCell> AgendaSummaryViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                               ns::IndexPath indexPath) {
    if (!isSummaryTable(table)) return AgendaDetailViewController::tableViewCellForRowAtIndexPath(table, indexPath);
    std::shared_ptr<ui::TableViewCell> cell;
    if (const auto identifier = getCellIdentifierForAgendaMainFilter(getAgendaMainFilterForTable(table)))
        cell = table.dequeueReusableCell(*identifier, indexPath);
    // The table needs a cell for each row it asks about, so a blank one is returned when there is
    // no identifier or nothing could be dequeued.
    if (!cell) return ui::View::create<ZOVTableViewCell>();
    if (auto item = itemAt(table, indexPath)) cell = prepareCell(cell, indexPath, item);
    return cell;
}

ui::Float AgendaSummaryViewController::tableViewHeightForRowAtIndexPath(ui::TableView& table, ns::IndexPath indexPath) {
    if (!isSummaryTable(table)) return AgendaDetailViewController::tableViewHeightForRowAtIndexPath(table, indexPath);
    return rowCellHeight();
}

ui::Float AgendaSummaryViewController::tableViewHeightForHeaderInSection(ui::TableView& table, std::int64_t section) {
    // Goes together with the null header view below: the column's title stands outside the table,
    // so the section needs no header of its own.
    if (isSummaryTable(table)) return 0;
    return AgendaDetailViewController::tableViewHeightForHeaderInSection(table, section);
}

std::shared_ptr<ui::View> AgendaSummaryViewController::tableViewViewForHeaderInSection(ui::TableView& table,
                                                                                     std::int64_t section) {
    if (isSummaryTable(table)) return nullptr;
    return AgendaDetailViewController::tableViewViewForHeaderInSection(table, section);
}

void AgendaSummaryViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, ns::IndexPath indexPath) {
    if (!isSummaryTable(table)) {
        AgendaDetailViewController::tableViewDidSelectRowAtIndexPath(table, indexPath);
        return;
    }
    // Uses the same lookup as the cell, so the tapped row and the shown row mean the same item.
    auto item = itemAt(table, indexPath);
    if (!item) return;
    // The tap is reported only to a delegate that also implements AgendaOtherMethodsDelegate; with
    // no delegate, or one without that interface, the cast gives null and the tap has no effect.
    if (auto main = std::dynamic_pointer_cast<AgendaOtherMethodsDelegate>(agendaDetailDelegate()))
        main->agendaObjectDidSelectItem(this, item);
}
