// The phone and mobile fields of the customer forms as the dial codes drive them, on the edit forms' own field
// (EditTableViewItem) and numeric keypad (NumPadViewController): the keypad's dial-prefix list with its default and
// selection, the edit mask and limit, the validation against the selected dial code's length rules as the current
// store asks for it, and the chosen dial code written back into the record; the keypad driven by taps.
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "DataPicker/NumPadCollectionViewCell.h"
#include "DataPicker/NumPadViewController.h"
#include "DataPicker/NumPadViewControllerDelegate.h"
#include "EditTableViewController/EditTableViewItem.h"
#include "ModelDataPicker/ModelDataPicker.h"
#include "ModelDataPicker/ModelDataPickerObject.h"
#include "ModelDataPicker/ModelDataPickerTableViewController.h"
#include "ReferenceRows.h"
#include "TestFonts.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVCollectionView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ns/RunLoop.h"
#include "records/Country.h"
#include "records/CountryDialCode.h"
#include "records/Customer.h"
#include "records/Iuser.h"
#include "records/Store.h"
#include "ui/Device.h"
#include "ui/EventInjector.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TableViewCell.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace apptest;
using ns::Value;

namespace {

// A customer record, an edit-form field bound to one of its columns and the field's keypad are
// linked by CountryDialCode, whose functions are tested here one step at a time. Preparing the
// field fills its keypad with entries, a default and a selection; validation then reads that
// selection and the store's settings to judge a number, and applying writes the selection into the
// record. The last test goes through all these steps by taps. Store settings are read through
// cached records, so a test that changes the store midway clears the cache before asking again.
const std::string kHashes(30, '#');

// A form screen that hears which dial code the keypad applies.
class RecordingNumPadDelegate : public NumPadViewControllerDelegate {
public:
    void numPadViewControllerDidApplySelectedItem(NumPadViewController&, const ModelDataPickerObject::Ptr& item,
                                                  const std::string& buttonCode) override {
        // Kept in the order of the calls, so the latest choice is at the back.
        told.emplace_back(item, buttonCode);
    }
    std::vector<std::pair<ModelDataPickerObject::Ptr, std::string>> told;
};

// A field of the edit form bound to the record's column, of the given item type (a phone field by default). The
// field holds the record weakly: the caller keeps it, as the form does.
std::shared_ptr<EditTableViewItem> field(const std::shared_ptr<NEBOrmModel>& record, const std::string& column,
                                         std::uint64_t type = EditTableViewItem::kItemTypePhone) {
    // A null record is allowed and gives a field bound to nothing, which the cases without a
    // record use.
    auto item = EditTableViewItem::initWithColumnName(column, record);
    item->setItemType(type);
    return item;
}

// The dial-prefix button's list, selection and default of the field's keypad.
std::optional<std::vector<ModelDataPickerObject::Ptr>> listOf(EditTableViewItem& item) {
    // Gives no list both for a field without a keypad and for a keypad that never received one, so
    // callers can ask about fields of any type.
    auto pad = item.numPadViewController();
    return pad ? pad->getListArrayForButton(NUMPAD_BUTTON_PHONE_DIAL_PREFIX) : std::nullopt;
}
// The field must have a keypad here, as in defaultOf; only listOf allows for none.
ModelDataPickerObject::Ptr selectedOf(EditTableViewItem& item) {
    return item.numPadViewController()->getSelectedItemForButton(NUMPAD_BUTTON_PHONE_DIAL_PREFIX);
}
ModelDataPickerObject::Ptr defaultOf(EditTableViewItem& item) {
    return item.numPadViewController()->getDefautItemForButton(NUMPAD_BUTTON_PHONE_DIAL_PREFIX);
}

// Two dial codes are on offer, 357|CY and 30|GR, each key being the phone code and the country's
// two letters. The tests save the store themselves, because its checks are what many of the cases
// vary.
class PhoneFieldTest : public AppRecordsTest {
protected:
    void SetUp() override {
        AppRecordsTest::SetUp();
        saveRow<Country>({{"code", Value("GR")}, {"descr", Value("Greece")}, {"alpha2", Value("GR")}});
        saveRow<Country>({{"code", Value("CY")}, {"descr", Value("Cyprus")}, {"alpha2", Value("CY")}});
        // A format of 10 asks for exactly ten characters, and an empty format sets no rule, so a
        // fixed line in Greece may have any length.
        saveRow<CountryDialCode>({{"phone_code", Value("30")},
                                  {"alpha2", Value("GR")},
                                  {"mobile_format", Value("10")},
                                  {"phone_format", Value("")}});
        // 7-8 is a range: six characters are too few and nine too many.
        saveRow<CountryDialCode>({{"phone_code", Value("357")},
                                  {"alpha2", Value("CY")},
                                  {"mobile_format", Value("8")},
                                  {"phone_format", Value("7-8")}});
        // A dial code whose country is not on the device is not offered.
        saveRow<CountryDialCode>(
            {{"phone_code", Value("44")}, {"alpha2", Value("GB")}, {"mobile_format", Value("10")}});
    }

    // The session's store, in Greece, with its checks of mobile and fixed-line numbers.
    static void sessionStore(const Value& checkMobile, const Value& checkPhone) {
        // Saved under the session's store code each time, so a later call sets new checks for the
        // same store. The values used are 0 for no check, 1 for a check, and 2 for a check that
        // also marks the field as required to validate. A test that has already read the store
        // must clear the cached models afterwards.
        saveRow<Store>({{"code", Value(kStore)},
                        {"descr", Value("Main")},
                        {"country", Value("GR")},
                        {"vatcat", Value(1)},
                        {"check_mobile", checkMobile},
                        {"check_phone", checkPhone}});
    }

    // The customer lives in memory only and is not saved; the functions under test read and write
    // this object through the field. The first three values are the country and the two dial
    // codes, the last two the mobile and the first phone number.
    static std::shared_ptr<Customer> customer(const Value& country, const Value& mobileDial, const Value& phoneDial,
                                              const Value& mobile, const Value& phone) {
        auto c = std::make_shared<Customer>();
        c->setCode("C1");
        c->setCountry(country);
        c->setMobile_dial_code(mobileDial);
        c->setPhone_dial_code(phoneDial);
        c->setMobile(mobile);
        c->setPhone1(phone);
        return c;
    }

    // No list and an empty list both give an empty result. Tests that must tell them apart ask
    // listOf for has_value.
    static std::vector<std::string> keysOf(const std::optional<std::vector<ModelDataPickerObject::Ptr>>& entries) {
        std::vector<std::string> keys;
        if (entries)
            for (const auto& entry : *entries) keys.push_back(keyOf(entry));
        return keys;
    }
    // The dial code behind a keypad entry, "none" for no entry.
    static std::string keyOf(const ModelDataPickerObject::Ptr& entry) {
        // The key is read from the dial code the entry leads back to, not from the entry itself,
        // so each comparison also exercises that way back.
        auto dial = CountryDialCode::dialCodeForKeypadEntry(entry);
        return dial ? dial->dialCode().value_or("?") : std::string("none");
    }

    // The fixture is the owner of the delegate: the keypad does not keep it alive.
    std::shared_ptr<RecordingNumPadDelegate> screen = std::make_shared<RecordingNumPadDelegate>();
};

// The default follows the customer's country, or the store's when the customer has none. The
// selection is the stored dial code if it is still offered, and the default only when neither a
// dial code nor a number is stored. A customer from CY without a number thus gets 357|CY for both,
// but with the number 99123456 and no dial code nothing is selected. The mask exists only together
// with a selection.
TEST_F(PhoneFieldTest, PreparingAPhoneFieldPicksTheDefaultAndTheSelection) {
    sessionStore(Value(0), Value(0));
    struct Case {
        const char* what;
        const char* column;
        Value country, mobileDial, phoneDial, mobile, phone;
        const char* selected;
        const char* defaultItem;
        std::string mask;  // "" for none
    };
    const Value none;
    // An empty text counts like a missing value. In the fourth case the two dial codes differ,
    // which shows that phone1 reads the phone's dial code and not the mobile's, while the default
    // still comes from the country.
    const std::vector<Case> cases{
        {"new customer: its country's dial code", "mobile", Value("CY"), none, none, none, none, "357|CY", "357|CY",
         "(+357) " + kHashes},
        {"new customer without a country: the store's", "mobile", none, none, none, none, none, "30|GR", "30|GR",
         "(+30) " + kHashes},
        {"empty country counts as none", "phone1", Value(""), none, Value(""), none, Value(""), "30|GR", "30|GR",
         "(+30) " + kHashes},
        {"the stored dial code of a phone column", "phone1", Value("CY"), Value("357|CY"), Value("30|GR"), none,
         Value("2101234567"), "30|GR", "357|CY", "(+30) " + kHashes},
        {"a stored dial code no longer offered", "mobile", Value("CY"), Value("44|GB"), none, Value("7700900123"), none,
         "none", "357|CY", ""},
        {"a number without dial code keeps it unselected", "mobile", Value("CY"), none, none, Value("99123456"), none,
         "none", "357|CY", ""},
        {"a country without dial code: no default", "mobile", Value("FR"), none, none, none, none, "none", "none", ""},
    };
    // The list is the same in every case, whatever is selected or set as default.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto record = customer(c.country, c.mobileDial, c.phoneDial, c.mobile, c.phone);  // the form keeps it
        auto item = field(record, c.column);
        CountryDialCode::preparePhoneTableViewItem(item, std::nullopt, screen);

        EXPECT_EQ(item->editMask(), c.mask);
        EXPECT_EQ(item->limit(), CountryDialCode::kPhoneItemLimit);
        auto pad = item->numPadViewController();
        ASSERT_TRUE(pad);
        EXPECT_TRUE(pad->isPhonePad());
        EXPECT_EQ(keysOf(listOf(*item)), (std::vector<std::string>{"357|CY", "30|GR"}));  // by country name
        EXPECT_EQ(keyOf(selectedOf(*item)), c.selected);
        EXPECT_EQ(keyOf(defaultOf(*item)), c.defaultItem);
        EXPECT_EQ(pad->delegate(), screen);
        // The store's checks are 0 here, so preparing must not mark the field.
        EXPECT_FALSE(item->validationRequired());
    }
}

// Listing and marking are decided separately. The keypad receives dial codes only if the record
// has a matching dial-code column, while the mark depends on the field's type, its column and a
// store check of 2.
TEST_F(PhoneFieldTest, FieldsThatAreNotPreparedAndTheValidationMark) {
    struct Case {
        const char* what;
        std::shared_ptr<NEBOrmModel> record;
        const char* column;
        std::uint64_t type;
        Value checkMobile, checkPhone;
        bool listed;    // the keypad receives the dial codes and the field its mask
        bool required;  // marked validation-required
    };
    const Value none;
    // Makes a new customer for each case; the case's record member keeps it alive while the field
    // refers to it weakly.
    auto plain = [&] { return customer(Value("GR"), none, none, none, none); };
    auto user = std::make_shared<Iuser>();  // has a mobile column but no dial-code column
    const std::uint64_t phone = EditTableViewItem::kItemTypePhone;
    // In the third case mobile has check 1 and phone check 2: the field stays unmarked because
    // only the check for its own kind of number counts.
    const std::vector<Case> cases{
        {"mobile, store checks and marks", plain(), "mobile", phone, Value(2), Value(0), true, true},
        {"phone column, store checks and marks", plain(), "phone1", phone, Value(0), Value(2), true, true},
        {"the other kind's mark does not count", plain(), "mobile", phone, Value(1), Value(2), true, false},
        {"a record without the dial-code column is still marked", user, "mobile", phone, Value(2), Value(2), false,
         true},
        {"a number field that is no phone field", plain(), "mobile", EditTableViewItem::kItemTypeInteger, Value(2),
         Value(2), false, false},
        {"a column of another kind", plain(), "email", phone, Value(2), Value(2), false, false},
        {"no column", plain(), "", phone, Value(2), Value(2), false, false},
        {"no record", nullptr, "mobile", phone, Value(2), Value(2), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sessionStore(c.checkMobile, c.checkPhone);
        // The store has just been saved with other checks, and a cached copy would still answer
        // with those of the case before.
        NEBOrmClass::uncacheAllModelsDictionary();
        auto item = field(c.record, c.column, c.type);
        CountryDialCode::preparePhoneTableViewItem(item, std::nullopt, screen);
        EXPECT_EQ(item->hasEditMask(), c.listed);
        // The limit is set only together with the list, so a field that was not prepared must show
        // a different one.
        EXPECT_EQ(item->limit() == CountryDialCode::kPhoneItemLimit, c.listed);
        EXPECT_EQ(listOf(*item).has_value(), c.listed);
        EXPECT_EQ(item->validationRequired(), c.required);
    }
}

// Passing no list means the stored dial codes, while passing an empty list means that nothing is
// offered. The two must not be confused.
TEST_F(PhoneFieldTest, AGivenListReplacesTheStoredOnesAndAnEmptyListSelectsNothing) {
    sessionStore(Value(0), Value(0));
    // Built by hand with the same code as a stored row, to be told apart from it by identity
    // further down.
    auto greece = CountryDialCode::initWithDialCode("30|GR");
    ASSERT_TRUE(greece);
    greece->setCountryCode("GR");
    const Value none;

    auto record = customer(Value("GR"), none, none, none, none);
    auto item = field(record, "mobile");
    CountryDialCode::preparePhoneTableViewItem(item, std::vector<std::shared_ptr<CountryDialCode>>{greece}, nullptr);
    EXPECT_EQ(keysOf(listOf(*item)), std::vector<std::string>{"30|GR"});
    // Pointers are compared here: the selected entry leads back to the very object that was given,
    // not to the stored one with the same code.
    EXPECT_EQ(CountryDialCode::dialCodeForKeypadEntry(selectedOf(*item)), greece);

    auto emptyRecord = customer(Value("GR"), none, none, none, none);
    auto empty = field(emptyRecord, "mobile");
    // Set beforehand so that the check shows an old mask being removed, not just a new one left
    // out.
    empty->setEditMask("stale");
    CountryDialCode::preparePhoneTableViewItem(empty, std::vector<std::shared_ptr<CountryDialCode>>{}, nullptr);
    EXPECT_FALSE(empty->hasEditMask());
    EXPECT_FALSE(listOf(*empty).has_value());
    EXPECT_EQ(selectedOf(*empty), nullptr);
    CountryDialCode::preparePhoneTableViewItem(nullptr, std::nullopt, nullptr);  // nothing to prepare
}

// The long text goes by the country's name and the short one by its two letters; the short one is
// read by key, so the entry is first asked whether it has that key.
TEST_F(PhoneFieldTest, TheKeypadEntriesShowTheDialCodesAndLeadBackToThem) {
    sessionStore(Value(0), Value(0));
    auto record = customer(Value("GR"), Value(), Value(), Value(), Value());
    auto item = field(record, "mobile");
    CountryDialCode::preparePhoneTableViewItem(item, std::nullopt, nullptr);
    ASSERT_TRUE(listOf(*item));
    // Cyprus comes first because the list is ordered by country name.
    const ModelDataPickerObject::Ptr cyprus = listOf(*item)->at(0);
    EXPECT_EQ(cyprus->code(), "357|CY");
    EXPECT_EQ(cyprus->descr(), "Cyprus (+357)");
    EXPECT_EQ(cyprus->imageName(), "Flags/cy");
    EXPECT_EQ(cyprus->imageBundlePath(), std::optional<std::int64_t>(CountryDialCode::imageBundlePath()));
    ASSERT_TRUE(cyprus->respondsToKey("shortDescr"));
    EXPECT_EQ(cyprus->valueForKey("shortDescr"), Value("CY (+357)"));
    // An entry without its record (a copy) leads back through its code.
    auto copy = ModelDataPickerObject::create();
    copy->setCode("357|CY");
    ASSERT_TRUE(CountryDialCode::dialCodeForKeypadEntry(copy));
    EXPECT_EQ(CountryDialCode::dialCodeForKeypadEntry(copy)->dialCode(), "357|CY");
    copy->setCode("nothing");
    EXPECT_EQ(CountryDialCode::dialCodeForKeypadEntry(copy), nullptr);
    EXPECT_EQ(CountryDialCode::dialCodeForKeypadEntry(nullptr), nullptr);
    EXPECT_EQ(CountryDialCode::keypadEntryForDialCode(nullptr), nullptr);
}

// A number is refused only if the store checks its kind, the keypad is in phone mode, a dial code
// is selected and that code has a rule for the kind. Where one of these is absent, and for an
// empty text, the number passes.
TEST_F(PhoneFieldTest, ValidationFollowsTheStoreAndTheSelectedDialCode) {
    // Greece: mobile numbers of exactly 10, no rule for fixed lines; Cyprus: mobile 8, fixed lines 7 to 8.
    struct Case {
        const char* what;
        const char* column;
        Value checkMobile, checkPhone;
        const char* country;  // its dial code is selected ("" selects none)
        const char* text;
        bool phonePad;
        bool valid;
    };
    const Value none;
    // With 7-8 for Cypriot fixed lines, 123456 has six characters and fails, 1234567 passes, and
    // 123456789 with nine fails. The last text has ten characters but twenty bytes in UTF-8, so it
    // fits the Greek rule of ten only if characters are counted.
    const std::vector<Case> cases{
        {"no store check", "mobile", none, none, "GR", "123", true, true},
        {"store check 0", "mobile", Value(0), none, "GR", "123", true, true},
        {"store check 1, too short", "mobile", Value(1), none, "GR", "123", true, false},
        {"store check 1, too long", "mobile", Value(1), none, "GR", "69123456789", true, false},
        {"store check 1, right length", "mobile", Value(1), none, "GR", "6912345678", true, true},
        {"store check 2 marks the field", "mobile", Value(2), none, "GR", "123", true, false},
        {"store check of the other kind", "mobile", Value(0), Value(1), "GR", "123", true, true},
        {"empty text", "mobile", Value(1), none, "GR", "", true, true},
        {"keypad not in phone mode", "mobile", Value(1), none, "GR", "123", false, true},
        {"no dial code selected", "mobile", Value(1), none, "", "123", true, true},
        {"no rule for fixed lines", "phone1", none, Value(1), "GR", "1", true, true},
        {"fixed-line range, below", "phone1", none, Value(1), "CY", "123456", true, false},
        {"fixed-line range, inside", "phone1", none, Value(1), "CY", "1234567", true, true},
        {"fixed-line range, marked", "phone1", none, Value(2), "CY", "123456789", true, false},
        {"the length counts characters, not bytes", "mobile", Value(1), none, "GR",
         "\u0669\u0661\u0662\u0663\u0664"
         "\u0665\u0666\u0667\u0668\u0669",
         true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sessionStore(c.checkMobile, c.checkPhone);
        // Each case saves the store with its own checks, so the cached copy of the previous case
        // has to go.
        NEBOrmClass::uncacheAllModelsDictionary();
        // A stored number keeps the default unselected; the test chooses the dial code as the user would.
        auto record = customer(Value(c.country), none, none, Value("stored"), Value("stored"));
        // The same stored text is in both number columns, so this works for mobile and phone1
        // alike.
        auto item = field(record, c.column);
        CountryDialCode::preparePhoneTableViewItem(item, std::nullopt, nullptr);
        auto pad = item->numPadViewController();
        // The cases rely on this: with a selection already made, the one without a dial code would
        // test something else.
        ASSERT_EQ(selectedOf(*item), nullptr);
        // The default is the dial code of the case's country. For an empty country the store's
        // would be the default, but it is deliberately not applied.
        if (*c.country) pad->applySelectedItem(defaultOf(*item), NUMPAD_BUTTON_PHONE_DIAL_PREFIX);
        // Preparing has put the keypad in phone mode, so this changes something only in the case
        // that turns it off.
        pad->setIsPhonePad(c.phonePad);
        EXPECT_EQ(CountryDialCode::checkAndValidatePhoneString(c.text, item), c.valid);
    }
}

// Two sources can ask for a check, the store and the field's own mark, and either is enough.
// Neither has an effect on a field whose type or column is not that of a phone.
TEST_F(PhoneFieldTest, ValidationOfFieldsThatAreNotPhoneFields) {
    sessionStore(Value(1), Value(1));
    const Value none;
    auto record = customer(Value("GR"), none, none, none, none);
    // A field marked by its form is checked even where the store does not ask.
    auto marked = field(record, "mobile");
    // The customer has no number yet, so preparing selects the default 30|GR, whose mobile rule
    // asks for ten characters.
    CountryDialCode::preparePhoneTableViewItem(marked, std::nullopt, nullptr);
    EXPECT_FALSE(CountryDialCode::checkAndValidatePhoneString("12", marked));
    // Saved again without the two check columns. The same two characters that failed a moment ago
    // must now pass, once the cached store is gone.
    saveRow<Store>({{"code", Value(kStore)}, {"descr", Value("Main")}, {"country", Value("GR")}, {"vatcat", Value(1)}});
    NEBOrmClass::uncacheAllModelsDictionary();
    EXPECT_TRUE(CountryDialCode::checkAndValidatePhoneString("12", marked));
    marked->setValidationRequired(true);
    EXPECT_FALSE(CountryDialCode::checkAndValidatePhoneString("12", marked));

    for (const auto& [column, type] : {std::pair{"mobile", EditTableViewItem::kItemTypeInteger},
                                       {"mobile", EditTableViewItem::kItemTypeText},
                                       {"email", EditTableViewItem::kItemTypePhone}}) {
        SCOPED_TRACE(std::string(column) + " " + std::to_string(type));
        auto other = field(record, column, type);
        // The field borrows a keypad that has a dial code selected and is marked as well, so the
        // only thing left that can let 12 pass is its type or its column.
        other->setNumPadViewController(marked->numPadViewController());
        other->setValidationRequired(true);
        EXPECT_TRUE(CountryDialCode::checkAndValidatePhoneString("12", other));
    }
    EXPECT_TRUE(CountryDialCode::checkAndValidatePhoneString("12", nullptr));
}

// The dial code goes into the column for the field's kind of number. An empty text or a missing
// selection clears that column, and the other kind's column is left as it was.
TEST_F(PhoneFieldTest, TheChosenDialCodeIsWrittenIntoTheRecord) {
    sessionStore(Value(0), Value(0));
    struct Case {
        const char* what;
        const char* column;
        const char* chosen;  // the dial code selected; "" for none
        const char* text;
        Value mobileDial, phoneDial;  // the record's dial-code columns afterwards
    };
    // Both columns start with 44|GB, a value none of the cases chooses, so untouched, cleared and
    // newly written columns can all be told apart.
    const Value none, old("44|GB");
    // phone1 and phone2 share the one phone dial code: clearing the number in phone2 clears it
    // too.
    const std::vector<Case> cases{
        {"mobile with a number", "mobile", "30|GR", "6912345678", Value("30|GR"), old},
        {"fixed line with a number", "phone1", "357|CY", "22123456", old, Value("357|CY")},
        {"cleared number clears the dial code", "mobile", "30|GR", "", none, old},
        {"cleared fixed line", "phone2", "357|CY", "", old, none},
        {"no dial code chosen", "mobile", "", "6912345678", none, old},
        {"a column of another kind", "email", "30|GR", "x@y.z", old, old},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto record = customer(Value("GR"), old, old, none, none);
        auto item = field(record, c.column);
        auto pad = item->numPadViewController();
        ASSERT_TRUE(pad);
        // The keypad is filled by hand with a single entry that is also the selection, so the
        // writing is tested without the preparing step.
        if (*c.chosen) {
            auto entry = CountryDialCode::keypadEntryForDialCode(CountryDialCode::cachedCountryDialCode(c.chosen));
            ASSERT_TRUE(entry);
            pad->applyListArray({entry}, NUMPAD_BUTTON_PHONE_DIAL_PREFIX);
            pad->applySelectedItem(entry, NUMPAD_BUTTON_PHONE_DIAL_PREFIX);
        }
        // Text and selection are taken together: the text only decides whether there is a number
        // at all, and the selection supplies the code.
        CountryDialCode::checkAndApplyDialCodeWithPhoneString(c.text, item);
        EXPECT_EQ(record->mobile_dial_code(), c.mobileDial);
        EXPECT_EQ(record->phone_dial_code(), c.phoneDial);
    }

    // Fields that are not written: another item type, a record without the dial-code column, no record.
    auto record = customer(Value("GR"), old, old, none, none);
    // The empty text would clear the dial code of a phone field, so the old value still being
    // there shows that the text field was passed over.
    CountryDialCode::checkAndApplyDialCodeWithPhoneString("", field(record, "mobile", EditTableViewItem::kItemTypeText));
    EXPECT_EQ(record->mobile_dial_code(), old);
    auto user = std::make_shared<Iuser>();
    user->setMobile("6912345678");
    // A user has a mobile number but nowhere to put its dial code. The call must leave the number
    // itself as it is.
    CountryDialCode::checkAndApplyDialCodeWithPhoneString("", field(user, "mobile"));
    EXPECT_FALSE(user->respondsToKey("mobile_dial_code"));
    EXPECT_EQ(user->mobile(), Value("6912345678"));
    // Neither a field without a record nor a null field may bring the call down.
    CountryDialCode::checkAndApplyDialCodeWithPhoneString("", field(nullptr, "mobile"));
    CountryDialCode::checkAndApplyDialCodeWithPhoneString("", nullptr);
}

// The customer's mobile field with its keypad on screen: the dial-prefix key opens the list of dial codes, a tap on
// Cyprus chooses it (the key shows it, the form hears of it), the digits are typed by taps, and the number is
// checked against Cyprus's rule and its dial code written into the customer.
class PhoneKeypadTapTest : public PhoneFieldTest {
protected:
    // The fonts and the phone form are set before any view is made. On a phone the dial codes'
    // list is expected in a container presented over the keypad.
    void SetUp() override {
        PhoneFieldTest::SetUp();
        testsupport::useBundleFonts();
        ui::Device::currentDevice()->setUserInterfaceIdiom(ui::UserInterfaceIdiom::Phone);
    }
    // The keypad is taken out of the window before the window goes, and the run loop is pumped so
    // that work still posted by the views ends before the base fixture is torn down.
    void TearDown() override {
        if (window) window->setRootViewController(nullptr);
        window.reset();
        pump();
        PhoneFieldTest::TearDown();
    }
    // Half a second lets touches and animations take their course, and the second call delivers
    // what they posted to the main thread.
    static void pump() {
        ui::EventInjector::wait(0.5);
        ns::RunLoop::main().runUntilIdle();
    }
    // The keypad becomes the root of a window of 375 by 667 points, the same size as the screen.
    // It is pumped and laid out before returning because keyCell finds only cells that are already
    // visible.
    void show(const std::shared_ptr<NumPadViewController>& shown) {
        pad = shown;
        ui::Screen::mainScreen()->setBounds(ui::Rect({0, 0}, {375, 667}));
        window = ui::View::create<ui::Window>(ui::Rect({0, 0}, {375, 667}));
        window->setRootViewController(pad);
        window->makeKeyAndVisible();
        pump();
        window->layoutIfNeeded();
    }
    // Null if the grid is not there or no visible cell has the code. Tests look a key up again
    // after each change instead of keeping the cell, since a collection view may reuse or replace
    // its cells.
    std::shared_ptr<NumPadCollectionViewCell> keyCell(const std::string& code) {
        auto grid = pad->numPadCollectionView();
        if (!grid) return nullptr;
        for (const auto& cell : grid->visibleCells()) {
            auto key = std::dynamic_pointer_cast<NumPadCollectionViewCell>(cell);
            if (key && key->buttonObject() && key->buttonObject()->code() == code) return key;
        }
        return nullptr;
    }
    // Taps the middle of the view, converted to window coordinates because the event is sent to
    // the window. The layout afterwards gives the next lookup current frames.
    void tapView(const ui::View& view) {
        const ui::Rect frame = view.convertRectToView(view.bounds(), window.get());
        ui::EventInjector::tap(*window, {frame.midX(), frame.midY()});
        pump();
        window->layoutIfNeeded();
    }
    // Whether a label in the view's tree shows the text.
    static bool showsText(const ui::View& view, const std::string& text) {
        // The whole text must match, not a part of it. The view itself is looked at first and then
        // its children, down through the tree.
        if (auto label = dynamic_cast<const ui::Label*>(&view); label && label->text() == text) return true;
        for (const auto& child : view.subviews())
            if (child && showsText(*child, text)) return true;
        return false;
    }
    // A missing key ends only this helper and marks the test as failed; the test itself goes on to
    // its next line.
    void tapKey(const std::string& code) {
        auto cell = keyCell(code);
        ASSERT_NE(cell, nullptr) << "no key " << code;
        tapView(*cell);
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<NumPadViewController> pad;
};

// The customer starts in Greece without a number, so 30|GR is selected at first. Choosing Cyprus
// must replace that everywhere it shows: in the selection, on the key, for the form, and in the
// rule the number is checked against.
TEST_F(PhoneKeypadTapTest, TheDialCodeIsChosenAndTheNumberTypedOnTheKeypad) {
    sessionStore(Value(1), Value(0));  // mobile numbers are checked
    auto record = customer(Value("GR"), Value(), Value(), Value(), Value());
    auto item = field(record, "mobile");
    CountryDialCode::preparePhoneTableViewItem(item, std::nullopt, screen);
    show(item->numPadViewController());
    EXPECT_EQ(keyOf(selectedOf(*item)), "30|GR");

    tapKey(NUMPAD_BUTTON_PHONE_DIAL_PREFIX);
    auto container = std::dynamic_pointer_cast<TopContainerViewController>(pad->presentedViewController());
    ASSERT_NE(container, nullptr) << "the dial codes' list opened";
    auto list = std::dynamic_pointer_cast<ModelDataPickerTableViewController>(container->containerZOVViewController());
    ASSERT_NE(list, nullptr);
    auto table = list->modelDataTableView();
    ASSERT_NE(table, nullptr);
    std::shared_ptr<ui::TableViewCell> cyprusRow;
    // The row is searched for by the text it shows, as a person would find it, and not by its
    // position.
    for (const auto& cell : table->visibleCells())
        if (showsText(*cell, "Cyprus (+357)")) cyprusRow = cell;
    ASSERT_NE(cyprusRow, nullptr) << "the list shows each dial code by its country";
    tapView(*cyprusRow);
    // The list has to be gone before the digits are tapped, since it lies over the keypad. The
    // wait ends as soon as it is, or after five seconds.
    ns::RunLoop::main().runUntil([&] { return !pad->presentedViewController(); }, 5.0);

    EXPECT_EQ(keyOf(selectedOf(*item)), "357|CY");
    ASSERT_FALSE(screen->told.empty());
    EXPECT_EQ(keyOf(screen->told.back().first), "357|CY");
    EXPECT_EQ(screen->told.back().second, NUMPAD_BUTTON_PHONE_DIAL_PREFIX);
    // Looked up afresh, because the key's cell may have been replaced when the choice was applied.
    // The key shows the short text, while the list showed the long one.
    auto prefix = keyCell(NUMPAD_BUTTON_PHONE_DIAL_PREFIX);
    ASSERT_NE(prefix, nullptr);
    EXPECT_EQ(prefix->numLabel()->text(), "CY (+357)");

    for (const char* digit : {"9", "9", "1", "2", "3"}) tapKey(digit);
    // The string holds the digits only, without the dial code shown on the prefix key. Five of
    // them are too few for Cyprus, and three more make 99123456, the eight its mobile rule asks
    // for.
    const std::string typed = pad->getSelectedString();
    EXPECT_EQ(typed, "99123");
    EXPECT_FALSE(CountryDialCode::checkAndValidatePhoneString(typed, item)) << "Cyprus's mobile numbers have 8 digits";
    for (const char* digit : {"4", "5", "6"}) tapKey(digit);
    EXPECT_TRUE(CountryDialCode::checkAndValidatePhoneString(pad->getSelectedString(), item));
    // Until now the choice was held by the keypad alone; this call is what puts it into the
    // customer.
    CountryDialCode::checkAndApplyDialCodeWithPhoneString(pad->getSelectedString(), item);
    EXPECT_EQ(record->mobile_dial_code(), Value("357|CY"));

    // The keypad holds the form weakly.
    screen.reset();
    EXPECT_EQ(pad->delegate(), nullptr);
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
