/*
 * Builds a modal alert out of plain views: a dimmed full-window cover with a centred panel that
 * holds labels, text fields, an embedded controller's view and a button per action. The
 * controller's setters store their value and call rebuildPanel, which lays the whole panel out
 * again from that state and does nothing until loadView has made the panel. An action reports a
 * change of its enabled flag through the callback that addAction installs, which ends in a rebuild
 * too. A tap goes from the button to tapAction, which dismisses the alert and runs the action's
 * handler in the completion.
 */
#include "ui/AlertController.h"

#include <algorithm>

#include "ns/Log.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/Screen.h"

namespace ui {

namespace {

constexpr Float kAlertPadding = 16;
// The least room an action's title keeps from each side of its button.
constexpr Float kTitleMargin = 8;
constexpr Float kTopPadding = 20;
constexpr Float kTextFieldHeight = 24;
constexpr Float kTextFieldGap = 8;
constexpr Float kAlertCornerRadius = 13;
// The text column: the panel's width less 16 on each side, shared by the labels and the text
// fields.
constexpr Float kLabelWidth = AlertController::kPanelWidth - 2 * kAlertPadding;
// Passed to sizeThatFits for a side that must not limit the label, so that the text alone decides
// that measure.
constexpr Float kUnbounded = 100000;

// Destructive actions are red; the others take the alert's tint (its view's own, else inherited, else the system
// blue), as the platform's alert draws them.
ColorPtr actionColor(AlertActionStyle style, const ColorPtr& tint) {
    return style == AlertActionStyle::Destructive ? Color::rgba(1.0, 0.23, 0.19) : tint;
}

ColorPtr separatorColor() { return Color::white(0.8); }

// The whole-window view of an alert: a dimmed cover whose layout keeps the panel centred.
class AlertRootView : public View {
public:
    // loadView sets both callbacks once the root exists; a layout or tint change that comes
    // earlier finds them empty and is ignored.
    std::function<void()> onLayout;
    std::function<void()> onTintChange;

protected:
    void layoutSubviews() override {
        if (onLayout) onLayout();
    }
    void tintColorDidChange() override {
        if (onTintChange) onTintChange();
    }
};

// Sizes in two passes: the label gets the column's width and no height, is measured with the
// height left open, and then takes the fitted height. Font, line count and text must be set before
// the measuring, since the result depends on them.
std::shared_ptr<Label> makeLabel(const std::string& text, FontPtr font, Float y) {
    auto label = View::create<Label>(Rect(kAlertPadding, y, kLabelWidth, 0));
    label->setFont(std::move(font));
    label->setNumberOfLines(0);
    label->setTextAlignment(TextAlignment::Center);
    label->setText(text);
    const Size fit = label->sizeThatFits(Size(kLabelWidth, kUnbounded));
    label->setFrame(Rect(kAlertPadding, y, kLabelWidth, fit.height));
    return label;
}

}  // namespace

// ---- AlertAction ----

AlertActionPtr AlertAction::actionWithTitle(std::optional<std::string> title, AlertActionStyle style, Handler handler) {
    return std::make_shared<AlertAction>(std::move(title), style, std::move(handler));
}

void AlertAction::setEnabled(bool enabled) {
    // Setting the same value again must not notify, as each notification rebuilds the alert's
    // whole panel.
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    if (m_onChange) m_onChange();
}

// The local static is built on the first call and then shared, so the class keeps one address for
// the life of the program.
const ns::Class& AlertAction::staticClass() {
    static const ns::Class cls("UIAlertAction", &ns::Class::rootClass());
    return cls;
}
const ns::Class& AlertAction::objectClass() const { return staticClass(); }

// ---- AlertTextField ----

void AlertTextField::initialize() {
    setBackgroundColor(Color::whiteColor());
    layer()->setBorderWidth(0.5);
    layer()->setBorderColor(Color::white(0.7));
    m_label = View::create<Label>(bounds());
    addSubview(m_label);
    // Setters called before the label exists only store their value, because refresh returns
    // early; this call brings the label up to date with them.
    refresh();
}

void AlertTextField::layoutSubviews() {
    // Insets the text by 4 on both sides: a field 100 wide gives a label 92 wide at x 4. The max
    // keeps the width from going negative in a field narrower than 8.
    if (m_label) m_label->setFrame(Rect(4, 0, std::max<Float>(0, bounds().size.width - 8), bounds().size.height));
}

void AlertTextField::setText(std::string text) {
    m_text = std::move(text);
    refresh();
}
void AlertTextField::setPlaceholder(std::string placeholder) {
    m_placeholder = std::move(placeholder);
    refresh();
}
void AlertTextField::setSecureTextEntry(bool secure) {
    m_secure = secure;
    refresh();
}
void AlertTextField::setFont(std::shared_ptr<Font> font) {
    m_font = std::move(font);
    refresh();
}
void AlertTextField::setTextColor(ColorPtr color) {
    m_textColor = std::move(color);
    refresh();
}

void AlertTextField::refresh() {
    if (!m_label) return;
    m_label->setFont(m_font ? m_font : Font::systemFontOfSize(13));
    // An empty text shows the placeholder in grey, readable even in secure mode; m_textColor stays
    // stored and applies again once there is text.
    if (m_text.empty()) {
        m_label->setText(m_placeholder);
        m_label->setTextColor(Color::white(0.7));
        return;
    }
    // Worked case for a secure field: "né" is the three bytes 6E C3 A9; A9 masks to 0x80 and is
    // skipped as a continuation byte, so two bullets appear.
    std::string shown;
    if (m_secure) {
        // One bullet per character (UTF-8 lead bytes), never the secret itself.
        for (unsigned char c : m_text)
            if ((c & 0xC0) != 0x80) shown += "\u2022";
    } else {
        shown = m_text;
    }
    m_label->setText(shown);
    m_label->setTextColor(m_textColor ? m_textColor : Color::blackColor());
}

const ns::Class& AlertTextField::staticClass() {
    static const ns::Class cls("UITextField", &View::staticClass());
    return cls;
}
const ns::Class& AlertTextField::objectClass() const { return staticClass(); }

// ---- AlertController ----

std::shared_ptr<AlertController> AlertController::alertControllerWithTitle(std::optional<std::string> title,
                                                                           std::optional<std::string> message,
                                                                           AlertControllerStyle style) {
    // The alert must be owned by a shared pointer: addAction, tapAction and the button code in
    // rebuildPanel call shared_from_this, which throws without an owner.
    auto alert = std::make_shared<AlertController>(std::move(title), std::move(message), style);
    // An alert is shown over the screen, which stays in place behind its dimmed cover.
    alert->setModalPresentationStyle(ModalPresentationStyle::OverFullScreen);
    alert->setModalTransitionStyle(ModalTransitionStyle::CrossDissolve);
    return alert;
}

// Tells an alert without a title (nullopt) from one whose title is the empty string, though
// rebuildPanel draws a label for neither.
std::optional<std::string> AlertController::alertTitle() const {
    if (!m_hasTitle) return std::nullopt;
    return ViewController::title();
}

void AlertController::setTitle(std::string title) {
    ViewController::setTitle(std::move(title));
    // Raised before the rebuild, which skips the title while this flag is false.
    m_hasTitle = true;
    rebuildPanel();
}

void AlertController::setMessage(std::optional<std::string> message) {
    m_message = std::move(message);
    rebuildPanel();
}

bool AlertController::addAction(const AlertActionPtr& action) {
    if (!action) {
        ns::NSLog("AlertController: a null action is not added");
        return false;
    }
    // A set m_onChange means that an alert, this one or another, has already taken the action.
    // Taking it twice would replace the callback and cut the first alert off from the action's
    // changes.
    if (action->m_onChange || std::find(m_actions.begin(), m_actions.end(), action) != m_actions.end()) {
        ns::NSLog("AlertController: an action belongs to one alert only");
        return false;
    }
    if (action->style() == AlertActionStyle::Cancel) {
        const bool hasCancel = std::any_of(m_actions.begin(), m_actions.end(), [](const AlertActionPtr& a) {
            return a->style() == AlertActionStyle::Cancel;
        });
        if (hasCancel) {
            ns::NSLog("AlertController can only have one action with a style of cancel");
            return false;
        }
    }
    m_actions.push_back(action);
    // The alert owns its actions and each action owns this callback, so a strong reference here
    // would form a cycle that keeps both alive.
    std::weak_ptr<AlertController> weakSelf = std::static_pointer_cast<AlertController>(shared_from_this());
    action->m_onChange = [weakSelf] {
        if (auto self = weakSelf.lock()) self->rebuildPanel();
    };
    rebuildPanel();
    return true;
}

// Null is accepted and clears the preference, which gives the bold face back to the cancel action.
// An action must have been added before it can be preferred.
void AlertController::setPreferredAction(const AlertActionPtr& action) {
    if (action && std::find(m_actions.begin(), m_actions.end(), action) == m_actions.end()) {
        ns::NSLog("AlertController: the preferred action must be one of the alert's actions");
        return;
    }
    m_preferredAction = action;
    rebuildPanel();
}

// Returns false, with nothing dismissed, for an action that is null, disabled or not in this
// alert, and while the alert is not being presented. True means the dismissal was asked for; the
// handler runs later.
bool AlertController::tapAction(const AlertActionPtr& action) {
    if (!action || !action->isEnabled()) return false;
    if (std::find(m_actions.begin(), m_actions.end(), action) == m_actions.end()) return false;
    if (!presentingViewController()) return false;
    // The platform takes the alert away first and runs the handler once it is gone. The handler is kept by the
    // completion, so the action may be released by whoever else held it meanwhile.
    AlertAction::Handler handler = action->handler();
    std::weak_ptr<AlertController> weakSelf = std::static_pointer_cast<AlertController>(shared_from_this());
    // The handlers are released before the chosen one runs, so the call below goes through the
    // copy taken earlier and not through the action.
    dismissViewControllerAnimated(true, [handler, action, weakSelf] {
        // Chosen and gone: the actions let go of their handlers, any of which may hold this alert.
        if (auto self = weakSelf.lock()) {
            for (const auto& a : self->m_actions) a->releaseHandler();
        }
        if (handler) handler(action);
    });
    return true;
}

bool AlertController::tapActionAtIndex(std::size_t index) {
    if (index >= m_actions.size()) return false;
    return tapAction(m_actions[index]);
}

ViewPtr AlertController::buttonForAction(const AlertAction* action) const {
    // m_buttons runs parallel to m_actions but is filled by rebuildPanel, so it is empty until the
    // view is loaded; the second bound makes the lookup return null then.
    for (std::size_t i = 0; i < m_actions.size() && i < m_buttons.size(); ++i) {
        if (m_actions[i].get() == action) return m_buttons[i];
    }
    return nullptr;
}

bool AlertController::addTextField(const std::function<void(AlertTextField&)>& configuration) {
    if (m_preferredStyle != AlertControllerStyle::Alert) {
        ns::NSLog("AlertController: text fields can only be added to an alert of the alert style");
        return false;
    }
    auto field = View::create<AlertTextField>(Rect(0, 0, kLabelWidth, kTextFieldHeight));
    // Runs before the field joins the alert, so the first layout that includes the field already
    // shows its configured text and font.
    if (configuration) configuration(*field);
    m_textFields.push_back(field);
    rebuildPanel();
    return true;
}

void AlertController::setContentViewController(std::shared_ptr<ViewController> controller) {
    if (m_contentViewController == controller) return;
    if (m_contentViewController) {
        // Asking an unloaded controller for its view could load it just to remove it, hence the
        // check.
        if (m_contentViewController->isViewLoaded()) m_contentViewController->view()->removeFromSuperview();
        m_contentViewController->removeFromParentViewController();
    }
    m_contentViewController = std::move(controller);
    if (m_contentViewController) {
        // The new controller becomes a child before the rebuild below asks for its view. A null
        // controller skips this and leaves the panel without embedded content.
        addChildViewController(m_contentViewController);
        m_contentViewController->didMoveToParentViewController(
            std::static_pointer_cast<ViewController>(shared_from_this()));
    }
    rebuildPanel();
}

void AlertController::loadView() {
    auto root = View::create<AlertRootView>(Screen::mainScreen()->bounds());
    root->setBackgroundColor(Color::white(0, 0.4));
    // The height of 100 is provisional: rebuildPanel replaces it with the height of the content.
    m_panel = View::create(Rect(0, 0, kPanelWidth, 100));
    m_panel->setBackgroundColor(Color::white(0.97));
    m_panel->layer()->setCornerRadius(kAlertCornerRadius);
    // Without clipping, the square corners of the bottom buttons and an oversized content view
    // would show outside the rounded panel.
    m_panel->setClipsToBounds(true);
    root->addSubview(m_panel);
    root->onLayout = [this] { placePanel(); };
    root->onTintChange = [this] { rebuildPanel(); };
    // Must precede rebuildPanel, which reads the view's tint for the buttons and centres the panel
    // only when the view is loaded.
    setView(root);
    rebuildPanel();
}

// Centres the panel without changing its size: one 200 high in a view 800 high starts at y 300.
// Runs on each layout of the root and at the end of each rebuild.
void AlertController::placePanel() {
    if (!m_panel || !isViewLoaded()) return;
    const Rect b = view()->bounds();
    const Size s = m_panel->bounds().size;
    m_panel->setFrame(Rect(b.origin.x + (b.size.width - s.width) / 2, b.origin.y + (b.size.height - s.height) / 2,
                           s.width, s.height));
}

// Lays everything out from top to bottom, with y as the next free position. With a title 21 high
// and a message 16 high, the title sits at 20, the message at 45 and the part below it starts at
// 77.
void AlertController::rebuildPanel() {
    if (!m_panel) return;
    // Walks a local list, as removal changes the panel's own. Labels and buttons are made anew,
    // while text fields and the content view are held by the controller, so typed text survives a
    // rebuild.
    for (auto subviews = m_panel->subviews(); auto& v : subviews) v->removeFromSuperview();
    m_buttons.clear();

    Float y = kTopPadding;
    if (m_hasTitle && !ViewController::title().empty()) {
        auto label = makeLabel(ViewController::title(), Font::boldSystemFontOfSize(17), y);
        m_panel->addSubview(label);
        y = label->frame().maxY() + 4;
    }
    if (m_message && !m_message->empty()) {
        auto label = makeLabel(*m_message, Font::systemFontOfSize(13), y);
        m_panel->addSubview(label);
        y = label->frame().maxY();
    }
    y += kAlertPadding;
    for (auto& field : m_textFields) {
        field->setFrame(Rect(kAlertPadding, y, kLabelWidth, kTextFieldHeight));
        m_panel->addSubview(field);
        y += kTextFieldHeight + kTextFieldGap;
    }
    if (m_contentViewController) {
        // The content keeps the size its view already has, and only its position is set: centred
        // across the panel, below the text fields.
        auto content = m_contentViewController->view();
        const Size s = content->bounds().size;
        content->setFrame(Rect((kPanelWidth - s.width) / 2, y, s.width, s.height));
        m_panel->addSubview(content);
        y += s.height;
    }

    // Two actions of an alert share one row when both titles fit their half of it (measured in the bold face, the
    // wider one); otherwise, as for more actions, each has its own row, as the platform does.
    auto titlesFitHalfRow = [this] {
        for (const auto& action : m_actions) {
            auto probe = View::create<Label>(Rect());
            probe->setFont(Font::boldSystemFontOfSize(17));
            probe->setText(action->title().value_or(""));
            // Each title may use half the panel less 8 on both sides. A missing title measures as
            // empty text.
            if (probe->sizeThatFits(Size(kUnbounded, kUnbounded)).width > kPanelWidth / 2 - 2 * kTitleMargin)
                return false;
        }
        return true;
    };
    const bool sideBySide =
        m_actions.size() == 2 && m_preferredStyle == AlertControllerStyle::Alert && titlesFitHalfRow();
    const Float buttonWidth = sideBySide ? kPanelWidth / 2 : kPanelWidth;
    Float rowY = y;
    for (std::size_t i = 0; i < m_actions.size(); ++i) {
        const auto& action = m_actions[i];
        const Float x = sideBySide ? buttonWidth * static_cast<Float>(i) : 0;
        // A new row starts for each action after the first when stacked. Side by side, rowY stays
        // put and x moves by half the panel instead.
        if (!sideBySide && i > 0) rowY += kButtonHeight;
        auto line = View::create(Rect(x, rowY, buttonWidth, 1));
        line->setBackgroundColor(separatorColor());
        m_panel->addSubview(line);
        if (sideBySide && i == 1) {
            auto divider = View::create(Rect(x, rowY, 1, kButtonHeight));
            divider->setBackgroundColor(separatorColor());
            m_panel->addSubview(divider);
        }
        auto button = View::create<Button>(Rect(x, rowY, buttonWidth, kButtonHeight), ButtonType::System);
        button->setTitle(action->title(), ControlStateNormal);
        // The tint is copied into the button here, which is why a tint change on the root has to
        // trigger a rebuild.
        button->setTitleColor(actionColor(action->style(), view()->tintColor()), ControlStateNormal);
        button->setTitleColor(Color::white(0.6), ControlStateDisabled);
        // A preferred action takes the bold face away from the cancel action, so the two are never
        // bold together unless they are the same action.
        const bool bold =
            action == m_preferredAction || (!m_preferredAction && action->style() == AlertActionStyle::Cancel);
        button->titleLabel()->setFont(bold ? Font::boldSystemFontOfSize(17) : Font::systemFontOfSize(17));
        button->setEnabled(action->isEnabled());
        // The panel holds the button and the alert holds the panel, so the tap handler refers back
        // weakly to avoid a cycle.
        std::weak_ptr<AlertController> weakSelf = std::static_pointer_cast<AlertController>(shared_from_this());
        std::weak_ptr<AlertAction> weakAction = action;
        button->addAction(
            [weakSelf, weakAction](Control&, Event*) {
                auto self = weakSelf.lock();
                auto chosen = weakAction.lock();
                if (self && chosen) self->tapAction(chosen);
            },
            ControlEventTouchUpInside);
        m_panel->addSubview(button);
        m_buttons.push_back(button);
    }
    // Moves past the last row, wherever it is: from y 77, three stacked actions end at 77 plus
    // three button heights, two side by side at 77 plus one. Without actions the panel ends at y.
    if (!m_actions.empty()) y = rowY + kButtonHeight;
    // The new size must be in place before placePanel, which centres by the panel's current
    // bounds.
    m_panel->setBounds(Rect(0, 0, kPanelWidth, y));
    placePanel();
}

const ns::Class& AlertController::staticClass() {
    static const ns::Class cls("UIAlertController", &ViewController::staticClass());
    return cls;
}
const ns::Class& AlertController::objectClass() const { return staticClass(); }

}  // namespace ui
