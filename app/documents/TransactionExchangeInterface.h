// TransactionExchangeInterface: what the document checks ask of the loyalty exchange model, which is found by its
// class name "TransactionExchangeObject" (built with the loyalty screens). Where the program has no such class
// there are no redeemed gifts to check, and the checks find nothing.
//
//     ns::Error error;
//     TransactionExchangeInterface::validateExchangedItems(gifts, shipping, &error);   // code -1 when refused
//
// Threads: main thread only, as the document engine.
#pragma once

#include <memory>
#include <vector>

#include "ns/Error.h"

class Gt;
class GtShipping;

class TransactionExchangeInterface {
public:
    virtual ~TransactionExchangeInterface() = default;

    // The gifts' shipping requirements: the error (code -1) when the clubs of the gifts require a shipping address
    // and it, or one of its required fields, is missing; the error is left clear otherwise.
    virtual void validateExchangedItemsAndGtShipping(const std::vector<std::shared_ptr<Gt>>& gifts,
                                                     const std::shared_ptr<GtShipping>& shipping, ns::Error* error) = 0;

    // Clears the error, then asks the exchange model of the program; nothing more without one.
    static void validateExchangedItems(const std::vector<std::shared_ptr<Gt>>& gifts,
                                       const std::shared_ptr<GtShipping>& shipping, ns::Error* error);
};
