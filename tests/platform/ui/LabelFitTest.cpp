// How a label fits a text too large for it: shrinking (one line too wide, or several lines that its height cannot
// hold) only down to its minimum scale factor (0 meaning the current size, so the text truncates), and truncation
// that keeps as many characters as fit, at the tail, head or middle.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "UiTestSupport.h"
#include "ui/ImageRenderer.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TextLayout.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace ui;

namespace {

const std::string kEllipsis = "\xE2\x80\xA6";

// The width of one unbroken line of the text in the font.
Float widthOf(const std::string& text, const FontPtr& font) {
    TextDefaults d;
    d.font = font;
    TextLayout layout(text, d);
    return layout.size().width;
}

// The lowest row (in pixels) holding ink, -1 when none.
int inkBottom(const Image& image) {
    for (int y = image.pixelHeight() - 1; y >= 0; --y)
        for (int x = 0; x < image.pixelWidth(); ++x)
            if (image.colorAtPixel(x, y)->alpha() > 0.3) return y;
    return -1;
}

}  // namespace

// A label of several lines given the size it measured for itself draws every line it measured, whether it truncates
// its tail (the default) or wraps words: a first line taller than the next (a larger run) must not make the
// truncating label end its text early.
TEST(LabelFit, ALabelGivenTheSizeItMeasuredDrawsEveryLine) {
    ns::Value large, small;
    large.set(kFontAttributeName, Font::boldSystemFontOfSize(20));
    small.set(kFontAttributeName, Font::systemFontOfSize(12));
    ns::AttributedString mixed("Total ", large);
    mixed.append(ns::AttributedString("points of the customer kept for the next visit", small));
    struct Case {
        const char* what;
        int lines;
        bool attributed;
        bool intrinsic;  // measured by its intrinsic size at its preferred width, else by sizeThatFits
        Float width;
    };
    const Case cases[] = {
        {"a larger first run, any lines", 0, true, false, 200},
        {"a larger first run, any lines, intrinsic size", 0, true, true, 140},
        {"a larger first run, three lines", 3, true, false, 140},
        {"plain text, any lines", 0, false, false, 120},
        {"plain text, two lines", 2, false, true, 120},
    };
    const std::string plain = "Loyalty points expire at the end of the year";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Size measured;
        int ink[2];
        for (LineBreakMode mode : {LineBreakMode::ByTruncatingTail, LineBreakMode::ByWordWrapping}) {
            auto label = View::create<Label>(Rect(0, 0, c.width, 10));
            label->setNumberOfLines(c.lines);
            label->setLineBreakMode(mode);
            if (c.attributed) {
                label->setAttributedText(mixed);
            } else {
                label->setFont(Font::systemFontOfSize(15));
                label->setText(plain);
            }
            label->setPreferredMaxLayoutWidth(c.width);
            measured = c.intrinsic ? label->intrinsicContentSize() : label->sizeThatFits({c.width, 1000});
            label->setFrame(Rect(0, 0, c.width, measured.height));
            // Where the label puts its text: all of the height it measured.
            EXPECT_EQ(label->textRectForBounds(label->bounds(), c.lines).size.height, measured.height);
            ink[mode == LineBreakMode::ByWordWrapping] = inkBottom(*snapshotOfView(*label, 2));
        }
        ASSERT_GT(measured.height, 30);  // several lines
        // The truncating label's ink reaches as low as the wrapping one's (a line left out is 24 pixels or more).
        EXPECT_GE(ink[0], ink[1] - 6) << "in " << measured.height << " points";
    }
}

TEST(LabelFit, AMinimumScaleFactorOfZeroKeepsTheFontSize) {
    struct Case {
        Float factor;
        Float expectedSize;
    };
    const Case cases[] = {{0, 20}, {0.5, 10}, {0.9, 18}, {1, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.factor);
        auto label = View::create<Label>(Rect(0, 0, 60, 24));
        label->setFont(Font::fontWithName("HelveticaNeue", 20));
        label->setText("A rather long customer name");
        label->setAdjustsFontSizeToFitWidth(true);
        label->setMinimumScaleFactor(c.factor);
        EXPECT_EQ(label->effectiveFontSize(), c.expectedSize);
    }
}

// Text of several lines that its lines cannot hold shrinks as a whole until it fits, never below the factor; text
// that fits keeps its size.
TEST(LabelFit, TextOfSeveralLinesShrinksUntilItsLinesFit) {
    struct Case {
        const char* text;
        Float width;
        Float height;
        Float factor;
        bool shrinks;
    };
    const Case cases[] = {
        {"Maria Papadopoulou", 150, 44, 0.6, true},  // two lines of 19 points take more than 44
        {"Maria Papadopoulou", 300, 44, 0.6, false},
        {"Maria Kosta", 150, 60, 0.6, false},
        {"Maria Papadopoulou", 150, 44, 0, false},  // no factor: truncated instead
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.width) + "x" + std::to_string(c.height));
        auto label = View::create<Label>(Rect(0, 0, c.width, c.height));
        label->setFont(Font::boldSystemFontOfSize(19));
        label->setNumberOfLines(2);
        label->setText(c.text);
        label->setAdjustsFontSizeToFitWidth(true);
        label->setMinimumScaleFactor(c.factor);
        const Float drawn = label->effectiveFontSize();
        if (!c.shrinks) {
            EXPECT_EQ(drawn, 19);
            continue;
        }
        EXPECT_LT(drawn, 19);
        EXPECT_GE(drawn, 19 * c.factor);
        const auto layoutAt = [&](Float size) {
            TextDefaults d;
            d.font = Font::boldSystemFontOfSize(size);
            auto layout = std::make_unique<TextLayout>(c.text, d);
            layout->setNumberOfLines(2);
            layout->setWidth(c.width);
            layout->setMaxHeight(c.height);
            return layout;
        };
        auto fitting = layoutAt(drawn);
        EXPECT_FALSE(fitting->isTruncated());
        EXPECT_LE(fitting->size().height, c.height);
        // As large as fits: a tenth of a point more no longer does.
        auto larger = layoutAt(drawn + 0.1);
        EXPECT_TRUE(larger->isTruncated() || larger->size().height > c.height);
    }
}

// A caption of two lines in a narrow column: the word that is wider than the column is not broken inside, the text
// shrinks until the word fits the line; a label that wraps at characters keeps its size.
TEST(LabelFit, AWordWiderThanTheLineShrinksTheTextInsteadOfBreakingInside) {
    const FontPtr font = Font::systemFontOfSize(17);
    TextDefaults d;
    d.font = font;
    const Float word = TextLayout("Discount", d).size().width;
    for (LineBreakMode mode :
         {LineBreakMode::ByTruncatingTail, LineBreakMode::ByWordWrapping, LineBreakMode::ByCharWrapping}) {
        auto label = View::create<Label>(Rect(0, 0, std::floor(word * 0.8), 44));
        label->setFont(font);
        label->setNumberOfLines(2);
        label->setLineBreakMode(mode);
        label->setText("Discount %");
        label->setAdjustsFontSizeToFitWidth(true);
        label->setMinimumScaleFactor(0.6);
        const Float drawn = label->effectiveFontSize();
        if (mode == LineBreakMode::ByCharWrapping) {
            EXPECT_EQ(drawn, 17);
            continue;
        }
        EXPECT_LT(drawn, 17);
        EXPECT_GE(drawn, 17 * 0.6);
        TextDefaults at;
        at.font = Font::systemFontOfSize(drawn);
        EXPECT_LE(TextLayout("Discount", at).size().width, label->bounds().width());
    }
}

// Each mode keeps the most characters that fit with the ellipsis. What the label draws is compared, as ink, with
// the best truncation drawn whole: the columns the ink reaches must not fall short of it.
TEST(LabelFit, TruncationKeepsAsManyCharactersAsFit) {
    const std::string text = "Card 4000 7781 Thessaloniki Kalamaria";
    const FontPtr font = Font::systemFontOfSize(15);
    // The rightmost column with dark ink in a label drawn black on white at scale 2, in points.
    auto inkEnd = [&](const std::string& shown, Float width, LineBreakMode mode) {
        auto label = View::create<Label>(Rect(0, 0, width, 24));
        label->setBackgroundColor(Color::whiteColor());
        label->setFont(font);
        label->setLineBreakMode(mode);
        label->setText(shown);
        ImagePtr image =
            ImageRenderer({width, 24}, 2, true).image([&](GraphicsContext& c) { label->layer()->renderInContext(c); });
        int last = -1;
        for (int x = 0; x < image->pixelWidth(); ++x)
            for (int y = 0; y < image->pixelHeight(); ++y)
                if (image->colorAtPixel(x, y)->red() < 0.5) last = x;
        return last / 2.0;
    };
    struct Case {
        const char* what;
        LineBreakMode mode;
    };
    const Case cases[] = {
        {"tail", LineBreakMode::ByTruncatingTail},
        {"head", LineBreakMode::ByTruncatingHead},
        {"middle", LineBreakMode::ByTruncatingMiddle},
    };
    for (const Case& c : cases) {
        for (Float width : {60.0, 97.0, 150.0, 201.5, 240.0}) {
            SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(width));
            // The best: the most characters kept (the widest of those) that fit with the ellipsis.
            std::size_t bestCount = 0;
            std::string best = kEllipsis;
            for (std::size_t keep = 0; keep <= text.size(); ++keep) {
                for (std::size_t front = 0; front <= keep; ++front) {
                    const std::size_t back = keep - front;
                    if (c.mode == LineBreakMode::ByTruncatingTail && back != 0) continue;
                    if (c.mode == LineBreakMode::ByTruncatingHead && front != 0) continue;
                    if (c.mode == LineBreakMode::ByTruncatingMiddle && (front < back ? back - front : front - back) > 1)
                        continue;
                    const std::string candidate = text.substr(0, front) + kEllipsis + text.substr(text.size() - back);
                    if (widthOf(candidate, font) > width) continue;
                    if (keep > bestCount || (keep == bestCount && widthOf(candidate, font) > widthOf(best, font))) {
                        bestCount = keep;
                        best = candidate;
                    }
                }
            }
            const double drawn = inkEnd(text, width, c.mode);
            const double expected = inkEnd(best, 1000, LineBreakMode::ByClipping);
            EXPECT_GE(drawn, expected - 1) << "the best is " << best;
        }
    }
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
