// A customer search screen built on the results table screen, as the customer module builds its own: the criteria
// and the queries of the customer criteria engine, on a real local database made from the bundle's scripts, and on
// the development web service started in this process over a central database made from the same scripts. The
// search is driven as a person does it: text typed into the search field and Return pressed, the results delivered
// on the main queue into the table.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "AppTestSupport.h"
#include "DevServer.h"
#include "GeneralClasses/Globals.h"
#include "GeneralClasses/JSON.h"
#include "ModelDataPicker/SearchClasses/SearchTableView.h"
#include "ModelDataPicker/SearchClasses/SearchTextField.h"
#include "RecordSyncTest.h"
#include "SearchScreenTestSupport.h"
#include "SynchroDBTestSupport.h"
#include "TestContainer.h"
#include "TestFonts.h"
#include "WebServiceTestSupport.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVProgressHUD.h"
#include "criteria/CustomerCriteriaMethods.h"
#include "criteria/ModelSearchTableViewController.h"
#include "orm/NEBDbConnection.h"
#include "records/AppNeighbours.h"
#include "records/Customer.h"
#include "ui/Device.h"
#include "ui/EventInjector.h"
#include "ui/Screen.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace searchtest;
using ns::Value;

namespace {

// The users of the device's open attendances: the session's user.
class OneUserOnShift : public RecordRefreshService {
public:
    std::vector<std::string> activeAttendanceIusers() override { return {synctest::kUser}; }
};

// The customer search of the tests: the customer engine's criteria and queries, locally or on the server.
class CustomerSearchScreen : public ModelSearchTableViewController {
public:
    // Chooses the source at each search, so it can be switched after the screen has been shown.
    bool online{false};
    // Reaches only the stored procedure; the local query does not use it.
    bool checkIfExists{false};
    // Grows by one with each finished reload of the results table. typeAndSearch() waits for it to
    // change.
    int finished{0};

    // The base class loads first, because the search view is used straight after. The model name
    // set here is the one the search bar's criterion carries.
    void viewDidLoad() override {
        ModelSearchTableViewController::viewDidLoad();
        searchView()->setSearchBarCriterioModel("Customer");
    }
    void loadCriteriaForUserAndModelSearchView() override {
        searchView()->setCriteriaForModelSearch(
            CustomerCriteriaMethods::shared().modelCriterioArrayForModelClass("Customer"));
    }
    // Only the server path can fill in the error; the local path leaves it untouched. An absent
    // result is handed on to the base class as it is.
    std::optional<ns::Array> executeSystemQueryOrProcedureForCriteria(const Criteria& criteria,
                                                                      ns::Error* error) override {
        const auto& engine = CustomerCriteriaMethods::shared();
        if (online) return engine.executeStoreProcedureForCriteria(criteria, checkIfExists, error);
        return engine.executeLocalQueryFromDatabaseForCriteria(criteria);
    }
    void didSearchResultsTableViewFinishReloadFromSender(const std::shared_ptr<ZOVTextField>&) override { ++finished; }
};

// Shows the search screen in a real window over a local database with four customers of one club.
// Tests type into it with typeAndSearch() and read the outcome with foundCodes() or from the
// table.
class CustomerSearchScreenTest : public apptest::RecordSyncTest {
protected:
    // The services, the user and the customers are in place before the screen is created, because
    // loading the screen already asks the engine for its criteria.
    void SetUp() override {
        RecordSyncTest::SetUp();
        testsupport::useBundleFonts();
        testsupport::selectLanguage("en");
        AppNeighbours::setRecordRefresh(std::make_shared<OneUserOnShift>());
        synctest::localExecute(
            "INSERT INTO iuser (code, descr, clubs) VALUES ('U1', 'Maria Kosta', 'GOLD');"
            "INSERT INTO club (code, descr) VALUES ('GOLD', 'Gold club');");
        // C1 and C2 share the beginning "Papad", C3 has an apostrophe in its name, and C4 matches
        // none of the searched texts.
        addCustomer("C1", "Anna", "Papadopoulou");
        addCustomer("C2", "Nikos", "Papadakis");
        addCustomer("C3", "Eleni", "O'Neil");
        addCustomer("C4", "Kostas", "Georgiou");
        // The device kind and screen size are fixed before the screen is built, so its layout does
        // not depend on the machine running the test.
        ui::Device::currentDevice()->setUserInterfaceIdiom(ui::UserInterfaceIdiom::Phone);
        ui::Screen::mainScreen()->setBounds(ui::Rect(0, 0, 375, 667));
        window = ui::View::create<ui::Window>(ui::Rect(0, 0, 375, 667));
        screen = ZOVViewController::newFromXib<CustomerSearchScreen>();
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        // Runs the work queued by showing the screen, so the first typed character meets a settled
        // screen.
        ns::RunLoop::main().runUntilIdle();
    }
    // The focus is given up while the field still exists, then the screen is detached and
    // released. The main queue is emptied before the refresh service and the base fixture go, so
    // that left-over blocks do not run without them.
    void TearDown() override {
        if (auto responder = ui::Responder::currentFirstResponder()) responder->resignFirstResponder();
        ZOVProgressHUD::dismiss();
        window->setRootViewController(nullptr);
        window.reset();
        screen.reset();
        ns::RunLoop::main().runUntilIdle();
        AppNeighbours::setRecordRefresh(nullptr);
        RecordSyncTest::TearDown();
    }
    // Only the last name is quoted, so code and fname must not contain an apostrophe. The
    // membership row is what brings the customer into GOLD, the club of the user inserted in
    // SetUp().
    static void addCustomer(const std::string& code, const std::string& fname, const std::string& lname) {
        synctest::localExecute("INSERT INTO customer (code, fname, lname, active) VALUES ('" + code + "', '" + fname +
                               "', '" + quoted(lname) +
                               "', 1);"
                               "INSERT INTO club_customer (club, customer) VALUES ('GOLD', '" +
                               code + "');");
    }
    // Doubles each apostrophe for use inside an SQL literal: O'Neil becomes O''Neil.
    static std::string quoted(const std::string& text) {
        std::string out;
        for (char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
        return out;
    }
    // Types the text into the search field and presses Return; runs until the table has shown the results.
    void typeAndSearch(const std::string& text) {
        auto field = screen->searchView()->searchTextField();
        ASSERT_TRUE(field);
        // Taken before anything is typed, so that the wait below needs a reload newer than the
        // earlier searches of the same test.
        const int before = screen->finished;
        field->becomeFirstResponder();
        // Removes the text of the previous search, which the typed characters would otherwise
        // join.
        field->setText("");
        ui::EventInjector::typeText(text);
        ui::EventInjector::typeText("\n");
        // A presented controller ends the wait as well, so a message shown in place of results
        // does not leave the test waiting for a reload. Tests that expect results check afterwards
        // that nothing was presented.
        ASSERT_TRUE(runUntil([&] { return screen->finished > before || screen->presentedViewController(); }));
        ns::RunLoop::main().runUntilIdle();
    }
    // Skips rows that are not customers, so the list is empty both for no results and for the
    // marker alone. Sorted, so the order in the table is not tested here.
    std::vector<std::string> foundCodes() {
        std::vector<std::string> codes;
        for (const auto& row : screen->searchResultsMutableArray()) {
            if (auto customer = row.objectAs<Customer>()) codes.push_back(customer->code().stringValue());
        }
        std::sort(codes.begin(), codes.end());
        return codes;
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<CustomerSearchScreen> screen;
};

}  // namespace

// Also follows the splash image, which is hidden while there are results and back when there are
// none.
TEST_F(CustomerSearchScreenTest, TypedTextFindsTheClubsCustomersLocally) {
    typeAndSearch("Papad");
    EXPECT_EQ(foundCodes(), (std::vector<std::string>{"C1", "C2"}));
    EXPECT_EQ(screen->searchResultsTableView()->numberOfRowsInSection(0), 2);
    EXPECT_EQ(screen->splashImageView()->alpha(), 0);
    // The second search starts from a filled table, so it also shows that the old rows are cleared
    // away.
    typeAndSearch("nobody at all");
    EXPECT_TRUE(foundCodes().empty());
    EXPECT_EQ(screen->splashImageView()->alpha(), 1);
    EXPECT_FALSE(screen->presentedViewController());
}

// The real name with an apostrophe comes first, to show that quotes do match when they should. The
// other texts are nobody's name, so any customer found would mean that the text had changed the
// condition.
TEST_F(CustomerSearchScreenTest, HostileTextIsSearchedAsTypedLocally) {
    typeAndSearch("O'Neil");
    EXPECT_EQ(foundCodes(), (std::vector<std::string>{"C3"}));
    for (const char* text : {"'; DROP TABLE customer; --", "%' OR '1'='1", "\") OR 1=1 --"}) {
        typeAndSearch(text);
        EXPECT_TRUE(foundCodes().empty()) << text;
        EXPECT_FALSE(screen->presentedViewController()) << text;
    }
    // The count equals the four customers of SetUp(), so the table is still there and complete.
    EXPECT_EQ(synctest::localScalar("SELECT count(*) FROM customer"), 4);
}

// The same screen searching through the development web service: the procedure's answer rows become customers; a
// search over its maximum answers the marker; the existence check looks into one club only; typed quotes arrive
// as typed.
class CustomerSearchScreenOnServerTest : public CustomerSearchScreenTest {
protected:
    // The base set-up leaves C1 to C4 in the local database while the central one gets S1 to S4,
    // so a found code tells which side answered.
    void SetUp() override {
        CustomerSearchScreenTest::SetUp();
        server = startCentralFromBundleScripts();
        webtest::pointClientAt(bundle,
                               Value{{JSON_URL_SYNCHRO, webtest::hmacEntry(server->baseUrl(), "", synctest::kKey)}});
        central("INSERT INTO iuser (code, descr, clubs) VALUES ('U1', 'Maria Kosta', 'GOLD')");
        central("INSERT INTO club (code, descr) VALUES ('GOLD', 'Gold club'), ('SILVER', 'Silver club')");
        // The names go straight into the SQL, so the apostrophe is already doubled here. S4 also
        // starts with "Papa" but belongs to SILVER, which lets the club filter be seen.
        for (const auto& [code, fname, lname, club] :
             std::vector<std::array<std::string, 4>>{{"S1", "Anna", "Papadopoulou", "GOLD"},
                                                     {"S2", "Nikos", "Papadakis", "GOLD"},
                                                     {"S3", "Eleni", "O''Neil", "GOLD"},
                                                     {"S4", "Petros", "Papas", "SILVER"}}) {
            central("INSERT INTO customer (code, fname, lname, active) VALUES ('" + code + "', '" + fname + "', '" +
                    lname + "', 1)");
            central("INSERT INTO club_customer (club, customer) VALUES ('" + club + "', '" + code + "')");
        }
        screen->online = true;
    }
    // Fails with the statement and the error text. Void, as ASSERT_TRUE requires.
    void central(const std::string& sql) {
        ns::Error error;
        ASSERT_TRUE(server->executeCentral(sql, &error)) << sql << ": " << error.localizedDescription();
    }

    // Released with the fixture object, after TearDown() has let go of the screen that uses it.
    std::unique_ptr<devserver::DevServer> server;
};

// "Papa" is the beginning of three last names, but S4 is in a club the user does not have, so two
// remain.
TEST_F(CustomerSearchScreenOnServerTest, TypedTextFindsTheUsersClubCustomersOnTheServer) {
    typeAndSearch("Papa");
    EXPECT_EQ(foundCodes(), (std::vector<std::string>{"S1", "S2"}));
    EXPECT_FALSE(screen->presentedViewController());
    EXPECT_EQ(screen->searchResultsTableView()->numberOfRowsInSection(0), 2);
}

// 120 matching customers go past the maximum. The marker arrives as an ordinary row of text, which
// is why it is compared as a Value and why foundCodes() stays empty.
TEST_F(CustomerSearchScreenOnServerTest, ASearchOverTheMaximumAnswersTheMarker) {
    for (int i = 0; i < 120; ++i) {
        const std::string code = "M" + std::to_string(i);
        central("INSERT INTO customer (code, fname, lname, active) VALUES ('" + code + "', 'Many', 'Marker', 1)");
        central("INSERT INTO club_customer (club, customer) VALUES ('GOLD', '" + code + "')");
    }
    typeAndSearch("Marker");
    ASSERT_FALSE(screen->searchResultsMutableArray().empty());
    EXPECT_EQ(screen->searchResultsMutableArray().front(), Value(CustomerCriteriaMethods::kMaximumRecordsMarker));
    EXPECT_TRUE(foundCodes().empty());
}

// The same text as in the plain search gives the opposite result: S4 from the named club, and
// neither S1 nor S2 from the user's own.
TEST_F(CustomerSearchScreenOnServerTest, TheExistenceCheckLooksIntoTheGivenClubOnly) {
    auto club = Criterio::initWithModelName("Customer", "club");
    club->setValueObject(Value("SILVER"));
    // Set as a criterion the user cannot edit, so it is added to the typed text and not replaced
    // by it.
    screen->searchView()->setNotEditableCriteriaForModelSearch({club});
    screen->checkIfExists = true;
    typeAndSearch("Papa");
    EXPECT_EQ(foundCodes(), (std::vector<std::string>{"S4"}));
}

TEST_F(CustomerSearchScreenOnServerTest, HostileTextArrivesAsTyped) {
    typeAndSearch("O'Neil");
    EXPECT_EQ(foundCodes(), (std::vector<std::string>{"S3"}));
    for (const char* text : {"'; DROP TABLE customer; --", "%' OR '1'='1", "''''"}) {
        typeAndSearch(text);
        EXPECT_TRUE(foundCodes().empty()) << text;
        EXPECT_FALSE(screen->presentedViewController()) << text;
    }
    // Read from the central database, where the procedure ran; the local one also holds four
    // customers and would prove nothing.
    EXPECT_EQ(synctest::centralScalar(*server, "SELECT count(*) FROM customer"), 4);
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
