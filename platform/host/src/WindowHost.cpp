#include "host/WindowHost.h"

#define SDL_MAIN_HANDLED  // the program keeps its own main function
#include <SDL.h>
#include <signal.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "HostErrors.h"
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

ns::Error sdlError(const std::string& what) {
    return ns::Error::withDescription(kHostErrorDomain, kSdlErrorCode, what + ": " + SDL_GetError());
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

// Writes into `out`, over the rectangle of whole pixels `r` of bitmaps `width` pixels wide, `from` blended into `to`
// by `t` (0: from, 1: to); all opaque.
void blend(const std::vector<std::uint32_t>& from, const std::vector<std::uint32_t>& to, double t, int width,
           const Rect& r, std::vector<std::uint32_t>& out) {
    const auto weight = static_cast<std::uint32_t>(std::lround(std::clamp(t, 0.0, 1.0) * 256));
    for (int y = int(r.minY()); y < int(r.maxY()); ++y) {
        for (int x = int(r.minX()); x < int(r.maxX()); ++x) {
            const std::size_t i = std::size_t(y) * width + x;
            std::uint32_t pixel = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                const std::uint32_t ca = (from[i] >> shift) & 0xFF, cb = (to[i] >> shift) & 0xFF;
                pixel |= ((ca * (256 - weight) + cb * weight) >> 8) << shift;
            }
            out[i] = pixel;
        }
    }
}

void copyRect(const std::vector<std::uint32_t>& from, int width, const Rect& r, std::vector<std::uint32_t>& to) {
    for (int y = int(r.minY()); y < int(r.maxY()); ++y) {
        const std::size_t row = std::size_t(y) * width;
        std::copy(from.begin() + row + int(r.minX()), from.begin() + row + int(r.maxX()),
                  to.begin() + row + int(r.minX()));
    }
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
    // Whether the video driver can sleep until an event comes (a display's can; the offscreen and dummy ones
    // cannot).
    bool waitsForEvents{true};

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
    const char* driver = SDL_GetCurrentVideoDriver();
    sdl->waitsForEvents = !driver || (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0);
    m_sdl = std::move(sdl);
    m_fullDamage = true;
    prepareRenderer();
    return true;
}

void WindowHost::sizePictures() {
    const Size size = Screen::mainScreen()->bounds().size;
    const Float scale = renderScale();
    const int width = static_cast<int>(std::ceil(size.width * scale - 1e-6));
    const int height = static_cast<int>(std::ceil(size.height * scale - 1e-6));
    if (width == m_pixelWidth && height == m_pixelHeight && m_model.size() == std::size_t(width) * height) return;
    m_pixelWidth = width;
    m_pixelHeight = height;
    m_model.assign(std::size_t(std::max(0, width)) * std::max(0, height), 0xFF000000u);
    m_shown = m_model;
    m_animating = false;
    m_fullDamage = true;
}

void WindowHost::prepareRenderer() {
    // A renderer makes its pipeline at its first drawing: the GL renderers compile their shaders then, which a
    // software rasteriser (a display without a graphics card) takes tens of milliseconds over. Drawn once here,
    // with the texture and the pictures of the window's size, while the window opens: the window's first frame then
    // costs what any frame of the same damage costs, whatever the person did before it. Nothing is presented.
    Sdl& sdl = *m_sdl;
    sizePictures();
    if (!ensureTexture(m_pixelWidth, m_pixelHeight)) return;
    SDL_SetRenderDrawColor(sdl.renderer, 0, 0, 0, 255);
    SDL_RenderClear(sdl.renderer);
    SDL_RenderCopy(sdl.renderer, sdl.texture, nullptr, nullptr);
    SDL_RenderFlush(sdl.renderer);
}

bool WindowHost::ensureTexture(int width, int height) {
    Sdl& sdl = *m_sdl;
    if (sdl.texture && sdl.textureWidth == width && sdl.textureHeight == height) return true;
    if (sdl.texture) SDL_DestroyTexture(sdl.texture);
    sdl.texture = SDL_CreateTexture(sdl.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
    sdl.textureWidth = width;
    sdl.textureHeight = height;
    m_textureFilled = false;
    if (!sdl.texture) return false;
    SDL_SetTextureScaleMode(sdl.texture, SDL_ScaleModeLinear);
    return true;
}

void WindowHost::showWindow(const std::shared_ptr<Window>& window) {
    if (!window) return;
    m_window = window;
    window->setFrame(Screen::mainScreen()->bounds());
    window->makeKeyAndVisible();
    m_fullDamage = true;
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
                m_fullDamage = true;
            } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
                       e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                // The desktop lost what the window showed, or the drawable changed size: all of it again.
                m_fullDamage = true;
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
}

bool WindowHost::processEvents(double maxWaitSeconds) {
    if (!open()) return false;
    SDL_Event event;
    bool have = SDL_PollEvent(&event) != 0;
    if (!have && maxWaitSeconds > 0) {
        if (m_sdl->waitsForEvents) {
            have = SDL_WaitEventTimeout(&event, static_cast<int>(maxWaitSeconds * 1000)) != 0;
        } else {
            // SDL's offscreen and dummy drivers cannot wait for an event: SDL would look for one every millisecond,
            // a busy idle. Their events are the ones the program pushes itself, so the host sleeps on the main run
            // loop instead, until work is queued or a timer is due there, or the time is up.
            ns::RunLoop::main().runOnce(maxWaitSeconds);
            have = SDL_PollEvent(&event) != 0;
        }
    }
    while (have && !m_quit) {
        handleEvent(&event);
        // What the event started (recognisers' actions, queued blocks) runs before the next event comes.
        ns::RunLoop::main().runUntilIdle();
        have = SDL_PollEvent(&event) != 0;
    }
    ns::RunLoop::main().runUntilIdle();
    if (m_quit) return false;
    if (realSeconds() - m_lastFrameTime >= 1.0 / kMaxFramesPerSecond || m_lastFrameTime < 0) present(false, false);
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

ImagePtr WindowHost::renderFrame() { return present(true, true); }

bool WindowHost::presentFrame() {
    const unsigned before = m_frames;
    present(false, true);
    return m_frames != before;
}

Float WindowHost::renderScale() const {
    const Size size = Screen::mainScreen()->bounds().size;
    int width = 0, height = 0;
    if (m_sdl && size.width > 0 && SDL_GetRendererOutputSize(m_sdl->renderer, &width, &height) == 0 && width > 0) {
        return width / size.width;
    }
    return Screen::mainScreen()->scale();
}

std::shared_ptr<Window> WindowHost::damagedWindow() {
    auto window = Application::sharedApplication().keyWindow();
    auto previous = m_damagedWindow.lock();
    if (window != previous) {
        if (previous) previous->setCollectsDamage(false);
        if (window) window->setCollectsDamage(true);
        m_damagedWindow = window;
        m_fullDamage = true;
    }
    return window;
}

std::vector<Rect> WindowHost::damagePixels(const Window& window, const std::vector<Rect>& damage, Float scale) const {
    const Rect all(0, 0, m_pixelWidth, m_pixelHeight);
    std::vector<Rect> pixels;
    // Window coordinates to the screen's, then to whole pixels, a pixel wider for the smoothing of edges.
    const Rect frame = window.frame(), bounds = window.bounds();
    for (const Rect& r : damage) {
        const Rect onScreen = r.offsetBy(frame.minX() - bounds.minX(), frame.minY() - bounds.minY());
        const Rect p =
            Rect(onScreen.minX() * scale, onScreen.minY() * scale, onScreen.width() * scale, onScreen.height() * scale)
                .insetBy(-1, -1)
                .integral()
                .intersection(all);
        if (!p.isEmpty()) pixels.push_back(p);
    }
    return pixels;
}

std::vector<Rect> WindowHost::redrawDamage(Window& window, const std::vector<Rect>& damage) {
    const Size size = Screen::mainScreen()->bounds().size;
    const Float scale = renderScale();
    const ImageRenderer renderer(size, scale, true);
    sizePictures();
    const int width = m_pixelWidth, height = m_pixelHeight;
    const Rect all(0, 0, width, height);
    std::vector<Rect> pixels;
    if (m_fullDamage) {
        pixels.push_back(all);
    } else {
        pixels = damagePixels(window, damage, scale);
    }
    const bool whole = m_fullDamage;
    m_fullDamage = false;
    if (pixels.empty() && !m_verifiesRedraws) return pixels;
    const Rect frame = window.frame();
    const auto draw = [&](GraphicsContext& c) {
        c.setFillColor(Color::blackColor());
        c.fillRect({0, 0, size.width, size.height});
        c.translateCTM(frame.minX(), frame.minY());
        window.layer()->renderInContext(c);
    };
    if (whole || (pixels.size() == 1 && pixels.front() == all)) {
        ImagePtr picture = renderer.image(draw);
        if (picture && picture->pixels().size() == m_model.size()) m_model = picture->pixels();
        return pixels;
    }
    if (!pixels.empty()) renderer.redraw(m_model, pixels, draw);
    if (m_verifiesRedraws) {
        // The whole drawing blurs anew what the partial one may have drawn from a kept picture. The mended part is
        // shown anew too.
        const auto whole = [&](GraphicsContext& c) {
            c.setDrawsBlursAnew(true);
            draw(c);
        };
        const Rect mended = verifyRedraw(renderer.image(whole), pixels, scale);
        if (!mended.isNull()) pixels.push_back(mended);
    }
    return pixels;
}

Rect WindowHost::verifyRedraw(const ImagePtr& picture, const std::vector<Rect>& redrawn, Float scale) {
    if (!picture || picture->pixels().size() != m_model.size()) return Rect::null();
    const std::vector<std::uint32_t>& expected = picture->pixels();
    int minX = m_pixelWidth, minY = m_pixelHeight, maxX = -1, maxY = -1;
    std::size_t count = 0;
    for (int y = 0; y < m_pixelHeight; ++y) {
        const std::size_t row = std::size_t(y) * m_pixelWidth;
        for (int x = 0; x < m_pixelWidth; ++x) {
            if (m_model[row + x] == expected[row + x]) continue;
            ++count;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    }
    if (count == 0) return Rect::null();
    const auto toPoints = [scale](const Rect& r) {
        return Rect(r.minX() / scale, r.minY() / scale, r.width() / scale, r.height() / scale);
    };
    const Rect stale(minX, minY, maxX - minX + 1, maxY - minY + 1);
    RedrawMismatch mismatch{m_frames + 1, toPoints(stale), count, {}};
    for (const Rect& r : redrawn) mismatch.damage.push_back(toPoints(r));
    m_redrawMismatches.push_back(std::move(mismatch));
    // The whole drawing from here on, so that the next frame reports only what goes wrong anew.
    copyRect(expected, m_pixelWidth, stale, m_model);
    return stale;
}

void WindowHost::animationWillBegin(double delay, double duration) {
    if (!m_sdl) return;
    auto window = damagedWindow();
    if (!window) return;
    // Nothing is drawn now: the animation moves from what is on the screen when the next frame starts it (while
    // another animation runs, that is where it has got to). What changed before it began, in the same turn of the
    // main thread, is set apart to show at once with that frame; what it changes itself is the damage noted from
    // here on. (Drawing the window at every beginning cost the step that began it most of its time: a progress
    // indicator's dismissal begins one after each step.)
    if (!m_animationPending) {
        m_damageBeforeAnimation = window->takeDamage();
        m_animationPending = true;
    }
    const double t = now();
    m_animationStart = t + delay;
    m_animationEnd = m_animationStart + duration;
}

void WindowHost::noteCaretBlink() {
    if (!TextField::isCaretBlinkingEnabled()) return;
    auto responder = Responder::currentFirstResponder();
    const detail::CaretBlink* blink = nullptr;
    View* view = nullptr;
    if (auto field = std::dynamic_pointer_cast<TextField>(responder)) {
        blink = &field->caretBlink();
        view = field.get();
    } else if (auto text = std::dynamic_pointer_cast<TextView>(responder)) {
        blink = &text->caretBlink();
        view = text.get();
    }
    if (blink && blink->blinkChanged()) view->layer()->addDamage(blink->drawnRect());
}

ImagePtr WindowHost::present(bool readBack, bool always) {
    if (!m_sdl) return nullptr;
    auto window = damagedWindow();
    if (!window) return nullptr;
    window->layoutIfNeeded();
    noteCaretBlink();
    if (!always && !m_animating && !m_animationPending && !m_fullDamage && !window->hasDamage()) return nullptr;
    const Size size = Screen::mainScreen()->bounds().size;
    const bool beginning = m_animationPending;
    const bool beginsWhole = m_fullDamage;
    std::vector<Rect> before = std::move(m_damageBeforeAnimation);
    m_damageBeforeAnimation.clear();
    m_animationPending = false;
    std::vector<Rect> damage = window->takeDamage();
    std::vector<Rect> redrawn;
    if (beginning) {
        // The picture the animation moves from: what the desktop window shows, before this frame redraws.
        m_animationFrom = m_shown;
        std::vector<Rect> all = before;
        all.insert(all.end(), damage.begin(), damage.end());
        redrawn = redrawDamage(*window, all);
    } else {
        redrawn = redrawDamage(*window, damage);
    }
    if (m_model.empty()) return nullptr;
    const int width = m_pixelWidth;
    if (beginning) {
        if (m_animationFrom.size() != m_model.size() || beginsWhole) {
            // Nothing to move from (a new or resized picture): the animation shows its end at once.
            m_animationFrom = m_model;
        } else {
            // What changed before the animation began shows at once, where the animation does not change it too.
            const Float scale = renderScale();
            const std::vector<Rect> animated = damagePixels(*window, damage, scale);
            for (const Rect& r : damagePixels(*window, before, scale)) {
                const bool touched =
                    std::any_of(animated.begin(), animated.end(), [&](const Rect& a) { return a.intersects(r); });
                if (!touched) copyRect(m_model, width, r, m_animationFrom);
            }
        }
        if (!m_animating) m_animationRegion = Rect::null();
        m_animating = true;
    }

    // What the desktop window is to show anew: the redrawn pixels, and while an animation runs all it blends.
    std::vector<Rect> update = redrawn;
    if (m_animating) {
        for (const Rect& r : redrawn) m_animationRegion = m_animationRegion.unionWith(r);
        const double t = now();
        const Rect region = m_animationRegion;
        if (t >= m_animationEnd) {
            m_animating = false;
            m_animationFrom.clear();
            if (!region.isNull()) copyRect(m_model, width, region, m_shown);
        } else if (!region.isNull()) {
            const double span = m_animationEnd - m_animationStart;
            const double linear = t <= m_animationStart || span <= 0 ? 0 : (t - m_animationStart) / span;
            const double eased = linear * linear * (3 - 2 * linear);  // ease in and out, as the default curve
            blend(m_animationFrom, m_model, eased, width, region, m_shown);
        }
        // Outside the blended part the picture is the model's.
        for (const Rect& r : redrawn)
            if (region.isNull() || !region.contains(r)) copyRect(m_model, width, r, m_shown);
        update.clear();
        if (!region.isNull()) update.push_back(region);
        for (const Rect& r : redrawn)
            if (region.isNull() || !region.contains(r)) update.push_back(r);
    } else {
        for (const Rect& r : redrawn) copyRect(m_model, width, r, m_shown);
    }
    if (update.empty() && !always) return nullptr;

    Sdl& sdl = *m_sdl;
    if (!ensureTexture(m_pixelWidth, m_pixelHeight)) return nullptr;
    // The picture is opaque, so its premultiplied pixels are the plain ARGB words the texture takes. A texture that
    // never showed the picture takes all of it.
    if (!m_textureFilled) {
        SDL_UpdateTexture(sdl.texture, nullptr, m_shown.data(), width * 4);
        m_textureFilled = true;
    } else {
        for (const Rect& r : update) {
            const SDL_Rect rect{int(r.minX()), int(r.minY()), int(r.width()), int(r.height())};
            SDL_UpdateTexture(sdl.texture, &rect, m_shown.data() + std::size_t(rect.y) * width + rect.x, width * 4);
        }
    }
    SDL_SetRenderDrawColor(sdl.renderer, 0, 0, 0, 255);
    SDL_RenderClear(sdl.renderer);
    SDL_RenderCopy(sdl.renderer, sdl.texture, nullptr, nullptr);

    // What the renderer drew, read back before presenting (afterwards the target's content is undefined).
    int outWidth = 0, outHeight = 0;
    ImagePtr shown;
    if (readBack && SDL_GetRendererOutputSize(sdl.renderer, &outWidth, &outHeight) == 0 && outWidth > 0 &&
        outHeight > 0) {
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(outWidth) * outHeight);
        if (SDL_RenderReadPixels(sdl.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), outWidth * 4) == 0) {
            shown = Image::fromPixels(outWidth, outHeight, outWidth / size.width, std::move(pixels));
        }
    }
    SDL_RenderPresent(sdl.renderer);
    ++m_frames;
    const Float scale = renderScale();
    m_lastDamage.clear();
    for (const Rect& r : update) {
        m_lastDamage.push_back(Rect(r.minX() / scale, r.minY() / scale, r.width() / scale, r.height() / scale));
    }
    m_lastFrameTime = realSeconds();
    return shown;
}

}  // namespace ui::host
