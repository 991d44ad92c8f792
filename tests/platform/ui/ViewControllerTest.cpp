// View controllers of the stand-in: the order of the appearance callbacks (root, presentation by style,
// dismissal, children, navigation), custom transitions with an animator and a presentation controller, popovers
// (adaptation, placement, taps outside and passthrough views), the navigation bar's items, bar button items,
// safe areas and size transitions.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "ns/Clock.h"
#include "ns/RunLoop.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/Device.h"
#include "ui/EventInjector.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/PopoverPresentationController.h"
#include "ui/Screen.h"
#include "ui/View.h"
#include "ui/ViewController.h"
#include "ui/ViewControllerTransitioning.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace ui;

namespace {

using Log = std::vector<std::string>;

// Records its appearance callbacks as "<name>.<callback>" in a shared log.
class Logged : public ViewController {
public:
    Logged(Log* log, std::string name) : m_log(log), m_name(std::move(name)) {}
    void viewWillAppear(bool a) override {
        ViewController::viewWillAppear(a);
        m_log->push_back(m_name + ".willAppear");
    }
    void viewDidAppear(bool a) override {
        ViewController::viewDidAppear(a);
        m_log->push_back(m_name + ".didAppear");
    }
    void viewWillDisappear(bool a) override {
        ViewController::viewWillDisappear(a);
        m_log->push_back(m_name + ".willDisappear");
    }
    void viewDidDisappear(bool a) override {
        ViewController::viewDidDisappear(a);
        m_log->push_back(m_name + ".didDisappear");
    }
    void viewWillTransitionToSize(Size size, TransitionCoordinator& c) override {
        m_log->push_back(m_name + ".willTransition");
        ViewController::viewWillTransitionToSize(size, c);
    }

private:
    Log* m_log;
    std::string m_name;
};

std::shared_ptr<Logged> logged(Log& log, const std::string& name) { return std::make_shared<Logged>(&log, name); }

class ViewControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ns::Clock::setCurrent(clock);
        Device::currentDevice()->setUserInterfaceIdiom(UserInterfaceIdiom::Pad);
        window = View::create<Window>(Rect(0, 0, 1024, 768));
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        window.reset();
        ns::RunLoop::main().runUntilIdle();
        ns::Clock::setCurrent(nullptr);
    }
    void pump() { ns::RunLoop::main().runUntilIdle(); }
    void advance(double seconds) {
        clock->advance(seconds);
        pump();
    }

    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
    std::shared_ptr<Window> window;
    Log log;
};

// ---- Appearance order ----

TEST_F(ViewControllerTest, RootAppearsWithTheWindowAndChildrenWithIt) {
    auto root = logged(log, "root");
    auto child = logged(log, "child");
    root->addChildViewController(child);
    root->view()->addSubview(child->view());
    child->didMoveToParentViewController(root);
    EXPECT_TRUE(log.empty()) << "nothing appears before the window shows it";

    window->setRootViewController(root);
    EXPECT_EQ(log, (Log{"root.willAppear", "child.willAppear", "root.didAppear", "child.didAppear"}));
    EXPECT_EQ(root->appearanceState(), AppearanceState::Appeared);

    // A child added to a shown parent appears when its view enters the window, and leaves with it.
    log.clear();
    auto late = logged(log, "late");
    root->addChildViewController(late);
    root->view()->addSubview(late->view());
    EXPECT_EQ(log, (Log{"late.willAppear", "late.didAppear"}));
    log.clear();
    late->view()->removeFromSuperview();
    EXPECT_EQ(log, (Log{"late.willDisappear", "late.didDisappear"}));

    // Replacing the root of a shown window: the old root disappears, the new one appears.
    log.clear();
    window->setRootViewController(logged(log, "next"));
    EXPECT_EQ(log, (Log{"root.willDisappear", "child.willDisappear", "root.didDisappear", "child.didDisappear",
                        "next.willAppear", "next.didAppear"}));
}

TEST_F(ViewControllerTest, PresentationOrderDependsOnWhetherThePresenterStaysShown) {
    struct Case {
        ModalPresentationStyle style;
        Log present;
        Log dismiss;
        bool presenterViewStays;
    };
    const Case cases[] = {
        {ModalPresentationStyle::FullScreen,
         {"a.willDisappear", "b.willAppear", "b.didAppear", "a.didDisappear", "done"},
         {"b.willDisappear", "a.willAppear", "a.didAppear", "b.didDisappear", "dismissed"},
         false},
        {ModalPresentationStyle::OverFullScreen,
         {"b.willAppear", "b.didAppear", "done"},
         {"b.willDisappear", "b.didDisappear", "dismissed"},
         true},
        {ModalPresentationStyle::Custom,
         {"b.willAppear", "b.didAppear", "done"},
         {"b.willDisappear", "b.didDisappear", "dismissed"},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.style));
        log.clear();
        auto a = logged(log, "a");
        auto b = logged(log, "b");
        window->setRootViewController(a);
        log.clear();
        b->setModalPresentationStyle(c.style);
        a->presentViewController(b, true, [&] { log.push_back("done"); });
        EXPECT_TRUE(b->isBeingPresented());
        pump();
        EXPECT_EQ(log, c.present);
        EXPECT_FALSE(b->isBeingPresented());
        EXPECT_EQ(a->view()->window() != nullptr, c.presenterViewStays);
        EXPECT_EQ(b->view()->window(), window);
        EXPECT_EQ(b->presentationController()->presentedViewController(), b);

        log.clear();
        b->dismissViewControllerAnimated(true, [&] { log.push_back("dismissed"); });
        pump();
        EXPECT_EQ(log, c.dismiss);
        EXPECT_EQ(a->view()->window(), window) << "the presenter's view is back";
        EXPECT_EQ(b->view()->window(), nullptr);
        EXPECT_EQ(a->presentedViewController(), nullptr);
        window->setRootViewController(nullptr);
    }
}

TEST_F(ViewControllerTest, PresentingFromAChildUsesTheTopmostAncestorAndRefusesASecondPresentation) {
    auto root = logged(log, "root");
    auto child = std::make_shared<ViewController>();
    root->addChildViewController(child);
    window->setRootViewController(root);
    auto shown = std::make_shared<ViewController>();
    shown->setModalPresentationStyle(ModalPresentationStyle::OverFullScreen);
    child->presentViewController(shown, false, nullptr);
    EXPECT_EQ(root->presentedViewController(), shown);
    EXPECT_EQ(shown->presentingViewController(), root);

    uitest::LogCapture capture;
    bool ran = false;
    root->presentViewController(std::make_shared<ViewController>(), false, [&] { ran = true; });
    pump();
    EXPECT_FALSE(ran);
    EXPECT_TRUE(capture.contains("already presenting"));

    // A dismissal asked for while the presentation still runs waits for its end.
    bool dismissed = false;
    auto other = std::make_shared<ViewController>();
    root->dismissViewControllerAnimated(false, [&] {
        root->presentViewController(other, false, nullptr);
        shown->dismissViewControllerAnimated(false, [&] { dismissed = true; });
    });
    pump();
    EXPECT_TRUE(dismissed) << "dismissing a controller that is no longer presented still completes";
    EXPECT_EQ(root->presentedViewController(), other);
}

// ---- Custom transitions ----

// A fade that takes its duration on the clock; the presentation controller puts a dimming view behind.
class FadeAnimator : public ViewControllerAnimatedTransitioning {
public:
    double transitionDuration(TransitionContext*) override { return 0.5; }
    void animateTransition(TransitionContext& context) override {
        auto to = context.viewForKey(TransitionContextKey::To);
        presenting = context.viewControllerForKey(TransitionContextKey::To)->presentingViewController() != nullptr &&
                     to && !to->superview();
        if (presenting) {
            to->setFrame(
                context.finalFrameForViewController(context.viewControllerForKey(TransitionContextKey::To).get()));
            context.containerView()->addSubview(to);
        }
        TransitionContext* ctx = &context;
        View::animate(
            transitionDuration(ctx), [] {}, [ctx, this](bool) { ctx->completeTransition(!cancel); });
    }
    void animationEnded(bool completed) override { ended.push_back(completed); }

    bool presenting{false};
    bool cancel{false};
    std::vector<bool> ended;
};

class DimmingPresentation : public PresentationController {
public:
    using PresentationController::PresentationController;
    Rect frameOfPresentedViewInContainerView() const override { return Rect(100, 100, 300, 200); }
    void presentationTransitionWillBegin() override {
        dimming = View::create(containerView()->bounds());
        containerView()->insertSubviewAt(dimming, 0);
    }
    void dismissalTransitionDidEnd(bool completed) override {
        if (completed) dimming->removeFromSuperview();
    }
    ViewPtr dimming;
};

class Transitions : public ViewControllerTransitioningDelegate {
public:
    std::shared_ptr<ViewControllerAnimatedTransitioning> animationControllerForPresentedController(
        const ViewControllerPtr&, const ViewControllerPtr&, const ViewControllerPtr&) override {
        return animator;
    }
    std::shared_ptr<ViewControllerAnimatedTransitioning> animationControllerForDismissedController(
        const ViewControllerPtr&) override {
        return animator;
    }
    std::shared_ptr<PresentationController> presentationControllerForPresentedViewController(
        const ViewControllerPtr& presented, const ViewControllerPtr& presenting, const ViewControllerPtr&) override {
        presentation = std::make_shared<DimmingPresentation>(presented, presenting);
        return presentation;
    }
    std::shared_ptr<FadeAnimator> animator = std::make_shared<FadeAnimator>();
    std::shared_ptr<DimmingPresentation> presentation;
};

TEST_F(ViewControllerTest, CustomTransitionEndsWhenTheAnimatorCompletes) {
    auto a = logged(log, "a");
    auto b = logged(log, "b");
    window->setRootViewController(a);
    auto transitions = std::make_shared<Transitions>();
    b->setModalPresentationStyle(ModalPresentationStyle::Custom);
    b->setTransitioningDelegate(transitions);
    log.clear();
    a->presentViewController(b, true, [&] { log.push_back("done"); });
    ASSERT_TRUE(transitions->presentation);
    EXPECT_EQ(b->presentationController(), transitions->presentation);
    EXPECT_EQ(b->view()->frame(), Rect(100, 100, 300, 200));
    EXPECT_EQ(transitions->presentation->dimming->superview(), transitions->presentation->containerView());
    pump();
    advance(0.4);
    EXPECT_EQ(log, (Log{"b.willAppear"})) << "the animation still runs";
    advance(0.2);
    EXPECT_EQ(log, (Log{"b.willAppear", "b.didAppear", "done"}));
    EXPECT_EQ(transitions->animator->ended, (std::vector<bool>{true}));

    // A cancelled dismissal leaves the presented controller in place and shown.
    log.clear();
    transitions->animator->cancel = true;
    b->dismissViewControllerAnimated(true, [&] { log.push_back("dismissed"); });
    advance(0.6);
    EXPECT_EQ(log, (Log{"b.willDisappear", "b.willAppear", "b.didAppear"}));
    EXPECT_EQ(a->presentedViewController(), b);
    EXPECT_EQ(b->view()->window(), window);
    EXPECT_EQ(transitions->presentation->dimming->window(), window);

    log.clear();
    transitions->animator->cancel = false;
    b->dismissViewControllerAnimated(true, [&] { log.push_back("dismissed"); });
    advance(0.6);
    EXPECT_EQ(log, (Log{"b.willDisappear", "b.didDisappear", "dismissed"}));
    EXPECT_EQ(transitions->presentation->dimming->superview(), nullptr);
    EXPECT_EQ(b->view()->window(), nullptr);
}

// While a presentation or a dismissal runs, the controllers taking part answer its coordinator, whose completions
// run once it ended: a presentation refused while a dismissal runs can wait for its end there.
TEST_F(ViewControllerTest, TheCoordinatorOfARunningTransitionRunsItsCompletionsOnceItEnded) {
    auto root = logged(log, "root");
    auto child = std::make_shared<ViewController>();
    root->addChildViewController(child);
    window->setRootViewController(root);
    auto b = logged(log, "b");
    auto transitions = std::make_shared<Transitions>();
    b->setModalPresentationStyle(ModalPresentationStyle::Custom);
    b->setTransitioningDelegate(transitions);
    EXPECT_FALSE(child->transitionCoordinator());

    log.clear();
    child->presentViewController(b, true, [&] { log.push_back("presented"); });
    auto coordinator = child->transitionCoordinator();
    ASSERT_TRUE(coordinator);
    EXPECT_EQ(root->transitionCoordinator(), coordinator);
    EXPECT_EQ(b->transitionCoordinator(), coordinator);
    coordinator->animateAlongsideTransition(nullptr, [&](TransitionCoordinator&) { log.push_back("coordinated"); });
    advance(0.6);
    EXPECT_EQ(log, (Log{"b.willAppear", "b.didAppear", "presented", "coordinated"}));
    EXPECT_FALSE(child->transitionCoordinator());
    EXPECT_FALSE(b->transitionCoordinator());

    log.clear();
    b->dismissViewControllerAnimated(true, [&] { log.push_back("dismissed"); });
    coordinator = b->transitionCoordinator();
    ASSERT_TRUE(coordinator);
    EXPECT_EQ(child->transitionCoordinator(), coordinator);
    {
        uitest::LogCapture capture;
        child->presentViewController(std::make_shared<ViewController>(), false, nullptr);
        EXPECT_TRUE(capture.contains("already presenting")) << "refused while the dismissal runs, as on the platform";
    }
    auto next = std::make_shared<ViewController>();
    next->setModalPresentationStyle(ModalPresentationStyle::OverFullScreen);
    coordinator->animateAlongsideTransition(nullptr, [&](TransitionCoordinator&) {
        log.push_back("coordinated");
        child->presentViewController(next, false, nullptr);
    });
    advance(0.6);
    EXPECT_EQ(log, (Log{"b.willDisappear", "b.didDisappear", "dismissed", "coordinated"}));
    EXPECT_EQ(root->presentedViewController(), next);
    EXPECT_FALSE(b->transitionCoordinator());
}

TEST_F(ViewControllerTest, ContextReportsOnlyTheFirstCompletion) {
    int calls = 0;
    bool last = false;
    TransitionContext context(View::create(), nullptr, nullptr, true, [&](bool c) {
        ++calls;
        last = c;
    });
    context.cancelInteractiveTransition();
    context.completeTransition(false);
    context.completeTransition(true);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(last);
    EXPECT_TRUE(context.transitionWasCancelled());
}

// ---- Popovers ----

class PopoverWatcher : public PopoverPresentationControllerDelegate {
public:
    std::optional<ModalPresentationStyle> adaptivePresentationStyleForPresentationController(
        PresentationController&) override {
        return answer;
    }
    bool popoverPresentationControllerShouldDismissPopover(PopoverPresentationController&) override {
        ++asked;
        return allow;
    }
    void presentationControllerDidDismiss(PresentationController&) override { ++dismissed; }

    std::optional<ModalPresentationStyle> answer;
    bool allow{true};
    int asked{0};
    int dismissed{0};
};

TEST_F(ViewControllerTest, PopoverAdaptsOnPhonesUnlessTheDelegateKeepsIt) {
    struct Case {
        UserInterfaceIdiom idiom;
        std::optional<ModalPresentationStyle> answer;
        ModalPresentationStyle expected;
    };
    const Case cases[] = {
        {UserInterfaceIdiom::Pad, std::nullopt, ModalPresentationStyle::Popover},
        {UserInterfaceIdiom::Phone, std::nullopt, ModalPresentationStyle::FullScreen},
        {UserInterfaceIdiom::Phone, ModalPresentationStyle::None, ModalPresentationStyle::Popover},
        {UserInterfaceIdiom::Phone, ModalPresentationStyle::OverFullScreen, ModalPresentationStyle::OverFullScreen},
    };
    for (const auto& c : cases) {
        Device::currentDevice()->setUserInterfaceIdiom(c.idiom);
        auto vc = std::make_shared<ViewController>();
        vc->setModalPresentationStyle(ModalPresentationStyle::Popover);
        auto watcher = std::make_shared<PopoverWatcher>();
        watcher->answer = c.answer;
        auto popover = vc->popoverPresentationController();
        ASSERT_TRUE(popover);
        popover->setDelegate(watcher);
        EXPECT_EQ(popover->adaptivePresentationStyle(), c.expected);
    }
    auto plain = std::make_shared<ViewController>();
    EXPECT_EQ(plain->popoverPresentationController(), nullptr);
}

TEST_F(ViewControllerTest, PopoverSitsOnTheFirstSideWithRoomAndATapOutsideDismissesIt) {
    auto root = std::make_shared<ViewController>();
    window->setRootViewController(root);
    struct Case {
        Rect source;
        PopoverArrowDirection permitted;
        PopoverArrowDirection arrow;
        Rect frame;
    };
    // Content 200 x 100; the window is 1024 x 768; arrow 13, margin 10.
    const Case cases[] = {
        {Rect(500, 100, 40, 20), PopoverArrowDirectionAny, PopoverArrowDirectionUp, Rect(420, 133, 200, 100)},
        {Rect(500, 700, 40, 20), PopoverArrowDirectionAny, PopoverArrowDirectionDown, Rect(420, 587, 200, 100)},
        {Rect(500, 100, 40, 20), PopoverArrowDirectionLeft, PopoverArrowDirectionLeft, Rect(553, 60, 200, 100)},
        // Near the right edge the box is kept inside the margin.
        {Rect(1000, 100, 20, 20), PopoverArrowDirectionUp, PopoverArrowDirectionUp, Rect(814, 133, 200, 100)},
    };
    for (const auto& c : cases) {
        auto source = View::create(c.source);
        root->view()->addSubview(source);
        auto vc = std::make_shared<ViewController>();
        vc->setPreferredContentSize(Size(200, 100));
        vc->setModalPresentationStyle(ModalPresentationStyle::Popover);
        auto popover = vc->popoverPresentationController();
        popover->setSourceView(source);
        popover->setPermittedArrowDirections(c.permitted);
        root->presentViewController(vc, false, nullptr);
        pump();
        EXPECT_EQ(vc->view()->frame(), c.frame);
        EXPECT_EQ(popover->arrowDirection(), c.arrow);
        EXPECT_EQ(root->view()->window(), window) << "a popover leaves its presenter shown";
        root->dismissViewControllerAnimated(false, nullptr);
        pump();
        source->removeFromSuperview();
    }

    // Taps outside: a passthrough view gets its tap; elsewhere the delegate is asked, and may refuse.
    auto passthrough = View::create<Button>(Rect(0, 700, 100, 40));
    int passthroughTaps = 0;
    passthrough->addAction([&](Control&, Event*) { ++passthroughTaps; }, ControlEventTouchUpInside);
    root->view()->addSubview(passthrough);
    auto vc = std::make_shared<ViewController>();
    vc->setModalPresentationStyle(ModalPresentationStyle::Popover);
    auto popover = vc->popoverPresentationController();
    popover->setSourceRect(Rect(10, 10, 10, 10));
    popover->setSourceView(root->view());
    popover->setPassthroughViews({passthrough});
    auto watcher = std::make_shared<PopoverWatcher>();
    watcher->allow = false;
    popover->setDelegate(watcher);
    root->presentViewController(vc, false, nullptr);
    pump();
    EventInjector::tap(*window, Point(50, 720));
    EXPECT_EQ(passthroughTaps, 1);
    EXPECT_EQ(watcher->asked, 0);
    EventInjector::tap(*window, Point(900, 600));
    pump();
    EXPECT_EQ(watcher->asked, 1);
    EXPECT_EQ(root->presentedViewController(), vc) << "the delegate refused";
    watcher->allow = true;
    EventInjector::tap(*window, Point(900, 600));
    pump();
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(watcher->dismissed, 1);
}

// A popover on show takes its content's new preferred size at once, kept on its arrow's side of the source.
TEST_F(ViewControllerTest, PopoverFollowsItsContentsNewPreferredSize) {
    auto root = std::make_shared<ViewController>();
    window->setRootViewController(root);
    auto source = View::create(Rect(500, 100, 40, 20));
    root->view()->addSubview(source);
    auto vc = std::make_shared<ViewController>();
    vc->setPreferredContentSize(Size(200, 100));
    vc->setModalPresentationStyle(ModalPresentationStyle::Popover);
    vc->popoverPresentationController()->setSourceView(source);
    root->presentViewController(vc, false, nullptr);
    pump();
    ASSERT_EQ(vc->view()->frame(), Rect(420, 133, 200, 100));
    vc->setPreferredContentSize(Size(200, 150));
    EXPECT_EQ(vc->view()->frame(), Rect(420, 133, 200, 150));
    root->dismissViewControllerAnimated(false, nullptr);
    pump();
    // Once closed, a new size moves nothing.
    const Rect closed = vc->view()->frame();
    vc->setPreferredContentSize(Size(200, 300));
    EXPECT_EQ(vc->view()->frame(), closed);
}

// ---- Navigation ----

TEST_F(ViewControllerTest, NavigationPushAndPopFollowThePlatformOrder) {
    auto a = logged(log, "a");
    auto nav = NavigationController::createWithRootViewController(a);
    window->setRootViewController(nav);
    EXPECT_EQ(log, (Log{"a.willAppear", "a.didAppear"}));
    EXPECT_EQ(a->navigationController(), nav);

    struct Step {
        std::function<void()> run;
        Log expected;
        std::size_t depth;
    };
    auto b = logged(log, "b");
    auto c = logged(log, "c");
    const Step steps[] = {
        {[&] { nav->pushViewController(b, true); },
         {"a.willDisappear", "b.willAppear", "a.didDisappear", "b.didAppear"},
         2},
        {[&] { nav->pushViewController(c, false); },
         {"b.willDisappear", "c.willAppear", "b.didDisappear", "c.didAppear"},
         3},
        {[&] { nav->pushViewController(c, false); }, {}, 3},  // already in the stack: refused
        {[&] { EXPECT_EQ(nav->popViewControllerAnimated(true), c); },
         {"c.willDisappear", "b.willAppear", "c.didDisappear", "b.didAppear"},
         2},
        {[&] { nav->pushViewController(c, false); },
         {"b.willDisappear", "c.willAppear", "b.didDisappear", "c.didAppear"},
         3},
        {[&] {
             EXPECT_EQ(nav->popToRootViewControllerAnimated(true), (std::vector<ViewControllerPtr>{b, c}));
         },
         {"c.willDisappear", "a.willAppear", "c.didDisappear", "a.didAppear"},
         1},
        {[&] { EXPECT_EQ(nav->popViewControllerAnimated(true), nullptr); }, {}, 1},
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        log.clear();
        steps[i].run();
        EXPECT_EQ(log, steps[i].expected);
        EXPECT_EQ(nav->viewControllers().size(), steps[i].depth);
        EXPECT_EQ(nav->topViewController()->view()->window(), window);
    }
    EXPECT_EQ(b->parentViewController(), nullptr);
    EXPECT_EQ(nav->childViewControllers(), (std::vector<ViewControllerPtr>{a}));
}

class NavWatcher : public NavigationControllerDelegate {
public:
    void navigationControllerWillShowViewController(NavigationController&, const ViewControllerPtr& vc, bool) override {
        events.push_back("will " + vc->title());
    }
    void navigationControllerDidShowViewController(NavigationController&, const ViewControllerPtr& vc, bool) override {
        events.push_back("did " + vc->title());
    }
    Log events;
};

TEST_F(ViewControllerTest, NavigationBarShowsTheTopItemAndItsBackButtonPops) {
    auto list = std::make_shared<ViewController>();
    list->setTitle("Customers");
    auto detail = std::make_shared<ViewController>();
    detail->setTitle("A rather long title for a customer card that must give way");
    auto nav = NavigationController::createWithRootViewController(list);
    auto watcher = std::make_shared<NavWatcher>();
    nav->setDelegate(watcher);
    window->setRootViewController(nav);
    auto bar = nav->navigationBar();
    EXPECT_EQ(bar->backButton(), nullptr) << "no back button on the root";
    ASSERT_TRUE(bar->titleLabel());
    EXPECT_EQ(bar->titleLabel()->text(), "Customers");

    bool saved = false;
    auto save = BarButtonItem::createWithTitle("Save", BarButtonItemStyle::Done, nullptr,
                                               [&](BarButtonItem&) { saved = true; });
    detail->navigationItem()->setRightBarButtonItem(save);
    nav->pushViewController(detail, false);
    EXPECT_EQ(watcher->events, (Log{"will " + detail->title(), "did " + detail->title()}));
    window->layoutIfNeeded();
    ASSERT_TRUE(bar->backButton());
    EXPECT_EQ(bar->backButton()->currentTitle().value_or(""), "\xE2\x80\xB9 Customers");
    const Rect back = bar->backButton()->frame();
    const Rect saveFrame = save->itemView()->frame();
    const Rect title = bar->titleViewShown()->frame();
    EXPECT_NEAR(saveFrame.maxX(), bar->bounds().maxX() - NavigationBar::kEdgeMargin, 0.01);
    EXPECT_GE(title.minX(), back.maxX()) << "the title never overlaps the items";
    EXPECT_LE(title.maxX(), saveFrame.minX());

    // The content is placed under the bar unless its top edge may extend beneath it.
    EXPECT_EQ(detail->view()->frame().minY(), 0);
    EXPECT_EQ(detail->view()->safeAreaInsets().top, NavigationBar::kDefaultHeight);
    detail->setEdgesForExtendedLayout(RectEdgeNone);
    window->layoutIfNeeded();
    EXPECT_EQ(detail->view()->frame().minY(), NavigationBar::kDefaultHeight);
    EXPECT_EQ(detail->view()->safeAreaInsets().top, 0);

    EventInjector::tap(*window, Point(saveFrame.midX(), bar->frame().minY() + saveFrame.midY()));
    EXPECT_TRUE(saved);
    EventInjector::tap(*window, Point(back.midX(), bar->frame().minY() + back.midY()));
    EXPECT_EQ(nav->topViewController(), list);
    EXPECT_EQ(bar->backButton(), nullptr);

    nav->setNavigationBarHidden(true, false);
    window->layoutIfNeeded();
    EXPECT_TRUE(bar->isHidden());
    EXPECT_EQ(list->view()->safeAreaInsets().top, 0);
}

TEST_F(ViewControllerTest, NavigationBarLaysOutSpacesBetweenItems) {
    auto vc = std::make_shared<ViewController>();
    auto nav = NavigationController::createWithRootViewController(vc);
    window->setRootViewController(nav);
    auto one = BarButtonItem::createWithCustomView(View::create(Rect(0, 0, 30, 30)));
    auto two = BarButtonItem::createWithCustomView(View::create(Rect(0, 0, 40, 30)));
    auto three = BarButtonItem::createWithCustomView(View::create(Rect(0, 0, 50, 30)));
    vc->navigationItem()->setRightBarButtonItems({one, BarButtonItem::createFixedSpace(12), two, nullptr, three});
    window->layoutIfNeeded();
    const Float right = window->bounds().maxX() - NavigationBar::kEdgeMargin;
    EXPECT_EQ(one->customView()->frame().maxX(), right);
    EXPECT_EQ(two->customView()->frame().maxX(), right - 30 - 12) << "a fixed space replaces the default gap";
    EXPECT_EQ(three->customView()->frame().maxX(), right - 30 - 12 - 40 - NavigationBar::kItemSpacing);
    EXPECT_EQ(vc->navigationItem()->rightBarButtonItems().size(), 4u) << "null entries are dropped";
}

// A bar item's view that, like a view sizing itself beside the title, notes where the bar's title is whenever
// its own frame is set.
class TitleWatchingView : public View {
public:
    void setFrame(const Rect& frame) override {
        if (auto bar = std::dynamic_pointer_cast<NavigationBar>(superview()))
            if (auto title = bar->titleViewShown()) titleFrameSeen = title->frame();
        View::setFrame(frame);
    }
    Rect titleFrameSeen;
};

TEST_F(ViewControllerTest, NavigationBarPlacesItsTitleBeforeItsItems) {
    auto vc = std::make_shared<ViewController>();
    auto nav = NavigationController::createWithRootViewController(vc);
    window->setRootViewController(nav);
    auto watcher = View::create<TitleWatchingView>(Rect(0, 0, 120, 30));
    vc->navigationItem()->setRightBarButtonItems({BarButtonItem::createWithCustomView(watcher)});
    const auto bar = nav->navigationBar();
    // The first layout, then a longer title: each time the item sees the title where it ends up.
    for (const char* title : {"Customers", "Customers of the whole store and their visits"}) {
        SCOPED_TRACE(title);
        vc->navigationItem()->setTitle(title);
        window->layoutIfNeeded();
        ASSERT_TRUE(bar->titleViewShown());
        EXPECT_GT(bar->titleViewShown()->frame().width(), 0);
        EXPECT_EQ(watcher->titleFrameSeen, bar->titleViewShown()->frame());
    }
}

// ---- Bar button items ----

TEST_F(ViewControllerTest, BarButtonItemSendsItsActionOnlyWhenItShould) {
    int runs = 0;
    auto target = std::make_shared<ViewController>();
    auto item =
        BarButtonItem::createWithTitle("Done", BarButtonItemStyle::Done, target, [&](BarButtonItem&) { ++runs; });
    EXPECT_TRUE(item->sendAction());
    item->setEnabled(false);
    EXPECT_FALSE(item->sendAction()) << "disabled";
    auto button = std::dynamic_pointer_cast<Button>(item->itemView());
    ASSERT_TRUE(button);
    EXPECT_FALSE(button->isEnabled()) << "the shown button follows the item";
    item->setEnabled(true);
    target.reset();
    EXPECT_FALSE(item->sendAction()) << "the target is gone";
    EXPECT_EQ(runs, 1);

    auto space = BarButtonItem::createFixedSpace(-5);
    EXPECT_TRUE(space->isFixedSpace());
    EXPECT_EQ(space->width(), 0) << "a negative width is no width";
    EXPECT_EQ(space->itemView(), nullptr);
    EXPECT_FALSE(space->sendAction());
}

// ---- Safe area, size transitions, status bar ----

TEST_F(ViewControllerTest, AdditionalSafeAreaInsetsReachTheSubviews) {
    Screen::mainScreen()->setSafeAreaInsets(EdgeInsets{20, 0, 0, 0});
    auto vc = std::make_shared<ViewController>();
    window->setRootViewController(vc);
    auto inner = View::create(Rect(0, 30, 200, 200));
    vc->view()->addSubview(inner);
    vc->setAdditionalSafeAreaInsets(EdgeInsets{44, 0, 10, 0});
    EXPECT_EQ(vc->view()->safeAreaInsets(), (EdgeInsets{64, 0, 10, 0}));
    EXPECT_EQ(inner->safeAreaInsets(), (EdgeInsets{34, 0, 0, 0}));
    Screen::mainScreen()->setSafeAreaInsets(EdgeInsets{});
}

TEST_F(ViewControllerTest, SizeTransitionReachesChildrenAndPresentedAndCompletesOnTheClock) {
    auto root = logged(log, "root");
    auto child = logged(log, "child");
    root->addChildViewController(child);
    window->setRootViewController(root);
    auto shown = logged(log, "shown");
    shown->setModalPresentationStyle(ModalPresentationStyle::OverFullScreen);
    root->presentViewController(shown, false, nullptr);
    pump();
    log.clear();

    class Sizing : public ViewController {
    public:
        void viewWillTransitionToSize(Size size, TransitionCoordinator& c) override {
            ViewController::viewWillTransitionToSize(size, c);
            c.animateAlongsideTransition([this](TransitionCoordinator&) { alongside = true; },
                                         [this](TransitionCoordinator&) { completed = true; });
        }
        bool alongside{false};
        bool completed{false};
    };
    auto sizing = std::make_shared<Sizing>();
    child->addChildViewController(sizing);
    window->transitionToSize(Size(768, 1024), 0.3);
    EXPECT_EQ(log, (Log{"root.willTransition", "child.willTransition", "shown.willTransition"}));
    EXPECT_EQ(window->bounds().size, Size(768, 1024));
    EXPECT_TRUE(sizing->alongside);
    EXPECT_FALSE(sizing->completed);
    advance(0.3);
    EXPECT_TRUE(sizing->completed);
}

TEST_F(ViewControllerTest, PreferredContentSizeTellsTheParent) {
    class Parent : public ViewController {
    public:
        void preferredContentSizeDidChangeForChildContentContainer(const ViewControllerPtr& c) override {
            changed.push_back(c);
        }
        std::vector<ViewControllerPtr> changed;
    };
    auto parent = std::make_shared<Parent>();
    auto child = std::make_shared<ViewController>();
    parent->addChildViewController(child);
    child->setPreferredContentSize(Size(300, 200));
    child->setPreferredContentSize(Size(300, 200));
    EXPECT_EQ(parent->changed.size(), 1u) << "only a change is reported";
    child->setNeedsStatusBarAppearanceUpdate();
    EXPECT_EQ(child->statusBarAppearanceUpdateRequests(), 1);
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
