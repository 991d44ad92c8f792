// The appointments page by hour, shown in a host that plays the agenda screen: the 24 hour headers of a day (also
// on the days the clocks change in Europe/Athens), the hour each appointment stands under, the hour the list opens
// at (whether or not manual refresh is allowed) and keeps from day to day, booking from an hour's long press, from
// the calendar's and from the add menu, and the in-place refresh of an appointment's row.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AgendaPagesTestSupport.h"
#include "ModelDataPicker/ModelDataPickerObject.h"
#include "SlideMenu/SlideMenuView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVTableView.h"
#include "agenda/engine/AgendaEngineSupport.h"
#include "agenda/appointments/CustomerAppointmentViewController.h"
#include "agenda/main/AgendaAppointmentTableHeaderView.h"
#include "records/At.h"
#include "ui/Storyboard.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace agendapages;
using Page = AgendaAppointmentViewController;

// An instant from its UTC reading "yyyy-MM-dd HH:mm".
ns::Date utc(const std::string& text) {
    // The texts in the tables stop at the minutes, so the seconds are added here: "2025-03-03
    // 08:00" is read as 08:00:00 UTC, whatever zone a test has set.
    return GlobalFormatters::dbDateTimeGMTFormatter()->dateFromString(text + ":00").value();
}

class AgendaAppointmentPageTest : public AgendaPagesTest {
protected:
    AgendaAppointmentPageTest() : AgendaPagesTest("agenda-pages") {}
    void SetUp() override {
        AgendaPagesTest::SetUp();
        // With GMT as the default, seconds added to a day's midnight read directly as the time of
        // day: 11 * 3600 is 11:00. The test of the clock changes replaces this zone case by case.
        ns::TimeZone::setDefaultTimeZone(ns::TimeZone::gmt());
    }
    std::shared_ptr<Page> show(const testsupport::ScreenForm& form = testsupport::kScreenForms[1]) {
        // The page reads its appointments from the fixture's days object, so a test fills that
        // before it selects a day.
        return showPage<Page>("ZV", form, days);
    }
    std::shared_ptr<Page> appointments() { return std::static_pointer_cast<Page>(page); }
    static std::shared_ptr<Item> at(const ns::Date& start, const std::string& title) {
        auto made = item(title);
        // The start time decides under which hour the page puts the item; the title plays no part
        // in it.
        made->setStartDate(start);
        return made;
    }
    // The hour header's text of each section of the current table.
    std::vector<std::string> headerTexts() {
        std::vector<std::string> texts;
        auto table = detailTable();
        // Without a table the list is empty, so a comparison with the 24 expected texts fails
        // cleanly instead of ending in a null access.
        if (!table) return texts;
        for (std::int64_t s = 0; s < table->numberOfSections(); ++s) {
            // The page is asked for the header directly, as the table would ask, so hours scrolled
            // out of view are covered too.
            auto header = std::dynamic_pointer_cast<AgendaAppointmentTableHeaderView>(
                page->tableViewViewForHeaderInSection(*table, s));
            // A missing header or label leaves a "?" in its place, which keeps the later hours at
            // their index and shows where the gap is.
            texts.push_back(header && header->hourLabel() ? header->hourLabel()->text() : "?");
        }
        return texts;
    }
    static std::vector<std::string> wallClockHours() {
        std::vector<std::string> texts;
        // Hours below ten get a leading zero: 9 gives "09:00" and 10 gives "10:00".
        for (int h = 0; h < 24; ++h) texts.push_back((h < 10 ? "0" : "") + std::to_string(h) + ":00");
        return texts;
    }
    // The top of the hour's header, as far as the table can scroll.
    static double topOfHour(ui::TableView& table, std::int64_t hour) {
        // A table cannot scroll past its content's height less its own. With 24 headers of 38 and
        // no rows the content is 912; in a table 600 high the limit is 312, so hour 5 is reached
        // at 190 but hour 23, at 874, stops at 312.
        return std::min(table.rectForHeaderInSection(hour).minY(),
                        table.contentSize().height - table.bounds().height());
    }

    std::shared_ptr<FixedDays> days = std::make_shared<FixedDays>();
};

TEST_F(AgendaAppointmentPageTest, ADayWithoutAppointmentsShowsItsTwentyFourHours) {
    auto shown = show();
    // The page is shown but has no day yet, and the hours depend on the day.
    EXPECT_FALSE(shown->getHoursArray()) << "no hours before a day is selected";
    selectDay("2025-03-03");
    ASSERT_EQ(shown->hoursSectionArray().size(), 24u);
    ASSERT_EQ(shown->detailSectionsArray().size(), 24u);
    EXPECT_EQ(headerTexts(), wallClockHours());
    auto table = detailTable();
    ASSERT_TRUE(table);
    EXPECT_DOUBLE_EQ(shown->tableViewHeightForHeaderInSection(*table, 5), 38);
    EXPECT_LT(table->noResultsLabel()->alpha(), 0.01) << "empty hours are no empty list";
    // Each hour runs to the next one's start; the last to the next day's midnight.
    EXPECT_EQ(shown->hoursSectionArray()[0][0], day("2025-03-03"));
    EXPECT_EQ(shown->hoursSectionArray()[23][1], day("2025-03-04"));
    // A header beyond the hours shows none.
    auto beyond =
        std::dynamic_pointer_cast<AgendaAppointmentTableHeaderView>(shown->tableViewViewForHeaderInSection(*table, 30));
    ASSERT_TRUE(beyond);
    // There are 24 slots, so section 30 must not be used as an index into them. The page still
    // hands out a header, with no dates and no text.
    EXPECT_TRUE(beyond->datesArray().empty());
    EXPECT_EQ(beyond->hourLabel()->text(), "");
}

TEST_F(AgendaAppointmentPageTest, EachAppointmentStandsUnderTheHourItsStartShows) {
    struct Expected {
        const char* start;  // UTC
        int hour;           // on the device's clock; -1: not on the day
    };
    // Athens is two hours ahead of UTC in winter. On 3 March, 22:00 UTC of the day before is 00:00
    // and belongs to hour 0, while 21:59 is 23:59 of 2 March and is off the day. The cases sit on
    // both edges of the day for this reason.
    const struct {
        const char* name;
        const char* zone;
        const char* day;
        std::vector<Expected> appointments;
    } cases[] = {
        {"an ordinary day in Athens",
         "Europe/Athens",
         "2025-03-03",
         {{"2025-03-02 22:00", 0},
          {"2025-03-03 08:00", 10},
          {"2025-03-03 21:59", 23},
          {"2025-03-03 22:00", -1},
          {"2025-03-02 21:59", -1}}},
        // 03:00 does not exist: the clocks go from 02:59 to 04:00.
        {"the day the clocks go forward",
         "Europe/Athens",
         "2025-03-30",
         {{"2025-03-29 22:30", 0},
          {"2025-03-30 00:30", 2},
          {"2025-03-30 01:00", 4},
          {"2025-03-30 01:30", 4},
          {"2025-03-30 14:15", 17},
          {"2025-03-30 20:59", 23},
          {"2025-03-30 21:00", -1}}},
        // 03:00 to 03:59 happens twice.
        {"the day the clocks go back",
         "Europe/Athens",
         "2025-10-26",
         {{"2025-10-25 21:00", 0},
          {"2025-10-25 23:59", 2},
          {"2025-10-26 00:30", 3},
          {"2025-10-26 01:30", 3},
          {"2025-10-26 02:10", 4},
          {"2025-10-26 21:59", 23},
          {"2025-10-26 22:00", -1}}},
        {"an ordinary day in GMT",
         "GMT",
         "2025-03-03",
         {{"2025-03-03 10:00", 10}, {"2025-03-03 23:59", 23}, {"2025-03-04 00:00", -1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The zone is set before the day's key, the items and the page are made, so that all of
        // them are worked out under the zone of the case.
        useZone(c.zone);
        days->days.clear();
        Item::Items items;
        for (const Expected& e : c.appointments) items.push_back(at(utc(e.start), e.start));
        // The list handed to the page also holds the appointments marked -1. The page itself has
        // to leave them out; the source does not filter them.
        days->days[day(c.day)] = items;
        auto shown = show();
        selectDay(c.day);
        // A day of 23 or 25 hours still has 24 sections, one for each hour of the clock face.
        ASSERT_EQ(shown->detailSectionsArray().size(), 24u);
        EXPECT_EQ(headerTexts(), wallClockHours());
        for (std::size_t i = 0; i < c.appointments.size(); ++i) {
            SCOPED_TRACE(c.appointments[i].start);
            const auto path = shown->getIndexPathForCalendarItem(items[i]);
            if (c.appointments[i].hour < 0) {
                // An appointment outside the day must give no path at all, not the nearest hour.
                EXPECT_FALSE(path);
            } else {
                ASSERT_TRUE(path);
                // The section is the hour the clock shows, not the hours passed since midnight. On
                // 30 March, 01:00 UTC is three hours after midnight but reads 04:00, so it is
                // section 4. On 26 October, 00:30 and 01:30 UTC both read 03:30 and share section
                // 3.
                EXPECT_EQ(path->section, c.appointments[i].hour);
            }
        }
        // Every hour's slot is an hour or more and follows the one before.
        const auto& hours = shown->hoursSectionArray();
        for (std::size_t h = 0; h < hours.size(); ++h) {
            // At least an hour, not exactly one: when the clocks go back, 24 slots have to cover
            // 25 hours.
            EXPECT_GE(hours[h][1].timeIntervalSinceDate(hours[h][0]), 3600) << h;
            if (h > 0) {
                // Equal starts are allowed. When the clocks go forward, hour 3 has no time of its
                // own, and a slot that must still last an hour may begin together with its
                // neighbour.
                EXPECT_GE(hours[h][0].timeIntervalSinceDate(hours[h - 1][0]), 0) << h;
            }
        }
    }
}

TEST_F(AgendaAppointmentPageTest, TheListOpensAtTheCurrentHourWhetherOrNotManualRefreshIsAllowed) {
    const struct {
        const char* name;
        bool manual;
        double secondsAfterMidnight;
        std::int64_t hour;
    } cases[] = {
        {"14:27 without manual refresh", false, 14 * 3600 + 27 * 60, 14},
        {"14:27 with manual refresh", true, 14 * 3600 + 27 * 60, 14},
        {"10:00:30", false, 10 * 3600 + 30, 10},
        {"23:50, as far as the list scrolls", false, 23 * 3600 + 50 * 60, 23},
    };
    for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(form.name) + " " + c.name);
            setManualRefresh(c.manual);
            // The clock is set before the page is shown. For 14:27 the offset is 14 * 3600 + 27 *
            // 60 = 52020 seconds, which falls in hour 14.
            clock->setNow(day("2025-03-03").addingTimeInterval(c.secondsAfterMidnight));
            show(form);
            // The selected day is two days after the clock's date, so what counts is the present
            // time of day and not whether today is shown.
            selectDay("2025-03-05");
            auto table = detailTable();
            ASSERT_TRUE(table);
            EXPECT_TRUE(table->isScrollEnabled()) << "the hours need a table that scrolls";
            // The offset must be the exact top of the hour's header, not the minute within it. For
            // 23:50 topOfHour() gives the furthest offset the table can reach.
            EXPECT_DOUBLE_EQ(table->contentOffset().y, topOfHour(*table, c.hour));
        }
    }
}

TEST_F(AgendaAppointmentPageTest, MovingToAnotherDayKeepsTheHourInView) {
    for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
        SCOPED_TRACE(form.name);
        auto shown = show(form);
        selectDay("2025-03-03");
        auto table = detailTable();
        ASSERT_TRUE(table);
        // Stops 10 points above the header of 16:00. The end of hour 15 is still visible but cut
        // off, so 16 is the first hour wholly in view.
        table->setContentOffset({0, table->rectForHeaderInSection(16).minY() - 10}, false);
        selectDay("2025-03-04");
        EXPECT_EQ(shown->lastVisibleSection(), 16) << "16:00 was the first hour wholly in view";
        // The table is fetched again after the change of day, because the page may show another
        // one than before.
        auto next = detailTable();
        ASSERT_TRUE(next);
        // The hour is kept, not the raw offset: the new day opens exactly at the top of 16:00,
        // without the 10 points left above it earlier.
        EXPECT_DOUBLE_EQ(next->contentOffset().y, topOfHour(*next, 16));
    }
}

TEST_F(AgendaAppointmentPageTest, ALongPressBooksTheHourOnlyWhenThereIsOneAppointmentType) {
    auto shown = show();
    selectDay("2025-03-05");
    auto menu = shown->addMenuView();
    ASSERT_TRUE(menu);
    // These entries have a translation key but no activity object, which is why the booking
    // further down is expected with an empty activity code.
    auto type = [](const char* key) {
        auto entry = std::make_shared<ModelDataPickerObject>();
        entry->setTranslationKey(key);
        return entry;
    };
    auto table = detailTable();
    ASSERT_TRUE(table);
    auto pressHour = [&](std::int64_t hour) {
        // Brings the hour to the top of the table and lets it settle, so that its header is on
        // screen and can receive the press.
        table->setContentOffset({0, table->rectForHeaderInSection(hour).minY()}, false);
        settle();
        auto header = table->headerViewForSection(hour);
        // An assertion in this lambda leaves the lambda alone. The failure is recorded and the
        // test goes on to its checks of the log.
        ASSERT_TRUE(header);
        ui::EventInjector::longPress(*screens.window, header->convertPointToView(header->bounds().center(), nullptr),
                                     0.4);
        settle();
    };
    const struct {
        const char* name;
        std::vector<const char*> types;
        bool opens;
    } cases[] = {
        {"one type", {"labelAppointment"}, true},
        {"three types", {"labelAppointment", "labelPhoneCall", "labelFutureCall"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SlideMenuView::Entries entries;
        for (const char* key : c.types) entries.push_back(type(key));
        // The cases share one page and one menu, so the entries of the previous case are removed
        // before the new ones are added.
        menu->removeAllMenuObjects();
        menu->addMenuObjects(entries, 0);
        openedAppointments().clear();
        pressHour(11);
        // The second way to book, from the calendar, follows the hour's press with another date,
        // so the two entries in the log can be told apart.
        shown->agendaMainViewControllerAddActionSelectedForDate(*host, day("2025-03-07"));
        if (!c.opens) {
            // With three types neither way may open anything, since the press does not say which
            // type is meant.
            EXPECT_TRUE(openedAppointments().empty());
            continue;
        }
        ASSERT_EQ(openedAppointments().size(), 2u);
        const OpenedAppointment& hour = openedAppointments()[0];
        EXPECT_TRUE(hour.presented);
        EXPECT_EQ(hour.initialDate, day("2025-03-05"));
        // The press hands over the start and end of its hour, 11:00 and 12:00, beside the day
        // itself.
        EXPECT_EQ(hour.datesArray, (std::vector<ns::Date>{day("2025-03-05").addingTimeInterval(11 * 3600),
                                                          day("2025-03-05").addingTimeInterval(12 * 3600)}));
        EXPECT_EQ(hour.activityCode, "");
        const OpenedAppointment& calendarDay = openedAppointments()[1];
        EXPECT_EQ(calendarDay.initialDate, day("2025-03-07"));
        // A day pressed in the calendar has no hour, so the screen gets the date alone.
        EXPECT_TRUE(calendarDay.datesArray.empty());
    }
}

TEST_F(AgendaAppointmentPageTest, TheAddMenuBooksItsAppointmentTypeAndNothingOpensWithoutTheScreen) {
    auto shown = show();
    selectDay("2025-03-05");
    auto menu = shown->addMenuView();
    ASSERT_TRUE(menu);
    auto activity = std::make_shared<ModelDataPickerObject>();
    activity->setValueForKey(ns::Value("CAPP"), "code");
    auto entry = std::make_shared<ModelDataPickerObject>();
    // The entry carries its activity one level down, as the first element of an array in its
    // object. The code "CAPP" must be found there, since the entry itself has none.
    entry->setObject(ns::Value(ns::Array{ns::Value(std::static_pointer_cast<ns::Object>(activity))}));
    shown->slideMenuViewDidSelectMenuObject(*menu, entry);
    ASSERT_EQ(openedAppointments().size(), 1u);
    EXPECT_EQ(openedAppointments()[0].activityCode, "CAPP");
    // The add menu gives no date of its own, so the booking takes the day selected on the page.
    EXPECT_EQ(openedAppointments()[0].initialDate, day("2025-03-05"));
    EXPECT_TRUE(openedAppointments()[0].datesArray.empty());

    // Without the appointment screen's class: its scene of the customers' storyboard, else nothing.
    ns::Class::restoreRegistrations(registrationsBefore);
    // Restoring the registrations also removes the host's class, so that one is registered again.
    PageHost::staticClass().registerUnderItsName();
    // The rest of the test assumes that no class goes by this name. If one does, there is nothing
    // to fall back from and the test is skipped.
    if (ns::Class::named(CustomerAppointmentScreenInterface::kClassName)) GTEST_SKIP() << "the program has one";
    const bool shippedScene = ui::Storyboard::storyboardWithName(Page::kAppointmentStoryboard) &&
                              ui::Storyboard::storyboardWithName(Page::kAppointmentStoryboard)
                                  ->instantiateViewControllerWithIdentifier(Page::kAppointmentSceneIdentifier);
    if (shippedScene) GTEST_SKIP() << "the program has its scene";
    openedAppointments().clear();
    shown->slideMenuViewDidSelectMenuObject(*menu, entry);
    shown->agendaMainViewControllerAddActionSelectedForDate(*host, day("2025-03-07"));
    // With neither class nor scene, both the menu and the calendar must do nothing, without
    // failing.
    EXPECT_TRUE(openedAppointments().empty());
    ui::Storyboard::registerViewController(Page::kAppointmentStoryboard, Page::kAppointmentSceneIdentifier, [] {
        // The factory adds the log entry itself, and the checks below read what the screen was
        // given from it.
        openedAppointments().emplace_back();
        return ZOVViewController::create<StandInAppointmentScreen>();
    });
    shown->slideMenuViewDidSelectMenuObject(*menu, entry);
    // The scene's registration outlives the test's objects, so it is taken back here. This comes
    // before the assertions, which could otherwise leave the test early with the scene still
    // registered.
    ui::Storyboard::registerViewController(Page::kAppointmentStoryboard, Page::kAppointmentSceneIdentifier, nullptr);
    ASSERT_EQ(openedAppointments().size(), 1u);
    EXPECT_TRUE(openedAppointments()[0].presented);
    EXPECT_EQ(openedAppointments()[0].activityCode, "CAPP");
}

// The appointment screen's class opens none on phones: the add menu and the long presses open nothing there, and
// the screen's storyboard scene (the tablet's layout) is not taken in its place.
TEST_F(AgendaAppointmentPageTest, OnAPhoneNeitherTheClassNorItsSceneOpensAnAppointmentScreen) {
    auto shown = show(testsupport::kScreenForms[0]);
    // Both the class and the scene are registered first. Otherwise an empty screen at the end
    // might just mean that there was nothing to open.
    CustomerAppointmentViewController::staticClass().registerUnderItsName();
    CustomerAppointmentViewController::registerStoryboardScene();
    ASSERT_TRUE(ui::Storyboard::storyboardWithName(Page::kAppointmentStoryboard) &&
                ui::Storyboard::storyboardWithName(Page::kAppointmentStoryboard)
                    ->instantiateViewControllerWithIdentifier(Page::kAppointmentSceneIdentifier))
        << "the scene is there to be taken";
    selectDay("2025-03-05");
    auto menu = shown->addMenuView();
    ASSERT_TRUE(menu);
    auto activity = std::make_shared<ModelDataPickerObject>();
    activity->setValueForKey(ns::Value("CAPP"), "code");
    auto entry = std::make_shared<ModelDataPickerObject>();
    entry->setObject(ns::Value(ns::Array{ns::Value(std::static_pointer_cast<ns::Object>(activity))}));
    menu->removeAllMenuObjects();
    // One entry is put in the menu on purpose: with a single type a long press would book, so the
    // menu's content cannot be what stops it here.
    menu->addMenuObjects({entry}, 0);
    shown->slideMenuViewDidSelectMenuObject(*menu, entry);
    // The three ways to book are tried in turn: the menu above, the calendar here and the press on
    // 11:00 below.
    shown->agendaMainViewControllerAddActionSelectedForDate(*host, day("2025-03-07"));
    auto table = detailTable();
    ASSERT_TRUE(table);
    table->setContentOffset({0, table->rectForHeaderInSection(11).minY()}, false);
    settle();
    auto header = table->headerViewForSection(11);
    ASSERT_TRUE(header);
    ui::EventInjector::longPress(*screens.window, header->convertPointToView(header->bounds().center(), nullptr), 0.4);
    settle();
    EXPECT_FALSE(screens.window->rootViewController()->presentedViewController())
        << "nothing is presented over the agenda";
}

TEST_F(AgendaAppointmentPageTest, OnlyAnAppointmentWhoseTimeStaysIsRefreshedInPlace) {
    auto agd = storedAgd(501, "C1", "2025-03-05 09:30:00");
    ASSERT_TRUE(agd);
    auto row = item("09:30 Maria Kosta");
    row->setItemObject(ns::Value(agd));
    // The item's start is taken from the record through the same conversion the agenda uses, so
    // the two agree until the test moves one of them.
    row->setStartDate(agendaengine::agendaDate(agd->startDate()));
    // Deliberately different from the 0 that a pending appointment has, so that the refresh leaves
    // a visible trace.
    row->setStatus(1);
    days->days[day("2025-03-05")] = {row};
    auto shown = show();
    selectDay("2025-03-05");
    ASSERT_TRUE(shown->getIndexPathForCalendarItem(row));
    auto table = detailTable();
    ASSERT_TRUE(table);
    // Scrolls to hour 9, where the appointment of 09:30 stands, so that its row is in view when
    // the refresh is asked for.
    table->setContentOffset({0, table->rectForHeaderInSection(9).minY()}, false);
    settle();

    // Only its status changed (still pending): refreshed in place, its status follows.
    EXPECT_FALSE(shown->agendaMainViewControllerShouldUpdateCurrentViewForObject(*host, ns::Value(agd)));
    // False above means that no rebuild is needed, and the item's change from 1 to 0 shows that
    // the page did update it instead of merely ignoring the call.
    EXPECT_EQ(row->status(), 0) << "a pending appointment's item has status 0";
    // Its start moved: the page must be rebuilt (the appointment changes hour).
    agd->startAt()->setStart(ns::Value(day("2025-03-05").addingTimeInterval(15 * 3600)));
    // The record now starts at 15:00 while the item still says 09:30. A refresh in place would
    // leave it under hour 9 and not 15, so the answer must be true.
    EXPECT_TRUE(shown->agendaMainViewControllerShouldUpdateCurrentViewForObject(*host, ns::Value(agd)));
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
