// CustParamRequiredColumn: the required-column rule of a field scenario for one source (the place that applies
// it: "Customer", "Consultation", "ProductRecom", "GtShipping") in the stores of one country (table
// "cust_param_required_column", key cust_param_scenario, source). Reference data from the server, only read.
//
// A rule is a logic expression in which "[column]" marks a record column (a name that begins with a lower-case
// letter). A marker directly followed by ==, !=, >= or <= stands for the column's value; anywhere else it is a
// presence test (text with at least one character, a number whose integer part is positive). The markers of
// agreed and handmode are always met once a record is given, and the rule "*" is met by any record list, even an
// empty one.
//
//     auto rule = CustParamRequiredColumn::cachedCustParamRequiredColumnForScenario("ZV", "Customer");
//     auto columns = CustParamRequiredColumn::getColumnsFromLogicType(text);     // the fields to mark required
//     bool complete = CustParamRequiredColumn::evaluateLogicType(text, std::vector{customer, consent});
//
// The records' values go into the expression as typed operands of the predicate parser, never as text: a quote,
// an operator or a bracket inside a customer's value stays part of that value and cannot change what the rule
// asks. A rule that does not parse, or compares values of different kinds, is not met (and is logged).
//
// Threads: the class operations may be called from any thread; the records evaluated must not change meanwhile.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ns/Value.h"
#include "orm/NEBOrmModel.h"

#define CUST_PARAM_REQUIRED_COLUMN_COLUMNS(X)                \
    X(cust_param_scenario, setCust_param_scenario, NSString) \
    X(country, setCountry, NSString)                         \
    X(source, setSource, NSString)                           \
    X(logictype, setLogictype, NSString)

class CustParamRequiredColumn : public NEBOrmModel {
    NEB_RECORD(CustParamRequiredColumn, NEBOrmModel, CUST_PARAM_REQUIRED_COLUMN_COLUMNS)

    using Records = std::vector<std::shared_ptr<NEBOrmModel>>;

    // A rule with the values of records put in: the rule's own text, with "%@" where a value stands (and "%%" for
    // a percent sign of the rule), and the values in order.
    struct BoundLogicType {
        std::string format;
        ns::Array arguments;
        // Whether a marker that no record filled is left (then the rule is not met).
        bool hasUnfilledMarker() const;
        // The format with each value written in for reading (logs, tests); never parsed.
        std::string readableText() const;
    };

    // The rules of the scenario (and the source, when given) for the login store's country; nullopt for a null
    // scenario. Every code reaches SQL as a value. Raises the connection's exceptions.
    static std::optional<std::vector<std::shared_ptr<CustParamRequiredColumn>>> fetchCustParamRequiredColumnForScenario(
        const std::optional<std::string>& scenario, const std::optional<std::string>& source = std::nullopt);
    // The first rule through the class cache (a copy the caller owns); null for a null scenario or source, or when
    // none is found (nothing is cached then).
    static std::shared_ptr<CustParamRequiredColumn> cachedCustParamRequiredColumnForScenario(
        const std::optional<std::string>& scenario, const std::optional<std::string>& source);

    // The marked column names in order of first appearance, without repeats (also a piece outside the brackets
    // that begins with a lower-case letter); nullopt for a null or blank expression or when it marks none.
    static std::optional<std::vector<std::string>> getColumnsFromLogicType(const ns::Value& expression);

    // Puts one record's values into the rule (columns null: those of getColumnsFromLogicType).
    static BoundLogicType updateLogicType(const std::string& expression, const NEBOrmModel* record,
                                          const std::optional<std::vector<std::string>>& columns = std::nullopt);
    // The same on a rule that earlier records already filled.
    static void updateLogicType(BoundLogicType& bound, const NEBOrmModel* record,
                                const std::vector<std::string>& columns);

    // Whether the records meet the rule (records nullopt: no list at all).
    static bool evaluateLogicType(const ns::Value& expression, const std::optional<Records>& records);
    static bool evaluateLogicType(const ns::Value& expression, const std::shared_ptr<NEBOrmModel>& record);
    static bool evaluateLogicType(const ns::Value& expression);
};
