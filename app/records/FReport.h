// FReport: a free report defined by the head office and run on demand through its server procedure (table
// "freport", key "code", default data source), with FReportLangDescr (its names per language) and FReportPerClub
// (the clubs that offer it; club "*" means every club). Reference data from the server, read only.
//
//     auto reports = FReport::fetchAllActiveFReportsForCategory("SALES");   // the current user's clubs and "*"
//     auto chosen = FReport::reportListCondition(isPhone, clubs, isRetail);   // the criteria screen's report list
//
// Threads: the class operations may be called from any thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "orm/NEBOrmModel.h"

#define FREPORT_COLUMNS(X)                             \
    X(code, setCode, NSString)                         \
    X(descr, setDescr, NSString)                       \
    X(proc_name, setProc_name, NSString)               \
    X(status_view, setStatus_view, NSNumber)           \
    X(freport_category, setFreport_category, NSString) \
    X(fdateactive, setFdateactive, NSDate)             \
    X(tdateactive, setTdateactive, NSDate)             \
    X(sort, setSort, NSNumber)                         \
    X(active, setActive, NSNumber)                     \
    X(allows_printing, setAllows_printing, NSNumber)

class FReport : public NEBOrmModel {
    NEB_RECORD(FReport, NEBOrmModel, FREPORT_COLUMNS)

    using Reports = std::vector<std::shared_ptr<FReport>>;

    // The active reports of the category offered in one of the current user's clubs or in every club, distinct,
    // by sort. Raises the connection's exceptions.
    static Reports fetchAllActiveFReportsForCategory(const std::string& category);
    // The active reports of the category offered to a user of these clubs in this edition on this device class
    // (at least one table line for it), by sort: the report list of the report criteria screen.
    static Reports fetchOfferedFReportsForCategory(const std::string& category, const std::vector<std::string>& clubs,
                                                   bool isPhone, bool isRetail);
    // Whether the report screen offers printing and export (allows_printing 1).
    bool allowsPrinting() const;
};

#define FREPORT_LANG_DESCR_COLUMNS(X)  \
    X(freport, setFreport, NSString)   \
    X(language, setLanguage, NSString) \
    X(descr, setDescr, NSString)

class FReportLangDescr : public NEBOrmModel {
    NEB_RECORD(FReportLangDescr, NEBOrmModel, FREPORT_LANG_DESCR_COLUMNS)
};

#define FREPORT_PER_CLUB_COLUMNS(X)  \
    X(freport, setFreport, NSString) \
    X(club, setClub, NSString)

class FReportPerClub : public NEBOrmModel {
    NEB_RECORD(FReportPerClub, NEBOrmModel, FREPORT_PER_CLUB_COLUMNS)
};
