// The hour rows of the appointment screen's day view: a day's 24 wall-clock hours with each appointment under the
// hour its start shows (also on the daylight-saving days of Europe/Athens), the heights of empty and full hours,
// the interval a day change gives, and the rows driven by hand: a held box dragged from 10:00 to 14:00 while the
// day table scrolls under the finger, a box released on its own hour, and a long press on another customer's box.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AppointmentScreenTestSupport.h"
#include "Methods/DateTimeMethods.h"
#include "ns/TimeZone.h"
#include "records/Agd.h"
#include "records/Customer.h"
#include "ui/ImageView.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace appointmenttest;

// An appointment record as the engine hands it out: its times only.
std::shared_ptr<Agd> agdAt(std::int64_t codeid, ns::Date start, double minutes) {
    auto agd = std::make_shared<Agd>();
    agd->setCodeid(ns::Value(codeid));
    agd->setStart_date(ns::Value(start));
    agd->setFinish_date(ns::Value(start.addingTimeInterval(minutes * 60)));
    return agd;
}

std::vector<std::string> titles(const CalendarTableViewItem::Items& rows) {
    std::vector<std::string> out;
    for (const auto& row : rows) out.push_back(row->title());
    return out;
}

// The title of the row listing the record; "" when none does.
std::string rowOf(const CalendarTableViewItem::Items& rows, const std::shared_ptr<Agd>& agd) {
    std::string found;
    for (const auto& row : rows)
        for (const auto& list : row->itemObject().array())
            for (const auto& entry : list.array())
                if (entry.objectAs<Agd>() == agd) found += (found.empty() ? "" : ",") + row->title();
    return found;
}

std::vector<std::string> allHours() {
    std::vector<std::string> hours;
    for (int h = 0; h < 24; ++h) hours.push_back((h < 10 ? "0" : "") + std::to_string(h) + ":00");
    return hours;
}

class AppointmentHourRowTest : public AppointmentTest {};

TEST_F(AppointmentHourRowTest, EveryAppointmentStandsUnderTheWallClockHourItsStartShows) {
    // Instants are given in GMT; the device's zone reads them.
    const struct {
        const char* name;
        const char* zone;
        const char* day;  // the day key
        std::vector<std::pair<const char*, const char*>> starts;  // GMT start -> the row it stands in
    } cases[] = {
        {"an ordinary day", "GMT", "2026-03-12", {{"2026-03-12 10:00:00", "10:00"}, {"2026-03-12 23:59:00", "23:00"},
                                                  {"2026-03-12 00:00:00", "00:00"}, {"2026-03-13 00:00:00", ""}}},
        // 03:00 EET jumps to 04:00 EEST: the day has 23 hours.
        {"spring forward", "Europe/Athens", "2026-03-29",
         {{"2026-03-28 22:30:00", "00:00"}, {"2026-03-29 00:30:00", "02:00"}, {"2026-03-29 01:30:00", "04:00"},
          {"2026-03-29 20:15:00", "23:00"}}},
        // 04:00 EEST falls back to 03:00 EET: the day has 25 hours and 03:30 twice.
        {"fall back", "Europe/Athens", "2026-10-25",
         {{"2026-10-25 00:30:00", "03:00"}, {"2026-10-25 01:30:00", "03:00"}, {"2026-10-25 02:30:00", "04:00"},
          {"2026-10-25 21:30:00", "23:00"}, {"2026-10-25 22:10:00", ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ns::TimeZone::setDefaultTimeZone(*ns::TimeZone::named(c.zone));
        std::vector<std::shared_ptr<Agd>> records;
        for (const auto& [start, row] : c.starts) records.push_back(agdAt(std::int64_t(records.size() + 1), apptest::gmt(start), 30));
        const auto day = apptest::gmt(std::string(c.day) + " 00:00:00");
        const auto rows = DayView::hourRowsForDay(day, records, nullptr);
        EXPECT_EQ(titles(rows), allHours());
        for (std::size_t i = 0; i < records.size(); ++i) {
            SCOPED_TRACE(c.starts[i].first);
            EXPECT_EQ(rowOf(rows, records[i]), c.starts[i].second);
        }
        // Each row starts at its own wall-clock hour of the day (the skipped 03:00 at the first instant after it).
        for (int h : {0, 2, 4, 12, 23}) {
            SCOPED_TRACE(h);
            ASSERT_TRUE(rows[std::size_t(h)]->selectedDate());
            const auto parts = ns::Calendar().components(*rows[std::size_t(h)]->selectedDate());
            EXPECT_EQ(parts.hour, h);
            EXPECT_EQ(UserAgendaMethods::dayKeyForDate(*rows[std::size_t(h)]->selectedDate()), day);
        }
    }
}

TEST_F(AppointmentHourRowTest, TheAppointmentBeingBookedStandsFirstInPlaceOfItsStoredCopy) {
    const ns::Date day = apptest::gmt("2026-03-12 00:00:00");
    auto stored = agdAt(7, apptest::gmt("2026-03-12 10:00:00"), 90);
    auto other = agdAt(8, apptest::gmt("2026-03-12 10:15:00"), 30);
    auto editing = agdAt(7, apptest::gmt("2026-03-12 10:20:00"), 30);  // the same key, moved in the form
    const auto rows = DayView::hourRowsForDay(day, {stored, other}, editing);
    const auto tenOClock = rows[10]->itemObject().array().front().array();
    ASSERT_EQ(tenOClock.size(), 2u);
    EXPECT_EQ(tenOClock[0].objectAs<Agd>(), editing);
    EXPECT_EQ(tenOClock[1].objectAs<Agd>(), other);
    EXPECT_EQ(rowOf(rows, stored), "");
    // A booked appointment of another day, or without times, is not listed.
    auto elsewhere = agdAt(9, apptest::gmt("2026-03-13 10:00:00"), 30);
    EXPECT_EQ(rowOf(DayView::hourRowsForDay(day, {other}, elsewhere), elsewhere), "");
}

TEST_F(AppointmentHourRowTest, AnEmptyHourIs73HighAndOneOfThreeAppointments203) {
    const ns::Date day = apptest::gmt("2026-03-12 00:00:00");
    auto long90 = agdAt(1, apptest::gmt("2026-03-12 10:00:00"), 90);
    std::vector<std::shared_ptr<Agd>> records{long90};
    for (int i = 0; i < 3; ++i) records.push_back(agdAt(2 + i, apptest::gmt("2026-03-12 12:00:00").addingTimeInterval(i * 900), 30));
    const auto rows = DayView::hourRowsForDay(day, records, nullptr);
    EXPECT_EQ(rowOf(rows, long90), "10:00") << "only in the row of its start";
    EXPECT_EQ(Row::heightForItem(*rows[10]), 73);
    EXPECT_EQ(Row::heightForItem(*rows[11]), 73);
    EXPECT_EQ(Row::heightForItem(*rows[12]), 203);
}

TEST_F(AppointmentHourRowTest, ADayChangeKeepsTheTimesOrFallsBackToTheCurrentHour) {
    clock->setNow(apptest::gmt("2026-03-10 14:37:00"));
    const auto day = apptest::gmt("2026-03-13 00:00:00");
    const struct {
        const char* name;
        std::optional<const char*> from, to;
        const char* start;
        const char* finish;
    } cases[] = {
        {"on the day: kept", "2026-03-13 09:10:00", "2026-03-13 09:40:00", "2026-03-13 09:10:00", "2026-03-13 09:40:00"},
        {"another day: moved", "2026-03-03 09:00:00", "2026-03-03 10:00:00", "2026-03-13 09:00:00", "2026-03-13 10:00:00"},
        {"no times: the current hour", std::nullopt, std::nullopt, "2026-03-13 14:00:00", "2026-03-13 15:00:00"},
        {"inverted: the current hour", "2026-03-13 11:00:00", "2026-03-13 10:00:00", "2026-03-13 14:00:00",
         "2026-03-13 15:00:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto at = [](std::optional<const char*> text) {
            return text ? std::optional<ns::Date>(apptest::gmt(*text)) : std::nullopt;
        };
        auto interval = DayView::getValidIntervalForGMTDate(day, at(c.from), at(c.to));
        ASSERT_TRUE(interval && interval->size() == 2);
        EXPECT_EQ(DateTimeMethods::getDateTimeStringFromDate((*interval)[0]), c.start);
        EXPECT_EQ(DateTimeMethods::getDateTimeStringFromDate((*interval)[1]), c.finish);
    }
    EXPECT_FALSE(DayView::getValidIntervalForGMTDate(std::nullopt, std::nullopt, std::nullopt));

    // In the day's last hour the current hour ends at the day's last minute: never before its start.
    clock->setNow(apptest::gmt("2026-03-10 23:37:00"));
    auto late = DayView::getValidIntervalForGMTDate(day, std::nullopt, std::nullopt);
    ASSERT_TRUE(late && late->size() == 2);
    EXPECT_EQ(DateTimeMethods::getDateTimeStringFromDate((*late)[0]), "2026-03-13 23:00:00");
    EXPECT_EQ(DateTimeMethods::getDateTimeStringFromDate((*late)[1]), "2026-03-13 23:59:00");
}

class AppointmentDragTest : public AppointmentTest {
protected:
    std::shared_ptr<AppointmentScreen> openForCustomer(const std::shared_ptr<Agd>& pending = nullptr) {
        auto customer = Customer::initWithCustomer("C1");
        return open([&](AppointmentScreen& s) {
            if (pending) {
                s.setCustomerAgd(pending);
                return;
            }
            s.setListCustomer(customer);
            s.setCustomerCode("C1");
            s.setActivityCode("APP");
            s.setInitialDate(apptest::gmt("2026-03-12 00:00:00"));
        });
    }
    std::string formTime(AppointmentScreen& screen, const char* column) {
        return timeText(screen.customerAppointmentEditViewController()->customerAt()->valueForKey(column));
    }
    // Scrolls the day table so that the hour's row is at its top.
    void hourAtTop(AppointmentScreen& screen, int hour) {
        auto table = dayTable(screen);
        ASSERT_TRUE(table);
        table->setContentOffset({0, table->rectForRowAtIndexPath(ns::IndexPath::forRow(hour, 0)).origin.y}, false);
        settle();
    }
};

TEST_F(AppointmentDragTest, ABoxDraggedFrom10To14ScrollsTheDayAndTakesTheNewHour) {
    auto screen = openForCustomer();
    ASSERT_TRUE(screen);
    tapHour(*screen, 10);
    ASSERT_EQ(formTime(*screen, "start"), "2026-03-12 10:00:00");
    // 07:00 at the top: the 14:00 row lies just below the visible part of the day.
    hourAtTop(*screen, 7);
    auto table = dayTable(*screen);
    auto row = std::dynamic_pointer_cast<Row>(table->cellForRowAtIndexPath(ns::IndexPath::forRow(10, 0)));
    ASSERT_TRUE(row);
    auto box = currentBox(*row);
    ASSERT_TRUE(box) << "the booked appointment's box in its hour";

    const ui::Point start = inWindow(*box, box->bounds().center());
    auto touch = ui::EventInjector::touchDown(*win.window, start);
    ui::EventInjector::wait(0.6);
    ASSERT_TRUE(Row::isDragging());
    EXPECT_EQ(table->tag(), Row::kDraggingTag);
    ui::EventInjector::wait(0.3);
    EXPECT_TRUE(hoursShowing(*screen, screen->customerAgd()) == std::vector<std::string>{"10:00"});
    EXPECT_FALSE(currentBox(*row)) << "the box left its hour while it floats";

    // Down to the bottom edge of the day table, then held there while the table scrolls under the finger.
    const ui::Point bottom = inWindow(*table, {table->bounds().size.width / 2,
                                               table->contentOffset().y + table->bounds().size.height - 12});
    for (int step = 1; step <= 4; ++step)
        ui::EventInjector::touchMove(*win.window, touch, {start.x, start.y + (bottom.y - start.y) * step / 4});
    const double third = Row::dragSnapshotView()->frame().size.height / 3;
    int scrolls = 0;
    for (int i = 0; i < 40; ++i) {
        const ui::Point finger = table->convertPointFromView({start.x, bottom.y}, win.window.get());
        auto under = table->indexPathForRowAtPoint(finger);
        if (under && under->row == 14) break;
        const double before = table->contentOffset().y;
        ui::EventInjector::touchMove(*win.window, touch, {start.x, bottom.y + (i % 2 ? 0.5 : 0)});
        EXPECT_NEAR(table->contentOffset().y - before, third, 0.01) << "a third of the snapshot each move";
        ++scrolls;
    }
    EXPECT_GT(scrolls, 0) << "the 14:00 row came up under the finger";
    auto target = Row::dragTargetCell();
    ASSERT_TRUE(target);
    EXPECT_EQ(target->appointmentItem()->title(), "14:00") << "the row under the finger is the target";
    ui::EventInjector::touchUp(*win.window, touch);
    settle();

    EXPECT_FALSE(Row::isDragging());
    EXPECT_EQ(table->tag(), 0);
    EXPECT_EQ(formTime(*screen, "start"), "2026-03-12 14:00:00");
    EXPECT_EQ(formTime(*screen, "finish"), "2026-03-12 15:00:00");
    EXPECT_EQ(hoursShowing(*screen, screen->customerAgd()), (std::vector<std::string>{"14:00"}));
}

TEST_F(AppointmentDragTest, ABoxReleasedOnItsOwnHourTakesTheWholeHour) {
    auto pending = saveAppointment("2026-03-12 10:30:00", "2026-03-12 10:45:00");
    auto other = saveAppointment("2026-03-12 10:00:00", "2026-03-12 10:15:00");
    auto screen = openForCustomer(pending);
    ASSERT_TRUE(screen);
    hourAtTop(*screen, 10);
    auto table = dayTable(*screen);
    auto row = std::dynamic_pointer_cast<Row>(table->cellForRowAtIndexPath(ns::IndexPath::forRow(10, 0)));
    ASSERT_TRUE(row);
    ASSERT_EQ(row->detailTableView()->visibleCells().size(), 2u);

    // A long press on the other customer's appointment starts nothing.
    std::shared_ptr<Row> otherBox;
    for (const auto& cell : row->detailTableView()->visibleCells())
        if (auto b = std::dynamic_pointer_cast<Row>(cell); b && !b->isCurrentAgd()) otherBox = b;
    ASSERT_TRUE(otherBox);
    ui::EventInjector::longPress(*win.window, inWindow(*otherBox, otherBox->bounds().center()), 0.8);
    settle();
    EXPECT_FALSE(Row::isDragging());
    EXPECT_EQ(table->tag(), 0);
    EXPECT_EQ(formTime(*screen, "start"), "2026-03-12 10:30:00");

    auto box = currentBox(*row);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->rightButton(), nullptr) << "tablets have no right button";
    ui::EventInjector::longPress(*win.window, inWindow(*box, box->bounds().center()), 0.8);
    settle();
    EXPECT_EQ(formTime(*screen, "start"), "2026-03-12 10:00:00");
    EXPECT_EQ(formTime(*screen, "finish"), "2026-03-12 11:00:00");
    (void)other;
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
