// The swipeable result row: its button row, opening and closing with the overshoot, what the delegate hears, a row
// without buttons, reuse and selection; and in a list on a window, a swipe by finger that uncovers the buttons, a
// tap on one of them, and a swipe back.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CriteriaCellsTestSupport.h"
#include "TestContainer.h"
#include "TestFonts.h"
#include "ThemeCategories/ZOVThemeViewMethods.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVViewController.h"
#include "criteria/ModelSwipeableTableViewCell.h"
#include "ns/Clock.h"
#include "ns/RunLoop.h"
#include "ui/Device.h"
#include "ui/EventInjector.h"
#include "ui/LayoutConstraint.h"
#include "ui/Screen.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

using criteriatest::ResultRow;
using criteriatest::ResultRows;
using criteriatest::RowListener;
using Cell = ModelSwipeableTableViewCell;

// Tests of a single row go through row() and hear it through the fixture's listener, so in a test
// that makes several rows the counts add up across them. The finger test at the end uses the
// listener of its own list instead.
class ModelSwipeableTableViewCellTest : public ::testing::Test {
protected:
    // Fonts, bundle, language and clock are in place before a test makes its first view. The idiom
    // is put back to Phone each time because the current device is shared and some tests leave it
    // on Pad.
    void SetUp() override {
        testsupport::useBundleFonts();
        testsupport::useBundle(ORVAN_RESOURCES_DIR);
        testsupport::selectLanguage("en");
        ns::Clock::setCurrent(clock);
        ui::Device::currentDevice()->setUserInterfaceIdiom(ui::UserInterfaceIdiom::Phone);
    }
    // The order matters: the window lets go of its controller first, then the main loop runs out
    // its pending work while the manual clock is still current, and only then is that clock taken
    // away.
    void TearDown() override {
        if (window) window->setRootViewController(nullptr);
        window.reset();
        ns::RunLoop::main().runUntilIdle();
        ns::Clock::setCurrent(nullptr);
    }

    // A row of the phone's width, laid out once (which makes its buttons).
    std::shared_ptr<ResultRow> row(std::vector<std::string> buttons = criteriatest::kRowButtons) {
        auto cell = ui::View::create<ResultRow>();
        // Has to come before layoutIfNeeded() below, because that layout builds the button row
        // from these types; an empty list gives a row with no button row at all.
        cell->buttons = std::move(buttons);
        cell->setFrame(ui::Rect(0, 0, 375, ResultRows::kRowHeight));
        cell->setSwipableDelegate(listener);
        cell->layoutIfNeeded();
        return cell;
    }
    // The two constants mirror each other: an open row has leading -330 and trailing 330, so the
    // front view moves left without changing its width.
    static double leading(const Cell& cell) { return cell.swipableViewLeadingConstraint()->constant(); }
    static double trailing(const Cell& cell) { return cell.swipableViewTrailingConstraint()->constant(); }
    // Waits for one animation step. An animated opening or closing has two, the overshoot and the
    // return to rest, so tests call this twice before they look at the final position.
    static void settle() { ui::EventInjector::wait(Cell::kAnimationDuration); }

    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
    std::shared_ptr<RowListener> listener = std::make_shared<RowListener>();
    std::shared_ptr<ui::Window> window;
};

// Three buttons of 110 points each add up to the 330 of the width constraint. In a row of 375
// points that leaves 45 points of the front view showing when it is open.
TEST_F(ModelSwipeableTableViewCellTest, ThreeButtonsGiveARow330PointsWide) {
    auto cell = row();
    ASSERT_NE(cell->buttonsView(), nullptr);
    EXPECT_DOUBLE_EQ(cell->buttonsViewWidthLayoutConstaint()->constant(), 330);
    EXPECT_DOUBLE_EQ(cell->buttonTotalWidth(), 330);
    EXPECT_TRUE(cell->buttonsView()->clipsToBounds());
    EXPECT_DOUBLE_EQ(cell->cellIndicatorImageView()->alpha(), 0);
    ASSERT_EQ(cell->actionViews().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const auto& view = cell->actionViews()[i];
        EXPECT_EQ(view->actionType(), criteriatest::kRowButtons[i]);
        EXPECT_TRUE(view->isSwipeButtonLook());
        EXPECT_NEAR(view->frame().size.width, 110, 0.5);
        // The buttons stand side by side from the left: 0, 110 and 220.
        EXPECT_NEAR(view->frame().origin.x, 110.0 * static_cast<double>(i), 0.5);
        // The row is itself the delegate of its buttons, which is how a tap on a button gets to
        // the row's own delegate. The cast makes both sides pointers to the same interface.
        EXPECT_EQ(view->actionViewDelegate().get(), static_cast<ModelTableViewCellActionViewDelegate*>(cell.get()));
    }
    EXPECT_EQ(cell->actionViews()[1]->actionViewLabel()->text(), "Sale");
    EXPECT_TRUE(cell->cellHasBeenInitialized());
}

// Follows both steps of each direction by reading the constraint constants before and after each
// wait.
TEST_F(ModelSwipeableTableViewCellTest, OpeningAndClosingOvershootThenSettle) {
    auto cell = row();
    cell->setShouldHaveSwipableView(true);
    // The first argument asks for the animation, the second for telling the delegate;
    // resetConstraintContstantsToZero() below takes the same pair.
    cell->setConstraintsToShowAllButtons(true, true);
    EXPECT_TRUE(cell->isSwipableViewOpened());
    EXPECT_EQ(listener->opened, 1);
    EXPECT_TRUE(cell->isSelected());
    // One recognizer serves both ways: it listens to the right while the row is open, so that a
    // swipe can close it, and to the left again once it is closed.
    EXPECT_EQ(cell->swipeGestureRecognizer()->direction(), ui::SwipeGestureRecognizerDirectionRight);
    // The constant already holds the target of the first step, although no time has passed: 330
    // for the buttons plus 20 of overshoot.
    EXPECT_DOUBLE_EQ(leading(*cell), -350);
    EXPECT_DOUBLE_EQ(trailing(*cell), 350);
    EXPECT_DOUBLE_EQ(cell->startingRightLayoutConstraintConstant(), 0) << "not recorded before the end";
    settle();
    EXPECT_DOUBLE_EQ(leading(*cell), -330);
    EXPECT_DOUBLE_EQ(trailing(*cell), 330);
    settle();
    // The resting position is recorded only when the second step has ended, so code that reads it
    // during the animation still gets the old value.
    EXPECT_DOUBLE_EQ(cell->startingRightLayoutConstraintConstant(), 330);
    EXPECT_NEAR(cell->swipableView()->frame().origin.x, -330, 0.5);

    cell->resetConstraintContstantsToZero(true, true);
    EXPECT_FALSE(cell->isSwipableViewOpened());
    EXPECT_EQ(listener->closed, 1);
    EXPECT_EQ(cell->swipeGestureRecognizer()->direction(), ui::SwipeGestureRecognizerDirectionLeft);
    // Closing overshoots to the other side: the front view goes 20 points past its resting place
    // before it returns to 0.
    EXPECT_DOUBLE_EQ(leading(*cell), 20);
    EXPECT_DOUBLE_EQ(trailing(*cell), -20);
    settle();
    EXPECT_DOUBLE_EQ(leading(*cell), 0);
    EXPECT_DOUBLE_EQ(trailing(*cell), 0);
    settle();
    EXPECT_DOUBLE_EQ(cell->startingRightLayoutConstraintConstant(), 0);
    EXPECT_NEAR(cell->swipableView()->frame().origin.x, 0, 0.5);
}

// No settle() is needed here: the constants and the recorded resting position are final as soon as
// the call returns, both for opening and for closing.
TEST_F(ModelSwipeableTableViewCellTest, WithoutAnimationBothStepsHappenAtOnceAndNobodyIsTold) {
    auto cell = row();
    cell->openModelSwipeableTableViewCell();
    EXPECT_TRUE(cell->isSwipableViewOpened());
    EXPECT_DOUBLE_EQ(trailing(*cell), 330);
    EXPECT_DOUBLE_EQ(cell->startingRightLayoutConstraintConstant(), 330);
    // Opened this way the row reports nothing and is not selected, unlike the animated opening
    // that tells its delegate.
    EXPECT_EQ(listener->opened, 0);
    EXPECT_FALSE(cell->isSelected());
    cell->resetConstraintContstantsToZero(false, false);
    EXPECT_DOUBLE_EQ(trailing(*cell), 0);
    EXPECT_DOUBLE_EQ(cell->startingRightLayoutConstraintConstant(), 0);
    EXPECT_EQ(listener->closed, 0);
}

// The first call leaves trailing at 330, so the second has no distance to cover and skips the
// overshoot to 350. The delegate still hears both, so it must cope with being told twice about the
// same row.
TEST_F(ModelSwipeableTableViewCellTest, OpeningAnOpenedRowMovesNothingButStillTells) {
    auto cell = row();
    cell->setConstraintsToShowAllButtons(false, true);
    cell->setConstraintsToShowAllButtons(true, true);
    EXPECT_EQ(listener->opened, 2);
    EXPECT_DOUBLE_EQ(leading(*cell), -330) << "no overshoot";
    EXPECT_DOUBLE_EQ(trailing(*cell), 330);
}

// Nothing is animated and nobody is told when the row is already at 0, even though both are asked
// for; otherwise the constants would read 20 and -20 here.
TEST_F(ModelSwipeableTableViewCellTest, ClosingAClosedRowAtRestDoesNothing) {
    auto cell = row();
    cell->setShouldHaveSwipableView(true);
    cell->resetConstraintContstantsToZero(true, true);
    EXPECT_EQ(listener->closed, 0);
    EXPECT_DOUBLE_EQ(leading(*cell), 0);
    EXPECT_DOUBLE_EQ(trailing(*cell), 0);
}

TEST_F(ModelSwipeableTableViewCellTest, ARowWithoutButtonsLosesItsButtonRowAndNeverOpens) {
    for (auto idiom : {ui::UserInterfaceIdiom::Phone, ui::UserInterfaceIdiom::Pad}) {
        ui::Device::currentDevice()->setUserInterfaceIdiom(idiom);
        auto cell = row({});
        EXPECT_EQ(cell->buttonsView(), nullptr);
        const bool tablet = idiom == ui::UserInterfaceIdiom::Pad;
        // With no buttons a phone row shows its indicator, set in by 8 points, while a tablet row
        // keeps it hidden with no inset.
        EXPECT_DOUBLE_EQ(cell->cellIndicatorImageView()->alpha(), tablet ? 0 : 1);
        EXPECT_DOUBLE_EQ(cell->cellIndicatorTrailingToSuperviewConstraint()->constant(), tablet ? 0 : 8);
        cell->setShouldHaveSwipableView(true);
        // Calls the swipe handler directly, without a touch, to show that the handler itself copes
        // with a row that has nothing to uncover.
        cell->swipeThisCell(*cell->swipeGestureRecognizer());
        settle();
        settle();
        EXPECT_DOUBLE_EQ(trailing(*cell), 0);
        EXPECT_NEAR(cell->swipableView()->frame().origin.x, 0, 0.5);
        // The listener is shared by both rounds of the loop, so only the change made by the next
        // call is compared, not an absolute count.
        const int closedBefore = listener->closed;
        cell->resetConstraintContstantsToZero(true, true);
        EXPECT_EQ(listener->closed, closedBefore);
    }
}

// A recycled row must start closed for its next entry. No time passes between prepareForReuse()
// and the checks, so the closing is not animated, and the recorded resting position goes back to 0
// with it.
TEST_F(ModelSwipeableTableViewCellTest, ReuseClosesAtOnceTellingNobody) {
    auto cell = row();
    cell->setConstraintsToShowAllButtons(false, true);
    const int closedBefore = listener->closed;
    cell->prepareForReuse();
    EXPECT_FALSE(cell->isSwipableViewOpened());
    EXPECT_DOUBLE_EQ(trailing(*cell), 0);
    EXPECT_DOUBLE_EQ(cell->startingRightLayoutConstraintConstant(), 0);
    EXPECT_EQ(listener->closed, closedBefore);
}

TEST_F(ModelSwipeableTableViewCellTest, SelectionColoursTheFrontViewAndShowsTheIndicatorWhileSwipeable) {
    auto cell = row();
    auto indicator = cell->cellIndicatorImageView();
    // Reads the theme's colour name afresh on each call, so the checks do not depend on the colour
    // values of a skin.
    const auto frontColour = [&] { return cell->swipableView()->themeView()->backgroundColorThemeName(); };
    EXPECT_EQ(frontColour(), std::optional<std::string>("defaultListCellBackgroundColor"));

    cell->setShouldHaveSwipableView(true);
    cell->setSelected(true, false);
    EXPECT_EQ(frontColour(), std::optional<std::string>("defaultListCellSelectedBackgroundColor"));
    EXPECT_DOUBLE_EQ(indicator->alpha(), 1);
    EXPECT_EQ(indicator->currentState(), Cell::kIndicatorSelectedState);

    cell->setSelected(false, false);
    EXPECT_EQ(frontColour(), std::optional<std::string>("defaultListCellBackgroundColor"));
    EXPECT_DOUBLE_EQ(indicator->alpha(), 0);
    EXPECT_EQ(indicator->currentState(), Cell::kIndicatorNormalState);

    // The swipe switched off while the indicator shows: selecting takes it away.
    cell->setSelected(true, false);
    // The indicator still has alpha 1 from the selection just before. The next setSelected() call
    // has to hide it although the row is already selected.
    cell->setShouldHaveSwipableView(false);
    cell->setSelected(true, false);
    EXPECT_DOUBLE_EQ(indicator->alpha(), 0);
}

// The state names run against intuition here: an opened row puts the indicator in the normal state
// and a closed one in the selected state. A phone has the same image for both, a tablet has two.
TEST_F(ModelSwipeableTableViewCellTest, TheIndicatorOfEachDevice) {
    struct Case {
        ui::UserInterfaceIdiom idiom;
        const char* opened;
        const char* closed;
    };
    const Case cases[] = {
        {ui::UserInterfaceIdiom::Phone, "rightArrowButton", "rightArrowButton"},
        {ui::UserInterfaceIdiom::Pad, "customerCellOpenedIndicator", "customerCellClosedIndicator"},
    };
    for (const Case& c : cases) {
        ui::Device::currentDevice()->setUserInterfaceIdiom(c.idiom);
        auto cell = row();
        auto indicator = cell->cellIndicatorImageView();
        cell->setIsSwipableViewOpened(true);
        EXPECT_EQ(indicator->currentState(), Cell::kIndicatorNormalState);
        EXPECT_EQ(indicator->themeView()->backgroundImageThemeName(), std::optional<std::string>(c.opened));
        // The name alone would also match if the bundle lacked the picture, so the loaded image is
        // checked too.
        EXPECT_NE(indicator->image(), nullptr) << c.opened;
        cell->setIsSwipableViewOpened(false);
        EXPECT_EQ(indicator->currentState(), Cell::kIndicatorSelectedState);
        EXPECT_EQ(indicator->themeView()->backgroundImageThemeName(), std::optional<std::string>(c.closed));
        EXPECT_NE(indicator->image(), nullptr) << c.closed;
    }
}

// A list of rows on a phone's window, driven by finger.
class ListScreen : public ZOVViewController {
public:
    std::shared_ptr<ZOVTableView> table;
    // Serves as both data source and delegate of the table, and is held here so that it lives as
    // long as the screen.
    std::shared_ptr<ResultRows> rows = std::make_shared<ResultRows>();

protected:
    void viewDidLoad() override {
        ZOVViewController::viewDidLoad();
        table = ui::View::create<ZOVTableView>(view()->bounds());
        table->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
        // The row class is registered before the table gets a data source and can ask for cells.
        ResultRows::registerRows(*table);
        table->setDataSource(rows);
        table->setDelegate(rows);
        view()->addSubview(table);
    }
};

TEST_F(ModelSwipeableTableViewCellTest, AFingerSwipeUncoversTheButtonsATapReachesTheActionAndASwipeBackCovers) {
    ui::Screen::mainScreen()->setBounds(ui::Rect(0, 0, 375, 667));
    window = ui::View::create<ui::Window>(ui::Rect(0, 0, 375, 667));
    auto screen = ZOVViewController::create<ListScreen>();
    screen->rows->entries = {ns::Value{{"descr", "Maria Papadopoulou"}, {"detail", "C-1001"}},
                             ns::Value{{"descr", "John Smith"}, {"detail", "C-1002"}}};
    window->setRootViewController(screen);
    window->makeKeyAndVisible();
    ns::RunLoop::main().runUntilIdle();
    screen->table->reloadData();
    window->layoutIfNeeded();
    auto cell = std::dynamic_pointer_cast<ResultRow>(screen->table->cellForRowAtIndexPath(ns::IndexPath::forRow(0, 0)));
    ASSERT_NE(cell, nullptr);
    // A null target converts to window coordinates, the ones the injected touches below are given
    // in.
    const ui::Rect rowRect = cell->convertRectToView(cell->bounds(), nullptr);
    const double y = rowRect.center().y;

    // The finger moves 180 points to the left, from 320 to 140, at the middle height of the first
    // row.
    ui::EventInjector::drag(*window, {{320, y}, {280, y}, {230, y}, {180, y}, {140, y}});
    settle();
    settle();
    EXPECT_EQ(screen->rows->listener->opened, 1);
    EXPECT_TRUE(cell->isSwipableViewOpened());
    EXPECT_NEAR(cell->swipableView()->convertRectToView(cell->swipableView()->bounds(), nullptr).origin.x, -330, 0.5);

    // The middle button ("buttonSale") lies uncovered at the trailing side.
    auto sale = cell->actionViews()[1];
    const ui::Rect saleRect = sale->convertRectToView(sale->bounds(), nullptr);
    // Buttons of 330 points in a row of 375 begin at 45; half a point is allowed for rounding.
    EXPECT_GE(saleRect.origin.x, 375 - 330 - 0.5);
    ui::EventInjector::tap(*window, saleRect.center());
    ASSERT_EQ(screen->rows->listener->tappedTypes.size(), 1u);
    EXPECT_EQ(screen->rows->listener->tappedTypes[0], "buttonSale");

    // Back from the strip of the front view still shown at the leading edge.
    ui::EventInjector::drag(*window, {{20, y}, {60, y}, {110, y}, {160, y}, {210, y}});
    settle();
    settle();
    // The swipe back starts at x 20, inside the 45 points of front view left uncovered, and
    // reports one closing.
    EXPECT_EQ(screen->rows->listener->closed, 1);
    EXPECT_FALSE(cell->isSwipableViewOpened());
    EXPECT_NEAR(cell->swipableView()->convertRectToView(cell->swipableView()->bounds(), nullptr).origin.x, 0, 0.5);

    // A right swipe on a closed row does not open it.
    ui::EventInjector::drag(*window, {{20, y}, {60, y}, {110, y}, {160, y}, {210, y}});
    settle();
    // The count is still the 1 of the first swipe, since a closed row listens to the left only.
    EXPECT_EQ(screen->rows->listener->opened, 1);
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
