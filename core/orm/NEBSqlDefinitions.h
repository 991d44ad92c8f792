// Texts for column definitions: the DEFAULT clause of a value and the sized data types. Exported for table
// definitions written in code; free functions without state, thread-safe.
#pragma once

#include <cstddef>
#include <string>

#include "ns/Value.h"

// "DEFAULT NULL" for nil or the null object, "DEFAULT 12" for a number, "DEFAULT 'it''s'" for a string (each "'"
// doubled), "DEFAULT x'0aff'" for data, "DEFAULT '2024-03-05 14:30:00'" for a date (database date-time format).
// Raises NEBSqlException "Unable to set default value. '%@'" for any other value, and for a real number SQL
// cannot read back (NaN, infinity).
std::string NEBSqlDefaultValue(const ns::Value& value);

// "CHAR(n)", "CHARACTER(n)", "NCHAR(n)", "NATIVE CHARACTER(n)", "NVARCHAR(n)", "VARCHAR(n)",
// "VARYING CHARACTER(n)".
std::string NEBSqlDataTypeChar(std::size_t length);
std::string NEBSqlDataTypeCharacter(std::size_t length);
std::string NEBSqlDataTypeNChar(std::size_t length);
std::string NEBSqlDataTypeNativeCharacter(std::size_t length);
std::string NEBSqlDataTypeNVarChar(std::size_t length);
std::string NEBSqlDataTypeVarChar(std::size_t length);
std::string NEBSqlDataTypeVaryingCharacter(std::size_t length);
// "DECIMAL(precision, scale)".
std::string NEBSqlDataTypeDecimal(std::size_t precision, std::size_t scale);
