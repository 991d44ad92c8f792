/*
 * Works out which stores a user may work in, in two steps. The first query reads the user's
 * assignments valid today; the second loads the active stores of the user's country, narrowed to
 * the assigned codes unless an assignment covers all stores. A separate query gives the latest
 * dbupddate among a user's assignments.
 */
#include "records/Userstore.h"

#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/GlobalMethods.h"
#include "GeneralClasses/Globals.h"
#include "orm/NEBDbConnection.h"
#include "orm/NEBOrmSelectStatement.h"
#include "records/Iuser.h"
#include "records/RecordValues.h"
#include "records/Store.h"

NEB_RECORD_DEFINE(Userstore, [](NEBOrmClass& c) {
    c.setTable("userstore").setPrimaryKey({"iuser", "store"}).setAutoIncremented(false);
})

std::optional<std::vector<std::shared_ptr<Store>>> Userstore::fetchStores() {
    return fetchStoresForIuser(std::nullopt);
}

std::optional<std::vector<std::shared_ptr<Store>>> Userstore::fetchStoresForIuser(
    const std::optional<std::string>& iuser) {
    std::optional<std::string> code = iuser ? iuser : Globals::sharedSingletonInstance()->iuserCode();
    if (!code) return std::nullopt;
    // The start of today serves for both ends of the validity period. An assignment whose
    // tdateactive is today at midnight therefore still counts during the whole day, which the
    // current time would rule out.
    const std::string today = GlobalFormatters::dbDateTimeFormatter()->stringFromDate(
        GlobalMethods::getCalendar().startOfDay(ns::Date::now()));
    ns::Value rows = NEBDbConnection::classQuery(
        "select store from userstore where iuser = ? and fdateactive <= ? and tdateactive >= ? order by store",
        ns::Array{ns::Value(*code), ns::Value(today), ns::Value(today)}, nullptr, nullptr);
    // No valid assignment gives nullopt, whereas assignments that match no active store in the
    // country give an empty list.
    if (!rows.isArray() || rows.count() == 0) return std::nullopt;

    std::shared_ptr<Iuser> user = Iuser::cachedIuserWithCode(*code);
    const std::string country = user ? textOf(user->country()) : std::string();
    auto select = NEBOrmSelectStatement::initWithModel(&Store::staticOrmClass());
    // The country and active conditions hold for a "*" user too, so "all stores" means all active
    // ones of that country.
    select->whereOperatorValue("store.country", "=", ns::Value(country));
    select->whereOperatorValue("store.active", "=", ns::Value(1));
    // "*" sorts before every store code, so the first row tells whether the user may work in all stores.
    if (textOf(rows.at(0)["store"]) != "*") {
        ns::Array stores;
        for (const ns::Value& row : rows.array()) stores.push_back(row["store"]);
        select->whereOperatorValue("store.code", "IN", ns::Value(stores));
    }
    select->orderBy("store.descr");
    return select->query<Store>();
}

std::optional<std::string> Userstore::maxDbupddateStringForIuser(const std::string& iuser) {
    // max over no rows still returns one row, holding null, so the null check below is what
    // catches a user without assignments.
    ns::Value rows = NEBDbConnection::classQuery("select max(dbupddate) as maxDate from userstore where iuser = ?",
                                                 ns::Array{ns::Value(iuser)}, nullptr, nullptr);
    if (!rows.isArray() || rows.count() == 0 || rows.at(0)["maxDate"].isNull()) return std::nullopt;
    return rows.at(0)["maxDate"].stringValue();
}
