/*
 * Keeps the state of the one application object and announces its changes: foreground and
 * background moves, protected data, windows, opened URLs and process exit. State changes run under
 * a transition lock and post notifications in a fixed order around the stored value, so the order
 * of the steps is part of the contract. Exit and URL opening go through replaceable handlers.
 */
#include "ui/Application.h"

#include <cstdlib>

#include "ns/NotificationCenter.h"
#include "ns/RunLoop.h"
#include "ui/Device.h"
#include "ui/Screen.h"
#include "ui/Window.h"

namespace ui {

const char* const UIApplicationDidEnterBackgroundNotification = "UIApplicationDidEnterBackgroundNotification";
const char* const UIApplicationWillEnterForegroundNotification = "UIApplicationWillEnterForegroundNotification";
const char* const UIApplicationProtectedDataWillBecomeUnavailable = "UIApplicationProtectedDataWillBecomeUnavailable";
const char* const UIApplicationProtectedDataDidBecomeAvailable = "UIApplicationProtectedDataDidBecomeAvailable";
const char* const UIApplicationWillResignActiveNotification = "UIApplicationWillResignActiveNotification";
const char* const UIApplicationDidBecomeActiveNotification = "UIApplicationDidBecomeActiveNotification";

InterfaceOrientation Application::statusBarOrientation() const {
    switch (Device::currentDevice()->orientation()) {
        case DeviceOrientation::Portrait: return InterfaceOrientation::Portrait;
        case DeviceOrientation::PortraitUpsideDown: return InterfaceOrientation::PortraitUpsideDown;
        // The two landscape cases swap sides: when the device turns left, the interface has to
        // turn right to stay upright.
        case DeviceOrientation::LandscapeLeft: return InterfaceOrientation::LandscapeRight;
        case DeviceOrientation::LandscapeRight: return InterfaceOrientation::LandscapeLeft;
        // Orientations that say nothing about the interface, such as lying flat, fall through to
        // the shape of the screen.
        default: break;
    }
    const Rect screen = Screen::mainScreen()->bounds();
    // The comparison is strict, so a square screen counts as landscape.
    return screen.size.height > screen.size.width ? InterfaceOrientation::Portrait : InterfaceOrientation::LandscapeRight;
}

Application& Application::sharedApplication() {
    // Held through a shared pointer so that it can be posted as a notification's object; never released, so it
    // outlives every observer at exit.
    static auto* instance = new std::shared_ptr<Application>(new Application);
    return **instance;
}

void Application::exitProcess(int status) {
    // The handler is copied under the lock and called outside it, so it may itself call
    // setExitHandler or exitProcess without deadlocking. If it returns, so does this method.
    ExitHandler handler;
    {
        std::lock_guard lock(m_exitMutex);
        handler = m_exitHandler;
    }
    if (!handler) std::exit(status);
    handler(status);
}

Application::ExitHandler Application::setExitHandler(ExitHandler handler) {
    std::lock_guard lock(m_exitMutex);
    // After the swap the parameter holds the previous handler, which the caller can keep and put
    // back later.
    std::swap(m_exitHandler, handler);
    return handler;
}

// Leaving notices go out while m_state still holds the old value, arriving notices after the
// store. Background to Active gives: delegate, WillEnterForeground, store, DidBecomeActive. Active
// to Background gives: WillResignActive, store, DidEnterBackground.
void Application::setApplicationState(ApplicationState state) {
    std::lock_guard lock(m_transitionMutex);
    const ApplicationState previous = m_state.load();
    // Repeating the current state posts nothing.
    if (previous == state) return;
    auto& center = ns::NotificationCenter::defaultCenter();
    const ns::Value self(shared_from_this());
    if (previous == ApplicationState::Active) center.post(UIApplicationWillResignActiveNotification, self);
    if (previous == ApplicationState::Background) {
        if (m_delegate) m_delegate->applicationWillEnterForeground(*this);
        center.post(UIApplicationWillEnterForegroundNotification, self);
    }
    m_state.store(state);
    if (state == ApplicationState::Background) center.post(UIApplicationDidEnterBackgroundNotification, self);
    if (state == ApplicationState::Active) center.post(UIApplicationDidBecomeActiveNotification, self);
}

void Application::setProtectedDataAvailable(bool available) {
    std::lock_guard lock(m_transitionMutex);
    if (m_protectedDataAvailable.load() == available) return;
    auto& center = ns::NotificationCenter::defaultCenter();
    // The flag is true whenever a notice goes out: it is raised before the "did become" post and
    // lowered after the "will become" one, so observers of the latter still see the data as
    // available.
    if (available) {
        m_protectedDataAvailable.store(true);
        center.post(UIApplicationProtectedDataDidBecomeAvailable, ns::Value(shared_from_this()));
    } else {
        center.post(UIApplicationProtectedDataWillBecomeUnavailable, ns::Value(shared_from_this()));
        m_protectedDataAvailable.store(false);
    }
}

// The application refers to its windows weakly; those already destroyed are left out of the
// result.
std::vector<std::shared_ptr<Window>> Application::windows() const {
    std::vector<std::shared_ptr<Window>> out;
    for (const auto& w : m_windows) {
        if (auto window = w.lock()) out.push_back(std::move(window));
    }
    return out;
}

void Application::registerWindow(const std::shared_ptr<Window>& window) {
    // Expired entries are dropped on each registration, which keeps the list from growing as
    // windows come and go.
    std::erase_if(m_windows, [](const auto& w) { return w.expired(); });
    m_windows.push_back(window);
}

bool Application::openURL(const std::string& url) {
    // Recorded before any check, so empty and refused URLs are in the list as well.
    m_openedURLs.push_back(url);
    if (url.empty() || !m_openURLHandler) return false;
    return m_openURLHandler(url);
}

bool Application::canOpenURL(const std::string& url) const {
    if (url.empty() || !m_canOpenURLHandler) return false;
    return m_canOpenURLHandler(url);
}

void Application::openURL(const std::string& url, std::function<void(bool success)> completion) {
    // The URL is opened at once, on the calling thread; just the completion is handed to the main
    // run loop, with the result already fixed.
    const bool ok = openURL(url);
    if (completion) ns::RunLoop::main().perform([completion = std::move(completion), ok] { completion(ok); });
}

const ns::Class& Application::staticClass() {
    static const ns::Class cls("UIApplication", &Responder::staticClass());
    return cls;
}
const ns::Class& Application::objectClass() const { return staticClass(); }

}  // namespace ui
