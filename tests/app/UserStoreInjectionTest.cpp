// Outside text through every value the user, store and reference records put into SQL (and into the server's
// procedure call): found exactly as typed, never changing a statement.
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "ReferenceRows.h"
#include "SetupClasses/SettingsBundle.h"
#include "SqlDialect.h"
#include "ns/Strings.h"
#include "records/Country.h"
#include "records/CountryDialCode.h"
#include "records/Department.h"
#include "records/Iuser.h"
#include "records/IuserPinPolicy.h"
#include "records/Language.h"
#include "records/Notifcategory.h"
#include "records/Origin.h"
#include "records/Store.h"
#include "records/StoreGroup.h"
#include "records/Title.h"
#include "records/Userstore.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace apptest;
using ns::Value;

namespace {

// Runs each text of the injection corpus through the records' save and lookup methods and checks
// that it comes back unchanged and matches only its own rows. Every round saves one linked set of
// rows, reads it back through the record classes, then looks at the procedure call built for the
// server. Rows of earlier rounds stay in the database, so expected counts of one also show that a
// query did not widen. The table checks come after the last round, because they rely on the rows
// all rounds have left.
class UserStoreInjectionTest : public AppRecordsTest {
protected:
    void SetUp() override {
        AppRecordsTest::SetUp();
        useOneConnection();
    }
    void TearDown() override {
        // The test stores each text as the language setting; writing an empty value keeps the last
        // one from reaching later tests.
        SettingsBundle::writeToSettingsValueForSetting(Value(), kSettingLanguage);
        AppRecordsTest::TearDown();
    }
    // Counts with raw SQL, apart from the record classes under test. Every round saves a row in
    // each of these tables, so a count below one means that a statement emptied or dropped one.
    void expectTablesIntact() {
        for (const char* table :
             {"iuser", "userstore", "store", "storegroup", "department", "country", "country_lang_descr",
              "country_dial_code", "title", "language", "origin", "iuser_pin_policy", "notifcategory"})
            EXPECT_GE(rawScalar(std::string("SELECT count(*) FROM ") + table), 1) << table;
    }
};

TEST_F(UserStoreInjectionTest, EveryPastedValueStaysAValue) {
    int n = 0;
    const std::string today = "2000-01-01 00:00:00", later = "2999-01-01 00:00:00";
    for (const std::string& text : injectionCorpus()) {
        SCOPED_TRACE(text);
        // The counter makes the code unique and different from the bare text: in round 3 the text
        // a'b gives K3a'b. Lookups by code must therefore find a row, while lookups of a user or
        // store by the bare text must find none.
        const std::string code = "K" + std::to_string(++n) + text;
        SettingsBundle::writeToSettingsValueForSetting(Value(text), kSettingLanguage);
        // Methods that take no user or store argument, such as the title lookup for the current
        // store, get the text through the session.
        session->setIuserCode(code);
        session->setStoreCode(code);

        saveRow<Store>({{"code", Value(code)},
                        {"descr", Value(text)},
                        {"country", Value(text)},
                        {"vatcat", Value(1)},
                        {"active", Value(1)},
                        {"storegroup", Value(text)},
                        {"req_pass_iuser", Value(2)}});
        saveRow<StoreGroup>({{"code", Value(code)}, {"descr", Value(text)}});
        saveRow<Iuser>({{"code", Value(code)},
                        {"country", Value(text)},
                        {"clubs", Value(text)},
                        {"pin_policy", Value(code)},
                        {"password", Value(text)},
                        {"type", Value(3)},
                        {"salesman", Value(1)}});
        // The period from 2000 to 2999 keeps the user's link to the store in force whenever the
        // test runs.
        saveRow<Userstore>({{"iuser", Value(code)},
                            {"store", Value(code)},
                            {"fdateactive", Value(today)},
                            {"tdateactive", Value(later)}});
        saveRow<IuserPinPolicy>({{"code", Value(code)}, {"descr", Value(text)}, {"type", Value(4)}});
        saveRow<Department>({{"code", Value(code)}, {"tmpl", Value(text)}});
        // The country's own description is the code and the one in the language row is the text,
        // so the description read later shows which row supplied it.
        saveRow<Country>(
            {{"code", Value(text)}, {"descr", Value(code)}, {"alpha2", Value(code)}, {"nationality", Value(code)}});
        saveRow<CountryLangDescr>(
            {{"code", Value(text)}, {"language", Value(text)}, {"descr", Value(text)}, {"nationality", Value(text)}});
        saveRow<CountryDialCode>({{"phone_code", Value(text)}, {"alpha2", Value(code)}});
        saveRow<Title>(
            {{"code", Value(code)}, {"country", Value(text)}, {"descr", Value(text)}, {"def_title", Value(1)}});
        saveRow<Language>({{"code", Value(code)}, {"descr", Value(text)}});
        saveRow<Origin>({{"codeid", Value(n)}, {"descr", Value(text)}});
        saveRow<Notifcategory>({{"code", Value(code)}, {"descr", Value(text)}});
        // Drops the cached models so that the lookups below have to read this round's rows.
        NEBOrmClass::uncacheAllModelsDictionary();

        ns::Error error;
        EXPECT_TRUE(Iuser::fetchActiveIuserForUsername(code, text, true, false, &error)) << error.domain;
        // No user has the bare text as its code. A text such as ' OR '1'='1 would find one if it
        // were read as a condition.
        EXPECT_FALSE(Iuser::fetchActiveIuserForUsername(text, text, true, false, &error));
        EXPECT_EQ(Iuser::cachedIuserWithCode(code)->password(), Value(text));
        // The clubs column holds a comma-separated list, so a text with one comma counts as two
        // clubs and a text with none as one.
        EXPECT_EQ(Iuser::getClubCodesArrayForIuserCode(code)->size(), ns::componentsSeparatedBy(text, ",").size());
        // Of the two codes only the bare text has no user, so it alone comes back, in its original
        // spelling.
        EXPECT_EQ(Iuser::fetchIuserCodesThatDontExistsInArray({code, text}), std::vector<std::string>{text});
        EXPECT_EQ(Iuser::fetchActiveIusersForCountry(text).size(), 1u);
        EXPECT_EQ(Iuser::fetchIusersForSalesman(true, false, false, false).size(), 1u);
        auto stores = Userstore::fetchStoresForIuser(code);
        ASSERT_TRUE(stores);
        EXPECT_EQ(stores->size(), 1u);
        EXPECT_FALSE(Userstore::maxDbupddateStringForIuser(text));

        EXPECT_EQ(Store::getCachedStore(code)->descr(), Value(text));
        // The store's group is the text, and this round's store is the only one in it, so the list
        // is that single store code with no comma.
        EXPECT_EQ(Store::getCachedStore(code)->getStoresGroupCommaSepparatedString(), code);
        EXPECT_EQ(Store::getCachedStore(code)->getCountry_alpha2(), code);
        EXPECT_EQ(Store::fetchActiveStoresForCountry(text).size(), 1u);
        EXPECT_EQ(Store::getCachedStoresWithCodes({code, text}).size(), 1u);
        EXPECT_EQ(Store::fetchStoresForStoreGroup(text).size(), 1u);
        EXPECT_EQ(StoreGroup::cachedStoreGroupWithCode(code)->descr(), Value(text));
        EXPECT_EQ(Store::getCachedStore(text), nullptr);
        auto policy = IuserPinPolicy::getIuserPinPolicyForStore(code, code);
        ASSERT_TRUE(policy);
        EXPECT_EQ(policy->descr(), Value(text));
        EXPECT_EQ(Department::cachedDepartment(code)->tmpl(), Value(text));

        auto country = Country::cachedCountry(text);
        ASSERT_TRUE(country);
        EXPECT_EQ(country->descr(), Value(text));  // the description in the "language" of the same text
        EXPECT_FALSE(Country::fetchNationalities().empty());
        // The key joins the phone code and the alpha2 code with a bar, in that order.
        EXPECT_TRUE(CountryDialCode::cachedCountryDialCode(text + "|" + code));
        // The path runs from the session's store to its country, which is the text, and on to that
        // country's default title.
        EXPECT_EQ(Title::fetchFirstTitleCodeForCurrentStore(), std::optional<std::string>(code));
        EXPECT_EQ(Title::fetchTitlesForCountry(text, text).size(), 1u);
        EXPECT_EQ(Title::fetchTitleWithCode(code, code, text)->descr(), Value(text));
        EXPECT_EQ(Title::getCachedTitleForCountryCode(code, text)->descr(), Value(text));
        EXPECT_EQ(Language::fetchLanguagesWithCode({code, text}).size(), 1u);
        EXPECT_EQ(Origin::getDescrForOriginCode(n), text);
        EXPECT_EQ(Notifcategory::initWithNotifcategory(code)->descr(), Value(text));

        // The server's procedure call keeps the name one literal.
        const std::vector<devserver::ServerStatement> sent =
            devserver::SqlDialect::translate(Iuser::setupIuserStatement(code, ns::Date::now()));
        ASSERT_EQ(sent.size(), 1u);
        ASSERT_EQ(sent[0].kind, devserver::ServerStatement::Kind::Procedure);
        ASSERT_GE(sent[0].arguments.size(), 6u);
        // Quotes inside a code are doubled and the whole is wrapped in quotes: O'Neil becomes
        // 'O''Neil'.
        EXPECT_EQ(sent[0].arguments[0].value, Value(code));
        // A club list for display keeps each code one item.
        EXPECT_EQ(Iuser::getClubsInStringForClubArray(std::vector<std::string>{text}),
                  "'" + ns::replacingOccurrences(text, "'", "''") + "'");
    }
    expectTablesIntact();
    // One user is saved per round, so the total must equal the corpus size; a row added or removed
    // by a pasted statement would change it.
    EXPECT_EQ(rawScalar("SELECT count(*) FROM iuser"), static_cast<long long>(injectionCorpus().size()));
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
