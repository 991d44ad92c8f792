// ScreenAudit: what a store employee would object to on a rendered screen, found from the view tree and the
// pixels it draws. Every screen test calls it once the screen is laid out:
//
//     window->layoutIfNeeded();
//     testsupport::ScreenAuditReport report = testsupport::ScreenAudit::auditWindow(window);
//     EXPECT_TRUE(report.isClean()) << report.summary();
//
// It renders the tree (a window, or any view as the root of what is drawn) through the platform's image renderer
// and reports, each finding naming the view (class, text, frame in the root's coordinates, nearest ancestors):
//   - LowContrast: a label's text (also a button's title, which is a label), a text field's typed text or its
//     placeholder (often a field's only caption), a text view's text, a segmented control's titles, the chosen
//     row of a picker's wheels and a date picker's value contrasting less than 4.5:1 with what is drawn behind
//     it. The background is read from the rendered pixels of the text's rectangle (the colour most of them have,
//     once the text's own pixels are set aside), not from any declared background colour; the text's colour is
//     the one the view draws with, faded by the alphas of the view and its ancestors and laid over that
//     background. Contrast is the WCAG 2 ratio of relative luminances. Views of the same screen drawn after the
//     text over all of it with a translucent background tint the text as they tint what is behind it; a text
//     under an opaque one shows nothing (as if hidden), and one under another screen (an alert's dimmed
//     backdrop, a sheet) is out of play: neither is judged. Inactive controls' texts are not judged (they are
//     faint on purpose).
//   - Truncated: a label whose text does not fit its bounds at the size it is drawn at (an ellipsis drawn, lines
//     left out, or a line taller than the label); a segment's title wider than its segment, a wheel's chosen row
//     wider than its wheel, a date picker's value wider than the picker.
//   - TextTooSmall: a label, text field, text view or segment title drawn below 9 points (after any shrinking to
//     fit the width).
//   - OutsideClippingAncestor: a visible view that sticks out of an ancestor that clips its subviews (it is cut
//     off), or that is drawn outside a scroll view (table, collection) that does not clip (rows drawn outside the
//     table). Content sticking out of a scroll view that clips is scrolled content, not a finding, only along
//     an axis the scroll view scrolls (its content reaches beyond it that way, or it is scrolled so): a label
//     running past a table's right edge is cut off.
//   - Overlapping: two texts (the rectangle a label's text takes, not its bounds), a text and a control, or two
//     controls (text fields, text views, pickers) drawn over one another, neither inside the other, unless a
//     background drawn between them hides the first (a sheet, an opaque row).
//   - MissingImage: a themed image view whose skin names an image for its state and that shows none; and any image
//     view (a button's too) that shows a stand-in where an icon belongs: a small image whose ink is one plain
//     filled rectangle (a grey square for a picture nobody drew).
//   - BrokenWord: a label whose text wraps inside a word ("Skin co / nsultation"): a line starts where the text
//     allows no break, because a word is wider than the label (a label that shrinks its text, a shorter text or
//     one line ending in an ellipsis reads better).
//   - UnderNavigationBar: a view of the shown screen (below a navigation controller's top screen's root view)
//     that draws something (text, image, control, scroll view, a background colour) and overlaps a shown
//     navigation bar: the platform's bar, or the system's own bar view that replaces it. Only the part that its
//     clipping ancestors let through counts (a row scrolled up to a table's top edge just below the bar is cut by
//     the table, not hidden under the bar).
//   - OtherLanguage: a shown text (also a placeholder, a segment's title) that is a phrase of the bundle's string
//     files in another language and not one of the screen's own language (its themed screen's language, else the
//     selected one): a text left over from before a change of language, or a value shown in the wrong language.
//   - AccentedCapitals: a word of two or more letters all in capitals that keeps a Greek tonos, which capitals
//     drop ("ΚΎΡΙΕΣ" for "ΚΥΡΙΕΣ").
//   - RawTranslationKey: a shown text (also a placeholder, a segment's title, a wheel's row) that is a
//     translation key: a key of the bundle's string files (any language) that is not also one of their phrases,
//     one that the translation lookup knows (it translates to another text), or one shaped like a key
//     (lowerCamelCase, no space) of a family keys use ("buttonDone", "labelCount" ...), translated or not, or a
//     column caption's key "table/column" ("customer/custgroupcolor") that no column label named.
// Only what is shown is judged: hidden views, views faded out (alpha below 0.01) and their subviews are skipped;
// so are views of zero size. Findings of one kind on a view's subviews are not repeated when the view itself has
// that finding for the same reason (a row outside the table, not each of its labels).
//
// Threads: main thread only, as the views it reads. The translation lookup of the raw-key check reads the
// selected language's phrases (database or the bundle's string files), as the screens do.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class Image;
class View;
class Window;
}  // namespace ui

namespace testsupport {

struct ScreenFinding {
    enum class Kind {
        LowContrast,
        Truncated,
        TextTooSmall,
        OutsideClippingAncestor,
        UnderNavigationBar,
        RawTranslationKey,
        Overlapping,
        MissingImage,
        BrokenWord,
        OtherLanguage,
        AccentedCapitals,
    };
    Kind kind{Kind::LowContrast};
    // The view: its class, its frame in the root's coordinates and its nearest ancestors' classes.
    std::string view;
    // The text the view shows (empty for views without text).
    std::string text;
    // What was measured ("contrast 1.3:1, text #1C1C1E on #202022").
    std::string detail;

    // "LowContrast", "Truncated" ...
    static const char* kindName(Kind kind);
    // One line: kind, view, text and detail.
    std::string description() const;
};

struct ScreenAuditReport {
    std::vector<ScreenFinding> findings;

    bool isClean() const { return findings.empty(); }
    // The findings of one kind.
    std::vector<ScreenFinding> ofKind(ScreenFinding::Kind kind) const;
    // Whether a finding of that kind names that text.
    bool hasFinding(ScreenFinding::Kind kind, const std::string& text) const;
    // One finding per line; "no findings" when clean.
    std::string summary() const;
};

class ScreenAudit {
public:
    // Contrast below this fails (WCAG 2 level AA for body text).
    static constexpr double kMinimumContrastRatio = 4.5;
    // Text drawn below this size (points) fails.
    static constexpr double kMinimumTextPointSize = 9;

    // Lays the window out, renders it at scale 2 and audits it.
    static ScreenAuditReport auditWindow(const std::shared_ptr<ui::Window>& window);
    // Lays the tree out, renders the view (its bounds, as the root of the drawing, on black as a device shows
    // what nothing covers) at scale 2 and audits it and the views below it.
    static ScreenAuditReport auditView(const std::shared_ptr<ui::View>& root);
    // Audits the tree as it is laid out now against an image the test already drew of it (the root's bounds from
    // the image's top-left corner, at the image's scale); without an image (null) contrast is not judged.
    static ScreenAuditReport auditRendered(const std::shared_ptr<ui::View>& root,
                                           const std::shared_ptr<ui::Image>& image);

    // The WCAG 2 contrast ratio of two opaque sRGB colours (components 0...1): (L1 + 0.05) / (L2 + 0.05), the
    // lighter's relative luminance over the darker's; 1 to 21.
    static double contrastRatio(double r1, double g1, double b1, double r2, double g2, double b2);
    // Whether a shown text is a raw translation key (see above).
    static bool looksLikeTranslationKey(const std::string& text);
    // The other language whose string files have the text as a phrase, when the language's own files do not (a
    // text left from before a change of language, or a value shown in the wrong language); none otherwise.
    static std::optional<std::string> otherLanguageOfPhrase(const std::string& text, const std::string& language);
    // Whether a word of the text is written in capitals that keep their accents (Greek capitals drop the tonos).
    static bool hasAccentedCapitals(const std::string& text);
};

}  // namespace testsupport
