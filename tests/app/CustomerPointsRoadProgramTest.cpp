// A customer's loyalty points in the shipped program, as `make run` shows them: a demo customer with points in both
// of the user's clubs is found in the customer search, its page opened and a sale started from its row; then the
// program is started again on the same data and the customer found and opened once more. The search row and the
// profile show the points of the customer's main club, the sale's header the points of all its clubs, each the
// figure the balances on the device hold, before and after the restart.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "CustomerPageRoads.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "ProgramDriver.h"
#include "ProgramRoads.h"
#include "ZOVClasses/ZOVLabel.h"
#include "customers/search/CustomerSearchTableViewCell.h"
#include "customers/search/CustomerSearchViewController.h"
#include "documents/TransactionExchangeView.h"
#include "documents/TransactionsMasterViewController.h"
#include "documents/TransactionsViewController.h"
#include "records/Customer.h"
#include "shell/AppMainViewController.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

using programtest::Person;

class CustomerPointsRoadProgramTest : public programtest::RoadTest<::testing::Test> {
protected:
    CustomerPointsRoadProgramTest() : RoadTest(std::string(ORVAN_SCREENS_DIR) + "/road") {}

    static std::shared_ptr<CustomerSearchViewController> searchScreen() {
        return findScreen<CustomerSearchViewController>(Person::window()->rootViewController());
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
        EXPECT_EQ(search.customerAtRow(0)->loyal().doubleValue(), main) << "the search row's points";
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
};

}  // namespace

TEST_F(CustomerPointsRoadProgramTest, ThePointsOfTheSearchRowProfileAndSaleAgreeAndSurviveARestart) {
    devserver::DemoLogin demo = programtest::Program::demoLogin(0);
    ASSERT_FALSE(demo.user.empty());
    programtest::ProgramOptions options;
    std::string code;
    double main = 0, all = 0;
    program.start(options, [&] {
        ASSERT_TRUE(Person::startShift(Person::logIn(demo), demo)) << Person::alertText();
        Person::settle();
        // A customer with points in both clubs: the first of the second club.
        code = deviceText("SELECT min(customer) FROM customer_loyal WHERE club = 'CL02'");
        main = deviceBalance(code, "club = 'CL01'");
        all = deviceBalance(code, "club IN ('CL01', 'CL02')");
        ASSERT_GT(main, 0) << code << " has points in its main club on the device";
        ASSERT_GT(all, main) << code << " has points in its other club too";
        EXPECT_EQ(program.centralText("SELECT sum(loyal - loyal_exchange) FROM customer_loyal WHERE customer = '" +
                                      code + "' AND club = 'CL01'"),
                  shown(main))
            << "the device holds the central balance";

        auto search = searchScreen();
        ASSERT_TRUE(search);
        checkRowAndProfile(*search, code, main, "points-1-profile");

        // The sale's header: the points of every club of the customer.
        auto row = std::dynamic_pointer_cast<CustomerSearchTableViewCell>(
            search->searchResultsTableView()->cellForRowAtIndexPath(ns::IndexPath{0, 0}));
        ASSERT_TRUE(row);
        const ui::Rect frame = Person::frameInWindow(row);
        const double y = frame.midY(), x = frame.maxX() - 40;
        ui::EventInjector::drag(*Person::window(), {{x, y}, {x - 60, y}, {x - 140, y}, {x - 220, y}}, 0.02);
        Person::settle();
        std::shared_ptr<ZOVButton> sale;
        for (const auto& view : row->actionViews())
            if (view->actionType() == "buttonSale") sale = view->actionViewButton();
        ASSERT_TRUE(sale) << "the open row offers a sale";
        Person::tapView(sale);
        auto screen = waitForScreen<TransactionsViewController>(60);
        ASSERT_TRUE(screen) << Person::alertText();
        std::shared_ptr<TransactionExchangeView> header;
        ASSERT_TRUE(Person::waitFor(
            [&] {
                Person::settle(0.2);
                auto master = findScreen<TransactionsMasterViewController>(Person::window()->rootViewController());
                header = master ? master->exchangeView() : nullptr;
                return header && header->loyal().isNumber();
            },
            30))
            << "the sale's header shows the points";
        EXPECT_EQ(header->loyal().doubleValue(), all) << "the sale's header: every club's points";
        // The totals panel folded under the lines is cut by its container on purpose, as the document roads accept.
        shoot("points-2-sale", [](const testsupport::ScreenFinding& f) {
            return f.kind == testsupport::ScreenFinding::Kind::OutsideClippingAncestor;
        });
    });

    // The program started again on its kept data.
    program.start(options, [&] {
        ASSERT_TRUE(logInAgain(demo)) << Person::alertText();
        Person::settle();
        EXPECT_EQ(deviceBalance(code, "club = 'CL01'"), main) << "the device keeps its balances";
        auto search = searchScreen();
        ASSERT_TRUE(search);
        checkRowAndProfile(*search, code, main, "points-3-profile-after-restart");
    });
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
