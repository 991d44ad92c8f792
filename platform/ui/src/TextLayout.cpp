/*
 * Lays out text with Pango, measures it, maps between points and offsets, and draws it through
 * cairo. Construction turns the string and its attributes into a Pango layout once; the setters
 * only note a limit and mark the layout dirty, and the next query or drawing applies them in
 * configure(). Pango work runs under one shared lock: the public queries take it, and configure()
 * and countVisibleLines() expect it to be held. Offsets are UTF-16 outside and UTF-8 byte indexes
 * inside. The free functions at the end make a layout for a single use.
 */
#include "ui/TextLayout.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

#include "PangoSupport.h"
#include "ns/Log.h"
#include "ns/Strings.h"
#include "ui/GraphicsContext.h"
#include "ui/ParagraphStyle.h"
#include "ui/TextAttachment.h"
#include "ui/TextBaselineOffset.h"
#include "ui/TextStrikethrough.h"

namespace ui {

namespace {

// The platform's default paragraph style: twelve left tab stops, 28 points apart.
constexpr int kDefaultTabStops = 12;
constexpr double kDefaultTabInterval = 28.0;

// Counts the layouts built, for madeCount(). Relaxed order is enough, because no other data
// depends on the value.
std::atomic<std::uint64_t> g_layoutsMade{0};

ColorPtr defaultLinkColor() { return Color::rgba(0, 122 / 255.0, 1); }

// Clamped first, then scaled to Pango's 16 bits: 0.5 gives 32768 and 1.2 gives 65535.
guint16 channel(double v) { return static_cast<guint16>(std::lround(std::clamp(v, 0.0, 1.0) * 65535)); }

// Hands the attribute over to the list, which frees it. Start and end are byte offsets, and the
// end is exclusive.
void insert(PangoAttrList* list, PangoAttribute* attr, std::size_t start, std::size_t end) {
    attr->start_index = static_cast<guint>(start);
    attr->end_index = static_cast<guint>(end);
    pango_attr_list_insert(list, attr);
}

// Pango keeps opacity in an attribute of its own, so a colour takes two over the same range.
void insertColor(PangoAttrList* list, const Color& c, std::size_t start, std::size_t end) {
    insert(list, pango_attr_foreground_new(channel(c.red()), channel(c.green()), channel(c.blue())), start, end);
    insert(list, pango_attr_foreground_alpha_new(channel(c.alpha())), start, end);
}

// A new Pango description of the font; the caller frees it.
PangoFontDescription* newFontDescription(const Font& font) {
    return pango_font_description_from_string(font.pangoDescription().c_str());
}

bool isTruncating(LineBreakMode m) {
    return m == LineBreakMode::ByTruncatingHead || m == LineBreakMode::ByTruncatingTail ||
           m == LineBreakMode::ByTruncatingMiddle;
}

// What a shape of the layout draws: an attachment, and the colour of its character, which a template image is
// drawn in (as the platform draws template images inside text).
struct AttachmentShape {
    TextAttachmentPtr attachment;
    ColorPtr color;
};

// Draws an attachment's image where Pango placed its shape: the current point is on the baseline.
void drawAttachment(cairo_t* cr, PangoAttrShape* attr, gboolean doPath, gpointer) {
    // With doPath Pango wants only an outline, and an image has none to give.
    if (doPath || !attr->data) return;
    const auto* shape = static_cast<const AttachmentShape*>(attr->data);
    const TextAttachment* attachment = shape->attachment.get();
    if (!attachment || !attachment->image()) return;
    double x, y;
    cairo_get_current_point(cr, &x, &y);
    // The logical rectangle is relative to the baseline and in Pango units. Its y is negative
    // above the baseline, so adding it to the current point gives the image's top edge.
    const Rect bounds(x + attr->logical_rect.x / double(PANGO_SCALE), y + attr->logical_rect.y / double(PANGO_SCALE),
                      attr->logical_rect.width / double(PANGO_SCALE), attr->logical_rect.height / double(PANGO_SCALE));
    GraphicsContext context(cr);
    const Image& image = *attachment->image();
    const bool asTemplate = image.renderingMode() == ImageRenderingMode::AlwaysTemplate;
    context.drawImage(image, bounds, BlendMode::Normal, 1, asTemplate ? shape->color : nullptr);
}

}  // namespace

// Owns the Pango objects, the limits set from outside and the results of the last configure(). A
// width or maxHeight of -1 and a numberOfLines of 0 each mean no limit.
struct TextLayout::Impl {
    std::string text;
    TextDefaults defaults;
    std::vector<std::unique_ptr<AttachmentShape>> shapes;  // kept alive for the shapes that point at them
    PangoContext* context{nullptr};
    PangoLayout* layout{nullptr};
    Float width{-1};
    Float maxHeight{-1};
    int numberOfLines{0};
    LineBreakMode mode{LineBreakMode::ByWordWrapping};
    TextAlignment alignment{TextAlignment::Natural};
    Float lineSpacing{0};
    // Starts true, so the first query breaks the lines even if no setter was called.
    bool dirty{true};
    // The widest letter spacing of the text: line breaking counts it after a line's last character, which the
    // line's extents leave out.
    Float letterSpacing{0};
    // Results of the last layout.
    int visible{0};
    bool truncated{false};
    Size used;
    Float firstBaseline{0};

    ~Impl() {
        // Releasing the objects is Pango work too and needs the lock.
        std::lock_guard lock(detail::pangoLock());
        if (layout) g_object_unref(layout);
        if (context) g_object_unref(context);
    }

    // Called once by either constructor, after text and defaults are set. For plain text the
    // pointer is null and the defaults alone give the look.
    void build(const ns::AttributedString* attributed) {
        std::lock_guard lock(detail::pangoLock());
        g_layoutsMade.fetch_add(1, std::memory_order_relaxed);
        // Missing defaults are filled in here, so the colours can be used below without a check.
        if (!defaults.font) defaults.font = Font::systemFontOfSize(12);
        if (!defaults.color) defaults.color = Color::blackColor();
        if (!defaults.linkColor) defaults.linkColor = defaultLinkColor();
        // These are starting values: a paragraph style among the runs replaces them in
        // addAttributes().
        mode = defaults.lineBreakMode;
        alignment = defaults.alignment;
        context = detail::newContext();
        // Has Pango call drawAttachment() for the shapes while it shows the layout.
        pango_cairo_context_set_shape_renderer(context, drawAttachment, nullptr, nullptr);
        layout = pango_layout_new(context);
        if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
            // Text from outside may carry broken bytes: show it repaired, without its attributes (their offsets
            // no longer hold).
            ns::NSLog("TextLayout: text with invalid UTF-8 drawn repaired");
            // The repaired copy replaces text itself, so later offset conversions work on the same
            // bytes that Pango holds.
            gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
            text = valid;
            g_free(valid);
            attributed = nullptr;
        }
        pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
        // Tab stops where the platform's default paragraph style has them (every 28 points), not Pango's eight
        // spaces: a list's "•\t" keeps its text beside the bullet.
        PangoTabArray* tabs = pango_tab_array_new(kDefaultTabStops, FALSE);
        // The array was made with FALSE, so positions are in Pango units and not pixels. The stops
        // lie at 28, 56 and so on up to 336 points.
        for (int i = 0; i < kDefaultTabStops; ++i)
            pango_tab_array_set_tab(tabs, i, PANGO_TAB_LEFT,
                                    static_cast<int>((i + 1) * kDefaultTabInterval * PANGO_SCALE));
        pango_layout_set_tabs(layout, tabs);
        pango_tab_array_free(tabs);
        if (defaults.font) {
            PangoFontDescription* d = newFontDescription(*defaults.font);
            pango_layout_set_font_description(layout, d);
            // The layout has made its own copy, so ours is freed at once.
            pango_font_description_free(d);
        }
        PangoAttrList* list = pango_attr_list_new();
        // A word broken over two lines is broken as it is, without an inserted hyphen ("Ch-ania" reads as a
        // different word, and a masked value must show only its own characters).
        insert(list, pango_attr_insert_hyphens_new(FALSE), 0, text.size());
        // Goes in before the runs' attributes: where ranges overlap, Pango lets the later one win,
        // so a run's colour replaces this one.
        insertColor(list, *defaults.color, 0, text.size());
        if (attributed) addAttributes(list, *attributed);
        pango_layout_set_attributes(layout, list);
        // The layout holds its own reference to the list; this gives up ours.
        pango_attr_list_unref(list);
    }

    void addAttributes(PangoAttrList* list, const ns::AttributedString& attributed) {
        bool paragraphSeen = false;
        for (const auto& run : attributed.runs()) {
            // Runs count UTF-16 units and Pango counts bytes. In "é!", with é as one code point,
            // the "!" is unit 1 but byte 2.
            const std::size_t start = ns::byteOffsetForUtf16Offset(text, run.range.location);
            const std::size_t end = ns::byteOffsetForUtf16Offset(text, run.range.location + run.range.length);
            // A run that covers no bytes has nothing to style.
            if (end <= start) continue;
            const ns::Value& a = run.attributes;
            // Font: an object, or a name at the default size.
            FontPtr font = a[kFontAttributeName].objectAs<Font>();
            if (!font && a[kFontAttributeName].isString() && defaults.font)
                font = Font::fontWithName(a[kFontAttributeName].string(), defaults.font->pointSize());
            if (font) {
                PangoFontDescription* d = newFontDescription(*font);
                insert(list, pango_attr_font_desc_new(d), start, end);
                pango_font_description_free(d);
            }
            if (auto color = a[kForegroundColorAttributeName].objectAs<Color>()) insertColor(list, *color, start, end);
            if (auto bg = a[kBackgroundColorAttributeName].objectAs<Color>()) {
                insert(list, pango_attr_background_new(channel(bg->red()), channel(bg->green()), channel(bg->blue())),
                       start, end);
                insert(list, pango_attr_background_alpha_new(channel(bg->alpha())), start, end);
            }
            const ns::Value& kern = a[kKernAttributeName];
            // Values that are not finite are left out, since converting them to int is undefined.
            // The widest spacing is remembered for the whole text and later added to the measured
            // width.
            if (kern.isNumber() && std::isfinite(kern.doubleValue())) {
                letterSpacing = std::max<Float>(letterSpacing, static_cast<Float>(kern.doubleValue()));
                insert(list, pango_attr_letter_spacing_new(static_cast<int>(kern.doubleValue() * PANGO_SCALE)), start,
                       end);
            }
            const ns::Value& rise = a[kBaselineOffsetAttributeName];
            // A positive offset raises the text above the baseline, a negative one lowers it.
            if (rise.isNumber() && std::isfinite(rise.doubleValue()))
                insert(list, pango_attr_rise_new(static_cast<int>(rise.doubleValue() * PANGO_SCALE)), start, end);
            const ns::Value& strike = a[kStrikethroughStyleAttributeName];
            if (strike.isNumber() && strike.integerValue() != kStrikethroughStyleNone)
                insert(list, pango_attr_strikethrough_new(TRUE), start, end);
            const ns::Value& underline = a[kUnderlineStyleAttributeName];
            const ns::Value& link = a[kLinkAttributeName];
            // Inserted after the run's own colour, so a link shows in the link colour. An explicit
            // underline style comes later still and replaces the link's single line, even when
            // that style is none.
            if (!link.isNull()) {
                insertColor(list, *defaults.linkColor, start, end);
                insert(list, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE), start, end);
            }
            if (underline.isNumber()) {
                // Only the low byte is compared, so 0x0102 is read as 2. A value that is neither
                // none nor double draws a single line.
                const std::int64_t style = underline.integerValue() & 0xFF;
                const PangoUnderline u = style == kUnderlineStyleNone     ? PANGO_UNDERLINE_NONE
                                         : style == kUnderlineStyleDouble ? PANGO_UNDERLINE_DOUBLE
                                                                          : PANGO_UNDERLINE_SINGLE;
                insert(list, pango_attr_underline_new(u), start, end);
            }
            // Line breaking, alignment and spacing are set once for the whole layout, so the first
            // style found counts and later ones are passed over.
            if (auto style = a[kParagraphStyleAttributeName].objectAs<ParagraphStyle>(); style && !paragraphSeen) {
                paragraphSeen = true;
                mode = style->lineBreakMode();
                alignment = style->alignment();
                lineSpacing = style->lineSpacing();
            }
            if (auto attachment = a[kAttachmentAttributeName].objectAs<TextAttachment>()) {
                // The same order as for letters: the link colour wins over the run's colour, and
                // the default is the last resort.
                ColorPtr color = a[kForegroundColorAttributeName].objectAs<Color>();
                if (!link.isNull()) color = defaults.linkColor;
                shapes.push_back(
                    std::make_unique<AttachmentShape>(AttachmentShape{attachment, color ? color : defaults.color}));
                // Bounds with y -4 and height 20 reach from 4 below the baseline to 16 above it,
                // so the rectangle's y becomes -16 points.
                const Rect b = attachment->effectiveBounds();
                // Pango's rectangles grow downwards from the baseline; the attachment's bounds upwards.
                PangoRectangle r{static_cast<int>(b.origin.x * PANGO_SCALE),
                                 static_cast<int>(-(b.origin.y + b.height()) * PANGO_SCALE),
                                 static_cast<int>(b.width() * PANGO_SCALE), static_cast<int>(b.height() * PANGO_SCALE)};
                // The attribute holds a bare pointer. The shapes are allocated one by one, so a
                // growing vector does not move them, and they live as long as Impl does.
                insert(list, pango_attr_shape_new_with_data(&r, &r, shapes.back().get(), nullptr, nullptr), start, end);
            }
        }
    }

    // Passes the limits to Pango, breaks the lines and refreshes the results, but only if a setter
    // has run since the last time. The caller must hold the lock.
    void configure() {
        if (!dirty) return;
        dirty = false;
        pango_layout_set_width(layout, width > 0 ? static_cast<int>(width * PANGO_SCALE) : -1);
        // Outside character wrapping a line breaks between words if it can. A single word wider
        // than the line is broken between its characters instead of running over the edge.
        pango_layout_set_wrap(layout, mode == LineBreakMode::ByCharWrapping ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
        pango_layout_set_spacing(layout, static_cast<int>(lineSpacing * PANGO_SCALE));
        // Natural and justified text keep left alignment here; justification is switched on
        // separately below.
        PangoAlignment a = PANGO_ALIGN_LEFT;
        if (alignment == TextAlignment::Center) a = PANGO_ALIGN_CENTER;
        if (alignment == TextAlignment::Right) a = PANGO_ALIGN_RIGHT;
        pango_layout_set_alignment(layout, a);
        pango_layout_set_justify(layout, alignment == TextAlignment::Justified);
        // The lines are first broken without truncation, so that the lines that fit are found by their own heights.
        // Pango's own height limit guesses each line's height from the line before it: after a line taller than
        // the rest (a larger run, an image) it ends the text early, at fewer lines than the height holds.
        pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_NONE);
        pango_layout_set_height(layout, -1);
        countVisibleLines();
        // Truncation needs a width and a limit; without them every line shows. The last line that fits takes the
        // rest of its paragraph, ellipsized.
        const int total = text.empty() ? 0 : pango_layout_get_line_count(layout);
        if (width > 0 && isTruncating(mode) && (numberOfLines > 0 || maxHeight > 0) && visible < total) {
            // Pango limits lines per paragraph: the limit is the last visible line's place in its paragraph, or
            // the longest paragraph above it, which must keep all its lines.
            int limit = 1, inParagraph = 0;
            // With paragraphs of 3 and 4 lines and 5 lines visible, inParagraph runs 1, 2, 3, 1, 2
            // and the limit becomes 3.
            for (int i = 0; i < visible; ++i) {
                PangoLayoutLine* line = pango_layout_get_line_readonly(layout, i);
                inParagraph = line && line->is_paragraph_start ? 1 : inParagraph + 1;
                limit = std::max(limit, inParagraph);
            }
            pango_layout_set_ellipsize(layout, mode == LineBreakMode::ByTruncatingHead     ? PANGO_ELLIPSIZE_START
                                               : mode == LineBreakMode::ByTruncatingMiddle ? PANGO_ELLIPSIZE_MIDDLE
                                                                                           : PANGO_ELLIPSIZE_END);
            // A negative height is Pango's way to limit lines per paragraph. The lines are broken
            // anew by this, so they have to be counted again.
            pango_layout_set_height(layout, -limit);
            countVisibleLines();
        }
        // Ellipsizing can leave fewer lines than the first breaking did, so the larger count is
        // compared. The second test catches a text shortened inside its visible lines.
        truncated = visible < std::max(total, text.empty() ? 0 : pango_layout_get_line_count(layout)) ||
                    pango_layout_is_ellipsized(layout);
    }

    // The visible lines of the layout as it is broken now: within the line count and the height (at least one).
    void countVisibleLines() {
        visible = 0;
        used = {};
        // Pango gives even an empty text one line. It counts as none here, so visible and the used
        // size stay zero.
        const int total = text.empty() ? 0 : pango_layout_get_line_count(layout);
        PangoLayoutIter* iter = pango_layout_get_iter(layout);
        // Read before the loop, so an empty text has a first baseline as well.
        firstBaseline = pango_layout_iter_get_baseline(iter) / double(PANGO_SCALE);
        Float right = 0, left = std::numeric_limits<Float>::infinity();
        for (int i = 0; i < total; ++i) {
            PangoRectangle logical;
            pango_layout_iter_get_line_extents(iter, nullptr, &logical);
            // Summed as doubles: the extents of a very long text overflow an int when added in Pango units.
            const Float bottom = (double(logical.y) + logical.height) / double(PANGO_SCALE);
            const bool withinCount = numberOfLines <= 0 || i < numberOfLines;
            // The 0.001 absorbs rounding from the unit conversion. With lines of 20 points, a
            // maxHeight of 45 keeps two and one of 5 still keeps the first.
            const bool withinHeight = maxHeight <= 0 || bottom <= maxHeight + 0.001 || i == 0;
            if (!withinCount || !withinHeight) break;
            ++visible;
            left = std::min<Float>(left, logical.x / double(PANGO_SCALE));
            right = std::max<Float>(right, (double(logical.x) + logical.width) / double(PANGO_SCALE));
            // The bottom edge of the last visible line, measured from the layout's top, so the
            // spacing between lines is included.
            used.height = bottom;
            if (!pango_layout_iter_next_line(iter)) break;
        }
        pango_layout_iter_free(iter);
        // Measured from the leftmost to the rightmost edge of the visible lines, so centred text
        // reports its own extent and not the width it is centred in.
        used.width = visible > 0 ? std::max<Float>(0, right - left) : 0;
        // Spaced text needs its spacing once more to stay on its line at the width measured here.
        if (visible > 0 && letterSpacing > 0)
            used.width = width > 0 ? std::min<Float>(used.width + letterSpacing, width) : used.width + letterSpacing;
    }
};

// The string and the defaults are copied into Impl; the attributed text is needed only until
// build() has read its runs.
TextLayout::TextLayout(const ns::AttributedString& text, const TextDefaults& defaults) : m_impl(new Impl) {
    m_impl->text = text.string();
    m_impl->defaults = defaults;
    m_impl->build(&text);
}

TextLayout::TextLayout(const std::string& text, const TextDefaults& defaults) : m_impl(new Impl) {
    m_impl->text = text;
    m_impl->defaults = defaults;
    m_impl->build(nullptr);
}

// Defined here because Impl is a complete type only in this file.
TextLayout::~TextLayout() = default;

void TextLayout::setWidth(Float width) {
    // Zero, negative and non-finite widths all mean no limit. Like the other setters, this one
    // takes no lock and leaves the work to the next configure().
    m_impl->width = std::isfinite(width) && width > 0 ? width : -1;
    m_impl->dirty = true;
}
void TextLayout::setMaxHeight(Float height) {
    m_impl->maxHeight = std::isfinite(height) && height > 0 ? height : -1;
    m_impl->dirty = true;
}
void TextLayout::setNumberOfLines(int lines) {
    m_impl->numberOfLines = std::max(0, lines);
    m_impl->dirty = true;
}
void TextLayout::setLineBreakMode(LineBreakMode mode) {
    // Replaces the mode that came from the defaults or from a paragraph style.
    m_impl->mode = mode;
    m_impl->dirty = true;
}

Size TextLayout::size() {
    std::lock_guard lock(detail::pangoLock());
    m_impl->configure();
    return m_impl->used;
}
int TextLayout::lineCount() {
    std::lock_guard lock(detail::pangoLock());
    m_impl->configure();
    return m_impl->visible;
}
bool TextLayout::isTruncated() {
    std::lock_guard lock(detail::pangoLock());
    m_impl->configure();
    return m_impl->truncated;
}
// Looks at the start of each visible line after the first and asks whether a line break is allowed
// there. If not, a word had to be split to fit the width.
bool TextLayout::breaksInsideWord() {
    std::lock_guard lock(detail::pangoLock());
    m_impl->configure();
    PangoLayout* layout = m_impl->layout;
    const int lines = pango_layout_get_line_count(layout);
    if (lines < 2 || m_impl->visible < 2) return false;
    const PangoLogAttr* attrs = pango_layout_get_log_attrs_readonly(layout, nullptr);
    const char* text = pango_layout_get_text(layout);
    for (int i = 1; i < std::min(lines, m_impl->visible); ++i) {
        PangoLayoutLine* line = pango_layout_get_line_readonly(layout, i);
        if (!line || line->start_index <= 0) continue;
        // The attributes are indexed by character and not by byte: in "é a" the "a" is byte 3 but
        // character 2.
        const glong offset = g_utf8_pointer_to_offset(text, text + line->start_index);
        if (!attrs[offset].is_line_break) return true;
    }
    return false;
}

Float TextLayout::firstBaseline() {
    std::lock_guard lock(detail::pangoLock());
    m_impl->configure();
    return m_impl->firstBaseline;
}

Rect TextLayout::caretRectForOffset(std::size_t utf16Offset) {
    std::lock_guard lock(detail::pangoLock());
    m_impl->configure();
    const std::size_t length = ns::utf16Length(m_impl->text);
    // Offsets past the end are treated as the end, so a stale offset still gives a position. The
    // rectangle has no width; the caller chooses how wide its caret is.
    const int index = static_cast<int>(ns::byteOffsetForUtf16Offset(m_impl->text, std::min(utf16Offset, length)));
    PangoRectangle strong;
    pango_layout_get_cursor_pos(m_impl->layout, index, &strong, nullptr);
    return {strong.x / double(PANGO_SCALE), strong.y / double(PANGO_SCALE), 0, strong.height / double(PANGO_SCALE)};
}

std::vector<Rect> TextLayout::selectionRectsForRange(std::size_t utf16Location, std::size_t utf16Length) {
    std::lock_guard lock(detail::pangoLock());
    m_impl->configure();
    std::vector<Rect> rects;
    const std::string& text = m_impl->text;
    const std::size_t length = ns::utf16Length(text);
    const std::size_t from = std::min(utf16Location, length);
    // The length is cut down before it is added, so even the largest value cannot overflow:
    // location 2 with a huge length in a text of 5 gives 2 to 5.
    const std::size_t to = std::min(length, from + std::min(utf16Length, length - from));
    if (to <= from) return rects;
    const int start = static_cast<int>(ns::byteOffsetForUtf16Offset(text, from));
    const int end = static_cast<int>(ns::byteOffsetForUtf16Offset(text, to));
    PangoLayoutIter* iter = pango_layout_get_iter(m_impl->layout);
    do {
        PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
        // In a do-while loop, continue goes to the condition, which moves the iterator on, so
        // skipped lines do not stall the loop.
        if (line->start_index + line->length <= start) continue;  // wholly before the range
        if (line->start_index >= end) break;
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        int* ranges = nullptr;
        int count = 0;
        // Gives pairs of left and right edges, measured from the layout's left edge. A line of
        // mixed writing direction can have several pairs, so one line may add several rectangles.
        // The array belongs to the caller and is freed below.
        pango_layout_line_get_x_ranges(line, std::max(start, line->start_index),
                                       std::min(end, line->start_index + line->length), &ranges, &count);
        for (int i = 0; i < count; ++i) {
            const double x0 = ranges[2 * i] / double(PANGO_SCALE), x1 = ranges[2 * i + 1] / double(PANGO_SCALE);
            if (x1 > x0)
                rects.emplace_back(x0, logical.y / double(PANGO_SCALE), x1 - x0, logical.height / double(PANGO_SCALE));
        }
        g_free(ranges);
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    return rects;
}

namespace {
// Pango's byte index and trailing count at the point, clamped to the visible lines.
void hitTest(PangoLayout* layout, const std::string& text, Float visibleHeight, Point point, int& index,
             int& trailing) {
    // A point below the text is moved to half a point above the bottom of the last visible line,
    // so that it does not hit a line that is cut off: at a height of 40, y 90 becomes 39.5.
    const Float y = std::clamp<Float>(point.y, 0, std::max<Float>(0, visibleHeight - 0.5));
    pango_layout_xy_to_index(layout, static_cast<int>(std::lround(point.x * PANGO_SCALE)),
                             static_cast<int>(std::lround(y * PANGO_SCALE)), &index, &trailing);
    index = std::clamp(index, 0, static_cast<int>(text.size()));
}
}  // namespace

std::size_t TextLayout::closestOffsetToPoint(Point point) {
    std::lock_guard lock(detail::pangoLock());
    m_impl->configure();
    const std::string& text = m_impl->text;
    if (text.empty() || m_impl->visible == 0) return 0;
    int index = 0, trailing = 0;
    hitTest(m_impl->layout, text, m_impl->used.height, point, index, trailing);
    const char* p = text.data() + index;
    const char* end = text.data() + text.size();
    // trailing is 0 on the leading half of a character; otherwise it is the number of code points
    // to step over to reach the far edge. A tap on the right half of a lone "a" gives offset 1.
    for (; trailing > 0 && p < end; --trailing) p = g_utf8_next_char(p);
    return ns::utf16OffsetForByteOffset(text, static_cast<std::size_t>(std::min(p, end) - text.data()));
}

std::size_t TextLayout::characterIndexAtPoint(Point point) {
    std::lock_guard lock(detail::pangoLock());
    m_impl->configure();
    const std::string& text = m_impl->text;
    if (text.empty() || m_impl->visible == 0) return 0;
    int index = 0, trailing = 0;
    hitTest(m_impl->layout, text, m_impl->used.height, point, index, trailing);
    // Unlike closestOffsetToPoint(), this leaves trailing out, so both halves of a character give
    // that character's own index.
    return ns::utf16OffsetForByteOffset(text, static_cast<std::size_t>(index));
}

bool TextLayout::isCurrent() const {
    std::lock_guard lock(detail::pangoLock());
    // False once the shared font map is another object than the one this context uses. Holders of
    // a kept layout check this and make a new one.
    return pango_context_get_font_map(m_impl->context) == detail::fontMap();
}

std::uint64_t TextLayout::madeCount() { return g_layoutsMade.load(std::memory_order_relaxed); }

void TextLayout::draw(GraphicsContext& context, const Rect& rect) {
    std::lock_guard lock(detail::pangoLock());
    // A layout without a width takes the rectangle's, so that alignment has something to work in.
    // The width stays set, so size() may answer differently after the first drawing. setWidth()
    // takes no lock, so it can be called with the lock held.
    if (m_impl->width <= 0 && rect.width() > 0 && std::isfinite(rect.width())) setWidth(rect.width());
    m_impl->configure();
    if (m_impl->visible == 0) return;
    cairo_t* cr = context.cairo();
    cairo_save(cr);
    const bool faded = context.alpha() < 1;
    // Everything is drawn into a group first and faded as one picture; otherwise overlapping parts
    // such as background and letters would show through each other.
    if (faded) cairo_push_group(cr);
    if (m_impl->visible < pango_layout_get_line_count(m_impl->layout)) {
        // Lines beyond the limits are cut off below the last visible one.
        cairo_rectangle(cr, rect.minX() - 1e5, rect.minY() - 1e5, 2e5 + rect.width(), 1e5 + m_impl->used.height);
        cairo_clip(cr);
    }
    // Keeps the fixed font options of our context; only the transform is taken from the target.
    pango_cairo_update_layout(cr, m_impl->layout);
    // Pango takes the current point as the layout's top left corner.
    cairo_move_to(cr, rect.minX(), rect.minY());
    pango_cairo_show_layout(cr, m_impl->layout);
    if (faded) {
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, context.alpha());
    }
    cairo_restore(cr);
}

Rect boundingRectWithSize(const ns::AttributedString& text, Size size, unsigned options, const TextDefaults& defaults) {
    TextLayout layout(text, defaults);
    // Only with this option does the height limit the result. Without it the first line alone is
    // measured, broken at the given width.
    if (options & StringDrawingUsesLineFragmentOrigin) {
        layout.setWidth(size.width);
        layout.setMaxHeight(size.height);
    } else {
        layout.setNumberOfLines(1);
        layout.setWidth(size.width);
    }
    return Rect({0, 0}, layout.size());
}

void drawInRect(const ns::AttributedString& text, const Rect& rect, GraphicsContext& context,
                const TextDefaults& defaults) {
    TextLayout layout(text, defaults);
    layout.setWidth(rect.width());
    // Lines that do not fit the height are left out, except for the first. A height of zero sets
    // no limit.
    layout.setMaxHeight(rect.height());
    layout.draw(context, rect);
}

Size sizeWithFont(const std::string& text, const FontPtr& font) {
    TextDefaults d;
    d.font = font;
    TextLayout layout(text, d);
    // No width is set, so lines end only at breaks in the text itself. A null font is replaced by
    // the 12 point system font in build().
    return layout.size();
}

void drawText(const std::string& text, const Rect& rect, GraphicsContext& context, const TextDefaults& defaults) {
    TextLayout layout(text, defaults);
    layout.setWidth(rect.width());
    layout.setMaxHeight(rect.height());
    layout.draw(context, rect);
}

}  // namespace ui
