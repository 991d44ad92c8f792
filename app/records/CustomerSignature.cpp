/*
 * Maps the single signature row of a customer and its log table, loads that row by customer code,
 * and prepares a new record whose signing fields are still blank.
 */
#include "records/CustomerSignature.h"

#include "records/AppRecordQueries.h"

NEB_RECORD_DEFINE(CustomerSignature, [](NEBOrmClass& c) {
    c.setTable("customer_signature")
        .setPrimaryKey({"customer"})
        .setAutoIncremented(false)
        .setLogModelClass("CustomerSignatureLog")
        .setEnableOriginalRecord(true);
})
NEB_RECORD_DEFINE(CustomerSignatureLog, [](NEBOrmClass& c) {
    c.setTable("customer_signature_log")
        .setPrimaryKey({"log_id"})
        .setAutoIncremented(true)
        .setNotNull({})
        .setEnableOriginalRecord(false);
})

std::shared_ptr<CustomerSignature> CustomerSignature::initWithCustomer(const std::string& customer) {
    if (customer.empty()) return nullptr;
    return AppRecordQueries::loadByKey<CustomerSignature>([&](CustomerSignature& c) { c.setCustomer(customer); });
}

std::optional<ns::Date> CustomerSignature::getLastCustomerSignatureDbUpdDateForCustomer(const std::string& customer) {
    return AppRecordQueries::lastDbupddateForCustomer(staticOrmClass(), customer);
}

void CustomerSignature::initWithDefaultValues() {
    // The stamps go first so that a curdate set by them is cleared again below; in the reverse
    // order an unsigned record could already carry a date.
    prepareInsert();
    setSignature(ns::Value());
    setCurdate(ns::Value());
}
