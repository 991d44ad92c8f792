/*
 * Answers autocomplete and geocode requests from a fixed in-memory table, building the JSON with
 * ns::Value and keeping a record of each request. answer() checks the key first, then either
 * matches folded street names or looks an address up by identifier or distance. Each of its exits
 * goes through one lambda that logs the status and then hands back the body, so a request is
 * recorded exactly once. The table does not change after it is built; the request list is the
 * shared state that changes, and m_mutex is held just while it is touched, not while an answer is
 * worked out.
 */
#include "MapsService.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "ServerHelpers.h"
#include "ns/JSON.h"
#include "ns/Strings.h"
#include "ns/Value.h"

namespace devserver {

namespace {

// One part of an address in both languages. The pointers refer to string literals, which live as
// long as the program, so entries can be copied freely.
struct Component {
    const char* type;
    const char* longEn;
    const char* longEl;
    const char* shortName;  // null: the long name
};

struct DemoAddress {
    const char* placeId;
    const char* country;  // two-letter code
    const char* type;     // first entry of "types"
    const char* formattedEn;
    const char* formattedEl;
    double lat;
    double lng;
    const char* locationType;
    std::vector<Component> components;
};

// Gives the one shared table, in an order that matters: answer() takes the entry at index 1 as the
// neighbour of the first, and predictions come out in table order. Put new addresses after the
// first two.
const std::vector<DemoAddress>& demoAddresses() {
    // Built on the first call; C++ makes that initialization happen once even when several request
    // threads arrive together. Later calls return the same object, so pointers to its entries stay
    // valid.
    static const std::vector<DemoAddress> table = {
        {"demo-gr-ermou-12",
         "GR",
         "street_address",
         "Ermou 12, Athina 105 63, Greece",
         "Ερμού 12, Αθήνα 105 63, Ελλάδα",
         37.9758324,
         23.7306715,
         "ROOFTOP",
         {{"street_number", "12", "12", nullptr},
          {"route", "Ermou", "Ερμού", nullptr},
          {"locality", "Athina", "Αθήνα", nullptr},
          {"administrative_area_level_3", "Kentrikos Tomeas Athinon", "Κεντρικός Τομέας Αθηνών", nullptr},
          {"administrative_area_level_1", "Attica", "Αττική", nullptr},
          {"country", "Greece", "Ελλάδα", "GR"},
          {"postal_code", "105 63", "105 63", nullptr}}},
        {"demo-gr-ermou-40",
         "GR",
         "street_address",
         "Ermou 40, Athina 105 63, Greece",
         "Ερμού 40, Αθήνα 105 63, Ελλάδα",
         37.9765,
         23.7262,
         "RANGE_INTERPOLATED",
         {{"street_number", "40", "40", nullptr},
          {"route", "Ermou", "Ερμού", nullptr},
          {"locality", "Athina", "Αθήνα", nullptr},
          {"administrative_area_level_1", "Attica", "Αττική", nullptr},
          {"country", "Greece", "Ελλάδα", "GR"},
          {"postal_code", "105 63", "105 63", nullptr}}},
        {"demo-gr-athinas-8",
         "GR",
         "street_address",
         "Athinas 8, Athina 105 54, Greece",
         "Αθηνάς 8, Αθήνα 105 54, Ελλάδα",
         37.9770,
         23.7268,
         "ROOFTOP",
         {{"street_number", "8", "8", nullptr},
          {"route", "Athinas", "Αθηνάς", nullptr},
          {"locality", "Athina", "Αθήνα", nullptr},
          {"administrative_area_level_1", "Attica", "Αττική", nullptr},
          {"country", "Greece", "Ελλάδα", "GR"},
          {"postal_code", "105 54", "105 54", nullptr}}},
        {"demo-gr-kifisias-100",
         "GR",
         "street_address",
         "Leof. Kifisias 100, Marousi 151 25, Greece",
         "Λεωφ. Κηφισίας 100, Μαρούσι 151 25, Ελλάδα",
         38.0395,
         23.8035,
         "RANGE_INTERPOLATED",
         {{"street_number", "100", "100", nullptr},
          {"route", "Leof. Kifisias", "Λεωφ. Κηφισίας", nullptr},
          {"locality", "Marousi", "Μαρούσι", nullptr},
          {"administrative_area_level_1", "Attica", "Αττική", nullptr},
          {"country", "Greece", "Ελλάδα", "GR"},
          {"postal_code", "151 25", "151 25", nullptr}}},
        // A place that is no address: found by its identifier, but of a kind the address look-up does not take.
        {"demo-gr-acropolis",
         "GR",
         "tourist_attraction",
         "Acropolis of Athens, Athina 105 58, Greece",
         "Ακρόπολη Αθηνών, Αθήνα 105 58, Ελλάδα",
         37.9715,
         23.7257,
         "GEOMETRIC_CENTER",
         {{"locality", "Athina", "Αθήνα", nullptr},
          {"country", "Greece", "Ελλάδα", "GR"},
          {"postal_code", "105 58", "105 58", nullptr}}},
        {"demo-gr-thessaloniki",
         "GR",
         "locality",
         "Thessaloniki, Greece",
         "Θεσσαλονίκη, Ελλάδα",
         40.6401,
         22.9444,
         "APPROXIMATE",
         {{"locality", "Thessaloniki", "Θεσσαλονίκη", nullptr}, {"country", "Greece", "Ελλάδα", "GR"}}},
        {"demo-gb-baker-221",
         "GB",
         "street_address",
         "221 Baker Street, London NW1 6XE, UK",
         "221 Baker Street, Λονδίνο NW1 6XE, Ηνωμένο Βασίλειο",
         51.5237,
         -0.1585,
         "ROOFTOP",
         {{"street_number", "221", "221", nullptr},
          {"route", "Baker Street", "Baker Street", nullptr},
          {"postal_town", "London", "Λονδίνο", nullptr},
          {"administrative_area_level_2", "Greater London", "Μείζον Λονδίνο", nullptr},
          {"administrative_area_level_1", "England", "Αγγλία", nullptr},
          {"country", "United Kingdom", "Ηνωμένο Βασίλειο", "GB"},
          {"postal_code", "NW1 6XE", "NW1 6XE", nullptr}}},
        {"demo-gb-oxford-street",
         "GB",
         "route",
         "Oxford St, London, UK",
         "Oxford St, Λονδίνο, Ηνωμένο Βασίλειο",
         51.5154,
         -0.1410,
         "GEOMETRIC_CENTER",
         {{"route", "Oxford Street", "Oxford Street", "Oxford St"},
          {"postal_town", "London", "Λονδίνο", nullptr},
          {"administrative_area_level_2", "Greater London", "Μείζον Λονδίνο", nullptr},
          {"administrative_area_level_1", "England", "Αγγλία", nullptr},
          {"country", "United Kingdom", "Ηνωμένο Βασίλειο", "GB"}}},
    };
    return table;
}

// Both sides of a name comparison must go through this same folding, or a typed text and a table
// name that differ only in case or accents would not meet.
std::string fold(const std::string& text) { return ns::folded(text, true, true); }

// A missing parameter reads as the empty string, so callers cannot tell it from one that was sent
// empty.
std::string param(const std::map<std::string, std::string>& params, const char* name) {
    auto found = params.find(name);
    return found == params.end() ? std::string() : found->second;
}

// The name an address is found by: its route, else its locality, in both languages.
std::vector<std::string> searchNames(const DemoAddress& a) {
    // A route hides the locality. Typing "Athina" therefore offers the Acropolis entry, which has
    // no route, and Athinas 8, whose route contains the text, but not the two Ermou addresses,
    // though they lie in Athina as well.
    std::vector<std::string> names;
    for (const char* type : {"route", "locality"}) {
        for (const auto& c : a.components)
            if (std::string(c.type) == type) names = {fold(c.longEn), fold(c.longEl)};
        // Stops after the first type that gave names; going on would let the locality overwrite
        // the route.
        if (!names.empty()) break;
    }
    return names;
}

// The short name does not depend on the language: the country gives "GR" in both, while a
// component without one repeats the long name of the chosen language.
ns::Value component(const Component& c, bool greek) {
    const char* longName = greek ? c.longEl : c.longEn;
    return ns::Value{{"long_name", ns::Value(longName)},
                     {"short_name", ns::Value(c.shortName ? c.shortName : longName)},
                     {"types", ns::Value(ns::Array{ns::Value(c.type), ns::Value("political")})}};
}

// Builds one entry of the geocode "results". The language changes the formatted address and the
// component names; identifiers, types and coordinates stay the same.
ns::Value fullAddress(const DemoAddress& a, bool greek) {
    ns::Array components;
    for (const auto& c : a.components) components.push_back(component(c, greek));
    return ns::Value{
        {"address_components", ns::Value(std::move(components))},
        {"formatted_address", ns::Value(greek ? a.formattedEl : a.formattedEn)},
        {"geometry", ns::Value{{"location", ns::Value{{"lat", ns::Value(a.lat)}, {"lng", ns::Value(a.lng)}}},
                               {"location_type", ns::Value(a.locationType)}}},
        {"place_id", ns::Value(a.placeId)},
        {"types", ns::Value(ns::Array{ns::Value(a.type)})}};
}

// Builds a body that has no "results" or "predictions" member at all. "error_message" is left out
// when the message is empty, rather than sent as an empty text.
std::string statusOnly(const std::string& status, const std::string& message = {}) {
    ns::Value body{{"status", ns::Value(status)}};
    if (!message.empty()) body.set(ns::Value("error_message"), ns::Value(message));
    return detail::jsonBody(body);
}

// Great-circle distance by the haversine formula on a sphere of radius 6371000 m, with arguments
// in degrees. One degree of latitude along a meridian comes to about 111195 m.
double metresBetween(double lat1, double lng1, double lat2, double lng2) {
    constexpr double kRadians = 3.14159265358979323846 / 180;
    const double dLat = (lat2 - lat1) * kRadians, dLng = (lng2 - lng1) * kRadians;
    const double h = std::sin(dLat / 2) * std::sin(dLat / 2) +
                     std::cos(lat1 * kRadians) * std::cos(lat2 * kRadians) * std::sin(dLng / 2) * std::sin(dLng / 2);
    // For points on opposite sides of the globe, rounding can push the root slightly above 1,
    // where asin gives NaN; the cap prevents that.
    return 2 * 6371000 * std::asin(std::min(1.0, std::sqrt(h)));
}

}  // namespace

void MapsService::log(const std::string& kind, const std::map<std::string, std::string>& params,
                      const std::string& status) {
    // Takes the mutex itself, and std::mutex is not recursive, so a caller must not already hold
    // it.
    std::lock_guard lock(m_mutex);
    m_requests.push_back({kind, params, status});
}

std::vector<MapsRequest> MapsService::requests() const {
    // The list is copied while the lock is held, so the caller can walk its copy while other
    // threads go on adding requests.
    std::lock_guard lock(m_mutex);
    return m_requests;
}

void MapsService::clearRequests() {
    std::lock_guard lock(m_mutex);
    m_requests.clear();
}

// Replaces answer() for a request instead of following it: the key and the parameters are not
// examined, and the request is logged here, so calling both would record it twice.
std::string MapsService::overQueryLimit(const std::string& kind, const std::map<std::string, std::string>& params) {
    log(kind, params, "OVER_QUERY_LIMIT");
    return statusOnly("OVER_QUERY_LIMIT", kOverQueryLimitMessage);
}

std::string MapsService::answer(const std::string& kind, const std::map<std::string, std::string>& params) {
    // The body is already built when this runs. A new exit from the function must also return
    // through it, or its request would be missing from requests().
    const auto reply = [&](const std::string& status, std::string body) {
        log(kind, params, status);
        return body;
    };
    // An empty configured key switches the check off. With a key set, a request without "key"
    // reads as empty and is denied too, before its other parameters are looked at.
    if (!m_apiKey.empty() && param(params, "key") != m_apiKey)
        return reply("REQUEST_DENIED", statusOnly("REQUEST_DENIED", kDeniedMessage));
    // Any value other than exactly "el", including a missing one, gives English.
    const bool greek = param(params, "language") == "el";

    if (kind == "autocomplete") {
        const std::string input = param(params, "input");
        // The street part: up to the first digit or comma.
        const std::size_t end = input.find_first_of("0123456789,");
        // "Ermou 12, Athina" becomes the folded form of "Ermou"; without a digit or comma the
        // whole input is used. An input that begins with a digit leaves nothing here and ends in
        // ZERO_RESULTS.
        const std::string street = fold(ns::trimmingWhitespaceAndNewlines(input.substr(0, end)));
        std::string country = param(params, "components");
        // "country:GR" leaves "GR", which must equal the table's code exactly. The number 8 is the
        // length of the prefix.
        if (country.starts_with("country:")) country = country.substr(8);
        ns::Array predictions;
        // An empty text is found in every string, so without this test an empty input would offer
        // every address of the country.
        if (!street.empty()) {
            for (const auto& a : demoAddresses()) {
                if (!country.empty() && country != a.country) continue;
                for (const auto& name : searchNames(a)) {
                    // Containment counts in either direction: "Erm" lies within "Ermou", and
                    // "Ermou Street" has "Ermou" within it.
                    if (name.find(street) == std::string::npos && street.find(name) == std::string::npos) continue;
                    predictions.push_back(
                        ns::Value{{"description", ns::Value(greek ? a.formattedEl : a.formattedEn)},
                                  {"place_id", ns::Value(a.placeId)},
                                  {"types", ns::Value(ns::Array{ns::Value(a.type), ns::Value("geocode")})}});
                    // One match is enough. Baker Street has the same name in both languages and
                    // would otherwise be offered twice.
                    break;
                }
            }
        }
        if (predictions.empty())
            return reply("ZERO_RESULTS", detail::jsonBody(ns::Value{{"predictions", ns::Value(ns::Array{})},
                                                                    {"status", ns::Value("ZERO_RESULTS")}}));
        return reply("OK", detail::jsonBody(ns::Value{{"predictions", ns::Value(std::move(predictions))},
                                                      {"status", ns::Value("OK")}}));
    }

    // Any kind other than "autocomplete" is handled as a geocode request from here on. When both
    // parameters are present, "place_id" wins and "latlng" is not read.
    ns::Array results;
    const std::string placeId = param(params, "place_id");
    const std::string latlng = param(params, "latlng");
    if (!placeId.empty()) {
        for (const auto& a : demoAddresses()) {
            if (placeId != a.placeId) continue;
            // The first street address has an interpolated neighbour that the service lists first.
            if (placeId == "demo-gr-ermou-12") results.push_back(fullAddress(demoAddresses()[1], greek));
            results.push_back(fullAddress(a, greek));
        }
    } else if (!latlng.empty()) {
        const std::size_t comma = latlng.find(',');
        char* endLat = nullptr;
        char* endLng = nullptr;
        // Without a comma the whole text becomes the latitude and the longitude stays empty, which
        // the test below refuses.
        const std::string latText = latlng.substr(0, comma);
        const std::string lngText = comma == std::string::npos ? std::string() : latlng.substr(comma + 1);
        const double lat = std::strtod(latText.c_str(), &endLat);
        const double lng = std::strtod(lngText.c_str(), &endLng);
        // The empty checks are needed because strtod on an empty text stops at its terminator and
        // would pass as 0. The end pointers refuse leftovers: "37.9x" stops at "x", and "1,2,3"
        // leaves ",3" after the longitude. A blank after the comma is accepted, since strtod skips
        // leading white space.
        if (latText.empty() || lngText.empty() || *endLat || *endLng)
            return reply("INVALID_REQUEST",
                         statusOnly("INVALID_REQUEST", "Invalid request. Invalid 'latlng' parameter."));
        const DemoAddress* nearest = nullptr;
        double best = std::numeric_limits<double>::max();
        for (const auto& a : demoAddresses()) {
            const double d = metresBetween(lat, lng, a.lat, a.lng);
            // The strict comparison keeps the earlier entry on a tie. A NaN coordinate compares
            // false with everything, so nearest then stays null.
            if (d < best) best = d, nearest = &a;
        }
        // The limit itself still counts as near. The point 40.0,22.9444 is about 71 km from
        // Thessaloniki, its nearest entry, and so gives ZERO_RESULTS.
        if (nearest && best <= kNearbyMetres) results.push_back(fullAddress(*nearest, greek));
    } else {
        return reply("INVALID_REQUEST", statusOnly("INVALID_REQUEST"));
    }
    if (results.empty())
        return reply("ZERO_RESULTS", detail::jsonBody(ns::Value{{"results", ns::Value(ns::Array{})},
                                                                {"status", ns::Value("ZERO_RESULTS")}}));
    return reply("OK",
                 detail::jsonBody(ns::Value{{"results", ns::Value(std::move(results))}, {"status", ns::Value("OK")}}));
}

}  // namespace devserver
