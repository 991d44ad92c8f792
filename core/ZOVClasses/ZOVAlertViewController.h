// ZOVAlertViewController: the alert drawn in the application's own skin: a panel with a title, a message and at
// most two action buttons, sized in one of two sizes chosen from the skin's title font. ZOVAlertControllerMethods
// is the alert builder that makes it (every class operation of AlertControllerMethods called on
// ZOVAlertControllerMethods yields a skinned alert with the same kinds, actions, delegate reports, info object
// and tag).
//
// Use: ZOVAlertControllerMethods::showAlert(kAlertKindOKCancel, "alertTitleDelete", "alertMessageDelete", self);
// A kind with more than two actions (kind 6 with three or more keys) cannot be drawn here without dropping
// choices, so its builder makes the platform alert instead.
//
// The screen is presented over the presenting screen; its view covers the window in the dimming colour of the skin
// ("windowEmptySpaceButtonColor") with the panel, of the preferred content size, in its middle, drawn with the
// edge of every panel (shadow, border, rounded corners). Tapping a button dismisses the screen, and once it is
// gone the alert object reports the choice.
// Ownership: the screen and its alert object hold each other while the alert is shown; the screen lets go of the
// alert object once the choice has been reported. Threads: main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ZOVClasses/AlertControllerMethods.h"
#include "ZOVClasses/ZOVViewController.h"
#include "ui/ViewController.h"

class ZOVView;
class ZOVLabel;
class ZOVButton;
class ZOVImageView;
namespace ui {
class LayoutConstraint;
}

class ZOVAlertViewController : public ZOVViewController, public AlertActionReceiver {
public:
    static constexpr std::uint64_t kSizeNormal = 1;
    static constexpr std::uint64_t kSizeLarge = 2;

    static std::optional<std::string> storyboardName() { return "CommonClassesStoryboard"; }
    static std::optional<std::string> storyboardIdentifier() { return "ZOVAlertViewControllerStoryboardID"; }
    static void registerStoryboardScene();
    // A new screen from its storyboard scene, with the two keys stored under "title" and "message".
    static std::shared_ptr<ZOVAlertViewController> newWithTitle(const std::string& titleKey,
                                                                const std::string& messageKey);

    // Keeps the action (and its type) when fewer than two are stored; the key goes under "firstAction" or
    // "secondAction". A null action, or a third one, is ignored.
    void addActionTitleForAlertActionTypeWithAlertAction(const std::string& key, std::int64_t type,
                                                         const ui::AlertActionPtr& action) override;
    // The buttons' reaction: dismisses the screen, then reports the button's action (none for a stray sender).
    void actionButtonDidTapped(const ui::ViewPtr& button);
    // Stores the size and lays the screen out for it (1 normal, 2 large, another value keeps the current sizes).
    void setAlertViewSize(std::uint64_t size);
    std::uint64_t alertViewSize() const { return m_alertViewSize; }

    const std::shared_ptr<AlertControllerMethods>& alertControllerMethods() const { return m_alertControllerMethods; }
    void setAlertControllerMethods(std::shared_ptr<AlertControllerMethods> a) {
        m_alertControllerMethods = std::move(a);
    }
    const std::vector<ui::AlertActionPtr>& alertActionsMutableArray() const { return m_actions; }
    const std::vector<std::int64_t>& alertActionTypesMutableArray() const { return m_types; }
    const std::map<std::string, std::string>& translationsMutableDictionary() const { return m_translations; }

    // The parts of the scene (null before the view is loaded, and for removed ones).
    std::shared_ptr<ZOVLabel> titleLabel() const { return m_titleLabel.lock(); }
    std::shared_ptr<ZOVLabel> messageLabel() const { return m_messageLabel.lock(); }
    std::shared_ptr<ZOVButton> firstActionButton() const { return m_firstActionButton.lock(); }
    std::shared_ptr<ZOVButton> secondActionButton() const { return m_secondActionButton.lock(); }
    std::shared_ptr<ZOVView> mainView() const { return m_mainView.lock(); }
    std::shared_ptr<ZOVView> buttonsView() const { return m_buttonsView.lock(); }
    std::shared_ptr<ZOVImageView> titleImageView() const { return m_titleImageView.lock(); }
    std::shared_ptr<ZOVImageView> buttonsTopShadowImageView() const { return m_buttonsTopShadowImageView.lock(); }
    std::shared_ptr<ui::LayoutConstraint> buttonsHeightConstraint() const { return m_buttonsHeightConstraint.lock(); }
    std::shared_ptr<ui::LayoutConstraint> mainViewWidthConstraint() const { return m_mainViewWidthConstraint.lock(); }

    // ---- Hooks of the screen life cycle ----
    void postInit() override;
    void applySkin() override;
    void applyLanguage() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    // Once the screen is no longer presented (checked from the main queue, after the choice was reported), it
    // and its alert object let go of each other.
    void viewDidDisappear(bool animated) override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    // Makes the view cover its window (the panel stays centred in it).
    void placeCentered();

    std::shared_ptr<AlertControllerMethods> m_alertControllerMethods;
    std::uint64_t m_alertViewSize{kSizeNormal};
    std::weak_ptr<ZOVImageView> m_titleImageView;
    std::weak_ptr<ZOVLabel> m_titleLabel;
    std::weak_ptr<ZOVLabel> m_messageLabel;
    std::weak_ptr<ZOVButton> m_firstActionButton;
    std::weak_ptr<ZOVButton> m_secondActionButton;
    std::weak_ptr<ZOVView> m_mainView;
    std::weak_ptr<ZOVImageView> m_buttonsTopShadowImageView;
    std::vector<ui::AlertActionPtr> m_actions;
    std::vector<std::int64_t> m_types;
    std::map<std::string, std::string> m_translations;
    std::weak_ptr<ZOVView> m_buttonsView;
    std::weak_ptr<ui::LayoutConstraint> m_buttonsHeightConstraint;
    std::weak_ptr<ui::LayoutConstraint> m_mainViewWidthConstraint;
};

// The alert builder whose alerts are skinned screens.
class ZOVAlertControllerMethods : public AlertControllerMethods {
public:
    // The same class operations as AlertControllerMethods, building skinned alerts.
    static std::shared_ptr<AlertControllerMethods> showAlertWithTitle(const std::string& title,
                                                                      const std::string& message);
    static std::shared_ptr<AlertControllerMethods> showAlertWithTitle(
        const std::string& title, const std::string& message, const std::shared_ptr<ui::ViewController>& screen);
    static std::shared_ptr<AlertControllerMethods> showAlert(std::int64_t kind, const std::string& title,
                                                             const std::string& message,
                                                             const std::shared_ptr<ui::ViewController>& screen);
    static std::shared_ptr<AlertControllerMethods> showAlertSendEmailWithTitle(const std::string& title,
                                                                               const std::string& message);
    static std::shared_ptr<AlertControllerMethods> showAlertActionArray(
        const std::vector<std::string>& actionKeys, const std::string& title, const std::string& message,
        std::int64_t defaultPosition, const std::shared_ptr<ui::ViewController>& screen,
        const std::shared_ptr<ns::Object>& userInfoObject, std::uint64_t tag);
    static std::shared_ptr<AlertControllerMethods> showAlert(
        std::int64_t kind, const std::vector<std::string>& actionKeys, const std::string& title,
        const std::string& message, std::int64_t defaultType, const TextFieldInputs& textFieldInputs,
        const std::shared_ptr<ui::ViewController>& screen, const std::shared_ptr<ns::Object>& userInfoObject,
        std::uint64_t tag);

    // The skinned screen with the untranslated keys (it holds this object); the platform alert when the kind has
    // more than two actions, which the skinned screen cannot show.
    std::shared_ptr<ui::ViewController> creatAlertControllerWithTitle(const std::string& title,
                                                                      const std::string& message) override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();
};
