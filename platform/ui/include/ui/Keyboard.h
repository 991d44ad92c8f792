// The on-screen keyboard: a model of the system keyboard that shows and hides with a frame and tells the
// application through the platform's six keyboard notifications, so that screens can make room for it.
//
// Use (the host or a test plays the user):
//     ui::Keyboard::sharedKeyboard().show(260);   // slides up, 260 points high, at the bottom of the main screen
//     ui::Keyboard::sharedKeyboard().hide();
// Observers read the frames and the duration from the notification's user information:
//     auto end = ui::rectFromValue(userInfo[ui::UIKeyboardFrameEndUserInfoKey]);
//
// Order, as on the platform: show posts will-change-frame and will-show at once, then did-change-frame and
// did-show once the animation duration has passed on the foundation clock (from the main run loop); hide posts the
// hide counterparts the same way. Every notification carries the begin frame, the end frame (screen coordinates)
// and the animation duration; the object is nil. Showing while shown with another height is a frame change and
// posts the four show notifications again; showing with the same height, or hiding while hidden, posts nothing.
// While shown, the keyboard lives in a window of its own (not of the plain window class, level above the status
// bar), holding a "UIInputSetContainerView" with a "UIInputSetHostView" of the keyboard's frame, where the
// system's code looks for the keyboard's height.
//
// With a hardware keyboard attached (setHardwareKeyboardAttached: the desktop window host, which has a real
// keyboard), the on-screen keyboard takes no room, as on the platform with a hardware keyboard: editing still
// posts the same notifications in the same order, but every frame they carry lies just below the screen with a
// height of 0, so screens that make room for the keyboard make none. Tests (and the offscreen host) keep the
// modelled on-screen keyboard, the default.
//
// On a tablet the on-screen keyboard shows, along its top edge, the shortcut bar (ShortcutBar) of the text input
// being edited: its leading and trailing shortcut-bar groups. Editing text rebuilds it as an input begins
// (reloadShortcutBar); an input without groups, a phone, or a hardware keyboard shows none.
// Threads: main thread only.
#pragma once

#include <memory>
#include <optional>

#include "ns/Value.h"
#include "ui/Geometry.h"

namespace ui {

class ShortcutBar;
class Window;

extern const char* const UIKeyboardWillShowNotification;          // "UIKeyboardWillShowNotification"
extern const char* const UIKeyboardDidShowNotification;           // "UIKeyboardDidShowNotification"
extern const char* const UIKeyboardWillHideNotification;          // "UIKeyboardWillHideNotification"
extern const char* const UIKeyboardDidHideNotification;           // "UIKeyboardDidHideNotification"
extern const char* const UIKeyboardWillChangeFrameNotification;   // "UIKeyboardWillChangeFrameNotification"
extern const char* const UIKeyboardDidChangeFrameNotification;    // "UIKeyboardDidChangeFrameNotification"
extern const char* const UIKeyboardFrameBeginUserInfoKey;         // "UIKeyboardFrameBeginUserInfoKey"
extern const char* const UIKeyboardFrameEndUserInfoKey;           // "UIKeyboardFrameEndUserInfoKey"
extern const char* const UIKeyboardAnimationDurationUserInfoKey;  // "UIKeyboardAnimationDurationUserInfoKey"

// A rectangle as a value of user information: the dictionary {"X", "Y", "Width", "Height"} (the platform's
// dictionary form of a rectangle).
ns::Value valueWithRect(const Rect& rect);
// The rectangle of such a value; nullopt when the value is not one (missing or non-numeric entries).
std::optional<Rect> rectFromValue(const ns::Value& value);

class Keyboard {
public:
    static constexpr double kAnimationDuration = 0.25;
    // The level of the keyboard's window, above the status bar and alerts.
    static constexpr Float kKeyboardWindowLevel = 10000000;

    // The one keyboard, created on first use.
    static Keyboard& sharedKeyboard();

    // Shows the keyboard `height` points high at the bottom of the main screen (a height of 0 or less hides it).
    void show(Float height, double duration = kAnimationDuration);
    void hide(double duration = kAnimationDuration);

    // Whether a hardware keyboard is attached (see above); false by default. Changing it while the keyboard is
    // shown takes effect at the next show.
    bool isHardwareKeyboardAttached() const { return m_hardwareKeyboard; }
    void setHardwareKeyboardAttached(bool attached) { m_hardwareKeyboard = attached; }

    // Whether the keyboard is up (editing is under way); with a hardware keyboard it covers nothing even then.
    bool isVisible() const { return m_visible; }
    // The frame in screen coordinates: shown, at the bottom of the screen; hidden, just below it (zero height is
    // not used: the platform reports the keyboard's size below the screen).
    Rect frame() const { return m_frame; }
    // The keyboard's window while shown, else null.
    std::shared_ptr<Window> keyboardWindow() const { return m_window; }

    // Shows the first responder's shortcut-bar groups on the shown keyboard of a tablet, or removes the bar (see
    // above).
    void reloadShortcutBar();
    // The shortcut bar while it shows, else null.
    std::shared_ptr<ShortcutBar> shortcutBar() const { return m_shortcutBar; }

    Keyboard(const Keyboard&) = delete;
    Keyboard& operator=(const Keyboard&) = delete;

private:
    Keyboard() = default;
    void change(const Rect& endFrame, bool showing, double duration);

    bool m_visible{false};
    bool m_hardwareKeyboard{false};
    Rect m_frame;
    std::shared_ptr<Window> m_window;
    std::shared_ptr<ShortcutBar> m_shortcutBar;
};

}  // namespace ui
