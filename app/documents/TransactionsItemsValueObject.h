// TransactionsItemsValueObject: the column model of the document screens. For the transaction type of the document
// being edited it decides which value columns a line shows and in which order, which of them may be edited, which
// the document type's view policy hides (while a row is closed) or masks, how each value is read from the line, its
// item and the item's balances, how it is formatted, and which caption key each column carries. It also binds
// themed text fields and text views to columns and relays their editing events, with the column name, the line
// and the sending row, to one EditTextViewDelegateProtocol.
//
//     auto model = std::make_shared<TransactionsItemsValueObject>();
//     model->setEditTextViewSender(row);                           // handed back with every editing event
//     model->loadWithTransactionObject(engine, line);              // line mode: the columns of the document type
//     std::optional<std::string> text = model->getStringValueForColumn("price");   // "12.50", display locale
//     model->applyPropertiesToTextEditView(field, "qty");          // text, caption and delegate of the field
//     model->setEditTextViewDelegate(linesScreen);                 // receives textEditView...forColumn...
//
//     summary->loadWithTransactionObject(engine);                  // summary mode: rows of columns to sum
//     double total = summary->getSumValueForColumn("finalPayValue");
//
// Column names are fields of the line (Pt, its derived values included), of the item's inventory balance
// (ItemBalanceInventory, its stock included) or of the item's three-month sales totals, plus the computed
// "itemBatchExpiredDate" (the expiry of the line's batch). Nothing is reported: a missing engine, header, line,
// item or balance reads as no value (none, or 0 in sums and for missing numbers); an unknown column gives no text;
// a transaction type outside 0-7 gives the single column "qty".
//
// Ownership: the line, the engine, the delegate and the sender are held weakly (the engine owns its lines, the
// screen and the row own themselves). The class tables are built once and shared. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ns/Object.h"
#include "ns/Value.h"
#include "ui/TextField.h"
#include "ui/TextView.h"

class Dt;
class EditTextViewDelegateProtocol;
class Pt;
class TransactionsObject;
namespace ui {
class Color;
class View;
}  // namespace ui

class TransactionsItemsValueObject : public ns::Object, public ui::TextFieldDelegate, public ui::TextViewDelegate {
public:
    using ColumnNames = std::vector<std::string>;
    using ColumnRows = std::vector<ColumnNames>;

    // The computed column: the expiry date of the line's batch.
    static constexpr const char* kItemBatchExpiredDateColumn = "itemBatchExpiredDate";
    // Keys of the info object that applyPropertiesToTextEditView gives a bound view.
    static constexpr const char* kColumnKey = "column";
    static constexpr const char* kTranslationKeyKey = "translationKey";

    // A new model: shouldUpdateView set, everything else empty.
    TransactionsItemsValueObject() = default;

    // ---- Loading ----
    // Stores the engine and the mode, sets shouldUpdateView, recomputes the custom captions, takes the columns of
    // the header's transaction type (summary rows in summary mode, else the line columns) and the view policy's
    // no-view and no-visible columns. Every call runs every step.
    void loadWithTransactionObject(const std::shared_ptr<TransactionsObject>& tranObject, bool asSummary);
    // Summary mode.
    void loadWithTransactionObject(const std::shared_ptr<TransactionsObject>& tranObject) {
        loadWithTransactionObject(tranObject, true);
    }
    // Line mode, then the line (null: the header row, which has none).
    void loadWithTransactionObject(const std::shared_ptr<TransactionsObject>& tranObject,
                                   const std::shared_ptr<Pt>& ptModel);

    // ---- State ----
    std::shared_ptr<Pt> ptModel() const { return m_ptModel.lock(); }
    // Stores the line. Only when a line appears or disappears, or the kind of line (sample item or not) changes,
    // does it set shouldUpdateView and recompute the active columns.
    void setPtModel(const std::shared_ptr<Pt>& ptModel);
    std::shared_ptr<TransactionsObject> tranObject() const { return m_tranObject.lock(); }
    // The engine's header; null without engine or header.
    std::shared_ptr<Dt> dtModel() const;
    bool isSummary() const { return m_isSummary; }
    // Set when the columns or the kind of line changed since the value strip last laid itself out; the strip
    // clears it.
    bool shouldUpdateView() const { return m_shouldUpdateView; }
    void setShouldUpdateView(bool update) { m_shouldUpdateView = update; }

    // Line mode: an array of column names in display order; summary mode: an array of rows, each an array of
    // names. Null before the first load.
    const ns::Value& tranTypeColumnsArray() const { return m_tranTypeColumnsArray; }
    // Stores the columns and recomputes the active columns.
    void setTranTypeColumnsArray(ns::Value columns);
    // The line columns as names (empty in summary mode or before a load).
    ColumnNames lineColumns() const;
    // The summary rows (empty in line mode or before a load).
    ColumnRows summaryColumnRows() const;
    // The columns whose values are shown (the others keep their place, invisible); null for none.
    const ns::Value& activeColumnsArray() const { return m_activeColumnsArray; }
    const std::optional<ColumnNames>& noViewColumnsArray() const { return m_noViewColumnsArray; }
    void setNoViewColumnsArray(std::optional<ColumnNames> columns) { m_noViewColumnsArray = std::move(columns); }
    const std::optional<ColumnNames>& noVisibleColumnsArray() const { return m_noVisibleColumnsArray; }
    void setNoVisibleColumnsArray(std::optional<ColumnNames> columns) { m_noVisibleColumnsArray = std::move(columns); }
    // Captions computed per document (column -> caption); they win over the static caption keys.
    const std::optional<std::map<std::string, std::string>>& customLabelTranslationDictionary() const {
        return m_customLabelTranslationDictionary;
    }
    // Order documents: firstQty, secondQty and thirdQty captioned with the sales titles of the header's month and
    // the two before it. Every other document (or none): no custom captions.
    void refreshCustomTranslationDictionary();
    // All columns, or, for a sample-item line, only "qty" (when it is a column); none without columns.
    void refreshActiveColumns();

    // ---- Editing relay ----
    std::shared_ptr<EditTextViewDelegateProtocol> editTextViewDelegate() const { return m_editTextViewDelegate.lock(); }
    void setEditTextViewDelegate(const std::shared_ptr<EditTextViewDelegateProtocol>& delegate) {
        m_editTextViewDelegate = delegate;
    }
    std::shared_ptr<ns::Object> editTextViewSender() const { return m_editTextViewSender.lock(); }
    void setEditTextViewSender(const std::shared_ptr<ns::Object>& sender) { m_editTextViewSender = sender; }

    // ---- Questions on a column ----
    // Yes when the engine has a header that is not finalised and the column is an editable column.
    bool isEditableColumn(const std::string& column) const;
    // No when the view policy hides the column while a row is closed.
    bool isVisibleColumn(const std::string& column) const;
    // Yes when the view policy masks the column's value.
    bool isSecureColumn(const std::string& column) const;
    // Yes when the active columns are listed and hold the column.
    bool isActiveColumn(const std::string& column) const;
    // Yes when either view-policy list has entries.
    bool hasHiddenColumns() const;
    // Yes when a line is set and the line, else its item's inventory balance, else its item's sales totals has a
    // field of that name; no for an empty name.
    bool isValidColumn(const std::string& column) const;
    static bool isCustomColumn(const std::string& column);
    // The custom caption, else the static caption key, else the column itself; none for no column.
    std::optional<std::string> getTranslationKeyForColumn(const std::optional<std::string>& column) const;
    // The display text of the column for the current line; none when the column cannot be read.
    std::optional<std::string> getStringValueForColumn(const std::string& column) const;
    // The column summed over the document's lines (0 without lines; for "stock", which no line has, the stock of
    // the lines' items); any other name 0.
    double getSumValueForColumn(const std::string& column) const;
    // The colour of the line item's item type; null without line, item type or colour text.
    std::shared_ptr<ui::Color> getItemColor() const;

    // ---- Class tables (built once, shared) ----
    static ColumnNames getColumnsForTransactionType(std::int64_t tranType);
    static ColumnRows getSummaryColumnsForTransactionType(std::int64_t tranType);
    // Column -> static caption key.
    static const std::map<std::string, std::string>& labelTranslationDictionary();
    static bool isDecimalColumn(const std::string& column);
    static const ColumnNames& editableColumnsArray();
    // Columns whose value is chosen on the keypad or from a list rather than typed.
    static const ColumnNames& listColumnsArray();

    // ---- Formatting ----
    // The display text of a value of a column. `columnClass` is the value's kind (number, string, date, or null
    // for a computed one). Numbers (also a missing value of a numeric or unknown kind, as 0): decimal columns in
    // the shared decimal format, others as their plain text; dates in the display date format; strings as they
    // are; anything else none. A justification code then becomes its description.
    static std::optional<std::string> getStringValueForColumn(const std::string& column, const ns::Value& value,
                                                              const ns::Class* columnClass);
    // A non-empty "justification" code found in the justification cache becomes its description; anything else
    // stays as it is.
    static std::optional<std::string> checkAndGetDescrStringForColumn(const std::string& column,
                                                                      const std::optional<std::string>& value);

    // ---- Binding text fields and text views ----
    // For a ZOVTextField or ZOVTextView: info object {"column", "translationKey"}, the column's text, the caption
    // key as its floating caption, this model as its delegate. Other views are left alone.
    void applyPropertiesToTextEditView(const std::shared_ptr<ui::View>& view, const std::string& column);
    // The bound column of a themed text field or view: its info object when that is a string, its "column" entry
    // when it is a dictionary; none otherwise and for other views.
    static std::optional<std::string> getColumnNameForTextEditView(const ui::View* view);

    // ---- Text delegate (relayed when the view has a column and the delegate is set) ----
    bool textFieldShouldBeginEditing(ui::TextField& field) override;
    void textFieldDidBeginEditing(ui::TextField& field) override;
    bool textFieldShouldChangeCharactersInRange(ui::TextField& field, ns::Range range,
                                                const std::string& replacement) override;
    bool textFieldShouldEndEditing(ui::TextField& field) override;
    void textFieldDidEndEditing(ui::TextField& field) override;
    bool textViewShouldBeginEditing(ui::TextView& view) override;
    void textViewDidBeginEditing(ui::TextView& view) override;
    bool textViewShouldChangeTextInRange(ui::TextView& view, ns::Range range, const std::string& replacement) override;
    bool textViewShouldEndEditing(ui::TextView& view) override;
    void textViewDidEndEditing(ui::TextView& view) override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    // The value of the column before formatting and its kind; nullopt when no record has the column.
    struct RawValue {
        ns::Value value;
        const ns::Class* kind{nullptr};
    };
    std::optional<RawValue> readValueForColumn(const std::string& column) const;
    std::shared_ptr<EditTextViewDelegateProtocol> relayTarget(const ui::View& view, std::string& column) const;

    std::weak_ptr<Pt> m_ptModel;
    std::weak_ptr<TransactionsObject> m_tranObject;
    bool m_isSummary{false};
    bool m_shouldUpdateView{true};
    ns::Value m_tranTypeColumnsArray;
    ns::Value m_activeColumnsArray;
    std::optional<ColumnNames> m_noViewColumnsArray;
    std::optional<ColumnNames> m_noVisibleColumnsArray;
    std::optional<std::map<std::string, std::string>> m_customLabelTranslationDictionary;
    std::weak_ptr<EditTextViewDelegateProtocol> m_editTextViewDelegate;
    std::weak_ptr<ns::Object> m_editTextViewSender;
};
