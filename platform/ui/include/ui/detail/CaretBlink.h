// When the caret of a text field or text view shows: for TextField::kCaretBlinkInterval, hidden for as long, and
// shown again at once whenever the text or the caret moved since the last drawing; always, while blinking is off
// (TextField::setCaretBlinkingEnabled). One per text input, asked at each drawing.
// Threads: main thread only, like the views.
#pragma once

#include <cstddef>

#include "ns/Strings.h"

namespace ui::detail {

class CaretBlink {
public:
    // Whether the caret shows at this drawing, for the input's selection and text length (UTF-16 units).
    bool isShown(ns::Range selection, std::size_t length);

private:
    ns::Range m_drawnSelection{ns::NotFound, 0};
    std::size_t m_drawnLength{0};
    double m_shownSince{0};
};

}  // namespace ui::detail
