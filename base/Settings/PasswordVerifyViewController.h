// PasswordVerifyViewController: the small administrator lock put in front of protected settings actions
// (reinstalling the application, switching the server, changing a synchronisation address). It shows a title and
// the instruction "messageApplyPassword", takes a password in a text field, and asks its delegate whether the
// password is right (or compares it with the password it was given); on success it tells its delegate or closes
// itself, on failure it shows an alert and stays open with the text.
//
//     auto lock = ZOVViewController::newFromXib<PasswordVerifyViewController>();
//     lock->setDelegate(self);                  // verifies and receives the result
//     lock->setVerifiedCode("reinstall");       // what is being unlocked, read back by the delegate
//     lock->setTitleTranslationKey("reinstall");
//     lock->setMyInfoObject(row);               // read back by the delegate
//     lock->presentFromMyViewController(self);
//
// The field takes any character: a password is never filtered. Wrong passwords slow further attempts down through
// the process-wide PasswordAttemptLimiter: while its wait runs, Done stays disabled and nothing is checked.
// The screen holds no password of its own; the callers read theirs from the deployment settings.
// Ownership: the delegate is weak; the outlets are the view tree's (held weakly here).
// Threads: main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ZOVClasses/ZOVTextMethods.h"
#include "ZOVClasses/ZOVViewController.h"
#include "ui/TextField.h"

class PasswordVerifyViewController;
class ZOVLabel;
class ZOVTextField;

// What the lock asks its delegate. Both operations are optional.
class PasswordVerifyViewControllerDelegate {
public:
    virtual ~PasswordVerifyViewControllerDelegate() = default;
    // Whether the text is the right password; nullopt (the default): not answered, the screen compares with its
    // verifiedPassword.
    virtual std::optional<bool> passwordVerifyViewControllerVerifyPassword(PasswordVerifyViewController& /*screen*/,
                                                                           const std::string& /*text*/) {
        return std::nullopt;
    }
    // The password was right; the delegate closes the screen itself. Answers false (the default) when it does not
    // take the result, and the screen then closes itself.
    virtual bool passwordVerifyViewControllerDidVerifyPassword(PasswordVerifyViewController& /*screen*/) {
        return false;
    }
};

class PasswordVerifyViewController : public ZOVViewController,
                                     public ui::TextFieldDelegate,
                                     public ZOVTextMethodsDelegate {
public:
    // The panel's size and its distance from the bottom edge on a phone and on a tablet.
    static constexpr double kPanelWidth = 320;
    static constexpr double kPanelHeight = 200;
    static constexpr double kPhoneBottomInset = 300;
    static constexpr double kTabletBottomInset = 400;

    static std::string xibName() { return "PasswordVerifyViewController"; }
    // Registers the nib (done once at load).
    static void registerNib();

    // Presents the lock in a modal container over the screen (from the bottom on a phone); nothing for null.
    void presentFromMyViewController(const std::shared_ptr<ui::ViewController>& screen);

    // Checks the text (see the .cpp); a right one runs passwordDidVerify, a wrong one shows the alert. Nothing is
    // checked while the limiter's wait runs.
    void checkAndVerifyPassword(const std::string& text);
    // The success: to the delegate when it takes it, else the screen closes itself.
    void passwordDidVerify();
    // Enables Done (animated) exactly when the text is not blank and no wait runs; answers that.
    bool enableOkButtonForText(const std::string& text);

    // ---- Buttons ----
    // Done: the field's text, trimmed of white space and line ends, is checked.
    void didDoneButtonTapped(const std::shared_ptr<ns::Object>& sender) override;

    // ---- Text field ----
    bool textFieldShouldChangeCharactersInRange(ui::TextField& field, ns::Range range,
                                                const std::string& replacement) override;
    bool textFieldShouldReturn(ui::TextField& field) override;
    std::optional<bool> editTextViewShouldClear(ui::View& view) override;

    // ---- Properties ----
    std::shared_ptr<PasswordVerifyViewControllerDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<PasswordVerifyViewControllerDelegate>& d) { m_delegate = d; }
    const std::string& verifiedCode() const { return m_verifiedCode; }
    void setVerifiedCode(std::string code) { m_verifiedCode = std::move(code); }
    const std::optional<std::string>& verifiedPassword() const { return m_verifiedPassword; }
    void setVerifiedPassword(std::optional<std::string> password) { m_verifiedPassword = std::move(password); }
    const std::optional<std::string>& titleDescr() const { return m_titleDescr; }
    void setTitleDescr(std::optional<std::string> text) { m_titleDescr = std::move(text); }
    const std::optional<std::string>& titleTranslationKey() const { return m_titleTranslationKey; }
    void setTitleTranslationKey(std::optional<std::string> key) { m_titleTranslationKey = std::move(key); }
    std::shared_ptr<ZOVLabel> mainTitleLabel() const { return m_mainTitleLabel.lock(); }
    std::shared_ptr<ZOVLabel> subTitleLabel() const { return m_subTitleLabel.lock(); }
    std::shared_ptr<ZOVTextField> passwordTextField() const { return m_passwordTextField.lock(); }

    void applySkin() override;
    void applyLanguage() override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void viewDidLoad() override;

private:
    friend struct PasswordVerifyViewControllerNib;

    // Enables Done again once the limiter's wait is over (a timer on the foundation clock).
    void scheduleEnableAfterWait();

    std::weak_ptr<PasswordVerifyViewControllerDelegate> m_delegate;
    std::string m_verifiedCode;
    std::optional<std::string> m_verifiedPassword;
    std::optional<std::string> m_titleDescr;
    std::optional<std::string> m_titleTranslationKey;
    std::weak_ptr<ZOVLabel> m_mainTitleLabel;
    std::weak_ptr<ZOVLabel> m_subTitleLabel;
    std::weak_ptr<ZOVTextField> m_passwordTextField;
};
