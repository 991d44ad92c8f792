#include "RecordTestRecords.h"

#include "DbTestSupport.h"

// A text key is never assigned by the database: say so, since a one-column key counts as assigned by default.
NEB_RECORD_DEFINE(Shop, [](NEBOrmClass& c) {
    c.setTable("shop")
        .setPrimaryKey({"code"})
        .setAutoIncremented(false)
        .setLogModelClass("ShopLog")
        .setLangDescrModelClass("ShopLangDescr")
        .setColumnsThatExistInModelButNotInDatabase({"manager"});
})
// The log class inherits Shop's hooks: it names its own table, key and auto-increment, and the columns every log
// row carries besides the key.
NEB_RECORD_DEFINE(ShopLog, [](NEBOrmClass& c) {
    c.setTable("shop_log").setPrimaryKey({"log_id"}).setAutoIncremented(true).setNotNull({"store"});
})
NEB_RECORD_DEFINE(ShopLangDescr, [](NEBOrmClass& c) {
    c.setTable("shop_lang_descr").setPrimaryKey({"code", "language"});
})

NEB_RECORD_DEFINE(Ticket, [](NEBOrmClass& c) { c.setTable("ticket").setLogModelClass("TicketLog"); })
NEB_RECORD_DEFINE(TicketLog,
                  [](NEBOrmClass& c) { c.setTable("ticket_log").setPrimaryKey({"log_id"}).setNotNull({"shop"}); })

NEB_RECORD_DEFINE(StockLevel, [](NEBOrmClass& c) { c.setTable("stock_level").setPrimaryKey({"shop", "item"}); })

NEB_RECORD_DEFINE(Visit, [](NEBOrmClass& c) { c.setTable("visit").setPrimaryKey({"id"}).setEnableLastRecord(true); })

namespace recordtest {

void createRecordDatabase(const std::string& extraSql) {
    dbtest::useDatabaseBundle();
    dbtest::createDatabase(dbtest::libraryFile(dbtest::kMainFile), NEBDbConnection::databaseKey(),
                           std::string(kSchema) + extraSql);
}

std::vector<RawRow> rawRows(const std::string& sql) {
    dbtest::RawResult result = dbtest::raw(dbtest::libraryFile(dbtest::kMainFile), NEBDbConnection::databaseKey(), sql);
    EXPECT_EQ(result.rc, SQLITE_OK) << result.message;
    return result.namedRows;
}

long long rawCount(const std::string& table) { return dbtest::rawCount(dbtest::libraryFile(dbtest::kMainFile), table); }

}  // namespace recordtest
