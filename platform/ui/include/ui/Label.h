// A label: a view that shows read-only text, plain (text, font, colour, alignment) or attributed.
//
//     auto title = ui::View::create<ui::Label>(ui::Rect(0, 0, 200, 30));
//     title->setText("Customers");
//     title->setFont(ui::Font::boldSystemFontOfSize(17));
//     title->sizeToFit();
//
// The text is laid out in the bounds' width, at most numberOfLines lines (0: any number; 1 by default), broken and
// truncated by the line break mode (tail truncation by default), and drawn centred vertically, as the platform's
// label does. Setting the text replaces attributed text; setting attributed text sets the text to its string.
// With adjustsFontSizeToFitWidth, a text too large for the bounds (too wide for one line, or cut after its lines)
// is drawn in a smaller font, down to minimumScaleFactor of the font size; a factor of 0 (the default) makes the
// current size the smallest, so such a text truncates like any other.
//
// The text's layout is kept between measurements and drawings while the text, the font, the colours, the attributes,
// the settings and the room given stay, so a label drawn again unchanged shapes no text.
//
// Ownership and threads: as every view (held by shared_ptr, main thread only).
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ns/AttributedString.h"
#include "ui/Font.h"
#include "ui/TextAttributes.h"
#include "ui/TextLayout.h"
#include "ui/View.h"

namespace ui {

class Label : public View {
public:
    Label();

    const std::string& text() const { return m_text; }
    void setText(std::string text);
    // The attributed text: the one set, or the text with the label's font, colour and alignment.
    ns::AttributedString attributedText() const;
    void setAttributedText(const ns::AttributedString& text);
    bool hasAttributedText() const { return m_attributedText.has_value(); }

    // The system font of 17 points by default; setting null restores it.
    const FontPtr& font() const { return m_font; }
    // Virtual (as the text colour) so that subclasses see every set, also one made through a base pointer.
    virtual void setFont(FontPtr font);
    // Black by default; setting null restores it.
    const ColorPtr& textColor() const { return m_textColor; }
    virtual void setTextColor(ColorPtr color);
    // The colour while highlighted (null: the text colour).
    const ColorPtr& highlightedTextColor() const { return m_highlightedTextColor; }
    void setHighlightedTextColor(ColorPtr color);
    TextAlignment textAlignment() const { return m_alignment; }
    void setTextAlignment(TextAlignment alignment);
    int numberOfLines() const { return m_numberOfLines; }
    void setNumberOfLines(int lines);
    LineBreakMode lineBreakMode() const { return m_lineBreakMode; }
    void setLineBreakMode(LineBreakMode mode);
    bool adjustsFontSizeToFitWidth() const { return m_adjustsFontSize; }
    void setAdjustsFontSizeToFitWidth(bool adjusts);
    Float minimumScaleFactor() const { return m_minimumScaleFactor; }
    void setMinimumScaleFactor(Float factor);
    // The width multi-line text is broken at for the intrinsic size (0: the bounds' width).
    Float preferredMaxLayoutWidth() const { return m_preferredMaxLayoutWidth; }
    void setPreferredMaxLayoutWidth(Float width);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    // A disabled label draws its text greyed.
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    // The text's size: one line unbounded, or broken at the preferred (or bounds') width for several lines;
    // rounded up to whole points. {0, 0} for empty text.
    Size intrinsicContentSize() const override;
    // The text's size within the width of `size` (and the number of lines), rounded up.
    Size sizeThatFits(Size size) const override;
    // Where the text goes in the bounds when limited to that many lines (0: any): the text's size from the bounds'
    // origin, at most the bounds.
    virtual Rect textRectForBounds(const Rect& bounds, int numberOfLines) const;
    // The font size the text is drawn at in the bounds (smaller than the font's when adjusting to fit).
    Float effectiveFontSize() const;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void drawRect(GraphicsContext& context, const Rect& rect) override;
    // Draws the text in the rectangle, centred vertically. Subclasses override it to inset or restyle.
    virtual void drawTextInRect(GraphicsContext& context, const Rect& rect);

private:
    // A laid-out text kept for what it was laid out with: the font scale, the width and height it was given and the
    // number of lines (the link colour too, which comes from the tint the label inherits).
    struct KeptLayout {
        Float fontScale;
        Float width;
        Float maxHeight;
        int numberOfLines;
        ColorPtr linkColor;
        std::unique_ptr<TextLayout> layout;
    };

    TextDefaults defaults(Float fontScale = 1) const;
    std::unique_ptr<TextLayout> makeLayout(Float fontScale = 1) const;
    // The text laid out with the font scale, within the width and height (0 or less: none) and in at most that many
    // lines: one kept from an earlier call while the label's text and its settings stay, else a new one (kept).
    TextLayout& layoutFor(Float fontScale, Float width, Float maxHeight, int numberOfLines) const;
    // The font size the text fits the bounds at, from the font's `size` (adjusting to fit).
    Float fittedFontSize(Float size) const;
    // The text, or a setting its size depends on, changed: drawn again and measured again.
    void changed();
    // A setting only the drawing depends on changed.
    void restyled();
    void forgetLayouts();

    // The layouts kept (a few: the label measures and draws with different widths), dropped at every change.
    mutable std::vector<KeptLayout> m_layouts;
    // The font size last worked out for the bounds' size.
    mutable std::optional<std::pair<Size, Float>> m_effectiveFontSize;

    std::string m_text;
    std::optional<ns::AttributedString> m_attributedText;
    FontPtr m_font;
    ColorPtr m_textColor{Color::blackColor()};
    ColorPtr m_highlightedTextColor;
    TextAlignment m_alignment{TextAlignment::Natural};
    int m_numberOfLines{1};
    LineBreakMode m_lineBreakMode{LineBreakMode::ByTruncatingTail};
    bool m_adjustsFontSize{false};
    Float m_minimumScaleFactor{0};
    Float m_preferredMaxLayoutWidth{0};
    bool m_highlighted{false};
    bool m_enabled{true};
};

}  // namespace ui
