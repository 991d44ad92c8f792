// GoogleMapViewController: the map panel of the customer address form (tablets). It searches the address typed in
// the form, lists the places found, resolves the chosen one into a full address and shows it with a marker on the
// map; a long press on the map looks the point up, a drag of the marker moves the address there (not valid until
// the user validates it), and Validate confirms the address as it stands. Every change goes to its delegate, the
// address form, which copies the values into the record.
//
//     auto map = GoogleMapViewControllerInterface::newMapScreen();      // this class, from its nib
//     map.interface->setDelegate(form);
//     map.interface->applyLatitude("37.9758", "23.7306");             // the record's coordinates, delegate not told
//     map.interface->applyValidateAddress(ns::Value(1));
//     map.interface->searchAddressWith(criteria);                      // the look-up runs on a background queue
//
// Validation values: 0 not validated, 1 valid, 2 not valid, 3 validated by the user; 99 only enables Validate.
// The map starts at the applied coordinates, else at the session store's, else at the device's first location fix.
//
// Ownership: the form owns the panel; the delegate is held weakly; the panel owns its results and location manager.
// Threads: main thread; searches run on a global queue and come back on the main queue. A tapped prediction is
// resolved on the main thread, which waits for the service's answer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ZOVClasses/AlertControllerMethods.h"
#include "ZOVClasses/ZOVViewController.h"
#include "customers/edit/AddressMapInterfaces.h"
#include "ns/Error.h"
#include "ui/LocationManager.h"
#include "ui/MapView.h"
#include "ui/TableView.h"

class GoogleGeocodingApi;
class ZOVButton;
class ZOVImageView;
class ZOVLabel;
class ZOVSwitch;
class ZOVTableView;

class GoogleMapViewController : public ZOVViewController,
                                public GoogleMapViewControllerInterface,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate,
                                public ui::MapViewDelegate,
                                public ui::LocationManagerDelegate,
                                public AlertControllerMethodsDelegate {
public:
    static std::string xibName() { return "GoogleMapViewController"; }
    static constexpr double kPointZoom = 17.0;
    static constexpr std::int64_t kValidateSignal = 99;

    // ---- Outlets ----
    std::shared_ptr<ZOVTableView> mapTableView() const { return m_mapTableView.lock(); }
    std::shared_ptr<ui::MapView> mapView() const { return m_mapView.lock(); }
    std::shared_ptr<ZOVButton> searchButton() const { return m_searchButton.lock(); }
    std::shared_ptr<ZOVButton> validateButton() const { return m_validateButton.lock(); }
    std::shared_ptr<ZOVLabel> longLatLabel() const { return m_longLatLabel.lock(); }
    std::shared_ptr<ZOVSwitch> mapViewSwitch() const { return m_mapViewSwitch.lock(); }
    std::shared_ptr<ZOVImageView> bottomShadowImageView() const { return m_bottomShadowImageView.lock(); }

    // ---- State ----
    std::shared_ptr<GoogleMapViewControllerDelegate> delegate() const { return m_delegate.lock(); }
    bool shouldApplyValuesToDelegate() const { return m_shouldApplyValuesToDelegate; }
    const std::string& latitude() const { return m_latitude; }
    const std::string& longitude() const { return m_longitude; }
    const ns::Value& validateAddress() const { return m_validateAddress; }
    const std::vector<std::shared_ptr<GoogleGeocodingApi>>& results() const { return m_searchResults; }
    const std::shared_ptr<ui::LocationManager>& locationManager() const { return m_locationManager; }
    bool shouldShowCurrentLocation() const { return m_shouldShowCurrentLocation; }
    bool didBeginDragMarker() const { return m_didBeginDragMarker; }
    // Whether a search is running (between its start and its answer on the main queue).
    bool isSearching() const { return m_searchesRunning > 0; }

    // ---- What the address form calls ----
    // A delegate sets shouldApplyValuesToDelegate, none clears it.
    void setDelegate(const std::weak_ptr<GoogleMapViewControllerDelegate>& delegate) override;
    void applyLatitude(const std::string& latitude, const std::string& longitude) override {
        applyLatitude(latitude, longitude, false);
    }
    void applyValidateAddress(const ns::Value& validateAddress) override {
        applyValidateAddress(validateAddress, false);
    }
    // The same as applyValidateAddress (the form pushes validations this way).
    void googleMapViewControllerDidApplyValidateAddress(ns::Object* sender, const ns::Value& validateAddress) override;
    void searchAddressWith(const std::shared_ptr<GoogleGeocodingApiInterface>& criteria) override;
    std::vector<std::shared_ptr<GoogleGeocodingApiInterface>> searchResultsMutableArray() const override;
    void resetSearchResults() override;

    // ---- Operations ----
    // Searches the criteria's places, or, for a point, the point's address (selected at once when it is the one
    // valid address found). Nothing without an object.
    void searchAddressWith(const std::shared_ptr<GoogleGeocodingApi>& object, bool usingCoordinates);
    void applyLatitude(const std::string& latitude, const std::string& longitude, bool callDelegate);
    void applyValidateAddress(const ns::Value& validateAddress, bool callDelegate);
    void selectSearchResult(const std::shared_ptr<GoogleGeocodingApi>& result) { selectSearchResult(result, 1); }
    void selectSearchResult(const std::shared_ptr<GoogleGeocodingApi>& result, std::int64_t validateAddress);
    void showSearchResult(const std::shared_ptr<GoogleGeocodingApi>& result);
    // The marker's text for a full address.
    static std::string snippetForResult(const GoogleGeocodingApi& result);

    // ---- Actions ----
    void didSearchButtonTapped(const std::shared_ptr<ns::Object>& sender);
    void didValidateButtonTapped(const std::shared_ptr<ns::Object>& sender);
    void didMapViewSwitchValueChanged(const std::shared_ptr<ns::Object>& sender);

    // ---- Callbacks ----
    std::int64_t tableViewNumberOfRowsInSection(ui::TableView& table, std::int64_t section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      ns::IndexPath indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& table, ns::IndexPath indexPath) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, ns::IndexPath indexPath) override;
    void mapViewDidLongPressAtCoordinate(ui::MapView& map, ui::MapCoordinate coordinate) override;
    void mapViewDidBeginDraggingMarker(ui::MapView& map, ui::MapMarker& marker) override;
    void mapViewDidDragMarker(ui::MapView& map, ui::MapMarker& marker) override;
    void mapViewDidEndDraggingMarker(ui::MapView& map, ui::MapMarker& marker) override;
    void locationManagerDidUpdateLocations(ui::LocationManager& manager,
                                           const std::vector<ui::Location>& locations) override;
    void alertControllerMethodsWithTitleDidSelectAlertActionForAlertActionTypeWithInfoObjectAndAlertTag(
        const std::shared_ptr<ui::ViewController>& alert, const std::string& titleKey, const ui::AlertActionPtr& action,
        std::int64_t type, const std::shared_ptr<ns::Object>& info, std::uint64_t tag) override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void viewDidLoad() override;
    void viewWillAppearForFirstTime() override;
    void applySkin() override;
    void applyLanguage() override;

private:
    friend struct GoogleMapViewControllerNib;
    void showActiveLocation();
    void showPoint(double latitude, double longitude, const std::string& snippet);
    void finishSearch(std::vector<std::shared_ptr<GoogleGeocodingApi>> found, const ns::Error& error,
                      bool usingCoordinates);
    std::shared_ptr<GoogleGeocodingApi> resultAt(ns::IndexPath indexPath) const;

    std::weak_ptr<GoogleMapViewControllerDelegate> m_delegate;
    bool m_shouldApplyValuesToDelegate{false};
    std::string m_latitude;
    std::string m_longitude;
    ns::Value m_validateAddress;
    std::vector<std::shared_ptr<GoogleGeocodingApi>> m_searchResults;
    ui::ImagePtr m_markerImage;
    std::shared_ptr<ui::LocationManager> m_locationManager;
    bool m_shouldShowCurrentLocation{false};
    bool m_didBeginDragMarker{false};
    int m_searchesRunning{0};

    std::weak_ptr<ZOVTableView> m_mapTableView;
    std::weak_ptr<ui::MapView> m_mapView;
    std::weak_ptr<ZOVButton> m_searchButton;
    std::weak_ptr<ZOVButton> m_validateButton;
    std::weak_ptr<ZOVLabel> m_longLatLabel;
    std::weak_ptr<ZOVSwitch> m_mapViewSwitch;
    std::weak_ptr<ZOVImageView> m_bottomShadowImageView;
};
