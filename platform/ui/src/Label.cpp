#include "ui/Label.h"

#include <cmath>

#include "ui/GraphicsContext.h"

namespace ui {

namespace {
constexpr Float kDefaultLabelFontSize = 17;
// Layouts a label keeps: the intrinsic size, a fitting size and the drawing each want their own width.
constexpr std::size_t kKeptLayouts = 4;
// Halvings of the scale range when shrinking text of several lines: finer than a tenth of a point.
constexpr int kMultiLineFitSteps = 10;
Size ceilSize(Size s) { return {std::ceil(s.width - 1e-6), std::ceil(s.height - 1e-6)}; }
// A width or height as TextLayout takes it: none unless finite and above 0.
Float room(Float value) { return std::isfinite(value) && value > 0 ? value : -1; }
}  // namespace

Label::Label() : m_font(Font::systemFontOfSize(kDefaultLabelFontSize)) {
    setUserInteractionEnabled(false);
    setOpaque(false);
}

void Label::forgetLayouts() {
    m_layouts.clear();
    m_effectiveFontSize.reset();
}

void Label::changed() {
    forgetLayouts();
    setNeedsDisplay();
    invalidateIntrinsicContentSize();
}

void Label::restyled() {
    forgetLayouts();
    setNeedsDisplay();
}

void Label::setText(std::string text) {
    if (text == m_text && !m_attributedText) {
        // The same text again: what is laid out stays, the label is still drawn and measured again.
        setNeedsDisplay();
        invalidateIntrinsicContentSize();
        return;
    }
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
    FontPtr chosen = font ? std::move(font) : Font::systemFontOfSize(kDefaultLabelFontSize);
    const bool same = fontsEqual(chosen, m_font);
    m_font = std::move(chosen);
    if (!same) return changed();
    setNeedsDisplay();
    invalidateIntrinsicContentSize();
}
void Label::setTextColor(ColorPtr color) {
    ColorPtr chosen = color ? std::move(color) : Color::blackColor();
    const bool same = colorsEqual(chosen, m_textColor);
    m_textColor = std::move(chosen);
    if (!same) return restyled();
    setNeedsDisplay();
}
void Label::setHighlightedTextColor(ColorPtr color) {
    m_highlightedTextColor = std::move(color);
    restyled();
}
void Label::setTextAlignment(TextAlignment alignment) {
    m_alignment = alignment;
    restyled();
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
    restyled();
}
void Label::setMinimumScaleFactor(Float factor) {
    m_minimumScaleFactor = std::clamp<Float>(std::isfinite(factor) ? factor : 0, 0, 1);
    restyled();
}
void Label::setPreferredMaxLayoutWidth(Float width) {
    m_preferredMaxLayoutWidth = std::max<Float>(0, std::isfinite(width) ? width : 0);
    changed();
}
void Label::setHighlighted(bool highlighted) {
    m_highlighted = highlighted;
    restyled();
}
void Label::setEnabled(bool enabled) {
    m_enabled = enabled;
    restyled();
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

TextLayout& Label::layoutFor(Float fontScale, Float width, Float maxHeight, int numberOfLines) const {
    width = room(width);
    maxHeight = room(maxHeight);
    numberOfLines = std::max(0, numberOfLines);
    const ColorPtr linkColor = tintColor();
    for (KeptLayout& kept : m_layouts) {
        if (kept.fontScale == fontScale && kept.width == width && kept.maxHeight == maxHeight &&
            kept.numberOfLines == numberOfLines && colorsEqual(kept.linkColor, linkColor) && kept.layout->isCurrent())
            return *kept.layout;
    }
    auto layout = makeLayout(fontScale);
    layout->setNumberOfLines(numberOfLines);
    layout->setWidth(width);
    layout->setMaxHeight(maxHeight);
    if (m_layouts.size() >= kKeptLayouts) m_layouts.erase(m_layouts.begin());
    m_layouts.push_back({fontScale, width, maxHeight, numberOfLines, linkColor, std::move(layout)});
    return *m_layouts.back().layout;
}

Size Label::intrinsicContentSize() const {
    if (m_text.empty()) return {0, 0};
    Float width = 0;
    if (m_numberOfLines != 1) width = m_preferredMaxLayoutWidth > 0 ? m_preferredMaxLayoutWidth : bounds().width();
    return ceilSize(layoutFor(1, width, 0, m_numberOfLines).size());
}

Size Label::sizeThatFits(Size size) const {
    if (m_text.empty()) return {0, 0};
    return ceilSize(layoutFor(1, m_numberOfLines != 1 ? size.width : 0, 0, m_numberOfLines).size());
}

Rect Label::textRectForBounds(const Rect& bounds, int numberOfLines) const {
    if (m_text.empty()) return Rect(bounds.origin, {0, 0});
    const Size s = layoutFor(1, bounds.width(), bounds.height(), numberOfLines).size();
    return Rect(bounds.origin, {std::min(std::ceil(s.width - 1e-6), bounds.width()),
                                std::min(std::ceil(s.height - 1e-6), bounds.height())});
}

Float Label::effectiveFontSize() const {
    const Float size = m_font ? m_font->pointSize() : kDefaultLabelFontSize;
    // A factor of 0 makes the current size the smallest one: the text truncates instead of shrinking.
    if (!m_adjustsFontSize || m_minimumScaleFactor <= 0 || m_text.empty() || bounds().width() <= 0) return size;
    if (m_effectiveFontSize && m_effectiveFontSize->first == bounds().size) return m_effectiveFontSize->second;
    const Float fitted = fittedFontSize(size);
    m_effectiveFontSize = std::make_pair(bounds().size, fitted);
    return fitted;
}

Float Label::fittedFontSize(Float size) const {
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
    const Float natural = layoutFor(1, 0, 0, 0).size().width;
    if (natural <= bounds().width()) return size;
    return size * std::max(m_minimumScaleFactor, bounds().width() / natural);
}

void Label::drawRect(GraphicsContext& context, const Rect&) { drawTextInRect(context, bounds()); }

void Label::drawTextInRect(GraphicsContext& context, const Rect& rect) {
    if (m_text.empty() || rect.isEmpty()) return;
    const Float base = m_font ? m_font->pointSize() : kDefaultLabelFontSize;
    TextLayout& layout = layoutFor(effectiveFontSize() / base, rect.width(), rect.height(), m_numberOfLines);
    const Size used = layout.size();
    // Vertically centred in the rectangle, as the platform's label draws.
    const Float y = rect.minY() + std::max<Float>(0, (rect.height() - used.height) / 2);
    layout.draw(context, Rect(rect.minX(), y, rect.width(), used.height));
}

const ns::Class& Label::staticClass() {
    static const ns::Class cls("UILabel", &View::staticClass(), [] { return View::create<Label>(); });
    return cls;
}
const ns::Class& Label::objectClass() const { return staticClass(); }

}  // namespace ui
