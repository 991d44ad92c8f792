// Screens: the display the windows are shown on. The main screen's size, scale, safe-area insets and its
// captured (recorded) and mirrored states are set by the host or a test; the setters post the platform's
// notifications.
//
// Use: Screen::mainScreen() answers the one main screen, created on first use (a 1024 x 768 point tablet screen
// at scale 2 until the host says otherwise). Mirroring adds a second screen to Screen::screens() whose
// mirroredScreen() is the main screen.
// Ownership: screens are shared; windows hold their screen strongly.
// Threads: main thread only.
#pragma once

#include <memory>
#include <vector>

#include "ns/Object.h"
#include "ui/Geometry.h"

namespace ui {

extern const char* const UIScreenCapturedDidChangeNotification;  // "UIScreenCapturedDidChangeNotification"
extern const char* const UIScreenDidConnectNotification;         // "UIScreenDidConnectNotification"
extern const char* const UIScreenDidDisconnectNotification;      // "UIScreenDidDisconnectNotification"

class Screen : public ns::Object {
public:
    static std::shared_ptr<Screen> mainScreen();
    // The main screen, then the mirroring screen while mirrored.
    static std::vector<std::shared_ptr<Screen>> screens();

    Screen() = default;

    Rect bounds() const { return m_bounds; }
    // Host and tests. Windows are not resized by this; the host resizes its windows.
    void setBounds(const Rect& bounds) { m_bounds = bounds; }
    // The main screen keeps its scale where images and renderers read it (Image::mainScreenScale), so the two
    // never disagree. A scale that is not above 0 counts as 1.
    Float scale() const;
    void setScale(Float scale);
    // Insets of the areas the system covers (status bar, home indicator); what windows report as safe area.
    // Setting other insets tells the views of the application's windows (View::updateSafeAreaInsets).
    EdgeInsets safeAreaInsets() const { return m_safeAreaInsets; }
    void setSafeAreaInsets(const EdgeInsets& insets);

    // Whether the screen's content is being recorded or sent elsewhere (recording, or mirroring of the main
    // screen).
    bool isCaptured() const { return m_recorded || m_mirrored; }
    // Host and tests: starts or stops recording; posts UIScreenCapturedDidChangeNotification (object: the
    // screen) when isCaptured() changes.
    void setRecorded(bool recorded);
    // Host and tests (main screen): starts or stops mirroring to an external screen. Connecting posts
    // UIScreenDidConnectNotification with the new screen, disconnecting UIScreenDidDisconnectNotification;
    // UIScreenCapturedDidChangeNotification follows when isCaptured() changes.
    void setMirrored(bool mirrored);
    bool isMirrored() const { return m_mirrored; }
    // For a screen that mirrors another, that screen; null otherwise.
    std::shared_ptr<Screen> mirroredScreen() const { return m_mirrorOf.lock(); }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    void setCaptureFlags(bool recorded, bool mirrored);

    Rect m_bounds{0, 0, 1024, 768};
    Float m_scale{2};
    bool m_isMain{false};
    EdgeInsets m_safeAreaInsets;
    bool m_recorded{false};
    bool m_mirrored{false};
    std::shared_ptr<Screen> m_mirror;
    std::weak_ptr<Screen> m_mirrorOf;
};

}  // namespace ui
