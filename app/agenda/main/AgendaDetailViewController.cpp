/*
 * Drives an agenda page with a filter column and a detail column, each made of paged tables.
 * Picking a day in the calendar selects the page of that day, stores the date and the items,
 * rebuilds the sections and reloads the tables; the work that needs finished tables, such as
 * scrolling and selecting, is queued on the main queue for afterwards. The two columns are tied by
 * index: filter row n stands for detail section n, and the lookups rely on it. Subclasses set the
 * flags in postInit, before viewDidLoad reads them, and override the hooks that build sections,
 * cells and headers.
 */
#include "agenda/main/AgendaDetailViewController.h"

#include <algorithm>

#include "Categories/UIViewConstraints.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/GlobalMethods.h"
#include "HeaderViews/TableViewSectionHeaderView.h"
#include "SlideMenu/SlideMenuView.h"
#include "TableCollectionView/CollectionTableView.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVTableViewCell.h"
#include "ZOVClasses/ZOVTableViewHeaderFooterView.h"
#include "ZOVClasses/ZOVView.h"
#include "agenda/activity/AgendaDetailFilterTableViewCell.h"
#include "agenda/activity/AgendaDetailTableViewCell.h"
#include "agenda/calendar/CalendarCollectionView.h"
#include "agenda/engine/UserAgendaMethods.h"
#include "ns/DateFormatter.h"
#include "ns/Dispatch.h"
#include "shell/AppSettings.h"
#include "ui/Animation.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"
#include "ui/Nib.h"

namespace agendadetail {

// The columns' measures on tablets.
constexpr double kFilterColumnWidth = 300;
constexpr double kHeaderStripHeight = 44;
constexpr double kAddBarHeight = 60;
constexpr double kShadowWidth = 4;
constexpr double kDetailSideMargin = 10;
// On phones the filter column is a band over the detail list: at most this share of the page's height, so that the
// list keeps most of the page (a longer band scrolls).
constexpr double kPhoneFilterBandMaxShare = 0.4;

// Theme colour indexes and names of the page.
constexpr std::int64_t kViewTextColorIndex = 4;
constexpr std::int64_t kFilterHeaderTextColorIndex = 0;
constexpr std::int64_t kDisableLabelBackgroundColorIndex = 11;
// The skin's default text colour: the day on the cover must read clearly over the disabled background (the
// disabled button colour reads at about 1.7:1 there).
constexpr std::int64_t kDisableLabelTextColorIndex = 0;
constexpr std::int64_t kFilterShadowColorIndex = 15;
constexpr const char* kDisableLabelFontName = "labelAgendaDisabled";
constexpr const char* kHeaderBackgroundColorName = "tableHeaderListBackgroundColor";
// The main screen's class is looked up by this name at run time, so this code does not need its
// type.
constexpr const char* kAgendaMainClassName = "AgendaMainViewController";

// Brings pointers to different kinds of view to one type, so that they fit in one braced list.
ui::ViewPtr asView(const std::shared_ptr<ui::View>& v) { return v; }

}  // namespace agendadetail

using namespace agendadetail;

// The page's view: the filter column (its header strip with the title, its paged tables, the shadow at its
// trailing edge) beside the detail column (its header strip and its paged tables), over the bar that hosts the add
// menu on tablets. A column that is taken out lets the other reach the page's edges. On phones the page stacks the
// two columns instead (layOutFilterBandForPhone).
struct AgendaDetailViewControllerNib {
    // Builds the view tree and, when the owner is an AgendaDetailViewController, stores in it the
    // views and constraints that the page later changes or removes. With another owner the tree is
    // still returned, with nothing wired.
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>& owner) {
        auto root = ui::View::create<ZOVView>();
        auto filter = ui::View::create<ZOVView>();
        auto filterHeader = ui::View::create<ZOVView>();
        auto filterTitle = ui::View::create<ZOVLabel>();
        auto filterPages = TableCollectionView::create(ui::Rect(0, 0, kFilterColumnWidth, 400), nullptr);
        auto shadow = ui::View::create<ZOVImageView>();
        auto detail = ui::View::create<ZOVView>();
        auto detailHeader = ui::View::create<ZOVView>();
        auto detailPages = TableCollectionView::create(ui::Rect(0, 0, 700, 400), nullptr);
        auto add = ui::View::create<ZOVView>();
        // Later subviews lie on top, so the filter column and its shadow are drawn over the detail
        // column, and the add bar over both.
        for (const ui::ViewPtr& v : std::vector<ui::ViewPtr>{detail, filter, add}) {
            // Left on, the view would turn its frame into constraints of its own, which would
            // clash with the ones below.
            v->setTranslatesAutoresizingMaskIntoConstraints(false);
            root->addSubview(v);
        }
        for (const ui::ViewPtr& v : std::vector<ui::ViewPtr>{filterHeader, filterPages, shadow}) {
            v->setTranslatesAutoresizingMaskIntoConstraints(false);
            filter->addSubview(v);
        }
        filterTitle->setTranslatesAutoresizingMaskIntoConstraints(false);
        filterHeader->addSubview(filterTitle);
        for (const ui::ViewPtr& v : std::vector<ui::ViewPtr>{detailHeader, detailPages}) {
            v->setTranslatesAutoresizingMaskIntoConstraints(false);
            detail->addSubview(v);
        }
        // What the bar hosts may be drawn beyond the bar's 60 points, while the detail strip cuts
        // its content off at its edges.
        add->setClipsToBounds(false);
        detailHeader->setClipsToBounds(true);

        const auto& safe = root->safeAreaLayoutGuide();
        // The fall-backs that hold once a view they yield to is taken out (the add bar, a header strip, the filter
        // column's width on phones).
        auto low = [](std::shared_ptr<ui::LayoutConstraint> c) {
            // One step below required, so the exact constraint wins while both exist. Removing a
            // view from the page takes its constraints with it, and the weaker one then decides.
            // Without this priority each pair would be a conflict.
            c->setPriority(ui::LayoutPriority{999});
            return c;
        };
        // The constraints with a name of their own are the ones the page keeps, so that
        // viewDidLoad and layOutFilterBandForPhone can switch them off or change their constants.
        auto filterWidth = filter->widthAnchor().constraintEqualToConstant(kFilterColumnWidth);
        auto filterAboveAdd = filter->bottomAnchor().constraintEqualToAnchor(add->topAnchor());
        auto filterAtBottom = low(filter->bottomAnchor().constraintEqualToAnchor(safe->bottomAnchor()));
        auto detailAtTop = detail->topAnchor().constraintEqualToAnchor(safe->topAnchor());
        auto detailAfterFilter = detail->leadingAnchor().constraintEqualToAnchor(filter->trailingAnchor());
        auto detailLeading =
            detailPages->leadingAnchor().constraintEqualToAnchor(detail->leadingAnchor(), kDetailSideMargin);
        // Written from the tables' edge to the column's edge, so the margin is a positive number
        // on both sides and a phone can set either one to 0.
        auto detailTrailing =
            detail->trailingAnchor().constraintEqualToAnchor(detailPages->trailingAnchor(), kDetailSideMargin);
        // On a page 1024 wide without safe-area insets, the filter column takes 0 to 300, the
        // detail column 300 to 1024 and its tables 310 to 1014. With the filter column removed,
        // the detail column starts at 0 and its tables span 10 to 1014.
        ui::LayoutConstraint::activateConstraints({
            filter->topAnchor().constraintEqualToAnchor(safe->topAnchor()),
            filter->leadingAnchor().constraintEqualToAnchor(safe->leadingAnchor()),
            filterAboveAdd,
            filterAtBottom,
            filterWidth,
            // Without its width (phones) the filter column fills the page.
            low(filter->trailingAnchor().constraintEqualToAnchor(safe->trailingAnchor())),
            filterHeader->topAnchor().constraintEqualToAnchor(filter->topAnchor()),
            filterHeader->leadingAnchor().constraintEqualToAnchor(filter->leadingAnchor()),
            filterHeader->trailingAnchor().constraintEqualToAnchor(filter->trailingAnchor()),
            filterHeader->heightAnchor().constraintEqualToConstant(kHeaderStripHeight),
            filterTitle->leadingAnchor().constraintEqualToAnchor(filterHeader->leadingAnchor(), 12),
            filterTitle->trailingAnchor().constraintEqualToAnchor(filterHeader->trailingAnchor(), -12),
            filterTitle->topAnchor().constraintEqualToAnchor(filterHeader->topAnchor()),
            filterTitle->bottomAnchor().constraintEqualToAnchor(filterHeader->bottomAnchor()),
            filterPages->topAnchor().constraintEqualToAnchor(filterHeader->bottomAnchor()),
            low(filterPages->topAnchor().constraintEqualToAnchor(filter->topAnchor())),
            filterPages->leadingAnchor().constraintEqualToAnchor(filter->leadingAnchor()),
            filterPages->trailingAnchor().constraintEqualToAnchor(filter->trailingAnchor()),
            filterPages->bottomAnchor().constraintEqualToAnchor(filter->bottomAnchor()),
            shadow->topAnchor().constraintEqualToAnchor(filter->topAnchor()),
            shadow->bottomAnchor().constraintEqualToAnchor(filter->bottomAnchor()),
            shadow->trailingAnchor().constraintEqualToAnchor(filter->trailingAnchor()),
            shadow->widthAnchor().constraintEqualToConstant(kShadowWidth),

            detailAtTop,
            detailAfterFilter,
            low(detail->leadingAnchor().constraintEqualToAnchor(safe->leadingAnchor())),
            detail->trailingAnchor().constraintEqualToAnchor(safe->trailingAnchor()),
            detail->bottomAnchor().constraintEqualToAnchor(add->topAnchor()),
            low(detail->bottomAnchor().constraintEqualToAnchor(safe->bottomAnchor())),
            detailHeader->topAnchor().constraintEqualToAnchor(detail->topAnchor()),
            detailHeader->leadingAnchor().constraintEqualToAnchor(detailPages->leadingAnchor()),
            detailHeader->trailingAnchor().constraintEqualToAnchor(detailPages->trailingAnchor()),
            detailHeader->heightAnchor().constraintEqualToConstant(kHeaderStripHeight),
            detailPages->topAnchor().constraintEqualToAnchor(detailHeader->bottomAnchor()),
            low(detailPages->topAnchor().constraintEqualToAnchor(detail->topAnchor())),
            detailLeading,
            detailTrailing,
            detailPages->bottomAnchor().constraintEqualToAnchor(detail->bottomAnchor()),

            add->leadingAnchor().constraintEqualToAnchor(safe->leadingAnchor()),
            add->trailingAnchor().constraintEqualToAnchor(safe->trailingAnchor()),
            add->bottomAnchor().constraintEqualToAnchor(safe->bottomAnchor()),
            add->heightAnchor().constraintEqualToConstant(kAddBarHeight),
        });
        if (auto page = std::dynamic_pointer_cast<AgendaDetailViewController>(owner)) {
            page->m_filterView = filter;
            page->m_filterHeaderView = filterHeader;
            page->m_filterHeaderLabel = filterTitle;
            page->m_filterTableCollectionView = filterPages;
            page->m_filterShadowImageView = shadow;
            page->m_detailView = detail;
            page->m_detailHeaderView = detailHeader;
            page->m_detailTableCollectionView = detailPages;
            page->m_addView = add;
            page->m_filterViewWidthConstraint = filterWidth;
            page->m_detailViewWithFilterViewLeadingConstraint = detailAfterFilter;
            page->m_detailCollectionViewLeadingConstraint = detailLeading;
            page->m_detailCollectionViewTrailingConstraint = detailTrailing;
            // Both ways of fixing the column's bottom are kept, because a phone has to release
            // both before the column can shrink to a band.
            page->m_filterColumnBottomConstraints = {filterAboveAdd, filterAtBottom};
            page->m_detailViewTopConstraint = detailAtTop;
        }
        return {root};
    }
};

namespace {
// The comma expression calls registerNib() while this constant is initialised, so the page's nib
// is known by name before the first page is built.
const bool kAgendaDetailNibRegistered = (AgendaDetailViewController::registerNib(), true);
}  // namespace

void AgendaDetailViewController::registerNib() {
    // The static initialiser runs once, so later calls, such as the one in getCellNib, cost
    // nothing and do not register again.
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, &AgendaDetailViewControllerNib::build);
        // The base row has no views of its own: its nib holds the bare row, which the kinds of rows build on.
        if (!ui::Nib::nibWithName(kBaseCellNibName)) {
            // Registered only when the name is still free, so a row nib already registered under
            // it is kept.
            ui::Nib::registerNib(kBaseCellNibName, [](const std::shared_ptr<ns::Object>&) {
                return std::vector<std::shared_ptr<ns::Object>>{ui::View::create<AgendaDetailTableViewCell>()};
            });
        }
        return true;
    }();
    (void)registered;
    (void)kAgendaDetailNibRegistered;
}

const ns::Class& AgendaDetailViewController::staticClass() {
    using Page = AgendaDetailViewController;
    // The two entries make the delegate and the container readable and writable by key. Each pair
    // of functions casts the object to this class, so they are meant for objects of this class or
    // its subclasses.
    static const ns::Class cls(
        "AgendaDetailViewController", &ZOVViewController::staticClass(),
        [] { return std::static_pointer_cast<ns::Object>(ZOVViewController::newViewController<Page>()); },
        {
            {"agendaDetailDelegate", "NSObject",
             [](const ns::Object& o) { return ns::Value(static_cast<const Page&>(o).agendaDetailDelegate()); },
             [](ns::Object& o, const ns::Value& v) {
                 static_cast<Page&>(o).setAgendaDetailDelegate(v.objectAs<ns::Object>());
             }},
            {"containerViewController", "UIViewController",
             [](const ns::Object& o) {
                 return ns::Value(
                     std::static_pointer_cast<ns::Object>(static_cast<const Page&>(o).containerViewController()));
             },
             [](ns::Object& o, const ns::Value& v) {
                 static_cast<Page&>(o).setContainerViewController(v.objectAs<ui::ViewController>());
             }},
        });
    return cls;
}
const ns::Class& AgendaDetailViewController::objectClass() const { return staticClass(); }

namespace {
// Forces the class object, with its key table, to be built during static initialisation.
[[maybe_unused]] const ns::Class& kAgendaDetailViewControllerClass = AgendaDetailViewController::staticClass();
}

// ---- Set-up ----

void AgendaDetailViewController::postInit() {
    // Everything set below is a default. A subclass changes it after calling this method and
    // before the view loads, since viewDidLoad takes views out according to these flags and does
    // not put them back.
    ZOVViewController::postInit();
    const bool phone = GlobalMethods::isIphoneDevice();
    m_enableDetailView = true;
    m_enableFilterView = true;
    m_enableAddMenu = false;
    // On phones the header strip, the sideways paging and the cover label all start switched off.
    m_enableHeaderView = !phone;
    m_enableHorizontalScrolling = !phone;
    m_enableFilterHorizontalScrolling = false;
    m_enableDisabledLabel = !phone;
    m_disableIfNeededScroll = true;
    m_rowCellHeight = kDefaultRowCellHeight;
    m_rowOpenCellHeight = kDefaultRowOpenCellHeight;
    m_filterCellNibName = AgendaDetailFilterTableViewCell::kNibName;
    // Names the key under which getSectionColumnValueForItem reads a section object's value; a
    // subclass may choose another.
    m_sectionColumnName = "code";
    m_noResultsTranslationKey.clear();
}

std::shared_ptr<ui::Nib> AgendaDetailViewController::getCellNib() {
    registerNib();
    return ui::Nib::nibWithName(kBaseCellNibName);
}

std::shared_ptr<ui::Nib> AgendaDetailViewController::getHeaderNib() {
    // The section header registers its nib when first asked to.
    TableViewSectionHeaderView::registerOnTableView(nullptr, "");
    return ui::Nib::nibWithName(TableViewSectionHeaderView::xibName());
}

// Prepares a column for one of two modes. A paged column stays without a delegate until a day is
// picked in a week calendar; a fixed column gets one table and its delegate at once.
void AgendaDetailViewController::setUpColumn(const std::shared_ptr<TableCollectionView>& collection,
                                             bool horizontalScrolling) {
    if (!collection) return;
    if (horizontalScrolling) {
        // Pages and delegate come with the first week-calendar selection.
        collection->setShowDisableViewOnScroll(true);
        // This branch leaves the delegate unset on purpose: applyPagingForCalendar takes a missing
        // delegate as the sign that the number of pages has not been set yet.
        collection->setUseSameCellIdentifier(true);
        return;
    }
    collection->setNumOfTableViews(1);
    collection->setTableCollectionDelegate(detailSelf());
    // Stops the collection from moving between pages. The table inside it has its own scroll
    // setting, handled in checkAndRefeshScrollForTableView.
    collection->setScrollEnabled(false);
}

// Turns the flags into the final layout by removing what is switched off. The columns come first
// because setUpAddMenu picks one of them as its data view.
void AgendaDetailViewController::viewDidLoad() {
    ZOVViewController::viewDidLoad();
    const bool phone = GlobalMethods::isIphoneDevice();

    if (m_enableDetailView) {
        setUpColumn(detailTableCollectionView(), m_enableHorizontalScrolling);
        if (phone) {
            // The tables use the full width of a phone, without the side margins of 10.
            if (m_detailCollectionViewLeadingConstraint) m_detailCollectionViewLeadingConstraint->setConstant(0);
            if (m_detailCollectionViewTrailingConstraint) m_detailCollectionViewTrailingConstraint->setConstant(0);
        }
    } else if (auto detail = detailView()) {
        // Taking the column out also removes the constraints tied to it.
        detail->removeFromSuperview();
    }

    if (m_enableFilterView) {
        setUpColumn(filterTableCollectionView(), m_enableFilterHorizontalScrolling);
        if (phone) {
            // Without its fixed width the filter column follows the weaker constraint to the
            // page's trailing edge, and the detail column, freed from it, starts at the page's
            // leading edge.
            if (m_filterViewWidthConstraint) m_filterViewWidthConstraint->setActive(false);
            if (m_detailViewWithFilterViewLeadingConstraint)
                m_detailViewWithFilterViewLeadingConstraint->setActive(false);
            // With the strip gone, the weaker top constraint moves the filter tables up to the top
            // of the column.
            if (auto header = filterHeaderView()) header->removeFromSuperview();
            if (auto shadow = filterShadowImageView()) shadow->removeFromSuperview();
            if (m_enableDetailView) layOutFilterBandForPhone();
        }
    } else if (auto filter = filterView()) {
        // The detail column then falls back to its weaker leading constraint and takes the whole
        // width.
        filter->removeFromSuperview();
    }

    if (m_enableAddMenu) {
        setUpAddMenu();
    } else if (auto add = addView()) {
        // Both columns then reach down to the safe area's bottom edge.
        add->removeFromSuperview();
    }

    if (m_enableHeaderView) {
        // Subclasses fill the strip in loadHeaderView. It is called last, when the columns already
        // have their final arrangement.
        loadHeaderView();
    } else if (auto header = detailHeaderView()) {
        header->removeFromSuperview();
    }
}

void AgendaDetailViewController::layOutFilterBandForPhone() {
    auto filter = filterView();
    auto detail = detailView();
    // The new constraints tie the two columns to each other and to their common parent, so both
    // must still be in the page and under the same parent.
    if (!filter || !detail || !filter->superview() || filter->superview() != detail->superview()) return;
    // Side by side, the filter column would cover the list on a phone's narrow page: it stands as a band over the
    // list instead, both the page's width, the band as high as its shown rows (up to its share of the page).
    for (const auto& c : m_filterColumnBottomConstraints)
        if (c) c->setActive(false);
    // The detail column's top was pinned to the page. Kept active, that would contradict the new
    // rule that the list starts where the band ends.
    if (m_detailViewTopConstraint) m_detailViewTopConstraint->setActive(false);
    auto page = filter->superview();
    // The height starts at 0 and is set from the rows by refreshFilterBandHeight at the end. The
    // constraint is also the mark that the page uses the band layout.
    m_filterBandHeightConstraint = filter->heightAnchor().constraintEqualToConstant(0);
    // Lower than the required limit on the band's share, so the limit wins when there are many
    // rows. Rows that need 300 on a page 600 high get 240, and the rest is reached by scrolling.
    m_filterBandHeightConstraint->setPriority(ui::LayoutPriority{998});
    ui::LayoutConstraint::activateConstraints({
        detail->topAnchor().constraintEqualToAnchor(filter->bottomAnchor()),
        filter->heightAnchor().constraintLessThanOrEqualToAnchorMultiplier(page->heightAnchor(),
                                                                           kPhoneFilterBandMaxShare),
        m_filterBandHeightConstraint,
    });
    // A band without rows shows nothing of its table.
    filter->setClipsToBounds(true);
    refreshFilterBandHeight();
}

// Gives the band the summed height of the filter rows that are not hidden. Without the band layout
// there is no such constraint and the call does nothing, so callers need not check the device.
void AgendaDetailViewController::refreshFilterBandHeight() {
    if (!m_filterBandHeightConstraint) return;
    double height = 0;
    for (const Item& row : m_filterVisibleSectionsArray)
        if (row && !row->isHidden()) height += kFilterRowHeight;
    // An unchanged height is not set again, which avoids a needless layout pass.
    if (m_filterBandHeightConstraint->constant() != height) m_filterBandHeightConstraint->setConstant(height);
}

void AgendaDetailViewController::setUpAddMenu() {
    auto add = addView();
    if (GlobalMethods::isIphoneDevice()) {
        m_addMenuView = SlideMenuView::newSlideMenuView(SlideMenuView::kPositionBottomRight, SlideMenuView::kTypeAdd);
        if (m_addMenuView && add) {
            // The phone menu floats over the page itself, so it is added to the bar's parent. This
            // has to happen before the bar is removed, since the parent is found through the bar.
            m_addMenuView->addToView(add->superview());
            m_addMenuView->setAnimateActionButton(true);
        }
        if (add) add->removeFromSuperview();
    } else {
        m_addMenuView = SlideMenuView::newSlideMenuView(SlideMenuView::kPositionBottom, SlideMenuView::kTypeAdd);
        // On tablets the menu sits inside the bar.
        if (m_addMenuView) m_addMenuView->addToView(add);
    }
    if (!m_addMenuView) return;
    m_addMenuView->setDelegate(std::static_pointer_cast<SlideMenuDelegate>(detailSelf()));
    std::shared_ptr<ui::View> data;
    // The menu is linked to the main list: the detail tables when that column is on, else the
    // filter tables.
    if (m_enableDetailView) data = detailTableCollectionView();
    if (!data && m_enableFilterView) data = filterTableCollectionView();
    if (data && data->superview()) m_addMenuView->setParentDataView(data);
    // One default entry. Its choice arrives in slideMenuViewDidSelectMenuObject, and a subclass
    // can replace it after the base viewDidLoad has run.
    m_addMenuView->addMenuObjectWithId(ns::Value(kAddButtonAction));
}

void AgendaDetailViewController::viewWillAppear(bool animated) {
    ZOVViewController::viewWillAppear(animated);
    // A menu left open when the user went to another screen is closed on the way back.
    if (m_addMenuView) m_addMenuView->checkAndCloseMenu();
}

void AgendaDetailViewController::viewDidRotateToOrientation(ui::DeviceOrientation to,
                                                            ui::TransitionCoordinator& context) {
    ZOVViewController::viewDidRotateToOrientation(to, context);
    // Turning the device changes the tables' height, so whether their content fits has to be
    // worked out again.
    checkAndRefeshScroll();
}

void AgendaDetailViewController::applySkin() {
    ZOVViewController::applySkin();
    // Asking for view() would load it, so a skin applied before the page is shown skips this step.
    if (isViewLoaded()) UIViewTheme::applyThemeTextColor(view(), kViewTextColorIndex);
    if (auto title = filterHeaderLabel()) {
        UIViewTheme::applyThemeTextColor(title, kFilterHeaderTextColorIndex);
        title->setTextAlignment(ui::TextAlignment::Left);
    }
    applyDisableLabelSkin();
    for (const auto& strip : {asView(detailHeaderView()), asView(filterHeaderView())})
        if (strip) UIViewTheme::applyThemeBackgroundColorName(strip, kHeaderBackgroundColorName);
    if (auto shadow = filterShadowImageView()) UIViewTheme::applyThemeBackgroundColor(shadow, kFilterShadowColorIndex);
}

void AgendaDetailViewController::applyDisableLabelSkin() {
    // The cover label may not exist, in which case there is nothing to colour.
    if (!m_disableLabel) return;
    UIViewTheme::applyThemeBackgroundColor(m_disableLabel, kDisableLabelBackgroundColorIndex);
    UIViewTheme::applyThemeTextColor(m_disableLabel, kDisableLabelTextColorIndex);
    UIViewTheme::applyThemeFontName(m_disableLabel, kDisableLabelFontName);
}

void AgendaDetailViewController::didLanguageUpdated() {
    ZOVViewController::didLanguageUpdated();
    auto table = getCurrentFilterTableView();
    // The early return leaves the rows alone when no filter table is in view.
    if (!table) return;
    // A subclass builds its rows again in the new language the next time it builds its sections.
    setFilterSectionsArray({});
    // Emptying the rows also cleared the selected filter item, and this reload makes the table
    // show that state instead of the old texts.
    table->reloadData();
}

// ---- Tables of the columns ----

bool AgendaDetailViewController::isDetailTableView(const ui::TableView& table) const {
    // A paged column has several tables, so a table is recognised by its delegate: each one
    // reports to the collection it belongs to. The cast moves the pointer to the delegate base, so
    // that two addresses of the same kind are compared.
    auto collection = detailTableCollectionView();
    auto page = dynamic_cast<const CollectionTableView*>(&table);
    return m_enableDetailView && collection && page &&
           page->collectionTableViewDelegate().get() == static_cast<CollectionTableViewDelegate*>(collection.get());
}

bool AgendaDetailViewController::isFilterTableView(const ui::TableView& table) const {
    auto collection = filterTableCollectionView();
    auto page = dynamic_cast<const CollectionTableView*>(&table);
    return collection && page &&
           page->collectionTableViewDelegate().get() == static_cast<CollectionTableViewDelegate*>(collection.get());
}

namespace {
// Finds the table of a page, where each page is a section of the collection. An index out of range
// means the selected page, while kNotFound means none. If the page has no visible table and
// forRefresh is set, the collection is told to refresh that page, and the caller still gets null.
std::shared_ptr<CollectionTableView> tableOfPage(const std::shared_ptr<TableCollectionView>& collection,
                                                 std::int64_t index, bool forRefresh) {
    if (!collection || index == AgendaDetailViewController::kNotFound) return nullptr;
    std::uint64_t page = static_cast<std::uint64_t>(index);
    if (index < 0 || page >= collection->numOfTableViews()) {
        page = collection->selectedSection();
        if (page == TableCollectionView::kNotFound) return nullptr;
    }
    const ns::IndexPath path = ns::IndexPath::forRow(0, static_cast<std::int64_t>(page));
    auto table = collection->getVisibleTableViewForIndexPath(path);
    if (!table && forRefresh) collection->refreshTableViewDataAtIndexPath(path);
    return table;
}
// Translates the collection's own not-found value into this class's kNotFound, which tableOfPage
// checks for. A plain cast would not guarantee that the two agree.
std::int64_t selectedPageOf(const std::shared_ptr<TableCollectionView>& collection) {
    if (!collection || collection->selectedSection() == TableCollectionView::kNotFound) {
        return AgendaDetailViewController::kNotFound;
    }
    return static_cast<std::int64_t>(collection->selectedSection());
}
}  // namespace

std::shared_ptr<CollectionTableView> AgendaDetailViewController::getDetailTableViewAtIndex(std::int64_t index,
                                                                                           bool forRefresh) {
    // A column that is switched off has no tables to offer, whatever the index. The filter version
    // does the same.
    if (!m_enableDetailView) return nullptr;
    return tableOfPage(detailTableCollectionView(), index, forRefresh);
}

std::shared_ptr<CollectionTableView> AgendaDetailViewController::getFilterTableViewAtIndex(std::int64_t index,
                                                                                           bool forRefresh) {
    if (!m_enableFilterView) return nullptr;
    return tableOfPage(filterTableCollectionView(), index, forRefresh);
}

std::shared_ptr<CollectionTableView> AgendaDetailViewController::getCurrentDetailTableView() {
    return getDetailTableViewAtIndex(selectedPageOf(detailTableCollectionView()), false);
}

std::shared_ptr<CollectionTableView> AgendaDetailViewController::getCurrentFilterTableView() {
    return getFilterTableViewAtIndex(selectedPageOf(filterTableCollectionView()), false);
}

// ---- Day selection ----

void AgendaDetailViewController::applyPagingForCalendar(CalendarCollectionView* calendar,
                                                        const ns::IndexPath& indexPath) {
    // Pages match single days, so only a week calendar can drive them; a selection in another type
    // of calendar leaves the pages where they are.
    if (!calendar || calendar->calendarType() != CalendarCollectionView::kCalendarTypeWeek) return;
    if (!(m_enableHorizontalScrolling || m_enableFilterHorizontalScrolling)) return;
    const long sections = static_cast<ui::CollectionView&>(*calendar).numberOfSections();
    if (sections < 1) return;
    const std::uint64_t inLine = calendar->totalItemsInLine();
    const std::uint64_t pages = static_cast<std::uint64_t>(sections) * inLine;
    // Days are numbered through the weeks. With 7 items in a line and 53 sections there are 371
    // pages, and section 10, row 3 is page 10 * 7 + 3 = 73. A negative section or row counts as 0.
    const std::uint64_t page = static_cast<std::uint64_t>(std::max<std::int64_t>(0, indexPath.section)) * inLine +
                               static_cast<std::uint64_t>(std::max<std::int64_t>(0, indexPath.row));
    auto apply = [&](const std::shared_ptr<TableCollectionView>& collection) {
        if (!collection) return;
        // A missing delegate marks the first selection, when the number of pages is set. Later
        // selections just change the page.
        if (!collection->tableCollectionDelegate()) {
            collection->setNumOfTableViews(pages);
            collection->setTableCollectionDelegate(detailSelf());
        }
        collection->applySelectedSection(page);
    };
    if (m_enableDetailView && m_enableHorizontalScrolling) apply(detailTableCollectionView());
    if (m_enableFilterView && m_enableFilterHorizontalScrolling) apply(filterTableCollectionView());
}

void AgendaDetailViewController::calendarCollectionViewDidSelectDate(CalendarCollectionView* calendar, ns::Date date,
                                                                     const CalendarItems& details, bool /*fromUser*/,
                                                                     const ns::IndexPath& indexPath) {
    // The order matters: the page is selected first because the reload looks for the selected
    // page's table, and the status filter and date are stored before setDetailArray because
    // sections and cells are built from them.
    applyPagingForCalendar(calendar, indexPath);
    if (m_addMenuView) m_addMenuView->checkAndCloseMenu();
    if (calendar) {
        // The engine is found among the calendar's delegates. If it is not there, the status
        // filter taken earlier stays in force.
        if (auto engine = std::dynamic_pointer_cast<UserAgendaMethods>(
                calendar->getCalendarDelegateOfClass(UserAgendaMethods::staticClass())))
            m_statusFilter = engine->statusFilter();
    }
    setSelectedDate(date);
    setDetailArray(details);
    // The cover is lifted last, when the new day's data is already in place.
    showDisableLabel(false);
}

void AgendaDetailViewController::setSelectedDate(std::optional<ns::Date> date) {
    // A change waits for the reload that shows it: the selected day's table may reload only once its page comes
    // into view, after the calendar has reported the same day again.
    if (date && (!m_selectedDate || *m_selectedDate != *date)) m_selectedDateDidChanged = true;
    // Setting no date clears the day and the cover's text but does not count as a change, so it
    // causes no scrolling.
    m_selectedDate = date;
    if (auto label = disableLabel()) {
        // The day key is the day at 00:00 GMT: read in GMT it names the day in every zone.
        label->setText(date ? GlobalFormatters::displayDateGMTFormatter()->stringFromDate(*date) : std::string());
    }
}

void AgendaDetailViewController::setDetailArray(Items items) {
    // The items are stored before the sections are built and the sections before the tables
    // reload, since the tables read their counts and rows from the sections during the reload.
    m_detailArray = std::move(items);
    refreshSectionsArrayWithDetailArray(m_detailArray);
    refreshTableViewsData();
}

void AgendaDetailViewController::refreshSectionsArrayWithDetailArray(const Items& items) {
    // The base puts the visible items in one section. A subclass with several overrides this; when
    // it also uses the filter column, it needs as many sections as filter rows, in the same order.
    m_detailSectionsArray = {UserAgendaMethods::getVisibleItemArrayFromArray(items)};
}

// ---- Filter rows ----

void AgendaDetailViewController::setFilterSectionsArray(Items rows) {
    m_filterSectionsArray = std::move(rows);
    m_filterVisibleSectionsArray = m_filterSectionsArray;
    refreshFilterBandHeight();
    setSelectedFilterItem(m_filterVisibleSectionsArray.empty() ? nullptr : m_filterVisibleSectionsArray.front());
}

void AgendaDetailViewController::setSelectedFilterItem(const Item& item) {
    const Item old = m_selectedFilterItem;
    m_selectedFilterItem = item;
    // The detail table reloads only when one row gives way to a different one. The first
    // selection, a cleared one or an equal item changes the member without a reload.
    if (!old || !item || old->isEqual(*item)) return;
    // Passing a single table also skips the step in refreshTableViews that replaces a hidden
    // selection, which needs both tables.
    if (auto table = getCurrentDetailTableView()) refreshTableViews({table});
}

// ---- Reloading ----

void AgendaDetailViewController::refreshTableViewsData() {
    std::vector<std::shared_ptr<CollectionTableView>> tables;
    if (m_enableDetailView)
        if (auto t = getDetailTableViewAtIndex(selectedPageOf(detailTableCollectionView()), true)) tables.push_back(t);
    if (m_enableFilterView)
        if (auto t = getFilterTableViewAtIndex(selectedPageOf(filterTableCollectionView()), true)) tables.push_back(t);
    refreshTableViews(tables);
}

void AgendaDetailViewController::refreshTableViewsDataAtIndex(std::int64_t index,
                                                              const std::shared_ptr<CollectionTableView>& detailTable) {
    if (index == kNotFound) return;
    std::vector<std::shared_ptr<CollectionTableView>> tables;
    // A detail table given by the caller is used as it is; otherwise the table is looked up by
    // index.
    if (auto t = detailTable ? detailTable : getDetailTableViewAtIndex(index, true)) tables.push_back(t);
    if (auto t = getFilterTableViewAtIndex(index, true)) tables.push_back(t);
    refreshTableViews(tables);
}

void AgendaDetailViewController::refreshTableViews(const std::vector<std::shared_ptr<CollectionTableView>>& tables) {
    // When both columns reload and the chosen filter row has become hidden, the choice moves to
    // the first shown row. If all rows are hidden, it stays.
    if (tables.size() == 2 && m_enableFilterView && m_selectedFilterItem && m_selectedFilterItem->isHidden() &&
        m_filterVisibleSectionsArray.size() >= 2) {
        auto shown = std::find_if(m_filterVisibleSectionsArray.begin(), m_filterVisibleSectionsArray.end(),
                                  [](const Item& row) { return row && !row->isHidden(); });
        // Assigned directly, because setSelectedFilterItem would start another reload of the
        // detail table from inside this one.
        if (shown != m_filterVisibleSectionsArray.end()) m_selectedFilterItem = *shown;
    }
    // A day may show or hide a filter row (an inactive category with items only on some days).
    refreshFilterBandHeight();
    // The queued work holds weak pointers, so it neither keeps the page or a table alive nor
    // touches one that is gone.
    std::weak_ptr<AgendaDetailViewController> weak = detailSelf();
    for (const auto& table : tables) {
        if (!table) continue;
        // A detail table that shows the day before and is about to show another (a phone's one table, or a page's
        // table taken over by the new day's page) is left here: the page reads it before it changes.
        if (table == m_lastDetailTableView.lock() && m_lastDetailTableDate && m_selectedDate &&
            *m_lastDetailTableDate != *m_selectedDate && isDetailTableView(*table)) {
            // Must come before reloadData, while the table still has the old day's layout and
            // offset. The appointments page reads the hour in view here.
            willChangeLastDetailTableView(table);
            // Stamped at once, so that a second reload before afterReload runs does not read the
            // table again, which by then shows the new day.
            m_lastDetailTableDate = m_selectedDate;
        }
        // Hidden first, because the row counts asked for during the reload decide again whether
        // the label is needed.
        table->showNoResultsLabel(false);
        table->reloadData();
        std::weak_ptr<CollectionTableView> weakTable = table;
        // Scrolling and selecting wait for the next turn of the main queue, after the reload call
        // has returned.
        ns::dispatchAsync(ns::mainQueue(), [weak, weakTable] {
            auto page = weak.lock();
            auto t = weakTable.lock();
            if (page && t) page->afterReload(t);
        });
    }
}

// Finishes a reload: sets whether the table may scroll, then restores the selected row in a filter
// table, or scrolls a detail table to a waiting item or the day's default place.
void AgendaDetailViewController::afterReload(const std::shared_ptr<CollectionTableView>& table) {
    // Comes first because scrollTableview does nothing on a table whose scrolling is switched off.
    checkAndRefeshScrollForTableView(table);
    if (isFilterTableView(*table)) {
        if (!m_selectedFilterItem) return;
        auto found =
            std::find(m_filterVisibleSectionsArray.begin(), m_filterVisibleSectionsArray.end(), m_selectedFilterItem);
        // A reload drops the table's selection, so the row of the chosen filter item is selected
        // again, without moving the list.
        if (found != m_filterVisibleSectionsArray.end())
            table->selectRow(ns::IndexPath::forRow(found - m_filterVisibleSectionsArray.begin(), 0), false,
                             ui::TableViewScrollPosition::None);
        return;
    }
    if (!isDetailTableView(*table)) return;
    auto previous = m_lastDetailTableView.lock();
    // Another table has taken over, as when the user moves to another day's page. The one left is
    // read before it is forgotten, so that defaultSection can use what it showed.
    if (previous != table) {
        if (previous) willChangeLastDetailTableView(previous);
        m_lastDetailTableView = table;
    }
    m_lastDetailTableDate = m_selectedDate;
    auto waiting = m_selectedDetailItem.lock();
    // An ordinary reload of the same day stops here, so the list keeps the place to which the user
    // scrolled.
    if (!m_selectedDateDidChanged && !waiting) return;
    // The change of day is taken by the first reload of a detail table that follows it.
    m_selectedDateDidChanged = false;
    // An item picked before its day was loaded goes ahead of the default place. If it is not in
    // the new sections either, the default scroll below is used.
    if (waiting) {
        if (auto path = getIndexPathForCalendarItem(waiting)) {
            scrollTableview(*table, path);
            return;
        }
    }
    scrollTableview(*table, defaultIndexPath(), defaultSection());
}

// ---- Rows and sections ----

std::int64_t AgendaDetailViewController::numberOfSectionsInTableView(ui::TableView& table) {
    // Sections without rows are counted too, since their index has to match the filter rows.
    if (isDetailTableView(table)) return static_cast<std::int64_t>(m_detailSectionsArray.size());
    return 1;
}

// Counts the rows a section shows. While a filter row with a section object is chosen, all other
// sections report 0 instead of disappearing, so section numbers stay valid. A filter row without a
// section object restricts nothing.
std::int64_t AgendaDetailViewController::rowsInDetailSection(std::int64_t section) const {
    const bool sectionChosen = m_selectedFilterItem && !m_selectedFilterItem->sectionObject().isNull();
    if (m_enableFilterView && sectionChosen && section != getSelectedSection()) return 0;
    return static_cast<std::int64_t>(getCalendarItemsForSection(section).size());
}

std::int64_t AgendaDetailViewController::tableViewNumberOfRowsInSection(ui::TableView& table, std::int64_t section) {
    if (isDetailTableView(table)) {
        const std::int64_t rows = rowsInDetailSection(section);
        auto* list = dynamic_cast<ZOVTableView*>(&table);
        if (m_enableFilterView && list) {
            const bool sectionChosen = m_selectedFilterItem && !m_selectedFilterItem->sectionObject().isNull();
            // With no section chosen, the label depends on the items of all sections together; one
            // empty section among others must not bring it up.
            if (!sectionChosen) {
                list->showNoResultsLabel(getTotalItems() == 0);
            } else if (section == getSelectedSection()) {
                // Only the chosen section decides about the label. The others report 0 rows
                // because they are filtered out, and would otherwise show it by mistake.
                list->showNoResultsLabel(rows == 0);
            }
        }
        return rows;
    }
    if (isFilterTableView(table)) {
        const auto rows = static_cast<std::int64_t>(m_filterVisibleSectionsArray.size());
        // The filter table shows the label only when it has no rows at all; hidden rows still
        // count as rows here.
        if (auto* list = dynamic_cast<ZOVTableView*>(&table)) list->showNoResultsLabel(rows == 0);
        return rows;
    }
    return 0;
}

std::shared_ptr<ui::TableViewCell> AgendaDetailViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                              ns::IndexPath indexPath) {
    std::shared_ptr<ui::TableViewCell> cell;
    if (isDetailTableView(table)) {
        cell = table.dequeueReusableCell(kDetailCellIdentifier, indexPath);
        if (cell) cell = prepareCell(cell, indexPath, getCalendarItemForIndexPath(indexPath));
    } else if (isFilterTableView(table)) {
        cell = table.dequeueReusableCell(kFilterCellIdentifier, indexPath);
        // The row number serves as the section number, because filter row n stands for detail
        // section n.
        if (cell) cell = prepareFilterCell(cell, indexPath, getFilterItemForSection(indexPath.row));
    }
    // A row whose nib is missing shows as an empty row.
    return cell ? cell : ui::View::create<ZOVTableViewCell>();
}

ui::Float AgendaDetailViewController::tableViewHeightForRowAtIndexPath(ui::TableView& table, ns::IndexPath indexPath) {
    if (isDetailTableView(table)) {
        auto item = getCalendarItemForIndexPath(indexPath);
        // A hidden or unknown item keeps its row with height 0, so the row numbers still match the
        // section's items.
        if (!item || item->isHidden()) return 0;
        // The open item uses the larger base height, and each grouped item adds one normal row.
        // With a row height of 50, an open height of 120 and two grouped items, an open row is 120
        // + 2 * 50 = 220 high.
        const double base = item == m_openedAgendaItem ? m_rowOpenCellHeight : m_rowCellHeight;
        return base + m_rowCellHeight * static_cast<double>(item->groupByArray().size());
    }
    if (isFilterTableView(table)) {
        auto row = getFilterItemForSection(indexPath.row);
        // A hidden filter row is also kept at height 0, so that its index still points to its
        // section.
        return row && row->isHidden() ? 0 : kFilterRowHeight;
    }
    return m_rowCellHeight;
}

ui::Float AgendaDetailViewController::tableViewHeightForHeaderInSection(ui::TableView& table, std::int64_t section) {
    // Titles separate the sections only while all of them are listed. Once a single section is
    // chosen, or there is no filter column, the height is 0; the same holds for a section without
    // rows.
    if (!isDetailTableView(table) || !m_enableFilterView) return 0;
    if (m_selectedFilterItem && !m_selectedFilterItem->sectionObject().isNull()) return 0;
    return rowsInDetailSection(section) > 0 ? kSectionHeaderHeight : 0;
}

std::shared_ptr<ui::View> AgendaDetailViewController::tableViewViewForHeaderInSection(ui::TableView& table,
                                                                                      std::int64_t section) {
    // Asks the height method first, so the two cannot disagree: a section whose header has no
    // height gets no view.
    if (tableViewHeightForHeaderInSection(table, section) <= 0) return nullptr;
    auto header = table.dequeueReusableHeaderFooterView(kDetailHeaderIdentifier);
    if (auto titled = std::dynamic_pointer_cast<TableViewSectionHeaderView>(header)) {
        // The title comes from the filter row with the section's index, and an empty text replaces
        // the title of a reused header when there is no such row.
        auto row = getFilterItemForSection(section);
        titled->titleLabel()->applyTranslationKey(row ? row->title() : std::string());
        if (auto leading = titled->titleLabelLeadingConstraint()) leading->setConstant(kSectionHeaderTitleLeading);
    }
    return header;
}

void AgendaDetailViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, ns::IndexPath indexPath) {
    // Only filter rows react to a tap here. Detail rows open through their info button, in
    // resizableTableViewCellDidMoreInfoButtonTapped.
    if (isFilterTableView(table)) setSelectedFilterItem(getFilterItemForSection(indexPath.row));
}

// Fills a detail cell from its item and connects it to the page. It serves new rows and, through
// refreshCell, rows updated in place, so it must set everything that a reused cell could carry
// over.
std::shared_ptr<ui::TableViewCell> AgendaDetailViewController::prepareCell(
    const std::shared_ptr<ui::TableViewCell>& cell, ns::IndexPath /*indexPath*/, const Item& item) {
    if (!item) return cell;
    if (auto row = std::dynamic_pointer_cast<AgendaDetailTableViewCell>(cell)) {
        row->setMainViewHeight(m_rowCellHeight);
        row->setResizableCellDelegate(std::static_pointer_cast<ResizableTableViewCellDelegate>(detailSelf()));
        row->setZovViewController(detailSelf());
        // The cast gives null when the page's delegate does not offer the row's methods, and the
        // row is then set to no delegate.
        row->setAgendaMainDelegate(
            std::dynamic_pointer_cast<AgendaDetailTableViewCellMethodsDelegate>(agendaDetailDelegate()));
        // Set for closed rows as well, since a reused cell may still look open from its last item.
        row->applyMoreInfoSelection(item == m_openedAgendaItem, false);
        row->setCalendarItem(item);
    }
    if (auto zov = std::dynamic_pointer_cast<ZOVTableViewCell>(cell)) {
        // Both values stand for no filter. With a filter set, rows of another status, or with
        // none, are disabled but remain in the list, so counts and indexes do not change.
        const bool noFilter = m_statusFilter == kNotFound || m_statusFilter == UserAgendaMethods::kNoStatusFilter;
        zov->enableCell(noFilter || (item->status() && *item->status() == m_statusFilter));
    }
    return cell;
}

std::shared_ptr<ui::TableViewCell> AgendaDetailViewController::prepareFilterCell(
    const std::shared_ptr<ui::TableViewCell>& cell, ns::IndexPath /*indexPath*/, const Item& item) {
    if (auto row = std::dynamic_pointer_cast<AgendaDetailFilterTableViewCell>(cell)) row->setFilterItem(item);
    return cell;
}

// Answers whether updating the cell in place was enough. The base says yes; a subclass answers
// false when the change may move the item, and the caller then reloads.
bool AgendaDetailViewController::refreshCell(const std::shared_ptr<ui::TableViewCell>& cell, ns::IndexPath indexPath,
                                             const Item& item) {
    prepareCell(cell, indexPath, item);
    return true;
}

// ---- Lookups ----

AgendaDetailViewController::Items AgendaDetailViewController::getCalendarItemsForSection(std::int64_t section) const {
    // A section out of range gives an empty list, so row counts need no check of their own. The
    // list is a copy of the pointers.
    if (section < 0 || section >= static_cast<std::int64_t>(m_detailSectionsArray.size())) return {};
    return m_detailSectionsArray[static_cast<std::size_t>(section)];
}

AgendaDetailViewController::Item AgendaDetailViewController::getCalendarItemForIndexPath(ns::IndexPath path) const {
    // Section and row are both checked, because a table may still ask about a row of the old day
    // after the sections have changed. Callers have to handle null.
    if (path.section < 0 || path.section >= static_cast<std::int64_t>(m_detailSectionsArray.size())) return nullptr;
    const Items& rows = m_detailSectionsArray[static_cast<std::size_t>(path.section)];
    if (path.row < 0 || path.row >= static_cast<std::int64_t>(rows.size())) return nullptr;
    return rows[static_cast<std::size_t>(path.row)];
}

std::optional<ns::IndexPath> AgendaDetailViewController::getIndexPathForCalendarItem(const Item& item) const {
    if (!item) return std::nullopt;
    for (std::size_t s = 0; s < m_detailSectionsArray.size(); ++s) {
        const Items& rows = m_detailSectionsArray[s];
        // Looks for the same object, not an equal one, and the first place found counts. An item
        // rebuilt from the same record is therefore not found.
        auto found = std::find(rows.begin(), rows.end(), item);
        if (found != rows.end()) return ns::IndexPath::forRow(found - rows.begin(), static_cast<std::int64_t>(s));
    }
    return std::nullopt;
}

AgendaDetailViewController::Item AgendaDetailViewController::getFilterItemForSection(std::int64_t section) const {
    if (section < 0 || section >= static_cast<std::int64_t>(m_filterVisibleSectionsArray.size())) return nullptr;
    return m_filterVisibleSectionsArray[static_cast<std::size_t>(section)];
}

std::int64_t AgendaDetailViewController::getSelectedSection() const {
    if (!m_enableFilterView || !m_selectedFilterItem) return kNotFound;
    // The index of a filter row means a section only when both lists have the same length. With
    // five filter rows and the base's single section the answer is kNotFound.
    if (m_filterVisibleSectionsArray.size() != m_detailSectionsArray.size()) return kNotFound;
    auto found =
        std::find(m_filterVisibleSectionsArray.begin(), m_filterVisibleSectionsArray.end(), m_selectedFilterItem);
    if (found == m_filterVisibleSectionsArray.end()) return kNotFound;
    return found - m_filterVisibleSectionsArray.begin();
}

std::int64_t AgendaDetailViewController::getTotalItems() const {
    std::int64_t total = 0;
    // Counts hidden items and those of sections filtered out as well, so it is the size of the
    // day's sections, not the number of rows in view.
    for (const Items& rows : m_detailSectionsArray) total += static_cast<std::int64_t>(rows.size());
    return total;
}

ns::Value AgendaDetailViewController::getSectionColumnValueForItem(const Item& item) const {
    if (!item) return {};
    auto object = item->sectionObject().objectAs<ns::Object>();
    // The object is asked whether it knows the key before the value is read; an item without a
    // section object, or one without that key, gives an empty value.
    if (!object || !object->respondsToKey(m_sectionColumnName)) return {};
    return object->valueForKey(m_sectionColumnName);
}

// ---- Bringing an item into view ----

void AgendaDetailViewController::agendaObjectDidSelectItem(ns::Object* sender, const Item& item) {
    const ns::Class* mainClass = ns::Class::named(kAgendaMainClassName);
    // Only a choice made by the main screen is followed, so a page does not react to a selection
    // reported by another sender.
    if (!sender || !mainClass || !sender->isKindOfClass(*mainClass) || !item) return;
    std::weak_ptr<AgendaDetailViewController> weak = detailSelf();
    ns::dispatchAsync(ns::mainQueue(), [weak, item] {
        auto page = weak.lock();
        if (!page) return;
        const std::int64_t selected = page->getSelectedSection();
        const auto path = page->getIndexPathForCalendarItem(item);
        if (page->m_enableFilterView) {
            Item chosen;
            // The item is in a section other than the chosen one, so that section's filter row has
            // to be selected, or the item would stay filtered out.
            if (path && path->section != selected) {
                chosen = page->getFilterItemForSection(path->section);
            } else if (!path) {
                // The item is not in the loaded sections, so its filter row is found by section
                // object instead. The right section is then already chosen when the item's day
                // arrives.
                for (const Item& row : page->m_filterVisibleSectionsArray)
                    if (row && row->sectionObject() == item->sectionObject()) {
                        chosen = row;
                        break;
                    }
            }
            if (chosen) {
                if (auto filter = page->getCurrentFilterTableView()) {
                    auto& rows = page->m_filterVisibleSectionsArray;
                    auto at = std::find(rows.begin(), rows.end(), chosen);
                    filter->selectRow(ns::IndexPath::forRow(at - rows.begin(), 0), false,
                                      ui::TableViewScrollPosition::None);
                }
                // Selecting the row in the table changes just its look; this call changes the
                // page's choice and reloads the detail table. It also runs when no filter table is
                // in view.
                page->setSelectedFilterItem(chosen);
            }
        }
        if (!path) {
            // Kept for afterReload, which scrolls to the item once a reload brings it into the
            // sections.
            page->m_selectedDetailItem = item;
            return;
        }
        // Waits one more turn: the change of filter above may have reloaded the table and queued
        // its afterReload, and that has to run first to settle the scroll setting.
        ns::dispatchAsync(ns::mainQueue(), [weak, path] {
            auto p = weak.lock();
            if (!p) return;
            if (auto table = p->getCurrentDetailTableView()) p->scrollTableview(*table, path);
        });
    });
}

// Passes a day chosen inside a row on to the main screen, with this page as the sender. Nothing
// happens if the delegate does not take such calls.
void AgendaDetailViewController::agendaObjectDidSelectDate(ns::Object* /*sender*/, ns::Date date) {
    if (auto main = std::dynamic_pointer_cast<AgendaOtherMethodsDelegate>(agendaDetailDelegate()))
        main->agendaObjectDidSelectDate(this, date);
}

// ---- In-place update ----

bool AgendaDetailViewController::agendaMainViewControllerShouldUpdateCurrentViewForObject(ZOVViewController&,
                                                                                          const ns::Value& object) {
    // Without a changed object there is nothing to match to a row, so true asks the caller for a
    // full update.
    if (object.isNull()) return true;
    // A single record is handled as a list of one.
    const ns::Array changed = object.isArray() ? object.array() : ns::Array{object};
    Items candidates = m_detailArray;
    // When the first item stands for a group of records, the members of the groups are compared
    // with the changed records instead of the groups themselves.
    if (!m_detailArray.empty() && m_detailArray.front() && m_detailArray.front()->itemObject().isArray()) {
        candidates.clear();
        for (const Item& group : m_detailArray)
            if (group && group->itemObject().isArray())
                for (const Item& member : group->itemArray()) candidates.push_back(member);
    }
    auto table = getCurrentDetailTableView();
    if (candidates.empty() || !table) return true;
    bool answer = true;
    const std::vector<ns::IndexPath> visible = table->indexPathsForVisibleRows();
    for (const ns::Value& record : changed) {
        auto match = std::find_if(candidates.begin(), candidates.end(),
                                  [&](const Item& c) { return c && c->itemObject() == record; });
        if (match == candidates.end()) continue;
        const auto path = getIndexPathForCalendarItem(*match);
        // Rows out of view are skipped, as they have no cell to refresh. If no changed record has
        // a visible row, the answer stays true.
        if (!path || std::find(visible.begin(), visible.end(), *path) == visible.end()) continue;
        const bool refreshed = refreshCell(table->cellForRowAtIndexPath(*path), *path, *match);
        answer = !refreshed;
        // The section number is also the filter row's number, so the status shown there follows
        // the changed item.
        if (refreshed) refreshFilterStatusForRow(path->section);
    }
    return answer;
}

void AgendaDetailViewController::refreshFilterStatusForRow(std::int64_t row) {
    if (!m_enableFilterView || row < 0 || row >= static_cast<std::int64_t>(m_filterVisibleSectionsArray.size())) {
        return;
    }
    auto table = getCurrentFilterTableView();
    if (!table) return;
    // A filter row out of view has no cell and is left alone; it gets its status from
    // prepareFilterCell when it next appears.
    if (auto cell = std::dynamic_pointer_cast<AgendaDetailFilterTableViewCell>(
            table->cellForRowAtIndexPath(ns::IndexPath::forRow(row, 0))))
        cell->refreshCellStatus();
}

// ---- Opening a row ----

void AgendaDetailViewController::openDetailCell(const std::shared_ptr<ui::TableViewCell>& cell, const Item& item) {
    auto table = getCurrentDetailTableView();
    if (!table) return;
    if (m_openedAgendaItem) {
        // The open item may no longer be in the sections, or its row may be out of view. Then
        // there is no cell to change, and clearing or replacing the member is enough.
        if (auto path = getIndexPathForCalendarItem(m_openedAgendaItem))
            if (auto open = std::dynamic_pointer_cast<ResizableTableViewCell>(table->cellForRowAtIndexPath(*path)))
                open->applyMoreInfoSelection(false);
    }
    if (m_openedAgendaItem && item && m_openedAgendaItem == item) {
        m_openedAgendaItem = nullptr;
    } else {
        m_openedAgendaItem = item;
        if (auto row = std::dynamic_pointer_cast<ResizableTableViewCell>(cell)) row->applyMoreInfoSelection(true);
    }
    // An empty update makes the table ask for its row heights again and animate the difference,
    // without rebuilding the cells as a reload would.
    table->beginUpdates();
    table->endUpdates();
}

void AgendaDetailViewController::resizableTableViewCellDidMoreInfoButtonTapped(ResizableTableViewCell& cell,
                                                                               ui::Button&) {
    // The button's event carries just the cell, so the item is taken from it; other kinds of
    // resizable cells are ignored.
    auto row = dynamic_cast<AgendaDetailTableViewCell*>(&cell);
    if (!row) return;
    openDetailCell(std::static_pointer_cast<ui::TableViewCell>(cell.shared_from_this()), row->calendarItem());
}

// ---- Scrolling ----

void AgendaDetailViewController::scrollTableview(ui::TableView& table, const std::optional<ns::IndexPath>& indexPath) {
    scrollTableview(table, indexPath, kNotFound);
}

void AgendaDetailViewController::scrollTableview(ui::TableView& table, const std::optional<ns::IndexPath>& indexPath,
                                                 std::int64_t section) {
    // Returning before the waiting item is cleared matters: a scroll that cannot take place must
    // not lose the item, so a later reload can try again.
    if (!table.isScrollEnabled() || (!indexPath && section == kNotFound)) return;
    m_selectedDetailItem.reset();
    if (indexPath) {
        // A row is scrolled with animation and only as far as needed to show it. The section
        // scroll below jumps to its place instead.
        table.scrollToRow(*indexPath, ui::TableViewScrollPosition::None, true);
        return;
    }
    // The positions read next are correct only after pending layout has been done.
    table.layoutIfNeeded();
    const double top = table.rectForHeaderInSection(section).minY();
    const double limit = table.contentSize().height - table.bounds().height();
    // Puts the section's header at the top, but not past the end of the list. With a header at
    // 800, content 1200 high and a table of 500, the limit is 700 and wins. If the content is
    // shorter than the table, the limit is negative and the offset becomes 0.
    table.setContentOffset({0, std::max(0.0, std::min(top, limit))}, false);
}

void AgendaDetailViewController::checkAndRefeshScrollForTableView(const std::shared_ptr<ui::TableView>& table) {
    if (!table) return;
    const bool manual = AppSettings::isManualProcRefreshEnabled();
    bool apply = false;
    if (isDetailTableView(*table)) {
        // The detail table is adjusted only when the page allows it and manual refresh is off.
        // Otherwise its scroll setting is left as it is; the appointments page relies on this to
        // scroll to an hour.
        apply = m_disableIfNeededScroll && !manual;
    } else if (isFilterTableView(*table)) {
        // Beside a detail column the filter table is adjusted whatever the setting; alone on the
        // page it follows the same manual-refresh rule.
        apply = m_enableDetailView || !manual;
    }
    if (!apply) return;
    table->layoutIfNeeded();
    // Scrolling is switched off when the content is shorter than the table. Content of exactly the
    // same height still scrolls.
    table->setScrollEnabled(table->contentSize().height >= table->bounds().height());
}

void AgendaDetailViewController::checkAndRefeshScroll() {
    // The lookups may give null for a column that is off or not in view, and the called method
    // accepts that.
    checkAndRefeshScrollForTableView(getCurrentFilterTableView());
    checkAndRefeshScrollForTableView(getCurrentDetailTableView());
}

// ---- Add menu ----

void AgendaDetailViewController::slideMenuViewDidSelectMenuObject(SlideMenuView&,
                                                                  const ModelDataPickerObject::Ptr& entry) {
    // The base treats each entry as a plain tap on the add button. A subclass whose entries stand
    // for types overrides this to read the entry.
    didAddButtonTapped(entry);
}
