/*
 * Gives the history of a customer's consent, either from the local table or from a server report.
 * The online path builds a procedure call as text, splits each returned row into fields and turns
 * every known field into a typed column value of a new record. Values that cannot be converted are
 * left unset instead of failing the whole row. Failures of the request travel back through the
 * error argument with an empty list, so a caller must look at the error to tell a failure from a
 * customer without history. New local records get their number from newMapForDevice.
 */
#include "records/CustomerTermTrace.h"

#include <charconv>
#include <cmath>
#include <map>

#include "Categories/NSStringAdditions.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/GlobalMethods.h"
#include "GeneralClasses/Globals.h"
#include "GeneralClasses/JSON.h"
#include "SetupClasses/InfoPlist.h"
#include "Synchro/ServerTextLiteral.h"
#include "ns/Strings.h"
#include "orm/NEBDbConnection.h"
#include "orm/NEBOrmSelectStatement.h"
#include "records/RecordHelpers.h"
#include "records/RecordValues.h"

// The three term_variable fields are filled from the report only; being no database columns, they
// are not part of what a local row stores.
NEB_RECORD_DEFINE(CustomerTermTrace, [](NEBOrmClass& c) {
    c.setTable("customer_term_trace")
        .setPrimaryKey({"map", "pda"})
        .setAutoIncremented(false)
        .setLogModelClass("CustomerTermTraceLog")
        .setEnableOriginalRecord(true)
        .setNotNull({"map", "customer", "term_param", "term", "iuser", "store", "curdate", "pda"})
        .setColumnsThatExistInModelButNotInDatabase({"term_variable1", "term_variable2", "term_variable3"});
})
// The log inherits the not-null columns and the fields that are no columns.
NEB_RECORD_DEFINE(CustomerTermTraceLog, [](NEBOrmClass& c) {
    c.setTable("customer_term_trace_log")
        .setPrimaryKey({"log_id"})
        .setAutoIncremented(true)
        .setLogModelClass("")
        .setEnableOriginalRecord(false);
})

namespace {

constexpr const char* kReportProcedure = "exec dbo.spc_orvan_report_customer_term_trace";

// Report field number -> column.
const std::map<std::string, std::string>& reportColumns() {
    // The keys are texts because they are compared with the trimmed text before the separator; a
    // number missing here makes traceFromReportRow skip the field.
    static const std::map<std::string, std::string> columns{{"1", "store"},
                                                            {"2", "curdate"},
                                                            {"3", "iuser"},
                                                            {"4", "term_param"},
                                                            {"5", "term"},
                                                            {"6", "term_loyalty_policy"},
                                                            {"7", "term_policy"},
                                                            {"8", "communication_param"},
                                                            {"9", "communication_preferred"},
                                                            {"10", "accepted_loyalty"},
                                                            {"11", "accepted_term"},
                                                            {"12", "accepted_sign"},
                                                            {"13", "updated_columns"},
                                                            {"14", "accepted_variable1"},
                                                            {"15", "accepted_variable2"},
                                                            {"16", "accepted_variable3"},
                                                            {"17", "term_variable1"},
                                                            {"18", "term_variable2"},
                                                            {"19", "term_variable3"}};
    return columns;
}

// A server number: an optional sign, digits, and an optional "." with digits, nothing else. The server writes its
// numbers so whatever the display locale of the device; a value that does not parse whole gives none.
std::optional<ns::Value> parseServerNumber(std::string_view text) {
    const std::string trimmed = ns::trimmingWhitespaceAndNewlines(text);
    const char* first = trimmed.data();
    const char* last = first + trimmed.size();
    if (trimmed.empty()) return std::nullopt;
    const bool decimal = trimmed.find('.') != std::string::npos;
    const char* digits = (*first == '-' || *first == '+') ? first + 1 : first;
    // Requires a digit right after the sign, which turns away a lone "-", a double sign such as
    // "+-5", and words like "inf" that from_chars could accept.
    if (digits == last || !std::isdigit(static_cast<unsigned char>(*digits))) return std::nullopt;
    if (decimal) {
        // from_chars would take "5." as a whole number with nothing left over, so the closing
        // digit is tested here.
        if (!std::isdigit(static_cast<unsigned char>(last[-1]))) return std::nullopt;
        double value = 0;
        // Parsing starts after the sign, which is put back below. The end test rejects leftovers
        // such as the second point in "1.2.3".
        auto [end, ec] = std::from_chars(digits, last, value, std::chars_format::fixed);
        if (ec != std::errc() || end != last || !std::isfinite(value)) return std::nullopt;
        return ns::Value(*first == '-' ? -value : value);
    }
    long long value = 0;
    // from_chars reads a minus but no plus, so only the plus is stepped over; keeping the minus in
    // the text also lets the smallest long long parse.
    auto [end, ec] = std::from_chars(*first == '+' ? first + 1 : first, last, value);
    if (ec != std::errc() || end != last) return std::nullopt;
    return ns::Value(value);
}

// None means that the column should stay unset. An empty text is still a value for a string
// column, but gives none for a number; types other than these three also give none.
std::optional<ns::Value> convert(const std::string& type, const std::string& text) {
    if (type == "NSString") return ns::Value(text);
    if (type == "NSNumber") return parseServerNumber(text);
    if (type == "NSDate") {
        std::optional<ns::Date> date = GlobalFormatters::dbDateTimeFormatter()->dateFromString(text);
        if (!date) return std::nullopt;
        return ns::Value(*date);
    }
    return std::nullopt;
}

// A value of the report call inside N'...': it stays one literal and reaches the server unchanged.
std::string valueLiteralBody(const ns::Value& value) {
    return serverLiteralBody(textOf(value), ServerLiteralPlace::procedureArgument);
}

}  // namespace

void CustomerTermTrace::initWithDefaultValues() {
    NEBOrmModel::initWithDefaultValues();
    setMap(newMapForDevice(Globals::sharedSingletonInstance()->pda()));
    prepareInsert();
}

// The number has to be unique per device because the key is map with pda. With key date 900 and a
// greatest stored map of 950 the result is 951; a device without traces gives a null maximum and
// keeps 900.
std::int64_t CustomerTermTrace::newMapForDevice(const std::string& pda) {
    std::int64_t key = GlobalMethods::keydate();
    const ns::Value rows = NEBDbConnection::classQuery("SELECT max(map) AS m FROM customer_term_trace WHERE pda = ?",
                                                       ns::Array{ns::Value(pda)}, nullptr, nullptr);
    if (rows.isArray() && rows.count() > 0) {
        const ns::Value& greatest = rows.at(0)["m"];
        if (!greatest.isNull() && greatest.integerValue() >= key) key = greatest.integerValue() + 1;
    }
    return key;
}

// Asks the server by default; the overload with the online flag has to be used to read the local
// rows.
CustomerTermTrace::Traces CustomerTermTrace::getCustomerTermTraceForCustomer(const std::string& customer,
                                                                             ns::Error* error) {
    return getCustomerTermTraceForCustomer(customer, true, error);
}

CustomerTermTrace::Traces CustomerTermTrace::getCustomerTermTraceForCustomer(const std::string& customer, bool online,
                                                                             ns::Error* error) {
    // Cleared before the choice, so the local path, which reports no error itself, does not leave
    // one from an earlier call behind.
    ns::setError(error, ns::Error());
    return online ? getOnlineDataForCustomer(customer, error) : fetchCustomerTermTraceForCustomer(customer);
}

CustomerTermTrace::Traces CustomerTermTrace::fetchCustomerTermTraceForCustomer(const std::string& customer) {
    auto select = NEBOrmSelectStatement::initWithModel(&staticOrmClass());
    select->whereOperatorValue("customer", "=", ns::Value(customer));
    select->orderBy("curdate", true);
    return select->query<CustomerTermTrace>();
}

// The call travels as one text without bound parameters, so each value passes through
// valueLiteralBody; a quote inside a customer code would otherwise end its literal early. A
// missing store or user code is passed on as a null value, and its parameter stays in the call.
std::string CustomerTermTrace::reportStatementForCustomer(const std::string& customer) {
    const std::shared_ptr<Globals>& globals = Globals::sharedSingletonInstance();
    auto optionalValue = [](const std::optional<std::string>& text) { return text ? ns::Value(*text) : ns::Value(); };
    std::string call = kReportProcedure;
    call += " @version_orvan = N'" + valueLiteralBody(InfoPlist::appVersion()) + "', @dbversion = N'" +
            valueLiteralBody(InfoPlist::dbVersion()) + "'";
    call += ",@pda = N'" + valueLiteralBody(ns::Value(globals->pda())) + "'";
    call += ",@store = N'" + valueLiteralBody(optionalValue(globals->storeCode())) + "'";
    call += ",@iuser = N'" + valueLiteralBody(optionalValue(globals->iuserCode())) + "'";
    call += ",@customer = N'" + valueLiteralBody(ns::Value(customer)) + "'";
    return call;
}

// There are three outcomes: nullopt without an error for an empty customer code, nullopt with the
// error when the request fails, and otherwise a list, which is empty when the answer is no array
// or holds no text rows.
std::optional<std::vector<CustomerTermTrace::ReportRow>> CustomerTermTrace::spcReportCustomerTermTraceForCustomer(
    const std::string& customer, ns::Error* error) {
    ns::setError(error, ns::Error());
    if (customer.empty()) return std::nullopt;
    ns::Error failure;
    // The rows are read one by one: each row is one trace record, its fields split at the separator as they stand
    // (a field value may hold quotes and semicolons, which the statement reader of the client would interpret).
    const ns::Value rows =
        JSON::getDataArrayForQuery(reportStatementForCustomer(customer), JSON_QUERY, JSON_URL_SYNCHRO, &failure);
    if (failure.isSet()) {
        ns::setError(error, failure);
        return std::nullopt;
    }
    std::vector<ReportRow> out;
    if (!rows.isArray()) return out;
    for (const ns::Value& row : rows.array()) {
        // Each row carries its whole record as one text under this key; a row without such text is
        // left out, so the list can be shorter than the answer.
        const ns::Value& statement = row[SYNC_GET_STATEMENT];
        if (!statement.isString()) continue;
        out.push_back(ns::componentsSeparatedBy(statement.string(), recordhelpers::kReportFieldSeparator));
    }
    return out;
}

// Builds one record from fields of the form number, separator, value: number 11 with the text "1"
// sets accepted_term to 1. The customer comes from the argument, as the report has no field for
// it. Neither map nor pda is set here, though both form the key, so the result serves for showing
// and is not ready to be stored.
std::shared_ptr<CustomerTermTrace> CustomerTermTrace::traceFromReportRow(const std::string& customer,
                                                                         const ReportRow& row) {
    auto trace = std::make_shared<CustomerTermTrace>();
    trace->setCustomer(customer);
    const NEBOrmClass& cls = staticOrmClass();
    for (const std::string& field : row) {
        // Only the first separator divides the field, so a value may contain the same characters
        // again.
        const std::size_t separator = field.find(recordhelpers::kReportValueSeparator);
        if (separator == std::string::npos) continue;
        auto column = reportColumns().find(ns::trimmingWhitespaceAndNewlines(field.substr(0, separator)));
        if (column == reportColumns().end()) continue;
        // The column's declared type chooses the conversion, so a column of the map needs a
        // matching field in the record class.
        const std::string type(cls.fieldTypeName(column->second));
        std::optional<ns::Value> value = convert(
            type, field.substr(separator + std::char_traits<char>::length(recordhelpers::kReportValueSeparator)));
        if (value) trace->setValueForKey(*value, column->second);
    }
    return trace;
}

CustomerTermTrace::Traces CustomerTermTrace::getOnlineDataForCustomer(const std::string& customer, ns::Error* error) {
    Traces traces;
    // A failure is caught in a local error first, so it can be tested here without reading the
    // caller's pointer.
    ns::Error failure;
    std::optional<std::vector<ReportRow>> rows = spcReportCustomerTermTraceForCustomer(customer, &failure);
    ns::setError(error, failure);
    if (failure.isSet() || !rows) return traces;
    // Keeps the server's row order, with no sorting by curdate as in the local query; a row
    // without a usable field still gives a record holding just the customer.
    for (const ReportRow& row : *rows) traces.push_back(traceFromReportRow(customer, row));
    return traces;
}
