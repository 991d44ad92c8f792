// UserAgendaMethodsDelegate: what the agenda engine (UserAgendaMethods) tells the screens that registered with it.
// Every operation is optional (the defaults do nothing); each is sent, in registration order, to the live
// delegates that implement this interface.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ns/Value.h"

class UserAgendaMethods;

class UserAgendaMethodsDelegate {
public:
    virtual ~UserAgendaMethodsDelegate() = default;

    // A filter setter changed its value.
    virtual void userAgendaMethodsDidMainFilterChangedTo(UserAgendaMethods& /*engine*/, std::int64_t /*mainFilter*/) {}
    virtual void userAgendaMethodsDidUserFilterChangedTo(UserAgendaMethods& /*engine*/, std::int64_t /*userFilter*/) {}
    virtual void userAgendaMethodsDidStatusFilterChangedTo(UserAgendaMethods& /*engine*/,
                                                           std::int64_t /*statusFilter*/) {}
    virtual void userAgendaMethodsDidClubFilterChangedTo(UserAgendaMethods& /*engine*/,
                                                         const std::optional<std::vector<std::string>>& /*codes*/) {}
    // applyUserFilter changed at least one filter: a dictionary holding "userFilter", "statusFilter" (numbers)
    // and "clubCodesFilter" (an array of codes) for those that changed.
    virtual void userAgendaMethodsDidFiltersChangedWith(UserAgendaMethods& /*engine*/, const ns::Value& /*changes*/) {}
    // The data changed: refresh and ask again. `object` is the saved record or records when known, else nil.
    virtual void userAgendaMethodsShouldUpdateViewForObject(UserAgendaMethods& /*engine*/,
                                                            const ns::Value& /*object*/) {}
};
