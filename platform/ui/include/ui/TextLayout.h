// Measures and draws attributed text with Pango: the stand-in's text system, used by labels and drawing code.
//
//     ui::TextLayout layout(text, {ui::Font::systemFontOfSize(14)});
//     layout.setWidth(200);
//     layout.setNumberOfLines(2);
//     ui::Size used = layout.size();         // what the visible lines take
//     layout.draw(context, rect);            // lines from the top of rect, aligned in its width
//
// Attributes read (UTF-16 ranges, mapped to the text's bytes): font (Font object, or name at the default size),
// foreground and background colour, kern, underline, link (underlined, in the link colour), paragraph style
// (alignment, line break mode and line spacing, taken from the first paragraph style of the text) and inline
// attachments. What the attributes leave open comes from TextDefaults.
//
// A layout copies what it needs from the text when made; change the settings, then ask. Not thread-safe: one layout
// is for one thread at a time (different layouts may be used from different threads).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ns/AttributedString.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Geometry.h"
#include "ui/TextAttributes.h"

namespace ui {

class GraphicsContext;

// Settings for what the text's attributes leave open.
struct TextDefaults {
    FontPtr font;        // null: the system font at 12 points
    ColorPtr color;      // null: black
    ColorPtr linkColor;  // null: the default tint (system blue)
    TextAlignment alignment{TextAlignment::Natural};
    LineBreakMode lineBreakMode{LineBreakMode::ByWordWrapping};
};

class TextLayout {
public:
    explicit TextLayout(const ns::AttributedString& text, const TextDefaults& defaults = {});
    // Plain text in one font and colour.
    TextLayout(const std::string& text, const TextDefaults& defaults);
    ~TextLayout();
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

    // The width lines are broken at; 0 or less (the default) for no breaking but at line ends.
    void setWidth(Float width);
    // The height lines must fit in; 0 or less (the default) for none. At least one line is always shown.
    void setMaxHeight(Float height);
    // At most that many lines; 0 (the default) for any number.
    void setNumberOfLines(int lines);
    // Replaces the line break mode of the paragraph style and the defaults.
    void setLineBreakMode(LineBreakMode mode);

    // The size the visible lines take (width of the widest, height to the bottom of the last).
    Size size();
    // The number of visible lines (0 for empty text).
    int lineCount();
    // Whether text was left out (truncated with an ellipsis, or lines beyond the limits).
    bool isTruncated();
    // The baseline of the first line, from the top.
    Float firstBaseline();
    // Whether a visible line starts inside a word: the break fell where the text allows none (a word longer than
    // the width, broken between two of its characters).
    bool breaksInsideWord();

    // Where text editing draws: the caret before the character at the UTF-16 offset (clamped to the text), a
    // rectangle of no width as tall as its line; and the rectangles a UTF-16 range covers, one per line. Both in
    // the coordinates draw() uses (origin at the top left of the rectangle drawn in, alignment applied).
    Rect caretRectForOffset(std::size_t utf16Offset);
    std::vector<Rect> selectionRectsForRange(std::size_t utf16Location, std::size_t utf16Length);

    // Hit testing, in the coordinates draw() uses: the UTF-16 offset of the place between characters nearest to
    // the point, and the UTF-16 index of the character under the point (or nearest to it). A point above, below
    // or beside the visible lines counts as on the nearest visible line. 0 for empty text.
    std::size_t closestOffsetToPoint(Point point);
    std::size_t characterIndexAtPoint(Point point);

    // Whether the layout is on the fonts now in use (a layout made before the font bundle changed is not).
    bool isCurrent() const;
    // How many layouts were made so far in the process (what measuring and drawing text cost, for tests).
    static std::uint64_t madeCount();

    // Draws the visible lines from the top of the rectangle, aligned within its width (a layout without a width
    // is given the rectangle's). The lines are not clipped to the rectangle.
    void draw(GraphicsContext& context, const Rect& rect);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// The rectangle the text takes when laid out in the size (width for lines with UsesLineFragmentOrigin, else one
// line; the height limits the lines when finite and above 0), origin {0, 0}.
Rect boundingRectWithSize(const ns::AttributedString& text, Size size, unsigned options,
                          const TextDefaults& defaults = {});
// Draws the text in the rectangle, lines broken at its width and limited to its height.
void drawInRect(const ns::AttributedString& text, const Rect& rect, GraphicsContext& context,
                const TextDefaults& defaults = {});
// Plain text in one font, colour and alignment.
Size sizeWithFont(const std::string& text, const FontPtr& font);
void drawText(const std::string& text, const Rect& rect, GraphicsContext& context, const TextDefaults& defaults);

}  // namespace ui
