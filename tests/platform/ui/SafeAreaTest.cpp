// The safe area as screens read it: the screen's insets reach the subviews (the part of each view's bounds they
// cover), controllers' additional insets and a navigation bar count in, and every change is told to the views
// whose insets changed (safeAreaInsetsDidChange, marked for layout) and to their controllers.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ns/RunLoop.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace ui;

namespace {

// Records the insets it is told about.
class Probe : public View {
public:
    std::vector<EdgeInsets> told;

protected:
    void safeAreaInsetsDidChange() override { told.push_back(safeAreaInsets()); }
};

class ProbeController : public ViewController {
public:
    int told = 0;
    std::shared_ptr<Probe> content;

protected:
    void loadView() override { setView(View::create<Probe>(Rect(0, 0, 400, 600))); }
    void viewDidLoad() override {
        ViewController::viewDidLoad();
        content = View::create<Probe>(Rect(0, 0, 100, 100));
        view()->addSubview(content);
    }
    void viewSafeAreaInsetsDidChange() override { ++told; }
};

class SafeAreaTest : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::mainScreen()->setSafeAreaInsets({});
        window = View::create<Window>(Rect(0, 0, 400, 600));
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        Screen::mainScreen()->setSafeAreaInsets({});
        window.reset();
        ns::RunLoop::main().runUntilIdle();
    }
    std::shared_ptr<Window> window;
};

}  // namespace

TEST_F(SafeAreaTest, TheScreensInsetsReachTheSubviewsAndTheirChangesAreTold) {
    auto panel = View::create<Probe>(Rect(0, 10, 300, 200));
    auto inner = View::create<Probe>(Rect(0, 5, 100, 50));
    panel->addSubview(inner);
    window->addSubview(panel);
    EXPECT_TRUE(panel->told.empty()) << "zero insets, nothing changed";

    window->layoutIfNeeded();
    Screen::mainScreen()->setSafeAreaInsets({20, 0, 34, 0});
    EXPECT_EQ(panel->safeAreaInsets(), (EdgeInsets{10, 0, 0, 0}));
    EXPECT_EQ(inner->safeAreaInsets(), (EdgeInsets{5, 0, 0, 0}));
    EXPECT_EQ(panel->told, std::vector<EdgeInsets>{(EdgeInsets{10, 0, 0, 0})});
    EXPECT_EQ(inner->told, std::vector<EdgeInsets>{(EdgeInsets{5, 0, 0, 0})});
    EXPECT_TRUE(panel->needsLayout());
    EXPECT_TRUE(inner->needsLayout());

    // Moving a view changes its part of the insets; a view whose insets stay is not told again.
    window->layoutIfNeeded();
    inner->setFrame(Rect(0, 20, 100, 50));
    EXPECT_EQ(inner->told.back(), (EdgeInsets{}));
    EXPECT_TRUE(inner->needsLayout());
    EXPECT_EQ(panel->told.size(), 1u);
    panel->setFrame(Rect(0, 0, 300, 1000));
    EXPECT_EQ(panel->told.back(), (EdgeInsets{20, 0, 1000 - (window->bounds().height() - 34), 0}));
    EXPECT_EQ(inner->told.back(), (EdgeInsets{0, 0, 0, 0})) << "still below the top inset: not told";
    EXPECT_EQ(inner->told.size(), 2u);

    // A view added in a covered place is told when it arrives.
    auto late = View::create<Probe>(Rect(0, 0, 50, 50));
    window->addSubview(late);
    EXPECT_EQ(late->told, std::vector<EdgeInsets>{(EdgeInsets{20, 0, 0, 0})});
}

TEST_F(SafeAreaTest, AdditionalInsetsAddInAndAreToldToTheControllerAndItsViews) {
    Screen::mainScreen()->setSafeAreaInsets({20, 0, 0, 0});
    auto controller = std::make_shared<ProbeController>();
    window->setRootViewController(controller);
    window->layoutIfNeeded();
    const int toldBefore = controller->told;
    EXPECT_EQ(controller->content->safeAreaInsets(), (EdgeInsets{20, 0, 0, 0}));

    controller->setAdditionalSafeAreaInsets({44, 0, 10, 0});
    EXPECT_EQ(controller->view()->safeAreaInsets(), (EdgeInsets{64, 0, 10, 0}));
    EXPECT_EQ(controller->content->safeAreaInsets(), (EdgeInsets{64, 0, 0, 0}));
    EXPECT_EQ(controller->told, toldBefore + 1);
    EXPECT_EQ(controller->content->told.back(), (EdgeInsets{64, 0, 0, 0}));
    EXPECT_TRUE(controller->content->needsLayout());

    controller->setAdditionalSafeAreaInsets({44, 0, 10, 0});
    EXPECT_EQ(controller->told, toldBefore + 1) << "the same insets again change nothing";
}

// Content of a screen under a navigation controller's bar (extended layout, the default) is inset by the bar; a
// screen placed below the bar is not.
TEST_F(SafeAreaTest, ANavigationBarCountsIntoTheSafeAreaOfTheScreenUnderIt) {
    Screen::mainScreen()->setSafeAreaInsets({20, 0, 0, 0});
    auto screen = std::make_shared<ProbeController>();
    auto nav = NavigationController::createWithRootViewController(screen);
    window->setRootViewController(nav);
    window->layoutIfNeeded();

    const Rect bar = nav->navigationBar()->convertRectToView(nav->navigationBar()->bounds(), nullptr);
    EXPECT_EQ(bar.minY(), 20) << "below the status bar";
    EXPECT_EQ(screen->view()->safeAreaInsets().top, bar.maxY());
    EXPECT_EQ(screen->content->told.back(), (EdgeInsets{bar.maxY(), 0, 0, 0}));

    nav->setNavigationBarHidden(true, false);
    window->layoutIfNeeded();
    EXPECT_EQ(screen->view()->safeAreaInsets().top, 20);
    EXPECT_EQ(screen->content->told.back(), (EdgeInsets{20, 0, 0, 0})) << "told when the bar goes";
}

// A view slid partly past its superview's edge (a screen pushed aside by a side menu, one on its way in) keeps its
// safe area: the part beyond the edge is off the screen, not under a bar, so only the screen's own insets count.
TEST_F(SafeAreaTest, APartBeyondTheSuperviewsEdgeIsNotTakenOutOfTheSafeArea) {
    auto controller = std::make_shared<ProbeController>();
    window->addSubview(controller->view());
    controller->view()->setFrame(Rect(300, 0, 400, 600));  // 100 points on the screen, 300 beyond its edge
    window->layoutIfNeeded();
    EXPECT_EQ(controller->view()->safeAreaInsets(), (EdgeInsets{}));
    EXPECT_EQ(controller->content->safeAreaInsets(), (EdgeInsets{}));

    // The screen's insets still count where the view covers them.
    Screen::mainScreen()->setSafeAreaInsets({20, 0, 34, 0});
    EXPECT_EQ(controller->view()->safeAreaInsets(), (EdgeInsets{20, 0, 34, 0}));
    controller->view()->setFrame(Rect(-300, 0, 400, 600));  // slid out to the left
    EXPECT_EQ(controller->view()->safeAreaInsets(), (EdgeInsets{20, 0, 34, 0}));
}

// Telling a tree of views its insets works each view's insets out once, from its superview's just worked out: not
// again from the window down for every view, which made a deep screen's every frame change cost the square of its
// depth. The insets told are the same either way.
TEST_F(SafeAreaTest, TellingATreeWorksEachViewsInsetsOutOnce) {
    constexpr int kDepth = 40;
    std::vector<ViewPtr> chain;
    ViewPtr parent = window;
    for (int i = 0; i < kDepth; ++i) {
        auto view = View::create<View>(Rect(0, 1, 400, 600));
        parent->addSubview(view);
        chain.push_back(view);
        parent = view;
    }
    auto probe = View::create<Probe>(Rect(0, 1, 400, 600));
    chain.back()->addSubview(probe);
    window->layoutIfNeeded();

    // Linear in the views told: twice for a view whose insets change (before and after its hooks), and the probe's
    // own reading from the window down; worked out from the window down for every view it was the square.
    const unsigned long before = View::safeAreaComputationCount();
    Screen::mainScreen()->setSafeAreaInsets({20, 0, 34, 0});
    EXPECT_LE(View::safeAreaComputationCount() - before, static_cast<unsigned long>(4 * kDepth));
    // Each view is 1 point lower than its superview: the top inset shrinks by one a level, down to none.
    for (int i = 0; i < kDepth; ++i) {
        const EdgeInsets expected{static_cast<Float>(std::max(0, 19 - i)), 0, static_cast<Float>(35 + i), 0};
        EXPECT_EQ(chain[i]->safeAreaInsets(), expected) << "level " << i;
    }
    EXPECT_EQ(probe->told, std::vector<EdgeInsets>{(EdgeInsets{0, 0, 35 + kDepth, 0})});

    // A frame changed halfway down tells the views below it, each worked out once.
    const unsigned long moved = View::safeAreaComputationCount();
    chain[kDepth / 2]->setFrame(Rect(0, 0, 400, 600));
    EXPECT_LE(View::safeAreaComputationCount() - moved, static_cast<unsigned long>(4 * kDepth));
    EXPECT_EQ(probe->told.back(), (EdgeInsets{0, 0, 34 + kDepth, 0}));
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
