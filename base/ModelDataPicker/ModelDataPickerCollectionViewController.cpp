/*
 * Builds a horizontally paged tile grid and feeds it from the base list's results. The nib builder
 * makes the views and connects them to the controller, registering the cells removes the page
 * control unless it has been enabled by then, and viewDidLoad makes the controller the grid's data
 * source and delegate. Appearance, layout and the hosting container's report lead to one reload
 * method, which acts while the picker's reload mark is set and the view has a height. Tile size
 * and insets are computed from the same inset, so that five tiles with their gaps span one page
 * width.
 */
#include "ModelDataPicker/ModelDataPickerCollectionViewController.h"

#include <cmath>

#include "ModelDataPicker/ModelDataPickerCollectionViewCell.h"
#include "ModelDataPicker/SearchClasses/SearchTextFieldView.h"
#include "ZOVClasses/ZOVCollectionView.h"
#include "ZOVClasses/ZOVCollectionViewCell.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVPageControl.h"
#include "ZOVClasses/ZOVView.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"
#include "ui/Nib.h"

namespace {

// Must equal the name under which the tile's nib is registered: without a nib the grid falls back
// to plain cells, which show no record.
constexpr const char* kTileNib = "ModelDataPickerCollectionViewCell";
constexpr double kPageControlHeight = 30.0;
constexpr double kPageDotGrey = 0.5;
constexpr double kOtherPageDotAlpha = 0.35;

// The grid's nib: the shared search list frame with the grid, and the page control at the container's bottom.
std::vector<std::shared_ptr<ns::Object>> buildGridNib(const std::shared_ptr<ns::Object>& owner) {
    auto layout = std::make_shared<ui::CollectionViewFlowLayout>();
    layout->setScrollDirection(ui::CollectionViewScrollDirection::Horizontal);
    layout->setMinimumLineSpacing(cellInset);
    layout->setMinimumInteritemSpacing(cellInset);
    auto grid = ui::View::create<ZOVCollectionView>();
    grid->setCollectionViewLayout(layout);
    grid->setPagingEnabled(true);
    // The frame takes the grid as its scroll view; the page control is added to the same container
    // below, which then keeps it alive, since the controller holds it weakly.
    auto frame = ModelDataPickerSearchViewController::makeSearchListFrame(grid);
    auto pages = ui::View::create<ZOVPageControl>();
    pages->setTranslatesAutoresizingMaskIntoConstraints(false);
    // The platform's white dots vanish on a light skin: mid-grey dots read on light and dark backgrounds alike.
    pages->setCurrentPageIndicatorTintColor(ui::Color::white(kPageDotGrey));
    pages->setPageIndicatorTintColor(ui::Color::white(kPageDotGrey, kOtherPageDotAlpha));
    const auto& container = frame.container;
    container->addSubview(pages);
    // The grid reaches the page control, or the container's bottom once the control is gone.
    frame.constraints.scrollViewBottom = ModelDataPickerSearchViewController::activated(
        pages->topAnchor().constraintEqualToAnchor(grid->bottomAnchor()));
    // The low priority lets this constraint yield while the page control is there. With the
    // container's bottom at 400 the grid ends at 370, above the 30 high control; once the control
    // is removed, its constraints go with it and the grid stretches to 400.
    ModelDataPickerSearchViewController::activated(
        container->bottomAnchor().constraintEqualToAnchor(grid->bottomAnchor()), 250);
    ModelDataPickerSearchViewController::activated(
        pages->leadingAnchor().constraintEqualToAnchor(container->leadingAnchor()));
    ModelDataPickerSearchViewController::activated(
        container->trailingAnchor().constraintEqualToAnchor(pages->trailingAnchor()));
    ModelDataPickerSearchViewController::activated(
        container->bottomAnchor().constraintEqualToAnchor(pages->bottomAnchor()));
    ModelDataPickerSearchViewController::activated(pages->heightAnchor().constraintEqualToConstant(kPageControlHeight));

    // The outlets are connected after the constraints are made, so the frame handed over already
    // carries scrollViewBottom. An owner of another type gets the views without any connections.
    if (auto list = std::dynamic_pointer_cast<ModelDataPickerCollectionViewController>(owner)) {
        list->connectSearchListFrame(frame, grid);
        list->setModelDataCollectionView(grid);
        list->setPageControl(pages);
    }
    return {frame.root};
}

// Runs during static initialisation, so the nib is known by name before a controller is loaded
// from it.
[[maybe_unused]] const bool kModelDataPickerCollectionViewControllerNibRegistered = [] {
    ModelDataPickerCollectionViewController::registerNib();
    return true;
}();

}  // namespace

void ModelDataPickerCollectionViewController::registerNib() { ui::Nib::registerNib(xibName(), buildGridNib); }

// Disabling is one way: the control leaves the screen and the reference is dropped. Enabling
// afterwards only sets the flag, so it has to happen before registerCellsAndConfigureScrollView
// runs.
void ModelDataPickerCollectionViewController::setPageControlEnabled(bool enabled) {
    m_pageControlEnabled = enabled;
    if (enabled) return;
    if (auto pages = pageControl()) pages->removeFromSuperview();
    m_pageControl.reset();
}

std::shared_ptr<ui::Nib> ModelDataPickerCollectionViewController::collectionViewCellNibToRegister() {
    return ui::Nib::nibWithName(kTileNib);
}

// Asked both when the cell is registered and when each tile is dequeued, so the answer must stay
// the same in between. A picker with another identifier set after registration would make the grid
// ask for one that was not registered.
std::string ModelDataPickerCollectionViewController::collectionViewCellIdentifierToRegister() {
    return modelDataPicker() ? modelDataPicker()->cellReuseIdentifier() : kDefaultCellIdentifier;
}

void ModelDataPickerCollectionViewController::registerCellsAndConfigureScrollView() {
    if (auto grid = modelDataCollectionView()) {
        auto nib = collectionViewCellNibToRegister();
        grid->registerCell(
            collectionViewCellIdentifierToRegister(), [nib]() -> std::shared_ptr<ui::CollectionViewCell> {
                // The nib is captured by value, so the factory does not depend on the controller.
                // A null nib, an empty nib or a first object that is no cell ends in the plain
                // cell below.
                if (nib) {
                    auto objects = nib->instantiateWithOwner(nullptr);
                    if (!objects.empty())
                        if (auto cell = std::dynamic_pointer_cast<ui::CollectionViewCell>(objects.front())) return cell;
                }
                return ui::View::create<ZOVCollectionViewCell>();
            });
    }
    // The nib creates the control in either case, and the flag starts as false; calling the setter
    // again is what takes the unwanted control off the screen.
    if (!m_pageControlEnabled) setPageControlEnabled(false);
}

void ModelDataPickerCollectionViewController::viewDidLoad() {
    ModelDataPickerSearchViewController::viewDidLoad();
    // The grid does not follow the keyboard.
    setMainScrollView(nullptr);
    if (auto grid = modelDataCollectionView()) {
        // The controller must already be owned by a shared_ptr here, which rules out loading the
        // view from its constructor.
        auto self = std::static_pointer_cast<ModelDataPickerCollectionViewController>(shared_from_this());
        grid->setDataSource(std::static_pointer_cast<ui::CollectionViewDataSource>(self));
        grid->setDelegate(std::static_pointer_cast<ui::CollectionViewDelegate>(self));
    }
}

void ModelDataPickerCollectionViewController::viewWillAppear(bool animated) {
    ModelDataPickerSearchViewController::viewWillAppear(animated);
    auto grid = modelDataCollectionView();
    // Tile heights come from the grid's height, so a grid not yet laid out is skipped. The reload
    // mark stays set, and viewDidLayoutSubviews picks the reload up.
    if (grid && grid->bounds().height() != 0) reloadModelDataCollectionView();
}

void ModelDataPickerCollectionViewController::viewDidLayoutSubviews() {
    ModelDataPickerSearchViewController::viewDidLayoutSubviews();
    // Layout passes come often; the reload mark, cleared by a successful reload, keeps the later
    // ones from reloading again.
    if (isViewControllerVisible()) reloadModelDataCollectionView();
}

void ModelDataPickerCollectionViewController::topContainerViewControllerDidAppear(TopContainerViewController&) {
    reloadModelDataCollectionView();
}

void ModelDataPickerCollectionViewController::viewWillTransitionToSize(ui::Size size,
                                                                       ui::TransitionCoordinator& coordinator) {
    ModelDataPickerSearchViewController::viewWillTransitionToSize(size, coordinator);
    // Tile sizes derive from the grid's bounds, so those computed for the old size must be
    // dropped.
    if (auto grid = modelDataCollectionView())
        if (auto layout = grid->collectionViewLayout()) layout->invalidateLayout();
}

void ModelDataPickerCollectionViewController::reloadModelDataCollectionView() {
    const auto& picker = modelDataPicker();
    // Each early return leaves the mark set, so the reload is postponed and not lost. The loaded
    // test stands before view() so that the height is read only from a loaded view.
    if (!picker || !picker->shouldReloadView() || !isViewLoaded() || view()->bounds().height() == 0) return;
    if (auto grid = modelDataCollectionView()) {
        grid->reloadData();
        if (auto layout = grid->collectionViewLayout()) layout->invalidateLayout();
    }
    // After a failed query the grid stays marked, so that its next appearance tries again.
    if (!didFailLoadingResults()) picker->setShouldReloadView(false);
}

std::int64_t ModelDataPickerCollectionViewController::scrollViewDidEndDeceleratingPage() {
    auto grid = modelDataCollectionView();
    if (!grid || grid->bounds().width() == 0) return 0;
    // Pages count from 0, and rounding up gives a partly filled last page its own number: at width
    // 500 an offset of 210 is 0.42 pages and yields page 1, where rounding down would leave the
    // first dot lit.
    return static_cast<std::int64_t>(std::ceil(grid->contentOffset().x / grid->bounds().width()));
}

void ModelDataPickerCollectionViewController::scrollViewDidEndDecelerating(ui::ScrollView&) {
    if (auto pages = pageControl()) pages->setCurrentPage(static_cast<int>(scrollViewDidEndDeceleratingPage()));
}

// ---- Grid ----

long ModelDataPickerCollectionViewController::numberOfItemsInSection(ui::CollectionView&, long) {
    return static_cast<long>(modelResultsMutableArray().size());
}

std::shared_ptr<ui::CollectionViewCell> ModelDataPickerCollectionViewController::cellForItemAtIndexPath(
    ui::CollectionView& view, ns::IndexPath indexPath) {
    auto cell = view.dequeueReusableCell(collectionViewCellIdentifierToRegister(), indexPath);
    if (!cell) cell = ui::View::create<ZOVCollectionViewCell>();
    const ns::Array& shown = modelResultsMutableArray();
    // A plain fallback cell, or a row beyond the current results, is returned without being given
    // a record.
    if (auto tile = std::dynamic_pointer_cast<ModelDataPickerCollectionViewCell>(cell);
        tile && indexPath.row >= 0 && static_cast<std::size_t>(indexPath.row) < shown.size()) {
        tile->setModelObject(shown[static_cast<std::size_t>(indexPath.row)].objectAs<ns::Object>());
    }
    // The content width is known only from the layout, so the page count is refreshed as tiles are
    // requested. A content width of 1210 in a grid 500 wide gives floor(2.42) + 1 = 3 pages; a
    // grid without width counts as one.
    if (auto pages = pageControl()) {
        const double width = view.bounds().width();
        const double pagesCount = width > 0 ? std::floor(view.contentSize().width / width) + 1 : 1;
        pages->setNumberOfPages(static_cast<int>(pagesCount));
    }
    return cell;
}

bool ModelDataPickerCollectionViewController::shouldSelectItemAtIndexPath(ui::CollectionView& view,
                                                                          ns::IndexPath indexPath) {
    return scrollViewShouldSelectItemAtIndexPath(&view, indexPath);
}

void ModelDataPickerCollectionViewController::didSelectItemAtIndexPath(ui::CollectionView&, ns::IndexPath indexPath) {
    didSelectObjectAtIndexPath(indexPath, !shouldDismissOnDemand());
}

std::optional<ui::Size> ModelDataPickerCollectionViewController::sizeForItemAtIndexPath(ui::CollectionView& view,
                                                                                        ui::CollectionViewLayout&,
                                                                                        ns::IndexPath) {
    if (isViewLoaded() && this->view()->alpha() == 0) return ui::Size{0, 0};
    const ui::Size grid = view.bounds().size;
    // Each tile gives up one inset of its fifth of the width, so tile and gap together repeat
    // every fifth and paging stays aligned. If the inset were 10, an 800 by 120 grid would get
    // tiles of 150 by 100, and 5 * (150 + 10) = 800.
    ui::Size tile{grid.width / kTilesPerPage - cellInset, grid.height - 2 * cellInset};
    // A grid too narrow for five tiles gets square ones; one lower than the insets gets none.
    if (tile.width < 0) tile.width = tile.height;
    // Also catches a negative height that the line above has just copied into the width.
    if (tile.height < 0) tile = {0, 0};
    return tile;
}

std::optional<ui::EdgeInsets> ModelDataPickerCollectionViewController::insetForSectionAtIndex(ui::CollectionView&,
                                                                                              ui::CollectionViewLayout&,
                                                                                              long) {
    if (isViewLoaded() && view()->alpha() == 0) return ui::EdgeInsets{};
    // The top and bottom insets are the two that sizeForItemAtIndexPath takes off the height;
    // change them together, or a tile no longer fits the single row.
    return ui::EdgeInsets{cellInset, cellInset, cellInset, cellInset};
}
