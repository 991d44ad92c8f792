#include "Menu/MenuContainerNavigationController.h"

#include <cmath>

#include "Categories/NSStringTranslationAdditions.h"
#include "Categories/UIViewConstraints.h"
#include "Menu/MenuPropertyList.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ThemeCategories/ZOVThemeViewMethods.h"
#include "ZOVClasses/ZOVBarButtonItem.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVViewController.h"
#include "ui/Device.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationItem.h"

namespace {

constexpr const char* kNavigationItemColor = "mainNavigationItemColor";
constexpr const char* kNavigationButtonColor = "mainNavigationButtonColor";
constexpr const char* kGlassImage = "topNavigationGlass";
constexpr const char* kBackToKey = "buttonBackTo";
// The platform bar's height, which the glass covers below the container's top margin.
constexpr double kNavigationBarHeight = 44;
// Font style demi-bold at size medium for the back item.
constexpr std::int64_t kBackFontStyle = 4;
constexpr std::int64_t kBackFontSize = 3;

bool isPad() { return ui::Device::currentDevice()->userInterfaceIdiom() == ui::UserInterfaceIdiom::Pad; }

double marginValue(const ns::Value& value) { return value.isNumber() ? value.doubleValue() : 0; }

// The title the screen below shows: its title view's text when that is a themed label, else its title.
std::string titleOfItem(const ui::NavigationItem& item) {
    if (auto label = std::dynamic_pointer_cast<ZOVLabel>(item.titleView())) return label->text();
    return item.title();
}

}  // namespace

MenuContainerNavigationController::~MenuContainerNavigationController() {
    if (m_skinObserver) ns::NotificationCenter::defaultCenter().removeObserver(m_skinObserver);
}

std::shared_ptr<MenuContainerNavigationController> MenuContainerNavigationController::createWithRoot(
    const ui::ViewControllerPtr& root) {
    auto nav = ui::NavigationController::createWithRootViewController<MenuContainerNavigationController>(root);
    nav->postInit();
    return nav;
}

void MenuContainerNavigationController::viewDidLoad() {
    ZOVNavigationController::viewDidLoad();
    applyMenuSkin();
    std::weak_ptr<MenuContainerNavigationController> weakSelf =
        std::static_pointer_cast<MenuContainerNavigationController>(shared_from_this());
    m_skinObserver = ns::NotificationCenter::defaultCenter().addObserver(weakSelf, "UpdateSkinNotif", ns::Value(),
                                                                         [weakSelf](const ns::Notification&) {
                                                                             if (auto self = weakSelf.lock())
                                                                                 self->updateSkin();
                                                                         });
}

void MenuContainerNavigationController::applySkin() {
    ZOVNavigationController::applySkin();
    applyMenuSkin();
}

void MenuContainerNavigationController::applyMenuSkin() {
    applyThemeTintColorName(kNavigationItemColor, kColorCategoryFont);
    setNavigationBarClear(true);
    showBlurImage();
}

void MenuContainerNavigationController::updateSkin() { showBlurImage(); }

void MenuContainerNavigationController::showBlurImage() {
    auto glass = blurImageView();
    glass->applyThemeBackgroundImageName(kGlassImage, kImageGroupGlobal);
    glass->applyThemeBackgroundImageContentMode(static_cast<std::int64_t>(ui::ViewContentMode::ScaleToFill));
    glass->setAlpha(glass->themeView()->isBackgroundImageFromCurrentSkin() ? 1 : 0);
}

std::shared_ptr<ZOVImageView> MenuContainerNavigationController::blurImageView() {
    if (m_blurImageView) return m_blurImageView;
    auto bar = navigationBar();
    auto glass = ui::View::create<ZOVImageView>(bar->frame());
    glass->applyTheme(0, shared_from_this());
    auto margins = std::make_shared<MenuPropertyList>();
    const double top = marginValue(margins->mainTopMargin());
    const double left = marginValue(margins->mainLeftMargin());
    const double right = std::abs(marginValue(margins->mainRightMargin()));
    UIViewConstraints::addSubview(
        view(), glass,
        ns::Value{{"top", 0.0}, {"leading", left}, {"trailing", right}, {"height", top + kNavigationBarHeight}});
    bar->setTransform(ui::AffineTransform::translation(0, top * 0.5));
    view()->bringSubviewToFront(bar.get());
    m_blurImageView = glass;
    return glass;
}

bool MenuContainerNavigationController::shouldUseCustomNavigationBar() const { return false; }

void MenuContainerNavigationController::pushViewController(const ui::ViewControllerPtr& controller, bool animated) {
    // What the screen below shows is read before the push; the items are given once the screen is in the stack, so
    // that its bar items are made for the platform bar this controller shows.
    auto below = topViewController();
    const std::string belowTitle = below ? titleOfItem(*below->navigationItem()) : std::string();
    auto right = below ? below->navigationItem()->rightBarButtonItem() : nullptr;
    ZOVNavigationController::pushViewController(controller, animated);
    if (!controller || topViewController() != controller) return;
    addBackItemToViewController(controller, belowTitle);
    if (right) controller->navigationItem()->setRightBarButtonItem(right);
}

void MenuContainerNavigationController::addBackItemToViewController(const ui::ViewControllerPtr& controller,
                                                                    const std::string& belowTitle) {
    auto screen = std::dynamic_pointer_cast<ZOVViewController>(controller);
    if (!screen || screen->navigationItem()->leftBarButtonItem()) return;
    auto items = screen->zovNavigationItem();
    if (items->leftNavigationItemType() != ZOVNavigationItemMethods::kNotFound) return;
    const std::string caption =
        isPad() ? NSStringTranslationAdditions::getLanguageTranslationForSelectedKey(kBackToKey) + " " + belowTitle
                : std::string();
    items->addNavigationItemType(ZOVNavigationItemMethods::kBack, caption);
    if (auto tint = themeView()->tintColorThemeName()) items->applyThemeTextColorName(*tint);
    if (auto back = std::dynamic_pointer_cast<ZOVBarButtonItem>(screen->navigationItem()->leftBarButtonItem())) {
        back->applyThemeTintColorName(kNavigationButtonColor, kColorCategoryFont);
        back->applyThemeFontStyle(kBackFontStyle, kBackFontSize);
    }
}

ui::ViewControllerPtr MenuContainerNavigationController::popViewControllerAnimated(bool animated) {
    if (animated) addAnimationLayerToPopViewController();
    return ZOVNavigationController::popViewControllerAnimated(false);
}

const ns::Class& MenuContainerNavigationController::staticClass() {
    static const ns::Class cls("MenuContainerNavigationController", &ZOVNavigationController::staticClass(),
                               [] { return std::make_shared<MenuContainerNavigationController>(); });
    return cls;
}
const ns::Class& MenuContainerNavigationController::objectClass() const { return staticClass(); }

namespace {
[[maybe_unused]] const ns::Class& kMenuContainerNavigationControllerRegistered =
    MenuContainerNavigationController::staticClass();
}
