// The road to the dashboard in the shipped program, as `make run` shows it on a tablet: the side menu's Dashboard
// opens the dashboard, which fetches its figures; its filter button offers the clubs and the periods, and another
// period and a club chosen there fetch again; the dimension field lists the dimensions and the brand chosen there
// redisplays the sales list; the users choice at the top left filters the figures to the user's own. Every screen
// reached is audited and pictured under build/screens/road-dashboard/.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Filter/FilterViewController.h"
#include "Filter/SelectPeriodObject.h"
#include "ModelDataPicker/ModelDataPickerObject.h"
#include "ModelDataPicker/ModelDataPickerTableViewController.h"
#include "ProgramDriver.h"
#include "ProgramRoads.h"
#include "ScreenAudit.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVTextField.h"
#include "agenda/main/UsersAndClubsFilterButton.h"
#include "agenda/main/UsersSelectionView.h"
#include "reports/dashboard/DashboardSalesViewController.h"
#include "reports/dashboard/DashboardViewController.h"

namespace {
namespace ORVAN_TEST_FILE {

using programtest::Person;

class DashboardRoadProgramTest : public programtest::RoadTest<::testing::TestWithParam<const char*>> {
protected:
    DashboardRoadProgramTest() : RoadTest(std::string(ORVAN_SCREENS_DIR) + "/road-dashboard") {}
    static void waitForFigures(DashboardViewController& dashboard) {
        ASSERT_TRUE(Person::waitFor([&] { return !dashboard.isRefreshingData(); }, 60));
        Person::settle();
    }
    // The row of the filter's section offering the entry that answers `accept`.
    static std::shared_ptr<ui::View> filterRow(FilterViewController& filter, std::uint64_t section,
                                               const std::function<bool(const ModelDataPickerObject&)>& accept) {
        auto values = filter.getFilterArrayForSection(section);
        auto table = filter.filterTableView();
        if (!values || !table) return nullptr;
        for (std::size_t row = 0; row < values->size(); ++row) {
            if (!(*values)[row] || !accept(*(*values)[row])) continue;
            const auto path = ns::IndexPath::forRow(static_cast<std::int64_t>(row), static_cast<std::int64_t>(section));
            table->scrollToRow(path, ui::TableViewScrollPosition::Middle, false);
            Person::settle(0.3);
            return table->cellForRowAtIndexPath(path);
        }
        return nullptr;
    }
};

TEST_P(DashboardRoadProgramTest, AUserOpensTheDashboardAndChangesPeriodClubDimensionAndUsers) {
    const devserver::DemoLogin demo = programtest::Program::demoLogin(0);
    ASSERT_FALSE(demo.user.empty());
    programtest::ProgramOptions options;
    options.device = "tablet";
    options.skin = GetParam();
    program.start(options, [&] {
        auto main = Person::startShift(Person::logIn(demo), demo);
        ASSERT_TRUE(main) << Person::alertText();
        Person::settle();

        chooseMenuEntry("dashboardMenuID");
        auto dashboard = waitForScreen<DashboardViewController>(30);
        ASSERT_TRUE(dashboard) << "the entry opens the dashboard";
        waitForFigures(*dashboard);
        EXPECT_EQ(dashboard->refreshCount(), 1);
        EXPECT_TRUE(dashboard->isOnlineData()) << "the development service answers the report address";
        shoot("d1-dashboard");

        // The filter: another period and a club.
        auto button = dashboard->filterButton();
        ASSERT_TRUE(button);
        ASSERT_TRUE(button->isClubsFilterEnabled()) << "the demo user belongs to clubs";
        Person::tapView(button);
        Person::settle();
        auto filter = button->filterViewController();
        ASSERT_TRUE(filter && filter->isViewControllerVisible());
        shoot("d2-filter");
        auto month = filterRow(*filter, DashboardViewController::kPeriodsSection, [](const ModelDataPickerObject& v) {
            auto period = dynamic_cast<const SelectPeriodObject*>(&v);
            return period && period->codeid() == SelectPeriodObject::kCurrentMonth;
        });
        ASSERT_TRUE(month);
        Person::tapView(month);
        auto club = filterRow(*filter, DashboardViewController::kClubsSection,
                              [](const ModelDataPickerObject& v) { return !v.code().empty(); });
        ASSERT_TRUE(club);
        Person::tapView(club);
        Person::tapView(filter->applyButton());
        waitForFigures(*dashboard);
        EXPECT_EQ(dashboard->refreshCount(), 2) << "one fetch for the new choices";
        ASSERT_TRUE(dashboard->selectedPeriod());
        EXPECT_EQ(dashboard->selectedPeriod()->codeid(), SelectPeriodObject::kCurrentMonth);
        EXPECT_TRUE(dashboard->selectedClubCode().has_value());
        shoot("d3-month-and-club");

        // The dimension: the brand, from the list the field opens.
        auto sales = dashboard->dashboardSalesVC();
        Person::tapView(sales->dimensionFilterView());
        Person::settle();
        auto list = dashboard->salesDimensionPickerViewController();
        ASSERT_TRUE(list->isViewControllerVisible()) << "the field opens the dimension list";
        shoot("d4-dimensions");
        auto rows = list->modelDataTableView();
        ASSERT_TRUE(rows);
        Person::tapView(rows->cellForRowAtIndexPath(ns::IndexPath::forRow(4, 0)));
        Person::settle();
        ASSERT_TRUE(dashboard->selectedSalesDimension());
        EXPECT_EQ(dashboard->selectedSalesDimension()->code(), "brand");
        EXPECT_EQ(dashboard->refreshCount(), 2) << "a dimension redisplays without fetching";
        for (const auto& figure : sales->sortedSalesMutableArray()) EXPECT_EQ(figure->dim1(), "brand");

        // The users choice: just me.
        Person::tapView(dashboard->usersSelectionView()->getButtonForIndex(0));
        Person::settle();
        EXPECT_EQ(dashboard->selectedUserFilter(), 1u);
        for (const auto& figure : sales->sortedSalesMutableArray()) EXPECT_EQ(figure->iuser(), demo.user);
        shoot("d5-brand-just-me");
    });
}

INSTANTIATE_TEST_SUITE_P(Skins, DashboardRoadProgramTest, ::testing::Values("ZV", "ZVDark"));

}  // namespace ORVAN_TEST_FILE
}  // namespace
