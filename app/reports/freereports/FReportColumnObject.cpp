/*
 * Holds one table cell's typed value and turns it into display text and a measured size. Words
 * from the report's setup become type codes, and those codes decide how applyTextValue parses the
 * server's text and how getStringValue formats the result, so the type has to be applied before
 * the text. Whether the cell is a header or footer, and which delegate it asks, comes from its
 * row, held weakly. getTextValue may fetch a computed value from that delegate and store it, and
 * since measuring goes through getTextValue, asking for a size can change the cell too.
 */
#include "reports/freereports/FReportColumnObject.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "GeneralClasses/GlobalFormatters.h"
#include "Methods/DateTimeMethods.h"
#include "ThemeCategories/UIFontSkin.h"
#include "ns/AttributedString.h"
#include "ns/DateFormatter.h"
#include "ns/NumberFormatter.h"
#include "ns/Strings.h"
#include "records/FReportLayoutTableSetup.h"
#include "reports/freereports/FReportRowObject.h"
#include "ui/TextLayout.h"

namespace {

using Setup = FReportLayoutTableSetup;

// Cell text sizes, in points.
constexpr ui::Float kHeaderPadding = 36;  // room for the sort arrow beside the title
// Equals the cell view's 6-point inset on both sides; if the two differ, text wraps in the label
// at another width than was measured here.
constexpr ui::Float kCellPadding = 12;
constexpr ui::Float kSmallestTextWidth = 20;
// The limits on cell width and height include the padding.
constexpr ui::Float kWidestCell = 200;
constexpr ui::Float kLowestCell = 32;
constexpr ui::Float kTallestCell = 400;
constexpr ui::Float kVerticalPadding = 12;

// Measures without wrapping when wrapWidth is 0 or less; otherwise wraps at that width, within the
// tallest cell's height.
ui::Size measured(const std::string& text, const ui::FontPtr& font, ui::Float wrapWidth) {
    ns::Value attributes;
    if (font) attributes.set(ui::kFontAttributeName, ns::Value(font));
    const ns::AttributedString string(text, attributes);
    if (wrapWidth > 0)
        return ui::boundingRectWithSize(string, ui::Size(wrapWidth, kTallestCell),
                                        ui::StringDrawingUsesLineFragmentOrigin)
            .size;
    return ui::boundingRectWithSize(string, ui::Size(0, 0), 0).size;
}

// The word is lowercased before the search, so table keys must be lower case. A missing or unknown
// word gives 0, which callers read as plain text or no computation.
unsigned lookUp(const std::map<std::string, unsigned>& table, const std::optional<std::string>& word) {
    if (!word) return 0;
    auto found = table.find(ns::lowercased(*word));
    return found == table.end() ? 0 : found->second;
}

}  // namespace

const std::map<std::string, unsigned>& FReportColumnObject::columnDataTypeDictionary() {
    static const std::map<std::string, unsigned> table{{"char", Setup::kChar},       {"int", Setup::kInt},
                                                       {"numeric", Setup::kNumeric}, {"date", Setup::kDate},
                                                       {"time", Setup::kTime},       {"datetime", Setup::kDateTime}};
    return table;
}

const std::map<std::string, unsigned>& FReportColumnObject::columnComputedDataTypeDictionary() {
    static const std::map<std::string, unsigned> table{
        {"sum", Setup::kSum}, {"max", Setup::kMax}, {"min", Setup::kMin}, {"avg", Setup::kAvg}};
    return table;
}

void FReportColumnObject::applyColumnType(const std::optional<std::string>& word) {
    m_columnDataType = lookUp(columnDataTypeDictionary(), word);
}

void FReportColumnObject::applyComputedType(const std::optional<std::string>& word) {
    m_computedDataType = lookUp(columnComputedDataTypeDictionary(), word);
}

void FReportColumnObject::applyTextValue(const std::optional<std::string>& text) {
    if (!text) {
        m_columnValue = ns::Value();
        return;
    }
    // The type set at this moment decides the parsing: "10.5" becomes a number in a numeric column
    // but stays text in an untyped one, and a later applyColumnType does not convert it. Text that
    // fails to parse clears the value.
    if (isNumberDataType()) {
        std::optional<double> number = GlobalFormatters::decimalStringConverterFormatter()->numberFromString(*text);
        m_columnValue = number ? ns::Value(*number) : ns::Value();
    } else if (isDateDataType()) {
        std::optional<ns::Date> date = GlobalFormatters::dbDateTimeFormatter()->dateFromString(*text);
        m_columnValue = date ? ns::Value(*date) : ns::Value();
    } else {
        m_columnValue = ns::Value(*text);
    }
}

void FReportColumnObject::applyColumnValue(const ns::Value& value) {
    m_columnValue = value;
    if (value.isNumber() && !isNumberDataType()) m_columnDataType = Setup::kNumeric;
    if (value.isDate() && !isDateDataType()) m_columnDataType = Setup::kDateTime;
}

bool FReportColumnObject::isNumberDataType() const {
    return m_columnDataType == Setup::kInt || m_columnDataType == Setup::kNumeric;
}

bool FReportColumnObject::isDateDataType() const {
    return m_columnDataType == Setup::kDate || m_columnDataType == Setup::kTime || m_columnDataType == Setup::kDateTime;
}

bool FReportColumnObject::isHeader() const {
    // A cell whose row is gone is neither header nor footer, so it is measured and shown as data.
    auto row = m_row.lock();
    return row && row->reportRowType() == FReportRowObject::kHeaderRow;
}

bool FReportColumnObject::isFooter() const {
    auto row = m_row.lock();
    return row && row->reportRowType() == FReportRowObject::kFooterRow;
}

std::shared_ptr<FReportDelegate> FReportColumnObject::getDelegate() const {
    auto row = m_row.lock();
    return row ? row->delegate() : nullptr;
}

ns::Value FReportColumnObject::getColumnValue() const {
    const ns::Value& v = m_columnValue;
    // The order of the tests matters: an absent value becomes 0 in a number column, stays null in
    // a date column and becomes an empty text elsewhere.
    if (v.isNumber() || isNumberDataType()) return v.isNull() ? ns::Value(0) : v;
    if (v.isDate() || isDateDataType()) return v;
    if (v.isString()) return ns::isBlank(v.string()) ? ns::Value("") : v;
    if (m_columnDataType == Setup::kChar && v.isNull()) return ns::Value("");
    return v.isNull() ? ns::Value("") : v;
}

std::optional<std::string> FReportColumnObject::getStringValue() const {
    // Reads the stored value rather than getColumnValue, so a numeric column given "abc" shows
    // nothing although its typed value is 0.
    const ns::Value& v = m_columnValue;
    if (v.isNull()) return std::nullopt;
    if (v.isNumber()) {
        if (m_columnDataType == Setup::kNumeric) return GlobalFormatters::decimalFormatter()->stringFromNumber(v);
        if (m_columnDataType == Setup::kInt) return GlobalFormatters::numFormatter()->stringFromNumber(v);
        // Reached when applyColumnType changed the type to a non-number after the number was
        // stored.
        return v.stringValue();
    }
    if (v.isDate()) {
        if (m_columnDataType == Setup::kDate)
            return GlobalFormatters::displayDateFormatter()->stringFromDate(v.dateValue());
        if (m_columnDataType == Setup::kTime)
            return GlobalFormatters::displayTimeFormatter()->stringFromDate(v.dateValue());
        return DateTimeMethods::getDisplayDateTimeStringFromDate(v.dateValue());
    }
    if (v.isString()) return ns::trimmingWhitespaceAndNewlines(v.string());
    return std::nullopt;
}

std::string FReportColumnObject::getTextValue() {
    // A title that is set but empty is still used; the column name replaces only an absent one.
    // Headers return here, so they never ask for a computed value.
    if (isHeader()) return m_columnTitle ? *m_columnTitle : m_columnName;
    if (m_computedDataType != 0) {
        if (auto delegate = getDelegate()) {
            std::optional<ns::Value> computed =
                delegate->fReportColumnObjectGetColumnValueForType(*this, m_computedDataType);
            // Without an answer from the delegate the stored value stays. An answer may also
            // change the data type, and with it the format used just below.
            if (computed) applyColumnValue(*computed);
        }
    }
    std::optional<std::string> text = getStringValue();
    return text && !ns::isBlank(*text) ? *text : std::string();
}

ui::TextAlignment FReportColumnObject::getTextAligment() const {
    const std::string align = m_textAlign ? ns::lowercased(*m_textAlign) : std::string();
    if (align == "center") return ui::TextAlignment::Center;
    if (align == "right") return ui::TextAlignment::Right;
    return ui::TextAlignment::Left;
}

ui::Size FReportColumnObject::getTextSizeWithMaxWidth(ui::Float maxWidth, bool wrapWords) {
    const bool noMaximum = maxWidth <= 0;
    const ui::Float padding = isHeader() ? kHeaderPadding : kCellPadding;
    // With a maximum of 100, a data cell's floor and cap are both 100. With 300 the floor is 300
    // but the cap 200, and the cap, tested first below, wins.
    const ui::Float floor = noMaximum ? padding + kSmallestTextWidth : std::max(padding + kSmallestTextWidth, maxWidth);
    const ui::Float cap = noMaximum ? kWidestCell : std::min(maxWidth, kWidestCell);
    const std::string text = getTextValue();
    if (text.empty()) return {floor, kLowestCell};
    const ui::FontPtr font = UIFontSkin::fontWithStyle(m_fontStyle, m_fontSize);

    // Without a maximum, a text that may wrap is measured within its widest word.
    ui::Float box = maxWidth;
    if (noMaximum && wrapWords && m_textWrap && *m_textWrap == 1) {
        const std::vector<std::string> words = ns::componentsSeparatedBy(text, " ");
        if (words.size() >= 2) {
            // Word widths are rounded up so that the widest word fits its own box unbroken. If
            // "Total amount" has words 30 and 45.2 wide, the box is 46 and the text takes two
            // lines. A single word keeps the box at maxWidth and is measured unwrapped.
            box = 0;
            for (const std::string& word : words) box = std::max(box, std::ceil(measured(word, font, 0).width));
        }
    }
    ui::Size size;
    if (box > 0) {
        const ui::Float narrower = std::min(cap, box);
        // Given a maximum, the padding comes off before wrapping: a data cell limited to 100 wraps
        // its text at 88. Without one, the box is already pure text width and the padding is added
        // afterwards.
        size = measured(text, font, noMaximum ? narrower : std::min(narrower - padding, box));
    } else {
        size = measured(text, font, 0);
    }
    const ui::Float textWidth = std::ceil(size.width);
    // Text that fits a given maximum takes the full maximum. Without one, a data cell with text 46
    // wide becomes 58, a header 82.
    ui::Float width = noMaximum || maxWidth < textWidth ? padding + textWidth : maxWidth;
    if (width > cap)
        width = cap;
    else if (width < floor)
        width = floor;
    const ui::Float height = std::clamp(std::ceil(size.height) + kVerticalPadding, kLowestCell, kTallestCell);
    return {width, height};
}
