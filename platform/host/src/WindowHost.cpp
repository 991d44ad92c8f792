#include "host/WindowHost.h"

#define SDL_MAIN_HANDLED  // the program keeps its own main function
#include <SDL.h>

#include <signal.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "ns/Clock.h"
#include "ns/Log.h"
#include "ns/RunLoop.h"
#include "ui/EventInjector.h"
#include "ui/GraphicsContext.h"
#include "ui/ImageRenderer.h"
#include "ui/Keyboard.h"
#include "ui/Responder.h"
#include "ui/Screen.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/Touch.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace ui::host {

namespace {

constexpr const char* kErrorDomain = "UIHostErrorDomain";
constexpr int kSdlErrorCode = 2;

ns::Error sdlError(const std::string& what) {
    return ns::Error::withDescription(kErrorDomain, kSdlErrorCode, what + ": " + SDL_GetError());
}

double realSeconds() { return static_cast<double>(SDL_GetTicks64()) / 1000.0; }

// Ctrl-C (SIGINT) and SIGTERM close the window as its close button does. SDL turns them into SDL_QUIT, but only when
// the process takes them the default way: a program started in the background by a non-interactive shell (`make
// run &` from a script) inherits SIGINT ignored, and nothing would end it short of a kill. The window belongs to a
// person, so the host takes both back before SDL starts.
void takeBackQuitSignals() {
    for (int signal : {SIGINT, SIGTERM}) {
        struct sigaction current {};
        if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) {
            struct sigaction standard {};
            standard.sa_handler = SIG_DFL;
            sigemptyset(&standard.sa_mask);
            sigaction(signal, &standard, nullptr);
        }
    }
}

// The keys that type no text, by SDL key code.
struct KeyMapping {
    SDL_Keycode sdl;
    Key key;
};
constexpr KeyMapping kKeys[] = {
    {SDLK_ESCAPE, Key::Escape},     {SDLK_LEFT, Key::LeftArrow},
    {SDLK_RIGHT, Key::RightArrow},  {SDLK_UP, Key::UpArrow},
    {SDLK_DOWN, Key::DownArrow},    {SDLK_HOME, Key::Home},
    {SDLK_END, Key::End},           {SDLK_PAGEUP, Key::PageUp},
    {SDLK_PAGEDOWN, Key::PageDown}, {SDLK_DELETE, Key::ForwardDelete},
};

// The picture `from` blended into `to` by `t` (0: from, 1: to); both opaque, of the same size.
ImagePtr blend(const Image& from, const Image& to, double t) {
    const auto& a = from.pixels();
    const auto& b = to.pixels();
    std::vector<std::uint32_t> out(b.size());
    const auto weight = static_cast<std::uint32_t>(std::lround(std::clamp(t, 0.0, 1.0) * 256));
    for (std::size_t i = 0; i < b.size(); ++i) {
        std::uint32_t pixel = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            const std::uint32_t ca = (a[i] >> shift) & 0xFF, cb = (b[i] >> shift) & 0xFF;
            pixel |= ((ca * (256 - weight) + cb * weight) >> 8) << shift;
        }
        out[i] = pixel;
    }
    return Image::fromPixels(to.pixelWidth(), to.pixelHeight(), to.scale(), std::move(out));
}

double now() { return ns::Clock::current().uptime(); }

}  // namespace

// The SDL objects of an open host, and the finger the mouse plays.
struct WindowHost::Sdl {
    SDL_Window* window{nullptr};
    SDL_Renderer* renderer{nullptr};
    SDL_Texture* texture{nullptr};
    int textureWidth{0};
    int textureHeight{0};
    TouchPtr touch;
    Point pointer;

    ~Sdl() {
        if (texture) SDL_DestroyTexture(texture);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_Quit();
    }
};

WindowHost::WindowHost(HostConfiguration configuration, std::string title)
    : m_configuration(std::move(configuration)), m_title(std::move(title)) {
    // A desktop has a hardware keyboard.
    if (!m_configuration.hardwareKeyboard) m_configuration.hardwareKeyboard = true;
    m_previousHardwareKeyboard = Keyboard::sharedKeyboard().isHardwareKeyboardAttached();
    m_configuration.apply();
    m_previousCaretBlinking = TextField::isCaretBlinkingEnabled();
    TextField::setCaretBlinkingEnabled(true);
    m_previousAnimationBeginHandler =
        View::setAnimationBeginHandler([this](double delay, double duration) { animationWillBegin(delay, duration); });
    m_previousExitHandler = Application::sharedApplication().setExitHandler([this](int status) {
        {
            std::lock_guard lock(m_exitMutex);
            m_exitStatus = status;
        }
        m_quit = true;
    });
}

std::optional<int> WindowHost::exitStatus() const {
    std::lock_guard lock(m_exitMutex);
    return m_exitStatus;
}

WindowHost::~WindowHost() {
    View::setAnimationBeginHandler(std::move(m_previousAnimationBeginHandler));
    TextField::setCaretBlinkingEnabled(m_previousCaretBlinking);
    Keyboard::sharedKeyboard().setHardwareKeyboardAttached(m_previousHardwareKeyboard);
    m_sdl.reset();
    Application::sharedApplication().setExitHandler(std::move(m_previousExitHandler));
}

bool WindowHost::isOpen() const { return m_sdl != nullptr; }

bool WindowHost::open(ns::Error* error) {
    if (m_sdl) return true;
    takeBackQuitSignals();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error) *error = sdlError("SDL could not start its video");
        return false;
    }
    auto sdl = std::make_unique<Sdl>();  // from here on, its destructor undoes the start
    const Size size = Screen::mainScreen()->bounds().size;
    sdl->window = SDL_CreateWindow(m_title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   static_cast<int>(std::lround(size.width)),
                                   static_cast<int>(std::lround(size.height)), SDL_WINDOW_ALLOW_HIGHDPI);
    if (!sdl->window) {
        if (error) *error = sdlError("SDL could not open a window");
        return false;
    }
    // Any scaling left between the picture and the window is smooth, never pixel by pixel.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // A display's own renderer where there is one; the software renderer under the offscreen and dummy drivers.
    sdl->renderer = SDL_CreateRenderer(sdl->window, -1, 0);
    if (!sdl->renderer) sdl->renderer = SDL_CreateRenderer(sdl->window, -1, SDL_RENDERER_SOFTWARE);
    if (!sdl->renderer) {
        if (error) *error = sdlError("SDL could not make a renderer");
        return false;
    }
    SDL_StartTextInput();
    m_sdl = std::move(sdl);
    m_dirty = true;
    return true;
}

void WindowHost::showWindow(const std::shared_ptr<Window>& window) {
    if (!window) return;
    m_window = window;
    window->setFrame(Screen::mainScreen()->bounds());
    window->makeKeyAndVisible();
    m_dirty = true;
}

std::shared_ptr<Window> WindowHost::showRootViewController(const std::shared_ptr<ViewController>& controller) {
    auto window = View::create<Window>(Screen::mainScreen()->bounds());
    window->setRootViewController(controller);
    showWindow(window);
    return window;
}

Point WindowHost::toScreen(int x, int y) const {
    const Size size = Screen::mainScreen()->bounds().size;
    int width = 0, height = 0;
    SDL_GetWindowSize(m_sdl->window, &width, &height);
    if (width <= 0 || height <= 0) return {Float(x), Float(y)};
    return {x * size.width / width, y * size.height / height};
}

void WindowHost::handleEvent(const void* sdlEvent) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(sdlEvent);
    auto window = Application::sharedApplication().keyWindow();
    switch (e.type) {
        case SDL_QUIT:
            m_quit = true;
            return;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                Application::sharedApplication().setApplicationState(ApplicationState::Background);
            } else if (e.window.event == SDL_WINDOWEVENT_RESTORED) {
                Application::sharedApplication().setApplicationState(ApplicationState::Active);
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && m_sdl->touch && window) {
                // The button may come up outside the window: the finger is lost.
                EventInjector::touchCancel(*window, m_sdl->touch);
                m_sdl->touch.reset();
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            m_sdl->pointer = toScreen(e.button.x, e.button.y);
            if (e.button.button == SDL_BUTTON_LEFT && window && !m_sdl->touch) {
                m_sdl->touch =
                    EventInjector::touchDown(*window, m_sdl->pointer, std::max<unsigned>(1, e.button.clicks));
            }
            break;
        case SDL_MOUSEMOTION:
            m_sdl->pointer = toScreen(e.motion.x, e.motion.y);
            if (m_sdl->touch && window) EventInjector::touchMove(*window, m_sdl->touch, m_sdl->pointer);
            break;
        case SDL_MOUSEBUTTONUP:
            m_sdl->pointer = toScreen(e.button.x, e.button.y);
            if (e.button.button == SDL_BUTTON_LEFT && m_sdl->touch) {
                if (window) {
                    if (m_sdl->touch->locationInView(nullptr) != m_sdl->pointer) {
                        EventInjector::touchMove(*window, m_sdl->touch, m_sdl->pointer);
                    }
                    EventInjector::touchUp(*window, m_sdl->touch);
                }
                m_sdl->touch.reset();
            }
            break;
        case SDL_MOUSEWHEEL: {
            if (!window) break;
            const Float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
            // Wheel up shows what is above: the content offset goes down.
            EventInjector::scroll(*window, m_sdl->pointer,
                                  {flip * e.wheel.preciseX * kWheelStep, -flip * e.wheel.preciseY * kWheelStep});
            break;
        }
        case SDL_TEXTINPUT:
            // Every key goes to the window as a press first: a screen with its own keypad hears digits typed on
            // the keyboard; a text field types them.
            if (window) {
                EventInjector::pressHardwareKey(*window, KeyPress{e.text.text, std::nullopt});
            } else {
                EventInjector::typeText(e.text.text);
            }
            break;
        case SDL_KEYDOWN: {
            const SDL_Keycode code = e.key.keysym.sym;
            std::optional<KeyPress> press;
            if (code == SDLK_BACKSPACE) {
                press = KeyPress{"\b", std::nullopt};
            } else if (code == SDLK_RETURN || code == SDLK_KP_ENTER) {
                press = KeyPress{"\n", std::nullopt};
            } else if (code == SDLK_TAB) {
                press = KeyPress{"\t", std::nullopt};
            } else {
                auto it =
                    std::find_if(std::begin(kKeys), std::end(kKeys), [&](const auto& k) { return k.sdl == code; });
                if (it != std::end(kKeys)) press = KeyPress{std::string(), it->key};
            }
            if (!press) break;
            if (window) {
                EventInjector::pressHardwareKey(*window, *press);
            } else if (press->characters == "\b") {
                EventInjector::deleteBackward();
            } else if (!press->characters.empty()) {
                EventInjector::typeText(press->characters);
            }
            break;
        }
        default:
            return;
    }
    m_dirty = true;
}

bool WindowHost::processEvents(double maxWaitSeconds) {
    if (!open()) return false;
    SDL_Event event;
    bool have = maxWaitSeconds > 0 ? SDL_WaitEventTimeout(&event, static_cast<int>(maxWaitSeconds * 1000)) != 0
                                   : SDL_PollEvent(&event) != 0;
    while (have && !m_quit) {
        handleEvent(&event);
        // What the event started (recognisers' actions, queued blocks) runs before the next event comes.
        if (ns::RunLoop::main().runUntilIdle() > 0) m_dirty = true;
        have = SDL_PollEvent(&event) != 0;
    }
    if (ns::RunLoop::main().runUntilIdle() > 0) m_dirty = true;
    if (m_quit) return false;
    // A running animation needs every frame; a blinking caret one at each change.
    if (m_animationFrom || caretBlinkDue()) m_dirty = true;

    const double now = realSeconds();
    const double sinceFrame = now - m_lastFrameTime;
    if ((m_dirty && sinceFrame >= 1.0 / kMaxFramesPerSecond) || sinceFrame >= kRefreshSeconds || m_lastFrameTime < 0) {
        present(false);
    }
    return !m_quit;
}

int WindowHost::run() {
    ns::Error error;
    if (!open(&error)) {
        ns::NSLog("WindowHost: " + error.localizedDescription());
        return 1;
    }
    while (processEvents(1.0 / 100)) {
    }
    return exitStatus().value_or(0);
}

ImagePtr WindowHost::renderFrame() { return present(true); }

Float WindowHost::renderScale() const {
    const Size size = Screen::mainScreen()->bounds().size;
    int width = 0, height = 0;
    if (m_sdl && size.width > 0 && SDL_GetRendererOutputSize(m_sdl->renderer, &width, &height) == 0 && width > 0) {
        return width / size.width;
    }
    return Screen::mainScreen()->scale();
}

ImagePtr WindowHost::renderPicture(bool layOut) {
    auto window = Application::sharedApplication().keyWindow();
    if (!window) return nullptr;
    if (layOut) window->layoutIfNeeded();
    const Size size = Screen::mainScreen()->bounds().size;
    return ImageRenderer(size, renderScale(), true).image([&](GraphicsContext& c) {
        c.setFillColor(Color::blackColor());
        c.fillRect({0, 0, size.width, size.height});
        const Rect frame = window->frame();
        c.translateCTM(frame.minX(), frame.minY());
        window->layer()->renderInContext(c);
    });
}

void WindowHost::animationWillBegin(double delay, double duration) {
    if (!m_sdl) return;
    const double t = now();
    // While another animation runs, the new one moves on from what is on the screen; otherwise from the views
    // as they are now, before the changes (no layout pass: it would apply what is about to be animated).
    ImagePtr from = m_animationFrom && m_lastShown ? m_lastShown : renderPicture(false);
    if (!from) return;
    m_animationFrom = std::move(from);
    m_animationStart = t + delay;
    m_animationEnd = m_animationStart + duration;
    m_dirty = true;
}

bool WindowHost::caretBlinkDue() {
    if (!TextField::isCaretBlinkingEnabled()) return false;
    auto responder = Responder::currentFirstResponder();
    if (!std::dynamic_pointer_cast<TextField>(responder) && !std::dynamic_pointer_cast<TextView>(responder)) {
        return false;
    }
    // Four looks per half period: the caret's on and off show within an eighth of a second.
    const auto tick = static_cast<long long>(std::floor(now() / (TextField::kCaretBlinkInterval / 4)));
    if (tick == m_caretBlinkTick) return false;
    m_caretBlinkTick = tick;
    return true;
}

ImagePtr WindowHost::present(bool readBack) {
    if (!m_sdl || !Application::sharedApplication().keyWindow()) return nullptr;
    const Size size = Screen::mainScreen()->bounds().size;
    ImagePtr picture = renderPicture(true);
    if (!picture) return nullptr;
    if (m_animationFrom) {
        const double t = now();
        const bool sameSize = m_animationFrom->pixelWidth() == picture->pixelWidth() &&
                              m_animationFrom->pixelHeight() == picture->pixelHeight();
        if (t >= m_animationEnd || !sameSize) {
            m_animationFrom.reset();
        } else {
            const double span = m_animationEnd - m_animationStart;
            const double linear = t <= m_animationStart || span <= 0 ? 0 : (t - m_animationStart) / span;
            const double eased = linear * linear * (3 - 2 * linear);  // ease in and out, as the default curve
            picture = blend(*m_animationFrom, *picture, eased);
        }
    }
    m_lastShown = picture;

    Sdl& sdl = *m_sdl;
    if (!sdl.texture || sdl.textureWidth != picture->pixelWidth() || sdl.textureHeight != picture->pixelHeight()) {
        if (sdl.texture) SDL_DestroyTexture(sdl.texture);
        sdl.texture = SDL_CreateTexture(sdl.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                        picture->pixelWidth(), picture->pixelHeight());
        sdl.textureWidth = picture->pixelWidth();
        sdl.textureHeight = picture->pixelHeight();
        if (!sdl.texture) return nullptr;
        SDL_SetTextureScaleMode(sdl.texture, SDL_ScaleModeLinear);
    }
    // The picture is opaque, so its premultiplied pixels are the plain ARGB words the texture takes.
    SDL_UpdateTexture(sdl.texture, nullptr, picture->pixels().data(), picture->pixelWidth() * 4);
    SDL_SetRenderDrawColor(sdl.renderer, 0, 0, 0, 255);
    SDL_RenderClear(sdl.renderer);
    SDL_RenderCopy(sdl.renderer, sdl.texture, nullptr, nullptr);

    // What the renderer drew, read back before presenting (afterwards the target's content is undefined).
    int width = 0, height = 0;
    ImagePtr shown;
    if (readBack && SDL_GetRendererOutputSize(sdl.renderer, &width, &height) == 0 && width > 0 && height > 0) {
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
        if (SDL_RenderReadPixels(sdl.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), width * 4) == 0) {
            shown = Image::fromPixels(width, height, width / size.width, std::move(pixels));
        }
    }
    SDL_RenderPresent(sdl.renderer);
    ++m_frames;
    m_dirty = false;
    m_lastFrameTime = realSeconds();
    return shown;
}

}  // namespace ui::host
