// FReportLayoutTableSetup: a column of a free report's table line (table "freport_layout_table_setup", key
// "freport", "linenum" and "colname", default data source), with FReportLayoutTableSetupLangDescr, its headers per
// language. Reference data from the server, read only.
//
//     auto columns = FReportLayoutTableSetup::fetchFReportLayoutTableSetupForReportCode("R1", 2);   // by sort
//     FReportLayoutTableSetup::Align a = column->alignment();
//
// Threads: a record belongs to one thread at a time; the class operations may be called from any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "orm/NEBOrmModel.h"

#define FREPORT_LAYOUT_TABLE_SETUP_COLUMNS(X) \
    X(freport, setFreport, NSString)          \
    X(linenum, setLinenum, NSNumber)          \
    X(colname, setColname, NSString)          \
    X(title, setTitle, NSString)              \
    X(sort, setSort, NSNumber)                \
    X(align, setAlign, NSString)              \
    X(has_sums, setHas_sums, NSNumber)        \
    X(width_perc, setWidth_perc, NSNumber)    \
    X(wrap, setWrap, NSNumber)                \
    X(data_type, setData_type, NSString)      \
    X(calc_data_footer, setCalc_data_footer, NSString)

class FReportLayoutTableSetup : public NEBOrmModel {
    NEB_RECORD(FReportLayoutTableSetup, NEBOrmModel, FREPORT_LAYOUT_TABLE_SETUP_COLUMNS)

    using Columns = std::vector<std::shared_ptr<FReportLayoutTableSetup>>;
    enum class Align { left, center, right };
    // Codes under which the report screens keep value types and footer computations; 0: none.
    enum DataType : int { kDataTypeNone = 0, kChar = 1, kInt = 2, kNumeric = 3, kDate = 4, kTime = 5, kDateTime = 6 };
    enum FooterCalc : int { kFooterNone = 0, kSum = 1, kMax = 2, kMin = 3, kAvg = 4 };

    // The report's columns: of one line by sort, or of every line by line then sort. Raises the connection's
    // exceptions.
    static Columns fetchFReportLayoutTableSetupForReportCode(const std::string& report);
    static Columns fetchFReportLayoutTableSetupForReportCode(const std::string& report,
                                                             const std::optional<std::int64_t>& linenum);

    // "center" or "right" in any letter case; anything else aligns left.
    Align alignment() const;
    // data_type and calc_data_footer as codes (any letter case; unknown or blank: none).
    int dataTypeCode() const;
    int footerCalcCode() const;
};

#define FREPORT_LAYOUT_TABLE_SETUP_LANG_DESCR_COLUMNS(X) \
    X(freport, setFreport, NSString)                     \
    X(linenum, setLinenum, NSNumber)                     \
    X(colname, setColname, NSString)                     \
    X(language, setLanguage, NSString)                   \
    X(title, setTitle, NSString)

class FReportLayoutTableSetupLangDescr : public NEBOrmModel {
    NEB_RECORD(FReportLayoutTableSetupLangDescr, NEBOrmModel, FREPORT_LAYOUT_TABLE_SETUP_LANG_DESCR_COLUMNS)
};
