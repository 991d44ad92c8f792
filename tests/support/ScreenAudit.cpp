#include "ScreenAudit.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <sstream>

#include "Categories/NSStringTranslationAdditions.h"
#include "SetupClasses/SettingsBundle.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ThemeCategories/ZOVThemeViewMethods.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVViewController.h"
#include "ns/AttributedString.h"
#include "ns/DateFormatter.h"
#include "ns/FileManager.h"
#include "ns/PropertyList.h"
#include "ns/Strings.h"
#include "ui/Button.h"
#include "ui/CollectionViewCell.h"
#include "ui/Color.h"
#include "ui/Control.h"
#include "ui/DatePicker.h"
#include "ui/Font.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/ImageRenderer.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/PickerView.h"
#include "ui/ScrollView.h"
#include "ui/SegmentedControl.h"
#include "ui/TableViewCell.h"
#include "ui/TextField.h"
#include "ui/TextLayout.h"
#include "ui/TextView.h"
#include "ui/View.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace testsupport {

namespace {

using Kind = ScreenFinding::Kind;

// Rendering at twice the points keeps text strokes whole pixels, so that the text's own pixels are told apart
// from the background.
constexpr ui::Float kRenderScale = 2;
// Geometry below this (points) is rounding, not a fault.
constexpr ui::Float kTolerance = 0.5;
// Alpha below which a view is not drawn (as hit-testing treats it).
constexpr ui::Float kInvisibleAlpha = 0.01;
// Alpha from which a view's background lets nothing of what is under it through.
constexpr double kOpaqueAlpha = 0.99;
// The first words of translation keys: a lowerCamelCase text starting with one of them is a key shown raw.
const char* const kKeyFamilies[] = {"alert", "button",      "error",    "label", "message",
                                    "msg",   "placeholder", "progress", "title"};

struct Rgb {
    double r{0}, g{0}, b{0};
};

double channelLuminance(double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

double relativeLuminance(const Rgb& c) {
    return 0.2126 * channelLuminance(c.r) + 0.7152 * channelLuminance(c.g) + 0.0722 * channelLuminance(c.b);
}

std::string hex(const Rgb& c) {
    char buf[8];
    auto byte = [](double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b));
    return buf;
}

std::string formatRect(const ui::Rect& r) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "{%.0f,%.0f %.0fx%.0f}", r.minX(), r.minY(), r.width(), r.height());
    return buf;
}

std::string format1(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

bool contains(const ui::Rect& outer, const ui::Rect& inner) {
    return inner.minX() >= outer.minX() - kTolerance && inner.minY() >= outer.minY() - kTolerance &&
           inner.maxX() <= outer.maxX() + kTolerance && inner.maxY() <= outer.maxY() + kTolerance;
}

bool overlaps(const ui::Rect& a, const ui::Rect& b) {
    const ui::Float w = std::min(a.maxX(), b.maxX()) - std::max(a.minX(), b.minX());
    const ui::Float h = std::min(a.maxY(), b.maxY()) - std::max(a.minY(), b.minY());
    return w > kTolerance && h > kTolerance;
}

// Images up to this size (points) are icons, which the placeholder check judges.
constexpr ui::Float kIconMaxPoints = 64;

class Auditor {
public:
    Auditor(const std::shared_ptr<ui::View>& root, ui::ImagePtr image) : m_root(root), m_image(std::move(image)) {}

    ScreenAuditReport run() {
        collectShown(m_root, 1);
        checkClipping(m_root, {});
        for (const auto& [view, alpha] : m_shown) {
            (void)alpha;
            if (auto label = std::dynamic_pointer_cast<ui::Label>(view)) checkLabel(label);
            if (auto field = std::dynamic_pointer_cast<ui::TextField>(view)) checkTextField(field);
            if (auto textView = std::dynamic_pointer_cast<ui::TextView>(view)) checkTextView(textView);
            if (auto segments = std::dynamic_pointer_cast<ui::SegmentedControl>(view)) checkSegments(segments);
            if (auto picker = std::dynamic_pointer_cast<ui::PickerView>(view)) checkPicker(picker);
            if (auto datePicker = std::dynamic_pointer_cast<ui::DatePicker>(view)) checkDatePicker(datePicker);
            if (auto image = std::dynamic_pointer_cast<ZOVImageView>(view)) checkThemedImage(*image);
            if (auto image = std::dynamic_pointer_cast<ui::ImageView>(view)) checkPlaceholderImage(*image);
            // Controls and pickers take their whole frame; labels, text fields and text views only their text
            // (noted above).
            if ((dynamic_cast<const ui::Control*>(view.get()) && !dynamic_cast<const ui::TextField*>(view.get()) &&
                 !isBareTapArea(*view)) ||
                dynamic_cast<const ui::PickerView*>(view.get()))
                noteOccupied(*view, view->bounds());
        }
        checkOverlaps();
        checkNavigationBars();
        return std::move(m_report);
    }

private:
    struct Shown {
        std::shared_ptr<ui::View> view;
        double alpha;  // the product of the alphas from the root down to the view
    };

    // The shown views in drawing order, with the alpha they are drawn with.
    void collectShown(const std::shared_ptr<ui::View>& view, double alpha) {
        if (view->isHidden() || view->alpha() < kInvisibleAlpha) return;
        alpha *= view->alpha();
        m_order[view.get()] = m_shown.size();
        m_shown.push_back({view, alpha});
        m_shownSet.insert(view.get());
        for (const auto& sub : view->subviews()) collectShown(sub, alpha);
    }

    ui::Rect inRoot(const ui::View& view) const { return view.convertRectToView(view.bounds(), m_root.get()); }
    ui::Rect inRoot(const ui::View& view, const ui::Rect& rect) const {
        return view.convertRectToView(rect, m_root.get());
    }

    std::string name(const ui::View& view) const {
        std::string out = view.objectClass().name() + " " + formatRect(inRoot(view));
        int levels = 0;
        for (auto up = view.superview(); up && levels < 3; up = up->superview(), ++levels)
            out += " in " + up->objectClass().name();
        return out;
    }

    void add(Kind kind, const ui::View& view, std::string text, std::string detail) {
        m_report.findings.push_back({kind, name(view), std::move(text), std::move(detail)});
    }

    // ---- Clipping ----
    struct ClipAncestor {
        const ui::View* view;
        ui::Rect rect;
        bool clips;
        bool scroll;
        bool scrollsAcross;  // a scroll view whose content reaches beyond it sideways (or is scrolled so)
        bool scrollsDown;    // ... up and down
        bool settled;        // a view between it and here already has its finding
    };

    // Whether a scroll view's content goes beyond it along an axis: only then is what lies outside it that way
    // scrolled content; a table does not scroll sideways, so a row's label past its right edge is cut off.
    static std::pair<bool, bool> scrollAxes(const ui::ScrollView& scroll) {
        const ui::Size content = scroll.contentSize();
        const ui::EdgeInsets inset = scroll.contentInset();
        const ui::Rect b = scroll.bounds();
        const bool across = content.width + inset.left + inset.right > b.width() + kTolerance ||
                            std::abs(b.minX() + inset.left) > kTolerance;
        const bool down = content.height + inset.top + inset.bottom > b.height() + kTolerance ||
                          std::abs(b.minY() + inset.top) > kTolerance;
        return {across, down};
    }

    void checkClipping(const std::shared_ptr<ui::View>& view, std::vector<ClipAncestor> ancestors) {
        if (!m_shownSet.count(view.get())) return;
        const ui::Rect rect = inRoot(*view);
        const bool sized = rect.width() > 0 && rect.height() > 0;
        for (std::size_t i = 0; i < ancestors.size(); ++i) {
            auto& a = ancestors[i];
            // A scroll view that clips, nearer to the view, already hides what lies outside it: an ancestor further
            // out judges only the part that the scroll view lets through (its partly scrolled-in rows are fine).
            ui::Rect shown = rect;
            for (std::size_t j = i + 1; j < ancestors.size(); ++j)
                if (ancestors[j].clips && ancestors[j].scroll) shown = shown.intersection(ancestors[j].rect);
            if (a.settled || !sized || shown.isEmpty() || contains(a.rect, shown)) continue;
            // A row's content as wide as the list and slid sideways (swiped open on its actions) is moved as a
            // whole, not cut off.
            const bool slid = std::abs(rect.width() - a.rect.width()) <= kTolerance;
            const bool outAcross =
                !slid && (shown.minX() < a.rect.minX() - kTolerance || shown.maxX() > a.rect.maxX() + kTolerance);
            const bool outDown = shown.minY() < a.rect.minY() - kTolerance || shown.maxY() > a.rect.maxY() + kTolerance;
            if (a.clips && a.scroll && ((outAcross && !a.scrollsAcross) || (outDown && !a.scrollsDown))) {
                add(Kind::OutsideClippingAncestor, *view, shownText(*view),
                    "cut off by the scroll view " + a.view->objectClass().name() + " " + formatRect(a.rect) +
                        ", which does not scroll " + (outAcross && !a.scrollsAcross ? "sideways" : "up and down"));
                a.settled = true;
            } else if (a.clips && !a.scroll) {
                add(Kind::OutsideClippingAncestor, *view, shownText(*view),
                    "cut off by the clipping " + a.view->objectClass().name() + " " + formatRect(a.rect));
                a.settled = true;
            } else if (a.scroll && !a.clips) {
                add(Kind::OutsideClippingAncestor, *view, shownText(*view),
                    "drawn outside the scroll view " + a.view->objectClass().name() + " " + formatRect(a.rect) +
                        ", which does not clip");
                a.settled = true;
            }
        }
        const auto* scrollView = dynamic_cast<const ui::ScrollView*>(view.get());
        if (view->clipsToBounds() || scrollView) {
            const auto [across, down] = scrollView ? scrollAxes(*scrollView) : std::pair<bool, bool>{false, false};
            ancestors.push_back({view.get(), rect, view->clipsToBounds(), scrollView != nullptr, across, down, false});
        }
        for (const auto& sub : view->subviews()) checkClipping(sub, ancestors);
    }

    static std::string shownText(const ui::View& view) {
        if (auto label = dynamic_cast<const ui::Label*>(&view)) return label->text();
        if (auto field = dynamic_cast<const ui::TextField*>(&view)) return field->text();
        if (auto button = dynamic_cast<const ui::Button*>(&view)) return button->currentTitle().value_or("");
        if (auto textView = dynamic_cast<const ui::TextView*>(&view)) return textView->text();
        return {};
    }

    // ---- Texts ----
    double shownAlpha(const ui::View& view) const {
        for (const auto& s : m_shown)
            if (s.view.get() == &view) return s.alpha;
        return 1;
    }

    void checkLabel(const std::shared_ptr<ui::Label>& label) {
        const std::string& text = label->text();
        if (text.empty()) return;
        checkRawKey(*label, text);
        checkLanguage(*label, text);
        const ui::Rect bounds = label->bounds();
        if (bounds.width() <= 0 || bounds.height() <= 0) return;
        const ui::FontPtr& font = label->font();
        const ui::Float base = font ? font->pointSize() : 17;
        const ui::Float drawnSize = label->effectiveFontSize();
        if (drawnSize < ScreenAudit::kMinimumTextPointSize - 1e-6)
            add(Kind::TextTooSmall, *label, text, "drawn at " + format1(drawnSize) + " points");

        // The text laid out as the label draws it.
        ui::TextDefaults defaults;
        defaults.font = font && drawnSize < base ? font->fontWithSize(drawnSize) : font;
        defaults.color = label->textColor();
        defaults.alignment = label->textAlignment();
        defaults.lineBreakMode = label->lineBreakMode();
        std::unique_ptr<ui::TextLayout> layout =
            label->hasAttributedText() ? std::make_unique<ui::TextLayout>(label->attributedText(), defaults)
                                       : std::make_unique<ui::TextLayout>(text, defaults);
        layout->setNumberOfLines(label->numberOfLines());
        layout->setLineBreakMode(label->lineBreakMode());
        layout->setWidth(bounds.width());
        layout->setMaxHeight(bounds.height());
        const ui::Size used = layout->size();
        if (layout->isTruncated()) {
            std::string lines = "in 1 line";
            if (label->numberOfLines() != 1) {
                // The lines drawn against the lines the text needs at the label's width (a paragraph left out
                // below the last line shows no ellipsis).
                std::unique_ptr<ui::TextLayout> whole =
                    label->hasAttributedText() ? std::make_unique<ui::TextLayout>(label->attributedText(), defaults)
                                               : std::make_unique<ui::TextLayout>(text, defaults);
                whole->setLineBreakMode(label->lineBreakMode());
                whole->setWidth(bounds.width());
                lines =
                    std::to_string(layout->lineCount()) + " of " + std::to_string(whole->lineCount()) + " lines drawn";
            }
            add(Kind::Truncated, *label, text,
                "does not fit " + format1(bounds.width()) + "x" + format1(bounds.height()) + " at " +
                    format1(drawnSize) + " points, " + lines);
        } else if (used.height > bounds.height() + kTolerance) {
            add(Kind::Truncated, *label, text,
                "a line " + format1(used.height) + " points tall in a label " + format1(bounds.height()) + " tall");
        }

        if (layout->breaksInsideWord())
            add(Kind::BrokenWord, *label, text,
                "a word broken over two lines in a label " + format1(bounds.width()) + " wide");

        const ui::Float y = bounds.minY() + std::max<ui::Float>(0, (bounds.height() - used.height) / 2);
        const ui::Rect textRect(alignedX(bounds, used.width, label->textAlignment()), y,
                                std::min(used.width, bounds.width()), std::min(used.height, bounds.height()));
        ui::ColorPtr color = label->textColor();
        if (label->hasAttributedText()) {
            // The colour of the first run that shows a letter: a leading inline image with the spaces around it
            // (a status icon) is a graphic in its own colour, not the text.
            const ns::AttributedString& attributed = label->attributedText();
            for (const auto& run : attributed.runs()) {
                if (!run.attributes[ns::kAttachmentAttributeName].isNull()) continue;
                if (ns::isBlank(ns::substringUtf16(attributed.string(), run.range))) continue;
                if (auto c = run.attributes[ui::kForegroundColorAttributeName].objectAs<ui::Color>()) color = c;
                break;
            }
        }
        if (label->isHighlighted() && label->highlightedTextColor()) color = label->highlightedTextColor();
        noteOccupied(*label, textRect);
        // The text of an inactive control is drawn faint on purpose, to show that it does nothing now; the
        // contrast rule does not cover it (WCAG 2 exempts inactive user-interface components).
        if (isInactive(*label)) return;
        checkContrast(*label, text, textRect, color);
    }

    // A disabled label or text field, or a view inside a disabled control (a disabled button's title).
    static bool isInactive(const ui::View& view) {
        if (auto label = dynamic_cast<const ui::Label*>(&view); label && !label->isEnabled()) return true;
        for (const ui::View* v = &view; v; v = v->superview().get()) {
            if (auto control = dynamic_cast<const ui::Control*>(v); control && !control->isEnabled()) return true;
        }
        return false;
    }

    void checkTextField(const std::shared_ptr<ui::TextField>& field) {
        const ui::Rect bounds = field->bounds();
        if (auto placeholder = field->placeholder(); placeholder && !placeholder->empty() && field->text().empty())
            checkPlaceholder(*field, *placeholder);
        const std::string& text = field->text();
        if (text.empty() || bounds.width() <= 0 || bounds.height() <= 0) return;
        checkRawKey(*field, text);
        const ui::FontPtr& font = field->font();
        if (font && font->pointSize() < ScreenAudit::kMinimumTextPointSize - 1e-6)
            add(Kind::TextTooSmall, *field, text, "drawn at " + format1(font->pointSize()) + " points");
        const ui::Rect area =
            field->isEditing() ? field->editingRectForBounds(bounds) : field->textRectForBounds(bounds);
        if (area.width() <= 0 || area.height() <= 0) return;
        ui::TextDefaults defaults{font, field->textColor(), nullptr, field->textAlignment(),
                                  ui::LineBreakMode::ByClipping};
        ui::TextLayout layout(text, defaults);
        layout.setWidth(area.width());
        layout.setNumberOfLines(1);
        const ui::Size used = layout.size();
        const ui::Rect textRect(alignedX(area, used.width, field->textAlignment()),
                                area.minY() + (area.height() - used.height) / 2, std::min(used.width, area.width()),
                                used.height);
        noteOccupied(*field, textRect);
        if (isInactive(*field)) return;
        checkContrast(*field, text, textRect, field->textColor());
    }

    // A placeholder is drawn where the text would be, in its own colour (light grey unless its attributes say
    // otherwise). It is often a field's only caption (the login on a phone), so it is held to the same contrast.
    void checkPlaceholder(const ui::TextField& field, const std::string& placeholder) {
        checkRawKey(field, placeholder);
        checkLanguage(field, placeholder);
        const ui::Rect bounds = field.bounds();
        if (bounds.width() <= 0 || bounds.height() <= 0 || isInactive(field)) return;
        const ui::Rect area = field.placeholderRectForBounds(bounds);
        if (area.width() <= 0 || area.height() <= 0) return;
        ui::ColorPtr color = ui::Color::lightGrayColor();
        const auto& attributed = field.attributedPlaceholder();
        if (attributed) {
            const auto runs = attributed->runs();
            if (!runs.empty())
                if (auto c = runs.front().attributes[ui::kForegroundColorAttributeName].objectAs<ui::Color>())
                    color = c;
        }
        ui::TextDefaults defaults{field.font(), color, nullptr, field.textAlignment(),
                                  ui::LineBreakMode::ByTruncatingTail};
        ui::TextLayout layout(*attributed, defaults);
        layout.setWidth(area.width());
        layout.setNumberOfLines(1);
        const ui::Size used = layout.size();
        const ui::Rect textRect(alignedX(area, used.width, field.textAlignment()),
                                area.minY() + (area.height() - used.height) / 2, std::min(used.width, area.width()),
                                used.height);
        noteOccupied(field, textRect);
        checkContrast(field, placeholder, textRect, color, "placeholder ");
    }

    // A text view's text: its first lines, laid out in its text container from the top of its content.
    void checkTextView(const std::shared_ptr<ui::TextView>& view) {
        const std::string& text = view->text();
        const ui::Rect bounds = view->bounds();
        if (text.empty() || bounds.width() <= 0 || bounds.height() <= 0) return;
        checkRawKey(*view, text);
        const ui::FontPtr& font = view->font();
        if (font && font->pointSize() < ScreenAudit::kMinimumTextPointSize - 1e-6)
            add(Kind::TextTooSmall, *view, text, "drawn at " + format1(font->pointSize()) + " points");
        if (isInactive(*view)) return;
        const ui::EdgeInsets inset = view->textContainerInset();
        const ui::Float padding = view->textContainer().lineFragmentPadding;
        const ui::Rect area(bounds.minX() + inset.left + padding, bounds.minY() + inset.top,
                            bounds.width() - inset.left - inset.right - 2 * padding,
                            bounds.height() - inset.top - inset.bottom);
        if (area.width() <= 0 || area.height() <= 0) return;
        ui::TextDefaults defaults{font, view->textColor(), nullptr, view->textAlignment(),
                                  ui::LineBreakMode::ByWordWrapping};
        ui::TextLayout layout(text, defaults);
        layout.setWidth(area.width());
        layout.setMaxHeight(area.height());
        const ui::Size used = layout.size();
        const ui::Rect textRect(alignedX(area, used.width, view->textAlignment()), area.minY(),
                                std::min(used.width, area.width()), std::min(used.height, area.height()));
        noteOccupied(*view, textRect);
        ui::ColorPtr color = view->textColor();
        if (view->attributedText()) {
            const auto runs = view->attributedText()->runs();
            if (!runs.empty())
                if (auto c = runs.front().attributes[ui::kForegroundColorAttributeName].objectAs<ui::Color>())
                    color = c;
        }
        checkContrast(*view, text, textRect, color ? color : ui::Color::blackColor());
    }

    // Each segment's title, drawn centred in an equal share of the width: white on the tint when selected, else
    // in the tint, unless the title attributes of the state give a colour (and a font).
    void checkSegments(const std::shared_ptr<ui::SegmentedControl>& control) {
        const ui::Rect b = control->bounds();
        const int count = control->numberOfSegments();
        if (count == 0 || b.width() <= 0 || b.height() <= 0) return;
        const ui::Float w = b.width() / count;
        for (int i = 0; i < count; ++i) {
            const std::string title = control->titleForSegmentAtIndex(i);
            if (title.empty() || control->imageForSegmentAtIndex(i)) continue;
            checkRawKey(*control, title);
            checkLanguage(*control, title);
            const bool selected = i == control->selectedSegmentIndex();
            const bool enabled = control->isEnabled() && control->isEnabledForSegmentAtIndex(i);
            ui::ControlState state = enabled ? ui::ControlStateNormal : ui::ControlStateDisabled;
            if (selected) state |= ui::ControlStateSelected;
            const ns::Value attributes = control->titleTextAttributesForState(state);
            ui::ColorPtr tint = control->tintColor();
            ui::TextDefaults defaults;
            defaults.font = ui::Font::systemFontOfSize(13);
            defaults.color = selected ? ui::Color::whiteColor() : tint;
            defaults.alignment = ui::TextAlignment::Center;
            ui::ColorPtr color = defaults.color;
            ui::FontPtr font = defaults.font;
            if (attributes.isDictionary()) {
                if (auto c = attributes[ui::kForegroundColorAttributeName].objectAs<ui::Color>()) color = c;
                if (auto f = attributes[ui::kFontAttributeName].objectAs<ui::Font>()) font = f;
            }
            if (font && font->pointSize() < ScreenAudit::kMinimumTextPointSize - 1e-6)
                add(Kind::TextTooSmall, *control, title, "drawn at " + format1(font->pointSize()) + " points");
            const ns::AttributedString text(title, attributes.isDictionary() ? attributes : ns::Value());
            ui::TextLayout natural(text, defaults);
            natural.setNumberOfLines(1);
            const ui::Size used = natural.size();
            const ui::Rect segment(b.minX() + w * i, b.minY(), w, b.height());
            if (used.width > w + kTolerance || used.height > b.height() + kTolerance)
                add(Kind::Truncated, *control, title,
                    "a segment's title " + format1(used.width) + " points wide in a segment " + format1(w) + " wide");
            const ui::Rect textRect(segment.midX() - std::min(used.width, w) / 2, segment.midY() - used.height / 2,
                                    std::min(used.width, w), std::min(used.height, b.height()));
            if (enabled) checkContrast(*control, title, textRect, color);
        }
    }

    // The wheels' rows: every row in view must not be a raw key; the chosen row of each wheel, on the centre
    // line, must fit its wheel and be readable (the rows around it are drawn faint on purpose).
    void checkPicker(const std::shared_ptr<ui::PickerView>& picker) {
        auto delegate = picker->delegate();
        const ui::Rect b = picker->bounds();
        if (!delegate || b.width() <= 0 || b.height() <= 0) return;
        for (int c = 0; c < picker->numberOfComponents(); ++c) {
            const ui::Rect wheel = picker->componentRect(c);
            const ui::Float h = picker->rowHeightForComponent(c);
            if (h <= 0) continue;
            const int selected = picker->selectedRowInComponent(c);
            const int visible = static_cast<int>(std::ceil(b.height() / h / 2));
            for (int offset = -visible; offset <= visible; ++offset) {
                const int row = selected + offset;
                if (row < 0 || row >= picker->numberOfRowsInComponent(c)) continue;
                const auto styled = delegate->pickerViewAttributedTitleForRow(*picker, row, c);
                const std::string title = styled ? styled->string() : delegate->pickerViewTitleForRow(*picker, row, c);
                if (title.empty()) continue;
                checkRawKey(*picker, title);
                if (offset != 0) continue;
                ui::TextDefaults defaults;
                defaults.alignment = ui::TextAlignment::Center;
                defaults.color = ui::Color::blackColor();
                defaults.font = ui::Font::systemFontOfSize(21);
                ui::ColorPtr color = defaults.color;
                if (styled) {
                    const auto runs = styled->runs();
                    if (!runs.empty())
                        if (auto col = runs.front().attributes[ui::kForegroundColorAttributeName].objectAs<ui::Color>())
                            color = col;
                }
                ui::TextLayout natural = styled ? ui::TextLayout(*styled, defaults) : ui::TextLayout(title, defaults);
                natural.setNumberOfLines(1);
                const ui::Size used = natural.size();
                if (used.width > wheel.width() + kTolerance)
                    add(Kind::Truncated, *picker, title,
                        "a wheel's row " + format1(used.width) + " points wide in a wheel " + format1(wheel.width()) +
                            " wide");
                const ui::Rect textRect(wheel.midX() - std::min(used.width, wheel.width()) / 2,
                                        b.midY() - used.height / 2, std::min(used.width, wheel.width()), used.height);
                checkContrast(*picker, title, textRect, color);
            }
        }
    }

    // The chosen value on the date picker's centre line, in its text colour (black when none is set).
    void checkDatePicker(const std::shared_ptr<ui::DatePicker>& picker) {
        const ui::Rect b = picker->bounds();
        if (b.width() <= 0 || b.height() <= 0) return;
        std::string text;
        if (picker->datePickerMode() == ui::DatePickerMode::CountDownTimer) {
            const int total = static_cast<int>(picker->countDownDuration() / 60);
            text = std::to_string(total / 60) + " h " + std::to_string(total % 60) + " min";
        } else {
            ns::DateFormatter formatter;
            formatter.setDateFormat(picker->datePickerMode() == ui::DatePickerMode::Date   ? "yyyy-MM-dd"
                                    : picker->datePickerMode() == ui::DatePickerMode::Time ? "HH:mm"
                                                                                           : "yyyy-MM-dd HH:mm");
            text = formatter.stringFromDate(picker->date());
        }
        const ui::ColorPtr color = picker->textColor() ? picker->textColor() : ui::Color::blackColor();
        ui::TextDefaults defaults;
        defaults.font = ui::Font::systemFontOfSize(21);
        defaults.color = color;
        ui::TextLayout natural(text, defaults);
        natural.setNumberOfLines(1);
        const ui::Size used = natural.size();
        if (used.width > b.width() + kTolerance)
            add(Kind::Truncated, *picker, text,
                "the date " + format1(used.width) + " points wide in a picker " + format1(b.width()) + " wide");
        const ui::Rect textRect(b.midX() - std::min(used.width, b.width()) / 2, b.midY() - used.height / 2,
                                std::min(used.width, b.width()), used.height);
        if (!isInactive(*picker)) checkContrast(*picker, text, textRect, color);
    }

    // A themed image view whose skin names an image for its state but that shows none: the skin lacks the image
    // (or its group), and the place stays empty.
    void checkThemedImage(const ZOVImageView& view) {
        if (view.image() || view.bounds().width() <= 0 || view.bounds().height() <= 0) return;
        auto engine = view.getThemeView();
        if (!engine) return;
        const ThemeName name =
            engine->getImageThemeNameWithIdentifier(THEME_MODULE_BACKGROUND_IMAGE, engine->currentStatus());
        // The skin's own "no image" name asks for an empty place on purpose.
        if (name && !name->empty() && *name != IMAGE_THEME_NAME_NONE)
            add(Kind::MissingImage, view, "", "the skin names the image \"" + *name + "\" but none is shown");
    }

    // An icon nobody drew: a small image whose ink (pixels more than half opaque) is exactly one filled rectangle
    // inside a transparent margin, a plain block where a picture belongs. Full-bleed images (patterns, colour
    // fills) and pictures with any shape of their own pass.
    void checkPlaceholderImage(const ui::ImageView& view) {
        const ui::ImagePtr& image = view.image();
        if (!image || view.bounds().width() <= 0 || view.bounds().height() <= 0) return;
        const int w = image->pixelWidth();
        const int h = image->pixelHeight();
        if (w <= 0 || h <= 0 || image->size().width > kIconMaxPoints || image->size().height > kIconMaxPoints) return;
        const std::vector<std::uint32_t>& pixels = image->pixels();
        int minX = w, minY = h, maxX = -1, maxY = -1;
        long ink = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if ((pixels[static_cast<std::size_t>(y) * w + x] >> 24) > 0x80) {
                    ++ink;
                    minX = std::min(minX, x), maxX = std::max(maxX, x);
                    minY = std::min(minY, y), maxY = std::max(maxY, y);
                }
        if (ink == 0) return;
        const long box = static_cast<long>(maxX - minX + 1) * (maxY - minY + 1);
        // An icon is about square; strips (shadows, borders, dividers) are long and thin by design.
        const bool iconShaped = w * 2 >= h && h * 2 >= w;
        const bool margined = minX > 0 && minY > 0 && maxX < w - 1 && maxY < h - 1;
        if (ink != box || !iconShaped || !margined || box * 4 < static_cast<long>(w) * h) return;
        add(Kind::MissingImage, view, "",
            "shows a plain filled block of " + std::to_string(maxX - minX + 1) + "x" + std::to_string(maxY - minY + 1) +
                " pixels: a stand-in, not a picture");
    }

    static ui::Float alignedX(const ui::Rect& area, ui::Float width, ui::TextAlignment alignment) {
        const ui::Float room = std::max<ui::Float>(0, area.width() - width);
        if (alignment == ui::TextAlignment::Center) return area.minX() + room / 2;
        if (alignment == ui::TextAlignment::Right) return area.minX() + room;
        return area.minX();
    }

    // The contrast of the text's colour, faded by the alphas above it, with the background drawn in `rect` (the
    // view's coordinates).
    void checkContrast(const ui::View& view, const std::string& text, const ui::Rect& rect, const ui::ColorPtr& color,
                       const std::string& what = "") {
        if (!color || !m_image || rect.width() <= 0 || rect.height() <= 0) return;
        // Only what the clipping views above it let through is drawn (a row half scrolled out of its list): the
        // pixels beyond belong to other views.
        const ui::Rect r = clippedInRoot(view, rect);
        if (r.isNull() || r.width() <= 0 || r.height() <= 0) return;
        // A sliver of a line at the edge of its list (under a quarter of it) shows no glyph to read; its pixels are
        // the edge's (a border drawn over the list), not the text's background.
        if (r.height() < rect.height() / 4) return;
        // Views of the same screen drawn over the text with a background tint what shows of it (an opaque one
        // hides it); a screen drawn over this one (an alert's dimmed backdrop, a sheet) puts it out of play.
        std::vector<std::pair<ui::ColorPtr, double>> covers;
        if (!coversOf(view, r, covers)) return;
        const double s = m_image->scale();
        const int x0 = std::max(0, static_cast<int>(std::floor(r.minX() * s)));
        const int y0 = std::max(0, static_cast<int>(std::floor(r.minY() * s)));
        const int x1 = std::min(m_image->pixelWidth(), static_cast<int>(std::ceil(r.maxX() * s)));
        const int y1 = std::min(m_image->pixelHeight(), static_cast<int>(std::ceil(r.maxY() * s)));
        if (x1 <= x0 || y1 <= y0) return;  // not on the screen

        Rgb ink{color->red(), color->green(), color->blue()};
        // Pixels are grouped by 4 bits a channel so that a gradient behind the text still has a most common
        // colour; the group of the text's own colour is left out (its strokes), unless it is all there is.
        auto bucketOf = [](const Rgb& c) {
            auto q = [](double v) { return static_cast<int>(std::clamp(v, 0.0, 1.0) * 255) >> 4; };
            return (q(c.r) << 8) | (q(c.g) << 4) | q(c.b);
        };
        struct Sum {
            long count{0};
            double r{0}, g{0}, b{0};
        };
        std::map<int, Sum> buckets;
        const auto& pixels = m_image->pixels();
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const std::uint32_t p = pixels[static_cast<std::size_t>(y) * m_image->pixelWidth() + x];
                // The bitmap is opaque: premultiplied components are the colours.
                const Rgb c{((p >> 16) & 0xFF) / 255.0, ((p >> 8) & 0xFF) / 255.0, (p & 0xFF) / 255.0};
                Sum& sum = buckets[bucketOf(c)];
                ++sum.count;
                sum.r += c.r;
                sum.g += c.g;
                sum.b += c.b;
            }
        }
        const int inkBucket = bucketOf(ink);
        const Sum* best = nullptr;
        for (const auto& [bucket, sum] : buckets) {
            if (bucket == inkBucket && buckets.size() > 1) continue;
            if (!best || sum.count > best->count) best = &sum;
        }
        const Rgb background{best->r / best->count, best->g / best->count, best->b / best->count};
        // The covers lie over the text and what is behind it alike: the pixels read already have them, and the text's
        // colour is laid under them here.
        std::string under;
        for (const auto& [cover, coverAlpha] : covers) {
            ink = {ink.r * (1 - coverAlpha) + cover->red() * coverAlpha,
                   ink.g * (1 - coverAlpha) + cover->green() * coverAlpha,
                   ink.b * (1 - coverAlpha) + cover->blue() * coverAlpha};
            under = ", under a view with a background of " + format1(coverAlpha * 100) + "% opacity";
        }
        const double alpha = std::clamp(color->alpha() * shownAlpha(view), 0.0, 1.0);
        const Rgb drawn{ink.r * alpha + background.r * (1 - alpha), ink.g * alpha + background.g * (1 - alpha),
                        ink.b * alpha + background.b * (1 - alpha)};
        const double ratio =
            ScreenAudit::contrastRatio(drawn.r, drawn.g, drawn.b, background.r, background.g, background.b);
        if (ratio + 1e-9 < ScreenAudit::kMinimumContrastRatio)
            add(Kind::LowContrast, view, text,
                what + "contrast " + format1(ratio) + ":1, text " + hex(drawn) + " on " + hex(background) + under);
    }

    // The part of a rectangle of the view (its coordinates) that its clipping ancestors let through, in the root's.
    ui::Rect clippedInRoot(const ui::View& view, const ui::Rect& rect) const {
        ui::Rect r = inRoot(view, rect);
        for (auto above = view.superview(); above && !r.isNull(); above = above->superview())
            if (above->clipsToBounds()) r = r.intersection(inRoot(*above));
        return r;
    }

    // The list row (table or collection cell) a view stands in, if any.
    static const ui::View* cellOf(const ui::View& view) {
        for (const ui::View* v = &view; v; v = v->superview().get())
            if (dynamic_cast<const ui::TableViewCell*>(v) || dynamic_cast<const ui::CollectionViewCell*>(v)) return v;
        return nullptr;
    }

    // The screen a view belongs to: the controller of the nearest root view at or above it (null outside any).
    static const ui::ViewController* screenOf(const ui::View& view) {
        for (const ui::View* v = &view; v; v = v->superview().get())
            if (auto controller = v->owningViewController()) return controller.get();
        return nullptr;
    }

    // The views drawn after the view, over the whole of rect (the root's coordinates), with a background: their
    // colours and the opacities they are drawn with, in drawing order. False when one of them belongs to another
    // screen than the view's (a screen or its dimmed backdrop drawn over this one, which is then out of play) or is
    // opaque (nothing of the text shows).
    bool coversOf(const ui::View& view, const ui::Rect& rect, std::vector<std::pair<ui::ColorPtr, double>>& out) const {
        const auto place = m_order.find(&view);
        if (place == m_order.end()) return true;
        const ui::ViewController* screen = screenOf(view);
        for (std::size_t i = place->second + 1; i < m_shown.size(); ++i) {
            const Shown& s = m_shown[i];
            if (s.view->isDescendantOfView(&view)) continue;
            const ui::ColorPtr background = s.view->backgroundColor();
            if (!background) continue;
            const double alpha = std::clamp(background->alpha() * s.alpha, 0.0, 1.0);
            if (alpha < kInvisibleAlpha || !contains(clippedInRoot(*s.view, s.view->bounds()), rect)) continue;
            if (screenOf(*s.view) != screen) return false;
            // A translucent view over the whole window is a backdrop: what it dims is out of play, as under
            // another screen's backdrop.
            if (m_root && contains(clippedInRoot(*s.view, s.view->bounds()), inRoot(*m_root))) return false;
            // A row's own translucent layer over its content dims the row as unavailable, as an inactive control's
            // faint text shows that it does nothing now.
            if (const ui::View* cell = cellOf(view); cell && s.view->isDescendantOfView(cell)) return false;
            // An opaque view of the screen over all of the text hides it, as hiding it would (a search field tucked
            // under its list until the list is pulled down): nothing of it is shown to judge.
            if (alpha >= kOpaqueAlpha) return false;
            out.emplace_back(background, alpha);
        }
        return true;
    }

    // A button that draws nothing of its own (no title, image or background): the tap area laid over a caption and
    // an icon drawn beside it, not something that hides them.
    static bool isBareTapArea(const ui::View& view) {
        auto button = dynamic_cast<const ui::Button*>(&view);
        // A plain control (not a button, switch or other kind that draws itself) is a tap area too: a backdrop
        // laid over the whole window that closes a panel when tapped.
        if (!button) return view.objectClass().name() == "UIControl";
        const ui::ColorPtr background = button->backgroundColor();
        return button->currentTitle().value_or("").empty() && !button->currentImage() &&
               !button->currentBackgroundImage() && (!background || background->alpha() < kInvisibleAlpha);
    }

    // ---- Overlaps ----
    // What a text or a control takes on the screen, for the overlap check.
    struct Occupied {
        const ui::View* view;
        std::size_t order;
        ui::Rect rect;  // the root's coordinates, within what clips it
    };

    void noteOccupied(const ui::View& view, const ui::Rect& rect) {
        const auto place = m_order.find(&view);
        if (place == m_order.end() || rect.width() <= 0 || rect.height() <= 0) return;
        const ui::Rect r = clippedInRoot(view, rect);
        if (r.isNull() || r.width() <= kTolerance || r.height() <= kTolerance) return;
        m_occupied.push_back({&view, place->second, r});
    }

    // Two texts, or a text and a control, or two controls, drawn over one another: one hides part of the other.
    // A view inside another (a button's title) is not an overlap; nor is one hidden under a background drawn
    // between the two (a sheet over the screen, a row's opaque cell over another's label): what shows is only the
    // later one, and the contrast check judges the earlier.
    void checkOverlaps() {
        std::sort(m_occupied.begin(), m_occupied.end(),
                  [](const Occupied& a, const Occupied& b) { return a.order < b.order; });
        for (std::size_t i = 0; i < m_occupied.size(); ++i) {
            for (std::size_t j = i + 1; j < m_occupied.size(); ++j) {
                const Occupied& a = m_occupied[i];
                const Occupied& b = m_occupied[j];
                if (a.view == b.view || !overlaps(a.rect, b.rect)) continue;
                if (b.view->isDescendantOfView(a.view) || a.view->isDescendantOfView(b.view)) continue;
                const ui::Rect both = a.rect.intersection(b.rect);
                if (hiddenBetween(a, b, both)) continue;
                add(Kind::Overlapping, *b.view, shownText(*b.view),
                    "drawn over " + a.view->objectClass().name() + " " + formatRect(a.rect) +
                        (shownText(*a.view).empty() ? "" : " \"" + shownText(*a.view) + "\"") + " by " +
                        formatRect(both));
            }
        }
    }

    bool hiddenBetween(const Occupied& a, const Occupied& b, const ui::Rect& both) const {
        for (std::size_t i = a.order + 1; i < b.order && i < m_shown.size(); ++i) {
            const Shown& s = m_shown[i];
            if (s.view->isDescendantOfView(a.view)) continue;
            const ui::ColorPtr background = s.view->backgroundColor();
            if (!background || background->alpha() * s.alpha < 0.5) continue;
            if (contains(clippedInRoot(*s.view, s.view->bounds()), both)) return true;
        }
        return false;
    }

    void checkRawKey(const ui::View& view, const std::string& text) {
        if (ScreenAudit::looksLikeTranslationKey(text))
            add(Kind::RawTranslationKey, view, text, "a translation key shown untranslated");
    }

    // The language a view's texts are in: that of the nearest themed screen above it (a screen may show another
    // language than the rest; a navigation bar shows its top screen's), else the selected one.
    static std::string languageOf(const ui::View& view) {
        for (const ui::View* v = &view; v; v = v->superview().get()) {
            auto owner = v->owningViewController();
            if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(owner)) {
                for (const ui::View* u = &view; u && u != v; u = u->superview().get())
                    if (dynamic_cast<const ui::NavigationBar*>(u))
                        if (auto top = std::dynamic_pointer_cast<ZOVViewController>(nav->topViewController()))
                            return top->currentLanguage();
            }
            if (auto screen = std::dynamic_pointer_cast<ZOVViewController>(owner)) return screen->currentLanguage();
        }
        return SettingsBundle::languageSelection().stringValue();
    }
    // A text of the interface in another language than both the screen's and the application's (a screen that
    // shows a customer's language keeps some texts in the user's), and capitals that keep their accents.
    void checkLanguage(const ui::View& view, const std::string& text) {
        const std::string language = languageOf(view);
        const std::string selected = SettingsBundle::languageSelection().stringValue();
        auto other = ScreenAudit::otherLanguageOfPhrase(text, language);
        if (other && language != selected && !ScreenAudit::otherLanguageOfPhrase(text, selected)) other.reset();
        if (other)
            add(Kind::OtherLanguage, view, text, "a phrase of \"" + *other + "\" on a screen in \"" + language + "\"");
        if (ScreenAudit::hasAccentedCapitals(text))
            add(Kind::AccentedCapitals, view, text, "a word in capitals keeps its accents");
    }

    // ---- Navigation bars ----
    void checkNavigationBars() {
        std::set<const ui::ViewController*> seen;
        for (const auto& s : m_shown) {
            auto nav = std::dynamic_pointer_cast<ui::NavigationController>(s.view->owningViewController());
            if (!nav || !seen.insert(nav.get()).second) continue;
            std::vector<std::shared_ptr<ui::View>> bars;
            if (!nav->isNavigationBarHidden())
                if (auto bar = nav->navigationBar(); bar && m_shownSet.count(bar.get())) bars.push_back(bar);
            if (auto zov = std::dynamic_pointer_cast<ZOVNavigationController>(nav))
                if (auto bar = zov->customNavigationBarView(); bar && m_shownSet.count(bar.get())) bars.push_back(bar);
            auto top = nav->topViewController();
            auto content = top ? top->viewIfLoaded() : nullptr;
            if (bars.empty() || !content || !m_shownSet.count(content.get())) continue;
            for (const auto& bar : bars) {
                const ui::Rect barRect = inRoot(*bar);
                for (const auto& sub : content->subviews()) checkUnderBar(sub, *bar, barRect);
            }
        }
    }

    static bool drawsSomething(const ui::View& view) {
        if (auto label = dynamic_cast<const ui::Label*>(&view)) return !label->text().empty();
        if (auto image = dynamic_cast<const ui::ImageView*>(&view)) return image->image() != nullptr;
        if (dynamic_cast<const ui::Control*>(&view) || dynamic_cast<const ui::ScrollView*>(&view)) return true;
        const ui::ColorPtr background = view.backgroundColor();
        return background && background->alpha() >= kInvisibleAlpha;
    }

    void checkUnderBar(const std::shared_ptr<ui::View>& view, const ui::View& bar, const ui::Rect& barRect) {
        if (!m_shownSet.count(view.get()) || view->isDescendantOfView(&bar)) return;
        const bool holdsBar = bar.isDescendantOfView(view.get());
        // Only the part its clipping ancestors let through is drawn (a row scrolled up out of its table is cut at the
        // table's top edge, not hidden by a bar above it).
        const ui::Rect rect = clippedInRoot(*view, view->bounds());
        if (!holdsBar && drawsSomething(*view) && !rect.isNull() && overlaps(rect, barRect)) {
            add(Kind::UnderNavigationBar, *view, shownText(*view),
                "overlaps the navigation bar " + bar.objectClass().name() + " " + formatRect(barRect));
            return;
        }
        for (const auto& sub : view->subviews()) checkUnderBar(sub, bar, barRect);
    }

    std::shared_ptr<ui::View> m_root;
    ui::ImagePtr m_image;
    std::vector<Shown> m_shown;
    std::set<const ui::View*> m_shownSet;
    std::map<const ui::View*, std::size_t> m_order;  // the place in the drawing order
    std::vector<Occupied> m_occupied;
    ScreenAuditReport m_report;
};

// The keys and the phrases of the bundle's string files, of every language, and each language's own phrases.
struct StringFiles {
    std::set<std::string> keys;
    std::set<std::string> phrases;
    std::map<std::string, std::set<std::string>> phrasesOfLanguage;
};

const StringFiles& stringFiles() {
    static StringFiles files;
    static std::once_flag once;
    std::call_once(once, [] {
        std::error_code error;
        for (const auto& folder : std::filesystem::directory_iterator(ORVAN_RESOURCES_DIR, error)) {
            if (folder.path().extension() != ".lproj") continue;
            for (const auto& file : std::filesystem::directory_iterator(folder.path(), error)) {
                if (file.path().extension() != ".strings") continue;
                const auto bytes = ns::FileManager::defaultManager().contentsAtPath(file.path().string());
                const auto table = bytes ? ns::PropertyList::readStringsTable(*bytes) : std::nullopt;
                if (!table || !table->isDictionary()) continue;
                auto& own = files.phrasesOfLanguage[folder.path().stem().string()];
                for (const auto& [key, phrase] : table->dictionary()) {
                    if (key.isString()) files.keys.insert(key.string());
                    if (phrase.isString()) {
                        files.phrases.insert(phrase.string());
                        own.insert(phrase.string());
                    }
                }
            }
        }
    });
    return files;
}

bool isKeyShaped(const std::string& text) {
    // lowerCamelCase: a lower-case first word, then at least one capital or digit, letters, digits, underscores.
    std::size_t i = 0;
    while (i < text.size() && std::islower(static_cast<unsigned char>(text[i]))) ++i;
    if (i == 0 || i == text.size()) return false;
    if (!std::isupper(static_cast<unsigned char>(text[i])) && !std::isdigit(static_cast<unsigned char>(text[i])))
        return false;
    for (std::size_t j = i; j < text.size(); ++j) {
        const unsigned char c = static_cast<unsigned char>(text[j]);
        if (!std::isalnum(c) && c != '_') return false;
    }
    const std::string family = text.substr(0, i);
    return std::any_of(std::begin(kKeyFamilies), std::end(kKeyFamilies), [&](const char* f) { return family == f; });
}

// The key of a column's caption from the store's column labels, "table/column" (lower-case words of letters,
// digits and underscores), shown as itself when the labels and the string files name none. Both words are at
// least three characters long, so "and/or" or "n/a" are not taken for one.
bool isTableColumnKey(const std::string& text) {
    const std::size_t slash = text.find('/');
    if (slash == std::string::npos || text.find('/', slash + 1) != std::string::npos) return false;
    auto isWord = [](const std::string& word) {
        return word.size() >= 3 && std::islower(static_cast<unsigned char>(word[0])) &&
               std::all_of(word.begin(), word.end(), [](char c) {
                   const unsigned char u = static_cast<unsigned char>(c);
                   return std::islower(u) || std::isdigit(u) || c == '_';
               });
    };
    return isWord(text.substr(0, slash)) && isWord(text.substr(slash + 1));
}

}  // namespace

const char* ScreenFinding::kindName(Kind kind) {
    switch (kind) {
        case Kind::LowContrast:
            return "LowContrast";
        case Kind::Truncated:
            return "Truncated";
        case Kind::TextTooSmall:
            return "TextTooSmall";
        case Kind::OutsideClippingAncestor:
            return "OutsideClippingAncestor";
        case Kind::UnderNavigationBar:
            return "UnderNavigationBar";
        case Kind::RawTranslationKey:
            return "RawTranslationKey";
        case Kind::Overlapping:
            return "Overlapping";
        case Kind::MissingImage:
            return "MissingImage";
        case Kind::BrokenWord:
            return "BrokenWord";
        case Kind::OtherLanguage:
            return "OtherLanguage";
        case Kind::AccentedCapitals:
            return "AccentedCapitals";
    }
    return "?";
}

std::string ScreenFinding::description() const {
    std::string out = std::string(kindName(kind)) + ": " + view;
    if (!text.empty()) out += " \"" + text + "\"";
    if (!detail.empty()) out += " - " + detail;
    return out;
}

std::vector<ScreenFinding> ScreenAuditReport::ofKind(ScreenFinding::Kind kind) const {
    std::vector<ScreenFinding> out;
    for (const auto& f : findings)
        if (f.kind == kind) out.push_back(f);
    return out;
}

bool ScreenAuditReport::hasFinding(ScreenFinding::Kind kind, const std::string& text) const {
    return std::any_of(findings.begin(), findings.end(),
                       [&](const ScreenFinding& f) { return f.kind == kind && f.text == text; });
}

std::string ScreenAuditReport::summary() const {
    if (findings.empty()) return "no findings";
    std::ostringstream out;
    for (const auto& f : findings) out << f.description() << "\n";
    return out.str();
}

ScreenAuditReport ScreenAudit::auditWindow(const std::shared_ptr<ui::Window>& window) { return auditView(window); }

ScreenAuditReport ScreenAudit::auditView(const std::shared_ptr<ui::View>& root) {
    if (!root) return {};
    root->layoutIfNeeded();
    const ui::Size size = root->bounds().size;
    ui::ImagePtr image;
    if (size.width > 0 && size.height > 0) {
        ui::ImageRenderer renderer(size, kRenderScale, true);
        image = renderer.image([&](ui::GraphicsContext& c) { root->layer()->renderInContext(c); });
    }
    return auditRendered(root, image);
}

ScreenAuditReport ScreenAudit::auditRendered(const std::shared_ptr<ui::View>& root, const ui::ImagePtr& image) {
    if (!root) return {};
    return Auditor(root, image).run();
}

double ScreenAudit::contrastRatio(double r1, double g1, double b1, double r2, double g2, double b2) {
    const double l1 = relativeLuminance({r1, g1, b1});
    const double l2 = relativeLuminance({r2, g2, b2});
    return (std::max(l1, l2) + 0.05) / (std::min(l1, l2) + 0.05);
}

std::optional<std::string> ScreenAudit::otherLanguageOfPhrase(const std::string& text, const std::string& language) {
    // Only words count: numbers, codes and symbols read the same in every language.
    if (std::none_of(text.begin(), text.end(), [](char c) {
            return std::isalpha(static_cast<unsigned char>(c)) || (static_cast<unsigned char>(c) & 0x80);
        }))
        return std::nullopt;
    const StringFiles& files = stringFiles();
    auto own = files.phrasesOfLanguage.find(language);
    if (own == files.phrasesOfLanguage.end() || own->second.count(text)) return std::nullopt;
    for (const auto& [other, phrases] : files.phrasesOfLanguage)
        if (other != language && phrases.count(text)) return other;
    return std::nullopt;
}

bool ScreenAudit::hasAccentedCapitals(const std::string& text) {
    // Greek written in capitals drops the tonos: a word of two or more letters, all capitals, with a capital
    // vowel that carries one (a capitalised word, "Έκδοση", keeps it on its first letter).
    const std::u16string chars = ns::toUtf16(text);
    auto isUpper = [](char16_t c) { return (c >= U'A' && c <= U'Z') || c == 0x0386 || (c >= 0x0388 && c <= 0x03AB); };
    auto isLower = [](char16_t c) { return (c >= U'a' && c <= U'z') || (c >= 0x03AC && c <= 0x03CE); };
    auto hasTonos = [](char16_t c) {
        return c == 0x0386 || c == 0x0388 || c == 0x0389 || c == 0x038A || c == 0x038C || c == 0x038E || c == 0x038F;
    };
    std::size_t letters = 0;
    bool allUpper = true, tonos = false;
    auto endWord = [&] {
        const bool found = letters >= 2 && allUpper && tonos;
        letters = 0;
        allUpper = true;
        tonos = false;
        return found;
    };
    for (char16_t c : chars) {
        if (isUpper(c) || isLower(c)) {
            ++letters;
            allUpper = allUpper && isUpper(c);
            tonos = tonos || hasTonos(c);
        } else if (endWord()) {
            return true;
        }
    }
    return endWord();
}

bool ScreenAudit::looksLikeTranslationKey(const std::string& text) {
    if (text.empty() ||
        std::any_of(text.begin(), text.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }))
        return false;
    if (isKeyShaped(text) || isTableColumnKey(text)) return true;
    // A key of the string files that is no phrase of them ("Error" is both, and shows as itself).
    const StringFiles& files = stringFiles();
    if (files.keys.count(text) && !files.phrases.count(text)) return true;
    // A key the lookup knows: it answers another text (the key itself, or a row of "!" where debugging marks
    // keys without a phrase, when it knows none).
    const std::string phrase = NSStringTranslationAdditions::getLanguageTranslationForSelectedKey(text);
    const bool marked = !phrase.empty() && phrase.find_first_not_of('!') == std::string::npos;
    return phrase != text && !marked;
}

}  // namespace testsupport
