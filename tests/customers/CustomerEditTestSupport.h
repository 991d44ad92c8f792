// What the customer form's tests share: a local database made from the bundle's scripts with a store in Greece, a
// user of the club "GOLD" whose field scenario puts six fields in the first section, dial codes, the customer
// modules' settings (the notes sub-module on), the skins and string files of the application bundle, a window in
// which the form is shown in its navigation controller, and stand-ins registered under the class names of the
// neighbour screens the form opens (consent, consultation, recommendation, cards, notes, address), each recording
// what it was handed and handing back what a test tells it to.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "EditTableViewController/EditCustomListViewController.h"
#include "EditTableViewController/EditTableViewCell.h"
#include "EditTableViewController/EditTableViewItem.h"
#include "GeneralClasses/Globals.h"
#include "ReferenceRows.h"
#include "ScreenForms.h"
#include "SetupClasses/GeneralAppSettingsPlist.h"
#include "SetupClasses/SettingsInsideApplicationPlist.h"
#include "TestContainer.h"
#include "TestFonts.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVProgressHUD.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVTextField.h"
#include "customers/edit/CustomerConsentScreenInterface.h"
#include "customers/edit/CustomerEditViewController.h"
#include "customers/edit/CustomerHostedScreensInterface.h"
#include "ns/Bundle.h"
#include "ns/PropertyList.h"
#include "ns/RunLoop.h"
#include "orm/NEBOrmModel.h"
#include "records/AppImageGroups.h"
#include "records/AppNeighbours.h"
#include "records/Club.h"
#include "records/Country.h"
#include "records/CountryDialCode.h"
#include "records/CustParamScenario.h"
#include "records/Customer.h"
#include "records/CustomerModules.h"
#include "records/CustomerSignature.h"
#include "records/CustomerTerm.h"
#include "records/Store.h"
#include "ui/EventInjector.h"
#include "ui/Responder.h"
#include "ui/Window.h"

namespace customeredit {

// The consent screen as the consent module will be: here it hands back the records the test gives it.
class ConsentStandIn : public ZOVViewController, public CustomerConsentScreenInterface {
public:
    static inline std::vector<std::shared_ptr<NEBOrmModel>> recordsToHandBack;
    static inline bool complete = true;

    std::shared_ptr<Customer> customer;
    std::shared_ptr<CustomerTerm> term;
    std::weak_ptr<CustomerConsentScreenDelegate> delegate;
    std::string newCustomerClub;

    void setCustomer(const std::shared_ptr<Customer>& c) override { customer = c; }
    void initializeNewCustomerForClubCode(const std::string& club) override { newCustomerClub = club; }
    void setCustomerTerm(const std::shared_ptr<CustomerTerm>& t) override { term = t; }
    void setCustomerSignatureVCDelegate(const std::shared_ptr<CustomerConsentScreenDelegate>& d) override {
        delegate = d;
    }
    void setEditVCLanguage(const std::string&) override {}
    void setLimitDisplay(bool) override {}
    std::vector<std::shared_ptr<NEBOrmModel>> getSignatureModelsToBeSaved() override { return {}; }
    bool hasCompletedAllRequirmentsFromTermParam() override { return complete; }
    bool shouldContinueToSaveSignature() override { return complete; }
    void setCustomerSelectedCategoriesAndPrDictionary(const ns::Value&) override {}
    // The user accepted: the records go back to the form.
    void applyDisplayValueAndReturnModels() override {
        if (auto d = delegate.lock())
            d->customerSignatureTermsAndChannelsViewControllerDidBackButtonTappedWithModelsArray(*this,
                                                                                                 recordsToHandBack);
    }
    const ns::Class& objectClass() const override { return staticClass(); }
    static const ns::Class& staticClass() {
        static const ns::Class cls(CustomerConsentScreenInterface::kClassName, &ZOVViewController::staticClass(),
                                   [] { return ZOVViewController::create<ConsentStandIn>(); });
        return cls;
    }
};

// The consultation editor: its save answers what the test sets, and is counted.
class ConsultationStandIn : public ZOVViewController, public CustomerConsultationScreenInterface {
public:
    static inline std::vector<std::int64_t> saveAnswers;  // taken in turn; 1 once used up
    static inline int saves = 0;

    void setCustomer(const std::shared_ptr<Customer>&) override {}
    void setSelectedClub(const std::string&) override {}
    void setIsNewCustomer(bool) override {}
    void setUpdateDelegate(const std::shared_ptr<EditDelegateMethodsUpdateProtocol>&) override {}
    bool shouldContinueWithUpdate() override { return true; }
    bool hasSelectedCustSubCategories() override { return true; }
    ns::Value customerSelectedCategoriesTransMutableDictionary() override { return {}; }
    std::int64_t shouldSaveCustCategoryTranForCustomer() override {
        ++saves;
        if (saveAnswers.empty()) return 1;
        const std::int64_t answer = saveAnswers.front();
        saveAnswers.erase(saveAnswers.begin());
        return answer;
    }
    const ns::Class& objectClass() const override { return staticClass(); }
    static const ns::Class& staticClass() {
        static const ns::Class cls(CustomerConsultationScreenInterface::kClassName, &ZOVViewController::staticClass(),
                                   [] { return ZOVViewController::create<ConsultationStandIn>(); });
        return cls;
    }
};

// A detail list of the form (cards, notes): it adds the records the test gives it to the item it is handed, as the
// list screen does when the user adds rows.
class DetailListStandIn : public EditCustomListViewController {
public:
    void addRecord(const std::shared_ptr<NEBOrmModel>& record) {
        auto item = editTableViewItem();
        if (!item) return;
        item->addDetailItem(EditTableViewItem::initWithColumnName(item->columnName(), record));
        kept.push_back(record);
    }
    std::vector<std::shared_ptr<NEBOrmModel>> kept;
};
class CardsStandIn : public DetailListStandIn {
public:
    const ns::Class& objectClass() const override { return staticClass(); }
    static const ns::Class& staticClass() {
        static const ns::Class cls("CustomerCardDetailViewController", &EditCustomListViewController::staticClass(),
                                   [] { return ZOVViewController::newFromXib<CardsStandIn>(); });
        return cls;
    }
};
class NotesStandIn : public DetailListStandIn {
public:
    const ns::Class& objectClass() const override { return staticClass(); }
    static const ns::Class& staticClass() {
        static const ns::Class cls("CustomerNotesDetailViewController", &EditCustomListViewController::staticClass(),
                                   [] { return ZOVViewController::newFromXib<NotesStandIn>(); });
        return cls;
    }
};

// The notes (34), consultation (32) and recommendation (33) sub-modules of the profile module on.
inline void addCustomerModules(const std::filesystem::path& file) {
    std::optional<ns::Value> list = ns::PropertyList::readFile(file.string());
    ns::Value root = list && list->isDictionary() ? *list : ns::Value(ns::Dictionary{});
    ns::Value section = root.objectForKey(ns::Value("DEFAULT"));
    if (!section.isDictionary()) section = ns::Value(ns::Dictionary{});
    ns::Value subModules = ns::Value::array({});
    for (const char* id : {"customerProfileInfoID", "customerProfileConsultationID",
                           "customerProfilePersonalRecommendationID", "customerProfileNotesID"})
        subModules.mutableArray().push_back(ns::Value{{"active", ns::Value(true)}, {"moduleID", ns::Value(id)}});
    ns::Value profile{{"active", ns::Value(true)}, {"SubModules", subModules}};
    section.mutableDictionary().insert_or_assign(ns::Value("Customers"), ns::Value{{"ProfileModule", profile}});
    root.mutableDictionary().insert_or_assign(ns::Value("DEFAULT"), section);
    std::filesystem::remove(file);
    testsupport::writePlist(file.string(), root);
    // The settings and the module lists built from them are kept per process: read them afresh.
    GeneralAppSettingsPlist::resetCacheForTesting();
    CustomerModules::resetForTesting();
}

// Puts the stand-ins in place of the neighbour screens for the running test (the test guard puts the shipped
// classes back after it).
inline void registerStandIns() {
    ConsentStandIn::staticClass().registerUnderItsName();
    ConsultationStandIn::staticClass().registerUnderItsName();
    CardsStandIn::staticClass().registerUnderItsName();
    NotesStandIn::staticClass().registerUnderItsName();
}

using FormWindow = testsupport::ScreenWindow;

// The row of the item in the form, its page selected and the row scrolled into view; null when it has no row.
inline std::shared_ptr<EditTableViewCell> cellOnScreen(CustomerEditViewController& form, FormWindow& screens,
                                                       const std::shared_ptr<EditTableViewItem>& item) {
    if (!item || item->section() == CustomerEditViewController::kNotFound) return nullptr;
    if (form.selectedSection() != item->section()) {
        form.selectSection(item->section());
        ui::EventInjector::wait(1);
        screens.pump();
    }
    screens.window->layoutIfNeeded();
    auto table = form.getActiveEditTableView();
    EXPECT_TRUE(table) << "no table for section " << item->section();
    if (!table) return nullptr;
    std::optional<ns::IndexPath> path = item->indexPath();
    if (!path) {
        const auto rows = form.getVisibleItemsArrayForSection(item->section());
        for (std::size_t row = 0; row < rows.size(); ++row)
            if (rows[row] == item) path = ns::IndexPath::forRow(static_cast<std::int64_t>(row), 0);
    }
    if (!path) return nullptr;
    table->scrollToRow(*path, ui::TableViewScrollPosition::Middle, false);
    table->setNeedsLayout();
    table->layoutIfNeeded();
    screens.window->layoutIfNeeded();
    screens.pump();
    for (const auto& visible : table->visibleCells())
        if (auto cell = std::dynamic_pointer_cast<EditTableViewCell>(visible);
            cell && cell->editTableViewItem() == item)
            return cell;
    return nullptr;
}

class CustomerEditTest : public apptest::AppRecordsTest {
protected:
    explicit CustomerEditTest(const std::string& area = "customers-edit") : screens(area) {}

    void SetUp() override {
        AppRecordsTest::SetUp();
        // The records' bundle holds the database settings only: the screens also need the skins, the pictures and
        // the string files of the application's bundle, and the customer modules' settings.
        const std::filesystem::path bundle = ns::Bundle::main()->bundlePath();
        for (const char* resource : {"Colors-Skin.plist", "Fonts-Skin.plist", "Fonts.plist", "FontNames.plist",
                                     "ZV-Images.bundle", "ZVDark-Images.bundle", "en.lproj", "el.lproj",
                                     "SettingsInsideApplication.plist", "MenuPropertyList.plist"})
            std::filesystem::create_symlink(std::filesystem::path(ORVAN_RESOURCES_DIR) / resource, bundle / resource);
        addCustomerModules(bundle / "GeneralAppSettings.plist");
        SettingsInsideApplicationPlist::resetCacheForTesting();
        testsupport::useBundleFonts();
        AppImageGroups::install();
        testsupport::selectLanguage("en");
        // The services the program's launch installs (the customer search among them): the records' fixture
        // empties them after each test.
        AppNeighbours::installRegistered();
        registerStandIns();
        ConsentStandIn::recordsToHandBack.clear();
        ConsentStandIn::complete = true;
        ConsultationStandIn::saveAnswers.clear();
        ConsultationStandIn::saves = 0;

        apptest::rawExecute(
            "INSERT INTO store (code, descr, country, vatcat, active, multi_club, use_lang_in_edit_customer) VALUES "
            "('S1', 'Athens Centre', 'GR', 1, 1, 1, 'el,en'), ('S2', 'Piraeus Port', 'GR', 1, 1, 0, NULL)");
        apptest::rawExecute(
            "INSERT INTO iuser (code, descr, country, clubs) VALUES ('U1', 'Maria Kosta', 'GR', 'GOLD')");
        apptest::rawExecute(
            "INSERT INTO club (code, descr, active, autocustcode, cust_param_scenario) VALUES "
            "('GOLD', 'Gold club', 1, 0, 'SC1')");
        apptest::rawExecute(
            "INSERT INTO cust_param_scenario (code, descr, count_view_edit_first_section, check_required) VALUES "
            "('SC1', 'Retail', 6, 0)");
        apptest::rawExecute("INSERT INTO country (code, descr, alpha2) VALUES ('GR', 'Greece', 'GR')");
        apptest::rawExecute("INSERT INTO title (code, country, descr) VALUES ('MS', 'GR', 'Ms'), ('MR', 'GR', 'Mr')");
        apptest::rawExecute(
            "INSERT INTO country_dial_code (phone_code, alpha2, mobile_format, phone_format) VALUES ('30', 'GR', '10', "
            "'10')");
        NEBOrmClass::uncacheAllModelsDictionary();
    }
    void TearDown() override {
        if (auto responder = ui::Responder::currentFirstResponder()) responder->resignFirstResponder();
        screens.TearDown();
        form.reset();
        AppRecordsTest::TearDown();
    }

    // A new form shown in a navigation controller in a new window of that skin and form.
    void show(const std::shared_ptr<CustomerEditViewController>& shown, const char* skin,
              const testsupport::ScreenForm& deviceForm) {
        screens.openWindow(skin, deviceForm);
        form = shown;
        auto nav = ZOVNavigationController::createWithRoot(form);
        screens.showInWindow(nav);
        screens.window->layoutIfNeeded();
        screens.pump();
    }
    void show(const std::shared_ptr<CustomerEditViewController>& shown) {
        show(shown, testsupport::kScreenSkins[0], testsupport::kScreenForms[0]);
    }
    static std::shared_ptr<CustomerEditViewController> newCustomerForm() {
        auto made = ZOVViewController::newFromXib<CustomerEditViewController>();
        made->setClubCode(std::string("GOLD"));
        return made;
    }

    // The row of the item in the form's table, scrolled into view (null when it is not shown).
    std::shared_ptr<EditTableViewCell> cellOf(const std::shared_ptr<EditTableViewItem>& item) {
        return cellOnScreen(*form, screens, item);
    }
    // Taps the item's text field and types the text as a person does, ending with Return.
    void typeInto(const std::shared_ptr<EditTableViewItem>& item, const std::string& typed, bool replace = false) {
        auto cell = cellOf(item);
        ASSERT_TRUE(cell) << item->columnName();
        auto field = cell->editTextField();
        ASSERT_TRUE(field) << item->columnName();
        screens.window->layoutIfNeeded();
        ui::EventInjector::tap(*screens.window, field->convertPointToView(field->bounds().center(), nullptr));
        screens.pump();
        if (replace)
            for (std::size_t i = field->text().size(); i > 0; --i) ui::EventInjector::deleteBackward();
        ui::EventInjector::typeText(typed);
        ui::EventInjector::typeText("\n");
        screens.pump();
    }
    // Runs the main loop until the form's duplicate searches have finished.
    void waitForChecks() {
        ASSERT_TRUE(ns::RunLoop::main().runUntil([&] { return !form || form->runningExistingValueChecks() == 0; }, 30));
        screens.pump();
    }

    std::shared_ptr<CustomerEditViewController> form;
    FormWindow screens;
};

}  // namespace customeredit
