// CalendarCollectionViewDelegate: what a calendar of days (CalendarCollectionView) asks of and tells the objects
// that show agenda data in it. Every operation is optional: the defaults answer nothing, allow every selection and
// ignore the calls. Dates are day keys (00:00 GMT of the calendar day); the detail array of a day holds its
// calendar items.
//
// Threads: main thread only.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "ns/Date.h"
#include "ns/IndexPath.h"

class CalendarCollectionView;
class CalendarTableViewItem;

class CalendarCollectionViewDelegate {
public:
    using CalendarItems = std::vector<std::shared_ptr<CalendarTableViewItem>>;

    virtual ~CalendarCollectionViewDelegate() = default;

    // Data source: the items of the cell's day; `sectionDates` holds the first and last day of the section shown
    // (empty: none). Nullopt when this delegate does not answer.
    virtual std::optional<CalendarItems> calendarCollectionViewGetDetailArrayForDate(
        CalendarCollectionView* /*calendar*/, ns::Date /*date*/, const std::vector<ns::Date>& /*sectionDates*/,
        const ns::IndexPath& /*indexPath*/) {
        return std::nullopt;
    }
    // Whether the day may be selected (`fromUser`: by a tap).
    virtual bool calendarCollectionViewShouldSelectDate(CalendarCollectionView* /*calendar*/, ns::Date /*date*/,
                                                        const CalendarItems& /*details*/, bool /*fromUser*/,
                                                        const ns::IndexPath& /*indexPath*/) {
        return true;
    }
    virtual void calendarCollectionViewDidSelectDate(CalendarCollectionView* /*calendar*/, ns::Date /*date*/,
                                                     const CalendarItems& /*details*/, bool /*fromUser*/,
                                                     const ns::IndexPath& /*indexPath*/) {}
    // Whether the day may leave the selection; one refusal keeps it.
    virtual bool calendarCollectionViewShouldDeSelectDate(CalendarCollectionView* /*calendar*/, ns::Date /*date*/,
                                                          const CalendarItems& /*details*/, bool /*fromUser*/,
                                                          const ns::IndexPath& /*indexPath*/) {
        return true;
    }
    // After a day left a multiple selection.
    virtual void calendarCollectionViewDidDeSelectDate(CalendarCollectionView* /*calendar*/, ns::Date /*date*/,
                                                       const CalendarItems& /*details*/, bool /*fromUser*/,
                                                       const ns::IndexPath& /*indexPath*/) {}
    // The calendar stopped scrolling; whether the selected day is on show.
    virtual void calendarCollectionViewDidEndScrollWithSelectedDateVisible(CalendarCollectionView* /*calendar*/,
                                                                           bool /*visible*/) {}
    // The page on show changed; its dates (a week's first and last day, a day inside a month, a year's 42 days).
    virtual void calendarCollectionViewDidHeaderViewChangedWithDatesArray(CalendarCollectionView* /*calendar*/,
                                                                          const std::vector<ns::Date>& /*dates*/) {}
    // A long press on a day: whether it may proceed (one refusal cancels), then that it happened.
    virtual bool calendarCollectionViewShouldLongPressureTapped(CalendarCollectionView* /*calendar*/, ns::Date /*date*/,
                                                                const CalendarItems& /*details*/,
                                                                const ns::IndexPath& /*indexPath*/) {
        return true;
    }
    virtual void calendarCollectionViewDidLongPressureTapped(CalendarCollectionView* /*calendar*/, ns::Date /*date*/,
                                                             const CalendarItems& /*details*/,
                                                             const ns::IndexPath& /*indexPath*/) {}
};
