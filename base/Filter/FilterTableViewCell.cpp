#include "Filter/FilterTableViewCell.h"

#include <vector>

#include "Categories/NSStringTranslationAdditions.h"
#include "Categories/UIViewConstraints.h"
#include "Filter/SelectPeriodObject.h"
#include "GeneralClasses/GlobalMethods.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutPriority.h"
#include "ui/Nib.h"

namespace {

constexpr double kRowSideMargin = 16;
constexpr double kMarkSide = 24;
constexpr double kCaptionMarkGap = 8;
// Tablets start the caption a little further in than phones.
constexpr double kTabletTextLeading = 20;
// The default text colour: the rows sit on the screen's default background.
constexpr std::int64_t kCaptionColor = 0;
constexpr std::int64_t kDisabledTextColor = 10;
constexpr std::int64_t kDisabledBackgroundColor = 14;
constexpr std::int64_t kMarkBorderColor = 8;
constexpr std::int64_t kRoundBorderLayerTheme = 34;

const char* const kArrowImage = "rightArrowButton";
const char* const kArrowTint = "editArrowListColor";
const char* const kCheckImage = "completedImageView";
const char* const kCheckTint = "filterSelectedImageTintColor";
const char* const kCheckBackground = "filterSelectedImageBackgroundColor";

bool isCustomPeriod(const ModelDataPickerObject::Ptr& value) {
    auto period = std::dynamic_pointer_cast<SelectPeriodObject>(value);
    return period && period->isCustomPeriod();
}

}  // namespace

// The nib's layout: the caption from the leading edge, the mark centred at the trailing edge.
struct FilterTableViewCellNib {
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>&) {
        auto cell = ui::View::create<FilterTableViewCell>(ui::Rect(0, 0, 320, 50));
        const auto& content = cell->contentView();
        auto mark = ui::View::create<ZOVImageView>();
        UIViewConstraints::addSubview(
            content, mark,
            ns::Value{
                {"trailing", kRowSideMargin}, {"centerHorizontal", 0}, {"width", kMarkSide}, {"height", kMarkSide}});
        auto label = ui::View::create<ZOVLabel>();
        // A long caption (a custom period with its range) wraps onto a second line of the row.
        label->setNumberOfLines(2);
        UIViewConstraints::addSubview(content, label, ns::Value{{"top", 0}, {"bottom", 0}});
        // The tablet's own leading pin; without it (phones) the caption keeps the plain margin, and never starts
        // before it.
        auto leading = label->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor(), kTabletTextLeading);
        leading->setActive(true);
        auto fallback = label->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor(), kRowSideMargin);
        fallback->setPriority(ui::kLayoutPriorityDefaultLow);
        fallback->setActive(true);
        label->leadingAnchor()
            .constraintGreaterThanOrEqualToAnchor(content->leadingAnchor(), kRowSideMargin)
            ->setActive(true);
        // The caption takes the whole room up to the mark.
        label->trailingAnchor().constraintEqualToAnchor(mark->leadingAnchor(), -kCaptionMarkGap)->setActive(true);
        cell->m_filterImageView = mark;
        cell->m_filterLabel = label;
        cell->m_filterLabelLeadingConstraint = leading;
        return {cell};
    }
};

void FilterTableViewCell::registerNib() {
    static const bool registered = [] {
        ui::Nib::registerNib(xibName(), &FilterTableViewCellNib::build);
        return true;
    }();
    (void)registered;
}

const ns::Class& FilterTableViewCell::staticClass() {
    static const ns::Class cls("FilterTableViewCell", &ZOVTableViewCell::staticClass(),
                               [] { return ui::View::create<FilterTableViewCell>(); });
    return cls;
}

const ns::Class& FilterTableViewCell::objectClass() const { return staticClass(); }

void FilterTableViewCell::applySkin() {
    ZOVTableViewCell::applySkin();
    auto label = filterLabel();
    auto mark = filterImageView();
    if (label) UIViewTheme::applyThemeTextColor(label, kCaptionColor);
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    if (!mark) return;
    if (GlobalMethods::isIphoneDevice()) {
        if (m_filterLabelLeadingConstraint) m_filterLabelLeadingConstraint->setActive(false);
        UIViewTheme::applyLayerThemeWithColorTheme(mark, kRoundBorderLayerTheme, kMarkBorderColor);
    } else {
        mark->setAlpha(0);
        mark->applyThemeBackgroundImageNameUsingRenderingModeTintColorName(kArrowImage, kImageGroupGlobal, kStateMore,
                                                                           kArrowTint, kColorCategoryBack);
    }
    for (std::int64_t state : {kStateSelected, kStateDisabledSelected}) {
        mark->applyThemeBackgroundImageNameUsingRenderingModeTintColorName(kCheckImage, kImageGroupGlobal, state,
                                                                           kCheckTint, kColorCategoryBack);
    }
    mark->applyThemeBackgroundColorName(kCheckBackground, kStateSelected);
    // The normal state shows no check and no fill: without these, a row unselected (or a reused cell) would keep
    // the look of its last selected state, since a state without values of its own changes nothing.
    mark->applyThemeBackgroundImageName(IMAGE_THEME_NAME_NONE, kImageGroupGlobal, kStateUnselected, false);
    mark->applyThemeBackgroundColorName(COLOR_THEME_NONE, kStateUnselected);
    mark->applyThemeBackgroundColor(kDisabledBackgroundColor, kStateDisabled);
    mark->applyThemeBackgroundColor(kDisabledBackgroundColor, kStateDisabledSelected);
    refreshColors();
}

void FilterTableViewCell::setFilterObject(ModelDataPickerObject::Ptr value) {
    m_filterObject = std::move(value);
    showCaption();
    refreshColors();
}

void FilterTableViewCell::showCaption() {
    auto label = filterLabel();
    if (!label) return;
    if (!m_filterObject) {
        label->setText("");
        return;
    }
    std::string caption = m_filterObject->descr();
    if (caption.empty() && !m_filterObject->translationKey().empty())
        caption = NSStringTranslationAdditions::getLanguageTranslationForSelectedKey(m_filterObject->translationKey());
    if (m_isFilterSelected && isCustomPeriod(m_filterObject)) {
        const std::string range =
            std::static_pointer_cast<SelectPeriodObject>(m_filterObject)->getPeriodDescr().string();
        if (!range.empty()) caption += " (" + range + ")";
    }
    label->setText(caption);
}

void FilterTableViewCell::setIsFilterSelected(bool selected) {
    const bool changed = selected != m_isFilterSelected;
    m_isFilterSelected = selected;
    // A custom period's caption shows its range while selected; refreshed also when re-selected with new dates.
    if (isCustomPeriod(m_filterObject)) showCaption();
    if (changed) refreshColors();
}

void FilterTableViewCell::setIsDisabled(bool disabled) {
    if (disabled == m_isDisabled) return;
    m_isDisabled = disabled;
    refreshColors();
}

bool FilterTableViewCell::shouldShowMore() const { return isCustomPeriod(m_filterObject); }

void FilterTableViewCell::refreshColors() {
    auto label = filterLabel();
    auto mark = filterImageView();
    if (m_isDisabled) {
        if (label) UIViewTheme::applyThemeTextColor(label, kDisabledTextColor);
        if (mark) {
            mark->setAlpha(1);
            mark->setCurrentState(m_isFilterSelected ? kStateDisabledSelected : kStateDisabled);
        }
        return;
    }
    if (label) UIViewTheme::applyThemeTextColor(label, kCaptionColor);
    if (mark) mark->setCurrentState(m_isFilterSelected ? kStateSelected : kStateUnselected);
    if (GlobalMethods::isIphoneDevice()) return;
    const bool more = shouldShowMore();
    if (mark) {
        mark->setAlpha(m_isFilterSelected || more ? 1 : 0);
        if (!m_isFilterSelected && more) mark->setCurrentState(kStateMore);
    }
    if (label) UIViewTheme::applyThemeFontStyle(label, m_isFilterSelected ? 4 : 2, 3);
}
