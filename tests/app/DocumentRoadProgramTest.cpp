// The roads to the store documents in the shipped program, as `make run` shows them on a tablet: a sale started from
// a customer's row in the customer search (an item typed into the item search, its quantity set on the keypad, the
// header panel's customer line, the header form, the gift exchange, linked activities, saved and finalised); the
// menu's document search (a row's actions, the add menu, the header form of a new document); and the gift exchange
// from a customer's documents tab. Every screen reached is audited and pictured under build/screens/road-documents/.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "AuditedViews.h"
#include "CustomerPageRoads.h"
#include "DataPicker/NumPadViewController.h"
#include "DocumentRoads.h"
#include "EditTableViewController/EditTableViewCell.h"
#include "EditTableViewController/EditTableViewItem.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "Menu/ActionMenuButton.h"
#include "Menu/MenuContainerViewController.h"
#include "Menu/MenuItem.h"
#include "Menu/MenuItemTableViewCell.h"
#include "Menu/MenuViewController.h"
#include "Methods/DecimalRounding.h"
#include "ModelDataPicker/ModelDataPickerTableViewController.h"
#include "ModelDataPicker/SearchClasses/SearchTableView.h"
#include "ModelDataPicker/SearchClasses/SearchTextField.h"
#include "PageMenu/PageMenuViewController.h"
#include "ProgramDriver.h"
#include "ProgramRoads.h"
#include "ScreenAudit.h"
#include "SlideMenu/SlideMenuButton.h"
#include "SlideMenu/SlideMenuView.h"
#include "TableCollectionView/CollectionTableView.h"
#include "ViewClasses/SegmentedButtonsScrollView.h"
#include "ViewClasses/SegmentedButtonsView.h"
#include "ZOVClasses/ZOVBarButtonItem.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVTextField.h"
#include "ZOVClasses/ZOVTextView.h"
#include "criteria/ModelSearchView.h"
#include "criteria/ModelTableViewCellActionView.h"
#include "customers/page/CustomerContainerViewController.h"
#include "customers/page/CustomerNewPageViewController.h"
#include "customers/page/CustomerPageMenuViewController.h"
#include "customers/profile/CustomerProfileTransactionsViewController.h"
#include "customers/search/CustomerSearchHeaderView.h"
#include "customers/search/CustomerSearchTableViewCell.h"
#include "customers/search/CustomerSearchViewController.h"
#include "documents/ItemSearchViewController.h"
#include "documents/LoyaltyExchangeScreenInterface.h"
#include "documents/TransactionItemsTableViewCell.h"
#include "documents/TransactionSummaryCollectionViewCell.h"
#include "documents/TransactionSummaryViewController.h"
#include "documents/TransactionsLinkActivityViewController.h"
#include "documents/TransactionsMasterEditViewController.h"
#include "documents/TransactionsMasterViewController.h"
#include "documents/TransactionsObject.h"
#include "documents/TransactionsSearchTableViewCell.h"
#include "documents/TransactionsSearchViewController.h"
#include "documents/TransactionsViewController.h"
#include "loyalty/TransactionExchangeObject.h"
#include "loyalty/TransactionExchangeViewController.h"
#include "loyalty/UserTransactionsTableViewCell.h"
#include "loyalty/UserTransactionsViewController.h"
#include "orm/AppDBConnection.h"
#include "orm/NEBDbConnection.h"
#include "records/AgendaRecordSupport.h"
#include "records/Customer.h"
#include "records/Document.h"
#include "records/Dt.h"
#include "records/Pt.h"
#include "shell/MenuUserBarButtonItemView.h"
#include "ui/BarButtonItem.h"
#include "ui/GraphicsContext.h"
#include "ui/ImageRenderer.h"
#include "ui/PopoverPresentationController.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

using documentroads::lineRow;
using documentroads::typeItem;
using programtest::Person;

template <class T>
std::shared_ptr<T> findView(const ui::ViewPtr& root, const std::function<bool(T&)>& accept) {
    if (!root) return nullptr;
    if (auto found = std::dynamic_pointer_cast<T>(root); found && accept(*found)) return found;
    for (const auto& sub : root->subviews())
        if (auto found = findView<T>(sub, accept)) return found;
    return nullptr;
}

// The test's parameter is the user's skin; the device is a tablet.
// The activity the sale's road links.
constexpr std::int64_t kServiceAtid = 990001;

class DocumentRoadProgramTest : public programtest::RoadTest<::testing::TestWithParam<const char*>> {
protected:
    DocumentRoadProgramTest() : RoadTest(std::string(ORVAN_SCREENS_DIR) + "/road-documents") {}

    // What lies dimmed under a menu's overlay, on purpose: the screen's views, and the menu standing over them.
    struct Dimmed {
        std::shared_ptr<ui::View> under;
        std::shared_ptr<ui::View> over;
    };

    // Draws the window into road-documents/<skin>-<name>.png and audits it. Set aside are the findings that are
    // meant, each of its views only: the contrast of the views a menu's overlay dims (`dimmed`), the cut of the
    // totals' summary while its area is closed (the area shows the main row, the last one, of the whole summary) and
    // the name of the customer search's row swiped open for a sale (it stays open, its name narrowed by the
    // buttons, so that it shows the customer's points read again once the sale is finalised). The views are named
    // once the window is laid out for the picture.
    void shoot(const std::string& name, const Dimmed& dimmed = {}) {
        struct Meant {
            testsupport::AuditedViews dimmed, summary, name;
        };
        std::optional<Meant> meant;
        auto meantViews = [&]() -> const Meant& {
            if (meant) return *meant;
            meant.emplace();
            const ui::View* window = Person::window().get();
            if (dimmed.under) {
                meant->dimmed.addTree(dimmed.under, window);
                testsupport::AuditedViews over;
                over.addTree(dimmed.over, window);
                meant->dimmed.remove(over);
            }
            auto screen = findScreen<TransactionsViewController>(Person::window()->rootViewController());
            if (auto summary = screen ? screen->transactionSummaryContainerView() : nullptr)
                meant->summary.add(*summary, window);
            if (auto row = openedSearchRow.lock())
                if (auto label = row->firstNameDataLabel()) meant->name.add(*label, window);
            return *meant;
        };
        Roads::shoot(screensDir(), picturePrefix(), name, [&](const testsupport::ScreenFinding& f) {
            using Kind = testsupport::ScreenFinding::Kind;
            switch (f.kind) {
                case Kind::LowContrast:
                    return meantViews().dimmed.names(f);
                case Kind::OutsideClippingAncestor:
                    return meantViews().summary.names(f);
                case Kind::Truncated:
                    return meantViews().name.names(f);
                default:
                    return false;
            }
        });
    }

    // Starts the shipped program on a tablet in the test's skin, logged in with the demo login and its shift started,
    // and runs the body with the customer search, the first screen.
    void startLoggedIn(const std::function<void(const std::shared_ptr<CustomerSearchViewController>&)>& body,
                       const std::string& store = {}) {
        devserver::DemoLogin demo = programtest::Program::demoLogin(0);
        for (const devserver::DemoLogin& login : devserver::DemoData::logins())
            if (!store.empty() && login.store == store) demo = login;
        ASSERT_FALSE(demo.user.empty());
        programtest::ProgramOptions options;
        options.device = "tablet";
        options.skin = GetParam();
        program.start(options, [&] {
            auto main = Person::startShift(Person::logIn(demo), demo);
            ASSERT_TRUE(main) << Person::alertText();
            Person::settle();
            auto search = Person::shown<CustomerSearchViewController>();
            if (!search) search = findScreen<CustomerSearchViewController>(Person::window()->rootViewController());
            ASSERT_TRUE(search);
            body(search);
        });
    }

    // Types the code into the customer search and waits for its rows; answers the first row's cell.
    std::shared_ptr<CustomerSearchTableViewCell> findCustomer(CustomerSearchViewController& search,
                                                              const std::string& code) {
        EXPECT_TRUE(customerroads::searchFor(search, code)) << "the search for " << code << " ends";
        EXPECT_FALSE(Person::alert()) << Person::alertText();
        if (!search.customerAtRow(0) || search.customerAtRow(0)->code().stringValue() != code) {
            ADD_FAILURE() << code << " is not the search's first row";
            return nullptr;
        }
        auto table = search.searchResultsTableView();
        return table ? std::dynamic_pointer_cast<CustomerSearchTableViewCell>(
                           table->cellForRowAtIndexPath(ns::IndexPath{0, 0}))
                     : nullptr;
    }
    // Swipes the row open and taps its button of the action.
    void tapRowAction(const std::shared_ptr<CustomerSearchTableViewCell>& row, const std::string& action) {
        openedSearchRow = row;
        customerroads::tapRowAction(row, action);
    }
    // The first row of the search's shown page whose document passes the test.
    static std::shared_ptr<TransactionsSearchTableViewCell> searchRow(
        TransactionsSearchViewController& search, const std::function<bool(TransactionsSearchTableViewCell&)>& accept) {
        auto table = search.tableViewForSection(search.getSelectedSection());
        if (!table) return nullptr;
        for (std::int64_t section = 0; section < table->numberOfSections(); ++section)
            for (std::int64_t row = 0; row < table->numberOfRowsInSection(section); ++row) {
                table->scrollToRow(ns::IndexPath{section, row}, ui::TableViewScrollPosition::Middle, false);
                Person::settle(0.2);
                auto cell = std::dynamic_pointer_cast<TransactionsSearchTableViewCell>(
                    table->cellForRowAtIndexPath(ns::IndexPath{section, row}));
                if (cell && accept(*cell)) return cell;
            }
        return nullptr;
    }

    // The login of the program started again on its data: its shift is still open, so the main screen follows
    // (the attendance start screen when the shift was ended).
    static std::shared_ptr<AppMainViewController> logInAgain(const devserver::DemoLogin& demo) {
        std::shared_ptr<AppStartupViewController> startup;
        EXPECT_TRUE(Person::waitFor([&] {
            startup = std::dynamic_pointer_cast<AppStartupViewController>(Person::window()->rootViewController());
            return startup && startup->loginViewController();
        }));
        auto login = startup ? startup->loginViewController() : nullptr;
        if (!login) return nullptr;
        Person::settle();
        EXPECT_TRUE(Person::checkConnectionOfThisRun());
        login->userNameTextField()->setText("");
        Person::tapAndType(login->userNameTextField(), demo.user);
        Person::tapAndType(login->passwordTextField(), demo.password);
        Person::tapView(login->loginButton());
        const auto main = [] {
            return std::dynamic_pointer_cast<AppMainViewController>(Person::window()->rootViewController());
        };
        const auto start = [&]() -> std::shared_ptr<AttendanceStartViewController> {
            auto nav = login->navigationController();
            return nav ? std::dynamic_pointer_cast<AttendanceStartViewController>(nav->topViewController()) : nullptr;
        };
        Person::waitFor([&] { return main() || start() || Person::alert(); }, 60);
        Person::settle();
        if (!main() && start()) return Person::startShift(start(), demo);
        return main();
    }
    // The unfinished-documents list's row of the document (null when it is not listed).
    static std::shared_ptr<UserTransactionsTableViewCell> unfinishedRow(UserTransactionsViewController& list,
                                                                        long long map) {
        auto table = list.tableViewForPage(0);
        if (!table) return nullptr;
        for (std::int64_t section = 0; section < table->numberOfSections(); ++section)
            for (std::int64_t row = 0; row < table->numberOfRowsInSection(section); ++row) {
                auto cell = std::dynamic_pointer_cast<UserTransactionsTableViewCell>(
                    table->cellForRowAtIndexPath(ns::IndexPath{section, row}));
                if (cell && cell->tranObject() && cell->tranObject()->map().integerValue() == map) return cell;
            }
        return nullptr;
    }

    std::weak_ptr<CustomerSearchTableViewCell> openedSearchRow;  // the row swiped open for a sale
};

// A customer with points in a club: a sale from the customer's row in the search. An item typed into the item
// search becomes a line, its quantity is set on the keypad; the header panel names the customer; more info opens the
// header form; the exchange button opens the gift exchange, a gift redeemed there comes back as a gift line; the
// header form's linked activities; Save finalises the sale into the device's document tables.
TEST_P(DocumentRoadProgramTest, ASaleFromACustomersRowIsBuiltAndFinalised) {
    startLoggedIn([&](const std::shared_ptr<CustomerSearchViewController>& search) {
        const std::string code = deviceText("SELECT min(customer) FROM customer_loyal WHERE club = 'CL01'");
        ASSERT_NE(code, "(none)");
        const std::string storeCode = programtest::Program::demoLogin(0).store;
        // An instant service recorded for the customer earlier today at this device: the agenda's editor is not part
        // of this program, and the demo's linkable activities lie on the days of past sales.
        {
            auto connection = AppDBConnection::sharedDBConnection().connectionWithError(nullptr);
            ASSERT_TRUE(connection);
            const std::string start = agenda::localDateTimeText(agenda::localDayStart(ns::Date::now()));
            connection->execute(
                "INSERT INTO at (atid, pda, store, customer, activity, start, curdate, iscanceled, notes) "
                "VALUES (?, ?, ?, ?, 'SERV', ?, ?, 0, 'Skin check')",
                ns::Array{ns::Value(kServiceAtid), ns::Value(Globals::sharedSingletonInstance()->pda()),
                          ns::Value(storeCode), ns::Value(code), ns::Value(start), ns::Value(start)});
            AppDBConnection::sharedDBConnection().closeConnection(connection);
        }
        auto row = findCustomer(*search, code);
        shoot("s0-customer");
        tapRowAction(row, "buttonSale");
        auto screen = waitForScreen<TransactionsViewController>(60);
        ASSERT_TRUE(screen) << Person::alertText();
        ASSERT_FALSE(Person::alert()) << Person::alertText();
        ASSERT_TRUE(screen->tranObject() && screen->tranObject()->dt());
        EXPECT_EQ(screen->tranObject()->dt()->customer().stringValue(), code);
        shoot("s1-sale");

        const std::string item = deviceText("SELECT code FROM item ORDER BY code LIMIT 1");
        typeItem(*screen, item);
        ASSERT_EQ(screen->activeItemsArray().size(), 1u) << item;
        shoot("s2-line");

        // The quantity on the keypad, closed by a tap outside it.
        auto quantity = lineRow(*screen, 0) ? lineRow(*screen, 0)->getTextEditViewForColumn("qty") : nullptr;
        ASSERT_TRUE(quantity);
        Person::tapView(quantity);
        Person::settle();
        auto keypad = std::dynamic_pointer_cast<NumPadViewController>(topScreen());
        ASSERT_TRUE(keypad) << "the quantity opens the keypad";
        ASSERT_TRUE(keypad->typeHardwareKey("3"));
        Person::settle(0.3);
        shoot("s3-keypad");
        ASSERT_TRUE(keypad->popoverPresentationController());
        ASSERT_TRUE(keypad->popoverPresentationController()->userRequestedDismissal());
        Person::settle();
        const auto engine = screen->tranObject();
        ASSERT_EQ(engine->ptModelsArray().size(), 1u);
        EXPECT_EQ(engine->ptModelsArray().front()->qty().doubleValue(), 3);

        // The header panel names the customer; a named customer's line offers no picker.
        auto panel = screen->tranMasterViewController();
        ASSERT_TRUE(panel && panel->customerLabel());
        EXPECT_NE(
            panel->customerLabel()->text().find(deviceText("SELECT lname FROM customer WHERE code = '" + code + "'")),
            std::string::npos)
            << panel->customerLabel()->text();
        EXPECT_FALSE(panel->customerArrowImageView());

        // More info: the header form, over the document screen.
        Person::tapView(panel->moreInfoButton());
        auto form = waitForScreen<TransactionsMasterEditViewController>();
        ASSERT_TRUE(form);
        EXPECT_EQ(form->getDt(), engine->dt());
        shoot("s4-header-form");

        // The form's linked activities: the row opens the activities of the sale, whose link button lists the
        // customer's activities that may be linked; the first one chosen is linked.
        auto linkRow = Person::formRowOf(*form, "linkedAt");
        ASSERT_TRUE(linkRow) << "the form shows the linked activities";
        Person::tapView(linkRow->editTextView() ? std::static_pointer_cast<ui::View>(linkRow->editTextView())
                                                : std::static_pointer_cast<ui::View>(linkRow));
        auto links = waitForScreen<TransactionsLinkActivityViewController>();
        ASSERT_TRUE(links) << "top " << topScreen()->objectClass().name();
        ASSERT_EQ(links->unLinkedActivitiesArray().size(), 1u) << "the service of earlier today";
        ASSERT_TRUE(links->linkMenuView() && links->linkMenuView()->actionButton()) << "the link button is offered";
        shoot("s5-linked-activities");
        Person::tapView(links->linkMenuView()->actionButton());
        Person::settle();
        auto choices = std::dynamic_pointer_cast<ModelDataPickerTableViewController>(topScreen());
        ASSERT_TRUE(choices && choices->modelDataTableView()) << topScreen()->objectClass().name();
        Person::tapView(choices->modelDataTableView()->cellForRowAtIndexPath(ns::IndexPath{0, 0}));
        Person::settle(0.3);
        shoot("s6-activity-chosen");
        Person::tapView(barButton(*choices, true));
        Person::settle();
        EXPECT_EQ(links->selectedActivitiesMutableArray().size(), 1u);
        ASSERT_TRUE(engine->atModelsArray());
        EXPECT_EQ(engine->atModelsArray()->size(), 1u) << "the engine links the activity";
        shoot("s7-activity-linked");
        // Back to the form, and the form closed.
        Person::tapView(barButton(*links, false));
        Person::settle();
        EXPECT_EQ(topScreen(), form);
        shoot("s8-form-with-link");
        Person::tapView(barButton(*form, false));
        Person::settle();
        ASSERT_EQ(topScreen(), screen) << topScreen()->objectClass().name();

        // The exchange button: the customer's gifts; the first one redeemed comes back as a gift line.
        ASSERT_TRUE(panel->exchangeButton());
        Person::tapView(panel->exchangeButton());
        auto exchange = waitForScreen<TransactionExchangeViewController>();
        ASSERT_TRUE(exchange) << Person::alertText();
        Person::settle();
        shoot("s9-exchange");
        ASSERT_TRUE(exchange->availableItemsTableView());
        Person::tapView(exchange->availableItemsTableView()->cellForRowAtIndexPath(ns::IndexPath{0, 0}));
        Person::settle();
        shoot("s10-gift-chosen");
        Person::tapView(barButton(*exchange, true));
        Person::settle();
        ASSERT_FALSE(Person::alert()) << Person::alertText();
        ASSERT_EQ(topScreen(), screen) << topScreen()->objectClass().name();
        ASSERT_TRUE(engine->exchangedModelsArray());
        EXPECT_EQ(engine->exchangedModelsArray()->size(), 1u) << "the gift line";
        EXPECT_FALSE(panel->exchangeButton()->isHighlighted());
        shoot("s11-with-gift");

        // Save finalises the sale.
        const std::string map = engine->dt()->map().description();
        Person::tapView(barButton(*screen, true));
        Person::settle();
        ASSERT_TRUE(Person::answerAlert("buttonYes")) << Person::alertText();
        Person::waitFor([&] { return !Person::shown<TransactionsViewController>() || Person::alert(); }, 30);
        Person::settle();
        ASSERT_FALSE(Person::alert()) << Person::alertText();
        EXPECT_FALSE(Person::shown<TransactionsViewController>()) << "the document screen closed";
        EXPECT_EQ(deviceText("SELECT customer FROM dt WHERE map = " + map), code);
        EXPECT_EQ(deviceText("SELECT qty FROM pt WHERE map = " + map + " AND item = '" + item + "'"), "3");
        EXPECT_EQ(deviceText("SELECT count(*) FROM gt WHERE map = " + map), "1");
        EXPECT_EQ(deviceText("SELECT map FROM at WHERE atid = " + std::to_string(kServiceAtid)), map)
            << "the activity is linked to the sale";
        EXPECT_EQ(deviceText("SELECT count(*) FROM dt_temp WHERE map = " + map), "0");
        shoot("s12-finalised");
    });
}

// A sale's line discounts, as the shipped demo sets them: the sale prices on the retail list, on which the store's
// brand discount (10 %) applies to every new line, and a percentage typed on the keypad replaces it. Each line's
// value, the totals and the finalised lines and sales lines carry the discount: 3 x 14.90 = 44.70 less 10 % (4.47)
// is 40.23; 39.90 less 25 % (9.975, 9.98) is 29.92; the totals 84.60 less 14.45 are 70.15.
TEST_P(DocumentRoadProgramTest, LineDiscountsAreAppliedOnTheScreenAndInTheFinalisedRows) {
    startLoggedIn([&](const std::shared_ptr<CustomerSearchViewController>& search) {
        const std::string code = deviceText("SELECT min(customer) FROM customer_loyal WHERE club = 'CL01'");
        ASSERT_NE(code, "(none)");
        tapRowAction(findCustomer(*search, code), "buttonSale");
        auto screen = waitForScreen<TransactionsViewController>(60);
        ASSERT_TRUE(screen) << Person::alertText();
        const auto engine = screen->tranObject();
        ASSERT_TRUE(engine && engine->dt());

        auto field = [&](std::int64_t row, const std::string& column) -> std::shared_ptr<ZOVTextField> {
            auto cell = lineRow(*screen, row);
            return cell ? std::dynamic_pointer_cast<ZOVTextField>(cell->getTextEditViewForColumn(column)) : nullptr;
        };
        auto money = [](double value) { return GlobalFormatters::decimalFormatter()->stringFromNumber(value); };
        // Types the keys on the keypad that the line's field opens, and closes it by a tap outside it.
        auto typeOnKeypad = [&](std::int64_t row, const std::string& column, const std::vector<std::string>& keys) {
            auto target = field(row, column);
            ASSERT_TRUE(target) << column;
            Person::tapView(target);
            Person::settle();
            auto keypad = std::dynamic_pointer_cast<NumPadViewController>(topScreen());
            ASSERT_TRUE(keypad) << column << " opens the keypad";
            for (const std::string& key : keys) ASSERT_TRUE(keypad->typeHardwareKey(key));
            Person::settle(0.3);
            ASSERT_TRUE(keypad->popoverPresentationController());
            ASSERT_TRUE(keypad->popoverPresentationController()->userRequestedDismissal());
            Person::settle();
        };

        typeItem(*screen, "IT0001");
        ASSERT_EQ(engine->ptModelsArray().size(), 1u);
        typeOnKeypad(0, "qty", {"3"});
        typeItem(*screen, "IT0038");
        ASSERT_EQ(engine->ptModelsArray().size(), 2u);
        EXPECT_EQ(field(1, "disc_perc")->text(), money(10)) << "the store's brand discount";
        typeOnKeypad(1, "disc_perc", {"2", "5"});
        shoot("v1-discounted-lines");

        struct Expected {
            const char* item;
            double qty, price, discPerc, disc, value;
        } expected[] = {{"IT0001", 3, 14.90, 10, 4.47, 40.23}, {"IT0038", 1, 39.90, 25, 9.98, 29.92}};
        for (std::int64_t i = 0; i < 2; ++i) {
            const Expected& e = expected[i];
            SCOPED_TRACE(e.item);
            const auto& line = engine->ptModelsArray()[static_cast<std::size_t>(i)];
            EXPECT_EQ(line->item().stringValue(), e.item);
            EXPECT_DOUBLE_EQ(line->linevalue().doubleValue(), e.qty * e.price);
            EXPECT_DOUBLE_EQ(line->disc_perc().doubleValue(), e.discPerc);
            EXPECT_DOUBLE_EQ(line->disc_value().doubleValue(), e.disc);
            EXPECT_DOUBLE_EQ(line->finalPayValue(), e.value);
            const double vat = line->vat().doubleValue();
            ASSERT_GT(vat, 0);
            EXPECT_DOUBLE_EQ(line->vat_value().doubleValue(),
                             DecimalRounding::roundAmount(e.value * vat / (100 + vat)));
            EXPECT_EQ(field(i, "disc_perc")->text(), money(e.discPerc));
            EXPECT_EQ(field(i, "finalValue")->text(), money(e.value));
        }

        // The totals: opened, every tile shown.
        auto summary = screen->tranSummaryViewController();
        ASSERT_TRUE(summary && summary->moreButton());
        Person::tapView(summary->moreButton());
        Person::settle();
        std::map<std::string, std::string> tiles;
        auto grid = summary->mainCollectionView();
        ASSERT_TRUE(grid);
        for (std::int64_t section = 0; section < grid->numberOfSections(); ++section)
            for (std::int64_t item = 0; item < grid->numberOfItemsInSection(section); ++item)
                if (auto tile = std::dynamic_pointer_cast<TransactionSummaryCollectionViewCell>(
                        grid->cellForItemAtIndexPath(ns::IndexPath::forRow(item, section))))
                    tiles[tile->titleLabel()->text()] = tile->valueTextField()->text();
        EXPECT_EQ(tiles["Initial value"], money(84.60));
        EXPECT_EQ(tiles["Discount value"], money(14.45));
        EXPECT_EQ(tiles["Value"], money(70.15));
        shoot("v2-discounted-totals");

        // Finalised: the lines and the sales lines keep the discount.
        const std::string map = engine->dt()->map().description();
        Person::tapView(barButton(*screen, true));
        Person::settle();
        ASSERT_TRUE(Person::answerAlert("buttonYes")) << Person::alertText();
        Person::waitFor([&] { return !Person::shown<TransactionsViewController>() || Person::alert(); }, 30);
        Person::settle();
        ASSERT_FALSE(Person::alert()) << Person::alertText();
        for (const Expected& e : expected) {
            SCOPED_TRACE(e.item);
            const std::string line = " FROM pt WHERE map = " + map + " AND item = '" + e.item + "'";
            EXPECT_EQ(std::stod(deviceText("SELECT disc_perc" + line)), e.discPerc);
            EXPECT_EQ(std::stod(deviceText("SELECT disc_value" + line)), e.disc);
            EXPECT_EQ(std::stod(deviceText("SELECT round(netvalue + vat_value, 2)" + line)), e.value);
            const std::string sales = " FROM pt_sales WHERE map = " + map + " AND item = '" + e.item + "'";
            EXPECT_EQ(std::stod(deviceText("SELECT disc_perc" + sales)), e.discPerc);
            EXPECT_EQ(std::stod(deviceText("SELECT round(value + vat_value, 2)" + sales)), e.value);
        }
    });
}

// The menu's orders: the document search, empty on a new device (the demo's store documents belong to another
// tablet). Its add menu offers the store's document types; the orders' entry opens the header form of a new order,
// whose Next opens the document screen with that header.
TEST_P(DocumentRoadProgramTest, TheDocumentSearchStartsANewOrder) {
    startLoggedIn(
        [&](const std::shared_ptr<CustomerSearchViewController>&) {
            chooseMenuEntry("transactionsMenuID", "ordersMenuID");
            auto search = waitForScreen<TransactionsSearchViewController>(30);
            ASSERT_TRUE(search) << "the entry opens the document search";
            Person::waitFor(
                [&] {
                    Person::settle(0.2);
                    return search->searchingSectionsMutableArray().empty();
                },
                30);
            Person::settle();
            shoot("d1-search");

            // The add menu: a single entry opens at once, else its list shows the entries.
            auto menu = search->addMenuView();
            ASSERT_TRUE(menu && menu->actionButton());
            Person::tapView(menu->actionButton());
            Person::settle();
            if (!findScreen<TransactionsMasterEditViewController>(Person::window()->rootViewController())) {
                shoot("d2-add-menu", {search->view(), menu});
                // The entry of the orders.
                const auto entries = menu->getMenuObjectsArray().value_or(SlideMenuView::Entries{});
                std::optional<std::int64_t> orders;
                for (std::size_t i = 0; i < entries.size(); ++i) {
                    const ns::Value& object = entries[i]->object();
                    if (!object.isArray() || object.array().empty()) continue;
                    auto document = object.array().front().objectAs<Document>();
                    if (document && document->tranType() == 1) orders = static_cast<std::int64_t>(i);
                }
                ASSERT_TRUE(orders) << "the add menu offers orders";
                auto list = menu->mainCollectionView();
                ASSERT_TRUE(list);
                Person::tapView(list->cellForItemAtIndexPath(ns::IndexPath{0, *orders}));
                Person::settle();
            }
            auto form = waitForScreen<TransactionsMasterEditViewController>();
            ASSERT_TRUE(form) << Person::alertText();
            EXPECT_TRUE(form->isForNewCreation());
            shoot("d3-new-header");
            const ns::Value doccode = form->getDt()->doccode();
            Person::tapView(barButton(*form, true));
            Person::settle();
            auto screen = waitForScreen<TransactionsViewController>(30);
            ASSERT_TRUE(screen) << Person::alertText();
            ASSERT_TRUE(screen->tranObject() && screen->tranObject()->dt());
            EXPECT_EQ(screen->tranObject()->dt()->doccode(), doccode);
            shoot("d4-new-order");

            // An item typed into the order becomes its line.
            const std::string item = deviceText("SELECT code FROM item ORDER BY code LIMIT 1");
            typeItem(*screen, item);
            ASSERT_FALSE(Person::alert()) << Person::alertText();
            ASSERT_EQ(screen->activeItemsArray().size(), 1u) << item;
            shoot("d5-order-line");
        },
        "ST01");
}

// The store's own finalised order, from the menu's document search: a row's action list views the order in the
// document screen, and cancels it after the question; the row then shows it cancelled.
TEST_P(DocumentRoadProgramTest, AStoreOrderFromTheSearchIsViewedAndCancelled) {
    startLoggedIn(
        [&](const std::shared_ptr<CustomerSearchViewController>&) {
            const std::string store = Globals::sharedSingletonInstance()->storeCode().value_or("");
            chooseMenuEntry("transactionsMenuID", "ordersMenuID");
            auto search = waitForScreen<TransactionsSearchViewController>(30);
            ASSERT_TRUE(search) << "the entry opens the document search";
            Person::waitFor(
                [&] {
                    Person::settle(0.2);
                    return search->searchingSectionsMutableArray().empty();
                },
                30);
            Person::settle();
            const auto activeOrder = [&] {
                return findView<TransactionsSearchTableViewCell>(
                    search->view(), [](TransactionsSearchTableViewCell& row) {
                        return !row.isHeader() && row.actionButton() && row.canceledLabel() &&
                               row.canceledLabel()->isHidden() && row.tranType() == 1;
                    });
            };
            auto row = activeOrder();
            ASSERT_TRUE(row) << "the store's order is listed";
            shoot("o1-orders");
            const std::string map = deviceText(
                "SELECT max(map) FROM dt INNER JOIN document ON document.code = dt.doccode "
                "WHERE document.type_group = 1 AND dt.canceled = 0 AND dt.store = '" +
                store + "'");
            const auto chooseAction = [&](std::uint64_t code) {
                auto button = row->actionButton();
                Person::tapView(button);
                Person::settle();
                auto list = std::dynamic_pointer_cast<ModelDataPickerTableViewController>(topScreen());
                ASSERT_TRUE(list && list->modelDataTableView()) << topScreen()->objectClass().name();
                const auto index = static_cast<std::int64_t>(button->getIndexForActionMenuCode(code));
                Person::tapView(list->modelDataTableView()->cellForRowAtIndexPath(ns::IndexPath{0, index}));
                Person::settle();
            };

            // View: the document screen shows the order and its lines, and closes without a question.
            chooseAction(ActionMenuButton::kActionView);
            auto screen = waitForScreen<TransactionsViewController>(30);
            ASSERT_TRUE(screen) << Person::alertText();
            ASSERT_TRUE(screen->tranObject() && screen->tranObject()->dt());
            EXPECT_EQ(screen->tranObject()->dt()->map().description(), map);
            EXPECT_EQ(screen->activeItemsArray().size(), 3u);
            shoot("o2-order-viewed");
            Person::tapView(barButton(*screen, false));
            Person::settle();
            ASSERT_FALSE(Person::alert()) << Person::alertText();
            EXPECT_FALSE(Person::shown<TransactionsViewController>());

            // Cancel: asked, then saved; the row shows the mark.
            row = activeOrder();
            ASSERT_TRUE(row);
            chooseAction(ActionMenuButton::kActionCancel);
            ASSERT_TRUE(Person::answerAlert("buttonYes")) << Person::alertText();
            Person::waitFor(
                [&] {
                    Person::settle(0.2);
                    return deviceText("SELECT canceled FROM dt WHERE map = " + map) == "1";
                },
                30);
            EXPECT_EQ(deviceText("SELECT canceled FROM dt WHERE map = " + map), "1");
            Person::waitFor(
                [&] {
                    Person::settle(0.2);
                    return !activeOrder();
                },
                30);
            EXPECT_FALSE(activeOrder()) << "every order of the page shows cancelled";
            ASSERT_FALSE(Person::alert()) << Person::alertText();
            shoot("o3-order-cancelled");
        },
        "ST04");
}

// A customer's page: the documents tab's add menu offers the gift exchange, which opens the exchange screen for the
// customer with the customer's points.
TEST_P(DocumentRoadProgramTest, AGiftExchangeOpensFromTheCustomersDocuments) {
    startLoggedIn([&](const std::shared_ptr<CustomerSearchViewController>& search) {
        const std::string code = deviceText("SELECT min(customer) FROM customer_loyal WHERE club = 'CL01'");
        tapRowAction(findCustomer(*search, code), "buttonProfile");
        std::shared_ptr<CustomerContainerViewController> page;
        Person::waitFor(
            [&] {
                Person::settle(0.2);
                auto navigation = search->navigationController();
                page = navigation
                           ? std::dynamic_pointer_cast<CustomerContainerViewController>(navigation->topViewController())
                           : nullptr;
                return page != nullptr;
            },
            60);
        ASSERT_TRUE(page) << Person::alertText();
        Person::settle();
        auto pages = page->customerPage() ? page->customerPage()->myPageMenuViewController() : nullptr;
        ASSERT_TRUE(pages && pages->topMenuView() && pages->topMenuView()->segmentedButtonsView());
        const auto& tabs = pages->topMenuView()->segmentedButtonsView()->buttons();
        ASSERT_GE(tabs.size(), 2u);
        Person::tapView(tabs[1]);
        Person::settle(0.5);
        auto documents = findScreen<CustomerProfileTransactionsViewController>(Person::window()->rootViewController());
        ASSERT_TRUE(documents) << "the second tab is the customer's documents";
        shoot("g1-documents");
        auto menu = documents->addMenuView();
        ASSERT_TRUE(menu && menu->actionButton());
        const auto entries = menu->getMenuObjectsArray().value_or(SlideMenuView::Entries{});
        std::optional<std::int64_t> exchange;
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i]->codeid() == std::optional<std::int64_t>(14)) exchange = static_cast<std::int64_t>(i);
        ASSERT_TRUE(exchange) << "the add menu offers the gift exchange";
        Person::tapView(menu->actionButton());
        Person::settle();
        if (!findScreen<TransactionExchangeViewController>(Person::window()->rootViewController())) {
            shoot("g2-add-menu", {documents->view(), menu});
            auto list = menu->mainCollectionView();
            ASSERT_TRUE(list);
            Person::tapView(list->cellForItemAtIndexPath(ns::IndexPath{0, *exchange}));
            Person::settle();
        }
        auto screen = waitForScreen<TransactionExchangeViewController>(30);
        ASSERT_TRUE(screen) << Person::alertText();
        ASSERT_TRUE(screen->exchange());
        EXPECT_EQ(screen->exchange()->calculateLoyalsForClub("CL01")["loyal"].doubleValue(), 2400);
        ASSERT_TRUE(screen->availableItemsTableView());
        EXPECT_GT(screen->availableItemsTableView()->numberOfRowsInSection(0), 0) << "the club's gifts are offered";
        shoot("g3-exchange");
    });
}

// A retail customer's sale left open when the program closes stays unfinished on the device. Started again, the
// program shows it on the history button's badge; the history's unfinished-documents button opens the list, whose
// row takes the sale up again with its line, and the sale, finalised, leaves the list and the badges.
TEST_P(DocumentRoadProgramTest, ARetailSaleLeftOpenIsFoundAfterARestartAndFinished) {
    std::string map;
    std::string item;
    startLoggedIn([&](const std::shared_ptr<CustomerSearchViewController>& search) {
        auto retail = customerroads::footerButton(*search, CustomerSearchMainViewController::kDefCustomerKey);
        ASSERT_TRUE(retail) << "the footer offers the retail customer";
        Person::tapView(retail);
        Person::settle();
        auto panel = search->existingDefCustomerHeaderView();
        ASSERT_TRUE(panel);
        std::shared_ptr<ZOVButton> sale;
        for (const auto& action : panel->actionViews())
            if (action->actionType() == "buttonSale") sale = action->actionViewButton();
        ASSERT_TRUE(sale) << "the retail customer's panel offers a sale";
        Person::tapView(sale);
        auto screen = waitForScreen<TransactionsViewController>(30);
        ASSERT_TRUE(screen && screen->tranObject() && screen->tranObject()->dt()) << Person::alertText();
        item = deviceText("SELECT code FROM item ORDER BY code LIMIT 1");
        typeItem(*screen, item);
        ASSERT_EQ(screen->activeItemsArray().size(), 1u) << item;
        map = screen->tranObject()->dt()->map().description();
        EXPECT_EQ(deviceText("SELECT customer FROM dt_temp WHERE map = " + map), Customer::defCustomerCode());
        shoot("u1-retail-sale-left-open");
    });
    ASSERT_FALSE(map.empty());
    program.close();

    programtest::ProgramOptions options;
    options.device = "tablet";
    options.skin = GetParam();
    program.start(options, [&] {
        auto main = logInAgain(programtest::Program::demoLogin(0));
        ASSERT_TRUE(main) << Person::alertText();
        Person::settle();
        auto bar = main->getMenuUserBarButtonItemView();
        ASSERT_TRUE(bar && bar->userAgendaButton());
        auto badge = bar->userAgendaButton()->notificationLabel();
        ASSERT_TRUE(badge);
        EXPECT_EQ(badge->text(), "1") << "the history button counts the unfinished sale";
        EXPECT_GT(badge->alpha(), 0);
        shoot("u2-badge-after-restart");

        Person::tapView(bar->userAgendaButton());
        auto history = waitForScreen<UserTransactionsViewController>(
            [](UserTransactionsViewController& s) { return !s.shouldShowTempTransactions() && s.isViewLoaded(); });
        ASSERT_TRUE(history) << "the button opens the user page's history";
        auto tempsButton = history->customerDtTempsButton();
        ASSERT_TRUE(tempsButton && history->customerDtTempsBadgeLabel());
        EXPECT_EQ(tempsButton->alpha(), 1);
        EXPECT_EQ(history->customerDtTempsBadgeLabel()->text(), "1");
        shoot("u3-history");
        Person::tapView(tempsButton);
        auto temps = waitForScreen<UserTransactionsViewController>(
            [](UserTransactionsViewController& s) { return s.shouldShowTempTransactions(); });
        ASSERT_TRUE(temps) << "the unfinished-documents button opens their list";
        Person::settle();
        EXPECT_EQ(tempsButton->alpha(), 1) << "the button stays while its list is open";
        auto row = unfinishedRow(*temps, std::stoll(map));
        ASSERT_TRUE(row) << "the list shows the retail sale";
        shoot("u4-unfinished");

        // Its row's menu takes it up again: the sale with its line, which can be left from the bar.
        chooseRowAction(*row, ActionMenuButton::kActionEdit);
        auto screen = waitForScreen<TransactionsViewController>(30);
        ASSERT_TRUE(screen && screen->tranObject() && screen->tranObject()->dt()) << Person::alertText();
        EXPECT_EQ(screen->tranObject()->dt()->map().description(), map);
        EXPECT_TRUE(screen->tranObject()->isRestoredTransaction());
        ASSERT_EQ(screen->activeItemsArray().size(), 1u);
        EXPECT_TRUE(barButton(*screen, false)) << "the resumed sale can be left";
        shoot("u5-resumed");

        // Finalised: it leaves the unfinished documents, whose list closes, and the history's button hides.
        Person::tapView(barButton(*screen, true));
        Person::settle();
        ASSERT_TRUE(Person::answerAlert("buttonYes")) << Person::alertText();
        Person::waitFor(
            [&] {
                Person::settle(0.2);
                return !Person::shown<TransactionsViewController>() && !Person::shown<TopContainerViewController>();
            },
            30);
        ASSERT_FALSE(Person::alert()) << Person::alertText();
        EXPECT_EQ(deviceText("SELECT count(*) FROM dt_temp WHERE map = " + map), "0");
        EXPECT_EQ(deviceText("SELECT count(*) FROM pt WHERE map = " + map + " AND item = '" + item + "'"), "1");
        EXPECT_FALSE(findScreen<UserTransactionsViewController>(
            Person::window()->rootViewController(),
            [](UserTransactionsViewController& s) { return s.shouldShowTempTransactions(); }))
            << "the emptied list closes";
        EXPECT_EQ(tempsButton->alpha(), 0);
        shoot("u6-finished");
    });
}

// A phone has no document screen and no exchange screen: the program makes neither.
TEST(DocumentRoadProgramPhoneTest, APhoneOpensNoDocumentOrExchangeScreen) {
    programtest::Program program;
    auto previous = ui::Application::sharedApplication().setExitHandler([](int) {});
    programtest::ProgramOptions options;
    options.device = "phone";
    program.start(options, [&] {
        const devserver::DemoLogin demo = programtest::Program::demoLogin(0);
        ASSERT_TRUE(Person::startShift(Person::logIn(demo), demo));
        EXPECT_FALSE(CustomerDocumentScreenInterface::newDocumentScreen().screen);
        EXPECT_FALSE(LoyaltyExchangeScreenInterface::newExchangeScreen().screen);
    });
    program.stop();
    ui::Application::sharedApplication().setExitHandler(previous);
}

INSTANTIATE_TEST_SUITE_P(Skins, DocumentRoadProgramTest, ::testing::Values("ZV", "ZVDark"));

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
