#include "Menu/MenuContainerViewController.h"

#include <cmath>
#include <vector>

#include "GeneralClasses/GlobalMethods.h"
#include "Menu/MenuItem.h"
#include "Menu/MenuPropertyList.h"
#include "Menu/MenuUnavailableViewController.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVBarButtonItem.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVView.h"
#include "ui/Layer.h"
#include "ui/LayoutConstraint.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/TextField.h"

namespace {

constexpr const char* kLeftButtonImage = "leftMenuBarButton";
constexpr const char* kRightButtonImage = "rightMenuBarButton";
constexpr const char* kButtonColor = "mainNavigationButtonColor";
constexpr const char* kOverlayColor = "mainContainerImageViewBackgroundColor";
constexpr const char* kTitleColor = "mainNavigationItemColor";
constexpr const char* kBorderColor = "mainContainerViewBorderColor";
// Layer themes: a shadow, a 1-point border, 10-point corners.
constexpr std::int64_t kLayerShadow = 20;
constexpr std::int64_t kLayerBorder = 10;
constexpr std::int64_t kLayerCorners = 32;
constexpr double kPhoneShadowRadius = 2.0;

bool isShown(const std::shared_ptr<ui::View>& view) { return view && view->alpha() == 1; }
bool isHiddenByAlpha(const std::shared_ptr<ui::View>& view) { return view && view->alpha() == 0; }

}  // namespace

// ---- The nib: the hosted area pinned to the four edges by the named constraints, its shadow behind it at the
// same place, the overlay over everything and the hidden text field in a corner ----

struct MenuContainerViewControllerNib {
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>& owner) {
        auto root = ui::View::create<ZOVView>();
        auto shadow = ui::View::create<ZOVView>();
        auto area = ui::View::create<ZOVContainerControllerView>();
        auto overlay = ui::View::create<ZOVImageView>();
        auto field = ui::View::create<ui::TextField>(ui::Rect(0, 0, 1, 1));
        for (const std::shared_ptr<ui::View>& view :
             {std::shared_ptr<ui::View>(field), std::shared_ptr<ui::View>(shadow), std::shared_ptr<ui::View>(area),
              std::shared_ptr<ui::View>(overlay)}) {
            view->setTranslatesAutoresizingMaskIntoConstraints(false);
            root->addSubview(view);
        }
        auto top = area->topAnchor().constraintEqualToAnchor(root->topAnchor());
        auto leading = area->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor());
        auto bottom = root->bottomAnchor().constraintEqualToAnchor(area->bottomAnchor());
        auto trailing = root->trailingAnchor().constraintEqualToAnchor(area->trailingAnchor());
        ui::LayoutConstraint::activateConstraints({
            top,
            leading,
            bottom,
            trailing,
            shadow->topAnchor().constraintEqualToAnchor(area->topAnchor()),
            shadow->leadingAnchor().constraintEqualToAnchor(area->leadingAnchor()),
            shadow->bottomAnchor().constraintEqualToAnchor(area->bottomAnchor()),
            shadow->trailingAnchor().constraintEqualToAnchor(area->trailingAnchor()),
            overlay->topAnchor().constraintEqualToAnchor(root->topAnchor()),
            overlay->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor()),
            overlay->bottomAnchor().constraintEqualToAnchor(root->bottomAnchor()),
            overlay->trailingAnchor().constraintEqualToAnchor(root->trailingAnchor()),
            field->topAnchor().constraintEqualToAnchor(root->topAnchor()),
            field->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor()),
            field->widthAnchor().constraintEqualToConstant(1),
            field->heightAnchor().constraintEqualToConstant(1),
        });
        if (auto container = std::dynamic_pointer_cast<MenuContainerViewController>(owner)) {
            container->m_shadowView = shadow;
            container->m_mainContainterControllerView = area;
            container->m_mainContainerDisableImageView = overlay;
            container->m_dummyTextField = field;
            container->m_top = top;
            container->m_leading = leading;
            container->m_bottom = bottom;
            container->m_trailing = trailing;
        }
        return {root};
    }
};

void MenuContainerViewController::registerNib() {
    ui::Nib::registerNib(xibName(), &MenuContainerViewControllerNib::build);
}

namespace {
[[maybe_unused]] const bool kMenuContainerViewControllerNibRegistered = [] {
    MenuContainerViewController::registerNib();
    return true;
}();
}  // namespace

std::shared_ptr<ns::Bundle> MenuContainerViewController::getBundle() {
    (void)kMenuContainerViewControllerNibRegistered;
    return ZOVNibFactory::mainBundle();
}

// ---- Class ----

const ns::Class& MenuContainerViewController::staticClass() {
    static const ns::Class cls("MenuContainerViewController", &ZOVViewController::staticClass(),
                               [] { return ZOVViewController::newFromXib<MenuContainerViewController>(); });
    return cls;
}
const ns::Class& MenuContainerViewController::objectClass() const { return staticClass(); }

namespace {
[[maybe_unused]] const ns::Class& kMenuContainerViewControllerRegistered = MenuContainerViewController::staticClass();
}

MenuContainerViewController::MenuContainerViewController() = default;
MenuContainerViewController::~MenuContainerViewController() = default;

// ---- Loading and skin ----

void MenuContainerViewController::viewDidLoad() {
    ZOVViewController::viewDidLoad();
    setIsLeftMenuBarButtonVisible(true);
    setIsRightMenuBarButtonVisible(false);
    navigationItem()->setLeftBarButtonItem(leftMenuBarButton());
    m_mainViewPanGestureRecognizer = addGestureRecognizerForViewController(containerSelf());
    if (auto overlay = mainContainerDisableImageView()) {
        auto tap = ui::GestureRecognizer::create<ui::TapGestureRecognizer>();
        std::weak_ptr<MenuContainerViewController> weakSelf = containerSelf();
        tap->addTarget(weakSelf, [weakSelf](ui::GestureRecognizer& recognizer) {
            if (recognizer.state() != ui::GestureRecognizerState::Recognized) return;
            if (auto self = weakSelf.lock()) self->leftMenuBarButtonTapped(recognizer.shared_from_this());
        });
        overlay->addGestureRecognizer(tap);
        overlay->setUserInteractionEnabled(true);
    }
    if (auto field = dummyTextField()) field->setAlpha(0);
    const ui::EdgeInsets insets = MenuPropertyList::getContainerInsets();
    if (m_top) m_top->setConstant(insets.top);
    if (m_bottom) m_bottom->setConstant(insets.bottom);
    if (m_leading) m_leading->setConstant(insets.left);
    if (m_trailing) m_trailing->setConstant(insets.right);
}

void MenuContainerViewController::applySkin() {
    ZOVViewController::applySkin();
    for (const auto& [button, image] :
         {std::pair{leftMenuBarButton(), kLeftButtonImage}, std::pair{rightMenuBarButton(), kRightButtonImage}}) {
        button->applyThemeBackgroundImageName(image, kImageGroupMenu);
        button->applyThemeTintColorName(kButtonColor, kColorCategoryFont);
    }
    auto shadow = shadowView();
    auto area = mainContainterControllerView();
    auto overlay = mainContainerDisableImageView();
    for (const std::shared_ptr<ui::View>& view :
         {std::shared_ptr<ui::View>(shadow), std::shared_ptr<ui::View>(area), std::shared_ptr<ui::View>(overlay)}) {
        if (view) view->setAlpha(0);
    }
    if (overlay) overlay->applyThemeBackgroundColorName(kOverlayColor);
    zovNavigationItem()->applyThemeTextColorName(kTitleColor);
    if (shadow) UIViewTheme::applyLayerTheme(shadow, kLayerShadow);
    if (area) UIViewTheme::applyLayerThemeWithColorThemeName(area, kLayerBorder, kBorderColor);
    if (GlobalMethods::isIphoneDevice()) {
        if (shadow) shadow->layer()->setShadowRadius(kPhoneShadowRadius);
        for (const std::shared_ptr<ui::View>& view :
             {std::shared_ptr<ui::View>(shadow), std::shared_ptr<ui::View>(area), std::shared_ptr<ui::View>(overlay)}) {
            if (view) UIViewTheme::applyLayerTheme(view, kLayerCorners);
        }
    }
}

// ---- Menu buttons ----

std::shared_ptr<ZOVBarButtonItem> MenuContainerViewController::leftMenuBarButton() {
    if (!m_leftMenuBarButton) {
        m_leftMenuBarButton = ZOVBarButtonItem::create();
        m_leftMenuBarButton->setStyle(ui::BarButtonItemStyle::Plain);
        std::weak_ptr<MenuContainerViewController> weakSelf = containerSelf();
        m_leftMenuBarButton->setTarget(shared_from_this());
        m_leftMenuBarButton->setAction([weakSelf](ui::BarButtonItem& sender) {
            if (auto self = weakSelf.lock()) self->leftMenuBarButtonTapped(sender.shared_from_this());
        });
    }
    return m_leftMenuBarButton;
}

std::shared_ptr<ZOVBarButtonItem> MenuContainerViewController::rightMenuBarButton() {
    if (!m_rightMenuBarButton) {
        m_rightMenuBarButton = ZOVBarButtonItem::create();
        m_rightMenuBarButton->setStyle(ui::BarButtonItemStyle::Plain);
        std::weak_ptr<MenuContainerViewController> weakSelf = containerSelf();
        m_rightMenuBarButton->setTarget(shared_from_this());
        m_rightMenuBarButton->setAction([weakSelf](ui::BarButtonItem& sender) {
            if (auto self = weakSelf.lock()) self->rightMenuBarButtonTapped(sender.shared_from_this());
        });
    }
    return m_rightMenuBarButton;
}

void MenuContainerViewController::leftMenuBarButtonTapped(const std::shared_ptr<ns::Object>& sender) {
    if (auto main = mainDelegate()) main->menuContainerViewControllerDidLeftMenuBarButtonTapped(*this, sender);
}

void MenuContainerViewController::rightMenuBarButtonTapped(const std::shared_ptr<ns::Object>& sender) {
    if (auto main = mainDelegate()) main->menuContainerViewControllerDidRightMenuBarButtonTapped(*this, sender);
}

bool MenuContainerViewController::isLeftMenuBarButtonEnabled() {
    return m_isLeftMenuBarButtonVisible && leftMenuBarButton()->isEnabled();
}

bool MenuContainerViewController::isRightMenuBarButtonEnabled() {
    return m_isRightMenuBarButtonVisible && rightMenuBarButton()->isEnabled();
}

void MenuContainerViewController::setIsRightMenuBarButtonVisible(bool visible) {
    m_isRightMenuBarButtonVisible = visible;
    auto item = navigationItem();
    std::vector<ui::BarButtonItemPtr> items = item->rightBarButtonItems();
    const ui::BarButtonItemPtr button = rightMenuBarButton();
    const auto found = std::find(items.begin(), items.end(), button);
    if (visible && found == items.end()) {
        items.insert(items.begin(), button);
        item->setRightBarButtonItems(std::move(items));
    } else if (!visible && found != items.end()) {
        items.erase(found);
        item->setRightBarButtonItems(std::move(items));
    }
}

// ---- Pans ----

std::shared_ptr<ui::PanGestureRecognizer> MenuContainerViewController::addGestureRecognizerForViewController(
    const ui::ViewControllerPtr& controller) {
    if (!controller) return nullptr;
    auto pan = ui::GestureRecognizer::create<ui::PanGestureRecognizer>();
    std::weak_ptr<MenuContainerViewController> weakSelf = containerSelf();
    pan->addTarget(weakSelf, [weakSelf](ui::GestureRecognizer& recognizer) {
        if (auto self = weakSelf.lock()) self->handlePan(recognizer);
    });
    pan->setDelegate(std::static_pointer_cast<ui::GestureRecognizerDelegate>(containerSelf()));
    if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(controller)) {
        nav->navigationBar()->addGestureRecognizer(pan);
    } else {
        controller->view()->addGestureRecognizer(pan);
    }
    return pan;
}

void MenuContainerViewController::handlePan(ui::GestureRecognizer& recognizer) {
    if (auto main = mainDelegate()) main->menuContainerViewControllerHandlePanGestureRecognizer(*this, recognizer);
}

bool MenuContainerViewController::gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) {
    auto* pan = dynamic_cast<ui::PanGestureRecognizer*>(&recognizer);
    if (!pan) return true;
    if (!isLeftMenuBarButtonEnabled() && !isRightMenuBarButtonEnabled()) return false;
    if (auto nav = navigationController(); nav && nav->viewControllers().size() > 1) return false;
    const ui::Point translation = pan->translationInView(pan->view().get());
    if (std::abs(translation.x) <= std::abs(translation.y)) return false;
    if (auto main = mainDelegate();
        main && !main->menuContainerViewControllerShouldhandlePanGestureRecognizer(*this, recognizer)) {
        return false;
    }
    if (auto screen = delegate())
        return screen->menuContainerViewControllerShouldhandlePanGestureRecognizer(*this, recognizer);
    // A hosted navigation controller stands for the screen it shows: with a screen pushed on it (a customer's page
    // over the search) the pan belongs to that screen, as it does when one is pushed on the container; otherwise
    // its root screen answers.
    if (auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(delegateObject())) {
        if (navigation->viewControllers().size() > 1) return false;
        if (auto screen = std::dynamic_pointer_cast<MenuContainerViewControllerDelegate>(navigation->topViewController()))
            return screen->menuContainerViewControllerShouldhandlePanGestureRecognizer(*this, recognizer);
    }
    return true;
}

// ---- Screens ----

std::shared_ptr<MenuContainerViewControllerDelegate> MenuContainerViewController::delegate() const {
    return std::dynamic_pointer_cast<MenuContainerViewControllerDelegate>(m_delegate.lock());
}

ui::ViewControllerPtr MenuContainerViewController::hostedViewController() const {
    const auto& children = childViewControllers();
    return children.empty() ? nullptr : children.front();
}

ui::ViewControllerPtr MenuContainerViewController::showHostedViewController(const ui::ViewControllerPtr& screen) {
    if (!screen) {
        closeAllViewControllers();
        return nullptr;
    }
    loadViewIfNeeded();
    setChildViewController(screen, mainContainterControllerView(), ns::Value());
    setDelegate(screen);
    return screen;
}

ui::ViewControllerPtr MenuContainerViewController::showViewControllerForMenuItem(
    const std::shared_ptr<MenuItem>& item) {
    auto screen = item ? item->selectedViewController() : nullptr;
    if (screen) return showHostedViewController(screen);
    // An entry whose screen is not part of this build, or is not made on this device, says so, under its caption,
    // instead of a blank page.
    if (item && !item->viewControllerClassName().empty()) {
        auto page = ZOVViewController::create<MenuUnavailableViewController>();
        if (!item->namesMissingScreenClass())
            page->setMessageKey(MenuUnavailableViewController::kNotOnThisDeviceMessageKey);
        const std::string title = item->menuLabel();
        showHostedViewController(page);
        applyNavigationTitle(title);
        return page;
    }
    closeAllViewControllers();
    if (item) item->setSelectedViewController(nullptr);
    return nullptr;
}

void MenuContainerViewController::applyNavigationTitle(const std::string& key) {
    zovNavigationItem()->applyNavigationTitle(key);
}

void MenuContainerViewController::closeAllViewControllers() {
    for (const std::shared_ptr<ui::View>& view :
         {std::shared_ptr<ui::View>(shadowView()), std::shared_ptr<ui::View>(mainContainterControllerView())}) {
        if (view) view->setAlpha(0);
    }
    applyNavigationTitle("");
    removeAllChildViewControllers();
    m_delegate.reset();
}

namespace {
// Each one once the one above it has gone: a screen still dismissing the one it presents would take that one again.
void dismissInnermostFirst(std::vector<ui::ViewControllerPtr> chain) {
    if (chain.empty()) return;
    auto innermost = chain.back();
    chain.pop_back();
    innermost->dismissViewControllerAnimated(
        false, [chain = std::move(chain)]() mutable { dismissInnermostFirst(std::move(chain)); });
}
}  // namespace

void MenuContainerViewController::dismissAllViewControllers() {
    // Screens presented over the container are presented by its topmost ancestor, the presentation context.
    ui::ViewControllerPtr context = containerSelf();
    while (auto parent = context->parentViewController()) context = parent;
    std::vector<ui::ViewControllerPtr> presented;
    for (auto vc = context->presentedViewController(); vc; vc = vc->presentedViewController()) presented.push_back(vc);
    dismissInnermostFirst(std::move(presented));
    if (auto nav = navigationController(); nav && nav->topViewController() != shared_from_this()) {
        nav->popToRootViewControllerAnimated(false);
    }
    closeAllViewControllers();
}

void MenuContainerViewController::resignKeyboard() {
    auto field = dummyTextField();
    if (!field) return;
    field->becomeFirstResponder();
    field->resignFirstResponder();
}

void MenuContainerViewController::checkAndResignKeyboard() {
    if (isShown(mainContainerDisableImageView())) leftMenuBarButtonTapped(leftMenuBarButton());
    resignKeyboard();
}

// ---- The side menus' notices ----

void MenuContainerViewController::menuViewControllerDidSelectMenuItem(MenuViewController& menu,
                                                                      const MenuItemPtr& item) {
    (void)menu;
    if (item) applyNavigationTitle(item->menuLabel());
}

ui::ViewControllerPtr MenuContainerViewController::menuViewControllerWillAppearViewControllerForMenuItem(
    MenuViewController& menu, const MenuItemPtr& item) {
    (void)menu;
    return showViewControllerForMenuItem(item);
}

void MenuContainerViewController::menuViewControllerDidAppearViewControllerForMenuItem(
    MenuViewController& menu, const ui::ViewControllerPtr& screen, const MenuItemPtr& item) {
    (void)menu;
    if (item) item->setSelectedViewController(screen);
}

void MenuContainerViewController::menuViewControllerDidFinishedSelectMenuItem(MenuViewController& menu,
                                                                              const MenuItemPtr& item) {
    if (menu.menuType() != MenuViewController::kLeftMenu) return;
    setIsRightMenuBarButtonVisible(item && item->rightMenuViewController() != nullptr);
}

// ---- The frame's notices ----

void MenuContainerViewController::menuMainViewControllerLeftMenuWillAppear(MenuMainViewController* frame, bool appear) {
    (void)frame;
    auto view = viewIfLoaded();
    auto overlay = mainContainerDisableImageView();
    const bool hosting = hostedViewController() != nullptr;
    if (appear) {
        resignKeyboard();
        if (hosting && isHiddenByAlpha(overlay)) {
            overlay->setAlpha(1);
            if (view) view->bringSubviewToFront(overlay.get());
        }
    } else {
        if (isShown(overlay)) {
            overlay->setAlpha(0);
            if (view) view->sendSubviewToBack(overlay.get());
        }
        auto area = mainContainterControllerView();
        if (hosting && isHiddenByAlpha(area)) {
            if (auto shadow = shadowView()) shadow->setAlpha(1);
            area->setAlpha(1);
        }
    }
    if (auto screen = delegate()) screen->menuContainerViewControllerWillActivated(*this, !appear);
}

void MenuContainerViewController::menuMainViewControllerLeftMenuDidAppeared(MenuMainViewController* frame,
                                                                            bool appeared) {
    (void)frame;
    if (auto screen = delegate()) screen->menuContainerViewControllerDidActivated(*this, !appeared);
}
