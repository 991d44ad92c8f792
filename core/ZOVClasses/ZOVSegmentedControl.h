// The themed segmented control: background and tint colours follow the skin, and the title attributes (font and
// foreground colour of the normal state) are rebuilt from the text colour and font themes on every skin change.
//
//     auto seg = ui::View::create<ZOVSegmentedControl>(ui::Rect(0, 0, 300, 32), titles);
//     seg->applyThemeTextColorName("default");
//     seg->applyThemeFontName("labelDefault");
//
// A font-size change alone leaves the title font until the next skin change or apply.
// Ownership: the control owns its engine, which holds it weakly. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "ThemeCategories/UIViewTheme.h"
#include "ThemeCategories/ZOVThemeViewMethods.h"
#include "ui/SegmentedControl.h"

class ZOVSegmentedControl : public ui::SegmentedControl, public UIViewThemeHooks, public ThemeViewMethodsDelegate {
public:
    using ui::SegmentedControl::SegmentedControl;

    std::shared_ptr<ZOVThemeViewMethods> themeView() const override;
    std::shared_ptr<ZOVThemeViewMethods> getThemeView() const override { return m_themeView; }
    std::shared_ptr<ZOVThemeViewMethods> myThemeView() override { return themeView(); }

    void applyThemeTextColorName(const ThemeName& name);
    void applyThemeFontStyle(std::int64_t style, std::int64_t size);
    void applyThemeFontName(const ThemeName& name);
    // The normal state's title attributes from the engine's font and text colour (each when present).
    void refreshAttributedTitle();

    // Setter rule.
    void setBackgroundColor(ui::ColorPtr color);
    void setTintColor(ui::ColorPtr color);

    void themeViewMethodsUpdateCurrentSkin(ZOVThemeViewMethods& engine) override;
    bool respondsToThemeViewMethodsUpdateCurrentFontSize() const override { return false; }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void layoutSubviews() override;

private:
    mutable std::shared_ptr<ZOVThemeViewMethods> m_themeView;
};
