// The development web service's maps paths over real HTTP: predictions found by street in English or Greek and
// limited to the country filter, full addresses by place and by point, "ZERO_RESULTS", the key check, the
// over-query-limit fault, and "input" read as one parameter whatever it holds.
#include <string>

#include "DevServerTestSupport.h"
#include "ns/JSON.h"

namespace {
namespace ORVAN_TEST_FILE {

using devserver::Fault;
using devserver::FaultMode;
using devserver::FaultScope;
using devtest::DevServerTest;

namespace {

// The fixture gives this constant to the server and the tests put the same one in their requests,
// so changing its text keeps both sides equal.
constexpr const char* kMapsKey = "demo-maps-key";

class MapsServiceTest : public DevServerTest {
protected:
    // Starts from the base fixture's options and replaces only the key, so whatever else the base
    // sets stays in force here.
    devserver::DevServerOptions options() override {
        auto o = DevServerTest::options();
        o.mapsApiKey = kMapsKey;
        return o;
    }
    // Sends one GET and returns the parsed body. Status 200 is expected for refusals too, because
    // the maps outcome travels in the body's "status". When no response arrives the failure is
    // recorded and an empty value returned, so `result` is never dereferenced while null.
    ns::Value get(const std::string& pathAndQuery) {
        auto result = devtest::client(port)->Get(pathAndQuery);
        EXPECT_TRUE(result);
        if (!result) return {};
        EXPECT_EQ(result->status, 200);
        auto parsed = ns::JSON::parse(result->body);
        EXPECT_TRUE(parsed) << result->body;
        return parsed.value_or(ns::Value());
    }
    // Joins one field of each list entry in answer order, so a single string comparison covers the
    // number of entries, their order and their text. Two entries "A" and "B" give "A | B"; an
    // empty list gives "".
    static std::string descriptions(const ns::Value& answer, const char* list, const char* field) {
        std::string out;
        for (const auto& entry : answer[list].array()) out += (out.empty() ? "" : " | ") + entry[field].string();
        return out;
    }
};

}  // namespace

// The house number does not narrow the street: "Ermou 12" also brings number 40. A number alone
// finds nothing, and Baker Street is found under GB but not under GR. Without a country filter
// Thessaloniki is still found.
TEST_F(MapsServiceTest, AutocompleteFindsStreetsInEitherLanguageWithinTheCountry) {
    struct Case {
        const char* query;
        const char* status;
        const char* descriptions;
    } cases[] = {
        {"input=Ermou%2012,%20Athens&components=country:GR&language=en", "OK",
         "Ermou 12, Athina 105 63, Greece | Ermou 40, Athina 105 63, Greece"},
        {"input=%CE%B5%CF%81%CE%BC%CE%BF%CF%85%2012&components=country:GR&language=el", "OK",
         "Ερμού 12, Αθήνα 105 63, Ελλάδα | Ερμού 40, Αθήνα 105 63, Ελλάδα"},
        {"input=Baker%20Street&components=country:GB&language=en", "OK", "221 Baker Street, London NW1 6XE, UK"},
        {"input=Baker%20Street&components=country:GR&language=en", "ZERO_RESULTS", ""},
        {"input=Thessaloniki&language=en", "OK", "Thessaloniki, Greece"},
        {"input=12&components=country:GR&language=en", "ZERO_RESULTS", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        // The query is pasted into the URL as it stands, so each case must already be
        // percent-encoded, the Greek one as UTF-8 bytes.
        const ns::Value answer =
            get(std::string("/maps/api/place/autocomplete/json?") + c.query + "&types=geocode&key=" + kMapsKey);
        EXPECT_EQ(answer["status"].string(), c.status);
        EXPECT_EQ(descriptions(answer, "predictions", "description"), c.descriptions);
    }
}

TEST_F(MapsServiceTest, GeocodingAnswersPlacesAndNearbyPoints) {
    ns::Value answer = get(std::string("/maps/api/geocode/json?place_id=demo-gr-ermou-12&language=en&key=") + kMapsKey);
    EXPECT_EQ(answer["status"].string(), "OK");
    // Stops the test on a wrong count, since the lines below index both results. Their order is
    // part of the expectation: the interpolated address comes first, the rooftop one second.
    ASSERT_EQ(answer["results"].count(), 2u);
    EXPECT_EQ(answer["results"].at(0)["geometry"]["location_type"].string(), "RANGE_INTERPOLATED");
    EXPECT_EQ(answer["results"].at(1)["geometry"]["location_type"].string(), "ROOFTOP");
    // Compared without tolerance, so the latitude has to come through the JSON text as exactly the
    // same double.
    EXPECT_EQ(answer["results"].at(1)["geometry"]["location"]["lat"].doubleValue(), 37.9758324);

    // With "el" the city and country are Greek while the street keeps its Latin name. No separator
    // in the expected text means exactly one result.
    answer = get(std::string("/maps/api/geocode/json?latlng=51.5236,-0.1584&language=el&key=") + kMapsKey);
    EXPECT_EQ(descriptions(answer, "results", "formatted_address"),
              "221 Baker Street, Λονδίνο NW1 6XE, Ηνωμένο Βασίλειο");
    // "0,0" is a well-formed point with no address near it, so the answer is empty; "x,1" is not a
    // point at all and is an invalid request.
    answer = get(std::string("/maps/api/geocode/json?latlng=0,0&language=en&key=") + kMapsKey);
    EXPECT_EQ(answer["status"].string(), "ZERO_RESULTS");
    answer = get(std::string("/maps/api/geocode/json?latlng=x,1&language=en&key=") + kMapsKey);
    EXPECT_EQ(answer["status"].string(), "INVALID_REQUEST");
}

// Without the key, or with another, the service refuses with a message; the over-query-limit fault answers its
// status and message for its count, then the service answers again.
TEST_F(MapsServiceTest, TheKeyIsCheckedAndTheQuotaFaultAnswersItsMessage) {
    for (const char* key : {"", "&key=wrong"}) {
        const ns::Value answer = get(std::string("/maps/api/place/autocomplete/json?input=Ermou") + key);
        EXPECT_EQ(answer["status"].string(), "REQUEST_DENIED");
        EXPECT_EQ(answer["error_message"].string(), devserver::MapsService::kDeniedMessage);
    }
    Fault fault;
    fault.mode = FaultMode::OverQueryLimit;
    fault.scope = FaultScope::Maps;
    // A count of one covers one request: the first call below gets the fault and the identical
    // second call is answered normally.
    fault.count = 1;
    server->setFault(fault);
    const std::string query = std::string("/maps/api/geocode/json?place_id=demo-gr-athinas-8&key=") + kMapsKey;
    ns::Value answer = get(query);
    EXPECT_EQ(answer["status"].string(), "OVER_QUERY_LIMIT");
    EXPECT_EQ(answer["error_message"].string(), devserver::MapsService::kOverQueryLimitMessage);
    answer = get(query);
    EXPECT_EQ(answer["status"].string(), "OK");
    // The execute API takes no share of a maps fault.
    fault.scope = FaultScope::Any;
    fault.count = 1;
    server->setFault(fault);
    // The order matters: the SQL call goes first, and the maps call after it must still meet the
    // fault, which shows the single count was not spent. The class name is needed because the
    // local string `query` hides the method.
    EXPECT_EQ(DevServerTest::query("SELECT 1 AS one").status, 200);
    EXPECT_EQ(get(query)["status"].string(), "OVER_QUERY_LIMIT");
}

// An encoded "&", "=", "+" and "#" stay inside "input"; the log shows each request's parameters as read.
TEST_F(MapsServiceTest, InputIsReadAsOneParameter) {
    get(std::string("/maps/api/place/autocomplete/json?input=Ermou%20%26key%3Dx%2B1%232&components=country:GR"
                    "&types=geocode&key=") +
        kMapsKey);
    const auto requests = server->maps().requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].kind, "autocomplete");
    // Parameters must be split before they are decoded. Decoding first would turn "%26key%3D" into
    // a separate "key" parameter and cut "input" down to "Ermou ". A plus from "%2B" must also not
    // be decoded again into a space.
    EXPECT_EQ(requests[0].params.at("input"), "Ermou &key=x+1#2");
    EXPECT_EQ(requests[0].params.at("key"), kMapsKey);
    EXPECT_EQ(requests[0].params.at("components"), "country:GR");
    EXPECT_EQ(requests[0].status, "OK");
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
