#include "criteria/CriteriaMethods.h"

#include "records/CriteriaList.h"

CriteriaMethods::~CriteriaMethods() = default;
CRITERIA_METHODS_DEFINE_SHARED(CriteriaMethods)
const CriteriaMethods* CriteriaMethods::engineForClassName(std::string_view) { return nullptr; }
void CriteriaMethods::registerEngine(std::string, const CriteriaMethods* (*)()) {}
bool CriteriaMethods::isPlainName(std::string_view) { return false; }
std::string CriteriaMethods::localTextLiteral(std::string_view) { return {}; }
std::string CriteriaMethods::classString() const { return {}; }
std::string CriteriaMethods::tableNameString() const { return {}; }
CriteriaMethods::CriteriaArray CriteriaMethods::modelCriterioArrayForModelClass(const std::string&) const { return {}; }
CriteriaMethods::ListEntries CriteriaMethods::getModelOrderClassFields() const { return {}; }
CriteriaMethods::ListEntries CriteriaMethods::defaultModelOrderedClassFields() const { return {}; }
CriteriaMethods::StringMap CriteriaMethods::modelClassFieldsTablesDictionary() const { return {}; }
CriteriaMethods::StringMap CriteriaMethods::modelClassFieldsForPopoverDictionary() const { return {}; }
void CriteriaMethods::refreshTranslationsForCriteria(const CriteriaArray&) const {}
std::optional<ns::Array> CriteriaMethods::executeLocalQueryFromDatabaseForCriteria(const CriteriaArray&) const {
    return std::nullopt;
}
std::string CriteriaMethods::prepareSqlLocalQueryForSelectedCriteria(const CriteriaArray&) const { return {}; }
std::string CriteriaMethods::getSqlSelectString() const { return {}; }
std::string CriteriaMethods::getSqlSelectStringForSelectedCriteria(const CriteriaArray&) const { return {}; }
bool CriteriaMethods::isDistinctSelect() const { return false; }
std::string CriteriaMethods::getExtraSelectListForSelectedCriteria(const CriteriaArray&) const { return {}; }
std::string CriteriaMethods::buildLocalQueryForSelectedCriteria(const CriteriaArray& criteria, bool join) const {
    return buildLocalQueryForSelectedCriteria(criteria, std::nullopt, join);
}
std::string CriteriaMethods::buildLocalQueryForSelectedCriteria(const CriteriaArray&, const std::optional<StringMap>&,
                                                                bool) const {
    return {};
}
std::string CriteriaMethods::getStringToAddInWhereStringForSelectedCriteria(const CriteriaArray&) const { return {}; }
CriteriaMethods::StringMap CriteriaMethods::modelFieldsToChangeSqlWhere() const { return {}; }
CriteriaMethods::StringMap CriteriaMethods::fieldsTablesJoinStatementsDictionary() const { return {}; }
std::string CriteriaMethods::getSqlOperatorForCriterio(const Criterio&) const { return {}; }
std::string CriteriaMethods::getLocalValueForCriterio(const Criterio&) const { return {}; }
std::string CriteriaMethods::getWhereValueForCriterio(const Criterio&, bool) const { return {}; }
CriteriaMethods::StringList CriteriaMethods::modelFieldsForSqlOperatorSingleLike() const { return {}; }
CriteriaMethods::StringList CriteriaMethods::modelFieldsForSqlOperatorDoubleLike() const { return {"searchBar"}; }
std::string CriteriaMethods::getSqlToAddString() const { return {}; }
std::string CriteriaMethods::getFieldsToSortString() const { return {}; }
std::optional<ns::Array> CriteriaMethods::createConnectionAndExecuteSqlString(const std::string&) const {
    return std::nullopt;
}
std::optional<ns::Array> CriteriaMethods::executeStoreProcedureForCriteria(const CriteriaArray&, ns::Error*) const {
    return std::nullopt;
}
std::string CriteriaMethods::getStoreProcedureString() const { return {}; }
std::string CriteriaMethods::prepareSqlProcedureForSelectedCriteria(const CriteriaArray&) const { return " "; }
std::string CriteriaMethods::getStringForOnlineProcedureForCriterio(const Criterio&) const { return {}; }
ns::Array CriteriaMethods::prepareArrayFromJSONStatements(const ns::Array& rows, ns::Error*) const { return rows; }
bool CriteriaMethods::checkProcedureParameterNamesForCriteria(const CriteriaArray&, ns::Error*) const { return true; }
std::optional<ns::Array> CriteriaMethods::sendProcedureQuery(const std::string&, ns::Error*) { return std::nullopt; }

CRITERIA_METHODS_REGISTER(CriteriaMethods);
