#include "ui/TextView.h"

#include <glib.h>

#include <algorithm>
#include <cmath>

#include "TextEditing.h"
#include "ns/Clock.h"
#include "ns/NotificationCenter.h"
#include "ui/Application.h"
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
constexpr Float kDefaultTextViewFontSize = 12;
}  // namespace

TextView::TextView() : m_font(Font::systemFontOfSize(kDefaultTextViewFontSize)), m_textColor(Color::blackColor()) {
    m_textContainer.m_changed = [this] { textContainerChanged(); };
}

// ---- Text container ----

TextContainer& TextContainer::operator=(const TextContainer& other) {
    if (this == &other) return *this;
    lineFragmentPadding = other.lineFragmentPadding;
    m_maximumNumberOfLines = other.m_maximumNumberOfLines;
    m_lineBreakMode = other.m_lineBreakMode;
    if (m_changed) m_changed();
    return *this;
}

void TextContainer::setMaximumNumberOfLines(int lines) {
    lines = std::max(0, lines);
    if (lines == m_maximumNumberOfLines) return;
    m_maximumNumberOfLines = lines;
    if (m_changed) m_changed();
}

void TextContainer::setLineBreakMode(LineBreakMode mode) {
    if (mode == m_lineBreakMode) return;
    m_lineBreakMode = mode;
    if (m_changed) m_changed();
}

void TextView::textContainerChanged() {
    textChanged();
    invalidateIntrinsicContentSize();
}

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
    if (!isScrollEnabled()) invalidateIntrinsicContentSize();
    setNeedsDisplay();
    // The caret may have left the visible part.
    setNeedsLayout();
}

// ---- Look ----

void TextView::setFont(FontPtr font) {
    m_font = font ? std::move(font) : Font::systemFontOfSize(kDefaultTextViewFontSize);
    textChanged();
}

void TextView::setScrollEnabled(bool enabled) {
    if (enabled == isScrollEnabled()) return;
    ScrollView::setScrollEnabled(enabled);
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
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
    // Themed views set their inset again on every layout: the same inset must not ask for another layout round.
    if (insets == m_textContainerInset) return;
    m_textContainerInset = insets;
    textChanged();
}

void TextView::setEditable(bool editable) {
    m_editable = editable;
    if (!editable && isFirstResponder()) resignFirstResponder();
}

TextDefaults TextView::defaults() const {
    // Links are drawn in the view's tint, as the platform's text views draw them.
    return TextDefaults{m_font, m_textColor, tintColor(), m_alignment, m_textContainer.m_lineBreakMode};
}

Float TextView::textContentHeight() const {
    const Float width = bounds().size.width - m_textContainerInset.left - m_textContainerInset.right -
                        2 * m_textContainer.lineFragmentPadding;
    Float height = m_font ? m_font->lineHeight() : 0;  // a process without fonts has none
    if (!m_text.empty()) height = std::max(height, makeLayout(std::max<Float>(1, width), 0)->size().height);
    return std::ceil(height + m_textContainerInset.top + m_textContainerInset.bottom);
}

Size TextView::sizeThatFits(Size size) const {
    const Float horizontal =
        m_textContainerInset.left + m_textContainerInset.right + 2 * m_textContainer.lineFragmentPadding;
    const bool hasWidth = std::isfinite(size.width) && size.width > 0;
    Size text(0, m_font ? m_font->lineHeight() : 0);
    if (!m_text.empty()) {
        const Size used = makeLayout(hasWidth ? std::max<Float>(1, size.width - horizontal) : 0, 0)->size();
        text = Size(used.width, std::max(text.height, used.height));
    }
    const Float width = hasWidth ? size.width : std::ceil(text.width + horizontal);
    return Size(width, std::ceil(text.height + m_textContainerInset.top + m_textContainerInset.bottom));
}

Size TextView::intrinsicContentSize() const {
    if (isScrollEnabled()) return ScrollView::intrinsicContentSize();
    const Float width = bounds().size.width;
    m_intrinsicWidth = width;
    // Before the view has a width, the text's unbroken lines give the first estimate.
    return Size(kNoIntrinsicMetric, sizeThatFits(Size(width > 0 ? width : 0, 0)).height);
}

void TextView::layoutSubviews() {
    ScrollView::layoutSubviews();
    setContentSize(Size(bounds().size.width, textContentHeight()));
    // The height of a view that sizes itself to its text follows its width.
    if (!isScrollEnabled() && m_intrinsicWidth >= 0 && m_intrinsicWidth != bounds().size.width)
        invalidateIntrinsicContentSize();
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
    const Point point = touches.empty() ? Point() : touches.front()->locationInView(this);
    std::string url;
    ns::Range range{0, 0};
    if (!touches.empty() && bounds().contains(point) && !m_editable && m_selectable && m_attributedText &&
        m_attributedText->length() > 0) {
        const std::size_t index = characterIndexForPoint(point);
        const ns::Value link = index < m_attributedText->length()
                                   ? m_attributedText->attributeAtIndex(ns::kLinkAttributeName, index, &range)
                                   : ns::Value();
        if (link.isString()) url = link.stringValue();
    }
    if (!url.empty()) {
        // The link takes the tap, as on the platform: the views around it (a list's row) see it cancelled, not
        // ended, so they do not act on it too.
        ScrollView::touchesCancelled(touches, event);
        const auto listener = delegate();
        if (!listener || listener->textViewShouldInteractWithURL(*this, url, range))
            Application::sharedApplication().openURL(url);
        return;
    }
    ScrollView::touchesEnded(touches, event);
    if (touches.empty() || !bounds().contains(point)) return;
    becomeFirstResponder();
}

// ---- Drawing ----

Rect TextView::textArea() const {
    const Float padding = m_textContainer.lineFragmentPadding;
    const Rect b = bounds();
    return Rect(b.origin.x + m_textContainerInset.left + padding, m_textContainerInset.top,
                std::max<Float>(1, b.size.width - m_textContainerInset.left - m_textContainerInset.right - 2 * padding),
                std::max<Float>(0, contentSize().height - m_textContainerInset.top - m_textContainerInset.bottom));
}

std::unique_ptr<TextLayout> TextView::makeLayout(Float width, Float maxHeight) const {
    auto layout = m_attributedText ? std::make_unique<TextLayout>(*m_attributedText, defaults())
                                   : std::make_unique<TextLayout>(m_text, defaults());
    layout->setWidth(width);
    layout->setNumberOfLines(m_textContainer.m_maximumNumberOfLines);
    // A mode set on the container wins over the paragraph styles of the text.
    if (m_textContainer.m_lineBreakMode != LineBreakMode::ByWordWrapping)
        layout->setLineBreakMode(m_textContainer.m_lineBreakMode);
    layout->setMaxHeight(maxHeight);
    return layout;
}

std::unique_ptr<TextLayout> TextView::makeLayout() const {
    // A view that does not scroll truncates at its own height, as its container is no taller than it.
    Float maxHeight = 0;
    const LineBreakMode mode = m_textContainer.m_lineBreakMode;
    const bool truncating = mode == LineBreakMode::ByTruncatingTail || mode == LineBreakMode::ByTruncatingHead ||
                            mode == LineBreakMode::ByTruncatingMiddle;
    if (!isScrollEnabled() && truncating)
        maxHeight = bounds().size.height - m_textContainerInset.top - m_textContainerInset.bottom;
    return makeLayout(textArea().size.width, maxHeight);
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
    if (caret.height() <= 0 && m_font) caret.size.height = m_font->lineHeight();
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
        context.setFillColor(tintColor()->withAlphaComponent(detail::kSelectionAlpha));
        for (const Rect& r : layout->selectionRectsForRange(m_selection.location, m_selection.length)) {
            context.fillRect(inArea(r));
        }
    }
    if (!m_text.empty()) layout->draw(context, area);
    if (!m_editing || m_selection.length > 0) return;
    Rect caret = inArea(layout->caretRectForOffset(m_selection.location));
    if (caret.height() <= 0 && m_font) caret.size.height = m_font->lineHeight();
    const Rect drawn(std::max(area.minX() - TextField::kCaretWidth / 2, caret.minX() - TextField::kCaretWidth / 2),
                     caret.minY(), TextField::kCaretWidth, caret.height());
    if (!m_caretBlink.isShown(m_selection, ns::utf16Length(m_text), drawn)) return;
    context.setFillColor(tintColor());
    context.fillRect(drawn);
}

// ---- Text geometry ----

TextPosition TextView::endOfDocument() const { return {ns::utf16Length(m_text)}; }

std::optional<TextPosition> TextView::positionFromPosition(TextPosition position, std::ptrdiff_t offset) const {
    const std::size_t length = ns::utf16Length(m_text);
    if (position.offset > length) return std::nullopt;
    if (offset < 0 && static_cast<std::size_t>(-offset) > position.offset) return std::nullopt;
    if (offset > 0 && static_cast<std::size_t>(offset) > length - position.offset) return std::nullopt;
    return TextPosition{static_cast<std::size_t>(static_cast<std::ptrdiff_t>(position.offset) + offset)};
}

std::ptrdiff_t TextView::offsetFromPosition(TextPosition from, TextPosition to) const {
    return static_cast<std::ptrdiff_t>(to.offset) - static_cast<std::ptrdiff_t>(from.offset);
}

TextRange TextView::textRangeFromPosition(TextPosition from, TextPosition to) const {
    const std::size_t length = ns::utf16Length(m_text);
    const std::size_t a = std::min(from.offset, length), b = std::min(to.offset, length);
    return TextRange{{std::min(a, b)}, {std::max(a, b)}};
}

Point TextView::layoutPoint(Point point) const {
    const Rect area = textArea();
    return Point(point.x - area.minX(), point.y - area.minY());
}

TextPosition TextView::closestPositionToPoint(Point point) const {
    if (m_text.empty()) return {0};
    return {makeLayout()->closestOffsetToPoint(layoutPoint(point))};
}

std::size_t TextView::characterIndexForPoint(Point point) const {
    if (m_text.empty()) return 0;
    return makeLayout()->characterIndexAtPoint(layoutPoint(point));
}

ns::AttributedString TextView::textStorage() const {
    return m_attributedText ? *m_attributedText : ns::AttributedString(m_text);
}

ns::Value TextView::textStylingAtPosition(TextPosition position, TextStorageDirection direction) const {
    ns::Value styling;
    styling.set(kFontAttributeName, ns::Value(m_font));
    styling.set(kForegroundColorAttributeName, ns::Value(m_textColor));
    const std::size_t length = ns::utf16Length(m_text);
    const bool forward = direction == TextStorageDirection::Forward;
    if (!m_attributedText || (forward && position.offset >= length) || (!forward && position.offset == 0) ||
        position.offset > length)
        return styling;
    const std::size_t index = forward ? position.offset : position.offset - 1;
    const ns::Value attributes = m_attributedText->attributesAtIndex(index);
    for (const auto& [name, value] : attributes.dictionary()) styling.set(name, value);
    return styling;
}

namespace {
// Letters, digits and combining marks make words; an apostrophe between two letters joins them ("don't").
bool isWordCharacter(char32_t c) { return g_unichar_isalnum(c) || g_unichar_ismark(c) || c == U'_'; }
bool isJoiner(char32_t c) { return c == U'\'' || c == U'\u2019'; }
}  // namespace

std::optional<TextRange> TextView::rangeEnclosingPosition(TextPosition position, TextGranularity granularity,
                                                          TextLayoutDirection direction) const {
    const std::u16string text = ns::toUtf16(m_text);
    const std::size_t length = text.size();
    const bool forward = direction == TextLayoutDirection::Right || direction == TextLayoutDirection::Down;
    if (position.offset > length || (forward && position.offset == length) || (!forward && position.offset == 0))
        return std::nullopt;
    std::size_t index = forward ? position.offset : position.offset - 1;
    // A position inside a surrogate pair reads the whole pair.
    if (index > 0 && (text[index] & 0xFC00) == 0xDC00 && (text[index - 1] & 0xFC00) == 0xD800) --index;
    auto codePointAt = [&](std::size_t i, std::size_t* size) -> char32_t {
        const char16_t u = text[i];
        if ((u & 0xFC00) == 0xD800 && i + 1 < length && (text[i + 1] & 0xFC00) == 0xDC00) {
            if (size) *size = 2;
            return 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
        }
        if (size) *size = 1;
        return u;
    };
    auto codePointBefore = [&](std::size_t i, std::size_t* size) -> char32_t {
        if (i >= 2 && (text[i - 1] & 0xFC00) == 0xDC00 && (text[i - 2] & 0xFC00) == 0xD800)
            return codePointAt(i - 2, size);
        return codePointAt(i - 1, size);
    };
    std::size_t charSize = 1;
    const char32_t c = codePointAt(index, &charSize);
    switch (granularity) {
        case TextGranularity::Character:
            return TextRange{{index}, {index + charSize}};
        case TextGranularity::Document:
            return TextRange{{0}, {length}};
        case TextGranularity::Word: {
            const bool joining = isJoiner(c) && index > 0 && index + charSize < length &&
                                 isWordCharacter(codePointBefore(index, nullptr)) &&
                                 isWordCharacter(codePointAt(index + charSize, nullptr));
            if (!isWordCharacter(c) && !joining) return std::nullopt;
            std::size_t start = index, end = index + charSize;
            while (start > 0) {
                std::size_t size = 1;
                const char32_t before = codePointBefore(start, &size);
                if (isWordCharacter(before)) {
                    start -= size;
                } else if (isJoiner(before) && start - size > 0 &&
                           isWordCharacter(codePointBefore(start - size, nullptr))) {
                    start -= size;
                } else {
                    break;
                }
            }
            while (end < length) {
                std::size_t size = 1;
                const char32_t after = codePointAt(end, &size);
                if (isWordCharacter(after)) {
                    end += size;
                } else if (isJoiner(after) && end + size < length &&
                           isWordCharacter(codePointAt(end + size, nullptr))) {
                    end += size;
                } else {
                    break;
                }
            }
            return TextRange{{start}, {end}};
        }
        case TextGranularity::Sentence:
        case TextGranularity::Paragraph:
        case TextGranularity::Line: {
            // Sentences are not told apart by the stand-in: they answer the paragraph.
            auto isBreak = [](char16_t u) { return u == u'\n' || u == u'\r' || u == 0x2029 || u == 0x2028; };
            if (isBreak(text[index])) return std::nullopt;
            std::size_t start = index, end = index;
            while (start > 0 && !isBreak(text[start - 1])) --start;
            while (end < length && !isBreak(text[end])) ++end;
            return TextRange{{start}, {end}};
        }
    }
    return std::nullopt;
}

const ns::Class& TextView::staticClass() {
    static const ns::Class cls("UITextView", &ScrollView::staticClass());
    return cls;
}
const ns::Class& TextView::objectClass() const { return staticClass(); }

}  // namespace ui
