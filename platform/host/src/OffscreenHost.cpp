#include "host/OffscreenHost.h"

#include "HostErrors.h"
#include "ns/Log.h"
#include "ns/RunLoop.h"
#include "ui/ImageRenderer.h"
#include "ui/PdfRenderer.h"
#include "ui/Screen.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace ui::host {

namespace {

ns::Error noKeyWindowError() {
    return ns::Error::withDescription(kHostErrorDomain, kNoKeyWindowCode, "There is no key window to render.");
}

// The screen under the windows is black; the window's layer is drawn over it from the screen's origin.
void drawScreen(GraphicsContext& context, Window& window, Size screenSize) {
    context.setFillColor(Color::blackColor());
    context.fillRect({0, 0, screenSize.width, screenSize.height});
    const Rect frame = window.frame();
    context.saveGState();
    context.translateCTM(frame.minX(), frame.minY());
    window.layer()->renderInContext(context);
    context.restoreGState();
}

}  // namespace

OffscreenHost::OffscreenHost(HostConfiguration configuration) : m_configuration(std::move(configuration)) {
    if (!m_configuration.hardwareKeyboard) m_configuration.hardwareKeyboard = false;
    m_configuration.apply();
    m_previousExitHandler = Application::sharedApplication().setExitHandler([this](int status) {
        std::lock_guard lock(m_exitMutex);
        m_exitStatus = status;
    });
}

std::optional<int> OffscreenHost::exitStatus() const {
    std::lock_guard lock(m_exitMutex);
    return m_exitStatus;
}

OffscreenHost::~OffscreenHost() { Application::sharedApplication().setExitHandler(std::move(m_previousExitHandler)); }

void OffscreenHost::showWindow(const std::shared_ptr<Window>& window) {
    if (!window) return;
    m_window = window;
    window->setFrame(Screen::mainScreen()->bounds());
    window->makeKeyAndVisible();
}

std::shared_ptr<Window> OffscreenHost::showRootViewController(const std::shared_ptr<ViewController>& controller) {
    auto window = View::create<Window>(Screen::mainScreen()->bounds());
    window->setRootViewController(controller);
    showWindow(window);
    return window;
}

std::shared_ptr<Window> OffscreenHost::keyWindow() const { return Application::sharedApplication().keyWindow(); }

std::size_t OffscreenHost::runUntilIdle() {
    std::size_t ran = 0;
    // Blocks may mark views for layout, and layout may queue blocks: go round until both are quiet.
    for (;;) {
        if (auto window = keyWindow()) window->layoutIfNeeded();
        const std::size_t now = ns::RunLoop::main().runUntilIdle();
        ran += now;
        if (now == 0) break;
    }
    return ran;
}

ImagePtr OffscreenHost::renderImage() {
    auto window = keyWindow();
    if (!window) {
        ns::NSLog("OffscreenHost: there is no key window to render");
        return nullptr;
    }
    window->layoutIfNeeded();
    const auto screen = Screen::mainScreen();
    const Size size = screen->bounds().size;
    return ImageRenderer(size, screen->scale(), true).image([&](GraphicsContext& c) { drawScreen(c, *window, size); });
}

bool OffscreenHost::writePNG(const std::string& path, ns::Error* error) {
    auto window = keyWindow();
    if (!window) {
        if (error) *error = noKeyWindowError();
        return false;
    }
    window->layoutIfNeeded();
    const auto screen = Screen::mainScreen();
    const Size size = screen->bounds().size;
    return ImageRenderer(size, screen->scale(), true)
        .writePNG(
            path, [&](GraphicsContext& c) { drawScreen(c, *window, size); }, error);
}

bool OffscreenHost::writePDF(const std::string& path, ns::Error* error) {
    auto window = keyWindow();
    if (!window) {
        if (error) *error = noKeyWindowError();
        return false;
    }
    window->layoutIfNeeded();
    const Size size = Screen::mainScreen()->bounds().size;
    return PdfRenderer(path, size)
        .writePDF(
            [&](PdfRendererContext& pdf) {
                pdf.beginPage();
                drawScreen(pdf.context(), *window, size);
            },
            error);
}

}  // namespace ui::host
