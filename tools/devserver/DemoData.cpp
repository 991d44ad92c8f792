#include "DemoData.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>
#include <stdexcept>

#include "CentralDatabase.h"
#include "ChangeLog.h"
#include "DemoActivities.h"
#include "DemoAgenda.h"
#include "DemoCampaigns.h"
#include "DemoMiniCampaigns.h"
#include "DemoConsent.h"
#include "DemoDiscounts.h"
#include "DemoDocuments.h"
#include "DemoHistory.h"
#include "DemoLoyalty.h"
#include "DemoNotifications.h"
#include "DemoPriceLists.h"
#include "DemoPurchases.h"
#include "DemoRecommendations.h"
#include "DemoReports.h"
#include "DemoRows.h"
#include "DemoShifts.h"
#include "DemoRepeatedCampaigns.h"
#include "DemoToDos.h"
#include "DeviceRefreshProcedures.h"
#include "VersionScripts.h"
#include "ns/Value.h"

namespace devserver {

namespace {

using demo::cell;
using demo::kContentUpdated;
using demo::padded;
using demo::Rows;
using demo::Sequence;

// Every date of the content is fixed, so that two machines (or two days) make the same rows. The dates are in the
// devices' date format, which their records read; only the change stamp (kContentUpdated) keeps the server's
// milliseconds.
constexpr const char* kRightsFrom = "2020-01-01 00:00:00";
constexpr const char* kRightsTo = "2099-12-31 23:59:59";
constexpr const char* kPricesFrom = "2026-01-01 00:00:00";
constexpr const char* kPricesTo = "2099-12-31 23:59:59";
constexpr const char* kExpired = "2021-06-30 00:00:00";
constexpr const char* kHomeCountry = "GR";
constexpr const char* kCurrency = "EUR";
constexpr const char* kPricelistPolicy = "PL01";
constexpr const char* kOfferPolicy = "PL02";
// The customer sales' price list: the item's retail price (its price2, the same as its list price).
constexpr int kRetailPricelist = 2;
constexpr const char* kPinPolicy = "PIN4";
constexpr std::uint64_t kContentSeed = 0x5EED0DE30DA7A5ULL;
constexpr int kCustomers = 320;
// Customers who registered in the online shop: no store's device holds them until one downloads them from a search.
constexpr int kOnlineCustomers = 40;
// The customer whose birthday the service moves to the day it starts.
constexpr const char* kBirthdayCustomer = "C00007";

struct DemoStore {
    const char* code;
    const char* descr;
    const char* address;
    const char* city;
    const char* district;
    const char* language;
    int check;
    const char* editLanguages;  // the languages the customer form offers (nullptr: the store's own)
};

// One store of each user check, and a second password store; the first two offer their customer form in Greek
// and English.
constexpr std::array<DemoStore, 4> kStores{{
    {"ST01", "Harbour Street Store", "12 Harbour Street", "Piraeus", "Attica", "en", 1, "el,en"},
    {"ST02", "Κατάστημα Πλατείας", "Πλατεία Ελιάς 4", "Θεσσαλονίκη", "Κεντρική Μακεδονία", "el", 2, "el,en"},
    {"ST03", "Garden Arcade Store", "5 Garden Arcade", "Patras", "Western Greece", "en", 0, nullptr},
    {"ST04", "Κατάστημα Λεμονιάς", "Οδός Λεμονιάς 27", "Ηράκλειο", "Κρήτη", "el", 1, nullptr},
}};

// Where each store stands (latitude, longitude as the store table keeps them): the customer address form's map
// starts there when a customer has no coordinates yet.
constexpr std::array<std::pair<const char*, const char*>, kStores.size()> kStoreCoordinates{{
    {"37.942000", "23.646500"},
    {"40.632000", "22.941000"},
    {"38.246600", "21.734600"},
    {"35.338700", "25.144200"},
}};

struct DemoUser {
    const char* code;
    const char* descr;
    const char* password;
    int type;  // 1 and 3 are the full edition's users
    int isadmin;
    const char* department;
    const char* language;
    const char* pinPolicy;  // nullptr: none
    bool expired;
    std::array<const char*, 2> stores;  // nullptr: none
};

constexpr std::array<DemoUser, 5> kUsers{{
    {"anna", "Anna Carter", "anna1234", 1, 0, "D01", "en", nullptr, false, {"ST01", "ST03"}},
    {"eleni", "Ελένη Δημητρίου", "eleni1234", 3, 0, "D02", "el", kPinPolicy, false, {"ST02", nullptr}},
    {"nikos", "Νίκος Αλεξίου", "nikos1234", 1, 0, "D01", "el", nullptr, false, {"ST02", nullptr}},
    {"mark", "Mark Ellis", "mark1234", 3, 1, "D03", "en", nullptr, false, {"ST04", nullptr}},
    {"olga", "Olga Hayes", "olga1234", 1, 0, "D01", "en", nullptr, true, {"ST01", nullptr}},
}};

struct DemoClub {
    const char* code;
    const char* descr;
    int sort;
    const char* scenario;  // the club's customer-field scenario
};
constexpr std::array<DemoClub, 2> kClubs{{{"CL01", "Friends Club", 1, "SC01"}, {"CL02", "Λέσχη Φίλων", 2, "SC02"}}};
// A third club of the users, without demo members or points: its scenario checks its required fields, and a new
// customer there needs a consultation as well (its consultation set is the activities' part of the demo).
constexpr DemoClub kStudioDemoClub{"CL03", "Beauty Studio", 3, "SC03"};

// The colours of customer groups ("r|g|b" texts): the first dimension by value, the second by habit. Each tag's label
// colour holds at least 4.5:1 against its background, as every screen is audited for.
struct DemoGroupColor {
    const char* code;
    const char* descr;
    const char* rgb;
    const char* label;
    int sort;
    const char* rgbLabel;
};
constexpr std::array<DemoGroupColor, 3> kGroupColors{{
    {"GOLD", "Gold customers", "212|175|55", "Gold", 1, "40|30|0"},
    {"SILVER", "Silver customers", "170|176|184", "Silver", 2, "30|30|30"},
    {"NEW", "New customers", "34|112|68", "New", 3, "255|255|255"},
}};
constexpr std::array<DemoGroupColor, 3> kGroupColors2{{
    {"ONLINE", "Shops online too", "52|101|164", "Online", 1, "255|255|255"},
    {"SEASON", "Buys at the sales", "184|74|0", "Sales", 2, "255|255|255"},
    {"GIFT", "Buys gifts", "153|50|204", "Gifts", 3, "255|255|255"},
}};

// The countries customers come from, with their calling codes and the lengths of their mobile and fixed-line
// numbers ("10", or the shortest and the longest joined by "-").
struct DemoCountry {
    const char* code;
    const char* descr;
    const char* currency;
    const char* alpha3;
    const char* nationality;
    const char* phoneCode;
    const char* mobileFormat;
    const char* phoneFormat;
};
constexpr std::array<DemoCountry, 5> kCountries{{
    {"GR", "Greece", "EUR", "GRC", "Greek", "30", "10", "10"},
    {"CY", "Cyprus", "EUR", "CYP", "Cypriot", "357", "8", "8"},
    {"DE", "Germany", "EUR", "DEU", "German", "49", "10-11", "6-11"},
    {"GB", "United Kingdom", "GBP", "GBR", "British", "44", "10", "10"},
    {"IT", "Italy", "EUR", "ITA", "Italian", "39", "9-10", "6-11"},
}};

// The names of reference rows in Greek: the rows themselves carry the English name, which an interface in any other
// language shows (a Greek name in the English interface reads as a fault).
struct DemoGreekName {
    const char* code;
    const char* descr;
    const char* nationality;
};
constexpr std::array<DemoGreekName, 5> kCountriesInGreek{{
    {"GR", "Ελλάδα", "Ελληνική"},
    {"CY", "Κύπρος", "Κυπριακή"},
    {"DE", "Γερμανία", "Γερμανική"},
    {"GB", "Ηνωμένο Βασίλειο", "Βρετανική"},
    {"IT", "Ιταλία", "Ιταλική"},
}};
constexpr std::array<DemoGreekName, 4> kCommunicationWaysInGreek{{
    {"1", "E-mail", nullptr},
    {"2", "SMS", nullptr},
    {"3", "Τηλέφωνο", nullptr},
    {"4", "Ταχυδρομείο", nullptr},
}};

// The ways a customer agrees to be reached (each with the customer columns its type covers).
struct DemoCommunicationWay {
    const char* code;
    const char* descr;
    const char* typeway;
};
constexpr std::array<DemoCommunicationWay, 4> kCommunicationWays{{
    {"1", "E-mail", "email"},
    {"2", "SMS", "sms"},
    {"3", "Phone", "phones"},
    {"4", "Post", "mail"},
}};

// The address fields of the clubs' scenarios in the store's country, in edit and overview order (0: not shown).
struct DemoAddressField {
    const char* scenario;
    const char* field;
    int editSort;
    int overviewSort;
};
constexpr std::array<DemoAddressField, 17> kAddressFields{{
    {"SC01", "country", 1, 6},
    {"SC01", "area", 2, 5},
    {"SC01", "zip", 3, 4},
    {"SC01", "city", 4, 3},
    {"SC01", "address", 5, 1},
    {"SC01", "address_nr", 6, 2},
    {"SC01", "address_freetexts", 7, 0},
    {"SC01", "freetext1", 8, 0},
    {"SC01", "freetext2", 9, 0},
    {"SC01", "mobile", 10, 0},
    {"SC02", "address", 1, 1},
    {"SC02", "address_nr", 2, 2},
    {"SC02", "city", 3, 3},
    {"SC02", "zip", 4, 4},
    {"SC03", "address", 1, 1},
    {"SC03", "city", 2, 2},
    {"SC03", "zip", 3, 3},
}};

// The scenarios' edit forms: explicit positions of the first fields, fields hidden or masked, and what a customer
// must have for the club.
struct DemoFieldPosition {
    const char* scenario;
    const char* field;
    int editSort;
};
constexpr std::array<DemoFieldPosition, 9> kFieldPositions{{
    {"SC01", "fname", 1},
    {"SC01", "lname", 2},
    {"SC01", "mobile", 3},
    {"SC01", "email", 4},
    {"SC02", "lname", 1},
    {"SC02", "fname", 2},
    {"SC03", "fname", 1},
    {"SC03", "lname", 2},
    {"SC03", "email", 3},
}};
struct DemoFieldView {
    const char* scenario;
    const char* field;
    int editVisible;
    int overviewVisible;
    int masked;  // check_scenario: the value is masked
};
constexpr std::array<DemoFieldView, 6> kFieldViews{{
    {"SC01", "custgroup3", 0, 0, 0},
    {"SC01", "occupation", 0, 0, 0},
    {"SC01", "first_purchase", 0, 1, 0},
    {"SC01", "phone1", 1, 1, 1},
    {"SC02", "custgroup2", 0, 0, 0},
    {"SC02", "custgroup3", 0, 0, 0},
}};
struct DemoRequiredColumns {
    const char* scenario;
    const char* logictype;
};
constexpr std::array<DemoRequiredColumns, 3> kRequiredColumns{{
    {"SC01", "[fname] AND [lname] AND ([mobile] OR [email])"},
    {"SC02", "[lname] AND [address] AND [city]"},
    {"SC03", "[fname] AND [lname]"},
}};
constexpr const char* kUserClubs = "CL01,CL02,CL03";

struct Name {
    const char* text;
    bool female;
};
constexpr std::array<Name, 12> kLatinFirstNames{{{"Laura", true},
                                                 {"Daniel", false},
                                                 {"Clara", true},
                                                 {"Peter", false},
                                                 {"Julia", true},
                                                 {"Thomas", false},
                                                 {"Emma", true},
                                                 {"Victor", false},
                                                 {"Helen", true},
                                                 {"Oscar", false},
                                                 {"Irene", true},
                                                 {"Lucas", false}}};
constexpr std::array<const char*, 10> kLatinLastNames{"Brooks", "Foster", "Lane",   "Reed",   "Walsh",
                                                      "Grant",  "Hale",   "Porter", "Morgan", "Shaw"};
constexpr std::array<Name, 12> kGreekFirstNames{{{"Γιώργος", false},
                                                 {"Μαρία", true},
                                                 {"Κώστας", false},
                                                 {"Κατερίνα", true},
                                                 {"Δημήτρης", false},
                                                 {"Σοφία", true},
                                                 {"Γιάννης", false},
                                                 {"Αναστασία", true},
                                                 {"Παναγιώτης", false},
                                                 {"Ειρήνη", true},
                                                 {"Στέφανος", false},
                                                 {"Χριστίνα", true}}};
// Surnames with their female form.
constexpr std::array<std::array<const char*, 2>, 10> kGreekLastNames{{{"Παπαδόπουλος", "Παπαδοπούλου"},
                                                                      {"Γεωργίου", "Γεωργίου"},
                                                                      {"Νικολάου", "Νικολάου"},
                                                                      {"Μιχαηλίδης", "Μιχαηλίδου"},
                                                                      {"Ιωάννου", "Ιωάννου"},
                                                                      {"Οικονόμου", "Οικονόμου"},
                                                                      {"Βασιλείου", "Βασιλείου"},
                                                                      {"Καραγιάννης", "Καραγιάννη"},
                                                                      {"Κωνσταντίνου", "Κωνσταντίνου"},
                                                                      {"Αντωνίου", "Αντωνίου"}}};
constexpr std::array<const char*, 6> kGreekCities{"Αθήνα", "Θεσσαλονίκη", "Πάτρα", "Ηράκλειο", "Λάρισα", "Βόλος"};
constexpr std::array<const char*, 6> kGreekStreets{"Ακακιών",  "Λεμονιάς",    "Ελιάς",
                                                   "Πλατάνων", "Κυπαρισσιών", "Αμυγδαλιάς"};
constexpr std::array<const char*, 4> kLatinCities{"Piraeus", "Patras", "Kalamata", "Chania"};
constexpr std::array<const char*, 6> kLatinStreets{"Harbour Street", "Mill Lane",   "Orchard Road",
                                                   "Station Road",   "Vine Street", "Lantern Walk"};

struct Category {
    const char* code;
    const char* descr;
};
constexpr std::array<Category, 3> kCategories{{{"CLO", "Clothing"}, {"ACC", "Αξεσουάρ"}, {"HOM", "Home"}}};
constexpr std::array<Category, 3> kBrands{{{"BR01", "Brightline"}, {"BR02", "Καλλίστη"}, {"BR03", "Oakfield"}}};

struct Product {
    const char* name;
    int category;  // index into kCategories
    int cents;
    bool sized;  // comes in S, M and L
    bool greek;  // named in Greek (colours too)
};
constexpr std::array<Product, 16> kProducts{{
    {"Cotton T-shirt", 0, 1490, true, false},
    {"Linen Shirt", 0, 3990, true, false},
    {"Wool Sweater", 0, 5490, true, false},
    {"Denim Jacket", 0, 6990, true, false},
    {"Βαμβακερό φόρεμα", 0, 4590, true, true},
    {"Λινό παντελόνι", 0, 3790, true, true},
    {"Canvas Tote Bag", 1, 1990, false, false},
    {"Leather Belt", 1, 2490, false, false},
    {"Knitted Scarf", 1, 1790, false, false},
    {"Ψάθινο καπέλο", 1, 2290, false, true},
    {"Δερμάτινο πορτοφόλι", 1, 3490, false, true},
    {"Ceramic Mug", 2, 890, false, false},
    {"Glass Vase", 2, 2790, false, false},
    {"Βαμβακερή πετσέτα", 2, 1290, false, true},
    {"Λινό τραπεζομάντιλο", 2, 3290, false, true},
    {"Κεραμικό μπολ", 2, 1190, false, true},
}};
// Colour names that Greek does not inflect, so they follow any noun.
constexpr std::array<std::array<const char*, 2>, 10> kColours{{{"Blue", "μπλε"},
                                                               {"Grey", "γκρι"},
                                                               {"Beige", "μπεζ"},
                                                               {"Pink", "ροζ"},
                                                               {"Purple", "μωβ"},
                                                               {"Khaki", "χακί"},
                                                               {"Brown", "καφέ"},
                                                               {"Orange", "πορτοκαλί"},
                                                               {"Lilac", "λιλά"},
                                                               {"Ecru", "εκρού"}}};
constexpr std::array<const char*, 3> kSizes{"S", "M", "L"};

// The modules a device fetches the tables from.
const std::vector<std::pair<std::string, std::string>> kModuleTables{
    {"log_agenda", "agd"},
    // The second store's to-dos and their categories (DemoToDos).
    {"log_agenda", "todo_categ"},
    {"log_agenda", "todo_categ_lang_descr"},
    {"log_agenda", "todo_tran"},
    // The repeated campaigns' calls and the campaigns' activities (DemoRepeatedCampaigns).
    {"log_agenda", "campaign_repeated_tran"},
    {"log_master", "campaign_activity"},
    {"log_at", "at"},
    // The stores' campaign transactions, their customers and criteria (DemoCampaigns).
    {"log_campaign", "campaign_tran_master"},
    {"log_campaign", "campaign_tran_detail"},
    {"log_campaign", "campaign_tran_critiria"},
    {"log_customer", "club_customer"},
    {"log_customer", "customer"},
    {"log_customer", "customer_card"},
    {"log_customer", "customer_loyal"},
    {"log_customer", "custgroupcolor2_customer"},
    {"log_customer", "custgroupcolor_customer"},
    {"log_customer", "customer_term"},
    {"log_customer", "customer_term_trace"},
    {"log_customer", "custcategory_tran"},
    {"log_customer", "customer_notes"},
    {"log_customer", "dt"},
    {"log_customer", "gt"},
    {"log_customer", "pt"},
    {"log_customer", "pt_sales"},
    {"log_customer", "pr_tran_master"},
    {"log_customer", "pr_tran_detail"},
    {"log_item", "brand"},
    {"log_item", "item"},
    {"log_item", "item_barcode"},
    {"log_item", "item_lang_descr"},
    {"log_item", "item_pricelist_data"},
    {"log_item", "item_pricelist_policy"},
    {"log_item", "itemcategory"},
    {"log_item", "itemtype"},
    // The personal-recommendation catalogue (DemoRecommendations).
    {"log_item", "pr_item"},
    {"log_item", "pr_item_lang_descr"},
    {"log_master", "freport"},
    {"log_master", "freport_category"},
    {"log_master", "freport_category_lang_descr"},
    {"log_master", "freport_criteria"},
    {"log_master", "freport_lang_descr"},
    {"log_master", "freport_layout"},
    {"log_master", "freport_layout_table_setup"},
    {"log_master", "freport_per_club"},
    {"log_master", "pr_categ"},
    {"log_master", "pr_categ_lang_descr"},
    {"log_master", "pr_collection"},
    {"log_master", "pr_collection_lang_descr"},
    {"log_master", "pr_group"},
    {"log_master", "pr_group_lang_descr"},
    {"log_master", "pr_group_per_club"},
    {"log_master", "pr_rel_per_item"},
    {"log_master", "action"},
    {"log_master", "action_event"},
    {"log_master", "action_event_lang_descr"},
    {"log_master", "action_event_per_club"},
    {"log_master", "action_group"},
    {"log_master", "action_group_lang_descr"},
    {"log_master", "action_group_per_action"},
    {"log_master", "action_group_per_club"},
    {"log_master", "action_lang_descr"},
    {"log_master", "action_per_activity"},
    {"log_master", "action_per_club"},
    {"log_master", "activity"},
    {"log_master", "activity_lang_descr"},
    {"log_master", "activity_status"},
    {"log_master", "activity_status_lang_descr"},
    {"log_master", "campaign"},
    {"log_master", "campaign_lang_descr"},
    {"log_master", "campaign_per_club"},
    {"log_master", "campaign_action_per_activity"},
    {"log_master", "campaign_action_group_per_action"},
    {"log_master", "campaign_status_label"},
    {"log_master", "campaign_status_label_lang_descr"},
    {"log_master", "campaign_criteria"},
    {"log_master", "campaign_criteria_lang_descr"},
    {"log_master", "club"},
    // The brands each club sells: the dashboard's offline figures of a club count only these.
    {"log_master", "club_per_brand"},
    {"log_master", "communication_param"},
    {"log_master", "communication_param_lang_descr"},
    {"log_master", "communication_param_rel_way"},
    {"log_master", "communication_way"},
    {"log_master", "communication_way_lang_descr"},
    {"log_master", "country"},
    {"log_master", "country_lang_descr"},
    {"log_master", "country_dial_code"},
    {"log_master", "cust_param_address"},
    {"log_master", "cust_param_required_column"},
    {"log_master", "cust_param_scenario"},
    {"log_master", "cust_param_sort"},
    {"log_master", "cust_param_view"},
    {"log_master", "custcategory"},
    {"log_master", "custcategory_lang_descr"},
    {"log_master", "custgroupcolor"},
    {"log_master", "custgroupcolor2"},
    {"log_master", "custrelcategory"},
    {"log_master", "custsubcategory"},
    {"log_master", "custsubcategory_lang_descr"},
    {"log_master", "department"},
    {"log_master", "disc_policy"},
    {"log_master", "disc_policy_data"},
    {"log_master", "disc_policy_scenario"},
    {"log_master", "depbrd"},
    {"log_master", "document"},
    {"log_master", "document_type"},
    {"log_master", "iuser"},
    {"log_master", "iuser_pin_policy"},
    {"log_master", "justification"},
    {"log_master", "justification_lang_descr"},
    {"log_master", "language"},
    {"log_master", "loyal"},
    {"log_master", "loyal_exchange_gift"},
    {"log_master", "loyalty_policy"},
    {"log_master", "loyalty_policy_data"},
    {"log_master", "loyalty_policy_scenario"},
    {"log_master", "store"},
    {"log_master", "storegroup"},
    {"log_master", "term"},
    {"log_master", "term_lang_descr"},
    {"log_master", "term_loyalty_policy"},
    {"log_master", "term_loyalty_policy_lang_descr"},
    {"log_master", "term_param"},
    {"log_master", "term_param_per_store"},
    {"log_master", "term_policy"},
    {"log_master", "term_policy_lang_descr"},
    {"log_master", "term_summary_info"},
    {"log_master", "term_summary_info_lang_descr"},
    {"log_master", "term_variable"},
    {"log_master", "term_variable_lang_descr"},
    {"log_master", "title"},
    {"log_master", "userstore"},
    {"log_master", "vatcat"},
    // Stock is per store: the first store of a device and every later one bring it.
    {"log_master_store", "item_balance_inventory"},
    {"log_update_store", "item_balance_inventory"},
    // The store documents: types' view policies and transformations, batches, pre-orders, and monthly sales per store.
    {"log_master", "document_view_policy"},
    {"log_master", "document_transformation"},
    {"log_master", "preorderdt"},
    {"log_master", "preorderpt"},
    {"log_item", "item_batch_number"},
    {"log_master_store", "item_balance_sales"},
    {"log_update_store", "item_balance_sales"},
    // The users' planned shifts and their categories (DemoShifts).
    {"log_other", "attendance_shift"},
    {"log_other", "attendance_shift_category"},
    {"log_other", "attendance_shift_category_lang_descr"},
    // The stores' own price lists: the module the price list refreshes (DemoPriceLists).
    {"log_other", "item_pricelist_collection"},
    // The head office's notifications: every device receives them (DemoNotifications).
    {"log_notif", "notification"},
};

ns::Value money(int cents) { return ns::Value(cents / 100.0); }

// "2025-MM-DD HH:mm:00" from the generator: a date in the year before the content's update date, in the devices'
// date format (their records read no fraction of a second in such a column).
std::string dateIn2025(Sequence& sequence) {
    return "2025-" + padded(1 + sequence.below(12), 2) + "-" + padded(1 + sequence.below(28), 2) + " " +
           padded(9 + sequence.below(10), 2) + ":" + padded(sequence.below(60), 2) + ":00";
}

void addReferenceData(CentralDatabase& database) {
    Rows countries(database, "country", {"code", "descr", "currency", "is_lang", "alpha2", "alpha3", "nationality"});
    Rows dialCodes(database, "country_dial_code", {"phone_code", "alpha2", "mobile_format", "phone_format"});
    for (const DemoCountry& c : kCountries) {
        countries.add({cell(c.code), cell(c.descr), cell(c.currency), cell(c.code == std::string(kHomeCountry) ? 1 : 0),
                       cell(c.code), cell(c.alpha3), cell(c.nationality)});
        dialCodes.add({cell(c.phoneCode), cell(c.code), cell(c.mobileFormat), cell(c.phoneFormat)});
    }
    Rows countryNames(database, "country_lang_descr", {"code", "language", "descr", "nationality"});
    for (const DemoGreekName& n : kCountriesInGreek)
        countryNames.add({cell(n.code), cell("el"), cell(n.descr), cell(n.nationality)});
    // The titles of the stores' country (gender 1 a woman's, 2 a man's); a new customer starts with the default one.
    Rows titles(database, "title", {"code", "country", "descr", "gendre", "def_title"});
    titles.add({cell("1"), cell(kHomeCountry), cell("Ms"), cell(1), cell(1)});
    titles.add({cell("2"), cell(kHomeCountry), cell("Mr"), cell(2), cell(0)});
    titles.add({cell("3"), cell(kHomeCountry), cell("Mrs"), cell(1), cell(0)});
    Rows ways(database, "communication_way", {"code", "descr", "typeway", "active"});
    for (const DemoCommunicationWay& w : kCommunicationWays)
        ways.add({cell(w.code), cell(w.descr), cell(w.typeway), cell(1)});
    Rows wayNames(database, "communication_way_lang_descr", {"code", "language", "descr"});
    for (const DemoGreekName& n : kCommunicationWaysInGreek) wayNames.add({cell(n.code), cell("el"), cell(n.descr)});
    Rows languages(database, "language", {"code", "descr", "native_descr"});
    languages.add({cell("el"), cell("Greek"), cell("Ελληνικά")});
    languages.add({cell("en"), cell("English"), cell("English")});
    Rows vat(database, "vatcat", {"itemvat", "storevat", "pcnt"});
    vat.add({cell(1), cell(1), ns::Value(24.0)});
    vat.add({cell(2), cell(1), ns::Value(13.0)});
    Rows(database, "storegroup", {"code", "descr"}).add({cell("SG01"), cell("Demo stores")});
    // The two colour dimensions of customer groups: value band and shopping habit.
    Rows colors(database, "custgroupcolor", {"code", "descr", "rgb", "label", "sort", "rgb_label"});
    for (const DemoGroupColor& c : kGroupColors)
        colors.add({cell(c.code), cell(c.descr), cell(c.rgb), cell(c.label), cell(c.sort), cell(c.rgbLabel)});
    Rows colors2(database, "custgroupcolor2", {"code", "descr", "rgb", "label", "sort", "rgb_label"});
    for (const DemoGroupColor& c : kGroupColors2)
        colors2.add({cell(c.code), cell(c.descr), cell(c.rgb), cell(c.label), cell(c.sort), cell(c.rgbLabel)});
    Rows departments(database, "department", {"code", "descr", "tmpl"});
    departments.add({cell("D01"), cell("Sales floor"), ns::Value::null()});
    departments.add({cell("D02"), cell("Checkout"), ns::Value::null()});
    departments.add({cell("D03"), cell("Store management"), ns::Value::null()});

    Rows pin(database, "iuser_pin_policy",
             {"code", "descr", "type", "min_alphanumeric", "allow_last_pin", "days_expired", "idle_time", "dbupddate"});
    // A four-digit PIN, kept for 90 days, asked again after five idle minutes.
    pin.add({cell(kPinPolicy), cell("Four-digit PIN"), cell(4), cell(0), cell(0), cell(90), cell(300),
             cell(kContentUpdated)});

    Rows stores(database, "store",
                {"code",
                 "descr",
                 "country",
                 "company",
                 "vatcat",
                 "address",
                 "city",
                 "district",
                 "active",
                 "storegroup",
                 "calc_loyal",
                 "dbupddate",
                 "pricelist",
                 "language",
                 "multi_club",
                 "item_pricelist_policy",
                 "req_pass_iuser",
                 "check_mobile",
                 "check_phone",
                 "disable_add_customer",
                 "use_lang_in_edit_customer",
                 "latitude",
                 "longitude"});
    for (std::size_t i = 0; i < kStores.size(); ++i) {
        const DemoStore& s = kStores[i];
        stores.add({cell(s.code),
                    cell(s.descr),
                    cell(kHomeCountry),
                    cell("DEMO"),
                    cell(1),
                    cell(s.address),
                    cell(s.city),
                    cell(s.district),
                    cell(1),
                    cell("SG01"),
                    cell(1),
                    cell(kContentUpdated),
                    cell(1),
                    cell(s.language),
                    cell(1),
                    cell(kPricelistPolicy),
                    cell(s.check),
                    cell(0),
                    cell(0),
                    cell(0),
                    cell(s.editLanguages),
                    cell(kStoreCoordinates[i].first),
                    cell(kStoreCoordinates[i].second)});
    }

    Rows users(
        database, "iuser",
        {"code", "descr", "isadmin", "country", "clubs", "department", "password", "mobile", "email", "expiredate",
         "def_report", "type", "dbupddate", "language", "cashier", "salesman", "pin_policy", "autoid"});
    Rows rights(database, "userstore", {"iuser", "store", "fdateactive", "tdateactive", "dbupddate"});
    // Each user's number starts the codes of the customers that user creates.
    int autoid = 100;
    for (const DemoUser& u : kUsers) {
        users.add({cell(u.code), cell(u.descr), cell(u.isadmin), cell(kHomeCountry), cell(kUserClubs),
                   cell(u.department), cell(u.password), ns::Value::null(), cell(std::string(u.code) + "@example.com"),
                   u.expired ? cell(kExpired) : ns::Value::null(), cell(0), cell(u.type), cell(kContentUpdated),
                   cell(u.language), cell(1), cell(1), cell(u.pinPolicy), cell(++autoid)});
        for (const char* store : u.stores)
            if (store)
                rights.add({cell(u.code), cell(store), cell(kRightsFrom), cell(kRightsTo), cell(kContentUpdated)});
    }

    Rows scenarios(
        database, "cust_param_scenario",
        {"code", "descr", "only_login_store", "count_view_edit_first_section", "check_required", "send_email_pr"});
    // The first club's customers may be sent their recommendations by e-mail (those who consented to e-mail).
    scenarios.add({cell("SC01"), cell("Friends Club customers"), cell(0), cell(8), cell(1), cell(1)});
    scenarios.add({cell("SC02"), cell("Πελάτες λέσχης"), cell(0), cell(13), cell(0), cell(0)});
    scenarios.add({cell("SC03"), cell("Beauty Studio customers"), cell(0), cell(13), cell(1), cell(0)});
    Rows addressFields(database, "cust_param_address",
                       {"cust_param_scenario", "country", "field", "edit_sort", "overview_sort"});
    for (const DemoAddressField& f : kAddressFields)
        addressFields.add(
            {cell(f.scenario), cell(kHomeCountry), cell(f.field), cell(f.editSort), cell(f.overviewSort)});
    Rows positions(database, "cust_param_sort", {"cust_param_scenario", "field", "overview_sort", "edit_sort"});
    for (const DemoFieldPosition& f : kFieldPositions)
        positions.add({cell(f.scenario), cell(f.field), cell(0), cell(f.editSort)});
    Rows views(
        database, "cust_param_view",
        {"cust_param_scenario", "field", "overview_visible", "edit_visible", "check_scenario", "view_languages"});
    for (const DemoFieldView& f : kFieldViews)
        views.add(
            {cell(f.scenario), cell(f.field), cell(f.overviewVisible), cell(f.editVisible), cell(f.masked), cell("*")});
    Rows required(database, "cust_param_required_column", {"cust_param_scenario", "country", "source", "logictype"});
    for (const DemoRequiredColumns& r : kRequiredColumns)
        required.add({cell(r.scenario), cell(kHomeCountry), cell("Customer"), cell(r.logictype)});

    Rows clubs(database, "club",
               {"code", "descr", "active", "autocustcode", "is_download", "sort", "cust_param_scenario"});
    Rows schemes(database, "loyal",
                 {"club", "currency", "relcurrency", "ldays", "status", "webdata", "fdate", "tdate", "fdate_exchange",
                  "tdate_exchange", "calc_sign", "use_card"});
    for (const DemoClub& c : kClubs) {
        // The club's picture counts as fetched: there is none to fetch from the development service.
        // The clubs number their new customers themselves.
        clubs.add({cell(c.code), cell(c.descr), cell(1), cell(1), cell(1), cell(c.sort), cell(c.scenario)});
        // One point per euro, redeemable all the time.
        schemes.add({cell(c.code), cell(kCurrency), ns::Value(1.0), cell(365), cell(1), cell(0), cell(kRightsFrom),
                     cell(kRightsTo), cell(kRightsFrom), cell(kRightsTo), cell(1), cell(1)});
    }
    clubs.add({cell(kStudioDemoClub.code), cell(kStudioDemoClub.descr), cell(1), cell(1), cell(1),
               cell(kStudioDemoClub.sort), cell(kStudioDemoClub.scenario)});

    Rows kinds(database, "document_type", {"codeid", "descr", "calc_report_pricelist", "calc_report_vat"});
    kinds.add({cell(1), cell("Order"), cell(0), cell(0)});
    kinds.add({cell(3), cell("Retail sale or return"), cell(0), cell(0)});
    kinds.add({cell(10), cell("Gift card issue"), cell(0), cell(0)});
    kinds.add({cell(11), cell("Gift card"), cell(0), cell(0)});
    Rows documents(database, "document",
                   {"code", "descr", "type", "type_group", "pricelist", "isvat", "is_return", "imp_qty", "imp_val",
                    "exp_qty", "exp_val", "is_opposite", "default_qty", "merge_qty", "view_in_app", "cust_upd"});
    // Sale, return and customer order: the customer-sales group. They price on the retail list (2), on which the
    // store's discount percentages apply; list 1 would keep a line's discount amount whatever its percentage.
    documents.add({cell("RS"), cell("Απόδειξη λιανικής"), cell(3), cell(2), cell(kRetailPricelist), cell(1), cell(0),
                   cell(0), cell(0), cell(1), cell(1), cell(0), cell(1), cell(1), cell(3), cell("D")});
    documents.add({cell("RR"), cell("Retail return"), cell(3), cell(3), cell(kRetailPricelist), cell(1), cell(1),
                   cell(1), cell(1), cell(0), cell(0), cell(0), cell(1), cell(1), cell(3), cell("C")});
    documents.add({cell("CO"), cell("Customer order"), cell(1), cell(6), cell(kRetailPricelist), cell(1), cell(0),
                   cell(0), cell(0), cell(0), cell(0), cell(0), cell(1), cell(1), cell(3), ns::Value::null()});
}

void addItems(CentralDatabase& database, Sequence& sequence) {
    Rows categories(database, "itemcategory", {"code", "descr", "groups", "active"});
    for (const Category& c : kCategories) categories.add({cell(c.code), cell(c.descr), cell(1), cell(1)});
    Rows brands(database, "brand", {"code", "descr", "active"});
    for (const Category& b : kBrands) brands.add({cell(b.code), cell(b.descr), cell(1)});
    // The first club sells the first two brands, the second the last two: the brand shared shows in both.
    Rows clubBrands(database, "club_per_brand", {"club", "brand"});
    for (std::size_t b = 0; b < kBrands.size(); ++b) {
        if (b + 1 < kBrands.size()) clubBrands.add({cell(kClubs[0].code), cell(kBrands[b].code)});
        if (b > 0) clubBrands.add({cell(kClubs[1].code), cell(kBrands[b].code)});
    }
    Rows(database, "itemtype",
         {"code", "descr", "vapogr", "vorder", "vsales", "vsales2", "vsales3", "vinput", "voutput"})
        // Ordinary goods: neither samples (vsales2) nor protected (vsales3).
        .add({cell("GOODS"), cell("Merchandise"), cell(1), cell(1), cell(1), cell(0), cell(0), cell(1), cell(1)});
    Rows policies(database, "item_pricelist_policy", {"code", "descr"});
    policies.add({cell(kPricelistPolicy), cell("Regular prices")});
    policies.add({cell(kOfferPolicy), cell("Προσφορές εποχής")});

    Rows items(database, "item",
               {"code", "descr", "vatcat", "itemtype", "measure", "brand", "cat1", "currency", "price1", "price2",
                "insdate", "curdate", "active", "has_photo", "ordering", "dbupddate"});
    Rows prices(database, "item_pricelist_data",
                {"itempolicy", "item", "fdateactive", "tdateactive", "price1", "dbupddate"});
    Rows stock(database, "item_balance_inventory",
               {"item", "store", "qty_inventory", "imp_qty", "exp_qty", "dbupddate"});
    Rows barcodes(database, "item_barcode", {"item", "barcode", "dbupddate"});
    int number = 0;
    for (std::size_t p = 0; p < kProducts.size(); ++p) {
        const Product& product = kProducts[p];
        for (const auto& colour : kColours) {
            for (std::size_t size = 0; size < (product.sized ? kSizes.size() : 1); ++size) {
                const std::string code = "IT" + padded(++number, 4);
                std::string descr = std::string(product.name) + ", " + colour[product.greek ? 1 : 0];
                if (product.sized) descr += std::string(" ") + kSizes[size];
                const std::string added = dateIn2025(sequence);
                // Every item may be ordered from the supplier (ordering 1): stores order what they sell.
                items.add({cell(code), cell(descr), cell(product.category == 2 ? 2 : 1), cell("GOODS"), cell("PCS"),
                           cell(kBrands[p % kBrands.size()].code), cell(kCategories[product.category].code),
                           cell(kCurrency), money(product.cents), money(product.cents), cell(added), cell(added),
                           cell(1), cell(0), cell(1), cell(kContentUpdated)});
                // A thirteen-digit barcode per item, so that a scan or a typed barcode finds it.
                barcodes.add({cell(code), cell("520" + padded(number, 10)), cell(kContentUpdated)});
                prices.add({cell(kPricelistPolicy), cell(code), cell(kPricesFrom), cell(kPricesTo),
                            money(product.cents), cell(kContentUpdated)});
                // A fifth off every fourth item in the seasonal offers (rounded to the cent).
                if (number % 4 == 0)
                    prices.add({cell(kOfferPolicy), cell(code), cell(kPricesFrom), cell(kPricesTo),
                                money((product.cents * 8 + 5) / 10), cell(kContentUpdated)});
                for (const DemoStore& s : kStores)
                    stock.add(
                        {cell(code), cell(s.code), cell(sequence.below(40)), cell(0), cell(0), cell(kContentUpdated)});
            }
        }
    }
}

void addCustomers(CentralDatabase& database, Sequence& sequence) {
    Rows customers(database, "customer", {"code",       "fname",    "lname",      "country",          "address",
                                          "address_nr", "city",     "zip",        "mobile_dial_code", "mobile",
                                          "email",      "daybirth", "monthbirth", "yearbirth",        "active",
                                          "curdate",    "curuser",  "curstore",   "initialstore",     "dbupddate",
                                          "language",   "pda"});
    Rows memberships(database, "club_customer",
                     {"club", "customer", "active", "curdate", "curstore", "dbupddate", "iuser"});
    Rows cards(database, "customer_card",
               {"cardnumber", "active", "club", "customer", "curdate", "iuser", "curstore", "dbupddate"});
    Rows points(database, "customer_loyal",
                {"club", "customer", "loyal", "loyal_exchange", "upddate", "dbupddate", "local_data"});
    Rows groupColors(database, "custgroupcolor_customer", {"custgroupcolor", "club", "customer", "dbupddate"});
    Rows groupColors2(database, "custgroupcolor2_customer", {"custgroupcolor", "club", "customer", "dbupddate"});
    // The store customers first, then those of the online shop (no store: they stay on the server).
    for (int i = 1; i <= kCustomers + kOnlineCustomers; ++i) {
        const bool online = i > kCustomers;
        const std::string code = online ? "W" + padded(i - kCustomers, 5) : "C" + padded(i, 5);
        const bool greek = sequence.below(2) == 0;
        std::string first, last, city, street, email, language;
        if (greek) {
            const Name& name = kGreekFirstNames[sequence.below(kGreekFirstNames.size())];
            first = name.text;
            last = kGreekLastNames[sequence.below(kGreekLastNames.size())][name.female ? 1 : 0];
            city = kGreekCities[sequence.below(kGreekCities.size())];
            street = kGreekStreets[sequence.below(kGreekStreets.size())];
            email = "customer" + padded(i, 5) + "@example.com";
            language = "el";
        } else {
            first = kLatinFirstNames[sequence.below(kLatinFirstNames.size())].text;
            last = kLatinLastNames[sequence.below(kLatinLastNames.size())];
            city = kLatinCities[sequence.below(kLatinCities.size())];
            street = kLatinStreets[sequence.below(kLatinStreets.size())];
            email = first + "." + last + padded(i, 5) + "@example.com";
            for (char& c : email) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
            language = "en";
        }
        const DemoStore& store = kStores[sequence.below(kStores.size())];
        const char* user = store.check == 2 ? "eleni" : "anna";
        const std::string joined = dateIn2025(sequence);
        customers.add({cell(code), cell(first), cell(last), cell(kHomeCountry), cell(street),
                       cell(1 + sequence.below(120)), cell(city), cell(padded(10000 + sequence.below(80000), 5)),
                       cell("30|GR"), cell("6900" + padded(i, 6)), cell(email), cell(1 + sequence.below(28)),
                       cell(1 + sequence.below(12)), cell(1950 + sequence.below(55)), cell(1), cell(joined), cell(user),
                       online ? ns::Value::null() : cell(store.code), online ? ns::Value::null() : cell(store.code),
                       cell(kContentUpdated), cell(language),
                       // The device that registered the customer: a store's tablet, or the online shop.
                       online ? cell("WEBSHOP") : cell(std::string("TAB-") + store.code)});
        // Everyone is in the first club, every third customer in the second as well; two in three have a card.
        for (std::size_t c = 0; c < kClubs.size(); ++c) {
            if (c == 1 && i % 3 != 0) continue;
            const char* club = kClubs[c].code;
            memberships.add(
                {cell(club), cell(code), cell(1), cell(joined), cell(store.code), cell(kContentUpdated), cell(user)});
            points.add({cell(club), cell(code), cell(sequence.below(250) * 10), cell(0), cell(joined),
                        cell(kContentUpdated), cell(0)});
            // Group colours: most customers have a value band in each club, some a habit or two as well.
            if (i % 5 != 0)
                groupColors.add({cell(kGroupColors[(i + c) % kGroupColors.size()].code), cell(club), cell(code),
                                 cell(kContentUpdated)});
            if (i % 4 == 1 || i % 4 == 2)
                groupColors2.add({cell(kGroupColors2[i % kGroupColors2.size()].code), cell(club), cell(code),
                                  cell(kContentUpdated)});
            if (i % 8 == 1)
                groupColors2.add({cell(kGroupColors2[(i + 1) % kGroupColors2.size()].code), cell(club), cell(code),
                                  cell(kContentUpdated)});
        }
        if (i % 3 != 2)
            cards.add({cell("40000" + padded(i, 8)), cell(1), cell(kClubs[0].code), cell(code), cell(joined),
                       cell(user), cell(store.code), cell(kContentUpdated)});
    }
}

// The tables generate() fills, each once, in module-table order.
std::vector<std::string> demoTables() {
    std::vector<std::string> tables;
    for (const auto& [module, table] : kModuleTables)
        if (std::find(tables.begin(), tables.end(), table) == tables.end()) tables.push_back(table);
    return tables;
}

}  // namespace

bool DemoData::isPresent(CentralDatabase& database) {
    try {
        for (const DemoStore& s : kStores)
            if (database.query("SELECT 1 FROM store WHERE code = ?1", {cell(s.code)}).rows.empty()) return false;
        for (const DemoUser& u : kUsers)
            if (database.query("SELECT 1 FROM iuser WHERE code = ?1", {cell(u.code)}).rows.empty()) return false;
        return true;
    } catch (const SqlError&) {
        return false;  // no such table: no demo content either
    }
}

DemoData::Outcome DemoData::generate(CentralDatabase& database) {
    auto guard = database.lock();
    if (isPresent(database)) return Outcome::Kept;
    for (const auto& table : demoTables()) {
        if (!database.query("SELECT 1 FROM " + sqlIdentifier(table) + " LIMIT 1").rows.empty())
            throw std::runtime_error("The central database holds other rows in table " + table +
                                     ": demo data is only generated into an empty database");
    }
    database.transaction([&] {
        Sequence sequence(kContentSeed);
        addReferenceData(database);
        addItems(database, sequence);
        addCustomers(database, sequence);
        DemoPurchases::add(database);
        DemoDocuments::add(database);
        DemoActivities::add(database);
        DemoAgenda::add(database);
        DemoCampaigns::add(database);
        DemoMiniCampaigns::add(database);
        DemoToDos::add(database);
        DemoRepeatedCampaigns::add(database);
        DemoShifts::add(database);
        DemoConsent::add(database);
        DemoLoyalty::add(database);
        DemoPriceLists::add(database);
        DemoDiscounts::add(database);
        DemoHistory::add(database);
        DemoNotifications::add(database);
        DemoRecommendations::add(database);
        DemoReports::add(database);
        for (const auto& [module, table] : kModuleTables)
            database.query("INSERT OR IGNORE INTO server_module (module, tbname) VALUES (?1, ?2)",
                           {cell(module), cell(table)});
    });
    return Outcome::Generated;
}

void DemoData::celebrateBirthdayToday(CentralDatabase& database) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    auto guard = database.lock();
    database.query("UPDATE customer SET daybirth = ?1, monthbirth = ?2 WHERE code = ?3",
                   {cell(local.tm_mday), cell(local.tm_mon + 1), cell(kBirthdayCustomer)});
}

bool DemoData::prepareDatabase(const std::string& path, const std::string& scriptsDirectory, const std::string& company,
                               Outcome* outcome, ns::Error* error) {
    ns::Error openError;
    std::unique_ptr<CentralDatabase> database = CentralDatabase::open(path, &openError);
    if (!database) {
        ns::setError(error, ns::Error::withDescription(
                                "DemoData", 0, "Cannot open the central database " + path + ": " + openError.domain));
        return false;
    }
    try {
        ChangeLog::createServerTables(*database);
        ChangeLog::dropTriggers(*database);  // the demo rows are there from the start, not changes to send
        VersionScripts::applyPending(*database, scriptsDirectory, company);
        const Outcome done = generate(*database);
        // The demo balances hold the points of the demo documents: a later recalculation adds only what changes.
        DeviceRefreshProcedures::countLoyaltyOfAllDocuments(*database);
        celebrateBirthdayToday(*database);
        if (outcome) *outcome = done;
        return true;
    } catch (const std::exception& e) {
        ns::setError(error, ns::Error::withDescription("DemoData", 0, e.what()));
        return false;
    }
}

const std::vector<DemoLogin>& DemoData::logins() {
    static const std::vector<DemoLogin> list = [] {
        std::vector<DemoLogin> out;
        for (const DemoUser& u : kUsers) {
            if (u.expired) continue;
            for (const char* store : u.stores) {
                if (!store) continue;
                for (const DemoStore& s : kStores)
                    if (std::string(s.code) == store) out.push_back({u.code, u.password, store, s.check});
            }
        }
        return out;
    }();
    return list;
}

std::string DemoData::loginLine(const DemoLogin& login) {
    return "demo login: user=" + login.user + " password=" + login.password + " store=" + login.store +
           " check=" + std::to_string(login.check);
}

const std::vector<std::pair<std::string, std::string>>& DemoData::moduleTables() { return kModuleTables; }

}  // namespace devserver
