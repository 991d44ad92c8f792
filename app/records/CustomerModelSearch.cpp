// The customer search (the server's and the local one, merged), the choice of the record to open for a picked
// customer, and the parts of a customer's data that the server holds in a newer state.
#include <algorithm>
#include <set>

#include "Categories/NSDateAdditions.h"
#include "GeneralClasses/CheckConnection.h"
#include "GeneralClasses/Globals.h"
#include "ns/Log.h"
#include "ns/Strings.h"
#include "orm/NEBDbConnection.h"
#include "records/Customer.h"
#include "records/CustomerModelMethods.h"
#include "records/Store.h"

namespace {

constexpr const char* kMaximumRecordsCustomerList = "maximumRecordsCustomerList";
constexpr std::int64_t kMaximumRecordsCode = 123456;
constexpr std::int64_t kCancelledCode = -999;
// The local query after a successful server search holds this only when customers with unsent changes exist.
constexpr const char* kUnsentCustomersCondition = "customer.code in (";

// Empty pieces are dropped: "S1,,S2" gives S1 and S2, and an empty text gives no codes. An empty
// code therefore cannot match another empty code in sharesAStore.
std::vector<std::string> storeCodes(const std::string& joined) {
    std::vector<std::string> codes;
    for (const std::string& code : ns::componentsSeparatedBy(joined, ","))
        if (!code.empty()) codes.push_back(code);
    return codes;
}

// The value of the "curstore" criterion as a number; 0 without one (or for a value that is no number).
std::int64_t preferredStoreFilter(const CustomerSearchCriteria& criteria, CustomerSearchService& search) {
    // The first "curstore" criterion decides, even when its value turns out to be unusable; later
    // ones are not looked at.
    for (const std::shared_ptr<ns::Object>& criterion : criteria) {
        if (!criterion || search.columnNameOfCriterion(*criterion) != "curstore") continue;
        const std::string value = search.valueOfCriterion(*criterion);
        // Only digits pass, so "-1" or "2a" count as no filter. Eighteen digits always fit into 64
        // bits, so together the checks keep std::stoll from throwing.
        if (value.empty() || value.size() > 18 || value.find_first_not_of("0123456789") != std::string::npos) return 0;
        return std::stoll(value);
    }
    return 0;
}

// One common store is enough. With an empty store set the answer is false for every customer.
bool sharesAStore(const std::string& curstore, const std::set<std::string>& stores) {
    for (const std::string& code : storeCodes(curstore))
        if (stores.count(code)) return true;
    return false;
}

std::vector<std::shared_ptr<Customer>> existingCustomers(const CustomerSearchCriteria& criteria) {
    // A missing criterion must not simply be left out: the search would then be wider and could
    // report customers who do not hold the value.
    if (std::any_of(criteria.begin(), criteria.end(), [](const auto& c) { return !c; })) return {};
    // A search that fails counts as finding no one: the new customer may then be saved.
    try {
        return CustomerModelMethods::fetchCustomersBothServerSideAndIpadForCriteria(criteria, true, nullptr);
    } catch (const std::exception& failure) {
        ns::NSLog(std::string("The search for existing customers failed: ") + failure.what());
        return {};
    }
}

}  // namespace

// ---- Search ----

std::vector<std::shared_ptr<Customer>> CustomerModelMethods::fetchCustomersServerSideForCriteria(
    const CustomerSearchCriteria& criteria, bool localData, bool checkIfExists, ns::Error* error) {
    // Errors are collected here and not directly in the caller's object, because the steps below
    // depend on them even when the caller passed null.
    ns::Error failure;
    std::vector<std::shared_ptr<Customer>> server;
    // Asked once and kept, so that the request and the choice of the local query below rest on the
    // same answer.
    const bool online = CheckConnection::sharedCheckConnection()->isConnectionEnabledForSynchroUrl();
    if (online) {
        std::optional<ns::Array> rows =
            AppNeighbours::customerSearch()->executeStoreProcedureForCriteria(criteria, checkIfExists, &failure);
        // Too many matches arrive as a text in the first row, not as an error. It has to be caught
        // before the rows are read, since the loop below skips whatever is not a Customer and the
        // search would go on as if nothing had been found.
        if (rows && !failure.isSet() && !rows->empty() && rows->front().isString() &&
            rows->front().string() == kMaximumRecordsCustomerList) {
            if (error)
                *error = ns::Error::withDescription(kMaximumRecordsCustomerList, kMaximumRecordsCode,
                                                    kMaximumRecordsCustomerList);
            return {};
        }
        if (rows)
            for (const ns::Value& row : *rows)
                if (auto customer = row.objectAs<Customer>()) server.push_back(std::move(customer));
    }
    // Written on success too, which clears an error left in the caller's object by an earlier
    // call.
    if (error) *error = failure;
    if (failure.isSet() && failure.code == kCancelledCode) return {};

    std::vector<std::shared_ptr<Customer>> local;
    // The last argument is true only after a server search that ran without error. Offline or
    // after a failure it is false, so the local side answers with all its matches.
    if (localData) local = fetchCustomersFromDatabaseForCriteria(criteria, checkIfExists, online && !failure.isSet());

    // A customer found on both sides is listed once, as its local record.
    std::vector<std::shared_ptr<Customer>> rest = server;
    // With C1 and C2 from the server and C2 and C3 from the device, both local records get type 4,
    // the server's C2 is dropped and the list holds C2, C3 and C1 before sorting. When the server
    // list is empty the local records keep their type 2 or 3.
    if (!rest.empty() && !local.empty()) {
        for (const std::shared_ptr<Customer>& customer : local) {
            // Type 4 makes a later pick go through the comparison of part dates in
            // getCustomerFromServerOrLocallyForCustomerFromList, instead of being opened as it is
            // (2) or downloaded whole (3).
            customer->setDataOriginType(4);
            const ns::Value code = customer->code();
            auto same = std::find_if(rest.begin(), rest.end(), [&](const std::shared_ptr<Customer>& row) {
                return row->code().isString() && code.isString() && row->code().string() == code.string();
            });
            if (same != rest.end()) rest.erase(same);
        }
    }
    std::vector<std::shared_ptr<Customer>> merged = std::move(local);
    merged.insert(merged.end(), rest.begin(), rest.end());
    // The sort is stable, so among equal last names the local records stay ahead of the server's,
    // in the order they were joined above.
    std::stable_sort(merged.begin(), merged.end(),
                     [](const auto& a, const auto& b) { return a->lname().string() < b->lname().string(); });
    return merged;
}

std::vector<std::shared_ptr<Customer>> CustomerModelMethods::fetchCustomersBothServerSideAndIpadForCriteria(
    const CustomerSearchCriteria& criteria, ns::Error* error) {
    return fetchCustomersServerSideForCriteria(criteria, true, false, error);
}

std::vector<std::shared_ptr<Customer>> CustomerModelMethods::fetchCustomersBothServerSideAndIpadForCriteria(
    const CustomerSearchCriteria& criteria, bool checkIfExists, ns::Error* error) {
    return fetchCustomersServerSideForCriteria(criteria, true, checkIfExists, error);
}

std::vector<std::shared_ptr<Customer>> CustomerModelMethods::fetchCustomersFromDatabaseForCriteria(
    const CustomerSearchCriteria& criteria, bool checkIfExists, bool withConnection) {
    const std::shared_ptr<CustomerSearchService> search = AppNeighbours::customerSearch();
    const std::string sql = search->prepareSqlLocalQueryForSelectedCriteria(criteria, checkIfExists, withConnection);
    // After a successful server search the local side only adds the customers whose changes are not sent yet.
    if (ns::isBlank(sql) || (withConnection && sql.find(kUnsentCustomersCondition) == std::string::npos)) return {};
    const ns::Value rows = NEBDbConnection::classQuery(sql, &Customer::staticOrmClass());

    const std::int64_t filter = preferredStoreFilter(criteria, *search);
    std::set<std::string> stores;
    const std::string store = Globals::sharedSingletonInstance()->storeCode().value_or("");
    if (filter == 1) {
        // Without a current store, or when it is not found, the set stays empty while the filter
        // still holds, so the loop below drops every customer.
        if (std::shared_ptr<Store> current = store.empty() ? nullptr : Store::getCachedStore(store))
            for (const std::string& code : storeCodes(current->getStoresGroupCommaSepparatedString()))
                stores.insert(code);
    } else if (filter != 0 && !store.empty()) {
        stores.insert(store);
    }

    std::vector<std::shared_ptr<Customer>> customers;
    if (!rows.isArray()) return customers;
    for (const ns::Value& row : rows.array()) {
        std::shared_ptr<Customer> customer = row.objectAs<Customer>();
        if (!customer) continue;
        // With a group of "S1,S2" a customer whose curstore is "S2,S9" stays, while one with "S9"
        // or no store at all is left out.
        if (filter != 0 && !sharesAStore(customer->curstore().string(), stores)) continue;
        // The type set here is provisional: fetchCustomersServerSideForCriteria turns it into 4
        // when the server has answered with customers as well.
        customer->setDataOriginType(customer->pda().string().empty() ? 3 : 2);
        customers.push_back(std::move(customer));
    }
    return customers;
}

std::optional<std::vector<std::shared_ptr<Customer>>> CustomerModelMethods::getExistingCustomersForNewCustomer(
    const std::shared_ptr<Customer>& customer, const std::string& column) {
    if (!customer || column.empty()) return std::nullopt;
    const std::shared_ptr<CustomerSearchService> search = AppNeighbours::customerSearch();
    // A null value is searched as an empty text. The club criterion below limits the search to the
    // main club, so a match in another club does not count.
    const ns::Value value = customer->valueForKey(column);
    return existingCustomers(
        {search->criterionForColumn("customer", "club", customer->mainClub().string()),
         search->criterionForColumn("customer", column, value.isNull() ? "" : value.stringValue())});
}

std::optional<std::vector<std::shared_ptr<Customer>>> CustomerModelMethods::getExistingCustomersForColumnValue(
    const std::optional<std::string>& value, const std::string& column) {
    // Only a missing value is refused here; an empty text is still searched for.
    if (!value || column.empty()) return std::nullopt;
    return existingCustomers({AppNeighbours::customerSearch()->criterionForColumn("customer", column, *value)});
}

// ---- Selection ----

std::shared_ptr<Customer> CustomerModelMethods::getCustomerFromServerOrLocallyForCustomerFromList(
    const std::shared_ptr<Customer>& fromList, const std::shared_ptr<Customer>& fromDatabase, ns::Error* error) {
    if (error) *error = ns::Error();
    if (!fromList) return nullptr;
    // A record without a type counts as 0 and takes the same way as type 4: its part dates are
    // compared with the local record's.
    const std::int64_t origin = fromList->dataOriginType().isNull() ? 0 : fromList->dataOriginType().integerValue();
    // Returns before the consent is cleared below, so a record of type 2 keeps the consent it has
    // already read.
    if (origin == 2) return fromList;
    const std::string code = fromList->code().string();
    std::shared_ptr<Customer> answer;
    if (origin == 3) {
        // The empty part set stands for every part. Since the error is not handed on, the caller's
        // object stays clear and a null answer is the only sign of failure.
        answer = getCustomerFromServerWithCode(code, {}, nullptr);
    } else {
        // A record given by the caller spares loading it by code, and it is this very object that
        // is changed below.
        std::shared_ptr<Customer> local = fromDatabase ? fromDatabase : Customer::initWithCustomer(code);
        answer = fetchCustomerFromServerIfNeededToDownloadWithLocalCustomer(local, fromList, error);
        // The comparison renewed the local record's part dates, the consent's among them: a record the caller
        // still shows (a download answered another one) would take that date for a consent already read and never
        // read the one on the device.
        if (local && local != answer) {
            local->setLast_customer_term_dbupddate(ns::Value());
            local->setCustomerTerm(nullptr);
        }
    }
    if (answer) {
        // Read afresh when next asked.
        answer->setLast_customer_term_dbupddate(ns::Value());
        answer->setCustomerTerm(nullptr);
    }
    return answer;
}

std::shared_ptr<Customer> CustomerModelMethods::getCustomerFromServerOrLocallyForCustomerFromList(
    const std::shared_ptr<Customer>& fromList, ns::Error* error) {
    return getCustomerFromServerOrLocallyForCustomerFromList(fromList, nullptr, error);
}

std::shared_ptr<Customer> CustomerModelMethods::getCustomerFromServerOrLocallyForCustomerFromList(
    const std::shared_ptr<Customer>& fromList) {
    return getCustomerFromServerOrLocallyForCustomerFromList(fromList, nullptr, nullptr);
}

std::shared_ptr<Customer> CustomerModelMethods::fetchCustomerFromServerIfNeededToDownloadWithLocalCustomer(
    const std::shared_ptr<Customer>& local, const std::shared_ptr<Customer>& fromList, ns::Error* error) {
    if (error) *error = ns::Error();
    if (!fromList) return local;
    CustomerParts parts;
    if (local) {
        // Has to come before the comparison, which reads the part dates from the record's
        // properties; with outdated dates, parts already on the device could be downloaded again.
        // It changes the caller's record.
        local->renewDatesForCustomer();
        parts = whichDatesNeedUpdateDictionaryForLocalCustomer(local, fromList);
    } else {
        parts = allCustomerDbToBeUpdatedDictionary();
    }
    // This return is needed, not just a shortcut: a download given an empty set would fetch every
    // part.
    if (parts.empty()) return local;
    // Only the stale parts are requested, but the answer is the whole customer loaded again from
    // the local database, a different object from the local one.
    return getCustomerFromServerWithCode(fromList->code().string(), parts, error);
}

// Starts from the full set and strikes out each part whose local date is not earlier. A local date
// of 3 May against 5 May keeps the part; equal dates, or two missing ones, remove it. Without a
// picked record all its dates count as missing, so no later date is found and no part is left.
CustomerModelMethods::CustomerParts CustomerModelMethods::whichDatesNeedUpdateDictionaryForLocalCustomer(
    const std::shared_ptr<Customer>& local, const std::shared_ptr<Customer>& fromList) {
    CustomerParts parts = allCustomerDbToBeUpdatedDictionary();
    for (const auto& [part, property] : allCustomerDbUpdDatesForWebServicesParamsDictionary()) {
        const ns::Date mine = NSDateAdditions::safeDateFromDate(local ? local->valueForKey(property) : ns::Value());
        const ns::Date theirs =
            NSDateAdditions::safeDateFromDate(fromList ? fromList->valueForKey(property) : ns::Value());
        if (!(mine < theirs)) parts.erase(part);
    }
    return parts;
}

const std::map<std::string, std::string>& CustomerModelMethods::allCustomerDbUpdDatesForWebServicesParamsDictionary() {
    // The left side is the part key used in the download's part set, the right side the name
    // handed to valueForKey, so it must match a property of Customer exactly. A new entry joins
    // both the date comparison and the set of all parts without further changes.
    static const std::map<std::string, std::string> dates{
        {"customer", "dbupddate"},
        {"custcategory_tran", "last_custcategory_tran_dbupddate"},
        {"club_customer", "last_clubcustomer_dbupddate"},
        {"customer_signature", "last_customersignature_dbupddate"},
        {"customer_card", "last_customercard_dbupddate"},
        {"custgroupcolor_customer", "last_custgroupcolor_customer_dbupddate"},
        {"custgroupcolor2_customer", "last_custgroupcolor2_customer_dbupddate"},
        {"customer_info", "last_customer_info_dbupddate"},
        {"customer_notes", "last_customer_notes_dbupddate"},
        {"customer_loyal_per_store", "last_customerloyalperstore_dbupddate"},
        {"customer_loyal", "last_customerloyal_dbupddate"},
        {"customer_pr_tran", "last_customer_pr_tran_master_dbupddate"},
        {"customer_term", "last_customer_term_dbupddate"},
    };
    return dates;
}

// Built from the date map, so the two hold the same keys.
// whichDatesNeedUpdateDictionaryForLocalCustomer relies on this: a part without a date entry would
// never be struck out and would be downloaded each time.
CustomerModelMethods::CustomerParts CustomerModelMethods::allCustomerDbToBeUpdatedDictionary() {
    CustomerParts parts;
    for (const auto& entry : allCustomerDbUpdDatesForWebServicesParamsDictionary()) parts[entry.first] = 1;
    return parts;
}
