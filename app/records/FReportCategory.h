// FReportCategory: a category of free reports (table "freport_category", key "code", default data source), with
// FReportCategoryLangDescr, its names per language. Reference data from the server, read only.
//
//     auto categories = FReportCategory::fetchAllActiveFReportCategories();   // by sort
//
// Threads: the class operations may be called from any thread.
#pragma once

#include <memory>
#include <vector>

#include "orm/NEBOrmModel.h"

#define FREPORT_CATEGORY_COLUMNS(X)        \
    X(code, setCode, NSString)             \
    X(descr, setDescr, NSString)           \
    X(def_report, setDef_report, NSString) \
    X(sort, setSort, NSNumber)             \
    X(active, setActive, NSNumber)

class FReportCategory : public NEBOrmModel {
    NEB_RECORD(FReportCategory, NEBOrmModel, FREPORT_CATEGORY_COLUMNS)

    // The active categories in the selected language, by sort. Raises the connection's exceptions.
    static std::vector<std::shared_ptr<FReportCategory>> fetchAllActiveFReportCategories();
};

#define FREPORT_CATEGORY_LANG_DESCR_COLUMNS(X)         \
    X(freport_category, setFreport_category, NSString) \
    X(language, setLanguage, NSString)                 \
    X(descr, setDescr, NSString)

class FReportCategoryLangDescr : public NEBOrmModel {
    NEB_RECORD(FReportCategoryLangDescr, NEBOrmModel, FREPORT_CATEGORY_LANG_DESCR_COLUMNS)
};
