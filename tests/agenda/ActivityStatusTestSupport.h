// What the tests of the activity status model, the activity view-model and the status badge share: the activity
// types and records they read (an appointment pending, completed, canceled or without start; activities of this
// store and another; campaign rows and their actions), and a stand-in for the appointment screen, which the program
// does not have, registered under its class name for a test.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "AgendaTestSupport.h"
#include "AppTestSupport.h"
#include "ModelDataPicker/ModelDataPickerObject.h"
#include "ScreenForms.h"
#include "SetupClasses/GeneralAppSettingsPlist.h"
#include "SetupClasses/SettingsInsideApplicationPlist.h"
#include "TestContainer.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVViewController.h"
#include "customers/edit/CustomerActivityScreensInterface.h"
#include "ns/Bundle.h"
#include "ns/PropertyList.h"
#include "ns/RunLoop.h"
#include "records/Agd.h"
#include "records/AppImageGroups.h"
#include "records/At.h"
#include "records/CampaignActivity.h"
#include "records/CampaignTranDetail.h"
#include "records/CustomerModules.h"
#include "records/RecordValues.h"
#include "ui/Device.h"

namespace activitystatustest {

// What the appointment stand-in was given, in order ("agd 5", "activity APP", "campaign 7", "action CALL",
// "present").
inline std::vector<std::string>& appointmentLog() {
    static std::vector<std::string> log;
    return log;
}

class AppointmentStandIn : public ZOVViewController, public CustomerAppointmentScreenInterface {
public:
    void setListCustomer(const std::shared_ptr<Customer>&) override { appointmentLog().push_back("list customer"); }
    void setCustomerCode(const std::string& code) override { appointmentLog().push_back("customer " + code); }
    void setCustomerAgd(const std::shared_ptr<Agd>& agd) override {
        appointmentLog().push_back("agd " + (agd ? textOf(agd->codeid()) : std::string("none")));
    }
    void setActivityCode(const std::string& code) override { appointmentLog().push_back("activity " + code); }
    void setCampaignModel(const std::shared_ptr<NEBOrmModel>& row) override {
        appointmentLog().push_back("campaign " + (row ? textOf(row->valueForKey("map")) : std::string("none")));
    }
    void setCampaignActivity(const std::shared_ptr<CampaignActivity>& action) override {
        appointmentLog().push_back("action " + (action ? textOf(action->activity()) : std::string("none")));
    }
    void presentFromViewController(const std::shared_ptr<ui::ViewController>& from) override {
        appointmentLog().push_back(from ? "present" : "present nowhere");
    }
    const ns::Class& objectClass() const override { return staticClass(); }
    static const ns::Class& staticClass() {
        static const ns::Class cls(CustomerAppointmentScreenInterface::kClassName, &ZOVViewController::staticClass(),
                                   [] { return ZOVViewController::create<AppointmentStandIn>(); });
        return cls;
    }
};

// Activity types beside the shared ones (APP appointment, FUT future call, CALL call of type 2, SALE visit of group
// 4): a visit (type 1) outside the appointments, and a gift exchange (type 8).
inline void insertStatusActivityTypes() {
    apptest::insertActivityTypes();
    apptest::rawExecute(
        "INSERT INTO activity (code, descr, type, type_group, view_list, view_data) VALUES "
        "('VISIT', 'Store visit', 1, 2, 1, 1), ('GIFT', 'Gift exchange', 8, 3, 1, 1)");
}

// An activity row of the store; finished when a finish link or a cancel mark is given.
struct AtRow {
    long long atid;
    std::string activity{"APP"};
    std::string store{"S1"};
    int canceled{0};
    std::optional<int> contactWay{};
    std::string customer{"C1"};
};

inline void insertAt(const AtRow& r) {
    apptest::rawExecute(
        "INSERT INTO at (atid, pda, store, customer, club, activity, action, start, finish, iscanceled, contact_way, "
        "rel_linenum, curuser) VALUES (" +
        std::to_string(r.atid) + ", 'PDA-A1', '" + r.store + "', '" + r.customer + "', 'GOLD', '" + r.activity +
        "', 'A1', '2025-03-10 10:00:00', '2025-03-10 10:30:00', " + std::to_string(r.canceled) + ", " +
        (r.contactWay ? std::to_string(*r.contactWay) : std::string("NULL")) + ", 1, 'U1')");
}

// An appointment: its start activity, and a finish activity when finishContactWay or finished is given.
inline std::shared_ptr<Agd> appointment(long long id, int canceled = 0, bool finished = false,
                                        std::optional<int> finishContactWay = std::nullopt,
                                        const std::string& customer = "C1", bool withStart = true,
                                        const std::string& activityCode = "APP") {
    if (withStart) insertAt({id, activityCode, "S1", canceled, std::nullopt, customer});
    std::string finish = "NULL, NULL";
    if (finished) {
        insertAt({id + 1000, activityCode, "S1", 0, finishContactWay, customer});
        finish = std::to_string(id + 1000) + ", 'PDA-A1'";
    }
    apptest::rawExecute(
        "INSERT INTO agd (codeid, pda, store, insdate, start_atid, finish_atid, finish_pda, iuser) "
        "VALUES (" +
        std::to_string(id) + ", 'PDA-A1', 'S1', '2025-03-10 00:00:00', " + std::to_string(id) + ", " + finish +
        ", 'U1')");
    return Agd::initWithCodeid(id, "PDA-A1");
}

inline std::shared_ptr<At> activity(const AtRow& r) {
    insertAt(r);
    return At::initWithAtid(r.atid, "PDA-A1");
}

// A campaign line with its status (none: empty) and contact way.
inline std::shared_ptr<CampaignTranDetail> campaignRow(std::optional<int> status, std::optional<int> contactWay = {}) {
    auto row = std::make_shared<CampaignTranDetail>();
    row->setMap(ns::Value(7));
    row->setPda("PDA-A1");
    row->setCustomer("C1");
    row->setClub("GOLD");
    if (status) row->setStatus(ns::Value(*status));
    if (contactWay) row->setContact_way(ns::Value(*contactWay));
    return row;
}

// A campaign action: the activity it records, its new status and its contact way (none: empty).
inline std::shared_ptr<CampaignActivity> campaignAction(const std::string& activity, int status,
                                                        std::optional<int> contactWay) {
    auto action = std::make_shared<CampaignActivity>();
    action->setCampaign("SPRING");
    action->setActivity(activity);
    action->setStatus(ns::Value(status));
    if (contactWay) action->setContact_way(ns::Value(*contactWay));
    return action;
}

// The codes of a list of entries, in order.
inline std::vector<std::int64_t> codesOf(const std::vector<ModelDataPickerObject::Ptr>& entries) {
    std::vector<std::int64_t> codes;
    for (const auto& e : entries) codes.push_back(e && e->codeid() ? *e->codeid() : -1);
    return codes;
}

// The modal container presented over the screen, and the screen it holds (null when none).
inline std::shared_ptr<ZOVViewController> presentedInContainer(const std::shared_ptr<ui::ViewController>& from) {
    auto container = std::dynamic_pointer_cast<TopContainerViewController>(from->presentedViewController());
    return container ? std::dynamic_pointer_cast<ZOVViewController>(container->containerZOVViewController()) : nullptr;
}

// Pumps the main loop until the screen presents something: a presentation behind the progress indicator passes
// through a background queue first, which on a loaded machine takes a while. Gives up after half a minute.
inline std::shared_ptr<ui::ViewController> waitForPresented(const std::shared_ptr<ui::ViewController>& from) {
    const auto start = std::chrono::steady_clock::now();
    ns::RunLoop::main().runUntilIdle();
    while (!from->presentedViewController() && std::chrono::steady_clock::now() - start < std::chrono::seconds(30)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ns::RunLoop::main().runUntilIdle();
    }
    return from->presentedViewController();
}

// Closes the modal container presented over the screen, if any, as its close button does.
inline void closeContainer(const std::shared_ptr<ui::ViewController>& from) {
    if (auto container = std::dynamic_pointer_cast<TopContainerViewController>(from->presentedViewController()))
        container->dismissWithReturnedObject(nullptr, false);
}

// Makes the customer modules of the test bundle's general settings those the menu asks for: sales, appointments
// and calls, and the customer's profile; the kept lists are dropped so that they are read again.
inline ns::Value moduleEntry(const std::vector<std::string>& ids) {
    ns::Value list = ns::Value::array({});
    for (const std::string& id : ids)
        list.mutableArray().push_back(ns::Value{{"active", ns::Value(true)}, {"moduleID", ns::Value(id)}});
    return ns::Value{{"active", ns::Value(!ids.empty())}, {"SubModules", list}};
}
inline void useCustomerModules(const std::vector<std::string>& actions) {
    const std::string file = ns::Bundle::main()->bundlePath() + "/GeneralAppSettings.plist";
    std::optional<ns::Value> read = ns::PropertyList::readFile(file);
    ns::Value root = read && read->isDictionary() ? *read : ns::Value(ns::Dictionary{});
    ns::Value section = root.objectForKey(ns::Value("DEFAULT"));
    if (!section.isDictionary()) section = ns::Value(ns::Dictionary{});
    ns::Value customers{{"TransactionModule", moduleEntry({"transactionSalesID"})},
                        {"ActionModule", moduleEntry(actions)},
                        {"ProfileModule", moduleEntry({"customerProfileInfoID"})}};
    section.mutableDictionary().insert_or_assign(ns::Value("Customers"), customers);
    root.mutableDictionary().insert_or_assign(ns::Value("DEFAULT"), section);
    std::filesystem::remove(file);
    testsupport::writePlist(file, root);
    GeneralAppSettingsPlist::resetCacheForTesting();
    CustomerModules::resetForTesting();
}

// The records' fixture of these tests: the activity types, two stores (S1 the session's), the customer C1, the
// appointment stand-in registered, and a window in which a plain screen can be shown for the choices to present
// from; its pictures go to build/screens/<area>/.
class ActivityRecordsTest : public apptest::AppRecordsTest {
protected:
    explicit ActivityRecordsTest(const std::string& area) : screens(area) {}
    void SetUp() override {
        AppRecordsTest::SetUp();
        // The records' bundle holds the database settings only: the badge and the menus also need the skins, the
        // pictures and the string files of the application's bundle.
        const std::filesystem::path bundle = ns::Bundle::main()->bundlePath();
        for (const char* resource : {"Colors-Skin.plist", "Fonts-Skin.plist", "Fonts.plist", "FontNames.plist",
                                     "ZV-Images.bundle", "ZVDark-Images.bundle", "en.lproj", "el.lproj",
                                     "SettingsInsideApplication.plist", "MenuPropertyList.plist"})
            std::filesystem::create_symlink(std::filesystem::path(ORVAN_RESOURCES_DIR) / resource, bundle / resource);
        SettingsInsideApplicationPlist::resetCacheForTesting();
        AppImageGroups::install();
        testsupport::selectLanguage("en");
        insertStatusActivityTypes();
        apptest::rawExecute("INSERT INTO store (code, descr) VALUES ('S1', 'Centre'), ('S2', 'Harbour')");
        apptest::rawExecute("INSERT INTO customer (code, lname, active) VALUES ('C1', 'Papadopoulou', 1)");
        withoutStandIn = ns::Class::registrations();
        AppointmentStandIn::staticClass().registerUnderItsName();
        appointmentLog().clear();
    }
    void TearDown() override {
        screens.TearDown();
        AppRecordsTest::TearDown();
        GeneralAppSettingsPlist::resetCacheForTesting();
        CustomerModules::resetForTesting();
    }
    // A plain screen shown in a window of the form, from which the choices present.
    std::shared_ptr<ZOVViewController> showHost(const testsupport::ScreenForm& form) {
        screens.openWindow("ZV", form);
        auto host = ZOVViewController::create<ZOVViewController>();
        screens.showInWindow(host);
        return host;
    }
    static void useDevice(bool phone) {
        ui::Device::currentDevice()->setUserInterfaceIdiom(phone ? ui::UserInterfaceIdiom::Phone
                                                                 : ui::UserInterfaceIdiom::Pad);
    }
    static std::vector<std::string> textsOf(const std::vector<ModelDataPickerObject::Ptr>& entries) {
        std::vector<std::string> out;
        for (const auto& e : entries) out.push_back(e->translationKey().empty() ? e->descr() : e->translationKey());
        return out;
    }

    testsupport::ScreenWindow screens;
    ns::Class::Registrations withoutStandIn;
};

}  // namespace activitystatustest
