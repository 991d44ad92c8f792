#include "ZOVClasses/AlertControllerMethods.h"

#include "Categories/NSStringTranslationAdditions.h"
#include "GeneralClasses/GlobalMethods.h"
#include "GeneralClasses/Globals.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ns/Dispatch.h"
#include "ns/Log.h"
#include "ns/Strings.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/GestureRecognizer.h"
#include "ui/View.h"
#include "ui/ViewControllerTransitioning.h"

namespace {

constexpr ui::Float kKindFiveWidth = 270;
constexpr ui::Float kKindFiveHeight = 45;

// The title key of each fixed action type.
std::string titleKeyForType(std::int64_t type) {
    switch (type) {
        case kAlertActionTypeOK:
        case kAlertActionTypeOKOnAnyTap:
            return "buttonOK";
        case kAlertActionTypeCancel:
            return "buttonCancel";
        case kAlertActionTypeYes:
            return "buttonYes";
        case kAlertActionTypeNo:
            return "buttonNo";
        case kAlertActionTypeSendMail:
            return "sendMailToSupport";
        default:
            return "buttonTitle";
    }
}

std::shared_ptr<AlertControllerMethods> makePlain() { return std::make_shared<AlertControllerMethods>(); }

// The kind-5 content: an OK button across the bottom of the alert, a black line above it.
class KindFiveContentController : public ui::ViewController {
public:
    std::weak_ptr<ui::ViewController> screen;

protected:
    void loadView() override {
        auto root = ui::View::create(ui::Rect(0, 0, kKindFiveWidth, kKindFiveHeight));
        auto button =
            ui::View::create<ui::Button>(ui::Rect(0, 0, kKindFiveWidth, kKindFiveHeight), ui::ButtonType::System);
        button->setTitle(NSStringTranslationAdditions::getLanguageTranslationForSelectedKey("buttonOK"),
                         ui::ControlStateNormal);
        std::weak_ptr<ui::ViewController> weakScreen = screen;
        button->addAction(
            [weakScreen](ui::Control&, ui::Event*) {
                auto target = std::dynamic_pointer_cast<AlertControllerMethodsDelegate>(weakScreen.lock());
                if (target) target->didOkButtonTapped();
            },
            ui::ControlEventTouchUpInside);
        root->addSubview(button);
        auto line = ui::View::create(ui::Rect(0, 0, kKindFiveWidth, 1));
        line->setBackgroundColor(ui::Color::blackColor());
        root->addSubview(line);
        setView(root);
    }
};

}  // namespace

// ---- Class operations ----

std::shared_ptr<AlertControllerMethods> AlertControllerMethods::showAlertWithTitle(const std::string& title,
                                                                                   const std::string& message) {
    return showAlert(kAlertKindOK, title, message, nullptr);
}

std::shared_ptr<AlertControllerMethods> AlertControllerMethods::showAlertWithTitle(
    const std::string& title, const std::string& message, const std::shared_ptr<ui::ViewController>& screen) {
    return showAlert(kAlertKindOK, title, message, screen);
}

std::shared_ptr<AlertControllerMethods> AlertControllerMethods::showAlert(
    std::int64_t kind, const std::string& title, const std::string& message,
    const std::shared_ptr<ui::ViewController>& screen) {
    return showAlert(kind, {}, title, message, 0, {}, screen, nullptr, 0);
}

std::shared_ptr<AlertControllerMethods> AlertControllerMethods::showAlert(
    std::int64_t kind, const std::string& title, const std::string& message, std::int64_t defaultType,
    const std::shared_ptr<ui::ViewController>& screen, const TextFieldInputs& textFieldInputs,
    const std::shared_ptr<ns::Object>& userInfoObject, std::uint64_t tag) {
    return showAlert(kind, {}, title, message, defaultType, textFieldInputs, screen, userInfoObject, tag);
}

std::shared_ptr<AlertControllerMethods> AlertControllerMethods::showAlertSendEmailWithTitle(
    const std::string& title, const std::string& message) {
    return showAlertSendEmailWithTitle(title, message, nullptr);
}

std::shared_ptr<AlertControllerMethods> AlertControllerMethods::showAlertSendEmailWithTitle(
    const std::string& title, const std::string& message, const std::shared_ptr<ns::Object>& userInfoObject) {
    return showAlert(kAlertKindOKSendMail, {}, title, message, 0, {}, nullptr, userInfoObject, 0);
}

std::shared_ptr<AlertControllerMethods> AlertControllerMethods::showAlertActionArray(
    const std::vector<std::string>& actionKeys, const std::string& title, const std::string& message,
    std::int64_t defaultPosition, const std::shared_ptr<ui::ViewController>& screen,
    const std::shared_ptr<ns::Object>& userInfoObject, std::uint64_t tag) {
    return showAlert(kAlertKindActionKeys, actionKeys, title, message, defaultPosition, {}, screen, userInfoObject,
                     tag);
}

std::shared_ptr<AlertControllerMethods> AlertControllerMethods::showAlert(
    std::int64_t kind, const std::vector<std::string>& actionKeys, const std::string& title, const std::string& message,
    std::int64_t defaultType, const TextFieldInputs& textFieldInputs, const std::shared_ptr<ui::ViewController>& screen,
    const std::shared_ptr<ns::Object>& userInfoObject, std::uint64_t tag) {
    return showAlertWithFactory(&makePlain, kind, actionKeys, title, message, defaultType, textFieldInputs, screen,
                                userInfoObject, tag);
}

std::shared_ptr<AlertControllerMethods> AlertControllerMethods::showAlertWithFactory(
    Factory factory, std::int64_t kind, const std::vector<std::string>& actionKeys, const std::string& title,
    const std::string& message, std::int64_t defaultType, const TextFieldInputs& textFieldInputs,
    const std::shared_ptr<ui::ViewController>& screen, const std::shared_ptr<ns::Object>& userInfoObject,
    std::uint64_t tag) {
    auto alert = factory();
    alert->initWithAlert(kind, actionKeys, title, message, defaultType, textFieldInputs, screen, userInfoObject, tag);
    // A caller must be able to tell that nothing came up: the alert object is answered only when it was shown.
    if (!alert->showAlert()) {
        alert->m_keeper.reset();
        return nullptr;
    }
    return alert;
}

// ---- Building ----

void AlertControllerMethods::initWithAlert(std::int64_t kind, const std::vector<std::string>& actionKeys,
                                           const std::string& title, const std::string& message,
                                           std::int64_t defaultType, const TextFieldInputs& textFieldInputs,
                                           const std::shared_ptr<ui::ViewController>& screen,
                                           const std::shared_ptr<ns::Object>& userInfoObject, std::uint64_t tag) {
    std::shared_ptr<ui::ViewController> presenter = screen ? screen : GlobalMethods::getTopViewController();
    m_viewController = presenter;
    m_delegate = std::dynamic_pointer_cast<AlertControllerMethodsDelegate>(presenter);
    m_titleCodeString = title;
    m_messageCodeString = message;
    m_userInfoObject = userInfoObject;
    m_alertTag = tag;
    // The keeper holds this object only while the alert is up (armed by showAlert): an alert object that was
    // built but never shown is not kept alive by its own actions.
    m_keeper = std::make_shared<Keeper>();
    m_hasCancelStyleAction = false;
    if (kind >= 0 && kind <= kAlertKindYesNo) {
        m_expectedActionCount = kind <= kAlertKindOK ? 1 : 2;
    } else if (kind == kAlertKindOKSendMail) {
        m_expectedActionCount = 2;
    } else if (kind == kAlertKindActionKeys) {
        m_expectedActionCount = actionKeys.size();
    } else {
        m_expectedActionCount = 0;
    }

    m_alertController = creatAlertControllerWithTitle(title, message);
    if (!m_alertController) return;
    const bool platformAlert = getUIAlertControler() != nullptr;

    switch (kind) {
        case 0:
        case kAlertKindOK:
            m_defaultPending = true;
            addActionType(kAlertActionTypeOK, kAlertActionTypeOK);
            break;
        case kAlertKindOKCancel:
            m_defaultPending = true;
            if (defaultType == 0) defaultType = kAlertActionTypeOK;
            addActionType(kAlertActionTypeOK, defaultType);
            addActionType(kAlertActionTypeCancel, defaultType);
            break;
        case kAlertKindYesNo:
            m_defaultPending = true;
            if (defaultType == 0) defaultType = kAlertActionTypeYes;
            addActionType(kAlertActionTypeYes, defaultType);
            addActionType(kAlertActionTypeNo, defaultType);
            break;
        case kAlertKindOKSendMail:
            m_defaultPending = true;
            if (defaultType == 0) defaultType = kAlertActionTypeSendMail;
            addActionType(kAlertActionTypeOK, defaultType);
            addActionType(kAlertActionTypeSendMail, defaultType);
            break;
        case kAlertKindCustomOKView:
            if (!platformAlert) {
                m_alertController.reset();
                return;
            }
            addKindFiveContent();
            break;
        case kAlertKindActionKeys:
            if (actionKeys.empty()) {
                m_alertController.reset();
                return;
            }
            m_defaultPending = defaultType >= 0 && static_cast<std::size_t>(defaultType) < actionKeys.size();
            for (std::size_t i = 0; i < actionKeys.size(); ++i) {
                addActionTitle(actionKeys[i], static_cast<std::int64_t>(i) == defaultType, kAlertActionTypeCustomKey);
            }
            break;
        default:
            m_alertController.reset();
            return;
    }
    if (platformAlert) addTextFieldInputs(textFieldInputs);
}

namespace {

// The platform alert that tells its alert object when it has been taken away. The check runs from the main queue,
// after the dismissal's completion (which runs the handler of a chosen action), and only once the alert is no
// longer presented.
class DismissalAwareAlert final : public ui::AlertController {
public:
    DismissalAwareAlert(std::string title, std::string message, std::weak_ptr<AlertControllerMethods> methods)
        : ui::AlertController(std::move(title), std::move(message), ui::AlertControllerStyle::Alert),
          m_methods(std::move(methods)) {
        setModalPresentationStyle(ui::ModalPresentationStyle::OverFullScreen);
        setModalTransitionStyle(ui::ModalTransitionStyle::CrossDissolve);
    }

    // The actions take the skin's colour for them on the platform alert's light panel.
    void viewDidLoad() override {
        ui::AlertController::viewDidLoad();
        if (ui::ColorPtr tint = UIColorSkin::colorThemeName("alertPlatformActionTextColor", kColorCategoryFont))
            view()->setTintColor(tint);
    }

    void viewDidDisappear(bool animated) override {
        ui::AlertController::viewDidDisappear(animated);
        std::weak_ptr<ui::ViewController> weakSelf = std::static_pointer_cast<ui::ViewController>(shared_from_this());
        std::weak_ptr<AlertControllerMethods> methods = m_methods;
        ns::dispatchAsync(ns::mainQueue(), [weakSelf, methods] {
            auto self = weakSelf.lock();
            if (!self || self->presentingViewController()) return;
            if (auto m = methods.lock()) m->alertScreenWasDismissed();
        });
    }

private:
    std::weak_ptr<AlertControllerMethods> m_methods;
};

}  // namespace

std::shared_ptr<ui::ViewController> AlertControllerMethods::creatAlertControllerWithTitle(const std::string& title,
                                                                                          const std::string& message) {
    std::string text = NSStringTranslationAdditions::getLanguageTranslationForSelectedKey(message);
    if (ns::utf16Length(text) > kAlertMessageMaxLength) {
        // The platform alert shows only the start of a long message. The key stays as it is: a support mail
        // about this alert must still name the message.
        std::size_t cut = kAlertMessageMaxLength;
        // Never through the middle of a character written with two UTF-16 units.
        const std::u16string units = ns::toUtf16(text);
        if (units[cut - 1] >= 0xD800 && units[cut - 1] <= 0xDBFF) --cut;
        text = ns::fromUtf16(std::u16string_view(units).substr(0, cut));
    }
    return std::make_shared<DismissalAwareAlert>(
        NSStringTranslationAdditions::getLanguageTranslationForSelectedKey(title), text,
        std::static_pointer_cast<AlertControllerMethods>(shared_from_this()));
}

void AlertControllerMethods::addKindFiveContent() {
    auto alert = getUIAlertControler();
    if (!alert) return;
    auto content = std::make_shared<KindFiveContentController>();
    content->screen = m_viewController;
    content->view()->setFrame(ui::Rect(0, 0, kKindFiveWidth, kKindFiveHeight));
    alert->setContentViewController(content);
}

void AlertControllerMethods::addTextFieldInputs(const TextFieldInputs& inputs) {
    auto alert = getUIAlertControler();
    if (!alert) return;
    for (const auto& input : inputs) {
        alert->addTextField([&input](ui::AlertTextField& field) {
            // An input with an empty frame at the origin is a template; any other gives a plain field.
            if (!input || input->frame() != ui::Rect()) return;
            field.setPlaceholder(input->placeholder());
            field.setText(input->text());
            field.setSecureTextEntry(input->isSecureTextEntry());
            field.setFont(input->font());
            field.setTextColor(input->textColor());
        });
    }
}

// ---- Actions ----

void AlertControllerMethods::addActionType(std::int64_t type, std::int64_t defaultType) {
    addActionTitle(titleKeyForType(type), type == defaultType, type);
}

ui::AlertActionStyle AlertControllerMethods::styleForAction(const std::string& key, bool isDefault) {
    std::int64_t style = kAlertActionStylePlain;
    if (isDefault) {
        style = kAlertActionStyleCancel;
        m_defaultPending = false;
    } else if (auto d = delegate()) {
        style = d->alertControllerMethodsWithTitleSetActionStyleForCustomAlertActionKey(m_alertController,
                                                                                        m_titleCodeString, key)
                    .value_or(kAlertActionStylePlain);
    }
    if (style < kAlertActionStylePlain || style > kAlertActionStyleDestructive) style = kAlertActionStylePlain;
    // The platform alert refuses a second action in the cancel style (and the default action needs it): such an
    // action is added in the plain style rather than being lost.
    if (style == kAlertActionStyleCancel && getUIAlertControler() &&
        (m_hasCancelStyleAction || (!isDefault && m_defaultPending))) {
        ns::NSLog("AlertControllerMethods: action '" + key + "' takes the plain style, the cancel style is taken");
        style = kAlertActionStylePlain;
    }
    if (style == kAlertActionStyleCancel) m_hasCancelStyleAction = true;
    return static_cast<ui::AlertActionStyle>(style);
}

void AlertControllerMethods::addActionTitle(const std::string& key, bool isDefault, std::int64_t type) {
    if (!m_alertController) return;
    const ui::AlertActionStyle style = styleForAction(key, isDefault);
    // The handlers hold the alert object (through its keeper) while the alert is up.
    auto strongKeeper = m_keeper;
    auto action =
        ui::AlertAction::actionWithTitle(NSStringTranslationAdditions::getLanguageTranslationForSelectedKey(key), style,
                                         [strongKeeper, type, key](const ui::AlertActionPtr& chosen) {
                                             if (type == kAlertActionTypeOKOnAnyTap || !strongKeeper->alert) return;
                                             auto alert = strongKeeper->alert;
                                             alert->didSelectAction(chosen, type, key);
                                         });

    if (type == kAlertActionTypeOKOnAnyTap) {
        action->setEnabled(false);
        auto tap = ui::GestureRecognizer::create<ui::TapGestureRecognizer>();
        tap->addAction([strongKeeper](ui::GestureRecognizer&) {
            if (auto alert = strongKeeper->alert) alert->didOkButtonTapped();
        });
        m_alertController->view()->addGestureRecognizer(tap);
    }

    if (auto platform = getUIAlertControler()) {
        platform->addAction(action);
    } else if (auto receiver = std::dynamic_pointer_cast<AlertActionReceiver>(m_alertController)) {
        receiver->addActionTitleForAlertActionTypeWithAlertAction(key, type, action);
    }
}

// ---- Showing and reporting ----

namespace {

// The coordinator of the dismissal under way of what the screen's presentation context presents, else null.
std::shared_ptr<ui::TransitionCoordinator> leavingPresentationCoordinator(const ui::ViewController& screen) {
    const ui::ViewController* context = &screen;
    while (auto parent = context->parentViewController()) context = parent.get();
    auto top = context->presentedViewController();
    if (!top) return nullptr;
    while (auto next = top->presentedViewController()) top = next;
    return top->isBeingDismissed() ? top->transitionCoordinator() : nullptr;
}

}  // namespace

std::shared_ptr<ui::ViewController> AlertControllerMethods::showAlert() {
    auto presenter = viewController();
    if (!presenter || !m_alertController) return nullptr;
    // No alert over an alert of the same class.
    if (presenter->isKindOfClass(m_alertController->objectClass())) return nullptr;
    // The screen's presentation context is still closing what it presented (a keypad's Done, whose value is being
    // saved): the platform refuses a presentation until that ended, and an error found meanwhile would never be
    // seen. The alert comes up once the dismissal ended.
    if (auto coordinator = leavingPresentationCoordinator(*presenter)) {
        auto self = std::static_pointer_cast<AlertControllerMethods>(shared_from_this());
        coordinator->animateAlongsideTransition(nullptr, [self](ui::TransitionCoordinator&) { self->showAlert(); });
        return m_alertController;
    }
    presenter->presentViewController(m_alertController, true, nullptr);
    // The platform hands a child screen's presentation to its container (a navigation controller): presented by the
    // screen or by one of its ancestors, the alert is up.
    bool shown = false;
    for (auto screen = presenter; screen && !shown; screen = screen->parentViewController())
        shown = m_alertController->presentingViewController() == screen;
    if (!shown) return nullptr;
    // Up (again): the actions hold this object until a choice or the alert's dismissal.
    if (m_keeper) m_keeper->alert = std::static_pointer_cast<AlertControllerMethods>(shared_from_this());
    return m_alertController;
}

void AlertControllerMethods::didSelectAction(const ui::AlertActionPtr& action, std::int64_t type,
                                             const std::string& key) {
    auto self = std::static_pointer_cast<AlertControllerMethods>(shared_from_this());
    // The choice is made: the actions let go of this object (the caller or the delegate may still hold it).
    if (m_keeper) m_keeper->alert.reset();
    if (type == kAlertActionTypeSendMail) {
        Globals::sharedSingletonInstance()->sendEmailToSupportForAlertControllerMethods(self);
    }
    auto d = delegate();
    if (!d) return;
    std::shared_ptr<ns::Object> info = m_myInfoObject ? m_myInfoObject : userInfoObject();
    if (type == kAlertActionTypeCustomKey) {
        d->alertControllerMethodsWithTitleDidSelectAlertActionForCustomAlertActionKeyWithInfoObjectAndAlertTag(
            m_alertController, m_titleCodeString, action, key, info, m_alertTag);
    } else {
        d->alertControllerMethodsWithTitleDidSelectAlertActionForAlertActionTypeWithInfoObjectAndAlertTag(
            m_alertController, m_titleCodeString, action, type, info, m_alertTag);
    }
}

void AlertControllerMethods::didOkButtonTapped() {
    auto self = std::static_pointer_cast<AlertControllerMethods>(shared_from_this());
    didSelectAction(nullptr, kAlertActionTypeOKOnAnyTap,
                    NSStringTranslationAdditions::getLanguageTranslationForSelectedKey("buttonOK"));
    if (m_alertController) m_alertController->dismissViewControllerAnimated(true, nullptr);
}

void AlertControllerMethods::alertScreenWasDismissed() {
    if (m_keeper) m_keeper->alert.reset();
}

void AlertControllerMethods::setMyInfoObject(std::shared_ptr<ns::Object> info) {
    m_myInfoObject = std::move(info);
    m_userInfoObject = m_myInfoObject;
}

std::shared_ptr<ui::AlertController> AlertControllerMethods::getUIAlertControler() const {
    return std::dynamic_pointer_cast<ui::AlertController>(m_alertController);
}

std::shared_ptr<ui::ViewController> AlertControllerMethods::getZovAlertController() const {
    if (!m_alertController || getUIAlertControler()) return nullptr;
    return m_alertController;
}

const ns::Class& AlertControllerMethods::staticClass() {
    static const ns::Class cls("AlertControllerMethods", &ns::Class::rootClass());
    return cls;
}
const ns::Class& AlertControllerMethods::objectClass() const { return staticClass(); }
