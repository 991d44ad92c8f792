// FReportRowObject: one row of a free report's table: a data row from the server's XML, the header row built from
// the column definitions, or the footer row (the server's, or one whose cells the grid computes). It owns its
// cells, in column order, and answers its typed values and texts by column name and its CSV line.
//
//     auto row = FReportRowObject::initWithObject(xmlRow, columns);          // a data row
//     auto header = FReportRowObject::initWithReportObjectType(FReportRowObject::kHeaderRow, columns);
//     row->getValueForColumn("amount");                                      // typed value, nil for no column
//     row->getCSVStringForRowObjectWithSeparator(";");
//
// A data row or a server footer has cells only for the columns its XML element carries (in definition order);
// a header and a computed footer have one for every definition. The value dictionaries of a data row or the
// header are built the first time they are asked for and then kept; a footer's are built anew on each request
// while it has a delegate (its computed cells follow the table's filter), and kept once it has none (a copy).
//
// Threads: as its table (see FReportSetupObject).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ns/Object.h"
#include "ns/Value.h"
#include "reports/freereports/FReportDelegate.h"
#include "ui/Geometry.h"

class FReportColumnObject;
class FReportLayoutTableSetup;

class FReportRowObject : public ns::Object {
public:
    static constexpr unsigned kDataRow = 0;
    static constexpr unsigned kHeaderRow = 1;
    static constexpr unsigned kFooterRow = 2;

    // A row of the server's XML: column name to text.
    using TextDictionary = std::map<std::string, std::string>;
    using ValueDictionary = std::map<std::string, ns::Value>;
    using Columns = std::vector<std::shared_ptr<FReportLayoutTableSetup>>;
    using Ptr = std::shared_ptr<FReportRowObject>;

    FReportRowObject() = default;

    // A data row (type 0) from a row dictionary.
    static Ptr initWithObject(const TextDictionary& object, const Columns& columns);
    // A header (1) or a computed footer (2), without source.
    static Ptr initWithReportObjectType(unsigned type, const Columns& columns);
    // The general form: a source or none, a type, the definitions in order.
    static Ptr initWithObject(const std::optional<TextDictionary>& object, unsigned type, const Columns& columns);
    // A copy sharing this row's cells, names, source and cell sizes, and carrying its two value dictionaries
    // (built now if need be); no delegate.
    Ptr copy();

    unsigned reportRowType() const { return m_type; }
    const std::optional<TextDictionary>& rowObject() const { return m_rowObject; }
    const std::vector<std::string>& reportColumnNamesMutableArray() const { return m_names; }
    const std::map<std::string, std::shared_ptr<FReportColumnObject>>& reportColumnObjectsMutableDictionary() const {
        return m_cells;
    }
    std::shared_ptr<FReportDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<FReportDelegate>& delegate) { m_delegate = delegate; }

    std::size_t getTotalColumns() const { return m_names.size(); }
    // The cell at an index, none out of range.
    std::shared_ptr<FReportColumnObject> getColumnObjectAtIndex(std::size_t index) const;
    // The typed value of a named column (see rowDictionary); nil for a name that is not a column or has no value.
    ns::Value getValueForColumn(const std::string& name);
    // Column name to typed value, leaving out columns without a value.
    const ValueDictionary& rowDictionary();
    // Column name to the cell's text.
    const TextDictionary& rowTextDictionary();
    // The row as one CSV line: a date-typed "date" column as "yyyy-MM-dd"; other fields the cell's text, enclosed
    // in double quotes (inner quotes doubled) when the column name contains "code" or the text holds ",", the
    // separator, a double quote or a line break; fields joined by the separator. A row without cells gives "".
    std::string getCSVStringForRowObjectWithSeparator(const std::string& separator);
    // Appends a cell for the name (fonts set by the row's type) and answers it; none for an empty name.
    std::shared_ptr<FReportColumnObject> addColumnObjectForColumnName(const std::string& name);

    // ---- Cell sizes for the grid ----
    // A grid width as a key (single precision) and column widths by column name.
    using WidthKey = float;
    using WidthDictionary = std::map<std::string, ui::Float>;
    // What a row keeps per grid width: its height and the column widths it was measured with.
    struct CellSizes {
        ui::Float lineHeight{0};
        WidthDictionary columnsWidth;
    };
    // Row heights per grid width; shared with the row's copies.
    std::map<WidthKey, CellSizes>& cellSizesMutableDictionary() { return *m_cellSizes; }
    // Stores the row's height for the width key: the tallest of its cells, each measured within its column's
    // width (0 for a row without cells). Nothing for empty widths or a key of 0 or less.
    void calculateCellsSizeWithColumnWidthsDictionary(const WidthDictionary& widths, WidthKey frameWidth);
    // The size of the cell at the index in a grid of that size: its column's width and the row's height stored
    // for the grid's width, else the cell's minimum text size; zero for an empty size or an index without cell.
    ui::Size getCellSizeAtIndex(std::size_t index, ui::Size frameSize) const;

private:
    bool keepsDictionaries() const;

    unsigned m_type{kDataRow};
    std::optional<TextDictionary> m_rowObject;
    std::vector<std::string> m_names;
    std::map<std::string, std::shared_ptr<FReportColumnObject>> m_cells;
    std::optional<ValueDictionary> m_rowDictionary;
    std::optional<TextDictionary> m_rowTextDictionary;
    std::shared_ptr<std::map<WidthKey, CellSizes>> m_cellSizes{std::make_shared<std::map<WidthKey, CellSizes>>()};
    std::weak_ptr<FReportDelegate> m_delegate;
};
