// Loyal: the loyalty scheme of one club (table "loyal", key "club"): the days on which points are counted and the
// moments between which points can be redeemed for gifts. Rows come from the server and are only read here.
//
//     std::shared_ptr<Loyal> scheme = Loyal::cachedLoyalForClub("GOLD");   // the caller's own copy
//     bool counts = scheme && scheme->isLoyalCalculationActiveForDate(insdate);
//
// The class cache keeps one record per club for the life of the process (emptied with the record base's caches);
// a club without a row is cached as an empty record, which counts points on every day.
// Threads: a record belongs to one thread at a time; the class operations may be called from any thread.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ns/Date.h"
#include "orm/NEBOrmModel.h"

#define LOYAL_COLUMNS(X)                                 \
    X(club, setClub, NSString)                           \
    X(currency, setCurrency, NSString)                   \
    X(relcurrency, setRelcurrency, NSNumber)             \
    X(ldays, setLdays, NSNumber)                         \
    X(status, setStatus, NSNumber)                       \
    X(webdata, setWebdata, NSNumber)                     \
    X(fdate, setFdate, NSDate)                           \
    X(tdate, setTdate, NSDate)                           \
    X(fdate_exchange, setFdate_exchange, NSDate)         \
    X(tdate_exchange, setTdate_exchange, NSDate)         \
    X(extra_where_loyal, setExtra_where_loyal, NSString) \
    X(calc_sign, setCalc_sign, NSNumber)                 \
    X(use_card, setUse_card, NSNumber)

class Loyal : public NEBOrmModel {
    NEB_RECORD(Loyal, NEBOrmModel, LOYAL_COLUMNS)

    // The scheme of the club, loaded; null for an empty club or one without a row.
    static std::shared_ptr<Loyal> initWithClub(const std::string& club);
    // The cached scheme: a miss loads it, and a club without a row is kept as an empty record of that club. Null
    // for an empty club, which caches nothing.
    static std::shared_ptr<Loyal> cachedLoyalForClub(const std::string& club);

    // Whether points are counted on the day of the date (now when none): an empty fdate or tdate takes the date
    // itself; all three are cut to the start of their local day and both ends count.
    bool isLoyalCalculationActiveForDate(const std::optional<ns::Date>& date) const;
};
