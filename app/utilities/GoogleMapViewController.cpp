/*
 * Builds the map panel's view tree in code, runs address searches off the main thread and turns
 * their answers into list rows, a map marker and values for the delegate. Each search clears the
 * result list, works on a global queue and returns to the main queue in finishSearch, which fills
 * the list. Tapping a row, answering the alert or getting a single valid hit for a pressed point
 * leads to selectSearchResult, which tells the delegate and then updates the label, the Validate
 * button and the marker. The outlets are weak and may be empty, so values applied early are kept
 * in members and applied again on first appearance.
 */
#include "utilities/GoogleMapViewController.h"

#include <cstdio>
#include <cstdlib>

#include "GeneralClasses/Globals.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVProgressHUD.h"
#include "ZOVClasses/ZOVSwitch.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVView.h"
#include "ns/Dispatch.h"
#include "ns/Strings.h"
#include "records/AppImageGroups.h"
#include "records/Store.h"
#include "ui/LayoutConstraint.h"
#include "ui/Nib.h"
#include "utilities/GoogleGeocodingApi.h"
#include "utilities/GoogleMapTableViewCell.h"

namespace {

constexpr const char* kProgressKey = "progressSearching";
constexpr const char* kErrorTitleKey = "alertTitleError";
// Besides being the title, this key identifies the alert when its answer comes back, so the call
// that shows it and the callback must use the same constant.
constexpr const char* kNotValidTitleKey = "alertTitleGoogleAddressNotValidSelection";
constexpr const char* kNotValidMessageKey = "alertMessageGoogleAddressNotValidSelection";
constexpr const char* kSearchKey = "buttonSearch";
constexpr const char* kValidateKey = "buttonValidate";
constexpr const char* kHighlightedButtonColor = "numpadButtonSelectedDefault";
constexpr const char* kMarkerImage = "markerImage";
// Despite the constant's name, the nib pins this strip to the top edge of the root.
constexpr const char* kBottomShadowImage = "topShadow";
constexpr const char* kMapScreenBackgroundColor = "editBackgroundColor";
constexpr std::int64_t kButtonTheme = 2;
constexpr std::int64_t kDisabledButtonColor = 14;
constexpr std::int64_t kInvertedTextColor = 4;
constexpr std::int64_t kCoordinatesFontStyle = 2;
constexpr std::int64_t kCoordinatesFontSize = 1;
// The coordinates sit on a strip of the bar's colour, where the inverted text colour reads.
constexpr std::int64_t kCoordinatesStripColor = 2;
constexpr double kShadowHeight = 6;
constexpr double kButtonHeight = 44;
constexpr double kControlMargin = 8;
// The list's part of the root's width; the map takes the rest.
constexpr double kListShare = 0.4;

bool blank(const std::string& text) { return ns::isBlank(text); }

// A coordinate text as a number; false for anything that is not one whole finite number.
bool parseCoordinate(const std::string& text, double* out) {
    // Surrounding white space is allowed, so " 37.9758 " is read as 37.9758, while text made only
    // of white space is rejected below.
    const std::string trimmed = ns::trimmingWhitespaceAndNewlines(text);
    if (trimmed.empty()) return false;
    char* end = nullptr;
    const double value = std::strtod(trimmed.c_str(), &end);
    // strtod stops at the first character it cannot use: "37.9x" leaves end at "x" and is refused.
    // It also accepts "inf" and "nan", which is why the finite check is needed. On failure *out
    // keeps its old value.
    if (!end || *end != '\0' || !std::isfinite(value)) return false;
    *out = value;
    return true;
}

// A null or non-numeric value counts as grade 0.
std::int64_t gradeOf(const ns::Value& value) { return value.isNumber() ? value.integerValue() : 0; }

// A copy of the address form's criteria as this module's own object, whatever class the form made them with.
std::shared_ptr<GoogleGeocodingApi> criteriaCopy(const std::shared_ptr<GoogleGeocodingApiInterface>& criteria) {
    if (!criteria) return nullptr;
    // The search reads this object on a background queue, so it gets its own copy and the form can
    // go on changing its criteria meanwhile.
    auto copy = std::make_shared<GoogleGeocodingApi>();
    copy->setCountry(criteria->country());
    copy->setCity(criteria->city());
    copy->setRegion(criteria->region());
    copy->setZipCode(criteria->zipCode());
    copy->setStreet(criteria->street());
    copy->setStreetNumber(criteria->streetNumber());
    // These two fields are carried over only when the source is this module's own class; for
    // another implementation the copy keeps its defaults.
    if (auto own = std::dynamic_pointer_cast<GoogleGeocodingApi>(criteria)) {
        copy->state = own->state;
        copy->other = own->other;
    }
    return copy;
}

}  // namespace

// ---- The nib: the result list with Search and Validate under it on the leading side, the map beside it with the
// map type switch in its corner and the coordinates along its foot, the shadow strip across the top. ----

struct GoogleMapViewControllerNib {
    // Creates the views, ties them together with constraints and fills the owner's outlets. An
    // owner of another class gets an empty list. Only the root is returned: the outlets are weak,
    // so the other views live on through the root they were added to.
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>& owner) {
        auto screen = std::dynamic_pointer_cast<GoogleMapViewController>(owner);
        if (!screen) return {};
        auto root = ui::View::create<ZOVView>(ui::Rect(0, 0, 700, 400));
        // Adds a view to the root and returns it with its concrete type, so the outlets need no
        // casts. Turning off the autoresizing translation leaves the frame to the constraints
        // below.
        const auto add = [&root](auto view) {
            view->setTranslatesAutoresizingMaskIntoConstraints(false);
            root->addSubview(view);
            return view;
        };
        auto table = add(ui::View::create<ZOVTableView>());
        auto search = add(ui::View::create<ZOVButton>());
        auto validate = add(ui::View::create<ZOVButton>());
        // The map is added before the label, the switch and the shadow, so that those lie above
        // it.
        auto map = add(ui::View::create<ui::MapView>());
        auto coordinates = add(ui::View::create<ZOVLabel>());
        coordinates->setTextAlignment(ui::TextAlignment::Center);
        coordinates->setNumberOfLines(1);
        auto mapType = add(ui::View::create<ZOVSwitch>());
        auto shadow = add(ui::View::create<ZOVImageView>());
        shadow->setUserInteractionEnabled(false);
        // At the initial 700 by 400 the list is 0.4 * 700 = 280 wide and the map 420. The two
        // buttons share 280 less three margins of 8, so each is 128 wide. The list's height is
        // what the button row leaves: 400 - 8 - 44 - 8 = 340. The switch sits 8 + 6 = 14 below the
        // map's top, clear of the shadow.
        ui::LayoutConstraint::activateConstraints({
            shadow->topAnchor().constraintEqualToAnchor(root->topAnchor()),
            shadow->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor()),
            root->trailingAnchor().constraintEqualToAnchor(shadow->trailingAnchor()),
            shadow->heightAnchor().constraintEqualToConstant(kShadowHeight),
            table->topAnchor().constraintEqualToAnchor(root->topAnchor()),
            table->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor()),
            table->widthAnchor().constraintEqualToAnchor(root->widthAnchor(), kListShare, 0),
            search->topAnchor().constraintEqualToAnchor(table->bottomAnchor(), kControlMargin),
            search->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor(), kControlMargin),
            search->heightAnchor().constraintEqualToConstant(kButtonHeight),
            root->bottomAnchor().constraintEqualToAnchor(search->bottomAnchor(), kControlMargin),
            validate->leadingAnchor().constraintEqualToAnchor(search->trailingAnchor(), kControlMargin),
            validate->widthAnchor().constraintEqualToAnchor(search->widthAnchor()),
            validate->topAnchor().constraintEqualToAnchor(search->topAnchor()),
            validate->heightAnchor().constraintEqualToAnchor(search->heightAnchor()),
            table->trailingAnchor().constraintEqualToAnchor(validate->trailingAnchor(), kControlMargin),
            map->topAnchor().constraintEqualToAnchor(root->topAnchor()),
            map->leadingAnchor().constraintEqualToAnchor(table->trailingAnchor()),
            root->trailingAnchor().constraintEqualToAnchor(map->trailingAnchor()),
            root->bottomAnchor().constraintEqualToAnchor(map->bottomAnchor()),
            mapType->topAnchor().constraintEqualToAnchor(map->topAnchor(), kControlMargin + kShadowHeight),
            map->trailingAnchor().constraintEqualToAnchor(mapType->trailingAnchor(), kControlMargin),
            coordinates->leadingAnchor().constraintEqualToAnchor(map->leadingAnchor()),
            map->trailingAnchor().constraintEqualToAnchor(coordinates->trailingAnchor()),
            map->bottomAnchor().constraintEqualToAnchor(coordinates->bottomAnchor()),
            coordinates->heightAnchor().constraintEqualToConstant(28),
        });
        screen->m_mapTableView = table;
        screen->m_mapView = map;
        screen->m_searchButton = search;
        screen->m_validateButton = validate;
        screen->m_longLatLabel = coordinates;
        screen->m_mapViewSwitch = mapType;
        screen->m_bottomShadowImageView = shadow;
        return {root};
    }
};

const ns::Class& GoogleMapViewController::staticClass() {
    // Built on the first call, so the registration below can use it during static initialisation.
    // The factory makes instances through the xib name, which therefore has to be registered
    // before an instance is requested.
    static const ns::Class cls("GoogleMapViewController", &ZOVViewController::staticClass(), [] {
        return std::static_pointer_cast<ns::Object>(ZOVViewController::newFromXib<GoogleMapViewController>());
    });
    return cls;
}
const ns::Class& GoogleMapViewController::objectClass() const { return staticClass(); }

namespace {
// Runs once at program start: it registers the nib builder under the xib name and creates the
// class object.
const bool kGoogleMapViewControllerRegistered = [] {
    ui::Nib::registerNib(GoogleMapViewController::xibName(), &GoogleMapViewControllerNib::build);
    (void)GoogleMapViewController::staticClass();
    return true;
}();
}  // namespace

// ---- Life cycle ----

void GoogleMapViewController::viewDidLoad() {
    (void)kGoogleMapViewControllerRegistered;
    ZOVViewController::viewDidLoad();
    // Needs the panel to be owned by a shared_ptr already, as do the other uses of
    // shared_from_this here.
    auto self = std::static_pointer_cast<GoogleMapViewController>(shared_from_this());
    if (auto map = mapView()) {
        map->setMapType(ui::MapType::Normal);
        map->setDelegate(self);
    }
    if (auto table = mapTableView()) {
        table->registerNib(GoogleMapTableViewCell::kNibName, GoogleMapTableViewCell::kCellIdentifier);
        table->setDataSource(self);
        table->setDelegate(self);
        table->hideEmptyCells();
        table->setRowHeight(GoogleMapTableViewCell::kRowHeight);
    }
    // The button actions hold the panel weakly. The panel's view tree owns the buttons and they
    // own their actions, so a strong pointer would form a cycle and keep the panel alive.
    std::weak_ptr<GoogleMapViewController> weak = self;
    if (auto button = searchButton())
        button->addAction(
            [weak](ui::Control&, ui::Event*) {
                if (auto s = weak.lock()) s->didSearchButtonTapped(s->searchButton());
            },
            ui::ControlEventTouchUpInside);
    if (auto button = validateButton()) {
        button->addAction(
            [weak](ui::Control&, ui::Event*) {
                if (auto s = weak.lock()) s->didValidateButtonTapped(s->validateButton());
            },
            ui::ControlEventTouchUpInside);
        // Validate stays off until there is something to confirm: a grade of 2, the enabling
        // signal or a finished search.
        button->setEnabled(false);
    }
    if (auto sw = mapViewSwitch()) {
        // On means the normal map, matching the type set above. The state is set before the action
        // is attached, so this initial value cannot trigger it.
        sw->setOn(true, false);
        sw->addAction(
            [weak](ui::Control&, ui::Event*) {
                if (auto s = weak.lock()) s->didMapViewSwitchValueChanged(s->mapViewSwitch());
            },
            ui::ControlEventValueChanged);
        // Raises the switch above its siblings, including the shadow strip that was added after
        // it.
        if (auto parent = sw->superview()) parent->bringSubviewToFront(sw.get());
    }
    // Hidden until applyLatitude receives two non-blank texts.
    if (auto label = longLatLabel()) label->setAlpha(0);
}

void GoogleMapViewController::viewWillAppearForFirstTime() {
    ZOVViewController::viewWillAppearForFirstTime();
    // The form may have applied values before the outlets existed; this second pass brings the
    // label and the button up to date. The arguments are the members themselves, so the
    // assignments inside are harmless self-assignments. The delegate is not told, since nothing
    // has changed.
    if (!m_latitude.empty() && !m_longitude.empty()) applyLatitude(m_latitude, m_longitude, false);
    if (!m_validateAddress.isNull()) applyValidateAddress(m_validateAddress, false);
    // Comes after the stored values are applied and picks the map's starting point from them.
    showActiveLocation();
}

void GoogleMapViewController::applySkin() {
    ZOVViewController::applySkin();
    auto self = shared_from_this();
    UIViewTheme::applyThemeBackgroundColorName(view(), kMapScreenBackgroundColor);
    if (auto table = mapTableView()) UIViewTheme::applyThemeBackgroundColorName(table, kMapScreenBackgroundColor);
    for (const auto& button : {searchButton(), validateButton()}) {
        if (!button) continue;
        button->applyTheme(kButtonTheme, self);
        button->applyThemeBackgroundColorName(kHighlightedButtonColor, ui::ControlStateHighlighted);
    }
    // Only Validate gets a disabled colour, because Search is never disabled here.
    if (auto button = validateButton())
        button->applyThemeBackgroundColor(kDisabledButtonColor, ui::ControlStateDisabled);
    if (auto label = longLatLabel()) {
        UIViewTheme::applyThemeTextColor(label, kInvertedTextColor);
        UIViewTheme::applyThemeFontStyle(label, kCoordinatesFontStyle, kCoordinatesFontSize);
        UIViewTheme::applyThemeBackgroundColor(label, kCoordinatesStripColor);
    }
    // Kept for markers made later by showPoint; the loop below gives the new icon to markers
    // already on the map.
    m_markerImage = UIImageSkin::imageNamed(kMarkerImage, AppImageGroups::kCustomer);
    if (auto map = mapView())
        for (const auto& marker : map->markers())
            if (m_markerImage) marker->setIcon(m_markerImage);
    if (auto shadow = bottomShadowImageView())
        shadow->applyThemeBackgroundColorWithImageName(kBottomShadowImage, kImageGroupGlobal);
}

void GoogleMapViewController::applyLanguage() {
    ZOVViewController::applyLanguage();
    if (auto button = searchButton()) button->applyTranslationKey(kSearchKey);
    if (auto button = validateButton()) button->applyTranslationKey(kValidateKey);
    if (auto label = longLatLabel()) label->setText("");
}

// ---- The address form's calls ----

void GoogleMapViewController::setDelegate(const std::weak_ptr<GoogleMapViewControllerDelegate>& delegate) {
    m_delegate = delegate;
    // Decided once, when the delegate is set. If the delegate dies later the flag stays true, so
    // each use also checks the locked pointer.
    m_shouldApplyValuesToDelegate = delegate.lock() != nullptr;
}

void GoogleMapViewController::googleMapViewControllerDidApplyValidateAddress(ns::Object*,
                                                                             const ns::Value& validateAddress) {
    applyValidateAddress(validateAddress, false);
}

void GoogleMapViewController::searchAddressWith(const std::shared_ptr<GoogleGeocodingApiInterface>& criteria) {
    searchAddressWith(criteriaCopy(criteria), false);
}

std::vector<std::shared_ptr<GoogleGeocodingApiInterface>> GoogleMapViewController::searchResultsMutableArray() const {
    // Converts to interface pointers in a new vector: changing the vector does not affect the
    // list, but the result objects are shared.
    return {m_searchResults.begin(), m_searchResults.end()};
}

void GoogleMapViewController::resetSearchResults() {
    m_searchResults.clear();
    if (auto table = mapTableView()) table->reloadData();
}

// ---- Search ----

void GoogleMapViewController::searchAddressWith(const std::shared_ptr<GoogleGeocodingApi>& object,
                                                bool usingCoordinates) {
    if (!object) return;
    // Old results go at the start, so a failed search ends with no rows rather than those of the
    // search before.
    m_searchResults.clear();
    ZOVProgressHUD::showWithStatus(kProgressKey);
    // A count rather than a flag, so with two overlapping searches isSearching stays true until
    // both have answered.
    ++m_searchesRunning;
    std::weak_ptr<GoogleMapViewController> weak = std::static_pointer_cast<GoogleMapViewController>(shared_from_this());
    // The worker holds the panel weakly, so a slow look-up does not keep a closed panel alive. It
    // touches only the search object and its own locals; members are left to the main queue.
    ns::dispatchAsync(ns::globalQueue(), [weak, object, usingCoordinates] {
        ns::Error error;
        std::vector<std::shared_ptr<GoogleGeocodingApi>> found;
        if (usingCoordinates) {
            // A point gives at most one address, wrapped in a list so that both kinds of search
            // end the same way.
            if (auto address = GoogleGeocodingApi::getGeocodeObjectFromPlace(object, &error)) found.push_back(address);
        } else if (auto places = GoogleGeocodingApi::getPlaceResultsFrom(object, &error)) {
            found = std::move(*places);
        }
        // The lambda is mutable because it moves the results out of its own capture into
        // finishSearch.
        ns::dispatchAsync(ns::mainQueue(), [weak, found = std::move(found), error, usingCoordinates]() mutable {
            if (auto self = weak.lock()) {
                self->finishSearch(std::move(found), error, usingCoordinates);
            } else {
                // With the panel gone finishSearch never runs, so the progress display started by
                // this search has to be taken down here.
                ZOVProgressHUD::dismiss();
            }
        });
    });
}

// Main-queue end of a search. An answer of nothing found becomes a message inside the list, while
// other errors are shown in an alert at the end, after the list and button are up to date.
void GoogleMapViewController::finishSearch(std::vector<std::shared_ptr<GoogleGeocodingApi>> found,
                                           const ns::Error& error, bool usingCoordinates) {
    --m_searchesRunning;
    ZOVProgressHUD::dismiss();
    const bool failed = error.isSet();
    if (!failed) m_searchResults.insert(m_searchResults.end(), found.begin(), found.end());
    if (auto table = mapTableView()) {
        if (failed && error.code == GoogleGeocodingApi::kNothingFoundCode)
            table->showNoResultsLabelWithMessage(error.localizedDescription());
        else
            table->showNoResultsLabel(m_searchResults.empty());
    }
    // Must come before the automatic selection below: that applies grade 1, which turns the button
    // off again.
    if (auto button = validateButton()) button->setEnabled(true);
    if (auto table = mapTableView()) table->reloadData();
    // A pressed point is accepted without a tap only if it gave exactly one result of grade 1. A
    // single result of grade 2 stays in the list, where tapping it asks the user first.
    if (usingCoordinates && !failed && m_searchResults.size() == 1 &&
        m_searchResults.front()->resultValidateAddress == 1)
        selectSearchResult(m_searchResults.front(), 1);
    if (failed && error.code != GoogleGeocodingApi::kNothingFoundCode)
        AlertControllerMethods::showAlertWithTitle(kErrorTitleKey, error.localizedDescription(),
                                                   std::static_pointer_cast<ui::ViewController>(shared_from_this()));
}

// ---- Applying values ----

void GoogleMapViewController::applyLatitude(const std::string& latitude, const std::string& longitude,
                                            bool callDelegate) {
    // Stored before the label is looked up, so the values survive a call made while the outlets
    // are still empty.
    m_latitude = latitude;
    m_longitude = longitude;
    if (auto label = longLatLabel()) {
        if (blank(latitude) || blank(longitude)) {
            label->setAlpha(0);
        } else {
            // Longitude is written first: latitude "37.9758" and longitude "23.7306" show as
            // "(23.7306, 37.9758)".
            label->setText("(" + longitude + ", " + latitude + ")");
            label->setAlpha(1);
        }
    }
    if (!callDelegate || !m_shouldApplyValuesToDelegate) return;
    if (auto d = delegate()) d->googleMapViewControllerDidApplyLatitude(this, latitude, longitude);
}

void GoogleMapViewController::applyValidateAddress(const ns::Value& validateAddress, bool callDelegate) {
    const std::int64_t value = gradeOf(validateAddress);
    // The signal 99 changes only the button and leaves the stored grade alone. For example, after
    // 1 and then 99 the stored grade is still 1 but Validate is enabled; after 1 or 3 it is
    // disabled, after 2 enabled.
    if (value != kValidateSignal) m_validateAddress = validateAddress;
    if (auto button = validateButton()) button->setEnabled(value == 2 || value == kValidateSignal);
    if (!callDelegate || !m_shouldApplyValuesToDelegate) return;
    if (auto d = delegate()) d->googleMapViewControllerDidApplyValidateAddress(this, validateAddress);
}

void GoogleMapViewController::selectSearchResult(const std::shared_ptr<GoogleGeocodingApi>& result,
                                                 std::int64_t validateAddress) {
    if (!result) return;
    const ns::Value value(validateAddress);
    // The delegate receives the result and its grade in this single call. The two apply calls
    // below therefore pass false, or it would hear of the same change again.
    if (m_shouldApplyValuesToDelegate)
        if (auto d = delegate()) d->googleMapViewControllerDidSelectSearchResult(this, result, value);
    applyLatitude(result->resultLatitude(), result->resultLongitude(), false);
    applyValidateAddress(value, false);
    showSearchResult(result);
}

// Joins the parts that are present, each with its separator. Street "Main", number "5", region
// "North" and zip "10558" give "Main 5, North 10558 " with a trailing space. The number is used
// only together with a street.
std::string GoogleMapViewController::snippetForResult(const GoogleGeocodingApi& r) {
    std::string snippet;
    if (!r.street().empty()) {
        snippet += r.street() + " ";
        snippet += r.streetNumber() + ", ";
    }
    if (!r.region().empty()) snippet += r.region() + " ";
    if (!r.zipCode().empty()) snippet += r.zipCode() + " ";
    return snippet;
}

void GoogleMapViewController::showSearchResult(const std::shared_ptr<GoogleGeocodingApi>& result) {
    if (!result) return;
    double latitude = 0, longitude = 0;
    // A result without two readable coordinates leaves the map and its marker as they were.
    if (!parseCoordinate(result->resultLatitude(), &latitude) ||
        !parseCoordinate(result->resultLongitude(), &longitude))
        return;
    // Stops waiting for the device's location, so a fix that arrives late cannot move the map away
    // from the chosen address.
    m_shouldShowCurrentLocation = false;
    showPoint(latitude, longitude, snippetForResult(*result));
}

void GoogleMapViewController::showPoint(double latitude, double longitude, const std::string& snippet) {
    auto map = mapView();
    if (!map) return;
    map->animateToCameraPosition({latitude, longitude}, kPointZoom);
    // Clearing first keeps the map at one marker. The marker is draggable, and that is how the
    // drag callbacks below come into play.
    map->clear();
    auto marker = ui::MapMarker::markerWithPosition({latitude, longitude});
    marker->setSnippet(snippet);
    if (m_markerImage) marker->setIcon(m_markerImage);
    marker->setDraggable(true);
    marker->setMap(map);
}

// Tries the sources in order: the applied coordinates, then the cached store's, then the device.
// Each of the first two is used only if both of its texts parse, so a latitude without a longitude
// falls through to the next.
void GoogleMapViewController::showActiveLocation() {
    double latitude = 0, longitude = 0;
    if (parseCoordinate(m_latitude, &latitude) && parseCoordinate(m_longitude, &longitude)) {
        showPoint(latitude, longitude, "");
        return;
    }
    if (auto code = Globals::sharedSingletonInstance()->storeCode()) {
        if (auto store = Store::getCachedStore(*code)) {
            const ns::Value& lat = store->latitude();
            const ns::Value& lng = store->longitude();
            // A null value is turned into empty text, which parseCoordinate refuses.
            if (parseCoordinate(lat.isNull() ? std::string() : lat.stringValue(), &latitude) &&
                parseCoordinate(lng.isNull() ? std::string() : lng.stringValue(), &longitude)) {
                showPoint(latitude, longitude, "");
                return;
            }
        }
    }
    // Lets the next location update through to the map; locationManagerDidUpdateLocations clears
    // the flag again.
    m_shouldShowCurrentLocation = true;
    // Created only when the first two sources fail, and reused after that.
    if (!m_locationManager) {
        m_locationManager = std::make_shared<ui::LocationManager>();
        m_locationManager->setDelegate(std::static_pointer_cast<GoogleMapViewController>(shared_from_this()));
        m_locationManager->setDesiredAccuracy(ui::LocationManager::kAccuracyBest);
        m_locationManager->setDistanceFilter(ui::LocationManager::kDistanceFilterNone);
    }
    m_locationManager->requestWhenInUseAuthorization();
    m_locationManager->startUpdatingLocation();
}

// ---- Actions ----

void GoogleMapViewController::didSearchButtonTapped(const std::shared_ptr<ns::Object>&) {
    if (isViewLoaded()) view()->endEditing(true);
    auto d = delegate();
    if (!d) return;
    // The criteria are asked for at each tap, so the search uses what the form holds at that
    // moment. Without a delegate or criteria the tap does nothing.
    auto criteria = d->googleMapViewControllerGetSearchCiteriaObject(this);
    if (!criteria) return;
    searchAddressWith(criteriaCopy(criteria), false);
}

void GoogleMapViewController::didValidateButtonTapped(const std::shared_ptr<ns::Object>&) {
    if (isViewLoaded()) view()->endEditing(true);
    // Grade 3 goes to the delegate and also turns the button off, since only 2 and 99 enable it.
    applyValidateAddress(ns::Value(std::int64_t{3}), true);
}

void GoogleMapViewController::didMapViewSwitchValueChanged(const std::shared_ptr<ns::Object>&) {
    auto sw = mapViewSwitch();
    auto map = mapView();
    if (!sw || !map) return;
    map->setMapType(sw->isOn() ? ui::MapType::Normal : ui::MapType::Satellite);
}

// ---- Table ----

std::shared_ptr<GoogleGeocodingApi> GoogleMapViewController::resultAt(ns::IndexPath indexPath) const {
    // The negative check comes first because a cast to the unsigned size type would turn -1 into a
    // huge number. Callers get a null pointer for a row outside the list.
    if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= m_searchResults.size()) return nullptr;
    return m_searchResults[static_cast<std::size_t>(indexPath.row)];
}

std::int64_t GoogleMapViewController::tableViewNumberOfRowsInSection(ui::TableView&, std::int64_t) {
    return static_cast<std::int64_t>(m_searchResults.size());
}

std::shared_ptr<ui::TableViewCell> GoogleMapViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                           ns::IndexPath indexPath) {
    auto cell = table.dequeueReusableCell(GoogleMapTableViewCell::kCellIdentifier, indexPath);
    if (auto row = std::dynamic_pointer_cast<GoogleMapTableViewCell>(cell))
        row->loadWithSearhResult(resultAt(indexPath));
    return cell;
}

ui::Float GoogleMapViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, ns::IndexPath) {
    return GoogleMapTableViewCell::kRowHeight;
}

void GoogleMapViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, ns::IndexPath indexPath) {
    auto result = resultAt(indexPath);
    if (!result) return;
    // Grade 0 marks a row that still lacks its full address. Once resolved, the full result
    // replaces it in the list, so a second tap needs no new look-up.
    if (!result->resultValidateAddress) {
        // A prediction: resolved here and now, the main thread waiting for the answer.
        ns::Error error;
        if (auto full = GoogleGeocodingApi::getGeocodeObjectFromPlace(result, &error)) {
            // The row is still in range: resultAt checked it, and the main thread, which alone
            // changes the list, has been busy here since.
            m_searchResults[static_cast<std::size_t>(indexPath.row)] = full;
            result = full;
        }
        // Reloaded whether or not the look-up succeeded, so the cell shows the entry's present
        // state.
        table.reloadRows({indexPath}, ui::TableViewRowAnimation::None);
    }
    // Tests the grade after any resolving, so a prediction that turns out valid is selected by the
    // same tap. Grades other than 1 and 2 end here with no further action.
    if (result->resultValidateAddress == 1) {
        selectSearchResult(result, 1);
    } else if (result->resultValidateAddress == 2) {
        // The result travels as the alert's info object and comes back in the callback, so the
        // answer applies to this result even if the list has changed meanwhile.
        AlertControllerMethods::showAlert(kAlertKindYesNo, kNotValidTitleKey, kNotValidMessageKey, kAlertActionTypeNo,
                                          std::static_pointer_cast<ui::ViewController>(shared_from_this()), {}, result,
                                          0);
    }
}

void GoogleMapViewController::
    alertControllerMethodsWithTitleDidSelectAlertActionForAlertActionTypeWithInfoObjectAndAlertTag(
        const std::shared_ptr<ui::ViewController>&, const std::string& titleKey, const ui::AlertActionPtr&,
        std::int64_t type, const std::shared_ptr<ns::Object>& info, std::uint64_t) {
    // Answers to alerts with other titles, such as the search error, are ignored.
    if (titleKey != kNotValidTitleKey) return;
    auto result = std::dynamic_pointer_cast<GoogleGeocodingApi>(info);
    if (!result) return;
    if (type == kAlertActionTypeYes) {
        // Yes takes the address on the user's word: the delegate gets the result with grade 3
        // instead of its own grade 2.
        selectSearchResult(result, 3);
        return;
    }
    // Any other answer shows the place on the map but does not hand over the result; the delegate
    // is told only of grade 2, which leaves Validate enabled.
    showSearchResult(result);
    applyValidateAddress(ns::Value(std::int64_t{2}), true);
}

// ---- Map and location ----

void GoogleMapViewController::mapViewDidLongPressAtCoordinate(ui::MapView&, ui::MapCoordinate coordinate) {
    // Holding a marker to drag it can also count as a long press, so presses are ignored between
    // the start and end of a drag.
    if (m_didBeginDragMarker) return;
    auto point = std::make_shared<GoogleGeocodingApi>();
    point->applyCoordinates(coordinate.latitude, coordinate.longitude);
    // The point carries the form's country when there is one; the other criteria are left out
    // because the coordinates say where to look.
    if (auto d = delegate())
        if (auto criteria = d->googleMapViewControllerGetSearchCiteriaObject(this))
            point->setCountry(criteria->country());
    searchAddressWith(point, true);
}

void GoogleMapViewController::mapViewDidBeginDraggingMarker(ui::MapView&, ui::MapMarker&) {
    m_didBeginDragMarker = true;
}

void GoogleMapViewController::mapViewDidDragMarker(ui::MapView&, ui::MapMarker& marker) {
    const ui::MapCoordinate position = marker.position();
    // Runs for each movement reported, so the label and the delegate follow the marker during the
    // drag rather than only at its end.
    applyLatitude(ns::Value(position.latitude).stringValue(), ns::Value(position.longitude).stringValue(), true);
    // A moved marker no longer matches a checked address, so the grade drops to 2. This enables
    // Validate, with which the user can confirm the new spot as 3.
    applyValidateAddress(ns::Value(std::int64_t{2}), true);
}

void GoogleMapViewController::mapViewDidEndDraggingMarker(ui::MapView&, ui::MapMarker&) {
    m_didBeginDragMarker = false;
}

void GoogleMapViewController::locationManagerDidUpdateLocations(ui::LocationManager&,
                                                                const std::vector<ui::Location>& locations) {
    // Only the first usable fix moves the map. Updates keep arriving from the manager, and without
    // the flag each would pull the camera back and replace the marker.
    if (!m_shouldShowCurrentLocation || locations.empty()) return;
    m_shouldShowCurrentLocation = false;
    // Takes the last entry, the newest one. The position is only shown: it is neither stored as
    // the address's coordinates nor sent to the delegate.
    showPoint(locations.back().coordinate.latitude, locations.back().coordinate.longitude, "");
}
