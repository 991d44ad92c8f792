/*
 * Turns one source record, or just the column definitions, into a row of cells, and answers that
 * row's typed values, texts, CSV line and cell sizes. The factories end in one general
 * initializer, which adds cells by name and gives each its definition's settings before its
 * content. The name list holds the column order while the cells are found by name, so both must
 * cover the same columns. The value and text dictionaries are derived from the cells and dropped
 * when a cell is added. Row heights sit in a store that copies of the row share.
 */
#include "reports/freereports/FReportRowObject.h"

#include <algorithm>

#include "GeneralClasses/GlobalFormatters.h"
#include "ns/DateFormatter.h"
#include "ns/Strings.h"
#include "records/FReportLayoutTableSetup.h"
#include "records/RecordValues.h"
#include "reports/freereports/FReportColumnObject.h"

namespace {

std::optional<std::string> optionalText(const ns::Value& value) {
    if (value.isNull()) return std::nullopt;
    return value.stringValue();
}

// A field that a CSV reader would otherwise split or end early.
bool needsQuotes(const std::string& text, const std::string& separator) {
    // A comma counts whatever the separator is: with ";" the text 1,5 is still quoted.
    if (text.find_first_of(",\"\r\n") != std::string::npos) return true;
    // An empty separator is left out, since searching for an empty string matches at position 0
    // and would quote every text.
    return !separator.empty() && text.find(separator) != std::string::npos;
}

// Doubling the inner quotes lets a reader tell them from the closing one: 5" pipe becomes "5""
// pipe".
std::string quoted(const std::string& text) {
    return "\"" + ns::replacingOccurrences(text, "\"", "\"\"", ns::CompareOptions::literal) + "\"";
}

}  // namespace

FReportRowObject::Ptr FReportRowObject::initWithObject(const TextDictionary& object, const Columns& columns) {
    return initWithObject(std::optional<TextDictionary>(object), kDataRow, columns);
}

FReportRowObject::Ptr FReportRowObject::initWithReportObjectType(unsigned type, const Columns& columns) {
    return initWithObject(std::nullopt, type, columns);
}

FReportRowObject::Ptr FReportRowObject::initWithObject(const std::optional<TextDictionary>& object, unsigned type,
                                                       const Columns& columns) {
    auto row = std::make_shared<FReportRowObject>();
    // The type goes in before any cell, because addColumnObjectForColumnName picks font and
    // wrapping from it.
    row->m_type = type;
    row->m_rowObject = object;
    for (const auto& definition : columns) {
        if (!definition) continue;
        const std::string name = textOf(definition->colname());
        if (name.empty() || row->m_cells.count(name)) continue;
        // A source without this column gets no cell, so the same index can mean different columns
        // in two rows; compare rows by name.
        if (object && !object->count(name)) continue;
        auto cell = row->addColumnObjectForColumnName(name);
        // The first definition of a name sets the cell.
        cell->setColumnTitle(optionalText(definition->title()));
        cell->setTextAlign(optionalText(definition->align()));
        cell->applyColumnType(optionalText(definition->data_type()));
        // A wrap value already on the cell wins over the definition's; header cells are given 1
        // when they are added.
        if (!cell->textWrap() && !definition->wrap().isNull()) cell->setTextWrap(definition->wrap().integerValue());
        if (object) {
            cell->applyTextValue(object->at(name));
        } else if (type == kFooterRow) {
            const std::string word = textOf(definition->calc_data_footer());
            if (!word.empty()) cell->applyComputedType(word);
        }
    }
    return row;
}

FReportRowObject::Ptr FReportRowObject::copy() {
    auto row = std::make_shared<FReportRowObject>();
    row->m_type = m_type;
    row->m_rowObject = m_rowObject;
    row->m_names = m_names;
    row->m_cells = m_cells;
    row->m_cellSizes = m_cellSizes;
    // Read through the methods, not the fields, so that a footer with a delegate computes its
    // values once more before the copy keeps them.
    row->m_rowDictionary = rowDictionary();
    row->m_rowTextDictionary = rowTextDictionary();
    return row;
}

std::shared_ptr<FReportColumnObject> FReportRowObject::getColumnObjectAtIndex(std::size_t index) const {
    if (index >= m_names.size()) return nullptr;
    auto found = m_cells.find(m_names[index]);
    return found == m_cells.end() ? nullptr : found->second;
}

ns::Value FReportRowObject::getValueForColumn(const std::string& name) {
    const ValueDictionary& values = rowDictionary();
    auto found = values.find(name);
    return found == values.end() ? ns::Value() : found->second;
}

// False only for a footer whose delegate is still alive; the weak pointer locks to nothing once
// the delegate is gone, and the last values built then stay.
bool FReportRowObject::keepsDictionaries() const { return m_type != kFooterRow || !m_delegate.lock(); }

// The reference points into the row: adding a cell, or asking a footer with a delegate again,
// replaces what it refers to, so do not hold it across such calls.
const FReportRowObject::ValueDictionary& FReportRowObject::rowDictionary() {
    if (m_rowDictionary && keepsDictionaries()) return *m_rowDictionary;
    ValueDictionary values;
    for (const std::string& name : m_names) {
        // A footer cell's text asks for its computed value first.
        if (m_type == kFooterRow) m_cells.at(name)->getTextValue();
        ns::Value value = m_cells.at(name)->getColumnValue();
        if (!value.isNull()) values.emplace(name, std::move(value));
    }
    m_rowDictionary = std::move(values);
    return *m_rowDictionary;
}

const FReportRowObject::TextDictionary& FReportRowObject::rowTextDictionary() {
    if (m_rowTextDictionary && keepsDictionaries()) return *m_rowTextDictionary;
    TextDictionary texts;
    // Each name gets a text even when its value is null, which is why the CSV code can call at()
    // without a check.
    for (const std::string& name : m_names) texts.emplace(name, m_cells.at(name)->getTextValue());
    m_rowTextDictionary = std::move(texts);
    return *m_rowTextDictionary;
}

std::string FReportRowObject::getCSVStringForRowObjectWithSeparator(const std::string& separator) {
    if (m_names.empty()) return {};
    const ValueDictionary& values = rowDictionary();
    const TextDictionary& texts = rowTextDictionary();
    std::string line;
    for (std::size_t i = 0; i < m_names.size(); ++i) {
        const std::string& name = m_names[i];
        if (i > 0) line += separator;
        auto value = values.find(name);
        // The name test matches anywhere in the name, but the value must be a date as well; plain
        // text in such a column takes the path below.
        if (name.find("date") != std::string::npos && value != values.end() && value->second.isDate()) {
            line += GlobalFormatters::dbDateFormatter()->stringFromDate(value->second.dateValue());
            continue;
        }
        const std::string& text = texts.at(name);
        // Code columns are quoted even when nothing in them needs it, so 007 goes out as "007".
        line += name.find("code") != std::string::npos || needsQuotes(text, separator) ? quoted(text) : text;
    }
    return line;
}

// A name already present gets a fresh cell in its old position, a new one goes to the end. The row
// must already be held by a shared_ptr, because the cell is given a pointer to it through
// shared_from_this.
std::shared_ptr<FReportColumnObject> FReportRowObject::addColumnObjectForColumnName(const std::string& name) {
    if (name.empty()) return nullptr;
    auto cell = std::make_shared<FReportColumnObject>();
    cell->setColumnName(name);
    cell->setRowReportObject(std::static_pointer_cast<FReportRowObject>(shared_from_this()));
    if (m_type == kHeaderRow) {
        cell->setFontStyle(FReportColumnObject::kFontStyleDemiBold);
        cell->setTextWrap(1);
    } else if (m_type == kFooterRow) {
        cell->setFontSize(FReportColumnObject::kFontSizeSmall);
        cell->setFontStyle(FReportColumnObject::kFontStyleDemiBold);
    }
    if (!m_cells.count(name)) m_names.push_back(name);
    m_cells[name] = cell;
    m_rowDictionary.reset();
    m_rowTextDictionary.reset();
    return cell;
}

// Cell heights of 14, 28 and 14 give a row height of 28. A column missing from the widths is
// measured with 0, and an earlier entry for the same grid width is overwritten.
void FReportRowObject::calculateCellsSizeWithColumnWidthsDictionary(const WidthDictionary& widths,
                                                                    WidthKey frameWidth) {
    if (widths.empty() || frameWidth <= 0) return;
    ui::Float height = 0;
    for (const std::string& name : m_names) {
        auto width = widths.find(name);
        height = std::max(height,
                          m_cells.at(name)->getTextSizeWithMaxWidth(width == widths.end() ? 0 : width->second).height);
    }
    (*m_cellSizes)[frameWidth] = CellSizes{height, widths};
}

ui::Size FReportRowObject::getCellSizeAtIndex(std::size_t index, ui::Size frameSize) const {
    auto cell = getColumnObjectAtIndex(index);
    if (frameSize.width <= 0 || frameSize.height <= 0 || !cell) return {};
    // The key is matched exactly, so the grid width must convert to the same float that was used
    // when the height was stored.
    auto entry = m_cellSizes->find(static_cast<WidthKey>(frameSize.width));
    if (entry == m_cellSizes->end()) return cell->getMinTextSize();
    auto width = entry->second.columnsWidth.find(cell->columnName());
    return {width == entry->second.columnsWidth.end() ? 0 : width->second, entry->second.lineHeight};
}
