// What editing looks like: a text field or text view being edited draws its caret (blinking only where a host turns
// blinking on) or its selection in the tint colour, a field narrower than its text shows the part around the caret,
// and a text view scrolls the caret's line into view.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "UiTestSupport.h"
#include "ns/Clock.h"
#include "ns/RunLoop.h"
#include "ui/EventInjector.h"
#include "ui/ImageRenderer.h"
#include "ui/Keyboard.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace ui;

namespace {

// The columns (of the window, at scale 1) in the rows [top, bottom) that hold the tint colour (the caret: strong
// blue, little red) or the faded tint of a selection over white (light blue).
struct Columns {
    int first{-1};
    int last{-1};
    int count{0};
};
Columns tinted(const Image& image, int top, int bottom, bool faded) {
    Columns c;
    for (int x = 0; x < image.pixelWidth(); ++x) {
        bool hit = false;
        for (int y = top; y < bottom && !hit; ++y) {
            ColorPtr p = image.colorAtPixel(x, y);
            hit = faded ? (p->blue() > 0.95 && p->red() > 0.6 && p->red() < 0.85)
                        : (p->blue() > 0.8 && p->red() < 0.3 && p->green() < 0.6);
        }
        if (!hit) continue;
        if (c.first < 0) c.first = x;
        c.last = x;
        ++c.count;
    }
    return c;
}

// The rows (of the window, at scale 1) in the columns [left, right) that hold the caret's tint colour.
struct Rows {
    int first{-1};
    int last{-1};
};
Rows caretRows(const Image& image, int left, int right) {
    Rows r;
    for (int y = 0; y < image.pixelHeight(); ++y) {
        bool hit = false;
        for (int x = left; x < right && !hit; ++x) {
            ColorPtr p = image.colorAtPixel(x, y);
            hit = p->blue() > 0.8 && p->red() < 0.3 && p->green() < 0.6;
        }
        if (!hit) continue;
        if (r.first < 0) r.first = y;
        r.last = y;
    }
    return r;
}

class TextCaretTest : public ::testing::Test {
protected:
    void SetUp() override {
        ns::Clock::setCurrent(clock);
        window = View::create<Window>(Rect(0, 0, 300, 300));
        window->setBackgroundColor(Color::whiteColor());
        window->makeKeyAndVisible();
        field = View::create<TextField>(Rect(20, 20, 120, 30));
        field->setFont(Font::systemFontOfSize(17));
        window->addSubview(field);
    }
    void TearDown() override {
        TextField::setCaretBlinkingEnabled(false);
        if (auto r = Responder::currentFirstResponder()) r->resignFirstResponder();
        Keyboard::sharedKeyboard().hide(0);
        ns::RunLoop::main().runUntilIdle();
        ns::Clock::setCurrent(nullptr);
    }
    ImagePtr shot() {
        window->layoutIfNeeded();
        return ImageRenderer(window->bounds().size, 1, true).image([&](GraphicsContext& c) {
            window->layer()->renderInContext(c);
        });
    }
    Columns fieldCaret() { return tinted(*shot(), 20, 50, false); }

    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
    std::shared_ptr<Window> window;
    std::shared_ptr<TextField> field;
};

}  // namespace

TEST_F(TextCaretTest, AFieldShowsItsCaretOnlyWhileEditing) {
    EXPECT_EQ(fieldCaret().count, 0) << "not editing";
    ASSERT_TRUE(field->becomeFirstResponder());
    Columns empty = fieldCaret();
    ASSERT_GT(empty.count, 0) << "an empty field being edited shows where typing goes";
    EXPECT_LE(empty.last - empty.first, 3);
    EXPECT_LT(empty.first, 26);

    EventInjector::typeText("Abc");
    Columns typed = fieldCaret();
    ASSERT_GT(typed.count, 0);
    EXPECT_GT(typed.first, empty.first + 15) << "after the typed text";
    field->resignFirstResponder();
    EXPECT_EQ(fieldCaret().count, 0);
}

// The caret of an empty field stands where the caret of a typed character stands: on the line, in the middle of a
// tall field (centred and secret, as a password box is), never down across the field's lower edge.
TEST_F(TextCaretTest, AnEmptyFieldsCaretStandsOnTheLineATypedOneWould) {
    auto box = View::create<TextField>(Rect(20, 100, 200, 50));
    box->setFont(Font::systemFontOfSize(26));
    box->setTextAlignment(TextAlignment::Center);
    box->setSecureTextEntry(true);
    window->addSubview(box);
    ASSERT_TRUE(box->becomeFirstResponder());
    const Rows empty = caretRows(*shot(), 20, 220);
    ASSERT_GE(empty.first, 0) << "the empty field shows its caret";
    EventInjector::typeText("a");
    const Rows typed = caretRows(*shot(), 20, 220);
    ASSERT_GE(typed.first, 0);
    EXPECT_NEAR(empty.first, typed.first, 1);
    EXPECT_NEAR(empty.last, typed.last, 1);
    EXPECT_GE(empty.first, 100);
    EXPECT_LT(empty.last, 150) << "inside the field";
    EXPECT_NEAR((empty.first + empty.last) / 2.0, 125, 3) << "in its middle";
}

TEST_F(TextCaretTest, ALongTextShowsTheCaretsEndOfIt) {
    field->setText("Customer remarks that are much longer than the field");
    ASSERT_TRUE(field->becomeFirstResponder());
    Columns atEnd = fieldCaret();
    ASSERT_GT(atEnd.count, 0) << "the caret at the end is in view";
    EXPECT_GE(atEnd.last, 134) << "at the field's right side";
    EXPECT_LE(atEnd.last, 140);

    // The end of the text shows: the ink near the caret is the text's last word, not the start's.
    ImagePtr end = shot();
    field->setSelectedRange({0, 0});
    ImagePtr start = shot();
    Columns atStart = tinted(*start, 20, 50, false);
    ASSERT_GT(atStart.count, 0);
    EXPECT_LE(atStart.first, 24);
    bool differs = false;
    for (int x = 24; x < 130 && !differs; ++x)
        for (int y = 22; y < 48 && !differs; ++y)
            differs = std::abs(end->colorAtPixel(x, y)->red() - start->colorAtPixel(x, y)->red()) > 0.5;
    EXPECT_TRUE(differs) << "the shown part follows the caret";

    // Nothing is drawn beside the field.
    for (int y = 20; y < 50; ++y) EXPECT_TRUE(uitest::pixelIs(*end, 145, y, 1, 1, 1)) << y;
}

TEST_F(TextCaretTest, ASelectionIsHighlightedInsteadOfTheCaret) {
    field->setText("Selected text");
    ASSERT_TRUE(field->becomeFirstResponder());
    field->setSelectedRange({0, 8});
    ImagePtr image = shot();
    Columns selection = tinted(*image, 20, 50, true);
    ASSERT_GT(selection.count, 20) << "the faded tint behind the selected characters";
    EXPECT_LT(selection.first, 24);
    EXPECT_EQ(tinted(*image, 20, 50, false).count, 0) << "no caret with a selection";
}

TEST_F(TextCaretTest, CaretsBlinkOnTheClockWhereTurnedOnAndShowAgainOnTyping) {
    ASSERT_TRUE(field->becomeFirstResponder());
    EventInjector::typeText("A");
    EXPECT_GT(fieldCaret().count, 0);
    clock->advance(TextField::kCaretBlinkInterval * 1.5);
    EXPECT_GT(fieldCaret().count, 0) << "steady unless blinking is on";

    TextField::setCaretBlinkingEnabled(true);
    EventInjector::typeText("B");
    EXPECT_GT(fieldCaret().count, 0);
    clock->advance(TextField::kCaretBlinkInterval * 0.5);
    EXPECT_GT(fieldCaret().count, 0);
    clock->advance(TextField::kCaretBlinkInterval);
    EXPECT_EQ(fieldCaret().count, 0) << "off for the second half period";
    clock->advance(TextField::kCaretBlinkInterval);
    EXPECT_GT(fieldCaret().count, 0) << "and on again";
    clock->advance(TextField::kCaretBlinkInterval);
    EXPECT_EQ(fieldCaret().count, 0);
    EventInjector::typeText("C");
    EXPECT_GT(fieldCaret().count, 0) << "typing shows it at once";
}

TEST_F(TextCaretTest, ATextViewScrollsTheCaretIntoViewAndDrawsIt) {
    auto notes = View::create<TextView>(Rect(20, 100, 200, 80));
    notes->setFont(Font::systemFontOfSize(14));
    window->addSubview(notes);
    ASSERT_TRUE(notes->becomeFirstResponder());
    for (int i = 0; i < 12; ++i) EventInjector::typeText("Line " + std::to_string(i) + "\n");
    EventInjector::typeText("Last");
    window->layoutIfNeeded();
    EXPECT_GT(notes->contentOffset().y, 0) << "scrolled to the caret's line";
    EXPECT_NEAR(notes->contentOffset().y, notes->maximumContentOffset().y, 1) << "the last line at the bottom";
    Columns caret = tinted(*shot(), 100, 180, false);
    ASSERT_GT(caret.count, 0) << "the caret shows in the visible part";
    EXPECT_GT(caret.first, 40) << "after 'Last'";

    // Moving the caret to the start brings the first line back.
    notes->setSelectedRange({0, 0});
    notes->setNeedsLayout();
    window->layoutIfNeeded();
    EXPECT_EQ(notes->contentOffset().y, 0);
    // A finger may then scroll away from the caret: it stays where the finger left it.
    notes->setContentOffset({0, 40});
    window->layoutIfNeeded();
    EXPECT_EQ(notes->contentOffset().y, 40);
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
