/*
 * Lets the user pick one of the clubs of a points exchange, either from a sideways strip or from a
 * vertical list. The exchange object is the source of the club codes, their points and the
 * selected code; the screen keeps no copy of them and asks again whenever a cell is filled. Taps
 * go to the model as a club code, and the model reports back through its delegate calls, which
 * either refresh the visible cells or reload the whole collection. When no club is selected yet,
 * filling a cell also selects its club. The choice between strip and list must be made before the
 * view loads, as paging and scroll direction are set only then.
 */
#include "loyalty/TransactionExchangeClubSelectionViewController.h"

#include "ZOVClasses/ZOVCollectionView.h"
#include "ZOVClasses/ZOVCollectionViewCell.h"
#include "ZOVClasses/ZOVView.h"
#include "loyalty/TransactionExchangeClubSelectionCollectionViewCell.h"
#include "loyalty/TransactionExchangeObject.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/Nib.h"
#include "ui/Storyboard.h"

namespace {
constexpr const char* kClubSelectionSceneNibName = "ClubSelectionViewControllerStoryboardIdentifier";
// Above this width a strip shows three cells, below kNarrowWidth one, else two.
constexpr double kWideWidth = 768;
constexpr double kNarrowWidth = 400;
}  // namespace

// The scene: the collection view filling the root view.
struct TransactionExchangeClubSelectionViewControllerNib {
    // Only the root is returned; the collection view lives on as its subview and is stretched to
    // the root's edges, so the 1024 x 90 frames are just starting sizes.
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>& owner) {
        auto root = ui::View::create<ZOVView>(ui::Rect(0, 0, 1024, 90));
        auto clubs = ui::View::create<ZOVCollectionView>(ui::Rect(0, 0, 1024, 90));
        clubs->setTranslatesAutoresizingMaskIntoConstraints(false);
        root->addSubview(clubs);
        ui::LayoutConstraint::activateConstraints({
            clubs->topAnchor().constraintEqualToAnchor(root->topAnchor()),
            clubs->bottomAnchor().constraintEqualToAnchor(root->bottomAnchor()),
            clubs->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor()),
            clubs->trailingAnchor().constraintEqualToAnchor(root->trailingAnchor()),
        });
        // The collection view is handed over only when the owner is this screen; with another
        // owner, or none, the views are built without setting an outlet.
        if (auto screen = std::dynamic_pointer_cast<TransactionExchangeClubSelectionViewController>(owner))
            screen->m_collectionView = clubs;
        return {root};
    }
};

namespace {
// Registers the scene at program start, in the same way as the cell's nib.
const bool kTransactionExchangeClubSelectionViewControllerScreensRegistered =
    (TransactionExchangeClubSelectionViewController::registerScreens(), true);
}  // namespace

void TransactionExchangeClubSelectionViewController::registerScreens() {
    static const bool registered = [] {
        ui::Nib::registerNib(kClubSelectionSceneNibName, &TransactionExchangeClubSelectionViewControllerNib::build);
        // The storyboard entry and the nib builder are joined by the nib name given to the new
        // screen; if the two names differed, the scene would not find its views.
        ui::Storyboard::registerViewController(kStoryboardName, kStoryboardIdentifier, [] {
            auto screen = std::make_shared<TransactionExchangeClubSelectionViewController>();
            screen->setNibName(kClubSelectionSceneNibName);
            screen->postInit();
            return screen;
        });
        // viewDidLoad makes its cells from this nib by name. The call is harmless when the nib is
        // already registered, since registerNib does its work once.
        TransactionExchangeClubSelectionCollectionViewCell::registerNib();
        (void)staticClass();
        return true;
    }();
    (void)registered;
    (void)kTransactionExchangeClubSelectionViewControllerScreensRegistered;
}

double TransactionExchangeClubSelectionViewController::stripItemWidth(double w) {
    const double share = w > kWideWidth ? w / 3 : (w < kNarrowWidth ? w : w * 0.5);
    return share - kStripLineSpacing;
}

// The comparison is strict, so a strip exactly 400 wide shows two cells but has no side inset; the
// inset starts just above that.
double TransactionExchangeClubSelectionViewController::stripSideInset(double w) {
    return w > kNarrowWidth ? kStripSideInset : 0;
}

void TransactionExchangeClubSelectionViewController::viewDidLoad() {
    ZOVViewController::viewDidLoad();
    auto clubs = clubSelectionCollectionView();
    if (!clubs) return;
    // The collection view calls this factory when it needs a new cell for the identifier;
    // cellForItemAtIndexPath dequeues under the same identifier and casts to the same class.
    clubs->registerCell(TransactionExchangeClubSelectionCollectionViewCell::kCellIdentifier, [] {
        return ZOVCollectionViewCell::newFromXibName<TransactionExchangeClubSelectionCollectionViewCell>(
            std::string(TransactionExchangeClubSelectionCollectionViewCell::kNibName));
    });
    clubs->setPagingEnabled(true);
    clubs->setCollectionViewLayout(clubsFlowLayout());
    // The strip's settings are applied first and the list overrides them. m_clubsFlowLayout can be
    // used directly here because the clubsFlowLayout() call above has just created it.
    if (m_loadAsSelectionList) {
        clubs->setPagingEnabled(false);
        m_clubsFlowLayout->setScrollDirection(ui::CollectionViewScrollDirection::Vertical);
        m_clubsFlowLayout->setMinimumLineSpacing(kListLineSpacing);
    }
    // shared_from_this needs the screen to be owned by a shared_ptr, as it is when the storyboard
    // factory makes it. Data source and delegate are set last, so the cell factory and the layout
    // are ready before the collection view can ask for items.
    auto me = std::static_pointer_cast<TransactionExchangeClubSelectionViewController>(shared_from_this());
    clubs->setDataSource(std::static_pointer_cast<ui::CollectionViewDataSource>(me));
    clubs->setDelegate(std::static_pointer_cast<ui::CollectionViewDelegate>(me));
}

// Created on first use and then kept, so that later changes and invalidations reach the same
// object the collection view uses. As the strip scrolls sideways, its line spacing is the gap
// between neighbouring cells. The item size is only a default: sizeForItemAtIndexPath gives the
// real one.
const std::shared_ptr<ui::CollectionViewFlowLayout>& TransactionExchangeClubSelectionViewController::clubsFlowLayout() {
    if (m_clubsFlowLayout) return m_clubsFlowLayout;
    m_clubsFlowLayout = std::make_shared<ui::CollectionViewFlowLayout>();
    m_clubsFlowLayout->setScrollDirection(ui::CollectionViewScrollDirection::Horizontal);
    m_clubsFlowLayout->setMinimumLineSpacing(kStripLineSpacing);
    m_clubsFlowLayout->setMinimumInteritemSpacing(0);
    m_clubsFlowLayout->setHeaderReferenceSize(ui::Size(0, 0));
    m_clubsFlowLayout->setItemSize(ui::Size(kDefaultItemWidth, kItemHeight));
    return m_clubsFlowLayout;
}

// A null exchange is allowed and empties the collection, since numberOfItemsInSection then returns
// 0. Without a collection view the model is just stored, and the data source methods read it once
// the view is there.
void TransactionExchangeClubSelectionViewController::loadWithTransactionExchangeObject(
    const std::shared_ptr<TransactionExchangeObject>& exchange) {
    m_exchangeObject = exchange;
    if (exchange)
        exchange->addDelegate(std::static_pointer_cast<TransactionExchangeDelegate>(
            std::static_pointer_cast<TransactionExchangeClubSelectionViewController>(shared_from_this())));
    if (auto clubs = clubSelectionCollectionView()) clubs->reloadData();
}

void TransactionExchangeClubSelectionViewController::refreshView() {
    // Makes the layout ask for sizes and insets again without reloading the cells. A turn from
    // 1024 to 768 wide, for example, goes from three cells to two. The member is read directly so
    // that a refresh before loading does not create a layout.
    if (m_clubsFlowLayout) m_clubsFlowLayout->invalidateLayout();
}

void TransactionExchangeClubSelectionViewController::viewDidRotateToOrientation(ui::DeviceOrientation to,
                                                                                ui::TransitionCoordinator& context) {
    ZOVViewController::viewDidRotateToOrientation(to, context);
    refreshView();
}

// ---- The model ----

void TransactionExchangeClubSelectionViewController::transactionExchangeObjectShouldRefreshLoyals(
    LoyaltyExchangeModelInterface&) {
    auto clubs = clubSelectionCollectionView();
    if (!clubs || !m_exchangeObject) return;
    // Only cells on screen are updated, each by the club code it carries, so no index is needed
    // and the scroll position stays. Cells that appear later get current figures when
    // cellForItemAtIndexPath fills them.
    for (const auto& visible : clubs->visibleCells()) {
        auto cell = std::dynamic_pointer_cast<TransactionExchangeClubSelectionCollectionViewCell>(visible);
        if (!cell) continue;
        const ns::Value loyals = m_exchangeObject->calculateLoyalsForClub(cell->clubCode());
        cell->refreshWithLoyal(loyals["loyal"], loyals["loyalExchange"]);
    }
}

void TransactionExchangeClubSelectionViewController::transactionExchangeObjectShouldRefreshClubs(
    LoyaltyExchangeModelInterface&) {
    // The number and order of the clubs may have changed, so updating the visible cells in place
    // would not do.
    if (auto clubs = clubSelectionCollectionView()) clubs->reloadData();
}

// ---- The collection ----

long TransactionExchangeClubSelectionViewController::numberOfItemsInSection(ui::CollectionView&, long) {
    return m_exchangeObject ? static_cast<long>(m_exchangeObject->availableClubCodesArray().size()) : 0;
}

std::shared_ptr<ui::CollectionViewCell> TransactionExchangeClubSelectionViewController::cellForItemAtIndexPath(
    ui::CollectionView& collectionView, ns::IndexPath indexPath) {
    auto dequeued = collectionView.dequeueReusableCell(
        TransactionExchangeClubSelectionCollectionViewCell::kCellIdentifier, indexPath);
    auto cell = std::dynamic_pointer_cast<TransactionExchangeClubSelectionCollectionViewCell>(dequeued);
    if (!cell || !m_exchangeObject) return dequeued;
    const auto& codes = m_exchangeObject->availableClubCodesArray();
    const auto index = static_cast<std::size_t>(indexPath.item());
    // An index outside the current club list returns the cell unfilled instead of reading past the
    // array.
    if (indexPath.item() < 0 || index >= codes.size()) return dequeued;
    // Copied, so the code stays valid through the model calls below even if they change the array.
    const std::string club = codes[index];
    const ns::Value loyals = m_exchangeObject->calculateLoyalsForClub(club);
    cell->loadClubCode(club, loyals["loyal"], loyals["loyalExchange"]);
    const std::optional<std::string>& selected = m_exchangeObject->selectedClubCode();
    // With clubs A and B and none selected, filling A passes both tests, marks A and reports it;
    // once the model holds A, B stops here. If B was selected from the start, A stops here and B
    // is marked when its turn comes. A cell that is already marked stops at the next line, so the
    // model is not told again.
    if (selected && *selected != club) return dequeued;
    if (selected && cell->isSelected()) return dequeued;
    // No club selected yet, or this club's cell not marked: the cell shows the selection and the model hears of it.
    cell->setSelected(true);
    // The collection view records the selection as well, so that it agrees with the cell and the
    // model. There is no animation and no scrolling, as this runs while cells are being laid out.
    collectionView.selectItemAtIndexPath(indexPath, false, ui::CollectionViewScrollPosition::None);
    m_exchangeObject->setSelectedClubCode(club);
    return dequeued;
}

// Passes only the club code to the model and redraws nothing itself. Without a model, or with an
// index outside the club list, the tap is ignored.
void TransactionExchangeClubSelectionViewController::didSelectItemAtIndexPath(ui::CollectionView&,
                                                                              ns::IndexPath indexPath) {
    if (!m_exchangeObject) return;
    const auto& codes = m_exchangeObject->availableClubCodesArray();
    const auto index = static_cast<std::size_t>(indexPath.item());
    if (indexPath.item() < 0 || index >= codes.size()) return;
    m_exchangeObject->setSelectedClubCode(codes[index]);
}

// The size is worked out from the current bounds on each call, which is what lets refreshView
// adapt the cells to a new width. A list row takes the full width at a fixed height; a strip cell
// takes the full height and the width from stripItemWidth.
std::optional<ui::Size> TransactionExchangeClubSelectionViewController::sizeForItemAtIndexPath(
    ui::CollectionView& collectionView, ui::CollectionViewLayout&, ns::IndexPath) {
    const ui::Size bounds = collectionView.bounds().size;
    if (m_loadAsSelectionList) return ui::Size(bounds.width, kItemHeight);
    return ui::Size(stripItemWidth(bounds.width), bounds.height);
}

std::optional<ui::EdgeInsets> TransactionExchangeClubSelectionViewController::insetForSectionAtIndex(
    ui::CollectionView& collectionView, ui::CollectionViewLayout&, long) {
    // List rows are as wide as the collection view, so a side inset would leave them too little
    // room.
    if (m_loadAsSelectionList) return ui::EdgeInsets(0, 0, 0, 0);
    const double side = stripSideInset(collectionView.bounds().size.width);
    return ui::EdgeInsets(0, side, 0, side);
}

const ns::Class& TransactionExchangeClubSelectionViewController::staticClass() {
    // Unlike the cell's class, this one creates its instances through the storyboard, so they come
    // with the nib name set by the factory in registerScreens.
    static const ns::Class cls("TransactionExchangeClubSelectionViewController", &ZOVViewController::staticClass(), [] {
        return ZOVViewController::newFromStoryboard<TransactionExchangeClubSelectionViewController>();
    });
    return cls;
}
const ns::Class& TransactionExchangeClubSelectionViewController::objectClass() const { return staticClass(); }
