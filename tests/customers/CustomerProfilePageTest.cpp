// The customer profile pages: the base page's layout in segments and in accordion, the reset and refresh on another
// customer, the section cards' setter rules and their lazy loading (a card loads only when shown and marked); the
// details page's sections by the module switches and its tablet editors; the details card's masked, locked and
// coloured values, its loyalty balance and its notifications handled on the main queue; and pictures of the details
// page in both skins at phone and tablet size under build/screens/customers-profile/, held to the screen audit.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "CustomerPageTestSupport.h"
#include "RecordingGlobalsDelegate.h"
#include "ScreenAudit.h"
#include "SlideMenu/SlideMenuButton.h"
#include "SlideMenu/SlideMenuView.h"
#include "ViewClasses/SegmentedButtonsScrollView.h"
#include "ViewClasses/SegmentedButtonsView.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVCollectionView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "customers/edit/CustomerNotesDetailViewController.h"
#include "customers/profile/CustomerProfileCollectionViewCell.h"
#include "customers/profile/CustomerProfileDetailCollectionViewCell.h"
#include "customers/profile/CustomerProfileDetailTableViewCell.h"
#include "customers/profile/CustomerProfileDetailsViewController.h"
#include "customers/profile/CustomerProfileViewController.h"
#include "ns/NotificationCenter.h"
#include "ns/UserDefaults.h"
#include "shell/AppSettings.h"
#include "ui/Nib.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace customerpage;
using ns::Value;

// A card that counts its hooks and loads.
class ProbeCard : public CustomerProfileCollectionViewCell {
public:
    // The counters go up and are not reset, so the tests compare running totals or a value noted
    // beforehand.
    int customerChanges{0};
    int clubChanges{0};
    int loads{0};
    void didCustomerChanged() override { ++customerChanges; }
    void didCustomerClubChanged() override { ++clubChanges; }
    // Stands in for the real query: one fixed row lets the load be counted without customer data
    // behind it. The base version is not called.
    void initializeDetailsData() override {
        ++loads;
        setDetailsArray(ns::Array{Value("row")});
    }
};
constexpr const char* kProbeNib = "ProfileProbeCard";
// The variable exists for its initializer, which registers the factory while the program starts,
// before gtest runs a test that asks for the nib by name.
const bool kProbeNibRegistered = [] {
    ui::Nib::registerNib(kProbeNib, [](const auto&) {
        auto cell = ui::View::create<ProbeCard>();
        // Gives the cell the views of the card base class in code, since there is no nib file
        // behind this name.
        CustomerProfileCollectionViewCell::buildBaseViews(cell);
        return std::vector<std::shared_ptr<ns::Object>>{cell};
    });
    return true;
}();

// A page of three sections of probe cards, in the mode asked for.
class ProbePage : public CustomerProfileViewController {
public:
    // Static because postInit reads it while newPage is still making the page, when a test has no
    // object to set it on. It has to be set before newPage is called.
    static inline bool accordion = false;
    // The three identifiers cover the forms a section can have: a number, a text of several
    // numbers, and a number without a title key, for which the title falls back to the identifier,
    // here "102".
    void postInit() override {
        CustomerProfileViewController::postInit();
        setUseTopSegments(!accordion);
        applySectionIdentifier(Value(31), std::string("labelCustomerDetails"));
        applySectionIdentifier(Value("11,12"), std::string("labelNotes"));
        applySectionIdentifier(Value(102), std::nullopt);
    }
    // The same probe nib serves whichever section is asked for, so the tests see the base page's
    // own loading rules and not those of a real card.
    void registerCellForSection(std::uint64_t index) override { registerCellNib(kProbeNib, index); }
    // Collects the cards on screen at the moment of the call; a section that is scrolled away is
    // missing from the result, and without a collection view the result is empty. The tests
    // therefore call it again after a change of section.
    std::vector<std::shared_ptr<ProbeCard>> shownCards() {
        std::vector<std::shared_ptr<ProbeCard>> cards;
        if (auto collection = mainCollectionView())
            for (const auto& cell : collection->visibleCells())
                if (auto card = std::dynamic_pointer_cast<ProbeCard>(cell)) cards.push_back(card);
        return cards;
    }
};

// Searches depth first: the controller itself, then its children, then what it presents, ending at
// null. Subclasses count as a match, so an editor is found inside a navigation controller as well
// as presented directly.
std::shared_ptr<ui::ViewController> findPresented(const ui::ViewControllerPtr& from, const ns::Class& cls) {
    if (!from) return nullptr;
    if (from->objectClass().isSubclassOfClass(cls)) return from;
    for (const auto& child : from->childViewControllers())
        if (auto found = findPresented(child, cls)) return found;
    return findPresented(from->presentedViewController(), cls);
}

class CustomerProfileTest : public CustomerPageTest {
protected:
    CustomerProfileTest() : CustomerPageTest("customers-profile") {}
    void SetUp() override {
        CustomerPageTest::SetUp();
        // The flag is static and outlives a test, so a test that stopped early in accordion mode
        // would otherwise hand that mode to the next one.
        ProbePage::accordion = false;
        // The delegate belongs to a shared singleton; the one found here is put back in TearDown
        // so that later tests do not record into this session.
        previousSession = Globals::sharedSingletonInstance()->globalsDelegate();
        session->setIuserCode(std::string("U1"));
        session->setStoreCode(std::string("S1"));
        Globals::sharedSingletonInstance()->setGlobalsDelegate(session);
        // This way has the type email and no other. A customer whose ways are MAILONLY has
        // therefore agreed to e-mail but not to calls, which is what the locked phone values below
        // rest on.
        apptest::rawExecute(
            "INSERT INTO communication_way (code, descr, typeway, active) VALUES ('MAILONLY', 'E-mail', 'email', 1)");
        // SILVER's 7 is the balance the loyalty test expects to be read from the database. GOLD's
        // 120 differs on purpose from the 5 that test sets on the record, so the two sources can
        // be told apart.
        apptest::rawExecute(
            "INSERT INTO customer_loyal (club, customer, loyal, loyal_exchange, local_data) VALUES "
            "('GOLD', 'C1', 120, 20, 1), ('SILVER', 'C1', 7, 0, 1)");
        apptest::rawExecute("UPDATE customer SET email = 'maria@example.com', phone1 = '2101234567' WHERE code = 'C1'");
        // Raw SQL goes past the record classes, so records cached earlier are dropped; otherwise
        // storedCustomer could hand out values from before the updates.
        NEBOrmClass::uncacheAllModelsDictionary();
    }
    void TearDown() override {
        Globals::sharedSingletonInstance()->setGlobalsDelegate(previousSession);
        CustomerPageTest::TearDown();
    }

    // The page in a navigation controller of a new window, showing the customer in the club.
    template <class Page>
    std::shared_ptr<Page> showProfile(const std::shared_ptr<Customer>& customer, const char* skin,
                                      const testsupport::ScreenForm& form, const std::string& club = "GOLD") {
        // The window is opened first, so the skin and device form are in force when the page is
        // made. Customer and club follow before the page is shown, and its first load is already
        // for them.
        screens.openWindow(skin, form);
        auto page = CustomerProfileViewController::newPage<Page>();
        shownCustomers.push_back(customer);  // the customer page holds the record; the profile pages refer to it
        page->setCustomer(customer);
        page->didCustomerSelectedClubChanged(club);
        screens.showInWindow(ZOVNavigationController::createWithRoot(page));
        settle();
        return page;
    }

    // Records the events that opening an editor reports. The tests read it both to see which
    // editor was opened and to see that none was.
    std::shared_ptr<RecordingGlobalsDelegate> session = std::make_shared<RecordingGlobalsDelegate>();
    std::shared_ptr<GlobalsMethodsDelegate> previousSession;
    // Entries stay to the end of the test, so a customer replaced on the page is still alive while
    // cards and notifications may refer to it.
    std::vector<std::shared_ptr<Customer>> shownCustomers;
};

// ---- The page base ----

TEST_F(CustomerProfileTest, AccordionGivesTheOpenSectionTheHeightTheHeadersLeave) {
    // Set before newPage, which reads it in postInit.
    ProbePage::accordion = true;
    auto page = CustomerProfileViewController::newPage<ProbePage>();
    ASSERT_TRUE(page->view());
    auto collection = page->mainCollectionView();
    ASSERT_TRUE(collection);
    collection->setFrame(ui::Rect(0, 0, 320, 600));
    auto layout = page->mainCollectionViewFlowLayout();
    // Of the 600 points, three headers of 50 take 150, and the open first section gets the
    // remaining 450. The closed sections get no height and, as checked below, no item.
    const std::vector<double> heights{450, 0, 0};
    for (long section = 0; section < 3; ++section) {
        const auto size = page->sizeForItemAtIndexPath(*collection, *layout, ns::IndexPath::forRow(0, section));
        ASSERT_TRUE(size);
        EXPECT_EQ(size->height, heights[section]) << section;
        EXPECT_EQ(size->width, 320);
        EXPECT_EQ(page->numberOfItemsInSection(*collection, section), section == 0 ? 1 : 0);
        EXPECT_EQ(page->referenceSizeForHeaderInSection(*collection, *layout, section)->height, 50);
    }
    // The accordion has no top bar.
    EXPECT_FALSE(page->topContainerViewHeightConstraint()->isActive());

    // In segments a section is a page of its own: one item in each, at the full 600 points with
    // nothing taken off for headers.
    ProbePage::accordion = false;
    auto paged = CustomerProfileViewController::newPage<ProbePage>();
    ASSERT_TRUE(paged->view());
    paged->mainCollectionView()->setFrame(ui::Rect(0, 0, 320, 600));
    for (long section = 0; section < 3; ++section) {
        EXPECT_EQ(paged->numberOfItemsInSection(*paged->mainCollectionView(), section), 1);
        EXPECT_EQ(paged
                      ->sizeForItemAtIndexPath(*paged->mainCollectionView(), *paged->mainCollectionViewFlowLayout(),
                                               ns::IndexPath::forRow(0, section))
                      ->height,
                  600);
    }
}

TEST_F(CustomerProfileTest, SectionsNameTheirCellsAndTitles) {
    auto page = CustomerProfileViewController::newPage<ProbePage>();
    // An empty identifier adds no section, so the three from postInit remain.
    page->applySectionIdentifier(Value(), std::string("ignored"));
    EXPECT_EQ(page->sectionsArray().size(), 3u);
    struct Case {
        std::uint64_t index;
        std::optional<std::string> cell;
        std::optional<std::string> key;
    };
    // The cell name is built from the identifier, be it number or text. Index 7 is past the three
    // sections: the index itself goes into the name, and there is no title. The not-found index
    // gives neither.
    for (const Case& c : std::vector<Case>{{0, "cellSectionIdentifier_31", "labelCustomerDetails"},
                                           {1, "cellSectionIdentifier_11,12", "labelNotes"},
                                           {2, "cellSectionIdentifier_102", "102"},
                                           {7, "cellSectionIdentifier_7", std::nullopt},
                                           {CustomerProfileViewController::kNotFound, std::nullopt, std::nullopt}}) {
        EXPECT_EQ(page->getCellIdentifierForSection(c.index), c.cell) << c.index;
        EXPECT_EQ(page->getTranslationKeyForSectionIdentifier(page->getSectionIdentifierForSection(c.index)), c.key)
            << c.index;
    }
    // Replaces the three sections with two. There are fewer title keys than identifiers, so the
    // first takes "labelNotes" and the second falls back to its identifier, "32".
    page->applySectionsArray(ns::Array{Value(34), Value(32)}, {"labelNotes"});
    EXPECT_EQ(page->getTranslationKeysArray(), (std::vector<std::string>{"labelNotes", "32"}));
}

TEST_F(CustomerProfileTest, CardSettersCallTheirHooksOnlyForChanges) {
    // The card stands alone, without a page, so the marks and counts come from the setters and
    // nothing else.
    auto card = ZOVCollectionViewCell::newFromXibName<ProbeCard>(kProbeNib);
    ASSERT_TRUE(card);
    auto c1 = storedCustomer("C1");
    auto c2 = storedCustomer("C2");
    card->setSectionIdentifier(Value(31));
    EXPECT_TRUE(card->shouldRefreshCellData()) << "a first identifier";
    // The mark is cleared by hand between the steps; otherwise a setter that wrongly did nothing,
    // or wrongly marked the card, could not be told from the step before.
    card->setShouldRefreshCellData(false);
    card->setSectionIdentifier(Value(31));
    EXPECT_FALSE(card->shouldRefreshCellData()) << "the same identifier";

    card->setCustomer(c1);
    EXPECT_EQ(card->customerChanges, 1);
    EXPECT_TRUE(card->shouldRefreshCellData());
    card->setShouldRefreshCellData(false);
    card->setCustomer(c1);
    EXPECT_EQ(card->customerChanges, 1) << "the same customer";
    EXPECT_FALSE(card->shouldRefreshCellData());
    // Taking the customer away counts as a change, and so does setting one after that: the count
    // goes from 1 to 2 to 3.
    card->setCustomer(nullptr);
    EXPECT_EQ(card->customerChanges, 2) << "none after one";
    card->setCustomer(c2);
    EXPECT_EQ(card->customerChanges, 3);

    card->setShouldRefreshCellData(false);
    // The club differs from the customer here: setting none over none calls the hook both times,
    // while GOLD over GOLD below does not.
    card->setSelectedClub(std::nullopt);
    card->setSelectedClub(std::nullopt);
    EXPECT_EQ(card->clubChanges, 2) << "no club while none is set counts every time";
    card->setSelectedClub(std::string("GOLD"));
    EXPECT_EQ(card->clubChanges, 3);
    card->setSelectedClub(std::string("GOLD"));
    EXPECT_EQ(card->clubChanges, 3);
    EXPECT_FALSE(card->shouldRefreshCellData()) << "a club does not mark the base card";

    // One mark and two calls make one load, because the first call clears the mark. The setters
    // above have loaded nothing, so the total is exactly 1.
    card->setShouldRefreshCellData(true);
    card->loadDetailsIfNeeded();
    card->loadDetailsIfNeeded();
    EXPECT_EQ(card->loads, 1) << "loaded once per mark";
}

TEST_F(CustomerProfileTest, OnlyTheShownSectionLoadsAndAnotherCustomerStartsAgain) {
    auto page = showProfile<ProbePage>(storedCustomer("C1"), "ZV", testsupport::kScreenForms[1]);
    auto shown = page->shownCards();
    ASSERT_EQ(shown.size(), 1u);
    // At least one, not exactly one: the test cares that the shown card has loaded, not how many
    // passes the layout took.
    EXPECT_GE(shown[0]->loads, 1);
    EXPECT_EQ(shown[0]->sectionIdentifier(), Value(31));
    EXPECT_FALSE(shown[0]->shouldRefreshCellData());

    page->applySelectedSection(2);
    settle();
    EXPECT_EQ(page->selectedSection(), 2u);
    // Adds up the loads of the cards that carry identifier 102 now. Cells are found by identifier
    // and not by position, since another section's card may still be among the visible ones.
    int loadedSections = 0;
    for (const auto& card : page->shownCards())
        if (card->sectionIdentifier() == Value(102)) loadedSections += card->loads;
    EXPECT_GE(loadedSections, 1) << "the timeline loaded when it came on screen";

    // The same customer again: neither the section nor the rows change.
    const int before = page->shownCards().front()->loads;
    // The record goes into the list before the page gets it, as showProfile does, so that it stays
    // alive for as long as the page refers to it.
    shownCustomers.push_back(storedCustomer("C1"));
    page->setCustomer(shownCustomers.back());
    settle();
    // The page stays on section 2, which a reset would have changed to 0, and the load count stays
    // at the value noted before.
    EXPECT_EQ(page->selectedSection(), 2u);
    EXPECT_EQ(page->shownCards().front()->loads, before);

    // Another customer: back to the first section, loaded for that customer.
    shownCustomers.push_back(storedCustomer("C2"));
    page->setCustomer(shownCustomers.back());
    settle();
    EXPECT_EQ(page->selectedSection(), 0u);
    auto first = page->shownCards();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first[0]->sectionIdentifier(), Value(31));
    EXPECT_EQ(first[0]->customer()->code(), Value("C2"));
    // A cleared mark together with the new customer's code shows that the card was loaded again
    // for C2 and not merely given the record.
    EXPECT_FALSE(first[0]->shouldRefreshCellData());
}

// ---- The details page ----

TEST_F(CustomerProfileTest, DetailsSectionsFollowTheModuleSwitches) {
    struct Case {
        const char* name;
        ModuleSettings modules;
        std::vector<Value> sections;
    };
    const std::vector<std::string> allProfile{"customerProfileInfoID", "customerProfileConsultationID",
                                              "customerProfilePersonalRecommendationID", "customerProfileNotesID"};
    // The first switch brings the products section "11,12", the second the timeline 102, and a
    // profile key its own section: customerProfileInfoID alone gives 31. The sections keep their
    // order whichever are left out, and with nothing on the page has none.
    const std::vector<Case> cases{
        {"all on", {true, true, allProfile}, {Value(31), Value(32), Value(33), Value(34), Value("11,12"), Value(102)}},
        {"no sales", {false, true, {"customerProfileInfoID"}}, {Value(31), Value(102)}},
        {"actions only", {false, true, {}}, {Value(102)}},
        {"nothing on", {false, false, {}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The list is written before the page is made, because the sections are checked straight
        // after newPage, without the page being shown.
        writeCustomerModules(bundle / "GeneralAppSettings.plist", c.modules);
        auto page = CustomerProfileViewController::newPage<CustomerProfileDetailsViewController>();
        EXPECT_EQ(page->sectionsArray(), ns::Array(c.sections.begin(), c.sections.end()));
        // The products identifier exists exactly when the sales switch is on, so code that uses it
        // has to expect none.
        EXPECT_EQ(page->productsSectionIdentifier().has_value(), c.modules.sales);
    }
}

TEST_F(CustomerProfileTest, TabletEditsEverySectionButTheTimeline) {
    const std::vector<std::string> profile{"customerProfileInfoID", "customerProfileNotesID"};
    // Two of the four profile sections are on, which puts products at index 2 and the timeline at
    // index 3.
    writeCustomerModules(bundle / "GeneralAppSettings.plist", {true, true, profile});
    auto page =
        showProfile<CustomerProfileDetailsViewController>(storedCustomer("C1"), "ZV", testsupport::kScreenForms[1]);
    ASSERT_EQ(page->sectionsArray().size(), 4u);  // 31, 34, products, timeline
    EXPECT_TRUE(page->isEditActionEnabledForSection(0));
    EXPECT_TRUE(page->isEditActionEnabledForSection(2)) << "the products text is no timeline";
    EXPECT_FALSE(page->isEditActionEnabledForSection(3));
    // The tablet offers the edit button and not the add action; on the phone the two are the other
    // way round.
    EXPECT_FALSE(page->isAddActionEnabledForSection(0));
    ASSERT_TRUE(page->editButton());

    // The timeline opens nothing.
    page->applySelectedSection(3);
    settle();
    // Called directly, with no sender, so that the handler itself has to turn the timeline down.
    // An opened editor records an event, and the empty list shows that none was.
    page->didEditButtonTapped(nullptr);
    settle();
    EXPECT_TRUE(session->events().empty());

    // The details: the customer form without its notes, the event recorded.
    page->applySelectedSection(0);
    settle();
    auto button = page->editButton();
    // The button's centre is converted to window coordinates and the tap goes through the window,
    // so it reaches whatever lies at that point; a covered or misplaced button would fail the
    // test.
    ui::EventInjector::tap(*screens.window, button->convertPointToView(button->bounds().center(), nullptr));
    // The editor is presented behind a progress indicator: on a loaded machine that takes a while.
    std::shared_ptr<CustomerEditViewController> form;
    // The search runs again after each settle and ends as soon as the form is found; after 30
    // seconds the loop gives up and the assertion below fails.
    const auto start = std::chrono::steady_clock::now();
    while (!form && std::chrono::steady_clock::now() - start < std::chrono::seconds(30)) {
        settle();
        form = std::dynamic_pointer_cast<CustomerEditViewController>(
            findPresented(screens.window->rootViewController(), CustomerEditViewController::staticClass()));
    }
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->hideNotesSection());
    // Exactly one event, so the earlier attempt on the timeline has left nothing behind.
    ASSERT_EQ(session->events().size(), 1u);
    EXPECT_EQ(session->events()[0].name, "Edit_Customer");
}

TEST_F(CustomerProfileTest, PhonesOfferNoEdit) {
    // The phone window is opened although the page is not shown in it: whether edit or add is
    // offered depends on the device form.
    screens.openWindow("ZV", testsupport::kScreenForms[0]);
    auto page = CustomerProfileViewController::newPage<CustomerProfileDetailsViewController>();
    for (std::uint64_t index = 0; index < page->sectionsArray().size(); ++index) {
        EXPECT_FALSE(page->isEditActionEnabledForSection(index));
        // On the phone the add action follows hasEditorForSection, so a section without an editor
        // offers neither action.
        EXPECT_EQ(page->isAddActionEnabledForSection(index), page->hasEditorForSection(index)) << index;
    }
}

// On a phone the floating button is the page's only action: a tap opens the selected section's editor, as the
// tablet's edit button does; on a section without an editor (the timeline) the button is not offered.
TEST_F(CustomerProfileTest, ThePhonesFloatingButtonOpensTheSelectedSectionsEditor) {
    const std::vector<std::string> profile{"customerProfileInfoID", "customerProfileNotesID"};
    writeCustomerModules(bundle / "GeneralAppSettings.plist", {true, true, profile});
    auto page =
        showProfile<CustomerProfileDetailsViewController>(storedCustomer("C1"), "ZV", testsupport::kScreenForms[0]);
    ASSERT_EQ(page->sectionsArray().size(), 4u);  // 31, 34, products, timeline
    auto menu = page->addMenuView();
    ASSERT_TRUE(menu);

    // Starts on the section without an editor, so the cases below also show that the button comes
    // back once a section with one is selected.
    page->applySelectedSection(3);
    settle();
    EXPECT_EQ(menu->alpha(), 0) << "the timeline has no editor";

    struct Case {
        std::uint64_t section;
        const ns::Class& editor;
        const char* event;
    };
    // The sections are 0, the customer form, and 1, the notes. Each names the class to look for
    // and the event its opening records.
    for (const Case& c : {Case{0, CustomerEditViewController::staticClass(), "Edit_Customer"},
                          Case{1, CustomerNotesDetailViewController::staticClass(), "Edit_Customer_Notes"}}) {
        SCOPED_TRACE(c.event);
        page->applySelectedSection(c.section);
        settle();
        ASSERT_GT(menu->alpha(), 0);
        auto button = menu->actionButton();
        ASSERT_TRUE(button);
        // The session keeps the events of the earlier case, so the test counts from here and
        // checks the last entry.
        const std::size_t eventsBefore = session->events().size();
        ui::EventInjector::tap(*screens.window, button->convertPointToView(button->bounds().center(), nullptr));
        std::shared_ptr<ui::ViewController> editor;
        const auto start = std::chrono::steady_clock::now();
        while (!editor && std::chrono::steady_clock::now() - start < std::chrono::seconds(30)) {
            settle();
            editor = findPresented(screens.window->rootViewController(), c.editor);
        }
        ASSERT_TRUE(editor) << "the tap opened the editor";
        ASSERT_EQ(session->events().size(), eventsBefore + 1);
        EXPECT_EQ(session->events().back().name, c.event);
        // The editor is closed before the next case: left open, it would lie over the button and
        // take the next tap. If it still has a presenting controller after its own dismissal, that
        // one is asked as well.
        editor->dismissViewControllerAnimated(false, nullptr);
        if (auto presenting = editor->presentingViewController())
            presenting->dismissViewControllerAnimated(false, nullptr);
        settle();
    }
}

// ---- The details card ----

class CustomerProfileDetailCardTest : public CustomerProfileTest {
protected:
    // A field row of the customer, drawn for the field; masked by the scenario when asked.
    std::shared_ptr<CustomerProfileDetailTableViewCell> row(const std::shared_ptr<Customer>& customer,
                                                            const std::string& field, bool masked) {
        auto cell = ZOVTableViewCell::newFromXibName<CustomerProfileDetailTableViewCell>(
            CustomerProfileDetailTableViewCell::kNibName);
        EXPECT_TRUE(cell);
        if (!cell) return nullptr;
        // Field, scenario and club are in place before the object is handed over last, so the row
        // has what it needs to decide on masking when the customer arrives.
        cell->setTypeCell(CustomerProfileDetailTableViewCell::kTypeCustomer);
        cell->setModelField(field);
        cell->setScenarioToCheck(masked ? std::optional<std::string>("SC1") : std::nullopt);
        cell->setClubCode(std::string("GOLD"));
        cell->setModelObject(Value(customer));
        return cell;
    }
    // Reads what the user sees: the attributed text if it holds something, otherwise the plain
    // text. The lock is an image inside the attributed text and appears there as a single
    // character.
    static std::string shownText(const std::shared_ptr<CustomerProfileDetailTableViewCell>& cell) {
        auto label = cell->customerDataLabel();
        if (label->customAttributedText() && label->customAttributedText()->length() > 0)
            return label->customAttributedText()->string();
        return label->text();
    }
};

TEST_F(CustomerProfileDetailCardTest, ValuesAreMaskedOrLockedAsTheScenarioAndConsentSay) {
    // check_scenario 1 asks for masking of these four fields; the layout tests further down store
    // 0 and see plain names. A row made without the scenario code ignores these settings.
    apptest::rawExecute(
        "INSERT INTO cust_param_view (cust_param_scenario, field, overview_visible, edit_visible, check_scenario) "
        "VALUES ('SC1', 'mobile', 1, 1, 1), ('SC1', 'fname', 1, 1, 1), ('SC1', 'lname', 1, 1, 1), "
        "('SC1', 'custgroupcolor', 1, 1, 1)");
    NEBOrmClass::uncacheAllModelsDictionary();
    auto customer = storedCustomer("C1");
    // Set on the record in memory, which the rows read directly; nothing is saved.
    customer->setMobile(std::string("6912345678"));
    customer->setFname(std::string("abc"));
    customer->setLname(std::string("Abcd"));
    customer->setCommunication_ways(std::string("MAILONLY"));
    const std::string lock = "\xEF\xBF\xBC";  // the image's character
    struct Case {
        const char* field;
        bool masked;
        std::string shown;
    };
    // A masked value keeps its last four characters: 6912345678 becomes six stars and 5678. "Abcd"
    // has just four and stays whole, while the shorter "abc" turns into stars entirely. The
    // colours get a fixed pattern. The e-mail stays readable because MAILONLY permits e-mail,
    // whereas phone1 is locked like the mobile.
    for (const Case& c : std::vector<Case>{
             {"mobile", false, " " + lock + " ******5678"},  // not allowed by the consent: the lock
             {"mobile", true, "******5678"},                 // masked by the scenario: no lock
             {"fname", true, "***"},
             {"lname", true, "Abcd"},
             {"custgroupcolor", true, "*** *** ***"},
             {"email", false, "maria@example.com"},
             {"phone1", false, " " + lock + " ******4567"},
         }) {
        SCOPED_TRACE(std::string(c.field) + (c.masked ? " masked" : ""));
        auto cell = row(customer, c.field, c.masked);
        ASSERT_TRUE(cell);
        EXPECT_EQ(shownText(cell), c.shown);
    }
    // Allowed by the consent: the plain number.
    customer->setCommunication_ways(std::string("NOCHECK"));
    // Compared with the record's own description of the value, so the row may add neither stars
    // nor a lock.
    EXPECT_EQ(shownText(row(customer, "mobile", false)), customer->valueDescriptionForKey("mobile"));
}

// The birth date row shows the date the record's day, month and year make, as the edit form does; a part left out is
// left out of the text, and a customer without one shows none.
TEST_F(CustomerProfileDetailCardTest, TheBirthDateRowShowsTheDayMonthAndYearOfTheRecord) {
    auto customer = storedCustomer("C1");
    struct Case {
        Value day, month, year;
        std::vector<std::string> shown;  // parts the text holds
    };
    // 29 February without a year is the telling case: the day exists in leap years alone, so
    // filling in a common year would lose or shift it. The last case has no parts and must give an
    // empty text.
    for (const Case& c : std::vector<Case>{{Value(16), Value(2), Value(1997), {"16", "1997"}},
                                           {Value(29), Value(2), Value(), {"29"}},
                                           {Value(), Value(), Value(), {}}}) {
        SCOPED_TRACE(c.day.description() + "/" + c.month.description() + "/" + c.year.description());
        // The same record serves the three cases, so the parts are set each time, empty ones too;
        // a year left over from the first case would otherwise show in the second.
        customer->setDaybirth(c.day);
        customer->setMonthbirth(c.month);
        customer->setYearbirth(c.year);
        auto cell = row(customer, "birthdate", false);
        ASSERT_TRUE(cell);
        const std::string text = shownText(cell);
        EXPECT_EQ(text, customer->birthdate());
        EXPECT_EQ(text.empty(), c.shown.empty()) << text;
        for (const std::string& part : c.shown) EXPECT_NE(text.find(part), std::string::npos) << text;
        // Cases with a year end here, since the check below is about a missing one.
        if (!c.year.isNull()) continue;
        // A year filled in from 2000 on would bring "20" into the text, which the day 29 does not.
        EXPECT_EQ(text.find("20"), std::string::npos) << "no year is made up: " << text;
    }
}

// On a phone the page's floating menu button stands over the bottom of the details card: the card's rows scroll up
// clear of it, so that the last row and its button can be read and tapped.
TEST_F(CustomerProfileDetailCardTest, OnAPhoneTheLastRowScrollsClearOfTheFloatingMenuButton) {
    // Ten fields are shown, so the rows reach down to the floating button and the table has
    // something to scroll. check_scenario 0 leaves them unmasked by the scenario.
    apptest::rawExecute(
        "INSERT INTO cust_param_view (cust_param_scenario, field, overview_visible, edit_visible, check_scenario) "
        "VALUES ('SC1', 'fname', 1, 1, 0), ('SC1', 'lname', 1, 1, 0), ('SC1', 'mobile', 1, 1, 0), "
        "('SC1', 'phone1', 1, 1, 0), ('SC1', 'email', 1, 1, 0), ('SC1', 'fullAddress', 1, 1, 0), "
        "('SC1', 'birthdate', 1, 1, 0), ('SC1', 'loyal', 1, 1, 0), ('SC1', 'code', 1, 1, 0), "
        "('SC1', 'terms', 1, 1, 0)");
    NEBOrmClass::uncacheAllModelsDictionary();
    auto page =
        showProfile<CustomerProfileDetailsViewController>(storedCustomer("C1"), "ZV", testsupport::kScreenForms[0]);
    auto menu = page->addMenuView();
    ASSERT_TRUE(menu && menu->window() && menu->alpha() > 0) << "the phone's floating menu button is shown";
    std::shared_ptr<CustomerProfileDetailCollectionViewCell> card;
    for (const auto& cell : page->mainCollectionView()->visibleCells())
        if (auto found = std::dynamic_pointer_cast<CustomerProfileDetailCollectionViewCell>(cell)) card = found;
    ASSERT_TRUE(card);
    auto table = card->mainTableView();
    ASSERT_TRUE(table);
    // Row, table and button sit in different parents, so their frames can be compared only after
    // conversion to the window's coordinates.
    const auto inWindow = [&](const std::shared_ptr<ui::View>& view) {
        return view->convertRectToView(view->bounds(), screens.window.get());
    };
    const std::int64_t rows = table->numberOfRowsInSection(0);
    ASSERT_GT(rows, 0);
    const ui::Rect button = inWindow(menu);
    // The precondition of the test: if the button did not overlap the card, the last row would end
    // above it without any scrolling room being kept.
    ASSERT_GT(inWindow(table).maxY(), button.minY()) << "the button stands over the card";

    // Scrolled as far as a drag goes (again while the rows that came into view change the content's height from
    // their estimate).
    for (int drag = 0; drag < 20 && table->contentOffset().y != table->maximumContentOffset().y; ++drag) {
        table->setContentOffset(table->maximumContentOffset());
        settle();
    }
    // The table has a cell for rows in view, so a row found here also shows that the scrolling
    // reached the end.
    auto lastRow = table->cellForRowAtIndexPath(ns::IndexPath::forRow(rows - 1, 0));
    ASSERT_TRUE(lastRow);
    EXPECT_LE(inWindow(lastRow).maxY(), button.minY()) << "the last row ends above the button";
    EXPECT_LE(inWindow(lastRow).maxY(), inWindow(table).maxY()) << "and inside the card";
}

// The phone's details page as a store employee reads it, in both skins and languages, with the demo's long values:
// a mobile with its dial code, an e-mail address, a masked address (one word of stars). The first page title keeps
// its inset from the strip's edge; each value is whole, wrapped between words or shrunk (never broken inside a
// word, never cut); scrolled to its end, no text lies under the floating menu button.
TEST_F(CustomerProfileDetailCardTest, OnAPhoneEveryValueIsWholeAndNothingStaysUnderTheFloatingButton) {
    apptest::rawExecute(
        "INSERT INTO cust_param_view (cust_param_scenario, field, overview_visible, edit_visible, check_scenario) "
        "VALUES ('SC1', 'fname', 1, 1, 0), ('SC1', 'lname', 1, 1, 0), ('SC1', 'mobile', 1, 1, 0), "
        "('SC1', 'phone1', 1, 1, 0), ('SC1', 'email', 1, 1, 0), ('SC1', 'fullAddress', 1, 1, 0), "
        "('SC1', 'birthdate', 1, 1, 0), ('SC1', 'loyal', 1, 1, 0), ('SC1', 'code', 1, 1, 0)");
    // Chosen for length: the dial code, the e-mail without a space to wrap at, and an address put
    // together from street, number, postcode, city and country.
    apptest::rawExecute(
        "UPDATE customer SET mobile = '6900000456', mobile_dial_code = '+357', email = 'emma.walsh00003@example.com', "
        "address = 'Leoforos Eleftheriou Venizelou', address_nr = '112', zip = '73100', city = 'Chania', "
        "country = 'GR' WHERE code = 'C1'");
    NEBOrmClass::uncacheAllModelsDictionary();
    using Kind = testsupport::ScreenFinding::Kind;
    for (const char* language : {"en", "el"}) {
        for (const char* skin : testsupport::kScreenSkins) {
            const std::string name = std::string(skin) + "-phone-" + language + "-profile-values";
            SCOPED_TRACE(name);
            // The language is chosen before the page is made, so its titles and labels are built
            // in it.
            testsupport::selectLanguage(language);
            auto customer = storedCustomer("C1");
            customer->setCommunication_ways(std::string("MAILONLY"));  // the address masked, with the lock
            auto page = showProfile<CustomerProfileDetailsViewController>(customer, skin, testsupport::kScreenForms[0]);
            const auto inWindow = [&](const std::shared_ptr<ui::View>& view) {
                return view->convertRectToView(view->bounds(), screens.window.get());
            };

            // The first page title, whole and inside the strip with its inset.
            auto strip = page->topSectionsScrollView();
            ASSERT_TRUE(strip);
            auto firstTitle = strip->segmentedButtonsView()->getButtonForIndex(0)->titleLabel();
            // The half point allows for rounding in the layout, here and in the width check of the
            // rows.
            EXPECT_GE(inWindow(firstTitle).minX(),
                      inWindow(strip).minX() + SegmentedButtonsView::kAutoResizeInset - 0.5);

            std::shared_ptr<CustomerProfileDetailCollectionViewCell> card;
            for (const auto& cell : page->mainCollectionView()->visibleCells())
                if (auto found = std::dynamic_pointer_cast<CustomerProfileDetailCollectionViewCell>(cell)) card = found;
            ASSERT_TRUE(card);
            auto table = card->mainTableView();
            const std::int64_t rows = table->numberOfRowsInSection(0);
            // Every row in turn in view: its value within the row, whole.
            std::vector<std::string> seen;
            // The table holds cells for the rows in view alone, so each row is scrolled to the
            // middle and settled before it is measured.
            for (std::int64_t r = 0; r < rows; ++r) {
                table->scrollToRow(ns::IndexPath::forRow(r, 0), ui::TableViewScrollPosition::Middle, false);
                settle();
                auto row = std::dynamic_pointer_cast<CustomerProfileDetailTableViewCell>(
                    table->cellForRowAtIndexPath(ns::IndexPath::forRow(r, 0)));
                if (!row || !row->customerDataLabel()) continue;
                auto value = row->customerDataLabel();
                const std::string text =
                    value->customAttributedText() ? value->customAttributedText()->string() : value->text();
                // Empty and hidden values are skipped before the field is noted, so seen lists
                // fields that really showed something. The check after the loop relies on that:
                // without it, rows that showed nothing would pass unnoticed.
                if (text.empty() || value->isHidden()) continue;
                seen.push_back(row->modelField());
                // The address row stands in the middle at this point, so the picture takes in the
                // contact rows around it.
                if (row->modelField() == "fullAddress") screens.shoot(name + "-contact-rows");
                SCOPED_TRACE(row->modelField() + ": " + text);
                EXPECT_LE(inWindow(value).maxX(), inWindow(row).maxX() + 0.5);
                // The audit looks at this row alone, so a finding names the field being traced and
                // not a neighbour.
                const auto report = testsupport::ScreenAudit::auditView(row);
                for (const Kind kind : {Kind::BrokenWord, Kind::Truncated})
                    EXPECT_TRUE(report.ofKind(kind).empty()) << report.summary();
            }
            for (const char* field : {"mobile", "email", "fullAddress"})
                EXPECT_NE(std::find(seen.begin(), seen.end(), field), seen.end()) << field << " shown";

            // Scrolled to the end: nothing under the floating button.
            for (int drag = 0; drag < 20 && table->contentOffset().y != table->maximumContentOffset().y; ++drag) {
                // Setting the offset may bring in rows whose real height differs from the estimate
                // and so move the end; the loop sets it again until it holds.
                table->setContentOffset(table->maximumContentOffset());
                settle();
            }
            auto menu = page->addMenuView();
            ASSERT_TRUE(menu && menu->alpha() > 0);
            const ui::Rect button = inWindow(menu);
            for (const auto& cell : table->visibleCells()) {
                auto row = std::dynamic_pointer_cast<CustomerProfileDetailTableViewCell>(cell);
                if (!row) continue;
                for (const auto& label : {row->customerTitleLabel(), row->customerDataLabel()}) {
                    if (!label || !label->window() || label->isHidden()) continue;
                    // The label is cut to the table's area first, because a part scrolled out of
                    // the table is not visible and may lie behind the button. An empty remainder
                    // passes.
                    const ui::Rect text = inWindow(label).intersection(inWindow(table));
                    EXPECT_TRUE(text.isEmpty() || text.intersection(button).isEmpty())
                        << row->modelField() << " lies under the floating button";
                }
            }
            const auto report = screens.shoot(name);
            // Broken words and cut texts fail this test; findings of other kinds are left to the
            // picture tests, which ask for a clean report.
            for (const Kind kind : {Kind::BrokenWord, Kind::Truncated})
                EXPECT_TRUE(report.ofKind(kind).empty()) << report.summary();
        }
    }
    // The chosen language outlives the page, so the tests that follow get English back.
    testsupport::selectLanguage("en");
    screens.writeFindings();
}

TEST_F(CustomerProfileDetailCardTest, TheCardKeepsTheBalanceOfTheSelectedClub) {
    auto card = ZOVCollectionViewCell::newFromXibName<CustomerProfileDetailCollectionViewCell>(
        CustomerProfileDetailCollectionViewCell::kNibName);
    ASSERT_TRUE(card);
    auto customer = storedCustomer("C1");
    // The record says 5 while the database says 120 for GOLD, so the checks show that the card
    // takes the main club's balance from the record.
    customer->setLoyal(Value(5.0));
    card->setCustomer(customer);
    EXPECT_EQ(card->loyalsMutableDictionary().at("GOLD"), 5.0) << "the main club's known balance";
    // A club whose balance is not yet held is looked up, here the stored 7, and written into the
    // customer record itself. Whoever shares the record sees the balance of the selected club.
    card->setSelectedClub(std::string("SILVER"));
    EXPECT_EQ(customer->loyal(), Value(7.0));
    EXPECT_TRUE(card->shouldRefreshCellData());
    // PLATINUM has no stored balance. Empty and zero are both accepted; what must not remain is
    // SILVER's 7.
    card->setSelectedClub(std::string("PLATINUM"));
    EXPECT_TRUE(customer->loyal().isNull() || customer->loyal() == Value(0.0));
    // Coming back gives 5 and not the stored 120, so the value was kept by the card and not read
    // again.
    card->setSelectedClub(std::string("GOLD"));
    EXPECT_EQ(customer->loyal(), Value(5.0)) << "the cached balance";
}

TEST_F(CustomerProfileDetailCardTest, NotificationsFromOtherThreadsChangeTheCardOnTheMainQueue) {
    auto card = ZOVCollectionViewCell::newFromXibName<CustomerProfileDetailCollectionViewCell>(
        CustomerProfileDetailCollectionViewCell::kNibName);
    ASSERT_TRUE(card);
    auto customer = storedCustomer("C1");
    card->setCustomer(customer);
    card->setSelectedClub(std::string("GOLD"));
    // Loads directly and lets the work finish, so the test starts from an unmarked card and a
    // later mark can come from a notification alone.
    card->loadDetails();
    screens.pump();
    ASSERT_FALSE(card->shouldRefreshCellData());

    // An edit of another customer, posted on a background thread: nothing changes before the main queue runs,
    // and the card is not reloaded.
    std::thread([] {
        // Posted from a second thread, so the observer is called away from the main thread and has
        // to pass its work on.
        ns::NotificationCenter::defaultCenter().post("CustomerEditUpdateNotif", Value(storedCustomer("C2")));
    }).join();
    // The thread has been joined and the post is over, so an untouched card means that the
    // handling waits in the main queue, not that the notification is still to come.
    EXPECT_FALSE(card->reloadFromNotification());
    screens.pump();
    EXPECT_FALSE(card->shouldRefreshCellData());

    // An edit of this customer: marked and reloaded (no page: the card loads itself) on the main queue.
    std::thread([] {
        ns::NotificationCenter::defaultCenter().post("CustomerEditUpdateNotif", Value(storedCustomer("C1")));
    }).join();
    // Still unmarked although the post is done: the main queue has not run yet.
    EXPECT_FALSE(card->shouldRefreshCellData());
    screens.pump();
    // Mark and reload both happen within the pump, so the mark is already cleared again; the
    // filled details below go with that.
    EXPECT_FALSE(card->shouldRefreshCellData()) << "loaded again";
    EXPECT_FALSE(card->detailsArray().empty());
}

// ---- Pictures ----

// The details page in both skins, in segments and in accordion, on one device form.
class CustomerProfileAuditTest : public CustomerProfileTest {
protected:
    const std::string kDetailSectionsKey = AppSettings::getKeyCodeForAppSetting(AppSettings::kUseDetailSections);
    void TearDown() override {
        // The choice is kept in the user defaults and would decide the mode of pages in later
        // tests, so it is removed even after a failed picture.
        ns::UserDefaults::standard().removeObjectForKey(kDetailSectionsKey);
        CustomerProfileTest::TearDown();
    }
    // The rows have fixed codes and go in once, ahead of the loops, so the four pictures of a form
    // share the same data. Customer, page and window are made anew for each picture.
    void shootDetailsPages(const testsupport::ScreenForm& form) {
        const std::vector<std::string> profile{"customerProfileInfoID", "customerProfileNotesID"};
        writeCustomerModules(bundle / "GeneralAppSettings.plist", {true, true, profile});
        // Colours of both dimensions in the club, shown as chips (the phone's first row holds them).
        apptest::rawExecute(
            "INSERT INTO custgroupcolor (code, descr, rgb, label, sort, rgb_label) VALUES "
            "('NEW', 'New customers', '34|112|68', 'New', 1, '255|255|255')");
        // The second kind of colour has tables of its own, so the customer gets one chip from
        // each.
        apptest::rawExecute(
            "INSERT INTO custgroupcolor2 (code, descr, rgb, label, sort, rgb_label) VALUES "
            "('GIFT', 'Buys gifts', '153|50|204', 'Gifts', 1, '255|255|255')");
        // The link names club and customer; the page is shown for C1 in GOLD, showProfile's
        // default, so the chips belong to the selected club.
        apptest::rawExecute(
            "INSERT INTO custgroupcolor_customer (custgroupcolor, club, customer) VALUES ('NEW', 'GOLD', 'C1')");
        apptest::rawExecute(
            "INSERT INTO custgroupcolor2_customer (custgroupcolor, club, customer) VALUES ('GIFT', 'GOLD', 'C1')");
        NEBOrmClass::uncacheAllModelsDictionary();
        for (const char* skin : testsupport::kScreenSkins) {
            for (const bool accordion : {false, true}) {
                const std::string name = std::string(skin) + "-" + form.name +
                                         (accordion ? "-profile-details-accordion" : "-profile-details");
                SCOPED_TRACE(name);
                // The user's own choice, which the page reads before the settings list.
                ns::UserDefaults::standard().setObject(Value(accordion), kDetailSectionsKey);
                auto customer = storedCustomer("C1");
                // Consent to e-mail alone brings the lock and the stars into the pictures, so the
                // audit also sees masked phone values.
                customer->setCommunication_ways(std::string("MAILONLY"));
                showProfile<CustomerProfileDetailsViewController>(customer, skin, form);
                settle();  // the cards' loading indicators fade out
                const auto report = screens.shoot(name);
                // The whole report has to be clean here, unlike the value test above, which looks
                // at two kinds of finding.
                EXPECT_TRUE(report.isClean()) << name << "\n" << report.summary();
            }
        }
        screens.writeFindings();
    }
};

TEST_F(CustomerProfileAuditTest, TheTabletDetailsPagePassesTheAudit) {
    // Each form has its own test, so the database and the stored mode are set up afresh and a
    // failure on one device does not keep the other from being pictured.
    shootDetailsPages(testsupport::kScreenForms[1]);
}

TEST_F(CustomerProfileAuditTest, ThePhoneDetailsPagePassesTheAudit) { shootDetailsPages(testsupport::kScreenForms[0]); }

}  // namespace ORVAN_TEST_FILE
}  // namespace
