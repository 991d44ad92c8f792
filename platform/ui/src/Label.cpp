#include "ui/Label.h"

#include <cmath>

#include "ui/GraphicsContext.h"

namespace ui {

namespace {
constexpr Float kDefaultLabelFontSize = 17;
// Halvings of the scale range when shrinking text of several lines: finer than a tenth of a point.
constexpr int kMultiLineFitSteps = 10;
Size ceilSize(Size s) { return {std::ceil(s.width - 1e-6), std::ceil(s.height - 1e-6)}; }
}  // namespace

Label::Label() : m_font(Font::systemFontOfSize(kDefaultLabelFontSize)) {
    setUserInteractionEnabled(false);
    setOpaque(false);
}

void Label::changed() {
    setNeedsDisplay();
    invalidateIntrinsicContentSize();
}

void Label::setText(std::string text) {
    m_text = std::move(text);
    m_attributedText.reset();
    changed();
}

ns::AttributedString Label::attributedText() const {
    if (m_attributedText) return *m_attributedText;
    ns::Value attributes;
    if (m_font) attributes.set(kFontAttributeName, m_font);
    attributes.set(kForegroundColorAttributeName, m_textColor);
    return ns::AttributedString(m_text, attributes);
}

void Label::setAttributedText(const ns::AttributedString& text) {
    m_attributedText = text;
    m_text = text.string();
    changed();
}

void Label::setFont(FontPtr font) {
    m_font = font ? std::move(font) : Font::systemFontOfSize(kDefaultLabelFontSize);
    changed();
}
void Label::setTextColor(ColorPtr color) {
    m_textColor = color ? std::move(color) : Color::blackColor();
    setNeedsDisplay();
}
void Label::setHighlightedTextColor(ColorPtr color) {
    m_highlightedTextColor = std::move(color);
    setNeedsDisplay();
}
void Label::setTextAlignment(TextAlignment alignment) {
    m_alignment = alignment;
    setNeedsDisplay();
}
void Label::setNumberOfLines(int lines) {
    m_numberOfLines = std::max(0, lines);
    changed();
}
void Label::setLineBreakMode(LineBreakMode mode) {
    m_lineBreakMode = mode;
    changed();
}
void Label::setAdjustsFontSizeToFitWidth(bool adjusts) {
    m_adjustsFontSize = adjusts;
    setNeedsDisplay();
}
void Label::setMinimumScaleFactor(Float factor) {
    m_minimumScaleFactor = std::clamp<Float>(std::isfinite(factor) ? factor : 0, 0, 1);
    setNeedsDisplay();
}
void Label::setPreferredMaxLayoutWidth(Float width) {
    m_preferredMaxLayoutWidth = std::max<Float>(0, std::isfinite(width) ? width : 0);
    changed();
}
void Label::setHighlighted(bool highlighted) {
    m_highlighted = highlighted;
    setNeedsDisplay();
}
void Label::setEnabled(bool enabled) {
    m_enabled = enabled;
    setNeedsDisplay();
}

TextDefaults Label::defaults(Float fontScale) const {
    TextDefaults d;
    d.font = fontScale < 1 && m_font ? m_font->fontWithSize(m_font->pointSize() * fontScale) : m_font;
    d.color = m_textColor;
    if (m_highlighted && m_highlightedTextColor) d.color = m_highlightedTextColor;
    if (!m_enabled) d.color = Color::lightGrayColor();
    d.linkColor = tintColor();
    d.alignment = m_alignment;
    d.lineBreakMode = m_lineBreakMode;
    return d;
}

std::unique_ptr<TextLayout> Label::makeLayout(Float fontScale) const {
    const TextDefaults d = defaults(fontScale);
    std::unique_ptr<TextLayout> layout;
    if (m_attributedText) {
        layout = std::make_unique<TextLayout>(*m_attributedText, d);
    } else {
        layout = std::make_unique<TextLayout>(m_text, d);
    }
    layout->setNumberOfLines(m_numberOfLines);
    layout->setLineBreakMode(m_lineBreakMode);
    return layout;
}

Size Label::intrinsicContentSize() const {
    if (m_text.empty()) return {0, 0};
    auto layout = makeLayout();
    if (m_numberOfLines != 1) {
        const Float width = m_preferredMaxLayoutWidth > 0 ? m_preferredMaxLayoutWidth : bounds().width();
        layout->setWidth(width);
    }
    return ceilSize(layout->size());
}

Size Label::sizeThatFits(Size size) const {
    if (m_text.empty()) return {0, 0};
    auto layout = makeLayout();
    if (m_numberOfLines != 1) layout->setWidth(size.width);
    return ceilSize(layout->size());
}

Rect Label::textRectForBounds(const Rect& bounds, int numberOfLines) const {
    if (m_text.empty()) return Rect(bounds.origin, {0, 0});
    auto layout = makeLayout();
    layout->setNumberOfLines(numberOfLines);
    layout->setWidth(bounds.width());
    layout->setMaxHeight(bounds.height());
    const Size s = layout->size();
    return Rect(bounds.origin, {std::min(std::ceil(s.width - 1e-6), bounds.width()),
                                std::min(std::ceil(s.height - 1e-6), bounds.height())});
}

Float Label::effectiveFontSize() const {
    const Float size = m_font ? m_font->pointSize() : kDefaultLabelFontSize;
    // A factor of 0 makes the current size the smallest one: the text truncates instead of shrinking.
    if (!m_adjustsFontSize || m_minimumScaleFactor <= 0 || m_text.empty() || bounds().width() <= 0) return size;
    if (m_numberOfLines != 1) {
        // Text of several lines shrinks as a whole, as the platform's label does, until its lines fit the bounds
        // without being cut, or down to the minimum scale factor.
        // Lines wrap at words: a word wider than the line would be broken inside, so the text shrinks until its
        // widest word fits too (unless the label wraps at characters anyway).
        std::vector<std::string> words;
        if (m_lineBreakMode != LineBreakMode::ByCharWrapping) {
            const std::string& plain = m_attributedText ? m_attributedText->string() : m_text;
            std::string word;
            for (char c : plain + ' ') {
                if (c == ' ' || c == '\n' || c == '\t') {
                    if (!word.empty()) words.push_back(std::move(word));
                    word.clear();
                } else {
                    word += c;
                }
            }
        }
        const auto fits = [&](Float scale) {
            auto layout = makeLayout(scale);
            layout->setWidth(bounds().width());
            layout->setMaxHeight(bounds().height());
            if (layout->isTruncated() || layout->size().height > bounds().height() + 1e-6) return false;
            for (const std::string& word : words)
                if (TextLayout(word, defaults(scale)).size().width > bounds().width() + 1e-6) return false;
            return true;
        };
        if (bounds().height() <= 0 || fits(1)) return size;
        Float low = m_minimumScaleFactor;
        if (!fits(low)) return size * low;
        Float high = 1;
        for (int step = 0; step < kMultiLineFitSteps; ++step) {
            const Float middle = (low + high) / 2;
            (fits(middle) ? low : high) = middle;
        }
        return size * low;
    }
    auto layout = makeLayout();
    layout->setNumberOfLines(0);
    const Float natural = layout->size().width;
    if (natural <= bounds().width()) return size;
    return size * std::max(m_minimumScaleFactor, bounds().width() / natural);
}

void Label::drawRect(GraphicsContext& context, const Rect&) { drawTextInRect(context, bounds()); }

void Label::drawTextInRect(GraphicsContext& context, const Rect& rect) {
    if (m_text.empty() || rect.isEmpty()) return;
    const Float base = m_font ? m_font->pointSize() : kDefaultLabelFontSize;
    auto layout = makeLayout(effectiveFontSize() / base);
    layout->setWidth(rect.width());
    layout->setMaxHeight(rect.height());
    const Size used = layout->size();
    // Vertically centred in the rectangle, as the platform's label draws.
    const Float y = rect.minY() + std::max<Float>(0, (rect.height() - used.height) / 2);
    layout->draw(context, Rect(rect.minX(), y, rect.width(), used.height));
}

const ns::Class& Label::staticClass() {
    static const ns::Class cls("UILabel", &View::staticClass(), [] { return View::create<Label>(); });
    return cls;
}
const ns::Class& Label::objectClass() const { return staticClass(); }

}  // namespace ui
