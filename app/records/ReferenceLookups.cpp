/*
 * Answers the login store's code and country and describes country codes through a replaceable
 * service. The store code comes from the globals and the country from the session records; the
 * country service sits in one shared slot behind a mutex.
 */
#include "records/ReferenceLookups.h"

#include <mutex>

#include "GeneralClasses/Globals.h"
#include "records/AppNeighbours.h"

namespace {
std::mutex& slotLock() {
    static std::mutex lock;
    return lock;
}
// Read or write the slot only while holding slotLock.
std::shared_ptr<CountryRecordsService>& slot() {
    static std::shared_ptr<CountryRecordsService> service;
    return service;
}
}  // namespace

std::string ReferenceLookups::loginStoreCode() {
    std::optional<std::string> store = Globals::sharedSingletonInstance()->storeCode();
    return store.value_or(std::string());
}

std::string ReferenceLookups::loginStoreCountry() {
    const std::string store = loginStoreCode();
    if (store.empty()) return {};
    auto defaults = AppNeighbours::sessionRecords()->storeDefaults(store);
    return defaults ? defaults->country : std::string();
}

std::string ReferenceLookups::countryDescription(const std::string& code) {
    return countries()->getDescrForCountryCode(code);
}

std::shared_ptr<CountryRecordsService> ReferenceLookups::countries() {
    std::lock_guard<std::mutex> guard(slotLock());
    // The default service is made per call and not put into the slot; setting a null service
    // brings it back.
    if (!slot()) return std::make_shared<CountryRecordsService>();
    // Returns a shared pointer, so a service replaced meanwhile lives on until its last user is
    // done.
    return slot();
}

void ReferenceLookups::setCountries(std::shared_ptr<CountryRecordsService> service) {
    std::lock_guard<std::mutex> guard(slotLock());
    slot() = std::move(service);
}
