// The road to a new mini-campaign in the shipped program, on a tablet and on a phone: the second store's user opens
// Campaigns from the side menu, taps the list's add button, picks the demo's brand evening campaign in the form,
// chooses a club, a period and a consultation answer, and runs it against the development web service; the form
// closes, the new transaction heads the list, and the master with its customer rows and the consultation's criterion
// row is on the device. The list then opens the new transaction's customers (the status segments on a tablet, the
// list on a phone): a customer's status badge records the campaign's call, which writes the row's status, activity
// and contact way and reaches the central database with the new master and its rows; on a tablet the row's history
// and contact panels open and its notes are saved; on a phone the row opens its detail screen, whose badge records
// the call. Every screen reached is audited and pictured under build/screens/road-mini-campaigns/.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "ActivityRoads.h"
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
#include "Synchro/SynchroDB.h"
#include "TextView/TextViewViewController.h"
#include "ViewClasses/SegmentedButtonsView.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVProgressHUD.h"
#include "ZOVClasses/ZOVTableView.h"
#include "agenda/activity/ActivityStatusView.h"
#include "agenda/activity/CustomerActivityEditViewController.h"
#include "campaigns/CampaignAddEditViewController.h"
#include "campaigns/CampaignTranDetailActivityTableViewCell.h"
#include "campaigns/CampaignTranDetailCollectionViewCell.h"
#include "campaigns/CampaignTranDetailMBViewController.h"
#include "campaigns/CampaignTranDetailViewController.h"
#include "campaigns/CampaignTranDetailViewMBViewController.h"
#include "campaigns/CampaignTranMasterViewController.h"
#include "campaigns/CampaignTranObject.h"
#include "campaigns/CampaignTranTableViewCell.h"
#include "criteria/CriteriaTableViewCell.h"
#include "criteria/Criterio.h"
#include "criteria/ModelTableViewCellActionView.h"
#include "recommendations/CustomerCategoriesViewController.h"
#include "records/Campaign.h"
#include "records/CampaignTranDetail.h"
#include "records/CampaignTranMaster.h"
#include "records/Club.h"
#include "records/RecordValues.h"

namespace {
namespace ORVAN_TEST_FILE {

using devserver::DemoMiniCampaigns;
using programtest::Person;
using Form = CampaignAddEditViewController;
using List = CampaignTranMasterViewController;
using Row = CampaignTranTableViewCell;

// The fixture's parameter is the device's name, and one test body serves each device. The helpers
// come in two kinds: void ones use ASSERT, which leaves only the helper itself, so the test goes
// on and asserts the screen it expects next; those that return a pointer give nullptr, and the
// caller asserts on it. The person's taps go through Person and are followed by a settle, since
// the next lookup reads whatever screen is then shown.
class MiniCampaignRoadProgramTest : public programtest::RoadTest<::testing::TestWithParam<const char*>> {
protected:
    MiniCampaignRoadProgramTest() : RoadTest(std::string(ORVAN_SCREENS_DIR) + "/road-mini-campaigns") {}

    // The list's add button: the footer's on tablets, the floating add menu on phones.
    static void tapAdd(List& list) {
        // The presence of the add menu chooses the path, not the test's parameter: a list without
        // one is searched for its footer button.
        if (auto menu = list.addButtonView()) {
            ASSERT_TRUE(menu->actionButton());
            Person::tapView(menu->actionButton());
            Person::settle();
            // The first tap may already have brought the form up. Only when no form is found in
            // the window's controllers is the menu taken as open and its first entry tapped.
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
        // A hidden view ends the search for its whole subtree, so a button that the person could
        // not see is not returned.
        if (!view || view->isHidden()) return nullptr;
        // The search goes depth first and matches on the action's key, not on a caption. A match
        // whose button is null counts as not found one level up, and the siblings are still
        // searched.
        if (auto action = std::dynamic_pointer_cast<ModelTableViewCellActionView>(view);
            action && action->actionType() == List::kAddButtonKey)
            return action->actionViewButton();
        for (const auto& sub : view->subviews())
            if (auto found = addButton(sub)) return found;
        return nullptr;
    }
    // The form's row of the criterion, scrolled into view.
    static std::shared_ptr<CriteriaTableViewCell> rowOf(Form& form, const std::string& column) {
        // The criteria array and the form's table run in step: the criterion's index is its row in
        // section 0.
        const auto& criteria = *form.criteriaMutableArray();
        auto table = form.criteriaTableView();
        // Without a table the loop does not run, and the caller gets nullptr just as for an
        // unknown column.
        for (std::size_t i = 0; table && i < criteria.size(); ++i) {
            if (criteria[i]->columnName() != column) continue;
            const auto path = ns::IndexPath::forRow(static_cast<std::int64_t>(i), 0);
            // The row is brought to the middle and given a moment to settle before its cell is
            // asked for, so the tap that follows lands on a cell that is on screen.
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
        // ASSERT cannot be used in a function that returns a value, so the failure is recorded
        // with the column's name and nullptr is returned for the caller to assert on.
        EXPECT_TRUE(row) << column;
        if (!row) return nullptr;
        Person::tapView(row);
        Person::settle();
        auto nav = form.navigationController();
        // The picker is whatever now tops the form's own navigation stack. If the tap pushed
        // nothing, or a screen of another class, the cast gives nullptr and the check below names
        // the column.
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
            // The record is found by its code and not by a fixed position, so the order of the
            // list does not matter. Entries that are not model records are passed over.
            if (!record || textOf(record->valueForKey("code")) != code) continue;
            // The braces take the section first and the row second, the reverse of forRow: the
            // record at index 3 is IndexPath{0, 3}, the same as forRow(3, 0).
            const auto path = ns::IndexPath{0, static_cast<std::int64_t>(i)};
            table->scrollToRow(path, ui::TableViewScrollPosition::Middle, false);
            Person::settle(0.3);
            Person::tapView(table->cellForRowAtIndexPath(path));
            Person::settle();
            // The choice closes the list, so the loop must end here and not read the rows again.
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
            // The first ready-made period is taken. With a custom period at row 0 and a ready-made
            // one at row 1, row 1 is scrolled to and returned; entries that are no period at all
            // are skipped too.
            if (!period || period->isCustomPeriod()) continue;
            const auto path = ns::IndexPath::forRow(static_cast<std::int64_t>(row), 0);
            table->scrollToRow(path, ui::TableViewScrollPosition::Middle, false);
            Person::settle(0.3);
            // The row is returned untapped: the caller checks it and taps it, and a null result
            // means that the section offers no ready-made period.
            return table->cellForRowAtIndexPath(path);
        }
        return nullptr;
    }
    // The badge tapped, its first contact way (the call) and that way's first activity (the campaign's call)
    // chosen, and the activity editor that opens saved.
    void recordCallThroughBadge(const std::shared_ptr<ui::View>& badge, const std::string& picture) {
        ASSERT_TRUE(badge);
        Person::tapView(badge);
        Person::settle();
        auto menu = std::dynamic_pointer_cast<ModelDataPickerTableViewController>(topScreen());
        ASSERT_TRUE(menu && menu->modelDataTableView()) << "the badge opens its menu";
        // The count is checked before the tap because the entry is then chosen by position: row 0
        // stands for the call only while the menu has the expected entries.
        ASSERT_EQ(menu->modelDataTableView()->numberOfRowsInSection(0), 2) << "the call and the e-mail";
        // The prefix keeps the pictures of the two devices' steps apart: "m7" gives
        // m7-status-menu, m7-status-menu-call and m7-editor.
        shoot(picture + "-status-menu");
        Person::tapView(menu->modelDataTableView()->cellForRowAtIndexPath(ns::IndexPath{0, 0}));
        Person::settle();
        // The call's activities, pushed in the sheet's own navigation.
        std::shared_ptr<ModelDataPickerTableViewController> calls;
        // The wait's own result is not used. The lambda leaves the last screen it saw in calls,
        // and the assertion after it repeats the condition, so a timeout fails there.
        Person::waitFor(
            [&] {
                auto nav = menu->navigationController();
                calls = std::dynamic_pointer_cast<ModelDataPickerTableViewController>(nav ? nav->topViewController()
                                                                                          : topScreen());
                // The menu and the list of activities are of the same class, so the cast alone
                // would accept the menu before the push has happened; only the comparison tells
                // them apart.
                return calls && calls != menu;
            },
            5);
        ASSERT_TRUE(calls && calls != menu && calls->modelDataTableView()) << "the call offers its activities";
        EXPECT_EQ(calls->modelDataTableView()->numberOfRowsInSection(0), 3) << "the call, the follow-up, the refusal";
        shoot(picture + "-status-menu-call");
        Person::tapView(calls->modelDataTableView()->cellForRowAtIndexPath(ns::IndexPath{0, 0}));
        Person::settle();
        // The editor is a screen of its own class, searched for with a longer wait, since it opens
        // only after the activity has been chosen.
        auto editor = waitForScreen<CustomerActivityEditViewController>(20);
        ASSERT_TRUE(editor) << "the call opens the activity editor";
        shoot(picture + "-editor");
        ASSERT_TRUE(activityroads::saveEditor(*editor));
    }
    // The row's status, activity and contact way, on the device or on the central database.
    static std::string lineSql(const CampaignTranMaster& master, const std::string& customer) {
        // The three columns are joined into one text, so that a single comparison covers them: an
        // untouched row with null columns reads "0 - -", a recorded call "1 CALL 1". The ifnull is
        // needed because joining a NULL makes the whole text NULL. Map, pda and customer together
        // pick the row.
        return "SELECT status || ' ' || ifnull(activity, '-') || ' ' || ifnull(contact_way, '-') FROM "
               "campaign_tran_detail WHERE map = " +
               textOf(master.map()) + " AND pda = '" + textOf(master.pda()) + "' AND customer = '" + customer + "'";
    }
    bool centralBecomes(const std::string& sql, const std::string& expected, double seconds = 120) {
        // The central database is asked again until the text matches exactly or the time runs out,
        // because the synchronizer's work is not finished when the call that starts it returns to
        // the test.
        return Person::waitFor([&] { return program.centralText(sql) == expected; }, seconds);
    }
    static std::shared_ptr<Row> firstRow(CampaignTranDetailViewController& screen) {
        // The row is looked up anew on the page of the section selected at that moment. No page,
        // no table or an empty table gives nullptr, so callers assert before using it.
        auto page = screen.pageAtSection(screen.selectedSection());
        auto table = page ? page->mainTableView() : nullptr;
        if (!table || table->numberOfRowsInSection(0) == 0) return nullptr;
        return std::dynamic_pointer_cast<Row>(table->cellForRowAtIndexPath(ns::IndexPath::forRow(0, 0)));
    }
    void workThroughOnTablet(const CampaignTranMaster& master);
    void workThroughOnPhone(const CampaignTranMaster& master);
    static bool searched(List& list, std::size_t rows) {
        // Both conditions must hold at once: the row count may already be right while the progress
        // view still covers the list and would be in the way of the next tap.
        return Person::waitFor(
            [&] { return list.searchResultsMutableArray().size() == rows && !ZOVProgressHUD::isVisible(); }, 60);
    }
};

TEST_P(MiniCampaignRoadProgramTest, AUserRunsAMiniCampaignForAClubAPeriodAndAConsultationAnswer) {
    const devserver::DemoLogin demo = programtest::Program::demoLogin(2);
    // The road relies on the demo's campaigns, which belong to one store; a change in the order of
    // the demo logins stops the test here and not at some later, less clear step.
    ASSERT_EQ(demo.store, devserver::DemoCampaigns::kStore);
    programtest::ProgramOptions options;
    options.device = GetParam();
    // The whole road runs inside this lambda, so a failed ASSERT in it leaves the lambda and not
    // the test function.
    program.start(options, [&] {
        auto main = Person::startShift(Person::logIn(demo), demo);
        ASSERT_TRUE(main) << Person::alertText();
        Person::settle();

        chooseMenuEntry("campaignsMenuID");
        auto list = waitForScreen<List>(30);
        ASSERT_TRUE(list) << "the entry opens the campaign transactions";
        ASSERT_TRUE(searched(*list, 2)) << list->searchResultsMutableArray().size();
        // The count is taken after the first search has finished, so that the later comparison
        // with before + 1 measures the run alone.
        const long long before = deviceCount("SELECT count(*) FROM campaign_tran_master");

        tapAdd(*list);
        auto form = waitForScreen<Form>(20);
        ASSERT_TRUE(form) << "the add button opens the mini-campaign form";
        // The run button depends on the campaign: it is off on the fresh form and on once a
        // campaign is chosen, even though the club, the period and the answer are still open.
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
        // The form keeps the chosen criteria under their column names, so one entry under "club"
        // shows that the choice came back from the picker.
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
        // The category must be opened before its answer can be picked.
        recommendationroads::openCategoryFromHeader(*consultation, "FABRIC");
        recommendationroads::pickAnswer(*consultation, "Wool");
        // This picker stays open after an answer, unlike the record lists, so the person leaves it
        // with the bar's Back button. The flag false asks barButton for that button; true, used on
        // the form below, asks for the one that runs the campaign.
        Person::tapView(barButton(*consultation, false));
        Person::settle();
        ASSERT_EQ(form->navigationController()->topViewController(), form) << "Back returns to the form";
        EXPECT_EQ(form->selectedCriteriaMutableDictionary().count("consultation"), 1u);
        // Called only for its scrolling: the returned row is dropped, and the picture shows the
        // filled form from the campaign's row.
        rowOf(*form, "campaign");
        shoot("m4-filled");

        Person::tapView(barButton(*form, true));
        // The form's disappearance is awaited first and the progress view's second; only then are
        // the device's tables and the list read. A refusal would leave the form open, and the
        // alert's text is then printed.
        ASSERT_TRUE(Person::waitFor([&] { return !findScreen<Form>(Person::window()->rootViewController()); }, 60))
            << Person::alertText();
        ASSERT_TRUE(Person::waitFor([&] { return !ZOVProgressHUD::isVisible(); }, 60));
        Person::settle();
        EXPECT_EQ(deviceCount("SELECT count(*) FROM campaign_tran_master"), before + 1);
        // The list is checked for being empty first, since front() on an empty array is not
        // allowed; an empty list ends in the assertion below.
        auto first = list->searchResultsMutableArray().empty()
                         ? nullptr
                         : list->searchResultsMutableArray().front().objectAs<CampaignTranMaster>();
        ASSERT_TRUE(first) << "the new transaction heads the list";
        EXPECT_EQ(textOf(first->campaign()), DemoMiniCampaigns::kOpen);
        EXPECT_GT(deviceCount("SELECT count(*) FROM campaign_tran_detail WHERE map = " + textOf(first->map()) +
                              " AND pda = '" + textOf(first->pda()) + "'"),
                  0);
        // The answer is shown to the person as "Wool" but stored by its code, so the row is
        // compared with "WOOL".
        EXPECT_EQ(deviceText("SELECT field_value FROM campaign_tran_critiria WHERE field_name = 'consultation' AND "
                             "map = " +
                             textOf(first->map())),
                  "WOOL");
        shoot("m5-after-run");

        // The parameter is a const char*, so it is made a string first: == on two such pointers
        // would compare addresses. Any value other than "tablet" takes the phone's road.
        if (std::string(GetParam()) == "tablet")
            workThroughOnTablet(*first);
        else
            workThroughOnPhone(*first);
    });
}

// The list opened the new transaction: the status segments; a customer without a status records the call.
void MiniCampaignRoadProgramTest::workThroughOnTablet(const CampaignTranMaster& master) {
    auto screen = waitForScreen<CampaignTranDetailViewController>(
        [](CampaignTranDetailViewController& s) { return s.isViewControllerVisible(); }, 30);
    ASSERT_TRUE(screen) << "the new transaction opens its customers";
    waitForIndicator(*screen);
    // The indicator alone is not enough: the screen's object also reports whether customers are
    // still being downloaded, and the segments and rows are read only after that has ended.
    ASSERT_TRUE(Person::waitFor([&] { return !screen->campaignTranDetailObject()->isDownloadingCustomers(); }, 60));
    auto control = screen->segmentedControl();
    ASSERT_TRUE(control);
    ASSERT_EQ(control->segments(), 5u) << "all, and the four statuses of the default captions";
    shoot("m6-customers");
    // Segment 0 shows all customers, so index 1 is the first of the statuses, the one whose rows
    // read status 0 below.
    Person::tapView(control->getButtonForIndex(1));
    Person::settle();
    waitForIndicator(*screen);
    ASSERT_EQ(screen->selectedSection(), 1);
    auto row = firstRow(*screen);
    ASSERT_TRUE(row) << "the new transaction's customers have no status yet";
    auto line = std::dynamic_pointer_cast<CampaignTranDetail>(row->record());
    ASSERT_TRUE(line);
    // The customer's code is kept before the call is recorded. The call moves the row from status
    // 0 to 1, so the first row of this segment may be another customer afterwards.
    const std::string customer = line->customer().stringValue();
    // Only the status is checked here: the first two characters of "0 - -" are "0 ", whatever the
    // other two columns hold.
    EXPECT_EQ(deviceText(lineSql(master, customer)).substr(0, 2), "0 ");
    recordCallThroughBadge(row->activityStatusView(), "m7");
    EXPECT_TRUE(Person::waitFor([&] { return deviceText(lineSql(master, customer)) == "1 CALL 1"; }, 30))
        << deviceText(lineSql(master, customer));
    // The synchronizer is started only after the wait for the device's row, so that the call is
    // already written when the changes are gathered.
    SynchroDB::sharedSynchroDB()->runSynchronizerNow();
    EXPECT_TRUE(centralBecomes(lineSql(master, customer), "1 CALL 1"))
        << "the new transaction and the call reach the central database: "
        << program.centralText(lineSql(master, customer));
    Person::settle();
    waitForIndicator(*screen);
    shoot("m8-recorded");

    // The history and the contact panels of the page's first row.
    row = firstRow(*screen);
    ASSERT_TRUE(row);
    Person::tapView(row->historyButton());
    Person::settle();
    // The row is fetched again after each tap, because opening a panel changes its height and the
    // table may show another cell in its place.
    row = firstRow(*screen);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->selectedButtonString(), Row::kHistory);
    EXPECT_EQ(row->frame().height(), CampaignTranDetailCollectionViewCell::kHistoryRowHeight);
    shoot("m9-history");
    Person::tapView(row->moreInfoButton());
    Person::settle();
    row = firstRow(*screen);
    ASSERT_TRUE(row);
    // The row holds a single selected button, so opening the contact panel replaces the history
    // panel, and the height changes with it.
    EXPECT_EQ(row->selectedButtonString(), Row::kMoreInfo);
    EXPECT_EQ(row->frame().height(), CampaignTranDetailCollectionViewCell::kMoreInfoRowHeight);
    shoot("m10-contact");

    // The notes, from the row's menu: saved when the editor closes, and shown in the open panel.
    const std::string rowCustomer =
        std::dynamic_pointer_cast<CampaignTranDetail>(row->record())->customer().stringValue();
    // The notes belong to the customer in the row now on top, whose code was read afresh above,
    // and not necessarily to the one whose call was recorded.
    auto& entries = row->listMenuButton()->actionPickerMutableArray();
    ASSERT_EQ(entries.size(), 2u);
    // The menu itself is not opened on screen: the row's handler is called with the notes entry,
    // as if the person had picked it. The size checked above keeps the index in range.
    row->actionMenuButtonDidSelectActionDataPickerObject(*row->listMenuButton(), entries[Row::kMenuNotes]);
    Person::settle();
    auto notes = waitForScreen<TextViewViewController>(20);
    ASSERT_TRUE(notes) << "the menu's notes entry opens the editor";
    Person::tapAndType(notes->notesTextView(), "Invited; she brings a friend");
    shoot("m11-notes");
    auto save = barButton(*notes, true);
    ASSERT_TRUE(save);
    Person::tapView(save);
    Person::settle();
    const std::string notesSql = "SELECT notes FROM campaign_tran_detail WHERE map = " + textOf(master.map()) +
                                 " AND pda = '" + textOf(master.pda()) + "' AND customer = '" + rowCustomer + "'";
    // The notes are awaited on the device only; the central database is not asked for them.
    EXPECT_TRUE(Person::waitFor([&] { return deviceText(notesSql) == "Invited; she brings a friend"; }, 30))
        << deviceText(notesSql);
    row = firstRow(*screen);
    ASSERT_TRUE(row);
    // The database and the label are awaited separately, since the saved text can be stored before
    // the open panel shows it.
    EXPECT_TRUE(
        Person::waitFor([&] { return row->campaignNotesDataLabel()->text() == "Invited; she brings a friend"; }, 10))
        << row->campaignNotesDataLabel()->text();
    shoot("m12-notes-saved");
}

// The list opened the new transaction: the customers list; the first row's detail records the call.
void MiniCampaignRoadProgramTest::workThroughOnPhone(const CampaignTranMaster& master) {
    auto customers = waitForScreen<CampaignTranDetailMBViewController>(
        [](CampaignTranDetailMBViewController& s) { return s.isViewControllerVisible(); }, 30);
    ASSERT_TRUE(customers) << "the new transaction opens its customers list";
    waitForIndicator(*customers);
    // The expected number comes from the device's own rows of this transaction, so the test does
    // not depend on how many customers the demo campaign selects.
    const long long rows = deviceCount("SELECT count(*) FROM campaign_tran_detail WHERE map = " + textOf(master.map()) +
                                       " AND pda = '" + textOf(master.pda()) + "'");
    // The label holds text, so the number is compared as a string: 12 rows must read "12". The
    // title checked next shows that no status filter narrows that number.
    ASSERT_TRUE(
        Person::waitFor([&] { return customers->filterResultsNumberLabel()->text() == std::to_string(rows); }, 60))
        << customers->filterResultsNumberLabel()->text() << " of " << rows;
    EXPECT_EQ(customers->filterTitleLabel()->text(), "All statuses");
    shoot("m6-customers");

    auto table = customers->modelDataTableView();
    ASSERT_TRUE(table && table->numberOfRowsInSection(0) > 0);
    Person::tapView(table->cellForRowAtIndexPath(ns::IndexPath::forRow(0, 0)));
    Person::settle();
    auto detail = waitForScreen<CampaignTranDetailViewMBViewController>(20);
    ASSERT_TRUE(detail && detail->record()) << "a row opens the customer's detail";
    const std::string customer = textOf(detail->record()->valueForKey("customer"));
    // The phone's list is not narrowed to a status, so this check makes sure that the first
    // customer really starts without one; otherwise the later "1 CALL 1" would prove nothing.
    EXPECT_EQ(deviceText(lineSql(master, customer)).substr(0, 2), "0 ");
    shoot("m7-detail");

    // The badge sits in the first row of the detail's table. A cell of another class there gives
    // nullptr and stops the road.
    auto first = std::dynamic_pointer_cast<CampaignTranDetailActivityTableViewCell>(
        detail->detailTableView()->cellForRowAtIndexPath(ns::IndexPath::forRow(0, 0)));
    ASSERT_TRUE(first);
    recordCallThroughBadge(first->activityStatusView(), "m8");
    EXPECT_TRUE(Person::waitFor([&] { return deviceText(lineSql(master, customer)) == "1 CALL 1"; }, 30))
        << deviceText(lineSql(master, customer));
    Person::settle();
    shoot("m9-detail-recorded");
    SynchroDB::sharedSynchroDB()->runSynchronizerNow();
    EXPECT_TRUE(centralBecomes(lineSql(master, customer), "1 CALL 1"))
        << "the new transaction and the call reach the central database: "
        << program.centralText(lineSql(master, customer));

    auto back = barButton(*detail, false);
    ASSERT_TRUE(back);
    Person::tapView(back);
    Person::settle();
    // The customers screen has stayed beneath the detail all the while, so the pointer is still
    // good; the test waits for it to be visible again and not for a new screen.
    ASSERT_TRUE(Person::waitFor([&] { return customers->isViewControllerVisible(); }, 20));
    waitForIndicator(*customers);
    shoot("m10-customers-after-call");
}

// The value reaches the program as its device option and also picks the second half of the road,
// so each device runs the whole road from the login on.
INSTANTIATE_TEST_SUITE_P(Devices, MiniCampaignRoadProgramTest, ::testing::Values("tablet", "phone"));

}  // namespace ORVAN_TEST_FILE
}  // namespace
