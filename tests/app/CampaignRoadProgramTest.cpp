// The road to the campaign transactions in the shipped program, on a tablet and on a phone: the second store's user
// opens Campaigns from the side menu and finds the store's transactions of the demo (the spring offers' 120
// customers worked through to 30, and the VIP days); on the tablet the spring offers' row opens its figures and
// criteria; then a swipe on the VIP days' row offers its cancel, Yes cancels it, the list keeps only the spring
// offers, and the synchroniser brings the cancellation to the central database. Every screen reached is audited and
// pictured under build/screens/road-campaigns/.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "Categories/NSStringTranslationAdditions.h"
#include "DemoCampaigns.h"
#include "ModelDataPicker/SearchClasses/SearchTableView.h"
#include "ProgramDriver.h"
#include "ProgramRoads.h"
#include "ScreenAudit.h"
#include "Synchro/SynchroDB.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVProgressHUD.h"
#include "campaigns/CampaignTranMasterTableViewCell.h"
#include "campaigns/CampaignTranMasterViewController.h"
#include "records/CampaignTranMaster.h"
#include "ui/EventInjector.h"

namespace {
namespace ORVAN_TEST_FILE {

using devserver::DemoCampaigns;
using programtest::Person;

class CampaignRoadProgramTest : public programtest::RoadTest<::testing::TestWithParam<const char*>> {
protected:
    CampaignRoadProgramTest() : RoadTest(std::string(ORVAN_SCREENS_DIR) + "/road-campaigns") {}

    // The row of the list showing the campaign's description, or null.
    static std::shared_ptr<CampaignTranMasterTableViewCell> rowOf(CampaignTranMasterViewController& list,
                                                                  const std::string& description) {
        auto table = list.searchResultsTableView();
        if (!table) return nullptr;
        for (const auto& path : table->indexPathsForVisibleRows())
            if (auto row =
                    std::dynamic_pointer_cast<CampaignTranMasterTableViewCell>(table->cellForRowAtIndexPath(path));
                row && row->campaignDescriptionDataLabel() &&
                row->campaignDescriptionDataLabel()->text() == description)
                return row;
        return nullptr;
    }
    // The first shown button titled `title` under the view.
    static std::shared_ptr<ui::Button> buttonTitled(const std::shared_ptr<ui::View>& view, const std::string& title) {
        if (!view || view->isHidden() || view->alpha() < 0.01) return nullptr;
        if (auto button = std::dynamic_pointer_cast<ui::Button>(view))
            if (button->titleForState(ui::ControlStateNormal).value_or("") == title) return button;
        for (const auto& sub : view->subviews())
            if (auto found = buttonTitled(sub, title)) return found;
        return nullptr;
    }
    // A finger drags across the row from its trailing side to its leading side.
    static void swipeLeft(const std::shared_ptr<ui::View>& row) {
        auto window = row->window();
        ASSERT_TRUE(window);
        const ui::Rect frame = row->convertRectToView(row->bounds(), nullptr);
        const double y = frame.origin.y + frame.size.height / 2;
        std::vector<ui::Point> points;
        for (int step = 0; step <= 12; ++step)
            points.push_back({frame.origin.x + frame.size.width * (0.9 - 0.05 * step), y});
        ui::EventInjector::drag(*window, points);
        Person::settle();
    }
    static bool searched(CampaignTranMasterViewController& list, std::size_t rows) {
        return Person::waitFor(
            [&] { return list.searchResultsMutableArray().size() == rows && !ZOVProgressHUD::isVisible(); }, 60);
    }
    bool centralBecomes(const std::string& sql, const std::string& expected, double seconds = 60) {
        return Person::waitFor([&] { return program.centralText(sql) == expected; }, seconds);
    }
};

TEST_P(CampaignRoadProgramTest, AUserOpensTheStoresCampaignsAndCancelsOne) {
    const devserver::DemoLogin demo = programtest::Program::demoLogin(2);
    ASSERT_EQ(demo.store, DemoCampaigns::kStore);
    const bool phone = std::string(GetParam()) == "phone";
    programtest::ProgramOptions options;
    options.device = GetParam();
    program.start(options, [&] {
        auto main = Person::startShift(Person::logIn(demo), demo);
        ASSERT_TRUE(main) << Person::alertText();
        Person::settle();

        chooseMenuEntry("campaignsMenuID");
        auto list = waitForScreen<CampaignTranMasterViewController>(30);
        ASSERT_TRUE(list) << "the entry opens the campaign transactions";
        ASSERT_TRUE(searched(*list, 2)) << "the store's two transactions: " << list->searchResultsMutableArray().size();
        Person::settle();
        auto spring = rowOf(*list, "Spring offers");
        ASSERT_TRUE(spring);
        if (phone) {
            EXPECT_EQ(spring->campaignPercentageLabel()->text(), "25%");
            shoot("c1-list");
        } else {
            EXPECT_EQ(spring->customerCompletionDataLabel()->text(), "30/120");
            Person::tapView(spring->moreInfoButton());
            Person::settle();
            EXPECT_TRUE(spring->isMoreInfoButtonSelected());
            EXPECT_EQ(spring->frame().size.height, 242);
            shoot("c1-list-expanded");
        }

        // The VIP days' row swiped: its one action, then Yes.
        auto vip = rowOf(*list, "VIP days");
        ASSERT_TRUE(vip);
        swipeLeft(vip);
        auto cancel = buttonTitled(list->searchResultsTableView(),
                                   NSStringTranslationAdditions::getLanguageTranslationForSelectedKey("buttonDelete"));
        ASSERT_TRUE(cancel) << "the swipe offers the row's action";
        // The swiped row's content slides out under the row's edge to uncover the action: the platform's way.
        shoot("c2-swiped", [](const testsupport::ScreenFinding& finding) {
            return finding.kind == testsupport::ScreenFinding::Kind::OutsideClippingAncestor &&
                   finding.view.find("CampaignTranMasterTableViewCell") != std::string::npos;
        });
        Person::tapView(cancel);
        Person::settle();
        shoot("c3-cancel-question");
        ASSERT_TRUE(Person::answerAlert("buttonYes")) << Person::alertText();
        ASSERT_TRUE(searched(*list, 1)) << "the cancelled transaction leaves the list";
        EXPECT_EQ(deviceText("SELECT iscanceled FROM campaign_tran_master WHERE map = " +
                             std::to_string(DemoCampaigns::kGiftMap)),
                  "1");
        shoot("c4-after-cancel");

        const std::shared_ptr<SynchroDB>& synchro = SynchroDB::sharedSynchroDB();
        synchro->runSynchronizerNow();
        ASSERT_TRUE(Person::waitFor(
            [&] { return deviceCount("SELECT count(*) FROM campaign_tran_master_log WHERE log_transfer = 0") == 0; },
            120))
            << "the synchroniser sends the cancellation";
        EXPECT_TRUE(centralBecomes("SELECT iscanceled FROM campaign_tran_master WHERE map = " +
                                       std::to_string(DemoCampaigns::kGiftMap) + " AND pda = 'HQ'",
                                   "1"))
            << "the cancellation reaches the central database";
    });
}

INSTANTIATE_TEST_SUITE_P(Devices, CampaignRoadProgramTest, ::testing::Values("tablet", "phone"));

}  // namespace ORVAN_TEST_FILE
}  // namespace
