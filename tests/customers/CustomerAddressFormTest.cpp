// The address form as store staff use it: its fields in the club's order (a customer without mobile and notes, a
// shipping address with both), the address-validation states as the user types and works the map, the text it
// hands its parent row, the mobile check on leaving, typed text with quotes, brackets and commas kept as typed, and
// its pictures in every validation state, both skins, phone and tablet. The map screen and the address search are
// stand-ins registered under their class names for the test's duration.
#include <gtest/gtest.h>

#include <map>

#include "CustomerAddressTestSupport.h"
#include "EditTableViewController/EditModelDictionary.h"
#include "EditTableViewController/EditTableViewCell.h"
#include "EditTableViewController/EditTableViewItem.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVTextField.h"
#include "ZOVClasses/ZOVView.h"
#include "customers/edit/AddressMapInterfaces.h"
#include "customers/edit/CustomerAddressMoreInfoViewController.h"
#include "customers/edit/CustomerAddressViewController.h"
#include "records/Customer.h"
#include "records/GtShipping.h"
#include "ui/LayoutConstraint.h"
#include "ui/Storyboard.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace customertest;
using ns::Value;
using Item = EditTableViewItem;

namespace {

// The address search of the map's module: criteria in, fields out.
class StandInSearch : public ns::Object, public GoogleGeocodingApiInterface {
public:
    // Criteria and results share this map: the setters fill it when the form searches, and the
    // getters read it when a test plays a map result. "lat" and "lng" have no setter here, so they
    // come from tests that fill the map directly.
    std::map<std::string, std::string> fields;
    void setCountry(const std::string& v) override { fields["country"] = v; }
    void setCity(const std::string& v) override { fields["city"] = v; }
    void setRegion(const std::string& v) override { fields["region"] = v; }
    void setZipCode(const std::string& v) override { fields["zipCode"] = v; }
    void setStreet(const std::string& v) override { fields["street"] = v; }
    void setStreetNumber(const std::string& v) override { fields["streetNumber"] = v; }
    // A missing key reads as "" and is not inserted, so through the getters a result without a
    // street number looks the same as one with an empty number.
    std::string get(const char* key) const {
        auto found = fields.find(key);
        return found == fields.end() ? std::string() : found->second;
    }
    std::string street() const override { return get("street"); }
    std::string streetNumber() const override { return get("streetNumber"); }
    std::string city() const override { return get("city"); }
    std::string region() const override { return get("region"); }
    std::string zipCode() const override { return get("zipCode"); }
    std::string country() const override { return get("country"); }
    std::string resultLatitude() const override { return get("lat"); }
    std::string resultLongitude() const override { return get("lng"); }
};

// The map screen: a plain panel that records what the form asks of it.
class StandInMap : public ZOVViewController, public GoogleMapViewControllerInterface {
public:
    // The map made most recently: the factory in SetUp overwrites it each time, so after a second
    // form is shown it points to that form's map. Being weak, it does not keep a map alive past
    // its form.
    static inline std::weak_ptr<StandInMap> last;
    std::weak_ptr<GoogleMapViewControllerDelegate> delegate;
    // One entry for each search the form asked for, copied from the criteria at that moment, so
    // later changes to the criteria do not alter it.
    std::vector<std::map<std::string, std::string>> searches;
    std::vector<std::shared_ptr<GoogleGeocodingApiInterface>> results;
    std::string latitude, longitude;
    // Written by two calls, the form's applyValidateAddress and the delegate-style call below; the
    // later one wins.
    ns::Value state;
    // Counts calls, so a reset of an already empty list is noticed too.
    int resets = 0;

    void setDelegate(const std::weak_ptr<GoogleMapViewControllerDelegate>& d) override { delegate = d; }
    void applyLatitude(const std::string& lat, const std::string& lng) override {
        latitude = lat;
        longitude = lng;
    }
    void applyValidateAddress(const ns::Value& s) override { state = s; }
    void searchAddressWith(const std::shared_ptr<GoogleGeocodingApiInterface>& criteria) override {
        auto search = std::dynamic_pointer_cast<StandInSearch>(criteria);
        // Criteria of another class are recorded as an empty map, so the number of searches still
        // counts every call.
        searches.push_back(search ? search->fields : std::map<std::string, std::string>{});
    }
    std::vector<std::shared_ptr<GoogleGeocodingApiInterface>> searchResultsMutableArray() const override {
        return results;
    }
    void resetSearchResults() override {
        ++resets;
        results.clear();
    }
    void googleMapViewControllerDidApplyValidateAddress(ns::Object*, const ns::Value& s) override { state = s; }
    void viewDidLoad() override {
        ZOVViewController::viewDidLoad();
        UIViewTheme::applyThemeBackgroundColorName(view(), std::string("editBackgroundColor"));
    }
};

// The parent row's value delegate: what the form hands back.
class ParentRow : public ns::Object, public EditDelegateMethodsValueProtocol {
public:
    // Kept in order of arrival with repeats, so tests can check how many values came back and
    // which column came last.
    std::vector<std::pair<std::string, Value>> applied;
    void editDelegateValueDidApplyValue(ns::Object*, const Value& value, const Value&, const std::string& column,
                                        const std::shared_ptr<ns::Object>&, const std::shared_ptr<Item>&) override {
        applied.emplace_back(column, value);
    }
};

// The keys must be those the getters of StandInSearch ask for, such as "street" or "lat", not the
// form's column names: a result with "address" in place of "street" would read as having no
// street.
std::shared_ptr<StandInSearch> result(std::map<std::string, std::string> fields) {
    auto search = std::make_shared<StandInSearch>();
    search->fields = std::move(fields);
    return search;
}

class CustomerAddressFormTest : public CustomerScreenTest {
protected:
    void SetUp() override {
        CustomerScreenTest::SetUp();
        // The factory runs whenever a map is created by class name and notes the new one in
        // StandInMap::last, which is how a test reaches a map it did not create itself.
        mapClass = std::make_unique<ns::Class>("GoogleMapViewController", &ZOVViewController::staticClass(), [] {
            auto map = ZOVViewController::create<StandInMap>();
            StandInMap::last = map;
            return std::static_pointer_cast<ns::Object>(map);
        });
        searchClass = std::make_unique<ns::Class>("GoogleGeocodingApi", &ns::Class::rootClass(), [] {
            return std::static_pointer_cast<ns::Object>(std::make_shared<StandInSearch>());
        });
    }
    void TearDown() override {
        // The base tears down while both class names are still registered; dropping them
        // afterwards lets the next test's SetUp register the same names again.
        CustomerScreenTest::TearDown();
        mapClass.reset();
        searchClass.reset();
    }

    // state is the validate_address number: 0 not validated, 1 validated on the map, 2 not valid,
    // 3 confirmed by the user. Without coordinates, latitude and longitude stay unset, and a form
    // shown on a tablet then searches the map for the street.
    std::shared_ptr<Customer> customer(Value state = Value(std::int64_t{0}), bool coordinates = false) {
        auto c = std::make_shared<Customer>();
        c->setCode(Value("C1"));
        c->setCountry(Value("GR"));
        c->setArea(Value("Attica"));
        c->setZip(Value("10563"));
        c->setCity(Value("Athens"));
        c->setAddress(Value("Ermou"));
        c->setAddress_nr(Value("12"));
        c->setFreetext1(Value("Second floor"));
        c->setValidate_address(state);
        if (coordinates) {
            c->setLatitude(Value("37.9764"));
            c->setLongitude(Value("23.7281"));
        }
        return c;
    }
    std::shared_ptr<CustomerAddressViewController> form(const std::shared_ptr<ns::Object>& record) {
        records.push_back(record);  // the form holds its record weakly, as the parent owns it
        // The variant follows the window that is open at this moment, so a test that wants the
        // phone form must open a phone window before calling form().
        auto screen = CustomerAddressViewController::newViewController();
        if (!screen) return nullptr;
        // The club code goes in before the record, so it is already there when the form loads its
        // fields, whose order depends on the club.
        screen->setValueForKey(Value(kClub), "clubCode");
        screen->loadWithModel(record);
        return screen;
    }
    // Null when no map was made or the newest one is gone.
    std::shared_ptr<StandInMap> map() const { return StandInMap::last.lock(); }
    // Flattens the rows of the first section into one list, with the second field of a shared row
    // right after the first. A tablet's area and zip on one row therefore list the same as a
    // phone's two rows; whether a row is shared has to be checked through secondEditTableViewItem.
    static std::vector<std::string> visibleColumns(CustomerAddressViewController& screen) {
        std::vector<std::string> columns;
        for (const auto& item : screen.getVisibleItemsArrayForSection(0)) {
            for (auto part = item; part; part = part->secondEditTableViewItem()) columns.push_back(part->columnName());
        }
        return columns;
    }
    // Focuses the field of the column by a tap on its row and types the text after what it holds (cleared first
    // when asked).
    void typeInto(CustomerAddressViewController& screen, const std::string& column, const std::string& text,
                  bool clear = false) {
        // The ASSERTs here leave this helper and not the calling test; GoogleTest allows them only
        // in functions that return void.
        auto item = screen.getItemForColumn(column);
        ASSERT_TRUE(item) << column;
        auto table = screen.addressTableView();
        std::shared_ptr<EditTableViewCell> cell;
        // Searches the cells on screen, so a row scrolled out of view is not found.
        for (const auto& visible : table->visibleCells()) {
            auto edit = std::dynamic_pointer_cast<EditTableViewCell>(visible);
            if (!edit) continue;
            // The second field of a shared row has no table cell of its own, so its parent's cell
            // is taken. On a tablet "address_nr" finds the cell of "address", and the field is
            // then switched to the sub cell's; without that switch the text would land in the
            // street.
            if (edit->editTableViewItem() == item || edit->editTableViewItem() == item->parentEditTableViewItem())
                cell = edit;
        }
        ASSERT_TRUE(cell) << column;
        auto field = cell->editTextField();
        if (item->parentEditTableViewItem()) {
            // The second field of a shared row: its sub cell's.
            for (const auto& sub : cell->childEditTableViewCellMutableArray())
                if (sub->editTableViewItem() == item) field = sub->editTextField();
        }
        ASSERT_TRUE(field) << column;
        // The tap must come first: the key events below name no target and go to the field that
        // has the focus.
        tap(field);
        while (clear && !field->text().empty()) ui::EventInjector::deleteBackward();
        // Empty text types nothing but leaves the field focused, which is how the "same text"
        // cases visit a field without changing it.
        type(text);
    }

    // Grows with each form() and lives as long as the fixture, so a record passed as a temporary,
    // as in form(customer()), outlasts that statement.
    std::vector<std::shared_ptr<ns::Object>> records;
    // Held by pointer so that TearDown can end the registrations at a chosen point instead of
    // waiting for the fixture's destructor.
    std::unique_ptr<ns::Class> mapClass;
    std::unique_ptr<ns::Class> searchClass;
};

}  // namespace

TEST_F(CustomerAddressFormTest, ClubOrderDecidesTheFieldsAndRowsPerDevice) {
    // A tablet: zip shares the area's row and the number the street's; a customer has no mobile or notes.
    auto record = customer();
    auto tablet = form(record);
    ASSERT_TRUE(tablet);
    EXPECT_EQ(tablet->objectClass().name(), "CustomerAddressViewController");
    show(tablet);
    EXPECT_EQ(visibleColumns(*tablet), (std::vector<std::string>{"country", "area", "zip", "city", "address",
                                                                 "address_nr", "address_freetexts"}));
    // The flattened list above cannot show which fields share a row, so the pairs are checked
    // through the items.
    EXPECT_EQ(tablet->getItemForColumn("area")->secondEditTableViewItem()->columnName(), "zip");
    EXPECT_EQ(tablet->getItemForColumn("address")->secondEditTableViewItem()->columnName(), "address_nr");
    EXPECT_TRUE(tablet->getItemForColumn("address")->isRequiredField());
    EXPECT_FALSE(tablet->getItemForColumn("mobile"));
    for (const std::string& hidden : CustomerAddressViewController::hiddenFieldsArray())
        EXPECT_TRUE(tablet->getItemForColumn(hidden)->isHidden()) << hidden;
    EXPECT_EQ(tablet->getItemForColumn("address_freetexts")->getDisplayValue().string(), "Second floor");

    // A phone: the variant without map, every field on a row of its own; a shipping address has its mobile and
    // notes, the mobile at the scenario's order and the notes after the last field.
    auto shipping = std::make_shared<GtShipping>();
    shipping->setCountry(Value("GR"));
    // Despite its name this form is made while the tablet window is still open, so it gets the
    // tablet class; the phone variant is made further down, after the window changes.
    auto phone = form(shipping);
    ASSERT_TRUE(phone);
    EXPECT_EQ(phone->objectClass().name(), "CustomerAddressViewController");  // asked on a tablet
    screens.openWindow(testsupport::kScreenSkins[0], testsupport::kScreenForms[0]);
    auto onPhone = form(shipping);
    ASSERT_TRUE(onPhone);
    EXPECT_EQ(onPhone->objectClass().name(), "CustomerAddressMBViewController");
    show(testsupport::kScreenSkins[0], testsupport::kScreenForms[0], onPhone);
    EXPECT_EQ(visibleColumns(*onPhone),
              (std::vector<std::string>{"country", "area", "zip", "city", "address", "address_nr", "address_freetexts",
                                        "mobile", "notes"}));
    EXPECT_FALSE(onPhone->getItemForColumn("area")->secondEditTableViewItem());
    EXPECT_EQ(onPhone->getItemForColumn("mobile")->itemType(), Item::kItemTypePhone);
    // The notes have no fixed order number here; they are expected directly after the mobile,
    // wherever the club's order puts it.
    EXPECT_EQ(onPhone->getItemForColumn("notes")->order(), onPhone->getItemForColumn("mobile")->order() + 1);
    EXPECT_FALSE(onPhone->mapContainerView());
    // The free-text row sizes itself to its content under the floating caption too.
    const auto moreInfo = onPhone->getItemForColumn("address_freetexts");
    // The item and its index path may both be missing, and the next line dereferences both.
    ASSERT_TRUE(moreInfo && moreInfo->indexPath());
    EXPECT_GT(onPhone->addressTableView()->rectForRowAtIndexPath(*moreInfo->indexPath()).size.height, 40);
    EXPECT_FALSE(onPhone->mapViewController().screen) << "no map on a phone";
}

TEST_F(CustomerAddressFormTest, ValidationStatesFollowTypingPickingAndTheMap) {
    // Each case loads a customer in loadedState, optionally picks a map result, types appended at
    // the end of column and leaves the field. It then compares the state, and whether the map was
    // told to drop its results.
    struct Case {
        const char* name;
        std::int64_t loadedState;
        std::optional<std::map<std::string, std::string>> picked;  // a map result picked first, with its state 1
        const char* column;
        const char* appended;
        std::int64_t expected;
        bool resultsCleared;
    };
    // Typed text is judged against what the state was based on. After picking "Ermou", typing "s"
    // gives "Ermous" and state 2; a result without a number has nothing for a typed "7" to
    // contradict, so state 1 stays. A loaded 3 whose city becomes "Athensa" turns into 2, while a
    // loaded 0 stays 0, because an address that was never validated cannot lose its validation.
    const Case cases[] = {
        {"picked, same text", 0, std::map<std::string, std::string>{{"street", "Ermou"}, {"city", "Athens"}}, "address",
         "", 1, false},
        {"picked, one character more", 0, std::map<std::string, std::string>{{"street", "Ermou"}}, "address", "s", 2,
         true},
        {"picked without number, number typed", 0, std::map<std::string, std::string>{{"street", "Ermou"}},
         "address_nr", "7", 1, false},
        {"loaded validated, same text", 1, std::nullopt, "city", "", 1, false},
        {"loaded confirmed, changed", 3, std::nullopt, "city", "a", 2, true},
        {"loaded not validated never becomes invalid", 0, std::nullopt, "city", "a", 0, false},
        {"loaded invalid stays invalid", 2, std::nullopt, "city", "", 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto record = customer(Value(c.loadedState), true);
        // The original city and street equal those customer() sets, so the record starts out
        // unchanged and a difference comes from the typing.
        record->setOriginalRecordDictionary(std::make_shared<ns::Dictionary>(
            ns::Dictionary{{Value("city"), Value("Athens")}, {Value("address"), Value("Ermou")}}));
        auto screen = form(record);
        show(screen);
        ASSERT_TRUE(map());
        if (c.picked) {
            // Gives the map a list to be cleared, then plays the map's report that the user picked
            // an entry. The state 1 passed along must reach the form before any typing starts.
            map()->results = {result(*c.picked)};
            screen->googleMapViewControllerDidSelectSearchResult(map().get(), result(*c.picked),
                                                                 Value(std::int64_t{1}));
            EXPECT_EQ(screen->validate_address().integerValue(), 1);
        }
        // Taken after loading and picking, so that resets from those steps do not count; just the
        // ones caused by typing do.
        const int resetsBefore = map()->resets;
        typeInto(*screen, c.column, c.appended);
        // The field is left and pending work is run before the state is read, so cases that type
        // nothing also go through the end of editing.
        screen->checkAndHideKeyboard();
        screens.pump();
        EXPECT_EQ(screen->validate_address().integerValue(), c.expected);
        EXPECT_EQ(map()->resets > resetsBefore, c.resultsCleared);
    }

    // Typing back the picked text does not restore the validated state: only picking or confirming does.
    auto record = customer(Value(std::int64_t{0}), true);
    auto screen = form(record);
    show(screen);
    // Unlike the table's results, this one carries an explicit empty street number and coordinates
    // of its own, to show what a pick writes to a record that already holds number 12.
    const auto picked = result({{"street", "Ermou"},
                                {"streetNumber", ""},
                                {"city", "Athens"},
                                {"country", "GR"},
                                {"lat", "37.97"},
                                {"lng", "23.72"}});
    screen->googleMapViewControllerDidSelectSearchResult(map().get(), picked, Value(std::int64_t{1}));
    EXPECT_EQ(record->address_nr(), Value()) << "an empty street number empties the field";
    // The empty number is not remembered as part of the pick, which fits the table's case where a
    // number typed afterwards keeps state 1.
    EXPECT_EQ(screen->lastSelectedSearchResult()->count("address_nr"), 0u);
    // The pick's coordinates replace the customer's own 37.9764.
    EXPECT_EQ(record->latitude().stringValue(), "37.97");
    typeInto(*screen, "address", "x");
    EXPECT_EQ(screen->validate_address().integerValue(), 2);
    // The field still has the focus, so this removes the "x" and turns "Ermoux" back into "Ermou".
    // State 2 was reached while typing, before the field was left.
    ui::EventInjector::deleteBackward();
    screens.pump();
    EXPECT_EQ(record->address().stringValue(), "Ermou");
    EXPECT_EQ(screen->validate_address().integerValue(), 2) << "typing back does not validate again";
    // The map reports that the user confirmed the address, which leads out of state 2 without a
    // new pick.
    screen->googleMapViewControllerDidApplyValidateAddress(map().get(), Value(std::int64_t{3}));
    EXPECT_EQ(screen->validate_address().integerValue(), 3);
    EXPECT_EQ(screen->validateStatusLabel()->text(), "Address confirmed by you");
    EXPECT_EQ(screen->validateStatusImageView()->alpha(), 1);
}

TEST_F(CustomerAddressFormTest, MapShowsSearchesAndReportsCoordinatesToTheParent) {
    // With coordinates: the map shows without a search, the table takes at most 4/9 of the height.
    auto located = form(customer(Value(std::int64_t{1}), true));
    show(located);
    ASSERT_TRUE(map());
    EXPECT_TRUE(map()->searches.empty());
    EXPECT_EQ(map()->latitude, "37.9764");
    EXPECT_TRUE(located->addressTableViewHeightConstraint()->isActive());
    // The half point allows for rounding: a view 900 high lets the table take 400, and up to 400.5
    // passes.
    EXPECT_LE(located->addressTableView()->frame().size.height, located->view()->bounds().size.height * 4 / 9 + 0.5);
    EXPECT_GT(located->mapContainerView()->frame().size.height, 100);

    // Without them and with a street: one search with the typed address.
    auto unlocated = form(customer());
    show(unlocated);
    // From here map() is the second form's map. Checking the size first keeps the index below
    // valid, and exactly one entry also rules out a repeated search.
    ASSERT_EQ(map()->searches.size(), 1u);
    // The criteria use the search's own names: the form's address arrives as "street" and its zip
    // as "zipCode".
    EXPECT_EQ(map()->searches[0].at("street"), "Ermou");
    EXPECT_EQ(map()->searches[0].at("zipCode"), "10563");

    // Dragging the marker changes only the coordinates, and the text for the parent changes with them.
    auto parent = std::make_shared<ParentRow>();
    // The pointer shares ownership with parent but points to its delegate side. It is set after
    // the form is shown, so the values recorded stem from the two map reports below.
    unlocated->setEditValueDelegate(std::shared_ptr<EditDelegateMethodsValueProtocol>(parent, parent.get()));
    const Value before = unlocated->appliedValue();
    unlocated->googleMapViewControllerDidApplyLatitude(map().get(), "37.1", "23.2");
    unlocated->googleMapViewControllerDidApplyValidateAddress(map().get(), Value(std::int64_t{2}));
    EXPECT_NE(unlocated->appliedValue(), before);
    const std::string applied = unlocated->appliedValue().stringValue();
    // The applied text ends with the state, the latitude and the longitude; "2, 37.1, 23.2" is 13
    // characters long.
    EXPECT_EQ(applied.substr(applied.size() - 13), "2, 37.1, 23.2");
    ASSERT_GE(parent->applied.size(), 3u) << "the hidden columns reach the parent";
    // The state arrives last because the coordinates were reported before it.
    EXPECT_EQ(parent->applied.back().first, "validate_address");

    // The search button hides and shows the map again.
    const bool shown = unlocated->addressTableViewHeightConstraint()->isActive();
    tap(unlocated->searchViewButton());
    EXPECT_NE(unlocated->addressTableViewHeightConstraint()->isActive(), shown);
}

TEST_F(CustomerAddressFormTest, InvalidMobileStaysOnTheFormAndIsNotHandedBack) {
    auto shipping = std::make_shared<GtShipping>();
    shipping->setCountry(Value("GR"));
    shipping->setAddress(Value("Akti Miaouli"));
    shipping->setMobile_dial_code(Value("30|GR"));
    shipping->setMobile(Value("69"));
    auto screen = form(shipping);
    auto parent = std::make_shared<ParentRow>();
    // The parent's row over the same record (the form edits the parent's record).
    auto row = Item::initWithColumnName("fullAddress", shipping);
    // Tells the form which row it edits and who gets the result; here this call takes the place of
    // setEditValueDelegate. It passes a plain pointer, so the test keeps parent alive itself.
    screen->editDelegateListApplyEditTableViewItem(parent.get(), row);
    auto nav = show(screen);
    // The street is changed too, so that there is a new address to hand back.
    typeInto(*screen, "address", " 5");
    screen->checkAndHideKeyboard();
    screens.pump();
    // The form edits the shared record directly, so the new street is already on it. What the
    // invalid mobile holds back is the report to the parent row, not the change itself.
    ASSERT_EQ(shipping->address().stringValue(), "Akti Miaouli 5");

    screen->didBackButtonTapped(nullptr);
    settle();
    ASSERT_TRUE(shownAlert());
    EXPECT_EQ(shownAlert()->title(), "Mobile number");
    EXPECT_TRUE(parent->applied.empty()) << "nothing reaches the parent while the mobile is invalid";
    EXPECT_EQ(nav->topViewController(), screen);
    // Closed before the second attempt, so that the later check for no alert speaks about that
    // attempt alone.
    dismissAlert();

    shipping->setMobile(Value("6912345678"));
    // The number is set without typing, so the item is told as well; the record and the form's
    // field then agree when leaving is tried again.
    screen->getItemForColumn("mobile")->refreshWithColumnValue(Value("6912345678"));
    screen->didBackButtonTapped(nullptr);
    settle();
    EXPECT_FALSE(shownAlert());
    // Exactly one value: the refused attempt handed back nothing, and the accepted one reports the
    // address once.
    ASSERT_EQ(parent->applied.size(), 1u);
    EXPECT_NE(parent->applied[0].second.stringValue().find("Akti Miaouli 5"), std::string::npos);
}

TEST_F(CustomerAddressFormTest, HostileTypedTextIsKeptAsTyped) {
    // The comma matters most here, because the applied text itself separates its parts with ", ".
    // The quotes and brackets would show any escaping or list formatting on the way.
    const std::string hostile = "O'Brien \"2\", [A]";
    auto record = customer();
    auto screen = form(record);
    show(screen);
    // Clears the field first; otherwise the text would be added after "Athens".
    typeInto(*screen, "city", hostile, true);
    // Commits the typed text while the field still has the focus, so the record can be read right
    // away.
    screen->getItemForColumn("city")->acceptText();
    EXPECT_EQ(record->city().stringValue(), hostile);
    EXPECT_NE(screen->appliedValue().stringValue().find(hostile), std::string::npos);
    EXPECT_NE(screen->displayValue().stringValue().find(hostile), std::string::npos);
}

TEST_F(CustomerAddressFormTest, EveryValidationStateInBothSkinsOnPhoneAndTablet) {
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& device : testsupport::kScreenForms) {
            // Covers the four states for every pair of skin and device. Each round opens its own
            // window before making the form, because the device decides which variant is built.
            for (std::int64_t state = 0; state <= 3; ++state) {
                const std::string name =
                    std::string(skin) + "-" + device.name + "-address-state" + std::to_string(state);
                SCOPED_TRACE(name);
                screens.openWindow(skin, device);
                // State 0 goes without coordinates and the others with them, so the pictures show
                // both an address still to be located and located ones.
                auto screen = form(customer(Value(state), state != 0));
                ASSERT_TRUE(screen);
                show(skin, device, screen);
                // Indexed by the state number, so the order of the texts must follow the numbering
                // 0 to 3, and a fifth state would need a text here before the loop may reach it.
                const char* const labels[] = {"Address not validated", "Address validated on the map",
                                              "Address not valid", "Address confirmed by you"};
                EXPECT_EQ(screen->validateStatusLabel()->text(), labels[state]);
                // An address not yet validated shows no status picture; the other states do.
                EXPECT_EQ(screen->validateStatusImageView()->alpha(), state == 0 ? 0 : 1);
                const auto report = screens.shoot(name);
                // A bad picture is reported without stopping, so the remaining combinations are
                // still drawn.
                EXPECT_TRUE(report.isClean()) << report.summary();
            }
        }
    }
    // Called once after the loops, when the pictures of every combination have been taken.
    screens.writeFindings();
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
