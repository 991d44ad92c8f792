/*
 * Checks a user's name and password, leads on to an open attendance and then takes the login
 * screen away. Checks and set-up work run on a background queue, while screens and the session's
 * attendance are handled on the main queue. A valid user either goes straight to finishing, closes
 * an older attendance or starts a new one, and the attendance screens report back here as
 * delegates. Finishing is entered again after each background set-up, with member flags recording
 * what this attempt has done. Refusals end in one alert that makes the button usable again.
 */
#include "shell/UserLoginViewController.h"

#include <algorithm>

#include "Categories/NSStringAdditions.h"
#include "GeneralClasses/CheckConnection.h"
#include "GeneralClasses/GlobalMethods.h"
#include "GeneralClasses/Globals.h"
#include "SetupClasses/ServersPlist.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVProgressHUD.h"
#include "ZOVClasses/ZOVTextField.h"
#include "ZOVClasses/ZOVView.h"
#include "ns/Dispatch.h"
#include "ns/Exception.h"
#include "ns/Strings.h"
#include "records/Attendance.h"
#include "records/Iuser.h"
#include "records/PdaTrace.h"
#include "records/Store.h"
#include "records/Userstore.h"
#include "shell/GlobalsDelegateObject.h"
#include "shell/IdentityProviderClient.h"
#include "shell/RemoteSetupIpad.h"
#include "shell/ShellHelpers.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"
#include "ui/Nib.h"
#include "ui/Storyboard.h"

namespace {

constexpr const char* kUserLoginNibName = "UserLoginViewController";
constexpr const char* kInputTextType = "sqlInjectionDefence";

// Captions and progress texts.
constexpr const char* kUserLoginTitleKey = "userLoginTitle";
constexpr const char* kUserNameKey = "labelUserName";
constexpr const char* kPasswordKey = "labelPassword";
constexpr const char* kLoginButtonKey = "buttonLogin";
constexpr const char* kProgressValidating = "progressValidatingCredentials";
constexpr const char* kProgressPda = "progressInitializationPda";
constexpr const char* kProgressStore = "progressInitializationStore";

// Message keys of the refusals.
constexpr const char* kMessageValidate = "validateCredentials";
constexpr const char* kMessageNoInternet = "errorWebServicesNoInternet";
constexpr const char* kMessageAlreadyLoggedIn = "alreadyLoggedIn";
constexpr const char* kMessageNoUserStores = "noUserStores";
constexpr const char* kMessageUserStoreNotExists = "userStoreNotExists";

// Theme names.
constexpr const char* kInitialLineColor = "loginUsernamePasswordLineColor";
constexpr const char* kInitialLabelsColor = "loginUsernamePasswordLabelsTextColor";
constexpr const char* kPanelColor = "userLoginScreenBackgroundColor";
constexpr const char* kButtonColor = "userLoginActionButtonColor";
constexpr const char* kButtonTextColor = "userLoginActionButtonTextColor";
constexpr const char* kButtonDisabledColor = "userLoginButtonDisabledColor";
constexpr const char* kButtonDisabledTextColor = "userLoginButtonDisabledTextColor";
constexpr const char* kFieldsTextColor = "userLoginUsernamePasswordTextColor";
// The panel theme (login background and border), the login themes of the two fields and of the button, and the
// fields' bottom line.
constexpr std::int64_t kPanelTheme = 1;
constexpr std::int64_t kUserNameFieldTheme = 9;
constexpr std::int64_t kPasswordFieldTheme = 10;
constexpr std::int64_t kLoginButtonTheme = 2;
constexpr std::int64_t kFieldLineLayerTheme = 11;

// Sizes of the panel: on a phone it is 190 points high without the labels; a login other than the initial one
// sits 50 points above the middle there.
constexpr double kPhonePanelHeight = 190;
// The sum of the tablet stack: 20 + caption 21 + 4 + field 44 + 10 + caption 21 + 4 + field 44 +
// 20 + button 44 + 20 = 252.
constexpr double kTabletPanelHeight = 252;
constexpr double kPhoneRaisedCenterOffset = -50;
constexpr double kPanelMaxWidth = 420;
constexpr double kPanelSideMargin = 20;
constexpr double kInset = 20;
constexpr double kPhoneVerticalInset = 16;  // 16 + field 44 + 10 + field 44 + 16 + button 44 + 16 = 190
constexpr double kFieldHeight = 44;
constexpr double kLabelHeight = 21;
constexpr double kLabelGap = 4;
constexpr double kFieldGap = 10;

// The user-information keys of an error's message, in the order they are taken.
constexpr const char* kMessageKeys[] = {"DbErrorCode", "error_description", "error"};

// A refusal carries a message key, not a finished text, in its user information, so it can take
// the same way to the alert as an error from the database or the network.
ns::Error loginError(const std::string& messageKey) {
    return ns::Error(Iuser::kLoginErrorDomain, -1,
                     ns::Value{{Iuser::kLoginErrorDescriptionKey, ns::Value(messageKey)}});
}

// A field that does not exist reads as empty, which keeps the button disabled and makes the
// credential check refuse.
std::string fieldText(const std::shared_ptr<ZOVTextField>& field) { return field ? field->text() : std::string(); }

}  // namespace

// The scene's view: an optional background picture filling the screen, and the panel with the two captions, the
// two fields and the button, stacked top to bottom. Where the panel sits is decided when the view loads (it depends
// on the device and the role).
struct UserLoginViewControllerNib {
    // Builds the views and hands them to the owner's members; viewDidLoad adds the constraints
    // that depend on device and role. The root is returned alone because it holds the picture and
    // the panel, and the panel holds the rest.
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>& owner) {
        auto root = ui::View::create<ZOVView>();
        auto image = ui::View::create<ZOVImageView>();
        auto panel = ui::View::create<ZOVView>();
        auto userLabel = ui::View::create<ZOVLabel>();
        auto userField = ui::View::create<ZOVTextField>();
        auto passwordLabel = ui::View::create<ZOVLabel>();
        auto passwordField = ui::View::create<ZOVTextField>();
        auto button = ui::View::create<ZOVButton>();
        // Positions come from constraints alone. With the translation left on, the views' frames
        // would become constraints too and conflict with the ones activated later.
        for (const std::shared_ptr<ui::View>& view : std::vector<std::shared_ptr<ui::View>>{
                 image, panel, userLabel, userField, passwordLabel, passwordField, button})
            view->setTranslatesAutoresizingMaskIntoConstraints(false);
        // The picture is added before the panel so that it lies behind it.
        root->addSubview(image);
        root->addSubview(panel);
        for (const std::shared_ptr<ui::View>& view :
             std::vector<std::shared_ptr<ui::View>>{userLabel, userField, passwordLabel, passwordField, button})
            panel->addSubview(view);
        // The picture starts below the navigation bar of the presented login.
        ui::LayoutConstraint::activateConstraints({
            image->topAnchor().constraintEqualToAnchor(root->safeAreaLayoutGuide()->topAnchor()),
            image->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor()),
            image->trailingAnchor().constraintEqualToAnchor(root->trailingAnchor()),
            image->bottomAnchor().constraintEqualToAnchor(root->bottomAnchor()),
        });
        // With an owner of another type the views are still built, but no member points to them.
        if (auto login = std::dynamic_pointer_cast<UserLoginViewController>(owner)) {
            login->m_loginImageView = image;
            login->m_mainLoginView = panel;
            login->m_userNameLabel = userLabel;
            login->m_userNameTextField = userField;
            login->m_passwordLabel = passwordLabel;
            login->m_passwordTextField = passwordField;
            login->m_loginButton = button;
        }
        return {root};
    }
};

namespace {
// Initialising this constant registers the scene during program start, so the storyboard can make
// the login without anyone calling the registration first.
const bool kUserLoginViewControllerSceneRegistered = (UserLoginViewController::registerStoryboardScene(), true);
}  // namespace

void UserLoginViewController::registerStoryboardScene() {
    // The local static runs the registration once, however often the method is called.
    static const bool registered = [] {
        ui::Nib::registerNib(kUserLoginNibName, &UserLoginViewControllerNib::build);
        ui::Storyboard::registerViewController(*storyboardName(), *storyboardIdentifier(), [] {
            // Each request makes a new controller. postInit comes after the nib name is set and
            // once a shared pointer owns the object.
            auto login = std::make_shared<UserLoginViewController>();
            login->setNibName(kUserLoginNibName);
            login->postInit();
            return login;
        });
        return true;
    }();
    (void)registered;
    (void)kUserLoginViewControllerSceneRegistered;
}

// To be set before the view loads, because viewDidLoad reads the flag to choose the navigation
// bar, the picture and the panel's place. Passing false just stores the flag; container mode and
// hiding the keyboard on tap stay as they were.
void UserLoginViewController::setIsInitialLogin(bool initial) {
    m_isInitialLogin = initial;
    if (!initial) return;
    m_loadAsContainer = true;
    setEnableHidingKeyboardOnTap(true);
}

// ---- Life cycle and look ----

void UserLoginViewController::viewDidLoad() {
    ZOVViewController::viewDidLoad();
    // Read once per screen. It decides both which characters may be typed and whether the provider
    // or the local lookup checks the password.
    m_shouldValidateUserFromService = ServersPlist::shouldValidateUserFromOtherService();
    auto self = loginSelf();
    const bool phone = GlobalMethods::isIphoneDevice();

    // The initial login gets neither title nor Cancel button. The attendance screens follow suit,
    // since showAttendanceViewController copies both from this bar.
    if (!m_isInitialLogin) {
        auto bar = zovNavigationItem();
        bar->applyNavigationTitle(kUserLoginTitleKey);
        bar->addNavigationItemType(ZOVNavigationItemMethods::kCancel);
    }

    auto root = view();
    auto panel = mainLoginView();
    auto userLabel = userNameLabel();
    auto passwordLabelView = passwordLabel();
    auto userField = userNameTextField();
    auto passwordField = passwordTextField();
    auto button = loginButton();
    // The captions and the picture may be missing, the views tested here may not: the constraints
    // below refer to each of them.
    if (!root || !panel || !userField || !passwordField || !button) return;

    // Only a phone's login other than the initial one shows the picture behind the panel.
    if (auto image = loginImageView()) {
        if (phone && !m_isInitialLogin) {
            image->setContentMode(ui::ViewContentMode::ScaleAspectFill);
            image->setClipsToBounds(true);
        } else {
            // Taking the view out also drops the constraints that tie it to the root. applySkin
            // later looks at the superview to learn whether the picture is still in use.
            image->removeFromSuperview();
        }
    }

    const auto& safe = root->safeAreaLayoutGuide();
    const double centerOffset = phone && !m_isInitialLogin ? kPhoneRaisedCenterOffset : 0;
    auto height = panel->heightAnchor().constraintEqualToConstant(phone ? kPhonePanelHeight : kTabletPanelHeight);
    auto centerY = panel->centerYAnchor().constraintEqualToAnchor(safe->centerYAnchor(), centerOffset);
    auto width = panel->widthAnchor().constraintEqualToConstant(kPanelMaxWidth);
    // The width gives way because its priority is below the required margins. A safe area 800
    // points wide gives a panel of 420; one of 375 gives 375 - 2 * 20 = 335.
    width->setPriority(ui::kLayoutPriorityDefaultHigh);
    ui::LayoutConstraint::activateConstraints({
        height,
        centerY,
        width,
        panel->centerXAnchor().constraintEqualToAnchor(safe->centerXAnchor()),
        panel->leadingAnchor().constraintGreaterThanOrEqualToAnchor(safe->leadingAnchor(), kPanelSideMargin),
        panel->trailingAnchor().constraintLessThanOrEqualToAnchor(safe->trailingAnchor(), -kPanelSideMargin),
    });
    m_mainLoginViewHeightConstraint = height;
    m_mainLoginViewCenterYConstraint = centerY;

    // The stack inside the panel; on a phone the captions are left out (the fields' placeholders name them).
    std::vector<std::shared_ptr<ui::LayoutConstraint>> stack;
    auto sideConstraints = [&](const std::shared_ptr<ui::View>& v) {
        stack.push_back(v->leadingAnchor().constraintEqualToAnchor(panel->leadingAnchor(), kInset));
        stack.push_back(v->trailingAnchor().constraintEqualToAnchor(panel->trailingAnchor(), -kInset));
    };
    for (const std::shared_ptr<ui::View>& v :
         std::vector<std::shared_ptr<ui::View>>{userField, passwordField, button}) {
        sideConstraints(v);
        stack.push_back(v->heightAnchor().constraintEqualToConstant(kFieldHeight));
    }
    const double vertical = phone ? kPhoneVerticalInset : kInset;
    // The stack is tied to the panel's top and bottom while the panel's height is fixed as well,
    // so the parts have to add up to exactly that height. Changing one size or gap means changing
    // the panel height constant too, or the required constraints contradict each other.
    stack.push_back(button->bottomAnchor().constraintEqualToAnchor(panel->bottomAnchor(), -vertical));
    stack.push_back(button->topAnchor().constraintEqualToAnchor(passwordField->bottomAnchor(), vertical));
    if (phone || !userLabel || !passwordLabelView) {
        // A removed caption has no superview, and that is how applySkin knows to leave it out of
        // its list.
        if (userLabel) userLabel->removeFromSuperview();
        if (passwordLabelView) passwordLabelView->removeFromSuperview();
        stack.push_back(userField->topAnchor().constraintEqualToAnchor(panel->topAnchor(), vertical));
        stack.push_back(passwordField->topAnchor().constraintEqualToAnchor(userField->bottomAnchor(), kFieldGap));
    } else {
        for (const std::shared_ptr<ui::View>& v :
             std::vector<std::shared_ptr<ui::View>>{userLabel, passwordLabelView}) {
            sideConstraints(v);
            stack.push_back(v->heightAnchor().constraintEqualToConstant(kLabelHeight));
        }
        stack.push_back(userLabel->topAnchor().constraintEqualToAnchor(panel->topAnchor(), kInset));
        stack.push_back(userField->topAnchor().constraintEqualToAnchor(userLabel->bottomAnchor(), kLabelGap));
        stack.push_back(passwordLabelView->topAnchor().constraintEqualToAnchor(userField->bottomAnchor(), kFieldGap));
        stack.push_back(
            passwordField->topAnchor().constraintEqualToAnchor(passwordLabelView->bottomAnchor(), kLabelGap));
    }
    ui::LayoutConstraint::activateConstraints(stack);

    userField->applyTheme(kUserNameFieldTheme, nullptr);
    passwordField->applyTheme(kPasswordFieldTheme, nullptr);
    // The initial login draws the fields' lines in its own colour (a themed line: it follows the skin by itself).
    if (m_isInitialLogin) {
        for (const auto& field : {userField, passwordField})
            UIViewTheme::applyLayerThemeWithColorThemeName(field, kFieldLineLayerTheme, kInitialLineColor);
    }
    // As delegate this object sees each edit before it is made, which is how the button follows
    // the two fields.
    userField->setDelegate(self);
    passwordField->setDelegate(self);
    button->applyTheme(kLoginButtonTheme, nullptr);
    // The action holds the controller weakly: the controller owns the button and the button owns
    // the action, so a strong pointer would keep all of them alive in a circle.
    button->addTarget(
        self,
        [weak = std::weak_ptr<UserLoginViewController>(self)](ui::Control&, ui::Event*) {
            if (auto login = weak.lock()) login->didLoginButtonTapped(nullptr);
        },
        ui::ControlEventTouchUpInside);

    // Filling the fields comes last because it also settles the state of the button.
    applySkin();
    applyLanguage();
    selectLastUser();
}

void UserLoginViewController::applySkin() {
    // The base class goes first, so that the settings below replace its defaults and are not
    // replaced by them.
    ZOVViewController::applySkin();
    auto root = view();
    auto panel = mainLoginView();
    if (!root || !panel) return;
    const bool phone = GlobalMethods::isIphoneDevice();
    auto userField = userNameTextField();
    auto passwordField = passwordTextField();
    auto button = loginButton();
    std::vector<std::shared_ptr<ui::View>> labels;
    // On a phone viewDidLoad has taken the captions out of the panel, so the list is empty there
    // and the label calls below have nothing to colour.
    for (const auto& label : {userNameLabel(), passwordLabel()})
        if (label && label->superview()) labels.push_back(label);

    // The panel theme: the initial login's, and a phone's panel over the picture (readable on any picture).
    if (m_isInitialLogin || phone) UIViewTheme::applyTheme(panel, kPanelTheme);
    if (m_isInitialLogin) {
        UIViewTheme::applyThemeTextColorNameOnViews(kInitialLabelsColor, labels);
    } else if (auto image = loginImageView(); image && image->superview()) {
        image->applyThemeBackgroundImageName(shellhelpers::kLoginBackgroundImage, kImageGroupGlobal);
        // Filling the screen, as a theme setting: the default theme pass would centre it at its own size.
        image->applyThemeBackgroundImageContentMode(static_cast<std::int64_t>(ui::ViewContentMode::ScaleAspectFill));
    }
    // Comes after the panel theme so that this colour has the last word on the background. The
    // initial login on a tablet gets both, another login on a tablet only the colour, and a phone
    // only the theme.
    if (!phone) UIViewTheme::applyThemeBackgroundColorName(panel, kPanelColor);
    // The button takes the login screen's colours on a phone too: the core login colours do not read well on the
    // dark skin's disabled and accent colours.
    if (button) {
        button->applyThemeBackgroundColorName(kButtonColor);
        button->applyThemeTextColorName(kButtonTextColor);
        button->applyThemeBackgroundColorName(kButtonDisabledColor, ui::ControlStateDisabled);
        button->applyThemeTextColorName(kButtonDisabledTextColor, ui::ControlStateDisabled);
    }
    // A copy, because the full list of captions is needed again for the clear background even when
    // this one is emptied.
    std::vector<std::shared_ptr<ui::View>> texts = labels;
    if (m_isInitialLogin) texts.clear();  // the initial login's captions keep their own colour
    if (userField) texts.push_back(userField);
    if (passwordField) texts.push_back(passwordField);
    UIViewTheme::applyThemeTextColorNameOnViews(kFieldsTextColor, texts);
    // Captions and fields show the panel through them (the default theme gives them the page's colour).
    std::vector<std::shared_ptr<ui::View>> clear = labels;
    if (userField) clear.push_back(userField);
    if (passwordField) clear.push_back(passwordField);
    UIViewTheme::applyThemeBackgroundColorNameOnViews(shellhelpers::kClearColor, clear);
}

// Captions and fields take the same keys, since on a phone the placeholders are all that names the
// fields.
void UserLoginViewController::applyLanguage() {
    ZOVViewController::applyLanguage();
    if (auto label = userNameLabel()) label->applyTranslationKey(kUserNameKey);
    if (auto label = passwordLabel()) label->applyTranslationKey(kPasswordKey);
    if (auto field = userNameTextField()) field->applyTranslationKey(kUserNameKey);
    if (auto field = passwordTextField()) field->applyTranslationKey(kPasswordKey);
    if (auto button = loginButton()) button->applyTranslationKey(kLoginButtonKey);
}

// Puts the fields into their starting state. The remembered user is offered in the initial login
// only, and the password is emptied in both cases, so the button starts out disabled even when a
// name is filled in.
void UserLoginViewController::selectLastUser() {
    if (auto field = userNameTextField())
        field->setText(m_isInitialLogin ? GlobalsDelegateObject::lastLoginUser() : "");
    if (auto field = passwordTextField()) field->setText("");
    enableLogin();
}

// ---- Input ----

bool UserLoginViewController::enableLoginButtonForTextField(const ui::TextField* field, const std::string& newText) {
    auto userField = userNameTextField();
    auto passwordField = passwordTextField();
    // During an edit the field still holds its old text, so the coming text is passed in and
    // replaces the reading of that one field. With "u1" as user and the first password letter "x"
    // arriving, the result is already true although the password field is still empty. A null
    // field means that both are read as they stand.
    const std::string user = field && field == userField.get() ? newText : fieldText(userField);
    const std::string password = field && field == passwordField.get() ? newText : fieldText(passwordField);
    const bool enabled = !user.empty() && !password.empty();
    if (auto button = loginButton()) button->setEnabled(enabled);
    return enabled;
}

bool UserLoginViewController::enableLogin() { return enableLoginButtonForTextField(nullptr, {}); }

bool UserLoginViewController::textFieldShouldChangeCharactersInRange(ui::TextField& field, ns::Range range,
                                                                     const std::string& replacement) {
    // The character rule applies only when the password is checked by the local lookup; names and
    // passwords for the provider are let through as typed. A refused edit returns before the
    // button is touched, because the texts do not change.
    if (!m_shouldValidateUserFromService &&
        !NSStringAdditions::shouldAllowCharactersFromString(replacement, std::string(kInputTextType)))
        return false;
    // The range counts UTF-16 units, not bytes, so the replacement has to go through this helper.
    // Deleting the single letter of a password gives an empty text here, and the button goes off
    // together with the letter.
    const std::string newText = ns::replacingUtf16Range(field.text(), range, replacement);
    enableLoginButtonForTextField(&field, newText);
    return true;
}

void UserLoginViewController::textFieldDidBeginEditing(ui::TextField& field) {
    // The base class wants a shared pointer to a view, so the field is converted through its own
    // ownership; it has to be owned by a shared pointer for this to work.
    ZOVViewController::textFieldDidBeginEditing(std::static_pointer_cast<ui::View>(field.shared_from_this()));
}

void UserLoginViewController::textFieldDidEndEditing(ui::TextField& field) {
    ZOVViewController::textFieldDidEndEditing(std::static_pointer_cast<ui::View>(field.shared_from_this()));
}

bool UserLoginViewController::textFieldShouldReturn(ui::TextField& field) {
    // Return starts the login from the password field only, and only when both fields are filled,
    // the same condition the button follows. In the user name field it starts nothing.
    if (&field == passwordTextField().get() && enableLogin()) didLoginButtonTapped(nullptr);
    return true;
}

bool UserLoginViewController::textFieldShouldClear(ui::TextField&) {
    // Clearing empties one of the two required fields, so the button can go off without a look at
    // the other. The texts cannot be asked here, as the field is not empty yet.
    if (auto button = loginButton()) button->setEnabled(false);
    return true;
}

std::optional<bool> UserLoginViewController::editTextViewShouldClear(ui::View&) {
    // Same reasoning as in textFieldShouldClear: true lets the clearing go ahead, and the login
    // needs both texts.
    if (auto button = loginButton()) button->setEnabled(false);
    return true;
}

// ---- Login ----

void UserLoginViewController::didLoginButtonTapped(const std::shared_ptr<ns::Object>&) {
    if (auto field = userNameTextField()) field->resignFirstResponder();
    if (auto field = passwordTextField()) field->resignFirstResponder();
    // Disabled while the attempt runs, so that a second tap cannot start another one beside it.
    // showRefusal enables it again.
    if (auto button = loginButton()) button->setEnabled(false);
    validateUserCredentials();
}

void UserLoginViewController::validateUserCredentials() {
    const std::string userName = fieldText(userNameTextField());
    const std::string password = fieldText(passwordTextField());
    // The three flags belong to one attempt. Resetting them lets a new attempt try a store set-up
    // that was skipped after a failure in the last one.
    m_skipStoreSetup = false;
    m_deviceSetupDone = false;
    m_storeSetupDone = false;
    ZOVProgressHUD::showWithStatus(kProgressValidating);
    // The session is kept on the main thread: its attendance of the user is read here and travels with the login.
    const std::shared_ptr<Attendance> sessionAttendance =
        GlobalsDelegateObject::attendanceForUser(ns::trimmingWhitespaceAndNewlines(userName));
    // The blocks hold this strong pointer, so the controller outlives the background work even if
    // its screen goes away meanwhile.
    auto self = loginSelf();

    if (!m_shouldValidateUserFromService) {
        ns::dispatchAsync(ns::globalQueue(), [self, userName, password, sessionAttendance] {
            // The step may capture by reference because runLoginStep calls it before returning,
            // while the block's copies still exist.
            self->runLoginStep([&] {
                ns::Error error;
                auto user = self->validateCredentialsForUserName(userName, password, true, sessionAttendance, &error);
                if (!user) {
                    self->cancleLoginWithMessageTitle(kLoginErrorTitle, error);
                    return;
                }
                // The code goes on as the found record holds it, not as it was typed, since stores
                // and attendances are looked up by it.
                self->didValidateCredentialsForIuser(user->code().stringValue(), sessionAttendance);
            });
        });
        return;
    }
    ns::dispatchAsync(ns::globalQueue(), [self, userName, password, sessionAttendance] {
        // Asked before the provider is called, so that a missing connection gets its own message
        // instead of a failed login.
        if (!CheckConnection::sharedCheckConnection()->isConnectionEnabledForSynchroUrl()) {
            self->cancleLoginWithMessageTitle(kLoginErrorTitle, std::string(kMessageNoInternet));
            return;
        }
        // The first two callbacks end the login with a refusal; the third goes on with the local
        // check.
        IdentityProviderClient::loginWithUserName(
            userName, password,
            [self] { self->cancleLoginWithMessageTitle(kLoginErrorTitle, std::string(kSetupErrorTitle)); },
            [self](const ns::Error& failure) {
                self->cancleLoginWithMessageTitle(IdentityProviderClient::kFailureTitle, failure);
            },
            [self, userName, sessionAttendance] {
                // The provider has checked the password: the local check only decides whether the user may work.
                self->runLoginStep([&] {
                    ns::Error error;
                    // The empty password belongs to the false flag: validateCredentialsForUserName
                    // refuses a password that it is told not to check.
                    auto user = self->validateCredentialsForUserName(userName, "", false, sessionAttendance, &error);
                    if (!user) {
                        self->cancleLoginWithMessageTitle(kLoginErrorTitle, error);
                        return;
                    }
                    self->didValidateCredentialsForIuser(user->code().stringValue(), sessionAttendance);
                });
            });
    });
}

std::shared_ptr<Iuser> UserLoginViewController::validateCredentialsForUserName(
    const std::string& userName, const std::string& password, bool shouldCheckPassword,
    const std::shared_ptr<Attendance>& sessionAttendance, ns::Error* error) {
    // The comparison covers four cases. With checking on, an empty password is refused and a given
    // one goes on; with checking off, an empty password goes on and a given one is refused, so a
    // caller cannot pass a password that would silently be ignored.
    if (userName.empty() || password.empty() == shouldCheckPassword) {
        ns::setError(error, loginError(kMessageValidate));
        return nullptr;
    }
    const std::string code = ns::trimmingWhitespaceAndNewlines(userName);
    const std::string trimmedPassword = ns::trimmingWhitespaceAndNewlines(password);
    // Checked before the password: a logged-in user is told so whatever was typed as password.
    if (sessionAttendance && sessionAttendance->iuser().stringValue() == code &&
        isAlreadyLoginUserAttendance(sessionAttendance)) {
        ns::setError(error, loginError(kMessageAlreadyLoggedIn));
        return nullptr;
    }
    // A user who has not worked on this device today gets fresh rows from the server first.
    const bool refresh = Attendance::fetchAttendancesForType(0, code, "").empty();
    ns::Error lookupError;
    auto user = Iuser::fetchActiveIuserForUsername(code, shouldCheckPassword ? trimmedPassword : std::string(),
                                                   shouldCheckPassword, refresh, &lookupError);
    if (user) return user;
    // The lookup's own error says more and is preferred; the general message stands in when no
    // user was found and no error was set.
    ns::setError(error, lookupError.isSet() ? lookupError : loginError(kMessageValidate));
    return nullptr;
}

std::optional<std::vector<std::shared_ptr<Store>>> UserLoginViewController::userStoresForUser(
    const std::string& iuserCode) {
    return Userstore::fetchStoresForIuser(iuserCode);
}

void UserLoginViewController::didValidateCredentialsForIuser(const std::string& iuserCode,
                                                             const std::shared_ptr<Attendance>& sessionAttendance) {
    // Runs on the background queue and settles store and attendance before the main queue picks
    // the next screen. A current store is binding: the user must have it among their stores or the
    // login is refused. Without a current store nothing is refused here, even for a user who has
    // no stores.
    std::string storeCode = Globals::sharedSingletonInstance()->storeCode().value_or("");
    const auto stores = userStoresForUser(iuserCode);
    if (!storeCode.empty()) {
        // No answer and an empty list are treated alike: neither can contain the current store.
        if (!stores || stores->empty()) {
            cancleLoginWithMessageTitle(kLoginErrorTitle, std::string(kMessageNoUserStores));
            return;
        }
        const bool among = std::any_of(stores->begin(), stores->end(), [&](const std::shared_ptr<Store>& store) {
            return store && store->code().stringValue() == storeCode;
        });
        if (!among) {
            cancleLoginWithMessageTitle(kLoginErrorTitle, std::string(kMessageUserStoreNotExists));
            return;
        }
    }
    std::shared_ptr<Attendance> attendance = sessionAttendance;
    if (!attendance) {
        // Searched with the store that is current now, before the user's last store may take its
        // place below. The session's own attendance has priority and saves the search.
        const auto open = Attendance::fetchAttendancesForType(2, iuserCode, storeCode);
        if (!open.empty()) attendance = open.front();
    }
    // With no current store, the user's last store (of this device, else the last login's) when it is one of the
    // user's stores; otherwise the start screen asks for one.
    if (storeCode.empty() && stores && !stores->empty()) {
        std::string last;
        if (auto user = Iuser::initWithIuser(iuserCode)) last = user->getPlistLastStore();
        if (last.empty()) last = GlobalsDelegateObject::lastLoginStore();
        // An empty last store is ruled out explicitly, so a store without a code cannot match it.
        // With the stores S1 and S2, a last store S2 is taken over, while S3 leaves the code
        // empty.
        const bool among = std::any_of(stores->begin(), stores->end(), [&](const std::shared_ptr<Store>& store) {
            return store && !last.empty() && store->code().stringValue() == last;
        });
        if (among) storeCode = last;
    }
    auto self = loginSelf();
    // The screens are made on the main queue, which is why store and attendance are passed along
    // as finished values.
    ns::dispatchAsync(ns::mainQueue(), [self, attendance, iuserCode, storeCode] {
        // The order of the tests matters: an active attendance goes straight to finishing, one
        // that is open but not active has to be closed first, and anything else leads to a new
        // one.
        if (attendance && isAlreadyLoginUserAttendance(attendance)) {
            self->checkAndDismissUserLoginVCWithAttendance(attendance);
        } else if (attendance && attendance->isOpened()) {
            self->closeAttendance(attendance);
        } else {
            self->startNewAttendanceForIuserCode(iuserCode, storeCode);
        }
    });
}

bool UserLoginViewController::isAlreadyLoginUserAttendance(const std::shared_ptr<Attendance>& attendance) {
    return attendance && attendance->isActive();
}

// ---- Attendance screens ----

void UserLoginViewController::startNewAttendanceForIuserCode(const std::string& iuserCode,
                                                             const std::string& storeCode) {
    ZOVProgressHUD::dismiss();
    auto start = ZOVViewController::newFromStoryboard<AttendanceStartViewController>();
    // Role and data are set before the screen is shown, so that its view finds them when it loads.
    start->setIsInitialLogin(m_isInitialLogin);
    start->loadWithIuserCode(iuserCode, storeCode);
    start->setDelegate(std::static_pointer_cast<AttendanceStartViewControllerDelegate>(loginSelf()));
    showAttendanceViewController(start);
}

void UserLoginViewController::closeAttendance(const std::shared_ptr<Attendance>& attendance) {
    ZOVProgressHUD::dismiss();
    auto end = ZOVViewController::newFromStoryboard<AttendanceEndViewController>();
    end->setIsInitialLogin(m_isInitialLogin);
    end->loadWithAttendance(attendance);
    // The answer returns through attendanceEndViewControllerDismissWithAttendance, which then
    // starts a new attendance for the same user.
    end->setDelegate(std::static_pointer_cast<AttendanceEndViewControllerDelegate>(loginSelf()));
    showAttendanceViewController(end);
}

void UserLoginViewController::showAttendanceViewController(const std::shared_ptr<ZOVViewController>& screen) {
    if (!screen) return;
    auto ownBar = zovNavigationItem();
    const std::uint64_t leftType = ownBar->leftNavigationItemType();
    // kNotFound means that this bar has no left item, as in the initial login, and then the
    // attendance screen gets none either.
    if (leftType != ZOVNavigationItemMethods::kNotFound) screen->zovNavigationItem()->addNavigationItemType(leftType);
    if (!ownBar->titleKey().empty()) {
        auto bar = screen->zovNavigationItem();
        bar->applyNavigationTitle(ownBar->titleKey());
        bar->applyThemeTextColorName(ownBar->textColorThemeName());
    }
    // Without a navigation controller there is nowhere to push to, and the screen is not shown.
    if (auto nav = zovNavigationController()) nav->pushViewController(screen, false);
}

void UserLoginViewController::attendanceStartViewControllerDismissWithAttendance(
    AttendanceStartViewController& screen, const std::shared_ptr<Attendance>& attendance, bool check) {
    // Without the check the attendance is taken as it is. With it, one from today goes on only
    // while it has no finish time, and one from a past day has to be closed first. A missing
    // attendance leads nowhere on either way, because finishing returns at once on null.
    if (!check) {
        checkAndDismissUserLoginVCWithAttendance(attendance);
    } else if (attendance && !attendance->isFromPastDay()) {
        if (attendance->finish().isNull()) checkAndDismissUserLoginVCWithAttendance(attendance);
    } else if (attendance) {
        closeAttendance(attendance);
    }
    // Comes after the decision, when the next screen has been pushed or finishing has begun.
    screen.removeAllChildViewControllers();
}

void UserLoginViewController::attendanceEndViewControllerDismissWithAttendance(
    AttendanceEndViewController& screen, const std::shared_ptr<Attendance>& attendance) {
    // Read before the attendance is removed from the session, because the new one is started for
    // the same user.
    const std::string iuserCode = attendance ? attendance->iuser().stringValue() : std::string();
    std::string storeCode = Globals::sharedSingletonInstance()->storeCode().value_or("");
    // The current store has priority; the user's remembered last store fills in only when there is
    // none. Either may be empty, and the start screen then receives an empty code.
    if (storeCode.empty() && !iuserCode.empty()) {
        if (auto user = Iuser::initWithIuser(iuserCode)) storeCode = user->getPlistLastStore();
    }
    GlobalsDelegateObject::removeAttendance(attendance, false);
    startNewAttendanceForIuserCode(iuserCode, storeCode);
    screen.removeAllChildViewControllers();
}

// ---- Finishing ----

void UserLoginViewController::checkAndDismissUserLoginVCWithAttendance(const std::shared_ptr<Attendance>& attendance) {
    // An attendance needs both a user and a store to finish the login: the set-up and the trace
    // below read them from it.
    if (!attendance || attendance->iuser().stringValue().empty() || attendance->store().stringValue().empty()) return;
    // A set-up answers true when it has started background work; this pass then ends, and the work
    // calls the method again when it is done. On a new device the first pass sets up the device,
    // the second the store, and the third gets past both and closes the login. The device has to
    // come first.
    if (checkAndSetupDeviceWithAttendance(attendance)) return;
    if (checkAndSetupStoreWithAttendance(attendance)) return;
    ns::Error traceError;
    // Written once the set-up steps are behind, so a pass that ends early leaves no trace. A
    // failure here refuses the login although the attendance exists.
    if (!PdaTrace::insertPdaTraceForIuserCode(attendance->iuser().stringValue(), &traceError)) {
        cancleLoginWithMessageTitle(kLoginErrorTitle, traceError);
        return;
    }
    ZOVProgressHUD::dismiss();
    auto listener = delegate();
    if (listener) {
        const std::optional<bool> answer =
            listener->userLoginViewControllerShouldDismissUserLoginViewControllerWithAttendance(*this, attendance);
        // A delegate that gives no answer counts as agreeing; only an explicit false keeps the
        // login on the screen, and then the delegate is not told of a dismissal.
        if (answer && !*answer) return;
        listener->userLoginViewControllerDismissUserLoginViewControllerWithAttendance(*this, attendance);
    }
    removeLoginScreen();
}

bool UserLoginViewController::checkAndSetupDeviceWithAttendance(const std::shared_ptr<Attendance>& attendance) {
    // Applies to the initial login alone. The flag is tested before the stored state, so a set-up
    // that succeeded in this attempt is not started again.
    if (!m_isInitialLogin || m_deviceSetupDone || RemoteSetupIpad::isSetupCompletedForPda()) return false;
    ZOVProgressHUD::showWithStatus(kProgressPda);
    auto self = loginSelf();
    ns::dispatchAsync(ns::globalQueue(), [self, attendance] {
        ns::Error error;
        const bool done = self->runDeviceSetup(attendance, &error);
        ns::dispatchAsync(ns::mainQueue(), [self, attendance, done, error] {
            if (done) {
                // Set on the main queue before finishing is called again; without it the next pass
                // could start the same set-up once more.
                self->m_deviceSetupDone = true;
                self->checkAndDismissUserLoginVCWithAttendance(attendance);
            } else {
                self->cancleLoginWithMessageTitle(kSetupErrorTitle, error);
            }
        });
    });
    return true;
}

bool UserLoginViewController::checkAndSetupStoreWithAttendance(const std::shared_ptr<Attendance>& attendance) {
    // Three reasons to pass over the store: its set-up failed before in this attempt and was
    // waived, it succeeded in this attempt, or it was completed earlier.
    if (m_skipStoreSetup || m_storeSetupDone ||
        RemoteSetupIpad::isSetupCompletedForStore(attendance->store().stringValue()))
        return false;
    ZOVProgressHUD::showWithStatus(kProgressStore);
    auto self = loginSelf();
    ns::dispatchAsync(ns::globalQueue(), [self, attendance] {
        // Asked before the set-up runs, so the answer describes the device as it was and cannot be
        // changed by the attempt itself. It decides whether a failure is tolerated or ends the
        // login.
        const bool initialStoreDone = RemoteSetupIpad::isInitialStoreSetupCompletedForPda();
        ns::Error error;
        const bool done = self->runStoreSetup(attendance, &error);
        ns::dispatchAsync(ns::mainQueue(), [self, attendance, done, initialStoreDone, error] {
            if (done) {
                self->m_storeSetupDone = true;
                self->checkAndDismissUserLoginVCWithAttendance(attendance);
            } else if (initialStoreDone) {
                // The device works already; a further store's data can follow later. Not tried again in this login.
                self->m_skipStoreSetup = true;
                self->checkAndDismissUserLoginVCWithAttendance(attendance);
            } else {
                self->cancleLoginWithMessageTitle(kSetupErrorTitle, error);
            }
        });
    });
    return true;
}

void UserLoginViewController::runLoginStep(const std::function<void()>& step) {
    // The steps run in blocks on a background queue, where an exception that escaped would have no
    // handler. ns::Exception is caught first because it is also a std::exception, and the general
    // handler would lose its user information, in which the alert's message is looked for.
    try {
        step();
    } catch (const ns::Exception& exception) {
        // A failure of the database work ends the login like any refusal, never the program.
        cancleLoginWithMessageTitle(kLoginErrorTitle, ns::Error(exception.reason(), 0, exception.userInfo()));
    } catch (const std::exception& exception) {
        cancleLoginWithMessageTitle(kLoginErrorTitle, ns::Error(exception.what(), 0));
    }
}

bool UserLoginViewController::runDeviceSetup(const std::shared_ptr<Attendance>& attendance, ns::Error* error) {
    return RemoteSetupIpad::setupIpadWithAttendance(attendance, error);
}

bool UserLoginViewController::runStoreSetup(const std::shared_ptr<Attendance>& attendance, ns::Error* error) {
    return RemoteSetupIpad::setupStoreWithAttendance(attendance, error);
}

void UserLoginViewController::removeLoginScreen() {
    auto nav = navigationController();
    // There are three ways out, depending on how the login came up: as a child of another
    // controller, inside a top container, or as a presented screen. In container mode the method
    // ends here even when no parent is found, so the other two are not tried.
    if (m_loadAsContainer) {
        // The initial login lives inside its navigation controller, itself a child of the start-up screen.
        if (nav && nav->parentViewController()) {
            // The order is the one controller containment asks for: announce the removal, take the
            // view out, then leave the parent.
            nav->willMoveToParentViewController(nullptr);
            nav->view()->removeFromSuperview();
            nav->removeFromParentViewController();
        } else if (parentViewController()) {
            willMoveToParentViewController(nullptr);
            view()->removeFromSuperview();
            removeFromParentViewController();
        }
        return;
    }
    if (auto container = topContainerViewController()) {
        container->dismissWithReturnedObject(nullptr);
        return;
    }
    // The navigation controller, when there is one, is what was presented, so it has to be
    // dismissed in place of this screen. The test on the next line leaves a screen alone that
    // nobody presented.
    ui::ViewControllerPtr presented = nav ? ui::ViewControllerPtr(nav) : ui::ViewControllerPtr(loginSelf());
    if (presented->presentingViewController()) presented->dismissViewControllerAnimated(true, nullptr);
}

// ---- Refusals ----

void UserLoginViewController::cancleLoginWithMessageTitle(const std::string& title, const ns::Error& error) {
    std::string message;
    // The first key with a non-empty string wins. If "DbErrorCode" is missing or a number and
    // "error_description" holds a text, that text is shown and "error" is not looked at.
    for (const char* key : kMessageKeys) {
        const ns::Value& value = error.userInfo[key];
        if (value.isString() && !value.string().empty()) {
            message = value.string();
            break;
        }
    }
    // The error's own description is the last resort, for errors whose user information has none
    // of the keys.
    if (message.empty()) message = error.localizedDescription();
    cancleLoginWithMessageTitle(title, message);
}

void UserLoginViewController::cancleLoginWithMessageTitle(const std::string& title, const std::string& messageBody) {
    // The alert comes once the indicator has faded out: the two never show together.
    auto self = loginSelf();
    ZOVProgressHUD::dismissWithCompletion([self, title, messageBody] { self->showRefusal(title, messageBody); });
}

void UserLoginViewController::showRefusal(const std::string& title, const std::string& message) {
    // Undoes the disabling in didLoginButtonTapped. The texts are still in the fields, so the user
    // can try again without editing them.
    if (auto button = loginButton()) button->setEnabled(true);
    AlertControllerMethods::showAlertSendEmailWithTitle(title, message);
}
