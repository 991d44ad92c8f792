// The consultation module answered through the screens that find it by name: the customer form hosts the
// consultation screen and saves the choice made on it; the profile's consultation card lists the answers in the
// module's overview table; the consent's signature page gets the overview for the answers it is handed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ConsultationScreenSupport.h"
#include "CustomerEditTestSupport.h"
#include "consent/ConsentModuleViewsInterface.h"
#include "customers/profile/CustomerProfileConsultationCollectionViewCell.h"
#include "ns/Bundle.h"
#include "records/RecordValues.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"

namespace {
namespace ORVAN_TEST_FILE {

using consultationtest::rawExecute;
using Card = CustomerProfileConsultationCollectionViewCell;
using Overview = CustomerCategoryOverViewTableView;

// Codes come back in section order, so comparing them with a list checks the order of the sections
// as well as which ones are there.
std::vector<std::string> sectionCodes(const Overview& overview) {
    std::vector<std::string> codes;
    for (const auto& category : overview.sectionsArray()) codes.push_back(textOf(category->code()));
    return codes;
}

class ConsultationCallersTest : public consultationtest::ConsultationTest {
protected:
    // The card is made from its xib and never added to the window, so it gets its frame by hand. A
    // failed load is reported with EXPECT and returned as null, because ASSERT cannot be used in a
    // function that returns a value; callers must assert the result before using it.
    std::shared_ptr<Card> loadedCard(const char* club) {
        screens.openWindow(testsupport::kScreenSkins[0], testsupport::kScreenForms[1]);
        auto card = ZOVCollectionViewCell::newFromXibName<Card>(Card::kNibName);
        EXPECT_TRUE(card);
        if (!card) return nullptr;
        card->setFrame(ui::Rect(0, 0, 600, 400));
        card->setSectionIdentifier(ns::Value(32));
        card->setCustomer(customer);
        card->setSelectedClub(std::string(club));
        card->loadDetailsIfNeeded();
        settle();
        return card;
    }
    // The base SetUp inserts C1 and the stored answers, so it has to run before the customer is
    // fetched from the cache.
    void SetUp() override {
        ConsultationTest::SetUp();
        customer = Customer::cachedCustomer("C1");
    }
    std::shared_ptr<Customer> customer;
};

TEST_F(ConsultationCallersTest, ProfileCardListsTheAnswersInTheModulesOverview) {
    auto card = loadedCard(kClub);
    ASSERT_TRUE(card);
    auto overview = std::dynamic_pointer_cast<Overview>(card->overviewTableView());
    ASSERT_TRUE(overview) << "the card found the overview table by its class name";
    // C1 also has a stored answer in OLD, an inactive category, which must not become a section.
    // SKIN comes before FABRIC as in their sort values, 1 and 2; by code the order would be
    // reversed.
    EXPECT_EQ(sectionCodes(*overview), (std::vector<std::string>{"SKIN", "FABRIC"}));
    EXPECT_EQ(overview->numberOfRowsInSection(0), 1);
    // Three FABRIC answers are stored: LINEN, COTTON and SILK. SILK is an inactive sub-category,
    // so two rows remain.
    EXPECT_EQ(overview->numberOfRowsInSection(1), 2);
    // The card's own table stays empty under it.
    EXPECT_EQ(card->mainTableView()->numberOfSections(), 0);
    // Another club without consultation empties it.
    card->setSelectedClub(std::string("SILVER"));
    // The card has already loaded once for the first club, so this call must load again after the
    // change of club. The check below uses the overview fetched earlier: that same table has to
    // become empty.
    card->loadDetailsIfNeeded();
    settle();
    EXPECT_EQ(overview->numberOfSections(), 0);
}

TEST_F(ConsultationCallersTest, ProfileCardInBothSkinsOnPhoneAndTablet) {
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            // Skin and form are both part of the name, so each combination has its own screenshot
            // and its own trace in a failure.
            const std::string name = std::string(skin) + "-" + form.name + "-consultation-profile-card";
            SCOPED_TRACE(name);
            auto host = ZOVViewController::create<ZOVViewController>();
            show(skin, form, host);
            auto card = ZOVCollectionViewCell::newFromXibName<Card>(Card::kNibName);
            ASSERT_TRUE(card);
            // The four constraints below place the card; constraints translated from its
            // autoresizing mask could conflict with them.
            card->setTranslatesAutoresizingMaskIntoConstraints(false);
            host->view()->addSubview(card);
            const auto guide = host->view()->safeAreaLayoutGuide();
            ui::LayoutConstraint::activateConstraints({
                card->leadingAnchor().constraintEqualToAnchor(guide->leadingAnchor()),
                card->topAnchor().constraintEqualToAnchor(guide->topAnchor()),
                guide->trailingAnchor().constraintEqualToAnchor(card->trailingAnchor()),
                guide->bottomAnchor().constraintEqualToAnchor(card->bottomAnchor()),
            });
            // Lets the layout give the card its size from the host's safe area before any answers
            // are loaded into it.
            settle();
            card->setSectionIdentifier(ns::Value(32));
            card->setCustomer(customer);
            card->setSelectedClub(std::string(kClub));
            card->loadDetailsIfNeeded();
            settle();
            const auto report = screens.shoot(name);
            EXPECT_TRUE(report.isClean()) << report.summary();
        }
    }
    // Written once, after the shots of every skin and form; an ASSERT failing inside the loops
    // leaves the test before this.
    screens.writeFindings();
}

TEST_F(ConsultationCallersTest, SignaturePageGetsTheOverviewOfTheAnswersItIsHanded) {
    // The page hands the answers it got from the form, or the customer's stored ones, as a dictionary.
    ns::Dictionary handed;
    // Rebuilds the stored answers in the form the overview accepts: one key for each category
    // code, holding an array of that category's rows. Each row is cast to ns::Object to be wrapped
    // in a value.
    for (const auto& [code, rows] : CustCategoryTran::customerSelectedCategoriesDictionary("C1", kClub)) {
        ns::Array array;
        for (const auto& row : rows) array.push_back(ns::Value(std::static_pointer_cast<ns::Object>(row)));
        handed[ns::Value(code)] = ns::Value(array);
    }
    // The result carries two handles, the view and the interface used to fill it. The view is cast
    // to the concrete table later, only to inspect its sections.
    auto made = CustomerCategoryOverViewInterface::newOverview(ui::Rect(0, 0, 500, 400));
    ASSERT_TRUE(made.view);
    ASSERT_TRUE(made.interface);
    // The answers are handed over before the table is initialised; the second argument is left as
    // an empty value.
    made.interface->setOverviewDictionary(ns::Value(handed), ns::Value());
    made.interface->initializeTableView();
    auto overview = std::dynamic_pointer_cast<Overview>(made.view);
    ASSERT_TRUE(overview);
    overview->reloadData();
    EXPECT_EQ(sectionCodes(*overview), (std::vector<std::string>{"SKIN", "FABRIC"}));
    EXPECT_EQ(overview->numberOfRowsInSection(1), 2);
}

// The customer form on a phone hosts the consultation as a section of its own and saves what is chosen there.
class ConsultationInTheCustomerFormTest : public customeredit::CustomerEditTest {
protected:
    // This fixture does not derive from ConsultationTest, so it inserts the consultation set and
    // C1 itself. It stores no answers for C1, which lets the test count the rows its own save
    // writes.
    void SetUp() override {
        CustomerEditTest::SetUp();
        // The module's own screen in place of the form tests' stand-in.
        CustomerCategoriesViewController::staticClass().registerUnderItsName();
        // The set's relations are keyed by club category, so GOLD must carry BEAUTY for the screen
        // to offer its categories.
        rawExecute("UPDATE club SET clubcategory = 'BEAUTY' WHERE code = 'GOLD'");
        consultationtest::insertConsultationReference();
        rawExecute("INSERT INTO customer (code, fname, lname, title) VALUES ('C1', 'Eleni', 'Georgiou', 'MS')");
        rawExecute("INSERT INTO club_customer (club, customer) VALUES ('GOLD', 'C1')");
        // The rows above were written with raw SQL, past the record classes, so models cached
        // earlier must not be reused.
        NEBOrmClass::uncacheAllModelsDictionary();
    }
};

TEST_F(ConsultationInTheCustomerFormTest, AChoiceMadeInTheFormsConsultationIsSavedWithTheCustomer) {
    // On a phone (the form takes its layout from the device when it is made).
    screens.openWindow(testsupport::kScreenSkins[0], testsupport::kScreenForms[0]);
    auto shown = ZOVViewController::newFromXib<CustomerEditViewController>();
    auto customer = Customer::cachedCustomer("C1");
    ASSERT_TRUE(customer);
    shown->setCustomer(customer);
    shown->setClubCode(std::string("GOLD"));
    show(shown);
    auto screen =
        std::dynamic_pointer_cast<CustomerCategoriesViewController>(form->customerConsulationViewController());
    ASSERT_TRUE(screen) << "the form hosts the consultation screen found by its class name";
    // Compares pointers: the screen must hold the very customer object given to the form. The test
    // sets customer and club on the form only, so the form has to pass both on.
    EXPECT_EQ(screen->customer(), customer);
    EXPECT_EQ(screen->selectedClub(), "GOLD");
    // The screen is a section of the form: its view is shown when the section is.
    ui::EventInjector::wait(1);
    screens.pump();
    // The section's index is not assumed: sections 0 to 9 are selected in turn until the screen's
    // view is in a window. Asking isViewLoaded first keeps this condition from touching a view
    // that is not loaded yet.
    if (!screen->isViewLoaded() || !screen->view()->window()) {
        for (std::int64_t section = 0; section < 10 && !screen->view()->window(); ++section) {
            form->selectSection(section);
            ui::EventInjector::wait(1);
            screens.pump();
        }
    }
    ASSERT_TRUE(screen->view()->window()) << "the consultation section is shown";
    // The steps below rely on the single view, where a category is opened from its header in the
    // overview.
    ASSERT_TRUE(screen->shouldBeSingleView());
    auto overview = screen->categoriesOverviewTableView();
    ASSERT_TRUE(overview);
    // Open the skin type's answers from its header and choose one, as a person does.
    std::shared_ptr<CustCategoryMBHeaderView> header;
    // Sections whose header is missing, of another class or without a category are skipped; the
    // search stops at the first SKIN header.
    for (std::int64_t section = 0; section < overview->numberOfSections() && !header; ++section)
        if (auto h = std::dynamic_pointer_cast<CustCategoryMBHeaderView>(overview->headerViewForSection(section));
            h && h->custCategory() && textOf(h->custCategory()->code()) == "SKIN")
            header = h;
    ASSERT_TRUE(header);
    // Layout is brought up to date first so that the tap lands on the view's current centre,
    // converted to window coordinates. The wait and pump let the tap's effects, such as the push
    // of the picker, finish before the next step.
    auto tapView = [&](const std::shared_ptr<ui::View>& v) {
        screens.window->layoutIfNeeded();
        ui::EventInjector::tap(*screens.window, v->convertPointToView(v->bounds().center(), nullptr));
        ui::EventInjector::wait(1);
        screens.pump();
    };
    tapView(header->custCategoryDescrLabel());
    auto nav = screen->navigationController();
    ASSERT_TRUE(nav);
    auto picker = std::dynamic_pointer_cast<CustSubCategoryPickerViewController>(nav->topViewController());
    ASSERT_TRUE(picker) << "the picker is pushed on the form's navigation controller";
    auto table = picker->modelDataTableView();
    ASSERT_TRUE(table);
    // The pushed picker needs time and a layout pass before its table can be asked for cells.
    ui::EventInjector::wait(1);
    screens.pump();
    screens.window->layoutIfNeeded();
    table->layoutIfNeeded();
    std::shared_ptr<CustomerSubCategoriesTableViewCell> dry;
    std::string seen;
    // Every title read is collected in seen, for example "[Dry][Oily]", so that a failure to find
    // "Dry" shows which rows were there.
    for (std::int64_t row = 0; row < table->numberOfRowsInSection(0); ++row)
        if (auto cell = std::dynamic_pointer_cast<CustomerSubCategoriesTableViewCell>(
                table->cellForRowAtIndexPath(ns::IndexPath{0, row}));
            cell) {
            seen += "[" + cell->custSubCategoryTitleLabel()->text() + "]";
            if (cell->custSubCategoryTitleLabel()->text() == "Dry") dry = cell;
        }
    ASSERT_TRUE(dry) << "rows " << table->numberOfRowsInSection(0) << ", language " << screen->currentLanguage()
                     << seen;
    tapView(dry->custSubCategoryTitleLabel());
    // Leaves the picker through its back handler, called directly, before the form is saved.
    picker->didBackButtonTapped(nullptr);
    ui::EventInjector::wait(1);
    screens.pump();
    // The form was told of the change; its Save writes the customer and then the consultation.
    form->didDoneButtonTapped(nullptr);
    // The save must have finished before the tables are read.
    ui::EventInjector::wait(1);
    screens.pump();
    // The row must also carry BEAUTY, the club category of GOLD, and not just the chosen codes.
    EXPECT_EQ(apptest::rawScalar("SELECT count(*) FROM custcategory_tran WHERE customer = 'C1' AND cc_code = 'SKIN' "
                                 "AND csc_code = 'DRY' AND clubcategory = 'BEAUTY'"),
              1);
    // Counts all of C1's log rows, so one choice must leave exactly one entry.
    EXPECT_EQ(apptest::rawScalar("SELECT count(*) FROM custcategory_tran_log WHERE customer = 'C1'"), 1);
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
