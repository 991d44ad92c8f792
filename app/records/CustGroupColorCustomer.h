// CustGroupColorCustomer, CustGroupColor2Customer: a customer's colour chips per club in the two colour
// dimensions (tables "custgroupcolor_customer", "custgroupcolor2_customer", key custgroupcolor, club, customer).
// Rows come from the server; the customer record reads them once per record.
//
//     auto rows = CustGroupColorCustomer::fetchCustGroupColorsForCustomer("C1");     // nullopt for a blank code
//
// Not cached. Codes reach SQL as values. Threads: any thread; a record belongs to one thread at a time.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ns/Date.h"
#include "orm/NEBOrmModel.h"

#define CUST_GROUP_COLOR_CUSTOMER_COLUMNS(X)       \
    X(custgroupcolor, setCustgroupcolor, NSString) \
    X(club, setClub, NSString)                     \
    X(customer, setCustomer, NSString)             \
    X(dbupddate, setDbupddate, NSDate)

class CustGroupColorCustomer : public NEBOrmModel {
    NEB_RECORD(CustGroupColorCustomer, NEBOrmModel, CUST_GROUP_COLOR_CUSTOMER_COLUMNS)

    using Rows = std::vector<std::shared_ptr<CustGroupColorCustomer>>;

    // The customer's rows ordered by club, then colour; nullopt for a blank code.
    static std::optional<Rows> fetchCustGroupColorsForCustomer(const std::string& customer) {
        return fetchOf(staticOrmClass(), customer, std::nullopt);
    }
    // The customer's rows in the club ordered by colour; nullopt when either code is blank.
    static std::optional<Rows> fetchCustGroupColorsForCustomer(const std::string& customer, const std::string& club) {
        return fetchOf(staticOrmClass(), customer, club);
    }
    // The newest dbupddate of the customer's rows; nullopt when none.
    static std::optional<ns::Date> getLastCustgroupColorCustomerDbUpdDateForCustomer(const std::string& customer);

protected:
    static std::optional<Rows> fetchOf(const NEBOrmClass& cls, const std::string& customer,
                                       const std::optional<std::string>& club);
};

class CustGroupColor2Customer : public CustGroupColorCustomer {
    NEB_RECORD(CustGroupColor2Customer, CustGroupColorCustomer, NEB_NO_COLUMNS)

    static std::optional<Rows> fetchCustGroupColorsForCustomer(const std::string& customer) {
        return fetchOf(staticOrmClass(), customer, std::nullopt);
    }
    static std::optional<Rows> fetchCustGroupColorsForCustomer(const std::string& customer, const std::string& club) {
        return fetchOf(staticOrmClass(), customer, club);
    }
    static std::optional<ns::Date> getLastCustgroupColorCustomerDbUpdDateForCustomer(const std::string& customer);
};
