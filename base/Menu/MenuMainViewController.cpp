// The frame's nib, its loading, child screens, skin and notices. The menus' geometry and motion are in
// MenuMainViewControllerMenus.cpp.
#include "Menu/MenuMainViewController.h"

#include <vector>

#include "Categories/UIViewConstraints.h"
#include "GeneralClasses/GlobalMethods.h"
#include "GeneralClasses/Globals.h"
#include "GeneralClasses/SendEmailMethods.h"
#include "Menu/MenuContainerNavigationController.h"
#include "Menu/MenuContainerViewController.h"
#include "Menu/MenuHelpers.h"
#include "Menu/MenuMainViewControllerDelegate.h"
#include "Menu/MenuPropertyList.h"
#include "Menu/MenuStatusBarViewController.h"
#include "SetupClasses/SettingsBundle.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVView.h"
#include "ns/NotificationCenter.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"
#include "ui/Nib.h"

namespace {

// The names below are plain strings handed to the theme calls in applySkin, so a misspelt one
// still compiles and shows up only at run time.
constexpr const char* kBackgroundImage = "primaryAppBackgroundImage";
constexpr const char* kBackgroundColor = "primaryAppBackgroundColor";
constexpr const char* kMainBorderColor = "mainContainerBorderColor";
constexpr const char* kMenuShadowImage = "menuShadow";
constexpr const char* kMainBackgroundImage = "secondaryAppBackgroundImage";
constexpr const char* kMainBackgroundColor = "secondaryAppBackgroundColor";
// The top strip (the device's status bar, and the menu status bar on a tablet) in the colour of the bars, which the
// status bar's pictures are drawn for.
constexpr const char* kStatusStripColor = "navigationBarBackgroundColor";
// Layer theme: a 1-point border.
constexpr std::int64_t kMainBorderLayerTheme = 10;
constexpr std::int64_t kContentModeAspectFill = 2;
// Constraints the nib adds so that every view has a place whatever the menu types switch on; the types' own
// constraints are required and win.
constexpr ui::LayoutPriority kFallbackPriority = 250;
// Sits between the fallbacks (250) and required constraints (1000). A side menu therefore starts
// at the top of the content area until its type switches on the required top constraint, whose
// constant may hold it lower, for example at 44 for an overlay menu.
constexpr ui::LayoutPriority kMenuTopPriority = 750;

}  // namespace

// ---- The nib: the status strip across the top, the content area below it holding the background, the left menu
// container (with its status strip along the leading edge), the main container (with its background picture) and
// the right menu container, and the constraints of the menu types, switched off until a type switches them on ----

struct MenuMainViewControllerNib {
    // Builds the view tree, relates the views by constraints and fills the owner's outlets. The
    // frame holds the views weakly, so it is the returned root, with its subviews, that has to
    // stay alive for the outlets to stay valid.
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>& owner) {
        using C = MenuMainViewController::Constraint;
        auto root = ui::View::create<ZOVView>();
        auto status = ui::View::create<ZOVContainerControllerView>();
        auto content = ui::View::create<ZOVView>();
        auto background = ui::View::create<ZOVImageView>();
        auto left = ui::View::create<ZOVContainerControllerView>();
        auto leftStatus = ui::View::create<ZOVContainerControllerView>();
        auto main = ui::View::create<ZOVContainerControllerView>();
        auto mainBackground = ui::View::create<ZOVImageView>();
        auto right = ui::View::create<ZOVContainerControllerView>();
        // Row order is stacking order, because a sibling added later is drawn over the earlier
        // ones. The background therefore lies under the three containers, and the main container's
        // picture lies under whatever is embedded there later.
        for (const auto& [parent, child] : std::vector<std::pair<ui::ViewPtr, ui::ViewPtr>>{
                 {root, status},
                 {root, content},
                 {content, background},
                 {content, left},
                 {left, leftStatus},
                 {content, main},
                 {main, mainBackground},
                 {content, right},
             }) {
            // Without this, the view's autoresizing mask would be turned into constraints that
            // conflict with those activated below. The root never appears as a child here, so its
            // frame stays under the control of whoever shows it.
            child->setTranslatesAutoresizingMaskIntoConstraints(false);
            // All views must be in the tree before any constraint is activated, since the two ends
            // of a constraint need a common ancestor.
            parent->addSubview(child);
        }
        // These containers can be narrower than the screens inside them, down to width 0 for a
        // closed side menu. Clipping keeps that content from being drawn over the neighbouring
        // container.
        for (const ui::ViewPtr& view : {ui::ViewPtr(left), ui::ViewPtr(main), ui::ViewPtr(right)})
            view->setClipsToBounds(true);
        // An invisible rectangle of zero size that lets both side menus act on the main
        // container's trailing edge through separate constants. The edge lands at content trailing
        // + MainTrailingShift − MainTrailingWithSuperTrailing. With a content width of 400, a left
        // push of 250 and a right inset of 60 it is at 400 + 250 − 60 = 590; with the leading edge
        // at 250 the main container is then 340 wide.
        auto shift = std::make_shared<ui::LayoutGuide>();
        content->addLayoutGuide(shift);

        // One slot for each enum value, the same size as the frame's own array, so the copy at the
        // end can go by index. A new enum value needs a matching set call here, or its outlet
        // stays null.
        MenuMainViewController::ConstraintPtr c[static_cast<std::size_t>(C::Count)];
        // Only stores the constraint and does not switch it on. Those that belong in the always-on
        // list must be set before that list is built, because it reads them back from the array;
        // those set after it stay off.
        auto set = [&c](C which, ui::LayoutConstraintPtr constraint) {
            c[static_cast<std::size_t>(which)] = constraint;
        };
        set(C::StatusContainerViewHeight, status->heightAnchor().constraintEqualToConstant(0));
        set(C::SuperContainerViewBottom, root->bottomAnchor().constraintEqualToAnchor(content->bottomAnchor()));
        set(C::MainTopWithSuperTop, main->topAnchor().constraintEqualToAnchor(content->topAnchor()));
        set(C::MainBottomWithSuperBottom, content->bottomAnchor().constraintEqualToAnchor(main->bottomAnchor()));
        set(C::MainTrailingShift, shift->trailingAnchor().constraintEqualToAnchor(content->trailingAnchor()));
        // Always on.
        ui::LayoutConstraint::activateConstraints({
            status->topAnchor().constraintEqualToAnchor(root->topAnchor()),
            status->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor()),
            status->trailingAnchor().constraintEqualToAnchor(root->trailingAnchor()),
            c[static_cast<std::size_t>(C::StatusContainerViewHeight)],
            content->topAnchor().constraintEqualToAnchor(status->bottomAnchor()),
            content->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor()),
            content->trailingAnchor().constraintEqualToAnchor(root->trailingAnchor()),
            c[static_cast<std::size_t>(C::SuperContainerViewBottom)],
            background->topAnchor().constraintEqualToAnchor(content->topAnchor()),
            background->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor()),
            background->bottomAnchor().constraintEqualToAnchor(content->bottomAnchor()),
            background->trailingAnchor().constraintEqualToAnchor(content->trailingAnchor()),
            c[static_cast<std::size_t>(C::MainTopWithSuperTop)],
            c[static_cast<std::size_t>(C::MainBottomWithSuperBottom)],
            mainBackground->topAnchor().constraintEqualToAnchor(main->topAnchor()),
            mainBackground->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor()),
            mainBackground->bottomAnchor().constraintEqualToAnchor(main->bottomAnchor()),
            mainBackground->trailingAnchor().constraintEqualToAnchor(main->trailingAnchor()),
            left->bottomAnchor().constraintEqualToAnchor(content->bottomAnchor()),
            menuhelpers::withPriority(left->topAnchor().constraintEqualToAnchor(content->topAnchor()),
                                      kMenuTopPriority),
            right->bottomAnchor().constraintEqualToAnchor(content->bottomAnchor()),
            menuhelpers::withPriority(right->topAnchor().constraintEqualToAnchor(content->topAnchor()),
                                      kMenuTopPriority),
            leftStatus->leadingAnchor().constraintEqualToAnchor(left->leadingAnchor()),
            leftStatus->topAnchor().constraintEqualToAnchor(left->topAnchor()),
            leftStatus->bottomAnchor().constraintEqualToAnchor(left->bottomAnchor()),
            menuhelpers::withPriority(
                leftStatus->widthAnchor().constraintEqualToConstant(MenuMainViewController::kPhoneStatusBarWidth),
                kFallbackPriority),
            c[static_cast<std::size_t>(C::MainTrailingShift)],
            shift->topAnchor().constraintEqualToAnchor(content->topAnchor()),
            shift->heightAnchor().constraintEqualToConstant(0),
            shift->widthAnchor().constraintEqualToConstant(0),
            // Where nothing else places them: the menus closed beyond the edges, the main container filling.
            menuhelpers::withPriority(main->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor()),
                                      kFallbackPriority),
            menuhelpers::withPriority(shift->trailingAnchor().constraintEqualToAnchor(main->trailingAnchor()),
                                      kFallbackPriority),
            menuhelpers::withPriority(left->trailingAnchor().constraintEqualToAnchor(content->leadingAnchor()),
                                      kFallbackPriority),
            menuhelpers::withPriority(left->widthAnchor().constraintEqualToConstant(0), kFallbackPriority),
            menuhelpers::withPriority(right->leadingAnchor().constraintEqualToAnchor(content->trailingAnchor()),
                                      kFallbackPriority),
            menuhelpers::withPriority(right->widthAnchor().constraintEqualToConstant(0), kFallbackPriority),
        });
        // Switched on by the menu types.
        set(C::MainLeadingWithLeftTrailing, main->leadingAnchor().constraintEqualToAnchor(left->trailingAnchor()));
        set(C::MainLeadingWithSuperLeading, main->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor()));
        set(C::LeftLeadingWithSuperLeading, left->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor()));
        set(C::LeftTrailingWithSuperLeading, left->trailingAnchor().constraintEqualToAnchor(content->leadingAnchor()));
        set(C::LeftTopWithSuperTop, left->topAnchor().constraintEqualToAnchor(content->topAnchor()));
        set(C::LeftWidth, left->widthAnchor().constraintEqualToConstant(0));
        set(C::MainTrailingWithRightLeading, main->trailingAnchor().constraintEqualToAnchor(right->leadingAnchor()));
        set(C::MainTrailingWithSuperTrailing, shift->trailingAnchor().constraintEqualToAnchor(main->trailingAnchor()));
        set(C::RightTrailingWithSuperTrailing,
            right->trailingAnchor().constraintEqualToAnchor(content->trailingAnchor()));
        set(C::RightLeadingWithSuperTrailing,
            content->trailingAnchor().constraintEqualToAnchor(right->leadingAnchor()));
        set(C::RightTopWithSuperTop, right->topAnchor().constraintEqualToAnchor(content->topAnchor()));
        set(C::RightWidth, right->widthAnchor().constraintEqualToConstant(0));

        // Matches the frame and its subclasses. With any other owner the tree is still returned,
        // but no outlets are filled and the switched-off constraints are not kept.
        if (auto frame = std::dynamic_pointer_cast<MenuMainViewController>(owner)) {
            frame->m_statusContainerView = status;
            frame->m_backgroundImageView = background;
            frame->m_leftMenuContainerView = left;
            frame->m_leftMenuStatusContainerView = leftStatus;
            frame->m_mainContainerView = main;
            frame->m_mainContainerBackgoundImageView = mainBackground;
            frame->m_rightMenuContainerView = right;
            frame->m_trailingShiftGuide = shift;
            for (std::size_t i = 0; i < frame->m_constraints.size(); ++i) frame->m_constraints[i] = c[i];
        }
        return {root};
    }
};

// Hands over the builder function and not a finished tree, so each frame can get views of its own.
// Subclasses share the nib name and with it this layout.
void MenuMainViewController::registerNib() { ui::Nib::registerNib(xibName(), &MenuMainViewControllerNib::build); }

namespace {
// The lambda runs while this file's globals are initialised, so no caller has to register the nib
// by hand. The registry it writes to must therefore already be usable during static
// initialisation.
[[maybe_unused]] const bool kMenuMainViewControllerNibRegistered = [] {
    MenuMainViewController::registerNib();
    return true;
}();
}  // namespace

std::shared_ptr<ns::Bundle> MenuMainViewController::getBundle() {
    (void)kMenuMainViewControllerNibRegistered;
    return ZOVNibFactory::mainBundle();
}

// ---- Class ----

const ns::Class& MenuMainViewController::staticClass() {
    // A local static is built on the first call, which lets initialisers in other source files use
    // it whatever order they run in. The parent is passed as a function address, so its class
    // object need not exist yet.
    static const ns::Class cls("MenuMainViewController", &ZOVViewController::staticClass(),
                               [] { return ZOVViewController::newFromXib<MenuMainViewController>(); });
    return cls;
}
// A subclass that does not override this reports itself as MenuMainViewController.
const ns::Class& MenuMainViewController::objectClass() const { return staticClass(); }

namespace {
// Binding the reference calls staticClass once during start-up, so the class object exists without
// anyone having made a frame.
[[maybe_unused]] const ns::Class& kMenuMainViewControllerRegistered = MenuMainViewController::staticClass();
}

MenuMainViewController::MenuMainViewController() = default;
MenuMainViewController::~MenuMainViewController() = default;

// ---- Loading ----

void MenuMainViewController::viewDidLoad() {
    ZOVViewController::viewDidLoad();
    registerNotification(UpdateMenuNotif);
    // Needs the frame to be owned by a shared_ptr already, because frameSelf goes through
    // shared_from_this.
    auto self = frameSelf();
    // The nib's outlets are filled by now, so this first read can embed the container in its view.
    auto container = mainContainerViewController();
    // Frame and container are wired both ways: the container reports pans and menu button taps to
    // the frame, and the frame sends its own delegate messages to the container.
    container->setMainDelegate(std::static_pointer_cast<MenuContainerViewControllerMainDelegate>(self));
    setDelegate(std::static_pointer_cast<MenuMainViewControllerDelegate>(container));
    auto menu = leftMenuViewController();
    // Both the container and the frame listen to the left menu: the frame reacts to a selection by
    // installing or emptying the right side and then moving the menus.
    menu->addDelegate(container);
    menu->addDelegate(self);
    // Called for its side effect, which is to create the status bar and embed it; the result is
    // not needed here.
    menuStatusBarViewController();
    // No menu type is −1, so initializeMenus finds both sides changed and configures both. Any
    // type set on the frame before its view loads is discarded here.
    m_leftMenuType = -1;
    m_rightMenuType = -1;
    initializeMenus();
    // Makes the system ask preferredStatusBarStyle again.
    setNeedsStatusBarAppearanceUpdate();
    // The top inset becomes the height of the status strip, and the content area starts below it.
    // The bottom inset lifts the end of the content area, since root bottom = content bottom + c:
    // with a root 800 high and an inset of 34, the content ends at 766.
    const ui::EdgeInsets insets = GlobalMethods::windowSafeAreaInsets();
    if (auto& height = constraint(Constraint::StatusContainerViewHeight)) height->setConstant(insets.top);
    if (auto& bottom = constraint(Constraint::SuperContainerViewBottom)) bottom->setConstant(insets.bottom);
}

// Creates the container on the first read and returns the same object afterwards. That first read
// has to come after the nib has filled the outlets, because the embedding is done only once.
std::shared_ptr<MenuContainerViewController> MenuMainViewController::mainContainerViewController() {
    if (!m_mainContainerViewController) {
        // The field is set before the embedding, so a call that comes back here during
        // setChildViewController gets this container instead of making a second one.
        m_mainContainerViewController = ZOVViewController::newFromXib<MenuContainerViewController>();
        auto nav = MenuContainerNavigationController::createWithRoot(m_mainContainerViewController);
        // The navigation controller is what gets embedded, while callers receive the container at
        // its root.
        setChildViewController(nav, mainContainerView());
    }
    return m_mainContainerViewController;
}

std::shared_ptr<MenuViewController> MenuMainViewController::leftMenuViewController() {
    if (!m_leftMenuViewController) {
        m_leftMenuViewController = MenuViewController::newFromXib<MenuViewController>();
        // Set before the embedding, so that the type is already known if embedding makes the menu
        // load its view.
        m_leftMenuViewController->setMenuType(MenuViewController::kLeftMenu);
        setChildViewController(m_leftMenuViewController, leftMenuContainerView());
    }
    return m_leftMenuViewController;
}

std::shared_ptr<MenuStatusBarViewController> MenuMainViewController::menuStatusBarViewController() {
    if (!m_menuStatusBarViewController) {
        m_menuStatusBarViewController = ZOVViewController::newFromXib<MenuStatusBarViewController>();
        auto strip = leftMenuStatusContainerView();
        if (GlobalMethods::isIphoneDevice()) {
            // The width repeats the strip's fallback width from the nib, so the status bar and its
            // strip agree at 35 points.
            setChildViewController(
                m_menuStatusBarViewController, strip,
                ns::Value{{"Leading", 0.0}, {"Top", 0.0}, {"Bottom", 0.0}, {"Width", kPhoneStatusBarWidth}});
            // During loading the left menu's screen is embedded in this same container first and
            // would otherwise cover the strip.
            if (auto left = leftMenuContainerView(); left && strip) left->bringSubviewToFront(strip.get());
        } else {
            // On a tablet the status bar goes into the top strip instead. Clearing the outlet
            // makes leftMenuStatusContainerView return null at once, although the local pointer
            // still holds the removed view.
            if (strip) strip->removeFromSuperview();
            m_leftMenuStatusContainerView.reset();
            setChildViewController(m_menuStatusBarViewController, statusContainerView());
        }
    }
    return m_menuStatusBarViewController;
}

std::shared_ptr<ZOVImageView> MenuMainViewController::leftShadowImageView() {
    if (!m_leftShadowImageView) {
        m_leftShadowImageView = ui::View::create<ZOVImageView>();
        m_leftShadowImageView->applyTheme(0, shared_from_this());
        auto main = mainContainerView();
        // The shadow lies outside the main container's leading edge, and that container clips its
        // subviews, so the shadow has to be a sibling in the superview.
        auto holder = main ? main->superview() : nullptr;
        if (holder) {
            // The width is fixed here, and the next call ties the strip to the main container, so
            // it follows every move without further code. With the main container's leading edge
            // at 250, the shadow covers 242 to 250.
            UIViewConstraints::addSubview(holder, m_leftShadowImageView, ns::Value{{"width", kLeftShadowWidth}});
            UIViewConstraints::addConstraints(
                main, ns::Value{{"aligntop", 0.0}, {"alignbottom", 0.0}, {"trailing", 0.0}}, m_leftShadowImageView);
        }
    }
    return m_leftShadowImageView;
}

// A list given through setMenuPList before the first read is used as it is. Setting null makes the
// next read build a fresh default list.
std::shared_ptr<MenuPropertyList> MenuMainViewController::menuPList() {
    if (!m_menuPList) m_menuPList = std::make_shared<MenuPropertyList>();
    return m_menuPList;
}

// The button's enabled state doubles as the answer to whether the menu may be resized. Asking also
// creates the main container if it does not exist yet.
bool MenuMainViewController::isLeftMenuResizable() {
    return mainContainerViewController()->isLeftMenuBarButtonEnabled();
}

bool MenuMainViewController::isRightMenuResizable() {
    return mainContainerViewController()->isRightMenuBarButtonEnabled();
}

// ---- Skin and status bar ----

ui::StatusBarStyle MenuMainViewController::preferredStatusBarStyle() const {
    return GlobalMethods::getStatusBarStyle();
}

void MenuMainViewController::applySkin() {
    ZOVViewController::applySkin();
    // The outlets are weak and empty until the nib has loaded, hence a test before each use.
    if (auto background = backgroundImageView()) {
        background->applyThemeBackgroundImageName(kBackgroundImage, kImageGroupGlobal);
        background->applyThemeBackgroundColorName(kBackgroundColor);
    }
    if (auto strip = statusContainerView()) UIViewTheme::applyThemeBackgroundColorName(strip, kStatusStripColor);
    // Reads the view without forcing it to load, so applying a skin early does not start
    // viewDidLoad.
    auto view = viewIfLoaded();
    auto main = mainContainerView();
    if (view) {
        // Each call lifts its view above those handled before it, so the containers end up stacked
        // left, right, main from back to front, with the background picture beneath them.
        for (const ui::ViewPtr& container :
             {ui::ViewPtr(leftMenuContainerView()), ui::ViewPtr(rightMenuContainerView()), ui::ViewPtr(main)}) {
            if (container && container->superview()) container->superview()->bringSubviewToFront(container.get());
        }
    }
    if (main)
        UIViewTheme::applyLayerThemeWithColorThemeName(main, kMainBorderLayerTheme, kMainBorderColor,
                                                       kColorCategoryBack);
    // Going through the accessor creates and places the shadow if nothing has asked for it
    // earlier.
    leftShadowImageView()->applyThemeBackgroundColorWithImageName(kMenuShadowImage, kImageGroupMenu);
    if (auto mainBackground = mainContainerBackgoundImageView()) {
        mainBackground->applyThemeBackgroundImageName(kMainBackgroundImage, kImageGroupGlobal);
        mainBackground->applyThemeBackgroundImageContentMode(kContentModeAspectFill);
        mainBackground->applyThemeBackgroundColorName(kMainBackgroundColor);
        // Aspect fill scales the picture until it covers the whole view, so parts of it can
        // overhang the edges and have to be cut off.
        mainBackground->setClipsToBounds(true);
    }
}

// ---- Notices ----

void MenuMainViewController::notificationCenter(const ns::Notification& notification) {
    // The base class sees every notice first; only UpdateMenuNotif goes on to the menu check.
    ZOVViewController::notificationCenter(notification);
    if (notification.name != UpdateMenuNotif) return;
    // Compares the types in use with the current settings. If both match, nothing is touched and
    // the menus keep their present widths. If only one differs, say left type 1 in use and 3 in
    // the setting, initializeMenus still runs and puts both menus back at their starting widths.
    const bool leftSame = m_leftMenuType == SettingsBundle::leftMenuType();
    const bool rightSame = m_rightMenuType == menuPList()->rightMenuType().integerValue();
    if (!(leftSame && rightSame)) initializeMenus();
}

void MenuMainViewController::topContainerViewControllerDidBeginPresentContainerViewController(
    TopContainerViewController& top, bool presenting) {
    // Panels shown in any other style leave the main container where it is.
    if (top.selectedPresentationStyle() != TopContainerViewController::kPresentationBelowStatusBar) return;
    // Stays 0 when the panel is being dismissed or has no container view, which returns the main
    // container to its resting place.
    double height = 0;
    if (presenting) {
        // Takes the panel's present height, so the panel must have been laid out before this
        // notice arrives.
        if (auto panel = top.mainContainerView()) height = panel->frame().size.height;
    }
    setMainTopWithSuperTopConstraintConstant(height);
    // The opposite sign makes the container slide without shrinking, since content bottom = main
    // bottom + c. With content 600 high and a panel of 200, the top moves to 200 and the bottom to
    // 800, so the height stays 600.
    if (auto& bottom = mainBottomWithSuperBottomConstraint()) bottom->setConstant(-height);
    // Applies the new constants at once, so a caller that wraps this notice in an animation block
    // gets an animated slide.
    if (auto view = viewIfLoaded()) view->layoutIfNeeded();
}

void MenuMainViewController::mailComposeControllerDidFinishWithResult(ui::MailComposeViewController& controller,
                                                                      ui::MailComposeResult result,
                                                                      const ns::Error* error) {
    // The helper takes a shared pointer while the notice brings a reference, so the controller
    // must be owned by a shared_ptr. The result and the error pointer are passed on unchanged.
    SendEmailMethods::dismissMailComposeController(
        std::static_pointer_cast<ui::MailComposeViewController>(controller.shared_from_this()), result, error);
}
