// The text view's line limit and truncation (in its size, content size, intrinsic size and drawing) and its text
// geometry: positions from points, the styling and the word at a position, as link taps use them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "TestContainer.h"
#include "UiTestSupport.h"
#include "ns/Clock.h"
#include "ns/RunLoop.h"
#include "ui/EventInjector.h"
#include "ui/GestureRecognizer.h"
#include "ui/ImageRenderer.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutEngine.h"
#include "ui/TextLayout.h"
#include "ui/TextView.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace ui;

namespace {

constexpr const char* kFive = "one\ntwo\nthree\nfour\nfive";
constexpr const char* kLong =
    "By signing you accept the terms of the loyalty club, the processing of your data for the purposes stated, "
    "and the sending of offers by the channels you choose below.";

FontPtr font() { return Font::fontWithName("HelveticaNeue", 14); }

// A text view as the consent pages set theirs up: no insets, no padding, not editable.
std::shared_ptr<TextView> bareTextView(Rect frame, const std::string& text) {
    auto view = View::create<TextView>(frame);
    view->setFont(font());
    view->setEditable(false);
    view->setTextContainerInset({0, 0, 0, 0});
    view->textContainer().lineFragmentPadding = 0;
    view->setText(text);
    return view;
}

// The height of the text laid out without limits (lines broken at the width when above 0).
Float heightOf(const std::string& text, Float width = 0) {
    TextDefaults d;
    d.font = font();
    TextLayout layout(text, d);
    layout.setWidth(width);
    return std::ceil(layout.size().height);
}

std::string pngPath(const std::string& name) {
    const char* dir = std::getenv("ORVAN_PLATFORM_PNG_DIR");
    return std::string(dir ? dir : testsupport::tempDir()) + "/" + name + ".png";
}

// The lowest row (in points) with dark pixels, or -1.
int lowestInk(const Image& image) {
    for (int y = image.pixelHeight() - 1; y >= 0; --y)
        for (int x = 0; x < image.pixelWidth(); ++x) {
            const ColorPtr c = image.colorAtPixel(x, y);
            if (c && c->alpha() > 0.5 && c->red() < 0.5) return static_cast<int>(y / image.scale());
        }
    return -1;
}

ImagePtr render(View& view, const std::string& name) {
    view.layoutIfNeeded();
    const ImageRenderer renderer(view.bounds().size, 2, true);
    const auto actions = [&](GraphicsContext& c) {
        c.setFillColor(Color::whiteColor());
        c.fillRect(Rect({0, 0}, view.bounds().size));
        view.layer()->renderInContext(c);
    };
    renderer.writePNG(pngPath(name), actions);
    return renderer.image(actions);
}

}  // namespace

// The container's line limit bounds the size that fits, the content size and, for a view that does not scroll,
// the intrinsic height; a scrolling view has no intrinsic size.
TEST(TextViewGeometry, TheLineLimitBoundsEverySize) {
    struct Case {
        int maximumNumberOfLines;
        const char* shownText;  // what the limit leaves
    };
    const Case cases[] = {{0, kFive}, {3, "one\ntwo\nthree"}, {1, "one"}, {10, kFive}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maximumNumberOfLines);
        auto view = bareTextView(Rect(0, 0, 200, 40), kFive);
        view->textContainer().setMaximumNumberOfLines(c.maximumNumberOfLines);
        view->textContainer().setLineBreakMode(LineBreakMode::ByTruncatingTail);
        const Float expected = heightOf(c.shownText);
        EXPECT_EQ(view->sizeThatFits(Size(200, 0)), Size(200, expected));
        view->layoutIfNeeded();
        EXPECT_EQ(view->contentSize().height, expected);
        EXPECT_EQ(view->intrinsicContentSize().height, kNoIntrinsicMetric);
        view->setScrollEnabled(false);
        EXPECT_EQ(view->intrinsicContentSize(), Size(kNoIntrinsicMetric, expected));
    }
    // The insets add to the height; without a width the widest line gives the width.
    auto inset = bareTextView(Rect(0, 0, 200, 40), "one\ntwo");
    inset->setTextContainerInset({4, 3, 6, 5});
    inset->textContainer().lineFragmentPadding = 2;
    const Size fits = inset->sizeThatFits(Size(0, 0));
    EXPECT_EQ(fits.height, heightOf("one\ntwo") + 10);
    EXPECT_GT(fits.width, 12);
    EXPECT_LT(fits.width, 100);
}

// A view that does not scroll takes its text's height from the layout, within its line limit, and follows later
// changes of the limit and of its width.
TEST(TextViewGeometry, ANonScrollingViewSizesItselfToItsText) {
    auto container = View::create(Rect(0, 0, 300, 400));
    auto view = bareTextView(Rect(), kLong);
    view->setScrollEnabled(false);
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    container->addSubview(view);
    view->topAnchor().constraintEqualToAnchor(container->topAnchor(), 10)->setActive(true);
    view->leadingAnchor().constraintEqualToAnchor(container->leadingAnchor(), 10)->setActive(true);
    auto width = view->widthAnchor().constraintEqualToConstant(280);
    width->setActive(true);
    view->textContainer().setMaximumNumberOfLines(3);
    view->textContainer().setLineBreakMode(LineBreakMode::ByTruncatingTail);
    container->layoutIfNeeded();
    const Float threeLines = heightOf("a\nb\nc");
    EXPECT_EQ(view->frame().height(), threeLines);

    view->textContainer().setMaximumNumberOfLines(0);
    container->layoutIfNeeded();
    EXPECT_EQ(view->frame().height(), heightOf(kLong, 280));
    EXPECT_GT(view->frame().height(), threeLines);

    width->setConstant(140);
    container->layoutIfNeeded();
    EXPECT_EQ(view->frame().height(), heightOf(kLong, 140));
}

// A view that sets its inset again while it lays out (as the themed text views do) still settles in one pass: the
// same inset changes nothing, a different one sizes the view anew.
TEST(TextViewGeometry, SettingTheSameInsetWhileLayingOutSettles) {
    struct InsetResettingTextView : TextView {
        EdgeInsets inset{4, 0, 4, 0};
        void layoutSubviews() override {
            TextView::layoutSubviews();
            setTextContainerInset(inset);
        }
    };
    auto container = View::create(Rect(0, 0, 300, 400));
    auto view = View::create<InsetResettingTextView>(Rect());
    view->setFont(font());
    view->setText(kLong);
    view->setScrollEnabled(false);
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    container->addSubview(view);
    view->topAnchor().constraintEqualToAnchor(container->topAnchor())->setActive(true);
    view->leadingAnchor().constraintEqualToAnchor(container->leadingAnchor())->setActive(true);
    view->widthAnchor().constraintEqualToConstant(280)->setActive(true);
    container->layoutIfNeeded();
    const Float height = view->frame().height();

    view->setText(std::string(kLong) + " " + kLong);
    const auto visits = LayoutEngine::visitCount();
    container->layoutIfNeeded();
    // Two views, a few rounds at most; a pass that never settles runs to its limit of rounds.
    EXPECT_LT(LayoutEngine::visitCount() - visits, 4u * 2u);
    EXPECT_GT(view->frame().height(), height);

    view->inset = EdgeInsets{20, 0, 20, 0};
    view->setNeedsLayout();
    container->layoutIfNeeded();
    container->layoutIfNeeded();
    EXPECT_EQ(view->frame().height(), view->sizeThatFits(Size(280, 0)).height);
}

// Drawing keeps to the line limit, and a view that does not scroll and truncates stops at its own height.
TEST(TextViewGeometry, DrawingKeepsToTheLimitAndTheHeight) {
    auto limited = bareTextView(Rect(0, 0, 240, 200), kLong);
    limited->textContainer().setMaximumNumberOfLines(2);
    limited->textContainer().setLineBreakMode(LineBreakMode::ByTruncatingTail);
    const ImagePtr two = render(*limited, "textview-two-lines");
    const int lowest = lowestInk(*two);
    EXPECT_GT(lowest, heightOf("a") - 2);
    EXPECT_LT(lowest, heightOf("a\nb"));

    auto unlimited = bareTextView(Rect(0, 0, 240, heightOf("a\nb\nc")), kLong);
    unlimited->setScrollEnabled(false);
    unlimited->textContainer().setLineBreakMode(LineBreakMode::ByTruncatingTail);
    const ImagePtr three = render(*unlimited, "textview-own-height");
    EXPECT_GT(lowestInk(*three), heightOf("a\nb") - 2);
    EXPECT_LT(lowestInk(*three), heightOf("a\nb\nc"));
}

// Positions between characters and characters under points, in UTF-16 code units, for points on, beside and
// below the text, and in a scrolled view.
TEST(TextViewGeometry, PositionsAndCharactersAtPoints) {
    const std::string text = "\xF0\x9F\x98\x80 Read the terms\nsecond line";
    auto view = bareTextView(Rect(0, 0, 300, 200), text);
    TextDefaults d;
    d.font = font();
    TextLayout reference(text, d);
    reference.setWidth(300);
    // The middle of the character at a UTF-16 index, and a point a little left and right of it.
    auto middle = [&](std::size_t index, std::size_t next) {
        const Rect a = reference.caretRectForOffset(index), b = reference.caretRectForOffset(next);
        return Point((a.minX() + b.minX()) / 2, a.minY() + a.height() / 2);
    };
    const Point t = middle(12, 13);  // the "t" of "terms"
    EXPECT_EQ(view->characterIndexForPoint(Point(t.x - 1, t.y)), 12u);
    EXPECT_EQ(view->characterIndexForPoint(Point(t.x + 1, t.y)), 12u);
    EXPECT_EQ(view->closestPositionToPoint(Point(t.x - 1, t.y)).offset, 12u);
    EXPECT_EQ(view->closestPositionToPoint(Point(t.x + 1, t.y)).offset, 13u);
    // The emoji is two code units: the position after it is 2.
    const Point emoji = middle(0, 2);
    EXPECT_EQ(view->closestPositionToPoint(Point(emoji.x + 2, emoji.y)).offset, 2u);
    // Beside the first line: its end; below the text: the last line.
    EXPECT_EQ(view->closestPositionToPoint(Point(290, t.y)).offset, 17u);
    EXPECT_EQ(view->closestPositionToPoint(Point(0, 190)).offset, 18u);
    EXPECT_EQ(view->closestPositionToPoint(Point(-50, -50)).offset, 0u);

    // Scrolled: the view's coordinates include the offset.
    auto scrolled = bareTextView(Rect(0, 0, 300, 40), std::string("1\n2\n3\n4\n") + text);
    scrolled->layoutIfNeeded();
    const Float line = heightOf("a\nb") - heightOf("a");
    scrolled->setContentOffset(Point(0, 4 * line));
    EXPECT_EQ(scrolled->characterIndexForPoint(Point(t.x, 4 * line + t.y)), 8u + 12u);

    auto empty = bareTextView(Rect(0, 0, 300, 40), "");
    EXPECT_EQ(empty->closestPositionToPoint(Point(10, 10)).offset, 0u);
    EXPECT_EQ(empty->characterIndexForPoint(Point(10, 10)), 0u);
}

// The tokenizer's ranges: words (letters, digits, marks, joining apostrophes), characters (whole surrogate
// pairs), paragraphs and the document, read forward or backward from a position.
TEST(TextViewGeometry, RangesEnclosingAPosition) {
    // "Don't stop, nai¨ve 42x 😀emoji\nline two" with a combining diaeresis.
    const std::string text = "Don't stop, nai\xCC\x88ve 42x \xF0\x9F\x98\x80"
                             "emoji\nline two";
    auto view = bareTextView(Rect(0, 0, 300, 100), text);
    struct Case {
        std::size_t offset;
        TextGranularity granularity;
        TextLayoutDirection direction;
        std::optional<ns::Range> expected;
    };
    using G = TextGranularity;
    using D = TextLayoutDirection;
    const Case cases[] = {
        {0, G::Word, D::Right, ns::Range{0, 5}},     // "Don't"
        {3, G::Word, D::Right, ns::Range{0, 5}},     // on the apostrophe
        {5, G::Word, D::Right, std::nullopt},        // on the space
        {5, G::Word, D::Left, ns::Range{0, 5}},      // the word before it
        {10, G::Word, D::Right, std::nullopt},       // the comma
        {14, G::Word, D::Right, ns::Range{12, 6}},   // "nai¨ve", the mark inside
        {19, G::Word, D::Down, ns::Range{19, 3}},    // "42x"
        {23, G::Word, D::Right, std::nullopt},       // the emoji
        {24, G::Word, D::Right, std::nullopt},       // inside the emoji's pair
        {25, G::Word, D::Right, ns::Range{25, 5}},   // "emoji"
        {25, G::Word, D::Left, std::nullopt},        // the emoji before it
        {24, G::Character, D::Right, ns::Range{23, 2}},
        {33, G::Paragraph, D::Right, ns::Range{31, 8}},
        {30, G::Paragraph, D::Right, std::nullopt},  // the line break
        {30, G::Line, D::Left, ns::Range{0, 30}},
        {7, G::Document, D::Right, ns::Range{0, 39}},
        {39, G::Word, D::Right, std::nullopt},       // at the end
        {39, G::Word, D::Left, ns::Range{36, 3}},
        {0, G::Word, D::Left, std::nullopt},
        {400, G::Word, D::Right, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        const std::optional<TextRange> range = view->rangeEnclosingPosition({c.offset}, c.granularity, c.direction);
        ASSERT_EQ(range.has_value(), c.expected.has_value());
        if (!range) continue;
        EXPECT_EQ(view->offsetFromPosition(view->beginningOfDocument(), range->start), c.expected->location);
        EXPECT_EQ(view->offsetFromPosition(range->start, range->end), c.expected->length);
    }
    EXPECT_EQ(view->endOfDocument().offset, 39u);
    EXPECT_EQ(view->positionFromPosition({3}, -3), TextPosition{0});
    EXPECT_EQ(view->positionFromPosition({3}, -4), std::nullopt);
    EXPECT_EQ(view->positionFromPosition({3}, 36), TextPosition{39});
    EXPECT_EQ(view->positionFromPosition({3}, 37), std::nullopt);
    EXPECT_EQ(view->offsetFromPosition({9}, {2}), -7);
    EXPECT_EQ(view->textRangeFromPosition({9}, {2}), (TextRange{{2}, {9}}));
    EXPECT_EQ(view->textRangeFromPosition({900}, {30}), (TextRange{{30}, {39}}));
}

// The styling at a position: the character's attributes over the view's font and colour.
TEST(TextViewGeometry, StylingAtAPosition) {
    auto view = bareTextView(Rect(0, 0, 300, 100), "");
    const ColorPtr red = Color::redColor();
    ns::AttributedString text("see terms");
    text.addAttribute(kLinkAttributeName, ns::Value("https://example.org/t"), {4, 5});
    text.addAttribute(kUnderlineStyleAttributeName, ns::Value(ns::kUnderlineStyleSingle), {4, 5});
    text.addAttribute(kForegroundColorAttributeName, ns::Value(red), {4, 5});
    view->setAttributedText(text);
    const ns::Value plain = view->textStylingAtPosition({1}, TextStorageDirection::Forward);
    EXPECT_EQ(plain[kFontAttributeName].objectAs<Font>(), view->font());
    EXPECT_EQ(plain[kForegroundColorAttributeName].objectAs<Color>(), view->textColor());
    EXPECT_TRUE(plain[kLinkAttributeName].isNil());

    const ns::Value forward = view->textStylingAtPosition({4}, TextStorageDirection::Forward);
    EXPECT_EQ(forward[kLinkAttributeName].string(), "https://example.org/t");
    EXPECT_EQ(forward[kUnderlineStyleAttributeName].integerValue(), ns::kUnderlineStyleSingle);
    EXPECT_EQ(forward[kForegroundColorAttributeName].objectAs<Color>(), red);
    EXPECT_TRUE(view->textStylingAtPosition({4}, TextStorageDirection::Backward)[kLinkAttributeName].isNil());
    EXPECT_FALSE(view->textStylingAtPosition({9}, TextStorageDirection::Backward)[kLinkAttributeName].isNil());
    EXPECT_TRUE(view->textStylingAtPosition({9}, TextStorageDirection::Forward)[kLinkAttributeName].isNil());
    EXPECT_TRUE(view->textStylingAtPosition({0}, TextStorageDirection::Backward)[kLinkAttributeName].isNil());
    EXPECT_EQ(view->textStorage(), text);
}

// A link tap as the consent screens handle it: a tap recogniser on a text view that does not scroll, the
// closest position to the tap, the styling there, and the word around it.
TEST(TextViewGeometry, ATappedLinkIsFoundWithItsWord) {
    ns::Clock::setCurrent(std::make_shared<ns::ManualClock>());
    auto window = View::create<Window>(Rect(0, 0, 320, 200));
    window->makeKeyAndVisible();
    ns::AttributedString text("Please read the terms and conditions here.");
    text.addAttribute(kLinkAttributeName, ns::Value("https://example.org/terms"), {16, 20});
    text.addAttribute(kUnderlineStyleAttributeName, ns::Value(ns::kUnderlineStyleSingle), {16, 20});
    auto view = bareTextView(Rect(10, 20, 300, 100), "");
    view->setAttributedText(text);
    view->setSelectable(false);
    window->addSubview(view);
    std::string tappedLink;
    std::optional<ns::Range> tappedWord;
    auto tap = GestureRecognizer::create<TapGestureRecognizer>();
    tap->addAction([&](GestureRecognizer& recognizer) {
        if (recognizer.state() != GestureRecognizerState::Ended) return;
        const TextPosition position = view->closestPositionToPoint(recognizer.locationInView(view.get()));
        const ns::Value styling = view->textStylingAtPosition(position, TextStorageDirection::Forward);
        if (styling[kLinkAttributeName].isNil() || styling[kUnderlineStyleAttributeName].isNil()) return;
        tappedLink = styling[kLinkAttributeName].string();
        if (auto word = view->rangeEnclosingPosition(position, TextGranularity::Word, TextLayoutDirection::Right))
            tappedWord = ns::Range{static_cast<std::size_t>(view->offsetFromPosition(view->beginningOfDocument(),
                                                                                     word->start)),
                                   static_cast<std::size_t>(view->offsetFromPosition(word->start, word->end))};
    });
    view->addGestureRecognizer(tap);
    TextDefaults d;
    d.font = font();
    TextLayout reference(text, d);
    reference.setWidth(300);
    const Rect c = reference.caretRectForOffset(26);  // the "c" of "conditions"
    EventInjector::tap(*window, Point(10 + c.minX() + 1, 20 + c.minY() + c.height() / 2));
    EXPECT_EQ(tappedLink, "https://example.org/terms");
    ASSERT_TRUE(tappedWord.has_value());
    EXPECT_EQ(*tappedWord, (ns::Range{26, 10}));

    tappedLink.clear();
    const Rect p = reference.caretRectForOffset(1);  // "Please", no link
    EventInjector::tap(*window, Point(10 + p.minX() + 1, 20 + p.minY() + p.height() / 2));
    EXPECT_EQ(tappedLink, "");
    window.reset();
    ns::RunLoop::main().runUntilIdle();
    ns::Clock::setCurrent(nullptr);
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
