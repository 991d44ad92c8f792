// The hosts: the offscreen host playing a device and rendering the key window to PNG and PDF, and the desktop
// window host under SDL's offscreen video driver, fed with SDL events as a person's mouse and keyboard would.
#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <gtest/gtest.h>
#include <poppler.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "UiTestSupport.h"
#include "host/OffscreenHost.h"
#include "host/WindowHost.h"
#include "ns/Clock.h"
#include "ns/Dispatch.h"
#include "ns/ProcessInfo.h"
#include "ns/RunLoop.h"
#include "ns/Timer.h"
#include "ui/Application.h"
#include "ui/BezierPath.h"
#include "ui/Button.h"
#include "ui/DatePicker.h"
#include "ui/Device.h"
#include "ui/GestureRecognizer.h"
#include "ui/GraphicsContext.h"
#include "ui/ImageRenderer.h"
#include "ui/ImageView.h"
#include "ui/KeyPress.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/PanelEdgeView.h"
#include "ui/Responder.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "ui/SignatureView.h"
#include "ui/TextField.h"
#include "ui/TextInput.h"
#include "ui/TextView.h"
#include "ui/VectorAnimationView.h"
#include "ui/ViewController.h"
#include "ui/VisualEffectView.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace ui;
using ui::host::HostConfiguration;
using uitest::pixelIs;

namespace {

// A red square image of 20 x 20 points at scale 1.
ImagePtr redSquare() {
    std::vector<std::uint32_t> pixels(20 * 20, 0xFFFF0000u);
    return Image::fromPixels(20, 20, 1, std::move(pixels));
}

// A small screen: a white window with a blue view, a label, an image view and a green triangle layer.
//   blue view   (10, 10) 60 x 40
//   label       (10, 60) 200 x 30   "Receipt 42"
//   image view  (100, 10) 20 x 20   red
//   triangle    (150, 10)-(190, 10)-(150, 50), filled green
std::shared_ptr<Window> smallScreen(Rect bounds) {
    auto window = View::create<Window>(bounds);
    window->setBackgroundColor(Color::whiteColor());
    auto blue = View::create(Rect(10, 10, 60, 40));
    blue->setBackgroundColor(Color::blueColor());
    window->addSubview(blue);
    auto label = View::create<Label>(Rect(10, 60, 200, 30));
    label->setText("Receipt 42");
    label->setTextColor(Color::blackColor());
    window->addSubview(label);
    window->addSubview(View::create<ImageView>(Rect(100, 10, 20, 20), redSquare()));
    auto triangle = ShapeLayer::create();
    auto path = BezierPath::create();
    path->moveTo({150, 10});
    path->lineTo({190, 10});
    path->lineTo({150, 50});
    path->close();
    triangle->setPath(path);
    triangle->setFillColor(Color::greenColor());
    triangle->setFrame(bounds);
    window->layer()->addSublayer(triangle);
    return window;
}

HostConfiguration smallTablet() {
    HostConfiguration config;
    config.screenSize = {240, 120};
    config.scale = 2;
    return config;
}

}  // namespace

TEST(OffscreenHost, PlaysTheConfiguredDevice) {
    HostConfiguration phone;
    phone.idiom = UserInterfaceIdiom::Phone;
    phone.screenSize = {667, 375};  // given sideways: a portrait screen is taller than wide
    phone.scale = 3;
    phone.orientation = DeviceOrientation::Portrait;
    phone.systemVersion = "16.4";
    phone.statusBarHeight = 44;
    phone.safeAreaInsets = {47, 0, 34, 0};
    host::OffscreenHost host(phone);

    EXPECT_EQ(Screen::mainScreen()->bounds(), Rect(0, 0, 375, 667));
    EXPECT_EQ(Screen::mainScreen()->scale(), 3);
    EXPECT_EQ(Screen::mainScreen()->safeAreaInsets(), EdgeInsets({47, 0, 34, 0}));
    EXPECT_EQ(Image::mainScreenScale(), 3);
    EXPECT_EQ(Device::currentDevice()->userInterfaceIdiom(), UserInterfaceIdiom::Phone);
    EXPECT_EQ(Device::currentDevice()->orientation(), DeviceOrientation::Portrait);
    EXPECT_EQ(ns::ProcessInfo::userInterfaceIdiom(), ns::UserInterfaceIdiom::phone);
    EXPECT_EQ(ns::ProcessInfo::systemVersion(), "16.4");
    EXPECT_EQ(Application::sharedApplication().statusBarFrame(), Rect(0, 0, 375, 44));

    // The window it shows fills the screen and is key; nothing to render before.
    EXPECT_EQ(host.renderImage(), nullptr);
    auto window = host.showRootViewController(std::make_shared<ViewController>());
    EXPECT_TRUE(window->isKeyWindow());
    EXPECT_EQ(window->frame(), Rect(0, 0, 375, 667));
    EXPECT_EQ(window->rootViewController()->view()->frame(), Rect(0, 0, 375, 667));
}

TEST(OffscreenHost, RendersTheKeyWindowToPngAndPdf) {
    host::OffscreenHost host(smallTablet());
    ns::Error error;
    EXPECT_FALSE(host.writePNG(testsupport::tempDir() + "/none.png", &error));  // no key window yet
    EXPECT_FALSE(error.domain.empty());

    host.showWindow(smallScreen(Screen::mainScreen()->bounds()));
    host.runUntilIdle();

    const std::string png = testsupport::tempDir() + "/screen.png";
    ASSERT_TRUE(host.writePNG(png, &error)) << error.localizedDescription();
    ImagePtr image = Image::imageWithContentsOfFile(png);
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->pixelWidth(), 480);  // 240 points at scale 2
    ASSERT_EQ(image->pixelHeight(), 240);
    struct Probe {
        const char* what;
        int x, y;  // pixels
        double r, g, b;
    };
    const Probe probes[] = {
        {"blue view", 40, 40, 0, 0, 1},           {"image view", 220, 40, 1, 0, 0},
        {"triangle", 310, 30, 0, 1, 0},           {"beside the triangle", 370, 90, 1, 1, 1},
        {"window background", 460, 220, 1, 1, 1},
    };
    for (const Probe& p : probes) EXPECT_TRUE(pixelIs(*image, p.x, p.y, p.r, p.g, p.b)) << p.what;
    // The label drew dark ink somewhere in its line.
    bool ink = false;
    for (int y = 120; y < 180 && !ink; ++y)
        for (int x = 20; x < 300 && !ink; ++x) ink = image->colorAtPixel(x, y)->red() < 0.3;
    EXPECT_TRUE(ink);

    const std::string pdf = testsupport::tempDir() + "/screen.pdf";
    ASSERT_TRUE(host.writePDF(pdf, &error)) << error.localizedDescription();
    GError* gerror = nullptr;
    gchar* uri = g_filename_to_uri(pdf.c_str(), nullptr, &gerror);
    ASSERT_NE(uri, nullptr);
    PopplerDocument* document = poppler_document_new_from_file(uri, nullptr, &gerror);
    g_free(uri);
    ASSERT_NE(document, nullptr) << (gerror ? gerror->message : "");
    ASSERT_EQ(poppler_document_get_n_pages(document), 1);
    PopplerPage* page = poppler_document_get_page(document, 0);
    double width = 0, height = 0;
    poppler_page_get_size(page, &width, &height);
    EXPECT_EQ(width, 240);
    EXPECT_EQ(height, 120);
    gchar* text = poppler_page_get_text(page);
    EXPECT_STREQ(text, "Receipt 42");
    g_free(text);
    g_object_unref(page);
    g_object_unref(document);
}

TEST(OffscreenHost, StandsForTheProcessEndWhileItLives) {
    int outerStatus = -1;
    Application::sharedApplication().setExitHandler([&](int status) { outerStatus = status; });
    {
        host::OffscreenHost host;
        EXPECT_FALSE(host.exitStatus());
        ns::dispatchAsync(ns::mainQueue(), [] { Application::sharedApplication().exitProcess(7); });
        host.runUntilIdle();
        EXPECT_EQ(host.exitStatus(), 7);
        EXPECT_EQ(outerStatus, -1);
    }
    Application::sharedApplication().exitProcess(3);  // the handler in place before the host is back
    EXPECT_EQ(outerStatus, 3);
    Application::sharedApplication().setExitHandler({});
}

namespace {

// A view that takes typed text and counts key presses while first responder.
class TypingView : public View {
public:
    std::string text;
    std::vector<Key> keys;
    bool canBecomeFirstResponder() const override { return true; }
    bool hasText() const override { return !text.empty(); }
    void insertText(const std::string& t) override { text += t; }
    // Deletes the last character (all of its UTF-8 bytes).
    void deleteBackward() override {
        while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80) text.pop_back();
        if (!text.empty()) text.pop_back();
    }
    void keyPressed(Key key) override { keys.push_back(key); }
};

class WindowHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        // No display needed: SDL draws into memory.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ns::Clock::setCurrent(clock);
    }
    void TearDown() override {
        // What the test left running (keyboard notifications, wheel ends) finishes on this test's clock.
        clock->advance(1);
        ns::RunLoop::main().runUntilIdle();
        ns::Clock::setCurrent(nullptr);
    }

    static void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
    static void mouseButton(Uint32 type, int x, int y, Uint8 clicks = 1) {
        SDL_Event e{};
        e.button.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = clicks;
        e.button.x = x;
        e.button.y = y;
        push(e);
    }
    static void mouseMotion(int x, int y) {
        SDL_Event e{};
        e.motion.type = SDL_MOUSEMOTION;
        e.motion.state = SDL_BUTTON_LMASK;
        e.motion.x = x;
        e.motion.y = y;
        push(e);
    }
    static void key(SDL_Keycode code) {
        SDL_Event e{};
        e.key.type = SDL_KEYDOWN;
        e.key.state = SDL_PRESSED;
        e.key.keysym.sym = code;
        push(e);
    }

    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
};

}  // namespace

TEST_F(WindowHostTest, MouseBecomesTouchesAndTheFrameShowsTheWindow) {
    host::WindowHost host(smallTablet(), "test");
    ns::Error error;
    ASSERT_TRUE(host.open(&error)) << error.localizedDescription();
    auto window = smallScreen(Screen::mainScreen()->bounds());
    host.showWindow(window);

    auto blue = window->subviews().front();
    auto tap = GestureRecognizer::create<TapGestureRecognizer>();
    std::vector<Point> taps;
    tap->addAction([&](GestureRecognizer& g) {
        if (g.state() == GestureRecognizerState::Ended) taps.push_back(g.locationInView(blue.get()));
    });
    blue->addGestureRecognizer(tap);
    auto pan = GestureRecognizer::create<PanGestureRecognizer>();
    std::vector<GestureRecognizerState> panStates;
    pan->addAction([&](GestureRecognizer& g) { panStates.push_back(g.state()); });
    window->addGestureRecognizer(pan);

    // A click on the blue view (desktop window points are screen points here) is a tap there.
    mouseButton(SDL_MOUSEBUTTONDOWN, 30, 20);
    mouseButton(SDL_MOUSEBUTTONUP, 30, 20);
    EXPECT_TRUE(host.processEvents());
    ASSERT_EQ(taps.size(), 1u);
    EXPECT_EQ(taps[0], Point(20, 10));
    EXPECT_TRUE(panStates.empty());

    // A drag with the button held is a pan of the window, not a tap.
    mouseButton(SDL_MOUSEBUTTONDOWN, 200, 100);
    for (int x : {190, 170, 150, 130}) mouseMotion(x, 100);
    mouseButton(SDL_MOUSEBUTTONUP, 130, 100);
    EXPECT_TRUE(host.processEvents());
    EXPECT_EQ(taps.size(), 1u);
    ASSERT_FALSE(panStates.empty());
    EXPECT_EQ(panStates.front(), GestureRecognizerState::Began);
    EXPECT_EQ(panStates.back(), GestureRecognizerState::Ended);

    // The frame the desktop window shows: the window at the screen's scale, read back from SDL's renderer.
    ImagePtr frame = host.renderFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_GE(host.frameCount(), 1u);
    const double s = double(frame->pixelWidth()) / 240;
    EXPECT_TRUE(pixelIs(*frame, int(40 * s), int(30 * s), 0, 0, 1));    // blue view
    EXPECT_TRUE(pixelIs(*frame, int(110 * s), int(20 * s), 1, 0, 0));   // image view
    EXPECT_TRUE(pixelIs(*frame, int(230 * s), int(110 * s), 1, 1, 1));  // window background

    // Closing the window ends the loop, with status 0.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    EXPECT_EQ(host.run(), 0);
    EXPECT_FALSE(host.processEvents());
}

TEST_F(WindowHostTest, KeyboardTypesIntoTheFirstResponderAndTheWheelScrolls) {
    host::WindowHost host(smallTablet(), "test");
    ASSERT_TRUE(host.open());
    auto window = View::create<Window>(Screen::mainScreen()->bounds());
    host.showWindow(window);
    auto field = View::create<TypingView>(Rect(0, 0, 100, 40));
    window->addSubview(field);
    auto list = View::create<ScrollView>(Rect(120, 0, 100, 100));
    list->setContentSize({100, 150});
    list->addSubview(View::create(Rect(0, 0, 100, 150)));
    window->addSubview(list);

    // Without a first responder typed text goes nowhere.
    SDL_Event text{};
    text.text.type = SDL_TEXTINPUT;
    std::snprintf(text.text.text, sizeof text.text.text, "%s", "x");
    push(text);
    EXPECT_TRUE(host.processEvents());
    EXPECT_EQ(field->text, "");

    ASSERT_TRUE(field->becomeFirstResponder());
    std::snprintf(text.text.text, sizeof text.text.text, "%s", "Caf\xC3\xA9");
    push(text);
    key(SDLK_BACKSPACE);
    key(SDLK_RETURN);
    key(SDLK_ESCAPE);
    key(SDLK_LEFT);
    key(SDLK_a);  // a letter's key press comes with its text input event, not on its own
    EXPECT_TRUE(host.processEvents());
    EXPECT_EQ(field->text, "Caf\n");  // the backspace took the whole last character
    EXPECT_EQ(field->keys, (std::vector<Key>{Key::Escape, Key::LeftArrow}));

    // The wheel over the list scrolls it, within its content.
    mouseMotion(150, 50);
    SDL_Event wheel{};
    wheel.wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    wheel.wheel.y = -1;  // towards the person: further down the content
    wheel.wheel.preciseY = -1;
    push(wheel);
    EXPECT_TRUE(host.processEvents());
    EXPECT_EQ(list->contentOffset(), Point(0, host::WindowHost::kWheelStep));
    push(wheel);
    EXPECT_TRUE(host.processEvents());
    EXPECT_EQ(list->contentOffset(), Point(0, 50));  // no further than the content's end
}

namespace {

// A screen with its own keypad: first responder only to hear the keys pressed on a hardware keyboard, of which it
// takes digits and Backspace; it types into nothing.
class KeypadScreen : public ViewController, public KeyPressHandler {
public:
    std::string digits;
    std::vector<std::string> inserted;
    bool canBecomeFirstResponder() const override { return true; }
    bool pressBegan(const KeyPress& press) override {
        if (press.characters.size() == 1 && press.characters[0] >= '0' && press.characters[0] <= '9') {
            digits += press.characters;
            return true;
        }
        if (press.characters == "\b" && !digits.empty()) {
            digits.pop_back();
            return true;
        }
        return false;
    }
    void insertText(const std::string& text) override { inserted.push_back(text); }
};

}  // namespace

// Every key of the keyboard is first a press along the responder chain: a screen that is first responder hears
// digits and Backspace; a text field types its presses itself, so the screen under it hears none of them; a key
// nobody takes types into the first responder as before.
TEST_F(WindowHostTest, KeyboardKeysArePressesBeforeTheyAreTyped) {
    host::WindowHost host(smallTablet(), "test");
    ASSERT_TRUE(host.open());
    auto window = View::create<Window>(Screen::mainScreen()->bounds());
    auto screen = std::make_shared<KeypadScreen>();
    window->setRootViewController(screen);
    host.showWindow(window);
    auto field = View::create<TextField>(Rect(10, 10, 150, 30));
    screen->view()->addSubview(field);
    auto text = [&](const char* typed) {
        SDL_Event e{};
        e.text.type = SDL_TEXTINPUT;
        std::snprintf(e.text.text, sizeof e.text.text, "%s", typed);
        push(e);
    };

    ASSERT_TRUE(screen->becomeFirstResponder());
    text("4");
    text("7");
    key(SDLK_BACKSPACE);
    text("2");
    text("x");  // not a digit: nobody takes it, so it is typed into the first responder
    EXPECT_TRUE(host.processEvents());
    EXPECT_EQ(screen->digits, "42");
    EXPECT_EQ(screen->inserted, (std::vector<std::string>{"x"}));

    // The field being edited takes what is typed, digits included; the screen under it hears nothing.
    ASSERT_TRUE(field->becomeFirstResponder());
    text("9");
    text("a");
    key(SDLK_BACKSPACE);
    text("b");
    EXPECT_TRUE(host.processEvents());
    EXPECT_EQ(field->text(), "9b");
    EXPECT_EQ(screen->digits, "42");
    field->resignFirstResponder();

    // Without a first responder the press goes to the window and, unhandled, nowhere.
    text("5");
    EXPECT_TRUE(host.processEvents());
    EXPECT_EQ(screen->digits, "42");
    EXPECT_EQ(field->text(), "9b");
}

TEST_F(WindowHostTest, ApplicationExitEndsTheLoopWithItsStatus) {
    int outerStatus = -1;
    Application::sharedApplication().setExitHandler([&](int status) { outerStatus = status; });
    {
        host::WindowHost host(smallTablet(), "test");
        host.showWindow(View::create<Window>(Screen::mainScreen()->bounds()));
        ns::dispatchAfter(2, ns::mainQueue(), [] { Application::sharedApplication().exitProcess(4); });
        ASSERT_TRUE(host.open());
        EXPECT_TRUE(host.processEvents());  // not yet due
        clock->advance(2);
        EXPECT_EQ(host.run(), 4);
        EXPECT_EQ(host.exitStatus(), 4);
        EXPECT_EQ(outerStatus, -1);
    }
    Application::sharedApplication().exitProcess(5);
    EXPECT_EQ(outerStatus, 5);
    Application::sharedApplication().setExitHandler({});
}

TEST_F(WindowHostTest, AnUnavailableDisplayIsAnErrorNotACrash) {
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    host::WindowHost host(smallTablet(), "test");
    ns::Error error;
    EXPECT_FALSE(host.open(&error));
    EXPECT_FALSE(error.localizedDescription().empty());
    EXPECT_FALSE(host.isOpen());
    EXPECT_EQ(host.renderFrame(), nullptr);
    EXPECT_EQ(host.run(), 1);
}

TEST(OffscreenHost, KeepsTheOnScreenKeyboardUnlessToldOtherwise) {
    const bool before = Keyboard::sharedKeyboard().isHardwareKeyboardAttached();
    {
        host::OffscreenHost host(smallTablet());
        EXPECT_FALSE(Keyboard::sharedKeyboard().isHardwareKeyboardAttached());
    }
    HostConfiguration withKeyboard = smallTablet();
    withKeyboard.hardwareKeyboard = true;
    {
        host::OffscreenHost host(withKeyboard);
        EXPECT_TRUE(Keyboard::sharedKeyboard().isHardwareKeyboardAttached());
    }
    Keyboard::sharedKeyboard().setHardwareKeyboardAttached(before);
}

namespace {

// Records what a list's delegate hears.
class WheelRecorder : public ScrollViewDelegate {
public:
    std::vector<std::string> log;
    void scrollViewWillBeginDragging(ScrollView&) override { log.push_back("willBeginDragging"); }
    void scrollViewDidEndDragging(ScrollView&, bool decelerate) override {
        log.push_back(decelerate ? "didEndDragging decelerate" : "didEndDragging");
    }
    void scrollViewDidEndDecelerating(ScrollView&) override { log.push_back("didEndDecelerating"); }
};

// Black stripes half a point wide, one every point: pixel by pixel at scale 2, a grey average at scale 1.
class Stripes : public View {
protected:
    void drawRect(GraphicsContext& c, const Rect&) override {
        c.setFillColor(Color::whiteColor());
        c.fillRect(bounds());
        c.setFillColor(Color::blackColor());
        for (Float x = 0; x < bounds().width(); x += 1) c.fillRect(Rect(x, 0, 0.5, bounds().height()));
    }
};

SDL_Event wheelEvent(float y) {
    SDL_Event wheel{};
    wheel.wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    wheel.wheel.y = static_cast<Sint32>(y);
    wheel.wheel.preciseY = y;
    return wheel;
}

}  // namespace

// The wheel goes through the list's own path: the dragging reports a "load more at the end" hangs on, content
// insets, and on to the outer list when the inner one is at its end.
TEST_F(WindowHostTest, TheWheelScrollsThroughTheListsOwnPath) {
    host::WindowHost host(smallTablet(), "test");
    ASSERT_TRUE(host.open());
    auto window = View::create<Window>(Screen::mainScreen()->bounds());
    host.showWindow(window);
    auto outer = View::create<ScrollView>(Rect(0, 0, 240, 120));
    outer->setContentSize({240, 400});
    outer->setContentInset({0, 0, 30, 0});
    auto recorder = std::make_shared<WheelRecorder>();
    outer->setDelegate(recorder);
    window->addSubview(outer);
    auto inner = View::create<ScrollView>(Rect(0, 0, 120, 120));
    inner->setContentSize({120, 160});
    outer->addSubview(inner);

    mouseMotion(60, 60);
    push(wheelEvent(-1));
    EXPECT_TRUE(host.processEvents());
    EXPECT_EQ(inner->contentOffset(), Point(0, 40)) << "the inner list first, to its end";
    EXPECT_EQ(outer->contentOffset(), Point(0, 0));
    for (int i = 0; i < 10; ++i) push(wheelEvent(-1));
    EXPECT_TRUE(host.processEvents());
    EXPECT_EQ(outer->contentOffset(), Point(0, 400 + 30 - 120)) << "then the outer one, to its bottom inset";
    EXPECT_EQ(recorder->log, std::vector<std::string>{"willBeginDragging"});
    clock->advance(ScrollView::kWheelEndDelay);
    EXPECT_TRUE(host.processEvents());
    EXPECT_EQ(recorder->log,
              (std::vector<std::string>{"willBeginDragging", "didEndDragging decelerate", "didEndDecelerating"}));
}

// A signature drawn with the mouse on a pad inside a page that scrolls: every motion of the held button is a point of
// the stroke, the page stays, and the desktop window's frame shows the ink under the pointer's way.
TEST_F(WindowHostTest, AMouseStrokeOnAPadInAScrollingPageKeepsEveryMotion) {
    host::WindowHost host(smallTablet(), "test");
    ASSERT_TRUE(host.open());
    auto window = View::create<Window>(Screen::mainScreen()->bounds());
    window->setBackgroundColor(Color::whiteColor());
    host.showWindow(window);
    auto page = View::create<ScrollView>(Rect(0, 0, 240, 120));
    page->setContentSize({240, 400});
    page->setContentOffset({0, 100});
    window->addSubview(page);
    auto pad = View::create<SignatureView>(Rect(20, 110, 200, 100));  // (20, 10) in the window
    page->addSubview(pad);

    std::vector<Point> way;
    for (int i = 0; i <= 50; ++i) way.push_back({Float(30 + 3 * i), Float(90 - i - (i % 5))});
    mouseButton(SDL_MOUSEBUTTONDOWN, int(way.front().x), int(way.front().y));
    for (std::size_t i = 1; i < way.size(); ++i) mouseMotion(int(way[i].x), int(way[i].y));
    EXPECT_TRUE(host.processEvents());
    ASSERT_EQ(pad->strokes().size(), 1u);
    EXPECT_EQ(pad->strokes()[0].size(), way.size()) << "every motion so far";
    EXPECT_EQ(page->contentOffset(), Point(0, 100));
    mouseButton(SDL_MOUSEBUTTONUP, int(way.back().x), int(way.back().y));
    EXPECT_TRUE(host.processEvents());
    clock->advance(1);
    EXPECT_TRUE(host.processEvents());
    ASSERT_EQ(pad->strokes().size(), 1u);
    std::vector<Point> expected;
    for (const Point& p : way) expected.push_back({p.x - 20, p.y - 10});
    EXPECT_EQ(pad->strokes()[0], expected);
    EXPECT_EQ(page->contentOffset(), Point(0, 100)) << "the page stays";

    const ImagePtr frame = host.renderFrame();
    ASSERT_NE(frame, nullptr);
    const double s = double(frame->pixelWidth()) / 240;
    for (const Point& p : {way.front(), way[25], way.back()})
        EXPECT_TRUE(pixelIs(*frame, int(p.x * s), int(p.y * s), 0, 0, 0, 1, 0.3)) << p.x << "," << p.y;
    EXPECT_TRUE(pixelIs(*frame, int(40 * s), int(20 * s), 1, 1, 1)) << "no ink away from the way";
}

TEST_F(WindowHostTest, TheDesktopsHardwareKeyboardTakesNoRoom) {
    ASSERT_FALSE(Keyboard::sharedKeyboard().isHardwareKeyboardAttached());
    {
        host::WindowHost host(smallTablet(), "test");
        EXPECT_TRUE(Keyboard::sharedKeyboard().isHardwareKeyboardAttached());
        auto window = View::create<Window>(Screen::mainScreen()->bounds());
        host.showWindow(window);
        auto field = View::create<TypingView>(Rect(0, 0, 100, 40));
        window->addSubview(field);
        Keyboard::sharedKeyboard().show(260);
        EXPECT_EQ(Keyboard::sharedKeyboard().frame().height(), 0);
        EXPECT_GE(Keyboard::sharedKeyboard().frame().minY(), Screen::mainScreen()->bounds().maxY());
        Keyboard::sharedKeyboard().hide(0);
    }
    EXPECT_FALSE(Keyboard::sharedKeyboard().isHardwareKeyboardAttached()) << "put back when the host goes";
    HostConfiguration onScreen = smallTablet();
    onScreen.hardwareKeyboard = false;
    host::WindowHost host(onScreen, "test");
    EXPECT_FALSE(Keyboard::sharedKeyboard().isHardwareKeyboardAttached());
}

// The picture is drawn at the desktop's pixel density: a screen of scale 2 on a plain display is drawn at one pixel
// per point (smoothly), never drawn at two and then thinned out pixel by pixel.
TEST_F(WindowHostTest, TheFrameIsDrawnAtTheDisplaysDensity) {
    HostConfiguration config = smallTablet();
    ASSERT_EQ(config.scale, 2);
    host::WindowHost host(config, "test");
    ASSERT_TRUE(host.open());
    auto window = View::create<Window>(Screen::mainScreen()->bounds());
    window->addSubview(View::create<Stripes>(Rect(0, 0, 240, 120)));
    host.showWindow(window);
    ImagePtr frame = host.renderFrame();
    ASSERT_NE(frame, nullptr);
    for (int x : {20, 21, 22, 23, 100, 101}) {
        const double grey = frame->colorAtPixel(x, 60)->red();
        EXPECT_GT(grey, 0.2) << x;
        EXPECT_LT(grey, 0.8) << x;
    }
}

TEST_F(WindowHostTest, AnimationsRunOverTheirDurationAndTheCaretBlinks) {
    host::WindowHost host(smallTablet(), "test");
    ASSERT_TRUE(host.open());
    auto window = View::create<Window>(Screen::mainScreen()->bounds());
    window->setBackgroundColor(Color::whiteColor());
    auto box = View::create(Rect(10, 10, 40, 40));
    box->setBackgroundColor(Color::redColor());
    window->addSubview(box);
    host.showWindow(window);
    ASSERT_NE(host.renderFrame(), nullptr);

    View::animate(1.0, [&] { box->setBackgroundColor(Color::blueColor()); });
    EXPECT_EQ(box->backgroundColor()->blue(), 1) << "the model takes the final state at once";
    ImagePtr start = host.renderFrame();
    EXPECT_TRUE(pixelIs(*start, 30, 30, 1, 0, 0)) << "the window still shows the state before";
    clock->advance(0.5);
    ImagePtr middle = host.renderFrame();
    EXPECT_TRUE(pixelIs(*middle, 30, 30, 0.5, 0, 0.5, 1, 0.1)) << "half way";
    clock->advance(0.6);
    EXPECT_TRUE(host.processEvents());
    EXPECT_TRUE(pixelIs(*host.renderFrame(), 30, 30, 0, 0, 1)) << "done";

    // The caret of a field being edited blinks on the clock in the window.
    auto field = View::create<TextField>(Rect(60, 10, 100, 30));
    window->addSubview(field);
    ASSERT_TRUE(field->becomeFirstResponder());
    auto caretShown = [&] {
        ImagePtr frame = host.renderFrame();
        for (int x = 58; x < 70; ++x)
            for (int y = 12; y < 38; ++y) {
                ColorPtr p = frame->colorAtPixel(x, y);
                if (p->blue() > 0.8 && p->red() < 0.3) return true;
            }
        return false;
    };
    EXPECT_TRUE(caretShown());
    clock->advance(TextField::kCaretBlinkInterval * 1.2);
    EXPECT_FALSE(caretShown());
    clock->advance(TextField::kCaretBlinkInterval);
    EXPECT_TRUE(caretShown());
    field->resignFirstResponder();
}

// A screen presented or pushed with animation, without an animator of its own, comes in over the platform's
// default transition time in the window.
TEST_F(WindowHostTest, PresentedAndPushedScreensComeInOverTime) {
    host::WindowHost host(smallTablet(), "test");
    ASSERT_TRUE(host.open());
    auto coloured = [](ColorPtr colour) {
        auto vc = std::make_shared<ViewController>();
        vc->view()->setBackgroundColor(std::move(colour));
        return vc;
    };
    auto nav = NavigationController::createWithRootViewController(coloured(Color::whiteColor()));
    nav->setNavigationBarHidden(true, false);
    auto window = host.showRootViewController(nav);
    ASSERT_TRUE(pixelIs(*host.renderFrame(), 100, 100, 1, 1, 1));

    nav->pushViewController(coloured(Color::blackColor()), true);
    clock->advance(0.15);
    EXPECT_TRUE(pixelIs(*host.renderFrame(), 100, 100, 0.5, 0.5, 0.5, 1, 0.1)) << "half way through the push";
    clock->advance(0.2);
    EXPECT_TRUE(host.processEvents());
    EXPECT_TRUE(pixelIs(*host.renderFrame(), 100, 100, 0, 0, 0));

    nav->presentViewController(coloured(Color::whiteColor()), true, nullptr);
    EXPECT_TRUE(host.processEvents());
    clock->advance(0.15);
    EXPECT_TRUE(pixelIs(*host.renderFrame(), 100, 100, 0.5, 0.5, 0.5, 1, 0.1)) << "half way through the presentation";
    clock->advance(0.2);
    EXPECT_TRUE(pixelIs(*host.renderFrame(), 100, 100, 1, 1, 1));
}

// Ctrl-C closes the window as its close button does, also in a program started in the background by a script,
// which inherits SIGINT ignored; SIGTERM likewise.
TEST_F(WindowHostTest, CtrlCClosesTheWindowEvenWhenTheProgramWasStartedWithItIgnored) {
    for (const int signal : {SIGINT, SIGTERM}) {
        for (const bool ignored : {false, true}) {
            SCOPED_TRACE(std::string(signal == SIGINT ? "SIGINT" : "SIGTERM") + (ignored ? ", ignored" : ""));
            struct sigaction before {};
            struct sigaction start {};
            start.sa_handler = ignored ? SIG_IGN : SIG_DFL;
            sigemptyset(&start.sa_mask);
            ASSERT_EQ(sigaction(signal, &start, &before), 0);
            {
                host::WindowHost host(smallTablet(), "test");
                host.showWindow(View::create<Window>(Screen::mainScreen()->bounds()));
                ASSERT_TRUE(host.open());
                EXPECT_TRUE(host.processEvents());
                ASSERT_EQ(raise(signal), 0);  // the process lives on: the host took the signal
                EXPECT_FALSE(host.processEvents()) << "the window is still open";
                EXPECT_EQ(host.run(), 0);
            }
            sigaction(signal, &before, nullptr);
        }
    }
}

namespace {

// The union of rectangles; null for none.
Rect unionOf(const std::vector<Rect>& rects) {
    Rect all = Rect::null();
    for (const Rect& r : rects) all = all.unionWith(r);
    return all;
}

// The key window drawn whole, as the offscreen host draws it: over black, at the given scale, every blur taken anew.
ImagePtr fullRender(Window& window, Float scale) {
    const Size size = Screen::mainScreen()->bounds().size;
    return ImageRenderer(size, scale, true).image([&](GraphicsContext& c) {
        c.setDrawsBlursAnew(true);
        c.setFillColor(Color::blackColor());
        c.fillRect({0, 0, size.width, size.height});
        window.layer()->renderInContext(c);
    });
}

}  // namespace

// A change redraws only where it is: a label's new text redraws the label's rectangle (a pixel wider for the
// smoothing of edges), and the partly redrawn frame is the very picture a whole drawing makes, shadows and all.
TEST_F(WindowHostTest, AChangeRedrawsOnlyItsRectangleAndMatchesAWholeDrawing) {
    host::WindowHost host(smallTablet(), "test");
    ASSERT_TRUE(host.open());
    auto window = smallScreen(Screen::mainScreen()->bounds());
    auto shadowed = View::create(Rect(150, 70, 40, 30));
    shadowed->setBackgroundColor(Color::whiteColor());
    shadowed->layer()->setShadowOpacity(0.5);
    shadowed->layer()->setShadowRadius(6);
    window->addSubview(shadowed);
    host.showWindow(window);
    ImagePtr first = host.renderFrame();
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(host.lastFrameDamage().size(), 1u);
    EXPECT_EQ(host.lastFrameDamage()[0], Rect(0, 0, 240, 120)) << "the first frame is drawn whole";
    const Float scale = Float(first->pixelWidth()) / 240;

    auto label = std::dynamic_pointer_cast<Label>(window->subviews()[1]);
    ASSERT_NE(label, nullptr);
    label->setText("Receipt 4711");
    ImagePtr frame = host.renderFrame();
    ASSERT_EQ(host.lastFrameDamage().size(), 1u);
    const Rect redrawn = host.lastFrameDamage()[0];
    EXPECT_TRUE(redrawn.contains(label->frame())) << toString(redrawn);
    EXPECT_TRUE(label->frame().insetBy(-2, -2).contains(redrawn)) << toString(redrawn);
    EXPECT_EQ(frame->pixels(), fullRender(*window, scale)->pixels());

    // A move next to a shadow, a colour and a hidden view: still the whole drawing's pixels, and only there.
    auto blue = window->subviews()[0];
    blue->setFrame(Rect(130, 60, 60, 40));
    shadowed->setBackgroundColor(Color::yellowColor());
    window->subviews()[2]->setHidden(true);
    frame = host.renderFrame();
    EXPECT_EQ(frame->pixels(), fullRender(*window, scale)->pixels());
    const Rect all = unionOf(host.lastFrameDamage());
    EXPECT_FALSE(all.contains(Rect(0, 0, 240, 120))) << toString(all);

    // Nothing changed: a frame asked for redraws nothing.
    host.renderFrame();
    EXPECT_TRUE(host.lastFrameDamage().empty());

    // A frame presented as the loop presents it (nothing read back) shows the change as well.
    label->setText("Receipt 4712");
    const unsigned frames = host.frameCount();
    EXPECT_TRUE(host.presentFrame());
    EXPECT_EQ(host.frameCount(), frames + 1);
    ASSERT_EQ(host.lastFrameDamage().size(), 1u);
    EXPECT_TRUE(host.lastFrameDamage()[0].contains(label->frame())) << toString(host.lastFrameDamage()[0]);
    frame = host.renderFrame();
    EXPECT_TRUE(host.lastFrameDamage().empty());
    EXPECT_EQ(frame->pixels(), fullRender(*window, scale)->pixels());
}

// A redraw next to a shadowed card, whose rectangle with its margin ends inside the card's shadow, finds the
// card's blurred mask again: it blurs nothing, and the frame is still the whole drawing's picture.
TEST_F(WindowHostTest, ARedrawNextToAShadowReusesItsBlur) {
    HostConfiguration config;
    config.screenSize = {600, 320};
    config.scale = 1;
    host::WindowHost host(config, "test");
    ASSERT_TRUE(host.open());
    auto window = View::create<Window>(Screen::mainScreen()->bounds());
    window->setBackgroundColor(Color::whiteColor());
    auto card = View::create(Rect(20, 20, 260, 200));
    card->setBackgroundColor(Color::whiteColor());
    card->layer()->setCornerRadius(8);
    card->layer()->setShadowPath(BezierPath::roundedRect(card->bounds(), 8));
    card->layer()->setShadowOpacity(1);
    card->layer()->setShadowOffset({0, 0});
    card->layer()->setShadowRadius(4);
    window->addSubview(card);
    auto label = View::create<Label>(Rect(420, 250, 150, 30));
    label->setText("Line 1");
    window->addSubview(label);
    host.showWindow(window);
    const std::uint64_t first = GraphicsContext::shadowBlurCount();
    ImagePtr frame = host.renderFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(GraphicsContext::shadowBlurCount() - first, 1u) << "the first frame blurs the card's shadow";
    const Float scale = Float(frame->pixelWidth()) / 600;

    for (const char* text : {"Line 2", "Line 3"}) {
        SCOPED_TRACE(text);
        label->setText(text);
        const std::uint64_t before = GraphicsContext::shadowBlurCount();
        frame = host.renderFrame();
        EXPECT_EQ(GraphicsContext::shadowBlurCount() - before, 0u);
        const Rect redrawn = unionOf(host.lastFrameDamage());
        EXPECT_FALSE(redrawn.intersects(card->frame().insetBy(-14, -14))) << toString(redrawn);
        EXPECT_EQ(frame->pixels(), fullRender(*window, scale)->pixels());
    }
}

// A blur keeps its picture while nothing beneath it changes: a screen covered by a blur, and a sheet over both. A
// change of the sheet, or of what lies over the blur, redraws only itself and draws the kept blur there; a change
// of what the blur shows (what lies beneath it, a view moved from beneath it or into it, a layer that is no view's,
// which its picture keeps, or the blur's own place) takes it anew and redraws all of it. Every frame is the whole
// drawing's picture.
TEST_F(WindowHostTest, ABlurIsTakenAgainOnlyWhenWhatLiesBeneathItChanges) {
    struct Scene {
        std::shared_ptr<Window> window;
        ViewPtr screen, red, blue, blur, sheet, sheetBox;
        std::shared_ptr<Label> sheetLabel;
        std::shared_ptr<ShapeLayer> mark;
    };
    struct Case {
        const char* name;
        std::function<void(Scene&)> change;
        bool takenAgain;
    };
    const Case cases[] = {
        {"a text of the sheet", [](Scene& s) { s.sheetLabel->setText("Line 2"); }, false},
        {"a view added to the sheet",
         [](Scene& s) {
             auto box = View::create(Rect(120, 10, 30, 30));
             box->setBackgroundColor(Color::greenColor());
             s.sheet->addSubview(box);
         },
         false},
        {"a view of the sheet taken away", [](Scene& s) { s.sheetBox->removeFromSuperview(); }, false},
        {"a view laid over all the rest",
         [](Scene& s) {
             auto cover = View::create(Rect(0, 60, 240, 60));
             cover->setBackgroundColor(Color::white(0, 0.2));
             s.window->addSubview(cover);
         },
         false},
        {"a colour beneath", [](Scene& s) { s.red->setBackgroundColor(Color::greenColor()); }, true},
        {"a view beneath taken away", [](Scene& s) { s.blue->removeFromSuperview(); }, true},
        {"a view beneath brought over the blur", [](Scene& s) { s.screen->bringSubviewToFront(s.red.get()); }, true},
        {"a view of the sheet put beneath the blur",
         [](Scene& s) { s.screen->insertSubviewBelow(s.sheetBox, s.blur.get()); }, true},
        {"a layer after the views, which the picture keeps",
         [](Scene& s) { s.mark->setFillColor(Color::blackColor()); }, true},
        {"the blur moved", [](Scene& s) { s.blur->setFrame(Rect(4, 0, 236, 120)); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host::WindowHost host(smallTablet(), "test");
        ASSERT_TRUE(host.open());
        Scene s;
        s.window = View::create<Window>(Screen::mainScreen()->bounds());
        s.window->setBackgroundColor(Color::whiteColor());
        s.screen = View::create(s.window->bounds());
        s.window->addSubview(s.screen);
        s.red = View::create(Rect(10, 10, 100, 100));
        s.red->setBackgroundColor(Color::redColor());
        s.blue = View::create(Rect(120, 10, 100, 100));
        s.blue->setBackgroundColor(Color::blueColor());
        s.blur = View::create<VisualEffectView>(s.window->bounds(), BlurEffectStyle::Light);
        for (const ViewPtr& v : {s.red, s.blue, s.blur}) s.screen->addSubview(v);
        s.sheet = View::create(Rect(30, 30, 180, 60));
        s.sheet->setBackgroundColor(Color::whiteColor());
        s.sheetLabel = View::create<Label>(Rect(10, 10, 100, 30));
        s.sheetLabel->setText("Line 1");
        s.sheetBox = View::create(Rect(150, 10, 20, 20));
        s.sheetBox->setBackgroundColor(Color::yellowColor());
        s.sheet->addSubview(s.sheetLabel);
        s.sheet->addSubview(s.sheetBox);
        s.window->addSubview(s.sheet);
        s.mark = ShapeLayer::create();
        s.mark->setPath(BezierPath::rect(Rect(0, 0, 8, 8)));
        s.mark->setFillColor(Color::greenColor());
        s.mark->setFrame(Rect(220, 100, 8, 8));
        s.screen->layer()->addSublayer(s.mark);
        host.showWindow(s.window);
        std::uint64_t before = BlurView::snapshotCount();
        ImagePtr frame = host.renderFrame();
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(BlurView::snapshotCount() - before, 1u) << "the first frame takes the blur";
        const Float scale = Float(frame->pixelWidth()) / 240;

        c.change(s);
        before = BlurView::snapshotCount();
        frame = host.renderFrame();
        EXPECT_EQ(BlurView::snapshotCount() - before, c.takenAgain ? 1u : 0u);
        const Rect redrawn = unionOf(host.lastFrameDamage());
        EXPECT_EQ(redrawn.contains(s.blur->frame()), c.takenAgain) << toString(redrawn);
        EXPECT_EQ(frame->pixels(), fullRender(*s.window, scale)->pixels());
    }
}

// An idle window presents nothing, whatever the run loop runs, while the clock goes on.
TEST_F(WindowHostTest, AnIdleWindowPresentsNoFrame) {
    host::WindowHost host(smallTablet(), "test");
    ASSERT_TRUE(host.open());
    host.showWindow(smallScreen(Screen::mainScreen()->bounds()));
    EXPECT_TRUE(host.processEvents());
    const unsigned frames = host.frameCount();
    ASSERT_GE(frames, 1u);
    int ticks = 0;
    auto timer = ns::Timer::create(0.25, true, [&](ns::Timer&) { ++ticks; });
    ns::RunLoop::main().addTimer(timer);
    for (int i = 0; i < 6; ++i) {
        clock->advance(1);
        ns::RunLoop::main().perform([] {});
        EXPECT_TRUE(host.processEvents(0.02));  // a bounded real wait: more than a frame's time in all
    }
    timer->invalidate();
    EXPECT_GT(ticks, 0);
    EXPECT_EQ(host.frameCount(), frames);
}

// Under a driver that cannot wait for events (SDL's offscreen one), a host waiting for events sleeps on the main
// run loop instead of looking for events every millisecond: work another thread queues there wakes it.
TEST_F(WindowHostTest, AWaitingHostWakesForWorkQueuedOnTheMainLoop) {
    host::WindowHost host(smallTablet(), "test");
    ASSERT_TRUE(host.open());
    host.showWindow(smallScreen(Screen::mainScreen()->bounds()));
    EXPECT_TRUE(host.processEvents());
    std::atomic<bool> ran{false};
    std::thread worker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ns::RunLoop::main().perform([&] { ran = true; });
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(host.processEvents(60));  // a long wait, cut short by the queued work
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    worker.join();
    EXPECT_TRUE(ran);
    EXPECT_LT(waited, 30) << "the host slept through the queued work";
}

// The blinking caret of an idle window redraws the caret alone, when it turns, over several periods.
TEST_F(WindowHostTest, ABlinkingCaretRedrawsOnlyTheCaret) {
    host::WindowHost host(smallTablet(), "test");
    ASSERT_TRUE(host.open());
    auto window = smallScreen(Screen::mainScreen()->bounds());
    auto field = View::create<TextField>(Rect(20, 60, 150, 30));
    field->setText("Anna");
    window->addSubview(field);
    host.showWindow(window);
    ASSERT_TRUE(field->becomeFirstResponder());
    ImagePtr frame = host.renderFrame();
    const Float scale = Float(frame->pixelWidth()) / 240;
    const Rect caret = field->convertRectToView(field->caretBlink().drawnRect(), nullptr);
    ASSERT_FALSE(caret.isNull());
    ASSERT_TRUE(field->frame().contains(caret));

    // Half way into each shown or hidden stretch, then on into the next.
    clock->advance(TextField::kCaretBlinkInterval * 0.5);
    for (int turn = 0; turn < 6; ++turn) {
        SCOPED_TRACE(turn);
        clock->advance(TextField::kCaretBlinkInterval * 0.2);
        host.renderFrame();
        EXPECT_TRUE(host.lastFrameDamage().empty()) << "no turn yet";
        clock->advance(TextField::kCaretBlinkInterval * 0.8);
        frame = host.renderFrame();
        ASSERT_EQ(host.lastFrameDamage().size(), 1u);
        const Rect redrawn = host.lastFrameDamage()[0];
        EXPECT_TRUE(redrawn.contains(caret)) << toString(redrawn);
        EXPECT_TRUE(caret.insetBy(-2, -2).contains(redrawn)) << toString(redrawn);
        EXPECT_EQ(frame->pixels(), fullRender(*window, scale)->pixels());
    }
    field->resignFirstResponder();
}

namespace {

// A view that fills itself with its colour and counts its drawings.
class CountingView : public View {
public:
    int drawings = 0;
    ColorPtr fill = Color::redColor();
    void setFill(ColorPtr colour) {
        fill = std::move(colour);
        setNeedsDisplay();
    }

protected:
    void drawRect(GraphicsContext& c, const Rect&) override {
        ++drawings;
        c.setFillColor(fill);
        c.fillRect(bounds());
    }
};

}  // namespace

// An animation that begins draws nothing then: its first frame draws what changed, once. What changed before it
// began shows at once in that frame; what it changes moves from what the window showed.
TEST_F(WindowHostTest, AnAnimationThatBeginsIsDrawnWithTheNextFrame) {
    host::WindowHost host(smallTablet(), "test");
    ASSERT_TRUE(host.open());
    auto window = View::create<Window>(Screen::mainScreen()->bounds());
    window->setBackgroundColor(Color::whiteColor());
    auto before = View::create<CountingView>(Rect(10, 10, 40, 40));
    auto animated = View::create<CountingView>(Rect(120, 10, 40, 40));
    window->addSubview(before);
    window->addSubview(animated);
    host.showWindow(window);
    ASSERT_NE(host.renderFrame(), nullptr);
    const int drawnBefore = before->drawings, drawnAnimated = animated->drawings;

    before->setFill(Color::greenColor());  // changed in the same turn, before the animation
    View::animate(1.0, [&] { animated->setFill(Color::blueColor()); });
    View::animate(1.0, [&] { animated->setAlpha(0.99f); });  // a second one in the same turn
    EXPECT_EQ(before->drawings, drawnBefore) << "nothing is drawn when an animation begins";
    EXPECT_EQ(animated->drawings, drawnAnimated);

    ImagePtr start = host.renderFrame();
    EXPECT_EQ(before->drawings, drawnBefore + 1) << "the first frame draws each change once";
    EXPECT_EQ(animated->drawings, drawnAnimated + 1);
    EXPECT_TRUE(pixelIs(*start, 30, 30, 0, 1, 0)) << "the change made before shows at once";
    EXPECT_TRUE(pixelIs(*start, 140, 30, 1, 0, 0)) << "the animation starts from what was shown";
    clock->advance(0.5);
    EXPECT_TRUE(pixelIs(*host.renderFrame(), 140, 30, 0.5, 0, 0.5, 1, 0.1)) << "half way";
    clock->advance(0.6);
    ImagePtr done = host.renderFrame();
    EXPECT_TRUE(pixelIs(*done, 140, 30, 0, 0, 1, 1, 0.02));
    EXPECT_TRUE(pixelIs(*done, 30, 30, 0, 1, 0));
}

// An animation redraws, every frame, what it moves: where the view was and where it goes, nothing else.
TEST_F(WindowHostTest, AnAnimationRedrawsWhatItMoves) {
    host::WindowHost host(smallTablet(), "test");
    ASSERT_TRUE(host.open());
    auto window = View::create<Window>(Screen::mainScreen()->bounds());
    window->setBackgroundColor(Color::whiteColor());
    auto box = View::create(Rect(10, 10, 40, 40));
    box->setBackgroundColor(Color::redColor());
    window->addSubview(box);
    auto still = View::create(Rect(180, 70, 40, 40));
    still->setBackgroundColor(Color::blueColor());
    window->addSubview(still);
    host.showWindow(window);
    host.renderFrame();

    View::animate(1.0, [&] { box->setFrame(Rect(100, 10, 40, 40)); });
    for (double at : {0.5, 0.4}) {
        clock->advance(at);
        ImagePtr frame = host.renderFrame();
        const Rect all = unionOf(host.lastFrameDamage());
        EXPECT_TRUE(all.contains(Rect(10, 10, 130, 40))) << toString(all);
        EXPECT_TRUE(Rect(8, 8, 134, 44).contains(all)) << toString(all);
        for (const Rect& r : host.lastFrameDamage()) EXPECT_FALSE(r.intersects(still->frame())) << toString(r);
        if (at == 0.5) {
            EXPECT_TRUE(pixelIs(*frame, 30, 30, 1, 0.5, 0.5, 1, 0.1)) << "half way, the box leaves";
        }
    }
    clock->advance(0.2);
    ImagePtr done = host.renderFrame();
    EXPECT_TRUE(pixelIs(*done, 30, 30, 1, 1, 1)) << "done";
    EXPECT_TRUE(pixelIs(*done, 120, 30, 1, 0, 0));
    EXPECT_FALSE(host.lastFrameDamage().empty());
    host.renderFrame();
    EXPECT_TRUE(host.lastFrameDamage().empty()) << "the animation is over";
}

// The check of partial redraws: a view that changes what it draws without noting it is caught at the next frame,
// once, with where its stale pixels are; a change noted as it should be is no mismatch.
TEST_F(WindowHostTest, ACheckedHostRecordsWhereAPartialRedrawLeftStalePixels) {
    // Draws a red square while `on`, set behind the window's back.
    class Lamp : public View {
    public:
        bool on = false;
        void drawRect(GraphicsContext& c, const Rect&) override {
            if (!on) return;
            c.setFillColor(Color::redColor());
            c.fillRect(Rect(0, 0, 10, 10));
        }
    };
    host::WindowHost host(smallTablet(), "test");
    ASSERT_TRUE(host.open());
    host.setVerifiesPartialRedraws(true);
    auto window = smallScreen(Screen::mainScreen()->bounds());
    auto lamp = View::create<Lamp>(Rect(200, 80, 20, 20));
    window->addSubview(lamp);
    host.showWindow(window);
    ImagePtr first = host.renderFrame();
    const Float scale = Float(first->pixelWidth()) / 240;

    std::dynamic_pointer_cast<Label>(window->subviews()[1])->setText("Receipt 7");
    host.renderFrame();
    EXPECT_TRUE(host.redrawMismatches().empty());

    lamp->on = true;
    ImagePtr frame = host.renderFrame();
    ASSERT_EQ(host.redrawMismatches().size(), 1u);
    const auto& mismatch = host.redrawMismatches()[0];
    EXPECT_EQ(mismatch.frame, host.frameCount());
    EXPECT_EQ(mismatch.rect, Rect(200, 80, 10, 10));
    EXPECT_EQ(mismatch.pixels, std::size_t(10 * scale * 10 * scale));
    EXPECT_EQ(frame->pixels(), fullRender(*window, scale)->pixels()) << "the stale part is shown mended";
    host.renderFrame();
    EXPECT_EQ(host.redrawMismatches().size(), 1u) << "recorded once";
    host.clearRedrawMismatches();
    EXPECT_TRUE(host.redrawMismatches().empty());
}

// Changes to what a platform view draws note their damage: after each, the host's partly redrawn frame is the
// whole drawing's picture.
TEST_F(WindowHostTest, ViewStateChangesRedrawWhatTheViewDraws) {
    struct Case {
        const char* name;
        // Builds the view in the window (shown) and answers the change to make once it was drawn.
        std::function<std::function<void()>(Window&)> build;
    };
    const std::vector<Case> cases = {
        {"text field caret moved",
         [](Window& w) -> std::function<void()> {
             auto field = View::create<TextField>(Rect(20, 60, 150, 30));
             field->setText("Anna Berg");
             w.addSubview(field);
             field->becomeFirstResponder();
             return [field] { field->setSelectedRange({0, 0}); };
         }},
        {"text field select all",
         [](Window& w) -> std::function<void()> {
             auto field = View::create<TextField>(Rect(20, 60, 150, 30));
             field->setText("Anna Berg");
             w.addSubview(field);
             field->becomeFirstResponder();
             return [field] { field->performEditAction(kEditActionSelectAll); };
         }},
        {"text view editing begins",
         [](Window& w) -> std::function<void()> {
             auto text = View::create<TextView>(Rect(20, 10, 150, 60));
             text->setText("Notes");
             w.addSubview(text);
             return [text] { text->becomeFirstResponder(); };
         }},
        {"text view editing ends",
         [](Window& w) -> std::function<void()> {
             auto text = View::create<TextView>(Rect(20, 10, 150, 60));
             text->setText("Notes");
             w.addSubview(text);
             text->becomeFirstResponder();
             text->setSelectedRange({0, 3});
             return [text] { text->resignFirstResponder(); };
         }},
        {"text view selection",
         [](Window& w) -> std::function<void()> {
             auto text = View::create<TextView>(Rect(20, 10, 150, 60));
             text->setText("Notes");
             w.addSubview(text);
             text->becomeFirstResponder();
             return [text] { text->setSelectedRange({0, 5}); };
         }},
        {"date picker minute interval",
         [](Window& w) -> std::function<void()> {
             auto picker = View::create<DatePicker>(Rect(10, 0, 200, 120));
             picker->setDatePickerMode(DatePickerMode::Time);
             picker->setDate(ns::Date::fromTimeIntervalSinceReferenceDate(36000));
             w.addSubview(picker);
             return [picker] { picker->setMinuteInterval(15); };
         }},
        {"paused animation stopped",
         [](Window& w) -> std::function<void()> {
             auto spinner = View::create<VectorAnimationView>(Rect(80, 20, 80, 80));
             w.addSubview(spinner);
             spinner->setLoopAnimation(true);
             spinner->play();
             std::dynamic_pointer_cast<ns::ManualClock>(ns::Clock::currentShared())
                 ->advance(VectorAnimationView::kCycleDuration / 2);
             ns::RunLoop::main().runUntilIdle();
             spinner->pause();
             return [spinner] { spinner->stop(); };
         }},
        {"ended animation set looping",
         [](Window& w) -> std::function<void()> {
             auto spinner = View::create<VectorAnimationView>(Rect(80, 20, 80, 80));
             w.addSubview(spinner);
             spinner->play();
             std::dynamic_pointer_cast<ns::ManualClock>(ns::Clock::currentShared())
                 ->advance(VectorAnimationView::kCycleDuration * 2);
             ns::RunLoop::main().runUntilIdle();
             return [spinner] { spinner->setLoopAnimation(true); };
         }},
        {"highlighted button stops dimming its image",
         [](Window& w) -> std::function<void()> {
             auto button = View::create<Button>(Rect(20, 20, 60, 60));
             button->setImage(redSquare(), ControlStateNormal);
             w.addSubview(button);
             button->setHighlighted(true);
             return [button] { button->setAdjustsImageWhenHighlighted(false); };
         }},
        {"panel with its edge fades in",
         [](Window& w) -> std::function<void()> {
             auto panel = View::create<View>(Rect(60, 40, 100, 80));
             panel->setBackgroundColor(Color::whiteColor());
             w.addSubview(panel);
             PanelEdgeView::attach(panel);
             panel->setAlpha(0);
             return [panel] { panel->setAlpha(1); };
         }},
        {"panel with its edge moves",
         [](Window& w) -> std::function<void()> {
             auto panel = View::create<View>(Rect(60, 40, 100, 80));
             panel->setBackgroundColor(Color::whiteColor());
             w.addSubview(panel);
             PanelEdgeView::attach(panel);
             return [panel] { panel->setFrame(Rect(80, 50, 100, 80)); };
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host::WindowHost host(smallTablet(), "test");
        ASSERT_TRUE(host.open());
        auto window = View::create<Window>(Screen::mainScreen()->bounds());
        window->setBackgroundColor(Color::whiteColor());
        host.showWindow(window);
        const std::function<void()> change = c.build(*window);
        ImagePtr frame = host.renderFrame();
        ASSERT_NE(frame, nullptr);
        const Float scale = Float(frame->pixelWidth()) / 240;
        const std::vector<std::uint32_t> before = frame->pixels();
        change();
        frame = host.renderFrame();
        const std::vector<std::uint32_t> whole = fullRender(*window, scale)->pixels();
        EXPECT_NE(whole, before) << "the change shows";
        EXPECT_EQ(frame->pixels(), whole);
        if (auto responder = Responder::currentFirstResponder()) responder->resignFirstResponder();
    }
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
