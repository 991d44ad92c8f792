// CountryDialCode: an international calling code of a country (table "country_dial_code", key phone_code,
// alpha2), with the allowed lengths of mobile and fixed-line numbers. Reference data from the server, only read.
//
//     auto list = CountryDialCode::fetchCountryDialCodesArray();       // with their country's code and name
//     auto gr = CountryDialCode::cachedCountryDialCode("30|GR");       // by the key "phone_code|alpha2"
//     bool ok = gr->isValidPhoneString("6912345678", "mobile");        // the length rules of the column
//     CountryDialCode::preparePhoneTableViewItem(item, std::nullopt, form);    // a phone field of an edit form
//
// A dial code is identified by "phone_code|alpha2" (customers keep this text in their dial-code columns). Length
// rules are one length ("10") or the shortest and the longest joined by "-" ("9-10"); they are parsed once per
// record. Missing dial codes are not asked of the server.
// The phone-field operations work on a field of an edit form (EditTableViewItem of item type 9) and its numeric
// keypad (the item's NumPadViewController in phone mode): the field's column "mobile" pairs with the record's
// "mobile_dial_code", a column containing "phone" with "phone_dial_code"; the current store's check_mobile /
// check_phone (1: check, 2: check and mark the field validation-required) decide the validation. The keypad's
// dial-prefix key lists the dial codes as keypad entries (keypadEntryForDialCode): each shows the dial code's descr
// and flag in the list, and its shortDescr on the key once chosen.
// Threads: a record belongs to one thread at a time; the class operations may be called from any thread, the
// phone-field operations from the main thread (they drive screens).
#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "orm/NEBOrmModel.h"

#define COUNTRY_DIAL_CODE_COLUMNS(X)             \
    X(phone_code, setPhone_code, NSString)       \
    X(alpha2, setAlpha2, NSString)               \
    X(mobile_format, setMobile_format, NSString) \
    X(phone_format, setPhone_format, NSString)   \
    X(countryCode, setCountryCode, NSString)     \
    X(countryDescr, setCountryDescr, NSString)

class EditTableViewItem;
class ModelDataPickerObject;
class NumPadViewControllerDelegate;

class CountryDialCode : public NEBOrmModel {
    NEB_RECORD(CountryDialCode, NEBOrmModel, COUNTRY_DIAL_CODE_COLUMNS)

    // The "not found" bound: no length rule.
    static constexpr std::int64_t kNotFound = std::numeric_limits<std::int64_t>::max();

    // Every dial code that has a country of the same alpha2, with that country's code and base name, ordered by
    // the name, alpha2 and phone code.
    static std::vector<std::shared_ptr<CountryDialCode>> fetchCountryDialCodesArray();
    // The dial code of a key from the class cache, loaded on a miss; null for an empty key, a key without "|" or
    // a missing row.
    static std::shared_ptr<CountryDialCode> cachedCountryDialCode(const std::string& key);
    // Loads by the key "phone_code|alpha2" (split at its first "|"); null without "|" or without a row.
    static std::shared_ptr<CountryDialCode> initWithDialCode(const std::string& key);
    static std::shared_ptr<CountryDialCode> initWithPhoneCodeAndAlpha2(const std::string& phoneCode,
                                                                       const std::string& alpha2);
    // Sets the key fields and loads the row; false when that fails.
    bool loadWithPhoneCodeAndAlpha2(const std::string& phoneCode, const std::string& alpha2);

    // "phone_code|alpha2"; nullopt when either is empty.
    std::optional<std::string> dialCode() const;
    // "<country name or alpha2> (+<phone code>)"; the name alone without a phone code; nullopt without both.
    std::optional<std::string> descr() const;
    // "<alpha2> (+<phone code>)"; nullopt when either is missing.
    std::optional<std::string> shortDescr() const;
    std::string phoneCodeDescr() const;
    std::string imageName() const;
    static int imageBundlePath() { return 2; }
    // "(+<phone code>) " followed by one "#" per digit place (30).
    std::string mobileEditMask() const;
    std::string phoneEditMask() const;

    std::int64_t mobileMinLength();
    std::int64_t mobileMaxLength();
    std::int64_t phoneMinLength();
    std::int64_t phoneMaxLength();
    // The non-negative numbers of the column's rule ("mobile_format" or "phone_format"); nullopt when none.
    std::optional<std::vector<std::int64_t>> lenghtsArrayForColumn(const std::string& column) const;
    // "min_<column>" / "max_<column>" of the rules that have numbers; nullopt while both rules are empty.
    std::optional<std::map<std::string, std::int64_t>> lengthsDictionary();
    // Whether a number of the column ("mobile" or a phone column) fits the length rule. Texts, columns of another
    // kind, and a missing rule are valid. The length counts characters as the text fields do (UTF-16 units).
    bool isValidPhoneString(const std::string& text, const std::string& column);

    // ---- Phone fields of the edit forms ----
    // The maximum text length of a prepared phone field.
    static constexpr int kPhoneItemLimit = 20;
    // The record's dial-code column for a field's column: "mobile_dial_code" for "mobile", "phone_dial_code" for a
    // column containing "phone"; nullopt for any other.
    static std::optional<std::string> dialCodeColumnForColumn(const std::string& column);
    // Sets up a phone field (item type 9 with a record and a column; anything else is left alone). When the record
    // has the field's dial-code column: the keypad's dial-prefix button gets the list (nullopt: every listed dial
    // code), the default (the first of the record's country, or of the current store's country when the record
    // has none) and the selection (the record's dial code when listed; the default when record and field are
    // both empty; else none) and the delegate; the mask becomes the selection's mask (none without one) and the
    // limit kPhoneItemLimit. Whatever the record has, the field is marked validation-required when the current
    // store's check for its kind is 2.
    static void preparePhoneTableViewItem(const std::shared_ptr<EditTableViewItem>& item,
                                          const std::optional<std::vector<std::shared_ptr<CountryDialCode>>>& list,
                                          const std::shared_ptr<NumPadViewControllerDelegate>& delegate);
    // Whether the text of a phone field is valid: true unless the text is not empty, the field is a phone field
    // with a column, it is to be checked (validation-required, or the current store's check for its kind is 1)
    // and its keypad, in phone mode, has a selected dial code whose length rule the text breaks.
    static bool checkAndValidatePhoneString(const std::string& text, const std::shared_ptr<EditTableViewItem>& item);
    // Writes the keypad's selected dial code ("phone_code|alpha2", or null without one) into the record's
    // dial-code column of the field, or null when the text is empty. Only for a phone field with a record that has
    // that column.
    static void checkAndApplyDialCodeWithPhoneString(const std::string& text,
                                                     const std::shared_ptr<EditTableViewItem>& item);
    // The keypad entry of a dial code: its code is the key "phone_code|alpha2", with descr, the flag image
    // (imageName in image group imageBundlePath) and the record as its object; it also answers "shortDescr", which
    // the dial-prefix key shows once the entry is chosen. Null for no dial code.
    static std::shared_ptr<ModelDataPickerObject> keypadEntryForDialCode(
        const std::shared_ptr<CountryDialCode>& dialCode);
    // The dial code of a keypad entry: its record, else the cached dial code of its code; null for none.
    static std::shared_ptr<CountryDialCode> dialCodeForKeypadEntry(const std::shared_ptr<ModelDataPickerObject>& entry);

private:
    std::int64_t bound(const char* key);
    std::optional<std::map<std::string, std::int64_t>> m_lengths;
};
