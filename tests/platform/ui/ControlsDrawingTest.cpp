// Controls as drawn, read from the pixels: a switch that is off still shows its knob (on a white screen, with a
// white knob), and a disabled bar button item is drawn faded in its own colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "UiTestSupport.h"
#include "ns/RunLoop.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/ImageRenderer.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/Switch.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace ui;

namespace {

class ControlsDrawingTest : public ::testing::Test {
protected:
    void TearDown() override {
        window.reset();
        ns::RunLoop::main().runUntilIdle();
    }

    // The window drawn at two pixels a point, also left as a PNG in the test's temporary folder.
    ImagePtr draw(const std::string& name) {
        window->layoutIfNeeded();
        const ImageRenderer renderer(window->bounds().size, 2, true);
        const auto actions = [&](GraphicsContext& c) { window->layer()->renderInContext(c); };
        renderer.writePNG(testsupport::tempDir() + "/" + name + ".png", actions);
        return renderer.image(actions);
    }
    // The grey level of the pixel at a point (the mean of its components).
    static double grey(const Image& image, Point p) {
        const ColorPtr c = image.colorAtPixel(static_cast<int>(p.x * image.scale()), static_cast<int>(p.y * image.scale()));
        return c ? (c->red() + c->green() + c->blue()) / 3 : -1;
    }

    std::shared_ptr<Window> window;
};

}  // namespace

// A switch that is off, white knob on a white screen (the light skin): before, its track was white inside a blue
// outline and its knob white on it, so it read as an empty field. The knob now stands out from the track beside it
// and has a rim; the same holds when on.
TEST_F(ControlsDrawingTest, ASwitchThatIsOffShowsItsKnob) {
    window = View::create<Window>(Rect(0, 0, 120, 60));
    window->setBackgroundColor(Color::whiteColor());
    window->makeKeyAndVisible();
    auto sw = View::create<Switch>(Rect(20, 10, 51, 31));
    sw->setTintColor(Color::rgba(0, 0.4, 0.7));
    sw->setThumbTintColor(Color::whiteColor());
    window->addSubview(sw);

    for (bool on : {false, true}) {
        sw->setOn(on);
        const ImagePtr image = draw(on ? "switch-on" : "switch-off");
        ASSERT_TRUE(image);
        // The knob: 27 points round, 2 from the track's end.
        const Float knobX = on ? 20 + 51 - 2 - 27 : 20 + 2;
        const Point centre(knobX + 13.5, 10 + 15.5);
        const Point trackBeside(on ? 20 + 8 : 20 + 51 - 8, 10 + 15.5);
        const double knob = grey(*image, centre);
        EXPECT_GT(knob, 0.97) << "a white knob";
        EXPECT_LT(grey(*image, trackBeside), knob - 0.05) << (on ? "on" : "off") << ": the track beside the knob";
        // The knob's rim and shadow: the darkest point just outside its bottom edge.
        double rim = 1;
        for (Float dx = -4; dx <= 4; dx += 0.5) rim = std::min(rim, grey(*image, Point(centre.x + dx, 10 + 29.6)));
        EXPECT_LT(rim, knob - 0.1) << (on ? "on" : "off") << ": the knob's lower edge";
    }
}

// A disabled bar button item (Done before any change) is drawn faded in the colour it has when enabled, not in a
// system grey that on a coloured bar looks as bright as an enabled item.
TEST_F(ControlsDrawingTest, ADisabledBarButtonItemIsDrawnFaded) {
    window = View::create<Window>(Rect(0, 0, 375, 200));
    auto screen = std::make_shared<ViewController>();
    auto nav = NavigationController::createWithRootViewController(screen);
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    auto bar = nav->navigationBar();
    const ColorPtr blue = Color::rgba(0, 0.4, 0.7);
    bar->setBarTintColor(blue);
    bar->setTintColor(Color::whiteColor());
    auto done = BarButtonItem::createWithTitle("Done", BarButtonItemStyle::Done, nullptr, [](BarButtonItem&) {});
    screen->navigationItem()->setRightBarButtonItem(done);
    ns::RunLoop::main().runUntilIdle();
    auto button = std::dynamic_pointer_cast<Button>(done->itemView());
    ASSERT_TRUE(button);

    // The brightest pixel of the title, as drawn.
    const auto brightest = [&](const std::string& name) {
        const ImagePtr image = draw(name);
        const Rect title = button->titleLabel()->convertRectToView(button->titleLabel()->bounds(), window.get());
        double most = 0;
        for (Float y = title.minY(); y < title.maxY(); y += 0.5)
            for (Float x = title.minX(); x < title.maxX(); x += 0.5) most = std::max(most, grey(*image, Point(x, y)));
        return most;
    };
    const double enabled = brightest("bar-item-enabled");
    EXPECT_GT(enabled, 0.95) << "white on the blue bar";
    EXPECT_EQ(button->alpha(), 1);

    done->setEnabled(false);
    EXPECT_LT(button->alpha(), 0.5) << "faded";
    EXPECT_TRUE(button->titleLabel()->textColor()->isEqual(*Color::whiteColor())) << "in its own colour";
    const double disabled = brightest("bar-item-disabled");
    const double barGrey = (0 + 0.4 + 0.7) / 3;
    EXPECT_LT(disabled - barGrey, (enabled - barGrey) / 2) << "far less bright than when enabled";
    EXPECT_FALSE(done->sendAction());

    done->setEnabled(true);
    EXPECT_EQ(button->alpha(), 1);
    EXPECT_NEAR(brightest("bar-item-enabled-again"), enabled, 0.01);
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
