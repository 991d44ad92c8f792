// The shift schedule screens on a real database file: the schedule screen fixed to shifts (no strip, no filter
// button, the legend in the month panel's band), its day page with the header row of times, the rows of blocks and
// the grid behind them; the questions of an accept and a cancel with the four choices or Yes/No and what each saves;
// the editor opened from a time label's long press, the add button and a calendar day by the wall clock; the
// refusals for another user's shift; a failed save. Pictures in both skins at phone and tablet size are left under
// build/screens/agenda-shifts/ and held to the screen audit.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "GeneralClasses/GlobalFormatters.h"
#include "Menu/ActionMenuButton.h"
#include "ModelDataPicker/ModelDataPickerTableViewController.h"
#include "ShiftTestSupport.h"
#include "TableCollectionView/CollectionTableView.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVTableView.h"
#include "agenda/calendar/CalendarCollectionView.h"
#include "agenda/engine/UserAgendaMethods.h"
#include "agenda/main/UsersSelectionView.h"
#include "agenda/shifts/AttendanceShiftEditViewController.h"
#include "agenda/shifts/AttendanceShiftTypesCollectionView.h"
#include "agenda/shifts/AttendanceShiftView.h"
#include "agenda/shifts/ScheduleDetailViewController.h"
#include "agenda/shifts/ScheduleMainViewController.h"
#include "agenda/shifts/ScheduledTableViewCell.h"
#include "ns/RunLoop.h"
#include "ui/EventInjector.h"
#include "ui/LayoutConstraint.h"
#include "ui/NavigationController.h"

namespace {
namespace ORVAN_TEST_FILE {

using Shifts = std::vector<std::shared_ptr<AttendanceShift>>;

// Fixture that drives the schedule as a user does and then reads the database. openSchedule puts
// the screen in a window, chooseOnBlock taps a shift's block and an entry of its list, answer
// picks a choice of the question that follows, and states reads back what was stored. The helpers
// depend on each other in that order: the taps need the window openSchedule made, and answer needs
// the question a list entry brought up. Helpers that start taps or dismissals end in flush, so the
// next step meets a settled screen.
class ScheduleScreensTest : public shifttest::ShiftTest {
protected:
    void SetUp() override {
        ShiftTest::SetUp();
        // The accept and cancel choices get different wording on purpose of the checks, such as
        // "This and later" against "This and later ones": comparing the captions then also shows
        // which of the two questions came up. The caption "Cancel" is shared, and in both
        // questions it means leaving without a change.
        apptest::addTranslations({{"alertTitleAcceptAttendanceShift", "Accept shift"},
                                  {"alertMessageAcceptAttendanceShift", "Accept this shift?"},
                                  {"alertMessageAcceptAttendanceShiftAndRelated",
                                   "This shift belongs to a series. Which shifts do you accept?"},
                                  {"alertTitleCancelAttendanceShift", "Cancel shift"},
                                  {"alertMessageCancelAttendanceShift", "Cancel this shift?"},
                                  {"alertMessageCancelAttendanceShiftAndRelated",
                                   "This shift belongs to a series. Which shifts do you cancel?"},
                                  {"buttonAcceptSelected", "This shift"},
                                  {"buttonAcceptFuture", "This and later"},
                                  {"buttonAcceptAll", "All shifts"},
                                  {"buttonCancelSelected", "This shift only"},
                                  {"buttonCancelFuture", "This and later ones"},
                                  {"buttonCancelAll", "The whole series"},
                                  {"buttonCancel", "Cancel"},
                                  {"buttonYes", "Yes"},
                                  {"buttonNo", "No"},
                                  {"labelEdit", "Edit"},
                                  {"labelDelete", "Delete"},
                                  {"menuLabelScheduled", "Shifts"}});
    }

    // The schedule screen in a window, on the selected day 10 March 2025.
    std::shared_ptr<ScheduleMainViewController> openSchedule(bool phone = false,
                                                             const char* skin = testsupport::kScreenSkins[0]) {
        // Entry 0 of the forms has to be the phone and entry 1 the tablet. The audit test loops
        // over the forms but passes on just whether each is a phone, so reordering the forms would
        // give its pictures the wrong size.
        screens.openWindow(skin, testsupport::kScreenForms[phone ? 0 : 1]);
        auto screen = std::dynamic_pointer_cast<ScheduleMainViewController>(
            ns::Class::named("ScheduleMainViewController")->create());
        screens.showInWindow(ZOVNavigationController::createWithRoot(screen));
        flush();
        return screen;
    }
    // Lets pending work finish without waiting in real time: eight rounds of 0.5 move the test's
    // clock on by 4 seconds, while the run loop, whose condition stays false, gets 0.01 seconds a
    // round. Clock, run loop, screen and layout take turns because work done in one round can
    // start a timer or need a layout that the next round serves.
    void flush() {
        for (int i = 0; i < 8; ++i) {
            clock->advance(0.5);
            ns::RunLoop::main().runUntil([] { return false; }, 0.01);
            screens.pump();
            if (screens.window) screens.window->layoutIfNeeded();
        }
    }
    static std::shared_ptr<ScheduleDetailViewController> pageOf(const ScheduleMainViewController& screen) {
        return screen.scheduleDetailViewController();
    }
    // The rows on show, top to bottom.
    static std::vector<std::shared_ptr<ScheduledTableViewCell>> rows(ScheduleDetailViewController& page) {
        // Collects what the table has on show, so the counts in the tests are of visible rows, not
        // of all rows in the data. Cells of another class are left out, and a page without a table
        // gives an empty list.
        std::vector<std::shared_ptr<ScheduledTableViewCell>> out;
        auto table = page.getCurrentDetailTableView();
        if (!table) return out;
        for (const auto& ip : table->indexPathsForVisibleRows())
            if (auto row = std::dynamic_pointer_cast<ScheduledTableViewCell>(table->cellForRowAtIndexPath(ip)))
                out.push_back(row);
        return out;
    }
    // The block of the shift on the page.
    static std::shared_ptr<AttendanceShiftView> blockOf(ScheduleDetailViewController& page,
                                                        const std::shared_ptr<AttendanceShift>& shift) {
        // The row's shifts and its block views are parallel lists: view i draws shift i, and the
        // loop stops at the shorter of the two. Shifts are matched by codeid and not by object, so
        // one the page has loaded again for itself is found as well. Null means the shift has no
        // block on show, which the cancel cases use as their proof.
        for (const auto& row : rows(page)) {
            const auto& shifts = row->attendanceShiftMutableArray();
            for (std::size_t i = 0; i < shifts.size() && i < row->scheduledViewsMutableArray().size(); ++i)
                if (shifts[i]->codeid() == shift->codeid()) return row->scheduledViewsMutableArray()[i];
        }
        return nullptr;
    }
    // The tap is injected into the window at the centre of the view, converted to window
    // coordinates by the null target. The assertion ends this helper but not its caller, so a
    // caller that goes on after a missing view has to check for itself.
    void tapView(const std::shared_ptr<ui::View>& view) {
        ASSERT_TRUE(view);
        const ui::Point centre = view->convertPointToView(view->bounds().center(), nullptr);
        ui::EventInjector::tap(*screens.window, centre);
        flush();
    }
    // The action list on show (a popover on tablets, a panel on phones).
    std::shared_ptr<ModelDataPickerTableViewController> actionList() const {
        // Peels the presentation from the outside in: first the panel, then the navigation
        // controller inside it, then its top controller. The order matters because the panel may
        // hold the navigation controller. Each cast that fails leaves the controller as it was,
        // and the last one gives null when nothing, or something else such as a question, is
        // presented.
        auto shown = presented();
        if (auto panel = std::dynamic_pointer_cast<TopContainerViewController>(shown))
            shown = panel->containerZOVViewController();
        if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(shown)) shown = nav->topViewController();
        return std::dynamic_pointer_cast<ModelDataPickerTableViewController>(shown);
    }
    // Taps the block, then the list's entry of the code.
    void chooseOnBlock(const std::shared_ptr<AttendanceShiftView>& block, std::uint64_t code) {
        ASSERT_TRUE(block);
        tapView(block);
        auto list = actionList();
        ASSERT_TRUE(list) << "no action list";
        // Position i in the results is also row i of section 0, so the index found here leads to
        // the cell to tap. Entries that hold no picker object are passed over but still count as
        // rows. The first entry with the code ends the search, and a list without it is a failure,
        // so a missing action can't pass unnoticed.
        const auto& entries = list->modelResultsMutableArray();
        for (std::size_t i = 0; i < entries.size(); ++i) {
            auto entry = entries[i].objectAs<ModelDataPickerObject>();
            if (!entry || entry->codeid() != static_cast<std::int64_t>(code)) continue;
            tapView(list->modelDataTableView()->cellForRowAtIndexPath(ns::IndexPath{0, static_cast<std::int64_t>(i)}));
            return;
        }
        FAIL() << "no entry " << code;
    }
    // Taps the alert's action of that caption.
    void answer(const std::string& caption) {
        // The caption has to match in full: "This and later" doesn't pick "This and later ones".
        // Neither a missing question nor a missing caption passes silently.
        auto alert = shownAlert();
        ASSERT_TRUE(alert) << "no question";
        for (const auto& action : alert->actions())
            if (action->title() == caption) {
                alert->tapAction(action);
                flush();
                return;
            }
        FAIL() << "no choice " << caption;
    }
    // Keeps the order of the alert's actions, which the comparison in the test therefore checks
    // too. Without a question the list is empty, and an action without a title counts as an empty
    // caption.
    std::vector<std::string> captions() const {
        std::vector<std::string> out;
        if (auto alert = shownAlert())
            for (const auto& action : alert->actions()) out.push_back(action->title().value_or(""));
        return out;
    }
    // "approvalstatus/iscancelrow" of each stored shift of U1, by start.
    static std::vector<std::string> states() {
        // Reads the table directly rather than the shift objects, so a change made in memory but
        // not saved doesn't show up. For the weekly series the rows come as 3, 10, 17 and 24
        // March; "1/0" is an accepted shift that stands and "0/1" one cancelled while still
        // waiting.
        std::vector<std::string> out;
        for (const auto& row : apptest::rawRows(
                 "SELECT approvalstatus, iscancelrow FROM attendance_shift WHERE iuser = 'U1' ORDER BY fdategmt"))
            out.push_back(row.at("approvalstatus") + "/" + row.at("iscancelrow"));
        return out;
    }
    // A weekly series of U1 (3, 10, 17 and 24 March, 09:00-17:00) headed by its first shift, with those approvals.
    static Shifts weeklySeries(const std::vector<std::int64_t>& approvals) {
        // The approvals are read by index without a check, so the list needs at least four values.
        // The second shift, series[1], falls on 10 March, the day openSchedule shows, which makes
        // it the one the tests tap.
        Shifts series;
        const char* days[] = {"2025-03-03", "2025-03-10", "2025-03-17", "2025-03-24"};
        for (std::size_t i = 0; i < 4; ++i) {
            const std::string day = days[i];
            series.push_back(saveShift("U1", day + " 09:00:00", day + " 17:00:00", approvals[i],
                                       series.empty() ? nullptr : series.front()));
            // The head of a series refers to itself: its repeater_map and repeater_pda are its own
            // codeid and pda. They can be copied only after the first save has produced the shift,
            // and this second save must come before the other three shifts are made, because
            // saveShift gets the head to tie them to.
            if (i == 0) {
                series.front()->setRepeater_map(series.front()->codeid());
                series.front()->setRepeater_pda(series.front()->pda());
                series.front()->saveOnConnection(nullptr);
            }
        }
        return series;
    }
    // The editor's presentation waits for the progress indicator's turn of a background queue.
    void waitForEditor() {
        // Runs the main loop for up to 10 real seconds, since moving the test's clock doesn't
        // hurry a background queue. The view has to be loaded as well, not just the controller
        // presented. A timeout is recorded but doesn't stop the test, so callers still assert
        // shownEditor() before they use it.
        EXPECT_TRUE(ns::RunLoop::main().runUntil([&] { return shownEditor() && shownEditor()->isViewLoaded(); }, 10));
        flush();
    }
    // Dismisses whatever the root controller presents, so it also serves to close an action list.
    void closeEditor() {
        screens.window->rootViewController()->dismissViewControllerAnimated(false, nullptr);
        flush();
    }
    // Takes the first controller of the navigation stack, where actionList takes the top one: the
    // editor is still found when a further page has been pushed over it.
    std::shared_ptr<AttendanceShiftEditViewController> shownEditor() const {
        auto shown = presented();
        if (auto panel = std::dynamic_pointer_cast<TopContainerViewController>(shown))
            shown = panel->containerZOVViewController();
        if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(shown)) shown = nav->viewControllers().front();
        return std::dynamic_pointer_cast<AttendanceShiftEditViewController>(shown);
    }
};

TEST_F(ScheduleScreensTest, TheScheduleIsTheShiftsPageAloneWithItsTimeLabelsOnBothDevices) {
    // Two shifts on neighbouring days show that the page keeps to the selected day: of the two,
    // the single row expected below is that of 10 March.
    saveShift("U1", "2025-03-10 09:00:00", "2025-03-10 17:00:00");
    saveShift("U1", "2025-03-11 09:00:00", "2025-03-11 17:00:00");
    for (const bool phone : {false, true}) {
        SCOPED_TRACE(phone ? "phone" : "tablet");
        auto screen = openSchedule(phone);
        ASSERT_TRUE(screen);
        auto page = pageOf(*screen);
        ASSERT_TRUE(page);
        EXPECT_EQ(screen->currentPage(), page);
        EXPECT_EQ(screen->userAgendaMethods()->mainFilter(), UserAgendaMethods::kShifts);
        EXPECT_EQ(screen->userAgendaMethods()->activeMenuItemsArray().size(), 1u);
        // No strip, no top title, no filter button.
        EXPECT_EQ(screen->menuView(), nullptr);
        EXPECT_EQ(screen->topViewHeightConstraint()->constant(), 0);
        EXPECT_EQ(screen->filterContainerView(), nullptr);
        EXPECT_TRUE(screen->isAddActionEnabled());
        // The users choice drives the engine.
        EXPECT_EQ(screen->usersSelectionView()->usersSelectionDelegate().get(),
                  static_cast<UsersFilterDelegate*>(screen->userAgendaMethods().get()));
        // The page: 40-point rows of the day, no filter column, the header row of times also on phones.
        EXPECT_EQ(page->rowCellHeight(), 40);
        EXPECT_FALSE(page->enableFilterView());
        EXPECT_TRUE(page->enableHeaderView());
        ASSERT_TRUE(page->headerView());
        ASSERT_TRUE(page->headerView()->intervalLabelsMutableArray());
        EXPECT_FALSE(page->headerView()->intervalLabelsMutableArray()->empty());
        // A header could exist without being on show; sharing the test's window proves that its
        // content is really in the view tree, on the phone too.
        EXPECT_EQ(page->headerView()->contentView()->window(), screens.window);
        EXPECT_EQ(page->getTbnameForTableView(*page->getCurrentDetailTableView()), "log_other");
        const auto shown = rows(*page);
        ASSERT_EQ(shown.size(), 1u);
        ASSERT_TRUE(shown.front()->getAttendanceShift());
        EXPECT_EQ(localText(shown.front()->getAttendanceShift()->fdategmt()), "2025-03-10 09:00:00");
        // A change of a shift is never shown in place.
        EXPECT_FALSE(page->refreshCell(shown.front(), ns::IndexPath{0, 0}, nullptr));
        // The legend of the three active categories.
        ASSERT_TRUE(screen->legendView());
        EXPECT_EQ(screen->legendView()->numberOfItemsInSection(0), 3);
    }
}

// Each case makes a fresh series, taps the block of 10 March and answers the question. As that
// shift is the second of four, "this and later" covers 10, 17 and 24 March and has to leave 3
// March alone, which tells it apart from "all".
TEST_F(ScheduleScreensTest, AcceptAndCancelChangeTheShiftsOfTheChoiceAndRebuildTheDay) {
    struct Case {
        const char* name;
        std::vector<std::int64_t> approvals;  // of 3, 10, 17, 24 March
        // Code of the entry to tap in the action list: the accept cases use 90, the cancel cases
        // 3.
        std::uint64_t action;
        std::vector<std::string> choices;  // the question's captions
        const char* choice;
        std::vector<std::string> after;  // approvalstatus/iscancelrow by start
    };
    const std::vector<std::string> acceptFour{"This shift", "This and later", "All shifts", "Cancel"};
    const std::vector<std::string> cancelFour{"This shift only", "This and later ones", "The whole series", "Cancel"};
    const std::vector<std::string> yesNo{"Yes", "No"};
    // With approvals {0, 0, 0, 0}, accepting "This and later" gives "0/0" for 3 March and "1/0"
    // for the other three. With {1, 0, 1, 1} just the tapped shift still waits, so there is
    // nothing to choose between and the question is Yes or No. Cancelling sets the second number
    // and keeps the first: {0, 1, 0, 1} becomes "0/1", "1/1", "0/1", "1/1".
    const Case cases[] = {
        {"accept future leaves the earlier", {0, 0, 0, 0}, 90, acceptFour, "This and later", {"0/0", "1/0", "1/0", "1/0"}},
        {"accept selected", {0, 0, 0, 0}, 90, acceptFour, "This shift", {"0/0", "1/0", "0/0", "0/0"}},
        {"accept all", {0, 0, 0, 0}, 90, acceptFour, "All shifts", {"1/0", "1/0", "1/0", "1/0"}},
        {"accept dismissed", {0, 0, 0, 0}, 90, acceptFour, "Cancel", {"0/0", "0/0", "0/0", "0/0"}},
        {"accept alone: yes", {1, 0, 1, 1}, 90, yesNo, "Yes", {"1/0", "1/0", "1/0", "1/0"}},
        {"accept alone: no", {1, 0, 1, 1}, 90, yesNo, "No", {"1/0", "0/0", "1/0", "1/0"}},
        {"cancel all, accepted or not", {0, 1, 0, 1}, 3, cancelFour, "The whole series", {"0/1", "1/1", "0/1", "1/1"}},
        {"cancel future", {1, 1, 1, 1}, 3, cancelFour, "This and later ones", {"1/0", "1/1", "1/1", "1/1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the shifts of the case before would appear in states() and on the page. The
        // posted list is emptied for the same reason, as its size is compared with the count of
        // this case alone.
        apptest::rawExecute("DELETE FROM attendance_shift");
        posted.clear();
        const Shifts series = weeklySeries(c.approvals);
        auto screen = openSchedule();
        auto page = pageOf(*screen);
        ASSERT_TRUE(page);
        auto block = blockOf(*page, series[1]);
        ASSERT_TRUE(block);
        chooseOnBlock(block, c.action);
        EXPECT_EQ(captions(), c.choices);
        // Counted after the list and the question have been opened and right before the answer, so
        // any growth comes from the answer and not from saving the series.
        const auto logBefore = logRows();
        answer(c.choice);
        EXPECT_EQ(states(), c.after);
        // The two captions that refuse must leave no trace. Any other choice is posted once as a
        // whole, however many shifts it changes: "All shifts" saves four and still counts as 1.
        // For the change log it's enough that it grew.
        const bool anything = std::string(c.choice) != "Cancel" && std::string(c.choice) != "No";
        EXPECT_EQ(posted.size(), anything ? 1u : 0u);
        EXPECT_EQ(logRows() > logBefore, anything);
        if (anything && c.action == 3) {
            // A cancelled shift leaves the rebuilt day.
            EXPECT_EQ(blockOf(*page, series[1]), nullptr);
        }
    }
}

TEST_F(ScheduleScreensTest, OnlyTheUsersOwnVisibleEnabledShiftsOpenTheirListOrTheEditor) {
    auto own = saveShift("U1", "2025-03-10 09:00:00", "2025-03-10 12:00:00", 0);
    auto other = saveShift("U2", "2025-03-10 13:00:00", "2025-03-10 17:00:00", 0);
    auto screen = openSchedule();
    // Shows the whole store, so that the shift of U2 is on the page beside that of U1; both are
    // needed for the two rows and for the taps on them further down.
    screen->userAgendaMethods()->setUserFilter(UsersFilterDelegate::kFilterStore);
    flush();
    auto page = pageOf(*screen);
    ASSERT_TRUE(page);
    ASSERT_EQ(rows(*page).size(), 2u);
    // A button of its own, outside the page, lets each condition be set separately. The page
    // decides from the button it is handed: the shift it carries, its alpha and whether it's
    // enabled.
    auto button = ui::View::create<ActionMenuButton>(ui::Rect(0, 0, 30, 30));
    struct Case {
        const char* name;
        std::shared_ptr<AttendanceShift> shift;
        double alpha;
        bool enabled;
        bool opens;
    };
    // Each later case changes one thing against the first, so a wrong answer points to its
    // condition. An alpha of 0.5 is already too faint to open the list.
    const Case cases[] = {{"own", own, 1.0, true, true},
                          {"another user's", other, 1.0, true, false},
                          {"half transparent", own, 0.5, true, false},
                          {"disabled", own, 1.0, false, false},
                          {"no shift", nullptr, 1.0, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        button->setUserInfoObject(c.shift);
        button->setAlpha(c.alpha);
        button->setEnabled(c.enabled);
        // The page has to give a definite answer: an empty optional differs from false, so leaving
        // the decision open would fail the refusing cases as well.
        EXPECT_EQ(page->actionMenuButtonShouldPresentActionList(*button), std::optional<bool>(c.opens));
    }
    // A tap on a row opens the action list of its first block: only the user's own.
    auto table = page->getCurrentDetailTableView();
    ASSERT_TRUE(table);
    for (const auto& ip : table->indexPathsForVisibleRows()) {
        auto row = std::dynamic_pointer_cast<ScheduledTableViewCell>(table->cellForRowAtIndexPath(ip));
        ASSERT_TRUE(row && row->getAttendanceShift());
        const bool mine = row->getAttendanceShift()->iuser() == ns::Value("U1");
        SCOPED_TRACE(mine ? "own row" : "another user's row");
        page->tableViewDidSelectRowAtIndexPath(*table, ip);
        flush();
        EXPECT_EQ(actionList() != nullptr, mine);
        // An open list would still be presented when the next row is tapped and would be mistaken
        // for that row's own.
        if (actionList()) closeEditor();
    }
    // The editor never opens for another user's shift.
    page->presentSchedulerWithAttendanceShift(other, std::nullopt);
    flush();
    EXPECT_EQ(shownEditor(), nullptr);
    page->presentSchedulerWithAttendanceShift(own, std::nullopt);
    waitForEditor();
    ASSERT_TRUE(shownEditor());
    // Compares the pointers: the editor has to work on the very object it was given, not on a copy
    // or a shift loaded anew.
    EXPECT_EQ(shownEditor()->myAttendanceShift(), own);
}

TEST_F(ScheduleScreensTest, ALabelsTimeTheAddButtonAndACalendarDayOpenTheEditorByTheWallClock) {
    // Times of day keys, also on days whose clocks change and in a zone west of GMT.
    struct Case {
        const char* zone;
        const char* day;
        std::int64_t minutes;
        const char* expected;  // local
    };
    // The minutes are a wall-clock time, 660 being 11:00, not time elapsed since midnight. In
    // Athens the clocks skip an hour on 30 March 2025, so 660 elapsed minutes would read 12:00; on
    // 26 October they repeat one, and 1020 elapsed minutes would read 16:00 instead of 17:00.
    const Case cases[] = {{"GMT", "2025-03-10", 660, "2025-03-10 11:00:00"},
                          {"Europe/Athens", "2025-03-30", 660, "2025-03-30 11:00:00"},
                          {"Europe/Athens", "2025-03-30", 540, "2025-03-30 09:00:00"},
                          {"Europe/Athens", "2025-10-26", 1020, "2025-10-26 17:00:00"},
                          {"America/New_York", "2025-03-10", 540, "2025-03-10 09:00:00"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.day);
        // The default zone holds for the whole process and localText has to read in the same zone
        // as the tested method. It's set back to GMT after the loop, before the schedule opens,
        // because the times expected from the editor are in GMT.
        ns::TimeZone::setDefaultTimeZone(*ns::TimeZone::named(c.zone));
        const ns::Date dayKey = agendatest::day(c.day);
        EXPECT_EQ(localText(ns::Value(ScheduleDetailViewController::timeOfDay(dayKey, c.minutes))), c.expected);
        // 540 minutes is 09:00, the default start of a day, so these cases check both methods
        // against the same expected time.
        if (c.minutes == 540) {
            EXPECT_EQ(localText(ns::Value(ScheduleDetailViewController::defaultStartOfDay(dayKey))), c.expected);
        }
    }
    ns::TimeZone::setDefaultTimeZone(ns::TimeZone::gmt());

    // A long press on the 11:00 label (tablets: every two hours from 09:00) opens a new shift at 11:00.
    auto screen = openSchedule();
    auto page = pageOf(*screen);
    ASSERT_TRUE(page);
    const auto& labels = *page->headerView()->intervalLabelsMutableArray();
    const auto& minutes = *page->headerView()->intervalNumbersMutableArray();
    // Labels and minutes are parallel lists, so the position of 660 among the minutes is that of
    // the 11:00 label. The search result is asserted before it's used as an index.
    const auto at = std::find(minutes.begin(), minutes.end(), 660);
    ASSERT_NE(at, minutes.end());
    auto label = labels[static_cast<std::size_t>(at - minutes.begin())];
    const ui::Point point = label->convertPointToView(ui::Point(label->bounds().width() / 4, label->bounds().height() / 2), nullptr);
    ui::EventInjector::longPress(*screens.window, point, 1.0);
    waitForEditor();
    ASSERT_TRUE(shownEditor());
    EXPECT_EQ(localText(shownEditor()->myAttendanceShift()->fdategmt()), "2025-03-10 11:00:00");
    // A new shift gets a length of eight hours: from 11:00 it ends at 19:00.
    EXPECT_EQ(localText(shownEditor()->myAttendanceShift()->tdategmt()), "2025-03-10 19:00:00");
    // Has to be closed before the next way of opening is tried; otherwise shownEditor() would find
    // this editor and the check would say nothing about the new one.
    closeEditor();

    // The add menu's entry and a long press on a day of the calendar: 09:00.
    page->didAddButtonTapped(nullptr);
    waitForEditor();
    ASSERT_TRUE(shownEditor());
    EXPECT_EQ(localText(shownEditor()->myAttendanceShift()->fdategmt()), "2025-03-10 09:00:00");
    closeEditor();
    // 12 March is not the day on show, so the expected date can only come from the argument and
    // not from the page's selected day.
    page->agendaMainViewControllerAddActionSelectedForDate(*screen, agendatest::day("2025-03-12"));
    waitForEditor();
    ASSERT_TRUE(shownEditor());
    EXPECT_EQ(localText(shownEditor()->myAttendanceShift()->fdategmt()), "2025-03-12 09:00:00");
}

// Covers the path where a save can't go through: nothing is posted, the stored rows and the shift
// in memory keep their old state, and the user is told under the title of the action tried.
TEST_F(ScheduleScreensTest, AFailedSaveShowsItsErrorAndChangesNothing) {
    const Shifts series = weeklySeries({0, 0, 0, 0});
    auto screen = openSchedule();
    auto page = pageOf(*screen);
    ASSERT_TRUE(page);
    // The change-log table is gone: no shift can be saved with its change-log row.
    apptest::rawExecute("ALTER TABLE attendance_shift_log RENAME TO attendance_shift_log_gone");
    // Calls the saving step directly with two shifts, skipping the list and the question. Both
    // must still be waiting afterwards, so the failure may not leave part of the choice accepted.
    page->updateScheduledArray({series[1], series[2]}, ScheduleDetailViewController::kActionAccept);
    flush();
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(states(), (std::vector<std::string>{"0/0", "0/0", "0/0", "0/0"}));
    // The shift passed in is checked as well as the table: an object left at 1 would show as
    // accepted on the page although nothing was stored.
    EXPECT_EQ(series[1]->approvalstatus().integerValue(), 0);
    auto alert = shownAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "Accept shift");
    EXPECT_FALSE(alert->message().value_or("").empty());
    apptest::rawExecute("ALTER TABLE attendance_shift_log_gone RENAME TO attendance_shift_log");
}

TEST_F(ScheduleScreensTest, TheScheduleItsLegendTheQuestionAndTheEditorPassTheAudit) {
    // Two shifts still wait, the tapped one of 10 March among them, so accepting brings up the
    // longer question of the series rather than Yes or No. The series is saved once and serves
    // every skin and form.
    const Shifts series = weeklySeries({0, 0, 1, 1});
    saveShift("U2", "2025-03-10 12:00:00", "2025-03-10 20:00:00", 1);
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            const bool phone = form.idiom == ui::UserInterfaceIdiom::Phone;
            // Names the pictures of one round; the month panel, the question and the editor add
            // their own ending, so no picture replaces another.
            const std::string name = std::string(skin) + "-" + form.name + "-schedule";
            SCOPED_TRACE(name);
            auto screen = openSchedule(phone, skin);
            // The whole store's shifts.
            screen->userAgendaMethods()->setUserFilter(UsersFilterDelegate::kFilterStore);
            flush();
            auto page = pageOf(*screen);
            ASSERT_TRUE(page);
            EXPECT_GE(rows(*page).size(), 2u);
            const auto week = screens.shoot(name);
            EXPECT_TRUE(week.isClean()) << name << "\n" << week.summary();
            // The month panel, with the legend in its band.
            screen->didWeekButtonTapped(screen->weekButton());
            flush();
            const auto month = screens.shoot(name + "-month");
            EXPECT_TRUE(month.isClean()) << name << "\n" << month.summary();
            // Leaves the month panel again before the block of 10 March is looked up and tapped on
            // the page.
            screen->didMonthButtonTapped(screen->monthButton());
            flush();
            // The accept question of the series.
            chooseOnBlock(blockOf(*page, series[1]), ScheduleDetailViewController::kActionAccept);
            const auto question = screens.shoot(name + "-accept");
            EXPECT_TRUE(question.isClean()) << name << "\n" << question.summary();
            // Answering "Cancel" keeps the approvals at {0, 0, 1, 1}. Accepting here would take
            // the waiting shifts away from the rounds that follow, and their question would no
            // longer be the same.
            answer("Cancel");
            // The editor for a new shift from 12:00.
            page->scheduledTableViewCellTimeIntervalSelected(*page->headerView(), 720);
            // The editor was asked for with 720 minutes, which is 12 times 60 and so 12:00. It's
            // presented late, and a picture taken without this wait could show the page instead.
            waitForEditor();
            ASSERT_TRUE(shownEditor());
            const auto editor = screens.shoot(name + "-editor");
            EXPECT_TRUE(editor.isClean()) << name << "\n" << editor.summary();
        }
    }
    // Comes after the loops so that the findings of all rounds are gathered. An unclean picture
    // doesn't stop the test and still gets here, whereas a failed assertion in a round returns
    // before this line.
    screens.writeFindings();
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
