#include "ui/Application.h"

#include "ns/NotificationCenter.h"

namespace ui {

const char* const UIApplicationDidEnterBackgroundNotification = "UIApplicationDidEnterBackgroundNotification";
const char* const UIApplicationWillEnterForegroundNotification = "UIApplicationWillEnterForegroundNotification";
const char* const UIApplicationProtectedDataWillBecomeUnavailable = "UIApplicationProtectedDataWillBecomeUnavailable";
const char* const UIApplicationProtectedDataDidBecomeAvailable = "UIApplicationProtectedDataDidBecomeAvailable";

Application& Application::sharedApplication() {
    // Held through a shared pointer so that it can be posted as a notification's object; never released, so it
    // outlives every observer at exit.
    static auto* instance = new std::shared_ptr<Application>(new Application);
    return **instance;
}

void Application::setApplicationState(ApplicationState state) {
    std::lock_guard lock(m_transitionMutex);
    const ApplicationState previous = m_state.load();
    if (previous == state) return;
    auto& center = ns::NotificationCenter::defaultCenter();
    if (state == ApplicationState::Background) {
        m_state.store(state);
        center.post(UIApplicationDidEnterBackgroundNotification, ns::Value(shared_from_this()));
    } else if (previous == ApplicationState::Background) {
        center.post(UIApplicationWillEnterForegroundNotification, ns::Value(shared_from_this()));
        m_state.store(state);
    } else {
        m_state.store(state);
    }
}

void Application::setProtectedDataAvailable(bool available) {
    std::lock_guard lock(m_transitionMutex);
    if (m_protectedDataAvailable.load() == available) return;
    auto& center = ns::NotificationCenter::defaultCenter();
    if (available) {
        m_protectedDataAvailable.store(true);
        center.post(UIApplicationProtectedDataDidBecomeAvailable, ns::Value(shared_from_this()));
    } else {
        center.post(UIApplicationProtectedDataWillBecomeUnavailable, ns::Value(shared_from_this()));
        m_protectedDataAvailable.store(false);
    }
}

}  // namespace ui
