#include "reports/freereports/FReportSetupObject.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "ns/Strings.h"
#include "records/FReportLayoutTableSetup.h"
#include "reports/freereports/FReportColumnObject.h"

namespace {

// Kinds in the order rows of mixed kinds sort: none, numbers, dates, texts, anything else.
int kindOf(const ns::Value& v) {
    if (v.isNull()) return 0;
    if (v.isNumber()) return 1;
    if (v.isDate()) return 2;
    if (v.isString()) return 3;
    return 4;
}

// -1, 0 or 1: the values' own order (texts literally, letter case counting).
int compareValues(const ns::Value& a, const ns::Value& b) {
    const int ka = kindOf(a), kb = kindOf(b);
    if (ka != kb) return ka < kb ? -1 : 1;
    switch (ka) {
        case 1: {
            const double x = a.doubleValue(), y = b.doubleValue();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        case 2: {
            const double x = a.dateValue().timeIntervalSinceReferenceDate();
            const double y = b.dateValue().timeIntervalSinceReferenceDate();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        case 3: {
            const int c = a.string().compare(b.string());
            return c < 0 ? -1 : (c > 0 ? 1 : 0);
        }
        default:
            return 0;
    }
}

// The sum as the decimal numbers it adds up: the binary tail of each addition is dropped at 15 significant digits,
// so that 0.1 + 0.2 is 0.3.
double decimalNormalized(double value) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    return std::strtod(buffer, nullptr);
}

}  // namespace

void FReportSetupObject::initializeReportsObjectForResultsArray(const XmlRows& results, const Columns& columns) {
    Rows rows;
    rows.reserve(results.size());
    for (const auto& result : results) rows.push_back(FReportRowObject::initWithObject(result, columns));
    m_header = FReportRowObject::initWithReportObjectType(FReportRowObject::kHeaderRow, columns);
    if (!m_footer) {
        const bool sums = std::any_of(columns.begin(), columns.end(), [](const auto& definition) {
            return definition && !definition->has_sums().isNull() && definition->has_sums().integerValue() == 1;
        });
        if (sums) m_footer = FReportRowObject::initWithReportObjectType(FReportRowObject::kFooterRow, columns);
    }
    m_rows = rows;
    m_filteredRows = std::move(rows);
    m_widthState = WidthState();
    m_lastSortAsc = false;
    m_lastSortColumn.reset();
    m_lastFilter.reset();
}

void FReportSetupObject::initializeReportsFooterObjectForDict(const FReportRowObject::TextDictionary& footer,
                                                              const Columns& columns) {
    m_footer = FReportRowObject::initWithObject(footer, FReportRowObject::kFooterRow, columns);
}

std::shared_ptr<FReportSetupObject> FReportSetupObject::copy() {
    auto other = std::make_shared<FReportSetupObject>();
    other->m_reportCode = m_reportCode;
    other->m_reportLinenum = m_reportLinenum;
    other->m_reportTitle = m_reportTitle;
    other->m_subtitles = m_subtitles;
    other->m_leftColumns = m_leftColumns;
    other->m_rightColumns = m_rightColumns;
    other->m_rows = m_rows;
    other->m_filteredRows = m_filteredRows;
    other->m_header = m_header ? m_header->copy() : nullptr;
    other->m_footer = m_footer ? m_footer->copy() : nullptr;
    other->m_lastSortColumn = m_lastSortColumn;
    other->m_lastSortAsc = m_lastSortAsc;
    other->m_lastFilter = m_lastFilter;
    other->m_widthState = m_widthState;
    return other;
}

void FReportSetupObject::applyReportSubtitle(const std::optional<std::string>& subtitle) {
    if (subtitle)
        m_subtitles = std::vector<std::string>{*subtitle};
    else
        m_subtitles.reset();
}

void FReportSetupObject::addReportSubtitle(const std::optional<std::string>& subtitle) {
    if (!subtitle) return;
    if (!m_subtitles) m_subtitles.emplace();
    m_subtitles->push_back(*subtitle);
}

std::optional<std::string> FReportSetupObject::reportSubtitle() const {
    if (!m_subtitles || m_subtitles->empty()) return std::nullopt;
    return m_subtitles->front();
}

FReportSetupObject::Rows FReportSetupObject::getReportObjectsArrayOriginal(bool original) const {
    Rows out;
    if (hasHeader()) out.push_back(m_header);
    const Rows& body = original || !m_filteredRows ? m_rows : *m_filteredRows;
    out.insert(out.end(), body.begin(), body.end());
    if (hasFooter()) out.push_back(m_footer);
    return out;
}

ns::Value FReportSetupObject::getComputedValueForColumn(const std::string& column, const std::string& word) const {
    if (!m_filteredRows || m_filteredRows->empty() || word.empty()) return ns::Value();
    const auto& table = FReportColumnObject::columnComputedDataTypeDictionary();
    auto found = table.find(ns::lowercased(word));
    if (found == table.end()) return ns::Value();
    const unsigned kind = found->second;

    if (kind == FReportLayoutTableSetup::kSum || kind == FReportLayoutTableSetup::kAvg) {
        double sum = 0;
        for (const auto& row : *m_filteredRows) {
            ns::Value v = row->getValueForColumn(column);
            if (v.isNumber()) sum = decimalNormalized(sum + v.doubleValue());
        }
        if (kind == FReportLayoutTableSetup::kSum) return ns::Value(sum);
        return ns::Value(decimalNormalized(sum / static_cast<double>(m_filteredRows->size())));
    }
    ns::Value best;
    for (const auto& row : *m_filteredRows) {
        ns::Value v = row->getValueForColumn(column);
        if (v.isNull()) continue;
        const int c = best.isNull() ? 0 : compareValues(v, best);
        if (best.isNull() || (kind == FReportLayoutTableSetup::kMax ? c > 0 : c < 0)) best = v;
    }
    return best;
}

bool FReportSetupObject::chekAndSortReportObjectsWithColumn(const std::string& column) {
    if (m_rows.size() < 2) return false;
    const bool ascending = m_lastSortColumn && *m_lastSortColumn == column ? !m_lastSortAsc : true;
    sortReportObjectsArrayWithColumn(column, ascending);
    return m_filteredRows && m_filteredRows->size() > 1;
}

void FReportSetupObject::sortReportObjectsArrayWithColumn(const std::string& column, bool ascending) {
    if (column.empty() || m_rows.size() < 2) return;
    m_lastSortColumn = column;
    m_lastSortAsc = ascending;
    auto before = [&](const FReportRowObject::Ptr& a, const FReportRowObject::Ptr& b) {
        const int c = compareValues(a->getValueForColumn(column), b->getValueForColumn(column));
        return ascending ? c < 0 : c > 0;
    };
    std::stable_sort(m_rows.begin(), m_rows.end(), before);
    if (m_filteredRows && m_filteredRows->size() > 1)
        std::stable_sort(m_filteredRows->begin(), m_filteredRows->end(), before);
}

bool FReportSetupObject::checkAndFilterReportObjectsWith(const std::optional<std::string>& text) {
    const std::string wanted = text && !ns::isBlank(*text) ? *text : std::string();
    const std::string last = m_lastFilter && !ns::isBlank(*m_lastFilter) ? *m_lastFilter : std::string();
    if (m_rows.empty() || wanted == last) return false;
    filterReportObjectsArrayWith(wanted);
    return true;
}

void FReportSetupObject::filterReportObjectsArrayWith(const std::string& text) {
    m_lastFilter = text;
    if (m_rows.empty()) return;
    if (text.empty() || m_rows.front()->getTotalColumns() == 0) {
        m_filteredRows = m_rows;
        return;
    }
    // One condition per column of the first row: begins with for numbers and "code", contains otherwise.
    struct Condition {
        std::string column;
        bool prefix;
    };
    std::vector<Condition> conditions;
    const auto& first = m_rows.front();
    for (const std::string& name : first->reportColumnNamesMutableArray())
        conditions.push_back({name, first->getValueForColumn(name).isNumber() || name == "code"});
    const std::string needle = ns::folded(text, true, false);
    Rows kept;
    for (const auto& row : m_rows) {
        const auto& texts = row->rowTextDictionary();
        const bool match = std::any_of(conditions.begin(), conditions.end(), [&](const Condition& condition) {
            auto found = texts.find(condition.column);
            if (found == texts.end()) return false;
            const std::string hay = ns::folded(found->second, true, false);
            return condition.prefix ? ns::hasPrefix(hay, needle) : hay.find(needle) != std::string::npos;
        });
        if (match) kept.push_back(row);
    }
    m_filteredRows = std::move(kept);
}
