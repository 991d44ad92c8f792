// Saving the personal recommendations: every group shown is saved by one save, a group's unsaved choice survives
// a switch to another group and back, and a save in which one group's write is refused writes no group, leaves
// the records as they were stored and the choice on screen, and a later save writes them all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RecommendationTestSupport.h"
#include "ns/NotificationCenter.h"
#include "records/PrTranMaster.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace recommendationtest;
using Keys = std::vector<std::string>;

class RecommendationSaveTest : public RecommendationTest {
protected:
    // The screen on group G1 with P1 chosen, then G2 with P6 chosen, then back on G1.
    std::shared_ptr<Screen> screenWithTwoGroupsChosen() {
        auto screen = shownScreen();
        if (!screen) return nullptr;
        screen->setSelectedGroup("G1");
        screen->selectRecommendedItemAtIndexPath(pathOfRecommended(*screen, "P1"));
        screen->setSelectedGroup("G2");
        screen->selectRecommendedItemAtIndexPath(pathOfRecommended(*screen, "P6"));
        screen->setSelectedGroup("G1");
        return screen;
    }
    int posted{0};
    std::shared_ptr<ns::Object> postedObject;
    void listen() {
        m_token = ns::NotificationCenter::defaultCenter().addObserver(
            Screen::kUpdateNotification, ns::Value(), [this](const ns::Notification& notification) {
                ++posted;
                postedObject = notification.object.isObject() ? notification.object.object() : nullptr;
            });
    }
    void TearDown() override {
        if (m_token) ns::NotificationCenter::defaultCenter().removeObserver(m_token);
        RecommendationTest::TearDown();
    }

private:
    ns::ObserverToken m_token;
};

TEST_F(RecommendationSaveTest, GroupsAToBAndBackKeepTheChoiceAndOneSaveWritesBoth) {
    listen();
    auto screen = screenWithTwoGroupsChosen();
    ASSERT_TRUE(screen);
    // Back on G1: its unsaved line is still chosen.
    EXPECT_EQ(codes(screen->selectionOfGroup("G1")->at("C1")), (Keys{"P1"}));
    EXPECT_EQ(screen->selectedPrGroupsArray().count(), 2u);
    EXPECT_EQ(screen->shouldSavePersonalRecommendationsForCustomer(), 1);
    EXPECT_EQ(storedLines(), (Keys{"G1/C1/P1/3", "G2/C1/P6/3"}));
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(postedObject, std::static_pointer_cast<ns::Object>(screen->prTranMasterDictionary().at("G1")));
    // Nothing changed since: nothing written, nothing posted.
    EXPECT_EQ(screen->shouldSavePersonalRecommendationsForCustomer(), 0);
    EXPECT_EQ(posted, 1);
    // Every line of a stored group taken away: its lines are deleted at the next save.
    screen->removeSelectedItemAtIndexPath(pathOfSelected(*screen, "P1"));
    EXPECT_EQ(screen->shouldSavePersonalRecommendationsForCustomer(), 1);
    EXPECT_EQ(storedLines(), (Keys{"G2/C1/P6/3"}));
}

TEST_F(RecommendationSaveTest, ARefusedGroupWritesNoGroupAndTheChoiceStaysForAnotherTry) {
    listen();
    // The second group's line is refused by the database.
    rawExecute(
        "CREATE TRIGGER refuse_p6 BEFORE INSERT ON pr_tran_detail WHEN NEW.item = 'P6' BEGIN "
        "SELECT RAISE(ABORT, 'refused'); END");
    auto screen = screenWithTwoGroupsChosen();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->shouldSavePersonalRecommendationsForCustomer(), -1);
    // Neither group was written, and the records do not believe they were.
    EXPECT_EQ(apptest::rawScalar("SELECT count(*) FROM pr_tran_master"), 0);
    EXPECT_TRUE(storedLines().empty());
    for (const char* group : {"G1", "G2"}) {
        EXPECT_TRUE(screen->prTranMasterDictionary().at(group)->isNew()) << group;
        for (const auto& line : PrGroupSelection(screen->selectionOfGroup(group)).allLines())
            EXPECT_TRUE(line->isNew()) << group;
    }
    // The failure was told and posted, and the choice is still on screen.
    ASSERT_FALSE(alerts->shown.empty());
    EXPECT_EQ(alerts->shown.back().title, "errorOnDatabase");
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(codes(screen->selectionOfGroup("G2")->at("C1")), (Keys{"P6"}));

    rawExecute("DROP TRIGGER refuse_p6");
    EXPECT_EQ(screen->shouldSavePersonalRecommendationsForCustomer(), 1);
    EXPECT_EQ(storedLines(), (Keys{"G1/C1/P1/3", "G2/C1/P6/3"}));
    EXPECT_EQ(apptest::rawScalar("SELECT count(*) FROM pr_tran_master"), 2);
}

TEST_F(RecommendationSaveTest, TheSaveButtonOfItsOwnScreenClosesOnlyAfterAWrite) {
    rawExecute("CREATE TRIGGER refuse_all BEFORE INSERT ON pr_tran_detail BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // The screen on its own navigation stack, presented: it has its own Cancel and Save buttons.
    auto screen = newScreen("PLAIN");
    ASSERT_TRUE(screen);
    screens.openWindow(testsupport::kScreenSkins[0], testsupport::kScreenForms[1]);
    auto host = ZOVViewController::create<ZOVViewController>();
    screens.showInWindow(host);
    host->presentViewController(ZOVNavigationController::createWithRoot(screen), false, nullptr);
    settle();
    screen->selectRecommendedItemAtIndexPath(pathOfRecommended(*screen, "P1"));
    screen->didDoneButtonTapped(nullptr);
    settle();
    EXPECT_TRUE(host->presentedViewController()) << "a refused save keeps the screen";
    rawExecute("DROP TRIGGER refuse_all");
    screen->didDoneButtonTapped(nullptr);
    settle();
    EXPECT_FALSE(host->presentedViewController());
    EXPECT_EQ(storedLines(), (Keys{"G1/C1/P1/3"}));
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
