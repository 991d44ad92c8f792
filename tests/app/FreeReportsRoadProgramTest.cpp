// The road to a free report in the shipped program, as `make run` shows it on a tablet and a phone: the side menu's
// Reports opens the free reports screen; its criteria button opens the panel, where the person picks the category,
// the report and the club from their lists and types the least value on the keypad; the search runs the report on
// the development web service and its grid shows the categories that reached that value; a tap on a column's header
// sorts the rows by it, and typing in the grid's search field filters them. Every screen reached is audited and
// pictured under build/screens/road-freereports/.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "DataPicker/NumPadCollectionViewCell.h"
#include "DataPicker/NumPadViewController.h"
#include "ModelDataPicker/ModelDataPicker.h"
#include "ModelDataPicker/ModelDataPickerTableViewController.h"
#include "ModelDataPicker/SearchClasses/SearchButton.h"
#include "ModelDataPicker/SearchClasses/SearchTextField.h"
#include "ModelDataPicker/SearchClasses/SearchTextFieldView.h"
#include "ProgramDriver.h"
#include "ProgramRoads.h"
#include "ScreenAudit.h"
#include "ZOVClasses/ZOVCollectionView.h"
#include "ZOVClasses/ZOVTableView.h"
#include "criteria/CriteriaTableViewCell.h"
#include "criteria/Criterio.h"
#include "reports/freereports/FReportCollectionView.h"
#include "reports/freereports/FReportColumnObject.h"
#include "reports/freereports/FReportCriteriaViewController.h"
#include "reports/freereports/FReportRowObject.h"
#include "reports/freereports/FReportSetupObject.h"
#include "reports/freereports/FReportTableLayoutView.h"
#include "reports/freereports/FreeReportsViewController.h"
#include "ui/EventInjector.h"
#include "ui/NavigationController.h"

namespace {
namespace ORVAN_TEST_FILE {

using programtest::Person;

class FreeReportsRoadProgramTest : public programtest::RoadTest<::testing::TestWithParam<const char*>> {
protected:
    FreeReportsRoadProgramTest() : RoadTest(std::string(ORVAN_SCREENS_DIR) + "/road-freereports") {}

    static std::shared_ptr<CriteriaTableViewCell> row(FReportCriteriaViewController& panel, std::int64_t section,
                                                      std::int64_t r) {
        auto table = panel.criteriaTableView();
        if (!table) return nullptr;
        table->scrollToRow(ns::IndexPath::forRow(r, section), ui::TableViewScrollPosition::Middle, false);
        Person::settle(0.3);
        return std::dynamic_pointer_cast<CriteriaTableViewCell>(
            table->cellForRowAtIndexPath(ns::IndexPath::forRow(r, section)));
    }
    static std::int64_t rowOf(FReportCriteriaViewController& panel, const std::string& column) {
        const auto& list = *panel.criteriaMutableArray();
        auto found = std::find_if(list.begin(), list.end(),
                                  [&](const Criterio::Ptr& c) { return c && c->columnName() == column; });
        return found == list.end() ? -1 : static_cast<std::int64_t>(found - list.begin());
    }
    // The criterion's row tapped, and the entry of that code (empty: the first) tapped in the list it opens.
    static void pick(FReportCriteriaViewController& panel, std::int64_t section, std::int64_t r,
                     const std::string& code) {
        auto cell = row(panel, section, r);
        ASSERT_TRUE(cell) << section << "/" << r;
        Person::tapView(cell->myContentView());
        Person::settle();
        auto navigation = panel.navigationController();
        ASSERT_TRUE(navigation);
        auto list = std::dynamic_pointer_cast<ModelDataPickerTableViewController>(navigation->topViewController());
        ASSERT_TRUE(list) << "the row opens its list";
        const auto& entries = list->modelDataPicker()->resultsArray();
        ASSERT_TRUE(entries);
        std::int64_t at = -1;
        for (std::size_t i = 0; i < entries->size(); ++i) {
            const ns::Value& e = (*entries)[i];
            const ns::Value c = e.isObject() && e.object() ? e.object()->valueForKey("code") : e["code"];
            if (at < 0 && (code.empty() || c.stringValue() == code)) at = static_cast<std::int64_t>(i);
        }
        ASSERT_GE(at, 0) << "the list offers " << code;
        auto table = list->modelDataTableView();
        table->scrollToRow(ns::IndexPath::forRow(at, 0), ui::TableViewScrollPosition::Middle, false);
        Person::settle(0.3);
        Person::tapView(table->cellForRowAtIndexPath(ns::IndexPath::forRow(at, 0)));
        Person::settle();
        if (navigation->topViewController() == list) {
            list->didDoneButtonTapped(nullptr);
            Person::settle();
        }
    }
    // The keys of the row's keypad tapped, one after the other.
    static void typeOnKeypad(const std::shared_ptr<CriteriaTableViewCell>& cell, const std::string& digits) {
        ASSERT_TRUE(cell);
        auto keypad = cell->existingNumPadViewController();
        ASSERT_TRUE(keypad) << "the row opens its keypad";
        for (char digit : digits) {
            std::shared_ptr<NumPadCollectionViewCell> key;
            for (auto grid : {keypad->numPadCollectionView(), keypad->keyPadCollectionView()}) {
                if (!grid) continue;
                for (const auto& shown : grid->visibleCells()) {
                    auto keyCell = std::dynamic_pointer_cast<NumPadCollectionViewCell>(shown);
                    if (keyCell && keyCell->buttonObject() && keyCell->buttonObject()->code() == std::string(1, digit))
                        key = keyCell;
                }
            }
            ASSERT_TRUE(key) << "the keypad has " << digit;
            Person::tapView(key);
        }
        Person::settle();
    }
    // The descriptions of the data rows shown, in their order (the header and footer lines left out).
    static std::vector<std::string> shownDescriptions(FReportCollectionView& grid) {
        std::vector<std::string> texts;
        auto table = grid.reportSetupObject();
        for (const auto& r : grid.reportObjectsArray()) {
            if (!r || (table && (r == table->headerReportRowObject() || r == table->footerReportRowObject()))) continue;
            texts.push_back(r->getValueForColumn("descr").stringValue());
        }
        return texts;
    }
    // Sales of this month in two more categories, so that the report has rows to sort and filter.
    void addSales(const std::string& store) {
        ASSERT_TRUE(program.central());
        for (const std::string& sql : std::vector<std::string>{
                 "INSERT INTO itemcategory (code, descr, groups, active) VALUES ('RDACC', 'Accessories', 1, 1), "
                 "('RDSHO', 'Shoes', 1, 1)",
                 "INSERT INTO item (code, descr, cat1, active) VALUES ('RDACC1', 'Belt', 'RDACC', 1), "
                 "('RDSHO1', 'Boots', 'RDSHO', 1)",
                 "INSERT INTO dt (map, pda, store, iuser, doccode, curdate, status, canceled) VALUES "
                 "(990001, 'ROAD', '" +
                     store + "', 'road', 'RS', datetime('now'), 1, 0)",
                 "INSERT INTO pt (map, line, pda, item, curdate, qty, price, linevalue, canceled) VALUES "
                 "(990001, 1, 'ROAD', 'RDACC1', datetime('now'), 1, 30, 30, 0), "
                 "(990001, 2, 'ROAD', 'RDSHO1', datetime('now'), 2, 80, 160, 0)"}) {
            ns::Error error;
            ASSERT_TRUE(program.central()->executeCentral(sql, &error)) << error.localizedDescription() << " " << sql;
        }
    }
};

TEST_P(FreeReportsRoadProgramTest, AUserRunsTheSalesReportWithCriteriaSortsAndFiltersIt) {
    const devserver::DemoLogin demo = programtest::Program::demoLogin(0);
    ASSERT_FALSE(demo.user.empty());
    addSales(demo.store);
    programtest::ProgramOptions options;
    options.device = GetParam();
    options.skin = "ZV";
    program.start(options, [&] {
        auto main = Person::startShift(Person::logIn(demo), demo);
        ASSERT_TRUE(main) << Person::alertText();
        Person::settle();

        chooseMenuEntry("reportsMenuID");
        auto screen = waitForScreen<FreeReportsViewController>(30);
        ASSERT_TRUE(screen) << "the entry opens the free reports";
        Person::settle();
        shoot("r1-free-reports");

        // The panel: the category, the report, the club picked from their lists, the least value typed.
        Person::tapView(screen->searchView()->showCriteriaButton());
        Person::settle();
        auto panel = screen->criteriaPanel();
        ASSERT_TRUE(panel && panel->isViewLoaded());
        EXPECT_FALSE(screen->hasAttentionAnimation());
        pick(*panel, 0, 0, "SALES");
        pick(*panel, 0, 1, "SALES_CAT");
        ASSERT_EQ(panel->reportCode(), "SALES_CAT");
        const std::int64_t club = rowOf(*panel, "club");
        ASSERT_GE(club, 0);
        pick(*panel, 1, club, "");  // the first of the user's clubs
        const std::int64_t least = rowOf(*panel, "freevalue1");
        ASSERT_GE(least, 0);
        auto leastRow = row(*panel, 1, least);
        ASSERT_TRUE(leastRow);
        Person::tapView(leastRow->myContentView());
        // The open row with its keypad brought wholly into view, as a person scrolls to it.
        panel->criteriaTableView()->scrollToRow(ns::IndexPath::forRow(least, 1), ui::TableViewScrollPosition::Top,
                                                false);
        Person::settle(0.3);
        typeOnKeypad(row(*panel, 1, least), "10");
        EXPECT_EQ(panel->criteriaMutableArray()->at(static_cast<std::size_t>(least))->displayValue(), "10");
        EXPECT_FALSE(screen->isRunningReport()) << "no key reached the search button";
        shoot("r2-criteria");

        // The run: the grid with its rows.
        Person::tapView(panel->searchButton());
        ASSERT_TRUE(Person::waitFor(
            [&] {
                auto layout = screen->reportTableLayoutView();
                auto grid = layout ? layout->reportCollectionView() : nullptr;
                return !screen->isRunningReport() && grid && grid->reportSetupObject() &&
                       grid->reportSetupObject()->hasData();
            },
            60))
            << Person::alertText();
        Person::settle();
        auto grid = screen->reportTableLayoutView()->reportCollectionView();
        ASSERT_GE(grid->reportObjectsArray().size(), 1u);
        shoot("r3-grid");

        // A tap on the description's header sorts by it.
        // The least value typed (10) leaves out the month's categories that sold less.
        {
            std::vector<std::string> shown = shownDescriptions(*grid);
            std::sort(shown.begin(), shown.end());
            ASSERT_EQ(shown, (std::vector<std::string>{"Accessories", "Shoes"}));
        }
        auto header = grid->reportSetupObject()->headerReportRowObject();
        ASSERT_TRUE(header);
        std::int64_t descr = -1;
        for (std::size_t i = 0; i < header->getTotalColumns(); ++i)
            if (header->getColumnObjectAtIndex(i)->columnName() == "descr") descr = static_cast<std::int64_t>(i);
        ASSERT_GE(descr, 0);
        grid->layoutIfNeeded();
        Person::tapView(grid->cellForItemAtIndexPath(ns::IndexPath::forRow(descr, 0)));
        Person::settle();
        EXPECT_EQ(grid->reportSetupObject()->lastSortColumnName(), std::optional<std::string>("descr"));
        const std::vector<std::string> sorted = shownDescriptions(*grid);
        std::vector<std::string> ascending = sorted;
        std::sort(ascending.begin(), ascending.end());
        const std::vector<std::string> descending(ascending.rbegin(), ascending.rend());
        EXPECT_EQ(sorted, grid->reportSetupObject()->lastSortAsc() ? ascending : descending);
        shoot("r4-sorted");

        // Typing in the grid's search field (unfolded by its button) filters the rows.
        auto search = screen->reportTableLayoutView()->searchView();
        ASSERT_TRUE(search);
        Person::tapView(search->hideUnhideViewButton());
        Person::settle();
        auto field = search->searchTextField();
        ASSERT_TRUE(field);
        if (!field->isFirstResponder()) Person::tapView(field);
        ASSERT_TRUE(ui::EventInjector::typeText("sho"));
        Person::settle();
        EXPECT_EQ(shownDescriptions(*grid), std::vector<std::string>{"Shoes"}) << "the filter is case-insensitive";
        shoot("r5-filtered");
    });
}

INSTANTIATE_TEST_SUITE_P(Devices, FreeReportsRoadProgramTest, ::testing::Values("tablet", "phone"));

}  // namespace ORVAN_TEST_FILE
}  // namespace
