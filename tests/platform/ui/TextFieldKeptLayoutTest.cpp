// A text field keeps its text's layout while nothing it is laid out from changes: drawn again, or given the same
// text, font or colour, it makes no new layout; any change makes one, and the picture is the very one a field drawn
// for the first time with the change makes.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "UiTestSupport.h"
#include "ui/ImageRenderer.h"
#include "ui/ImageView.h"
#include "ui/TextField.h"
#include "ui/TextLayout.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace ui;

TEST(TextFieldKeptLayout, KeepsItsTextLayoutWhileTextFontColourAndRoomStay) {
    struct Case {
        const char* name;
        std::function<void(TextField&)> change;
        bool laysOutAgain;
        bool measuredAtEachDrawing = false;  // a field shrinking its text to fit measures the fit every time
    };
    const auto bold = [] {
        ns::AttributedString text("Bold and plain");
        text.addAttribute(kFontAttributeName, ns::Value(Font::fontWithName("HelveticaNeue-Bold", 15)),
                          ns::Range{0, 4});
        return text;
    };
    const Case cases[] = {
        {"unchanged", [](TextField&) {}, false},
        {"drawn at another scale first", [](TextField& f) { snapshotOfView(f, 2); }, false},
        {"the same text again", [](TextField& f) { f.setText(std::string(f.text())); }, false},
        {"an equal font", [](TextField& f) { f.setFont(Font::fontWithName("HelveticaNeue", 15)); }, false},
        {"an equal colour", [](TextField& f) { f.setTextColor(Color::rgba(0.1, 0.2, 0.6, 1)); }, false},
        {"another text", [](TextField& f) { f.setText("12.50"); }, true},
        {"a text wider than the field", [](TextField& f) { f.setText("A description much wider than the field"); },
         true},
        {"another font", [](TextField& f) { f.setFont(Font::fontWithName("HelveticaNeue-Bold", 15)); }, true},
        {"another colour", [](TextField& f) { f.setTextColor(Color::redColor()); }, true},
        {"centred", [](TextField& f) { f.setTextAlignment(TextAlignment::Center); }, true},
        {"narrower", [](TextField& f) { f.setFrame(Rect(0, 0, 60, 30)); }, true},
        {"secure", [](TextField& f) { f.setSecureTextEntry(true); }, true},
        {"shrinking to fit",
         [](TextField& f) {
             f.setText("A description much wider than the field");
             f.setAdjustsFontSizeToFitWidth(true);
             f.setMinimumFontSize(8);
         },
         true, true},
        {"attributed", [&](TextField& f) { f.setAttributedText(bold()); }, true},
    };
    const auto make = [] {
        auto field = View::create<TextField>(Rect(0, 0, 120, 30));
        field->setBackgroundColor(Color::whiteColor());
        field->setFont(Font::fontWithName("HelveticaNeue", 15));
        field->setTextColor(Color::rgba(0.1, 0.2, 0.6, 1));
        field->setText("IT00042");
        return field;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto drawn = make();
        ASSERT_NE(snapshotOfView(*drawn, 1), nullptr);
        c.change(*drawn);
        ImagePtr again = snapshotOfView(*drawn, 1);  // may lay out again
        const std::uint64_t before = TextLayout::madeCount();
        ImagePtr third = snapshotOfView(*drawn, 1);
        const std::uint64_t madeByThird = TextLayout::madeCount() - before;
        if (!c.measuredAtEachDrawing) {
            EXPECT_EQ(madeByThird, 0u) << "drawn again unchanged";
        }

        auto fresh = make();
        c.change(*fresh);
        ImagePtr expected = snapshotOfView(*fresh, 1);
        ASSERT_NE(again, nullptr);
        ASSERT_NE(third, nullptr);
        ASSERT_NE(expected, nullptr);
        EXPECT_EQ(again->pixels(), expected->pixels()) << "the kept layout draws what a new one draws";
        EXPECT_EQ(third->pixels(), expected->pixels());

        // Whether the change itself made a layout: a field changed after its first drawing, drawn once.
        auto counted = make();
        ASSERT_NE(snapshotOfView(*counted, 1), nullptr);
        c.change(*counted);
        const std::uint64_t beforeChange = TextLayout::madeCount();
        ASSERT_NE(snapshotOfView(*counted, 1), nullptr);
        const std::uint64_t made = TextLayout::madeCount() - beforeChange;
        if (c.laysOutAgain)
            EXPECT_GT(made, 0u);
        else
            EXPECT_EQ(made, 0u);
    }
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
