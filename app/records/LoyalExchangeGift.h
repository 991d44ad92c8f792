// LoyalExchangeGift: a gift on offer in a club (table "loyal_exchange_gift", key club and item): the item, the
// quantity that makes one gift and the points one gift costs. Rows come from the server and are only read here.
//
//     auto gifts = LoyalExchangeGift::fetchLoyalExchangeGiftForClubCode("GOLD");   // offered today, cheapest first
//     std::string name = gifts.front()->resolvedItemDescr();
//
// Threads: a record belongs to one thread at a time; the class operations may be called from any thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "orm/NEBOrmModel.h"

#define LOYAL_EXCHANGE_GIFT_COLUMNS(X)     \
    X(club, setClub, NSString)             \
    X(item, setItem, NSString)             \
    X(qty, setQty, NSNumber)               \
    X(loyal, setLoyal, NSNumber)           \
    X(change_qty, setChange_qty, NSNumber) \
    X(active, setActive, NSNumber)         \
    X(itemDescr, setItemDescr, NSString)

class LoyalExchangeGift : public NEBOrmModel {
    NEB_RECORD(LoyalExchangeGift, NEBOrmModel, LOYAL_EXCHANGE_GIFT_COLUMNS)

    // The gift with that key, loaded; null when there is none.
    static std::shared_ptr<LoyalExchangeGift> initWithClub(const std::string& club, const std::string& item);
    // The gifts the current user may give in the club today: the club's redemption period holds the start of
    // today, the gift is active and costs points, and its item is of a brand of the user's department; ordered by
    // points, then item. Empty without a club. Raises the connection's exceptions.
    static std::vector<std::shared_ptr<LoyalExchangeGift>> fetchLoyalExchangeGiftForClubCode(const std::string& club);

    // itemDescr as shown: the kept one (the gift query fills it), else read from the item and kept (its code when
    // it has no description); "" while item is empty.
    std::string resolvedItemDescr();
    // The description of an item code: the item's descr, else the code; "" for an empty code.
    static std::string itemDescrForItem(const std::string& item);

    std::string description() const override;
};
