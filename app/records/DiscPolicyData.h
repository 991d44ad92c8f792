// DiscPolicyData: one value row of a discount policy (table "disc_policy_data", key map, pda): the value (a
// percentage or a price, as the policy's typeprice says) for one combination of the policy's dimension values
// (dim1, dim2), one store (or "*" for all) and one period. Rows come from the server and are also entered on the
// device, alone or as a batch (same batch_map, batch_pda); DiscPolicyDataLog ("disc_policy_data_log") carries the
// device's inserts and cancellations to the server.
//
//     // The row that prices a document line (null: no discount).
//     std::shared_ptr<DiscPolicyData> row = DiscPolicyData::calculateDiscPolicyDataForPt(pt.get(), dt.get());
//
//     auto entry = std::make_shared<DiscPolicyData>();
//     entry->initWithDefaultValues();                 // new map, value 0, today, insert stamps
//     entry->setDiscPolicyModel(policy);              // code and the policy's next line
//     if (!DiscPolicyData::checkForExistingDataFrom(entry.get())) NEBOrmModel::saveModel(entry, &error);
//
// The resolution works on cached rows: each policy's rows that were active for the current store (or "*") when its
// list was fetched, kept in the class cache until uncacheDiscPolicyDataArrayForCode or the record layer's clearing.
// Rows are filtered in memory by date and dimension values, never through a predicate text.
//
// Failures: every query binds its values. A database that cannot be read raises its exception (NEBDbException)
// out of the fetches, the listings, the overlap checks and the resolution, so that a failure is never mistaken for
// "no discount", "no row" or "no overlap". The operations with an error argument report the record layer's save
// error there instead.
//
// Threads: the class operations may be called from any thread (the caches take the record layer's cache lock and
// hand out private copies); a record belongs to one thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ns/Date.h"
#include "ns/Error.h"
#include "orm/NEBOrmModel.h"

class DiscPolicy;
class Dt;
class Pt;

#define DISC_POLICY_DATA_COLUMNS(X)          \
    X(map, setMap, NSNumber)                 \
    X(store, setStore, NSString)             \
    X(pda, setPda, NSString)                 \
    X(code, setCode, NSString)               \
    X(line, setLine, NSNumber)               \
    X(dim1, setDim1, NSString)               \
    X(dim2, setDim2, NSString)               \
    X(fdateactive, setFdateactive, NSDate)   \
    X(tdateactive, setTdateactive, NSDate)   \
    X(value, setValue, NSNumber)             \
    X(iscancelrow, setIscancelrow, NSNumber) \
    X(iuser, setIuser, NSString)             \
    X(curdate, setCurdate, NSDate)           \
    X(upduser, setUpduser, NSString)         \
    X(upddate, setUpddate, NSDate)           \
    X(updpda, setUpdpda, NSString)           \
    X(batch_map, setBatch_map, NSNumber)     \
    X(batch_pda, setBatch_pda, NSString)     \
    X(dbupddate, setDbupddate, NSDate)       \
    X(dim1descr, setDim1descr, NSString)     \
    X(dim2descr, setDim2descr, NSString)

class DiscPolicyData : public NEBOrmModel {
    NEB_RECORD(DiscPolicyData, NEBOrmModel, DISC_POLICY_DATA_COLUMNS)

    using Rows = std::vector<std::shared_ptr<DiscPolicyData>>;

    // ---- One row ----
    // The stored row of the key; null when there is none. Raises on a database failure.
    static std::shared_ptr<DiscPolicyData> initWithMap(std::int64_t map, const std::string& pda);
    // map a new key date, iscancelrow 0, value 0, the period today (start to start + 86399 s), then the insert
    // stamps (curdate, pda, store, iuser).
    void initWithDefaultValues() override;
    // Keeps the policy, copies its code and sets line to the policy's highest stored line plus 1. Raises on a
    // database failure (the row is then left as it was).
    void setDiscPolicyModel(std::shared_ptr<DiscPolicy> policy);
    // The kept policy while its code is this row's code, else the cached policy of the code (kept); null while the
    // code is empty or has no policy.
    std::shared_ptr<DiscPolicy> discPolicyModel();
    // Update stamps, iscancelrow 1, saved with its change-log row. False with the save error (cleared first).
    bool cancelWithError(ns::Error* error);
    // Whether the row was entered alone (no batch_pda, or batch_map empty or 0).
    bool isSingleRow() const;

    // ---- Resolution for a document line ----
    // The value row that prices the line by the current store's scenario, or null (no discount). Raises when the
    // database cannot be read.
    static std::shared_ptr<DiscPolicyData> calculateDiscPolicyDataForPt(Pt* pt, Dt* dt);
    // The policy's cached rows that are valid at the header's moment (now, or its insdate when that is not today)
    // and match the line's dimension values, in cache order; nullopt when nothing matches.
    static std::optional<Rows> getActiveDiscPolicyDataArrayForDiscPolicy(const DiscPolicy* policy, Pt* pt, Dt* dt);
    // The line's value of the dimension split at "|"; nullopt when it has none.
    static std::optional<std::vector<std::string>> getDimValueArrayForDimColumn(const std::string& dimColumn, Pt* pt,
                                                                                Dt* dt);

    // ---- The row cache ----
    // The cached rows of the policy (all cached rows for an empty code), fetched on a miss for the code, or for all
    // the scenario's codes when none is given or nothing is cached; nullopt when there are none.
    static std::optional<Rows> cachedDiscPolicyDataArrayForCode(const std::string& code);
    static void uncacheDiscPolicyDataArrayForCode(const std::string& code);

    // ---- Queries ----
    // The rows of the codes for the current store or "*", not cancelled, valid over [from, to] (absent: now), or,
    // with editedToday, created or changed today; ordered by code descending, dim1, dim2, store descending. nullopt
    // for no codes.
    static std::optional<Rows> fetchDiscPolicyDataForDiscPolicyCodes(const std::vector<std::string>& codes,
                                                                     const std::optional<ns::Date>& from,
                                                                     const std::optional<ns::Date>& to,
                                                                     bool editedToday);
    // The highest line of the policy; 0 when it has none or no code.
    static std::int64_t fetchMaxLineForDiscPolicy(const DiscPolicy* policy);

    // ---- Listings, batches and overlap checks of the discount-policy screens ----
    // One policy's rows valid over the period for the current store or "*", one row per batch (its smallest map),
    // with dim1descr and dim2descr.
    static Rows fetchDiscPolicyDataForDiscPolicy(const DiscPolicy& policy, const std::optional<ns::Date>& from,
                                                 const std::optional<ns::Date>& to);
    // The same over every policy of the current store's scenario, newest period first; nullopt without a scenario.
    static std::optional<Rows> fetchActiveDiscPoliciesDataFromDate(const std::optional<ns::Date>& from,
                                                                   const std::optional<ns::Date>& to);
    // The highest line of the batch; nullopt when the batch has no row.
    static std::optional<std::int64_t> fetchMaxLineOfDiscPolicyDataWithBatch_pda(const std::string& batchPda,
                                                                                 std::int64_t batchMap);
    // The active rows of the row's batch within its period, for the current store or "*".
    static std::optional<Rows> fetchBatchDiscPolicyDataForDiscPolicyData(const DiscPolicyData& row);
    // Cancels every row of the row's batch in one save. False without rows (no error) or with the save error.
    static bool deleteBatchDiscPolicyDataForDiscPolicyData(const DiscPolicyData& row, ns::Error* error);
    // The descriptions of the stored rows that the entry overlaps, in any store; nullopt when it overlaps none or
    // there is no entry. The entry's dim1 and dim2 each hold one code (a text, taken whole) or several (an array of
    // texts, as the value form's working copy holds them).
    static std::optional<std::string> checkForExistingDataFromAndReturnDescription(const DiscPolicyData* entry);
    // Whether the entry overlaps at least one stored row.
    static bool checkForExistingDataFrom(const DiscPolicyData* entry);

private:
    std::shared_ptr<DiscPolicy> m_discPolicyModel;
};

class DiscPolicyDataLog : public DiscPolicyData {
    NEB_RECORD(DiscPolicyDataLog, DiscPolicyData, NEB_LOG_COLUMNS)
};
