// The offscreen host: runs the application without a display, for tests and screenshots. It plays a device
// (HostConfiguration, applied when the host is made), holds the window it shows as the application's key window,
// runs the main run loop until nothing is left to do, and renders the key window into an image, a PNG file or a
// PDF page on demand.
//
// Use:
//     ui::host::OffscreenHost host;                          // a 1024 x 768 tablet screen at scale 2
//     auto window = host.showRootViewController(controller);  // a screen-sized key window
//     ui::EventInjector::tap(*window, {100, 40});
//     host.runUntilIdle();
//     host.writePNG(path);
//
// While it lives the host also stands for the process's end: Application::exitProcess records the status
// (exitStatus()) instead of ending the process; the previous exit handler comes back when the host goes. One host
// at a time.
// Ownership: the host holds the window it shows (strongly). Threads: main thread only.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "host/HostConfiguration.h"
#include "ns/Error.h"
#include "ui/Application.h"
#include "ui/Image.h"

namespace ui {
class Window;
class ViewController;
}  // namespace ui

namespace ui::host {

class OffscreenHost {
public:
    explicit OffscreenHost(HostConfiguration configuration = {});
    ~OffscreenHost();
    OffscreenHost(const OffscreenHost&) = delete;
    OffscreenHost& operator=(const OffscreenHost&) = delete;

    const HostConfiguration& configuration() const { return m_configuration; }

    // Shows the window: sizes it to the screen, makes it key and visible, and holds it.
    void showWindow(const std::shared_ptr<Window>& window);
    // Makes a screen-sized window for the controller, shows it as above and answers it.
    std::shared_ptr<Window> showRootViewController(const std::shared_ptr<ViewController>& controller);
    // The application's key window (the one shown, unless another was made key since), or null.
    std::shared_ptr<Window> keyWindow() const;

    // Runs the key window's layout pass and the main run loop's queued blocks and due timers until nothing is
    // left; answers how many blocks and timers ran. Time does not pass: with a manual clock, advance it first.
    std::size_t runUntilIdle();

    // The key window after a layout pass, at the screen's scale, over the screen's black background: an image of
    // the screen's size. Null (with a log line) without a key window.
    ImagePtr renderImage();
    // Writes renderImage() as a PNG file; false with the error without a key window or when writing fails.
    bool writePNG(const std::string& path, ns::Error* error = nullptr);
    // Writes the key window as one PDF page of the screen's size in points (vector drawing, text as text); false
    // with the error without a key window or when writing fails.
    bool writePDF(const std::string& path, ns::Error* error = nullptr);

    // The status the application asked to end with (Application::exitProcess) while the host lived, if it did.
    // Thread-safe (the application may ask to end from any thread).
    std::optional<int> exitStatus() const;

private:
    HostConfiguration m_configuration;
    std::shared_ptr<Window> m_window;
    mutable std::mutex m_exitMutex;
    std::optional<int> m_exitStatus;
    Application::ExitHandler m_previousExitHandler;
};

}  // namespace ui::host
