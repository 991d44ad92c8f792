// The road through the shift schedule in the shipped program, as `make run` shows it on a tablet and a phone: nikos
// of the second demo store opens the side menu's shift schedule, plans an evening shift on three days through a long
// press on the 21:00 label, the editor and its day picker, saves it, and accepts his evening series waiting for
// acceptance from the action list of today's block, this and later shifts; the agenda's shifts page then shows the
// same day. Every screen reached is audited and
// pictured under build/screens/road-schedule/.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>

#include "ModelDataPicker/ModelDataPickerObject.h"
#include "ModelDataPicker/ModelDataPickerTableViewController.h"
#include "ProgramDriver.h"
#include "ProgramRoads.h"
#include "ScreenAudit.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVLabel.h"
#include "agenda/calendar/CalendarCollectionView.h"
#include "agenda/calendar/CalendarViewController.h"
#include "agenda/engine/UserAgendaMethods.h"
#include "agenda/main/AgendaMainViewController.h"
#include "ViewClasses/SegmentedButtonsScrollView.h"
#include "ViewClasses/SegmentedButtonsView.h"
#include "agenda/shifts/AttendanceShiftEditViewController.h"
#include "agenda/shifts/AttendanceShiftView.h"
#include "agenda/shifts/ScheduleDetailViewController.h"
#include "agenda/shifts/ScheduleMainViewController.h"
#include "agenda/shifts/ScheduledTableViewCell.h"
#include "ns/Calendar.h"
#include "records/AttendanceShift.h"
#include "ui/CollectionView.h"
#include "ui/EventInjector.h"
#include "ui/NavigationController.h"

namespace {
namespace ORVAN_TEST_FILE {

using programtest::Person;

// The owner of the demo evening series waiting for acceptance (keys 7211-7213, today and the next two days).
constexpr const char* kUser = "nikos";
constexpr int kWaitingSeries = 7211;
constexpr std::int64_t kEvening = 21 * 60;

struct RoadForm {
    const char* device;
    const char* skin;
};

class ScheduleRoadProgramTest : public programtest::RoadTest<::testing::TestWithParam<const char*>> {
protected:
    ScheduleRoadProgramTest() : RoadTest(std::string(ORVAN_SCREENS_DIR) + "/road-schedule") {}
    static RoadForm form() {
        const std::string p = GetParam();
        return p.rfind("phone", 0) == 0 ? RoadForm{"phone", p.substr(6) == "ZV" ? "ZV" : "ZVDark"}
                                        : RoadForm{"tablet", p.substr(7) == "ZV" ? "ZV" : "ZVDark"};
    }
    static devserver::DemoLogin nikos() {
        for (const devserver::DemoLogin& login : devserver::DemoData::logins())
            if (login.user == kUser) return login;
        return {};
    }
    static void pressLongOn(const std::shared_ptr<ui::View>& view) {
        ASSERT_TRUE(view);
        ui::EventInjector::longPress(*Person::window(),
                                     view->convertPointToView(ui::Point(view->bounds().width() / 4,
                                                                        view->bounds().height() / 2),
                                                              nullptr),
                                     1.0);
        Person::settle();
    }
    // The block of the shift on the schedule's day.
    static std::shared_ptr<AttendanceShiftView> blockOf(ScheduleDetailViewController& page, std::int64_t codeid) {
        auto table = page.getCurrentDetailTableView();
        if (!table) return nullptr;
        for (const auto& ip : table->indexPathsForVisibleRows()) {
            auto row = std::dynamic_pointer_cast<ScheduledTableViewCell>(table->cellForRowAtIndexPath(ip));
            if (!row) continue;
            const auto& shifts = row->attendanceShiftMutableArray();
            for (std::size_t i = 0; i < shifts.size() && i < row->scheduledViewsMutableArray().size(); ++i)
                if (shifts[i]->codeid().integerValue() == codeid) return row->scheduledViewsMutableArray()[i];
        }
        return nullptr;
    }
    // What the pictures may show: a block too short for its caption (the late evening's zone of the time line is
    // narrow) cuts the caption; the phone's month calendar dims the days of the months before and after.
    static bool meant(const testsupport::ScreenFinding& f) {
        if (f.kind == testsupport::ScreenFinding::Kind::Truncated && f.view.find("AttendanceShiftView") != std::string::npos)
            return true;
        return f.kind == testsupport::ScreenFinding::Kind::LowContrast && f.text.size() == 2 &&
               std::isdigit(static_cast<unsigned char>(f.text[0])) && f.view.find("ZOVImageView") != std::string::npos;
    }
    // The action list on show: a popover on tablets, a panel rising from the bottom on phones.
    static std::shared_ptr<ModelDataPickerTableViewController> actionList() {
        auto shown = topScreen();
        if (auto panel = std::dynamic_pointer_cast<TopContainerViewController>(shown))
            shown = panel->containerZOVViewController();
        if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(shown)) shown = nav->topViewController();
        return std::dynamic_pointer_cast<ModelDataPickerTableViewController>(shown);
    }
};

TEST_P(ScheduleRoadProgramTest, AUserPlansAShiftOnThreeDaysAndAcceptsHisSeries) {
    const devserver::DemoLogin demo = nikos();
    ASSERT_FALSE(demo.user.empty());
    programtest::ProgramOptions options;
    options.device = form().device;
    options.skin = form().skin;
    program.start(options, [&] {
        auto main = Person::startShift(Person::logIn(demo), demo);
        ASSERT_TRUE(main) << Person::alertText();
        Person::settle();

        chooseMenuEntry("scheduleMenuID");
        auto schedule = waitForScreen<ScheduleMainViewController>(30);
        ASSERT_TRUE(schedule) << "the entry opens the shift schedule";
        waitForIndicator(*schedule);
        auto page = schedule->scheduleDetailViewController();
        ASSERT_TRUE(page && page->headerView());
        ASSERT_TRUE(Person::waitFor([&] { return blockOf(*page, kWaitingSeries) != nullptr; }, 20))
            << "today's evening of the waiting series";
        shoot("s1-schedule", meant);

        // A long press on the 21:00 label: the editor for a new shift from 21:00.
        const auto& minutes = *page->headerView()->intervalNumbersMutableArray();
        const auto at = std::find(minutes.begin(), minutes.end(), kEvening);
        ASSERT_NE(at, minutes.end());
        pressLongOn((*page->headerView()->intervalLabelsMutableArray())[static_cast<std::size_t>(at - minutes.begin())]);
        auto editor = waitForScreen<AttendanceShiftEditViewController>(20);
        ASSERT_TRUE(editor) << "the label opens the shift editor";
        Person::waitFor([&] { return editor->isViewLoaded() && editor->view()->window() != nullptr; }, 20);
        Person::settle();
        const ns::Date from = editor->myAttendanceShift()->fdategmt().dateValue();
        EXPECT_EQ(ns::Calendar::current().components(from).hour, 21);
        EXPECT_EQ(ns::Calendar::current().components(from).minute, 0);
        shoot("s2-editor", meant);

        // Its day picker: today, tomorrow and the day after.
        Person::tapView(Person::formRowOf(*editor, AttendanceShiftEditViewController::kSelectedDatesColumn));
        auto picker = editor->calendarViewController();
        ASSERT_TRUE(picker);
        ASSERT_TRUE(Person::waitFor([&] { return picker->isViewLoaded() && picker->view()->window() != nullptr; }, 20));
        Person::settle();
        auto calendar = picker->mainCalendarCollectionView();
        ASSERT_TRUE(calendar);
        const ns::Date today = UserAgendaMethods::dayKeyForDate(ns::Date::now());
        for (int offset = 0; offset < 3; ++offset) {
            const ns::Date day = today.addingTimeInterval(offset * UserAgendaMethods::kDaySeconds);
            const auto chosen = picker->getSelectedDatesArray().value_or(std::vector<ns::Date>{});
            if (std::count(chosen.begin(), chosen.end(), day)) continue;
            if (!calendar->getIndexPathForDate(day)) {
                // The next month's days lie on the calendar's next page.
                calendar->scrollToSectionForDate(day, CalendarCollectionView::Dates{});
                Person::settle();
            }
            const auto path = calendar->getIndexPathForDate(day);
            ASSERT_TRUE(path) << offset;
            Person::tapView(static_cast<ui::CollectionView&>(*calendar).cellForItemAtIndexPath(*path));
            Person::settle(0.3);
        }
        EXPECT_EQ(picker->getSelectedDatesArray().value_or(std::vector<ns::Date>{}).size(), 3u);
        shoot("s3-days", meant);
        picker->didBackButtonTapped(nullptr);
        Person::settle();
        EXPECT_EQ(editor->selectedDatesArray().size(), 3u);

        // Saved: three evenings of one series, and the form is gone.
        Person::tapView(barButton(*editor, true));
        Person::settle(2);
        EXPECT_EQ(deviceCount("SELECT count(*) FROM attendance_shift WHERE iuser = 'nikos' AND iscancelrow = 0 "
                              "AND substr(fdategmt, 12) = '21:00:00'"),
                  3);
        EXPECT_EQ(deviceCount("SELECT count(DISTINCT repeater_map) FROM attendance_shift WHERE iuser = 'nikos' "
                              "AND substr(fdategmt, 12) = '21:00:00'"),
                  1);
        EXPECT_FALSE(editor->isViewControllerVisible());
        waitForIndicator(*schedule);

        // Today's waiting block: accept, this and later shifts.
        auto block = blockOf(*page, kWaitingSeries);
        ASSERT_TRUE(block);
        Person::tapView(block);
        Person::settle();
        auto list = actionList();
        ASSERT_TRUE(list && list->modelDataTableView()) << (topScreen() ? topScreen()->objectClass().name() : "none");
        const ns::Array& entries = list->modelResultsMutableArray();
        std::int64_t acceptRow = -1;
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (auto entry = entries[i].objectAs<ModelDataPickerObject>();
                entry && entry->codeid() == static_cast<std::int64_t>(ScheduleDetailViewController::kActionAccept))
                acceptRow = static_cast<std::int64_t>(i);
        ASSERT_GE(acceptRow, 0) << "a waiting shift offers accept";
        shoot("s4-block-menu", meant);
        Person::tapView(list->modelDataTableView()->cellForRowAtIndexPath(ns::IndexPath{0, acceptRow}));
        Person::settle();
        shoot("s5-accept", meant);
        ASSERT_TRUE(Person::answerAlert("buttonAcceptFuture"));
        Person::settle();
        for (int key = kWaitingSeries; key < kWaitingSeries + 3; ++key)
            EXPECT_EQ(deviceText("SELECT approvalstatus FROM attendance_shift WHERE codeid = " + std::to_string(key) +
                                 " AND pda = 'TAB-ST02'"),
                      "1")
                << key;
        waitForIndicator(*schedule);
        shoot("s6-accepted", meant);

        // The agenda's shifts page is the same day page.
        chooseMenuEntry("agendaMenuID");
        auto agenda = waitForScreen<AgendaMainViewController>(
            [](AgendaMainViewController& s) { return dynamic_cast<ScheduleMainViewController*>(&s) == nullptr; }, 30);
        ASSERT_TRUE(agenda);
        waitForIndicator(*agenda);
        auto strip = agenda->menuView();
        ASSERT_TRUE(strip);
        const auto shifts = UserAgendaMethods::getActiveIndexForAgendaMainFilter(UserAgendaMethods::kShifts);
        ASSERT_NE(shifts, UserAgendaMethods::kNone);
        Person::tapView(strip->segmentedButtonsView()->getButtonForIndex(static_cast<std::uint64_t>(shifts)));
        waitForIndicator(*agenda);
        auto shiftsPage = std::dynamic_pointer_cast<ScheduleDetailViewController>(agenda->currentPage());
        ASSERT_TRUE(shiftsPage) << "the agenda's shifts page";
        EXPECT_TRUE(Person::waitFor([&] { return blockOf(*shiftsPage, kWaitingSeries) != nullptr; }, 20));
        shoot("s7-agenda-shifts", meant);
    });
}

INSTANTIATE_TEST_SUITE_P(Forms, ScheduleRoadProgramTest, ::testing::Values("tablet-ZV", "phone-ZVDark"));

}  // namespace ORVAN_TEST_FILE
}  // namespace
