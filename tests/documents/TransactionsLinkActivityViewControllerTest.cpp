// The activity links of a sale over a real database: the customer's activities linked through the selection list's
// choice (the same set changes nothing, an empty choice unlinks every existing one and keeps the new ones), a new
// activity handed back by the activity editor (added once), unlinking and deleting by the rows' swipe action, the
// list's order and the form row's texts, a finalised sale shown read-only, and the buttons offered. Nothing is
// written to the database here. The list is drawn in both skins at tablet size and held to the audit.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DocumentsTestSupport.h"
#include "ScreenAudit.h"
#include "ScreenForms.h"
#include "SlideMenu/SlideMenuView.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVTableView.h"
#include "documents/TransactionsActivityEditScreenInterface.h"
#include "documents/TransactionsLinkActivityTableViewCell.h"
#include "documents/TransactionsLinkActivityViewController.h"
#include "ns/Clock.h"
#include "records/At.h"
#include "ui/ContextualAction.h"
#include "ui/SwipeActionsConfiguration.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace documentstest;
using ns::Value;

namespace {

using Ats = TransactionsLinkActivityViewController::Ats;

class TransactionsLinkActivityTest : public DocumentsTest {
protected:
    void SetUp() override {
        DocumentsTest::SetUp();
        useScreenResources();
        testsupport::selectLanguage("en");
        // A message and an instant service type, an action; three activities of the customer.
        apptest::rawExecute(
            "INSERT INTO activity (code, descr, type, type_group) VALUES ('MSG', 'Message', 4, 3), "
            "('SRV', 'Instant service', 3, 4), ('AAA', 'Another message', 5, 3);"
            "INSERT INTO action (code, descr) VALUES ('WELC', 'Welcome O''Brien');"
            "INSERT INTO at (atid, pda, store, customer, activity, action, start, iscanceled) VALUES "
            "(1, 'PDA-A1', 'S1', 'C1', 'MSG', 'WELC', '2026-01-01 10:00:00', 0), "
            "(2, 'PDA-A1', 'S1', 'C1', 'SRV', NULL, '2026-01-01 11:30:00', 0), "
            "(3, 'PDA-A1', 'S1', 'C1', 'AAA', NULL, '2026-01-01 10:00:00', 0)");
    }
    void TearDown() override {
        screens.TearDown();
        DocumentsTest::TearDown();
    }
    static std::shared_ptr<At> activity(std::int64_t atid) { return At::initWithAtid(atid, "PDA-A1"); }
    std::shared_ptr<TransactionsObject> sale() {
        auto engine = newEngine();
        engine->createTransactionWithDocCode(kSale, customer(kCustomer));
        return engine;
    }
    // The screen for the engine with the given linkable activities, shown on a tablet.
    std::shared_ptr<TransactionsLinkActivityViewController> show(const std::shared_ptr<TransactionsObject>& engine,
                                                                 const Ats& unlinked,
                                                                 const char* skin = testsupport::kScreenSkins[0]) {
        auto screen = TransactionsLinkActivityViewController::newViewController();
        screen->setTranObject(engine);
        screen->setUnLinkedActivitiesArray(unlinked);
        screens.openWindow(skin, testsupport::kScreenForms[1]);
        screens.showInWindow(ZOVNavigationController::createWithRoot(screen));
        settle();
        return screen;
    }
    void settle() {
        for (int i = 0; i < 3; ++i) {
            clock->advance(0.5);
            screens.pump();
            if (screens.window) screens.window->layoutIfNeeded();
        }
    }
    static std::vector<std::int64_t> atids(const Ats& list) {
        std::vector<std::int64_t> ids;
        for (const auto& at : list) ids.push_back(at->isNew() ? -1 : at->atid().integerValue());
        return ids;
    }
    static std::vector<std::int64_t> engineAtids(const TransactionsObject& engine) {
        return atids(engine.atModelsArray().value_or(Ats{}));
    }
    std::shared_ptr<TransactionsLinkActivityTableViewCell> row(TransactionsLinkActivityViewController& screen,
                                                               std::int64_t index) {
        auto table = screen.activityTableView();
        table->layoutIfNeeded();
        return std::dynamic_pointer_cast<TransactionsLinkActivityTableViewCell>(
            table->cellForRowAtIndexPath(ns::IndexPath::forRow(index, 0)));
    }
    std::string swipeTitle(TransactionsLinkActivityViewController& screen, std::int64_t index) {
        auto swipe = screen.tableViewTrailingSwipeActionsConfigurationForRowAtIndexPath(
            *screen.activityTableView(), ns::IndexPath::forRow(index, 0));
        return swipe && !swipe->actions().empty() ? swipe->actions().front()->title().value_or("") : "<none>";
    }
    static std::shared_ptr<At> newActivity() {
        auto at = std::make_shared<At>();
        at->initWithDefaultValues();
        at->setActivity(Value("SRV"));
        at->setStart(Value(ns::Date::fromTimeIntervalSince1970(0)));
        return at;
    }

    testsupport::ScreenWindow screens{"documents"};
    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
};

}  // namespace

// The selection list's choice replaces the linked existing activities: newest first, then by the type's
// description; the same set again changes nothing; a smaller choice unlinks the rest; nothing chosen unlinks every
// existing activity and keeps a new one. The form row's texts follow the list.
TEST_F(TransactionsLinkActivityTest, TheChosenActivitiesReplaceTheLinkedExistingOnes) {
    auto engine = sale();
    auto screen = show(engine, {activity(1), activity(2), activity(3)});
    EXPECT_TRUE(screen->linkMenuView()) << "activities to link: the link button is offered";
    EXPECT_EQ(screen->displayValue(), Value());
    EXPECT_EQ(screen->appliedValue(), Value());

    screen->applySelectedActivities({activity(1), activity(3), activity(2)});
    EXPECT_EQ(atids(screen->selectedActivitiesMutableArray()), (std::vector<std::int64_t>{2, 3, 1}))
        << "11:30 first; at 10:00 \"Another message\" before \"Message\"";
    EXPECT_EQ(engineAtids(*engine).size(), 3u);
    EXPECT_EQ(screen->appliedValue(), Value("2,3,1"));
    EXPECT_EQ(screen->displayValue(), Value("[11:30, Instant service] [10:00, Another message] "
                                            "[10:00, Message, Welcome O'Brien] "));

    const auto same = screen->selectedActivitiesMutableArray();
    recorder->events.clear();
    screen->applySelectedActivities(same);
    EXPECT_TRUE(recorder->events.empty()) << "the same set changes nothing";

    screen->addReturnedActivities({Value(newActivity())});
    screen->applySelectedActivities({same[0]});
    EXPECT_EQ(atids(screen->selectedActivitiesMutableArray()), (std::vector<std::int64_t>{2, -1}));
    screen->applySelectedActivities({});
    EXPECT_EQ(atids(screen->selectedActivitiesMutableArray()), (std::vector<std::int64_t>{-1}));
    EXPECT_EQ(engineAtids(*engine), (std::vector<std::int64_t>{-1}));
    EXPECT_EQ(count("at"), 3) << "nothing is written here";
}

// A new activity from the editor is added once; its swipe action deletes it ("Delete"), an existing one's unlinks it
// ("Unlink"); both leave the list and the engine and nothing is written. A new row is coloured as new, an existing
// one as existing.
TEST_F(TransactionsLinkActivityTest, NewActivitiesAreAddedOnceAndRowsSwipeAway) {
    auto engine = sale();
    auto screen = show(engine, {activity(1)});
    screen->applySelectedActivities({activity(1)});
    auto fresh = newActivity();
    screen->addReturnedActivities({Value("not an activity"), Value(fresh)});
    screen->addReturnedActivities({Value(fresh)});
    screen->addReturnedActivities({});
    EXPECT_EQ(atids(screen->selectedActivitiesMutableArray()), (std::vector<std::int64_t>{1, -1}));
    settle();
    EXPECT_EQ(row(*screen, 0)->coloredAsNew(), false);
    EXPECT_EQ(row(*screen, 1)->coloredAsNew(), true);
    EXPECT_TRUE(row(*screen, 0)->sourceImageView());
    EXPECT_EQ(swipeTitle(*screen, 0), "Unlink");
    EXPECT_EQ(swipeTitle(*screen, 1), "Delete");

    screen->removeActivityAtIndexPath(ns::IndexPath::forRow(1, 0));
    screen->removeActivityAtIndexPath(ns::IndexPath::forRow(0, 0));
    settle();
    EXPECT_TRUE(screen->selectedActivitiesMutableArray().empty());
    EXPECT_TRUE(engineAtids(*engine).empty());
    EXPECT_EQ(screen->activityTableView()->numberOfRowsInSection(0), 0);
    EXPECT_EQ(count("at"), 3);
}

// Without activities to link only the add button is offered; a finalised sale lists its linked activities without
// buttons, swipe actions, source icon or colouring.
TEST_F(TransactionsLinkActivityTest, ButtonsFollowTheDocument) {
    auto open = show(sale(), {});
    EXPECT_TRUE(open->addMenuView());
    EXPECT_FALSE(open->linkMenuView());

    apptest::rawExecute(
        "INSERT INTO dt (map, pda, store, iuser, doccode, customer, insdate, status, canceled) VALUES "
        "(500, 'PDA-A1', 'S1', 'U1', 'RS', 'C1', '2026-01-01 00:00:00', 1, 0);"
        "UPDATE at SET map = 500, pdasales = 'PDA-A1' WHERE atid = 1");
    auto finalised = newEngine();
    finalised->loadTransaction(Dt::initWithMap(Value(500), Value("PDA-A1")));
    auto screen = show(finalised, {});
    EXPECT_FALSE(screen->addMenuView());
    EXPECT_FALSE(screen->linkMenuView());
    EXPECT_FALSE(screen->bottomContainerView() && screen->bottomContainerView()->superview());
    ASSERT_EQ(atids(screen->selectedActivitiesMutableArray()), (std::vector<std::int64_t>{1}));
    EXPECT_FALSE(screen->tableViewCanEditRowAtIndexPath(*screen->activityTableView(), ns::IndexPath::forRow(0, 0)));
    EXPECT_EQ(swipeTitle(*screen, 0), "<none>");
    auto cell = row(*screen, 0);
    ASSERT_TRUE(cell);
    EXPECT_TRUE(cell->loadAsList());
    EXPECT_FALSE(cell->sourceImageView());
    EXPECT_EQ(cell->coloredAsNew(), std::nullopt);
    EXPECT_EQ(cell->activityLabel()->text(), "Message");
}

// The list with an existing and a new activity, in both skins at tablet size, held to the audit.
TEST_F(TransactionsLinkActivityTest, TheListInBothSkins) {
    for (const char* skin : testsupport::kScreenSkins) {
        auto screen = show(sale(), {activity(1), activity(2)}, skin);
        screen->applySelectedActivities({activity(1), activity(2)});
        screen->addReturnedActivities({Value(newActivity())});
        settle();
        const std::string name = std::string(skin) + "-tablet-link-activities";
        const auto report = screens.shoot(name);
        EXPECT_TRUE(report.isClean()) << name << "\n" << report.summary();
    }
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
