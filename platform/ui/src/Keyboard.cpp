/*
 * Tracks the keyboard's frame and visibility, keeps a window for it and tells observers about
 * changes. show and hide work out the end frame and hand it to change, which updates the state,
 * builds or moves the window, posts the "will" notifications at once and queues the "did" ones
 * until the duration has passed. reloadShortcutBar hangs a bar in that same window when the
 * focused text input on a tablet has button groups. Window and bar are both dropped on hiding.
 */
#include "ui/Keyboard.h"

#include "ns/Dispatch.h"
#include "ns/NotificationCenter.h"
#include "ui/Device.h"
#include "ui/Responder.h"
#include "ui/Screen.h"
#include "ui/ShortcutBar.h"
#include "ui/TextInput.h"
#include "ui/Window.h"

namespace ui {

// Observers find these notifications and their entries by the text, which follows UIKit's names,
// so the strings must stay as they are.
const char* const UIKeyboardWillShowNotification = "UIKeyboardWillShowNotification";
const char* const UIKeyboardDidShowNotification = "UIKeyboardDidShowNotification";
const char* const UIKeyboardWillHideNotification = "UIKeyboardWillHideNotification";
const char* const UIKeyboardDidHideNotification = "UIKeyboardDidHideNotification";
const char* const UIKeyboardWillChangeFrameNotification = "UIKeyboardWillChangeFrameNotification";
const char* const UIKeyboardDidChangeFrameNotification = "UIKeyboardDidChangeFrameNotification";
const char* const UIKeyboardFrameBeginUserInfoKey = "UIKeyboardFrameBeginUserInfoKey";
const char* const UIKeyboardFrameEndUserInfoKey = "UIKeyboardFrameEndUserInfoKey";
const char* const UIKeyboardAnimationDurationUserInfoKey = "UIKeyboardAnimationDurationUserInfoKey";

namespace {

// The keyboard's window and the two views the system's code recognises by class name.
class KeyboardWindow : public Window {
public:
    const ns::Class& objectClass() const override { return staticClass(); }
    static const ns::Class& staticClass() {
        static const ns::Class cls("UIRemoteKeyboardWindow", &Window::staticClass());
        return cls;
    }
};

class InputSetContainerView : public View {
public:
    const ns::Class& objectClass() const override { return staticClass(); }
    static const ns::Class& staticClass() {
        static const ns::Class cls("UIInputSetContainerView", &View::staticClass());
        return cls;
    }
};

// The view that carries the keyboard's frame: change() keeps it at the end frame, and the shortcut
// bar is placed inside it.
class InputSetHostView : public View {
public:
    const ns::Class& objectClass() const override { return staticClass(); }
    static const ns::Class& staticClass() {
        static const ns::Class cls("UIInputSetHostView", &View::staticClass());
        return cls;
    }
};

// Both rectangles go in as dictionaries made by valueWithRect, so an observer reads them back with
// rectFromValue.
ns::Value userInfo(const Rect& begin, const Rect& end, double duration) {
    ns::Dictionary info;
    info[ns::Value(UIKeyboardFrameBeginUserInfoKey)] = valueWithRect(begin);
    info[ns::Value(UIKeyboardFrameEndUserInfoKey)] = valueWithRect(end);
    info[ns::Value(UIKeyboardAnimationDurationUserInfoKey)] = ns::Value(duration);
    return ns::Value(std::move(info));
}

}  // namespace

// The four key names are a format shared with rectFromValue; a change to one needs the same change
// in the other.
ns::Value valueWithRect(const Rect& rect) {
    ns::Dictionary d;
    d[ns::Value("X")] = ns::Value(static_cast<double>(rect.origin.x));
    d[ns::Value("Y")] = ns::Value(static_cast<double>(rect.origin.y));
    d[ns::Value("Width")] = ns::Value(static_cast<double>(rect.size.width));
    d[ns::Value("Height")] = ns::Value(static_cast<double>(rect.size.height));
    return ns::Value(std::move(d));
}

std::optional<Rect> rectFromValue(const ns::Value& value) {
    if (!value.isDictionary()) return std::nullopt;
    const ns::Value& x = value["X"];
    const ns::Value& y = value["Y"];
    const ns::Value& w = value["Width"];
    const ns::Value& h = value["Height"];
    // All four entries must be numbers. Otherwise there is no result at all, instead of a
    // rectangle partly filled with zeros.
    if (!x.isNumber() || !y.isNumber() || !w.isNumber() || !h.isNumber()) return std::nullopt;
    return Rect(x.doubleValue(), y.doubleValue(), w.doubleValue(), h.doubleValue());
}

Keyboard& Keyboard::sharedKeyboard() {
    // Never destroyed: notifications may still be queued while the process exits.
    static auto* keyboard = new Keyboard;
    return *keyboard;
}

// A height of zero or less means hide. On a 320 by 568 screen a height of 216 gives a frame with y
// at 352; with a hardware keyboard, y is 568 and the height 0, yet the keyboard still counts as
// visible.
void Keyboard::show(Float height, double duration) {
    if (height <= 0) {
        hide(duration);
        return;
    }
    const Rect screen = Screen::mainScreen()->bounds();
    // A hardware keyboard leaves the on-screen one off the screen, with no height to make room for.
    const Rect end = m_hardwareKeyboard ? Rect(screen.origin.x, screen.maxY(), screen.size.width, 0)
                                        : Rect(screen.origin.x, screen.maxY() - height, screen.size.width, height);
    // Showing the same frame again posts nothing, so callers may repeat the call freely. A
    // different height while visible goes on as a frame change.
    if (m_visible && m_frame == end) return;
    change(end, true, duration);
}

void Keyboard::hide(double duration) {
    if (!m_visible) return;
    const Rect screen = Screen::mainScreen()->bounds();
    // Keeps the size and only moves the frame to the screen's bottom edge, so observers see it
    // slide down, for example from y 352 to 568.
    change(Rect(m_frame.origin.x, screen.maxY(), m_frame.size.width, m_frame.size.height), false, duration);
}

void Keyboard::change(const Rect& endFrame, bool showing, double duration) {
    // While visible, the move starts from the current frame. Hiding relies on this, as it has to
    // read m_frame before the end frame replaces it.
    Rect begin = m_frame;
    if (!m_visible) {
        // A keyboard that comes up starts just below the screen.
        const Rect screen = Screen::mainScreen()->bounds();
        begin = Rect(endFrame.origin.x, screen.maxY(), endFrame.size.width, endFrame.size.height);
    }
    // The new state is stored before anything is posted, so an observer that asks the keyboard
    // during a notification gets the new frame.
    m_visible = showing;
    m_frame = endFrame;

    if (showing) {
        // The window is built on the first show after each hide, as window, container and host.
        // Later changes only move the host, reached as the first subview of the first subview, so
        // nothing may be inserted ahead of either.
        if (!m_window) {
            m_window = View::create<KeyboardWindow>(Screen::mainScreen()->bounds());
            m_window->setWindowLevel(kKeyboardWindowLevel);
            m_window->setHidden(false);
            auto container = View::create<InputSetContainerView>(m_window->bounds());
            container->addSubview(View::create<InputSetHostView>(endFrame));
            m_window->addSubview(container);
        } else if (!m_window->subviews().empty() && !m_window->subviews()[0]->subviews().empty()) {
            m_window->subviews()[0]->subviews()[0]->setFrame(endFrame);
        }
    }

    const ns::Value info = userInfo(begin, endFrame, duration);
    auto& center = ns::NotificationCenter::defaultCenter();
    // The frame change is posted before show or hide, and both go out before the window is
    // released below.
    center.post(UIKeyboardWillChangeFrameNotification, {}, info);
    center.post(showing ? UIKeyboardWillShowNotification : UIKeyboardWillHideNotification, {}, info);
    if (!showing) {
        // The keyboard's window goes once it is hidden.
        m_window.reset();
        m_shortcutBar.reset();
    } else if (m_shortcutBar) {
        // Fits a bar that already exists to the new frame. A first bar is not made here; that
        // takes a separate call to reloadShortcutBar.
        reloadShortcutBar();
    }
    // The block carries its own copies of the info and the direction, so it reports the change it
    // was queued for even if the keyboard has changed again since.
    ns::dispatchAfter(duration, ns::mainQueue(), [info, showing] {
        auto& c = ns::NotificationCenter::defaultCenter();
        c.post(UIKeyboardDidChangeFrameNotification, {}, info);
        c.post(showing ? UIKeyboardDidShowNotification : UIKeyboardDidHideNotification, {}, info);
    });
}

void Keyboard::reloadShortcutBar() {
    // The cast gives null both when nothing has focus and when the focused responder takes no
    // text; either way the bar is removed below.
    auto* input = dynamic_cast<TextInputTraits*>(Responder::currentFirstResponder().get());
    const bool tablet = Device::currentDevice()->userInterfaceIdiom() == UserInterfaceIdiom::Pad;
    std::shared_ptr<View> host;
    if (m_window && !m_window->subviews().empty() && !m_window->subviews()[0]->subviews().empty())
        host = m_window->subviews()[0]->subviews()[0];
    // The input is tested first because the later terms dereference it. The height test keeps the
    // bar away with a hardware keyboard, whose frame is visible but has no height.
    const bool wanted = input && tablet && m_visible && host && m_frame.size.height > 0 &&
                        (!input->inputAssistantItem()->leadingBarButtonGroups().empty() ||
                         !input->inputAssistantItem()->trailingBarButtonGroups().empty());
    if (!wanted) {
        // The host holds the bar as a subview, so dropping the member alone would leave it on
        // screen.
        if (m_shortcutBar) m_shortcutBar->removeFromSuperview();
        m_shortcutBar.reset();
        return;
    }
    if (!m_shortcutBar) m_shortcutBar = View::create<ShortcutBar>();
    // Set on each call, since the host's width may have changed; the bar lies along the host's top
    // edge in the host's own coordinates.
    m_shortcutBar->setFrame(Rect(0, 0, host->bounds().size.width, ShortcutBar::kHeight));
    // A bar already in this host stays where it is and only gets new groups.
    if (m_shortcutBar->superview() != host) host->addSubview(m_shortcutBar);
    m_shortcutBar->setGroups(input->inputAssistantItem()->leadingBarButtonGroups(),
                             input->inputAssistantItem()->trailingBarButtonGroups());
    m_shortcutBar->layoutIfNeeded();
}

}  // namespace ui
