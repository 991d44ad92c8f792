// Keys pressed on a hardware keyboard, as presses that travel the responder chain before they type anything.
//
// The desktop window host sends every key as a press (EventInjector::pressHardwareKey). A text field or text view
// being edited types it; otherwise the press goes from the first responder (the key window without one) along
// nextResponder(), and the first responder of the chain that adopts KeyPressHandler and answers true takes it. A
// press nobody takes is typed into the first responder (Responder::insertText / deleteBackward) or, for a key that
// types no text, sent as Responder::keyPressed.
//
// Use: a screen with its own keypad, which has no field to type into, becomes first responder and hears digits:
//     class PinScreen : public ViewController, public ui::KeyPressHandler {
//         bool canBecomeFirstResponder() const override { return true; }
//         bool pressBegan(const ui::KeyPress& press) override { ... return true when taken; }
//     };
// Threads: main thread only, like every responder.
#pragma once

#include <optional>
#include <string>

#include "ui/Responder.h"

namespace ui {

// One key pressed on a hardware keyboard.
struct KeyPress {
    // The text the key types: "\n" for Return, "\t" for Tab, "\b" for Backspace; empty for a key that types none.
    std::string characters;
    // For a key that types no text, which one.
    std::optional<Key> key;
};

// Adopted by a responder that hears presses.
class KeyPressHandler {
public:
    virtual ~KeyPressHandler() = default;
    // Answers whether the press was taken; false lets it travel on along the chain.
    virtual bool pressBegan(const KeyPress& press) = 0;
};

}  // namespace ui
