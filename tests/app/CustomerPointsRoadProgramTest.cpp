// A customer's loyalty points in the shipped program, as `make run` shows them: a demo customer with points in both
// of the user's clubs is found in the customer search, its page opened and a sale started from its row; the sale,
// with a line that earns points and a redeemed gift, is finalised and the synchroniser's pass with the shipped lists
// sends it; then the program is started again on the same data and the customer found and opened once more. The
// search row and the profile show the points of the customer's main club, the sale's header the points of all its
// clubs, each the figure the balances on the device hold; after the sale the device and the central database both
// hold the earlier balance plus the sale's points less the redeemed ones, also after the restart.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "CustomerPageRoads.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "ProgramDriver.h"
#include "ProgramRoads.h"
#include "Synchro/SynchroDB.h"
#include "ZOVClasses/ZOVLabel.h"
#include "criteria/ModelSearchView.h"
#include "customers/search/CustomerSearchTableViewCell.h"
#include "customers/search/CustomerSearchViewController.h"
#include "documents/ItemSearchViewController.h"
#include "documents/TransactionExchangeView.h"
#include "documents/TransactionsMasterViewController.h"
#include "documents/TransactionsObject.h"
#include "documents/TransactionsViewController.h"
#include "loyalty/TransactionExchangeViewController.h"
#include "records/Customer.h"
#include "records/Dt.h"
#include "shell/AppMainViewController.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

using programtest::Person;

class CustomerPointsRoadProgramTest : public programtest::RoadTest<::testing::Test> {
protected:
    CustomerPointsRoadProgramTest() : RoadTest(std::string(ORVAN_SCREENS_DIR) + "/road") {}

    static std::shared_ptr<CustomerSearchViewController> searchScreen() {
        return programtest::Roads::waitForScreen<CustomerSearchViewController>();
    }
    // The login typed into the start-up screen; then the shift started, or the PIN given, as the program asks (a
    // shift left open on the device goes on without its start screen).
    static std::shared_ptr<AppMainViewController> logInAgain(const devserver::DemoLogin& demo) {
        const auto main = [] {
            return std::dynamic_pointer_cast<AppMainViewController>(Person::window()->rootViewController());
        };
        std::shared_ptr<AppStartupViewController> startup;
        Person::waitFor([&] {
            startup = std::dynamic_pointer_cast<AppStartupViewController>(Person::window()->rootViewController());
            return startup && startup->loginViewController();
        });
        if (!startup || !startup->loginViewController()) return main();
        Person::settle();
        EXPECT_TRUE(Person::checkConnectionOfThisRun());
        auto login = startup->loginViewController();
        login->userNameTextField()->setText("");
        Person::tapAndType(login->userNameTextField(), demo.user);
        Person::tapAndType(login->passwordTextField(), demo.password);
        Person::tapView(login->loginButton());
        const auto attendance = [&]() -> std::shared_ptr<AttendanceStartViewController> {
            auto navigation = login->navigationController();
            return navigation
                       ? std::dynamic_pointer_cast<AttendanceStartViewController>(navigation->topViewController())
                       : nullptr;
        };
        Person::waitFor([&] { return main() || attendance() || Person::pinScreen() || Person::alert(); });
        Person::settle();
        if (auto start = attendance()) return Person::startShift(start, demo);
        for (int entry = 0; entry < 2 && !main(); ++entry) {
            if (auto pin = Person::pinScreen()) Person::tapDigits(*pin, programtest::kPin);
            Person::waitFor([&] { return main() || Person::pinScreen(); }, 30);
            Person::settle();
        }
        return main();
    }
    // The balance of the customer in the clubs the condition picks, from the device's own rows.
    static double deviceBalance(const std::string& customer, const std::string& clubCondition) {
        const ns::Array rows = deviceRows(
            "SELECT sum(loyal - ifnull(loyal_exchange, 0)) AS points FROM customer_loyal "
            "WHERE customer = '" +
            customer + "' AND " + clubCondition);
        return rows.empty() ? -1 : rows[0]["points"].doubleValue();
    }
    static std::string shown(double points) {
        return GlobalFormatters::numFormatter()->stringFromNumber(ns::Value(points)).value_or("");
    }
    // The search row of the customer and its page's loyalty row: both show the points of the main club.
    void checkRowAndProfile(CustomerSearchViewController& search, const std::string& code, double main,
                            const std::string& picture) {
        auto page = customerroads::openCustomer(search, code);
        ASSERT_TRUE(search.customerAtRow(0));
        auto row = std::dynamic_pointer_cast<CustomerSearchTableViewCell>(
            search.searchResultsTableView()->cellForRowAtIndexPath(ns::IndexPath{0, 0}));
        ASSERT_TRUE(row && row->loyalDataLabel());
        // The points before their caption: beside them in a closed row, under them in the row left open.
        const std::string rowText = row->loyalDataLabel()->attributedText().string();
        EXPECT_EQ(rowText.substr(0, rowText.find_first_of(" \n")), shown(main))
            << "the search row's points: " << rowText;
        ASSERT_TRUE(page);
        std::string profile = "(no row)";
        ASSERT_TRUE(Person::waitFor(
            [&] {
                customerroads::findView<CustomerProfileDetailTableViewCell>(
                    page->view(), [&](CustomerProfileDetailTableViewCell& row) {
                        if (row.modelField() != "loyal" || !row.customerDataLabel()) return false;
                        profile = row.customerDataLabel()->text();
                        return true;
                    });
                return profile == shown(main);
            },
            10))
            << "the profile shows " << profile;
        shoot(picture);
        page->didBackButtonTapped(nullptr);
        Person::settle();
    }

    // A sale started from the customer's row (the search shows the customer in its first row): the row swiped
    // open and its sale button tapped; the document screen once its header shows the points.
    std::shared_ptr<TransactionsViewController> startSale(CustomerSearchViewController& search,
                                                          std::shared_ptr<TransactionExchangeView>& header) {
        auto row = std::dynamic_pointer_cast<CustomerSearchTableViewCell>(
            search.searchResultsTableView()->cellForRowAtIndexPath(ns::IndexPath{0, 0}));
        EXPECT_TRUE(row);
        if (!row) return nullptr;
        const ui::Rect frame = Person::frameInWindow(row);
        const double y = frame.midY(), x = frame.maxX() - 40;
        ui::EventInjector::drag(*Person::window(), {{x, y}, {x - 60, y}, {x - 140, y}, {x - 220, y}}, 0.02);
        Person::settle();
        std::shared_ptr<ZOVButton> sale;
        for (const auto& view : row->actionViews())
            if (view->actionType() == "buttonSale") sale = view->actionViewButton();
        EXPECT_TRUE(sale) << "the open row offers a sale";
        if (!sale) return nullptr;
        Person::tapView(sale);
        auto screen = waitForScreen<TransactionsViewController>(60);
        EXPECT_TRUE(screen) << Person::alertText();
        if (!screen) return nullptr;
        EXPECT_TRUE(Person::waitFor(
            [&] {
                Person::settle(0.2);
                auto master = findScreen<TransactionsMasterViewController>(Person::window()->rootViewController());
                header = master ? master->exchangeView() : nullptr;
                return header && header->loyal().isNumber();
            },
            30))
            << "the sale's header shows the points";
        return screen;
    }
    // The customer's balance (earned less redeemed) per club in the central database.
    std::map<std::string, double> centralBalances(const std::string& customer) {
        std::map<std::string, double> out;
        for (const char* club : {"CL01", "CL02"})
            out[club] = std::stod(program.centralText(
                "SELECT ifnull(sum(loyal - ifnull(loyal_exchange, 0)), 0) FROM customer_loyal WHERE customer = '" +
                customer + "' AND club = '" + club + "'"));
        return out;
    }
    static std::map<std::string, double> deviceBalances(const std::string& customer) {
        return {{"CL01", deviceBalance(customer, "club = 'CL01'")}, {"CL02", deviceBalance(customer, "club = 'CL02'")}};
    }
    // The points of the sale's rows of the table per club, on the device.
    static std::map<std::string, double> pointsOf(const std::string& table, const std::string& map) {
        std::map<std::string, double> out{{"CL01", 0}, {"CL02", 0}};
        for (const auto& row :
             deviceRows("SELECT club, sum(loyal) AS points FROM " + table + " WHERE map = " + map + " GROUP BY club"))
            out[row["club"].stringValue()] += row["points"].doubleValue();
        return out;
    }
};

}  // namespace

TEST_F(CustomerPointsRoadProgramTest, ThePointsOfTheSearchRowProfileAndSaleAgreeAndSurviveASentSaleAndARestart) {
    devserver::DemoLogin demo = programtest::Program::demoLogin(0);
    ASSERT_FALSE(demo.user.empty());
    programtest::ProgramOptions options;
    std::string code;
    std::map<std::string, double> expected;
    program.start(options, [&] {
        ASSERT_TRUE(Person::startShift(Person::logIn(demo), demo)) << Person::alertText();
        Person::settle();
        // A customer with points in both clubs: the first of the second club.
        code = deviceText("SELECT min(customer) FROM customer_loyal WHERE club = 'CL02'");
        const double main = deviceBalance(code, "club = 'CL01'");
        const double all = deviceBalance(code, "club IN ('CL01', 'CL02')");
        ASSERT_GT(main, 0) << code << " has points in its main club on the device";
        ASSERT_GT(all, main) << code << " has points in its other club too";
        const std::map<std::string, double> before = deviceBalances(code);
        EXPECT_EQ(centralBalances(code), before) << "the device holds the central balances";

        auto search = searchScreen();
        ASSERT_TRUE(search);
        checkRowAndProfile(*search, code, main, "points-1-profile");

        // The sale's header: the points of every club of the customer.
        std::shared_ptr<TransactionExchangeView> header;
        auto screen = startSale(*search, header);
        ASSERT_TRUE(screen && header);
        EXPECT_EQ(header->loyal().doubleValue(), all) << "the sale's header: every club's points";
        // The totals panel folded under the lines is cut by its container on purpose, as the document roads accept.
        shoot("points-2-sale", [](const testsupport::ScreenFinding& f) {
            return f.kind == testsupport::ScreenFinding::Kind::OutsideClippingAncestor;
        });

        // A line that earns points, and a gift redeemed with points.
        auto field = screen->itemSearchViewController()
                         ? screen->itemSearchViewController()->searchView()->searchTextField()
                         : nullptr;
        ASSERT_TRUE(field);
        if (!field->isFirstResponder()) Person::tapView(field);
        ASSERT_TRUE(ui::EventInjector::typeText(deviceText("SELECT code FROM item ORDER BY code LIMIT 1")));
        ui::EventInjector::typeText("\n");
        Person::settle();
        ASSERT_EQ(screen->activeItemsArray().size(), 1u);
        auto panel = screen->tranMasterViewController();
        ASSERT_TRUE(panel && panel->exchangeButton());
        Person::tapView(panel->exchangeButton());
        auto exchange = waitForScreen<TransactionExchangeViewController>();
        ASSERT_TRUE(exchange) << Person::alertText();
        Person::settle();
        ASSERT_TRUE(exchange->availableItemsTableView());
        Person::tapView(exchange->availableItemsTableView()->cellForRowAtIndexPath(ns::IndexPath{0, 0}));
        Person::settle();
        Person::tapView(barButton(*exchange, true));
        Person::settle();
        ASSERT_FALSE(Person::alert()) << Person::alertText();
        const auto engine = screen->tranObject();
        ASSERT_TRUE(engine && engine->exchangedModelsArray() && engine->exchangedModelsArray()->size() == 1u)
            << "the gift line";
        shoot("points-3-sale-with-gift", [](const testsupport::ScreenFinding& f) {
            return f.kind == testsupport::ScreenFinding::Kind::OutsideClippingAncestor;
        });

        // Save finalises the sale.
        const std::string map = engine->dt()->map().description();
        Person::tapView(barButton(*screen, true));
        Person::settle();
        ASSERT_TRUE(Person::answerAlert("buttonYes")) << Person::alertText();
        Person::waitFor([&] { return !Person::shown<TransactionsViewController>() || Person::alert(); }, 30);
        Person::settle();
        ASSERT_FALSE(Person::alert()) << Person::alertText();
        const std::map<std::string, double> earned = pointsOf("pt_loyal", map), redeemed = pointsOf("gt", map);
        ASSERT_GT(earned.at("CL01") + earned.at("CL02"), 0) << "the sale earns points";
        ASSERT_GT(redeemed.at("CL01") + redeemed.at("CL02"), 0) << "the gift costs points";
        for (const auto& [club, points] : before) expected[club] = points + earned.at(club) - redeemed.at(club);
        EXPECT_EQ(deviceBalances(code), expected) << "the device adds the sale to its balances";

        // The synchroniser's pass with the shipped lists sends the sale; the server brings the customer's balances
        // up to date and the device takes them back.
        const std::shared_ptr<SynchroDB>& synchro = SynchroDB::sharedSynchroDB();
        synchro->runSynchronizerNow();
        EXPECT_TRUE(Person::waitFor(
            [&] {
                return deviceCount(
                           "SELECT (SELECT count(*) FROM dt_log WHERE log_transfer <> 1) + (SELECT count(*) "
                           "FROM gt_log WHERE log_transfer <> 1)") == 0;
            },
            120))
            << "the synchroniser sends the sale";
        Person::waitFor([&] { return !synchro->isPassDispatchedForTesting() && !synchro->isExecuting(); }, 120);
        EXPECT_EQ(program.centralText("SELECT count(*) FROM dt WHERE map = " + map + " AND customer = '" + code + "'"),
                  "1")
            << "the sale reached the central database";
        EXPECT_TRUE(Person::waitFor([&] { return centralBalances(code) == expected; }, 30))
            << "the central balances: " << centralBalances(code)["CL01"] << ", " << centralBalances(code)["CL02"];
        EXPECT_TRUE(Person::waitFor(
            [&] {
                return deviceCount("SELECT count(*) FROM customer_loyal WHERE customer = '" + code +
                                   "' AND ifnull(local_data, 0) = 0") > 0 &&
                       deviceBalances(code) == expected;
            },
            30))
            << "the device takes the central balances back: " << deviceBalance(code, "club = 'CL01'") << ", "
            << deviceBalance(code, "club = 'CL02'");
        search->searchView()->searchTextField()->setText("");
        checkRowAndProfile(*search, code, expected["CL01"], "points-4-profile-after-sale");
    });

    // The program started again on its kept data.
    program.start(options, [&] {
        ASSERT_TRUE(logInAgain(demo)) << Person::alertText();
        Person::settle();
        EXPECT_EQ(deviceBalances(code), expected) << "the device keeps its balances";
        EXPECT_EQ(centralBalances(code), expected);
        auto search = searchScreen();
        ASSERT_TRUE(search);
        checkRowAndProfile(*search, code, expected["CL01"], "points-5-profile-after-restart");
        std::shared_ptr<TransactionExchangeView> header;
        auto screen = startSale(*search, header);
        ASSERT_TRUE(screen && header);
        EXPECT_EQ(header->loyal().doubleValue(), expected["CL01"] + expected["CL02"]) << "the sale's header";
        shoot("points-6-sale-after-restart", [](const testsupport::ScreenFinding& f) {
            return f.kind == testsupport::ScreenFinding::Kind::OutsideClippingAncestor;
        });
    });
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
