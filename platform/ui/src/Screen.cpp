#include "ui/Screen.h"

#include <cmath>

#include "ns/NotificationCenter.h"
#include "ui/Application.h"
#include "ui/Image.h"
#include "ui/Window.h"

namespace ui {

const char* const UIScreenCapturedDidChangeNotification = "UIScreenCapturedDidChangeNotification";
const char* const UIScreenDidConnectNotification = "UIScreenDidConnectNotification";
const char* const UIScreenDidDisconnectNotification = "UIScreenDidDisconnectNotification";

void Screen::setSafeAreaInsets(const EdgeInsets& insets) {
    if (insets == m_safeAreaInsets) return;
    m_safeAreaInsets = insets;
    if (!m_isMain) return;
    for (const auto& window : Application::sharedApplication().windows()) window->updateSafeAreaInsets();
}

std::shared_ptr<Screen> Screen::mainScreen() {
    // Never released, so that it outlives every window at exit.
    static auto* screen = [] {
        auto* s = new std::shared_ptr<Screen>(std::make_shared<Screen>());
        (*s)->m_isMain = true;
        return s;
    }();
    return *screen;
}

Float Screen::scale() const { return m_isMain ? Image::mainScreenScale() : m_scale; }

void Screen::setScale(Float scale) {
    const Float s = std::isfinite(scale) && scale > 0 ? scale : 1;
    if (m_isMain) {
        Image::setMainScreenScale(s);
    } else {
        m_scale = s;
    }
}

std::vector<std::shared_ptr<Screen>> Screen::screens() {
    auto main = mainScreen();
    std::vector<std::shared_ptr<Screen>> out{main};
    if (main->m_mirror) out.push_back(main->m_mirror);
    return out;
}

void Screen::setRecorded(bool recorded) { setCaptureFlags(recorded, m_mirrored); }

void Screen::setMirrored(bool mirrored) {
    if (mirrored == m_mirrored) return;
    auto& center = ns::NotificationCenter::defaultCenter();
    if (mirrored) {
        m_mirror = std::make_shared<Screen>();
        m_mirror->m_bounds = m_bounds;
        m_mirror->m_scale = 1;
        m_mirror->m_mirrorOf = std::static_pointer_cast<Screen>(shared_from_this());
        center.post(UIScreenDidConnectNotification, ns::Value(m_mirror));
    } else if (m_mirror) {
        auto gone = std::move(m_mirror);
        m_mirror.reset();
        center.post(UIScreenDidDisconnectNotification, ns::Value(gone));
    }
    setCaptureFlags(m_recorded, mirrored);
}

void Screen::setCaptureFlags(bool recorded, bool mirrored) {
    const bool before = isCaptured();
    m_recorded = recorded;
    m_mirrored = mirrored;
    if (before != isCaptured()) {
        ns::NotificationCenter::defaultCenter().post(UIScreenCapturedDidChangeNotification,
                                                     ns::Value(shared_from_this()));
    }
}

const ns::Class& Screen::staticClass() {
    static const ns::Class cls("UIScreen", &ns::Class::rootClass());
    return cls;
}
const ns::Class& Screen::objectClass() const { return staticClass(); }

}  // namespace ui
