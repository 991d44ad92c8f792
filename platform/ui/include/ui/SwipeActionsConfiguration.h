// SwipeActionsConfiguration: the actions a table row shows on one side when swiped, the first nearest the
// row's edge. The table delegate answers one per row and side (TableViewDelegate::
// leadingSwipeActionsConfigurationForRowAtIndexPath / trailing...); an empty one shows nothing.
// With performsFirstActionWithFullSwipe (the default) a swipe across most of the row runs the first action at
// once. Immutable apart from that flag; held by shared_ptr. Threads: main thread only.
#pragma once

#include <memory>
#include <vector>

#include "ns/Object.h"
#include "ui/ContextualAction.h"

namespace ui {

class SwipeActionsConfiguration : public ns::Object {
public:
    static std::shared_ptr<SwipeActionsConfiguration> create(std::vector<ContextualActionPtr> actions) {
        return std::make_shared<SwipeActionsConfiguration>(std::move(actions));
    }
    explicit SwipeActionsConfiguration(std::vector<ContextualActionPtr> actions) : m_actions(std::move(actions)) {
        std::erase(m_actions, nullptr);
    }

    const std::vector<ContextualActionPtr>& actions() const { return m_actions; }
    bool performsFirstActionWithFullSwipe() const { return m_performsFirstActionWithFullSwipe; }
    void setPerformsFirstActionWithFullSwipe(bool performs) { m_performsFirstActionWithFullSwipe = performs; }

private:
    std::vector<ContextualActionPtr> m_actions;
    bool m_performsFirstActionWithFullSwipe{true};
};

using SwipeActionsConfigurationPtr = std::shared_ptr<SwipeActionsConfiguration>;

}  // namespace ui
