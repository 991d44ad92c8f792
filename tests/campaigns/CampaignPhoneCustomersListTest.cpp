// The phone's list of a campaign transaction's customers, opened as the campaign transactions list opens it on a
// real database file: the status filter's choices follow the campaign's status labels (an empty label offers no
// choice, the others keep the code status + 1); "labelPending" (code 3) shows the status-2 rows and their count,
// scrolled to the top; a customer's detail pushed over the list pauses the download of the missing customers and
// keeps their codes, coming back resumes it (against the development web service) and leaving the list gives the
// codes up; the downloaded rows are rebuilt and counted on the main queue. The filtered list, a customer's detail
// and the transaction's information are drawn in both skins at phone size under build/screens/campaigns/.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CampaignTestSupport.h"
#include "Filter/FilterButton.h"
#include "Filter/FilterViewController.h"
#include "ModelDataPicker/SearchClasses/SearchTableView.h"
#include "ModelDataPicker/SearchClasses/SearchTextField.h"
#include "ModelDataPicker/SearchClasses/SearchTextFieldView.h"
#include "Synchro/SynchroMethods.h"
#include "Synchro/SynchroStatus.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVProgressHUD.h"
#include "ZOVClasses/ZOVTableView.h"
#include "agenda/activity/CustomerActivityStatusObject.h"
#include "campaigns/CampaignTranDetailMBViewController.h"
#include "campaigns/CampaignTranDetailTableViewCell.h"
#include "campaigns/CampaignTranDetailViewMBViewController.h"
#include "campaigns/CampaignTranMasterDetailMBViewController.h"
#include "campaigns/CampaignTranMasterViewController.h"
#include "records/CampaignTranDetail.h"
#include "ui/AlertController.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace campaigntest;
using Screen = CampaignTranDetailMBViewController;
using Row = CampaignTranDetailTableViewCell;

// Each test first writes its transaction and customers to the database and then calls
// openCustomers, because the screens read what is stored when they open. Tests then drive the
// screen directly and compare the shown statuses, the counter and the table. The transactions list
// stays reachable through m_list, so a test can check that leaving the customers list lands on it.
class CampaignPhoneCustomersListTest : public CampaignScreensTest {
protected:
    // The transactions list on a phone with one row, and that row opened: the customers list pushed over it.
    std::shared_ptr<Screen> openCustomers(const char* skin = "ZV") {
        // The window has to exist before the list is put into it, and its form is the phone's. A
        // caller that opens the screens more than once has to tear the earlier ones down first, as
        // the loops over cases and skins do.
        screens.openWindow(skin, testsupport::kScreenForms[0]);
        m_list = ZOVViewController::newFromXib<CampaignTranMasterViewController>();
        screens.showInWindow(ZOVNavigationController::createWithRoot(m_list));
        // The wait is for exactly one row, so a test must have added one master before this call.
        // The expectation does not stop the helper: with no master or with several it fails here
        // and the selection of row 0 still follows.
        EXPECT_TRUE(pumpUntil([&] { return m_list->searchResultsMutableArray().size() == 1; }));
        settle();
        m_list->tableViewDidSelectRowAtIndexPath(*m_list->searchResultsTableView(), ns::IndexPath::forRow(0, 0));
        // A controller of another class gives null here. The helper reports that and returns null,
        // and the tests stop on their own assertion before they touch the screen.
        auto screen = std::dynamic_pointer_cast<Screen>(m_list->campaignTranDetailVC());
        EXPECT_TRUE(screen) << "the phone's customers list is made by its class name";
        if (!screen) return nullptr;
        EXPECT_TRUE(pumpUntil([&] { return screen->isViewControllerVisible(); }));
        settle();
        return screen;
    }
    // Gives queued main-queue work a fixed five turns and then forces the layout, so that frames
    // and cells can be read. It checks no condition, so work of unknown length, such as a download
    // or a transition, is awaited with pumpUntil instead.
    void settle() {
        for (int i = 0; i < 5; ++i) screens.pump();
        if (screens.window) screens.window->layoutIfNeeded();
    }
    // A filter choice carrying just its code, which is the status plus one: choice(3) asks for the
    // rows of status 2, choice(4) for those of status 3.
    static ModelDataPickerObject::Ptr choice(std::int64_t code) {
        auto c = ModelDataPickerObject::create();
        c->setCodeid(code);
        return c;
    }
    // Returns the statuses in the order of the list, so a comparison checks the order as well as
    // the content. An entry that is not a CampaignTranDetail is left out, which makes the result
    // shorter and fails a comparison by count.
    static std::vector<std::int64_t> shownStatuses(Screen& screen) {
        std::vector<std::int64_t> out;
        for (const ns::Value& entry : screen.modelResultsMutableArray())
            if (auto line = entry.objectAs<CampaignTranDetail>()) out.push_back(line->status().integerValue());
        return out;
    }
    // A finger on the filter button, on the row of the choice, then on Apply when the screen asks for it.
    void chooseThroughTheFilterScreen(Screen& screen, std::int64_t row) {
        // The row is a position among the offered choices, not a code. The two agree while no
        // status is left out: row 3 is then code 3. With an empty label for status 2, code 3 is
        // missing and row 3 would be code 4. A failed assertion here ends the helper and not the
        // calling test, so callers check the counter or the rows afterwards.
        auto filter = screen.filterButton();
        ASSERT_TRUE(filter);
        filter->didButtonTapped();
        settle();
        auto picker = filter->filterViewController();
        ASSERT_TRUE(picker->isViewLoaded());
        picker->didSelectFilterAtIndexPath(ns::IndexPath::forRow(row, 0));
        settle();
        if (picker->isApplyButtonShown()) picker->didApplyButtonTapped(nullptr);
        // The filter screen has to be gone before the test goes on, since later steps look at what
        // the root presents and take pictures of the window.
        ASSERT_TRUE(pumpUntil([&] { return !screens.window->rootViewController()->presentedViewController(); }));
        settle();
    }
    // The text of the label, not a count made from the rows. It follows the status filter and not
    // the search, so it can differ from the size of shownStatuses.
    static std::string counter(Screen& screen) { return screen.filterResultsNumberLabel()->text(); }
    // Follows the chain of presented controllers from the window's root and returns the first
    // alert in it, also when that alert lies over another presented screen. Returns null when
    // there is none.
    std::shared_ptr<ui::AlertController> shownAlert() {
        auto top = screens.window->rootViewController();
        while (top && top->presentedViewController()) {
            if (auto alert = std::dynamic_pointer_cast<ui::AlertController>(top->presentedViewController()))
                return alert;
            top = top->presentedViewController();
        }
        return nullptr;
    }
    // Stores customers with the codes that the transaction's rows refer to: map 1 gives K1001,
    // K1002 and so on. The seven names repeat in order, so customers 2 and 9 are both Nikos
    // Pappas.
    static void addCustomers(int map, std::size_t count) {
        static const char* const kNames[] = {"Eleni Georgiou",    "Nikos  Pappas",   "Maria Kosta", "Dimitris Alexiou",
                                             "Katerina Nikolaou", "Giorgos Ioannou", "Sofia Markou"};
        for (std::size_t i = 0; i < count; ++i) {
            const std::string name = kNames[i % std::size(kNames)];
            // The name is cut at its first blank. "Nikos  Pappas" has two, so its last name is
            // stored with a leading blank, and the checks look for "Pappas" inside the label. Each
            // name needs a blank: without one, npos + 1 wraps to 0 and the whole name would go
            // into both columns.
            const auto blank = name.find(' ');
            synctest::localExecute("INSERT INTO customer (code, fname, lname, mobile, email, active) VALUES ('K" +
                                   std::to_string(map * 1000 + static_cast<int>(i) + 1) + "', '" +
                                   name.substr(0, blank) + "', '" + name.substr(blank + 1) +
                                   "', '6912345678', 'customer@example.com', 1)");
        }
    }

    std::shared_ptr<CampaignTranMasterViewController> m_list;
};

TEST_F(CampaignPhoneCustomersListTest, TheFilterOffersAllStatusesAndEachStatusWithACaption) {
    struct Case {
        const char* name;
        const char* labels;  // rows of campaign_status_label for SPRING, or none
        std::vector<std::pair<std::int64_t, std::string>> choices;
    };
    // Codes stay tied to their status when a choice is left out. In the second and third cases
    // code 3 is missing and "Refused" still has code 4, so the list must not be numbered by
    // position. Without any stored label the default captions are offered for every status.
    const std::vector<Case> cases{
        {"default labels",
         "",
         {{0, "labelAllStatuses"},
          {1, "labelNoStatus"},
          {2, "labelCompleted"},
          {3, "labelPending"},
          {4, "labelRejected"}}},
        {"an empty label for status 2",
         "('SPRING', 1, 'Reached'), ('SPRING', 2, ''), ('SPRING', 3, 'Refused')",
         {{0, "labelAllStatuses"}, {1, "labelNoStatus"}, {2, "Reached"}, {4, "Refused"}}},
        {"no label for status 2",
         "('SPRING', 1, 'Reached'), ('SPRING', 3, 'Refused')",
         {{0, "labelAllStatuses"}, {1, "labelNoStatus"}, {2, "Reached"}, {4, "Refused"}}},
    };
    // The transaction is added once, as the cases differ in their labels alone. Its rows have just
    // the statuses 0 and 2, yet Completed and Rejected are expected too: the choices do not depend
    // on which statuses occur.
    addMaster({1, "SPRING", "CL01", kStore, "2020-01-01 00:00:00", "2099-12-31 23:59:59", "Spring", 0, {0, 2}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        synctest::localExecute("DELETE FROM campaign_status_label");
        // A VALUES list needs at least one row, so a case without labels runs no insert and leaves
        // the table as the DELETE made it.
        if (*c.labels)
            synctest::localExecute(std::string("INSERT INTO campaign_status_label (campaign, status, descr) "
                                               "VALUES ") +
                                   c.labels);
        // The labels were changed by direct SQL, past the models. Dropping the cached models
        // before the screen opens keeps the labels of the previous case out of this one.
        NEBOrmClass::uncacheAllModelsDictionary();
        auto screen = openCustomers();
        ASSERT_TRUE(screen);
        std::vector<std::pair<std::int64_t, std::string>> offered;
        // A choice without a code is recorded as -1, which no expected list contains. It therefore
        // fails the comparison instead of passing for code 0, all statuses.
        for (const auto& entry : screen->getTranslationsArrayForFilterButton())
            offered.emplace_back(entry->codeid().value_or(-1), entry->translationKey());
        EXPECT_EQ(offered, c.choices);
        // The filter starts on all rows.
        EXPECT_EQ(screen->filterTitleLabel()->text(), "All statuses");
        screens.TearDown();
    }
    // Without a master there are no labels, and no choice at all.
    auto bare = ZOVViewController::newFromXib<Screen>();
    EXPECT_TRUE(bare->getTranslationsArrayForFilterButton().empty());
}

TEST_F(CampaignPhoneCustomersListTest, ThePendingChoiceShowsTheStatusTwoRowsAndTheirCount) {
    // Sixteen rows: two of status 0, one of status 1, one of status 3 and twelve of status 2. The
    // expected counts 12 for Pending and 1 for Rejected come from this list.
    addMaster({1,
               "SPRING",
               "CL01",
               kStore,
               "2020-01-01 00:00:00",
               "2099-12-31 23:59:59",
               "Spring",
               0,
               {0, 2, 1, 2, 3, 2, 0, 2, 2, 2, 2, 2, 2, 2, 2, 2}});
    addCustomers(1, 16);
    auto screen = openCustomers();
    ASSERT_TRUE(screen);
    EXPECT_EQ(shownStatuses(*screen).size(), 16u);
    EXPECT_EQ(counter(*screen), "16");
    auto table = screen->modelDataTableView();
    // The list is scrolled away from the top first; otherwise the offset of 0 checked after the
    // choice would prove nothing.
    table->setContentOffset({0, 300}, false);
    // As a person chooses: the filter screen, the row "labelPending".
    chooseThroughTheFilterScreen(*screen, 3);
    EXPECT_EQ(shownStatuses(*screen), std::vector<std::int64_t>(12, 2));
    EXPECT_EQ(counter(*screen), "12");
    EXPECT_EQ(screen->filterTitleLabel()->text(), "Pending");
    EXPECT_EQ(table->contentOffset().y, 0);
    // Another language keeps the choice and writes its caption anew.
    testsupport::selectLanguage("el");
    screen->updateLanguage();
    settle();
    EXPECT_EQ(screen->filterTitleLabel()->text(), "Σε αναμονή");
    EXPECT_EQ(counter(*screen), "12");
    EXPECT_EQ(shownStatuses(*screen), std::vector<std::int64_t>(12, 2));
    testsupport::selectLanguage("en");
    screen->updateLanguage();
    settle();
    table->setContentOffset({0, 120}, false);

    struct Case {
        const char* name;
        FilterArray chosen;
        std::vector<std::int64_t> statuses;
    };
    // The cases run one after the other on the same screen, each replacing the choice before it.
    // The first applies code 3 again, which is already chosen, and still has to scroll to the top.
    // A status is filtered only when exactly one choice arrives; none or two give all sixteen
    // rows.
    const std::vector<Case> cases{
        {"labelPending (code 3)", {choice(3)}, std::vector<std::int64_t>(12, 2)},
        {"labelRejected (code 4)", {choice(4)}, {3}},
        {"two choices fall back to all rows", {choice(3), choice(4)}, {0, 2, 1, 2, 3, 2, 0, 2, 2, 2, 2, 2, 2, 2, 2, 2}},
        {"no choice falls back to all rows", {}, {0, 2, 1, 2, 3, 2, 0, 2, 2, 2, 2, 2, 2, 2, 2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The delegate method is called directly, without the filter screen, so that combinations
        // such as two choices can be handed over. The choices go in the last argument, under the
        // status section.
        screen->filterViewControllerDidApplyFilterDictionary(*screen->filterButton()->filterViewController(), {},
                                                             {{Screen::kStatusSection, c.chosen}});
        settle();
        EXPECT_EQ(shownStatuses(*screen), c.statuses);
        EXPECT_EQ(counter(*screen), std::to_string(c.statuses.size()));
        EXPECT_EQ(screen->campaignTranDetailObject()->modelResultsMutableArray().size(), c.statuses.size())
            << "one list for the screen and its controller";
        EXPECT_EQ(table->numberOfRowsInSection(0), static_cast<std::int64_t>(c.statuses.size()));
        EXPECT_EQ(table->contentOffset().y, 0) << "scrolled to the top";
        table->setContentOffset({0, 120}, false);
    }
    // An apply that changed nothing keeps the rows.
    screen->filterViewControllerDidApplyFilterDictionary(*screen->filterButton()->filterViewController(), {},
                                                         {{Screen::kStatusSection, {choice(3)}}});
    // Here the status section itself is absent, which leaves the earlier choice of code 3 in
    // force. That differs from the last case above, where the section is present with an empty
    // list and the filter falls back to all rows.
    screen->filterViewControllerDidApplyFilterDictionary(*screen->filterButton()->filterViewController(), {}, {});
    settle();
    EXPECT_EQ(shownStatuses(*screen), std::vector<std::int64_t>(12, 2));
    // Each row shows its customer and exposes its record's status object.
    auto row = std::dynamic_pointer_cast<Row>(table->cellForRowAtIndexPath(ns::IndexPath::forRow(0, 0)));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->frame().size.height, Screen::kRowHeight);
    // The first row of status 2 belongs to the second customer, K1002, whose name is the second of
    // the seven. The rfind from position 0 checks that the label starts with "Nikos".
    EXPECT_EQ(row->customerNameLabel()->text().rfind("Nikos", 0), 0u) << row->customerNameLabel()->text();
    EXPECT_NE(row->customerNameLabel()->text().find("Pappas"), std::string::npos);
    EXPECT_EQ(row->activityStatusObject()->mainModel(), row->campaignTranDetail());
    EXPECT_EQ(row->activityStatusObject()->statusCode(), std::optional<std::int64_t>(2));
}

TEST_F(CampaignPhoneCustomersListTest, TheSearchNarrowsWithinTheStatusAndAnotherMasterHidesIt) {
    addMaster({1,
               "SPRING",
               "CL01",
               kStore,
               "2020-01-01 00:00:00",
               "2099-12-31 23:59:59",
               "Spring",
               0,
               {0, 2, 1, 2, 3, 2, 0, 2, 2, 2}});
    addCustomers(1, 10);
    auto screen = openCustomers();
    ASSERT_TRUE(screen);
    // No status is chosen here, so the search runs over all ten rows. Pappas is the name of
    // customers 2 and 9, and both have status 2 in the list above.
    screen->filterContentAndReloadTableForSearchText("Pappas", "");
    settle();
    EXPECT_EQ(shownStatuses(*screen), (std::vector<std::int64_t>{2, 2})) << "Nikos Pappas, twice";
    EXPECT_EQ(counter(*screen), "10") << "the count keeps the status filter's rows";

    // The same master again keeps the search; another one hides the field and clears its text.
    auto search = screen->searchTextView();
    ASSERT_TRUE(search && search->searchTextField());
    ASSERT_TRUE(search->shouldHaveHideView());
    // The magnifier opens the field.
    if (!search->searchTextFieldViewVisible()) search->didHideUnhideButtonButtonTapped(nullptr);
    ASSERT_TRUE(search->searchTextFieldViewVisible());
    // The field must be visible and hold text before both calls below: only then does "kept" after
    // true and "hidden and cleared" after false show a difference.
    search->searchTextField()->setText("Pappas");
    screen->setIsSameCampaign(true);
    settle();
    EXPECT_TRUE(search->searchTextFieldViewVisible());
    EXPECT_EQ(search->searchTextField()->text(), "Pappas");
    screen->setIsSameCampaign(false);
    settle();
    EXPECT_FALSE(search->searchTextFieldViewVisible());
    EXPECT_EQ(search->searchTextField()->text(), "");
    EXPECT_EQ(shownStatuses(*screen).size(), 10u) << "and every row shows again";
}

TEST_F(CampaignPhoneCustomersListTest, ACoveredListPausesTheDownloadComingBackResumesItAndLeavingGivesTheCodesUp) {
    addMaster({1, "SPRING", "CL01", kStore, "2020-01-01 00:00:00", "2099-12-31 23:59:59", "Spring", 0,
               std::vector<int>(60, 0)});
    // Only the first customer is on the device; the server has them all.
    addCustomers(1, 1);
    std::string rows;
    // The codes follow the same pattern as in addCustomers, so they match the transaction's rows:
    // i = 2 gives K1002, "Anna Downloaded2". The last names are unlike those of addCustomers, so a
    // label tells whether its customer came from the server.
    for (int i = 1; i <= 60; ++i)
        rows += (rows.empty() ? "" : ", ") + std::string("('K") + std::to_string(1000 + i) + "', 'Anna', 'Downloaded" +
                std::to_string(i) + "', 1, 'P')";
    executeCentral(*central, "INSERT INTO customer (code, fname, lname, active, pda) VALUES " + rows);
    pointSynchroAt(nullptr);  // offline while the list opens: nothing is asked
    auto screen = openCustomers();
    ASSERT_TRUE(screen);
    auto object = screen->campaignTranDetailObject();
    ASSERT_EQ(object->customerThatNotExistsArray().size(), 60u);
    EXPECT_FALSE(object->isDownloadPaused());

    // A customer's detail over the list: paused, and the codes stay even when the server comes back.
    screen->tableViewDidSelectRowAtIndexPath(*screen->modelDataTableView(), ns::IndexPath::forRow(1, 0));
    auto detail = screen->campaignTranDetailViewMBViewController();
    ASSERT_TRUE(detail);
    ASSERT_TRUE(pumpUntil([&] { return detail->isViewControllerVisible(); }));
    EXPECT_TRUE(object->isDownloadPaused());
    EXPECT_EQ(object->customerThatNotExistsArray().size(), 60u);
    pointSynchroAt(central.get());
    // The notification is posted by hand, so the covered list hears at a known moment that the
    // server is back. The checks after it show that it neither starts a download nor drops its
    // codes.
    ns::NotificationCenter::defaultCenter().post(CHECK_CONNECTION_NOTIF, ns::Value(std::string(JSON_URL_SYNCHRO)));
    settle();
    EXPECT_FALSE(object->isDownloadingCustomers()) << "a hidden list starts nothing";
    EXPECT_EQ(object->customerThatNotExistsArray().size(), 60u);
    // A second tap on a row while the detail lies on top opens nothing.
    screen->tableViewDidSelectRowAtIndexPath(*screen->modelDataTableView(), ns::IndexPath::forRow(2, 0));
    EXPECT_EQ(screen->campaignTranDetailViewMBViewController(), detail);

    // Back to the list: the download goes on, and the rows show the downloaded customers.
    screen->navigationController()->popViewControllerAnimated(false);
    // Both conditions are needed: no codes left to ask for, and no request still running.
    ASSERT_TRUE(
        pumpUntil([&] { return object->customerThatNotExistsArray().empty() && !object->isDownloadingCustomers(); }));
    EXPECT_FALSE(object->isDownloadPaused());
    settle();
    EXPECT_EQ(counter(*screen), "60");
    EXPECT_TRUE(screen->shouldReloadTable()) << "the rows are brought up to date at the next appearance";
    auto row = std::dynamic_pointer_cast<Row>(
        screen->modelDataTableView()->cellForRowAtIndexPath(ns::IndexPath::forRow(1, 0)));
    ASSERT_TRUE(row);
    // Row 1 is K1002, which was not on the device when the list opened. Neither stored name holds
    // a blank, so the two blanks in the text come from the way the label joins them.
    EXPECT_EQ(row->customerNameLabel()->text(), "Anna  Downloaded2");

    // Leaving the list gives up the codes not downloaded yet.
    object->setCustomerThatNotExistsArray({"K1001", "K1002"});
    // The server is taken away before the list is left. With it in reach, the codes could also
    // have vanished through a download, and the check below would not show that leaving gives them
    // up.
    pointSynchroAt(nullptr);
    screen->navigationController()->popViewControllerAnimated(false);
    settle();
    EXPECT_TRUE(object->customerThatNotExistsArray().empty());
    EXPECT_FALSE(object->isDownloadPaused());
    EXPECT_TRUE(m_list->isViewControllerVisible());
}

TEST_F(CampaignPhoneCustomersListTest, ASynchronisationWhileADetailShowsUpdatesItAtOnceAndAHiddenListLater) {
    addMaster({1, "SPRING", "CL01", kStore, "2020-01-01 00:00:00", "2099-12-31 23:59:59", "Spring", 0, {2, 2, 0}});
    addCustomers(1, 3);
    auto screen = openCustomers();
    ASSERT_TRUE(screen);
    screen->tableViewDidSelectRowAtIndexPath(*screen->modelDataTableView(), ns::IndexPath::forRow(0, 0));
    auto detail = screen->campaignTranDetailViewMBViewController();
    ASSERT_TRUE(detail);
    ASSERT_TRUE(pumpUntil([&] { return detail->isViewControllerVisible(); }));
    ASSERT_EQ(detail->activityStatusObject()->statusCode(), std::optional<std::int64_t>(2));
    // "log_campaign" brings the first customer's call, recorded at the head office.
    const auto synchronised = [&](const std::string& customer, int status, const std::string& when) {
        // Plays a finished synchronisation: the row is changed first and the report posted
        // afterwards, since the screens read the database when the notification arrives. The
        // report describes one fetched statement and travels under the status key, with the
        // module's name as the object.
        synctest::localExecute("UPDATE campaign_tran_detail SET status = " + std::to_string(status) +
                               ", dbupddate = '" + when + "' WHERE customer = '" + customer + "'");
        auto report = std::make_shared<SynchroStatus>();
        report->setTipos(ns::Value(std::string(SYNC_ACTION_GET)));
        report->setStatus(ns::Value(1));
        report->setTotal_statements(ns::Value(1));
        ns::NotificationCenter::defaultCenter().post(
            SYNC_POST_NOTIF, ns::Value(std::string(Screen::kSyncModule)),
            ns::Value{{SYNC_POST_NOTIF_STATUS_KEY, ns::Value(std::static_pointer_cast<ns::Object>(report))}});
        settle();
    };
    synchronised("K1001", 1, "2026-02-01 10:00:00.000");
    EXPECT_EQ(detail->activityStatusObject()->statusCode(), std::optional<std::int64_t>(1))
        << "the detail of the changed customer shows the new status at once";
    EXPECT_FALSE(screen->shouldReloadTable());

    // With the list hidden behind another screen than its detail, the rows wait for the next appearance.
    screen->navigationController()->popViewControllerAnimated(false);
    settle();
    auto cover = ZOVViewController::create<ZOVViewController>();
    screen->navigationController()->pushViewController(cover, false);
    settle();
    synchronised("K1002", 3, "2026-02-02 10:00:00.000");
    EXPECT_TRUE(screen->shouldReloadTable());
    // The first row already shows 1 from the earlier synchronisation. The second still shows 2
    // although the database has 3, and it changes to 3 only when the list appears again.
    EXPECT_EQ(shownStatuses(*screen), (std::vector<std::int64_t>{1, 2, 0}));
    screen->navigationController()->popViewControllerAnimated(false);
    settle();
    EXPECT_FALSE(screen->shouldReloadTable());
    EXPECT_EQ(shownStatuses(*screen), (std::vector<std::int64_t>{1, 3, 0}));
}

TEST_F(CampaignPhoneCustomersListTest, AMasterWithoutCustomersAfterTheDownloadIsToldAndTheListGoesBack) {
    addMaster({1, "SPRING", "CL01", kStore, "2020-01-01 00:00:00", "2099-12-31 23:59:59", "Spring", 0, {0, 2, 2}});
    addCustomers(1, 3);
    auto screen = openCustomers();
    ASSERT_TRUE(screen);
    // As the controller hands over an empty master on the main queue.
    screen->campaignTranDetailObject()->modelDataPicker()->setResultsArray(ns::Array{});
    screen->updateForCustomersThatNotExistsInDatabase(false);
    EXPECT_EQ(counter(*screen), "3") << "the list changes on a later turn of the main queue";
    settle();
    EXPECT_EQ(counter(*screen), "0");
    EXPECT_EQ(screen->modelDataTableView()->numberOfRowsInSection(0), 0);
    EXPECT_FALSE(screen->shouldReloadTable());
    auto alert = shownAlert();
    ASSERT_TRUE(alert);
    // The list of actions has to be checked before front() is called, which is undefined on an
    // empty one.
    ASSERT_FALSE(alert->actions().empty());
    alert->tapAction(alert->actions().front());
    settle();
    EXPECT_TRUE(pumpUntil([&] { return m_list->isViewControllerVisible(); })) << "OK closes the customers list";
}

TEST_F(CampaignPhoneCustomersListTest, TheFilteredListTheDetailAndTheInformationInBothSkinsOnAPhone) {
    addMaster({1,
               "SPRING",
               "CL01",
               kStore,
               "2020-01-01 00:00:00",
               "2099-12-31 23:59:59",
               "Spring offers for friends",
               0,
               {2, 0, 2, 1, 2, 3, 2}});
    addCustomers(1, 7);
    // K1001 is the first customer and has status 2, so it stays the first row under the Pending
    // filter. The detail opened from row 0 below is therefore the one with the extra text and the
    // notes.
    synctest::localExecute(
        "UPDATE campaign_tran_detail SET more_info = 'Asked about the new winter coats in size 42', notes = 'Call "
        "after six in the evening' WHERE customer = 'K1001'");
    for (const char* skin : testsupport::kScreenSkins) {
        SCOPED_TRACE(skin);
        auto screen = openCustomers(skin);
        ASSERT_TRUE(screen);
        chooseThroughTheFilterScreen(*screen, 3);
        // Four of the seven rows have status 2. This also stops the test when the helper above
        // failed to apply the filter.
        ASSERT_EQ(counter(*screen), "4");
        const std::string base = std::string(skin) + "-phone-";
        auto report = screens.shoot(base + "customers-pending");
        // The findings are expected and not asserted, so the remaining pictures of this skin and
        // the next are still taken when one has some.
        EXPECT_TRUE(report.isClean()) << report.summary();

        screen->tableViewDidSelectRowAtIndexPath(*screen->modelDataTableView(), ns::IndexPath::forRow(0, 0));
        auto detail = screen->campaignTranDetailViewMBViewController();
        ASSERT_TRUE(detail);
        ASSERT_TRUE(pumpUntil([&] { return detail->isViewControllerVisible(); }));
        settle();
        report = screens.shoot(base + "customer-detail");
        EXPECT_TRUE(report.isClean()) << report.summary();
        screen->navigationController()->popViewControllerAnimated(false);
        settle();

        screen->didMoreDetailsButtonTapped();
        auto root = screens.window->rootViewController();
        ASSERT_TRUE(pumpUntil([&] { return root->presentedViewController() != nullptr; }));
        auto sheet = root->presentedViewController();
        screen->didMoreDetailsButtonTapped();  // a second tap while it shows opens nothing
        settle();
        EXPECT_EQ(root->presentedViewController(), sheet);
        report = screens.shoot(base + "information");
        EXPECT_TRUE(report.isClean()) << report.summary();
        // The sheet is presented by the root, so it is closed there before the screens are torn
        // down and the next skin opens its own window.
        root->dismissViewControllerAnimated(false, nullptr);
        settle();
        screens.TearDown();
    }
    screens.writeFindings();
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
