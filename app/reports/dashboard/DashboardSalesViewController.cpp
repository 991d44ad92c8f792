/*
 * Builds the sales panel's views in code and drives them from the figures the screen hands in.
 * Static initialisers register the builder under the nib name. When the nib loads, the builder
 * fills the panel's outlets, and viewDidLoad then wires delegates, layout and taps. Figures enter
 * through setSalesArray; sortSalesArray copies and orders them and sums the two tiles, and the
 * list callbacks read the result. The chosen value column is not kept here: a segment tap writes
 * it to the screen and the rows ask the screen for it, so the screen has to be set before the view
 * loads.
 */
#include "reports/dashboard/DashboardSalesViewController.h"

#include <algorithm>

#include "GeneralClasses/GlobalMethods.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVCollectionView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVTextField.h"
#include "ZOVClasses/ZOVView.h"
#include "records/AppImageGroups.h"
#include "reports/dashboard/DashboardCollectionViewCell.h"
#include "reports/dashboard/DashboardViewController.h"
#include "reports/dashboard/SalesDimensionTableViewCell.h"
#include "ui/GestureRecognizer.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/Nib.h"

namespace {

constexpr double kSalesMargin = 12;
constexpr double kSalesDimensionHeight = 50;
constexpr double kSalesPhoneTilesHeight = 80;
constexpr double kSalesTabletTilesHeight = 130;
constexpr double kSalesValueRowHeight = 44;
constexpr double kSalesSortSide = 44;
constexpr double kSalesSegmentsWidth = 360;
constexpr double kSalesLine = 1;
constexpr double kSalesPhoneRowHeight = 45;
constexpr double kSalesTabletRowHeight = 50;
constexpr double kSalesFieldMinimumWidth = 100;
// An index shared by kValueColumns and the segment captions: 1 stands for the column "value" and
// the caption "labelValue".
constexpr std::uint64_t kSalesDefaultSegment = 1;
constexpr const char* kSalesHeaderColor = "userReportsHeaderBoldViewColor";

// Creates a view that is placed by constraints alone. With the autoresizing translation left on,
// the view's frame would become constraints too and clash with the ones activated in build(). The
// root is created without this helper, since its size comes from whoever embeds the panel.
template <class T>
std::shared_ptr<T> salesMade() {
    auto view = ui::View::create<T>();
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    return view;
}

}  // namespace

// The panel, top to bottom: the dimension row (the caption and the field; removed on phones), the two total tiles,
// the value columns' choice with the sort button at its right, and the list.
struct DashboardSalesViewControllerNib {
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>& owner) {
        // The device kind decides just the tiles' height here. The dimension row is built on
        // phones too, and viewDidLoad takes it out afterwards.
        const bool phone = GlobalMethods::isIphoneDevice();
        auto root = ui::View::create<ZOVView>();
        auto topLine = salesMade<ZOVView>();
        auto dimension = salesMade<ZOVView>();
        auto caption = salesMade<ZOVLabel>();
        auto field = salesMade<ZOVTextField>();
        auto tiles = salesMade<ZOVCollectionView>();
        auto tilesLine = salesMade<ZOVView>();
        // The order has to match kValueColumns and salesDimensionValueArray(), because a tapped
        // segment reaches the panel as a bare index.
        auto segments = SegmentedButtonsView::createWithItems<SegmentedButtonsView>(
            {"labelQuantity", "labelValue", "labelContribution"});
        segments->setTranslatesAutoresizingMaskIntoConstraints(false);
        auto sort = salesMade<ZOVButton>();
        auto valuesLine = salesMade<ZOVView>();
        auto table = salesMade<ZOVTableView>();
        // The views join one tree before any constraint is activated, since a constraint needs a
        // common ancestor for the two views it ties.
        for (const ui::ViewPtr& v :
             std::vector<ui::ViewPtr>{topLine, dimension, tiles, tilesLine, segments, sort, valuesLine, table})
            root->addSubview(v);
        dimension->addSubview(caption);
        dimension->addSubview(field);
        caption->setAdjustsFontSizeToFitWidth(true);
        caption->setMinimumScaleFactor(0.7);
        field->setUserInteractionEnabled(false);  // a touch opens the list, never a keyboard

        // Starts at the minimum of 100. The panel keeps this constraint so that the screen can
        // widen the field to fit the chosen dimension's caption.
        auto fieldWidth = field->widthAnchor().constraintEqualToConstant(kSalesFieldMinimumWidth);
        // The two equalities stretch the segments from the left margin to the sort button. They
        // are kept in variables because viewDidLoad switches them off on tablets, where the looser
        // inequalities in the list below remain as bounds.
        auto segmentsLeading = segments->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor(), kSalesMargin);
        auto segmentsTrailing =
            segments->trailingAnchor().constraintEqualToAnchor(sort->leadingAnchor(), -kSalesMargin);
        auto segmentsWidth = segments->widthAnchor().constraintEqualToConstant(kSalesSegmentsWidth);
        // At 750 the width of 360 gives way to the required edges. On a phone 375 points wide the
        // sort button starts at 375 - 12 - 44 = 319 and the segments run from 12 to 307, so they
        // are 295 wide and not 360.
        segmentsWidth->setPriority(ui::LayoutPriority{750});
        // The tiles follow the dimension row, or the top once the row is removed.
        auto tilesAtTop = tiles->topAnchor().constraintEqualToAnchor(root->topAnchor(), kSalesLine);
        // At 250 this loses to the required tie to the dimension row, so both can be active
        // together. With the row present the tiles start at 1 + 50 = 51. Removing the row takes
        // its constraints along, and this one then puts the tiles at 1.
        tilesAtTop->setPriority(ui::LayoutPriority{250});
        // The vertical chain leaves the rest of the height to the table. On a tablet the tiles end
        // at 51 + 130 = 181, the segments run from 182 to 226 and the table starts at 227. On a
        // phone without the dimension row the tiles end at 81, the segments run from 82 to 126 and
        // the table starts at 127.
        ui::LayoutConstraint::activateConstraints({
            topLine->topAnchor().constraintEqualToAnchor(root->topAnchor()),
            topLine->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor()),
            topLine->trailingAnchor().constraintEqualToAnchor(root->trailingAnchor()),
            topLine->heightAnchor().constraintEqualToConstant(kSalesLine),
            dimension->topAnchor().constraintEqualToAnchor(topLine->bottomAnchor()),
            dimension->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor()),
            dimension->trailingAnchor().constraintEqualToAnchor(root->trailingAnchor()),
            dimension->heightAnchor().constraintEqualToConstant(kSalesDimensionHeight),
            caption->leadingAnchor().constraintEqualToAnchor(dimension->leadingAnchor(), kSalesMargin),
            caption->centerYAnchor().constraintEqualToAnchor(dimension->centerYAnchor()),
            caption->trailingAnchor().constraintEqualToAnchor(field->leadingAnchor(), -kSalesMargin),
            field->centerYAnchor().constraintEqualToAnchor(dimension->centerYAnchor()),
            field->heightAnchor().constraintEqualToConstant(36),
            field->trailingAnchor().constraintLessThanOrEqualToAnchor(dimension->trailingAnchor(), -kSalesMargin),
            fieldWidth,
            tiles->topAnchor().constraintEqualToAnchor(dimension->bottomAnchor()),
            tilesAtTop,
            tiles->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor()),
            tiles->trailingAnchor().constraintEqualToAnchor(root->trailingAnchor()),
            tiles->heightAnchor().constraintEqualToConstant(phone ? kSalesPhoneTilesHeight : kSalesTabletTilesHeight),
            tilesLine->topAnchor().constraintEqualToAnchor(tiles->bottomAnchor()),
            tilesLine->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor()),
            tilesLine->trailingAnchor().constraintEqualToAnchor(root->trailingAnchor()),
            tilesLine->heightAnchor().constraintEqualToConstant(kSalesLine),
            segments->topAnchor().constraintEqualToAnchor(tilesLine->bottomAnchor()),
            segments->heightAnchor().constraintEqualToConstant(kSalesValueRowHeight),
            segments->leadingAnchor().constraintGreaterThanOrEqualToAnchor(root->leadingAnchor(), kSalesMargin),
            segments->trailingAnchor().constraintLessThanOrEqualToAnchor(sort->leadingAnchor(), -kSalesMargin),
            segmentsWidth,
            segmentsLeading,
            segmentsTrailing,
            sort->centerYAnchor().constraintEqualToAnchor(segments->centerYAnchor()),
            sort->trailingAnchor().constraintEqualToAnchor(root->trailingAnchor(), -kSalesMargin),
            sort->widthAnchor().constraintEqualToConstant(kSalesSortSide),
            sort->heightAnchor().constraintEqualToConstant(kSalesSortSide),
            valuesLine->topAnchor().constraintEqualToAnchor(segments->bottomAnchor()),
            valuesLine->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor()),
            valuesLine->trailingAnchor().constraintEqualToAnchor(root->trailingAnchor()),
            valuesLine->heightAnchor().constraintEqualToConstant(kSalesLine),
            table->topAnchor().constraintEqualToAnchor(valuesLine->bottomAnchor()),
            table->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor()),
            table->trailingAnchor().constraintEqualToAnchor(root->trailingAnchor()),
            table->bottomAnchor().constraintEqualToAnchor(root->bottomAnchor()),
        });
        // The views' outlets are weak, because the view tree owns the views. An owner of another
        // class still gets the tree, but no outlet is filled.
        if (auto panel = std::dynamic_pointer_cast<DashboardSalesViewController>(owner)) {
            panel->m_topLine = topLine;
            panel->m_dimensionFilterView = dimension;
            panel->m_dimensionLabel = caption;
            panel->m_dimensionField = field;
            panel->m_tiles = tiles;
            panel->m_tilesSeparator = tilesLine;
            panel->m_segments = segments;
            panel->m_sortButton = sort;
            panel->m_valuesBottomLine = valuesLine;
            panel->m_table = table;
            panel->m_dimensionFieldWidth = fieldWidth;
            panel->m_segmentsLeading = segmentsLeading;
            panel->m_segmentsTrailing = segmentsTrailing;
        }
        // The root is the one top-level object. It holds the other views as subviews, so the
        // outlets stay valid as long as it lives.
        return {root};
    }
};

namespace {
// Runs during static initialisation, so the nib name is known before a panel is asked for. The
// comma expression turns the void call into a value that a constant can hold.
const bool kDashboardSalesNibRegistered = (DashboardSalesViewController::registerNib(), true);
[[maybe_unused]] const ns::Class& kDashboardSalesRegistered = DashboardSalesViewController::staticClass();
}  // namespace

// The local static makes the registration happen once, however often this is called. Mentioning
// the constant at the end counts as a use of it.
void DashboardSalesViewController::registerNib() {
    static const bool registered = [] {
        ui::Nib::registerNib(xibName(), &DashboardSalesViewControllerNib::build);
        return true;
    }();
    (void)registered;
    (void)kDashboardSalesNibRegistered;
}

const ns::Class& DashboardSalesViewController::staticClass() {
    // The last argument is a factory: it makes a panel from the nib and returns it as a plain
    // ns::Object, so that code holding just the class object can create one.
    static const ns::Class cls("DashboardSalesViewController", &ZOVViewController::staticClass(), [] {
        return std::static_pointer_cast<ns::Object>(ZOVViewController::newFromXib<DashboardSalesViewController>());
    });
    return cls;
}
const ns::Class& DashboardSalesViewController::objectClass() const { return staticClass(); }

// Works only while a shared_ptr owns the panel, so it can't be called from a constructor.
std::shared_ptr<DashboardSalesViewController> DashboardSalesViewController::self() {
    return std::static_pointer_cast<DashboardSalesViewController>(shared_from_this());
}

const std::vector<std::string>& DashboardSalesViewController::salesDimensionValueArray() {
    // Filled on the first call and kept. The entries are translation keys, not texts, so a change
    // of language doesn't make them stale.
    if (m_valueCaptions.empty()) m_valueCaptions = {"labelQuantity", "labelValue", "labelContribution"};
    return m_valueCaptions;
}

// Wires the outlets the builder has filled. The segments' delegate is set first and the default
// segment is tapped last, when the table, the texts and the colours are ready for the column
// change.
void DashboardSalesViewController::viewDidLoad() {
    ZOVViewController::viewDidLoad();
    const bool phone = GlobalMethods::isIphoneDevice();
    auto me = self();
    if (auto segments = salesDimensionSegmentedControlView()) {
        segments->setDelegate(std::static_pointer_cast<SegmentedButtonsViewDelegate>(me));
        segments->setDefaultSegment(kSalesDefaultSegment);
    }
    if (auto tiles = salesValuesCollectionView()) {
        // Each phone tile is half a point narrower than half the grid, which leaves room for the
        // 0.5 spacing between the two; sizeForItemAtIndexPath has to stay in step with these
        // spacings.
        m_flowLayout = std::make_shared<ui::CollectionViewFlowLayout>();
        m_flowLayout->setMinimumLineSpacing(0);
        m_flowLayout->setMinimumInteritemSpacing(0.5);
        tiles->setCollectionViewLayout(m_flowLayout);
        tiles->setAllowsSelection(false);
        // Both tiles are sized to fit inside the grid together, so there is nothing to scroll to.
        tiles->setScrollEnabled(false);
        // The tiles' sizes follow the grid's: a rotation lays them out again.
        tiles->setEnableAutoInvalidateLayout(true);
        tiles->setDataSource(std::static_pointer_cast<ui::CollectionViewDataSource>(me));
        tiles->setDelegate(std::static_pointer_cast<ui::CollectionViewDelegate>(me));
        const std::string nib =
            phone ? DashboardCollectionViewCell::kNibName : DashboardCollectionViewCell::kSalesNibName;
        // The factory runs after viewDidLoad has returned, whenever the grid needs a new tile, so
        // it captures the nib name by value.
        tiles->registerCell(kTileIdentifier, [nib]() -> std::shared_ptr<ui::CollectionViewCell> {
            return ZOVCollectionViewCell::newFromXibName<DashboardCollectionViewCell>(nib);
        });
    }
    if (auto table = salesDimensionsTableView()) {
        table->registerNib(SalesDimensionTableViewCell::kNibName, SalesDimensionTableViewCell::kReuseIdentifier);
        table->hideEmptyCells();
        table->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(me));
        table->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(me));
    }
    if (phone) {
        // The view tree was what held the row, its caption and its field. Once it is out, their
        // weak outlets can be null, which is why the code that uses them tests them first.
        if (auto dimension = dimensionFilterView()) dimension->removeFromSuperview();
    } else {
        // With these equalities active the required edges would win over the preferred width.
        // Without them the segments can take their 360 points within the remaining bounds.
        if (auto leading = m_segmentsLeading.lock()) leading->setActive(false);
        if (auto trailing = m_segmentsTrailing.lock()) trailing->setActive(false);
        if (auto dimension = dimensionFilterView()) {
            // The recogniser sits on the whole row, because the field itself has its interaction
            // switched off and takes no touches.
            auto tap = ui::GestureRecognizer::create<ui::TapGestureRecognizer>();
            // The closure ends up owned by a view that the panel owns, so a strong pointer here
            // would form a cycle and the panel would not be freed.
            std::weak_ptr<DashboardSalesViewController> weak = me;
            tap->addTarget(weak, [weak](ui::GestureRecognizer&) {
                if (auto panel = weak.lock()) panel->didDimensionFieldTapped();
            });
            dimension->addGestureRecognizer(tap);
        }
    }
    if (auto sort = sortSalesDimensionsButton()) {
        std::weak_ptr<DashboardSalesViewController> weak = me;
        sort->addAction(
            [weak](ui::Control&, ui::Event*) {
                if (auto panel = weak.lock()) panel->didSortButtonTapped();
            },
            ui::ControlEventTouchUpInside);
        // The insets leave 44 - 2 * 5 = 34 points in each direction for the arrow, while the full
        // 44 still take the touch.
        sort->setImageEdgeInsets(ui::EdgeInsets{5, 5, 5, 5});
    }
    // Just the flag is set here. The button's selected state, which picks the arrow, follows with
    // the first sortSalesArray.
    m_sortAsceding = true;
    applyLanguage();
    applySkin();
    if (auto segments = salesDimensionSegmentedControlView()) segments->tapButtonAtSegment(kSalesDefaultSegment);
}

// Null is accepted and empties the rows and zeroes the totals. The caller has to keep the figures
// alive: once it drops them, a later sort finds nothing and clears the list. The received mark is
// set even for null.
void DashboardSalesViewController::setSalesArray(const std::shared_ptr<const DashboardObject::Figures>& figures) {
    m_salesArray = figures;
    m_received = true;
    sortSalesArray(m_sortAsceding);
}

// Rebuilds the rows from the figures on each call, so switching direction does not depend on the
// previous order. Only the pointers are copied; the figures stay shared with the screen.
void DashboardSalesViewController::sortSalesArray(bool ascending) {
    m_sortAsceding = ascending;
    if (auto sort = sortSalesDimensionsButton()) sort->setSelected(ascending);
    m_sorted.clear();
    if (auto figures = m_salesArray.lock()) m_sorted = *figures;
    // A null entry or a missing value counts as 0: the values 30, none, 10 become none, 10, 30
    // ascending and 30, 10, none descending. Descending swaps the operands instead of negating the
    // test, which keeps the ordering strict as the sort requires and leaves equal values in the
    // order received.
    std::stable_sort(m_sorted.begin(), m_sorted.end(), [ascending](const auto& a, const auto& b) {
        const double x = a ? a->value().value_or(0) : 0;
        const double y = b ? b->value().value_or(0) : 0;
        return ascending ? x < y : y < x;
    });
    double value = 0;
    double qty = 0;
    // The sums don't depend on the order. Figures of value 100 with quantity 2 and value 50 with
    // quantity 1 give 150 and 3; null entries are left out.
    for (const auto& f : m_sorted) {
        if (!f) continue;
        value += f->value().value_or(0);
        qty += f->qty().value_or(0);
    }
    m_totals.clear();
    // The order decides the tiles: item 0 is the value and item 1 the quantity. Both numbers
    // travel in the qty field, the value total as well, and descr carries the caption's key.
    for (const auto& [key, number] : {std::pair<const char*, double>{"labelDashboardSales", value},
                                      std::pair<const char*, double>{"labelDashboardQuantity", qty}}) {
        auto tile = std::make_shared<DashboardObject>();
        tile->setType(DashboardObject::kTypeSales);
        tile->setDescr(std::string(key));
        tile->setQty(number);
        m_totals.push_back(tile);
    }
    // Only the list is reloaded, since a change of direction leaves the sums alone. When the
    // figures themselves change, the screen reloads the tiles after calling setSalesArray.
    if (auto table = salesDimensionsTableView()) {
        table->showNoResultsLabel(false);
        table->reloadData();
    }
}

void DashboardSalesViewController::didSortButtonTapped() { sortSalesArray(!m_sortAsceding); }

void DashboardSalesViewController::didDimensionFieldTapped() {
    auto screen = dashboardParentViewController();
    // The screen is held weakly and may be gone, in which case the touch does nothing.
    if (!screen) return;
    screen->presentDimensionListFrom(salesDimensionFilterTextField());
}

std::shared_ptr<ui::CollectionViewCell> DashboardSalesViewController::cellForItemAtIndexPath(ui::CollectionView& view,
                                                                                             ns::IndexPath indexPath) {
    auto tile =
        std::dynamic_pointer_cast<DashboardCollectionViewCell>(view.dequeueReusableCell(kTileIdentifier, indexPath));
    if (!tile) return nullptr;
    const auto item = static_cast<std::size_t>(indexPath.item());
    // The totals are empty only before the first sort, because each sort adds two. Sorting without
    // figures gives two tiles that show zero.
    if (m_totals.empty()) sortSalesArray(m_sortAsceding);
    tile->setDashboardObject(item < m_totals.size() ? m_totals[item] : nullptr);
    if (auto data = tile->dashboardDetailDataLabel()) {
        UIViewTheme::applyThemeTextColorName(data, "userReportsMultipleChartColorTextA");
        UIViewTheme::applyThemeFontName(data, "dashboardSalesDataLabel");
    }
    if (auto title = tile->dashboardDetailTitleLabel()) {
        UIViewTheme::applyThemeTextColorName(title, kSalesHeaderColor);
        UIViewTheme::applyThemeFontStyle(title, 4, 2);
    }
    return tile;
}

// On phones the tiles stand side by side, on tablets one above the other. A grid 320 wide gives
// two tiles of 159.5, which with the 0.5 spacing fill 319.5 and stay in one row. A grid 130 high
// gives two of 64.5, together 129.
std::optional<ui::Size> DashboardSalesViewController::sizeForItemAtIndexPath(ui::CollectionView& view,
                                                                             ui::CollectionViewLayout&, ns::IndexPath) {
    const ui::Size size = view.bounds().size;
    // Before the first layout the bounds can be zero, and half of that less 0.5 would be negative;
    // the lower limit keeps the size valid.
    if (GlobalMethods::isIphoneDevice()) return ui::Size{std::max(0.0, size.width / 2 - 0.5), size.height};
    return ui::Size{size.width, std::max(0.0, size.height / 2 - 0.5)};
}

std::shared_ptr<ui::TableViewCell> DashboardSalesViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& table, ns::IndexPath indexPath) {
    auto row = std::dynamic_pointer_cast<SalesDimensionTableViewCell>(
        table.dequeueReusableCell(SalesDimensionTableViewCell::kReuseIdentifier, indexPath));
    if (!row) return nullptr;
    const auto index = static_cast<std::size_t>(indexPath.row);
    auto screen = dashboardParentViewController();
    // The column is read from the screen each time a row is made, so a reload is enough to show
    // another column. Without a screen the row gets an empty column name.
    row->loadDashboardObject(index < m_sorted.size() ? m_sorted[index] : nullptr,
                             screen ? screen->selectedSalesDimensionValueColumn() : std::string());
    return row;
}

ui::Float DashboardSalesViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, ns::IndexPath) {
    return GlobalMethods::isIphoneDevice() ? kSalesPhoneRowHeight : kSalesTabletRowHeight;
}

void DashboardSalesViewController::segmentedButtonsViewDidButtonTapped(SegmentedButtonsView&,
                                                                       const std::shared_ptr<ZOVButton>&,
                                                                       std::uint64_t newSegment, std::uint64_t) {
    // There are three columns, so segment 2 stands for "percentage" and an index of 3 or more is
    // ignored instead of reading past the array.
    if (newSegment >= std::size(kValueColumns)) return;
    if (auto screen = dashboardParentViewController())
        screen->setSelectedSalesDimensionValueColumn(kValueColumns[newSegment]);
    // Has to come after the screen has taken the column, because the rows read it back from there.
    // On a phone the screen just stores the name, so this reload is what changes the rows.
    if (auto table = salesDimensionsTableView()) table->reloadData();
}

void DashboardSalesViewController::applySkin() {
    ZOVViewController::applySkin();
    const bool phone = GlobalMethods::isIphoneDevice();
    UIViewTheme::applyThemeBackgroundColorName(view(), "userDashboardBackgroundColor");
    // On phones the caption and the field went with the dimension row, so both are tested before
    // they are styled.
    if (auto caption = salesDimensionFilterLabel()) {
        UIViewTheme::applyThemeTextColorName(caption, kSalesHeaderColor);
        UIViewTheme::applyThemeFontStyle(caption, 4, 2);
    }
    if (auto field = salesDimensionFilterTextField()) {
        UIViewTheme::applyLayerThemeWithColorThemeName(field, 10, "editArrowListColor", 2);
        UIViewTheme::applyLayerTheme(field, 31);
        UIViewTheme::applyThemeTextColorName(field, "editTextFontColor");
        field->applyRightImageName("downArrowButton", 1);
        field->applyRightImageFilledColorName("editArrowListColor");
        field->applyPlaceholderTextColorName("editIconsColor");
    }
    if (auto segments = salesDimensionSegmentedControlView()) {
        segments->applyThemeFontStyle(4, 2, ui::ControlStateNormal);
        if (phone) segments->applyThemeTintColorName("dashboardStatsMenuBarColor", ui::ControlStateSelected);
    }
    if (auto sort = sortSalesDimensionsButton()) {
        // Selected means ascending, as sortSalesArray sets it, and shows the up arrow; the normal
        // state shows the down arrow. Swapping the two images would make the button show the wrong
        // direction.
        sort->applyThemeImageName("pricelistNumberUpArrow", AppImageGroups::kStore, "", ui::ControlStateSelected, true,
                                  "userReportsMultipleChartColorTextB", 2);
        sort->applyThemeImageName("pricelistNumberDownArrow", AppImageGroups::kStore, "", ui::ControlStateNormal, true,
                                  "userReportsMultipleChartColorTextB", 2);
    }
    const char* lineColor = phone ? "dashboardDividersColor" : "dashboardBordersColor";
    // The outlets are locked into shared pointers for the length of the loop, and a divider that
    // no longer exists is skipped.
    for (const auto& line : {m_topLine.lock(), m_valuesBottomLine.lock(), m_tilesSeparator.lock()})
        if (line) UIViewTheme::applyThemeBackgroundColorName(line, lineColor);
    for (const auto& clear : std::vector<ui::ViewPtr>{salesValuesCollectionView(), salesDimensionsTableView()})
        if (clear) UIViewTheme::applyThemeBackgroundColorName(clear, "userDashboardBackgroundColor");
}

void DashboardSalesViewController::applyLanguage() {
    ZOVViewController::applyLanguage();
    if (auto caption = salesDimensionFilterLabel()) caption->applyTranslationKey("labelSalesPerDimension");
    if (auto field = salesDimensionFilterTextField()) field->applyTranslationKey("buttonDimension");
    if (auto segments = salesDimensionSegmentedControlView())
        segments->applyTranslationKeyArray(salesDimensionValueArray());
}
