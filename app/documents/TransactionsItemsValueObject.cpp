#include "documents/TransactionsItemsValueObject.h"

#include <algorithm>
#include <functional>
#include <string_view>

#include "EditTableViewController/EditTextViewDelegateProtocol.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ZOVClasses/ZOVTextField.h"
#include "ZOVClasses/ZOVTextView.h"
#include "documents/ItemBalanceSalesTotalObject.h"
#include "documents/TransactionDocumentType.h"
#include "documents/TransactionsObject.h"
#include "ns/Strings.h"
#include "ns/ValueClasses.h"
#include "records/Document.h"
#include "records/DocumentViewPolicy.h"
#include "records/Dt.h"
#include "records/Item.h"
#include "records/ItemBalanceInventory.h"
#include "records/ItemBatchNumber.h"
#include "records/Itemtype.h"
#include "records/Justification.h"
#include "records/Pt.h"

namespace {

using ColumnNames = TransactionsItemsValueObject::ColumnNames;

// The one column a sample-item line shows: its quantity.
constexpr const char* kSampleItemColumn = "qty";
constexpr const char* kDiscountColumn = "disc_perc";
constexpr const char* kStock = "stock";
constexpr const char* kJustificationColumn = "justification";

bool contains(const ColumnNames& list, std::string_view column) {
    return std::find(list.begin(), list.end(), column) != list.end();
}

bool contains(const std::optional<ColumnNames>& list, std::string_view column) {
    return list && contains(*list, column);
}

ns::Value arrayOf(const ColumnNames& names) {
    ns::Array array;
    array.reserve(names.size());
    for (const std::string& name : names) array.emplace_back(name);
    return ns::Value(std::move(array));
}

// The line's derived values: the record layer knows only its columns, so the values the line computes are read
// here by name, as the column model and the totals summary ask for them.
struct DerivedLineValue {
    const char* name;
    std::function<double(Pt&)> read;
};

const std::vector<DerivedLineValue>& derivedLineValues() {
    static const std::vector<DerivedLineValue> table{
        {"finalValue", [](Pt& pt) { return pt.finalValue(); }},
        {"finalPayValue", [](Pt& pt) { return pt.finalPayValue(); }},
        {"totalDiscValue", [](Pt& pt) { return pt.totalDiscValue(); }},
        {"initialValue", [](Pt& pt) { return pt.initialValue(); }},
        {"qtySales", [](Pt& pt) { return pt.qtySales(); }},
        {"qtySample", [](Pt& pt) { return pt.qtySample(); }},
        {"inventoryDiff", [](Pt& pt) { return pt.inventoryDiff(); }},
        {"transformationDiff", [](Pt& pt) { return pt.transformationDiff(); }},
    };
    return table;
}

const DerivedLineValue* derivedLineValue(std::string_view column) {
    for (const DerivedLineValue& entry : derivedLineValues())
        if (column == entry.name) return &entry;
    return nullptr;
}

// Whether the line has a field of that name: a column or model field of its record class, or a derived value.
bool lineHasField(const Pt& pt, std::string_view column) {
    return pt.respondsToKey(column) || derivedLineValue(column) != nullptr;
}

// The line's value by name (a derived value as a real number) and its kind: the record class's class for the
// column, none for a derived value.
std::pair<ns::Value, const ns::Class*> lineValue(Pt& pt, std::string_view column) {
    if (const DerivedLineValue* derived = derivedLineValue(column)) return {ns::Value(derived->read(pt)), nullptr};
    return {pt.valueForKey(column), pt.ormClass().getClassForColumn(column)};
}

// The inventory balance's stock is derived too (count plus what came in minus what went out).
bool balanceHasField(const ItemBalanceInventory& balance, std::string_view column) {
    return column == kStock || balance.respondsToKey(column);
}

ns::Value balanceValue(const ItemBalanceInventory& balance, std::string_view column) {
    return column == kStock ? ns::Value(balance.stock()) : balance.valueForKey(column);
}

}  // namespace

// ---- Loading --------------------------------------------------------------------------------------------------

void TransactionsItemsValueObject::loadWithTransactionObject(const std::shared_ptr<TransactionsObject>& tranObject,
                                                             bool asSummary) {
    m_tranObject = tranObject;
    m_isSummary = asSummary;
    m_shouldUpdateView = true;
    refreshCustomTranslationDictionary();
    const std::int64_t tranType = transactiondocs::tranTypeOf(dtModel());
    if (asSummary) {
        ns::Array rows;
        for (const ColumnNames& row : getSummaryColumnsForTransactionType(tranType)) rows.push_back(arrayOf(row));
        setTranTypeColumnsArray(ns::Value(std::move(rows)));
    } else {
        setTranTypeColumnsArray(arrayOf(getColumnsForTransactionType(tranType)));
    }
    DocumentViewPolicy::Policies policies;
    if (tranObject) policies = tranObject->documentViewPolicyArray().value_or(DocumentViewPolicy::Policies{});
    m_noViewColumnsArray = DocumentViewPolicy::getNoViewColumnsArray(policies);
    m_noVisibleColumnsArray = DocumentViewPolicy::getNoVisibleColumnsArray(policies);
}

void TransactionsItemsValueObject::loadWithTransactionObject(const std::shared_ptr<TransactionsObject>& tranObject,
                                                             const std::shared_ptr<Pt>& ptModel) {
    loadWithTransactionObject(tranObject, false);
    setPtModel(ptModel);
}

void TransactionsItemsValueObject::setPtModel(const std::shared_ptr<Pt>& ptModel) {
    const std::shared_ptr<Pt> previous = m_ptModel.lock();
    m_ptModel = ptModel;
    bool changed = false;
    if (!previous || !ptModel)
        changed = previous != nullptr || ptModel != nullptr;
    else
        changed = previous->isSampleItem() != ptModel->isSampleItem() ||
                  previous->shouldApplyDiscPerc() != ptModel->shouldApplyDiscPerc();
    if (!changed) return;
    m_shouldUpdateView = true;
    refreshActiveColumns();
}

std::shared_ptr<Dt> TransactionsItemsValueObject::dtModel() const {
    const std::shared_ptr<TransactionsObject> engine = tranObject();
    return engine ? engine->dt() : nullptr;
}

void TransactionsItemsValueObject::setTranTypeColumnsArray(ns::Value columns) {
    m_tranTypeColumnsArray = std::move(columns);
    refreshActiveColumns();
}

TransactionsItemsValueObject::ColumnNames TransactionsItemsValueObject::lineColumns() const {
    ColumnNames names;
    if (m_isSummary || !m_tranTypeColumnsArray.isArray()) return names;
    for (const ns::Value& name : m_tranTypeColumnsArray.array())
        if (name.isString()) names.push_back(name.stringValue());
    return names;
}

TransactionsItemsValueObject::ColumnRows TransactionsItemsValueObject::summaryColumnRows() const {
    ColumnRows rows;
    if (!m_isSummary || !m_tranTypeColumnsArray.isArray()) return rows;
    for (const ns::Value& row : m_tranTypeColumnsArray.array()) {
        if (!row.isArray()) continue;
        ColumnNames names;
        for (const ns::Value& name : row.array())
            if (name.isString()) names.push_back(name.stringValue());
        rows.push_back(std::move(names));
    }
    return rows;
}

void TransactionsItemsValueObject::refreshActiveColumns() {
    if (!m_tranTypeColumnsArray.isArray() || m_tranTypeColumnsArray.array().empty()) {
        m_activeColumnsArray = ns::Value();
        return;
    }
    const std::shared_ptr<Pt> pt = ptModel();
    if (!pt || (!pt->isSampleItem() && pt->shouldApplyDiscPerc())) {
        m_activeColumnsArray = m_tranTypeColumnsArray;
        return;
    }
    if (!pt->isSampleItem()) {
        // A line that takes no discount percentage (a protected item, or a price list that keeps its discount
        // amount) shows none: the column keeps its room and stays empty.
        ns::Array active;
        for (const ns::Value& name : m_tranTypeColumnsArray.array())
            if (!(name.isString() && name.stringValue() == kDiscountColumn)) active.push_back(name);
        m_activeColumnsArray = ns::Value(std::move(active));
        return;
    }
    // A sample item has no price or value: only its quantity is shown.
    const bool hasQty =
        std::any_of(m_tranTypeColumnsArray.array().begin(), m_tranTypeColumnsArray.array().end(),
                    [](const ns::Value& c) { return c.isString() && c.stringValue() == kSampleItemColumn; });
    m_activeColumnsArray = hasQty ? arrayOf({kSampleItemColumn}) : ns::Value();
}

void TransactionsItemsValueObject::refreshCustomTranslationDictionary() {
    m_customLabelTranslationDictionary.reset();
    const std::shared_ptr<Dt> dt = dtModel();
    if (transactiondocs::tranTypeOf(dt) != Document::kTranOrder) return;
    const ns::Value insdate = dt->insdate();
    const auto totals =
        ItemBalanceSalesTotalObject::initWithDate(insdate.isDate() ? std::optional(insdate.dateValue()) : std::nullopt);
    if (!totals) return;
    m_customLabelTranslationDictionary = std::map<std::string, std::string>{
        {"firstQty", totals->firstMonthTitle()},
        {"secondQty", totals->secondMonthTitle()},
        {"thirdQty", totals->thirdMonthTitle()},
    };
}

// ---- Questions on a column ------------------------------------------------------------------------------------

bool TransactionsItemsValueObject::isEditableColumn(const std::string& column) const {
    const std::shared_ptr<Dt> dt = dtModel();
    return dt && !dt->isFinalized() && contains(editableColumnsArray(), column);
}

bool TransactionsItemsValueObject::isVisibleColumn(const std::string& column) const {
    return !contains(m_noVisibleColumnsArray, column);
}

bool TransactionsItemsValueObject::isSecureColumn(const std::string& column) const {
    return contains(m_noViewColumnsArray, column);
}

bool TransactionsItemsValueObject::isActiveColumn(const std::string& column) const {
    if (!m_activeColumnsArray.isArray()) return false;
    for (const ns::Value& name : m_activeColumnsArray.array())
        if (name.isString() && name.stringValue() == column) return true;
    return false;
}

bool TransactionsItemsValueObject::hasHiddenColumns() const {
    return (m_noViewColumnsArray && !m_noViewColumnsArray->empty()) ||
           (m_noVisibleColumnsArray && !m_noVisibleColumnsArray->empty());
}

bool TransactionsItemsValueObject::isValidColumn(const std::string& column) const {
    if (column.empty()) return false;
    const std::shared_ptr<Pt> pt = ptModel();
    if (!pt) return false;
    if (lineHasField(*pt, column)) return true;
    const std::shared_ptr<Item> item = pt->itemModel();
    if (!item) return false;
    if (const auto balance = item->itemBalanceInventoryObject(); balance && balanceHasField(*balance, column))
        return true;
    const std::shared_ptr<ns::Object> totals = item->itemBalanceSalesTotalObject();
    return totals && totals->respondsToKey(column);
}

bool TransactionsItemsValueObject::isCustomColumn(const std::string& column) {
    return column == kItemBatchExpiredDateColumn;
}

std::optional<std::string> TransactionsItemsValueObject::getTranslationKeyForColumn(
    const std::optional<std::string>& column) const {
    if (!column) return std::nullopt;
    if (m_customLabelTranslationDictionary) {
        const auto custom = m_customLabelTranslationDictionary->find(*column);
        if (custom != m_customLabelTranslationDictionary->end()) return custom->second;
    }
    const auto& captions = labelTranslationDictionary();
    const auto found = captions.find(*column);
    return found != captions.end() ? found->second : *column;
}

std::optional<TransactionsItemsValueObject::RawValue> TransactionsItemsValueObject::readValueForColumn(
    const std::string& column) const {
    const std::shared_ptr<Pt> pt = ptModel();
    if (isValidColumn(column)) {
        if (lineHasField(*pt, column)) {
            auto [value, kind] = lineValue(*pt, column);
            return RawValue{std::move(value), kind};
        }
        const std::shared_ptr<Item> item = pt->itemModel();
        if (const auto balance = item->itemBalanceInventoryObject(); balance && balanceHasField(*balance, column))
            return RawValue{balanceValue(*balance, column), &ns::numberClass()};
        return RawValue{item->itemBalanceSalesTotalObject()->valueForKey(column), &ns::numberClass()};
    }
    if (isCustomColumn(column) && pt) {
        const std::shared_ptr<TransactionsObject> engine = tranObject();
        const auto batch = engine ? engine->getItemBachNumberForPtModel(pt) : nullptr;
        return RawValue{batch ? batch->expired_date() : ns::Value(), &ns::dateClass()};
    }
    return std::nullopt;
}

std::optional<std::string> TransactionsItemsValueObject::getStringValueForColumn(const std::string& column) const {
    const std::optional<RawValue> raw = readValueForColumn(column);
    if (!raw) return std::nullopt;
    return getStringValueForColumn(column, raw->value, raw->kind);
}

double TransactionsItemsValueObject::getSumValueForColumn(const std::string& column) const {
    const std::shared_ptr<TransactionsObject> engine = tranObject();
    if (!engine) return 0;
    const auto& lines = engine->ptModelsArray();
    if (lines.empty() || !lines.front()) return 0;
    double sum = 0;
    if (lineHasField(*lines.front(), column)) {
        for (const auto& pt : lines) {
            if (!pt) continue;
            const ns::Value value = lineValue(*pt, column).first;
            if (value.isNumber()) sum += value.doubleValue();
        }
        return sum;
    }
    if (column != kStock) return 0;
    for (const auto& pt : lines) {
        const std::shared_ptr<Item> item = pt ? pt->itemModel() : nullptr;
        const auto balance = item ? item->itemBalanceInventoryObject() : nullptr;
        if (balance) sum += balance->stock();
    }
    return sum;
}

std::shared_ptr<ui::Color> TransactionsItemsValueObject::getItemColor() const {
    const std::shared_ptr<Pt> pt = ptModel();
    const std::shared_ptr<Item> item = pt ? pt->itemModel() : nullptr;
    const std::shared_ptr<Itemtype> type = item ? item->itemtypeModel() : nullptr;
    if (!type) return nullptr;
    const ns::Value rgb = type->rgb();
    if (!rgb.isString() || rgb.stringValue().empty()) return nullptr;
    return UIColorSkin::colorFromRGBString(rgb.stringValue());
}

// ---- Class tables ---------------------------------------------------------------------------------------------

TransactionsItemsValueObject::ColumnNames TransactionsItemsValueObject::getColumnsForTransactionType(
    std::int64_t tranType) {
    // Tried in this order; the first that matches wins.
    if (Document::isCustomerSalesGroupTranType(tranType))
        return {"qty", "qty_gift", "price", "disc_perc", "finalValue"};
    switch (tranType) {
        case Document::kTranInventory:
            return {"qty", "stock", "inventoryDiff"};
        case Document::kTranSellin:
            return {"qty", "qty_transformation", "transformationDiff"};
        case Document::kTranOrder:
            return {"qty", "stock", "firstQty", "secondQty", "thirdQty"};
        case Document::kTranExport:
        case Document::kTranImport:
            return {"qty", "finalValue"};
        default:
            return {"qty"};
    }
}

TransactionsItemsValueObject::ColumnRows TransactionsItemsValueObject::getSummaryColumnsForTransactionType(
    std::int64_t tranType) {
    if (Document::isCustomerSalesGroupTranType(tranType))
        return {{"", "initialValue", "qtySales", "totalDiscValue", "qty_gift", "netvalue", "qtySample", "vat_value"},
                {"qty", "finalPayValue"}};
    switch (tranType) {
        case Document::kTranExport:
        case Document::kTranImport:
        case Document::kTranOrder:
            return {{"qty", "netvalue", "finalPayValue"}};
        case Document::kTranSellin:
            return {{"qty", "qty_transformation", "transformationDiff"}};
        default:
            return {{"qty"}};
    }
}

const std::map<std::string, std::string>& TransactionsItemsValueObject::labelTranslationDictionary() {
    static const std::map<std::string, std::string> captions{
        {"qty", "labelQuantity"},
        {"qty_gift", "labelQtyGift"},
        {"qtySample", "labelSamples"},
        {"price", "labelPrice"},
        {"disc_perc", "labelDiscPerc"},
        {"totalDiscValue", "labelDiscValue"},
        {"finalValue", "labelValue"},
        {"finalPayValue", "labelValue"},
        {"stock", "labelStock"},
        {"transformationDiff", "labelDiff"},
        {"inventoryDiff", "labelDiff"},
        {"qty_transformation", "labelQtyOrder"},
        {"notes", "labelNotes"},
        {"justification", "labelJustification"},
        {"vat_value", "labelVatValue"},
        {"initialValue", "labelInitialValue"},
        {"netvalue", "labelNetValue"},
        {"qtySales", "labelQtySales"},
        {"batch_number", "labelItemBatchNumber"},
    };
    return captions;
}

bool TransactionsItemsValueObject::isDecimalColumn(const std::string& column) {
    static const ColumnNames decimals{"price",          "disc_perc", "finalValue",   "finalPayValue",
                                      "totalDiscValue", "vat_value", "initialValue", "netvalue"};
    return contains(decimals, column);
}

const TransactionsItemsValueObject::ColumnNames& TransactionsItemsValueObject::editableColumnsArray() {
    static const ColumnNames editable{"qty",   "qty_gift",      "price",       "disc_perc",
                                      "notes", "justification", "batch_number"};
    return editable;
}

const TransactionsItemsValueObject::ColumnNames& TransactionsItemsValueObject::listColumnsArray() {
    static const ColumnNames lists{"qty", "qty_gift", "price", "disc_perc", "justification", "batch_number"};
    return lists;
}

// ---- Formatting -----------------------------------------------------------------------------------------------

std::optional<std::string> TransactionsItemsValueObject::getStringValueForColumn(const std::string& column,
                                                                                 const ns::Value& value,
                                                                                 const ns::Class* columnClass) {
    std::optional<std::string> text;
    const bool numericKind = columnClass == nullptr || columnClass->isSubclassOfClass(ns::numberClass());
    if (value.isNumber() || (numericKind && value.isNil())) {
        if (isDecimalColumn(column))
            text = GlobalFormatters::decimalFormatter()->stringFromNumber(value.isNumber() ? value.doubleValue() : 0.0);
        else
            text = value.isNumber() ? value.stringValue() : std::string("0");
    } else if (value.isDate()) {
        text = GlobalFormatters::displayDateFormatter()->stringFromDate(value.dateValue());
    } else if (value.isString()) {
        text = value.stringValue();
    }
    return checkAndGetDescrStringForColumn(column, text);
}

std::optional<std::string> TransactionsItemsValueObject::checkAndGetDescrStringForColumn(
    const std::string& column, const std::optional<std::string>& value) {
    if (column != kJustificationColumn || !value || value->empty()) return value;
    const std::shared_ptr<Justification> justification = Justification::cachedJustification(*value);
    if (!justification) return value;
    const ns::Value descr = justification->descr();
    return descr.isString() ? descr.stringValue() : *value;
}

// ---- Binding --------------------------------------------------------------------------------------------------

void TransactionsItemsValueObject::applyPropertiesToTextEditView(const std::shared_ptr<ui::View>& view,
                                                                 const std::string& column) {
    auto field = std::dynamic_pointer_cast<ZOVTextField>(view);
    auto textView = std::dynamic_pointer_cast<ZOVTextView>(view);
    if (!field && !textView) return;
    const std::string key = getTranslationKeyForColumn(column).value_or(column);
    const ns::Value info{{kColumnKey, ns::Value(column)}, {kTranslationKeyKey, ns::Value(key)}};
    const std::string text = getStringValueForColumn(column).value_or("");
    auto self = std::dynamic_pointer_cast<TransactionsItemsValueObject>(weak_from_this().lock());
    if (field) {
        field->setMyInfoObject(info);
        field->setText(text);
        field->applyTranslationKey(key);
        if (self) field->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(self));
    } else {
        textView->setMyInfoObject(info);
        textView->setText(text);
        textView->applyTranslationKey(key);
        if (self) textView->setDelegate(std::static_pointer_cast<ui::TextViewDelegate>(self));
    }
}

std::optional<std::string> TransactionsItemsValueObject::getColumnNameForTextEditView(const ui::View* view) {
    const ns::Value* info = nullptr;
    if (const auto* field = dynamic_cast<const ZOVTextField*>(view))
        info = &field->myInfoObject();
    else if (const auto* textView = dynamic_cast<const ZOVTextView*>(view))
        info = &textView->myInfoObject();
    if (!info) return std::nullopt;
    if (info->isString()) return info->stringValue();
    if (info->isDictionary()) {
        const ns::Value& column = (*info)[kColumnKey];
        if (column.isString()) return column.stringValue();
    }
    return std::nullopt;
}

// ---- Editing relay --------------------------------------------------------------------------------------------

std::shared_ptr<EditTextViewDelegateProtocol> TransactionsItemsValueObject::relayTarget(const ui::View& view,
                                                                                        std::string& column) const {
    const std::optional<std::string> bound = getColumnNameForTextEditView(&view);
    if (!bound) return nullptr;
    column = *bound;
    return editTextViewDelegate();
}

bool TransactionsItemsValueObject::textFieldShouldBeginEditing(ui::TextField& field) {
    std::string column;
    const auto delegate = relayTarget(field, column);
    return delegate ? delegate->textEditViewShouldBeginEditing(&field, column, ptModel(), editTextViewSender().get())
                    : true;
}

void TransactionsItemsValueObject::textFieldDidBeginEditing(ui::TextField& field) {
    std::string column;
    if (const auto delegate = relayTarget(field, column))
        delegate->textEditViewDidBeginEditing(&field, column, ptModel(), editTextViewSender().get());
}

bool TransactionsItemsValueObject::textFieldShouldChangeCharactersInRange(ui::TextField& field, ns::Range range,
                                                                          const std::string& replacement) {
    std::string column;
    const auto delegate = relayTarget(field, column);
    return delegate ? delegate->textEditViewShouldChangeCharactersInRange(
                          &field, static_cast<std::int64_t>(range.location), static_cast<std::int64_t>(range.length),
                          replacement, column, ptModel(), editTextViewSender().get())
                    : true;
}

bool TransactionsItemsValueObject::textFieldShouldEndEditing(ui::TextField& field) {
    std::string column;
    const auto delegate = relayTarget(field, column);
    return delegate ? delegate->textEditViewShouldEndEditing(&field, column, ptModel(), editTextViewSender().get())
                    : true;
}

void TransactionsItemsValueObject::textFieldDidEndEditing(ui::TextField& field) {
    std::string column;
    if (const auto delegate = relayTarget(field, column))
        delegate->textEditViewDidEndEditing(&field, column, ptModel(), editTextViewSender().get());
}

bool TransactionsItemsValueObject::textViewShouldBeginEditing(ui::TextView& view) {
    std::string column;
    const auto delegate = relayTarget(view, column);
    return delegate ? delegate->textEditViewShouldBeginEditing(&view, column, ptModel(), editTextViewSender().get())
                    : true;
}

void TransactionsItemsValueObject::textViewDidBeginEditing(ui::TextView& view) {
    std::string column;
    if (const auto delegate = relayTarget(view, column))
        delegate->textEditViewDidBeginEditing(&view, column, ptModel(), editTextViewSender().get());
}

bool TransactionsItemsValueObject::textViewShouldChangeTextInRange(ui::TextView& view, ns::Range range,
                                                                   const std::string& replacement) {
    std::string column;
    const auto delegate = relayTarget(view, column);
    return delegate ? delegate->textEditViewShouldChangeCharactersInRange(
                          &view, static_cast<std::int64_t>(range.location), static_cast<std::int64_t>(range.length),
                          replacement, column, ptModel(), editTextViewSender().get())
                    : true;
}

bool TransactionsItemsValueObject::textViewShouldEndEditing(ui::TextView& view) {
    std::string column;
    const auto delegate = relayTarget(view, column);
    return delegate ? delegate->textEditViewShouldEndEditing(&view, column, ptModel(), editTextViewSender().get())
                    : true;
}

void TransactionsItemsValueObject::textViewDidEndEditing(ui::TextView& view) {
    std::string column;
    if (const auto delegate = relayTarget(view, column))
        delegate->textEditViewDidEndEditing(&view, column, ptModel(), editTextViewSender().get());
}

const ns::Class& TransactionsItemsValueObject::staticClass() {
    static const ns::Class cls("TransactionsItemsValueObject", &ns::Class::rootClass(),
                               [] { return std::make_shared<TransactionsItemsValueObject>(); });
    return cls;
}

const ns::Class& TransactionsItemsValueObject::objectClass() const { return staticClass(); }
