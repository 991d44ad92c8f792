// The record classes of the record-layer tests, declared the way the system's record classes are, and the schema
// of their tables.
//
//   Shop           a text key; a change log (ShopLog), language descriptions (ShopLangDescr), the stamp columns,
//                  and one model-only field (manager)
//   Ticket         a key assigned by the database ("pk"), with a change log (TicketLog); belongs to a shop
//   StockLevel     a two-column key, no change log
//   Visit          keeps the previous snapshot (enableLastRecord)
#pragma once

#include <map>
#include <string>
#include <vector>

#include "orm/NEBOrmModel.h"

#define SHOP_COLUMNS(X)                \
    X(code, setCode, NSString)         \
    X(descr, setDescr, NSString)       \
    X(city, setCity, NSString)         \
    X(active, setActive, NSNumber)     \
    X(opened, setOpened, NSDate)       \
    X(dbupddate, setDbupddate, NSDate) \
    X(curdate, setCurdate, NSDate)     \
    X(pda, setPda, NSString)           \
    X(store, setStore, NSString)       \
    X(iuser, setIuser, NSString)       \
    X(upddate, setUpddate, NSDate)     \
    X(upduser, setUpduser, NSString)   \
    X(manager, setManager, NSString)

class Shop : public NEBOrmModel {
    NEB_RECORD(Shop, NEBOrmModel, SHOP_COLUMNS)
};

class ShopLog : public Shop {
    NEB_RECORD(ShopLog, Shop, NEB_LOG_COLUMNS)
};

#define SHOP_LANG_DESCR_COLUMNS(X)     \
    X(code, setCode, NSString)         \
    X(language, setLanguage, NSString) \
    X(descr, setDescr, NSString)

class ShopLangDescr : public NEBOrmModel {
    NEB_RECORD(ShopLangDescr, NEBOrmModel, SHOP_LANG_DESCR_COLUMNS)
};

#define TICKET_COLUMNS(X)                 \
    X(pk, setPk, NSNumber)                \
    X(shop, setShop, NSString)            \
    X(title, setTitle, NSString)          \
    X(amount, setAmount, NSDecimalNumber) \
    X(dbupddate, setDbupddate, NSDate)

class Ticket : public NEBOrmModel {
    NEB_RECORD(Ticket, NEBOrmModel, TICKET_COLUMNS)
};

class TicketLog : public Ticket {
    NEB_RECORD(TicketLog, Ticket, NEB_LOG_COLUMNS)
};

#define STOCK_LEVEL_COLUMNS(X) \
    X(shop, setShop, NSString) \
    X(item, setItem, NSString) \
    X(qty, setQty, NSNumber)

class StockLevel : public NEBOrmModel {
    NEB_RECORD(StockLevel, NEBOrmModel, STOCK_LEVEL_COLUMNS)
};

#define VISIT_COLUMNS(X)   \
    X(id, setId, NSNumber) \
    X(note, setNote, NSString)

class Visit : public NEBOrmModel {
    NEB_RECORD(Visit, NEBOrmModel, VISIT_COLUMNS)
};

namespace recordtest {

// The tables of the classes above, as the database upgrade scripts would create them.
inline const char* const kSchema =
    "CREATE TABLE shop (code VARCHAR(20) PRIMARY KEY, descr VARCHAR(50), city VARCHAR(50), active INTEGER, "
    "opened DATETIME, dbupddate DATETIME, curdate DATETIME, pda VARCHAR(40), store VARCHAR(20), iuser VARCHAR(20), "
    "upddate DATETIME, upduser VARCHAR(20));"
    "CREATE TABLE shop_log (log_id INTEGER PRIMARY KEY AUTOINCREMENT, log_action VARCHAR(10), log_date DATETIME, "
    "log_transfer INTEGER DEFAULT 0, log_transfer_date DATETIME, log_transfer2 INTEGER DEFAULT 0, "
    "log_transfer2_date DATETIME, code VARCHAR(20), descr VARCHAR(50), city VARCHAR(50), active INTEGER, "
    "opened DATETIME, dbupddate DATETIME, curdate DATETIME, pda VARCHAR(40), store VARCHAR(20), iuser VARCHAR(20), "
    "upddate DATETIME, upduser VARCHAR(20));"
    "CREATE TABLE shop_lang_descr (code VARCHAR(20), language VARCHAR(5), descr VARCHAR(50), "
    "PRIMARY KEY (code, language));"
    "CREATE TABLE ticket (pk INTEGER PRIMARY KEY AUTOINCREMENT, shop VARCHAR(20), title VARCHAR(50), "
    "amount DECIMAL(10,2), dbupddate DATETIME);"
    "CREATE TABLE ticket_log (log_id INTEGER PRIMARY KEY AUTOINCREMENT, log_action VARCHAR(10), log_date DATETIME, "
    "log_transfer INTEGER DEFAULT 0, log_transfer_date DATETIME, log_transfer2 INTEGER DEFAULT 0, "
    "log_transfer2_date DATETIME, pk INTEGER, shop VARCHAR(20), title VARCHAR(50), amount DECIMAL(10,2), "
    "dbupddate DATETIME);"
    "CREATE TABLE stock_level (shop VARCHAR(20), item VARCHAR(20), qty INTEGER, PRIMARY KEY (shop, item));"
    "CREATE TABLE visit (id INTEGER PRIMARY KEY, note TEXT);";

// Points the main bundle at a copy of the database fixture bundle and creates the main database, encrypted with
// the bundle's key, with the schema above and the extra statements.
void createRecordDatabase(const std::string& extraSql = {});

// The rows of a query on the main database, read past the record layer: column -> value as text, "NULL" for NULL.
using RawRow = std::map<std::string, std::string>;
std::vector<RawRow> rawRows(const std::string& sql);
// The count of rows of a table (or "table WHERE ...").
long long rawCount(const std::string& table);

}  // namespace recordtest
