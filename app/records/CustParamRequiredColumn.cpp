#include "records/CustParamRequiredColumn.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>

#include "Categories/NSStringAdditions.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "ns/Predicate.h"
#include "ns/Strings.h"
#include "orm/NEBOrmSelectStatement.h"
#include "records/AppRecordCache.h"
#include "records/ReferenceLookups.h"

NEB_RECORD_DEFINE(CustParamRequiredColumn, [](NEBOrmClass& c) {
    c.setTable("cust_param_required_column")
        .setPrimaryKey({"cust_param_scenario", "source"})
        .setAutoIncremented(false)
        .setDataSource([] { return NEBOrmModel::getDatasourceName(); });
})

namespace {

constexpr std::string_view kPlaceholder = "%@";

// The first code point of UTF-8 text (U+FFFD for a malformed start).
char32_t firstCodePoint(std::string_view s) {
    const std::u16string units = ns::toUtf16(s.substr(0, std::min<std::size_t>(s.size(), 4)));
    if (units.empty()) return 0;
    const char32_t high = units[0];
    if (high >= 0xD800 && high <= 0xDBFF && units.size() > 1 && units[1] >= 0xDC00 && units[1] <= 0xDFFF)
        return 0x10000 + ((high - 0xD800) << 10) + (units[1] - 0xDC00);
    return high;
}

// The rule's text as it is written into a format: its percent signs doubled.
std::string formatText(std::string_view ruleText) { return ns::replacingOccurrences(ruleText, "%", "%%"); }

// A number as the decimal text formatter writes it (at least two fraction digits), read back as a number, so that
// a comparison sees the same value the written form would give.
ns::Value comparableNumber(const ns::Value& number) {
    if (auto written = GlobalFormatters::decimalStringConverterFormatter()->stringFromNumber(number)) {
        char* end = nullptr;
        const double d = std::strtod(written->c_str(), &end);
        if (end && *end == '\0' && std::isfinite(d)) return ns::Value(d);
    }
    return ns::Value(number.doubleValue());
}

// What a record puts in for one column: the value for a comparison and the number for a presence test.
struct Fill {
    ns::Value comparable;
    long long presence{0};
    bool isNull{false};
};

std::optional<Fill> fillFor(const ns::Value& value) {
    Fill fill;
    if (value.isNull()) {
        fill.isNull = true;
    } else if (value.isString()) {
        fill.comparable = value;
        fill.presence = static_cast<long long>(ns::utf16Length(value.string()));
    } else if (value.isNumber()) {
        fill.comparable = comparableNumber(value);
        const double d = value.doubleValue();
        fill.presence = value.isReal() ? (std::isfinite(d) ? static_cast<long long>(std::trunc(d)) : 0)
                                       : static_cast<long long>(value.integerValue());
    } else if (value.isDate()) {
        const std::string written = GlobalFormatters::dbDateTimeFormatter()->stringFromDate(value.dateValue());
        fill.comparable = ns::Value(written);
        fill.presence = static_cast<long long>(ns::utf16Length(written));
    } else {
        return std::nullopt;  // nothing is put in for another kind of value
    }
    return fill;
}

// Replaces every marker "[column]" in the format's rule text (never inside a value) by what `replace` writes;
// `replace` receives the text right after the marker.
void replaceMarkers(CustParamRequiredColumn::BoundLogicType& bound, const std::string& column,
                    const std::function<std::string(std::string_view after, ns::Array& newArguments)>& replace) {
    const std::string marker = "[" + formatText(column) + "]";
    std::string out;
    ns::Array arguments;
    std::size_t argument = 0;
    std::size_t i = 0;
    const std::string& f = bound.format;
    while (i < f.size()) {
        if (f.compare(i, 2, "%%") == 0) {
            out += "%%";
            i += 2;
        } else if (f.compare(i, kPlaceholder.size(), kPlaceholder) == 0) {
            out += kPlaceholder;
            arguments.push_back(bound.arguments.at(argument++));
            i += kPlaceholder.size();
        } else if (f.compare(i, marker.size(), marker) == 0) {
            i += marker.size();
            out += replace(std::string_view(f).substr(i), arguments);
        } else {
            out += f[i++];
        }
    }
    bound.format = std::move(out);
    bound.arguments = std::move(arguments);
}

bool isComparisonAfterMarker(std::string_view after) {
    for (std::string_view op : {"==", ">=", "<=", "!="})
        if (after.substr(0, 2) == op) return true;
    return false;
}

}  // namespace

bool CustParamRequiredColumn::BoundLogicType::hasUnfilledMarker() const {
    return format.find('[') != std::string::npos || format.find(']') != std::string::npos;
}

std::string CustParamRequiredColumn::BoundLogicType::readableText() const {
    std::string out;
    std::size_t argument = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format.compare(i, 2, "%%") == 0) {
            out += '%';
            ++i;
        } else if (format.compare(i, 2, "%@") == 0 && argument < arguments.size()) {
            out += arguments[argument++].description();
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

std::optional<std::vector<std::shared_ptr<CustParamRequiredColumn>>>
CustParamRequiredColumn::fetchCustParamRequiredColumnForScenario(const std::optional<std::string>& scenario,
                                                                 const std::optional<std::string>& source) {
    if (!scenario) return std::nullopt;
    // Only the rules of the login store's country count; none when the store is unknown.
    const std::string country = ReferenceLookups::loginStoreCountry();
    if (country.empty()) return std::vector<std::shared_ptr<CustParamRequiredColumn>>{};
    auto select = NEBOrmSelectStatement::initWithModel(&staticOrmClass());
    select->whereOperatorValue("cust_param_required_column.country", "=", ns::Value(country));
    select->whereOperatorValue("cust_param_required_column.cust_param_scenario", "=", ns::Value(*scenario));
    if (source) select->whereOperatorValue("cust_param_required_column.source", "=", ns::Value(*source));
    return select->query<CustParamRequiredColumn>();
}

std::shared_ptr<CustParamRequiredColumn> CustParamRequiredColumn::cachedCustParamRequiredColumnForScenario(
    const std::optional<std::string>& scenario, const std::optional<std::string>& source) {
    if (!scenario || !source) return nullptr;
    return AppRecordCache::lookup<CustParamRequiredColumn>(
        *scenario + "-" + *source, [&]() -> std::shared_ptr<CustParamRequiredColumn> {
            auto rules = fetchCustParamRequiredColumnForScenario(scenario, source);
            if (!rules || rules->empty()) return nullptr;
            return rules->front();
        });
}

std::optional<std::vector<std::string>> CustParamRequiredColumn::getColumnsFromLogicType(const ns::Value& expression) {
    if (NSStringAdditions::isNullOrEmpty(expression) || !expression.isString()) return std::nullopt;
    std::vector<std::string> columns;
    const std::string& text = expression.string();
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t cut = text.find_first_of("[]", start);
        const std::string piece = text.substr(start, cut == std::string::npos ? std::string::npos : cut - start);
        if (!piece.empty() && ns::characterSetContains(ns::CharacterSet::lowercaseLetters, firstCodePoint(piece)) &&
            std::find(columns.begin(), columns.end(), piece) == columns.end())
            columns.push_back(piece);
        if (cut == std::string::npos) break;
        start = cut + 1;
    }
    if (columns.empty()) return std::nullopt;
    return columns;
}

CustParamRequiredColumn::BoundLogicType CustParamRequiredColumn::updateLogicType(
    const std::string& expression, const NEBOrmModel* record, const std::optional<std::vector<std::string>>& columns) {
    BoundLogicType bound{formatText(expression), {}};
    const auto names = columns ? columns : getColumnsFromLogicType(ns::Value(expression));
    if (names) updateLogicType(bound, record, *names);
    return bound;
}

void CustParamRequiredColumn::updateLogicType(BoundLogicType& bound, const NEBOrmModel* record,
                                              const std::vector<std::string>& columns) {
    for (const std::string& column : columns) {
        if (record && record->ormClass().hasColumn(column)) {
            if (const std::optional<Fill> fill = fillFor(record->valueForKey(column))) {
                replaceMarkers(bound, column, [&](std::string_view after, ns::Array& arguments) -> std::string {
                    if (fill->isNull) return "0>0";
                    if (isComparisonAfterMarker(after)) {
                        arguments.push_back(fill->comparable);
                        return std::string(kPlaceholder);
                    }
                    arguments.push_back(ns::Value(fill->presence));
                    return std::string(kPlaceholder) + ">0";
                });
            }
        }
        // No record class has these two: they are met once any record is given.
        if (column == "agreed" || column == "handmode")
            replaceMarkers(bound, column, [](std::string_view, ns::Array&) { return std::string("1>0"); });
    }
}

bool CustParamRequiredColumn::evaluateLogicType(const ns::Value& expression, const std::optional<Records>& records) {
    const std::string text = expression.isString() ? expression.string() : std::string();
    if (text == "*") return records.has_value();
    BoundLogicType bound{formatText(text), {}};
    if (records && !records->empty()) {
        if (const auto columns = getColumnsFromLogicType(expression))
            for (const auto& record : *records) updateLogicType(bound, record.get(), *columns);
    }
    if (bound.arguments.empty() && NSStringAdditions::isNullOrEmpty(ns::Value(bound.format))) return false;
    if (bound.hasUnfilledMarker()) return false;
    ns::Error error;
    auto predicate = ns::Predicate::predicateWithFormat(bound.format, bound.arguments, &error);
    if (predicate) {
        const bool met = predicate->evaluateWithObject(nullptr, &error);
        if (!error.isSet()) return met;
    }
    NSStringAdditions::log("CustParamRequiredColumn Error: " + error.localizedDescription());
    return false;
}

bool CustParamRequiredColumn::evaluateLogicType(const ns::Value& expression,
                                                const std::shared_ptr<NEBOrmModel>& record) {
    if (!record) return evaluateLogicType(expression, std::optional<Records>());
    return evaluateLogicType(expression, std::optional<Records>(Records{record}));
}

bool CustParamRequiredColumn::evaluateLogicType(const ns::Value& expression) {
    return evaluateLogicType(expression, std::optional<Records>(Records{}));
}
