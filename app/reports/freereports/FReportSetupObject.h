// FReportSetupObject: one table line of a free report, ready to show and export: its code, line, title and
// subtitles, how many columns stay fixed on each side, the header row, the data rows in the current sort order,
// those that pass the current filter, and the footer row (the server's, or one the grid computes over the
// filtered rows). Built by the report engine (FReportMethodsObject) once per run.
//
//     auto table = std::make_shared<FReportSetupObject>();
//     table->initializeReportsFooterObjectForDict(xmlFooter, columns);    // optional, before the rows
//     table->initializeReportsObjectForResultsArray(xmlRows, columns);
//     table->chekAndSortReportObjectsWithColumn("amount");                // again: the other direction
//     table->checkAndFilterReportObjectsWith("ab");                       // begins with / contains, any case
//     table->getComputedValueForColumn("amount", "sum");                  // over the filtered rows
//     for (auto& row : table->getFinalReportObjectsArray()) csv += row->getCSVStringForRowObjectWithSeparator(";");
//
// Filtering keeps the data rows, in their current order, in which any column's text (of the columns of the first
// data row) begins with the filter text, for a column whose first-row value is a number or whose name is "code",
// or contains it, for any other column; letter case is ignored and every character stands for itself.
// Sorting orders by the column's typed values: numbers by value, dates by time, texts by their characters (case
// counts); rows without a value come first. Header and footer never move.
//
// Threads: a table is built on the engine's background thread, then handed to the main thread, which alone uses it
// from then on.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ns/Object.h"
#include "ns/Value.h"
#include "reports/freereports/FReportRowObject.h"
#include "ui/Geometry.h"

namespace ui {
class View;
}

class FReportSetupObject : public ns::Object {
public:
    using Rows = std::vector<FReportRowObject::Ptr>;
    using XmlRows = std::vector<FReportRowObject::TextDictionary>;
    using Columns = FReportRowObject::Columns;

    FReportSetupObject() = default;

    // ---- Building ----
    // One data row per dictionary, the header, and a computed footer when none came from the XML and a definition
    // has has_sums 1; clears the sort, the filter and the width state.
    void initializeReportsObjectForResultsArray(const XmlRows& results, const Columns& columns);
    // The server's footer row (type 2, its values from the dictionary). Call before the data rows are built.
    void initializeReportsFooterObjectForDict(const FReportRowObject::TextDictionary& footer, const Columns& columns);
    // A copy for laying the table out off screen: the same settings, sort, filter, width state and data rows
    // (shared), copies of the header and footer rows, no delegate.
    std::shared_ptr<FReportSetupObject> copy();

    // ---- Settings ----
    const std::string& reportCode() const { return m_reportCode; }
    void setReportCode(std::string code) { m_reportCode = std::move(code); }
    std::int64_t reportLinenum() const { return m_reportLinenum; }
    void setReportLinenum(std::int64_t linenum) { m_reportLinenum = linenum; }
    const std::optional<std::string>& reportTitle() const { return m_reportTitle; }
    void setReportTitle(std::optional<std::string> title) { m_reportTitle = std::move(title); }
    const std::optional<std::vector<std::string>>& reportSubtitlesArray() const { return m_subtitles; }
    // Replaces the subtitles by the one text, or by none.
    void applyReportSubtitle(const std::optional<std::string>& subtitle);
    // Appends a text (none appends nothing).
    void addReportSubtitle(const std::optional<std::string>& subtitle);
    // The first subtitle, or none.
    std::optional<std::string> reportSubtitle() const;
    std::int64_t reportLeftColumns() const { return m_leftColumns; }
    void setReportLeftColumns(std::int64_t count) { m_leftColumns = count; }
    std::int64_t reportRightColumns() const { return m_rightColumns; }
    void setReportRightColumns(std::int64_t count) { m_rightColumns = count; }
    std::shared_ptr<ns::Object> reportDelegate() const { return m_reportDelegate.lock(); }
    void setReportDelegate(const std::shared_ptr<ns::Object>& delegate) { m_reportDelegate = delegate; }

    // ---- Rows ----
    const Rows& reportObjectsArray() const { return m_rows; }
    const std::optional<Rows>& filteredReportObjectsArray() const { return m_filteredRows; }
    const FReportRowObject::Ptr& headerReportRowObject() const { return m_header; }
    const FReportRowObject::Ptr& footerReportRowObject() const { return m_footer; }
    bool hasData() const { return !m_rows.empty(); }
    bool hasHeader() const { return m_header && hasData(); }
    bool hasFooter() const { return m_footer && hasData(); }
    // The header (when hasHeader), all data rows (original) or the filtered ones, the footer (when hasFooter).
    Rows getReportObjectsArrayOriginal(bool original) const;
    Rows getFinalReportObjectsArray() const { return getReportObjectsArrayOriginal(false); }

    // ---- Footer values ----
    // "sum" or "avg" of the column's numbers (a value that is not a number counts 0; the average divides by the
    // number of rows), or its "max" or "min" value, over the filtered rows; none without filtered rows or for an
    // empty or unknown word. Not rounded.
    ns::Value getComputedValueForColumn(const std::string& column, const std::string& word) const;

    // ---- Sorting and filtering ----
    // Sorts on the column (ascending, or the other way when it is the column of the last sort); YES when the view
    // must be refreshed (more than one row passes the filter). NO and nothing done with fewer than two rows.
    bool chekAndSortReportObjectsWithColumn(const std::string& column);
    void sortReportObjectsArrayWithColumn(const std::string& column, bool ascending);
    const std::optional<std::string>& lastSortColumnName() const { return m_lastSortColumn; }
    bool lastSortAsc() const { return m_lastSortAsc; }
    // Filters with the text (none or blank: no filter) when there are data rows and it differs from the last
    // filter; YES when it did.
    bool checkAndFilterReportObjectsWith(const std::optional<std::string>& text);
    void filterReportObjectsArrayWith(const std::string& text);
    const std::optional<std::string>& lastFilterString() const { return m_lastFilter; }

    // ---- Column widths for the grid ----
    // Widths are in points; a grid width is kept as a single-precision key, so that a width met again finds its
    // entry.
    using WidthKey = FReportRowObject::WidthKey;
    using WidthDictionary = FReportRowObject::WidthDictionary;
    struct WidthState {
        // The grid size of the last computation; zero for a new table.
        ui::Size lastFrameSize;
        // Per column, the widest minimum (wrapped) and maximum (one-line) text width over all rows.
        std::optional<WidthDictionary> columnsMinWidthDictionary;
        std::optional<WidthDictionary> columnsMaxWidthDictionary;
        // The columns whose data cells may wrap, in the order first met.
        std::optional<std::vector<std::string>> resizableColumnsArray;
        // The final widths per grid width; made on first use.
        std::optional<std::map<WidthKey, WidthDictionary>> columnsWidthMutableDictionary;
    };
    WidthState& widthState() { return m_widthState; }
    // The width store, created empty on first use.
    std::map<WidthKey, WidthDictionary>& columnsWidthMutableDictionary();
    // Measures every cell of every row (header, all data rows, footer), making the grid each row's delegate first
    // so that footer cells are measured with their computed values, and replaces the minimum and maximum widths
    // and the resizable columns.
    void calculateColumnWidthsForView(const std::shared_ptr<ui::View>& grid);
    // For the grid's current width (nothing for a size of 0, or a width equal to the last one): the minimum and
    // maximum widths when missing, then, unless that width was met before, the column widths (the free width
    // spread over the resizable columns, or over all when none wraps, up to their maximum widths; the minimum
    // widths kept when they do not fit, the grid then scrolling sideways) and every row's height for it.
    void checkAndCalculateCellSizesForView(const std::shared_ptr<ui::View>& grid);

private:
    std::string m_reportCode;
    std::int64_t m_reportLinenum{0};
    std::optional<std::string> m_reportTitle;
    std::optional<std::vector<std::string>> m_subtitles;
    std::int64_t m_leftColumns{0};
    std::int64_t m_rightColumns{0};
    std::weak_ptr<ns::Object> m_reportDelegate;
    Rows m_rows;
    std::optional<Rows> m_filteredRows;
    FReportRowObject::Ptr m_header;
    FReportRowObject::Ptr m_footer;
    std::optional<std::string> m_lastSortColumn;
    bool m_lastSortAsc{false};
    std::optional<std::string> m_lastFilter;
    WidthState m_widthState;
};
