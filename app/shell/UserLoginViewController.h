// UserLoginViewController: the login screen. A user types a user name (the user's code) and a password; the
// password is compared with the local user table, or by the outside identity provider when the selected server
// names one; the local user table then decides whether the user may work (user type, expiry, store rights). A good
// login ends in an open attendance of the user: the one the session or the device already has, or one that the
// attendance end and start screens close and start, pushed on top of the login. The device's and the store's
// first data are then fetched when due, one device trace row is written, and the attendance goes to the delegate.
//
// Scene "UserLoginViewControllerStoryboardID" of the storyboard "Users"; two roles:
//
//     auto login = ZOVViewController::newFromStoryboard<UserLoginViewController>();
//     login->setIsInitialLogin(true);     // start-up: a child inside a navigation controller with a hidden bar
//     login->setDelegate(self);           // UserLoginViewControllerDelegate
//     // or, from the logged-in users screen: presented with a title and Cancel (isInitialLogin stays false)
//
// A login runs its look-ups, the user's refresh from the server and the initialisations on the global background
// queue behind the shared progress indicator; every change of the screen happens on the main queue. The login
// button is disabled while a login runs, so one login runs at a time. A refusal shows an alert (title and message
// are translation keys) and enables the button again; the typed texts stay.
//
// Ownership: the delegate and the outlets are weak; the pushed attendance screens are held by the navigation
// controller. Threads: main thread only, except where an operation says it runs on the background queue.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ZOVClasses/AlertControllerMethods.h"
#include "ZOVClasses/ZOVTextMethods.h"
#include "ZOVClasses/ZOVViewController.h"
#include "ns/Error.h"
#include "shell/AttendanceEndViewController.h"
#include "shell/AttendanceStartViewController.h"
#include "ui/TextField.h"

class Attendance;
class Iuser;
class Store;
class UserLoginViewController;
class ZOVButton;
class ZOVImageView;
class ZOVLabel;
class ZOVTextField;
class ZOVView;
namespace ui {
class LayoutConstraint;
}

// What the presenter of the login hears; both operations optional.
class UserLoginViewControllerDelegate {
public:
    virtual ~UserLoginViewControllerDelegate() = default;
    // Asked first with the attendance of a good login: false means the delegate takes over (the screen stays and
    // nothing more is called). Nullopt: not answered (as true).
    virtual std::optional<bool> userLoginViewControllerShouldDismissUserLoginViewControllerWithAttendance(
        UserLoginViewController& /*screen*/, const std::shared_ptr<Attendance>& /*attendance*/) {
        return std::nullopt;
    }
    // The attendance of a good login; the screen removes itself right after.
    virtual void userLoginViewControllerDismissUserLoginViewControllerWithAttendance(
        UserLoginViewController& /*screen*/, const std::shared_ptr<Attendance>& /*attendance*/) {}
};

class UserLoginViewController : public ZOVViewController,
                                public ui::TextFieldDelegate,
                                public ZOVTextMethodsDelegate,
                                public AttendanceStartViewControllerDelegate,
                                public AttendanceEndViewControllerDelegate,
                                public AlertControllerMethodsDelegate {
public:
    static std::optional<std::string> storyboardName() { return "Users"; }
    static std::optional<std::string> storyboardIdentifier() { return "UserLoginViewControllerStoryboardID"; }
    // Registers the scene and its view (done once when the library loads).
    static void registerStoryboardScene();

    // Title and message keys of the refusals.
    static constexpr const char* kLoginErrorTitle = "errorLoggedIn";
    static constexpr const char* kSetupErrorTitle = "alertMessageTitleContactAdmin";
    // The identity provider's refusals take IdentityProviderClient::kFailureTitle.

    // ---- Role ----
    bool isInitialLogin() const { return m_isInitialLogin; }
    // True also makes the screen a child (loadAsContainer) and hides the keyboard on a tap outside the fields.
    void setIsInitialLogin(bool initial);
    bool loadAsContainer() const { return m_loadAsContainer; }
    void setLoadAsContainer(bool container) { m_loadAsContainer = container; }
    // Whether the identity provider checks passwords; set when the view loads.
    bool shouldValidateUserFromService() const { return m_shouldValidateUserFromService; }
    void setShouldValidateUserFromService(bool validate) { m_shouldValidateUserFromService = validate; }
    std::shared_ptr<UserLoginViewControllerDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<UserLoginViewControllerDelegate>& delegate) { m_delegate = delegate; }

    // ---- Outlets (null until the view loads; the two labels are removed on a phone) ----
    std::shared_ptr<ZOVTextField> userNameTextField() const { return m_userNameTextField.lock(); }
    std::shared_ptr<ZOVTextField> passwordTextField() const { return m_passwordTextField.lock(); }
    std::shared_ptr<ZOVButton> loginButton() const { return m_loginButton.lock(); }
    std::shared_ptr<ZOVView> mainLoginView() const { return m_mainLoginView.lock(); }
    std::shared_ptr<ZOVImageView> loginImageView() const { return m_loginImageView.lock(); }
    std::shared_ptr<ZOVLabel> userNameLabel() const { return m_userNameLabel.lock(); }
    std::shared_ptr<ZOVLabel> passwordLabel() const { return m_passwordLabel.lock(); }
    std::shared_ptr<ui::LayoutConstraint> mainLoginViewHeightConstraint() const {
        return m_mainLoginViewHeightConstraint.lock();
    }
    std::shared_ptr<ui::LayoutConstraint> mainLoginViewCenterYConstraint() const {
        return m_mainLoginViewCenterYConstraint.lock();
    }

    // ---- Input ----
    // The login button's action: starts a login.
    void didLoginButtonTapped(const std::shared_ptr<ns::Object>& sender);
    // Without the identity provider an edit inserting a character of "sqlInjectionDefence" is refused; an accepted
    // edit refreshes the button with the field's new text.
    bool textFieldShouldChangeCharactersInRange(ui::TextField& field, ns::Range range,
                                                const std::string& replacement) override;
    // The edited field, for hiding the keyboard on a tap outside the fields.
    void textFieldDidBeginEditing(ui::TextField& field) override;
    void textFieldDidEndEditing(ui::TextField& field) override;
    // Return in the password field starts the login when the button would be enabled.
    bool textFieldShouldReturn(ui::TextField& field) override;
    // Clearing either field disables the button.
    bool textFieldShouldClear(ui::TextField& field) override;
    std::optional<bool> editTextViewShouldClear(ui::View& editTextView) override;
    // Whether the button is enabled, with `text` counting as the field's text (enables or disables it).
    bool enableLoginButtonForTextField(const ui::TextField* field, const std::string& text);
    // The same with the fields' current texts.
    bool enableLogin();
    // The user-name field: the last user of the device on the initial login, else empty; the password emptied.
    void selectLastUser();

    // ---- The steps of a login ----
    // Takes the texts, shows the progress indicator and goes on on the background queue.
    void validateUserCredentials();
    // The local check (background queue): the user, or null and the refusal. `sessionAttendance` is the session's
    // attendance of the trimmed user name, read on the main queue before the login left it.
    std::shared_ptr<Iuser> validateCredentialsForUserName(const std::string& userName, const std::string& password,
                                                          bool shouldCheckPassword,
                                                          const std::shared_ptr<Attendance>& sessionAttendance,
                                                          ns::Error* error);
    // The store and attendance decision for a checked user (background queue); carried out on the main queue.
    void didValidateCredentialsForIuser(const std::string& iuserCode,
                                        const std::shared_ptr<Attendance>& sessionAttendance);
    // The user's stores active today; nullopt when none.
    static std::optional<std::vector<std::shared_ptr<Store>>> userStoresForUser(const std::string& iuserCode);
    // Pushes the attendance start screen for the user and the store (empty: the start screen asks).
    void startNewAttendanceForIuserCode(const std::string& iuserCode, const std::string& storeCode);
    // Pushes the attendance end screen for the attendance.
    void closeAttendance(const std::shared_ptr<Attendance>& attendance);
    // Pushes an attendance screen without animation, with the login's left button type and title.
    void showAttendanceViewController(const std::shared_ptr<ZOVViewController>& screen);
    // Finishing: initialisations when due, the device trace, then the hand-over. Entered again after each
    // initialisation; nothing happens for a missing attendance or one without user or store.
    void checkAndDismissUserLoginVCWithAttendance(const std::shared_ptr<Attendance>& attendance);
    // Initial login only, while the device is not set up: runs its set-up; true when it took the login over.
    bool checkAndSetupDeviceWithAttendance(const std::shared_ptr<Attendance>& attendance);
    // While the attendance's store is not set up: runs its set-up; true when it took the login over or stopped it.
    bool checkAndSetupStoreWithAttendance(const std::shared_ptr<Attendance>& attendance);
    // A refusal: the message is the error's "DbErrorCode", "error_description" or "error" (the first not empty),
    // else its description. Any thread.
    void cancleLoginWithMessageTitle(const std::string& title, const ns::Error& error);
    void cancleLoginWithMessageTitle(const std::string& title, const std::string& messageBody);
    // Whether the attendance is active (so its user is logged in already).
    static bool isAlreadyLoginUserAttendance(const std::shared_ptr<Attendance>& attendance);

    // ---- Callbacks of the attendance screens ----
    void attendanceStartViewControllerDismissWithAttendance(AttendanceStartViewController& screen,
                                                            const std::shared_ptr<Attendance>& attendance,
                                                            bool check) override;
    void attendanceEndViewControllerDismissWithAttendance(AttendanceEndViewController& screen,
                                                          const std::shared_ptr<Attendance>& attendance) override;

protected:
    void viewDidLoad() override;
    void applySkin() override;
    void applyLanguage() override;
    // The two set-ups of RemoteSetupIpad (background queue); tests replace them to make them fail.
    virtual bool runDeviceSetup(const std::shared_ptr<Attendance>& attendance, ns::Error* error);
    virtual bool runStoreSetup(const std::shared_ptr<Attendance>& attendance, ns::Error* error);

private:
    friend struct UserLoginViewControllerNib;
    std::shared_ptr<UserLoginViewController> loginSelf() {
        return std::static_pointer_cast<UserLoginViewController>(shared_from_this());
    }
    // Removes the screen at the end of a login: from its parent (with its navigation controller) or dismissed.
    void removeLoginScreen();
    // Runs a background step of the login; an exception of the database work refuses the login with its reason.
    void runLoginStep(const std::function<void()>& step);
    // Shows the refusal's alert and enables the button again (main queue).
    void showRefusal(const std::string& title, const std::string& message);

    bool m_isInitialLogin{false};
    bool m_loadAsContainer{false};
    bool m_shouldValidateUserFromService{false};
    // Set when a further store's set-up failed on a device whose initial store is set up: the login then finishes
    // without trying it again. Cleared by each new login.
    bool m_skipStoreSetup{false};
    // Set when a set-up answered success in this login: it is not asked again, so that a set-up that succeeds
    // without being recorded as complete cannot send the login round for ever.
    bool m_deviceSetupDone{false};
    bool m_storeSetupDone{false};
    std::weak_ptr<UserLoginViewControllerDelegate> m_delegate;

    std::weak_ptr<ZOVTextField> m_userNameTextField;
    std::weak_ptr<ZOVTextField> m_passwordTextField;
    std::weak_ptr<ZOVButton> m_loginButton;
    std::weak_ptr<ZOVView> m_mainLoginView;
    std::weak_ptr<ZOVImageView> m_loginImageView;
    std::weak_ptr<ZOVLabel> m_userNameLabel;
    std::weak_ptr<ZOVLabel> m_passwordLabel;
    std::weak_ptr<ui::LayoutConstraint> m_mainLoginViewHeightConstraint;
    std::weak_ptr<ui::LayoutConstraint> m_mainLoginViewCenterYConstraint;
};
