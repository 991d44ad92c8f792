// The reference records that describe customers' codes: countries with their names and nationalities per language,
// dial codes with their length rules, titles per country and language, origins and languages.
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "ReferenceRows.h"
#include "SetupClasses/SettingsBundle.h"
#include "records/Country.h"
#include "records/CountryDialCode.h"
#include "records/Language.h"
#include "records/Origin.h"
#include "records/Store.h"
#include "records/Title.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace apptest;
using ns::Value;

namespace {

class ReferenceRecordsTest : public AppRecordsTest {
protected:
    void TearDown() override {
        SettingsBundle::writeToSettingsValueForSetting(Value(), kSettingLanguage);
        AppRecordsTest::TearDown();
    }
    static void selectLanguage(const std::string& language) {
        SettingsBundle::writeToSettingsValueForSetting(Value(language), kSettingLanguage);
        NEBOrmClass::uncacheAllLangModelsDictionary();
    }
    static std::shared_ptr<CountryDialCode> dialCode(const Value& mobile, const Value& phone) {
        auto code = std::make_shared<CountryDialCode>();
        code->setPhone_code("30");
        code->setAlpha2("GR");
        code->setMobile_format(mobile);
        code->setPhone_format(phone);
        return code;
    }
};

TEST_F(ReferenceRecordsTest, DialCodeLengthRules) {
    const struct Case {
        Value mobileFormat;
        Value phoneFormat;
        const char* column;
        const char* number;
        bool valid;
    } cases[] = {
        {Value("10"), Value(), "mobile", "6912345678", true},
        {Value("10"), Value(), "mobile", "691234567", false},
        {Value("10"), Value(), "mobile", "69123456789", false},
        {Value("9-10"), Value(), "mobile", "691234567", true},
        {Value("9-10"), Value(), "mobile", "6912345678", true},
        {Value("9-10"), Value(), "mobile", "69123456", false},
        {Value(" 9 - 10\n"), Value(), "mobile", "69123456", false},  // blanks around the numbers are read past
        {Value("0"), Value(), "mobile", "1", true},                  // 0: any length
        {Value("12-9"), Value(), "mobile", "1", true},               // a rule upside down checks nothing
        {Value("10"), Value(), "phone1", "12", true},                // no fixed-line rule: any length
        {Value("10"), Value(""), "phone2", "12", true},
        {Value(), Value("7-8"), "phone1", "1234567", true},
        {Value(), Value("7-8"), "phone2", "123456", false},
        {Value("10"), Value("7"), "email", "x", true},    // not a phone column
        {Value("10"), Value(), "mobile", "", true},       // nothing typed
        {Value("abc"), Value(), "mobile", "1", true},     // a rule that is not a number is no rule
        {Value("-5"), Value(), "mobile", "12345", true},  // an empty part is skipped: the rule is 5
        {Value("-5"), Value(), "mobile", "1", false},
        {Value("10"), Value(), "mobile", "69123456\xE2\x82\xAC", false},  // counted in characters, not bytes
        {Value("9"), Value(), "mobile", "69123456\xE2\x82\xAC", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mobileFormat.stringValue() + " / " + c.phoneFormat.stringValue() + " / " + c.column + " / " +
                     c.number);
        EXPECT_EQ(dialCode(c.mobileFormat, c.phoneFormat)->isValidPhoneString(c.number, c.column), c.valid);
    }
    auto rules = dialCode(Value("9-10"), Value("8"));
    EXPECT_EQ(rules->mobileMinLength(), 9);
    EXPECT_EQ(rules->mobileMaxLength(), 10);
    EXPECT_EQ(rules->phoneMinLength(), 8);
    EXPECT_EQ(rules->phoneMaxLength(), 8);
    EXPECT_EQ(dialCode(Value(), Value())->lengthsDictionary(), std::nullopt);
    EXPECT_EQ(dialCode(Value(), Value())->mobileMinLength(), CountryDialCode::kNotFound);
}

TEST_F(ReferenceRecordsTest, DialCodeTextsAndLookups) {
    saveRow<Country>({{"code", Value("GR")}, {"descr", Value("Greece")}, {"alpha2", Value("GR")}});
    saveRow<Country>({{"code", Value("CY")}, {"descr", Value("Cyprus")}, {"alpha2", Value("CY")}});
    saveRow<CountryDialCode>({{"phone_code", Value("30")}, {"alpha2", Value("GR")}, {"mobile_format", Value("10")}});
    saveRow<CountryDialCode>({{"phone_code", Value("357")}, {"alpha2", Value("CY")}});
    saveRow<CountryDialCode>({{"phone_code", Value("44")}, {"alpha2", Value("GB")}});  // no such country

    auto list = CountryDialCode::fetchCountryDialCodesArray();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->descr(), std::optional<std::string>("Cyprus (+357)"));
    EXPECT_EQ(list[0]->countryCode(), Value("CY"));
    EXPECT_EQ(list[1]->dialCode(), std::optional<std::string>("30|GR"));

    auto greece = CountryDialCode::cachedCountryDialCode("30|GR");
    ASSERT_TRUE(greece);
    EXPECT_TRUE(greece->countryDescr().isNull());  // a lookup by key has no country text
    EXPECT_EQ(greece->descr(), std::optional<std::string>("GR (+30)"));
    EXPECT_EQ(greece->shortDescr(), std::optional<std::string>("GR (+30)"));
    EXPECT_EQ(greece->phoneCodeDescr(), "(+30)");
    EXPECT_EQ(greece->imageName(), "Flags/gr");
    EXPECT_EQ(greece->mobileEditMask(), "(+30) ##############################");
    EXPECT_EQ(greece->phoneEditMask(), greece->mobileEditMask());
    EXPECT_EQ(CountryDialCode::cachedCountryDialCode("30GR"), nullptr);
    EXPECT_EQ(CountryDialCode::cachedCountryDialCode("31|GR"), nullptr);
    EXPECT_EQ(CountryDialCode::cachedCountryDialCode(""), nullptr);

    CountryDialCode empty;
    EXPECT_EQ(empty.descr(), std::nullopt);
    EXPECT_EQ(empty.dialCode(), std::nullopt);
    empty.setAlpha2("GR");
    EXPECT_EQ(empty.descr(), std::optional<std::string>("GR"));
}

TEST_F(ReferenceRecordsTest, CountriesAndNationalitiesInTheSelectedLanguage) {
    saveRow<Country>({{"code", Value("AT")}, {"descr", Value("Austria")}, {"nationality", Value("Austrian")}});
    saveRow<Country>({{"code", Value("DE")}, {"descr", Value("Germany")}, {"nationality", Value("German")}});
    saveRow<Country>({{"code", Value("DE2")}, {"descr", Value("Germany (East)")}, {"nationality", Value("German")}});
    saveRow<Country>({{"code", Value("XX")}, {"descr", Value("")}, {"nationality", Value("")}});
    saveRow<CountryLangDescr>({{"code", Value("DE")},
                               {"language", Value("el")},
                               {"descr", Value("Γερμανία")},
                               {"nationality", Value("Γερμανική")}});
    saveRow<CountryLangDescr>({{"code", Value("DE2")}, {"language", Value("el")}, {"descr", Value()}});

    auto nationalities = Country::fetchNationalities();
    ASSERT_EQ(nationalities.size(), 2u);
    EXPECT_EQ(nationalities[0]->descr(), Value("Austrian"));
    EXPECT_EQ(nationalities[1]->code(), Value("DE2"));  // one row per nationality, under the larger code
    EXPECT_EQ(Country::getDescrForCountry(Country::cachedCountry("XX").get()), "XX");
    EXPECT_EQ(Country::cachedCountry("ZZ"), nullptr);

    selectLanguage("el");
    EXPECT_EQ(Country::cachedCountry("DE")->descr(), Value("Γερμανία"));
    EXPECT_EQ(Country::cachedCountry("DE2")->descr(), Value("Germany (East)"));  // a null translation keeps the base
    EXPECT_EQ(Country::fetchCountriesDictionaryWithCodeAsKey().at("DE")->nationality(), Value("Γερμανική"));
    auto greek = Country::fetchNationalities();
    ASSERT_EQ(greek.size(), 2u);
    EXPECT_EQ(greek[0]->descr(), Value("Austrian"));
}

TEST_F(ReferenceRecordsTest, TitlesByRankWithTheirTexts) {
    saveRow<Store>({{"code", Value(kStore)}, {"descr", Value("One")}, {"country", Value("GR")}, {"vatcat", Value(1)}});
    saveRow<Store>({{"code", Value("S2")}, {"descr", Value("Two")}, {"country", Value("CY")}, {"vatcat", Value(1)}});
    saveRow<Title>({{"code", Value("MR")},
                    {"country", Value("GR")},
                    {"descr", Value("Mr")},
                    {"def_title", Value(1)},
                    {"gendre", Value(2)}});
    saveRow<Title>({{"code", Value("MS")},
                    {"country", Value("GR")},
                    {"descr", Value("Ms")},
                    {"def_title", Value(2)},
                    {"gendre", Value(1)},
                    {"descr_community", Value("Dear Ms")}});
    saveRow<Title>({{"code", Value("DR")}, {"country", Value("GR")}, {"descr", Value("")}, {"gendre", Value(3)}});
    saveRow<Title>({{"code", Value("MR")}, {"country", Value("CY")}, {"descr", Value("Mister")}});
    saveRow<TitleLangDescr>(
        {{"code", Value("MS")}, {"country", Value("GR")}, {"language", Value("el")}, {"descr", Value("Κα")}});

    auto codes = [](const Title::Titles& titles) {
        std::vector<std::string> out;
        for (const auto& t : titles) out.push_back(t->code().stringValue());
        return out;
    };
    EXPECT_EQ(codes(Title::fetchTitlesForCountry("GR", "")), (std::vector<std::string>{"MS", "MR", "DR"}));
    EXPECT_EQ(codes(Title::fetchTitlesForStoreCode("S2")), std::vector<std::string>{"MR"});
    EXPECT_EQ(Title::fetchFirstTitleCodeForCurrentStore(), std::optional<std::string>("MS"));
    EXPECT_EQ(Title::fetchTitlesForCountry("GR", "el")[0]->descr(), Value("Κα"));
    EXPECT_EQ(Title::fetchTitleWithCode("MS", kStore, "el")->descr(), Value("Κα"));
    EXPECT_EQ(Title::fetchTitleWithCode("MS", kStore, "en")->descr(), Value("Ms"));
    EXPECT_EQ(Title::fetchTitleWithCode("", kStore, "el"), nullptr);
    EXPECT_EQ(Title::fetchTitleWithCode("MS", "S2", "el"), nullptr);  // not a title of that store's country

    auto ms = Title::getCachedTitleForStoreCode("MS", kStore);
    ASSERT_TRUE(ms);
    EXPECT_TRUE(ms->isFemale());
    EXPECT_EQ(Title::getCachedTitleForCountryCode("MR", "CY")->descr(), Value("Mister"));
    EXPECT_EQ(Title::getCachedTitleForCountryCode("MR", ""), nullptr);
    EXPECT_EQ(Title::getCachedTitleForStoreCode("MS", "NOWHERE"), nullptr);

    const struct Case {
        const char* code;
        const char* key;
        const char* text;
    } cases[] = {
        {"MS", "descr_community", "Dear Ms"},
        {"MR", "descr_community", "Mr"},
        {"DR", "descr_community", "DR"},
        {"DR", "descr", "DR"},
        {"MS", "", ""},
        {"MS", "no_such_field", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Title::getDescrForTitleAndKey(Title::getCachedTitleForCountryCode(c.code, "GR").get(), c.key), c.text)
            << c.code << " " << c.key;
    EXPECT_EQ(Title::getDescrForTitleAndKey(nullptr, "descr"), "");

    // A country without titles has no default title.
    rawExecute("UPDATE store SET country = 'IT' WHERE code = 'S1'");
    NEBOrmClass::uncacheAllModelsDictionary();
    EXPECT_EQ(Title::fetchFirstTitleCodeForCurrentStore(), std::nullopt);
}

TEST_F(ReferenceRecordsTest, OriginsAndLanguages) {
    saveRow<Origin>({{"codeid", Value(1)}, {"descr", Value("Web")}});
    saveRow<Origin>({{"codeid", Value(2)}, {"descr", Value("")}});
    saveRow<OriginLangDescr>({{"codeid", Value(1)}, {"language", Value("el")}, {"descr", Value("Ιστός")}});
    const struct Case {
        std::optional<std::int64_t> code;
        const char* text;
    } cases[] = {{1, "Web"}, {2, "2"}, {0, ""}, {std::nullopt, ""}, {9, ""}};
    for (const Case& c : cases) EXPECT_EQ(Origin::getDescrForOriginCode(c.code), c.text);
    EXPECT_EQ(Origin::fetchAllOrigins().size(), 2u);
    selectLanguage("el");
    EXPECT_EQ(Origin::getDescrForOriginCode(1), "Ιστός");

    saveRow<Language>({{"code", Value("el")}, {"descr", Value("Greek")}, {"native_descr", Value("Ελληνικά")}});
    saveRow<Language>({{"code", Value("it")}, {"descr", Value("")}});
    EXPECT_EQ(Language::getCachedLanguageForCode("el")->getDescription(), std::optional<std::string>("Greek"));
    EXPECT_EQ(Language::getCachedLanguageForCode("it")->getDescription(), std::optional<std::string>("it"));
    EXPECT_EQ(Language().getDescription(), std::nullopt);
    EXPECT_EQ(Language::getCachedLanguageForCode("fr"), nullptr);
    EXPECT_EQ(Language::fetchLanguages().size(), 2u);
    EXPECT_EQ(Language::fetchLanguagesWithCode({"it", "fr"}).size(), 1u);
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
