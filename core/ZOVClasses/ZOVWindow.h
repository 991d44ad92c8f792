// ZOVWindow: the application's one window. On top of the platform window it
//   - restarts the session's user-idle timer on every touch event (Globals::checkAndResetUserIdleTime);
//   - in presentation mode (the user setting presentationMode) shows a touch mark that follows the finger and fades
//     out over 0.8 s after it lifts;
//   - keeps one view above every other subview (applyAlwaysOnTopView), for the screen-protection cover.
//
// Use: the application delegate creates it with the main screen's bounds:
//     auto window = ui::View::create<ZOVWindow>(ui::Screen::mainScreen()->bounds());
//     window->applyAlwaysOnTopView(cover);        // later subviews stay below the cover
//
// The touch mark is a themed 60 x 60 image view at the origin (content mode centre) showing the skin image
// "touchImageView" as a template tinted with the skin colour "touchImageViewBackgroundColor"; it follows skin
// changes. A skin without the image leaves the mark empty; touches are handled all the same.
//
// Threads: main thread only (events arrive there).
#pragma once

#include <memory>

#include "ui/Window.h"

class ZOVImageView;

class ZOVWindow : public ui::Window {
public:
    ZOVWindow() = default;

    // The platform's delivery, then the idle-timer restart and the touch mark (see above).
    void sendEvent(ui::Event& event) override;

    // The touch mark, created on first read and kept for the window's life.
    std::shared_ptr<ZOVImageView> touchImageView();
    // With presentation mode off and a mark active: that mark; otherwise the touch mark, which becomes active.
    ui::ViewPtr activeView();
    void setActiveView(ui::ViewPtr view) { m_activeView = std::move(view); }
    // Centres the active view on the touch's location in the window and makes it opaque.
    void positionTouchImageViewInTouch(const ui::Touch& touch);

    // The view kept on top (held weakly); null when none.
    ui::ViewPtr alwaysOnTopView() const { return m_alwaysOnTopView.lock(); }
    // Removes the current always-on-top view from its superview, then adds the given one (if any) as the last
    // subview and keeps it on top of every subview added later.
    void applyAlwaysOnTopView(const ui::ViewPtr& view);

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void didAddSubview(const ui::ViewPtr& subview) override;

private:
    std::shared_ptr<ZOVImageView> m_touchImageView;
    ui::ViewPtr m_activeView;
    std::weak_ptr<ui::View> m_alwaysOnTopView;
};
