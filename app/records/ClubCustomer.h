// ClubCustomer: a customer's membership of a club (table "club_customer", key "club" and "customer"), and
// ClubCustomerLog, its change-log companion (updates reach the second send target as a delete and an insert).
//
//     auto member = std::make_shared<ClubCustomer>();
//     member->initWithDefaultValues();                  // active 1, creation stamps
//     member->setClub("GOLD"); member->setCustomer("C1");
//     member->saveOnConnection(nullptr);
//
// Threads: a record belongs to one thread at a time; the class operations may be called from any thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "orm/NEBOrmModel.h"

#define CLUB_CUSTOMER_COLUMNS(X)       \
    X(club, setClub, NSString)         \
    X(customer, setCustomer, NSString) \
    X(active, setActive, NSNumber)     \
    X(curdate, setCurdate, NSDate)     \
    X(curstore, setCurstore, NSString) \
    X(dbupddate, setDbupddate, NSDate) \
    X(iuser, setIuser, NSString)       \
    X(pda, setPda, NSString)

class ClubCustomer : public NEBOrmModel {
    NEB_RECORD(ClubCustomer, NEBOrmModel, CLUB_CUSTOMER_COLUMNS)

    // The customer's active memberships by curdate, then club.
    static std::vector<std::shared_ptr<ClubCustomer>> fetchClubCustomersForCustomer(const std::string& customer);
    static std::optional<ns::Date> getLastClubCustomerTranDbUpdDateForCustomer(const std::string& customer);
    // The stored membership; null when none.
    static std::shared_ptr<ClubCustomer> initWithCustomer(const std::string& customer, const std::string& club);

    // active 1, then the creation stamps.
    void initWithDefaultValues() override;
};

class ClubCustomerLog : public ClubCustomer {
    NEB_RECORD(ClubCustomerLog, ClubCustomer, NEB_LOG_COLUMNS)
};
