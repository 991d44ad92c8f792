// The road to the agenda in the shipped program, as `make run` shows it on a tablet: the side menu's Agenda opens
// the agenda screen with its pages strip; its week button shows the month, a day chosen there brings the week back
// with that day; the filter button opens the filter of clubs and status; the user bar's agenda button opens the user
// page, whose Agenda page shows its own users choice at the top right, and a tap on "Just me" there filters that
// agenda. Every screen reached is audited and pictured under build/screens/road-agenda/.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Filter/FilterViewController.h"
#include "ProgramDriver.h"
#include "ProgramRoads.h"
#include "ScreenAudit.h"
#include "ViewClasses/SegmentedButtonsScrollView.h"
#include "ViewClasses/SegmentedButtonsView.h"
#include "ZOVClasses/ZOVButton.h"
#include "agenda/calendar/CalendarCollectionView.h"
#include "agenda/engine/UserAgendaMethods.h"
#include "agenda/main/AgendaMainViewController.h"
#include "agenda/main/UsersAndClubsFilterButton.h"
#include "agenda/main/UsersSelectionView.h"
#include "shell/AppMainViewController.h"
#include "shell/MenuUserBarButtonItemView.h"
#include "shell/UserPageViewController.h"
#include "ui/CollectionView.h"

namespace {
namespace ORVAN_TEST_FILE {

using programtest::Person;

class AgendaRoadProgramTest : public programtest::RoadTest<::testing::TestWithParam<const char*>> {
protected:
    AgendaRoadProgramTest() : RoadTest(std::string(ORVAN_SCREENS_DIR) + "/road-agenda") {}
    // A day of the calendar's page on show (the middle one), as the person taps it.
    static std::shared_ptr<ui::View> aDayCell(CalendarCollectionView& calendar) {
        auto cells = calendar.visibleCells();
        if (cells.empty()) return nullptr;
        std::shared_ptr<ui::View> middle;
        double best = 1e9;
        const ui::Point centre = calendar.convertPointToView(calendar.bounds().center(), nullptr);
        for (const auto& cell : cells) {
            const ui::Point c = cell->convertPointToView(cell->bounds().center(), nullptr);
            const double d = std::abs(c.x - centre.x) + std::abs(c.y - centre.y);
            if (d < best) best = d, middle = cell;
        }
        return middle;
    }
};

TEST_P(AgendaRoadProgramTest, AUserOpensTheAgendaMovesBetweenWeekAndMonthAndFiltersByUsers) {
    const devserver::DemoLogin demo = programtest::Program::demoLogin(0);
    ASSERT_FALSE(demo.user.empty());
    programtest::ProgramOptions options;
    options.device = "tablet";
    options.skin = GetParam();
    program.start(options, [&] {
        auto main = Person::startShift(Person::logIn(demo), demo);
        ASSERT_TRUE(main) << Person::alertText();
        Person::settle();

        chooseMenuEntry("agendaMenuID");
        auto agenda = waitForScreen<AgendaMainViewController>(30);
        ASSERT_TRUE(agenda) << "the entry opens the agenda";
        waitForIndicator(*agenda);
        auto strip = agenda->menuView();
        ASSERT_TRUE(strip) << "the shipped menu lists five pages";
        EXPECT_EQ(strip->segmentedButtonsView()->segments(), 5u);
        EXPECT_EQ(agenda->userAgendaMethods()->mainFilter(), UserAgendaMethods::kAppointments);
        EXPECT_EQ(agenda->activeView(), agenda->weekView());
        shoot("a1-week");

        Person::tapView(agenda->weekButton());
        waitForIndicator(*agenda);
        ASSERT_EQ(agenda->activeView(), agenda->monthView());
        shoot("a2-month");
        auto day = aDayCell(*agenda->monthCalendarCollectionView());
        ASSERT_TRUE(day);
        Person::tapView(day);
        waitForIndicator(*agenda);
        EXPECT_EQ(agenda->activeView(), agenda->weekView());
        EXPECT_TRUE(agenda->weekCalendarCollectionView()->selectedDate().has_value());

        Person::tapView(agenda->filterButton());
        Person::settle();
        EXPECT_TRUE(agenda->filterButton()->filterViewController()->isViewControllerVisible());
        shoot("a3-filter");
        agenda->filterButton()->filterViewController()->dismissViewControllerAnimated(false, nullptr);
        Person::settle();

        // The user bar's agenda button: the user page, whose agenda follows the users choice at its top right.
        auto bar = main->getMenuUserBarButtonItemView();
        ASSERT_TRUE(bar && bar->userAgendaButton());
        Person::tapView(bar->userAgendaButton());
        Person::settle();
        auto page = std::dynamic_pointer_cast<UserPageViewController>(main->userPageViewController());
        ASSERT_TRUE(page) << "the agenda button opens the user page";
        auto pages = page->viewControllersArray();
        ASSERT_TRUE(pages && pages->size() == 3u) << "the history, the agenda and the targets";
        auto own = std::dynamic_pointer_cast<AgendaMainViewController>(pages->at(1));
        ASSERT_TRUE(own);
        Person::tapView(page->topMenuView()->segmentedButtonsView()->getButtonForIndex(1));
        waitForIndicator(*own);
        auto users = std::dynamic_pointer_cast<UsersSelectionView>(page->usersSelectionViewMutableDictionary().at(1));
        ASSERT_TRUE(users);
        EXPECT_EQ(users->alpha(), 1);
        Person::tapView(users->getButtonForIndex(0));
        waitForIndicator(*own);
        EXPECT_EQ(own->userAgendaMethods()->userFilter(), UsersFilterDelegate::kFilterJustMe);
        shoot("a4-user-page-agenda");
    });
}

INSTANTIATE_TEST_SUITE_P(Skins, AgendaRoadProgramTest, ::testing::Values("ZV", "ZVDark"));

}  // namespace ORVAN_TEST_FILE
}  // namespace
