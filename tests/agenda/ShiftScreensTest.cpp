// Pictures of the shift schedule's parts in both skins at phone and tablet size, each held to the screen audit:
// the legend of shift categories with a shift block under it, the timeline with its header row of times, its
// lines and rows of shifts of each kind, and the shift editor as the schedule presents it (a window on tablets,
// the modal container on phones) with its day picker. They are left under build/screens/agenda-shifts/.
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "Menu/ActionMenuButton.h"
#include "ShiftTestSupport.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVTableViewCell.h"
#include "ZOVClasses/ZOVView.h"
#include "agenda/calendar/CalendarViewController.h"
#include "agenda/engine/CalendarTableViewItem.h"
#include "agenda/engine/UserAgendaMethods.h"
#include "agenda/shifts/AttendanceShiftEditViewController.h"
#include "agenda/shifts/AttendanceShiftTypesCollectionView.h"
#include "agenda/shifts/AttendanceShiftView.h"
#include "agenda/shifts/ScheduledTableViewCell.h"
#include "ui/EventInjector.h"
#include "ui/NavigationController.h"
#include "ThemeCategories/UIColorSkin.h"
#include "EditTableViewController/EditTableViewItem.h"

namespace {
namespace ORVAN_TEST_FILE {

class ShiftScreensTest : public shifttest::ShiftTest {
protected:
    // The base set-up runs first, then the texts of the scope question are added. The last test
    // compares the alert's title with "Edit shift", so the two must be changed together.
    void SetUp() override {
        ShiftTest::SetUp();
        apptest::addTranslations({{"alertTitleEditAttendanceShift", "Edit shift"},
                                  {"alertMessageEditAttendanceShiftAndRelated",
                                   "This shift belongs to a series. Which shifts should change?"},
                                  {"buttonEditSelected", "This shift"},
                                  {"buttonEditFuture", "This and later"},
                                  {"buttonEditAll", "All shifts"}});
    }
    // The name must differ for each picture, which is why callers build it from skin, form and
    // part. A failed audit does not stop the test, so the remaining combinations are still shot.
    void expectClean(const std::string& name) {
        const auto report = screens.shoot(name);
        EXPECT_TRUE(report.isClean()) << name << "\n" << report.summary();
    }
    // Goes through the schedule engine, so title and colour are the ones it derives from the
    // shift, unlike the fixed texts of the cell tests. The day is fixed, so shifts on another date
    // would need their own.
    static std::shared_ptr<CalendarTableViewItem> itemFor(const std::shared_ptr<AttendanceShift>& shift) {
        auto engine = UserAgendaMethods::initScheduleForUser("U1");
        return engine->createItemFromAttendanceShift(shift, agendatest::day("2025-03-10"));
    }
    // A host view of the screen's width below the bar, with the views added from the top.
    std::shared_ptr<ZOVView> canvas() {
        // Call it after openHost: it reads the window's size and adds itself to the host's view.
        // The top 80 points are left to the bar.
        auto area = ui::View::create<ZOVView>();
        area->setFrame(ui::Rect(0, 80, screens.window->bounds().width(), screens.window->bounds().height() - 80));
        host->view()->addSubview(area);
        return area;
    }
};

// The shift is saved once and drawn in each combination of skin and form, while host, legend and
// block are built anew for each picture.
TEST_F(ShiftScreensTest, TheLegendAndABlockPassTheAudit) {
    auto shift = saveShift("U1", "2025-03-10 09:00:00", "2025-03-10 17:00:00");
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            const bool phone = form.idiom == ui::UserInterfaceIdiom::Phone;
            const std::string name = std::string(skin) + "-" + form.name + "-legend";
            SCOPED_TRACE(name);
            openHost(phone, skin);
            auto area = canvas();
            const double width = area->bounds().width() - 40;
            // The width leaves 20 points free on both sides. The legend ends at 70 and the block
            // starts at 100, so they cannot overlap.
            auto legend = AttendanceShiftTypesCollectionView::initWithFrame(
                ui::Rect(20, 20, width, 50), std::make_shared<ui::CollectionViewFlowLayout>());
            legend->applyTheme(0, nullptr);
            area->addSubview(legend);
            legend->reloadData();
            auto block = ZOVView::newFromXib<AttendanceShiftView>();
            // At most 320 wide, but never wider than the legend: an area of 320 points leaves 280
            // for both.
            block->setFrame(ui::Rect(20, 100, std::min(width, 320.0), 40));
            area->addSubview(block);
            auto item = itemFor(shift);
            block->setMainCalendarItem(item);
            // The block stands alone here, without a row around it, so its text and colour are
            // taken over from the item by hand.
            block->mainLabel()->setText(item->title());
            block->setBackgroundColor(UIColorSkin::colorFromRGBString(item->backColorName()));
            expectClean(name);
        }
    }
    screens.writeFindings();
}

TEST_F(ShiftScreensTest, TheTimelineWithItsHeaderLinesAndRowsPassesTheAudit) {
    // Together these give the button's four cases: own and accepted, own and waiting, own and
    // locked, and another user's. The last one also runs past midnight, so its block is drawn to
    // 23:59.
    const std::vector<std::shared_ptr<AttendanceShift>> shifts{
        saveShift("U1", "2025-03-10 09:00:00", "2025-03-10 17:00:00", 1),
        saveShift("U1", "2025-03-10 12:00:00", "2025-03-10 20:00:00", 0),
        saveShift("U1", "2025-03-10 06:00:00", "2025-03-10 14:00:00", 2),
        saveShift("U2", "2025-03-10 22:00:00", "2025-03-11 06:00:00", 1),
    };
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            const bool phone = form.idiom == ui::UserInterfaceIdiom::Phone;
            const std::string name = std::string(skin) + "-" + form.name + "-timeline";
            SCOPED_TRACE(name);
            openHost(phone, skin);
            auto area = canvas();
            const double width = area->bounds().width();
            // Header, lines and rows all come from the same nib. What a cell becomes is decided by
            // the call made on it afterwards: labels, lines or a calendar item.
            auto load = [&] {
                return ZOVTableViewCell::newFromXibName<ScheduledTableViewCell>(
                    std::string(ScheduledTableViewCell::kNibName));
            };
            auto header = load();
            header->setFrame(ui::Rect(0, 0, width, 40));
            header->loadIntervalLabels();
            area->addSubview(header);
            auto lines = load();
            // One tall cell covers all the rows: four shifts make it 160 high, from 40 to 200. It
            // is added before the rows so that their blocks lie over the lines.
            lines->setFrame(ui::Rect(0, 40, width, 40.0 * shifts.size()));
            lines->loadIntervalLines();
            area->addSubview(lines);
            for (std::size_t i = 0; i < shifts.size(); ++i) {
                auto row = load();
                // Row i starts below the header at 40 + 40 × i, so the fourth spans 160 to 200 and
                // ends where the lines end.
                row->setFrame(ui::Rect(0, 40 + 40.0 * i, width, 40));
                row->setMainViewHeight(40);
                row->setZovViewController(host);
                area->addSubview(row);
                // Laid out before the item is set, as in the cell tests, because a block's place
                // is worked out from the width of the main view.
                row->layoutIfNeeded();
                row->setCalendarItem(itemFor(shifts[i]));
            }
            expectClean(name);
        }
    }
    screens.writeFindings();
}

// Two pictures come from one editor: first its table, then the day picker pushed on top. The order
// matters, since the picker hides the table.
TEST_F(ShiftScreensTest, TheEditorAndItsDayPickerPassTheAudit) {
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            const bool phone = form.idiom == ui::UserInterfaceIdiom::Phone;
            const std::string name = std::string(skin) + "-" + form.name + "-editor";
            SCOPED_TRACE(name);
            openHost(phone, skin);
            auto editor = ZOVViewController::newFromStoryboard<AttendanceShiftEditViewController>();
            // Set before the editor is presented, so the form already has its day when it first
            // appears.
            editor->setSelectedDate(local("2025-03-10 09:00:00"));
            presentFromHost(editor, phone);
            ASSERT_TRUE(editor->attendanceShiftTableView());
            expectClean(name);

            auto days = editor->getItemForColumn(AttendanceShiftEditViewController::kSelectedDatesColumn);
            ASSERT_TRUE(days);
            auto picker = editor->calendarViewController();
            // The picker is pushed on the editor's own navigation controller, so this must exist
            // on tablets and phones alike; without the ASSERT the next line would go through a
            // null pointer.
            ASSERT_TRUE(editor->navigationController());
            editor->navigationController()->pushViewController(picker, false);
            // The push is not animated, but the screen still has to come to rest before the
            // picture is taken.
            settle();
            // The phone's month calendar dims the days of the months before and after, as it does everywhere it
            // shows a month with its phone cells: dimmer than the month's own days, still readable in both skins.
            expectClean(name + "-days");
        }
    }
    screens.writeFindings();
}

// Builds a series of two shifts, opens the later one, changes it and taps Done. The test stops at
// the question and picks no answer.
TEST_F(ShiftScreensTest, TheScopeQuestionOfASeriesPassesTheAudit) {
    auto head = saveShift("U1", "2025-03-09 09:00:00", "2025-03-09 17:00:00");
    // The head points to itself as the start of the series. Its codeid and pda are known only once
    // it has been saved, hence the second save; the next shift is then saved with this head.
    head->setRepeater_map(head->codeid());
    head->setRepeater_pda(head->pda());
    head->saveOnConnection(nullptr);
    auto middle = saveShift("U1", "2025-03-10 09:00:00", "2025-03-10 17:00:00", 1, head);
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            const bool phone = form.idiom == ui::UserInterfaceIdiom::Phone;
            const std::string name = std::string(skin) + "-" + form.name + "-editor-scope";
            SCOPED_TRACE(name);
            openHost(phone, skin);
            auto editor = ZOVViewController::newFromStoryboard<AttendanceShiftEditViewController>();
            // Loaded afresh by its keys in each round, so a note typed into one editor is not
            // carried over in a shared object to the next.
            editor->setMyAttendanceShift(
                AttendanceShift::initWithCodeid(middle->codeid().integerValue(), textOf(middle->pda())));
            presentFromHost(editor, phone);
            // The note is changed before Done is tapped, so the question comes up with an edit
            // waiting to be saved.
            editor->getItemForColumn("notes")->applyColumnValueAndRefreshDisplayValue(ns::Value("Inventory"), true);
            editor->didDoneButtonTapped(nullptr);
            settle();
            auto alert = shownAlert();
            ASSERT_TRUE(alert);
            // Makes sure that the alert is the scope question; another alert, such as an error
            // message, could pass the audit just as well.
            EXPECT_EQ(alert->title(), "Edit shift");
            expectClean(name);
        }
    }
    // Written once, after the loops, so the findings of all skins and forms are together.
    screens.writeFindings();
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
