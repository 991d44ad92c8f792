#include "ZOVNavigationController.h"

#include <algorithm>

#include "SetupClasses/GeneralAppSettingsPlist.h"
#include "ThemeCategories/ColorSkinIndexes.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVImageView.h"
#include "ZOVNavigationItemMethods.h"
#include "ZOVViewController.h"
#include "ui/Animation.h"
#include "ui/Image.h"
#include "ui/Layer.h"
#include "ui/NavigationBar.h"
#include "ui/View.h"

namespace {

// Colour indexes of the skin's navigation colours.
constexpr std::int64_t kBarBackgroundColorIndex = 2;  // "navigationBarBackgroundColor"
constexpr std::int64_t kBackgroundColorIndex = 3;     // "navigationBackgroundColor"
// The theme identifier of the bar colour.
constexpr const char* kBarBackgroundColorIdentifier = "BarBackgroundColor";

ThemeName colorName(std::int64_t index) { return UIColorSkin::getColorThemeNameForIndex(index); }

}  // namespace

std::shared_ptr<ZOVNavigationController> ZOVNavigationController::createWithRoot(const ui::ViewControllerPtr& root) {
    auto nav = ui::NavigationController::createWithRootViewController<ZOVNavigationController>(root);
    nav->postInit();
    return nav;
}

void ZOVNavigationController::postInit() {
    refreshSafeAreaInsets();
    m_shouldAddNavigatioBarBottomShadow =
        shouldUseCustomNavigationBar() && GeneralAppSettingsPlist::NavigationBarBottomShadow();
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
    if (auto shadow = navBarBottomShadowImageView()) shadow->setHidden(hide);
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
    if (!isNavigationBarHidden() && m_shouldAddNavigatioBarBottomShadow) addTopShadowImageViewBelowNavigationBar();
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
    layoutShadowLine();
}

// The bar may have moved while the content was laid out (safe area, hidden state): the line follows it.
void ZOVNavigationController::viewDidLayoutSubviews() {
    ui::NavigationController::viewDidLayoutSubviews();
    layoutShadowLine();
}

void ZOVNavigationController::viewDidLoad() {
    ui::NavigationController::viewDidLoad();
    applySkin();
}

void ZOVNavigationController::viewWillAppear(bool animated) {
    ui::NavigationController::viewWillAppear(animated);
    if (m_shouldAddNavigatioBarBottomShadow) addTopShadowImageViewBelowNavigationBar();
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
    // Forgotten, so that a skin change does not colour a clear bar again.
    themeView()->applyColorIdentifier(kBarBackgroundColorIdentifier, std::nullopt, kThemeNotFound,
                                      THEME_DEFAULT_STATUS);
    themeView()->applyColorIdentifier(THEME_MODULE_BACKGROUND_COLOR, std::nullopt, kThemeNotFound,
                                      THEME_DEFAULT_STATUS);
    if (isViewLoaded()) viewIfLoaded()->setBackgroundColor(ui::Color::clearColor());
    if (auto custom = customNavigationBarView()) custom->setBackgroundColor(ui::Color::clearColor());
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

// ---- Theme ----

std::shared_ptr<ZOVThemeViewMethods> ZOVNavigationController::themeView() const {
    if (!m_themeView) {
        auto self = std::const_pointer_cast<ns::Object>(shared_from_this());
        m_themeView = ZOVThemeViewMethods::create(self);
        m_themeView->setThemeParentObject(self);
    }
    return m_themeView;
}

void ZOVNavigationController::applySkin() {
    applyThemeTintColor(colorindex::kNavigationItemDefault, kColorCategoryFont);
    applyThemeBarBackgroundColor(kBarBackgroundColorIndex);
    applyThemeBackgroundColor(kBackgroundColorIndex);
    // A transparent bar stays transparent.
    setNavigationBarClear(m_navigationBarClear);
}

void ZOVNavigationController::applyThemeTintColor(std::int64_t colorIndex, std::int64_t category) {
    applyThemeTintColorName(colorName(colorIndex), category);
}

void ZOVNavigationController::applyThemeTintColorName(const ThemeName& name, std::int64_t category) {
    auto engine = themeView();
    engine->applyTintColorThemeName(name, category);
    if (ui::ColorPtr color = engine->tintColor()) navigationBar()->setTintColor(color);
}

void ZOVNavigationController::applyThemeBackgroundColor(std::int64_t colorIndex) {
    applyThemeBackgroundColorName(colorName(colorIndex));
}

void ZOVNavigationController::applyThemeBackgroundColorName(const ThemeName& name) {
    auto engine = themeView();
    engine->applyBackgroundColorThemeName(name);
    ui::ColorPtr color = engine->backgroundColor();
    if (!color && name && name == colorName(kBackgroundColorIndex)) {
        engine->applyBackgroundColorThemeName(colorName(kBarBackgroundColorIndex));
        color = engine->backgroundColor();
    }
    if (color) view()->setBackgroundColor(color);
}

void ZOVNavigationController::applyThemeBarBackgroundColor(std::int64_t colorIndex) {
    applyThemeBarBackgroundColorName(colorName(colorIndex));
}

void ZOVNavigationController::applyThemeBarBackgroundColorName(const ThemeName& name) {
    auto engine = themeView();
    engine->applyColorIdentifier(kBarBackgroundColorIdentifier, name, kColorCategoryBack, THEME_DEFAULT_STATUS);
    ui::ColorPtr color = engine->getColorWithIdentifier(kBarBackgroundColorIdentifier, THEME_DEFAULT_STATUS);
    if (!color && name && name == colorName(kBarBackgroundColorIndex)) {
        engine->applyColorIdentifier(kBarBackgroundColorIdentifier, colorName(kBackgroundColorIndex),
                                     kColorCategoryBack, THEME_DEFAULT_STATUS);
        color = engine->getColorWithIdentifier(kBarBackgroundColorIdentifier, THEME_DEFAULT_STATUS);
    }
    if (color) applyBarBackgroundColor(color);
}

void ZOVNavigationController::themeViewMethodsUpdateCurrentSkin(ZOVThemeViewMethods& engine) {
    if (engine.shouldApplyBackgroundColor() && isViewLoaded())
        viewIfLoaded()->setBackgroundColor(engine.backgroundColor());
    if (engine.shouldApplyTintColor()) navigationBar()->setTintColor(engine.tintColor());
    if (engine.shouldApplyColorWithIdentifier(kBarBackgroundColorIdentifier, THEME_DEFAULT_STATUS)) {
        applyBarBackgroundColor(engine.getColorWithIdentifier(kBarBackgroundColorIdentifier, THEME_DEFAULT_STATUS));
    }
}

// ---- Shadow line ----

void ZOVNavigationController::addTopShadowImageViewBelowNavigationBar() {
    if (navBarBottomShadowImageView()) return;
    std::shared_ptr<ui::View> anchor = customNavigationBarView();
    if (!anchor || !anchor->superview()) anchor = navigationBar();
    auto holder = anchor->superview();
    if (!holder) {
        // Not in a view hierarchy yet: the next will-appear tries again.
        m_shouldAddNavigatioBarBottomShadow = true;
        return;
    }
    auto shadow = ui::View::create<ZOVImageView>(
        ui::Rect(anchor->frame().minX(), getCurrentNavigationBarHeight(), anchor->frame().width(), kShadowLineHeight));
    shadow->myThemeView()->setThemeParentObject(shared_from_this());
    UIViewTheme::applyTheme(shadow, 0, shared_from_this());
    UIViewTheme::applyThemeBackgroundImageName(shadow, "topShadow", kImageGroupGlobal);
    holder->addSubview(shadow);
    m_navBarBottomShadowImageView = shadow;
    shadow->setHidden(isNavigationBarHidden());
    m_shouldAddNavigatioBarBottomShadow = false;
    layoutShadowLine();
}

void ZOVNavigationController::removeTopShadowImageViewBelowNavigationBar() {
    if (auto shadow = navBarBottomShadowImageView()) shadow->removeFromSuperview();
    m_navBarBottomShadowImageView.reset();
    m_shouldAddNavigatioBarBottomShadow = false;
}

void ZOVNavigationController::layoutShadowLine() {
    auto shadow = navBarBottomShadowImageView();
    if (!shadow) return;
    std::shared_ptr<ui::View> anchor = customNavigationBarView();
    if (!anchor || !anchor->superview()) anchor = navigationBar();
    // Directly below the bar, along its width (the holder is the bar's superview in both cases).
    const ui::Rect bar = anchor->frame();
    shadow->setFrame(ui::Rect(bar.minX(), bar.maxY(), bar.width(), kShadowLineHeight));
    if (auto holder = shadow->superview()) holder->bringSubviewToFront(shadow.get());
}

// ---- One-off transitions ----

void ZOVNavigationController::addAnimationLayerToPopViewController() {
    auto transition = ui::Transition::create(ui::kTransitionReveal, ui::kTransitionFromLeft);
    transition->setDuration(0.45);
    transition->setTimingFunction("easeInEaseOut");
    view()->layer()->addAnimation(transition, ui::kTransitionKey);
}

void ZOVNavigationController::addAnimationLayerToPushViewController() {
    auto transition = ui::Transition::create(ui::kTransitionMoveIn, ui::kTransitionFromRight);
    transition->setDuration(0.4);
    transition->setTimingFunction("easeIn");
    view()->layer()->addAnimation(transition, ui::kTransitionKey);
}

const ns::Class& ZOVNavigationController::staticClass() {
    static const ns::Class cls("ZOVNavigationController", &ui::NavigationController::staticClass(),
                               [] { return std::make_shared<ZOVNavigationController>(); });
    return cls;
}
const ns::Class& ZOVNavigationController::objectClass() const { return staticClass(); }
