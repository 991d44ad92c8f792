/*
 * Answers the targets report from a table in the central database, which is created and filled
 * with template rows when it is missing. targets reads the rows of the store asked for and, when
 * there are none, those of the template store, where the user "*" gives way to the calling user.
 * Each row is joined into one text and wrapped in a dictionary with a running number.
 */
#include "TargetsProcedure.h"

#include <charconv>
#include <string>
#include <vector>

#include "CentralDatabase.h"
#include "ProcedureRegistry.h"

namespace devserver {

namespace {

// The template: the lines every demo store shows. Numbers as texts ("" for none); the colour "" for none.
struct TemplateRow {
    const char* code;
    int cntType;
    int isSum;
    const char* user;
    const char* descr;
    const char* target;
    const char* actual;
    const char* dailyTarget;
    const char* dailySales;
    const char* previous;
    const char* rgb;
};
// The order here becomes the order of the answer, since ensureTable numbers the rows from 1 and
// targets sorts by that number.
constexpr TemplateRow kTemplate[] = {
    {"STORE", 2, 1, "", "Store total", "50000", "32500.5", "2000", "1250", "29800", ""},
    {"USER", 2, 1, "*", "My total", "12000", "8100", "500", "320", "7400", ""},
    {"H-SALES", 0, 3, "*", "Sales targets", "", "", "", "", "", ""},
    {"SALES", 2, 0, "*", "Sales value", "12000", "8100", "500", "320", "7400", ""},
    {"SALES-STAFF2", 2, 0, "STAFF2", "Sales value (STAFF2)", "9000", "9400", "400", "410", "8800", ""},
    {"ACC", 1, 2, "*", "Accessories", "120", "86", "5", "3", "90", ""},
    {"VISITS", 1, 0, "*", "Customer visits", "300", "", "12", "9", "280", ""},
    {"CONV", 9, 0, "*", "Conversion rate", "0.25", "0.21", "0.25", "0.18", "0.2", ""},
    {"H-OLD", 0, 3, "*", "Ended campaigns", "", "", "", "", "", ""},
    {"OLD", 0, 4, "*", "Spring campaign", "100", "40", "0", "0", "60", ""},
};

ns::Value textOrNull(const char* text) { return *text ? ns::Value(text) : ns::Value::null(); }

ns::Value numberOrNull(const char* text) {
    // Without this test an empty text would be stored as 0, and the report would show a zero in
    // place of an empty column.
    if (!*text) return ns::Value::null();
    double value = 0;
    std::from_chars(text, text + std::char_traits<char>::length(text), value);
    return ns::Value(value);
}

// A column of the answer: a number with a "." decimal point and no exponent for whole numbers, a text as it is.
std::string columnText(const ns::Value& value) {
    if (value.isInteger()) return std::to_string(value.integerValue());
    if (value.isReal()) {
        char buffer[64];
        // Without a precision, to_chars writes the shortest digits that read back as the same
        // double, whatever the locale, so 0.21 comes out as 0.21 with no rounding tail.
        auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value.doubleValue());
        return ec == std::errc() ? std::string(buffer, end) : std::string();
    }
    return value.isString() ? value.string() : std::string();
}

ns::Value answerRow(const std::string& statement, std::int64_t number) {
    ns::Dictionary d;
    d[ns::Value("Statement")] = ns::Value(statement);
    d[ns::Value("LogId")] = ns::Value(static_cast<long long>(number));
    d[ns::Value("InsDate")] = ns::Value::null();
    return ns::Value(std::move(d));
}

// The insert and the select share this order, and targets reads the result by number: iuser is
// column 3, prev_value 9 and rgb 10. In the insert these names take the parameters ?3 to ?13,
// behind store and position.
constexpr const char* kColumns =
    "target_code, cnt_type, is_sum, iuser, descr, target_value, actual_value, daily_target, daily_sales, prev_value, "
    "rgb";

}  // namespace

void TargetsProcedure::registerIn(ProcedureRegistry& registry) { registry.add(kName, &TargetsProcedure::targets); }

void TargetsProcedure::ensureTable(CentralDatabase& database) {
    const ns::Value exists =
        database.query("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?1", {ns::Value(kTable)})
            .scalar();
    // An existing table is left as it is, so a change to kTemplate shows only in a database that
    // does not have the table yet.
    if (exists.integerValue() > 0) return;
    database.execute(std::string("CREATE TABLE ") + kTable +
                     " (store TEXT NOT NULL, position INTEGER NOT NULL, target_code TEXT, cnt_type INTEGER, "
                     "is_sum INTEGER, iuser TEXT, descr TEXT, target_value REAL, actual_value REAL, daily_target "
                     "REAL, daily_sales REAL, prev_value REAL, rgb TEXT, PRIMARY KEY (store, position))");
    long long position = 0;
    for (const TemplateRow& row : kTemplate) {
        database.query(std::string("INSERT INTO ") + kTable + " (store, position, " + kColumns +
                           ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)",
                       {ns::Value(kTemplateStore), ns::Value(++position), ns::Value(row.code), ns::Value(row.cntType),
                        ns::Value(row.isSum), ns::Value(row.user), ns::Value(row.descr), numberOrNull(row.target),
                        numberOrNull(row.actual), numberOrNull(row.dailyTarget), numberOrNull(row.dailySales),
                        numberOrNull(row.previous), textOrNull(row.rgb)});
    }
}

ns::Array TargetsProcedure::targets(CentralDatabase& database, const ProcedureCall& call) {
    ensureTable(database);
    const ns::Value& storeArgument = call.argument("store");
    const std::string store = storeArgument.isString() ? storeArgument.string() : std::string();
    const ns::Value& userArgument = call.argument("iuser");
    const std::string user = userArgument.isString() ? userArgument.string() : std::string();
    const std::string select =
        std::string("SELECT ") + kColumns + " FROM " + kTable + " WHERE store = ?1 ORDER BY position";
    QueryResult result = database.query(select, {ns::Value(store)});
    // Remembered for the loop below, because only template rows get the calling user put in; a
    // store's own row keeps a "*" as written.
    const bool fromTemplate = result.rows.empty();
    if (fromTemplate) result = database.query(select, {ns::Value(kTemplateStore)});
    ns::Array out;
    std::int64_t number = 0;
    for (const auto& row : result.rows) {
        std::string statement;
        // These ten columns are written even when empty, so each keeps its place. For the user
        // maria the VISITS line, which has no actual value, reads
        // VISITS[;]1[;]0[;]maria[;]Customer visits[;]300[;][;]12[;]9[;]280.
        for (std::size_t column = 0; column < 10; ++column) {
            std::string text = columnText(row[column]);
            if (column == 3 && fromTemplate && text == kCallingUser) text = user;
            if (column > 0) statement += kColumnSeparator;
            statement += text;
        }
        // A missing colour is left out together with its separator, so a line has either ten or
        // eleven columns.
        if (row[10].isString() && !row[10].string().empty()) statement += kColumnSeparator + row[10].string();
        out.push_back(answerRow(statement, ++number));
    }
    return out;
}

}  // namespace devserver
