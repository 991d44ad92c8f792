// ZOVViewController: the base class of every screen of the system. On top of the platform's controller it keeps
// the screen's skin, font size and language (read at creation, followed through the global update
// notifications), applies skin and language when the view loads, refreshes translations of a hidden screen at its
// next appearance, keeps appearance flags with first-appearance hooks, embeds child screens, hides the keyboard
// on a tap, saves and deletes records with an error alert, posts the "records changed" notification grouped by
// record class, delivers synchronisation and other notifications to overridable hooks, reacts to the typed
// navigation-bar buttons, and presents other screens with a custom transition.
//
// Use: subclass; create screens with ZOVViewController::newViewController<MyScreen>() (storyboard or nib chosen by
// the class's static storyboardName()/xibName(), a plain screen as fallback) or create<MyScreen>(), which runs
// postInit() after construction as the platform's initialisers do. Overrides of postInit, viewDidLoad, the
// appearance callbacks and didLanguageUpdated call the base first.
// Ownership: as the platform controller; the top container, the user-info object and the edited view are weak.
// Threads: main thread only, except sendUpdateNotification (posts on the calling thread) and logUpdateError (any
// thread; the alert comes from the main queue).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "ns/NotificationCenter.h"
#include "ns/Value.h"
#include "ui/Device.h"
#include "ui/Nib.h"
#include "ui/PopoverPresentationController.h"
#include "ui/Storyboard.h"
#include "ui/ViewController.h"

class NEBOrmModel;
class NEBDbConnection;
class TopContainerViewController;
class ZOVNavigationController;
class ZOVNavigationItemMethods;
class PresentAnimationObject;
namespace ui {
class TapGestureRecognizer;
class GestureRecognizer;
class View;
}  // namespace ui

// The title key of the alert that reports a failed save or delete.
extern const char* const kZOVUpdateErrorTitleKey;  // "alertTitleUpdateError"

class ZOVViewController : public ui::ViewController, public ui::PopoverPresentationControllerDelegate {
public:
    ZOVViewController();
    ~ZOVViewController() override;

    // ---- Creation (class-level metadata: statics that subclasses hide with their own) ----
    static std::optional<std::string> storyboardName() { return std::nullopt; }
    static std::optional<std::string> storyboardIdentifier() { return std::nullopt; }
    // The nib named after the class unless a subclass says otherwise; subclasses hide it with their own name.
    static std::string xibName() { return "ZOVViewController"; }

    // A new screen of class T that has run postInit (the plain initialiser).
    template <class T>
    static std::shared_ptr<T> create() {
        auto vc = std::make_shared<T>();
        vc->postInit();
        return vc;
    }
    // From the storyboard when T::storyboardName() is set, else from the nib T::xibName().
    template <class T>
    static std::shared_ptr<T> newViewController() {
        if (T::storyboardName()) return newFromStoryboard<T>();
        return newFromXib<T>();
    }
    // A screen whose view comes from the nib T::xibName() (a plain view when no such nib is registered).
    template <class T>
    static std::shared_ptr<T> newFromXib() {
        auto vc = std::make_shared<T>();
        vc->setNibName(T::xibName());
        vc->postInit();
        return vc;
    }
    template <class T>
    static std::shared_ptr<T> newFromStoryboard() {
        return newFromStoryboardWithIdentifier<T>(T::storyboardName(), T::storyboardIdentifier());
    }
    template <class T>
    static std::shared_ptr<T> newWithKeyIdentifier(const std::optional<std::string>& identifier) {
        return newFromStoryboardWithIdentifier<T>(T::storyboardName(), identifier);
    }
    // The storyboard's scene (initial one for a blank identifier) when it is exactly of class T; otherwise (blank
    // or unknown storyboard, unknown scene, a scene of another class, even a subclass) a plain new T.
    template <class T>
    static std::shared_ptr<T> newFromStoryboardWithIdentifier(const std::optional<std::string>& storyboard,
                                                              const std::optional<std::string>& identifier) {
        if (auto vc = instantiateFromStoryboard(storyboard, identifier); vc && typeid(*vc) == typeid(T)) {
            return std::static_pointer_cast<T>(vc);
        }
        return create<T>();
    }

    // Runs after construction: reads skin, font size and language, observes the three update notifications.
    virtual void postInit();

    // ---- State ----
    bool isViewControllerVisible() const { return m_isViewControllerVisible; }
    bool didAppearedOnce() const { return m_didAppearedOnce; }
    bool preparingViewControllerVisible() const { return m_preparingViewControllerVisible; }
    bool enableHidingKeyboardOnTap() const { return m_enableHidingKeyboardOnTap; }
    void setEnableHidingKeyboardOnTap(bool enable) { m_enableHidingKeyboardOnTap = enable; }
    bool shouldRefreshTranslations() const { return m_shouldRefreshTranslations; }
    void setShouldRefreshTranslations(bool refresh) { m_shouldRefreshTranslations = refresh; }
    const std::string& currentLanguage() const { return m_currentLanguage; }
    void setCurrentLanguage(std::string language) { m_currentLanguage = std::move(language); }
    const std::string& currentSkin() const { return m_currentSkin; }
    void setCurrentSkin(std::string skin) { m_currentSkin = std::move(skin); }
    const ns::Value& currentFontSize() const { return m_currentFontSize; }
    void setCurrentFontSize(ns::Value size) { m_currentFontSize = std::move(size); }

    std::shared_ptr<TopContainerViewController> topContainerViewController() const { return m_topContainer.lock(); }
    // Stores the container weakly; with a transition object set, it becomes the container's transitioning delegate.
    void setTopContainerViewController(const std::shared_ptr<TopContainerViewController>& container);

    // The typed navigation-bar buttons, made on first read.
    std::shared_ptr<ZOVNavigationItemMethods> zovNavigationItem();
    // Another screen's buttons in place of this screen's own: a page inside a paged screen drives the buttons of
    // the bar that screen shows. Null lets the next read make the screen's own.
    void setZovNavigationItem(std::shared_ptr<ZOVNavigationItemMethods> methods) {
        m_zovNavigationItem = std::move(methods);
    }
    // The navigation controller when it is a ZOVNavigationController, else null.
    std::shared_ptr<ZOVNavigationController> zovNavigationController() const;

    std::shared_ptr<ui::View> selectedTextEditView() const { return m_selectedTextEditView.lock(); }
    virtual void setSelectedTextEditView(const std::shared_ptr<ui::View>& view) { m_selectedTextEditView = view; }
    std::shared_ptr<ns::Object> myInfoObject() const { return m_myInfoObject; }
    void setMyInfoObject(std::shared_ptr<ns::Object> object) { m_myInfoObject = std::move(object); }
    std::shared_ptr<ns::Object> userInfoObject() const { return m_userInfoObject.lock(); }
    void setUserInfoObject(const std::shared_ptr<ns::Object>& object) { m_userInfoObject = object; }
    // The keyboard-hiding tap, made (disabled, on the screen's view) on first read while hiding is enabled; null
    // otherwise.
    std::shared_ptr<ui::TapGestureRecognizer> hideKeyboardTapGesture();
    std::shared_ptr<PresentAnimationObject> transitionAnimationObject() const { return m_transitionAnimationObject; }

    // ---- Life cycle (overrides call the base first) ----
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewWillTransitionToSize(ui::Size size, ui::TransitionCoordinator& coordinator) override;
    virtual void viewWillRotateFromOrientation(ui::DeviceOrientation from, ui::Size size,
                                               ui::TransitionCoordinator& coordinator) {
        (void)from, (void)size, (void)coordinator;
    }
    virtual void viewWillAnimateToOrientation(ui::DeviceOrientation to, ui::TransitionCoordinator& context) {
        (void)to, (void)context;
    }
    virtual void viewDidRotateToOrientation(ui::DeviceOrientation to, ui::TransitionCoordinator& context) {
        (void)to, (void)context;
    }
    virtual void viewWillAppearForFirstTime() {}
    virtual void viewDidAppearForFirstTime() {}

    // ---- Skin, font and language ----
    // The default theme on the screen's view and all its subviews.
    virtual void applySkin();
    virtual void applyLanguage() {}
    virtual void updateSkin();
    virtual void updateFontSize();
    // The selected language, without posting.
    virtual void updateLanguage();
    // The given language (null: the selected one), posting the screen-language notification.
    void updateLanguage(const std::optional<std::string>& language);
    void updateLanguage(const std::optional<std::string>& language, bool notify);
    virtual void didLanguageUpdated();
    // Phones only: sets the application delegate's "allowsOnlyPortraitOrientation" to !enable when it has it.
    void checkAndEnableAllRotations(bool enable);

    // ---- Child screens ----
    void setChildViewController(const ui::ViewControllerPtr& child);
    void setChildViewController(const ui::ViewControllerPtr& child, const std::shared_ptr<ui::View>& container);
    // Embeds the child in the container with the constraint dictionary (null pins the four edges). Answers true
    // when the child is embedded or already a child of this screen; false when child or container is missing.
    bool setChildViewController(const ui::ViewControllerPtr& child, const std::shared_ptr<ui::View>& container,
                                const ns::Value& constraints);
    void removeAllChildViewControllers();
    // Removes the children shown in the view (null or the screen's own view: every child).
    void removeChildViewControllersFromView(const std::shared_ptr<ui::View>& view);

    // ---- Buttons ----
    virtual void didBackButtonTapped(const std::shared_ptr<ns::Object>& sender);
    virtual void didCloseButtonTapped(const std::shared_ptr<ns::Object>& sender);
    virtual void didCancelButtonTapped(const std::shared_ptr<ns::Object>& sender);
    virtual void didDoneButtonTapped(const std::shared_ptr<ns::Object>& sender) { (void)sender; }

    // ---- Presentation ----
    // Stores the transition and makes it the transitioning delegate of this screen, its top container and its
    // navigation controller.
    void applyTransitionAnimationObject(const std::shared_ptr<PresentAnimationObject>& object);
    // Shows the screen with the transition, wrapped in a navigation controller when usingNavBar. Null does nothing.
    void presentVC(const ui::ViewControllerPtr& vc, const std::shared_ptr<PresentAnimationObject>& object,
                   bool usingNavBar, std::function<void()> completion);
    // The controller's own style, except that a popover stays a popover on phones (None) and on tablets.
    std::optional<ui::ModalPresentationStyle> adaptivePresentationStyleForPresentationController(
        ui::PresentationController& controller) override;

    // ---- Notifications ----
    void registerSynchroNotifications(bool enable);
    void registerNotification(const std::string& name);
    void registerNotification(const std::string& name, std::function<void(const ns::Notification&)> receiver);
    void unRegisterNotification(const std::string& name);
    virtual void synchroNotificationCenter(const ns::Notification& notification) { (void)notification; }
    virtual void notificationCenter(const ns::Notification& notification) { (void)notification; }
    // Posts `name` with the main record and the records grouped by class name (see the .cpp). A blank name posts
    // nothing. Any thread; posts on the calling thread.
    static void sendUpdateNotification(const std::string& name, const std::shared_ptr<NEBOrmModel>& mainModel,
                                       const std::vector<std::shared_ptr<NEBOrmModel>>* models);
    // The user information sendUpdateNotification posts (null: none).
    static ns::Value updateNotificationUserInfo(const std::shared_ptr<NEBOrmModel>& mainModel,
                                                const std::vector<std::shared_ptr<NEBOrmModel>>* models);

    // ---- Records (true on success) ----
    bool updateModel(const std::shared_ptr<NEBOrmModel>& model, NEBDbConnection* connection);
    bool deleteModel(const std::shared_ptr<NEBOrmModel>& model, NEBDbConnection* connection);
    bool updateModelsArray(const std::vector<std::shared_ptr<NEBOrmModel>>& models);
    bool deleteModelsArray(const std::vector<std::shared_ptr<NEBOrmModel>>& models);
    bool modifyModel(const std::shared_ptr<NEBOrmModel>& model, bool forDelete, NEBDbConnection* connection);
    bool modifyModelsArray(const std::vector<std::shared_ptr<NEBOrmModel>>& models, bool forDelete);
    // Shows the update-error alert with the message on this screen, from the main queue. Any thread.
    void logUpdateError(const std::string& message);
    // The message of the update-error alert for a failure: the translation of the failure's "DbErrorCode" when
    // one exists, else "Execution Error: <reason>".
    std::string updateErrorMessage(const std::string& reason, const ns::Value& userInfo) const;

    // ---- Text editing ----
    void textFieldDidBeginEditing(const std::shared_ptr<ui::View>& view) { didBeginEditing(view); }
    void textFieldDidEndEditing(const std::shared_ptr<ui::View>& view) { didEndEditing(view); }
    void textViewDidBeginEditing(const std::shared_ptr<ui::View>& view) { didBeginEditing(view); }
    void textViewDidEndEditing(const std::shared_ptr<ui::View>& view) { didEndEditing(view); }
    void hideKeyboardOnTap(ui::GestureRecognizer* recognizer);

    // Key-value access of "currentLanguage" (the translation objects of views read it).
    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void viewDidLoad() override;
    void loadView() override;
    // Sets the edges for extended layout to none inside a navigation controller's stack.
    virtual void checkAndApplyEdgesForExtendedLayout();

public:
    // The nib the view is loaded from (empty: none).
    const std::string& nibName() const { return m_nibName; }
    void setNibName(std::string name) { m_nibName = std::move(name); }

private:
    static ui::ViewControllerPtr instantiateFromStoryboard(const std::optional<std::string>& storyboard,
                                                           const std::optional<std::string>& identifier);
    void didBeginEditing(const std::shared_ptr<ui::View>& view);
    void didEndEditing(const std::shared_ptr<ui::View>& view);
    std::shared_ptr<ZOVViewController> zovSelf() {
        return std::static_pointer_cast<ZOVViewController>(shared_from_this());
    }

    bool m_isViewControllerVisible{false};
    bool m_didAppearedOnce{false};
    bool m_preparingViewControllerVisible{false};
    bool m_enableHidingKeyboardOnTap{false};
    bool m_shouldRefreshTranslations{false};
    std::string m_currentLanguage;
    std::weak_ptr<TopContainerViewController> m_topContainer;
    std::shared_ptr<ZOVNavigationItemMethods> m_zovNavigationItem;
    std::weak_ptr<ui::View> m_selectedTextEditView;
    std::shared_ptr<ns::Object> m_myInfoObject;
    std::weak_ptr<ns::Object> m_userInfoObject;
    std::string m_currentSkin;
    ns::Value m_currentFontSize;
    std::shared_ptr<ui::TapGestureRecognizer> m_hideKeyboardTapGesture;
    std::shared_ptr<PresentAnimationObject> m_transitionAnimationObject;
    std::string m_nibName;
    // Registrations by name (registerNotification) and the synchronisation one.
    std::map<std::string, ns::ObserverToken> m_registrations;
    ns::ObserverToken m_syncRegistration;
    std::vector<ns::ObserverToken> m_updateObservers;
};
