// The blur views render a blurred copy of what lies beneath them: colours mix across an edge, views drawn after
// the blur view stay sharp, the live switch keeps the last picture, and the visual-effect styles lighten or darken.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "ui/BlurView.h"
#include "ui/ImageRenderer.h"
#include "ui/View.h"
#include "ui/VisualEffectView.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

class BlurViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = ui::View::create(ui::Rect(0, 0, 100, 40));
        left = ui::View::create(ui::Rect(0, 0, 50, 40));
        left->setBackgroundColor(ui::Color::redColor());
        right = ui::View::create(ui::Rect(50, 0, 50, 40));
        right->setBackgroundColor(ui::Color::blueColor());
        root->addSubview(left);
        root->addSubview(right);
    }
    void TearDown() override { ui::BlurView::setUpdatesEnabled(true); }

    ui::ImagePtr render() const {
        return ui::ImageRenderer(root->bounds().size, 1).image([&](ui::GraphicsContext& c) {
            root->layer()->renderInContext(c);
        });
    }

    ui::ViewPtr root, left, right;
};

TEST_F(BlurViewTest, BlursWhatLiesBeneathAndLeavesLaterViewsSharp) {
    auto blur = ui::View::create<ui::BlurView>(root->bounds());
    blur->setBlurRadius(6);
    blur->setIterations(3);
    root->addSubview(blur);
    auto badge = ui::View::create(ui::Rect(90, 30, 10, 10));
    badge->setBackgroundColor(ui::Color::greenColor());
    root->addSubview(badge);

    ui::ImagePtr image = render();
    ASSERT_TRUE(image);
    ui::ColorPtr farLeft = image->colorAtPixel(2, 5);
    ui::ColorPtr edgeLeft = image->colorAtPixel(49, 5);
    ui::ColorPtr edgeRight = image->colorAtPixel(50, 5);
    EXPECT_GT(farLeft->red(), 0.95);                        // far from the edge: still red
    EXPECT_GT(edgeLeft->blue(), 0.2);                       // at the edge: blue bled in
    EXPECT_GT(edgeRight->red(), 0.2);                       // and red the other way
    EXPECT_NEAR(edgeLeft->alpha(), 1.0, 0.01);              // nothing transparent leaks in at the border
    EXPECT_GT(image->colorAtPixel(95, 35)->green(), 0.95);  // drawn after the blur: sharp
    EXPECT_LT(image->colorAtPixel(95, 35)->red(), 0.05);
    EXPECT_FALSE(badge->isHidden());  // hidden only while the picture was taken
    EXPECT_FALSE(blur->isHidden());

    // The tint lies over the picture.
    blur->setBlurTintColor(ui::Color::whiteColor());
    EXPECT_GT(render()->colorAtPixel(2, 5)->green(), 0.25);
}

TEST_F(BlurViewTest, WithUpdatesDisabledTheLastPictureStays) {
    auto blur = ui::View::create<ui::BlurView>(root->bounds());
    blur->setBlurRadius(4);
    root->addSubview(blur);
    EXPECT_GT(render()->colorAtPixel(2, 5)->red(), 0.9);
    ui::BlurView::setUpdatesEnabled(false);
    left->setBackgroundColor(ui::Color::greenColor());
    EXPECT_GT(render()->colorAtPixel(2, 5)->red(), 0.9);
    ui::BlurView::setUpdatesEnabled(true);
    EXPECT_GT(render()->colorAtPixel(2, 5)->green(), 0.9);

    blur->setBlurEnabled(false);  // draws nothing of its own: the sharp picture beneath shows
    EXPECT_GT(render()->colorAtPixel(49, 5)->green(), 0.99);
}

TEST_F(BlurViewTest, VisualEffectStylesLightenOrDarkenTheBlurredPicture) {
    struct Case {
        ui::BlurEffectStyle style;
        bool lighter;
    };
    for (Case c : {Case{ui::BlurEffectStyle::Light, true}, Case{ui::BlurEffectStyle::Dark, false}}) {
        auto effect = ui::View::create<ui::VisualEffectView>(root->bounds(), c.style);
        root->addSubview(effect);
        ui::ColorPtr pixel = render()->colorAtPixel(2, 5);
        if (c.lighter)
            EXPECT_GT(pixel->green(), 0.2) << static_cast<int>(c.style);
        else
            EXPECT_LT(pixel->red(), 0.5) << static_cast<int>(c.style);
        EXPECT_GT(render()->colorAtPixel(49, 5)->blue(), render()->colorAtPixel(2, 5)->blue());  // blurred
        effect->removeFromSuperview();
    }
}

TEST(BlurViewImage, ARadiusBelowHalfAPixelOrNoPassesChangesNothing) {
    auto image = ui::ImageRenderer({4, 4}, 1).image([](ui::GraphicsContext& c) {
        c.setFillColor(ui::Color::redColor());
        c.fillRect({0, 0, 2, 4});
    });
    ASSERT_TRUE(image);
    EXPECT_EQ(ui::BlurView::blurredImage(*image, 0.4, 3)->pixels(), image->pixels());
    EXPECT_EQ(ui::BlurView::blurredImage(*image, 2, 0)->pixels(), image->pixels());
    EXPECT_NE(ui::BlurView::blurredImage(*image, 1, 1)->pixels(), image->pixels());
    EXPECT_EQ(ui::BlurView::snapshotBeneath(*ui::View::create()), nullptr);  // empty size
}

// The cost of what a frame draws (the better of three drawings each, so that a busy machine does not decide): a
// full-window visual effect costs a fraction of a blur taken and blurred at the screen's scale, and a small view's
// shadow adds a few milliseconds to a plain drawing. Blurred over the whole window at the screen's scale, or over the
// whole clip, they cost a third of a second and a sixth of one, on every animated frame drawn under them.
TEST(BlurViewCost, AFullWindowBlurAndASmallShadowCostLittleOfAFrame) {
    const ui::Rect window(0, 0, 1024, 768);
    auto root = ui::View::create(window);
    root->setBackgroundColor(ui::Color::whiteColor());
    for (int i = 0; i < 12; ++i) {
        auto row = ui::View::create(ui::Rect(0, 60.0 * i, 1024, 30));
        row->setBackgroundColor(i % 2 ? ui::Color::redColor() : ui::Color::blueColor());
        root->addSubview(row);
    }
    const auto best = [&] {
        double fastest = 1e9;
        for (int i = 0; i < 3; ++i) {
            const auto start = std::chrono::steady_clock::now();
            auto image = ui::ImageRenderer(window.size, 2).image([&](ui::GraphicsContext& c) {
                root->layer()->renderInContext(c);
            });
            EXPECT_TRUE(image);
            fastest = std::min(fastest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        return fastest;
    };
    const double plain = best();

    auto effect = ui::View::create<ui::VisualEffectView>(window, ui::BlurEffectStyle::Light);
    root->addSubview(effect);
    const double blurred = best();
    effect->removeFromSuperview();

    auto card = ui::View::create(ui::Rect(400, 300, 80, 40));
    card->setBackgroundColor(ui::Color::whiteColor());
    card->layer()->setShadowColor(ui::Color::blackColor());
    card->layer()->setShadowOpacity(0.5);
    card->layer()->setShadowRadius(8);
    root->addSubview(card);
    const double shadowed = best();

    // The blur as it was taken: the window beneath at the screen's scale, blurred there.
    double fullScale = 1e9;
    root->addSubview(effect);
    for (int i = 0; i < 3; ++i) {
        const auto start = std::chrono::steady_clock::now();
        auto beneath = ui::BlurView::snapshotBeneath(*effect, 2);
        ASSERT_TRUE(beneath);
        EXPECT_TRUE(ui::BlurView::blurredImage(*beneath, ui::VisualEffectView::kBlurRadius / 3, 3));
        fullScale = std::min(fullScale, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    effect->removeFromSuperview();
    EXPECT_LT(blurred, fullScale / 4) << "with the blur " << blurred << " s, one at the screen's scale " << fullScale;
    EXPECT_LT(shadowed - plain, 0.008) << "plain " << plain << " s, with the shadow " << shadowed << " s";
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
