// The themed base view of the application's own composite views: it owns a theme engine (created on first use)
// so that its background, border and shadow colours follow the selected skin, drops a colour's theme binding when
// ordinary code sets that colour, and can route touches to marked subviews outside its bounds or restrict them to
// a list of subviews. ZOVContainerView is a themed view that stays clear and keeps the default theme away from its
// subtree.
//
//     class CustomerCard : public ZOVView {
//         void postInit() override { ... build subviews ... }
//         void applySkin() override { ZOVView::applySkin(); ... }
//     };
//     auto card = ui::View::create<CustomerCard>(ui::Rect(0, 0, 300, 120));
//     card->themeView()->applyBackgroundColorThemeName("backgroundDefaultColor");
//
// Subclasses override the hooks postInit (end of creation), postNewFromXib, applySkin, applyLanguage.
// Ownership: the view owns its engine; the engine holds the view weakly. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "ThemeCategories/UIViewTheme.h"
#include "ThemeCategories/ZOVThemeViewMethods.h"
#include "ui/View.h"

class ZOVView : public ui::View, public UIViewThemeHooks, public ThemeViewMethodsDelegate {
public:
    // The engine, created on first use.
    std::shared_ptr<ZOVThemeViewMethods> themeView() const override;
    std::shared_ptr<ZOVThemeViewMethods> getThemeView() const override { return m_themeView; }
    std::shared_ptr<ZOVThemeViewMethods> myThemeView() override { return themeView(); }

    // Hooks.
    virtual void postInit() {}
    // After loading from a nib: applyLanguage, then applySkin.
    virtual void postNewFromXib();
    // The default theme to this view and the subviews that accept it.
    virtual void applySkin();
    virtual void applyLanguage() {}

    // Setter rule: a colour set here by ordinary code drops the background theme binding.
    void setBackgroundColor(ui::ColorPtr color);

    // ---- Touch routing ----
    bool enableTouchOnOutOfBoundsSubviews() const { return m_enableTouchOnOutOfBoundsSubviews; }
    void setEnableTouchOnOutOfBoundsSubviews(bool enable) { m_enableTouchOnOutOfBoundsSubviews = enable; }
    bool enableOutOfBoundsTouch() const { return m_enableOutOfBoundsTouch; }
    // True also stops clipping to the bounds (false leaves clipping alone).
    void setEnableOutOfBoundsTouch(bool enable);
    const std::vector<ui::ViewPtr>& enabledTouchesSubViewsArray() const { return m_enabledTouchesSubViews; }
    // Only these descendants receive touches (elsewhere the superview gets them); an empty list lifts that.
    void enableTouchesOnlyOnSubViews(const std::vector<ui::ViewPtr>& views);
    ui::ViewPtr hitTest(ui::Point point, ui::Event* event) override;

    void themeViewMethodsUpdateCurrentSkin(ZOVThemeViewMethods& engine) override;
    bool respondsToThemeViewMethodsUpdateCurrentFontSize() const override { return false; }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void initialize() override { postInit(); }
    void layoutSubviews() override;

private:
    mutable std::shared_ptr<ZOVThemeViewMethods> m_themeView;
    std::vector<ui::ViewPtr> m_enabledTouchesSubViews;
    bool m_enableTouchOnOutOfBoundsSubviews{false};
    bool m_enableOutOfBoundsTouch{false};
};

// A themed view that stays clear after loading and keeps the default theme away from itself and its subtree.
class ZOVContainerView : public ZOVView {
public:
    void awakeFromNib() override;
    bool shouldApplyDefaultTheme() override { return false; }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();
};

// A container view that hosts the view of a child screen (the panel of the top container, for instance).
class ZOVContainerControllerView : public ZOVContainerView {
public:
    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();
};
