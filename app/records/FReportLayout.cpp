/*
 * Registers the layout lines of free reports and their titles, and reads the table lines that suit
 * a device class. The one-argument fetch asks the device for its class and hands over to the
 * other, which runs the query.
 */
#include "records/FReportLayout.h"

#include "GeneralClasses/GlobalMethods.h"
#include "orm/NEBOrmSelectStatement.h"

NEB_RECORD_DEFINE(FReportLayout, [](NEBOrmClass& c) {
    c.setTable("freport_layout")
        .setPrimaryKey({"freport", "linenum"})
        .setNotNull({"freport", "linenum", "type", "export_data", "pagination", "view_3d", "view_label", "fixed_left",
                     "device_view"})
        .setLangDescrModelClass("FReportLayoutLangDescr");
})
NEB_RECORD_DEFINE(FReportLayoutLangDescr, [](NEBOrmClass& c) {
    c.setTable("freport_layout_lang_descr")
        .setPrimaryKey({"freport", "linenum", "language"})
        .setNotNull({"freport", "linenum", "language"});
})

std::vector<std::shared_ptr<FReportLayout>> FReportLayout::fetchFReportTableLayoutsForReport(
    const std::string& report) {
    return fetchFReportTableLayoutsForReport(report, GlobalMethods::isIphoneDevice());
}

std::vector<std::shared_ptr<FReportLayout>> FReportLayout::fetchFReportTableLayoutsForReport(const std::string& report,
                                                                                             bool isPhone) {
    auto select = NEBOrmSelectStatement::initWithModel(&staticOrmClass());
    select->whereOperatorValue("freport_layout.freport", "=", ns::Value(report));
    select->whereOperatorValue("freport_layout.type", "=", ns::Value("table"));
    // A phone gets lines with device_view 0 or 2, a tablet those with 0 or 1. No order is set
    // here, so a caller that needs the lines by linenum must sort them.
    select->whereOperatorValue("freport_layout.device_view", "IN",
                               ns::Value(ns::Array{ns::Value(0), ns::Value(deviceViewForPhone(isPhone))}));
    return select->query<FReportLayout>();
}
