/*
 * Builds small view trees by hand and checks static helpers that search or change them: finding
 * the table, collection, cell, index path or controller around a view, listing subviews, drawing a
 * view into an image, showing and hiding groups, and colouring a section header. The finders climb
 * from a view through its superviews, while the list helpers go down from it, so each test first
 * sets up the nesting it needs and then asks from some point inside it. The test of animated
 * hiding replaces the process-wide clock and steps it by hand, so it has to put the clock back
 * before it ends.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Categories/UICollectionViewCellAdditions.h"
#include "Categories/UITableViewCellAdditions.h"
#include "Categories/UITableViewHeaderFooterViewAdditions.h"
#include "Categories/UIViewAdditions.h"
#include "Categories/UIViewCollectionView.h"
#include "Categories/UIViewTableView.h"
#include "GeneralClasses/GlobalMethods.h"
#include "ns/Clock.h"
#include "ns/RunLoop.h"
#include "ui/CollectionView.h"
#include "ui/CollectionViewFlowLayout.h"
#include "ui/CollectionViewCell.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/Layer.h"
#include "ui/Screen.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/TableViewHeaderFooterView.h"
#include "ui/View.h"
#include "ui/ViewController.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace ui;
using Add = UIViewAdditions;

namespace {

// A screen with a table of two placed cells, a label inside the second cell's content view.
struct TableScreen {
    // The members hold shared references, so the controller and the views stay alive as long as
    // the screen does, even after a test takes a cell out of the table.
    std::shared_ptr<ViewController> controller = std::make_shared<ViewController>();
    std::shared_ptr<TableView> table = View::create<TableView>(Rect(0, 0, 320, 400));
    std::shared_ptr<TableViewCell> first = View::create<TableViewCell>(Rect(0, 0, 320, 44));
    std::shared_ptr<TableViewCell> second = View::create<TableViewCell>(Rect(0, 0, 320, 44));
    ViewPtr label = View::create(Rect(10, 10, 100, 20));

    // Builds the chain label, content view, second cell, table, wrapper, controller's view. The
    // wrapper puts a plain view between the table and the controller's view, so a finder that
    // looked only at the direct superview would miss the controller.
    TableScreen() {
        controller->setView(View::create(Rect(0, 0, 320, 480)));
        auto wrapper = View::create(Rect(0, 40, 320, 400));
        controller->view()->addSubview(wrapper);
        wrapper->addSubview(table);
        table->placeCell(first, ns::IndexPath::forRow(0, 0), Rect(0, 0, 320, 44));
        // Row 1 and section 2 differ on purpose of the checks below: an index path with the two
        // swapped would not compare equal.
        table->placeCell(second, ns::IndexPath::forRow(1, 2), Rect(0, 44, 320, 44));
        second->contentView()->addSubview(label);
    }
};

// Stands for a view of the platform's presentation machinery, known only by its class name.
class TransitionLikeView : public View {
public:
    // The class object is a function-local static, so the returned reference stays valid and each
    // call gives the same object. Its parent is the plain view class, so the view still counts as
    // a kind of View.
    const ns::Class& objectClass() const override {
        static const ns::Class cls("UITransitionView", &View::staticClass());
        return cls;
    }
};

}  // namespace

TEST(UIViewTableView, FindersFromInsideACell) {
    TableScreen screen;
    EXPECT_EQ(UIViewTableView::tableView(screen.label), screen.table);
    // The search starts at the view itself, so a table asked for its table answers with itself.
    EXPECT_EQ(UIViewTableView::tableView(screen.table), screen.table);
    EXPECT_EQ(UIViewTableView::cellOfTableView(screen.label), screen.second);
    EXPECT_EQ(UIViewTableView::indexPathOfTableViewCell(screen.label), ns::IndexPath::forRow(1, 2));
    EXPECT_EQ(UITableViewCellAdditions::indexPathOfTableView(screen.first), ns::IndexPath::forRow(0, 0));
    // The screen's controller, which is no table view controller, answers for the label.
    EXPECT_EQ(UIViewTableView::tableViewController(screen.label), screen.controller);
    EXPECT_EQ(UIViewCollectionView::collectionViewController(screen.label), screen.controller);
    // Outside a cell, outside a table, without a controller: none.
    EXPECT_EQ(UIViewTableView::indexPathOfTableViewCell(screen.table), std::nullopt);
    // The controller's view lies above the table, and the search only goes up, so the cells below
    // it are not found.
    EXPECT_EQ(UIViewTableView::cellOfTableView(screen.controller->view()), nullptr);
    // A cell with no superview has neither a table nor a controller above it; both finders must
    // then report nothing.
    auto loose = View::create<TableViewCell>(Rect(0, 0, 10, 10));
    EXPECT_EQ(UITableViewCellAdditions::indexPathOfTableView(loose), std::nullopt);
    EXPECT_EQ(UIViewTableView::tableViewController(loose), nullptr);
    EXPECT_EQ(UIViewTableView::tableView(nullptr), nullptr);
    // A cell taken out of its table has no index path any more.
    screen.second->removeFromSuperview();
    // The label still sits in the cell's content view, but the climb now ends at the cell without
    // reaching a table.
    EXPECT_EQ(UIViewTableView::indexPathOfTableViewCell(screen.label), std::nullopt);
    EXPECT_EQ(screen.table->objectClass().name(), "UITableView");
    EXPECT_TRUE(screen.table->isKindOfClass(ScrollView::staticClass()));
}

TEST(UIViewCollectionView, FindersFromInsideACell) {
    // Section 0 is empty; section 1 flows five 100-point items into lines of three, so item 4 ends the second line.
    struct Source : CollectionViewDataSource {
        // Kept as a member so that the test can reach the very cell that the collection shows for
        // item 4 of section 1. The other items get a fresh cell on each request.
        std::shared_ptr<CollectionViewCell> shown = View::create<CollectionViewCell>(Rect(0, 0, 100, 100));
        long numberOfSectionsInCollectionView(CollectionView&) override { return 2; }
        long numberOfItemsInSection(CollectionView&, long section) override { return section == 1 ? 5 : 0; }
        std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(CollectionView&, ns::IndexPath ip) override {
            return ip == ns::IndexPath::forRow(4, 1) ? shown : View::create<CollectionViewCell>();
        }
    };
    auto source = std::make_shared<Source>();
    auto flow = std::make_shared<CollectionViewFlowLayout>();
    flow->setItemSize({100, 100});
    // With both spacings at zero, three 100-point items fill the 300-point width exactly, which
    // gives the lines of three that the checks count on.
    flow->setMinimumInteritemSpacing(0);
    flow->setMinimumLineSpacing(0);
    auto collection = View::create<CollectionView>(Rect(0, 0, 300, 300));
    collection->setCollectionViewLayout(flow);
    collection->setDataSource(source);
    // Layout has to run before the finders are asked: the label's cell must already be placed in
    // the collection for a climb from the label to reach it.
    collection->layoutIfNeeded();
    auto cell = source->shown;
    auto label = View::create(Rect(0, 0, 10, 10));
    cell->contentView()->addSubview(label);
    EXPECT_EQ(UIViewCollectionView::collectionView(label), collection);
    EXPECT_EQ(UIViewCollectionView::cellOfCollectionView(label), cell);
    EXPECT_EQ(UIViewCollectionView::indexPathOfCollectionViewCell(label), ns::IndexPath::forRow(4, 1));
    EXPECT_EQ(UICollectionViewCellAdditions::indexPathOfCollectionView(cell), ns::IndexPath::forRow(4, 1));
    // The point lies in the second line (y 100 to 200) and in the last third of the width (x 200
    // to 300). Expecting item 4 there means that the two items of the short line sit at its two
    // ends; packed to the left, item 4 would cover x 100 to 200 instead.
    EXPECT_EQ(collection->indexPathForItemAtPoint(Point{250, 150}), ns::IndexPath::forRow(4, 1));
    // No view controller owns a view in this tree, so the climb ends with null.
    EXPECT_EQ(UIViewCollectionView::collectionViewController(label), nullptr);
    EXPECT_EQ(UIViewCollectionView::indexPathOfCollectionViewCell(collection), std::nullopt);
    EXPECT_EQ(cell->objectClass().name(), "UICollectionViewCell");
    // A collection cell's subview list reaches into its content view.
    const auto subs = Add::getSubsViewOfView(cell);
    // An assertion that stops the test, because the next lines index the list.
    ASSERT_EQ(subs.size(), 2u);
    EXPECT_EQ(subs[0], cell->contentView());
    EXPECT_EQ(subs[1], label);
    // The content view and the label both count as kinds of View; the cell that is searched is not
    // part of its own result.
    EXPECT_EQ(Add::getAllSubviewsOfViewOfClass(cell, View::staticClass()).size(), 2u);
}

// The lowest subview is the one with the greatest bottom edge, y plus height. The flag says
// whether hidden subviews may win: hiddenLow ends at 80 + 10 = 90 and beats the visible ones at 50
// only when the flag is true.
TEST(UIViewAdditions, LowestSubview) {
    auto root = View::create(Rect(0, 0, 100, 100));
    EXPECT_EQ(Add::lowestSubViewWithHiddenView(root, true), nullptr);
    auto hiddenLow = View::create(Rect(0, 80, 10, 10));
    hiddenLow->setHidden(true);
    root->addSubview(hiddenLow);
    // Only hidden subviews and the flag off: none.
    EXPECT_EQ(Add::lowestSubViewWithHiddenView(root, false), nullptr);
    EXPECT_EQ(Add::lowestSubViewWithHiddenView(root, true), hiddenLow);
    auto a = View::create(Rect(0, 30, 10, 20));       // bottom 50
    auto b = View::create(Rect(0, 40, 10, 10));       // bottom 50 too: the first wins
    auto above = View::create(Rect(0, -20, 10, 20));  // bottom 0: never
    root->addSubview(a);
    root->addSubview(b);
    root->addSubview(above);
    EXPECT_EQ(Add::lowestSubViewWithHiddenView(root, false), a);
    EXPECT_EQ(Add::lowestSubViewWithHiddenView(root, true), hiddenLow);
    // A view can have a visible subview and still get null here: this one ends at -20 + 20 = 0,
    // which does not count as lower than the top edge. Callers must therefore expect null for more
    // than an empty view.
    auto onlyAbove = View::create(Rect(0, 0, 10, 10));
    onlyAbove->addSubview(View::create(Rect(0, -20, 10, 20)));
    EXPECT_EQ(Add::lowestSubViewWithHiddenView(onlyAbove, true), nullptr);
}

TEST(UIViewAdditions, SubviewListsAndSuperviewFinders) {
    // root: a (a1 (a11), a2), b (b1)
    ViewPtr root = View::create(), a = View::create(), b = View::create(), a1 = View::create(), a2 = View::create(),
            a11 = View::create<TableViewCell>(), b1 = View::create();
    root->addSubview(a);
    root->addSubview(b);
    a->addSubview(a1);
    a->addSubview(a2);
    a1->addSubview(a11);
    b->addSubview(b1);
    // The cell brings its own content view, which is why the full list below holds a view that was
    // never added by hand.
    auto content = std::static_pointer_cast<TableViewCell>(a11)->contentView();
    // The order is direct subviews first, then the descendants of each in turn: a and b, then a1
    // and a2 with what lies under a1, then b1. A strict level-by-level walk would put b1 before
    // a11.
    EXPECT_EQ(Add::getAllSubviews(root), (Add::ViewList{a, b, a1, a2, a11, content, b1}));
    EXPECT_EQ(Add::getAllSubviewsOfClass(root, TableViewCell::staticClass()), (Add::ViewList{a11}));
    // For a plain view the list stops at the direct subviews, so a11 under a1 is left out.
    EXPECT_EQ(Add::getSubsViewOfView(a), (Add::ViewList{a1, a2}));
    EXPECT_EQ(Add::firstSuperViewOfClass(content, TableViewCell::staticClass()), a11);
    // As with the table finder, the starting view is tested first and may be its own answer.
    EXPECT_EQ(Add::firstSuperViewOfClass(a11, TableViewCell::staticClass()), a11);
    EXPECT_EQ(Add::firstSuperViewOfClass(b1, TableViewCell::staticClass()), nullptr);

    auto transition = View::create<TransitionLikeView>();
    transition->addSubview(root);
    // The climb from the content view passes the cell, a1, a and root before it meets the class
    // name it looks for.
    EXPECT_EQ(Add::transitionView(content), transition);
    EXPECT_EQ(Add::dropShadowView(content), nullptr);
    // Only from system version 8.0 on.
    EXPECT_EQ(Add::modalSuperViewsToChangeFrameToArray(b1),
              GlobalMethods::iOSEqualOrGreater("8.0") ? Add::ViewList{transition} : Add::ViewList{});
    // Without the transition view above it the list is empty whatever the system version.
    root->removeFromSuperview();
    EXPECT_TRUE(Add::modalSuperViewsToChangeFrameToArray(b1).empty());

    // Moving up subtracts from y, so an origin of 0 becomes -15.
    Add::moveUp(b1, 15);
    EXPECT_EQ(b1->frame().origin.y, -15);
}

TEST(UIViewAdditions, ImageFromViewDrawsTheTreeAtTheScreenScale) {
    auto view = View::create(Rect(0, 0, 20, 10));
    view->setBackgroundColor(Color::rgba(1, 0, 0, 1));
    auto inner = View::create(Rect(10, 0, 10, 10));
    inner->setBackgroundColor(Color::rgba(0, 0, 1, 1));
    view->addSubview(inner);
    auto image = Add::imageFromView(view);
    ASSERT_TRUE(image);
    // The image's size is in points but colours are read by pixel, so the sample positions are
    // multiplied by the screen scale. At scale 2 the points (2, 5) and (15, 5) become pixels (4,
    // 10) and (30, 10), one in the red left half and one in the blue inner view.
    const double scale = Screen::mainScreen()->scale();
    EXPECT_EQ(image->size(), (Size{20, 10}));
    EXPECT_EQ(image->scale(), scale);
    auto left = image->colorAtPixel(static_cast<int>(2 * scale), static_cast<int>(5 * scale));
    auto right = image->colorAtPixel(static_cast<int>(15 * scale), static_cast<int>(5 * scale));
    ASSERT_TRUE(left && right);
    EXPECT_TRUE(left->isEqual(*Color::rgba(1, 0, 0, 1))) << left->description();
    EXPECT_TRUE(right->isEqual(*Color::rgba(0, 0, 1, 1))) << right->description();
    // A view without any area gives no image, and neither does a null view.
    EXPECT_EQ(Add::imageFromView(View::create()), nullptr);
    EXPECT_EQ(Add::imageFromView(nullptr), nullptr);
}

TEST(UIViewAdditions, HidingAndShowingGroups) {
    auto a = View::create(), b = View::create(), c = View::create();
    Add::hideAllViewsInArray({a, b}, {c});
    EXPECT_TRUE(a->isHidden());
    EXPECT_TRUE(b->isHidden());
    EXPECT_FALSE(c->isHidden());
    // The first view is shown and the others in the list are hidden. The shown view may be in the
    // list too, as a is here, and still ends up visible.
    Add::unhideAndHideAllViewsInArray(a, {a, b, c}, false);
    EXPECT_FALSE(a->isHidden());
    EXPECT_TRUE(b->isHidden());
    EXPECT_TRUE(c->isHidden());
    // Animated: alpha moves, the hidden state is left as it is.
    Add::unhideAndHideAllViewsInArray(b, {a, b, c});
    EXPECT_TRUE(b->isHidden());
    EXPECT_EQ(b->alpha(), 1);
    EXPECT_EQ(a->alpha(), 0);
    EXPECT_FALSE(a->isHidden());
    // Animated group change: the hidden side folds away like a door at once, the shown side unfolds 0.77 s later.
    auto clock = std::make_shared<ns::ManualClock>();
    ns::Clock::setCurrent(clock);
    // Moving the clock does not run anything by itself; the run loop has to be drained afterwards
    // so that the work now due is carried out.
    auto advance = [&](double seconds) {
        clock->advance(seconds);
        ns::RunLoop::main().runUntilIdle();
    };
    // The first list is the side to hide and the second the side to show. View a comes in with
    // alpha 0 from the step before, so its alpha of 1 at the end must come from this call.
    Add::hideAllViewsInArray({b}, {a}, true);
    EXPECT_EQ(b->alpha(), 0);
    EXPECT_FALSE(b->layer()->transform().isIdentity()) << "folded away about its vertical axis";
    EXPECT_EQ(a->alpha(), 0) << "the door closing has not started yet";
    // The two steps stand on either side of the 0.77 s delay: 0.76 s is just too early, and 0.78 s
    // in total is just past it.
    advance(0.76);
    EXPECT_EQ(a->alpha(), 0);
    advance(0.02);
    EXPECT_EQ(a->alpha(), 1);
    EXPECT_TRUE(a->layer()->transform().isIdentity());
    EXPECT_TRUE(b->isHidden());
    EXPECT_FALSE(a->isHidden());
    // The clock is shared by the whole process, so later tests would otherwise run on this stopped
    // one.
    ns::Clock::setCurrent(nullptr);
}

TEST(UITableViewHeaderFooterViewAdditions, BackgroundCoversTheContentView) {
    auto header = View::create<TableViewHeaderFooterView>(Rect(0, 0, 320, 30));
    auto red = Color::rgba(1, 0, 0, 1);
    UITableViewHeaderFooterViewAdditions::setBackgroundColor(header, red);
    EXPECT_EQ(header->backgroundColor(), red);
    // The colours are compared as shared pointers, so the header and its content view must hold
    // the same colour object and not merely an equal one.
    EXPECT_EQ(header->contentView()->backgroundColor(), red);
    EXPECT_EQ(header->contentView()->frame(), Rect(0, 0, 320, 30));
    // A null header is accepted; the check is simply that the call returns.
    UITableViewHeaderFooterViewAdditions::setBackgroundColor(nullptr, red);
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
