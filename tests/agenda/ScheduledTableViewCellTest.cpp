// The shift timeline cell: where times fall on the line (zone by zone, cut to whole points), where shift blocks
// stand (past midnight to 23:59, short ones widened within the cell), the header's labels on tablets and phones
// and their long press, the background's lines, and the action button each kind of shift gets.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Menu/ActionMenuButton.h"
#include "ShiftTestSupport.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVTableViewCell.h"
#include "ZOVClasses/ZOVView.h"
#include "ZOVClasses/ZOVViewController.h"
#include "agenda/engine/CalendarTableViewItem.h"
#include "agenda/shifts/AttendanceShiftView.h"
#include "agenda/shifts/ScheduledTableViewCell.h"
#include "ui/Device.h"
#include "ui/EventInjector.h"
#include "ui/LayoutConstraint.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

using shifttest::ShiftTest;

// Holds the device kind for a test and gives the one before back.
class DeviceIdiom {
public:
    // The old kind is read in the initialiser, before the body sets the new one. The other way
    // round, the destructor would put back the test's own kind.
    explicit DeviceIdiom(ui::UserInterfaceIdiom idiom) : m_before(ui::Device::currentDevice()->userInterfaceIdiom()) {
        ui::Device::currentDevice()->setUserInterfaceIdiom(idiom);
    }
    // Runs when the scope ends, also when a failed ASSERT returns early, so the next test does not
    // inherit this one's kind. In a loop the kind is given back before the next round takes its
    // own.
    ~DeviceIdiom() { ui::Device::currentDevice()->setUserInterfaceIdiom(m_before); }

private:
    ui::UserInterfaceIdiom m_before;
};

// Records the long presses the header row reports.
class TimeProbe : public ZOVViewController, public ScheduledTableViewCellDelegate {
public:
    void scheduledTableViewCellTimeIntervalSelected(ScheduledTableViewCell&, std::int64_t minutes) override {
        selected.push_back(minutes);
    }
    // Minutes since midnight in the order the reports came: the size tells how many presses were
    // reported, the contents which borders they named.
    std::vector<std::int64_t> selected;
};

class ScheduledTableViewCellTest : public ShiftTest {
protected:
    // Sizes the cell and lays it out before handing it over, since offsets are fractions of the
    // main view's width and would mean nothing before that width is set. The height also counts:
    // it decides how narrow a block may get.
    static std::shared_ptr<ScheduledTableViewCell> cell(double width, double height = 40) {
        auto row =
            ZOVTableViewCell::newFromXibName<ScheduledTableViewCell>(std::string(ScheduledTableViewCell::kNibName));
        row->setFrame(ui::Rect(0, 0, width, height));
        row->setMainViewHeight(height);
        row->layoutIfNeeded();
        return row;
    }
    // Built in memory and not saved. The times are local date and time strings; a `to` on the next
    // day makes a shift that runs past midnight.
    static std::shared_ptr<AttendanceShift> shift(const std::string& iuser, const std::string& from,
                                                  const std::string& to, std::int64_t approval = 1) {
        auto s = std::make_shared<AttendanceShift>();
        s->setIuser(iuser);
        s->setFdategmt(local(from));
        s->setTdategmt(local(to));
        s->setApprovalstatus(approval);
        return s;
    }
    // The title and colour stay the same whatever times the shift has, so a block's place has to
    // come from the shift and not from the text. The selected day is the one on which the shifts
    // of these tests start.
    static std::shared_ptr<CalendarTableViewItem> item(const std::shared_ptr<AttendanceShift>& s) {
        auto i = CalendarTableViewItem::create();
        i->setItemObject(ns::Value(s));
        i->setTitle("09:00 - 17:00 Working");
        i->setShortTitle("09:00 - 17:00");
        i->setBackColorName("46|139|87");
        i->setSelectedDate(agendatest::day("2025-03-10"));
        return i;
    }
    // Converts from the view's own bounds, so the result is in the main view's coordinates even if
    // the view sits deeper than a direct subview.
    static ui::Rect frameInMain(ScheduledTableViewCell& row, const std::shared_ptr<ui::View>& view) {
        return view->convertRectToView(view->bounds(), row.mainView().get());
    }
};

// The line has three zones with their own scales: 0 to 540 minutes takes the first 10% of the
// width, 540 to 1260 the next 83%, 1260 to 1440 the last 7%. Minutes below zero count as zero.
TEST_F(ScheduledTableViewCellTest, TimesFallZoneByZoneCutToWholePoints) {
    DeviceIdiom tablet(ui::UserInterfaceIdiom::Pad);
    auto row = cell(1000);
    ASSERT_DOUBLE_EQ(row->mainView()->bounds().width(), 1000);
    // Worked at width 1000: 720 is 180 minutes into the middle zone, 100 + 830 × 180 / 720 =
    // 307.5, cut to 307. 1320 is 60 minutes into the last, 930 + 70 × 60 / 180 = 953.3, cut to
    // 953.
    const struct {
        std::int64_t minutes;
        double offset;
    } cases[] = {
        {0, 0}, {-5, 0}, {540, 100}, {1020, 653}, {720, 307}, {1260, 930}, {1320, 953}, {1439, 999}, {1440, 1000},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(row->calculateConstraintConstantForInterval(c.minutes), c.offset) << c.minutes;
    // Any width: 09:00-17:00 starts at trunc(0.1 W) and ends at trunc(trunc(0.1 W) + 0.83 W × 480 / 720).
    auto narrow = cell(375);
    EXPECT_DOUBLE_EQ(narrow->calculateConstraintConstantForInterval(540), 37);
    // The start is cut before the length is added: 37 + 207.5 = 244.5 gives 244. With the uncut
    // 37.5 the sum would be 245, so this width tells the two orders apart.
    EXPECT_DOUBLE_EQ(narrow->calculateConstraintConstantForInterval(1020), std::trunc(37 + 0.83 * 375 * 480 / 720));
}

TEST_F(ScheduledTableViewCellTest, BlocksStandByTheirTimesAndShortOnesAreWidenedWithinTheCell) {
    DeviceIdiom tablet(ui::UserInterfaceIdiom::Pad);
    // The widened cases in numbers: 23:50 falls at 996 and 23:59 at 999, only 3 points apart.
    // Growing to 38 on the right would end at 1034, outside the cell, so the block is moved to 962
    // to 1000. At midnight 00:10 falls at 1, and the block grows to the right, from 0 to 38.
    const struct {
        const char* from;
        const char* to;
        double x0, x1;
        const char* why;
    } cases[] = {
        {"2025-03-10 09:00:00", "2025-03-10 17:00:00", 100, 653, "a working day"},
        {"2025-03-10 00:00:00", "2025-03-10 09:00:00", 0, 100, "from midnight"},
        {"2025-03-10 22:00:00", "2025-03-11 06:00:00", 953, 999, "past midnight: drawn to 23:59"},
        {"2025-03-10 12:00:00", "2025-03-10 12:00:00", 307, 345, "no length: the row's height and 8 to the right"},
        {"2025-03-10 23:50:00", "2025-03-10 23:59:00", 962, 1000, "at the right edge: widened to the left"},
        {"2025-03-10 00:00:00", "2025-03-10 00:10:00", 0, 38, "at the left edge"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Rows 30 high: a block is at least 38 points wide.
        auto row = cell(1000, 30);
        row->setCalendarItem(item(shift("U1", c.from, c.to)));
        ASSERT_EQ(row->scheduledViewsMutableArray().size(), 1u);
        // The item is set after the cell's first layout, so a second one is needed before the new
        // block's frame can be read.
        row->layoutIfNeeded();
        const ui::Rect frame = frameInMain(*row, row->scheduledViewsMutableArray().front());
        EXPECT_DOUBLE_EQ(frame.minX(), c.x0);
        EXPECT_DOUBLE_EQ(frame.maxX(), c.x1);
        EXPECT_DOUBLE_EQ(frame.height(), row->mainView()->bounds().height());
    }
}

// One item can carry a shift itself or an array of items that carry one each. The same cell is
// then given an item without a shift, as happens when a row is reused, and must drop what it
// showed.
TEST_F(ScheduledTableViewCellTest, ARowShowsItsItemsShiftsAndNothingElse) {
    DeviceIdiom tablet(ui::UserInterfaceIdiom::Pad);
    auto row = cell(1000);
    auto group = CalendarTableViewItem::create();
    auto morning = shift("U1", "2025-03-10 08:00:00", "2025-03-10 12:00:00");
    auto evening = shift("U1", "2025-03-10 17:00:00", "2025-03-10 21:00:00");
    group->setItemArray({item(morning), item(evening)});
    row->setCalendarItem(group);
    ASSERT_EQ(row->attendanceShiftMutableArray().size(), 2u);
    EXPECT_EQ(row->getAttendanceShift(), morning);
    EXPECT_EQ(row->scheduledViewsMutableArray().front()->mainCalendarItem(), group)
        << "the row's item, not the element";
    // The group has no title of its own, so this text can only come from the element, although the
    // block's calendar item is the group.
    EXPECT_EQ(row->scheduledViewsMutableArray().front()->mainLabel()->text(), "09:00 - 17:00 Working");

    auto other = CalendarTableViewItem::create();
    other->setItemObject(ns::Value("not a shift"));
    row->setCalendarItem(other);
    EXPECT_TRUE(row->scheduledViewsMutableArray().empty());
    EXPECT_EQ(row->getAttendanceShift(), nullptr);
    EXPECT_TRUE(row->mainView()->subviews().empty()) << "the earlier blocks are gone";
    // Checks that the array is not there at all; an empty one would fail. The header and the
    // background are what fill it.
    EXPECT_FALSE(row->intervalLabelsMutableArray()) << "a row never builds the grid";
}

TEST_F(ScheduledTableViewCellTest, EachKindOfShiftGetsItsButton) {
    DeviceIdiom tablet(ui::UserInterfaceIdiom::Pad);
    // An entry without a code is listed as -1, so it shows up as a mismatch in the comparison
    // instead of being left out.
    auto codes = [](ActionMenuButton& button) {
        std::vector<std::int64_t> out;
        for (const auto& entry : button.actionPickerMutableArray()) out.push_back(entry->codeid().value_or(-1));
        return out;
    };
    // Ownership and approval together decide the button. Approval 0 swaps code 3 for 90; approval
    // 2 keeps the entries but disables the button. For another user's shift the button is still
    // there, enabled and with entries, and just has alpha 0, so enabled does not mean visible.
    const struct {
        const char* iuser;
        std::int64_t approval;
        double alpha;
        bool enabled;
        std::vector<std::int64_t> codes;
        const char* why;
    } cases[] = {
        {"U2", 1, 0, true, {0, 3}, "another user's shift: no button"},
        {"U1", 2, 1, false, {0, 3}, "an own locked shift: disabled"},
        {"U1", 0, 1, true, {0, 90}, "an own shift waiting: edit and accept"},
        {"U1", 1, 1, true, {0, 3}, "an own accepted shift: edit and delete"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        auto row = cell(1000);
        auto s = shift(c.iuser, "2025-03-10 09:00:00", "2025-03-10 17:00:00", c.approval);
        row->setCalendarItem(item(s));
        auto button = row->scheduledViewsMutableArray().front()->actionButton();
        EXPECT_DOUBLE_EQ(button->alpha(), c.alpha);
        EXPECT_EQ(button->isEnabled(), c.enabled);
        EXPECT_EQ(codes(*button), c.codes);
        EXPECT_EQ(button->userInfoObject(), s);
    }
}

// The borders run from 540 to 1260 on both devices, every 120 minutes on tablets and every 180 on
// phones, which makes seven labels or five.
TEST_F(ScheduledTableViewCellTest, TheHeaderLabelsTheBordersAndALongPressThatEndsNamesItsTime) {
    const struct {
        ui::UserInterfaceIdiom idiom;
        double width;
        std::vector<std::int64_t> minutes;
        std::vector<std::string> texts;
    } cases[] = {
        {ui::UserInterfaceIdiom::Pad,
         1000,
         {540, 660, 780, 900, 1020, 1140, 1260},
         {"09:00", "11:00", "13:00", "15:00", "17:00", "19:00", "21:00"}},
        {ui::UserInterfaceIdiom::Phone,
         375,
         {540, 720, 900, 1080, 1260},
         {"09:00", "12:00", "15:00", "18:00", "21:00"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.texts.size());
        DeviceIdiom idiom(c.idiom);
        auto header = cell(c.width);
        header->loadIntervalLabels();
        // The second call is deliberate: loading again must not add to the arrays, or the tablet
        // would end up with fourteen numbers and fail the comparison below.
        header->loadIntervalLabels();
        header->layoutIfNeeded();
        ASSERT_TRUE(header->intervalNumbersMutableArray());
        EXPECT_EQ(*header->intervalNumbersMutableArray(), c.minutes);
        std::vector<std::string> texts;
        for (const auto& label : *header->intervalLabelsMutableArray()) texts.push_back(label->text());
        EXPECT_EQ(texts, c.texts);
        // Each label is centred on its border.
        const auto& labels = *header->intervalLabelsMutableArray();
        // Label i belongs to minutes[i]; the two arrays must keep the same order. Two points of
        // slack allow for rounding of the label's width and place.
        for (std::size_t i = 0; i < labels.size(); ++i)
            EXPECT_NEAR(frameInMain(*header, labels[i]).midX(),
                        header->calculateConstraintConstantForInterval(c.minutes[i]), 2.0)
                << c.texts[i];
        EXPECT_DOUBLE_EQ(header->mainViewTopConstraint()->constant(), 0);
    }

    DeviceIdiom tablet(ui::UserInterfaceIdiom::Pad);
    screens.openWindow(testsupport::kScreenSkins[0], testsupport::kScreenForms[1]);
    auto probe = ZOVViewController::create<TimeProbe>();
    screens.showInWindow(probe);
    auto header = cell(1000);
    header->loadIntervalLabels();
    header->setZovViewController(probe);
    probe->view()->addSubview(header);
    header->setFrame(ui::Rect(0, 100, 1000, 40));
    // The header gets its final frame only after it is added, so the window is laid out before a
    // label's position is converted into a touch point.
    screens.window->layoutIfNeeded();
    const auto& eleven = (*header->intervalLabelsMutableArray())[1];
    // A quarter of the way into the label, so left of its centre on the 11:00 border. The report
    // must still be exactly 660, the label's number, and not a time worked out from the finger's
    // position.
    const ui::Point point = eleven->convertPointToView(ui::Point(eleven->bounds().width() / 4, 20), nullptr);
    ui::EventInjector::longPress(*screens.window, point, 1.0);
    screens.pump();
    EXPECT_EQ(probe->selected, (std::vector<std::int64_t>{660}));
    // Held for a second without letting go. The count stays at one until touchUp, which shows that
    // the report is sent when the press ends, not when it is recognised.
    auto touch = ui::EventInjector::touchDown(*screens.window, point);
    ui::EventInjector::wait(1.0);
    screens.pump();
    EXPECT_EQ(probe->selected.size(), 1u) << "a long press still in progress sends nothing";
    ui::EventInjector::touchUp(*screens.window, touch);
    screens.pump();
    EXPECT_EQ(probe->selected.size(), 2u);
}

// The lines are kept in the same array as the header's labels, but the numbers stay unset, so code
// that needs the minutes must not rely on them here.
TEST_F(ScheduledTableViewCellTest, TheBackgroundDrawsLinesAtTheBorders) {
    DeviceIdiom tablet(ui::UserInterfaceIdiom::Pad);
    auto lines = cell(1000);
    lines->loadIntervalLines();
    lines->layoutIfNeeded();
    ASSERT_TRUE(lines->intervalLabelsMutableArray());
    EXPECT_FALSE(lines->intervalNumbersMutableArray());
    ASSERT_EQ(lines->intervalLabelsMutableArray()->size(), 7u);
    const auto& first = lines->intervalLabelsMutableArray()->front();
    EXPECT_DOUBLE_EQ(first->bounds().width(), 1);
    // Half a point of slack lets a line one point wide start at either 99 or 100 and still count
    // as standing on the 09:00 border.
    EXPECT_NEAR(frameInMain(*lines, first).midX(), 100, 0.5);
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
