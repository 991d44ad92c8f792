// The themed table view, base of every list of the application: its background, separator, border and shadow
// colours follow the skin; it lays a themed "no records" message over itself when asked; it can hide the empty
// rows below the last one; and it pushes one custom separator style (a line, a shadow strip, a sized strip or
// none) and the separator colour theme to every themed cell that registered with it (ZOVTableViewCell registers
// itself on its first layout inside the table).
//
//     auto list = ui::View::create<ZOVTableView>(frame);
//     list->setCustomSeparatorStyle(ZOVTableView::kSeparatorLine);
//     list->showNoResultsLabelWithMessage("messageNoResults");
//
// Ownership: the table owns its engine, its message label and its registered cells (which hold it weakly).
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ThemeCategories/UIViewTheme.h"
#include "ThemeCategories/ZOVThemeViewMethods.h"
#include "ZOVClasses/ZOVListSupport.h"
#include "ui/TableView.h"

class ZOVLabel;
class ZOVTableViewCell;

class ZOVTableView : public ui::TableView, public UIViewThemeHooks, public ThemeViewMethodsDelegate {
public:
    // Custom separator styles (the table's and the cells').
    static constexpr std::uint64_t kSeparatorNotSet = std::uint64_t(INT64_MAX);
    static constexpr std::uint64_t kSeparatorNone = 10;
    static constexpr std::uint64_t kSeparatorLine = 11;
    static constexpr std::uint64_t kSeparatorShadow = 12;
    // The theme module of the separator colour.
    static constexpr const char* kSeparatorColorModule = "SeparatorColor";
    // The colour index of cell borders ("cellBorderColor").
    static constexpr std::int64_t kCellBorderColorIndex = 15;
    static constexpr double kNoResultsFadeDuration = 0.3;

    explicit ZOVTableView(ui::TableViewStyle style = ui::TableViewStyle::Plain) : ui::TableView(style) {}
    ~ZOVTableView() override;

    std::shared_ptr<ZOVThemeViewMethods> themeView() const override;
    std::shared_ptr<ZOVThemeViewMethods> getThemeView() const override { return m_themeView; }
    std::shared_ptr<ZOVThemeViewMethods> myThemeView() override { return themeView(); }

    // Run by every way of creating the table: the custom separator style is not set.
    virtual void postInit();
    // The default theme of an enclosing view is not carried into the table's subviews: cells theme themselves.
    bool shouldApplyDefaultThemeToSubViews() override { return false; }
    // The base theme; type 0 also takes the separator colour of "cellBorderColor".
    void applyTheme(std::int64_t type, const std::shared_ptr<ns::Object>& parent) override;

    // ---- The no-records message ----
    // Created on first use, in the table's superview just above the table and pinned to its edges (without a
    // superview it is made but not placed).
    std::shared_ptr<ZOVLabel> noResultsLabel();
    // Fades the message in (created when needed) or out (never created for that) over 0.3 seconds.
    void showNoResultsLabel(bool show);
    // A key neither absent nor empty replaces the message's translation key; then the message is shown.
    void showNoResultsLabelWithMessage(const std::optional<std::string>& key);
    // An empty zero-size table footer, so that no empty rows show below the last one.
    void hideEmptyCells();

    // ---- Custom separators ----
    std::uint64_t customSeparatorStyle() const { return m_customSeparatorStyle; }
    // Stores the style, switches the table's own separators off and restyles every registered cell.
    void setCustomSeparatorStyle(std::uint64_t style);
    void applyThemeSeparatorColorThemeName(const ThemeName& name);
    void applyThemeSeparatorColorTheme(std::int64_t colorIndex, std::int64_t category);
    // Records the separator colour module for status 0; when the skin resolves it, every registered cell takes
    // the name and the table takes the colour.
    void applyThemeSeparatorColorThemeName(const ThemeName& name, std::int64_t category);
    // Registers a cell once (null or already registered: ignored) and gives it the style and colour name.
    void addZOVTableViewCell(const std::shared_ptr<ZOVTableViewCell>& cell);
    void applyCustomSeparatorStyleToCell(ZOVTableViewCell& cell);
    void applyCustomSeparatorColorThemeNameToCell(ZOVTableViewCell& cell);
    const std::vector<std::shared_ptr<ZOVTableViewCell>>& zovTableViewCellsMutableArray() const { return m_cells; }
    // The class name of the owning screen, recorded at layout while the dealloc trace is on.
    const std::string& viewControllerName() const { return m_viewControllerName; }

    // Setter rules: a colour set by ordinary code drops its theme binding.
    void setBackgroundColor(ui::ColorPtr color) override;
    void setSeparatorColor(ui::ColorPtr color) override;

    void themeViewMethodsUpdateCurrentSkin(ZOVThemeViewMethods& engine) override;
    bool respondsToThemeViewMethodsUpdateCurrentFontSize() const override { return false; }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void initialize() override;
    void layoutSubviews() override;

private:
    mutable std::shared_ptr<ZOVThemeViewMethods> m_themeView;
    ZOVNoResultsMessage m_noResults;
    std::string m_viewControllerName;
    std::vector<std::shared_ptr<ZOVTableViewCell>> m_cells;
    std::uint64_t m_customSeparatorStyle{kSeparatorNotSet};
};
