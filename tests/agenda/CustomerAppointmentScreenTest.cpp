// The customer appointment screen as a store employee books with it on a tablet: a new appointment opened on the day
// view or month first, a tap on an hour that sets the form's times, another day picked in the week strip, a pending
// appointment moved and edited, a drag of the appointment's box from one hour to another with the day table
// scrolling under the finger, and the saves reaching the database file with their stamps and change-log rows. On a
// phone no appointment screen opens. Pictures of the screen, its month calendar and a box held mid-drag, in both
// skins, are held to the screen audit; they are left under build/screens/agenda-appointments/.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AppointmentScreenTestSupport.h"
#include "EditTableViewController/EditTableViewItem.h"
#include "Methods/DateTimeMethods.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "agenda/calendar/CalendarCollectionView.h"
#include "agenda/calendar/CalendarViewController.h"
#include "Categories/NSStringTranslationAdditions.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "records/Activity.h"
#include "records/Customer.h"
#include "ui/Device.h"
#include "ui/ImageView.h"
#include "agenda/main/UsersSelectionView.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace appointmenttest;

class CustomerAppointmentScreenTest : public AppointmentTest {
protected:
    // A new appointment of type APP for C1, on the day view of 2026-03-12 unless told otherwise.
    // With monthFirst the general setting "openMonthCalendarInNewAppointment" is on, as the screen copied it.
    std::shared_ptr<AppointmentScreen> openNew(bool withDay = true, bool monthFirst = false, const char* skin = "ZV") {
        auto customer = Customer::initWithCustomer("C1");
        return open(
            [&](AppointmentScreen& s) {
                s.setListCustomer(customer);
                s.setCustomerCode("C1");
                s.setActivityCode("APP");
                if (withDay) s.setInitialDate(apptest::gmt("2026-03-12 00:00:00"));
                s.setOpenMonthCalendarInNewAppointment(monthFirst);
            },
            skin);
    }
    std::shared_ptr<CustomerActivityEditViewController> editor(AppointmentScreen& screen) {
        return screen.hasEditor() ? screen.customerAppointmentEditViewController() : nullptr;
    }
    static bool saveEnabled(AppointmentScreen& screen) {
        return screen.zovNavigationItem()->isRightBarButtonEnabledAtIndex(0);
    }
    std::string editorTime(AppointmentScreen& screen, const char* column) {
        auto form = editor(screen);
        return form ? timeText(form->customerAt()->valueForKey(column)) : "no editor";
    }
};

TEST_F(CustomerAppointmentScreenTest, ANewAppointmentOpensOnTheDayAndATappedHourSetsTheFormsTimes) {
    auto screen = openNew();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->titleKey(), "labelAppointmentNew");
    ASSERT_TRUE(screen->hasActiveAppointments());
    auto day = screen->activeAppointmentsViewController();
    EXPECT_EQ(day->selectedDate(), apptest::gmt("2026-03-12 00:00:00"));
    EXPECT_EQ(screen->customerAgd(), editor(*screen)->customerAgd()) << "the day view holds the appointment booked";

    tapHour(*screen, 14);
    EXPECT_EQ(editorTime(*screen, "start"), "2026-03-12 14:00:00");
    EXPECT_EQ(editorTime(*screen, "finish"), "2026-03-12 15:00:00");
    EXPECT_EQ(screen->selectedDateLabel()->text(),
              GlobalFormatters::displayDateFormatter()->stringFromDate(apptest::gmt("2026-03-12 14:00:00")));
    EXPECT_TRUE(saveEnabled(*screen));
    EXPECT_EQ(hoursShowing(*screen, screen->customerAgd()), (std::vector<std::string>{"14:00"}));

    // Saved by the form: the start activity and the entry, stamped, each with its change-log row.
    screen->didDoneButtonTapped(nullptr);
    settle();
    EXPECT_FALSE(containedOver(host)) << "the save closed the screen";
    const auto at = row("SELECT atid, pda, start, finish, curdate, curuser FROM at WHERE customer = 'C1' AND "
                        "activity = 'APP'");
    ASSERT_FALSE(at.empty());
    EXPECT_EQ(at.at("start"), "2026-03-12 14:00:00");
    EXPECT_EQ(at.at("finish"), "2026-03-12 15:00:00");
    EXPECT_EQ(at.at("curuser"), "U1");
    EXPECT_NE(at.at("curdate"), "NULL");
    const auto agd = row("SELECT codeid, insdate, curdate FROM agd WHERE start_atid = " + at.at("atid") +
                         " AND pda = '" + at.at("pda") + "'");
    ASSERT_FALSE(agd.empty());
    EXPECT_EQ(agd.at("insdate").substr(0, 10), "2026-03-12");
    EXPECT_NE(agd.at("curdate"), "NULL");
    EXPECT_EQ(number("SELECT COUNT(*) FROM at_log WHERE atid = " + at.at("atid")), 1);
    EXPECT_EQ(number("SELECT COUNT(*) FROM agd_log WHERE codeid = " + agd.at("codeid")), 1);
}

// The agenda's appointments page knows the screen only by its interface: the day and the hour's slot it hands over
// through it reach the screen.
TEST_F(CustomerAppointmentScreenTest, TheDayAndSlotHandedOverThroughTheInterfaceReachTheScreen) {
    const ns::Class* cls = ns::Class::named("CustomerAppointmentViewController");
    ASSERT_TRUE(cls);
    auto object = cls->create();
    auto* screen = dynamic_cast<AppointmentScreen*>(object.get());
    auto* interface = dynamic_cast<CustomerAppointmentScreenInterface*>(object.get());
    ASSERT_TRUE(screen && interface);
    const ns::Date dayKey = apptest::gmt("2026-03-12 00:00:00");
    const std::vector<ns::Date> slot{apptest::gmt("2026-03-12 14:00:00"), apptest::gmt("2026-03-12 15:00:00")};
    interface->setInitialDate(dayKey);
    interface->setDatesArray(slot);
    EXPECT_EQ(screen->initialDate(), dayKey);
    EXPECT_EQ(screen->datesArray(), slot);
}

// The hour handed over by the agenda's long press, without a customer yet, is the new appointment's time and shows
// its box; a named customer's form keeps its default hour, as the form does.
TEST_F(CustomerAppointmentScreenTest, TheHourOfALongPressWithoutACustomerIsTheNewAppointmentsTime) {
    const std::vector<ns::Date> slot{apptest::gmt("2026-03-12 15:00:00"), apptest::gmt("2026-03-12 16:00:00")};
    const struct {
        const char* customer;
        const char* start;
    } cases[] = {{"", "2026-03-12 15:00:00"}, {"C1", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.customer);
        auto screen = open([&](AppointmentScreen& s) {
            s.setCustomerCode(c.customer);
            s.setInitialDate(apptest::gmt("2026-03-12 00:00:00"));
            s.setDatesArray(slot);
        });
        ASSERT_TRUE(screen);
        if (c.start) {
            EXPECT_EQ(editorTime(*screen, "start"), c.start);
            EXPECT_EQ(editorTime(*screen, "finish"), "2026-03-12 16:00:00");
            EXPECT_EQ(hoursShowing(*screen, screen->customerAgd()), (std::vector<std::string>{"15:00"}));
        } else {
            EXPECT_NE(editorTime(*screen, "start"), "2026-03-12 15:00:00");
        }
        screen->didCancelButtonTapped(nullptr);
        settle();
    }
}

TEST_F(CustomerAppointmentScreenTest, MonthFirstWithoutADayAndStraightToTheDayWithOne) {
    {
        SCOPED_TRACE("no day given: the month calendar first");
        auto screen = openNew(false, true);
        ASSERT_TRUE(screen);
        EXPECT_TRUE(screen->isMonthlyCalendarVisible());
        EXPECT_FALSE(saveEnabled(*screen));
        EXPECT_FALSE(screen->hasEditor()) << "the form waits for a day";
        auto month = screen->monthlyCalendarViewController()->mainCalendarCollectionView();
        ASSERT_TRUE(month);
        auto path = month->getIndexPathForDate(apptest::gmt("2026-03-20 00:00:00"));
        ASSERT_TRUE(path);
        auto cell = static_cast<ui::CollectionView&>(*month).cellForItemAtIndexPath(*path);
        ASSERT_TRUE(cell);
        ui::EventInjector::tap(*win.window, inWindow(*cell, cell->bounds().center()));
        settle();
        EXPECT_FALSE(screen->isMonthlyCalendarVisible());
        EXPECT_TRUE(screen->isActiveAppointmentsVisible());
        EXPECT_TRUE(screen->hasEditor());
        EXPECT_EQ(screen->activeAppointmentsViewController()->selectedDate(), apptest::gmt("2026-03-20 00:00:00"));
        EXPECT_EQ(editorTime(*screen, "start").substr(0, 10), "2026-03-20");
    }
    {
        SCOPED_TRACE("Cancel before the form exists closes the screen");
        auto screen = openNew(false, true);
        ASSERT_TRUE(screen);
        ASSERT_FALSE(screen->hasEditor());
        screen->didDoneButtonTapped(nullptr);
        settle();
        EXPECT_TRUE(containedOver(host)) << "Save without a form does nothing";
        screen->didCancelButtonTapped(nullptr);
        settle();
        EXPECT_FALSE(containedOver(host));
    }
    {
        SCOPED_TRACE("a day given (from the agenda): the day view at once");
        auto screen = openNew(true, true);
        ASSERT_TRUE(screen);
        EXPECT_FALSE(screen->isMonthlyCalendarVisible());
        EXPECT_TRUE(screen->isActiveAppointmentsVisible());
        EXPECT_EQ(screen->activeAppointmentsViewController()->selectedDate(), apptest::gmt("2026-03-12 00:00:00"));
    }
}

TEST_F(CustomerAppointmentScreenTest, APendingAppointmentOpensOnItsDayAndMovesToAnotherDayKeepingItsTimes) {
    auto stored = saveAppointment("2026-03-11 10:00:00", "2026-03-11 10:30:00");
    auto screen = open([&](AppointmentScreen& s) { s.setCustomerAgd(stored); });
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->titleKey(), "labelAppointmentEditTitle");
    const std::string activity = NSStringTranslationAdditions::getLanguageTranslationForSelectedKey(
        Activity::cachedActivity("APP")->listTranslationKey().value_or("APP"));
    EXPECT_EQ(screen->title(), activity + " (Edit)");
    auto day = screen->activeAppointmentsViewController();
    EXPECT_EQ(day->selectedDate(), apptest::gmt("2026-03-11 00:00:00")) << "the entry's day";
    EXPECT_EQ(hoursShowing(*screen, stored), (std::vector<std::string>{"10:00"})) << "shown once, in its hour";

    auto week = day->weekCalendarCollectionView();
    auto path = week->getIndexPathForDate(apptest::gmt("2026-03-13 00:00:00"));
    ASSERT_TRUE(path);
    auto cell = static_cast<ui::CollectionView&>(*week).cellForItemAtIndexPath(*path);
    ASSERT_TRUE(cell);
    ui::EventInjector::tap(*win.window, inWindow(*cell, cell->bounds().center()));
    settle();
    EXPECT_EQ(day->selectedDate(), apptest::gmt("2026-03-13 00:00:00"));
    EXPECT_EQ(editorTime(*screen, "start"), "2026-03-13 10:00:00");
    EXPECT_EQ(editorTime(*screen, "finish"), "2026-03-13 10:30:00");
    EXPECT_EQ(hoursShowing(*screen, stored), (std::vector<std::string>{"10:00"})) << "on its new day";
    EXPECT_TRUE(saveEnabled(*screen));

    // Saved: the start activity and the entry move to the new day, each with its change-log row.
    const long long atLogs = number("SELECT COUNT(*) FROM at_log");
    const long long agdLogs = number("SELECT COUNT(*) FROM agd_log");
    screen->didDoneButtonTapped(nullptr);
    settle();
    EXPECT_EQ(row("SELECT start, finish FROM at WHERE atid = " + textOf(stored->start_atid()))["start"],
              "2026-03-13 10:00:00");
    EXPECT_EQ(row("SELECT insdate FROM agd WHERE codeid = " + textOf(stored->codeid()))["insdate"].substr(0, 10),
              "2026-03-13");
    EXPECT_GT(number("SELECT COUNT(*) FROM at_log"), atLogs);
    EXPECT_GT(number("SELECT COUNT(*) FROM agd_log"), agdLogs);
    EXPECT_FALSE(row("SELECT upddate FROM agd WHERE codeid = " + textOf(stored->codeid()))["upddate"].empty());
}

TEST_F(CustomerAppointmentScreenTest, TheUsersFilterChosenOnOneCalendarShowsOnTheOther) {
    // The program's users choice when it has one, else the stand-in: read and tapped as a person would.
    const auto shownFilter = [](const std::shared_ptr<ui::View>& view) {
        return view ? view->valueForKey("defaultSelection").integerValue() : -1;
    };
    const auto choose = [](const std::shared_ptr<ui::View>& view, std::int64_t filter) {
        if (auto standIn = std::dynamic_pointer_cast<UsersSelectionStandIn>(view))
            standIn->choose(filter);
        else if (auto real = std::dynamic_pointer_cast<UsersSelectionView>(view))
            real->tapButtonAtSegment(UsersSelectionView::segmentForUsersFilter(filter));
    };
    auto screen = openNew();
    ASSERT_TRUE(screen);
    auto dayFilter = screen->usersSelectionView();
    ASSERT_TRUE(dayFilter);
    EXPECT_EQ(shownFilter(dayFilter), UsersFilterDelegate::kFilterStore) << "the store's appointments first";
    screen->monthlyCalendarShow(true, false);
    settle();
    auto monthFilter = screen->monthlyCalendarUsersSelectionView();
    ASSERT_TRUE(monthFilter);
    choose(monthFilter, UsersFilterDelegate::kFilterJustMe);
    EXPECT_EQ(screen->userAgendaMethods()->userFilter(), UsersFilterDelegate::kFilterJustMe);
    screen->monthlyCalendarShow(false, false);
    settle();
    EXPECT_EQ(shownFilter(dayFilter), UsersFilterDelegate::kFilterJustMe);
    choose(dayFilter, UsersFilterDelegate::kFilterStore);
    screen->monthlyCalendarShow(true, false);
    settle();
    EXPECT_EQ(shownFilter(monthFilter), UsersFilterDelegate::kFilterStore);
}

TEST_F(CustomerAppointmentScreenTest, TheScreenItsMonthCalendarAndADraggedBoxPassTheAudit) {
    saveAppointment("2026-03-12 09:00:00", "2026-03-12 09:45:00");
    saveAppointment("2026-03-12 12:00:00", "2026-03-12 12:30:00");
    saveAppointment("2026-03-12 12:15:00", "2026-03-12 13:00:00");
    saveAppointment("2026-03-12 12:30:00", "2026-03-12 13:30:00");
    for (const char* skin : testsupport::kScreenSkins) {
        SCOPED_TRACE(skin);
        auto screen = openNew(true, false, skin);
        ASSERT_TRUE(screen);
        tapHour(*screen, 10);
        hourRow(*screen, 11);
        auto report = win.shoot(std::string(skin) + "-tablet-day");
        EXPECT_TRUE(report.isClean()) << report.summary();

        // Held mid-drag over another hour.
        auto row = hourRow(*screen, 10);
        ASSERT_TRUE(row);
        auto box = currentBox(*row);
        ASSERT_TRUE(box);
        const ui::Point start = inWindow(*box, box->bounds().center());
        auto touch = ui::EventInjector::touchDown(*win.window, start);
        ui::EventInjector::wait(0.6);
        ui::EventInjector::touchMove(*win.window, touch, {start.x, start.y + 40});
        ui::EventInjector::wait(0.3);
        report = win.shoot(std::string(skin) + "-tablet-dragged-box");
        EXPECT_TRUE(report.isClean()) << report.summary();
        ui::EventInjector::touchUp(*win.window, touch);
        settle();

        screen->monthlyCalendarShow(true, false);
        settle();
        report = win.shoot(std::string(skin) + "-tablet-month");
        EXPECT_TRUE(report.isClean()) << report.summary();
        screen->didCancelButtonTapped(nullptr);
        settle();
    }
    win.writeFindings();
}

// In Greek the users filter of the day view and of the month calendar reads whole ("Μόνο εγώ", "Κατάστημα"). (The
// form's start picker cuts "10:00" beside the wider "Έως": a finding of the form's time row, left out here.)
TEST_F(CustomerAppointmentScreenTest, InGreekBothUsersFiltersReadWhole) {
    testsupport::selectLanguage("el");
    auto screen = openNew();
    ASSERT_TRUE(screen);
    tapHour(*screen, 10);
    const auto formPicker = [](const testsupport::ScreenFinding& f) {
        return f.kind == testsupport::ScreenFinding::Kind::Truncated && f.view.find("ZOVDatePicker") == 0;
    };
    auto report = win.shoot("ZV-tablet-el-day");
    std::erase_if(report.findings, formPicker);
    EXPECT_TRUE(report.isClean()) << report.summary();
    screen->monthlyCalendarShow(true, false);
    settle();
    report = win.shoot("ZV-tablet-el-month");
    std::erase_if(report.findings, formPicker);
    EXPECT_TRUE(report.isClean()) << report.summary();
    screen->didCancelButtonTapped(nullptr);
    settle();
}

TEST_F(CustomerAppointmentScreenTest, OnAPhoneNoAppointmentScreenOpens) {
    win.openWindow("ZV", testsupport::kScreenForms[0]);
    EXPECT_EQ(AppointmentScreen::newViewController(), nullptr);
    EXPECT_FALSE(CustomerAppointmentScreenInterface::newAppointmentScreen().interface);
    win.openWindow("ZV", testsupport::kScreenForms[1]);
    EXPECT_TRUE(CustomerAppointmentScreenInterface::newAppointmentScreen().interface);
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
