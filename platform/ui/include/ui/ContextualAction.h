// ContextualAction: one button a table row shows beside its content when swiped (or, in editing, the "Delete"
// confirmation): a style, a title, a background colour and a handler. SwipeActionsConfiguration groups the
// actions of one side of a row.
//
// Use:
//     auto archive = ui::ContextualAction::create(ui::ContextualActionStyle::Normal, "Archive",
//         [](ui::ContextualAction&, ui::View& source, ui::ContextualAction::Completion done) { ...; done(true); });
//     return ui::SwipeActionsConfiguration::create({archive});  // from the table delegate
// The handler gets the action, the button tapped and a completion to call when the work is done (true: the
// action was performed); the table hides the buttons when the completion is called.
// Ownership: held by shared_ptr (the configuration holds its actions). Threads: main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ns/Object.h"
#include "ui/Color.h"

namespace ui {

class View;

enum class ContextualActionStyle { Normal = 0, Destructive = 1 };

class ContextualAction : public ns::Object {
public:
    using Completion = std::function<void(bool actionPerformed)>;
    using Handler = std::function<void(ContextualAction& action, View& sourceView, Completion completion)>;

    static std::shared_ptr<ContextualAction> create(ContextualActionStyle style, std::optional<std::string> title,
                                                    Handler handler);
    ContextualAction(ContextualActionStyle style, std::optional<std::string> title, Handler handler);

    ContextualActionStyle style() const { return m_style; }
    const std::optional<std::string>& title() const { return m_title; }
    void setTitle(std::optional<std::string> title) { m_title = std::move(title); }
    // Red for a destructive action, grey otherwise, until set.
    ColorPtr backgroundColor() const;
    void setBackgroundColor(ColorPtr color) { m_backgroundColor = std::move(color); }
    const Handler& handler() const { return m_handler; }

private:
    ContextualActionStyle m_style;
    std::optional<std::string> m_title;
    ColorPtr m_backgroundColor;
    Handler m_handler;
};

using ContextualActionPtr = std::shared_ptr<ContextualAction>;

}  // namespace ui
