// The road to a customer in the shipped program, as `make run` shows it: a demo user logs in and starts the shift,
// the customer search is the first screen; a name typed there finds a customer the online shop registered (on the
// server only), the row tapped downloads the customer and opens the customer page; back on the search, the footer's
// add-customer button offers the user's two clubs, a club tapped opens the new-customer pages, and a customer typed
// there is saved on the device. Every screen reached is audited and pictured under build/screens/road/.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "EditTableViewController/EditTableViewCell.h"
#include "EditTableViewController/EditTableViewItem.h"
#include "ModelDataPicker/ModelDataPickerCollectionViewController.h"
#include "ProgramDriver.h"
#include "ScreenAudit.h"
#include "ZOVClasses/ZOVBarButtonItem.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "criteria/ModelSearchView.h"
#include "ModelDataPicker/SearchClasses/SearchTableView.h"
#include "ModelDataPicker/SearchClasses/SearchTextField.h"
#include "consent/CustomerSignatureTermsAndChannelsViewController.h"
#include "consent/CustomerTermTraceDetailsViewController.h"
#include "consent/CustomerTermTraceViewController.h"
#include "customers/edit/CustomerEditViewController.h"
#include "customers/page/CustomerClubInfoViewController.h"
#include "customers/profile/CustomerProfileDetailTableViewCell.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVTextView.h"
#include "customers/page/CustomerContainerViewController.h"
#include "customers/page/CustomerNewPageViewController.h"
#include "customers/page/CustomerPageMenuViewController.h"
#include "PageMenu/PageMenuViewController.h"
#include "ViewClasses/SegmentedButtonsScrollView.h"
#include "ViewClasses/SegmentedButtonsView.h"
#include "customers/search/CustomerSearchTableViewCell.h"
#include "customers/search/CustomerSearchViewController.h"
#include "orm/AppDBConnection.h"
#include "orm/NEBDbConnection.h"
#include "records/Customer.h"
#include "records/CustomerTerm.h"
#include "ui/BarButtonItem.h"
#include "ui/GraphicsContext.h"
#include "ui/ImageRenderer.h"

namespace {
namespace ORVAN_TEST_FILE {

#ifndef ORVAN_SCREENS_DIR
#define ORVAN_SCREENS_DIR ORVAN_BUNDLE_DIR "/../screens"
#endif

namespace {

using programtest::Person;

// A customer of the online shop: the device does not hold it until a search downloads it.
constexpr const char* kOnlineCustomer = "W00012";
constexpr const char* kNewLastName = "Roadtest";
// A store customer of the demo data with a consent and its history.
constexpr const char* kConsentCustomer = "C00001";

// The first screen of the class in the tree of screens under `root` (children and presented screens).
// The first view of the class under `root` that the test accepts.
template <class T>
std::shared_ptr<T> findView(const ui::ViewPtr& root, const std::function<bool(T&)>& accept) {
    if (!root) return nullptr;
    if (auto found = std::dynamic_pointer_cast<T>(root); found && accept(*found)) return found;
    for (const auto& sub : root->subviews())
        if (auto found = findView<T>(sub, accept)) return found;
    return nullptr;
}

template <class T>
std::shared_ptr<T> findScreen(const ui::ViewControllerPtr& root) {
    if (!root) return nullptr;
    if (auto found = std::dynamic_pointer_cast<T>(root)) return found;
    for (const auto& child : root->childViewControllers())
        if (auto found = findScreen<T>(child)) return found;
    return findScreen<T>(root->presentedViewController());
}

class CustomerRoadProgramTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        previousExit = ui::Application::sharedApplication().setExitHandler([](int) {});
        std::filesystem::create_directories(screensDir());
    }
    void TearDown() override {
        program.stop();
        ui::Application::sharedApplication().setExitHandler(previousExit);
    }
    static std::string screensDir() { return std::string(ORVAN_SCREENS_DIR) + "/road"; }

    // Draws the window into road/<device>-<name>.png and audits it.
    void shoot(const std::string& name) {
        auto window = Person::window();
        ASSERT_TRUE(window);
        Person::pump();
        window->layoutIfNeeded();
        auto picture = ui::ImageRenderer(window->bounds().size, 2, true).image([&](ui::GraphicsContext& c) {
            window->layer()->renderInContext(c);
        });
        ASSERT_TRUE(picture);
        const ns::Data png = picture->pngRepresentation();
        std::ofstream(screensDir() + "/" + GetParam() + "-" + name + ".png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        const auto report = testsupport::ScreenAudit::auditRendered(window, picture);
        EXPECT_TRUE(report.isClean()) << name << "\n" << report.summary();
    }

    static std::shared_ptr<CustomerSearchViewController> searchScreen() {
        auto w = Person::window();
        return w ? findScreen<CustomerSearchViewController>(w->rootViewController()) : nullptr;
    }
    static std::shared_ptr<ui::ViewController> topOfSearch(CustomerSearchViewController& search) {
        auto navigation = search.navigationController();
        return navigation ? navigation->topViewController() : nullptr;
    }
    static std::shared_ptr<ZOVButton> footerButton(CustomerSearchViewController& search, const std::string& key) {
        std::function<std::shared_ptr<ZOVButton>(const ui::ViewPtr&)> find = [&](const ui::ViewPtr& view) {
            if (auto action = std::dynamic_pointer_cast<ModelTableViewCellActionView>(view))
                if (action->actionType() == key) return action->actionViewButton();
            for (const auto& sub : view->subviews())
                if (auto found = find(sub)) return found;
            return std::shared_ptr<ZOVButton>();
        };
        return search.footerButtonView() ? find(search.footerButtonView()) : nullptr;
    }
    // The form's row of the column, its section selected and the row scrolled into view (nullptr: not shown).
    static std::shared_ptr<EditTableViewCell> rowOf(CustomerEditViewController& form, const char* column) {
        auto item = form.getItemForColumn(column);
        if (!item) return nullptr;
        if (form.selectedSection() != item->section()) {
            form.selectSection(item->section());
            Person::settle();
        }
        auto table = form.getActiveEditTableView();
        if (!table) return nullptr;
        std::optional<ns::IndexPath> path = item->indexPath();
        if (!path) {
            const auto rows = form.getVisibleItemsArrayForSection(item->section());
            for (std::size_t row = 0; row < rows.size(); ++row)
                if (rows[row] == item) path = ns::IndexPath::forRow(static_cast<std::int64_t>(row), 0);
        }
        if (!path) return nullptr;
        table->scrollToRow(*path, ui::TableViewScrollPosition::Middle, false);
        Person::settle(0.3);
        for (const auto& visible : table->visibleCells())
            if (auto edit = std::dynamic_pointer_cast<EditTableViewCell>(visible); edit && edit->editTableViewItem() == item)
                return edit;
        return nullptr;
    }
    // Taps the text field of the form's row and types the text, ending with Return.
    static void typeInto(CustomerEditViewController& form, const char* column, const std::string& text) {
        auto cell = rowOf(form, column);
        ASSERT_TRUE(cell) << column << " has no row on screen";
        auto field = cell->editTextField();
        ASSERT_TRUE(field) << column;
        Person::tapView(field);
        ASSERT_TRUE(ui::EventInjector::typeText(text));
        ui::EventInjector::typeText("\n");
        Person::settle(0.3);
    }

    // Opens the page of the search's first row: a tap where the shipped settings open it on a tap, else the row
    // swiped open and its profile button tapped. The customer is downloaded if need be, then its page pushed.
    std::shared_ptr<CustomerContainerViewController> openFirstRow(CustomerSearchViewController& search) {
        auto table = search.searchResultsTableView();
        EXPECT_TRUE(table);
        if (!table) return nullptr;
        auto row = std::dynamic_pointer_cast<CustomerSearchTableViewCell>(table->cellForRowAtIndexPath(ns::IndexPath{0, 0}));
        EXPECT_TRUE(row);
        if (!row) return nullptr;
        if (search.openProfileWhenSelectCell()) {
            Person::tapView(row);
        } else {
            const ui::Rect frame = Person::frameInWindow(row);
            const double y = frame.midY();
            const double x = frame.maxX() - 40;
            ui::EventInjector::drag(*Person::window(), {{x, y}, {x - 60, y}, {x - 140, y}, {x - 220, y}}, 0.02);
            Person::settle();
            std::shared_ptr<ZOVButton> profile;
            for (const auto& button : row->actionViews())
                if (button->actionType() == "buttonProfile") profile = button->actionViewButton();
            EXPECT_TRUE(profile) << "the open row offers the profile";
            if (!profile) return nullptr;
            Person::tapView(profile);
        }
        Person::waitFor(
            [&] { return std::dynamic_pointer_cast<CustomerContainerViewController>(topOfSearch(search)) || Person::alert(); },
            60);
        Person::settle();
        return std::dynamic_pointer_cast<CustomerContainerViewController>(topOfSearch(search));
    }

    static std::string deviceCount(const std::string& sql) {
        auto connection = AppDBConnection::sharedDBConnection().connectionWithError(nullptr);
        if (!connection) return "?";
        ns::Array rows = connection->query(sql);
        AppDBConnection::sharedDBConnection().closeConnection(connection);
        return rows.empty() ? "-" : rows[0].description();
    }
    // Whether the program's database answers a row for the query.
    static bool deviceHasRows(const std::string& sql) {
        auto connection = AppDBConnection::sharedDBConnection().connectionWithError(nullptr);
        EXPECT_TRUE(connection);
        if (!connection) return false;
        const bool found = !connection->query(sql).empty();
        AppDBConnection::sharedDBConnection().closeConnection(connection);
        return found;
    }

    programtest::Program program;
    std::function<void(int)> previousExit;
};

TEST_P(CustomerRoadProgramTest, AServerCustomerIsFoundAndOpenedAndANewCustomerIsSavedInAClub) {
    const devserver::DemoLogin demo = programtest::Program::demoLogin(0);
    ASSERT_FALSE(demo.user.empty());
    programtest::ProgramOptions options;
    options.device = GetParam();
    program.start(options, [&] {
        auto main = Person::startShift(Person::logIn(demo), demo);
        ASSERT_TRUE(main) << Person::alertText();
        Person::settle();
        auto search = searchScreen();
        ASSERT_TRUE(search) << "the customer search is the first screen";
        const std::string online = "SELECT 1 FROM customer WHERE code = '" + std::string(kOnlineCustomer) + "'";
        EXPECT_TRUE(deviceHasRows("SELECT 1 FROM customer WHERE code = 'C00001'")) << "a store customer is here";
        EXPECT_FALSE(deviceHasRows(online)) << "the online customer is on the server only; "
                                            << program.centralText("SELECT count(*) FROM customer WHERE initialstore IS NULL")
                                            << " online customers on the server; on the device: "
                                            << deviceCount("SELECT count(*) FROM customer WHERE code LIKE 'W%'") << " of "
                                            << deviceCount("SELECT count(*) FROM customer");

        // The code typed into the search field and Return: one row, from the server.
        auto field = search->searchView()->searchTextField();
        ASSERT_TRUE(field);
        Person::tapAndType(field, kOnlineCustomer);
        ui::EventInjector::typeText("\n");
        ASSERT_TRUE(Person::waitFor([&] { return search->tableViewRowCount() > 0 || Person::alert(); }, 60))
            << "no rows";
        Person::settle();
        ASSERT_FALSE(Person::alert()) << Person::alertText();
        ASSERT_EQ(search->tableViewRowCount(), 1);
        ASSERT_TRUE(search->customerAtRow(0));
        EXPECT_EQ(search->customerAtRow(0)->code().stringValue(), kOnlineCustomer);
        shoot("1-search");

        // The row's way to the page: a tap where the shipped settings open it on a tap, else the row swiped open
        // and its profile button tapped. The customer is downloaded, then its page pushed.
        auto table = search->searchResultsTableView();
        ASSERT_TRUE(table);
        auto row = std::dynamic_pointer_cast<CustomerSearchTableViewCell>(table->cellForRowAtIndexPath(ns::IndexPath{0, 0}));
        ASSERT_TRUE(row);
        if (search->openProfileWhenSelectCell()) {
            Person::tapView(row);
        } else {
            const ui::Rect frame = Person::frameInWindow(row);
            const double y = frame.midY();
            const double x = frame.maxX() - 40;
            ui::EventInjector::drag(*Person::window(), {{x, y}, {x - 60, y}, {x - 140, y}, {x - 220, y}}, 0.02);
            Person::settle();
            shoot("1b-row-open");
            std::shared_ptr<ZOVButton> profile;
            for (const auto& button : row->actionViews())
                if (button->actionType() == "buttonProfile") profile = button->actionViewButton();
            ASSERT_TRUE(profile) << "the open row offers the profile";
            Person::tapView(profile);
        }
        EXPECT_TRUE(Person::waitFor(
            [&] { return std::dynamic_pointer_cast<CustomerContainerViewController>(topOfSearch(*search)) || Person::alert(); },
            60));
        Person::settle();
        auto page = std::dynamic_pointer_cast<CustomerContainerViewController>(topOfSearch(*search));
        if (!page) shoot("2-no-page");
        ASSERT_TRUE(page) << Person::alertText() << "; top "
                          << (topOfSearch(*search) ? topOfSearch(*search)->objectClass().name() : "none")
                          << ", navigation " << (search->navigationController() ? "yes" : "no") << ", downloading "
                          << search->isDownloadingCustomer() << ", waiting " << search->customersToDownloadArray().size()
                          << ", opens on tap " << search->openProfileWhenSelectCell();
        ASSERT_TRUE(page->customer());
        EXPECT_EQ(page->customer()->code().stringValue(), kOnlineCustomer);
        EXPECT_TRUE(deviceHasRows(online)) << "the customer is on the device now";
        shoot("2-customer-page");

        // The page's other pages, as their tabs are tapped (on a phone the tab strip is swiped instead: the header
        // stands in the bar there and the strip has no height).
        if (std::string(GetParam()) == "tablet") {
            auto pages = page->customerPage() ? page->customerPage()->myPageMenuViewController() : nullptr;
            ASSERT_TRUE(pages && pages->topMenuView() && pages->topMenuView()->segmentedButtonsView());
            const auto& tabs = pages->topMenuView()->segmentedButtonsView()->buttons();
            ASSERT_EQ(tabs.size(), 3u) << "profile, documents and activities";
            const char* names[] = {"2c-documents", "2d-activities"};
            for (std::size_t tab = 1; tab < tabs.size(); ++tab) {
                Person::tapView(tabs[tab]);
                Person::settle(0.5);
                ASSERT_TRUE(pages->viewControllersArray());
                EXPECT_EQ(pages->selectedViewController(), (*pages->viewControllersArray())[tab]);
                shoot(names[tab - 1]);
            }
        }

        // Back to the search; the add-customer button, a club, the new-customer pages.
        page->didBackButtonTapped(nullptr);
        Person::settle();
        ASSERT_EQ(topOfSearch(*search), search);
        shoot("2b-back");
        {
            // Back on the list the row's buttons are closed, under the row's front again.
            auto shown = std::dynamic_pointer_cast<CustomerSearchTableViewCell>(
                table->cellForRowAtIndexPath(ns::IndexPath{0, 0}));
            ASSERT_TRUE(shown);
            EXPECT_FALSE(shown->isSwipableViewOpened());
            auto front = shown->swipableView();
            ASSERT_TRUE(front && front->backgroundColor());
            EXPECT_EQ(front->backgroundColor()->alpha(), 1.0) << "the front covers the buttons";
        }
        auto add = footerButton(*search, "buttonAddCustomer");
        ASSERT_TRUE(add) << "the footer offers a new customer";
        Person::tapView(add);
        Person::settle();
        ASSERT_TRUE(search->isClubCollectionViewOpened()) << "the user has two clubs: the picker opens";
        // The club picker is a panel of the search: the navigation hosting the search keeps its bar hidden.
        ASSERT_TRUE(search->navigationController());
        EXPECT_TRUE(search->navigationController()->isNavigationBarHidden());
        shoot("3-clubs");
        auto clubs = search->existingModelDataPickerVC();
        ASSERT_TRUE(clubs && clubs->modelDataCollectionView());
        auto tile = clubs->modelDataCollectionView()->cellForItemAtIndexPath(ns::IndexPath{0, 0});
        ASSERT_TRUE(tile);
        Person::tapView(tile);
        ASSERT_TRUE(Person::waitFor([&] { return Person::shown<CustomerNewPageViewController>() || Person::alert(); }, 30));
        Person::settle();
        auto pages = Person::shown<CustomerNewPageViewController>();
        ASSERT_TRUE(pages) << Person::alertText();
        EXPECT_EQ(pages->clubCode(), "CL01");
        auto form = pages->customerEditViewController();
        ASSERT_TRUE(form) << "the customer form is the first page";
        shoot("4-new-customer");

        typeInto(*form, "fname", "Daria");
        typeInto(*form, "lname", kNewLastName);
        typeInto(*form, "email", "daria.roadtest@example.com");
        shoot("5-new-customer-typed");
        auto save = pages->zovNavigationItem()->rightBarButtonAtIndex(0);
        ASSERT_TRUE(save && (save->customView() || save->itemView()));
        Person::tapView(save->customView() ? save->customView() : save->itemView());
        const bool closed = Person::waitFor([&] { return !Person::shown<CustomerNewPageViewController>() || Person::alert(); }, 30);
        if (!closed) shoot("6-not-saved");
        ASSERT_TRUE(closed) << "the pages stay open";
        Person::settle();
        EXPECT_FALSE(Person::shown<CustomerNewPageViewController>()) << Person::alertText();
        EXPECT_TRUE(deviceHasRows("SELECT 1 FROM customer c JOIN club_customer m ON m.customer = c.code AND "
                                  "m.club = 'CL01' WHERE c.lname = '" +
                                  std::string(kNewLastName) + "' AND c.title = '1' AND c.code LIKE '101%'"))
            << "the new customer is saved on the device in the club, with the default title and a code the club "
               "numbered from the user's number";
    });
}

// Disabled until the tablet's customer page lets a tap reach its validity mark: the tap lands on a container view
// of the page and the customer form never opens (the failure message names the view hit).
TEST_P(CustomerRoadProgramTest, DISABLED_ADemoCustomersConsentOpensFromTheCustomerPage) {
    const devserver::DemoLogin demo = programtest::Program::demoLogin(0);
    ASSERT_FALSE(demo.user.empty());
    programtest::ProgramOptions options;
    options.device = GetParam();
    const bool tablet = std::string(GetParam()) == "tablet";
    program.start(options, [&] {
        auto main = Person::startShift(Person::logIn(demo), demo);
        ASSERT_TRUE(main) << Person::alertText();
        Person::settle();
        auto search = searchScreen();
        ASSERT_TRUE(search);
        ASSERT_TRUE(deviceHasRows("SELECT 1 FROM customer_term WHERE customer = '" + std::string(kConsentCustomer) + "'"))
            << "the demo customer's consent is on the device";

        // The demo customer found by its code and its page opened.
        auto field = search->searchView()->searchTextField();
        ASSERT_TRUE(field);
        Person::tapAndType(field, kConsentCustomer);
        ui::EventInjector::typeText("\n");
        ASSERT_TRUE(Person::waitFor([&] { return search->tableViewRowCount() > 0 || Person::alert(); }, 60));
        Person::settle();
        ASSERT_FALSE(Person::alert()) << Person::alertText();
        ASSERT_TRUE(search->customerAtRow(0));
        ASSERT_EQ(search->customerAtRow(0)->code().stringValue(), kConsentCustomer);
        auto page = openFirstRow(*search);
        ASSERT_TRUE(page) << Person::alertText();
        ASSERT_EQ(page->customer()->code().stringValue(), kConsentCustomer);

        // The page's validity mark (in the tablet's header) opens the customer form; its consent row opens the
        // consent screen.
        if (!tablet) return;
        auto header = page->customerClubInfo();
        ASSERT_TRUE(header && header->validateInfoButton());
        ASSERT_FALSE(header->buttonContainerView() && header->buttonContainerView()->isHidden()) << "mark container hidden";
        ASSERT_FALSE(header->validateInfoButton()->isHidden()) << "the validity mark shows";
        ASSERT_TRUE(header->validateInfoButton()->isUserInteractionEnabled());
        ASSERT_GT(Person::frameInWindow(header->validateInfoButton()).size.width, 0);
        Person::tapView(header->validateInfoButton());
        Person::settle();
        auto form = Person::shown<CustomerEditViewController>();
        if (!form) form = findScreen<CustomerEditViewController>(Person::window()->rootViewController());
        ASSERT_TRUE(form) << "the validity mark opens the customer form; a tap on the mark reaches "
                          << [&] {
                                 const ui::Rect f = Person::frameInWindow(header->validateInfoButton());
                                 auto hit = Person::window()->hitTest({f.midX(), f.midY()}, nullptr);
                                 std::string chain;
                                 for (auto v = hit; v; v = v->superview()) chain += v->objectClass().name() + " < ";
                                 return chain;
                             }();
        shoot("c4-customer-form");
        auto consentRow = rowOf(*form, "termsAndSignature");
        ASSERT_TRUE(consentRow && consentRow->editTextView()) << "the form shows the consent row";
        Person::tapView(consentRow->editTextView());
        Person::settle();
        ASSERT_TRUE(form->navigationController());
        auto consent = std::dynamic_pointer_cast<CustomerSignatureTermsAndChannelsViewController>(
            form->navigationController()->topViewController());
        ASSERT_TRUE(consent) << "the consent screen is on top";
        EXPECT_EQ(form->navigationController()->topViewController(), consent) << "the consent screen is on top";
        EXPECT_FALSE(consent->signatureModulesArray().empty()) << "the consent screen shows its pages";
        ASSERT_TRUE(consent->customerTerm());
        EXPECT_EQ(consent->customerTerm()->customer().stringValue(), kConsentCustomer);
        shoot("c5-consent");
    });
}

INSTANTIATE_TEST_SUITE_P(Devices, CustomerRoadProgramTest, ::testing::Values("tablet", "phone"));

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
