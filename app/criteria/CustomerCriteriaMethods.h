// CustomerCriteriaMethods: the criteria engine of the customer search. It builds the customer search criteria and
// searches customers locally (customers of the logged-in users' clubs, at most 400 rows) or through the server
// procedure spc_orvan_customer_data_view, whose answer rows become customer records. With the check flag both
// search only the members of one club, to find whether a customer already exists there.
//
//     const auto& engine = CustomerCriteriaMethods::shared();
//     auto criteria = engine.modelCriterioArrayForModelClass("Customer");
//     std::string sql = engine.prepareSqlLocalQueryForSelectedCriteria(criteria, false, true);
//     ns::Error error;
//     std::optional<ns::Array> found = engine.executeStoreProcedureForCriteria(criteria, false, &error);
//
// Special criteria made from list entries: "fromsource" (a custom list: 2 this store, 1 its store group; sent as
// ", @fromsource = <number>"), "fromstore" (switch, sent only), "fromuser" (switch on column "curuser": the current
// user's customers), "fromcountry" (switch: the current store's country).
//
// Every code taken from the session or the records (store, clubs, customers, users, country) is written as a
// literal, never pasted. Threads: as CriteriaMethods.
#pragma once

#include "criteria/CriteriaMethods.h"

class CustomerCriteriaMethods : public CriteriaMethods {
public:
    using CriteriaMethods::executeStoreProcedureForCriteria;
    using CriteriaMethods::prepareSqlLocalQueryForSelectedCriteria;

    // The first answer row the server sends when the search exceeds its maximum number of customers.
    static constexpr const char* kMaximumRecordsMarker = "maximumRecordsCustomerList";
    // Error domain of answer rows too short to be customers.
    static constexpr const char* kJSONParsingErrorDomain = "JSONparsingError";
    // The most rows a local search answers.
    static constexpr int kLocalLimit = 400;

    static const CustomerCriteriaMethods& shared();
    // Fills the records' customer search slot with this engine (done when the library loads and at each launch).
    static void installCustomerSearch();

    // "Customer".
    std::string classString() const override;
    // The customer criteria from the user's "customer" list or the default list (the argument is not used): model
    // name by column, caption key of the customer field, "curdate" as a from/to date pair, "cardnumber" of type
    // "ASCII", birthday parts and phone pickers, the special criteria; each takes its entry's default value and
    // multi-select settings. Main thread.
    CriteriaArray modelCriterioArrayForModelClass(const std::string& modelClass) const override;
    // Clears the customer captions cache, rebuilds the "fromsource" list and renews the captions of the customer
    // fields (the switches keep theirs). Main thread.
    void refreshTranslationsForCriteria(const CriteriaArray& criteria) const override;

    // The local statement: the select part (getSqlSelectString, or with the check flag the members of the club of
    // the first "club" criterion), the base join and where part, then " and " and the tail (not the default
    // customer, active, with the network flag only the customers with unsent changes, " limit 400"). With no
    // criteria the tail follows " where ". Empty with the check flag and no club value (nothing is searched).
    std::string prepareSqlLocalQueryForSelectedCriteria(const CriteriaArray& criteria, bool checkIfExists,
                                                        bool withNetwork) const;
    // The statement above without the check and network flags.
    std::string prepareSqlLocalQueryForSelectedCriteria(const CriteriaArray& criteria) const override;
    // The search's select part, for the logged-in users' clubs, with the main club, main colour and loyalty.
    std::string getSqlSelectString() const override;
    // The select part of the existence check for one club.
    std::string getSqlSelectStringForCheckIfExistsForClub(const std::string& club) const;
    // The same for the clubs chosen: one club as above, several with a list of them.
    std::string getSqlSelectStringForCheckIfExistsForClubs(const std::vector<std::string>& clubs) const;
    // The tail: " customer.code <> '<default>' and customer.active = 1 " [unsent codes] " limit 400".
    std::string getSqlToAddStringWithNetwork(bool withNetwork) const;
    // "REMOVE" for "fromstore" and "fromsource", the current user for "curuser", the current store's country for the
    // "fromcountry" switch, else the base literal.
    std::string getLocalValueForCriterio(const Criterio& criterio) const override;
    // "<table>.<column>" by the criterion's own table: colour tables compare their "_customer" table, groups the
    // customer, "fromcountry" the country. Empty (no condition) without a table.
    std::string getWhereValueForCriterio(const Criterio& criterio, bool joinLangDescr) const override;

    // The server search: head, ",@check_exists = 1 " with the check flag, the parameters. Nullopt with the error of
    // the client, or with kRefusedNameCode and nothing sent for a parameter name that is not a plain name. Blocks.
    std::optional<ns::Array> executeStoreProcedureForCriteria(const CriteriaArray& criteria, bool checkIfExists,
                                                              ns::Error* error) const;
    // The server search above without the check flag.
    std::optional<ns::Array> executeStoreProcedureForCriteria(const CriteriaArray& criteria,
                                                              ns::Error* error) const override;
    // The call head with the application and database versions, the device, user and store.
    std::string getStoreProcedureString() const override;
    // The special criteria's parameters; "code" as "@customer"; else the base parameter. A "fromsource" value that
    // is not a number gives no parameter.
    std::string getStringForOnlineProcedureForCriterio(const Criterio& criterio) const override;
    // Rows to customers: the marker row ends the reading (kept as its text); rows of 11 fields or fewer still become
    // customers and are reported under "JSONparsingError" (code 0, user information "errorDetails").
    ns::Array prepareArrayFromJSONStatements(const ns::Array& rows, ns::Error* error) const override;

    // The tables of the engine.
    ListEntries defaultModelOrderedClassFields() const override;
    StringMap modelClassFieldsTablesDictionary() const override;
    StringList modelFieldsForSqlOperatorSingleLike() const override;
    StringList modelFieldsForSqlOperatorDoubleLike() const override;
    StringMap modelFieldsToChangeSqlWhere() const override;
    StringMap fieldsTablesJoinStatementsDictionary() const override;

    // The where clause of the "fromsource" list: this store, and its store group when the store has one.
    static std::string fromSourceWhereString();
};
