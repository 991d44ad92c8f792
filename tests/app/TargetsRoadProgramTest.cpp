// The road to the user's targets in the shipped program, as `make run` shows it: the user bar's agenda button (on a
// phone whose bar has none, the menu's entry of the user page) opens the user page; its Targets page loads the
// store's targets from the development web service and says it is online; on a tablet the users choice at the top
// right of the user page filters it ("Just me": the user's own lines and total; "Store" again: every line), on a
// phone there is no such choice; a line's button opens its daily figures. Every screen reached is audited and
// pictured under build/screens/road-targets/.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ProgramDriver.h"
#include "ProgramRoads.h"
#include "ScreenAudit.h"
#include "ViewClasses/SegmentedButtonsScrollView.h"
#include "ViewClasses/SegmentedButtonsView.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVTableView.h"
#include "agenda/main/UsersSelectionView.h"
#include "reports/targets/TargetsUserReportsTableViewCell.h"
#include "reports/targets/TargetsUserReportsViewController.h"
#include "shell/AppMainViewController.h"
#include "shell/MenuUserBarButtonItemView.h"
#include "shell/UserPageViewController.h"

namespace {
namespace ORVAN_TEST_FILE {

using programtest::Person;

class TargetsRoadProgramTest : public programtest::RoadTest<::testing::TestWithParam<const char*>> {
protected:
    TargetsRoadProgramTest() : RoadTest(std::string(ORVAN_SCREENS_DIR) + "/road-targets") {}
};

TEST_P(TargetsRoadProgramTest, AUserOpensTheTargetsFromTheUserPageAndFiltersThemByUsers) {
    const devserver::DemoLogin demo = programtest::Program::demoLogin(0);
    ASSERT_FALSE(demo.user.empty());
    const bool phone = std::string(GetParam()) == "phone";
    programtest::ProgramOptions options;
    options.device = GetParam();
    options.skin = phone ? "ZVDark" : "ZV";
    program.start(options, [&] {
        auto main = Person::startShift(Person::logIn(demo), demo);
        ASSERT_TRUE(main) << Person::alertText();
        Person::settle();

        auto bar = main->getMenuUserBarButtonItemView();
        if (bar && bar->userAgendaButton())
            Person::tapView(bar->userAgendaButton());
        else
            chooseMenuEntry(MenuUserBarButtonItemView::kUserProgressMenuId);
        if (HasFatalFailure()) return;
        Person::settle();
        // The agenda button shows the user page in its container; the menu's entry shows it as the menu's screen.
        auto page = std::dynamic_pointer_cast<UserPageViewController>(main->userPageViewController());
        if (!page) page = waitForScreen<UserPageViewController>(30);
        ASSERT_TRUE(page) << "the agenda button (or the menu's entry) opens the user page";
        auto pages = page->viewControllersArray();
        ASSERT_TRUE(pages && pages->size() == 3u) << "the history, the agenda and the targets";
        auto targets = std::dynamic_pointer_cast<TargetsUserReportsViewController>(pages->at(2));
        ASSERT_TRUE(targets);
        auto strip = page->topMenuView();
        ASSERT_TRUE(strip && strip->segmentedButtonsView());
        Person::tapView(strip->segmentedButtonsView()->getButtonForIndex(2));
        ASSERT_TRUE(Person::waitFor([&] { return targets->isViewLoaded() && !targets->shoulRefreshData(); }, 30))
            << "the page loads its targets";
        waitForIndicator(*targets);
        EXPECT_EQ(targets->hasTopContainer(), page->hasTopContainer()) << "as the user page sits";
        EXPECT_TRUE(targets->isOnline());
        EXPECT_EQ(targets->statusLabel()->text(), "Online");
        ASSERT_FALSE(targets->detailDataArray().empty()) << "the demo targets";
        ASSERT_TRUE(targets->footerObject());
        const std::size_t storeLines = targets->detailDataArray().size();
        shoot("t1-targets");

        const auto& users = page->usersSelectionViewMutableDictionary();
        if (phone) {
            EXPECT_TRUE(users.empty()) << "a phone's user page has no users choice";
        } else {
            ASSERT_TRUE(users.count(2));
            auto choice = std::dynamic_pointer_cast<UsersSelectionView>(users.at(2));
            ASSERT_TRUE(choice);
            EXPECT_EQ(choice->alpha(), 1);
            Person::tapView(choice->getButtonForIndex(0));
            Person::settle();
            EXPECT_EQ(targets->userFilter(), UsersFilterDelegate::kFilterJustMe);
            EXPECT_LT(targets->detailDataArray().size(), storeLines) << "a colleague's line goes";
            for (const auto& line : targets->detailDataArray()) EXPECT_EQ(line->targetUser(), demo.user);
            ASSERT_TRUE(targets->footerObject());
            EXPECT_EQ(targets->footerObject()->targetUser(), demo.user) << "the user's own total";
            shoot("t2-just-me");
            Person::tapView(choice->getButtonForIndex(1));
            Person::settle();
            EXPECT_EQ(targets->userFilter(), UsersFilterDelegate::kFilterStore);
            EXPECT_EQ(targets->detailDataArray().size(), storeLines);
        }

        // A line's button opens its daily figures.
        auto table = targets->tableView();
        ASSERT_TRUE(table);
        std::shared_ptr<TargetsUserReportsTableViewCell> line;
        for (const auto& cell : table->visibleCells()) {
            auto row = std::dynamic_pointer_cast<TargetsUserReportsTableViewCell>(cell);
            if (row && row->targetsObject() && row->targetsObject()->isSum() == 0) {
                line = row;
                break;
            }
        }
        ASSERT_TRUE(line) << "an ordinary line is shown";
        Person::tapView(line->moreInfoButton());
        Person::settle();
        ASSERT_TRUE(targets->indexPathForMoreButtonTapped()) << "the line opens";
        EXPECT_TRUE(line->isMoreInfoButtonSelected());
        shoot("t3-line-open");
    });
}

INSTANTIATE_TEST_SUITE_P(Devices, TargetsRoadProgramTest, ::testing::Values("tablet", "phone"));

}  // namespace ORVAN_TEST_FILE
}  // namespace
