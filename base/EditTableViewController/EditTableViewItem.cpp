/*
 * Holds one field of an edit form: which column of which object it edits, how its value is shown
 * as text, and whether that value has changed or is acceptable. bindColumnName ties the item to a
 * record or, failing that, to a dictionary of its own, and records the initial value that change
 * tracking compares against. New values enter through applyColumnValue, which converts list
 * entries to codes, trims and cuts typed text, stores the result and tells the delegate;
 * getDisplayValue goes the other way, from stored value to text. List items translate between
 * codes and descriptions from an array in memory or a query, and that query waits until a form has
 * taken the item. Heights, formatters, identifiers and the list selection are cached, so setters
 * that affect them reset them.
 */
#include "EditTableViewController/EditTableViewItem.h"

#include <algorithm>
#include <cmath>

#include "Categories/NSStringAdditions.h"
#include "Categories/NSStringTranslationAdditions.h"
#include "DataPicker/NumPadViewController.h"
#include "EditTableViewController/EditModelDictionary.h"
#include "EditTableViewController/EditTableViewController.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/GlobalMethods.h"
#include "Methods/DateTimeMethods.h"
#include "ModelDataPicker/ModelDataPicker.h"
#include "SetupClasses/SettingsBundle.h"
#include "ZOVClasses/ZOVViewController.h"
#include "ns/DateFormatter.h"
#include "ns/Exception.h"
#include "ns/Log.h"
#include "ns/NumberFormatter.h"
#include "ns/Strings.h"
#include "orm/NEBDbConnection.h"
#include "orm/NEBOrmModel.h"
#include "orm/NEBOrmSelectStatement.h"

// Stored codes are joined by a bare comma and shown texts by a comma and a space. Splitting uses
// only the first and does not trim, so a display string read back as codes would give \" 2\"
// instead of \"2\".
const char* const columnValueSeparator = ",";
const char* const displayValueSeparator = ", ";

namespace {

constexpr double kNumberPickerHeight = 240;
constexpr double kDatePickerHeight = 140;
constexpr double kTextViewItemHeight = 180;
constexpr double kFloatingTextViewItemHeight = 200;

// The translation keys of what is wrong with typed text.
constexpr const char* kMessageFormatError = "messageEditFormatError";
constexpr const char* kMessageMaximumLength = "messageEditMaximumLength";
constexpr const char* kMessageMinimumValue = "messageEditMinimumValue";
constexpr const char* kMessageMaximumValue = "messageEditMaximumValue";
constexpr const char* kMessageInvalidValue = "messageEditInvalidValue";

// The cell identifier of each item type that has an editor of its own.
std::string identifierForType(std::uint64_t type, bool titleOnly) {
    switch (type) {
        case EditTableViewItem::kItemTypeDate:
            return "EDIT_DATE_PICKER_CELL_IDENTIFIER";
        case EditTableViewItem::kItemTypeTime:
            return "EDIT_TIME_PICKER_CELL_IDENTIFIER";
        case EditTableViewItem::kItemTypeDateTime:
            return "EDIT_DATETIME_PICKER_CELL_IDENTIFIER";
        case EditTableViewItem::kItemTypeDay:
            return "EDIT_DAY_PICKER_CELL_IDENTIFIER";
        case EditTableViewItem::kItemTypeMonth:
            return "EDIT_MONTH_PICKER_CELL_IDENTIFIER";
        case EditTableViewItem::kItemTypeYear:
            return "EDIT_YEAR_PICKER_CELL_IDENTIFIER";
        case EditTableViewItem::kItemTypeInteger:
        case EditTableViewItem::kItemTypeDecimal:
        case EditTableViewItem::kItemTypePhone:
            return "EDIT_NUMPAD_CELL_IDENTIFIER";
        case EditTableViewItem::kItemTypeTextView:
            return titleOnly ? "EDIT_TEXTVIEW_CELL_TITLE_IDENTIFIER" : "EDIT_TEXTVIEW_CELL_IDENTIFIER";
        case EditTableViewItem::kItemTypeSwitch:
            return "EDIT_SWITCH_CELL_IDENTIFIER";
        case EditTableViewItem::kItemTypeHeader:
            return "EDIT_HEADER_CELL_IDENTIFIER";
        default:
            if (type >= EditTableViewItem::kItemTypeApplication) return {};
            return titleOnly ? "EDIT_TEXTFIELD_CELL_TITLE_IDENTIFIER" : "EDIT_TEXTFIELD_CELL_IDENTIFIER";
    }
}

bool isBlankText(const ns::Value& value) { return value.isString() && ns::isBlank(value.string()); }
// No value at all: null, blank text, or a selection of no codes.
bool isNoValue(const ns::Value& value) {
    return value.isNull() || isBlankText(value) || (value.isArray() && value.array().empty());
}

// Records have key equality; other objects identity.
bool sameRecord(const EditTableViewItem::ModelPtr& a, const EditTableViewItem::ModelPtr& b) {
    // The identity test comes first, so two null pointers count as the same and isEqual is called
    // only when both records exist.
    return a == b || (a && b && a->isEqual(*b));
}
bool containsRecord(const std::vector<EditTableViewItem::ModelPtr>& records, const EditTableViewItem::ModelPtr& r) {
    return std::any_of(records.begin(), records.end(), [&](const auto& each) { return sameRecord(each, r); });
}
void removeRecord(std::vector<EditTableViewItem::ModelPtr>& records, const EditTableViewItem::ModelPtr& record) {
    std::erase_if(records, [&](const auto& each) { return sameRecord(each, record); });
}

// Whether a list query is a statement of its own: its first word, after leading white space, is "select" in any
// case. Anything else is a condition of the statement the item builds.
bool isCompleteStatement(const std::string& query) {
    const std::string text = ns::trimmingWhitespaceAndNewlines(query);
    constexpr std::string_view kSelect = "select";
    if (text.size() < kSelect.size() || ns::lowercased(text.substr(0, kSelect.size())) != kSelect) return false;
    if (text.size() == kSelect.size()) return true;
    const unsigned char next = static_cast<unsigned char>(text[kSelect.size()]);
    // A letter, digit, underscore or non-ASCII byte after the word means it is only the start of a
    // longer name. \"SELECT * FROM t\" and \"select(1)\" are statements, while \"selected = 1\"
    // and \"select_id = 2\" remain conditions.
    return !(std::isalnum(next) || next == '_' || next >= 0x80);
}

// The codes of a value as the list look-ups split it: an array is its codes already, a text is split on ",",
// anything else is one code.
ns::Array splitCodes(const ns::Value& value) {
    if (value.isArray()) return value.array();
    ns::Array codes;
    if (!value.isString()) {
        codes.push_back(value);
        return codes;
    }
    for (std::string& code : ns::componentsSeparatedBy(value.string(), columnValueSeparator))
        codes.emplace_back(std::move(code));
    return codes;
}

}  // namespace

// ---- Delegate dispatch ----

bool*& EditTableViewItemDelegate::currentCallUnhandled() {
    static thread_local bool* flag = nullptr;
    return flag;
}

// Outside such a call the pointer is null and marking has no effect.
void EditTableViewItemDelegate::markNotImplemented() {
    if (bool* flag = currentCallUnhandled()) *flag = true;
}

// ---- Creation ----

EditTableViewItem::EditTableViewItem() { setEnableFloatingView(GlobalMethods::isIphoneDevice()); }

EditTableViewItem::~EditTableViewItem() = default;

// Chooses the object that will hold the value: the given model, a new instance of the class when
// there is no model, or a private dictionary when neither knows the column. A blank column name
// leaves the item unbound, and its value then reads as null.
void EditTableViewItem::bindColumnName(const std::string& column, const std::shared_ptr<ns::Object>& model,
                                       const ns::Class* modelClass) {
    if (ns::isBlank(column)) return;
    m_columnName = column;
    std::shared_ptr<ns::Object> object = model;
    if (!object && modelClass) {
        if (NEBOrmClass::isModel(modelClass)) {
            std::shared_ptr<NEBOrmModel> record = static_cast<const NEBOrmClass*>(modelClass)->createModel();
            if (record) record->initWithDefaultValues();
            object = record;
        } else {
            object = modelClass->create();
        }
        m_myModelObject = object;
    }
    // The record is remembered even when the value ends up in a dictionary, so getMainModel and
    // the column's length limit still refer to it.
    if (auto record = std::dynamic_pointer_cast<NEBOrmModel>(object)) m_ormModel = record;
    std::shared_ptr<ns::Object> bound;
    if (object && (isDictionaryObject(object) || object->respondsToKey(column))) {
        bound = object;
    } else {
        // A record made here for a column it does not declare stays alive with the item: it is still the item's
        // main model (detail items are made this way), although the value lives in the item's own dictionary.
        if (m_myModelObject && m_myModelObject == object) m_createdModel = m_myModelObject;
        bound = EditModelDictionary::create();
        m_myModelObject = bound;
    }
    // The object must be in place before the two calls that follow: getColumnValue reads the
    // initial value from it, and checkIfIsRequired inspects its class.
    m_modelObject = bound;
    setInitialValue(getColumnValue());
    checkIfIsRequired();
}

void EditTableViewItem::applyDetailModels(const std::vector<ModelPtr>& models, const ns::Class* modelClass) {
    m_detailModels = models;
    if (modelClass) {
        m_modelClass = modelClass;
        m_isDetail = true;
    }
}

// The new item is made through the runtime class, so a subclass produces its own kind, with a
// plain item as the fallback. Binding without a model makes bindColumnName create a fresh record
// of the detail class for it.
EditTableViewItem::Ptr EditTableViewItem::getNewDetailItem() const {
    if (!m_modelClass) return nullptr;
    auto item = std::dynamic_pointer_cast<EditTableViewItem>(objectClass().create());
    if (!item) item = std::make_shared<EditTableViewItem>();
    item->bindColumnName(m_columnName, nullptr, m_modelClass);
    return item;
}

bool EditTableViewItem::isDictionaryObject(const std::shared_ptr<ns::Object>& object) {
    return std::dynamic_pointer_cast<EditModelDictionary>(object) != nullptr;
}

// The record wins over the value's holder because the two differ when the column is not declared
// by the record: the value is then in a dictionary, but detail lists and the keypad need the
// record.
std::shared_ptr<ns::Object> EditTableViewItem::getMainModel() const {
    if (auto record = ormModel()) return record;
    return modelObject();
}

// ---- Value and display ----

ns::Value EditTableViewItem::getColumnValue() const {
    if (m_columnName.empty()) return {};
    auto object = modelObject();
    return object ? object->valueForKey(m_columnName) : ns::Value();
}

// Formats by the kind of value first and the item type second. Numbers use a formatter only for
// integer and decimal items, so a numeric code in a text item is shown without formatting. Date
// and time items have their own date formatter, and other types use the general date and time
// text. Kinds with no textual form give no value.
std::optional<std::string> EditTableViewItem::getStringValueFrom(const ns::Value& value) {
    if (value.isString()) return value.string();
    if (value.isNumber()) {
        if (m_itemType == kItemTypeInteger || m_itemType == kItemTypeDecimal) {
            if (auto formatter = myNumberFormatter()) return formatter->stringFromNumber(value);
        }
        return value.stringValue();
    }
    if (value.isDate()) {
        if (auto formatter = myDateFormatter()) return formatter->stringFromDate(value.dateValue());
        return DateTimeMethods::getDisplayDateTimeStringFromDate(value.dateValue(), m_useGMTFormatter);
    }
    // The codes of a multiple selection kept as an array, shown as they are when no entry knows them.
    if (value.isArray() && m_listMultipleSelection && !value.array().empty()) {
        std::vector<std::string> codes;
        for (const ns::Value& code : value.array()) codes.push_back(code.stringValue());
        return ns::joined(codes, displayValueSeparator);
    }
    return std::nullopt;
}

// The sources are tried in a fixed order: title-only items, a display text set from outside, then
// a null value, and only after these a custom screen, a switch, a list or plain formatting. An
// outside text therefore hides the stored value until it is cleared, which is why callers that
// need a new look-up reset m_customDisplayValue first.
EditDisplayValue EditTableViewItem::getDisplayValue() {
    // A single space, not an empty text, is the display of a title-only item. Switch items come
    // here too, since setItemType makes them title-only.
    if (m_displayTitleOnly) return EditDisplayValue(" ");
    if (!m_customDisplayValue.isNil()) return m_customDisplayValue;
    const ns::Value value = getColumnValue();
    if (value.isNull()) return {};

    EditDisplayValue display;
    bool computed = false;
    if (m_customListViewController && m_customListViewController->respondsToKey("displayValue")) {
        const ns::Value shown = m_customListViewController->valueForKey("displayValue");
        if (!shown.isNil()) {
            display = EditDisplayValue::fromValue(shown);
            // A screen that offers the key but returns nothing leaves this false, so the stored
            // value is formatted as plain text below.
            computed = true;
        }
    } else if (m_itemType == kItemTypeSwitch) {
        display = EditDisplayValue(getSwitchDescrForValue(value));
        computed = true;
    } else if (isListEnabled()) {
        display = listDisplayValue();
        computed = true;
    }
    if (!computed) {
        std::optional<std::string> text = getStringValueFrom(value);
        if (text && !text->empty() && hasEditMask()) {
            display = maskDisplayForNewText(text, *this);
        } else {
            display = EditDisplayValue(std::move(text));
        }
    }

    if (m_limitDisplay && !display.isNil()) {
        const std::string masked = NSStringAdditions::limitDisplayAtString(ns::Value(display.string())).stringValue();
        if (const ns::AttributedString* attributed = display.attributed()) {
            // The limited text takes over the original's attributes run by run with unchanged
            // ranges, which relies on both texts having the same length.
            ns::AttributedString kept(masked);
            for (const ns::AttributedString::Run& run : attributed->runs())
                kept.addAttributes(run.attributes, run.range);
            display = EditDisplayValue(std::move(kept));
        } else {
            display = EditDisplayValue(masked);
        }
    }
    return display;
}

// Looks for descriptions of the stored codes, first in the array and then through the select
// class. The selection cache is dropped at the start because the value may have changed since it
// was filled. Example: entries with codes 1 to 3 and a stored 7, without a select class, give
// \"[[7]]\" and a display-only item.
EditDisplayValue EditTableViewItem::listDisplayValue() {
    m_listSelectedItems.reset();
    const ns::Value value = getColumnValue();
    std::optional<std::string> text;
    bool unmatchedInArray = false;
    bool rawValue = false;
    if (m_listArray) {
        text = getDisplayValueForListSelectedItemsArray();
        unmatchedInArray = !text.has_value();
    }
    if (!text && m_listSelectClass) {
        if (!getEditViewController()) {
            // Before the item belongs to a form the look-up waits: the raw code is shown until the form takes it.
            text = getStringValueFrom(value);
            // Remembered for applyEditViewController, which repeats the look-up with the form in
            // place. The query is built with the form's language, so an earlier result could be in
            // another one.
            m_shouldRefreshInitialDisplayValue = true;
        } else {
            text = getDisplayValueForListSelectClass();
            if (!text) {
                text = getStringValueFrom(value);
                rawValue = true;
            }
        }
    } else if (!text) {
        text = getStringValueFrom(value);
        rawValue = true;
    }
    if (text && !text->empty() && (unmatchedInArray || rawValue)) {
        // A value no entry knows is shown as it is, marked, and cannot be edited.
        text = "[[" + *text + "]]";
        m_isDisplayOnly = true;
    }
    return EditDisplayValue(std::move(text));
}

std::string EditTableViewItem::getSwitchDescrForValue(const ns::Value& value) const {
    if (m_displayTitleOnly) return " ";
    switch (value.integerValue()) {
        case 0:
            return NSStringTranslationAdditions::getLanguageTranslationForSelectedKey("buttonNo");
        case 1:
            return NSStringTranslationAdditions::getLanguageTranslationForSelectedKey("buttonYes");
        default:
            return " ";
    }
}

// Stores a new value and brings the display in line. For a list the array holds the chosen
// entries, not codes, so the selection is noted before the entries are reduced to their codes.
void EditTableViewItem::applyColumnValue(const ns::Value& value, const EditDisplayValue& display,
                                         bool refreshDisplayValue, bool refreshDisplayView) {
    if (m_columnName.empty()) return;
    if (value.isArray() && isListEnabled()) applyListSelectedItemsArray(value.array());
    const ns::Value stored = getFinalColumnValueFromValue(value);
    // If trimming or the length limit altered the text, the view still shows what was typed, so a
    // refresh is forced: with a limit of 3, \"abcd\" is stored as \"abc\" and the field must
    // follow.
    if (value.isString() && !refreshDisplayValue && stored.isString() && stored.string() != value.string())
        refreshDisplayValue = true;
    if (auto object = modelObject()) object->setValueForKey(stored, m_columnName);
    // Set before the refresh because getDisplayValue looks at it first; an empty display clears an
    // older text and lets the stored value be formatted again.
    m_customDisplayValue = display;
    if (refreshDisplayValue) refreshDisplayValueAndView(refreshDisplayView);
    dispatch([&](EditTableViewItemDelegate& d) { d.editTableViewItemDidValueApplied(*this); });
}

void EditTableViewItem::applyDisplayValue(const EditDisplayValue& display, bool refreshView) {
    m_customDisplayValue = display;
    refreshDisplayValueAndView(refreshView);
}

void EditTableViewItem::refreshDisplayValueAndView(bool refreshView) {
    const EditDisplayValue display = getDisplayValue();
    dispatch([&](EditTableViewItemDelegate& d) { d.editTableViewItemApplyDisplayValue(*this, display, refreshView); });
    // The keypad field is read directly, not through numPadViewController(), so a refresh updates
    // an existing keypad without creating one.
    if (refreshView && m_numPad) m_numPad->applySelectedString(getStringColumnValue());
}

ns::Value EditTableViewItem::getNewColumnValueFromValue(const ns::Value& value) {
    return value.isArray() ? getDataValueFromArray(value.array()) : value;
}

// Produces the form in which a value is stored. Only text the user can type is normalised; list
// codes and picker values pass unchanged. With trimming on and a limit of 5, \" abcdefg \" becomes
// \"abcdefg\" and then \"abcde\".
ns::Value EditTableViewItem::getFinalColumnValueFromValue(const ns::Value& value) {
    ns::Value result = getNewColumnValueFromValue(value);
    if (!result.isString() || !isUserEditable()) return result;
    std::string text = result.string();
    // Trimming precedes the length limit so that outer spaces do not use up the room for real
    // characters.
    if (!text.empty() && m_trimSpaces) text = ns::trimmingCharacters(text, ns::CharacterSet::whitespace);
    const std::int64_t maximum = limit();
    if (maximum >= 1 && ns::utf16Length(text) > static_cast<std::uint64_t>(maximum))
        text = ns::substringUtf16(text, 0, static_cast<std::size_t>(maximum));
    // Text made of spaces alone is stored as null, which lets required checks and comparisons
    // treat it as no value. With m_ignoreValueSpaces set it is stored as text instead.
    if (!m_ignoreValueSpaces && ns::trimmingCharacters(text, ns::CharacterSet::whitespace).empty()) return {};
    return ns::Value(std::move(text));
}

// ---- Change tracking ----

bool EditTableViewItem::valueChanged() {
    acceptText();
    return !isValueEqualWithValue(getColumnValue(), m_initialValue);
}

bool EditTableViewItem::hasChangedWithNewValue(const ns::Value& value) const {
    return !isValueEqualWithValue(value, m_initialValue);
}

// False only when the new value equals both the current and the initial one. With an initial 1 and
// a current 2, going back to 1 counts as a change from the current value, and choosing 2 again
// still differs from the start.
bool EditTableViewItem::valueWillChangeWithValue(const ns::Value& value) {
    acceptText();
    if (!isValueEqualWithValue(value, getColumnValue())) return true;
    return !isValueEqualWithValue(value, m_initialValue);
}

// Null, blank text and an empty array all count as no value and equal one another, so clearing an
// empty field is no change. Otherwise the kinds must agree: the number 5 and the text \"5\"
// differ. List look-ups use the same rule to match codes.
bool EditTableViewItem::isValueEqualWithValue(const ns::Value& a, const ns::Value& b) {
    const bool aNull = isNoValue(a);
    const bool bNull = isNoValue(b);
    if (aNull || bNull) return aNull && bNull;
    if (a.isArray() && b.isArray()) return a == b;
    if (a.isString() && b.isString()) return a.string() == b.string();
    if (a.isNumber() && b.isNumber()) return a == b;
    if (a.isDate() && b.isDate()) return a == b;
    return false;
}

// ---- Validation and alerts ----

void EditTableViewItem::checkIfIsRequired() {
    if (m_isRequiredField) return;
    auto object = modelObject();
    if (!object || !NEBOrmClass::isModel(&object->objectClass())) return;
    const auto& cls = static_cast<const NEBOrmClass&>(object->objectClass());
    auto listed = [&](const std::vector<std::string>& columns) {
        return std::find(columns.begin(), columns.end(), m_columnName) != columns.end();
    };
    if (listed(cls.notNull()) || listed(cls.primaryKey())) m_isRequiredField = true;
}

bool EditTableViewItem::checkValue() const {
    if (!m_isRequiredField) return true;
    return !isNoValue(getColumnValue());
}

// The final check, stricter than the one used while typing: the text must fill the whole format.
// For \"NN-NN\" a typed \"12-\" raises no message yet, but fails here on its length. A format
// failure shows an alert and ends the check before the delegate is asked.
bool EditTableViewItem::checkValueValidation() {
    if (!m_validationRequired) return true;
    if (!m_editFormat.empty()) {
        const std::optional<std::string> text = getStringColumnValue();
        if (!text || ns::utf16Length(*text) != ns::utf16Length(m_editFormat) ||
            validationMessageForNewText(text, *this)) {
            applyAlertTitle(std::string(kMessageInvalidValue), getColumnValue());
            return false;
        }
    }
    bool valid = true;
    const ns::Value value = getColumnValue();
    dispatch([&](EditTableViewItemDelegate& d) { valid = d.editTableViewItemValidateValue(*this, value); });
    return valid;
}

// Returns the translation key of the first problem found, or nothing. Format comes before length
// and length before the bounds, so one text yields one message.
std::optional<std::string> EditTableViewItem::validationMessageForNewText(const std::optional<std::string>& text,
                                                                          EditTableViewItem& item) {
    const std::string typed = text.value_or(std::string());
    const std::u16string units = ns::toUtf16(typed);
    const std::uint64_t length = units.size();
    std::int64_t maximum = item.limit();

    if (!item.m_editFormat.empty()) {
        const std::u16string format = ns::toUtf16(item.m_editFormat);
        // A format replaces the item's own limit with its length. Text longer than the format
        // skips the character loop and fails on length instead: for \"NN-CC\", \"12-Ab\" is a
        // format error and \"12-ABC\" is too long.
        maximum = static_cast<std::int64_t>(format.size());
        if (length > 0 && length <= format.size()) {
            for (std::size_t i = 0; i < units.size(); ++i) {
                const char32_t c = units[i];
                bool fits = false;
                switch (format[i]) {
                    // N and n take a digit, C an uppercase letter and c a lowercase one; any other
                    // format character must appear literally at its position.
                    case u'N':
                    case u'n':
                        fits = ns::characterSetContains(ns::CharacterSet::decimalDigits, c);
                        break;
                    case u'C':
                        fits = ns::characterSetContains(ns::CharacterSet::uppercaseLetters, c);
                        break;
                    case u'c':
                        fits = ns::characterSetContains(ns::CharacterSet::lowercaseLetters, c);
                        break;
                    default:
                        fits = units[i] == format[i];
                        break;
                }
                if (!fits) return std::string(kMessageFormatError);
            }
        }
    }

    // A negative limit (a record column without one) never fails: compared as unsigned it is beyond any length.
    if (maximum != 0 && maximum != kUnsetInteger && length > static_cast<std::uint64_t>(maximum))
        return std::string(kMessageMaximumLength);

    // The bounds hold for every item that has one, bound to a record or not; the number is read as the platform
    // reads text (leading white space skipped, the longest numeric prefix, 0 when none), in double precision.
    const bool hasMinimum = item.m_minValue != kUnsetDouble;
    const bool hasMaximum = item.m_maxValue != kUnsetDouble;
    if (!hasMinimum && !hasMaximum) return std::nullopt;
    // Empty text counts as 0 here, so an item with a minimum of 1 reports the minimum message for
    // an empty field.
    const double number = ns::Value(typed).doubleValue();
    if (hasMinimum && number < item.m_minValue) return std::string(kMessageMinimumValue);
    if (hasMaximum && number > item.m_maxValue) return std::string(kMessageMaximumValue);
    return std::nullopt;
}

// Lays the text over the mask: #, X and x each take the next character, X in uppercase and x in
// lowercase, and other mask characters are copied. With \"##-XX\", \"12ab\" becomes \"12-AB\".
// Text beyond the mask is not shown.
EditDisplayValue EditTableViewItem::maskDisplayForNewText(const std::optional<std::string>& text,
                                                          const EditTableViewItem& item) {
    if (!item.hasEditMask()) return EditDisplayValue(text);
    if (!text || text->empty()) return EditDisplayValue(ns::AttributedString());
    // Walk by code points: a character outside the basic plane is taken whole.
    auto codePoints = [](const std::string& s) {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < s.size();) {
            std::size_t n = 1;
            // The lead byte of a UTF-8 sequence gives its length: from 0xF0 four bytes, from 0xE0
            // three, from 0xC0 two, otherwise one.
            const unsigned char lead = static_cast<unsigned char>(s[i]);
            if (lead >= 0xF0) {
                n = 4;
            } else if (lead >= 0xE0) {
                n = 3;
            } else if (lead >= 0xC0) {
                n = 2;
            }
            out.push_back(s.substr(i, n));
            i += n;
        }
        return out;
    };
    const std::vector<std::string> textCharacters = codePoints(*text);
    std::string result;
    std::size_t taken = 0;
    for (const std::string& maskCharacter : codePoints(item.m_editMask)) {
        if (maskCharacter == "#" || maskCharacter == "X" || maskCharacter == "x") {
            const std::string& next = textCharacters[taken++];
            if (maskCharacter == "X") {
                result += ns::uppercased(next);
            } else if (maskCharacter == "x") {
                result += ns::lowercased(next);
            } else {
                result += next;
            }
            // Stops as soon as the text is used up, which keeps the index in range and leaves no
            // trailing mask characters: \"12\" in \"##-XX\" shows as \"12\", without the dash. The
            // early return for empty text makes the first read valid.
            if (taken == textCharacters.size()) break;
        } else {
            result += maskCharacter;
        }
    }
    return EditDisplayValue(ns::AttributedString(std::move(result)));
}

void EditTableViewItem::applyAlertTitle(const std::optional<std::string>& key, const ns::Value& value, bool autoHide) {
    // Only an alert that stays is remembered as active; passing no key without auto-hide clears
    // it.
    if (!autoHide) m_activeAlertTitle = key;
    dispatch([&](EditTableViewItemDelegate& d) { d.editTableViewItemShowAlert(*this, key, value, autoHide); });
}

// ---- Editing state ----

bool EditTableViewItem::isUserEditable() {
    return isEditable() && !m_isCustomList && !isListEnabled() && !isPickerModeEnabled() && !m_displayTitleOnly;
}

bool EditTableViewItem::checkAndGetFocus() {
    if (!isUserEditable()) return false;
    dispatch([&](EditTableViewItemDelegate& d) { d.editTableViewItemSetFocus(*this); });
    return true;
}

void EditTableViewItem::acceptText() {
    dispatch([&](EditTableViewItemDelegate& d) { d.editTableViewItemAcceptText(*this); });
}

void EditTableViewItem::refreshView() {
    dispatch([&](EditTableViewItemDelegate& d) { d.editTableViewItemRefreshView(*this); });
}

void EditTableViewItem::enable(bool on) {
    if (on && m_isDisabled) {
        m_isDisabled = false;
        refreshView();
    }
    dispatch([&](EditTableViewItemDelegate& d) { d.editTableViewItemEnableView(*this, on); });
}

// An item that is a picker by type still needs a positive height; a height of 0 turns the inline
// picker off, which also makes a numeric item open to typing.
bool EditTableViewItem::isPickerModeEnabled() {
    return (isDatePicker() || isNumPicker() || m_isPickerViewEnabledAlways) && pickerHeight() > 0;
}

bool EditTableViewItem::useAutoRowHeight() const {
    return m_itemType == kItemTypeTextView && (isListEnabled() || m_isCustomList);
}

// The default by type, 240 for the keypad and 140 for dates, is worked out on the first read and
// then kept; other types get 0.
double EditTableViewItem::pickerHeight() {
    if (!m_pickerHeight) m_pickerHeight = isNumPicker() ? kNumberPickerHeight : isDatePicker() ? kDatePickerHeight : 0;
    return *m_pickerHeight;
}

// Kept after the first read until setDefaultItemHeight clears it. A text view whose content comes
// from a list or a custom screen sizes itself, because the number of chosen entries decides how
// many lines it needs.
double EditTableViewItem::itemHeight() {
    if (!m_itemHeight) {
        if (useAutoRowHeight()) {
            m_itemHeight = kAutomaticDimension;
        } else if (m_itemType == kItemTypeTextView) {
            m_itemHeight = m_enableFloatingView ? kFloatingTextViewItemHeight : kTextViewItemHeight;
        } else {
            m_itemHeight = m_defaultItemHeight;
        }
    }
    return *m_itemHeight;
}

// The row's full height: the base, plus the picker while it is open, then whatever the delegate
// answers in its place. A base of 50 with an open date picker gives 190.
double EditTableViewItem::getItemHeight() {
    double height = static_cast<float>(itemHeight());
    if (m_isPickerViewEnabledAlways || m_isOpened) height += pickerHeight();
    dispatch([&](EditTableViewItemDelegate& d) {
        if (std::optional<double> answer = d.editTableViewItemGetNewRowHeight(*this, height)) height = *answer;
    });
    // Negative heights are raised to 0, except the marker for automatic sizing, which must reach
    // the table unchanged.
    if (height < 0 && height != kAutomaticDimension) height = 0;
    return height;
}

void EditTableViewItem::setIsOpened(bool opened) {
    const bool state = opened || m_isPickerViewEnabledAlways;
    if (state != m_isOpened) {
        const ns::Value value = getColumnValue();
        // A change is reported only on closing, against the value kept when the picker opened:
        // opened at 3 and closed at 5 reports true, closed at 3 reports false.
        const bool changed = !state && !isValueEqualWithValue(value, m_lastPickerValue);
        m_isOpened = state;
        dispatch([&](EditTableViewItemDelegate& d) { d.editTableViewItemDidPickerOpened(*this, state, changed); });
        m_lastPickerValue = value;
    }
    // The parent receives the state even when this item's own did not change, so a row made of
    // several items follows whichever of them was opened or closed last.
    if (auto parent = parentEditTableViewItem()) parent->setIsOpened(state);
}

// Builds the keypad on first use and keeps it. Items that are not numeric get null, and a keypad
// that could not be made is tried again at the next call. Inside the row it hides its own number
// label, as the row already shows the value.
std::shared_ptr<NumPadViewController> EditTableViewItem::numPadViewController() {
    if (m_numPad || !isNumPicker()) return m_numPad;
    auto keypad = NumPadViewController::newNumPad();
    if (!keypad) return nullptr;
    const bool inline_ = isPickerModeEnabled();
    keypad->setOpeningAsContainer(inline_);
    keypad->setHideNumLabelView(inline_);
    keypad->setOverwriteString(m_itemType == kItemTypeInteger || m_itemType == kItemTypeDecimal);
    if (m_itemType == kItemTypePhone) {
        keypad->setIsPhonePad(true);
    } else if (m_itemType == kItemTypeInteger) {
        keypad->applyDecimalDigits(0);
        keypad->setUseStepper(true);
    } else {
        const int digits = GlobalFormatters::decimalFormatter()->minimumFractionDigits();
        // The digit count is signed but the keypad takes an unsigned one, so a negative setting is
        // raised to 0 instead of turning into a huge number.
        keypad->applyDecimalDigits(static_cast<std::uint64_t>(std::max(digits, 0)));
        keypad->setUseStepper(false);
    }
    if (auto screen = std::dynamic_pointer_cast<ZOVViewController>(viewControllerDelegate()))
        keypad->setContainerViewController(screen);
    keypad->applySelectedString(getStringColumnValue());
    keypad->setColumn(m_columnName);
    keypad->setModel(getMainModel());
    m_numPad = keypad;
    return m_numPad;
}

std::shared_ptr<ZOVViewController> EditTableViewItem::getListViewController() {
    std::shared_ptr<ZOVViewController> screen =
        isNumPicker() ? std::static_pointer_cast<ZOVViewController>(numPadViewController())
                      : m_customListViewController;
    // The language is passed on at each request because a kept screen may be older than the form's
    // present language.
    if (screen) screen->updateLanguage(getCurrentLanguage());
    return screen;
}

// ---- Form ----

void EditTableViewItem::applyEditViewController(const std::shared_ptr<EditTableViewController>& form) {
    m_activeEditViewController = form;
    if (!form || myEditViewController()) return;
    m_myEditViewController = form;
    if (m_shouldRefreshInitialDisplayValue) {
        // The raw code shown while waiting was stored as a custom display text; unless it is
        // cleared, getDisplayValue would return it again and skip the look-up.
        m_customDisplayValue = {};
        const EditDisplayValue display = getDisplayValue();
        if (!display.isNil()) applyDisplayValue(display);
        m_shouldRefreshInitialDisplayValue = false;
    }
}

std::shared_ptr<EditTableViewController> EditTableViewItem::getEditViewController() const {
    if (auto form = activeEditViewController()) return form;
    return myEditViewController();
}

// An empty form language counts as none and falls back to the selected language in the settings;
// if that is not text, the result is empty.
std::string EditTableViewItem::getCurrentLanguage() const {
    if (auto form = getEditViewController(); form && !form->currentLanguage().empty()) return form->currentLanguage();
    const ns::Value selected = SettingsBundle::languageSelection();
    return selected.isString() ? selected.string() : std::string();
}

// Follows the chain of second items without including this one. The search for repeats ends a
// circular chain: a first item leading to B, C and back to B gives B and C.
std::vector<EditTableViewItem::Ptr> EditTableViewItem::getChildEditTableViewItemsArray() const {
    std::vector<Ptr> children;
    for (Ptr next = m_secondItem; next; next = next->m_secondItem) {
        if (std::find(children.begin(), children.end(), next) != children.end()) break;  // a chain that loops
        children.push_back(next);
    }
    return children;
}

// ---- Detail lists ----

void EditTableViewItem::addDetailItem(const Ptr& item) {
    if (!m_isDetail || !m_modelClass || !item) return;
    auto record = std::dynamic_pointer_cast<NEBOrmModel>(item->getMainModel());
    if (!record || !record->objectClass().isSubclassOfClass(*m_modelClass)) return;
    if (!containsRecord(m_detailModified, record)) m_detailModified.push_back(record);
}

void EditTableViewItem::removeDetailItem(const Ptr& item) {
    if (!m_isDetail || !m_modelClass || !item) return;
    auto record = std::dynamic_pointer_cast<NEBOrmModel>(item->getMainModel());
    if (!record || !record->objectClass().isSubclassOfClass(*m_modelClass)) return;
    // Only a record from the original list needs to be noted as deleted. One that was added during
    // this edit simply disappears from the modified list.
    if (containsRecord(m_detailModels, record) && !containsRecord(m_detailDeleted, record))
        m_detailDeleted.push_back(record);
    removeRecord(m_detailModified, record);
}

bool EditTableViewItem::isNewDetailItem(const Ptr& item) const {
    if (!item) return false;
    auto record = std::dynamic_pointer_cast<NEBOrmModel>(item->getMainModel());
    if (!record) return false;
    if (m_detailModels.empty()) return true;
    return !containsRecord(m_detailModels, record);
}

// Changed and new records come first, then the untouched originals. From A, B and C, with B
// edited, C removed and D added, the result is B, D, A.
std::vector<EditTableViewItem::ModelPtr> EditTableViewItem::getFinalDetailModelsArray() const {
    std::vector<ModelPtr> result = m_detailModified;
    for (const ModelPtr& record : m_detailModels) {
        if (!containsRecord(m_detailDeleted, record) && !containsRecord(m_detailModified, record))
            result.push_back(record);
    }
    return result;
}

// ---- Lists ----

void EditTableViewItem::applyListArray(const std::optional<ns::Array>& array, const ns::Class* cls,
                                       const std::string& query, const std::string& dataColumn,
                                       const std::string& displayColumn, bool multipleSelection) {
    if (multipleSelection && m_itemType == kItemTypeText) setItemType(kItemTypeTextView);
    m_trimSpaces = false;
    setListArray(array);
    m_listSelectClass = cls;
    m_listSelectQuery = query;
    m_listDataColumn = dataColumn;
    m_listDisplayColumn = displayColumn;
    m_listMultipleSelection = multipleSelection;
    // With neither entries nor a class to query there is nothing to choose from, so the item can
    // only be shown.
    if (!cls && (!array || array->empty())) m_isDisplayOnly = true;
    m_customDisplayValue = {};
    const EditDisplayValue display = getDisplayValue();
    if (!display.isNil()) applyDisplayValue(display);
}

// Replaces the query by its rows before the picker opens. After a successful read the class and
// the query are dropped, so later look-ups use the array; after an exception they stay, and the
// next opening tries again.
void EditTableViewItem::prepareModelDataPicker(const std::shared_ptr<ModelDataPicker>& picker) {
    if (!m_listArray && m_listSelectClass) {
        try {
            setListArray(getListArrayForCurrentValue(false).value_or(ns::Array{}));
            m_listSelectClass = nullptr;
            m_listSelectQuery.clear();
            if (m_listArray->empty()) {
                m_isDisplayOnly = true;
            } else {
                (void)listSelectedItemsArray();
            }
        } catch (const ns::Exception& e) {
            ns::NSLog("EditTableViewItem: the list of column " + m_columnName + " could not be read: " + e.reason());
        }
    }
    if (!picker) return;
    picker->setNavigationTitle(m_title);
    picker->setBackButtonTitle(m_viewControllerTitle);
    picker->setClassName(m_listSelectClass);
    const ns::Value identifier = ns::Value(m_listSettings)["cellIdentifier"];
    picker->setCellIdentifier(identifier.isString() ? std::optional<std::string>(identifier.string()) : std::nullopt);
    const ns::Value height = ns::Value(m_listSettings)["cellHeight"];
    // Without a height setting the missing entry reads as 0, and that is what the picker receives.
    picker->setCellHeight(static_cast<float>(height.doubleValue()));
    picker->setResultsArray(m_listArray);
}

void EditTableViewItem::applyListCellIdentifier(const std::optional<std::string>& identifier) {
    if (identifier) {
        m_listSettings[ns::Value("cellIdentifier")] = ns::Value(*identifier);
    } else {
        m_listSettings.erase(ns::Value("cellIdentifier"));
    }
}

// The unset marker removes the entry instead of being stored, so it cannot reach the picker as a
// real height.
void EditTableViewItem::applyListCellHeight(double height) {
    if (height != kUnsetDouble) {
        m_listSettings[ns::Value("cellHeight")] = ns::Value(height);
    } else {
        m_listSettings.erase(ns::Value("cellHeight"));
    }
}

// An unnamed data column becomes \"code\" on first read, and an unnamed display column \"descr\"
// in the next method, so the look-ups need not handle missing names.
const std::string& EditTableViewItem::listDataColumn() {
    if (m_listDataColumn.empty()) m_listDataColumn = "code";
    return m_listDataColumn;
}

const std::string& EditTableViewItem::listDisplayColumn() {
    if (m_listDisplayColumn.empty()) m_listDisplayColumn = "descr";
    return m_listDisplayColumn;
}

// Entries may be dictionaries or objects with keys. Anything else gives null, which matches no
// real code.
ns::Value EditTableViewItem::entryValueForKey(const ns::Value& entry, const std::string& key) {
    if (entry.isDictionary()) return entry[key];
    if (const auto& object = entry.object()) return object->valueForKey(key);
    return {};
}

ns::Array EditTableViewItem::currentValueCodes() const {
    const ns::Value value = getColumnValue();
    // With single selection the whole value is one code, even if it contains a comma. Only
    // multiple selection splits it, and there a value that is neither text nor array has no codes.
    if (!m_listMultipleSelection) return ns::Array{value};
    if (!value.isString() && !value.isArray()) return {};
    return splitCodes(value);
}

// Finds the entries behind the stored codes, in the order of the codes and with one entry per
// code: \"3,1\" gives entry 3, then entry 1. The reference points into the cache and is good only
// until the selection is reset. An empty result is not cached, so it is looked up again next time.
const ns::Array& EditTableViewItem::listSelectedItemsArray() {
    static const ns::Array kNone;
    if (m_listSelectedItems) return *m_listSelectedItems;
    if (!m_listArray || getColumnValue().isNull()) return kNone;
    const std::string& column = listDataColumn();
    ns::Array selected;
    for (const ns::Value& code : currentValueCodes()) {
        for (const ns::Value& entry : *m_listArray) {
            if (isValueEqualWithValue(entryValueForKey(entry, column), code)) {
                selected.push_back(entry);
                break;
            }
        }
    }
    if (selected.empty()) return kNone;
    m_listSelectedItems = std::move(selected);
    return *m_listSelectedItems;
}

// Reduces chosen entries to what the column stores: the first entry's code for single selection,
// otherwise an array of codes or one text such as \"1,3\". No entries give null. An item that is
// no list keeps the array itself as its value.
ns::Value EditTableViewItem::getDataValueFromArray(const ns::Array& array) {
    if (!isListEnabled()) return ns::Value(array);
    if (array.empty()) return {};
    const std::string& column = listDataColumn();
    if (!m_listMultipleSelection) return entryValueForKey(array.front(), column);
    if (m_listValueIsArray) {
        ns::Array codes;
        for (const ns::Value& entry : array) codes.push_back(entryValueForKey(entry, column));
        return ns::Value(std::move(codes));
    }
    std::vector<std::string> codes;
    for (const ns::Value& entry : array) codes.push_back(entryValueForKey(entry, column).stringValue());
    return ns::Value(ns::joined(codes, columnValueSeparator));
}

// The counterpart of getDataValueFromArray for the reader. A missing description gives no value
// for a single selection, which listDisplayValue takes as a code it could not match.
std::optional<std::string> EditTableViewItem::getDisplayValueFromArray(const ns::Array& array) {
    if (array.empty()) return std::nullopt;
    const std::string& column = listDisplayColumn();
    if (!m_listMultipleSelection) {
        const ns::Value text = entryValueForKey(array.front(), column);
        if (text.isNil()) return std::nullopt;
        return text.stringValue();
    }
    std::vector<std::string> texts;
    for (const ns::Value& entry : array) texts.push_back(entryValueForKey(entry, column).stringValue());
    return ns::joined(texts, displayValueSeparator);
}

ns::Value EditTableViewItem::getDataValueForListSelectedItemsArray() {
    return getDataValueFromArray(listSelectedItemsArray());
}

std::optional<std::string> EditTableViewItem::getDisplayValueForListSelectedItemsArray() {
    return getDisplayValueFromArray(listSelectedItemsArray());
}

std::optional<std::string> EditTableViewItem::getDisplayValueForListSelectClass() {
    if (!m_listSelectClass || getColumnValue().isNull()) return std::nullopt;
    std::optional<ns::Array> rows;
    try {
        rows = getListArrayForCurrentValue(true);
    } catch (const ns::Exception& e) {
        // A value the statement cannot take, or a failing database, leaves the text unknown: the caller then shows
        // the raw value, marked, instead of the screen failing while it draws.
        ns::NSLog("EditTableViewItem: the list text of column " + m_columnName + " could not be read: " + e.reason());
        return std::nullopt;
    }
    if (!rows) return std::nullopt;
    return getDisplayValueFromArray(*rows);
}

// Reads the list from the database, either all of it for the picker or just the rows of the stored
// codes for display. A complete statement runs as written and its rows are filtered in memory; a
// condition becomes part of a statement built on the record class, and without such a class there
// is no result.
std::optional<ns::Array> EditTableViewItem::getListArrayForCurrentValue(bool onlyCurrentValue) {
    if (!m_listSelectClass) return std::nullopt;
    const NEBOrmClass* recordClass =
        NEBOrmClass::isModel(m_listSelectClass) ? static_cast<const NEBOrmClass*>(m_listSelectClass) : nullptr;
    const std::string& dataColumn = listDataColumn();
    const ns::Value value = getColumnValue();

    if (isCompleteStatement(m_listSelectQuery)) {
        const ns::Value rows = NEBDbConnection::classQuery(m_listSelectQuery, recordClass);
        ns::Array entries = rows.array();
        if (!onlyCurrentValue || entries.empty()) return entries;
        if (value.isNull()) return std::nullopt;
        // The rows are kept by a typed comparison of their data value with each code: a number never matches a
        // code written as text, and a code is never read as part of a condition.
        const ns::Array codes =
            value.isArray() || (value.isString() && value.string().find(columnValueSeparator) != std::string::npos)
                ? splitCodes(value)
                : ns::Array{value};
        // For stored codes \"1,3\" with text keys, a row stays if its data value equals \"1\" or
        // \"3\". A row whose key is the number 1 is removed.
        std::erase_if(entries, [&](const ns::Value& row) {
            const ns::Value rowValue = entryValueForKey(row, dataColumn);
            return std::none_of(codes.begin(), codes.end(),
                                [&](const ns::Value& code) { return isValueEqualWithValue(rowValue, code); });
        });
        return entries;
    }

    if (!recordClass) return std::nullopt;
    auto select = NEBOrmSelectStatement::initWithModel(recordClass, getCurrentLanguage());
    if (!m_listSelectQuery.empty()) select->whereOperatorValue(ns::Value(m_listSelectQuery), std::nullopt, {});
    // The table name in front keeps the column unambiguous if the statement involves further
    // tables with a column of the same name.
    const std::string qualified = recordClass->table() + "." + dataColumn;
    if (onlyCurrentValue) {
        // The codes reach the statement through its value path, never as SQL text.
        if (m_listMultipleSelection) {
            select->whereOperatorValue(ns::Value(qualified), "IN", ns::Value(splitCodes(value)), "AND");
        } else {
            select->whereOperatorValue(ns::Value(qualified), "=", value, "AND");
        }
    }
    select->orderBy(ns::Value(listDisplayColumn()));
    // The data column as second sort key gives entries with equal descriptions a fixed order.
    select->orderBy(ns::Value(qualified));
    return select->queryRows().array();
}

// ---- Properties ----

void EditTableViewItem::setItemType(std::uint64_t type) {
    m_itemType = type;
    m_myNumberFormatter.reset();
    m_myDateFormatter.reset();
    m_cellIdentifier.clear();
    if (type == kItemTypeSwitch) m_displayTitleOnly = true;
    setInitialValue(m_initialValue);
}

// A dictionary holds nothing but what the item puts there, so the initial value is written into it
// as well; a record already has its own and is left alone.
void EditTableViewItem::setInitialValue(const ns::Value& value) {
    m_initialValue = value;
    if (!m_columnName.empty()) {
        if (auto object = modelObject(); isDictionaryObject(object)) object->setValueForKey(value, m_columnName);
    }
    refreshSpecialInitialDisplay();
}

void EditTableViewItem::refreshSpecialInitialDisplay() {
    if (!m_initialValue.isNumber() || !m_customDisplayValue.isNil()) return;
    if (m_itemType == kItemTypeMonth) {
        const std::vector<std::string> months = DateTimeMethods::getMonthsArrayWithShortDescr(false, false);
        const std::int64_t month = m_initialValue.integerValue();
        // Months count from 1 and the list from 0, so 3 reads index 2. A number outside the list
        // is ignored, and the value keeps its ordinary display.
        if (month >= 1 && month <= static_cast<std::int64_t>(months.size()))
            applyDisplayValue(EditDisplayValue(months[static_cast<std::size_t>(month - 1)]), true);
    } else if (m_itemType == kItemTypeSwitch) {
        applyDisplayValue(EditDisplayValue(getSwitchDescrForValue(m_initialValue)), true);
    }
}

const std::string& EditTableViewItem::title() {
    if (m_title.empty()) m_title = m_columnName;
    return m_title;
}

const std::string& EditTableViewItem::labelTitle() {
    // An item that shares a row with a parent gets no label of its own by default; otherwise the
    // title, which may itself be the column name, is used.
    if (m_labelTitle.empty() && !parentEditTableViewItem()) m_labelTitle = title();
    return m_labelTitle;
}

// The flag is stored first because setIsOpened reads it. From then on requests to close have no
// effect until it is switched off, and switching it off does not close the picker.
void EditTableViewItem::setIsPickerViewEnabledAlways(bool on) {
    m_isPickerViewEnabledAlways = on;
    if (on) setIsOpened(true);
}

// Limiting makes the item display-only, since a limited text must not be edited and stored as the
// value. Switching it off does not make the item editable again.
void EditTableViewItem::setLimitDisplay(bool on) {
    const bool changed = on != m_limitDisplay;
    m_limitDisplay = on;
    if (on) m_isDisplayOnly = true;
    if (changed) refreshDisplayValueAndView(false);
}

void EditTableViewItem::setEnableFloatingView(bool on) {
    m_enableFloatingView = on;
    setDefaultItemHeight(on ? kFloatingItemHeight : kPlainItemHeight);
}

// Clearing the kept height is what makes the new default take effect at the next read.
void EditTableViewItem::setDefaultItemHeight(double height) {
    m_defaultItemHeight = height;
    m_itemHeight.reset();
}

void EditTableViewItem::setUseGMTFormatter(bool on) {
    m_useGMTFormatter = on;
    m_myDateFormatter.reset();
    setInitialValue(m_initialValue);
}

void EditTableViewItem::setCustomListViewController(std::shared_ptr<ZOVViewController> screen) {
    m_customListViewController = std::move(screen);
    m_isCustomList = m_customListViewController != nullptr;
    // The screen may supply the initial value only when the item has none and keeps its value in
    // its own dictionary; a record's value is never replaced here. The applied value is preferred
    // to the display value.
    if (!m_customListViewController || !m_initialValue.isNil() || !isDictionaryObject(modelObject())) return;
    for (const char* key : {"appliedValue", "displayValue"}) {
        if (!m_customListViewController->respondsToKey(key)) continue;
        ns::Value value = m_customListViewController->valueForKey(key);
        if (!value.isNil()) {
            setInitialValue(value);
            return;
        }
    }
}

std::shared_ptr<ns::NumberFormatter> EditTableViewItem::myNumberFormatter() {
    if (!m_myNumberFormatter)
        m_myNumberFormatter =
            m_itemType == kItemTypeDecimal ? GlobalFormatters::decimalFormatter() : GlobalFormatters::numFormatter();
    return m_myNumberFormatter;
}

// Only date and time items get a formatter. For other types this stays null, and
// getStringValueFrom then uses the general date text.
std::shared_ptr<ns::DateFormatter> EditTableViewItem::myDateFormatter() {
    if (!m_myDateFormatter) {
        if (m_itemType == kItemTypeDate) {
            m_myDateFormatter = m_useGMTFormatter ? GlobalFormatters::displayDateGMTFormatter()
                                                  : GlobalFormatters::displayDateFormatter();
        } else if (m_itemType == kItemTypeTime) {
            m_myDateFormatter = m_useGMTFormatter ? GlobalFormatters::displayTimeGMTFormatter()
                                                  : GlobalFormatters::displayTimeFormatter();
        }
    }
    return m_myDateFormatter;
}

// All items of a chain point to its first one, not to their neighbour: linking A to B and then B
// to C gives C the parent A. The chain must be linked from the front for this, and the item must
// be owned by a shared pointer.
void EditTableViewItem::setSecondEditTableViewItem(Ptr item) {
    m_secondItem = std::move(item);
    if (!m_secondItem) return;
    Ptr parent = parentEditTableViewItem();
    m_secondItem->setParentEditTableViewItem(parent ? parent
                                                    : std::static_pointer_cast<EditTableViewItem>(shared_from_this()));
}

// Zero means not looked up yet. A column without a limit is stored as -1, so the record is asked
// only once, and both the cutting and the length check let -1 pass.
std::int64_t EditTableViewItem::limit() {
    if (m_limit == 0 && !m_columnName.empty()) {
        if (auto record = ormModel()) {
            const std::int64_t columnLimit = record->ormClass().getLengthLimitForColumn(m_columnName);
            m_limit = columnLimit == 0 ? -1 : columnLimit;
        }
    }
    return m_limit;
}

std::int64_t EditTableViewItem::keyboardType() {
    if (m_keyboardType == kUnsetInteger) m_keyboardType = 0;
    return m_keyboardType;
}

std::int64_t EditTableViewItem::autoCorrectionType() {
    if (m_autoCorrectionType == kUnsetInteger) m_autoCorrectionType = 0;
    return m_autoCorrectionType;
}

// A row of several items needs a cell of its own, named after its columns: \"phone\" followed by
// \"ext\" gives \"EDIT_CELL_WITH_COLUMNS_phone_ext\". The other items return the first one's
// identifier, so all of them refer to the same cell. The name is kept, so the chain should be
// complete before the first read.
const std::string& EditTableViewItem::cellIdentifier() {
    if (m_cellIdentifier.empty()) {
        const Ptr parent = parentEditTableViewItem();
        if (m_secondItem && !m_columnName.empty() && !parent) {
            std::string identifier = "EDIT_CELL_WITH_COLUMNS_" + m_columnName;
            for (const Ptr& child : getChildEditTableViewItemsArray())
                if (!child->columnName().empty()) identifier += "_" + child->columnName();
            m_cellIdentifier = std::move(identifier);
        } else if (parent) {
            m_cellIdentifier = parent->cellIdentifier();
        } else {
            m_cellIdentifier = identifierForType(m_itemType, m_displayTitleOnly);
        }
    }
    return m_cellIdentifier;
}

const ns::Class& EditTableViewItem::staticClass() {
    static const ns::Class cls("EditTableViewItem", &ns::Class::rootClass(), [] {
        return std::static_pointer_cast<ns::Object>(std::make_shared<EditTableViewItem>());
    });
    return cls;
}
const ns::Class& EditTableViewItem::objectClass() const { return staticClass(); }
