// What the customer page's tests share: the customer form's fixture (a local database with a store whose customer
// languages are "el,en", the user "U1", the skins, string files and images of the bundle) with the shipped menu list
// read as the demo company reads it, stand-ins registered under the class names of the customer page's pages
// (profile details, transactions, activity: each records the customers it is handed and what the header tells
// it), the customer modules' settings with the document and activity types behind them, four clubs of the user and
// two customers: "C1" Maria Papadopoulou in GOLD and SILVER, "C2" John Smith in GOLD.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CustomerEditTestSupport.h"
#include "GeneralClasses/GlobalMethods.h"
#include "Menu/MenuPropertyList.h"
#include "PageMenu/PageMenuViewController.h"
#include "ZOVClasses/ZOVLabel.h"
#include "customers/page/CustomerClubInfoViewController.h"
#include "customers/page/CustomerContainerViewController.h"
#include "customers/page/CustomerPageMenuViewController.h"
#include "customers/page/ZOVCustomerViewController.h"
#include "ns/RunLoop.h"
#include "shell/AppSettings.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"

namespace customerpage {

// A page of the customer page as the profile's screens will be: it shows a heading and records what it is handed
// and what the header tells it.
class RecordingPage : public ZOVCustomerViewController, public CustomerClubInfoViewControllerDelegate {
public:
    std::vector<std::string> codesHanded;
    std::vector<bool> sameFlags;
    std::vector<std::optional<std::string>> clubsHeard;
    std::vector<bool> clubsHeardOnMainThread;
    int refreshesHeard{0};
    int refreshesHeardOffMainThread{0};

    void setCustomer(const std::shared_ptr<Customer>& customer) override {
        ZOVCustomerViewController::setCustomer(customer);
        codesHanded.push_back(customer && customer->code().isString() ? customer->code().stringValue() : "");
        sameFlags.push_back(isSameCustomer());
    }
    void didCustomerSelectedClubChanged(const std::optional<std::string>& club) override {
        clubsHeard.push_back(club);
        clubsHeardOnMainThread.push_back(ns::isMainThread());
    }
    void didCustomerSynchroTableDbupddateChanged() override {
        ++refreshesHeard;
        if (!ns::isMainThread()) ++refreshesHeardOffMainThread;
    }
    virtual std::string heading() const = 0;

protected:
    void viewDidLoad() override {
        ZOVCustomerViewController::viewDidLoad();
        auto label = ui::View::create<ZOVLabel>();
        label->setText(heading());
        label->setTextAlignment(ui::TextAlignment::Center);
        label->setTranslatesAutoresizingMaskIntoConstraints(false);
        view()->addSubview(label);
        ui::LayoutConstraint::activateConstraints({
            label->centerXAnchor().constraintEqualToAnchor(view()->centerXAnchor()),
            label->centerYAnchor().constraintEqualToAnchor(view()->centerYAnchor()),
        });
    }
};

inline constexpr char kDetailsPageName[] = "CustomerProfileDetailsViewController";
inline constexpr char kTransactionsPageName[] = "CustomerProfileTransactionsViewController";
inline constexpr char kActivityPageName[] = "CustomerProfileActivityViewController";

template <const char* kName>
class StandInPage : public RecordingPage {
public:
    std::string heading() const override {
        if (kName == kDetailsPageName) return "Profile details";
        if (kName == kTransactionsPageName) return "Purchases and returns";
        return "Appointments and calls";
    }
    const ns::Class& objectClass() const override { return staticClass(); }
    static const ns::Class& staticClass() {
        static const ns::Class cls(kName, &ZOVCustomerViewController::staticClass(),
                                   [] { return ZOVViewController::create<StandInPage>(); });
        return cls;
    }
};
using DetailsPage = StandInPage<kDetailsPageName>;
using TransactionsPage = StandInPage<kTransactionsPageName>;
using ActivityPage = StandInPage<kActivityPageName>;

inline void registerPageStandIns() {
    DetailsPage::staticClass().registerUnderItsName();
    TransactionsPage::staticClass().registerUnderItsName();
    ActivityPage::staticClass().registerUnderItsName();
}

// A module entry of the general settings with the given sub-modules switched on.
inline ns::Value moduleEntry(const std::vector<std::string>& subModules) {
    ns::Value list = ns::Value::array({});
    for (const std::string& id : subModules)
        list.mutableArray().push_back(ns::Value{{"active", ns::Value(true)}, {"moduleID", ns::Value(id)}});
    return ns::Value{{"active", ns::Value(!subModules.empty())}, {"SubModules", list}};
}

// Rewrites the customer modules' settings: sales in the transactions module, appointments in the actions module,
// and the profile's information, consultation and recommendation, each when asked; the kept lists are dropped.
struct ModuleSettings {
    bool sales{true};
    bool appointments{true};
    std::vector<std::string> profile{"customerProfileInfoID", "customerProfileConsultationID",
                                     "customerProfilePersonalRecommendationID"};
};
inline void writeCustomerModules(const std::filesystem::path& file, const ModuleSettings& settings) {
    std::optional<ns::Value> list = ns::PropertyList::readFile(file.string());
    ns::Value root = list && list->isDictionary() ? *list : ns::Value(ns::Dictionary{});
    ns::Value section = root.objectForKey(ns::Value("DEFAULT"));
    if (!section.isDictionary()) section = ns::Value(ns::Dictionary{});
    ns::Value customers{
        {"TransactionModule",
         moduleEntry(settings.sales ? std::vector<std::string>{"transactionSalesID"} : std::vector<std::string>{})},
        {"ActionModule", moduleEntry(settings.appointments ? std::vector<std::string>{"actionAppointmentID"}
                                                           : std::vector<std::string>{})},
        {"ProfileModule", moduleEntry(settings.profile)},
    };
    section.mutableDictionary().insert_or_assign(ns::Value("Customers"), customers);
    root.mutableDictionary().insert_or_assign(ns::Value("DEFAULT"), section);
    std::filesystem::remove(file);
    testsupport::writePlist(file.string(), root);
    GeneralAppSettingsPlist::resetCacheForTesting();
    CustomerModules::resetForTesting();
}

// The pages of a customer page, as their stand-ins, and their class names.
inline std::vector<std::shared_ptr<RecordingPage>> pagesOf(CustomerPageMenuViewController& menu) {
    std::vector<std::shared_ptr<RecordingPage>> pages;
    if (auto list = menu.myPageMenuViewController()->viewControllersArray())
        for (const auto& page : *list) pages.push_back(std::dynamic_pointer_cast<RecordingPage>(page));
    return pages;
}
inline std::vector<std::string> classNamesOf(CustomerPageMenuViewController& menu) {
    std::vector<std::string> names;
    if (auto list = menu.myPageMenuViewController()->viewControllersArray())
        for (const auto& page : *list) names.push_back(page->objectClass().name());
    return names;
}

// A copy of the bundle (its links to the shipped resources kept) whose information list has the key set, made the
// main bundle: a bundle's information list is read once per folder. The caches read from the bundle are dropped.
// Answers the copy's folder.
inline std::filesystem::path setBundleInfo(const std::filesystem::path& bundle, const char* key,
                                           const ns::Value& value) {
    static int copies = 0;
    const std::filesystem::path copy =
        std::filesystem::path(testsupport::tempDir()) / ("page-bundle-" + std::to_string(++copies));
    std::filesystem::copy(bundle, copy,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks);
    const std::filesystem::path file = copy / "Info.plist";
    std::optional<ns::Value> info = ns::PropertyList::readFile(file.string());
    ns::Value root = info && info->isDictionary() ? *info : ns::Value(ns::Dictionary{});
    root.mutableDictionary().insert_or_assign(ns::Value(key), value);
    std::filesystem::remove(file);
    testsupport::writePlist(file.string(), root);
    testsupport::useBundle(copy.string());
    MenuPropertyList::resetCacheForTesting();
    AppSettings::resetCacheForTesting();
    GeneralAppSettingsPlist::resetCacheForTesting();
    SettingsInsideApplicationPlist::resetCacheForTesting();
    CustomerModules::resetForTesting();
    return copy;
}

class CustomerPageTest : public customeredit::CustomerEditTest {
protected:
    explicit CustomerPageTest(const std::string& area = "customers-page") : CustomerEditTest(area) {}

    void SetUp() override {
        CustomerEditTest::SetUp();
        bundle = ns::Bundle::main()->bundlePath();
        setInfo("CompanyIdentifier", ns::Value("ORVANDEMO"));
        registerPageStandIns();
        apptest::rawExecute("UPDATE iuser SET clubs = 'GOLD,SILVER,BRONZE,PLATINUM' WHERE code = 'U1'");
        apptest::rawExecute(
            "INSERT INTO club (code, descr, active, autocustcode, cust_param_scenario, list_view_label) VALUES "
            "('SILVER', 'Silver club', 1, 0, 'SC1', 0), ('BRONZE', 'Bronze club', 1, 0, 'SC1', 1), "
            "('PLATINUM', 'Platinum club', 1, 0, 'SC1', 0)");
        apptest::rawExecute(
            "INSERT INTO customer (code, fname, lname, mobile, active, validate_info) VALUES "
            "('C1', 'Maria', 'Papadopoulou', '6941234567', 1, 1), ('C2', 'John', 'Smith', '6947654321', 1, 1)");
        apptest::rawExecute(
            "INSERT INTO club_customer (club, customer, active) VALUES ('GOLD', 'C1', 1), ('SILVER', 'C1', 1), "
            "('GOLD', 'C2', 1)");
        apptest::rawExecute(
            "INSERT INTO document (code, descr, type_group, view_in_app, is_opposite) VALUES "
            "('SAL', 'Sale', 2, 3, 0), ('RET', 'Return', 3, 3, 0)");
        apptest::rawExecute(
            "INSERT INTO activity (code, descr, type, type_group, view_list, view_data) VALUES "
            "('APP', 'Appointment', 1, 1, 1, 1)");
        writeCustomerModules(bundle / "GeneralAppSettings.plist", ModuleSettings{});
        NEBOrmClass::uncacheAllModelsDictionary();
    }
    void TearDown() override {
        CustomerEditTest::TearDown();
        MenuPropertyList::resetCacheForTesting();
        AppSettings::resetCacheForTesting();
        CustomerModules::resetForTesting();
    }

    void setInfo(const char* key, const ns::Value& value) { bundle = setBundleInfo(bundle, key, value); }

    // The stored customer (dataOriginType 2), its main club set as the search screen leaves it.
    static std::shared_ptr<Customer> storedCustomer(const std::string& code, const std::string& mainClub = "GOLD") {
        auto customer = Customer::initWithCustomer(code);
        EXPECT_TRUE(customer) << code;
        if (customer) customer->setMainClub(mainClub);
        return customer;
    }

    // A customer page in a navigation controller of a new window of that skin and form, showing the customer.
    std::shared_ptr<CustomerContainerViewController> showPage(const std::shared_ptr<Customer>& customer,
                                                              const char* skin, const testsupport::ScreenForm& form) {
        screens.openWindow(skin, form);
        auto page = ZOVViewController::newFromStoryboard<CustomerContainerViewController>();
        page->setCustomer(customer);
        auto nav = ZOVNavigationController::createWithRoot(page);
        screens.showInWindow(nav);
        settle();
        return page;
    }
    void settle() {
        ui::EventInjector::wait(1);
        screens.pump();
        screens.window->layoutIfNeeded();
        screens.pump();
    }
    // Runs the main loop until the header's server refreshes have ended.
    void waitForRefreshes(CustomerClubInfoViewController& header) {
        EXPECT_TRUE(ns::RunLoop::main().runUntil([&] { return header.runningServerRefreshes() == 0; }, 30));
        screens.pump();
    }

    std::filesystem::path bundle;
};

}  // namespace customerpage
