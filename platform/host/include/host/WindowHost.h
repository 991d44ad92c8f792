// The desktop window host: shows the application's key window in a window of the desktop (SDL2) and lets a person
// use it with mouse and keyboard.
//
// The window's layer tree is rendered (over the screen's black background) at the desktop display's own pixel
// density: the desktop window is as many points as the screen, so on a HiDPI display (2x backing) the picture has
// twice as many pixels per point, and otherwise one. Text is thus drawn at the size it shows, never scaled down
// pixel by pixel; whatever scaling remains (a window the desktop resized) is smooth.
//
// The host is a desktop with a hardware keyboard: unless the configuration says otherwise, the on-screen keyboard
// takes no room (ui::Keyboard's hardware setting), carets blink (ui::TextField::setCaretBlinkingEnabled), and
// view animations run visibly: when one begins (View::setAnimationBeginHandler) the host keeps the picture shown
// until then and, over the animation's delay and duration on the foundation clock, shows it blending into the
// new state, rendering every frame until the animation ends. All three are put back when the host goes.
//
// Input goes through the same injection path as the tests' (ui::EventInjector, hence Window::sendEvent): the left
// mouse button is a finger (press, drag, release; a double click is a second tap), the wheel scrolls the scroll
// view under the pointer as a trackpad would (ScrollView::scrollByWheel), typed text (SDL text input) goes to the
// first responder's insertText, Backspace to its deleteBackward, Return and Tab type "\n" and "\t", and the other
// keys of ui::Key are key presses. Between events the host runs the main run loop's
// queued blocks and due timers.
//
// The host redraws only what changed: the key window collects damage while shown (Window::takeDamage: the views
// and layers that changed, where they were and where they are), and a frame re-renders just those rectangles into
// the picture it keeps, updates that part of the desktop window and presents it (at most kMaxFramesPerSecond).
// Nothing changed, nothing is drawn or presented; input and run-loop work alone are no damage. A running animation
// redraws the part it blends every frame; a blinking caret, its own rectangle when the blink turns; the desktop
// window shown, resized or exposed, everything. lastFrameDamage() tells a test what the last frame redrew.
// Minimising the window sends the application to the background; restoring it makes it active again.
//
// Use (the program's main function):
//     ui::host::WindowHost host;                  // plays the default tablet (HostConfiguration)
//     host.showRootViewController(controller);
//     return host.run();                          // until the window closes or the application exits
//
// While it lives the host stands for the process's end: Application::exitProcess ends run() with the status
// (instead of std::exit); the previous exit handler comes back when the host goes. Ctrl-C (SIGINT) and SIGTERM close
// the window like its close button, also when the process was started with them ignored (in the background of a
// script). Tests run it under SDL's
// "offscreen" or "dummy" video driver (SDL_VIDEODRIVER, set before the host opens), pushing SDL events.
// One host per process at a time. Ownership: the host holds the window it shows and its SDL window and renderer.
// Threads: main thread only (SDL's video functions must run there).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "host/HostConfiguration.h"
#include "ns/Error.h"
#include "ui/Application.h"
#include "ui/Image.h"

namespace ui {
class Window;
class ViewController;
}  // namespace ui

namespace ui::host {

class WindowHost {
public:
    static constexpr double kMaxFramesPerSecond = 30;
    // Points of content scrolled per notch of the mouse wheel.
    static constexpr Float kWheelStep = 40;

    explicit WindowHost(HostConfiguration configuration = {}, std::string title = "Orvan");
    ~WindowHost();
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    const HostConfiguration& configuration() const { return m_configuration; }

    // Starts SDL's video and opens the desktop window (run() does it when needed), with its renderer ready to draw:
    // the texture and pictures of the window's size made and drawn with once, unpresented, so that the renderer's
    // one-time set-up (a GL renderer's shaders) is paid here rather than by the first frame. False with the error
    // when SDL cannot start or make the window; true when already open.
    bool open(ns::Error* error = nullptr);
    bool isOpen() const;

    // Shows the window: sizes it to the screen, makes it key and visible, and holds it.
    void showWindow(const std::shared_ptr<Window>& window);
    // Makes a screen-sized window for the controller, shows it as above and answers it.
    std::shared_ptr<Window> showRootViewController(const std::shared_ptr<ViewController>& controller);

    // Handles the SDL events waiting (waiting up to `maxWaitSeconds` of real time for the first), runs the main
    // run loop until idle, and renders when due. Answers false once the window was closed (SDL_QUIT) or the
    // application asked to exit.
    bool processEvents(double maxWaitSeconds = 0);
    // Opens if needed, then processes events until the window closes or the application exits. Answers the exit
    // status: the application's, or 0 when the window was closed; 1 when the window could not be opened.
    int run();

    // Renders the key window now and shows it; answers the frame shown (null without a key window or an open
    // window). Read back from the renderer's target, so a test sees what the desktop window shows.
    ImagePtr renderFrame();
    // Draws what changed in the key window and shows it now, as the event loop does when a frame is due, without
    // reading the frame back (what a person's frame costs). Answers whether a frame was presented.
    bool presentFrame();
    // The frames presented so far.
    unsigned frameCount() const { return m_frames; }
    // What the last frame presented redrew, in screen points (rectangles of whole pixels, merged); empty when it
    // redrew nothing (renderFrame without a change).
    const std::vector<Rect>& lastFrameDamage() const { return m_lastDamage; }
    // The status the application asked to end with while the host lived, if it did.
    std::optional<int> exitStatus() const;

    // Checking the partial redraws (off by default; for tests, as it draws every frame twice): each time the kept
    // picture is brought up to date with only part of the window redrawn (also when nothing was), the window is
    // also drawn whole and compared. Where they differ, a view changed what it draws without noting damage: the
    // mismatch is recorded and the whole drawing kept, so that each missed change is recorded once.
    struct RedrawMismatch {
        unsigned frame;            // the frame being drawn (frameCount() + 1 when recorded)
        Rect rect;                 // the differing pixels' bounding box, in screen points
        std::size_t pixels;        // how many pixels differ
        std::vector<Rect> damage;  // what the partial redraw covered, in screen points
    };
    void setVerifiesPartialRedraws(bool verifies) { m_verifiesRedraws = verifies; }
    bool verifiesPartialRedraws() const { return m_verifiesRedraws; }
    const std::vector<RedrawMismatch>& redrawMismatches() const { return m_redrawMismatches; }
    void clearRedrawMismatches() { m_redrawMismatches.clear(); }

private:
    struct Sdl;
    void handleEvent(const void* sdlEvent);
    // Pixels per point of the desktop window's drawable (2 on a HiDPI display); the screen's scale before opening.
    Float renderScale() const;
    // The key window, collecting its damage (a window newly key is drawn whole); null without one.
    std::shared_ptr<Window> damagedWindow();
    // The damage (window coordinates) in whole pixels of the picture, a pixel wider for the smoothing of edges.
    std::vector<Rect> damagePixels(const Window& window, const std::vector<Rect>& damage, Float scale) const;
    // Brings the kept picture up to date with the damage (window coordinates; all of it after a resize or a new
    // window); answers the pixel rectangles redrawn.
    std::vector<Rect> redrawDamage(Window& window, const std::vector<Rect>& damage);
    // Compares the kept picture, partly redrawn (`redrawn`, pixels), with the window drawn whole; records a mismatch
    // and mends the picture. Answers the pixels mended (null for none).
    Rect verifyRedraw(const ImagePtr& picture, const std::vector<Rect>& redrawn, Float scale);
    // An animation begins: it moves from what is shown now, with the next frame. What changed before it began is
    // set apart, to show at once with that frame.
    void animationWillBegin(double delay, double duration);
    // The caret's blink turned since it was drawn: its rectangle is damage.
    void noteCaretBlink();
    // Redraws the damage and presents it when there is any (or an animation runs, or `always`); with readBack,
    // answers what the renderer drew.
    ImagePtr present(bool readBack, bool always);
    // Sizes the kept pictures to the desktop window's drawable (all black and to be drawn whole when that changed).
    void sizePictures();
    // Draws once with the texture of the picture's size, so that the renderer's pipeline is made (see open()).
    void prepareRenderer();
    // Makes the streaming texture of that size unless it has it; false when SDL cannot.
    bool ensureTexture(int width, int height);
    // A point of the desktop window in the screen's points.
    Point toScreen(int x, int y) const;

    HostConfiguration m_configuration;
    std::string m_title;
    std::unique_ptr<Sdl> m_sdl;
    // Whether the texture holds the whole picture (a texture just made holds nothing of it).
    bool m_textureFilled{false};
    std::shared_ptr<Window> m_window;
    // Set by the window's closing, or by the exit handler (which may run on any thread).
    std::atomic<bool> m_quit{false};
    // Everything is to be drawn again (opened, resized, exposed, another window).
    bool m_fullDamage{true};
    std::weak_ptr<Window> m_damagedWindow;
    std::vector<Rect> m_lastDamage;
    unsigned m_frames{0};
    bool m_verifiesRedraws{false};
    std::vector<RedrawMismatch> m_redrawMismatches;
    double m_lastFrameTime{-1};
    mutable std::mutex m_exitMutex;
    std::optional<int> m_exitStatus;
    Application::ExitHandler m_previousExitHandler;
    // The pictures kept, in pixels of the desktop window's drawable: the key window as it is now (brought up to
    // date with the damage) and what the desktop window shows (the same, but where an animation blends).
    int m_pixelWidth{0};
    int m_pixelHeight{0};
    std::vector<std::uint32_t> m_model;
    std::vector<std::uint32_t> m_shown;
    // The animation shown: the picture it moves from, the pixels it blends (what changed since it began), and
    // when it starts and ends (foundation clock).
    bool m_animating{false};
    std::vector<std::uint32_t> m_animationFrom;
    Rect m_animationRegion{Rect::null()};
    double m_animationStart{0};
    double m_animationEnd{0};
    // An animation began since the last frame: the next frame starts it. The damage noted before it began (window
    // coordinates), which shows at once.
    bool m_animationPending{false};
    std::vector<Rect> m_damageBeforeAnimation;
    // What the host changed on the process, put back when it goes.
    bool m_previousHardwareKeyboard{false};
    bool m_previousCaretBlinking{false};
    std::function<void(double, double)> m_previousAnimationBeginHandler;
};

}  // namespace ui::host
