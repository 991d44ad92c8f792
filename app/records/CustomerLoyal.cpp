/*
 * Registers the two balance records, one keyed by club and customer and one that adds the store,
 * and reads them from the database. Both classes share fetchForClass and lastDbupddateForClass:
 * the public operations pass their own class description and isForStore(), which decide the table
 * and whether the current store becomes a condition. Lists are also limited to the current user's
 * clubs, looked up again on each call, and the generic rows are then cast to the caller's record
 * type.
 */
#include "records/CustomerLoyal.h"

#include "GeneralClasses/Globals.h"
#include "orm/NEBOrmSelectStatement.h"
#include "records/AppNeighbours.h"
#include "records/AppRecordQueries.h"

namespace {

// Without a current user the list is empty, and fetchForClass then answers with no balances.
std::vector<std::string> currentUserClubCodes() {
    std::optional<std::string> user = Globals::sharedSingletonInstance()->iuserCode();
    return user ? AppNeighbours::sessionRecords()->iuserClubCodes(*user) : std::vector<std::string>{};
}

// Null when no store is set. The same value fills the key of per-store balances and the store
// condition of the queries, so both refer to the same store.
ns::Value currentStoreValue() {
    std::optional<std::string> store = Globals::sharedSingletonInstance()->storeCode();
    return store ? ns::Value(*store) : ns::Value();
}

template <class T>
std::vector<std::shared_ptr<T>> recordsOf(const std::vector<std::shared_ptr<NEBOrmModel>>& rows) {
    std::vector<std::shared_ptr<T>> out;
    // A null row or one of another type is dropped; the rest keep their order.
    for (const auto& row : rows)
        if (auto record = std::dynamic_pointer_cast<T>(row)) out.push_back(record);
    return out;
}

}  // namespace

NEB_RECORD_DEFINE(CustomerLoyal, [](NEBOrmClass& c) {
    c.setTable("customer_loyal")
        .setPrimaryKey({"club", "customer"})
        .setAutoIncremented(false)
        .setDataSource([] { return NEBOrmModel::getDatasourceName(); })
        .setColumnsThatExistInModelButNotInDatabase({"notFinalizedLoyal", "notFinalizedLoyalExchange"});
})
NEB_RECORD_DEFINE(CustomerLoyalPerStore, [](NEBOrmClass& c) {
    c.setTable("customer_loyal_per_store").setPrimaryKey({"store", "club", "customer"}).setAutoIncremented(false);
})

void CustomerLoyal::initWithDefaultValues() {
    setLoyal(0);
    setLoyal_exchange(0);
}

void CustomerLoyalPerStore::initWithDefaultValues() {
    CustomerLoyal::initWithDefaultValues();
    setStore(currentStoreValue());
}

// With loyal 120 and loyal_exchange 45 the result is 75; it goes below zero when more was
// exchanged than earned.
double CustomerLoyal::availableLoyal() const { return loyal().doubleValue() - loyal_exchange().doubleValue(); }

double CustomerLoyal::totalAvailableLoyal() {
    // The first read fixes the figure: after a read of 75, raising loyal by 10 makes
    // availableLoyal() 85 while this still returns 75, until setTotalAvailableLoyal replaces it.
    if (!m_totalAvailableLoyal) m_totalAvailableLoyal = availableLoyal();
    return *m_totalAvailableLoyal;
}

std::shared_ptr<CustomerLoyal> CustomerLoyal::initWithCustomer(const std::string& customer, const std::string& club) {
    return AppRecordQueries::loadByKey<CustomerLoyal>([&](CustomerLoyal& c) {
        c.setCustomer(customer);
        c.setClub(club);
    });
}

std::shared_ptr<CustomerLoyalPerStore> CustomerLoyalPerStore::initWithCustomer(const std::string& customer,
                                                                               const std::string& club) {
    return AppRecordQueries::loadByKey<CustomerLoyalPerStore>([&](CustomerLoyalPerStore& c) {
        c.setStore(currentStoreValue());
        c.setCustomer(customer);
        c.setClub(club);
    });
}

std::vector<std::shared_ptr<NEBOrmModel>> CustomerLoyal::fetchForClass(const NEBOrmClass& cls, bool forStore,
                                                                       const std::string& customer,
                                                                       const std::optional<std::string>& club) {
    // Balances of clubs the user does not belong to are never answered: without clubs there is nothing to ask.
    const std::vector<std::string> clubs = currentUserClubCodes();
    if (clubs.empty()) return {};
    auto select = NEBOrmSelectStatement::initWithModel(&cls);
    select->whereOperatorValue("customer", "=", ns::Value(customer));
    if (forStore) select->whereOperatorValue("store", "=", currentStoreValue(), "AND");
    // Both club conditions apply together: a user with GOLD and SILVER who asks for BRONZE gets no
    // rows, because BRONZE is not in the list.
    if (club) select->whereOperatorValue("club", "=", ns::Value(*club), "AND");
    select->whereOperatorValue("club", "IN", ns::Value(ns::Array(clubs.begin(), clubs.end())), "AND");
    return select->query();
}

std::optional<ns::Date> CustomerLoyal::lastDbupddateForClass(const NEBOrmClass& cls, bool forStore,
                                                             const std::string& customer) {
    // Unlike fetchForClass this sets no club condition, so balances in clubs outside the user's
    // also count towards the date.
    auto select = NEBOrmSelectStatement::initWithModel(&cls);
    select->whereOperatorValue("customer", "=", ns::Value(customer));
    if (forStore) select->whereOperatorValue("store", "=", currentStoreValue(), "AND");
    select->orderBy("dbupddate", true);
    select->limit(1);
    auto rows = select->query();
    if (rows.empty()) return std::nullopt;
    ns::Value date = rows.front()->valueForKey("dbupddate");
    // A row without a date gives nullopt, just as no row does.
    if (!date.isDate()) return std::nullopt;
    return date.dateValue();
}

std::vector<std::shared_ptr<CustomerLoyal>> CustomerLoyal::fetchCustomerLoyalForCustomer(
    const std::string& customer, const std::optional<std::string>& club) {
    return recordsOf<CustomerLoyal>(fetchForClass(staticOrmClass(), isForStore(), customer, club));
}

std::optional<ns::Date> CustomerLoyal::getLastCustomerLoyalTranDbUpdDateForCustomer(const std::string& customer) {
    return lastDbupddateForClass(staticOrmClass(), isForStore(), customer);
}

// Repeats the parent's body because staticOrmClass() and isForStore() are bound to the class in
// which the call is written; the inherited version would read customer_loyal without a store
// condition.
std::vector<std::shared_ptr<CustomerLoyalPerStore>> CustomerLoyalPerStore::fetchCustomerLoyalForCustomer(
    const std::string& customer, const std::optional<std::string>& club) {
    return recordsOf<CustomerLoyalPerStore>(fetchForClass(staticOrmClass(), isForStore(), customer, club));
}

std::optional<ns::Date> CustomerLoyalPerStore::getLastCustomerLoyalTranDbUpdDateForCustomer(
    const std::string& customer) {
    return lastDbupddateForClass(staticOrmClass(), isForStore(), customer);
}
