// Windows: the root views that screens show. A window holds the root view controller (whose view fills it),
// receives the touches of the host or of a test through sendEvent (which subclasses may override, calling the
// base to dispatch) and can be the application's key window.
//
// Use: auto window = ui::View::create<ui::Window>(ui::Screen::mainScreen()->bounds());
//      window->setRootViewController(controller); window->makeKeyAndVisible();
// Windows start hidden, as on the platform. The application lists every live window (weakly); whoever creates a
// window keeps it (the application delegate, usually).
// Threads: main thread only.
#pragma once

#include <memory>
#include <vector>

#include "ui/Touch.h"
#include "ui/View.h"

namespace ui {

class Screen;
class ViewController;

using WindowLevel = Float;
inline constexpr WindowLevel kWindowLevelNormal = 0;
inline constexpr WindowLevel kWindowLevelStatusBar = 1000;
inline constexpr WindowLevel kWindowLevelAlert = 2000;

class Window : public View {
public:
    Window();
    ~Window() override;

    // Shows the window and makes it the key window.
    void makeKeyAndVisible();
    // Makes it the application's key window (the previous one resigns).
    void makeKeyWindow();
    bool isKeyWindow() const;

    // The controller whose view fills the window (held strongly); setting it replaces the old one's view.
    std::shared_ptr<ViewController> rootViewController() const { return m_rootViewController; }
    void setRootViewController(std::shared_ptr<ViewController> controller);

    // The window changes size (a rotation, a resize by the host): the root controller hears
    // viewWillTransitionToSize with a coordinator (and passes it to its children and presented controllers), the
    // frame changes, the alongside blocks run, and the completions run after `duration` on the foundation clock.
    void transitionToSize(Size size, double duration = 0.3);

    // The main screen unless set.
    std::shared_ptr<Screen> screen() const;
    void setScreen(std::shared_ptr<Screen> screen) { m_screen = std::move(screen); }
    WindowLevel windowLevel() const { return m_windowLevel; }
    void setWindowLevel(WindowLevel level) { m_windowLevel = level; }

    // The screen's safe-area insets.
    EdgeInsets safeAreaInsets() const override;

    // Damage (Layer.h): while the window collects it (a host that shows it turns that on), where in the window's
    // coordinates its drawing may have changed since the last take: a few rectangles, overlapping ones merged.
    void setCollectsDamage(bool collects);
    bool hasDamage() const;
    std::vector<Rect> takeDamage();

    // Dispatches an event: touches that begin are hit-tested; each touch goes to the gesture recognisers of its
    // view and that view's superviews, then (unless a recogniser cancelled it there) to the view, whose default
    // passes it up the responder chain. Override to watch every event; call the base to deliver it.
    virtual void sendEvent(Event& event);

    // The window's responder successor: the application.
    std::shared_ptr<Responder> nextResponder() const override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void initialize() override;
    virtual void becomeKeyWindow() {}
    virtual void resignKeyWindow() {}

private:
    friend class GestureRecognizer;
    void deliverTouches(Event& event);
    static bool touchHasRecognizer(const Touch& touch, const GestureRecognizer* recognizer);
    // A recogniser recognised: its touches stop going to their views, which see them cancelled.
    void cancelTouchesInViews(const TouchSet& touches);

    std::shared_ptr<ViewController> m_rootViewController;
    std::shared_ptr<Screen> m_screen;
    WindowLevel m_windowLevel{kWindowLevelNormal};
    // Touches down in this window, in the order they began.
    TouchSet m_activeTouches;
    // The event being dispatched, for cancellations that happen during it.
    Event* m_currentEvent{nullptr};
};

}  // namespace ui
