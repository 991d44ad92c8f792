// PinSecurityViewController: the screen on which a user proves, with a personal PIN, that it is them before their
// attendance is made current again. The same screen also sets a first PIN, renews an expired one, changes one on
// request, and verifies only the user's password for a caller that needs nothing more. The PIN follows the user's
// PIN policy (IuserPinPolicy) and lives in the device keychain, one item per user (Iuser::applySecurityPin).
//
//     auto pin = ZOVViewController::newViewController<PinSecurityViewController>();
//     pin->setIsFromInitialLogin(true);                  // before loading: an expired PIN is then renewed at once
//     pin->loadWithAttendande(attendance);               // or pin->loadWithIuserCode(code) for the password only
//     pin->setDelegate(caller);                          // hears of a verified PIN or password
//     TopContainerViewController::presentVC(pin, 0, caller);
//
// Modes (pinVCType): 0 the stored PIN, 1 a first PIN, 2 a PIN that replaces the stored one, 3 the new PIN again
// (a screen the first one pushes), 4 the user's password. The confirm screen, the change screen and the password
// screen are further PIN screens pushed on this screen's own navigation stack. A failed check stays on the screen
// with its message under the boxes for 3 seconds (foundation clock).
//
// Wrong PINs and wrong passwords are counted per user: each one makes the next check of that user wait longer
// (PasswordAttemptLimiter's steps), and a right one clears the count. An attempt made while the wait runs is not
// checked at all and says so. Secrets are compared in constant time.
//
// Ownership: the attendance, the user and the policy are held strongly; the delegate weakly.
// Threads: main thread only; the identity provider's verdict arrives on the main queue.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DataPicker/NumPadViewControllerDelegate.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVTextMethods.h"
#include "ZOVClasses/ZOVViewController.h"
#include "ns/Date.h"
#include "ns/Error.h"
#include "ui/KeyPress.h"
#include "ui/TextField.h"

class Attendance;
class Iuser;
class IuserPinPolicy;
class PasswordAttemptLimiter;
class PinSecurityViewController;
class ZOVButton;
class ZOVImageView;
class ZOVLabel;
class ZOVTextField;
class ZOVView;
namespace ns {
class Timer;
}

// What the caller of a PIN screen hears; both operations are optional. The screen passed is the bottom screen of
// the PIN navigation stack when that is a PIN screen (the one the caller created), else the screen that finished.
class PinSecurityVCDelegate {
public:
    virtual ~PinSecurityVCDelegate() = default;
    // The PIN was entered correctly, or a new PIN was stored.
    virtual void pinSecurityViewControllerDidVerifyUserPinForAttendance(
        PinSecurityViewController& /*screen*/, const std::shared_ptr<Attendance>& /*attendance*/) {}
    // The password was verified and no PIN change follows.
    virtual void pinSecurityViewControllerDidVerifyPasswordForIuser(PinSecurityViewController& /*screen*/,
                                                                    const std::shared_ptr<Iuser>& /*iuser*/) {}
};

class PinSecurityViewController : public ZOVViewController,
                                  public ui::TextFieldDelegate,
                                  public ZOVTextMethodsDelegate,
                                  public NumPadViewControllerDelegate,
                                  public TopContainerViewControllerDelegate,
                                  public PinSecurityVCDelegate,
                                  public ui::KeyPressHandler {
public:
    enum Mode : std::uint64_t {
        kModeVerify = 0,
        kModeNewPin = 1,
        kModeRenewPin = 2,
        kModeConfirmPin = 3,
        kModePassword = 4,
    };
    // How long an error text stays, and how long its fading and the boxes' return take.
    static constexpr double kErrorHideSeconds = 3.0;
    static constexpr double kErrorAnimationSeconds = 0.4;
    static constexpr double kBoxesFadeInSeconds = 0.5;
    // The message of an attempt refused while the wait after wrong ones runs.
    static constexpr const char* kWaitMessageKey = "errorMessagePinWaitBeforeRetry";

    static std::string xibName() { return "PinSecurityViewController"; }
    // Registers the nib of the screen (done once, when the library loads).
    static void registerNib();

    // ---- Rules (pure; public for the callers' and the tests' use) ----
    // Whether a stored PIN may be used under the policy: a numeric policy of N wants exactly N characters that read
    // as a number; any other policy (or none) wants at least its minimum length (UTF-16 units, as typed).
    static bool isStoredPinUsable(const std::string& pin, const IuserPinPolicy* policy);
    // Whether a PIN set on `setOn` has expired at `now` with that many days of validity (below 1: never). Days are
    // calendar days of the device's calendar: the PIN expires at the start of the day `days` after the day it was
    // set, whatever daylight-saving change lies between.
    static bool isPinExpired(ns::Date setOn, std::int64_t days, ns::Date now);
    // The per-user count of wrong PINs and passwords (created on first use; lives for the process).
    static PasswordAttemptLimiter& attemptLimiterForIuser(const std::string& iuserCode);
    // Forgets every user's count (tests; a restart does the same).
    static void resetAttemptLimiters();

    // ---- Loading ----
    // Prepares the screen for the attendance's user: the stored PIN decides the mode (see the .cpp).
    void loadWithAttendande(const std::shared_ptr<Attendance>& attendance);
    // Password mode for the user of the code: no attendance, no policy, mode 4.
    void loadWithIuserCode(const std::string& iuserCode);

    // ---- Properties ----
    std::uint64_t pinVCType() const { return m_pinVCType; }
    // Setting mode 1 also forgets existingPin.
    void setPinVCType(std::uint64_t type);
    const std::shared_ptr<Attendance>& attendance() const { return m_attendance; }
    void setAttendance(std::shared_ptr<Attendance> attendance) { m_attendance = std::move(attendance); }
    const std::shared_ptr<Iuser>& iuser() const { return m_iuser; }
    void setIuser(std::shared_ptr<Iuser> iuser) { m_iuser = std::move(iuser); }
    const std::shared_ptr<IuserPinPolicy>& iuserPinPolicy() const { return m_iuserPinPolicy; }
    void setIuserPinPolicy(std::shared_ptr<IuserPinPolicy> policy) { m_iuserPinPolicy = std::move(policy); }
    const std::string& selectedPin() const { return m_selectedPin; }
    const std::string& existingPin() const { return m_existingPin; }
    void setExistingPin(std::string pin) { m_existingPin = std::move(pin); }
    bool isPinExpired() const { return m_isPinExpired; }
    void setIsPinExpired(bool expired) { m_isPinExpired = expired; }
    bool isFromInitialLogin() const { return m_isFromInitialLogin; }
    // YES also hides the close button.
    void setIsFromInitialLogin(bool initial);
    bool isClosingButtonHidden() const { return m_isClosingButtonHidden; }
    void setIsClosingButtonHidden(bool hidden) { m_isClosingButtonHidden = hidden; }
    std::shared_ptr<PinSecurityVCDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<PinSecurityVCDelegate>& delegate) { m_delegate = delegate; }

    // Whether the entry is a numeric PIN typed on the keypad (a numeric policy outside password mode).
    bool isNumericEntry() const;
    // The least length of a new PIN under the policy in force (4 without one).
    std::int64_t minimumPinLength() const;
    // The title's translation key for the mode.
    std::string titleKey() const;

    // ---- Outlets ----
    std::shared_ptr<ZOVImageView> iuserPhotoImageView() const { return m_iuserPhotoImageView.lock(); }
    std::shared_ptr<ZOVLabel> iuserDescrLabel() const { return m_iuserDescrLabel.lock(); }
    std::shared_ptr<ZOVLabel> pinTitleLabel() const { return m_pinTitleLabel.lock(); }
    std::shared_ptr<ZOVLabel> pinErrrorLabel() const { return m_pinErrrorLabel.lock(); }
    std::shared_ptr<ZOVView> pinContainerView() const { return m_pinContainerView.lock(); }
    std::shared_ptr<ZOVView> numPadViewControllerContainerView() const { return m_numPadContainerView.lock(); }
    std::shared_ptr<ZOVButton> changePinButton() const { return m_changePinButton.lock(); }
    std::shared_ptr<NumPadViewController> numpadViewController() const { return m_numpadViewController.lock(); }
    std::shared_ptr<ZOVTextField> selectedTextField() const { return m_selectedTextField.lock(); }
    // Also gives it the keyboard.
    void setSelectedTextField(const std::shared_ptr<ZOVTextField>& field);
    // The PIN boxes as shown, left to right (their text fields).
    std::vector<std::shared_ptr<ZOVTextField>> pinBoxFields() const;
    // The index of the selected box, or -1.
    int selectedBoxIndex() const;

    // ---- Entry ----
    // The entry becomes `pin`; with refresh the boxes show it; with check a complete entry is checked.
    void applySelectedPin(const std::string& pin, bool refresh, bool check);
    void checkAndFinishWithSelectedPin();
    void refreshView();
    // Shows the error's message key (its domain) for 3 seconds; none hides the text.
    void refreshErrorLabelWithError(const std::optional<ns::Error>& error, bool animated);

    // ---- Actions ----
    void didCloseButtonTapped(const std::shared_ptr<ns::Object>& sender) override;
    void didBackButtonTapped(const std::shared_ptr<ns::Object>& sender) override;
    void didChangePinButtonTapped();
    // Closes this screen (see the .cpp for which way); the completion runs once it is gone.
    void closeWithCompletion(std::function<void()> completion);

    // ---- Callbacks ----
    void numPadViewControllerDidChangedSelectedString(NumPadViewController& numPad,
                                                      const std::string& selectedString) override;
    void editTextViewDidTextChangedTo(ui::View& editTextView, const std::string& text,
                                      const std::optional<std::string>& previous) override;
    bool textFieldShouldBeginEditing(ui::TextField& field) override;
    bool textFieldShouldReturn(ui::TextField& field) override;
    void pinSecurityViewControllerDidVerifyPasswordForIuser(PinSecurityViewController& screen,
                                                            const std::shared_ptr<Iuser>& iuser) override;
    void topContainerViewControllerWillAppear(TopContainerViewController& container) override;

    // ---- Screen hooks ----
    void applySkin() override;
    void applyLanguage() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void viewWillDisappear(bool animated) override;

    // ---- Hardware keyboard ----
    // A numeric PIN screen on screen is first responder itself (it has no field to type into): digits and
    // Backspace typed on a keyboard work its keypad as taps on the keys would.
    bool canBecomeFirstResponder() const override;
    bool pressBegan(const ui::KeyPress& press) override;

protected:
    void viewDidLoad() override;

private:
    friend struct PinSecurityViewControllerNib;

    std::shared_ptr<PinSecurityViewController> selfPtr() {
        return std::static_pointer_cast<PinSecurityViewController>(shared_from_this());
    }
    void checkAndVerifyUserPin();
    void checkAndVerifyUserPassword();
    void didVerifyPassword(bool right, const std::string& messageKey);
    bool shouldApplyNewPinWith(const std::string& pin, ns::Error* error) const;
    void loadVerifyPinVC();
    void loadChangePinVC();
    void didVerified(bool success, const std::optional<ns::Error>& error);
    void autoHideErrorLabel();
    void pushPinScreen(const std::shared_ptr<PinSecurityViewController>& screen, const std::string& subtype);
    // The limiter of this screen's user, and whether it lets a check run now (otherwise the entry is refused).
    bool attemptMayBeChecked();
    void rebuildBoxes();
    // The bar's buttons in the screen's text colour: the bar is clear over the screen.
    void tintBarButtons();
    void refreshBoxes();
    void embedOrRemoveKeypad();
    // A numeric screen in the window takes the keyboard's presses (see canBecomeFirstResponder).
    void listenToHardwareKeys();

    std::uint64_t m_pinVCType{kModeVerify};
    std::shared_ptr<Attendance> m_attendance;
    std::shared_ptr<Iuser> m_iuser;
    std::shared_ptr<IuserPinPolicy> m_iuserPinPolicy;
    std::string m_selectedPin;
    std::string m_existingPin;
    bool m_isPinExpired{false};
    bool m_isFromInitialLogin{false};
    bool m_isClosingButtonHidden{false};
    // A password check waits for the identity provider's verdict: further checks are ignored meanwhile.
    bool m_isCheckingPassword{false};
    std::weak_ptr<PinSecurityVCDelegate> m_delegate;
    std::weak_ptr<NumPadViewController> m_numpadViewController;
    std::weak_ptr<ZOVTextField> m_selectedTextField;
    std::weak_ptr<ns::Timer> m_alertTimer;
    // The number of boxes shown and whether they are keypad boxes (rebuilt when either changes).
    int m_boxCount{0};
    bool m_boxesNumeric{false};
    std::vector<std::shared_ptr<ZOVView>> m_boxes;
    std::vector<std::shared_ptr<ZOVTextField>> m_boxFields;

    std::weak_ptr<ZOVImageView> m_iuserPhotoImageView;
    std::weak_ptr<ZOVLabel> m_iuserDescrLabel;
    std::weak_ptr<ZOVLabel> m_pinTitleLabel;
    std::weak_ptr<ZOVLabel> m_pinErrrorLabel;
    std::weak_ptr<ZOVView> m_pinContainerView;
    std::weak_ptr<ZOVView> m_numPadContainerView;
    std::weak_ptr<ZOVButton> m_changePinButton;
};
