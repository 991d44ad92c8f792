// What the user page asks of two things the agenda builds and the shell does not link: the users choice view
// ("UsersSelectionView", found by class name) and the agenda page. The user page puts one users choice view over
// each of its pages but the history, and hands the agenda page its own view so that the agenda filters by it.
//
//     auto made = userpageagenda::newUsersSelectionView();          // null when the agenda is not in this build
//     made.interface->userPageSetUsersFilterDelegate(page);          // the page answers UsersFilterDelegate
//     if (auto* agenda = dynamic_cast<UserPageAgendaScreen*>(page.get())) agenda->userPageSetUsersSelectionView(view);
//
// Threads: main thread only, as the views.
#pragma once

#include <memory>

#include "ns/Object.h"
#include "ui/View.h"

class UsersFilterDelegate;

// Answered by the users choice view.
class UserPageUsersSelection {
public:
    virtual ~UserPageUsersSelection() = default;
    // The object told of the user's choice and asked for the filter to show first (held weakly); null for none.
    virtual void userPageSetUsersFilterDelegate(const std::shared_ptr<UsersFilterDelegate>& delegate) = 0;
};

// Answered by the agenda page.
class UserPageAgendaScreen {
public:
    virtual ~UserPageAgendaScreen() = default;
    // The users choice view the page shows for the agenda; the agenda follows it instead of making its own.
    virtual void userPageSetUsersSelectionView(const std::shared_ptr<ui::View>& view) = 0;
};

namespace userpageagenda {

inline constexpr const char* kUsersSelectionViewClassName = "UsersSelectionView";

struct UsersSelection {
    std::shared_ptr<ui::View> view;
    UserPageUsersSelection* interface{nullptr};
};

// A new users choice view made by its class; both null when the class is missing or lacks the interface.
inline UsersSelection newUsersSelectionView() {
    UsersSelection made;
    const ns::Class* cls = ns::Class::named(kUsersSelectionViewClassName);
    if (!cls) return made;
    made.view = std::dynamic_pointer_cast<ui::View>(cls->create());
    made.interface = dynamic_cast<UserPageUsersSelection*>(made.view.get());
    if (!made.interface) made.view.reset();
    return made;
}

}  // namespace userpageagenda
