#include "ui/TextView.h"

#include <algorithm>
#include <cmath>

#include "TextEditing.h"
#include "ns/Clock.h"
#include "ns/NotificationCenter.h"
#include "ui/GraphicsContext.h"
#include "ui/Pasteboard.h"
#include "ui/TextField.h"
#include "ui/TextLayout.h"
#include "ui/Touch.h"

namespace ui {

const char* const UITextViewTextDidBeginEditingNotification = "UITextViewTextDidBeginEditingNotification";
const char* const UITextViewTextDidChangeNotification = "UITextViewTextDidChangeNotification";
const char* const UITextViewTextDidEndEditingNotification = "UITextViewTextDidEndEditingNotification";

namespace {
constexpr Float kDefaultFontSize = 12;
// How much of the selection colour (the tint) shows behind selected text, as in a text field.
constexpr double kSelectionAlpha = 0.3;
}  // namespace

TextView::TextView() : m_font(Font::systemFontOfSize(kDefaultFontSize)), m_textColor(Color::blackColor()) {}

// ---- Text ----

void TextView::setText(std::string text) {
    m_attributedText.reset();
    m_text = std::move(text);
    m_selection = {ns::utf16Length(m_text), 0};
    textChanged();
}

void TextView::setAttributedText(std::optional<ns::AttributedString> text) {
    m_text = text ? text->string() : std::string();
    m_attributedText = std::move(text);
    m_selection = {ns::utf16Length(m_text), 0};
    textChanged();
}

void TextView::textChanged() {
    setContentSize(Size(bounds().size.width, textContentHeight()));
    setNeedsDisplay();
    // The caret may have left the visible part.
    setNeedsLayout();
}

// ---- Look ----

void TextView::setFont(FontPtr font) {
    m_font = font ? std::move(font) : Font::systemFontOfSize(kDefaultFontSize);
    textChanged();
}

void TextView::setTextColor(ColorPtr color) {
    m_textColor = color ? std::move(color) : Color::blackColor();
    setNeedsDisplay();
}

void TextView::setTextAlignment(TextAlignment alignment) {
    m_alignment = alignment;
    setNeedsDisplay();
}

void TextView::setTextContainerInset(const EdgeInsets& insets) {
    m_textContainerInset = insets;
    textChanged();
}

void TextView::setEditable(bool editable) {
    m_editable = editable;
    if (!editable && isFirstResponder()) resignFirstResponder();
}

TextDefaults TextView::defaults() const {
    return TextDefaults{m_font, m_textColor, nullptr, m_alignment, LineBreakMode::ByWordWrapping};
}

Float TextView::textContentHeight() const {
    const Float width = bounds().size.width - m_textContainerInset.left - m_textContainerInset.right -
                        2 * m_textContainer.lineFragmentPadding;
    Float height = m_font->lineHeight();
    if (!m_text.empty()) {
        std::unique_ptr<TextLayout> layout = m_attributedText
                                                 ? std::make_unique<TextLayout>(*m_attributedText, defaults())
                                                 : std::make_unique<TextLayout>(m_text, defaults());
        layout->setWidth(std::max<Float>(1, width));
        height = std::max(height, layout->size().height);
    }
    return std::ceil(height + m_textContainerInset.top + m_textContainerInset.bottom);
}

void TextView::layoutSubviews() {
    ScrollView::layoutSubviews();
    setContentSize(Size(bounds().size.width, textContentHeight()));
    scrollCaretIntoViewIfMoved();
}

// ---- Editing ----

void TextView::setSelectedRange(ns::Range range) {
    const ns::Range selection = detail::clampRange(range, ns::utf16Length(m_text));
    if (selection == m_selection) return;
    m_selection = selection;
    // The caret or the selection's highlight moves.
    setNeedsDisplay();
}

// Being made first responder by code does not need touches: a text view that takes none while idle can still be
// given the keyboard. Only an editable one can.
bool TextView::canBecomeFirstResponder() const { return m_editable; }

bool TextView::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder()) return false;
    auto keepAlive = shared_from_this();
    if (auto d = delegate(); d && !d->textViewShouldBeginEditing(*this)) return false;
    {
        detail::KeyboardSession::HandOver handOver;
        if (!Responder::becomeFirstResponder()) return false;
    }
    m_editing = true;
    m_selection = {ns::utf16Length(m_text), 0};
    setNeedsDisplay();  // the caret shows
    detail::KeyboardSession::began();
    if (auto d = delegate()) d->textViewDidBeginEditing(*this);
    ns::NotificationCenter::defaultCenter().post(UITextViewTextDidBeginEditingNotification, ns::Value(keepAlive));
    return true;
}

bool TextView::resignFirstResponderWithoutAsking() {
    m_askDelegateToEnd = false;
    const bool resigned = resignFirstResponder();
    m_askDelegateToEnd = true;
    return resigned;
}

bool TextView::resignFirstResponder() {
    if (!isFirstResponder()) return true;
    auto keepAlive = shared_from_this();
    if (auto d = delegate(); d && m_askDelegateToEnd && !d->textViewShouldEndEditing(*this)) return false;
    if (!Responder::resignFirstResponder()) return false;
    m_editing = false;
    setNeedsDisplay();  // the caret and the selection go
    detail::KeyboardSession::ended();
    if (auto d = delegate()) d->textViewDidEndEditing(*this);
    ns::NotificationCenter::defaultCenter().post(UITextViewTextDidEndEditingNotification, ns::Value(keepAlive));
    return true;
}

void TextView::insertText(const std::string& text) {
    if (!m_editing) return;
    replaceByUser(m_selection, text == "\r" ? "\n" : text);
}

void TextView::deleteBackward() {
    if (!m_editing) return;
    ns::Range range = m_selection.length > 0 ? m_selection : detail::characterBefore(m_text, m_selection.location);
    if (range.length == 0) return;
    replaceByUser(range, "");
}

bool TextView::canPerformAction(const std::string& action, ns::Object* /*sender*/) const {
    const bool hasSelection = m_selection.length > 0;
    if (action == kEditActionCut) return m_editing && hasSelection && !isSecureTextEntry();
    if (action == kEditActionCopy || action == kEditActionShare)
        return m_selectable && hasSelection && !isSecureTextEntry();
    if (action == kEditActionPaste) return m_editing && detail::pasteboardHasText();
    if (action == kEditActionSelect || action == kEditActionSelectAll) return m_selectable && !m_text.empty();
    return false;
}

bool TextView::performEditAction(const std::string& action) {
    if (!canPerformAction(action, nullptr)) return false;
    auto pasteboard = Pasteboard::generalPasteboard();
    const std::string selected = ns::substringUtf16(m_text, m_selection);
    if (action == kEditActionCopy || action == kEditActionShare) {
        pasteboard->setString(selected);
        return true;
    }
    if (action == kEditActionCut) {
        if (!replaceByUser(m_selection, "")) return false;
        pasteboard->setString(selected);
        return true;
    }
    if (action == kEditActionPaste) return replaceByUser(m_selection, pasteboard->string().value_or(""));
    // Select and select all: the stand-in selects the whole text for both.
    setSelectedRange({0, ns::utf16Length(m_text)});
    return true;
}

bool TextView::replaceByUser(ns::Range range, const std::string& replacement) {
    range = detail::editRange(m_text, range);
    if (auto d = delegate(); d && !d->textViewShouldChangeTextInRange(*this, range, replacement)) return false;
    auto keepAlive = shared_from_this();
    if (m_attributedText) {
        // The attributed text holds UTF-8 only (bad bytes become U+FFFD, one code unit each): nothing joins.
        m_attributedText->replaceCharacters(range, replacement);
        m_text = m_attributedText->string();
        m_selection =
            detail::clampRange({range.location + ns::utf16Length(replacement), 0}, m_attributedText->length());
    } else {
        detail::TextEdit edit = detail::replacing(m_text, range, replacement);
        m_text = std::move(edit.text);
        m_selection = edit.caret;
    }
    textChanged();
    ns::NotificationCenter::defaultCenter().post(UITextViewTextDidChangeNotification, ns::Value(keepAlive));
    if (auto d = delegate()) d->textViewDidChange(*this);
    return true;
}

void TextView::touchesEnded(const TouchSet& touches, Event* event) {
    ScrollView::touchesEnded(touches, event);
    if (touches.empty()) return;
    if (bounds().contains(touches.front()->locationInView(this))) becomeFirstResponder();
}

// ---- Drawing ----

Rect TextView::textArea() const {
    const Float padding = m_textContainer.lineFragmentPadding;
    const Rect b = bounds();
    return Rect(b.origin.x + m_textContainerInset.left + padding, m_textContainerInset.top,
                std::max<Float>(1, b.size.width - m_textContainerInset.left - m_textContainerInset.right - 2 * padding),
                std::max<Float>(0, contentSize().height - m_textContainerInset.top - m_textContainerInset.bottom));
}

std::unique_ptr<TextLayout> TextView::makeLayout() const {
    auto layout = m_attributedText ? std::make_unique<TextLayout>(*m_attributedText, defaults())
                                   : std::make_unique<TextLayout>(m_text, defaults());
    layout->setWidth(textArea().size.width);
    return layout;
}

void TextView::scrollCaretIntoViewIfMoved() {
    const std::size_t length = ns::utf16Length(m_text);
    if (!m_editing) {
        m_caretScrolledSelection = {ns::NotFound, 0};
        return;
    }
    if (m_selection == m_caretScrolledSelection && length == m_caretScrolledLength) return;
    m_caretScrolledSelection = m_selection;
    m_caretScrolledLength = length;
    const Rect area = textArea();
    Rect caret = makeLayout()->caretRectForOffset(m_selection.location + m_selection.length);
    if (caret.height() <= 0) caret.size.height = m_font->lineHeight();
    const Float top = area.minY() + caret.minY();
    const Float bottom = area.minY() + caret.maxY();
    const Float shown = bounds().size.height;
    Float y = contentOffset().y;
    if (bottom + m_textContainerInset.bottom > y + shown) y = bottom + m_textContainerInset.bottom - shown;
    if (top - m_textContainerInset.top < y) y = top - m_textContainerInset.top;
    y = std::max(minimumContentOffset().y, std::min(y, maximumContentOffset().y));
    if (y != contentOffset().y) setContentOffset({contentOffset().x, y});
}

void TextView::drawRect(GraphicsContext& context, const Rect& rect) {
    (void)rect;
    m_caretBlink.beginDrawing();
    if (m_text.empty() && !m_editing) return;
    const Rect area = textArea();
    std::unique_ptr<TextLayout> layout = makeLayout();
    auto inArea = [&](const Rect& r) {
        return Rect(area.minX() + r.minX(), area.minY() + r.minY(), r.width(), r.height());
    };
    if (m_editing && m_selection.length > 0) {
        context.setFillColor(tintColor()->withAlphaComponent(kSelectionAlpha));
        for (const Rect& r : layout->selectionRectsForRange(m_selection.location, m_selection.length)) {
            context.fillRect(inArea(r));
        }
    }
    if (!m_text.empty()) layout->draw(context, area);
    if (!m_editing || m_selection.length > 0) return;
    Rect caret = inArea(layout->caretRectForOffset(m_selection.location));
    if (caret.height() <= 0) caret.size.height = m_font->lineHeight();
    const Rect drawn(std::max(area.minX() - TextField::kCaretWidth / 2, caret.minX() - TextField::kCaretWidth / 2),
                     caret.minY(), TextField::kCaretWidth, caret.height());
    if (!m_caretBlink.isShown(m_selection, ns::utf16Length(m_text), drawn)) return;
    context.setFillColor(tintColor());
    context.fillRect(drawn);
}

const ns::Class& TextView::staticClass() {
    static const ns::Class cls("UITextView", &ScrollView::staticClass());
    return cls;
}
const ns::Class& TextView::objectClass() const { return staticClass(); }

}  // namespace ui
