// The address look-up against the development web service's maps paths: the search text and the request as the
// service receives them (typed "&", "=", "+", "#" and "%" kept inside the one "input"), predictions and full
// addresses with their normalised parts and grades, rooftop before interpolated, the object given marked when a
// look-up fails or finds nothing, and the errors the map panel tells apart (999 in the list, the rest in an alert).
#include <gtest/gtest.h>

#include "MapsTestSupport.h"
#include "records/Store.h"
#include "shell/AppStart.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace mapstest;
using devserver::Fault;
using devserver::FaultMode;
using devserver::FaultScope;
using ns::Value;

namespace {

class GeocodingClientTest : public MapsTest {
protected:
    void SetUp() override {
        MapsTest::SetUp();
        customertest::rawExecute(
            "INSERT INTO country (code, descr, alpha2, alpha3) VALUES ('HEL', 'Hellas', '', ''), ('NON', '', '', '')");
    }
    std::vector<devserver::MapsRequest> requests() const { return central->maps().requests(); }
};

}  // namespace

// The search text joins the typed parts as the form has them, with the country filter last; without a street or a
// country code there is nothing to search (999).
TEST_F(GeocodingClientTest, TheSearchTextJoinsTheTypedPartsAndTheCountryFilter) {
    struct Case {
        const char* street;
        const char* number;
        const char* region;
        const char* zip;
        const char* city;
        const char* country;
        const char* text;  // nullptr: error 999
    } cases[] = {
        {"Main St", "12", "Attica", "10558", "Athens", "GR", "Main St 12, Attica 10558, Athens&components=country:GR"},
        {" Main St\n", "", "", "10558", "", "GR", "Main St,  10558&components=country:GR"},
        {"Main St", "", "Attica", "", "", "GR", "Main St, Attica &components=country:GR"},
        {"Ermou", "5", "", "", "Athens", "HEL", "Ermou 5, Athens&components=country:Hellas"},
        {"Ermou", "", "", "", "", "NON", "Ermou&components=country:NON"},
        {"Ermou", "", "", "", "", "ZZ", "Ermou&components=country:ZZ"},
        {"", "12", "", "", "Athens", "GR", nullptr},
        {"Ermou", "", "", "", "", "", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.street + std::string("/") + c.country);
        auto criteria = std::make_shared<GoogleGeocodingApi>();
        criteria->setStreet(c.street);
        criteria->setStreetNumber(c.number);
        criteria->setRegion(c.region);
        criteria->setZipCode(c.zip);
        criteria->setCity(c.city);
        criteria->setCountry(c.country);
        ns::Error error;
        const auto text = GoogleGeocodingApi::getSearchCriteriaStringFrom(criteria, &error);
        if (c.text) {
            ASSERT_TRUE(text) << error.localizedDescription();
            EXPECT_EQ(*text, c.text);
            EXPECT_FALSE(error.isSet());
        } else {
            EXPECT_FALSE(text);
            EXPECT_EQ(error.code, 999);
            EXPECT_EQ(error.domain, "Fill in the street and the country to search.");
        }
    }
}

// The request of the example stays as it was; typed "&", "=", "+", "#" and "%" are encoded so that the service reads
// one "input" and the real key; the store's language (else "en") and the key (only when set) close the request.
TEST_F(GeocodingClientTest, TheRequestKeepsTypedTextInsideItsInput) {
    const std::string base = central->baseUrl();
    const std::string example = "Main St 12, Attica 10558, Athens&components=country:GR";
    EXPECT_EQ(GoogleGeocodingApi::requestUrlString(nullptr, example),
              base +
                  "/maps/api/place/autocomplete/json?input=Main%20St%2012,%20Attica%2010558,%20Athens"
                  "&components=country:GR&types=geocode&sessiontoken=PDA-A1&language=en&key=test-maps-key");
    apptest::saveStore(apptest::kStore, "GR", "el");
    useMapsSettings(base, "");
    EXPECT_EQ(GoogleGeocodingApi::requestUrlString(nullptr, example),
              base +
                  "/maps/api/place/autocomplete/json?input=Main%20St%2012,%20Attica%2010558,%20Athens"
                  "&components=country:GR&types=geocode&sessiontoken=PDA-A1&language=el");
    useMapsSettings(base, kMapsKey);

    const struct {
        const char* street;
        const char* input;
    } typed[] = {
        {"Ermou &key=x+1#2", "Ermou &key=x+1#2 12"},
        {"Ermou 100% = a&b", "Ermou 100% = a&b 12"},
        {"Ερμού & Αιόλου", "Ερμού & Αιόλου 12"},
    };
    for (const auto& t : typed) {
        SCOPED_TRACE(t.street);
        central->maps().clearRequests();
        ns::Error error;
        const auto found = GoogleGeocodingApi::getPlaceResultsFrom(criteria(t.street, "12"), &error);
        ASSERT_TRUE(found) << error.localizedDescription();
        EXPECT_FALSE(found->empty());
        const auto log = requests();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].params.at("input"), t.input);
        EXPECT_EQ(log[0].params.at("components"), "country:GR");
        EXPECT_EQ(log[0].params.at("key"), kMapsKey);
        EXPECT_EQ(log[0].params.at("sessiontoken"), apptest::kDevice);
        EXPECT_EQ(log[0].params.count("x"), 0u);
        EXPECT_EQ(log[0].params.size(), 6u);  // input, components, types, sessiontoken, language, key
    }
}

// Predictions carry the criteria's country; the chosen one resolves into full addresses, rooftop before
// interpolated, normalised and graded; a point resolves to the nearest address.
TEST_F(GeocodingClientTest, PredictionsResolveIntoGradedAddressesRooftopFirst) {
    ns::Error error;
    auto predictions = GoogleGeocodingApi::getPlaceResultsFrom(criteria("Ermou", "12"), &error);
    ASSERT_TRUE(predictions) << error.localizedDescription();
    ASSERT_EQ(predictions->size(), 2u);
    const auto& first = predictions->front();
    EXPECT_EQ(first->resultAddress, "Ermou 12, Athina 105 63, Greece");
    EXPECT_EQ(first->resultPlaceId, "demo-gr-ermou-12");
    EXPECT_EQ(first->resultType, "street_address");
    EXPECT_EQ(first->country(), "GR");
    EXPECT_FALSE(first->resultValidateAddress);

    auto all = GoogleGeocodingApi::getGeocodeResultsFromPlace(first, &error);
    ASSERT_TRUE(all) << error.localizedDescription();
    ASSERT_EQ(all->size(), 2u);  // answered interpolated first
    EXPECT_EQ((*all)[0]->resultLocationType, "ROOFTOP");
    EXPECT_EQ((*all)[1]->resultLocationType, "RANGE_INTERPOLATED");
    EXPECT_EQ((*all)[0]->resultValidateAddress, 1);
    EXPECT_EQ((*all)[1]->resultValidateAddress, 2);

    auto best = GoogleGeocodingApi::getGeocodeObjectFromPlace(first, &error);
    ASSERT_TRUE(best);
    EXPECT_FALSE(first->resultValidateAddress) << "the prediction itself is not changed";
    const struct {
        std::string value;
        const char* expected;
    } fields[] = {
        {best->street(), "Ermou"},          {best->streetNumber(), "12"},
        {best->city(), "Athina"},           {best->region(), ""},
        {best->zipCode(), "105 63"},        {best->country(), "GR"},
        {best->resultLatitude(), "37.9758324"}, {best->resultLongitude(), "23.7306715"},
        {best->resultCountrySearchCode, "GR"}, {best->resultArea1, "Attica"},
        {best->resultArea3, "Kentrikos Tomeas Athinon"},
    };
    for (const auto& f : fields) EXPECT_EQ(f.value, f.expected);

    // A point near Athinas 8, and one where nothing is.
    auto point = std::make_shared<GoogleGeocodingApi>();
    point->setCountry("GR");
    point->applyCoordinates(37.97701, 23.72679);
    EXPECT_EQ(point->resultLatitude(), "37.977010");
    best = GoogleGeocodingApi::getGeocodeObjectFromPlace(point, &error);
    ASSERT_TRUE(best) << error.localizedDescription();
    EXPECT_EQ(best->resultAddress, "Athinas 8, Athina 105 54, Greece");
    EXPECT_EQ(requests().back().params.at("latlng"), "37.977010,23.726790");
    // Nothing near the point: the service says so, which counts as a failed look-up (-1, error 999).
    point->applyCoordinates(0, 0);
    EXPECT_FALSE(GoogleGeocodingApi::getGeocodeObjectFromPlace(point, &error));
    EXPECT_EQ(error.code, 999);
    EXPECT_EQ(point->resultValidateAddress, -1);
    // A place that is found but is no address: nothing to offer (0), no error.
    auto place = std::make_shared<GoogleGeocodingApi>();
    place->setCountry("GR");
    place->resultPlaceId = "demo-gr-acropolis";
    EXPECT_FALSE(GoogleGeocodingApi::getGeocodeObjectFromPlace(place, &error));
    EXPECT_FALSE(error.isSet());
    EXPECT_EQ(place->resultValidateAddress, 0);

    // Without a country, or with neither a place nor a point, nothing is asked.
    const auto before = requests().size();
    auto bare = std::make_shared<GoogleGeocodingApi>();
    bare->resultPlaceId = "demo-gr-ermou-12";
    EXPECT_FALSE(GoogleGeocodingApi::getGeocodeResultsFromPlace(bare, &error));
    bare->setCountry("GR");
    bare->resultPlaceId.clear();
    EXPECT_FALSE(GoogleGeocodingApi::getGeocodeResultsFromPlace(bare, &error));
    EXPECT_FALSE(error.isSet());
    EXPECT_EQ(requests().size(), before);
}

// The parts of a full address become the record's fields and its grade, by country.
TEST_F(GeocodingClientTest, NormalisationPicksTheRecordsFieldsAndGrades) {
    struct Case {
        const char* country;
        const char* locationType;
        std::map<std::string, std::string> parts;
        const char* city;
        const char* region;
        const char* street;
        const char* zip;
        std::int64_t grade;
    } cases[] = {
        {"GR", "APPROXIMATE", {{"locality", "Athens"}}, "Athens", "", "Athens", "", 2},
        {"GR", "ROOFTOP", {{"route", "Ermou"}, {"zip", "105 63"}, {"locality", "Athens"}}, "Athens", "", "Ermou",
         "105 63", 1},
        {"GR", "RANGE_INTERPOLATED", {{"route", "Ermou"}, {"zip", "105 63"}, {"locality", "Athens"}}, "Athens", "",
         "Ermou", "105 63", 2},
        {"GR", "ROOFTOP", {{"route", "Ermou"}, {"prefix", "105"}, {"area1", "Attica"}, {"area4", "Kifisia"}},
         "Kifisia", "Attica", "Ermou", "105", 1},
        {"GB", "rooftop", {{"route", "Baker Street"}, {"suffix", "6XE"}, {"area2", "Greater London"},
         {"area1", "England"}, {"locality", "London"}}, "London", "Greater London", "Baker Street", "6XE", 1},
        {"CH", "ROOFTOP", {{"area1", "Zurich"}, {"locality", "Winterthur"}}, "Winterthur", "Zurich",
         "Zurich, Winterthur", "", 2},
        {"DE", "ROOFTOP", {{"number", "7"}, {"area1", "Berlin"}, {"area2", "Mitte"}, {"zip", "10115"}}, "Mitte",
         "Berlin", "", "10115", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.country) + " " + c.street);
        GoogleGeocodingApi r;
        r.resultCountrySearchCode = c.country;
        r.resultLocationType = c.locationType;
        const auto part = [&](const char* name) {
            auto found = c.parts.find(name);
            return found == c.parts.end() ? std::string() : found->second;
        };
        r.resultStreet = part("route");
        r.resultStreetNumber = part("number");
        r.resultLocality = part("locality");
        r.resultArea1 = part("area1");
        r.resultArea2 = part("area2");
        r.resultArea4 = part("area4");
        r.resultZipCode = part("zip");
        r.resultPostalCodePrefix = part("prefix");
        r.resultPostalCodeSuffix = part("suffix");
        GoogleGeocodingApi::applyMainAttributesToGeocodingResult(r);
        EXPECT_EQ(r.city(), c.city);
        EXPECT_EQ(r.region(), c.region);
        EXPECT_EQ(r.street(), c.street);
        EXPECT_EQ(r.zipCode(), c.zip);
        EXPECT_EQ(r.streetNumber(), part("number"));
        EXPECT_EQ(r.resultValidateAddress, c.grade);
    }
}

// Each failure answers no results and the error the panel needs: 999 for nothing found (also an HTTP status the
// request layer refuses), -1 with "status. message" for the service's refusals; a failed resolve marks the
// prediction -1.
TEST_F(GeocodingClientTest, ErrorsCarryTheirMessageAndTheirKind) {
    struct Case {
        const char* name;
        FaultMode fault;
        const char* key;
        const char* street;
        std::int64_t code;
        const char* domainStart;
    } cases[] = {
        {"zero results", FaultMode::None, kMapsKey, "Nowhere", 999, "No address was found."},
        {"over the quota", FaultMode::OverQueryLimit, kMapsKey, "Ermou", -1,
         "OVER_QUERY_LIMIT. You have exceeded your daily request quota for this API."},
        {"a wrong key", FaultMode::None, "wrong", "Ermou", -1, "REQUEST_DENIED. The provided API key is invalid."},
        {"an HTTP failure", FaultMode::Http500, kMapsKey, "Ermou", 999, "Connection error with HTTP status code 500"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        useMapsSettings(central->baseUrl(), c.key);
        Fault fault;
        fault.mode = c.fault;
        fault.scope = FaultScope::Maps;
        fault.count = 2;
        if (c.fault != FaultMode::None) central->setFault(fault);
        ns::Error error;
        EXPECT_FALSE(GoogleGeocodingApi::getPlaceResultsFrom(criteria(c.street), &error));
        EXPECT_EQ(error.code, c.code);
        EXPECT_TRUE(error.domain.starts_with(c.domainStart)) << error.domain;
        if (c.fault != FaultMode::Http500) {
            EXPECT_EQ(error.localizedDescription(), error.domain);
        }

        auto prediction = std::make_shared<GoogleGeocodingApi>();
        prediction->setCountry("GR");
        prediction->resultPlaceId = c.street == std::string("Nowhere") ? "no-such-place" : "demo-gr-ermou-12";
        EXPECT_FALSE(GoogleGeocodingApi::getGeocodeObjectFromPlace(prediction, &error));
        EXPECT_EQ(prediction->resultValidateAddress, -1);
        central->clearFault();
    }
    // No service address configured: nothing is sent.
    useMapsSettings("", kMapsKey);
    ns::Error error;
    EXPECT_FALSE(GoogleGeocodingApi::getPlaceResultsFrom(criteria("Ermou"), &error));
    EXPECT_EQ(error.code, -1);
    EXPECT_EQ(error.domain, "The maps service is not set up on this device.");
}

// The program's --maps-server option puts the address into the setting the look-ups read.
TEST_F(GeocodingClientTest, TheProgramsMapsServerOptionIsTheLookUpsAddress) {
    std::string message;
    auto options = AppStart::parseOptions({"--maps-server", "http://127.0.0.1:5000/"}, &message);
    ASSERT_TRUE(options) << message;
    EXPECT_EQ(options->mapsServer, "http://127.0.0.1:5000");
    for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
             {"--maps-server"}, {"--maps-server", "ftp://x"}, {"--maps-server", "--demo"}})
        EXPECT_FALSE(AppStart::parseOptions(bad, &message));
    ns::Error error;
    ASSERT_TRUE(AppStart::prepare(*options, "", &error)) << error.localizedDescription();
    EXPECT_TRUE(GoogleGeocodingApi::requestUrlString(nullptr, "Ermou").starts_with(
        "http://127.0.0.1:5000/maps/api/place/autocomplete/json?input=Ermou&types=geocode"));
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
