// AppStartupViewController: the first screen of every run, the initial scene of the main storyboard ("Main"). When
// it first appears it hands the core globals a new session delegate, makes sure the device has an identifier, runs
// the pending database scripts (on a global queue behind the progress indicator), embeds the connection status bar
// and then either resumes an open attendance of a store whose users are protected by a PIN (the view blurred, no
// login) or embeds the login. A login of a user with a PIN policy passes the PIN screen first. Once a session
// exists the synchroniser gets the application's delegate and its timer, and the main screen (AppMainViewController,
// looked up by class name) replaces this screen as the window's root: with a flip after a login; at once, followed
// by "ShouldOpenLoggedInUsersVC", after a resume. A start-up failure (no device identifier, failing scripts) shows
// the send-to-support alert, whose answer ends the program. A local database that does not open or fails SQLite's
// quick check is never touched further: an alert says so and offers the reinstall (through the settings, behind the
// reinstall password) or the end of the program.
//
// Use: the program shows it first (AppStart takes the main storyboard's initial scene):
//     auto first = ui::Storyboard::storyboardWithName("Main")->instantiateInitialViewController();
//     window->setRootViewController(first);
//
// Ownership: the outlets and the delegates it hands out are weak; the login (in its navigation controller) and the
// status bar are its children. Threads: main thread only; the database scripts run on a global queue and their
// result comes back on the main queue.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "ZOVClasses/AlertControllerMethods.h"
#include "ZOVClasses/ZOVViewController.h"
#include "ns/Error.h"
#include "shell/PinSecurityViewController.h"
#include "shell/UserLoginViewController.h"
#include "ui/MailComposeViewController.h"

class Attendance;
class GlobalsDelegateObject;
class ZOVButton;
class ZOVImageView;
class ZOVLabel;
class ZOVView;
namespace ui {
class LayoutConstraint;
}

class AppStartupViewController : public ZOVViewController,
                                 public UserLoginViewControllerDelegate,
                                 public PinSecurityVCDelegate,
                                 public AlertControllerMethodsDelegate,
                                 public ui::MailComposeViewControllerDelegate {
public:
    // The initial scene (empty identifier) of the main storyboard.
    static std::optional<std::string> storyboardName() { return "Main"; }
    static std::optional<std::string> storyboardIdentifier() { return ""; }
    // Registers the scene and its view; done when the library loads, and again by whoever dropped the storyboard's
    // registrations (tests).
    static void registerStoryboardScene();

    // Posted (object: this screen, no user info) after a resume; the main screen opens the logged-in users there.
    static constexpr const char* kShouldOpenLoggedInUsersNotif = "ShouldOpenLoggedInUsersVC";
    // The failure alerts' titles: their answer ends the program.
    static constexpr const char* kPdaNotFoundTitle = "alertTitlePdaNotFound";
    static constexpr const char* kPdaNotFoundMessage = "alertMessagePdaNotFound";
    static constexpr const char* kContactAdminTitle = "alertMessageTitleContactAdmin";
    // The alert of a local database that does not open or fails its check: it offers the reinstall (the settings,
    // where the reinstall password is asked) or the end of the program.
    static constexpr const char* kDamagedDatabaseTitle = "attention";
    static constexpr const char* kDamagedDatabaseMessage = "alertMessageDatabaseDamaged";
    static constexpr const char* kDamagedDatabaseReinstallKey = "reinstall";
    static constexpr const char* kDamagedDatabaseCloseKey = "buttonClose";
    // The flip that brings the main screen in after a login.
    static constexpr double kLoginTransitionSeconds = 0.76;
    // Layout numbers applied at load.
    static constexpr double kPhoneStatusTopOffset = 7;
    static constexpr double kPhoneStatusHeight = 15;
    static constexpr double kPhoneContainerHeight = 300;

    // ---- Outlets (null until the view loads) ----
    std::shared_ptr<ZOVImageView> backgroundImageView() const { return m_backgroundImageView.lock(); }
    std::shared_ptr<ZOVView> containerView() const { return m_containerView.lock(); }
    std::shared_ptr<ZOVView> statusContainerView() const { return m_statusContainerView.lock(); }
    std::shared_ptr<ZOVImageView> logoImageView() const { return m_logoImageView.lock(); }
    std::shared_ptr<ZOVButton> settingsButton() const { return m_settingsButton.lock(); }
    std::shared_ptr<ZOVLabel> versionLabel() const { return m_versionLabel.lock(); }
    // The demo caption under the logo; null outside demo mode.
    std::shared_ptr<ZOVLabel> demoLabel() const { return m_demoLabel.lock(); }
    std::shared_ptr<ui::LayoutConstraint> statusContainerViewTopConstraint() const {
        return m_statusContainerViewTopConstraint.lock();
    }
    std::shared_ptr<ui::LayoutConstraint> statusContainerViewHeightConstraint() const {
        return m_statusContainerViewHeightConstraint.lock();
    }
    std::shared_ptr<ui::LayoutConstraint> mainViewBottomConstraint() const { return m_mainViewBottomConstraint.lock(); }
    std::shared_ptr<ui::LayoutConstraint> containerViewHeightConstraint() const {
        return m_containerViewHeightConstraint.lock();
    }

    // NO until a session has been started, then YES.
    bool shouldOpenAppMainViewController() const { return m_shouldOpenAppMainViewController; }
    // The login embedded in the container (null when none was shown).
    std::shared_ptr<UserLoginViewController> loginViewController() const { return m_loginViewController.lock(); }

    ui::StatusBarStyle preferredStatusBarStyle() const override;

    // ---- The start-up steps ----
    // A new session delegate for the core globals.
    virtual std::shared_ptr<GlobalsDelegateObject> getGlobalsDelegateObject();
    // The status bar child, then the login child when shouldOpenLoginViewController() answers YES.
    void loadContainerViewControllers();
    // The resume decision: YES when the login must be shown; NO when an open attendance of a PIN store is resumed
    // (scheduled on the main queue).
    bool shouldOpenLoginViewController();
    // A new initial login with this screen as delegate.
    std::shared_ptr<UserLoginViewController> getLoginViewController();
    // The session start: the attendance current, the synchroniser's delegate and timer, then the main screen.
    void initializeAppWithAttendance(const std::shared_ptr<Attendance>& attendance, bool fromLoginVC);
    // Replaces this screen by the main screen as the window's root (see the class comment); nothing before a
    // session started or while this screen presents another.
    void openAppMainViewControllerFromLogin(bool fromLogin);
    // Presents the application settings (openSettingsFromLogin while no session exists).
    void settingsButtonTapped(const std::shared_ptr<ns::Object>& sender);
    // The start-up failure alert: the error's "DbErrorCode" when not empty, else its description; the screen stops
    // taking touches.
    void showAlertError(const ns::Error& error, const std::string& title);
    // The damaged-database alert (see kDamagedDatabaseTitle); the file is left as it is.
    void showDamagedDatabaseAlert(const std::string& damage);

    // ---- Delegates ----
    std::optional<bool> userLoginViewControllerShouldDismissUserLoginViewControllerWithAttendance(
        UserLoginViewController& screen, const std::shared_ptr<Attendance>& attendance) override;
    void userLoginViewControllerDismissUserLoginViewControllerWithAttendance(
        UserLoginViewController& screen, const std::shared_ptr<Attendance>& attendance) override;
    void pinSecurityViewControllerDidVerifyUserPinForAttendance(PinSecurityViewController& screen,
                                                                const std::shared_ptr<Attendance>& attendance) override;
    void alertControllerMethodsWithTitleDidSelectAlertActionForAlertActionTypeWithInfoObjectAndAlertTag(
        const std::shared_ptr<ui::ViewController>& alert, const std::string& titleKey, const ui::AlertActionPtr& action,
        std::int64_t type, const std::shared_ptr<ns::Object>& info, std::uint64_t tag) override;
    void alertControllerMethodsWithTitleDidSelectAlertActionForCustomAlertActionKeyWithInfoObjectAndAlertTag(
        const std::shared_ptr<ui::ViewController>& alert, const std::string& titleKey, const ui::AlertActionPtr& action,
        const std::string& key, const std::shared_ptr<ns::Object>& info, std::uint64_t tag) override;
    void mailComposeControllerDidFinishWithResult(ui::MailComposeViewController& controller,
                                                  ui::MailComposeResult result, const ns::Error* error) override;

protected:
    void viewDidLoad() override;
    void viewWillAppearForFirstTime() override;
    void applySkin() override;
    void applyLanguage() override;
    // The database scripts' two questions; tests replace them to make the run fail. runPendingScripts runs on the
    // global queue.
    virtual bool shouldRunPendingScripts();
    virtual bool runPendingScripts(ns::Error* error);

private:
    friend struct AppStartupViewControllerNib;
    std::shared_ptr<AppStartupViewController> startupSelf() {
        return std::static_pointer_cast<AppStartupViewController>(shared_from_this());
    }
    // The layout numbers of the device and the window's safe area.
    void applyLayoutConstants();
    void addDemoLabel();

    bool m_shouldOpenAppMainViewController{false};
    std::weak_ptr<UserLoginViewController> m_loginViewController;

    std::weak_ptr<ZOVImageView> m_backgroundImageView;
    std::weak_ptr<ZOVView> m_containerView;
    std::weak_ptr<ZOVView> m_statusContainerView;
    std::weak_ptr<ZOVImageView> m_logoImageView;
    std::weak_ptr<ZOVButton> m_settingsButton;
    std::weak_ptr<ZOVLabel> m_versionLabel;
    std::weak_ptr<ZOVLabel> m_demoLabel;
    std::weak_ptr<ui::LayoutConstraint> m_statusContainerViewTopConstraint;
    std::weak_ptr<ui::LayoutConstraint> m_statusContainerViewHeightConstraint;
    std::weak_ptr<ui::LayoutConstraint> m_mainViewBottomConstraint;
    std::weak_ptr<ui::LayoutConstraint> m_containerViewHeightConstraint;
    std::weak_ptr<ui::LayoutConstraint> m_backgroundImageViewHeightConstraint;
    std::weak_ptr<ui::LayoutConstraint> m_backgroundImageViewWidthConstraint;
};
