// Store: a store of the chain and its settings (table "store", key "code"): login, document and customer-form
// requirements, price-list and scenario codes, the loyalty mode. Reference data from the server, only read here.
//
//     std::shared_ptr<Store> store = Store::getCachedStore("S1");        // the caller's own copy, or null
//     std::shared_ptr<Store> here = Store::getCashedCurrentLoggedInStore();
//     std::string names = Store::getDescrForCurstore("S1,S2");            // "First ,Second"
//
// The class cache keeps stores by code; a code that stays missing asks the server for its row (the record-refresh
// slot of AppNeighbours), so a later lookup finds it. The three computed fields (store-group codes, the country's
// two-letter code, the availability groups) are filled once per record. Every code reaches SQL as a bound value.
// Threads: a record belongs to one thread at a time; the class operations may be called from any thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "orm/NEBOrmModel.h"

class NEBDbConnection;

#define STORE_COLUMNS(X)                                                               \
    X(code, setCode, NSString)                                                         \
    X(descr, setDescr, NSString)                                                       \
    X(country, setCountry, NSString)                                                   \
    X(company, setCompany, NSString)                                                   \
    X(vatcat, setVatcat, NSNumber)                                                     \
    X(address, setAddress, NSString)                                                   \
    X(city, setCity, NSString)                                                         \
    X(district, setDistrict, NSString)                                                 \
    X(prefix, setPrefix, NSString)                                                     \
    X(relstore, setRelstore, NSString)                                                 \
    X(active, setActive, NSNumber)                                                     \
    X(storegroup, setStoregroup, NSString)                                             \
    X(longitude, setLongitude, NSString)                                               \
    X(latitude, setLatitude, NSString)                                                 \
    X(calc_loyal, setCalc_loyal, NSNumber)                                             \
    X(dbupddate, setDbupddate, NSDate)                                                 \
    X(storetype, setStoretype, NSString)                                               \
    X(disable_add_customer, setDisable_add_customer, NSNumber)                         \
    X(pricelist, setPricelist, NSNumber)                                               \
    X(language, setLanguage, NSString)                                                 \
    X(multi_club, setMulti_club, NSNumber)                                             \
    X(cust_quick_capture, setCust_quick_capture, NSString)                             \
    X(disc_policy_scenario, setDisc_policy_scenario, NSString)                         \
    X(item_pricelist_policy, setItem_pricelist_policy, NSString)                       \
    X(req_pass_iuser, setReq_pass_iuser, NSNumber)                                     \
    X(store_url, setStore_url, NSString)                                               \
    X(check_mobile, setCheck_mobile, NSNumber)                                         \
    X(check_phone, setCheck_phone, NSNumber)                                           \
    X(giftcard_scenario, setGiftcard_scenario, NSString)                               \
    X(voucher_scenario, setVoucher_scenario, NSString)                                 \
    X(item_availability_scenario, setItem_availability_scenario, NSString)             \
    X(req_nationality_in_tran, setReq_nationality_in_tran, NSNumber)                   \
    X(req_to_store_in_tran, setReq_to_store_in_tran, NSNumber)                         \
    X(use_batch_number_in_tran, setUse_batch_number_in_tran, NSNumber)                 \
    X(use_lang_in_edit_customer, setUse_lang_in_edit_customer, NSString)               \
    X(storesGroupCommaSepparatedString, setStoresGroupCommaSepparatedString, NSString) \
    X(country_alpha2, setCountry_alpha2, NSString)                                     \
    X(itemAvailabilityGroupArray, setItemAvailabilityGroupArray, NSArray)

class Store : public NEBOrmModel {
    NEB_RECORD(Store, NEBOrmModel, STORE_COLUMNS)

    using Stores = std::vector<std::shared_ptr<Store>>;

    // A new store: vatcat 0, active 1, calc_loyal 0, disable_add_customer 0, req_pass_iuser 0.
    void initWithDefaultValues() override;
    // The stored store of the code; null when there is none.
    static std::shared_ptr<Store> initWithStore(const std::string& code);

    // The store from the class cache, loaded on a miss (on the given connection when there is one); null for an
    // empty code, and for a missing one, whose row is then asked of the server.
    static std::shared_ptr<Store> getCachedStore(const std::string& code);
    static std::shared_ptr<Store> getCachedStore(const std::string& code, NEBDbConnection* connection);
    // The cached store of the session's store code; null without one.
    static std::shared_ptr<Store> getCashedCurrentLoggedInStore();
    // The cached stores of the codes in code order, then the others read in one select (and kept); each code still
    // missing is asked of the server, one request per code, and found on a later call.
    static Stores getCachedStoresWithCodes(const std::vector<std::string>& codes);
    static void cacheStoresToMutableDictionary(const Stores& stores);

    static Stores fetchStoresOrderedDesc(bool descending, bool onlyActive, bool nullsLast);
    // The stores of the group; empty for an empty code.
    static Stores fetchStoresForStoreGroup(const std::string& group);
    // The stores of the user's country except the session's store; null user: the session user.
    static Stores fetchStoresForTheCountryOfIuser(const std::optional<std::string>& iuser);
    // The active stores, of the country when one is given.
    static Stores fetchActiveStoresForCountry(const std::optional<std::string>& country);
    // The stores with the codes (active or not); nullopt for no codes.
    static std::optional<Stores> fetchActiveStoresForCodes(const std::vector<std::string>& codes);

    // descr, else code, else "".
    static std::string getDescrForStore(const Store* store);
    static std::string getDescrForStoreCode(const std::string& code);
    // The names of the stores of a code list (","), the first as it is and each further one as " ,%@".
    static std::string getDescrForCurstore(const std::string& codes);
    // Whether one code of the list (",") is one of the allowed codes; false for an empty list.
    static bool isCurstoreContainedInAllowedStores(const std::string& codes, const std::vector<std::string>& allowed);
    // The countries of the active stores, in the order the database answers them.
    static std::vector<std::string> getCountriesForAllStores();

    // Whether users re-enter their password when users switch (req_pass_iuser 1).
    bool userPasswordRequirement() const;
    // The codes of this store's group joined by ","; "" without a group.
    std::string getStoresGroupCommaSeparatedStringForCurrentStore() const;
    // The computed fields, filled on first access.
    std::string getStoresGroupCommaSepparatedString();
    std::string getCountry_alpha2();
    // The availability-group codes of item_availability_scenario (from the document-records slot of
    // AppNeighbours); asked while the field is null and the scenario is not empty, then kept (an empty answer
    // too). Empty while the scenario is empty.
    std::vector<std::string> getItemAvailabilityGroupArray();
};
