// A text view draws its links in its tint (its own, else the one it inherits), underlined, and the rest of its text
// in its text colour: a view whose text lies on a dark background can give its links a colour that reads there.
#include <gtest/gtest.h>

#include <memory>

#include "TestContainer.h"
#include "UiTestSupport.h"
#include "ui/ImageRenderer.h"
#include "ui/TextView.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace ui;

namespace {

// Counts the pixels of the image close to the colour.
int pixelsNear(const Image& image, double r, double g, double b) {
    int count = 0;
    for (int y = 0; y < image.pixelHeight(); ++y)
        for (int x = 0; x < image.pixelWidth(); ++x) {
            const ColorPtr c = image.colorAtPixel(x, y);
            if (c && std::fabs(c->red() - r) < 0.1 && std::fabs(c->green() - g) < 0.1 && std::fabs(c->blue() - b) < 0.1)
                ++count;
        }
    return count;
}

}  // namespace

TEST(TextViewLinkColourTest, LinksTakeTheViewsTint) {
    auto window = View::create<Window>(Rect(0, 0, 300, 80));
    window->setBackgroundColor(Color::blackColor());
    ns::AttributedString text("plain LINKLINKLINK");
    text.addAttribute(kLinkAttributeName, ns::Value("https://example.org/"), {6, 12});
    auto view = View::create<TextView>(Rect(0, 0, 300, 80));
    view->setBackgroundColor(Color::blackColor());
    view->setFont(Font::fontWithName("HelveticaNeue", 28));
    view->setTextColor(Color::whiteColor());
    view->setEditable(false);
    view->setAttributedText(text);
    window->addSubview(view);
    window->makeKeyAndVisible();

    const auto draw = [&] {
        window->layoutIfNeeded();
        const ImageRenderer renderer(window->bounds().size, 1, true);
        const auto actions = [&](GraphicsContext& c) { window->layer()->renderInContext(c); };
        renderer.writePNG(testsupport::tempDir() + "/text-view-link-colour.png", actions);
        return renderer.image(actions);
    };
    struct Case {
        const char* what;
        ColorPtr own;
        ColorPtr inherited;
        double r, g, b;
    };
    const Case cases[] = {
        {"the system blue by default", nullptr, nullptr, 0, 122 / 255.0, 1},
        {"its own tint", Color::rgba(1, 0, 0), nullptr, 1, 0, 0},
        {"the window's tint", nullptr, Color::rgba(0, 1, 0), 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        view->setTintColor(c.own);
        window->setTintColor(c.inherited);
        const ImagePtr image = draw();
        ASSERT_TRUE(image);
        EXPECT_GT(pixelsNear(*image, c.r, c.g, c.b), 40) << "the link in the tint";
        EXPECT_GT(pixelsNear(*image, 1, 1, 1), 40) << "the plain text in the text colour";
    }
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
