// The targets report against the development web service over real HTTP on 127.0.0.1: the service's rows become
// the lines and the store's cache entry (the other stores' entries kept); offline the cached lines come back
// whatever their age; an empty answer and a failing service leave the cache alone; codes holding a quote reach the
// procedure intact. Then the screen: the users filters 1 and 2 with the footer's total, an expanded line, the
// status online and offline, and a failure's alert, pictured in both skins at phone and tablet size under
// build/screens/reports-targets/.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "DevServer.h"
#include "FaultSwitch.h"
#include "Progress/ProgressBarView.h"
#include "RecordSyncTest.h"
#include "ScreenForms.h"
#include "Synchro/SynchroMethods.h"
#include "Synchro/SynchroStatus.h"
#include "SynchroDBTestSupport.h"
#include "TargetsProcedure.h"
#include "TestFonts.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVProgressHUD.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ns/Bundle.h"
#include "records/AppImageGroups.h"
#include "records/Dt.h"
#include "reports/targets/TargetsUserReportsObject.h"
#include "reports/targets/TargetsUserReportsTableViewCell.h"
#include "reports/targets/TargetsUserReportsViewController.h"
#include "ui/AlertController.h"
#include "ui/EventInjector.h"
#include "ui/LayoutConstraint.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

using Row = TargetsUserReportsObject;
using Screen = TargetsUserReportsViewController;
using ns::Value;

// Each test starts from the same state: a development service built from the bundle's scripts, the
// synchronisation pointed at it, the session in store ST01 as user maria, and no cache file. The
// expected codes, counts and amounts in the tests below rest on those scripts' rows, so a change
// to the demo targets there changes the numbers here.
class TargetsThroughServiceTest : public apptest::RecordSyncTest {
protected:
    TargetsThroughServiceTest() : screens("reports-targets") {}

    // The base goes first, as the session and the service used below are its members. The cache
    // file is removed because its entries would outlast a test: a store's rows left by an earlier
    // one could satisfy a check that the present load should have met.
    void SetUp() override {
        RecordSyncTest::SetUp();
        central = startCentralFromBundleScripts();
        pointSynchroAt(central.get());
        session->setStoreCode("ST01");
        session->setIuserCode("maria");
        if (auto path = Row::cacheFilePath()) std::filesystem::remove(*path);
    }
    // The reverse of the building order: the screen's reference is dropped while its window, the
    // session and the service still stand, then the window helper goes, then the base.
    void TearDown() override {
        screen.reset();
        screens.TearDown();
        RecordSyncTest::TearDown();
    }

    // The three fields together tell the outcomes apart. Cached lines offline: rows, no error,
    // online false. An empty answer: no rows, no error, online true. A failing service: no rows,
    // an error, online true. So online says that the server was asked, not that it answered well.
    struct Fetched {
        std::optional<Row::Rows> rows;
        ns::Error error;
        bool online{false};
    };
    // The store and the user are not arguments: the call takes them from the session, so a test
    // sets them there first.
    static Fetched fetch() {
        Fetched out;
        out.rows = Row::getDataFromSProcedureWithError(&out.error, &out.online);
        return out;
    }
    // Keeps the order of the rows, so comparing two results checks the order of the lines as well
    // as their codes.
    static std::vector<std::string> codesOf(const Row::Rows& rows) {
        std::vector<std::string> codes;
        for (const auto& row : rows) codes.push_back(row->targetCode());
        return codes;
    }

    // ---- The screen ----
    void useSkinsAndFonts() {
        const std::filesystem::path resources(ORVAN_RESOURCES_DIR);
        const std::filesystem::path bundlePath = ns::Bundle::main()->bundlePath();
        // create_symlink throws when the name is already taken, so a resource that is in the
        // bundle, as after an earlier call, is passed over.
        for (const char* resource : {"Colors-Skin.plist", "Fonts-Skin.plist", "Fonts.plist", "FontNames.plist",
                                     "ZV-Images.bundle", "ZVDark-Images.bundle", "en.lproj", "el.lproj"})
            if (!std::filesystem::exists(bundlePath / resource))
                std::filesystem::create_symlink(resources / resource, bundlePath / resource);
        testsupport::useBundleFonts();
        AppImageGroups::install();
        testsupport::selectLanguage("en");
    }
    // Shows the screen as the user page makes it, and waits for its first load and its indicator to go.
    void show(const char* skin, const testsupport::ScreenForm& form) {
        screens.openWindow(skin, form);
        screen = std::dynamic_pointer_cast<Screen>(ns::Class::named("TargetsUserReportsViewController")->create());
        ASSERT_TRUE(screen);
        screens.showInWindow(screen);
        waitForLoad();
    }
    // Waits in two steps, as the load's flag and the progress indicator do not have to end
    // together. The layout pass comes last, so that heights and labels read by a test are those of
    // the finished load. It is also called where no load is expected, and then has only to find
    // both already idle.
    void waitForLoad() {
        ASSERT_TRUE(pumpUntil([&] {
            screens.pump();
            return !screen->isRefreshing();
        }));
        ASSERT_TRUE(pumpUntil([&] {
            ui::EventInjector::wait(0.1);
            screens.pump();
            return !ZOVProgressHUD::HUDForView(screen->view());
        }));
        screens.window->layoutIfNeeded();
    }
    // Null when the table gives no cell for the row or one of another class.
    std::shared_ptr<TargetsUserReportsTableViewCell> cellAt(std::int64_t row) {
        return std::dynamic_pointer_cast<TargetsUserReportsTableViewCell>(
            screen->tableView()->cellForRowAtIndexPath(ns::IndexPath::forRow(row, 0)));
    }
    // The index is into the lines as now filtered, so it has to be asked again after a change of
    // filter or a load. -1 means that the filter left the line out.
    std::int64_t rowOf(const std::string& code) {
        const auto& rows = screen->detailDataArray();
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i]->targetCode() == code) return static_cast<std::int64_t>(i);
        return -1;
    }
    // Goes through the window's event handling rather than calling the button's action, so the
    // button must really lie where it is drawn. Its centre is converted to window coordinates for
    // the tap, and the 0.6 seconds let the row's change of height finish before the layout is
    // read.
    void tapMoreOf(std::int64_t row) {
        auto cell = cellAt(row);
        ASSERT_TRUE(cell);
        auto button = cell->moreInfoButton();
        ui::EventInjector::tap(*screens.window, button->convertPointToView(button->bounds().center(), nullptr));
        ui::EventInjector::wait(0.6);
        screens.pump();
        screens.window->layoutIfNeeded();
    }

    testsupport::ScreenWindow screens;
    // Replaced at each show(), so a loop over skins and sizes works on a new screen every round.
    std::shared_ptr<Screen> screen;
};

TEST_F(TargetsThroughServiceTest, TheServicesRowsBecomeTheLinesAndTheStoresCacheEntry) {
    // Written before the first load, so that storing ST01's rows has another entry in the file
    // that it could lose.
    ASSERT_TRUE(Row::storeRowsInCache("ST02", {Value("OTHER")}, ns::Date::now()));
    Fetched online = fetch();
    ASSERT_FALSE(online.error.isSet()) << online.error.localizedDescription();
    EXPECT_TRUE(online.online);
    ASSERT_TRUE(online.rows);
    EXPECT_EQ(codesOf(*online.rows), (std::vector<std::string>{"STORE", "USER", "H-SALES", "SALES", "SALES-STAFF2",
                                                               "ACC", "VISITS", "CONV", "H-OLD", "OLD"}));
    // Positions follow the list of codes above: 6 is VISITS, 7 is CONV and 0 is STORE, the store's
    // total.
    const auto& visits = (*online.rows)[6];
    EXPECT_EQ(visits->targetUser(), "maria") << "the template's lines are the caller's";
    EXPECT_FALSE(visits->apologQtyOrValue()) << "the service left the actual value empty";
    EXPECT_EQ((*online.rows)[7]->rgb(), "") << "ten columns: no colour";
    EXPECT_EQ((*online.rows)[0]->apologQtyOrValue(), 32500.5);
    const auto cached = Row::cachedRowsForStore("ST01");
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->size(), 10u);
    EXPECT_EQ(Row::cachedRowsForStore("ST02"), (ns::Array{Value("OTHER")})) << "another store's entry stays";

    // A store with rows of its own, one coloured (an eleventh column).
    executeCentral(*central,
                   "INSERT INTO demo_targets (store, position, target_code, cnt_type, is_sum, iuser, descr, "
                   "target_value, actual_value, rgb) VALUES ('ST05', 1, 'OWN', 0, 0, 'maria', 'Own', 10, NULL, "
                   "'200|40|40')");
    // The next call asks for this store's single row. The session goes back to ST01 afterwards,
    // because the offline part compares with the ten lines first loaded for that store.
    session->setStoreCode("ST05");
    Fetched own = fetch();
    ASSERT_TRUE(own.rows);
    ASSERT_EQ(own.rows->size(), 1u);
    EXPECT_EQ(own.rows->front()->rgb(), "200|40|40");
    EXPECT_EQ(own.rows->front()->targetQtyOrValue(), 10);
    EXPECT_FALSE(own.rows->front()->apologQtyOrValue());
    session->setStoreCode("ST01");

    // Offline: the cached lines, however old.
    pointSynchroAt(nullptr);
    // Nothing is asked of the service here: the lines come from the entry that ST01's load wrote,
    // which the load of ST05 in between left in place. Being offline is not an error.
    Fetched offline = fetch();
    EXPECT_FALSE(offline.online);
    EXPECT_FALSE(offline.error.isSet());
    ASSERT_TRUE(offline.rows);
    EXPECT_EQ(codesOf(*offline.rows), codesOf(*online.rows));
    session->setStoreCode("ST09");
    EXPECT_FALSE(fetch().rows) << "no entry for the store: nothing";

    // Online again with an empty answer, and with a failing service: nothing, and the cache as it was.
    session->setStoreCode("ST01");
    pointSynchroAt(central.get());
    executeCentral(*central, "DELETE FROM demo_targets");
    // An answer without lines gives no rows at all, not an empty list, and no cached lines in
    // their place, since the server was reached.
    Fetched empty = fetch();
    EXPECT_TRUE(empty.online);
    EXPECT_FALSE(empty.rows);
    EXPECT_FALSE(empty.error.isSet());
    devserver::Fault fault;
    fault.mode = devserver::FaultMode::Http500;
    fault.scope = devserver::FaultScope::Execute;
    central->setFault(fault);
    // The table is still empty at this point, so only the error distinguishes this result from the
    // one before it.
    Fetched failed = fetch();
    central->clearFault();
    EXPECT_TRUE(failed.online);
    EXPECT_FALSE(failed.rows);
    EXPECT_TRUE(failed.error.isSet());
    ASSERT_TRUE(Row::cachedRowsForStore("ST01"));
    // Still the ten rows of the first load: neither the empty answer nor the failure replaced or
    // removed the entry.
    EXPECT_EQ(Row::cachedRowsForStore("ST01")->size(), 10u);
}

TEST_F(TargetsThroughServiceTest, CodesHoldingAQuoteReachTheProcedureIntact) {
    // Each code tries another way of breaking the call's text. With its quote not doubled, the
    // second would close the store's literal and name admin as the user. In a T-SQL literal a
    // backslash before a line break joins the two lines and both characters vanish, so the third
    // shows that they arrive. The last, two quotes, has to be written as four inside its literal.
    for (const char* code : {"O'Neil", "x', @iuser = N'admin", "A\\\nB", "''"}) {
        SCOPED_TRACE(code);
        session->setStoreCode(code);
        session->setIuserCode(std::string(code) + "-user");
        Fetched online = fetch();
        ASSERT_FALSE(online.error.isSet()) << online.error.localizedDescription();
        const auto calls = central->procedureCalls();
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.back().name, devserver::TargetsProcedure::kName);
        // These are the arguments as the service received them, so the check covers both the
        // writing of the literals and their reading. The date is the moment of the call, so just
        // its type is checked.
        EXPECT_EQ(calls.back().argument("store"), Value(code));
        EXPECT_EQ(calls.back().argument("iuser"), Value(std::string(code) + "-user"));
        EXPECT_TRUE(calls.back().argument("ipaddate").isString());
        ASSERT_TRUE(online.rows);
        EXPECT_EQ((*online.rows)[1]->targetUser(), std::string(code) + "-user") << "the user's lines come back";
        // The raw code is also the key of the cache entry, so quotes and a line break have to
        // survive the property list too.
        EXPECT_TRUE(Row::cachedRowsForStore(code));
    }
}

TEST_F(TargetsThroughServiceTest, TheUsersFiltersChooseTheLinesAndTheFootersTotal) {
    useSkinsAndFonts();
    show("ZV", testsupport::kScreenForms[1]);
    EXPECT_TRUE(screen->isOnline());
    EXPECT_EQ(screen->statusLabel()->text(), "Online");
    EXPECT_FALSE(screen->lastUpdateDateString().empty());
    EXPECT_EQ(screen->usersFilterViewApplyDefaultUsersFilter(nullptr), UsersFilterDelegate::kFilterStore);
    // The initial filter (0) and store (2): every line but the totals; the footer the first total, the store's.
    for (std::int64_t filter : {std::int64_t{0}, UsersFilterDelegate::kFilterStore}) {
        // 0 is the state the screen opens with, so the first round selects nothing and looks at
        // the lines as loaded; the second selects the store filter and must find the same.
        if (filter) screen->usersFilterViewDidSelectedUsersFilter(nullptr, filter);
        // Ten rows come from the service; STORE and USER are totals and leave the list, which
        // makes 8.
        EXPECT_EQ(screen->detailDataArray().size(), 8u);
        ASSERT_TRUE(screen->footerObject());
        EXPECT_EQ(screen->footerObject()->targetCode(), "STORE");
        EXPECT_EQ(screen->footerHeightConstraint()->constant(), Screen::kFooterHeight);
        EXPECT_EQ(screen->footerShadowHeightConstraint()->constant(), Screen::kFooterShadowHeight);
    }
    // The expected text is made by the line's own formatter, so the check follows the type of the
    // number and the language. 32500.5 is the actual value of STORE.
    EXPECT_EQ(screen->footerActualLabel()->text(), screen->footerObject()->formattedValue(32500.5));
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 8);
    // Just me: the user's own lines, and the user's total in the footer.
    screen->usersFilterViewDidSelectedUsersFilter(nullptr, UsersFilterDelegate::kFilterJustMe);
    // The 8 lines less SALES-STAFF2, which belongs to another user.
    EXPECT_EQ(screen->detailDataArray().size(), 7u);
    EXPECT_EQ(rowOf("SALES-STAFF2"), -1);
    ASSERT_TRUE(screen->footerObject());
    EXPECT_EQ(screen->footerObject()->targetCode(), "USER");
    EXPECT_EQ(screen->footerTargetLabel()->text(), screen->footerObject()->formattedValue(12000));
    // A store without totals: no footer.
    executeCentral(*central, "DELETE FROM demo_targets WHERE is_sum = 1");
    // Setting the flag is what starts a new load on a screen already showing. With STORE and USER
    // deleted no total is left for the footer, and both of its heights must fall to 0 so that it
    // takes no room.
    screen->setShoulRefreshData(true);
    waitForLoad();
    EXPECT_FALSE(screen->footerObject());
    EXPECT_EQ(screen->footerHeightConstraint()->constant(), 0);
    EXPECT_EQ(screen->footerShadowHeightConstraint()->constant(), 0);
}

TEST_F(TargetsThroughServiceTest, TheLinesWithAnExpandedLineInBothSkinsOnPhoneAndTablet) {
    useSkinsAndFonts();
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            const std::string name = std::string(skin) + "-" + form.name + "-targets";
            SCOPED_TRACE(name);
            show(skin, form);
            ASSERT_EQ(screen->detailDataArray().size(), 8u);
            // The line without an actual value shows it empty, its bar and differences counting it as 0.
            auto visits = cellAt(rowOf("VISITS"));
            ASSERT_TRUE(visits);
            EXPECT_EQ(visits->actualLabel()->text(), "");
            EXPECT_EQ(visits->achievedProgressBar()->completionCount(), Value(0.0));
            // The missing actual value counts as 0, so against a previous value of 280 the
            // difference is 0 - 280 = -280.
            EXPECT_EQ(visits->moreDataPrevDifferenceLabel()->text(), visits->targetsObject()->formattedValue(-280));
            // Looks at the cells now on the screen. The inner loop runs once: its one-element list
            // just gives the converted cell a name.
            for (const auto& cell : screen->tableView()->visibleCells())
                for (const auto& label : {std::dynamic_pointer_cast<TargetsUserReportsTableViewCell>(cell)}) {
                    ASSERT_TRUE(label);
                    for (const auto& text : {label->actualLabel()->text(), label->moreDataDifferenceLabel()->text(),
                                             label->moreDataAchievedLabel()->text()})
                        EXPECT_EQ(text.find("NaN"), std::string::npos) << text;
                }
            // Expand the sales line, then the subtotal (the first closes), then the subtotal again (it closes).
            const std::int64_t sales = rowOf("SALES");
            const std::int64_t subtotal = rowOf("ACC");
            tapMoreOf(sales);
            ASSERT_TRUE(screen->indexPathForMoreButtonTapped());
            EXPECT_EQ(screen->indexPathForMoreButtonTapped()->row, sales);
            EXPECT_EQ(screen->tableView()->rectForRowAtIndexPath(ns::IndexPath::forRow(sales, 0)).height(),
                      Row::kCellHeight + Screen::kExpandedExtraHeight);
            const auto report = screens.shoot(name + "-expanded");
            EXPECT_TRUE(report.isClean()) << report.summary();
            // The screen remembers one expanded line, so a tap on another moves the expansion. The
            // button of the first cell has to be deselected as well, or it would still look open.
            tapMoreOf(subtotal);
            EXPECT_EQ(screen->indexPathForMoreButtonTapped()->row, subtotal);
            EXPECT_FALSE(cellAt(sales)->isMoreInfoButtonSelected());
            tapMoreOf(subtotal);
            EXPECT_FALSE(screen->indexPathForMoreButtonTapped());
        }
    }
    screens.writeFindings();
}

TEST_F(TargetsThroughServiceTest, OfflineShowsTheCacheAndAFailureItsAlert) {
    useSkinsAndFonts();
    show("ZV", testsupport::kScreenForms[1]);
    ASSERT_EQ(screen->detailDataArray().size(), 8u);
    // Kept to compare with the title after the offline load, which must go on showing the time of
    // the last load from the server.
    const std::string onlineTitle = screen->refreshControl()->textTitle().value_or("");
    EXPECT_NE(onlineTitle.find("Last update : "), std::string::npos) << onlineTitle;

    pointSynchroAt(nullptr);
    screen->setShoulRefreshData(true);
    waitForLoad();
    EXPECT_FALSE(screen->isOnline());
    EXPECT_EQ(screen->statusLabel()->text(), "Offline");
    EXPECT_EQ(screen->detailDataArray().size(), 8u) << "the cached lines";
    EXPECT_EQ(screen->refreshControl()->textTitle().value_or(""), onlineTitle) << "an offline load keeps the title";
    const auto offline = screens.shoot("ZV-tablet-targets-offline");
    EXPECT_TRUE(offline.isClean()) << offline.summary();

    pointSynchroAt(central.get());
    devserver::Fault fault;
    fault.mode = devserver::FaultMode::Http500;
    fault.scope = devserver::FaultScope::Execute;
    // The fault stays on until waitForLoad() has returned, since the request goes out during that
    // wait; cleared earlier, the load could succeed and no alert would appear.
    central->setFault(fault);
    screen->setShoulRefreshData(true);
    waitForLoad();
    central->clearFault();
    auto alert = std::dynamic_pointer_cast<ui::AlertController>(screen->presentedViewController());
    ASSERT_TRUE(alert) << "the failure is shown";
    EXPECT_EQ(alert->alertTitle().value_or(""), "Targets");
    EXPECT_TRUE(screen->isOnline()) << "the server was asked";
    // Unlike an offline load, a failure does not fall back on the cached lines: the list and the
    // footer are emptied although the store's entry is still in the file.
    EXPECT_TRUE(screen->detailDataArray().empty());
    EXPECT_EQ(screen->footerHeightConstraint()->constant(), 0);
    ASSERT_TRUE(Row::cachedRowsForStore("ST01")) << "the cache stays";
    screens.writeFindings();
}

// A synchronisation pass that sends a customer-sales document header asks for a new load; one that sends another
// document type's does not.
TEST_F(TargetsThroughServiceTest, ASentSaleMarksALoadAndAnotherDocumentDoesNot) {
    // The two types differ in their type_group, 2 for the sale and 4 for the transfer, which is
    // what sets their documents apart here.
    synctest::localExecute(
        "INSERT INTO document (code, descr, type_group) VALUES ('RS', 'Sale', 2), ('EX', 'Transfer', 4)");
    // The rows above were written by plain SQL, past the model classes, so dictionaries these had
    // cached are dropped before the screen is made.
    NEBOrmClass::uncacheAllModelsDictionary();
    useSkinsAndFonts();
    show("ZV", testsupport::kScreenForms[1]);
    // Counts the calls of this one procedure; each comparison adds 1 or 0, so calls of other
    // procedures do not disturb the result.
    auto callsOfTargets = [&] {
        std::size_t n = 0;
        for (const auto& call : central->procedureCalls()) n += call.name == devserver::TargetsProcedure::kName;
        return n;
    };
    // Taken after show(), so the screen's first load is already in the count.
    const std::size_t before = callsOfTargets();
    // Stands in for a synchronisation pass without running one: it posts the notification for the
    // screen's module with a status that describes one sent statement and carries a document
    // header of the given type.
    auto sendOf = [](const char* doccode) {
        auto header = std::make_shared<DtLog>();
        header->setDoccode(Value(doccode));
        auto status = std::make_shared<SynchroStatus>();
        status->setTipos(Value("SEND"));
        status->setStatus(Value(1));
        status->setTotal_statements(Value(1));
        status->setTransferDataArray({header});
        ns::NotificationCenter::defaultCenter().post(SYNC_POST_NOTIF, Value(Screen::kSyncModule),
                                                     Value{{SYNC_POST_NOTIF_STATUS_KEY, Value(status)}});
    };
    // The transfer goes first: as it must add no call, the same starting count serves for the sale
    // too.
    sendOf("EX");
    waitForLoad();
    EXPECT_EQ(callsOfTargets(), before) << "a transfer changes no sales";
    sendOf("RS");
    waitForLoad();
    // Exactly one more: a single notification may not start two loads.
    EXPECT_EQ(callsOfTargets(), before + 1) << "a sale brings the targets again";
    // The load has to clear the flag, or the screen would still count as waiting for one.
    EXPECT_FALSE(screen->shoulRefreshData());
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
