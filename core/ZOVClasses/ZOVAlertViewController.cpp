/*
 * Builds a skinned alert panel with one or two buttons over a dimmed full screen, and steers alert
 * requests to it or to the platform's own alert. The title, message and button texts are kept as
 * translation keys, and actions are added before the view loads, because loading settles the
 * button row by their number. On appearing, the panel takes one of two fixed sizes or a size from
 * the preferred content size. A tap first dismisses the screen and only then reports the choice.
 * The screen holds its alert object until it has gone, and two separate paths end that hold.
 */
#include "ZOVClasses/ZOVAlertViewController.h"

#include <algorithm>

#include "Categories/UIViewConstraints.h"
#include "ThemeCategories/UIFontSkin.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVPanelEdge.h"
#include "ZOVClasses/ZOVView.h"
#include "ns/Dispatch.h"
#include "ui/Font.h"
#include "ui/LayoutConstraint.h"
#include "ui/PanelEdgeView.h"
#include "ui/Screen.h"
#include "ui/Storyboard.h"
#include "ui/Window.h"

namespace {

using ui::LayoutAttribute;
using ui::LayoutRelation;

// Used at the labels' sides and between the message and the button row. The text width is the
// panel width less two margins, so 280 gives 248.
constexpr ui::Float kMargin = 16;
constexpr ui::Float kTopMargin = 20;
constexpr ui::Float kLabelGap = 8;
constexpr ui::Float kAlertShadowHeight = 6;
// The gap lets the button row's own background show through, which draws the lines above and
// between the buttons.
constexpr ui::Float kButtonGap = 1;
constexpr std::int64_t kHighlightedBackgroundColorIndex = 13;
// The weakest pull in the layout, so the labels' own text heights and every required constraint
// win over it.
constexpr ui::LayoutPriority kCompactPriority = 1;

// The measures of one alert size. The minimum height only enters the preferred content size; the
// panel itself stays as high as its content.
struct SizeRow {
    ui::Float buttonsHeight;
    ui::Float panelWidth;
    ui::Float minimumHeight;
};
constexpr SizeRow kNormal{48, 280, 130};
constexpr SizeRow kLarge{70, 380, 160};
// The row height while the view is being built, and for a size that is neither normal nor large.
constexpr ui::Float kOtherButtonsHeight = 44;

// Activates a's attribute = b's attribute + constant. Both views must already share an ancestor,
// so subviews are added before they are pinned. Trailing edges are given with the outer view
// first, which keeps the inset positive.
std::shared_ptr<ui::LayoutConstraint> pin(const ui::ViewPtr& a, LayoutAttribute aa, const ui::ViewPtr& b,
                                          LayoutAttribute ba, ui::Float constant = 0) {
    auto c = ui::LayoutConstraint::constraintWithItem(a, aa, LayoutRelation::Equal, b, ba, 1, constant);
    if (c) c->setActive(true);
    return c;
}

// A constraint without a second item, so the constant is the whole value. Callers keep the result
// when the value has to change later.
std::shared_ptr<ui::LayoutConstraint> fix(const ui::ViewPtr& a, LayoutAttribute aa, ui::Float constant) {
    return pin(a, aa, nullptr, LayoutAttribute::NotAnAttribute, constant);
}

std::shared_ptr<ZOVAlertControllerMethods> makeSkinned() { return std::make_shared<ZOVAlertControllerMethods>(); }

}  // namespace

// ---- ZOVAlertViewController ----

void ZOVAlertViewController::registerStoryboardScene() {
    // The static local runs its initialiser once, so later calls register nothing more.
    static const bool registered = [] {
        ui::Storyboard::registerViewController(*storyboardName(), *storyboardIdentifier(),
                                               [] { return ZOVViewController::create<ZOVAlertViewController>(); });
        return true;
    }();
    (void)registered;
}

// Takes translation keys, not finished texts; applyLanguage looks them up. Registration has to
// come first, because the storyboard finds the scene by its registered name.
std::shared_ptr<ZOVAlertViewController> ZOVAlertViewController::newWithTitle(const std::string& titleKey,
                                                                             const std::string& messageKey) {
    registerStoryboardScene();
    auto screen = ZOVViewController::newFromStoryboard<ZOVAlertViewController>();
    // Over full screen keeps the presenting screen in place underneath, so it shows through the
    // dimmed root view.
    screen->setModalPresentationStyle(ui::ModalPresentationStyle::OverFullScreen);
    screen->setModalTransitionStyle(ui::ModalTransitionStyle::CrossDissolve);
    screen->m_translations["title"] = titleKey;
    screen->m_translations["message"] = messageKey;
    return screen;
}

// Chooses the size from the skin: large when its alert title font is bigger than the reference
// font. With 20 against 17 points the alert is large; with equal sizes, or when either font is
// missing, it stays normal.
void ZOVAlertViewController::postInit() {
    ZOVViewController::postInit();
    m_alertViewSize = kSizeNormal;
    auto titleFont = UIFontSkin::fontThemeName("alertTitleLabel");
    auto regularMedium = UIFontSkin::fontWithStyle(2, 3);
    if (titleFont && regularMedium && titleFont->pointSize() > regularMedium->pointSize()) m_alertViewSize = kSizeLarge;
}

// Call it before the view loads, since viewDidLoad removes the second button when there is one
// action. A null action, or one beyond the second, is dropped without notice.
void ZOVAlertViewController::addActionTitleForAlertActionTypeWithAlertAction(const std::string& key, std::int64_t type,
                                                                             const ui::AlertActionPtr& action) {
    if (!action || m_actions.size() >= 2) return;
    // Actions and types share an index. The size is read after the push, so size 1 means the key
    // belongs to the first button.
    m_actions.push_back(action);
    m_types.push_back(type);
    m_translations[m_actions.size() == 1 ? "firstAction" : "secondAction"] = key;
}

// Builds the whole view tree in code: first the views, then their constraints, then the button
// actions, and last the fields through which the other methods reach them.
void ZOVAlertViewController::loadView() {
    // The whole screen, dimmed (in the platform's colour until the skin gives its own), with the panel in its
    // middle.
    auto root = ui::View::create<ZOVView>(ui::Screen::mainScreen()->bounds());
    root->setBackgroundColor(ui::PanelEdgeView::dimmingColor());
    auto panel = ui::View::create<ZOVView>();
    panel->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(panel);
    auto image = ui::View::create<ZOVImageView>();
    // Gets no constraints, since viewDidLoad takes it off again.
    panel->addSubview(image);
    auto title = ui::View::create<ZOVLabel>();
    auto message = ui::View::create<ZOVLabel>();
    auto shadow = ui::View::create<ZOVImageView>();
    auto buttons = ui::View::create<ZOVView>();
    auto first = ui::View::create<ZOVButton>(ui::Rect(), ui::ButtonType::Custom);
    auto second = ui::View::create<ZOVButton>(ui::Rect(), ui::ButtonType::Custom);
    // The order is also the drawing order: the shadow comes last and so lies above the button row
    // and the labels.
    for (const ui::ViewPtr& v : {ui::ViewPtr(title), ui::ViewPtr(message), ui::ViewPtr(buttons), ui::ViewPtr(shadow)}) {
        v->setTranslatesAutoresizingMaskIntoConstraints(false);
        panel->addSubview(v);
    }
    for (const ui::ViewPtr& v : {ui::ViewPtr(first), ui::ViewPtr(second)}) {
        v->setTranslatesAutoresizingMaskIntoConstraints(false);
        buttons->addSubview(v);
    }
    for (const auto& label : {title, message}) {
        label->setNumberOfLines(0);
        label->setLineBreakMode(ui::LineBreakMode::ByWordWrapping);
        label->setTextAlignment(ui::TextAlignment::Center);
        // A starting width for wrapping, 280 - 32 = 248; setAlertViewSize replaces it once the
        // real panel width is known.
        label->setPreferredMaxLayoutWidth(kNormal.panelWidth - 2 * kMargin);
    }
    // The scene's own fonts, until the skin's fonts (when it defines them) replace them.
    title->setFont(ui::Font::boldSystemFontOfSize(17));
    message->setFont(ui::Font::systemFontOfSize(13));

    pin(panel, LayoutAttribute::CenterY, root, LayoutAttribute::CenterY);
    pin(panel, LayoutAttribute::CenterX, root, LayoutAttribute::CenterX);
    auto width = fix(panel, LayoutAttribute::Width, kNormal.panelWidth);
    // From here the vertical chain runs unbroken from the panel's top to its bottom, so the
    // content sets the height. A title of 20, a message of 32 and a row of 48 give 20 + 20 + 8 +
    // 32 + 16 + 48 = 144.
    pin(title, LayoutAttribute::Top, panel, LayoutAttribute::Top, kTopMargin);
    pin(title, LayoutAttribute::Leading, panel, LayoutAttribute::Leading, kMargin);
    pin(panel, LayoutAttribute::Trailing, title, LayoutAttribute::Trailing, kMargin);
    pin(message, LayoutAttribute::Top, title, LayoutAttribute::Bottom, kLabelGap);
    pin(message, LayoutAttribute::Leading, panel, LayoutAttribute::Leading, kMargin);
    pin(panel, LayoutAttribute::Trailing, message, LayoutAttribute::Trailing, kMargin);
    pin(buttons, LayoutAttribute::Top, message, LayoutAttribute::Bottom, kMargin);
    pin(buttons, LayoutAttribute::Leading, panel, LayoutAttribute::Leading);
    pin(buttons, LayoutAttribute::Trailing, panel, LayoutAttribute::Trailing);
    pin(buttons, LayoutAttribute::Bottom, panel, LayoutAttribute::Bottom);
    auto height = fix(buttons, LayoutAttribute::Height, kOtherButtonsHeight);
    // The panel is as short as its content allows: the labels keep their text's height.
    auto compact = ui::LayoutConstraint::constraintWithItem(panel, LayoutAttribute::Height, LayoutRelation::Equal,
                                                            nullptr, LayoutAttribute::NotAnAttribute, 1, 0);
    if (compact) {
        // Asks for height 0 at the lowest priority: it cannot be met, but it draws the panel down
        // to the least height the other constraints allow.
        compact->setPriority(kCompactPriority);
        compact->setActive(true);
    }
    // A required floor of zero, so the downward pull cannot give a label a negative height.
    for (const ui::ViewPtr& label : {ui::ViewPtr(title), ui::ViewPtr(message)}) {
        auto positive =
            ui::LayoutConstraint::constraintWithItem(label, LayoutAttribute::Height, LayoutRelation::GreaterThanOrEqual,
                                                     nullptr, LayoutAttribute::NotAnAttribute, 1, 0);
        if (positive) positive->setActive(true);
    }
    // The strip is 6 high and ends at the row's top, inside the 16 points below the message, so it
    // does not cover the text.
    pin(shadow, LayoutAttribute::Bottom, buttons, LayoutAttribute::Top);
    pin(shadow, LayoutAttribute::Leading, panel, LayoutAttribute::Leading);
    pin(shadow, LayoutAttribute::Trailing, panel, LayoutAttribute::Trailing);
    fix(shadow, LayoutAttribute::Height, kAlertShadowHeight);
    for (const ui::ViewPtr& b : {ui::ViewPtr(first), ui::ViewPtr(second)}) {
        pin(b, LayoutAttribute::Top, buttons, LayoutAttribute::Top, kButtonGap);
        pin(b, LayoutAttribute::Bottom, buttons, LayoutAttribute::Bottom);
    }
    // The two buttons and the gap fill the row at equal widths: in a 280 wide panel each gets (280
    // - 1) / 2 = 139.5.
    pin(first, LayoutAttribute::Leading, buttons, LayoutAttribute::Leading);
    pin(second, LayoutAttribute::Leading, first, LayoutAttribute::Trailing, kButtonGap);
    pin(buttons, LayoutAttribute::Trailing, second, LayoutAttribute::Trailing);
    pin(second, LayoutAttribute::Width, first, LayoutAttribute::Width);

    // Weak, because the screen owns the root view, which owns the buttons and their actions; a
    // strong capture would close that ring and keep the screen alive.
    std::weak_ptr<ZOVAlertViewController> weakSelf =
        std::static_pointer_cast<ZOVAlertViewController>(shared_from_this());
    for (const auto& b : {first, second}) {
        // Weak for the same reason: the button would otherwise hold itself through its own action.
        std::weak_ptr<ui::View> weakButton = b;
        b->addAction(
            [weakSelf, weakButton](ui::Control&, ui::Event*) {
                auto self = weakSelf.lock();
                if (self) self->actionButtonDidTapped(weakButton.lock());
            },
            ui::ControlEventTouchUpInside);
    }

    // The edge every panel over a dimmed screen has: shadow, border, rounded corners.
    ZOVPanelEdge::attach(panel);

    // These must be filled before loadView returns, because viewDidLoad, skin and language reach
    // the views only through them.
    m_mainView = panel;
    m_titleImageView = image;
    m_titleLabel = title;
    m_messageLabel = message;
    m_buttonsTopShadowImageView = shadow;
    m_buttonsView = buttons;
    m_firstActionButton = first;
    m_secondActionButton = second;
    // Kept, together with the width, so that setAlertViewSize can change the constants instead of
    // building new constraints.
    m_buttonsHeightConstraint = height;
    m_mainViewWidthConstraint = width;
    setView(root);
}

void ZOVAlertViewController::viewDidLoad() {
    // The base applies skin and language.
    ZOVViewController::viewDidLoad();
    // Same order as m_actions. The index stays within the array because no more than two actions
    // are accepted.
    const std::shared_ptr<ZOVButton> buttons[] = {firstActionButton(), secondActionButton()};
    for (std::size_t i = 0; i < m_actions.size(); ++i) {
        // The selected state is how a cancel button gets a font of its own; applySkin sets that
        // font for this state.
        if (m_actions[i]->style() == ui::AlertActionStyle::Cancel && buttons[i]) buttons[i]->setSelected(true);
    }
    if (m_actions.size() == 1) {
        if (auto second = secondActionButton()) {
            // Removing the button also drops its constraints, among them the chain that tied the
            // first button to the row's right end, hence the new pin.
            second->removeFromSuperview();
            // The one button takes the whole row.
            pin(buttonsView(), LayoutAttribute::Trailing, firstActionButton(), LayoutAttribute::Trailing);
        }
    }
    if (auto image = titleImageView()) image->removeFromSuperview();
}

// Looks up each view again and skips the missing ones. The colours and fonts set here replace the
// provisional ones from loadView.
void ZOVAlertViewController::applySkin() {
    ZOVViewController::applySkin();
    UIViewTheme::applyThemeBackgroundColorName(view(), "windowEmptySpaceButtonColor");
    if (auto panel = mainView()) {
        UIViewTheme::applyThemeBackgroundColorName(panel, "alertBackgroundColor");
        UIViewTheme::applyLayerTheme(panel, 32);
        ZOVPanelEdge::applySkin(ZOVPanelEdge::edgeOf(panel));
    }
    const std::pair<std::shared_ptr<ZOVLabel>, std::pair<const char*, const char*>> labels[] = {
        {titleLabel(), {"alertTitleLabel", "alertTitleTextColor"}},
        {messageLabel(), {"alertMessageLabel", "alertMessageTextColor"}}};
    for (const auto& [label, names] : labels) {
        if (!label) continue;
        UIViewTheme::applyThemeFontName(label, names.first);
        UIViewTheme::applyThemeTextColorName(label, names.second);
        // The labels wrap onto as many lines as they need, so a long text makes the panel higher
        // instead of its letters smaller.
        label->setAdjustsFontSizeToFitWidth(false);
    }
    for (const auto& button : {firstActionButton(), secondActionButton()}) {
        if (!button) continue;
        button->applyThemeFontName("alertActionButton");
        button->applyThemeFontName("alertActionButtonSelected", ui::ControlStateSelected);
        button->applyThemeTextColorName("alertActionButtonTextColor");
        // The same colour as the panel, so the row's border colour is seen only in the one-point
        // gaps.
        button->applyThemeBackgroundColorName("alertBackgroundColor");
        button->applyThemeBackgroundColor(kHighlightedBackgroundColorIndex, ui::ControlStateHighlighted);
    }
    if (auto buttons = buttonsView())
        UIViewTheme::applyThemeBackgroundColorName(buttons, "alertActionButtonBorderColor");
    if (auto shadow = buttonsTopShadowImageView()) {
        shadow->applyThemeBackgroundImageName("topShadow", kImageGroupGlobal);
        // Stretches the image over the whole strip, whatever the panel's width.
        shadow->setContentMode(ui::ViewContentMode::ScaleToFill);
    }
}

void ZOVAlertViewController::applyLanguage() {
    ZOVViewController::applyLanguage();
    // Uses find rather than the index operator, which would add an empty entry for a missing key.
    // A missing key gives an empty string.
    auto key = [this](const char* name) {
        auto it = m_translations.find(name);
        return it == m_translations.end() ? std::string() : it->second;
    };
    if (auto label = titleLabel()) label->applyTranslationKey(key("title"));
    if (auto label = messageLabel()) label->applyTranslationKey(key("message"));
    if (auto button = firstActionButton()) button->applyTranslationKey(key("firstAction"));
    // A button without a superview was removed for a single-action alert and needs no text.
    if (auto button = secondActionButton(); button && button->superview()) {
        button->applyTranslationKey(key("secondAction"));
    }
}

void ZOVAlertViewController::viewWillAppear(bool animated) {
    ZOVViewController::viewWillAppear(animated);
    // Applies the stored size at each appearance, so the text is measured with the fonts and
    // bounds in force at that time.
    setAlertViewSize(m_alertViewSize);
}

void ZOVAlertViewController::viewDidAppear(bool animated) {
    ZOVViewController::viewDidAppear(animated);
    // Placed again here because placeCentered does nothing while the root has no superview, which
    // may still be so before the appearance.
    placeCentered();
}

// Sets the row height, panel width and wrapping width, lays out, and then derives the preferred
// content size from the measured panel. Needs a loaded view with its constraints.
void ZOVAlertViewController::setAlertViewSize(std::uint64_t size) {
    m_alertViewSize = size;
    auto root = view();
    // Read before it is overwritten below. For a size other than normal or large it is the input:
    // its width, or the root's width when that is zero, and its height as the minimum.
    const ui::Size preferred = preferredContentSize();
    ui::Float buttonsHeight = kOtherButtonsHeight;
    ui::Float panelWidth = preferred.width > 0 ? preferred.width : root->bounds().size.width;
    ui::Float minimumHeight = preferred.height;
    if (size == kSizeNormal || size == kSizeLarge) {
        const SizeRow& row = size == kSizeNormal ? kNormal : kLarge;
        buttonsHeight = row.buttonsHeight;
        panelWidth = row.panelWidth;
        minimumHeight = row.minimumHeight;
    }
    if (auto c = buttonsHeightConstraint()) c->setConstant(buttonsHeight);
    if (auto c = mainViewWidthConstraint()) c->setConstant(panelWidth);
    for (const auto& label : {titleLabel(), messageLabel()}) {
        if (!label) continue;
        // Must follow the panel width, or the labels would measure their height for the wrong line
        // length: 380 gives 348. The invalidation makes them measure again.
        label->setPreferredMaxLayoutWidth(panelWidth - 2 * kMargin);
        label->invalidateIntrinsicContentSize();
    }
    // Has to run before the frame is read, otherwise the height would be that of the former
    // constants.
    root->layoutIfNeeded();
    const ui::Float panelHeight = mainView() ? mainView()->frame().size.height : 0;
    // The panel's height, capped by the root and then raised to the minimum. With minimum 130 and
    // root 800, a panel of 100 gives 130, 144 gives 144 and 900 gives 800. The minimum wins even
    // over a lower root.
    const ui::Float height = std::max(minimumHeight, std::min(panelHeight, root->bounds().size.height));
    setPreferredContentSize(ui::Size(panelWidth, height));
    placeCentered();
}

void ZOVAlertViewController::placeCentered() {
    auto root = view();
    auto super = root->superview();
    // Without a superview there are no bounds to fill yet; viewDidAppear calls this again.
    if (!super) return;
    // The root covers the screen with the dimmed colour; the panel keeps to the middle by its constraints.
    root->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
    root->setFrame(super->bounds());
    root->layoutIfNeeded();
}

// Clean-up for a screen that goes away by whatever route, including one without a button tap.
void ZOVAlertViewController::viewDidDisappear(bool animated) {
    ZOVViewController::viewDidDisappear(animated);
    std::weak_ptr<ZOVAlertViewController> weakSelf =
        std::static_pointer_cast<ZOVAlertViewController>(shared_from_this());
    // Deferred, because clearing at once could empty the alert object and the handlers before the
    // completion in actionButtonDidTapped has reported the choice.
    ns::dispatchAsync(ns::mainQueue(), [weakSelf] {
        auto self = weakSelf.lock();
        // A screen that still has a presenter is merely covered by another one and will come back,
        // so it keeps its actions.
        if (!self || self->presentingViewController()) return;
        // Gone for good: the actions let go of their handlers, which may hold this screen.
        for (const auto& action : self->m_actions) action->releaseHandler();
        // The field is emptied before the call, so the alert object is told once, either here or
        // in the tap's completion, whichever runs first.
        if (auto methods = std::exchange(self->m_alertControllerMethods, nullptr)) methods->alertScreenWasDismissed();
    });
}

// Matches the sender to its action by identity. An unknown or null sender leaves the action null:
// the screen still closes, but no choice is reported.
void ZOVAlertViewController::actionButtonDidTapped(const ui::ViewPtr& button) {
    ui::AlertActionPtr action;
    std::int64_t type = 0;
    std::string key;
    if (button && button == firstActionButton() && !m_actions.empty()) {
        action = m_actions[0];
        type = m_types[0];
        key = m_translations["firstAction"];
    } else if (button && button == secondActionButton() && m_actions.size() > 1) {
        action = m_actions[1];
        type = m_types[1];
        key = m_translations["secondAction"];
    }
    // A strong reference on purpose: it keeps the screen, and with it the alert object, alive
    // until the completion has run.
    auto self = std::static_pointer_cast<ZOVAlertViewController>(shared_from_this());
    dismissViewControllerAnimated(true, [self, action, type, key] {
        auto methods = self->m_alertControllerMethods;
        // The choice is reported once the screen is gone; then the screen lets go of its alert object.
        if (action && methods) methods->didSelectAction(action, type, key);
        // The local copy still holds the alert object for its last call, while the empty field
        // keeps the clean-up in viewDidDisappear from telling it a second time.
        self->m_alertControllerMethods.reset();
        // Also for a stray sender, which reported nothing: the actions must not keep the alert object.
        if (methods) methods->alertScreenWasDismissed();
    });
}

const ns::Class& ZOVAlertViewController::staticClass() {
    // Made on the first call and shared from then on; the last argument lets an instance be
    // created from the class object.
    static const ns::Class cls("ZOVAlertViewController", &ZOVViewController::staticClass(),
                               [] { return ZOVViewController::create<ZOVAlertViewController>(); });
    return cls;
}
const ns::Class& ZOVAlertViewController::objectClass() const { return staticClass(); }

// ---- ZOVAlertControllerMethods ----

std::shared_ptr<ui::ViewController> ZOVAlertControllerMethods::creatAlertControllerWithTitle(
    const std::string& title, const std::string& message) {
    // The skinned screen has two buttons; a third choice would be lost, so such an alert is the platform's.
    if (expectedActionCount() > 2) return AlertControllerMethods::creatAlertControllerWithTitle(title, message);
    // Reached with at most two expected actions, which is as many as the screen accepts.
    auto screen = ZOVAlertViewController::newWithTitle(title, message);
    // The screen now holds this object until it is dismissed. shared_from_this needs an object
    // already owned by a shared pointer, as makeSkinned provides.
    screen->setAlertControllerMethods(std::static_pointer_cast<AlertControllerMethods>(shared_from_this()));
    return screen;
}

// The short forms from here on only fill in defaults for the full showAlert: no action keys,
// default 0, no text fields, no user object and tag 0. This one also passes no presenting screen.
std::shared_ptr<AlertControllerMethods> ZOVAlertControllerMethods::showAlertWithTitle(const std::string& title,
                                                                                      const std::string& message) {
    return showAlert(kAlertKindOK, {}, title, message, 0, {}, nullptr, nullptr, 0);
}
std::shared_ptr<AlertControllerMethods> ZOVAlertControllerMethods::showAlertWithTitle(
    const std::string& title, const std::string& message, const std::shared_ptr<ui::ViewController>& screen) {
    return showAlert(kAlertKindOK, {}, title, message, 0, {}, screen, nullptr, 0);
}
std::shared_ptr<AlertControllerMethods> ZOVAlertControllerMethods::showAlert(
    std::int64_t kind, const std::string& title, const std::string& message,
    const std::shared_ptr<ui::ViewController>& screen) {
    return showAlert(kind, {}, title, message, 0, {}, screen, nullptr, 0);
}
std::shared_ptr<AlertControllerMethods> ZOVAlertControllerMethods::showAlertSendEmailWithTitle(
    const std::string& title, const std::string& message) {
    return showAlert(kAlertKindOKSendMail, {}, title, message, 0, {}, nullptr, nullptr, 0);
}
// The one short form with the caller's own buttons. The default position goes into the parameter
// that the full form calls defaultType.
std::shared_ptr<AlertControllerMethods> ZOVAlertControllerMethods::showAlertActionArray(
    const std::vector<std::string>& actionKeys, const std::string& title, const std::string& message,
    std::int64_t defaultPosition, const std::shared_ptr<ui::ViewController>& screen,
    const std::shared_ptr<ns::Object>& userInfoObject, std::uint64_t tag) {
    return showAlert(kAlertKindActionKeys, actionKeys, title, message, defaultPosition, {}, screen, userInfoObject,
                     tag);
}
// The point where all the short forms meet. The factory makes the shared flow work with an object
// of this class instead of the base, which is how the skinned screen comes into play.
std::shared_ptr<AlertControllerMethods> ZOVAlertControllerMethods::showAlert(
    std::int64_t kind, const std::vector<std::string>& actionKeys, const std::string& title, const std::string& message,
    std::int64_t defaultType, const TextFieldInputs& textFieldInputs, const std::shared_ptr<ui::ViewController>& screen,
    const std::shared_ptr<ns::Object>& userInfoObject, std::uint64_t tag) {
    return showAlertWithFactory([] { return std::static_pointer_cast<AlertControllerMethods>(makeSkinned()); }, kind,
                                actionKeys, title, message, defaultType, textFieldInputs, screen, userInfoObject, tag);
}

const ns::Class& ZOVAlertControllerMethods::staticClass() {
    static const ns::Class cls("ZOVAlertControllerMethods", &AlertControllerMethods::staticClass());
    return cls;
}
const ns::Class& ZOVAlertControllerMethods::objectClass() const { return staticClass(); }
