// What the customer search's tests share: stand-ins registered under the class names of the neighbour screens the
// search opens (document screen, activity editor, appointment screen; the consent screen comes from the customer
// form's tests), each writing what it was handed into one log; a recorder of the customers an embedding form
// receives; the general settings with every customer module on and a minimum of three characters per search word;
// a local database with a store that computes loyalty, a user of two clubs and local customers; and a window in
// which the search is shown in its navigation controller, driven by taps and typing.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "CustomerEditTestSupport.h"
#include "ModelDataPicker/ModelDataPickerObject.h"
#include "ModelDataPicker/SearchClasses/SearchButton.h"
#include "ModelDataPicker/SearchClasses/SearchTableView.h"
#include "ModelDataPicker/SearchClasses/SearchTextField.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVLabel.h"
#include "criteria/CustomerCriteriaMethods.h"
#include "criteria/ModelSearchView.h"
#include "customers/edit/CustomerActivityScreensInterface.h"
#include "customers/edit/CustomerDocumentScreenInterface.h"
#include "customers/page/CustomerContainerViewController.h"
#include "customers/search/CustomerSearchHeaderView.h"
#include "customers/search/CustomerSearchTableViewCell.h"
#include "customers/search/CustomerSearchViewController.h"
#include "ns/OperationQueue.h"
#include "records/AppNeighbours.h"
#include "records/TableLabelCol.h"
#include "shell/AppSettings.h"
#include "ui/AlertController.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"

namespace customersearch {

// What the neighbour screens were handed, in order ("sale C1", "activity 11 C2 list C2", ...).
inline std::vector<std::string>& neighbourLog() {
    static std::vector<std::string> log;
    return log;
}

inline std::string codeOf(const std::shared_ptr<Customer>& customer) {
    return customer ? customer->code().stringValue() : std::string("-");
}

// The document screen: a sale (2) or a return (3) for a customer.
class DocumentStandIn : public ZOVViewController, public CustomerDocumentScreenInterface {
public:
    void createTransactionType(std::int64_t type, const std::shared_ptr<Customer>& customer) override {
        neighbourLog().push_back(std::string(type == kTransactionTypeReturn ? "return " : "sale ") + codeOf(customer));
    }
    struct Class : CustomerDocumentScreenClass {
        using CustomerDocumentScreenClass::CustomerDocumentScreenClass;
        void presentFromViewController(const std::shared_ptr<ui::ViewController>&,
                                       const std::shared_ptr<ModelDataPickerObject>& entry,
                                       const std::shared_ptr<Customer>& customer) const override {
            neighbourLog().push_back("document entry " + std::to_string(entry ? entry->codeid().value_or(0) : 0) + " " +
                                     codeOf(customer));
        }
    };
    const ns::Class& objectClass() const override { return staticClass(); }
    static const ns::Class& staticClass() {
        static const Class cls(CustomerDocumentScreenInterface::kClassName, &ZOVViewController::staticClass(),
                               [] { return ZOVViewController::create<DocumentStandIn>(); });
        return cls;
    }
};

// The activity editor: an activity of a type group for a customer code, with or without the list customer.
class ActivityEditStandIn : public ZOVViewController, public CustomerActivityEditScreenInterface {
public:
    std::shared_ptr<Customer> listCustomer;
    void setListCustomer(const std::shared_ptr<Customer>& customer) override { listCustomer = customer; }
    void createActivityForCustomerCode(const std::string& code, std::int64_t group) override {
        neighbourLog().push_back("activity " + std::to_string(group) + " " + code + " list " + codeOf(listCustomer));
    }
    struct Class : CustomerActivityEditScreenClass {
        using CustomerActivityEditScreenClass::CustomerActivityEditScreenClass;
        void presentFromViewController(const std::shared_ptr<ui::ViewController>&,
                                       const std::shared_ptr<ModelDataPickerObject>&,
                                       const std::shared_ptr<Customer>& customer) const override {
            neighbourLog().push_back("activity entry " + codeOf(customer));
        }
    };
    const ns::Class& objectClass() const override { return staticClass(); }
    static const ns::Class& staticClass() {
        static const Class cls(CustomerActivityEditScreenInterface::kClassName, &ZOVViewController::staticClass(),
                               [] { return ZOVViewController::newFromXib<ActivityEditStandIn>(); });
        return cls;
    }
};

// The appointment screen: presents itself.
class AppointmentStandIn : public ZOVViewController, public CustomerAppointmentScreenInterface {
public:
    std::shared_ptr<Customer> listCustomer;
    std::string code;
    void setListCustomer(const std::shared_ptr<Customer>& customer) override { listCustomer = customer; }
    void setCustomerCode(const std::string& customerCode) override { code = customerCode; }
    void presentFromViewController(const std::shared_ptr<ui::ViewController>& from) override {
        neighbourLog().push_back("appointment " + code + " list " + codeOf(listCustomer));
        if (from) TopContainerViewController::presentVC(shared_from_this_as(), true, 2, from);
    }
    std::shared_ptr<ui::ViewController> shared_from_this_as() {
        return std::static_pointer_cast<ui::ViewController>(shared_from_this());
    }
    const ns::Class& objectClass() const override { return staticClass(); }
    static const ns::Class& staticClass() {
        static const ns::Class cls(CustomerAppointmentScreenInterface::kClassName, &ZOVViewController::staticClass(),
                                   [] { return ZOVViewController::create<AppointmentStandIn>(); });
        return cls;
    }
};

inline void registerNeighbourStandIns() {
    customeredit::registerStandIns();
    DocumentStandIn::staticClass().registerUnderItsName();
    ActivityEditStandIn::staticClass().registerUnderItsName();
    AppointmentStandIn::staticClass().registerUnderItsName();
}

// The form that embeds the search: the customers it received.
class PickRecorder : public CustomerSearchViewControllerDelegate {
public:
    std::vector<std::shared_ptr<Customer>> picked;
    void customerSearchViewControllerDidSelectCustomer(CustomerSearchMainViewController&,
                                                       const std::shared_ptr<Customer>& customer) override {
        picked.push_back(customer);
    }
};

// Every customer module of the application's settings on, and the settings of the search (the minimum of
// characters per word, whether a tap opens the customer page), in the bundle's general settings.
inline void useSearchSettings(const std::filesystem::path& file, std::int64_t minimumCharacters) {
    const std::filesystem::path resources = std::filesystem::path(ORVAN_RESOURCES_DIR) / "GeneralAppSettings.plist";
    std::optional<ns::Value> application = ns::PropertyList::readFile(resources.string());
    std::optional<ns::Value> list = ns::PropertyList::readFile(file.string());
    ns::Value root = list && list->isDictionary() ? *list : ns::Value(ns::Dictionary{});
    ns::Value modules = application
                            ? application->objectForKey(ns::Value("DEFAULT")).objectForKey(ns::Value("Customers"))
                            : ns::Value();
    // Every section: a company's own section comes before the default one.
    if (!root.objectForKey(ns::Value("DEFAULT")).isDictionary())
        root.mutableDictionary().insert_or_assign(ns::Value("DEFAULT"), ns::Value(ns::Dictionary{}));
    for (auto& [name, section] : root.mutableDictionary()) {
        if (!section.isDictionary()) continue;
        section.mutableDictionary().insert_or_assign(ns::Value("Customers"), modules);
        section.mutableDictionary().insert_or_assign(
            ns::Value("CustomerSearch"), ns::Value{{"customerSearchNumberOfCharacters", ns::Value(minimumCharacters)}});
    }
    std::filesystem::remove(file);
    testsupport::writePlist(file.string(), root);
    GeneralAppSettingsPlist::resetCacheForTesting();
    CustomerModules::resetForTesting();
    AppSettings::resetCacheForTesting();
}

// The user kUser logged in at the store (the local search lists the customers of the logged-in users' clubs).
class LoggedInUser : public RecordRefreshService {
public:
    std::vector<std::string> activeAttendanceIusers() override { return {apptest::kUser}; }
};

// Runs the main loop, letting time pass on the test's clock, until the condition holds (false after `seconds` of
// real time).
inline bool waitUntil(const std::function<bool()>& done, double seconds = 20) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        ui::EventInjector::wait(0.1);
        ns::RunLoop::main().runUntil(done, 0.01);
    }
    return done();
}

// A screen's window and the taps and typing on it.
struct SearchDriver {
    testsupport::ScreenWindow& screens;

    // Waits for the shared indicator to go, as a person waits before the next tap (it takes the touches while it
    // is up or fading).
    void settle() {
        for (int i = 0; i < 40 && ZOVProgressHUD::sharedView()->superview(); ++i) {
            ui::EventInjector::wait(0.25);
            ns::RunLoop::main().runUntil([] { return !ZOVProgressHUD::sharedView()->superview(); }, 0.02);
        }
        screens.pump();
    }
    void tap(const std::shared_ptr<ui::View>& view) {
        ASSERT_TRUE(view);
        settle();
        screens.window->layoutIfNeeded();
        ui::EventInjector::tap(*screens.window, view->convertPointToView(view->bounds().center(), nullptr));
        ui::EventInjector::wait(1);
        screens.pump();
    }
    // Taps the search field, types the text and Return, as a person starts a search.
    void typeSearch(CustomerSearchMainViewController& search, const std::string& text) {
        auto field = search.searchView()->searchTextField();
        ASSERT_TRUE(field);
        tap(field);
        ASSERT_TRUE(field->isFirstResponder());
        for (std::size_t i = field->text().size(); i > 0; --i) ui::EventInjector::deleteBackward();
        ui::EventInjector::typeText(text);
        ui::EventInjector::typeText("\n");
        screens.pump();
        // The search ends when its indicator over the screen has gone.
        EXPECT_TRUE(waitUntil([&] { return !ZOVProgressHUD::HUDForView(search.view()); }, 30)) << text;
    }
    // The screen presented over the window's root (the topmost), or null.
    ui::ViewControllerPtr presented() const {
        auto root = screens.window->rootViewController();
        ui::ViewControllerPtr shown = root ? root->presentedViewController() : nullptr;
        while (shown && shown->presentedViewController()) shown = shown->presentedViewController();
        return shown;
    }
    // The message of the alert on screen, or none.
    std::optional<std::string> alertMessage() const {
        auto shown = presented();
        if (!shown) return std::nullopt;
        std::vector<std::string> texts;
        std::function<void(const ui::ViewPtr&)> collect = [&](const ui::ViewPtr& view) {
            if (auto label = std::dynamic_pointer_cast<ui::Label>(view)) texts.push_back(label->text());
            for (const auto& sub : view->subviews()) collect(sub);
        };
        if (!shown->isViewLoaded()) return std::nullopt;
        collect(shown->view());
        return ns::joined(texts, "|");
    }
    // Waits for the screen the last action presents, then closes it.
    void closeShown() {
        EXPECT_TRUE(waitUntil([&] { return presented() != nullptr; }));
        closeAlerts();
    }
    void closeAlerts() {
        while (auto shown = presented()) {
            shown->dismissViewControllerAnimated(false, nullptr);
            screens.pump();
        }
        ui::EventInjector::wait(1);
        screens.pump();
    }
};

// A local database with the store S1 (computes loyalty), the user U1 of the clubs GOLD and SILVER, the document and
// activity types behind the customer modules, and three local customers of GOLD; the search shown in a window.
class CustomerSearchTest : public apptest::AppRecordsTest {
protected:
    explicit CustomerSearchTest(const std::string& area = "customers-search") : screens(area), driver{screens} {}

    void SetUp() override {
        AppRecordsTest::SetUp();
        const std::filesystem::path bundle = ns::Bundle::main()->bundlePath();
        for (const char* resource : {"Colors-Skin.plist", "Fonts-Skin.plist", "Fonts.plist", "FontNames.plist",
                                     "ZV-Images.bundle", "ZVDark-Images.bundle", "en.lproj", "el.lproj",
                                     "SettingsInsideApplication.plist", "MenuPropertyList.plist"})
            if (!std::filesystem::exists(bundle / resource))
                std::filesystem::create_symlink(std::filesystem::path(ORVAN_RESOURCES_DIR) / resource,
                                                bundle / resource);
        useSearchSettings(bundle / "GeneralAppSettings.plist", 3);
        SettingsInsideApplicationPlist::resetCacheForTesting();
        testsupport::useBundleFonts();
        AppImageGroups::install();
        testsupport::selectLanguage("en");
        registerNeighbourStandIns();
        neighbourLog().clear();
        customeredit::ConsentStandIn::complete = true;
        AppNeighbours::setRecordRefresh(std::make_shared<LoggedInUser>());
        CustomerCriteriaMethods::installCustomerSearch();
        addReferenceRows();
        NEBOrmClass::uncacheAllModelsDictionary();
    }
    void TearDown() override {
        if (auto responder = ui::Responder::currentFirstResponder()) responder->resignFirstResponder();
        driver.closeAlerts();
        screens.TearDown();
        search.reset();
        screen.reset();
        Globals::sharedSingletonInstance()->downloadOperationQueue()->setSuspended(false);
        Globals::sharedSingletonInstance()->downloadOperationQueue()->waitUntilAllOperationsAreFinished();
        ns::UserDefaults::standard().removeObjectForKey(
            AppSettings::getKeyCodeForAppSetting(AppSettings::kOpenSearchCustomerOnTap));
        AppRecordsTest::TearDown();
        CustomerModules::resetForTesting();
        GeneralAppSettingsPlist::resetCacheForTesting();
        AppSettings::resetCacheForTesting();
    }

    static void addReferenceRows() {
        apptest::rawExecute(
            "INSERT INTO store (code, descr, country, vatcat, active, calc_loyal) VALUES "
            "('S1', 'Athens Centre', 'GR', 1, 1, 1)");
        apptest::rawExecute(
            "INSERT INTO iuser (code, descr, country, clubs) VALUES ('U1', 'Maria Kosta', 'GR', "
            "'GOLD,SILVER')");
        apptest::rawExecute(
            "INSERT INTO club (code, descr, active, list_view_label) VALUES ('GOLD', 'Gold club', 1, 1), "
            "('SILVER', 'Silver club', 1, 1)");
        apptest::rawExecute("INSERT INTO country (code, descr, alpha2) VALUES ('GR', 'Greece', 'GR')");
        apptest::rawExecute(
            "INSERT INTO document (code, descr, type_group, view_in_app, is_opposite) VALUES "
            "('SAL', 'Sale', 2, 3, 0), ('RET', 'Return', 3, 3, 0)");
        apptest::rawExecute(
            "INSERT INTO activity (code, descr, type, type_group, view_list, view_data) VALUES "
            "('APP', 'Appointment', 1, 1, 1, 1), ('CALL', 'Call', 2, 2, 1, 1), ('SRV', 'Service', 3, 3, 1, 1), "
            "('OTH', 'Other', 4, 4, 1, 1)");
        addLocalCustomer("C1", "Maria", "Papadopoulou", "6941234567");
        addLocalCustomer("C2", "Abcd", "Defos", "6941111111");
        addLocalCustomer("C3", "Ab", "Cdeq", "6942222222");
    }
    static void addLocalCustomer(const std::string& code, const std::string& first, const std::string& last,
                                 const std::string& mobile) {
        apptest::rawExecute(
            "INSERT INTO customer (code, fname, lname, mobile, email, city, active, pda, country) "
            "VALUES ('" +
            code + "', '" + first + "', '" + last + "', '" + mobile +
            "', 'maria@example.com', 'Athens', 1, 'PDA-A1', 'GR')");
        apptest::rawExecute("INSERT INTO club_customer (club, customer, active) VALUES ('GOLD', '" + code + "', 1)");
    }
    // A customer row of the server's answer (not on the device).
    static std::shared_ptr<Customer> serverCustomer(const std::string& code, const std::string& first,
                                                    const std::string& last) {
        auto customer = std::make_shared<Customer>();
        customer->setCode(code);
        customer->setFname(first);
        customer->setLname(last);
        customer->setMobile("6943333333");
        customer->setEmail(ns::Value("john@example.com"));
        customer->setCity("Piraeus");
        customer->setMainClub("GOLD");
        customer->setLoyal(ns::Value(120));
        customer->setValidate_info(1);
        customer->setDataOriginType(1);
        return customer;
    }
    static std::shared_ptr<Customer> localCustomer(const std::string& code) {
        auto customer = Customer::initWithCustomer(code);
        if (customer) customer->setMainClub("GOLD");
        return customer;
    }

    // A new stand-alone search in a navigation controller in a new window of that skin and form.
    std::shared_ptr<CustomerSearchViewController> showSearch(
        const char* skin = testsupport::kScreenSkins[0],
        const testsupport::ScreenForm& form = testsupport::kScreenForms[1]) {
        screens.openWindow(skin, form);
        auto shown = ZOVViewController::newFromXib<CustomerSearchViewController>();
        search = shown;
        screen = shown;
        screens.showInWindow(ZOVNavigationController::createWithRoot(shown));
        screens.window->layoutIfNeeded();
        ui::EventInjector::wait(1);
        screens.pump();
        return shown;
    }
    // A new search embedded in a form (the customer field): it hands the picked customer to the form.
    std::shared_ptr<CustomerSearchMainViewController> showEmbedded(const std::shared_ptr<PickRecorder>& form,
                                                                   bool withCreation, bool selectUnique) {
        screens.openWindow(testsupport::kScreenSkins[0], testsupport::kScreenForms[1]);
        auto shown = ZOVViewController::newFromXib<CustomerSearchMainViewController>();
        shown->setOpenedInEditViewController(true);
        shown->setCustomerSearchDelegate(form);
        shown->setOpenForSelectAndAddCustomer(withCreation);
        shown->setSelectUniqueCustomerFromSearchResults(selectUnique);
        screen = shown;
        screens.showInWindow(ZOVNavigationController::createWithRoot(shown));
        screens.window->layoutIfNeeded();
        ui::EventInjector::wait(1);
        screens.pump();
        return shown;
    }
    // The list shows these customers, as a search delivers them.
    void showList(const std::vector<std::shared_ptr<Customer>>& customers) {
        ns::Array rows;
        for (const auto& customer : customers) rows.push_back(ns::Value(customer));
        screen->searchResultsMutableArray() = rows;
        screen->searchViewCompletedSearchWithResultsFromSender(nullptr, true);
        ui::EventInjector::wait(1);
        screens.pump();
        screens.window->layoutIfNeeded();
    }
    std::shared_ptr<CustomerSearchTableViewCell> rowCell(std::int64_t row) {
        screens.window->layoutIfNeeded();
        auto table = screen->searchResultsTableView();
        return table ? std::dynamic_pointer_cast<CustomerSearchTableViewCell>(
                           table->cellForRowAtIndexPath(ns::IndexPath::forRow(row, 0)))
                     : nullptr;
    }
    // Taps the middle of the row's name.
    void tapRow(std::int64_t row) {
        auto cell = rowCell(row);
        ASSERT_TRUE(cell) << row;
        auto name = cell->firstNameDataLabel();
        driver.tap(name ? std::static_pointer_cast<ui::View>(name) : std::static_pointer_cast<ui::View>(cell));
    }
    // Swipes the row to the left, as a person opens its buttons.
    void swipeOpen(std::int64_t row) {
        driver.settle();
        auto cell = rowCell(row);
        ASSERT_TRUE(cell) << row;
        const ui::Rect frame = cell->convertRectToView(cell->bounds(), nullptr);
        const double y = frame.origin.y + frame.size.height / 2;
        const double x = frame.origin.x + frame.size.width - 40;
        ui::EventInjector::drag(*screens.window, {{x, y}, {x - 60, y}, {x - 140, y}, {x - 220, y}}, 0.02);
        ui::EventInjector::wait(1);
        screens.pump();
    }
    // The footer button of the key.
    std::shared_ptr<ModelTableViewCellActionView> footerButton(const std::string& key) {
        auto footer = search->footerButtonView();
        if (!footer) return nullptr;
        for (const auto& view : footer->subviews())
            if (auto button = std::dynamic_pointer_cast<ModelTableViewCellActionView>(view);
                button && button->actionType() == key)
                return button;
        return nullptr;
    }
    void tapFooter(const std::string& key) {
        auto button = footerButton(key);
        ASSERT_TRUE(button) << key;
        driver.tap(button->actionViewButton() ? std::static_pointer_cast<ui::View>(button->actionViewButton())
                                              : std::static_pointer_cast<ui::View>(button));
    }
    // The swipe button of the key on an open row.
    void tapRowButton(std::int64_t row, const std::string& key) {
        auto cell = rowCell(row);
        ASSERT_TRUE(cell);
        for (const auto& button : cell->actionViews())
            if (button->actionType() == key) {
                driver.tap(button->actionViewButton());
                return;
            }
        ADD_FAILURE() << "no button " << key;
    }
    // Waits until the customer page is on top and has appeared; answers it (null when it did not come).
    std::shared_ptr<CustomerContainerViewController> pageShown() {
        std::shared_ptr<CustomerContainerViewController> page;
        waitUntil([&] {
            page = std::dynamic_pointer_cast<CustomerContainerViewController>(topOfNavigation());
            return page && page->isViewControllerVisible();
        });
        return page && page->isViewControllerVisible() ? page : nullptr;
    }
    // Back from the customer page, as its Back button does; waits until the search has appeared again.
    void backToSearch() {
        search->navigationController()->popViewControllerAnimated(false);
        EXPECT_TRUE(waitUntil([&] { return topOfNavigation() == search && search->isViewControllerVisible(); }));
        screens.pump();
    }
    std::shared_ptr<ui::ViewController> topOfNavigation() const {
        auto navigation = search ? search->navigationController() : nullptr;
        return navigation ? navigation->topViewController() : nullptr;
    }

    // The stand-alone search shown, and the search screen shown (stand-alone or embedded).
    std::shared_ptr<CustomerSearchViewController> search;
    std::shared_ptr<CustomerSearchMainViewController> screen;
    testsupport::ScreenWindow screens;
    SearchDriver driver;
};

}  // namespace customersearch
