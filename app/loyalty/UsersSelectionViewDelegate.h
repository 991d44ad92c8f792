// UsersSelectionViewDelegate: what the users filter view of the user page (UsersSelectionView, of the agenda
// module) tells the pages it is given to: the filter the user chose, 1 for only the current user's entries, 2 for
// those of every user of the store.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

class UsersSelectionView;

class UsersSelectionViewDelegate {
public:
    static constexpr std::int64_t kFilterJustMe = 1;
    static constexpr std::int64_t kFilterStoreUsers = 2;

    virtual ~UsersSelectionViewDelegate() = default;
    // `view`: the filter view that tells; null when the choice comes from no view.
    virtual void usersFilterViewDidSelectedUsersFilter(UsersSelectionView* view, std::int64_t filter) = 0;
};
