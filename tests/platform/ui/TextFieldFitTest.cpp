// How a text field fits a text or placeholder wider than itself: by default it keeps its font (the placeholder is
// cut with an ellipsis); set to adjust, it draws them in a smaller font that fits, not below its minimum size.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "UiTestSupport.h"
#include "ui/ImageRenderer.h"
#include "ui/TextField.h"
#include "ui/TextLayout.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace ui;

namespace {

// Lays the text out on one line with no width limit given, so the result is the full width the
// text asks for in that font. Both tests derive their field widths from it instead of fixed
// numbers, so they hold whatever the font's real metrics are.
Float widthOf(const std::string& text, const FontPtr& font) {
    TextDefaults defaults;
    defaults.font = font;
    TextLayout layout(text, defaults);
    layout.setNumberOfLines(1);
    return layout.size().width;
}

}  // namespace

TEST(TextFieldFitTest, AdjustingFieldsShrinkWhatDoesNotFitDownToTheirMinimum) {
    const std::string caption = "Year of birth";
    const FontPtr font = Font::systemFontOfSize(17);
    const Float natural = widthOf(caption, font);
    struct Case {
        const char* name;
        bool adjusts;
        Float minimum;
        Float width;
        // Equal bounds pin the size exactly, as 17 and 17 do; 16.5 and 1 accept any size that is
        // clearly smaller than the field's own.
        Float expectedAtMost;  // the size drawn at, at most
        Float expectedAtLeast;
        bool fits;
    };
    // Widths are shares of the natural width. At half of it the text would need roughly 8.5
    // points, so a minimum of 15 stops the shrinking early and the text still does not fit.
    const Case cases[] = {
        {"off: the field's own font", false, 0, natural * 0.8f, 17, 17, false},
        {"fits already: unchanged", true, 0, natural + 2, 17, 17, true},
        {"too wide: smaller, fitting", true, 0, natural * 0.8f, 16.5, 1, true},
        {"not below the minimum", true, 15, natural * 0.5f, 15, 15, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto field = View::create<TextField>(Rect(0, 0, c.width, 30));
        field->setFont(font);
        field->setAdjustsFontSizeToFitWidth(c.adjusts);
        field->setMinimumFontSize(c.minimum);
        const FontPtr drawn = field->fontFittingWidth(ns::AttributedString(caption), c.width);
        ASSERT_TRUE(drawn);
        EXPECT_LE(drawn->pointSize(), c.expectedAtMost);
        EXPECT_GE(drawn->pointSize(), c.expectedAtLeast);
        // Measures again in the returned font, so a font that is smaller but still too wide fails
        // too.
        EXPECT_EQ(widthOf(caption, drawn) <= c.width, c.fits) << widthOf(caption, drawn) << " in " << c.width;
    }
}

TEST(TextFieldFitTest, ShrunkTextAndPlaceholderAreDrawnInTheFittingFont) {
    const std::string caption = "Year of birth";
    const FontPtr font = Font::systemFontOfSize(17);
    const Float width = std::floor(widthOf(caption, font) * 0.8f);
    // Each call draws a new field and returns the PNG bytes, so nothing kept from an earlier
    // drawing can affect the comparison.
    auto draw = [&](const FontPtr& drawnFont, bool adjusts, bool placeholder) {
        auto field = View::create<TextField>(Rect(0, 0, width, 30));
        field->setFont(drawnFont);
        field->setBackgroundColor(Color::whiteColor());
        field->setAdjustsFontSizeToFitWidth(adjusts);
        if (placeholder)
            field->setPlaceholder(caption);
        else
            field->setText(caption);
        return ImageRenderer({width, 30}, 1, true)
            .image([&](GraphicsContext& c) { field->layer()->renderInContext(c); })
            ->pngRepresentation();
    };
    auto probe = View::create<TextField>(Rect(0, 0, width, 30));
    probe->setFont(font);
    probe->setAdjustsFontSizeToFitWidth(true);
    const FontPtr fitted = probe->fontFittingWidth(ns::AttributedString(caption), width);
    // If the fitted font were still 17 points, both fonts would draw alike and the comparisons
    // below would prove nothing.
    ASSERT_LT(fitted->pointSize(), 17);
    for (bool placeholder : {true, false}) {
        SCOPED_TRACE(placeholder ? "placeholder" : "text");
        // The left field shrinks its text itself, while the right one is handed the fitted font
        // with adjusting off. Equal pictures mean that drawing uses the same font fontFittingWidth
        // returns.
        EXPECT_EQ(draw(font, true, placeholder), draw(fitted, false, placeholder));
        EXPECT_NE(draw(font, false, placeholder), draw(fitted, false, placeholder)) << "off: drawn at its own size";
    }
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
