// Helpers shared by the text field and the text view: UTF-16 ranges over UTF-8 text, the keyboard that follows
// the editing session, and the pasteboard check of the edit menu. Private to the ui library.
#pragma once

#include <string>

#include "ns/Strings.h"

namespace ui::detail {

// The keyboard height the stand-in shows while a text input edits.
inline constexpr double kEditingKeyboardHeight = 260;

// The range clamped to a text of `length` UTF-16 code units.
ns::Range clampRange(ns::Range range, std::size_t length);
// The range of the character before the caret (two code units for a surrogate pair); empty at the start.
ns::Range characterBefore(const std::string& text, std::size_t caret);
// Whether the general pasteboard holds text.
bool pasteboardHasText();

// The on-screen keyboard follows editing: shown when an input begins, hidden when it ends, except while one input
// hands over to another (no hide-and-show in between).
class KeyboardSession {
public:
    static void began();
    static void ended();
    // While alive, ended() does not hide the keyboard (the next input is about to begin).
    class HandOver {
    public:
        HandOver();
        ~HandOver();
        HandOver(const HandOver&) = delete;
        HandOver& operator=(const HandOver&) = delete;
    };
};

}  // namespace ui::detail
