/*
 * Draws progress as three overlaid bars and a percentage label, all built in code by a nib builder
 * that hands them to the view through its weak outlets. On creation the base initialiser loads
 * that nib, then commonInit applies language and skin and sets the empty starting state. After
 * that, setCompletionCount stores a count and updateUI turns count and total into a label text, a
 * choice between the completion and completed bars, and one constraint constant. The outlets can
 * be empty, so they are tested before use. The total has to be stored before the count, because
 * only the count triggers an update.
 */
#include "Progress/ProgressBarView.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "GeneralClasses/GlobalFormatters.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ns/NumberFormatter.h"
#include "ui/LayoutConstraint.h"
#include "ui/Nib.h"

namespace {

constexpr const char* kTotalColor = "progressBarBackgroundColor";
constexpr const char* kUnCompletedColor = "progressBarUnCompletedBackgroundColor";
constexpr const char* kCompletedColor = "progressBarCompletedBackgroundColor";
constexpr const char* kInactiveColor = "progressBarInactiveBackgroundColor";
// Corners of half the bar's height.
constexpr std::int64_t kBarLayerTheme = 34;
// The label: theme colour 6, demi-bold medium; custom: theme colour 4, regular extra small.
constexpr std::int64_t kLabelColorIndex = 6;
constexpr std::int64_t kCustomLabelColorIndex = 4;
constexpr std::int64_t kLabelFontStyle = 4;
constexpr std::int64_t kCustomLabelFontStyle = 2;
constexpr std::int64_t kLabelFontSize = 3;
constexpr std::int64_t kCustomLabelFontSize = 1;

// The nib's design: a 240 x 24 view, the bar 160 long and 8 high, centred vertically, the label 8 after it.
constexpr double kDesignWidth = 240;
constexpr double kDesignHeight = 24;
constexpr double kBarLength = 160;
constexpr double kBarHeight = 8;
constexpr double kLabelGap = 8;

// Counts are compared in single precision. Equal non-zero finite counts still divide to exactly 1,
// but whole numbers above 16,777,216 may be rounded before the division.
float floatOf(const ns::Value& value) { return static_cast<float>(value.doubleValue()); }

}  // namespace

// ---- The nib: the total bar with the completion bar over its leading part and the completed bar over all of it,
// the percentage label after it ----

struct ProgressBarViewNib {
    // Builds the view tree and fills the owner's outlets. Those are weak, so the views stay alive
    // only through the returned root, which postInit stores in m_contentView.
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>& owner) {
        auto root = ui::View::create<ZOVView>(ui::Rect(0, 0, kDesignWidth, kDesignHeight));
        // The frames only mirror the design: (24 - 8) / 2 puts the bar at y = 8, and the label
        // gets 240 - 160 - 8 = 72. The constraints below decide the real layout.
        const double barY = (kDesignHeight - kBarHeight) / 2;
        auto total = ui::View::create<ZOVImageView>(ui::Rect(0, barY, kBarLength, kBarHeight));
        auto completion = ui::View::create<ZOVImageView>(ui::Rect(0, barY, 0, kBarHeight));
        auto completed = ui::View::create<ZOVImageView>(ui::Rect(0, barY, kBarLength, kBarHeight));
        auto label = ui::View::create<ZOVLabel>(
            ui::Rect(kBarLength + kLabelGap, 0, kDesignWidth - kBarLength - kLabelGap, kDesignHeight));
        // The order sets the stacking: completion covers total, and completed covers both, so
        // switching alpha is enough to change the look.
        for (const std::shared_ptr<ui::View>& view :
             {std::shared_ptr<ui::View>(total), std::shared_ptr<ui::View>(completion),
              std::shared_ptr<ui::View>(completed), std::shared_ptr<ui::View>(label)}) {
            view->setTranslatesAutoresizingMaskIntoConstraints(false);
            root->addSubview(view);
        }
        auto width = total->widthAnchor().constraintEqualToConstant(kBarLength);
        auto height = total->heightAnchor().constraintEqualToConstant(kBarHeight);
        // Completion width is total width plus this constant, so -160 starts it at 160 - 160 = 0.
        // Progress is later drawn by changing the constant alone.
        auto proportional = completion->widthAnchor().constraintEqualToAnchor(total->widthAnchor(), 1, -kBarLength);
        ui::LayoutConstraint::activateConstraints({
            width,
            height,
            proportional,
            total->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor()),
            total->centerYAnchor().constraintEqualToAnchor(root->centerYAnchor()),
            completion->leadingAnchor().constraintEqualToAnchor(total->leadingAnchor()),
            completion->centerYAnchor().constraintEqualToAnchor(total->centerYAnchor()),
            completion->heightAnchor().constraintEqualToAnchor(total->heightAnchor()),
            completed->topAnchor().constraintEqualToAnchor(total->topAnchor()),
            completed->leadingAnchor().constraintEqualToAnchor(total->leadingAnchor()),
            completed->bottomAnchor().constraintEqualToAnchor(total->bottomAnchor()),
            completed->trailingAnchor().constraintEqualToAnchor(total->trailingAnchor()),
            label->leadingAnchor().constraintEqualToAnchor(total->trailingAnchor(), kLabelGap),
            label->topAnchor().constraintEqualToAnchor(root->topAnchor()),
            label->bottomAnchor().constraintEqualToAnchor(root->bottomAnchor()),
            root->trailingAnchor().constraintGreaterThanOrEqualToAnchor(label->trailingAnchor()),
        });
        // An owner of another type still gets the root view, but no outlets are set.
        if (auto bar = std::dynamic_pointer_cast<ProgressBarView>(owner)) {
            bar->m_totalImageView = total;
            bar->m_completionImageView = completion;
            bar->m_completedImageView = completed;
            bar->m_completionDataLabel = label;
            bar->m_totalImageViewHeightConstaint = height;
            bar->m_totalImageViewWidthConstraint = width;
            bar->m_proportionalCompletionWidthToTotalWidthConstraint = proportional;
        }
        return {root};
    }
};

namespace {
// Registration happens as a side effect of initialising this constant, so the builder can be found
// by name before the first bar is made.
[[maybe_unused]] const bool kProgressBarViewNibRegistered = [] {
    ui::Nib::registerNib(ProgressBarView::xibName(), &ProgressBarViewNib::build);
    return true;
}();
}  // namespace

std::shared_ptr<ns::Bundle> ProgressBarView::getBundle() {
    (void)kProgressBarViewNibRegistered;
    return ZOVNibFactory::mainBundle();
}

// ---- Creation ----

void ProgressBarView::initialize() {
    // The base must run first: its postInit fills the outlets, and commonInit silently skips parts
    // that are absent.
    ZOVView::initialize();
    // A nib's bar waits for its awakeFromNib.
    if (!ui::Nib::isInstantiating()) commonInit();
}

void ProgressBarView::postInit() {
    ZOVView::postInit();
    (void)kProgressBarViewNibRegistered;
    auto nib = ui::Nib::nibWithName(xibName());
    // Without a nib, or when its first object is not a ZOVView, the view simply stays without
    // content.
    if (!nib) return;
    const auto objects = nib->instantiateWithOwner(shared_from_this());
    auto content = objects.empty() ? nullptr : std::dynamic_pointer_cast<ZOVView>(objects.front());
    if (!content) return;
    m_contentView = content;
    // Must be off before pinning, otherwise constraints derived from the frame would compete with
    // the four edge constraints.
    content->setTranslatesAutoresizingMaskIntoConstraints(false);
    addSubview(content);
    ui::LayoutConstraint::activateConstraints({
        content->topAnchor().constraintEqualToAnchor(topAnchor()),
        content->leadingAnchor().constraintEqualToAnchor(leadingAnchor()),
        content->bottomAnchor().constraintEqualToAnchor(bottomAnchor()),
        content->trailingAnchor().constraintEqualToAnchor(trailingAnchor()),
    });
}

void ProgressBarView::awakeFromNib() {
    ZOVView::awakeFromNib();
    commonInit();
}

void ProgressBarView::commonInit() {
    applyLanguage();
    applySkin();
    if (auto completion = completionImageView()) completion->setAlpha(1);
    if (auto completed = completedImageView()) completed->setAlpha(0);
    auto total = totalImageView();
    // Cancels the total bar's current width, leaving the completion bar with no length until a
    // count arrives.
    if (auto proportional = proportionalCompletionWidthToTotalWidthConstraint(); proportional && total)
        proportional->setConstant(-total->frame().size.width);
    setClipsToBounds(true);
    showPercentOf(0);
}

// ---- Skin ----

void ProgressBarView::applySkin() {
    ZOVView::applySkin();
    auto total = totalImageView();
    auto completion = completionImageView();
    auto completed = completedImageView();
    for (const auto& bar : {total, completion, completed}) {
        if (bar) UIViewTheme::applyLayerTheme(bar, kBarLayerTheme);
    }
    if (total) total->applyThemeBackgroundColorName(kTotalColor);
    if (completion) completion->applyThemeBackgroundColorName(kUnCompletedColor);
    if (completed) completed->applyThemeBackgroundColorName(kCompletedColor);
    // A custom label is skipped so that a skin change does not overwrite the style given by
    // setIsCustom.
    if (auto label = completionDataLabel(); label && !m_isCustom) {
        UIViewTheme::applyThemeTextColor(label, kLabelColorIndex);
        label->themeView()->applyFontStyle(kLabelFontStyle, kLabelFontSize);
    }
}

void ProgressBarView::setIsCustom(bool custom) {
    m_isCustom = custom;
    auto label = completionDataLabel();
    if (!custom || !label) return;
    UIViewTheme::applyThemeTextColor(label, kCustomLabelColorIndex);
    label->themeView()->applyFontStyle(kCustomLabelFontStyle, kCustomLabelFontSize);
}

// Only colours change here; alphas, widths and counts stay, so the bar keeps showing the same
// progress.
void ProgressBarView::setIsInactive(bool inactive) {
    m_isInactive = inactive;
    if (auto completion = completionImageView())
        completion->applyThemeBackgroundColorName(inactive ? kInactiveColor : kUnCompletedColor);
    if (auto completed = completedImageView())
        completed->applyThemeBackgroundColorName(inactive ? kInactiveColor : kCompletedColor);
}

void ProgressBarView::removeCompletionDataLabel() {
    if (auto label = completionDataLabel()) label->removeFromSuperview();
    // Cleared explicitly so that later updates skip the label even if something else still holds
    // it.
    m_completionDataLabel.reset();
}

// ---- Counts ----

void ProgressBarView::setCompletionCount(const ns::Value& count) {
    m_completionCount = count;
    if (!m_totalCount.isNil()) updateUI();
}

void ProgressBarView::showPercentOf(double fraction) {
    auto label = completionDataLabel();
    if (!label) return;
    // The formatter receives the fraction, not the percentage: a quarter is passed as 0.25.
    label->setText(GlobalFormatters::decimalPercentFormatter()->stringFromNumber(fraction));
}

// With total 20, count 5 and length 160, the fraction is 0.25, the width 40 and the constant 40 -
// 160 = -120, which makes the completion bar 160 - 120 = 40 wide.
void ProgressBarView::updateUI() {
    const float total = floatOf(m_totalCount);
    const float count = floatOf(m_completionCount);
    auto completion = completionImageView();
    auto completed = completedImageView();
    double width = 0;
    // Read from the constraint rather than the frame, so it is right even before layout has run.
    const double length = totalImageViewWidthConstraint() ? totalImageViewWidthConstraint()->constant() : 0;
    // Keeps zero out of the division; width stays 0, so the constant becomes -length.
    if (total == 0) {
        showPercentOf(0);
    } else {
        const double fraction = static_cast<double>(count / total);
        // The label tells what the bars show: a full bar above the total, an empty one below zero.
        showPercentOf(std::isnan(fraction) ? 0.0 : std::clamp(fraction, 0.0, 1.0));
        // Reached at 20 of 20 and beyond. NaN fails this comparison and is handled as in progress,
        // with zero width.
        if (fraction >= 1) {
            if (completion) completion->setAlpha(0);
            // The completion bar's alpha doubles as the record of the current look, so the bars
            // are switched back only when a count drops below the total after completion.
            if (completed) completed->setAlpha(1);
        } else if (completion && completion->alpha() != 1) {
            completion->setAlpha(1);
            if (completed) completed->setAlpha(0);
        }
        // Not capped above: the completion bar grows past the total bar (behind the completed look); a negative
        // share has no length to draw.
        width = std::isfinite(fraction) ? length * std::max(0.0, fraction) : 0.0;
    }
    // The constraint already adds the total bar's width, so it is subtracted here. A count of 30
    // of 20 gives 240 - 160 = 80.
    if (auto proportional = proportionalCompletionWidthToTotalWidthConstraint())
        proportional->setConstant(width - length);
}

// ---- Class ----

const ns::Class& ProgressBarView::staticClass() {
    // Created once, on first use, with the base class and a factory that makes a bar in code.
    static const ns::Class cls("ProgressBarView", &ZOVView::staticClass(),
                               [] { return ui::View::create<ProgressBarView>(); });
    return cls;
}
const ns::Class& ProgressBarView::objectClass() const { return staticClass(); }
