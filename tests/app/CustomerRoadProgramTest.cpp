// The road to a customer in the shipped program, as `make run` shows it: a demo user logs in and starts the shift,
// the customer search is the first screen; a name typed there finds a customer the online shop registered (on the
// server only), the row tapped downloads the customer and opens the customer page; back on the search, the footer's
// add-customer button offers the user's two clubs, a club tapped opens the new-customer pages, and a customer typed
// there is saved on the device. Every screen reached is audited and pictured under build/screens/road/.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CustomerPageRoads.h"
#include "EditTableViewController/EditTableViewCell.h"
#include "EditTableViewController/EditTableViewItem.h"
#include "ModelDataPicker/ModelDataPickerCollectionViewController.h"
#include "ModelDataPicker/SearchClasses/SearchTableView.h"
#include "ModelDataPicker/SearchClasses/SearchTextField.h"
#include "PageMenu/PageMenuViewController.h"
#include "ProgramDriver.h"
#include "ProgramRoads.h"
#include "ScreenAudit.h"
#include "Synchro/SynchroDB.h"
#include "ViewClasses/SegmentedButtonsScrollView.h"
#include "ViewClasses/SegmentedButtonsView.h"
#include "ZOVClasses/ZOVBarButtonItem.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVTextView.h"
#include "consent/CustomerSignatureTermsAndChannelsViewController.h"
#include "consent/CustomerTermTraceDetailsViewController.h"
#include "consent/CustomerTermTraceViewController.h"
#include "consent/SignatureTermDialogView.h"
#include "consent/SignatureTermsAndLoyalsCollectionViewCell.h"
#include "criteria/ModelSearchView.h"
#include "customers/edit/CustomerEditViewController.h"
#include "customers/page/CustomerClubInfoViewController.h"
#include "customers/page/CustomerContainerViewController.h"
#include "customers/page/CustomerNewPageViewController.h"
#include "customers/page/CustomerPageMenuViewController.h"
#include "customers/profile/CustomerProfileDetailTableViewCell.h"
#include "customers/search/CustomerSearchHeaderView.h"
#include "customers/search/CustomerSearchTableViewCell.h"
#include "customers/search/CustomerSearchViewController.h"
#include "orm/AppDBConnection.h"
#include "orm/NEBDbConnection.h"
#include "records/Club.h"
#include "records/Customer.h"
#include "records/CustomerTerm.h"
#include "ui/BarButtonItem.h"
#include "ui/GraphicsContext.h"
#include "ui/ImageRenderer.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

using programtest::Person;

// A customer of the online shop: the device does not hold it until a search downloads it.
constexpr const char* kOnlineCustomer = "W00012";
constexpr const char* kNewLastName = "Roadtest";
// A store customer of the demo data with a consent and its history.
constexpr const char* kConsentCustomer = "C00001";
// A demo customer whose consent was given under terms that have changed since, and expired.
constexpr const char* kOutdatedConsentCustomer = "C00005";

// The first view of the class under `root` that the test accepts.
template <class T>
std::shared_ptr<T> findView(const ui::ViewPtr& root, const std::function<bool(T&)>& accept) {
    if (!root) return nullptr;
    if (auto found = std::dynamic_pointer_cast<T>(root); found && accept(*found)) return found;
    for (const auto& sub : root->subviews())
        if (auto found = findView<T>(sub, accept)) return found;
    return nullptr;
}

class CustomerRoadProgramTest : public programtest::RoadTest<::testing::TestWithParam<const char*>> {
protected:
    CustomerRoadProgramTest() : RoadTest(std::string(ORVAN_SCREENS_DIR) + "/road") {}

    static std::shared_ptr<CustomerSearchViewController> searchScreen() {
        auto w = Person::window();
        return w ? findScreen<CustomerSearchViewController>(w->rootViewController()) : nullptr;
    }
    static std::shared_ptr<ui::ViewController> topOfSearch(CustomerSearchViewController& search) {
        auto navigation = search.navigationController();
        return navigation ? navigation->topViewController() : nullptr;
    }
    // Opens the page of the search's first row: a tap where the shipped settings open it on a tap, else the row
    // swiped open and its profile button tapped. The customer is downloaded if need be, then its page pushed.

    // A demo login at the store whose consent parameterisation the demo customers' consents were given under.
    static devserver::DemoLogin consentStoreLogin() {
        for (const devserver::DemoLogin& login : devserver::DemoData::logins())
            if (login.store == "ST01") return login;
        return {};
    }
    // Starts the shipped program on the test's device, logged in with the shift started at the store whose consent
    // the demo content sets, and runs the body with the customer search screen.
    void startAtTheConsentStore(const std::function<void(const std::shared_ptr<CustomerSearchViewController>&)>& body) {
        startLoggedIn(consentStoreLogin(), body);
    }
    // Starts the shipped program on the test's device, logged in with the demo login and its shift started, and runs
    // the body with the customer search screen, the first screen.
    void startLoggedIn(const devserver::DemoLogin& demo,
                       const std::function<void(const std::shared_ptr<CustomerSearchViewController>&)>& body) {
        ASSERT_FALSE(demo.user.empty());
        programtest::ProgramOptions options;
        options.device = GetParam();
        program.start(options, [&] {
            auto main = Person::startShift(Person::logIn(demo), demo);
            ASSERT_TRUE(main) << Person::alertText();
            Person::settle();
            auto search = searchScreen();
            ASSERT_TRUE(search);
            body(search);
        });
    }
    // The form's consent row tapped: the consent screen is pushed over the form, for the customer.
    void openConsentFromForm(CustomerEditViewController& form, const std::string& code) {
        auto consentRow = Person::formRowOf(form, "termsAndSignature");
        ASSERT_TRUE(consentRow && consentRow->editTextView()) << "the form shows the consent row";
        Person::tapView(consentRow->editTextView());
        ASSERT_TRUE(form.navigationController());
        std::shared_ptr<CustomerSignatureTermsAndChannelsViewController> consent;
        ASSERT_TRUE(Person::waitFor(
            [&] {
                consent = std::dynamic_pointer_cast<CustomerSignatureTermsAndChannelsViewController>(
                    form.navigationController()->topViewController());
                return consent != nullptr;
            },
            10))
            << "the consent screen is on top";
        Person::settle();
        EXPECT_FALSE(consent->signatureModulesArray().empty()) << "the consent screen shows its pages";
        ASSERT_TRUE(consent->customerTerm());
        EXPECT_EQ(consent->customerTerm()->customer().stringValue(), code);
    }

    // Whether the program's database answers a row for the query.
    static bool deviceHasRows(const std::string& sql) { return !deviceRows(sql).empty(); }
};

TEST_P(CustomerRoadProgramTest, AServerCustomerIsFoundAndOpenedAndANewCustomerIsSavedInAClub) {
    startLoggedIn(programtest::Program::demoLogin(0), [&](const std::shared_ptr<CustomerSearchViewController>& search) {
        const std::string online = "SELECT 1 FROM customer WHERE code = '" + std::string(kOnlineCustomer) + "'";
        EXPECT_TRUE(deviceHasRows("SELECT 1 FROM customer WHERE code = 'C00001'")) << "a store customer is here";
        EXPECT_FALSE(deviceHasRows(online))
            << "the online customer is on the server only; "
            << program.centralText("SELECT count(*) FROM customer WHERE initialstore IS NULL")
            << " online customers on the server; on the device: "
            << deviceText("SELECT count(*) FROM customer WHERE code LIKE 'W%'") << " of "
            << deviceText("SELECT count(*) FROM customer");

        // The code typed into the search field and Return: one row, from the server.
        ASSERT_TRUE(customerroads::searchFor(*search, kOnlineCustomer)) << "no rows";
        ASSERT_FALSE(Person::alert()) << Person::alertText();
        ASSERT_EQ(search->tableViewRowCount(), 1);
        ASSERT_TRUE(search->customerAtRow(0));
        EXPECT_EQ(search->customerAtRow(0)->code().stringValue(), kOnlineCustomer);
        shoot("1-search");

        // The row's way to the page: a tap where the shipped settings open it on a tap, else the row swiped open
        // and its profile button tapped. The customer is downloaded, then its page pushed.
        auto table = search->searchResultsTableView();
        ASSERT_TRUE(table);
        auto row =
            std::dynamic_pointer_cast<CustomerSearchTableViewCell>(table->cellForRowAtIndexPath(ns::IndexPath{0, 0}));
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
            [&] {
                return std::dynamic_pointer_cast<CustomerContainerViewController>(topOfSearch(*search)) ||
                       Person::alert();
            },
            60));
        Person::settle();
        auto page = std::dynamic_pointer_cast<CustomerContainerViewController>(topOfSearch(*search));
        if (!page) shoot("2-no-page");
        ASSERT_TRUE(page) << Person::alertText() << "; top "
                          << (topOfSearch(*search) ? topOfSearch(*search)->objectClass().name() : "none")
                          << ", navigation " << (search->navigationController() ? "yes" : "no") << ", downloading "
                          << search->isDownloadingCustomer() << ", waiting "
                          << search->customersToDownloadArray().size() << ", opens on tap "
                          << search->openProfileWhenSelectCell();
        ASSERT_TRUE(page->customer());
        EXPECT_EQ(page->customer()->code().stringValue(), kOnlineCustomer);
        EXPECT_TRUE(deviceHasRows(online)) << "the customer is on the device now";
        // The profile's cards read their details in the background under a loading indicator.
        EXPECT_TRUE(Person::waitFor([] { return !ZOVProgressHUD::isVisible(); }, 60))
            << "the customer's page was still loading after 60 s";
        Person::settle(0.5);  // the indicator's fading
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
                ASSERT_TRUE(pages->viewControllersArray());
                const auto shown = (*pages->viewControllersArray())[tab];
                // The page reads its rows in the background under a loading indicator: the picture is taken once
                // it has loaded, however long that takes on the machine.
                EXPECT_TRUE(Person::waitFor(
                    [&] { return pages->selectedViewController() == shown && !ZOVProgressHUD::isVisible(); }, 60))
                    << names[tab - 1] << ": the page was not selected and loaded within 60 s (selected "
                    << (pages->selectedViewController() == shown) << ", loading " << ZOVProgressHUD::isVisible() << ")";
                Person::settle(0.5);  // the indicator's fading and the page's own animations
                EXPECT_EQ(pages->selectedViewController(), shown);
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
        auto add = customerroads::footerButton(*search, "buttonAddCustomer");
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
        ASSERT_TRUE(
            Person::waitFor([&] { return Person::shown<CustomerNewPageViewController>() || Person::alert(); }, 30));
        Person::settle();
        auto pages = Person::shown<CustomerNewPageViewController>();
        ASSERT_TRUE(pages) << Person::alertText();
        EXPECT_EQ(pages->clubCode(), "CL01");
        auto form = pages->customerEditViewController();
        ASSERT_TRUE(form) << "the customer form is the first page";
        shoot("4-new-customer");

        Person::typeIntoRow(*form, "fname", "Daria");
        Person::typeIntoRow(*form, "lname", kNewLastName);
        Person::typeIntoRow(*form, "email", "daria.roadtest@example.com");
        shoot("5-new-customer-typed");
        auto save = pages->zovNavigationItem()->rightBarButtonAtIndex(0);
        ASSERT_TRUE(save && (save->customView() || save->itemView()));
        Person::tapView(save->customView() ? save->customView() : save->itemView());
        const bool closed =
            Person::waitFor([&] { return !Person::shown<CustomerNewPageViewController>() || Person::alert(); }, 30);
        if (!closed) shoot("6-not-saved");
        ASSERT_TRUE(closed) << "the pages stay open";
        Person::settle();
        EXPECT_FALSE(Person::shown<CustomerNewPageViewController>()) << Person::alertText();
        EXPECT_TRUE(
            deviceHasRows("SELECT 1 FROM customer c JOIN club_customer m ON m.customer = c.code AND "
                          "m.club = 'CL01' WHERE c.lname = '" +
                          std::string(kNewLastName) + "' AND c.title = '1' AND c.code LIKE '101%'"))
            << "the new customer is saved on the device in the club, with the default title and a code the club "
               "numbered from the user's number";
    });
}

// A customer saved on the device is found by the search that follows its save, by last name and by first name,
// and again once the synchroniser has sent the day's changes: the membership in the club is written with its
// change log and the search finds the customer while the server cannot know the membership yet, and from the
// server once it does.
TEST_P(CustomerRoadProgramTest, ANewCustomerIsFoundBeforeAndAfterTheSynchroniserSendsIt) {
    startLoggedIn(programtest::Program::demoLogin(0), [&](const std::shared_ptr<CustomerSearchViewController>& search) {
        auto add = customerroads::footerButton(*search, "buttonAddCustomer");
        ASSERT_TRUE(add);
        Person::tapView(add);
        Person::settle();
        auto clubs = search->existingModelDataPickerVC();
        ASSERT_TRUE(clubs && clubs->modelDataCollectionView());
        Person::tapView(clubs->modelDataCollectionView()->cellForItemAtIndexPath(ns::IndexPath{0, 0}));
        ASSERT_TRUE(
            Person::waitFor([&] { return Person::shown<CustomerNewPageViewController>() || Person::alert(); }, 30));
        Person::settle();
        auto pages = Person::shown<CustomerNewPageViewController>();
        ASSERT_TRUE(pages && pages->customerEditViewController()) << Person::alertText();
        auto form = pages->customerEditViewController();
        Person::typeIntoRow(*form, "fname", "Zoe");
        Person::typeIntoRow(*form, "lname", "Findable");
        Person::typeIntoRow(*form, "email", "zoe.findable@example.com");
        auto save = pages->zovNavigationItem()->rightBarButtonAtIndex(0);
        ASSERT_TRUE(save);
        Person::tapView(save->customView() ? save->customView() : save->itemView());
        ASSERT_TRUE(
            Person::waitFor([&] { return !Person::shown<CustomerNewPageViewController>() || Person::alert(); }, 30))
            << "the pages stay open";
        Person::settle();
        ASSERT_FALSE(Person::alert()) << Person::alertText();
        const std::string code = deviceText("SELECT code FROM customer WHERE lname = 'Findable'");
        ASSERT_NE(code, "(none)");
        EXPECT_EQ(deviceCount("SELECT count(*) FROM club_customer_log WHERE customer = '" + code +
                              "' AND club = 'CL01' AND log_action = 'INSERT' AND log_transfer = 0"),
                  1)
            << "the membership is written with its change log";

        const auto found = [&](const std::string& typed) {
            search->searchView()->searchTextField()->setText("");
            EXPECT_TRUE(customerroads::searchFor(*search, typed)) << "the search for " << typed << " ends";
            for (std::int64_t row = 0; row < search->tableViewRowCount(); ++row)
                if (auto customer = search->customerAtRow(row); customer && customer->code().stringValue() == code)
                    return true;
            return false;
        };
        EXPECT_TRUE(found("Findable")) << "found by last name after the save";
        EXPECT_TRUE(found("Zoe Findable")) << "found by first and last name after the save";

        // The synchroniser's pass with the shipped lists sends what they name.
        const std::shared_ptr<SynchroDB>& synchro = SynchroDB::sharedSynchroDB();
        synchro->runSynchronizerNow();
        ASSERT_TRUE(Person::waitFor(
            [&] {
                return deviceCount("SELECT count(*) FROM customer_log WHERE code = '" + code +
                                   "' AND log_transfer = 0") == 0;
            },
            120))
            << "the synchroniser sends the customer";
        Person::waitFor([&] { return !synchro->isPassDispatchedForTesting() && !synchro->isExecuting(); }, 120);
        // The device marks its changes sent as the packet leaves; the central row may follow a moment later.
        EXPECT_TRUE(Person::waitFor(
            [&] { return program.centralText("SELECT count(*) FROM customer WHERE code = '" + code + "'") == "1"; },
            30))
            << "the customer reaches the central database";
        EXPECT_TRUE(found("Findable")) << "found by last name after the synchroniser's pass";
    });
}

// A demo customer whose consent is outdated: its stored validity asks for a signature, so the tablet's customer
// page shows the validity mark before the name. The mark opens the customer form to complete the information, and
// the form's consent row the consent screen. A phone's header has no mark (the name stands in the bar) and its
// profile offers no editor: there the page is the end of this road.
TEST_P(CustomerRoadProgramTest, ADemoCustomersOutdatedConsentIsRenewedFromTheValidityMark) {
    const bool tablet = std::string(GetParam()) == "tablet";
    startAtTheConsentStore([&](const std::shared_ptr<CustomerSearchViewController>& search) {
        ASSERT_TRUE(deviceHasRows("SELECT 1 FROM customer WHERE validate_info < 0 AND code = '" +
                                  std::string(kOutdatedConsentCustomer) + "'"))
            << "the demo customer's stored validity asks for a signature";
        auto page = customerroads::openCustomer(*search, kOutdatedConsentCustomer);
        ASSERT_TRUE(page) << Person::alertText();
        auto header = page->customerClubInfo();
        ASSERT_TRUE(header);
        if (!tablet) {
            EXPECT_FALSE(header->validateInfoButton() && header->validateInfoButton()->window())
                << "the phone's header shows the name only";
            return;
        }
        auto mark = header->validateInfoButton();
        ASSERT_TRUE(mark && header->validateInfoImageView());
        EXPECT_EQ(mark->alpha(), 1) << "the mark shows for an invalid customer";
        EXPECT_EQ(header->validateInfoImageView()->alpha(), 1);
        shoot("c1-outdated-consent-page");
        const ui::Rect f = Person::frameInWindow(mark);
        EXPECT_EQ(Person::window()->hitTest({f.midX(), f.midY()}, nullptr), mark) << "a tap on the mark reaches it";
        Person::tapView(mark);
        std::shared_ptr<CustomerEditViewController> form;
        ASSERT_TRUE(Person::waitFor(
            [&] {
                form = findScreen<CustomerEditViewController>(Person::window()->rootViewController());
                return form != nullptr;
            },
            30))
            << "the validity mark opens the customer form";
        Person::settle();
        EXPECT_TRUE(form->isForValidatingInfo());
        shoot("c2-customer-form");
        openConsentFromForm(*form, kOutdatedConsentCustomer);
        shoot("c3-consent");
    });
}

// The consent history of a demo customer: the profile's details card shows the consent's status with its history
// button (on a phone scrolled clear of the floating menu button); the button opens the list of the recorded changes,
// and (on a tablet) a row its details.
TEST_P(CustomerRoadProgramTest, ADemoCustomersConsentHistoryOpensFromTheProfile) {
    const bool tablet = std::string(GetParam()) == "tablet";
    startAtTheConsentStore([&](const std::shared_ptr<CustomerSearchViewController>& search) {
        // The consents are part of the store's first data (its customers' module, fetched before the main screen
        // comes), also one recorded at another store: nothing is left to wait for.
        ASSERT_TRUE(
            deviceHasRows("SELECT 1 FROM customer_term WHERE customer = '" + std::string(kConsentCustomer) + "'"))
            << "the demo customer's consent came with the store's first data";
        auto page = customerroads::openCustomer(*search, kConsentCustomer);
        ASSERT_TRUE(page) << Person::alertText();

        // The details card's consent row, scrolled into view with its bottom edge at the bottom of the card's table,
        // and its history button.
        auto consentRow = customerroads::showDetailRow(page, "terms", ui::TableViewScrollPosition::Bottom);
        ASSERT_TRUE(consentRow);
        auto history = consentRow->customerButton();
        ASSERT_TRUE(history);
        ASSERT_FALSE(history->isHidden()) << "the consent row offers its history";

        EXPECT_EQ(history->alpha(), 1);
        shoot("h1-profile");
        // At the bottom of the card, the row stands clear of a phone's floating menu button.
        const ui::Rect button = Person::frameInWindow(history);
        EXPECT_EQ(Person::window()->hitTest({button.midX(), button.midY()}, nullptr), history)
            << "a tap on the history button reaches it";
        Person::tapView(history);
        std::shared_ptr<CustomerTermTraceViewController> list;
        ASSERT_TRUE(Person::waitFor(
            [&] {
                list = findScreen<CustomerTermTraceViewController>(Person::window()->rootViewController());
                return list && list->customerTermTraceArray().has_value();
            },
            60))
            << "the history button opens the consent history; " << Person::alertText();
        Person::settle();
        ASSERT_FALSE(Person::alert()) << Person::alertText();
        EXPECT_EQ(list->customerTermTraceArray()->size(), 3u) << "the demo customer's three changes";
        shoot("h2-history");
        // A phone's road ends at the list.
        if (!tablet) return;
        auto table = list->termTraceTableView();
        ASSERT_TRUE(table);
        auto row = table->cellForRowAtIndexPath(ns::IndexPath{0, 0});
        ASSERT_TRUE(row);
        Person::tapView(row);
        std::shared_ptr<CustomerTermTraceDetailsViewController> details;
        ASSERT_TRUE(Person::waitFor(
            [&] {
                details = findScreen<CustomerTermTraceDetailsViewController>(Person::window()->rootViewController());
                if (!details && list->navigationController())
                    details = std::dynamic_pointer_cast<CustomerTermTraceDetailsViewController>(
                        list->navigationController()->topViewController());
                return details != nullptr;
            },
            10))
            << "a row opens its details";
        Person::settle();
        EXPECT_TRUE(details->customerTermTrace());
        shoot("h3-history-details");
    });
}

// A new customer in a club whose consent comes first at the user's store: the club picked from the footer's
// add-customer opens the consent's first view; the required answers given, Next opens the new customer's pages with
// the customer whose consent holds them.
TEST_P(CustomerRoadProgramTest, ANewCustomerOfAConsentFirstClubAnswersTheConsentBeforeTheCustomersPages) {
    const bool tablet = std::string(GetParam()) == "tablet";
    startAtTheConsentStore([&](const std::shared_ptr<CustomerSearchViewController>& search) {
        // The club whose consent parameterisation at this store asks for the consent first.
        customerroads::startNewCustomerInClub(*search, "CL01");

        std::shared_ptr<CustomerSignatureTermsAndChannelsViewController> consent;
        ASSERT_TRUE(Person::waitFor(
            [&] {
                consent =
                    findScreen<CustomerSignatureTermsAndChannelsViewController>(Person::window()->rootViewController());
                return consent != nullptr || Person::alert();
            },
            30))
            << "the club opens the consent";
        ASSERT_TRUE(consent) << Person::alertText();
        Person::settle();
        EXPECT_FALSE(Person::shown<CustomerNewPageViewController>()) << "the customer's pages wait for the consent";
        EXPECT_TRUE(consent->isFirstViewForNewCustomer());
        auto customer = consent->customer();
        auto term = consent->customerTerm();
        ASSERT_TRUE(customer && term);
        EXPECT_EQ(customer->mainClub(), ns::Value("CL01"));
        EXPECT_EQ(term->term_param(), ns::Value("TP01"));
        EXPECT_EQ(consent->signatureModulesArray(),
                  std::vector<std::string>{CustomerSignatureTermsAndChannelsViewController::kTermsModule})
            << "the first view asks the terms only";
        auto bar = consent->zovNavigationItem();
        ASSERT_TRUE(bar);
        EXPECT_FALSE(bar->isRightBarButtonEnabledAtIndex(0)) << "Next waits for the answers";
        shoot("n1-consent-first");

        // The terms accepted and the variables the parameterisation requires; the other one declined.
        auto collection = consent->signatureCollectionView();
        ASSERT_TRUE(collection);
        auto page = findView<SignatureTermsAndLoyalsCollectionViewCell>(
            collection, [](SignatureTermsAndLoyalsCollectionViewCell&) { return true; });
        ASSERT_TRUE(page && page->termsYesButton());
        Person::tapView(page->termsYesButton());
        Person::settle(0.3);
        for (const auto& dialog : page->dialogs()) {
            const bool required = dialog->termVariableColumn() == "term_variable1";
            auto answer = required ? dialog->termYesButton() : dialog->termNoButton();
            ASSERT_TRUE(answer) << dialog->termVariableColumn();
            Person::scrollToAndTap(*collection, answer);
            EXPECT_TRUE(answer->isSelected()) << dialog->termVariableColumn() << " answered by the tap";
            if (Person::alert()) Person::answerAlert("buttonOK");
        }
        EXPECT_EQ(term->accepted_term(), ns::Value(1));
        EXPECT_EQ(term->accepted_variable1(), ns::Value(1));
        EXPECT_TRUE(bar->isRightBarButtonEnabledAtIndex(0)) << "every question answered";
        shoot("n2-consent-answered");

        auto next = bar->rightBarButtonAtIndex(0);
        ASSERT_TRUE(next && (next->customView() || next->itemView()));
        Person::tapView(next->customView() ? next->customView() : next->itemView());
        // The next page is pushed over the consent, in the same container.
        const auto pushed = [&]() -> std::shared_ptr<ui::ViewController> {
            auto navigation = consent->navigationController();
            auto top = navigation ? navigation->topViewController() : nullptr;
            return top == consent ? nullptr : top;
        };
        ASSERT_TRUE(Person::waitFor(
            [&] {
                Person::settle(0.2);
                return pushed() != nullptr || Person::alert();
            },
            30))
            << "Next opens the new customer's page";
        Person::settle();
        ASSERT_FALSE(Person::alert()) << Person::alertText();
        if (tablet) {
            auto pages = std::dynamic_pointer_cast<CustomerNewPageViewController>(pushed());
            ASSERT_TRUE(pages) << pushed()->objectClass().name();
            EXPECT_TRUE(pages->isNewCustomer());
            EXPECT_EQ(pages->clubCode(), "CL01");
            EXPECT_EQ(pages->customer(), customer) << "the customer whose consent was answered";
            ASSERT_TRUE(pages->customerEditViewController());
            EXPECT_EQ(pages->customerEditViewController()->customerTerm(), term);
        } else {
            auto form = std::dynamic_pointer_cast<CustomerEditViewController>(pushed());
            ASSERT_TRUE(form) << pushed()->objectClass().name();
            EXPECT_TRUE(form->isNewCustomer());
            EXPECT_EQ(form->customer(), customer);
            EXPECT_EQ(form->customerTerm(), term);
        }
        EXPECT_EQ(term->accepted_variable1(), ns::Value(1)) << "the answers go with the customer";
        shoot("n3-new-customer");
    });
}

// The retail customer's panel, opened from the footer, offers only what this device can open: a phone has no
// document screen, so no sale and no return, and a panel with nothing to offer is not offered at all. Every button
// offered, in the panel and on a customer's row, answers with its screen.
TEST_P(CustomerRoadProgramTest, TheRetailCustomersPanelAndRowsOfferOnlyActionsThatOpenTheirScreen) {
    const bool phone = std::string(GetParam()) == "phone";
    startLoggedIn(programtest::Program::demoLogin(0), [&](const std::shared_ptr<CustomerSearchViewController>& search) {
        auto retail = customerroads::footerButton(*search, CustomerSearchMainViewController::kDefCustomerKey);
        if (!retail) {
            EXPECT_TRUE(phone) << "a tablet's footer offers the retail customer";
            EXPECT_FALSE(search->existingDefCustomerHeaderView() &&
                         search->existingDefCustomerHeaderView()->totalButtons() > 0)
                << "the footer offers the retail customer whenever the panel has an action";
            shoot("r1-footer");
            return;
        }
        Person::tapView(retail);
        Person::settle();
        auto panel = search->existingDefCustomerHeaderView();
        ASSERT_TRUE(panel);
        EXPECT_EQ(panel->totalButtons(), panel->actionViews().size());
        std::vector<std::string> offered;
        for (const auto& action : panel->actionViews()) offered.push_back(action->actionType());
        shoot("r1-retail-panel");
        const auto has = [&](const char* key) {
            return std::find(offered.begin(), offered.end(), key) != offered.end();
        };
        EXPECT_EQ(has(CustomerSearchMainViewController::kActionSale), !phone);
        EXPECT_EQ(has(CustomerSearchMainViewController::kActionReturn), !phone);
        ASSERT_FALSE(offered.empty()) << "the footer's button opens a panel with something in it";
        const auto document = [](const std::string& key) {
            return key == CustomerSearchMainViewController::kActionSale ||
                   key == CustomerSearchMainViewController::kActionReturn;
        };

        // The button tapped opens its screen (presented, or pushed over the search), which is then closed again.
        const auto opens = [&](const std::shared_ptr<ZOVButton>& button, const std::string& picture,
                               const std::string& key) {
            const auto before = Person::presented().size();
            const auto pushedBefore = topOfSearch(*search);
            Person::tapView(button);
            EXPECT_TRUE(Person::waitFor(
                [&] { return Person::presented().size() > before || topOfSearch(*search) != pushedBefore; }, 60))
                << "the button opens its screen " << Person::alertText();
            Person::settle();
            // The totals panel folded under a document's lines is cut by its container on purpose, as the document
            // roads accept.
            shoot(picture, [&](const testsupport::ScreenFinding& f) {
                return document(key) && f.kind == testsupport::ScreenFinding::Kind::OutsideClippingAncestor;
            });
            auto root = Person::window()->rootViewController();
            if (root && root->presentedViewController()) root->dismissViewControllerAnimated(false, {});
            Person::waitFor([&] { return Person::presented().size() <= before; }, 10);
            if (auto navigation = search->navigationController(); navigation && topOfSearch(*search) != pushedBefore)
                navigation->popToViewController(pushedBefore, false);
            Person::settle();
        };
        for (const auto& action : panel->actionViews()) {
            SCOPED_TRACE(action->actionType());
            opens(action->actionViewButton(), "r2-retail-" + action->actionType(), action->actionType());
        }
        if (phone) return;  // a phone row has no swipe buttons

        // A store customer's row: each of its swipe buttons answers too.
        auto field = search->searchView()->searchTextField();
        ASSERT_TRUE(field);
        Person::tapAndType(field, kConsentCustomer);
        ui::EventInjector::typeText("\n");
        ASSERT_TRUE(Person::waitFor([&] { return search->tableViewRowCount() > 0; }, 60));
        Person::settle();
        const auto openRow = [&]() -> std::shared_ptr<CustomerSearchTableViewCell> {
            auto row = std::dynamic_pointer_cast<CustomerSearchTableViewCell>(
                search->searchResultsTableView()->cellForRowAtIndexPath(ns::IndexPath{0, 0}));
            if (row) customerroads::swipeRowOpen(row);
            return row;
        };
        auto row = openRow();
        ASSERT_TRUE(row);
        std::vector<std::string> rowKeys;
        for (const auto& view : row->actionViews()) rowKeys.push_back(view->actionType());
        ASSERT_FALSE(rowKeys.empty()) << "the row opens its buttons";
        shoot("r3-row-open");
        for (const std::string& key : rowKeys) {
            SCOPED_TRACE(key);
            row = openRow();
            ASSERT_TRUE(row);
            std::shared_ptr<ZOVButton> button;
            for (const auto& view : row->actionViews())
                if (view->actionType() == key) button = view->actionViewButton();
            ASSERT_TRUE(button);
            opens(button, "r4-row-" + key, key);
        }
    });
}

INSTANTIATE_TEST_SUITE_P(Devices, CustomerRoadProgramTest, ::testing::Values("tablet", "phone"));

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
