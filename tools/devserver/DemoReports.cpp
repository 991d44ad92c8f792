/*
 * Fills the tables that describe two reports: their category, names, clubs, layouts, columns and
 * criteria. No figures are stored here; each report names a procedure from FreeReportProcedures.
 * The parts are joined by the report's code, and a column also by the line number of its layout,
 * so a layout and its columns must be changed together. The sales report has two layouts with
 * different columns, the other report has one.
 */
#include "DemoReports.h"

#include <string>
#include <vector>

#include "CentralDatabase.h"
#include "DemoRows.h"
#include "FreeReportProcedures.h"

namespace devserver {

namespace {

using demo::cell;
using demo::Rows;

// One column of a sales report layout. The order of the entries in kColumns matters, because add()
// numbers them as it goes.
struct Column {
    // Must match the linenum of a layout row that add() writes for the sales report.
    int linenum;
    const char* colname;
    const char* title;
    const char* align;
    // Set to 1 here exactly where the footer is "sum"; the "avg" and "max" columns keep 0.
    int hasSums;
    int wrap;
    const char* dataType;
    const char* footer;  // calc_data_footer, or null
};

// Line 1 (tablets) and line 2 (phones) of the sales report.
constexpr Column kColumns[] = {
    {1, "code", "Category", "left", 0, 0, "char", nullptr},
    {1, "descr", "Description", "left", 0, 1, "char", nullptr},
    {1, "docs", "Receipts", "right", 0, 0, "int", nullptr},
    {1, "qty", "Quantity", "right", 1, 0, "numeric", "sum"},
    {1, "avg_price", "Average price", "right", 0, 0, "numeric", "avg"},
    {1, "last_sale", "Last sale", "center", 0, 0, "datetime", "max"},
    {1, "value", "Value", "right", 1, 0, "numeric", "sum"},
    {2, "descr", "Category", "left", 0, 1, "char", nullptr},
    {2, "qty", "Qty", "right", 1, 0, "numeric", "sum"},
    {2, "value", "Value", "right", 1, 0, "numeric", "sum"},
};

}  // namespace

// The rows are inserted without a check for earlier ones, so this is meant for a database that
// does not hold the reports yet.
void DemoReports::add(CentralDatabase& database) {
    Rows categories(database, "freport_category", {"code", "descr", "def_report", "sort", "active"});
    // def_report names the sales report, whose own row follows further down; both use the same
    // constant.
    categories.add({cell(kCategory), cell("Sales"), cell(kSalesReport), cell(1), cell(1)});
    Rows categoryNames(database, "freport_category_lang_descr", {"freport_category", "language", "descr"});
    // Only Greek gets a row of its own, here and for the reports; the English text is the descr of
    // the main row.
    categoryNames.add({cell(kCategory), cell("el"), cell("Πωλήσεις")});

    Rows reports(database, "freport",
                 {"code", "descr", "proc_name", "status_view", "freport_category", "fdateactive", "tdateactive", "sort",
                  "active", "allows_printing"});
    // The third value must be a name that FreeReportProcedures knows, so it is taken from there
    // and not typed again. The two reports differ in the last value, allows_printing: 1 here, 0
    // for the other.
    reports.add({cell(kSalesReport), cell("Sales by item category"), cell(FreeReportProcedures::kSalesByCategoryReport),
                 cell(3), cell(kCategory), cell("2020-01-01 00:00:00"), cell("2099-12-31 00:00:00"), cell(1), cell(1),
                 cell(1)});
    reports.add({cell(kCriteriaReport), cell("What the device sent"), cell(FreeReportProcedures::kCriteriaReport),
                 cell(3), cell(kCategory), cell("2020-01-01 00:00:00"), cell("2099-12-31 00:00:00"), cell(2), cell(1),
                 cell(0)});
    Rows reportNames(database, "freport_lang_descr", {"freport", "language", "descr"});
    reportNames.add({cell(kSalesReport), cell("el"), cell("Πωλήσεις ανά κατηγορία")});
    reportNames.add({cell(kCriteriaReport), cell("el"), cell("Τι έστειλε η συσκευή")});

    Rows clubs(database, "freport_per_club", {"freport", "club"});
    clubs.add({cell(kSalesReport), cell("CL01")});
    clubs.add({cell(kSalesReport), cell("CL02")});
    // One row with "*" takes the place of a club code, where the sales report lists its two clubs
    // one by one.
    clubs.add({cell(kCriteriaReport), cell("*")});

    Rows layouts(database, "freport_layout",
                 {"freport", "linenum", "type", "title", "subtitle", "export_data", "pagination", "view_3d",
                  "view_label", "fixed_left", "fixed_right", "device_view"});
    // The last value, device_view, tells the layouts apart: 1 for the tablets' line, 2 for the
    // phones' line and 0 for the single layout of the other report. The 2 and 1 before it are
    // fixed_left and fixed_right; in kColumns the first two of this line are the code and
    // description and the last is the value.
    layouts.add({cell(kSalesReport), cell(1), cell("table"), cell("Sales by item category"), cell("Store sales"),
                 cell(1), cell(0), cell(0), cell(0), cell(2), cell(1), cell(1)});
    layouts.add({cell(kSalesReport), cell(2), cell("table"), cell("Sales by category"), cell("Store sales"), cell(1),
                 cell(0), cell(0), cell(0), cell(1), cell(0), cell(2)});
    layouts.add({cell(kCriteriaReport), cell(1), cell("table"), cell("Call"), ns::Value::null(), cell(1), cell(0),
                 cell(0), cell(0), cell(1), cell(0), cell(0)});

    Rows columns(database, "freport_layout_table_setup",
                 {"freport", "linenum", "colname", "title", "sort", "align", "has_sums", "width_perc", "wrap",
                  "data_type", "calc_data_footer"});
    // Counts on across both layouts: the tablet columns get 1 to 7 and the phone columns 8 to 10.
    // Only the order within one linenum matters, so the second layout need not start at 1. A new
    // entry in kColumns moves the numbers after it.
    int sort = 0;
    for (const Column& c : kColumns)
        columns.add({cell(kSalesReport), cell(c.linenum), cell(c.colname), cell(c.title), cell(++sort), cell(c.align),
                     cell(c.hasSums), ns::Value::null(), cell(c.wrap), cell(c.dataType), cell(c.footer)});
    // This report has its own code, so its columns start at 1 again.
    columns.add({cell(kCriteriaReport), cell(1), cell("parameter"), cell("Parameter"), cell(1), cell("left"), cell(0),
                 ns::Value::null(), cell(0), cell("char"), ns::Value::null()});
    columns.add({cell(kCriteriaReport), cell(1), cell("value"), cell("Value"), cell(2), cell("left"), cell(0),
                 ns::Value::null(), cell(1), cell("char"), ns::Value::null()});

    Rows criteria(database, "freport_criteria",
                  {"freport", "criterion", "def_value", "mandatory", "descr", "sort", "active", "multiselect",
                   "multiselect_numofvalues"});
    // The club is the only criterion with mandatory set to 1.
    criteria.add(
        {cell(kSalesReport), cell("club"), ns::Value::null(), cell(1), cell(""), cell(1), cell(1), cell(0), cell(0)});
    // The only criterion with a default value; the others hold null there.
    criteria.add({cell(kSalesReport), cell("dateperiod"), cell("CurrentMonth"), cell(0), cell(""), cell(2), cell(1),
                  cell(0), cell(0)});
    criteria.add(
        {cell(kSalesReport), cell("item"), ns::Value::null(), cell(0), cell(""), cell(3), cell(1), cell(0), cell(0)});
    criteria.add({cell(kSalesReport), cell("consultation"), ns::Value::null(), cell(0), cell(""), cell(4), cell(1),
                  cell(0), cell(0)});
    // A free value's name does not tell what it is for, so each report gives it a description of
    // its own: "Least value" here, "Any value" in the other.
    criteria.add({cell(kSalesReport), cell("freevalue1"), ns::Value::null(), cell(0), cell("Least value"), cell(5),
                  cell(1), cell(0), cell(0)});
    criteria.add({cell(kCriteriaReport), cell("freevalue1"), ns::Value::null(), cell(0), cell("Any value"), cell(1),
                  cell(1), cell(0), cell(0)});
}

}  // namespace devserver
