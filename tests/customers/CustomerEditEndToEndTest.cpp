// A new customer typed into the customer form as store staff do it (taps on rows, typed text with a quote, "]" and
// ",", the Save button), checked (an invalid e-mail refused), saved in one transaction with its club membership, a
// card, a note and the consent records the consent screen hands back (a refused note leaves nothing of the save
// behind), sent through the development web service on 127.0.0.1 and found on a second device.
#include <gtest/gtest.h>

#include <filesystem>

#include "CustomerEditTestSupport.h"
#include "DevServer.h"
#include "GeneralClasses/JSON.h"
#include "ModelDataPicker/ModelDataPickerTableViewController.h"
#include "RecordSyncTest.h"
#include "SynchroDBTestSupport.h"
#include "WebServiceTestSupport.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "records/AppImageGroups.h"
#include "records/ClubCustomer.h"
#include "records/CustomerCard.h"
#include "records/CustomerNotes.h"
#include "ui/AlertController.h"
#include "ui/BarButtonItem.h"
#include "ui/NavigationController.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace customeredit;
using ns::Value;
using namespace synctest;

namespace {

constexpr const char* kCode = "N'7],1";
constexpr const char* kFirstName = "Ann'a";
constexpr const char* kLastName = "Pap]adopoulou";
constexpr const char* kOccupation = "shop, floor";

class CustomerEditEndToEndTest : public apptest::RecordSyncTest {
protected:
    CustomerEditEndToEndTest() : screens("customers-edit-e2e") {}

    void SetUp() override {
        RecordSyncTest::SetUp();
        central = startCentralFromBundleScripts();
        central2 = startCentralFromBundleScripts();
        webtest::pointClientAt(bundle, Value{{JSON_URL_SYNCHRO, webtest::hmacEntry(central->baseUrl(), "", kKey)},
                                             {JSON_URL_SYNCHRO2, webtest::hmacEntry(central2->baseUrl(), "", kKey)}});
        useShippedSendLists();
        recreateSynchro();
        const std::filesystem::path root = ns::Bundle::main()->bundlePath();
        for (const char* resource : {"Colors-Skin.plist", "Fonts-Skin.plist", "Fonts.plist", "FontNames.plist",
                                     "ZV-Images.bundle", "ZVDark-Images.bundle", "en.lproj", "el.lproj"})
            if (!std::filesystem::exists(root / resource))
                std::filesystem::create_symlink(std::filesystem::path(ORVAN_RESOURCES_DIR) / resource, root / resource);
        testsupport::useBundleFonts();
        AppImageGroups::install();
        addCustomerModules(root / "GeneralAppSettings.plist");
        testsupport::selectLanguage("en");
        registerStandIns();
        addReferenceRows();
        NEBOrmClass::uncacheAllModelsDictionary();
    }
    void TearDown() override {
        if (auto responder = ui::Responder::currentFirstResponder()) responder->resignFirstResponder();
        screens.TearDown();
        form.reset();
        ConsentStandIn::recordsToHandBack.clear();
        RecordSyncTest::TearDown();
    }
    static void addReferenceRows() {
        localExecute(
            "INSERT INTO store (code, descr, country, vatcat, active) VALUES ('S1', 'Athens Centre', 'GR', 1, 1);"
            "INSERT INTO iuser (code, descr, country, clubs) VALUES ('U1', 'Maria Kosta', 'GR', 'GOLD');"
            "INSERT INTO club (code, descr, active, autocustcode, cust_param_scenario) VALUES "
            "('GOLD', 'Gold club', 1, 0, 'SC1');"
            "INSERT INTO cust_param_scenario (code, descr, count_view_edit_first_section, check_required) VALUES "
            "('SC1', 'Retail', 6, 0);"
            "INSERT INTO country (code, descr, alpha2) VALUES ('GR', 'Greece', 'GR');"
            "INSERT INTO title (code, country, descr) VALUES ('MS', 'GR', 'Ms');");
    }

    // The row of the item, scrolled into view on its page.
    std::shared_ptr<EditTableViewCell> cellOf(const std::shared_ptr<EditTableViewItem>& item) {
        if (!item) return nullptr;
        auto cell = cellOnScreen(*form, screens, item);
        if (!cell) ADD_FAILURE() << item->columnName() << " has no row on screen";
        return cell;
    }
    void tap(const std::shared_ptr<ui::View>& view) {
        ASSERT_TRUE(view);
        screens.window->layoutIfNeeded();
        ui::EventInjector::tap(*screens.window, view->convertPointToView(view->bounds().center(), nullptr));
        ui::EventInjector::wait(1);
        screens.pump();
    }
    void typeInto(const char* column, const std::string& typed) {
        auto cell = cellOf(form->getItemForColumn(column));
        ASSERT_TRUE(cell) << column;
        auto field = cell->editTextField();
        ASSERT_TRUE(field) << column;
        tap(field);
        for (std::size_t i = field->text().size(); i > 0; --i) ui::EventInjector::deleteBackward();
        ui::EventInjector::typeText(typed);
        ui::EventInjector::typeText("\n");
        screens.pump();
    }
    // Taps the row of the item and answers the screen it pushed (its list or edit screen).
    std::shared_ptr<ui::ViewController> openRow(const char* column) {
        auto cell = cellOf(form->getItemForColumn(column));
        EXPECT_TRUE(cell) << column;
        if (!cell) return nullptr;
        tap(cell);
        EXPECT_TRUE(SynchroTest::pumpUntil([&] { return form->navigationController()->topViewController() != form; }))
            << column;
        screens.pump();
        return form->navigationController()->topViewController();
    }
    void goBack(const std::shared_ptr<ui::ViewController>& screen) {
        auto zov = std::dynamic_pointer_cast<ZOVViewController>(screen);
        ASSERT_TRUE(zov);
        zov->didBackButtonTapped(nullptr);
        ui::EventInjector::wait(1);
        screens.pump();
        ASSERT_EQ(form->navigationController()->topViewController(), form);
    }
    void tapSave() {
        auto save = form->zovNavigationItem()->rightBarButtonAtIndex(0);
        ASSERT_TRUE(save);
        ASSERT_TRUE(save->customView() || save->itemView());
        tap(save->customView() ? save->customView() : save->itemView());
    }
    // The screen presented over the window's root, or null.
    ui::ViewControllerPtr presented() const {
        auto root = screens.window->rootViewController();
        ui::ViewControllerPtr shown = root ? root->presentedViewController() : nullptr;
        while (shown && shown->presentedViewController()) shown = shown->presentedViewController();
        return shown;
    }
    std::shared_ptr<ui::AlertController> shownAlert() const {
        return std::dynamic_pointer_cast<ui::AlertController>(presented());
    }

    std::shared_ptr<CustomerEditViewController> form;
    FormWindow screens;
};

}  // namespace

TEST_F(CustomerEditEndToEndTest, ANewCustomerTypedAndSavedIsFoundOnASecondDevice) {
    useManualClock();
    screens.openWindow(testsupport::kScreenSkins[0], testsupport::kScreenForms[1]);
    form = ZOVViewController::newFromXib<CustomerEditViewController>();
    form->setClubCode(std::string("GOLD"));
    screens.showInWindow(ZOVNavigationController::createWithRoot(form));
    ASSERT_TRUE(form->isNewCustomer());

    typeInto("fname", kFirstName);
    typeInto("lname", kLastName);
    typeInto("code", kCode);
    typeInto("occupation", kOccupation);
    typeInto("email", "anna at example");

    // The preferred store: its list opens from the row; the choice is handed back as the list does (the selection
    // lists are driven by their own tests).
    auto stores = std::dynamic_pointer_cast<ModelDataPickerTableViewController>(openRow("curstore"));
    ASSERT_TRUE(stores);
    goBack(stores);
    form->getItemForColumn("curstore")->refreshWithColumnValue(Value("S1"));
    auto titles = std::dynamic_pointer_cast<ModelDataPickerTableViewController>(openRow("title"));
    ASSERT_TRUE(titles);
    goBack(titles);
    form->getItemForColumn("title")->refreshWithColumnValue(Value("MS"));
    EXPECT_EQ(form->customer()->curstore(), Value("S1"));

    // A card and a note added in their lists, the consent accepted on its screen.
    auto card = std::make_shared<CustomerCard>();
    card->initWithDefaultValues();
    card->setCardnumber("4000'1]");
    auto cards = std::dynamic_pointer_cast<DetailListStandIn>(openRow("cardnumber"));
    ASSERT_TRUE(cards);
    cards->addRecord(card);
    goBack(cards);
    auto note = std::make_shared<CustomerNotes>();
    note->initWithDefaultValues();
    note->setNotes("FAIL");
    auto notes = std::dynamic_pointer_cast<DetailListStandIn>(openRow("notes"));
    ASSERT_TRUE(notes);
    notes->addRecord(note);
    goBack(notes);

    auto term = std::make_shared<CustomerTerm>();
    term->initWithDefaultValues();
    term->setAccepted_term(1);
    term->setCommunication_preferred("EMAIL");
    auto signature = std::make_shared<CustomerSignature>();
    signature->initWithDefaultValues();
    signature->setSignature(ns::Value(ns::Data{0x89, 0x50, 0x4e, 0x47}));
    ConsentStandIn::recordsToHandBack = {term, signature};
    // The consent screen of the consent field hands its records back as its user accepts.
    auto consentScreen = std::dynamic_pointer_cast<ConsentStandIn>(
        form->getItemForColumn("termsAndSignature")->customListViewController());
    ASSERT_TRUE(consentScreen);
    consentScreen->applyDisplayValueAndReturnModels();
    EXPECT_EQ(form->customerSignatureTermsModelsArray().size(), 2u);

    // One transaction: a note the database refuses will leave nothing of the save behind.
    localExecute(
        "CREATE TRIGGER notes_refuse BEFORE INSERT ON customer_notes WHEN NEW.notes = 'FAIL' BEGIN "
        "SELECT RAISE(ABORT, 'refused'); END;");

    // Checked: the e-mail is refused and the form of the fields to mend opens; nothing is saved.
    tapSave();
    EXPECT_EQ(form->getItemForColumn("email")->activeAlertTitle(),
              std::optional<std::string>("messageCustomerValidationEmail"));
    EXPECT_EQ(localScalar("SELECT count(*) FROM customer"), 0);
    SynchroTest::pumpUntil(
        [&] { return std::dynamic_pointer_cast<TopContainerViewController>(presented()) != nullptr; }, 5);
    auto container = std::dynamic_pointer_cast<TopContainerViewController>(presented());
    ASSERT_TRUE(container) << (presented() ? presented()->objectClass().name() : "nothing presented");
    auto required = std::dynamic_pointer_cast<CustomerEditViewController>(container->containerZOVViewController());
    ASSERT_TRUE(required);
    ASSERT_TRUE(required->isForFillingRequiredFields());
    std::vector<std::string> shownColumns;
    for (const auto& item : required->getVisibleItemsArrayForSection(0)) shownColumns.push_back(item->columnName());
    ASSERT_TRUE(required->getItemForColumn("email")) << ns::joined(shownColumns, ",");
    auto first = form;
    form = required;
    typeInto("email", "anna@example.gr");
    tapSave();
    form = first;
    ASSERT_TRUE(
        SynchroTest::pumpUntil([&] { return !std::dynamic_pointer_cast<TopContainerViewController>(presented()); }));
    // Saved without further checks: the refused note rolled everything back.
    for (const char* table : {"customer", "club_customer", "customer_card", "customer_notes", "customer_term",
                              "customer_signature", "customer_log"})
        EXPECT_EQ(localScalar(std::string("SELECT count(*) FROM ") + table), 0) << table;
    // The failure is reported in an alert, which the user closes.
    if (auto alert = shownAlert()) alert->dismissViewControllerAnimated(false, nullptr);
    screens.pump();
    EXPECT_FALSE(form->isCustomerSaved());

    note->setNotes("Prefers mornings, not Fridays");
    tapSave();
    screens.pump();
    EXPECT_TRUE(form->isCustomerSaved());
    EXPECT_EQ(localScalar("SELECT count(*) FROM customer WHERE code = 'N''7],1' AND fname = 'Ann''a' AND lname = "
                          "'Pap]adopoulou' AND occupation = 'shop, floor' AND email = 'anna@example.gr'"),
              1);
    EXPECT_EQ(localScalar("SELECT count(*) FROM club_customer WHERE customer = 'N''7],1' AND club = 'GOLD'"), 1);
    EXPECT_EQ(localScalar("SELECT count(*) FROM customer_card WHERE customer = 'N''7],1' AND club = 'GOLD'"), 1);
    EXPECT_EQ(localScalar("SELECT count(*) FROM customer_notes WHERE customer = 'N''7],1'"), 1);
    EXPECT_EQ(localScalar("SELECT count(*) FROM customer_term WHERE customer = 'N''7],1' AND accepted_term = 1"), 1);
    EXPECT_EQ(localScalar("SELECT count(*) FROM customer_signature WHERE customer = 'N''7],1'"), 1);

    // Sent through the development web service, then fetched by a second device.
    screens.TearDown();
    form.reset();
    pass();
    EXPECT_EQ(localScalar("SELECT count(*) FROM customer_log WHERE log_transfer <> 1"), 0);
    EXPECT_EQ(centralScalar(*central, "SELECT count(*) FROM customer WHERE code = 'N''7],1'"), 1);

    becomeSecondDevice();
    ASSERT_EQ(Customer::cachedCustomer(kCode), nullptr);
    pass();
    auto found = Customer::cachedCustomer(kCode);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->fname(), Value(kFirstName));
    EXPECT_EQ(found->lname(), Value(kLastName));
    EXPECT_EQ(found->occupation(), Value(kOccupation));
    EXPECT_EQ(ClubCustomer::fetchClubCustomersForCustomer(kCode).size(), 1u);
    EXPECT_EQ(found->getCustomerCardsArray().size(), 1u);
    auto foundNotes = CustomerNotes::fetchNotesForCustomerCode(kCode);
    ASSERT_TRUE(foundNotes);
    ASSERT_EQ(foundNotes->size(), 1u);
    EXPECT_EQ(foundNotes->front()->notes(), Value("Prefers mornings, not Fridays"));
    auto foundTerm = CustomerTerm::initWithCustomer(kCode);
    ASSERT_TRUE(foundTerm);
    EXPECT_EQ(foundTerm->accepted_term(), Value(1));
    EXPECT_EQ(localScalar("SELECT count(*) FROM customer_signature WHERE customer = 'N''7],1'"), 1);
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
