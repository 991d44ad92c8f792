// FReportColumnObject: one cell of a free report's table row: the column's name, header text, alignment, wrapping,
// data type and footer computation, and the typed value read from the server's text (a number, a date or a text).
// Cells are made by their row (FReportRowObject::addColumnObjectForColumnName), which owns them.
//
//     cell->applyColumnType("numeric");
//     cell->applyTextValue("10.5");           // 10.5; "abc" or "" give no value (a number column then counts 0)
//     cell->getColumnValue();                 // the typed value
//     cell->getTextValue();                   // "10.50" (the display locale's decimal form)
//
// Data types: "char" 1, "int" 2, "numeric" 3 (2 and 3 are numbers), "date" 4, "time" 5, "datetime" 6 (dates);
// any other word 0, read as text. Footer computations: "sum" 1, "max" 2, "min" 3, "avg" 4; any other 0 (none).
// Words are read in any letter case.
//
// Threads: a cell belongs to the thread that uses its table (built on the engine's thread, then shown on the
// main thread); the word tables may be read from any thread.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "ns/Object.h"
#include "ns/Value.h"
#include "reports/freereports/FReportDelegate.h"
#include "ui/Geometry.h"
#include "ui/TextAttributes.h"

class FReportRowObject;

class FReportColumnObject : public ns::Object {
public:
    // Theme font indexes of the cells: style and size.
    static constexpr unsigned kFontStyleRegular = 2;
    static constexpr unsigned kFontStyleDemiBold = 4;
    static constexpr unsigned kFontSizeSmall = 2;
    static constexpr unsigned kFontSizeMedium = 3;

    FReportColumnObject() = default;

    // ---- Word tables (built once) ----
    static const std::map<std::string, unsigned>& columnDataTypeDictionary();
    static const std::map<std::string, unsigned>& columnComputedDataTypeDictionary();

    // ---- Settings ----
    const std::string& columnName() const { return m_columnName; }
    void setColumnName(std::string name) { m_columnName = std::move(name); }
    const std::optional<std::string>& columnTitle() const { return m_columnTitle; }
    void setColumnTitle(std::optional<std::string> title) { m_columnTitle = std::move(title); }
    const std::optional<std::string>& textAlign() const { return m_textAlign; }
    void setTextAlign(std::optional<std::string> align) { m_textAlign = std::move(align); }
    // 1: the text may wrap; none: not set.
    const std::optional<std::int64_t>& textWrap() const { return m_textWrap; }
    void setTextWrap(std::optional<std::int64_t> wrap) { m_textWrap = wrap; }
    unsigned columnDataType() const { return m_columnDataType; }
    unsigned computedDataType() const { return m_computedDataType; }
    unsigned fontStyle() const { return m_fontStyle; }
    void setFontStyle(unsigned style) { m_fontStyle = style; }
    unsigned fontSize() const { return m_fontSize; }
    void setFontSize(unsigned size) { m_fontSize = size; }
    // The stored typed value (nil: none).
    const ns::Value& columnValue() const { return m_columnValue; }
    std::shared_ptr<FReportRowObject> rowReportObject() const { return m_row.lock(); }
    void setRowReportObject(const std::shared_ptr<FReportRowObject>& row) { m_row = row; }

    // The data type and the footer computation from their words (none or an unknown word: 0).
    void applyColumnType(const std::optional<std::string>& word);
    void applyComputedType(const std::optional<std::string>& word);
    // The server's text read by the data type: numbers with the "." decimal form and no grouping, dates in the
    // form "yyyy-MM-dd HH:mm:ss" (any other form, or none, gives no value), other types the text itself.
    void applyTextValue(const std::optional<std::string>& text);
    // A typed value as it is; a number turns a column that is not a number type into "numeric", a date one that
    // is not a date type into "datetime".
    void applyColumnValue(const ns::Value& value);

    bool isNumberDataType() const;
    bool isDateDataType() const;
    // By the row's type; NO without a row.
    bool isHeader() const;
    bool isFooter() const;
    // The row's delegate, or none.
    std::shared_ptr<FReportDelegate> getDelegate() const;

    // The typed value: a number column's value or 0; a date column's value or none; a text, empty when blank;
    // otherwise the value or an empty text.
    ns::Value getColumnValue() const;
    // The display text of the value: numbers by the display locale ("numeric" with two or more decimals, "int"
    // grouped), dates by type (medium date, "HH:mm", date and time), texts trimmed; none without a value.
    std::optional<std::string> getStringValue() const;
    // The cell's text: a header's title (or its column name); for other cells, after a footer cell asked its
    // delegate for its computed value, the display text of the value. Never none (missing or blank: "").
    std::string getTextValue();
    ui::TextAlignment getTextAligment() const;

    // ---- Text sizes for the grid (points) ----
    // The size of the cell's text in its theme font, with the cell's padding (36 for a header, 12 otherwise):
    // at most maxWidth wide (0 or less: no maximum), wrapped when wrapWords and the cell may wrap (a header always
    // may). Widths lie between padding + 20 (at least maxWidth) and 200 (at most maxWidth), heights between 32 and
    // 400; an empty text measures (padding + 20, 32).
    ui::Size getTextSizeWithMaxWidth(ui::Float maxWidth, bool wrapWords);
    // Within a width, wrapped.
    ui::Size getTextSizeWithMaxWidth(ui::Float maxWidth) { return getTextSizeWithMaxWidth(maxWidth, true); }
    // No maximum, wrapped at the widest word when the cell may wrap: the narrowest the column may be for it.
    ui::Size getMinTextSize() { return getTextSizeWithMaxWidth(0, true); }
    // No maximum, on one line: the widest the column needs to be for it.
    ui::Size getMaxTextSize() { return getTextSizeWithMaxWidth(0, false); }

private:
    std::string m_columnName;
    std::optional<std::string> m_columnTitle;
    std::optional<std::string> m_textAlign;
    std::optional<std::int64_t> m_textWrap;
    unsigned m_columnDataType{0};
    unsigned m_computedDataType{0};
    unsigned m_fontStyle{kFontStyleRegular};
    unsigned m_fontSize{kFontSizeMedium};
    ns::Value m_columnValue;
    std::weak_ptr<FReportRowObject> m_row;
};
