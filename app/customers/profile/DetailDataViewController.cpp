/*
 * Builds the framed table that detail screens share and decides when that table reloads. The nib
 * factory lays out the shadow, container and table and hands them to the screen, which keeps only
 * weak references. After that, viewDidLoad settles the margins and table options, and applySkin
 * themes the frame. Both read the top-container flag, so it has to be set before the view loads. A
 * reload request is stored as a flag, which setShouldReloadTable either acts on at once or leaves
 * for viewWillAppear to submit again.
 */
#include "customers/profile/DetailDataViewController.h"

#include "GeneralClasses/GlobalMethods.h"
#include "Menu/MenuPropertyList.h"
#include "Menu/MenuScreenClass.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVView.h"
#include "customers/CustomerHelpers.h"
#include "ns/Dispatch.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"
#include "ui/Nib.h"

namespace {

// Theme codes of the frame: the default background colour, a border in the light border colour, a shadow and
// rounded corners.
using customerhelpers::kBorderLayerTheme;
using customerhelpers::kDefaultBackgroundColorTheme;
using customerhelpers::kLightBorderColorTheme;
using customerhelpers::kRoundedLayerTheme;
using customerhelpers::kShadowLayerTheme;
constexpr const char* kNavigationButtonColor = "mainNavigationButtonColor";
// Starting margin on phones; it stays in force on each side for which the menu list gives no
// number.
constexpr double kPhoneMargin = 8.0;

// Autoresizing translation is turned off before the view is added, because the constraints it
// would generate would conflict with the explicit ones. The parent owns the new view, so callers
// may keep it weakly.
template <class V>
std::shared_ptr<V> addTo(const std::shared_ptr<ui::View>& parent) {
    auto view = ui::View::create<V>();
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    parent->addSubview(view);
    return view;
}

}  // namespace

// The nib: the shadow and, over it, the framed container holding the table, inset from the safe area.
std::shared_ptr<ui::View> DetailDataViewController::buildBaseViews(DetailDataViewController& screen) {
    auto root = ui::View::create<ZOVView>();
    const auto& safe = root->safeAreaLayoutGuide();
    // Added before the container so that it lies behind it. The shadow needs its own view because
    // the container clips to its bounds, which would cut off a shadow drawn on its own layer.
    auto shadow = addTo<ZOVView>(root);
    auto container = addTo<ZOVView>(root);
    container->setClipsToBounds(true);
    auto table = addTo<ZOVTableView>(container);
    const double margin = GlobalMethods::isIphoneDevice() ? kPhoneMargin : kTabletMargin;
    // The top and leading constraints run from container to safe area, the bottom and trailing
    // ones from safe area to container. A positive constant is therefore an inset on all four
    // sides, and viewDidLoad can assign margins without changing signs.
    auto top = container->topAnchor().constraintEqualToAnchor(safe->topAnchor(), margin);
    auto bottom = safe->bottomAnchor().constraintEqualToAnchor(container->bottomAnchor(), margin);
    auto leading = container->leadingAnchor().constraintEqualToAnchor(safe->leadingAnchor(), margin);
    auto trailing = safe->trailingAnchor().constraintEqualToAnchor(container->trailingAnchor(), margin);
    ui::LayoutConstraint::activateConstraints({
        top,
        bottom,
        leading,
        trailing,
        shadow->topAnchor().constraintEqualToAnchor(container->topAnchor()),
        shadow->bottomAnchor().constraintEqualToAnchor(container->bottomAnchor()),
        shadow->leadingAnchor().constraintEqualToAnchor(container->leadingAnchor()),
        shadow->trailingAnchor().constraintEqualToAnchor(container->trailingAnchor()),
        table->topAnchor().constraintEqualToAnchor(container->topAnchor()),
        table->leadingAnchor().constraintEqualToAnchor(container->leadingAnchor()),
        container->trailingAnchor().constraintEqualToAnchor(table->trailingAnchor()),
        container->bottomAnchor().constraintEqualToAnchor(table->bottomAnchor()),
    });
    screen.m_shadowView = shadow;
    screen.m_containerView = container;
    screen.m_detailTableView = table;
    screen.m_top = top;
    screen.m_bottom = bottom;
    screen.m_leading = leading;
    screen.m_trailing = trailing;
    return root;
}

void DetailDataViewController::registerNib() {
    // The static initialiser runs once, so an explicit call after the one made at load does
    // nothing more.
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, [](const std::shared_ptr<ns::Object>& owner) {
            std::vector<std::shared_ptr<ns::Object>> objects;
            // An owner of another class gets an empty object list. Subclasses pass the cast and
            // receive the same base views.
            if (auto screen = std::dynamic_pointer_cast<DetailDataViewController>(owner))
                objects.push_back(buildBaseViews(*screen));
            return objects;
        });
        return true;
    }();
    (void)registered;
}

namespace {
[[maybe_unused]] const bool kDetailDataViewControllerNibRegistered = (DetailDataViewController::registerNib(), true);
}  // namespace

void DetailDataViewController::viewDidLoad() {
    ZOVViewController::viewDidLoad();
    zovNavigationItem()->addNavigationItemType(ZOVNavigationItemMethods::kBack);
    if (GlobalMethods::isIphoneDevice() && !m_hasTopContainer) {
        MenuPropertyList menu;
        const std::pair<std::shared_ptr<ui::LayoutConstraint>, ns::Value> margins[] = {
            {containerViewTopConstraint(), menu.mainTopMargin()},
            {containerViewBottomConstraint(), menu.mainBottomMargin()},
            {containerViewLeadingConstraint(), menu.mainLeftMargin()},
            {containerViewTrailingConstraint(), menu.mainRightMargin()}};
        // Each side is decided separately: if only the top margin is a number, say 12, the top
        // becomes 12 and the other three stay at 8.
        for (const auto& [constraint, value] : margins)
            if (constraint && value.isNumber()) constraint->setConstant(value.doubleValue());
    }
    // Applies to tablets as well: the 20-point margins become 0 and the frame fills the safe area.
    if (m_hasTopContainer)
        for (const auto& constraint : {containerViewTopConstraint(), containerViewBottomConstraint(),
                                       containerViewLeadingConstraint(), containerViewTrailingConstraint()})
            if (constraint) constraint->setConstant(0);
    if (auto table = detailTableView()) {
        table->hideEmptyCells();
        table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
        table->setBounces(false);
        table->setKeyboardDismissMode(ui::ScrollViewKeyboardDismissMode::Interactive);
    }
}

void DetailDataViewController::applySkin() {
    ZOVViewController::applySkin();
    if (auto container = containerView()) {
        UIViewTheme::applyThemeBackgroundColor(container, kDefaultBackgroundColorTheme);
        UIViewTheme::applyLayerThemeWithColorTheme(container, kBorderLayerTheme, kLightBorderColorTheme);
        // Corners are rounded only when the frame stands alone; inside a top container it reaches
        // the edges, so container and shadow both stay square.
        if (!m_hasTopContainer) UIViewTheme::applyLayerTheme(container, kRoundedLayerTheme);
    }
    if (auto shadow = shadowView()) {
        UIViewTheme::applyLayerTheme(shadow, kShadowLayerTheme);
        if (!m_hasTopContainer) UIViewTheme::applyLayerTheme(shadow, kRoundedLayerTheme);
    }
    zovNavigationItem()->applyThemeTintColorName(kNavigationButtonColor, kColorCategoryBack);
}

void DetailDataViewController::viewWillAppear(bool animated) {
    ZOVViewController::viewWillAppear(animated);
    // Submits the stored flag again through the virtual setter, so a request kept while the screen
    // was hidden is carried out now. A false flag changes nothing.
    setShouldReloadTable(m_shouldReloadTable);
    std::weak_ptr<ZOVTableView> weak = detailTableView();
    // Queued so that the scroll to the top runs after the current appearance work, including a
    // reload made just above. It happens at every appearance, so an earlier scroll position is not
    // kept. The weak pointer lets the table go away before the block runs.
    ns::dispatchAsync(ns::mainQueue(), [weak] {
        auto table = weak.lock();
        if (table && table->numberOfSections() > 0) table->setContentOffset(ui::Point{0, 0}, false);
    });
}

void DetailDataViewController::setShouldReloadTable(bool reload) {
    // Stored before the visibility test, so the early return leaves a true request pending.
    // Passing false withdraws a pending request.
    m_shouldReloadTable = reload;
    if (!reload || !(isViewControllerVisible() || preparingViewControllerVisible())) return;
    if (auto table = detailTableView()) table->reloadData();
    m_shouldReloadTable = false;
}

// With zero rows the null cell below is not needed; a subclass that returns rows must override
// both methods.
std::int64_t DetailDataViewController::tableViewNumberOfRowsInSection(ui::TableView&, std::int64_t) { return 0; }

std::shared_ptr<ui::TableViewCell> DetailDataViewController::tableViewCellForRowAtIndexPath(ui::TableView&,
                                                                                            ns::IndexPath) {
    return nullptr;
}

const ns::Class& DetailDataViewController::staticClass() {
    // Built on first use, and the parent's class object is obtained first, so the order in which
    // source files are initialised does not matter.
    static const ZOVScreenClass<DetailDataViewController> cls("DetailDataViewController",
                                                              &ZOVViewController::staticClass());
    return cls;
}
const ns::Class& DetailDataViewController::objectClass() const { return staticClass(); }

namespace {
[[maybe_unused]] const ns::Class& kDetailDataViewControllerRegistered = DetailDataViewController::staticClass();
}  // namespace
