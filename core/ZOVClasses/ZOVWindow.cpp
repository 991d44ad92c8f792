/*
 * Shows where a finger is while presentation mode is on, and keeps one chosen view in front of its
 * siblings. sendEvent() drives the mark: the platform window handles the event first, then the
 * setting decides whether the mark is put away or placed for each touch. Adding the mark also runs
 * didAddSubview(), which lifts the always-on-top view over it again. m_activeView links these
 * steps and is null while no mark is in use.
 */
#include "ZOVClasses/ZOVWindow.h"

#include "GeneralClasses/Globals.h"
#include "SetupClasses/SettingsBundle.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ui/Touch.h"

namespace {

constexpr ui::Float kTouchMarkSide = 60;
constexpr double kTouchMoveDuration = 0.2;
constexpr double kTouchFadeDuration = 0.8;

}  // namespace

const ns::Class& ZOVWindow::staticClass() {
    static const ns::Class cls("ZOVWindow", &ui::Window::staticClass(), [] { return ui::View::create<ZOVWindow>(); });
    return cls;
}
const ns::Class& ZOVWindow::objectClass() const { return staticClass(); }

// shared_from_this() needs a window that a shared_ptr already owns, so this cannot be called from
// the constructor.
std::shared_ptr<ZOVImageView> ZOVWindow::touchImageView() {
    if (!m_touchImageView) {
        m_touchImageView = ui::View::create<ZOVImageView>(ui::Rect(0, 0, kTouchMarkSide, kTouchMarkSide));
        // Theme 0 centres the content; the mark is the skin's image, tinted, and follows skin changes.
        m_touchImageView->applyTheme(0, shared_from_this());
        m_touchImageView->applyThemeBackgroundImageNameUsingRenderingModeTintColorName(
            "touchImageView", kImageGroupGlobal, 0, "touchImageViewBackgroundColor", kColorCategoryBack);
    }
    return m_touchImageView;
}

ui::ViewPtr ZOVWindow::activeView() {
    // In presentation mode a view given to setActiveView() is passed over and replaced by the
    // touch mark.
    if (!SettingsBundle::presentationMode() && m_activeView) return m_activeView;
    m_activeView = touchImageView();
    return m_activeView;
}

void ZOVWindow::positionTouchImageViewInTouch(const ui::Touch& touch) {
    ui::ViewPtr mark = activeView();
    mark->setCenter(touch.locationInView(this));
    mark->setAlpha(1);
}

void ZOVWindow::applyAlwaysOnTopView(const ui::ViewPtr& view) {
    if (ui::ViewPtr current = m_alwaysOnTopView.lock()) current->removeFromSuperview();
    // Forgotten before addSubview(), so that didAddSubview() finds no old view to raise while the
    // new one goes in.
    m_alwaysOnTopView.reset();
    if (!view) return;
    addSubview(view);
    m_alwaysOnTopView = view;
}

void ZOVWindow::didAddSubview(const ui::ViewPtr& subview) {
    ui::Window::didAddSubview(subview);
    ui::ViewPtr top = m_alwaysOnTopView.lock();
    // A view that has since moved to another parent is left alone.
    if (top && top->superview().get() == this) bringSubviewToFront(top.get());
}

void ZOVWindow::sendEvent(ui::Event& event) {
    ui::Window::sendEvent(event);
    const bool touches = event.type() == ui::EventType::Touches;
    if (touches) Globals::sharedSingletonInstance()->checkAndResetUserIdleTime();

    if (!SettingsBundle::presentationMode()) {
        // The exchange empties m_activeView, so the mark is put away once, on the first event of
        // any type after the mode goes off.
        if (ui::ViewPtr mark = std::exchange(m_activeView, nullptr)) {
            mark->setAlpha(0);
            mark->removeFromSuperview();
        }
        return;
    }
    if (!touches) return;

    // One mark: with several fingers down it follows the touch handled last.
    std::weak_ptr<ZOVWindow> weakSelf = std::static_pointer_cast<ZOVWindow>(shared_from_this());
    for (const ui::TouchPtr& touch : event.allTouches()) {
        switch (touch->phase()) {
            case ui::TouchPhase::Began:
                positionTouchImageViewInTouch(*touch);
                addSubview(activeView());
                break;
            case ui::TouchPhase::Moved:
                // The block holds the window weakly, so a pending move does not keep it alive.
                ui::View::animate(kTouchMoveDuration, [weakSelf, touch] {
                    if (auto self = weakSelf.lock()) self->positionTouchImageViewInTouch(*touch);
                });
                break;
            case ui::TouchPhase::Ended:
            case ui::TouchPhase::Cancelled: {
                ui::ViewPtr mark = activeView();
                ui::View::animate(
                    kTouchFadeDuration, [mark] { mark->setAlpha(0); }, [mark](bool) { mark->removeFromSuperview(); });
                break;
            }
            case ui::TouchPhase::Stationary:
                break;
        }
    }
}
