#include "ScreenAudit.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>

#include "Categories/NSStringTranslationAdditions.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Control.h"
#include "ui/Font.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/ImageRenderer.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/ScrollView.h"
#include "ui/TextField.h"
#include "ui/TextLayout.h"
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
        }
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
        bool settled;  // a view between it and here already has its finding
    };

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
            if (a.clips && !a.scroll) {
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
        const bool scroll = dynamic_cast<const ui::ScrollView*>(view.get()) != nullptr;
        if (view->clipsToBounds() || scroll)
            ancestors.push_back({view.get(), rect, view->clipsToBounds(), scroll, false});
        for (const auto& sub : view->subviews()) checkClipping(sub, ancestors);
    }

    static std::string shownText(const ui::View& view) {
        if (auto label = dynamic_cast<const ui::Label*>(&view)) return label->text();
        if (auto field = dynamic_cast<const ui::TextField*>(&view)) return field->text();
        if (auto button = dynamic_cast<const ui::Button*>(&view)) return button->currentTitle().value_or("");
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
            add(Kind::Truncated, *label, text,
                "does not fit " + format1(bounds.width()) + "x" + format1(bounds.height()) + " at " +
                    format1(drawnSize) + " points in " + std::to_string(std::max(1, label->numberOfLines())) +
                    (label->numberOfLines() == 1 ? " line" : " lines"));
        } else if (used.height > bounds.height() + kTolerance) {
            add(Kind::Truncated, *label, text,
                "a line " + format1(used.height) + " points tall in a label " + format1(bounds.height()) + " tall");
        }

        const ui::Float y = bounds.minY() + std::max<ui::Float>(0, (bounds.height() - used.height) / 2);
        const ui::Rect textRect(alignedX(bounds, used.width, label->textAlignment()), y,
                                std::min(used.width, bounds.width()), std::min(used.height, bounds.height()));
        ui::ColorPtr color = label->textColor();
        if (label->hasAttributedText()) {
            const auto runs = label->attributedText().runs();
            if (!runs.empty())
                if (auto c = runs.front().attributes[ui::kForegroundColorAttributeName].objectAs<ui::Color>())
                    color = c;
        }
        if (label->isHighlighted() && label->highlightedTextColor()) color = label->highlightedTextColor();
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
        if (auto placeholder = field->placeholder(); placeholder && field->text().empty())
            checkRawKey(*field, *placeholder);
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
        if (isInactive(*field)) return;
        checkContrast(*field, text, textRect, field->textColor());
    }

    static ui::Float alignedX(const ui::Rect& area, ui::Float width, ui::TextAlignment alignment) {
        const ui::Float room = std::max<ui::Float>(0, area.width() - width);
        if (alignment == ui::TextAlignment::Center) return area.minX() + room / 2;
        if (alignment == ui::TextAlignment::Right) return area.minX() + room;
        return area.minX();
    }

    // The contrast of the text's colour, faded by the alphas above it, with the background drawn in `rect` (the
    // view's coordinates).
    void checkContrast(const ui::View& view, const std::string& text, const ui::Rect& rect, const ui::ColorPtr& color) {
        if (!color || !m_image || rect.width() <= 0 || rect.height() <= 0) return;
        ui::Rect r = inRoot(view, rect);
        if (isCovered(view, r)) return;
        // Only what the clipping views above it let through is drawn (a row half scrolled out of its list): the
        // pixels beyond belong to other views.
        for (auto above = view.superview(); above; above = above->superview()) {
            if (above->clipsToBounds()) r = r.intersection(inRoot(*above));
        }
        if (r.isNull() || r.width() <= 0 || r.height() <= 0) return;
        const double s = m_image->scale();
        const int x0 = std::max(0, static_cast<int>(std::floor(r.minX() * s)));
        const int y0 = std::max(0, static_cast<int>(std::floor(r.minY() * s)));
        const int x1 = std::min(m_image->pixelWidth(), static_cast<int>(std::ceil(r.maxX() * s)));
        const int y1 = std::min(m_image->pixelHeight(), static_cast<int>(std::ceil(r.maxY() * s)));
        if (x1 <= x0 || y1 <= y0) return;  // not on the screen

        const Rgb ink{color->red(), color->green(), color->blue()};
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
        const double alpha = std::clamp(color->alpha() * shownAlpha(view), 0.0, 1.0);
        const Rgb drawn{ink.r * alpha + background.r * (1 - alpha), ink.g * alpha + background.g * (1 - alpha),
                        ink.b * alpha + background.b * (1 - alpha)};
        const double ratio =
            ScreenAudit::contrastRatio(drawn.r, drawn.g, drawn.b, background.r, background.g, background.b);
        if (ratio + 1e-9 < ScreenAudit::kMinimumContrastRatio)
            add(Kind::LowContrast, view, text,
                "contrast " + format1(ratio) + ":1, text " + hex(drawn) + " on " + hex(background));
    }

    // Whether something drawn later (a bar over content, the dimmed backdrop of an alert) covers the whole text:
    // what shows there is not this text, and the other checks say why.
    bool isCovered(const ui::View& view, const ui::Rect& textRect) const {
        bool after = false;
        for (const auto& s : m_shown) {
            if (s.view.get() == &view) {
                after = true;
                continue;
            }
            if (!after || s.view->isDescendantOfView(&view)) continue;
            const ui::ColorPtr background = s.view->backgroundColor();
            if (background && background->alpha() * s.alpha >= kInvisibleAlpha && contains(inRoot(*s.view), textRect))
                return true;
        }
        return false;
    }

    void checkRawKey(const ui::View& view, const std::string& text) {
        if (ScreenAudit::looksLikeTranslationKey(text))
            add(Kind::RawTranslationKey, view, text, "a translation key shown untranslated");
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
        const ui::Rect rect = inRoot(*view);
        if (!holdsBar && drawsSomething(*view) && overlaps(rect, barRect)) {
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
    ScreenAuditReport m_report;
};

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

bool ScreenAudit::looksLikeTranslationKey(const std::string& text) {
    if (text.empty() ||
        std::any_of(text.begin(), text.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }))
        return false;
    if (isKeyShaped(text)) return true;
    // A key the lookup knows: it answers another text (the key itself, or a row of "!" where debugging marks
    // keys without a phrase, when it knows none).
    const std::string phrase = NSStringTranslationAdditions::getLanguageTranslationForSelectedKey(text);
    const bool marked = !phrase.empty() && phrase.find_first_not_of('!') == std::string::npos;
    return phrase != text && !marked;
}

}  // namespace testsupport
