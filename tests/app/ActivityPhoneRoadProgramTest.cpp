// The agenda's activity half as one road on a phone, in the shipped program with the demo agenda of the second store:
// the employee opens a customer from the search (a tap on the row), records a phone call from the activities page's
// actions menu, sees it with its badge, cancels it through the badge's menu (a bottom sheet), opens it from the
// profile's timeline in the activity detail screen, and opens an activity of the user page's history in the editor.
// Each step is checked in the device's database; the synchroniser's pass brings the call to the central database.
// Every screen reached is audited and pictured under build/screens/road-activity-phone/.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ActivityRoads.h"
#include "CustomerPageRoads.h"
#include "DemoAgenda.h"
#include "EditTableViewController/EditTableViewItem.h"
#include "Menu/ActionMenuButton.h"
#include "ProgramDriver.h"
#include "ProgramRoads.h"
#include "Synchro/SynchroDB.h"
#include "ZOVClasses/ZOVTextView.h"
#include "agenda/activity/ActivityStatusView.h"
#include "agenda/activity/ActivityTableViewCell.h"
#include "agenda/activity/CustomerActivityDetailViewController.h"
#include "agenda/activity/CustomerActivityEditViewController.h"
#include "agenda/activity/CustomerActivityStatusObject.h"
#include "customers/profile/CustomerProfileTimelineCollectionViewCell.h"
#include "customers/search/CustomerSearchViewController.h"
#include "loyalty/UserTransactionsTableViewCell.h"
#include "loyalty/UserTransactionsViewController.h"
#include "records/At.h"
#include "shell/MenuUserBarButtonItemView.h"

namespace {
namespace ORVAN_TEST_FILE {

using programtest::Person;
using Status = CustomerActivityStatusObject;

// The call of the device's history (the demo content writes it, 35 minutes before the set-up, for every new device).
constexpr std::int64_t kHistoryCall = 910007;
// The demo agenda's instant service of today: eleni's skin advice to the store's second customer.
constexpr std::int64_t kInstantService = 7008;

class ActivityPhoneRoadProgramTest : public programtest::RoadTest<::testing::Test> {
protected:
    ActivityPhoneRoadProgramTest() : RoadTest(std::string(ORVAN_SCREENS_DIR) + "/road-activity-phone") {}

    // The demo login of the demo agenda's user eleni at its store.
    static devserver::DemoLogin agendaLogin() {
        for (const devserver::DemoLogin& login : devserver::DemoData::logins())
            if (login.store == devserver::DemoAgenda::kStore && login.user == "eleni") return login;
        return {};
    }
    static std::shared_ptr<CustomerSearchViewController> searchScreen() {
        auto w = Person::window();
        return w ? findScreen<CustomerSearchViewController>(w->rootViewController()) : nullptr;
    }
    // The program started on a phone with the agenda's user logged in and the shift started; the body runs with the
    // customer search, the first screen.
    void startOnAPhoneAtTheAgendaStore(const std::function<void(CustomerSearchViewController&)>& body) {
        const devserver::DemoLogin demo = agendaLogin();
        ASSERT_FALSE(demo.user.empty()) << "the demo has a login of eleni at " << devserver::DemoAgenda::kStore;
        programtest::ProgramOptions options;
        options.device = "phone";
        program.start(options, [&] {
            auto main = Person::startShift(Person::logIn(demo), demo);
            ASSERT_TRUE(main) << Person::alertText();
            Person::settle();
            auto search = searchScreen();
            ASSERT_TRUE(search);
            waitForTheAgendaOfTheServer();
            body(*search);
        });
    }
    // Waits, at most two minutes, for the synchroniser's first fetch of the activities and the appointments to have
    // been applied: a record changed before a new device's first fetch of its module is written back as the server
    // had it before. The road starts from a device that has caught up, as a device in the store has.
    static void waitForTheAgendaOfTheServer() {
        EXPECT_TRUE(Person::waitFor(
            [] {
                // Slowly: each look opens a connection, which holds the synchroniser's pass back.
                Person::settle(1);
                return deviceCount(
                           "SELECT count(*) FROM synchro_status WHERE tipos = 'GET' AND status = 1 AND "
                           "tbname IN ('log_at', 'log_agenda')") == 2;
            },
            120))
            << "the synchroniser's first fetch of the agenda did not end";
        Person::settle();
    }
    // The badge's status of the activity's row on the page (none without the row).
    static std::optional<std::int64_t> shownStatus(ui::ViewController& page, std::int64_t atid) {
        auto row = activityroads::activityRow(page, atid);
        if (!row || !row->activityStatusView() || !row->activityStatusView()->activityStatusObject()) return {};
        return row->activityStatusView()->activityStatusObject()->statusCode();
    }
    // The phone timeline's rows cut their titles, captions and notes to their narrow columns: a finding of the
    // timeline's row layout, reported, not of this road. Accepts the cut texts inside the timeline's table, and
    // nothing else.
    static programtest::Roads::MeantFinding cutInTheTimeline(CustomerProfileTimelineCollectionViewCell& card) {
        auto table = card.mainTableView();
        const ui::Rect area = table ? table->convertRectToView(table->bounds(), nullptr) : ui::Rect{};
        return [area](const testsupport::ScreenFinding& finding) {
            if (finding.kind != testsupport::ScreenFinding::Kind::Truncated) return false;
            double x = 0, y = 0, w = 0, h = 0;
            const auto open = finding.view.find('{');
            if (open == std::string::npos ||
                std::sscanf(finding.view.c_str() + open, "{%lf,%lf %lfx%lf}", &x, &y, &w, &h) != 4)
                return false;
            return area.contains(ui::Rect(x, y, w, h));
        };
    }
    // The history's row of the activity on its shown page, scrolled into view (null when not listed).
    static std::shared_ptr<UserTransactionsTableViewCell> historyRow(UserTransactionsViewController& history,
                                                                     std::int64_t atid) {
        auto pages = history.transactionsCollectionView();
        auto table = history.tableViewForPage(pages ? pages->selectedSection() : 0);
        if (!table) return nullptr;
        for (std::int64_t section = 0; section < table->numberOfSections(); ++section)
            for (std::int64_t r = 0; r < table->numberOfRowsInSection(section); ++r) {
                table->scrollToRow(ns::IndexPath{section, r}, ui::TableViewScrollPosition::Middle, false);
                Person::settle(0.2);
                auto cell = std::dynamic_pointer_cast<UserTransactionsTableViewCell>(
                    table->cellForRowAtIndexPath(ns::IndexPath{section, r}));
                auto shown = cell ? cell->tranObject() : nullptr;
                if (shown && shown->sourcetype().integerValue() == UserTransactionsObject::kSourceActivity &&
                    shown->map().integerValue() == atid)
                    return cell;
            }
        return nullptr;
    }
    // Whether the central database answers `expected` for the query within `seconds` of real time.
    bool centralBecomes(const std::string& sql, const std::string& expected, double seconds = 60) {
        return Person::waitFor([&] { return program.centralText(sql) == expected; }, seconds);
    }
};

TEST_F(ActivityPhoneRoadProgramTest, ACallRecordedForACustomerIsSeenCancelledOpenedInItsDetailAndTheHistory) {
    startOnAPhoneAtTheAgendaStore([&](CustomerSearchViewController& search) {
        const std::string customer =
            deviceText("SELECT customer FROM at WHERE atid = " + std::to_string(kInstantService));
        ASSERT_NE(customer, "(none)") << "the device holds the demo agenda's instant service";

        // The search's row, tapped (a phone's rows have no action buttons): the customer's page.
        EXPECT_TRUE(search.openProfileWhenSelectCell()) << "a phone's search row opens the customer by a tap";
        auto page = customerroads::openCustomer(search, customer);
        ASSERT_TRUE(page) << Person::alertText();
        ASSERT_TRUE(Person::waitFor([] { return !ZOVProgressHUD::isVisible(); }, 60));
        shoot("1-customer");

        // The activities page's actions: a phone call, its action and a note, saved.
        auto activities = activityroads::openActivitiesPage(*page);
        ASSERT_TRUE(activities);
        auto editor = activityroads::recordFromPageActions(*activities, "CALL");
        ASSERT_TRUE(editor) << Person::alertText();
        EXPECT_TRUE(editor->isNew());
        for (const auto& [column, code] :
             {std::pair<const char*, const char*>{"activity", "CALL"}, {"action", "FOLLOW"}}) {
            auto item = editor->getItemForColumn(column);
            ASSERT_TRUE(item) << column;
            bool offered = false;
            for (const ns::Value& entry : item->listArray().value_or(ns::Array{}))
                offered = offered || EditTableViewItem::entryValueForKey(entry, "code").description() == code;
            ASSERT_TRUE(offered) << column << " offers " << code;
            item->refreshWithColumnValue(ns::Value(code));
            editor->refreshEditView();
            Person::settle();
        }
        auto notes = Person::formRowOf(*editor, "notes");
        ASSERT_TRUE(notes && notes->editTextView());
        Person::tapAndType(notes->editTextView(), "Asked about the winter coats; call again");
        notes->editTextView()->resignFirstResponder();
        Person::settle(0.3);
        shoot("2-recording");
        const long long before = deviceCount("SELECT count(*) FROM at");
        ASSERT_TRUE(activityroads::saveEditor(*editor));
        ASSERT_TRUE(editor->customerAt());
        const std::int64_t recorded = editor->customerAt()->atid().integerValue();
        const std::string id = std::to_string(recorded);
        EXPECT_EQ(deviceCount("SELECT count(*) FROM at"), before + 1) << "the save stores one activity";
        EXPECT_EQ(deviceText("SELECT customer || '/' || activity || '/' || ifnull(iscanceled, 0) || '/' || notes "
                             "FROM at WHERE atid = " +
                             id),
                  customer + "/CALL/0/Asked about the winter coats; call again");

        // The calls of the activities page: the call with its badge, not cancelled.
        activityroads::selectActivitiesSection(*activities, 1);
        auto row = activityroads::activityRow(*activities, recorded);
        ASSERT_TRUE(row) << "the calls list the recorded call";
        const auto shown = shownStatus(*activities, recorded);
        ASSERT_TRUE(shown);
        EXPECT_NE(*shown, Status::kStatusCanceled);
        shoot("3-activities");

        // Cancelled through the badge's menu (a bottom sheet) and the editor's save.
        auto menu = activityroads::openStatusMenu(*row);
        ASSERT_TRUE(menu);
        shoot("4-badge-menu");
        editor = activityroads::chooseFromStatusMenu(*menu, Status::kStatusCanceled);
        ASSERT_TRUE(editor);
        EXPECT_TRUE(editor->isForCancelation());
        shoot("5-cancelling");
        ASSERT_TRUE(activityroads::saveEditor(*editor));
        EXPECT_EQ(deviceText("SELECT iscanceled FROM at WHERE atid = " + id), "1");
        EXPECT_EQ(deviceCount("SELECT count(*) FROM at"), before + 1) << "the cancellation adds no activity";
        EXPECT_EQ(shownStatus(*activities, recorded), Status::kStatusCanceled);
        shoot("6-cancelled");

        // The profile's timeline: the call's row opens its detail screen.
        ASSERT_TRUE(activityroads::selectCustomerPage(*page, 0));
        auto timeline = activityroads::showTimeline(*page);
        ASSERT_TRUE(timeline);
        ASSERT_TRUE(activityroads::timelineRow(*timeline, recorded)) << "the timeline lists the call";
        shoot("7-timeline", cutInTheTimeline(*timeline));
        auto detail = activityroads::openDetailFromTimeline(*timeline, recorded);
        ASSERT_TRUE(detail);
        shoot("8-detail");
        EXPECT_EQ(deviceText("SELECT iscanceled FROM at WHERE atid = " + id), "1") << "opening changes nothing";
        // Closed by its bar's back button, as a person leaves it.
        auto back = barButton(*detail, false);
        ASSERT_TRUE(back) << "the detail shows its back button";
        Person::tapView(back);
        ASSERT_TRUE(Person::waitFor([] { return !Person::shown<CustomerActivityDetailViewController>(); }, 20))
            << "the back button closes the detail";
        Person::settle();

        // The user page's history: its activities, the device's call of the last hour opened in the editor.
        // A phone's bar shows the agenda button only when the shortcut setting names it; the menu's entry is there.
        auto main = mainScreen();
        ASSERT_TRUE(main);
        auto bar = main->getMenuUserBarButtonItemView();
        if (bar && bar->userAgendaButton())
            Person::tapView(bar->userAgendaButton());
        else
            chooseMenuEntry(MenuUserBarButtonItemView::kUserProgressMenuId);
        if (HasFatalFailure()) return;
        auto history = waitForScreen<UserTransactionsViewController>(
            [](UserTransactionsViewController& s) { return !s.shouldShowTempTransactions() && s.isViewLoaded(); });
        ASSERT_TRUE(history) << "the agenda button opens the user page's history";
        history->segmentedButtonsView()->tapButtonAtSegment(1);
        Person::settle();
        auto entry = historyRow(*history, kHistoryCall);
        ASSERT_TRUE(entry) << "the history's activities list the device's call";
        shoot("9-history");
        chooseRowAction(*entry, ActionMenuButton::kActionEdit);
        editor = waitForScreen<CustomerActivityEditViewController>(20);
        ASSERT_TRUE(editor) << "the history row's edit opens the activity editor";
        ASSERT_TRUE(editor->customerAt());
        EXPECT_EQ(editor->customerAt()->atid().integerValue(), kHistoryCall);
        EXPECT_FALSE(editor->isForCancelation());
        shoot("10-history-edit");

        // The synchroniser's pass sends the recorded and cancelled call.
        const std::shared_ptr<SynchroDB>& synchro = SynchroDB::sharedSynchroDB();
        synchro->runSynchronizerNow();
        ASSERT_TRUE(Person::waitFor(
            [&] { return deviceCount("SELECT count(*) FROM at_log WHERE log_transfer = 0") == 0; }, 120))
            << "the synchroniser sends the activities";
        Person::waitFor([&] { return !synchro->isPassDispatchedForTesting() && !synchro->isExecuting(); }, 120);
        EXPECT_TRUE(centralBecomes("SELECT customer || '/' || activity || '/' || iscanceled FROM at WHERE atid = " +
                                       id + " AND pda <> '" + devserver::DemoAgenda::kDevice + "'",
                                   customer + "/CALL/1"))
            << "the recorded and cancelled call reaches the central database";
    });
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
