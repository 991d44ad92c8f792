// The map panel inside the customer address form on a tablet, against the development web service: the typed
// address searched and a prediction resolved and chosen (the form's fields filled), long presses on points graded 1
// and 2 (with Yes and with No), a marker drag, Validate, the form's 99, the map's starting point (the record, the
// store, the device's first fix), the service's quota alert and "nothing found" in the list, and the panel drawn in
// both skins.
#include <gtest/gtest.h>

#include "EditTableViewController/EditTableViewCell.h"
#include "EditTableViewController/EditTableViewItem.h"
#include "MapsTestSupport.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVProgressHUD.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVSwitch.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVTextField.h"
#include "ZOVClasses/ZOVView.h"
#include "customers/edit/CustomerAddressViewController.h"
#include "records/Customer.h"
#include "ui/LocationManager.h"
#include "ui/MapView.h"
#include "utilities/GoogleMapTableViewCell.h"
#include "utilities/GoogleMapViewController.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace mapstest;
using devserver::Fault;
using devserver::FaultMode;
using devserver::FaultScope;
using ns::Value;

namespace {

constexpr ui::MapCoordinate kAthinas8{37.9770, 23.7268};
constexpr ui::MapCoordinate kErmou40{37.9765, 23.7262};

class MapPanelTest : public MapsTest {
protected:
    void SetUp() override {
        MapsTest::SetUp();
        ui::LocationManager::resetForTesting();
    }
    void TearDown() override {
        MapsTest::TearDown();
        ui::LocationManager::resetForTesting();
    }

    std::shared_ptr<Customer> customer(bool coordinates = false) {
        auto c = std::make_shared<Customer>();
        c->setCode(Value("C1"));
        c->setCountry(Value("GR"));
        c->setArea(Value("Attica"));
        c->setZip(Value("10563"));
        c->setCity(Value("Athens"));
        c->setAddress(Value("Ermou"));
        c->setAddress_nr(Value("12"));
        c->setValidate_address(Value(std::int64_t{0}));
        if (coordinates) {
            c->setLatitude(Value("37.9764"));
            c->setLongitude(Value("23.7281"));
        }
        records.push_back(c);
        return c;
    }
    // The address form of the record on a tablet window with its map panel; the panel's first search ended.
    std::shared_ptr<CustomerAddressViewController> form(const std::shared_ptr<Customer>& record,
                                                        const char* skin = testsupport::kScreenSkins[0]) {
        auto screen = CustomerAddressViewController::newViewController();
        EXPECT_TRUE(screen);
        if (!screen) return nullptr;
        screen->setValueForKey(Value(kClub), "clubCode");
        screen->loadWithModel(record);
        show(skin, testsupport::kScreenForms[1], screen);
        EXPECT_TRUE(panel(*screen)) << "the form embeds the map panel";
        if (auto p = panel(*screen)) waitForPanel(*p);
        return screen;
    }
    static std::shared_ptr<GoogleMapViewController> panel(CustomerAddressViewController& screen) {
        return std::dynamic_pointer_cast<GoogleMapViewController>(screen.mapViewController().screen);
    }
    // The search's answer handled and the progress indicator gone (its overlay takes every touch while up).
    void waitForPanel(GoogleMapViewController& map) {
        EXPECT_TRUE(waitUntil([&] { return !map.isSearching(); }));
        EXPECT_TRUE(waitUntil([] { return !ZOVProgressHUD::sharedView()->overlayView()->superview(); }, 10))
            << "the progress indicator stays up";
        settle();
    }
    std::vector<std::string> listed(GoogleMapViewController& map) {
        std::vector<std::string> out;
        for (const auto& r : map.results()) out.push_back(r->resultAddress);
        return out;
    }
    void tapRow(GoogleMapViewController& map, std::int64_t row) {
        auto table = map.mapTableView();
        table->layoutIfNeeded();
        auto cell = table->cellForRowAtIndexPath(ns::IndexPath{0, row});
        tap(cell);
        settle();
    }
    // A long press at the coordinate, the camera moved there first.
    void longPressAt(GoogleMapViewController& map, ui::MapCoordinate coordinate) {
        auto view = map.mapView();
        view->moveCamera({coordinate, 17});
        const ui::Rect b = view->bounds();
        const ui::Point centre = view->convertPointToView({b.size.width / 2, b.size.height / 2}, screens.window.get());
        ui::EventInjector::longPress(*screens.window, centre);
        waitForPanel(map);
    }
    void answerAlert(const std::string& title) {
        auto alert = shownAlert();
        ASSERT_TRUE(alert) << "no alert";
        for (const auto& action : alert->actions())
            if (action->title() == title) {
                alert->tapAction(action);
                settle();
                return;
            }
        FAIL() << "no action " << title;
    }
    std::string field(CustomerAddressViewController& screen, const char* column) {
        const Value v = screen.readValueForColumnName(column);
        return v.isNull() ? std::string() : v.stringValue();
    }
    std::int64_t state(CustomerAddressViewController& screen) {
        const Value v = screen.validate_address();
        return v.isNumber() ? v.integerValue() : 0;
    }
    const devserver::MapsRequest* lastAutocomplete() {
        auto all = central->maps().requests();
        for (auto it = all.rbegin(); it != all.rend(); ++it)
            if (it->kind == "autocomplete") {
                kept = *it;
                return &kept;
            }
        return nullptr;
    }

    std::vector<std::shared_ptr<ns::Object>> records;
    devserver::MapsRequest kept;
};

}  // namespace

// The form's typed address is searched when the panel opens; a tapped prediction is resolved into its rooftop
// address, which fills the form's fields and coordinates (state 1) and gets the marker with its snippet.
TEST_F(MapPanelTest, TheTypedAddressIsSearchedAndAChosenPredictionFillsTheForm) {
    auto record = customer();
    auto screen = form(record);
    ASSERT_TRUE(screen);
    auto map = panel(*screen);
    ASSERT_TRUE(map);
    auto sent = lastAutocomplete();
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->params.at("input"), "Ermou 12, Attica 10563, Athens");
    EXPECT_EQ(sent->params.at("components"), "country:GR");
    EXPECT_EQ(listed(*map), (std::vector<std::string>{"Ermou 12, Athina 105 63, Greece",
                                                      "Ermou 40, Athina 105 63, Greece"}));
    EXPECT_TRUE(map->validateButton()->isEnabled());

    tapRow(*map, 0);
    EXPECT_EQ(map->results()[0]->resultValidateAddress, 1);
    EXPECT_EQ(field(*screen, "address"), "Ermou");
    EXPECT_EQ(field(*screen, "address_nr"), "12");
    EXPECT_EQ(field(*screen, "city"), "Athina");
    EXPECT_EQ(field(*screen, "zip"), "105 63");
    EXPECT_EQ(field(*screen, "latitude"), "37.9758324");
    EXPECT_EQ(field(*screen, "longitude"), "23.7306715");
    EXPECT_EQ(state(*screen), 1);
    EXPECT_FALSE(map->validateButton()->isEnabled());
    EXPECT_EQ(map->longLatLabel()->text(), "(23.7306715, 37.9758324)");
    EXPECT_EQ(map->longLatLabel()->alpha(), 1);
    auto view = map->mapView();
    ASSERT_EQ(view->markers().size(), 1u);
    EXPECT_EQ(view->markers()[0]->snippet(), "Ermou 12, 105 63 ");
    EXPECT_TRUE(view->markers()[0]->isDraggable());
    EXPECT_NEAR(view->camera().target.latitude, 37.9758324, 1e-9);
    EXPECT_EQ(view->camera().zoom, GoogleMapViewController::kPointZoom);
    // The row shows the resolved address in the valid colour.
    auto row = std::dynamic_pointer_cast<GoogleMapTableViewCell>(
        map->mapTableView()->cellForRowAtIndexPath(ns::IndexPath{0, 0}));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->addressLabel()->text(), "Ermou 12, Athina 105 63, Greece");
    EXPECT_STREQ(GoogleMapTableViewCell::tintNameForResult(row->searchResult().get()),
                 "editAddressValidBackgroundColor");
}

// A street typed with "&", "=", "+" and "#" reaches the service as one input, with the real key; the list is
// searched again from the panel's Search button.
TEST_F(MapPanelTest, AStreetWithQueryCharactersReachesTheServiceAsOneInput) {
    auto record = customer();
    record->setAddress(Value("Ermou & Co=1+2#3"));
    auto screen = form(record);
    ASSERT_TRUE(screen);
    auto map = panel(*screen);
    central->maps().clearRequests();
    tap(map->searchButton());
    waitForPanel(*map);
    auto sent = lastAutocomplete();
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->params.at("input"), "Ermou & Co=1+2#3 12, Attica 10563, Athens");
    EXPECT_EQ(sent->params.at("key"), kMapsKey);
    EXPECT_EQ(sent->params.count("Co"), 0u);
    EXPECT_EQ(sent->status, "OK");
    EXPECT_EQ(map->results().size(), 2u);
}

// The service over its quota: the alert with its message, the list empty; nothing found: the message in the list.
TEST_F(MapPanelTest, TheQuotaAlertAndTheNothingFoundMessage) {
    auto record = customer();
    auto screen = form(record);
    ASSERT_TRUE(screen);
    auto map = panel(*screen);
    Fault fault;
    fault.mode = FaultMode::OverQueryLimit;
    fault.scope = FaultScope::Maps;
    fault.count = 1;
    central->setFault(fault);
    tap(map->searchButton());
    waitForPanel(*map);
    auto alert = shownAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "Error");
    EXPECT_EQ(alert->message(), "OVER_QUERY_LIMIT. You have exceeded your daily request quota for this API.");
    EXPECT_TRUE(map->results().empty());
    dismissAlert();

    record->setAddress(Value("Nowhere Street"));
    tap(map->searchButton());
    waitForPanel(*map);
    EXPECT_FALSE(shownAlert());
    EXPECT_TRUE(map->results().empty());
    auto message = map->mapTableView()->noResultsLabel();
    ASSERT_TRUE(message);
    EXPECT_EQ(message->text(), "No address was found.");
}

// Long presses: a point graded 1 is selected at once; one graded 2 is listed, and choosing it asks: Yes selects
// it with 3, No only moves the map and sends 2.
TEST_F(MapPanelTest, LongPressesGradedOneAndTwoWithYesAndNo) {
    auto record = customer(true);
    auto screen = form(record);
    ASSERT_TRUE(screen);
    auto map = panel(*screen);
    ASSERT_TRUE(map);
    EXPECT_TRUE(map->results().empty()) << "a located record is not searched";

    longPressAt(*map, kAthinas8);
    ASSERT_EQ(listed(*map), (std::vector<std::string>{"Athinas 8, Athina 105 54, Greece"}));
    EXPECT_EQ(field(*screen, "address"), "Athinas");
    EXPECT_EQ(field(*screen, "zip"), "105 54");
    EXPECT_EQ(state(*screen), 1);
    EXPECT_FALSE(map->validateButton()->isEnabled());
    EXPECT_NEAR(map->mapView()->markers().at(0)->position().latitude, 37.977, 1e-9);
    EXPECT_TRUE(central->maps().requests().back().params.at("latlng").starts_with("37.977000,23.726800"));

    const struct {
        const char* answer;
        std::int64_t state;
        const char* street;
    } answers[] = {{"No", 2, "Athinas"}, {"Yes", 3, "Ermou"}};
    for (const auto& a : answers) {
        SCOPED_TRACE(a.answer);
        longPressAt(*map, kErmou40);
        ASSERT_EQ(listed(*map), (std::vector<std::string>{"Ermou 40, Athina 105 63, Greece"}));
        EXPECT_EQ(field(*screen, "address"), a.street == std::string("Ermou") ? "Athinas" : a.street)
            << "listed, not selected";
        tapRow(*map, 0);
        ASSERT_TRUE(shownAlert());
        EXPECT_EQ(shownAlert()->title(), "Address not valid");
        answerAlert(a.answer);
        EXPECT_EQ(state(*screen), a.state);
        EXPECT_EQ(field(*screen, "address"), a.street);
        EXPECT_NEAR(map->mapView()->markers().at(0)->position().longitude, 23.7262, 1e-9);
        EXPECT_EQ(map->validateButton()->isEnabled(), a.state == 2);
    }
}

// Dragging the marker sends the coordinates and 2 on every movement and enables Validate; Validate sends 3; the
// form's 99 only enables the button.
TEST_F(MapPanelTest, MarkerDragValidateAndTheSignal99) {
    auto record = customer(true);
    auto screen = form(record);
    ASSERT_TRUE(screen);
    auto map = panel(*screen);
    auto view = map->mapView();
    ASSERT_EQ(view->markers().size(), 1u) << "the record's coordinates are shown";
    EXPECT_EQ(map->longLatLabel()->text(), "(23.7281, 37.9764)");
    const ui::Point pin = view->convertPointToView(view->pointForCoordinate(view->markers()[0]->position()),
                                                   screens.window.get());
    ui::EventInjector::drag(*screens.window, {{pin.x, pin.y - 12}, {pin.x + 20, pin.y - 12}, {pin.x + 60, pin.y + 8}});
    settle();
    const ui::MapCoordinate moved = view->markers()[0]->position();
    EXPECT_EQ(field(*screen, "latitude"), Value(moved.latitude).stringValue());
    EXPECT_EQ(field(*screen, "longitude"), Value(moved.longitude).stringValue());
    EXPECT_GT(moved.longitude, 23.7281);
    EXPECT_EQ(state(*screen), 2);
    EXPECT_TRUE(map->validateButton()->isEnabled());
    EXPECT_FALSE(map->didBeginDragMarker());

    tap(map->validateButton());
    EXPECT_EQ(state(*screen), 3);
    EXPECT_EQ(map->validateAddress(), Value(std::int64_t{3}));
    EXPECT_FALSE(map->validateButton()->isEnabled());

    map->googleMapViewControllerDidApplyValidateAddress(nullptr, Value(std::int64_t{99}));
    EXPECT_TRUE(map->validateButton()->isEnabled());
    EXPECT_EQ(map->validateAddress(), Value(std::int64_t{3}));

    // The map type switch: off is the satellite map.
    auto sw = map->mapViewSwitch();
    tap(sw);
    EXPECT_EQ(view->mapType(), sw->isOn() ? ui::MapType::Normal : ui::MapType::Satellite);
    EXPECT_FALSE(sw->isOn());
}

// Without a delegate, moving the marker and validating change only the panel; the snippet of a street without a
// number continues with ", " after the street's blank.
TEST_F(MapPanelTest, WithoutADelegateOnlyThePanelChanges) {
    auto record = customer(true);
    auto screen = form(record);
    ASSERT_TRUE(screen);
    auto map = panel(*screen);
    map->setDelegate({});
    EXPECT_FALSE(map->shouldApplyValuesToDelegate());
    tap(map->validateButton());  // disabled: nothing
    map->applyValidateAddress(Value(std::int64_t{2}));
    tap(map->validateButton());
    EXPECT_EQ(map->validateAddress(), Value(std::int64_t{3}));
    EXPECT_EQ(state(*screen), 0);

    GoogleGeocodingApi r;
    const struct {
        const char* street;
        const char* number;
        const char* region;
        const char* zip;
        const char* snippet;
    } cases[] = {{"Oxford Street", "", "", "", "Oxford Street , "},
                 {"Ermou", "12", "Attica", "105 63", "Ermou 12, Attica 105 63 "},
                 {"", "12", "Attica", "", "Attica "}};
    for (const auto& c : cases) {
        r.setStreet(c.street);
        r.setStreetNumber(c.number);
        r.setRegion(c.region);
        r.setZipCode(c.zip);
        EXPECT_EQ(GoogleMapViewController::snippetForResult(r), c.snippet);
    }
}

// Where the map starts: the record's coordinates, else the store's, else the device's first fix (later fixes do
// not move it).
TEST_F(MapPanelTest, TheMapStartsAtTheRecordTheStoreOrTheFirstFix) {
    customertest::rawExecute("UPDATE store SET latitude = '37.9420', longitude = '23.6465' WHERE code = 'S1'");
    NEBOrmClass::uncacheAllModelsDictionary();
    auto record = customer(true);
    record->setAddress(Value());
    auto screen = form(record);
    ASSERT_TRUE(screen);
    EXPECT_NEAR(panel(*screen)->mapView()->camera().target.latitude, 37.9764, 1e-9);

    auto bare = customer();
    bare->setAddress(Value());
    screen = form(bare);
    ASSERT_TRUE(screen);
    EXPECT_NEAR(panel(*screen)->mapView()->camera().target.latitude, 37.9420, 1e-9);
    EXPECT_FALSE(panel(*screen)->locationManager());

    customertest::rawExecute("UPDATE store SET latitude = NULL, longitude = NULL WHERE code = 'S1'");
    NEBOrmClass::uncacheAllModelsDictionary();
    auto unplaced = customer();
    unplaced->setAddress(Value());
    screen = form(unplaced);
    ASSERT_TRUE(screen);
    auto map = panel(*screen);
    ASSERT_TRUE(map->locationManager());
    EXPECT_TRUE(map->shouldShowCurrentLocation());
    EXPECT_EQ(ui::LocationManager::authorizationStatus(), ui::LocationAuthorizationStatus::AuthorizedWhenInUse);
    ui::LocationManager::deliverLocationFix({40.6401, 22.9444});
    settle();  // the fix arrives and the camera sets off
    settle();
    EXPECT_NEAR(map->mapView()->camera().target.latitude, 40.6401, 1e-9);
    EXPECT_FALSE(map->shouldShowCurrentLocation());
    ui::LocationManager::deliverLocationFix({35.3387, 25.1442});
    settle();
    EXPECT_NEAR(map->mapView()->camera().target.latitude, 40.6401, 1e-9);
}

// The panel under the form's fields on a tablet, in both skins: the found places (one chosen), the marker, the
// coordinates and the buttons; a prediction whose look-up failed struck through.
TEST_F(MapPanelTest, ThePanelInBothSkinsOnATablet) {
    for (const char* skin : testsupport::kScreenSkins) {
        SCOPED_TRACE(skin);
        central->maps().clearRequests();
        screens.openWindow(skin, testsupport::kScreenForms[1]);
        auto screen = form(customer(), skin);
        ASSERT_TRUE(screen);
        auto map = panel(*screen);
        ASSERT_EQ(map->results().size(), 2u);
        // The second prediction's look-up fails: struck through and left in the list.
        Fault fault;
        fault.mode = FaultMode::Http500;
        fault.scope = FaultScope::Maps;
        fault.count = 1;
        central->setFault(fault);
        tapRow(*map, 1);
        EXPECT_EQ(map->results()[1]->resultValidateAddress, -1);
        tapRow(*map, 0);
        const std::string name = std::string(skin) + "-tablet-map-panel";
        const auto report = screens.shoot(name);
        EXPECT_TRUE(report.isClean()) << report.summary();
    }
    screens.writeFindings();
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
