// PrTranMaster: the header of a personal recommendation: for one customer and one recommendation group, the note
// and the lines (PrTranDetail) of the products a staff member chose (table "pr_tran_master", key "map" and "pda",
// main data source), and PrTranMasterLog, its change-log companion.
//
//     auto header = std::make_shared<PrTranMaster>();
//     header->initWithDefaultValues();              // map from the key date, creation stamps
//     header->setCustomer("C1"); header->setPr_group("G1");
//     PrTranMaster::Selection chosen{{"CAT1", {line1, line2}}};
//     std::int64_t status = header->commitPrTranMasterWithSelectedItemsTranDictionary(chosen, 0);   // 1 written
//
// The commit compares the choice with the header's saved lines (matched on category and product), writes the
// header, deletes the lines no longer chosen and saves the new and changed ones, all in one transaction with
// their change-log rows; any failure rolls everything back and answers -1 after the "errorOnDatabase" alert.
// Threads: a record belongs to one thread at a time; the class operations may be called from any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ns/Date.h"
#include "orm/NEBOrmModel.h"

class NEBDbConnection;
class PrTranDetail;

#define PR_TRAN_MASTER_COLUMNS(X)      \
    X(map, setMap, NSNumber)           \
    X(pda, setPda, NSString)           \
    X(customer, setCustomer, NSString) \
    X(pr_group, setPr_group, NSString) \
    X(notes, setNotes, NSString)       \
    X(curdate, setCurdate, NSDate)     \
    X(iuser, setIuser, NSString)       \
    X(store, setStore, NSString)       \
    X(upduser, setUpduser, NSString)   \
    X(updstore, setUpdstore, NSString) \
    X(updpda, setUpdpda, NSString)     \
    X(upddate, setUpddate, NSDate)     \
    X(dbupddate, setDbupddate, NSDate) \
    X(detailCount, setDetailCount, NSNumber)

class PrTranMaster : public NEBOrmModel {
    NEB_RECORD(PrTranMaster, NEBOrmModel, PR_TRAN_MASTER_COLUMNS)

    using Headers = std::vector<std::shared_ptr<PrTranMaster>>;
    // The choice handed to a commit: category code -> the lines chosen in it.
    using Selection = std::map<std::string, std::vector<std::shared_ptr<PrTranDetail>>>;

    // The commit's answers besides the status passed in.
    static constexpr std::int64_t kCommitWritten = 1;
    static constexpr std::int64_t kCommitFailed = -1;

    // map from the key date (above every map this device stored), then the creation stamps.
    void initWithDefaultValues() override;

    // The number of the customer's recommendation lines (not headers); 0 when none.
    static std::int64_t getPrTranMasterThatHasDetailCountForCustomerCode(const std::string& customer);
    // The group codes of the club in which the customer has recommendation lines (one per header found).
    static std::vector<std::string> fetchPrTranMasterPrGroupsForCustomerCode(const std::string& customer,
                                                                             const std::string& club);
    // Every header of the customer (the group code is not used), each with its line count in detailCount.
    static Headers fetchPrTranMasterWithDetailCountForCustomerCode(const std::string& customer,
                                                                   const std::string& group);
    // The customer's headers that have lines, once per line, in the group when it is not blank.
    static Headers fetchPrTranMasterThasHasDetailForCustomerCode(const std::string& customer,
                                                                 const std::optional<std::string>& group);
    // The newest dbupddate of the customer's headers; nullopt when none has one.
    static std::optional<ns::Date> getLastCustomerPrTranDbUpdDateForCustomer(const std::string& customer);

    // The commit of the choice (see the file comment). Answers the status passed in (a missing one counts as 0)
    // when there is nothing to write, 1 after the write, -1 after a failure (nothing written). With a connection,
    // writes on it inside the caller's transaction and leaves commit or rollback to the caller; without one, takes
    // one from AppDBConnection and runs its own transaction. Raises nothing: failures of the record layer and of the
    // database are answered with -1.
    std::int64_t commitPrTranMasterWithSelectedItemsTranDictionary(const std::optional<Selection>& selection);
    std::int64_t commitPrTranMasterWithSelectedItemsTranDictionary(const std::optional<Selection>& selection,
                                                                   std::optional<std::int64_t> status);
    std::int64_t commitPrTranMasterWithSelectedItemsTranDictionary(const std::optional<Selection>& selection,
                                                                   std::optional<std::int64_t> status,
                                                                   NEBDbConnection* connection);

    // The two steps of the commit, for a caller that writes several headers in one transaction: every plan first
    // (its reads take connections of their own, which would wait while the writing connection holds the database),
    // then every write on the one connection.
    struct CommitPlan {
        std::vector<std::shared_ptr<PrTranDetail>> toSave;
        std::vector<std::shared_ptr<PrTranDetail>> toDelete;
    };
    // The lines chosen in a category of the group's relations; null for a category without a choice.
    using ChosenLines = std::function<const std::vector<std::shared_ptr<PrTranDetail>>*(const std::string& category)>;
    // What the commit writes, read from the database without writing: none when no line changed and the header's
    // note is as stored. A stored line still chosen takes the new note and times of its choice. Raises the record
    // layer's and the connection's exceptions.
    std::optional<CommitPlan> planCommitWithChosenLines(const ChosenLines& chosenIn);
    // Writes the header and the plan's lines on the connection, inside the caller's transaction (new lines take the
    // header's map, device and customer). Raises the connection's exceptions; restoring the records' state after a
    // failure is the caller's.
    void writeCommitPlan(const CommitPlan& plan, NEBDbConnection& connection);
};

class PrTranMasterLog : public PrTranMaster {
    NEB_RECORD(PrTranMasterLog, PrTranMaster, NEB_LOG_COLUMNS)
};
