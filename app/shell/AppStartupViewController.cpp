/*
 * Builds the start-up screen and carries the program from its first appearance to login or
 * straight to the main screen. A nib builder creates the views and hands the screen those it
 * adjusts later. The first appearance then checks the device identifier, the database file and the
 * pending scripts in that order, and a failed check stops the sequence with an alert. After that,
 * either the login screen is loaded or an open attendance is resumed. Both ways meet in
 * initializeAppWithAttendance, which starts synchronization and replaces the window's root. Views
 * are touched on the main queue; the scripts run on a global queue.
 */
#include "shell/AppStartupViewController.h"

#include <vector>

#include "Categories/NSStringTranslationAdditions.h"
#include "Categories/UIViewAnimations.h"
#include "Categories/UIViewBlurHelper.h"
#include "Categories/UIViewConstraints.h"
#include "GeneralClasses/GlobalMethods.h"
#include "GeneralClasses/Globals.h"
#include "GeneralClasses/SendEmailMethods.h"
#include "Menu/MenuStatusBarViewController.h"
#include "SetupClasses/DatabaseScriptsBundle.h"
#include "SetupClasses/InfoPlist.h"
#include "SetupClasses/SettingsBundle.h"
#include "Synchro/SynchroDB.h"
#include "ThemeCategories/UIButtonTheme.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVProgressHUD.h"
#include "ZOVClasses/ZOVView.h"
#include "ns/Dispatch.h"
#include "ns/Log.h"
#include "ns/NotificationCenter.h"
#include "ns/UserDefaults.h"
#include "orm/NEBDbSoundness.h"
#include "records/Attendance.h"
#include "records/IuserPinPolicy.h"
#include "records/Store.h"
#include "shell/AppSettingsViewController.h"
#include "shell/GlobalsDelegateObject.h"
#include "shell/ShellHelpers.h"
#include "shell/SynchroDelegateObject.h"
#include "ui/Application.h"
#include "ui/Device.h"
#include "ui/Layer.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"
#include "ui/Nib.h"
#include "ui/Storyboard.h"
#include "ui/Window.h"

namespace {

// The nib is registered under this name and the screen looks it up by the same name, so both uses
// must stay equal.
constexpr const char* kStartupNibName = "AppStartupViewController";

// Theme names and groups.
constexpr const char* kLogoImage = "loginLogo";
constexpr std::int64_t kLogoImageGroup = 4;
constexpr const char* kSettingsImage = "menuSettings";
constexpr std::int64_t kSettingsImageGroup = 3;
constexpr const char* kLogoColor = "loginLogoBackgroundColor";
constexpr const char* kSettingsColor = "loginSettingsButtonBackgroundColor";
// The demo caption's own colour is the menus'; on the light login background it needs a dark backing to be read.
constexpr const char* kDemoBackingColor = "loginDemoLabelBackgroundColor";
constexpr double kDemoCornerRadius = 4;
constexpr std::int64_t kDemoVersionLabelTheme = 6;

// Captions.
constexpr const char* kSettingsTitleKey = "menuLabelSettings";
constexpr const char* kVersionKey = "versionLabel";

// The application settings are shown in the top container with the progress indicator, size style 2; the PIN
// screen with size style 0.
constexpr std::uint64_t kSettingsSizeStyle = 2;
constexpr std::uint64_t kPinSizeStyle = 0;

// The layout of the scene, where the numbers of the device do not decide it.
constexpr double kLogoWidth = 120;
// Half of this height also shifts the container down, which keeps logo and container together near
// the middle. With a 340-point container, the pair reaches from 208 points above the centre (140 +
// 8 + 60) to 200 below it.
constexpr double kLogoHeight = 60;
constexpr double kLogoGap = 8;
// The height the nib starts with; tablets keep it, while applyLayoutConstants replaces it on
// phones.
constexpr double kTabletContainerHeight = 340;
constexpr double kStatusWidth = 120;
constexpr double kEdgeInset = 12;
constexpr double kButtonHeight = 44;

bool isPhone() { return ui::Device::currentDevice()->userInterfaceIdiom() == ui::UserInterfaceIdiom::Phone; }

}  // namespace

// The scene's view: the background picture under everything; the main view (all but the bottom safe area) with the
// status strip at its top, the logo above the login container in the middle, the settings button at the bottom
// leading corner and the version at the bottom trailing corner.
struct AppStartupViewControllerNib {
    // Returns the root view as the only top-level object. The constraints that are changed or kept
    // for later get local names, so that the same objects can be both activated and stored in the
    // screen.
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>& owner) {
        auto root = ui::View::create<ZOVView>();
        auto background = ui::View::create<ZOVImageView>();
        auto main = ui::View::create<ZOVView>();
        auto status = ui::View::create<ZOVView>();
        auto logo = ui::View::create<ZOVImageView>();
        auto container = ui::View::create<ZOVView>();
        auto settings = ui::View::create<ZOVButton>();
        auto version = ui::View::create<ZOVLabel>();
        // Without this, constraints derived from the empty initial frames would conflict with the
        // ones below. The root is left out because its frame is set from outside.
        for (const std::shared_ptr<ui::View>& view :
             std::vector<std::shared_ptr<ui::View>>{background, main, status, logo, container, settings, version})
            view->setTranslatesAutoresizingMaskIntoConstraints(false);
        main->setBackgroundColor(ui::Color::clearColor());
        container->setBackgroundColor(ui::Color::clearColor());
        status->setBackgroundColor(ui::Color::clearColor());
        // Later subviews lie on top, so the background has to be added before the main view.
        root->addSubview(background);
        root->addSubview(main);
        for (const std::shared_ptr<ui::View>& view :
             std::vector<std::shared_ptr<ui::View>>{status, logo, container, settings, version})
            main->addSubview(view);

        auto backgroundWidth = background->widthAnchor().constraintEqualToAnchor(root->widthAnchor());
        auto backgroundHeight = background->heightAnchor().constraintEqualToAnchor(root->heightAnchor());
        // Written from the root's bottom to the main view's, so that a positive constant lifts the
        // main view: with 34, its bottom edge ends 34 points above the root's.
        auto mainBottom = root->bottomAnchor().constraintEqualToAnchor(main->bottomAnchor());
        auto statusTop = status->topAnchor().constraintEqualToAnchor(main->topAnchor());
        // Zero is only a placeholder until applyLayoutConstants knows the device and its insets.
        auto statusHeight = status->heightAnchor().constraintEqualToConstant(0);
        auto containerHeight = container->heightAnchor().constraintEqualToConstant(kTabletContainerHeight);
        // Activation must come after the addSubview calls, since a constraint between two views
        // needs a common ancestor.
        ui::LayoutConstraint::activateConstraints({
            background->topAnchor().constraintEqualToAnchor(root->topAnchor()),
            background->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor()),
            backgroundWidth,
            backgroundHeight,
            main->topAnchor().constraintEqualToAnchor(root->topAnchor()),
            main->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor()),
            main->trailingAnchor().constraintEqualToAnchor(root->trailingAnchor()),
            mainBottom,
            statusTop,
            statusHeight,
            status->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor(), kEdgeInset),
            status->widthAnchor().constraintEqualToConstant(kStatusWidth),
            container->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor()),
            container->trailingAnchor().constraintEqualToAnchor(main->trailingAnchor()),
            container->centerYAnchor().constraintEqualToAnchor(main->centerYAnchor(), kLogoHeight / 2),
            containerHeight,
            logo->centerXAnchor().constraintEqualToAnchor(main->centerXAnchor()),
            logo->bottomAnchor().constraintEqualToAnchor(container->topAnchor(), -kLogoGap),
            logo->widthAnchor().constraintEqualToConstant(kLogoWidth),
            logo->heightAnchor().constraintEqualToConstant(kLogoHeight),
            settings->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor(), kEdgeInset),
            settings->bottomAnchor().constraintEqualToAnchor(main->bottomAnchor(), -kEdgeInset),
            settings->heightAnchor().constraintEqualToConstant(kButtonHeight),
            version->trailingAnchor().constraintEqualToAnchor(main->trailingAnchor(), -kEdgeInset),
            version->centerYAnchor().constraintEqualToAnchor(settings->centerYAnchor()),
            version->leadingAnchor().constraintGreaterThanOrEqualToAnchor(settings->trailingAnchor(), kEdgeInset),
        });
        // With an owner of another type, the views are still built and returned, but no outlets
        // are set and the settings button gets no action.
        if (auto screen = std::dynamic_pointer_cast<AppStartupViewController>(owner)) {
            screen->m_backgroundImageView = background;
            screen->m_containerView = container;
            screen->m_statusContainerView = status;
            screen->m_logoImageView = logo;
            screen->m_settingsButton = settings;
            screen->m_versionLabel = version;
            screen->m_statusContainerViewTopConstraint = statusTop;
            screen->m_statusContainerViewHeightConstraint = statusHeight;
            screen->m_mainViewBottomConstraint = mainBottom;
            screen->m_containerViewHeightConstraint = containerHeight;
            screen->m_backgroundImageViewWidthConstraint = backgroundWidth;
            screen->m_backgroundImageViewHeightConstraint = backgroundHeight;
            // The screen holds the button and the button holds this action; a strong pointer here
            // would close the circle and keep both alive for good.
            std::weak_ptr<AppStartupViewController> weak = screen;
            settings->addAction(
                [weak](ui::Control& control, ui::Event*) {
                    if (auto self = weak.lock()) self->settingsButtonTapped(control.shared_from_this());
                },
                ui::ControlEventTouchUpInside);
        }
        return {root};
    }
};

namespace {
// Initializing this constant makes the registration run during static initialization; the comma
// expression discards the call's result and yields true.
const bool kAppStartupViewControllerSceneRegistered = (AppStartupViewController::registerStoryboardScene(), true);
}  // namespace

// Makes the scene available by storyboard name and identifier. Calling it again registers the same
// builder and factory under the same names.
void AppStartupViewController::registerStoryboardScene() {
    (void)kAppStartupViewControllerSceneRegistered;
    ui::Nib::registerNib(kStartupNibName, &AppStartupViewControllerNib::build);
    ui::Storyboard::registerViewController(*storyboardName(), *storyboardIdentifier(), [] {
        // Each instantiation gets its own screen. The nib name is set before postInit, and
        // postInit runs only once a shared_ptr owns the object, which a constructor could not rely
        // on.
        auto screen = std::make_shared<AppStartupViewController>();
        screen->setNibName(kStartupNibName);
        screen->postInit();
        return screen;
    });
}

// ---- Look ----

ui::StatusBarStyle AppStartupViewController::preferredStatusBarStyle() const {
    return GlobalMethods::getStatusBarStyle();
}

// The demo label is added here because loading happens once per view; adding it on each appearance
// would stack labels. The layout constants are set here and again at first appearance, when the
// window's insets are read anew.
void AppStartupViewController::viewDidLoad() {
    ZOVViewController::viewDidLoad();
    setNeedsStatusBarAppearanceUpdate();
    if (SettingsBundle::isDemo()) addDemoLabel();
    applyLayoutConstants();
}

// The label becomes a sibling of the logo, because its constraints refer to the logo. Without a
// logo or a parent view, no label is made.
void AppStartupViewController::addDemoLabel() {
    auto logo = logoImageView();
    auto parent = logo ? logo->superview() : nullptr;
    if (!parent) return;
    auto label = ui::View::create<ZOVLabel>();
    // Zero lifts the limit on lines, so a long caption wraps within the logo's width, to which
    // both sides are pinned below.
    label->setNumberOfLines(0);
    label->setTextAlignment(ui::TextAlignment::Center);
    label->applyTheme(kDemoVersionLabelTheme, nullptr);
    UIViewTheme::applyThemeBackgroundColorName(label, kDemoBackingColor);
    label->layer()->setCornerRadius(kDemoCornerRadius);
    // Clipping makes what the label draws follow the rounded corners.
    label->setClipsToBounds(true);
    parent->addSubview(label);
    UIViewConstraints::addConstraints(logo, ns::Value{{"bottom", 0}, {"alignleft", 0}, {"alignright", 0}}, label);
    m_demoLabel = label;
}

// Sets constants on existing constraints and adds none, so it can be called repeatedly. On a
// tablet the status strip fills the top inset: with an inset of 20 it covers points 0 to 20. On a
// phone it starts below the inset, with a fixed height of its own.
void AppStartupViewController::applyLayoutConstants() {
    const ui::EdgeInsets insets = GlobalMethods::windowSafeAreaInsets();
    auto statusTop = statusContainerViewTopConstraint();
    auto statusHeight = statusContainerViewHeightConstraint();
    if (isPhone()) {
        if (statusTop) statusTop->setConstant(insets.top + kPhoneStatusTopOffset);
        if (statusHeight) statusHeight->setConstant(kPhoneStatusHeight);
        if (auto height = containerViewHeightConstraint()) height->setConstant(kPhoneContainerHeight);
        if (auto background = backgroundImageView()) background->setClipsToBounds(true);
    } else {
        if (statusTop) statusTop->setConstant(0);
        if (statusHeight) statusHeight->setConstant(insets.top);
    }
    // The constraint runs from root to main view, so the inset goes in with its positive sign.
    if (auto bottom = mainViewBottomConstraint()) bottom->setConstant(insets.bottom);
}

// Each outlet is checked for null, so the skin can be applied even when some views were not
// connected.
void AppStartupViewController::applySkin() {
    ZOVViewController::applySkin();
    if (auto background = backgroundImageView()) {
        background->applyThemeBackgroundImageName(shellhelpers::kLoginBackgroundImage, kImageGroupGlobal);
        if (isPhone()) {
            background->setContentMode(ui::ViewContentMode::ScaleAspectFill);
            // Aspect fill enlarges the picture until it covers the view, so parts of it can reach
            // past the edges and must be cut off.
            background->setClipsToBounds(true);
        }
        if (auto parent = background->superview()) parent->sendSubviewToBack(background.get());
    }
    if (auto logo = logoImageView()) {
        logo->setContentMode(ui::ViewContentMode::ScaleAspectFit);
        logo->applyThemeTintColorName(kLogoColor, kColorCategoryAll);
        logo->applyThemeBackgroundImageNameUsingRenderingMode(kLogoImage, kLogoImageGroup, true);
    }
    if (auto button = settingsButton()) {
        button->applyThemeTextColorName(kSettingsColor);
        UIButtonTheme::applyThemeForegroundImageName(button, kSettingsImage, kSettingsImageGroup, kSettingsColor,
                                                     kColorCategoryAll);
    }
    if (auto container = containerView()) {
        // The container shares its parent with the settings button, the version and the demo
        // label; in front, it wins both drawing and taps wherever they overlap.
        if (auto parent = container->superview()) parent->bringSubviewToFront(container.get());
    }
    if (auto version = versionLabel()) UIViewTheme::applyThemeTextColorName(version, kSettingsColor);
}

// Sets the texts from the current translation each time, so a change of language needs no other
// state to be reset.
void AppStartupViewController::applyLanguage() {
    ZOVViewController::applyLanguage();
    if (auto button = settingsButton()) {
        // On phones the button shows its picture only; the blanks keep its tap area.
        const std::string title =
            isPhone() ? std::string(10, ' ')
                      : "   " + NSStringTranslationAdditions::getLanguageTranslationForSelectedKey(kSettingsTitleKey);
        button->setTitle(title, ui::ControlStateNormal);
    }
    if (auto version = versionLabel())
        version->setText(NSStringTranslationAdditions::getLanguageTranslationForSelectedKey(kVersionKey) + " " +
                         InfoPlist::appVersion().stringValue());
}

// ---- The start-up sequence ----

std::shared_ptr<GlobalsDelegateObject> AppStartupViewController::getGlobalsDelegateObject() {
    return std::make_shared<GlobalsDelegateObject>();
}

bool AppStartupViewController::shouldRunPendingScripts() {
    return DatabaseScriptsBundle::shouldRunPendingScriptsForDatabase();
}

// Called on a global queue during start-up, so it must not touch views. False means failure, with
// the reason in the error.
bool AppStartupViewController::runPendingScripts(ns::Error* error) {
    return DatabaseScriptsBundle::runPendingScriptsForDatabaseWithError(error);
}

// The start-up sequence. Each failed step returns early, which leaves the screen without a login
// container, so no later step works on a missing identifier or an unusable database.
void AppStartupViewController::viewWillAppearForFirstTime() {
    ZOVViewController::viewWillAppearForFirstTime();
    applyLayoutConstants();
    Globals& globals = *Globals::sharedSingletonInstance();
    globals.setGlobalsDelegate(getGlobalsDelegateObject());

    // Step 2: the device identifier.
    if (globals.pda().empty()) {
        // The look-up runs only when the globals hold no identifier yet. A missing result and an
        // empty one both count as failure.
        ns::Error lookupError;
        const std::optional<std::string> pda = GlobalMethods::getDeviceIdWithError(&lookupError);
        if (!pda || pda->empty()) {
            std::string message =
                NSStringTranslationAdditions::getLanguageTranslationForSelectedKey(kPdaNotFoundMessage);
            if (lookupError.isSet()) message = message + "\n(" + lookupError.localizedDescription() + ")";
            // The text goes under "DbErrorCode" because showAlertError prefers that entry to the
            // error's own description.
            const ns::Error failure("AppStartup", 0, ns::Value{{"DbErrorCode", ns::Value(message)}});
            std::weak_ptr<AppStartupViewController> weak = startupSelf();
            // Queued, so that the alert comes up after this appearance callback has returned; the
            // weak pointer lets the screen go away in the meantime.
            ns::dispatchAsync(ns::mainQueue(), [weak, failure] {
                if (auto self = weak.lock()) self->showAlertError(failure, kPdaNotFoundTitle);
            });
            return;
        }
        globals.setPda(*pda);
    }

    // A database file that does not open with its key or fails its check is left exactly as it is: nothing may
    // read on from it (or write over it) before the user chose what to do.
    if (std::optional<std::string> damage = NEBDbSoundness::damageOfDataSource(NEBOrmModel::getDatasourceName())) {
        std::weak_ptr<AppStartupViewController> weak = startupSelf();
        ns::dispatchAsync(ns::mainQueue(), [weak, damage] {
            if (auto self = weak.lock()) self->showDamagedDatabaseAlert(*damage);
        });
        return;
    }

    // Steps 3 and 4: the database scripts, then the containers.
    if (!shouldRunPendingScripts()) {
        // With nothing to run, the containers load at once, without progress indicator or
        // transition.
        loadContainerViewControllers();
        return;
    }
    ZOVProgressHUD::showWithStatus(shellhelpers::kLoadingProgressKey);
    // A strong pointer, unlike in the alerts above: the screen has to live until the scripts have
    // ended and their result has been handled.
    auto self = startupSelf();
    // Running the scripts here keeps the main thread free to draw the progress indicator.
    ns::dispatchAsync(ns::globalQueue(), [self] {
        ns::Error error;
        const bool ran = self->runPendingScripts(&error);
        // Back to the main queue for all work on views. The result and the error are copied, since
        // the outer block's locals are gone by then.
        ns::dispatchAsync(ns::mainQueue(), [self, ran, error] {
            ZOVProgressHUD::dismiss();
            if (!ran) {
                self->showAlertError(error, kContactAdminTitle);
                // After failed scripts no container is loaded, so nobody can log in on a database
                // that is only partly brought up to date.
                return;
            }
            // The transition has to be on the container before its content changes, otherwise the
            // login screen would appear without it.
            UIViewAnimations::addOpenTransitionType(self->containerView());
            self->loadContainerViewControllers();
        });
    });
}

// The status strip is filled in either case; the login screen only when no attendance is resumed.
void AppStartupViewController::loadContainerViewControllers() {
    if (auto status = statusContainerView())
        setChildViewController(ZOVViewController::newFromXib<MenuStatusBarViewController>(), status);
    if (!shouldOpenLoginViewController()) return;
    auto login = getLoginViewController();
    auto navigation = ZOVNavigationController::createWithRoot(login);
    navigation->setNavigationBarClear(true);
    navigation->setNavigationBarAlwaysHidden(true);
    setChildViewController(navigation, containerView());
    m_loginViewController = login;
}

// More than a question: answering false also blurs the view and queues the resumption of an
// attendance. A second call would queue it again, so ask once per start.
bool AppStartupViewController::shouldOpenLoginViewController() {
    Attendance::Attendances open = Attendance::fetchActiveAttendancesArray();
    if (open.empty()) return true;

    const std::string lastStore = GlobalsDelegateObject::lastLoginStore();
    const std::string lastUser = GlobalsDelegateObject::lastLoginUser();
    Attendance::Attendances filtered;
    for (const auto& attendance : open) {
        if (!attendance) continue;
        // An empty remembered value filters nothing. With S1/U1 and S2/U2 open, last store S2 and
        // no last user, only S2/U2 remains.
        if (!lastStore.empty() && attendance->store().stringValue() != lastStore) continue;
        if (!lastUser.empty() && attendance->iuser().stringValue() != lastUser) continue;
        filtered.push_back(attendance);
    }
    // When nothing matches, the choice falls back to all open attendances: with last store S9 in
    // the same example, S1/U1 is taken. Only this fallback can yield a null entry, hence the check
    // below.
    const Attendance::Attendances& candidates = filtered.empty() ? open : filtered;
    std::shared_ptr<Attendance> candidate = candidates.front();
    if (!candidate) return true;

    auto store = Store::getCachedStore(candidate->store().stringValue());
    // An unknown store, a null setting or any other value leads to the normal login.
    const bool pinStore = store && !store->req_pass_iuser().isNull() &&
                          store->req_pass_iuser().integerValue() == shellhelpers::kPinStoreUserCheck;
    if (!pinStore) return true;

    UIViewBlurHelper::applyBlurImageView(view());
    std::weak_ptr<AppStartupViewController> weak = startupSelf();
    // Queued, so that false is returned and the container loading finishes before the window's
    // root is replaced.
    ns::dispatchAsync(ns::mainQueue(), [weak, candidate] {
        if (auto self = weak.lock()) self->initializeAppWithAttendance(candidate, false);
    });
    return false;
}

std::shared_ptr<UserLoginViewController> AppStartupViewController::getLoginViewController() {
    auto login = ZOVViewController::newFromStoryboard<UserLoginViewController>();
    login->setIsInitialLogin(true);
    login->setDelegate(std::static_pointer_cast<UserLoginViewControllerDelegate>(startupSelf()));
    return login;
}

// False holds the login screen back, either because there is no attendance or because a PIN has to
// be verified first. In the PIN case the start continues in
// pinSecurityViewControllerDidVerifyUserPinForAttendance.
std::optional<bool> AppStartupViewController::userLoginViewControllerShouldDismissUserLoginViewControllerWithAttendance(
    UserLoginViewController& /*screen*/, const std::shared_ptr<Attendance>& attendance) {
    if (!attendance) return false;
    if (!IuserPinPolicy::getIuserPinPolicyForStore(attendance->store().stringValue(),
                                                   attendance->iuser().stringValue()))
        return true;
    auto pin = ZOVViewController::newFromXib<PinSecurityViewController>();
    // Delegate and origin are set before the attendance is loaded and the screen presented, so
    // they are in place when the PIN is checked.
    pin->setDelegate(std::static_pointer_cast<PinSecurityVCDelegate>(startupSelf()));
    pin->setIsFromInitialLogin(true);
    pin->loadWithAttendande(attendance);
    TopContainerViewController::presentVC(pin, kPinSizeStyle, startupSelf());
    return false;
}

void AppStartupViewController::userLoginViewControllerDismissUserLoginViewControllerWithAttendance(
    UserLoginViewController& /*screen*/, const std::shared_ptr<Attendance>& attendance) {
    initializeAppWithAttendance(attendance, true);
}

void AppStartupViewController::pinSecurityViewControllerDidVerifyUserPinForAttendance(
    PinSecurityViewController& /*screen*/, const std::shared_ptr<Attendance>& attendance) {
    initializeAppWithAttendance(attendance, true);
}

// The attendance is applied first, so that synchronization and the main screen start with the
// current store and user. The flag must be set before the last call, which does nothing without
// it.
void AppStartupViewController::initializeAppWithAttendance(const std::shared_ptr<Attendance>& attendance,
                                                           bool fromLoginVC) {
    GlobalsDelegateObject::applyCurrentAttendance(attendance);
    const std::shared_ptr<SynchroDB>& synchro = SynchroDB::sharedSynchroDB();
    synchro->setSynchroDelegate(std::make_shared<SynchroDelegateObject>());
    synchro->runSynchronizerUsingTimer();
    m_shouldOpenAppMainViewController = true;
    openAppMainViewControllerFromLogin(fromLoginVC);
}

// Does nothing before an attendance was applied or while this screen still presents another one.
// The flag stays set, so a later call can still open the main screen.
void AppStartupViewController::openAppMainViewControllerFromLogin(bool fromLogin) {
    if (!m_shouldOpenAppMainViewController || presentedViewController()) return;
    // Looked up by name at run time, so this code needs no header of the main screen. An
    // unregistered name or a class that is no view controller ends the method.
    const ns::Class* mainClass = ns::Class::named("AppMainViewController");
    auto main = mainClass ? std::dynamic_pointer_cast<ui::ViewController>(mainClass->create()) : nullptr;
    if (!main) return;

    std::shared_ptr<ui::Window> window;
    if (auto delegate = ui::Application::sharedApplication().delegate()) window = delegate->window();
    // The fallback asks for the view only if it is loaded, because view() would otherwise load it.
    if (!window && isViewLoaded()) window = view()->window();
    if (!window) return;
    // Taking over the old root's frame gives the main screen its final size before it is shown.
    if (auto root = window->rootViewController(); root && root->isViewLoaded())
        main->view()->setFrame(root->view()->frame());

    // Replacing the root can release the window's hold on this screen; this pointer keeps it alive
    // until it has been dismissed.
    auto self = startupSelf();
    if (fromLogin) {
        ui::View::transition(
            window, kLoginTransitionSeconds, ui::ViewAnimationOptionTransitionFlipFromRight,
            [window, main] { window->setRootViewController(main); },
            [self](bool) { self->dismissViewControllerAnimated(false, nullptr); });
        return;
    }
    window->setRootViewController(main);
    // Posted after the root is replaced, so observers find the main screen already in the window.
    // Only a resumed attendance gets here, not a fresh login.
    ns::NotificationCenter::defaultCenter().post(kShouldOpenLoggedInUsersNotif, ns::Value(self));
    dismissViewControllerAnimated(false, nullptr);
}

void AppStartupViewController::settingsButtonTapped(const std::shared_ptr<ns::Object>& /*sender*/) {
    auto settings = ZOVViewController::newFromXib<AppSettingsViewController>();
    // Until an attendance has been applied the flag is false, so the settings open in their
    // before-login form.
    settings->setOpenSettingsFromLogin(!m_shouldOpenAppMainViewController);
    TopContainerViewController::presentVC(settings, true, kSettingsSizeStyle, startupSelf());
}

// ---- Failures ----

void AppStartupViewController::showAlertError(const ns::Error& error, const std::string& title) {
    // A non-empty string under "DbErrorCode" wins; a missing, empty or non-string entry falls back
    // to the error's description.
    const ns::Value code = error.userInfo["DbErrorCode"];
    const std::string message =
        code.isString() && !code.stringValue().empty() ? code.stringValue() : error.localizedDescription();
    // Blocks the settings button and the rest of the screen behind the alert. The check avoids
    // loading a view just to disable it.
    if (isViewLoaded()) view()->setUserInteractionEnabled(false);
    AlertControllerMethods::showAlertSendEmailWithTitle(title, message);
}

void AppStartupViewController::showDamagedDatabaseAlert(const std::string& damage) {
    ns::NSLog("The local database cannot be used: " + damage);
    // The view stays enabled here, unlike in showAlertError, because the user may go on to the
    // settings. The answer comes back to this screen with the key of the chosen action.
    AlertControllerMethods::showAlertActionArray({kDamagedDatabaseReinstallKey, kDamagedDatabaseCloseKey},
                                                 kDamagedDatabaseTitle, kDamagedDatabaseMessage, 1, startupSelf(),
                                                 nullptr, 0);
}

void AppStartupViewController::
    alertControllerMethodsWithTitleDidSelectAlertActionForCustomAlertActionKeyWithInfoObjectAndAlertTag(
        const std::shared_ptr<ui::ViewController>& /*alert*/, const std::string& titleKey,
        const ui::AlertActionPtr& /*action*/, const std::string& key, const std::shared_ptr<ns::Object>& /*info*/,
        std::uint64_t /*tag*/) {
    // The title key tells which alert was answered; other alerts with custom actions are ignored
    // here.
    if (titleKey != kDamagedDatabaseTitle) return;
    // The settings before login hold the reinstall, which asks for its password; closing them leaves this screen
    // with its settings button, so the choice can be made again.
    if (key == kDamagedDatabaseReinstallKey)
        settingsButtonTapped(nullptr);
    else if (key == kDamagedDatabaseCloseKey)
        GlobalMethods::preparingAppTerminationWithDelay(true);
}

void AppStartupViewController::
    alertControllerMethodsWithTitleDidSelectAlertActionForAlertActionTypeWithInfoObjectAndAlertTag(
        const std::shared_ptr<ui::ViewController>& /*alert*/, const std::string& titleKey,
        const ui::AlertActionPtr& /*action*/, std::int64_t /*type*/, const std::shared_ptr<ns::Object>& /*info*/,
        std::uint64_t /*tag*/) {
    // Both titles belong to failures the start cannot continue from, so whichever action is
    // chosen, the program is ended.
    if (titleKey == kPdaNotFoundTitle || titleKey == kContactAdminTitle)
        GlobalMethods::preparingAppTerminationWithDelay(true);
}

void AppStartupViewController::mailComposeControllerDidFinishWithResult(ui::MailComposeViewController& controller,
                                                                        ui::MailComposeResult result,
                                                                        const ns::Error* error) {
    // shared_from_this answers a pointer to a base class; the cast restores the composer's type
    // and shares the same ownership.
    SendEmailMethods::dismissMailComposeController(
        std::static_pointer_cast<ui::MailComposeViewController>(controller.shared_from_this()), result, error);
}
