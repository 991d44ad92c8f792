/*
 * Works out which UTF-16 range an edit touches and what text and caret it leaves, and shows or
 * hides the keyboard as editing moves between inputs. A range goes through editRange() first and
 * its result into replacing(). The number of live HandOver objects is shared by all inputs and
 * decides whether an ending input hides the keyboard.
 */
#include "TextEditing.h"

#include <algorithm>

#include "ui/Keyboard.h"
#include "ui/Pasteboard.h"

namespace ui::detail {

namespace {
// A count rather than a flag, so that nested hand-overs keep the keyboard up until the last one is
// destroyed.
int g_handOvers = 0;

bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
}  // namespace

ns::Range clampRange(ns::Range range, std::size_t length) {
    std::size_t location = range.location == ns::NotFound ? length : std::min(range.location, length);
    // The location is at most the length by now, so the subtraction cannot wrap: {3, 10} in a text
    // of 5 becomes {3, 2}.
    std::size_t len = std::min(range.length, length - location);
    return {location, len};
}

ns::Range characterBefore(const std::string& text, std::size_t caret) {
    std::u16string units = ns::toUtf16(text);
    caret = std::min(caret, units.size());
    if (caret == 0) return {0, 0};
    if (caret >= 2 && isLowSurrogate(units[caret - 1]) && isHighSurrogate(units[caret - 2])) return {caret - 2, 2};
    return {caret - 1, 1};
}

ns::Range editRange(const std::string& text, ns::Range range) {
    const std::size_t length = ns::utf16Length(text);
    range = clampRange(range, length);
    // Offsets that fall inside a character move to its start (the text helpers' rule); the end moves past it.
    const std::size_t startByte = ns::byteOffsetForUtf16Offset(text, range.location);
    const std::size_t start = ns::utf16OffsetForByteOffset(text, startByte);
    std::size_t end = start;
    if (range.length > 0) {
        const std::size_t endByte = ns::byteOffsetForUtf16Offset(text, range.end());
        end = ns::utf16OffsetForByteOffset(text, endByte);
        // In a text of one surrogate pair, {0, 1} ends inside it: end falls back to 0 and moves on
        // to 2.
        if (end < range.end()) end = std::min(end + 2, length);  // only a surrogate pair is cut: take it whole
    }
    return {start, std::max(start, end) - start};
}

TextEdit replacing(const std::string& text, ns::Range range, const std::string& replacement) {
    TextEdit edit;
    const std::size_t startByte = ns::byteOffsetForUtf16Offset(text, range.location);
    edit.text = ns::replacingUtf16Range(text, range, replacement);
    const std::size_t caretByte = std::min(startByte + replacement.size(), edit.text.size());
    edit.caret = {ns::utf16OffsetForByteOffset(edit.text, caretByte), 0};
    return edit;
}

bool pasteboardHasText() { return Pasteboard::generalPasteboard()->hasStrings(); }

void KeyboardSession::began() {
    Keyboard::sharedKeyboard().show(kEditingKeyboardHeight);
    // The input that began (first responder by now) brings its own shortcut bar.
    Keyboard::sharedKeyboard().reloadShortcutBar();
}

void KeyboardSession::ended() {
    if (g_handOvers == 0) Keyboard::sharedKeyboard().hide();
}

KeyboardSession::HandOver::HandOver() { ++g_handOvers; }
KeyboardSession::HandOver::~HandOver() { --g_handOvers; }

}  // namespace ui::detail
