// A one-line text field: the control where staff type a value. It keeps plain or attributed text, a placeholder
// shown while empty, font, colour, alignment, a border style or background image, and a clear button; it becomes
// first responder when tapped (showing the on-screen keyboard, ui::Keyboard) and receives typed text, deletions
// and the edit-menu actions there.
//
// Use:
//     auto field = ui::View::create<ui::TextField>(ui::Rect(0, 0, 240, 30));
//     field->setPlaceholder("Code");
//     field->setDelegate(screen);                 // a TextFieldDelegate, held weakly
//     field->becomeFirstResponder();
//     ui::EventInjector::typeText("AB");          // as the keyboard would
//
// Every change made by the user (typing, deleting, pasting, cutting, clearing) is first put to the delegate's
// textFieldShouldChangeCharactersInRange (UTF-16 range of the text, replacement); the text changes only when it
// answers true (no delegate: always). A change made by the user then posts UITextFieldTextDidChangeNotification
// (object: the field) and sends ControlEventEditingChanged; changes made by code (setText ...) post nothing.
// Beginning and ending editing ask and tell the delegate, post the did-begin / did-end notifications and send
// ControlEventEditingDidBegin / DidEnd. A typed return ("\n") asks textFieldShouldReturn and inserts nothing;
// line breaks inside pasted text become spaces (the field has one line).
// The caret is a UTF-16 selection range (at the end of the text after setText); typing replaces the selection.
// While editing, the field draws the selection (in the tint colour, faded) or the caret (in the tint colour), and
// a text longer than the field is shifted so that the caret stays in view (its end shows with the caret at the
// end); otherwise such a text shows from its start, clipped. Carets blink only where a host turns blinking on
// (setCaretBlinkingEnabled: the desktop window host), so that drawings in tests are steady.
// Subclasses place text and decorations by overriding the rect operations and drawTextInRect.
// Ownership and threads: as every view (held by shared_ptr, main thread only); the delegate is held weakly.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ns/AttributedString.h"
#include "ns/Strings.h"
#include "ui/detail/CaretBlink.h"
#include "ui/Control.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/TextAttributes.h"
#include "ui/TextInput.h"

namespace ui {

class TextField;

extern const char* const UITextFieldTextDidBeginEditingNotification;
extern const char* const UITextFieldTextDidChangeNotification;
extern const char* const UITextFieldTextDidEndEditingNotification;

enum class TextBorderStyle { None = 0, Line = 1, Bezel = 2, RoundedRect = 3 };
// When an overlay (the clear button) shows.
enum class TextFieldViewMode { Never = 0, WhileEditing = 1, UnlessEditing = 2, Always = 3 };

// All operations optional; the defaults allow everything and ignore the news.
class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(TextField&) { return true; }
    virtual void textFieldDidBeginEditing(TextField&) {}
    virtual bool textFieldShouldEndEditing(TextField&) { return true; }
    virtual void textFieldDidEndEditing(TextField&) {}
    // `range` counts UTF-16 code units of the current text; `replacement` is the new text for it (empty when
    // deleting).
    virtual bool textFieldShouldChangeCharactersInRange(TextField&, ns::Range /*range*/,
                                                        const std::string& /*replacement*/) {
        return true;
    }
    virtual bool textFieldShouldClear(TextField&) { return true; }
    virtual bool textFieldShouldReturn(TextField&) { return true; }
};

class TextField : public Control, public TextInput {
public:
    // Side of the platform's clear button, at the trailing edge of the bounds.
    static constexpr Float kClearButtonSide = 19;
    static constexpr Float kClearButtonMargin = 5;

    TextField();

    // ---- Text ----
    // The text (empty when none was set). Setting it drops attributed text and puts the caret at the end.
    const std::string& text() const { return m_text; }
    virtual void setText(std::string text);
    // The attributed text set, else none; setting it also sets text() to its string.
    const std::optional<ns::AttributedString>& attributedText() const { return m_attributedText; }
    virtual void setAttributedText(std::optional<ns::AttributedString> text);
    bool hasText() const override { return !m_text.empty(); }
    std::optional<std::string> placeholder() const;
    virtual void setPlaceholder(std::optional<std::string> placeholder);
    const std::optional<ns::AttributedString>& attributedPlaceholder() const { return m_attributedPlaceholder; }
    void setAttributedPlaceholder(std::optional<ns::AttributedString> placeholder);

    // ---- Look ----
    // The system font of 17 points by default; null restores it.
    const FontPtr& font() const { return m_font; }
    virtual void setFont(FontPtr font);
    // Black by default; null restores it.
    const ColorPtr& textColor() const { return m_textColor; }
    virtual void setTextColor(ColorPtr color);
    // Whether a text or placeholder wider than the field is drawn in a smaller font, at most down to
    // minimumFontSize (0: no lower limit), as one line that fits; off by default (the text is clipped, the
    // placeholder cut with an ellipsis).
    bool adjustsFontSizeToFitWidth() const { return m_adjustsFontSizeToFitWidth; }
    void setAdjustsFontSizeToFitWidth(bool adjusts);
    Float minimumFontSize() const { return m_minimumFontSize; }
    void setMinimumFontSize(Float size);
    // The font the field draws a one-line text of its own in, within `width`: font(), or a smaller one when the
    // field shrinks what does not fit. Never null.
    FontPtr fontFittingWidth(const ns::AttributedString& text, Float width) const;
    TextAlignment textAlignment() const { return m_alignment; }
    void setTextAlignment(TextAlignment alignment);
    TextBorderStyle borderStyle() const { return m_borderStyle; }
    void setBorderStyle(TextBorderStyle style);
    // Drawn over the bounds in place of the border (null: none).
    const ImagePtr& background() const { return m_background; }
    virtual void setBackground(ImagePtr image);
    TextFieldViewMode clearButtonMode() const { return m_clearButtonMode; }
    void setClearButtonMode(TextFieldViewMode mode);
    // Whether the clear button shows now: by its mode, and only while there is text.
    bool isClearButtonVisible() const;
    void setSecureTextEntry(bool secure) override;

    // ---- Caret (text fields and text views) ----
    // The caret's width in points, and the half period of its blinking on the foundation clock.
    static constexpr Float kCaretWidth = 2;
    static constexpr double kCaretBlinkInterval = 0.5;
    // Whether carets blink: shown for kCaretBlinkInterval, hidden for as long, and shown again at once whenever the
    // text or the selection changes. Off by default (always shown while editing). Main thread only.
    static void setCaretBlinkingEnabled(bool enabled);
    static bool isCaretBlinkingEnabled();
    // The caret's blink: where the caret was last drawn and whether it shows otherwise by now (a host redraws it).
    const detail::CaretBlink& caretBlink() const { return m_caretBlink; }

    // ---- Delegate ----
    std::shared_ptr<TextFieldDelegate> delegate() const { return m_delegate.lock(); }
    virtual void setDelegate(const std::shared_ptr<TextFieldDelegate>& delegate) { m_delegate = delegate; }

    // ---- Editing ----
    bool isEditing() const { return m_editing; }
    // The caret or selection, in UTF-16 code units of the text.
    ns::Range selectedRange() const { return m_selection; }
    // Clamped to the text.
    void setSelectedRange(ns::Range range);
    bool canBecomeFirstResponder() const override;
    // Asks textFieldShouldBeginEditing, then becomes first responder and begins editing (keyboard shown).
    bool becomeFirstResponder() override;
    // Asks textFieldShouldEndEditing, then stops editing (keyboard hidden unless another input takes over).
    bool resignFirstResponder() override;
    bool resignFirstResponderWithoutAsking() override;
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    bool canPerformAction(const std::string& action, ns::Object* sender) const override;
    bool performEditAction(const std::string& action) override;
    // What a tap on the clear button does: asks textFieldShouldClear, then empties the text as a user change
    // (the should-change question is not asked, as on the platform). Answers whether the text was cleared.
    bool clearButtonTapped();

    // ---- Geometry (overridable) ----
    virtual Rect borderRectForBounds(const Rect& bounds) const { return bounds; }
    // The base: the bounds inset by the border's padding, less the clear button's room while it shows.
    virtual Rect textRectForBounds(const Rect& bounds) const;
    virtual Rect placeholderRectForBounds(const Rect& bounds) const { return textRectForBounds(bounds); }
    virtual Rect editingRectForBounds(const Rect& bounds) const { return textRectForBounds(bounds); }
    // The clear button's square at the trailing edge, centred vertically.
    virtual Rect clearButtonRectForBounds(const Rect& bounds) const;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void drawRect(GraphicsContext& context, const Rect& rect) override;
    // Draws the text (dots when secure) in the rectangle, centred vertically.
    virtual void drawTextInRect(GraphicsContext& context, const Rect& rect);
    virtual void drawPlaceholderInRect(GraphicsContext& context, const Rect& rect);
    void endTracking(Touch* touch, Event* event) override;

private:
    // Applies a user change after the delegate allowed it; posts the change notification.
    bool replaceByUser(ns::Range range, std::string replacement, bool askDelegate);
    void setTextKeepingAttributes(std::string text);
    std::string displayText() const;
    // The text in one line with, while editing, the selection or the caret (drawTextInRect's default).
    void drawTextAndCaret(GraphicsContext& context, const Rect& rect);

    // The text's layout last drawn and what it was laid out from: drawn again while they stay (a field is drawn
    // whenever anything around it changes, and laying its text out again would cost more than the drawing).
    struct KeptLayout;
    std::shared_ptr<KeptLayout> m_keptLayout;

    std::string m_text;
    std::optional<ns::AttributedString> m_attributedText;
    std::optional<ns::AttributedString> m_attributedPlaceholder;
    FontPtr m_font;
    ColorPtr m_textColor;
    ImagePtr m_background;
    std::weak_ptr<TextFieldDelegate> m_delegate;
    ns::Range m_selection{0, 0};
    TextAlignment m_alignment{TextAlignment::Natural};
    bool m_adjustsFontSizeToFitWidth{false};
    Float m_minimumFontSize{0};
    TextBorderStyle m_borderStyle{TextBorderStyle::None};
    TextFieldViewMode m_clearButtonMode{TextFieldViewMode::Never};
    bool m_editing{false};
    bool m_askDelegateToEnd{true};
    // What the caret's blinking restarts from: the text length and selection last drawn, and when they changed.
    detail::CaretBlink m_caretBlink;
};

}  // namespace ui
