// CalendarCollectionView: the paging calendar of the agenda. Its pages (sections) are one day, one week (Monday
// first), one month (always six weeks, 42 days) or one year (twelve month pages). It builds its grid of dates, maps
// every cell to a date and back, and asks its registered delegates (CalendarCollectionViewDelegate, each held weakly,
// in registration order) for a day's items and whether a date may be selected, deselected or long-pressed; it tells
// them of selections, of the page on show and of the end of scrolling. While the user drags it can show an overlay
// header naming the page being scrolled to.
//
//     auto calendar = ui::View::create<CalendarCollectionView>(frame);
//     calendar->loadCalendarType(CalendarCollectionView::kCalendarTypeMonth, screen);  // screen: a delegate too
//     calendar->addCalendarDelegate(engine);
//     calendar->scrollToSectionForDate(day, day);
//
// Every grid date is midnight GMT, consecutive days 86,400 seconds apart; a date looked up is first reduced to its
// GMT day. Day, weekday, month and year readings of grid dates are GMT readings, so that the grid, the day numbers
// and the lookup are the same in every time zone. The week grid is built by the first calendar that asks for it
// with a valid range and shared by every calendar of the process, also after a change of year.
//
// Threads: main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ZOVClasses/ZOVCollectionView.h"
#include "agenda/calendar/CalendarCollectionViewFlowLayout.h"
#include "ns/Date.h"
#include "ns/IndexPath.h"
#include "shell/CalendarCollectionViewDelegate.h"

class CalendarCollectionHeaderView;
class CalendarCollectionViewCell;
class MultiDelegateMethods;
namespace ns {
class Calendar;
class DateFormatter;
}  // namespace ns
namespace ui {
class ViewController;
}

// What a day cell asks of and tells its calendar.
class CalendarCollectionViewCellDelegate {
public:
    virtual ~CalendarCollectionViewCellDelegate() = default;
    virtual bool calendarCollectionViewCellShouldSelect(CalendarCollectionViewCell& cell, ns::IndexPath ip) = 0;
    virtual void calendarCollectionViewCellDidSelected(CalendarCollectionViewCell& cell, ns::IndexPath ip) = 0;
    virtual bool calendarCollectionViewCellShouldDeSelect(CalendarCollectionViewCell& cell, ns::IndexPath ip) = 0;
    virtual void calendarCollectionViewCellDidDeSelected(CalendarCollectionViewCell& cell, ns::IndexPath ip) = 0;
    virtual void calendarCollectionViewCellDidLongPressureTapped(CalendarCollectionViewCell& cell,
                                                                 ns::IndexPath ip) = 0;
};

class CalendarCollectionView : public ZOVCollectionView,
                               public ui::CollectionViewDataSource,
                               public ui::CollectionViewDelegate,
                               public CalendarCollectionViewFlowLayoutDelegate,
                               public CalendarCollectionViewCellDelegate {
public:
    using CalendarItems = CalendarCollectionViewDelegate::CalendarItems;
    using Dates = std::vector<ns::Date>;
    using Week = std::array<ns::Date, 7>;

    // CalendarType
    static constexpr std::uint64_t kCalendarTypeNone = 0;
    static constexpr std::uint64_t kCalendarTypeWeek = 1;
    static constexpr std::uint64_t kCalendarTypeMonth = 2;
    static constexpr std::uint64_t kCalendarTypeYear = 3;
    static constexpr std::uint64_t kCalendarTypeDay = 4;
    // The index, line or column that cannot be given.
    static constexpr std::int64_t kNotFound = std::numeric_limits<std::int64_t>::max();
    static constexpr double kSecondsInDay = 86400;
    // The day-name row of every cell and the extra height of a month page's first line.
    static constexpr double kDayNameRowHeight = 25;
    static constexpr const char* kMonthHeaderSuffix = "_MONTH_HEADER";
    static constexpr const char* kHeaderIdentifier = "CalendarHeaderIdentifier";
    static constexpr const char* kFooterIdentifier = "CalendarFooterIdentifier";
    static constexpr const char* kHeaderNibName = "CalendarCollectionHeaderView";
    static constexpr const char* kDidEndDeceleratingNotification = "CalendarDidEndDecelarating";

    ~CalendarCollectionView() override;
    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();
    void postInit() override;

    // ---- Loading ----
    // The type with its default cell nib (types outside 1-4 are ignored), or with the given one; the full form also
    // takes the number of years (0: 3) and the header nib (none: "CalendarCollectionHeaderView").
    void loadCalendarType(std::uint64_t type, const std::shared_ptr<ui::ViewController>& screen);
    void loadCalendarType(std::uint64_t type, const std::string& cellXibName,
                          const std::shared_ptr<ui::ViewController>& screen);
    void loadCalendarType(std::uint64_t type, std::uint64_t totalYears, const std::string& cellXibName,
                          const std::optional<std::string>& headerXibName,
                          const std::shared_ptr<ui::ViewController>& screen);
    // The default cell nib of a type; none for types outside 1-4.
    static std::optional<std::string> defaultCellXibName(std::uint64_t type);

    // ---- Options ----
    bool isActive() const { return m_isActive; }
    void setIsActive(bool active);
    bool shouldSelectAlways() const { return m_shouldSelectAlways; }
    void setShouldSelectAlways(bool v) { m_shouldSelectAlways = v; }
    bool enableLongPressureAtCells() const { return m_enableLongPressureAtCells; }
    void setEnableLongPressureAtCells(bool v) { m_enableLongPressureAtCells = v; }
    bool verticalDirection() const { return m_verticalDirection; }
    void setVerticalDirection(bool v);
    bool showDisableViewOnScroll() const { return m_showDisableViewOnScroll; }
    void setShowDisableViewOnScroll(bool v);
    bool getDetailArrayForDateOnDemand() const { return m_getDetailArrayForDateOnDemand; }
    void setGetDetailArrayForDateOnDemand(bool v) { m_getDetailArrayForDateOnDemand = v; }
    bool loadDayDataWithDelay() const { return m_loadDayDataWithDelay; }
    void setLoadDayDataWithDelay(bool v) { m_loadDayDataWithDelay = v; }
    bool shouldReloadData() const { return m_shouldReloadData; }
    void setShouldReloadData(bool v) { m_shouldReloadData = v; }
    bool selectFisrtVisibleDateAfterScroll() const { return m_selectFisrtVisibleDateAfterScroll; }
    void setSelectFisrtVisibleDateAfterScroll(bool v) { m_selectFisrtVisibleDateAfterScroll = v; }
    bool isRefreshingData() const { return m_isRefreshingData; }
    const std::optional<ns::Date>& initialDate() const { return m_initialDate; }
    // Stores the date, or today when given none.
    void setInitialDate(std::optional<ns::Date> date);
    std::uint64_t totalItemsInLine() const { return m_totalItemsInLine; }
    void setTotalItemsInLine(std::uint64_t n);
    const std::optional<ns::Date>& selectedDate() const { return m_selectedDate; }
    void setSelectedDate(std::optional<ns::Date> date) { m_selectedDate = date; }
    std::uint64_t calendarType() const { return m_calendarType; }
    void setCalendarType(std::uint64_t type);
    const std::string& calendarCellIdentifier() const { return m_calendarCellIdentifier; }
    std::uint64_t totalItemsInSection() const { return m_totalItemsInSection; }
    std::uint64_t totalItemsInRowSection() const { return m_totalItemsInRowSection; }
    std::uint64_t totalYears() const { return m_totalYears; }
    // Computes the range: n years around the current one (n = 0 leaves it).
    void setTotalYears(std::uint64_t years);
    const std::optional<ns::Date>& calendarFromDate() const { return m_calendarFromDate; }
    const std::optional<ns::Date>& calendarToDate() const { return m_calendarToDate; }
    const Dates& calendarDaysArray() const { return m_calendarDaysArray; }
    std::shared_ptr<ui::ViewController> containerViewController() const { return m_containerViewController.lock(); }
    // Made on first use.
    std::shared_ptr<CalendarCollectionHeaderView> calendarHeaderView();
    std::shared_ptr<CalendarCollectionHeaderView> disableHeaderView() const { return m_disableHeaderView; }
    std::shared_ptr<CalendarCollectionViewFlowLayout> calendarFlowLayout();
    const std::optional<ns::IndexPath>& sectionNewIndexPath() const { return m_sectionNewIndexPath; }
    void setSectionNewIndexPath(std::optional<ns::IndexPath> indexPath);

    // ---- Delegates ----
    void addCalendarDelegate(const std::shared_ptr<ns::Object>& delegate);
    void removeCalendarDelegatesInArray(const std::vector<std::shared_ptr<ns::Object>>& delegates);
    std::shared_ptr<ns::Object> getCalendarDelegateOfClass(const ns::Class& cls);
    std::shared_ptr<MultiDelegateMethods> delegateMethods();

    // ---- Navigation ----
    bool scrollToSectionForDate(std::optional<ns::Date> pageDate, std::optional<ns::Date> selectDate);
    bool scrollToSectionForDate(std::optional<ns::Date> pageDate, const Dates& selectDates);
    bool scrollAndSelectCurrentDate();
    bool scrollToSection(std::int64_t section);

    // ---- Queries ----
    // Midnight GMT of the current GMT day.
    static ns::Date getTodayDate();
    // "dd/MM/yyyy" in GMT, shared.
    static const std::shared_ptr<ns::DateFormatter>& getCalendarFormatter();
    // The Gregorian calendar of grid readings: GMT, Monday first.
    static const ns::Calendar& getGridCalendar();
    // Midnight GMT of the date's GMT day.
    static ns::Date gridDay(ns::Date date);
    // The shared week grid (none before a calendar with a valid range asked for it).
    const std::optional<std::vector<Week>>& getCalendarArray();
    // Drops the shared week grid, so that the next calendar builds it again (tests, each with its own clock).
    static void forgetSharedWeekGridForTesting();
    std::optional<ns::Date> getDateFromIndexPath(const std::optional<ns::IndexPath>& indexPath) const;
    Dates getDateArrayFromIndexPath(const std::optional<ns::IndexPath>& indexPath) const;
    std::optional<Dates> getMinMaxDateForSection(std::int64_t section) const;
    std::optional<Dates> getMinMaxDateForSection(std::int64_t section, std::int64_t fromRow, std::int64_t toRow) const;
    std::set<std::size_t> getIndicesForDate(ns::Date date) const;
    std::vector<ns::IndexPath> getIndexPathArrayForDate(ns::Date date) const;
    std::optional<ns::IndexPath> getIndexPathForDate(std::optional<ns::Date> date) const;
    std::int64_t getIndexFromIndexPath(const std::optional<ns::IndexPath>& indexPath) const;
    std::optional<ns::IndexPath> getIndexPathFromIndex(std::int64_t index) const;
    std::int64_t getLineFromIndexPath(const std::optional<ns::IndexPath>& indexPath) const;
    std::int64_t getColumnFromIndexPath(const std::optional<ns::IndexPath>& indexPath) const;
    std::uint64_t getFlowLayoutItemsInLine() const;
    std::optional<ns::IndexPath> getSectionVisibleIndexPath();
    std::optional<ns::IndexPath> getSectionVisibleIndexPathFromRect(const ui::Rect& rect);
    std::optional<ns::Date> getFirstVisibleDate();
    bool isSelectedDateVisible();

    // ---- Refreshing ----
    // Reloads every page and clears shouldReloadData.
    void reloadData();
    void reloadWithDaysArray(const Dates& days);
    void refreshDataWithSelectedDate(std::optional<ns::Date> selected, std::optional<ns::Date> firstVisible);
    void checkAndReloadDayData();

    // ---- Selection and items ----
    bool shouldSelectDateAtIndexPath(ns::IndexPath ip, bool fromUser = true);
    void didSelectDateAtIndexPath(ns::IndexPath ip, bool fromUser = true);
    bool shouldDeSelectDateAtIndexPath(ns::IndexPath ip, bool fromUser = true);
    void didDeSelectDateAtIndexPath(ns::IndexPath ip, bool fromUser = true);
    std::optional<CalendarItems> getDetailArrayFromIndexPath(ns::IndexPath ip, std::optional<ns::Date> date,
                                                             bool usingDelegates = true);
    std::optional<CalendarItems> getItemsArrayForIndexPath(ns::IndexPath ip, bool withSectionDates);
    void didScrollEnded();
    void headerViewDidChangedForIndexPath(const std::optional<ns::IndexPath>& ip);
    void showDisableView(bool show);
    void disableHeaderViewDidTapped();

    // ---- Collection data source and delegate ----
    long numberOfSectionsInCollectionView(ui::CollectionView&) override;
    long numberOfItemsInSection(ui::CollectionView&, long section) override;
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView&, ns::IndexPath ip) override;
    std::shared_ptr<ui::CollectionReusableView> viewForSupplementaryElementOfKind(ui::CollectionView&,
                                                                                  const std::string& kind,
                                                                                  ns::IndexPath ip) override;
    bool shouldSelectItemAtIndexPath(ui::CollectionView&, ns::IndexPath ip) override;
    void didSelectItemAtIndexPath(ui::CollectionView&, ns::IndexPath ip) override;
    bool shouldDeselectItemAtIndexPath(ui::CollectionView&, ns::IndexPath ip) override;
    void didDeselectItemAtIndexPath(ui::CollectionView&, ns::IndexPath ip) override;
    void scrollViewDidScroll(ui::ScrollView&) override;
    void scrollViewWillBeginDragging(ui::ScrollView&) override;
    void scrollViewDidEndDecelerating(ui::ScrollView&) override;

    // ---- Layout and cell delegates ----
    std::optional<bool> calendarCollectionViewFlowLayoutShouldlInvalidateLayout(
        CalendarCollectionViewFlowLayout&) override {
        return m_isActive;
    }
    void calendarCollectionViewFlowLayoutDidApplyContentSize(CalendarCollectionViewFlowLayout&, ui::Size,
                                                             ui::CollectionView*) override;
    bool calendarCollectionViewCellShouldSelect(CalendarCollectionViewCell&, ns::IndexPath ip) override;
    void calendarCollectionViewCellDidSelected(CalendarCollectionViewCell&, ns::IndexPath ip) override;
    bool calendarCollectionViewCellShouldDeSelect(CalendarCollectionViewCell&, ns::IndexPath ip) override;
    void calendarCollectionViewCellDidDeSelected(CalendarCollectionViewCell&, ns::IndexPath ip) override;
    void calendarCollectionViewCellDidLongPressureTapped(CalendarCollectionViewCell&, ns::IndexPath ip) override;

protected:
    void layoutSubviews() override;

private:
    bool isHorizontalPage() const { return !m_verticalDirection; }
    void refreshCalendarCollectionViewFlowLayout();
    void registerNibs(const std::string& cellXibName, const std::string& headerXibName);
    Dates getCalendarWeekDaysArray();
    Dates getCalendarMonthDaysArray();
    std::shared_ptr<CalendarCollectionViewCell> visibleCellAt(ns::IndexPath ip);
    template <class Body>
    void forEachCalendarDelegate(Body&& body);

    bool m_isActive{false};
    bool m_shouldSelectAlways{false};
    bool m_enableLongPressureAtCells{false};
    bool m_verticalDirection{false};
    bool m_showDisableViewOnScroll{false};
    bool m_getDetailArrayForDateOnDemand{false};
    bool m_loadDayDataWithDelay{false};
    bool m_shouldReloadData{false};
    bool m_selectFisrtVisibleDateAfterScroll{false};
    bool m_isRefreshingData{false};
    std::optional<ns::Date> m_initialDate;
    bool m_isScrollingToInitialDate{false};
    std::uint64_t m_totalItemsInLine{7};
    std::optional<ns::Date> m_selectedDate;
    std::uint64_t m_calendarType{kCalendarTypeNone};
    std::string m_calendarCellIdentifier;
    std::string m_headerXibName{kHeaderNibName};
    std::shared_ptr<CalendarCollectionHeaderView> m_calendarHeaderView;
    Dates m_calendarDaysArray;
    std::uint64_t m_totalItemsInSection{0};
    std::uint64_t m_totalItemsInRowSection{1};
    std::weak_ptr<ui::ViewController> m_containerViewController;
    std::shared_ptr<MultiDelegateMethods> m_delegateMethods;
    std::optional<ns::Date> m_calendarFromDate;
    std::optional<ns::Date> m_calendarToDate;
    std::uint64_t m_totalYears{0};
    std::shared_ptr<CalendarCollectionViewFlowLayout> m_calendarFlowLayout;
    std::shared_ptr<CalendarCollectionHeaderView> m_disableHeaderView;
    std::optional<ns::IndexPath> m_sectionNewIndexPath;
    ui::Point m_lastContentOffset;
    ui::Point m_initialContentOffset;
    ui::Point m_beginDraggingContentOffset;
};
