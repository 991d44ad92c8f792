// CustCategoryTran: a customer's consultation choice, one row per chosen sub-category under a club category, with
// the staff member's note (table "custcategory_tran", key customer, cc_code, csc_code, clubcategory), written on
// the device with its change-log row (CustCategoryTranLog, table "custcategory_tran_log").
//
//     auto chosen = CustCategoryTran::customerSelectedCategoriesDictionary("C1", "GOLD");   // cc_code -> choices
//     chosen["SKIN"].push_back(newChoice);
//     int result = CustCategoryTran::commitForClubCategory("BEAUTY", "C1", chosen);           // 1, 0 or -1
//
// A commit deletes the choices that were dropped and saves the new or changed ones in one transaction (its own,
// or the caller's when a connection is given). A dictionary key that is not a category code holding choices is a
// failure: nothing is written, the result is -1 and the error names the codes, so a choice is never lost while
// the commit reports success. Codes reach SQL as values. Threads: the class operations may be called from any
// thread (the commit from the thread that owns the connection given); a record belongs to one thread at a time.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ns/Date.h"
#include "ns/Error.h"
#include "orm/NEBOrmModel.h"

class CustSubCategory;
class NEBDbConnection;

#define CUST_CATEGORY_TRAN_COLUMNS(X)          \
    X(customer, setCustomer, NSString)         \
    X(cc_code, setCc_code, NSString)           \
    X(csc_code, setCsc_code, NSString)         \
    X(notes, setNotes, NSString)               \
    X(curdate, setCurdate, NSDate)             \
    X(curuser, setCuruser, NSString)           \
    X(curstore, setCurstore, NSString)         \
    X(synchrodate, setSynchrodate, NSDate)     \
    X(dbupddate, setDbupddate, NSDate)         \
    X(clubcategory, setClubcategory, NSString) \
    X(pda, setPda, NSString)

class CustCategoryTran : public NEBOrmModel {
    NEB_RECORD(CustCategoryTran, NEBOrmModel, CUST_CATEGORY_TRAN_COLUMNS)

    using Choices = std::vector<std::shared_ptr<CustCategoryTran>>;
    using ChoicesByCategory = std::map<std::string, Choices>;

    // The commit's results.
    static constexpr int kCommitSaved = 1;
    static constexpr int kCommitNothingToDo = 0;
    static constexpr int kCommitFailed = -1;

    // The customer's choices under the club category whose relation still exists and whose category and
    // sub-category are active. No order.
    static Choices fetchCustCategoryTransForCustomer(const std::string& customer, const std::string& clubCategory);
    // Category code -> the customer's current choices, under the club's club category.
    static ChoicesByCategory customerSelectedCategoriesDictionary(const std::string& customer, const std::string& club);
    // Writes the edited choices (see above). With a connection the caller owns the transaction. A failure shows
    // the support-mail alert "errorOnDatabase" and, when error is given, stores what failed.
    static int commitForClubCategory(const std::string& clubCategory, const std::string& customer,
                                     const ChoicesByCategory& selected, NEBDbConnection* connection,
                                     ns::Error* error = nullptr);
    static int commitForClubCategory(const std::string& clubCategory, const std::string& customer,
                                     const ChoicesByCategory& selected) {
        return commitForClubCategory(clubCategory, customer, selected, nullptr);
    }
    // The number of the customer's rows (every club category); 0 when it cannot be read.
    static std::int64_t getCustCategoryTranCountForCustomerCode(const std::string& customer);
    static std::optional<ns::Date> getLastCustCategoryTranDbUpdDateForCustomer(const std::string& customer);

    // csc_code; the sub-category's description, else csc_code; the sub-category (looked up once).
    std::string code() const;
    std::string descr();
    std::shared_ptr<CustSubCategory> custSubCategory();

private:
    std::shared_ptr<CustSubCategory> m_custSubCategory;
    bool m_custSubCategoryLooked{false};
};

class CustCategoryTranLog : public CustCategoryTran {
    NEB_RECORD(CustCategoryTranLog, CustCategoryTran, NEB_LOG_COLUMNS)
};
