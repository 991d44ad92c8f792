// TableDefaultValuePerClub: the default text of one column of a table's new records, per club and country (table
// "table_default_value_per_club", key club, country, table_name, column_name). Reference data from the server,
// only read. A new customer of a club takes its own defaults first and then these.
//
//     TableDefaultValuePerClub::initNebOrmModelWithDefaultValues(*customer, "GOLD");
//
// A default is converted to the column's declared type the way a value read from the database is (a number or a
// date column gets a number or a date); a text that does not read as that type leaves the column as it was.
// Threads: the class operations may be called from any thread; the record given belongs to the caller's thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "orm/NEBOrmModel.h"

#define TABLE_DEFAULT_VALUE_PER_CLUB_COLUMNS(X) \
    X(club, setClub, NSString)                  \
    X(table_name, setTable_name, NSString)      \
    X(column_name, setColumn_name, NSString)    \
    X(country, setCountry, NSString)            \
    X(def_value, setDef_value, NSString)

class TableDefaultValuePerClub : public NEBOrmModel {
    NEB_RECORD(TableDefaultValuePerClub, NEBOrmModel, TABLE_DEFAULT_VALUE_PER_CLUB_COLUMNS)

    using Rows = std::vector<std::shared_ptr<TableDefaultValuePerClub>>;

    // Sets the defaults of the record's table for the club in the login store's country, row by row in the order
    // read (a later row for a column wins); rows naming a column the record lacks are skipped. Answers the record.
    static NEBOrmModel& initNebOrmModelWithDefaultValues(NEBOrmModel& record, const std::string& club);
    static Rows fetchDefaultsColumnValuesForTable(const std::string& table, const std::string& club);
    // nullopt for a blank table or club; a blank country means the login store's. Codes are bound as values.
    static std::optional<Rows> fetchDefaultsColumnValuesForTable(const std::string& table, const std::string& club,
                                                                 const std::string& country);
    static Rows fetchDefaultsValuesForTable(const std::string& table, const std::string& club,
                                            const std::string& column, const std::string& country);
};
