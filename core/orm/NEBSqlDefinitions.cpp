/*
 * Turns values and sizes into the text pieces of a column definition, with value literals written
 * by NEBSqlExpression so that defaults and statements agree.
 */
#include "orm/NEBSqlDefinitions.h"

#include <cmath>

#include "ns/Format.h"
#include "orm/NEBException.h"
#include "orm/NEBSqlExpression.h"

std::string NEBSqlDefaultValue(const ns::Value& value) {
    if (value.isNull()) return "DEFAULT NULL";
    // This list is narrower than what prepareValue accepts: an array or an SQL expression object
    // would get a text there, but is refused here as a default.
    const bool literal = value.isString() || value.isData() || value.isDate() ||
                         (value.isNumber() && std::isfinite(value.doubleValue()));
    if (!literal) throw NEBSqlException(ns::format("Unable to set default value. '%@'", value));
    // The same literals a statement writes: quoted text, x'hex' data, dates in the database date-time format.
    return "DEFAULT " + NEBSqlExpression::prepareValue(value);
}

std::string NEBSqlDataTypeChar(std::size_t length) { return ns::format("CHAR(%lu)", length); }
std::string NEBSqlDataTypeCharacter(std::size_t length) { return ns::format("CHARACTER(%lu)", length); }
std::string NEBSqlDataTypeNChar(std::size_t length) { return ns::format("NCHAR(%lu)", length); }
std::string NEBSqlDataTypeNativeCharacter(std::size_t length) { return ns::format("NATIVE CHARACTER(%lu)", length); }
std::string NEBSqlDataTypeNVarChar(std::size_t length) { return ns::format("NVARCHAR(%lu)", length); }
std::string NEBSqlDataTypeVarChar(std::size_t length) { return ns::format("VARCHAR(%lu)", length); }
std::string NEBSqlDataTypeVaryingCharacter(std::size_t length) { return ns::format("VARYING CHARACTER(%lu)", length); }
// Precision 10 and scale 2 give "DECIMAL(10, 2)"; the two numbers are not compared with each
// other.
std::string NEBSqlDataTypeDecimal(std::size_t precision, std::size_t scale) {
    return ns::format("DECIMAL(%lu, %lu)", precision, scale);
}
