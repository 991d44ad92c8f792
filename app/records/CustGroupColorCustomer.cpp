#include "records/CustGroupColorCustomer.h"

#include "Categories/NSStringAdditions.h"
#include "orm/NEBOrmSelectStatement.h"
#include "records/AppRecordQueries.h"

NEB_RECORD_DEFINE(CustGroupColorCustomer, [](NEBOrmClass& c) {
    c.setTable("custgroupcolor_customer")
        .setPrimaryKey({"custgroupcolor", "club", "customer"})
        .setAutoIncremented(false)
        .setDataSource([] { return NEBOrmModel::getDatasourceName(); });
})
NEB_RECORD_DEFINE(CustGroupColor2Customer, [](NEBOrmClass& c) { c.setTable("custgroupcolor2_customer"); })

std::optional<CustGroupColorCustomer::Rows> CustGroupColorCustomer::fetchOf(const NEBOrmClass& cls,
                                                                            const std::string& customer,
                                                                            const std::optional<std::string>& club) {
    if (NSStringAdditions::isNullOrEmpty(ns::Value(customer))) return std::nullopt;
    if (club && NSStringAdditions::isNullOrEmpty(ns::Value(*club))) return std::nullopt;
    auto select = NEBOrmSelectStatement::initWithModel(&cls);
    select->whereOperatorValue("customer", "=", ns::Value(customer));
    if (club) {
        select->whereOperatorValue("club", "=", ns::Value(*club));
    } else {
        select->orderBy("club");
    }
    select->orderBy("custgroupcolor");
    return select->query<CustGroupColorCustomer>();
}

std::optional<ns::Date> CustGroupColorCustomer::getLastCustgroupColorCustomerDbUpdDateForCustomer(
    const std::string& customer) {
    return AppRecordQueries::lastDbupddateForCustomer(staticOrmClass(), customer);
}

std::optional<ns::Date> CustGroupColor2Customer::getLastCustgroupColorCustomerDbUpdDateForCustomer(
    const std::string& customer) {
    return AppRecordQueries::lastDbupddateForCustomer(staticOrmClass(), customer);
}
