// The navigation controller's skin: the bar, tint and view colours with their fallbacks between the two navigation
// colours, the recolouring on a skin change (and a clear bar staying clear), the bar theme types, the shadow line
// under the bar (also when asked for before the bar is in a window) and the one-off push and pop transitions.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "GeneralClasses/Globals.h"
#include "SetupClasses/GeneralAppSettingsPlist.h"
#include "TestContainer.h"
#include "TestFonts.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UINavigationBarTheme.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVViewController.h"
#include "ns/Bundle.h"
#include "ns/FileManager.h"
#include "ns/NotificationCenter.h"
#include "ns/RunLoop.h"
#include "ns/UserDefaults.h"
#include "ui/Animation.h"
#include "ui/Font.h"
#include "ui/Layer.h"
#include "ui/NavigationBar.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

using ns::Value;

// Writes the choice to the standard user defaults, which outlive a single test, so the fixture
// selects "ZV" again both before and after each one. Nothing is posted here: a controller that is
// already coloured has to be told separately, as the skin change test does with UpdateSkinNotif.
void selectSkin(const std::string& skin) { ns::UserDefaults::standard().setObject(Value(skin), "skin"); }

// Takes channels from 0 to 255 and scales them to the 0 to 1 range, fully opaque, so expectations
// can be written with the same numbers as the skin strings: rgb(10, 20, 30) is what "10|20|30"
// should give.
ui::ColorPtr rgb(double r, double g, double b) { return ui::Color::rgba(r / 255, g / 255, b / 255, 1); }

// Compares by value when both colours exist, since equal colours may be separate objects. With a
// null on either side it compares the pointers, so two nulls match and a null never matches a real
// colour.
bool sameColor(const ui::ColorPtr& a, const ui::ColorPtr& b) { return a && b ? a->isEqual(*b) : a == b; }

// Colours of the small skins below.
const char* const kBar = "10|20|30";
const char* const kBackground = "40|50|60";
const char* const kDefault = "70|80|90";
const char* const kTint = "100|110|120";

// A bundle whose only skin "ZV" has the given back colours (and a tint in the font colours), in place of the
// application's bundle for the test.
class SkinBundle {
public:
    // Writes the plist before switching the bundle, so the skin is already on disk when the first
    // colour is looked up. The only skin key is "ZV", the one SetUp selects; with another skin
    // selected these colours would not apply.
    explicit SkinBundle(Value backColors) {
        m_dir = testsupport::tempDir();
        testsupport::writePlist(m_dir + "/Colors-Skin.plist",
                                Value{{"ZV", Value{{"BackColors", std::move(backColors)},
                                                   {"FontColors", Value{{"navigationItemDefaultColor", kTint}}}}}});
        testsupport::useBundle(m_dir);
    }
    // Goes back to the application's resources rather than to whatever bundle was active before,
    // so two of these must not be nested: the end of the inner one would also end the outer one's
    // effect.
    ~SkinBundle() { testsupport::useBundle(ORVAN_RESOURCES_DIR); }

private:
    std::string m_dir;
};

class NavigationThemeTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::ensureRegistered();
        // Fonts come from the application's bundle even while a test points the main bundle elsewhere.
        testsupport::useBundleFonts();
        // The settings are read once per process: read them from the application's bundle before any swap.
        (void)GeneralAppSettingsPlist::getGeneralAppSettingsPlistDictionary();
        (void)GeneralAppSettingsPlist::UseCustomNavigationBar();
        (void)GeneralAppSettingsPlist::NavigationBarBottomShadow();
        selectSkin("ZV");
    }
    // Also runs after a failed ASSERT, so a test that stops while "ZVDark" is selected does not
    // pass that skin on. Draining the main run loop lets work queued by this test finish before
    // the next one starts.
    void TearDown() override {
        selectSkin("ZV");
        ns::RunLoop::main().runUntilIdle();
    }
};

TEST_F(NavigationThemeTest, BarThemeTypeZeroTakesTheBarColourElseTheDefaultElseNothing) {
    struct Case {
        const char* name;
        Value backColors;
        std::int64_t type;
        ui::ColorPtr expected;  // null: the bar keeps its colour
    };
    // Differs from every colour in the skins below, so a bar that was left alone cannot be
    // mistaken for one that was painted.
    const ui::ColorPtr before = rgb(1, 2, 3);
    const Case cases[] = {
        {"bar colour", Value{{"navigationBarBackgroundColor", kBar}, {"default", kDefault}}, 0, rgb(10, 20, 30)},
        {"default only", Value{{"default", kDefault}}, 0, rgb(70, 80, 90)},
        {"neither", Value{{"other", kBackground}}, 0, nullptr},
        {"login type", Value{{"navigationBarBackgroundColor", kBar}}, 1, nullptr},
        {"unknown type", Value{{"navigationBarBackgroundColor", kBar}}, 7, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Lives for one pass of the loop, so each case sees only its own colours. It is declared
        // before the bar and therefore outlives it.
        SkinBundle skin(c.backColors);
        auto bar = ui::View::create<ui::NavigationBar>();
        bar->setBackgroundColor(before);
        UINavigationBarTheme::applyTheme(bar, c.type, nullptr);
        EXPECT_TRUE(sameColor(bar->backgroundColor(), c.expected ? c.expected : before));
    }
    UINavigationBarTheme::applyTheme(nullptr, 0, nullptr);  // a missing bar is ignored
}

TEST_F(NavigationThemeTest, ControllerColoursFallBackBetweenTheTwoNavigationColours) {
    struct Case {
        const char* name;
        Value backColors;
        ui::ColorPtr bar;
        ui::ColorPtr view;
    };
    const Case cases[] = {
        {"both", Value{{"navigationBarBackgroundColor", kBar}, {"navigationBackgroundColor", kBackground}},
         rgb(10, 20, 30), rgb(40, 50, 60)},
        {"no bar colour", Value{{"navigationBackgroundColor", kBackground}}, rgb(40, 50, 60), rgb(40, 50, 60)},
        {"no view colour", Value{{"navigationBarBackgroundColor", kBar}}, rgb(10, 20, 30), rgb(10, 20, 30)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SkinBundle skin(c.backColors);
        // Created only once the case's skin is in place, because no skin notification is posted
        // here: the colours checked below are those picked up while the controller is created and
        // its view loads.
        auto nav = ZOVNavigationController::createWithRoot(ZOVViewController::create<ZOVViewController>());
        nav->loadViewIfNeeded();
        EXPECT_TRUE(sameColor(nav->navigationBar()->barTintColor(), c.bar));
        EXPECT_TRUE(sameColor(nav->view()->backgroundColor(), c.view));
        EXPECT_TRUE(sameColor(nav->navigationBar()->tintColor(), rgb(100, 110, 120)));
        ASSERT_NE(nav->navigationBar()->shadowImage(), nullptr) << "the bar draws no hairline under its colour";
    }
}

TEST_F(NavigationThemeTest, SkinChangeRecoloursTheBarUnlessItIsClear) {
    auto nav = ZOVNavigationController::createWithRoot(ZOVViewController::create<ZOVViewController>());
    auto clearNav = ZOVNavigationController::createWithRoot(ZOVViewController::create<ZOVViewController>());
    nav->loadViewIfNeeded();
    clearNav->loadViewIfNeeded();
    clearNav->setNavigationBarClear(true);
    // Looks the colour up again on each call, so it follows the selected skin. That is why the old
    // value is kept in lightBar before the switch; calling this afterwards would only give the new
    // colour.
    const auto barColor = [] {
        return UIColorSkin::colorThemeName("navigationBarBackgroundColor", kColorCategoryBack);
    };
    EXPECT_TRUE(sameColor(nav->navigationBar()->barTintColor(), barColor()));

    const ui::ColorPtr lightBar = barColor();
    selectSkin("ZVDark");
    ASSERT_FALSE(sameColor(barColor(), lightBar)) << "the two skins must differ for this test to mean anything";
    ns::NotificationCenter::defaultCenter().post(UpdateSkinNotif);
    EXPECT_TRUE(sameColor(nav->navigationBar()->barTintColor(), barColor())) << "follows the new skin";
    EXPECT_TRUE(sameColor(clearNav->navigationBar()->barTintColor(), ui::Color::clearColor()));
    EXPECT_TRUE(sameColor(clearNav->view()->backgroundColor(), ui::Color::clearColor()));
}

// A controller that shows the custom bar whatever the settings say.
class CustomBarNavigation : public ZOVNavigationController {
public:
    // Overriding the decision reaches the custom bar without changing the settings, which are read
    // once per process and so cannot be varied per test.
    bool shouldUseCustomNavigationBar() const override { return true; }
};

TEST_F(NavigationThemeTest, ShadowLineAskedForBeforeTheWindowIsAddedAtWillAppear) {
    // A root that is not a screen of the system shows no custom bar, so nothing loads the controller's view yet.
    auto nav = ui::NavigationController::createWithRootViewController<ZOVNavigationController>(
        std::make_shared<ui::ViewController>());
    nav->postInit();
    // The bar is not in a view hierarchy before the controller's view loads.
    nav->addTopShadowImageViewBelowNavigationBar();
    // The request is only remembered at this point: there is no view yet, but the flag stays set
    // until the line is really added, after which it is expected to be false.
    EXPECT_EQ(nav->navBarBottomShadowImageView(), nullptr);
    EXPECT_TRUE(nav->shouldAddNavigatioBarBottomShadow());

    auto window = ui::View::create<ui::Window>(ui::Rect(0, 0, 1024, 768));
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    window->layoutIfNeeded();
    auto shadow = nav->navBarBottomShadowImageView();
    ASSERT_NE(shadow, nullptr);
    EXPECT_FALSE(nav->shouldAddNavigatioBarBottomShadow());
    const ui::Rect bar = nav->navigationBar()->frame();
    // The line starts at the bar's bottom edge, has its width and is 6 high. A bar at y 20 with
    // height 44 would put it at y 64. Both frames can be compared directly because the two views
    // share a superview, as checked next.
    EXPECT_EQ(shadow->frame(), ui::Rect(bar.minX(), bar.maxY(), bar.width(), 6));
    EXPECT_EQ(shadow->superview(), nav->navigationBar()->superview());
    EXPECT_NE(shadow->backgroundColor(), nullptr) << "the skin's shadow image as pattern";

    nav->addTopShadowImageViewBelowNavigationBar();
    EXPECT_EQ(nav->navBarBottomShadowImageView(), shadow) << "a second request adds no second line";

    nav->setNavigationBarHidden(true, false);
    EXPECT_TRUE(shadow->isHidden()) << "hidden with the bar";
    nav->setNavigationBarHidden(false, false);
    EXPECT_FALSE(shadow->isHidden());

    nav->removeTopShadowImageViewBelowNavigationBar();
    // The local pointer keeps the view alive after the controller lets go of it, so its detachment
    // can still be checked.
    EXPECT_EQ(shadow->superview(), nullptr);
    EXPECT_EQ(nav->navBarBottomShadowImageView(), nullptr);
    window.reset();
}

TEST_F(NavigationThemeTest, ShadowLineFollowsTheCustomBarView) {
    auto nav = ui::NavigationController::createWithRootViewController<CustomBarNavigation>(
        ZOVViewController::create<ZOVViewController>());
    auto window = ui::View::create<ui::Window>(ui::Rect(0, 0, 1024, 768));
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    nav->postInit();
    auto custom = nav->customNavigationBarView();
    ASSERT_NE(custom, nullptr);
    // Unlike in the test above, the window is already showing, so the line is added without
    // waiting. It must sit beside and below the custom view, not the system bar.
    nav->addTopShadowImageViewBelowNavigationBar();
    window->layoutIfNeeded();
    auto shadow = nav->navBarBottomShadowImageView();
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(shadow->superview(), custom->superview());
    EXPECT_EQ(shadow->frame(), ui::Rect(custom->frame().minX(), custom->frame().maxY(), custom->frame().width(), 6));
    window.reset();
}

TEST_F(NavigationThemeTest, OneOffTransitionsForPushAndPop) {
    struct Case {
        const char* name;
        // Both methods have the same signature, so a member pointer lets one loop drive them.
        void (ZOVNavigationController::*add)();
        const char* type;
        const char* subtype;
        double duration;
        const char* timing;
    };
    const Case cases[] = {
        {"pop", &ZOVNavigationController::addAnimationLayerToPopViewController, ui::kTransitionReveal,
         ui::kTransitionFromLeft, 0.45, "easeInEaseOut"},
        {"push", &ZOVNavigationController::addAnimationLayerToPushViewController, ui::kTransitionMoveIn,
         ui::kTransitionFromRight, 0.4, "easeIn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh controller for each case matters because both transitions are read under the
        // same key; a leftover one from "pop" could otherwise be found during "push".
        auto nav = ZOVNavigationController::createWithRoot(ZOVViewController::create<ZOVViewController>());
        ((*nav).*c.add)();
        auto transition =
            std::dynamic_pointer_cast<ui::Transition>(nav->view()->layer()->animationForKey(ui::kTransitionKey));
        // Null here means either that nothing was added under the key or that the animation is not
        // a transition, since the cast fails in both cases.
        ASSERT_NE(transition, nullptr);
        EXPECT_EQ(transition->type(), c.type);
        EXPECT_EQ(transition->subtype(), c.subtype);
        EXPECT_DOUBLE_EQ(transition->duration(), c.duration);
        EXPECT_EQ(transition->timingFunction(), c.timing);
    }
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
