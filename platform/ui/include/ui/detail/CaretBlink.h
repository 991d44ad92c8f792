// When the caret of a text field or text view shows: for TextField::kCaretBlinkInterval, hidden for as long, and
// shown again at once whenever the text or the caret moved since the last drawing; always, while blinking is off
// (TextField::setCaretBlinkingEnabled). One per text input, asked at each drawing. It keeps where the caret was last
// drawn and whether it showed, so that a host redraws only the caret's rectangle when the blink turns.
// Threads: main thread only, like the views.
#pragma once

#include <cstddef>

#include "ns/Strings.h"
#include "ui/Geometry.h"

namespace ui::detail {

class CaretBlink {
public:
    // A drawing begins: no caret drawn until isShown says where.
    void beginDrawing() { m_drawn = false; }
    // Whether the caret shows at this drawing, for the input's selection and text length (UTF-16 units); `caret` is
    // where it is drawn when shown (the view's bounds coordinates).
    bool isShown(ns::Range selection, std::size_t length, const Rect& caret);
    // Whether the caret of the last drawing shows otherwise by now (the blink turned): drawnRect() needs drawing.
    bool blinkChanged() const;
    // Where the caret of the last drawing is (the view's bounds coordinates); null when none was drawn.
    Rect drawnRect() const { return m_drawn ? m_drawnRect : Rect::null(); }

private:
    bool shownAt(double now) const;

    ns::Range m_drawnSelection{ns::NotFound, 0};
    std::size_t m_drawnLength{0};
    double m_shownSince{0};
    bool m_drawn{false};
    bool m_drawnShown{false};
    Rect m_drawnRect;
};

}  // namespace ui::detail
