/*
 * Registers the column definitions of report tables with their translated headers, reads them for
 * a whole report or a single line, and turns their text settings into enum values. The alignment,
 * data type and footer readers share one normalising step, so letter case and surrounding blanks
 * in the stored text do not matter.
 */
#include "records/FReportLayoutTableSetup.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "ns/Strings.h"
#include "orm/NEBOrmSelectStatement.h"

NEB_RECORD_DEFINE(FReportLayoutTableSetup, [](NEBOrmClass& c) {
    c.setTable("freport_layout_table_setup")
        .setPrimaryKey({"freport", "linenum", "colname"})
        .setNotNull({"freport", "linenum", "colname", "title", "sort", "align", "has_sums", "width_perc", "wrap"})
        .setLangDescrModelClass("FReportLayoutTableSetupLangDescr");
})
NEB_RECORD_DEFINE(FReportLayoutTableSetupLangDescr, [](NEBOrmClass& c) {
    c.setTable("freport_layout_table_setup_lang_descr")
        .setPrimaryKey({"freport", "linenum", "colname", "language"})
        .setNotNull({"freport", "linenum", "colname", "language", "title"});
})

namespace {

// Null becomes an empty text, and " Center " becomes "center".
std::string lowered(const ns::Value& value) {
    std::string text = value.isNull() ? std::string() : ns::trimmingWhitespaceAndNewlines(value.stringValue());
    // The parameter is unsigned char because std::tolower is undefined for negative values other
    // than EOF, which a plain char above 127 may give.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The keys of the map must be lower case, or the lowered text never finds them. The fallback 0
// equals both kDataTypeNone and kFooterNone, so no real code may use 0.
int codeOf(const ns::Value& value, const std::map<std::string, int>& codes) {
    auto found = codes.find(lowered(value));
    return found == codes.end() ? 0 : found->second;
}

}  // namespace

FReportLayoutTableSetup::Columns FReportLayoutTableSetup::fetchFReportLayoutTableSetupForReportCode(
    const std::string& report) {
    return fetchFReportLayoutTableSetupForReportCode(report, std::nullopt);
}

FReportLayoutTableSetup::Columns FReportLayoutTableSetup::fetchFReportLayoutTableSetupForReportCode(
    const std::string& report, const std::optional<std::int64_t>& linenum) {
    auto select = NEBOrmSelectStatement::initWithModel(&staticOrmClass());
    select->whereOperatorValue("freport_layout_table_setup.freport", "=", ns::Value(report));
    // This tests whether a line was given, not its value, so line number 0 still filters.
    if (linenum) {
        select->whereOperatorValue("freport_layout_table_setup.linenum", "=", ns::Value(*linenum));
    } else {
        // Added before the sort column so that the columns of one line stay together.
        select->orderBy("freport_layout_table_setup.linenum");
    }
    select->orderBy("freport_layout_table_setup.sort");
    return select->query<FReportLayoutTableSetup>();
}

FReportLayoutTableSetup::Align FReportLayoutTableSetup::alignment() const {
    const std::string text = lowered(align());
    if (text == "center") return Align::center;
    if (text == "right") return Align::right;
    return Align::left;
}

int FReportLayoutTableSetup::dataTypeCode() const {
    // Built once, on the first call, and only read afterwards.
    static const std::map<std::string, int> codes{{"char", kChar}, {"int", kInt},   {"numeric", kNumeric},
                                                  {"date", kDate}, {"time", kTime}, {"datetime", kDateTime}};
    return codeOf(data_type(), codes);
}

int FReportLayoutTableSetup::footerCalcCode() const {
    static const std::map<std::string, int> codes{{"sum", kSum}, {"max", kMax}, {"min", kMin}, {"avg", kAvg}};
    return codeOf(calc_data_footer(), codes);
}
