/*
 * Reads a customer's consultation choices and writes back an edited set of them. The usual path is
 * to fetch the choices grouped by category, let the caller edit that map, and hand it to the
 * commit. The commit reads the stored choices again, works out the difference in memory, and opens
 * a connection only when there is something to write. Failures of the commit are turned into a
 * result code, an error and an alert instead of an exception.
 */
#include "records/CustCategoryTran.h"

#include <algorithm>
#include <exception>

#include "Categories/NSStringAdditions.h"
#include "ns/Strings.h"
#include "orm/AppDBConnection.h"
#include "orm/NEBDbConnection.h"
#include "orm/NEBOrmSelectStatement.h"
#include "records/AppNeighbours.h"
#include "records/AppRecordQueries.h"
#include "records/Club.h"
#include "records/CustCategory.h"
#include "records/CustSubCategory.h"

NEB_RECORD_DEFINE(CustCategoryTran, [](NEBOrmClass& c) {
    c.setTable("custcategory_tran")
        .setPrimaryKey({"customer", "cc_code", "csc_code", "clubcategory"})
        .setAutoIncremented(false)
        .setLogModelClass("CustCategoryTranLog");
})
// The log class keeps its record's answer for the change-log class, as every change-log class not named otherwise.
NEB_RECORD_DEFINE(CustCategoryTranLog, [](NEBOrmClass& c) {
    // The key is log_id alone, numbered on insert, so one choice can have many log rows.
    c.setTable("custcategory_tran_log")
        .setPrimaryKey({"log_id"})
        .setAutoIncremented(true)
        .setNotNull({})
        .setEnableOriginalRecord(false);
})

namespace {

constexpr const char* kDatabaseErrorTitleKey = "errorOnDatabase";
constexpr const char* kErrorDomain = "CustCategoryTran";

// Turns a note, null included, into a string, so that the commit can compare two notes as plain
// text.
std::string notesText(const ns::Value& notes) { return NSStringAdditions::getCheckedForNullOrEmpty(notes); }

void reportFailure(const std::string& message, ns::Error* error) {
    // The pointer is the commit's own error argument, which is null by default.
    ns::setError(error, ns::Error::withDescription(kErrorDomain, -1, message));
    // The alert translates its title key itself: translating here would read the translations while the failed
    // commit's connection is still open, and a second connection waits for that one to close.
    AppNeighbours::alerts()->showAlert(4, kDatabaseErrorTitleKey, message);
}

}  // namespace

CustCategoryTran::Choices CustCategoryTran::fetchCustCategoryTransForCustomer(const std::string& customer,
                                                                              const std::string& clubCategory) {
    auto select = NEBOrmSelectStatement::initWithModel(&staticOrmClass(), "");
    // All three columns must match in the same relation row. Choices filtered out by these joins,
    // for instance those of an inactive category, are also unseen by the commit, which therefore
    // does not delete them.
    select->join("custrelcategory");
    select->joinOnOperatorColumn("custrelcategory.clubcategory", "=", "custcategory_tran.clubcategory");
    select->joinOnOperatorColumn("custrelcategory.cc_code", "=", "custcategory_tran.cc_code");
    select->joinOnOperatorColumn("custrelcategory.csc_code", "=", "custcategory_tran.csc_code");
    select->join("custcategory");
    select->joinOnOperatorColumn("custcategory.code", "=", "custcategory_tran.cc_code");
    select->joinOnOperatorValue("custcategory.active", "=", ns::Value(1));
    select->join("custsubcategory");
    select->joinOnOperatorColumn("custsubcategory.code", "=", "custcategory_tran.csc_code");
    select->joinOnOperatorValue("custsubcategory.active", "=", ns::Value(1));
    select->whereOperatorValue("custcategory_tran.customer", "=", ns::Value(customer));
    select->whereOperatorValue("custcategory_tran.clubcategory", "=", ns::Value(clubCategory));
    return select->query<CustCategoryTran>();
}

CustCategoryTran::ChoicesByCategory CustCategoryTran::customerSelectedCategoriesDictionary(const std::string& customer,
                                                                                           const std::string& club) {
    ChoicesByCategory byCategory;
    auto clubRecord = Club::cachedClubWithCode(club);
    // The choices are stored under the club's category, not under the club itself. An unknown
    // club, or one without a category, gives an empty map.
    if (!clubRecord || clubRecord->clubcategory().isNull()) return byCategory;
    for (auto& choice : fetchCustCategoryTransForCustomer(customer, clubRecord->clubcategory().stringValue()))
        byCategory[choice->cc_code().stringValue()].push_back(choice);
    return byCategory;
}

int CustCategoryTran::commitForClubCategory(const std::string& clubCategory, const std::string& customer,
                                            const ChoicesByCategory& selected, NEBDbConnection* connection,
                                            ns::Error* error) {
    // Starts as all the stored choices and is reduced to those to delete: each one found again
    // among the chosen is taken out. A category missing from the selected map keeps its rows here,
    // so they are deleted; an empty map deletes them all.
    Choices current;
    Choices toSave;
    std::vector<std::string> unknown;
    try {
        current = fetchCustCategoryTransForCustomer(customer, clubCategory);
        if (selected.empty() && current.empty()) return kCommitNothingToDo;

        // Every category in order; a key that the cached list lacks counts when it names a category row.
        std::vector<std::string> codes;
        for (const auto& category : CustCategory::allCustCategoriesSortedMutableArray())
            codes.push_back(category->code().stringValue());
        for (const auto& [code, choices] : selected) {
            if (std::find(codes.begin(), codes.end(), code) != codes.end()) continue;
            // This lookup ignores the active flag, so an inactive category is still accepted as a
            // key. An unknown key with an empty list is passed over, as it holds no choice that
            // could be lost.
            if (CustCategory::cachedCustCategoryWithCode(code)) {
                codes.push_back(code);
            } else if (!choices.empty()) {
                unknown.push_back(code);
            }
        }
        // Checked before a connection is opened, so nothing has been written when this fails.
        if (!unknown.empty()) {
            reportFailure("Unknown consultation category: " + ns::joined(unknown, ", "), error);
            return kCommitFailed;
        }

        for (const std::string& code : codes) {
            auto found = selected.find(code);
            if (found == selected.end()) continue;
            const Choices& chosen = found->second;
            for (const auto& choice : chosen)
                if (choice) toSave.push_back(choice);
            // The loop walks a copy because it removes entries from current. Example: stored S1
            // "a", S2 "b", S3 "c"; chosen S1 "a", S2 "x", S4. S1 leaves both lists as unchanged,
            // S2 leaves current but stays in toSave for its new note, S3 stays in current and is
            // deleted, S4 stays in toSave and is inserted.
            const Choices snapshot = current;
            for (const auto& existing : snapshot) {
                auto same = std::find_if(chosen.begin(), chosen.end(), [&](const std::shared_ptr<CustCategoryTran>& c) {
                    return c && c->csc_code() == existing->csc_code();
                });
                if (same == chosen.end()) continue;
                if (notesText((*same)->notes()) == notesText(existing->notes()))
                    toSave.erase(std::remove(toSave.begin(), toSave.end(), *same), toSave.end());
                current.erase(std::remove(current.begin(), current.end(), existing), current.end());
            }
        }
    } catch (const std::exception& e) {
        reportFailure(e.what(), error);
        return kCommitFailed;
    }
    // Reached when every choice is unchanged and none was dropped; no connection is opened for
    // that.
    if (toSave.empty() && current.empty()) return kCommitNothingToDo;

    // Set only when the caller gave no connection. It decides below who begins, commits and rolls
    // back the transaction, and who closes the connection.
    std::shared_ptr<NEBDbConnection> owned;
    NEBDbConnection* db = connection;
    if (!db) {
        ns::Error connectionError;
        owned = AppDBConnection::sharedDBConnection().connectionWithError(&connectionError);
        if (!owned) {
            reportFailure(connectionError.domain, error);
            return kCommitFailed;
        }
        db = owned.get();
    }
    bool began = false;
    int result = kCommitSaved;
    try {
        if (owned) {
            db->beginTransaction();
            // Set only after the begin has succeeded, so a begin that throws is not followed by a
            // rollback.
            began = true;
        }
        for (const auto& dropped : current) dropped->deleteOnConnection(db);
        for (const auto& choice : toSave) {
            // Customer and club category are parts of the key and overwrite what the choice
            // carried. The records are shared with the caller's map, so the caller sees these
            // changes, even after a failed commit.
            choice->setCustomer(ns::Value(customer));
            choice->setClubcategory(ns::Value(clubCategory));
            choice->prepareInsert();
            choice->saveOnConnection(db);
        }
        // On the caller's connection the writes stay pending until the caller commits. After a
        // failure there, rows already written remain in the caller's transaction, which is the
        // caller's to roll back.
        if (began) db->commitTransaction();
    } catch (const std::exception& e) {
        if (began) {
            try {
                db->rollbackTransaction();
            } catch (const std::exception&) {
                // The rollback's own failure changes nothing for the caller: the commit failed.
            }
        }
        reportFailure(e.what(), error);
        result = kCommitFailed;
    }
    // Done after success and failure alike. An exception while closing leaves the result as it is,
    // since the transaction has already ended.
    if (owned) {
        try {
            AppDBConnection::sharedDBConnection().closeConnection(owned);
        } catch (const std::exception&) {
        }
    }
    return result;
}

std::int64_t CustCategoryTran::getCustCategoryTranCountForCustomerCode(const std::string& customer) {
    try {
        const ns::Value rows = NEBDbConnection::classQuery(
            "select count(1) as cnt from custcategory_tran where custcategory_tran.customer = ?", {ns::Value(customer)},
            nullptr, nullptr);
        // A count without grouping gives one row, with the number under "cnt". Any other shape
        // counts as 0, as does a failed query.
        if (!rows.isArray() || rows.array().empty()) return 0;
        const ns::Value& count = rows.array().front()["cnt"];
        return count.isNull() ? 0 : count.integerValue();
    } catch (const std::exception&) {
        return 0;
    }
}

std::optional<ns::Date> CustCategoryTran::getLastCustCategoryTranDbUpdDateForCustomer(const std::string& customer) {
    return AppRecordQueries::lastDbupddateForCustomer(staticOrmClass(), customer);
}

std::string CustCategoryTran::code() const { return csc_code().isNull() ? std::string() : csc_code().stringValue(); }

std::string CustCategoryTran::descr() {
    // The code is used only when no sub-category is found; one with a null description gives an
    // empty text.
    if (auto sub = custSubCategory()) return sub->descr().isNull() ? std::string() : sub->descr().stringValue();
    return code();
}

std::shared_ptr<CustSubCategory> CustCategoryTran::custSubCategory() {
    // The flag also remembers a lookup that found nothing, so it is not repeated. Changing
    // csc_code afterwards does not renew the kept sub-category.
    if (!m_custSubCategoryLooked) {
        m_custSubCategory = CustSubCategory::cachedCustSubCategoryWithCode(code());
        m_custSubCategoryLooked = true;
    }
    return m_custSubCategory;
}
