// FReportLayout: a layout line of a free report, of which the report screens show the "table" lines (table
// "freport_layout", key "freport" and "linenum", default data source), with FReportLayoutLangDescr, its titles per
// language. Reference data from the server, read only.
//
//     auto lines = FReportLayout::fetchFReportTableLayoutsForReport("R1", isPhone);
//
// Threads: the class operations may be called from any thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "orm/NEBOrmModel.h"

#define FREPORT_LAYOUT_COLUMNS(X)            \
    X(freport, setFreport, NSString)         \
    X(linenum, setLinenum, NSNumber)         \
    X(type, setType, NSString)               \
    X(title, setTitle, NSString)             \
    X(subtitle, setSubtitle, NSString)       \
    X(export_data, setExport_data, NSNumber) \
    X(tooltip, setTooltip, NSString)         \
    X(width_size, setWidth_size, NSString)   \
    X(pagination, setPagination, NSNumber)   \
    X(view_3d, setView_3d, NSNumber)         \
    X(view_label, setView_label, NSNumber)   \
    X(fixed_left, setFixed_left, NSNumber)   \
    X(fixed_right, setFixed_right, NSNumber) \
    X(device_view, setDevice_view, NSNumber)

class FReportLayout : public NEBOrmModel {
    NEB_RECORD(FReportLayout, NEBOrmModel, FREPORT_LAYOUT_COLUMNS)

    // The device class a layout line is meant for: 0 all, 1 tablets, 2 phones.
    static int deviceViewForPhone(bool isPhone) { return isPhone ? 2 : 1; }
    // The report's "table" lines for every device class and for this one, in no particular order. The first form
    // asks the device (GlobalMethods::isIphoneDevice).
    static std::vector<std::shared_ptr<FReportLayout>> fetchFReportTableLayoutsForReport(const std::string& report);
    static std::vector<std::shared_ptr<FReportLayout>> fetchFReportTableLayoutsForReport(const std::string& report,
                                                                                         bool isPhone);
};

#define FREPORT_LAYOUT_LANG_DESCR_COLUMNS(X) \
    X(freport, setFreport, NSString)         \
    X(linenum, setLinenum, NSNumber)         \
    X(language, setLanguage, NSString)       \
    X(title, setTitle, NSString)             \
    X(subtitle, setSubtitle, NSString)

class FReportLayoutLangDescr : public NEBOrmModel {
    NEB_RECORD(FReportLayoutLangDescr, NEBOrmModel, FREPORT_LAYOUT_LANG_DESCR_COLUMNS)
};
