// The records of the edit form tests and the database they are saved in.
//
//   FormCustomer   table form_customer (code key, name required, city, phone, email, notes), change log
//                  FormCustomerLog
//   FormContact    table form_contact (code key, customer, phone), change log FormContactLog: the detail records of
//                  a customer
//
// A trigger refuses a contact whose phone is "refused", so that a test can make the second record of a save fail
// after the first was written.
#pragma once

#include <string>

#include "orm/NEBOrmModel.h"

#define FORM_CUSTOMER_COLUMNS(X) \
    X(code, setCode, NSString)   \
    X(name, setName, NSString)   \
    X(city, setCity, NSString)   \
    X(phone, setPhone, NSString) \
    X(email, setEmail, NSString) \
    X(notes, setNotes, NSString)

class FormCustomer : public NEBOrmModel {
    NEB_RECORD(FormCustomer, NEBOrmModel, FORM_CUSTOMER_COLUMNS)
};
class FormCustomerLog : public FormCustomer {
    NEB_RECORD(FormCustomerLog, FormCustomer, NEB_LOG_COLUMNS)
};

#define FORM_CONTACT_COLUMNS(X)        \
    X(code, setCode, NSString)         \
    X(customer, setCustomer, NSString) \
    X(phone, setPhone, NSString)

class FormContact : public NEBOrmModel {
    NEB_RECORD(FormContact, NEBOrmModel, FORM_CONTACT_COLUMNS)
};
class FormContactLog : public FormContact {
    NEB_RECORD(FormContactLog, FormContact, NEB_LOG_COLUMNS)
};

namespace editformtest {

// Points the main bundle at a copy of the database fixture bundle and creates the main database with the tables
// above, then the extra statements.
void createFormDatabase(const std::string& extraSql = {});

// How many rows the table holds now (read past the application's connection); the statement's first value.
long long countRows(const std::string& table, const std::string& where = {});

}  // namespace editformtest
