/*
 * Builds the answers of two free reports, each as a list of pieces that form one XML document when
 * joined in order. The caller's arguments are first turned into text, by argumentText or
 * criterionText, and element escapes that text as it is wrapped in its tags. The criteria report
 * writes its arguments straight out. The sales report goes through three stages: a query gives
 * figures per category and document, a map adds them up per category, and a last pass drops small
 * categories, sums the totals and writes the pieces. The procedures keep no changing state between
 * calls.
 */
#include "FreeReportProcedures.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <map>
#include <set>

#include "CentralDatabase.h"
#include "ProcedureRegistry.h"
#include "ns/Strings.h"

namespace devserver {

namespace {

// Callers pass ++number, so the LogIds of one answer run 1, 2, 3 without gaps in the order of the
// pieces.
ns::Value piece(const std::string& text, std::int64_t number) {
    ns::Dictionary d;
    d[ns::Value("Statement")] = ns::Value(text);
    d[ns::Value("LogId")] = ns::Value(static_cast<long long>(number));
    d[ns::Value("InsDate")] = ns::Value::null();
    return ns::Value(std::move(d));
}

// An argument's text: a session value as it stands, a criterion as the server reads it.
std::string argumentText(const std::string& name, const ns::Value& value) {
    // The doubled quotes of a session text must survive: "A''B" stays as it is for @store but
    // becomes "A'B" for a criterion. A session value that is not a text takes the criterion path,
    // so NULL becomes an empty text.
    if (FreeReportProcedures::isSessionArgument(name) && value.isString()) return value.string();
    return FreeReportProcedures::criterionText(value);
}

// Escapes the text but not the name, so the name must be a fixed tag name and never a value from
// the call.
std::string element(const char* name, const std::string& text) {
    return std::string("<") + name + ">" + FreeReportProcedures::xmlText(text) + "</" + name + ">";
}

// A number as the device reads the server's numbers: "." for the decimal point, no grouping, two decimals.
std::string amount(double value) {
    // 1234.5 gives "1234.50". A value whose fixed form does not fit in 64 characters gives "0.00".
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0.00");
}

std::string whole(long long value) { return std::to_string(value); }

// One category's figures.
struct CategorySales {
    std::string code;
    std::string descr;
    // Keys of the form pda#map. A set, because the same document can come back in more than one
    // row of a category and the report's total needs the union over the categories.
    std::set<std::string> documents;
    double qty{0};
    double value{0};
    // Compared as text; empty until a dated row is added, and an empty text sorts before any date.
    std::string lastSale;
};

std::string salesElements(const std::string& code, const std::string& descr, std::size_t docs, double qty, double value,
                          const std::string& lastSale) {
    // Shared by the category rows and the footer. The average is value / qty of the figures passed
    // in, so 10 over 4 gives "2.50", and the footer's average comes from the totals instead of
    // averaging the rows. A quantity of 0, as when returns cancel out sales, gives "0.00" instead
    // of a division by zero.
    return element("code", code) + element("descr", descr) + element("docs", whole(static_cast<long long>(docs))) +
           element("qty", amount(qty)) + element("avg_price", amount(qty != 0 ? value / qty : 0)) +
           element("last_sale", lastSale) + element("value", amount(value));
}

}  // namespace

void FreeReportProcedures::registerIn(ProcedureRegistry& registry) {
    registry.add(kCriteriaReport, &FreeReportProcedures::criteriaReport);
    registry.add(kSalesByCategoryReport, &FreeReportProcedures::salesByCategoryReport);
}

bool FreeReportProcedures::isSessionArgument(const std::string& name) {
    static const std::array<const char*, 9> session{"store",         "iuser",    "pda",           "freport",  "output",
                                                    "cash_register", "campaign", "version_orvan", "dbversion"};
    // The list is in lower case, so a name matches in any case; an entry added with a capital
    // would never match.
    const std::string lower = ns::lowercased(name);
    for (const char* known : session)
        if (lower == known) return true;
    return false;
}

std::string FreeReportProcedures::criterionText(const ns::Value& value) {
    // Literal: every doubled quote, even one that a combining mark follows.
    if (value.isString()) return ns::replacingOccurrences(value.string(), "''", "'", ns::CompareOptions::literal);
    if (value.isInteger()) return std::to_string(value.integerValue());
    if (value.isReal()) {
        // Always a "." decimal point, whatever the locale of the process.
        char buffer[64];
        // Without a format, to_chars gives the shortest text that reads back as the same double:
        // 12.5 becomes "12.5", with no padding.
        auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value.doubleValue());
        return ec == std::errc() ? std::string(buffer, end) : std::string();
    }
    // The sales report takes an empty text as a criterion that was not given.
    return {};
}

std::string FreeReportProcedures::xmlText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    // One pass over the source, so the "&" of an escape just written is not escaped again. Bytes
    // of multi-byte UTF-8 characters match none of the cases and are copied unchanged.
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            case '[':
                out += "&#91;";
                break;
            case '(':
                out += "&#40;";
                break;
            case '#':
                out += "&#35;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

ns::Array FreeReportProcedures::criteriaReport(CentralDatabase&, const ProcedureCall& call) {
    std::int64_t number = 0;
    ns::Array out;
    out.push_back(piece("<root><linenum linenum=\"1\"><report_title>" +
                            element("title", argumentText("freport", call.argument("freport"))) +
                            element("subtitle", argumentText("store", call.argument("store"))) + "</report_title>",
                        ++number));
    // Argument names come from the call too, so they are written as escaped text and not as tags.
    // With n arguments the answer has n + 2 pieces; @freport and @store appear here again as rows
    // when they were sent.
    for (const ProcedureArgument& argument : call.arguments)
        out.push_back(piece("<row>" + element("parameter", argument.name) +
                                element("value", argumentText(argument.name, argument.value)) + "</row>",
                            ++number));
    out.push_back(piece("</linenum></root>", ++number));
    return out;
}

ns::Array FreeReportProcedures::salesByCategoryReport(CentralDatabase& database, const ProcedureCall& call) {
    const std::string store = argumentText("store", call.argument("store"));
    const std::string club = criterionText(call.argument("club"));
    // The query compares the first ten characters of a document's date with these texts, so both
    // end days are included: a @tdate of 2024-03-31 still takes a sale made that evening. An empty
    // text switches its condition off, as it does for the club and the item.
    const std::string from = criterionText(call.argument("fdate"));
    const std::string to = criterionText(call.argument("tdate"));
    const std::string item = criterionText(call.argument("item"));
    // Shown in the subtitle; it does not narrow the query.
    const std::string consultation = criterionText(call.argument("consultation"));
    const std::string least = criterionText(call.argument("freevalue1"));

    // One row per category and document, added up below: a document counts once in a category and in the total.
    const auto lines = database.query(
        "SELECT COALESCE(i.cat1, ''), COALESCE(c.descr, i.cat1, ''), d.pda || '#' || d.map, "
        "SUM(COALESCE(p.qty, 0)), SUM(COALESCE(p.linevalue, 0)), MAX(d.curdate) "
        "FROM dt d JOIN pt p ON p.map = d.map AND p.pda = d.pda "
        "JOIN document doc ON doc.code = d.doccode AND doc.type = 3 "
        "LEFT JOIN item i ON i.code = p.item LEFT JOIN itemcategory c ON c.code = i.cat1 AND c.groups = 1 "
        "WHERE d.store = ?1 AND COALESCE(d.canceled, 0) = 0 AND COALESCE(p.canceled, 0) = 0 "
        "AND (?2 = '' OR COALESCE(d.club, '') IN ('', ?2)) "
        "AND (?3 = '' OR substr(d.curdate, 1, 10) >= ?3) AND (?4 = '' OR substr(d.curdate, 1, 10) <= ?4) "
        "AND (?5 = '' OR p.item = ?5) "
        "GROUP BY 1, 2, 3 ORDER BY 1, 3",
        {ns::Value(store), ns::Value(club), ns::Value(from), ns::Value(to), ns::Value(item)});
    // Ordered by category code, which is the order of the report's rows. Items without a category,
    // and lines whose item is unknown, gather under the empty code.
    std::map<std::string, CategorySales> categories;
    for (const auto& row : lines.rows) {
        CategorySales& c = categories[row[0].stringValue()];
        c.code = row[0].stringValue();
        c.descr = row[1].stringValue();
        c.documents.insert(row[2].stringValue());
        c.qty += row[3].isNull() ? 0 : row[3].doubleValue();
        c.value += row[4].isNull() ? 0 : row[4].doubleValue();
        // Cuts off what follows the 19th character, the length of "yyyy-MM-dd HH:mm:ss"; dates in
        // that form sort by time when compared as text.
        if (!row[5].isNull()) c.lastSale = std::max(c.lastSale, row[5].stringValue().substr(0, 19));
    }
    // Blank and "0" differ: blank keeps each category, while "0" drops those whose returns
    // outweigh their sales. With "100", a category of 99.99 is dropped and one of 100 stays.
    const bool hasLeast = !ns::isBlank(least);
    const double leastValue = hasLeast ? std::strtod(least.c_str(), nullptr) : 0;

    std::vector<std::string> rows;
    // A document with items in two categories counts 1 in each row but 1 in the footer, so the
    // footer's docs can be below the sum of the rows.
    std::set<std::string> documents;
    double qty = 0, value = 0;
    std::string lastSale;
    for (const auto& [code, c] : categories) {
        // Skipped before the sums, so the footer totals just the categories that are shown.
        if (hasLeast && c.value < leastValue) continue;
        rows.push_back("<row>" + salesElements(c.code, c.descr, c.documents.size(), c.qty, c.value, c.lastSale) +
                       "</row>");
        documents.insert(c.documents.begin(), c.documents.end());
        qty += c.qty;
        value += c.value;
        lastSale = std::max(lastSale, c.lastSale);
    }

    // The code stands in for the name when the store has no row or its descr is NULL.
    std::string storeName = store;
    const auto named = database.query("SELECT descr FROM store WHERE code = ?1", {ns::Value(store)});
    if (!named.rows.empty() && !named.rows[0][0].isNull()) storeName = named.rows[0][0].stringValue();
    // The parts given are joined with " | ", as in "Item: A1 | Least value: 100".
    std::string criteria;
    if (!item.empty()) criteria += "Item: " + item;
    if (!consultation.empty())
        criteria += (criteria.empty() ? "" : " | ") + std::string("Consultation: ") + consultation;
    if (hasLeast) criteria += (criteria.empty() ? "" : " | ") + std::string("Least value: ") + least;
    std::string title = element("title", "Sales of " + storeName) +
                        element("subtitle", (from.empty() ? std::string("...") : from) + " - " +
                                                (to.empty() ? std::string("...") : to));
    if (!club.empty()) title += element("club_subtitle", "Club: " + club);
    if (!criteria.empty()) title += element("criteria_subtitle", criteria);

    std::int64_t number = 0;
    ns::Array out;
    out.push_back(piece("<root>", ++number));
    for (int line : {1, 2}) {
        out.push_back(piece(
            "<linenum linenum=\"" + std::to_string(line) + "\"><report_title>" + title + "</report_title>", ++number));
        // Each row cut in two inside its markup: the device joins the pieces before it reads them.
        // The cut falls inside an end tag's name, never inside a character of the text (the pieces travel as
        // JSON texts, which must each be whole UTF-8).
        for (const std::string& row : rows) {
            // Looks for an end tag from the middle of the row and cuts after "</" and one letter,
            // so "</qty>" splits into "</q" and "ty>". Escaped text holds no "<", so a match is
            // always markup.
            std::size_t cut = row.find("</", row.size() / 2);
            cut = cut == std::string::npos ? row.size() : cut + 3;
            out.push_back(piece(row.substr(0, cut), ++number));
            if (cut < row.size()) out.push_back(piece(row.substr(cut), ++number));
        }
        if (line == 1 && !rows.empty())
            out.push_back(
                piece("<footer>" + salesElements("", "Total", documents.size(), qty, value, lastSale) + "</footer>",
                      ++number));
        out.push_back(piece("</linenum>", ++number));
    }
    out.push_back(piece("</root>", ++number));
    return out;
}

}  // namespace devserver
