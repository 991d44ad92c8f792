// CustomerTermTrace: one change of a customer's consent (table "customer_term_trace", key "map" and "pda"): the
// parameterisation and texts in force, the answers, the signature image and the names of the columns that changed.
// Rows are created on the device and reach the server through CustomerTermTraceLog ("customer_term_trace_log").
// The history screens read a customer's trace from the server's report, which includes changes made on other
// devices; a local read is also available.
//
//     auto trace = std::make_shared<CustomerTermTrace>();
//     trace->initWithDefaultValues();                    // a new map number of this device, the insert stamps
//     trace->setCustomer("C1"); ... trace->saveOnConnection(nullptr);
//     ns::Error error;
//     auto history = CustomerTermTrace::getCustomerTermTraceForCustomer("C1", &error);   // from the server
//
// The report call is a synchronous web request: call it from a background queue. Threads: a record belongs to one
// thread at a time; the class operations may be called from any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ns/Error.h"
#include "orm/NEBOrmModel.h"

#define CUSTOMER_TERM_TRACE_COLUMNS(X)                               \
    X(map, setMap, NSNumber)                                         \
    X(pda, setPda, NSString)                                         \
    X(customer, setCustomer, NSString)                               \
    X(store, setStore, NSString)                                     \
    X(curdate, setCurdate, NSDate)                                   \
    X(iuser, setIuser, NSString)                                     \
    X(term_param, setTerm_param, NSString)                           \
    X(term, setTerm, NSString)                                       \
    X(term_loyalty_policy, setTerm_loyalty_policy, NSString)         \
    X(term_policy, setTerm_policy, NSString)                         \
    X(term_store, setTerm_store, NSString)                           \
    X(communication_param, setCommunication_param, NSString)         \
    X(communication_preferred, setCommunication_preferred, NSString) \
    X(accepted_loyalty, setAccepted_loyalty, NSNumber)               \
    X(accepted_term, setAccepted_term, NSNumber)                     \
    X(accepted_sign, setAccepted_sign, NSNumber)                     \
    X(accepted_variable1, setAccepted_variable1, NSNumber)           \
    X(accepted_variable2, setAccepted_variable2, NSNumber)           \
    X(accepted_variable3, setAccepted_variable3, NSNumber)           \
    X(expiredate, setExpiredate, NSDate)                             \
    X(signature, setSignature, NSData)                               \
    X(updated_columns, setUpdated_columns, NSString)                 \
    X(dbupddate, setDbupddate, NSDate)                               \
    X(term_variable1, setTerm_variable1, NSString)                   \
    X(term_variable2, setTerm_variable2, NSString)                   \
    X(term_variable3, setTerm_variable3, NSString)

class CustomerTermTrace : public NEBOrmModel {
    NEB_RECORD(CustomerTermTrace, NEBOrmModel, CUSTOMER_TERM_TRACE_COLUMNS)

    using Traces = std::vector<std::shared_ptr<CustomerTermTrace>>;
    // One report row: its fields ("<number>[:]<value>").
    using ReportRow = std::vector<std::string>;

    // map from newMapForDevice, then the insert stamps.
    void initWithDefaultValues() override;
    // A map number for this device: the next key date, moved above every map already stored for the device (a
    // restored database or a clock set back must not make a key that a stored row has).
    static std::int64_t newMapForDevice(const std::string& pda);

    // getCustomerTermTraceForCustomer(customer, true, error).
    static Traces getCustomerTermTraceForCustomer(const std::string& customer, ns::Error* error);
    // Clears the error; online: getOnlineDataForCustomer, else fetchCustomerTermTraceForCustomer.
    static Traces getCustomerTermTraceForCustomer(const std::string& customer, bool online, ns::Error* error);
    // The local rows of the customer, newest curdate first.
    static Traces fetchCustomerTermTraceForCustomer(const std::string& customer);
    // Records built from the server's report in the report's order; empty on a failure (the error carries the
    // web-service client's error) and for an empty code (no request, no error).
    static Traces getOnlineDataForCustomer(const std::string& customer, ns::Error* error);
    // The report's rows, each its statement text split at "[;]"; nullopt for an empty code (no request) and on a
    // failure (with the error). Every value of the call is written as a quoted literal.
    static std::optional<std::vector<ReportRow>> spcReportCustomerTermTraceForCustomer(const std::string& customer,
                                                                                       ns::Error* error);
    // The text of the report call for the customer, with the session's values (for the call and its tests).
    static std::string reportStatementForCustomer(const std::string& customer);
    // A plain record for the customer from one report row. Field numbers "1" to "19" name the columns; other
    // numbers, fields without "[:]" and values that do not parse (numbers with a "." decimal point whatever the
    // display locale, dates as "yyyy-MM-dd HH:mm:ss") leave their column unset.
    static std::shared_ptr<CustomerTermTrace> traceFromReportRow(const std::string& customer, const ReportRow& row);
};

class CustomerTermTraceLog : public CustomerTermTrace {
    NEB_RECORD(CustomerTermTraceLog, CustomerTermTrace, NEB_LOG_COLUMNS)
};
