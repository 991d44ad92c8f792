#include "Filter/FilterViewController.h"

#include <algorithm>
#include <set>

#include "BottomPicker/BottomPickerViewController.h"
#include "Categories/UIViewConstraints.h"
#include "DataPicker/DatePickerViewController.h"
#include "Filter/FilterTableViewCell.h"
#include "Filter/SelectPeriodObject.h"
#include "GeneralClasses/GlobalMethods.h"
#include "GeneralClasses/MultiDelegateMethods.h"
#include "HeaderViews/TableViewSectionHeaderView.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVView.h"
#include "ui/Color.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"
#include "ui/LayoutPriority.h"
#include "ui/NavigationController.h"
#include "ui/Nib.h"

namespace {

using Value = FilterViewController::Value;

const char* const kDefaultFilterTitleKey = "labelFilterTitle";
const char* const kApplyCaptionKey = "buttonApplyFilters";
const char* const kSelectAllKey = "buttonSelectAll";
const char* const kUnSelectAllKey = "buttonUnSelectAll";
const char* const kApplyBackgroundColor = "applyFilterButtonBackgroundColor";
const char* const kApplyBarShadowImage = "topShadow";
const char* const kHeaderTextColor = "filterSectionHeaderTextColor";
const char* const kHeaderBackgroundColor = "filterSectionHeaderBackgroundColor";

constexpr std::uint64_t kControlStateSelected = 4;
constexpr std::int64_t kViewBackgroundColor = 5;
constexpr std::int64_t kTitleLineColor = 7;
// The select-all caption sits on the screen's default background: the default text colour. The apply button's
// caption has a colour of its own that reads on the apply colour of each skin.
constexpr std::int64_t kSelectTextColor = 0;
const char* const kApplyTextColor = "applyFilterButtonTextColor";
constexpr std::int64_t kSelectBorderColor = 8;
constexpr std::int64_t kButtonHighlightedColor = 13;
constexpr std::int64_t kButtonDisabledColor = 14;
constexpr std::int64_t kSelectButtonLayerTheme = 31;
constexpr std::int64_t kSeparatorLineColor = 8;
constexpr double kSeparatorLineWidth = 100;
constexpr double kSeparatorLineTrailing = 12;
constexpr double kHeaderTitleBottom = -8;
// The date picker's bottom sheet on phones.
constexpr double kPickerSheetHeight = 550;
constexpr double kPickerSheetSideInset = 4;
constexpr double kPickerSheetTopInset = -999;

// The nib's measures.
constexpr double kSelectBarHeight = 50;
constexpr double kSelectButtonSide = 26;
constexpr double kSelectBarSideMargin = 16;
constexpr double kApplyBarHeight = 70;
constexpr double kApplyButtonInset = 12;
constexpr double kApplyBarShadowHeight = 5;
// The list's own pins give way to the bars' pins while a bar shows.
constexpr ui::LayoutPriority kListFallbackPriority = ui::kLayoutPriorityRequired - 1;

bool containsValue(const FilterArray& values, const Value& value) {
    return std::find(values.begin(), values.end(), value) != values.end();
}

bool sameObjects(const FilterArray& a, const FilterArray& b) {
    return std::set<Value>(a.begin(), a.end()) == std::set<Value>(b.begin(), b.end());
}

// The header's strip lies behind the header's content view, which the list's theming may paint opaque: the strip
// (caption or separator line) is brought in front of it so that it shows.
void keepTitleStripInFront(TableViewSectionHeaderView& header) {
    if (auto strip = header.mainContentView(); strip && strip->superview())
        strip->superview()->bringSubviewToFront(strip.get());
}

std::shared_ptr<SelectPeriodObject> customPeriod(const Value& value) {
    auto period = std::dynamic_pointer_cast<SelectPeriodObject>(value);
    return period && period->isCustomPeriod() ? period : nullptr;
}

}  // namespace

// The nib's tree: the title line on top, the select-all bar under it, the list, and the apply bar (with the shadow
// above it) at the bottom. The list sits under the select-all bar and above the apply bar only while they show.
struct FilterViewControllerNib {
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>& owner) {
        auto screen = std::dynamic_pointer_cast<FilterViewController>(owner);
        auto root = ui::View::create<ZOVView>(ui::Rect(0, 0, 375, 600));
        const auto guide = root->safeAreaLayoutGuide();

        auto line = ui::View::create<ZOVImageView>();
        UIViewConstraints::addSubview(root, line, ns::Value{{"leading", 0}, {"trailing", 0}, {"height", 1}});
        auto top = line->topAnchor().constraintEqualToAnchor(guide->topAnchor(), 0);
        top->setActive(true);

        auto selectBar = ui::View::create<ZOVView>();
        UIViewConstraints::addSubview(root, selectBar,
                                      ns::Value{{"leading", 0}, {"trailing", 0}, {"height", kSelectBarHeight}});
        selectBar->topAnchor().constraintEqualToAnchor(line->bottomAnchor(), 0)->setActive(true);
        auto selectButton = ui::View::create<ZOVButton>();
        UIViewConstraints::addSubview(selectBar, selectButton,
                                      ns::Value{{"trailing", kSelectBarSideMargin},
                                                {"centerHorizontal", 0},
                                                {"width", kSelectButtonSide},
                                                {"height", kSelectButtonSide}});
        auto selectLabel = ui::View::create<ZOVLabel>();
        UIViewConstraints::addSubview(selectBar, selectLabel,
                                      ns::Value{{"leading", kSelectBarSideMargin}, {"top", 0}, {"bottom", 0}});
        selectLabel->trailingAnchor()
            .constraintEqualToAnchor(selectButton->leadingAnchor(), -kSelectBarSideMargin)
            ->setActive(true);

        auto applyBar = ui::View::create<ZOVView>();
        UIViewConstraints::addSubview(root, applyBar,
                                      ns::Value{{"leading", 0}, {"trailing", 0}, {"height", kApplyBarHeight}});
        applyBar->bottomAnchor().constraintEqualToAnchor(guide->bottomAnchor(), 0)->setActive(true);
        auto applyButton = ui::View::create<ZOVButton>();
        auto applyPins = UIViewConstraints::addConstraints(applyBar,
                                                           ns::Value{{"top", kApplyButtonInset},
                                                                     {"bottom", kApplyButtonInset},
                                                                     {"leading", kApplyButtonInset},
                                                                     {"trailing", kApplyButtonInset}},
                                                           (applyBar->addSubview(applyButton), applyButton));
        auto shadow = ui::View::create<ZOVImageView>();
        UIViewConstraints::addSubview(root, shadow,
                                      ns::Value{{"leading", 0}, {"trailing", 0}, {"height", kApplyBarShadowHeight}});
        shadow->bottomAnchor().constraintEqualToAnchor(applyBar->topAnchor(), 0)->setActive(true);

        auto table = ui::View::create<ZOVTableView>();
        UIViewConstraints::addSubview(root, table, ns::Value{{"leading", 0}, {"trailing", 0}});
        // Without the bars the list runs from the title line to the bottom.
        auto underLine = table->topAnchor().constraintEqualToAnchor(line->bottomAnchor(), 0);
        underLine->setPriority(kListFallbackPriority);
        underLine->setActive(true);
        auto toBottom = table->bottomAnchor().constraintEqualToAnchor(guide->bottomAnchor(), 0);
        toBottom->setPriority(kListFallbackPriority);
        toBottom->setActive(true);
        auto underSelectBar = table->topAnchor().constraintEqualToAnchor(selectBar->bottomAnchor(), 0);
        auto aboveApplyBar = table->bottomAnchor().constraintEqualToAnchor(applyBar->topAnchor(), 0);
        // The bars stay above the list where they overlap it while fading.
        root->bringSubviewToFront(shadow.get());
        root->bringSubviewToFront(applyBar.get());

        if (screen) {
            screen->m_filterTableView = table;
            screen->m_applyButton = applyButton;
            screen->m_selectButton = selectButton;
            screen->m_selectLabel = selectLabel;
            screen->m_headerTitleLineImageView = line;
            screen->m_bottomShadowImageView = shadow;
            screen->m_applyButtonContainerView = applyBar;
            screen->m_mainContainerViewTopConstraint = top;
            screen->m_tableViewWithSelectButtonVerticalConstraint = underSelectBar;
            screen->m_tableViewWithApplyButtonVerticalConstraint = aboveApplyBar;
            screen->m_applyButtonConstraintsArray = {applyPins["top"], applyPins["bottom"], applyPins["leading"],
                                                     applyPins["trailing"]};
        }
        return {root};
    }
};

void FilterViewController::registerNibs() {
    static const bool registered = [] {
        ui::Nib::registerNib(xibName(), &FilterViewControllerNib::build);
        FilterTableViewCell::registerNib();
        return true;
    }();
    (void)registered;
}

const ns::Class& FilterViewController::staticClass() {
    static const ns::Class cls("FilterViewController", &ZOVViewController::staticClass(),
                               [] { return FilterViewController::newFromXib(); });
    return cls;
}

const ns::Class& FilterViewController::objectClass() const { return staticClass(); }

void FilterViewController::postInit() {
    ZOVViewController::postInit();
    m_periodsFilterSection = kNotFound;
}

// ---- Screen ----

void FilterViewController::viewDidLoad() {
    ZOVViewController::viewDidLoad();
    auto items = zovNavigationItem();
    items->applyNavigationTitle(m_mainTitle.empty() ? std::string(kDefaultFilterTitleKey) : m_mainTitle);
    if (m_enableListMode) {
        items->addNavigationItemType(ZOVNavigationItemMethods::kBack, m_backButtonTitle);
    } else {
        items->addNavigationItemTypeAsImageButton(ZOVNavigationItemMethods::kClose, GlobalMethods::isIphoneDevice());
    }
    if (auto table = filterTableView()) {
        table->registerNib(FilterTableViewCell::xibName(), FILTER_CELL_IDENTIFIER);
        TableViewSectionHeaderView::registerOnTableView(table, FILTER_HEADER_IDENTIFIER);
        TableViewSectionHeaderView::registerOnTableView(table, FILTER_HEADER_SEPARATOR_IDENTIFIER);
        table->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(filterSelf()));
        table->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(filterSelf()));
        table->hideEmptyCells();
    }
    if (auto apply = applyButton()) {
        std::weak_ptr<FilterViewController> weak = filterSelf();
        apply->addAction(
            [weak](ui::Control& sender, ui::Event*) {
                if (auto self = weak.lock()) self->didApplyButtonTapped(sender.shared_from_this());
            },
            ui::ControlEventTouchUpInside);
    }
    if (auto select = selectButton()) {
        std::weak_ptr<FilterViewController> weak = filterSelf();
        select->addAction(
            [weak](ui::Control& sender, ui::Event*) {
                if (auto self = weak.lock()) self->didSelectButtonTapped(sender.shared_from_this());
            },
            ui::ControlEventTouchUpInside);
    }
    // The apply bar starts hidden.
    if (auto bar = applyButtonContainerView()) bar->setAlpha(0);
    if (auto shadow = bottomShadowImageView()) shadow->setAlpha(0);
    if (m_tableViewWithApplyButtonVerticalConstraint) m_tableViewWithApplyButtonVerticalConstraint->setActive(false);
    // Applied again so that a screen with select-all selects everything when its view loads.
    setEnableSelectAll(m_enableSelectAll);
}

void FilterViewController::viewWillAppear(bool animated) {
    ZOVViewController::viewWillAppear(animated);
    setShouldRefresh(m_shouldRefresh);
    auto nav = navigationController();
    if (!nav) return;
    if (m_shouldHideNavigationBar) nav->setNavigationBarHidden(true, false);
    if (m_shouldAutoResize) {
        double height = kPopoverMinHeight;
        if (auto table = filterTableView()) {
            view()->layoutIfNeeded();
            height = std::max(kPopoverMinHeight,
                              table->contentSize().height + table->frame().origin.y + kPopoverExtraHeight);
        }
        nav->setPreferredContentSize(ui::Size(kPopoverWidth, height));
        m_shouldAutoResize = false;
    }
}

void FilterViewController::applySkin() {
    ZOVViewController::applySkin();
    UIViewTheme::applyThemeBackgroundColor(view(), kViewBackgroundColor);
    auto table = filterTableView();
    auto shadow = bottomShadowImageView();
    auto line = headerTitleLineImageView();
    auto bar = applyButtonContainerView();
    if (GlobalMethods::isIphoneDevice()) {
        if (m_mainContainerViewTopConstraint) m_mainContainerViewTopConstraint->setConstant(0);
        for (const auto& c : m_applyButtonConstraintsArray)
            if (c) c->setConstant(0);
        if (shadow) shadow->removeFromSuperview();
        if (table) table->setCustomSeparatorStyle(ZOVTableView::kSeparatorNone);
        if (line) line->applyThemeBackgroundColor(kTitleLineColor);
    } else {
        if (shadow) {
            shadow->applyThemeBackgroundImageName(kApplyBarShadowImage, kImageGroupGlobal);
            shadow->applyThemeBackgroundImageContentMode(static_cast<std::int64_t>(ui::ViewContentMode::ScaleToFill));
        }
        if (table) table->setCustomSeparatorStyle(ZOVTableView::kSeparatorLine);
        if (bar) UIViewTheme::applyThemeBackgroundColor(bar, kViewBackgroundColor);
        if (line) line->setAlpha(0);
    }
    if (auto apply = applyButton()) {
        apply->applyThemeBackgroundColorName(kApplyBackgroundColor);
        apply->applyThemeBackgroundColor(kButtonDisabledColor, ui::ControlStateDisabled);
        apply->applyThemeBackgroundColor(kButtonHighlightedColor, ui::ControlStateHighlighted);
        apply->applyThemeTextColorName(kApplyTextColor);
        apply->applyTranslationKey(kApplyCaptionKey);
    }
    if (auto label = selectLabel()) UIViewTheme::applyThemeTextColor(label, kSelectTextColor);
    if (auto select = selectButton()) {
        select->applyThemeTextColor(kSelectTextColor);
        UIViewTheme::applyLayerThemeWithColorTheme(select, kSelectButtonLayerTheme, kSelectBorderColor);
        select->applyThemeBackgroundColor(kButtonHighlightedColor, ui::ControlStateHighlighted);
        select->setTitle("", ui::ControlStateNormal);
    }
}

void FilterViewController::setShouldRefresh(bool refresh) {
    m_shouldRefresh = refresh;
    if (refresh && (isViewControllerVisible() || preparingViewControllerVisible())) reloadNow();
}

void FilterViewController::reloadNow() {
    if (auto table = filterTableView()) table->reloadData();
    checkSelectAllButtonStatus();
    m_shouldRefresh = false;
}

// ---- Delegates ----

std::shared_ptr<MultiDelegateMethods> FilterViewController::delegateMethods() {
    if (!m_delegateMethods) m_delegateMethods = MultiDelegateMethods::create();
    return m_delegateMethods;
}

void FilterViewController::addDelegate(const std::shared_ptr<ns::Object>& delegate) {
    delegateMethods()->addDelegate(delegate);
}

void FilterViewController::removeDelegate(const std::shared_ptr<ns::Object>& delegate) {
    delegateMethods()->removeDelegate(delegate);
}

// ---- Configuration ----

void FilterViewController::removeSelections(std::uint64_t section) {
    m_originalSelectedFilters.erase(section);
    m_selectedFilters.erase(section);
    m_defaultSelectedFilters.erase(section);
}

void FilterViewController::applyFilterArray(const FilterArray& values, std::uint64_t section) {
    if (isIgnoredSection(section)) return;
    if (values.empty()) {
        m_filters.erase(section);
    } else {
        m_filters[section] = values;
    }
    m_maxSection = std::max(m_maxSection, section);
    removeSelections(section);
    setShouldRefresh(true);
}

void FilterViewController::applySelectedFilterArray(const FilterArray& values, std::uint64_t section) {
    if (isIgnoredSection(section)) return;
    if (values.empty()) {
        removeSelections(section);
    } else {
        FilterArray selection = isMultiSelectionSection(section) ? values : FilterArray{values.front()};
        m_originalSelectedFilters[section] = selection;
        m_selectedFilters[section] = selection;
        m_defaultSelectedFilters[section] = selection;
    }
    setShouldRefresh(true);
    didVisibleSelectedDictionaryChanged();
}

void FilterViewController::applyHeaderTranslationKey(const std::string& key, std::uint64_t section) {
    if (isIgnoredSection(section)) return;
    if (key.empty()) {
        m_headers.erase(section);
    } else {
        m_headers[section] = key;
    }
    setShouldRefresh(true);
}

void FilterViewController::applyMultiSelection(bool enable, std::uint64_t section) {
    applySettingValue(ns::Value(enable), FILTER_MULTI_SELECTION_KEY, section);
}

void FilterViewController::applyAllowsNoSelection(bool enable, std::uint64_t section) {
    applySettingValue(ns::Value(enable), FILTER_ALLOWS_NO_SELECTION_KEY, section);
}

void FilterViewController::disable(bool disabled, std::uint64_t section) {
    applySettingValue(ns::Value(disabled), FILTER_DISABLE_SECTION_KEY, section);
}

void FilterViewController::hide(bool hidden, std::uint64_t section) {
    if (isIgnoredSection(section)) return;
    applySettingValue(ns::Value(hidden), FILTER_HIDE_SECTION_KEY, section);
    didVisibleSelectedDictionaryChanged();
}

void FilterViewController::applySettingValue(const ns::Value& value, const std::string& key, std::uint64_t section) {
    if (isIgnoredSection(section)) return;
    auto& settings = m_settings[section];
    const auto found = settings.find(key);
    bool changed = false;
    if (value.isNil() || value.isNull()) {
        if (found != settings.end()) {
            settings.erase(found);
            changed = true;
        }
    } else if (found == settings.end()) {
        settings.emplace(key, value);
        changed = true;
    } else {
        changed = !(found->second == value);
        found->second = value;
    }
    if (changed) setShouldRefresh(true);
}

ns::Value FilterViewController::getSettingValueForSettingKey(const std::string& key, std::uint64_t section) const {
    const auto settings = m_settings.find(section);
    if (settings == m_settings.end()) return {};
    const auto found = settings->second.find(key);
    return found == settings->second.end() ? ns::Value() : found->second;
}

bool FilterViewController::settingFlag(const char* key, std::uint64_t section) const {
    const ns::Value value = getSettingValueForSettingKey(key, section);
    return !value.isNil() && !value.isNull() && value.boolValue();
}

bool FilterViewController::allowsNoSelectionSection(std::uint64_t section) const {
    return settingFlag(FILTER_ALLOWS_NO_SELECTION_KEY, section);
}
bool FilterViewController::isMultiSelectionSection(std::uint64_t section) const {
    return settingFlag(FILTER_MULTI_SELECTION_KEY, section);
}
bool FilterViewController::isHiddenSection(std::uint64_t section) const {
    return settingFlag(FILTER_HIDE_SECTION_KEY, section);
}
bool FilterViewController::isDisabledSection(std::uint64_t section) const {
    return settingFlag(FILTER_DISABLE_SECTION_KEY, section);
}

void FilterViewController::applySelectAllButtonTranslationKey(const std::string& key, std::uint64_t state) {
    if (key.empty()) {
        m_translationSelectButton.erase(state);
    } else {
        m_translationSelectButton[state] = key;
    }
}

std::string FilterViewController::getSelectAllButtonTranslationKeyForState(std::uint64_t state) const {
    const auto found = m_translationSelectButton.find(state);
    if (found != m_translationSelectButton.end()) return found->second;
    return state == kControlStateSelected ? kUnSelectAllKey : kSelectAllKey;
}

// ---- Periods ----

void FilterViewController::enablePeriodsFilterAtSection(std::uint64_t section, std::int64_t periodGroup) {
    enablePeriodsFilterAtSection(section, periodGroup, true);
}

void FilterViewController::enablePeriodsFilterAtSection(std::uint64_t section, std::int64_t periodGroup,
                                                        bool selectFirstObject) {
    if (periodGroup == SelectPeriodObject::kNotFound) return;
    FilterArray periods;
    for (auto& period : SelectPeriodObject::getPeriodsPickerArrayForGroup(periodGroup)) periods.push_back(period);
    enablePeriodsFilterAtSection(section, periods, selectFirstObject);
}

void FilterViewController::enablePeriodsFilterAtSection(std::uint64_t section, const FilterArray& periods) {
    enablePeriodsFilterAtSection(section, periods, true);
}

void FilterViewController::enablePeriodsFilterAtSection(std::uint64_t section, const FilterArray& periods,
                                                        bool selectFirstObject) {
    if (isIgnoredSection(section) || isPeriodsFilterEnabled() || periods.empty()) return;
    applyFilterArray(periods, section);
    if (selectFirstObject) applySelectedFilterArray({periods.front()}, section);
    m_periodsFilterSection = section;
}

Value FilterViewController::selectedPeriodFilterObject() const {
    if (!isPeriodsFilterEnabled()) return nullptr;
    const auto found = m_selectedFilters.find(m_periodsFilterSection);
    return found == m_selectedFilters.end() || found->second.empty() ? nullptr : found->second.front();
}

std::optional<FilterArray> FilterViewController::getPeriodsFilterArray() const {
    if (!isPeriodsFilterEnabled()) return std::nullopt;
    return getArrayForSection(m_periodsFilterSection);
}

// ---- Queries ----

std::optional<FilterArray> FilterViewController::getArrayForSection(std::uint64_t section) const {
    const auto found = m_filters.find(section);
    if (found == m_filters.end()) return std::nullopt;
    return found->second;
}

FilterArray& FilterViewController::getSelectedArrayForSection(std::uint64_t section) {
    if (isIgnoredSection(section)) {
        m_scratchSelection.clear();
        return m_scratchSelection;
    }
    return m_selectedFilters[section];
}

std::optional<FilterArray> FilterViewController::getCurrentSelectedArrayForSection(std::uint64_t section) const {
    const auto found = m_selectedFilters.find(section);
    if (found == m_selectedFilters.end() || found->second.empty()) return std::nullopt;
    return found->second;
}

FilterDictionary FilterViewController::getCurrentSelectedDictionaryWithoutHiddenSections() const {
    FilterDictionary visible;
    for (const auto& [section, values] : m_selectedFilters)
        if (!isHiddenSection(section)) visible.emplace(section, values);
    return visible;
}

std::optional<FilterArray> FilterViewController::getTotalItemsFromDictionary(const FilterDictionary& dictionary) {
    FilterArray all;
    for (const auto& [section, values] : dictionary) all.insert(all.end(), values.begin(), values.end());
    if (all.empty()) return std::nullopt;
    return all;
}

bool FilterViewController::isAllSelected() const {
    const auto all = getTotalItemsFiterArray();
    const auto selected = getTotalSelectedItemsFiterArray();
    return (all ? all->size() : 0) == (selected ? selected->size() : 0);
}

bool FilterViewController::isAllSelectedAtSection(std::uint64_t section) const {
    if (isIgnoredSection(section)) return false;
    const auto offered = getArrayForSection(section);
    const auto selected = getCurrentSelectedArrayForSection(section);
    return (offered ? offered->size() : 0) == (selected ? selected->size() : 0);
}

std::uint64_t FilterViewController::getSectionForFilterObject(const Value& value) const {
    for (const auto& [section, values] : m_filters)
        if (containsValue(values, value)) return section;
    return kNotFound;
}

bool FilterViewController::anyValueSelected() const {
    for (const auto& [section, values] : m_selectedFilters)
        if (!values.empty()) return true;
    return false;
}

// ---- Applying and closing ----

bool FilterViewController::haveEqualValuesNewSelectedItemsArray(const FilterArray& current, const FilterArray& applied,
                                                                std::uint64_t) const {
    if (current.size() != applied.size()) return false;
    if (current.empty()) return true;
    // A custom period selected on both sides may hold other dates now.
    for (std::size_t i = 0; i < current.size(); ++i)
        if (current[i] == applied[i] && customPeriod(current[i])) return false;
    return true;
}

bool FilterViewController::shouldShowMoreForSelectedFilterObject(const Value& value) {
    return customPeriod(value) != nullptr;
}

void FilterViewController::applySelectedFilters() {
    FilterDictionary changed;
    for (const auto& [section, offered] : m_filters) {
        (void)offered;
        const auto current = m_selectedFilters.find(section);
        const auto applied = m_originalSelectedFilters.find(section);
        static const FilterArray kEmpty;
        const FilterArray& now = current == m_selectedFilters.end() ? kEmpty : current->second;
        const FilterArray& before = applied == m_originalSelectedFilters.end() ? kEmpty : applied->second;
        bool differs = now.size() != before.size();
        if (!differs && !now.empty())
            differs = !sameObjects(now, before) || !haveEqualValuesNewSelectedItemsArray(now, before, section);
        if (differs && current != m_selectedFilters.end()) changed.emplace(section, now);
    }
    applyFiltersFromDictionary(m_selectedFilters, m_originalSelectedFilters);
    auto self = filterSelf();
    const FilterDictionary current = m_selectedFilters;
    delegateMethods()->forEachDelegate<FilterViewControllerDelegate>([&](FilterViewControllerDelegate& d) {
        d.filterViewControllerDidApplyFilterDictionary(*self, current, changed);
    });
    if (!changed.empty()) didVisibleSelectedDictionaryChanged();
}

void FilterViewController::applyFiltersFromDictionary(const FilterDictionary& source, FilterDictionary& target) {
    const FilterDictionary copy = source;  // the source may be the target
    target = copy;
    enableApplyButton(false);
}

void FilterViewController::applyDefaultSelectedArrayAtSection(std::uint64_t section) {
    if (isIgnoredSection(section) || !didAppearedOnce()) return;
    if (m_enableSingleSelection) m_selectedFilters.clear();
    const auto found = m_defaultSelectedFilters.find(section);
    if (found == m_defaultSelectedFilters.end() || found->second.empty()) {
        m_selectedFilters.erase(section);
    } else {
        m_selectedFilters[section] = found->second;
    }
    applySelectedFilters();
    setShouldRefresh(true);
}

void FilterViewController::applyDefaultSelectedArrays() {
    std::vector<std::uint64_t> sections;
    for (const auto& [section, values] : m_filters) sections.push_back(section);
    for (std::uint64_t section : sections) applyDefaultSelectedArrayAtSection(section);
}

void FilterViewController::willClose() {
    applyFiltersFromDictionary(m_originalSelectedFilters, m_selectedFilters);
    auto self = filterSelf();
    const FilterDictionary restored = m_selectedFilters;
    delegateMethods()->forEachDelegate<FilterViewControllerDelegate>(
        [&](FilterViewControllerDelegate& d) { d.filterViewControllerWillCloseWithFilterDictionary(*self, restored); });
    setShouldRefresh(true);
}

void FilterViewController::didVisibleSelectedDictionaryChanged() {
    auto self = filterSelf();
    const FilterDictionary visible = getCurrentSelectedDictionaryWithoutHiddenSections();
    delegateMethods()->forEachDelegate<FilterViewControllerDelegate>([&](FilterViewControllerDelegate& d) {
        d.filterViewControllerDidChangedVisibleSelectedDictionary(*self, visible);
    });
}

bool FilterViewController::shouldApplySelectedItems() {
    auto self = filterSelf();
    const FilterDictionary current = m_selectedFilters;
    for (const auto& delegate : delegateMethods()->delegatesArray()) {
        auto d = std::dynamic_pointer_cast<FilterViewControllerDelegate>(delegate);
        if (d && !d->filterViewControllerShouldApplyFilterDictionary(*self, current)) return false;
    }
    return true;
}

void FilterViewController::didApplyButtonTapped(const std::shared_ptr<ns::Object>&) {
    if (!shouldApplySelectedItems()) return;
    std::weak_ptr<FilterViewController> weak = filterSelf();
    dismissViewControllerAnimated(true, [weak] {
        if (auto self = weak.lock()) self->applySelectedFilters();
    });
}

void FilterViewController::didBackButtonTapped(const std::shared_ptr<ns::Object>&) {
    if (!shouldApplySelectedItems()) return;
    auto keep = filterSelf();
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
    applySelectedFilters();
}

void FilterViewController::didCloseButtonTapped(const std::shared_ptr<ns::Object>& sender) {
    willClose();
    ZOVViewController::didCloseButtonTapped(sender);
}

bool FilterViewController::popoverPresentationControllerShouldDismissPopover(ui::PopoverPresentationController&) {
    willClose();
    return true;
}

// ---- Select all ----

void FilterViewController::setEnableSelectAll(bool enable) {
    m_enableSelectAll = enable;
    const auto all = getTotalItemsFiterArray();
    const bool shown = enable && all && all->size() > 1;
    if (isViewLoaded()) {
        if (m_tableViewWithSelectButtonVerticalConstraint)
            m_tableViewWithSelectButtonVerticalConstraint->setActive(shown);
        if (auto button = selectButton()) button->setAlpha(shown ? 1 : 0);
        if (auto label = selectLabel()) label->setAlpha(shown ? 1 : 0);
    }
    if (!shown) return;
    for (const auto& [section, values] : m_filters) {
        applyMultiSelection(true, section);
        applyAllowsNoSelection(true, section);
        m_originalSelectedFilters[section] = values;
        m_selectedFilters[section] = values;
        m_defaultSelectedFilters[section] = values;
    }
    checkSelectAllButtonStatus();
}

void FilterViewController::checkSelectAllButtonStatus() {
    auto button = selectButton();
    if (!button || button->alpha() != 1) return;
    selectButtonApplySelection(isAllSelected());
}

void FilterViewController::selectButtonApplySelection(bool selected) {
    if (auto button = selectButton()) button->setSelected(selected);
    if (auto label = selectLabel())
        label->applyTranslationKey(getSelectAllButtonTranslationKeyForState(selected ? kControlStateSelected : 0));
}

void FilterViewController::didSelectButtonTapped(const std::shared_ptr<ns::Object>&) {
    auto button = selectButton();
    const bool allSelected = button && button->isSelected();
    if (!allSelected) {
        for (const auto& [section, values] : m_filters) {
            m_selectedFilters[section] = isMultiSelectionSection(section) ? values : FilterArray{values.front()};
        }
    } else {
        std::vector<std::uint64_t> sections;
        for (const auto& [section, values] : m_selectedFilters) sections.push_back(section);
        for (std::uint64_t section : sections) {
            if (allowsNoSelectionSection(section)) {
                m_selectedFilters.erase(section);
            } else if (auto& values = m_selectedFilters[section]; values.size() > 1) {
                values.resize(1);
            }
        }
    }
    auto table = filterTableView();
    auto label = selectLabel();
    for (const auto& v : std::vector<std::shared_ptr<ui::View>>{table, button, label})
        if (v) v->setAlpha(0);
    selectButtonApplySelection(!allSelected);
    if (table) table->reloadData();
    ui::View::animate(kSelectAllFadeDuration, [table, button, label] {
        for (const auto& v : std::vector<std::shared_ptr<ui::View>>{table, button, label})
            if (v) v->setAlpha(1);
    });
    enableApplyButton(anyValueSelected());
}

// ---- Apply bar ----

bool FilterViewController::isApplyButtonShown() const {
    auto bar = applyButtonContainerView();
    return bar && bar->alpha() == 1;
}

void FilterViewController::enableApplyButton(bool enable) {
    const bool shown = enable && !m_enableListMode;
    auto bar = applyButtonContainerView();
    if (!bar) return;
    const ui::Float target = shown ? 1 : 0;
    if (bar->alpha() == target) return;
    auto table = filterTableView();
    std::optional<ns::IndexPath> selectedRow = table ? table->indexPathForSelectedRow() : std::nullopt;
    if (m_tableViewWithApplyButtonVerticalConstraint) m_tableViewWithApplyButtonVerticalConstraint->setActive(shown);
    auto root = view();
    auto shadow = bottomShadowImageView();
    ui::View::animate(
        kApplyBarAnimationDuration,
        [bar, shadow, root, target] {
            bar->setAlpha(target);
            if (shadow) shadow->setAlpha(target);
            root->layoutIfNeeded();
        },
        [table, selectedRow](bool) {
            if (table && selectedRow) table->scrollToRow(*selectedRow, ui::TableViewScrollPosition::None, true);
        });
}

// ---- List ----

std::int64_t FilterViewController::numberOfSectionsInTableView(ui::TableView&) {
    return static_cast<std::int64_t>(m_maxSection) + 1;
}

std::int64_t FilterViewController::tableViewNumberOfRowsInSection(ui::TableView&, std::int64_t section) {
    const auto s = static_cast<std::uint64_t>(section);
    if (isHiddenSection(s)) return 0;
    const auto found = m_filters.find(s);
    return found == m_filters.end() ? 0 : static_cast<std::int64_t>(found->second.size());
}

std::shared_ptr<ui::TableViewCell> FilterViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                        ns::IndexPath path) {
    auto cell = std::dynamic_pointer_cast<FilterTableViewCell>(table.dequeueReusableCell(FILTER_CELL_IDENTIFIER, path));
    if (!cell) return cell;
    const auto section = static_cast<std::uint64_t>(path.section);
    const auto offered = m_filters.find(section);
    Value value;
    if (offered != m_filters.end() && path.row >= 0 && static_cast<std::size_t>(path.row) < offered->second.size())
        value = offered->second[static_cast<std::size_t>(path.row)];
    cell->setFilterObject(value);
    const auto selected = m_selectedFilters.find(section);
    cell->setIsFilterSelected(value && selected != m_selectedFilters.end() && containsValue(selected->second, value));
    cell->setIsDisabled(isDisabledSection(section));
    return cell;
}

double FilterViewController::heightForHeaderInSection(std::uint64_t section) const {
    if (isHiddenSection(section)) return 0;
    if (m_headers.count(section)) return GlobalMethods::isIphoneDevice() ? kPhoneHeaderHeight : kTabletHeaderHeight;
    if (section == 0) return 0;
    return m_enableSectionSeparator ? kSeparatorHeaderHeight : 0;
}

ui::Float FilterViewController::tableViewHeightForHeaderInSection(ui::TableView&, std::int64_t section) {
    return heightForHeaderInSection(static_cast<std::uint64_t>(section));
}

std::shared_ptr<ui::View> FilterViewController::tableViewViewForHeaderInSection(ui::TableView& table,
                                                                                std::int64_t section) {
    const auto s = static_cast<std::uint64_t>(section);
    if (isHiddenSection(s)) return nullptr;
    const auto caption = m_headers.find(s);
    if (caption != m_headers.end()) {
        auto header = std::dynamic_pointer_cast<TableViewSectionHeaderView>(
            table.dequeueReusableHeaderFooterView(FILTER_HEADER_IDENTIFIER));
        if (!header) return nullptr;
        auto title = header->titleLabel();
        keepTitleStripInFront(*header);
        // A header is styled once, the first time it shows a caption.
        if (title->translationKey().value_or("").empty()) {
            // The caption is written on the strip's own colour.
            title->setBackgroundColor(ui::Color::clearColor());
            if (GlobalMethods::isIphoneDevice()) {
                title->setTextAlignment(ui::TextAlignment::Right);
            } else {
                UIViewTheme::applyThemeTextColorName(title, kHeaderTextColor);
                UIViewTheme::applyThemeFontStyle(title, 2, 3);
                UIViewTheme::applyThemeBackgroundColorName(header->mainContentView(), kHeaderBackgroundColor);
            }
            if (auto top = header->titleLabelTopConstraint()) top->setActive(false);
            if (auto bottom = header->titleLabelBottomConstraint()) bottom->setConstant(kHeaderTitleBottom);
        }
        title->applyTranslationKey(caption->second);
        return header;
    }
    if (s == 0 || !m_enableSectionSeparator) return nullptr;
    auto header = std::dynamic_pointer_cast<TableViewSectionHeaderView>(
        table.dequeueReusableHeaderFooterView(FILTER_HEADER_SEPARATOR_IDENTIFIER));
    if (!header) return nullptr;
    keepTitleStripInFront(*header);
    // The first time: a short line instead of the title.
    if (auto title = header->titleLabel(); title->superview()) {
        title->removeFromSuperview();
        auto line = ui::View::create<ZOVImageView>();
        line->applyThemeBackgroundColor(kSeparatorLineColor);
        UIViewConstraints::addSubview(header->mainContentView(), line,
                                      ns::Value{{"width", kSeparatorLineWidth},
                                                {"height", 1},
                                                {"trailing", kSeparatorLineTrailing},
                                                {"centerhorizontal", 0}});
    }
    return header;
}

std::optional<ns::IndexPath> FilterViewController::indexPathOfValue(const Value& value, std::uint64_t section) const {
    const auto offered = m_filters.find(section);
    if (offered == m_filters.end()) return std::nullopt;
    const auto at = std::find(offered->second.begin(), offered->second.end(), value);
    if (at == offered->second.end()) return std::nullopt;
    return ns::IndexPath::forRow(static_cast<std::int64_t>(at - offered->second.begin()),
                                 static_cast<std::int64_t>(section));
}

void FilterViewController::markCellsOfValues(const FilterArray& values, bool selected) {
    auto table = filterTableView();
    if (!table) return;
    for (const auto& value : values) {
        const auto path = indexPathOfValue(value, getSectionForFilterObject(value));
        if (!path) continue;
        if (auto cell = std::dynamic_pointer_cast<FilterTableViewCell>(table->cellForRowAtIndexPath(*path)))
            cell->setIsFilterSelected(selected);
    }
}

void FilterViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, ns::IndexPath path) {
    table.deselectRow(path, true);
    didSelectFilterAtIndexPath(path);
}

void FilterViewController::didSelectFilterAtIndexPath(ns::IndexPath path) {
    if (path.section < 0 || path.row < 0) return;
    const auto section = static_cast<std::uint64_t>(path.section);
    if (isDisabledSection(section) || isHiddenSection(section)) return;
    const auto offered = m_filters.find(section);
    if (offered == m_filters.end() || static_cast<std::size_t>(path.row) >= offered->second.size()) return;
    const Value value = offered->second[static_cast<std::size_t>(path.row)];
    if (!value) return;

    auto self = filterSelf();
    auto delegates = delegateMethods();
    auto ask = [&](auto&& question) {
        for (const auto& delegate : delegates->delegatesArray()) {
            auto d = std::dynamic_pointer_cast<FilterViewControllerDelegate>(delegate);
            if (d && !question(*d)) return false;
        }
        return true;
    };
    const bool single = m_enableSingleSelection;
    const FilterArray all = single ? getTotalSelectedItemsFiterArray().value_or(FilterArray{}) : FilterArray{};
    const bool needsMore = shouldShowMoreForSelectedFilterObject(value);
    bool changed = false;

    const bool selectPath =
        single ? !containsValue(all, value) : (!containsValue(getSelectedArrayForSection(section), value) || needsMore);
    if (!selectPath) {
        const bool mayEmpty = allowsNoSelectionSection(section) && !single;
        if ((mayEmpty || getSelectedArrayForSection(section).size() >= 2) && ask([&](FilterViewControllerDelegate& d) {
                return d.filterViewControllerShouldUnSelectFilterObject(*self, value, section);
            })) {
            auto& current = getSelectedArrayForSection(section);
            current.erase(std::remove(current.begin(), current.end(), value), current.end());
            markCellsOfValues({value}, false);
            delegates->forEachDelegate<FilterViewControllerDelegate>([&](FilterViewControllerDelegate& d) {
                d.filterViewControllerDidUnSelectFilterObject(*self, value, section);
            });
            changed = true;
        }
    } else {
        if (!isMultiSelectionSection(section) || single) {
            const FilterArray& current = getSelectedArrayForSection(section);
            if (current.empty() && all.empty()) {
                if (needsMore) {
                    changed = true;
                    continueWithMoreInfoForFilterObject(value, nullptr);
                }
            } else {
                const Value previous = single ? all.front() : current.front();
                const std::uint64_t previousSection = single ? getSectionForFilterObject(previous) : section;
                const bool yes =
                    previousSection == kNotFound || ask([&](FilterViewControllerDelegate& d) {
                        return d.filterViewControllerShouldUnSelectFilterObject(*self, previous, previousSection);
                    });
                if (yes && needsMore) continueWithMoreInfoForFilterObject(value, previous);
                if (!yes) {
                    enableApplyButton(false);
                    checkSelectAllButtonStatus();
                    return;
                }
                changed = true;
                FilterArray removed;
                if (single) {
                    for (auto& [s, values] : m_selectedFilters) {
                        removed.insert(removed.end(), values.begin(), values.end());
                        values.clear();
                    }
                } else {
                    auto& values = getSelectedArrayForSection(section);
                    removed = values;
                    values.clear();
                }
                markCellsOfValues(removed, false);
                if (previousSection != kNotFound) {
                    delegates->forEachDelegate<FilterViewControllerDelegate>([&](FilterViewControllerDelegate& d) {
                        d.filterViewControllerDidUnSelectFilterObject(*self, previous, previousSection);
                    });
                }
            }
        }
        if (ask([&](FilterViewControllerDelegate& d) {
                return d.filterViewControllerShouldSelectFilterObject(*self, value, section);
            })) {
            auto& current = getSelectedArrayForSection(section);
            // A custom period tapped again (to pick new dates) stays in the selection once.
            if (!containsValue(current, value)) current.push_back(value);
            markCellsOfValues({value}, true);
            delegates->forEachDelegate<FilterViewControllerDelegate>([&](FilterViewControllerDelegate& d) {
                d.filterViewControllerDidSelectFilterObject(*self, value, section);
            });
            changed = true;
        }
    }
    enableApplyButton(changed && anyValueSelected());
    checkSelectAllButtonStatus();
}

// ---- Custom period ----

void FilterViewController::continueWithMoreInfoForFilterObject(const Value& value, const Value& previous) {
    auto period = customPeriod(value);
    if (!period) return;
    if (auto before = std::dynamic_pointer_cast<SelectPeriodObject>(previous); before && !before->isCustomPeriod())
        period->applyCustomValuesFromDate(before->fromDate(), before->toDate());
    auto picker = period->codeid() == SelectPeriodObject::kCustomDateTimePeriod
                      ? DatePickerViewController::newHorizontalDateTimePickerViewController()
                      : DatePickerViewController::newHorizontalDatePickerViewController();
    if (!picker) return;
    picker->setDelegate(std::static_pointer_cast<DatePickerViewControllerDelegate>(filterSelf()));
    picker->setUserInfoObject(period);
    if (auto from = period->fromDate()) picker->applyInitialValue(ns::Value(*from), 0);
    if (auto to = period->toDate()) picker->applyInitialValue(ns::Value(*to), 1);
    if (GlobalMethods::isIphoneDevice()) {
        if (presentedViewController()) return;
        auto sheet = BottomPickerViewController::newFromXib<BottomPickerViewController>();
        sheet->setDoneButtonAlwaysEnabled(true);
        sheet->loadMyContainerViewController(picker, period->translationKey());
        TopContainerViewController::presentFromBottomVC(
            sheet, filterSelf(), ui::Size(0, kPickerSheetHeight),
            ui::EdgeInsets{kPickerSheetTopInset, kPickerSheetSideInset, kPickerSheetSideInset, kPickerSheetSideInset});
        return;
    }
    auto nav = navigationController();
    if (!nav) return;
    nav->pushViewController(picker, true);
    nav->setNavigationBarHidden(false, true);
    picker->zovNavigationItem()->addNavigationItemType(
        ZOVNavigationItemMethods::kBack, m_mainTitle.empty() ? std::string(kDefaultFilterTitleKey) : m_mainTitle);
    picker->zovNavigationItem()->applyNavigationTitle(period->translationKey());
}

FilterViewController::DatePair FilterViewController::datePairFor(DatePickerViewController& picker,
                                                                 const ns::Value& date, std::uint64_t index) const {
    auto asDate = [](const ns::Value& v) { return v.isDate() ? std::optional<ns::Date>(v.dateValue()) : std::nullopt; };
    if (index == 0) return {asDate(date), asDate(picker.getDateAtIndex(1))};
    if (index == 1) return {asDate(picker.getDateAtIndex(0)), asDate(date)};
    return {};
}

bool FilterViewController::datePickerViewControllerShouldApplyDate(DatePickerViewController& picker,
                                                                   const ns::Value& date, std::uint64_t index) {
    auto period = customPeriod(std::dynamic_pointer_cast<ModelDataPickerObject>(picker.userInfoObject()));
    if (!period) return true;
    const auto [from, to] = datePairFor(picker, date, index);
    if (!from || !to) return true;
    auto self = filterSelf();
    const std::uint64_t section = getSectionForFilterObject(period);
    const std::vector<ns::Date> fromTo{*from, *to};
    for (const auto& delegate : delegateMethods()->delegatesArray()) {
        auto d = std::dynamic_pointer_cast<FilterViewControllerDelegate>(delegate);
        if (d && !d->filterViewControllerShouldApplySelectedValues(*self, fromTo, period, section)) return false;
    }
    return true;
}

void FilterViewController::datePickerViewControllerDidApplyDate(DatePickerViewController& picker, const ns::Value& date,
                                                                std::uint64_t index) {
    auto period = customPeriod(std::dynamic_pointer_cast<ModelDataPickerObject>(picker.userInfoObject()));
    if (!period) return;
    const auto [from, to] = datePairFor(picker, date, index);
    period->applyCustomValuesFromDate(from, to);
    markCellsOfValues({period}, true);
}
