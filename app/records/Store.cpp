/*
 * Defines the store record and finds stores by code, group, country or user, through the class
 * cache or by direct queries. Single and multiple code lookups go to the cache first and load what
 * is missing; the fetch methods query the table each time. On top of these sit the descriptions,
 * the checks on comma-separated code lists, and three values worked out on first use and kept in
 * the record itself.
 */
#include "records/Store.h"

#include "GeneralClasses/Globals.h"
#include "ns/Strings.h"
#include "orm/NEBDbConnection.h"
#include "orm/NEBOrmSelectStatement.h"
#include "records/AppNeighbours.h"
#include "records/AppRecordCache.h"
#include "records/AppRecordQueries.h"
#include "records/Country.h"
#include "records/Iuser.h"
#include "records/RecordValues.h"

NEB_RECORD_DEFINE(Store, [](NEBOrmClass& c) {
    // The last three columns hold values derived by the getters at the end and have no place in
    // the table, so they must stay listed as model-only.
    c.setTable("store")
        .setPrimaryKey({"code"})
        .setAutoIncremented(false)
        .setNotNull({"code", "descr", "country", "vatcat"})
        .setColumnsThatExistInModelButNotInDatabase(
            {"storesGroupCommaSepparatedString", "country_alpha2", "itemAvailabilityGroupArray"});
})

namespace {

ns::Value valuesOf(const std::vector<std::string>& codes) { return ns::Value(ns::Array(codes.begin(), codes.end())); }

// Reads on the caller's own connection; passing the class makes the rows Store objects, and a row
// of another kind is skipped.
Store::Stores loadStoreByCodeOn(NEBDbConnection& connection, const std::string& code) {
    Store::Stores found;
    for (const ns::Value& row : connection.query("select * from store where code = ?", ns::Array{ns::Value(code)},
                                                 &Store::staticOrmClass(), nullptr))
        if (auto store = row.objectAs<Store>()) found.push_back(std::move(store));
    return found;
}

}  // namespace

// Of the not-null columns only vatcat gets a value here; code, descr and country are left for the
// caller to set.
void Store::initWithDefaultValues() {
    setVatcat(0);
    setActive(1);
    setCalc_loyal(0);
    setDisable_add_customer(0);
    setReq_pass_iuser(0);
}

std::shared_ptr<Store> Store::initWithStore(const std::string& code) {
    if (code.empty()) return nullptr;
    return AppRecordQueries::loadByKey<Store>([&](Store& s) { s.setCode(code); });
}

std::shared_ptr<Store> Store::getCachedStore(const std::string& code) { return getCachedStore(code, nullptr); }

std::shared_ptr<Store> Store::getCachedStore(const std::string& code, NEBDbConnection* connection) {
    // The loader runs on the given connection if there is one, else through initWithStore. The
    // cache key is the code alone, so both ways share one entry.
    return AppRecordCache::lookupRefreshingMisses<Store>(code, [&]() -> std::shared_ptr<Store> {
        if (!connection) return initWithStore(code);
        Stores rows = loadStoreByCodeOn(*connection, code);
        return rows.empty() ? nullptr : rows.front();
    });
}

std::shared_ptr<Store> Store::getCashedCurrentLoggedInStore() {
    std::optional<std::string> code = Globals::sharedSingletonInstance()->storeCode();
    return code ? getCachedStore(*code) : nullptr;
}

Store::Stores Store::getCachedStoresWithCodes(const std::vector<std::string>& codes) {
    // The first function loads the codes the cache lacks, and the second tells which code a loaded
    // store belongs to.
    Stores found = AppRecordCache::lookupMany<Store>(
        codes,
        [](const std::vector<std::string>& missing) { return fetchActiveStoresForCodes(missing).value_or(Stores{}); },
        [](const Store& store) { return textOf(store.code()); });
    // Asks for a refresh of the codes that were not found. With codes A, B and an empty one, and
    // only A found, 1 < 3 starts the loop: A is present, the empty code is skipped and B is
    // requested. The list answered now still lacks B.
    if (found.size() < codes.size()) {
        for (const std::string& code : codes) {
            if (code.empty()) continue;
            bool have = false;
            for (const auto& store : found) have = have || textOf(store->code()) == code;
            if (!have) AppNeighbours::recordRefresh()->refreshTableForNEBOrmModelTable("store", code);
        }
    }
    return found;
}

// Files each store under its code, the same key getCachedStore uses; null stores and stores
// without a code are skipped.
void Store::cacheStoresToMutableDictionary(const Stores& stores) {
    for (const auto& store : stores)
        if (store && !textOf(store->code()).empty())
            AppRecordCache::store(staticOrmClass(), textOf(store->code()), *store);
}

Store::Stores Store::fetchStoresOrderedDesc(bool descending, bool onlyActive, bool nullsLast) {
    auto select = NEBOrmSelectStatement::initWithModel(&staticOrmClass());
    if (onlyActive) select->whereOperatorValue("store.active", "=", ns::Value(1));
    select->orderBy("store.code", descending, nullsLast ? "LAST" : "FIRST");
    return select->query<Store>();
}

Store::Stores Store::fetchStoresForStoreGroup(const std::string& group) {
    // Without this check an empty group would be searched for as a value of its own.
    if (group.empty()) return {};
    auto select = NEBOrmSelectStatement::initWithModel(&staticOrmClass());
    select->whereOperatorValue("store.storegroup", "=", ns::Value(group));
    return select->query<Store>();
}

Store::Stores Store::fetchStoresForTheCountryOfIuser(const std::optional<std::string>& iuser) {
    // The session's user stands in only when no user is given; an empty text counts as given. If
    // no user record is found, the answer is an empty list.
    std::optional<std::string> code = iuser ? iuser : Globals::sharedSingletonInstance()->iuserCode();
    std::shared_ptr<Iuser> user = code ? Iuser::cachedIuserWithCode(*code) : nullptr;
    if (!user) return {};
    auto select = NEBOrmSelectStatement::initWithModel(&staticOrmClass());
    select->whereOperatorValue("store.country", "=", ns::Value(textOf(user->country())));
    // The session's own store is left out of the answer; without a session store all stores of the
    // country stay in.
    if (std::optional<std::string> current = Globals::sharedSingletonInstance()->storeCode())
        select->whereOperatorValue("store.code", "<>", ns::Value(*current));
    return select->query<Store>();
}

Store::Stores Store::fetchActiveStoresForCountry(const std::optional<std::string>& country) {
    auto select = NEBOrmSelectStatement::initWithModel(&staticOrmClass());
    select->whereOperatorValue("store.active", "=", ns::Value(1));
    // No country, or an empty one, drops the condition and gives the active stores of all
    // countries.
    if (country && !country->empty()) select->whereOperatorValue("store.country", "=", ns::Value(*country));
    return select->query<Store>();
}

std::optional<Store::Stores> Store::fetchActiveStoresForCodes(const std::vector<std::string>& codes) {
    // An IN condition needs at least one code, so an empty list gives nullopt and runs no query.
    if (codes.empty()) return std::nullopt;
    auto select = NEBOrmSelectStatement::initWithModel(&staticOrmClass());
    if (codes.size() == 1)
        select->whereOperatorValue("store.code", "=", ns::Value(codes.front()));
    else
        select->whereOperatorValue("store.code", "IN", valuesOf(codes));
    return select->query<Store>();
}

std::string Store::getDescrForStore(const Store* store) { return AppRecordCache::describeRecord(store); }

std::string Store::getDescrForStoreCode(const std::string& code) {
    if (code.empty()) return {};
    // An unknown code passes a null pointer on, and describeRecord decides the text for it.
    return getDescrForStore(getCachedStore(code).get());
}

std::string Store::getDescrForCurstore(const std::string& codes) {
    if (codes.empty()) return {};
    std::string text;
    bool first = true;
    for (const auto& store : getCachedStoresWithCodes(ns::componentsSeparatedBy(codes, ","))) {
        // The separator is a blank followed by a comma: two stores described as North and South
        // give "North ,South". Codes without a store add nothing.
        text += first ? getDescrForStore(store.get()) : " ," + getDescrForStore(store.get());
        first = false;
    }
    return text;
}

// One match is enough: "1,2" against an allowed list holding only 2 is true. Codes are compared as
// whole texts, so 1 does not match 12.
bool Store::isCurstoreContainedInAllowedStores(const std::string& codes, const std::vector<std::string>& allowed) {
    if (codes.empty()) return false;
    for (const std::string& code : ns::componentsSeparatedBy(codes, ","))
        for (const std::string& permitted : allowed)
            if (code == permitted) return true;
    return false;
}

std::vector<std::string> Store::getCountriesForAllStores() {
    std::vector<std::string> countries;
    ns::Value rows = NEBDbConnection::classQuery("select DISTINCT country from store where store.active = '1'");
    if (!rows.isArray()) return countries;
    // A null country becomes an empty text in the list, so callers may meet one blank entry.
    for (const ns::Value& row : rows.array()) countries.push_back(textOf(row["country"]));
    return countries;
}

// Null and values other than 1 mean that no password is required.
bool Store::userPasswordRequirement() const {
    return !req_pass_iuser().isNull() && req_pass_iuser().integerValue() == 1;
}

// Queries on each call; the list has no condition that leaves out this store itself.
// getStoresGroupCommaSepparatedString keeps the result.
std::string Store::getStoresGroupCommaSeparatedStringForCurrentStore() const {
    const std::string group = textOf(storegroup());
    if (group.empty()) return {};
    std::vector<std::string> codes;
    for (const auto& store : fetchStoresForStoreGroup(group)) codes.push_back(textOf(store->code()));
    return ns::joined(codes, ",");
}

std::string Store::getStoresGroupCommaSepparatedString() {
    // Null means not worked out yet. Once set, the value is not renewed here, even if storegroup
    // changes later.
    if (storesGroupCommaSepparatedString().isNull())
        setStoresGroupCommaSepparatedString(getStoresGroupCommaSeparatedStringForCurrentStore());
    return textOf(storesGroupCommaSepparatedString());
}

std::string Store::getCountry_alpha2() {
    if (country_alpha2().isNull()) {
        std::shared_ptr<Country> found = Country::cachedCountry(textOf(country()));
        // A country that is not found is stored as an empty text rather than left null, to mark
        // the lookup as done.
        setCountry_alpha2(found ? textOf(found->alpha2()) : std::string());
    }
    return textOf(country_alpha2());
}

std::vector<std::string> Store::getItemAvailabilityGroupArray() {
    if (itemAvailabilityGroupArray().isNull()) {
        const std::string scenario = textOf(item_availability_scenario());
        // Returns without keeping anything, so a scenario set later is still picked up by the next
        // call.
        if (scenario.empty()) return {};
        // An empty answer is kept as an empty array, which is not null, so the scenario is not
        // fetched again for this record.
        setItemAvailabilityGroupArray(valuesOf(
            AppNeighbours::documentRecords()->fetchItemAvailabilityGroupCodesForItemAvailabilityScenario(scenario)));
    }
    std::vector<std::string> codes;
    if (itemAvailabilityGroupArray().isArray())
        for (const ns::Value& code : itemAvailabilityGroupArray().array()) codes.push_back(textOf(code));
    return codes;
}
