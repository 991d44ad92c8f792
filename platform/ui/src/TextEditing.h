// Helpers shared by the text field and the text view: UTF-16 ranges over UTF-8 text, the keyboard that follows
// the editing session, and the pasteboard check of the edit menu. Private to the ui library.
#pragma once

#include <string>

#include "ns/Strings.h"

namespace ui::detail {

// The keyboard height the stand-in shows while a text input edits.
inline constexpr double kEditingKeyboardHeight = 260;
// How much of the selection colour (the tint) shows behind selected text.
inline constexpr double kSelectionAlpha = 0.3;

// The range clamped to a text of `length` UTF-16 code units.
ns::Range clampRange(ns::Range range, std::size_t length);
// The range of the character before the caret (two code units for a surrogate pair); empty at the start.
ns::Range characterBefore(const std::string& text, std::size_t caret);

// The range an edit of `range` changes, the one to ask a delegate about: clamped to the text and widened to whole
// characters (a range that cuts a surrogate pair takes in the whole pair; an empty one inside a pair moves to the
// pair's start).
ns::Range editRange(const std::string& text, ns::Range range);
// The text after replacing `range` (an editRange) and the caret after the inserted text. The caret is counted in
// the new text, so it stays inside it even where bytes that are not UTF-8 join with their neighbours.
struct TextEdit {
    std::string text;
    ns::Range caret;
};
TextEdit replacing(const std::string& text, ns::Range range, const std::string& replacement);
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
