// CustomerLoyalMethods: the switches of the customer-loyalty module, read from the current store's `calc_loyal`
// (empty or 0: the store counts no points; 3: balances are kept per store in customer_loyal_per_store, any other
// value: per club in customer_loyal).
//
//     if (CustomerLoyalMethods::isCustomerLoyalModuleActiveUsingDbConnection(connection)) ...
//     const char* table = CustomerLoyalMethods::isCustomerLoyalPerStore() ? "customer_loyal_per_store" : "customer_loyal";
//
// Threads: any thread. The synchroniser asks on its own connection while it holds the database; without a
// connection the store is read from the record cache (or the main connection on a miss).
#pragma once

class NEBDbConnection;

class CustomerLoyalMethods {
public:
    // Whether the current store's calc_loyal is neither empty nor 0 (no current store, or one not on the device:
    // no). A null connection reads as isCustomerLoyalModuleActive().
    static bool isCustomerLoyalModuleActiveUsingDbConnection(NEBDbConnection* connection);
    static bool isCustomerLoyalModuleActive();
    // Whether the current store's calc_loyal is 3.
    static bool isCustomerLoyalPerStore();
};
