#include "ZOVNavigationController.h"

#include "SetupClasses/GeneralAppSettingsPlist.h"
#include "ZOVNavigationItemMethods.h"
#include "ZOVViewController.h"
#include "ui/Image.h"
#include "ui/NavigationBar.h"
#include "ui/View.h"

std::shared_ptr<ZOVNavigationController> ZOVNavigationController::createWithRoot(const ui::ViewControllerPtr& root) {
    auto nav = ui::NavigationController::createWithRootViewController<ZOVNavigationController>(root);
    nav->postInit();
    return nav;
}

void ZOVNavigationController::postInit() { refreshSafeAreaInsets(); }

bool ZOVNavigationController::shouldUseCustomNavigationBar() const {
    return GeneralAppSettingsPlist::UseCustomNavigationBar();
}

double ZOVNavigationController::getCurrentNavigationBarHeight() {
    const double custom = GeneralAppSettingsPlist::NavigationBarHeight();
    if (shouldUseCustomNavigationBar() && custom != 0) return custom;
    return navigationBar()->frame().height();
}

void ZOVNavigationController::refreshSafeAreaInsets() {
    if (!shouldUseCustomNavigationBar()) return;
    const double top = isNavigationBarHidden() ? 0 : getCurrentNavigationBarHeight();
    setAdditionalSafeAreaInsets(ui::EdgeInsets{top, 0, 0, 0});
}

void ZOVNavigationController::setNavigationBarHidden(bool hidden, bool animated) {
    ui::NavigationController::setNavigationBarHidden(hidden || m_navigationBarAlwaysHidden, animated);
    // With the custom bar the platform bar stays hidden; the screens' own bar view shows instead.
    if (shouldUseCustomNavigationBar()) navigationBar()->setHidden(true);
    refreshSafeAreaInsets();
}

void ZOVNavigationController::setNavigationBarAlwaysHidden(bool hidden) {
    m_navigationBarAlwaysHidden = hidden;
    setNavigationBarHidden(hidden, false);
}

void ZOVNavigationController::setNavigationBarClear(bool clear) {
    m_navigationBarClear = clear;
    if (!clear) return;
    navigationBar()->setBarTintColor(ui::Color::clearColor());
    if (isViewLoaded()) viewIfLoaded()->setBackgroundColor(ui::Color::clearColor());
}

void ZOVNavigationController::applyBarBackgroundColor(const ui::ColorPtr& color) {
    auto bar = navigationBar();
    // A transparent pixel: the line under the bar disappears.
    auto empty = ui::Image::fromPixels(1, 1, 1, {0});
    bar->setBackgroundImage(nullptr);
    bar->setShadowImage(empty);
    bar->setBarTintColor(color);
}

void ZOVNavigationController::pushViewController(const ui::ViewControllerPtr& controller, bool animated) {
    const auto before = viewControllers().size();
    ui::NavigationController::pushViewController(controller, animated);
    if (viewControllers().size() > before) didPushViewController(controller);
}

ui::ViewControllerPtr ZOVNavigationController::popViewControllerAnimated(bool animated) {
    auto popped = ui::NavigationController::popViewControllerAnimated(animated);
    if (popped) didPopToViewController(topViewController());
    return popped;
}

std::vector<ui::ViewControllerPtr> ZOVNavigationController::popToViewController(const ui::ViewControllerPtr& controller,
                                                                                bool animated) {
    auto popped = ui::NavigationController::popToViewController(controller, animated);
    if (!popped.empty()) didPopToViewController(controller);
    return popped;
}

std::vector<ui::ViewControllerPtr> ZOVNavigationController::popToRootViewControllerAnimated(bool animated) {
    auto popped = ui::NavigationController::popToRootViewControllerAnimated(animated);
    if (!popped.empty()) didPopToViewController(topViewController());
    return popped;
}

void ZOVNavigationController::didPushViewController(const ui::ViewControllerPtr& controller) {
    didShowViewController(controller);
}

void ZOVNavigationController::didPopToViewController(const ui::ViewControllerPtr& controller) {
    didShowViewController(controller);
}

void ZOVNavigationController::didShowViewController(const ui::ViewControllerPtr& controller) {
    auto screen = std::dynamic_pointer_cast<ZOVViewController>(controller);
    if (!screen || m_navigationBarAlwaysHidden) return;
    setNavigationBarHidden(screen->zovNavigationItem()->shouldHideNavigationBar(), false);
}

const ns::Class& ZOVNavigationController::staticClass() {
    static const ns::Class cls("ZOVNavigationController", &ui::NavigationController::staticClass(),
                               [] { return std::make_shared<ZOVNavigationController>(); });
    return cls;
}
const ns::Class& ZOVNavigationController::objectClass() const { return staticClass(); }
