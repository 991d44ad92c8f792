// The agenda's main screen driven by taps: the pages opened from the strip with their add action and panel buttons,
// one page shown under its caption without a strip, a missing page class giving an empty page, the summary taking
// the week panel back and refusing long presses, a month date bringing the week panel to that date, a change saved
// while the screen is hidden refreshing it when it shows again, the filter screen's choices reaching the engine, a
// users choice handed over by the user page filtering the agenda, and the pictures of the screen with its week and
// month panels and its filter screen, in both skins at phone and tablet size.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AgendaMainScreenTestSupport.h"
#include "Filter/FilterViewController.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVProgressHUD.h"
#include "agenda/main/UsersAndClubsFilterButton.h"
#include "customers/page/CustomerContainerViewController.h"
#include "records/Customer.h"
#include "agenda/main/UsersSelectionView.h"
#include "ui/NavigationController.h"

namespace {
namespace ORVAN_TEST_FILE {

using agendatest::day;
using namespace agendamain;

class AgendaMainScreenTest : public AgendaMainTest {
protected:
    AgendaMainScreenTest() : AgendaMainTest("agenda-main") {}
    const char* skin = testsupport::kScreenSkins[0];
    const testsupport::ScreenForm& tablet = testsupport::kScreenForms[1];
};

TEST_F(AgendaMainScreenTest, EachPageOfTheStripOpensWithItsAddActionAndPanelButtons) {
    auto screen = show(skin, tablet, everyPage());
    auto strip = screen->menuView();
    ASSERT_TRUE(strip);
    EXPECT_EQ(strip->segmentedButtonsView()->segments(), 5u);
    EXPECT_EQ(strip->segmentedButtonsView()->getTitleForIndex(0), "Appointments");
    // The first page opens on the first appearance.
    ASSERT_TRUE(pageOf<0>(*screen));
    EXPECT_EQ(screen->userAgendaMethods()->mainFilter(), 0);

    const struct {
        std::uint64_t segment;
        bool addEnabled;
        double buttonsAlpha;
    } cases[] = {{1, true, 1}, {2, true, 1}, {3, false, 1}, {4, false, 0}, {0, true, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.segment);
        tapSegment(*screen, c.segment);
        auto page = std::dynamic_pointer_cast<RecordingPage>(screen->currentPage());
        ASSERT_TRUE(page);
        EXPECT_EQ(page->objectClass().name(), pageClassName(static_cast<int>(c.segment)));
        EXPECT_EQ(screen->userAgendaMethods()->mainFilter(), static_cast<std::int64_t>(c.segment));
        EXPECT_EQ(screen->isAddActionEnabled(), c.addEnabled);
        EXPECT_EQ(screen->weekButton()->alpha(), c.buttonsAlpha);
        EXPECT_EQ(screen->monthButton()->alpha(), c.buttonsAlpha);
        // The page is the only child in the page container, and knows the screen as its list's receiver.
        EXPECT_EQ(page->view()->superview(), std::static_pointer_cast<ui::View>(screen->mainContainerView()));
        EXPECT_EQ(screen->mainContainerView()->subviews().size(), 1u);
        EXPECT_EQ(page->parentViewController(), std::static_pointer_cast<ui::ViewController>(screen));
        EXPECT_EQ(page->mainScreen.lock(), std::static_pointer_cast<ns::Object>(screen));
    }
    EXPECT_EQ(screen->mainViewControllersMutableArray().size(), 5u) << "each page is made once";

    // Only the page on show hears the week calendar's days.
    auto shown = pageOf<0>(*screen);
    ASSERT_TRUE(shown);
    auto other = std::dynamic_pointer_cast<RecordingPage>(screen->mainViewControllersMutableArray()[2]);
    shown->daysShown.clear();
    other->daysShown.clear();
    tap(dayCell(screen->weekCalendarCollectionView(), "2025-03-12"));
    EXPECT_EQ(shown->daysShown, std::vector<ns::Date>{day("2025-03-12")});
    EXPECT_TRUE(other->daysShown.empty());
}

TEST_F(AgendaMainScreenTest, OnePageShowsItsCaptionWithoutAStripAndAMissingClassOpensAnEmptyPage) {
    const struct {
        const char* name;
        std::vector<Entry> entries;
        const char* title;  // nullptr: no title
        bool page;
        std::int64_t mainFilter;
        bool addEnabled;
    } cases[] = {
        {"one page", {{"agendaMainTodoID", "menuLabelTodo", pageClassName(2)}}, "To do", true, 2, true},
        {"missing class", {{"agendaMainTodoID", "menuLabelTodo", "NoSuchAgendaPage"}}, "To do", false, 2, false},
        {"no class", {{"agendaMainAppointmentID", "menuLabelAppointments", ""}}, "Appointments", false, 0, false},
        {"no page", {}, nullptr, false, UserAgendaMethods::kNone, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = show(skin, tablet, c.entries);
        EXPECT_FALSE(screen->menuView());
        auto title = screen->topMenuTitle();
        if (c.title) {
            EXPECT_EQ(title->superview(), std::static_pointer_cast<ui::View>(screen->menuContainerView()));
            EXPECT_EQ(title->text(), c.title);
        }
        EXPECT_EQ(screen->currentPage() != nullptr, c.page);
        EXPECT_EQ(screen->userAgendaMethods()->mainFilter(), c.mainFilter);
        EXPECT_EQ(screen->isAddActionEnabled(), c.addEnabled);
        EXPECT_TRUE(screen->mainContainerView()->subviews().size() == (c.page ? 1u : 0u));
    }
}

TEST_F(AgendaMainScreenTest, TheSummaryTakesTheWeekBackAndLongPressesAddOnlyOnPagesThatAdd) {
    auto screen = show(skin, tablet, everyPage());
    tap(screen->weekButton());
    ASSERT_EQ(screen->activeView(), screen->monthView());
    EXPECT_EQ(screen->monthView()->alpha(), 1);
    EXPECT_EQ(screen->weekView()->alpha(), 0);

    // A long press on a month day: the appointments page adds on it, the campaign page does not.
    const struct {
        std::uint64_t segment;
        bool adds;
    } presses[] = {{0, true}, {3, false}, {2, true}};
    for (const auto& c : presses) {
        SCOPED_TRACE(c.segment);
        tapSegment(*screen, c.segment);
        ASSERT_EQ(screen->activeView(), screen->monthView());
        auto page = std::dynamic_pointer_cast<RecordingPage>(screen->currentPage());
        ASSERT_TRUE(page);
        auto cell = dayCell(screen->monthCalendarCollectionView(), "2025-03-19");
        ASSERT_TRUE(cell);
        ui::EventInjector::longPress(*screens.window, centreOf(cell));
        flush();
        EXPECT_EQ(page->added, c.adds ? std::vector<ns::Date>{day("2025-03-19")} : std::vector<ns::Date>{});
        // The long press did not switch to the week.
        if (screen->activeView() != screen->monthView()) tap(screen->weekButton());
    }

    // The summary: the week panel comes back without the indicator, both buttons go, long presses are refused.
    tapSegment(*screen, 4);
    EXPECT_EQ(screen->activeView(), screen->weekView());
    EXPECT_EQ(screen->weekView()->alpha(), 1);
    EXPECT_EQ(screen->weekButton()->alpha(), 0);
    EXPECT_EQ(screen->monthButton()->alpha(), 0);
    EXPECT_FALSE(screen->calendarCollectionViewShouldLongPressureTapped(screen->weekCalendarCollectionView().get(),
                                                                        day("2025-03-19"), {}, {}));
    // Asking for the panel already shown changes nothing.
    screen->showCalendarView(screen->weekView(), true, true);
    EXPECT_FALSE(ZOVProgressHUD::isVisible());
    EXPECT_EQ(screen->activeView(), screen->weekView());
}

TEST_F(AgendaMainScreenTest, ADayChosenInTheMonthShowsTheWeekWithThatDaySelected) {
    auto screen = show(skin, tablet, everyPage());
    auto page = pageOf<0>(*screen);
    ASSERT_TRUE(page);
    tap(screen->weekButton());
    ASSERT_EQ(screen->activeView(), screen->monthView());
    page->daysShown.clear();
    tap(dayCell(screen->monthCalendarCollectionView(), "2025-03-27"));
    EXPECT_EQ(screen->activeView(), screen->weekView());
    EXPECT_EQ(screen->weekCalendarCollectionView()->selectedDate(), day("2025-03-27"));
    ASSERT_FALSE(page->daysShown.empty());
    EXPECT_EQ(page->daysShown.back(), day("2025-03-27"));
    EXPECT_FALSE(ZOVProgressHUD::isVisible());
    EXPECT_EQ(screen->weekViewHeaderLabel()->text().find("Mar") != std::string::npos, true)
        << screen->weekViewHeaderLabel()->text();
}

TEST_F(AgendaMainScreenTest, AChangeWhileHiddenRefreshesThePageWhenTheScreenShowsAgain) {
    const struct {
        const char* name;
        bool needsRefresh;
        bool refreshesAtOnce;
        bool owedWhileHidden;
        bool reloadedWhileHidden;
    } cases[] = {
        {"shown in place", false, false, false, false},
        {"owed until shown", true, false, true, false},
        {"refreshed at once", true, true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = show(skin, tablet, everyPage());
        auto page = pageOf<0>(*screen);
        ASSERT_TRUE(page);
        page->needsRefresh = c.needsRefresh;
        page->refreshesAtOnce = c.refreshesAtOnce;
        auto navigation = screen->navigationController();
        ASSERT_TRUE(navigation);
        navigation->pushViewController(ZOVViewController::create<ZOVViewController>(), false);
        flush();
        ASSERT_FALSE(screen->isViewControllerVisible());
        page->daysShown.clear();
        screen->userAgendaMethods()->didDataUpdatedForObject(ns::Value());
        flush();
        EXPECT_EQ(page->changesAsked, 1);
        EXPECT_EQ(screen->shouldUpdateCurrentView(), c.owedWhileHidden);
        EXPECT_EQ(!page->daysShown.empty(), c.reloadedWhileHidden);
        page->daysShown.clear();
        navigation->popViewControllerAnimated(false);
        flush();
        EXPECT_FALSE(screen->shouldUpdateCurrentView());
        EXPECT_EQ(!page->daysShown.empty(), c.owedWhileHidden) << "the day is shown again after the refresh";
        EXPECT_FALSE(ZOVProgressHUD::isVisible());
    }
}

TEST_F(AgendaMainScreenTest, TheFilterScreensChoicesReachTheEngineInOneCall) {
    auto screen = show(skin, tablet, everyPage());
    auto engine = screen->userAgendaMethods();
    engine->setClubCodesFilterArray(UserAgendaMethods::Codes{"SILVER"});
    auto value = [](std::optional<std::int64_t> codeid, const std::string& code) {
        auto v = ModelDataPickerObject::create();
        v->setCodeid(codeid);
        v->setCode(code);
        return v;
    };
    auto all = value(std::nullopt, "");
    auto gold = value(std::nullopt, "GOLD");
    auto kids = value(std::nullopt, "KIDS");
    auto pending = value(0, "");
    auto done = value(1, "");
    auto everyStatus = value(-1, "");
    const struct {
        const char* name;
        FilterDictionary current;
        bool changed;
        std::int64_t status;
        std::optional<UserAgendaMethods::Codes> clubs;
    } cases[] = {
        {"nothing changed", {{2, {pending}}}, false, -1, UserAgendaMethods::Codes{"SILVER"}},
        {"pending", {{2, {pending}}}, true, 0, UserAgendaMethods::Codes{"SILVER"}},
        {"one club", {{1, {gold}}, {2, {done}}}, true, 1, UserAgendaMethods::Codes{"GOLD"}},
        {"two clubs keep the clubs", {{1, {gold, kids}}, {2, {everyStatus}}}, true, -1,
         UserAgendaMethods::Codes{"GOLD"}},
        {"all clubs", {{1, {all}}}, true, -1, std::nullopt},
    };
    auto filter = screen->filterButton()->filterViewController();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        screen->filterViewControllerDidApplyFilterDictionary(*filter, c.current,
                                                             c.changed ? c.current : FilterDictionary{});
        EXPECT_EQ(engine->statusFilter(), c.status);
        EXPECT_EQ(engine->clubCodesFilterArray(), c.clubs);
        EXPECT_EQ(engine->userFilter(), 2) << "the users choice is not the filter screen's";
    }
}

TEST_F(AgendaMainScreenTest, AUsersChoiceHandedOverFiltersTheAgenda) {
    auto screen = newScreen(everyPage());
    // As the user page hands it over: the screen is its delegate.
    auto users = ui::View::create<UsersSelectionView>(ui::Rect(0, 0, 110, 50));
    users->setUsersSelectionDelegate(screen);
    screen->userPageSetUsersSelectionView(users);
    EXPECT_EQ(users->selectedSegment(), 1u) << "the engine's store-wide default";
    showScreen(skin, tablet, screen);
    // The host shows it in a place of its own; the agenda leaves it there.
    screens.window->addSubview(users);
    users->setFrame(ui::Rect(900, 700, 110, 50));
    flush();
    EXPECT_EQ(screen->usersSelectionView(), users);
    EXPECT_EQ(users->superview(), std::static_pointer_cast<ui::View>(screens.window));
    EXPECT_TRUE(screen->usersSelectionContainerView()->subviews().empty());
    for (const auto& [segment, filter] : std::vector<std::pair<std::uint64_t, std::int64_t>>{{0, 1}, {1, 2}, {0, 1}}) {
        tap(users->getButtonForIndex(segment));
        EXPECT_EQ(screen->userAgendaMethods()->userFilter(), filter) << segment;
    }
}

TEST_F(AgendaMainScreenTest, ACustomerOpenedFromARowIsPushedOnceAndAMissingOneSaysSo) {
    // C1 is a member of the user's club; C2 of none.
    apptest::rawExecute("INSERT INTO club_customer (club, customer, active) VALUES ('GOLD', 'C1', 1)");
    NEBOrmClass::uncacheAllModelsDictionary();
    auto screen = show(skin, tablet, everyPage());
    auto navigation = screen->navigationController();
    ASSERT_TRUE(navigation);
    auto row = ui::View::create<AgendaDetailTableViewCell>();
    auto open = [&](const std::string& code) {
        screen->zovTableViewCellOpenCustomerDetailViewControllerForCustomerCode(*row, code);
        ns::RunLoop::main().runUntil([] { return !ZOVProgressHUD::isVisible(); }, 30.0);
        flush();
    };
    const struct {
        const char* code;
        std::size_t stack;  // controllers on the navigation afterwards
        bool alert;
    } cases[] = {
        {"", 1, false},            // no code: nothing
        {"C1", 2, false},          // pushed
        {"C1", 2, false},          // already on top: refreshed in place
        {"NOBODY", 2, true},       // not on the device nor reachable
        {"C2", 2, true},           // no main club
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        open(c.code);
        EXPECT_EQ(navigation->viewControllers().size(), c.stack);
        EXPECT_FALSE(ZOVProgressHUD::isVisible());
        auto alert = screens.window->rootViewController()->presentedViewController();
        EXPECT_EQ(alert != nullptr, c.alert);
        if (alert) {
            alert->dismissViewControllerAnimated(false, nullptr);
            flush();
        }
    }
    auto shown = std::dynamic_pointer_cast<CustomerContainerViewController>(navigation->topViewController());
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown, screen->customerContainerVC());
    EXPECT_EQ(shown->customer()->code(), "C1");
}

TEST_F(AgendaMainScreenTest, TheScreenWithItsPanelsAndItsFilterPassesTheAudit) {
    // Two users logged in, so that the filter lists their clubs.
    auto loggedIn = std::make_shared<LoggedInUsers>();
    loggedIn->attendances = {"U1", "U2"};
    const auto refreshBefore = AppNeighbours::recordRefresh();
    AppNeighbours::setRecordRefresh(loggedIn);
    apptest::rawExecute("INSERT INTO iuser (code, descr, clubs) VALUES ('U2', 'Nikos Dimitriou', 'SILVER')");
    apptest::rawExecute("INSERT INTO club (code, descr, active) VALUES ('SILVER', 'Silver club', 1)");
    NEBOrmClass::uncacheAllModelsDictionary();
    for (const char* s : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            const std::string name = std::string(s) + "-" + form.name;
            SCOPED_TRACE(name);
            auto screen = show(s, form, everyPage());
            tap(dayCell(screen->weekCalendarCollectionView(), "2025-03-12"));
            // The strip's shadow lies over the toolbar's top edge; the users choice (its icons on top) starts
            // below it, not under it.
            auto shadow = screen->topShadowImageView();
            auto users = screen->usersSelectionContainerView();
            ASSERT_TRUE(shadow && users);
            const ui::Rect shadowFrame = shadow->convertRectToView(shadow->bounds(), nullptr);
            const ui::Rect usersFrame = users->convertRectToView(users->bounds(), nullptr);
            EXPECT_GE(usersFrame.origin.y, shadowFrame.origin.y + shadowFrame.size.height - 0.5);
            auto week = screens.shoot(name + "-week");
            EXPECT_TRUE(week.isClean()) << week.summary();
            tap(screen->weekButton());
            ASSERT_EQ(screen->activeView(), screen->monthView());
            auto month = screens.shoot(name + "-month");
            EXPECT_TRUE(month.isClean()) << month.summary();
            tap(screen->monthButton());
            tap(screen->filterButton());
            EXPECT_TRUE(screen->filterButton()->filterViewController()->isViewControllerVisible());
            auto filter = screens.shoot(name + "-filter");
            EXPECT_TRUE(filter.isClean()) << filter.summary();
        }
    }
    screens.writeFindings();
    AppNeighbours::setRecordRefresh(refreshBefore);
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
