// The custom presentation: the container's insets and size by size style and device, the constraint dictionaries
// that place it, the default fade over the dimmed background on the clock, a repeated presentation, a cancelled
// transition, and the offset frames of the sliding styles.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ZOVClasses/PresentAnimationObject.h"
#include "ZOVClasses/ZOVViewController.h"
#include "ns/Clock.h"
#include "ns/RunLoop.h"
#include "ui/Device.h"
#include "ui/Screen.h"
#include "ui/View.h"
#include "ui/ViewControllerTransitioning.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace ui;

namespace {

constexpr double N = PresentAnimationObject::kNotSet;

class PresentAnimationObjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        ns::Clock::setCurrent(clock);
        Device::currentDevice()->setUserInterfaceIdiom(UserInterfaceIdiom::Pad);
        Screen::mainScreen()->setSafeAreaInsets(EdgeInsets{});
        window = View::create<Window>(Rect(0, 0, 1024, 768));
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        window.reset();
        ns::RunLoop::main().runUntilIdle();
        ns::Clock::setCurrent(nullptr);
    }
    void advance(double s) {
        clock->advance(s);
        ns::RunLoop::main().runUntilIdle();
    }
    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
    std::shared_ptr<Window> window;
};

TEST_F(PresentAnimationObjectTest, ContainerInsetsAndSizeFollowTheSizeStyle) {
    const EdgeInsets safe{20, 0, 10, 0};
    const EdgeInsets given{30, N, 5, N};
    struct Case {
        bool phone;
        std::uint64_t style;
        EdgeInsets insets;
        Size size;
    };
    const Case cases[] = {
        {false, 0, safe, Size(300, 200)},
        {true, 0, safe, Size(300, 200)},
        {false, 1, EdgeInsets{22, 22, 22, 22}, Size(300, 200)},
        {false, 2, given, Size(700, 700)},
        {false, 3, given, Size(400, 400)},
        {false, 4, given, Size(600, 600)},
        {false, 5, given, Size(700, 600)},
        {true, 2, EdgeInsets{24, 4, 14, 4}, Size(300, 200)},  // phones: safe area + 4, the caller's size
        {false, 6, EdgeInsets{30, 0, 10, 0},
         Size(300, 200)},  // set insets at least the safe area, others the safe area
        {true, 6, EdgeInsets{30, 0, 10, 0}, Size(300, 200)},
        {false, 7, given, Size(300, 200)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.style) + (c.phone ? " phone" : " tablet"));
        PresentAnimationObject object;
        object.setPresentedViewStyleSize(c.style);
        object.setPresentedViewInsets(given);
        object.setPresentedViewSize(Size(300, 200));
        EdgeInsets insets;
        Size size;
        object.containerLayout(safe, c.phone, insets, size);
        EXPECT_EQ(insets, c.insets);
        EXPECT_EQ(size, c.size);
    }
}

ns::Value number(double v) { return ns::Value(v); }
ns::Value entry(std::initializer_list<std::pair<const char*, double>> items) {
    ns::Dictionary d;
    for (const auto& [k, v] : items) d[ns::Value(k)] = ns::Value(v);
    return ns::Value(d);
}

TEST_F(PresentAnimationObjectTest, ConstraintDictionariesPlaceTheContainer) {
    struct Case {
        const char* name;
        EdgeInsets insets;
        Size size;
        Size max;
        Size min;
        std::vector<ns::Value> expected;
    };
    const Case cases[] = {
        {"nothing set: pinned edges", EdgeInsets{N, N, N, N}, Size(N, N), Size(N, N), Size(N, N), {}},
        {"a size and no insets: centred both ways",
         EdgeInsets{N, N, N, N},
         Size(700, 700),
         Size(N, N),
         Size(N, N),
         {entry({{"width", 700}, {"centervertical", 0}, {"height", 700}, {"centerhorizontal", 0}})}},
        {"a size with all insets: the edges go, no centring",
         EdgeInsets{20, 0, 10, 0},
         Size(300, 200),
         Size(N, N),
         Size(N, N),
         {entry({{"width", 300}, {"height", 200}})}},
        {"insets only",
         EdgeInsets{5, 6, 7, 8},
         Size(N, N),
         Size(N, N),
         Size(N, N),
         {entry({{"top", 5}, {"leading", 6}, {"bottom", 7}, {"trailing", 8}})}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto pc = std::make_shared<ZOVPresentationController>(nullptr, nullptr);
        pc->setContainerInsets(c.insets);
        pc->setContainerSize(c.size);
        pc->setContainerMaxSize(c.max);
        pc->setContainerMinSize(c.min);
        EXPECT_EQ(pc->containerConstraintDictionaries(), c.expected);
    }

    // Limits: the size at priority 999, each limit applied alone under its dimension.
    auto pc = std::make_shared<ZOVPresentationController>(nullptr, nullptr);
    pc->setContainerSize(Size(500, N));
    pc->setContainerMaxSize(Size(600, N));
    pc->setContainerMinSize(Size(N, 100));
    const auto dictionaries = pc->containerConstraintDictionaries();
    ASSERT_EQ(dictionaries.size(), 3u);
    EXPECT_EQ(dictionaries[0],
              ns::Value(ns::Dictionary{{ns::Value("height"), entry({{"relation", 1}, {"constant", 100}})}}));
    EXPECT_EQ(dictionaries[1],
              ns::Value(ns::Dictionary{{ns::Value("width"), entry({{"relation", -1}, {"constant", 600}})}}));
    EXPECT_EQ(dictionaries[2].objectForKey(ns::Value("width")), entry({{"priority", 999}, {"constant", 500}}));
    EXPECT_EQ(dictionaries[2].objectForKey(ns::Value("centervertical")), number(0));
}

TEST_F(PresentAnimationObjectTest, DefaultTransitionFadesInOverTheDimmedBackground) {
    auto root = ZOVViewController::create<ZOVViewController>();
    window->setRootViewController(root);
    auto shown = ZOVViewController::create<ZOVViewController>();
    auto transition = std::make_shared<PresentAnimationObject>();
    transition->setPresentedViewStyleSize(2);
    bool done = false;
    root->presentVC(shown, transition, false, [&] { done = true; });
    EXPECT_EQ(root->presentedViewController(), shown);
    EXPECT_EQ(shown->modalPresentationStyle(), ModalPresentationStyle::Custom);
    EXPECT_TRUE(transition->isPresenting());
    EXPECT_EQ(shown->transitionAnimationObject(), transition);
    auto pc = std::dynamic_pointer_cast<ZOVPresentationController>(shown->presentationController());
    ASSERT_TRUE(pc);
    ASSERT_TRUE(pc->presentedContainerView());
    EXPECT_EQ(pc->presentedContainerView()->frame(), Rect(162, 34, 700, 700)) << "centred both ways";
    EXPECT_TRUE(shown->view()->isHidden()) << "a snapshot moves while the transition runs";
    EXPECT_TRUE(root->view()->isHidden());

    advance(0.69);
    EXPECT_FALSE(done);
    advance(0.02);
    EXPECT_TRUE(done);
    EXPECT_FALSE(shown->view()->isHidden());
    EXPECT_FALSE(root->view()->isHidden());
    EXPECT_EQ(shown->view()->superview(), pc->presentedContainerView());
    EXPECT_EQ(pc->containerView()->subviews().size(), 1u) << "the snapshots and the dim view are gone";
    EXPECT_EQ(root->view()->window(), window) << "the screen below stays";

    // Presenting what is already presented does nothing.
    bool again = false;
    transition->presentVC(shown, root, true, [&] { again = true; });
    advance(1);
    EXPECT_FALSE(again);

    root->dismissViewControllerAnimated(true, nullptr);
    EXPECT_FALSE(transition->isPresenting());
    advance(0.71);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(shown->view()->window(), nullptr);
}

TEST_F(PresentAnimationObjectTest, CancelledTransitionShowsBothViewsAndReportsNoCompletion) {
    auto container = View::create(Rect(0, 0, 400, 300));
    window->addSubview(container);
    auto from = std::make_shared<ViewController>();
    auto to = std::make_shared<ViewController>();
    container->addSubview(from->view());
    int calls = 0;
    bool completed = true;
    TransitionContext context(container, from, to, true, [&](bool c) {
        ++calls;
        completed = c;
    });
    context.setFinalFrame(TransitionContextKey::To, Rect(50, 50, 200, 100));
    auto transition = std::make_shared<PresentAnimationObject>();
    transition->setIsPresenting(true);
    transition->animateTransition(context);
    EXPECT_TRUE(from->view()->isHidden());
    context.cancelInteractiveTransition();
    advance(0.7);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(completed);
    EXPECT_FALSE(from->view()->isHidden());
    EXPECT_FALSE(to->view()->isHidden());
    EXPECT_EQ(container->subviews().size(), 2u) << "only the two views stay";
}

TEST_F(PresentAnimationObjectTest, SlidingStylesStartAgainstTheSourceRectangle) {
    const Rect f(100, 100, 200, 100);
    const Rect src(400, 300, 40, 20);
    struct Case {
        std::uint64_t style;
        Rect offset;
    };
    const Case cases[] = {
        {100, f},
        {101, Rect(100, 320, 200, 100)},
        {102, Rect(100, 200, 200, 100)},
        {103, Rect(200, 100, 200, 100)},
        {104, Rect(440, 100, 200, 100)},
        {105, Rect(420, 310, 0, 0)},
        {999, f},
    };
    for (const auto& c : cases) {
        PresentAnimationObject object;
        object.setTransitionStyle(c.style);
        EXPECT_EQ(object.offsetFrame(f, src), c.offset) << c.style;
    }
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
