#include "FreeReportProcedures.h"

#include <array>
#include <charconv>

#include "ProcedureRegistry.h"
#include "ns/Strings.h"

namespace devserver {

namespace {

ns::Value piece(const std::string& text, std::int64_t number) {
    ns::Dictionary d;
    d[ns::Value("Statement")] = ns::Value(text);
    d[ns::Value("LogId")] = ns::Value(static_cast<long long>(number));
    d[ns::Value("InsDate")] = ns::Value::null();
    return ns::Value(std::move(d));
}

// An argument's text: a session value as it stands, a criterion as the server reads it.
std::string argumentText(const std::string& name, const ns::Value& value) {
    if (FreeReportProcedures::isSessionArgument(name) && value.isString()) return value.string();
    return FreeReportProcedures::criterionText(value);
}

std::string element(const char* name, const std::string& text) {
    return std::string("<") + name + ">" + FreeReportProcedures::xmlText(text) + "</" + name + ">";
}

}  // namespace

void FreeReportProcedures::registerIn(ProcedureRegistry& registry) {
    registry.add(kCriteriaReport, &FreeReportProcedures::criteriaReport);
}

bool FreeReportProcedures::isSessionArgument(const std::string& name) {
    static const std::array<const char*, 9> session{"store",         "iuser",    "pda",           "freport",  "output",
                                                    "cash_register", "campaign", "version_orvan", "dbversion"};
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
        auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value.doubleValue());
        return ec == std::errc() ? std::string(buffer, end) : std::string();
    }
    return {};
}

std::string FreeReportProcedures::xmlText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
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
    for (const ProcedureArgument& argument : call.arguments)
        out.push_back(piece("<row>" + element("parameter", argument.name) +
                                element("value", argumentText(argument.name, argument.value)) + "</row>",
                            ++number));
    out.push_back(piece("</linenum></root>", ++number));
    return out;
}

}  // namespace devserver
