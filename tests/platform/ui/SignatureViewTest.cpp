// The signature pad driven by injected touches: dots and strokes, the delegate's two calls, clearing, and the
// drawing as the pad shows it and as an image.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "TestContainer.h"
#include "UiTestSupport.h"
#include "ns/Clock.h"
#include "ns/RunLoop.h"
#include "ui/EventInjector.h"
#include "ui/ImageRenderer.h"
#include "ui/ScrollView.h"
#include "ui/SignatureView.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace ui;

namespace {

class RecordingDelegate : public SignatureViewDelegate {
public:
    std::vector<std::string> calls;
    void signatureViewDidChangeSigned(SignatureView& view, bool isSigned) override {
        calls.push_back(isSigned ? "signed" : "empty");
        signedWhenTold = view.isSigned();
    }
    void signatureViewDidEndStroke(SignatureView& view) override {
        calls.push_back("end");
        strokesAtEnd = view.strokes().size();
    }
    bool signedWhenTold{false};
    std::size_t strokesAtEnd{0};
};

// Where the test's pictures go: ORVAN_PLATFORM_PNG_DIR when set (to look at them), else a temporary folder.
std::string pngPath(const std::string& name) {
    const char* dir = std::getenv("ORVAN_PLATFORM_PNG_DIR");
    return std::string(dir ? dir : testsupport::tempDir()) + "/" + name + ".png";
}

class SignatureViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        ns::Clock::setCurrent(clock);
        window = View::create<Window>(Rect(0, 0, 400, 300));
        window->setBackgroundColor(Color::whiteColor());
        window->makeKeyAndVisible();
        pad = View::create<SignatureView>(Rect(20, 40, 300, 150));
        window->addSubview(pad);
        pad->setDelegate(delegate);
    }
    void TearDown() override {
        window.reset();
        ns::RunLoop::main().runUntilIdle();
        ns::Clock::setCurrent(nullptr);
    }
    // The window drawn at one pixel a point.
    ImagePtr drawWindow(const std::string& name) {
        window->layoutIfNeeded();
        const ImageRenderer renderer(window->bounds().size, 1, true);
        const auto actions = [&](GraphicsContext& c) { window->layer()->renderInContext(c); };
        renderer.writePNG(pngPath(name), actions);
        return renderer.image(actions);
    }
    static bool isInk(const Image& image, Point p) {
        const ColorPtr c = image.colorAtPixel(static_cast<int>(p.x), static_cast<int>(p.y));
        // Anti-aliased ink: clearly darker than the paper.
        return c && (c->red() + c->green() + c->blue()) / 3 < 0.7;
    }

    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
    std::shared_ptr<Window> window;
    std::shared_ptr<SignatureView> pad;
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
};

}  // namespace

// Only the first mark on an empty pad signs it; every mark, dot or stroke, ends with the stroke call.
TEST_F(SignatureViewTest, TheFirstMarkSignsAndEveryMarkEnds) {
    EXPECT_FALSE(pad->isSigned());
    EventInjector::tap(*window, {60, 80});
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"signed", "end"}));
    EXPECT_TRUE(delegate->signedWhenTold);
    ASSERT_EQ(pad->strokes().size(), 1u);
    EXPECT_EQ(pad->strokes()[0], (std::vector<Point>{{40, 40}}));  // a dot, in the pad's coordinates

    EventInjector::drag(*window, {{60, 120}, {120, 130}, {200, 110}, {260, 140}});
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"signed", "end", "end"}));
    EXPECT_EQ(delegate->strokesAtEnd, 2u);
    ASSERT_EQ(pad->strokes().size(), 2u);
    EXPECT_EQ(pad->strokes()[1].front(), Point(40, 80));
    EXPECT_EQ(pad->strokes()[1].back(), Point(240, 100));
    EXPECT_TRUE(pad->isSigned());
}

// "Signed" is told when the stroke begins, before the finger lifts; a touch taken over (cancelled) still ends
// the stroke and keeps it.
TEST_F(SignatureViewTest, SignedIsToldWhenTheStrokeBeginsAndACancelledStrokeEnds) {
    TouchPtr touch = EventInjector::touchDown(*window, {100, 100});
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"signed"}));
    EventInjector::touchMove(*window, touch, {150, 110});
    EventInjector::touchCancel(*window, touch);
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"signed", "end"}));
    ASSERT_EQ(pad->strokes().size(), 1u);
    EXPECT_EQ(pad->strokes()[0].size(), 2u);
}

// A second finger put down while one draws adds nothing; its lifting ends nothing.
TEST_F(SignatureViewTest, ASecondFingerDoesNotDraw) {
    TouchPtr first = EventInjector::touchDown(*window, {100, 100});
    TouchPtr second = EventInjector::touchDown(*window, {200, 150});
    EventInjector::touchMove(*window, second, {220, 160});
    EventInjector::touchUp(*window, second);
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"signed"}));
    EventInjector::touchMove(*window, first, {120, 120});
    EventInjector::touchUp(*window, first);
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"signed", "end"}));
    ASSERT_EQ(pad->strokes().size(), 1u);
    EXPECT_EQ(pad->strokes()[0], (std::vector<Point>{{80, 60}, {100, 80}}));
}

// Clearing reports "empty" once; clearing an empty pad reports nothing; a stroke under way when the pad is cleared
// is dropped, and the next mark signs again.
TEST_F(SignatureViewTest, ClearingReportsEmptyOnceAndDropsAStrokeUnderWay) {
    pad->clear();
    EXPECT_TRUE(delegate->calls.empty());

    EventInjector::drag(*window, {{60, 80}, {160, 90}});
    pad->clear();
    pad->clear();
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"signed", "end", "empty"}));
    EXPECT_FALSE(pad->isSigned());
    EXPECT_EQ(pad->signatureImage(), nullptr);

    TouchPtr touch = EventInjector::touchDown(*window, {100, 100});
    pad->clear();
    EventInjector::touchMove(*window, touch, {150, 120});
    EventInjector::touchUp(*window, touch);
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"signed", "end", "empty", "signed", "empty"}));
    EXPECT_TRUE(pad->strokes().empty());

    EventInjector::tap(*window, {100, 100});
    EXPECT_EQ(delegate->calls.back(), "end");
    EXPECT_EQ(delegate->calls[delegate->calls.size() - 2], "signed");
}

// The pad is drawn with its strokes; the image is the drawing at the pad's size and scale 1, on the pad's
// background, or on white where the pad has none, so that a JPEG of it shows the ink.
TEST_F(SignatureViewTest, TheDrawingShowsInRendersAndInTheImage) {
    EXPECT_EQ(pad->signatureImage(), nullptr);
    EventInjector::drag(*window, {{60, 80}, {110, 100}, {160, 80}, {210, 100}, {260, 80}});
    EventInjector::tap(*window, {300, 160});

    const ImagePtr screen = drawWindow("signature-pad");
    EXPECT_TRUE(isInk(*screen, {60, 80}));
    EXPECT_TRUE(isInk(*screen, {260, 80}));
    EXPECT_TRUE(isInk(*screen, {300, 160}));  // the dot
    EXPECT_FALSE(isInk(*screen, {60, 160}));

    const ImagePtr image = pad->signatureImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->size(), Size(300, 150));
    EXPECT_EQ(image->scale(), 1);
    EXPECT_TRUE(isInk(*image, {40, 40}));
    EXPECT_TRUE(isInk(*image, {280, 120}));
    EXPECT_TRUE(uitest::pixelIs(*image, 150, 140, 1, 1, 1));

    const ImagePtr jpeg = Image::imageWithData(image->jpegRepresentation(0.0));
    ASSERT_NE(jpeg, nullptr);
    EXPECT_EQ(jpeg->size(), Size(300, 150));
    EXPECT_TRUE(uitest::pixelIs(*jpeg, 150, 140, 1, 1, 1, 1, 0.15));

    pad->setBackgroundColor(Color::rgba(0.9, 0.9, 0.8));
    EXPECT_TRUE(uitest::pixelIs(*pad->signatureImage(), 150, 140, 0.9, 0.9, 0.8));

    // A width with a fraction (a pad sized by a share of its page): the picture's last column is paper too, not a
    // transparent one that a JPEG turns into a dark edge.
    pad->setBackgroundColor(nullptr);
    pad->setFrame(Rect(20, 40, 300.4, 150.6));
    const ImagePtr odd = Image::imageWithData(pad->signatureImage()->jpegRepresentation(0.0));
    ASSERT_NE(odd, nullptr);
    ASSERT_EQ(odd->pixelWidth(), 301);
    ASSERT_EQ(odd->pixelHeight(), 151);
    EXPECT_TRUE(uitest::pixelIs(*odd, 300, 75, 1, 1, 1, 1, 0.15));
    EXPECT_TRUE(uitest::pixelIs(*odd, 150, 150, 1, 1, 1, 1, 0.15));
}

// The delegate is held weakly: once its owner lets it go, marks and clearing tell nobody.
TEST_F(SignatureViewTest, TheDelegateIsHeldWeakly) {
    std::weak_ptr<RecordingDelegate> weak = delegate;
    delegate.reset();
    EXPECT_TRUE(weak.expired());
    EventInjector::drag(*window, {{60, 80}, {160, 90}});
    pad->clear();
    EXPECT_FALSE(pad->isSigned());
}

// What a scroll view tells its delegate.
class ScrollRecorder : public ScrollViewDelegate {
public:
    std::vector<std::string> log;
    void scrollViewWillBeginDragging(ScrollView&) override { log.push_back("willBeginDragging"); }
    void scrollViewDidEndDragging(ScrollView&, bool) override { log.push_back("didEndDragging"); }
};

// A pad in a page that scrolls both ways: a stroke drawn across it in any direction, with many movements, keeps every
// point the finger passed through and leaves the page where it was (no drag, no deceleration afterwards, no
// tracking left behind); the stroke's end and the whole drawing are told. A pad that takes no touches (a stored or
// online signature shown read-only) leaves the same pan to the page, which scrolls.
TEST_F(SignatureViewTest, InAScrollingPageAStrokeKeepsEveryPointAndThePageStays) {
    auto scroll = View::create<ScrollView>(Rect(0, 0, 400, 300));
    scroll->setContentSize(Size(800, 900));
    scroll->setContentOffset({0, 200});
    auto recorder = std::make_shared<ScrollRecorder>();
    scroll->setDelegate(recorder);
    window->addSubview(scroll);
    auto inner = View::create<SignatureView>(Rect(20, 240, 300, 150));  // shown at (20, 40) in the window
    scroll->addSubview(inner);
    auto innerDelegate = std::make_shared<RecordingDelegate>();
    inner->setDelegate(innerDelegate);

    struct Case {
        const char* name;
        Point from, to;
        Float wave;  // a sideways swing along the way, so the stroke is no straight line
    };
    const Case cases[] = {
        {"down", {60, 50}, {80, 180}, 0},
        {"up", {200, 180}, {180, 50}, 0},
        {"sideways", {30, 100}, {310, 110}, 0},
        {"zigzag", {40, 60}, {300, 170}, 25},
    };
    std::size_t strokes = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Point> path;
        for (int i = 0; i <= 40; ++i) {
            const Float t = i / 40.0;
            path.push_back(
                {c.from.x + (c.to.x - c.from.x) * t + c.wave * std::sin(t * 12), c.from.y + (c.to.y - c.from.y) * t});
        }
        EventInjector::drag(*window, path, 0.008);
        EventInjector::wait(1);
        ++strokes;
        ASSERT_EQ(inner->strokes().size(), strokes);
        std::vector<Point> expected;
        for (const Point& p : path) expected.push_back(inner->convertPointFromView(p, nullptr));
        EXPECT_EQ(inner->strokes().back(), expected) << "every point of the stroke";
        EXPECT_EQ(innerDelegate->calls.back(), "end");
        EXPECT_EQ(innerDelegate->strokesAtEnd, strokes);
        EXPECT_EQ(scroll->contentOffset(), Point(0, 200)) << "the page stays";
        EXPECT_TRUE(recorder->log.empty());
        EXPECT_FALSE(scroll->isTracking());
        EXPECT_FALSE(scroll->isDragging());
        EXPECT_FALSE(scroll->isDecelerating());
    }
    EXPECT_EQ(std::count(innerDelegate->calls.begin(), innerDelegate->calls.end(), "signed"), 1);

    inner->setUserInteractionEnabled(false);
    EventInjector::drag(*window, {{100, 150}, {100, 130}, {100, 110}, {100, 90}}, 0.05);
    EXPECT_EQ(inner->strokes().size(), strokes);
    EXPECT_EQ(scroll->contentOffset(), Point(0, 260)) << "the page scrolls over a pad that takes no touches";
    EXPECT_EQ(recorder->log, (std::vector<std::string>{"willBeginDragging", "didEndDragging"}));
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
