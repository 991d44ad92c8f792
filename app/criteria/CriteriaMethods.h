// CriteriaMethods: the base criteria engine. It builds the criteria of a search screen from the user's criteria list,
// and turns the criteria that carry a value into one local SQLite statement or into a call of a server procedure.
//
// An engine is a stateless object whose hooks are virtual member functions. Each search has its own engine, a
// subclass that overrides some hooks; there is one instance per engine class, registered under its class name, and
// every base algorithm calls the hooks through `this`, so an override acts inside the base algorithms.
//
//     const CriteriaMethods* engine = CriteriaMethods::engineForClassName("CustomerCriteriaMethods");
//     CriteriaMethods::CriteriaArray criteria = engine->modelCriterioArrayForModelClass("Customer");
//     criteria[1]->setValueObject(ns::Value("Ann"));
//     std::optional<ns::Array> records = engine->executeLocalQueryFromDatabaseForCriteria(criteria);
//
// A new engine:
//
//     class MyCriteriaMethods : public CriteriaMethods {
//     public:
//         static const MyCriteriaMethods& shared();       // CRITERIA_METHODS_DEFINE_SHARED(MyCriteriaMethods) in .cpp
//         std::string classString() const override { return "My"; }
//     };
//     CRITERIA_METHODS_REGISTER(MyCriteriaMethods);   // in the .cpp: found by engineForClassName("MyCriteriaMethods")
//
// A subclass that overrides one overload of a hook, or adds an operation of the same name, brings the others into
// scope with `using CriteriaMethods::name;` (C++ hides them otherwise).
//
// Texts: local values are written as SQLite literals (quotes doubled); values sent to the server are written with
// their quotes four times (the server procedure embeds them in a statement of its own) through the server literal
// writer. Names built into SQL or into the procedure call (columns, tables, parameters) must be plain names (letters,
// digits, "_"): criteria-list entries with other column names make no criterion, and a procedure call with such a
// parameter name is not sent (kRefusedNameCode).
//
// Threads: an engine holds no state; its operations may run on any thread. The local query runs synchronously on
// the caller's thread and the server call blocks it: the search view calls them on a background queue. Building
// criteria (modelCriterioArrayForModelClass) translates captions and may load selection lists: main thread.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "criteria/Criterio.h"
#include "ns/Error.h"
#include "ns/Value.h"

class CriteriaList;

class CriteriaMethods {
public:
    using CriteriaArray = std::vector<Criterio::Ptr>;
    using ListEntries = std::vector<std::shared_ptr<CriteriaList>>;
    using StringMap = std::map<std::string, std::string>;
    using StringList = std::vector<std::string>;

    // Errors of the engines themselves (not of the web service or the database).
    static constexpr const char* kErrorDomain = "CriteriaMethods";
    // A procedure, parameter or column name that is not a plain name: nothing was sent.
    static constexpr std::int64_t kRefusedNameCode = 1;
    // A value the call may only carry as a number was none: nothing was sent.
    static constexpr std::int64_t kRefusedValueCode = 2;
    // The local literal "REMOVE": a criterion whose literal it is adds no condition.
    static constexpr const char* kRemoveValue = "REMOVE";

    CriteriaMethods() = default;
    CriteriaMethods(const CriteriaMethods&) = delete;
    CriteriaMethods& operator=(const CriteriaMethods&) = delete;
    virtual ~CriteriaMethods();

    // ---- Engines by class name ----
    // The one instance of the base engine.
    static const CriteriaMethods& shared();
    // The registered engine of that class name ("CriteriaMethods", "CustomerCriteriaMethods", ...); null when no
    // engine of that name is registered. The engine lives for the whole process. Thread-safe.
    static const CriteriaMethods* engineForClassName(std::string_view className);
    // Registers an engine under a class name (a later one of the same name replaces it). Use the macro below.
    static void registerEngine(std::string className, const CriteriaMethods* (*engine)());

    // Whether the text is a plain name: not empty, letters, digits and "_" only.
    static bool isPlainName(std::string_view name);
    // An SQLite text literal: the text in single quotes with each quote doubled (the text ends at a NUL
    // character, as a bound text would).
    static std::string localTextLiteral(std::string_view text);

    // ---- Record class and criteria ----
    // Name of the engine's record class; base: empty.
    virtual std::string classString() const;
    // Table of that record class; empty when it names no record class.
    virtual std::string tableNameString() const;
    // The criteria of a search screen from getModelOrderClassFields, in entry order: model name from
    // modelClassFieldsTablesDictionary (else modelClass), picker class from modelClassFieldsForPopoverDictionary,
    // sort = entry position, the entry's non-empty def_value through setDefValue. A "curdate" entry becomes the
    // pair "fdatetime" (key "labelFdate", no sort, no default) and "tdatetime" (key "labelTdate"), both "Date".
    // Entries whose column is not a plain name are skipped. Main thread.
    virtual CriteriaArray modelCriterioArrayForModelClass(const std::string& modelClass) const;
    // The current user's entries of the list tableNameString(); when there are none, defaultModelOrderedClassFields.
    virtual ListEntries getModelOrderClassFields() const;
    // The engine's default entries; base: none.
    virtual ListEntries defaultModelOrderedClassFields() const;
    // Column -> model name of its criterion; base: empty.
    virtual StringMap modelClassFieldsTablesDictionary() const;
    // Column -> picker class; base: the 23 entries of the common lists ("store" Store, "cat1" Itemcategory, ...).
    virtual StringMap modelClassFieldsForPopoverDictionary() const;
    // Renews the captions after custom translations arrived; base: nothing.
    virtual void refreshTranslationsForCriteria(const CriteriaArray& criteria) const;

    // ---- Local search ----
    // prepareSqlLocalQueryForSelectedCriteria, then createConnectionAndExecuteSqlString. Raises the connection's
    // exceptions.
    virtual std::optional<ns::Array> executeLocalQueryFromDatabaseForCriteria(const CriteriaArray& criteria) const;
    // The statement: select part, join and where part, getSqlToAddString, and " order by <getFieldsToSortString>"
    // when that is not empty. The join flag is on when the select part joins language descriptions.
    virtual std::string prepareSqlLocalQueryForSelectedCriteria(const CriteriaArray& criteria) const;
    // getSqlSelectStringForSelectedCriteria with no criteria.
    virtual std::string getSqlSelectString() const;
    // "select <T>.*<extra> FROM <T> ", or, when the record class has a language-description class and a language is
    // selected, every column (translated ones through the "langDescr" join) and the join on the primary key and
    // the language (the language written as a literal). "select  DISTINCT " with isDistinctSelect.
    virtual std::string getSqlSelectStringForSelectedCriteria(const CriteriaArray& criteria) const;
    // Base: NO.
    virtual bool isDistinctSelect() const;
    // Text placed after the selected columns; base: empty.
    virtual std::string getExtraSelectListForSelectedCriteria(const CriteriaArray& criteria) const;
    // The join and where part with the engine's templates (modelFieldsToChangeSqlWhere).
    std::string buildLocalQueryForSelectedCriteria(const CriteriaArray& criteria, bool joinLangDescr) const;
    // The join and where part: " " for no criteria and no extra condition; else the join clauses of the criteria
    // (each once), then " where " with the extra condition and one condition per criterion that has a value and a
    // value object, joined by "AND" (" where 1=1 " when none). A template (fieldsToChangeWhere, else
    // modelFieldsToChangeSqlWhere) replaces the column condition; "%@" in templates and joins is the local literal.
    // A literal "REMOVE", an empty template or an empty column expression adds no condition.
    virtual std::string buildLocalQueryForSelectedCriteria(const CriteriaArray& criteria,
                                                           const std::optional<StringMap>& fieldsToChangeWhere,
                                                           bool joinLangDescr) const;
    // Condition put first after " where "; base: empty.
    virtual std::string getStringToAddInWhereStringForSelectedCriteria(const CriteriaArray& criteria) const;
    // Column -> condition template ("%@" is the local literal); base: empty.
    virtual StringMap modelFieldsToChangeSqlWhere() const;
    // Column -> join clause ("%@" is the local literal); base: empty.
    virtual StringMap fieldsTablesJoinStatementsDictionary() const;
    // ">=" for key "labelFdate" or column "fdate", "<=" for "labelTdate" or "tdate", "LIKE" for the like columns,
    // "IN" for several values, else "=".
    virtual std::string getSqlOperatorForCriterio(const Criterio& criterio) const;
    // The criterion's value as an SQLite literal: "%" around it (double like) or after it (single like), quotes
    // doubled; several values as "('a','b')"; on an "NSNumber" column a value that reads as a number stands bare,
    // any other in quotes.
    virtual std::string getLocalValueForCriterio(const Criterio& criterio) const;
    // "<tableNameString>.<column>" (lower case; "fdatetime"/"tdatetime" compare "curdate"); with the join flag a
    // translated column reads "ifnull(langDescr.<c>, <table>.<c>)". Empty (no condition) for a column or table that
    // is not a plain name.
    virtual std::string getWhereValueForCriterio(const Criterio& criterio, bool joinLangDescr) const;
    // Columns compared as a prefix (LIKE 'x%'); base: none.
    virtual StringList modelFieldsForSqlOperatorSingleLike() const;
    // Columns compared as a substring (LIKE '%x%'); base: "searchBar".
    virtual StringList modelFieldsForSqlOperatorDoubleLike() const;
    // Text appended after the where part; base: empty.
    virtual std::string getSqlToAddString() const;
    // The order-by list; base: empty (no order by).
    virtual std::string getFieldsToSortString() const;
    // Runs the statement on the main database as records of classString(); nullopt for an empty statement.
    // Raises the connection's exceptions.
    virtual std::optional<ns::Array> createConnectionAndExecuteSqlString(const std::string& sql) const;

    // ---- Server search ----
    // Sends getStoreProcedureString + prepareSqlProcedureForSelectedCriteria as a query to the synchronisation
    // service and answers prepareArrayFromJSONStatements of its rows; nullopt with the client's error on failure,
    // and nullopt with kRefusedNameCode, nothing sent, when a criterion's parameter name is not a plain name.
    // Blocks until the server answered.
    virtual std::optional<ns::Array> executeStoreProcedureForCriteria(const CriteriaArray& criteria,
                                                                      ns::Error* error) const;
    // The procedure call head (it must end with a complete parameter); base: empty.
    virtual std::string getStoreProcedureString() const;
    // " " followed by getStringForOnlineProcedureForCriterio of each criterion in the order given.
    virtual std::string prepareSqlProcedureForSelectedCriteria(const CriteriaArray& criteria) const;
    // One parameter: ", @<column> = '<v>'" for a date, ", @<column> = <v>" for a number, ", <period value text>"
    // for a period, ", @<column> = N'<v>'" for texts and lists (several values joined by ","); quotes of v written
    // four times.
    virtual std::string getStringForOnlineProcedureForCriterio(const Criterio& criterio) const;
    // The same parameter under another name (engines that send a column under a name of their own).
    std::string onlineProcedureParameterForCriterio(const Criterio& criterio, const std::string& name) const;
    // The answer rows (each a text, or an array of field texts) made into the result; base: the rows unchanged.
    virtual ns::Array prepareArrayFromJSONStatements(const ns::Array& rows, ns::Error* error) const;

    // Whether every criterion's parameter name (as getStringForOnlineProcedureForCriterio writes it) is a plain
    // name; else sets kRefusedNameCode with the name.
    virtual bool checkProcedureParameterNamesForCriteria(const CriteriaArray& criteria, ns::Error* error) const;
    // Sends a procedure call as a query to the synchronisation service: the rows, each a text or (when it holds the
    // field separator "[;]") an array of field texts; an empty array when there are none; nullopt with the client's
    // error on failure. Blocks.
    static std::optional<ns::Array> sendProcedureQuery(const std::string& statement, ns::Error* error);
};

// Registration of an engine under its class name, when its library loads.
struct CriteriaMethodsRegistration {
    CriteriaMethodsRegistration(const char* className, const CriteriaMethods* (*engine)()) {
        CriteriaMethods::registerEngine(className, engine);
    }
};

// In an engine's .cpp: defines Engine::shared() (the one instance, made on first use, thread-safe).
#define CRITERIA_METHODS_DEFINE_SHARED(Engine) \
    const Engine& Engine::shared() {           \
        static const Engine instance;          \
        return instance;                       \
    }

// In an engine's .cpp, at namespace scope: registers Engine::shared() under the name "Engine".
#define CRITERIA_METHODS_REGISTER(Engine)                                                        \
    static const CriteriaMethods* criteriaMethodsShared_##Engine() { return &Engine::shared(); } \
    static const CriteriaMethodsRegistration kCriteriaMethodsRegistration_##Engine(#Engine,      \
                                                                                   &criteriaMethodsShared_##Engine)
