#include "records/AppRecordQueries.h"

#include "orm/NEBOrmSelectStatement.h"

std::optional<ns::Date> AppRecordQueries::lastDbupddateForCustomer(const NEBOrmClass& cls,
                                                                   const std::string& customer) {
    auto select = NEBOrmSelectStatement::initWithModel(&cls);
    select->whereOperatorValue("customer", "=", ns::Value(customer));
    select->orderBy("dbupddate", true);
    select->limit(1);
    auto rows = select->query();
    if (rows.empty()) return std::nullopt;
    ns::Value date = rows.front()->valueForKey("dbupddate");
    if (!date.isDate()) return std::nullopt;
    return date.dateValue();
}
