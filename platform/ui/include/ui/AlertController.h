// The platform's alert: a modal screen with a title, a message, optional text fields, an optional content view
// and a list of actions, each with a style (default, cancel, destructive). It is presented over a screen like any
// controller; choosing an action dismisses the alert and then runs the action's handler, as the platform does.
//
// Use:
//     auto alert = ui::AlertController::alertControllerWithTitle("Delete", "Are you sure?",
//                                                              ui::AlertControllerStyle::Alert);
//     alert->addAction(ui::AlertAction::actionWithTitle("OK", ui::AlertActionStyle::Default,
//                                                       [](const ui::AlertActionPtr&) { ... }));
//     screen->presentViewController(alert, true, nullptr);
//     ...
//     alert->tapAction(alert->actions()[0]);   // what a finger on the button does (tests)
//
// An alert holds at most one action in the cancel style: the platform refuses a second one, and so does
// addAction here (it answers false, logs, and leaves the alert as it was). Text fields exist only in the alert
// style. The view draws a dimmed cover over the whole window with a centred panel 270 points wide; its buttons
// are real buttons, so a touch injected on one chooses that action too.
// Ownership: the alert owns its actions, their handlers, its text fields and its content controller. Once an action
// was chosen and the alert is gone, its actions let go of their handlers (a handler that captured the alert would
// otherwise keep it alive for ever). An alert taken away without a choice keeps them, so that its holder may show
// it again.
// Threads: main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/View.h"
#include "ui/ViewController.h"

namespace ui {

class Label;
class Font;

// The platform's action styles, with its values.
enum class AlertActionStyle { Default = 0, Cancel = 1, Destructive = 2 };
// The platform's alert styles, with its values.
enum class AlertControllerStyle { ActionSheet = 0, Alert = 1 };

class AlertAction;
using AlertActionPtr = std::shared_ptr<AlertAction>;

// One choice of an alert. Immutable but for its enabled flag.
class AlertAction : public ns::Object {
public:
    using Handler = std::function<void(const AlertActionPtr& action)>;

    AlertAction(std::optional<std::string> title, AlertActionStyle style, Handler handler)
        : m_title(std::move(title)), m_style(style), m_handler(std::move(handler)) {}

    static AlertActionPtr actionWithTitle(std::optional<std::string> title, AlertActionStyle style, Handler handler);

    const std::optional<std::string>& title() const { return m_title; }
    AlertActionStyle style() const { return m_style; }
    // A disabled action is drawn dimmed and cannot be chosen. Enabled by default.
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    const Handler& handler() const { return m_handler; }
    // Lets go of the handler (and of what it captured). The alert showing the action calls it once the alert has
    // been dismissed, so that a handler capturing its own alert does not keep the two alive together.
    void releaseHandler() { m_handler = nullptr; }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend class AlertController;
    std::optional<std::string> m_title;
    AlertActionStyle m_style;
    Handler m_handler;
    bool m_enabled{true};
    // Called when the enabled flag changes, so that the alert redraws its button.
    std::function<void()> m_onChange;
};

// A one-line text field of an alert: placeholder, text, secure entry, font and text colour. It draws its text
// (bullets when secure) or, while empty, its placeholder in grey.
class AlertTextField : public View {
public:
    const std::string& text() const { return m_text; }
    void setText(std::string text);
    const std::string& placeholder() const { return m_placeholder; }
    void setPlaceholder(std::string placeholder);
    bool isSecureTextEntry() const { return m_secure; }
    void setSecureTextEntry(bool secure);
    // Null: the system font of 13 points.
    const std::shared_ptr<Font>& font() const { return m_font; }
    void setFont(std::shared_ptr<Font> font);
    // Null: black.
    const ColorPtr& textColor() const { return m_textColor; }
    void setTextColor(ColorPtr color);

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void initialize() override;
    void layoutSubviews() override;

private:
    void refresh();

    std::shared_ptr<Label> m_label;
    std::string m_text;
    std::string m_placeholder;
    std::shared_ptr<Font> m_font;
    ColorPtr m_textColor;
    bool m_secure{false};
};

class AlertController : public ViewController {
public:
    static constexpr Float kPanelWidth = 270;
    static constexpr Float kButtonHeight = 44;

    AlertController(std::optional<std::string> title, std::optional<std::string> message, AlertControllerStyle style)
        : m_message(std::move(message)), m_preferredStyle(style) {
        if (title) ViewController::setTitle(*title);
        m_hasTitle = title.has_value();
        // An alert covers the screen it is shown over without taking that screen away.
        setModalPresentationStyle(ModalPresentationStyle::Custom);
    }

    static std::shared_ptr<AlertController> alertControllerWithTitle(std::optional<std::string> title,
                                                                     std::optional<std::string> message,
                                                                     AlertControllerStyle style);

    AlertControllerStyle preferredStyle() const { return m_preferredStyle; }
    // Null until a title is given.
    std::optional<std::string> alertTitle() const;
    void setTitle(std::string title) override;
    const std::optional<std::string>& message() const { return m_message; }
    void setMessage(std::optional<std::string> message);

    // ---- Actions ----
    // Appends the action. Refused (false, with a log line) for null, for an action already in an alert, and for a
    // second action in the cancel style, as the platform refuses it.
    bool addAction(const AlertActionPtr& action);
    const std::vector<AlertActionPtr>& actions() const { return m_actions; }
    // The action drawn in bold; it must be one of the alert's actions (another is ignored). Null by default.
    AlertActionPtr preferredAction() const { return m_preferredAction; }
    void setPreferredAction(const AlertActionPtr& action);
    // Chooses the action as a tap on its button would: only an enabled action of this alert, while the alert is
    // presented. The alert is dismissed first; the handler runs when the dismissal has completed (from the main
    // run loop). Answers whether the action was taken.
    bool tapAction(const AlertActionPtr& action);
    bool tapActionAtIndex(std::size_t index);
    // The button that stands for the action in the loaded view, or null.
    ViewPtr buttonForAction(const AlertAction* action) const;

    // ---- Text fields (alert style only) ----
    // Adds a text field and lets the handler configure it. Refused (false, with a log line) in the action-sheet
    // style, as the platform refuses it.
    bool addTextField(const std::function<void(AlertTextField&)>& configuration);
    const std::vector<std::shared_ptr<AlertTextField>>& textFields() const { return m_textFields; }

    // ---- Content ----
    // A controller whose view is shown between the message and the actions, at its view's current size (the
    // platform's private content-view-controller key). Null by default.
    std::shared_ptr<ViewController> contentViewController() const { return m_contentViewController; }
    void setContentViewController(std::shared_ptr<ViewController> controller);

    // The panel that holds title, message, fields, content and buttons (in the loaded view), or null.
    ViewPtr panelView() const { return m_panel; }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void loadView() override;

private:
    // Lays the panel out again from the current title, message, fields, content and actions.
    void rebuildPanel();
    void placePanel();

    std::optional<std::string> m_message;
    AlertControllerStyle m_preferredStyle;
    bool m_hasTitle{false};
    std::vector<AlertActionPtr> m_actions;
    AlertActionPtr m_preferredAction;
    std::vector<std::shared_ptr<AlertTextField>> m_textFields;
    std::shared_ptr<ViewController> m_contentViewController;
    ViewPtr m_panel;
    // The button of each action, in the order of m_actions.
    std::vector<ViewPtr> m_buttons;
};

}  // namespace ui
