// TransactionExchangeSaving: how a stand-alone gift exchange (one of a customer, not of a document) is written: its
// gift lines, shipping address, changed point balances and campaign records in one transaction, followed by the
// exchange notification. When the synchronisation settings send gift lines on the second send channel, the
// customer's row and its main-club membership are logged for that channel inside the same transaction.
//
//     ns::Error error;
//     exchange->validateExchangedItemsWithError(&error);              // the caller shows a refusal first
//     auto records = TransactionExchangeSaving::recordsToSave(*exchange);   // nullopt with no gift line
//     if (records && TransactionExchangeSaving::saveRecords(*exchange, *records, &error)) close();
//
// Threads: main thread (the records belong to the exchange screen).
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "ns/Error.h"

class NEBOrmModel;
class TransactionExchangeObject;

class TransactionExchangeSaving {
public:
    using Models = std::vector<std::shared_ptr<NEBOrmModel>>;

    // Whether any table list of the settings' "SEND2" section names "Gt"; worked out once per process.
    static bool isGtTransferActiveForSend2();
    // Forgets the answer (tests change the settings).
    static void forgetGtTransferActiveForSend2();

    // In order: every gift line (insdate the start of today), the shipping address, the changed balances of every
    // club with lines, the campaign records, then (second send channel) the customer's two log records. nullopt
    // when the exchange has no gift line: nothing is to be written then.
    static std::optional<Models> recordsToSave(TransactionExchangeObject& exchange);
    // Writes the records in one transaction; on success posts "transactionExchangesNotification" (object the
    // customer) and, with campaign records, "customerActivityNotification" (object the first of them). On failure
    // nothing is written or posted, the records keep their state and the error tells why.
    static bool saveRecords(TransactionExchangeObject& exchange, const Models& records, ns::Error* error);
};
