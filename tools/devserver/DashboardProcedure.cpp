/*
 * Answers a dashboard request with one SQL query on the central database and turns each result row
 * into an answer row. The request's arguments become one positional parameter list, the source
 * type picks the query, and the small helpers shape its columns into joined fields. The SQL
 * fragments rely on the same numbering, ?1 store to ?5 club, so the order of that list and the
 * fragments must change together. Nothing is kept between calls.
 */
#include "DashboardProcedure.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <vector>

#include "CentralDatabase.h"
#include "ProcedureRegistry.h"
#include "ns/Strings.h"

namespace devserver {

// Named, so that the helpers stay apart from those of other files of a unity build.
namespace dashboardprocedure {

// The sale lines of the store's period by the logged-in users (?1 store, ?2 from, ?3 to, ?4 the users joined by
// ","), with the value of the retail price list's lines, as the device's own figures count them; `join` joins more
// tables to the item.
std::string saleLines(const std::string& join = {}) {
    // The text ends inside the WHERE clause, so a caller may append further AND conditions or a
    // GROUP BY, but no further join; those go in `join`, which must end with a blank. The commas
    // put around both sides of instr make a user match whole: "u1" is found in "u1,u2", while "u"
    // is not.
    return "FROM dt JOIN document ON document.code = dt.doccode AND document.type = 3 AND document.is_opposite = 0 "
           "JOIN pt ON pt.map = dt.map AND pt.pda = dt.pda JOIN item ON item.code = pt.item " +
           join +
           "JOIN itemtype ON itemtype.code = item.itemtype AND itemtype.vsales = 1 "
           "WHERE dt.canceled = 0 AND dt.store = ?1 AND dt.insdate BETWEEN ?2 AND ?3 "
           "AND instr(',' || ?4 || ',', ',' || dt.iuser || ',') > 0 ";
}
// The document type gives the sign: with exp_qty 1 and imp_qty 0 a line of 3 pieces counts as 3,
// with 0 and 1 as -3.
constexpr const char* kLineQty = "(document.exp_qty - document.imp_qty) * pt.qty";
// The value carries its sign in its own two columns, so it is not multiplied by the document's
// quantities.
constexpr const char* kLineValue = "(pt.exp_value - pt.imp_value)";
// Only the club's brands, when the club lists any (?5 the club, or NULL).
constexpr const char* kClubBrands =
    "AND (?5 IS NULL OR NOT EXISTS (SELECT 1 FROM club_per_brand WHERE club = ?5) "
    "OR item.brand IN (SELECT brand FROM club_per_brand WHERE club = ?5)) ";

// Anything but a string, a number or null included, becomes empty text.
std::string text(const ns::Value& value) { return value.isString() ? value.string() : std::string(); }

// The shortest text that reads back as the same double, independent of the locale: 2.5 gives
// "2.5". A null, such as a sum over nothing but nulls, gives "0".
std::string number(const ns::Value& value) {
    const double d = value.isNumber() ? value.doubleValue() : 0.0;
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, d);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

std::string number(double d) { return number(ns::Value(d)); }

// A field holds no separator of its own.
std::string field(const ns::Value& value) {
    // SQL NULL becomes "-", and "a[;]b" becomes "a;b", which keeps the value in one field when the
    // device splits the row.
    return ns::replacingOccurrences(value.isNull() ? std::string("-") : value.stringValue(), "[;]", ";",
                                    ns::CompareOptions::literal);
}

// Empty strings among the fields keep their place between separators, so the position of a later
// field does not move. The callers number the rows from 1.
ns::Value row(const std::vector<std::string>& fields, std::int64_t number) {
    ns::Dictionary d;
    d[ns::Value("Statement")] = ns::Value(ns::joined(fields, "[;]"));
    d[ns::Value("LogId")] = ns::Value(static_cast<long long>(number));
    d[ns::Value("InsDate")] = ns::Value::null();
    return ns::Value(std::move(d));
}

}  // namespace dashboardprocedure

void DashboardProcedure::registerIn(ProcedureRegistry& registry) {
    registry.add(kName, &DashboardProcedure::dashboard);
}

// A source type other than the three handled here runs no query and answers an empty array.
ns::Array DashboardProcedure::dashboard(CentralDatabase& database, const ProcedureCall& call) {
    using namespace dashboardprocedure;
    const std::string type = ns::lowercased(text(call.argument("sourcetype")));
    const std::string club = text(call.argument("club"));
    // The position in this list is the number in the SQL, from ?1 to ?5. A blank club is bound as
    // NULL, which makes the "?5 IS NULL OR" conditions true and so lifts the restriction to a
    // club.
    const std::vector<ns::Value> parameters{
        ns::Value(text(call.argument("store"))), ns::Value(text(call.argument("fdate"))),
        ns::Value(text(call.argument("tdate"))), ns::Value(text(call.argument("iuser_login"))),
        ns::isBlank(club) ? ns::Value::null() : ns::Value(club)};
    ns::Array out;
    std::int64_t n = 0;
    if (type == "sale") {
        static const char* const kCategories[] = {"cat1", "cat2", "cat3", "cat4"};
        std::string sql;
        // Each dimension is a SELECT of its own with the same six columns, so a sale line of 3
        // pieces adds 3 to one row of each of the five dimensions; totals must not be summed
        // across them. The column names come from the fixed list above, which is why they can be
        // joined into the SQL.
        for (std::size_t c = 0; c < std::size(kCategories); ++c) {
            const std::string column = kCategories[c];
            // The left join keeps items without a category, whose null code is answered as "-".
            // max() picks one description, as the grouping is by user and code alone. "cat1" reads
            // the itemcategory rows with groups 1, "cat2" those with 2.
            sql += "SELECT dt.iuser AS u, '" + column + "' AS dim, item." + column +
                   " AS code, max(itemcategory.descr) AS descr, sum(" + kLineQty + ") AS qty, sum(" + kLineValue +
                   ") AS value " +
                   saleLines("LEFT JOIN itemcategory ON itemcategory.groups = " + std::to_string(c + 1) +
                             " AND itemcategory.code = item." + column + " ") +
                   kClubBrands + "GROUP BY dt.iuser, item." + column + " UNION ALL ";
        }
        // This SELECT closes the chain, since the loop leaves a trailing UNION ALL. Its ORDER BY
        // applies to the whole union: user, dimension, code.
        sql +=
            std::string("SELECT dt.iuser AS u, 'brand' AS dim, item.brand AS code, max(brand.descr) AS descr, sum(") +
            kLineQty + ") AS qty, sum(" + kLineValue + ") AS value " +
            saleLines("LEFT JOIN brand ON brand.code = item.brand ") + kClubBrands +
            "GROUP BY dt.iuser, item.brand ORDER BY 1, 2, 3";
        for (const auto& r : database.query(sql, parameters).rows)
            out.push_back(row({field(r[0]), field(r[1]), field(r[2]), field(r[3]), number(r[4]), number(r[5])}, ++n));
    } else if (type == "customer") {
        // ?1 store, ?2 from, ?3 to, ?4 users, ?5 club: customers first registered in the store within the period,
        // once per top-level club, and the store's sales documents of the period to them.
        const std::string sql =
            "SELECT u, club, sum(fresh), sum(sold) FROM ("
            "SELECT customer.curuser AS u, club_customer.club AS club, 1 AS fresh, 0 AS sold FROM customer "
            "JOIN club_customer ON club_customer.customer = customer.code "
            "JOIN club ON club.code = club_customer.club AND club.club_parent IS NULL "
            "WHERE customer.initialstore = ?1 AND customer.curdate BETWEEN ?2 AND ?3 "
            "AND instr(',' || ?4 || ',', ',' || customer.curuser || ',') > 0 AND (?5 IS NULL OR club.code = ?5) "
            "UNION ALL "
            "SELECT customer.curuser, club_customer.club, 0, 1 FROM dt "
            "JOIN document ON document.code = dt.doccode AND document.type = 3 AND document.is_opposite = 0 "
            "JOIN customer ON customer.code = dt.customer AND customer.initialstore = dt.store "
            "AND customer.curdate BETWEEN ?2 AND ?3 "
            "JOIN club_customer ON club_customer.customer = customer.code "
            "JOIN club ON club.code = club_customer.club AND club.club_parent IS NULL "
            "WHERE dt.canceled = 0 AND dt.store = ?1 AND dt.insdate BETWEEN ?2 AND ?3 "
            "AND instr(',' || ?4 || ',', ',' || customer.curuser || ',') > 0 AND (?5 IS NULL OR club.code = ?5)"
            ") GROUP BY u, club ORDER BY u, club";
        // A new customer with three sales documents in the period adds 1 to the third column and 3
        // to the fourth, in each top-level club they belong to.
        for (const auto& r : database.query(sql, parameters).rows)
            out.push_back(row({field(r[0]), field(r[1]), number(r[2]), "", number(r[3]), ""}, ++n));
    } else if (type == "kpi") {
        // Per user: the documents, those with a known customer, the distinct known customers, quantity and value.
        std::vector<ns::Value> withAnonymous = parameters;
        // Only this query uses ?6, so the value goes into a copy and the other queries keep their
        // five parameters.
        withAnonymous.push_back(ns::Value(kDefaultCustomer));
        // The inner grouping by dt.map and dt.pda folds the lines of a document into one row, so
        // the outer count(1) counts documents and not lines. The anonymous customer becomes NULL
        // for the distinct count, which ignores nulls.
        const std::string sql =
            std::string(
                "SELECT u, count(1), sum(CASE WHEN customer = ?6 THEN 0 ELSE 1 END), "
                "count(DISTINCT CASE WHEN customer = ?6 THEN NULL ELSE customer END), sum(qty), sum(value) "
                "FROM (SELECT dt.iuser AS u, dt.customer AS customer, sum(") +
            kLineQty + ") AS qty, sum(" + kLineValue + ") AS value " + saleLines() + kClubBrands +
            "AND document.is_return = 0 GROUP BY dt.map, dt.pda) GROUP BY u ORDER BY u";
        for (const auto& r : database.query(sql, withAnonymous).rows) {
            // The two divisors are at least 1, so a user whose customers are all anonymous gives 0
            // and no division by zero. With 4 documents, 3 of them to 2 known customers, 10 pieces
            // and a value of 200, the row holds 2.5, 50, 75 and 1.5.
            const double documents = std::max(r[1].isNumber() ? r[1].doubleValue() : 0.0, 1.0);
            const double known = r[2].isNumber() ? r[2].doubleValue() : 0.0;
            const double distinct = std::max(r[3].isNumber() ? r[3].doubleValue() : 0.0, 1.0);
            const double qty = r[4].isNumber() ? r[4].doubleValue() : 0.0;
            const double value = r[5].isNumber() ? r[5].doubleValue() : 0.0;
            out.push_back(row({field(r[0]), number(qty / documents), "", number(value / documents), "",
                               number(known / documents * 100), "%", number(known / distinct), ""},
                              ++n));
        }
    }
    return out;
}

}  // namespace devserver
