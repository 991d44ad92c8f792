#include "ZOVClasses/ZOVTableView.h"

#include <algorithm>

#include "Categories/UIViewConstraints.h"
#include "SetupClasses/GeneralAppSettingsPlist.h"
#include "ns/Log.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVTableViewCell.h"
#include "ZOVClasses/ZOVView.h"
#include "ui/TextAttributes.h"


std::shared_ptr<ZOVThemeViewMethods> ZOVTableView::themeView() const {
    if (!m_themeView) {
        m_themeView = ZOVThemeViewMethods::create(std::const_pointer_cast<ns::Object>(shared_from_this()));
    }
    return m_themeView;
}

ZOVTableView::~ZOVTableView() {
    if (GeneralAppSettingsPlist::DeallocDebug())
        ns::NSLog("DEALLOC TV --> " + objectClass().name() + " (" + m_viewControllerName + ")");
}

void ZOVTableView::initialize() {
    ui::TableView::initialize();
    postInit();
}

void ZOVTableView::postInit() { m_customSeparatorStyle = kSeparatorNotSet; }

void ZOVTableView::applyTheme(std::int64_t type, const std::shared_ptr<ns::Object>& parent) {
    UIViewTheme::applyThemeBase(std::static_pointer_cast<ui::View>(shared_from_this()), type, parent);
    if (type == 0) applyThemeSeparatorColorThemeName(UIColorSkin::getColorThemeNameForIndex(kCellBorderColorIndex));
}

// ---- The no-records message ----

std::shared_ptr<ZOVLabel> ZOVTableView::noResultsLabel() { return m_noResults.label(*this); }

void ZOVTableView::showNoResultsLabel(bool show) { m_noResults.show(*this, show); }

void ZOVTableView::showNoResultsLabelWithMessage(const std::optional<std::string>& key) {
    m_noResults.showWithMessage(*this, key);
}

void ZOVTableView::hideEmptyCells() {
    auto footer = ui::View::create<ZOVView>(ui::Rect());
    UIViewTheme::applyTheme(footer, 0, shared_from_this());
    setTableFooterView(footer);
}

// ---- Custom separators ----

void ZOVTableView::setCustomSeparatorStyle(std::uint64_t style) {
    m_customSeparatorStyle = style;
    setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    for (const auto& cell : m_cells) {
        applyCustomSeparatorStyleToCell(*cell);
        applyCustomSeparatorColorThemeNameToCell(*cell);
    }
}

void ZOVTableView::applyThemeSeparatorColorThemeName(const ThemeName& name) {
    applyThemeSeparatorColorThemeName(name, kColorCategoryBack);
}

void ZOVTableView::applyThemeSeparatorColorTheme(std::int64_t colorIndex, std::int64_t category) {
    applyThemeSeparatorColorThemeName(UIColorSkin::getColorThemeNameForIndex(colorIndex), category);
}

void ZOVTableView::applyThemeSeparatorColorThemeName(const ThemeName& name, std::int64_t category) {
    auto engine = themeView();
    engine->applyColorIdentifier(kSeparatorColorModule, name, category, 0);
    auto color = engine->getColorWithIdentifier(kSeparatorColorModule, 0);
    if (!color) return;
    for (const auto& cell : m_cells) applyCustomSeparatorColorThemeNameToCell(*cell);
    // The engine applies this colour: the setter keeps the binding.
    engine->moduleWithIdentifier(kSeparatorColorModule, true, 0);
    setSeparatorColor(color);
}

void ZOVTableView::addZOVTableViewCell(const std::shared_ptr<ZOVTableViewCell>& cell) {
    if (!cell || std::find(m_cells.begin(), m_cells.end(), cell) != m_cells.end()) return;
    m_cells.push_back(cell);
    applyCustomSeparatorStyleToCell(*cell);
    applyCustomSeparatorColorThemeNameToCell(*cell);
}

void ZOVTableView::applyCustomSeparatorStyleToCell(ZOVTableViewCell& cell) {
    if (m_customSeparatorStyle != kSeparatorNotSet) cell.setCustomSeparatorStyle(m_customSeparatorStyle);
}

void ZOVTableView::applyCustomSeparatorColorThemeNameToCell(ZOVTableViewCell& cell) {
    if (!m_themeView) return;
    if (auto name = m_themeView->getColorThemeNameWithIdentifier(kSeparatorColorModule, 0)) {
        cell.applyCustomSeparatorColorThemeName(name);
    }
}

// ---- Setters and skin ----

void ZOVTableView::setBackgroundColor(ui::ColorPtr color) {
    if (m_themeView) m_themeView->checkAndResetBackgroundColorThemeName();
    ui::TableView::setBackgroundColor(std::move(color));
}

void ZOVTableView::setSeparatorColor(ui::ColorPtr color) {
    if (m_themeView) m_themeView->checkAndResetModuleWithIdentifier(kSeparatorColorModule, 0);
    ui::TableView::setSeparatorColor(std::move(color));
}

void ZOVTableView::themeViewMethodsUpdateCurrentSkin(ZOVThemeViewMethods& engine) {
    if (engine.shouldApplyBackgroundColor()) setBackgroundColor(engine.backgroundColor());
    if (engine.shouldApplyColorWithIdentifier(kSeparatorColorModule, 0)) {
        setSeparatorColor(engine.getColorWithIdentifier(kSeparatorColorModule, 0));
    }
    if (engine.shouldApplyBorderColor()) layer()->setBorderColor(engine.borderColor());
    if (engine.shouldApplyShadowColor()) layer()->setShadowColor(engine.shadowColor());
}

void ZOVTableView::layoutSubviews() {
    ui::TableView::layoutSubviews();
    if (GeneralAppSettingsPlist::DeallocDebug()) m_viewControllerName = ZOVListSupport::owningViewControllerName(*this);
    UIViewTheme::adjustLayerBordersForView(std::static_pointer_cast<ui::View>(shared_from_this()));
}

const ns::Class& ZOVTableView::staticClass() {
    static const ns::Class cls("ZOVTableView", &ui::TableView::staticClass(),
                               [] { return ui::View::create<ZOVTableView>(); });
    return cls;
}

const ns::Class& ZOVTableView::objectClass() const { return staticClass(); }
