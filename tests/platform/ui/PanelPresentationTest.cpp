// Panels shown over a screen, as drawn: a popover dims the screen around it and has an edge (border, shadow,
// rounded corners) and an arrow at its source, all read from the rendered pixels; the panel edge on its own
// follows its panel and draws nothing for a hidden one.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "UiTestSupport.h"
#include "ns/Clock.h"
#include "ns/RunLoop.h"
#include "ui/Device.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/ImageRenderer.h"
#include "ui/Layer.h"
#include "ui/PanelEdgeView.h"
#include "ui/PopoverPresentationController.h"
#include "ui/View.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace ui;

namespace {

class PanelPresentationTest : public ::testing::Test {
protected:
    void SetUp() override {
        Device::currentDevice()->setUserInterfaceIdiom(UserInterfaceIdiom::Pad);
        window = View::create<Window>(Rect(0, 0, 1024, 768));
        root = std::make_shared<ViewController>();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        root->view()->setBackgroundColor(Color::whiteColor());
    }
    void TearDown() override {
        window.reset();
        ns::RunLoop::main().runUntilIdle();
    }
    static void pump() { ns::RunLoop::main().runUntilIdle(); }

    // The window drawn at one pixel a point, also left as a PNG in the test's temporary folder.
    ImagePtr draw(const std::string& name) {
        window->layoutIfNeeded();
        const ImageRenderer renderer(window->bounds().size, 1, true);
        const auto actions = [&](GraphicsContext& c) { window->layer()->renderInContext(c); };
        renderer.writePNG(testsupport::tempDir() + "/" + name + ".png", actions);
        return renderer.image(actions);
    }
    // The grey level of a pixel (the mean of its components).
    static double grey(const Image& image, int x, int y) {
        const ColorPtr c = image.colorAtPixel(x, y);
        return c ? (c->red() + c->green() + c->blue()) / 3 : -1;
    }

    // The popover's dimmed area (the container's first view) and its edge, while it is shown.
    static std::shared_ptr<View> dimmingOf(PopoverPresentationController& popover) {
        auto container = popover.containerView();
        return container && !container->subviews().empty() ? container->subviews().front() : nullptr;
    }
    static std::shared_ptr<PanelEdgeView> edgeOf(PopoverPresentationController& popover) {
        auto container = popover.containerView();
        if (!container) return nullptr;
        for (const auto& view : container->subviews())
            if (auto edge = std::dynamic_pointer_cast<PanelEdgeView>(view)) return edge;
        return nullptr;
    }

    std::shared_ptr<Window> window;
    std::shared_ptr<ViewController> root;
};

}  // namespace

// A white popover below a source on a white screen: before, nothing told the box from the screen (no dimming, no
// edge, no arrow). The screen around it is dimmed, the box has a darker border and a shadow below it, its corners
// are rounded, and an arrow in the box's colour reaches up to the source.
TEST_F(PanelPresentationTest, APopoverDimsTheScreenAndHasAnEdgeAShadowAndAnArrow) {
    auto source = View::create(Rect(500, 100, 40, 20));
    root->view()->addSubview(source);
    auto content = std::make_shared<ViewController>();
    content->setPreferredContentSize(Size(200, 100));
    content->setModalPresentationStyle(ModalPresentationStyle::Popover);
    auto popover = content->popoverPresentationController();
    popover->setSourceView(source);
    root->presentViewController(content, false, nullptr);
    pump();
    content->view()->setBackgroundColor(Color::whiteColor());
    const Rect box = content->view()->frame();
    ASSERT_EQ(box, Rect(420, 133, 200, 100));
    ASSERT_EQ(popover->arrowDirection(), PopoverArrowDirectionUp);

    auto dimming = dimmingOf(*popover);
    ASSERT_TRUE(dimming);
    EXPECT_EQ(dimming->frame(), window->bounds());
    ASSERT_TRUE(dimming->backgroundColor());
    EXPECT_NEAR(dimming->backgroundColor()->alpha(), 0.4, 0.01);
    auto edge = edgeOf(*popover);
    ASSERT_TRUE(edge);
    EXPECT_EQ(edge->panelView(), content->view());

    const ImagePtr image = draw("popover");
    ASSERT_TRUE(image);
    const double dimmed = grey(*image, 60, 600);
    EXPECT_NEAR(dimmed, 0.6, 0.02) << "the screen far from the box is dimmed";
    EXPECT_GT(grey(*image, 520, 183), 0.97) << "the box itself is not";
    // The arrow: between the source (bottom 120) and the box (top 133), in the box's colour.
    EXPECT_GT(grey(*image, 520, 129), 0.97) << "inside the arrow";
    EXPECT_LT(grey(*image, 580, 129), dimmed + 0.01) << "beside the arrow";
    // The edge: a border just outside the box, a shadow below it, rounded corners.
    EXPECT_LT(grey(*image, 419, 183), dimmed - 0.08) << "the border left of the box";
    EXPECT_LT(grey(*image, 520, 240), dimmed - 0.03) << "the shadow below the box";
    EXPECT_LT(grey(*image, 420, 232), 0.9) << "the box's corner is rounded off";

    // Gone again: the screen is as before and the content view has its own corners back.
    root->dismissViewControllerAnimated(false, nullptr);
    pump();
    EXPECT_EQ(content->view()->layer()->cornerRadius(), 0);
    EXPECT_FALSE(content->view()->clipsToBounds());
    const ImagePtr after = draw("popover-gone");
    EXPECT_GT(grey(*after, 60, 600), 0.97);
    EXPECT_GT(grey(*after, 520, 240), 0.97);
}

// The arrow follows the side the popover is placed on, and stays off the rounded corners when the source is
// near the box's end.
TEST_F(PanelPresentationTest, TheArrowPointsAtTheSourceOnEverySide) {
    struct Case {
        Rect source;
        PopoverArrowDirection permitted;
        PanelEdgeView::ArrowEdge edge;
        Point tip;
    };
    const Case cases[] = {
        {Rect(500, 100, 40, 20), PopoverArrowDirectionUp, PanelEdgeView::ArrowEdge::Top, Point(520, 120)},
        {Rect(500, 700, 40, 20), PopoverArrowDirectionDown, PanelEdgeView::ArrowEdge::Bottom, Point(520, 700)},
        {Rect(500, 300, 40, 20), PopoverArrowDirectionLeft, PanelEdgeView::ArrowEdge::Left, Point(540, 310)},
        {Rect(500, 300, 40, 20), PopoverArrowDirectionRight, PanelEdgeView::ArrowEdge::Right, Point(500, 310)},
        // At the window's right end the box is held inside the margin; the arrow keeps clear of its corner.
        {Rect(1000, 100, 20, 20), PopoverArrowDirectionUp, PanelEdgeView::ArrowEdge::Top,
         Point(1014 + 0.5 - PanelEdgeView::kCornerRadius - PanelEdgeView::kArrowBaseWidth / 2, 120)},
    };
    for (const Case& c : cases) {
        auto source = View::create(c.source);
        root->view()->addSubview(source);
        auto content = std::make_shared<ViewController>();
        content->setPreferredContentSize(Size(200, 100));
        content->setModalPresentationStyle(ModalPresentationStyle::Popover);
        auto popover = content->popoverPresentationController();
        popover->setSourceView(source);
        popover->setPermittedArrowDirections(c.permitted);
        root->presentViewController(content, false, nullptr);
        pump();
        auto edge = edgeOf(*popover);
        ASSERT_TRUE(edge);
        const auto arrow = edge->currentArrow();
        ASSERT_TRUE(arrow) << c.source.minX() << "," << c.source.minY();
        EXPECT_EQ(arrow->edge, c.edge);
        EXPECT_NEAR(arrow->tip.x, c.tip.x, 0.01);
        EXPECT_NEAR(arrow->tip.y, c.tip.y, 0.01);
        ASSERT_TRUE(edge->edgePath());
        EXPECT_TRUE(edge->edgePath()->containsPoint(Point((arrow->tip.x + content->view()->frame().midX()) / 2,
                                                          (arrow->tip.y + content->view()->frame().midY()) / 2)));
        root->dismissViewControllerAnimated(false, nullptr);
        pump();
        source->removeFromSuperview();
    }
}

// The edge on its own: it goes right below its panel, reads the panel's frame when it draws (so it follows a
// moved panel), draws nothing for a hidden or faded-out panel, takes no touches and keeps no background.
TEST_F(PanelPresentationTest, ThePanelEdgeFollowsItsPanel) {
    auto panel = View::create(Rect(100, 100, 300, 200));
    panel->setBackgroundColor(Color::whiteColor());
    root->view()->addSubview(panel);
    auto edge = PanelEdgeView::attach(panel);
    ASSERT_TRUE(edge);
    const auto& subviews = root->view()->subviews();
    ASSERT_EQ(subviews.size(), 2u);
    EXPECT_EQ(subviews[0], edge);
    EXPECT_EQ(subviews[1], panel);
    EXPECT_EQ(panel->layer()->cornerRadius(), PanelEdgeView::kCornerRadius);
    EXPECT_TRUE(panel->clipsToBounds());
    EXPECT_EQ(edge->hitTest(Point(50, 50), nullptr), nullptr);
    edge->setBackgroundColor(Color::whiteColor());  // as a theme colouring every view of a screen does
    EXPECT_EQ(edge->backgroundColor(), nullptr) << "what is under the edge stays visible";

    ASSERT_TRUE(edge->panelFrame());
    EXPECT_EQ(*edge->panelFrame(), Rect(100, 100, 300, 200));
    EXPECT_LT(grey(*draw("edge"), 250, 304), 0.95) << "a shadow under the panel";
    panel->setFrame(Rect(500, 400, 300, 200));
    EXPECT_EQ(*edge->panelFrame(), Rect(500, 400, 300, 200));
    const ImagePtr moved = draw("edge-moved");
    EXPECT_GT(grey(*moved, 250, 304), 0.99) << "the old place is clear";
    EXPECT_LT(grey(*moved, 650, 604), 0.95);

    panel->setAlpha(0);
    EXPECT_FALSE(edge->panelFrame());
    EXPECT_FALSE(edge->edgePath());
    panel->setAlpha(1);
    panel->setHidden(true);
    EXPECT_GT(grey(*draw("edge-hidden"), 650, 604), 0.99);

    EXPECT_EQ(PanelEdgeView::attach(View::create(Rect(0, 0, 10, 10))), nullptr) << "a panel in no view";
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
