/*
 * Binds four record classes to their tables and builds the SQLite database that holds them. The
 * two keyed records each name the class that takes their change log, and the two log tables begin
 * with the same shared columns. createFormDatabase has to run before a test saves or counts,
 * because countRows opens the same file with the same key and needs the tables to be there.
 */
#include "EditFormTestRecords.h"

#include "DbTestSupport.h"

NEB_RECORD_DEFINE(FormCustomer, [](NEBOrmClass& c) {
    c.setTable("form_customer")
        .setPrimaryKey({"code"})
        .setAutoIncremented(false)
        .setNotNull({"name"})
        .setLogModelClass("FormCustomerLog");
})
NEB_RECORD_DEFINE(FormCustomerLog, [](NEBOrmClass& c) {
    c.setTable("form_customer_log").setPrimaryKey({"log_id"}).setAutoIncremented(true);
})
NEB_RECORD_DEFINE(FormContact, [](NEBOrmClass& c) {
    c.setTable("form_contact").setPrimaryKey({"code"}).setAutoIncremented(false).setLogModelClass("FormContactLog");
})
NEB_RECORD_DEFINE(FormContactLog, [](NEBOrmClass& c) {
    c.setTable("form_contact_log").setPrimaryKey({"log_id"}).setAutoIncremented(true);
})

namespace editformtest {

namespace {

// Ends in a comma because the record's own columns follow directly in both log tables.
constexpr const char* kLogColumns =
    "log_id INTEGER PRIMARY KEY AUTOINCREMENT, log_action VARCHAR(10), log_date DATETIME, "
    "log_transfer INTEGER DEFAULT 0, log_transfer_date DATETIME, log_transfer2 INTEGER DEFAULT 0, "
    "log_transfer2_date DATETIME, ";

std::string schema() {
    // The std::string around the first literal makes the + operators join text; two character
    // pointers could not be added.
    return std::string(
               "CREATE TABLE form_customer (code VARCHAR(20) PRIMARY KEY, name VARCHAR(50), city VARCHAR(50), "
               "phone VARCHAR(20));"
               "CREATE TABLE form_customer_log (") +
           kLogColumns +
           "code VARCHAR(20), name VARCHAR(50), city VARCHAR(50), phone VARCHAR(20), email VARCHAR(60), "
           "notes VARCHAR(200));"
           "CREATE TABLE form_contact (code VARCHAR(20) PRIMARY KEY, customer VARCHAR(20), phone VARCHAR(20));"
           "CREATE TABLE form_contact_log (" +
           kLogColumns +
           "code VARCHAR(20), customer VARCHAR(20), phone VARCHAR(20));"
           "CREATE TRIGGER form_contact_refused BEFORE INSERT ON form_contact WHEN NEW.phone = 'refused' "
           "BEGIN SELECT RAISE(ABORT, 'phone refused'); END;";
}

}  // namespace

void createFormDatabase(const std::string& extraSql) {
    dbtest::useDatabaseBundle();
    // The extra statements come last, so they can already refer to the tables and the trigger.
    dbtest::createDatabase(dbtest::libraryFile(dbtest::kMainFile), NEBDbConnection::databaseKey(), schema() + extraSql);
}

long long countRows(const std::string& table, const std::string& where) {
    // The condition is pasted in without the word WHERE, as in "customer = 'C1'".
    const auto result = dbtest::raw(dbtest::libraryFile(dbtest::kMainFile), NEBDbConnection::databaseKey(),
                                    "SELECT COUNT(*) FROM " + table + (where.empty() ? "" : " WHERE " + where));
    // COUNT(*) gives one row even for an empty table, so 0 means no match and -1 means the query
    // returned no row.
    return result.rows.empty() ? -1 : std::stoll(result.rows.front().front());
}

}  // namespace editformtest
