// Criterio: one search condition a user sets on a search or criteria screen. It names the record column it filters,
// its caption, how a value is chosen (the picker class), the chosen value in three forms and its links to other
// criteria. The criteria engines (CriteriaMethods and its variants) make criteria from the user's criteria list and
// later turn the ones that carry a value into local SQL conditions or server procedure parameters.
//
//     auto fname = Criterio::initWithModelName("customer", "fname");   // table "customer", key "labelFname"
//     fname->setValueObject(ns::Value("O'Neil"));                      // value and displayValue "O'Neil"
//     auto copy = fname->copy();                                       // an independent criterion, same settings
//
// The value is kept in three forms:
// - valueObject: what the user chose (a text, a date, a number, a record, a dictionary row, a period object, or an
//   array of one of these); setting it recomputes the other two and tells the delegate;
// - value: the text the engines build SQL and procedure parameters from; several values joined by "[:]";
// - displayValue: the text shown; several values joined by " ," (dates by " - ").
//
// Copying: the copy constructor, copy assignment and copy() fill the new criterion through its setters (the caption
// is translated again and the value texts recomputed from the value object); an array value object is copied, any
// other value object and the selection list are shared. A criterion is a value-like object: copy it freely, or hold
// it by shared pointer (Criterio::Ptr) where a screen and its cells must see one criterion.
//
// Language: every criterion observes UpdateLanguageNotif for its own lifetime and translates its caption again.
//
// Threads: made and edited on the main thread. The engines read criteria on the search's background queue while
// the screen leaves them alone. Setting a period value object reads the skin (main thread only).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ns/NotificationCenter.h"
#include "ns/Object.h"
#include "ns/Value.h"

class Criterio;
class ModelDataPicker;

// Told of every change of a criterion's value object (the criterion cell is the delegate).
class CriterioObjectDelegate {
public:
    virtual ~CriterioObjectDelegate() = default;
    // Optional: the base does nothing.
    virtual void didCriterioValueObjectChangedForCriterio(Criterio& criterio) { (void)criterio; }
};

class Criterio : public ns::Object {
public:
    using Ptr = std::shared_ptr<Criterio>;

    // Picker classes with a meaning of their own (any other non-empty picker class names a record class, or
    // contains "Custom" for a custom list).
    static constexpr const char* kPickerNumber = "Number";
    static constexpr const char* kPickerNumPad = "NUMPAD";
    static constexpr const char* kPickerDate = "Date";
    static constexpr const char* kPickerDateDay = "Date_Day";
    static constexpr const char* kPickerDateMonth = "Date_Month";
    static constexpr const char* kPickerDateYear = "Date_Year";
    static constexpr const char* kPickerDatePeriod = "DatePeriod";
    static constexpr const char* kPickerCustom = "Custom";
    static constexpr const char* kPickerItem = "item";
    // Separator of several values in `value`, and the placeholder of the related value in `whereString`.
    static constexpr const char* kValueSeparator = "[:]";
    static constexpr const char* kRelatedValuePlaceholder = "relatedValue";

    // A criterion with nothing set but its language observation.
    Criterio();
    // The designated initialiser (see initWithModelName).
    Criterio(std::string_view modelName, std::string_view columnName);
    // Copies through the setters (see the file comment); the new criterion observes the language on its own.
    Criterio(const Criterio& other);
    Criterio& operator=(const Criterio& other);
    ~Criterio() override;

    // A criterion of the column. The record class is the model name with its first letter in upper case
    // ("customer" gives Customer); when that names a record class, the criterion takes its table, the column's type
    // name and the translation key "label<Column>" (caption translated). A model name that names no record class
    // leaves the criterion with its column name only (no table, type or key).
    static Ptr initWithModelName(std::string_view modelName, std::string_view columnName);
    // A new criterion with this one's settings (as the copy constructor).
    Ptr copy() const;

    // The named periods of default values: "Today" 0, "Yesterday" 10, "CurrentWeek" 30, "PreviousWeek" 40,
    // "CurrentMonth" 31, "PreviousMonth" 41 (period codes of SelectPeriodObject).
    static const std::map<std::string, std::int64_t>& getDatePeriodsDictionary();

    // ---- Caption ----
    // Sets the translation key to "label" + the column name with its first letter in upper case ("fname" gives
    // "labelFname"), translating the caption.
    void createTranslationKeyFromColumnName(std::string_view columnName);
    const std::string& translationKey() const { return m_translationKey; }
    // An empty key clears currentLanguage and sets descr to the key itself. Otherwise descr becomes the key's
    // translation in the selected language, unless that language and key are the ones already translated.
    void setTranslationKey(const std::string& key);
    // Translates the caption again for the selected language (the handler of UpdateLanguageNotif).
    void updateLanguage();
    // The caption.
    const std::string& descr() const { return m_descr; }
    void setDescr(const std::string& descr) { m_descr = descr; }
    // The language descr was last translated in; empty when none.
    const std::string& currentLanguage() const { return m_currentLanguage; }
    void setCurrentLanguage(const std::string& language) { m_currentLanguage = language; }

    // ---- Value ----
    const ns::Value& valueObject() const { return m_valueObject; }
    // Stores the value object, recomputes value and displayValue from it (the kind of an array's first element
    // decides), clears the related value, clears isNotEditable when the object is nil, and tells the delegate.
    // A switch criterion always has an empty displayValue. A kind it does not know gives empty texts.
    void setValueObject(const ns::Value& object);
    // Sets the value object from a criteria-list default value by picker class: "Number" reads a number, "DatePeriod"
    // makes the named period, "Date" gives the start of today (of yesterday for "Yesterday"), a record class or a
    // custom list takes the row of its selection list whose "code" is the text (the list is loaded once and kept).
    // No picker class and "item" set nothing; a value that is not a non-empty text, that does not read or that no
    // row has sets nothing (the value object is set to nil). Runs the selection list's query (main thread).
    void setDefValue(const ns::Value& defaultValue);
    // The value text for the engines; empty when none. Several values are joined by "[:]".
    const std::string& value() const { return m_value; }
    void setValue(const std::string& value) { m_value = value; }
    // The text shown for the value; empty when none.
    const std::string& displayValue() const { return m_displayValue; }
    void setDisplayValue(const std::string& displayValue) { m_displayValue = displayValue; }

    // ---- Column ----
    // The record column filtered; also the criterion's name and its server procedure parameter name.
    const std::string& columnName() const { return m_columnName; }
    void setColumnName(const std::string& columnName) { m_columnName = columnName; }
    // Table of the criterion's record class; empty when none.
    const std::string& tableName() const { return m_tableName; }
    void setTableName(const std::string& tableName) { m_tableName = tableName; }
    // Type name of the column in the record class ("NSString", "NSNumber", "NSDate", a scalar code; "ASCII" for a
    // card number); empty when unknown.
    const std::string& columnType() const { return m_columnType; }
    void setColumnType(const std::string& columnType) { m_columnType = columnType; }
    // Position in its list; none when unset.
    const std::optional<std::int64_t>& sort() const { return m_sort; }
    void setSort(std::optional<std::int64_t> sort) { m_sort = sort; }

    // ---- Flags ----
    // An on/off switch: its display value is always empty.
    bool isSwitch() const { return m_isSwitch; }
    void setIsSwitch(bool on) { m_isSwitch = on; }
    // A value must be set before searching.
    bool isMandatory() const { return m_isMandatory; }
    void setIsMandatory(bool on) { m_isMandatory = on; }
    // The user may not change the value; cleared when the value object is set to nil.
    bool isNotEditable() const { return m_isNotEditable; }
    void setIsNotEditable(bool on) { m_isNotEditable = on; }

    // ---- Selection ----
    // How a value is chosen: empty (free text), "Number", "NUMPAD", "Date", "Date_Day", "Date_Month", "Date_Year",
    // "DatePeriod", a text containing "Custom", "item", or a record class name.
    const std::string& pickerClass() const { return m_pickerClass; }
    void setPickerClass(const std::string& pickerClass) { m_pickerClass = pickerClass; }
    // Where clause of the selection list, or its whole select statement for a custom list; may hold the placeholder
    // "relatedValue". Empty when none.
    const std::string& whereString() const { return m_whereString; }
    void setWhereString(const std::string& whereString) { m_whereString = whereString; }
    // Non-zero: several values may be chosen, at most multiselect_numofvalues.
    std::int64_t multiselect() const { return m_multiselect; }
    void setMultiselect(std::int64_t multiselect) { m_multiselect = multiselect; }
    std::int64_t multiselect_numofvalues() const { return m_multiselectNumOfValues; }
    void setMultiselect_numofvalues(std::int64_t count) { m_multiselectNumOfValues = count; }
    // The selection list, built on first read and kept (copies share it): distinct rows, descr as its title, the
    // record class named by pickerClass (none for a custom list, which is marked a custom select), and whereString
    // with "relatedValue" replaced by the related value when there is one. The related value goes in as quoted
    // literals, one per "[:]" part, joined by commas (a quoted placeholder 'relatedValue' is replaced whole). Only
    // the related default value set by an engine that holds "select" stands bare, as the sub-select it is.
    std::shared_ptr<ModelDataPicker> modelDataPicker();
    // Null makes the next read build a fresh list.
    void setModelDataPicker(std::shared_ptr<ModelDataPicker> picker) { m_modelDataPicker = std::move(picker); }

    // ---- Links to other criteria ----
    // Column name of the criterion whose value restricts this criterion's selection list; empty when none.
    const std::string& relatedCriterio() const { return m_relatedCriterio; }
    void setRelatedCriterio(const std::string& column) { m_relatedCriterio = column; }
    // The related criterion's current value (its "[:]"-joined value text). When none (or empty) is stored and a
    // related default value is set, the default is stored and answered.
    std::string relatedCriterioValue();
    // Stores a chosen related value; empty clears it.
    void setRelatedCriterioValue(const std::string& value);
    // Used as the related value while none is set. Engines set it, and it may be a sub-select.
    const std::string& relatedCriterioDefaultValue() const { return m_relatedCriterioDefaultValue; }
    void setRelatedCriterioDefaultValue(const std::string& value) { m_relatedCriterioDefaultValue = value; }
    // Column names of the criteria to reset when this criterion's value changes.
    const std::vector<std::string>& criteriaToReset() const { return m_criteriaToReset; }
    void setCriteriaToReset(std::vector<std::string> columns) { m_criteriaToReset = std::move(columns); }

    // ---- Delegate (weak) ----
    std::shared_ptr<CriterioObjectDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<CriterioObjectDelegate> delegate) { m_delegate = std::move(delegate); }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();
    std::string description() const override;

private:
    void observeLanguage();
    void assignFrom(const Criterio& other);

    bool m_isSwitch{false};
    bool m_isMandatory{false};
    bool m_isNotEditable{false};
    std::string m_columnName;
    std::string m_tableName;
    std::string m_descr;
    std::string m_translationKey;
    std::string m_displayValue;
    std::string m_value;
    ns::Value m_valueObject;
    std::string m_columnType;
    std::optional<std::int64_t> m_sort;
    std::string m_whereString;
    std::string m_relatedCriterio;
    std::optional<std::string> m_relatedCriterioValue;
    // Whether the stored related value is the default taken from relatedCriterioDefaultValue.
    bool m_relatedValueIsDefault{false};
    std::string m_relatedCriterioDefaultValue;
    std::vector<std::string> m_criteriaToReset;
    std::string m_pickerClass;
    std::shared_ptr<ModelDataPicker> m_modelDataPicker;
    std::int64_t m_multiselect{0};
    std::int64_t m_multiselectNumOfValues{0};
    std::weak_ptr<CriterioObjectDelegate> m_delegate;
    std::string m_currentLanguage;
    ns::ObserverScope m_observers;
};
