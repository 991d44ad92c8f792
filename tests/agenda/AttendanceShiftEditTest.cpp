// The attendance shift editor on a real database file: the times of a new shift (eight hours, at most to the end
// of its day, by the wall clock also on a daylight-saving day); one shift per chosen day sharing the opening shift's
// key (also when the opening day itself is not chosen); days with an overlapping shift of the user refused on the
// calendar and at the save; a change carried over the series by the scope chosen; the time checks; and the default
// times and whole-day bounds of the records on the days the clocks change.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "EditTableViewController/EditTableViewItem.h"
#include "ShiftTestSupport.h"
#include "agenda/calendar/CalendarCollectionView.h"
#include "agenda/calendar/CalendarViewController.h"
#include "agenda/engine/UserAgendaMethods.h"
#include "agenda/shifts/AttendanceShiftEditViewController.h"
#include "ns/RunLoop.h"
#include "ui/CollectionView.h"
#include "ui/EventInjector.h"
#include "ui/Storyboard.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

namespace {
namespace ORVAN_TEST_FILE {

using agendatest::day;
using Form = AttendanceShiftEditViewController;

// Drives the shift editor's form against a real database and judges it by the rows, log rows and
// notices a save leaves behind. A form gets its date or stored shift first, is then built so that
// its column items exist, takes values through those items, and is saved with updateEditModels,
// after which raw SQL reads the table back. Stored rows, the change log and the list of posted
// notices outlive a single form, so looping tests either empty them or compare with a count taken
// beforehand. The last test leaves the form out and checks the shift record's own default times
// and whole-day bounds.
class AttendanceShiftEditTest : public shifttest::ShiftTest {
protected:
    static std::shared_ptr<Form> newForm() { return ZOVViewController::newFromStoryboard<Form>(); }
    // The form built as it is when it first appears.
    static void build(Form& form) {
        (void)form.view();
        // Reading view() first loads the view without a window. The column items are looked up
        // only after this step, so a test that sets values must build the form before it.
        form.prepareEditViewController();
    }
    // The date goes in before the build, so the items are made for a shift that already starts at
    // that moment.
    static std::shared_ptr<Form> newShiftAt(const std::string& start) {
        auto form = newForm();
        form->setSelectedDate(local(start));
        build(*form);
        return form;
    }
    // Replaces the whole choice of days; an empty list goes in as an empty array, not as a null
    // value. A failed ASSERT here leaves only this helper, and the calling test runs on.
    static void chooseDays(Form& form, const std::vector<std::string>& days) {
        auto item = form.getItemForColumn(Form::kSelectedDatesColumn);
        ASSERT_TRUE(item);
        ns::Array list;
        for (const auto& d : days) list.push_back(ns::Value(day(d)));
        // The value goes straight into the item, past the calendar and its check of each day. That
        // is how a test can choose a day the calendar would have refused.
        item->applyColumnValueWithDisplayValue(ns::Value(list), EditDisplayValue());
    }
    static void apply(Form& form, const std::string& column, const ns::Value& value) {
        auto item = form.getItemForColumn(column);
        ASSERT_TRUE(item) << column;
        item->applyColumnValueAndRefreshDisplayValue(value, true);
    }
    // Joins the two key parts as "codeid|pda", the same shape the test gives to repeater_map and
    // repeater_pda, so that one string comparison covers both columns.
    static std::string key(const std::shared_ptr<AttendanceShift>& shift) {
        return std::to_string(shift->codeid().integerValue()) + "|" + textOf(shift->pda());
    }
};

TEST_F(AttendanceShiftEditTest, TheSceneIsRegisteredAndANewShiftLastsEightHoursWithinItsDay) {
    ASSERT_TRUE(std::dynamic_pointer_cast<Form>(
        ui::Storyboard::storyboardWithName("Users")->instantiateViewControllerWithIdentifier(
            "AttendanceShiftEditViewControllerStoryboardID")));
    ASSERT_TRUE(ns::Class::named("AttendanceShiftEditViewController"));
    // 09:00 plus eight hours is 17:00, while 18:30 would reach 02:30 of the next day and is cut to
    // 23:59:59. The Athens rows tell wall-clock time from elapsed time: eight elapsed hours after
    // 01:00 would show 08:00 on 2026-10-25 and 10:00 on 2026-03-29, but 09:00 is expected on both.
    const struct {
        const char* zone;
        const char* start;
        const char* end;
    } cases[] = {
        {"GMT", "2025-03-10 09:00:00", "2025-03-10 17:00:00"},
        {"GMT", "2025-03-10 18:30:00", "2025-03-10 23:59:59"},
        {"GMT", "2025-03-10 23:59:59", "2025-03-10 23:59:59"},
        {"Europe/Athens", "2026-10-25 01:00:00", "2026-10-25 09:00:00"},  // the clocks go back at 04:00
        {"Europe/Athens", "2026-03-29 01:00:00", "2026-03-29 09:00:00"},  // and forward at 03:00
        {"Europe/Athens", "2026-10-25 18:30:00", "2026-10-25 23:59:59"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.start);
        // The zone has to be in place before the start text becomes an instant and before the form
        // works out the end, since both depend on it.
        ns::TimeZone::setDefaultTimeZone(*ns::TimeZone::named(c.zone));
        auto form = newForm();
        form->setSelectedDate(local(c.start));
        // The shift is read without building the form: setting the date is enough for its times to
        // be there.
        auto shift = form->myAttendanceShift();
        EXPECT_EQ(localText(shift->fdategmt()), c.start);
        EXPECT_EQ(localText(shift->tdategmt()), c.end);
        // This holds for the shift of no length too, the one that starts and ends at 23:59:59.
        EXPECT_TRUE(form->isUpdateActionEnabled());
    }
}

TEST_F(AttendanceShiftEditTest, TheDaysChosenSaveOneShiftEachTiedByTheOpeningShiftsKey) {
    const struct {
        std::vector<std::string> days;
        std::vector<std::string> starts;
        // When true, each saved row carries the opening shift's key in its repeater columns, the
        // opening row included, which then points to itself.
        bool tied;
        // False when the opening day is not among the chosen ones: the saved row then points to a
        // key that has no row of its own.
        bool openingSaved;
        const char* why;
    } cases[] = {
        {{"2025-03-10", "2025-03-12", "2025-03-13"},
         {"2025-03-10 09:00:00", "2025-03-12 09:00:00", "2025-03-13 09:00:00"},
         true,
         true,
         "three days with the opening one"},
        {{"2025-03-10"}, {"2025-03-10 09:00:00"}, false, true, "the opening day alone"},
        {{"2025-03-12"}, {"2025-03-12 09:00:00"}, true, false, "another day alone: tied to the unsaved shift"},
        {{}, {"2025-03-10 09:00:00"}, false, true, "no day chosen"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // The cases share one database and the counts below are absolute, so shifts and log rows
        // of the case before must go first.
        apptest::rawExecute("DELETE FROM attendance_shift");
        apptest::rawExecute("DELETE FROM attendance_shift_log");
        posted.clear();
        auto form = newShiftAt("2025-03-10 09:00:00");
        // The semicolon, double quotes and apostrophe would break or cut short a statement that
        // spliced the text in unescaped; the note must come back unchanged.
        apply(*form, "notes", ns::Value("Cover; \"Eleni's\" shift"));
        chooseDays(*form, c.days);
        // Taken before the save, because its key is needed afterwards even in the case where this
        // shift is never written.
        const auto opening = form->myAttendanceShift();
        // The result tells three outcomes apart in these tests: 1 for a save, 0 for a refusal and
        // -2 while the scope of a series is still to be chosen.
        ASSERT_EQ(form->updateEditModels(), 1);
        EXPECT_TRUE(form->shouldDismmissAfterUpdate());
        // Nulls are read as the text NULL so that an untied row compares as "NULL|NULL", and the
        // order by start lines the rows up with the expected starts.
        const auto rows = apptest::rawRows(
            "SELECT codeid, pda, fdategmt, tdategmt, ifnull(repeater_map,'NULL') AS rm, "
            "ifnull(repeater_pda,'NULL') AS rp, notes, iuser, store FROM attendance_shift ORDER BY fdategmt");
        ASSERT_EQ(rows.size(), c.starts.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].at("fdategmt"), c.starts[i]);
            // The opening shift's 09:00 to 17:00 is repeated on each chosen day; only the date
            // part differs.
            EXPECT_EQ(rows[i].at("tdategmt"), c.starts[i].substr(0, 10) + " 17:00:00");
            EXPECT_EQ(rows[i].at("rm") + "|" + rows[i].at("rp"), c.tied ? key(opening) : "NULL|NULL");
            EXPECT_EQ(rows[i].at("notes"), "Cover; \"Eleni's\" shift");
            EXPECT_EQ(rows[i].at("iuser") + "/" + rows[i].at("store"), "U1/S1");
        }
        EXPECT_EQ(apptest::rawScalar("SELECT count(*) FROM attendance_shift WHERE codeid = " +
                                     std::to_string(opening->codeid().integerValue())),
                  c.openingSaved ? 1 : 0);
        EXPECT_EQ(logRows(), static_cast<long long>(c.starts.size())) << "a change-log row per shift";
        // One notice covers the whole save, even when three shifts are written.
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_TRUE(posted.front().object.objectAs<AttendanceShift>());
    }
}

TEST_F(AttendanceShiftEditTest, ADayWithAnOverlappingShiftOfTheUserIsRefused) {
    saveShift("U1", "2025-03-12 10:00:00", "2025-03-12 12:00:00");
    saveShift("U2", "2025-03-13 09:00:00", "2025-03-13 17:00:00");
    saveShift("U1", "2025-03-14 17:00:00", "2025-03-14 20:00:00");
    auto form = newShiftAt("2025-03-10 09:00:00");
    auto engine = form->userScheduleViewController();
    // Gives what the schedule lists for a day, as the calendar would pass it to the form. A
    // missing list becomes an empty one, so a free day can be asked about as well.
    auto details = [&](const char* d) {
        return engine->calendarCollectionViewGetDetailArrayForDate(nullptr, day(d), {}, ns::IndexPath::forRow(0, 0))
            .value_or(CalendarCollectionViewDelegate::CalendarItems{});
    };
    const struct {
        const char* day;
        bool allowed;
        const char* why;
    } cases[] = {
        {"2025-03-12", false, "the user's 10:00-12:00 lies inside 09:00-17:00"},
        {"2025-03-13", true, "another user's shift"},
        {"2025-03-14", true, "the user's shift starts as the edited one ends"},
        {"2025-03-15", true, "a free day"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(form->calendarCollectionViewShouldSelectDate(nullptr, day(c.day), details(c.day), true,
                                                               ns::IndexPath::forRow(0, 0)),
                  c.allowed);
    }
    // A day chosen all the same is refused at the save: nothing is written and the form stays.
    openHost();
    // The form is put on screen so that the refusal has somewhere to show its alert.
    presentFromHost(form, false);
    // The 11th is free and the 12th is taken, which shows that one refused day stops the whole
    // save: the free day is not written either.
    chooseDays(*form, {"2025-03-11", "2025-03-12"});
    EXPECT_EQ(form->updateEditModels(), 0);
    EXPECT_FALSE(form->shouldDismmissAfterUpdate());
    // The three rows are those stored at the start of the test.
    EXPECT_EQ(apptest::rawScalar("SELECT count(*) FROM attendance_shift"), 3);
    EXPECT_TRUE(posted.empty());
    // The alert is looked for only after the screens have had time to present it.
    settle();
    auto alert = shownAlert();
    ASSERT_TRUE(alert);
}

TEST_F(AttendanceShiftEditTest, TheDayPickerOffersTheFreeDaysAndHandsTheChosenOnesToTheForm) {
    saveShift("U1", "2025-03-12 10:00:00", "2025-03-12 12:00:00");
    auto form = newForm();
    form->setSelectedDate(local("2025-03-10 09:00:00"));
    openHost();
    presentFromHost(form, false);
    auto table = form->attendanceShiftTableView();
    ASSERT_TRUE(table);
    const auto rows = form->getVisibleItemsArrayForSection(0);
    const auto days = form->getItemForColumn(Form::kSelectedDatesColumn);
    const auto at = std::find(rows.begin(), rows.end(), days);
    ASSERT_NE(at, rows.end());
    // The injector takes window coordinates, so the view's centre is converted first. A null view
    // fails inside the lambda only, and the test carries on after it.
    auto tapView = [&](const std::shared_ptr<ui::View>& view) {
        ASSERT_TRUE(view);
        ui::EventInjector::tap(*screens.window, view->convertPointToView(view->bounds().center(), nullptr));
        settle();
    };
    // The row number is the item's position among the visible items, so hidden items do not shift
    // it.
    const auto ip = ns::IndexPath::forRow(static_cast<long>(at - rows.begin()), 0);
    // A table has cells only for rows on show, so the row is scrolled in and laid out before its
    // cell is asked for.
    table->scrollToRow(ip, ui::TableViewScrollPosition::None, false);
    screens.window->layoutIfNeeded();
    tapView(table->cellForRowAtIndexPath(ip));
    auto picker = form->calendarViewController();
    // isViewLoaded is asked first because calling view() would itself load the picker's view; the
    // wait must see the tap open it.
    ASSERT_TRUE(ns::RunLoop::main().runUntil([&] { return picker->isViewLoaded() && picker->view()->window(); }, 10));
    settle();
    auto calendar = picker->mainCalendarCollectionView();
    ASSERT_TRUE(calendar);
    auto tapDay = [&](const char* d) {
        auto dayPath = calendar->getIndexPathForDate(day(d));
        ASSERT_TRUE(dayPath) << d;
        tapView(static_cast<ui::CollectionView&>(*calendar).cellForItemAtIndexPath(*dayPath));
    };
    tapDay("2025-03-12");  // the user's 10:00-12:00 is there
    tapDay("2025-03-13");
    auto engine = form->userScheduleViewController();
    EXPECT_EQ(engine->tempScheduledMutableDictionary().count(day("2025-03-13")), 1u) << "a temporary shift on the day";
    EXPECT_EQ(engine->tempScheduledMutableDictionary().count(day("2025-03-12")), 0u);
    const auto chosen = picker->getSelectedDatesArray().value_or(std::vector<ns::Date>{});
    EXPECT_EQ(std::count(chosen.begin(), chosen.end(), day("2025-03-12")), 0);
    EXPECT_EQ(std::count(chosen.begin(), chosen.end(), day("2025-03-13")), 1);
    // A second tap on a chosen day takes it off again, and the temporary shift must go with it.
    tapDay("2025-03-13");
    EXPECT_EQ(engine->tempScheduledMutableDictionary().count(day("2025-03-13")), 0u) << "taken off with the day";
    // Chosen once more, so that the picker has this day to hand over when it closes.
    tapDay("2025-03-13");
    picker->didBackButtonTapped(nullptr);
    settle();
    std::vector<ns::Date> expected =
        picker->getSelectedDatesArrayWithLastSelectedLast(false).value_or(std::vector<ns::Date>{});
    // The vectors are compared whole, so the order of the days counts as well as their number.
    EXPECT_EQ(form->selectedDatesArray(), expected);
    EXPECT_EQ(std::count(expected.begin(), expected.end(), day("2025-03-13")), 1);
    EXPECT_EQ(apptest::rawScalar("SELECT count(*) FROM attendance_shift"), 1) << "nothing of this is saved";
}

TEST_F(AttendanceShiftEditTest, AChangeIsCarriedOverTheScopeOfTheSeriesChosen) {
    // The middle shift is the one edited, so "future" covers it and the tail but not the head, and
    // "selected" covers it alone.
    const struct {
        const char* scope;
        // Ends of the three shifts of the series after the save; "" when the form saves nothing.
        std::vector<std::string> ends;
        // A shift changed on its own loses its repeater key; in the other scopes it stays tied to
        // the head.
        bool middleLeavesSeries;
    } cases[] = {
        {Form::kScopeAll, {"18:00:00", "18:00:00", "18:00:00"}, false},
        {Form::kScopeFuture, {"17:00:00", "18:00:00", "18:00:00"}, false},
        {Form::kScopeSelected, {"17:00:00", "18:00:00", "17:00:00"}, true},
        {Form::kScopeCancel, {"17:00:00", "17:00:00", "17:00:00"}, false},
    };
    // Moves each case to dates of its own, as earlier series stay in the table: the first uses
    // April 1, 11 and 21, the last April 4, 14 and 24. Without this they would overlap.
    int week = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scope);
        const std::string d1 = "2026-04-0" + std::to_string(1 + week);
        const std::string d2 = "2026-04-1" + std::to_string(1 + week);
        const std::string d3 = "2026-04-2" + std::to_string(1 + week);
        ++week;
        auto head = saveShift("U1", d1 + " 09:00:00", d1 + " 17:00:00");
        // The head must be stored before it can point to itself, as its key comes from the first
        // save. It is then saved again with that key and read back from the database.
        head = [&] {
            head->setRepeater_map(head->codeid());
            head->setRepeater_pda(head->pda());
            head->saveOnConnection(nullptr);
            return AttendanceShift::initWithCodeid(head->codeid().integerValue(), textOf(head->pda()));
        }();
        auto middle = saveShift("U1", d2 + " 09:00:00", d2 + " 17:00:00", 1, head);
        // The tail starts an hour later than the others, so a save that copied the edited shift's
        // start over the series would show as 09:00 here.
        auto tail = saveShift("U1", d3 + " 10:00:00", d3 + " 17:00:00", 0, head);
        // Counted after the series is stored, so that only rows logged by the form's save enter
        // the difference.
        const long long logBefore = logRows();
        posted.clear();

        auto form = newForm();
        form->setMyAttendanceShift(middle);
        build(*form);
        EXPECT_FALSE(form->getItemForColumn(Form::kSelectedDatesColumn)) << "days only for a new shift";
        apply(*form, "tdategmt", ns::Value(local(d2 + " 18:00:00")));
        EXPECT_EQ(form->updateEditModels(), -2) << "the scope is asked first";
        EXPECT_EQ(logRows(), logBefore);
        // Answers the scope question by calling the form's alert handler directly. For all scopes
        // but cancel, this call does the saving that updateEditModels held back.
        form->alertControllerMethodsWithTitleDidSelectAlertActionForCustomAlertActionKeyWithInfoObjectAndAlertTag(
            nullptr, Form::kScopeTitle, nullptr, c.scope, nullptr, 0);

        const std::vector<std::shared_ptr<AttendanceShift>> series{head, middle, tail};
        const std::vector<std::string> starts{d1 + " 09:00:00", d2 + " 09:00:00", d3 + " 10:00:00"};
        const std::vector<std::string> days{d1, d2, d3};
        long long changed = 0;
        for (std::size_t i = 0; i < series.size(); ++i) {
            // Read from the table, since the records held by the test may still carry the values
            // from before the save.
            const auto row = apptest::rawRows(
                "SELECT fdategmt, tdategmt, ifnull(repeater_map,'NULL') AS rm, "
                "approvalstatus FROM attendance_shift WHERE codeid = " +
                std::to_string(series[i]->codeid().integerValue()));
            ASSERT_EQ(row.size(), 1u);
            EXPECT_EQ(row[0].at("fdategmt"), starts[i]) << "each keeps its own start";
            EXPECT_EQ(row[0].at("tdategmt"), days[i] + " " + c.ends[i]) << i;
            // Adds up to 3, 2, 1 and 0 over the four scopes, and the log must have grown by just
            // that many rows.
            if (c.ends[i] == "18:00:00") ++changed;
            if (i == 1)
                EXPECT_EQ(row[0].at("rm") == "NULL", c.middleLeavesSeries);
            else
                EXPECT_EQ(row[0].at("rm"), std::to_string(head->codeid().integerValue()));
        }
        EXPECT_EQ(logRows() - logBefore, changed) << "a change-log row per saved shift";
        EXPECT_EQ(posted.size(), changed > 0 ? 1u : 0u);
        // Once a scope is chosen the form no longer needs to ask; after a cancel it still does.
        EXPECT_EQ(form->shouldUpdateWithoutConfirmation(), std::string(c.scope) != Form::kScopeCancel);
    }
}

TEST_F(AttendanceShiftEditTest, TimesOutOfOrderAreRefusedAndUnchangedTimesSkipTheOverlapCheck) {
    auto shift = saveShift("U1", "2025-03-10 09:00:00", "2025-03-10 17:00:00");
    // Stored before this form existed: the two already overlap.
    saveShift("U1", "2025-03-10 10:00:00", "2025-03-10 12:00:00");
    auto form = newForm();
    form->setMyAttendanceShift(shift);
    build(*form);
    auto end = form->getItemForColumn("tdategmt");
    // With the shift at 09:00 to 17:00, an end of 08:00 is refused, an end equal to the start
    // passes, and a start of 18:00 is refused. The values are only checked, not applied, so the
    // times still count as unchanged at the save below.
    EXPECT_FALSE(
        form->editDelegateValueValidateValue(nullptr, ns::Value(local("2025-03-10 08:00:00")), "tdategmt", shift, end));
    EXPECT_TRUE(
        form->editDelegateValueValidateValue(nullptr, ns::Value(local("2025-03-10 09:00:00")), "tdategmt", shift, end));
    EXPECT_FALSE(form->editDelegateValueValidateValue(nullptr, ns::Value(local("2025-03-10 18:00:00")), "fdategmt",
                                                      shift, form->getItemForColumn("fdategmt")));

    // A whole-day shift has no times to pick.
    auto allDay = form->getItemForColumn("allday");
    auto switchTo = [&](int on) {
        // As the switch's cell does: the value into the item, then the form is told.
        allDay->applyColumnValueAndRefreshDisplayValue(ns::Value(on), true);
        form->editDelegateValueDidApplyValue(nullptr, ns::Value(on), ns::Value(), "allday", shift, allDay);
    };
    // Switched on and off again before the save, which must still find the times unchanged.
    switchTo(1);
    EXPECT_TRUE(form->getItemForColumn("fdategmt")->isDisabled());
    EXPECT_TRUE(form->getItemForColumn("tdategmt")->isDisabled());
    switchTo(0);
    EXPECT_FALSE(form->getItemForColumn("fdategmt")->isDisabled());

    const long long logBefore = logRows();
    apply(*form, "notes", ns::Value("Opening the store"));
    EXPECT_EQ(form->updateEditModels(), 1) << "the times did not change: no overlap check";
    EXPECT_EQ(logRows(), logBefore + 1);
    EXPECT_EQ(apptest::rawRows("SELECT notes FROM attendance_shift WHERE codeid = " +
                               std::to_string(shift->codeid().integerValue()))
                  .at(0)
                  .at("notes"),
              "Opening the store");

    // Moving it now meets the other shift.
    apply(*form, "fdategmt", ns::Value(local("2025-03-10 11:00:00")));
    // 11:00 to 17:00 meets the stored 10:00 to 12:00. The overlap was there before, but the
    // changed start now brings the check into play.
    EXPECT_EQ(form->updateEditModels(), 0);
    // Still only the row logged for the note: the refused save wrote nothing.
    EXPECT_EQ(logRows(), logBefore + 1);
}

class ShiftDayTimesTest : public shifttest::ShiftTest {};

TEST_F(ShiftDayTimesTest, DefaultTimesAndAWholeDayFollowTheWallClockWhenTheClocksChange) {
    ns::TimeZone::setDefaultTimeZone(*ns::TimeZone::named("Europe/Athens"));
    const struct {
        const char* moment;
        const char* day;
    } cases[] = {
        {"2026-10-25 12:00:00", "2026-10-25"},  // 25 hours
        {"2026-03-29 12:00:00", "2026-03-29"},  // 23 hours
        {"2025-03-10 12:00:00", "2025-03-10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.day);
        const ns::Date moment = local(c.moment);
        // Counting nine elapsed hours from midnight would show 08:00 on the 25-hour day and 10:00
        // on the 23-hour day.
        EXPECT_EQ(localText(ns::Value(AttendanceShift::getDefaultStartFromDate(moment))),
                  std::string(c.day) + " 09:00:00");
        EXPECT_EQ(localText(ns::Value(AttendanceShift::getDefaultEndFromDate(moment))),
                  std::string(c.day) + " 17:00:00");
        auto whole = std::make_shared<AttendanceShift>();
        whole->initWithDefaultValues();
        // Start and end are both noon, so the bounds found afterwards can only come from the
        // whole-day handling.
        whole->setFdategmt(moment);
        whole->setTdategmt(moment);
        whole->setAllday(1);
        // The record is saved before its times are read, and the bounds are expected in the object
        // itself.
        whole->saveOnConnection(nullptr);
        EXPECT_EQ(localText(whole->fdategmt()), std::string(c.day) + " 00:00:00");
        // Midnight plus 23:59:59 of elapsed time would show 22:59:59 on 2026-10-25 and 00:59:59 of
        // the next day on 2026-03-29.
        EXPECT_EQ(localText(whole->tdategmt()), std::string(c.day) + " 23:59:59");
    }
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
