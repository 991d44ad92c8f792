// CustomerCard: a customer's loyalty card (table "customer_card", key "cardnumber"), and CustomerCardLog, its
// change-log companion, which the second send target receives as a delete and an insert for every update.
//
//     auto card = std::make_shared<CustomerCard>();
//     card->initWithDefaultValues();                   // active 1, creation stamps
//     card->setCardnumber("4000123"); card->setCustomer("C1"); card->setClub("GOLD");
//     card->saveOnConnection(nullptr);
//     auto cards = CustomerCard::fetchCustomerCardsForCustomer("C1", "", true);
//
// The class cache (by card number) hands out private copies. Threads: a record belongs to one thread at a time;
// the class operations may be called from any thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "orm/NEBOrmModel.h"

#define CUSTOMER_CARD_COLUMNS(X)           \
    X(cardnumber, setCardnumber, NSString) \
    X(active, setActive, NSNumber)         \
    X(club, setClub, NSString)             \
    X(customer, setCustomer, NSString)     \
    X(curdate, setCurdate, NSDate)         \
    X(iuser, setIuser, NSString)           \
    X(curstore, setCurstore, NSString)     \
    X(dbupddate, setDbupddate, NSDate)     \
    X(pda, setPda, NSString)

class CustomerCard : public NEBOrmModel {
    NEB_RECORD(CustomerCard, NEBOrmModel, CUSTOMER_CARD_COLUMNS)

    // The customer's cards, newest first: of one club when a club code is given, active ones only with the flag;
    // nullopt for a null customer code (an empty code selects the cards of every customer).
    static std::optional<std::vector<std::shared_ptr<CustomerCard>>> fetchCustomerCardsForCustomer(
        const std::optional<std::string>& customer, const std::string& club, bool activeOnly);
    // The card from the class cache, loaded on a miss; null for an empty or unknown number.
    static std::shared_ptr<CustomerCard> cachedCustomerCardNumber(const std::string& cardnumber);
    // The stored card; null when none.
    static std::shared_ptr<CustomerCard> initWithCardNumber(const std::string& cardnumber);
    // The newest dbupddate of the customer's cards; nullopt when none.
    static std::optional<ns::Date> getLastCustomerCardTranDbUpdDateForCustomer(const std::string& customer);

    // active 1, then the creation stamps.
    void initWithDefaultValues() override;
};

class CustomerCardLog : public CustomerCard {
    NEB_RECORD(CustomerCardLog, CustomerCard, NEB_LOG_COLUMNS)
};
