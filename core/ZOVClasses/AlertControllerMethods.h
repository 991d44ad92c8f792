// AlertControllerMethods: the one way screens show a message or ask a question. A screen names an alert kind, a
// title key and a message key (translation keys), optionally a default action, text-field inputs, an info object
// and a tag; the alert object builds the platform alert with translated texts and the kind's fixed actions,
// presents it from the screen and reports the chosen action to its delegate (by default the presenting screen),
// by action type or, for the caller's own actions, by key.
//
//     // in a screen that implements AlertControllerMethodsDelegate:
//     AlertControllerMethods::showAlert(kAlertKindYesNo, "alertTitleDelete", "alertMessageDelete", self);
//     void alertControllerMethodsWithTitleDidSelectAlertActionForAlertActionTypeWithInfoObjectAndAlertTag(
//         ..., std::int64_t type, ...) override { if (type == kAlertActionTypeYes) ... }
//
// Kinds: 0 and 1 OK; 2 OK and Cancel; 3 Yes and No; 4 OK and the support mail; 5 a custom OK content view (the
// platform alert only); 6 the caller's action keys. A kind above 6, kind 6 without keys, or kind 5 with the
// skinned alert builds no alert: nothing is shown, the class operations answer null and no callback ever comes.
// ZOVAlertControllerMethods builds the skinned alert screen instead (override creatAlertControllerWithTitle).
//
// Ownership: the alert screen holds its actions and the actions hold this object, so an alert that is up keeps
// its alert object alive without the caller; once a choice has been reported, or once the alert screen has been
// taken away without a choice (its presenting screen dismissed it), the actions let go of it. The
// delegate, the presenting screen and userInfoObject are weak; myInfoObject is owned.
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ns/Object.h"
#include "ui/AlertController.h"
#include "ui/ViewController.h"

// Alert kinds.
inline constexpr std::int64_t kAlertKindOK = 1;
inline constexpr std::int64_t kAlertKindOKCancel = 2;
inline constexpr std::int64_t kAlertKindYesNo = 3;
inline constexpr std::int64_t kAlertKindOKSendMail = 4;
inline constexpr std::int64_t kAlertKindCustomOKView = 5;
inline constexpr std::int64_t kAlertKindActionKeys = 6;

// Action types.
inline constexpr std::int64_t kAlertActionTypeOK = 1;
inline constexpr std::int64_t kAlertActionTypeCancel = 2;
inline constexpr std::int64_t kAlertActionTypeYes = 3;
inline constexpr std::int64_t kAlertActionTypeNo = 4;
inline constexpr std::int64_t kAlertActionTypeSendMail = 5;
inline constexpr std::int64_t kAlertActionTypeOKOnAnyTap = 6;
inline constexpr std::int64_t kAlertActionTypeCustomKey = 7;

// Action styles the delegate may answer: plain, the cancel style that marks the preferred action, destructive.
inline constexpr std::int64_t kAlertActionStylePlain = 0;
inline constexpr std::int64_t kAlertActionStyleCancel = 1;
inline constexpr std::int64_t kAlertActionStyleDestructive = 2;

// The longest translated message the platform alert shows, in UTF-16 code units.
inline constexpr std::size_t kAlertMessageMaxLength = 220;

class AlertControllerMethods;

// Receives the chosen action. Every operation is optional (the defaults do nothing). The first argument is the
// alert screen that was shown, the second the title key.
class AlertControllerMethodsDelegate {
public:
    virtual ~AlertControllerMethodsDelegate() = default;

    // Every action type but 7.
    virtual void alertControllerMethodsWithTitleDidSelectAlertActionForAlertActionTypeWithInfoObjectAndAlertTag(
        const std::shared_ptr<ui::ViewController>& /*alert*/, const std::string& /*titleKey*/,
        const ui::AlertActionPtr& /*action*/, std::int64_t /*type*/, const std::shared_ptr<ns::Object>& /*info*/,
        std::uint64_t /*tag*/) {}
    // Type 7: the caller's key of the chosen action.
    virtual void alertControllerMethodsWithTitleDidSelectAlertActionForCustomAlertActionKeyWithInfoObjectAndAlertTag(
        const std::shared_ptr<ui::ViewController>& /*alert*/, const std::string& /*titleKey*/,
        const ui::AlertActionPtr& /*action*/, const std::string& /*key*/, const std::shared_ptr<ns::Object>& /*info*/,
        std::uint64_t /*tag*/) {}
    // The style (kAlertActionStyle...) of an action that is not the default one; nullopt (the default): plain.
    virtual std::optional<std::int64_t> alertControllerMethodsWithTitleSetActionStyleForCustomAlertActionKey(
        const std::shared_ptr<ui::ViewController>& /*alert*/, const std::string& /*titleKey*/,
        const std::string& /*key*/) {
        return std::nullopt;
    }
    // The OK button of a kind-5 alert was tapped; the screen dismisses the alert here.
    virtual void didOkButtonTapped() {}
};

// An alert screen of the system's own (not the platform alert) that takes its actions from the alert object.
class AlertActionReceiver {
public:
    virtual ~AlertActionReceiver() = default;
    // One action with its title key and type, in the order they are added.
    virtual void addActionTitleForAlertActionTypeWithAlertAction(const std::string& key, std::int64_t type,
                                                                 const ui::AlertActionPtr& action) = 0;
};

class AlertControllerMethods : public ns::Object {
public:
    using TextFieldInputs = std::vector<std::shared_ptr<ui::AlertTextField>>;

    AlertControllerMethods() = default;

    // ---- Class operations: build a new alert object, show it, answer it (null when nothing was shown) ----
    // Kind 1 over the top screen.
    static std::shared_ptr<AlertControllerMethods> showAlertWithTitle(const std::string& title,
                                                                      const std::string& message);
    // Kind 1 over the given screen (null: the top screen).
    static std::shared_ptr<AlertControllerMethods> showAlertWithTitle(
        const std::string& title, const std::string& message, const std::shared_ptr<ui::ViewController>& screen);
    static std::shared_ptr<AlertControllerMethods> showAlert(std::int64_t kind, const std::string& title,
                                                             const std::string& message,
                                                             const std::shared_ptr<ui::ViewController>& screen);
    static std::shared_ptr<AlertControllerMethods> showAlert(std::int64_t kind, const std::string& title,
                                                             const std::string& message, std::int64_t defaultType,
                                                             const std::shared_ptr<ui::ViewController>& screen,
                                                             const TextFieldInputs& textFieldInputs,
                                                             const std::shared_ptr<ns::Object>& userInfoObject,
                                                             std::uint64_t tag);
    // Kind 4 over the top screen.
    static std::shared_ptr<AlertControllerMethods> showAlertSendEmailWithTitle(const std::string& title,
                                                                               const std::string& message);
    static std::shared_ptr<AlertControllerMethods> showAlertSendEmailWithTitle(
        const std::string& title, const std::string& message, const std::shared_ptr<ns::Object>& userInfoObject);
    // Kind 6: one action per key; the default is a position in the array.
    static std::shared_ptr<AlertControllerMethods> showAlertActionArray(
        const std::vector<std::string>& actionKeys, const std::string& title, const std::string& message,
        std::int64_t defaultPosition, const std::shared_ptr<ui::ViewController>& screen,
        const std::shared_ptr<ns::Object>& userInfoObject, std::uint64_t tag);
    // The general one; the others call it.
    static std::shared_ptr<AlertControllerMethods> showAlert(
        std::int64_t kind, const std::vector<std::string>& actionKeys, const std::string& title,
        const std::string& message, std::int64_t defaultType, const TextFieldInputs& textFieldInputs,
        const std::shared_ptr<ui::ViewController>& screen, const std::shared_ptr<ns::Object>& userInfoObject,
        std::uint64_t tag);

    // ---- Instance operations ----
    // Builds the alert without showing it (no screen: the top screen).
    void initWithAlert(std::int64_t kind, const std::vector<std::string>& actionKeys, const std::string& title,
                       const std::string& message, std::int64_t defaultType, const TextFieldInputs& textFieldInputs,
                       const std::shared_ptr<ui::ViewController>& screen,
                       const std::shared_ptr<ns::Object>& userInfoObject, std::uint64_t tag);
    // Presents the alert screen from the presenting screen, animated; answers it, or null when nothing was
    // presented (no screen, no alert screen, or a screen that is itself of the alert screen's class).
    std::shared_ptr<ui::ViewController> showAlert();
    // Builds the empty alert screen; the skinned variant overrides it. Null: no alert.
    virtual std::shared_ptr<ui::ViewController> creatAlertControllerWithTitle(const std::string& title,
                                                                              const std::string& message);
    // Adds the action of the type with its title key; it is the default when the two types are equal.
    void addActionType(std::int64_t type, std::int64_t defaultType);
    // Adds one action titled by the key's translation.
    void addActionTitle(const std::string& key, bool isDefault, std::int64_t type);
    // Reports a choice: type 5 first hands this object to the support mail; then the delegate's callback.
    void didSelectAction(const ui::AlertActionPtr& action, std::int64_t type, const std::string& key);
    // The any-tap reaction of type 6: reports type 6, then dismisses the alert.
    void didOkButtonTapped();
    // The alert screen is no longer presented: its actions let go of this object, so that an alert dismissed
    // without a choice does not keep this object and its screen alive through each other. The alert screens call
    // it (from the main queue, after the handler of a choice has run).
    void alertScreenWasDismissed();

    std::shared_ptr<ui::AlertController> getUIAlertControler() const;
    // The alert screen when it is not a platform alert (the skinned screen), else null.
    std::shared_ptr<ui::ViewController> getZovAlertController() const;

    // ---- Fields ----
    std::shared_ptr<AlertControllerMethodsDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<AlertControllerMethodsDelegate>& d) { m_delegate = d; }
    const std::shared_ptr<ns::Object>& myInfoObject() const { return m_myInfoObject; }
    // Also sets userInfoObject to the same object.
    void setMyInfoObject(std::shared_ptr<ns::Object> info);
    std::shared_ptr<ns::Object> userInfoObject() const { return m_userInfoObject.lock(); }
    void setUserInfoObject(const std::shared_ptr<ns::Object>& info) { m_userInfoObject = info; }
    const std::string& titleCodeString() const { return m_titleCodeString; }
    void setTitleCodeString(std::string key) { m_titleCodeString = std::move(key); }
    // The message key. It stays the key also when the shown message was cut, so that a support mail names it.
    const std::string& messageCodeString() const { return m_messageCodeString; }
    void setMessageCodeString(std::string key) { m_messageCodeString = std::move(key); }
    std::shared_ptr<ui::ViewController> viewController() const { return m_viewController.lock(); }
    const std::shared_ptr<ui::ViewController>& alertController() const { return m_alertController; }
    std::uint64_t alertTag() const { return m_alertTag; }
    void setAlertTag(std::uint64_t tag) { m_alertTag = tag; }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    // How many actions the kind being built will have (known before the alert screen is created).
    std::size_t expectedActionCount() const { return m_expectedActionCount; }

    using Factory = std::shared_ptr<AlertControllerMethods> (*)();
    // The general class operation for a given class of alert object.
    static std::shared_ptr<AlertControllerMethods> showAlertWithFactory(
        Factory factory, std::int64_t kind, const std::vector<std::string>& actionKeys, const std::string& title,
        const std::string& message, std::int64_t defaultType, const TextFieldInputs& textFieldInputs,
        const std::shared_ptr<ui::ViewController>& screen, const std::shared_ptr<ns::Object>& userInfoObject,
        std::uint64_t tag);

private:
    // What the action handlers hold: this object until a choice has been reported.
    struct Keeper {
        std::shared_ptr<AlertControllerMethods> alert;
    };

    void addKindFiveContent();
    void addTextFieldInputs(const TextFieldInputs& inputs);
    // The style of a new action; a second cancel style is refused by the platform, so it becomes plain.
    ui::AlertActionStyle styleForAction(const std::string& key, bool isDefault);

    std::weak_ptr<AlertControllerMethodsDelegate> m_delegate;
    std::shared_ptr<ns::Object> m_myInfoObject;
    std::string m_titleCodeString;
    std::string m_messageCodeString;
    std::weak_ptr<ui::ViewController> m_viewController;
    std::shared_ptr<ui::ViewController> m_alertController;
    std::weak_ptr<ns::Object> m_userInfoObject;
    std::uint64_t m_alertTag{0};
    std::shared_ptr<Keeper> m_keeper;
    bool m_hasCancelStyleAction{false};
    // Whether the kind still has its default action to add (it carries the one cancel style).
    bool m_defaultPending{false};
    std::size_t m_expectedActionCount{0};
};
