/*
 * Stores a customer's recommendation header with its chosen lines, and answers counts and lists of
 * such headers. A commit runs in two steps: a plan compares the choice with the stored lines and
 * sorts them into lines to save and lines to delete, then a write puts the header and those lines
 * on one connection. Between the steps the commit keeps copies of the records it will touch, so
 * that a failure can put their state back. The commit overloads with fewer arguments lead to the
 * one that takes a connection.
 */
#include "records/PrTranMaster.h"

#include <algorithm>
#include <exception>

#include "GeneralClasses/GlobalMethods.h"
#include "GeneralClasses/Globals.h"
#include "ns/Strings.h"
#include "orm/AppDBConnection.h"
#include "orm/NEBDbConnection.h"
#include "orm/NEBException.h"
#include "orm/NEBOrmSelectStatement.h"
#include "records/AppNeighbours.h"
#include "records/AppRecordCache.h"
#include "records/AppRecordQueries.h"
#include "records/PrRelPerItem.h"
#include "records/PrTranDetail.h"
#include "records/RecordValues.h"

NEB_RECORD_DEFINE(PrTranMaster, [](NEBOrmClass& c) {
    // detailCount has no column in the table; it is filled by the query that counts the lines
    // under that alias.
    c.setTable("pr_tran_master")
        .setPrimaryKey({"map", "pda"})
        .setAutoIncremented(false)
        .setDataSource([] { return NEBOrmModel::getDatasourceName(); })
        .setLogModelClass("PrTranMasterLog")
        .setColumnsThatExistInModelButNotInDatabase({"detailCount"});
})
NEB_RECORD_DEFINE(PrTranMasterLog, [](NEBOrmClass& c) {
    c.setTable("pr_tran_master_log")
        .setPrimaryKey({"log_id"})
        .setAutoIncremented(true)
        .setNotNull({})
        .setEnableOriginalRecord(false);
})

namespace {

// Notes compare as texts, nil, null and blank all counting as the empty text.
std::string noteOf(const ns::Value& value) {
    const std::string text = textOf(value);
    return ns::isBlank(text) ? std::string() : text;
}

// A missing value counts as 0, the value a new line starts with, so the two do not look like a
// change.
std::int64_t usedDailyOf(const ns::Value& value) { return value.isNull() ? 0 : value.integerValue(); }

constexpr int kAlertWithSupportMail = 4;
constexpr const char* kDatabaseErrorTitle = "errorOnDatabase";

void showDatabaseAlert(const std::string& message) {
    AppNeighbours::alerts()->showAlert(kAlertWithSupportMail, kDatabaseErrorTitle, message);
}

// The exceptions of the ns layer carry their message in reason(); for others what() is shown.
std::string reasonOf(const std::exception& failure) {
    if (const auto* known = dynamic_cast<const ns::Exception*>(&failure)) return known->reason();
    return failure.what();
}

// A record as it was before the commit touched it, put back when the commit is rolled back: a record whose save
// was undone must not believe it is stored.
struct Kept {
    std::shared_ptr<NEBOrmModel> record;
    std::shared_ptr<NEBOrmModel> before;
};

// The copy is detached, so what the save does to the record does not reach the kept state.
Kept snapshotOf(const std::shared_ptr<NEBOrmModel>& record) { return {record, AppRecordCache::detachedCopy(*record)}; }

// The saved flag is put back in a step of its own, after the column values.
void restore(const std::vector<Kept>& kept) {
    for (const Kept& k : kept) {
        k.record->copyFromModel(k.before.get(), {}, true);
        k.record->setSaved(k.before->saved());
    }
}

}  // namespace

void PrTranMaster::initWithDefaultValues() {
    NEBOrmModel::initWithDefaultValues();
    setMap(AppRecordQueries::nextDeviceMapKey("pr_tran_master"));
    prepareInsert();
}

// The join gives one row per line, so a customer with headers of two and three lines gets 5.
std::int64_t PrTranMaster::getPrTranMasterThatHasDetailCountForCustomerCode(const std::string& customer) {
    const ns::Value rows = NEBDbConnection::classQuery(
        "select count(1) as cnt from pr_tran_master join pr_tran_detail on pr_tran_detail.map = pr_tran_master.map "
        "and pr_tran_detail.pda = pr_tran_master.pda where pr_tran_master.customer = ?",
        ns::Array{ns::Value(customer)}, nullptr, nullptr);
    if (!rows.isArray() || rows.count() == 0) return 0;
    const ns::Value& count = rows.at(0)["cnt"];
    return count.isNull() ? 0 : count.integerValue();
}

std::vector<std::string> PrTranMaster::fetchPrTranMasterPrGroupsForCustomerCode(const std::string& customer,
                                                                                const std::string& club) {
    // distinct works on whole header rows: a header with three lines gives one row, but two
    // headers of the same group give its code twice. The bound values follow the order of the
    // question marks, club before customer.
    const ns::Value rows = NEBDbConnection::classQuery(
        "select distinct pr_tran_master.* from pr_tran_master \ninner join pr_tran_detail \non  pr_tran_master.map = "
        "pr_tran_detail.map  and pr_tran_master.pda = pr_tran_detail.pda \ninner join pr_group_per_club \non "
        "pr_tran_master.pr_group = pr_group_per_club.pr_group and pr_group_per_club.club = ?  \nwhere "
        "pr_tran_master.customer = ?",
        ns::Array{ns::Value(club), ns::Value(customer)}, nullptr, nullptr);
    std::vector<std::string> groups;
    if (!rows.isArray()) return groups;
    for (const ns::Value& row : rows.array())
        if (!row["pr_group"].isNull()) groups.push_back(row["pr_group"].stringValue());
    return groups;
}

PrTranMaster::Headers PrTranMaster::fetchPrTranMasterWithDetailCountForCustomerCode(const std::string& customer,
                                                                                    const std::string& /*group*/) {
    // The count is a subselect and not a join, so a header without lines stays in the result with
    // detailCount 0. Passing the record class lets the rows be taken as PrTranMaster objects
    // below.
    const ns::Value rows = NEBDbConnection::classQuery(
        "select pr_tran_master.map ,pr_tran_master.pda ,pr_tran_master.customer ,pr_tran_master.pr_group "
        ",pr_tran_master.notes ,pr_tran_master.curdate , pr_tran_master.iuser , pr_tran_master.store , "
        "pr_tran_master.upduser , pr_tran_master.updstore , pr_tran_master.updpda , pr_tran_master.upddate , "
        "pr_tran_master.dbupddate , (select count(pr_tran_detail.map) from pr_tran_detail where pr_tran_detail.map = "
        "pr_tran_master.map and pr_tran_detail.pda = pr_tran_master.pda) as detailCount from pr_tran_master  where "
        "pr_tran_master.customer = ?",
        ns::Array{ns::Value(customer)}, &staticOrmClass(), nullptr);
    Headers headers;
    if (!rows.isArray()) return headers;
    for (const ns::Value& row : rows.array())
        if (auto header = row.objectAs<PrTranMaster>()) headers.push_back(std::move(header));
    return headers;
}

PrTranMaster::Headers PrTranMaster::fetchPrTranMasterThasHasDetailForCustomerCode(
    const std::string& customer, const std::optional<std::string>& group) {
    auto select = NEBOrmSelectStatement::initWithModel(&staticOrmClass());
    select->joinWithAlias("pr_tran_detail", "detail");
    select->joinOnOperatorColumn("pr_tran_master.map", "=", "detail.map");
    select->joinOnOperatorColumn("pr_tran_master.pda", "=", "detail.pda");
    if (group && !ns::isBlank(*group)) select->whereOperatorValue("pr_tran_master.pr_group", "=", ns::Value(*group));
    select->whereOperatorValue("pr_tran_master.customer", "=", ns::Value(customer));
    return select->query<PrTranMaster>();
}

std::optional<ns::Date> PrTranMaster::getLastCustomerPrTranDbUpdDateForCustomer(const std::string& customer) {
    return AppRecordQueries::lastDbupddateForCustomer(staticOrmClass(), customer);
}

std::int64_t PrTranMaster::commitPrTranMasterWithSelectedItemsTranDictionary(
    const std::optional<Selection>& selection) {
    return commitPrTranMasterWithSelectedItemsTranDictionary(selection, std::nullopt);
}

std::int64_t PrTranMaster::commitPrTranMasterWithSelectedItemsTranDictionary(const std::optional<Selection>& selection,
                                                                             std::optional<std::int64_t> status) {
    return commitPrTranMasterWithSelectedItemsTranDictionary(selection, status, nullptr);
}

// Plans, takes copies, writes. Without a selection it returns before the database is touched. The
// passed status comes back when there is nothing to write, so a caller who must tell that from a
// write or a failure passes something other than 1 and -1, such as 0.
std::int64_t PrTranMaster::commitPrTranMasterWithSelectedItemsTranDictionary(const std::optional<Selection>& selection,
                                                                             std::optional<std::int64_t> status,
                                                                             NEBDbConnection* connection) {
    const std::int64_t passed = status.value_or(0);
    if (!selection) return passed;

    // The plan is made before a connection is taken here, because its reads use connections of
    // their own and could wait on one that already holds the database.
    std::optional<CommitPlan> plan;
    try {
        // Hands out a pointer into the selection, without copying, or null when the category has
        // no entry. The selection has to outlive the planning; the plan itself holds shared
        // pointers to the lines.
        plan = planCommitWithChosenLines([&selection](const std::string& category) {
            auto found = selection->find(category);
            return found == selection->end() ? nullptr : &found->second;
        });
    } catch (const std::exception& failure) {
        showDatabaseAlert(reasonOf(failure));
        return kCommitFailed;
    }
    if (!plan) return passed;

    // own is set only when no connection was passed in, and it decides below who begins, commits,
    // rolls back and closes.
    std::shared_ptr<NEBDbConnection> own;
    NEBDbConnection* db = connection;
    if (!db) {
        ns::Error error;
        own = AppDBConnection::sharedDBConnection().connectionWithError(&error);
        if (!own) {
            showDatabaseAlert(error.domain);
            return kCommitFailed;
        }
        db = own.get();
    }

    std::vector<Kept> kept;
    // shared_from_this requires the header to be owned by a shared_ptr. The copies must be taken
    // before the first write, since saving changes the state that restore puts back.
    kept.push_back(snapshotOf(std::static_pointer_cast<NEBOrmModel>(shared_from_this())));
    for (const auto& line : plan->toSave) kept.push_back(snapshotOf(line));
    for (const auto& line : plan->toDelete) kept.push_back(snapshotOf(line));
    bool began = false;
    try {
        if (own) {
            db->beginTransaction();
            // Set after beginTransaction has returned, so a begin that fails is not rolled back.
            // It stays false on a caller's connection, whose transaction is the caller's to end.
            began = true;
        }
        writeCommitPlan(*plan, *db);
        // The commit lies inside the try, so a failure here also leads to the rollback and the
        // restore.
        if (own) db->commitTransaction();
    } catch (const std::exception& failure) {
        // Whatever failed, nothing of this commit stays: neither in the database nor in the records' state.
        if (began) {
            // A rollback that fails as well is swallowed, so that the records are still restored,
            // the connection is closed and the first failure is the one shown.
            try {
                db->rollbackTransaction();
            } catch (const std::exception&) {
            }
        }
        // This also runs on a caller's connection, where rows already written remain until the
        // caller rolls back.
        restore(kept);
        if (own) AppDBConnection::sharedDBConnection().closeConnection(own);
        showDatabaseAlert(reasonOf(failure));
        return kCommitFailed;
    }
    if (own) AppDBConnection::sharedDBConnection().closeConnection(own);
    return kCommitWritten;
}

// Starts with the stored lines marked for deletion and takes out those still chosen; chosen lines
// that are new or changed go to toSave. With P1 and P2 stored in CAT1 and an unchanged P2 and a
// new P3 chosen there, toDelete ends as P1 and toSave as P3.
std::optional<PrTranMaster::CommitPlan> PrTranMaster::planCommitWithChosenLines(const ChosenLines& chosenIn) {
    using Line = std::shared_ptr<PrTranDetail>;
    CommitPlan plan;
    // Only categories in this list are asked for, so a choice under another code is not saved. An
    // empty group code gives an empty list, which leaves the stored lines that were read in
    // toDelete.
    const std::vector<std::string> categories =
        PrRelPerItem::getCachedPrRelPerItemForPrGroupCode(textOf(pr_group())).value_or(std::vector<std::string>{});
    plan.toDelete = PrTranDetail::fetchCustomerActivePrTranDetailForPrTranMaster(*this);
    for (const std::string& category : categories) {
        const std::vector<Line>* found = chosenIn ? chosenIn(category) : nullptr;
        // Without a choice for the category, its stored lines stay in toDelete.
        if (!found) continue;
        // A working copy without null entries; lines are removed and replaced in it while the
        // caller's list stays as it was.
        std::vector<Line> chosen;
        for (const Line& line : *found)
            if (line) chosen.push_back(line);
        // A saved line is the same choice only when both its category and its product match: the same product
        // filed under another category is another line.
        for (auto existing = plan.toDelete.begin(); existing != plan.toDelete.end();) {
            Line match;
            if (textOf((*existing)->pr_categ()) == category)
                for (const Line& line : chosen)
                    if (textOf(line->item()) == textOf((*existing)->item())) {
                        match = line;
                        break;
                    }
            if (!match) {
                ++existing;
                continue;
            }
            // Note and used_daily are the two values compared. A stored line with a null note and
            // null used_daily equals a chosen one with a blank note and 0, and nothing is written
            // for it.
            const bool unchanged = noteOf(match->notes()) == noteOf((*existing)->notes()) &&
                                   usedDailyOf(match->used_daily()) == usedDailyOf((*existing)->used_daily());
            if (unchanged) {
                // match was taken from chosen, so find cannot miss here; erasing the end iterator
                // would be undefined.
                chosen.erase(std::find(chosen.begin(), chosen.end(), match));
            } else if (match->isNew()) {
                // A new line for a stored choice: the stored line takes its values, so that the change log
                // records an update of that line.
                (*existing)->setNotes(match->notes());
                (*existing)->setUsed_daily(match->used_daily());
                std::replace(chosen.begin(), chosen.end(), match, *existing);
            }
            // Reached for each matched line, changed or not. A changed match that is not new stays
            // in chosen and is saved itself. The replacement above has to come before this erase,
            // which drops the list's pointer to the stored line; erase returns the next position,
            // so the loop does not advance here.
            existing = plan.toDelete.erase(existing);
        }
        plan.toSave.insert(plan.toSave.end(), chosen.begin(), chosen.end());
    }
    // A stored header whose note changed is written even when no line changed.
    const bool noteChanged = !isNew() && noteOf(notes()) != noteOf(getOriginalValueForColumn("notes"));
    if (plan.toSave.empty() && plan.toDelete.empty() && !noteChanged) return std::nullopt;
    return plan;
}

// The header is saved first, even when only lines changed, then the dropped lines are deleted and
// the rest saved. Nothing is caught here, so a failure stops at that point and leaves the undoing
// to the caller.
void PrTranMaster::writeCommitPlan(const CommitPlan& plan, NEBDbConnection& connection) {
    if (!isNew()) prepareUpdate();
    saveOnConnection(&connection);
    for (const auto& line : plan.toDelete) line->deleteOnConnection(&connection);
    const std::string device = Globals::sharedSingletonInstance()->pda();
    for (const auto& line : plan.toSave) {
        if (line->isNew()) {
            // A new line takes map and pda from the header, not from this device: they are part of
            // its key, and the header's lines are read back by them. updpda is the one that
            // records the current device.
            line->setMap(map());
            line->setPda(pda());
            line->setCustomer(customer());
            line->setUpdpda(device);
        } else {
            // A stored line already has its key and customer, so it is only prepared as an update.
            line->prepareUpdate();
        }
        line->saveOnConnection(&connection);
    }
}
