#include "ui/Window.h"

#include <algorithm>
#include <map>

#include "ui/Application.h"
#include "ui/GestureRecognizer.h"
#include "ui/Screen.h"
#include "ui/ViewController.h"
#include "ui/ViewControllerTransitioning.h"

namespace ui {

Window::Window() = default;
Window::~Window() = default;

void Window::initialize() {
    // Windows start hidden until made visible, as on the platform.
    setHidden(true);
    Application::sharedApplication().registerWindow(std::static_pointer_cast<Window>(shared_from_this()));
}

void Window::makeKeyAndVisible() {
    setHidden(false);
    makeKeyWindow();
    // The root controller appears with the window.
    auto root = m_rootViewController;
    const bool appears = root && root->appearanceState() == AppearanceState::Disappeared;
    if (appears) root->beginAppearanceTransition(true, false);
    layoutIfNeeded();
    if (appears) root->endAppearanceTransition();
}

void Window::makeKeyWindow() {
    auto& app = Application::sharedApplication();
    auto self = std::static_pointer_cast<Window>(shared_from_this());
    auto old = app.keyWindow();
    if (old == self) return;
    if (old) old->resignKeyWindow();
    app.setKeyWindow(self);
    becomeKeyWindow();
}

bool Window::isKeyWindow() const { return Application::sharedApplication().keyWindow().get() == this; }

void Window::setRootViewController(std::shared_ptr<ViewController> controller) {
    if (controller == m_rootViewController) return;
    // In a shown window the old root disappears and the new one appears, as the platform does.
    const bool shown = !isHidden();
    if (auto old = m_rootViewController) {
        if (shown) old->beginAppearanceTransition(false, false);
        if (old->isViewLoaded()) {
            auto oldView = old->view();
            if (oldView->superview().get() == this) oldView->removeFromSuperview();
        }
        old->m_hostWindow.reset();
        if (shown) old->endAppearanceTransition();
    }
    m_rootViewController = std::move(controller);
    if (!m_rootViewController) return;
    auto root = m_rootViewController;
    root->m_hostWindow = std::static_pointer_cast<View>(shared_from_this());
    auto view = root->view();
    view->setFrame(bounds());
    view->setAutoresizingMask(ViewAutoresizingFlexibleWidth | ViewAutoresizingFlexibleHeight);
    if (shown) root->beginAppearanceTransition(true, false);
    insertSubviewAt(view, 0);
    if (shown) {
        layoutIfNeeded();
        root->endAppearanceTransition();
    }
}

void Window::transitionToSize(Size size, double duration) {
    auto coordinator = std::make_shared<TransitionCoordinator>(size, duration, duration > 0);
    if (auto root = m_rootViewController) root->viewWillTransitionToSize(size, *coordinator);
    Rect f = frame();
    f.size = size;
    setFrame(f);
    layoutIfNeeded();
    coordinator->runAlongside();
    coordinator->scheduleCompletions();
}

std::shared_ptr<Screen> Window::screen() const { return m_screen ? m_screen : Screen::mainScreen(); }

EdgeInsets Window::safeAreaInsets() const { return screen()->safeAreaInsets(); }

std::shared_ptr<Responder> Window::nextResponder() const {
    return std::static_pointer_cast<Responder>(Application::sharedApplication().shared_from_this());
}

void Window::sendEvent(Event& event) {
    if (event.type() != EventType::Touches) return;
    deliverTouches(event);
}

bool Window::touchHasRecognizer(const Touch& touch, const GestureRecognizer* r) {
    const auto& rs = touch.m_recognizers;
    return std::any_of(rs.begin(), rs.end(), [&](const auto& x) { return x.lock().get() == r; });
}

void Window::deliverTouches(Event& event) {
    auto self = std::static_pointer_cast<Window>(shared_from_this());
    Event* const outerEvent = m_currentEvent;
    m_currentEvent = &event;

    // Touches that begin: hit-test them and fix the recognisers they go to.
    for (const auto& touch : event.allTouches()) {
        if (touch->phase() != TouchPhase::Began) continue;
        if (std::find(m_activeTouches.begin(), m_activeTouches.end(), touch) != m_activeTouches.end()) continue;
        touch->m_window = self;
        auto hit = hitTest(convertPointFromView(touch->m_location, nullptr), &event);
        touch->m_view = hit;
        touch->m_recognizers.clear();
        touch->m_deliverToView = hit != nullptr;
        touch->m_viewSawBegan = false;
        if (hit) {
            for (const auto& other : m_activeTouches) {
                auto otherView = other->view();
                if (!otherView || !other->m_deliverToView) continue;
                // One finger at a time for a view without multiple touch; exclusive-touch views keep others off.
                if (otherView == hit && !hit->isMultipleTouchEnabled()) touch->m_deliverToView = false;
                if (otherView != hit && (hit->isExclusiveTouch() || otherView->isExclusiveTouch())) {
                    touch->m_deliverToView = false;
                }
            }
            for (ViewPtr v = hit; v; v = v->superview()) {
                for (const auto& r : v->gestureRecognizers()) {
                    r->resetIfFinished();
                    if (!r->isTracking()) continue;
                    if (auto d = r->delegate(); d && !d->gestureRecognizerShouldReceiveTouch(*r, *touch)) continue;
                    touch->m_recognizers.push_back(r);
                }
            }
        }
        m_activeTouches.push_back(touch);
    }

    // The touches of this window, by phase.
    TouchSet mine;
    for (const auto& t : event.allTouches()) {
        if (std::find(m_activeTouches.begin(), m_activeTouches.end(), t) != m_activeTouches.end()) mine.push_back(t);
    }
    auto withPhase = [&](const TouchSet& from, TouchPhase phase) {
        TouchSet out;
        for (const auto& t : from)
            if (t->phase() == phase) out.push_back(t);
        return out;
    };

    // Recognisers first, in the order their touches list them.
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers;
    for (const auto& t : mine) {
        for (const auto& r : t->gestureRecognizers()) {
            if (std::find(recognizers.begin(), recognizers.end(), r) == recognizers.end()) recognizers.push_back(r);
        }
    }
    for (const auto& r : recognizers) {
        TouchSet theirs;
        for (const auto& t : mine)
            if (touchHasRecognizer(*t, r.get())) theirs.push_back(t);
        const TouchSet began = withPhase(theirs, TouchPhase::Began);
        const TouchSet moved = withPhase(theirs, TouchPhase::Moved);
        const TouchSet ended = withPhase(theirs, TouchPhase::Ended);
        const TouchSet cancelled = withPhase(theirs, TouchPhase::Cancelled);
        if (!began.empty() && r->isTracking()) r->touchesBegan(began, &event);
        if (!moved.empty() && r->isTracking()) r->touchesMoved(moved, &event);
        if (!ended.empty() && r->isTracking()) r->touchesEnded(ended, &event);
        if (!cancelled.empty() && r->isTracking()) r->touchesCancelled(cancelled, &event);
    }

    // Then the views, grouped by view and phase.
    for (TouchPhase phase : {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Ended, TouchPhase::Cancelled}) {
        std::vector<std::pair<ViewPtr, TouchSet>> groups;
        for (const auto& t : withPhase(mine, phase)) {
            auto v = t->view();
            if (!v || !t->m_deliverToView) continue;
            if (phase != TouchPhase::Began && !t->m_viewSawBegan) continue;
            auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == v; });
            if (it == groups.end()) {
                groups.push_back({v, {t}});
            } else {
                it->second.push_back(t);
            }
        }
        for (auto& [view, touches] : groups) {
            // A recogniser may have taken some of them while an earlier group was delivered.
            std::erase_if(touches, [](const TouchPtr& t) { return !t->m_deliverToView; });
            if (touches.empty()) continue;
            switch (phase) {
                case TouchPhase::Began:
                    for (const auto& t : touches) t->m_viewSawBegan = true;
                    view->touchesBegan(touches, &event);
                    break;
                case TouchPhase::Moved:
                    view->touchesMoved(touches, &event);
                    break;
                case TouchPhase::Ended:
                    view->touchesEnded(touches, &event);
                    break;
                default:
                    view->touchesCancelled(touches, &event);
                    break;
            }
        }
    }

    // Touches that are over leave the window and their recognisers, which reset once their gesture is done.
    TouchSet finished;
    for (const auto& t : mine) {
        if (t->phase() == TouchPhase::Ended || t->phase() == TouchPhase::Cancelled) finished.push_back(t);
    }
    for (const auto& r : recognizers) r->forgetTouches(finished);
    std::erase_if(m_activeTouches,
                  [&](const TouchPtr& t) { return std::find(finished.begin(), finished.end(), t) != finished.end(); });
    for (const auto& r : recognizers) r->resetIfFinished();
    m_currentEvent = outerEvent;
}

void Window::cancelTouchesInViews(const TouchSet& touches) {
    std::vector<std::pair<ViewPtr, TouchSet>> groups;
    for (const auto& t : touches) {
        if (!t->m_deliverToView) continue;
        t->m_deliverToView = false;
        auto v = t->view();
        if (!v || !t->m_viewSawBegan) continue;
        auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == v; });
        if (it == groups.end()) {
            groups.push_back({v, {t}});
        } else {
            it->second.push_back(t);
        }
    }
    for (const auto& [view, ts] : groups) view->touchesCancelled(ts, m_currentEvent);
}

const ns::Class& Window::staticClass() {
    static const ns::Class cls("UIWindow", &View::staticClass(), [] { return View::create<Window>(); });
    return cls;
}
const ns::Class& Window::objectClass() const { return staticClass(); }

void Window::setCollectsDamage(bool collects) { layer()->setCollectsDamage(collects); }
bool Window::hasDamage() const { return layer()->hasDamage(); }
std::vector<Rect> Window::takeDamage() { return layer()->takeDamage(); }

}  // namespace ui
