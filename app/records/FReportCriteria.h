// FReportCriteria: a criterion of a free report (table "freport_criteria", key "freport" and "criterion", default
// data source), with FReportCriteriaLangDescr, its captions per language. Reference data from the server.
//
//     auto rows = FReportCriteria::fetchActiveFReportCriteriaForReport("R1");   // active, by sort
//
// Threads: the class operations may be called from any thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "orm/NEBOrmModel.h"

#define FREPORT_CRITERIA_COLUMNS(X)          \
    X(freport, setFreport, NSString)         \
    X(criterion, setCriterion, NSString)     \
    X(def_value, setDef_value, NSString)     \
    X(mandatory, setMandatory, NSNumber)     \
    X(descr, setDescr, NSString)             \
    X(sort, setSort, NSNumber)               \
    X(active, setActive, NSNumber)           \
    X(multiselect, setMultiselect, NSNumber) \
    X(multiselect_numofvalues, setMultiselect_numofvalues, NSNumber)

class FReportCriteria : public NEBOrmModel {
    NEB_RECORD(FReportCriteria, NEBOrmModel, FREPORT_CRITERIA_COLUMNS)

    static std::vector<std::shared_ptr<FReportCriteria>> fetchActiveFReportCriteriaForReport(const std::string& report);
};

#define FREPORT_CRITERIA_LANG_DESCR_COLUMNS(X) \
    X(freport, setFreport, NSString)           \
    X(criterion, setCriterion, NSString)       \
    X(language, setLanguage, NSString)         \
    X(descr, setDescr, NSString)

class FReportCriteriaLangDescr : public NEBOrmModel {
    NEB_RECORD(FReportCriteriaLangDescr, NEBOrmModel, FREPORT_CRITERIA_LANG_DESCR_COLUMNS)
};
