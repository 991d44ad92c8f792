// UsersFilterDelegate: what the users choice of the agenda (UsersSelectionView) asks of the object that applies
// the choice: the filter to preselect, and the filter the user chose. 1 shows only the selected user's entries
// ("labelJustMe"), 2 those of every user of the store ("labelStore"); any other choice arrives as kFilterOther.
// Both operations are optional: a delegate that proposes no filter leaves the view's choice as it is (kFilterOther),
// one that ignores choices overrides only the first.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <limits>

class UsersSelectionView;

class UsersFilterDelegate {
public:
    static constexpr std::int64_t kFilterJustMe = 1;
    static constexpr std::int64_t kFilterStore = 2;
    static constexpr std::int64_t kFilterOther = std::numeric_limits<std::int64_t>::max();

    virtual ~UsersFilterDelegate() = default;
    // The filter the view shows as chosen when it appears. `view` may be null.
    virtual std::int64_t usersFilterViewApplyDefaultUsersFilter(UsersSelectionView* /*view*/) { return kFilterOther; }
    // The user chose `filter` in `view` (null when the choice comes from no view).
    virtual void usersFilterViewDidSelectedUsersFilter(UsersSelectionView* /*view*/, std::int64_t /*filter*/) {}
};
