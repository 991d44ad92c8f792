// CustomerTerm: the consent record of one customer (table "customer_term", key "customer"): the answers to the
// consent its club and store ask for (terms, loyalty term, up to three consent variables: -1 not answered,
// 0 declined, 1 accepted), the signature state, the accepted communication ways and when the acceptance expires.
// CustomerTermLog is its change-log companion ("customer_term_log"), which the synchroniser sends to the server.
//
//     auto consent = std::make_shared<CustomerTerm>();
//     consent->initWithDefaultValuesForCustomer(customer.get());   // answers -1, parameterisation of club and store
//     consent->setAccepted_term(1); consent->setCommunication_preferred("1,2");
//     consent->saveOnConnection(nullptr);                           // the row and its customer_term_log row
//
//     bool mayEmpty = consent->shouldAllowNullValueAtCustomerColumn("email", *customer);  // notes the ways to drop
//     if (mayEmpty == false) consent->removeChannelFromCommunicationPreferred();           // drops them
//
// Threads: a record belongs to one thread at a time; the class operations may be called from any thread.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ns/Date.h"
#include "orm/NEBOrmModel.h"

class Customer;

#define CUSTOMER_TERM_COLUMNS(X)                                     \
    X(customer, setCustomer, NSString)                               \
    X(term_param, setTerm_param, NSString)                           \
    X(term, setTerm, NSString)                                       \
    X(term_store, setTerm_store, NSString)                           \
    X(communication_param, setCommunication_param, NSString)         \
    X(accepted_loyalty, setAccepted_loyalty, NSNumber)               \
    X(accepted_term, setAccepted_term, NSNumber)                     \
    X(accepted_sign, setAccepted_sign, NSNumber)                     \
    X(accepted_variable1, setAccepted_variable1, NSNumber)           \
    X(accepted_variable2, setAccepted_variable2, NSNumber)           \
    X(accepted_variable3, setAccepted_variable3, NSNumber)           \
    X(expiredate, setExpiredate, NSDate)                             \
    X(communication_preferred, setCommunication_preferred, NSString) \
    X(last_photoname, setLast_photoname, NSString)                   \
    X(iuser, setIuser, NSString)                                     \
    X(store, setStore, NSString)                                     \
    X(curdate, setCurdate, NSDate)                                   \
    X(pda, setPda, NSString)                                         \
    X(upduser, setUpduser, NSString)                                 \
    X(updstore, setUpdstore, NSString)                               \
    X(upddate, setUpddate, NSDate)                                   \
    X(updpda, setUpdpda, NSString)                                   \
    X(dbupddate, setDbupddate, NSDate)                               \
    X(status_upd, setStatus_upd, NSNumber)                           \
    X(typeWaysToRemove, setTypeWaysToRemove, NSArray)                \
    X(variablesAcceptedArray, setVariablesAcceptedArray, NSArray)

class CustomerTerm : public NEBOrmModel {
    NEB_RECORD(CustomerTerm, NEBOrmModel, CUSTOMER_TERM_COLUMNS)

    // Module numbers that a consent variable may govern.
    static constexpr int kModuleConsultation = 2;
    static constexpr int kModulePersonalRecommendation = 3;

    // The base defaults, the six answers at -1 (not answered), then the insert stamps.
    void initWithDefaultValues() override;
    // initWithDefaultValues, the customer's code, and term_param, term, communication_param and term_store from
    // the parameterisation of the customer's main club and initial store (left empty when there is none). A null
    // customer gives the plain new record.
    void initWithDefaultValuesForCustomer(Customer* customer);
    // The customer's stored consent; null for an empty code or a customer without one.
    static std::shared_ptr<CustomerTerm> initWithCustomer(const std::string& customer);
    // The dbupddate of the customer's row; nullopt when there is none.
    static std::optional<ns::Date> getLastCustomerTermDbUpdDateForCustomer(const std::string& customer);
    // The translated names of the types of the ways "a,b" ("communication_<type without spaces>"), joined by
    // ", "; "" for an empty text.
    static std::string getDescrForCommunicationPreferred(const std::string& codes);

    bool shouldAllowModuleConsulationForCustomer(Customer& customer) const;
    bool shouldAllowModulePRForCustomer(Customer& customer) const;
    // False when the customer declined (answer 0) a consent variable of the parameterisation of its main club and
    // initial store that governs the module, or declined one while no parameterisation applies; else true.
    bool checkCustomerTermIfAllowsModule(int module, Customer& customer) const;
    // Whether the customer column may be emptied without leaving an accepted way without its contact column; the
    // codes of the ways that would be left so are added to typeWaysToRemove (a null note counts as empty).
    bool shouldAllowNullValueAtCustomerColumn(const std::string& column, const Customer& customer);
    // Removes the noted ways from communication_preferred and empties the note; nothing when the note is empty.
    void removeChannelFromCommunicationPreferred();
};

class CustomerTermLog : public CustomerTerm {
    NEB_RECORD(CustomerTermLog, CustomerTerm, NEB_LOG_COLUMNS)
};
