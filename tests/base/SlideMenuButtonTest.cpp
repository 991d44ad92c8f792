// The floating menu's action button: where its three lines lie, how they form a cross at once or through kept
// keyframe animations on the manual clock, when they are built again, and the colour they take from the skin.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <variant>

#include "SlideMenu/SlideMenuButton.h"
#include "TestContainer.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ns/Clock.h"
#include "ns/RunLoop.h"
#include "ui/Animation.h"
#include "ui/Color.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

// Builds a button in a square frame, puts it into a mode and reads its three line layers back. A
// mode set directly places or transforms fresh layers, so those tests read positions, frames and
// model transforms. A mode applied with animation leaves the layers as they are and adds keyframes
// under one key, so those tests read the animation and the presentation transform instead. Lines
// must therefore exist, through a direct change of mode, before an animated change has anything to
// move. Time passes only when a test advances the manual clock.
constexpr double kTolerance = 1e-9;

// Each test gets its own clock, made current before the test body runs and cleared after it, so no
// time carries over from one test to the next.
class SlideMenuButtonTest : public ::testing::Test {
protected:
    void SetUp() override { ns::Clock::setCurrent(clock); }
    void TearDown() override {
        // Pending work is drained while the manual clock is still current. In the other order it
        // would run after that clock had been taken away.
        ns::RunLoop::main().runUntilIdle();
        ns::Clock::setCurrent(nullptr);
    }
    // Moving the clock only makes work due; running the main loop until idle delivers it, so the
    // caller can check the result straight away.
    void advance(double seconds) {
        clock->advance(seconds);
        ns::RunLoop::main().runUntilIdle();
    }
    // With the default side of 60 the button's centre is at (30, 30), which the expected positions
    // below are worked out from.
    static std::shared_ptr<SlideMenuButton> button(double side = 60) {
        return ui::View::create<SlideMenuButton>(ui::Rect(0, 0, side, side));
    }
    // The centre of a line in the button, with its model transform.
    static ui::Point centreOf(const std::shared_ptr<ui::ShapeLayer>& line) {
        // A turned line has a larger bounding frame, but its midpoint stays where the line's
        // centre is. The midpoint thus shows the shift alone, whatever the angle.
        const ui::Rect frame = line->frame();
        return {frame.midX(), frame.midY()};
    }

    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
};

// The angle a transform turns about the z axis, in degrees.
double degreesOf(const ui::Transform3D& t) { return std::atan2(t.m12, t.m11) * 180 / std::numbers::pi; }

// std::get throws when the value holds another type, so a keyframe of the wrong kind fails the
// test. The reference points into the value passed in, which must outlive it.
const ui::Transform3D& transformOf(const ui::AnimationValue& value) { return std::get<ui::Transform3D>(value); }

TEST_F(SlideMenuButtonTest, BurgerLinesAreCentredSevenPointsApartInTheDefaults) {
    auto b = button();
    EXPECT_EQ(b->currentMode(), SlideMenuButton::kModeNone);
    EXPECT_EQ(b->topLayer(), nullptr) << "mode 0 draws no lines";
    EXPECT_TRUE(ui::colorsEqual(b->lineColor(), UIColorSkin::colorTheme(6)));
    EXPECT_DOUBLE_EQ(b->animationDuration(), 0.4);

    b->setCurrentMode(SlideMenuButton::kModeBurger);
    struct Line {
        const char* name;
        std::shared_ptr<ui::ShapeLayer> layer;
        double y;
    };
    // The middle line lies 1.5 below the button's centre, 30 + 1.5 = 31.5, and the outer ones 7 to
    // either side: 31.5 - 7 = 24.5 and 31.5 + 7 = 38.5.
    for (const Line& line : {Line{"top", b->topLayer(), 24.5}, Line{"middle", b->middleLayer(), 31.5},
                             Line{"bottom", b->bottomLayer(), 38.5}}) {
        SCOPED_TRACE(line.name);
        // Fatal on purpose, because the checks below dereference the layer.
        ASSERT_NE(line.layer, nullptr);
        EXPECT_EQ(line.layer->superlayer(), b->layer());
        EXPECT_DOUBLE_EQ(line.layer->position().x, 30);
        EXPECT_DOUBLE_EQ(line.layer->position().y, line.y);
        EXPECT_EQ(line.layer->bounds(), ui::Rect(0, 0, 20, 3));
        EXPECT_DOUBLE_EQ(line.layer->lineWidth(), 3);
        EXPECT_TRUE(line.layer->transform().isIdentity());
        // The path runs along the layer's top edge: the stroke is centred 1.5 points above the position.
        EXPECT_DOUBLE_EQ(line.layer->frame().minY(), line.y - 1.5);
    }
}

// Checks the cross made without animation, where the shift and the turn are in the layers' own
// transforms. The top line comes down from 24.5 and the bottom one up from 38.5, both by 7, to
// meet at 31.5.
TEST_F(SlideMenuButtonTest, StaticCrossTurnsTheOuterLinesOntoTheMiddleAndHidesIt) {
    auto b = button();
    b->setCurrentMode(SlideMenuButton::kModeCross);
    ASSERT_NE(b->topLayer(), nullptr);
    struct Line {
        const char* name;
        std::shared_ptr<ui::ShapeLayer> layer;
        double degrees;
    };
    // The signs are the reverse of those in the animated cross, whose last frame has the top line
    // at -45 and the bottom one at 45. Either way one line lies on each diagonal.
    for (const Line& line : {Line{"top", b->topLayer(), 45}, Line{"bottom", b->bottomLayer(), -45}}) {
        SCOPED_TRACE(line.name);
        const ui::Point centre = centreOf(line.layer);
        EXPECT_NEAR(centre.x, 30, kTolerance);
        EXPECT_NEAR(centre.y, 31.5, kTolerance) << "moved onto the middle line";
        EXPECT_NEAR(degreesOf(line.layer->transform()), line.degrees, kTolerance);
    }
    // The layer is still there, only squeezed to no width, so the button keeps three lines in this
    // mode too.
    EXPECT_NEAR(b->middleLayer()->frame().width(), 0, kTolerance) << "the middle line vanishes";

    // Back to the burger: new lines, untransformed.
    auto oldTop = b->topLayer();
    // The test still holds the old top layer here. That keeps it alive, so a new layer cannot get
    // the same address and the check of its superlayer reads a valid object.
    b->setCurrentMode(SlideMenuButton::kModeBurger);
    EXPECT_NE(b->topLayer(), oldTop);
    EXPECT_EQ(oldTop->superlayer(), nullptr);
    EXPECT_TRUE(b->topLayer()->transform().isIdentity());
    std::size_t lines = 0;
    // Only shape layers are counted, so sublayers of another kind do not disturb the expected
    // three.
    for (const auto& sublayer : b->layer()->sublayers())
        lines += std::dynamic_pointer_cast<ui::ShapeLayer>(sublayer) ? 1 : 0;
    EXPECT_EQ(lines, 3u) << "the old lines are gone";
}

// Layer identity tells whether the lines were rebuilt: the same pointer means they were kept. The
// steps build on each other, from the same mode, to the same bounds, to new bounds, to mode 0.
TEST_F(SlideMenuButtonTest, LinesAreBuiltAgainOnlyWhenTheModeOrTheBoundsChange) {
    auto b = button();
    b->setCurrentMode(SlideMenuButton::kModeBurger);
    auto top = b->topLayer();
    b->setCurrentMode(SlideMenuButton::kModeBurger);
    EXPECT_EQ(b->topLayer(), top) << "the same mode keeps the lines";
    b->layoutIfNeeded();
    EXPECT_EQ(b->topLayer(), top) << "a layout at the same bounds keeps them";

    // The new frame takes effect on the lines through the layout that follows. For 100 by 40 the
    // middle line belongs at x = 100 / 2 = 50 and y = 40 / 2 + 1.5 = 21.5.
    b->setFrame(ui::Rect(0, 0, 100, 40));
    b->layoutIfNeeded();
    ASSERT_NE(b->topLayer(), top);
    EXPECT_EQ(top->superlayer(), nullptr) << "the old lines leave the button";
    EXPECT_DOUBLE_EQ(b->middleLayer()->position().x, 50);
    EXPECT_DOUBLE_EQ(b->middleLayer()->position().y, 21.5);
    EXPECT_EQ(b->lastBounds(), ui::Rect(0, 0, 100, 40));

    // Mode 0 notes the bounds but leaves the lines that exist.
    auto kept = b->topLayer();
    b->setCurrentMode(SlideMenuButton::kModeNone);
    EXPECT_EQ(b->topLayer(), kept);
    EXPECT_EQ(kept->superlayer(), b->layer());
}

// The animated change sets the mode to cross but leaves the model transforms at identity, so the
// cross exists only in the animations. They must stay attached for it to remain visible.
TEST_F(SlideMenuButtonTest, AnimatedCrossKeepsItsLastFrameWhileTheModelStaysTheBurger) {
    auto b = button();
    // Set directly first, since this is what builds the lines that the animated change then moves.
    b->setCurrentMode(SlideMenuButton::kModeBurger);
    b->applyWithAnimationCurrentMode(SlideMenuButton::kModeCross);
    EXPECT_EQ(b->currentMode(), SlideMenuButton::kModeCross);

    struct Line {
        const char* name;
        std::shared_ptr<ui::ShapeLayer> layer;
        double lastDegrees;
        ui::Point lastShift;
    };
    // The angle and shift belong to the last of four frames; earlier ones hold 0, 1/3 and 2/3 of
    // them. The top line goes through 0, -15, -30 and -45 degrees while its x shift goes through
    // 0, 0.5, 1 and 1.5.
    for (const Line& line :
         {Line{"top", b->topLayer(), -45, {1.5, 7}}, Line{"bottom", b->bottomLayer(), 45, {0, -7}}}) {
        SCOPED_TRACE(line.name);
        auto frames = std::dynamic_pointer_cast<ui::KeyframeAnimation>(
            line.layer->animationForKey(SlideMenuButton::kLineAnimationKey));
        ASSERT_NE(frames, nullptr);
        EXPECT_EQ(frames->keyPath(), "transform");
        EXPECT_DOUBLE_EQ(frames->duration(), 0.4);
        // This and the forwards fill mode work together: the animation stays on the layer and goes
        // on showing its last frame. Without either, the line would fall back to the model's
        // burger when the time is up.
        EXPECT_FALSE(frames->isRemovedOnCompletion());
        EXPECT_EQ(frames->fillMode(), ui::kFillModeForwards);
        ASSERT_EQ(frames->values().size(), 4u);
        for (std::size_t i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            const ui::Transform3D& t = transformOf(frames->values()[i]);
            // The cast keeps this from being an integer division, which would give 0 for the first
            // three frames.
            const double share = static_cast<double>(i) / 3;
            EXPECT_NEAR(degreesOf(t), line.lastDegrees * share, kTolerance) << "a twelfth of a half turn a frame";
            EXPECT_NEAR(t.m41, line.lastShift.x * share, kTolerance);
            EXPECT_NEAR(t.m42, line.lastShift.y * share, kTolerance);
        }
        EXPECT_TRUE(line.layer->transform().isIdentity()) << "the model keeps the burger";
        // The clock has not moved yet, so the presentation transform expected here is the end of
        // the animation, not its state at the current time.
        EXPECT_EQ(ui::presentationTransform(*line.layer), transformOf(frames->values().back()));
    }
    auto middle = std::dynamic_pointer_cast<ui::KeyframeAnimation>(
        b->middleLayer()->animationForKey(SlideMenuButton::kLineAnimationKey));
    ASSERT_NE(middle, nullptr);
    ASSERT_EQ(middle->values().size(), 4u);
    // The middle line shrinks along x only by its scale factor m11: 1, 2/3, 1/3, 0.
    for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(transformOf(middle->values()[i]).m11, 1 - i / 3.0, kTolerance);

    // The animations stay after their time, showing the cross.
    advance(1);
    EXPECT_NE(b->topLayer()->animationForKey(SlideMenuButton::kLineAnimationKey), nullptr);

    // Back to the burger: the same frames in reverse order replace them.
    auto forwards = std::dynamic_pointer_cast<ui::KeyframeAnimation>(
        b->topLayer()->animationForKey(SlideMenuButton::kLineAnimationKey));
    // The earlier animation is held in a variable, so it can still be compared after the new one
    // has taken its key. The explicit 0 replaces the default duration of 0.4.
    b->applyWithAnimationCurrentMode(SlideMenuButton::kModeBurger, 0);
    auto backwards = std::dynamic_pointer_cast<ui::KeyframeAnimation>(
        b->topLayer()->animationForKey(SlideMenuButton::kLineAnimationKey));
    ASSERT_NE(backwards, nullptr);
    ASSERT_NE(backwards, forwards);
    EXPECT_EQ(b->currentMode(), SlideMenuButton::kModeBurger);
    EXPECT_DOUBLE_EQ(backwards->duration(), 0);
    EXPECT_EQ(transformOf(backwards->values().front()), transformOf(forwards->values().back()));
    // The reversed frames end with the first forward frame, which has no turn and no shift, hence
    // identity.
    EXPECT_TRUE(ui::presentationTransform(*b->topLayer()).isIdentity());
}

// Each case sets the starting mode directly, which builds lines for 1 and 2 but none for 0, and
// then asks for an animated change. The mode is stored in every case, whether or not anything
// moves.
TEST_F(SlideMenuButtonTest, OnlyBurgerAndCrossAnimateOtherChangesJustStoreTheMode) {
    struct Case {
        const char* name;
        std::uint64_t from;
        std::uint64_t to;
        bool animates;
    };
    for (const Case& c :
         {Case{"burger to cross", 1, 2, true}, Case{"cross to burger", 2, 1, true}, Case{"none to cross", 0, 2, false},
          Case{"burger to none", 1, 0, false}, Case{"burger to burger", 1, 1, false}}) {
        SCOPED_TRACE(c.name);
        auto b = button();
        b->setCurrentMode(c.from);
        auto top = b->topLayer();
        b->applyWithAnimationCurrentMode(c.to);
        EXPECT_EQ(b->currentMode(), c.to);
        EXPECT_EQ(b->topLayer(), top) << "an animated change builds no lines";
        // Starting from mode 0 there is no top line, so the null test comes first and the case
        // counts as not animated.
        const bool animated = top && top->animationForKey(SlideMenuButton::kLineAnimationKey) != nullptr;
        EXPECT_EQ(animated, c.animates);
    }
}

TEST_F(SlideMenuButtonTest, NormalStateTintNameColoursTheLinesFromTheirNextBuild) {
    auto b = button();
    b->setCurrentMode(SlideMenuButton::kModeBurger);
    const ui::ColorPtr before = b->lineColor();
    const ui::ColorPtr red = UIColorSkin::colorThemeName("statusCanceledBackgroundColor", kColorCategoryBack);
    ASSERT_NE(red, nullptr);
    // If the two colours were equal, the checks below could not tell the old one from the new.
    ASSERT_FALSE(ui::colorsEqual(red, before));

    b->applyThemeTintColorName(std::string("statusCanceledBackgroundColor"), kColorCategoryBack,
                               ui::ControlStateHighlighted);
    EXPECT_TRUE(ui::colorsEqual(b->lineColor(), before)) << "another state leaves the lines alone";

    // Without a state argument the name applies to the normal state, the one the line colour
    // follows.
    b->applyThemeTintColorName(std::string("statusCanceledBackgroundColor"), kColorCategoryBack);
    EXPECT_TRUE(ui::colorsEqual(b->lineColor(), red));
    EXPECT_TRUE(ui::colorsEqual(b->topLayer()->strokeColor(), before)) << "drawn lines keep their colour";
    // Changing to another mode is what rebuilds the lines; setting the burger again would have
    // kept the old layers and their colour.
    b->setCurrentMode(SlideMenuButton::kModeCross);
    EXPECT_TRUE(ui::colorsEqual(b->topLayer()->strokeColor(), red));
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
