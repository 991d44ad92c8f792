// DepbrdSales: a brand that a department sells (table "depbrd_sales", key depcode and brand, main data source).
// When a user's department has rows here, the user works only with those brands (items, brands, pre-orders).
// Reference data from the server.
//
//     bool limited = DepbrdSales::hasMoreThanOneDepbrdSalesForIUserCode("U1");
//
// Threads: any thread.
#pragma once

#include <string>

#include "orm/NEBOrmModel.h"

#define DEPBRD_SALES_COLUMNS(X)      \
    X(depcode, setDepcode, NSString) \
    X(brand, setBrand, NSString)

class DepbrdSales : public NEBOrmModel {
    NEB_RECORD(DepbrdSales, NEBOrmModel, DEPBRD_SALES_COLUMNS)

    // Whether depbrd_sales has a row for the department of the user (from the user cache); false for an unknown
    // user. Raises the connection's exceptions.
    static bool hasMoreThanOneDepbrdSalesForIUserCode(const std::string& iuser);
};
