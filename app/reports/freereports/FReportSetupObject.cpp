/*
 * Builds a report table from source rows, then sorts, filters, totals and measures it. Two lists
 * point to the same row objects: the full list, and the filtered one that is shown and totalled.
 * Sorting reorders both, while filtering always rebuilds the second from the first, so the current
 * order survives a new filter. Layout works on the full list in two stages: it finds each column's
 * minimum and maximum width, then fits the columns to a grid width and stores the result under
 * that width. A server footer has to be set before the rows are built, or a computed one may take
 * its place.
 */
#include "reports/freereports/FReportSetupObject.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "ns/Strings.h"
#include "records/FReportLayoutTableSetup.h"
#include "reports/freereports/FReportColumnObject.h"
#include "ui/View.h"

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
            // Compares byte by byte, so "B" comes before "a".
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
    // The longest result, with sign, 15 digits, point and exponent, is 22 characters and fits the
    // buffer. Both calls use the same C locale, so the decimal point written is the one read back.
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    return std::strtod(buffer, nullptr);
}

}  // namespace

void FReportSetupObject::initializeReportsObjectForResultsArray(const XmlRows& results, const Columns& columns) {
    Rows rows;
    rows.reserve(results.size());
    for (const auto& result : results) rows.push_back(FReportRowObject::initWithObject(result, columns));
    m_header = FReportRowObject::initWithReportObjectType(FReportRowObject::kHeaderRow, columns);
    // A footer that is already there is kept; the definitions are searched for sums only without
    // one.
    if (!m_footer) {
        const bool sums = std::any_of(columns.begin(), columns.end(), [](const auto& definition) {
            return definition && !definition->has_sums().isNull() && definition->has_sums().integerValue() == 1;
        });
        if (sums) m_footer = FReportRowObject::initWithReportObjectType(FReportRowObject::kFooterRow, columns);
    }
    // Only pointers are copied, so both lists share the rows and whatever dictionaries those rows
    // have built.
    m_rows = rows;
    m_filteredRows = std::move(rows);
    // Clearing the last frame size along with the widths makes the next layout check run even if
    // the grid's width has not changed.
    m_widthState = WidthState();
    m_lastSortAsc = false;
    m_lastSortColumn.reset();
    m_lastFilter.reset();
}

void FReportSetupObject::initializeReportsFooterObjectForDict(const FReportRowObject::TextDictionary& footer,
                                                              const Columns& columns) {
    m_footer = FReportRowObject::initWithObject(footer, FReportRowObject::kFooterRow, columns);
}

// The data rows are the same objects in both tables, so heights measured through one are seen by
// the other, while the width state is a separate copy. The report delegate is not carried over.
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

// A table without data rows gives an empty list, as header and footer both depend on them. A
// filter that matches nothing still leaves the header and footer in the list.
FReportSetupObject::Rows FReportSetupObject::getReportObjectsArrayOriginal(bool original) const {
    Rows out;
    if (hasHeader()) out.push_back(m_header);
    const Rows& body = original || !m_filteredRows ? m_rows : *m_filteredRows;
    out.insert(out.end(), body.begin(), body.end());
    if (hasFooter()) out.push_back(m_footer);
    return out;
}

// The word is looked up in lower case, so "SUM" and "sum" are the same. Only the filtered rows are
// read, which makes the result follow the filter.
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
            // Rounding after each addition, not just at the end, keeps binary errors from building
            // up over many rows.
            if (v.isNumber()) sum = decimalNormalized(sum + v.doubleValue());
        }
        if (kind == FReportLayoutTableSetup::kSum) return ns::Value(sum);
        // Rows without a number still count in the divisor: 10, nothing and 20 give 30 / 3 = 10.
        // The list was checked for being empty above, so this never divides by zero.
        return ns::Value(decimalNormalized(sum / static_cast<double>(m_filteredRows->size())));
    }
    ns::Value best;
    for (const auto& row : *m_filteredRows) {
        ns::Value v = row->getValueForColumn(column);
        // Null sorts below every other value, so without this skip one empty cell would win each
        // minimum.
        if (v.isNull()) continue;
        const int c = best.isNull() ? 0 : compareValues(v, best);
        // The comparison is strict, so among equal values the first one met stays.
        if (best.isNull() || (kind == FReportLayoutTableSetup::kMax ? c > 0 : c < 0)) best = v;
    }
    return best;
}

bool FReportSetupObject::chekAndSortReportObjectsWithColumn(const std::string& column) {
    if (m_rows.size() < 2) return false;
    // Sorting on "amount" twice gives ascending, then descending; moving on to "name" starts
    // ascending again.
    const bool ascending = m_lastSortColumn && *m_lastSortColumn == column ? !m_lastSortAsc : true;
    sortReportObjectsArrayWithColumn(column, ascending);
    return m_filteredRows && m_filteredRows->size() > 1;
}

void FReportSetupObject::sortReportObjectsArrayWithColumn(const std::string& column, bool ascending) {
    if (column.empty() || m_rows.size() < 2) return;
    m_lastSortColumn = column;
    m_lastSortAsc = ascending;
    // Descending swaps the test instead of reversing the result, so tied rows keep their relative
    // order in both directions. Ties must answer false, as stable_sort requires a strict ordering.
    // Rows without a value come first when ascending and last when descending.
    auto before = [&](const FReportRowObject::Ptr& a, const FReportRowObject::Ptr& b) {
        const int c = compareValues(a->getValueForColumn(column), b->getValueForColumn(column));
        return ascending ? c < 0 : c > 0;
    };
    std::stable_sort(m_rows.begin(), m_rows.end(), before);
    // The filtered list needs its own sort, because it is a separate list of pointers and would
    // otherwise keep the old order until the next filter.
    if (m_filteredRows && m_filteredRows->size() > 1)
        std::stable_sort(m_filteredRows->begin(), m_filteredRows->end(), before);
}

// None, an empty text and blanks all count as no filter, so going from one to another does
// nothing. Other text is passed on with its spaces, and a change of letter case alone runs the
// filter again.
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
    // With no text to look for, or no columns to look in, every row passes.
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
    // The first row in the current sort order decides which columns are searched and how; a column
    // it lacks is not searched in the other rows either.
    const auto& first = m_rows.front();
    for (const std::string& name : first->reportColumnNamesMutableArray())
        conditions.push_back({name, first->getValueForColumn(name).isNumber() || name == "code"});
    const std::string needle = ns::folded(text, true, false);
    Rows kept;
    // Starts from the full list, so shortening the filter text brings rows back.
    for (const auto& row : m_rows) {
        const auto& texts = row->rowTextDictionary();
        const bool match = std::any_of(conditions.begin(), conditions.end(), [&](const Condition& condition) {
            auto found = texts.find(condition.column);
            if (found == texts.end()) return false;
            const std::string hay = ns::folded(found->second, true, false);
            // The test runs on the cell's text, not its typed value. With the prefix rule "12"
            // finds 120 but not 512; without it "ab" finds "Cable".
            return condition.prefix ? ns::hasPrefix(hay, needle) : hay.find(needle) != std::string::npos;
        });
        if (match) kept.push_back(row);
    }
    m_filteredRows = std::move(kept);
}

// ---- Column widths ----

std::map<FReportSetupObject::WidthKey, FReportSetupObject::WidthDictionary>&
FReportSetupObject::columnsWidthMutableDictionary() {
    if (!m_widthState.columnsWidthMutableDictionary) m_widthState.columnsWidthMutableDictionary.emplace();
    return *m_widthState.columnsWidthMutableDictionary;
}

namespace {

// Header, every data row (unfiltered), footer: what the widths and heights cover.
std::vector<FReportRowObject::Ptr> measuredRows(const FReportRowObject::Ptr& header,
                                                const std::vector<FReportRowObject::Ptr>& rows,
                                                const FReportRowObject::Ptr& footer) {
    std::vector<FReportRowObject::Ptr> out;
    if (header) out.push_back(header);
    out.insert(out.end(), rows.begin(), rows.end());
    if (footer) out.push_back(footer);
    return out;
}

}  // namespace

void FReportSetupObject::calculateColumnWidthsForView(const std::shared_ptr<ui::View>& grid) {
    // A grid that does not implement the delegate gives null here, and the rows then keep the
    // delegate they have.
    const auto delegate = std::dynamic_pointer_cast<FReportDelegate>(grid);
    WidthDictionary minimum, maximum;
    std::vector<std::string> resizable;
    for (const auto& row : measuredRows(m_header, m_rows, m_footer)) {
        if (delegate && row->delegate() != delegate) row->setDelegate(delegate);
        for (std::size_t i = 0; i < row->getTotalColumns(); ++i) {
            const auto cell = row->getColumnObjectAtIndex(i);
            if (!cell) continue;
            const std::string& name = cell->columnName();
            // A name met for the first time starts at 0, and the reference stays valid because map
            // insertions do not move entries.
            ui::Float& low = minimum[name];
            low = std::max(low, cell->getMinTextSize().width);
            ui::Float& high = maximum[name];
            high = std::max(high, cell->getMaxTextSize().width);
            // Only data rows are asked: header cells are created with wrap 1 and would make every
            // header column resizable.
            if (row->reportRowType() == FReportRowObject::kDataRow && cell->textWrap() && *cell->textWrap() == 1 &&
                std::find(resizable.begin(), resizable.end(), name) == resizable.end())
                resizable.push_back(name);
        }
    }
    m_widthState.columnsMinWidthDictionary = std::move(minimum);
    m_widthState.columnsMaxWidthDictionary = std::move(maximum);
    m_widthState.resizableColumnsArray = std::move(resizable);
}

void FReportSetupObject::checkAndCalculateCellSizesForView(const std::shared_ptr<ui::View>& grid) {
    if (!grid) return;
    const ui::Size size = grid->frame().size;
    // A change of height alone is ignored, since widths and row heights depend only on the grid's
    // width.
    if (size.width <= 0 || size.height <= 0 || size.width == m_widthState.lastFrameSize.width) return;
    m_widthState.lastFrameSize = size;
    if (!m_widthState.columnsMinWidthDictionary || !m_widthState.columnsMaxWidthDictionary ||
        !m_widthState.resizableColumnsArray)
        calculateColumnWidthsForView(grid);
    const auto key = static_cast<WidthKey>(size.width);
    auto& store = columnsWidthMutableDictionary();
    // A stored width means the rows were given their heights for it too, so going back to an
    // earlier grid width costs no measuring.
    if (store.count(key)) return;
    const WidthDictionary& minimum = *m_widthState.columnsMinWidthDictionary;
    const WidthDictionary& maximum = *m_widthState.columnsMaxWidthDictionary;
    // The entry is created before the check below, so a table without columns is also remembered
    // as done for this width.
    WidthDictionary& widths = store[key];
    if (minimum.empty()) return;

    // Every column in a fixed order: the header's, then any other the minimum widths name.
    std::vector<std::string> columns;
    if (m_header)
        for (const std::string& name : m_header->reportColumnNamesMutableArray())
            if (minimum.count(name)) columns.push_back(name);
    for (const auto& [name, width] : minimum)
        if (std::find(columns.begin(), columns.end(), name) == columns.end()) columns.push_back(name);

    const ui::Float W = size.width;
    ui::Float sum = 0;
    // Each column starts at its minimum. If these already add up to the grid width or more, the
    // loop below never runs and they are final.
    for (const std::string& name : columns) sum += widths[name] = minimum.at(name);
    auto maximumOf = [&](const std::string& name) {
        auto found = maximum.find(name);
        return found == maximum.end() ? minimum.at(name) : found->second;
    };

    // Spread the free width in equal whole-point shares, up to each column's maximum, pass after pass; what a
    // rounded share leaves over goes to the widest column once every column is done.
    std::vector<std::string> pending;
    for (const std::string& name : *m_widthState.resizableColumnsArray)
        if (minimum.count(name)) pending.push_back(name);
    // When no column may wrap, all of them share the free width.
    if (pending.empty()) pending = columns;
    std::optional<std::string> widest;
    // Example with W 300: A (50 to 80) and B (50 to 200) may grow, C stays at 100, so 100 is free
    // and the share is 50. A stops at 80 and B reaches 100, for a sum of 280. The next pass gives
    // B the last 20, ending at 80, 120 and 100.
    while (sum < W && !pending.empty()) {
        const ui::Float share = std::floor((W - sum) / static_cast<ui::Float>(pending.size()));
        std::vector<std::string> open;
        for (std::size_t i = 0; i < pending.size(); ++i) {
            const std::string& name = pending[i];
            const ui::Float previous = widths[name];
            // The old width is taken out of the sum first, so W - sum below is the room left for
            // this column as a whole.
            sum -= previous;
            ui::Float grown = std::min(previous + share, maximumOf(name));
            if (i + 1 == pending.size()) grown = std::min(grown, W - sum);
            widths[name] = grown;
            // A column leaves the list at its maximum or when the share added nothing. That ends
            // the loop: a share rounded down to 0 empties the list in one pass.
            if (!(grown >= maximumOf(name) || grown == previous)) open.push_back(name);
            if (grown > (widest ? widths[*widest] : 0)) widest = name;
            sum += grown;
        }
        pending = std::move(open);
        // The rest may push the widest column past its maximum. With three growing columns of 100
        // in a width of 302 the share is 0, and the first, being widest by coming first, ends at
        // 102.
        if (pending.empty() && widest && sum < W) {
            widths[*widest] += W - sum;
            sum = W;
        }
    }

    // Runs last because a wrapped cell's height depends on its final width. Filtered-out rows are
    // included, so a later filter change needs no new heights.
    for (const auto& row : measuredRows(m_header, m_rows, m_footer))
        row->calculateCellsSizeWithColumnWidthsDictionary(widths, key);
}
