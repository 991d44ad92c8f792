#include "criteria/CustomerCriteriaMethods.h"

CRITERIA_METHODS_DEFINE_SHARED(CustomerCriteriaMethods)
std::string CustomerCriteriaMethods::classString() const { return "Customer"; }
CriteriaMethods::CriteriaArray CustomerCriteriaMethods::modelCriterioArrayForModelClass(const std::string&) const {
    return {};
}
void CustomerCriteriaMethods::refreshTranslationsForCriteria(const CriteriaArray&) const {}
std::string CustomerCriteriaMethods::prepareSqlLocalQueryForSelectedCriteria(const CriteriaArray&, bool, bool) const {
    return {};
}
std::string CustomerCriteriaMethods::prepareSqlLocalQueryForSelectedCriteria(const CriteriaArray& criteria) const {
    return prepareSqlLocalQueryForSelectedCriteria(criteria, false, false);
}
std::string CustomerCriteriaMethods::getSqlSelectString() const { return {}; }
std::string CustomerCriteriaMethods::getSqlSelectStringForCheckIfExistsForClub(const std::string&) const { return {}; }
std::string CustomerCriteriaMethods::getSqlToAddStringWithNetwork(bool) const { return {}; }
std::string CustomerCriteriaMethods::getLocalValueForCriterio(const Criterio& c) const {
    return CriteriaMethods::getLocalValueForCriterio(c);
}
std::string CustomerCriteriaMethods::getWhereValueForCriterio(const Criterio&, bool) const { return {}; }
std::optional<ns::Array> CustomerCriteriaMethods::executeStoreProcedureForCriteria(const CriteriaArray&, bool,
                                                                                   ns::Error*) const {
    return std::nullopt;
}
std::optional<ns::Array> CustomerCriteriaMethods::executeStoreProcedureForCriteria(const CriteriaArray& criteria,
                                                                                   ns::Error* error) const {
    return executeStoreProcedureForCriteria(criteria, false, error);
}
std::string CustomerCriteriaMethods::getStoreProcedureString() const { return {}; }
std::string CustomerCriteriaMethods::getStringForOnlineProcedureForCriterio(const Criterio& c) const {
    return CriteriaMethods::getStringForOnlineProcedureForCriterio(c);
}
ns::Array CustomerCriteriaMethods::prepareArrayFromJSONStatements(const ns::Array& rows, ns::Error*) const {
    return rows;
}
CriteriaMethods::ListEntries CustomerCriteriaMethods::defaultModelOrderedClassFields() const { return {}; }
CriteriaMethods::StringMap CustomerCriteriaMethods::modelClassFieldsTablesDictionary() const { return {}; }
CriteriaMethods::StringList CustomerCriteriaMethods::modelFieldsForSqlOperatorSingleLike() const { return {}; }
CriteriaMethods::StringList CustomerCriteriaMethods::modelFieldsForSqlOperatorDoubleLike() const { return {}; }
CriteriaMethods::StringMap CustomerCriteriaMethods::modelFieldsToChangeSqlWhere() const { return {}; }
CriteriaMethods::StringMap CustomerCriteriaMethods::fieldsTablesJoinStatementsDictionary() const { return {}; }
std::string CustomerCriteriaMethods::fromSourceWhereString() { return {}; }

CRITERIA_METHODS_REGISTER(CustomerCriteriaMethods);
