// CustomerLoyalMethods: the customer loyalty-point rules that several parts share, read from the current store's
// `calc_loyal` (empty or 0: the store counts no points; 3: balances are kept per store in customer_loyal_per_store,
// any other value: per club in customer_loyal): the switches, a customer's balance in a club, the points of a
// document or gift exchange not finalised yet, and the statements that bring the stored balances up to date after a
// document.
//
//     if (CustomerLoyalMethods::isCustomerLoyalModuleActiveUsingDbConnection(connection)) ...
//     auto balance = CustomerLoyalMethods::getCustomerLoyalForCustomer("C1", "GOLD");   // a new one when none
//     double open = CustomerLoyalMethods::getNotFinalizedLoyalForDt(header, lines, std::nullopt);
//     ns::Error error;
//     CustomerLoyalMethods::refreshCustomerLoyalForDt(header, &error);   // or customerLoyalsExecuteArrayForDt in
//                                                                        // the caller's own transaction
//
// The balance statements carry the document's key: `map` only as a number, `pda` and the time as literals of the
// record layer (quotes doubled), so no value of the document can change a statement's shape.
//
// Threads: any thread. The synchroniser asks on its own connection while it holds the database; without a
// connection the store is read from the record cache (or the main connection on a miss).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ns/Error.h"

class CustomerLoyal;
class Dt;
class Gt;
class NEBDbConnection;
class Pt;

class CustomerLoyalMethods {
public:
    // Whether the current store's calc_loyal is neither empty nor 0 (no current store, or one not on the device:
    // no). A null connection reads as isCustomerLoyalModuleActive().
    static bool isCustomerLoyalModuleActiveUsingDbConnection(NEBDbConnection* connection);
    static bool isCustomerLoyalModuleActive();
    // Whether the current store's calc_loyal is 3.
    static bool isCustomerLoyalPerStore();

    // The customer's balance in the club among the current user's clubs: per store (a CustomerLoyalPerStore of the
    // current store) or per club (a CustomerLoyal). When there is none, a new unsaved record of that class with its
    // defaults and the customer and club filled in (isNew()).
    static std::shared_ptr<CustomerLoyal> getCustomerLoyalForCustomer(const std::string& customer,
                                                                      const std::string& club);
    // The points of the lines' loyalty rows (of the club when given) of a document that is not finalised; 0 for no
    // header, a finalised one or no lines.
    static double getNotFinalizedLoyalForDt(const std::shared_ptr<Dt>& dt,
                                            const std::vector<std::shared_ptr<Pt>>& lines,
                                            const std::optional<std::string>& club);
    // The points of the gift-exchange lines (of the club when given), under the same conditions.
    static double getNotFinalizedLoyalExchangeForDt(const std::shared_ptr<Dt>& dt,
                                                    const std::vector<std::shared_ptr<Gt>>& lines,
                                                    const std::optional<std::string>& club);
    // The statements that recompute the balances the document touches (a DtTemp header reads the temporary
    // tables): previous balance, plus the document's points and exchanged points (a cancelled one counts
    // negative), plus, for a balance that came from the server, the points of the other documents and exchanges
    // not sent yet. Every written balance is marked local. nullopt when the document earns no points, or has no
    // numeric map. The caller runs them in its own transaction.
    static std::optional<std::vector<std::string>> customerLoyalsExecuteArrayForDt(const std::shared_ptr<Dt>& dt);
    // Runs those statements in one transaction on the main database: true when they ran; false without an error
    // when there are none; false with the database error when one failed (nothing written).
    static bool refreshCustomerLoyalForDt(const std::shared_ptr<Dt>& dt, ns::Error* error);
};
