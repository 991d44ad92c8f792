// The road to the customer address form's map panel in the shipped program on a tablet, against the development web
// service as `make run` starts it (its maps paths included): Customers -> a demo customer's page -> the customer form
// -> the address -> the map panel, where a typed demo address is found through the service, chosen (placed on the
// map, validated on the map), then moved by its marker and confirmed with Validate. The form opens on the customer's
// stored address.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "EditTableViewController/EditTableViewCell.h"
#include "EditTableViewController/EditTableViewItem.h"
#include "CustomerPageRoads.h"
#include "ProgramDriver.h"
#include "ProgramRoads.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVProgressHUD.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVTextField.h"
#include "ZOVClasses/ZOVTextView.h"
#include "customers/edit/CustomerAddressViewController.h"
#include "customers/edit/CustomerEditViewController.h"
#include "customers/page/CustomerClubInfoViewController.h"
#include "customers/page/CustomerContainerViewController.h"
#include "customers/profile/CustomerProfileDetailsViewController.h"
#include "customers/search/CustomerSearchViewController.h"
#include "criteria/ModelSearchView.h"
#include "ns/UserDefaults.h"
#include "records/Customer.h"
#include "ui/Label.h"
#include "ui/MapView.h"
#include "ui/TableViewCell.h"
#include "utilities/GoogleGeocodingApi.h"
#include "utilities/GoogleMapViewController.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

using programtest::Person;

// A demo customer of the store.
constexpr const char* kCustomer = "C00005";

class MapRoadProgramTest : public programtest::RoadTest<::testing::Test> {
protected:
    MapRoadProgramTest() : RoadTest(std::string(ORVAN_SCREENS_DIR) + "/road") {}

    static devserver::DemoLogin storeLogin() {
        for (const devserver::DemoLogin& login : devserver::DemoData::logins())
            if (login.store == "ST01") return login;
        return {};
    }
    // The address form's field of the column, emptied and typed into.
    static void retype(CustomerAddressViewController& address, const std::string& column, const std::string& text) {
        auto item = address.getItemForColumn(column);
        ASSERT_TRUE(item) << column;
        std::shared_ptr<ZOVTextField> field;
        for (const auto& visible : address.addressTableView()->visibleCells()) {
            auto cell = std::dynamic_pointer_cast<EditTableViewCell>(visible);
            if (!cell) continue;
            if (cell->editTableViewItem() == item) field = cell->editTextField();
            for (const auto& sub : cell->childEditTableViewCellMutableArray())
                if (sub->editTableViewItem() == item) field = sub->editTextField();
        }
        ASSERT_TRUE(field) << column << " is on screen";
        Person::tapView(field);
        while (!field->text().empty()) ui::EventInjector::deleteBackward();
        ASSERT_TRUE(ui::EventInjector::typeText(text));
        Person::settle(0.3);
    }
    // The text a row of the address form shows, from its text field or text view.
    static std::string shownText(CustomerAddressViewController& address, const char* column) {
        auto row = Person::formRowOf(address, column);
        if (!row) return {};
        if (auto field = row->editTextField()) return field->text();
        if (auto text = row->editTextView()) return text->text();
        return {};
    }
    // The panel's search answered and the progress indicator gone.
    static void waitForPanel(GoogleMapViewController& map) {
        EXPECT_TRUE(Person::waitFor([&] { return !map.isSearching(); }, 60));
        EXPECT_TRUE(Person::waitFor([] { return !ZOVProgressHUD::sharedView()->overlayView()->superview(); }, 10));
        Person::settle();
    }
    static std::int64_t state(CustomerAddressViewController& address) {
        const ns::Value v = address.validate_address();
        return v.isNumber() ? v.integerValue() : -100;
    }
};

}  // namespace

TEST_F(MapRoadProgramTest, TheAddressFormsMapPanelFindsPlacesAndValidatesADemoAddress) {
    const devserver::DemoLogin demo = storeLogin();
    ASSERT_FALSE(demo.user.empty());
    const std::string mapsAddress = program.central()->baseUrl();
    programtest::ProgramOptions options;
    options.device = "tablet";
    // As `make run` starts it: the look-ups go to the development web service (--maps-server).
    options.makeHost = [mapsAddress](const AppStartOptions& parsed, std::function<void()> script) {
        ns::UserDefaults::standard().setObject(ns::Value(mapsAddress), GoogleGeocodingApi::kServiceUrlSetting);
        return std::make_unique<programtest::ScriptedHost>(parsed, std::move(script));
    };
    program.start(options, [&] {
        auto main = Person::startShift(Person::logIn(demo), demo);
        ASSERT_TRUE(main) << Person::alertText();
        Person::settle();
        auto search = programtest::Roads::waitForScreen<CustomerSearchViewController>();
        ASSERT_TRUE(search) << "Customers is the first screen";

        // The customer found and the page opened, its validity mark opening the customer form.
        ASSERT_TRUE(Person::waitFor(
            [&] { return deviceCount("SELECT count(*) FROM customer WHERE code = '" + std::string(kCustomer) + "'") > 0; },
            60));
        auto page = customerroads::openCustomer(*search, kCustomer);
        ASSERT_TRUE(page) << Person::alertText();
        // The profile's edit button opens the customer form of the details section.
        std::shared_ptr<CustomerProfileDetailsViewController> profile;
        ASSERT_TRUE(Person::waitFor(
            [&] {
                profile = findScreen<CustomerProfileDetailsViewController>(page);
                return profile && profile->editButton() && profile->editButton()->window();
            },
            30))
            << "the profile offers its edit button";
        Person::settle();
        Person::tapView(profile->editButton());
        std::shared_ptr<CustomerEditViewController> form;
        ASSERT_TRUE(Person::waitFor(
            [&] { return (form = findScreen<CustomerEditViewController>(Person::window()->rootViewController())) != nullptr; },
            30));
        Person::settle();

        // The address row opens the address form with its map panel.
        EXPECT_FALSE(form->isForValidatingInfo());
        auto addressRow = Person::formRowOf(*form, "fullAddress");
        ASSERT_TRUE(addressRow) << "the form shows the address row";
        Person::tapView(addressRow->editTextView() ? std::static_pointer_cast<ui::View>(addressRow->editTextView())
                                                   : std::static_pointer_cast<ui::View>(addressRow));
        std::shared_ptr<CustomerAddressViewController> address;
        ASSERT_TRUE(Person::waitFor(
            [&] { return (address = findScreen<CustomerAddressViewController>(Person::window()->rootViewController())) != nullptr; },
            20))
            << "the address form is on screen";
        Person::settle();
        auto map = std::dynamic_pointer_cast<GoogleMapViewController>(address->mapViewController().screen);
        ASSERT_TRUE(map) << "the address form embeds the map panel";
        waitForPanel(*map);

        // The demo customer's stored address is what the form shows: its country and street.
        EXPECT_EQ(address->readValueForColumnName("country").stringValue(), "GR");
        EXPECT_EQ(shownText(*address, "country"), "Greece") << "the address form shows the stored country, in English";
        EXPECT_EQ(address->readValueForColumnName("address").stringValue(),
                  deviceText("SELECT address FROM customer WHERE code = '" + std::string(kCustomer) + "'"));
        EXPECT_FALSE(shownText(*address, "address").empty()) << "the address form shows the stored street";

        // A demo street typed over the stored one, searched through the service with the stored zip and city.
        retype(*address, "address", "Ermou");
        retype(*address, "address_nr", "12");
        Person::tapView(map->searchButton());
        waitForPanel(*map);
        ASSERT_FALSE(map->results().empty()) << Person::alertText();
        EXPECT_EQ(map->results()[0]->resultAddress, "Ermou 12, Athina 105 63, Greece");
        const std::string input = program.central()->maps().requests().back().params.at("input");
        EXPECT_EQ(input.rfind("Ermou 12", 0), 0u) << input;
        const std::string city = deviceText("SELECT city FROM customer WHERE code = '" + std::string(kCustomer) + "'");
        EXPECT_FALSE(city.empty());
        EXPECT_NE(input.find(city), std::string::npos) << input;
        shoot("m1-map-panel-places");

        // The first place chosen: resolved, filled into the form, placed on the map and validated on it.
        auto table = map->mapTableView();
        Person::tapView(table->cellForRowAtIndexPath(ns::IndexPath{0, 0}));
        Person::settle();
        EXPECT_EQ(state(*address), 1);
        EXPECT_EQ(address->readValueForColumnName("zip").stringValue(), "105 63");
        EXPECT_EQ(address->readValueForColumnName("latitude").stringValue(), "37.9758324");
        ASSERT_EQ(map->mapView()->markers().size(), 1u);
        shoot("m2-map-panel-placed");

        // The marker moved a little: not valid until Validate confirms it.
        auto view = map->mapView();
        const ui::Point pin =
            view->convertPointToView(view->pointForCoordinate(view->markers()[0]->position()), Person::window().get());
        ui::EventInjector::drag(*Person::window(), {{pin.x, pin.y - 12}, {pin.x + 15, pin.y - 12}, {pin.x + 30, pin.y - 4}});
        Person::settle();
        EXPECT_EQ(state(*address), 2);
        EXPECT_TRUE(map->validateButton()->isEnabled());
        Person::tapView(map->validateButton());
        Person::settle();
        EXPECT_EQ(state(*address), 3);
        shoot("m3-map-panel-validated");
    });
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
