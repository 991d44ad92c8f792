#include "ZOVViewController.h"

#include <algorithm>

#include "AlertControllerMethods.h"
#include "Categories/NSStringTranslationAdditions.h"
#include "Categories/UIViewBlurHelper.h"
#include "Categories/UIViewConstraints.h"
#include "GeneralClasses/Translation.h"
#include "PresentAnimationObject.h"
#include "SetupClasses/GeneralAppSettingsPlist.h"
#include "SetupClasses/SettingsBundle.h"
#include "Synchro/SynchroMethods.h"
#include "ThemeCategories/UIViewTheme.h"
#include "TopContainerViewController.h"
#include "ZOVNavigationController.h"
#include "ZOVNavigationItemFactory.h"
#include "ZOVNavigationItemMethods.h"
#include "ZOVTranslationViewMethods.h"
#include "ns/Dispatch.h"
#include "ns/Exception.h"
#include "ns/Log.h"
#include "ns/Strings.h"
#include "orm/NEBException.h"
#include "orm/NEBOrmModel.h"
#include "ui/Application.h"
#include "ui/BlurView.h"
#include "ui/Device.h"
#include "ui/GestureRecognizer.h"
#include "ui/View.h"
#include "ui/ViewControllerTransitioning.h"

const char* const kZOVUpdateErrorTitleKey = "alertTitleUpdateError";

namespace {

constexpr const char* kUpdateLanguageNotif = "UpdateLanguageNotif";
constexpr const char* kUpdateFontNotif = "UpdateFontNotif";
constexpr const char* kUpdateSkinNotif = "UpdateSkinNotif";
constexpr const char* kAllowsOnlyPortraitKey = "allowsOnlyPortraitOrientation";
// Where the server's error text travels in a failure's user information.
constexpr const char* kDbErrorCodeKey = "DbErrorCode";

std::string valueText(const ns::Value& v) { return v.isString() ? v.stringValue() : std::string(); }

}  // namespace

ZOVViewController::ZOVViewController() {
    // Registered before any screen is asked for by name (the translation objects of views look it up).
    (void)staticClass();
}

ZOVViewController::~ZOVViewController() {
    auto& center = ns::NotificationCenter::defaultCenter();
    for (auto& token : m_updateObservers) center.removeObserver(token);
    for (auto& [name, token] : m_registrations) center.removeObserver(token);
    if (m_syncRegistration) center.removeObserver(m_syncRegistration);
    center.removeObserver(this);
    if (GeneralAppSettingsPlist::DeallocDebug()) ns::NSLog("DEALLOC VC --> " + objectClass().name());
}

ui::ViewControllerPtr ZOVViewController::instantiateFromStoryboard(const std::optional<std::string>& storyboard,
                                                                   const std::optional<std::string>& identifier) {
    if (!storyboard || ns::isBlank(*storyboard)) return nullptr;
    auto board = ui::Storyboard::storyboardWithName(*storyboard);
    if (!board) return nullptr;
    if (!identifier || ns::isBlank(*identifier)) return board->instantiateInitialViewController();
    return board->instantiateViewControllerWithIdentifier(*identifier);
}

void ZOVViewController::postInit() {
    m_currentSkin = valueText(SettingsBundle::skinSelection());
    m_currentFontSize = SettingsBundle::fontSize();
    m_currentLanguage = valueText(SettingsBundle::languageSelection());
    auto& center = ns::NotificationCenter::defaultCenter();
    for (auto& token : m_updateObservers) center.removeObserver(token);
    m_updateObservers.clear();
    std::weak_ptr<ns::Object> weakSelf = shared_from_this();
    const auto observe = [&](const char* name, void (ZOVViewController::*hook)()) {
        m_updateObservers.push_back(
            center.addObserver(weakSelf, name, ns::Value(), [weakSelf, hook](const ns::Notification&) {
                if (auto self = std::static_pointer_cast<ZOVViewController>(weakSelf.lock())) ((*self).*hook)();
            }));
    };
    observe(kUpdateLanguageNotif, &ZOVViewController::updateLanguage);
    observe(kUpdateFontNotif, &ZOVViewController::updateFontSize);
    observe(kUpdateSkinNotif, &ZOVViewController::updateSkin);
    m_shouldRefreshTranslations = false;
}

void ZOVViewController::loadView() {
    // A nib registered under the screen's nib name builds the view; without one the screen gets a plain view, as
    // a missing nib must not take the application down.
    if (!m_nibName.empty()) {
        if (auto nib = ui::Nib::nibWithName(m_nibName)) {
            auto objects = nib->instantiateWithOwner(shared_from_this());
            if (!isViewLoaded()) {
                for (const auto& object : objects) {
                    if (auto view = std::dynamic_pointer_cast<ui::View>(object)) {
                        setView(view);
                        break;
                    }
                }
            }
            if (isViewLoaded()) return;
        }
    }
    ui::ViewController::loadView();
}

void ZOVViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    checkAndApplyEdgesForExtendedLayout();
    applySkin();
    applyLanguage();
}

void ZOVViewController::checkAndApplyEdgesForExtendedLayout() {
    auto nav = navigationController();
    if (!nav) return;
    const auto& stack = nav->viewControllers();
    if (!stack.empty() && std::find(stack.begin(), stack.end(), shared_from_this()) != stack.end()) {
        setEdgesForExtendedLayout(ui::RectEdgeNone);
    }
}

void ZOVViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    m_preparingViewControllerVisible = true;
    if (m_shouldRefreshTranslations) didLanguageUpdated();
    if (!m_didAppearedOnce) viewWillAppearForFirstTime();
}

void ZOVViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    m_isViewControllerVisible = true;
    m_preparingViewControllerVisible = false;
    if (!m_didAppearedOnce) {
        m_didAppearedOnce = true;
        viewDidAppearForFirstTime();
    }
}

void ZOVViewController::viewDidDisappear(bool animated) {
    ui::ViewController::viewDidDisappear(animated);
    m_isViewControllerVisible = false;
}

void ZOVViewController::viewWillTransitionToSize(ui::Size size, ui::TransitionCoordinator& coordinator) {
    // The sharp copy of the excepted view above an active blur would be left at the old place: drop it.
    if (auto root = viewIfLoaded()) {
        auto blur = std::dynamic_pointer_cast<ui::BlurView>(root->viewWithTag(UIViewBlurHelper::kBlurViewTag));
        if (blur && blur->isBlurEnabled() && root->viewWithTag(UIViewBlurHelper::kExceptedViewTag) &&
            !blur->subviews().empty()) {
            blur->subviews().front()->removeFromSuperview();
        }
    }
    auto device = ui::Device::currentDevice();
    viewWillRotateFromOrientation(device->orientation(), size, coordinator);
    std::weak_ptr<ZOVViewController> weakSelf = zovSelf();
    coordinator.animateAlongsideTransition(
        [weakSelf](ui::TransitionCoordinator& context) {
            if (auto self = weakSelf.lock())
                self->viewWillAnimateToOrientation(ui::Device::currentDevice()->orientation(), context);
        },
        [weakSelf](ui::TransitionCoordinator& context) {
            if (auto self = weakSelf.lock())
                self->viewDidRotateToOrientation(ui::Device::currentDevice()->orientation(), context);
        });
    ui::ViewController::viewWillTransitionToSize(size, coordinator);
}

// ---- Skin, font and language ----

void ZOVViewController::applySkin() {
    if (auto root = viewIfLoaded()) UIViewTheme::applyDefaultThemeToViewAndSubViews(root);
}

void ZOVViewController::updateSkin() { m_currentSkin = valueText(SettingsBundle::skinSelection()); }

void ZOVViewController::updateFontSize() { m_currentFontSize = SettingsBundle::fontSize(); }

void ZOVViewController::updateLanguage() { updateLanguage(std::nullopt, false); }

void ZOVViewController::updateLanguage(const std::optional<std::string>& language) { updateLanguage(language, true); }

void ZOVViewController::updateLanguage(const std::optional<std::string>& language, bool notify) {
    const std::string code = language ? *language : valueText(SettingsBundle::languageSelection());
    if (code == m_currentLanguage) return;
    m_currentLanguage = code;
    if (!isViewLoaded()) return;
    // A screen on its way in (its will-appear has run, its did-appear has not: a screen coming back as the one over
    // it goes) counts as shown: its will-appear is past, so a refresh left for it would wait for the next one.
    const bool shown = m_isViewControllerVisible || m_preparingViewControllerVisible;
    m_shouldRefreshTranslations = !shown;
    if (shown) didLanguageUpdated();
    if (notify) ns::NotificationCenter::defaultCenter().post(UpdateVCLanguageNotif, ns::Value(shared_from_this()));
}

void ZOVViewController::didLanguageUpdated() {
    m_shouldRefreshTranslations = false;
    // A screen kept while the language changes (the main screen, its menu, a screen under another) shows its texts
    // again in the new language: the bar's title, then whatever the screen's own language hook labels.
    if (m_zovNavigationItem) m_zovNavigationItem->refreshTitleLanguage();
    applyLanguage();
}

void ZOVViewController::checkAndEnableAllRotations(bool enable) {
    if (ui::Device::currentDevice()->userInterfaceIdiom() != ui::UserInterfaceIdiom::Phone) return;
    auto delegate = ui::Application::sharedApplication().delegate();
    auto object = std::dynamic_pointer_cast<ns::Object>(delegate);
    if (!object || !object->respondsToKey(kAllowsOnlyPortraitKey)) return;
    object->setValueForKey(ns::Value(!enable), kAllowsOnlyPortraitKey);
}

// ---- Child screens ----

void ZOVViewController::setChildViewController(const ui::ViewControllerPtr& child) {
    setChildViewController(child, view(), ns::Value());
}

void ZOVViewController::setChildViewController(const ui::ViewControllerPtr& child,
                                               const std::shared_ptr<ui::View>& container) {
    setChildViewController(child, container, ns::Value());
}

bool ZOVViewController::setChildViewController(const ui::ViewControllerPtr& child,
                                               const std::shared_ptr<ui::View>& container,
                                               const ns::Value& constraints) {
    // Nothing to embed, or nowhere to embed it: say so rather than report an embedding that did not happen.
    if (!child || !container) return false;
    auto self = shared_from_this();
    if (child->parentViewController() == self) return true;
    removeChildViewControllersFromView(container);
    addChildViewController(child);
    auto childView = child->view();
    childView->setTranslatesAutoresizingMaskIntoConstraints(false);
    UIViewConstraints::addSubview(container, childView, constraints);
    child->didMoveToParentViewController(std::static_pointer_cast<ui::ViewController>(self));
    return true;
}

void ZOVViewController::removeAllChildViewControllers() { removeChildViewControllersFromView(viewIfLoaded()); }

void ZOVViewController::removeChildViewControllersFromView(const std::shared_ptr<ui::View>& view) {
    const bool all = !view || view == viewIfLoaded();
    const auto children = childViewControllers();  // the list changes while removing
    for (const auto& child : children) {
        auto childView = child->viewIfLoaded();
        if (!all && !(childView && childView->superview() == view)) continue;
        child->willMoveToParentViewController(nullptr);
        if (childView) childView->removeFromSuperview();
        child->removeFromParentViewController();
    }
}

// ---- Buttons ----

void ZOVViewController::didBackButtonTapped(const std::shared_ptr<ns::Object>&) {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void ZOVViewController::didCloseButtonTapped(const std::shared_ptr<ns::Object>&) {
    if (auto container = topContainerViewController()) {
        container->dismissWithReturnedObject(nullptr);
    } else if (auto nav = navigationController()) {
        nav->dismissViewControllerAnimated(true, nullptr);
    } else {
        dismissViewControllerAnimated(true, nullptr);
    }
}

void ZOVViewController::didCancelButtonTapped(const std::shared_ptr<ns::Object>& sender) {
    didCloseButtonTapped(sender);
}

// ---- Navigation ----

std::shared_ptr<ZOVNavigationItemMethods> ZOVViewController::zovNavigationItem() {
    if (!m_zovNavigationItem) {
        // A screen already in a navigation controller takes the bar that controller shows, which may differ from the
        // general setting; its buttons would otherwise go to a bar nobody shows.
        auto nav = zovNavigationController();
        const bool useCustomBar =
            nav ? nav->shouldUseCustomNavigationBar() : GeneralAppSettingsPlist::UseCustomNavigationBar();
        // A screen that shows its bar through a subclass of the helper makes it.
        if (auto* factory = dynamic_cast<ZOVNavigationItemFactory*>(this))
            m_zovNavigationItem = factory->newNavigationItemMethods(zovSelf(), useCustomBar);
        if (!m_zovNavigationItem)
            m_zovNavigationItem = ZOVNavigationItemMethods::initWithViewController(zovSelf(), useCustomBar);
    }
    return m_zovNavigationItem;
}

std::shared_ptr<ZOVNavigationController> ZOVViewController::zovNavigationController() const {
    return std::dynamic_pointer_cast<ZOVNavigationController>(navigationController());
}

// ---- Presentation ----

void ZOVViewController::setTopContainerViewController(const std::shared_ptr<TopContainerViewController>& container) {
    m_topContainer = container;
    if (container && m_transitionAnimationObject) container->setTransitioningDelegate(m_transitionAnimationObject);
}

void ZOVViewController::applyTransitionAnimationObject(const std::shared_ptr<PresentAnimationObject>& object) {
    m_transitionAnimationObject = object;
    setTransitioningDelegate(object);
    if (auto container = topContainerViewController()) container->setTransitioningDelegate(object);
    if (auto nav = navigationController()) nav->setTransitioningDelegate(object);
}

void ZOVViewController::presentVC(const ui::ViewControllerPtr& vc,
                                  const std::shared_ptr<PresentAnimationObject>& object, bool usingNavBar,
                                  std::function<void()> completion) {
    if (!vc) return;
    ui::ViewControllerPtr shown = vc;
    if (usingNavBar) shown = ZOVNavigationController::createWithRoot(vc);
    if (auto zov = std::dynamic_pointer_cast<ZOVViewController>(vc)) {
        zov->applyTransitionAnimationObject(object);
    } else if (object) {
        vc->setTransitioningDelegate(object);
        if (usingNavBar) shown->setTransitioningDelegate(object);
    }
    if (object) {
        object->presentVC(shown, std::static_pointer_cast<ui::ViewController>(shared_from_this()), true,
                          std::move(completion));
    } else {
        presentViewController(shown, true, std::move(completion));
    }
}

std::optional<ui::ModalPresentationStyle> ZOVViewController::adaptivePresentationStyleForPresentationController(
    ui::PresentationController& controller) {
    const ui::ModalPresentationStyle style = controller.presentationStyle();
    if (style == ui::ModalPresentationStyle::Popover &&
        ui::Device::currentDevice()->userInterfaceIdiom() == ui::UserInterfaceIdiom::Phone) {
        return ui::ModalPresentationStyle::None;
    }
    return style;
}

// ---- Notifications ----

void ZOVViewController::registerSynchroNotifications(bool enable) {
    if (enable) {
        if (m_syncRegistration) return;
        std::weak_ptr<ZOVViewController> weakSelf = zovSelf();
        m_syncRegistration =
            SynchroMethods::registerSyncNotificationsTo(shared_from_this(), [weakSelf](const ns::Notification& n) {
                if (auto self = weakSelf.lock()) self->synchroNotificationCenter(n);
            });
    } else {
        SynchroMethods::unRegisterSyncNotificationsFrom(this);
        m_syncRegistration.reset();
    }
}

void ZOVViewController::registerNotification(const std::string& name) {
    std::weak_ptr<ZOVViewController> weakSelf = zovSelf();
    registerNotification(name, [weakSelf](const ns::Notification& n) {
        if (auto self = weakSelf.lock()) self->notificationCenter(n);
    });
}

void ZOVViewController::registerNotification(const std::string& name,
                                             std::function<void(const ns::Notification&)> receiver) {
    if (!receiver) return;
    auto& center = ns::NotificationCenter::defaultCenter();
    if (auto it = m_registrations.find(name); it != m_registrations.end()) center.removeObserver(it->second);
    m_registrations[name] = center.addObserver(shared_from_this(), name, ns::Value(), std::move(receiver));
}

void ZOVViewController::unRegisterNotification(const std::string& name) {
    auto it = m_registrations.find(name);
    if (it == m_registrations.end()) return;
    ns::NotificationCenter::defaultCenter().removeObserver(it->second);
    m_registrations.erase(it);
}

ns::Value ZOVViewController::updateNotificationUserInfo(const std::shared_ptr<NEBOrmModel>& mainModel,
                                                        const std::vector<std::shared_ptr<NEBOrmModel>>* models) {
    std::vector<std::shared_ptr<NEBOrmModel>> records;
    if (models) {
        for (const auto& m : *models) {
            if (m) records.push_back(m);
        }
    }
    if (mainModel && (records.empty() || (records.size() == 1 && records.front() == mainModel))) return ns::Value();
    // Class name -> the one record, or the records in array order.
    std::vector<std::string> order;
    std::map<std::string, ns::Array> grouped;
    for (const auto& record : records) {
        const std::string key = record->objectClass().name();
        if (!grouped.count(key)) order.push_back(key);
        grouped[key].push_back(ns::Value(record));
    }
    ns::Dictionary info;
    for (const auto& key : order) {
        auto& list = grouped[key];
        info[ns::Value(key)] = list.size() == 1 ? list.front() : ns::Value(list);
    }
    return ns::Value(info);
}

void ZOVViewController::sendUpdateNotification(const std::string& name, const std::shared_ptr<NEBOrmModel>& mainModel,
                                               const std::vector<std::shared_ptr<NEBOrmModel>>* models) {
    if (ns::isBlank(name)) return;
    ns::NotificationCenter::defaultCenter().post(name, mainModel ? ns::Value(mainModel) : ns::Value(),
                                                 updateNotificationUserInfo(mainModel, models));
}

// ---- Records ----

bool ZOVViewController::updateModel(const std::shared_ptr<NEBOrmModel>& model, NEBDbConnection* connection) {
    return modifyModel(model, false, connection);
}

bool ZOVViewController::deleteModel(const std::shared_ptr<NEBOrmModel>& model, NEBDbConnection* connection) {
    return modifyModel(model, true, connection);
}

bool ZOVViewController::updateModelsArray(const std::vector<std::shared_ptr<NEBOrmModel>>& models) {
    return modifyModelsArray(models, false);
}

bool ZOVViewController::deleteModelsArray(const std::vector<std::shared_ptr<NEBOrmModel>>& models) {
    return modifyModelsArray(models, true);
}

bool ZOVViewController::modifyModel(const std::shared_ptr<NEBOrmModel>& model, bool forDelete,
                                    NEBDbConnection* connection) {
    if (!connection || !model) return false;
    try {
        if (forDelete) {
            model->deleteOnConnection(connection);
        } else {
            model->saveOnConnection(connection);
        }
        return true;
    } catch (const ns::Exception& e) {
        logUpdateError(updateErrorMessage(e.reason(), e.userInfo()));
    } catch (const std::exception& e) {
        logUpdateError(updateErrorMessage(e.what(), ns::Value()));
    }
    return false;
}

bool ZOVViewController::modifyModelsArray(const std::vector<std::shared_ptr<NEBOrmModel>>& models, bool forDelete) {
    if (models.empty()) return true;
    ns::Error error;
    if (forDelete) {
        NEBOrmModel::deleteModelsArray(models, &error);
    } else {
        NEBOrmModel::saveModelsArray(models, &error);
    }
    if (!error.isSet()) return true;
    logUpdateError(updateErrorMessage(error.domain, error.userInfo));
    return false;
}

std::string ZOVViewController::updateErrorMessage(const std::string& reason, const ns::Value& userInfo) const {
    // The raw reason (database texts, statements) is for the log; the user sees a translated message where the
    // failure names one.
    ns::NSLog("Execution Error: " + reason);
    if (userInfo.isDictionary()) {
        const ns::Value code = userInfo.objectForKey(kDbErrorCodeKey);
        if (code.isString() && !ns::isBlank(code.stringValue())) {
            const std::string key = code.stringValue();
            const std::string text =
                NSStringTranslationAdditions::getLanguageTranslationForLanguage(key, m_currentLanguage);
            if (!text.empty() && text != key) return text;
        }
    }
    return "Execution Error: " + reason;
}

void ZOVViewController::logUpdateError(const std::string& message) {
    std::weak_ptr<ZOVViewController> weakSelf = zovSelf();
    ns::dispatchAsync(ns::mainQueue(), [weakSelf, message] {
        auto self = weakSelf.lock();
        AlertControllerMethods::showAlertWithTitle(kZOVUpdateErrorTitleKey, message,
                                                   self ? std::static_pointer_cast<ui::ViewController>(self) : nullptr);
    });
}

// ---- Text editing and the keyboard-hiding tap ----

std::shared_ptr<ui::TapGestureRecognizer> ZOVViewController::hideKeyboardTapGesture() {
    if (!m_hideKeyboardTapGesture && m_enableHidingKeyboardOnTap) {
        auto tap = ui::GestureRecognizer::create<ui::TapGestureRecognizer>();
        std::weak_ptr<ZOVViewController> weakSelf = zovSelf();
        tap->addTarget(weakSelf, [weakSelf](ui::GestureRecognizer& r) {
            if (auto self = weakSelf.lock()) self->hideKeyboardOnTap(&r);
        });
        tap->setEnabled(false);
        view()->addGestureRecognizer(tap);
        m_hideKeyboardTapGesture = tap;
    }
    return m_hideKeyboardTapGesture;
}

void ZOVViewController::didBeginEditing(const std::shared_ptr<ui::View>& view) {
    setSelectedTextEditView(view);
    if (auto tap = hideKeyboardTapGesture()) tap->setEnabled(true);
}

void ZOVViewController::didEndEditing(const std::shared_ptr<ui::View>& view) {
    if (view && selectedTextEditView() == view) setSelectedTextEditView(nullptr);
}

void ZOVViewController::hideKeyboardOnTap(ui::GestureRecognizer* recognizer) {
    auto edited = selectedTextEditView();
    if (!edited || !edited->isFirstResponder()) return;
    if (recognizer && recognizer != m_hideKeyboardTapGesture.get()) return;
    edited->resignFirstResponder();
    if (recognizer) {
        recognizer->setEnabled(false);
    } else {
        setSelectedTextEditView(nullptr);
    }
}

const ns::Class& ZOVViewController::staticClass() {
    static const ns::Class cls(
        "ZOVViewController", &ui::ViewController::staticClass(), [] { return create<ZOVViewController>(); },
        {{"currentLanguage", "NSString",
          [](const ns::Object& o) { return ns::Value(static_cast<const ZOVViewController&>(o).currentLanguage()); },
          [](ns::Object& o, const ns::Value& v) {
              static_cast<ZOVViewController&>(o).setCurrentLanguage(v.isString() ? v.stringValue() : std::string());
          }}});
    return cls;
}
const ns::Class& ZOVViewController::objectClass() const { return staticClass(); }
