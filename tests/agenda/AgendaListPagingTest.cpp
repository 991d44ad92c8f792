// The agenda pages' paging from day to day in step with the week calendar, the date cover over the list while the
// calendar shows other days, and pull-to-refresh (only with manual refresh allowed) with its 2.0-second stop.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AgendaPagesTestSupport.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVRefreshControl.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ui/AlertController.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace agendapages;

// A page whose tables refresh the module it is given (none: no module).
class ModulePage : public AgendaDetailViewController {
public:
    std::optional<std::string> module;
    const ns::Class& objectClass() const override { return staticClass(); }
    static const ns::Class& staticClass() {
        static const ns::Class cls("ModuleTestPage", &AgendaDetailViewController::staticClass());
        return cls;
    }
    std::optional<std::string> getTbnameForTableView(ui::TableView&) override { return module; }
};

std::shared_ptr<ZOVRefreshControl> refreshControlOf(const std::shared_ptr<ui::View>& table) {
    if (!table) return nullptr;
    for (const auto& sub : table->subviews())
        if (auto control = std::dynamic_pointer_cast<ZOVRefreshControl>(sub)) return control;
    return nullptr;
}

class AgendaListPagingTest : public AgendaPagesTest {
protected:
    AgendaListPagingTest() : AgendaPagesTest("agenda-pages") {}
    void SetUp() override {
        AgendaPagesTest::SetUp();
        ns::TimeZone::setDefaultTimeZone(ns::TimeZone::gmt());
    }
    std::uint64_t pageOf(const std::string& text) {
        auto ip = host->calendar->getIndexPathForDate(day(text));
        return static_cast<std::uint64_t>(ip->section) * host->calendar->totalItemsInLine() +
               static_cast<std::uint64_t>(ip->row);
    }
    std::shared_ptr<FixedDays> days = std::make_shared<FixedDays>();
};

TEST_F(AgendaListPagingTest, TheFirstWeekSelectionFixesThePagesAndLaterOnesOnlyMoveThem) {
    auto shown = showPage<AgendaDetailViewController>("ZV", testsupport::kScreenForms[1], days);
    auto pages = shown->detailTableCollectionView();
    ASSERT_TRUE(pages);
    EXPECT_FALSE(pages->tableCollectionDelegate()) << "no pages before a day is selected";

    // A month calendar's selection neither makes pages nor moves them.
    auto month = ui::View::create<CalendarCollectionView>(ui::Rect(0, 0, 700, 400));
    month->loadCalendarType(CalendarCollectionView::kCalendarTypeMonth, nullptr);
    shown->calendarCollectionViewDidSelectDate(month.get(), day("2025-03-12"), {}, true,
                                               *month->getIndexPathForDate(day("2025-03-12")));
    settle();
    EXPECT_FALSE(pages->tableCollectionDelegate());

    selectDay("2025-03-03");
    const auto weeks = static_cast<std::uint64_t>(static_cast<ui::CollectionView&>(*host->calendar).numberOfSections());
    EXPECT_EQ(pages->numOfTableViews(), weeks * 7);
    EXPECT_EQ(pages->selectedSection(), pageOf("2025-03-03"));
    selectDay("2025-03-12");
    EXPECT_EQ(pages->selectedSection(), pageOf("2025-03-12"));

    // Later selections keep the number of pages, also from a calendar with more sections.
    auto longer = ui::View::create<CalendarCollectionView>(ui::Rect(0, 0, 700, 120));
    longer->loadCalendarType(CalendarCollectionView::kCalendarTypeWeek, 6, "", std::nullopt, nullptr);
    shown->calendarCollectionViewDidSelectDate(longer.get(), day("2025-03-12"), {}, true,
                                               *longer->getIndexPathForDate(day("2025-03-12")));
    settle();
    EXPECT_EQ(pages->numOfTableViews(), weeks * 7);
    month->loadCalendarType(CalendarCollectionView::kCalendarTypeMonth, nullptr);
    shown->calendarCollectionViewDidSelectDate(month.get(), day("2025-03-20"), {}, true,
                                               *month->getIndexPathForDate(day("2025-03-20")));
    settle();
    EXPECT_EQ(pages->selectedSection(), pageOf("2025-03-12")) << "a month selection does not move the page";
}

TEST_F(AgendaListPagingTest, SwipingToAnotherPageTellsTheAgendaScreenThatDay) {
    auto shown = showPage<AgendaDetailViewController>("ZV", testsupport::kScreenForms[1], days);
    // The agenda screen, which knows its pages only by the shell's interfaces, sets itself by key.
    shown->setAgendaDetailDelegate(nullptr);
    shown->setValueForKey(ns::Value(std::static_pointer_cast<ns::Object>(host)), "agendaDetailDelegate");
    ASSERT_EQ(shown->agendaDetailDelegate(), std::static_pointer_cast<ns::Object>(host));
    const struct {
        const char* from;
        int pages;
        const char* told;
    } cases[] = {
        {"2025-03-03", 2, "2025-03-05"},
        {"2025-03-01", -1, "2025-02-28"},
        {"2024-03-01", -1, "2024-02-29"},
        {"2025-12-31", 1, "2026-01-01"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        selectDay(c.from);
        host->toldDates.clear();
        auto pages = shown->detailTableCollectionView();
        // What a swipe that lands on the page does: the page is selected without a scroll.
        pages->applySelectedSection(
            static_cast<std::uint64_t>(static_cast<std::int64_t>(pages->selectedSection()) + c.pages), false);
        ASSERT_EQ(host->toldDates.size(), 1u);
        EXPECT_EQ(host->toldDates.front(), day(c.told));
    }

    // A real swipe to the previous page.
    selectDay("2025-03-01");
    host->toldDates.clear();
    auto pages = shown->detailTableCollectionView();
    const ui::Rect frame = pages->convertRectToView(pages->bounds(), nullptr);
    const double y = frame.midY();
    ui::EventInjector::drag(
        *screens.window,
        {{frame.minX() + 100, y}, {frame.minX() + 300, y}, {frame.minX() + 500, y}, {frame.minX() + 700, y}});
    settle();
    ASSERT_FALSE(host->toldDates.empty());
    EXPECT_EQ(host->toldDates.back(), day("2025-02-28"));
}

TEST_F(AgendaListPagingTest, TheDateCoverShowsWhileTheSelectedDayIsOutOfTheCalendar) {
    for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
        SCOPED_TRACE(form.name);
        auto shown = showPage<AgendaDetailViewController>("ZV", form, days);
        selectDay("2025-03-03");
        if (form.idiom == ui::UserInterfaceIdiom::Phone) {
            EXPECT_FALSE(shown->disableLabel()) << "never on phones";
            continue;
        }
        auto cover = shown->disableLabel();
        ASSERT_TRUE(cover);
        EXPECT_DOUBLE_EQ(cover->alpha(), 0);
        EXPECT_FALSE(cover->text().empty());
        EXPECT_NE(cover->text().find("2025"), std::string::npos) << cover->text();
        shown->calendarCollectionViewDidEndScrollWithSelectedDateVisible(host->calendar.get(), false);
        settle();
        EXPECT_DOUBLE_EQ(cover->alpha(), 1);
        EXPECT_TRUE(cover->isUserInteractionEnabled()) << "it keeps touches from the tables below";
        shown->calendarCollectionViewDidEndScrollWithSelectedDateVisible(host->calendar.get(), true);
        settle();
        EXPECT_DOUBLE_EQ(cover->alpha(), 0);
        // A day selection hides it too.
        shown->calendarCollectionViewDidEndScrollWithSelectedDateVisible(host->calendar.get(), false);
        settle();
        selectDay("2025-03-04");
        EXPECT_DOUBLE_EQ(cover->alpha(), 0);
    }
}

TEST_F(AgendaListPagingTest, ARefreshControlExistsOnlyWithManualRefreshAllowed) {
    days->days[day("2025-03-03")] = {item("Only row")};
    for (const bool manual : {false, true}) {
        SCOPED_TRACE(manual ? "manual refresh allowed" : "not allowed");
        setManualRefresh(manual);
        auto shown = showPage<AgendaDetailViewController>("ZV", testsupport::kScreenForms[1], days);
        selectDay("2025-03-03");
        auto table = detailTable();
        ASSERT_TRUE(table);
        auto control = refreshControlOf(table);
        EXPECT_EQ(control != nullptr, manual);
        // A single short row: the table scrolls (and bounces) only for the pull.
        EXPECT_EQ(table->isScrollEnabled(), manual);
        if (manual) {
            EXPECT_TRUE(table->alwaysBounceVertical());
            EXPECT_FALSE(table->noResultsLabel()->isUserInteractionEnabled());
        }
    }
}

TEST_F(AgendaListPagingTest, APullStopsTwoSecondsAfterTheRefreshCompleted) {
    setManualRefresh(true);
    for (const std::optional<std::string>& module :
         {std::optional<std::string>("no_manual_procedures"), std::optional<std::string>()}) {
        SCOPED_TRACE(module ? "a module without procedures" : "no module");
        auto shown = showPage<ModulePage>("ZV", testsupport::kScreenForms[1], days);
        shown->module = module;
        selectDay("2025-03-03");
        auto table = detailTable();
        ASSERT_TRUE(table);
        auto control = refreshControlOf(table);
        ASSERT_TRUE(control);
        control->pull();
        EXPECT_TRUE(control->isRefreshing());
        EXPECT_FALSE(table->isUserInteractionEnabled()) << "the table is locked while refreshing";
        ui::EventInjector::wait(1.9);
        EXPECT_TRUE(control->isRefreshing());
        EXPECT_FALSE(table->isUserInteractionEnabled());
        ui::EventInjector::wait(0.2);
        EXPECT_FALSE(control->isRefreshing());
        EXPECT_TRUE(table->isUserInteractionEnabled());
        EXPECT_FALSE(screens.window->rootViewController()->presentedViewController()) << "nothing is shown";
    }
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
