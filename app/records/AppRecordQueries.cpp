/*
 * Runs the shared record fetches and tells a missing row apart from a failed load. The
 * select-based lookups build a statement for the given class, filter on one column and reduce the
 * rows to the shape the caller needs: one date, one record or a list. loadRecord works on a record
 * whose key is already set, and nextDeviceMapKey runs its own SQL text. Database exceptions pass
 * through, apart from the no-row case that loadRecord turns into false.
 */
#include "records/AppRecordQueries.h"

#include "GeneralClasses/GlobalMethods.h"
#include "GeneralClasses/Globals.h"
#include "orm/NEBDbConnection.h"
#include "orm/NEBException.h"
#include "orm/NEBOrmSelectStatement.h"

namespace {
// Compared with the exception's reason text, so it must match the record layer's wording exactly;
// otherwise an absent row would be raised as an error.
constexpr const char* kNoRecordsFoundReason = "No records found!";
}  // namespace

bool AppRecordQueries::loadRecord(NEBOrmModel& record) {
    for (const std::string& column : record.ormClass().primaryKey())
        if (record.valueForKey(column).isNull()) return false;
    try {
        record.load();
    } catch (const NEBOrmException& e) {
        // The record layer's reason when no row has the key; any other reason is a failure.
        if (e.reason() == kNoRecordsFoundReason) return false;
        throw;
    }
    return true;
}

std::int64_t AppRecordQueries::nextDeviceMapKey(const std::string& table) {
    std::int64_t key = GlobalMethods::keydate();
    const std::string device = Globals::sharedSingletonInstance()->pda();
    const ns::Value rows = NEBDbConnection::classQuery("SELECT max(map) AS m FROM " + table + " WHERE pda = ?",
                                                       ns::Array{ns::Value(device)}, nullptr, nullptr);
    // max over no rows yields null, which fails isNumber and leaves the key date. With key date
    // 100, a stored maximum of 105 gives 106, 100 gives 101 and 99 leaves 100.
    if (rows.isArray() && rows.count() > 0 && rows.at(0)["m"].isNumber() && rows.at(0)["m"].integerValue() >= key)
        key = rows.at(0)["m"].integerValue() + 1;
    return key;
}

std::optional<ns::Date> AppRecordQueries::lastDbupddateForCustomer(const NEBOrmClass& cls,
                                                                   const std::string& customer) {
    auto select = NEBOrmSelectStatement::initWithModel(&cls);
    select->whereOperatorValue("customer", "=", ns::Value(customer));
    select->orderBy("dbupddate", true);
    select->limit(1);
    auto rows = select->query();
    if (rows.empty()) return std::nullopt;
    ns::Value date = rows.front()->valueForKey("dbupddate");
    if (!date.isDate()) return std::nullopt;
    return date.dateValue();
}

std::shared_ptr<NEBOrmModel> AppRecordQueries::singleForCodeInLanguage(const NEBOrmClass& cls,
                                                                       const std::string& column,
                                                                       const std::string& code,
                                                                       const std::string& language) {
    if (code.empty() || language.empty()) return nullptr;
    auto select = NEBOrmSelectStatement::initWithModel(&cls, language);
    select->whereOperatorValue(ns::Value(column), "=", ns::Value(code));
    auto rows = select->query();
    return rows.size() == 1 ? rows.front() : nullptr;
}

std::optional<std::vector<std::shared_ptr<NEBOrmModel>>> AppRecordQueries::recordsForCodes(
    const NEBOrmClass& cls, const std::string& column, const std::vector<std::string>& codes,
    const std::optional<std::string>& language) {
    // nullopt says that no query was made; an empty vector says that the query matched nothing.
    if (codes.empty() || (language && language->empty())) return std::nullopt;
    auto select = NEBOrmSelectStatement::initWithModel(&cls, language.value_or(std::string()));
    select->whereOperatorValue(ns::Value(column), "IN", ns::Value(ns::Array(codes.begin(), codes.end())));
    return select->query();
}
