/*
 * Passes the check of redeemed gifts to an exchange model created by class name for this one call.
 */
#include "documents/TransactionExchangeInterface.h"

#include "ns/Object.h"

void TransactionExchangeInterface::validateExchangedItems(const std::vector<std::shared_ptr<Gt>>& gifts,
                                                          const std::shared_ptr<GtShipping>& shipping,
                                                          ns::Error* error) {
    // Cleared first, so the early return below cannot leave an error from an earlier check.
    if (error) *error = ns::Error();
    const ns::Class* exchangeClass = ns::Class::named("TransactionExchangeObject");
    if (!exchangeClass) return;
    auto exchange = std::dynamic_pointer_cast<TransactionExchangeInterface>(exchangeClass->create());
    if (exchange) exchange->validateExchangedItemsAndGtShipping(gifts, shipping, error);
}
