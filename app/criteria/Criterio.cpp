/*
 * Holds one search condition and turns what the user chose for it into two texts, one for queries
 * and one for display. setValueObject is the centre: default values and copying go through it too,
 * and it ends by telling the delegate. The selection list is built late, from the picker class,
 * the where clause and the related value, so these must be set before the first modelDataPicker
 * call, which setDefValue may make itself. A language notification comes back through
 * setTranslationKey, which does nothing when language and key are the ones already translated.
 */
#include "criteria/Criterio.h"

#include <cmath>

#include "Categories/NSDateAdditions.h"
#include "Categories/NSStringTranslationAdditions.h"
#include "Filter/SelectPeriodObject.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/Globals.h"
#include "Methods/DateTimeMethods.h"
#include "ModelDataPicker/ModelDataPicker.h"
#include "SetupClasses/SettingsBundle.h"
#include "criteria/CriteriaMethods.h"
#include "ns/Clock.h"
#include "ns/Strings.h"
#include "orm/NEBOrmModel.h"
#include "records/CustCategoryTran.h"

namespace {

constexpr const char* kListSeparator = " ,";
constexpr const char* kDateListSeparator = " - ";

// Raises the first byte and keeps the rest as written, so "custGroup" gives "CustGroup" but
// "custgroup" gives "Custgroup". Class lookups depend on the inner capitals being right in the
// input.
std::string firstLetterUpper(std::string_view text) {
    if (text.empty()) return {};
    return ns::uppercased(text.substr(0, 1)) + std::string(text.substr(1));
}

std::string selectedLanguage() { return SettingsBundle::languageSelection().stringValue(); }

// True for objects derived from NEBOrmModel. Other objects, such as a period, answer false and
// fall through to the later branches of setValueObject.
bool isRecord(const ns::Value& object) {
    return object.isObject() && std::dynamic_pointer_cast<NEBOrmModel>(object.object()) != nullptr;
}

// A record's code: "code", else "codeid" when it has no "code" property. A text as it is, a number as its text,
// anything else (and a record with neither property) empty.
std::string recordCode(const ns::Object& record) {
    // A consultation choice answers its sub-category's code, which is no column of its own.
    if (const auto* choice = dynamic_cast<const CustCategoryTran*>(&record)) return choice->code();
    ns::Value code;
    if (record.respondsToKey("code")) {
        code = record.valueForKey("code");
    } else if (record.respondsToKey("codeid")) {
        code = record.valueForKey("codeid");
    }
    if (code.isString()) return code.string();
    if (code.isNumber()) return code.stringValue();
    return {};
}

// The text of a text value, or of a number; "" for anything else.
std::string scalarTextOf(const ns::Value& value) {
    if (value.isString()) return value.string();
    if (value.isNumber()) return value.stringValue();
    return {};
}

// Whether the record has a description to show, and that description (a consultation choice shows its
// sub-category's).
bool hasDescr(const ns::Object& record) {
    return dynamic_cast<const CustCategoryTran*>(&record) != nullptr || record.respondsToKey("descr");
}
std::string recordDescr(ns::Object& record) {
    if (auto* choice = dynamic_cast<CustCategoryTran*>(&record)) return choice->descr();
    return scalarTextOf(record.valueForKey("descr"));
}

std::string removingBlanks(std::string text) {
    std::erase(text, ' ');
    return text;
}

}  // namespace

// ---- Life cycle ----

Criterio::Criterio() { observeLanguage(); }

Criterio::Criterio(std::string_view modelName, std::string_view columnName) {
    observeLanguage();
    if (!modelName.empty()) {
        // The table and the type name come from the record class, not from the model name:
        // "customer" looks up the class Customer and takes the table that class reports.
        const NEBOrmClass* cls = NEBOrmClass::named(firstLetterUpper(modelName));
        if (cls) {
            m_tableName = cls->table();
            m_descr = std::string(columnName);
            m_columnType = std::string(cls->fieldTypeName(columnName));
            createTranslationKeyFromColumnName(columnName);
        }
    }
    m_columnName = std::string(columnName);
}

// The base is default-constructed and the language observation is registered anew, because the
// handler is bound to one object's address and cannot be taken over from the source.
Criterio::Criterio(const Criterio& other) : ns::Object() {
    observeLanguage();
    assignFrom(other);
}

Criterio& Criterio::operator=(const Criterio& other) {
    // Without the self check, setValueObject inside assignFrom would clear the related value
    // before it is read back from the same object, and it would be lost.
    if (this != &other) assignFrom(other);
    return *this;
}

Criterio::~Criterio() = default;

Criterio::Ptr Criterio::initWithModelName(std::string_view modelName, std::string_view columnName) {
    return std::make_shared<Criterio>(modelName, columnName);
}

Criterio::Ptr Criterio::copy() const { return std::make_shared<Criterio>(*this); }

void Criterio::observeLanguage() {
    // The handler captures this, so the registration must not outlive the criterion. Holding it in
    // the member m_observers ties the two together, and assignFrom leaves that member alone.
    m_observers.observe(UpdateLanguageNotif, ns::Value(), [this](const ns::Notification&) { updateLanguage(); });
}

void Criterio::assignFrom(const Criterio& other) {
    // The column name and the translation key go in ahead of the value object, because
    // setValueObject reads both to decide whether a date is moved to the start or the end of its
    // day.
    setColumnName(other.m_columnName);
    setTableName(other.m_tableName);
    setDescr(other.m_descr);
    setTranslationKey(other.m_translationKey);
    setDisplayValue(other.m_displayValue);
    setValue(other.m_value);
    // The switch flag goes before the value object: a switch's display value stays empty in the copy too.
    setIsSwitch(other.m_isSwitch);
    // An array is copied (ns::Array is a value); any other object is shared.
    setValueObject(other.m_valueObject);
    setColumnType(other.m_columnType);
    setSort(other.m_sort);
    setWhereString(other.m_whereString);
    setRelatedCriterio(other.m_relatedCriterio);
    // Written straight to the members, after setValueObject, which clears both. The setter would
    // not do: it resets the default flag, and a default sub-select would then be quoted as if the
    // user had chosen it.
    m_relatedCriterioValue = other.m_relatedCriterioValue;
    m_relatedValueIsDefault = other.m_relatedValueIsDefault;
    setRelatedCriterioDefaultValue(other.m_relatedCriterioDefaultValue);
    setCriteriaToReset(other.m_criteriaToReset);
    setPickerClass(other.m_pickerClass);
    setModelDataPicker(other.m_modelDataPicker);
    setIsMandatory(other.m_isMandatory);
    // Must follow setValueObject, which clears this flag for a null object. In the other order,
    // the copy of a locked criterion without a value would become editable.
    setIsNotEditable(other.m_isNotEditable);
    // Set after the value object, so a delegate copied from the source is not told of the copying
    // itself. In a copy assignment, a delegate the target already had is still told.
    setDelegate(other.m_delegate);
    setMultiselect(other.m_multiselect);
    setMultiselect_numofvalues(other.m_multiselectNumOfValues);
}

const std::map<std::string, std::int64_t>& Criterio::getDatePeriodsDictionary() {
    // Built once, on the first call. Names are compared with exact case, so "today" is not found
    // while "Today" is.
    static const std::map<std::string, std::int64_t> periods{
        {"Today", SelectPeriodObject::kToday},
        {"Yesterday", SelectPeriodObject::kYesterday},
        {"CurrentWeek", SelectPeriodObject::kCurrentWeek},
        {"PreviousWeek", SelectPeriodObject::kPreviousWeek},
        {"CurrentMonth", SelectPeriodObject::kCurrentMonth},
        {"PreviousMonth", SelectPeriodObject::kPreviousMonth},
    };
    return periods;
}

// ---- Caption ----

void Criterio::createTranslationKeyFromColumnName(std::string_view columnName) {
    const std::string prefix = "label";
    setTranslationKey(prefix + firstLetterUpper(columnName));
}

void Criterio::setTranslationKey(const std::string& key) {
    if (key.empty()) {
        m_currentLanguage.clear();
        m_descr = key;
        m_translationKey = key;
        return;
    }
    const std::string language = selectedLanguage();
    // Both must match to skip the work. A caption placed by setDescr after the translation
    // therefore stays until the language or the key changes.
    if (language == m_currentLanguage && key == m_translationKey) return;
    m_descr = NSStringTranslationAdditions::getLanguageTranslationForSelectedKey(key);
    m_currentLanguage = language;
    m_translationKey = key;
}

void Criterio::updateLanguage() { setTranslationKey(m_translationKey); }

// ---- Value ----

void Criterio::setValueObject(const ns::Value& object) {
    m_valueObject = object;
    // A new value object drops the stored related value. The next relatedCriterioValue call then
    // falls back to the default if there is one.
    m_relatedCriterioValue.reset();
    m_relatedValueIsDefault = false;

    const bool isArray = object.isArray();
    // Gives items something to refer to when the object is no array, so the elements of a real
    // array need not be copied.
    const ns::Array empty;
    const ns::Array& items = isArray ? object.array() : empty;
    // The first element stands for the kind of the whole array. An empty array gives a null value
    // here, which fits none of the kinds below, so both texts stay empty. Binding to a const
    // reference keeps the temporary alive to the end of the method.
    const ns::Value& first = isArray ? (items.empty() ? ns::Value() : items.front()) : object;

    std::string value;
    std::string display;
    // Shared path for the kinds whose texts come from each element on its own. An array adds one
    // entry to both lists for each element, even when its text is empty, so the value and display
    // parts keep the same positions.
    auto collect = [&](auto&& valueOf, auto&& displayOf, const char* displaySeparator) {
        if (!isArray) {
            value = valueOf(object);
            display = displayOf(object);
            return;
        }
        std::vector<std::string> values, displays;
        for (const ns::Value& item : items) {
            values.push_back(valueOf(item));
            displays.push_back(displayOf(item));
        }
        value = ns::joined(values, kValueSeparator);
        display = ns::joined(displays, displaySeparator);
    };

    // Texts and numbers use the same text in both forms; just the separator differs. The array 7,
    // 12 gives the value "7[:]12" and the display "7 ,12".
    if (first.isString() || first.isNumber()) {
        collect(scalarTextOf, scalarTextOf, kListSeparator);
    } else if (first.isDate()) {
        // The key and the column must both match, so other date criteria keep the time they were
        // given. The two flags stretch a from-to pair over whole days: the first date goes back to
        // its start, the second on to its end.
        const bool startOfDay = m_translationKey == "labelFdate" && m_columnName == "fdatetime";
        const bool endOfDay = m_translationKey == "labelTdate" && m_columnName == "tdatetime";
        auto valueOf = [&](const ns::Value& item) -> std::string {
            if (!item.isDate()) return {};
            // Kept optional because getDateStart and getDateEnd may give no date. The value text
            // is then empty, while the display text, made from the untouched date, still shows the
            // day.
            std::optional<ns::Date> date = item.dateValue();
            if (startOfDay) date = NSDateAdditions::getDateStart(*date);
            if (endOfDay) date = NSDateAdditions::getDateEnd(*date);
            return date ? GlobalFormatters::dbDateTimeFormatter()->stringFromDate(*date) : std::string();
        };
        auto displayOf = [](const ns::Value& item) -> std::string {
            if (!item.isDate()) return {};
            return GlobalFormatters::displayDateFormatter()->stringFromDate(item.dateValue());
        };
        collect(valueOf, displayOf, kDateListSeparator);
    } else if (isRecord(first)) {
        auto valueOf = [](const ns::Value& item) -> std::string {
            return item.isObject() && item.object() ? recordCode(*item.object()) : std::string();
        };
        if (!isArray) {
            value = valueOf(object);
            // A record without a "descr" property is shown by its code, so the user sees something
            // for the choice.
            display = hasDescr(*object.object()) ? recordDescr(*object.object()) : value;
        } else {
            std::vector<std::string> codes, descrs;
            for (const ns::Value& item : items) {
                codes.push_back(valueOf(item));
                descrs.push_back(item.isObject() && item.object() ? recordDescr(*item.object()) : std::string());
            }
            // Blanks are removed after joining: codes "A 1" and "B2" give "A1[:]B2". The code of a
            // single record, handled above, keeps its blanks.
            value = removingBlanks(ns::joined(codes, kValueSeparator));
            // The first record decides for the whole list whether descriptions are shown. Without
            // them the codes are shown with plain commas, "A1[:]B2" as "A1,B2".
            display = hasDescr(*first.object()) ? ns::joined(descrs, kListSeparator)
                                                : ns::replacingOccurrences(value, kValueSeparator, ",");
        }
    } else if (first.isDictionary()) {
        auto valueOf = [](const ns::Value& item) { return scalarTextOf(item["code"]); };
        if (!isArray) {
            value = valueOf(object);
            display = scalarTextOf(object["descr"]);
        } else {
            // In a list, a row without a "descr" key is shown by its code. A row that has the key
            // with an empty text stays empty.
            auto displayOf = [](const ns::Value& item) {
                return item.dictionary().count(ns::Value("descr")) ? scalarTextOf(item["descr"])
                                                                   : scalarTextOf(item["code"]);
            };
            collect(valueOf, displayOf, kListSeparator);
        }
    } else if (auto period = first.objectAs<SelectPeriodObject>(); period && !isArray) {
        const auto& dayFormatter = GlobalFormatters::dbDateFormatter();
        const std::optional<ns::Date> from = period->fromDate();
        const std::optional<ns::Date> to = period->toDate();
        // Unlike the other kinds, a period gives a ready piece of procedure parameters instead of
        // a bare value. A missing end is written as an empty literal, so both parameters are
        // present in any case.
        value = " @fdate = '" + (from ? dayFormatter->stringFromDate(*from) : std::string()) + "' , @tdate = '" +
                (to ? dayFormatter->stringFromDate(*to) : std::string()) + "' ";
        if (auto text = DateTimeMethods::getPeriodStringFromDate(from, to, false)) display = text->string();
    }

    if (m_isSwitch) display.clear();
    m_value = std::move(value);
    m_displayValue = std::move(display);
    if (object.isNull() && m_isNotEditable) m_isNotEditable = false;
    // Comes last, so the delegate reads finished texts and flags. The pointer is weak: a delegate
    // that is gone is skipped.
    if (auto delegate = m_delegate.lock()) delegate->didCriterioValueObjectChangedForCriterio(*this);
}

void Criterio::setDefValue(const ns::Value& defaultValue) {
    // Stays null on each path that finds nothing, and that null is still handed to setValueObject
    // at the end. A default that cannot be read thus clears an earlier value instead of leaving
    // it.
    ns::Value object;
    if (defaultValue.isString() && !defaultValue.string().empty()) {
        const std::string& text = defaultValue.string();
        const auto& periods = getDatePeriodsDictionary();
        if (m_pickerClass == kPickerNumber) {
            if (auto number = GlobalFormatters::numFormatter()->numberFromString(text)) {
                double whole = 0;
                // Whole numbers are stored as integers, others as doubles: "12" gives 12, "12.5"
                // stays 12.5. The bound lies just under 2^53, up to which a double holds each
                // whole number exactly, so the cast loses nothing.
                object = std::modf(*number, &whole) == 0.0 && std::fabs(whole) < 9.0e15
                             ? ns::Value(static_cast<std::int64_t>(whole))
                             : ns::Value(*number);
            }
        } else if (m_pickerClass == kPickerDatePeriod) {
            // A name that is no named period leaves the criterion without a value.
            if (auto found = periods.find(text); found != periods.end())
                object = ns::Value(SelectPeriodObject::getPeriodPickerObjectForType(found->second));
        } else if (m_pickerClass == kPickerDate) {
            // "Yesterday" is the one name that moves the day. Another text, a named period such as
            // "CurrentWeek" included, leaves it at today.
            ns::Date day = ns::Date::now();
            auto found = periods.find(text);
            if (found != periods.end() && found->second == SelectPeriodObject::kYesterday)
                day = NSDateAdditions::dateByAddingDays(day, -1);
            if (auto start = NSDateAdditions::getDateStart(day)) object = ns::Value(*start);
        } else if (!m_pickerClass.empty() && m_pickerClass != kPickerItem) {
            // Builds and keeps the list if there is none yet. A where clause or related value set
            // after this point has no effect on it until setModelDataPicker(nullptr) drops the
            // list.
            std::shared_ptr<ModelDataPicker> picker = modelDataPicker();
            // The rows are loaded once and stay in the picker, so a second default value is looked
            // up without another load. The result may still be absent, hence the test that
            // follows.
            if (!picker->resultsArray()) picker->setResultsArray(picker->getModelResultsArray());
            if (const auto& rows = picker->resultsArray()) {
                for (const ns::Value& row : *rows) {
                    // A row is either a record or a dictionary. The code is compared as text, so a
                    // numeric code can match the default text too, and the first match wins.
                    const ns::Value code =
                        row.isObject() && row.object() ? row.object()->valueForKey("code") : row["code"];
                    if (scalarTextOf(code) == text) {
                        object = row;
                        break;
                    }
                }
            }
        }
    }
    setValueObject(object);
}

// ---- Selection ----

std::string Criterio::relatedCriterioValue() {
    // Reading has a side effect: the default is stored as the current value and marked as such.
    // The mark lets modelDataPicker tell an engine's sub-select from a value the user chose.
    if ((!m_relatedCriterioValue || m_relatedCriterioValue->empty()) && !m_relatedCriterioDefaultValue.empty()) {
        m_relatedCriterioValue = m_relatedCriterioDefaultValue;
        m_relatedValueIsDefault = true;
    }
    return m_relatedCriterioValue.value_or("");
}

void Criterio::setRelatedCriterioValue(const std::string& value) {
    if (value.empty()) {
        m_relatedCriterioValue.reset();
    } else {
        m_relatedCriterioValue = value;
    }
    // A chosen value is never the default, even when its text equals it. If the flag stayed set, a
    // chosen text holding "select" would go into the clause unquoted.
    m_relatedValueIsDefault = false;
}

std::shared_ptr<ModelDataPicker> Criterio::modelDataPicker() {
    if (m_modelDataPicker) return m_modelDataPicker;
    auto picker = ModelDataPicker::create();
    picker->setShouldDistinct(true);
    // The title is taken when the list is built. A caption translated later does not reach a list
    // that is already kept.
    picker->setNavigationTitle(m_descr);
    const bool custom = ns::contains(m_pickerClass, kPickerCustom);
    if (custom) picker->setIsCustomSelect(true);

    std::string where = m_whereString;
    // Must run before m_relatedValueIsDefault is read below, because this call may be the one that
    // takes the default and sets the flag.
    const std::string related = relatedCriterioValue();
    if (!related.empty() && (!m_relatedCriterio.empty() || ns::contains(where, kRelatedValuePlaceholder))) {
        // A quoted placeholder is first reduced to the bare one, since the replacement brings its
        // own quotes. With the related value 3, code = 'relatedValue' becomes code = relatedValue
        // and then code = '3'; replacing at once would double the quotes.
        const std::string quoted = std::string("'") + kRelatedValuePlaceholder + "'";
        std::string replacement;
        if (m_relatedValueIsDefault && ns::contains(related, "select")) {
            // The engine's own sub-select: it stands bare, never quoted.
            replacement = related;
        } else {
            // A chosen value: each of its values becomes a quoted literal, so no value can change the clause.
            std::vector<std::string> literals;
            // Each part gets its own literal, so "3[:]5" turns code in (relatedValue) into code in
            // ('3','5').
            for (const std::string& part : ns::componentsSeparatedBy(related, kValueSeparator))
                literals.push_back(CriteriaMethods::localTextLiteral(part));
            replacement = ns::joined(literals, ",");
        }
        where = ns::replacingOccurrences(where, quoted, kRelatedValuePlaceholder);
        where = ns::replacingOccurrences(where, kRelatedValuePlaceholder, replacement);
    }
    if (!m_pickerClass.empty() && !custom) picker->setClassName(ns::Class::named(m_pickerClass));
    picker->setWhereString(where.empty() ? std::nullopt : std::optional<std::string>(where));
    // Kept from here on and shared with copies made later, so rows loaded through one criterion
    // serve its copies too.
    m_modelDataPicker = picker;
    return picker;
}

// ---- Object ----

const ns::Class& Criterio::staticClass() {
    static const ns::Class cls("Criterio", &ns::Class::rootClass(), [] { return std::make_shared<Criterio>(); });
    return cls;
}

const ns::Class& Criterio::objectClass() const { return staticClass(); }

std::string Criterio::description() const { return "<Criterio: " + m_columnName + " = " + m_value + ">"; }
