// The progress circle: the progress held between 0 and 100 and shown as that text, the direction and span of the
// circle and its arc, the colours from their skin names, the look it takes from a nib, and what it draws: the arc
// over its share of the ring from the top (clockwise or not), nothing at 0, and the solid disc with the text
// beside it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "Progress/ProgressCircleView.h"
#include "TestContainer.h"
#include "TestFonts.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ns/RunLoop.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/ImageRenderer.h"
#include "ui/Layer.h"
#include "ui/Nib.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTolerance = 1e-9;

class ProgressCircleViewTest : public ::testing::Test {
protected:
    void SetUp() override { testsupport::useBundleFonts(); }
    void TearDown() override { ns::RunLoop::main().runUntilIdle(); }

    // A ring in pure colours on white: red circle, blue arc, no text.
    static std::shared_ptr<ProgressCircleView> makeRing(double size = 100) {
        auto circle = ui::View::create<ProgressCircleView>(ui::Rect(0, 0, size, size));
        circle->setCircleColor(ui::Color::redColor());
        circle->setProgressColor(ui::Color::blueColor());
        circle->setBackgroundColor(ui::Color::whiteColor());
        circle->setTextColor(ui::Color::clearColor());
        return circle;
    }

    // The view drawn at scale 1.
    static std::shared_ptr<ui::Image> draw(const std::shared_ptr<ui::View>& view) {
        view->layoutIfNeeded();
        return ui::ImageRenderer(view->bounds().size, 1, true).image([&](ui::GraphicsContext& context) {
            view->layer()->renderInContext(context);
        });
    }

    // The colour on the ring of a 100-point circle (radius 49; the pixel that holds the point) at an angle (0 along +x,
    // clockwise on screen).
    static std::string ringColorAt(const std::shared_ptr<ui::Image>& image, double angle) {
        const int x = static_cast<int>(std::floor(50 + 49 * std::cos(angle)));
        const int y = static_cast<int>(std::floor(50 + 49 * std::sin(angle)));
        return nameOf(image->colorAtPixel(x, y));
    }

    static std::string nameOf(const ui::ColorPtr& c) {
        if (c->red() > 0.8 && c->green() < 0.3 && c->blue() < 0.3) return "red";
        if (c->blue() > 0.8 && c->red() < 0.3 && c->green() < 0.3) return "blue";
        if (c->red() > 0.9 && c->green() > 0.9 && c->blue() > 0.9) return "white";
        return "other";
    }
};

TEST_F(ProgressCircleViewTest, TheProgressIsHeldBetweenZeroAndHundredAndTheTextShowsThatValue) {
    struct Case {
        double progress;
        double stored;
        const char* text;
    };
    const Case cases[] = {
        {0, 0, "0"},
        {40, 40, "40"},
        {40.6, 40.6, "41"},
        {100, 100, "100"},
        {150, 100, "100"},  // above 100: a full circle, and the text says so
        {-5, 0, "0"},
        {-0.4, 0, "0"},  // below 0: no arc, and no minus sign
        {std::numeric_limits<double>::quiet_NaN(), 0, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.progress);
        auto circle = ui::View::create<ProgressCircleView>(ui::Rect(0, 0, 60, 60));
        circle->setProgress(c.progress);
        EXPECT_DOUBLE_EQ(circle->progress(), c.stored);
        EXPECT_EQ(circle->text(), c.text);
    }
}

TEST_F(ProgressCircleViewTest, TheCircleRunsAFullTurnFromTheTopInItsDirection) {
    auto circle = ui::View::create<ProgressCircleView>(ui::Rect(0, 0, 60, 60));
    EXPECT_NEAR(circle->startAngle(), 3 * kPi / 2, kTolerance);
    EXPECT_TRUE(circle->clockwise());
    EXPECT_NEAR(circle->endAngle(), 3 * kPi / 2 + 2 * kPi, kTolerance);
    circle->setProgress(25);
    EXPECT_NEAR(circle->progressEndAngle(), 3 * kPi / 2 + kPi / 2, kTolerance);

    circle->setClockwise(false);
    EXPECT_NEAR(circle->endAngle(), 3 * kPi / 2 - 2 * kPi, kTolerance);
    EXPECT_NEAR(circle->progressEndAngle(), 3 * kPi / 2 - kPi / 2, kTolerance);

    // A new start leaves the end where it was until the direction is set again.
    circle->setStartAngle(0);
    EXPECT_NEAR(circle->endAngle(), 3 * kPi / 2 - 2 * kPi, kTolerance);
    circle->setClockwise(true);
    EXPECT_NEAR(circle->endAngle(), 2 * kPi, kTolerance);
}

TEST_F(ProgressCircleViewTest, ColourNamesResolveToTheSkinsBackgroundColoursAndGreysStandInWithoutThem) {
    auto circle = ui::View::create<ProgressCircleView>(ui::Rect(0, 0, 60, 60));
    EXPECT_TRUE(circle->circleColor()->isEqual(*ui::Color::lightGrayColor()));
    EXPECT_TRUE(circle->progressColor()->isEqual(*ui::Color::darkGrayColor()));
    circle->setCircleColorString("lightBorderColor");
    circle->setProgressColorString("productLifeCycleBackgroundColor");
    EXPECT_TRUE(circle->circleColor()->isEqual(*UIColorSkin::colorThemeName("lightBorderColor", kColorCategoryBack)));
    EXPECT_TRUE(circle->progressColor()->isEqual(
        *UIColorSkin::colorThemeName("productLifeCycleBackgroundColor", kColorCategoryBack)));
    EXPECT_FALSE(circle->shouldApplyDefaultTheme());
}

TEST_F(ProgressCircleViewTest, ANibGivesTheCircleTheLifeCycleLook) {
    for (bool solid : {false, true}) {
        SCOPED_TRACE(solid);
        ui::Nib::registerNib("ProgressCircleViewTestNib", [solid](const std::shared_ptr<ns::Object>&) {
            auto circle = ui::View::create<ProgressCircleView>(ui::Rect(0, 0, 120, 40));
            circle->setSolid(solid);
            return std::vector<std::shared_ptr<ns::Object>>{circle};
        });
        auto objects = ui::Nib::nibWithName("ProgressCircleViewTestNib")->instantiateWithOwner(nullptr);
        ui::Nib::unregisterNib("ProgressCircleViewTestNib");
        auto circle = std::dynamic_pointer_cast<ProgressCircleView>(objects.at(0));
        ASSERT_NE(circle, nullptr);
        EXPECT_EQ(circle->circleColorString(), "productLifeCycleBackgroundColor");
        EXPECT_EQ(circle->progressColorString(), "productLifeCycleBackgroundColor");
        auto engine = circle->themeView();
        EXPECT_EQ(engine->textColorThemeName(), "productLifeCycleBackgroundColor");
        EXPECT_EQ(engine->fontStyle(), solid ? 2 : 4);
        EXPECT_EQ(engine->fontSize(), 2);
        EXPECT_EQ(circle->textAlignment(), solid ? ui::TextAlignment::Left : ui::TextAlignment::Center);
        ASSERT_NE(circle->backgroundColor(), nullptr);
        EXPECT_EQ(circle->backgroundColor()->alpha(), 0);
    }
}

TEST_F(ProgressCircleViewTest, TheArcCoversItsShareOfTheRingFromTheTopInItsDirection) {
    struct Case {
        double progress;
        bool clockwise;
        // The ring at the upper right, lower right, lower left and upper left.
        std::vector<std::string> quadrants;
    };
    const Case cases[] = {
        {25, true, {"blue", "red", "red", "red"}},     {25, false, {"red", "red", "red", "blue"}},
        {60, true, {"blue", "blue", "red", "red"}},    {100, true, {"blue", "blue", "blue", "blue"}},
        {150, true, {"blue", "blue", "blue", "blue"}}, {0, true, {"red", "red", "red", "red"}},
        {-5, true, {"red", "red", "red", "red"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.progress << (c.clockwise ? " clockwise" : " counter-clockwise"));
        auto circle = makeRing();
        circle->setClockwise(c.clockwise);
        circle->setProgress(c.progress);
        auto image = draw(circle);
        ASSERT_NE(image, nullptr);
        const double quadrantMiddles[] = {7 * kPi / 4, kPi / 4, 3 * kPi / 4, 5 * kPi / 4};
        for (std::size_t q = 0; q < 4; ++q) EXPECT_EQ(ringColorAt(image, quadrantMiddles[q]), c.quadrants[q]) << q;
        // Inside the ring nothing is drawn but the (clear) text.
        EXPECT_EQ(nameOf(image->colorAtPixel(50, 50)), "white");
        // No progress draws not even the round cap of an empty arc at the top.
        if (c.progress <= 0) {
            EXPECT_EQ(nameOf(image->colorAtPixel(50, 1)), "red");
        }
    }
}

TEST_F(ProgressCircleViewTest, ASolidCircleIsADiscWithTheTextBesideIt) {
    auto circle = makeRing();
    circle->setFrame(ui::Rect(0, 0, 160, 40));
    circle->setSolid(true);
    circle->setTextAlignment(ui::TextAlignment::Left);
    circle->setTextColor(ui::Color::blackColor());
    circle->setProgress(50);
    auto image = draw(circle);
    ASSERT_NE(image, nullptr);
    // A disc 40 across: filled at its centre, the arc's half on the right, the circle's on the left.
    EXPECT_EQ(nameOf(image->colorAtPixel(30, 20)), "blue");
    EXPECT_EQ(nameOf(image->colorAtPixel(10, 20)), "red");
    // The text "50" starts 4 after the disc: dark pixels there and none between the disc and that point.
    auto dark = [&](int fromX, int toX) {
        for (int x = fromX; x < toX; ++x)
            for (int y = 0; y < 40; ++y) {
                auto c = image->colorAtPixel(x, y);
                if (c->red() < 0.5 && c->green() < 0.5 && c->blue() < 0.5) return true;
            }
        return false;
    };
    EXPECT_FALSE(dark(41, 44));
    EXPECT_TRUE(dark(44, 80));
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
