/*
 * Answers whether and how the current store keeps loyalty balances, and works out the points of a
 * document before and after it is finalized. The store's calc_loyal steers it all: it switches the
 * module on and picks between the balance per customer and the balance per store. Points of an
 * open document are summed in memory from its lines. For the stored balance,
 * customerLoyalsExecuteArrayForDt builds a list of SQL statements around a temporary table and
 * refreshCustomerLoyalForDt runs them; they depend on each other and must run in the order given,
 * on one connection.
 */
#include "records/CustomerLoyalMethods.h"

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string_view>

#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/Globals.h"
#include "ns/Date.h"
#include "orm/NEBDbConnection.h"
#include "orm/NEBSqlExpression.h"
#include "records/CustomerLoyal.h"
#include "records/Dt.h"
#include "records/Gt.h"
#include "records/Pt.h"
#include "records/PtLoyal.h"
#include "records/Store.h"

namespace {

// The current store's calc_loyal, 0 when it is empty or there is no current store on the device.
std::int64_t currentCalcLoyal(NEBDbConnection* connection) {
    const std::optional<std::string> code = Globals::sharedSingletonInstance()->storeCode();
    if (!code || code->empty()) return 0;
    const std::shared_ptr<Store> store =
        connection ? Store::getCachedStore(*code, connection) : Store::getCachedStore(*code);
    if (!store || store->calc_loyal().isNull()) return 0;
    return store->calc_loyal().integerValue();
}

// Without a club each row counts; with one, a row whose club is null or not text is left out.
bool ofClub(const ns::Value& rowClub, const std::optional<std::string>& club) {
    return !club || (rowClub.isString() && rowClub.string() == *club);
}

// The document's map as a number written in SQL; nullopt when the value is no whole number.
std::optional<std::string> mapNumber(const ns::Value& map) {
    if (map.isInteger()) return std::to_string(map.integerValue());
    if (map.isReal()) {
        const double value = map.doubleValue();
        // Doubles hold whole numbers exactly up to 2^53, about 9.007e15, so below this limit the
        // cast loses nothing: 12.0 becomes "12", while 12.5, NaN and infinity give nullopt.
        if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 9.0e15)
            return std::to_string(static_cast<std::int64_t>(value));
    }
    return std::nullopt;
}

std::string sqlLiteral(const std::string& text) { return NEBSqlExpression::prepareValue(ns::Value(text)); }

// The template with each "%@" replaced, in order, by the next piece (the pieces are the code's own table names,
// a number or literals made above, never outside text as it came).
std::string filled(std::string_view text, std::initializer_list<std::string_view> pieces) {
    std::string out;
    auto piece = pieces.begin();
    // "a %@ b %@" with the pieces x and y becomes "a x b y". The search goes on in the template
    // behind the marker, so a "%@" inside a piece is kept as text. When the pieces run out the
    // rest is copied with its markers, and surplus pieces are ignored, so the count and order of
    // the pieces must match the template.
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t mark = text.find("%@", at);
        if (mark == std::string_view::npos || piece == pieces.end()) {
            out.append(text.substr(at));
            break;
        }
        out.append(text.substr(at, mark - at)).append(*piece++);
        at = mark + 2;
    }
    return out;
}

}  // namespace

bool CustomerLoyalMethods::isCustomerLoyalModuleActiveUsingDbConnection(NEBDbConnection* connection) {
    return currentCalcLoyal(connection) != 0;
}

bool CustomerLoyalMethods::isCustomerLoyalModuleActive() { return currentCalcLoyal(nullptr) != 0; }

// Only the value 3 selects the per-store table; other nonzero values leave the module active with
// one balance per club and customer.
bool CustomerLoyalMethods::isCustomerLoyalPerStore() { return currentCalcLoyal(nullptr) == 3; }

// Returns the stored balance or a new one with zero points that is not saved here. The fetch sees
// only the current user's clubs, so a zero balance also comes back for a club the user does not
// have. In per-store mode the object is a CustomerLoyalPerStore behind the base pointer.
std::shared_ptr<CustomerLoyal> CustomerLoyalMethods::getCustomerLoyalForCustomer(const std::string& customer,
                                                                                 const std::string& club) {
    std::shared_ptr<CustomerLoyal> balance;
    if (isCustomerLoyalPerStore()) {
        auto rows = CustomerLoyalPerStore::fetchCustomerLoyalForCustomer(customer, club);
        if (!rows.empty() && rows.front()) return rows.front();
        balance = std::make_shared<CustomerLoyalPerStore>();
    } else {
        auto rows = CustomerLoyal::fetchCustomerLoyalForCustomer(customer, club);
        if (!rows.empty() && rows.front()) return rows.front();
        balance = std::make_shared<CustomerLoyal>();
    }
    // The call is virtual, so a per-store balance also gets the current store here; the customer
    // and club complete the key.
    balance->initWithDefaultValues();
    balance->setCustomer(customer);
    balance->setClub(club);
    return balance;
}

double CustomerLoyalMethods::getNotFinalizedLoyalForDt(const std::shared_ptr<Dt>& dt,
                                                       const std::vector<std::shared_ptr<Pt>>& lines,
                                                       const std::optional<std::string>& club) {
    // A finalized document counts as 0 here. An open one with points 10 and 5 in GOLD and 3 in
    // SILVER gives 15 for GOLD and 18 without a club.
    if (!dt || dt->isFinalized() || lines.empty()) return 0;
    double total = 0;
    for (const std::shared_ptr<Pt>& line : lines) {
        if (!line) continue;
        for (const auto& row : line->ptLoyalArray())
            if (row && ofClub(row->club(), club)) total += row->loyal().doubleValue();
    }
    return total;
}

double CustomerLoyalMethods::getNotFinalizedLoyalExchangeForDt(const std::shared_ptr<Dt>& dt,
                                                               const std::vector<std::shared_ptr<Gt>>& lines,
                                                               const std::optional<std::string>& club) {
    if (!dt || dt->isFinalized() || lines.empty()) return 0;
    double total = 0;
    // Here the line itself carries the club and the points, whereas a Pt line holds a row for each
    // of its entries in ptLoyalArray().
    for (const std::shared_ptr<Gt>& line : lines)
        if (line && ofClub(line->valueForKey("club"), club)) total += line->loyal().doubleValue();
    return total;
}

std::optional<std::vector<std::string>> CustomerLoyalMethods::customerLoyalsExecuteArrayForDt(
    const std::shared_ptr<Dt>& dt) {
    // Nullopt means there is nothing to run: no document, one whose points are not to be
    // calculated, or a map that cannot be written as a whole number.
    if (!dt || !Dt::shouldCalculateLoyalsForDt(dt.get())) return std::nullopt;
    const std::optional<std::string> map = mapNumber(dt->map());
    if (!map) return std::nullopt;
    // A pda that is not text becomes an empty literal, so the SQL stays well formed.
    const std::string pda = sqlLiteral(dt->pda().isString() ? dt->pda().string() : std::string());
    const std::string now = sqlLiteral(GlobalFormatters::dbDateTimeFormatter()->stringFromDate(ns::Date::now()));
    const bool perStore = isCustomerLoyalPerStore();
    // The object's type decides the source tables: a DtTemp has its header and lines in the _temp
    // tables.
    const bool temporary = dynamic_cast<const DtTemp*>(dt.get()) != nullptr;
    const std::string headers = temporary ? "dt_temp" : "dt";
    const std::string loyalLines = temporary ? "pt_loyal_temp" : "pt_loyal";
    const std::string exchangeLines = temporary ? "gt_temp" : "gt";
    const std::string balances = perStore ? "customer_loyal_per_store" : "customer_loyal";
    // The comma belongs to the piece, so when it is empty the column lists still read correctly
    // from club onwards.
    const std::string storeColumn = perStore ? "store," : "";

    // Example: the server's balance is 100, the document earns 15 and another unsent document
    // earned 10. The first insert writes 115, the second adds a row of 10, and the final insert
    // sums them to 125. The stored balance is taken with max because the join repeats it on each
    // line of the document; a sum over three lines would count 300.
    std::vector<std::string> statements;
    // The create below keeps an existing table, so rows left by an interrupted run would be added
    // again without this drop.
    statements.push_back(" drop table if  exists tmp_customer_loyal");
    // The table has no key, since the second insert may add another row for the same store, club
    // and customer. That insert leaves dbupddate and local_data out, so both must accept null,
    // while its upddate is found because the exists condition tests the same rows.
    statements.push_back(
        "CREATE  TEMPORARY TABLE if not exists tmp_customer_loyal ( \n"
        "store VARCHAR (50) NOT NULL,\n"
        "club VARCHAR (10) NOT NULL,\n"
        "customer VARCHAR (50) NOT NULL,\n"
        "loyal INTEGER NOT NULL,\n"
        "loyal_exchange INTEGER NOT NULL,\n"
        "upddate DATETIME NOT NULL,\n"
        "dbupddate DATETIME NULL,\n"
        "local_data INTEGER NULL\n"
        ")");
    // The document's points and exchanged points (a cancelled one counts negative) on top of the stored balance.
    statements.push_back(filled(
        "insert into tmp_customer_loyal \n"
        "select cust_loyal_temp.store,cust_loyal_temp.club,cust_loyal_temp.customer, \n"
        "sum(cust_loyal_temp.loyal) + ifnull(max(customer_loyal.loyal),0) as loyal, \n"
        "sum(cust_loyal_temp.loyal_exchange) + ifnull(max(customer_loyal.loyal_exchange),0) as loyal_exchange, \n"
        "%@ as upddate,\n"
        "max(customer_loyal.dbupddate) as dbupdate ,\n"
        "ifnull(max(customer_loyal.local_data),0) as local_data \n"
        "from \n"
        "(select dt_alias.store,pt_loyal_alias.club,dt_alias.customer,(case when ifnull(dt_alias.canceled,0) = 1 then "
        "-1 else 1 end) * pt_loyal_alias.loyal as loyal,0 as loyal_exchange \n"
        " from %@ as dt_alias \n"
        " inner join %@ as pt_loyal_alias on pt_loyal_alias.map = dt_alias.map and pt_loyal_alias.pda = dt_alias.pda \n"
        " where dt_alias.map = %@ and dt_alias.pda = %@ \n"
        " union all \n"
        "select gt_alias.store,gt_alias.club,gt_alias.customer,0 as loyal,(case when ifnull(gt_alias.canceled,0) = 1 "
        "then -1 else 1 end) * gt_alias.loyal as loyal_exchange \n"
        "from %@ as gt_alias \n"
        "where gt_alias.map = %@ and gt_alias.pda = %@ \n"
        ") as cust_loyal_temp \n"
        " left join %@ as customer_loyal on customer_loyal.club = cust_loyal_temp.club and customer_loyal.customer = "
        "cust_loyal_temp.customer %@ \n"
        "group by cust_loyal_temp.store,cust_loyal_temp.club,cust_loyal_temp.customer",
        {now, headers, loyalLines, *map, pda, exchangeLines, *map, pda, balances,
         perStore ? " and customer_loyal.store = cust_loyal_temp.store" : ""}));
    // A balance that came from the server does not hold the points of the documents and exchanges not sent yet:
    // they are added, the document itself excepted (its points are in the row above).
    statements.push_back(filled(
        "insert into tmp_customer_loyal (store,club,customer,loyal,loyal_exchange,upddate) \n"
        "select unsent.store,unsent.club,unsent.customer,sum(unsent.loyal),sum(unsent.loyal_exchange), \n"
        "(select max(work.upddate) from tmp_customer_loyal as work where work.store = unsent.store and work.club = "
        "unsent.club and work.customer = unsent.customer and work.local_data = 0) \n"
        "from \n"
        "(select dt.store as store,pt_loyal_log.club as club,dt.customer as customer,pt_loyal_log.loyal as loyal,0 as "
        "loyal_exchange \n"
        " from pt_loyal_log inner join dt on dt.map = pt_loyal_log.map and dt.pda = pt_loyal_log.pda \n"
        " where pt_loyal_log.log_transfer = 0 and pt_loyal_log.log_action = 'INSERT' \n"
        " and not (pt_loyal_log.map = %@ and pt_loyal_log.pda = %@) \n"
        " union all \n"
        "select gt_log.store,gt_log.club,gt_log.customer,0 as loyal,gt_log.loyal as loyal_exchange \n"
        " from gt_log \n"
        " where gt_log.log_transfer = 0 and gt_log.log_action = 'INSERT' \n"
        " and not (gt_log.map = %@ and gt_log.pda = %@) \n"
        ") as unsent \n"
        "where exists (select 1 from tmp_customer_loyal as work where work.store = unsent.store and work.club = "
        "unsent.club and work.customer = unsent.customer and work.local_data = 0) \n"
        "group by unsent.store,unsent.club,unsent.customer",
        {*map, pda, *map, pda}));
    // Removes just the balances that have a replacement in the temporary table. It must come after
    // the inserts above, which still read the old balance, and before the insert below, which
    // writes the same keys again.
    statements.push_back(
        filled("delete from %@ \n"
               "    where exists \n"
               "    (select 1 from tmp_customer_loyal \n"
               "     where tmp_customer_loyal.club = %@.club \n"
               "     and tmp_customer_loyal.customer = %@.customer \n"
               " %@) ",
               {balances, balances, balances,
                perStore ? "and tmp_customer_loyal.store = customer_loyal_per_store.store" : ""}));
    // Merges the rows of a key into one balance. The written local_data of 1 records that unsent
    // points are already included: the next document then finds no row with local_data 0 and adds
    // only its own points, so 125 plus 5 becomes 130 and the earlier 10 is not counted twice. The
    // store column must appear in all three places or in none, to keep columns, values and
    // grouping in step.
    statements.push_back(
        filled("insert into %@ (%@ club,customer,loyal,loyal_exchange,upddate,dbupddate,local_data) \n"
               "select %@ club,customer,sum(loyal),sum(loyal_exchange),max(upddate),max(dbupddate),1 \n"
               "from tmp_customer_loyal \n"
               "group by %@ club,customer",
               {balances, storeColumn, storeColumn, storeColumn}));
    statements.push_back(" drop table if  exists tmp_customer_loyal");
    return statements;
}

bool CustomerLoyalMethods::refreshCustomerLoyalForDt(const std::shared_ptr<Dt>& dt, ns::Error* error) {
    // Cleared first, so that a false for a document with nothing to run does not leave an earlier
    // error standing.
    if (error) *error = ns::Error();
    const std::optional<std::vector<std::string>> statements = customerLoyalsExecuteArrayForDt(dt);
    if (!statements || statements->empty()) return false;
    // The whole list is handed over in one call because a temporary table is visible only to the
    // connection that created it.
    return NEBDbConnection::executeStatementsFromArray(*statements, error);
}
