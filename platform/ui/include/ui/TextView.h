// A multi-line text view: scrolling, editable text (notes, remarks). The text is laid out in the text container:
// the bounds' width less the text-container inset and the line-fragment padding on each side; the content size
// follows the text's height (plus the insets), so a long text scrolls. It becomes first responder when tapped
// (showing the on-screen keyboard) and receives typed text, deletions and the edit-menu actions there.
//
// Use:
//     auto notes = ui::View::create<ui::TextView>(ui::Rect(0, 0, 300, 120));
//     notes->setDelegate(screen);                 // a TextViewDelegate, held weakly
//     notes->setTextContainerInset({8, 4, 8, 4});
//     notes->textContainer().lineFragmentPadding = 0;
//     notes->textContainer().setMaximumNumberOfLines(3);   // and truncated at the tail:
//     notes->textContainer().setLineBreakMode(ui::LineBreakMode::ByTruncatingTail);
//
// Every change made by the user is first put to the delegate's textViewShouldChangeTextInRange (UTF-16 range,
// replacement); only when it answers true does the text change, after which the view posts
// UITextViewTextDidChangeNotification (object: the view) and calls textViewDidChange. Changes made by code post
// nothing. A typed return inserts a line break. Beginning and ending editing ask and tell the delegate and post
// the did-begin / did-end notifications.
// While editing, the view draws the selection or the caret as a text field does (and blinks it likewise, see
// TextField::setCaretBlinkingEnabled), and when the text or the caret moved it scrolls the caret's line into view.
// Ownership and threads: as every view (held by shared_ptr, main thread only); the delegate is held weakly.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ns/AttributedString.h"
#include "ns/Strings.h"
#include "ui/detail/CaretBlink.h"
#include "ui/Font.h"
#include "ui/ScrollView.h"
#include "ui/TextAttributes.h"
#include "ui/TextInput.h"
#include "ui/TextPosition.h"

namespace ui {

class TextView;
struct TextDefaults;
class TextLayout;

extern const char* const UITextViewTextDidBeginEditingNotification;
extern const char* const UITextViewTextDidChangeNotification;
extern const char* const UITextViewTextDidEndEditingNotification;

// All operations optional; the defaults allow everything and ignore the news.
class TextViewDelegate {
public:
    virtual ~TextViewDelegate() = default;
    virtual bool textViewShouldBeginEditing(TextView&) { return true; }
    virtual void textViewDidBeginEditing(TextView&) {}
    virtual bool textViewShouldEndEditing(TextView&) { return true; }
    virtual void textViewDidEndEditing(TextView&) {}
    // `range` counts UTF-16 code units of the current text; `replacement` is the new text (empty when deleting).
    virtual bool textViewShouldChangeTextInRange(TextView&, ns::Range /*range*/, const std::string& /*replacement*/) {
        return true;
    }
    virtual void textViewDidChange(TextView&) {}
    // A tap on a link ("NSLink" attribute) of a text view that is selectable and not editable: whether the view
    // follows the address (opens it through the application). `range` is the link's, in UTF-16 code units.
    virtual bool textViewShouldInteractWithURL(TextView&, const std::string& /*url*/, ns::Range /*range*/) {
        return true;
    }
};

// The region the text is laid out in; the padding keeps the text off the container's left and right sides.
// The line limit and the line break mode are set through setters, which have the owning view lay out and draw
// again.
class TextContainer {
public:
    TextContainer() = default;
    // A copy takes the settings only: it belongs to no view (assigning to a view's container lays the view out).
    TextContainer(const TextContainer& other)
        : lineFragmentPadding(other.lineFragmentPadding),
          m_maximumNumberOfLines(other.m_maximumNumberOfLines),
          m_lineBreakMode(other.m_lineBreakMode) {}
    TextContainer& operator=(const TextContainer& other);

    Float lineFragmentPadding{5};

    // At most that many lines are laid out and drawn; 0 (the default) for any number.
    int maximumNumberOfLines() const { return m_maximumNumberOfLines; }
    void setMaximumNumberOfLines(int lines);
    // How lines break and where text that does not fit is cut. With a truncating mode, the last line shown (the
    // last within maximumNumberOfLines, or, in a view that does not scroll, the last that fits its height) ends
    // with an ellipsis when text is left out. Word wrapping by default.
    LineBreakMode lineBreakMode() const { return m_lineBreakMode; }
    void setLineBreakMode(LineBreakMode mode);

private:
    friend class TextView;
    int m_maximumNumberOfLines{0};
    LineBreakMode m_lineBreakMode{LineBreakMode::ByWordWrapping};
    // Tells the owning view of a change (the view sets it; empty for a container of no view).
    std::function<void()> m_changed;
};

class TextView : public ScrollView, public TextInput {
public:
    TextView();

    // ---- Text ----
    const std::string& text() const { return m_text; }
    virtual void setText(std::string text);
    const std::optional<ns::AttributedString>& attributedText() const { return m_attributedText; }
    virtual void setAttributedText(std::optional<ns::AttributedString> text);
    bool hasText() const override { return !m_text.empty(); }

    // ---- Look ----
    // The system font of 12 points by default; null restores it.
    const FontPtr& font() const { return m_font; }
    virtual void setFont(FontPtr font);
    const ColorPtr& textColor() const { return m_textColor; }
    virtual void setTextColor(ColorPtr color);
    TextAlignment textAlignment() const { return m_alignment; }
    void setTextAlignment(TextAlignment alignment);
    // 8 points at the top and bottom by default.
    EdgeInsets textContainerInset() const { return m_textContainerInset; }
    void setTextContainerInset(const EdgeInsets& insets);
    TextContainer& textContainer() { return m_textContainer; }
    const TextContainer& textContainer() const { return m_textContainer; }
    bool isEditable() const { return m_editable; }
    void setEditable(bool editable);
    bool isSelectable() const { return m_selectable; }
    void setSelectable(bool selectable) { m_selectable = selectable; }

    // The height the text takes laid out in the container's width, plus the top and bottom insets (at least one
    // line of the font, as an empty view still shows its caret line). The container's line limit applies.
    Float textContentHeight() const;
    // The size the text takes in the width (lines broken there; the width itself is answered when finite and
    // above 0, else the widest line's), with the insets and padding, within the line limit: what the view needs
    // to show all its text without scrolling.
    Size sizeThatFits(Size size) const override;
    // A view that does not scroll sizes itself to its text: its height at the current width (no intrinsic width).
    // A scrolling view has no intrinsic size.
    Size intrinsicContentSize() const override;
    void setScrollEnabled(bool enabled) override;

    // ---- Text geometry (positions count UTF-16 code units; points are in the view's coordinates) ----
    TextPosition beginningOfDocument() const { return {0}; }
    TextPosition endOfDocument() const;
    // The position `offset` code units away, or none when that lies outside the text.
    std::optional<TextPosition> positionFromPosition(TextPosition position, std::ptrdiff_t offset) const;
    // From one position to the other: negative when `to` comes first.
    std::ptrdiff_t offsetFromPosition(TextPosition from, TextPosition to) const;
    // The range between the positions (in either order), clamped to the text.
    TextRange textRangeFromPosition(TextPosition from, TextPosition to) const;
    // The position between characters nearest to the point (a point beside or below the text gives the nearest
    // end of a line, or of the text).
    TextPosition closestPositionToPoint(Point point) const;
    // The index of the character under the point, or of the nearest one; the text's length when it is empty.
    std::size_t characterIndexForPoint(Point point) const;
    // The attributes of the character after (forward) or before (backward) the position, over the view's font and
    // colour ("NSFont" a Font object, "NSColor" a Color object) where the text leaves them open. Past the ends of
    // the text: the font and colour alone.
    ns::Value textStylingAtPosition(TextPosition position, TextStorageDirection direction) const;
    // What the view's tokenizer answers: the unit of the granularity that holds the character after (right, down)
    // or before (left, up) the position. For words: a run of letters, digits or marks (with joining apostrophes),
    // none when that character is not part of a word. Line answers the paragraph (the line of the text, between
    // line breaks). None when there is no such character.
    std::optional<TextRange> rangeEnclosingPosition(TextPosition position, TextGranularity granularity,
                                                    TextLayoutDirection direction) const;
    // The text with its attributes: the attributed text, or the plain text without attributes.
    ns::AttributedString textStorage() const;

    // ---- Delegate ----
    std::shared_ptr<TextViewDelegate> delegate() const { return m_delegate.lock(); }
    virtual void setDelegate(const std::shared_ptr<TextViewDelegate>& delegate) { m_delegate = delegate; }

    // ---- Editing ----
    bool isEditing() const { return m_editing; }
    ns::Range selectedRange() const { return m_selection; }
    void setSelectedRange(ns::Range range);
    bool canBecomeFirstResponder() const override;
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    bool resignFirstResponderWithoutAsking() override;
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    bool canPerformAction(const std::string& action, ns::Object* sender) const override;
    bool performEditAction(const std::string& action) override;

    // A tap on a link of a selectable text that is not editable asks the delegate whether to follow it; any other
    // tap inside the view makes it the first responder (when it can be).
    void touchesEnded(const TouchSet& touches, Event* event) override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

    // The caret's blink: where the caret was last drawn and whether it shows otherwise by now (a host redraws it).
    const detail::CaretBlink& caretBlink() const { return m_caretBlink; }

protected:
    void layoutSubviews() override;
    void drawRect(GraphicsContext& context, const Rect& rect) override;

private:
    bool replaceByUser(ns::Range range, const std::string& replacement);
    void textChanged();
    TextDefaults defaults() const;
    // Where the text is laid out, in content coordinates.
    Rect textArea() const;
    // The layout of the text in the text area's width, with the container's line limit and break mode (and, in a
    // view that does not scroll and truncates, its height).
    std::unique_ptr<TextLayout> makeLayout() const;
    std::unique_ptr<TextLayout> makeLayout(Float width, Float maxHeight) const;
    void textContainerChanged();
    // The point in the coordinates of the text's layout.
    Point layoutPoint(Point point) const;
    // Brings the caret's line into the visible part when the text or the selection changed since it last did.
    void scrollCaretIntoViewIfMoved();

    std::string m_text;
    std::optional<ns::AttributedString> m_attributedText;
    FontPtr m_font;
    ColorPtr m_textColor;
    std::weak_ptr<TextViewDelegate> m_delegate;
    EdgeInsets m_textContainerInset{8, 0, 8, 0};
    TextContainer m_textContainer;
    ns::Range m_selection{0, 0};
    TextAlignment m_alignment{TextAlignment::Natural};
    bool m_editable{true};
    bool m_selectable{true};
    bool m_editing{false};
    bool m_askDelegateToEnd{true};
    // The selection and text length the caret was last drawn / scrolled to, and when its blinking restarted.
    detail::CaretBlink m_caretBlink;
    ns::Range m_caretScrolledSelection{ns::NotFound, 0};
    // The width the intrinsic size was last answered for.
    mutable Float m_intrinsicWidth{-1};
    std::size_t m_caretScrolledLength{0};
};

}  // namespace ui
