// AgendaOtherMethodsDelegate: what an agenda page tells the agenda main screen that hosts it: an item chosen (in
// the summary) to bring into view, and a day reached by swiping the page's list. Both operations are optional:
// the defaults ignore them.
//
// Threads: main thread only.
#pragma once

#include <memory>

#include "ns/Date.h"

class CalendarTableViewItem;
namespace ns {
class Object;
}

class AgendaOtherMethodsDelegate {
public:
    virtual ~AgendaOtherMethodsDelegate() = default;

    // `sender` (the page, may be null) chose the item.
    virtual void agendaObjectDidSelectItem(ns::Object* /*sender*/,
                                           const std::shared_ptr<CalendarTableViewItem>& /*item*/) {}
    // `sender` reached the day (a day key, 00:00 GMT).
    virtual void agendaObjectDidSelectDate(ns::Object* /*sender*/, ns::Date /*date*/) {}
};
