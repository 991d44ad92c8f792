#include <gtest/gtest.h>
#include <poppler.h>

#include <functional>

#include "UiTestSupport.h"
#include "ns/FileManager.h"
#include "ui/Animation.h"
#include "ui/BezierPath.h"
#include "ui/GraphicsContext.h"
#include "ui/ImageRenderer.h"
#include "ui/Layer.h"
#include "ui/PdfRenderer.h"
#include "ui/TextLayout.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace ui;
using uitest::pixelIs;

namespace {

// Draws a line of text as a layer's own content.
class TextDelegate final : public LayerDelegate {
public:
    explicit TextDelegate(std::string text) : m_text(std::move(text)) {}
    void drawLayerInContext(Layer& layer, GraphicsContext& context) override {
        TextDefaults d;
        d.font = Font::boldSystemFontOfSize(14);
        d.color = Color::blackColor();
        drawText(m_text, layer.bounds(), context, d);
    }

private:
    std::string m_text;
};

// 200 x 120: white root; a 100 x 60 green card with a 4-point red border and radius 12 at (10, 10); a blue
// triangle shape layer; a red-to-blue gradient band; a text layer.
LayerPtr sampleTree(const std::shared_ptr<LayerDelegate>& textDelegate) {
    auto root = Layer::create();
    root->setFrame({0, 0, 200, 120});
    root->setBackgroundColor(Color::whiteColor());

    auto card = Layer::create();
    card->setFrame({10, 10, 100, 60});
    card->setBackgroundColor(Color::greenColor());
    card->setBorderColor(Color::redColor());
    card->setBorderWidth(4);
    card->setCornerRadius(12);
    root->addSublayer(card);

    auto triangle = ShapeLayer::create();
    triangle->setFrame({120, 10, 60, 60});
    auto path = BezierPath::create();
    path->moveTo({0, 0});
    path->lineTo({60, 0});
    path->lineTo({0, 60});
    path->close();
    triangle->setPath(path);
    triangle->setFillColor(Color::blueColor());
    root->addSublayer(triangle);

    auto gradient = GradientLayer::create();
    gradient->setFrame({0, 80, 200, 10});
    gradient->setColors({Color::redColor(), Color::blueColor()});
    gradient->setStartPoint({0, 0.5});
    gradient->setEndPoint({1, 0.5});
    root->addSublayer(gradient);

    auto text = Layer::create();
    text->setFrame({0, 95, 200, 25});
    text->setDelegate(textDelegate);
    root->addSublayer(text);
    return root;
}

// Whether some pixel of the area is dark (text ink).
bool hasInk(const Image& image, const Rect& area) {
    for (int y = static_cast<int>(area.minY()); y < static_cast<int>(area.maxY()); ++y)
        for (int x = static_cast<int>(area.minX()); x < static_cast<int>(area.maxX()); ++x) {
            ColorPtr c = image.colorAtPixel(x, y);
            if (c && c->alpha() > 0.5 && c->red() < 0.3 && c->green() < 0.3 && c->blue() < 0.3) return true;
        }
    return false;
}

}  // namespace

TEST(Render, LayerTreeToPngWithPixelsWhereExpected) {
    auto delegate = std::make_shared<TextDelegate>("Hello");
    LayerPtr root = sampleTree(delegate);
    const std::string path = testsupport::tempDir() + "/tree.png";
    ns::Error error;
    ASSERT_TRUE(ImageRenderer({200, 120}, 2)
                    .writePNG(
                        path, [&](GraphicsContext& c) { root->renderInContext(c); }, &error))
        << error.localizedDescription();
    ImagePtr image = Image::imageWithContentsOfFile(path);
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->pixelWidth(), 400);
    // Pixels are at scale 2: point (x, y) is pixel (2x, 2y).
    EXPECT_TRUE(pixelIs(*image, 2 * 60, 2 * 40, 0, 1, 0));          // card middle: background
    EXPECT_TRUE(pixelIs(*image, 2 * 60, 2 * 11, 1, 0, 0));          // top edge: border inside the bounds
    EXPECT_TRUE(pixelIs(*image, 2 * 60, 2 * 15, 0, 1, 0));          // below the 4-point border
    EXPECT_TRUE(pixelIs(*image, 2 * 10 + 1, 2 * 10 + 1, 1, 1, 1));  // rounded corner: the root shows through
    EXPECT_TRUE(pixelIs(*image, 2 * 125, 2 * 15, 0, 0, 1));         // inside the triangle
    EXPECT_TRUE(pixelIs(*image, 2 * 175, 2 * 65, 1, 1, 1));         // outside it
    EXPECT_TRUE(pixelIs(*image, 1, 2 * 85, 1, 0, 0, 1, 0.05));      // gradient start
    EXPECT_TRUE(pixelIs(*image, 398, 2 * 85, 0, 0, 1, 1, 0.05));    // gradient end
    EXPECT_TRUE(pixelIs(*image, 200, 2 * 85, 0.5, 0, 0.5, 1, 0.05));
    EXPECT_TRUE(hasInk(*image, {0, 2 * 95, 120, 50}));     // the text
    EXPECT_FALSE(hasInk(*image, {200, 2 * 95, 200, 50}));  // "Hello" in 14 points is short
}

TEST(Render, OpacityMasksClippingAndOrder) {
    auto root = Layer::create();
    root->setFrame({0, 0, 40, 40});
    root->setBackgroundColor(Color::whiteColor());
    // A half-transparent black square: composed as a group, so its overlapping child does not darken twice.
    auto faded = Layer::create();
    faded->setFrame({0, 0, 20, 20});
    faded->setBackgroundColor(Color::blackColor());
    faded->setOpacity(0.5);
    auto child = Layer::create();
    child->setFrame({0, 0, 10, 10});
    child->setBackgroundColor(Color::blackColor());
    faded->addSublayer(child);
    root->addSublayer(faded);
    // Clipping: a child sticking out of a masking parent is cut at the parent's bounds.
    auto clip = Layer::create();
    clip->setFrame({20, 0, 20, 20});
    clip->setMasksToBounds(true);
    auto big = Layer::create();
    big->setFrame({0, 0, 40, 40});
    big->setBackgroundColor(Color::redColor());
    clip->addSublayer(big);
    root->addSublayer(clip);
    // zPosition: the later-added green lies below the blue with the higher z.
    auto blue = Layer::create();
    blue->setFrame({0, 20, 20, 20});
    blue->setBackgroundColor(Color::blueColor());
    blue->setZPosition(1);
    auto green = Layer::create();
    green->setFrame({0, 20, 20, 20});
    green->setBackgroundColor(Color::greenColor());
    root->addSublayer(blue);
    root->addSublayer(green);
    // Mask: only the left half of the magenta square shows.
    auto masked = Layer::create();
    masked->setFrame({20, 20, 20, 20});
    masked->setBackgroundColor(Color::rgba(1, 0, 1));
    auto mask = Layer::create();
    mask->setFrame({0, 0, 10, 20});
    mask->setBackgroundColor(Color::blackColor());
    masked->setMask(mask);
    root->addSublayer(masked);
    // Hidden layers draw nothing.
    auto hidden = Layer::create();
    hidden->setFrame({0, 0, 40, 40});
    hidden->setBackgroundColor(Color::blackColor());
    hidden->setHidden(true);
    root->addSublayer(hidden);

    ImagePtr image = ImageRenderer({40, 40}, 1).image([&](GraphicsContext& c) { root->renderInContext(c); });
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(pixelIs(*image, 5, 5, 0.5, 0.5, 0.5));  // the group, not 0.25
    EXPECT_TRUE(pixelIs(*image, 15, 15, 0.5, 0.5, 0.5));
    EXPECT_TRUE(pixelIs(*image, 30, 10, 1, 0, 0));  // inside the clip
    EXPECT_TRUE(pixelIs(*image, 5, 25, 0, 0, 1));   // z order
    EXPECT_TRUE(pixelIs(*image, 25, 30, 1, 0, 1));  // mask: shown
    EXPECT_TRUE(pixelIs(*image, 35, 30, 1, 1, 1));  // mask: hidden part
}

TEST(Render, TransformsShadowsAndStrokes) {
    auto root = Layer::create();
    root->setFrame({0, 0, 60, 60});
    root->setBackgroundColor(Color::whiteColor());
    // Rotated by 90 degrees about its centre, a 40 x 10 bar becomes 10 x 40.
    auto bar = Layer::create();
    bar->setFrame({10, 25, 40, 10});
    bar->setBackgroundColor(Color::blackColor());
    bar->setAffineTransform(AffineTransform::rotation(3.14159265358979 / 2));
    root->addSublayer(bar);
    // A dashed stroke with only its first half drawn.
    auto line = ShapeLayer::create();
    line->setFrame({0, 55, 60, 5});
    auto path = BezierPath::create();
    path->moveTo({0, 2.5});
    path->lineTo({60, 2.5});
    line->setPath(path);
    line->setFillColor(nullptr);
    line->setStrokeColor(Color::redColor());
    line->setLineWidth(3);
    line->setStrokeEnd(0.5);
    root->addSublayer(line);
    ImagePtr image = ImageRenderer({60, 60}, 1).image([&](GraphicsContext& c) { root->renderInContext(c); });
    EXPECT_TRUE(pixelIs(*image, 30, 12, 0, 0, 0));  // the bar now reaches up
    EXPECT_TRUE(pixelIs(*image, 15, 30, 1, 1, 1));  // and no longer sideways
    EXPECT_TRUE(pixelIs(*image, 10, 57, 1, 0, 0));
    EXPECT_TRUE(pixelIs(*image, 45, 57, 1, 1, 1));

    // A shadow falls below and right of its layer, fading out.
    auto shadowed = Layer::create();
    shadowed->setFrame({10, 10, 20, 20});
    shadowed->setBackgroundColor(Color::whiteColor());
    shadowed->setShadowOpacity(1);
    shadowed->setShadowOffset({10, 10});
    shadowed->setShadowRadius(1);
    auto canvas = Layer::create();
    canvas->setFrame({0, 0, 60, 60});
    canvas->setBackgroundColor(Color::whiteColor());
    canvas->addSublayer(shadowed);
    ImagePtr shadow = ImageRenderer({60, 60}, 1).image([&](GraphicsContext& c) { canvas->renderInContext(c); });
    EXPECT_TRUE(pixelIs(*shadow, 20, 20, 1, 1, 1));          // the layer itself
    EXPECT_TRUE(pixelIs(*shadow, 35, 35, 0, 0, 0, 1, 0.1));  // its shadow
    EXPECT_TRUE(pixelIs(*shadow, 55, 55, 1, 1, 1));
}

namespace {

// A white canvas (at 2 pixels a point) with three shadowed layers as screens have them: a card with a rounded shadow
// path, a filled layer whose own rectangle casts the shadow, and a stroked shape's outline; their shadows lie
// inside the canvas (a shadow cut by the canvas's edge is another mask).
struct ShadowedCanvas {
    LayerPtr canvas = Layer::create();
    LayerPtr card = Layer::create();
    LayerPtr plain = Layer::create();
    std::shared_ptr<ShapeLayer> ring = ShapeLayer::create();

    ShadowedCanvas() {
        canvas->setFrame({0, 0, 160, 100});
        canvas->setBackgroundColor(Color::whiteColor());
        card->setFrame({20, 20, 70, 40});
        card->setBackgroundColor(Color::whiteColor());
        card->setCornerRadius(6);
        card->setShadowPath(BezierPath::roundedRect({0, 0, 70, 40}, 6));
        card->setShadowOpacity(1);
        card->setShadowOffset({0, 0});
        card->setShadowRadius(4);
        plain->setFrame({100, 15, 40, 30});
        plain->setBackgroundColor(Color::yellowColor());
        plain->setShadowOpacity(0.5);
        plain->setShadowRadius(3);
        ring->setFrame({100, 55, 40, 30});
        ring->setPath(BezierPath::oval({5, 5, 30, 20}));
        ring->setFillColor(nullptr);
        ring->setStrokeColor(Color::blueColor());
        ring->setLineWidth(3);
        ring->setShadowOpacity(0.8);
        ring->setShadowRadius(2);
        for (const LayerPtr& l : {card, plain, std::static_pointer_cast<Layer>(ring)}) canvas->addSublayer(l);
    }
    ImagePtr render() const {
        return ImageRenderer({160, 100}, 2).image([&](GraphicsContext& c) { canvas->renderInContext(c); });
    }
};

}  // namespace

// A shadow is blurred once for its shape, size and blur: drawn again unchanged, moved by whole pixels or faded, the
// layers reuse their masks, and the picture is the very one a canvas drawn for the first time makes.
TEST(Render, AShadowIsBlurredOnceWhileItsShapeSizeAndBlurStay) {
    struct Case {
        const char* name;
        std::function<void(ShadowedCanvas&)> change;
        std::uint64_t blurs;  // how many masks the second drawing blurs
    };
    const Case cases[] = {
        {"unchanged", [](ShadowedCanvas&) {}, 0},
        {"moved by whole pixels",
         [](ShadowedCanvas& s) {
             s.card->setPosition({s.card->position().x + 7, s.card->position().y + 3.5});
             s.ring->setPosition({s.ring->position().x - 12, s.ring->position().y});
         },
         0},
        {"faded",
         [](ShadowedCanvas& s) {
             s.card->setOpacity(0.4f);
             s.plain->setShadowOpacity(0.2f);
         },
         0},
        {"another colour", [](ShadowedCanvas& s) { s.plain->setBackgroundColor(Color::redColor()); }, 0},
        {"a new size",
         [](ShadowedCanvas& s) {
             s.plain->setBounds({0, 0, 44, 30});
         },
         1},
        {"a new blur", [](ShadowedCanvas& s) { s.card->setShadowRadius(5); }, 1},
        {"moved by half a pixel",
         [](ShadowedCanvas& s) {
             s.ring->setPosition({120.25, 70});
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShadowedCanvas drawn;
        const std::uint64_t before = GraphicsContext::shadowBlurCount();
        ASSERT_NE(drawn.render(), nullptr);
        EXPECT_EQ(GraphicsContext::shadowBlurCount() - before, 3u) << "the first drawing blurs each shadow";
        c.change(drawn);
        const std::uint64_t again = GraphicsContext::shadowBlurCount();
        ImagePtr second = drawn.render();
        EXPECT_EQ(GraphicsContext::shadowBlurCount() - again, c.blurs);

        ShadowedCanvas fresh;
        c.change(fresh);
        ImagePtr expected = fresh.render();
        ASSERT_NE(second, nullptr);
        ASSERT_NE(expected, nullptr);
        EXPECT_EQ(second->pixels(), expected->pixels()) << "the reused masks draw what blurring anew draws";
    }
}

TEST(Render, PdfPagesHoldTheirText) {
    const std::string path = testsupport::tempDir() + "/receipt.pdf";
    ns::Error error;
    TextDefaults d;
    d.font = Font::systemFontOfSize(18);
    ASSERT_TRUE(PdfRenderer(path, {300, 200})
                    .writePDF(
                        [&](PdfRendererContext& pdf) {
                            pdf.context().fillRect({0, 0, 10, 10});  // before the first page: dropped
                            for (const char* text : {"First page", "Second page", "Third page"}) {
                                pdf.beginPage();
                                drawText(text, {20, 20, 260, 40}, pdf.context(), d);
                            }
                            EXPECT_EQ(pdf.pageCount(), 3);
                        },
                        &error))
        << error.localizedDescription();

    GError* gerror = nullptr;
    gchar* uri = g_filename_to_uri(path.c_str(), nullptr, &gerror);
    ASSERT_NE(uri, nullptr);
    PopplerDocument* document = poppler_document_new_from_file(uri, nullptr, &gerror);
    g_free(uri);
    ASSERT_NE(document, nullptr) << (gerror ? gerror->message : "");
    ASSERT_EQ(poppler_document_get_n_pages(document), 3);
    const char* expected[] = {"First page", "Second page", "Third page"};
    for (int i = 0; i < 3; ++i) {
        PopplerPage* page = poppler_document_get_page(document, i);
        double w = 0, h = 0;
        poppler_page_get_size(page, &w, &h);
        EXPECT_EQ(w, 300);
        EXPECT_EQ(h, 200);
        gchar* text = poppler_page_get_text(page);
        EXPECT_STREQ(text, expected[i]);
        g_free(text);
        g_object_unref(page);
    }
    g_object_unref(document);

    // A page size that is not usable fails with an error and writes nothing.
    EXPECT_FALSE(PdfRenderer(testsupport::tempDir() + "/bad.pdf", {0, 100}).writePDF({}, &error));
    EXPECT_FALSE(error.domain.empty());
    EXPECT_FALSE(PdfRenderer("/nonexistent-folder/x.pdf", {100, 100}).writePDF({}, &error));
}

// A kept transform animation that fills forwards is drawn at its last frame, while the layer's own transform
// stays as it was; one that does not fill forwards leaves the layer drawn as the model says.
TEST(Render, KeptTransformAnimationIsDrawnAtItsLastFrame) {
    struct Case {
        const char* name;
        const char* fillMode;
        bool turned;
    };
    for (const Case& c : {Case{"forwards", kFillModeForwards, true}, Case{"removed", kFillModeRemoved, false}}) {
        SCOPED_TRACE(c.name);
        auto root = Layer::create();
        root->setFrame({0, 0, 60, 60});
        root->setBackgroundColor(Color::whiteColor());
        auto bar = Layer::create();
        bar->setFrame({10, 25, 40, 10});
        bar->setBackgroundColor(Color::blackColor());
        root->addSublayer(bar);
        auto turn = KeyframeAnimation::animationWithKeyPath("transform");
        turn->setValues({Transform3D::identity(), Transform3D::makeRotation(3.14159265358979 / 2, 0, 0, 1)});
        turn->setRemovedOnCompletion(false);
        turn->setFillMode(c.fillMode);
        bar->addAnimation(turn, "transform");
        ImagePtr image = ImageRenderer({60, 60}, 1).image([&](GraphicsContext& g) { root->renderInContext(g); });
        EXPECT_TRUE(bar->transform().isIdentity());
        EXPECT_EQ(static_cast<bool>(pixelIs(*image, 30, 12, 0, 0, 0)), c.turned);   // upright
        EXPECT_EQ(static_cast<bool>(pixelIs(*image, 15, 30, 0, 0, 0)), !c.turned);  // sideways
    }
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
