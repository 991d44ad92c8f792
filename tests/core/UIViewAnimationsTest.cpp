// The fixed view animations and the blur helpers, on a manual clock: end states, completions, tags, radii and the
// holder of the frosted cover.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Categories/UIViewAnimations.h"
#include "Categories/UIViewBlurHelper.h"
#include "SetupClasses/SettingsBundle.h"
#include "TestContainer.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ns/Clock.h"
#include "ns/RunLoop.h"
#include "ui/Animation.h"
#include "ui/Device.h"
#include "ui/ImageView.h"
#include "ui/Layer.h"
#include "ui/LayoutConstraint.h"
#include "ui/Screen.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/View.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

// Gives each test a manual clock and an empty 320 x 200 root view, and puts back the process-wide
// settings that the tests change.
class UIViewAnimationsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ns::Clock::setCurrent(clock);
        testsupport::useBundle(ORVAN_RESOURCES_DIR);  // the skins' colours
        root = ui::View::create(ui::Rect(0, 0, 320, 200));
    }
    // The blur update switch, the device idiom, the screen scale and the clock outlive a test.
    // They are reset here rather than at the end of the test bodies because gtest also runs
    // TearDown after a failed ASSERT has left the body early.
    void TearDown() override {
        ui::BlurView::setUpdatesEnabled(true);
        ui::Device::currentDevice()->setUserInterfaceIdiom(idiom);
        ui::Screen::mainScreen()->setScale(scale);
        ns::Clock::setCurrent(nullptr);
    }
    // Steps time and then drains the run loop, so that delayed starts and completions that are now
    // due have run when this returns.
    void advance(double seconds) {
        clock->advance(seconds);
        ns::RunLoop::main().runUntilIdle();
    }

    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
    // The idiom and the scale are read while the fixture is constructed, before SetUp and the test
    // body, so they hold the values from before the test.
    ui::UserInterfaceIdiom idiom = ui::Device::currentDevice()->userInterfaceIdiom();
    ui::Float scale = ui::Screen::mainScreen()->scale();
    ui::ViewPtr root;
};

TEST_F(UIViewAnimationsTest, TheSplashFadesInAndIsGoneAboutFiveSecondsLater) {
    auto splash = ui::View::create(root->bounds());
    splash->setAlpha(0);
    root->addSubview(splash);
    UIViewAnimations::animateSplash(splash);
    EXPECT_EQ(splash->alpha(), 1);
    // The two steps bracket the start of the fade out: the splash must still be opaque at 4.5 s
    // and have its final alpha at 4.7 s. The rest of the five seconds is the fade itself.
    advance(4.5);
    EXPECT_EQ(splash->alpha(), 1);
    advance(0.2);  // the fade out has begun: its end state is set at once
    EXPECT_EQ(splash->alpha(), 0);
}

TEST_F(UIViewAnimationsTest, TheDoorFoldsAwayAndBack) {
    auto door = ui::View::create(ui::Rect(0, 0, 100, 50));
    UIViewAnimations::animateToInvisibleLikeDoorOpening(door);
    EXPECT_EQ(door->alpha(), 0);
    // A copy of the matrix, so the values checked here belong to the open door and do not change
    // when it is closed again below.
    const ui::Transform3D open = door->layer()->transform();
    // Compared with a tolerance because cos(pi/2) in floating point gives a tiny number rather
    // than exactly 0.
    EXPECT_NEAR(open.m34, 0, 1e-6);    // cos(pi/2) of the perspective entry: the rotation moved it
    EXPECT_NEAR(open.m41, -50, 1e-4);  // half the width, turned with the door onto the x axis
    EXPECT_FALSE(open.isIdentity());

    UIViewAnimations::animateToVisibleLikeDoorClosing(door);
    EXPECT_EQ(door->alpha(), 1);
    // Closing must restore the exact identity; a leftover rotation or perspective entry would keep
    // the view distorted although its alpha is 1.
    EXPECT_TRUE(door->layer()->transform().isIdentity());
}

// The cases run on one and the same view and read back a single key, so each pass also shows that
// the new transition has taken the place of the one before.
TEST_F(UIViewAnimationsTest, TransitionsReplaceEachOtherUnderTheTransitionKey) {
    struct Case {
        void (*add)(const std::shared_ptr<ui::View>&);
        const char* type;
        const char* subtype;
        // The expected push durations are written 0.45f because the comparison allows only a few
        // units in the last place: 0.45 as a float widens to about 0.44999999, which would not
        // match the double 0.45. The 0.75 is exact in both types, and 0.55 is compared as a
        // double.
        double duration;
        const char* timing;
    };
    const Case cases[] = {
        {UIViewAnimations::addOpenTransitionType, ui::kTransitionFade, ui::kTransitionFromTop, 0.75, "linear"},
        {UIViewAnimations::addCloseTransitionType, ui::kTransitionFade, ui::kTransitionFromBottom, 0.55, "easeIn"},
        {UIViewAnimations::addPushTransitionToLeft, ui::kTransitionPush, ui::kTransitionFromLeft, 0.45f,
         "easeInEaseOut"},
        {UIViewAnimations::addPushTransitionToTop, ui::kTransitionPush, ui::kTransitionFromTop, 0.45f, "easeInEaseOut"},
    };
    auto view = ui::View::create(ui::Rect(0, 0, 10, 10));
    for (const Case& c : cases) {
        c.add(view);
        // The layer hands back an animation of the base type. The cast gives null both when
        // nothing is stored under the key and when it is another kind of animation, and the
        // assertion catches both.
        auto transition = std::dynamic_pointer_cast<ui::Transition>(view->layer()->animationForKey(ui::kTransitionKey));
        ASSERT_TRUE(transition);
        EXPECT_EQ(transition->type(), c.type);
        EXPECT_EQ(transition->subtype(), c.subtype);
        EXPECT_DOUBLE_EQ(transition->duration(), c.duration);
        EXPECT_EQ(transition->timingFunction(), c.timing);
    }
}

TEST_F(UIViewAnimationsTest, DropInEndsInsideTheSuperviewAndSlideOutBelowIt) {
    auto banner = ui::View::create(ui::Rect(0, 0, 100, 40));
    // The banner's size comes from constraints with no second item, 100 wide and 40 high, so it
    // holds while the helper places the banner by layout. The expected positions below are worked
    // out from these two numbers.
    banner->addConstraint(ui::LayoutConstraint::constraintWithItem(banner, ui::LayoutAttribute::Width,
                                                                   ui::LayoutRelation::Equal, nullptr,
                                                                   ui::LayoutAttribute::NotAnAttribute, 1, 100));
    banner->addConstraint(ui::LayoutConstraint::constraintWithItem(banner, ui::LayoutAttribute::Height,
                                                                   ui::LayoutRelation::Equal, nullptr,
                                                                   ui::LayoutAttribute::NotAnAttribute, 1, 40));
    banner->setAlpha(0);
    root->addSubview(banner);
    UIViewAnimations::animateGoingToSuperViewCenterVertically(banner);
    EXPECT_EQ(banner->alpha(), 1);
    EXPECT_NEAR(banner->frame().origin.y, 32, 1e-6);  // 0.8 x its height below the top
    // The banner ends 20 points from the right edge of the 320-point root, which puts its left
    // edge at 200.
    EXPECT_NEAR(banner->frame().origin.x, 320 - 20 - 100, 1e-6);

    UIViewAnimations::animateHidingToSuperViewBottomVertically(banner);
    // The top edge lands on the root's bottom edge at 200, so the banner is just out of sight. It
    // leaves by moving only, which is why its alpha is still 1 afterwards.
    EXPECT_NEAR(banner->frame().origin.y, 200, 1e-6);
    EXPECT_EQ(banner->alpha(), 1);
}

TEST_F(UIViewAnimationsTest, TheOverlayIsOneBlurViewWhoseRadiusFollowsTheDevice) {
    struct Case {
        ui::UserInterfaceIdiom idiom;
        ui::Float scale;
        bool small;
        ui::Float radius;
    };
    // The radius starts from 11, or 4 for the small variant. A pad with a screen scale of 2
    // doubles it to 22 or 8, while a pad at scale 1 keeps the 11, so the idiom alone does not
    // decide.
    const Case cases[] = {
        {ui::UserInterfaceIdiom::Phone, 2, false, 11}, {ui::UserInterfaceIdiom::Phone, 2, true, 4},
        {ui::UserInterfaceIdiom::Pad, 2, false, 22},   {ui::UserInterfaceIdiom::Pad, 2, true, 8},
        {ui::UserInterfaceIdiom::Pad, 1, false, 11},
    };
    root->setBackgroundColor(ui::Color::rgba(0.9, 0.1, 0.1));  // nothing like a skin's default background
    for (const Case& c : cases) {
        ui::Device::currentDevice()->setUserInterfaceIdiom(c.idiom);
        ui::Screen::mainScreen()->setScale(c.scale);
        // Applied again and again to the same root without a dismissal in between; the existing
        // blur view has to be reused and given the new radius.
        UIViewBlurHelper::applyBlurOnTopWithSmallScaleRadius(root, c.small);
        auto blur = UIViewBlurHelper::blurView(root);
        ASSERT_TRUE(blur);
        EXPECT_EQ(blur->blurRadius(), c.radius) << static_cast<int>(c.idiom) << " " << c.scale << " " << c.small;
        EXPECT_EQ(blur->iterations(), 4);
        EXPECT_TRUE(blur->blurTintColor());
    }
    // Each comparison adds 0 or 1, so the sum is the number of subviews with the blur tag. Five
    // calls must have left one.
    int blurViews = 0;
    for (const auto& subview : root->subviews()) blurViews += subview->tag() == UIViewBlurHelper::kBlurViewTag;
    EXPECT_EQ(blurViews, 1);
}

TEST_F(UIViewAnimationsTest, TheOverlayKeepsTheExceptedViewSharpUntilDismissed) {
    auto card = ui::View::create(ui::Rect(20, 30, 100, 60));
    card->setBackgroundColor(ui::Color::blueColor());
    // The starting tag of 7 makes the changes visible: the helper overwrites it with its own
    // marker and dismissal sets it to 0. A tag that the caller had set does not survive the
    // overlay.
    card->setTag(7);
    root->addSubview(card);
    UIViewBlurHelper::applyBlurOnTopExceptView(root, card);
    auto blur = UIViewBlurHelper::blurView(root);
    ASSERT_TRUE(blur);
    EXPECT_EQ(blur->alpha(), 1);
    EXPECT_EQ(card->tag(), UIViewBlurHelper::kExceptedViewTag);
    auto picture = UIViewBlurHelper::visibleViewOnTopOfBlur(root);
    ASSERT_TRUE(picture);
    // The sharp picture lies inside the blur view, so it comes and goes with it, and its frame is
    // in the blur view's coordinates. As the blur view covers the root, these match the card's own
    // frame.
    EXPECT_EQ(picture->superview(), blur);
    root->layoutIfNeeded();
    EXPECT_EQ(picture->frame(), ui::Rect(20, 30, 100, 60));

    // Live until 2 s after the 0.3 s fade in.
    advance(0.3);
    EXPECT_TRUE(ui::BlurView::updatesEnabled());
    // This reaches 2.3 s in total. The switch belongs to the BlurView class and not to one view,
    // so turning it off stops live updates for other blur views too.
    advance(2.0);
    EXPECT_FALSE(ui::BlurView::updatesEnabled());

    UIViewBlurHelper::dismissBlur(root);
    // The alpha takes its end value at once, but the view stays in the tree until the 0.3 s have
    // passed. Code that looks for the blur view right after a dismissal will still find it.
    EXPECT_EQ(blur->alpha(), 0);
    EXPECT_TRUE(UIViewBlurHelper::blurView(root));  // until the fade out completes
    advance(0.3);
    EXPECT_FALSE(UIViewBlurHelper::blurView(root));
    EXPECT_FALSE(UIViewBlurHelper::visibleViewOnTopOfBlur(root));
    EXPECT_EQ(card->tag(), 0);
}

// The themed list classes come with the lists; where they are not linked in, stand-ins of the same names take
// their place in this test process only (the blur helper recognises them by class name).
const ns::Class& themedListClass(const char* name, const ns::Class& platformClass) {
    // A class that is linked in is used as it is, so the real parent chain is tested wherever it
    // is present.
    if (const ns::Class* linked = ns::Class::named(name)) return *linked;
    // The classes are held by pointer in a static list: the list may grow and move its pointers,
    // but the class objects stay where they are, so references already handed out remain valid.
    static std::vector<std::unique_ptr<ns::Class>> standIns;
    standIns.push_back(std::make_unique<ns::Class>(name, &platformClass));
    return *standIns.back();
}
// Its class has the themed table class as parent, which in turn leads to the platform's table
// class. A check by the themed name and a check for a table therefore both succeed.
class BlurTestTable : public ui::TableView {
public:
    const ns::Class& objectClass() const override {
        static const ns::Class cls("BlurTestTable", &themedListClass("ZOVTableView", ui::TableView::staticClass()));
        return cls;
    }
};
// The same arrangement for a cell: its own name first, then the themed cell class, then the
// platform's cell class.
class BlurTestCell : public ui::TableViewCell {
public:
    const ns::Class& objectClass() const override {
        static const ns::Class cls("BlurTestCell",
                                   &themedListClass("ZOVTableViewCell", ui::TableViewCell::staticClass()));
        return cls;
    }
};

// A themed cell is kept sharp over its row as the screen sees it: the table's position and scrolling count. Any
// other excepted view is placed by its frame and the container's origin.
TEST_F(UIViewAnimationsTest, TheOverlayKeepsAThemedCellSharpOverItsRow) {
    struct Case {
        const char* what;
        bool themedTable;
        bool themedCell;
        ui::Rect picture;  // in the blur view, which covers the root
    };
    // The row lies at y 100 in the table's content. With both classes themed, the table's position
    // and scrolling count: 50 + 100 - 40 = 110. In the other two cases the cell's own frame is
    // taken with the container's origin of 0, which gives 100. Both table and cell have to be
    // themed for the first rule.
    const Case cases[] = {
        {"themed cell of a themed table", true, true, ui::Rect(0, 110, 320, 44)},
        {"plain cell", true, false, ui::Rect(0, 100, 320, 44)},
        {"plain table", false, true, ui::Rect(0, 100, 320, 44)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new screen for each case, so that no blur view or picture from the case before can be
        // found and reused.
        auto screen = ui::View::create(ui::Rect(0, 0, 320, 400));
        std::shared_ptr<ui::TableView> table =
            c.themedTable ? std::static_pointer_cast<ui::TableView>(ui::View::create<BlurTestTable>())
                          : ui::View::create<ui::TableView>();
        table->setFrame(ui::Rect(0, 50, 320, 300));
        // The content is taller than the 300-point table, which leaves room for the scroll offset
        // of 40 set below.
        table->setContentSize(ui::Size(320, 1000));
        screen->addSubview(table);
        std::shared_ptr<ui::TableViewCell> cell =
            c.themedCell ? std::static_pointer_cast<ui::TableViewCell>(ui::View::create<BlurTestCell>())
                         : ui::View::create<ui::TableViewCell>();
        table->placeCell(cell, ns::IndexPath::forRow(2, 0), ui::Rect(0, 100, 320, 44));
        table->setContentOffset(ui::Point(0, 40));

        UIViewBlurHelper::applyBlurOnTopExceptView(screen, cell);
        auto picture = UIViewBlurHelper::visibleViewOnTopOfBlur(screen);
        ASSERT_TRUE(picture);
        screen->layoutIfNeeded();
        EXPECT_EQ(picture->frame(), c.picture);
        EXPECT_EQ(cell->tag(), UIViewBlurHelper::kExceptedViewTag);
    }
}

class BlurTestBar : public ui::View {
public:
    const ns::Class& objectClass() const override {
        // The helper tells a navigation bar by its class name, so the bar's class is given a
        // parent of that name.
        static const ns::Class cls("BlurTestBar", &themedListClass("UINavigationBar", ui::View::staticClass()));
        return cls;
    }
};

// The frosted cover is pinned to its view by constraints, except on a navigation bar, where it only grows with
// the bar.
TEST_F(UIViewAnimationsTest, TheFrostedCoverIsPinnedExceptOnANavigationBar) {
    struct Case {
        const char* what;
        ui::ViewPtr view;
        bool pinned;
    };
    const Case cases[] = {
        {"plain view", ui::View::create(ui::Rect(0, 0, 320, 44)), true},
        {"navigation bar", ui::View::create<BlurTestBar>(ui::Rect(0, 0, 320, 44)), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto cover = UIViewBlurHelper::applyBlurImageView(c.view);
        ASSERT_TRUE(cover);
        EXPECT_EQ(cover->superview(), c.view);
        EXPECT_NE(std::dynamic_pointer_cast<ZOVImageView>(cover), nullptr);
        // Counts only constraints that touch the cover, on either side, so others that the view
        // may hold do not disturb the result.
        std::size_t pins = 0;
        for (const auto& constraint : c.view->constraints())
            if (constraint->firstItem() == cover || constraint->secondItem() == cover) ++pins;
        EXPECT_EQ(pins, c.pinned ? 4u : 0u);
        // The mask is set in both cases. On the navigation bar, where there are no constraints, it
        // alone makes the cover follow the bar's size.
        EXPECT_EQ(cover->autoresizingMask(), ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
    }
}

TEST_F(UIViewAnimationsTest, TheFrostedCoverGoesAboveATableAndFollowsTheSkin) {
    auto table = ui::View::create<ui::TableView>(ui::Rect(0, 0, 320, 150));
    root->addSubview(table);
    // The footer makes the next position check meaningful: a cover simply added on top would be at
    // index 2, while one inserted just above the table is at index 1.
    root->addSubview(ui::View::create(ui::Rect(0, 150, 320, 50)));  // a footer after the table

    // The skin is written before the cover is made, because the effect's style is chosen from this
    // setting. The mixed case and the surrounding letters check that a dark skin is recognised by
    // a part of its name, whatever the case.
    SettingsBundle::writeToSettingsValueForSetting(ns::Value("MyDaRkSkin"), kSettingSkin);
    auto cover = UIViewBlurHelper::applyBlurImageView(table);
    ASSERT_TRUE(cover);
    EXPECT_EQ(cover->superview(), root);
    EXPECT_EQ(root->subviews()[1], cover);  // just above the table
    EXPECT_EQ(cover->alpha(), 1);
    ASSERT_FALSE(cover->subviews().empty());
    auto effect = std::dynamic_pointer_cast<ui::VisualEffectView>(cover->subviews().front());
    ASSERT_TRUE(effect);
    EXPECT_EQ(effect->style(), ui::BlurEffectStyle::Dark);
    // The cover sits beside the table and not in it, so a second call has to find it in the
    // superview instead of adding another.
    EXPECT_EQ(UIViewBlurHelper::applyBlurImageView(table), cover);  // the same one again

    // An ordinary image view next to the cover. Dismissal must take out only the helper's own
    // image view and leave this one in place.
    auto plainImage = ui::View::create<ui::ImageView>();
    root->addSubview(plainImage);
    UIViewBlurHelper::dismissBlurImageView(table);
    EXPECT_EQ(cover->superview(), nullptr);
    EXPECT_EQ(plainImage->superview(), root);

    SettingsBundle::writeToSettingsValueForSetting(ns::Value("ZV"), kSettingSkin);
    // The root is not a table, so this time the cover goes into the view itself.
    auto light = UIViewBlurHelper::applyBlurImageView(root);
    EXPECT_EQ(light->superview(), root);
    auto lightEffect = std::dynamic_pointer_cast<ui::VisualEffectView>(light->subviews().front());
    ASSERT_TRUE(lightEffect);
    EXPECT_EQ(lightEffect->style(), ui::BlurEffectStyle::Light);
    EXPECT_NEAR(lightEffect->alpha(), 0.7, 1e-6);

    // Takes the cover and not the view below it: the effect views inside are removed, and the
    // cover itself is what remains.
    UIViewBlurHelper::removeAllBlurEffects(light);
    EXPECT_TRUE(light->subviews().empty());
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
