// ZOVNavigationController: the navigation controller of the system's screens. It applies each screen's wish to
// hide the bar when the screen is shown (unless the bar is always hidden), keeps a clear bar clear, colours the
// bar, and reports every push and pop to didPushViewController / didPopToViewController.
//
// Use: auto nav = ZOVNavigationController::createWithRoot(screen); window->setRootViewController(nav);
// Threads: main thread only.
#pragma once

#include <memory>
#include <string>

#include "ui/Color.h"
#include "ui/NavigationController.h"

class ZOVNavigationController : public ui::NavigationController {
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

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    bool m_navigationBarClear{false};
    bool m_navigationBarAlwaysHidden{false};
    std::weak_ptr<ui::View> m_customNavigationBarView;
    std::string m_customNavigationBarTitleKey;

    void layoutCustomBar();

protected:
    void viewWillLayoutSubviews() override;
};
