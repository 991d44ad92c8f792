// ZOVNavigationController: the navigation controller of the system's screens. It applies each screen's wish to
// hide the bar when the screen is shown (unless the bar is always hidden), keeps a clear bar clear, colours the
// bar, its tint and its view from the skin through its theme object (and again when the skin changes), draws a
// 6-point shadow line under the bar when the settings ask for it, and reports every push and pop to
// didPushViewController / didPopToViewController.
//
// Use: auto nav = ZOVNavigationController::createWithRoot(screen); window->setRootViewController(nav);
//      nav->applyThemeBarBackgroundColor(2);    // by colour index, or applyThemeBarBackgroundColorName("...")
// Ownership: the controller owns its theme object (which refers to it weakly); the shadow line and the custom bar
// view are owned by the view they are added to. Threads: main thread only.
#pragma once

#include <memory>
#include <string>

#include "ThemeCategories/ZOVThemeViewMethods.h"
#include "ui/Color.h"
#include "ui/NavigationController.h"

class ZOVImageView;

class ZOVNavigationController : public ui::NavigationController, public ThemeViewMethodsDelegate {
public:
    ZOVNavigationController() = default;

    // A navigation controller (postInit done) whose stack is the root screen.
    static std::shared_ptr<ZOVNavigationController> createWithRoot(const ui::ViewControllerPtr& root);
    virtual void postInit();

    bool navigationBarClear() const { return m_navigationBarClear; }
    void setNavigationBarClear(bool clear);
    bool navigationBarAlwaysHidden() const { return m_navigationBarAlwaysHidden; }
    void setNavigationBarAlwaysHidden(bool hidden);
    // Hidden when asked or always hidden.
    void setNavigationBarHidden(bool hidden, bool animated) override;
    using ui::NavigationController::setNavigationBarHidden;

    // Whether the system's own bar view replaces the platform bar ("CustomNavigationBarHeight" above 0).
    virtual bool shouldUseCustomNavigationBar() const;
    // The custom bar's height when in use, else the platform bar's.
    double getCurrentNavigationBarHeight();
    // With the custom bar, the top additional safe-area inset is the bar height while shown, else 0.
    void refreshSafeAreaInsets();
    // The bar gets an empty background image and shadow image and the colour.
    void applyBarBackgroundColor(const ui::ColorPtr& color);

    void pushViewController(const ui::ViewControllerPtr& controller, bool animated) override;
    ui::ViewControllerPtr popViewControllerAnimated(bool animated) override;
    std::vector<ui::ViewControllerPtr> popToViewController(const ui::ViewControllerPtr& controller,
                                                           bool animated) override;
    std::vector<ui::ViewControllerPtr> popToRootViewControllerAnimated(bool animated) override;
    virtual void didPushViewController(const ui::ViewControllerPtr& controller);
    virtual void didPopToViewController(const ui::ViewControllerPtr& controller);
    // Shows or hides the bar as the screen's navigation items ask.
    void didShowViewController(const ui::ViewControllerPtr& controller);

    // ---- Custom bar ----
    // With the custom bar and a screen of the system: on a push onto at least one screen, a back item (titled
    // with the key of the screen below) when the screen's items want one; then the screen's bar view is shown.
    void checkAndApplyCustomNavigationBarForViewController(const ui::ViewControllerPtr& controller, bool fromPush);
    // Replaces the shown custom bar view (null: none) and remembers the title key.
    void applyCustomNavigationBarView(const std::shared_ptr<ui::View>& view, const std::string& titleKey);
    // The platform bar gives way to the custom one.
    void hideNavBar();
    std::shared_ptr<ui::View> customNavigationBarView() const { return m_customNavigationBarView.lock(); }
    const std::string& customNavigationBarTitleKey() const { return m_customNavigationBarTitleKey; }

    // ---- Theme ----
    // The theme object, made on first use with the controller as object and theme parent.
    std::shared_ptr<ZOVThemeViewMethods> themeView() const override;
    // The skin's tint (index 1 of the font colours), bar colour (index 2), view colour (index 3), and a clear bar
    // kept clear. Runs when the view loads.
    void applySkin();
    // The bar's tint, when the name resolves in the category.
    void applyThemeTintColor(std::int64_t colorIndex, std::int64_t category);
    void applyThemeTintColorName(const ThemeName& name, std::int64_t category);
    // The view's background; a skin without "navigationBackgroundColor" gives "navigationBarBackgroundColor".
    void applyThemeBackgroundColor(std::int64_t colorIndex);
    void applyThemeBackgroundColorName(const ThemeName& name);
    // The bar's colour (through applyBarBackgroundColor); a skin without "navigationBarBackgroundColor" gives
    // "navigationBackgroundColor".
    void applyThemeBarBackgroundColor(std::int64_t colorIndex);
    void applyThemeBarBackgroundColorName(const ThemeName& name);
    // The skin changed: the recorded view, tint and bar colours are applied again.
    void themeViewMethodsUpdateCurrentSkin(ZOVThemeViewMethods& engine) override;
    bool respondsToThemeViewMethodsUpdateCurrentFontSize() const override { return false; }

    // ---- Shadow line under the bar ----
    // Adds the 6-point "topShadow" line under the custom bar view (when it is in a view hierarchy) or the platform
    // bar; when that has no superview yet, the line is added at the next will-appear. Nothing when present.
    void addTopShadowImageViewBelowNavigationBar();
    void removeTopShadowImageViewBelowNavigationBar();
    std::shared_ptr<ZOVImageView> navBarBottomShadowImageView() const { return m_navBarBottomShadowImageView.lock(); }
    bool shouldAddNavigatioBarBottomShadow() const { return m_shouldAddNavigatioBarBottomShadow; }
    static constexpr double kShadowLineHeight = 6;

    // ---- One-off transitions for pushes and pops made without the platform animation ----
    // A reveal from the left (0.45 s, ease in and out) / a move-in from the right (0.4 s, ease in), kept on the
    // view's layer under the transition key, so that the next change of the view's content animates that way.
    void addAnimationLayerToPopViewController();
    void addAnimationLayerToPushViewController();

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    bool m_navigationBarClear{false};
    bool m_navigationBarAlwaysHidden{false};
    bool m_shouldAddNavigatioBarBottomShadow{false};
    mutable std::shared_ptr<ZOVThemeViewMethods> m_themeView;
    std::weak_ptr<ZOVImageView> m_navBarBottomShadowImageView;
    std::weak_ptr<ui::View> m_customNavigationBarView;
    std::string m_customNavigationBarTitleKey;

    void layoutCustomBar();
    void layoutShadowLine();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillLayoutSubviews() override;
    void viewDidLayoutSubviews() override;
};
