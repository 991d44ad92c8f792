// The customer field rules on a real database with the real consent, scenario, communication-way and customer
// records: whether a contact field may be shown and used, a customer's validity, the customer behind a record and
// its styled name, opening a contact action, and the profile photo's folder whatever the customer code.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "ConsentTestSupport.h"
#include "GeneralClasses/GlobalMethods.h"
#include "GeneralClasses/Translation.h"
#include "ReferenceRows.h"
#include "ns/AttributedString.h"
#include "records/At.h"
#include "records/Club.h"
#include "records/Country.h"
#include "records/CustParamRequiredColumn.h"
#include "records/CustParamScenario.h"
#include "records/CustParamView.h"
#include "records/CustomerCard.h"
#include "records/CustomerModelMethods.h"
#include "records/CustomerTerm.h"
#include "records/TableLabelCol.h"
#include "ui/Application.h"
#include "ui/Image.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace apptest;
using ns::Value;

namespace {

constexpr const char* kRuledClub = "RULED";  // a club whose scenario requires an e-mail, without consent terms
constexpr const char* kPlainClub = "PLAIN";  // neither scenario nor consent terms

ns::Date gmtDate(const std::string& text) {
    return GlobalFormatters::dbDateTimeGMTFormatter()->dateFromString(text).value();
}

class CustomerFieldRulesTest : public ConsentTest {
protected:
    void SetUp() override {
        ConsentTest::SetUp();
        clock->setNow(gmtDate("2026-03-01 12:00:00"));
        // Channels of every type.
        way("E", "email");
        way("M", "mail");
        way("P", "phones");
        way("T", "phone");
        way("MB", "mobile");
        way("S", "sms");
        way("O", "other");
        // GOLD asks for consent to terms TP (every store of Greece); RULED requires an e-mail.
        saveRow<TermParam>({{"code", Value("TP")}, {"descr", Value("Terms")}, {"req_status", Value(1)}});
        perStore("TP", kCountry, "*", kClub);
        saveRow<Club>({{"code", Value(kClub)}, {"descr", Value("Gold")}});
        saveRow<Club>({{"code", Value(kRuledClub)}, {"descr", Value("Ruled")}, {"cust_param_scenario", Value("SC")}});
        saveRow<Club>({{"code", Value(kPlainClub)}, {"descr", Value("Plain")}});
        saveRow<CustParamScenario>({{"code", Value("SC")}, {"descr", Value("Scenario")}, {"check_required", Value(1)}});
        saveRow<CustParamRequiredColumn>({{"cust_param_scenario", Value("SC")},
                                          {"country", Value(kCountry)},
                                          {"source", Value("Customer")},
                                          {"logictype", Value("[email]")}});
        saveRow<CustParamView>(
            {{"cust_param_scenario", Value("SC")}, {"field", Value("mobile")}, {"check_scenario", Value(1)}});
        saveRow<CustParamView>(
            {{"cust_param_scenario", Value("SC")}, {"field", Value("email")}, {"check_scenario", Value(0)}});
        NEBOrmClass::uncacheAllModelsDictionary();
    }
    void TearDown() override {
        ui::Application& application = ui::Application::sharedApplication();
        application.setCanOpenURLHandler({});
        application.setOpenURLHandler({});
        application.clearOpenedURLs();
        ConsentTest::TearDown();
    }

    // The customer's consent record.
    static std::shared_ptr<CustomerTerm> consent(int accepted, const std::string& param = "TP",
                                                 const std::string& termStore = "*",
                                                 const std::optional<std::string>& expires = std::nullopt) {
        auto term = std::make_shared<CustomerTerm>();
        term->setCustomer("C1");
        term->setTerm_param(param);
        term->setTerm_store(termStore);
        term->setAccepted_term(accepted);
        if (expires) term->setExpiredate(gmtDate(*expires));
        return term;
    }
};

// The channels the consent prefers decide which contact fields show, and which actions they serve.
TEST_F(CustomerFieldRulesTest, ContactFieldsFollowThePreferredChannels) {
    const struct Case {
        const char* field;
        const char* preferred;
        const char* action;
        bool allowed;
    } cases[] = {
        {"email", "NOCHECK", "", true}, {"fname", "NOCHECK", "sms", true}, {"fname", "", "", false},
        {"email", "", "", false},  // nothing preferred: nothing at all
        {"fname", "E", "", true},       {"occupation", "X", "", true},     {"email", "E", "", true},
        {"email", "E", "email", true},  {"email", "E", "tel", false},      {"mobile", "E", "", false},
        {"address", "M", "", true},     {"fullAddress", "M", "", true},    {"fullAddress", "E", "", false},
        {"phone1", "P", "", true},      {"mobile", "P", "tel", true},      {"mobile", "P", "sms", false},
        {"phone1", "T", "tel", true},   {"mobile", "MB", "tel", true},     {"mobile", "S", "sms", true},
        {"mobile", "S", "tel", false},  {"email", "O", "", false},         {"email", "O,E", "email", true},
        {"email", "X", "", false},  // a code without a channel
        {"phone1", "S,M", "", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CustomerModelMethods::isAllowedCommunicationWay(c.field, c.preferred, c.action), c.allowed)
            << c.field << " with '" << c.preferred << "' for '" << c.action << "'";
    }
    // A customer's own preferred channels; a customer without consent allows no contact field.
    auto customer = customerOf();
    customer->setCommunication_ways("E");
    EXPECT_TRUE(CustomerModelMethods::isAllowedCommunicationWay("email", customer));
    EXPECT_FALSE(CustomerModelMethods::isAllowedCommunicationWay("mobile", customer, "sms"));
    EXPECT_FALSE(CustomerModelMethods::isAllowedCommunicationWay("email", customerOf()));
    EXPECT_FALSE(CustomerModelMethods::isAllowedCommunicationWay("email", std::shared_ptr<Customer>()));
}

// validate_info from the consent verdict and the club's required data, evaluated twice: a change, then none.
TEST_F(CustomerFieldRulesTest, ValidityJoinsTheConsentAndTheRequiredData) {
    const struct Case {
        const char* name;
        const char* club;
        const char* store;
        std::shared_ptr<CustomerTerm> term;
        const char* email;
        std::optional<std::string> rule;  // nullopt: the customer's own
        std::int64_t state;
        std::optional<std::int64_t> verdict;
    } cases[] = {
        {"no scenario, no consent terms", kPlainClub, kStore, nullptr, "", std::nullopt, 1, std::nullopt},
        {"consent required but missing", kClub, kStore, nullptr, "", std::nullopt, -1, -1},
        {"consent accepted", kClub, kStore, consent(1), "", std::nullopt, 1, 1},
        {"consent refused", kClub, kStore, consent(-1), "", std::nullopt, -1, -1},
        {"consent of other terms", kClub, kStore, consent(1, "TP_OLD"), "", std::nullopt, -1, -1},
        {"consent expired", kClub, kStore, consent(1, "TP", "*", "2026-02-01 00:00:00"), "", std::nullopt, -1, -1},
        {"consent not yet expired", kClub, kStore, consent(1, "TP", "*", "2026-04-01 00:00:00"), "", std::nullopt, 1,
         1},
        {"consent under another terms store", kClub, kStore, consent(-1, "TP", "S2"), "", std::nullopt, 1,
         std::nullopt},
        {"created in another country", kClub, "S9", consent(-1), "", std::nullopt, 1, std::nullopt},
        {"required e-mail missing", kRuledClub, kStore, nullptr, "", std::nullopt, 0, std::nullopt},
        {"required e-mail there", kRuledClub, kStore, nullptr, "a@b.gr", std::nullopt, 1, std::nullopt},
        {"both not in order", kClub, kStore, consent(-1), "", std::string("[email]"), -2, -1},
        {"an empty rule judges the consent only", kRuledClub, kStore, nullptr, "", std::string(""), 1, std::nullopt},
        {"an empty rule, consent missing", kClub, kStore, nullptr, "", std::string(""), -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto customer = customerOf(c.club, c.store);
        customer->setCustomerTerm(c.term);
        if (*c.email) customer->setEmail(Value(std::string(c.email)));
        EXPECT_EQ(CustomerModelMethods::checkAndGetCustomerTermValidateInfoForCustomer(customer), c.verdict);
        EXPECT_TRUE(CustomerModelMethods::checkAndApplyValidateInfoForCustomer(customer, {}, c.rule));
        EXPECT_EQ(customer->validate_info(), Value(c.state));
        EXPECT_FALSE(CustomerModelMethods::checkAndApplyValidateInfoForCustomer(customer, {}, c.rule));
        EXPECT_EQ(CustomerModelMethods::shouldShowValidateInfoAlertForCustomer(customer), c.state != 1);
    }
    EXPECT_FALSE(CustomerModelMethods::checkAndApplyValidateInfoForCustomer(nullptr));
    EXPECT_EQ(CustomerModelMethods::getCustParamRequiredLogicTypeForCustomer(customerOf(kRuledClub)), "[email]");
    EXPECT_EQ(CustomerModelMethods::getCustParamRequiredLogicTypeForCustomer(customerOf(kPlainClub)), std::nullopt);

    // Never evaluated: not shown as invalid. Stored as valid, yet its consent expired since: shown as invalid.
    auto stale = customerOf();
    stale->setCustomerTerm(consent(1, "TP", "*", "2026-04-01 00:00:00"));
    EXPECT_FALSE(CustomerModelMethods::shouldShowValidateInfoAlertForCustomer(stale));
    EXPECT_TRUE(CustomerModelMethods::checkAndApplyValidateInfoForCustomer(stale));
    EXPECT_FALSE(CustomerModelMethods::shouldShowValidateInfoAlertForCustomer(stale));
    clock->setNow(gmtDate("2026-05-01 12:00:00"));
    EXPECT_TRUE(CustomerModelMethods::shouldShowValidateInfoAlertForCustomer(stale));

    // The customer's first card counts with it: a card number rule met by the card.
    auto carded = customerOf(kPlainClub);
    auto card = std::make_shared<CustomerCard>();
    card->setCardnumber("123");
    carded->setCustomerCardsArray(Value(ns::Array{Value(card)}));
    EXPECT_TRUE(CustomerModelMethods::checkAndApplyValidateInfoForCustomer(carded, std::string("[cardnumber]")));
    EXPECT_EQ(carded->validate_info(), Value(1));
}

// The customer a record stands for, with the anonymous customer's hints, and its styled name.
TEST_F(CustomerFieldRulesTest, TheCustomerBehindARecord) {
    saveRow<Country>({{"code", Value("DE")}, {"descr", Value("Germany")}, {"nationality", Value("German")}});
    saveRow<Customer>({{"code", Value("C7")}, {"fname", Value("Anna")}, {"lname", Value("Lee")}});
    NEBOrmClass::uncacheAllModelsDictionary();
    auto translate = [](const char* key) { return AppNeighbours::sessionRecords()->translate(key); };
    auto record = [](const Value& customer, int tourist, int existing, const char* country) {
        auto at = std::make_shared<At>();
        at->setCustomer(customer);
        at->setIs_tourist(tourist);
        at->setExist_anonymous(existing);
        at->setCountry(Value(country));
        return at;
    };
    const struct Case {
        const char* name;
        std::shared_ptr<At> record;
        std::optional<std::string> code;  // nullopt: no customer
        std::string descr;
        std::string styled;
    } cases[] = {
        {"a stored customer", record(Value("C7"), 0, 0, ""), "C7", "Anna Lee", "Anna Lee"},
        {"an unknown code", record(Value("C404"), 0, 0, ""), "C404", "C404", ""},
        {"no code at all", record(Value(), 0, 0, ""), std::nullopt, "", ""},
        {"an empty code", record(Value(""), 0, 0, ""), "", "", ""},
        {"a tourist", record(Value(Customer::defCustomerCode()), 1, 1, "DE"), Customer::defCustomerCode(),
         translate("labelIsTourist") + " (German)", translate("labelIsTourist") + " German"},
        {"an existing anonymous customer", record(Value(Customer::defCustomerCode()), 0, 1, ""),
         Customer::defCustomerCode(), translate("buttonDefCustomer"), translate("buttonDefCustomer")},
        {"a new anonymous customer", record(Value(Customer::defCustomerCode()), 0, 0, ""), Customer::defCustomerCode(),
         translate("labelNewAnonymous"), translate("labelNewAnonymous")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto customer = CustomerModelMethods::getCustomerForModel(c.record);
        ASSERT_EQ(customer != nullptr, c.code.has_value());
        EXPECT_EQ(CustomerModelMethods::getCustomerAttributedDescrForModel(c.record)->string(), c.styled);
        if (!customer) {
            EXPECT_EQ(CustomerModelMethods::getCustomerDescrForModel(c.record), std::nullopt);
            continue;
        }
        EXPECT_EQ(customer->code(), Value(*c.code));
        EXPECT_EQ(CustomerModelMethods::getCustomerDescrForModel(c.record), c.descr);
    }
    // A customer is its own customer; no record has none.
    auto own = std::make_shared<Customer>();
    EXPECT_EQ(CustomerModelMethods::getCustomerForModel(own), own);
    EXPECT_EQ(CustomerModelMethods::getCustomerForModel(nullptr), nullptr);
    EXPECT_EQ(CustomerModelMethods::getCustomerAttributedDescrForModel(nullptr)->string(), "");

    // The hints change only the caller's copy: the cached anonymous customer keeps its own name and no city.
    auto tourist = CustomerModelMethods::getCustomerForModel(cases[4].record);
    ASSERT_EQ(tourist->fname(), Value("labelIsTourist"));
    auto cached = Customer::cachedCustomer(Customer::defCustomerCode());
    ASSERT_NE(cached, nullptr);
    EXPECT_EQ(cached->fname(), Customer::getDefCustomer()->fname());
    EXPECT_TRUE(cached->city().isNull());
}

// A contact action opens only a value that is not masked, for a field the scenario does not hide and the consent
// allows with the action, and only when something on the device can open the address.
TEST_F(CustomerFieldRulesTest, AContactActionOpensOnlyWhatMayBeUsed) {
    ui::Application& application = ui::Application::sharedApplication();
    application.clearOpenedURLs();
    application.setOpenURLHandler([](const std::string&) { return true; });
    bool canOpen = true;
    application.setCanOpenURLHandler([&](const std::string&) { return canOpen; });
    const struct Case {
        const char* action;
        const char* value;
        const char* column;
        const char* preferred;
        const char* scenario;
        const char* opened;  // nullptr: refused
    } cases[] = {
        {"mailto", "a@b.gr", "email", "E", "SC", "mailto:a@b.gr"},  // the scenario shows the e-mail
        {"tel", "(+30) 69 1234", "mobile", "P", "", "tel:+30691234"},
        {"tel", "(+30) 69 1234", "mobile", "P", "SC", nullptr},  // the scenario hides the mobile
        {"tel", "******1234", "mobile", "P", "", nullptr},       // masked
        {"sms", "691234", "mobile", "P", "", nullptr},           // phones do not take messages
        {"", "691234", "mobile", "NOCHECK", "", nullptr},
        {"tel", "", "mobile", "NOCHECK", "", nullptr},
        {"tel", "691234", "", "NOCHECK", "", nullptr},
    };
    for (const Case& c : cases) {
        application.clearOpenedURLs();
        const bool answer = CustomerModelMethods::shouldOpenUrlForCustomerActionString(c.action, c.value, c.column,
                                                                                       c.preferred, c.scenario);
        EXPECT_EQ(answer, c.opened != nullptr) << c.action << ":" << c.value << " " << c.column;
        EXPECT_EQ(application.openedURLs(), c.opened ? std::vector<std::string>{c.opened} : std::vector<std::string>{})
            << c.action << ":" << c.value;
    }
    // Nothing on the device opens the address: NO, and nothing is asked to open.
    canOpen = false;
    application.clearOpenedURLs();
    EXPECT_FALSE(CustomerModelMethods::shouldOpenUrlForCustomerActionString("mailto", "a@b.gr", "email", "E", ""));
    EXPECT_TRUE(application.openedURLs().empty());
}

// A customer code that would name another folder than the customer's own never takes the photo's save or delete
// out of the customers' photo folders.
TEST_F(CustomerFieldRulesTest, ThePhotoStaysInTheCustomersOwnFolder) {
    auto photo = ui::Image::fromPixels(2, 2, 1, std::vector<std::uint32_t>(4, 0xFF3366AAu));
    ASSERT_TRUE(photo);
    const std::filesystem::path library = GlobalMethods::getApplicationLibraryPath().value();

    CustomerModelMethods::saveProfileImageForCustomerCode("C1", photo);
    const std::filesystem::path own = library / "Customers/C1/ProfileImage/C1_profileImage.jpg";
    EXPECT_TRUE(std::filesystem::exists(own));
    EXPECT_TRUE(alerts->shown.empty());

    // Files where a code with "/" or ".." would lead a save or a delete that pastes the code into its path.
    const std::vector<std::filesystem::path> bystanders{library / "ProfileImage/.._profileImage.jpg",
                                                        library / "Customers/x/ProfileImage/x_profileImage.jpg",
                                                        library / "C1_profileImage.jpg"};
    for (const auto& file : bystanders) {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << "kept";
    }
    auto countFiles = [&] {
        std::size_t count = 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(library))
            if (entry.is_regular_file()) ++count;
        return count;
    };
    const std::size_t before = countFiles();
    for (const std::string code : {"..", "../x", "x/../..", "C1/..", "/tmp/x", "", "a\\b"}) {
        SCOPED_TRACE(code);
        alerts->shown.clear();
        CustomerModelMethods::saveProfileImageForCustomerCode(code, photo);
        ASSERT_EQ(alerts->shown.size(), 1u);
        EXPECT_EQ(alerts->shown[0].title, "alertTitleError");
        auto customer = customerOf();
        customer->setCode(Value(code));
        customer->setProfileImage(photo);
        CustomerModelMethods::removeProfilePhotoImageForCustomer(customer);
        EXPECT_EQ(customer->profileImage(), photo) << "a refused delete leaves the customer as it was";
    }
    EXPECT_EQ(countFiles(), before);
    for (const auto& file : bystanders) EXPECT_TRUE(std::filesystem::exists(file)) << file;

    // The customer's own photo goes, and with it the kept image; a second delete finds none and empties it too.
    auto customer = customerOf();
    customer->setProfileImage(photo);
    CustomerModelMethods::removeProfilePhotoImageForCustomer(customer);
    EXPECT_FALSE(std::filesystem::exists(own));
    customer->setProfileImage(photo);
    CustomerModelMethods::removeProfilePhotoImageForCustomer(customer);
    EXPECT_EQ(customer->profileImage(), nullptr);
}

// The field icons and the address-validation looks; the icon table is built once whichever thread asks first.
TEST_F(CustomerFieldRulesTest, FieldIconsAndAddressStates) {
    const struct Case {
        const char* field;
        std::optional<std::string> icon;
        std::optional<std::int64_t> group;
    } cases[] = {
        {"fullAddress", "addressImageView", 90}, {"address", "addressImageView", 90}, {"fname2", "fnameImageView", 90},
        {"lname2", "lnameImageView", 90},        {"notes", "notesButton", 1},         {"cardnumber", std::nullopt, 90},
        {"freedate3", "freeDate3ImageView", 90}, {"", std::nullopt, std::nullopt},    {"nosuchfield", std::nullopt, 90},
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([] { (void)CustomerModelMethods::getImageNameForFieldIdentifier("zip"); });
    for (auto& thread : threads) thread.join();
    for (const Case& c : cases) {
        EXPECT_EQ(CustomerModelMethods::getImageNameForFieldIdentifier(c.field), c.icon) << c.field;
        EXPECT_EQ(CustomerModelMethods::getImageBundleForFieldIdentifier(c.field), c.group) << c.field;
    }
    EXPECT_EQ(CustomerModelMethods::getTranslationForCustomerField("cardnumber"), "labelCardNumber");
    EXPECT_EQ(CustomerModelMethods::getImageForFieldIdentifier(""), nullptr);
    EXPECT_EQ(CustomerModelMethods::validateAddressImagesArray(),
              (std::vector<std::string>{"addressValidationFalse", "addressValidationTrue", "addressValidationFalse",
                                        "addressValidationUser"}));
    EXPECT_EQ(
        CustomerModelMethods::validateAddressColorsArray(),
        (std::vector<std::string>{"inverted", "editAddressValidBackgroundColor", "editAddressNotValidBackgroundColor",
                                  "editAddressValidFromUserBackgroundColor"}));
}

// A field's caption key is kept for speed, but only as long as the labels and translations it was chosen from: once
// the record caches are emptied (the first synchronisation brought the store's own labels, a new working day), the
// next caption asks again, or a label that arrived meanwhile would never show and a key chosen before the
// translations came would stay on the screen until the program restarts.
TEST_F(CustomerFieldRulesTest, CaptionKeysAreChosenAgainOnceTheRecordCachesAreEmptied) {
    saveRow<Translation>({{"keyword", Value("labelFreestring1")}, {"en", Value("Extra field 1")}});
    NEBOrmClass::uncacheAllModelsDictionary();
    EXPECT_EQ(CustomerModelMethods::getTranslationForCustomerField("freestring1"), "labelFreestring1");
    // The store's own label arrives.
    saveRow<TableLabelCol>({{"table_name", Value("customer")},
                            {"column_name", Value("freestring1")},
                            {"country", Value(kCountry)},
                            {"descr", Value("Loyalty tier")}});
    NEBOrmClass::uncacheAllModelsDictionary();
    EXPECT_EQ(CustomerModelMethods::getTranslationForCustomerField("freestring1"), "customer/freestring1");
}
}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
