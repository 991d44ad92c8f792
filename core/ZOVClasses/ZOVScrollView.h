// The themed scroll view: its background, border and shadow colours follow the skin until ordinary code sets
// the background colour.
//
//     auto scroll = ui::View::create<ZOVScrollView>(ui::Rect(0, 0, 320, 480));
//     scroll->myThemeView()->applyBackgroundColorThemeName("backgroundDefaultColor");
//
// Ownership: the view owns its engine, which holds it weakly. Main thread only.
#pragma once

#include "ThemeCategories/UIViewTheme.h"
#include "ThemeCategories/ZOVThemeViewMethods.h"
#include "ZOVClasses/ZOVView.h"
#include "ui/ScrollView.h"

class ZOVScrollView : public ui::ScrollView, public UIViewThemeHooks, public ThemeViewMethodsDelegate {
public:
    std::shared_ptr<ZOVThemeViewMethods> themeView() const override;
    std::shared_ptr<ZOVThemeViewMethods> getThemeView() const override { return m_themeView; }
    std::shared_ptr<ZOVThemeViewMethods> myThemeView() override { return themeView(); }

    // ---- Nib factory, as ZOVView's ----
    template <class T = ZOVScrollView>
    static std::shared_ptr<T> newFromXib() {
        return ZOVNibFactory::load<T>(ZOVNibFactory::xibNameOf<T>());
    }
    template <class T = ZOVScrollView>
    static std::shared_ptr<T> newFromXibName(const std::optional<std::string>& name) {
        return ZOVNibFactory::load<T>(name);
    }
    // After loading from a nib: nothing here (a hook of subclasses).
    virtual void postNewFromXib() {}

    // Setter rule.
    void setBackgroundColor(ui::ColorPtr color) override;

    void themeViewMethodsUpdateCurrentSkin(ZOVThemeViewMethods& engine) override;
    bool respondsToThemeViewMethodsUpdateCurrentFontSize() const override { return false; }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    // Refits the layer decorations of the layer themes to the new size.
    void layoutSubviews() override;

private:
    mutable std::shared_ptr<ZOVThemeViewMethods> m_themeView;
};
