// MenuContainerNavigationController: the navigation controller that holds the menu container
// (MenuContainerViewController) as its root and every screen pushed from a menu entry's screen. On top of the themed
// navigation controller it
//   - keeps its bar clear and the platform bar in use (never the system's own bar view), tinted with
//     "mainNavigationItemColor";
//   - lays the skin image "topNavigationGlass" behind the bar, as wide as the main container and as high as its top
//     margin plus the bar; the image shows only when the selected skin has it itself (a skin change decides again),
//     and the bar moves down by half that margin in front of it;
//   - gives each pushed themed screen that has no left item of its own a back item (on a tablet captioned "Back to"
//     and the title of the screen below, on a phone the arrow alone) and the right item of the screen below;
//   - pops with a reveal from the left instead of the platform's animation.
//
// Use: auto nav = MenuContainerNavigationController::createWithRoot(container);
// Ownership: the glass view belongs to the controller's view; the controller keeps it. Threads: main thread only.
#pragma once

#include <memory>
#include <string>

#include "ZOVClasses/ZOVNavigationController.h"
#include "ns/NotificationCenter.h"

class ZOVImageView;

class MenuContainerNavigationController : public ZOVNavigationController {
public:
    MenuContainerNavigationController() = default;
    ~MenuContainerNavigationController() override;

    // A controller (postInit done) whose stack is the root screen.
    static std::shared_ptr<MenuContainerNavigationController> createWithRoot(const ui::ViewControllerPtr& root);

    // The glass behind the bar, made and placed on first read (the controller's view is loaded for it).
    std::shared_ptr<ZOVImageView> blurImageView();
    void setBlurImageView(std::shared_ptr<ZOVImageView> view) { m_blurImageView = std::move(view); }

    // The base skin, the tint "mainNavigationItemColor", a clear bar, then showBlurImage.
    void applySkin();
    // The skin changed: showBlurImage.
    void updateSkin();
    // The glass takes "topNavigationGlass" and shows (alpha 1) only when the selected skin has that image.
    void showBlurImage();

    // The platform bar, whatever the general settings say.
    bool shouldUseCustomNavigationBar() const override;

    // A themed screen without a left item gets the back item; every pushed screen gets the right item of the screen
    // below when it has one. Then the base push with the given animation.
    void pushViewController(const ui::ViewControllerPtr& controller, bool animated) override;
    // Animated: the reveal from the left (0.45 s) replaces the platform's pop animation.
    ui::ViewControllerPtr popViewControllerAnimated(bool animated) override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void viewDidLoad() override;

private:
    // The skin additions of this class, after the base skin.
    void applyMenuSkin();
    void addBackItemToViewController(const ui::ViewControllerPtr& controller, const std::string& belowTitle);

    std::shared_ptr<ZOVImageView> m_blurImageView;
    ns::ObserverToken m_skinObserver;
};
