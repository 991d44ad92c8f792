// What a customer shows of itself beyond its columns, on a real database with the real title, store, user,
// language, origin, group and consent records: title and name texts per language, column values described for
// display, gender, the e-mail permission of its consent, the consent text that new translations make stale, the
// count of its consultation choices, and its pictures (own photo, else the skin's male or female picture).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "AppTestSupport.h"
#include "Categories/UIImageAdditions.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/GlobalMethods.h"
#include "ReferenceRows.h"
#include "SetupClasses/SettingsBundle.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ns/AttributedString.h"
#include "ns/Bundle.h"
#include "ns/NotificationCenter.h"
#include "ns/UserDefaults.h"
#include "records/AppImageGroups.h"
#include "records/CommunicationWay.h"
#include "records/Country.h"
#include "records/CustCategoryTran.h"
#include "records/CustGroup.h"
#include "records/Customer.h"
#include "records/CustomerModelMethods.h"
#include "records/CustomerTerm.h"
#include "records/Iuser.h"
#include "records/Language.h"
#include "records/Origin.h"
#include "records/Store.h"
#include "records/TableLabelCol.h"
#include "records/Title.h"
#include "ui/Color.h"
#include "ui/Image.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace apptest;
using ns::Value;

namespace {

// Stores S1 (Greece) and S2 (Cyprus); titles of Greece with their Greek texts, and one of Cyprus.
class CustomerTextsTest : public AppRecordsTest {
protected:
    void SetUp() override {
        AppRecordsTest::SetUp();
        saveRow<Store>(
            {{"code", Value(kStore)}, {"descr", Value("One")}, {"country", Value("GR")}, {"vatcat", Value(1)}});
        saveRow<Store>(
            {{"code", Value("S2")}, {"descr", Value("Two")}, {"country", Value("CY")}, {"vatcat", Value(1)}});
        saveRow<Title>({{"code", Value("MR")},
                        {"country", Value("GR")},
                        {"descr", Value("Mr")},
                        {"descr_community", Value("Dear Mr")},
                        {"gendre", Value(2)}});
        saveRow<Title>({{"code", Value("MS")},
                        {"country", Value("GR")},
                        {"descr", Value("Ms")},
                        {"gendre", Value(1)},
                        {"communication_format", Value("<descr_community> <lname> <lname2>")}});
        saveRow<Title>({{"code", Value("DR")}, {"country", Value("GR")}, {"descr", Value("Dr")}, {"gendre", Value(3)}});
        saveRow<Title>({{"code", Value("MR")}, {"country", Value("CY")}, {"descr", Value("Mister")}});
        saveRow<TitleLangDescr>({{"code", Value("MR")},
                                 {"country", Value("GR")},
                                 {"language", Value("el")},
                                 {"descr", Value("Κος")},
                                 {"descr_community", Value("Αγαπητέ κύριε")}});
        saveRow<TitleLangDescr>({{"code", Value("MS")},
                                 {"country", Value("GR")},
                                 {"language", Value("el")},
                                 {"descr", Value("Κα")},
                                 {"descr_community", Value("Αγαπητή κυρία")},
                                 {"communication_format", Value("<descr_community> <fname>")}});
        selectLanguage("en");
    }
    void TearDown() override {
        SettingsBundle::writeToSettingsValueForSetting(Value(), kSettingLanguage);
        ns::UserDefaults::standard().setObject(Value(), "skin");
        AppRecordsTest::TearDown();
    }
    static void selectLanguage(const std::string& language) {
        SettingsBundle::writeToSettingsValueForSetting(Value(language), kSettingLanguage);
        NEBOrmClass::uncacheAllLangModelsDictionary();
    }
    static std::shared_ptr<Customer> customer(const std::string& title, const Value& language = Value()) {
        auto record = std::make_shared<Customer>();
        record->setCode("C1");
        record->setTitle(title);
        record->setFname("Anna");
        record->setLname("Lee");
        record->setInitialstore(kStore);
        record->setLanguage(language);
        return record;
    }
    // The skin files of the application's bundle beside the test bundle's own files.
    static void addSkinResources() {
        const std::string bundle = ns::Bundle::main()->bundlePath();
        const std::filesystem::path resources = ORVAN_RESOURCES_DIR;
        std::filesystem::copy(resources / "Colors-Skin.plist", bundle + "/Colors-Skin.plist");
        for (const char* images : {"ZV-Images.bundle", "ZVDark-Images.bundle"})
            std::filesystem::copy(resources / images, bundle + "/" + images, std::filesystem::copy_options::recursive);
    }
};

TEST_F(CustomerTextsTest, TitleAndNameTextsFollowTheLanguages) {
    const struct Case {
        const char* selected;  // the application's language
        const char* title;     // the customer's title
        Value language;        // the customer's language
        const char* fname2;
        const char* lname2;
        const char* full;       // getFullCustomerTitleName
        const char* community;  // getFullCustomerTitleNameWithCommunityTitle
    } cases[] = {
        {"en", "MR", Value("en"), "", "", " Mr Anna Lee", " Dear Mr Anna Lee"},
        // The title's own format; an empty second last name adds nothing.
        {"en", "MS", Value("en"), "", "", " Ms Anna Lee", " Ms Lee"},
        {"en", "MS", Value("en"), "", "Kay", " Ms Anna Lee", " Ms Lee Kay"},
        // A customer of another language gets the title in its own language, format included.
        {"en", "MS", Value("el"), "", "", " Ms Anna Lee", " Αγαπητή κυρία Anna"},
        {"en", "MR", Value("el"), "", "", " Mr Anna Lee", " Αγαπητέ κύριε Anna Lee"},
        {"el", "MR", Value("el"), "", "", " Κος Anna Lee", " Αγαπητέ κύριε Anna Lee"},
        // A Greek customer of an English device: the cached title is not in the customer's language.
        {"el", "MS", Value("en"), "", "", " Κα Anna Lee", " Ms Lee"},
        // No such title: only the names; the community form needs no title either.
        {"en", "XX", Value("en"), "", "", " Anna Lee", " Anna Lee"},
        {"en", "", Value(), "", "", " Anna Lee", " Anna Lee"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.selected) + " " + c.title + " " + c.language.stringValue());
        selectLanguage(c.selected);
        auto record = customer(c.title, c.language);
        record->setFname2(c.fname2);
        record->setLname2(c.lname2);
        EXPECT_EQ(record->getFullCustomerTitleName(), c.full);
        EXPECT_EQ(record->getFullCustomerTitleNameWithCommunityTitle(), c.community);
    }
}

TEST_F(CustomerTextsTest, FormatTokensNameTheParts) {
    auto record = customer("MR");
    record->setFname2("Maria");
    record->setLname2("Kay");
    auto title = Title::getCachedTitleForStoreCode("MR", kStore);
    ASSERT_TRUE(title);
    const struct Case {
        const char* format;
        const char* text;
    } cases[] = {
        {"<descr> <fname> <fname2> <lname> <lname2>", " Mr Anna Maria Lee Kay"},
        {"<lname2> <descr_community>", " Kay Dear Mr"},
        {"<descr>  <lname>", " Mr Lee"},      // two blanks: an empty token between them
        {"<code> <fname> <email>", " Anna"},  // not parts of the text
        {"descr fname", ""},                  // not between "<" and ">"
        {"<fname", ""},
        {"<>", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(record->getFullCustomerTitleNameForTitle(title.get(), c.format), c.text) << c.format;
    EXPECT_EQ(record->getFullCustomerTitleNameForTitle(nullptr, "<descr> <fname>"), " Anna");
}

TEST_F(CustomerTextsTest, CodeColumnsAreDescribedForDisplay) {
    saveRow<Iuser>(
        {{"code", Value("U7")}, {"descr", Value("Helen Dow")}, {"country", Value("GR")}, {"type", Value(3)}});
    saveRow<Language>({{"code", Value("el")}, {"descr", Value("Greek")}});
    saveRow<Origin>({{"codeid", Value(4)}, {"descr", Value("Web shop")}});
    saveRow<Country>({{"code", Value("GR")}, {"descr", Value("Greece")}, {"alpha2", Value("GR")}});
    saveRow<CustGroup>({{"code", Value("G1")}, {"descr", Value("Gold")}});
    saveRow<CustGroup>({{"code", Value("G2")}, {"descr", Value("Silver")}});
    saveRow<CustGroup2>({{"code", Value("G1")}, {"descr", Value("Second dimension")}});
    saveRow<CustGroup3>({{"code", Value("T1")}, {"descr", Value("")}});

    auto record = customer("MS", Value("el"));
    record->setServuser("U7");
    record->setCurstore("S1,S2");
    record->setCustgroup("G1,G2");
    record->setCustgroup2("G1");
    record->setCustgroup3("T1");
    record->setOrigin(4);
    record->setMobile("6912345678");
    record->setMobile_dial_code("357|CY");
    record->setPhone1("2101234567");
    record->setPhone_dial_code("30|GR");  // the store's own country: shown without the calling code
    record->setDaybirth(7);
    record->setYearbirth(1984);
    const ns::Date changed = ns::Date::fromTimeIntervalSince1970(1.7e9);
    record->setUpddate(Value(changed));
    record->setCity("Patras");

    const struct Case {
        const char* key;
        std::string text;
    } cases[] = {
        {"title", "Ms"},
        {"language", "Greek"},
        {"servuser", "Helen Dow"},
        {"curstore", "One ,Two"},
        {"custgroup", "Gold ,Silver"},
        {"custgroup2", "Second dimension"},
        {"custgroup3", "T1"},  // an empty description shows the code
        {"origin", "Web shop"},
        {"mobile", "(+357) 6912345678"},
        {"phone1", "2101234567"},
        {"daybirth", GlobalFormatters::numFormatter()->stringFromNumber(std::int64_t{7})},
        {"yearbirth", GlobalFormatters::numFormatter()->stringFromNumber(std::int64_t{1984})},
        {"upddate", GlobalFormatters::displayDateFormatter()->stringFromDate(changed)},
        {"city", "Patras"},
        {"monthbirth", ""},  // no value
        {"zip", ""},
        {"no_such_column", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(record->valueDescriptionForKey(c.key), c.text) << c.key;

    // Codes without a row: a user shows its code; a title or a language of no row shows nothing.
    record->setServuser("NOBODY");
    record->setTitle("XX");
    record->setLanguage("xx");
    EXPECT_EQ(record->valueDescriptionForKey("servuser"), "NOBODY");
    EXPECT_EQ(record->valueDescriptionForKey("title"), "");
    EXPECT_EQ(record->valueDescriptionForKey("language"), "");
}

TEST_F(CustomerTextsTest, GenderComesFromTheTitleOfTheInitialStoresCountry) {
    const struct Case {
        const char* title;
        const char* store;
        bool male;
        bool female;
    } cases[] = {
        {"MR", kStore, true, false}, {"MS", kStore, false, true},     {"DR", kStore, false, false},
        {"", kStore, false, false},  {"XX", kStore, false, false},    {"MR", "S2", false, false},  // no gender there
        {"MR", "", false, false},    {"MR", "NOWHERE", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.title) + " " + c.store);
        auto record = customer(c.title);
        record->setInitialstore(c.store);
        EXPECT_EQ(record->isMaleCustomer(), c.male);
        EXPECT_EQ(record->isFemaleCustomer(), c.female);
    }
}

TEST_F(CustomerTextsTest, TheConsentDecidesWhetherMailMayBeSent) {
    saveRow<CommunicationWay>({{"code", Value("1")}, {"typeway", Value("email")}, {"active", Value(1)}});
    saveRow<CommunicationWay>({{"code", Value("2")}, {"typeway", Value("sms")}, {"active", Value(1)}});
    const ns::Date stamp = ns::Date::fromTimeIntervalSince1970(1.6e9);
    const struct Case {
        bool consent;
        Value param;
        Value preferred;
        bool email;
        const char* ways;
    } cases[] = {
        {false, Value(), Value(), false, ""},
        {true, Value("P1"), Value("1"), true, "1"},
        {true, Value("P1"), Value("2,1"), true, "2,1"},
        {true, Value("P1"), Value("2"), false, "2"},
        {true, Value("P1"), Value(""), false, ""},
        {true, Value("P1"), Value(), false, ""},
        {true, Value("P1"), Value("NOCHECK"), false, "NOCHECK"},
        {true, Value(), Value("1"), true, "NOCHECK"},  // no communication parameter: the ways are not checked
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string code = "K" + std::to_string(++n);
        SCOPED_TRACE(code);
        if (c.consent) {
            auto consent = std::make_shared<CustomerTerm>();
            consent->initWithDefaultValues();
            consent->setCustomer(code);
            consent->setCommunication_param(c.param);
            consent->setCommunication_preferred(c.preferred);
            consent->setDbupddate(Value(stamp));
            consent->saveOnConnection(nullptr, false);
        }
        auto record = customer("MR");
        record->setCode(code);
        EXPECT_EQ(record->canSendEmail(), c.email);
        EXPECT_EQ(record->getCommunication_ways(), c.ways);
        EXPECT_EQ(record->getCustomerTerm() != nullptr, c.consent);
        if (c.consent) {
            EXPECT_EQ(record->last_customer_term_dbupddate(), Value(stamp));
        }
    }

    // A customer whose consent time is already known (from the server) does not read the consent again.
    auto known = customer("MR");
    known->setCode("K2");
    known->setLast_customer_term_dbupddate(Value(stamp));
    EXPECT_EQ(known->getCustomerTerm(), nullptr);
    EXPECT_FALSE(known->canSendEmail());
    // Ways that came with a server row are kept as they came.
    auto fromServer = Customer::getReportCustomerFromJSONStatement({"1[:]K3", "43[:]2"});
    EXPECT_EQ(fromServer->getCommunication_ways(), "2");
}

TEST_F(CustomerTextsTest, TheConsentTextIsComposedAgainAfterNewTranslations) {
    auto record = customer("MR");
    auto other = customer("MS");
    EXPECT_EQ(record->termsAndSignature(), nullptr);
    auto text = std::make_shared<ns::AttributedString>("Accepted the terms");
    record->setTermsAndSignature(text);
    other->setTermsAndSignature(std::make_shared<ns::AttributedString>("Signed"));
    EXPECT_EQ(record->termsAndSignature(), text);

    // Another notification changes nothing.
    ns::NotificationCenter::defaultCenter().post("SomethingElse");
    EXPECT_EQ(record->termsAndSignature(), text);

    ns::NotificationCenter::defaultCenter().post(CustomTranslationsAddedLanguageDictionaryNotif);
    EXPECT_EQ(record->termsAndSignature(), nullptr);
    EXPECT_EQ(other->termsAndSignature(), nullptr);

    // Composed again with the new texts, it stays until the next addition.
    auto again = std::make_shared<ns::AttributedString>("Accepted the terms (new)");
    record->setTermsAndSignature(again);
    EXPECT_EQ(record->termsAndSignature(), again);
    EXPECT_EQ(other->termsAndSignature(), nullptr);

    // A record entering the cache starts without it.
    record->clearCompanions();
    EXPECT_EQ(record->termsAndSignature(), nullptr);
}

TEST_F(CustomerTextsTest, ConsultationChoicesAreCountedOnce) {
    for (const char* sub : {"A1", "A2", "B1"})
        saveRow<CustCategoryTran>({{"customer", Value("C1")},
                                   {"cc_code", Value(std::string(1, sub[0]))},
                                   {"csc_code", Value(sub)},
                                   {"clubcategory", Value(sub[0] == 'A' ? "CC1" : "CC2")}});
    saveRow<CustCategoryTran>({{"customer", Value("C2")},
                               {"cc_code", Value("A")},
                               {"csc_code", Value("A1")},
                               {"clubcategory", Value("CC1")}});
    auto record = customer("MR");
    EXPECT_EQ(record->getCustomerCategoriesCount(), 3);
    // Kept on the record: a new choice is seen by a record read afterwards.
    saveRow<CustCategoryTran>({{"customer", Value("C1")},
                               {"cc_code", Value("B")},
                               {"csc_code", Value("B2")},
                               {"clubcategory", Value("CC2")}});
    EXPECT_EQ(record->getCustomerCategoriesCount(), 3);
    EXPECT_EQ(customer("MR")->getCustomerCategoriesCount(), 4);
    auto nobody = customer("MR");
    nobody->setCode("C9");
    EXPECT_EQ(nobody->getCustomerCategoriesCount(), 0);
}

TEST_F(CustomerTextsTest, PicturesAreTheOwnPhotoElseTheSkinsMaleOrFemalePicture) {
    addSkinResources();
    AppImageGroups::install();
    auto skinImage = [](const char* name) {
        auto image = UIImageSkin::imageNamed(name, AppImageGroups::kCustomer);
        EXPECT_NE(image, nullptr) << name;
        return image;
    };
    const struct Case {
        const char* title;
        bool forList;
        const char* picture;
    } cases[] = {
        {"MR", true, "maleListCustomerImage"},   {"MR", false, "maleDetailCustomerImage"},
        {"MS", true, "femaleListCustomerImage"}, {"MS", false, "femaleDetailCustomerImage"},
        {"DR", true, "femaleListCustomerImage"}, {"", false, "femaleDetailCustomerImage"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.title) + (c.forList ? " list" : " detail"));
        auto record = customer(c.title);
        EXPECT_EQ(record->getCustomerProfileImage(), nullptr);
        auto picture = record->getCustomerImageForList(c.forList);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->pixels(), skinImage(c.picture)->pixels());
    }
    // The list and the detail pictures differ, and so do the male and the female ones.
    EXPECT_NE(skinImage("maleListCustomerImage")->pixelWidth(), skinImage("maleDetailCustomerImage")->pixelWidth());
    EXPECT_NE(skinImage("maleListCustomerImage")->pixels(), skinImage("femaleListCustomerImage")->pixels());

    // The customer's own photo wins, in both sizes.
    auto photo = ui::Image::fromPixels(2, 2, 1, std::vector<std::uint32_t>(4, 0xFF336699u));
    ASSERT_TRUE(photo);
    ns::Error error;
    UIImageAdditions::savePhoto(*photo, "C1_profileImage", "Customers/C1/ProfileImage", Value("jpg"), &error);
    ASSERT_FALSE(error.isSet());
    auto saved = ui::Image::imageWithContentsOfFile(GlobalMethods::getApplicationLibraryPath().value() +
                                                    "/Customers/C1/ProfileImage/C1_profileImage.jpg");
    ASSERT_NE(saved, nullptr);
    auto record = customer("MR");
    auto own = record->getCustomerProfileImage();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->pixels(), saved->pixels());
    EXPECT_EQ(record->getCustomerImageForList(true)->pixels(), saved->pixels());
    EXPECT_EQ(record->getCustomerImageForList(false)->pixels(), saved->pixels());
    // Read once, then kept: the record answers the same photo after the file is gone; a record read afresh finds
    // none.
    const auto kept = record->profileImage();
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->pixels(), saved->pixels());
    ASSERT_TRUE(std::filesystem::remove(GlobalMethods::getApplicationLibraryPath().value() +
                                        "/Customers/C1/ProfileImage/C1_profileImage.jpg"));
    EXPECT_EQ(record->profileImage(), kept);
    EXPECT_EQ(customer("MR")->getCustomerProfileImage(), nullptr);
}

// The customer field rules that the records ask of the customer logic: the calling code of another country than the
// store's is shown before a number, and a customer's photo lives in the customer's own folder, whatever the code.
TEST_F(CustomerTextsTest, DialCodesAndThePhotoPathFollowTheCustomerFieldRules) {
    saveRow<Country>({{"code", Value("GR")}, {"descr", Value("Greece")}, {"alpha2", Value("GR")}});
    NEBOrmClass::uncacheAllModelsDictionary();
    const std::shared_ptr<CustomerLogicService> logic = AppNeighbours::customerLogic();
    const struct DialCase {
        const char* stored;
        const char* display;
        const char* plain;
        bool formatted;  // the store is in Greece
    } dialCases[] = {
        {"30|GR", "(+30) ", "+30", false}, {"357|CY", "(+357) ", "+357", true}, {"30|", "(+30) ", "+30", false},
        {"30", "", "", false},            {"", "", "", false},
    };
    for (const DialCase& c : dialCases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(CustomerModelMethods::getDialCodeWithFormatFromDialCode(c.stored), c.display);
        EXPECT_EQ(logic->getDialCodeWithFormatFromDialCode(c.stored), c.display);
        EXPECT_EQ(CustomerModelMethods::getDialCodeWithFormatFromDialCode(c.stored, false), c.plain);
        EXPECT_EQ(logic->shouldUseDialCodeFormatForDialCode(c.stored), c.formatted);
    }

    EXPECT_EQ(CustomerModelMethods::localAttachmentsDirectoryPathForCustomer("C1"), "Customers/C1/ProfileImage");
    EXPECT_EQ(logic->localDirectoryPathForCustomerProfileImage("C1"), "Customers/C1/ProfileImage/C1_profileImage.jpg");
    // A code that would name another folder than its own names no photo.
    for (const std::string& code :
         {std::string(), std::string("."), std::string(".."), std::string("../C1"), std::string("C1/../../x"),
          std::string("a/b"), std::string("a\\b"), std::string("a\0b", 3), std::string("/etc")}) {
        EXPECT_EQ(logic->localDirectoryPathForCustomerProfileImage(code), "") << code;
        EXPECT_EQ(CustomerModelMethods::localAttachmentsDirectoryPathForCustomer(code), "") << code;
        auto record = customer("MR");
        record->setCode(Value(code));
        EXPECT_EQ(record->getCustomerProfileImage(), nullptr) << code;
    }
    // Codes with dots and blanks are names like any other.
    EXPECT_EQ(logic->localDirectoryPathForCustomerProfileImage("C.1 x"),
              "Customers/C.1 x/ProfileImage/C.1 x_profileImage.jpg");
}

// A photo path that the customer logic builds from a code (which comes from the server or from typing) must stay
// inside the library folder: anything else names no photo.
class PhotoPathLogic : public CustomerLogicService {
public:
    std::string path;
    std::string localDirectoryPathForCustomerProfileImage(const std::string&) override { return path; }
};

TEST_F(CustomerTextsTest, APhotoPathOutsideTheLibraryNamesNoPhoto) {
    auto photo = ui::Image::fromPixels(1, 1, 1, std::vector<std::uint32_t>(1, 0xFF000000u));
    ASSERT_TRUE(photo);
    // A real file beside the library folder and one inside it.
    const std::string library = GlobalMethods::getApplicationLibraryPath().value();
    std::filesystem::create_directories(library + "/customerPhotos");
    for (const std::string& file : {library + "/../outside.png", library + "/customerPhotos/in.png"}) {
        std::ofstream out(file, std::ios::binary);
        ns::Data png = photo->pngRepresentation();
        out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }
    auto logic = std::make_shared<PhotoPathLogic>();
    AppNeighbours::setCustomerLogic(logic);
    const struct Case {
        std::string path;
        bool found;
    } cases[] = {
        {"customerPhotos/in.png", true},
        {"customerPhotos/./in.png", false},
        {"../outside.png", false},
        {"customerPhotos/../../outside.png", false},
        {library + "/customerPhotos/in.png", false},  // absolute
        {"customerPhotos//in.png", false},
        {"customerPhotos/", false},
        {"", false},
    };
    for (const Case& c : cases) {
        logic->path = c.path;
        EXPECT_EQ(customer("MR")->getCustomerProfileImage() != nullptr, c.found) << c.path;
    }
    auto nameless = customer("MR");
    nameless->setCode(Value());
    logic->path = "customerPhotos/in.png";
    EXPECT_EQ(nameless->getCustomerProfileImage(), nullptr);  // no code, no photo
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
