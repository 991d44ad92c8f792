#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "ns/Strings.h"
#include "ui/GraphicsContext.h"
#include "ui/ImageRenderer.h"
#include "ui/ParagraphStyle.h"
#include "ui/TextAttachment.h"
#include "ui/TextLayout.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace ui;

namespace {

const char* kLongText = "The quick brown fox jumps over the lazy dog near the river bank";

TextDefaults withFont(Float size) {
    TextDefaults d;
    d.font = Font::fontWithName("HelveticaNeue", size);
    return d;
}

// The horizontal extent (in pixels) of the pixels whose colour is mostly red, or {-1, -1} when none.
std::pair<int, int> redExtent(const Image& image) {
    int lo = -1, hi = -1;
    for (int y = 0; y < image.pixelHeight(); ++y)
        for (int x = 0; x < image.pixelWidth(); ++x) {
            ColorPtr c = image.colorAtPixel(x, y);
            if (c->alpha() > 0.5 && c->red() > 0.7 && c->green() < 0.3 && c->blue() < 0.3) {
                lo = lo < 0 ? x : std::min(lo, x);
                hi = std::max(hi, x);
            }
        }
    return {lo, hi};
}

}  // namespace

TEST(TextLayout, WrapsAtTheWidthAndCountsLines) {
    const TextDefaults d = withFont(14);
    TextLayout one(kLongText, d);
    const Size single = one.size();
    EXPECT_EQ(one.lineCount(), 1);
    EXPECT_FALSE(one.isTruncated());
    EXPECT_NEAR(single.height, d.font->lineHeight(), 0.5);

    TextLayout wrapped(kLongText, d);
    wrapped.setWidth(120);
    EXPECT_GT(wrapped.lineCount(), 3);
    EXPECT_LE(wrapped.size().width, 120);
    EXPECT_NEAR(wrapped.size().height, wrapped.lineCount() * d.font->lineHeight(), 1);
    // Words are kept whole: more lines than a character wrap would need.
    TextLayout chars(kLongText, d);
    chars.setWidth(120);
    chars.setLineBreakMode(LineBreakMode::ByCharWrapping);
    EXPECT_LE(chars.lineCount(), wrapped.lineCount());
    // A word longer than the line still breaks inside itself.
    TextLayout longWord("Supercalifragilisticexpialidocious", d);
    longWord.setWidth(60);
    EXPECT_GT(longWord.lineCount(), 1);
    EXPECT_LE(longWord.size().width, 60);

    // Line spacing from the paragraph style adds between lines.
    auto style = ParagraphStyle::create();
    style->setLineSpacing(10);
    ns::Value attrs;
    attrs.set(kParagraphStyleAttributeName, style);
    TextLayout spaced(ns::AttributedString(kLongText, attrs), d);
    spaced.setWidth(120);
    EXPECT_EQ(spaced.lineCount(), wrapped.lineCount());
    EXPECT_NEAR(spaced.size().height - wrapped.size().height, 10 * (wrapped.lineCount() - 1), 1);
}

// Lines break between words; a word moves whole to the next line whenever it fits a line of its own, in every
// width from the widest word up (a caption "Skin consultation" never shows "Skin co / nsultation"), Latin and Greek
// alike. Only a word wider than the line breaks inside itself, and says so.
TEST(TextLayout, WordsMoveWholeToTheNextLineWhenTheyFitOne) {
    const std::vector<std::string> texts = {"Skin consultation", "Personal recommendations",
                                            "Συμβουλευτική επιδερμίδας", "Customer notes and the consultation",
                                            "Keep the results of my skin consultation."};
    for (const Float size : {12.0, 14.0, 17.0}) {
        const TextDefaults d = withFont(size);
        for (const std::string& text : texts) {
            Float widest = 0;
            for (const std::string& word : ns::componentsSeparatedBy(text, " ")) {
                TextLayout w(word, d);
                widest = std::max(widest, w.size().width);
            }
            for (Float width = std::ceil(widest); width < widest + 160; width += 1) {
                TextLayout layout(text, d);
                layout.setWidth(width);
                EXPECT_FALSE(layout.breaksInsideWord()) << text << " at " << size << " points in " << width;
            }
            TextLayout narrow(text, d);
            narrow.setWidth(widest - 4);
            EXPECT_TRUE(narrow.breaksInsideWord()) << text << ": its widest word does not fit";
        }
    }
}

// Tabs stop every 28 points, as the platform's default paragraph style has them: a list's bullet keeps its text
// beside it.
TEST(TextLayout, TabsStopEvery28Points) {
    const TextDefaults d = withFont(15);
    TextLayout bullet("\xE2\x80\xA2\tConsultations", d);
    TextLayout text("Consultations", d);
    EXPECT_NEAR(bullet.size().width, 28 + text.size().width, 1);
    TextLayout two("\xE2\x80\xA2\t\tX", d);
    TextLayout x("X", d);
    EXPECT_NEAR(two.size().width, 56 + x.size().width, 1);
}

TEST(TextLayout, LimitsAndTruncation) {
    const TextDefaults d = withFont(14);
    struct Case {
        LineBreakMode mode;
        int lines;
        Float maxHeight;
        int expectedLines;
    };
    const Case cases[] = {
        {LineBreakMode::ByTruncatingTail, 1, 0, 1},   {LineBreakMode::ByTruncatingHead, 1, 0, 1},
        {LineBreakMode::ByTruncatingMiddle, 1, 0, 1}, {LineBreakMode::ByTruncatingTail, 2, 0, 2},
        {LineBreakMode::ByWordWrapping, 2, 0, 2},     {LineBreakMode::ByClipping, 3, 0, 3},
        {LineBreakMode::ByTruncatingTail, 0, 40, 2},  {LineBreakMode::ByWordWrapping, 0, 40, 2},
    };
    for (const Case& c : cases) {
        TextLayout layout(kLongText, d);
        layout.setWidth(150);
        layout.setLineBreakMode(c.mode);
        layout.setNumberOfLines(c.lines);
        layout.setMaxHeight(c.maxHeight);
        EXPECT_EQ(layout.lineCount(), c.expectedLines) << static_cast<int>(c.mode) << " " << c.lines;
        EXPECT_TRUE(layout.isTruncated()) << static_cast<int>(c.mode) << " " << c.lines;
        EXPECT_LE(layout.size().width, 150);
    }
    // Short text fits and is not truncated.
    TextLayout fits("Short", d);
    fits.setWidth(150);
    fits.setNumberOfLines(1);
    fits.setLineBreakMode(LineBreakMode::ByTruncatingTail);
    EXPECT_FALSE(fits.isTruncated());

    // boundingRectWithSize: lines of the width with the line-fragment option, one line without it.
    ns::AttributedString text(kLongText, ns::Value{{kFontAttributeName, ns::Value(d.font)}});
    const Rect multi = boundingRectWithSize(text, {150, 1000}, StringDrawingUsesLineFragmentOrigin);
    EXPECT_LE(multi.size.width, 150);
    EXPECT_GT(multi.size.height, 2 * d.font->lineHeight());
    const Rect limited =
        boundingRectWithSize(text, {150, 2 * d.font->lineHeight() + 1},
                             StringDrawingUsesLineFragmentOrigin | StringDrawingTruncatesLastVisibleLine);
    EXPECT_NEAR(limited.size.height, 2 * d.font->lineHeight(), 1);
    EXPECT_EQ(boundingRectWithSize(ns::AttributedString(""), {100, 100}, StringDrawingUsesLineFragmentOrigin).size,
              (Size{0, 0}));
}

TEST(TextLayout, AttributesCountUtf16AcrossEmojiAndCombiningMarks) {
    // "😀" is two UTF-16 units (four bytes); "é" written as e + combining acute is two units (three bytes).
    struct Case {
        const char* text;
        ns::Range red;
    };
    const Case cases[] = {
        {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80WW", {4, 2}},
        {"e\xCC\x81\x65\xCC\x81WW", {4, 2}},
    };
    for (const Case& c : cases) {
        ns::AttributedString text(c.text);
        text.addAttribute(kForegroundColorAttributeName, Color::redColor(), c.red);
        text.addAttribute(kFontAttributeName, Font::fontWithName("HelveticaNeue-Bold", 20), c.red);
        TextDefaults d = withFont(20);
        TextLayout layout(text, d);
        const Size size = layout.size();
        ImagePtr image =
            ImageRenderer({std::ceil(size.width), std::ceil(size.height)}, 1).image([&](GraphicsContext& g) {
                layout.draw(g, Rect({0, 0}, size));
            });
        ASSERT_NE(image, nullptr);
        auto [lo, hi] = redExtent(*image);
        // Only the two W at the end are red: the red starts in the right half.
        EXPECT_GT(lo, image->pixelWidth() / 3) << c.text;
        EXPECT_GE(hi, image->pixelWidth() - 4) << c.text;
    }
}

TEST(TextLayout, KernUnderlineLinksAndAttachments) {
    const TextDefaults d = withFont(16);
    ns::AttributedString plain("Kerning");
    ns::AttributedString kerned("Kerning");
    kerned.addAttribute(kKernAttributeName, 3.0, {0, 7});
    EXPECT_NEAR(TextLayout(kerned, d).size().width - TextLayout(plain, d).size().width, 21, 3.5);
    // A spaced text fits one truncating line as wide as its own measured width (a label sized to it).
    TextLayout fitted(kerned, d);
    fitted.setNumberOfLines(1);
    fitted.setLineBreakMode(LineBreakMode::ByTruncatingTail);
    fitted.setWidth(TextLayout(kerned, d).size().width);
    EXPECT_FALSE(fitted.isTruncated());

    // A link is drawn in the link colour (red here), with an underline below the baseline.
    TextDefaults linked = d;
    linked.linkColor = Color::redColor();
    ns::AttributedString link("see here");
    link.addAttribute(kLinkAttributeName, "https://example.invalid/", {4, 4});
    TextLayout layout(link, linked);
    const Size size = layout.size();
    ImagePtr image = ImageRenderer({std::ceil(size.width), std::ceil(size.height)}, 1).image([&](GraphicsContext& g) {
        layout.draw(g, Rect({0, 0}, size));
    });
    auto [lo, hi] = redExtent(*image);
    EXPECT_GT(lo, image->pixelWidth() / 3);
    bool underline = false;  // a red pixel in the row just under the baseline, between letters
    const int row = static_cast<int>(layout.firstBaseline()) + 1;
    for (int y = row; y <= row + 2; ++y) {
        int reds = 0;
        for (int x = lo; x <= hi; ++x) {
            ColorPtr c = image->colorAtPixel(x, y);
            if (c->red() > 0.6 && c->green() < 0.4 && c->alpha() > 0.4) ++reds;
        }
        underline = underline || reds > (hi - lo) * 0.8;
    }
    EXPECT_TRUE(underline);

    // An attachment takes its bounds' width in the line and draws its image.
    ImagePtr square = ImageRenderer({30, 12}, 1).image([](GraphicsContext& g) {
        g.setFillColor(Color::redColor());
        g.fillRect({0, 0, 30, 12});
    });
    ns::AttributedString withIcon("ab");
    withIcon.append(TextAttachment::attributedString(TextAttachment::create(square)));
    withIcon.append(ns::AttributedString("cd"));
    TextLayout iconLayout(withIcon, d);
    EXPECT_NEAR(iconLayout.size().width - TextLayout(ns::AttributedString("abcd"), d).size().width, 30, 1);
    const Size iconSize = iconLayout.size();
    ImagePtr drawn =
        ImageRenderer({std::ceil(iconSize.width), std::ceil(iconSize.height)}, 1).image([&](GraphicsContext& g) {
            iconLayout.draw(g, Rect({0, 0}, iconSize));
        });
    auto [ilo, ihi] = redExtent(*drawn);
    EXPECT_NEAR(ihi - ilo + 1, 30, 1);
}

// A template image in the text is drawn in the foreground colour of its character (the text's colour where the
// character has none); an image of its own colours keeps them.
TEST(TextLayout, TemplateAttachmentsTakeTheColourOfTheirCharacter) {
    const ImagePtr red = ImageRenderer({12, 12}, 1).image([](GraphicsContext& g) {
        g.setFillColor(Color::redColor());
        g.fillRect({0, 0, 12, 12});
    });
    const ColorPtr green = Color::rgba(0, 0.8, 0);
    const ColorPtr blue = Color::rgba(0, 0, 1);
    struct Case {
        const char* name;
        ImageRenderingMode mode;
        ColorPtr characterColor;  // null: none on the character
        double r, g, b;           // what the centre of the icon shows
    };
    const Case cases[] = {
        {"template with a colour", ImageRenderingMode::AlwaysTemplate, green, 0, 0.8, 0},
        {"template without one", ImageRenderingMode::AlwaysTemplate, nullptr, 0, 0, 1},
        {"own colours", ImageRenderingMode::Automatic, green, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ns::AttributedString text = TextAttachment::attributedString(TextAttachment::create(red->imageWithRenderingMode(c.mode)));
        if (c.characterColor) text.addAttribute(kForegroundColorAttributeName, ns::Value(c.characterColor), {0, 1});
        TextDefaults d = withFont(12);
        d.color = blue;
        TextLayout layout(text, d);
        const Size size = layout.size();
        const ImagePtr drawn =
            ImageRenderer({std::ceil(size.width), std::ceil(size.height)}, 1).image([&](GraphicsContext& g) {
                layout.draw(g, Rect({0, 0}, size));
            });
        // The icon sits on the baseline; its middle is 6 points above it.
        const int y = static_cast<int>(layout.firstBaseline() - 6);
        EXPECT_TRUE(uitest::pixelIs(*drawn, 6, y, c.r, c.g, c.b));
    }
}

TEST(TextLayout, InvalidUtf8IsDrawnRepairedNotCrashing) {
    uitest::LogCapture log;
    TextLayout layout(std::string("ab\xFF\xFE"
                                  "cd"),
                      withFont(12));
    EXPECT_EQ(layout.lineCount(), 1);
    EXPECT_GT(layout.size().width, 0);
    EXPECT_TRUE(log.contains("invalid UTF-8"));
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
