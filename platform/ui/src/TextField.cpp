/*
 * Draws and edits one line of text, plain or attributed. Typing, deleting, cutting, pasting and
 * clearing all end in replaceByUser(), which changes text and selection and then tells observers
 * and control targets; the setters change them silently. Becoming and resigning first responder
 * switch m_editing, which decides whether typing is accepted and whether the caret and selection
 * are drawn. Drawing reuses the last line layout for as long as the values it was made from stay
 * equal. Selections are UTF-16 ranges, while the text is UTF-8.
 */
#include "ui/TextField.h"

#include <algorithm>
#include <cmath>

#include "TextEditing.h"
#include "ns/Clock.h"
#include "ns/NotificationCenter.h"
#include "ui/BezierPath.h"
#include "ui/GraphicsContext.h"
#include "ui/Pasteboard.h"
#include "ui/TextLayout.h"
#include "ui/Touch.h"

namespace ui {

const char* const UITextFieldTextDidBeginEditingNotification = "UITextFieldTextDidBeginEditingNotification";
const char* const UITextFieldTextDidChangeNotification = "UITextFieldTextDidChangeNotification";
const char* const UITextFieldTextDidEndEditingNotification = "UITextFieldTextDidEndEditingNotification";

namespace {
constexpr Float kDefaultFieldFontSize = 17;
// The step by which a text that does not fit is drawn smaller, once in proportion was not enough.
constexpr Float kFontSizeStep = 0.5;
// Room between a drawn border and the text.
constexpr Float kBorderPadding = 7;
const char* const kSecureDot = "\xE2\x80\xA2";  // U+2022

// One switch shared by all fields; while it is off, the caret is shown without a break.
bool g_caretBlinks = false;

// A one-line field turns line breaks of inserted text into spaces.
std::string oneLine(std::string text) {
    // Bytes are swapped one for one, so "\r\n" becomes two spaces and the length stays the same.
    std::replace(text.begin(), text.end(), '\n', ' ');
    std::replace(text.begin(), text.end(), '\r', ' ');
    return text;
}
}  // namespace

TextField::TextField() : m_font(Font::systemFontOfSize(kDefaultFieldFontSize)), m_textColor(Color::blackColor()) {}

// ---- Text ----

void TextField::setText(std::string text) {
    // Without an attributed text the field draws m_text in its own font and colour. The caret goes
    // to the end of the new text.
    m_attributedText.reset();
    m_text = std::move(text);
    m_selection = {ns::utf16Length(m_text), 0};
    setNeedsDisplay();
}

void TextField::setAttributedText(std::optional<ns::AttributedString> text) {
    // Copied out before the next line moves from text. m_text mirrors the attributed string, so
    // ranges, emptiness and secure dots are worked out from one member in both cases.
    m_text = text ? text->string() : std::string();
    m_attributedText = std::move(text);
    m_selection = {ns::utf16Length(m_text), 0};
    setNeedsDisplay();
}

std::optional<std::string> TextField::placeholder() const {
    if (!m_attributedPlaceholder) return std::nullopt;
    return m_attributedPlaceholder->string();
}

void TextField::setPlaceholder(std::optional<std::string> placeholder) {
    if (placeholder) {
        m_attributedPlaceholder = ns::AttributedString(std::move(*placeholder));
    } else {
        m_attributedPlaceholder.reset();
    }
    setNeedsDisplay();
}

void TextField::setAttributedPlaceholder(std::optional<ns::AttributedString> placeholder) {
    m_attributedPlaceholder = std::move(placeholder);
    setNeedsDisplay();
}

// ---- Look ----

void TextField::setFont(FontPtr font) {
    // A null font brings back the default one, so m_font is not null after this call.
    m_font = font ? std::move(font) : Font::systemFontOfSize(kDefaultFieldFontSize);
    setNeedsDisplay();
}

void TextField::setTextColor(ColorPtr color) {
    m_textColor = color ? std::move(color) : Color::blackColor();
    setNeedsDisplay();
}

void TextField::setTextAlignment(TextAlignment alignment) {
    m_alignment = alignment;
    setNeedsDisplay();
}

void TextField::setBorderStyle(TextBorderStyle style) {
    m_borderStyle = style;
    setNeedsDisplay();
}

void TextField::setBackground(ImagePtr image) {
    m_background = std::move(image);
    setNeedsDisplay();
}

void TextField::setClearButtonMode(TextFieldViewMode mode) {
    m_clearButtonMode = mode;
    setNeedsDisplay();
}

void TextField::setSecureTextEntry(bool secure) {
    TextInput::setSecureTextEntry(secure);
    setNeedsDisplay();
}

bool TextField::isClearButtonVisible() const {
    // An empty text has nothing to clear, so this comes before the mode, even before Always.
    if (m_text.empty()) return false;
    switch (m_clearButtonMode) {
        case TextFieldViewMode::Never:
            return false;
        case TextFieldViewMode::WhileEditing:
            return m_editing;
        case TextFieldViewMode::UnlessEditing:
            return !m_editing;
        case TextFieldViewMode::Always:
            return true;
    }
    return false;
}

// ---- Editing ----

void TextField::setSelectedRange(ns::Range range) {
    const ns::Range selection = detail::clampRange(range, ns::utf16Length(m_text));
    // An unchanged selection asks for no redraw.
    if (selection == m_selection) return;
    m_selection = selection;
    // The caret or the selection's highlight moves.
    setNeedsDisplay();
}

bool TextField::canBecomeFirstResponder() const { return isEnabled() && isUserInteractionEnabled(); }

bool TextField::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder()) return false;
    // Holds a reference for the whole call: the delegate, observers and targets run code that may
    // drop the last other owner, and members are still used after them.
    auto keepAlive = shared_from_this();
    if (auto d = delegate(); d && !d->textFieldShouldBeginEditing(*this)) return false;
    {
        // If another input resigns during the base call, its ended() finds the count above zero
        // and leaves the keyboard up. The scope closes before began() below, so the count covers
        // just the switch.
        detail::KeyboardSession::HandOver handOver;
        if (!Responder::becomeFirstResponder()) return false;
    }
    // Editing flag, caret and keyboard are set before the delegate, the observers and the targets
    // are told, so they find the field ready for editing.
    m_editing = true;
    m_selection = {ns::utf16Length(m_text), 0};
    detail::KeyboardSession::began();
    // The delegate is fetched again rather than kept from the question above, because it may have
    // been replaced or gone since.
    if (auto d = delegate()) d->textFieldDidBeginEditing(*this);
    ns::NotificationCenter::defaultCenter().post(UITextFieldTextDidBeginEditingNotification, ns::Value(keepAlive));
    sendActionsForControlEvents(ControlEventEditingDidBegin);
    setNeedsDisplay();
    return true;
}

bool TextField::resignFirstResponderWithoutAsking() {
    // The flag skips only the question to the delegate. The did-end call, the notification and the
    // control event still follow, and the flag is set back whether or not the field resigned.
    m_askDelegateToEnd = false;
    const bool resigned = resignFirstResponder();
    m_askDelegateToEnd = true;
    return resigned;
}

bool TextField::resignFirstResponder() {
    if (!isFirstResponder()) return true;
    auto keepAlive = shared_from_this();
    if (auto d = delegate(); d && m_askDelegateToEnd && !d->textFieldShouldEndEditing(*this)) return false;
    if (!Responder::resignFirstResponder()) return false;
    // Reached only when the delegate and the base class have both agreed; a refusal by either
    // returns earlier and leaves the editing flag and the keyboard as they were.
    m_editing = false;
    detail::KeyboardSession::ended();
    if (auto d = delegate()) d->textFieldDidEndEditing(*this);
    ns::NotificationCenter::defaultCenter().post(UITextFieldTextDidEndEditingNotification, ns::Value(keepAlive));
    sendActionsForControlEvents(ControlEventEditingDidEnd);
    setNeedsDisplay();
    return true;
}

void TextField::insertText(const std::string& text) {
    if (!m_editing) return;
    // Only a line break on its own counts as the Return key, and it is not inserted. Without a
    // delegate nothing is sent. A longer text such as "a\nb" goes on to be inserted as "a b".
    if (text == "\n" || text == "\r") {
        if (auto d = delegate()) {
            if (d->textFieldShouldReturn(*this)) sendActionsForControlEvents(ControlEventEditingDidEndOnExit);
        }
        return;
    }
    replaceByUser(m_selection, oneLine(text), true);
}

void TextField::deleteBackward() {
    if (!m_editing) return;
    // A selection is deleted as a whole. Otherwise the character before the caret goes, two units
    // for a surrogate pair. At the start of the text the range is empty, and the delegate is not
    // asked.
    ns::Range range = m_selection.length > 0 ? m_selection : detail::characterBefore(m_text, m_selection.location);
    if (range.length == 0) return;
    replaceByUser(range, "", true);
}

bool TextField::canPerformAction(const std::string& action, ns::Object* /*sender*/) const {
    // Cut and paste change the text and so need m_editing; copying, sharing and selecting work
    // without it. Secure text can be selected and pasted into, but not cut, copied or shared.
    const bool hasSelection = m_selection.length > 0;
    if (action == kEditActionCut) return m_editing && hasSelection && !isSecureTextEntry();
    if (action == kEditActionCopy || action == kEditActionShare) return hasSelection && !isSecureTextEntry();
    if (action == kEditActionPaste) return m_editing && detail::pasteboardHasText();
    if (action == kEditActionSelect || action == kEditActionSelectAll) return !m_text.empty();
    return false;
}

bool TextField::performEditAction(const std::string& action) {
    // The menu's own rules decide here too, so the branches below can rely on them, for example on
    // a selection being there for a cut.
    if (!canPerformAction(action, nullptr)) return false;
    auto pasteboard = Pasteboard::generalPasteboard();
    // Taken before any edit, because a cut removes it from m_text.
    const std::string selected = ns::substringUtf16(m_text, m_selection);
    if (action == kEditActionCopy || action == kEditActionShare) {
        // The stand-in has no share sheet: sharing hands the text over as copying does.
        pasteboard->setString(selected);
        return true;
    }
    if (action == kEditActionCut) {
        // The edit comes first: when the delegate refuses it, the pasteboard keeps what it held.
        if (!replaceByUser(m_selection, "", true)) return false;
        pasteboard->setString(selected);
        return true;
    }
    if (action == kEditActionPaste) return replaceByUser(m_selection, oneLine(pasteboard->string().value_or("")), true);
    if (action == kEditActionSelectAll) {
        setSelectedRange({0, ns::utf16Length(m_text)});
        return true;
    }
    if (action == kEditActionSelect) {
        // Selects the word before the caret, or the whole text when the caret is at its start.
        std::u16string units = ns::toUtf16(m_text);
        // In "one two" with the caret at 7 the scan stops behind the space at index 3, which gives
        // {4, 3}. Only the space character ends a word. Directly behind a space start equals end
        // too, so the whole text is selected.
        std::size_t end = std::min(m_selection.location, units.size());
        std::size_t start = end;
        while (start > 0 && units[start - 1] != u' ') --start;
        setSelectedRange(start == end ? ns::Range{0, units.size()} : ns::Range{start, end - start});
        return true;
    }
    return false;
}

bool TextField::clearButtonTapped() {
    auto keepAlive = shared_from_this();
    // Clearing has its own question, so replaceByUser() is told not to ask the one about changing
    // characters.
    if (auto d = delegate(); d && !d->textFieldShouldClear(*this)) return false;
    // Nothing changes in an empty text, so no change notification or event is sent, yet the tap
    // counts as done.
    if (m_text.empty()) return true;
    return replaceByUser({0, ns::utf16Length(m_text)}, "", false);
}

bool TextField::replaceByUser(ns::Range range, std::string replacement, bool askDelegate) {
    // Widened to whole characters before the delegate is asked, so that it judges the very range
    // that will be replaced.
    range = detail::editRange(m_text, range);
    if (askDelegate) {
        if (auto d = delegate(); d && !d->textFieldShouldChangeCharactersInRange(*this, range, replacement))
            return false;
    }
    if (m_attributedText) {
        // The attributed text holds UTF-8 only (bad bytes become U+FFFD, one code unit each): nothing joins.
        m_attributedText->replaceCharacters(range, replacement);
        // Read back rather than edited alongside, so that m_text and the attributed text stay the
        // same string.
        m_text = m_attributedText->string();
        // The caret lands behind the inserted text: replacing {2, 3} with "ab" gives {4, 0}.
        m_selection =
            detail::clampRange({range.location + ns::utf16Length(replacement), 0}, m_attributedText->length());
    } else {
        detail::TextEdit edit = detail::replacing(m_text, range, replacement);
        m_text = std::move(edit.text);
        m_selection = edit.caret;
    }
    setNeedsDisplay();
    // Sent after text and selection are both updated, so a receiver that reads the field sees the
    // result of the edit. The notification goes out before the control event.
    ns::NotificationCenter::defaultCenter().post(UITextFieldTextDidChangeNotification, ns::Value(shared_from_this()));
    sendActionsForControlEvents(ControlEventEditingChanged);
    return true;
}

// ---- Touches ----

void TextField::endTracking(Touch* touch, Event* event) {
    Control::endTracking(touch, event);
    // A touch that ends outside the field neither clears nor starts editing.
    if (!touch || !isTouchInside()) return;
    Point point = touch->locationInView(this);
    // Checked before editing begins: a tap on the button clears the text and does not itself make
    // the field first responder.
    if (isClearButtonVisible() && clearButtonRectForBounds(bounds()).contains(point)) {
        clearButtonTapped();
        return;
    }
    becomeFirstResponder();
}

// ---- Geometry ----

Rect TextField::textRectForBounds(const Rect& bounds) const {
    Rect rect = bounds;
    // Room is taken at the sides only. A bordered field 200 wide leaves 186 for text, less when
    // the clear button shows.
    if (m_borderStyle != TextBorderStyle::None || m_background) rect = rect.insetBy(kBorderPadding, 0);
    // The button takes its side and a margin on either side of it. This depends on the text and
    // the editing state, so the rectangle can change as the user types.
    if (isClearButtonVisible()) rect.size.width -= kClearButtonSide + 2 * kClearButtonMargin;
    rect.size.width = std::max<Float>(0, rect.size.width);
    return rect;
}

Rect TextField::clearButtonRectForBounds(const Rect& bounds) const {
    return Rect(bounds.maxX() - kClearButtonMargin - kClearButtonSide, bounds.midY() - kClearButtonSide / 2,
                kClearButtonSide, kClearButtonSide);
}

// ---- Drawing ----

std::string TextField::displayText() const {
    if (!isSecureTextEntry()) return m_text;
    std::string dots;
    // One dot for each UTF-16 unit, not for each character: offsets into the dots then equal
    // offsets into m_text, and caret and selection need no conversion. A surrogate pair shows as
    // two dots.
    for (std::size_t i = 0, n = ns::utf16Length(m_text); i < n; ++i) dots += kSecureDot;
    return dots;
}

void TextField::drawRect(GraphicsContext& context, const Rect& rect) {
    (void)rect;
    m_caretBlink.beginDrawing();
    const Rect b = bounds();
    // A background image takes the place of the drawn border, whatever the border style.
    if (m_background) {
        context.drawImage(*m_background, borderRectForBounds(b));
    } else if (m_borderStyle != TextBorderStyle::None) {
        context.setStrokeColor(m_borderStyle == TextBorderStyle::RoundedRect ? Color::lightGrayColor()
                                                                             : Color::darkGrayColor());
        context.setLineWidth(1);
        // The line is 1 wide and centred on its path, so moving the path in by 0.5 keeps the whole
        // stroke inside the rectangle.
        context.strokeRect(borderRectForBounds(b).insetBy(0.5, 0.5));
    }
    if (m_text.empty()) {
        if (m_attributedPlaceholder && m_attributedPlaceholder->length() > 0)
            drawPlaceholderInRect(context, placeholderRectForBounds(b));
        // An empty field being edited still shows where typing goes.
        if (m_editing) drawTextAndCaret(context, editingRectForBounds(b));
    } else {
        drawTextInRect(context, m_editing ? editingRectForBounds(b) : textRectForBounds(b));
    }
    if (isClearButtonVisible()) {
        const Rect clear = clearButtonRectForBounds(b);
        context.setFillColor(Color::lightGrayColor());
        context.fillEllipse(clear);
        context.setStrokeColor(Color::whiteColor());
        context.setLineWidth(1.5);
        // Taking 0.3 off at either side leaves the middle 40 percent: a button of side 20 would
        // get a cross of 8.
        const Rect cross = clear.insetBy(clear.size.width * 0.3, clear.size.height * 0.3);
        BezierPath path;
        path.moveTo(cross.origin);
        path.lineTo(Point(cross.maxX(), cross.maxY()));
        path.moveTo(Point(cross.maxX(), cross.minY()));
        path.lineTo(Point(cross.minX(), cross.maxY()));
        context.strokePath(path);
    }
}

void TextField::setCaretBlinkingEnabled(bool enabled) { g_caretBlinks = enabled; }
bool TextField::isCaretBlinkingEnabled() { return g_caretBlinks; }

bool detail::CaretBlink::shownAt(double now) const {
    const double interval = TextField::kCaretBlinkInterval;
    // The caret is shown in the first half of each period. With an interval of 0.5, it is hidden
    // 0.7 seconds after m_shownSince and shown again at 1.2. The max treats a clock reading before
    // the start as the start.
    return !g_caretBlinks || std::fmod(std::max(0.0, now - m_shownSince), 2 * interval) < interval;
}

bool detail::CaretBlink::isShown(ns::Range selection, std::size_t length, const Rect& caret) {
    const double now = ns::Clock::current().uptime();
    // A moved caret or a text of another length starts a new period, so the caret stays visible
    // while the user types.
    if (selection != m_drawnSelection || length != m_drawnLength) {
        m_drawnSelection = selection;
        m_drawnLength = length;
        m_shownSince = now;
    }
    // What was drawn is remembered, shown or hidden, so that blinkChanged() can compare it with
    // the present moment.
    m_drawn = true;
    m_drawnRect = caret;
    m_drawnShown = shownAt(now);
    return m_drawnShown;
}

bool detail::CaretBlink::blinkChanged() const {
    // True only when a caret was drawn and its state would differ now, which is when drawing again
    // changes anything.
    return m_drawn && shownAt(ns::Clock::current().uptime()) != m_drawnShown;
}

void TextField::drawTextInRect(GraphicsContext& context, const Rect& rect) { drawTextAndCaret(context, rect); }

void TextField::setAdjustsFontSizeToFitWidth(bool adjusts) {
    if (m_adjustsFontSizeToFitWidth == adjusts) return;
    m_adjustsFontSizeToFitWidth = adjusts;
    setNeedsDisplay();
}

void TextField::setMinimumFontSize(Float size) {
    // Infinite, negative and not-a-number sizes become 0, which leaves only the lower bound of the
    // shrinking loop itself.
    const Float minimum = std::isfinite(size) ? std::max<Float>(0, size) : 0;
    if (m_minimumFontSize == minimum) return;
    m_minimumFontSize = minimum;
    setNeedsDisplay();
}

FontPtr TextField::fontFittingWidth(const ns::AttributedString& text, Float width) const {
    FontPtr font = m_font ? m_font : Font::systemFontOfSize(kDefaultFieldFontSize);
    // Without a width or any text there is nothing to fit, and the division by the natural width
    // below is not reached.
    if (!m_adjustsFontSizeToFitWidth || width <= 0 || text.length() == 0) return font;
    TextDefaults defaults;
    defaults.font = font;
    TextLayout layout(text, defaults);
    layout.setNumberOfLines(1);
    const Float natural = layout.size().width;
    if (natural <= width) return font;
    // Widths grow with the size: the size in proportion, then smaller steps until the line fits (the advances
    // of a smaller size are not exactly in proportion).
    const Float minimum = std::min(m_minimumFontSize, font->pointSize());
    // Rounded down to half points: 17 points for a text 200 wide in a room of 150 gives 12.75, so
    // 12.5 is tried first. The minimum is capped at the font's own size, so fitting does not
    // enlarge a text.
    Float size = std::max(minimum, std::floor(font->pointSize() * width / natural * 2) / 2);
    for (;;) {
        FontPtr smaller = font->fontWithSize(size);
        TextDefaults smallerDefaults;
        smallerDefaults.font = smaller;
        TextLayout fitted(text, smallerDefaults);
        fitted.setNumberOfLines(1);
        // The loop also ends when one more step would pass the minimum. The line may then still be
        // too wide, and the callers clip or truncate it.
        if (fitted.size().width <= width || size - kFontSizeStep < std::max<Float>(minimum, kFontSizeStep))
            return smaller;
        size -= kFontSizeStep;
    }
}

// The last line layout with the values it was made from. It may be reused only while all of them
// compare equal, so anything new that affects the layout must be stored and compared here as well.
struct TextField::KeptLayout {
    bool plain{true};
    std::string text;                                // the plain text laid out
    std::optional<ns::AttributedString> attributed;  // or the attributed one
    FontPtr font;
    ColorPtr color;
    TextAlignment alignment{TextAlignment::Natural};
    Float room{0};  // the width of the rectangle it was laid out for
    std::unique_ptr<TextLayout> layout;
    bool overflows{false};
    // The width laid out: the room itself, or the text's own width plus the caret when it
    // overflows.
    Float width{0};
};

// Finds or makes the layout, shifts it until the caret is in view, then paints selection, text and
// caret in that order, so that the highlight lies behind the letters.
void TextField::drawTextAndCaret(GraphicsContext& context, const Rect& rect) {
    // Secure entry counts as plain even with an attributed text, because the dots are drawn and
    // not its runs.
    const bool plain = !(m_attributedText && !isSecureTextEntry());
    std::string shown = plain ? displayText() : std::string();
    const FontPtr font =
        m_adjustsFontSizeToFitWidth
            ? fontFittingWidth(plain ? ns::AttributedString(shown) : *m_attributedText, rect.size.width)
            : m_font;
    const KeptLayout* kept = m_keptLayout.get();
    // Fonts and colours are compared by value, since fitting can return a new font object at each
    // drawing. isCurrent() fails when the font map has been replaced, and the layout is then made
    // again.
    const bool same = kept && kept->plain == plain && (plain ? kept->text == shown : kept->attributed == m_attributedText) &&
                      fontsEqual(kept->font, font) && colorsEqual(kept->color, m_textColor) &&
                      kept->alignment == m_alignment && kept->room == rect.size.width && kept->layout->isCurrent();
    if (!same) {
        auto made = std::make_shared<KeptLayout>();
        TextDefaults defaults{font, m_textColor, nullptr, m_alignment, LineBreakMode::ByClipping};
        made->layout = plain ? std::make_unique<TextLayout>(shown, defaults)
                             : std::make_unique<TextLayout>(*m_attributedText, defaults);
        made->layout->setNumberOfLines(1);
        // One line, never broken: measured unbroken, a text wider than the field is laid out at its own width and
        // clipped, shifted while editing so that the caret shows.
        const Size natural = made->layout->size();
        made->overflows = natural.width > rect.size.width;
        made->width = made->overflows ? std::ceil(natural.width) + kCaretWidth : rect.size.width;
        made->layout->setWidth(made->width);
        made->plain = plain;
        // Moved only now, because the layout above was made from it.
        made->text = std::move(shown);
        if (!plain) made->attributed = m_attributedText;
        made->font = font;
        made->color = m_textColor;
        made->alignment = m_alignment;
        made->room = rect.size.width;
        m_keptLayout = std::move(made);
    }
    TextLayout* const layout = m_keptLayout->layout.get();
    const bool overflows = m_keptLayout->overflows;
    const Float width = m_keptLayout->width;
    Float shift = 0;
    if (overflows && m_editing) {
        // The end of the selection is what is kept in view; without a selection that is the caret.
        const Float caretX = layout->caretRectForOffset(m_selection.location + m_selection.length).origin.x;
        // With a layout 302 wide, a room of 200 and a caret 2 wide, a caret at 300 shifts by 102,
        // the most allowed; one at 50 shifts by 0.
        shift = std::clamp<Float>(caretX + kCaretWidth - rect.size.width, 0, width - rect.size.width);
    }
    // An empty text has no line to measure: the caret's line is one line of the font, centred as a typed one is.
    Float height = layout->size().height;
    if (height <= 0) {
        const Float caretLine = layout->caretRectForOffset(0).height();
        height = caretLine > 0 ? caretLine : (m_font ? m_font->lineHeight() : 0);
    }
    const Rect place(rect.origin.x - shift, rect.origin.y + (rect.size.height - height) / 2, width, height);

    context.saveGState();
    if (overflows) context.clipToRect(rect);
    if (m_editing && m_selection.length > 0) {
        context.setFillColor(tintColor()->withAlphaComponent(detail::kSelectionAlpha));
        for (const Rect& r : layout->selectionRectsForRange(m_selection.location, m_selection.length)) {
            // The layout's rectangles start at its own corner, so they are moved to where it is
            // drawn, shift included.
            context.fillRect(Rect(place.minX() + r.minX(), place.minY() + r.minY(), r.width(), r.height()));
        }
    }
    layout->draw(context, place);
    if (m_editing && m_selection.length == 0) {
        // The caret is centred on the gap between characters and then held inside the field. The
        // inner max keeps the clamp's bounds in order when the field is narrower than the caret.
        const Rect caret = layout->caretRectForOffset(m_selection.location);
        // Kept inside the field at its ends.
        const Float x = std::clamp<Float>(place.minX() + caret.minX() - kCaretWidth / 2, rect.minX(),
                                          std::max(rect.minX(), rect.maxX() - kCaretWidth));
        const Float caretHeight = caret.height() > 0 ? caret.height() : (m_font ? m_font->lineHeight() : height);
        const Rect drawn(x, place.minY() + caret.minY(), kCaretWidth, caretHeight);
        // Asked even if the caret turns out hidden, because the call also records the drawing for
        // blinkChanged().
        if (m_caretBlink.isShown(m_selection, ns::utf16Length(m_text), drawn)) {
            context.setFillColor(tintColor());
            context.fillRect(drawn);
        }
    }
    context.restoreGState();
}

void TextField::drawPlaceholderInRect(GraphicsContext& context, const Rect& rect) {
    // The placeholder shrinks by the same rule as the text; what is still too wide at the smallest
    // size ends in an ellipsis.
    TextDefaults defaults{fontFittingWidth(*m_attributedPlaceholder, rect.size.width), Color::lightGrayColor(), nullptr,
                          m_alignment, LineBreakMode::ByTruncatingTail};
    TextLayout layout(*m_attributedPlaceholder, defaults);
    layout.setWidth(rect.size.width);
    layout.setNumberOfLines(1);
    const Float height = layout.size().height;
    layout.draw(context, Rect(rect.origin.x, rect.origin.y + (rect.size.height - height) / 2, rect.size.width, height));
}

const ns::Class& TextField::staticClass() {
    static const ns::Class cls("UITextField", &Control::staticClass());
    return cls;
}
const ns::Class& TextField::objectClass() const { return staticClass(); }

}  // namespace ui
