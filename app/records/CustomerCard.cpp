/*
 * Registers the loyalty card record and its log companion with the record layer and implements the
 * card's class operations. Lists of cards are built here as a select statement, while loading by
 * key and finding the newest change date are handed to AppRecordQueries. The cached read goes
 * through AppRecordCache and uses the same load by card number to fill a miss.
 */
#include "records/CustomerCard.h"

#include "orm/NEBOrmSelectStatement.h"
#include "records/AppRecordCache.h"
#include "records/AppRecordQueries.h"

NEB_RECORD_DEFINE(CustomerCard, [](NEBOrmClass& c) {
    c.setTable("customer_card")
        .setPrimaryKey({"cardnumber"})
        .setAutoIncremented(false)
        .setDataSource([] { return NEBOrmModel::getDatasourceName(); })
        .setLogModelClass("CustomerCardLog");
})
NEB_RECORD_DEFINE(CustomerCardLog, [](NEBOrmClass& c) {
    c.setTable("customer_card_log")
        .setPrimaryKey({"log_id"})
        .setAutoIncremented(true)
        .setNotNull({})
        .setEnableOriginalRecord(false)
        .setLogDeleteInsertOnUpdate(true);
})

std::optional<std::vector<std::shared_ptr<CustomerCard>>> CustomerCard::fetchCustomerCardsForCustomer(
    const std::optional<std::string>& customer, const std::string& club, bool activeOnly) {
    // A null customer gives no list at all, which callers can tell apart from the empty list of a
    // customer without cards.
    if (!customer) return std::nullopt;
    auto select = NEBOrmSelectStatement::initWithModel(&staticOrmClass());
    if (!customer->empty()) select->whereOperatorValue("customer", "=", ns::Value(*customer));
    if (!club.empty()) select->whereOperatorValue("club", "=", ns::Value(club), "AND");
    if (activeOnly) select->whereOperatorValue("active", "=", ns::Value(1), "AND");
    // The flag true sorts descending, so the card with the latest curdate comes first.
    select->orderBy("curdate", true);
    return select->query<CustomerCard>();
}

std::shared_ptr<CustomerCard> CustomerCard::initWithCardNumber(const std::string& cardnumber) {
    // An empty number is turned away before a query is made.
    if (cardnumber.empty()) return nullptr;
    return AppRecordQueries::loadByKey<CustomerCard>([&](CustomerCard& c) { c.setCardnumber(cardnumber); });
}

std::shared_ptr<CustomerCard> CustomerCard::cachedCustomerCardNumber(const std::string& cardnumber) {
    return AppRecordCache::lookup<CustomerCard>(cardnumber, [&] { return initWithCardNumber(cardnumber); });
}

std::optional<ns::Date> CustomerCard::getLastCustomerCardTranDbUpdDateForCustomer(const std::string& customer) {
    return AppRecordQueries::lastDbupddateForCustomer(staticOrmClass(), customer);
}

void CustomerCard::initWithDefaultValues() {
    setActive(1);
    prepareInsert();
}
