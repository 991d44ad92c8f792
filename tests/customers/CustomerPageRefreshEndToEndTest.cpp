// The customer page's header asks the development web service on 127.0.0.1 for the shown customer's latest data
// ("spc_orvan_refresh_customer") each time it is checked: the server's rows are stored locally in one transaction and
// the pages hear of it on the main thread; the same customer shown again is asked for again, with the dates of what
// it already holds; statements the device refuses, or a server that cannot be reached, leave the local data and the
// pages alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "CustomerPageTestSupport.h"
#include "DevServer.h"
#include "GeneralClasses/CheckConnection.h"
#include "GeneralClasses/JSON.h"
#include "RecordSyncTest.h"
#include "SynchroDBTestSupport.h"
#include "WebServiceTestSupport.h"
#include "records/AppImageGroups.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace customerpage;
using namespace synctest;
using ns::Value;

namespace {

class CustomerPageRefreshEndToEndTest : public apptest::RecordSyncTest {
protected:
    CustomerPageRefreshEndToEndTest() : screens("customers-page-e2e") {}

    void SetUp() override {
        RecordSyncTest::SetUp();
        central = startCentralFromBundleScripts();
        webtest::pointClientAt(bundle, Value{{JSON_URL_SYNCHRO, webtest::hmacEntry(central->baseUrl(), "", kKey)},
                                             {JSON_URL_SYNCHRO2, webtest::hmacEntry(central->baseUrl(), "", kKey)}});
        CheckConnection::sharedCheckConnection()->isConnectionEnabledForSynchroUrl();
        webtest::settledChecker();
        const std::filesystem::path root = ns::Bundle::main()->bundlePath();
        for (const char* resource : {"Colors-Skin.plist", "Fonts-Skin.plist", "Fonts.plist", "FontNames.plist",
                                     "ZV-Images.bundle", "ZVDark-Images.bundle", "en.lproj", "el.lproj"})
            if (!std::filesystem::exists(root / resource))
                std::filesystem::create_symlink(std::filesystem::path(ORVAN_RESOURCES_DIR) / resource, root / resource);
        // The shipped menu list, read by this bundle's company as the demo company reads it: it names the pages.
        std::optional<Value> menu =
            ns::PropertyList::readFile(std::string(ORVAN_RESOURCES_DIR) + "/MenuPropertyList.plist");
        ASSERT_TRUE(menu);
        Value list = *menu;
        list.mutableDictionary().insert_or_assign(Value(webtest::kCompany), menu->objectForKey(Value("ORVANDEMO")));
        testsupport::writePlist((root / "MenuPropertyList.plist").string(), list);
        MenuPropertyList::resetCacheForTesting();
        testsupport::useBundleFonts();
        AppImageGroups::install();
        testsupport::selectLanguage("en");
        registerPageStandIns();
        writeCustomerModules(root / "GeneralAppSettings.plist", ModuleSettings{false, false, {}});
        localExecute(
            "INSERT INTO store (code, descr, country, vatcat, active) VALUES ('S1', 'Athens Centre', 'GR', 1, 1);"
            "INSERT INTO iuser (code, descr, country, clubs) VALUES ('U1', 'Maria Kosta', 'GR', 'GOLD');"
            "INSERT INTO club (code, descr, active, autocustcode) VALUES ('GOLD', 'Gold club', 1, 0);"
            "INSERT INTO customer (code, fname, lname, active, validate_info, dbupddate) VALUES "
            "('C1', 'Maria', 'Papadopoulou', 1, 1, '2026-01-10 09:00:00.000');"
            "INSERT INTO club_customer (club, customer, active) VALUES ('GOLD', 'C1', 1);");
        ns::Error error;
        ASSERT_TRUE(central->executeCentral(
            "INSERT INTO customer (code, fname, lname, active, validate_info, dbupddate) VALUES "
            "('C1', 'Marianna', 'Papadopoulou', 1, 1, '2026-02-01 12:30:00.250')",
            &error))
            << error.localizedDescription();
        NEBOrmClass::uncacheAllModelsDictionary();
    }
    void TearDown() override {
        screens.TearDown();
        CustomerModules::resetForTesting();
        MenuPropertyList::resetCacheForTesting();
        RecordSyncTest::TearDown();
    }

    // Shows the customer page of C1 on a tablet, whose header checks itself as it appears.
    std::shared_ptr<CustomerContainerViewController> showPage() {
        screens.openWindow("ZV", testsupport::kScreenForms[1]);
        auto page = ZOVViewController::newFromStoryboard<CustomerContainerViewController>();
        page->setCustomer(Customer::initWithCustomer("C1"));
        screens.showInWindow(ZOVNavigationController::createWithRoot(page));
        return page;
    }
    void waitForRefreshes(CustomerClubInfoViewController& header) {
        EXPECT_TRUE(pumpUntil([&] { return header.runningServerRefreshes() == 0; }));
        screens.pump();
    }
    // Shows the page again after another screen was pushed over it.
    void showAgain(CustomerContainerViewController& page) {
        page.navigationController()->pushViewController(ZOVViewController::create<ZOVViewController>(), false);
        screens.pump();
        page.navigationController()->popViewControllerAnimated(false);
        screens.pump();
    }

    testsupport::ScreenWindow screens;
};

}  // namespace

TEST_F(CustomerPageRefreshEndToEndTest, TheHeaderStoresTheServersDataAndTellsThePages) {
    auto page = showPage();
    auto header = page->customerClubInfo();
    ASSERT_TRUE(header);
    auto listener = pagesOf(*page->customerPage()).front();
    ASSERT_TRUE(listener);
    waitForRefreshes(*header);

    EXPECT_EQ(centralCalls("spc_orvan_refresh_customer"), 1);
    EXPECT_EQ(localScalar("SELECT count(*) FROM customer WHERE code = 'C1' AND fname = 'Marianna'"), 1);
    EXPECT_EQ(localScalar("SELECT count(*) FROM synchro_table_dbupddate WHERE tbkey = 'C1' AND tbname = 'customer'"),
              1);
    EXPECT_EQ(listener->refreshesHeard, 1);

    // The same customer shown again: asked again, with the date of what the device now holds.
    page->setCustomer(Customer::initWithCustomer("C1"));
    showAgain(*page);
    waitForRefreshes(*header);
    EXPECT_TRUE(header->isSameCustomer());
    EXPECT_EQ(centralCalls("spc_orvan_refresh_customer"), 2);
    const auto calls = central->procedureCalls();
    const devserver::ProcedureCall* last = nullptr;
    for (const auto& call : calls)
        if (call.name == "spc_orvan_refresh_customer") last = &call;
    ASSERT_TRUE(last);
    EXPECT_EQ(last->argument("customer"), Value("C1"));
    EXPECT_EQ(last->argument("dbupddate_customer"), Value("2026-02-01 12:30:00.250"));
    EXPECT_EQ(listener->refreshesHeard, 2);

    // Newer data the device refuses to store: nothing of it is kept and the pages hear nothing.
    ns::Error error;
    ASSERT_TRUE(central->executeCentral(
        "UPDATE customer SET fname = 'Mariana', dbupddate = '2026-03-01 08:00:00.000' WHERE code = 'C1'", &error))
        << error.localizedDescription();
    localExecute("CREATE TRIGGER refuse_customer BEFORE INSERT ON customer BEGIN SELECT RAISE(ABORT, 'refused'); END");
    showAgain(*page);
    waitForRefreshes(*header);
    EXPECT_EQ(centralCalls("spc_orvan_refresh_customer"), 3);
    EXPECT_EQ(localScalar("SELECT count(*) FROM customer WHERE code = 'C1' AND fname = 'Marianna'"), 1);
    EXPECT_EQ(listener->refreshesHeard, 2);
    localExecute("DROP TRIGGER refuse_customer");

    // The server gone: nothing is stored and the pages hear nothing.
    localExecute("UPDATE customer SET fname = 'Maria' WHERE code = 'C1'");
    central.reset();
    showAgain(*page);
    waitForRefreshes(*header);
    EXPECT_EQ(localScalar("SELECT count(*) FROM customer WHERE code = 'C1' AND fname = 'Maria'"), 1);
    EXPECT_EQ(listener->refreshesHeard, 2);
    EXPECT_EQ(listener->refreshesHeardOffMainThread, 0);
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
