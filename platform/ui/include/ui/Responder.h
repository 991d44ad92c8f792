// Responders: the objects that take part in the chain that touches travel along when the view under the finger
// does not handle them (a view, then its controller when it is the controller's root view, then the superview ...
// up to the window and the application), and the one first responder (the object that receives typed text).
//
// Use: subclasses override the touch methods they handle; the defaults hand the touches to nextResponder(), so a
// subclass that handles only some of them calls the base for the rest.
// Ownership: responders are ns::Objects held by shared_ptr; nextResponder() answers a strong pointer for the
// duration of a call, the chain itself holds nothing.
// Threads: main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ns/Object.h"

namespace ui {

class Touch;
class Event;
using TouchPtr = std::shared_ptr<Touch>;
// The touches of one call, in the order they began.
using TouchSet = std::vector<TouchPtr>;

// Keys of a hardware keyboard that type no text. Keys that do are text: Return types "\n", Tab "\t", and Backspace
// deletes backward.
enum class Key { Escape, LeftArrow, RightArrow, UpArrow, DownArrow, Home, End, PageUp, PageDown, ForwardDelete };

class Responder : public ns::Object {
public:
    ~Responder() override;

    // The next object in the chain; null at its end. The base answers null.
    virtual std::shared_ptr<Responder> nextResponder() const { return nullptr; }

    // ---- First responder ----
    // Whether this object accepts becoming first responder; false by default.
    virtual bool canBecomeFirstResponder() const { return false; }
    // Whether the current first responder lets go; true by default.
    virtual bool canResignFirstResponder() const { return true; }
    // Asks the current first responder to resign, then becomes first responder. Returns false (and changes
    // nothing) when this object cannot become first responder or the current one refuses to resign.
    virtual bool becomeFirstResponder();
    // Stops being first responder; returns false when canResignFirstResponder() says no. True when this object
    // was not first responder.
    virtual bool resignFirstResponder();
    bool isFirstResponder() const;
    // The current first responder of the process, or null.
    static std::shared_ptr<Responder> currentFirstResponder();

    // ---- Touches ----
    // Called by the window for touches on a view; the defaults forward to nextResponder(), if any. The event may
    // be null when a touch is cancelled outside an event.
    virtual void touchesBegan(const TouchSet& touches, Event* event);
    virtual void touchesMoved(const TouchSet& touches, Event* event);
    virtual void touchesEnded(const TouchSet& touches, Event* event);
    virtual void touchesCancelled(const TouchSet& touches, Event* event);

    // ---- Typed input (the platform's key-input protocol) ----
    // The host's keyboard (or a test, through EventInjector) sends typed text to the first responder only; a
    // responder that edits text overrides these. The base ignores them and has no text.
    virtual bool hasText() const { return false; }
    virtual void insertText(const std::string& text) { (void)text; }
    virtual void deleteBackward() {}
    // A key that types no text, sent to the first responder (or the key window without one); the default hands
    // it to nextResponder(), if any.
    virtual void keyPressed(Key key);

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();
};

}  // namespace ui
