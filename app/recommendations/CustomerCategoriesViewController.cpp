/*
 * Runs the consultation screen, on which a customer's categories and sub-categories are offered,
 * picked, reviewed and saved. Loading fills the offered categories, their sub-categories and
 * m_choice, the chosen rows keyed by category code; taps in the strip, the grid, the list or the
 * overview all open one shared picker, whose result replaces one entry of m_choice and is shown in
 * the overview. The required check, the count, the save and the hand-over to a criteria screen all
 * read m_choice. Whether the screen is single or full must be settled before its first appearance,
 * because the view tree is then cut down or wired up once, right after loading.
 */
#include "recommendations/CustomerCategoriesViewController.h"

#include <algorithm>
#include <cmath>

#include "Categories/NSStringAdditions.h"
#include "Categories/NSStringTranslationAdditions.h"
#include "Categories/UIViewBlurHelper.h"
#include "Categories/UIViewConstraints.h"
#include "EditTableViewController/EditDelegateMethodsUpdateProtocol.h"
#include "GeneralClasses/GlobalMethods.h"
#include "ModelDataPicker/ModelDataPicker.h"
#include "SetupClasses/SettingsBundle.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/AlertControllerMethods.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVCollectionView.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVView.h"
#include "recommendations/ConsultationSupport.h"
#include "recommendations/CustSubCategoriesListObject.h"
#include "recommendations/CustSubCategoryPickerViewController.h"
#include "recommendations/CustomerCategoryColletionViewCell.h"
#include "records/AppImageGroups.h"
#include "records/Club.h"
#include "records/CustParamRequiredColumn.h"
#include "records/CustParamScenario.h"
#include "records/CustRelCategory.h"
#include "records/Customer.h"
#include "records/CustomerTerm.h"
#include "records/RecordValues.h"
#include "records/Store.h"
#include "shell/AppSettings.h"
#include "ui/CollectionViewFlowLayout.h"
#include "ui/GestureRecognizer.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"
#include "ui/NavigationController.h"
#include "ui/Nib.h"
#include "ui/Storyboard.h"

using Screen = CustomerCategoriesViewController;

namespace {
constexpr const char* kSceneNibName = "CustomerCategoriesContainerView";
constexpr const char* kFemaleFaceImage = "customerConsultationsFemaleFaceImage";
constexpr const char* kMaleFaceImage = "customerConsultationsMaleFaceImage";
constexpr const char* kGenericFaceImage = "customerConsultationsGenericFaceImage";
constexpr const char* kHeaderTextColor = "editHeaderTextColor";
constexpr const char* kNavigationBarColor = "editNavigationBarBackgroundColor";
constexpr const char* kNavigationBackgroundColor = "editNavigationBackgroundColor";
constexpr const char* kNoParameterizationKey = "labelMessageNoParameterization";
constexpr const char* kDeclinedKey = "labelConsultationDeclinedGDPR";
constexpr const char* kLimitTitleKey = "alertTitleNoMoreProducts";
constexpr const char* kLimitMessageKey = "alertMessageAvailableCategoriesToSelect";
constexpr std::int64_t kScreenBottomLineLayer = 11;
constexpr std::int64_t kArrowTintIndex = 6;
// The category area's share of a tablet's width in the full view.
constexpr double kCategoryAreaShare = 0.56;
constexpr double kStripHeight = 110;
constexpr double kStripInset = 20;
constexpr double kStripInsetFewCategories = 1;
constexpr std::size_t kStripArrowThreshold = 5;
constexpr double kStripWideThreshold = 400;
constexpr double kStripGap = 15;
constexpr double kSegmentsWidth = 320;
constexpr double kSegmentsHeight = 40;
constexpr double kLanguageSelectorWidth = 145;
constexpr double kLanguageSelectorHeight = 40;
constexpr double kScreenInset = 20;
constexpr double kSelectorInset = 10;
constexpr double kCoverLabelFontStyle = 5;
constexpr const char* kSelectorChipColor = "editHeaderBackgroundColor";
// Corners of 5 points.
constexpr std::int64_t kChipCorners = 31;

// Null records are skipped, so the result can be shorter than the input and its positions must not
// be used to index back into the categories.
std::vector<std::string> codesOf(const CustCategory::Categories& categories) {
    std::vector<std::string> codes;
    for (const auto& category : categories)
        if (category) codes.push_back(textOf(category->code()));
    return codes;
}

std::string noteOf(const std::shared_ptr<CustCategoryTran>& row) {
    return row ? NSStringAdditions::getCheckedForNullOrEmpty(row->notes()) : std::string();
}
}  // namespace

// ---- The collections of the full view: the category strip and the button grid over the face picture ----

namespace consultationscreen {
// One object serves both collections of the full view and tells them apart by comparing addresses
// with the strip. Both draw on m_buttonCategories but index it differently: the strip by position,
// the grid by each category's photo_section. The screen owns this object, so it refers back to the
// screen weakly.
class CategoryCollections : public ns::Object,
                            public ui::CollectionViewDataSource,
                            public ui::CollectionViewDelegate,
                            public ui::CollectionViewDelegateFlowLayout {
public:
    explicit CategoryCollections(const std::shared_ptr<Screen>& screen) : m_screen(screen) {}

    // Whatever is not the strip is treated as the grid, and that includes every collection once
    // the screen is gone.
    bool isStrip(const ui::CollectionView& collection) const {
        auto screen = m_screen.lock();
        return screen && &collection == screen->categoriesCollectionView().get();
    }
    // Nothing is shown until loading has set m_hasCategoriesToShow. The strip then has one cell
    // per button category, while the grid has a fixed number of cells whether or not a category
    // belongs to each of them.
    long numberOfItemsInSection(ui::CollectionView& collection, long) override {
        auto screen = m_screen.lock();
        if (!screen || !screen->m_hasCategoriesToShow) return 0;
        return isStrip(collection) ? static_cast<long>(screen->m_buttonCategories.size())
                                   : static_cast<long>(screen->m_numberOfButtons);
    }
    // Grid items count from 0 and photo_section counts from 1, so a category with photo_section 5
    // belongs to item 4. With 9 grid cells a category with photo_section 12 matches none of them,
    // yet it still appears in the strip. Null is a normal answer for a grid cell that has no
    // category, and callers have to expect it.
    std::shared_ptr<CustCategory> categoryAt(const ui::CollectionView& collection, ns::IndexPath path) const {
        auto screen = m_screen.lock();
        if (!screen || screen->m_buttonCategories.empty() || path.item() < 0) return nullptr;
        const auto& buttons = screen->m_buttonCategories;
        if (isStrip(collection))
            return static_cast<std::size_t>(path.item()) < buttons.size()
                       ? buttons[static_cast<std::size_t>(path.item())]
                       : nullptr;
        // A grid position shows the first button category placed there.
        for (const auto& category : buttons)
            if (category && category->photo_section().isNumber() &&
                category->photo_section().integerValue() == path.item() + 1)
                return category;
        return nullptr;
    }
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView& collection,
                                                                   ns::IndexPath path) override {
        const bool strip = isStrip(collection);
        // The identifier keeps strip cells and grid cells in separate reuse pools although both
        // are the same class.
        auto cell = std::dynamic_pointer_cast<CustomerCategoryColletionViewCell>(
            collection.dequeueReusableCell(strip ? CustomerCategoryColletionViewCell::kStripIdentifier
                                                 : CustomerCategoryColletionViewCell::kButtonIdentifier,
                                           path));
        if (!cell) return nullptr;
        cell->setIsButton(!strip);
        // A grid position without a category passes null on purpose, which replaces the category a
        // reused cell held before.
        cell->setModelObject(categoryAt(collection, path));
        return cell;
    }
    void didSelectItemAtIndexPath(ui::CollectionView& collection, ns::IndexPath path) override {
        auto screen = m_screen.lock();
        // Cells without a category do nothing when tapped, but the deselection below runs for them
        // too, so no cell stays selected and every one can be tapped again.
        if (auto category = categoryAt(collection, path); screen && category)
            screen->pushCustSubCategoriesModelDataPickerForCustCategory(category);
        collection.deselectItemAtIndexPath(path, false);
    }
    // The strip shows four columns in one row above a width of 400, otherwise two columns in two
    // rows. At 600 x 110 a cell is (600 - 15) / 4 = 146.25 by 109; at exactly 400 wide it is 192.5
    // by 54. The subtracted point leaves room for the layouts' spacing of 1, and the lower bound
    // of 0 covers bounds that are still empty before the first layout pass.
    std::optional<ui::Size> sizeForItemAtIndexPath(ui::CollectionView& collection, ui::CollectionViewLayout&,
                                                   ns::IndexPath) override {
        auto screen = m_screen.lock();
        const ui::Size size = collection.bounds().size;
        if (isStrip(collection)) {
            const double columns = size.width > kStripWideThreshold ? 4 : 2;
            const double rows = size.width > kStripWideThreshold ? 1 : 2;
            return ui::Size{static_cast<ui::Float>(std::max(0.0, (size.width - kStripGap) / columns)),
                            static_cast<ui::Float>(std::max(0.0, size.height / rows - 1))};
        }
        // The side is the square root of the button count, so a square count gives whole columns:
        // 9 buttons give 3, and a grid 600 wide gets cells of 600 / 3 - 1 = 199, which with two
        // gaps of 1 take up 599.
        const double side = std::sqrt(static_cast<double>(screen ? screen->m_numberOfButtons : kDefaultGridButtons));
        return ui::Size{static_cast<ui::Float>(std::max(0.0, size.width / side - 1)),
                        static_cast<ui::Float>(std::max(0.0, size.height / side - 1))};
    }

private:
    static constexpr std::int64_t kDefaultGridButtons = Screen::kDefaultNumberOfButtons;
    std::weak_ptr<Screen> m_screen;
};
}  // namespace consultationscreen

// ---- The scene ----

struct CustomerCategoriesViewControllerNib {
    // The complete tablet layout is built on every device; setUpSingleView later removes what a
    // single view does not need. The owner has to be the screen for the outlets to be connected.
    // With another owner the views are still built and returned, but nobody holds references to
    // them.
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>& owner) {
        auto root = ui::View::create<ZOVView>(ui::Rect(0, 0, 1024, 768));
        auto screen = std::dynamic_pointer_cast<Screen>(owner);
        auto area = ui::View::create<ZOVView>();
        auto header = ui::View::create<ZOVView>();
        // The order of the items fixes the segment numbers, and applyLanguage and showListView
        // address the segments through kImageSegment and kListSegment. Changing the order here
        // means changing those constants too.
        auto segments =
            SegmentedButtonsView::createWithItems<SegmentedButtonsView>({"labelImageView", "labelListView"});
        auto container = ui::View::create<ZOVView>();
        auto face = ui::View::create<ZOVImageView>();
        auto grid = ui::View::create<ZOVCollectionView>();
        auto strip = ui::View::create<ZOVCollectionView>();
        auto list = ui::View::create<ZOVTableView>();
        auto separator = ui::View::create<ZOVView>();
        auto overviewArea = ui::View::create<ZOVView>();
        auto overviewHeader = ui::View::create<ZOVView>();
        auto title = ui::View::create<ZOVLabel>();
        auto overview = ui::View::create<CustomerCategoryOverViewTableView>();
        auto pickerArea = ui::View::create<ZOVView>();
        // The order of adding is the stacking order. The picker area comes last because it is
        // pinned over the category area and has to lie on top of it when shown.
        for (const ui::ViewPtr& v : std::vector<ui::ViewPtr>{area, separator, overviewArea, pickerArea}) {
            v->setTranslatesAutoresizingMaskIntoConstraints(false);
            root->addSubview(v);
        }
        for (const ui::ViewPtr& v : std::vector<ui::ViewPtr>{header, container, list}) {
            v->setTranslatesAutoresizingMaskIntoConstraints(false);
            area->addSubview(v);
        }
        segments->setTranslatesAutoresizingMaskIntoConstraints(false);
        header->addSubview(segments);
        // The grid is added after the face picture, since it covers the same rectangle and must
        // receive the touches.
        for (const ui::ViewPtr& v : std::vector<ui::ViewPtr>{face, grid, strip}) {
            v->setTranslatesAutoresizingMaskIntoConstraints(false);
            container->addSubview(v);
        }
        for (const ui::ViewPtr& v : std::vector<ui::ViewPtr>{overviewHeader, overview}) {
            v->setTranslatesAutoresizingMaskIntoConstraints(false);
            overviewArea->addSubview(v);
        }
        title->setTranslatesAutoresizingMaskIntoConstraints(false);
        overviewHeader->addSubview(title);
        // The list and the image view occupy the same place, so only one of them may be visible;
        // the list starts hidden and showListView swaps them. The picker area stays transparent
        // until a category is opened.
        list->setAlpha(0);
        pickerArea->setAlpha(0);
        face->setContentMode(ui::ViewContentMode::ScaleToFill);
        const auto guide = root->safeAreaLayoutGuide();
        auto headerHeight = header->heightAnchor().constraintEqualToConstant(Screen::kHeaderHeight);
        auto overviewHeaderHeight = overviewHeader->heightAnchor().constraintEqualToConstant(Screen::kHeaderHeight);
        auto stripLeading = strip->leadingAnchor().constraintEqualToAnchor(container->leadingAnchor(), kStripInset);
        // These constraints are kept apart because single view has to release them as a group:
        // they size the category area and hang the overview's leading edge on the separator. In a
        // safe area 1000 wide the category area takes 560, the separator 1 and the overview the
        // remaining 439.
        std::vector<ui::LayoutConstraintPtr> fullView{
            area->topAnchor().constraintEqualToAnchor(guide->topAnchor()),
            area->leadingAnchor().constraintEqualToAnchor(guide->leadingAnchor()),
            guide->bottomAnchor().constraintEqualToAnchor(area->bottomAnchor()),
            area->widthAnchor().constraintEqualToAnchor(guide->widthAnchor(),
                                                        static_cast<ui::Float>(kCategoryAreaShare), 0),
            separator->topAnchor().constraintEqualToAnchor(guide->topAnchor()),
            separator->leadingAnchor().constraintEqualToAnchor(area->trailingAnchor()),
            separator->widthAnchor().constraintEqualToConstant(1),
            guide->bottomAnchor().constraintEqualToAnchor(separator->bottomAnchor()),
            overviewArea->leadingAnchor().constraintEqualToAnchor(separator->trailingAnchor()),
        };
        ui::LayoutConstraint::activateConstraints(fullView);
        // Everything activated here is independent of the chosen mode, which is why it is not
        // stored. The strip has a fixed height and the face picture takes the rest, so a container
        // 700 high gives 590 to the picture and 110 to the strip. The grid follows all four edges
        // of the picture, which keeps its cells over the same parts of the face at any size.
        ui::LayoutConstraint::activateConstraints({
            overviewArea->topAnchor().constraintEqualToAnchor(guide->topAnchor()),
            guide->trailingAnchor().constraintEqualToAnchor(overviewArea->trailingAnchor()),
            guide->bottomAnchor().constraintEqualToAnchor(overviewArea->bottomAnchor()),
            // Category area: header bar, then the image view or the list in the same place.
            header->topAnchor().constraintEqualToAnchor(area->topAnchor()),
            header->leadingAnchor().constraintEqualToAnchor(area->leadingAnchor()),
            area->trailingAnchor().constraintEqualToAnchor(header->trailingAnchor()),
            headerHeight,
            segments->centerXAnchor().constraintEqualToAnchor(header->centerXAnchor()),
            segments->centerYAnchor().constraintEqualToAnchor(header->centerYAnchor()),
            segments->widthAnchor().constraintEqualToConstant(kSegmentsWidth),
            segments->heightAnchor().constraintEqualToConstant(kSegmentsHeight),
            container->topAnchor().constraintEqualToAnchor(header->bottomAnchor()),
            container->leadingAnchor().constraintEqualToAnchor(area->leadingAnchor()),
            area->trailingAnchor().constraintEqualToAnchor(container->trailingAnchor()),
            area->bottomAnchor().constraintEqualToAnchor(container->bottomAnchor()),
            list->topAnchor().constraintEqualToAnchor(container->topAnchor()),
            list->leadingAnchor().constraintEqualToAnchor(container->leadingAnchor()),
            container->trailingAnchor().constraintEqualToAnchor(list->trailingAnchor()),
            container->bottomAnchor().constraintEqualToAnchor(list->bottomAnchor()),
            // Image view: the face picture with the grid over it, the strip below.
            face->topAnchor().constraintEqualToAnchor(container->topAnchor()),
            face->leadingAnchor().constraintEqualToAnchor(container->leadingAnchor()),
            container->trailingAnchor().constraintEqualToAnchor(face->trailingAnchor()),
            strip->topAnchor().constraintEqualToAnchor(face->bottomAnchor()),
            grid->topAnchor().constraintEqualToAnchor(face->topAnchor()),
            grid->leadingAnchor().constraintEqualToAnchor(face->leadingAnchor()),
            face->trailingAnchor().constraintEqualToAnchor(grid->trailingAnchor()),
            face->bottomAnchor().constraintEqualToAnchor(grid->bottomAnchor()),
            stripLeading,
            container->trailingAnchor().constraintEqualToAnchor(strip->trailingAnchor(), kStripInset),
            container->bottomAnchor().constraintEqualToAnchor(strip->bottomAnchor()),
            strip->heightAnchor().constraintEqualToConstant(kStripHeight),
            // Overview area: its header (title, language selector), then the overview.
            overviewHeader->topAnchor().constraintEqualToAnchor(overviewArea->topAnchor()),
            overviewHeader->leadingAnchor().constraintEqualToAnchor(overviewArea->leadingAnchor()),
            overviewArea->trailingAnchor().constraintEqualToAnchor(overviewHeader->trailingAnchor()),
            overviewHeaderHeight,
            title->leadingAnchor().constraintEqualToAnchor(overviewHeader->leadingAnchor(), kScreenInset),
            title->centerYAnchor().constraintEqualToAnchor(overviewHeader->centerYAnchor()),
            overview->topAnchor().constraintEqualToAnchor(overviewHeader->bottomAnchor()),
            overview->leadingAnchor().constraintEqualToAnchor(overviewArea->leadingAnchor()),
            overviewArea->trailingAnchor().constraintEqualToAnchor(overview->trailingAnchor()),
            overviewArea->bottomAnchor().constraintEqualToAnchor(overview->bottomAnchor()),
            // The sub-categories open over the category area.
            pickerArea->topAnchor().constraintEqualToAnchor(area->topAnchor()),
            pickerArea->leadingAnchor().constraintEqualToAnchor(area->leadingAnchor()),
            area->trailingAnchor().constraintEqualToAnchor(pickerArea->trailingAnchor()),
            area->bottomAnchor().constraintEqualToAnchor(pickerArea->bottomAnchor()),
        });
        // Three constraints are handed over with the views because their constants change later:
        // both header heights, and the strip's leading inset.
        if (screen) {
            screen->m_categoriesContainerView = area;
            screen->m_headerView = header;
            screen->m_segments = segments;
            screen->m_containerView = container;
            screen->m_faceImageView = face;
            screen->m_buttonsCollectionView = grid;
            screen->m_categoriesCollectionView = strip;
            screen->m_custCategoriesTableView = list;
            screen->m_separator = separator;
            screen->m_overviewContainerView = overviewArea;
            screen->m_overviewHeaderView = overviewHeader;
            screen->m_overviewHeaderTitleLabel = title;
            screen->m_overview = overview;
            screen->m_pickerArea = pickerArea;
            screen->m_headerHeight = headerHeight;
            screen->m_overviewHeaderHeight = overviewHeaderHeight;
            screen->m_stripLeading = stripLeading;
            screen->m_fullViewConstraints = fullView;
        }
        return {root};
    }
};

namespace {
// Registration happens as a side effect of static initialisation, so the scene can be created
// before any other code has mentioned this class.
const bool kCustomerCategoriesSceneRegistered = (Screen::registerStoryboardScene(), true);
[[maybe_unused]] const ns::Class& kCustomerCategoriesViewControllerRegistered = Screen::staticClass();
}  // namespace

void Screen::registerStoryboardScene() {
    // The static guard makes repeated calls harmless; static initialisation and the class factory
    // below both come through here.
    static const bool registered = [] {
        ui::Nib::registerNib(kSceneNibName, &CustomerCategoriesViewControllerNib::build);
        ui::Storyboard::registerViewController(*storyboardName(), *storyboardIdentifier(), [] {
            // postInit is called after make_shared has finished, when shared_from_this works and
            // virtual calls reach the overrides. A constructor could offer neither.
            auto screen = std::make_shared<Screen>();
            screen->setNibName(kSceneNibName);
            screen->postInit();
            return screen;
        });
        return true;
    }();
    (void)registered;
    (void)kCustomerCategoriesSceneRegistered;
}

const ns::Class& Screen::staticClass() {
    static const ns::Class cls(kClassName, &ZOVCustomerViewController::staticClass(), [] {
        // Creating a screen through its class must work at any time, so the scene is registered
        // before it is requested from the storyboard.
        registerStoryboardScene();
        return std::static_pointer_cast<ns::Object>(ZOVViewController::newFromStoryboard<Screen>());
    });
    return cls;
}
const ns::Class& Screen::objectClass() const { return staticClass(); }

// Valid only while a shared_ptr owns the screen, so it must not be used from the constructor or
// the destructor.
std::shared_ptr<Screen> Screen::self() { return std::static_pointer_cast<Screen>(shared_from_this()); }

// ---- Set-up ----

void Screen::postInit() {
    ZOVCustomerViewController::postInit();
    // This is only the default by device. setIsFromCriteria may still turn a tablet's screen into
    // a single view.
    m_shouldBeSingleView = GlobalMethods::isIphoneDevice();
}

// Call this before the view loads: viewDidLoad chooses the bar buttons from the flag, and the
// first appearance chooses the layout. Passing false clears only the criteria flag; a single view
// requested by an earlier true stays in force.
void Screen::setIsFromCriteria(bool fromCriteria) {
    m_isFromCriteria = fromCriteria;
    if (fromCriteria) m_shouldBeSingleView = true;
}

void Screen::setCustomer(const std::shared_ptr<Customer>& customer) {
    ZOVCustomerViewController::setCustomer(customer);
}

void Screen::viewDidLoad() {
    ZOVCustomerViewController::viewDidLoad();
    m_shouldContinueToOtherViewController = true;
    auto nav = navigationController();
    // The screen counts as top when it is the first controller of its navigation stack. Only then
    // does it bring its own Cancel and Save buttons. In criteria mode it gets a Back button
    // instead, and in the remaining case it leaves the bar as it is.
    const bool top = nav && !nav->viewControllers().empty() && nav->viewControllers().front().get() == this;
    auto bar = zovNavigationItem();
    if (m_isFromCriteria) {
        bar->addNavigationItemType(ZOVNavigationItemMethods::kBack);
        bar->applyNavigationTitle(kTitleKey);
    } else if (top) {
        bar->addNavigationItemType(ZOVNavigationItemMethods::kCancel);
        bar->addNavigationItemType(ZOVNavigationItemMethods::kSave);
        // Save starts disabled because nothing has changed yet; selectionDidChange enables it.
        bar->rightBarButtonEnable(false);
        bar->applyNavigationTitle(kTitleKey);
    }
    if (auto overview = categoriesOverviewTableView()) overview->setShouldBeSingleView(m_shouldBeSingleView);
}

void Screen::viewWillAppearForFirstTime() {
    ZOVCustomerViewController::viewWillAppearForFirstTime();
    // Loading has to come before the set-up: setUpFullView reads m_buttonCategories to choose the
    // first segment and to decide whether the strip needs arrows. The reload made during loading
    // cannot reach the strip, grid and list, which have no data source yet, so they are reloaded
    // again further down.
    initializeDictionariesForCustomerAndClub();
    if (m_shouldBeSingleView)
        setUpSingleView();
    else
        setUpFullView();
    if (auto overview = categoriesOverviewTableView()) overview->setShouldBeSingleView(m_shouldBeSingleView);
    reloadCategoryViews();
    if (auto overview = categoriesOverviewTableView()) overview->reloadData();
}

void Screen::setUpSingleView() {
    // Only the overview stays: it takes the whole screen.
    ui::LayoutConstraint::deactivateConstraints(m_fullViewConstraints);
    if (auto title = overviewHeaderTitleLabel()) title->removeFromSuperview();
    if (auto separator = separatorImageContainerView()) separator->removeFromSuperview();
    if (auto area = categoriesContainerView()) area->removeFromSuperview();
    if (auto picker = m_pickerArea.lock()) picker->removeFromSuperview();
    if (auto height = m_headerHeight.lock()) height->setConstant(kHeaderHeight);
    if (auto overviewArea = overviewContainerView()) {
        const auto guide = view()->safeAreaLayoutGuide();
        ui::LayoutConstraint::activateConstraints(
            {overviewArea->leadingAnchor().constraintEqualToAnchor(guide->leadingAnchor())});
    }
    if (auto overview = categoriesOverviewTableView()) {
        // With the strip, grid and list gone, the overview is the only way to reach the picker.
        // Its header buttons report to this screen, which opens the tapped category.
        overview->setShouldHaveHeaderButtons(true);
        overview->setOverviewDictionaryDelegate(
            std::static_pointer_cast<CustomerCategoryOverViewTableViewDelegate>(self()));
    }
}

void Screen::setUpFullView() {
    if (auto container = containerView()) container->setClipsToBounds(true);
    // The screen has to hold this object itself, and the collections are only given it as data
    // source and delegate. It must exist before the loop below hands it out.
    m_collections = std::make_shared<consultationscreen::CategoryCollections>(self());
    const auto factory = [] {
        return std::static_pointer_cast<ui::CollectionViewCell>(
            ZOVCollectionViewCell::newFromXibName<CustomerCategoryColletionViewCell>(
                std::string(CustomerCategoryColletionViewCell::kNibName)));
    };
    CustomerCategoryColletionViewCell::registerNib();
    // Both identifiers are registered on both collections with the same factory, so one loop
    // serves the two and the adapter alone decides which identifier to ask for.
    for (const auto& collection : {buttonsCollectionView(), categoriesCollectionView()}) {
        if (!collection) continue;
        collection->registerCell(CustomerCategoryColletionViewCell::kStripIdentifier, factory);
        collection->registerCell(CustomerCategoryColletionViewCell::kButtonIdentifier, factory);
        collection->setDataSource(m_collections);
        collection->setDelegate(m_collections);
    }
    if (auto grid = buttonsCollectionView()) grid->setBackgroundColor(ui::Color::clearColor());
    if (auto list = custCategoriesTableView()) {
        CustomerCategoriesTableViewCell::registerNib();
        list->registerNib(CustomerCategoriesTableViewCell::kNibName, CustomerCategoriesTableViewCell::kIdentifier);
        list->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self()));
        list->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self()));
        list->setBounces(false);
        list->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    }
    const std::int64_t setting = AppSettings::customerCategoriesNumberOfButtons();
    // A missing or unusable setting gives the 3 x 3 grid rather than a grid of no cells or of endless ones.
    m_numberOfButtons = setting > 0 ? setting : kDefaultNumberOfButtons;
    // The delegate is set before the first tap so that the tap can report back to this screen.
    // showListView below puts the same state in place directly, so the right view is visible at
    // once without waiting for the animation, and also when there is no segment control. With no
    // button categories there is nothing for the image view to show, so the list comes first.
    if (auto segments = changeViewSegmentedControl()) {
        segments->setDelegate(std::static_pointer_cast<SegmentedButtonsViewDelegate>(self()));
        segments->tapButtonAtSegment(m_buttonCategories.empty() ? kListSegment : kImageSegment);
    }
    showListView(m_buttonCategories.empty());
    if (auto strip = categoriesCollectionView()) {
        // A wide strip shows four cells at a time, so scrolling arrows are worth having from the
        // fifth category on. With four or fewer, the leading inset shrinks from 20 to 1 and no
        // arrows are created; with five or more, the inset set by the nib stays.
        if (m_buttonCategories.size() < kStripArrowThreshold) {
            if (auto leading = categoriesCollectionViewLeadingConstraint())
                leading->setConstant(kStripInsetFewCategories);
        } else {
            strip->enableArrowIndicatorsForScrollDirection(1, ui::Size{12, 32}, false);
            for (const auto& arrow : {strip->priorArrowIndicatorButton(), strip->nextArrowIndicatorButton()}) {
                if (!arrow) continue;
                const bool prior = arrow == strip->priorArrowIndicatorButton();
                arrow->applyThemeImageName(prior ? consultation::kLeftArrowImage : consultation::kRightArrowImage,
                                           consultation::kGlobalImages, std::nullopt, ui::ControlStateNormal, true,
                                           UIColorSkin::getColorThemeNameForIndex(kArrowTintIndex),
                                           consultation::kBackColors);
            }
        }
    }
    m_swipeGesture = ui::GestureRecognizer::create<ui::SwipeGestureRecognizer>();
    m_swipeGesture->setDirection(ui::SwipeGestureRecognizerDirectionLeft);
    // The screen owns the recognizer, so its handler holds the screen weakly to avoid a cycle.
    std::weak_ptr<Screen> weak = self();
    m_swipeGesture->addTarget(weak, [weak](ui::GestureRecognizer& recognizer) {
        // Only the end of the gesture counts; reacting to other states as well could switch the
        // view more than once for one swipe.
        if (recognizer.state() != ui::GestureRecognizerState::Ended) return;
        if (auto screen = weak.lock()) screen->swipeSegmentationControl();
    });
    view()->addGestureRecognizer(m_swipeGesture);
    if (auto selector = languageSelectionView()) selector->shouldHaveUpArrowButton();
    embedNavigationController();
}

// Builds the tablet's own navigation stack inside the picker area. A blank controller is its root,
// so the picker can be pushed on top of it and popped again. From then on a non-null
// m_ipadNavigation also tells the picking code that the picker opens inside the screen and not
// over it. The area stays transparent until then.
void Screen::embedNavigationController() {
    auto area = m_pickerArea.lock();
    if (!area || m_ipadNavigation) return;
    m_ipadNavigation = ZOVNavigationController::createWithRoot(ZOVViewController::create<ZOVViewController>());
    setChildViewController(m_ipadNavigation, area, ns::Value());
    m_ipadNavigation->view()->setAlpha(1);
    area->setAlpha(0);
}

// ---- Records in the screen's language ----

CustCategory::Categories Screen::getSortedCustCategoriesForCurrentLanguageWithCodes(
    const std::vector<std::string>& codes) {
    // The cached records serve only the language of the settings. When the screen has been
    // switched to another language, the records are fetched for that language, or the user would
    // see texts in the wrong one.
    if (currentLanguage() == textOf(SettingsBundle::languageSelection()))
        return CustCategory::getSortedCachedCustCategoriesWithCodes(codes);
    return CustCategory::fetchAllActiveCustCategoriesForCodesArray(codes, currentLanguage());
}

CustSubCategory::SubCategories Screen::getSortedCustSubCategoriesForCurrentLanguageWithCodes(
    const std::vector<std::string>& codes) {
    // Sub-categories make the same choice between cache and fetch, so that both kinds of record on
    // the screen are in one language.
    if (currentLanguage() == textOf(SettingsBundle::languageSelection()))
        return CustSubCategory::getCachedCustSubCategoriesWithCodes(codes);
    return CustSubCategory::fetchActiveCustSubCategoriesForCodes(codes, currentLanguage());
}

// An empty result covers three cases alike: no club selected, a club that is not cached, and a
// club without a category. Loading then offers nothing, and checkAccessGate blocks the screen.
std::string Screen::clubCategory() const {
    if (m_selectedClub.empty()) return std::string();
    auto club = Club::cachedClubWithCode(m_selectedClub);
    return club ? textOf(club->clubcategory()) : std::string();
}

// Finds only categories that are offered, meaning those with at least one sub-category. For the
// others it returns null, and the caller needs a fallback.
std::shared_ptr<CustCategory> Screen::categoryWithCode(const std::string& code) const {
    for (const auto* list : {&m_listCategories, &m_buttonCategories})
        for (const auto& category : *list)
            if (category && textOf(category->code()) == code) return category;
    return nullptr;
}

// ---- Load ----

void Screen::initializeDictionariesForCustomerAndClub() {
    m_subCategories.clear();
    m_choice.clear();
    // From here on an empty m_choice means that nothing is chosen, as opposed to not loaded;
    // customerSelectedCategoriesTransMutableDictionary tells the two apart by this flag.
    m_hasChoice = true;
    CustCategory::Categories lists, buttons, categories;
    CustCategoryTran::ChoicesByCategory overview;
    const std::string set = clubCategory();
    if (!set.empty()) {
        categories = getSortedCustCategoriesForCurrentLanguageWithCodes(
            CustRelCategory::getCachedCustRelCategoriesForClubCategory(set));
        CustCategoryTran::Choices stored;
        // In criteria mode the starting choice is the one handed in, and the customer's stored
        // rows are not read. Otherwise the rows are fetched by customer code, so a customer whose
        // code is not a string yet starts with no choice.
        if (m_isFromCriteria)
            stored = m_criteriaChoice.value_or(CustCategoryTran::Choices{});
        else if (auto shown = customer(); shown && shown->code().isString())
            stored = CustCategoryTran::fetchCustCategoryTransForCustomer(shown->code().stringValue(), set);
        for (const auto& category : categories) {
            if (!category) continue;
            const std::string code = textOf(category->code());
            if (m_shouldBeSingleView) {
                // Indexing creates an empty entry on purpose, because the single view lists every
                // category, chosen or not. As a result an entry in m_choice does not prove a
                // choice in that mode; the rows have to be looked at.
                m_choice[code];
                overview[code];
            }
            // A criteria search may combine several sub-categories, so the record's own limit to
            // one is overridden here. Every later refetch has to repeat this, since it brings new
            // records.
            if (m_isFromCriteria) category->setMultiselect(ns::Value(1));
            auto subs = getSortedCustSubCategoriesForCurrentLanguageWithCodes(
                CustRelCategory::getCachedCustRelCategoriesForClubCategory(set, code));
            // Only a category with sub-categories is offered. A numeric photo_section other than 0
            // puts it among the buttons: 3 goes to the grid and strip, while 0 or a missing value
            // goes to the list.
            if (!subs.empty()) {
                const ns::Value section = category->photo_section();
                (section.isNumber() && section.integerValue() != 0 ? buttons : lists).push_back(category);
                m_subCategories[code] = subs;
            }
            // Stored rows are taken over only for categories whose active value is the number 1.
            // The check comes after the sorting into buttons and lists, so it does not affect what
            // is offered.
            if (!(category->active().isNumber() && category->active().integerValue() == 1)) continue;
            CustCategoryTran::Choices rows, copies;
            for (const auto& row : stored) {
                if (!row || textOf(row->cc_code()) != code) continue;
                // Each row finds its sub-category record on first use.
                rows.push_back(row);
                // The overview receives copies here while m_choice keeps the fetched rows, so the
                // two do not share row objects after loading.
                auto copy = std::make_shared<CustCategoryTran>();
                copy->copyFromModel(row.get());
                copies.push_back(copy);
            }
            if (!rows.empty()) {
                m_choice[code] = rows;
                overview[code] = copies;
            }
        }
    }
    // In full view m_choice has entries only for categories with rows, so counting the keys leaves
    // just the chosen ones. The loop walks the sorted categories and not the map, which keeps
    // their display order instead of ordering them by code.
    if (!m_shouldBeSingleView) {
        CustCategory::Categories chosen;
        for (const auto& category : categories)
            if (category && m_choice.count(textOf(category->code()))) chosen.push_back(category);
        categories = chosen;
    }
    refreshCategoriesTableViewWithOverViewDictionary(overview, categories);
    m_listCategories = lists;
    m_buttonCategories = buttons;
    m_hasCategoriesToShow = true;
    // The selector is offered for the languages of the categories on offer, lists and buttons
    // together. An empty list also has an effect: it removes the overview's header.
    initializeLanguageSelector(lists.empty() && buttons.empty() ? CustCategory::Categories{} : [&] {
        CustCategory::Categories all = lists;
        all.insert(all.end(), buttons.begin(), buttons.end());
        return all;
    }());
    // Set only after the lists are in place, because didLanguageUpdated uses it to ignore language
    // changes that arrive before there is anything to translate.
    m_loaded = true;
    reloadCategoryViews();
}

// Shows a selector only if several conditions hold together: the screen is not in criteria mode,
// categories are on offer, languages exist for them and the selector accepts those. A new customer
// in a store with a use_lang_in_edit_customer value gets none. Every other outcome falls through
// to the end, where the header is taken away so that the overview can use its space.
void Screen::initializeLanguageSelector(const CustCategory::Categories& categories) {
    auto store = Store::getCashedCurrentLoggedInStore();
    auto shown = customer();
    const bool storeLanguagesForNew =
        store && !ns::isBlank(textOf(store->use_lang_in_edit_customer())) && shown && shown->isNew();
    bool placed = false;
    if (!m_isFromCriteria && !categories.empty() && !storeLanguagesForNew) {
        auto languages = CustCategoryLangDescr::fetchAllActiveCustCategoriesLanguagesCodes(codesOf(categories));
        if (languages && !languages->empty()) {
            std::sort(languages->begin(), languages->end());
            auto selector =
                LanguageSelectionView::create(ui::Rect(0, 0, kLanguageSelectorWidth, kLanguageSelectorHeight));
            ns::Error error;
            if (selector->initializeLanguageSelectionViewForLanguagesCodes(*languages, currentLanguage(), &error)) {
                selector->setLanguageSelectionDelegate(std::static_pointer_cast<LanguageSelectionViewDelegate>(self()));
                selector->setContainerViewController(self());
                // The strong reference keeps the selector alive even when there is no header to
                // add it to; it is dropped again below if no selector was placed.
                m_languageSelectorKept = selector;
                m_languageSelectionView = selector;
                if (auto header = overviewHeaderView()) {
                    // The selector is drawn for a bar: it sits on a chip of the header colour in the overview's
                    // header.
                    auto chip = ui::View::create<ZOVView>();
                    chip->setTranslatesAutoresizingMaskIntoConstraints(false);
                    selector->setTranslatesAutoresizingMaskIntoConstraints(false);
                    chip->addSubview(selector);
                    header->addSubview(chip);
                    m_languageChip = chip;
                    // Inside this block the name placed means the list of constraints and hides
                    // the flag declared above; the flag is set after the block has ended. The chip
                    // comes out 10 + 145 + 10 = 165 wide.
                    std::vector<ui::LayoutConstraintPtr> placed{
                        selector->topAnchor().constraintEqualToAnchor(chip->topAnchor()),
                        chip->bottomAnchor().constraintEqualToAnchor(selector->bottomAnchor()),
                        selector->leadingAnchor().constraintEqualToAnchor(chip->leadingAnchor(), kSelectorInset),
                        chip->trailingAnchor().constraintEqualToAnchor(selector->trailingAnchor(), kSelectorInset),
                        selector->widthAnchor().constraintEqualToConstant(kLanguageSelectorWidth),
                        header->trailingAnchor().constraintEqualToAnchor(chip->trailingAnchor(), kSelectorInset),
                    };
                    // In single view the chip fills the header with 10 points above and below, so
                    // its height follows the header's. In full view the chip has a fixed height of
                    // 40 and is centred, because the header also carries the title.
                    if (m_shouldBeSingleView) {
                        if (auto height = m_overviewHeaderHeight.lock()) height->setConstant(kHeaderHeight);
                        placed.push_back(
                            chip->topAnchor().constraintEqualToAnchor(header->topAnchor(), kSelectorInset));
                        placed.push_back(
                            header->bottomAnchor().constraintEqualToAnchor(chip->bottomAnchor(), kSelectorInset));
                        UIViewTheme::applyLayerTheme(header, kScreenBottomLineLayer);
                    } else {
                        placed.push_back(chip->centerYAnchor().constraintEqualToAnchor(header->centerYAnchor()));
                        placed.push_back(chip->heightAnchor().constraintEqualToConstant(kLanguageSelectorHeight));
                    }
                    ui::LayoutConstraint::activateConstraints(placed);
                    UIViewTheme::applyThemeBackgroundColorName(chip, kSelectorChipColor);
                    UIViewTheme::applyLayerTheme(chip, kChipCorners);
                }
                placed = true;
            }
        }
    }
    if (placed) return;
    // Without a language to offer, the overview has no header.
    if (auto selector = languageSelectionView()) selector->removeFromSuperview();
    if (m_languageChip) m_languageChip->removeFromSuperview();
    m_languageSelectorKept.reset();
    if (auto header = overviewHeaderView()) {
        // Removing the header also removes the edge from which the overview hangs, so the overview
        // is pinned to the top of its container afterwards. Without that it would have no top
        // position.
        if (auto height = m_overviewHeaderHeight.lock()) height->setConstant(0);
        header->removeFromSuperview();
        if (auto overview = categoriesOverviewTableView(); overview && overviewContainerView())
            ui::LayoutConstraint::activateConstraints(
                {overview->topAnchor().constraintEqualToAnchor(overviewContainerView()->topAnchor())});
    }
}

void Screen::refreshCategoriesTableViewWithOverViewDictionary(const CustCategoryTran::ChoicesByCategory& overview,
                                                              const CustCategory::Categories& categories) {
    auto list = categoriesOverviewTableView();
    if (!list) return;
    // The heights are reset before the new content arrives, so none worked out for the earlier
    // rows is applied to the new ones. The reload comes last because it reads the dictionary just
    // set.
    list->resetAllTableViewCellHeight();
    list->setOverviewDictionary(overview, categories);
    list->reloadData();
}

// In full view only categories with an entry in m_choice belong in the overview; in single view
// all of them do, so the list passes through unchanged. This relies on the picker handler removing
// emptied entries in full view.
CustCategory::Categories Screen::filteredForFullView(const CustCategory::Categories& categories) const {
    if (m_shouldBeSingleView) return categories;
    CustCategory::Categories kept;
    for (const auto& category : categories)
        if (category && m_choice.count(textOf(category->code()))) kept.push_back(category);
    return kept;
}

void Screen::reloadCategoryViews() {
    // Views without a data source are skipped. That is the normal state during loading, which runs
    // before setUpFullView, and it makes this a harmless call in single view.
    if (auto list = custCategoriesTableView(); list && list->dataSource()) list->reloadData();
    for (const auto& collection : {buttonsCollectionView(), categoriesCollectionView()})
        if (collection && collection->dataSource()) collection->reloadData();
}

// ---- Picking ----

const std::shared_ptr<CustSubCategoryPickerViewController>& Screen::custSubCategoryDataPickerVC() {
    // The picker is created on first use and then reused for every category. Its contents are
    // therefore replaced at each opening, and a single pointer comparison is enough to recognise
    // its callbacks.
    if (!m_picker) {
        m_picker = ZOVViewController::newFromXib<CustSubCategoryPickerViewController>();
        m_picker->setModelDataPickerDelegate(std::static_pointer_cast<ModelDataPickerViewControllerDelegate>(self()));
        auto config = ModelDataPicker::initWithPickerClassString("CustSubCategory", ns::Array{});
        config->setCellHeight(60);
        m_picker->setModelDataPicker(config);
        m_picker->setShouldDismissOnDemand(true);
        m_picker->setShouldShowHideSearchForResultsCount(true);
    }
    return m_picker;
}

// Opens the picker for one category. It builds an entry for every sub-category, marks those
// already chosen and remembers the category's code, under which the Done handler will file the
// result.
void Screen::pushCustSubCategoriesModelDataPickerForCustCategory(const std::shared_ptr<CustCategory>& category) {
    if (!category) return;
    // The embedded stack wins when there is one, so on a tablet the picker opens inside the
    // screen. Otherwise the screen's own navigation controller is used, with the plain one as the
    // last resort.
    std::shared_ptr<ui::NavigationController> nav = m_ipadNavigation;
    if (!nav) nav = zovNavigationController();
    if (!nav) nav = navigationController();
    if (!nav) return;
    const auto& picker = custSubCategoryDataPickerVC();
    // A second tap while the picker is on the stack must not push the same controller again. The
    // check has to stay before the category code is stored: otherwise the open picker's result
    // would be filed under the category tapped second.
    const auto& stack = nav->viewControllers();
    if (std::find(stack.begin(), stack.end(), std::static_pointer_cast<ui::ViewController>(picker)) != stack.end())
        return;
    m_selectedCustCategoryCode = textOf(category->code());
    const auto chosenIt = m_choice.find(m_selectedCustCategoryCode);
    ns::Array entries;
    auto selected = std::make_shared<ns::Array>();
    const auto subs = m_subCategories.find(m_selectedCustCategoryCode);
    if (subs != m_subCategories.end())
        for (const auto& sub : subs->second) {
            auto entry = std::make_shared<CustSubCategoriesListObject>();
            entry->setCustSubCategory(sub);
            if (chosenIt != m_choice.end())
                for (const auto& row : chosenIt->second)
                    if (row && sub && row->csc_code() == sub->code()) {
                        // The picker works on a copy, so a note edited there does not touch
                        // m_choice before Done. The Done handler also needs this, because it finds
                        // changed notes by comparing the old rows with the returned ones.
                        auto copy = std::make_shared<CustCategoryTran>();
                        copy->copyFromModel(row.get());
                        entry->setCustCategoryTran(copy);
                        // The same entry object goes into both arrays, so the selected items are
                        // members of the full list and not look-alikes.
                        selected->push_back(ns::Value(std::static_pointer_cast<ns::Object>(entry)));
                        break;
                    }
            entries.push_back(ns::Value(std::static_pointer_cast<ns::Object>(entry)));
        }
    picker->modelDataPicker()->setResultsArray(entries);
    picker->modelDataPicker()->setNavigationTitle(textOf(category->descr()));
    // A multiselect value that is missing or not a number counts as a single choice.
    picker->setAllowsMultipleSelection(category->multiselect().isNumber() &&
                                       category->multiselect().integerValue() != 0);
    picker->setSelectedItemsArray(selected);
    std::weak_ptr<Screen> weak = self();
    const bool tablet = m_ipadNavigation != nullptr;
    if (tablet) {
        // On a tablet the picker area appears within the screen, so the overview is blurred and
        // the push is not animated. On a phone the push itself is the visible transition.
        shouldApplyBlurToBackground(true);
        if (auto area = m_pickerArea.lock()) area->setAlpha(1);
        nav->pushViewController(picker, false);
    } else {
        nav->pushViewController(picker, true);
    }
    // The category area fades out while the picker is open and is brought back by the Done
    // handler. The block holds the screen weakly because it may run after the screen has closed.
    ui::View::animate(kPickerShowSeconds, [weak] {
        if (auto screen = weak.lock())
            if (auto area = screen->categoriesContainerView()) area->setAlpha(0);
    });
}

void Screen::didModelDataPickerDoneButtonTappedWithSelectedItemsArray(ModelDataPickerViewController& list,
                                                                      ns::Array selection) {
    // Callbacks from any list other than this screen's own picker are ignored, since the
    // remembered category code applies only to that one.
    if (!m_picker || &list != m_picker.get()) return;
    const auto current = m_choice.find(m_selectedCustCategoryCode);
    const CustCategoryTran::Choices oldRows = current == m_choice.end() ? CustCategoryTran::Choices{} : current->second;
    CustCategoryTran::Choices newRows;
    // An entry counts as chosen only if it carries a CustCategoryTran; one without it adds no row.
    for (const auto& value : selection)
        if (auto entry = value.objectAs<CustSubCategoriesListObject>(); entry && entry->custCategoryTran())
            newRows.push_back(entry->custCategoryTran());
    const auto hasCode = [](const CustCategoryTran::Choices& rows, const ns::Value& code) {
        return std::any_of(rows.begin(), rows.end(), [&](const auto& row) { return row->csc_code() == code; });
    };
    // Equal sizes together with every old code found among the new ones mean the same selection.
    // From {A, B} to {A, C} the size stays 2, but B is missing, so it counts as changed; from {A,
    // B} to {A} the size alone shows it.
    bool subsChanged = oldRows.size() != newRows.size();
    for (const auto& row : oldRows)
        if (!hasCode(newRows, row->csc_code())) subsChanged = true;
    bool changed = subsChanged;
    // Notes are compared only when the selection is the same, because a changed selection is
    // already enough to store the new rows.
    if (!changed)
        for (const auto& row : newRows)
            for (const auto& old : oldRows)
                if (old->csc_code() == row->csc_code() && noteOf(old) != noteOf(row)) changed = true;
    if (changed) {
        // Newly chosen rows have to carry the code of the category they were picked under, because
        // loading matches stored rows to categories by cc_code.
        if (subsChanged)
            for (const auto& row : newRows) row->setCc_code(ns::Value(m_selectedCustCategoryCode));
        // The entry is removed first and put back only when it is wanted. In full view an emptied
        // category loses its key, which is what filteredForFullView and
        // hasSelectedCustSubCategories depend on.
        m_choice.erase(m_selectedCustCategoryCode);
        if (!newRows.empty() || m_shouldBeSingleView) m_choice[m_selectedCustCategoryCode] = newRows;
        // In single view every category keeps its (possibly empty) entry so that the overview shows them all.
        CustCategory::Categories all = m_listCategories;
        all.insert(all.end(), m_buttonCategories.begin(), m_buttonCategories.end());
        // In single view the overview's own sections are used, because they include categories
        // without sub-categories, which are in neither the list nor the buttons.
        if (m_shouldBeSingleView)
            all = categoriesOverviewTableView() ? categoriesOverviewTableView()->sectionsArray() : all;
        refreshCategoriesTableViewWithOverViewDictionary(m_choice, filteredForFullView(all));
        selectionDidChange();
        if (m_isNewCustomer)
            if (auto shown = customer()) {
                // Only categories with rows are counted, since single view keeps empty entries: A
                // with two rows, B with none and C with one give 2. This is done for a new
                // customer; for an existing one the count is cleared when the choice is saved.
                std::int64_t count = 0;
                for (const auto& [code, rows] : m_choice)
                    if (!rows.empty()) ++count;
                shown->setCustomerCategoriesCount(ns::Value(count));
            }
    }
    std::weak_ptr<Screen> weak = self();
    // Runs whether or not anything changed, because the picker has to give the category area back
    // in either case.
    ui::View::animate(kPickerHideSeconds, [weak] {
        auto screen = weak.lock();
        if (!screen) return;
        if (screen->m_ipadNavigation) {
            if (auto area = screen->m_pickerArea.lock()) area->setAlpha(0);
            screen->shouldApplyBlurToBackground(false);
        }
        if (auto area = screen->categoriesContainerView()) area->setAlpha(1);
    });
}

void Screen::selectionDidChange() {
    // When a host takes part in the update, it is told about the change and this screen's own bar
    // is left alone. Without a host the screen enables its own Save button.
    if (auto host = m_updateDelegate.lock()) {
        host->editDelegateUpdateEnableUpdateAction(this, true);
        return;
    }
    zovNavigationItem()->rightBarButtonEnable(true);
}

void Screen::shouldApplyBlurToBackground(bool blur) {
    // The overview list is blurred behind the picker. The navigation bar and the overview's header (its language
    // selector) only stop taking touches: blurred, their white titles on the header colour would no longer read,
    // and they must read again at once when the picker closes.
    auto nav = zovNavigationController();
    if (auto bar = nav ? nav->navigationBar() : nullptr) bar->setUserInteractionEnabled(!blur);
    if (auto header = overviewHeaderView()) header->setUserInteractionEnabled(!blur);
    if (auto overview = categoriesOverviewTableView()) {
        if (blur)
            UIViewBlurHelper::applyBlurImageView(overview);
        else
            UIViewBlurHelper::dismissBlurImageView(overview);
    }
    // The flag is the reverse of the blur: false while the picker is open on a tablet and true
    // again once it has closed.
    m_shouldContinueToOtherViewController = !blur;
}

void Screen::didCustomerCategoryOverViewTableViewTapped(CustomerCategoryOverViewTableView&,
                                                        const std::shared_ptr<CustCategory>& category) {
    // The header's category may be one whose sub-categories are not offered: the screen's own record is opened.
    if (!category) return;
    // The screen's own record is preferred because its multiselect value may have been set here.
    // If the category is not offered, the overview's record is used and the picker opens with an
    // empty list, as m_subCategories has no entry for it.
    auto own = categoryWithCode(textOf(category->code()));
    pushCustSubCategoriesModelDataPickerForCustCategory(own ? own : category);
}

void Screen::customerCategoriesTableViewCellShouldBegingEditing(CustomerCategoriesTableViewCell& cell,
                                                                bool shouldBeginEditing) {
    if (!shouldBeginEditing) pushCustSubCategoriesModelDataPickerForCustCategory(cell.custCategory());
}

// ---- Image view and list view ----

void Screen::showListView(bool listView) {
    // Both values are set together so that exactly one of the two views is visible. They share the
    // same place, and a lone change would leave them overlapping or leave the area blank.
    if (auto list = custCategoriesTableView()) list->setAlpha(listView ? 1 : 0);
    if (auto container = containerView()) container->setAlpha(listView ? 0 : 1);
}

void Screen::segmentedButtonsViewDidButtonTapped(SegmentedButtonsView&, const std::shared_ptr<ZOVButton>&,
                                                 std::uint64_t newSegment, std::uint64_t) {
    std::weak_ptr<Screen> weak = self();
    // Any segment other than the list segment shows the image view. The block refers to the screen
    // weakly, as the animation may outlast it.
    ui::View::animate(kSegmentSeconds, [weak, newSegment] {
        if (auto screen = weak.lock()) screen->showListView(newSegment == kListSegment);
    });
}

// The swipe goes through the segment control and does not switch the views itself, so the selected
// segment and the visible view stay in step. The accepted direction then turns round: after a left
// swipe to the list, a right swipe leads back to the image view.
void Screen::swipeSegmentationControl() {
    auto segments = changeViewSegmentedControl();
    if (!segments) return;
    const bool toList = segments->selectedSegment() != kListSegment;
    segments->tapButtonAtSegment(toList ? kListSegment : kImageSegment);
    if (m_swipeGesture)
        m_swipeGesture->setDirection(toList ? ui::SwipeGestureRecognizerDirectionRight
                                            : ui::SwipeGestureRecognizerDirectionLeft);
}

std::int64_t Screen::tableViewNumberOfRowsInSection(ui::TableView&, std::int64_t) {
    return static_cast<std::int64_t>(m_listCategories.size());
}

std::shared_ptr<ui::TableViewCell> Screen::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                          ns::IndexPath indexPath) {
    auto row = std::dynamic_pointer_cast<CustomerCategoriesTableViewCell>(
        table.dequeueReusableCell(CustomerCategoriesTableViewCell::kIdentifier, indexPath));
    // The table needs a cell for every row, so a blank one is returned if the nib's cell is not
    // available.
    if (!row) return ui::View::create<ui::TableViewCell>();
    row->setCellDelegate(std::static_pointer_cast<CustomerCategoriesTableViewCellDelegate>(self()));
    // The index is checked because m_listCategories can be replaced on a language change while the
    // table still asks for rows of the earlier list.
    if (indexPath.row >= 0 && static_cast<std::size_t>(indexPath.row) < m_listCategories.size())
        row->setModelObject(
            ns::Value(std::static_pointer_cast<ns::Object>(m_listCategories[static_cast<std::size_t>(indexPath.row)])));
    return row;
}

ui::Float Screen::tableViewHeightForRowAtIndexPath(ui::TableView&, ns::IndexPath) { return kListRowHeight; }

void Screen::viewWillAnimateToOrientation(ui::DeviceOrientation to, ui::TransitionCoordinator& context) {
    ZOVCustomerViewController::viewWillAnimateToOrientation(to, context);
    // Cell sizes are worked out from the collection's bounds, so the layouts have to ask for them
    // again when the screen turns.
    for (const auto& collection : {buttonsCollectionView(), categoriesCollectionView()})
        if (collection && collection->collectionViewLayout()) collection->collectionViewLayout()->invalidateLayout();
}

// ---- Language ----

void Screen::languageSelectionViewDidSelectLanguage(LanguageSelectionView&, const std::string& code) {
    updateLanguage(code);
}

void Screen::didLanguageUpdated() {
    ZOVCustomerViewController::didLanguageUpdated();
    // A language change before the first load needs no work here, because loading reads the
    // current language itself.
    if (m_loaded) didSelectedLanguageUpdated();
}

// Fetches every record on the screen again in the new language while leaving m_choice as it is.
// The choice consists of codes and notes, so only the names around it change.
void Screen::didSelectedLanguageUpdated() {
    if (auto selector = languageSelectionView(); selector && selector->superview())
        selector->applySelectedLanguage(currentLanguage());
    CustCategory::Categories categories;
    if (m_shouldBeSingleView) {
        std::vector<std::string> codes;
        // In single view m_choice has a key for every category, including those without
        // sub-categories, so its keys give the complete list for the overview.
        for (const auto& [code, rows] : m_choice) codes.push_back(code);
        categories = getSortedCustCategoriesForCurrentLanguageWithCodes(codes);
    }
    if (m_isFromCriteria)
        for (const auto& category : categories) category->setMultiselect(ns::Value(1));
    {
        // The two groups are fetched separately by their own codes, so each category stays where
        // loading put it and photo_section need not be sorted again.
        auto lists = getSortedCustCategoriesForCurrentLanguageWithCodes(codesOf(m_listCategories));
        auto buttons = getSortedCustCategoriesForCurrentLanguageWithCodes(codesOf(m_buttonCategories));
        if (m_isFromCriteria)
            for (const auto* group : {&lists, &buttons})
                for (const auto& category : *group) category->setMultiselect(ns::Value(1));
        // Both groups are replaced before the views reload below, because the data sources read
        // these members directly.
        m_listCategories = lists;
        m_buttonCategories = buttons;
        if (!m_shouldBeSingleView) {
            categories = lists;
            categories.insert(categories.end(), buttons.begin(), buttons.end());
        }
    }
    // The chosen rows show the descriptions of the new language: the overview names them by sub-category code.
    std::map<std::string, std::string> descriptions;
    for (auto& [code, subs] : m_subCategories) {
        std::vector<std::string> codes;
        for (const auto& sub : subs)
            if (sub) codes.push_back(textOf(sub->code()));
        // The assignment goes through a reference and replaces the list inside m_subCategories, so
        // the next opening of the picker already shows the new language.
        subs = getSortedCustSubCategoriesForCurrentLanguageWithCodes(codes);
        for (const auto& sub : subs)
            if (sub) descriptions[textOf(sub->code())] = textOf(sub->descr());
    }
    // The descriptions are handed over before the refresh below, which redraws the rows that use
    // them.
    if (auto overview = categoriesOverviewTableView()) overview->setSubCategoryDescriptions(descriptions);
    reloadCategoryViews();
    refreshCategoriesTableViewWithOverViewDictionary(m_choice, filteredForFullView(categories));
}

// ---- Update protocol ----

std::shared_ptr<CustParamRequiredColumn> Screen::getCustParamRequiredColumnForSelectedClub() const {
    // The rule is reached in steps: the selected club names a scenario, the scenario must have its
    // required check switched on, and only then is the column rule looked up. A gap at any step
    // returns null, which shouldContinueWithUpdate takes as no requirement.
    if (m_selectedClub.empty()) return nullptr;
    auto club = Club::cachedClubWithCode(m_selectedClub);
    const std::string scenarioCode = club ? textOf(club->cust_param_scenario()) : std::string();
    if (scenarioCode.empty()) return nullptr;
    auto scenario = CustParamScenario::cachedScenarioWithCode(scenarioCode);
    if (!scenario || !scenario->check_required().boolValue()) return nullptr;
    return CustParamRequiredColumn::cachedCustParamRequiredColumnForScenario(scenarioCode,
                                                                             std::string(kRequiredSource));
}

bool Screen::shouldContinueWithUpdate() {
    // Only new customers can be held back. For them a rule with a logic type refuses the update as
    // long as nothing is chosen; once something is chosen, the logic type itself decides.
    if (!m_isNewCustomer) return true;
    auto rule = getCustParamRequiredColumnForSelectedClub();
    if (!rule || ns::isBlank(textOf(rule->logictype()))) return true;
    if (!hasSelectedCustSubCategories()) return false;
    return CustParamRequiredColumn::evaluateLogicType(rule->logictype());
}

bool Screen::hasSelectedCustSubCategories() {
    if (!m_hasChoice) return false;
    // Single view keeps empty entries, so A and B without rows must count as nothing selected, and
    // the rows are examined. Full view removes emptied entries, so there a non-empty map is
    // enough.
    if (m_shouldBeSingleView)
        return std::any_of(m_choice.begin(), m_choice.end(), [](const auto& entry) { return !entry.second.empty(); });
    return !m_choice.empty();
}

ns::Value Screen::customerSelectedCategoriesTransMutableDictionary() {
    // Before loading the result is a null value, so the caller can tell a choice that was never
    // loaded from an empty one. After loading, single view also delivers categories with empty
    // arrays.
    if (!m_hasChoice) return ns::Value();
    ns::Dictionary dictionary;
    for (const auto& [code, rows] : m_choice) {
        ns::Array array;
        for (const auto& row : rows) array.push_back(ns::Value(std::static_pointer_cast<ns::Object>(row)));
        dictionary[ns::Value(code)] = ns::Value(array);
    }
    return ns::Value(dictionary);
}

// Saves m_choice as a whole, with the overview's dictionary serving only as a sign that there is
// something to save. The result is passed on unchanged, so the caller can tell a save from the
// other outcomes.
std::int64_t Screen::shouldSaveCustCategoryTranForCustomer() {
    auto overview = categoriesOverviewTableView();
    if (!overview || !overview->overviewDictionary()) return CustCategoryTran::kCommitNothingToDo;
    auto shown = customer();
    const std::string code = shown ? textOf(shown->code()) : std::string();
    const int result = CustCategoryTran::commitForClubCategory(clubCategory(), code, m_choice);
    if (result == CustCategoryTran::kCommitSaved && shown && !m_isNewCustomer) {
        // The stored count is out of date after a save, so it is cleared to null. This happens
        // before the notification, so that receivers do not read the old number. A new customer
        // keeps the count set while picking.
        shown->setCustomerCategoriesCount(ns::Value());
        sendUpdateNotification(kNotificationName, shown, nullptr);
    }
    return result;
}

// ---- Buttons ----

void Screen::didDoneButtonTapped(const std::shared_ptr<ns::Object>&) {
    // The screen closes only after a successful save. With nothing to do, or on any other result,
    // it stays open and the choice remains in m_choice.
    if (shouldSaveCustCategoryTranForCustomer() != CustCategoryTran::kCommitSaved) return;
    if (auto top = topContainerViewController())
        top->dismissWithReturnedObject(nullptr);
    else
        didCancelButtonTapped(nullptr);
}

void Screen::didBackButtonTapped(const std::shared_ptr<ns::Object>& sender) {
    if (!m_isFromCriteria) {
        ZOVCustomerViewController::didBackButtonTapped(sender);
        return;
    }
    // In criteria mode Back is also the confirmation. The rows of all categories are joined into
    // one list, because the limit applies to their total and not to each category.
    CustCategoryTran::Choices gathered;
    for (const auto& [code, rows] : m_choice) gathered.insert(gathered.end(), rows.begin(), rows.end());
    // The limit itself is still allowed: with a maximum of 5, five rows pass and six bring up the
    // alert. Returning here keeps the screen open, so the user can remove some.
    if (static_cast<std::int64_t>(gathered.size()) > m_multiselectNumOfValues) {
        const std::string message = consultation::textWithCount(
            NSStringTranslationAdditions::getLanguageTranslationForSelectedKey(kLimitMessageKey),
            m_multiselectNumOfValues);
        AlertControllerMethods::showAlertWithTitle(kLimitTitleKey, message, self());
        return;
    }
    ZOVCustomerViewController::didBackButtonTapped(sender);
    // An empty choice is reported as nullopt and not as an empty list, so the opener can recognise
    // that no criterion is set.
    if (auto opener = m_categoriesDelegate.lock())
        opener->categoriesVCDidSelectCategoriesArray(
            *this, gathered.empty() ? std::nullopt : std::optional<CustCategoryTran::Choices>(gathered));
}

// ---- Appearance ----

void Screen::viewWillAppear(bool animated) {
    ZOVCustomerViewController::viewWillAppear(animated);
    // Checked at every appearance and not just the first, because the club or the customer's
    // consent may have changed while another screen was in front.
    checkAccessGate();
    if (!m_shouldBeSingleView) updateFaceImage();
}

// Blocks the screen under a blurred cover with a message when the club has no category or the
// customer's term does not allow the module, and lifts the block when neither applies any more.
// The club category is tested first, so its message wins if both are true. A customer without a
// term is not blocked.
void Screen::checkAccessGate() {
    auto shown = customer();
    std::optional<std::string> reason;
    if (clubCategory().empty())
        reason = kNoParameterizationKey;
    else if (auto term = shown ? shown->getCustomerTerm() : nullptr;
             term && !term->shouldAllowModuleConsulationForCustomer(*shown))
        reason = kDeclinedKey;
    auto root = view();
    // The root's interaction flag doubles as the record of being blocked. Testing it keeps
    // repeated appearances from stacking one cover on another, and lets the branch below undo only
    // a block that is in place.
    if (reason && root->isUserInteractionEnabled()) {
        root->setUserInteractionEnabled(false);
        m_blockCover = UIViewBlurHelper::applyBlurImageView(root);
        auto label = ui::View::create<ZOVLabel>(ui::Rect(0, 0, root->bounds().size.width, kCoverLabelHeight));
        UIViewTheme::applyThemeFontStyle(label, static_cast<std::int64_t>(kCoverLabelFontStyle), 4);
        label->setTextAlignment(ui::TextAlignment::Center);
        label->setNumberOfLines(0);
        label->applyTranslationKey(*reason, currentLanguage());
        if (m_blockCover) UIViewConstraints::addSubview(m_blockCover, label, ns::Value());
        m_blockedLabel = label;
    } else if (!reason && !root->isUserInteractionEnabled()) {
        UIViewBlurHelper::dismissBlurImageView(root);
        m_blockCover.reset();
        root->setUserInteractionEnabled(true);
    }
}

void Screen::updateFaceImage() {
    auto face = faceImageView();
    if (!face) return;
    auto shown = customer();
    // The customer decides only the state number; applySkin has tied a picture to each state.
    // Without a customer, or when neither test holds, the generic face is used.
    const std::uint64_t state = shown && shown->isMaleCustomer()     ? kMaleFaceState
                                : shown && shown->isFemaleCustomer() ? kFemaleFaceState
                                                                     : kGenericFaceState;
    // An unchanged state is set again only if the view has no image yet, which avoids reloading
    // the picture at every appearance.
    if (face->currentState() != state || !face->image()) face->setCurrentState(state);
}

void Screen::applySkin() {
    ZOVCustomerViewController::applySkin();
    auto root = view();
    for (const auto& v : std::vector<ui::ViewPtr>{root, overviewContainerView(), categoriesOverviewTableView(),
                                                  headerView(), overviewHeaderView(), custCategoriesTableView()})
        if (v) UIViewTheme::applyThemeBackgroundColorName(v, consultation::kEditBackground);
    if (auto separator = separatorImageContainerView())
        UIViewTheme::applyThemeBackgroundColorName(separator, consultation::kCategoryBorderColor);
    if (auto title = overviewHeaderTitleLabel()) {
        UIViewTheme::applyThemeTextColorName(title, kHeaderTextColor);
        UIViewTheme::applyThemeFontStyle(title, 4, 3);
        UIViewTheme::applyLayerThemeWithColorThemeName(title, kScreenBottomLineLayer, kHeaderTextColor,
                                                       consultation::kFontColors);
    }
    if (auto header = headerView())
        UIViewTheme::applyLayerThemeWithColorThemeName(header, kScreenBottomLineLayer, kHeaderTextColor,
                                                       consultation::kFontColors);
    if (auto segments = changeViewSegmentedControl())
        UIViewTheme::applyThemeTintColorName(segments, kHeaderTextColor, consultation::kFontColors);
    if (auto face = faceImageView()) {
        // One picture is registered for each state, so updateFaceImage can switch between them
        // without knowing any image names.
        face->applyThemeBackgroundImageName(kMaleFaceImage, AppImageGroups::kCustomer, kMaleFaceState);
        face->applyThemeBackgroundImageName(kFemaleFaceImage, AppImageGroups::kCustomer, kFemaleFaceState);
        face->applyThemeBackgroundImageName(kGenericFaceImage, AppImageGroups::kCustomer, kGenericFaceState);
        face->setContentMode(ui::ViewContentMode::ScaleToFill);
    }
    if (auto strip = categoriesCollectionView()) {
        // The spacing of 1 here belongs together with the point that sizeForItemAtIndexPath
        // subtracts from each cell. If only one of them changes, the cells no longer fit the
        // columns they were calculated for.
        auto layout = std::make_shared<ui::CollectionViewFlowLayout>();
        layout->setSectionInset(ui::EdgeInsets{0, 0, 0, 0});
        layout->setMinimumLineSpacing(1);
        layout->setMinimumInteritemSpacing(1);
        layout->setScrollDirection(ui::CollectionViewScrollDirection::Horizontal);
        strip->setCollectionViewLayout(layout);
    }
    // The grid receives a layout only if it has none, whereas the strip's is replaced each time
    // the skin is applied.
    if (auto grid = buttonsCollectionView(); grid && !grid->collectionViewLayout()) {
        auto layout = std::make_shared<ui::CollectionViewFlowLayout>();
        layout->setMinimumLineSpacing(1);
        layout->setMinimumInteritemSpacing(1);
        grid->setCollectionViewLayout(layout);
    }
    if (auto nav = zovNavigationController()) {
        nav->applyThemeBarBackgroundColorName(kNavigationBarColor);
        nav->applyThemeBackgroundColorName(kNavigationBackgroundColor);
    }
}

void Screen::applyLanguage() {
    ZOVCustomerViewController::applyLanguage();
    // The texts follow the screen's own language, which the selector can set apart from the
    // language in the settings.
    if (auto title = overviewHeaderTitleLabel()) title->applyTranslationKey("labelOverview", currentLanguage());
    if (auto segments = changeViewSegmentedControl()) {
        segments->applyTranslationKey(std::string("labelImageView"), currentLanguage(), kImageSegment);
        segments->applyTranslationKey(std::string("labelListView"), currentLanguage(), kListSegment);
    }
}
