// The phone and mobile fields of the customer forms as the dial codes drive them: the keypad's dial-prefix list with
// its default and selection, the edit mask and limit, the validation against the selected dial code's length rules
// as the current store asks for it, and the chosen dial code written back into the record.
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "EditFormDoubles.h"
#include "ReferenceRows.h"
#include "records/Country.h"
#include "records/CountryDialCode.h"
#include "records/Customer.h"
#include "records/Iuser.h"
#include "records/Store.h"

using namespace apptest;
using ns::Value;

namespace {

const std::string kHashes(30, '#');

class PhoneFieldTest : public AppRecordsTest {
protected:
    void SetUp() override {
        AppRecordsTest::SetUp();
        saveRow<Country>({{"code", Value("GR")}, {"descr", Value("Greece")}, {"alpha2", Value("GR")}});
        saveRow<Country>({{"code", Value("CY")}, {"descr", Value("Cyprus")}, {"alpha2", Value("CY")}});
        saveRow<CountryDialCode>({{"phone_code", Value("30")},
                                  {"alpha2", Value("GR")},
                                  {"mobile_format", Value("10")},
                                  {"phone_format", Value("")}});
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
        saveRow<Store>({{"code", Value(kStore)},
                        {"descr", Value("Main")},
                        {"country", Value("GR")},
                        {"vatcat", Value(1)},
                        {"check_mobile", checkMobile},
                        {"check_phone", checkPhone}});
    }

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

    static std::vector<std::string> keysOf(const NumPadViewController::Items& items) {
        std::vector<std::string> keys;
        for (const auto& item : items) keys.push_back(keyOf(item));
        return keys;
    }
    static std::string keyOf(const std::shared_ptr<ns::Object>& item) {
        auto dial = std::dynamic_pointer_cast<CountryDialCode>(item);
        return dial ? dial->dialCode().value_or("?") : std::string("none");
    }

    std::shared_ptr<RecordingNumPadDelegate> screen = std::make_shared<RecordingNumPadDelegate>();
};

TEST_F(PhoneFieldTest, PreparingAPhoneFieldPicksTheDefaultAndTheSelection) {
    sessionStore(Value(0), Value(0));
    struct Case {
        const char* what;
        const char* column;
        Value country, mobileDial, phoneDial, mobile, phone;
        const char* selected;
        const char* defaultItem;
        std::optional<std::string> mask;
    };
    const Value none;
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
         "none", "357|CY", std::nullopt},
        {"a number without dial code keeps it unselected", "mobile", Value("CY"), none, none, Value("99123456"), none,
         "none", "357|CY", std::nullopt},
        {"a country without dial code: no default", "mobile", Value("FR"), none, none, none, none, "none", "none",
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto item =
            std::make_shared<FakeEditItem>(customer(c.country, c.mobileDial, c.phoneDial, c.mobile, c.phone), c.column);
        CountryDialCode::preparePhoneTableViewItem(item, std::nullopt, screen);

        EXPECT_TRUE(item->maskSet);
        EXPECT_EQ(item->mask, c.mask);
        EXPECT_EQ(item->limit, std::optional<int>(CountryDialCode::kPhoneItemLimit));
        EXPECT_EQ(item->refreshes, 1);
        const FakeNumPad::Button& button = item->numPad->buttons[NUMPAD_BUTTON_PHONE_DIAL_PREFIX];
        EXPECT_EQ(keysOf(button.items), (std::vector<std::string>{"357|CY", "30|GR"}));  // by country name
        EXPECT_EQ(keyOf(button.selected), c.selected);
        EXPECT_EQ(keyOf(button.defaultItem), c.defaultItem);
        EXPECT_EQ(item->numPad->delegate.lock(), screen);
        EXPECT_FALSE(item->required);
    }
}

TEST_F(PhoneFieldTest, FieldsThatAreNotPreparedAndTheValidationMark) {
    struct Case {
        const char* what;
        std::shared_ptr<NEBOrmModel> record;
        const char* column;
        int type;
        Value checkMobile, checkPhone;
        bool listed;    // the keypad receives the dial codes and the field its mask
        bool required;  // marked validation-required
    };
    const Value none;
    auto plain = [&] { return customer(Value("GR"), none, none, none, none); };
    auto user = std::make_shared<Iuser>();  // has a mobile column but no dial-code column
    const std::vector<Case> cases{
        {"mobile, store checks and marks", plain(), "mobile", EditTableViewItem::kPhoneItemType, Value(2), Value(0),
         true, true},
        {"phone column, store checks and marks", plain(), "phone1", EditTableViewItem::kPhoneItemType, Value(0),
         Value(2), true, true},
        {"the other kind's mark does not count", plain(), "mobile", EditTableViewItem::kPhoneItemType, Value(1),
         Value(2), true, false},
        {"a record without the dial-code column is still marked", user, "mobile", EditTableViewItem::kPhoneItemType,
         Value(2), Value(2), false, true},
        {"not a phone field", plain(), "mobile", 3, Value(2), Value(2), false, false},
        {"a column of another kind", plain(), "email", EditTableViewItem::kPhoneItemType, Value(2), Value(2), false,
         false},
        {"no column", plain(), "", EditTableViewItem::kPhoneItemType, Value(2), Value(2), false, false},
        {"no record", nullptr, "mobile", EditTableViewItem::kPhoneItemType, Value(2), Value(2), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sessionStore(c.checkMobile, c.checkPhone);
        NEBOrmClass::uncacheAllModelsDictionary();
        auto item = std::make_shared<FakeEditItem>(c.record, c.column, c.type);
        CountryDialCode::preparePhoneTableViewItem(item, std::nullopt, screen);
        EXPECT_EQ(item->maskSet, c.listed);
        EXPECT_EQ(item->limit.has_value(), c.listed);
        EXPECT_EQ(item->numPad->buttons.count(NUMPAD_BUTTON_PHONE_DIAL_PREFIX) > 0, c.listed);
        EXPECT_EQ(item->required, c.required);
    }
}

TEST_F(PhoneFieldTest, AGivenListReplacesTheStoredOnesAndAnEmptyListSelectsNothing) {
    sessionStore(Value(0), Value(0));
    auto greece = CountryDialCode::initWithDialCode("30|GR");
    ASSERT_TRUE(greece);
    greece->setCountryCode("GR");
    const Value none;

    auto item = std::make_shared<FakeEditItem>(customer(Value("GR"), none, none, none, none), "mobile");
    CountryDialCode::preparePhoneTableViewItem(item, std::vector<std::shared_ptr<CountryDialCode>>{greece}, nullptr);
    const FakeNumPad::Button& given = item->numPad->buttons[NUMPAD_BUTTON_PHONE_DIAL_PREFIX];
    EXPECT_EQ(keysOf(given.items), std::vector<std::string>{"30|GR"});
    EXPECT_EQ(given.selected, greece);

    auto empty = std::make_shared<FakeEditItem>(customer(Value("GR"), none, none, none, none), "mobile");
    empty->mask = "stale";
    CountryDialCode::preparePhoneTableViewItem(empty, std::vector<std::shared_ptr<CountryDialCode>>{}, nullptr);
    EXPECT_TRUE(empty->maskSet);
    EXPECT_EQ(empty->mask, std::nullopt);
    const FakeNumPad::Button& emptied = empty->numPad->buttons[NUMPAD_BUTTON_PHONE_DIAL_PREFIX];
    EXPECT_TRUE(emptied.listApplied);
    EXPECT_TRUE(emptied.items.empty());
    EXPECT_EQ(emptied.selected, nullptr);

    // A field without a keypad still gets its mask and limit.
    auto bare = std::make_shared<FakeEditItem>(customer(Value("GR"), none, none, none, none), "mobile");
    bare->numPad = nullptr;
    CountryDialCode::preparePhoneTableViewItem(bare, std::nullopt, nullptr);
    EXPECT_EQ(bare->mask, "(+30) " + kHashes);
    CountryDialCode::preparePhoneTableViewItem(nullptr, std::nullopt, nullptr);  // nothing to prepare
}

TEST_F(PhoneFieldTest, TheKeypadShowsTheDialCodesAndTellsTheScreenWhatIsChosen) {
    sessionStore(Value(0), Value(0));
    const Value none;
    auto record = customer(Value("GR"), none, none, none, none);
    auto item = std::make_shared<FakeEditItem>(record, "mobile");
    CountryDialCode::preparePhoneTableViewItem(item, std::nullopt, screen);
    // The first selection happened before the screen became the delegate.
    EXPECT_TRUE(screen->told.empty());

    FakeNumPad::Button& button = item->numPad->buttons[NUMPAD_BUTTON_PHONE_DIAL_PREFIX];
    auto cyprus = std::dynamic_pointer_cast<CountryDialCode>(button.items.at(0));
    ASSERT_TRUE(cyprus);
    EXPECT_EQ(cyprus->descr(), "Cyprus (+357)");
    EXPECT_EQ(cyprus->imageName(), "Flags/cy");
    EXPECT_EQ(CountryDialCode::imageBundlePath(), 2);

    item->numPad->choose(0, NUMPAD_BUTTON_PHONE_DIAL_PREFIX);
    ASSERT_EQ(screen->told.size(), 1u);
    EXPECT_EQ(screen->told[0].first, cyprus);
    EXPECT_EQ(screen->told[0].second, NUMPAD_BUTTON_PHONE_DIAL_PREFIX);
    CountryDialCode::checkAndApplyDialCodeWithPhoneString("99123456", item);
    EXPECT_EQ(record->mobile_dial_code(), Value("357|CY"));

    // The keypad holds the screen weakly.
    screen.reset();
    EXPECT_EQ(item->numPad->delegate.lock(), nullptr);
}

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
        NEBOrmClass::uncacheAllModelsDictionary();
        // A stored number keeps the default unselected; the test chooses the dial code as the user would.
        auto record = customer(Value(c.country), none, none, Value("stored"), Value("stored"));
        auto item = std::make_shared<FakeEditItem>(record, c.column);
        CountryDialCode::preparePhoneTableViewItem(item, std::nullopt, nullptr);
        FakeNumPad::Button& button = item->numPad->buttons[NUMPAD_BUTTON_PHONE_DIAL_PREFIX];
        ASSERT_EQ(button.selected, nullptr);
        if (*c.country) item->numPad->applySelectedItem(button.defaultItem, NUMPAD_BUTTON_PHONE_DIAL_PREFIX);
        item->numPad->phonePad = c.phonePad;
        EXPECT_EQ(CountryDialCode::checkAndValidatePhoneString(c.text, item), c.valid);
    }
}

TEST_F(PhoneFieldTest, ValidationOfFieldsThatAreNotPhoneFields) {
    sessionStore(Value(1), Value(1));
    const Value none;
    auto record = customer(Value("GR"), none, none, none, none);
    // A field marked by its form is checked even where the store does not ask.
    auto marked = std::make_shared<FakeEditItem>(record, "mobile");
    CountryDialCode::preparePhoneTableViewItem(marked, std::nullopt, nullptr);
    EXPECT_FALSE(CountryDialCode::checkAndValidatePhoneString("12", marked));
    saveRow<Store>({{"code", Value(kStore)}, {"descr", Value("Main")}, {"country", Value("GR")}, {"vatcat", Value(1)}});
    NEBOrmClass::uncacheAllModelsDictionary();
    EXPECT_TRUE(CountryDialCode::checkAndValidatePhoneString("12", marked));
    marked->setValidationRequired(true);
    EXPECT_FALSE(CountryDialCode::checkAndValidatePhoneString("12", marked));

    auto other = std::make_shared<FakeEditItem>(record, "mobile", 3);
    other->numPad = marked->numPad;
    other->required = true;
    EXPECT_TRUE(CountryDialCode::checkAndValidatePhoneString("12", other));
    auto email = std::make_shared<FakeEditItem>(record, "email");
    email->numPad = marked->numPad;
    email->required = true;
    EXPECT_TRUE(CountryDialCode::checkAndValidatePhoneString("12", email));
    EXPECT_TRUE(CountryDialCode::checkAndValidatePhoneString("12", nullptr));
}

TEST_F(PhoneFieldTest, TheChosenDialCodeIsWrittenIntoTheRecord) {
    sessionStore(Value(0), Value(0));
    struct Case {
        const char* what;
        const char* column;
        const char* chosen;  // country whose dial code is selected; "" for none
        const char* text;
        Value mobileDial, phoneDial;  // the record's dial-code columns afterwards
    };
    const Value none, old("44|GB");
    const std::vector<Case> cases{
        {"mobile with a number", "mobile", "GR", "6912345678", Value("30|GR"), old},
        {"fixed line with a number", "phone1", "CY", "22123456", old, Value("357|CY")},
        {"cleared number clears the dial code", "mobile", "GR", "", none, old},
        {"cleared fixed line", "phone2", "CY", "", old, none},
        {"no dial code chosen", "mobile", "", "6912345678", none, old},
        {"a column of another kind", "email", "GR", "x@y.z", old, old},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto record = customer(Value(c.chosen), old, old, none, none);
        auto item = std::make_shared<FakeEditItem>(record, c.column);
        item->numPad->applyListArray(NumPadViewController::Items(), NUMPAD_BUTTON_PHONE_DIAL_PREFIX);
        if (*c.chosen) {
            auto dial = CountryDialCode::cachedCountryDialCode(std::string(*c.chosen == 'G' ? "30|GR" : "357|CY"));
            ASSERT_TRUE(dial);
            item->numPad->applyListArray({dial}, NUMPAD_BUTTON_PHONE_DIAL_PREFIX);
            item->numPad->applySelectedItem(dial, NUMPAD_BUTTON_PHONE_DIAL_PREFIX);
        }
        CountryDialCode::checkAndApplyDialCodeWithPhoneString(c.text, item);
        EXPECT_EQ(record->mobile_dial_code(), c.mobileDial);
        EXPECT_EQ(record->phone_dial_code(), c.phoneDial);
    }

    // Fields that are not written: another item type, a record without the dial-code column, no record.
    auto record = customer(Value("GR"), old, old, none, none);
    auto other = std::make_shared<FakeEditItem>(record, "mobile", 3);
    CountryDialCode::checkAndApplyDialCodeWithPhoneString("", other);
    EXPECT_EQ(record->mobile_dial_code(), old);
    auto user = std::make_shared<Iuser>();
    user->setMobile("6912345678");
    auto userItem = std::make_shared<FakeEditItem>(user, "mobile");
    CountryDialCode::checkAndApplyDialCodeWithPhoneString("", userItem);
    EXPECT_FALSE(user->respondsToKey("mobile_dial_code"));
    EXPECT_EQ(user->mobile(), Value("6912345678"));
    CountryDialCode::checkAndApplyDialCodeWithPhoneString("", std::make_shared<FakeEditItem>(nullptr, "mobile"));
    CountryDialCode::checkAndApplyDialCodeWithPhoneString("", nullptr);
}

}  // namespace
