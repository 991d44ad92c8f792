#include "ZOVNavigationController.h"

#include <algorithm>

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

void ZOVNavigationController::postInit() {
    refreshSafeAreaInsets();
    // The root screen shows its bar as a pushed one would, without a back item.
    if (auto root = topViewController()) {
        didShowViewController(root);
        checkAndApplyCustomNavigationBarForViewController(root, false);
    }
}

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
    const bool hide = hidden || m_navigationBarAlwaysHidden;
    ui::NavigationController::setNavigationBarHidden(hide, animated);
    if (auto custom = customNavigationBarView()) custom->setHidden(hide);
    if (!hide && shouldUseCustomNavigationBar()) hideNavBar();
    refreshSafeAreaInsets();
}

void ZOVNavigationController::hideNavBar() { navigationBar()->setHidden(true); }

void ZOVNavigationController::applyCustomNavigationBarView(const std::shared_ptr<ui::View>& view,
                                                           const std::string& titleKey) {
    m_customNavigationBarTitleKey = titleKey;
    if (auto old = customNavigationBarView()) old->removeFromSuperview();
    m_customNavigationBarView.reset();
    if (!view) return;
    if (m_navigationBarClear) view->setBackgroundColor(ui::Color::clearColor());
    auto holder = navigationBar()->superview();
    if (!holder) holder = this->view();
    if (view->superview()) view->removeFromSuperview();
    holder->addSubview(view);
    m_customNavigationBarView = view;
    view->setHidden(isNavigationBarHidden());
    layoutCustomBar();
    hideNavBar();
}

void ZOVNavigationController::layoutCustomBar() {
    auto custom = customNavigationBarView();
    auto holder = custom ? custom->superview() : nullptr;
    if (!holder) return;
    // Along the top of the content, below what the window covers.
    const double top = std::max<double>(0, holder->safeAreaInsets().top - additionalSafeAreaInsets().top);
    custom->setFrame(ui::Rect(0, top, holder->bounds().width(), getCurrentNavigationBarHeight()));
    custom->setNeedsLayout();
}

void ZOVNavigationController::viewWillLayoutSubviews() {
    ui::NavigationController::viewWillLayoutSubviews();
    layoutCustomBar();
}

void ZOVNavigationController::checkAndApplyCustomNavigationBarForViewController(const ui::ViewControllerPtr& controller,
                                                                                bool fromPush) {
    auto screen = std::dynamic_pointer_cast<ZOVViewController>(controller);
    if (!screen || !shouldUseCustomNavigationBar()) return;
    auto items = screen->zovNavigationItem();
    if (fromPush && viewControllers().size() >= 2 && items->shouldAddBackButton()) {
        items->addNavigationItemType(ZOVNavigationItemMethods::kBack, m_customNavigationBarTitleKey);
    }
    applyCustomNavigationBarView(items->navigationBarView(), items->titleKey());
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
    checkAndApplyCustomNavigationBarForViewController(controller, true);
}

void ZOVNavigationController::didPopToViewController(const ui::ViewControllerPtr& controller) {
    didShowViewController(controller);
    checkAndApplyCustomNavigationBarForViewController(controller, false);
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
