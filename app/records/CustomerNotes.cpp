/*
 * Stores and reads the staff's notes about a customer and maps their log table beside the main
 * one. A new note takes its number from newMapForDevice, which weighs the key date against the
 * greatest number stored for the device, because map and pda together form the key. Reading goes
 * through the select builder and passes over cancelled notes, which remain in the table as rows
 * with a flag.
 */
#include "records/CustomerNotes.h"

#include "GeneralClasses/GlobalMethods.h"
#include "GeneralClasses/Globals.h"
#include "orm/NEBDbConnection.h"
#include "orm/NEBOrmSelectStatement.h"
#include "records/AppRecordQueries.h"

NEB_RECORD_DEFINE(CustomerNotes, [](NEBOrmClass& c) {
    c.setTable("customer_notes")
        .setPrimaryKey({"map", "pda"})
        .setAutoIncremented(false)
        .setDataSource([] { return NEBOrmModel::getDatasourceName(); })
        .setLogModelClass("CustomerNotesLog");
})
NEB_RECORD_DEFINE(CustomerNotesLog, [](NEBOrmClass& c) {
    c.setTable("customer_notes_log")
        .setPrimaryKey({"log_id"})
        .setAutoIncremented(true)
        .setNotNull({})
        .setEnableOriginalRecord(false)
        .setLogDeleteInsertOnUpdate(true);
})

std::optional<std::vector<std::shared_ptr<CustomerNotes>>> CustomerNotes::fetchNotesForCustomerCode(
    const std::optional<std::string>& customer) {
    if (!customer) return std::nullopt;
    auto select = NEBOrmSelectStatement::initWithModel(&staticOrmClass());
    select->whereOperatorValue("customer", "=", ns::Value(*customer));
    select->whereOperatorValue("canceled", "=", ns::Value(0), "AND");
    select->orderBy("curdate", true);
    return select->query<CustomerNotes>();
}

std::optional<ns::Date> CustomerNotes::getLastCustomerNotesDbUpdDateForCustomer(const std::string& customer) {
    return AppRecordQueries::lastDbupddateForCustomer(staticOrmClass(), customer);
}

std::int64_t CustomerNotes::newMapForDevice(const std::string& pda) {
    std::int64_t key = GlobalMethods::keydate();
    // The key date only knows the keys this installation issued; the table may hold notes of this device from
    // before (a restored database, a clock set back): the key goes above the greatest of them.
    ns::Value rows = NEBDbConnection::classQuery("SELECT max(map) AS m FROM customer_notes WHERE pda = ?",
                                                 ns::Array{ns::Value(pda)}, nullptr, nullptr);
    // max() over no rows still yields one row, holding null, so the number test below is what
    // leaves the key date alone for a device without notes.
    if (rows.isArray() && rows.count() > 0) {
        const ns::Value& greatest = rows.at(0)["m"];
        // An equal number is a clash too: with key date 500, a greatest map of 500 gives 501 and
        // one of 620 gives 621, while 499 leaves 500.
        if (greatest.isNumber() && greatest.integerValue() >= key) key = greatest.integerValue() + 1;
    }
    return key;
}

void CustomerNotes::initWithDefaultValues() {
    setMap(newMapForDevice(Globals::sharedSingletonInstance()->pda()));
    setCanceled(0);
    prepareInsert();
}
