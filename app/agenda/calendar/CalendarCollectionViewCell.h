// CalendarCollectionViewCell: one day of a week, day or month page, or one month of a year page, of the calendar
// (CalendarCollectionView). It shows the day number and name, a small table of the day's items, the looks of today,
// the selected day and the days outside the page's month, and for a year page the month in miniature. The nib's
// name, which is also the reuse identifier, fixes its sub-type and colours; outlets a nib lacks are absent.
//
//     calendar->registerCell("CalendarMonthCollectionViewCell", ...);   // done by the calendar when it loads
//     cell->loadWithDate(day, pageDates, CalendarCollectionView::kCalendarTypeMonth, items);
//
// The first load fixes the sub-type, skin, colour table, item table and day-name row; later loads change only the
// date, texts, items and looks. Threads: main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ZOVClasses/ZOVCollectionViewCell.h"
#include "ZOVClasses/ZOVTableViewCell.h"
#include "ns/Date.h"
#include "ui/Color.h"
#include "ui/TableView.h"

class CalendarCollectionView;
class CalendarCollectionViewCellDelegate;
class CalendarTableViewItem;
namespace ns {
class DateFormatter;
}
class ZOVImageView;
class ZOVLabel;
class ZOVView;
namespace ui {
class LayoutConstraint;
}

// One row of a day's item table: the item's short title, a coloured marker or image, and a done or cancelled mark.
class CalendarTableViewCell : public ZOVTableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "calendarTableViewCellIdentifier";
    static constexpr double kRowHeight = 20;
    // The narrowest title that shows, and the smallest size a title shrinks to.
    static constexpr double kMinimumTitleWidth = 24;
    static constexpr double kMinimumTitlePointSize = 9;
    // The gaps around the title (2 + 3 + 2 + 2) and the status mark's width, which it takes only while it shows
    // a mark.
    static constexpr double kTitleInsets = 9;
    static constexpr double kStatusWidth = 12;
    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

    void applySkin() override;
    void setCalendarItem(const std::shared_ptr<CalendarTableViewItem>& item);
    const std::shared_ptr<CalendarTableViewItem>& calendarItem() const { return m_calendarItem; }
    std::shared_ptr<ZOVImageView> titleImageView() const { return m_titleImageView.lock(); }
    std::shared_ptr<ZOVLabel> titleLabel() const { return m_titleLabel.lock(); }
    std::shared_ptr<ZOVImageView> statusImageView() const { return m_statusImageView.lock(); }
    double markerWidth() const;
    // The room the status mark takes: its width while it shows a mark, else none.
    double statusWidth() const;

protected:
    void layoutSubviews() override;

private:
    friend struct CalendarTableViewCellNib;
    std::shared_ptr<CalendarTableViewItem> m_calendarItem;
    std::weak_ptr<ZOVImageView> m_titleImageView;
    std::weak_ptr<ZOVLabel> m_titleLabel;
    std::weak_ptr<ZOVImageView> m_statusImageView;
    std::shared_ptr<ui::LayoutConstraint> m_titleImageViewWidthConstraint;
    std::shared_ptr<ui::LayoutConstraint> m_statusImageViewWidthConstraint;
};

class CalendarCollectionViewCell : public ZOVCollectionViewCell,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate {
public:
    using Items = std::vector<std::shared_ptr<CalendarTableViewItem>>;

    // CalendarCellSubType
    static constexpr std::uint64_t kSubTypeNone = 0;
    static constexpr std::uint64_t kSubTypeWeekAppointment = 1;
    static constexpr std::uint64_t kSubTypeWeekAgenda = 2;
    static constexpr std::uint64_t kSubTypeWeekMB = 3;
    static constexpr std::uint64_t kSubTypeMonth = 4;
    static constexpr std::uint64_t kSubTypeMonthYear = 5;
    // CalendarCellColorType
    enum ColorType : std::int64_t {
        kColorText = 1,
        kColorSelectedText = 2,
        kColorTodayText = 3,
        kColorSelectedTodayText = 4,
        kColorOtherMonthText = 5,
        kColorBackground = 6,
        kColorSelectedBackground = 7,
        kColorTodayBackground = 8,
        kColorSelectedTodayBackground = 9,
    };
    // The nibs of the day cells.
    static const std::vector<std::string>& nibNames();
    static std::uint64_t subTypeForIdentifier(const std::string& identifier);

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();
    ~CalendarCollectionViewCell() override;

    // ---- Loading ----
    void loadWithDate(std::optional<ns::Date> date, const std::vector<ns::Date>& pageDates, std::uint64_t type,
                      const std::optional<Items>& items);
    void applyDetailArray(const Items& items);
    void addTempItem(const std::shared_ptr<CalendarTableViewItem>& item);
    void removeTempItems();
    // The temporary items, then the saved ones, without hidden items.
    Items getDateDetailArray() const;
    // Every item held (temporary first), hidden included; the calendar hands it to its delegates.
    Items getDateDetailArrayAll() const;
    void setCurrentDateDetailArray(const std::optional<Items>& items);
    const std::optional<Items>& currentDateDetailArray() const { return m_currentDateDetailArray; }
    void setEnableTableData(bool enable);
    bool enableTableData() const { return m_enableTableData; }
    void setSelected(bool selected) override;
    void applySkinForSelected(bool selected);
    void addColorName(const std::string& name, std::int64_t type);
    std::optional<std::string> getColorNameForType(std::int64_t type) const;
    // The skin's colour for a calendar colour name that the skin does not define: day numbers in the theme's text
    // colour, today and the selection in its tint, covers in its disabled background. Null for a name the calendar
    // does not use.
    static ui::ColorPtr fallbackColor(const std::string& name);
    bool shouldChangeTodayDayLabelTextColor() const { return m_calendarSubType == kSubTypeWeekMB; }
    bool shouldChangeTodayDayLabelBackground() const;
    bool shouldChangeSelectedDayLabelBackground() const;
    static bool isMonthYearDate(ns::Date a, ns::Date b);
    // The shared display formatter (its locale is what the cell reads).
    static const std::shared_ptr<ns::DateFormatter>& getCalendarCellFormatter();

    // ---- Settings from the calendar ----
    void setEnableLongPressureGesture(bool v) { m_enableLongPressureGesture = v; }
    void setAllowsMultipleSelection(bool v) { m_allowsMultipleSelection = v; }
    void setLoadTableData(bool v) { m_loadTableData = v; }
    void setDelegate(const std::shared_ptr<CalendarCollectionViewCellDelegate>& d) { m_delegate = d; }
    void setDayNameLabelHeight(double h) { m_dayNameLabelHeight = h; }

    // ---- State ----
    bool isToday() const { return m_isToday; }
    bool isMonthHeaderCell() const { return m_isMonthHeaderCell; }
    const std::optional<ns::Date>& currentDate() const { return m_currentDate; }
    std::uint64_t calendarType() const { return m_calendarType; }
    std::uint64_t calendarSubType() const { return m_calendarSubType; }
    std::shared_ptr<ZOVLabel> dayLabel() const { return m_dayLabel.lock(); }
    std::shared_ptr<ZOVLabel> dayNameLabel() const { return m_dayNameLabel.lock(); }
    std::shared_ptr<ui::TableView> dayTableView() const { return m_dayTableView.lock(); }
    std::shared_ptr<ZOVImageView> dataIndicatorImageView() const { return m_dataIndicatorImageView.lock(); }
    std::shared_ptr<ZOVImageView> disableBackgroundImageView() const { return m_disableBackgroundImageView.lock(); }
    std::shared_ptr<ZOVImageView> dayLabelBackgroundImageView() const { return m_dayLabelBackgroundImageView.lock(); }
    std::shared_ptr<ZOVView> dayNameLabelContainerView() const { return m_dayNameLabelContainerView.lock(); }
    std::shared_ptr<CalendarCollectionView> monthCollectionView() const { return m_monthCollectionView.lock(); }
    const std::vector<std::shared_ptr<ZOVLabel>>& dayLabelsArray() const { return m_dayLabelsArray; }
    // A row of the item table was tapped: acts as a tap on the day.
    void didDayTableViewTapped();

    // ---- Item table ----
    std::int64_t tableViewNumberOfRowsInSection(ui::TableView&, std::int64_t section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView&, ns::IndexPath ip) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView&, ns::IndexPath ip) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView&, ns::IndexPath ip) override;

    void applySkin() override;
    void notificationCenter(const ns::Notification& notification) override;
    void postAwakeFromNib() override;

private:
    friend struct CalendarCollectionViewCellNib;
    void loadFirstTime();
    void loadYearWithMonthArray(const std::vector<ns::Date>& dates);
    std::optional<ns::IndexPath> ownIndexPath();
    void colourLabel(const std::shared_ptr<ZOVLabel>& label, std::int64_t type);

    bool m_enableLongPressureGesture{false};
    bool m_allowsMultipleSelection{false};
    bool m_loadTableData{true};
    bool m_isToday{false};
    bool m_shouldInitialize{true};
    bool m_enableTableData{false};
    bool m_isMonthHeaderCell{false};
    std::weak_ptr<CalendarCollectionViewCellDelegate> m_delegate;
    std::optional<ns::Date> m_currentDate;
    std::optional<Items> m_currentDateDetailArray;
    Items m_tempItems;
    double m_dayNameLabelHeight{0};
    std::uint64_t m_calendarType{0};
    std::uint64_t m_calendarSubType{0};
    std::map<std::int64_t, std::string> m_colors;
    std::weak_ptr<ZOVImageView> m_dayLabelBackgroundImageView;
    std::weak_ptr<ZOVImageView> m_dataIndicatorImageView;
    std::weak_ptr<ZOVImageView> m_disableBackgroundImageView;
    std::shared_ptr<ui::LayoutConstraint> m_dayNameLabelHeightConstraint;
    std::weak_ptr<ZOVView> m_mainView;
    std::weak_ptr<ZOVLabel> m_dayNameLabel;
    std::weak_ptr<ZOVView> m_dayNameLabelContainerView;
    std::weak_ptr<CalendarCollectionView> m_monthCollectionView;
    std::vector<std::shared_ptr<ZOVLabel>> m_dayNameLabelsArray;
    std::vector<std::shared_ptr<ZOVLabel>> m_dayLabelsArray;
    std::weak_ptr<ui::TableView> m_dayTableView;
    std::weak_ptr<ZOVLabel> m_dayLabel;
};
