#include "CustomerDataViewProcedure.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "CentralDatabase.h"
#include "ChangeLog.h"
#include "ProcedureRegistry.h"
#include "ns/Strings.h"

namespace devserver {

namespace {

// The typed text of a parameter whose quotes arrive doubled; a lone quote means the text was not written for this
// procedure, and is refused rather than guessed at.
std::string typedText(std::string_view name, std::string_view arrived) {
    std::string out;
    out.reserve(arrived.size());
    for (std::size_t k = 0; k < arrived.size(); ++k) {
        if (arrived[k] != '\'') {
            out += arrived[k];
            continue;
        }
        if (k + 1 >= arrived.size() || arrived[k + 1] != '\'')
            throw std::runtime_error("spc_orvan_customer_data_view: @" + std::string(name) +
                                     " holds a quote that is not doubled");
        out += '\'';
        ++k;
    }
    return out;
}

// The parameter as typed text; nullopt when the call has none (or an empty one).
std::optional<std::string> typedTextArgument(const ProcedureCall& call, std::string_view name) {
    const ns::Value& value = call.argument(name);
    if (value.isNull()) return std::nullopt;
    if (value.isInteger() || value.isReal()) return value.stringValue();
    if (!value.isString())
        throw std::runtime_error("spc_orvan_customer_data_view: @" + std::string(name) + " is no text");
    std::string text = typedText(name, value.string());
    if (text.empty()) return std::nullopt;
    return text;
}

// A switch or code parameter: an integer, or text that is one; anything else is refused.
std::optional<std::int64_t> numberArgument(const ProcedureCall& call, std::string_view name) {
    const ns::Value& value = call.argument(name);
    if (value.isNull()) return std::nullopt;
    if (value.isInteger()) return value.integerValue();
    const std::string text = value.isString() ? value.string() : std::string();
    if (!text.empty() && text.find_first_not_of("0123456789") == std::string::npos && text.size() < 18)
        return std::stoll(text);
    throw std::runtime_error("spc_orvan_customer_data_view: @" + std::string(name) + " is not a number");
}

// One condition with its values: "(" + expression + ")" where each "?" takes the next value.
struct Filter {
    std::string sql;
    std::vector<ns::Value> values;
};

// Fixed columns: the parameter name (any letter case) chooses one of them; nothing of the call becomes SQL text.
constexpr std::pair<const char*, const char*> kPrefixColumns[] = {
    {"customer", "c.code"}, {"fname", "c.fname"},   {"lname", "c.lname"},       {"language", "c.language"},
    {"email", "c.email"},   {"zip", "c.zip"},       {"area", "c.area"},         {"city", "c.city"},
    {"phone1", "c.phone1"}, {"mobile", "c.mobile"}, {"curstore", "c.curstore"},
};
constexpr std::pair<const char*, const char*> kEqualColumns[] = {
    {"country", "c.country"},       {"custgroup", "c.custgroup"}, {"custgroup2", "c.custgroup2"},
    {"custgroup3", "c.custgroup3"}, {"origin", "c.origin"},
};

// A LIKE pattern: the text's own wildcards and the escape character are escaped, so the text matches as written.
std::string likeBody(std::string_view text) {
    std::string out;
    for (char ch : text) {
        if (ch == '%' || ch == '_' || ch == '\\') out += '\\';
        out += ch;
    }
    return out;
}

std::vector<std::string> listValues(const std::string& text) {
    std::vector<std::string> values;
    for (const std::string& part : ns::componentsSeparatedBy(text, ","))
        if (!part.empty()) values.push_back(part);
    return values;
}

Filter inList(const std::string& column, const std::string& text) {
    Filter f{column + " IN (", {}};
    for (const std::string& value : listValues(text)) {
        f.sql += std::string(f.values.empty() ? "" : ",") + "?";
        f.values.emplace_back(value);
    }
    if (f.values.empty()) return {"0", {}};
    f.sql += ")";
    return f;
}

// Field numbers the device reads, in the order of the select below: the customer's own fields, then the part dates.
std::vector<std::string> answerFields() {
    std::vector<std::string> fields = {"1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "10", "11",
                                       "12", "13", "14", "15", "16", "18", "19", "20", "21", "30"};
    for (const CustomerPartDate& part : kCustomerPartDates) fields.emplace_back(part.field);
    fields.emplace_back("43");
    return fields;
}

// Where the main club (field 18) and the loyalty balance (field 19) stand in a row of the select below.
constexpr std::size_t kMainClubColumn = 16;
constexpr std::size_t kLoyalColumn = 17;

// A customer's points in a club: what was earned less what was exchanged, from the balances kept per store when the
// calling store keeps them so (calc_loyal 3), else from those kept per club.
struct BalanceQuery {
    std::string sql;  // ?1 customer, ?2 club (and ?3 store when per store)
    bool perStore{false};
};

// Nullopt when the central database lacks the balance table (a database made for other tests).
std::optional<BalanceQuery> balanceQuery(CentralDatabase& database, const std::string& store) {
    bool perStore = false;
    const TableShape stores = ChangeLog::shapeOf(database, "store");
    if (std::find(stores.columns.begin(), stores.columns.end(), "calc_loyal") != stores.columns.end())
        perStore = database.query("SELECT calc_loyal FROM store WHERE code = ?1", {ns::Value(store)})
                       .scalar()
                       .integerValue() == 3;
    const char* table = perStore ? "customer_loyal_per_store" : "customer_loyal";
    if (ChangeLog::shapeOf(database, table).columns.empty()) return std::nullopt;
    return BalanceQuery{std::string("SELECT sum(ifnull(l.loyal, 0) - ifnull(l.loyal_exchange, 0)) FROM ") + table +
                            " l WHERE l.customer = ?1 AND l.club = ?2" + (perStore ? " AND l.store = ?3" : ""),
                        perStore};
}

std::string statementOf(const std::vector<ns::Value>& r) {
    static const std::vector<std::string> kFields = answerFields();
    std::string out;
    for (std::size_t i = 0; i < kFields.size() && i < r.size(); ++i) {
        if (i) out += "[;]";
        out += kFields[i] + "[:]" + (r[i].isNull() ? std::string() : answerFieldText(r[i].stringValue()));
    }
    return out;
}

ns::Value answerRow(const std::string& statement, std::int64_t logId) {
    ns::Dictionary d;
    d[ns::Value("Statement")] = ns::Value(statement);
    d[ns::Value("LogId")] = ns::Value(static_cast<long long>(logId));
    d[ns::Value("InsDate")] = ns::Value::null();
    return ns::Value(std::move(d));
}

}  // namespace

std::string customerPartDateExpression(CentralDatabase& database, const CustomerPartDate& part,
                                       std::string_view customer) {
    if (!part.table) return "NULL";
    const TableShape shape = ChangeLog::shapeOf(database, part.table);
    const auto has = [&](std::string_view column) {
        return std::find(shape.columns.begin(), shape.columns.end(), column) != shape.columns.end();
    };
    if (!has("customer") || !has("dbupddate")) return "NULL";
    return "(SELECT max(" + ChangeLog::dateText("p.dbupddate") + ") FROM " + sqlIdentifier(shape.name) +
           " p WHERE p.customer = " + std::string(customer) + ")";
}

std::string answerFieldText(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (char ch : value) {
        if (ch == '[')
            out += "[5B]";
        else if (ch == '\'')
            out += "[27]";
        else if (ch == '(')
            out += "[28]";
        else
            out += ch;
    }
    return out;
}

ns::Array customerDataView(CentralDatabase& database, const ProcedureCall& call) {
    const std::string user = typedTextArgument(call, "iuser").value_or("");
    const std::string store = typedTextArgument(call, "store").value_or("");
    std::vector<Filter> filters;

    // The clubs searched: the user's, or with the existence check the one club asked for (without one, the user's:
    // a typed mobile is checked against every club the user serves).
    const std::optional<std::string> checkedClub =
        numberArgument(call, "check_exists").value_or(0) == 1 ? typedTextArgument(call, "club") : std::nullopt;
    if (checkedClub) {
        filters.push_back({"m.club = ?", {ns::Value(*checkedClub)}});
    } else {
        const ns::Value clubs = database.query("SELECT clubs FROM iuser WHERE code = ?1", {ns::Value(user)}).scalar();
        filters.push_back(inList("m.club", clubs.isString() ? clubs.string() : std::string()));
    }

    for (const auto& [name, column] : kPrefixColumns) {
        if (auto text = typedTextArgument(call, name))
            filters.push_back({std::string(column) + " LIKE ? ESCAPE '\\'", {ns::Value(likeBody(*text) + "%")}});
    }
    for (const auto& [name, column] : kEqualColumns) {
        if (auto text = typedTextArgument(call, name)) filters.push_back(inList(column, *text));
    }
    if (auto text = typedTextArgument(call, "cardnumber")) {
        Filter f = inList("k.cardnumber", *text);
        f.sql = "EXISTS (SELECT 1 FROM customer_card k WHERE k.customer = c.code AND k.active = 1 AND " + f.sql + ")";
        filters.push_back(f);
    }
    if (auto text = typedTextArgument(call, "address")) {
        filters.push_back({"trim(ifnull(c.address,'')) || trim(ifnull(c.address_nr,'')) LIKE ? ESCAPE '\\'",
                           {ns::Value("%" + likeBody(*text) + "%")}});
    }
    if (auto text = typedTextArgument(call, "searchBar")) {
        // Each blank of the typed text stands for any run of characters, as the local search reads it.
        const std::string pattern = "%" + ns::replacingOccurrences(likeBody(*text), " ", "%") + "%";
        filters.push_back(
            {"(ifnull(c.mobile,'') || ifnull(c.phone1,'') || ifnull(c.fname,'') || ifnull(c.lname,'') "
             "|| ifnull(c.fname,'') || ifnull(c.code,'') || ifnull(c.email,'') || ifnull((SELECT "
             "group_concat(k.cardnumber, '') FROM customer_card k WHERE k.customer = c.code AND "
             "k.active = 1),'')) LIKE ? ESCAPE '\\'",
             {ns::Value(pattern)}});
    }
    if (numberArgument(call, "fromstore").value_or(0) == 1) filters.push_back({"c.curstore = ?", {ns::Value(store)}});
    if (numberArgument(call, "fromUser").value_or(0) == 1) filters.push_back({"c.curuser = ?", {ns::Value(user)}});
    if (numberArgument(call, "fromCountry").value_or(0) == 1)
        filters.push_back({"c.country = (SELECT country FROM store WHERE code = ?)", {ns::Value(store)}});
    if (auto source = numberArgument(call, "fromsource")) {
        if (*source == 2) {
            filters.push_back({"c.curstore = ?", {ns::Value(store)}});
        } else if (*source == 1) {
            filters.push_back(
                {"c.curstore IN (SELECT s.code FROM store s WHERE s.storegroup = (SELECT g.storegroup "
                 "FROM store g WHERE g.code = ?))",
                 {ns::Value(store)}});
        } else {
            throw std::runtime_error("spc_orvan_customer_data_view: @fromsource is neither 1 nor 2");
        }
    }

    std::string where;
    std::vector<ns::Value> values;
    for (const Filter& f : filters) {
        where += " AND (" + f.sql + ")";
        values.insert(values.end(), f.values.begin(), f.values.end());
    }
    const std::string from =
        " FROM customer c JOIN club_customer m ON m.customer = c.code AND ifnull(m.active, 1) = 1 "
        "WHERE ifnull(c.active, 1) = 1" +
        where;

    std::string partDates;
    for (const CustomerPartDate& part : kCustomerPartDates)
        partDates += ", " + customerPartDateExpression(database, part, "c.code");
    // The consent's communication ways go with its date: a device that takes the date as the consent read takes the
    // ways from here ("NOCHECK" for a consent without a communication parameter, null without a consent).
    const TableShape terms = ChangeLog::shapeOf(database, "customer_term");
    const auto hasColumn = [&](const char* name) {
        return std::find(terms.columns.begin(), terms.columns.end(), name) != terms.columns.end();
    };
    const bool termWays = hasColumn("communication_param") && hasColumn("communication_preferred");
    partDates += termWays ? ", (SELECT CASE WHEN t.communication_param IS NULL THEN 'NOCHECK' ELSE "
                            "ifnull(t.communication_preferred, '') END FROM customer_term t WHERE t.customer = c.code "
                            "ORDER BY t.dbupddate DESC LIMIT 1)"
                          : ", NULL";
    // One row per customer: its first club of the search as main club, the group colour of its first club with one
    // as main group colour.
    const TableShape colors = ChangeLog::shapeOf(database, "custgroupcolor_customer");
    const std::string mainColor =
        colors.columns.empty()
            ? std::string("NULL")
            : "(SELECT g.custgroupcolor FROM custgroupcolor_customer g WHERE g.customer = c.code ORDER BY g.club, "
              "g.custgroupcolor LIMIT 1)";
    const std::string select =
        "SELECT c.code, c.fname, c.lname, c.mobile, c.phone1, c.address, c.country, c.area, c.city, c.zip, c.email, "
        "c.daybirth, c.monthbirth, c.curstore, c.servuser, " +
        mainColor +
        ", min(m.club), NULL, c.address_nr, c.title, "
        "c.dbupddate" +
        partDates + from + " GROUP BY c.code ORDER BY c.code LIMIT " + std::to_string(kCustomerDataViewMaximum + 1);
    QueryResult result = database.query(select, values);
    if (static_cast<std::int64_t>(result.rows.size()) > kCustomerDataViewMaximum)
        return {answerRow(kCustomerDataViewMarker, 1)};
    const std::optional<BalanceQuery> balance = balanceQuery(database, store);
    ns::Array out;
    std::int64_t logId = 0;
    for (auto& r : result.rows) {
        if (balance && r.size() > kLoyalColumn) {
            std::vector<ns::Value> key{r[0], r[kMainClubColumn]};
            if (balance->perStore) key.emplace_back(store);
            r[kLoyalColumn] = database.query(balance->sql, key).scalar();
        }
        out.push_back(answerRow(statementOf(r), ++logId));
    }
    return out;
}

}  // namespace devserver
