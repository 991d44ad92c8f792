// Gt: one gift item of a loyalty gift exchange in one club (table "gt", key map, pda, item and club), with GtLog,
// its change-log companion, and GtTemp ("gt_temp"), the rows of an exchange within an unfinished document.
//
//     auto row = std::make_shared<Gt>();
//     row->initWithLoyalExchangeGift(gift);             // one gift: club, item, qty, loyal, the stamps
//     row->setMap(map); row->setCustomer("C1");
//     row->saveOnConnection(nullptr);                    // gt row and gt_log row
//     auto rows = Gt::fetchGtForMap(map, "PDA-A1", true);   // GtTemp::fetchGtForMap reads gt_temp
//     auto cancel = Gt::prepareCancelForGtItems(row);    // the records to save, in one transaction, to cancel
//
// Class operations act on the class they are called on. Threads: a record belongs to one thread at a time; the
// class operations may be called from any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "orm/NEBOrmModel.h"

class LoyalExchangeGift;

#define GT_COLUMNS(X)                            \
    X(map, setMap, NSNumber)                     \
    X(pda, setPda, NSString)                     \
    X(item, setItemColumn, NSString)             \
    X(qty, setQty, NSNumber)                     \
    X(loyal, setLoyal, NSNumber)                 \
    X(current_loyal, setCurrent_loyal, NSNumber) \
    X(club, setClubColumn, NSString)             \
    X(from_document, setFrom_document, NSNumber) \
    X(customer, setCustomer, NSString)           \
    X(store, setStore, NSString)                 \
    X(iuser, setIuser, NSString)                 \
    X(insdate, setInsdate, NSDate)               \
    X(curdate, setCurdate, NSDate)               \
    X(canceled, setCanceled, NSNumber)           \
    X(upduser, setUpduser, NSString)             \
    X(upddate, setUpddate, NSDate)               \
    X(updpda, setUpdpda, NSString)               \
    X(dbupddate, setDbupddate, NSDate)           \
    X(itemDescr, setItemDescr, NSString)

class Gt : public NEBOrmModel {
    NEB_RECORD(Gt, NEBOrmModel, GT_COLUMNS)

    using Records = std::vector<std::shared_ptr<NEBOrmModel>>;
    using Gts = std::vector<std::shared_ptr<Gt>>;

    // The record layer's defaults, the insert stamps (curdate, pda, store, iuser), insdate the start of today,
    // current_loyal 0, canceled 0, from_document 0.
    void initWithDefaultValues() override;
    // The defaults, then club, item, qty, loyal and itemDescr from the gift, which is kept as the row's gift.
    void initWithLoyalExchangeGift(const std::shared_ptr<LoyalExchangeGift>& gift);

    // Setting item clears the kept description and gift; setting club drops the kept gift.
    void setItem(ns::Value item);
    void setClub(ns::Value club);
    void setValueForKey(const ns::Value& value, std::string_view key) override;

    // itemDescr as shown: the kept one, else the item's description, kept (its code when it has none); "" while
    // item is empty.
    std::string resolvedItemDescr();
    // The gift of the row's club and item (kept once loaded); null while either is empty or no gift has them.
    std::shared_ptr<LoyalExchangeGift> loyalExchangeGiftModel();

    // The rows of an exchange ordered by club, item (only those not cancelled with activeOnly); empty for a null
    // map or an empty pda. Raises the connection's exceptions.
    static Gts fetchGtForMap(const ns::Value& map, const std::string& pda);
    static Gts fetchGtForMap(const ns::Value& map, const std::string& pda, bool activeOnly);
    static Gts fetchGtForMap(const NEBOrmClass& cls, const ns::Value& map, const std::string& pda, bool activeOnly);

    // The records to save to cancel the exchange of the row; nullopt when it cannot be cancelled.
    static std::optional<Records> prepareCancelForGtItems(const std::shared_ptr<Gt>& row);

private:
    std::shared_ptr<LoyalExchangeGift> m_gift;
};

class GtLog : public Gt {
    NEB_RECORD(GtLog, Gt, NEB_LOG_COLUMNS)
};

class GtTemp : public Gt {
    NEB_RECORD(GtTemp, Gt, NEB_NO_COLUMNS)

    // The rows of gt_temp.
    static Gts fetchGtForMap(const ns::Value& map, const std::string& pda) {
        return Gt::fetchGtForMap(staticOrmClass(), map, pda, false);
    }
    static Gts fetchGtForMap(const ns::Value& map, const std::string& pda, bool activeOnly) {
        return Gt::fetchGtForMap(staticOrmClass(), map, pda, activeOnly);
    }
};
