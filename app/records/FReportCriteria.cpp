/*
 * Registers the criteria of free reports and their captions, and reads the active criteria of one
 * report in their sort order. A criterion code is unique only within its report, so both keys
 * begin with the report code.
 */
#include "records/FReportCriteria.h"

#include "orm/NEBOrmSelectStatement.h"

NEB_RECORD_DEFINE(FReportCriteria, [](NEBOrmClass& c) {
    c.setTable("freport_criteria")
        .setPrimaryKey({"freport", "criterion"})
        .setNotNull({"mandatory", "sort", "active"})
        .setLangDescrModelClass("FReportCriteriaLangDescr");
})
NEB_RECORD_DEFINE(FReportCriteriaLangDescr, [](NEBOrmClass& c) {
    c.setTable("freport_criteria_lang_descr").setPrimaryKey({"freport", "criterion", "language"});
})

std::vector<std::shared_ptr<FReportCriteria>> FReportCriteria::fetchActiveFReportCriteriaForReport(
    const std::string& report) {
    auto select = NEBOrmSelectStatement::initWithModel(&staticOrmClass());
    select->whereOperatorValue("freport_criteria.freport", "=", ns::Value(report));
    select->whereOperatorValue("freport_criteria.active", "=", ns::Value(1));
    select->orderBy("sort");
    return select->query<FReportCriteria>();
}
