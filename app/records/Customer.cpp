#include "records/Customer.h"

#include <atomic>
#include <charconv>
#include <cstdlib>
#include <set>
#include <string_view>
#include <utility>

#include "Categories/NSDateAdditions.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/GlobalMethods.h"
#include "GeneralClasses/Globals.h"
#include "SetupClasses/SettingsBundle.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ns/AttributedString.h"
#include "ns/Clock.h"
#include "ns/FileManager.h"
#include "ns/NotificationCenter.h"
#include "ns/Strings.h"
#include "orm/NEBOrmSelectStatement.h"
#include "records/AppImageGroups.h"
#include "records/AppNeighbours.h"
#include "records/AppRecordCache.h"
#include "records/AppRecordQueries.h"
#include "records/Club.h"
#include "records/ClubCustomer.h"
#include "records/CommunicationWay.h"
#include "records/CustCategoryTran.h"
#include "records/CustGroup.h"
#include "records/CustGroupColorCustomer.h"
#include "records/CustomerCard.h"
#include "records/CustomerSignature.h"
#include "records/CustomerTablesDbupddate.h"
#include "records/CustomerTerm.h"
#include "records/Iuser.h"
#include "records/Language.h"
#include "records/Origin.h"
#include "records/RecordValues.h"
#include "records/Store.h"
#include "records/TableDefaultValuePerClub.h"
#include "records/TableLabelCol.h"
#include "records/Title.h"
#include "ui/Image.h"

namespace {

#define CUSTOMER_FIELD_NAME(name, setter, type) #name,
const std::vector<std::string>& modelOnlyFields() {
    static const std::vector<std::string> fields{CUSTOMER_MODEL_FIELDS(CUSTOMER_FIELD_NAME)};
    return fields;
}
#undef CUSTOMER_FIELD_NAME

constexpr const char* kColumnValueSeparator = "[:]";

// One field value of a server customer row read back as data. The service writes the characters that would meet the
// answer's own marks inside a value ("[" of "[;]" and "[:]", the quote that opens a literal, "(" of "(id") as
// "[5B]", "[27]" and "[28]"; those become the characters again, and everything else stays as it is.
std::string dataFromAnswerField(std::string_view field) {
    static constexpr std::pair<std::string_view, char> kEscapes[] = {{"[5B]", '['}, {"[27]", '\''}, {"[28]", '('}};
    std::string out;
    out.reserve(field.size());
    std::size_t i = 0;
    while (i < field.size()) {
        bool escaped = false;
        if (field[i] == '[') {
            for (const auto& [text, character] : kEscapes) {
                if (field.substr(i, text.size()) != text) continue;
                out += character;
                i += text.size();
                escaped = true;
                break;
            }
        }
        if (escaped) continue;
        out += field[i];
        ++i;
    }
    return out;
}

// The default customer's name keys that describe themselves.
bool isDefaultCustomerNameKey(const std::string& key) {
    return key == "buttonDefCustomer" || key == "labelNewAnonymous" || key == "labelIsTourist";
}

// A whole decimal number of the text, or nothing (server texts are outside input).
std::optional<ns::Value> numberFromText(const std::string& text) {
    std::string trimmed = ns::trimmingWhitespaceAndNewlines(text);
    if (trimmed.empty()) return std::nullopt;
    long long whole = 0;
    auto [end, ec] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), whole);
    if (ec == std::errc() && end == trimmed.data() + trimmed.size()) return ns::Value(whole);
    double real = 0;
    auto [endReal, ecReal] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), real);
    if (ecReal == std::errc() && endReal == trimmed.data() + trimmed.size()) return ns::Value(real);
    return std::nullopt;
}

const char* const kLastUpdateFields[] = {"last_clubcustomer_dbupddate",
                                         "last_custcategory_tran_dbupddate",
                                         "last_customerloyal_dbupddate",
                                         "last_customerloyalperstore_dbupddate",
                                         "last_customersignature_dbupddate",
                                         "last_customercard_dbupddate",
                                         "last_custgroupcolor_customer_dbupddate",
                                         "last_custgroupcolor2_customer_dbupddate",
                                         "last_customer_info_dbupddate",
                                         "last_customer_notes_dbupddate",
                                         "last_customer_pr_tran_master_dbupddate",
                                         "last_customer_term_dbupddate"};

}  // namespace

NEB_RECORD_DEFINE(Customer, [](NEBOrmClass& c) {
    c.setTable("customer")
        .setPrimaryKey({"code"})
        .setAutoIncremented(false)
        .setLogModelClass("CustomerLog")
        .setEnableOriginalRecord(true)
        .setNotNull({"code", "fname", "lname", "title", "country", "pda"})
        .setColumnsThatExistInModelButNotInDatabase(modelOnlyFields())
        .setColumnNamesThatShouldBeInDescription({"code", "lname", "fname", "upddate", "dbupddate"})
        .setLengthLimitForColumn(&Customer::lengthLimitForColumn);
})
NEB_RECORD_DEFINE(CustomerLog, [](NEBOrmClass& c) {
    c.setTable("customer_log")
        .setPrimaryKey({"log_id"})
        .setAutoIncremented(true)
        .setNotNull({})
        .setLogModelClass("")
        .setEnableOriginalRecord(false)
        .setLogDeleteInsertOnUpdate(true);
})

const char* Customer::defCustomerCode() { return "00001"; }

std::int64_t Customer::lengthLimitForColumn(std::string_view column) {
    static const std::map<std::string, std::int64_t, std::less<>> limits = [] {
        std::map<std::string, std::int64_t, std::less<>> m{
            {"code", 50},         {"fname", 100},     {"lname", 100},      {"country", 10},      {"address", 1000},
            {"address_nr", 10},   {"city", 100},      {"area", 100},       {"zip", 20},          {"phone1", 50},
            {"mobile", 50},       {"email", 100},     {"occupation", 100}, {"title", 10},        {"curuser", 50},
            {"upduser", 50},      {"curstore", 50},   {"updstore", 50},    {"pda", 100},         {"custgroup", 10},
            {"custgroup2", 10},   {"custgroup3", 10}, {"servuser", 50},    {"initialstore", 50}, {"updpda", 100},
            {"ref_customer", 50}, {"latitude", 50},   {"longitude", 50},   {"language", 10},     {"notes", 500}};
        for (const char* c :
             {"freetext1", "freetext2", "freetext3", "freetext4", "freestring1", "freestring2", "freestring3"})
            m[c] = 100;
        return m;
    }();
    auto found = limits.find(column);
    return found == limits.end() ? 0 : found->second;
}

// ---- Records from the database and the server --------------------------------------------------------------

std::shared_ptr<Customer> Customer::getDefCustomer() {
    auto customer = std::make_shared<Customer>();
    customer->setCode(defCustomerCode());
    customer->setFname(AppNeighbours::sessionRecords()->translate("buttonDefCustomer"));
    return customer;
}

std::shared_ptr<Customer> Customer::initWithCustomer(const std::string& code) {
    if (code.empty()) return std::make_shared<Customer>();
    if (code == defCustomerCode()) return getDefCustomer();
    auto customer = AppRecordQueries::loadByKey<Customer>([&](Customer& c) { c.setCode(code); });
    if (!customer) return nullptr;
    customer->setDataOriginType(textOf(customer->pda()).empty() ? 3 : 2);
    return customer;
}

std::shared_ptr<Customer> Customer::cachedCustomer(const std::string& code) {
    if (code.empty()) return nullptr;
    if (auto hit = std::static_pointer_cast<Customer>(AppRecordCache::cachedCopy(staticOrmClass(), code))) {
        hit->setDataOriginType(2);
        return hit;
    }
    return AppRecordCache::lookup<Customer>(code, [&]() -> std::shared_ptr<Customer> {
        std::shared_ptr<Customer> customer = initWithCustomer(code);
        if (!customer) return nullptr;
        customer->setDataOriginType(4);
        customer->clearCompanions();
        return customer;
    });
}

void Customer::uncacheCustomerForCodes(const std::vector<std::string>& codes) {
    AppRecordCache::remove(staticOrmClass(), codes);
}

std::map<std::string, std::shared_ptr<Customer>> Customer::fetchCustomerInArray(const std::vector<std::string>& codes) {
    std::map<std::string, std::shared_ptr<Customer>> answer;
    if (codes.empty()) return answer;
    ns::Array values(codes.begin(), codes.end());
    auto select = NEBOrmSelectStatement::initWithModel(&staticOrmClass());
    select->whereOperatorValue("customer.code", "IN", ns::Value(values));
    for (auto& customer : select->query<Customer>()) answer[textOf(customer->code())] = customer;
    return answer;
}

std::vector<std::string> Customer::fetchCustomerCodesThatDontExistsInArray(const std::vector<std::string>& codes) {
    std::map<std::string, std::shared_ptr<Customer>> stored = fetchCustomerInArray(codes);
    std::vector<std::string> missing;
    for (const std::string& code : codes)
        if (!stored.count(code)) missing.push_back(code);
    return missing;
}

std::shared_ptr<Customer> Customer::getCustomerObjectFromStringsArray(const std::vector<std::string>& strings) {
    if (strings.empty()) return nullptr;
    auto customer = std::make_shared<Customer>();
    customer->setCode(strings.front());
    return customer;
}

std::shared_ptr<Customer> Customer::getCustomerFromAddressString(const std::string& text) {
    auto customer = std::make_shared<Customer>();
    const NEBOrmClass& cls = staticOrmClass();
    for (const std::string& item : ns::componentsSeparatedBy(text, ",")) {
        std::size_t at = item.find(kColumnValueSeparator);
        if (at == std::string::npos) continue;
        std::string column = item.substr(0, at);
        std::string value = item.substr(at + 3);
        // Only text columns of the table: a value never lands in a number, date or model-only field.
        if (column.empty() || value.empty() || !cls.hasColumn(column) || cls.fieldTypeName(column) != "NSString")
            continue;
        customer->setValueForKey(ns::Value(value), column);
    }
    return customer;
}

const std::map<std::string, std::string>& Customer::customerModelPropertiesForWebServicesDictionary() {
    static const std::map<std::string, std::string> keys{{"1", "code"},
                                                         {"2", "fname"},
                                                         {"3", "lname"},
                                                         {"4", "mobile"},
                                                         {"5", "phone1"},
                                                         {"6", "address"},
                                                         {"7", "country"},
                                                         {"8", "area"},
                                                         {"9", "city"},
                                                         {"10", "zip"},
                                                         {"11", "email"},
                                                         {"12", "daybirth"},
                                                         {"13", "monthbirth"},
                                                         {"14", "curstore"},
                                                         {"15", "servuser"},
                                                         {"16", "mainCustgroupcolor"},
                                                         {"18", "mainClub"},
                                                         {"19", "loyal"},
                                                         {"20", "address_nr"},
                                                         {"21", "title"},
                                                         {"22", "validate_info"},
                                                         {"23", "mobile_dial_code"},
                                                         {"30", "dbupddate"},
                                                         {"31", "last_clubcustomer_dbupddate"},
                                                         {"32", "last_custcategory_tran_dbupddate"},
                                                         {"33", "last_customerloyal_dbupddate"},
                                                         {"34", "last_customersignature_dbupddate"},
                                                         {"35", "last_customercard_dbupddate"},
                                                         {"36", "last_custgroupcolor_customer_dbupddate"},
                                                         {"37", "last_custgroupcolor2_customer_dbupddate"},
                                                         {"38", "last_customer_info_dbupddate"},
                                                         {"39", "last_customer_notes_dbupddate"},
                                                         {"40", "last_customerloyalperstore_dbupddate"},
                                                         {"41", "last_customer_pr_tran_master_dbupddate"},
                                                         {"42", "last_customer_term_dbupddate"},
                                                         {"43", "communication_ways"}};
    return keys;
}

std::shared_ptr<Customer> Customer::getReportCustomerFromJSONStatement(const std::vector<std::string>& strings) {
    auto customer = std::make_shared<Customer>();
    for (const char* field : kLastUpdateFields)
        customer->setValueForKey(ns::Value(NSDateAdditions::safeDateFromDate(ns::Value())), field);
    customer->setLoyal(0);
    customer->setDataOriginType(1);
    const auto& keys = customerModelPropertiesForWebServicesDictionary();
    const NEBOrmClass& cls = staticOrmClass();
    for (const std::string& item : strings) {
        std::size_t at = item.find(kColumnValueSeparator);
        if (at == std::string::npos) continue;
        auto key = keys.find(item.substr(0, at));
        const std::string value = dataFromAnswerField(std::string_view(item).substr(at + 3));
        if (key == keys.end() || value.empty()) continue;
        const std::string& field = key->second;
        if (field.find("dbupddate") != std::string::npos) {
            // A date that does not parse leaves the field as it is.
            if (auto date = GlobalFormatters::dbDateTimeMSecFormatter()->dateFromString(value))
                customer->setValueForKey(ns::Value(*date), field);
        } else if (cls.fieldTypeName(field) == "NSNumber") {
            // Numbers (loyalty points, day and month of birth, flags) are read as numbers; a text that is no
            // number leaves the field unset rather than storing text in a number column.
            if (auto number = numberFromText(value)) customer->setValueForKey(*number, field);
        } else if (cls.slotOf(field) >= 0) {
            customer->setValueForKey(ns::Value(value == "NONE" ? std::string() : value), field);
        }
    }
    return customer;
}

// ---- New records and saving -------------------------------------------------------------------------------

void Customer::initWithDefaultValues() {
    prepareInsert();
    const std::shared_ptr<Globals>& globals = Globals::sharedSingletonInstance();
    if (std::optional<std::string> store = globals->storeCode()) {
        if (auto defaults = AppNeighbours::sessionRecords()->storeDefaults(*store)) {
            setCountry(defaults->country);
            setLanguage(defaults->language);
        }
    }
    std::string title = AppNeighbours::sessionRecords()->firstTitleCodeForCurrentStore();
    if (!title.empty()) setTitle(title);
    setValidate_address(0);
    setActive(1);
    setOrigin(1);
    setDataOriginType(2);
}

void Customer::initWithDefaultValuesForClub(const std::string& club) {
    initWithDefaultValues();
    TableDefaultValuePerClub::initNebOrmModelWithDefaultValues(*this, club);
}

void Customer::prepareInsert() {
    const std::shared_ptr<Globals>& globals = Globals::sharedSingletonInstance();
    std::optional<std::string> store = globals->storeCode();
    std::optional<std::string> user = globals->iuserCode();
    setInitialstore(store ? ns::Value(*store) : ns::Value());
    setCurdate(ns::Value(ns::Date::now()));
    setCuruser(user ? ns::Value(*user) : ns::Value());
    std::string pda = globals->pda();
    setPda(pda.empty() ? ns::Value() : ns::Value(pda));
    if (curstore().isNull() && store) setCurstore(*store);
    if (servuser().isNull() && user) setServuser(*user);
}

void Customer::saveOnConnection(NEBDbConnection* connection, bool addToLog) {
    NEBOrmModel::saveOnConnection(connection, addToLog);
    std::string key = textOf(code());
    if (!key.empty()) uncacheCustomerForCodes({key});
}

void Customer::clearCompanions() {
    for (const char* field : {"mainClub", "loyal", "mainCustgroupcolor", "customerCardsArray", "clubCustomerArray",
                              "communication_ways", "customerPrCount", "customerCategoriesCount"})
        setValueForKey(ns::Value(), field);
    for (const char* field : kLastUpdateFields) setValueForKey(ns::Value(), field);
    m_profileImage.reset();
    m_customerTerm.reset();
    m_termsAndSignature.reset();
}

void Customer::copyCompanionsFromModel(const NEBOrmModel& other) {
    const auto* customer = dynamic_cast<const Customer*>(&other);
    std::shared_ptr<CustomerTerm> term = customer ? customer->m_customerTerm : nullptr;
    m_customerTerm = term ? std::static_pointer_cast<CustomerTerm>(term->copy()) : nullptr;
}

// ---- Texts ---------------------------------------------------------------------------------------------------

std::string Customer::getCustomerDescrWithCode(bool withCode) const {
    const std::string codeText = textOf(code());
    const std::string first = textOf(fname());
    const std::string last = textOf(lname());
    if (codeText == defCustomerCode()) {
        auto session = AppNeighbours::sessionRecords();
        std::string text = session->translate(isDefaultCustomerNameKey(first) ? first : "buttonDefCustomer");
        const std::string town = textOf(city());
        if (first == "labelIsTourist" && !town.empty()) text += " (" + town + ")";
        return text;
    }
    std::string text = withCode ? codeText + " " : std::string();
    if (first.empty() && last.empty() && !withCode) return codeText;
    return text + first + " " + last;
}

namespace {

std::string fullNumber(const ns::Value& number, const ns::Value& dialCode) {
    std::string text = textOf(number);
    std::string dial = textOf(dialCode);
    if (dial.empty()) return text;
    auto logic = AppNeighbours::customerLogic();
    if (!logic->shouldUseDialCodeFormatForDialCode(dial)) return text;
    return logic->getDialCodeWithFormatFromDialCode(dial) + text;
}

}  // namespace

std::string Customer::getCustomerFullPhone() const { return fullNumber(phone1(), phone_dial_code()); }
std::string Customer::getCustomerFullMobile() const { return fullNumber(mobile(), mobile_dial_code()); }

std::string Customer::getCustomerNotificationInfo() const {
    if (textOf(mobile()).empty()) return textOf(email());
    return getCustomerFullMobile();
}

bool Customer::hasBirthdayToday() const {
    if (daybirth().isNull() || monthbirth().isNull()) return false;
    ns::Calendar calendar = GlobalMethods::getCalendar();
    ns::Date today = calendar.startOfDay(ns::Clock::current().now());
    ns::DateComponents parts = calendar.components(today);
    ns::DateComponents birthday;
    birthday.year = parts.year;
    birthday.month = static_cast<int>(monthbirth().integerValue());
    birthday.day = static_cast<int>(daybirth().integerValue());
    std::optional<ns::Date> date = calendar.dateFromComponents(birthday);
    return date && *date == today;
}

namespace {
constexpr int kLeapYearForBirthdays = 2000;
}  // namespace

std::string Customer::birthdate() const {
    const NEBDateFormatterPtr& display = GlobalFormatters::displayDateFormatter();
    const ns::Locale locale = display->locale();
    std::string pattern =
        ns::hasPrefix(ns::DateFormatter::dateFormatFromTemplate("ddMMM", locale), "dd") ? "dd MMM yyyy" : "MMM dd yyyy";
    ns::Calendar calendar = GlobalMethods::getCalendar();
    ns::DateComponents parts = calendar.components(calendar.startOfDay(ns::Clock::current().now()));
    auto given = [](const ns::Value& value) { return !value.isNull() && value.integerValue() != 0; };
    auto replace = [&](const std::string& what, const std::string& with) {
        std::size_t at = pattern.find(what);
        if (at != std::string::npos) pattern.replace(at, what.size(), with);
    };
    if (given(daybirth()))
        parts.day = static_cast<int>(daybirth().integerValue());
    else
        replace("dd", "");
    if (given(monthbirth()))
        parts.month = static_cast<int>(monthbirth().integerValue());
    else
        replace("MMM", " ");
    if (given(yearbirth())) {
        parts.year = static_cast<int>(yearbirth().integerValue());
    } else {
        replace("yyyy", "");
        // The year is not shown: a leap year lets 29 February stand as the birthday it is.
        parts.year = kLeapYearForBirthdays;
    }
    ns::DateComponents day;
    day.year = parts.year;
    day.month = parts.month;
    day.day = parts.day;
    std::optional<ns::Date> date = calendar.dateFromComponents(day);
    if (!date) return {};
    // A part left out leaves one blank between the others, none at the ends.
    std::string compact;
    for (char c : pattern)
        if (c != ' ' || (!compact.empty() && compact.back() != ' ')) compact += c;
    pattern = compact;
    // A formatter of its own with the display locale: the shared display formatter keeps its style for everyone.
    ns::DateFormatter formatter;
    formatter.setLocale(locale);
    formatter.setTimeZone(calendar.timeZone());
    formatter.setDateFormat(ns::trimmingWhitespaceAndNewlines(pattern));
    return ns::trimmingWhitespaceAndNewlines(formatter.stringFromDate(*date));
}

// ---- Companions ----------------------------------------------------------------------------------------------

std::string Customer::getMainClub() {
    if (mainClub().isNull()) {
        std::string first;
        if (Club::ClubList clubs = Club::fetchIuserClubsListForCustomerCode(textOf(code())); clubs && !clubs->empty())
            first = textOf(clubs->front()->code());
        setMainClub(first);
    }
    return textOf(mainClub());
}

double Customer::getLoyal() {
    if (loyal().isNull()) {
        std::optional<double> points =
            AppNeighbours::documentRecords()->totalAvailableLoyal(textOf(code()), getMainClub());
        setLoyal(points ? ns::Value(*points) : ns::Value(0));
    }
    return loyal().doubleValue();
}

std::vector<std::shared_ptr<CustomerCard>> Customer::getCustomerCardsArray() {
    std::vector<std::shared_ptr<CustomerCard>> cards;
    const std::string key = textOf(code());
    if (key.empty()) return cards;
    if (customerCardsArray().isNull()) {
        ns::Array values;
        if (auto fetched = CustomerCard::fetchCustomerCardsForCustomer(key, "", true))
            for (auto& card : *fetched) values.push_back(ns::Value(card));
        setCustomerCardsArray(ns::Value(values));
    }
    for (const ns::Value& value : customerCardsArray().array())
        if (auto card = value.objectAs<CustomerCard>()) cards.push_back(card);
    return cards;
}

std::vector<std::shared_ptr<ClubCustomer>> Customer::getClubCustomerArray() {
    std::vector<std::shared_ptr<ClubCustomer>> members;
    const std::string key = textOf(code());
    if (key.empty()) return members;
    if (clubCustomerArray().isNull()) {
        ns::Array values;
        for (auto& member : ClubCustomer::fetchClubCustomersForCustomer(key)) values.push_back(ns::Value(member));
        setClubCustomerArray(ns::Value(values));
    }
    for (const ns::Value& value : clubCustomerArray().array())
        if (auto member = value.objectAs<ClubCustomer>()) members.push_back(member);
    return members;
}

namespace {

// The colour rows of one colour set, read once into the record's field and kept there.
template <class Rows>
std::vector<std::shared_ptr<CustGroupColorCustomer>> colourRows(Customer& customer, const ns::Value& kept,
                                                                void (Customer::*keep)(ns::Value),
                                                                Rows (*fetch)(const std::string&)) {
    std::vector<std::shared_ptr<CustGroupColorCustomer>> rows;
    const std::string key = textOf(customer.code());
    if (key.empty()) return rows;
    ns::Value values = kept;
    if (values.isNull()) {
        ns::Array fetched;
        if (auto read = fetch(key))
            for (auto& row : *read) fetched.push_back(ns::Value(row));
        values = ns::Value(fetched);
        (customer.*keep)(values);
    }
    for (const ns::Value& value : values.array())
        if (auto row = value.objectAs<CustGroupColorCustomer>()) rows.push_back(row);
    return rows;
}

}  // namespace

std::vector<std::shared_ptr<CustGroupColorCustomer>> Customer::getCustGroupColorArray() {
    return colourRows(*this, custGroupColorArray(), &Customer::setCustGroupColorArray,
                      static_cast<std::optional<CustGroupColorCustomer::Rows> (*)(const std::string&)>(
                          &CustGroupColorCustomer::fetchCustGroupColorsForCustomer));
}

std::vector<std::shared_ptr<CustGroupColorCustomer>> Customer::getCustGroupColor2Array() {
    return colourRows(*this, custGroupColor2Array(), &Customer::setCustGroupColor2Array,
                      static_cast<std::optional<CustGroupColorCustomer::Rows> (*)(const std::string&)>(
                          &CustGroupColor2Customer::fetchCustGroupColorsForCustomer));
}

std::int64_t Customer::getCustomerPrCount() {
    if (customerPrCount().isNull())
        setCustomerPrCount(AppNeighbours::documentRecords()->prTranMasterWithDetailCount(textOf(code())));
    return customerPrCount().integerValue();
}

std::shared_ptr<CustomerSignature> Customer::getCustomerSignatureForCustomer() const {
    const std::string key = textOf(code());
    if (auto signature = CustomerSignature::initWithCustomer(key)) return signature;
    auto signature = std::make_shared<CustomerSignature>();
    signature->initWithDefaultValues();
    signature->setCustomer(key);
    return signature;
}

void Customer::renewDatesForCustomer() {
    setDbupddate(NSDateAdditions::safeDateFromDate(dbupddate()));
    std::shared_ptr<CustomerTablesDbupddate> row =
        CustomerTablesDbupddate::getCustomerTableDbupddateForCustomer(textOf(code()));
    auto from = [&](const char* column) {
        return ns::Value(NSDateAdditions::safeDateFromDate(row ? row->valueForKey(column) : ns::Value()));
    };
    setLast_clubcustomer_dbupddate(from("dbupddate_club_customer"));
    setLast_custcategory_tran_dbupddate(from("dbupddate_custcategory_tran"));
    setLast_customerloyal_dbupddate(from("dbupddate_customer_loyal"));
    setLast_customercard_dbupddate(from("dbupddate_customer_card"));
    setLast_customersignature_dbupddate(from("dbupddate_customer_signature"));
    setLast_custgroupcolor_customer_dbupddate(from("dbupddate_custgroupcolor_customer"));
    setLast_custgroupcolor2_customer_dbupddate(from("dbupddate_custgroupcolor2_customer"));
    setLast_customer_notes_dbupddate(from("dbupddate_customer_notes"));
    setLast_customerloyalperstore_dbupddate(from("dbupddate_customer_loyal_per_store"));
    setLast_customer_pr_tran_master_dbupddate(from("dbupddate_pr_tran_master"));
    setLast_customer_term_dbupddate(from("dbupddate_customer_term"));
    setLast_customer_info_dbupddate(ns::Value(NSDateAdditions::safeDateFromDate(ns::Value())));
}

// ---- The change log -----------------------------------------------------------------------------------------

std::vector<std::string> CustomerLog::notSynchronizedCustomerCodes() {
    auto select = NEBOrmSelectStatement::initWithModel(&staticOrmClass());
    select->whereOperatorValue("log_transfer", "=", ns::Value(0));
    select->orderBy("log_id");
    std::vector<std::string> codes;
    std::set<std::string> seen;
    for (auto& row : select->query<CustomerLog>()) {
        std::string key = textOf(row->code());
        if (!key.empty() && seen.insert(key).second) codes.push_back(key);
    }
    // A membership not sent yet is a change the server cannot know either: its search, which finds customers
    // through their memberships, would not list a new customer whose own row went first.
    auto memberships = NEBOrmSelectStatement::initWithModel(&ClubCustomerLog::staticOrmClass());
    memberships->whereOperatorValue("log_transfer", "=", ns::Value(0));
    memberships->orderBy("log_id");
    for (auto& row : memberships->query<ClubCustomerLog>()) {
        std::string key = textOf(row->customer());
        if (!key.empty() && seen.insert(key).second) codes.push_back(key);
    }
    return codes;
}

// ---- Title and name ------------------------------------------------------------------------------------------

std::string Customer::getFullCustomerTitleNameForTitle(const Title* title, const std::string& format) const {
    std::string text;
    std::size_t at = 0;
    while (at < format.size()) {
        std::size_t end = format.find(' ', at);
        if (end == std::string::npos) end = format.size();
        const std::string token = format.substr(at, end - at);
        at = end + 1;
        if (token.size() < 2 || token.front() != '<' || token.back() != '>') continue;
        const std::string part = token.substr(1, token.size() - 2);
        std::string value;
        if (part == "descr" || part == "descr_community")
            value = Title::getDescrForTitleAndKey(title, part);
        else if (part == "fname" || part == "fname2" || part == "lname" || part == "lname2")
            value = textOf(valueForKey(part));
        if (!value.empty()) text += " " + value;
    }
    return text;
}

std::string Customer::getFullCustomerTitleName() const {
    std::shared_ptr<Title> title = Title::getCachedTitleForStoreCode(textOf(this->title()), textOf(initialstore()));
    return getFullCustomerTitleNameForTitle(title.get(), "<descr> <fname> <lname>");
}

std::string Customer::getFullCustomerTitleNameWithCommunityTitle() const {
    const std::string code = textOf(this->title());
    const std::string store = textOf(initialstore());
    const std::string own = textOf(language());
    std::shared_ptr<Title> title = own == textOf(SettingsBundle::languageSelection())
                                       ? Title::getCachedTitleForStoreCode(code, store)
                                       : Title::fetchTitleWithCode(code, store, own);
    std::string format = title ? textOf(title->communication_format()) : std::string();
    if (format.empty()) format = "<descr_community> <fname> <lname>";
    return getFullCustomerTitleNameForTitle(title.get(), format);
}

std::string Customer::valueDescriptionForKey(const std::string& key) const {
    if (!respondsToKey(key)) return {};
    const ns::Value value = valueForKey(key);
    if (value.isNull()) return {};
    const std::string text = value.isString() ? value.string() : std::string();
    if (key == "title") {
        std::shared_ptr<Title> title = Title::getCachedTitleForStoreCode(text, textOf(initialstore()));
        return Title::getDescrForTitleAndKey(title.get(), "descr");
    }
    if (key == "language") {
        std::shared_ptr<Language> found = Language::getCachedLanguageForCode(text);
        return found ? found->getDescription().value_or(std::string()) : std::string();
    }
    if (key == "servuser") return Iuser::getDescrForIuserCode(text);
    if (key == "curstore") return Store::getDescrForCurstore(text);
    if (key == "custgroup") return CustGroup::getDescrForCustGroupCode(text);
    if (key == "custgroup2") return CustGroup2::getDescrForCustGroupCode(text);
    if (key == "custgroup3") return CustGroup3::getDescrForCustGroupCode(text);
    if (key == "origin")
        return Origin::getDescrForOriginCode(value.isNumber() ? std::optional<std::int64_t>(value.integerValue())
                                                              : std::nullopt);
    if (value.isDate()) return GlobalFormatters::displayDateFormatter()->stringFromDate(value.dateValue());
    if (value.isNumber()) return GlobalFormatters::numFormatter()->stringFromNumber(value).value_or(std::string());
    if (key == "mobile") return getCustomerFullMobile();
    if (key == "phone1") return getCustomerFullPhone();
    return value.isString() ? text : value.stringValue();
}

// ---- Tests ---------------------------------------------------------------------------------------------------

namespace {

std::shared_ptr<Title> titleOf(const Customer& customer) {
    return Title::getCachedTitleForStoreCode(textOf(customer.title()), textOf(customer.initialstore()));
}

}  // namespace

bool Customer::isMaleCustomer() const {
    if (textOf(title()).empty()) return false;
    std::shared_ptr<Title> found = titleOf(*this);
    return found && found->isMale();
}

bool Customer::isFemaleCustomer() const {
    if (textOf(title()).empty()) return false;
    std::shared_ptr<Title> found = titleOf(*this);
    return found && found->isFemale();
}

bool Customer::canSendEmail() {
    std::shared_ptr<CustomerTerm> term = getCustomerTerm();
    if (!term) return false;
    const std::string preferred = textOf(term->communication_preferred());
    if (preferred.empty() || preferred == "NOCHECK") return false;
    return CommunicationWay::communicationWaysCodesContainsEmailComminucation(preferred);
}

// ---- Images --------------------------------------------------------------------------------------------------

namespace {

// A path relative to the library folder that stays inside it: not absolute, no "." or ".." part. Customer codes
// come from the server and from typing, and name the photo file.
bool staysInsideLibrary(const std::string& path) {
    if (path.empty() || path.front() == '/') return false;
    std::size_t at = 0;
    while (at <= path.size()) {
        std::size_t end = path.find('/', at);
        if (end == std::string::npos) end = path.size();
        const std::string part = path.substr(at, end - at);
        if (part == "." || part == ".." || (part.empty() && end != path.size())) return false;
        at = end + 1;
    }
    return path.back() != '/';
}

}  // namespace

std::shared_ptr<ui::Image> Customer::getCustomerProfileImage() const {
    const std::string key = textOf(code());
    if (key.empty()) return nullptr;
    const std::string relative = AppNeighbours::customerLogic()->localDirectoryPathForCustomerProfileImage(key);
    if (!staysInsideLibrary(relative)) return nullptr;
    std::optional<std::string> library = GlobalMethods::getApplicationLibraryPath();
    if (!library) return nullptr;
    const std::string path = *library + "/" + relative;
    if (!ns::FileManager::defaultManager().fileExists(path)) return nullptr;
    return ui::Image::imageWithContentsOfFile(path);
}

std::shared_ptr<ui::Image> Customer::profileImage() {
    if (!m_profileImage) m_profileImage = getCustomerProfileImage();
    return m_profileImage;
}

std::shared_ptr<ui::Image> Customer::getCustomerImageForList(bool forList) {
    if (std::shared_ptr<ui::Image> photo = profileImage()) return photo;
    AppImageGroups::install();
    const char* name = isMaleCustomer() ? (forList ? "maleListCustomerImage" : "maleDetailCustomerImage")
                                        : (forList ? "femaleListCustomerImage" : "femaleDetailCustomerImage");
    return UIImageSkin::imageNamed(name, AppImageGroups::kCustomer);
}

// ---- Consent -------------------------------------------------------------------------------------------------

std::shared_ptr<CustomerTerm> Customer::getCustomerTerm() {
    if (m_customerTerm || !last_customer_term_dbupddate().isNull()) return m_customerTerm;
    m_customerTerm = CustomerTerm::initWithCustomer(textOf(code()));
    if (m_customerTerm) {
        setCommunication_ways(m_customerTerm->communication_param().isNull()
                                  ? ns::Value("NOCHECK")
                                  : ns::Value(textOf(m_customerTerm->communication_preferred())));
        setLast_customer_term_dbupddate(ns::Value(NSDateAdditions::safeDateFromDate(m_customerTerm->dbupddate())));
    }
    return m_customerTerm;
}

std::string Customer::getCommunication_ways() {
    if (communication_ways().isNull()) {
        // Reading the consent fills the field when there is one.
        if (!getCustomerTerm() || communication_ways().isNull()) setCommunication_ways(std::string());
    }
    return textOf(communication_ways());
}

namespace {

// The number of times custom translations were added: a consent text composed before the latest addition is
// stale. One observer for all customers, registered when the first text is kept.
std::atomic<std::uint64_t> translationsGeneration{0};

void observeTranslationsOnce() {
    static const ns::ObserverToken token = ns::NotificationCenter::defaultCenter().addObserver(
        CustomTranslationsAddedLanguageDictionaryNotif, ns::Value(),
        [](const ns::Notification&) { translationsGeneration.fetch_add(1); });
    (void)token;
}

}  // namespace

std::shared_ptr<const ns::AttributedString> Customer::termsAndSignature() const {
    if (m_termsAndSignature && m_termsGeneration != translationsGeneration.load()) return nullptr;
    return m_termsAndSignature;
}

void Customer::setTermsAndSignature(std::shared_ptr<const ns::AttributedString> text) {
    observeTranslationsOnce();
    m_termsGeneration = translationsGeneration.load();
    m_termsAndSignature = std::move(text);
}

std::int64_t Customer::getCustomerCategoriesCount() {
    if (customerCategoriesCount().isNull())
        setCustomerCategoriesCount(CustCategoryTran::getCustCategoryTranCountForCustomerCode(textOf(code())));
    return customerCategoriesCount().integerValue();
}
