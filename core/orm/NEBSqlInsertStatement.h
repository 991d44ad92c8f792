// NEBSqlInsertStatement: builds " INSERT INTO table (columns) VALUES (values);" from a table and column values.
//
// insert:into: is into(table); column:value: and column:value:withDateFormatter: are columnValue(column, value)
// and columnValue(column, value, dateFormatter). Identifiers and values are ns::Value as NEBSqlExpression
// describes them; a bad one raises NEBSqlException at once and adds nothing.
//
// Columns are kept in a map keyed by the prepared column name, so the statement lists them in the order of their
// names (byte order), not in the order of the calls; setting a column again keeps the last value.
//
// A plain object for one thread at a time.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "ns/Object.h"
#include "ns/Value.h"
#include "orm/NEBSqlExpression.h"
#include "orm/NEBSqlStatement.h"

class NEBSqlInsertStatement : public ns::Object, public NEBSqlStatement, public NEBSqlDataManipulationCommand {
public:
    NEBSqlInsertStatement() = default;

    // The table (an identifier); a later call replaces it.
    void into(const ns::Value& table);
    // Sets a column (an identifier) to a value; dates are written with `dateFormatter` (not retained), or in the
    // database date-time format when it is nullptr.
    void columnValue(const ns::Value& column, const ns::Value& value, const ns::DateFormatter* dateFormatter = nullptr);

    // " INSERT INTO table (a, b) VALUES (1, 'x');" with a leading blank, or " INSERT INTO table ;" without
    // columns ("(null)" stands for a table never set). Does not change the builder.
    std::string statement() const override;

private:
    std::optional<std::string> m_table;
    std::map<std::string, std::string> m_columns;  // prepared name -> prepared value
};
