// CustomerSignature: a customer's hand-drawn consent signature (table "customer_signature", key "customer": one per
// customer), and CustomerSignatureLog, its change-log companion.
//
//     std::shared_ptr<CustomerSignature> signature = CustomerSignature::initWithCustomer("C1");
//     if (!signature) { signature = std::make_shared<CustomerSignature>(); signature->initWithDefaultValues(); }
//
// Threads: a record belongs to one thread at a time; the class operations may be called from any thread.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "orm/NEBOrmModel.h"

#define CUSTOMER_SIGNATURE_COLUMNS(X)  \
    X(customer, setCustomer, NSString) \
    X(signature, setSignature, NSData) \
    X(pda, setPda, NSString)           \
    X(curdate, setCurdate, NSDate)     \
    X(dbupddate, setDbupddate, NSDate)

class CustomerSignature : public NEBOrmModel {
    NEB_RECORD(CustomerSignature, NEBOrmModel, CUSTOMER_SIGNATURE_COLUMNS)

    // The stored signature of the customer; null when none.
    static std::shared_ptr<CustomerSignature> initWithCustomer(const std::string& customer);
    static std::optional<ns::Date> getLastCustomerSignatureDbUpdDateForCustomer(const std::string& customer);

    // The creation stamps, then signature and curdate cleared: the signing screen fills both.
    void initWithDefaultValues() override;
};

class CustomerSignatureLog : public CustomerSignature {
    NEB_RECORD(CustomerSignatureLog, CustomerSignature, NEB_LOG_COLUMNS)
};
