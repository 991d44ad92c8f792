// The maps web service of the development web service: the place autocomplete and the geocoding over a small table
// of demo addresses in Greece and Great Britain, named in English and Greek, with rooftop, interpolated,
// geometric-centre and approximate locations.
//
// GET .../maps/api/place/autocomplete/json?input=...&components=country:XX&types=geocode&sessiontoken=...
//     &language=en|el[&key=...]: the addresses of the country (every country without the filter) whose street (or,
//     for a locality, whose name) in either language contains the first part of "input" (up to a digit or comma)
//     or is contained in it, ignoring case and accents; "ZERO_RESULTS" when there is none.
// GET .../maps/api/geocode/json?place_id=...|latlng=lat,lng&language=..[&key=...]: the full address of a place
//     (the first street address also answers an interpolated neighbour before it), or the address nearest to a
//     point within kNearbyMetres; "ZERO_RESULTS" when there is none, "INVALID_REQUEST" without either parameter.
// With a key configured, a request without that key answers "REQUEST_DENIED" with an "error_message". The fault
// switch's "overQueryLimit" mode (scope "maps" or "any") answers "OVER_QUERY_LIMIT" with an "error_message".
//
// Every request is logged with its parameters as the service read them (requests()), so that tests can see that a
// typed text arrived as one "input". Thread-safe.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace devserver {

struct MapsRequest {
    std::string kind;                           // "autocomplete" or "geocode"
    std::map<std::string, std::string> params;  // each parameter once (the first of a repeated one)
    std::string status;                         // the status answered
};

class MapsService {
public:
    static constexpr const char* kAutocompletePath = "/maps/api/place/autocomplete/json";
    static constexpr const char* kGeocodePath = "/maps/api/geocode/json";
    static constexpr double kNearbyMetres = 3000;
    static constexpr const char* kOverQueryLimitMessage = "You have exceeded your daily request quota for this API.";
    static constexpr const char* kDeniedMessage = "The provided API key is invalid.";

    explicit MapsService(std::string apiKey = {}) : m_apiKey(std::move(apiKey)) {}

    // The JSON answer of a request of the kind ("autocomplete" / "geocode") with its decoded parameters.
    std::string answer(const std::string& kind, const std::map<std::string, std::string>& params);
    // The answer of a request spoiled by the over-query-limit fault (logged as well).
    std::string overQueryLimit(const std::string& kind, const std::map<std::string, std::string>& params);

    std::vector<MapsRequest> requests() const;
    void clearRequests();

private:
    void log(const std::string& kind, const std::map<std::string, std::string>& params, const std::string& status);

    std::string m_apiKey;
    mutable std::mutex m_mutex;
    std::vector<MapsRequest> m_requests;
};

}  // namespace devserver
