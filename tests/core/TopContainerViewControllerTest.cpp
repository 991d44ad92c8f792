// The top container: sizes by style on phone and tablet, the panel's constraints and the place they give it, the
// close order with a delegate's veto, taps that never close, the returned object, the progress indicator, and the
// opening animation on the clock.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ScreenAudit.h"
#include "TestContainer.h"
#include "TestFonts.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVProgressHUD.h"
#include "ZOVClasses/ZOVView.h"
#include "ZOVClasses/ZOVViewController.h"
#include "ns/Clock.h"
#include "ns/ProcessInfo.h"
#include "ns/RunLoop.h"
#include "ui/AlertController.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Device.h"
#include "ui/EventInjector.h"
#include "ui/Image.h"
#include "ui/ImageRenderer.h"
#include "ui/ImageView.h"
#include "ui/Layer.h"
#include "ui/LayoutConstraint.h"
#include "ui/MailComposeViewController.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace ui;
using C = TopContainerViewController::Constraint;
using Log = std::vector<std::string>;

namespace {

// A screen that records what the containers tell it, under its name.
class Listener : public ViewController, public TopContainerViewControllerDelegate {
public:
    // The log is held by reference and shared between listeners, so one list shows the order of
    // calls across all of them. It must outlive each listener.
    Listener(std::string name, Log& log) : m_name(std::move(name)), m_log(log) {}
    // Logs before answering, so a delegate that refuses is seen to have been asked too.
    bool topContainerViewControllerShouldClose(TopContainerViewController&) override {
        m_log.push_back(m_name + ":shouldClose");
        return allowClose;
    }
    // Adds a remark for whatever deviates: a screen other than the contained one, or a container
    // that is no longer presented. A plain "root:dismissed" in an expected log therefore also
    // proves that neither was the case.
    void topContainerViewControllerDidDismissedForViewControllerWithReturnedObject(
        TopContainerViewController& c, const std::shared_ptr<ViewController>& contained,
        const std::shared_ptr<ns::Object>& returned) override {
        m_log.push_back(m_name + ":dismissed" + (returned ? "+object" : "") +
                        (contained == c.containerZOVViewController() ? "" : "(other screen)") +
                        (c.presentingViewController() ? "" : "(already gone)"));
        lastReturned = returned;
    }
    void topContainerViewControllerDidAppear(TopContainerViewController&) override {
        m_log.push_back(m_name + ":didAppear");
    }
    void topContainerViewControllerDidBeginPresentContainerViewController(TopContainerViewController&,
                                                                          bool opening) override {
        m_log.push_back(m_name + (opening ? ":begin(open)" : ":begin(close)"));
    }
    void topContainerViewControllerWillDisappear(TopContainerViewController&) override {
        m_log.push_back(m_name + ":willDisappear");
    }
    void topContainerViewControllerDidDisappear(TopContainerViewController&) override {
        m_log.push_back(m_name + ":didDisappear");
    }
    // Answers without logging, so the expected logs need no entry for this question.
    bool topContainerViewControllerShouldDismissProgressHUD(TopContainerViewController&) override {
        return allowHudDismissal;
    }

    bool allowClose{true};
    bool allowHudDismissal{true};
    std::shared_ptr<ns::Object> lastReturned;

private:
    std::string m_name;
    Log& m_log;
};

// Fixture with a 1024 by 768 screen, a window and a presenting screen. Animations and timers
// advance only when a test calls advance.
class TopContainerTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::useBundleFonts();
        ns::Clock::setCurrent(clock);
        Screen::mainScreen()->setBounds(Rect(0, 0, 1024, 768));
        // The screen is shared by the whole process and some tests change its insets without
        // restoring them, so each test starts by clearing them.
        Screen::mainScreen()->setSafeAreaInsets({});
        window = View::create<Window>(Screen::mainScreen()->bounds());
        root = std::make_shared<Listener>("root", log);
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        // The contained screen is a Listener too. Containers register it as their first delegate
        // without being told, so it leads each expected log.
        content = std::make_shared<Listener>("content", log);
    }
    void TearDown() override {
        // Whatever is still presented is dismissed, and its transition is run to the end while the
        // manual clock is still in place. The idiom is then set back because one test turns the
        // device into a phone.
        if (root->presentedViewController()) root->dismissViewControllerAnimated(false, nullptr);
        advance(1);
        Device::currentDevice()->setUserInterfaceIdiom(UserInterfaceIdiom::Pad);
        ns::Clock::setCurrent(nullptr);
    }
    // Runs the queue before moving the clock, so that work already queued starts its animations at
    // the present time, and once more afterwards for what has fallen due.
    void advance(double seconds) {
        ns::RunLoop::main().runUntilIdle();
        clock->advance(seconds);
        ns::RunLoop::main().runUntilIdle();
    }
    // Presents the container and lets it appear.
    void show(const std::shared_ptr<TopContainerViewController>& container) {
        // Root becomes the second delegate, after the contained screen.
        container->addDelegate(root);
        container->presentFromViewController(root, false);
        ns::RunLoop::main().runUntilIdle();
        // The constraints become frames only through a layout, and the tests read frames straight
        // after this call.
        container->view()->layoutIfNeeded();
    }
    // The panel's frame in the coordinates of the container's own view, whatever views lie between
    // the two.
    Rect panelFrame(const std::shared_ptr<TopContainerViewController>& container) {
        auto panel = container->mainContainerView();
        return panel->convertRectToView(panel->bounds(), container->view().get());
    }

    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
    Log log;
    std::shared_ptr<Window> window;
    std::shared_ptr<Listener> root;
    std::shared_ptr<Listener> content;
};

}  // namespace

TEST(TopContainerSizing, SizeStylesOnPhoneAndTablet) {
    using S = TopContainerViewController::Sizing;
    // Insets run top, left, bottom, right. On a phone the styles 1, 3 and 9 give this plus four on
    // each side, {24, 4, 14, 4}. On a tablet style 1 gives 22 on each side, so there the safe area
    // is not added on top.
    const EdgeInsets safe{20, 0, 10, 0};
    struct Case {
        std::uint64_t style;
        bool phone;
        S given;
        // True when the container opens from a sender view. A custom top inset of 5 then stays 5
        // and does not rise to the safe area's 20, while a bottom inset of 3 still rises to 10.
        bool sender;
        S expected;
    };
    const Case cases[] = {
        {0, false, {}, false, {{}, safe, {}, {}}},
        {0, true, {}, false, {{}, safe, {}, {}}},
        {1, false, {}, false, {{}, {22, 22, 22, 22}, {}, {}}},
        {1, true, {}, false, {{}, {24, 4, 14, 4}, {}, {}}},
        {2, false, {}, false, {{700, 700}, {}, {}, {}}},
        {3, false, {}, false, {{400, 400}, {}, {}, {}}},
        {3, true, {}, false, {{}, {24, 4, 14, 4}, {}, {}}},
        {4, false, {}, false, {{600, 600}, {}, {}, {}}},
        {5, false, {}, false, {{700, 600}, {}, {}, {}}},
        {7, false, {}, false, {}},
        {9, true, {}, false, {{}, {24, 4, 14, 4}, {}, {}}},
        // Custom: negative insets stay free, small ones rise to the safe area, larger ones stay.
        {6,
         false,
         {{500, 0}, {-1, 5, 30, -2}, {100, 0}, {400, 0}},
         false,
         {{500, 0}, {-1, 5, 30, -2}, {100, 0}, {400, 0}}},
        {6, false, {{}, {5, 0, 3, 0}, {}, {}}, false, {{}, {20, 0, 10, 0}, {}, {}}},
        {6, false, {{}, {5, 0, 3, 0}, {}, {}}, true, {{}, {5, 0, 10, 0}, {}, {}}},  // a sender keeps the top
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.style << (c.phone ? " phone" : " tablet"));
        // The sizing is a plain function of its arguments, so phone and safe area are passed in
        // and no device or window has to be set up.
        const S r = TopContainerViewController::sizingForSizeStyle(c.style, c.phone, safe, c.given, c.sender);
        EXPECT_EQ(r.customSize, c.expected.customSize);
        EXPECT_EQ(r.customEdgeInsets, c.expected.customEdgeInsets);
        EXPECT_EQ(r.minSize, c.expected.minSize);
        EXPECT_EQ(r.maxSize, c.expected.maxSize);
    }
}

TEST_F(TopContainerTest, ThePanelIsPlacedBySizeAndInsets) {
    struct Case {
        std::uint64_t style;
        Size size;
        EdgeInsets insets;
        Size max;
        EdgeInsets safe;
        Rect panel;
    };
    // Centred places are half of what is left over: a 400 square starts at (1024 - 400) / 2 = 312
    // and (768 - 400) / 2 = 184. Insets {30, 40, 50, 60} leave 1024 - 100 = 924 by 768 - 80 = 688.
    // A maximum of 0 sets no limit, so {400, 0} narrows the panel from 500 to 400 and leaves its
    // height at 300.
    const Case cases[] = {
        {3, {}, {}, {}, {}, {312, 184, 400, 400}},                              // fixed and centred
        {5, {}, {}, {}, {}, {162, 84, 700, 600}},                               // 700 wide, 600 high
        {1, {}, {}, {}, {20, 0, 0, 0}, {22, 22, 980, 724}},                     // each inset raised to 22
        {6, {500, 300}, {10, 10, 10, 10}, {}, {}, {262, 234, 500, 300}},        // fixed size beats the insets: centred
        {6, {500, 300}, {-1, -1, -1, -1}, {400, 0}, {}, {312, 234, 400, 300}},  // the limit beats the fixed width
        {6, {}, {30, 40, 50, 60}, {}, {}, {40, 30, 924, 688}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.style << " size " << c.size.width);
        // Set before the container is made, because the insets are worked out on creation and not
        // when it is shown.
        Screen::mainScreen()->setSafeAreaInsets(c.safe);
        auto container =
            TopContainerViewController::newWithVC(content, 0, c.style, nullptr, false, c.size, c.insets, {}, c.max);
        show(container);
        EXPECT_EQ(panelFrame(container), c.panel);
        root->dismissViewControllerAnimated(false, nullptr);
        // Lets the dismissal finish, so that root is free to present the container of the next
        // case.
        advance(1);
        // The next case gets a contained screen that no earlier container has held.
        content = std::make_shared<Listener>("content", log);
    }
}

TEST_F(TopContainerTest, FreeEdgesAndCentring) {
    struct Case {
        EdgeInsets insets;
        // An edge with a negative inset is let go. With one of two opposite edges free, the other
        // still holds the panel; only when both are free does centring in that direction take
        // over.
        bool top, bottom, centerY, centerX;
    };
    const Case cases[] = {
        {{-1, 10, 10, 10}, false, true, false, false},
        {{-1, 10, -1, 10}, false, false, true, false},
        {{10, -1, 10, -1}, true, true, false, true},
    };
    for (const auto& c : cases) {
        auto container = TopContainerViewController::newWithVC(content, 0, 6, nullptr, false, {}, c.insets, {}, {});
        show(container);
        // The constraints are dereferenced unchecked, so those that do not apply must exist as
        // well and merely be inactive.
        EXPECT_EQ(container->constraint(C::Top)->isActive(), c.top);
        EXPECT_EQ(container->constraint(C::Bottom)->isActive(), c.bottom);
        EXPECT_EQ(container->constraint(C::CenterY)->isActive(), c.centerY);
        EXPECT_EQ(container->constraint(C::CenterX)->isActive(), c.centerX);
        root->dismissViewControllerAnimated(false, nullptr);
        advance(1);
        content = std::make_shared<Listener>("content", log);
    }
}

TEST_F(TopContainerTest, APhoneGetsTheSafeAreaPlusFour) {
    // Must come before the container is made, since the idiom decides the sizing on creation.
    Device::currentDevice()->setUserInterfaceIdiom(UserInterfaceIdiom::Phone);
    Screen::mainScreen()->setSafeAreaInsets({44, 0, 34, 0});
    auto container = TopContainerViewController::newWithVC(content, 0, 3, nullptr, false, {}, {}, {}, {});
    // Style 3 is a fixed 400 square on a tablet. A phone drops the size and fills the screen up to
    // the insets, 44 + 4 = 48 at the top and 34 + 4 = 38 at the bottom.
    EXPECT_EQ(container->customSize(), Size());
    EXPECT_EQ(container->customEdgeInsets(), (EdgeInsets{48, 4, 38, 4}));
    EXPECT_DOUBLE_EQ(TopContainerViewController::statusBarHeight(), 44);
    show(container);
    // The screen keeps its 1024 by 768 points, so the width is 1024 - 8 = 1016 and the height 768
    // - 86 = 682.
    EXPECT_EQ(panelFrame(container), Rect(4, 48, 1016, 768 - 48 - 38));
}

// The status bar height is measured when it is needed, not once: a container shown after the safe area changed (a
// turned device, another window) sits below the bar as it is then.
TEST_F(TopContainerTest, BelowTheStatusBarThePanelFollowsTheBarAsItIsWhenShown) {
    // The heights go up and then down to 0, so a value kept from the first round would fail in the
    // second, and one that can only grow would fail in the third.
    for (const ui::Float bar : {20.0, 44.0, 0.0}) {
        Screen::mainScreen()->setSafeAreaInsets({bar, 0, 0, 0});
        EXPECT_DOUBLE_EQ(TopContainerViewController::statusBarHeight(), bar);
        auto sender = View::create(Rect(100, 50, 80, 40));
        root->view()->addSubview(sender);
        auto container = TopContainerViewController::newWithVC(content, 3, sender, false, {});
        show(container);
        EXPECT_EQ(panelFrame(container).minY(), bar) << "with a bar of " << bar;
        root->dismissViewControllerAnimated(false, nullptr);
        advance(1);
        // The sender belongs to root's view and would otherwise still be there in the next round.
        sender->removeFromSuperview();
        content = std::make_shared<Listener>("content", log);
    }
}

TEST_F(TopContainerTest, TheFirstDelegateThatObjectsKeepsItOpen) {
    auto container = TopContainerViewController::newWithVC(content, 0, 3, nullptr, false, {}, {}, {}, {});
    auto second = std::make_shared<Listener>("second", log);
    auto third = std::make_shared<Listener>("third", log);
    show(container);  // delegates: content, root
    log.clear();
    container->addDelegate(second);
    container->addDelegate(third);
    // Root is asked second of four, so a refusal here shows both that the question goes in order
    // and that it stops at the first no.
    root->allowClose = false;

    // The panel covers 312 to 712 across and 184 to 584 down, so this point is well outside it.
    EventInjector::tap(*window, Point(20, 20));  // on the dimmed area
    advance(1);
    EXPECT_EQ(log, (Log{"content:shouldClose", "root:shouldClose"})) << "the third is not asked";
    EXPECT_EQ(root->presentedViewController(), container);

    log.clear();
    root->allowClose = true;
    EventInjector::tap(*window, Point(20, 20));
    advance(1);
    // Each step goes through all the delegates in the order they were added before the next step
    // begins. The dismissed call comes before willDisappear, while the container is still
    // presented.
    EXPECT_EQ(log, (Log{"content:shouldClose",   "root:shouldClose",   "second:shouldClose",   "third:shouldClose",
                        "content:begin(close)",  "root:begin(close)",  "second:begin(close)",  "third:begin(close)",
                        "content:dismissed",     "root:dismissed",     "second:dismissed",     "third:dismissed",
                        "content:willDisappear", "root:willDisappear", "second:willDisappear", "third:willDisappear",
                        "content:didDisappear",  "root:didDisappear",  "second:didDisappear",  "third:didDisappear"}));
    EXPECT_FALSE(root->presentedViewController());
}

TEST_F(TopContainerTest, ATapOnThePanelNeverCloses) {
    auto container = TopContainerViewController::newWithVC(content, 0, 3, nullptr, false, {}, {}, {}, {});
    show(container);
    log.clear();
    // The middle of the panel, 312 + 200 and 184 + 200. The delegates must not even be asked, so
    // the log stays empty.
    EventInjector::tap(*window, Point(512, 384));
    advance(1);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(root->presentedViewController(), container);
}

TEST_F(TopContainerTest, TheReturnedObjectReachesEveryDelegateBeforeTheContainerGoes) {
    auto container = TopContainerViewController::newWithVC(content, 0, 3, nullptr, false, {}, {}, {}, {});
    show(container);
    log.clear();
    auto record = std::make_shared<ns::Object>();
    content->view();  // the contained screen closes its container
    // Closing from code skips the shouldClose question; the expected log starts straight with
    // begin(close).
    container->dismissWithReturnedObject(record);
    // The call only queues the closing. Up to here no delegate may have been told of a dismissal,
    // and advance then lets the queue run.
    EXPECT_TRUE(log.empty() || log.back().find("dismissed") == std::string::npos) << "from the main queue";
    advance(1);
    EXPECT_EQ(log,
              (Log{"content:begin(close)", "root:begin(close)", "content:dismissed+object", "root:dismissed+object",
                   "content:willDisappear", "root:willDisappear", "content:didDisappear", "root:didDisappear"}));
    // The very same object must arrive, not a copy, so the pointers are compared.
    EXPECT_EQ(content->lastReturned, record);
    EXPECT_EQ(root->lastReturned, record);
    EXPECT_FALSE(root->presentedViewController());
}

TEST_F(TopContainerTest, TheProgressIndicatorStaysWhenADelegateAsks) {
    for (bool allow : {true, false}) {
        SCOPED_TRACE(allow ? "allowed" : "kept");
        // Nobody adds root as a delegate here, yet its answer counts, so presentVC has made the
        // presenting screen one. The content still answers yes, and root's no alone keeps the
        // indicator.
        root->allowHudDismissal = allow;
        auto container = TopContainerViewController::presentVC(content, true, 3, root);
        EXPECT_FALSE(root->presentedViewController()) << "the presentation waits for the indicator";
        // The presentation comes only after the indicator has been shown, so the loop is run until
        // it has happened, with a limit of 5 seconds so that a failure cannot hang the test.
        ASSERT_TRUE(ns::RunLoop::main().runUntil([&] { return root->presentedViewController() != nullptr; }, 5));
        advance(1);
        EXPECT_EQ(ZOVProgressHUD::isVisible(), !allow);
        // The indicator is shared by the whole process. In the second round it is still up and has
        // to be removed by hand.
        ZOVProgressHUD::dismiss();
        root->dismissViewControllerAnimated(false, nullptr);
        advance(1);
        content = std::make_shared<Listener>("content", log);
    }
}

TEST_F(TopContainerTest, OpeningFromTheBottomTakesTheAnimationTimeCentredDoesNot) {
    struct Case {
        std::uint64_t presentation;
        bool didAppearAtOnce;
    };
    for (const Case c : {Case{0, true}, Case{1, false}}) {
        SCOPED_TRACE(c.presentation);
        log.clear();
        auto container =
            TopContainerViewController::newWithVC(content, c.presentation, 3, nullptr, false, {}, {}, {}, {});
        // Presented by hand and not through show, which runs the queue and would let the start
        // position checked below go by.
        container->addDelegate(root);
        container->presentFromViewController(root, false);
        // Will appear comes with the presentation, did appear when the transition ends.
        if (c.presentation == 1) {
            // 768 is the height of the screen, so the back view starts just out of sight below it
            // and slides up until the constant is 0.
            EXPECT_DOUBLE_EQ(container->constraint(C::BackViewTop)->constant(), 768) << "starts one height lower";
        }
        ns::RunLoop::main().runUntilIdle();
        const bool appeared = std::find(log.begin(), log.end(), "root:didAppear") != log.end();
        EXPECT_EQ(appeared, c.didAppearAtOnce);
        // Long enough for the opening animation to end; after it didAppear must have come for both
        // styles.
        advance(0.4);
        EXPECT_NE(std::find(log.begin(), log.end(), "root:didAppear"), log.end());
        EXPECT_DOUBLE_EQ(container->constraint(C::BackViewTop)->constant(), 0);
        root->dismissViewControllerAnimated(false, nullptr);
        advance(1);
        content = std::make_shared<Listener>("content", log);
    }
}

TEST_F(TopContainerTest, WithoutASenderTheIndicatorGoes) {
    auto container = TopContainerViewController::newWithVC(content, 0, 3, nullptr, false, {}, {}, {}, {});
    // Highlighting is asked for although there is no sender, which must do no harm.
    container->setShouldHighlightSenderView(true);
    auto indicator = container->indicatorView();
    container->view();
    // Read again because loading the view builds the indicator. The local pointer keeps it alive,
    // so its missing superview can still be checked once it has been taken out.
    indicator = container->indicatorView();
    ASSERT_TRUE(indicator);
    show(container);
    EXPECT_FALSE(container->isIndicatorViewEnabled());
    EXPECT_FALSE(indicator->superview());
}

TEST_F(TopContainerTest, UnderASenderThePanelStartsBelowIt) {
    auto sender = View::create(Rect(100, 50, 80, 40));
    root->view()->addSubview(sender);
    // The top inset is 0, so the distance from the top that is checked below comes from the sender
    // and not from the insets.
    auto container = TopContainerViewController::newWithVC(content, 2, 6, sender, false, {}, {0, 10, 10, 10}, {}, {});
    show(container);
    advance(0.4);
    EXPECT_TRUE(container->isIndicatorViewEnabled());
    // The arrow points at the middle of the sender, 100 + 80 / 2 = 140. The sender ends at 50 + 40
    // = 90, and the panel may start lower still.
    EXPECT_DOUBLE_EQ(container->constraint(C::IndicatorTrailing)->constant(), 140) << "the sender's middle";
    EXPECT_GE(panelFrame(container).minY(), 90) << "below the sender's bottom edge";
}

TEST_F(TopContainerTest, WithANavigationBarTapsCloseOnlyWhenAllowed) {
    for (bool enable : {false, true}) {
        SCOPED_TRACE(enable ? "close on tap enabled" : "close on tap off");
        // A ZOVViewController is needed because it can name the container it is in, which is
        // checked below.
        auto screen = ZOVViewController::create<ZOVViewController>();
        auto container = TopContainerViewController::newWithVC(screen, 0, 3, nullptr, true, {}, {}, {}, {});
        ASSERT_TRUE(container->containerZOVNavigationController());
        EXPECT_EQ(screen->topContainerViewController(), container) << "the contained screen knows its container";
        // With a navigation bar a tap on the dimmed area closes nothing unless this is set. The
        // containers without a bar in the tests above close on such a tap without it.
        container->setEnableCloseOnTap(enable);
        show(container);
        EXPECT_EQ(std::static_pointer_cast<ViewController>(screen->navigationController()),
                  container->containerZOVNavigationController());
        EventInjector::tap(*window, Point(20, 20));
        advance(1);
        EXPECT_EQ(root->presentedViewController() == nullptr, enable);
        // With closing off the container is still up, and it has to go before the next round can
        // present from root.
        if (root->presentedViewController()) root->dismissViewControllerAnimated(false, nullptr);
        advance(1);
    }
}

TEST_F(TopContainerTest, AFailedMailFromTheContainedScreenIsDismissedAndTold) {
    auto container = TopContainerViewController::newWithVC(content, 0, 3, nullptr, false, {}, {}, {}, {});
    auto composer = std::make_shared<MailComposeViewController>();
    // Root presents the composer and the container itself is never shown, so the handler has to
    // work with the composer it is passed.
    root->presentViewController(composer, false, nullptr);
    advance(1);
    container->mailComposeControllerDidFinishWithResult(*composer, MailComposeResultFailed, nullptr);
    advance(1);
    // Two things must follow: the composer is gone, and an alert has taken its place on root.
    EXPECT_NE(root->presentedViewController(), composer);
    EXPECT_TRUE(std::dynamic_pointer_cast<AlertController>(root->presentedViewController())) << "the failure is told";
}

namespace {

// A contained screen whose view is a themed view, optionally with a recorded background theme colour.
class ThemedContent : public ViewController {
public:
    explicit ThemedContent(std::optional<std::string> themeName) : m_themeName(std::move(themeName)) {}

protected:
    // The plain colour is set first and the theme colour, if there is one, replaces it. Without a
    // theme name the view keeps (0.1, 0.2, 0.3) and has no recorded name, which is the case the
    // arrow has to fall back from.
    void loadView() override {
        auto v = View::create<ZOVView>(Rect(0, 0, 300, 300));
        v->setBackgroundColor(Color::rgba(0.1, 0.2, 0.3));
        if (m_themeName) UIViewTheme::applyThemeBackgroundColorName(v, *m_themeName);
        setView(v);
    }

private:
    std::optional<std::string> m_themeName;
};

// Nothing is drawn into the image: the tests need only its size and its identity.
ImagePtr solidImage(Size size) {
    return ImageRenderer(size, 1).image([&](GraphicsContext&) {});
}

// The colour a themed view gets for the theme name.
ColorPtr themeColour(const std::string& name) {
    // Asks the theme through a throwaway view, so the expected colours follow the skin and are not
    // written down here.
    auto probe = View::create<ZOVView>(Rect(0, 0, 1, 1));
    UIViewTheme::applyThemeBackgroundColorName(probe, name);
    return probe->backgroundColor();
}

}  // namespace

// The arrow takes the colour of the panel's content: the page-menu colour under a sender, else the theme colour
// the content view recorded, else the content view's colour as it is.
TEST_F(TopContainerTest, TheArrowTakesTheColourOfTheContent) {
    testsupport::ensureRegistered();
    struct Case {
        const char* what;
        std::function<std::shared_ptr<ViewController>()> make;
        std::uint64_t presentationStyle;
        // Takes the shown screen because two of the cases expect whatever colour its view has. The
        // first two cases use the same content and differ only in presentation style, so the
        // change of colour comes from the style alone.
        std::function<ColorPtr(const std::shared_ptr<ViewController>&)> expected;
    };
    const Case cases[] = {
        {"under the sender", [] { return std::make_shared<ThemedContent>("backgroundDefaultColor"); }, 2,
         [](const auto&) { return themeColour("pageMenuBackgroundColor"); }},
        {"recorded theme name", [] { return std::make_shared<ThemedContent>("backgroundDefaultColor"); }, 0,
         [](const auto&) { return themeColour("backgroundDefaultColor"); }},
        {"themed view without a name", [] { return std::make_shared<ThemedContent>(std::nullopt); }, 0,
         [](const auto& vc) { return vc->view()->backgroundColor(); }},
        {"plain view",
         [] {
             auto vc = std::make_shared<ViewController>();
             vc->view()->setBackgroundColor(Color::rgba(0.5, 0.4, 0.3));
             return vc;
         },
         0, [](const auto& vc) { return vc->view()->backgroundColor(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto sender = View::create(Rect(100, 50, 80, 40));
        root->view()->addSubview(sender);
        auto screen = c.make();
        auto container = TopContainerViewController::newWithVC(screen, c.presentationStyle, sender, false, {});
        show(container);
        advance(0.4);
        ASSERT_TRUE(container->isIndicatorViewEnabled());
        // Worked out after the container is shown, so it is compared with the content as it looks
        // inside the panel.
        const ColorPtr expected = c.expected(screen);
        // A theme name without a colour would give null and make the comparison below worthless,
        // so that stops the test.
        ASSERT_TRUE(expected);
        EXPECT_TRUE(colorsEqual(container->indicatorView()->backgroundColor(), expected));
        root->dismissViewControllerAnimated(false, nullptr);
        advance(1);
    }
}

// With shouldHighlightSenderView a white copy of the sender lies over the dimmed background, in the sender's
// place, and fades in with the arrow.
TEST_F(TopContainerTest, TheSenderCopyBySenderKind) {
    testsupport::ensureRegistered();
    struct Case {
        const char* what;
        bool highlight;
        std::function<ViewPtr(std::vector<std::shared_ptr<Button>>&)> make;  // fills the buttons inside the sender
        bool copied;
        // True when the copy reuses the picture of an image view, the sender itself or the one
        // inside a button. Otherwise the sender is drawn into a new image.
        bool fromImageView;
    };
    // The frames have fractions on purpose, 100.7, 50.6, 80.4 and 40.9, so that cutting them to
    // whole points can be told from rounding.
    const Case cases[] = {
        {"a button", true,
         [](auto&) {
             auto b = View::create<Button>(Rect(100.7, 50.6, 80.4, 40.9));
             b->setImage(solidImage(Size(20, 20)), ControlStateNormal);
             // Lays the button out, so that its image view is in place before the container looks
             // at it.
             b->layoutIfNeeded();
             return ViewPtr(b);
         },
         true, true},
        {"an image view with a border", true,
         [](auto&) {
             auto v = View::create<ImageView>(Rect(100.7, 50.6, 80.4, 40.9));
             v->setImage(solidImage(Size(20, 20)));
             v->setContentMode(ViewContentMode::ScaleAspectFill);
             v->layer()->setBorderWidth(2);
             v->layer()->setCornerRadius(5);
             v->setClipsToBounds(true);
             return ViewPtr(v);
         },
         true, true},
        {"a view with buttons", true,
         [](auto& buttons) {
             auto v = View::create(Rect(100.7, 50.6, 80.4, 40.9));
             v->setBackgroundColor(Color::whiteColor());
             for (double x : {0.0, 40.0}) {
                 auto b = View::create<Button>(Rect(x, 0, 40, 40));
                 // Both buttons start highlighted. Opening the container must clear that, or they
                 // would still look pressed behind it.
                 b->setHighlighted(true);
                 v->addSubview(b);
                 buttons.push_back(b);
             }
             return v;
         },
         true, false},
        {"not asked for", false, [](auto&) { return View::create(Rect(100.7, 50.6, 80.4, 40.9)); }, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::shared_ptr<Button>> buttons;
        ViewPtr sender = c.make(buttons);
        root->view()->addSubview(sender);
        auto container = TopContainerViewController::newWithVC(content, 2, sender, false, {});
        container->setShouldHighlightSenderView(c.highlight);
        show(container);
        auto copy = container->senderImageView();
        ASSERT_EQ(copy != nullptr, c.copied);
        // The arrow points at the highlighted button inside the sender. With two of them it is the
        // last one, and with none it is the sender as a whole.
        EXPECT_EQ(container->viewForIndicatorView(), buttons.empty() ? sender : ViewPtr(buttons.back()));
        for (const auto& b : buttons) EXPECT_FALSE(b->isHighlighted());
        if (!copy) {
            // Without a copy there must be no leftover constraints either.
            EXPECT_TRUE(container->senderImageViewConstraintsDictionary().empty());
            root->dismissViewControllerAnimated(false, nullptr);
            advance(1);
            continue;
        }
        EXPECT_EQ(copy->superview(), container->backView());
        ASSERT_TRUE(copy->image());
        // Drawn over the panel in the skin's colour for it (white in a skin without one).
        ColorPtr senderColour = UIColorSkin::colorThemeName("dropDownSenderColor", kColorCategoryFont);
        EXPECT_TRUE(colorsEqual(copy->tintColor(), senderColour ? senderColour : Color::whiteColor()));
        if (c.fromImageView) {
            // A button is not an image view itself, so the comparison uses the one inside it.
            auto source = std::dynamic_pointer_cast<Button>(sender)
                              ? std::dynamic_pointer_cast<Button>(sender)->imageView()
                              : std::dynamic_pointer_cast<ImageView>(sender);
            EXPECT_EQ(copy->image(), source->image());
            EXPECT_EQ(copy->contentMode(), source->contentMode());
            EXPECT_EQ(copy->layer()->borderWidth(), source->layer()->borderWidth());
            // The copy takes over the width of the border but not its colour, which is white.
            // Radius and clipping come along as well, or the copy would have square corners over a
            // rounded sender.
            if (source->layer()->borderWidth() > 0) {
                EXPECT_TRUE(colorsEqual(copy->layer()->borderColor(), Color::whiteColor()));
                EXPECT_EQ(copy->layer()->cornerRadius(), 5);
                EXPECT_TRUE(copy->clipsToBounds());
            }
        } else {
            // A template image is painted in the tint colour, which is how the drawn copy gets the
            // colour checked above.
            EXPECT_EQ(copy->image()->renderingMode(), ImageRenderingMode::AlwaysTemplate);
            // The drawing of the sender, to the pixel.
            EXPECT_NEAR(copy->image()->size().width, sender->bounds().size.width, 1);
            EXPECT_NEAR(copy->image()->size().height, sender->bounds().size.height, 1);
        }
        const auto& made = container->senderImageViewConstraintsDictionary();
        ASSERT_EQ(made.size(), 4u);
        // The plain button is left out: its copy is made from the image view inside it, so the
        // button's own frame does not give these numbers.
        if (!c.fromImageView || std::dynamic_pointer_cast<ImageView>(sender)) {
            // The integer parts of the sender's place and size.
            EXPECT_EQ(made.at("alignTop")->constant(), 50);
            EXPECT_EQ(made.at("width")->constant(), 80);
            EXPECT_EQ(made.at("height")->constant(), 40);
            // The distance from the right edge: 100.7 + 80.4 - 1024 = -842.9, cut towards zero to
            // -842. Rounding down would give -843.
            EXPECT_EQ(made.at("alignRight")->constant(), std::trunc(100.7 + 80.4 - 1024));
        }
        advance(0.4);
        copy->layoutIfNeeded();
        EXPECT_DOUBLE_EQ(copy->alpha(), 1) << "shown with the arrow";
        EXPECT_DOUBLE_EQ(container->indicatorView()->alpha(), 1);
        if (c.fromImageView) {
            // A layout pass must not reset the corner radius, for instance to one derived from the
            // new size.
            EXPECT_EQ(copy->layer()->cornerRadius(), sender->layer()->cornerRadius()) << "kept through a layout";
        }

        container->dismissWithReturnedObject(nullptr);
        ns::RunLoop::main().runUntilIdle();
        // The clock has not moved since the dismissal, so alpha is already at its final value
        // while the fade is still to run.
        EXPECT_DOUBLE_EQ(copy->alpha(), 0) << "and fades out with it";
        advance(1);
    }
}

TEST_F(TopContainerTest, BelowTheStatusBarTheCopyIsPlacedAgainstThePanel) {
    // The bar of 20 is what makes the offset below differ from the sender's own top of 50.
    Screen::mainScreen()->setSafeAreaInsets({20, 0, 0, 0});
    auto sender = View::create(Rect(100, 50, 80, 40));
    sender->setBackgroundColor(Color::whiteColor());
    root->view()->addSubview(sender);
    auto container = TopContainerViewController::newWithVC(content, 3, sender, false, {});
    container->setShouldHighlightSenderView(true);
    show(container);
    const auto& made = container->senderImageViewConstraintsDictionary();
    // In this presentation the copy hangs from the panel by "top" and not from the background by
    // "alignTop". Its constant is the sender's top less the status bar, 50 - 20 = 30.
    EXPECT_FALSE(made.count("alignTop"));
    ASSERT_TRUE(made.count("top"));
    EXPECT_EQ(made.at("top")->constant(), 50 - 20);

    // The copy is placed that far below the panel, where the presenting screen (pushed down by the panel's height)
    // shows the sender: below the back view, which must not cut it off.
    advance(1);
    auto copy = container->senderImageView();
    ASSERT_TRUE(copy);
    // Converting to no view gives window coordinates, in which copy and panel can be compared
    // although they have different superviews.
    const ui::Rect inWindow = copy->convertRectToView(copy->bounds(), nullptr);
    auto panel = container->mainContainerView();
    EXPECT_DOUBLE_EQ(inWindow.minY(), panel->convertRectToView(panel->bounds(), nullptr).maxY() + 50 - 20);
    EXPECT_GT(inWindow.minY(), container->backView()->frame().maxY());
    // The copy lies outside the back view's frame, so it would vanish if a view above it in the
    // hierarchy clipped. The audit looks for that very finding.
    auto report = testsupport::ScreenAudit::auditView(container->view());
    EXPECT_TRUE(report.ofKind(testsupport::ScreenFinding::Kind::OutsideClippingAncestor).empty()) << report.summary();
    Screen::mainScreen()->setSafeAreaInsets({});
}

// The copy follows the sender when asked, but only while it is fully shown, and from the main queue.
TEST_F(TopContainerTest, RefreshingTheCopyFollowsTheSender) {
    auto sender = View::create(Rect(100, 50, 80, 40));
    sender->setBackgroundColor(Color::whiteColor());
    root->view()->addSubview(sender);
    auto container = TopContainerViewController::newWithVC(content, 2, sender, false, {});
    container->setShouldHighlightSenderView(true);
    show(container);
    auto copy = container->senderImageView();
    ASSERT_TRUE(copy);
    // A reference to the container's own dictionary, so the reads further down see the constraints
    // as they are after each refresh.
    const auto& made = container->senderImageViewConstraintsDictionary();

    advance(0.4);
    // The sender moves and shrinks, so place and size both have to be taken over.
    sender->setFrame(Rect(120, 70, 60, 30));
    copy->setAlpha(0.5);  // not fully shown (mid-fade): nothing
    container->refreshSenderImageView();
    ns::RunLoop::main().runUntilIdle();
    EXPECT_EQ(made.at("alignTop")->constant(), 50);

    copy->setAlpha(1);
    // Keeps the old image alive, so the new one cannot have the same address and the comparison
    // below is sound.
    auto before = copy->image();
    container->refreshSenderImageView();
    EXPECT_EQ(made.at("alignTop")->constant(), 50) << "not before the main queue runs";
    ns::RunLoop::main().runUntilIdle();
    EXPECT_EQ(made.at("alignTop")->constant(), 70);
    EXPECT_EQ(made.at("width")->constant(), 60);
    EXPECT_EQ(made.at("height")->constant(), 30);
    ASSERT_TRUE(copy->image());
    // The sender has no image of its own, so the refresh has to draw it again: a new image, in the
    // new size of 60 by 30.
    EXPECT_NE(copy->image(), before);
    EXPECT_EQ(copy->image()->size(), Size(60, 30));
}

// Each convenience operation: its presentation style, its sizing, its navigation bar and whether the progress
// indicator delays the presentation.
TEST_F(TopContainerTest, ConvenienceOperationsPassTheirStyles) {
    const Size size(500, 400);
    // Four different values, so that two edges swapped on the way would be noticed.
    const EdgeInsets insets(10, 11, 12, 13);
    using Make = std::function<std::shared_ptr<TopContainerViewController>(const std::shared_ptr<ViewController>&,
                                                                           const std::shared_ptr<ViewController>&)>;
    struct Case {
        const char* what;
        Make make;
        std::uint64_t presentationStyle;
        TopContainerViewController::Sizing sizing;
        bool navigation;
        // True for the calls that show the progress indicator first. For those the container must
        // not be presented yet when the call returns.
        bool hud;
    };
    const EdgeInsets tablet1(22, 22, 22, 22);
    // A call that does not mention the navigation bar gets one. The presentation style follows the
    // family of the call: 0 for centred, 1 from the bottom and 4 over the presenting screen, where
    // a call without a size takes the whole 1024 by 768.
    const Case cases[] = {
        {"size",
         [](auto vc, auto from) { return TopContainerViewController::presentVC(vc, 3, from); },
         0,
         {{400, 400}, {}, {}, {}},
         true,
         false},
        {"hud and custom",
         [&](auto vc, auto from) { return TopContainerViewController::presentVC(vc, true, from, size, insets); },
         0,
         {size, insets, {}, {}},
         true,
         true},
        {"custom without bar",
         [&](auto vc, auto from) {
             return TopContainerViewController::presentVC(vc, false, from, false, size, insets);
         },
         0,
         {size, insets, {}, {}},
         false,
         false},
        {"all, from the bottom",
         [&](auto vc, auto from) {
             // Besides the sizes this passes both limits and two flags: the first asks for the
             // navigation bar, the last for opening from the bottom, which gives style 1. The next
             // case turns both off and gets style 0.
             return TopContainerViewController::presentVC(vc, false, 6, from, true, size, insets, Size(100, 100),
                                                          Size(600, 600), true);
         },
         1,
         {size, insets, {100, 100}, {600, 600}},
         true,
         false},
        {"all, centred",
         [&](auto vc, auto from) {
             return TopContainerViewController::presentVC(vc, false, 6, from, false, size, insets, {}, {}, false);
         },
         0,
         {size, insets, {}, {}},
         false,
         false},
        {"from the bottom",
         [](auto vc, auto from) { return TopContainerViewController::presentFromBottomVC(vc, from); },
         1,
         {{}, tablet1, {}, {}},
         true,
         false},
        {"from the bottom, hud and size",
         [](auto vc, auto from) { return TopContainerViewController::presentFromBottomVC(vc, true, 4, from, false); },
         1,
         {{600, 600}, {}, {}, {}},
         false,
         true},
        {"from the bottom, custom",
         [&](auto vc, auto from) { return TopContainerViewController::presentFromBottomVC(vc, from, size, insets); },
         1,
         {size, insets, {}, {}},
         true,
         false},
        {"from the bottom, all",
         [&](auto vc, auto from) {
             return TopContainerViewController::presentFromBottomVC(vc, false, from, false, size, insets);
         },
         1,
         {size, insets, {}, {}},
         false,
         false},
        {"over the presenting screen, custom",
         [&](auto vc, auto from) {
             return TopContainerViewController::presentVCFromBottomOfViewController(vc, false, size, insets, from);
         },
         4,
         {size, insets, {}, {}},
         true,
         false},
        {"over the presenting screen",
         [](auto vc, auto from) {
             return TopContainerViewController::presentVCFromBottomOfViewController(vc, false, from);
         },
         4,
         {{1024, 768}, {}, {}, {}},
         true,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto screen = std::make_shared<ViewController>();
        auto container = c.make(screen, root);
        ASSERT_TRUE(container);
        EXPECT_EQ(container->selectedPresentationStyle(), c.presentationStyle);
        EXPECT_EQ(container->customSize(), c.sizing.customSize);
        EXPECT_EQ(container->customEdgeInsets(), c.sizing.customEdgeInsets);
        EXPECT_EQ(container->minSize(), c.sizing.minSize);
        EXPECT_EQ(container->maxSize(), c.sizing.maxSize);
        EXPECT_EQ(container->containerZOVNavigationController() != nullptr, c.navigation);
        EXPECT_EQ(container->containerZOVViewController(), screen);
        EXPECT_EQ(container->presentedZOVViewController(), root);
        // Checked before the main queue has run: without the indicator the container must be
        // presented as soon as the call returns.
        EXPECT_EQ(root->presentedViewController() == container, !c.hud) << "the indicator defers the presentation";
        ASSERT_TRUE(ns::RunLoop::main().runUntil([&] { return root->presentedViewController() != nullptr; }, 5));
        advance(1);
        EXPECT_EQ(root->presentedViewController(), container);
        root->dismissViewControllerAnimated(false, nullptr);
        // Dismissed in each round, as the indicator may still be up and is shared with the tests
        // that follow.
        ZOVProgressHUD::dismiss();
        advance(1);
    }

    // Made, not presented: size style 6 with the insets.
    auto sender = View::create(Rect(0, 0, 10, 10));
    // This form takes no size, so customSize stays empty and the insets alone place the panel. It
    // only makes the container; nothing is presented until the caller does so.
    auto made = TopContainerViewController::newWithVC(content, 2, sender, true, insets);
    EXPECT_EQ(made->selectedPresentationStyle(), 2u);
    EXPECT_EQ(made->senderView(), sender);
    EXPECT_EQ(made->customEdgeInsets(), insets);
    EXPECT_EQ(made->customSize(), Size());
    EXPECT_TRUE(made->containerZOVNavigationController());
    EXPECT_FALSE(made->presentingViewController());
}

// A container opened from a screen inside another container, whose contained screen has taken the dimmed
// background away when it appeared: opening and closing it dims nothing that is gone, and the outer container's
// background comes back.
namespace {
class BackgroundRemover : public ViewController, public TopContainerViewControllerDelegate {
public:
    void topContainerViewControllerWillAppear(TopContainerViewController& container) override {
        // The background may already be gone, hence the check. Taking it out of its superview
        // releases it, after which backgroundView() answers null.
        if (auto background = container.backgroundView()) background->removeFromSuperview();
    }
};
}  // namespace

TEST_F(TopContainerTest, ANestedContainerWithoutItsBackground) {
    auto outer = TopContainerViewController::newWithVC(content, 0, 3, nullptr, false, {}, {}, {}, {});
    show(outer);
    advance(1);
    auto inner =
        TopContainerViewController::presentVC(std::make_shared<BackgroundRemover>(), std::uint64_t{3}, content);
    advance(1);
    // The container must have got through its opening, fading of the background included, although
    // there was no background left to fade.
    ASSERT_TRUE(inner->presentingViewController());
    EXPECT_FALSE(inner->backgroundView());
    // The outer background is only made transparent and not removed, so closing the inner
    // container can bring it back to 1.
    EXPECT_DOUBLE_EQ(outer->backgroundView()->alpha(), 0) << "the outer background gives way";
    inner->dismissWithReturnedObject(nullptr);
    advance(1);
    EXPECT_FALSE(content->presentedViewController());
    EXPECT_DOUBLE_EQ(outer->backgroundView()->alpha(), 1);
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
