// The to-do editor: when a new to-do is due (the next full hour today, 23:59 late in the evening, 09:00 on another
// day, also on the days the clocks change), the category and club it starts with, a changed time or day and the
// reminders that follow it, the save with its change-log row and notification, and saves that are refused (a
// missing description, the database) leaving the stored to-do and its row as they were.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "AgendaToDoTestSupport.h"
#include "EditTableViewController/EditTableViewItem.h"
#include "ZOVClasses/ZOVLabel.h"
#include "agenda/todo/AgendaToDoTableViewCell.h"
#include "ui/Nib.h"
#include "utilities/NotificationsViewController.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace todotest;
using Editor = AgendaToDoEditViewController;

// Adds to the shared to-do fixture a lookup of one form item by its column name. The tests drive
// the editor through these items, as a user's input would, then compare the to-do in memory, the
// stored rows, the posted notifications and the pending reminders.
class AgendaToDoEditTest : public ToDoTest {
protected:
    AgendaToDoEditTest() : ToDoTest("agenda-todo-editor") {}
    // A column the form lacks is recorded as a failure, but the null pointer is still returned and
    // the test runs on. A caller that cannot continue without the item needs its own ASSERT.
    static EditTableViewItem::Ptr item(Editor& form, const std::string& column) {
        auto found = form.getItemForColumn(column);
        EXPECT_TRUE(found) << column;
        return found;
    }
};

// Each case sets the zone and the clock, creates a to-do and compares its due time as local wall
// clock. At 14:20 the next full hour is 15:00; at 23:10 it would be midnight, which belongs to the
// next day, so 23:59 is expected instead.
TEST_F(AgendaToDoEditTest, ANewToDoIsDueAtTheNextFullHourTodayElseAtNineOnItsDay) {
    const struct {
        const char* name;
        const char* zone;                // the device's time zone
        const char* now;                 // GMT
        // Midnight GMT stands for a calendar day, not for a moment: in Athens it is already 02:00
        // or 03:00 local time, yet the to-do must fall on that same date.
        std::optional<std::string> day;  // the GMT day the page passes; none: today
        const char* due;                 // local wall clock
    } cases[] = {
        {"today at 14:20", "GMT", "2026-03-10 14:20:00", "2026-03-10 00:00:00", "2026-03-10 15:00:00"},
        {"today without a day", "GMT", "2026-03-10 14:20:00", std::nullopt, "2026-03-10 15:00:00"},
        {"today at 22:40", "GMT", "2026-03-10 22:40:00", "2026-03-10 00:00:00", "2026-03-10 23:00:00"},
        {"today at 23:10", "GMT", "2026-03-10 23:10:00", "2026-03-10 00:00:00", "2026-03-10 23:59:00"},
        {"another day", "GMT", "2026-03-10 14:20:00", "2026-03-12 00:00:00", "2026-03-12 09:00:00"},
        {"a day back", "GMT", "2026-03-10 14:20:00", "2026-03-02 00:00:00", "2026-03-02 09:00:00"},
        // The day's start plus nine hours would be 10:00 on the day of 23 hours and 08:00 on the day of 25.
        {"the spring-forward day in Athens", "Europe/Athens", "2026-03-27 10:00:00", "2026-03-29 00:00:00",
         "2026-03-29 09:00:00"},
        {"the fall-back day in Athens", "Europe/Athens", "2026-10-20 10:00:00", "2026-10-25 00:00:00",
         "2026-10-25 09:00:00"},
        {"Athens today at 16:20", "Europe/Athens", "2026-03-10 14:20:00", "2026-03-10 00:00:00", "2026-03-10 17:00:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The default zone is process-wide and decides both what counts as today and which hour
        // comes next: 14:20 GMT is 16:20 in Athens, so that to-do is due at 17:00 local time. Zone
        // and clock are set before the editor is made.
        ns::TimeZone::setDefaultTimeZone(*ns::TimeZone::named(c.zone));
        clock->setNow(at(c.now));
        auto form = newEditor();
        // The second argument is the category code of the page's section. None is passed here, so
        // with two active categories the new to-do's category must stay null.
        form->createToDoEventForDate(c.day ? std::optional<ns::Date>(at(*c.day)) : std::nullopt, std::nullopt);
        EXPECT_EQ(local(form->toDoTran()->eventdate()), c.due);
        EXPECT_EQ(form->editViewControllerTitle(), Editor::kNewTitleKey);
        EXPECT_TRUE(form->toDoTran()->todo_categ().isNull()) << "two active categories: none chosen";
        EXPECT_EQ(form->toDoTran()->completed(), ns::Value(0));
    }
    // The last case leaves Athens as the default zone. Without this reset the local times checked
    // below would be shifted from the GMT times they are written in.
    ns::TimeZone::setDefaultTimeZone(ns::TimeZone::gmt());
    clock->setNow(at("2026-03-10 14:20:00"));
    // The category of the page's chosen section.
    auto form = newEditor();
    form->createToDoEventForDate(at("2026-03-12 00:00:00"), std::string("ORDER"));
    EXPECT_EQ(form->toDoTran()->todo_categ(), ns::Value("ORDER"));
    // An existing to-do keeps its own day and the edit title.
    auto edit = newEditor();
    // The clock stands on 10 March, so the rule for new to-dos would give 09:00 on the 11th.
    // Reading 10:00 proves that the stored time was kept.
    edit->setToDoTran(savedToDo("Order the spring catalogue", "2026-03-11 10:00:00"));
    build(*edit);
    EXPECT_EQ(local(edit->toDoTran()->eventdate()), "2026-03-11 10:00:00");
    EXPECT_EQ(edit->editViewControllerTitle(), Editor::kEditTitleKey);
}

// A field with a single choice is filled in and becomes display-only; with several choices it
// starts empty and offers its list. Each case varies the active categories or the user's clubs and
// checks both fields.
TEST_F(AgendaToDoEditTest, AnOnlyCategoryOrClubIsTakenAndShownWithoutAList) {
    const struct {
        const char* name;
        const char* setUp;
        const char* clubs;
        const char* category;  // the new to-do's (empty: none)
        bool categoryList;
        const char* club;
        bool clubList;
    } cases[] = {
        {"two categories and one club", "", "GOLD", "", true, "GOLD", false},
        {"one active category", "UPDATE todo_categ SET active = 0 WHERE code = 'ORDER'", "GOLD", "CALL", false, "GOLD",
         false},
        {"two clubs", "", "GOLD,SILVER", "", true, "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The second case switches ORDER off, so both categories are made active again before each
        // case applies its own change.
        apptest::rawExecute("UPDATE todo_categ SET active = 1 WHERE code IN ('CALL', 'ORDER')");
        if (*c.setUp) apptest::rawExecute(c.setUp);
        // The silver club is active in all cases, so it is the user's own club list that decides
        // whether there is a choice. OR REPLACE lets the same insert run again on each pass.
        apptest::rawExecute("INSERT OR REPLACE INTO club (code, descr, active) VALUES ('SILVER', 'Silver club', 1)");
        apptest::saveUser("U1", ns::Value(c.clubs));
        // The rows were changed by direct SQL, so cached models are dropped before the editor
        // reads them.
        NEBOrmClass::uncacheAllModelsDictionary();
        auto form = newEditor();
        form->createToDoEventForDate(std::nullopt, std::nullopt);
        build(*form);
        EXPECT_EQ(textOf(form->toDoTran()->todo_categ()), c.category);
        EXPECT_EQ(textOf(form->toDoTran()->club()), c.club);
        auto category = item(*form, "todo_categ");
        auto club = item(*form, "club");
        ASSERT_TRUE(category && club);
        EXPECT_EQ(category->isDisplayOnly(), !c.categoryList);
        EXPECT_EQ(club->isDisplayOnly(), !c.clubList);
        EXPECT_TRUE(category->isRequiredField());
        EXPECT_TRUE(club->isRequiredField());
        // The item shows the club's description, not the stored code GOLD.
        if (!c.clubList) {
            EXPECT_EQ(club->getDisplayValue().string(), "Gold club");
        }
        // The items in their order, all in the first section.
        std::vector<std::string> columns;
        for (const auto& i : form->getSortedCellItemsArrayForSection(0)) columns.push_back(i->columnName());
        // The day and the time are two items, though both edit the to-do's one eventdate.
        EXPECT_EQ(columns, (std::vector<std::string>{"notes", "todo_categ", "club", "eventdate", Editor::kTimeColumn,
                                                     Editor::kReminderColumn}));
    }
}

TEST_F(AgendaToDoEditTest, ANewTimeKeepsTheDayAndTheRemindersFollowTheDueTime) {
    auto todo = savedToDo("Call Mrs Georgiou about the coat", "2026-03-11 10:00:00");
    auto form = newEditor();
    form->setToDoTran(todo);
    present(form);
    auto reminders = form->reminderViewController();
    ASSERT_TRUE(reminders) << "the reminder screen on tablets";
    // The reminder screen works on the very to-do being edited and is told which column holds the
    // due time and which notification announces a save.
    EXPECT_EQ(reminders->modelObject(), todo);
    EXPECT_EQ(reminders->modelObjectDateColumnName(), "eventdate");
    EXPECT_EQ(reminders->notificationName(), kSaved);

    auto time = item(*form, Editor::kTimeColumn);
    ASSERT_TRUE(time);
    EXPECT_EQ(time->getColumnValue(), ns::Value(at("2026-03-11 10:00:00")));
    // The time item's value carries a date of its own, here 1 January 2000. Only 16:35 may be
    // taken from it; the day stays 11 March, and the date item and the reminder screen must
    // follow.
    time->applyColumnValueAndRefreshDisplayValue(ns::Value(at("2000-01-01 16:35:00")), true);
    EXPECT_EQ(todo->eventdate(), ns::Value(at("2026-03-11 16:35:00")));
    EXPECT_EQ(item(*form, "eventdate")->getColumnValue(), ns::Value(at("2026-03-11 16:35:00")));
    EXPECT_EQ(reminders->currentDate(), at("2026-03-11 16:35:00"));

    item(*form, "eventdate")->applyColumnValueAndRefreshDisplayValue(ns::Value(at("2026-03-13 16:35:00")), true);
    EXPECT_EQ(todo->eventdate(), ns::Value(at("2026-03-13 16:35:00")));
    EXPECT_EQ(reminders->currentDate(), at("2026-03-13 16:35:00"));

    // Reminded an hour before; the save schedules it for the new due time.
    (void)reminders->view();
    ASSERT_TRUE(reminders->buttonForKey("1h"));
    // Choosing "1h" is expected to give a lead of 60 minutes once the form is saved.
    reminders->didNotifButtonTapped(reminders->buttonForKey("1h"));
    form->didDoneButtonTapped(nullptr);
    settle();
    EXPECT_EQ(row("SELECT eventdate FROM todo_tran").at("eventdate"), "2026-03-13 16:35:00");
    const LNM::ExistingReminders pending = pendingFor(todo->map().integerValue());
    ASSERT_TRUE(pending.minutes.isDictionary());
    EXPECT_EQ(pending.minutes["1h"], ns::Value(60));
    ASSERT_TRUE(pending.eventDate);
    // The reminder keeps the to-do's due time, 16:35, not the moment an hour earlier at which it
    // is due to appear.
    EXPECT_EQ(*pending.eventDate, at("2026-03-13 16:35:00"));

    // The page completes the to-do and takes its reminders away: its notification brings none back.
    bool cancelled = false;
    // Cancelling finishes through a callback, so the test waits for it; otherwise the notification
    // below could be posted while the reminder was still pending.
    LNM::cancelLocalNotificationForNotificationId(todo->map().integerValue(), LNM::kKindToDo,
                                                  [&] { cancelled = true; });
    ASSERT_TRUE(ns::RunLoop::main().runUntil([&] { return cancelled; }, 10));
    // This is the notification a save posts, sent while the reminder screen still exists with "1h"
    // chosen earlier. It must not schedule that choice again.
    ZOVViewController::sendUpdateNotification(kSaved, todo, nullptr);
    settle();
    const LNM::ExistingReminders after = pendingFor(todo->map().integerValue());
    // No reminders may be reported either as no dictionary at all or as an empty one.
    EXPECT_TRUE(!after.minutes.isDictionary() || after.minutes.dictionary().empty());
}

TEST_F(AgendaToDoEditTest, TheReminderScreenIsTheSameOnPhones) {
    // The form is built in a phone window, where the reminder screen must exist and its item must
    // be enabled, just as on a tablet.
    screens.openWindow("ZV", testsupport::kScreenForms[0]);
    auto form = newEditor();
    form->createToDoEventForDate(std::nullopt, std::nullopt);
    build(*form);
    EXPECT_TRUE(form->reminderViewController()) << "made from its storyboard on every device";
    EXPECT_FALSE(item(*form, Editor::kReminderColumn)->isDisabled());
}

TEST_F(AgendaToDoEditTest, ASavedToDoHasItsLogRowAndNotificationAndIsFoundByName) {
    // The editor is created through the class registry instead of directly, so the test fails if
    // its registration or its name is lost.
    const ns::Class* registered = ns::Class::named(Editor::kClassName);
    ASSERT_TRUE(registered) << "the to-do page finds the editor by its name";
    auto form = std::dynamic_pointer_cast<Editor>(registered->create());
    ASSERT_TRUE(form);
    form->createToDoEventForDate(at("2026-03-12 00:00:00"), std::string("CALL"));
    build(*form);
    // Quotes and a semicolon in the description must reach the database unchanged.
    item(*form, "notes")
        ->applyColumnValueAndRefreshDisplayValue(ns::Value("Order size 38 in \"Navy\"; call back"), true);
    // A result of 1 means saved; the refused saves further down return -2 for a missing
    // description and -1 for a database error.
    ASSERT_EQ(form->updateEditModels(), 1);
    const auto saved = row("SELECT * FROM todo_tran");
    EXPECT_EQ(saved.at("notes"), "Order size 38 in \"Navy\"; call back");
    EXPECT_EQ(saved.at("todo_categ"), "CALL");
    EXPECT_EQ(saved.at("club"), "GOLD");
    EXPECT_EQ(saved.at("eventdate"), "2026-03-12 09:00:00");
    EXPECT_EQ(saved.at("completed"), "0");
    EXPECT_EQ(saved.at("canceled"), "0");
    EXPECT_EQ(saved.at("store"), apptest::kStore);
    EXPECT_EQ(saved.at("iuser"), apptest::kUser);
    EXPECT_EQ(number("SELECT count(*) FROM todo_tran_log WHERE log_action = 'INSERT'"), 1);
    ASSERT_EQ(posted.size(), 1u);
    // The notification carries the editor's own to-do object, compared by pointer, not an equal
    // copy.
    EXPECT_EQ(posted[0].objectAs<ToDoTran>(), form->toDoTran());
}

TEST_F(AgendaToDoEditTest, ARefusedSaveLeavesTheStoredToDoAndItsRowAsTheyWere) {
    const struct {
        const char* name;
        const char* trigger;  // null: the description is emptied instead
        int result;
    } cases[] = {
        {"no description", nullptr, -2},
        {"refused by the database",
         "CREATE TRIGGER refuse BEFORE UPDATE ON todo_tran BEGIN SELECT RAISE(ABORT, 'refused'); END", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The queries below have no WHERE clause and expect a single to-do and a single log row,
        // so what the previous case left is removed first.
        apptest::rawExecute("DELETE FROM todo_tran; DELETE FROM todo_tran_log");
        posted.clear();
        auto todo = savedToDo("Call Mrs Georgiou about the coat", "2026-03-11 10:00:00");
        // The page's row shows the to-do the editor is given.
        auto listed = ZOVTableViewCell::newFromXibName<AgendaToDoTableViewCell>(AgendaToDoTableViewCell::kNibName);
        ASSERT_TRUE(listed);
        listed->setToDoTranObject(todo);
        auto form = newEditor();
        form->setToDoTran(todo);
        present(form);
        if (c.trigger) apptest::rawExecute(c.trigger);
        item(*form, "notes")
            ->applyColumnValueAndRefreshDisplayValue(
                c.trigger ? ns::Value("Call Mrs Georgiou; the coat is in") : ns::Value(), true);
        // Both cases also change the time, so a refused save is checked for a field that was valid
        // in itself.
        item(*form, Editor::kTimeColumn)
            ->applyColumnValueAndRefreshDisplayValue(ns::Value(at("2000-01-01 16:35:00")), true);
        EXPECT_EQ(form->updateEditModels(), c.result);
        // The trigger goes as soon as the save has been refused, so it cannot affect the cancel or
        // later writes.
        if (c.trigger) apptest::rawExecute("DROP TRIGGER refuse");
        settle();
        const auto stored = row("SELECT notes, eventdate FROM todo_tran");
        EXPECT_EQ(stored.at("notes"), "Call Mrs Georgiou about the coat");
        EXPECT_EQ(stored.at("eventdate"), "2026-03-11 10:00:00");
        EXPECT_EQ(number("SELECT count(*) FROM todo_tran_log"), 1) << "only the insert";
        EXPECT_TRUE(posted.empty());
        EXPECT_TRUE(form->view()->window()) << "the form stays open";

        // The employee gives up: the to-do the page holds is as stored, and its row shows it so.
        form->didCancelButtonTapped(nullptr);
        settle();
        EXPECT_EQ(todo->notes(), ns::Value("Call Mrs Georgiou about the coat"));
        EXPECT_EQ(todo->eventdate(), ns::Value(at("2026-03-11 10:00:00")));
        // The row is filled again from the same object, so a leftover edit would show as the new
        // description or as 16:35.
        listed->setToDoTranObject(todo);
        EXPECT_EQ(listed->notesLabel()->text(), "Call Mrs Georgiou about the coat");
        EXPECT_EQ(listed->eventDateLabel()->text(), "10:00");
    }
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
