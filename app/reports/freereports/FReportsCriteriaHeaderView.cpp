/*
 * Builds a table header with a caption and a button and styles it for the current theme and
 * language. The nib's build function places both views in the content view and keeps them in weak
 * outlets, which applySkin and applyLanguage lock before use, so a view that is gone is skipped.
 * Static initialisers register the nib and the class at load.
 */
#include "reports/freereports/FReportsCriteriaHeaderView.h"

#include "ThemeCategories/UIFontSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ui/LayoutConstraint.h"
#include "ui/Nib.h"

namespace {

constexpr const char* kHeaderCaptionKey = "labelCriteria";
constexpr const char* kHeaderBackground = "searchBarBackgroundColor";
constexpr const char* kHeaderClearColor = "clearBackgroundColor";
// The criteria panel's text colour on its background, readable in every skin.
constexpr const char* kHeaderCaptionColor = "default";
constexpr std::int64_t kHeaderButtonTintIndex = 6;
constexpr std::int64_t kHeaderButtonTintCategory = 2;
// The border layer along the header's bottom edge, and its colour.
constexpr std::int64_t kHeaderBorderLayerTheme = 11;
constexpr std::int64_t kHeaderBorderColorIndex = 15;

constexpr double kHeaderMargin = 16;
constexpr double kHeaderButtonSide = 44;

}  // namespace

// The caption on the left, the clear button on the right, both centred on the header's height.
struct FReportsCriteriaHeaderViewNib {
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>&) {
        auto header = ui::View::create<FReportsCriteriaHeaderView>();
        auto content = header->contentView();
        auto label = ui::View::create<ZOVLabel>();
        auto button = ui::View::create<ZOVButton>();
        for (const ui::ViewPtr& v : std::vector<ui::ViewPtr>{label, button}) {
            v->setTranslatesAutoresizingMaskIntoConstraints(false);
            content->addSubview(v);
        }
        // The caption's right side is an inequality, so a short caption keeps its own width and a
        // long one is stopped before the button. Counting from the right edge, the margin, the
        // button and the gap take 16 + 44 + 8 = 68 points that the caption cannot enter.
        ui::LayoutConstraint::activateConstraints({
            label->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor(), kHeaderMargin),
            label->centerYAnchor().constraintEqualToAnchor(content->centerYAnchor()),
            label->trailingAnchor().constraintLessThanOrEqualToAnchor(button->leadingAnchor(), -8),
            button->trailingAnchor().constraintEqualToAnchor(content->trailingAnchor(), -kHeaderMargin),
            button->centerYAnchor().constraintEqualToAnchor(content->centerYAnchor()),
            button->widthAnchor().constraintEqualToConstant(kHeaderButtonSide),
            button->heightAnchor().constraintEqualToConstant(kHeaderButtonSide),
        });
        header->m_headerLabel = label;
        header->m_headerButton = button;
        // The base class gets the same label as its title label, so whatever it does to its title
        // acts on this caption and no second label is needed.
        header->setTitleLabel(label);
        return {header};
    }
};

namespace {
const bool kFReportsCriteriaHeaderViewNibRegistered = (FReportsCriteriaHeaderView::registerNib(), true);
[[maybe_unused]] const ns::Class& kFReportsCriteriaHeaderViewClass = FReportsCriteriaHeaderView::staticClass();
}  // namespace

void FReportsCriteriaHeaderView::registerNib() {
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, &FReportsCriteriaHeaderViewNib::build);
        return true;
    }();
    (void)registered;
    (void)kFReportsCriteriaHeaderViewNibRegistered;
}

const ns::Class& FReportsCriteriaHeaderView::staticClass() {
    static const ns::Class cls("FReportsCriteriaHeaderView", &ZOVTableViewHeaderFooterView::staticClass(), [] {
        // The nib has to be known before newFromXib looks for it, and this call ensures that
        // whatever order the static initialisers run in. When it is registered already, the call
        // does nothing more.
        FReportsCriteriaHeaderView::registerNib();
        return std::static_pointer_cast<ns::Object>(
            ZOVTableViewHeaderFooterView::newFromXib<FReportsCriteriaHeaderView>());
    });
    return cls;
}
const ns::Class& FReportsCriteriaHeaderView::objectClass() const { return staticClass(); }

void FReportsCriteriaHeaderView::applySkin() {
    ZOVTableViewHeaderFooterView::applySkin();
    if (auto label = headerLabel()) {
        UIViewTheme::applyThemeTextColorName(label, kHeaderCaptionColor);
        UIViewTheme::applyThemeFontStyle(label, kFontStyleRegular, kFontSizeLarge);
        UIViewTheme::applyThemeBackgroundColorName(label, kHeaderClearColor);
    }
    if (auto button = headerButton()) {
        // A template image in the button's tint.
        button->applyThemeTintColor(kHeaderButtonTintIndex, kHeaderButtonTintCategory);
        button->applyThemeBackgroundColorName(kHeaderClearColor);
        button->applyThemeImageName(kClearImageName, kSearchImageGroup, std::nullopt, ui::ControlStateNormal, true,
                                    true);
    }
    // The colour goes on the content view, the parent of both the caption and the button, so it
    // shows through their clear backgrounds.
    UIViewTheme::applyThemeBackgroundColorName(contentView(), kHeaderBackground);
    UIViewTheme::applyLayerThemeWithColorTheme(contentView(), kHeaderBorderLayerTheme, kHeaderBorderColorIndex);
}

void FReportsCriteriaHeaderView::applyLanguage() {
    // The base class goes first, so the caption key below is the last one applied to the label
    // that the two share.
    ZOVTableViewHeaderFooterView::applyLanguage();
    if (auto label = headerLabel()) label->applyTranslationKey(kHeaderCaptionKey);
    if (auto button = headerButton()) button->applyTranslationKey("");
}
