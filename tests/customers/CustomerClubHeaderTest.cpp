// The customer page's header: the club selected among the user's clubs of the customer (main club, first club, none)
// and what the listeners hear of it, the club line and arrow for one club or none, the club picker opened by a tap
// (seven clubs 220 x 350, three 220 x 200) and answered by a tap on a row, the validity of a customer from the server
// search re-applied and saved only when it changed (a refused save logged, the header going on), the
// missing-information mark, the update notifications (a consent, a membership saved on another thread handled on
// the main thread), and the group-colour strip. Pictures of the open picker and of the colour strips in both skins at
// phone and tablet size under build/screens/customers-header/, held to the screen audit.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "CustomerPageTestSupport.h"
#include "ModelDataPicker/ModelDataPickerTableViewController.h"
#include "ScreenAudit.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVTableView.h"
#include "customers/page/CustomerGroupColorCollectionView.h"
#include "customers/page/CustomerGroupColorCollectionViewCell.h"
#include "records/ClubCustomer.h"
#include "records/CustGroupColor.h"
#include "records/CustomerTerm.h"
#include "ui/PopoverPresentationController.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace customerpage;
using ns::Value;

namespace {

// Fixture for the whole header suite. Each test starts from the base fixture's data with the
// clubs, customers and memberships of SetUp added, opens a page through showPage or builds the
// controllers itself, and acts on it by real taps or by calling the header. The window and the
// pictures go through the inherited screens object, and a test waits with settle before it looks
// at what a tap or a notification did.
class CustomerClubHeaderTest : public CustomerPageTest {
protected:
    CustomerClubHeaderTest() : CustomerPageTest("customers-header") {}

    void SetUp() override {
        CustomerPageTest::SetUp();
        // Seven clubs in the user's own list, so C5 with seven memberships really shows seven
        // rows. The header offers only clubs that are both the user's and the customer's, so a
        // club added to a customer here must be in this list too.
        apptest::rawExecute("UPDATE iuser SET clubs = 'GOLD,SILVER,BRONZE,PLATINUM,RUBY,PEARL,JADE' WHERE code = 'U1'");
        apptest::rawExecute(
            "INSERT INTO club (code, descr, active, autocustcode, cust_param_scenario, list_view_label) VALUES "
            "('RUBY', 'Ruby club', 1, 0, 'SC1', 0), ('PEARL', 'Pearl club', 1, 0, 'SC1', 0), "
            "('JADE', 'Jade club', 1, 0, 'SC1', 0)");
        // C3: BRONZE alone (a club named in lists); C4: no club; C5: seven clubs; C6: three; C7: consent missing.
        apptest::rawExecute(
            "INSERT INTO customer (code, fname, lname, active, validate_info) VALUES "
            "('C3', 'Eleni', 'Georgiou', 1, 1), ('C4', 'Nikos', 'Dimitriou', 1, 1), "
            "('C5', 'Sofia', 'Alexiou', 1, 1), ('C6', 'Petros', 'Ioannou', 1, 1), "
            "('C7', 'Anna', 'Vlachou', 1, -1)");
        apptest::rawExecute(
            "INSERT INTO club_customer (club, customer, active) VALUES ('BRONZE', 'C3', 1), "
            "('GOLD', 'C5', 1), ('SILVER', 'C5', 1), ('BRONZE', 'C5', 1), ('PLATINUM', 'C5', 1), ('RUBY', 'C5', 1), "
            "('PEARL', 'C5', 1), ('JADE', 'C5', 1), "
            "('GOLD', 'C6', 1), ('SILVER', 'C6', 1), ('RUBY', 'C6', 1), ('GOLD', 'C7', 1)");
        // The rows above were written by raw SQL, past the model classes, so models cached earlier
        // are dropped here. Without this a lookup could still answer from the state before the
        // inserts.
        NEBOrmClass::uncacheAllModelsDictionary();
    }

    // The screen shown over the window's screens (the picker, the form's container), or null.
    ui::ViewControllerPtr presented(const std::shared_ptr<CustomerClubInfoViewController>& header) const {
        // Both starting points are tried because the presenter may be the window's root or the
        // header itself. The cast gives the two pointers one type, which the braced list needs,
        // and a window without a root is skipped by the null test on the next line.
        for (ui::ViewControllerPtr from :
             {screens.window->rootViewController(), std::static_pointer_cast<ui::ViewController>(header)}) {
            // Follows the chain to its end, so when a presented screen has presented another, the
            // topmost one is returned.
            ui::ViewControllerPtr shown = from ? from->presentedViewController() : nullptr;
            while (shown && shown->presentedViewController()) shown = shown->presentedViewController();
            if (shown) return shown;
        }
        return nullptr;
    }
    void tapOn(const std::shared_ptr<ui::View>& view) {
        // A fatal assertion in a helper leaves only the helper: with a null view nothing is tapped
        // and the failure is recorded, but the calling test runs on to its next line.
        ASSERT_TRUE(view);
        // Layout comes first, because the tap point is computed from the view's current bounds.
        // With pending layout the centre could lie where the view no longer is. The null target in
        // the conversion asks for window coordinates, which the injector needs.
        screens.window->layoutIfNeeded();
        ui::EventInjector::tap(*screens.window, view->convertPointToView(view->bounds().center(), nullptr));
        settle();
    }
    // Taps the club line (tablet) or the name in the bar (phone).
    void tapClubs(CustomerClubInfoViewController& header) {
        if (GlobalMethods::isIphoneDevice()) {
            tapOn(header.fullNameDataLabel());
        } else {
            tapOn(header.buttonContainerView());
        }
    }
    // Keeps the order of the clubs, so comparing the result with a literal list checks the sorting
    // as well as the membership.
    static std::vector<std::string> codesOf(const std::vector<std::shared_ptr<Club>>& clubs) {
        std::vector<std::string> codes;
        for (const auto& club : clubs) codes.push_back(club->code().stringValue());
        return codes;
    }
    static long long count(const std::string& sql) { return apptest::rawScalar(sql); }
};

}  // namespace

// ---- Clubs ----

TEST_F(CustomerClubHeaderTest, TheSelectedClubFollowsTheCustomersClubs) {
    // Each row gives a customer, the main club stored on it and what the header must make of the
    // two. C1 belongs to GOLD and SILVER, so main club SILVER is selected as it is, while PLATINUM
    // matches neither and the selection falls to GOLD, the first in the list. Without clubs the
    // expected selection is an empty optional, not an empty code.
    const struct {
        const char* customer;
        const char* mainClub;
        std::optional<std::string> selected;
        bool picker;     // the tap opens the picker, the arrow shows
        bool lineShown;  // the club line shows
    } cases[] = {
        {"C1", "SILVER", "SILVER", true, true},
        // A main club the user does not have: the first club of the list.
        {"C1", "PLATINUM", "GOLD", true, true},
        {"C2", "GOLD", "GOLD", false, false},
        // A single club that asks to be named in lists keeps its line.
        {"C3", "BRONZE", "BRONZE", false, true},
        {"C4", "", std::nullopt, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.customer) + " " + c.mainClub);
        // Index 1 is the tablet form, so tapClubs below aims at the club line and not at the name.
        // Each case gets a new page, and the listeners' records therefore start empty.
        auto page = showPage(storedCustomer(c.customer, c.mainClub), "ZV", testsupport::kScreenForms[1]);
        auto header = page->customerClubInfo();
        const auto selected = header->selectedClub();
        EXPECT_EQ(selected ? std::optional<std::string>(selected->code().stringValue()) : std::nullopt, c.selected);
        // The whole history is compared, not just its last entry: opening the page must announce
        // the selection exactly once. C4 counts too, as its listeners hear one empty value instead
        // of nothing.
        for (const auto& listener : pagesOf(*page->customerPage()))
            EXPECT_EQ(listener->clubsHeard, std::vector<std::optional<std::string>>{c.selected});
        EXPECT_EQ(header->clubsGestureRecognizer()->isEnabled(), c.picker);
        EXPECT_DOUBLE_EQ(header->arrowImageButton()->alpha(), c.picker ? 1 : 0);
        EXPECT_DOUBLE_EQ(header->buttonContainerView()->alpha(), c.lineShown ? 1 : 0);
        if (c.selected) {
            EXPECT_EQ(header->clubsDataLabel()->text(), header->selectedClub()->descr().stringValue());
        }
        // The tap is made in the cases without a picker as well. For C2, C3 and C4 it must open
        // nothing, which proves that the disabled recognizer and the hidden arrow agree with what
        // a user gets.
        tapClubs(*header);
        EXPECT_EQ(presented(header) != nullptr, c.picker);
    }
}

TEST_F(CustomerClubHeaderTest, ThePickerFitsTheClubsAndItsAnswerSelectsOne) {
    // The width is the same for both customers and only the height follows the number of clubs:
    // seven for C5, three for C6.
    const struct {
        const char* customer;
        ui::Size size;
    } cases[] = {{"C5", {220, 350}}, {"C6", {220, 200}}};
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            for (const auto& c : cases) {
                const std::string name = std::string(skin) + "-" + form.name + "-club-picker-" + c.customer;
                SCOPED_TRACE(name);
                auto page = showPage(storedCustomer(c.customer), skin, form);
                auto header = page->customerClubInfo();
                // Fixes the starting selection before the picker opens and stops the test if there
                // is another one. The null check is left to the earlier test of the selection
                // rules.
                ASSERT_EQ(header->selectedClub()->code().stringValue(), "GOLD");
                tapClubs(*header);
                auto list = std::dynamic_pointer_cast<ModelDataPickerTableViewController>(presented(header));
                ASSERT_TRUE(list);
                EXPECT_EQ(list->preferredContentSize(), c.size);
                EXPECT_EQ(list->modalPresentationStyle(), ui::ModalPresentationStyle::Popover);
                // The popover points at what is tapped or shown in that layout: the name label on
                // a phone, the arrow on a tablet. Both branches are cast to the base view so that
                // the conditional has a single type.
                EXPECT_EQ(list->popoverPresentationController()->sourceView(),
                          form.idiom == ui::UserInterfaceIdiom::Phone
                              ? std::static_pointer_cast<ui::View>(header->fullNameDataLabel())
                              : std::static_pointer_cast<ui::View>(header->arrowImageButton()));
                // The picture is taken while the picker is still open; the row tap further down
                // closes it.
                const auto report = screens.shoot(name);
                EXPECT_TRUE(report.isClean()) << name << "\n" << report.summary();

                // A tap on the second row chooses that club.
                auto table = list->modelDataTableView();
                ASSERT_TRUE(table);
                auto row = table->cellForRowAtIndexPath(ns::IndexPath::forRow(1, 0));
                ASSERT_TRUE(row);
                tapOn(row);
                ASSERT_TRUE(header->selectedClub());
                const std::string chosen = header->selectedClub()->code().stringValue();
                // The expected code is read from the header's own list, not written out, so the
                // check is that row 1 of the table stands for element 1 of clubsOfCustomer. It
                // holds for both customers whatever order their clubs take.
                EXPECT_EQ(chosen, codesOf(header->clubsOfCustomer())[1]);
                // Only the last entry matters here, because the listeners have already heard the
                // selection made when the page opened.
                for (const auto& listener : pagesOf(*page->customerPage()))
                    EXPECT_EQ(listener->clubsHeard.back(), std::optional<std::string>(chosen));
                EXPECT_FALSE(presented(header)) << "the picker closed";
            }
        }
    }
    screens.writeFindings();
}

TEST_F(CustomerClubHeaderTest, TheSameCustomerAgainKeepsItsClubAndAnswersThatAreNotClubsAreIgnored) {
    auto page = showPage(storedCustomer("C1"), "ZV", testsupport::kScreenForms[1]);
    auto header = page->customerClubInfo();
    auto silver = header->clubsOfCustomer()[1];
    ASSERT_EQ(silver->code().stringValue(), "SILVER");
    // This picker is never shown. It only serves as the sender argument, so the header's answer
    // method can be called directly with values that a tap on a row would not give.
    auto list = ZOVViewController::newFromXib<ModelDataPickerTableViewController>();
    // The answer is a plain string and then a null value. Neither holds a Club object, so both
    // must leave the selection at GOLD; the Club passed after them is accepted.
    header->didModelDataPickerDoneButtonTappedWithSelectedItem(*list, Value("GOLD"));
    header->didModelDataPickerDoneButtonTappedWithSelectedItem(*list, Value());
    EXPECT_EQ(header->selectedClub()->code().stringValue(), "GOLD");
    header->didModelDataPickerDoneButtonTappedWithSelectedItem(*list, Value(silver));
    EXPECT_EQ(header->selectedClub(), silver);
    const std::string name = header->fullNameDataLabel()->text();

    // A second Customer object for the same code C1 is set. The push and pop without animation
    // then take the page off the screen and bring it back, so the header goes through its
    // appearance steps again with the new object.
    page->setCustomer(storedCustomer("C1"));
    page->navigationController()->pushViewController(ZOVViewController::create<ZOVViewController>(), false);
    settle();
    page->navigationController()->popViewControllerAnimated(false);
    settle();
    EXPECT_TRUE(header->isSameCustomer());
    // Compares pointers, not codes: the very Club object chosen before must survive the change of
    // customer object. A reload that picked the default would give GOLD.
    EXPECT_EQ(header->selectedClub(), silver);
    EXPECT_EQ(header->fullNameDataLabel()->text(), name);
    // Still two clubs: the return to the screen must not append the same memberships again, which
    // would give four.
    EXPECT_EQ(header->clubsOfCustomer().size(), 2u);
}

// ---- Validity of a customer from the server search ----

TEST_F(CustomerClubHeaderTest, AServerCustomersValidityIsSavedOnlyWhenItChanges) {
    // Whether a save took place is read from customer_log, where a save of the customer leaves one
    // row. A null validity becomes 1 and is saved, giving a count of 1; a validity of 1 stays 1,
    // nothing is written and the count is 0.
    const struct {
        const char* what;
        Value stored;  // validate_info in the record
        bool saved;
    } cases[] = {{"unknown validity", Value(), true}, {"valid already", Value(1), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Empties the log for each case, so the count below belongs to this case alone and not to
        // the one before.
        apptest::rawExecute("DELETE FROM customer_log");
        auto header = ZOVViewController::newFromStoryboard<CustomerClubInfoViewController>();
        auto customer = storedCustomer("C2");
        customer->setValidate_info(c.stored);
        customer->setDataOriginType(4);
        // Setting the customer is enough to trigger the check; the header is in no window here.
        // Origin type and validity must be set before this call, since the header reads them
        // during it. The origin type goes from 4 to 2 in both cases, saved or not.
        header->setCustomer(customer);
        EXPECT_EQ(customer->dataOriginType(), 2);
        EXPECT_EQ(customer->validate_info(), Value(1));
        EXPECT_EQ(count("SELECT count(*) FROM customer_log WHERE code = 'C2'"), c.saved ? 1 : 0);
    }
}

TEST_F(CustomerClubHeaderTest, ARefusedSaveOfTheValidityIsLoggedAndTheHeaderGoesOn) {
    // The triggers make SQLite abort each update of customer and each insert into customer_log, so
    // the save fails in the database itself and the real error path runs. They are created before
    // the customer is handed to the page, which is when the save is tried.
    apptest::rawExecute(
        "CREATE TRIGGER refuse_customer BEFORE UPDATE ON customer BEGIN SELECT RAISE(ABORT, 'refused'); END");
    apptest::rawExecute(
        "CREATE TRIGGER refuse_log BEFORE INSERT ON customer_log BEGIN SELECT RAISE(ABORT, 'refused'); END");
    auto customer = storedCustomer("C1");
    // Null validity together with origin type 4 is the combination that leads to a save, as the
    // test above shows. With a validity of 1 no write would be tried and the triggers would never
    // fire.
    customer->setValidate_info(Value());
    customer->setDataOriginType(4);
    screens.openWindow("ZV", testsupport::kScreenForms[1]);
    auto page = ZOVViewController::newFromStoryboard<CustomerContainerViewController>();
    // The database error must stay inside the header. An exception escaping from here would keep
    // the page from being shown at all.
    EXPECT_NO_THROW(page->setCustomer(customer));
    screens.showInWindow(ZOVNavigationController::createWithRoot(page));
    settle();
    // The change of origin type is made on the object in memory and stands although the save was
    // refused.
    EXPECT_EQ(customer->dataOriginType(), 2);
    auto header = page->customerClubInfo();
    EXPECT_NE(header->fullNameDataLabel()->text().find("Maria"), std::string::npos);
    EXPECT_EQ(codesOf(header->clubsOfCustomer()), (std::vector<std::string>{"GOLD", "SILVER"}));
    EXPECT_EQ(count("SELECT count(*) FROM customer_log"), 0);
}

TEST_F(CustomerClubHeaderTest, TheMarkTellsWhatIsMissingAndOpensTheForm) {
    auto page = showPage(storedCustomer("C7"), "ZV", testsupport::kScreenForms[1]);
    auto header = page->customerClubInfo();
    EXPECT_DOUBLE_EQ(header->validateInfoImageView()->alpha(), 1);
    EXPECT_EQ(header->validateInfoImageView()->currentState(), 4u) << "the signature is missing";
    // The constraint makes room for the mark in front of the name, so it is active together with
    // the mark. The end of this test checks the opposite: alpha 0 and the constraint inactive for
    // a customer with nothing missing.
    EXPECT_TRUE(header->fnameLabelLeadingContraint()->isActive());
    const auto report = screens.shoot("ZV-tablet-missing-signature");
    EXPECT_TRUE(report.isClean()) << report.summary();

    tapOn(header->validateInfoButton());
    // The form is presented behind a progress indicator: on a loaded machine that takes a while.
    std::shared_ptr<TopContainerViewController> container;
    const auto start = std::chrono::steady_clock::now();
    // The assignment inside the condition keeps the container as soon as it appears. The loop ends
    // on that or after 30 seconds, and settle lets the window work on between looks. After a
    // timeout the pointer is null and the assertion below ends the test.
    while (!(container = std::dynamic_pointer_cast<TopContainerViewController>(presented(header))) &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(30))
        settle();
    ASSERT_TRUE(container);
    auto form = std::dynamic_pointer_cast<CustomerEditViewController>(container->containerZOVViewController());
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->isForValidatingInfo());
    EXPECT_EQ(form->clubCode(), std::optional<std::string>("GOLD"));
    // The form must edit the very object the header shows, not a second copy read from the
    // database.
    EXPECT_EQ(form->customer(), header->customer());
    // Closes the form with no returned object and without animation, so nothing is left over the
    // page when the next customer is set and the navigation stack is moved.
    container->dismissWithReturnedObject(nullptr, false);
    settle();

    page->setCustomer(storedCustomer("C1"));
    page->navigationController()->pushViewController(ZOVViewController::create<ZOVViewController>(), false);
    settle();
    page->navigationController()->popViewControllerAnimated(false);
    settle();
    EXPECT_DOUBLE_EQ(header->validateInfoImageView()->alpha(), 0);
    EXPECT_FALSE(header->fnameLabelLeadingContraint()->isActive());
    screens.writeFindings();
}

// ---- Update notifications ----

TEST_F(CustomerClubHeaderTest, AConsentRefreshesTheNameAndAMembershipSavedOffTheMainThreadTheClubs) {
    // The page holds this same object, so the later change of its first name is at once in the
    // model. The label, however, is rewritten only when the notification arrives, and that is what
    // the first part checks.
    auto shown = storedCustomer("C1");
    auto page = showPage(shown, "ZV", testsupport::kScreenForms[1]);
    auto header = page->customerClubInfo();
    const auto listeners = pagesOf(*page->customerPage());

    // A consent saved for the customer: the term records, the customer as the object.
    shown->setFname(std::string("Marianna"));
    auto term = std::make_shared<CustomerTerm>();
    ns::NotificationCenter::defaultCenter().post("CustomerEditUpdateNotif", Value(shown),
                                                 Value{{"CustomerTerm", Value(term)}});
    settle();
    EXPECT_NE(header->fullNameDataLabel()->text().find("Marianna"), std::string::npos);

    // Another customer's save changes nothing here.
    auto other = storedCustomer("C2");
    other->setFname(std::string("Johnny"));
    // The same notification name is used, but the object is C2. The header must compare the
    // customer before it reacts: the name stays and the page keeps its own object.
    ZOVViewController::sendUpdateNotification("CustomerEditUpdateNotif", other, nullptr);
    settle();
    EXPECT_EQ(header->fullNameDataLabel()->text().find("Johnny"), std::string::npos);
    EXPECT_EQ(page->customer(), shown);

    // The customer leaves GOLD, the selected club, and joins BRONZE, saved on another thread.
    apptest::rawExecute("UPDATE club_customer SET active = 0 WHERE club = 'GOLD' AND customer = 'C1'");
    apptest::rawExecute("INSERT INTO club_customer (club, customer, active) VALUES ('BRONZE', 'C1', 1)");
    // This record is not saved. The row is already in the table by SQL, and the object only tells
    // the header which customer's memberships changed.
    auto membership = std::make_shared<ClubCustomer>();
    membership->setClub(std::string("BRONZE"));
    membership->setCustomer(std::string("C1"));
    // The record is sent twice on purpose of the check below: two records for one customer must
    // still lead to one round of announcements. The main thread waits in join until the poster
    // ends, so work meant for the main thread can run only in the settle that follows.
    std::thread poster([&] {
        const std::vector<std::shared_ptr<NEBOrmModel>> records{membership, membership};
        ZOVViewController::sendUpdateNotification("CustomerEditUpdateNotif", nullptr, &records);
    });
    poster.join();
    settle();
    EXPECT_EQ(codesOf(header->clubsOfCustomer()), (std::vector<std::string>{"BRONZE", "SILVER"}));
    EXPECT_EQ(header->selectedClub()->code().stringValue(), "BRONZE");
    for (const auto& listener : listeners) {
        // GOLD was heard when the page opened. Once GOLD is no longer among the clubs the
        // selection is cleared, which gives the empty value, and then the first remaining club,
        // BRONZE, is selected. A duplicate reload would add entries and fail the comparison.
        EXPECT_EQ(listener->clubsHeard,
                  (std::vector<std::optional<std::string>>{"GOLD", std::nullopt, std::string("BRONZE")}));
        for (bool onMain : listener->clubsHeardOnMainThread) EXPECT_TRUE(onMain);
    }
}

// ---- Group colours ----

namespace {

// The two colour strips of a club, as the profile's details place them.
class ColourStripsScreen : public ZOVViewController {
public:
    std::shared_ptr<CustomerGroupColorCollectionView> first;
    std::shared_ptr<CustomerGroupColorCollectionView> second;

protected:
    void viewDidLoad() override {
        ZOVViewController::viewDidLoad();
        const auto root = view();
        const auto& safe = root->safeAreaLayoutGuide();
        first = ui::View::create<CustomerGroupColorCollectionView>();
        second = ui::View::create<CustomerGroupColorCollectionView>();
        std::shared_ptr<ui::View> above;
        for (const auto& strip : {first, second}) {
            // Called by hand because the strips are made in code and no nib is there to call it.
            // The set-up it does must come before the first load.
            strip->awakeFromNib();
            strip->setTranslatesAutoresizingMaskIntoConstraints(false);
            root->addSubview(strip);
            // The first strip hangs from the safe area, the second from the bottom of the first.
            // With gaps of 16 and a height of 27, the second begins 16 + 27 + 16 = 59 below the
            // safe area. The trailing constraint is written from the root to the strip so that its
            // constant is positive.
            ui::LayoutConstraint::activateConstraints({
                strip->topAnchor().constraintEqualToAnchor(above ? above->bottomAnchor() : safe->topAnchor(), 16),
                strip->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor(), 16),
                root->trailingAnchor().constraintEqualToAnchor(strip->trailingAnchor(), 16),
                strip->heightAnchor().constraintEqualToConstant(27),
            });
            above = strip;
        }
    }
};

}  // namespace

TEST_F(CustomerClubHeaderTest, TheColourStripShowsTheCustomersColoursOfTheClub) {
    apptest::rawExecute(
        "INSERT INTO custgroupcolor (code, descr, rgb, label, sort, rgb_label) VALUES "
        "('VIP', 'Very important', '200|40|90', 'VIP', 1, '255|255|255'), "
        "('NEW', 'New customer', '30|110|60', NULL, 2, '255|255|255'), ('OLD', 'Old', NULL, NULL, 3, NULL)");
    apptest::rawExecute(
        "INSERT INTO custgroupcolor2 (code, descr, rgb, sort, rgb_label) VALUES ('LOYAL', 'Loyal', '20|60|160', 1, "
        "'255|255|255'), ('PLAIN', 'Regular', NULL, 2, NULL)");
    apptest::rawExecute(
        "INSERT INTO custgroupcolor_customer (custgroupcolor, club, customer) VALUES "
        "('VIP', 'GOLD', 'C1'), ('NEW', 'GOLD', 'C1'), ('OLD', 'SILVER', 'C1')");
    apptest::rawExecute(
        "INSERT INTO custgroupcolor2_customer (custgroupcolor, club, customer) VALUES ('LOYAL', 'GOLD', 'C1'), "
        "('PLAIN', 'GOLD', 'C1')");
    // As in SetUp, raw SQL wrote the colours, so cached models are dropped before the customer is
    // read.
    NEBOrmClass::uncacheAllModelsDictionary();
    auto customer = storedCustomer("C1");

    // The field name chooses the pair of tables, the club narrows the rows, and the expected codes
    // stand in the order of the sort column. The last three rows cover an unsupported field, an
    // empty club and no customer; each must give an empty list and no error.
    const struct {
        std::shared_ptr<Customer> customer;
        const char* club;
        const char* field;
        std::vector<std::string> colours;
    } cases[] = {
        {customer, "GOLD", "custgroupcolor", {"VIP", "NEW"}},
        {customer, "SILVER", "custgroupcolor", {"OLD"}},
        {customer, "GOLD", "custgroupcolor2", {"LOYAL", "PLAIN"}},
        {customer, "GOLD", "custgroup", {}},
        {customer, "", "custgroupcolor", {}},
        {nullptr, "GOLD", "custgroupcolor", {}},
    };
    auto strip = ui::View::create<CustomerGroupColorCollectionView>(ui::Rect(0, 0, 320, 27));
    strip->awakeFromNib();
    // One strip serves all the cases in turn, so an empty result must also clear what the case
    // before left behind: LOYAL and PLAIN are loaded just before the case that expects nothing.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.club) + " " + c.field);
        strip->loadWithCustomer(c.customer, c.club, c.field);
        std::vector<std::string> codes;
        for (const auto& colour : strip->customerGroupColorsArray()) codes.push_back(colour->code().stringValue());
        EXPECT_EQ(codes, c.colours);
        EXPECT_EQ(strip->numberOfItemsInSection(*strip, 0), static_cast<long>(c.colours.size()));
    }

    // The same values again keep the colours; other values make them anew.
    strip->loadWithCustomer(customer, "GOLD", "custgroupcolor");
    // Holding this pointer keeps the old colour alive, so a new object cannot take its address and
    // the later inequality is reliable. The load of custgroupcolor2 in between changes the strip's
    // values and forces the colours to be built again.
    const auto kept = strip->customerGroupColorsArray().front();
    strip->loadWithCustomer(customer, "GOLD", "custgroupcolor");
    EXPECT_EQ(strip->customerGroupColorsArray().front(), kept);
    strip->loadWithCustomer(customer, "GOLD", "custgroupcolor2");
    strip->loadWithCustomer(customer, "GOLD", "custgroupcolor");
    EXPECT_NE(strip->customerGroupColorsArray().front(), kept);

    // A tag is 25 high and its description 50 narrower than it.
    const auto size =
        strip->sizeForItemAtIndexPath(*strip, *strip->collectionViewLayout(), ns::IndexPath::forRow(0, 0));
    ASSERT_TRUE(size);
    EXPECT_DOUBLE_EQ(size->height, 25);
    // Row 0 is VIP after the last load, and the strip's own measuring label is given the same text
    // to get the same width. A text 30 wide would mean a tag of 80. The size was taken first, so
    // setting the label here cannot influence it.
    strip->helpDescrLabel()->setText("VIP");
    strip->helpDescrLabel()->sizeToFit();
    EXPECT_DOUBLE_EQ(size->width, strip->helpDescrLabel()->frame().width() + 50);

    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            const std::string name = std::string(skin) + "-" + form.name + "-colour-strips";
            SCOPED_TRACE(name);
            screens.openWindow(skin, form);
            auto screen = ZOVViewController::create<ColourStripsScreen>();
            screens.showInWindow(ZOVNavigationController::createWithRoot(screen));
            // Set before the load, and only on the first strip, whose insets are checked below.
            screen->first->setIsInMainDetail(true);
            screen->first->loadWithCustomer(customer, "GOLD", "custgroupcolor");
            screen->second->loadWithCustomer(customer, "GOLD", "custgroupcolor2");
            settle();
            auto cell = std::dynamic_pointer_cast<CustomerGroupColorCollectionViewCell>(
                screen->first->cellForItemAtIndexPath(ns::IndexPath::forRow(0, 0)));
            ASSERT_TRUE(cell);
            EXPECT_EQ(cell->mainLabel()->text(), "VIP");
            const auto insets =
                screen->first->insetForSectionAtIndex(*screen->first, *screen->first->collectionViewLayout(), 0);
            if (form.idiom == ui::UserInterfaceIdiom::Phone) {
                // Centred: as much room on either side.
                EXPECT_GT(insets->left, 1);
                EXPECT_DOUBLE_EQ(insets->left, insets->right);
                // Two tags, VIP and NEW, each 50 wider than its text, so their sum must pass 100.
                EXPECT_GT(screen->first->totalCellWidth(), 100);
            } else {
                EXPECT_DOUBLE_EQ(insets->left, 1);
            }
            const auto report = screens.shoot(name);
            EXPECT_TRUE(report.isClean()) << name << "\n" << report.summary();
        }
    }
    // Comes after both loops, so the findings cover the pictures of every skin and form.
    screens.writeFindings();
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
