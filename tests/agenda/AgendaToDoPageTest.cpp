// The to-do page on its real engine and database file: its category column (none, one, several with "All" first and
// an inactive category shown only on a day it has a to-do), completing and re-opening a to-do from its row (in
// place, its reminders gone both ways), cancelling after a question whose default is No, a save the database
// refuses (the row as it was, the error's own text), the editor opened from the add menu with the chosen category;
// on a phone the category band over the to-dos, its rows choosing the list's category and the rows completed and
// cancelled by taps; and the page drawn in both skins at phone and tablet size. The pictures are left under build/screens/agenda-todo-page/.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "AgendaPagesTestSupport.h"
#include "AgendaReminderTestSupport.h"
#include "Menu/ActionMenuButton.h"
#include "ModelDataPicker/ModelDataPickerTableViewController.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVLabel.h"
#include "agenda/engine/UserAgendaMethods.h"
#include "agenda/todo/AgendaToDoEditViewController.h"
#include "agenda/todo/AgendaToDoTableViewCell.h"
#include "agenda/todo/AgendaToDoViewController.h"
#include "ns/NotificationCenter.h"
#include "records/RecordValues.h"
#include "records/ToDoTran.h"
#include "ui/AlertController.h"
#include "ui/UserNotificationCenter.h"
#include "utilities/LocalNotificationsManager.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace agendapages;
using LNM = LocalNotificationsManager;

// Drives the to-do page by taps and by direct calls to its delegate methods, then checks the
// result in several places: the table row read by SQL, the record object behind the cell, the
// pending reminders and the notifications gathered in posted. A test first puts in categories and
// to-dos, then calls showToDos(), which builds a new engine and page and selects 3 March 2025.
// Where a test shows the page several times, it closes the window with screens.TearDown() in
// between, while the database keeps its rows. Cells are looked up again with rowOf() after a
// change, since a reload may replace them.
class AgendaToDoPageTest : public AgendaPagesTest {
protected:
    AgendaToDoPageTest() : AgendaPagesTest("agenda-todo-page") {}

    void SetUp() override {
        AgendaPagesTest::SetUp();
        ui::UserNotificationCenter::currentNotificationCenter().resetForTesting();
        // The observer captures this, so TearDown has to remove it before the fixture is gone. It
        // keeps the object of each notification, which lets a test check both how many were posted
        // and for which to-do.
        m_observer = ns::NotificationCenter::defaultCenter().addObserver(
            AgendaToDoViewController::kUpdateNotificationName, nullptr,
            [this](const ns::Notification& n) { posted.push_back(n.object); });
    }
    void TearDown() override {
        ns::NotificationCenter::defaultCenter().removeObserver(m_observer);
        ui::UserNotificationCenter::currentNotificationCenter().resetForTesting();
        AgendaPagesTest::TearDown();
    }

    // Takes finished SQL tuples, so an empty string would leave a broken INSERT; callers with no
    // categories skip the call. The model cache is dropped because raw SQL goes past the record
    // layer.
    static void categories(const std::string& values) {
        apptest::rawExecute("INSERT INTO todo_categ (code, descr, active, rgb) VALUES " + values);
        NEBOrmClass::uncacheAllModelsDictionary();
    }
    // On 3 March the column then reads "All", CALL, OLD, ORDER by index 0 to 3. OLD is inactive
    // and hidden unless the day has a to-do of its own, but it keeps index 2, so ORDER is reached
    // with 3.
    static void threeCategories() {
        categories("('CALL', 'Calls to make', 1, '46|139|87'), ('ORDER', 'Orders to place', 1, "
                   "'tintDefaultColor'), ('OLD', 'Old tasks', 0, '120|120|120')");
    }
    // A to-do of the user, saved through the record layer.
    static std::shared_ptr<ToDoTran> saved(const std::string& notes, const std::string& due,
                                           const std::string& category = "CALL", int completed = 0) {
        auto todo = std::make_shared<ToDoTran>();
        // The defaults come first so that the setters below have the last word.
        todo->initWithDefaultValues();
        todo->setTodo_categ(ns::Value(category));
        todo->setClub(ns::Value("GOLD"));
        todo->setNotes(ns::Value(notes));
        todo->setEventdate(ns::Value(apptest::gmt(due)));
        todo->setCompleted(ns::Value(completed));
        todo->saveOnConnection(nullptr);
        return todo;
    }

    // Replaces the engine as well as the page, so data saved before the call is read anew. The day
    // is selected last, because there has to be a page to show it.
    std::shared_ptr<AgendaToDoViewController> showToDos(const char* skin = "ZV",
                                                        const testsupport::ScreenForm& form = testsupport::kScreenForms[1]) {
        engine = UserAgendaMethods::initWithMainFilter(UserAgendaMethods::kToDos);
        engine->setUserFilter(2);
        auto shown = showPage<AgendaToDoViewController>(skin, form, engine);
        selectDay("2025-03-03");
        return shown;
    }
    std::shared_ptr<AgendaToDoViewController> toDoPage() { return std::dynamic_pointer_cast<AgendaToDoViewController>(page); }

    // A hidden row is marked instead of left out, so positions in the result match the indexes of
    // filterVisibleSectionsArray().
    std::vector<std::string> sectionTitles() {
        std::vector<std::string> titles;
        for (const auto& row : page->filterVisibleSectionsArray())
            titles.push_back(row->title() + (row->isHidden() ? " (hidden)" : ""));
        return titles;
    }
    // Taken from the page's data, section by section, so a row scrolled out of sight is still
    // counted.
    std::vector<std::string> listedNotes() {
        std::vector<std::string> notes;
        for (const auto& section : page->detailSectionsArray())
            for (const auto& item : section)
                if (auto todo = item->itemObject().objectAs<ToDoTran>()) notes.push_back(textOf(todo->notes()));
        return notes;
    }
    // The shown row of the to-do (null when it is not on screen).
    std::shared_ptr<AgendaToDoTableViewCell> rowOf(const std::shared_ptr<ToDoTran>& todo) {
        auto table = detailTable();
        if (!table) return nullptr;
        for (const auto& path : table->indexPathsForVisibleRows()) {
            auto row = std::dynamic_pointer_cast<AgendaToDoTableViewCell>(table->cellForRowAtIndexPath(path));
            // Compared by map and not by pointer: the page shows records that came through the
            // engine, which need not be the object the test saved.
            if (row && row->toDoTranObject() && row->toDoTranObject()->map() == todo->map()) return row;
        }
        return nullptr;
    }
    // Null when nothing is presented over the window's root, and also when what is presented is
    // some other screen.
    std::shared_ptr<ui::AlertController> shownAlert() {
        return std::dynamic_pointer_cast<ui::AlertController>(
            screens.window->rootViewController()->presentedViewController());
    }
    void remind(const std::shared_ptr<ToDoTran>& todo) {
        bool done = false;
        // Rescheduling reports back through a callback, so the run loop is turned until done is
        // set or the limit of 10 is reached. The one entry, 15 minutes, is what reminders() later
        // counts as 1.
        LNM::rescheduleLocalNotificationForModel(todo, ns::Value{{"15m", 15}}, [&] { done = true; });
        ASSERT_TRUE(ns::RunLoop::main().runUntil([&] { return done; }, 10));
    }
    // The number of the to-do's pending reminders.
    std::size_t reminders(const std::shared_ptr<ToDoTran>& todo) {
        const auto pending = agendatest::pendingReminders(todo->map().integerValue(), LNM::kKindToDo);
        // With no reminder pending there may be no dictionary at all, which counts as 0.
        return pending.minutes.isDictionary() ? pending.minutes.dictionary().size() : 0;
    }
    // A finger on the middle of the view; whether the view (or one of its own) takes a tap there.
    void tapOn(const std::shared_ptr<ui::View>& view) {
        // The middle is converted to window coordinates and the tap is sent through the window, so
        // a view lying on top would receive it instead.
        ui::EventInjector::tap(*screens.window, view->convertPointToView(view->bounds().center(), nullptr));
        settle();
    }
    // A hit on the view or on something inside it counts. A hit on a parent or a neighbour means
    // the view is covered there or does not take touches, and no hit at all gives false.
    bool takesTapsAtItsMiddle(const std::shared_ptr<ui::View>& view) {
        auto hit = screens.window->hitTest(view->convertPointToView(view->bounds().center(), nullptr), nullptr);
        return hit && (hit == view || hit->isDescendantOfView(view.get()));
    }
    // The screen on top of the window's (a container taken for the screen it shows).
    std::shared_ptr<ui::ViewController> topScreen() {
        // The order of the steps matters: first up the chain of presented screens, then out of the
        // container, then to the top of a navigation controller, which may itself be what the
        // container shows.
        auto top = screens.window->rootViewController();
        while (top && top->presentedViewController()) top = top->presentedViewController();
        if (auto container = std::dynamic_pointer_cast<TopContainerViewController>(top))
            if (auto shown = container->containerZOVViewController()) top = shown;
        if (auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(top))
            if (auto shown = navigation->topViewController()) top = shown;
        return top;
    }
    // Asks the table itself, so a change made to the record in memory but never saved does not
    // show here. The column name is pasted into the SQL and has to be a plain literal.
    long long stored(const std::shared_ptr<ToDoTran>& todo, const char* column) {
        return apptest::rawScalar(std::string("SELECT ") + column + " FROM todo_tran WHERE map = " +
                                  std::to_string(todo->map().integerValue()));
    }

    // Kept beside the page so that a test can ask for the day again after a change, as the agenda
    // screen would.
    std::shared_ptr<UserAgendaMethods> engine;
    // Grows over the whole test unless the test clears it, so the counts in the checks are running
    // totals.
    std::vector<ns::Value> posted;

private:
    // Needed to take the observer away again in TearDown.
    ns::ObserverToken m_observer;
};

// The second to-do falls on 4 March in the category OLD. In the "three" case OLD is therefore
// hidden on the 3rd and shown on the 4th; in the "one" case that category has no record, and no
// row appears for it on either day.
TEST_F(AgendaToDoPageTest, TheCategoryColumnHasAllFirstOnlyForTwoOrMoreAndHidesAnIdleInactiveCategory) {
    const struct {
        const char* name;
        const char* categories;  // "" none
        std::vector<std::string> day3;
        std::vector<std::string> day4;
    } cases[] = {
        {"none", "", {}, {}},
        {"one", "('CALL', 'Calls to make', 1, '46|139|87')", {"Calls to make"}, {"Calls to make"}},
        {"three",
         "('CALL', 'Calls to make', 1, '46|139|87'), ('ORDER', 'Orders to place', 1, 'tintDefaultColor'), "
         "('OLD', 'Old tasks', 0, '120|120|120')",
         {"labelAll", "Calls to make", "Old tasks (hidden)", "Orders to place"},
         {"labelAll", "Calls to make", "Old tasks", "Orders to place"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The rounds share one database, so both tables are emptied before each.
        apptest::rawExecute("DELETE FROM todo_categ");
        apptest::rawExecute("DELETE FROM todo_tran");
        if (*c.categories) categories(c.categories);
        // Also needed when categories() was not called: the DELETE went past the record layer,
        // which could still hold the round before.
        NEBOrmClass::uncacheAllModelsDictionary();
        saved("Call Eleni about the fitting", "2025-03-03 15:00:00");
        saved("Clear the old shelf", "2025-03-04 10:00:00", "OLD");
        showToDos();
        EXPECT_EQ(sectionTitles(), c.day3);
        // The list has one section per row of the column, hidden ones included, so four titles
        // give 4. Without categories there is still one section, an empty one, hence the lower
        // bound of 1.
        ASSERT_EQ(page->detailSectionsArray().size(), std::max<std::size_t>(1, c.day3.size()));
        if (c.day3.empty()) {
            EXPECT_FALSE(page->selectedFilterItem());
            EXPECT_EQ(page->getTotalItems(), 0) << "no category, no to-do listed";
        } else {
            EXPECT_EQ(page->selectedFilterItem()->title(), c.day3.front()) << "the first row is chosen";
            // Holds both under "All" and under the single category: the other to-do is due a day
            // later.
            EXPECT_EQ(listedNotes(), std::vector<std::string>{"Call Eleni about the fitting"});
        }
        selectDay("2025-03-04");
        EXPECT_EQ(sectionTitles(), c.day4);
        screens.TearDown();
    }
}

// The first round completes the to-do and the second opens it again. The reminder is gone after
// the first, so the second shows that re-opening does not bring it back.
TEST_F(AgendaToDoPageTest, TheCompletedButtonTogglesInPlaceAndTakesTheRemindersAwayBothWays) {
    threeCategories();
    auto todo = saved("Call Eleni about the fitting", "2025-03-03 15:00:00");
    remind(todo);
    ASSERT_EQ(reminders(todo), 1u);
    showToDos();
    for (const long long expected : {1LL, 0LL}) {
        SCOPED_TRACE(expected);
        auto row = rowOf(todo);
        ASSERT_TRUE(row);
        // Cleared for each round, so that exactly one notification is expected from one tap. The
        // ASSERT on the size also guards front(), which is undefined on an empty vector.
        posted.clear();
        ui::EventInjector::tap(*screens.window,
                               row->completedButton()->convertPointToView(row->completedButton()->bounds().center(),
                                                                          nullptr));
        settle();
        EXPECT_EQ(stored(todo, "completed"), expected);
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(posted.front().objectAs<ToDoTran>()->map(), todo->map());
        EXPECT_EQ(reminders(todo), 0u) << "no reminder, also for a to-do made open again";
        // The agenda screen asks the page: the row is brought up to date where it stands.
        EXPECT_FALSE(page->agendaMainViewControllerShouldUpdateCurrentViewForObject(*host, posted.front()));
        EXPECT_EQ(rowOf(todo)->calendarItem()->status(), expected);
        EXPECT_EQ(rowOf(todo)->statusImageView()->currentState(),
                  expected ? AgendaToDoTableViewCell::kStateCompleted : AgendaToDoTableViewCell::kStateOpen);
    }
}

// "No" has to be answered first, because "Yes" takes the to-do off the list for good. After "No"
// the stored value is 0, nothing has been posted and the reminder stands; after "Yes" the three
// are 1, 1 and 0.
TEST_F(AgendaToDoPageTest, CancellingAsksFirstWithNoAsTheDefaultAndYesCancels) {
    threeCategories();
    auto todo = saved("Order the blue scarf", "2025-03-03 16:00:00", "ORDER");
    remind(todo);
    auto todos = showToDos();
    auto row = rowOf(todo);
    ASSERT_TRUE(row);
    auto button = row->actionMenuButton();
    ASSERT_TRUE(button);
    std::vector<std::int64_t> codes;
    // An entry without a code becomes -1, so it would show up as a difference in the comparison
    // instead of being lost.
    for (const auto& entry : button->actionPickerMutableArray()) codes.push_back(entry->codeid().value_or(-1));
    EXPECT_EQ(codes, (std::vector<std::int64_t>{0, 2})) << "edit and cancel";
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        // Calls the page as the button's delegate, leaving out the menu itself; the path by taps
        // is tested on the phone further down.
        todos->actionMenuButtonDidSelectActionMenuCode(*button, ActionMenuButton::kActionCancel);
        settle();
        auto alert = shownAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->alertTitle().value_or(""), "Cancel to-do");
        // The default answer takes the cancel style: No.
        std::vector<std::string> defaults;
        for (const auto& action : alert->actions())
            if (action->style() == ui::AlertActionStyle::Cancel) defaults.push_back(action->title().value_or(""));
        EXPECT_EQ(defaults, std::vector<std::string>{"No"});
        std::shared_ptr<ui::AlertAction> answer;
        for (const auto& action : alert->actions())
            if (action->title() == (yes ? "Yes" : "No")) answer = action;
        ASSERT_TRUE(answer);
        alert->tapAction(answer);
        settle();
        EXPECT_EQ(stored(todo, "canceled"), yes ? 1 : 0);
        EXPECT_EQ(posted.size(), yes ? 1u : 0u);
        EXPECT_EQ(reminders(todo), yes ? 0u : 1u);
    }
    // A cancelled to-do leaves its place: the page is rebuilt, and the to-do is gone from the list.
    EXPECT_TRUE(page->agendaMainViewControllerShouldUpdateCurrentViewForObject(*host, posted.front()));
    page->setDetailArray(engine->getItemsArrayForDate(agendatest::day("2025-03-03"), {}, UserAgendaMethods::kToDos));
    settle();
    EXPECT_TRUE(listedNotes().empty());
}

// The two cases share one to-do, because a refused save must leave nothing behind: the second case
// starts from the same open row, with its reminder, as the first.
TEST_F(AgendaToDoPageTest, ASaveTheDatabaseRefusesLeavesTheRowAsItWasAndShowsTheError) {
    threeCategories();
    auto todo = saved("Call Eleni about the fitting", "2025-03-03 15:00:00");
    remind(todo);
    auto todos = showToDos();
    // Created after the to-do, its reminder and the page are in place, so their own writes are not
    // refused. RAISE(ABORT) undoes the UPDATE and hands its text to the caller as the error.
    apptest::rawExecute("CREATE TRIGGER refuse_todo BEFORE UPDATE ON todo_tran BEGIN SELECT RAISE(ABORT, "
                        "'the to-do list is locked'); END");
    const struct {
        const char* name;
        const char* title;
    } cases[] = {{"complete", "Complete to-do"}, {"cancel", "Cancel to-do"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto row = rowOf(todo);
        ASSERT_TRUE(row);
        if (std::string(c.name) == "complete") {
            todos->agendaDetailTableViewCellDidButtonTapped(*row, *row->completedButton());
        } else {
            // Goes straight to the answer "Yes" without showing the question. The title key tells
            // the page which question was answered, and the to-do travels along as the info
            // object.
            todos->alertControllerMethodsWithTitleDidSelectAlertActionForAlertActionTypeWithInfoObjectAndAlertTag(
                nullptr, AgendaToDoViewController::kCancelTitleKey, nullptr, kAlertActionTypeYes, todo, 0);
        }
        settle();
        auto alert = shownAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->alertTitle().value_or(""), c.title);
        // Searched for as a part of the message, since the database layer may put words of its own
        // around it.
        EXPECT_NE(alert->message().value_or("").find("the to-do list is locked"), std::string::npos)
            << alert->message().value_or("");
        // Taken down before the next case, which would otherwise find this alert and take it for
        // its own.
        alert->dismissViewControllerAnimated(false, nullptr);
        settle();
        // The record behind the cell is checked as well as the table: the setter may already have
        // changed the object when the save was refused, and then the row would show a state that
        // was never stored.
        EXPECT_FALSE(rowOf(todo)->toDoTranObject()->isCompleted());
        EXPECT_EQ(rowOf(todo)->statusImageView()->currentState(), AgendaToDoTableViewCell::kStateOpen);
        EXPECT_EQ(stored(todo, "completed"), 0);
        EXPECT_EQ(stored(todo, "canceled"), 0);
        EXPECT_TRUE(posted.empty());
        EXPECT_EQ(reminders(todo), 1u) << "the reminder stays";
    }
}

// Row 0 is "All", which names no category, so the editor's to-do has to hold a null value; row 1
// is CALL, which has to be filled in.
TEST_F(AgendaToDoPageTest, AddingOpensTheEditorInTheChosenCategoryAndNoneUnderAll) {
    threeCategories();
    auto todos = showToDos();
    const struct {
        std::size_t row;  // of the category column
        ns::Value category;
    } cases[] = {{0, ns::Value()}, {1, ns::Value("CALL")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        page->setSelectedFilterItem(page->filterVisibleSectionsArray()[c.row]);
        todos->didAddButtonTapped(nullptr);
        // The editor comes up after its progress indicator, on the real clock: a loaded machine takes longer.
        std::shared_ptr<TopContainerViewController> container;
        // Up to 200 tries with 50 ms of real sleep, at least 10 seconds in total before giving up.
        // While something other than the container is presented the cast gives null and the wait
        // goes on.
        for (int tries = 0; tries < 200 && !container; ++tries) {
            settle();
            container = std::dynamic_pointer_cast<TopContainerViewController>(host->presentedViewController());
            if (!container) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ASSERT_TRUE(container);
        std::shared_ptr<AgendaToDoEditViewController> editor;
        // The editor may be a child of the container or sit one level deeper, inside a controller
        // that the container holds, so the second search runs when the first finds nothing.
        for (const auto& child : container->childViewControllers())
            if ((editor = std::dynamic_pointer_cast<AgendaToDoEditViewController>(child))) break;
        if (!editor)
            for (const auto& child : container->childViewControllers())
                for (const auto& inner : child->childViewControllers())
                    if (!editor) editor = std::dynamic_pointer_cast<AgendaToDoEditViewController>(inner);
        ASSERT_TRUE(editor);
        EXPECT_EQ(editor->toDoTran()->todo_categ(), c.category);
        container->dismissViewControllerAnimated(false, nullptr);
        // Waits until the editor is really gone; the next round would otherwise pick up the old
        // container and read the wrong category.
        for (int tries = 0; tries < 200 && host->presentedViewController(); ++tries) {
            settle();
            if (host->presentedViewController()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ASSERT_FALSE(host->presentedViewController());
    }
}

// The to-dos are saved once and serve both skins, since closing the window leaves the database as
// it is.
TEST_F(AgendaToDoPageTest, OnAPhoneTheCategoriesStandOverTheToDosAndATapChoosesTheCategory) {
    threeCategories();
    auto call = saved("Call Eleni", "2025-03-03 15:00:00");
    auto order = saved("Order a scarf", "2025-03-03 16:30:00", "ORDER");
    for (const char* skin : testsupport::kScreenSkins) {
        SCOPED_TRACE(skin);
        showToDos(skin, testsupport::kScreenForms[0]);
        auto band = page->filterView();
        auto list = page->detailView();
        ASSERT_TRUE(band && list);
        // Both frames are taken in window coordinates, so that the edges of two views can be
        // compared directly.
        const ui::Rect bandFrame = band->convertRectToView(band->bounds(), nullptr);
        const ui::Rect listFrame = list->convertRectToView(list->bounds(), nullptr);
        // "All", the two active categories; the inactive one has nothing on the day and takes no room.
        EXPECT_EQ(bandFrame.height(), 3 * AgendaDetailViewController::kFilterRowHeight);
        EXPECT_EQ(bandFrame.width(), 375);
        EXPECT_EQ(listFrame.width(), 375);
        EXPECT_EQ(listFrame.minY(), bandFrame.maxY()) << "the to-dos under the band";
        EXPECT_GT(listFrame.height(), 300);

        // Row 2 is the hidden category and is left out. "All" comes last, so it has to bring back
        // the to-do that the choice before it had filtered away.
        const struct {
            std::size_t row;  // of the band
            std::vector<std::shared_ptr<ToDoTran>> shown;
        } cases[] = {{1, {call}}, {3, {order}}, {0, {call, order}}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.row);
            auto filter = page->getCurrentFilterTableView();
            ASSERT_TRUE(filter);
            auto categoryRow = filter->cellForRowAtIndexPath(ns::IndexPath::forRow(static_cast<std::int64_t>(c.row), 0));
            ASSERT_TRUE(categoryRow);
            tapOn(categoryRow);
            EXPECT_EQ(page->selectedFilterItem(), page->filterVisibleSectionsArray()[c.row]);
            for (const auto& todo : {call, order}) {
                // Compares pointers, which is enough here: the cases hold the same objects that
                // the loop goes through.
                const bool expected = std::find(c.shown.begin(), c.shown.end(), todo) != c.shown.end();
                auto row = rowOf(todo);
                EXPECT_EQ(row != nullptr, expected) << textOf(todo->notes());
                if (row) {
                    // Being in the table is not enough: a row lying under the band would be found
                    // by rowOf() and still not take a tap.
                    EXPECT_TRUE(takesTapsAtItsMiddle(row)) << textOf(todo->notes()) << " is covered";
                }
            }
            // One picture per skin, taken while a single category is chosen.
            if (c.row == 1) {
                const auto report = screens.shoot(std::string(skin) + "-phone-category");
                EXPECT_TRUE(report.isClean()) << report.summary();
            }
        }
        screens.TearDown();
    }
    screens.writeFindings();
}

// With no category there are 0 rows and the height is 0; one category gives one row. Nine give ten
// with "All", more than two fifths of the page can hold, so the cap applies: on a page 600 high
// the band would be 240.
TEST_F(AgendaToDoPageTest, OnAPhoneTheBandTakesNoRoomWithoutCategoriesAndAtMostTwoFifthsOfThePageWithMany) {
    const struct {
        const char* name;
        int categories;
        bool capped;
    } cases[] = {{"none", 0, false}, {"one", 1, false}, {"nine", 9, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        apptest::rawExecute("DELETE FROM todo_categ");
        std::string values;
        // The separator goes before every tuple but the first, so no categories leave an empty
        // string, which is then not inserted.
        for (int i = 0; i < c.categories; ++i)
            values += std::string(i ? ", " : "") + "('C" + std::to_string(i) + "', 'Category " + std::to_string(i) +
                      "', 1, '46|139|87')";
        if (!values.empty()) categories(values);
        // For the "none" case, where categories() is skipped and the deleted rows of the round
        // before could still be cached.
        NEBOrmClass::uncacheAllModelsDictionary();
        showToDos("ZV", testsupport::kScreenForms[0]);
        auto band = page->filterView();
        auto list = page->detailView();
        ASSERT_TRUE(band && list);
        const double pageHeight = page->view()->bounds().height();
        const std::size_t rows = page->filterVisibleSectionsArray().size();  // "All" first for two or more
        const double expected =
            c.capped ? pageHeight * 0.4 : static_cast<double>(rows) * AgendaDetailViewController::kFilterRowHeight;
        EXPECT_NEAR(band->frame().height(), expected, 0.5);
        // Together with the next check this leaves no gap and no overlap: the list starts where
        // the band ends and fills the rest of the page.
        EXPECT_NEAR(list->frame().minY(), band->frame().maxY(), 0.5);
        EXPECT_NEAR(list->frame().maxY(), pageHeight, 0.5) << "the list reaches the page's bottom";
        if (c.capped) {
            auto filter = page->getCurrentFilterTableView();
            ASSERT_TRUE(filter);
            // Ten rows do not fit into the capped height, so without scrolling the last categories
            // could not be reached.
            EXPECT_TRUE(filter->isScrollEnabled()) << "the band's rows scroll";
            const auto report = screens.shoot("ZV-phone-many-categories");
            EXPECT_TRUE(report.isClean()) << report.summary();
        }
        screens.TearDown();
    }
    screens.writeFindings();
}

// Follows the same path as a user: the row's button, the menu it opens and the entry in it are
// touched through the window. Only the alert's answer is given directly.
TEST_F(AgendaToDoPageTest, OnAPhoneAToDoIsCompletedAndAnotherCancelledByTaps) {
    threeCategories();
    auto call = saved("Call Eleni", "2025-03-03 15:00:00");
    auto order = saved("Order a scarf", "2025-03-03 16:30:00", "ORDER");
    showToDos("ZV", testsupport::kScreenForms[0]);

    auto row = rowOf(call);
    ASSERT_TRUE(row);
    tapOn(row->completedButton());
    EXPECT_EQ(stored(call, "completed"), 1);
    ASSERT_EQ(posted.size(), 1u);

    // Looked up anew, since completing the first to-do may have reloaded the list.
    row = rowOf(order);
    ASSERT_TRUE(row && row->actionMenuButton());
    tapOn(row->actionMenuButton());
    auto picker = std::dynamic_pointer_cast<ModelDataPickerTableViewController>(topScreen());
    ASSERT_TRUE(picker && picker->modelDataTableView())
        << "the row's actions: " << (topScreen() ? topScreen()->objectClass().name() : std::string("none"));
    // The entry is found by its code and not by a fixed position, so the order of the menu may
    // change. It stays empty if cancel is not offered, and the ASSERT then stops before it is
    // used.
    std::optional<std::int64_t> cancelAt;
    const ns::Array& entries = picker->modelResultsMutableArray();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        auto entry = entries[i].objectAs<ModelDataPickerObject>();
        if (entry && entry->codeid() == static_cast<std::int64_t>(ActionMenuButton::kActionCancel))
            cancelAt = static_cast<std::int64_t>(i);
    }
    ASSERT_TRUE(cancelAt) << "the row offers cancel";
    // In this form the section comes first and the row second, the reverse of
    // IndexPath::forRow(row, section).
    tapOn(picker->modelDataTableView()->cellForRowAtIndexPath(ns::IndexPath{0, *cancelAt}));
    auto alert = std::dynamic_pointer_cast<ui::AlertController>(topScreen());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->alertTitle().value_or(""), "Cancel to-do");
    std::shared_ptr<ui::AlertAction> yes;
    for (const auto& action : alert->actions())
        if (action->title() == "Yes") yes = action;
    ASSERT_TRUE(yes);
    alert->tapAction(yes);
    settle();
    EXPECT_EQ(stored(order, "canceled"), 1);
    // The cancellation must reach just the to-do whose menu was opened. The count below is a
    // running total, one for completing and one for cancelling.
    EXPECT_EQ(stored(call, "canceled"), 0);
    EXPECT_EQ(posted.size(), 2u);
}

// One of the three to-dos is already completed, so the pictures show both states. The count of 3
// also proves that a completed to-do stays on the list, unlike a cancelled one.
TEST_F(AgendaToDoPageTest, ThePagePassesTheAuditInBothSkinsOnPhoneAndTablet) {
    threeCategories();
    saved("Call Eleni", "2025-03-03 15:00:00");
    saved("Order a scarf", "2025-03-03 16:30:00", "ORDER", 1);
    saved("Spring delivery", "2025-03-03 09:00:00", "ORDER");
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            // Skin and form together make the name, so that no picture overwrites another.
            const std::string name = std::string(skin) + "-" + form.name;
            SCOPED_TRACE(name);
            showToDos(skin, form);
            EXPECT_EQ(listedNotes().size(), 3u);
            const auto report = screens.shoot(name + "-todos");
            EXPECT_TRUE(report.isClean()) << report.summary();
            screens.TearDown();
        }
    }
    // Written once, after the last combination, so that the findings cover all the pictures taken.
    screens.writeFindings();
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
