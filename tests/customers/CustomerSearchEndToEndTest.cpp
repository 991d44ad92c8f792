// The customer search against the development web service on 127.0.0.1, typed and tapped as store staff do it: a
// text holding a quote, "%" and "," searched on the server and on the device (one list, the device's customer with
// unsent changes among the server's), a server row picked, downloaded by parts and shown on the customer page; a
// code holding "," that cannot be asked for alone reported without opening anything; and three rows picked while
// the downloads wait, the most recent pick downloaded first.
#include <gtest/gtest.h>

#include <filesystem>

#include "CustomerSearchTestSupport.h"
#include "DevServer.h"
#include "GeneralClasses/CheckConnection.h"
#include "GeneralClasses/JSON.h"
#include "RecordSyncTest.h"
#include "SynchroDBTestSupport.h"
#include "WebServiceTestSupport.h"
#include "ZOVClasses/ZOVLabel.h"
#include "records/AppRecordServices.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace customersearch;
using namespace synctest;
using ns::Value;

namespace {

constexpr const char* kTransfer = "spc_orvan_customer_data_transfer";
constexpr const char* kDataView = "spc_orvan_customer_data_view";

class CustomerSearchPickEndToEndTest : public apptest::RecordSyncTest {
protected:
    CustomerSearchPickEndToEndTest() : screens("customers-search-e2e"), driver{screens} {}

    void SetUp() override {
        RecordSyncTest::SetUp();
        central = startCentralFromBundleScripts();
        webtest::pointClientAt(bundle, Value{{JSON_URL_SYNCHRO, webtest::hmacEntry(central->baseUrl(), "", kKey)}});
        webtest::settledChecker();
        ASSERT_TRUE(CheckConnection::sharedCheckConnection()->isConnectionEnabledForSynchroUrl());
        const std::filesystem::path root = ns::Bundle::main()->bundlePath();
        for (const char* resource : {"Colors-Skin.plist", "Fonts-Skin.plist", "Fonts.plist", "FontNames.plist",
                                     "ZV-Images.bundle", "ZVDark-Images.bundle", "en.lproj", "el.lproj"})
            if (!std::filesystem::exists(root / resource))
                std::filesystem::create_symlink(std::filesystem::path(ORVAN_RESOURCES_DIR) / resource, root / resource);
        useSearchSettings(root / "GeneralAppSettings.plist", 3);
        testsupport::useBundleFonts();
        AppImageGroups::install();
        testsupport::selectLanguage("en");
        registerNeighbourStandIns();
        AppRecordServices::install();
        AppNeighbours::setRecordRefresh(std::make_shared<LoggedInUser>());
        CustomerCriteriaMethods::installCustomerSearch();

        for (const char* sql : {"INSERT INTO iuser (code, descr, clubs) VALUES ('U1', 'Maria Kosta', 'GOLD')",
                                "INSERT INTO store (code, descr, country, storegroup) VALUES ('S1', 'Athens Centre', "
                                "'GR', '')",
                                "INSERT INTO club (code, descr, active) VALUES ('GOLD', 'Gold club', 1)"}) {
            localExecute(sql);
            centralExecute(sql);
        }
        // The document and activity types behind the customer modules' actions.
        localExecute(
            "INSERT INTO document (code, descr, type_group, view_in_app, is_opposite) VALUES "
            "('SAL', 'Sale', 2, 3, 0), ('RET', 'Return', 3, 3, 0)");
        localExecute(
            "INSERT INTO activity (code, descr, type, type_group, view_list, view_data) VALUES "
            "('APP', 'Appointment', 1, 1, 1, 1), ('SRV', 'Service', 3, 3, 1, 1), ('OTH', 'Other', 4, 4, 1, 1)");
        centralExecute(
            "INSERT INTO customer (code, fname, lname, mobile, active, pda, country, dbupddate) VALUES "
            "('O''N%1', 'Ann', 'O''Hostile%, Jr', '6941234567', 1, 'P', 'GR', '2026-03-01 10:00:00.125'), "
            "('C,9', 'Cat', 'O''Hostile%, Sr', '6947654321', 1, 'P', 'GR', '2026-03-01 10:00:00.125'), "
            "('P1', 'Petros', 'Picker A', '6940000001', 1, 'P', 'GR', '2026-03-01 10:00:00.125'), "
            "('P2', 'Pavlos', 'Picker B', '6940000002', 1, 'P', 'GR', '2026-03-01 10:00:00.125'), "
            "('P3', 'Pericles', 'Picker C', '6940000003', 1, 'P', 'GR', '2026-03-01 10:00:00.125')");
        centralExecute(
            "INSERT INTO club_customer (club, customer, active, dbupddate) VALUES "
            "('GOLD', 'O''N%1', 1, '2026-03-02 09:00:00.500'), ('GOLD', 'C,9', 1, '2026-03-02 09:00:00.500'), "
            "('GOLD', 'P1', 1, '2026-03-02 09:00:00.500'), ('GOLD', 'P2', 1, '2026-03-02 09:00:00.500'), "
            "('GOLD', 'P3', 1, '2026-03-02 09:00:00.500')");
        centralExecute(
            "INSERT INTO customer_card (cardnumber, customer, active, dbupddate) VALUES "
            "('K''1%,', 'O''N%1', 1, '2026-03-03 08:00:00.250')");
        NEBOrmClass::uncacheAllModelsDictionary();
    }
    void TearDown() override {
        if (auto responder = ui::Responder::currentFirstResponder()) responder->resignFirstResponder();
        driver.closeAlerts();
        screens.TearDown();
        search.reset();
        Globals::sharedSingletonInstance()->downloadOperationQueue()->setSuspended(false);
        Globals::sharedSingletonInstance()->downloadOperationQueue()->waitUntilAllOperationsAreFinished();
        RecordSyncTest::TearDown();
        CustomerModules::resetForTesting();
        GeneralAppSettingsPlist::resetCacheForTesting();
        AppSettings::resetCacheForTesting();
    }

    void centralExecute(const std::string& sql) {
        ns::Error error;
        ASSERT_TRUE(central->executeCentral(sql, &error)) << error.localizedDescription() << " " << sql;
    }
    void show(const testsupport::ScreenForm& form) {
        screens.openWindow(testsupport::kScreenSkins[0], form);
        search = ZOVViewController::newFromXib<CustomerSearchViewController>();
        screens.showInWindow(ZOVNavigationController::createWithRoot(search));
        screens.pump();
    }
    // The row listing the customer of that code.
    std::int64_t rowOf(const std::string& code) {
        for (std::int64_t row = 0; row < static_cast<std::int64_t>(search->searchResultsMutableArray().size()); ++row)
            if (search->customerAtRow(row)->code() == Value(code)) return row;
        ADD_FAILURE() << code << " is not listed";
        return -1;
    }
    void tapRow(std::int64_t row) {
        auto table = search->searchResultsTableView();
        table->scrollToRow(ns::IndexPath::forRow(row, 0), ui::TableViewScrollPosition::Middle, false);
        screens.window->layoutIfNeeded();
        auto cell = std::dynamic_pointer_cast<CustomerSearchTableViewCell>(
            table->cellForRowAtIndexPath(ns::IndexPath::forRow(row, 0)));
        ASSERT_TRUE(cell) << row;
        driver.tap(cell->firstNameDataLabel());
    }
    std::vector<std::string> transferredCodes() {
        std::vector<std::string> codes;
        for (const auto& call : central->procedureCalls())
            if (call.name == kTransfer) codes.push_back(call.argument("customercode").stringValue());
        return codes;
    }
    std::shared_ptr<ui::ViewController> topOfNavigation() {
        return search->navigationController()->topViewController();
    }

    std::shared_ptr<CustomerSearchViewController> search;
    testsupport::ScreenWindow screens;
    SearchDriver driver;
};

}  // namespace

TEST_F(CustomerSearchPickEndToEndTest, AServerCustomerFoundByTypedTextIsDownloadedAndOpened) {
    // The device's own customer, changed here and not yet sent: listed beside the server's.
    auto mine = std::make_shared<Customer>();
    mine->initWithDefaultValues();
    mine->setCode("L'1");
    mine->setFname("Lia");
    mine->setLname("O'Hostile%, Local");
    mine->saveOnConnection(nullptr);
    localExecute("INSERT INTO club_customer (club, customer, active) VALUES ('GOLD', 'L''1', 1)");
    NEBOrmClass::uncacheAllModelsDictionary();

    show(testsupport::kScreenForms[0]);
    driver.typeSearch(*search, "O'Hostile%,");
    ASSERT_TRUE(waitUntil([&] { return search->tableViewRowCount() == 3; }, 30));
    int views = 0;
    for (const auto& call : central->procedureCalls())
        if (call.name == kDataView) {
            ++views;
            // As written into the call: the quote doubled.
            EXPECT_EQ(call.argument("searchBar"), Value("O''Hostile%,"));
        }
    EXPECT_EQ(views, 1);
    // One list, by last name: the server's rows and the device's own.
    EXPECT_EQ(search->customerAtRow(0)->code(), Value("O'N%1"));
    EXPECT_EQ(search->customerAtRow(1)->code(), Value("L'1"));
    EXPECT_EQ(search->customerAtRow(2)->code(), Value("C,9"));
    EXPECT_EQ(search->customerAtRow(0)->dataOriginType(), Value(1));
    EXPECT_EQ(search->customerAtRow(1)->dataOriginType(), Value(4));
    EXPECT_TRUE(transferredCodes().empty());

    // Picked: downloaded by parts, then its page opens with the device's record.
    tapRow(rowOf("O'N%1"));
    ASSERT_TRUE(waitUntil(
        [&] {
            auto page = std::dynamic_pointer_cast<CustomerContainerViewController>(topOfNavigation());
            return page && page->isViewControllerVisible();
        },
        30));
    auto page = std::dynamic_pointer_cast<CustomerContainerViewController>(topOfNavigation());
    ASSERT_TRUE(page->customer());
    EXPECT_EQ(page->customer()->code(), Value("O'N%1"));
    EXPECT_EQ(page->customer()->dataOriginType(), Value(2));
    EXPECT_EQ(page->customer()->mainClub(), Value("GOLD"));
    EXPECT_EQ(transferredCodes(), (std::vector<std::string>{"O'N%1"}));
    EXPECT_EQ(localScalar("SELECT count(*) FROM customer WHERE code = 'O''N%1' AND lname = 'O''Hostile%, Jr'"), 1);
    EXPECT_EQ(localScalar("SELECT count(*) FROM club_customer WHERE customer = 'O''N%1'"), 1);
    EXPECT_EQ(localScalar("SELECT count(*) FROM customer_card WHERE cardnumber = 'K''1%,'"), 1);

    // Back on the list: the row is the device's customer now.
    search->navigationController()->popViewControllerAnimated(false);
    ASSERT_TRUE(waitUntil([&] { return topOfNavigation() == search && search->isViewControllerVisible(); }, 30));
    screens.pump();
    EXPECT_EQ(search->customerAtRow(rowOf("O'N%1")), page->customer());

    // A code holding "," cannot be asked for alone: the user is told, nothing is asked or opened, and the
    // customer waits.
    tapRow(rowOf("C,9"));
    ASSERT_TRUE(waitUntil([&] { return driver.alertMessage().has_value(); }, 30));
    EXPECT_EQ(transferredCodes().size(), 1u);
    EXPECT_EQ(topOfNavigation(), search);
    ASSERT_EQ(search->customersToDownloadArray().size(), 1u);
    EXPECT_EQ(search->customersToDownloadArray()[0]->code(), Value("C,9"));
    EXPECT_FALSE(search->isDownloadingCustomer());
    auto report = screens.shoot("phone-download-refused");
    EXPECT_TRUE(report.isClean()) << report.summary();
    screens.writeFindings();
}

TEST_F(CustomerSearchPickEndToEndTest, TheMostRecentPickIsDownloadedFirst) {
    show(testsupport::kScreenForms[1]);
    // A tablet whose rows have their swipe buttons: a tap only picks and downloads.
    ASSERT_FALSE(search->openProfileWhenSelectCell());
    driver.typeSearch(*search, "Picker");
    ASSERT_TRUE(waitUntil([&] { return search->tableViewRowCount() == 3; }, 30));
    auto downloads = Globals::sharedSingletonInstance()->downloadOperationQueue();
    downloads->setSuspended(true);
    for (const char* code : {"P1", "P2", "P3"}) tapRow(rowOf(code));
    EXPECT_EQ(search->customersToDownloadArray().size(), 3u);
    downloads->setSuspended(false);
    ASSERT_TRUE(
        waitUntil([&] { return search->customersToDownloadArray().empty() && !search->isDownloadingCustomer(); }, 30));
    // P1 was on its way; of the two picked after it, the later one came first.
    EXPECT_EQ(transferredCodes(), (std::vector<std::string>{"P1", "P3", "P2"}));
    for (const char* code : {"P1", "P2", "P3"})
        EXPECT_EQ(search->customerAtRow(rowOf(code))->dataOriginType(), Value(2));
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
