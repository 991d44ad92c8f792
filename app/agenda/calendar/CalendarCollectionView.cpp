#include "agenda/calendar/CalendarCollectionView.h"

#include <algorithm>
#include <cmath>

#include "Categories/UIViewConstraints.h"
#include "GeneralClasses/MultiDelegateMethods.h"
#include "agenda/calendar/CalendarCollectionHeaderView.h"
#include "agenda/calendar/CalendarCollectionViewCell.h"
#include "ns/Calendar.h"
#include "ns/DateFormatter.h"
#include "ns/Dispatch.h"
#include "ns/Format.h"
#include "ns/NotificationCenter.h"
#include "ns/TimeZone.h"
#include "ui/GestureRecognizer.h"
#include "ui/LayoutConstraint.h"
#include "ui/ViewController.h"

namespace {

// The grid of weeks, built once per process by the first calendar with a valid range.
std::optional<std::vector<CalendarCollectionView::Week>>& sharedWeekGrid() {
    static std::optional<std::vector<CalendarCollectionView::Week>> grid;
    return grid;
}

constexpr double kOverlayAnimationDuration = 0.3;

}  // namespace

CalendarCollectionView::~CalendarCollectionView() = default;

const ns::Class& CalendarCollectionView::staticClass() {
    static const ns::Class cls("CalendarCollectionView", &ZOVCollectionView::staticClass(), [] {
        return std::static_pointer_cast<ns::Object>(ui::View::create<CalendarCollectionView>());
    });
    return cls;
}
const ns::Class& CalendarCollectionView::objectClass() const { return staticClass(); }

void CalendarCollectionView::postInit() {
    ZOVCollectionView::postInit();
    setIsActive(true);
    m_totalItemsInRowSection = 1;
    m_totalItemsInLine = 7;
}

// ---- Shared values ----

const ns::Calendar& CalendarCollectionView::getGridCalendar() {
    static const ns::Calendar calendar = [] {
        ns::Calendar c;
        c.setTimeZone(ns::TimeZone::gmt());
        c.setFirstWeekday(2);
        return c;
    }();
    return calendar;
}

const std::shared_ptr<ns::DateFormatter>& CalendarCollectionView::getCalendarFormatter() {
    static const std::shared_ptr<ns::DateFormatter> formatter = [] {
        auto f = std::make_shared<ns::DateFormatter>();
        f->setDateFormat("dd/MM/yyyy");
        f->setTimeZone(ns::TimeZone::gmt());
        return f;
    }();
    return formatter;
}

ns::Date CalendarCollectionView::gridDay(ns::Date date) {
    const double seconds = date.timeIntervalSince1970();
    return ns::Date::fromTimeIntervalSince1970(std::floor(seconds / kSecondsInDay) * kSecondsInDay);
}

ns::Date CalendarCollectionView::getTodayDate() { return gridDay(ns::Date::now()); }

std::optional<std::string> CalendarCollectionView::defaultCellXibName(std::uint64_t type) {
    switch (type) {
        case kCalendarTypeWeek:
            return std::string("CalendarWeekAgendaCollectionViewCell");
        case kCalendarTypeMonth:
            return std::string("CalendarMonthCollectionViewCell");
        case kCalendarTypeYear:
            return std::string("CalendarYearStaticCollectionViewCell");
        case kCalendarTypeDay:
            return std::string("CalendarDailyCollectionViewCell");
        default:
            return std::nullopt;
    }
}

// ---- Loading ----

void CalendarCollectionView::loadCalendarType(std::uint64_t type, const std::shared_ptr<ui::ViewController>& screen) {
    const auto nib = defaultCellXibName(type);
    if (!nib) return;
    loadCalendarType(type, 0, *nib, std::nullopt, screen);
}

void CalendarCollectionView::loadCalendarType(std::uint64_t type, const std::string& cellXibName,
                                              const std::shared_ptr<ui::ViewController>& screen) {
    loadCalendarType(type, 0, cellXibName, std::nullopt, screen);
}

void CalendarCollectionView::loadCalendarType(std::uint64_t type, std::uint64_t totalYears,
                                              const std::string& cellXibName,
                                              const std::optional<std::string>& headerXibName,
                                              const std::shared_ptr<ui::ViewController>& screen) {
    const std::string header = headerXibName.value_or(kHeaderNibName);
    m_headerXibName = header;
    m_containerViewController = screen;
    addCalendarDelegate(screen);
    setCalendarType(type);
    setTotalYears(totalYears == 0 ? 3 : totalYears);
    if (type == kCalendarTypeDay || type == kCalendarTypeWeek) {
        m_totalItemsInSection = type == kCalendarTypeDay ? 1 : 7;
        if (type == kCalendarTypeDay) setTotalItemsInLine(1);
        m_calendarDaysArray = getCalendarWeekDaysArray();
    } else if (type == kCalendarTypeMonth || type == kCalendarTypeYear) {
        m_totalItemsInSection = 42;
        m_calendarDaysArray = getCalendarMonthDaysArray();
    }
    if (type == kCalendarTypeYear) {
        m_totalItemsInSection = 12;
        m_totalItemsInRowSection = 42;
    }
    if (!cellXibName.empty()) m_calendarCellIdentifier = cellXibName;
    registerNibs(m_calendarCellIdentifier, header);
    setPagingEnabled(true);
    setVerticalDirection(m_verticalDirection);
    calendarFlowLayout();
    refreshCalendarCollectionViewFlowLayout();
}

void CalendarCollectionView::registerNibs(const std::string& cellXibName, const std::string& headerXibName) {
    if (!cellXibName.empty()) {
        auto factory = [cellXibName]() -> std::shared_ptr<ui::CollectionViewCell> {
            return CalendarCollectionViewCell::newFromXibName<CalendarCollectionViewCell>(cellXibName);
        };
        registerCell(cellXibName, factory);
        if (m_calendarType == kCalendarTypeMonth) registerCell(cellXibName + kMonthHeaderSuffix, factory);
    }
    auto header = [headerXibName]() -> std::shared_ptr<ui::CollectionReusableView> {
        return CalendarCollectionHeaderView::newFromXibName<CalendarCollectionHeaderView>(headerXibName);
    };
    registerSupplementaryView(ui::kCollectionElementKindSectionHeader, kHeaderIdentifier, header);
    registerSupplementaryView(ui::kCollectionElementKindSectionFooter, kFooterIdentifier, header);
}

// ---- Options ----

void CalendarCollectionView::setIsActive(bool active) {
    if (active == m_isActive && (dataSource() != nullptr) == active) return;
    m_isActive = active;
    auto self = std::dynamic_pointer_cast<CalendarCollectionView>(shared_from_this());
    if (active) {
        setDataSource(self);
        setDelegate(self);
    } else {
        setDataSource(nullptr);
        setDelegate(nullptr);
    }
}

void CalendarCollectionView::setVerticalDirection(bool v) {
    m_verticalDirection = v;
    setAlwaysBounceVertical(v);
    setAlwaysBounceHorizontal(!v);
    if (m_calendarFlowLayout)
        m_calendarFlowLayout->setScrollDirection(v ? ui::CollectionViewScrollDirection::Vertical
                                                   : ui::CollectionViewScrollDirection::Horizontal);
}

void CalendarCollectionView::setShowDisableViewOnScroll(bool v) {
    m_showDisableViewOnScroll = v;
    if (v || !m_disableHeaderView) return;
    if (m_disableHeaderView->superview() && m_disableHeaderView->superview() == superview())
        m_disableHeaderView->removeFromSuperview();
    m_disableHeaderView.reset();
}

void CalendarCollectionView::setInitialDate(std::optional<ns::Date> date) {
    m_initialDate = date ? date : std::optional<ns::Date>(getTodayDate());
}

void CalendarCollectionView::setTotalItemsInLine(std::uint64_t n) {
    m_totalItemsInLine = n;
    refreshCalendarCollectionViewFlowLayout();
}

void CalendarCollectionView::setCalendarType(std::uint64_t type) {
    m_calendarType = type;
    refreshCalendarCollectionViewFlowLayout();
}

void CalendarCollectionView::setTotalYears(std::uint64_t years) {
    m_totalYears = years;
    if (years == 0) return;
    // The current year is read in GMT, as every grid date is.
    const int year = getGridCalendar().component(ns::Calendar::Unit::year, ns::Date::now());
    const long n = static_cast<long>(years);
    const long k = static_cast<long>(std::floor((n - 1) / 2.0));
    const auto& formatter = getCalendarFormatter();
    m_calendarFromDate = formatter->dateFromString(ns::format("01/01/%ld", static_cast<long>(year) - k));
    m_calendarToDate = formatter->dateFromString(ns::format("31/12/%ld", static_cast<long>(year) + (n - 1) - k));
}

std::shared_ptr<CalendarCollectionViewFlowLayout> CalendarCollectionView::calendarFlowLayout() {
    if (!m_calendarFlowLayout) {
        m_calendarFlowLayout = CalendarCollectionViewFlowLayout::create();
        m_calendarFlowLayout->setDelegate(std::dynamic_pointer_cast<CalendarCollectionView>(shared_from_this()));
        setCollectionViewLayout(m_calendarFlowLayout);
        setVerticalDirection(m_verticalDirection);
        refreshCalendarCollectionViewFlowLayout();
    }
    return m_calendarFlowLayout;
}

void CalendarCollectionView::refreshCalendarCollectionViewFlowLayout() {
    auto layout = std::dynamic_pointer_cast<CalendarCollectionViewFlowLayout>(collectionViewLayout());
    if (!layout) return;
    layout->setTotalItemsInLine(m_totalItemsInLine);
    if (m_calendarType == kCalendarTypeMonth) layout->setFirstLineItemHeightIncrease(kDayNameRowHeight);
    if (m_calendarType == kCalendarTypeYear) {
        layout->setLandscapeItemsInLine(4);
        layout->setPortaitItemsInLine(3);
        layout->setMinimumLineSpacing(12);
        layout->setMinimumInteritemSpacing(12);
    }
    layout->setScrollDirection(m_verticalDirection ? ui::CollectionViewScrollDirection::Vertical
                                                   : ui::CollectionViewScrollDirection::Horizontal);
}

std::shared_ptr<CalendarCollectionHeaderView> CalendarCollectionView::calendarHeaderView() {
    if (!m_calendarHeaderView)
        m_calendarHeaderView =
            CalendarCollectionHeaderView::newFromXibName<CalendarCollectionHeaderView>(m_headerXibName);
    return m_calendarHeaderView;
}

// ---- Delegates ----

std::shared_ptr<MultiDelegateMethods> CalendarCollectionView::delegateMethods() {
    if (!m_delegateMethods) m_delegateMethods = MultiDelegateMethods::create();
    return m_delegateMethods;
}

void CalendarCollectionView::addCalendarDelegate(const std::shared_ptr<ns::Object>& delegate) {
    if (delegate) delegateMethods()->addDelegate(delegate);
}

void CalendarCollectionView::removeCalendarDelegatesInArray(const std::vector<std::shared_ptr<ns::Object>>& d) {
    delegateMethods()->removeDelegatesInArray(d);
}

std::shared_ptr<ns::Object> CalendarCollectionView::getCalendarDelegateOfClass(const ns::Class& cls) {
    for (const auto& d : delegateMethods()->delegatesArray())
        if (d && d->objectClass().isSubclassOfClass(cls)) return d;
    return nullptr;
}

template <class Body>
void CalendarCollectionView::forEachCalendarDelegate(Body&& body) {
    delegateMethods()->forEachDelegate<CalendarCollectionViewDelegate>(std::forward<Body>(body));
}

// ---- Grid ----

void CalendarCollectionView::forgetSharedWeekGridForTesting() { sharedWeekGrid().reset(); }

const std::optional<std::vector<CalendarCollectionView::Week>>& CalendarCollectionView::getCalendarArray() {
    auto& grid = sharedWeekGrid();
    if (grid || !m_calendarFromDate || !m_calendarToDate || !(*m_calendarFromDate < *m_calendarToDate)) return grid;
    const ns::Calendar& cal = getGridCalendar();
    using Unit = ns::Calendar::Unit;
    ns::Date start = *m_calendarFromDate;
    while (cal.component(Unit::day, start) != 1) start = start.addingTimeInterval(-kSecondsInDay);
    while (cal.component(Unit::weekday, start) != cal.firstWeekday()) start = start.addingTimeInterval(-kSecondsInDay);
    ns::Date end = *m_calendarToDate;
    const int lastWeekday = cal.firstWeekday() == 1 ? 7 : cal.firstWeekday() - 1;
    while (cal.component(Unit::weekday, end) != lastWeekday) end = end.addingTimeInterval(kSecondsInDay);

    std::vector<Week> weeks;
    ns::Date cursor = start.addingTimeInterval(-kSecondsInDay);
    int count = 0;
    int previousMonth = 0;
    while (true) {
        Week week;
        for (std::size_t d = 0; d < 7; ++d) {
            cursor = cursor.addingTimeInterval(kSecondsInDay);
            week[d] = cursor;
        }
        weeks.push_back(week);
        const int month = cal.component(Unit::month, cursor);
        if (month != previousMonth && cursor < end) count = 0;
        ++count;
        previousMonth = month;
        if (count % 6 == 0 && !(cursor < end)) break;
    }
    grid = std::move(weeks);
    return grid;
}

CalendarCollectionView::Dates CalendarCollectionView::getCalendarWeekDaysArray() {
    Dates days;
    if (const auto& grid = getCalendarArray())
        for (const Week& week : *grid) days.insert(days.end(), week.begin(), week.end());
    return days;
}

CalendarCollectionView::Dates CalendarCollectionView::getCalendarMonthDaysArray() {
    Dates days;
    const auto& grid = getCalendarArray();
    if (!grid) return days;
    const ns::Calendar& cal = getGridCalendar();
    using Unit = ns::Calendar::Unit;
    std::size_t i = 0;
    const std::size_t count = grid->size();
    while (i < count) {
        const int month = cal.component(Unit::month, (*grid)[i][6]);
        std::size_t next = count;
        for (std::size_t w = i; w < std::min(i + 6, count); ++w) {
            days.insert(days.end(), (*grid)[w].begin(), (*grid)[w].end());
            if (next == count && cal.component(Unit::month, (*grid)[w][6]) != month) next = w;
        }
        if (next == count) break;
        i = next;
    }
    return days;
}

// ---- Index mapping ----

std::uint64_t CalendarCollectionView::getFlowLayoutItemsInLine() const {
    if (auto layout = std::dynamic_pointer_cast<CalendarCollectionViewFlowLayout>(collectionViewLayout()))
        if (layout->totalItemsInLine() != 0) return layout->totalItemsInLine();
    return m_totalItemsInLine;
}

std::int64_t CalendarCollectionView::getIndexFromIndexPath(const std::optional<ns::IndexPath>& ip) const {
    if (!ip) return kNotFound;
    const auto S = static_cast<std::int64_t>(m_totalItemsInSection);
    const auto R = static_cast<std::int64_t>(m_totalItemsInRowSection);
    const auto L = static_cast<std::int64_t>(getFlowLayoutItemsInLine());
    std::int64_t position = ip->row;
    if (isHorizontalPage() && L > 0) {
        const std::int64_t N = S / L;
        if (N > 0) position = (ip->row % N) * L + ip->row / N;
    }
    return ip->section * S * R + position * R;
}

std::optional<ns::IndexPath> CalendarCollectionView::getIndexPathFromIndex(std::int64_t index) const {
    const auto S = static_cast<std::int64_t>(m_totalItemsInSection);
    const auto R = static_cast<std::int64_t>(m_totalItemsInRowSection);
    const auto L = static_cast<std::int64_t>(getFlowLayoutItemsInLine());
    if (index < 0 || index == kNotFound || S * R == 0 || R == 0) return std::nullopt;
    const std::int64_t section = index / (S * R);
    const std::int64_t position = (index - section * S * R) / R;
    std::int64_t row = position;
    if (isHorizontalPage() && L > 0) {
        const std::int64_t N = S / L;
        row = position / L + (position % L) * N;
    }
    return ns::IndexPath::forRow(row, section);
}

std::int64_t CalendarCollectionView::getLineFromIndexPath(const std::optional<ns::IndexPath>& ip) const {
    if (!ip) return kNotFound;
    const auto S = static_cast<std::int64_t>(m_totalItemsInSection);
    const auto L = static_cast<std::int64_t>(getFlowLayoutItemsInLine());
    if (L == 0) return kNotFound;
    if (isHorizontalPage()) {
        const std::int64_t N = S / L;
        return N == 0 ? kNotFound : ip->row % N;
    }
    return ip->row / L;
}

std::int64_t CalendarCollectionView::getColumnFromIndexPath(const std::optional<ns::IndexPath>& ip) const {
    if (!ip) return kNotFound;
    const auto S = static_cast<std::int64_t>(m_totalItemsInSection);
    const auto L = static_cast<std::int64_t>(getFlowLayoutItemsInLine());
    if (L == 0) return kNotFound;
    if (isHorizontalPage()) {
        const std::int64_t N = S / L;
        return N == 0 ? kNotFound : ip->row / N;
    }
    return ip->row % L;
}

std::optional<ns::Date> CalendarCollectionView::getDateFromIndexPath(const std::optional<ns::IndexPath>& ip) const {
    const std::int64_t index = getIndexFromIndexPath(ip);
    if (index == kNotFound || index < 0) return std::nullopt;
    if (m_calendarType == kCalendarTypeYear) {
        for (std::int64_t i = index; i < index + 42 && i < static_cast<std::int64_t>(m_calendarDaysArray.size()); ++i)
            if (getGridCalendar().component(ns::Calendar::Unit::day,
                                            m_calendarDaysArray[static_cast<std::size_t>(i)]) == 1)
                return m_calendarDaysArray[static_cast<std::size_t>(i)];
        return std::nullopt;
    }
    if (index >= static_cast<std::int64_t>(m_calendarDaysArray.size())) return std::nullopt;
    return m_calendarDaysArray[static_cast<std::size_t>(index)];
}

std::optional<CalendarCollectionView::Dates> CalendarCollectionView::getMinMaxDateForSection(
    std::int64_t section) const {
    return getMinMaxDateForSection(section, 0, 0);
}

std::optional<CalendarCollectionView::Dates> CalendarCollectionView::getMinMaxDateForSection(std::int64_t section,
                                                                                             std::int64_t fromRow,
                                                                                             std::int64_t toRow) const {
    Dates dates;
    if (m_calendarType == kCalendarTypeYear) {
        const std::int64_t index = getIndexFromIndexPath(ns::IndexPath::forRow(fromRow, section));
        for (std::int64_t i = index; i >= 0 && i < index + 42; ++i) {
            if (i >= static_cast<std::int64_t>(m_calendarDaysArray.size())) break;
            dates.push_back(m_calendarDaysArray[static_cast<std::size_t>(i)]);
        }
        if (dates.empty()) return std::nullopt;
        return dates;
    }
    const std::int64_t last =
        (toRow == 0 || toRow == kNotFound) ? static_cast<std::int64_t>(m_totalItemsInSection) - 1 : toRow;
    for (std::int64_t row : {fromRow, last}) {
        auto date = getDateFromIndexPath(ns::IndexPath::forRow(row, section));
        if (!date) break;
        dates.push_back(*date);
    }
    return dates;
}

CalendarCollectionView::Dates CalendarCollectionView::getDateArrayFromIndexPath(
    const std::optional<ns::IndexPath>& ip) const {
    if (!ip) return {};
    if (m_calendarType == kCalendarTypeMonth) {
        auto date = getDateFromIndexPath(ns::IndexPath::forRow(21, ip->section));
        return date ? Dates{*date, *date} : Dates{};
    }
    if (m_calendarType == kCalendarTypeYear) return getMinMaxDateForSection(ip->section, ip->row, 0).value_or(Dates{});
    return getMinMaxDateForSection(ip->section).value_or(Dates{});
}

std::set<std::size_t> CalendarCollectionView::getIndicesForDate(ns::Date date) const {
    std::set<std::size_t> out;
    for (std::size_t i = 0; i < m_calendarDaysArray.size(); ++i)
        if (m_calendarDaysArray[i] == date) out.insert(i);
    return out;
}

std::vector<ns::IndexPath> CalendarCollectionView::getIndexPathArrayForDate(ns::Date date) const {
    std::vector<ns::IndexPath> out;
    for (std::size_t i : getIndicesForDate(date))
        if (auto ip = getIndexPathFromIndex(static_cast<std::int64_t>(i))) out.push_back(*ip);
    return out;
}

std::optional<ns::IndexPath> CalendarCollectionView::getIndexPathForDate(std::optional<ns::Date> date) const {
    if (!date) return std::nullopt;
    const ns::Date day = gridDay(*date);
    const std::vector<ns::IndexPath> paths = getIndexPathArrayForDate(day);
    if (paths.empty()) return std::nullopt;
    if (m_calendarType == kCalendarTypeWeek || paths.size() == 1) return paths.front();
    const ns::Calendar& cal = getGridCalendar();
    using Unit = ns::Calendar::Unit;
    const int month = cal.component(Unit::month, day);
    const int year = cal.component(Unit::year, day);
    for (const ns::IndexPath& ip : paths) {
        const Dates page = getDateArrayFromIndexPath(ip);
        if (!page.empty() && cal.component(Unit::month, page.front()) == month &&
            cal.component(Unit::year, page.front()) == year)
            return ip;
    }
    return paths.front();
}

// ---- Visible page ----

std::optional<ns::IndexPath> CalendarCollectionView::getSectionVisibleIndexPath() {
    return getSectionVisibleIndexPathFromRect(ui::Rect(contentOffset(), frame().size));
}

std::optional<ns::IndexPath> CalendarCollectionView::getSectionVisibleIndexPathFromRect(const ui::Rect& rect) {
    std::int64_t section = kNotFound;
    if (rect.width() == 0 || rect.height() == 0) {
        for (const ns::IndexPath& ip : indexPathsForVisibleItems())
            section = std::min<std::int64_t>(section, ip.section);
    } else {
        section =
            static_cast<std::int64_t>(isHorizontalPage() ? rect.minX() / rect.width() : rect.minY() / rect.height());
    }
    if (section == kNotFound) {
        auto selected = getIndexPathForDate(m_selectedDate);
        if (!selected) return std::nullopt;
        section = selected->section;
    }
    return ns::IndexPath::forRow(0, section);
}

std::optional<ns::Date> CalendarCollectionView::getFirstVisibleDate() {
    auto visible = getSectionVisibleIndexPath();
    if (!visible) return std::nullopt;
    return getDateFromIndexPath(ns::IndexPath::forRow(m_calendarType == kCalendarTypeMonth ? 21 : 0, visible->section));
}

bool CalendarCollectionView::isSelectedDateVisible() {
    if (!m_selectedDate) return false;
    auto selected = getIndexPathForDate(m_selectedDate);
    auto visible = getSectionVisibleIndexPath();
    return selected && visible && selected->section == visible->section;
}

// ---- Navigation ----

bool CalendarCollectionView::scrollToSection(std::int64_t section) {
    if (!m_isActive || frame().size.width == 0 || frame().size.height == 0) return false;
    const ui::Size size = frame().size;
    const ui::Point offset = isHorizontalPage() ? ui::Point(static_cast<double>(section) * size.width, 0)
                                                : ui::Point(0, static_cast<double>(section) * size.height);
    setContentOffset(offset);
    layoutIfNeeded();
    const ui::Size content = contentSize();
    return offset.x >= 0 && offset.y >= 0 && offset.x < content.width && offset.y < content.height;
}

bool CalendarCollectionView::scrollToSectionForDate(std::optional<ns::Date> pageDate,
                                                    std::optional<ns::Date> selectDate) {
    return scrollToSectionForDate(pageDate, selectDate ? Dates{*selectDate} : Dates{});
}

bool CalendarCollectionView::scrollAndSelectCurrentDate() {
    const ns::Date today = getTodayDate();
    return scrollToSectionForDate(today, today);
}

bool CalendarCollectionView::scrollToSectionForDate(std::optional<ns::Date> pageDate, const Dates& selectDates) {
    showDisableView(false);
    if (!pageDate && selectDates.empty()) return scrollAndSelectCurrentDate();
    if (m_isActive && contentSize().width != 0 && contentSize().height != 0) {
        bool shown = false;
        if (auto ip = getIndexPathForDate(pageDate)) shown = scrollToSection(ip->section);
        if (shown) {
            for (const ns::Date& date : selectDates) {
                auto path = getIndexPathForDate(date);
                if (!path) continue;
                const ns::Date x = gridDay(date);
                if (shouldSelectDateAtIndexPath(*path, false)) {
                    std::weak_ptr<ns::Object> weak = shared_from_this();
                    const ns::IndexPath p = *path;
                    ns::dispatchAsync(ns::mainQueue(), [weak, p] {
                        if (auto self = std::dynamic_pointer_cast<CalendarCollectionView>(weak.lock()))
                            self->selectItemAtIndexPath(p, false, ui::CollectionViewScrollPosition::None);
                    });
                    const bool wasSelected = m_selectedDate == x;
                    m_selectedDate = x;
                    if (!wasSelected) didSelectDateAtIndexPath(*path, false);
                } else if (m_selectedDate == x && shouldDeSelectDateAtIndexPath(*path, false)) {
                    deselectItemAtIndexPath(*path, false);
                    didDeSelectDateAtIndexPath(*path, false);
                }
            }
            if (pageDate && m_initialDate == pageDate) m_initialDate.reset();
            didScrollEnded();
            return true;
        }
        return false;
    }
    if (pageDate && m_isActive) m_initialDate = pageDate;
    return false;
}

// ---- Refreshing ----

void CalendarCollectionView::reloadData() {
    m_shouldReloadData = false;
    ui::CollectionView::reloadData();
}

void CalendarCollectionView::reloadWithDaysArray(const Dates& days) {
    m_calendarDaysArray = days;
    setIsActive(true);
    reloadData();
}

void CalendarCollectionView::refreshDataWithSelectedDate(std::optional<ns::Date> selected,
                                                         std::optional<ns::Date> firstVisible) {
    m_isRefreshingData = true;
    std::weak_ptr<ns::Object> weak = shared_from_this();
    ns::dispatchAsync(ns::mainQueue(), [weak, selected, firstVisible] {
        auto self = std::dynamic_pointer_cast<CalendarCollectionView>(weak.lock());
        if (!self) return;
        self->reloadData();
        ns::dispatchAsync(ns::mainQueue(), [weak, selected, firstVisible] {
            auto self = std::dynamic_pointer_cast<CalendarCollectionView>(weak.lock());
            if (!self) return;
            self->m_isRefreshingData = false;
            if (self->m_getDetailArrayForDateOnDemand && selected && self->m_selectedDate == selected)
                self->m_selectedDate.reset();
            self->scrollToSectionForDate(firstVisible, selected);
        });
    });
}

void CalendarCollectionView::checkAndReloadDayData() {
    m_loadDayDataWithDelay = false;
    ns::NotificationCenter::defaultCenter().post(kDidEndDeceleratingNotification, ns::Value(shared_from_this()));
}

// ---- Items and selection ----

std::shared_ptr<CalendarCollectionViewCell> CalendarCollectionView::visibleCellAt(ns::IndexPath ip) {
    return std::dynamic_pointer_cast<CalendarCollectionViewCell>(ui::CollectionView::cellForItemAtIndexPath(ip));
}

std::optional<CalendarCollectionView::CalendarItems> CalendarCollectionView::getItemsArrayForIndexPath(
    ns::IndexPath ip, bool withSectionDates) {
    auto date = getDateFromIndexPath(ip);
    if (!date) return std::nullopt;
    Dates page;
    if (withSectionDates) page = getMinMaxDateForSection(ip.section).value_or(Dates{});
    std::optional<CalendarItems> result;
    bool asked = false;
    forEachCalendarDelegate([&](CalendarCollectionViewDelegate& d) {
        if (asked) return;
        auto answer = d.calendarCollectionViewGetDetailArrayForDate(this, *date, page, ip);
        if (answer) {
            asked = true;
            result = std::move(answer);
        }
    });
    return result;
}

std::optional<CalendarCollectionView::CalendarItems> CalendarCollectionView::getDetailArrayFromIndexPath(
    ns::IndexPath ip, std::optional<ns::Date> date, bool usingDelegates) {
    auto cell = visibleCellAt(ip);
    if (cell && date && cell->currentDate() == date && cell->currentDateDetailArray())
        return cell->getDateDetailArrayAll();
    if (!usingDelegates) return std::nullopt;
    auto result = getItemsArrayForIndexPath(ip, false);
    if (result && cell && date && cell->currentDate() == date) cell->applyDetailArray(*result);
    return result;
}

bool CalendarCollectionView::shouldSelectDateAtIndexPath(ns::IndexPath ip, bool fromUser) {
    auto date = getDateFromIndexPath(ip);
    if (!date) return true;
    if (fromUser && !m_shouldSelectAlways) {
        auto cell = visibleCellAt(ip);
        if (cell && cell->isSelected() && m_selectedDate == cell->currentDate()) return false;
    }
    const CalendarItems details = getDetailArrayFromIndexPath(ip, date).value_or(CalendarItems{});
    bool allowed = true;
    forEachCalendarDelegate([&](CalendarCollectionViewDelegate& d) {
        if (allowed) allowed = d.calendarCollectionViewShouldSelectDate(this, *date, details, fromUser, ip);
    });
    return allowed;
}

void CalendarCollectionView::didSelectDateAtIndexPath(ns::IndexPath ip, bool fromUser) {
    auto date = getDateFromIndexPath(ip);
    if (!date) return;
    m_selectedDate = date;
    const CalendarItems details = getDetailArrayFromIndexPath(ip, date).value_or(CalendarItems{});
    forEachCalendarDelegate([&](CalendarCollectionViewDelegate& d) {
        d.calendarCollectionViewDidSelectDate(this, *date, details, fromUser, ip);
    });
}

bool CalendarCollectionView::shouldDeSelectDateAtIndexPath(ns::IndexPath ip, bool fromUser) {
    auto date = getDateFromIndexPath(ip);
    if (!date) return true;
    const CalendarItems details = getDetailArrayFromIndexPath(ip, date, fromUser).value_or(CalendarItems{});
    bool allowed = true;
    forEachCalendarDelegate([&](CalendarCollectionViewDelegate& d) {
        if (allowed) allowed = d.calendarCollectionViewShouldDeSelectDate(this, *date, details, fromUser, ip);
    });
    return allowed;
}

void CalendarCollectionView::didDeSelectDateAtIndexPath(ns::IndexPath ip, bool fromUser) {
    auto date = getDateFromIndexPath(ip);
    if (!date) return;
    const CalendarItems details = getDetailArrayFromIndexPath(ip, date).value_or(CalendarItems{});
    forEachCalendarDelegate([&](CalendarCollectionViewDelegate& d) {
        d.calendarCollectionViewDidDeSelectDate(this, *date, details, fromUser, ip);
    });
}

void CalendarCollectionView::calendarCollectionViewCellDidLongPressureTapped(CalendarCollectionViewCell&,
                                                                             ns::IndexPath ip) {
    auto date = getDateFromIndexPath(ip);
    if (!date || !m_enableLongPressureAtCells) return;
    const CalendarItems details = getDetailArrayFromIndexPath(ip, date).value_or(CalendarItems{});
    bool allowed = true;
    forEachCalendarDelegate([&](CalendarCollectionViewDelegate& d) {
        if (allowed) allowed = d.calendarCollectionViewShouldLongPressureTapped(this, *date, details, ip);
    });
    if (!allowed) return;
    forEachCalendarDelegate([&](CalendarCollectionViewDelegate& d) {
        d.calendarCollectionViewDidLongPressureTapped(this, *date, details, ip);
    });
}

bool CalendarCollectionView::calendarCollectionViewCellShouldSelect(CalendarCollectionViewCell&, ns::IndexPath ip) {
    return shouldSelectDateAtIndexPath(ip);
}
void CalendarCollectionView::calendarCollectionViewCellDidSelected(CalendarCollectionViewCell&, ns::IndexPath ip) {
    didSelectDateAtIndexPath(ip);
}
bool CalendarCollectionView::calendarCollectionViewCellShouldDeSelect(CalendarCollectionViewCell&, ns::IndexPath ip) {
    return shouldDeSelectDateAtIndexPath(ip);
}
void CalendarCollectionView::calendarCollectionViewCellDidDeSelected(CalendarCollectionViewCell&, ns::IndexPath ip) {
    didDeSelectDateAtIndexPath(ip);
}

void CalendarCollectionView::didScrollEnded() {
    const bool visible = isSelectedDateVisible();
    forEachCalendarDelegate([&](CalendarCollectionViewDelegate& d) {
        d.calendarCollectionViewDidEndScrollWithSelectedDateVisible(this, visible);
    });
}

void CalendarCollectionView::headerViewDidChangedForIndexPath(const std::optional<ns::IndexPath>& ip) {
    const Dates dates = getDateArrayFromIndexPath(ip);
    if (m_calendarHeaderView) m_calendarHeaderView->loadWithDateArray(dates);
    forEachCalendarDelegate([&](CalendarCollectionViewDelegate& d) {
        d.calendarCollectionViewDidHeaderViewChangedWithDatesArray(this, dates);
    });
}

// ---- Overlay header ----

void CalendarCollectionView::showDisableView(bool show) {
    if (show && !m_disableHeaderView && m_showDisableViewOnScroll && superview()) {
        auto overlay = CalendarCollectionHeaderView::newFromXibName<CalendarCollectionHeaderView>(m_headerXibName);
        if (overlay) {
            overlay->setUserInteractionEnabled(true);
            std::weak_ptr<ns::Object> weak = shared_from_this();
            auto tap = ui::GestureRecognizer::create<ui::TapGestureRecognizer>();
            tap->addAction([weak](ui::GestureRecognizer&) {
                if (auto self = std::dynamic_pointer_cast<CalendarCollectionView>(weak.lock()))
                    self->disableHeaderViewDidTapped();
            });
            overlay->addGestureRecognizer(tap);
            overlay->applySkinForDisabledView();
            overlay->setAlpha(0);
            auto parent = superview();
            parent->addSubview(overlay);
            overlay->setTranslatesAutoresizingMaskIntoConstraints(false);
            ui::LayoutConstraint::activateConstraints({
                overlay->leadingAnchor().constraintEqualToAnchor(leadingAnchor()),
                overlay->trailingAnchor().constraintEqualToAnchor(trailingAnchor()),
                overlay->topAnchor().constraintEqualToAnchor(topAnchor()),
                overlay->bottomAnchor().constraintEqualToAnchor(bottomAnchor()),
            });
            m_disableHeaderView = overlay;
        }
    }
    if (!show) m_sectionNewIndexPath.reset();
    auto overlay = m_disableHeaderView;
    if (!overlay) return;
    const double target = show ? 1 : 0;
    if (overlay->alpha() == target) return;
    if (auto parent = overlay->superview()) {
        if (show) {
            parent->bringSubviewToFront(overlay.get());
        } else {
            parent->sendSubviewToBack(overlay.get());
        }
    }
    ui::View::animate(kOverlayAnimationDuration, [overlay, target] { overlay->setAlpha(target); });
}

void CalendarCollectionView::disableHeaderViewDidTapped() {
    showDisableView(false);
    checkAndReloadDayData();
}

void CalendarCollectionView::setSectionNewIndexPath(std::optional<ns::IndexPath> ip) {
    const auto old = m_sectionNewIndexPath;
    m_sectionNewIndexPath = ip;
    if (!m_disableHeaderView || m_disableHeaderView->alpha() != 1) return;
    const bool changed =
        (old.has_value() != ip.has_value()) || (old && ip && old->section != ip->section) || isDecelerating();
    if (!changed) return;
    m_disableHeaderView->loadWithDateArray(ip && !isDecelerating() ? getDateArrayFromIndexPath(ip) : Dates{});
}

void CalendarCollectionView::scrollViewWillBeginDragging(ui::ScrollView&) {
    showDisableView(true);
    m_beginDraggingContentOffset = contentOffset();
}

void CalendarCollectionView::scrollViewDidScroll(ui::ScrollView&) {
    std::optional<ns::IndexPath> next;
    if (m_disableHeaderView && m_disableHeaderView->alpha() == 1) {
        auto visible = getSectionVisibleIndexPath();
        const long sections = numberOfSections();
        if (visible && m_lastContentOffset.x < contentOffset().x) {
            if (visible->section < sections) next = ns::IndexPath::forRow(0, visible->section + 1);
        } else if (visible && m_lastContentOffset.x > contentOffset().x && visible->section > 0) {
            next = visible;
        }
    }
    setSectionNewIndexPath(next);
    m_lastContentOffset = contentOffset();
    const ui::Point offset = contentOffset();
    if (!isDragging() && !isDecelerating() && !isTracking() &&
        (m_initialContentOffset.x > 0 || m_initialContentOffset.y > 0) && offset != m_initialContentOffset)
        setContentOffset(m_initialContentOffset);
}

void CalendarCollectionView::scrollViewDidEndDecelerating(ui::ScrollView&) {
    auto visible = getSectionVisibleIndexPath();
    if (m_selectFisrtVisibleDateAfterScroll && visible && contentOffset().x != m_beginDraggingContentOffset.x)
        didSelectDateAtIndexPath(*visible, true);
    didScrollEnded();
    headerViewDidChangedForIndexPath(visible);
    checkAndReloadDayData();
    showDisableView(false);
}

// ---- Data source ----

long CalendarCollectionView::numberOfSectionsInCollectionView(ui::CollectionView&) {
    const std::uint64_t perSection = m_totalItemsInSection * m_totalItemsInRowSection;
    if (perSection == 0) return 0;
    return static_cast<long>(m_calendarDaysArray.size() / perSection);
}

long CalendarCollectionView::numberOfItemsInSection(ui::CollectionView&, long) {
    return static_cast<long>(m_totalItemsInSection);
}

std::shared_ptr<ui::CollectionViewCell> CalendarCollectionView::cellForItemAtIndexPath(ui::CollectionView&,
                                                                                       ns::IndexPath ip) {
    std::string identifier = m_calendarCellIdentifier;
    if (m_calendarType == kCalendarTypeMonth && getLineFromIndexPath(ip) == 0) identifier += kMonthHeaderSuffix;
    auto dequeued = dequeueReusableCell(identifier, ip);
    auto cell = std::dynamic_pointer_cast<CalendarCollectionViewCell>(dequeued);
    if (!m_isActive || !cell) return dequeued;
    std::optional<CalendarItems> items;
    if (!m_getDetailArrayForDateOnDemand) items = getItemsArrayForIndexPath(ip, true);
    const auto date = m_calendarType == kCalendarTypeYear ? std::nullopt : getDateFromIndexPath(ip);
    const Dates page = getDateArrayFromIndexPath(ip);
    cell->setEnableLongPressureGesture(m_enableLongPressureAtCells);
    cell->setAllowsMultipleSelection(allowsMultipleSelection());
    cell->setLoadTableData(!(m_loadDayDataWithDelay || isDecelerating()));
    cell->setDelegate(std::dynamic_pointer_cast<CalendarCollectionView>(shared_from_this()));
    cell->setDayNameLabelHeight(kDayNameRowHeight);
    cell->loadWithDate(date, page, m_calendarType, items);
    return cell;
}

std::shared_ptr<ui::CollectionReusableView> CalendarCollectionView::viewForSupplementaryElementOfKind(
    ui::CollectionView&, const std::string& kind, ns::IndexPath ip) {
    if (kind == ui::kCollectionElementKindSectionHeader) {
        if (m_isActive) {
            auto visible = getSectionVisibleIndexPath();
            if (visible && visible->section == ip.section) headerViewDidChangedForIndexPath(ip);
        }
        return dequeueReusableSupplementaryView(kind, kHeaderIdentifier, ip);
    }
    if (kind == ui::kCollectionElementKindSectionFooter)
        return dequeueReusableSupplementaryView(kind, kFooterIdentifier, ip);
    return nullptr;
}

bool CalendarCollectionView::shouldSelectItemAtIndexPath(ui::CollectionView&, ns::IndexPath ip) {
    return shouldSelectDateAtIndexPath(ip, true);
}
void CalendarCollectionView::didSelectItemAtIndexPath(ui::CollectionView&, ns::IndexPath ip) {
    didSelectDateAtIndexPath(ip, true);
}
bool CalendarCollectionView::shouldDeselectItemAtIndexPath(ui::CollectionView&, ns::IndexPath ip) {
    return shouldDeSelectDateAtIndexPath(ip, true);
}
void CalendarCollectionView::didDeselectItemAtIndexPath(ui::CollectionView&, ns::IndexPath ip) {
    didDeSelectDateAtIndexPath(ip, true);
}

// ---- Layout ----

void CalendarCollectionView::calendarCollectionViewFlowLayoutDidApplyContentSize(CalendarCollectionViewFlowLayout&,
                                                                                 ui::Size, ui::CollectionView*) {
    // The offset kept against stray scrolls holds only while the initial date is pending: a page laid out anew
    // (another width) afterwards would otherwise be put back to an offset of the old width.
    if (!m_initialDate || !m_isActive) {
        if (!m_initialDate) m_initialContentOffset = ui::Point();
        return;
    }
    auto ip = getIndexPathForDate(m_initialDate);
    if (!ip) return;
    scrollToSection(ip->section);
    m_initialContentOffset = contentOffset();
}

void CalendarCollectionView::layoutSubviews() {
    ZOVCollectionView::layoutSubviews();
    // Scrolling to the initial date lays the view out again, which must not start that scroll anew: at a width of
    // fractions of a point the scroll view rounds the offset, each nested pass found it moved, and the layout
    // recursed until the stack ran out.
    if (m_isScrollingToInitialDate) return;
    if (!m_initialDate || !m_isActive || !getIndexPathForDate(m_initialDate) || visibleCells().empty()) return;
    const ns::Date date = *m_initialDate;
    struct Flag {
        bool& flag;
        explicit Flag(bool& f) : flag(f) { flag = true; }
        ~Flag() { flag = false; }
    } scrolling(m_isScrollingToInitialDate);
    if (scrollToSectionForDate(date, date)) {
        m_initialDate.reset();
        m_initialContentOffset = ui::Point();
    }
}
