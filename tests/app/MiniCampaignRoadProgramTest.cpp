// The road to a new mini-campaign in the shipped program, on a tablet and on a phone: the second store's user opens
// Campaigns from the side menu, taps the list's add button, picks the demo's brand evening campaign in the form,
// chooses a club, a period and a consultation answer, and runs it against the development web service; the form
// closes, the new transaction heads the list, and the master with its customer rows and the consultation's criterion
// row is on the device. Every screen reached is audited and pictured under build/screens/road-mini-campaigns/.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "DemoCampaigns.h"
#include "DemoMiniCampaigns.h"
#include "Filter/FilterViewController.h"
#include "Filter/SelectPeriodObject.h"
#include "ModelDataPicker/ModelDataPickerTableViewController.h"
#include "ModelDataPicker/SearchClasses/SearchTableView.h"
#include "ProgramDriver.h"
#include "ProgramRoads.h"
#include "RecommendationRoads.h"
#include "SlideMenu/SlideMenuView.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVProgressHUD.h"
#include "ZOVClasses/ZOVTableView.h"
#include "campaigns/CampaignAddEditViewController.h"
#include "campaigns/CampaignTranMasterViewController.h"
#include "criteria/CriteriaTableViewCell.h"
#include "criteria/Criterio.h"
#include "criteria/ModelTableViewCellActionView.h"
#include "recommendations/CustomerCategoriesViewController.h"
#include "records/Campaign.h"
#include "records/CampaignTranMaster.h"
#include "records/Club.h"
#include "records/RecordValues.h"

namespace {
namespace ORVAN_TEST_FILE {

using devserver::DemoMiniCampaigns;
using programtest::Person;
using Form = CampaignAddEditViewController;
using List = CampaignTranMasterViewController;

class MiniCampaignRoadProgramTest : public programtest::RoadTest<::testing::TestWithParam<const char*>> {
protected:
    MiniCampaignRoadProgramTest() : RoadTest(std::string(ORVAN_SCREENS_DIR) + "/road-mini-campaigns") {}

    // The list's add button: the footer's on tablets, the floating add menu on phones.
    static void tapAdd(List& list) {
        if (auto menu = list.addButtonView()) {
            ASSERT_TRUE(menu->actionButton());
            Person::tapView(menu->actionButton());
            Person::settle();
            if (!findScreen<Form>(Person::window()->rootViewController())) {
                auto entries = menu->mainCollectionView();
                ASSERT_TRUE(entries) << "the add menu opens";
                Person::tapView(entries->cellForItemAtIndexPath(ns::IndexPath{0, 0}));
                Person::settle();
            }
            return;
        }
        auto button = addButton(list.view());
        ASSERT_TRUE(button) << "the list's footer offers the add button";
        Person::tapView(button);
        Person::settle();
    }
    static std::shared_ptr<ui::View> addButton(const std::shared_ptr<ui::View>& view) {
        if (!view || view->isHidden()) return nullptr;
        if (auto action = std::dynamic_pointer_cast<ModelTableViewCellActionView>(view);
            action && action->actionType() == List::kAddButtonKey)
            return action->actionViewButton();
        for (const auto& sub : view->subviews())
            if (auto found = addButton(sub)) return found;
        return nullptr;
    }
    // The form's row of the criterion, scrolled into view.
    static std::shared_ptr<CriteriaTableViewCell> rowOf(Form& form, const std::string& column) {
        const auto& criteria = *form.criteriaMutableArray();
        auto table = form.criteriaTableView();
        for (std::size_t i = 0; table && i < criteria.size(); ++i) {
            if (criteria[i]->columnName() != column) continue;
            const auto path = ns::IndexPath::forRow(static_cast<std::int64_t>(i), 0);
            table->scrollToRow(path, ui::TableViewScrollPosition::Middle, false);
            Person::settle(0.3);
            return std::dynamic_pointer_cast<CriteriaTableViewCell>(table->cellForRowAtIndexPath(path));
        }
        return nullptr;
    }
    // The row tapped: its picker is pushed over the form.
    template <class Picker>
    static std::shared_ptr<Picker> openPicker(Form& form, const std::string& column) {
        auto row = rowOf(form, column);
        EXPECT_TRUE(row) << column;
        if (!row) return nullptr;
        Person::tapView(row);
        Person::settle();
        auto nav = form.navigationController();
        auto picker = nav ? std::dynamic_pointer_cast<Picker>(nav->topViewController()) : nullptr;
        EXPECT_TRUE(picker) << column << " opens its picker";
        return picker;
    }
    // The list's row of the record whose code is `code` tapped (a single choice closes the list).
    static void chooseRecord(ModelDataPickerTableViewController& list, const std::string& code) {
        const ns::Array& rows = list.modelResultsMutableArray();
        auto table = list.modelDataTableView();
        ASSERT_TRUE(table);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            auto record = rows[i].objectAs<NEBOrmModel>();
            if (!record || textOf(record->valueForKey("code")) != code) continue;
            const auto path = ns::IndexPath{0, static_cast<std::int64_t>(i)};
            table->scrollToRow(path, ui::TableViewScrollPosition::Middle, false);
            Person::settle(0.3);
            Person::tapView(table->cellForRowAtIndexPath(path));
            Person::settle();
            return;
        }
        FAIL() << "the list offers no " << code;
    }
    static std::shared_ptr<ui::View> periodRow(FilterViewController& filter) {
        auto values = filter.getFilterArrayForSection(0);
        auto table = filter.filterTableView();
        if (!values || !table) return nullptr;
        for (std::size_t row = 0; row < values->size(); ++row) {
            auto period = std::dynamic_pointer_cast<SelectPeriodObject>((*values)[row]);
            if (!period || period->isCustomPeriod()) continue;
            const auto path = ns::IndexPath::forRow(static_cast<std::int64_t>(row), 0);
            table->scrollToRow(path, ui::TableViewScrollPosition::Middle, false);
            Person::settle(0.3);
            return table->cellForRowAtIndexPath(path);
        }
        return nullptr;
    }
    static bool searched(List& list, std::size_t rows) {
        return Person::waitFor(
            [&] { return list.searchResultsMutableArray().size() == rows && !ZOVProgressHUD::isVisible(); }, 60);
    }
};

TEST_P(MiniCampaignRoadProgramTest, AUserRunsAMiniCampaignForAClubAPeriodAndAConsultationAnswer) {
    const devserver::DemoLogin demo = programtest::Program::demoLogin(2);
    ASSERT_EQ(demo.store, devserver::DemoCampaigns::kStore);
    programtest::ProgramOptions options;
    options.device = GetParam();
    program.start(options, [&] {
        auto main = Person::startShift(Person::logIn(demo), demo);
        ASSERT_TRUE(main) << Person::alertText();
        Person::settle();

        chooseMenuEntry("campaignsMenuID");
        auto list = waitForScreen<List>(30);
        ASSERT_TRUE(list) << "the entry opens the campaign transactions";
        ASSERT_TRUE(searched(*list, 2)) << list->searchResultsMutableArray().size();
        const long long before = deviceCount("SELECT count(*) FROM campaign_tran_master");

        tapAdd(*list);
        auto form = waitForScreen<Form>(20);
        ASSERT_TRUE(form) << "the add button opens the mini-campaign form";
        EXPECT_FALSE(form->isRunEnabled());
        shoot("m1-form");

        auto campaigns = openPicker<ModelDataPickerTableViewController>(*form, "campaign");
        ASSERT_TRUE(campaigns);
        shoot("m2-campaigns");
        chooseRecord(*campaigns, DemoMiniCampaigns::kOpen);
        ASSERT_EQ(form->campaignCriterio()->value(), DemoMiniCampaigns::kOpen);
        EXPECT_TRUE(form->isRunEnabled());

        // Both of the user's clubs take the campaign: the person chooses the first club.
        auto clubs = openPicker<ModelDataPickerTableViewController>(*form, "club");
        ASSERT_TRUE(clubs);
        chooseRecord(*clubs, "CL01");
        EXPECT_EQ(form->selectedCriteriaMutableDictionary().count("club"), 1u);

        auto periods = openPicker<FilterViewController>(*form, "dateperiod");
        ASSERT_TRUE(periods);
        auto period = periodRow(*periods);
        ASSERT_TRUE(period) << "the period list offers a period";
        Person::tapView(period);
        Person::settle();
        EXPECT_EQ(form->selectedCriteriaMutableDictionary().count("dateperiod"), 1u);

        auto consultation = openPicker<CustomerCategoriesViewController>(*form, "consultation");
        ASSERT_TRUE(consultation);
        EXPECT_TRUE(consultation->isFromCriteria());
        shoot("m3-consultation");
        recommendationroads::openCategoryFromHeader(*consultation, "FABRIC");
        recommendationroads::pickAnswer(*consultation, "Wool");
        Person::tapView(barButton(*consultation, false));
        Person::settle();
        ASSERT_EQ(form->navigationController()->topViewController(), form) << "Back returns to the form";
        EXPECT_EQ(form->selectedCriteriaMutableDictionary().count("consultation"), 1u);
        rowOf(*form, "campaign");
        shoot("m4-filled");

        Person::tapView(barButton(*form, true));
        ASSERT_TRUE(Person::waitFor([&] { return !findScreen<Form>(Person::window()->rootViewController()); }, 60))
            << Person::alertText();
        ASSERT_TRUE(Person::waitFor([&] { return !ZOVProgressHUD::isVisible(); }, 60));
        Person::settle();
        EXPECT_EQ(deviceCount("SELECT count(*) FROM campaign_tran_master"), before + 1);
        auto first = list->searchResultsMutableArray().empty()
                         ? nullptr
                         : list->searchResultsMutableArray().front().objectAs<CampaignTranMaster>();
        ASSERT_TRUE(first) << "the new transaction heads the list";
        EXPECT_EQ(textOf(first->campaign()), DemoMiniCampaigns::kOpen);
        EXPECT_GT(deviceCount("SELECT count(*) FROM campaign_tran_detail WHERE map = " + textOf(first->map()) +
                              " AND pda = '" + textOf(first->pda()) + "'"),
                  0);
        EXPECT_EQ(deviceText("SELECT field_value FROM campaign_tran_critiria WHERE field_name = 'consultation' AND "
                             "map = " +
                             textOf(first->map())),
                  "WOOL");
        shoot("m5-after-run");
    });
}

INSTANTIATE_TEST_SUITE_P(Devices, MiniCampaignRoadProgramTest, ::testing::Values("tablet", "phone"));

}  // namespace ORVAN_TEST_FILE
}  // namespace
