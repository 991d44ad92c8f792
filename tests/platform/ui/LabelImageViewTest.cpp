/*
 * Checks labels, image views, layers and graphics contexts from the outside. Views are built with
 * View::create, drawn into an image by snapshotOfView, and then judged by single pixels, whole
 * pixel buffers or measured sizes. The snapshot's scale turns points into pixels, so a check at
 * scale 2 doubles its coordinates. Reuse of a text layout cannot be seen in a picture, so the
 * difference in TextLayout::madeCount() around some drawing shows it instead. Small subclasses
 * count or record calls, then pass them to the base class, so the real behaviour still runs
 * underneath.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "ui/GraphicsContext.h"
#include "ui/ImageRenderer.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/PdfRenderer.h"
#include "ui/TextLayout.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace ui;
using uitest::pixelIs;

namespace {

// The rows (in pixels) holding dark ink, as {first, last}; {-1, -1} when none.
std::pair<int, int> inkRows(const Image& image) {
    // -1 doubles as "nothing found yet". Rows are visited from top to bottom, so first is set once
    // and last ends as the lowest inked row.
    int first = -1, last = -1;
    for (int y = 0; y < image.pixelHeight(); ++y)
        for (int x = 0; x < image.pixelWidth(); ++x) {
            ColorPtr c = image.colorAtPixel(x, y);
            // Ink must be more than half opaque and dark in all three channels. A white background
            // fails on colour, a transparent one on alpha, and a mid-grey edge pixel of 0.5 counts
            // as neither.
            if (c->alpha() > 0.5 && c->red() < 0.4 && c->green() < 0.4 && c->blue() < 0.4) {
                if (first < 0) first = y;
                last = y;
                // Leaves only the loop over x: one dark pixel settles the row, and the next row
                // still gets its turn.
                break;
            }
        }
    return {first, last};
}

// Rendered at scale 1, so points and pixels agree: a {40, 20} size gives an image of 40 by 20
// pixels.
ImagePtr solid(Size size, ColorPtr color) {
    return ImageRenderer(size, 1).image([&](GraphicsContext& c) {
        c.setFillColor(color);
        c.fillRect({{0, 0}, size});
    });
}

// A label that draws its text inset by 10 points on the left, as screens subclass labels.
class InsetLabel final : public Label {
public:
    // Raised once for each text drawing, so a test can tell that drawing really went through the
    // override.
    int draws{0};

protected:
    void drawTextInRect(GraphicsContext& context, const Rect& rect) override {
        ++draws;
        // The left edge moves by 10 and the width loses the same 10, which keeps the right edge in
        // place: a rectangle from 0 to 120 becomes one from 10 to 120.
        Label::drawTextInRect(context, Rect(rect.minX() + 10, rect.minY(), rect.width() - 10, rect.height()));
    }
};

}  // namespace

TEST(Label, DefaultsTextAndAttributedText) {
    auto label = View::create<Label>(Rect(0, 0, 200, 40));
    EXPECT_EQ(label->objectClass().name(), "UILabel");
    EXPECT_EQ(label->font()->pointSize(), 17);
    EXPECT_EQ(label->numberOfLines(), 1);
    EXPECT_EQ(label->lineBreakMode(), LineBreakMode::ByTruncatingTail);
    EXPECT_FALSE(label->isUserInteractionEnabled());
    // Without text the size is a real zero in both directions, unlike an image view without an
    // image, which reports kNoIntrinsicMetric.
    EXPECT_EQ(label->intrinsicContentSize(), (Size{0, 0}));

    label->setText("Hello");
    EXPECT_EQ(label->attributedText().string(), "Hello");
    EXPECT_TRUE(
        label->attributedText().attributeAtIndex(kFontAttributeName, 0).objectAs<Font>()->isEqual(*label->font()));
    ns::AttributedString styled("Styled");
    // The range is a start and a length, so only "Sty" turns red and the string carries mixed
    // attributes.
    styled.addAttribute(kForegroundColorAttributeName, Color::redColor(), {0, 3});
    label->setAttributedText(styled);
    EXPECT_EQ(label->text(), "Styled");
    EXPECT_TRUE(label->hasAttributedText());
    // Setting plain text drops the styled string. attributedText() still answers afterwards, now
    // with the plain text.
    label->setText("Plain again");
    EXPECT_FALSE(label->hasAttributedText());
    EXPECT_EQ(label->attributedText().string(), "Plain again");
}

TEST(Label, SizesComeFromTextMeasurement) {
    auto label = View::create<Label>(Rect(0, 0, 100, 40));
    label->setFont(Font::fontWithName("HelveticaNeue", 14));
    label->setText("Hello");
    // The same text is measured without the label, using only its font. The label must report that
    // size rounded up to whole points in each direction.
    TextDefaults d;
    d.font = label->font();
    const Size measured = TextLayout("Hello", d).size();
    EXPECT_EQ(label->intrinsicContentSize(), (Size{std::ceil(measured.width), std::ceil(measured.height)}));

    const std::string text = "The quick brown fox jumps over the lazy dog near the river bank";
    label->setText(text);
    const Float line = std::ceil(label->font()->lineHeight());
    EXPECT_NEAR(label->intrinsicContentSize().height, line, 1);  // one line, however long
    // Zero lifts the line limit. The text then wraps at the preferred width of 100, which takes
    // more than three lines.
    label->setNumberOfLines(0);
    label->setPreferredMaxLayoutWidth(100);
    const Size wrapped = label->intrinsicContentSize();
    EXPECT_LE(wrapped.width, 100);
    EXPECT_GT(wrapped.height, 3 * label->font()->lineHeight());
    // The limit of two lines decides the height here, although sizeThatFits is offered 1000
    // points.
    label->setNumberOfLines(2);
    EXPECT_NEAR(label->sizeThatFits({100, 1000}).height, 2 * label->font()->lineHeight(), 1);
    label->sizeToFit();
    EXPECT_LE(label->frame().size.width, 100);
    // The bounds are only 10 high, less than a line of this font, so the text rectangle is cut to
    // the height of the bounds.
    EXPECT_EQ(label->textRectForBounds(Rect(0, 0, 100, 10), 0).size.height, 10);

    // Shrinking to fit: never below the minimum scale.
    auto narrow = View::create<Label>(Rect(0, 0, 60, 20));
    narrow->setFont(Font::fontWithName("HelveticaNeue", 20));
    narrow->setText("A rather long title");
    EXPECT_EQ(narrow->effectiveFontSize(), 20);
    narrow->setAdjustsFontSizeToFitWidth(true);
    narrow->setMinimumScaleFactor(0.5);
    // The title does not fit 60 points even at the smallest allowed size, so the result is the
    // floor itself: 20 * 0.5 = 10.
    EXPECT_EQ(narrow->effectiveFontSize(), 10);
    // With 150 points of room the fitting size lies strictly between the floor of 10 and the full
    // 20, which shows the size is computed from the width and not just switched to the minimum.
    narrow->setFrame(Rect(0, 0, 150, 20));
    EXPECT_GT(narrow->effectiveFontSize(), 10);
    EXPECT_LT(narrow->effectiveFontSize(), 20);
}

TEST(Label, DrawsCentredVerticallyThroughItsLayer) {
    auto label = View::create<Label>(Rect(0, 0, 120, 60));
    label->setBackgroundColor(Color::whiteColor());
    label->setFont(Font::fontWithName("HelveticaNeue", 14));
    label->setText("Hg");
    ImagePtr shot = snapshotOfView(*label, 1);
    ASSERT_NE(shot, nullptr);
    auto [top, bottom] = inkRows(*shot);
    // Stops the test when no ink was found, since the middle of {-1, -1} would mean nothing.
    ASSERT_GE(top, 0);
    // The label is 60 high, so its middle is at 30. The tolerance of 5 allows for ink that is not
    // centred within its line, as with the descender of "g".
    EXPECT_NEAR((top + bottom) / 2.0, 30, 5);  // the ink sits around the middle
    EXPECT_GT(top, 15);

    // No background is set, so a pixel gains alpha only from the text. The first 10 columns must
    // therefore stay almost transparent if the inset rectangle was honoured.
    auto inset = View::create<InsetLabel>(Rect(0, 0, 120, 30));
    inset->setText("W");
    ImagePtr insetShot = snapshotOfView(*inset, 1);
    EXPECT_EQ(inset->draws, 1);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 10; ++x) EXPECT_LT(insetShot->colorAtPixel(x, y)->alpha(), 0.1) << x << "," << y;
}

// A label keeps its text's layout while nothing it is laid out from changes: drawn again, measured again or given
// the same text, font or colour, it makes no new layout; any change makes one, and the picture is the very one a
// label drawn for the first time with the change makes (also after a drawing at another scale).
TEST(Label, KeepsItsTextLayoutWhileTextFontColoursAndRoomStay) {
    // One change applied to a label that has already been drawn, and whether drawing it afterwards
    // must make a new layout.
    struct Case {
        const char* name;
        std::function<void(Label&)> change;
        bool laysOutAgain;
    };
    // The link covers the 5 characters from index 9, which is the word "terms".
    const auto linked = [] {
        ns::AttributedString text("Open the terms");
        text.addAttribute(kLinkAttributeName, ns::Value("https://example.org/terms"), ns::Range{9, 5});
        return text;
    };
    const Case cases[] = {
        {"unchanged", [](Label&) {}, false},
        {"drawn at another scale first", [](Label& l) { snapshotOfView(l, 2); }, false},
        {"measured",
         [](Label& l) {
             (void)l.intrinsicContentSize(), (void)l.sizeThatFits({80, 100});
         },
         false},
        {"the same text again", [](Label& l) { l.setText(std::string(l.text())); }, false},
        {"an equal font", [](Label& l) { l.setFont(Font::fontWithName("HelveticaNeue", 15)); }, false},
        {"an equal colour", [](Label& l) { l.setTextColor(Color::rgba(0.1, 0.2, 0.6, 1)); }, false},
        {"another text", [](Label& l) { l.setText("Points and gifts"); }, true},
        {"another font", [](Label& l) { l.setFont(Font::fontWithName("HelveticaNeue-Bold", 15)); }, true},
        {"another colour", [](Label& l) { l.setTextColor(Color::redColor()); }, true},
        {"centred", [](Label& l) { l.setTextAlignment(TextAlignment::Center); }, true},
        {"narrower", [](Label& l) { l.setFrame(Rect(0, 0, 70, 50)); }, true},
        {"two lines", [](Label& l) { l.setNumberOfLines(2); }, true},
        {"highlighted", [](Label& l) { l.setHighlightedTextColor(Color::greenColor()), l.setHighlighted(true); }, true},
        {"disabled", [](Label& l) { l.setEnabled(false); }, true},
        {"shrinking to fit", [](Label& l) { l.setAdjustsFontSizeToFitWidth(true), l.setMinimumScaleFactor(0.5); },
         true},
        {"attributed", [&](Label& l) { l.setAttributedText(linked()); }, true},
        {"a new tint for its link",
         [&](Label& l) {
             // The linked text is set and drawn within the change, before the count is read. Any
             // layout counted later is then due to the new tint alone, not to the new text.
             l.setAttributedText(linked());
             snapshotOfView(l, 1);
             l.setTintColor(Color::redColor());
         },
         true},
    };
    // The starting label for each case. The "equal font" and "equal colour" cases repeat the font
    // and colour given here, so they must be altered together, or those cases would become real
    // changes.
    const auto make = [] {
        auto label = View::create<Label>(Rect(0, 0, 110, 50));
        label->setBackgroundColor(Color::whiteColor());
        label->setFont(Font::fontWithName("HelveticaNeue", 15));
        label->setTextColor(Color::rgba(0.1, 0.2, 0.6, 1));
        label->setText("Customer loyalty points");
        return label;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto drawn = make();
        // Drawing and measuring first gives the label a layout to keep. Without this, even the
        // unchanged case would have to make one below.
        ASSERT_NE(snapshotOfView(*drawn, 1), nullptr);
        (void)drawn->intrinsicContentSize();
        c.change(*drawn);
        // Read after the change, so layouts made inside it, such as by a snapshot at scale 2, are
        // not counted. Only the difference matters, because the counter also includes layouts of
        // earlier labels.
        const std::uint64_t before = TextLayout::madeCount();
        ImagePtr again = snapshotOfView(*drawn, 1);
        (void)drawn->intrinsicContentSize();
        // Drawing, measuring and drawing again shows that measuring in between neither forces a
        // new layout nor alters the next picture.
        ImagePtr third = snapshotOfView(*drawn, 1);
        const std::uint64_t made = TextLayout::madeCount() - before;
        if (c.laysOutAgain)
            EXPECT_GT(made, 0u);
        else
            EXPECT_EQ(made, 0u);

        // The reference label is made only after the count is taken, so its own layouts do not add
        // to it. It gets the change before the drawing at scale 1 that the others are compared
        // with, pixel for pixel.
        auto fresh = make();
        c.change(*fresh);
        ImagePtr expected = snapshotOfView(*fresh, 1);
        ASSERT_NE(again, nullptr);
        ASSERT_NE(third, nullptr);
        ASSERT_NE(expected, nullptr);
        EXPECT_EQ(again->pixels(), expected->pixels()) << "the kept layout draws what a new one draws";
        EXPECT_EQ(third->pixels(), expected->pixels());
    }
}

TEST(ImageView, IntrinsicSizePlacementTintAndHighlight) {
    ImagePtr red = solid({40, 20}, Color::redColor());
    auto view = View::create<ImageView>(Rect(0, 0, 100, 100), red);
    EXPECT_EQ(view->objectClass().name(), "UIImageView");
    EXPECT_FALSE(view->isUserInteractionEnabled());
    EXPECT_EQ(view->intrinsicContentSize(), (Size{40, 20}));
    EXPECT_EQ(View::create<ImageView>()->intrinsicContentSize(), (Size{kNoIntrinsicMetric, kNoIntrinsicMetric}));

    struct Case {
        ViewContentMode mode;
        Rect expected;
    };
    // Placing 40 by 20 content in a 100 by 100 box. Fitting takes the smaller ratio, 2.5, giving
    // 100 by 50 at y = (100 - 50) / 2 = 25. Filling takes the larger, 5, giving 200 by 100 at x =
    // (100 - 200) / 2 = -50, so it overhangs on both sides.
    const Case cases[] = {
        {ViewContentMode::ScaleToFill, {0, 0, 100, 100}},
        {ViewContentMode::ScaleAspectFit, {0, 25, 100, 50}},
        {ViewContentMode::ScaleAspectFill, {-50, 0, 200, 100}},
        {ViewContentMode::Center, {30, 40, 40, 20}},
        {ViewContentMode::TopLeft, {0, 0, 40, 20}},
        {ViewContentMode::BottomRight, {60, 80, 40, 20}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ImageView::placeContent(c.mode, Rect(0, 0, 100, 100), {40, 20}), c.expected)
            << static_cast<int>(c.mode);

    view->setContentMode(ViewContentMode::ScaleAspectFit);
    ImagePtr shot = snapshotOfView(*view, 1);
    EXPECT_TRUE(pixelIs(*shot, 50, 50, 1, 0, 0));
    // Fitted content covers y from 25 to 75, so at y = 10 nothing is drawn and the pixel stays
    // transparent.
    EXPECT_TRUE(pixelIs(*shot, 50, 10, 0, 0, 0, 0));

    // A template image takes the tint colour; highlighted shows the highlighted image.
    view->setImage(solid({10, 10}, Color::blackColor())->imageWithRenderingMode(ImageRenderingMode::AlwaysTemplate));
    view->setTintColor(Color::greenColor());
    view->setContentMode(ViewContentMode::ScaleToFill);
    EXPECT_TRUE(pixelIs(*snapshotOfView(*view, 1), 50, 50, 0, 1, 0));
    // This image is not a template, so it must appear in its own blue and not in the green tint
    // that is still set.
    view->setHighlightedImage(solid({10, 10}, Color::blueColor()));
    view->setHighlighted(true);
    // At scale 2, pixel (100, 100) is the same middle point that (50, 50) was at scale 1.
    EXPECT_TRUE(pixelIs(*snapshotOfView(*view, 2), 100, 100, 0, 0, 1));
}

TEST(Snapshot, ViewTreeWithSubviewsAndBorders) {
    auto root = View::create(Rect(0, 0, 100, 60));
    root->setBackgroundColor(Color::whiteColor());
    auto card = View::create(Rect(10, 10, 50, 40));
    card->setBackgroundColor(Color::blueColor());
    card->layer()->setBorderWidth(2);
    card->layer()->setBorderColor(Color::redColor());
    root->addSubview(card);
    auto label = View::create<Label>(Rect(0, 0, 50, 40));
    label->setText("Hi");
    label->setTextColor(Color::whiteColor());
    card->addSubview(label);
    ImagePtr shot = snapshotOfView(*root, 2);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->pixelWidth(), 200);
    // The card spans x from 10 to 60 and its border is 2 wide, so x = 11 lies in the left border.
    // The label fills the whole card, yet the border must still show there.
    EXPECT_TRUE(pixelIs(*shot, 2 * 11, 2 * 30, 1, 0, 0));  // border above the label
    // Point (55, 45) is inside the border, which starts at x = 58 and y = 48, and shows the card's
    // blue. Point (80, 30) below is outside the card and shows the root's white.
    EXPECT_TRUE(pixelIs(*shot, 2 * 55, 2 * 45, 0, 0, 1));
    EXPECT_TRUE(pixelIs(*shot, 2 * 80, 2 * 30, 1, 1, 1));
    // A view with no width has nothing to draw into, so the snapshot is null and not an empty
    // image.
    EXPECT_EQ(snapshotOfView(*View::create(Rect(0, 0, 0, 10))), nullptr);
}

namespace {

// Subclasses that tie a property to something else (a theme) must hear about every set, also through a pointer to
// the platform class: each override records which setter ran.
class RecordingLabel : public Label {
public:
    void setBackgroundColor(ColorPtr c) override {
        record("backgroundColor");
        View::setBackgroundColor(std::move(c));
    }
    void setTintColor(ColorPtr c) override {
        record("tintColor");
        View::setTintColor(std::move(c));
    }
    void setTextColor(ColorPtr c) override {
        record("textColor");
        Label::setTextColor(std::move(c));
    }
    void setFont(FontPtr f) override {
        record("font");
        Label::setFont(std::move(f));
    }
    std::vector<std::string> calls;

private:
    void record(const char* what) { calls.push_back(what); }
};
// Records each image set, including a null one, before handing it on to ImageView.
class RecordingImageView : public ImageView {
public:
    void setImage(ImagePtr image) override {
        calls.push_back("image");
        ImageView::setImage(std::move(image));
    }
    std::vector<std::string> calls;
};
class RecordingLayer : public Layer {
public:
    void setBackgroundColor(ColorPtr c) override {
        calls.push_back("layerBackgroundColor");
        Layer::setBackgroundColor(std::move(c));
    }
    std::vector<std::string> calls;
};

}  // namespace

TEST(Setters, ReachSubclassOverridesThroughPlatformPointers) {
    auto label = View::create<RecordingLabel>(Rect(0, 0, 10, 10));
    std::shared_ptr<View> asView = label;
    std::shared_ptr<Label> asLabel = label;
    asView->setBackgroundColor(Color::redColor());
    asView->setTintColor(Color::redColor());
    asLabel->setTextColor(Color::redColor());
    asLabel->setFont(Font::systemFontOfSize(12));
    // The whole list is compared, so order counts, and an extra call would fail too, for instance
    // a setter run during creation or one setter calling another.
    EXPECT_EQ(label->calls, (std::vector<std::string>{"backgroundColor", "tintColor", "textColor", "font"}));
    // The overrides pass the value on after recording it, so the colours must also have arrived in
    // the base class.
    EXPECT_TRUE(colorsEqual(label->backgroundColor(), Color::redColor()));
    EXPECT_TRUE(colorsEqual(label->textColor(), Color::redColor()));

    auto imageView = View::create<RecordingImageView>(Rect(0, 0, 10, 10));
    std::shared_ptr<ImageView> asImageView = imageView;
    // The view has no image yet, so this set changes nothing, but the override must hear of it all
    // the same.
    asImageView->setImage(nullptr);
    EXPECT_EQ(imageView->calls, std::vector<std::string>{"image"});

    auto layer = std::make_shared<RecordingLayer>();
    std::shared_ptr<Layer> asLayer = layer;
    asLayer->setBackgroundColor(Color::blueColor());
    EXPECT_EQ(layer->calls, std::vector<std::string>{"layerBackgroundColor"});
    EXPECT_TRUE(colorsEqual(layer->backgroundColor(), Color::blueColor()));
}

TEST(GraphicsContextKind, PdfPagesAreToldFromImages) {
    ImageRenderer(Size(10, 10), 1).image([](GraphicsContext& c) { EXPECT_FALSE(c.isPdfContext()); });
    // Set only inside the drawing callback. Starting at false makes the last check fail if the
    // callback never runs, as well as when the context is not a PDF one.
    bool sawPdf = false;
    ASSERT_TRUE(
        PdfRenderer(testsupport::tempDir() + "/context.pdf", Size(10, 10)).writePDF([&](PdfRendererContext& pdf) {
            pdf.beginPage();
            sawPdf = pdf.context().isPdfContext();
        }));
    EXPECT_TRUE(sawPdf);
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
