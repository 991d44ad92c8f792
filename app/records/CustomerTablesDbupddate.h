// CustomerTablesDbupddate: per customer, the server's newest update time of each table attached to the customer
// (table "customer_tables_dbupddate", key "customer"). Delivered by the server and only read; every date column is
// read and written with milliseconds.
//
//     std::shared_ptr<CustomerTablesDbupddate> dates =
//     CustomerTablesDbupddate::getCustomerTableDbupddateForCustomer("C1");
//
// Threads: a record belongs to one thread at a time; the class operations may be called from any thread.
#pragma once

#include <memory>
#include <string>

#include "orm/NEBOrmModel.h"

#define CUSTOMER_TABLES_DBUPDDATE_COLUMNS(X)                                             \
    X(customer, setCustomer, NSString)                                                   \
    X(dbupddate_club_customer, setDbupddate_club_customer, NSDate)                       \
    X(dbupddate_customer_card, setDbupddate_customer_card, NSDate)                       \
    X(dbupddate_customer_signature, setDbupddate_customer_signature, NSDate)             \
    X(dbupddate_customer_notes, setDbupddate_customer_notes, NSDate)                     \
    X(dbupddate_customer_loyal, setDbupddate_customer_loyal, NSDate)                     \
    X(dbupddate_customer_loyal_per_store, setDbupddate_customer_loyal_per_store, NSDate) \
    X(dbupddate_customer_term, setDbupddate_customer_term, NSDate)                       \
    X(dbupddate_custcategory_tran, setDbupddate_custcategory_tran, NSDate)               \
    X(dbupddate_custgroupcolor_customer, setDbupddate_custgroupcolor_customer, NSDate)   \
    X(dbupddate_custgroupcolor2_customer, setDbupddate_custgroupcolor2_customer, NSDate) \
    X(dbupddate_pr_tran_master, setDbupddate_pr_tran_master, NSDate)

class CustomerTablesDbupddate : public NEBOrmModel {
    NEB_RECORD(CustomerTablesDbupddate, NEBOrmModel, CUSTOMER_TABLES_DBUPDDATE_COLUMNS)

    // The customer's row; null when there is none (or for an empty code).
    static std::shared_ptr<CustomerTablesDbupddate> getCustomerTableDbupddateForCustomer(const std::string& customer);
};
