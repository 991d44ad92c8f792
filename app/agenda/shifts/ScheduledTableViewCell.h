// ScheduledTableViewCell: one day drawn as a horizontal time line from 00:00 to 24:00, with a user's attendance
// shifts placed on it as blocks (AttendanceShiftView). The shift schedule uses the one class in three roles:
//
//     auto header = ZOVTableViewCell::newFromXibName<ScheduledTableViewCell>("ScheduledTableViewCell");
//     header->loadIntervalLabels();          // the time labels of the day (09:00 ... 21:00); long press: delegate
//     background->loadIntervalLines();       // thin vertical lines at the same places
//     row->setMainViewHeight(40);
//     row->setZovViewController(screen);     // also the delegate, and the screen of every block's button
//     row->setCalendarItem(item);            // the item's shift, or its array of shift items, as blocks
//
// The line has three zones of unequal width, so that working hours get most of the room: 00:00-09:00 (a tenth of
// the width), 09:00-21:00 (0.83) and 21:00-24:00 (0.07); the middle zone is split into equal parts of 2 hours on
// tablets and 3 on phones, each border with its label or line. A time's offset is worked out zone by zone and cut
// to whole points after each zone; a shift past midnight is drawn to 23:59, a short one widened to its row's height
// plus 8 points (to the right first, never past the cell's edges). A block's action button offers edit and delete,
// edit and accept (code 90) for an own shift waiting for acceptance, is disabled with a lock for an own locked shift
// and hidden for another user's shift.
//
// The grid is built at most once; a row never builds it. Ownership: the shifts and blocks of the row strongly (the
// view tree also holds the blocks), the outlets and the delegate weakly. Threads: main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "agenda/activity/AgendaDetailTableViewCell.h"
#include "ns/Date.h"

class AttendanceShift;
class AttendanceShiftView;
class ScheduledTableViewCell;
class ZOVLabel;
class ZOVView;
namespace ui {
class GestureRecognizer;
class LayoutConstraint;
class View;
}  // namespace ui

// What the schedule's header row tells its screen. Optional.
class ScheduledTableViewCellDelegate {
public:
    virtual ~ScheduledTableViewCellDelegate() = default;
    // A long press on a time label ended: the label's minutes since midnight (540 for 09:00).
    virtual void scheduledTableViewCellTimeIntervalSelected(ScheduledTableViewCell& /*cell*/,
                                                            std::int64_t /*minutes*/) {}
};

class ScheduledTableViewCell : public AgendaDetailTableViewCell {
public:
    static constexpr const char* kNibName = "ScheduledTableViewCell";
    // Registers the nib (done once when the library loads).
    static void registerNib();
    // The accept entry of a shift waiting for acceptance.
    static constexpr std::uint64_t kActionAccept = 90;
    // Sub-interval hours by device.
    static constexpr std::int64_t kPhoneSubInterval = 3;
    static constexpr std::int64_t kTabletSubInterval = 2;
    // Widths of a border's line and label.
    static constexpr double kLineWidth = 1;
    static constexpr double kLabelWidth = 44;
    // The last minute a shift past midnight is drawn to.
    static constexpr std::int64_t kLastMinute = 1439;
    // The inset of a row's time line in the cell (the grid roles have none).
    static constexpr double kRowInset = 2;

    using AgendaDetailTableViewCell::AgendaDetailTableViewCell;

    // ---- Grid ----
    // The header role: the labels, once (while intervalLabelsMutableArray is none), then text colour index 0.
    void loadIntervalLabels();
    // The background role: the lines, once.
    void loadIntervalLines();
    // Builds the zone views in the container (null: mainView) with the ratios (none: intervalsWidthRatioArray),
    // labels or lines at their borders; for mainView the middle zone gets its sub-intervals, then skin and language.
    void loadIntervalLinesForView(const std::shared_ptr<ui::View>& view,
                                  const std::optional<std::vector<double>>& ratios, bool asLabels);
    // The offset in points from mainView's left edge of that time (minutes since midnight) at mainView's width.
    double calculateConstraintConstantForInterval(std::int64_t minutes);

    // ---- Row ----
    // The base's setter, then the row's blocks replaced by the blocks of the item's shift, or of each shift item of
    // its array (in order); any other content leaves the row empty.
    void setCalendarItem(const std::shared_ptr<CalendarTableViewItem>& item) override;
    // The base's setter; the screen also becomes the delegate (when it answers the interface) and the screen of
    // every block's action button.
    void setZovViewController(const std::shared_ptr<ZOVViewController>& controller) override;
    // Places the block of the item's shift (nothing for an item without one).
    void addScheduledViewForCalendarItem(const std::shared_ptr<CalendarTableViewItem>& item);
    // The first placed shift; null without one.
    std::shared_ptr<AttendanceShift> getAttendanceShift() const;
    // A tap on the first block, which opens its action list; nothing without blocks.
    void selectFirstSchedule();
    // The long press of a time label: when ended, the delegate gets the label's minutes.
    void didIntervalLabelLongPressed(ui::GestureRecognizer& recognizer);

    // ---- Skin and language ----
    // The base's skin; clear backgrounds; with the grid no insets, and the lines in
    // "userAgendaScheduleVerticalLineColor".
    void applySkin() override;
    // The labels show their times of day (device time zone, display time format).
    void applyLanguage() override;

    // ---- Properties ----
    std::shared_ptr<ScheduledTableViewCellDelegate> scheduledDelegate() const { return m_scheduledDelegate.lock(); }
    void setScheduledDelegate(const std::shared_ptr<ScheduledTableViewCellDelegate>& d) { m_scheduledDelegate = d; }
    std::shared_ptr<ZOVView> mainView() const { return m_mainView.lock(); }
    std::shared_ptr<ui::LayoutConstraint> mainViewTopConstraint() const { return m_mainViewTop.lock(); }
    std::shared_ptr<ui::LayoutConstraint> mainViewBottomConstraint() const { return m_mainViewBottom.lock(); }
    std::vector<std::shared_ptr<AttendanceShift>>& attendanceShiftMutableArray() { return m_shifts; }
    std::vector<std::shared_ptr<AttendanceShiftView>>& scheduledViewsMutableArray() { return m_blocks; }
    const std::optional<ns::Date>& selectedDate() const { return m_selectedDate; }
    void setSelectedDate(std::optional<ns::Date> date) { m_selectedDate = date; }
    const std::vector<std::int64_t>& intervalsArray() const { return m_intervals; }
    void setIntervalsArray(std::vector<std::int64_t> minutes) { m_intervals = std::move(minutes); }
    const std::vector<double>& intervalsWidthRatioArray() const { return m_ratios; }
    void setIntervalsWidthRatioArray(std::vector<double> ratios) { m_ratios = std::move(ratios); }
    const std::vector<double>& subItervalsWidthRatioArray() const { return m_subRatios; }
    void setSubItervalsWidthRatioArray(std::vector<double> ratios) { m_subRatios = std::move(ratios); }
    std::int64_t mainSubInterval() const { return m_mainSubInterval; }
    void setMainSubInterval(std::int64_t hours) { m_mainSubInterval = hours; }
    const std::optional<std::vector<std::shared_ptr<ZOVLabel>>>& intervalLabelsMutableArray() const {
        return m_intervalLabels;
    }
    const std::optional<std::vector<std::int64_t>>& intervalNumbersMutableArray() const { return m_intervalNumbers; }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend struct ScheduledTableViewCellNib;
    // The device's defaults: sub-interval, zones and the sub-interval ratios.
    void applyDefaults();
    // The item's background, text and border colours on its block.
    static void applyItemColors(AttendanceShiftView& block, const CalendarTableViewItem& item);

    std::weak_ptr<ScheduledTableViewCellDelegate> m_scheduledDelegate;
    std::weak_ptr<ZOVView> m_mainView;
    std::weak_ptr<ui::LayoutConstraint> m_mainViewTop;
    std::weak_ptr<ui::LayoutConstraint> m_mainViewBottom;
    std::vector<std::shared_ptr<AttendanceShift>> m_shifts;
    std::vector<std::shared_ptr<AttendanceShiftView>> m_blocks;
    std::vector<std::shared_ptr<CalendarTableViewItem>> m_blockItems;
    std::vector<std::shared_ptr<ui::LayoutConstraint>> m_blockConstraints;
    std::optional<ns::Date> m_selectedDate;
    std::vector<std::int64_t> m_intervals{540, 720, 180};
    std::vector<double> m_ratios{0.1, 0.83, 0.07};
    std::vector<double> m_subRatios;
    std::int64_t m_mainSubInterval{kTabletSubInterval};
    std::optional<std::vector<std::shared_ptr<ZOVLabel>>> m_intervalLabels;
    std::optional<std::vector<std::int64_t>> m_intervalNumbers;
};
