/*
 * Loads calling codes, checks the length of phone numbers against them, and connects them to the
 * phone fields of edit forms. preparePhoneTableViewItem comes first for a field: it wraps the dial
 * codes in keypad entries and hands the keypad its list, selection and default. The validating and
 * applying operations later read the choice back from that keypad, so the keypad holds the
 * selection between the calls. The text "phone_code|alpha2" links the parts: it is the cache key,
 * the code of a keypad entry and the value written to the edited record.
 */
#include "records/CountryDialCode.h"

#include <charconv>

#include "DataPicker/NumPadViewController.h"
#include "DataPicker/NumPadViewControllerDelegate.h"
#include "EditTableViewController/EditTableViewItem.h"
#include "ModelDataPicker/ModelDataPickerObject.h"
#include "ns/Strings.h"
#include "orm/NEBDbConnection.h"
#include "records/AppRecordCache.h"
#include "records/AppRecordQueries.h"
#include "records/RecordValues.h"
#include "records/Store.h"

NEB_RECORD_DEFINE(CountryDialCode, [](NEBOrmClass& c) {
    // The two country columns are filled by the join in fetchCountryDialCodesArray and are not
    // columns of this table. Where countryDescr is null, descr uses alpha2 instead.
    c.setTable("country_dial_code")
        .setPrimaryKey({"phone_code", "alpha2"})
        .setAutoIncremented(false)
        .setColumnsThatExistInModelButNotInDatabase({"countryCode", "countryDescr"});
})

namespace {

constexpr int kMaskDigitPlaces = 30;

// A whole decimal number, nothing else; nullopt for anything else (a rule part that is not a number is dropped).
std::optional<std::int64_t> wholeNumber(const std::string& text) {
    std::int64_t number = 0;
    const char* end = text.data() + text.size();
    // from_chars stops at the first character that does not fit, so the end pointer has to be
    // compared too: "10" gives 10, while "10a" stops at "a" and is refused. Leading blanks are
    // refused as well, which is why the caller trims first. A number too large for 64 bits sets
    // ec.
    auto [ptr, ec] = std::from_chars(text.data(), end, number);
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return number;
}

bool isMobileColumn(const std::string& column) { return column == "mobile"; }
// Matches "phone" anywhere in the name, while the mobile test needs the exact name. A column
// "mobile_phone" would therefore count as a phone column.
bool isPhoneColumn(const std::string& column) { return column.find("phone") != std::string::npos; }

// The current store's check of the column's kind: check_mobile for "mobile", check_phone for a phone column; 0
// (no check) for other columns, without a store or without a value.
std::int64_t storeCheckForColumn(const std::string& column) {
    const char* key = isMobileColumn(column) ? "check_mobile" : isPhoneColumn(column) ? "check_phone" : nullptr;
    if (!key) return 0;
    std::shared_ptr<Store> store = Store::getCashedCurrentLoggedInStore();
    if (!store) return 0;
    const ns::Value check = store->valueForKey(key);
    // A null setting counts as 0, the same as no check.
    return check.isNull() ? 0 : check.integerValue();
}

bool isPhoneField(const EditTableViewItem& item) {
    return item.itemType() == EditTableViewItem::kItemTypePhone && !item.columnName().empty();
}

// The field's record when it is a phone field with a record and a column; null otherwise.
std::shared_ptr<NEBOrmModel> phoneFieldRecord(const EditTableViewItem& item) {
    if (!isPhoneField(item)) return nullptr;
    return std::dynamic_pointer_cast<NEBOrmModel>(item.getMainModel());
}

// The choice lives in the keypad's dial-prefix button, not in the item. Gives null when the field
// has no keypad or when nothing is selected.
std::shared_ptr<CountryDialCode> selectedDialCode(EditTableViewItem& item) {
    std::shared_ptr<NumPadViewController> numPad = item.numPadViewController();
    if (!numPad) return nullptr;
    return CountryDialCode::dialCodeForKeypadEntry(numPad->getSelectedItemForButton(NUMPAD_BUTTON_PHONE_DIAL_PREFIX));
}

// A dial code in the keypad's list: the list shows descr and the flag, the dial-prefix key its shortDescr.
class DialCodeKeypadEntry : public ModelDataPickerObject {
public:
    // The key text falls back from shortDescr to descr and then to "", so a record with only a
    // name still shows that name. The dial code must not be null; keypadEntryForDialCode checks
    // this before constructing an entry.
    explicit DialCodeKeypadEntry(const std::shared_ptr<CountryDialCode>& dialCode)
        : m_shortDescr(dialCode->shortDescr().value_or(dialCode->descr().value_or(""))) {
        setCode(dialCode->dialCode().value_or(""));
        setDescr(dialCode->descr().value_or(""));
        setImageName(dialCode->imageName());
        setImageBundlePath(CountryDialCode::imageBundlePath());
        // The entry carries its record, so dialCodeForKeypadEntry can return it without going
        // through the cache.
        setObject(ns::Value(dialCode));
    }
    bool respondsToKey(std::string_view key) const override {
        return key == "shortDescr" || ModelDataPickerObject::respondsToKey(key);
    }
    // Keep this in step with respondsToKey: a key announced there has to be answered here.
    ns::Value valueForKey(std::string_view key) const override {
        if (key == "shortDescr") return ns::Value(m_shortDescr);
        return ModelDataPickerObject::valueForKey(key);
    }

private:
    std::string m_shortDescr;
};

}  // namespace

std::vector<std::shared_ptr<CountryDialCode>> CountryDialCode::fetchCountryDialCodesArray() {
    std::vector<std::shared_ptr<CountryDialCode>> found;
    // The inner join leaves out dial codes without a matching country, and repeats a dial code for
    // each country that shares its alpha2. The order matters to preparePhoneTableViewItem, which
    // takes the first dial code of a country as the default.
    ns::Value rows = NEBDbConnection::classQuery(
        "select country_dial_code.*, country.code as countryCode, country.descr as countryDescr \n"
        "from country_dial_code \n"
        "inner join country on country.alpha2 = country_dial_code.alpha2 \n"
        "order by country.descr,country_dial_code.alpha2,country_dial_code.phone_code",
        &staticOrmClass());
    if (!rows.isArray()) return found;
    for (const ns::Value& row : rows.array())
        if (auto code = row.objectAs<CountryDialCode>()) found.push_back(std::move(code));
    return found;
}

std::shared_ptr<CountryDialCode> CountryDialCode::cachedCountryDialCode(const std::string& key) {
    return AppRecordCache::lookup<CountryDialCode>(key, [&] { return initWithDialCode(key); });
}

std::shared_ptr<CountryDialCode> CountryDialCode::initWithDialCode(const std::string& key) {
    const std::size_t bar = key.find('|');
    if (bar == std::string::npos) return nullptr;
    // "30|GR" has its bar at index 2 and splits into "30" and "GR". Any further bar stays in the
    // alpha2 part.
    return initWithPhoneCodeAndAlpha2(key.substr(0, bar), key.substr(bar + 1));
}

std::shared_ptr<CountryDialCode> CountryDialCode::initWithPhoneCodeAndAlpha2(const std::string& phoneCode,
                                                                             const std::string& alpha2) {
    auto record = std::make_shared<CountryDialCode>();
    return record->loadWithPhoneCodeAndAlpha2(phoneCode, alpha2) ? record : nullptr;
}

bool CountryDialCode::loadWithPhoneCodeAndAlpha2(const std::string& phoneCode, const std::string& alpha2) {
    setPhone_code(phoneCode);
    setAlpha2(alpha2);
    // A failed load arrives as an exception and becomes false here, whatever its cause. The key
    // fields keep the values set above, so initWithPhoneCodeAndAlpha2 discards the record.
    try {
        load();
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

std::optional<std::string> CountryDialCode::dialCode() const {
    const std::string phone = textOf(phone_code()), two = textOf(alpha2());
    if (phone.empty() || two.empty()) return std::nullopt;
    return phone + "|" + two;
}

// With countryDescr "Greece" and phone_code "30" this gives "Greece (+30)"; with countryDescr null
// and alpha2 "GR" it gives "GR (+30)".
std::optional<std::string> CountryDialCode::descr() const {
    std::optional<std::string> name;
    if (!countryDescr().isNull())
        name = countryDescr().stringValue();
    else if (!alpha2().isNull())
        name = alpha2().stringValue();
    if (!name) return std::nullopt;
    if (phone_code().isNull()) return name;
    return *name + " (+" + phone_code().stringValue() + ")";
}

std::optional<std::string> CountryDialCode::shortDescr() const {
    if (alpha2().isNull() || phone_code().isNull()) return std::nullopt;
    return alpha2().stringValue() + " (+" + phone_code().stringValue() + ")";
}

std::string CountryDialCode::phoneCodeDescr() const { return "(+" + textOf(phone_code()) + ")"; }

std::string CountryDialCode::imageName() const {
    std::string two = textOf(alpha2());
    // Only the letters A to Z are lowered, independent of the locale, so "GR" gives "Flags/gr".
    for (char& c : two)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return "Flags/" + two;
}

std::string CountryDialCode::mobileEditMask() const {
    return "(+" + textOf(phone_code()) + ") " + std::string(kMaskDigitPlaces, '#');
}
std::string CountryDialCode::phoneEditMask() const { return mobileEditMask(); }

// Keeps the numbers in the order of the rule, because lengthsDictionary reads the first as the
// minimum and the last as the maximum. Parts that are not numbers are dropped: "9-10" gives 9 and
// 10, "9-x" gives only 9.
std::optional<std::vector<std::int64_t>> CountryDialCode::lenghtsArrayForColumn(const std::string& column) const {
    if (column != "mobile_format" && column != "phone_format") return std::nullopt;
    const std::string rule = textOf(valueForKey(column));
    if (rule.empty()) return std::nullopt;
    std::vector<std::int64_t> numbers;
    for (const std::string& part : ns::componentsSeparatedBy(rule, "-")) {
        std::optional<std::int64_t> number = wholeNumber(ns::trimmingWhitespaceAndNewlines(part));
        if (number && *number >= 0) numbers.push_back(*number);
    }
    if (numbers.empty()) return std::nullopt;
    return numbers;
}

// The result is kept in m_lengths, so a change to a format field after the first successful call
// has no effect on this record. While both rules are empty nothing is kept, and the next call
// looks again.
std::optional<std::map<std::string, std::int64_t>> CountryDialCode::lengthsDictionary() {
    if (m_lengths) return m_lengths;
    if (textOf(mobile_format()).empty() && textOf(phone_format()).empty()) return std::nullopt;
    std::map<std::string, std::int64_t> lengths;
    for (const char* column : {"mobile_format", "phone_format"}) {
        if (auto numbers = lenghtsArrayForColumn(column)) {
            // The numbers are not sorted. A single "10" becomes both minimum and maximum, "9-10"
            // gives 9 and 10, and "10-9" gives minimum 10 and maximum 9, which isValidPhoneString
            // treats as no limit.
            lengths[std::string("min_") + column] = numbers->front();
            lengths[std::string("max_") + column] = numbers->back();
        }
    }
    // The map may be empty here, when the rules hold text but no usable number. bound then finds
    // no key and answers kNotFound.
    m_lengths = lengths;
    return m_lengths;
}

std::int64_t CountryDialCode::bound(const char* key) {
    auto lengths = lengthsDictionary();
    if (!lengths) return kNotFound;
    auto found = lengths->find(key);
    return found == lengths->end() ? kNotFound : found->second;
}

std::int64_t CountryDialCode::mobileMinLength() { return bound("min_mobile_format"); }
std::int64_t CountryDialCode::mobileMaxLength() { return bound("max_mobile_format"); }
std::int64_t CountryDialCode::phoneMinLength() { return bound("min_phone_format"); }
std::int64_t CountryDialCode::phoneMaxLength() { return bound("max_phone_format"); }

bool CountryDialCode::isValidPhoneString(const std::string& text, const std::string& column) {
    if (text.empty() || column.empty()) return true;
    std::int64_t lower = kNotFound, upper = kNotFound;
    // This name test has to agree with isMobileColumn and isPhoneColumn, which choose the store
    // check and the dial-code column for the same field.
    if (column == "mobile") {
        lower = mobileMinLength();
        upper = mobileMaxLength();
    } else if (column.find("phone") != std::string::npos) {
        lower = phoneMinLength();
        upper = phoneMaxLength();
    } else {
        return true;
    }
    const auto length = static_cast<std::int64_t>(ns::utf16Length(text));
    const bool hasLower = lower != kNotFound, hasUpper = upper != kNotFound;
    if (!hasLower && !hasUpper) return true;
    // An upper bound of 0 or a reversed pair means no limit, so the number passes. With the rule
    // "9-10", lengths 9 and 10 pass while 8 and 11 fail.
    if (hasLower && hasUpper) return upper == 0 || lower > upper || (lower <= length && length <= upper);
    if (hasLower) return length >= lower;
    return upper == 0 || length <= upper;
}

std::optional<std::string> CountryDialCode::dialCodeColumnForColumn(const std::string& column) {
    if (isMobileColumn(column)) return std::string("mobile_dial_code");
    if (isPhoneColumn(column)) return std::string("phone_dial_code");
    return std::nullopt;
}

void CountryDialCode::preparePhoneTableViewItem(
    const std::shared_ptr<EditTableViewItem>& item,
    const std::optional<std::vector<std::shared_ptr<CountryDialCode>>>& list,
    const std::shared_ptr<NumPadViewControllerDelegate>& delegate) {
    if (!item) return;
    std::shared_ptr<NEBOrmModel> record = phoneFieldRecord(*item);
    if (!record) return;
    const std::string column = item->columnName();
    const std::optional<std::string> dialColumn = dialCodeColumnForColumn(column);
    if (!dialColumn) return;

    if (record->respondsToKey(*dialColumn)) {
        // A list that is given is used even when it is empty; only nullopt runs the query. A
        // caller preparing several fields can fetch once and pass the same list.
        const std::vector<std::shared_ptr<CountryDialCode>> dialCodes = list ? *list : fetchCountryDialCodesArray();
        NumPadViewController::Key defaultEntry, selectedEntry;
        std::shared_ptr<CountryDialCode> selectedItem;
        std::vector<NumPadViewController::Key> entries;
        if (!dialCodes.empty()) {
            // The record's own country when it has one, else the country of the store the device works in.
            std::string country = record->respondsToKey("country") ? textOf(record->valueForKey("country")) : "";
            if (country.empty())
                if (std::shared_ptr<Store> store = Store::getCashedCurrentLoggedInStore())
                    country = textOf(store->country());
            const std::string stored = textOf(record->valueForKey(*dialColumn));
            // The default is preselected only when both the stored dial code and the field's value
            // are empty. A number that already exists without a dial code must not silently gain
            // the default country's prefix.
            const bool selectDefault = stored.empty() && textOf(item->getColumnValue()).empty();
            for (const auto& dialCode : dialCodes) {
                NumPadViewController::Key entry = keypadEntryForDialCode(dialCode);
                if (!entry) continue;
                entries.push_back(entry);
                // The first match wins, so where a country has several dial codes the earliest in
                // the list becomes the default.
                if (!defaultEntry && !country.empty() && textOf(dialCode->countryCode()) == country)
                    defaultEntry = entry;
                // dialCode() is nullopt for an incomplete key and then never equals the stored
                // text. A stored dial code that is not in the list leaves the field without a
                // selection.
                if (!selectedEntry && !stored.empty() && dialCode->dialCode() == stored) {
                    selectedEntry = entry;
                    selectedItem = dialCode;
                }
            }
            if (selectDefault && defaultEntry) {
                selectedEntry = defaultEntry;
                // The entry made above holds its record, so this returns the dial code that the
                // default came from.
                selectedItem = dialCodeForKeypadEntry(defaultEntry);
            }
        }
        // The mask follows the selection. Without one it is cleared, so that no prefix from an
        // earlier setup remains.
        if (selectedItem)
            item->setEditMask(isMobileColumn(column) ? selectedItem->mobileEditMask() : selectedItem->phoneEditMask());
        else
            item->setEditMask(std::string());
        item->setLimit(kPhoneItemLimit);
        item->refreshDisplayValue();
        if (std::shared_ptr<NumPadViewController> numPad = item->numPadViewController()) {
            // The list, selection and default are handed over even when empty or null, so a
            // repeated setup passes on the current state and not just the values that were found.
            numPad->applyListArray(entries, NUMPAD_BUTTON_PHONE_DIAL_PREFIX);
            numPad->applySelectedItem(selectedEntry, NUMPAD_BUTTON_PHONE_DIAL_PREFIX);
            numPad->applyDefaultItem(defaultEntry, NUMPAD_BUTTON_PHONE_DIAL_PREFIX);
            numPad->setDelegate(delegate);
        }
    }
    // Outside the block above on purpose of the rule: the mark depends on the store alone, even
    // for a record without the dial-code column. A check of 1 is not marked here;
    // checkAndValidatePhoneString asks the store for it.
    if (storeCheckForColumn(column) == 2) item->setValidationRequired(true);
}

bool CountryDialCode::checkAndValidatePhoneString(const std::string& text,
                                                  const std::shared_ptr<EditTableViewItem>& item) {
    if (text.empty() || !item || !isPhoneField(*item)) return true;
    const std::string column = item->columnName();
    // The mark set during preparation covers a store check of 2, so only 1 needs to be asked for
    // here.
    if (!item->validationRequired() && storeCheckForColumn(column) != 1) return true;
    std::shared_ptr<NumPadViewController> numPad = item->numPadViewController();
    if (!numPad || !numPad->isPhonePad()) return true;
    std::shared_ptr<CountryDialCode> selected = selectedDialCode(*item);
    // Without a selected dial code there is no length rule to apply, and the text passes.
    return selected ? selected->isValidPhoneString(text, column) : true;
}

void CountryDialCode::checkAndApplyDialCodeWithPhoneString(const std::string& text,
                                                           const std::shared_ptr<EditTableViewItem>& item) {
    if (!item) return;
    std::shared_ptr<NEBOrmModel> record = phoneFieldRecord(*item);
    if (!record) return;
    const std::optional<std::string> dialColumn = dialCodeColumnForColumn(item->columnName());
    if (!dialColumn || !record->respondsToKey(*dialColumn)) return;
    // Starts as null, so emptying the field also clears the record's dial code. A text with Greece
    // selected writes "30|GR"; a text without a selection writes null.
    ns::Value value;
    if (!text.empty())
        if (std::shared_ptr<CountryDialCode> selected = selectedDialCode(*item))
            if (std::optional<std::string> key = selected->dialCode()) value = ns::Value(*key);
    record->setValueForKey(value, *dialColumn);
}

std::shared_ptr<ModelDataPickerObject> CountryDialCode::keypadEntryForDialCode(
    const std::shared_ptr<CountryDialCode>& dialCode) {
    if (!dialCode) return nullptr;
    return std::make_shared<DialCodeKeypadEntry>(dialCode);
}

std::shared_ptr<CountryDialCode> CountryDialCode::dialCodeForKeypadEntry(
    const std::shared_ptr<ModelDataPickerObject>& entry) {
    if (!entry) return nullptr;
    // Prefers the record held by the entry, which also carries the joined country name. An entry
    // without such a record is resolved through its code, and a code without a bar gives null.
    if (auto record = entry->object().objectAs<CountryDialCode>()) return record;
    return cachedCountryDialCode(entry->code());
}
