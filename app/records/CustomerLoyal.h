// CustomerLoyal: a customer's loyalty balance in a club (table "customer_loyal", key club and customer), and
// CustomerLoyalPerStore, the same balance kept per store (table "customer_loyal_per_store", key store, club and
// customer). Balances come from the server; the exchange screens read the redeemable points.
//
//     auto rows = CustomerLoyal::fetchCustomerLoyalForCustomer("C1", std::nullopt);   // the user's clubs only
//     double points = rows.front()->availableLoyal();                                 // loyal - loyal_exchange
//     auto here = CustomerLoyalPerStore::fetchCustomerLoyalForCustomer("C1", "GOLD");  // the current store's
//
// Class operations answer for the class they are called on (the per-store class adds the store condition).
// Threads: a record belongs to one thread at a time; the class operations may be called from any thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ns/Date.h"
#include "orm/NEBOrmModel.h"

#define CUSTOMER_LOYAL_COLUMNS(X)                        \
    X(club, setClub, NSString)                           \
    X(customer, setCustomer, NSString)                   \
    X(loyal, setLoyal, NSNumber)                         \
    X(loyal_exchange, setLoyal_exchange, NSNumber)       \
    X(upddate, setUpddate, NSDate)                       \
    X(dbupddate, setDbupddate, NSDate)                   \
    X(local_data, setLocal_data, NSNumber)               \
    X(notFinalizedLoyal, setNotFinalizedLoyal, NSNumber) \
    X(notFinalizedLoyalExchange, setNotFinalizedLoyalExchange, NSNumber)

class CustomerLoyal : public NEBOrmModel {
    NEB_RECORD(CustomerLoyal, NEBOrmModel, CUSTOMER_LOYAL_COLUMNS)

    // A plain new balance (none of the record layer's defaults): loyal 0, loyal_exchange 0.
    void initWithDefaultValues() override;

    // The balance with that key, loaded; null when there is none.
    static std::shared_ptr<CustomerLoyal> initWithCustomer(const std::string& customer, const std::string& club);
    // The customer's balances in the current user's clubs (of one club when given); empty when the user has no
    // clubs. Raises the connection's exceptions.
    static std::vector<std::shared_ptr<CustomerLoyal>> fetchCustomerLoyalForCustomer(
        const std::string& customer, const std::optional<std::string>& club);
    // The newest dbupddate of the customer's balances; nullopt when none has one.
    static std::optional<ns::Date> getLastCustomerLoyalTranDbUpdDateForCustomer(const std::string& customer);
    static bool isForStore() { return false; }

    // loyal - loyal_exchange (an absent value counts as 0), computed on each read.
    double availableLoyal() const;
    // availableLoyal() on first read, then kept until set otherwise.
    double totalAvailableLoyal();
    void setTotalAvailableLoyal(double points) { m_totalAvailableLoyal = points; }

protected:
    // The shared fetches for the class `cls` (CustomerLoyal or CustomerLoyalPerStore).
    static std::vector<std::shared_ptr<NEBOrmModel>> fetchForClass(const NEBOrmClass& cls, bool forStore,
                                                                   const std::string& customer,
                                                                   const std::optional<std::string>& club);
    static std::optional<ns::Date> lastDbupddateForClass(const NEBOrmClass& cls, bool forStore,
                                                         const std::string& customer);

private:
    std::optional<double> m_totalAvailableLoyal;
};

#define CUSTOMER_LOYAL_PER_STORE_COLUMNS(X) X(store, setStore, NSString)

class CustomerLoyalPerStore : public CustomerLoyal {
    NEB_RECORD(CustomerLoyalPerStore, CustomerLoyal, CUSTOMER_LOYAL_PER_STORE_COLUMNS)

    // The balance's defaults, then store the current store.
    void initWithDefaultValues() override;

    // The balance of the current store with that key, loaded; null when there is none.
    static std::shared_ptr<CustomerLoyalPerStore> initWithCustomer(const std::string& customer,
                                                                   const std::string& club);
    // As CustomerLoyal's, limited to the current store.
    static std::vector<std::shared_ptr<CustomerLoyalPerStore>> fetchCustomerLoyalForCustomer(
        const std::string& customer, const std::optional<std::string>& club);
    static std::optional<ns::Date> getLastCustomerLoyalTranDbUpdDateForCustomer(const std::string& customer);
    static bool isForStore() { return true; }
};
