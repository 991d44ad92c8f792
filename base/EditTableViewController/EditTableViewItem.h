// EditTableViewItem: one field of a record edit form. An item is bound to one column of a record (NEBOrmModel) or to
// one key of a dictionary (EditModelDictionary), and carries what the form and its cells need to show and edit that
// field: the item type (which editor: text field, text view, date or time picker, keypad, switch, selection list,
// section header), the value and its display text, the list of entries a list field picks from, the edit format and
// display mask, the length and value limits, the required and validation flags, and the row and picker heights.
//
//     auto customer = std::make_shared<Customer>();
//     auto name = EditTableViewItem::initWithColumnName("lastname", customer);   // required when notNull says so
//     name->setLimit(30);                                                        // at most 30 characters
//     name->applyColumnValueAndRefreshDisplayValue(ns::Value("  Doe  "), true);  // stores "Doe"
//     auto key = EditTableViewItem::validationMessageForNewText("Doe!", *name);  // nullopt, or a translation key
//
// The item reads and writes its value by key-value access on the bound object (valueForKey / setValueForKey with
// the column name), so any record column or dictionary key can be edited without code in the record class. A
// record column that the record class does not declare is kept in a dictionary of the item's own.
//
// List fields take their entries from an array (records, picker values or dictionaries), from a record class read
// from the local database, or from a query; the stored value is one code, or several codes joined with
// `columnValueSeparator` (or, with listValueIsArray, the array of the codes, for codes that may hold the
// separator), shown as the entries' texts joined with `displayValueSeparator`.
//
// The item tells its cell and an interested screen about changes through EditTableViewItemDelegate: each call goes
// to `viewControllerDelegate` when it implements the operation, else to `cellDelegate`, else nowhere.
//
// Ownership: the caller (the form) owns the item. The bound object, the forms, the delegates and the parent item
// are held weakly; an object the item made itself (a new record, its own dictionary) is owned by the item.
// Threads: main thread only. The list look-ups read the local database synchronously on the calling thread.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "EditTableViewController/EditDisplayValue.h"
#include "EditTableViewController/EditTableViewItemDelegate.h"
#include "ns/IndexPath.h"
#include "ns/Object.h"
#include "ns/Value.h"

namespace ns {
class DateFormatter;
class NumberFormatter;
}  // namespace ns
class EditTableViewController;
class ModelDataPicker;
class NEBOrmModel;
class NumPadViewController;
class ZOVViewController;

// Joins the stored codes of a multiple selection.
extern const char* const columnValueSeparator;  // ","
// Joins the display texts of a multiple selection.
extern const char* const displayValueSeparator;  // ", "

class EditTableViewItem : public ns::Object {
public:
    using Ptr = std::shared_ptr<EditTableViewItem>;
    using ModelPtr = std::shared_ptr<NEBOrmModel>;

    // Item types.
    enum ItemType : std::uint64_t {
        kItemTypeText = 0,
        kItemTypeDate = 1,
        kItemTypeTime = 2,
        kItemTypeDateTime = 3,
        kItemTypeDay = 4,
        kItemTypeMonth = 5,
        kItemTypeYear = 6,
        kItemTypeInteger = 7,
        kItemTypeDecimal = 8,
        kItemTypePhone = 9,
        kItemTypeTextView = 10,
        kItemTypeSwitch = 11,
        kItemTypeHeader = 12,
        // Types from here on are the application's own: it sets their cell identifier.
        kItemTypeApplication = 99,
    };

    // A bound or size that is not set.
    static constexpr double kUnsetDouble = 9223372036854775808.0;  // 2^63
    // An integer that is not set.
    static constexpr std::int64_t kUnsetInteger = std::numeric_limits<std::int64_t>::max();
    // The row height that lets the table size the row to its content.
    static constexpr double kAutomaticDimension = -1;
    // Default row heights with and without the floating caption.
    static constexpr double kFloatingItemHeight = 65.0;
    static constexpr double kPlainItemHeight = 60.0;

    // An unbound item: no column, no value; initial values as told at each property.
    EditTableViewItem();
    ~EditTableViewItem() override;

    // ---- Creation ----
    // An item of class T bound to the column (see bindColumnName). A blank column name gives an unbound item.
    template <class T = EditTableViewItem>
    static std::shared_ptr<T> initWithColumnName(const std::string& column,
                                                 const std::shared_ptr<ns::Object>& model = nullptr,
                                                 const ns::Class* modelClass = nullptr) {
        auto item = std::make_shared<T>();
        item->bindColumnName(column, model, modelClass);
        return item;
    }
    // A detail item: bound to a dictionary of its own, with the detail records; with a class it edits those
    // records (isDetail).
    template <class T = EditTableViewItem>
    static std::shared_ptr<T> initWithColumnNameForModelsArray(const std::string& column,
                                                               const std::vector<ModelPtr>& models,
                                                               const ns::Class* modelClass) {
        auto item = initWithColumnName<T>(column);
        item->applyDetailModels(models, modelClass);
        return item;
    }
    // Binds the item: to the record or dictionary given; to a new instance of the class when no object is given;
    // to a dictionary of its own when the object has no property of the column's name. Then takes the current value
    // as the initial one and marks the item required from the record class's notNull and primaryKey columns.
    // Meant for a new item (the factories call it); nothing for a blank column name.
    void bindColumnName(const std::string& column, const std::shared_ptr<ns::Object>& model,
                        const ns::Class* modelClass);
    // A new item of the receiver's class (its registered class, see objectClass) for the same column, bound to a new
    // record of modelClass; null when the receiver has no modelClass.
    Ptr getNewDetailItem() const;

    // ---- Bound object ----
    // The object whose column is edited; null when unbound or gone.
    std::shared_ptr<ns::Object> modelObject() const { return m_modelObject.lock(); }
    // The record given at creation; null when none.
    ModelPtr ormModel() const { return m_ormModel.lock(); }
    // The object the item made itself (a new record or its own dictionary); null when the caller owns it.
    const std::shared_ptr<ns::Object>& myModelObject() const { return m_myModelObject; }
    // ormModel, else modelObject.
    std::shared_ptr<ns::Object> getMainModel() const;
    const std::string& columnName() const { return m_columnName; }

    // ---- Value and display ----
    // The bound object's value of the column; nil without a column or a bound object.
    ns::Value getColumnValue() const;
    // A value as text: texts as they are, numbers (formatted for number items), dates (formatted); else nullopt.
    std::optional<std::string> getStringValueFrom(const ns::Value& value);
    std::optional<std::string> getStringColumnValue() { return getStringValueFrom(getColumnValue()); }
    // The text shown for the item; nil when there is nothing to show.
    EditDisplayValue getDisplayValue();
    // Writes a value into the column: an array given to a list item becomes the selection; the value stored is
    // getFinalColumnValueFromValue; `display` pins the display text (nil clears it); then the display is refreshed
    // when asked (or when typed text was trimmed or cut), and the delegate is told. Nothing without a column.
    void applyColumnValue(const ns::Value& value, const EditDisplayValue& display, bool refreshDisplayValue,
                          bool refreshDisplayView);
    void refreshWithColumnValue(const ns::Value& value) { applyColumnValue(value, {}, true, true); }
    void applyColumnValueWithDisplayValue(const ns::Value& value, const EditDisplayValue& display) {
        applyColumnValue(value, display, true, false);
    }
    void applyColumnValueAndRefreshDisplayValue(const ns::Value& value, bool refreshDisplayValue) {
        applyColumnValue(value, {}, refreshDisplayValue, false);
    }
    // Pins the display text, then refreshes it.
    void applyDisplayValue(const EditDisplayValue& display, bool refreshView = false);
    // Computes the display text and hands it to the delegate.
    void refreshDisplayValueAndView(bool refreshView);
    void refreshDisplayValue() { refreshDisplayValueAndView(true); }
    // What an input stores: an array becomes the selection's value (getDataValueFromArray).
    ns::Value getNewColumnValueFromValue(const ns::Value& value);
    // The same, then for typed text of a user-editable item: trimmed of spaces and tabs (trimSpaces), cut to the
    // limit, and a blank text made nil (unless ignoreValueSpaces).
    ns::Value getFinalColumnValueFromValue(const ns::Value& value);
    // The switch caption of a value: "buttonNo" or "buttonYes" translated, " " otherwise.
    std::string getSwitchDescrForValue(const ns::Value& value) const;

    // ---- Change tracking ----
    // Takes typed text, then whether the column value differs from the initial value.
    bool valueChanged();
    bool hasChangedWithNewValue(const ns::Value& value) const;
    // Takes typed text; YES when the value differs from the column value, else whether it differs from the initial
    // value.
    bool valueWillChangeWithValue(const ns::Value& value);
    // The equality of the items: blank texts count as nil; nil and the null object are equal; otherwise only texts
    // with texts, numbers with numbers and dates with dates compare, by value.
    static bool isValueEqualWithValue(const ns::Value& a, const ns::Value& b);

    // ---- Validation and alerts ----
    // Makes the item required when its record class lists the column in notNull or primaryKey.
    void checkIfIsRequired();
    // The required check: YES unless the item is required and its value is nil, null or blank.
    bool checkValue() const;
    // The check before saving of items with validationRequired: the edit format (exact length, each character),
    // then the delegates' validateValue. Shows "messageEditInvalidValue" on a format failure.
    bool checkValueValidation();
    // The translation key of what is wrong with a text as typed, or nullopt: "messageEditFormatError",
    // "messageEditMaximumLength", "messageEditMinimumValue", "messageEditMaximumValue". A pure function of the text
    // and the item's format, limit and bounds; numbers are read in double precision.
    static std::optional<std::string> validationMessageForNewText(const std::optional<std::string>& text,
                                                                  EditTableViewItem& item);
    // The text laid into the item's display mask ("#" any, "X" upper-cased, "x" lower-cased character, other mask
    // characters copied); the text itself without a mask.
    static EditDisplayValue maskDisplayForNewText(const std::optional<std::string>& text,
                                                  const EditTableViewItem& item);
    bool hasEditMask() const { return !m_editMask.empty(); }
    // Shows an alert (nullopt hides it); a lasting alert's key is kept as activeAlertTitle.
    void applyAlertTitle(const std::optional<std::string>& key, const ns::Value& value, bool autoHide = false);
    void applyAutoHideAlertTitle(const std::optional<std::string>& key, const ns::Value& value) {
        applyAlertTitle(key, value, true);
    }
    void clearAlertTitle() { m_activeAlertTitle.reset(); }

    // ---- Editing state ----
    bool isEditable() const { return !m_isDisplayOnly && !m_isDisabled; }
    // Editable and edited by typing (not a list, custom list, picker or title-only item).
    bool isUserEditable();
    bool isEnterKeyEnabled() { return isUserEditable() && m_itemType == kItemTypeText; }
    // Asks for the keyboard focus when the item takes typed text.
    bool checkAndGetFocus();
    void acceptText();
    void refreshView();
    // YES clears isDisabled (and refreshes); in every case the editor is enabled or disabled.
    void enable(bool enable);
    bool isDatePicker() const { return m_itemType >= kItemTypeDate && m_itemType <= kItemTypeYear; }
    bool isNumPicker() const { return m_itemType >= kItemTypeInteger && m_itemType <= kItemTypePhone; }
    bool isPickerModeEnabled();
    // A multi-line item with a list or custom list sizes its row to its content.
    bool useAutoRowHeight() const;
    // itemHeight, plus the picker when open; the delegates may replace it; negative (but automatic) becomes 0.
    double getItemHeight();
    // Opens or closes the inline picker (or, for a header, its section); a chained item passes it to its first item.
    void setIsOpened(bool opened);
    // The keypad of a number item, else the custom list screen, in the item's language; null when none.
    std::shared_ptr<ZOVViewController> getListViewController();
    // The keypad of a number item (types 7-9), made and configured on first read from the item's type, picker mode,
    // screen delegate and value, and kept for the item's life; null for other items.
    std::shared_ptr<NumPadViewController> numPadViewController();
    void setNumPadViewController(std::shared_ptr<NumPadViewController> keypad) { m_numPad = std::move(keypad); }

    // ---- Form ----
    // The form takes the item; the first form resolves a display text that waited for it.
    void applyEditViewController(const std::shared_ptr<EditTableViewController>& form);
    std::shared_ptr<EditTableViewController> getEditViewController() const;
    std::shared_ptr<EditTableViewController> myEditViewController() const { return m_myEditViewController.lock(); }
    std::shared_ptr<EditTableViewController> activeEditViewController() const {
        return m_activeEditViewController.lock();
    }
    // The form's language, else the selected language.
    std::string getCurrentLanguage() const;
    // The items chained after this one, in chain order; empty when none.
    std::vector<Ptr> getChildEditTableViewItemsArray() const;

    // ---- Detail lists ----
    bool isDetail() const { return m_isDetail; }
    const ns::Class* modelClass() const { return m_modelClass; }
    const std::vector<ModelPtr>& detailModelsArray() const { return m_detailModels; }
    const std::vector<ModelPtr>& detailModifiedModelsMutableArray() const { return m_detailModified; }
    const std::vector<ModelPtr>& detailDeletedModelsMutableArray() const { return m_detailDeleted; }
    // Records the item's main record as new or modified.
    void addDetailItem(const Ptr& item);
    // Records the item's main record as deleted.
    void removeDetailItem(const Ptr& item);
    bool isNewDetailItem(const Ptr& item) const;
    // The detail records to keep: the modified ones first, in their order, then the unchanged ones.
    std::vector<ModelPtr> getFinalDetailModelsArray() const;

    // ---- Lists ----
    // Makes the item a selection list over an array, a record class or a query (see the .cpp); arguments a short
    // form lacks are nil or NO. An empty data or display column reads "code" or "descr".
    void applyListArray(const std::optional<ns::Array>& array) { applyListArray(array, nullptr, {}, {}, {}, false); }
    void applyListArray(const std::optional<ns::Array>& array, const ns::Class* cls) {
        applyListArray(array, cls, {}, {}, {}, false);
    }
    void applyListArray(const std::optional<ns::Array>& array, const ns::Class* cls, const std::string& dataColumn,
                        const std::string& displayColumn, bool multipleSelection) {
        applyListArray(array, cls, {}, dataColumn, displayColumn, multipleSelection);
    }
    void applyListSelectClass(const ns::Class* cls) { applyListArray(std::nullopt, cls, {}, {}, {}, false); }
    void applyListSelectClass(const ns::Class* cls, const std::string& query) {
        applyListArray(std::nullopt, cls, query, {}, {}, false);
    }
    void applyListSelectClass(const ns::Class* cls, const std::string& query, const std::string& dataColumn,
                              const std::string& displayColumn, bool multipleSelection) {
        applyListArray(std::nullopt, cls, query, dataColumn, displayColumn, multipleSelection);
    }
    void applyListArray(const std::optional<ns::Array>& array, const ns::Class* cls, const std::string& query,
                        const std::string& dataColumn, const std::string& displayColumn, bool multipleSelection);
    // Sets or (nullopt) removes the list screen's cell identifier.
    void applyListCellIdentifier(const std::optional<std::string>& identifier);
    // Sets or (kUnsetDouble) removes the list screen's cell height.
    void applyListCellHeight(double height);
    // Configures a selection list screen's list for the item. An item that reads its entries from a record class
    // reads them once here and keeps them as listArray (an empty list makes it display-only); when they cannot be
    // read (logged), the list is left to the screen's own query of the class. Then the picker takes the titles,
    // the class (none once the entries are kept), the cell settings and a copy of the entries.
    void prepareModelDataPicker(const std::shared_ptr<ModelDataPicker>& picker);
    bool isListEnabled() const { return m_listArray.has_value() || m_listSelectClass || !m_listSelectQuery.empty(); }
    // The list's rows read from the database (restricted to the current value's codes when asked); nullopt without
    // a list class or when the query cannot be built. Raises the connection's exceptions.
    std::optional<ns::Array> getListArrayForCurrentValue(bool onlyCurrentValue);
    // The stored value of a selection: nil for none, the codes joined with "," (multiple), else the first code.
    // The array itself for an item that is not a list.
    ns::Value getDataValueFromArray(const ns::Array& array);
    // The display text of a selection: nullopt for none, the texts joined with ", " (multiple), else the first.
    std::optional<std::string> getDisplayValueFromArray(const ns::Array& array);
    ns::Value getDataValueForListSelectedItemsArray();
    std::optional<std::string> getDisplayValueForListSelectedItemsArray();
    // The display text looked up in the database for the current value; nullopt without a class or a value, and
    // when the look-up fails (logged).
    std::optional<std::string> getDisplayValueForListSelectClass();
    // Stores a copy of the array as the selection (nullopt clears it).
    void applyListSelectedItemsArray(const std::optional<ns::Array>& array) { m_listSelectedItems = array; }
    // The entries of listArray matching the current value, in the order of its codes (computed and kept while not
    // empty).
    const ns::Array& listSelectedItemsArray();
    // The value of an entry (record, picker value or other object, dictionary) for a key; nil for others.
    static ns::Value entryValueForKey(const ns::Value& entry, const std::string& key);

    const std::optional<ns::Array>& listArray() const { return m_listArray; }
    // Replaces the entries and drops the kept selection.
    void setListArray(std::optional<ns::Array> array) {
        m_listArray = std::move(array);
        m_listSelectedItems.reset();
    }
    const ns::Class* listSelectClass() const { return m_listSelectClass; }
    void setListSelectClass(const ns::Class* cls) { m_listSelectClass = cls; }
    // A condition, or a complete statement when its first word is "select"; empty when none.
    const std::string& listSelectQuery() const { return m_listSelectQuery; }
    void setListSelectQuery(std::string query) { m_listSelectQuery = std::move(query); }
    // Reads "code" while unset.
    const std::string& listDataColumn();
    void setListDataColumn(std::string column) { m_listDataColumn = std::move(column); }
    // Reads "descr" while unset.
    const std::string& listDisplayColumn();
    void setListDisplayColumn(std::string column) { m_listDisplayColumn = std::move(column); }
    bool listMultipleSelection() const { return m_listMultipleSelection; }
    void setListMultipleSelection(bool on) { m_listMultipleSelection = on; }
    // Whether a multiple selection's value is the array of the chosen codes rather than the codes joined with
    // `columnValueSeparator`: for codes that may themselves hold the separator, which a joined text would split.
    // An array value is read as its codes either way. Off by default.
    bool listValueIsArray() const { return m_listValueIsArray; }
    void setListValueIsArray(bool on) { m_listValueIsArray = on; }
    // The list screen's settings: "cellIdentifier", "cellHeight".
    ns::Dictionary& listSettingsMutableDictionary() { return m_listSettings; }

    // ---- Properties ----
    std::uint64_t itemType() const { return m_itemType; }
    // Drops the formatters and the cell identifier; a switch shows its title only; re-applies the initial value.
    void setItemType(std::uint64_t type);
    const ns::Value& initialValue() const { return m_initialValue; }
    // Stores the value; an item bound to a dictionary also writes it there (nil removes the key). A month or switch
    // item with a number and no pinned display text shows the month name or the switch caption.
    void setInitialValue(const ns::Value& value);

    // Caption key: the column name while unset (then kept).
    const std::string& title();
    void setTitle(std::string title) { m_title = std::move(title); }
    const std::optional<ns::AttributedString>& attributedTitle() const { return m_attributedTitle; }
    void setAttributedTitle(std::optional<ns::AttributedString> title) { m_attributedTitle = std::move(title); }
    // Label key: the title while unset, for an item that is not chained after another (then kept).
    const std::string& labelTitle();
    void setLabelTitle(std::string title) { m_labelTitle = std::move(title); }

    bool isRequiredField() const { return m_isRequiredField; }
    void setIsRequiredField(bool on) { m_isRequiredField = on; }
    bool isDisplayOnly() const { return m_isDisplayOnly; }
    void setIsDisplayOnly(bool on) { m_isDisplayOnly = on; }
    bool isDetailDisplayOnly() const { return m_isDetailDisplayOnly; }
    void setIsDetailDisplayOnly(bool on) { m_isDetailDisplayOnly = on; }
    bool isDisabled() const { return m_isDisabled; }
    void setIsDisabled(bool on) { m_isDisabled = on; }
    bool isHidden() const { return m_isHidden; }
    void setIsHidden(bool on) { m_isHidden = on; }
    bool isPickerViewEnabledAlways() const { return m_isPickerViewEnabledAlways; }
    // YES also opens the picker.
    void setIsPickerViewEnabledAlways(bool on);
    bool ignoreValueSpaces() const { return m_ignoreValueSpaces; }
    void setIgnoreValueSpaces(bool on) { m_ignoreValueSpaces = on; }
    bool limitDisplay() const { return m_limitDisplay; }
    // YES also makes the item display-only; a change refreshes the display text.
    void setLimitDisplay(bool on);
    // YES after creation.
    bool trimSpaces() const { return m_trimSpaces; }
    void setTrimSpaces(bool on) { m_trimSpaces = on; }
    bool validationRequired() const { return m_validationRequired; }
    void setValidationRequired(bool on) { m_validationRequired = on; }
    bool displayTitleOnly() const { return m_displayTitleOnly; }
    void setDisplayTitleOnly(bool on) { m_displayTitleOnly = on; }
    bool isFloatingViewEnabled() const { return m_enableFloatingView; }
    // Also sets defaultItemHeight: 65 with the floating caption, 60 without.
    void setEnableFloatingView(bool on);
    double defaultItemHeight() const { return m_defaultItemHeight; }
    // Also drops the kept itemHeight.
    void setDefaultItemHeight(double height);
    bool useGMTFormatter() const { return m_useGMTFormatter; }
    // Also drops the kept date formatter and re-applies the initial value.
    void setUseGMTFormatter(bool on);

    const std::string& viewControllerTitle() const { return m_viewControllerTitle; }
    void setViewControllerTitle(std::string title) { m_viewControllerTitle = std::move(title); }
    const std::shared_ptr<ZOVViewController>& customListViewController() const { return m_customListViewController; }
    // Sets isCustomList; a dictionary-bound item without an initial value takes the screen's "appliedValue", else
    // its "displayValue", as initial value.
    void setCustomListViewController(std::shared_ptr<ZOVViewController> screen);
    bool isCustomList() const { return m_isCustomList; }
    // Marks the item as one that opens a list screen of its own (without setting the screen).
    void setIsCustomList(bool on) { m_isCustomList = on; }

    const EditDisplayValue& customDisplayValue() const { return m_customDisplayValue; }
    void setCustomDisplayValue(EditDisplayValue display) { m_customDisplayValue = std::move(display); }
    const std::optional<std::string>& activeAlertTitle() const { return m_activeAlertTitle; }

    double itemWidthRatio() const { return m_itemWidthRatio; }
    void setItemWidthRatio(double ratio) { m_itemWidthRatio = ratio; }
    std::uint64_t pickerStep() const { return m_pickerStep; }
    void setPickerStep(std::uint64_t step) { m_pickerStep = step; }
    std::uint64_t pickerMinValue() const { return m_pickerMinValue; }
    void setPickerMinValue(std::uint64_t value) { m_pickerMinValue = value; }
    std::uint64_t pickerMaxValue() const { return m_pickerMaxValue; }
    void setPickerMaxValue(std::uint64_t value) { m_pickerMaxValue = value; }
    // 240 for number pickers, 140 for date pickers, else 0 (computed on first read).
    double pickerHeight();
    void setPickerHeight(std::optional<double> height) { m_pickerHeight = height; }
    // Computed on first read (see the .cpp).
    double itemHeight();
    void setItemHeight(std::optional<double> height) { m_itemHeight = height; }

    // Formatters of number and date values; by default the shared ones for the type.
    std::shared_ptr<ns::NumberFormatter> myNumberFormatter();
    void setMyNumberFormatter(std::shared_ptr<ns::NumberFormatter> formatter) {
        m_myNumberFormatter = std::move(formatter);
    }
    std::shared_ptr<ns::DateFormatter> myDateFormatter();
    void setMyDateFormatter(std::shared_ptr<ns::DateFormatter> formatter) { m_myDateFormatter = std::move(formatter); }

    const Ptr& secondEditTableViewItem() const { return m_secondItem; }
    // Chains the next item into the row; it points to the first item of the row.
    void setSecondEditTableViewItem(Ptr item);
    Ptr parentEditTableViewItem() const { return m_parentItem.lock(); }
    void setParentEditTableViewItem(const Ptr& item) { m_parentItem = item; }

    std::int64_t order() const { return m_order; }
    void setOrder(std::int64_t order) { m_order = order; }
    std::int64_t section() const { return m_section; }
    void setSection(std::int64_t section) { m_section = section; }
    // The maximum text length: while 0 on a record item, the column's limit (-1 when it has none), then kept.
    std::int64_t limit();
    void setLimit(std::int64_t limit) { m_limit = limit; }
    double minValue() const { return m_minValue; }
    void setMinValue(double value) { m_minValue = value; }
    double maxValue() const { return m_maxValue; }
    void setMaxValue(double value) { m_maxValue = value; }
    // Read 0 (and keep it) while unset.
    std::int64_t keyboardType();
    void setKeyboardType(std::int64_t type) { m_keyboardType = type; }
    std::int64_t autoCorrectionType();
    void setAutoCorrectionType(std::int64_t type) { m_autoCorrectionType = type; }
    // Derived from the type and the chain while unset (then kept); empty for application types.
    const std::string& cellIdentifier();
    void setCellIdentifier(std::string identifier) { m_cellIdentifier = std::move(identifier); }
    bool isOpened() const { return m_isOpened; }
    const std::optional<ns::IndexPath>& indexPath() const { return m_indexPath; }
    void setIndexPath(std::optional<ns::IndexPath> path) { m_indexPath = std::move(path); }
    const std::string& editFormat() const { return m_editFormat; }
    void setEditFormat(std::string format) { m_editFormat = std::move(format); }
    const std::string& editMask() const { return m_editMask; }
    void setEditMask(std::string mask) { m_editMask = std::move(mask); }
    const std::string& leftImageName() const { return m_leftImageName; }
    const ns::Value& leftImageBundle() const { return m_leftImageBundle; }
    void setLeftImageName(const std::string& name, std::uint64_t bundle) {
        m_leftImageName = name;
        m_leftImageBundle = ns::Value(bundle);
    }
    const ns::Value& lastPickerValue() const { return m_lastPickerValue; }
    bool shouldRefreshInitialDisplayValue() const { return m_shouldRefreshInitialDisplayValue; }
    void setShouldRefreshInitialDisplayValue(bool on) { m_shouldRefreshInitialDisplayValue = on; }

    std::shared_ptr<EditTableViewItemDelegate> cellDelegate() const { return m_cellDelegate.lock(); }
    void setCellDelegate(const std::shared_ptr<EditTableViewItemDelegate>& delegate) { m_cellDelegate = delegate; }
    std::shared_ptr<EditTableViewItemDelegate> viewControllerDelegate() const {
        return m_viewControllerDelegate.lock();
    }
    void setViewControllerDelegate(const std::shared_ptr<EditTableViewItemDelegate>& delegate) {
        m_viewControllerDelegate = delegate;
    }

    // A subclass that wants getNewDetailItem to make items of its own class registers its own class object and
    // answers it here.
    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    // Sends one delegate operation by the dispatch rule: to viewControllerDelegate when it implements it, else to
    // cellDelegate when it does, else nowhere. Answers whether someone implemented it.
    template <class Call>
    bool dispatch(Call&& call) {
        for (const auto& delegate : {viewControllerDelegate(), cellDelegate()}) {
            if (!delegate) continue;
            bool unhandled = false;
            UnhandledScope scope(&unhandled);
            call(*delegate);
            if (!unhandled) return true;
        }
        return false;
    }

private:
    // Points the delegates' "not implemented" mark at one call's flag for the length of the call.
    class UnhandledScope {
    public:
        explicit UnhandledScope(bool* flag) : m_previous(EditTableViewItemDelegate::currentCallUnhandled()) {
            EditTableViewItemDelegate::currentCallUnhandled() = flag;
        }
        ~UnhandledScope() { EditTableViewItemDelegate::currentCallUnhandled() = m_previous; }
        UnhandledScope(const UnhandledScope&) = delete;
        UnhandledScope& operator=(const UnhandledScope&) = delete;

    private:
        bool* m_previous;
    };

    void applyDetailModels(const std::vector<ModelPtr>& models, const ns::Class* modelClass);
    // The display text of a list item (rule 6 of getDisplayValue).
    EditDisplayValue listDisplayValue();
    // The codes of the current value for a multiple selection: an array's elements, a text split on ","; else the
    // value itself.
    ns::Array currentValueCodes() const;
    // Whether an object is a dictionary bound in place of a record.
    static bool isDictionaryObject(const std::shared_ptr<ns::Object>& object);
    void refreshSpecialInitialDisplay();

    std::weak_ptr<ns::Object> m_modelObject;
    std::weak_ptr<NEBOrmModel> m_ormModel;
    std::weak_ptr<EditTableViewController> m_myEditViewController;
    std::weak_ptr<EditTableViewController> m_activeEditViewController;
    std::shared_ptr<ns::Object> m_myModelObject;
    // The object made from the class at binding when the item had to keep its value in its own dictionary.
    std::shared_ptr<ns::Object> m_createdModel;
    std::vector<ModelPtr> m_detailModels;
    std::vector<ModelPtr> m_detailModified;
    std::vector<ModelPtr> m_detailDeleted;
    const ns::Class* m_modelClass{nullptr};
    bool m_isDetail{false};
    std::string m_columnName;
    std::optional<ns::Array> m_listSelectedItems;
    std::optional<ns::Array> m_listArray;
    std::string m_listDisplayColumn;
    std::string m_listDataColumn;
    std::string m_listSelectQuery;
    const ns::Class* m_listSelectClass{nullptr};
    bool m_listMultipleSelection{false};
    bool m_listValueIsArray{false};
    std::weak_ptr<EditTableViewItem> m_parentItem;
    std::string m_leftImageName;
    ns::Value m_leftImageBundle;
    EditDisplayValue m_customDisplayValue;
    std::optional<std::string> m_activeAlertTitle;
    bool m_enableFloatingView{false};
    double m_defaultItemHeight{kPlainItemHeight};
    ns::Dictionary m_listSettings;
    ns::Value m_lastPickerValue;
    bool m_shouldRefreshInitialDisplayValue{false};
    std::weak_ptr<EditTableViewItemDelegate> m_cellDelegate;
    std::weak_ptr<EditTableViewItemDelegate> m_viewControllerDelegate;
    ns::Value m_initialValue;
    std::string m_title;
    std::optional<ns::AttributedString> m_attributedTitle;
    std::string m_labelTitle;
    bool m_isRequiredField{false};
    bool m_isDisplayOnly{false};
    bool m_isDetailDisplayOnly{false};
    bool m_isDisabled{false};
    bool m_isHidden{false};
    bool m_isPickerViewEnabledAlways{false};
    bool m_ignoreValueSpaces{false};
    bool m_limitDisplay{false};
    bool m_trimSpaces{true};
    bool m_validationRequired{false};
    std::string m_viewControllerTitle;
    bool m_displayTitleOnly{false};
    std::shared_ptr<ZOVViewController> m_customListViewController;
    std::shared_ptr<NumPadViewController> m_numPad;
    std::uint64_t m_itemType{kItemTypeText};
    double m_itemWidthRatio{0};
    std::uint64_t m_pickerStep{0};
    std::uint64_t m_pickerMinValue{0};
    std::uint64_t m_pickerMaxValue{0};
    std::optional<double> m_pickerHeight;
    std::optional<double> m_itemHeight;
    std::shared_ptr<ns::DateFormatter> m_myDateFormatter;
    std::shared_ptr<ns::NumberFormatter> m_myNumberFormatter;
    bool m_useGMTFormatter{false};
    Ptr m_secondItem;
    std::int64_t m_order{0};
    std::int64_t m_section{0};
    std::int64_t m_limit{0};
    double m_minValue{kUnsetDouble};
    double m_maxValue{kUnsetDouble};
    std::int64_t m_keyboardType{kUnsetInteger};
    std::int64_t m_autoCorrectionType{kUnsetInteger};
    std::string m_cellIdentifier;
    bool m_isOpened{false};
    std::optional<ns::IndexPath> m_indexPath;
    bool m_isCustomList{false};
    std::string m_editFormat;
    std::string m_editMask;
};
