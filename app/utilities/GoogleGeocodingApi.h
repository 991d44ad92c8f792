// GoogleGeocodingApi: the address look-up of the customer address form, through the maps web service. One class
// plays two roles: the search criteria the address form fills (country, street, number, region, zip, city), and
// each result, either a prediction of the place autocomplete (an address line and a place identifier) or a full
// address of the geocoding (normalised parts, coordinates and a grade: 1 valid, 2 not valid for the record).
//
//     auto criteria = std::make_shared<GoogleGeocodingApi>();
//     criteria->setCountry("GR"); criteria->setStreet("Ermou"); ...
//     ns::Error error;
//     auto predictions = GoogleGeocodingApi::getPlaceResultsFrom(criteria, &error);      // blocks: not on main
//     auto best = GoogleGeocodingApi::getGeocodeObjectFromPlace(predictions->front(), &error);
//
// Requests go to the address of the setting kServiceUrlSetting (the user default of that name first, then the
// general settings list) with the key of SettingsBundle::googleMapsApiKey() when it is not empty. The typed parts
// of an address are percent-encoded so that none of "&", "=", "+", "#" or "%" can add or change a parameter of the
// request; the country filter travels as its own "&components=country:..." part.
//
// Errors: the message is the error's domain (and its description); code 999 for "nothing found" (no street or
// country, "ZERO_RESULTS", an HTTP status the request layer refuses), -1 for the service's other statuses.
// Threads: every class operation blocks the calling thread until the answer arrives and keeps no shared state;
// call them off the main thread (the map screen's searches) unless blocking is intended.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "customers/edit/AddressMapInterfaces.h"
#include "ns/Error.h"
#include "ns/Object.h"
#include "ns/Value.h"

class GoogleGeocodingApi : public ns::Object, public GoogleGeocodingApiInterface {
public:
    using Results = std::vector<std::shared_ptr<GoogleGeocodingApi>>;

    // The setting holding the service's address ("http://host:port" or with a path prefix); empty: no service.
    static constexpr const char* kServiceUrlSetting = "googleMapsApiUrl";
    static constexpr const char* kAutocompletePath = "/maps/api/place/autocomplete/json?";
    static constexpr const char* kGeocodePath = "/maps/api/geocode/json?";
    static constexpr std::int64_t kNothingFoundCode = 999;
    static constexpr std::int64_t kServiceErrorCode = -1;
    static constexpr double kRequestTimeoutSeconds = 30;

    // ---- Criteria and result fields (texts; "" when not set) ----
    std::string country() const override { return m_country; }
    void setCountry(const std::string& v) override { m_country = v; }
    std::string street() const override { return m_street; }
    void setStreet(const std::string& v) override { m_street = v; }
    std::string streetNumber() const override { return m_streetNumber; }
    void setStreetNumber(const std::string& v) override { m_streetNumber = v; }
    std::string zipCode() const override { return m_zipCode; }
    void setZipCode(const std::string& v) override { m_zipCode = v; }
    std::string region() const override { return m_region; }
    void setRegion(const std::string& v) override { m_region = v; }
    std::string city() const override { return m_city; }
    void setCity(const std::string& v) override { m_city = v; }
    std::string resultLatitude() const override { return m_resultLatitude; }
    std::string resultLongitude() const override { return m_resultLongitude; }

    std::string state, other;
    std::string resultAddress, resultPlaceId, resultType, resultLocationType;
    std::string resultStreetNumber, resultStreet, resultLocality;
    std::string resultArea1, resultArea2, resultArea3, resultArea4, resultArea5;
    std::string resultCountryDescr, resultCountrySearchCode, resultZipCode;
    std::string resultPostalCodeSuffix, resultPostalCodePrefix, resultPostalTown;
    void setResultLatitude(std::string v) { m_resultLatitude = std::move(v); }
    void setResultLongitude(std::string v) { m_resultLongitude = std::move(v); }
    // -1 the look-up failed, 0 nothing found, 1 valid, 2 not valid; nullopt for a prediction not resolved yet.
    std::optional<std::int64_t> resultValidateAddress;

    // Sets resultLatitude and resultLongitude to the two values with six decimals.
    void applyCoordinates(double latitude, double longitude);

    // ---- Look-ups (each blocks until the answer; see the top) ----
    // The predictions for the criteria (possibly none); nullopt with the error on any failure or without criteria.
    static std::optional<Results> getPlaceResultsFrom(const std::shared_ptr<GoogleGeocodingApi>& criteria,
                                                      ns::Error* error = nullptr);
    // The best full address of a prediction or a point, or null. On a failure the object given is marked -1, when
    // nothing is found 0; otherwise it is not changed.
    static std::shared_ptr<GoogleGeocodingApi> getGeocodeObjectFromPlace(const std::shared_ptr<GoogleGeocodingApi>& place,
                                                                         ns::Error* error = nullptr);
    // Every full address, those of location type "ROOFTOP" first, then "RANGE_INTERPOLATED", "GEOMETRIC_CENTER",
    // "APPROXIMATE" (others dropped), each group in the answer's order; nullopt when none, with the error on failure.
    // Without a country, or with neither a place identifier nor both coordinates: nullopt and no error.
    static std::optional<Results> getGeocodeResultsFromPlace(const std::shared_ptr<GoogleGeocodingApi>& place,
                                                             ns::Error* error = nullptr);
    // The search text of the criteria: "street number, region zip, city, state, other" (blank parts left out)
    // followed by "&components=country:<code>"; nullopt with error 999 without a country code or a street.
    static std::optional<std::string> getSearchCriteriaStringFrom(const std::shared_ptr<GoogleGeocodingApi>& criteria,
                                                                  ns::Error* error = nullptr);
    // The parsed answer of an autocomplete for the search text, or of a geocoding for the object; the answer is
    // still given when the service's status is not "OK" (the error is then set). nullopt on a transport, HTTP or
    // JSON failure.
    static std::optional<ns::Value> dataResultsForSearchString(const std::string& searchString,
                                                               ns::Error* error = nullptr);
    static std::optional<ns::Value> dataResultsForSearchResult(const std::shared_ptr<GoogleGeocodingApi>& result,
                                                               ns::Error* error = nullptr);
    // The search text, when not empty, wins over the object.
    static std::optional<ns::Value> dataResults(const std::shared_ptr<GoogleGeocodingApi>& result,
                                                const std::string& searchString, ns::Error* error = nullptr);
    // The request address of dataResults (empty without a configured service address).
    static std::string requestUrlString(const std::shared_ptr<GoogleGeocodingApi>& result,
                                        const std::string& searchString);
    // Normalises a full address (city, region, street, zip, number) and grades it.
    static void applyMainAttributesToGeocodingResult(GoogleGeocodingApi& result);
    // The country's two-letter code, else its description, else the code given.
    static std::string getCountrySearchCodeForCountry(const std::string& country);

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    std::string m_country, m_street, m_streetNumber, m_zipCode, m_region, m_city;
    std::string m_resultLatitude, m_resultLongitude;
};
