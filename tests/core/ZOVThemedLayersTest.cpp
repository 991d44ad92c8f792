// The layer decorations of the view theme and the themed layers that draw them: side lines (codes 11-14) placed
// and refitted on layout (a scroll view's along its content), the dashed outline (code 15) and its open rounded
// path, the shadow strips (codes 21-24) held by constraints, the line and outline colours following the skin until
// code sets them, and the dimming gradient of the progress indicator drawn into an image.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Categories/UIViewAdditions.h"
#include "TestContainer.h"
#include "TestFonts.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVCALayer.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLayer.h"
#include "ZOVClasses/ZOVScrollView.h"
#include "ZOVClasses/ZOVShapeLayer.h"
#include "ZOVClasses/ZOVView.h"
#include "ns/NotificationCenter.h"
#include "ns/UserDefaults.h"
#include "ui/BezierPath.h"
#include "ui/ImageRenderer.h"
#include "ui/Layer.h"
#include "ui/View.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

using ViewPtr = std::shared_ptr<ui::View>;

void selectSkin(const std::string& skin) { ns::UserDefaults::standard().setObject(ns::Value(skin), "skin"); }
ui::ColorPtr back(const char* name) { return UIColorSkin::colorThemeName(name, kColorCategoryBack); }

class ThemedLayersTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::useBundleFonts();
        testsupport::ensureRegistered();
        selectSkin("ZV");
    }
    void TearDown() override { selectSkin("ZV"); }
    static void switchSkin(const char* skin) {
        selectSkin(skin);
        ns::NotificationCenter::defaultCenter().post("UpdateSkinNotif");
    }
    // The themed sublayers of a kind, in order.
    template <class T>
    static std::vector<std::shared_ptr<T>> sublayersOf(const ViewPtr& view) {
        std::vector<std::shared_ptr<T>> found;
        for (const auto& layer : view->layer()->sublayers())
            if (auto typed = std::dynamic_pointer_cast<T>(layer)) found.push_back(typed);
        return found;
    }
};

TEST_F(ThemedLayersTest, SideLinesSitOnTheirEdgeAndFollowTheViewsSize) {
    struct Case {
        std::int64_t code;
        const char* type;
        ui::Rect placed;    // in a 200 x 50 view
        ui::Rect refitted;  // after the view grows to 300 x 80 and lays out
    };
    const Case cases[] = {
        {11, "bottom", ui::Rect(0, 49, 200, 1), ui::Rect(0, 79, 300, 1)},
        {12, "left", ui::Rect(0, 0, 1, 50), ui::Rect(0, 0, 1, 80)},
        {13, "right", ui::Rect(199, 0, 1, 50), ui::Rect(299, 0, 1, 80)},
        {14, "top", ui::Rect(0, 0, 200, 1), ui::Rect(0, 0, 300, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        auto view = ui::View::create<ZOVView>(ui::Rect(0, 0, 200, 50));
        UIViewTheme::applyLayerTheme(view, c.code);
        auto lines = sublayersOf<ZOVLayer>(view);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0]->type(), c.type);
        EXPECT_EQ(lines[0]->height(), 1);
        EXPECT_EQ(lines[0]->frame(), c.placed);
        // No border colour was named: the line takes "darkBorderColor".
        EXPECT_TRUE(ui::colorsEqual(lines[0]->backgroundColor(), back("darkBorderColor")));
        view->setFrame(ui::Rect(0, 0, 300, 80));
        view->layoutIfNeeded();
        EXPECT_EQ(lines[0]->frame(), c.refitted);
    }
}

TEST_F(ThemedLayersTest, PlainViewsLinesAreRefittedTooAndUnknownSidesGetTheNullRectangle) {
    ViewPtr plain = ui::View::create(ui::Rect(0, 0, 100, 30));
    UIViewTheme::applyLayerTheme(plain, 11);
    auto stray = ZOVLayer::create();
    stray->setType("diagonal");
    stray->setHeight(2);
    stray->setFrame(ui::Rect(5, 5, 5, 5));
    plain->layer()->addSublayer(stray);
    auto unset = ZOVLayer::create();  // no type: left where it is
    unset->setFrame(ui::Rect(1, 2, 3, 4));
    plain->layer()->addSublayer(unset);

    plain->setFrame(ui::Rect(0, 0, 120, 40));
    UIViewTheme::adjustLayerBordersForView(plain);
    auto lines = sublayersOf<ZOVLayer>(plain);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]->frame(), ui::Rect(0, 39, 120, 1));
    EXPECT_TRUE(lines[1]->frame().isNull());
    EXPECT_EQ(lines[2]->frame(), ui::Rect(1, 2, 3, 4));
}

TEST_F(ThemedLayersTest, ScrollViewsBottomLineRunsAlongItsTallerContent) {
    auto scroll = ui::View::create<ZOVScrollView>(ui::Rect(0, 0, 320, 200));
    UIViewTheme::applyLayerTheme(scroll, 11);
    scroll->setContentSize(ui::Size(300, 900));
    scroll->setNeedsLayout();
    scroll->layoutIfNeeded();
    auto lines = sublayersOf<ZOVLayer>(scroll);
    ASSERT_EQ(lines.size(), 1u);
    // Width: the frame's (wider than the content); height: the content's.
    EXPECT_EQ(lines[0]->frame(), ui::Rect(0, 899, 320, 1));
}

TEST_F(ThemedLayersTest, LinesAndOutlinesFollowTheSkinUntilCodeSetsTheirColour) {
    auto view = ui::View::create<ZOVView>(ui::Rect(0, 0, 100, 40));
    UIViewTheme::applyLayerThemeWithColorThemeName(view, 14, "lightBorderColor");
    UIViewTheme::applyLayerThemeWithColorThemeName(view, 15, "lightBorderColor");
    auto line = sublayersOf<ZOVLayer>(view).at(0);
    auto outline = sublayersOf<ZOVShapeLayer>(view).at(0);
    const ui::ColorPtr light = back("lightBorderColor");
    EXPECT_TRUE(ui::colorsEqual(line->backgroundColor(), light));
    EXPECT_TRUE(ui::colorsEqual(outline->strokeColor(), light));

    switchSkin("ZVDark");
    const ui::ColorPtr dark = back("lightBorderColor");
    ASSERT_FALSE(ui::colorsEqual(light, dark)) << "the skins must differ for this test";
    EXPECT_TRUE(ui::colorsEqual(line->backgroundColor(), dark));
    EXPECT_TRUE(ui::colorsEqual(outline->strokeColor(), dark));

    // Set by code through the platform's layer pointer: the line keeps it across skin changes.
    std::shared_ptr<ui::Layer> asPlatformLayer = line;
    asPlatformLayer->setBackgroundColor(ui::Color::redColor());
    switchSkin("ZV");
    EXPECT_TRUE(ui::colorsEqual(line->backgroundColor(), ui::Color::redColor()));
    EXPECT_TRUE(ui::colorsEqual(outline->strokeColor(), light));
}

TEST_F(ThemedLayersTest, DashedOutlineIsAnOpenRoundedPathRefittedOnlyWhenTheRectangleChanges) {
    auto view = ui::View::create<ZOVView>(ui::Rect(10, 10, 120, 60));
    view->layer()->setCornerRadius(10);
    UIViewTheme::applyLayerTheme(view, 15);
    auto outlines = sublayersOf<ZOVShapeLayer>(view);
    ASSERT_EQ(outlines.size(), 1u);
    auto outline = outlines[0];
    EXPECT_EQ(outline->layerThemeType(), std::optional<std::int64_t>(15));
    EXPECT_EQ(outline->lineDashPattern(), (std::vector<ui::Float>{5, 3}));
    EXPECT_EQ(outline->lineCap(), ui::LineCap::Round);
    EXPECT_EQ(outline->lineWidth(), 1);
    EXPECT_FALSE(outline->isCircle());
    EXPECT_TRUE(ui::colorsEqual(outline->fillColor(), ui::Color::clearColor()));
    // The engine has the default border colour recorded by the code.
    EXPECT_TRUE(ui::colorsEqual(outline->strokeColor(), back("darkBorderColor")));
    EXPECT_EQ(outline->frame(), ui::Rect(0, 0, 120, 60));
    EXPECT_EQ(outline->shapeRadius(), 10);

    // Quarter turns at the corners: the path stays inside the rectangle, starts low on the left edge and is open.
    const std::shared_ptr<ui::BezierPath> path = outline->path();
    ASSERT_NE(path, nullptr);
    const ui::Rect box = path->bounds();
    EXPECT_NEAR(box.origin.x, 0, 1e-6);
    EXPECT_NEAR(box.origin.y, 0, 1e-6);
    EXPECT_NEAR(box.size.width, 120, 1e-6);
    EXPECT_NEAR(box.size.height, 60, 1e-6);
    ASSERT_FALSE(path->elements().empty());
    EXPECT_EQ(path->elements().front().points[0], ui::Point(0, 50));
    EXPECT_NE(path->elements().back().type, ui::BezierPath::ElementType::Close);
    EXPECT_TRUE(path->containsPoint(ui::Point(60, 30)));
    EXPECT_FALSE(path->containsPoint(ui::Point(0.5, 0.5))) << "the corner is cut by the radius";

    // The same rectangle again: the path object is kept.
    outline->refreshPathWithRect(ui::Rect(0, 0, 120, 60));
    EXPECT_EQ(outline->path(), path);
    outline->refreshPathWithCornerRadius(10);
    EXPECT_EQ(outline->path(), path);
    view->setFrame(ui::Rect(10, 10, 150, 60));
    view->layoutIfNeeded();
    EXPECT_NE(outline->path(), path);
    EXPECT_EQ(outline->shapeRect(), ui::Rect(0, 0, 150, 60));
    EXPECT_EQ(outline->frame(), ui::Rect(0, 0, 150, 60));

    // Without an engine colour the dashes are light grey.
    auto bare = ZOVShapeLayer::shapeLayerForView(view);
    bare->setLayerThemeType(15);
    EXPECT_EQ(bare->getThemeView(), nullptr);
    EXPECT_TRUE(ui::colorsEqual(bare->strokeColor(), ui::Color::lightGrayColor()));
}

TEST_F(ThemedLayersTest, ShadowStripsAreTaggedImageViewsHeldAlongTheirEdge) {
    struct Case {
        std::int64_t code;
        const char* image;
        ui::Rect frame;  // in a 200 x 100 view
    };
    const Case cases[] = {
        {21, "bottomShadow", ui::Rect(0, 94, 200, 6)},
        {22, "leftShadow", ui::Rect(0, 0, 6, 100)},
        {23, "rightShadow", ui::Rect(194, 0, 6, 100)},
        {24, "topShadow", ui::Rect(0, 0, 200, 6)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.image);
        ASSERT_NE(UIImageSkin::imageNamed(c.image, kImageGroupGlobal), nullptr);
        auto view = ui::View::create<ZOVView>(ui::Rect(0, 0, 200, 100));
        UIViewTheme::applyLayerTheme(view, c.code);
        UIViewTheme::applyLayerTheme(view, c.code);  // each call adds one more
        ASSERT_EQ(view->subviews().size(), 2u);
        for (const ViewPtr& strip : view->subviews()) {
            auto image = std::dynamic_pointer_cast<ZOVImageView>(strip);
            ASSERT_NE(image, nullptr);
            EXPECT_EQ(image->tag(), UIViewTheme::kShadowImageViewTag);
            ASSERT_NE(image->getThemeView(), nullptr);
            EXPECT_EQ(image->getThemeView()->backgroundColorImageThemeName(), ThemeName(c.image));
            ASSERT_NE(image->backgroundColor(), nullptr);
            EXPECT_NE(image->backgroundColor()->pattern(), nullptr);
        }
        view->layoutIfNeeded();
        EXPECT_EQ(view->subviews()[0]->frame(), c.frame);
        // The layer itself is not decorated by these codes.
        EXPECT_EQ(view->layer()->shadowOpacity(), 0);
    }
}

TEST_F(ThemedLayersTest, FullShadowIsRasterisedAtTheScreenScale) {
    auto card = ui::View::create<ZOVView>(ui::Rect(0, 0, 80, 50));
    UIViewTheme::applyLayerTheme(card, 20);
    EXPECT_TRUE(card->layer()->shouldRasterize());
    EXPECT_GT(card->layer()->rasterizationScale(), 0);
}

// A card with bottom lines drawn in the default and the dark skin: the line takes each skin's border colour, the
// background each skin's own.
TEST_F(ThemedLayersTest, DecoratedCardRenderedInTwoSkinsTakesEachSkinsColours) {
    auto card = ui::View::create<ZOVView>(ui::Rect(0, 0, 100, 40));
    card->themeView()->applyBackgroundColorThemeName("backgroundDefaultColor");
    UIViewTheme::applyLayerThemeWithColorThemeName(card, 11, "borderTestUnknown");  // falls back to the default
    UIViewTheme::applyLayerThemeWithColorThemeName(card, 11, "lightBorderColor");
    auto render = [&] {
        ui::ImageRenderer renderer(ui::Size(100, 40), 1);
        return renderer.image([&](ui::GraphicsContext& c) { card->layer()->renderInContext(c); });
    };
    auto expectPixel = [](const ui::ImagePtr& image, int x, int y, const ui::ColorPtr& expected) {
        ASSERT_NE(expected, nullptr);
        ui::ColorPtr pixel = image->colorAtPixel(x, y);
        ASSERT_NE(pixel, nullptr);
        EXPECT_NEAR(pixel->red(), expected->red(), 2.0 / 255) << x << "," << y;
        EXPECT_NEAR(pixel->green(), expected->green(), 2.0 / 255) << x << "," << y;
        EXPECT_NEAR(pixel->blue(), expected->blue(), 2.0 / 255) << x << "," << y;
    };
    for (const char* skin : {"ZV", "ZVDark"}) {
        SCOPED_TRACE(skin);
        switchSkin(skin);
        ui::ImagePtr image = render();
        ASSERT_NE(image, nullptr);
        expectPixel(image, 50, 20, back("backgroundDefaultColor"));
        expectPixel(image, 50, 39, back("lightBorderColor"));  // the last line drawn is on top
    }
    switchSkin("ZV");
    const ui::ImagePtr light = render();
    switchSkin("ZVDark");
    const ui::ImagePtr dark = render();
    EXPECT_FALSE(ui::colorsEqual(light->colorAtPixel(50, 39), dark->colorAtPixel(50, 39)));
    EXPECT_FALSE(ui::colorsEqual(light->colorAtPixel(50, 20), dark->colorAtPixel(50, 20)));
}

// The dimming gradient: clear at its centre, 75 % black from the smaller side's distance on; an inner layer in a
// dark skin is light grey instead.
TEST_F(ThemedLayersTest, DimmingLayerDrawsARadialGradientThatTheDarkSkinTurnsGreyForInnerLayers) {
    auto dim = ZOVCALayer::create();
    dim->setBounds(ui::Rect(0, 0, 100, 60));
    dim->setGradientCenter(ui::Point(50, 30));
    auto draw = [&] {
        ui::ImageRenderer renderer(ui::Size(100, 60), 1);
        return renderer.image([&](ui::GraphicsContext& c) {
            c.setFillColor(ui::Color::whiteColor());
            c.fillRect(ui::Rect(0, 0, 100, 60));
            dim->renderInContext(c);
        });
    };
    struct Case {
        const char* skin;
        bool inner;
        double centreGrey;  // over white
        double cornerGrey;
    };
    // Over white: alpha a of black leaves 1 - a; grey g at alpha a leaves g a + (1 - a).
    const Case cases[] = {
        {"ZV", false, 1.0, 0.25},
        {"ZV", true, 1.0, 0.25},
        {"ZVDark", false, 1.0, 0.25},
        {"ZVDark", true, 0.87 * 0.6 + 0.4, 0.87 * 0.75 + 0.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.skin) + (c.inner ? " inner" : ""));
        selectSkin(c.skin);
        dim->setIsInnerView(c.inner);
        ui::ImagePtr image = draw();
        ASSERT_NE(image, nullptr);
        EXPECT_NEAR(image->colorAtPixel(50, 30)->red(), c.centreGrey, 0.03);
        EXPECT_NEAR(image->colorAtPixel(0, 0)->red(), c.cornerGrey, 0.03);  // beyond the 60-pt radius
    }
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
