/*
 * Answers the session and country lookups from the cached user, store, title and country records
 * and from the translations. After install, callers reach these methods through the two service
 * slots. The methods mostly turn a missing record or a null column into the empty text, empty list
 * or nullopt that the service interface promises.
 */
#include "records/SessionRecords.h"

#include "Categories/NSStringTranslationAdditions.h"
#include "records/Country.h"
#include "records/Iuser.h"
#include "records/Store.h"
#include "records/Title.h"

// The slots are filled one after the other, so install before other threads start asking.
void SessionRecords::install() {
    AppNeighbours::setSessionRecords(std::make_shared<SessionRecords>());
    ReferenceLookups::setCountries(std::make_shared<CountryRecords>());
}

std::vector<std::string> SessionRecords::iuserClubCodes(const std::string& iuser) {
    return Iuser::getClubCodesArrayForIuserCode(iuser).value_or(std::vector<std::string>{});
}

std::optional<std::int64_t> SessionRecords::iuserAutoid(const std::string& iuser) {
    std::shared_ptr<Iuser> user = Iuser::cachedIuserWithCode(iuser);
    // An unknown user and a null autoid both give nullopt, so neither can be mistaken for the
    // number 0.
    if (!user || user->autoid().isNull()) return std::nullopt;
    return user->autoid().integerValue();
}

std::optional<SessionRecordsService::StoreDefaults> SessionRecords::storeDefaults(const std::string& store) {
    std::shared_ptr<Store> found = Store::getCachedStore(store);
    // An unknown store gives nullopt, whereas a known store with null columns gives defaults with
    // empty texts.
    if (!found) return std::nullopt;
    StoreDefaults defaults;
    defaults.country = found->country().isNull() ? std::string() : found->country().stringValue();
    defaults.language = found->language().isNull() ? std::string() : found->language().stringValue();
    return defaults;
}

std::string SessionRecords::firstTitleCodeForCurrentStore() {
    return Title::fetchFirstTitleCodeForCurrentStore().value_or(std::string());
}

std::optional<std::string> SessionRecords::iuserCriteriaParam(const std::string& iuser) {
    std::shared_ptr<Iuser> user = Iuser::cachedIuserWithCode(iuser);
    if (!user || user->criteria_param().isNull()) return std::nullopt;
    return user->criteria_param().stringValue();
}

std::string SessionRecords::translate(const std::string& key) {
    return NSStringTranslationAdditions::getLanguageTranslationForSelectedKey(key);
}

std::string CountryRecords::getDescrForCountryCode(const std::string& code) {
    // Leaves before the cache is asked, so an empty code never becomes a lookup key.
    if (code.empty()) return {};
    std::shared_ptr<Country> country = Country::cachedCountry(code);
    // An unknown code describes as itself, as it did before the country records answered.
    return country ? Country::getDescrForCountry(country.get()) : code;
}
