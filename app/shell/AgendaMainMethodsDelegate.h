// AgendaMainMethodsDelegate: what the agenda main screen asks of the page it hosts (appointments, shifts, to-dos,
// campaign calls, summary) when records changed or a date was long-pressed. Every operation is optional: the
// defaults answer NO and ignore the call.
//
// Threads: main thread only.
#pragma once

#include "ns/Date.h"
#include "ns/Value.h"

class ZOVViewController;

class AgendaMainMethodsDelegate {
public:
    virtual ~AgendaMainMethodsDelegate() = default;

    // Whether the main screen must reload the page for the changed object (an Agd, a CampaignRepeatedTran, an array
    // of AttendanceShift or of one ToDoTran; null: everything changed). NO: the page showed the change in place on
    // its visible rows. (A page that does not answer this interface at all is reloaded.)
    virtual bool agendaMainViewControllerShouldUpdateCurrentViewForObject(ZOVViewController& /*screen*/,
                                                                          const ns::Value& /*object*/) {
        return false;
    }
    // Asked after a YES above: whether the main screen reloads the page at once, even while it is hidden (NO: when it
    // is next shown).
    virtual bool agendaMainViewControllerRefreshCurrentViewForObject(ZOVViewController& /*screen*/,
                                                                     const ns::Value& /*object*/) {
        return false;
    }
    // A date (a day key, 00:00 GMT) was long-pressed: the page adds an item on it.
    virtual void agendaMainViewControllerAddActionSelectedForDate(ZOVViewController& /*screen*/, ns::Date /*date*/) {}
};
