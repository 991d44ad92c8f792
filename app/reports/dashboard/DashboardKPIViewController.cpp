/*
 * Builds the key-figure panel in code and serves both of its grids as their common data source and
 * delegate. The nib builder fills the weak outlets, viewDidLoad then configures the grids through
 * them, and the grid callbacks tell the two apart by address. The figures come from two weak lists
 * that their owner must keep alive; handing over a list displays nothing until reloadGrids is
 * called. The no-data labels and separators are worked out afresh from those lists at load, at
 * reload and whenever a grid asks for its number of tiles.
 */
#include "reports/dashboard/DashboardKPIViewController.h"

#include <algorithm>

#include "GeneralClasses/GlobalMethods.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVCollectionView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVView.h"
#include "reports/dashboard/DashboardCollectionViewCell.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/Nib.h"

namespace {

constexpr double kKpiMargin = 12;
constexpr double kKpiTitleHeight = 40;
constexpr double kKpiPhoneCustomersHeight = 80;
constexpr double kKpiTabletCustomersHeight = 110;
constexpr double kKpiLine = 1;
constexpr const char* kKpiHeaderColor = "userReportsHeaderBoldViewColor";

// Makes a view ready for constraints. The root is created without this helper, as nothing here
// constrains it to a parent.
template <class T>
std::shared_ptr<T> kpiMade() {
    auto view = ui::View::create<T>();
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    return view;
}

}  // namespace

// The panel, top to bottom: the customers' title over their two tiles, then the key figures' title over their grid
// of two by two; each grid with its no-data label in its middle and a separator line down its middle.
struct DashboardKPIViewControllerNib {
    // Creates the whole view tree, then the constraints, then the owner's outlets. An owner of
    // another type, or none, still gets the root back, but no outlets are set.
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>& owner) {
        const bool phone = GlobalMethods::isIphoneDevice();
        auto root = ui::View::create<ZOVView>();
        auto topLine = kpiMade<ZOVView>();
        auto customerTitle = kpiMade<ZOVLabel>();
        auto customerTitleLine = kpiMade<ZOVView>();
        auto customers = kpiMade<ZOVCollectionView>();
        auto customerSeparator = kpiMade<ZOVView>();
        auto customerNoData = kpiMade<ZOVLabel>();
        auto customerLine = kpiMade<ZOVView>();
        auto activityTitle = kpiMade<ZOVLabel>();
        auto activityTitleLine = kpiMade<ZOVView>();
        auto activities = kpiMade<ZOVCollectionView>();
        auto activitySeparator = kpiMade<ZOVView>();
        auto activityNoData = kpiMade<ZOVLabel>();
        // The separators and no-data labels come after the grids because later subviews lie over
        // earlier ones; added first, they would be covered. All views must be in the root before
        // the constraints between them are activated.
        for (const ui::ViewPtr& v : std::vector<ui::ViewPtr>{
                 topLine, customerTitle, customerTitleLine, customers, customerLine, activityTitle, activityTitleLine,
                 activities, customerSeparator, activitySeparator, customerNoData, activityNoData})
            root->addSubview(v);
        for (const auto& label : {customerNoData, activityNoData}) {
            label->setTextAlignment(ui::TextAlignment::Center);
            label->setNumberOfLines(2);
        }
        // The helpers below just collect constraints here; they take effect together in the one
        // activation at the end.
        std::vector<std::shared_ptr<ui::LayoutConstraint>> c;
        // Fixes the left and right edges only; the caller has to add the vertical constraints.
        auto row = [&](const ui::ViewPtr& v) {
            c.push_back(v->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor()));
            c.push_back(v->trailingAnchor().constraintEqualToAnchor(root->trailingAnchor()));
        };
        // A full-width line directly below another view, or at the panel's top edge when that view
        // is null.
        auto line = [&](const ui::ViewPtr& v, const ui::ViewPtr& under) {
            row(v);
            c.push_back(v->topAnchor().constraintEqualToAnchor(under ? under->bottomAnchor() : root->topAnchor()));
            c.push_back(v->heightAnchor().constraintEqualToConstant(kKpiLine));
        };
        // Unlike a line, a title needs a view above it: a null one would be dereferenced.
        auto title = [&](const std::shared_ptr<ZOVLabel>& label, const ui::ViewPtr& under) {
            c.push_back(label->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor(), kKpiMargin));
            c.push_back(label->trailingAnchor().constraintEqualToAnchor(root->trailingAnchor(), -kKpiMargin));
            c.push_back(label->topAnchor().constraintEqualToAnchor(under->bottomAnchor()));
            c.push_back(label->heightAnchor().constraintEqualToConstant(kKpiTitleHeight));
        };
        auto middle = [&](const ui::ViewPtr& v, const ui::ViewPtr& grid) {
            c.push_back(v->centerXAnchor().constraintEqualToAnchor(grid->centerXAnchor()));
            c.push_back(v->topAnchor().constraintEqualToAnchor(grid->topAnchor(), 10));
            c.push_back(v->bottomAnchor().constraintEqualToAnchor(grid->bottomAnchor(), -10));
            c.push_back(v->widthAnchor().constraintEqualToConstant(kKpiLine));
        };
        // No height is set, so the label takes it from its text, up to two lines, and stays
        // centred on the grid.
        auto centred = [&](const ui::ViewPtr& v, const ui::ViewPtr& grid) {
            c.push_back(v->centerYAnchor().constraintEqualToAnchor(grid->centerYAnchor()));
            c.push_back(v->leadingAnchor().constraintEqualToAnchor(grid->leadingAnchor(), kKpiMargin));
            c.push_back(v->trailingAnchor().constraintEqualToAnchor(grid->trailingAnchor(), -kKpiMargin));
        };
        line(topLine, nullptr);
        title(customerTitle, topLine);
        line(customerTitleLine, customerTitle);
        row(customers);
        c.push_back(customers->topAnchor().constraintEqualToAnchor(customerTitleLine->bottomAnchor()));
        c.push_back(customers->heightAnchor().constraintEqualToConstant(phone ? kKpiPhoneCustomersHeight
                                                                              : kKpiTabletCustomersHeight));
        line(customerLine, customers);
        title(activityTitle, customerLine);
        line(activityTitleLine, activityTitle);
        row(activities);
        c.push_back(activities->topAnchor().constraintEqualToAnchor(activityTitleLine->bottomAnchor()));
        // The key figures' grid is the one view tied to the bottom and takes the height that is
        // left: in a phone panel 400 high, 400 - 164 = 236.
        c.push_back(activities->bottomAnchor().constraintEqualToAnchor(root->bottomAnchor()));
        middle(customerSeparator, customers);
        middle(activitySeparator, activities);
        centred(customerNoData, customers);
        centred(activityNoData, activities);
        ui::LayoutConstraint::activateConstraints(c);
        // The outlets are weak, so the views live on through the root returned below, not through
        // the panel's members.
        if (auto panel = std::dynamic_pointer_cast<DashboardKPIViewController>(owner)) {
            panel->m_customerGrid = customers;
            panel->m_activityGrid = activities;
            panel->m_customerTitle = customerTitle;
            panel->m_activityTitle = activityTitle;
            panel->m_customerNoData = customerNoData;
            panel->m_activityNoData = activityNoData;
            panel->m_customerSeparator = customerSeparator;
            panel->m_activitySeparator = activitySeparator;
            panel->m_lines[0] = topLine;
            panel->m_lines[1] = customerTitleLine;
            panel->m_lines[2] = customerLine;
            panel->m_activityTitleLine = activityTitleLine;
        }
        return {root};
    }
};

namespace {
// Registers the nib during static initialisation, so that the panel can be created by its nib name
// later.
const bool kDashboardKPINibRegistered = (DashboardKPIViewController::registerNib(), true);
[[maybe_unused]] const ns::Class& kDashboardKPIRegistered = DashboardKPIViewController::staticClass();
}  // namespace

void DashboardKPIViewController::registerNib() {
    // The local static limits the registration to one run, even when registerNib is called again.
    static const bool registered = [] {
        ui::Nib::registerNib(xibName(), &DashboardKPIViewControllerNib::build);
        return true;
    }();
    (void)registered;
    (void)kDashboardKPINibRegistered;
}

const ns::Class& DashboardKPIViewController::staticClass() {
    // The factory lets the class create a panel from its nib without the caller knowing the C++
    // type.
    static const ns::Class cls("DashboardKPIViewController", &ZOVViewController::staticClass(), [] {
        return std::static_pointer_cast<ns::Object>(ZOVViewController::newFromXib<DashboardKPIViewController>());
    });
    return cls;
}
const ns::Class& DashboardKPIViewController::objectClass() const { return staticClass(); }

// Needs a panel already owned by a shared pointer, since shared_from_this fails otherwise. It also
// needs the outlets set by the nib builder.
void DashboardKPIViewController::viewDidLoad() {
    ZOVViewController::viewDidLoad();
    auto me = std::static_pointer_cast<DashboardKPIViewController>(shared_from_this());
    // Both grids get the same setup. The third element points to the member that keeps the layout,
    // so the loop can store the new layout in the panel.
    for (const auto& [grid, identifier, layout] :
         {std::tuple{customerDataCollectionView(), kCustomerIdentifier, &m_customerLayout},
          std::tuple{activityDataCollectionView(), kActivityIdentifier, &m_activityLayout}}) {
        // A grid without an outlet is skipped and its layout member stays null.
        if (!grid) continue;
        *layout = std::make_shared<ui::CollectionViewFlowLayout>();
        (*layout)->setMinimumLineSpacing(1);
        (*layout)->setMinimumInteritemSpacing(0.5);
        // The spacings set above, 1 between rows and 0.5 between tiles, belong together with the
        // amounts sizeForItemAtIndexPath subtracts. A larger spacing there without smaller tiles
        // would break the two columns.
        grid->setCollectionViewLayout(*layout);
        grid->setAllowsSelection(false);
        // The tiles are sized to fit the grid completely, so there is nothing to scroll to.
        grid->setScrollEnabled(false);
        // The tiles' sizes follow the grid's: a rotation lays them out again.
        grid->setEnableAutoInvalidateLayout(true);
        grid->setDataSource(std::static_pointer_cast<ui::CollectionViewDataSource>(me));
        grid->setDelegate(std::static_pointer_cast<ui::CollectionViewDelegate>(me));
        // Registers the tile under the grid's own identifier, the same one cellForItemAtIndexPath
        // dequeues with. Both grids use the nib with the caption over the number.
        grid->registerCell(identifier, []() -> std::shared_ptr<ui::CollectionViewCell> {
            return ZOVCollectionViewCell::newFromXibName<DashboardCollectionViewCell>(
                std::string(DashboardCollectionViewCell::kNibName));
        });
    }
    applyLanguage();
    applySkin();
    // Lists may not have been handed over yet; the panel then starts with both no-data labels
    // showing.
    updateNoDataState();
}

// Compares addresses. Any view other than the customers' grid counts as the key figures' grid,
// also when the customers' outlet is gone.
bool DashboardKPIViewController::isCustomerGrid(const ui::CollectionView& view) const {
    return &view == customerDataCollectionView().get();
}

// Refreshes the no-data state too, so a reload started on a grid directly still updates labels and
// separators.
long DashboardKPIViewController::numberOfItemsInSection(ui::CollectionView& view, long) {
    updateNoDataState();
    const bool customers = isCustomerGrid(view);
    auto figures = customers ? m_customers.lock() : m_activities.lock();
    if (!figures) return 0;
    // Surplus figures are not shown: seven key figures give 4 tiles, a single one gives 1, and a
    // list whose owner has dropped it gives 0.
    const std::size_t tiles = customers ? 2 : 4;
    return static_cast<long>(std::min(tiles, figures->size()));
}

std::shared_ptr<ui::CollectionViewCell> DashboardKPIViewController::cellForItemAtIndexPath(ui::CollectionView& view,
                                                                                           ns::IndexPath indexPath) {
    const bool customers = isCustomerGrid(view);
    auto tile = std::dynamic_pointer_cast<DashboardCollectionViewCell>(
        view.dequeueReusableCell(customers ? kCustomerIdentifier : kActivityIdentifier, indexPath));
    if (!tile) return nullptr;
    auto figures = customers ? m_customers.lock() : m_activities.lock();
    const auto item = static_cast<std::size_t>(indexPath.item());
    // The list is weak and may have shrunk or gone since the tiles were counted, so the index is
    // checked again. A null figure empties a reused tile instead of leaving its old content.
    tile->setDashboardObject(figures && item < figures->size() ? (*figures)[item] : nullptr);
    // This is the same caption look as in the tile's own applySkin, set here so that each tile has
    // it as soon as it is handed out.
    if (auto title = tile->dashboardDetailTitleLabel()) {
        UIViewTheme::applyThemeTextColorName(title, kKpiHeaderColor);
        UIViewTheme::applyThemeFontStyle(title, 2, 2);
    }
    return tile;
}

// Gives two tiles a row. A grid 301 wide and 201 high yields key-figure tiles of 150 by 99.5: two
// with their spacing take 300.5 across and 200 down. Customer tiles form a single row and take the
// full height. The lower limit of 0 matters before the first layout, when a width of 0 would give
// -0.5.
std::optional<ui::Size> DashboardKPIViewController::sizeForItemAtIndexPath(ui::CollectionView& view,
                                                                           ui::CollectionViewLayout&, ns::IndexPath) {
    const ui::Size size = view.bounds().size;
    const double width = std::max(0.0, size.width / 2 - 0.5);
    if (isCustomerGrid(view)) return ui::Size{width, size.height};
    return ui::Size{width, std::max(0.0, size.height / 2 - 1)};
}

// To be called after the lists are set, as the setters store them without touching the grids.
// Missing grids are skipped.
void DashboardKPIViewController::reloadGrids() {
    updateNoDataState();
    if (auto grid = customerDataCollectionView()) grid->reloadData();
    if (auto grid = activityDataCollectionView()) grid->reloadData();
}

// Starts from the no-data state for both grids and then lifts it for each one separately, so a
// list that has since gone or been emptied falls back to its label without extra code.
void DashboardKPIViewController::updateNoDataState() {
    for (const auto& label : {customerNoDataLabel(), activityNoDataLabel()})
        if (label) label->setHidden(false);
    for (const auto& separator : {m_customerSeparator.lock(), m_activitySeparator.lock()})
        if (separator) separator->setHidden(true);
    auto customers = m_customers.lock();
    // An empty list counts as no list. One figure is enough to show the separator, even though the
    // second tile is then missing.
    if (customers && !customers->empty()) {
        if (auto label = customerNoDataLabel()) label->setHidden(true);
        if (auto separator = m_customerSeparator.lock()) separator->setHidden(false);
    }
    auto activities = m_activities.lock();
    if (activities && !activities->empty()) {
        if (auto label = activityNoDataLabel()) label->setHidden(true);
        if (auto separator = m_activitySeparator.lock()) separator->setHidden(false);
    }
}

// Outlets are checked one by one, so a panel with some views missing still gets the rest themed.
void DashboardKPIViewController::applySkin() {
    ZOVViewController::applySkin();
    const bool phone = GlobalMethods::isIphoneDevice();
    UIViewTheme::applyThemeBackgroundColorName(view(), "userDashboardBackgroundColor");
    for (const auto& label : {customerTitleLabel(), activityTitleLabel()}) {
        if (!label) continue;
        UIViewTheme::applyThemeTextColorName(label, kKpiHeaderColor);
        UIViewTheme::applyThemeFontStyle(label, 4, 2);
    }
    for (const auto& label : {customerNoDataLabel(), activityNoDataLabel()}) {
        if (!label) continue;
        UIViewTheme::applyThemeFontName(label, "listNoDataLabel");
        UIViewTheme::applyThemeTextColorName(label, "listNoDataLabelText");
    }
    // The horizontal lines take a colour that differs between phone and tablet; the vertical
    // separators further down use the border colour on both.
    const char* lineColor = phone ? "dashboardDividersColor" : "dashboardBordersColor";
    for (const auto& weak : m_lines)
        if (auto line = weak.lock()) UIViewTheme::applyThemeBackgroundColorName(line, lineColor);
    if (auto line = m_activityTitleLine.lock()) UIViewTheme::applyThemeBackgroundColorName(line, lineColor);
    for (const auto& separator : {m_customerSeparator.lock(), m_activitySeparator.lock()})
        if (separator) UIViewTheme::applyThemeBackgroundColorName(separator, "dashboardBordersColor");
    for (const auto& grid : {customerDataCollectionView(), activityDataCollectionView()})
        if (grid) UIViewTheme::applyThemeBackgroundColorName(grid, "userDashboardBackgroundColor");
}

// Sets the panel's own labels only; the tiles translate their captions themselves. Both no-data
// labels share one key.
void DashboardKPIViewController::applyLanguage() {
    ZOVViewController::applyLanguage();
    if (auto label = customerTitleLabel()) label->applyTranslationKey("labelMultipleBarChartDescr");
    if (auto label = activityTitleLabel()) label->applyTranslationKey("labelBarChartDescr");
    for (const auto& label : {customerNoDataLabel(), activityNoDataLabel()})
        if (label) label->applyTranslationKey(kNoDataKey);
}
