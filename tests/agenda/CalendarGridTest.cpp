// The calendar's grid and its layout: the three-year range and the shared week grid, the mapping of rows to days of
// a horizontal month page, a day shown on two month pages found on its own month's page, the grid and lookup read in
// GMT whatever the device's time zone, a re-tap of the selected day; and the layout's month frames, item lookup,
// cache by width and height, and a year grid turning from 3 to 4 per line.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AgendaEngineTestSupport.h"
#include "ZOVClasses/ZOVLabel.h"
#include "agenda/calendar/CalendarCollectionView.h"
#include "agenda/calendar/CalendarCollectionViewCell.h"
#include "agenda/calendar/CalendarCollectionViewFlowLayout.h"
#include "ns/Clock.h"
#include "ns/Object.h"
#include "ns/RunLoop.h"
#include "ns/TimeZone.h"
#include "ui/CollectionView.h"
#include "ui/View.h"

namespace {
namespace ORVAN_TEST_FILE {

using agendatest::day;

// A delegate that records selections.
class RecordingCalendarDelegate : public ns::Object, public CalendarCollectionViewDelegate {
public:
    std::vector<ns::Date> selected;
    // Keeps the date alone; the items, the flag and the index path play no part in these tests.
    void calendarCollectionViewDidSelectDate(CalendarCollectionView*, ns::Date date, const CalendarItems&, bool,
                                             const ns::IndexPath&) override {
        selected.push_back(date);
    }
};

class CalendarGridTest : public ::testing::Test {
protected:
    // Fixes the present at 10 March 2025, 14:30, before any calendar exists, because the range is
    // derived from the current year: 2025 gives 2024 to 2026. The time of day is not midnight, so
    // the range must be cut to whole days. The grid is shared by the whole process, so each test
    // here has to start from the same year.
    void SetUp() override {
        clock->setNow(day("2025-03-10").addingTimeInterval(14 * 3600 + 30 * 60));
        ns::Clock::setCurrent(clock);
        zoneBefore = ns::TimeZone::defaultTimeZone();
    }
    // The zone and the clock are process-wide, and one test changes the zone. GoogleTest also runs
    // this after a failed ASSERT, so neither leaks into the next test.
    void TearDown() override {
        ns::TimeZone::setDefaultTimeZone(zoneBefore);
        ns::Clock::setCurrent(nullptr);
    }
    // Returns a month calendar that is already laid out, so its cells and index paths can be
    // queried at once. Set the clock and the zone before calling it.
    std::shared_ptr<CalendarCollectionView> month(ui::Size size = {700, 500}) {
        auto calendar = ui::View::create<CalendarCollectionView>(ui::Rect({0, 0}, size));
        calendar->loadCalendarType(CalendarCollectionView::kCalendarTypeMonth, nullptr);
        calendar->layoutIfNeeded();
        return calendar;
    }
    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
    // Only a starting value; SetUp replaces it with the real default zone.
    ns::TimeZone zoneBefore = ns::TimeZone::gmt();
};

TEST_F(CalendarGridTest, ThreeYearsOfMarch2025RunFromLastJanuaryToNextDecemberInWholeMonthPages) {
    auto calendar = month();
    EXPECT_EQ(calendar->calendarFromDate(), day("2024-01-01"));
    EXPECT_EQ(calendar->calendarToDate(), day("2026-12-31"));
    const auto& days = calendar->calendarDaysArray();
    ASSERT_FALSE(days.empty());
    EXPECT_EQ(days.front(), day("2024-01-01")) << "1 January 2024 is a Monday";
    EXPECT_EQ(calendar->numberOfSections(), 36) << "a page per month; the short tail after December forms none";
    // 1 December 2026 is a Tuesday, so the page starts on the Monday before it. Row 41 is the last
    // of 6 x 7 days: 30 November plus 41 days is 10 January 2027.
    EXPECT_EQ(calendar->getDateFromIndexPath(ns::IndexPath::forRow(0, 35)), day("2026-11-30"));
    EXPECT_EQ(calendar->getDateFromIndexPath(ns::IndexPath::forRow(41, 35)), day("2027-01-10"))
        << "December 2026 has six weeks";
    const auto december = calendar->getDateArrayFromIndexPath(ns::IndexPath::forRow(0, 35));
    ASSERT_FALSE(december.empty());
    EXPECT_EQ(december.front(), day("2026-12-24")) << "row 21, the page's 25th day, lies in its month";

    auto week = ui::View::create<CalendarCollectionView>(ui::Rect(0, 0, 700, 120));
    week->loadCalendarType(CalendarCollectionView::kCalendarTypeWeek, nullptr);
    const auto& weekDays = week->calendarDaysArray();
    ASSERT_FALSE(weekDays.empty());
    EXPECT_EQ(weekDays.front(), day("2024-01-01"));
    EXPECT_EQ(weekDays.back(), day("2027-01-10"));
    // Steps of exactly one day rule out gaps and duplicates, and also the 23- or 25-hour days that
    // a zone with summer time would bring.
    for (std::size_t i = 1; i < weekDays.size(); ++i)
        ASSERT_EQ(weekDays[i].timeIntervalSinceDate(weekDays[i - 1]), CalendarCollectionView::kSecondsInDay) << i;
}

TEST_F(CalendarGridTest, RowsOfAHorizontalMonthPageFillColumnByColumn) {
    auto calendar = month();
    // March 2025 is page 14; its grid starts on Monday 24 February.
    struct Case {
        long row;
        const char* date;
        long line;
        long column;
    } cases[] = {
        {0, "2025-02-24", 0, 0},
        {41, "2025-04-06", 5, 6},
        {21, "2025-03-20", 3, 3},
    };
    for (const Case& c : cases) {
        const ns::IndexPath ip = ns::IndexPath::forRow(c.row, 14);
        EXPECT_EQ(calendar->getDateFromIndexPath(ip), day(c.date)) << c.row;
        EXPECT_EQ(calendar->getLineFromIndexPath(ip), c.line) << c.row;
        EXPECT_EQ(calendar->getColumnFromIndexPath(ip), c.column) << c.row;
        // The index must lead back to the same path, so the two conversions have to stay exact
        // inverses when either is changed.
        EXPECT_EQ(calendar->getIndexPathFromIndex(calendar->getIndexFromIndexPath(ip)), ip) << c.row;
    }
}

TEST_F(CalendarGridTest, ADayOnTwoMonthPagesIsFoundOnItsOwnMonthsPage) {
    auto calendar = month();
    // March's page runs from 24 February to 6 April and April's from 31 March to 11 May. Both hold
    // 31 March and 1 April, while 12 March lies on one page only.
    struct Case {
        const char* date;
        long pages;
        long section;
    } cases[] = {
        {"2025-03-31", 2, 14},  // trailing day of March's page, leading day of April's
        {"2025-04-01", 2, 15},
        {"2025-03-12", 1, 14},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(calendar->getIndexPathArrayForDate(day(c.date)).size(), static_cast<std::size_t>(c.pages)) << c.date;
        // Looks the day up at 15:00, so the time of day must not affect the match.
        const auto ip = calendar->getIndexPathForDate(day(c.date).addingTimeInterval(15 * 3600));
        ASSERT_TRUE(ip) << c.date;
        EXPECT_EQ(ip->section, c.section) << c.date;
    }
}

// A calendar read in the device's zone would start its grid on a Sunday west of GMT and number the days one less.
TEST_F(CalendarGridTest, TheGridDayNumbersAndLookupAreTheSameWestAndEastOfGmt) {
    std::vector<ns::Date> reference;
    for (const char* zone : {"America/New_York", "Europe/Athens"}) {
        // Set before the calendar is made, so that building the grid, the lookup and the cell's
        // text all happen under this zone.
        ns::TimeZone::setDefaultTimeZone(*ns::TimeZone::named(zone));
        auto calendar = month();
        if (reference.empty()) reference = calendar->calendarDaysArray();
        EXPECT_EQ(calendar->calendarDaysArray(), reference) << zone;
        const ns::IndexPath ip = ns::IndexPath::forRow(21, 14);
        EXPECT_EQ(calendar->getIndexPathForDate(day("2025-03-20")), ip) << zone;
        // The qualified call reaches the base class's lookup of a displayed cell instead of the
        // calendar's own function of that name. Midnight GMT on 1 January is still 19:00 on 31
        // December in New York, so a label formatted in the device's zone would read 31.
        auto cell = std::dynamic_pointer_cast<CalendarCollectionViewCell>(
            calendar->ui::CollectionView::cellForItemAtIndexPath(ns::IndexPath::forRow(0, 0)));
        ASSERT_TRUE(cell) << zone;
        ASSERT_TRUE(cell->dayLabel()) << zone;
        EXPECT_EQ(cell->dayLabel()->text(), "01") << zone << ": Monday 1 January 2024";
    }
}

TEST_F(CalendarGridTest, ARetapOfTheSelectedDayIsReportedOnlyWithShouldSelectAlways) {
    for (bool always : {false, true}) {
        // A new calendar per round, so the selection of the first round cannot count as a re-tap
        // in the second.
        auto calendar = ui::View::create<CalendarCollectionView>(ui::Rect(0, 0, 700, 500));
        auto delegate = std::make_shared<RecordingCalendarDelegate>();
        calendar->loadCalendarType(CalendarCollectionView::kCalendarTypeWeek, nullptr);
        calendar->addCalendarDelegate(delegate);
        calendar->setShouldSelectAlways(always);
        calendar->layoutIfNeeded();
        const ns::IndexPath ip = ns::IndexPath::forRow(2, 0);
        // Repeats the steps of a tap by hand: ask, select, report. The second round is the re-tap;
        // without shouldSelectAlways the question is answered with false and nothing is reported,
        // leaving one entry instead of two.
        for (int tap = 0; tap < 2; ++tap) {
            if (!calendar->shouldSelectDateAtIndexPath(ip, true)) continue;
            calendar->selectItemAtIndexPath(ip, false, ui::CollectionViewScrollPosition::None);
            calendar->didSelectDateAtIndexPath(ip, true);
        }
        EXPECT_EQ(delegate->selected.size(), always ? 2u : 1u) << "shouldSelectAlways " << always;
        EXPECT_EQ(calendar->selectedDate(), day("2024-01-03"));
    }
}

TEST_F(CalendarGridTest, ASecondCalendarAfterAChangeOfYearSharesTheFirstGrid) {
    auto first = month();
    // The year may change only once the first calendar exists, as that one determines the shared
    // grid. The second then has a range starting in 2025 over a grid that still starts in 2024.
    clock->setNow(day("2026-02-01"));
    auto second = month();
    EXPECT_EQ(second->calendarFromDate(), day("2025-01-01")) << "its own range";
    EXPECT_EQ(second->calendarDaysArray(), first->calendarDaysArray()) << "the process's one grid";
}

// ---- Layout ----

class Sections : public ui::CollectionViewDataSource {
public:
    long sections{3};
    long items{42};
    long numberOfSectionsInCollectionView(ui::CollectionView&) override { return sections; }
    long numberOfItemsInSection(ui::CollectionView&, long) override { return items; }
    // The layout tests look at frames and offsets only, so no cell is supplied.
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView&, ns::IndexPath) override {
        return nullptr;
    }
};

class CalendarLayoutTest : public ::testing::Test {
protected:
    // Joins the fixture's one layout and one data source to a new collection view. To test another
    // size, change the frame of the returned view, so that the layout keeps its cache and its old
    // bounds.
    std::shared_ptr<ui::CollectionView> collectionOf(ui::Size size) {
        auto collection = ui::View::create<ui::CollectionView>(ui::Rect({0, 0}, size));
        collection->setCollectionViewLayout(layout);
        collection->setDataSource(source);
        layout->setScrollDirection(ui::CollectionViewScrollDirection::Horizontal);
        return collection;
    }
    std::shared_ptr<CalendarCollectionViewFlowLayout> layout = CalendarCollectionViewFlowLayout::create();
    std::shared_ptr<Sections> source = std::make_shared<Sections>();
};

TEST_F(CalendarLayoutTest, AMonthOf42ItemsHasATallerFirstLineAndFillsOnePage) {
    layout->setFirstLineItemHeightIncrease(25);
    auto collection = collectionOf({700, 500});
    layout->prepareLayout();
    const auto& items = layout->itemsMutableArray();
    ASSERT_EQ(items.size(), 3u * 42u);
    const double firstLine = items[0]->frame().height();
    const double other = items[1]->frame().height();
    for (long k = 0; k < 42; ++k) {
        // Items run down the columns, six to a column, so items 0, 6, 12 and so on up to 36 form
        // the first line.
        const bool onFirstLine = k % 6 == 0;
        EXPECT_EQ(items[static_cast<std::size_t>(k)]->frame().height(), onFirstLine ? firstLine : other) << k;
    }
    EXPECT_EQ(firstLine - other, 25);
    EXPECT_EQ(items[42]->frame().minX() - items[0]->frame().minX(), 700) << "the next section starts a page on";
    // The attributes lie in one flat array, section after section: section 2, row 3 is at 2 * 42 +
    // 3 = 87.
    EXPECT_EQ(layout->layoutAttributesForItemAtIndexPath(ns::IndexPath::forRow(3, 2)), items[87]);
}

// 700 x 300 and 300 x 700 both cover 210000 square points, so a cache keyed by area would hand the
// wide frames to the tall view.
TEST_F(CalendarLayoutTest, SizesOfTheSameAreaNeverShareFrames) {
    auto collection = collectionOf({700, 300});
    layout->prepareLayout();
    // Copied by value, because the next prepareLayout may replace the array's contents.
    const ui::Rect wide = layout->itemsMutableArray()[0]->frame();
    collection->setFrame(ui::Rect(0, 0, 300, 700));
    layout->prepareLayout();
    const ui::Rect tall = layout->itemsMutableArray()[0]->frame();
    EXPECT_EQ(layout->cachedSizeCount(), 2u);
    EXPECT_NE(wide.size, tall.size);
    // Shared evenly over 7 columns and 6 lines, a tall item is roughly 43 x 117 and a wide one 100
    // x 50, so wide frames would not pass this.
    EXPECT_LT(tall.width(), tall.height() * 2) << "frames made for 300 x 700";
    collection->setFrame(ui::Rect(0, 0, 700, 300));
    layout->prepareLayout();
    EXPECT_EQ(layout->itemsMutableArray()[0]->frame(), wide) << "700 x 300 again, from its own cache";
}

TEST_F(CalendarLayoutTest, AYearGridTurningFrom3To4PerLineKeepsItsPage) {
    auto clock = std::make_shared<ns::ManualClock>();
    // Installed before the animation starts, so that the test decides when its time has passed.
    ns::Clock::setCurrent(clock);
    source->items = 12;
    layout->setLandscapeItemsInLine(4);
    layout->setPortaitItemsInLine(3);
    auto collection = collectionOf({600, 800});
    // Lays the pages out at 600 points first, so there is a third page to scroll to: 2 * 600 =
    // 1200.
    collection->layoutIfNeeded();
    EXPECT_EQ(layout->totalItemsInLine(), 3u);
    collection->setContentOffset({1200, 0});  // the third page
    collection->layoutIfNeeded();
    // While the animation runs, the layout holds the target offset and a flag. The page index is
    // kept, not the distance: 1200 / 600 = 2, and 2 * 800 = 1600.
    ui::View::animate(0.3, [&] { collection->setFrame(ui::Rect(0, 0, 800, 600)); });
    EXPECT_EQ(layout->totalItemsInLine(), 4u);
    EXPECT_TRUE(layout->shoulSetNewContentOffset());
    EXPECT_EQ(layout->newContentOffset(), ui::Point(1600, 0));
    // One second is more than the 0.3 of the animation; running the loop then carries out its end,
    // which applies the offset and clears the flag and the old bounds.
    clock->advance(1);
    ns::RunLoop::main().runUntilIdle();
    EXPECT_EQ(collection->contentOffset(), ui::Point(1600, 0)) << "the third page at the new width";
    EXPECT_FALSE(layout->shoulSetNewContentOffset());
    EXPECT_EQ(layout->oldBounds(), ui::Rect());
    // This fixture has no TearDown, so the test removes its clock itself. The checks above are
    // EXPECTs, which do not leave the function early.
    ns::Clock::setCurrent(nullptr);
}

// A calendar of a width in fractions of a point (a form column laid out at a share of the screen) opens on its
// initial date: the scroll view rounds the page's offset, which must not make the layout scroll to it again without
// end.
TEST_F(CalendarGridTest, ACalendarOfAFractionalWidthOpensOnItsInitialDate) {
    for (const double width : {519.2, 333.33}) {
        SCOPED_TRACE(width);
        auto week = ui::View::create<CalendarCollectionView>(ui::Rect(0, 0, width, 120));
        week->loadCalendarType(CalendarCollectionView::kCalendarTypeWeek, nullptr);
        // 12 March 2025 is 436 days into the grid, so 62 full weeks come before its own. At 519.2
        // points a week that is 32190.4, an offset that rounding can change.
        week->setInitialDate(day("2025-03-12"));
        week->layoutIfNeeded();
        // Runs what the first pass left pending, and the second pass then shows whether the layout
        // has settled. A cleared initial date means that no further scroll is requested.
        ns::RunLoop::main().runUntilIdle();
        week->layoutIfNeeded();
        EXPECT_FALSE(week->initialDate()) << "the initial date was reached";
        EXPECT_EQ(week->selectedDate(), day("2025-03-12"));
    }
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
