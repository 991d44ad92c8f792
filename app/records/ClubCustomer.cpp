/*
 * Registers the membership record and its log record with the ORM, then answers queries on
 * memberships by customer or by the full key. Reads of several rows build a select on the class's
 * own ORM description, while the single lookup and the last update date go through
 * AppRecordQueries.
 */
#include "records/ClubCustomer.h"

#include "orm/NEBOrmSelectStatement.h"
#include "records/AppRecordQueries.h"

// The log class is named by text, so renaming ClubCustomerLog means changing it here too.
NEB_RECORD_DEFINE(ClubCustomer, [](NEBOrmClass& c) {
    c.setTable("club_customer")
        .setPrimaryKey({"club", "customer"})
        .setAutoIncremented(false)
        .setDataSource([] { return NEBOrmModel::getDatasourceName(); })
        .setLogModelClass("ClubCustomerLog")
        .setColumnNamesThatShouldBeInDescription({"club", "customer", "active"});
})
NEB_RECORD_DEFINE(ClubCustomerLog, [](NEBOrmClass& c) {
    // A generated log_id is the key here, so one club and customer pair can have many log rows.
    c.setTable("club_customer_log")
        .setPrimaryKey({"log_id"})
        .setAutoIncremented(true)
        .setNotNull({})
        .setLogModelClass("")
        .setEnableOriginalRecord(false)
        .setLogDeleteInsertOnUpdate(true);
})

std::vector<std::shared_ptr<ClubCustomer>> ClubCustomer::fetchClubCustomersForCustomer(const std::string& customer) {
    auto select = NEBOrmSelectStatement::initWithModel(&staticOrmClass());
    select->whereOperatorValue("customer", "=", ns::Value(customer));
    select->whereOperatorValue("active", "=", ns::Value(1), "AND");
    select->orderBy("curdate");
    // Club breaks ties: two memberships with the same curdate come back in club order, so repeated
    // reads agree.
    select->orderBy("club");
    return select->query<ClubCustomer>();
}

std::optional<ns::Date> ClubCustomer::getLastClubCustomerTranDbUpdDateForCustomer(const std::string& customer) {
    return AppRecordQueries::lastDbupddateForCustomer(staticOrmClass(), customer);
}

std::shared_ptr<ClubCustomer> ClubCustomer::initWithCustomer(const std::string& customer, const std::string& club) {
    // The key is the pair, so both customer and club must be filled in; either one alone can match
    // several rows.
    return AppRecordQueries::loadByKey<ClubCustomer>([&](ClubCustomer& c) {
        c.setCustomer(customer);
        c.setClub(club);
        c.setActive(1);
    });
}

void ClubCustomer::initWithDefaultValues() {
    setActive(1);
    prepareInsert();
}
