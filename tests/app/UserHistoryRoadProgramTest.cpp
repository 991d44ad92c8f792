// The road to the user history in the shipped program, as `make run` shows it on a tablet: the user bar's agenda
// button opens the user page, whose first page is the history of the device in the store; a finalised sale's row
// menu cancels it (confirmed), the cancellation is logged for the server; an unfinished document shows on the history's
// badge button, which opens the unfinished-documents screen. Every screen reached is audited and pictured under
// build/screens/road-history/.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "Menu/ActionMenuButton.h"
#include "ModelDataPicker/ModelDataPickerObject.h"
#include "ModelDataPicker/ModelDataPickerTableViewController.h"
#include "ModelDataPicker/SearchClasses/SearchTableView.h"
#include "ProgramDriver.h"
#include "ProgramRoads.h"
#include "ScreenAudit.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVLabel.h"
#include "agenda/activity/CustomerActivityEditViewController.h"
#include "loyalty/UserTransactionsTableViewCell.h"
#include "loyalty/UserTransactionsViewController.h"
#include "orm/AppDBConnection.h"
#include "orm/NEBDbConnection.h"
#include "records/At.h"
#include "shell/MenuUserBarButtonItemView.h"
#include "shell/UserPageViewController.h"
#include "ui/GraphicsContext.h"
#include "ui/ImageRenderer.h"

namespace {
namespace ORVAN_TEST_FILE {

using programtest::Person;

// The demo's finalised sale of the device's history (written for every new device in the demo login's store).
constexpr std::int64_t kDemoSale = 910001;
constexpr const char* kHistoryStore = "ST04";
// The demo's call of the device's history, linked to the finalised sale.
constexpr std::int64_t kDemoCall = 910007;

class UserHistoryRoadProgramTest : public programtest::RoadTest<::testing::Test> {
protected:
    UserHistoryRoadProgramTest() : RoadTest(std::string(ORVAN_SCREENS_DIR) + "/road-history") {}

    // The row of the entry on the history's shown page (scrolled into view); null when it is not listed.
    static std::shared_ptr<UserTransactionsTableViewCell> historyRow(UserTransactionsViewController& history,
                                                                     std::int64_t source, std::int64_t map) {
        auto pages = history.transactionsCollectionView();
        auto table = history.tableViewForPage(pages ? pages->selectedSection() : 0);
        if (!table) return nullptr;
        for (std::int64_t section = 0; section < table->numberOfSections(); ++section)
            for (std::int64_t row = 0; row < table->numberOfRowsInSection(section); ++row) {
                table->scrollToRow(ns::IndexPath{section, row}, ui::TableViewScrollPosition::Middle, false);
                Person::settle(0.2);
                auto cell = std::dynamic_pointer_cast<UserTransactionsTableViewCell>(
                    table->cellForRowAtIndexPath(ns::IndexPath{section, row}));
                auto entry = cell ? cell->tranObject() : nullptr;
                if (entry && entry->sourcetype().integerValue() == source && entry->map().integerValue() == map)
                    return cell;
            }
        return nullptr;
    }
    static void deviceExecute(const std::string& sql) {
        auto connection = AppDBConnection::sharedDBConnection().connectionWithError(nullptr);
        ASSERT_TRUE(connection);
        connection->execute(sql);
        AppDBConnection::sharedDBConnection().closeConnection(connection);
    }

    // The demo login of the history's store.
    static devserver::DemoLogin historyLogin() {
        devserver::DemoLogin demo;
        for (const devserver::DemoLogin& login : devserver::DemoData::logins())
            if (login.store == kHistoryStore) demo = login;
        return demo;
    }
    // The history's row of the entry, with the period widened to two days back when today's does not list it
    // (the demo's entries are of the last hours).
    static std::shared_ptr<UserTransactionsTableViewCell> historyRowOfRecentEntry(
        UserTransactionsViewController& history, std::int64_t source, std::int64_t map) {
        auto row = historyRow(history, source, map);
        if (row) return row;
        history.setDatesArray(std::make_pair(ns::Date::now().addingTimeInterval(-2 * 86400), ns::Date::now()));
        Person::settle();
        return historyRow(history, source, map);
    }
    // The user bar's agenda button tapped: the user page, whose first page is the history (null with a failure).
    static std::shared_ptr<UserTransactionsViewController> openHistory(AppMainViewController& main) {
        auto bar = main.getMenuUserBarButtonItemView();
        EXPECT_TRUE(bar && bar->userAgendaButton());
        if (!bar || !bar->userAgendaButton()) return nullptr;
        Person::tapView(bar->userAgendaButton());
        EXPECT_TRUE(waitForScreen<UserPageViewController>()) << "the agenda button opens the user page";
        auto history = waitForScreen<UserTransactionsViewController>(
            [](UserTransactionsViewController& s) { return !s.shouldShowTempTransactions() && s.isViewLoaded(); });
        EXPECT_TRUE(history) << "the user page shows the history";
        if (history) {
            EXPECT_FALSE(history->fetchError()) << *history->fetchError();
        }
        return history;
    }
};

TEST_F(UserHistoryRoadProgramTest, AFinalisedSaleIsFoundInTheHistoryAndCancelled) {
    devserver::DemoLogin demo;
    for (const devserver::DemoLogin& login : devserver::DemoData::logins())
        if (login.store == kHistoryStore) demo = login;
    ASSERT_FALSE(demo.user.empty()) << "the demo has a login of " << kHistoryStore;
    programtest::ProgramOptions options;
    options.device = "tablet";
    program.start(options, [&] {
        auto main = Person::startShift(Person::logIn(demo), demo);
        ASSERT_TRUE(main) << Person::alertText();
        Person::settle();

        // The user bar's agenda button opens the user page; its first page is the history.
        auto bar = main->getMenuUserBarButtonItemView();
        ASSERT_TRUE(bar && bar->userAgendaButton());
        Person::tapView(bar->userAgendaButton());
        auto page = waitForScreen<UserPageViewController>();
        ASSERT_TRUE(page) << "the agenda button opens the user page";
        auto history = waitForScreen<UserTransactionsViewController>(
            [](UserTransactionsViewController& s) { return !s.shouldShowTempTransactions() && s.isViewLoaded(); });
        ASSERT_TRUE(history) << "the user page shows the history";
        ASSERT_FALSE(history->fetchError()) << *history->fetchError();
        // The demo's entries are of the last hours: today's (and, near midnight, yesterday's) period lists them.
        auto sale = historyRow(*history, 1, kDemoSale);
        if (!sale) {
            history->setDatesArray(std::make_pair(ns::Date::now().addingTimeInterval(-2 * 86400), ns::Date::now()));
            Person::settle();
            sale = historyRow(*history, 1, kDemoSale);
        }
        ASSERT_TRUE(sale) << "the history lists the demo's finalised sale";
        shoot("history");

        // Its menu: view and cancel. Cancel, confirmed.
        chooseRowAction(*sale, ActionMenuButton::kActionCancel);
        ASSERT_TRUE(Person::alert()) << "a cancellation asks first";
        shoot("cancel-question");
        ASSERT_TRUE(Person::answerAlert("buttonYes"));
        Person::settle();
        EXPECT_FALSE(Person::alert()) << Person::alertText();
        EXPECT_EQ(deviceText("SELECT canceled FROM dt WHERE map = " + std::to_string(kDemoSale)), "1");
        auto cancelled = historyRow(*history, 1, kDemoSale);
        ASSERT_TRUE(cancelled);
        EXPECT_EQ(cancelled->tranObject()->canceled().integerValue(), 1);
        shoot("history-cancelled");
        // The cancellation waits in the change log for the synchroniser's next pass (the sending itself is the
        // end-to-end test's part).
        EXPECT_NE(deviceText("SELECT count(*) FROM dt_log WHERE map = " + std::to_string(kDemoSale) +
                             " AND log_action = 'UPDATE'"),
                  "0");

        // An unfinished document of the device shows on the badge button, which opens its screen.
        deviceExecute(
            "INSERT INTO dt_temp (map, pda, store, iuser, doccode, customer, curdate, canceled, status) "
            "SELECT 1, pda, store, iuser, 'RS', customer, curdate, 0, 0 FROM dt WHERE map = " +
            std::to_string(kDemoSale));
        history->refreshTableViewData();
        Person::settle();
        auto badgeButton = history->customerDtTempsButton();
        ASSERT_TRUE(badgeButton);
        EXPECT_EQ(badgeButton->alpha(), 1);
        ASSERT_TRUE(history->customerDtTempsBadgeLabel());
        EXPECT_EQ(history->customerDtTempsBadgeLabel()->text(), "1");
        Person::tapView(badgeButton);
        auto temps = waitForScreen<UserTransactionsViewController>(
            [](UserTransactionsViewController& s) { return s.shouldShowTempTransactions(); });
        ASSERT_TRUE(temps) << "the badge button opens the unfinished documents";
        Person::settle();
        EXPECT_TRUE(historyRow(*temps, 9, 1));
        shoot("unfinished");
    });
}

TEST_F(UserHistoryRoadProgramTest, AnActivityOfTheHistoryOpensInTheEditorAndIsCancelledThere) {
    const devserver::DemoLogin demo = historyLogin();
    ASSERT_FALSE(demo.user.empty()) << "the demo has a login of " << kHistoryStore;
    programtest::ProgramOptions options;
    options.device = "tablet";
    program.start(options, [&] {
        auto main = Person::startShift(Person::logIn(demo), demo);
        ASSERT_TRUE(main) << Person::alertText();
        Person::settle();
        auto history = openHistory(*main);
        ASSERT_TRUE(history);
        history->segmentedButtonsView()->tapButtonAtSegment(1);
        Person::settle();
        auto call = historyRowOfRecentEntry(*history, UserTransactionsObject::kSourceActivity, kDemoCall);
        ASSERT_TRUE(call) << "the activities page lists the demo's call";
        shoot("activities");

        // Its menu's edit opens the call in the activity editor; the editor's cancel leaves it unchanged.
        chooseRowAction(*call, ActionMenuButton::kActionEdit);
        auto editor = waitForScreen<CustomerActivityEditViewController>(20);
        ASSERT_TRUE(editor) << "edit opens the activity editor";
        Person::settle();
        EXPECT_FALSE(editor->isForCancelation());
        EXPECT_EQ(editor->customerAt()->atid().integerValue(), kDemoCall);
        shoot("activity-edit");
        Person::tapView(barButton(*editor, false));
        Person::waitFor([&] { return !Person::shown<CustomerActivityEditViewController>(); }, 20);
        Person::settle();
        ASSERT_FALSE(Person::shown<CustomerActivityEditViewController>()) << "the editor's cancel closes it";

        // Its menu's cancel opens the editor's cancellation, whose save cancels the call.
        call = historyRowOfRecentEntry(*history, UserTransactionsObject::kSourceActivity, kDemoCall);
        ASSERT_TRUE(call);
        chooseRowAction(*call, ActionMenuButton::kActionCancel);
        editor = waitForScreen<CustomerActivityEditViewController>(20);
        ASSERT_TRUE(editor) << "cancel opens the activity editor";
        Person::settle();
        EXPECT_TRUE(editor->isForCancelation());
        shoot("activity-cancel");
        Person::tapView(barButton(*editor, true));
        Person::waitFor([&] { return !Person::shown<CustomerActivityEditViewController>() || Person::alert(); }, 20);
        Person::settle();
        ASSERT_FALSE(Person::alert()) << Person::alertText();
        EXPECT_EQ(deviceText("SELECT iscanceled FROM at WHERE atid = " + std::to_string(kDemoCall)), "1");
        shoot("activity-cancelled");
    });
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
