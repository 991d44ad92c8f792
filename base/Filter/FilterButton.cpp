#include "Filter/FilterButton.h"

#include "Categories/NSStringTranslationAdditions.h"
#include "Categories/UIViewConstraints.h"
#include "Filter/SelectPeriodObject.h"
#include "GeneralClasses/GlobalMethods.h"
#include "GeneralClasses/Globals.h"
#include "GeneralClasses/MultiDelegateMethods.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIFontSkin.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVViewController.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/PopoverPresentationController.h"
#include "ui/TextAttributes.h"

namespace {

const char* const kPhoneImage = "filterButton";
const char* const kTabletImage = "downArrowButton";
const char* const kIndicatorColor = "filterButtonIndicatorBackgroundColor";

constexpr std::int64_t kButtonTextColor = 4;
constexpr std::int64_t kNoColor = 999;
constexpr std::int64_t kSeparatorColor = 8;
constexpr std::int64_t kIndicatorBorderColor = 5;
constexpr std::int64_t kIndicatorDisabledColor = 14;
constexpr std::int64_t kIndicatorHighlightedColor = 13;
constexpr std::int64_t kButtonRoundedLayerTheme = 31;
constexpr std::int64_t kBorderLayerTheme = 10;
constexpr std::int64_t kButtonBorderColor = 8;
constexpr std::int64_t kRoundLayerTheme = 34;
constexpr ui::Float kIndicatorBorderWidth = 2;

bool hasCode(const ModelDataPickerObject& value) { return !value.code().empty() || value.codeid().has_value(); }

}  // namespace

const ns::Class& FilterButton::staticClass() {
    static const ns::Class cls("FilterButton", &ZOVButton::staticClass(),
                               [] { return ui::View::create<FilterButton>(); });
    return cls;
}

const ns::Class& FilterButton::objectClass() const { return staticClass(); }

void FilterButton::initialize() {
    ZOVButton::initialize();
    customInit();
}

void FilterButton::customInit() {
    applySkin();
    std::weak_ptr<FilterButton> weak = buttonSelf();
    addAction(
        [weak](ui::Control&, ui::Event*) {
            if (auto self = weak.lock()) self->didButtonTapped();
        },
        ui::ControlEventTouchUpInside);
    setTitle("", ui::ControlStateNormal);
    if (!GlobalMethods::isIphoneDevice()) {
        m_selectedFilterLabel = titleLabel();
        titleLabel()->setNumberOfLines(2);
    }
    for (const char* name : {UpdateLanguageNotif, RefreshLanguageNotif}) {
        m_languageObservers.observe(name, ns::Value(), [weak](const ns::Notification&) {
            auto self = weak.lock();
            if (self && self->m_filterViewController)
                self->checkAndApplySelectedLabelTextForFilterDictionary(
                    self->m_filterViewController->getCurrentSelectedDictionaryWithoutHiddenSections());
        });
    }
}

void FilterButton::applySkin() {
    auto self = buttonSelf();
    ZOVButton::applyTheme(0, self);
    applyThemeTextColor(kButtonTextColor);
    // Title and image are in the inverted text colour, made for the coloured bar or header the button sits on:
    // the default button background would hide them, so the bar shows through.
    setBackgroundColor(ui::Color::clearColor());
    if (GlobalMethods::isIphoneDevice()) {
        applyThemeForegroundImageNameUsingRenderingModeTextColor(kPhoneImage, kImageGroupGlobal, true);
        return;
    }
    applyThemeForegroundImageNameUsingRenderingModeTextColor(kTabletImage, kImageGroupGlobal, true);
    UIViewTheme::applyLayerTheme(self, kButtonRoundedLayerTheme);
    UIViewTheme::applyLayerThemeWithColorTheme(self, kBorderLayerTheme, kButtonBorderColor);
    applyThemeTextColor(kNoColor, ui::ControlStateHighlighted);
    titleLabel()->setAdjustsFontSizeToFitWidth(false);
    setContentEdgeInsets(ui::EdgeInsets{0, 8, 0, 8});
    setImageEdgeInsets(ui::EdgeInsets{0, 8, 0, 0});
    setSemanticContentAttribute(ui::SemanticContentAttribute::ForceRightToLeft);
}

std::shared_ptr<ZOVImageView> FilterButton::indicatorImageview() {
    if (m_indicatorImageview) return m_indicatorImageview;
    const ui::Rect f = frame();
    m_indicatorImageview = ui::View::create<ZOVImageView>(
        ui::Rect(f.origin.x + f.size.width - 2, f.origin.y + 2, kIndicatorSide, kIndicatorSide));
    addSubview(m_indicatorImageview);
    UIViewConstraints::addConstraints(imageView(),
                                      ns::Value{{"alignRight", -4}, {"alignTop", 0}, {"width", 12}, {"height", 12}},
                                      m_indicatorImageview);
    m_indicatorImageview->applyThemeBackgroundColorName(kIndicatorColor, 0);
    m_indicatorImageview->applyThemeBackgroundColor(kIndicatorDisabledColor, 2);
    m_indicatorImageview->applyThemeBackgroundColor(kIndicatorHighlightedColor, 1);
    UIViewTheme::applyLayerThemeWithColorTheme(m_indicatorImageview, kRoundLayerTheme, kIndicatorBorderColor);
    m_indicatorImageview->layer()->setBorderWidth(kIndicatorBorderWidth);
    return m_indicatorImageview;
}

void FilterButton::layoutSubviews() {
    // A two-line title wraps at the room the button leaves it, not at the width of the previous summary.
    if (auto title = titleLabel(); title && m_selectedFilterLabel.lock() == title) {
        const ui::EdgeInsets content = contentEdgeInsets();
        const ui::EdgeInsets image = imageEdgeInsets();
        const ui::Float imageWidth = imageView() && imageView()->image() ? imageView()->image()->size().width : 0;
        title->setPreferredMaxLayoutWidth(bounds().width() - content.left - content.right - imageWidth - image.left -
                                          image.right);
    }
    ZOVButton::layoutSubviews();
}

void FilterButton::setHighlighted(bool highlighted) {
    ZOVButton::setHighlighted(highlighted);
    if (m_indicatorImageview) m_indicatorImageview->setCurrentState(highlighted ? 1 : 0);
}

void FilterButton::setEnabled(bool enabled) {
    ZOVButton::setEnabled(enabled);
    if (m_indicatorImageview) m_indicatorImageview->setCurrentState(enabled ? 0 : 2);
}

void FilterButton::showIndicator(bool show, bool animated) {
    if (!GlobalMethods::isIphoneDevice()) return;
    auto dot = indicatorImageview();
    const ui::Float alpha = show ? 1 : 0;
    if (!animated) {
        dot->setAlpha(alpha);
        return;
    }
    ui::View::animate(kIndicatorAnimationDuration, [dot, alpha] { dot->setAlpha(alpha); });
}

// ---- Wiring ----

std::shared_ptr<FilterViewController> FilterButton::filterViewController() {
    if (!m_filterViewController) {
        m_filterViewController = FilterViewController::newFromXib();
        m_filterViewController->addDelegate(buttonSelf());
    }
    return m_filterViewController;
}

void FilterButton::setDelegate(const std::shared_ptr<ns::Object>& delegate) {
    m_delegate = delegate;
    if (delegate) filterViewController()->addDelegate(delegate);
}

void FilterButton::setZovViewController(const std::shared_ptr<ZOVViewController>& screen) {
    m_zovViewController = screen;
    if (!delegate() && screen) setDelegate(screen);
}

void FilterButton::addFilterViewControllerDelegate(const std::shared_ptr<ns::Object>& delegate) {
    filterViewController()->addDelegate(delegate);
}

// ---- Forwarders ----

void FilterButton::applyFilterArray(const FilterArray& values, std::uint64_t section) {
    filterViewController()->applyFilterArray(values, section);
}
void FilterButton::applySelectedFilterArray(const FilterArray& values, std::uint64_t section) {
    filterViewController()->applySelectedFilterArray(values, section);
}
void FilterButton::applyDefaultSelectedArrayAtSection(std::uint64_t section) {
    filterViewController()->applyDefaultSelectedArrayAtSection(section);
}
void FilterButton::applyDefaultSelectedArrays() { filterViewController()->applyDefaultSelectedArrays(); }
void FilterButton::applyHeaderTranslationKey(const std::string& key, std::uint64_t section) {
    filterViewController()->applyHeaderTranslationKey(key, section);
}
void FilterButton::enableMultiSelection(bool enable, std::uint64_t section) {
    filterViewController()->applyMultiSelection(enable, section);
}
void FilterButton::allowsNoSelection(bool allows, std::uint64_t section) {
    filterViewController()->applyAllowsNoSelection(allows, section);
}
void FilterButton::hide(bool hidden, std::uint64_t section) { filterViewController()->hide(hidden, section); }
void FilterButton::disable(bool disabled, std::uint64_t section) { filterViewController()->disable(disabled, section); }
void FilterButton::applySelectAllButtonTranslationKey(const std::string& key, std::uint64_t state) {
    filterViewController()->applySelectAllButtonTranslationKey(key, state);
}
void FilterButton::enableSelectAll(bool enable) { filterViewController()->setEnableSelectAll(enable); }
void FilterButton::enableSectionSeparator(bool enable) { filterViewController()->setEnableSectionSeparator(enable); }
void FilterButton::enableSingleSelection(bool enable) { filterViewController()->setEnableSingleSelection(enable); }
bool FilterButton::isPeriodsFilterEnabled() { return filterViewController()->isPeriodsFilterEnabled(); }
FilterViewController::Value FilterButton::getSelectedPeriodFilterObject() {
    return filterViewController()->selectedPeriodFilterObject();
}

void FilterButton::enablePeriodsFilterAtSection(std::uint64_t section, const FilterArray& periods) {
    auto filter = filterViewController();
    if (filter->isPeriodsFilterEnabled()) return;
    filter->enablePeriodsFilterAtSection(section, periods);
    if (filter->isPeriodsFilterEnabled()) didPeriodsFilterEnabledAtSection(filter->periodsFilterSection());
}

void FilterButton::enablePeriodsFilterAtSection(std::uint64_t section, std::int64_t periodGroup) {
    auto filter = filterViewController();
    if (filter->isPeriodsFilterEnabled()) return;
    filter->enablePeriodsFilterAtSection(section, periodGroup);
    if (filter->isPeriodsFilterEnabled()) didPeriodsFilterEnabledAtSection(filter->periodsFilterSection());
}

FilterViewController::Value FilterButton::getSelectedFilterObjectAtSection(std::uint64_t section) {
    const auto selected = filterViewController()->getCurrentSelectedArrayForSection(section);
    return selected && selected->size() == 1 ? selected->front() : nullptr;
}

// ---- Presenting ----

void FilterButton::didButtonTapped() {
    auto screen = zovViewController();
    auto filter = m_filterViewController;
    if (!screen || !filter) return;
    if (auto d = std::dynamic_pointer_cast<FilterButtonDelegate>(delegate());
        d && !d->filterButtonShouldPresent(*this, *filter))
        return;
    if (GlobalMethods::isIphoneDevice()) {
        TopContainerViewController::presentFromBottomVC(filter, screen);
        return;
    }
    auto nav = ZOVNavigationController::createWithRoot(filter);
    filter->setShouldHideNavigationBar(true);
    filter->setShouldAutoResize(true);
    nav->setModalPresentationStyle(ui::ModalPresentationStyle::Popover);
    if (auto popover = nav->popoverPresentationController()) {
        popover->setPermittedArrowDirections(ui::PopoverArrowDirectionUp);
        popover->setDelegate(std::static_pointer_cast<ui::PopoverPresentationControllerDelegate>(filter));
        std::shared_ptr<ui::View> source = imageView() ? std::static_pointer_cast<ui::View>(imageView())
                                                       : std::static_pointer_cast<ui::View>(buttonSelf());
        popover->setSourceView(source);
        popover->setSourceRect(source->bounds());
        popover->setBackgroundColor(filter->view()->backgroundColor());
    }
    screen->presentViewController(nav, true, nullptr);
}

// ---- Summary ----

ns::AttributedString FilterButton::summaryForFilterDictionary(const FilterDictionary& visible) const {
    auto label = m_selectedFilterLabel.lock();
    ui::ColorPtr valueColor =
        label && label->textColor() ? label->textColor() : UIColorSkin::colorTheme(kButtonTextColor, 1);
    ui::FontPtr valueFont = label && label->font() ? label->font() : UIFontSkin::fontWithStyle(2, 3);
    ns::Value valueAttributes{{ui::kForegroundColorAttributeName, ns::Value(valueColor)},
                              {ui::kFontAttributeName, ns::Value(valueFont)}};
    ns::Value separatorAttributes{
        {ui::kForegroundColorAttributeName, ns::Value(UIColorSkin::colorTheme(kSeparatorColor, 2))},
        {ui::kFontAttributeName, ns::Value(UIFontSkin::fontWithStyle(4, 5))}};
    const bool severalSections = visible.size() > 1;
    ns::AttributedString summary;
    bool first = true;
    for (const auto& [section, values] : visible) {
        (void)section;
        for (const auto& value : values) {
            if (!value) continue;
            if (!hasCode(*value) && severalSections) continue;
            if (value->translationKey().empty() && value->descr().empty()) continue;
            // A value named by a key is shown in the language of the moment (its description was translated when
            // the value was made).
            std::string text = value->descr();
            if (!value->translationKey().empty()) {
                const std::string translated =
                    NSStringTranslationAdditions::getLanguageTranslationForSelectedKey(value->translationKey());
                if (translated != value->translationKey() || text.empty()) text = translated;
            }
            if (auto period = std::dynamic_pointer_cast<SelectPeriodObject>(value);
                period && period->isCustomPeriod()) {
                const std::string range = period->getPeriodDescr().string();
                if (!range.empty()) text = range;
            }
            if (text.empty()) continue;
            if (!first) summary.append(ns::AttributedString(kSummarySeparator, separatorAttributes));
            summary.append(ns::AttributedString(text, valueAttributes));
            first = false;
        }
    }
    return summary;
}

void FilterButton::checkAndApplySelectedLabelTextForFilterDictionary(const FilterDictionary& visible) {
    if (auto label = selectedFilterLabel()) {
        const ns::AttributedString summary = summaryForFilterDictionary(visible);
        auto d = std::dynamic_pointer_cast<FilterButtonDelegate>(delegate());
        if (!d || d->filterButtonShouldApplyLabelText(*this, summary, visible, *label)) {
            if (label == titleLabel()) {
                setAttributedTitle(summary, ui::ControlStateNormal);
            } else {
                label->setAttributedText(summary);
            }
        }
    }
    bool show = false;
    if (auto filter = m_filterViewController; filter && filter->enableSelectAll()) {
        show = !filter->isAllSelected();
    } else {
        // A section whose selection was emptied is no active filter.
        for (const auto& [section, values] : visible)
            if (!values.empty()) show = true;
    }
    showIndicator(show, false);
}

void FilterButton::filterViewControllerDidApplyFilterDictionary(FilterViewController&, const FilterDictionary&,
                                                                const FilterDictionary& changed) {
    willApplyNewSelectedFilterDictionary(changed);
}

void FilterButton::filterViewControllerDidChangedVisibleSelectedDictionary(FilterViewController&,
                                                                           const FilterDictionary& visible) {
    checkAndApplySelectedLabelTextForFilterDictionary(visible);
}
