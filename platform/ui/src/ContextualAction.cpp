/*
 * Builds an action from a style, an optional title and a handler, and settles its background
 * colour: one that has been set wins, otherwise the destructive style gives red and the rest give
 * gray.
 */
#include "ui/ContextualAction.h"

namespace ui {

std::shared_ptr<ContextualAction> ContextualAction::create(ContextualActionStyle style,
                                                           std::optional<std::string> title, Handler handler) {
    return std::make_shared<ContextualAction>(style, std::move(title), std::move(handler));
}

ContextualAction::ContextualAction(ContextualActionStyle style, std::optional<std::string> title, Handler handler)
    : m_style(style), m_title(std::move(title)), m_handler(std::move(handler)) {}

ColorPtr ContextualAction::backgroundColor() const {
    if (m_backgroundColor) return m_backgroundColor;
    return m_style == ContextualActionStyle::Destructive ? Color::redColor() : Color::grayColor();
}

}  // namespace ui
