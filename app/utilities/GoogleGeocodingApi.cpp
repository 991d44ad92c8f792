/*
 * Turns a typed address into predictions, and a prediction or a point into graded full addresses,
 * through two kinds of web request. A look-up builds a request address, passes it to send() and
 * turns the parsed answer into new result objects. Predictions need a street and a country code;
 * full addresses need a country plus a place identifier or both coordinates. send() can return an
 * answer together with an error, so the look-ups test both before reading entries. Failures travel
 * through the error argument, and getGeocodeObjectFromPlace also marks the place it was given.
 */
#include "utilities/GoogleGeocodingApi.h"

#include <array>
#include <cstdio>
#include <map>
#include <string_view>

#include "Categories/NSStringAdditions.h"
#include "Categories/NSStringTranslationAdditions.h"
#include "Categories/NSURLSessionAdditions.h"
#include "GeneralClasses/Globals.h"
#include "SetupClasses/GeneralAppSettingsPlist.h"
#include "SetupClasses/SettingsBundle.h"
#include "ns/JSON.h"
#include "ns/Strings.h"
#include "ns/URL.h"
#include "ns/URLSession.h"
#include "records/Country.h"
#include "records/Store.h"

// The descriptor is a function-local static, so it is built once, on the first call, and the
// reference stays valid afterwards. The lambda is the factory that makes an empty object of this
// class.
const ns::Class& GoogleGeocodingApi::staticClass() {
    static const ns::Class cls("GoogleGeocodingApi", &ns::Class::rootClass(), [] {
        return std::static_pointer_cast<ns::Object>(std::make_shared<GoogleGeocodingApi>());
    });
    return cls;
}
const ns::Class& GoogleGeocodingApi::objectClass() const { return staticClass(); }

namespace {

// Binding this reference runs staticClass() during static initialisation, so the descriptor is
// built without waiting for a first caller.
[[maybe_unused]] const ns::Class& kGoogleGeocodingApiRegistered = GoogleGeocodingApi::staticClass();

constexpr const char* kFilterPrefix = "components=";
constexpr const char* kCountryFilter = "country:";
// Doubles as ranking and filter: full addresses are collected by walking this list, so a location
// type missing here never reaches the caller.
constexpr const char* kLocationTypeOrder[] = {"ROOFTOP", "RANGE_INTERPOLATED", "GEOMETRIC_CENTER", "APPROXIMATE"};
// Compared with the first type of an entry only. "geocode" is accepted for predictions but not for
// full addresses, so adding a type to one list does not affect the other.
constexpr std::string_view kPredictionTypes[] = {"route", "street_address", "locality", "geocode"};
constexpr std::string_view kResultTypes[] = {"route", "street_address", "locality"};

// Percent-encodes a value of the request: letters, digits and the characters a host may hold stay as they are,
// except "&", "=" and "+", which would end the value, start another parameter or turn into a blank at the
// service. "#", "%", "/", "?" and every non-ASCII byte are encoded as well.
std::string encodeValue(std::string_view text) {
    static constexpr std::string_view kKept = "!$'()*,-.:;[]_~";
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    // The unsigned type matters: a byte above 0x7F read as a negative char would give a negative
    // index into kHex below.
    for (unsigned char c : text) {
        const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (alnum || kKept.find(static_cast<char>(c)) != std::string_view::npos) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            // High half first, then low half: a blank is 0x20 and becomes "%20", "&" is 0x26 and
            // becomes "%26". A two-byte UTF-8 letter such as C3 A9 becomes "%C3%A9".
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0xF]);
        }
    }
    return out;
}

std::string trimmed(const std::string& text) { return ns::trimmingWhitespaceAndNewlines(text); }
bool empty(const std::string& text) { return ns::isBlank(text); }

// A text of the answer: strings as they are, numbers in their default form, anything else "".
std::string answerTextOf(const ns::Value& value) {
    if (value.isString()) return value.string();
    // Coordinates arrive as JSON numbers, and this branch is what turns them into the text the
    // result fields hold.
    if (value.isNumber()) return value.stringValue();
    return {};
}

std::string upper(std::string text) {
    // Changes ASCII letters only and ignores the locale, which is enough for the status, location
    // type and other protocol words compared here.
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

std::string firstType(const ns::Value& entry) { return answerTextOf(entry["types"].at(0)); }

// The translation key of a status the service answered without a message ("ZERO_RESULTS", "OVER_QUERY_LIMIT", ...):
// the format with the status as received in place of "%@".
std::string statusKey(const std::string& status) {
    static constexpr std::string_view kStatusKeyFormat = "messageAddressSearch%@";
    std::string key(kStatusKeyFormat);
    // "ZERO_RESULTS" gives "messageAddressSearchZERO_RESULTS"; an empty status leaves just
    // "messageAddressSearch".
    key.replace(key.find("%@"), 2, status);
    return key;
}

// Errors of the look-up carry their message as domain and description.
ns::Error lookupError(const std::string& message, std::int64_t code) {
    return ns::Error::withDescription(message, code, message);
}

std::string serviceAddress() {
    std::string address = NSStringAdditions::getCheckedForNullOrEmpty(
        GeneralAppSettingsPlist::getSettingValueForKeyCode(GoogleGeocodingApi::kServiceUrlSetting, true));
    // The request paths begin with "/", so all trailing slashes are removed to avoid a double one:
    // a setting ending in "/maps//" ends in "/maps" afterwards. An empty result means no service
    // and makes the address builders return "".
    address = trimmed(address);
    while (!address.empty() && address.back() == '/') address.pop_back();
    return address;
}

// "&language=..." and, with a key configured, "&key=...".
std::string commonParameters() {
    std::string language;
    if (auto code = Globals::sharedSingletonInstance()->storeCode())
        if (auto store = Store::getCachedStore(*code))
            language = NSStringAdditions::getCheckedForNullOrEmpty(store->language());
    // Reached with an empty language when there is no store code, no cached store for it, or a
    // store without a language. The parameter is therefore sent in each case.
    if (language.empty()) language = "en";
    // The text starts with "&", so it has to be appended after the path and the main parameter,
    // not placed directly behind the base address.
    std::string text = "&language=" + encodeValue(language);
    const std::string key = NSStringAdditions::getCheckedForNullOrEmpty(SettingsBundle::googleMapsApiKey());
    if (!key.empty()) text += "&key=" + encodeValue(key);
    return text;
}

// The search text and the country code of its filter ("" when it has none).
struct SearchParts {
    std::string text;
    std::string countryCode;
    bool hasFilter{false};
};

// Splits a joined search text at its last country filter, the part the criteria append.
SearchParts splitSearchString(const std::string& searchString) {
    const std::string marker = std::string("&") + kFilterPrefix + kCountryFilter;
    const std::size_t at = searchString.rfind(marker);
    if (at == std::string::npos) return {searchString, {}, false};
    return {searchString.substr(0, at), searchString.substr(at + marker.size()), true};
}

std::string autocompleteUrl(const SearchParts& parts) {
    const std::string base = serviceAddress();
    // The empty string is the signal for "no service"; send() turns it into an error instead of
    // making a request.
    if (base.empty()) return {};
    std::string url = base + GoogleGeocodingApi::kAutocompletePath + "input=" + encodeValue(parts.text);
    // Only the code is encoded. The "&" and "=" around it must stay literal, or the filter would
    // become part of the input value.
    if (parts.hasFilter) url += std::string("&") + kFilterPrefix + kCountryFilter + encodeValue(parts.countryCode);
    url += "&types=geocode&sessiontoken=" + encodeValue(Globals::sharedSingletonInstance()->pda());
    return url + commonParameters();
}

std::string geocodeUrl(const GoogleGeocodingApi& result) {
    const std::string base = serviceAddress();
    if (base.empty()) return {};
    std::string url = base + GoogleGeocodingApi::kGeocodePath;
    // Coordinates win over the place identifier, but only when both are present; a lone latitude
    // falls through to the identifier. With neither, the address names no place, which
    // getGeocodeResultsFromPlace rules out before calling.
    if (!empty(result.resultLatitude()) && !empty(result.resultLongitude()))
        url += "latlng=" + encodeValue(result.resultLatitude()) + "," + encodeValue(result.resultLongitude());
    else if (!empty(result.resultPlaceId))
        url += "place_id=" + encodeValue(result.resultPlaceId);
    return url + commonParameters();
}

// Has three outcomes: nullopt with an error when no answer could be read, an answer with an error
// when the status is not "OK", and an answer alone on success. Callers that read entries must
// therefore check the error even when a value is returned. The call blocks until the request ends
// or times out.
std::optional<ns::Value> send(const std::string& url, ns::Error* error) {
    if (url.empty()) {
        ns::setError(error, lookupError(NSStringTranslationAdditions::getLanguageTranslationForSelectedKey(
                                            "messageAddressSearchNoService"),
                                        GoogleGeocodingApi::kServiceErrorCode));
        return std::nullopt;
    }
    auto address = ns::URL::fromString(url);
    if (!address) {
        ns::setError(error, lookupError(NSStringTranslationAdditions::getLanguageTranslationForSelectedKey(
                                            "messageAddressSearchNoService"),
                                        GoogleGeocodingApi::kServiceErrorCode));
        return std::nullopt;
    }
    ns::URLRequest request(*address);
    request.setTimeoutInterval(GoogleGeocodingApi::kRequestTimeoutSeconds);
    ns::Error sendError;
    auto data = NSURLSessionAdditions::sendSynchronousRequest(request, &sendError);
    if (!data) {
        ns::setError(error, sendError);
        return std::nullopt;
    }
    ns::Error parseError;
    auto answer = ns::JSON::parse(*data, &parseError);
    if (!answer) {
        ns::setError(error, parseError);
        return std::nullopt;
    }
    // A status that is neither text nor number becomes "", which is not "OK" and so counts as an
    // error too.
    const std::string status = answerTextOf((*answer)["status"]);
    if (upper(status) != "OK") {
        const std::string message = answerTextOf((*answer)["error_message"]);
        if (!message.empty()) {
            // The service's own message is preferred and prefixed with the status, as in
            // "REQUEST_DENIED. <message>". This path uses the service error code whatever the
            // status is.
            ns::setError(error, lookupError(status + ". " + message, GoogleGeocodingApi::kServiceErrorCode));
        } else {
            // Code 999 is given only here, for "ZERO_RESULTS" without a message, so callers can
            // tell an empty search from a service problem.
            const std::int64_t code = upper(status) == "ZERO_RESULTS" ? GoogleGeocodingApi::kNothingFoundCode
                                                                      : GoogleGeocodingApi::kServiceErrorCode;
            ns::setError(
                error,
                lookupError(NSStringTranslationAdditions::getLanguageTranslationForSelectedKey(statusKey(status)),
                            code));
        }
    }
    // The answer is returned even when the error was set above, so that the raw-answer methods can
    // hand it on.
    return answer;
}

bool isOneOf(const std::string& type, const auto& list) {
    for (std::string_view t : list)
        if (type == t) return true;
    return false;
}

// Joins the filled criteria into one search line. Street "Ermou", number "10", region "Attica",
// zip "10563" and city "Athens" become "Ermou 10, Attica 10563, Athens". The text is left
// unencoded; the address builder encodes it later, and encoding it here would do so twice.
std::optional<SearchParts> searchParts(const GoogleGeocodingApi& criteria, ns::Error* error) {
    const std::string code = GoogleGeocodingApi::getCountrySearchCodeForCountry(criteria.country());
    // Checked before any request is made, so incomplete criteria cost no network call and fail
    // with the "nothing found" code.
    if (empty(code) || empty(criteria.street())) {
        ns::setError(error, lookupError(NSStringTranslationAdditions::getLanguageTranslationForSelectedKey(
                                            "messageAddressSearchStreetName"),
                                        GoogleGeocodingApi::kNothingFoundCode));
        return std::nullopt;
    }
    std::string text = trimmed(criteria.street());
    const auto append = [&text](const std::string& separator, const std::string& part) {
        if (!text.empty()) text += separator;
        text += part;
    };
    if (!empty(criteria.streetNumber())) append(" ", trimmed(criteria.streetNumber()));
    // With region and zip both blank this is a single blank, which the next test treats as empty,
    // so no stray separator is added.
    const std::string regionZip = trimmed(criteria.region()) + " " + trimmed(criteria.zipCode());
    if (!empty(regionZip)) append(", ", regionZip);
    for (const std::string& part : {criteria.city(), criteria.state, criteria.other})
        if (!empty(part)) append(", ", trimmed(part));
    // A search text that contains "latlng=" goes out without the country filter; any other text
    // gets it.
    SearchParts parts{text, code, text.find("latlng=") == std::string::npos};
    return parts;
}

}  // namespace

void GoogleGeocodingApi::applyCoordinates(double latitude, double longitude) {
    char buffer[64];
    // Writes six decimals, so 37.9838 becomes "37.983800". snprintf never writes past the buffer
    // and always ends the text.
    std::snprintf(buffer, sizeof buffer, "%f", latitude);
    m_resultLatitude = buffer;
    std::snprintf(buffer, sizeof buffer, "%f", longitude);
    m_resultLongitude = buffer;
}

std::string GoogleGeocodingApi::getCountrySearchCodeForCountry(const std::string& country) {
    auto record = Country::cachedCountry(country);
    // A country without a cached record is passed through unchanged, so criteria that already hold
    // a usable code can still be searched.
    if (!record) return country;
    std::string code = NSStringAdditions::getCheckedForNullOrEmpty(record->alpha2());
    if (code.empty()) code = NSStringAdditions::getCheckedForNullOrEmpty(record->descr());
    return code.empty() ? country : code;
}

std::optional<std::string> GoogleGeocodingApi::getSearchCriteriaStringFrom(
    const std::shared_ptr<GoogleGeocodingApi>& criteria, ns::Error* error) {
    // Resets the caller's error first, so one left from an earlier call is not taken for a failure
    // of this one. Missing criteria then return nullopt with no error set.
    ns::setError(error, ns::Error());
    if (!criteria) return std::nullopt;
    auto parts = searchParts(*criteria, error);
    if (!parts) return std::nullopt;
    if (!parts->hasFilter) return parts->text;
    return parts->text + "&" + kFilterPrefix + kCountryFilter + parts->countryCode;
}

std::string GoogleGeocodingApi::requestUrlString(const std::shared_ptr<GoogleGeocodingApi>& result,
                                                 const std::string& searchString) {
    // The search text is split again before encoding; encoding it whole would turn the filter's
    // "&" into "%26" and lose the parameter. Without text and without an object the address is
    // empty, which send() reports as no service.
    if (!searchString.empty()) return autocompleteUrl(splitSearchString(searchString));
    return result ? geocodeUrl(*result) : std::string();
}

std::optional<ns::Value> GoogleGeocodingApi::dataResults(const std::shared_ptr<GoogleGeocodingApi>& result,
                                                         const std::string& searchString, ns::Error* error) {
    ns::setError(error, ns::Error());
    return send(requestUrlString(result, searchString), error);
}

std::optional<ns::Value> GoogleGeocodingApi::dataResultsForSearchString(const std::string& searchString,
                                                                        ns::Error* error) {
    return dataResults(nullptr, searchString, error);
}

std::optional<ns::Value> GoogleGeocodingApi::dataResultsForSearchResult(
    const std::shared_ptr<GoogleGeocodingApi>& result, ns::Error* error) {
    return dataResults(result, std::string(), error);
}

std::optional<GoogleGeocodingApi::Results> GoogleGeocodingApi::getPlaceResultsFrom(
    const std::shared_ptr<GoogleGeocodingApi>& criteria, ns::Error* error) {
    ns::setError(error, ns::Error());
    if (!criteria) return std::nullopt;
    // A local error is used because the caller's pointer may be null, and the outcome has to be
    // tested here either way.
    ns::Error failure;
    auto parts = searchParts(*criteria, &failure);
    if (!parts) {
        ns::setError(error, failure);
        return std::nullopt;
    }
    auto answer = send(autocompleteUrl(*parts), &failure);
    // An answer with a status other than "OK" is dropped here. "ZERO_RESULTS" thus ends as nullopt
    // with an error, while an empty list means "OK" with no entry of an accepted type.
    if (!answer || failure.isSet()) {
        ns::setError(error, failure);
        return std::nullopt;
    }
    Results results;
    for (const ns::Value& entry : (*answer)["predictions"].array()) {
        const std::string type = firstType(entry);
        if (!isOneOf(type, kPredictionTypes)) continue;
        auto prediction = std::make_shared<GoogleGeocodingApi>();
        // The country is carried over because getGeocodeResultsFromPlace refuses a place without
        // one; together with the place identifier it makes the prediction ready for that call.
        prediction->setCountry(criteria->country());
        prediction->resultType = type;
        prediction->resultAddress = answerTextOf(entry["description"]);
        prediction->resultPlaceId = answerTextOf(entry["place_id"]);
        results.push_back(prediction);
    }
    return results;
}

// Reads the raw result fields and writes the normalised ones, so the address components must be
// filled in first. Which administrative level serves as city or region depends on the country code
// of the answer, not on the country of the criteria.
void GoogleGeocodingApi::applyMainAttributesToGeocodingResult(GoogleGeocodingApi& r) {
    std::string zip = r.resultZipCode;
    // The full postal code wins; the prefix and then the suffix only stand in when it is empty,
    // and they are not joined.
    if (zip.empty()) zip = r.resultPostalCodePrefix;
    if (zip.empty()) zip = r.resultPostalCodeSuffix;
    std::string city = r.resultLocality.empty() ? r.resultArea2 : r.resultLocality;
    std::string region;
    const std::string& country = r.resultCountrySearchCode;
    if (country == "GR") {
        // For GR, area 4 "A" with locality "B" gives city "A" and region "B". Without area 4 both
        // become "B", and the region is cleared below.
        if (!r.resultArea4.empty()) city = r.resultArea4;
        region = r.resultLocality.empty() ? r.resultArea1 : r.resultLocality;
    } else if (country == "GB" || country == "CH") {
        region = r.resultArea2.empty() ? r.resultArea1 : r.resultArea2;
    } else {
        region = r.resultArea1;
    }
    // Avoids naming the same place twice. It must come before the street fallback, which would
    // otherwise produce a text such as "Athens, Athens".
    if (region == city) region.clear();
    std::string street = r.resultStreet;
    // A result for a whole town has neither street nor number, so its region and city stand in:
    // "Attica" and "Athens" give "Attica, Athens". A number without a street leaves the street
    // empty.
    if (street.empty() && r.resultStreetNumber.empty()) {
        street = region;
        if (!region.empty() && !city.empty()) street += ", ";
        street += city;
    }
    r.setCity(city);
    r.setStreet(street);
    r.setRegion(region);
    r.setZipCode(zip);
    r.setStreetNumber(r.resultStreetNumber);
    r.resultValidateAddress = !zip.empty() && !street.empty() && upper(r.resultLocationType) == "ROOFTOP" ? 1 : 2;
}

std::optional<GoogleGeocodingApi::Results> GoogleGeocodingApi::getGeocodeResultsFromPlace(
    const std::shared_ptr<GoogleGeocodingApi>& place, ns::Error* error) {
    ns::setError(error, ns::Error());
    if (!place || empty(place->country())) return std::nullopt;
    const bool point = !empty(place->resultLatitude()) && !empty(place->resultLongitude());
    if (!point && empty(place->resultPlaceId)) return std::nullopt;
    ns::Error failure;
    auto answer = send(geocodeUrl(*place), &failure);
    if (!answer || failure.isSet()) {
        ns::setError(error, failure);
        return std::nullopt;
    }
    // Groups the results by location type while keeping the answer's order inside each group.
    std::map<std::string, Results> filed;
    for (const ns::Value& entry : (*answer)["results"].array()) {
        const std::string type = firstType(entry);
        if (!isOneOf(type, kResultTypes)) continue;
        auto r = std::make_shared<GoogleGeocodingApi>();
        r->setCountry(place->country());
        r->resultType = type;
        r->resultAddress = answerTextOf(entry["formatted_address"]);
        const ns::Value& geometry = entry["geometry"];
        if (geometry.isDictionary()) {
            r->setResultLatitude(answerTextOf(geometry["location"]["lat"]));
            r->setResultLongitude(answerTextOf(geometry["location"]["lng"]));
            r->resultLocationType = answerTextOf(geometry["location_type"]);
        }
        // Maps a component type to the field that receives its long name. Built once and shared by
        // all calls; supporting another type takes one more entry here. Types not listed are
        // skipped.
        static const std::map<std::string, std::string GoogleGeocodingApi::*> kLongNames = {
            {"street_number", &GoogleGeocodingApi::resultStreetNumber},
            {"route", &GoogleGeocodingApi::resultStreet},
            {"locality", &GoogleGeocodingApi::resultLocality},
            {"administrative_area_level_1", &GoogleGeocodingApi::resultArea1},
            {"administrative_area_level_2", &GoogleGeocodingApi::resultArea2},
            {"administrative_area_level_3", &GoogleGeocodingApi::resultArea3},
            {"administrative_area_level_4", &GoogleGeocodingApi::resultArea4},
            {"administrative_area_level_5", &GoogleGeocodingApi::resultArea5},
            {"postal_code", &GoogleGeocodingApi::resultZipCode},
            {"postal_code_suffix", &GoogleGeocodingApi::resultPostalCodeSuffix},
            {"postal_code_prefix", &GoogleGeocodingApi::resultPostalCodePrefix},
            {"postal_town", &GoogleGeocodingApi::resultPostalTown},
        };
        for (const ns::Value& component : entry["address_components"].array()) {
            const std::string componentType = firstType(component);
            // Handled apart because both names are needed: the long one as description, the short
            // one as the code that steers the normalising step.
            if (componentType == "country") {
                r->resultCountryDescr = answerTextOf(component["long_name"]);
                r->resultCountrySearchCode = answerTextOf(component["short_name"]);
                continue;
            }
            if (auto found = kLongNames.find(componentType); found != kLongNames.end())
                (*r).*(found->second) = answerTextOf(component["long_name"]);
        }
        // Has to follow the component loop, since it works from the fields filled there.
        applyMainAttributesToGeocodingResult(*r);
        filed[r->resultLocationType].push_back(r);
    }
    Results ordered;
    // An answer of APPROXIMATE a, ROOFTOP b, APPROXIMATE c comes out as b, a, c. Looking up an
    // absent group adds an empty list to the local map, which contributes nothing.
    for (const char* locationType : kLocationTypeOrder)
        for (const auto& r : filed[locationType]) ordered.push_back(r);
    if (ordered.empty()) return std::nullopt;
    return ordered;
}

std::shared_ptr<GoogleGeocodingApi> GoogleGeocodingApi::getGeocodeObjectFromPlace(
    const std::shared_ptr<GoogleGeocodingApi>& place, ns::Error* error) {
    ns::setError(error, ns::Error());
    ns::Error failure;
    auto results = getGeocodeResultsFromPlace(place, &failure);
    // Separates a failed look-up from one that ended without usable results. A "ZERO_RESULTS"
    // status arrives as an error and is therefore marked -1 as well.
    if (failure.isSet()) {
        if (place) place->resultValidateAddress = -1;
        ns::setError(error, failure);
        return nullptr;
    }
    if (!results || results->empty()) {
        // Reached without an error: the place lacked a country or a way to locate it, or no entry
        // had an accepted type and location type.
        if (place) place->resultValidateAddress = 0;
        return nullptr;
    }
    // The list is ordered by location type, so its first element is the most precise match.
    return results->front();
}
