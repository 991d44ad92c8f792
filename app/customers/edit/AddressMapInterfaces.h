// The map screen and the address search that the address form works with. Both belong to the utilities module;
// the form finds them by class name ("GoogleMapViewController", "GoogleGeocodingApi") and uses them only through
// these interfaces, so the real classes only have to implement them. Where no class of that name exists the form
// behaves as without a map: no search, no map container.
//
//     auto search = GoogleGeocodingApiInterface::newSearch();          // null without the class
//     search->setCity("Athens");
//     auto map = GoogleMapViewControllerInterface::newMapScreen();    // null without the class
//     map.interface->setDelegate(form);                                // hears the callbacks below
//
// Ownership: the form owns the map screen and the search; the map holds its delegate weakly.
// Threads: main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ns/Object.h"
#include "ns/Value.h"

namespace ui {
class ViewController;
}

// An address search: criteria in, results out (each result is a search of its own with the found fields).
class GoogleGeocodingApiInterface {
public:
    virtual ~GoogleGeocodingApiInterface() = default;

    virtual void setCountry(const std::string& value) = 0;
    virtual void setCity(const std::string& value) = 0;
    virtual void setRegion(const std::string& value) = 0;
    virtual void setZipCode(const std::string& value) = 0;
    virtual void setStreet(const std::string& value) = 0;
    virtual void setStreetNumber(const std::string& value) = 0;

    virtual std::string street() const = 0;
    virtual std::string streetNumber() const = 0;
    virtual std::string city() const = 0;
    virtual std::string region() const = 0;
    virtual std::string zipCode() const = 0;
    virtual std::string country() const = 0;
    virtual std::string resultLatitude() const = 0;
    virtual std::string resultLongitude() const = 0;

    // A new search of the class registered as "GoogleGeocodingApi"; null when there is none.
    static std::shared_ptr<GoogleGeocodingApiInterface> newSearch();
};

// What the map screen tells its delegate (the address form). Every callback is optional.
class GoogleMapViewControllerDelegate {
public:
    virtual ~GoogleMapViewControllerDelegate() = default;

    // The criteria of a search started on the map; null: nothing to search.
    virtual std::shared_ptr<GoogleGeocodingApiInterface> googleMapViewControllerGetSearchCiteriaObject(
        ns::Object* map) {
        (void)map;
        return nullptr;
    }
    // The user picked a result: state 1, or 3 when the user accepted a result the map flagged.
    virtual void googleMapViewControllerDidSelectSearchResult(
        ns::Object* map, const std::shared_ptr<GoogleGeocodingApiInterface>& result, const ns::Value& validateAddress) {
        (void)map, (void)result, (void)validateAddress;
    }
    // The user dragged the marker (coordinates as texts).
    virtual void googleMapViewControllerDidApplyLatitude(ns::Object* map, const std::string& latitude,
                                                         const std::string& longitude) {
        (void)map, (void)latitude, (void)longitude;
    }
    // A new address-validation state: 3 confirmed, 2 marker dragged or a flagged result rejected. The map itself
    // answers this too (sender null): it then only sets and remembers the state.
    virtual void googleMapViewControllerDidApplyValidateAddress(ns::Object* sender, const ns::Value& validateAddress) {
        (void)sender, (void)validateAddress;
    }
};

// The map screen.
class GoogleMapViewControllerInterface : public GoogleMapViewControllerDelegate {
public:
    // Its delegate, held weakly.
    virtual void setDelegate(const std::weak_ptr<GoogleMapViewControllerDelegate>& delegate) = 0;
    // Places the marker without telling the delegate.
    virtual void applyLatitude(const std::string& latitude, const std::string& longitude) = 0;
    // Shows the state without telling the delegate.
    virtual void applyValidateAddress(const ns::Value& validateAddress) = 0;
    virtual void searchAddressWith(const std::shared_ptr<GoogleGeocodingApiInterface>& criteria) = 0;
    virtual std::vector<std::shared_ptr<GoogleGeocodingApiInterface>> searchResultsMutableArray() const = 0;
    virtual void resetSearchResults() = 0;

    struct MapScreen {
        std::shared_ptr<ui::ViewController> screen;
        std::shared_ptr<GoogleMapViewControllerInterface> interface;
    };
    // A new map screen of the class registered as "GoogleMapViewController" (its factory makes it from its nib);
    // both parts null when there is none, or when the class is not a screen implementing this interface.
    static MapScreen newMapScreen();
};

// The customer mail: opens the mail composer addressed to the customer when the device can send mail.
class SendEmailToCustomerInterface {
public:
    virtual ~SendEmailToCustomerInterface() = default;
    virtual void sendEmailToCustomer(const std::shared_ptr<ns::Object>& customer) = 0;

    // Sends through the class registered as "SendEmailToCustomer"; nothing when there is none.
    static void sendEmailToCustomerWith(const std::shared_ptr<ns::Object>& customer);
};
