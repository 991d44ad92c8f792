#include "TextEditing.h"

#include <algorithm>

#include "ui/Keyboard.h"
#include "ui/Pasteboard.h"

namespace ui::detail {

namespace {
int g_handOvers = 0;

bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
}  // namespace

ns::Range clampRange(ns::Range range, std::size_t length) {
    std::size_t location = range.location == ns::NotFound ? length : std::min(range.location, length);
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

bool pasteboardHasText() { return Pasteboard::generalPasteboard()->hasStrings(); }

void KeyboardSession::began() { Keyboard::sharedKeyboard().show(kEditingKeyboardHeight); }

void KeyboardSession::ended() {
    if (g_handOvers == 0) Keyboard::sharedKeyboard().hide();
}

KeyboardSession::HandOver::HandOver() { ++g_handOvers; }
KeyboardSession::HandOver::~HandOver() { --g_handOvers; }

}  // namespace ui::detail
