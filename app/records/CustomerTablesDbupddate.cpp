/*
 * Maps the row of server update times kept per customer and fetches it by customer code, taking
 * the column names from the header's column list so that the date formats follow that list.
 */
#include "records/CustomerTablesDbupddate.h"

#include "GeneralClasses/GlobalFormatters.h"
#include "orm/NEBOrmSelectStatement.h"

namespace {
// Turns each entry of the column list into its name as text, so a column added to the header gets
// its millisecond format without a change here.
#define CUSTOMER_TABLES_COLUMN_NAME(name, setter, type) #name,
constexpr const char* kColumnNames[] = {CUSTOMER_TABLES_DBUPDDATE_COLUMNS(CUSTOMER_TABLES_COLUMN_NAME)};
#undef CUSTOMER_TABLES_COLUMN_NAME
}  // namespace

NEB_RECORD_DEFINE(CustomerTablesDbupddate, [](NEBOrmClass& c) {
    c.setTable("customer_tables_dbupddate")
        .setPrimaryKey({"customer"})
        .setAutoIncremented(false)
        .setDateFormatterDictionary([] {
            NEBDateFormatterDictionary formatters;
            for (const char* column : kColumnNames)
                if (std::string_view(column) != "customer")
                    formatters[column] = GlobalFormatters::dbDateTimeMSecFormatter();
            return formatters;
        });
})

std::shared_ptr<CustomerTablesDbupddate> CustomerTablesDbupddate::getCustomerTableDbupddateForCustomer(
    const std::string& customer) {
    if (customer.empty()) return nullptr;
    auto select = NEBOrmSelectStatement::initWithModel(&staticOrmClass());
    select->whereOperatorValue("customer", "=", ns::Value(customer));
    select->limit(1);
    auto rows = select->query<CustomerTablesDbupddate>();
    return rows.empty() ? nullptr : rows.front();
}
