// The customer record on a real database made from the bundle's scripts: its declarations, the texts the edit
// forms and lists show, server rows, the default customer, the class cache and the change-log rows of its saves.
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Categories/NSDateAdditions.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "ReferenceRows.h"
#include "ns/DateFormatter.h"
#include "ns/Strings.h"
#include "orm/NEBOrmModel.h"
#include "records/AppRecordCache.h"
#include "records/Club.h"
#include "records/ClubCustomer.h"
#include "records/Country.h"
#include "records/CustGroupColorCustomer.h"
#include "records/Customer.h"
#include "records/CustomerSignature.h"
#include "records/CustomerTablesDbupddate.h"
#include "records/CustomerTerm.h"
#include "records/TableDefaultValuePerClub.h"
#include "records/Title.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace apptest;
using ns::Value;

namespace {

// Fixture for the tests that need stored rows. The declaration and server-row tests further down
// use plain TEST, because they read static declarations or build records from text and store
// nothing.
class CustomerTest : public AppRecordsTest {
protected:
    // Fills what the record declares as required: pda comes from the defaults, code, fname, lname,
    // title and country are set here, so the result can be saved as it is. The fixed values go in
    // after initWithDefaultValues, which keeps them independent of any store or title rows a test
    // has stored.
    static std::shared_ptr<Customer> newCustomer(const std::string& code, const std::string& fname = "Ann",
                                                 const std::string& lname = "Lee") {
        auto customer = std::make_shared<Customer>();
        customer->initWithDefaultValues();
        customer->setCode(code);
        customer->setFname(fname);
        customer->setLname(lname);
        customer->setTitle("MR");
        customer->setCountry("GR");
        return customer;
    }
};

TEST(CustomerDeclarations, TablesKeysAndCompanionsAreDeclared) {
    const NEBOrmClass& customer = Customer::staticOrmClass();
    EXPECT_EQ(customer.table(), "customer");
    EXPECT_EQ(customer.primaryKey(), std::vector<std::string>{"code"});
    EXPECT_FALSE(customer.isAutoIncremented());
    EXPECT_TRUE(customer.enableOriginalRecord());
    EXPECT_EQ(customer.logModelClass(), &CustomerLog::staticOrmClass());
    EXPECT_EQ(customer.notNull(), (std::vector<std::string>{"code", "fname", "lname", "title", "country", "pda"}));
    EXPECT_EQ(customer.columnNamesThatShouldBeInDescription(),
              (std::vector<std::string>{"code", "lname", "fname", "upddate", "dbupddate"}));
    EXPECT_FALSE(customer.hasColumn("mainClub"));
    EXPECT_FALSE(customer.hasColumn("dataOriginType"));
    // A slot without a column: the value can be held on the record, yet it does not belong to the
    // table's columns.
    EXPECT_GE(customer.slotOf("dataOriginType"), 0);

    const NEBOrmClass& log = CustomerLog::staticOrmClass();
    EXPECT_EQ(log.table(), "customer_log");
    EXPECT_EQ(log.primaryKey(), std::vector<std::string>{"log_id"});
    EXPECT_TRUE(log.isAutoIncremented());
    EXPECT_TRUE(log.notNull().empty());
    // The log names no log class of its own, so the chain from a record to its change log ends
    // here.
    EXPECT_EQ(log.logModelClass(), nullptr);
    EXPECT_FALSE(log.enableOriginalRecord());
    EXPECT_TRUE(log.logDeleteInsertOnUpdate());
    // The record's columns plus the seven log columns.
    EXPECT_EQ(log.columnsNamesArray().size(), customer.columnsNamesArray().size() + 7);
    // Together with the count above this proves that the log has each customer column and exactly
    // seven more. A column added to the customer but not to the log fails here under its own name.
    for (const std::string& column : customer.columnsNamesArray()) EXPECT_TRUE(log.hasColumn(column)) << column;
}

// Zero is the answer for existing columns such as daybirth as well as for an unknown or empty
// name, so a zero limit does not tell whether the column exists.
TEST(CustomerDeclarations, LengthLimitsOfTheEditForms) {
    const NEBOrmClass& customer = Customer::staticOrmClass();
    const std::vector<std::pair<std::string, std::int64_t>> cases{
        {"code", 50},         {"fname", 100},         {"address", 1000},    {"address_nr", 10},    {"zip", 20},
        {"freestring1", 100}, {"freestring2", 100},   {"freestring3", 100}, {"freetext4", 100},    {"pda", 100},
        {"notes", 500},       {"phone_dial_code", 0}, {"daybirth", 0},      {"no_such_column", 0}, {"", 0}};
    for (const auto& [column, limit] : cases) EXPECT_EQ(customer.getLengthLimitForColumn(column), limit) << column;
}

TEST_F(CustomerTest, ANewCustomerTakesTheSessionsDefaults) {
    saveStore(kStore, "GR");
    saveRow<Title>({{"code", Value("MRS")}, {"country", Value("GR")}, {"def_title", Value(1)}});
    session->setStoreCode(std::string(kStore));
    auto customer = std::make_shared<Customer>();
    customer->setCurstore("S9");
    customer->initWithDefaultValues();
    EXPECT_EQ(customer->country(), Value("GR"));
    EXPECT_EQ(customer->language(), Value("el"));
    EXPECT_EQ(customer->title(), Value("MRS"));
    EXPECT_EQ(customer->initialstore(), Value(kStore));
    EXPECT_EQ(customer->curstore(), Value("S9"));  // kept: set before
    EXPECT_EQ(customer->servuser(), Value(kUser));
    EXPECT_EQ(customer->curuser(), Value(kUser));
    EXPECT_EQ(customer->pda(), Value(kDevice));
    // Exact equality works because the test clock stands still; with a running clock the two
    // readings could differ.
    EXPECT_EQ(customer->curdate(), Value(clock->now()));
    EXPECT_EQ(customer->validate_address(), Value(0));
    EXPECT_EQ(customer->active(), Value(1));
    EXPECT_EQ(customer->origin(), Value(1));
    EXPECT_EQ(customer->dataOriginType(), Value(2));

    // An unknown store leaves country and language unset; no title leaves the title unset.
    rawExecute("DELETE FROM store; DELETE FROM title");
    // The raw DELETE goes past the record layer, so models cached by the first half of the test
    // could still answer for the store and the title. They have to be dropped before the next
    // record takes its defaults.
    NEBOrmClass::uncacheAllModelsDictionary();
    auto plain = std::make_shared<Customer>();
    plain->initWithDefaultValues();
    EXPECT_TRUE(plain->country().isNull());
    EXPECT_TRUE(plain->title().isNull());
}

// A default row counts when both its club and its country fit. For club A and a Greek store that
// leaves Teacher, DR and 0, while the German row of the same club and the Greek row of club B must
// not show up.
TEST_F(CustomerTest, ANewCustomerOfAClubTakesTheClubsDefaultsOverItsOwn) {
    saveStore(kStore, "GR");
    saveRow<Title>({{"code", Value("MRS")}, {"country", Value("GR")}, {"def_title", Value(1)}});
    session->setStoreCode(std::string(kStore));
    auto defaultRow = [](const std::string& club, const std::string& country, const std::string& column,
                         const std::string& value) {
        saveRow<TableDefaultValuePerClub>({{"club", Value(club)},
                                           {"country", Value(country)},
                                           {"table_name", Value("customer")},
                                           {"column_name", Value(column)},
                                           {"def_value", Value(value)}});
    };
    defaultRow("A", "GR", "occupation", "Teacher");
    defaultRow("A", "GR", "title", "DR");  // wins over the store's first title
    defaultRow("A", "GR", "active", "0");  // wins over the record's own default, as a number
    // A row that names no column of the customer must be passed over without stopping the others:
    // occupation, title and active are still expected below.
    defaultRow("A", "GR", "nosuchcolumn", "x");
    defaultRow("A", "DE", "occupation", "Lehrer");
    defaultRow("B", "GR", "occupation", "Other club");

    auto customer = std::make_shared<Customer>();
    customer->initWithDefaultValuesForClub("A");
    EXPECT_EQ(customer->occupation(), Value("Teacher"));
    EXPECT_EQ(customer->title(), Value("DR"));
    EXPECT_EQ(customer->active(), Value(0));
    // The record's own defaults are there too.
    EXPECT_EQ(customer->country(), Value("GR"));
    EXPECT_EQ(customer->origin(), Value(1));
    EXPECT_EQ(customer->dataOriginType(), Value(2));
    EXPECT_EQ(customer->initialstore(), Value(kStore));

    // An empty club, a club without rows and a blank one must all end at the plain defaults: title
    // MRS instead of DR, active 1 instead of 0, and no occupation from the rows of A or B.
    for (const std::string& club : {std::string(), std::string("C"), std::string(" ")}) {
        auto plain = std::make_shared<Customer>();
        plain->initWithDefaultValuesForClub(club);
        EXPECT_TRUE(plain->occupation().isNull()) << club;
        EXPECT_EQ(plain->title(), Value("MRS")) << club;
        EXPECT_EQ(plain->active(), Value(1)) << club;
    }
}

TEST_F(CustomerTest, ColourRowsOfBothSetsAreReadOnceAndOnlyWithACode) {
    saveRow<CustGroupColorCustomer>({{"custgroupcolor", "R"}, {"club", "SILVER"}, {"customer", "C1"}});
    saveRow<CustGroupColorCustomer>({{"custgroupcolor", "G"}, {"club", "GOLD"}, {"customer", "C1"}});
    saveRow<CustGroupColorCustomer>({{"custgroupcolor", "B"}, {"club", "GOLD"}, {"customer", "C1"}});
    saveRow<CustGroupColorCustomer>({{"custgroupcolor", "R"}, {"club", "GOLD"}, {"customer", "C2"}});
    saveRow<CustGroupColor2Customer>({{"custgroupcolor", "Y"}, {"club", "GOLD"}, {"customer", "C1"}});

    // Turns each row into "club/colour", so that one comparison checks which rows came back and in
    // what order.
    auto keys = [](const std::vector<std::shared_ptr<CustGroupColorCustomer>>& rows) {
        std::vector<std::string> out;
        for (const auto& row : rows)
            out.push_back(row->club().stringValue() + "/" + row->custgroupcolor().stringValue());
        return out;
    };
    auto customer = newCustomer("C1");
    // The rows were saved as SILVER/R, GOLD/G, GOLD/B and come back sorted by club and then by
    // colour. The row of C2 is left out, and so is the Y row, which belongs to the second set.
    EXPECT_EQ(keys(customer->getCustGroupColorArray()), (std::vector<std::string>{"GOLD/B", "GOLD/G", "SILVER/R"}));
    EXPECT_EQ(keys(customer->getCustGroupColor2Array()), (std::vector<std::string>{"GOLD/Y"}));
    // Both getters answer lists typed as CustGroupColorCustomer, so the text keys cannot show
    // which class was built. The cast proves that rows of the second set are records of their own
    // class.
    EXPECT_NE(std::dynamic_pointer_cast<CustGroupColor2Customer>(customer->getCustGroupColor2Array().front()), nullptr);

    // Kept on the record: a row that arrives later is not read again for it.
    saveRow<CustGroupColorCustomer>({{"custgroupcolor", "A"}, {"club", "GOLD"}, {"customer", "C1"}});
    EXPECT_EQ(customer->getCustGroupColorArray().size(), 3u);
    // A fresh record has no kept list and reads all four rows. This shows that the late row really
    // is stored, and that the three above came from the list kept on the first record.
    EXPECT_EQ(newCustomer("C1")->getCustGroupColorArray().size(), 4u);

    // No code: nothing read, nothing kept.
    auto codeless = std::make_shared<Customer>();
    EXPECT_TRUE(codeless->getCustGroupColorArray().empty());
    EXPECT_TRUE(codeless->getCustGroupColor2Array().empty());
    // Null means "not read yet", as opposed to the empty list kept for a customer without rows. If
    // an empty list were kept here, a record that gets its code later would go on showing no
    // colours.
    EXPECT_TRUE(codeless->custGroupColorArray().isNull());
    EXPECT_TRUE(codeless->custGroupColor2Array().isNull());

    // A customer without rows keeps an empty list; codes reach SQL as values.
    for (const std::string& code : injectionCorpus()) {
        auto other = newCustomer(code);
        EXPECT_TRUE(other->getCustGroupColorArray().empty()) << code;
        EXPECT_FALSE(other->custGroupColorArray().isNull()) << code;
    }
}

TEST_F(CustomerTest, SavesWriteChangeLogRowsWithTheKeyAndTheChangedColumns) {
    auto customer = newCustomer("C1");
    customer->setEmail("ann@example.org");
    customer->saveOnConnection(nullptr);

    auto logs = rawRows("SELECT * FROM customer_log ORDER BY log_id");
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0]["log_action"], "INSERT");
    EXPECT_EQ(logs[0]["log_transfer"], "0");
    EXPECT_EQ(logs[0]["code"], "C1");
    EXPECT_EQ(logs[0]["email"], "ann@example.org");
    EXPECT_EQ(rawScalar("SELECT count(*) FROM customer WHERE code = 'C1'"), 1);

    // An update logs the key and the changed columns; an emptied value as the null marker. (The change-log class
    // names no required columns of its own, so the customer's required ones are logged only when they change.)
    std::shared_ptr<Customer> stored = Customer::initWithCustomer("C1");
    // The update must start from a loaded record: the log row is built from the differences to the
    // values it was read with.
    ASSERT_TRUE(stored);
    stored->setCity("Rome");
    stored->setEmail(Value());
    stored->saveOnConnection(nullptr);
    logs = rawRows("SELECT * FROM customer_log ORDER BY log_id");
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_EQ(logs[1]["log_action"], "UPDATE");
    EXPECT_EQ(logs[1]["city"], "Rome");
    // Two different things look alike here. "[[NULL]]" is text written into the log to say that
    // the value was emptied, while the "NULL" of fname below is how an unset column comes back
    // from the raw read, meaning that nothing was logged for it.
    EXPECT_EQ(logs[1]["email"], "[[NULL]]");
    EXPECT_EQ(logs[1]["code"], "C1");
    EXPECT_EQ(logs[1]["fname"], "NULL");  // unchanged

    // Saving again without a change writes no log row.
    stored->saveOnConnection(nullptr);
    EXPECT_EQ(rawScalar("SELECT count(*) FROM customer_log"), 2);
    // The log holds two rows for C1 by now, yet the code is listed once. Setting log_transfer to 1
    // on the rows then empties the list, so that column decides what still counts as not
    // synchronized.
    EXPECT_EQ(CustomerLog::notSynchronizedCustomerCodes(), std::vector<std::string>{"C1"});
    rawExecute("UPDATE customer_log SET log_transfer = 1");
    EXPECT_TRUE(CustomerLog::notSynchronizedCustomerCodes().empty());
}

TEST_F(CustomerTest, TheDefaultCustomerIsNeverRead) {
    addTranslations({{"buttonDefCustomer", "Retail customer"}, {"labelIsTourist", "Tourist"}});
    // The customer table is empty in this test, so the record can only be built in code. The count
    // below also shows that asking for it stores no row.
    std::shared_ptr<Customer> anonymous = Customer::initWithCustomer(Customer::defCustomerCode());
    ASSERT_TRUE(anonymous);
    EXPECT_EQ(anonymous->code(), Value("00001"));
    EXPECT_EQ(anonymous->fname(), Value("Retail customer"));
    EXPECT_EQ(anonymous->getCustomerDescr(), "Retail customer");
    EXPECT_EQ(rawScalar("SELECT count(*) FROM customer"), 0);

    // For the default customer the first name acts as a translation key. labelIsTourist gives
    // "Tourist" and the city is added in brackets.
    anonymous->setFname("labelIsTourist");
    anonymous->setCity("Oslo");
    EXPECT_EQ(anonymous->getCustomerDescr(), "Tourist (Oslo)");
    // Any text that is not the tourist key falls back to the translated default name. The city is
    // still Oslo at this point but is no longer shown.
    anonymous->setFname("someone else");
    EXPECT_EQ(anonymous->getCustomerDescr(), "Retail customer");
}

TEST_F(CustomerTest, DescriptionsAndPhoneNumbers) {
    auto customer = newCustomer("C7", "Ann", "Lee");
    EXPECT_EQ(customer->getCustomerDescr(), "Ann Lee");
    EXPECT_EQ(customer->getCustomerDescrWithCode(true), "C7 Ann Lee");
    customer->setFname(Value());
    customer->setLname(Value());
    // With both names unset the code stands in, so the description does not end up empty.
    EXPECT_EQ(customer->getCustomerDescr(), "C7");

    // The store is in Greece: numbers of another country are shown with their calling code.
    saveStore(kStore, "GR");
    saveRow<Country>({{"code", Value("GR")}, {"descr", Value("Greece")}, {"alpha2", Value("GR")}});
    customer->setMobile("6900000000");
    // A dial code is stored as "calling code|country". The part after the bar is compared with the
    // store's country: CY differs from GR, so "357|CY" puts "(+357) " before the number, whereas
    // "30|GR" leaves the number bare.
    customer->setMobile_dial_code("357|CY");
    customer->setPhone1("2100000000");
    customer->setPhone_dial_code("30|GR");  // the store's own country
    EXPECT_EQ(customer->getCustomerFullMobile(), "(+357) 6900000000");
    EXPECT_EQ(customer->getCustomerFullPhone(), "2100000000");
    EXPECT_EQ(customer->getCustomerNotificationInfo(), "(+357) 6900000000");
    customer->setPhone_dial_code("44");  // no country part: never formatted
    EXPECT_EQ(customer->getCustomerFullPhone(), "2100000000");
    customer->setMobile("");
    customer->setEmail("a@b.c");
    // phone1 is still set here, yet the e-mail is answered: the notification text goes from the
    // mobile number to the e-mail and does not fall back on the landline.
    EXPECT_EQ(customer->getCustomerNotificationInfo(), "a@b.c");
}

TEST_F(CustomerTest, BirthdayTodayNeedsDayAndMonth) {
    // The clock is set to 14 March so that the result does not depend on the day the tests run.
    // Day 14 alone is not enough, 14 with month 3 matches, and 15 with month 3 does not.
    clock->setNow(*GlobalFormatters::dbDateTimeFormatter()->dateFromString("2026-03-14 10:00:00"));
    auto customer = newCustomer("C1");
    EXPECT_FALSE(customer->hasBirthdayToday());
    customer->setDaybirth(14);
    EXPECT_FALSE(customer->hasBirthdayToday());
    customer->setMonthbirth(3);
    EXPECT_TRUE(customer->hasBirthdayToday());
    customer->setDaybirth(Value());
    EXPECT_FALSE(customer->hasBirthdayToday());
    customer->setDaybirth(15);
    EXPECT_FALSE(customer->hasBirthdayToday());
}

TEST_F(CustomerTest, BirthDateShowsOnlyTheKnownParts) {
    clock->setNow(*GlobalFormatters::dbDateTimeFormatter()->dateFromString("2026-03-14 10:00:00"));
    // The order of day and month belongs to the display locale. The test asks for it with the same
    // kind of template instead of assuming one, so the expectations below hold whether the locale
    // writes "07 Apr" or "Apr 07".
    const bool dayFirst = ns::hasPrefix(
        ns::DateFormatter::dateFormatFromTemplate("ddMMM", GlobalFormatters::displayDateFormatter()->locale()), "dd");
    auto customer = newCustomer("C1");
    customer->setDaybirth(7);
    customer->setMonthbirth(4);
    // The expected month name is formatted in the display locale too, from a date in April to
    // match month 4. A fixed "Apr" would fail under another language.
    const std::string month = [] {
        ns::DateFormatter f;
        f.setLocale(GlobalFormatters::displayDateFormatter()->locale());
        f.setDateFormat("MMM");
        return f.stringFromDate(*GlobalFormatters::dbDateTimeFormatter()->dateFromString("2026-04-07 12:00:00"));
    }();
    EXPECT_EQ(customer->birthdate(), dayFirst ? "07 " + month : month + " 07");
    customer->setYearbirth(1990);
    EXPECT_EQ(customer->birthdate(), dayFirst ? "07 " + month + " 1990" : month + " 07 1990");
    // A day of 0 counts as unknown, just like an unset one, so the text shrinks to month and year
    // instead of showing "00".
    customer->setDaybirth(0);
    EXPECT_EQ(customer->birthdate(), month + " 1990");
    customer->setMonthbirth(Value());
    EXPECT_EQ(customer->birthdate(), "1990");
}

// Each field is "number[:]text", and the number picks the column through a fixed map: 12 is
// daybirth, so "12[:]7" stores the number 7. Fields that cannot be used are passed over one by
// one, and the rest of the row is still read.
TEST(CustomerServerRows, KeysAreReadAsTheMapSays) {
    std::shared_ptr<Customer> customer = Customer::getReportCustomerFromJSONStatement(
        {"1[:]C9", "2[:]Zoe", "3[:]Ray[:]Jr", "5[:]NONE", "19[:]12.5", "12[:]7", "13[:]not a number", "17[:]ignored",
         "4[:]", "no separator", "99[:]unknown", "30[:]2026-02-03 04:05:06.789", "31[:]garbage", "43[:]EMAIL"});
    ASSERT_TRUE(customer);
    EXPECT_EQ(customer->dataOriginType(), Value(1));
    EXPECT_EQ(customer->code(), Value("C9"));
    EXPECT_EQ(customer->fname(), Value("Zoe"));
    EXPECT_EQ(customer->lname(), Value("Ray[:]Jr"));  // the value is everything after the first separator
    EXPECT_EQ(customer->phone1(), Value(""));         // "NONE" is the empty text
    EXPECT_EQ(customer->loyal(), Value(12.5));
    EXPECT_EQ(customer->daybirth(), Value(7));
    EXPECT_TRUE(customer->monthbirth().isNull());  // a number column never holds text
    EXPECT_TRUE(customer->mobile().isNull());      // empty value skipped
    EXPECT_EQ(customer->communication_ways(), Value("EMAIL"));
    EXPECT_EQ(customer->dbupddate(),
              Value(*GlobalFormatters::dbDateTimeMSecFormatter()->dateFromString("2026-02-03 04:05:06.789")));
    // A date that does not parse keeps the safe date the row started with.
    EXPECT_EQ(customer->last_clubcustomer_dbupddate(), Value(NSDateAdditions::safeDateFromDate(Value())));
    // Pins the size of the map, so a key added or dropped has to be reflected here. Number 17 is a
    // gap in it, which is why the "17[:]ignored" field above sets nothing.
    EXPECT_EQ(Customer::customerModelPropertiesForWebServicesDictionary().size(), 36u);
    EXPECT_EQ(Customer::customerModelPropertiesForWebServicesDictionary().count("17"), 0u);
}

// Here the fields carry column names instead of numbers and are separated by commas. Skipped are
// daybirth, which is not a text column, mainClub, which has a slot but no column, and the fields
// with an empty name, an empty value or no separator. The zip stays text and so keeps its leading
// zeros.
TEST(CustomerServerRows, AddressTextsSetOnlyTextColumns) {
    std::shared_ptr<Customer> customer =
        Customer::getCustomerFromAddressString("city[:]Rome,zip[:]00100,daybirth[:]x,mainClub[:]G,[:]v,area[:],bad");
    EXPECT_EQ(customer->city(), Value("Rome"));
    EXPECT_EQ(customer->zip(), Value("00100"));
    EXPECT_TRUE(customer->daybirth().isNull());
    EXPECT_TRUE(customer->mainClub().isNull());
    EXPECT_TRUE(customer->area().isNull());
    // The first string is taken as the code. Without any string there is no code to take, and the
    // answer is null instead of an empty record, so callers have to check it.
    EXPECT_EQ(Customer::getCustomerObjectFromStringsArray({"C5", "x"})->code(), Value("C5"));
    EXPECT_EQ(Customer::getCustomerObjectFromStringsArray({}), nullptr);
}

TEST_F(CustomerTest, TheCacheAnswersPrivateCopiesWithTheirOrigin) {
    newCustomer("C1")->saveOnConnection(nullptr);
    std::shared_ptr<Customer> first = Customer::cachedCustomer("C1");
    ASSERT_TRUE(first);
    // The lookup that fills the cache answers origin 4, and the one served from the cache answers
    // 2. This difference is what lets the test tell the two paths apart.
    EXPECT_EQ(first->dataOriginType(), Value(4));
    std::shared_ptr<Customer> second = Customer::cachedCustomer("C1");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->dataOriginType(), Value(2));
    EXPECT_NE(first.get(), second.get());
    for (const char* column : {"code", "fname", "lname", "pda", "curdate"})
        EXPECT_EQ(first->valueForKey(column), second->valueForKey(column)) << column;

    // A holder's change reaches nobody else, and the hit reads no row.
    first->setFname("Changed");
    // The raw UPDATE goes past the record layer, so the cache does not hear of it. Reading "Lee"
    // instead of "Raw" afterwards proves that the third lookup did not touch the table.
    rawExecute("UPDATE customer SET lname = 'Raw' WHERE code = 'C1'");
    std::shared_ptr<Customer> third = Customer::cachedCustomer("C1");
    EXPECT_EQ(third->fname(), Value("Ann"));
    EXPECT_EQ(third->lname(), Value("Lee"));

    // A save through the record drops the cached copy; the next lookup reads the saved row.
    first->saveOnConnection(nullptr);
    EXPECT_EQ(Customer::cachedCustomer("C1")->fname(), Value("Changed"));

    // A saved copy refreshes its own snapshot only: another holder's update is still logged against what it read.
    third->setCity("Oslo");
    third->saveOnConnection(nullptr);
    // The save of the first holder has already written an UPDATE row, so the newest one is picked
    // to get the row of this save.
    auto logs = rawRows("SELECT city FROM customer_log WHERE log_action = 'UPDATE' ORDER BY log_id DESC LIMIT 1");
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0]["city"], "Oslo");

    EXPECT_EQ(Customer::cachedCustomer(""), nullptr);
    EXPECT_EQ(Customer::cachedCustomer("missing"), nullptr);
    // The save above dropped the cached copy, so this lookup puts C1 back. The count of exactly 1
    // then also shows that neither the empty code nor the missing one left an entry.
    ASSERT_TRUE(Customer::cachedCustomer("C1"));
    EXPECT_EQ(AppRecordCache::count(Customer::staticOrmClass()), 1u);
    Customer::uncacheCustomerForCodes({"C1"});
    EXPECT_EQ(AppRecordCache::count(Customer::staticOrmClass()), 0u);
}

// The origin of a loaded row depends on its pda: C1 was saved with this device's pda and gives 2,
// C2 has an empty one and gives 3.
TEST_F(CustomerTest, LoadSetsTheOriginByDevice) {
    newCustomer("C1")->saveOnConnection(nullptr);
    // Inserted raw because a record made by newCustomer would get this device's pda from its
    // defaults.
    rawExecute("INSERT INTO customer (code, fname, lname, pda) VALUES ('C2', 'B', 'C', '')");
    EXPECT_EQ(Customer::initWithCustomer("C1")->dataOriginType(), Value(2));
    EXPECT_EQ(Customer::initWithCustomer("C2")->dataOriginType(), Value(3));
    EXPECT_EQ(Customer::initWithCustomer("nobody"), nullptr);
    // An empty code gives a new record while an unknown code gives null. cachedCustomer differs:
    // it answers null for both.
    EXPECT_TRUE(Customer::initWithCustomer("")->isNew());
}

TEST_F(CustomerTest, FetchesByCodeList) {
    newCustomer("C1")->saveOnConnection(nullptr);
    newCustomer("C2")->saveOnConnection(nullptr);
    // The result is keyed by code and simply lacks what was not found: three codes asked, two
    // entries back. A caller has to look for a code before using its entry.
    auto found = Customer::fetchCustomerInArray({"C2", "C3", "C1"});
    EXPECT_EQ(found.size(), 2u);
    EXPECT_TRUE(found.count("C1") && found.count("C2"));
    // The codes without a row come back in the order they were asked, C3 before C0, not sorted.
    EXPECT_EQ(Customer::fetchCustomerCodesThatDontExistsInArray({"C3", "C1", "C0"}),
              (std::vector<std::string>{"C3", "C0"}));
    EXPECT_TRUE(Customer::fetchCustomerInArray({}).empty());
}

TEST_F(CustomerTest, CompanionsAreReadOnceAndKept) {
    // The loyalty service is asked through a double that counts the questions.
    auto documentRecords = std::make_shared<FakeDocumentRecords>();
    AppNeighbours::setDocumentRecords(documentRecords);
    saveUser(kUser, Value("GOLD,SILVER"));
    rawExecute(
        "INSERT INTO club (code, descr, active, sort) VALUES ('GOLD', 'Gold', 1, 2), ('SILVER', 'Silver', 1, 1);"
        "INSERT INTO club_customer (club, customer, active, curdate) VALUES ('GOLD', 'C1', 1, '2026-01-01'),"
        " ('SILVER', 'C1', 0, '2026-01-02');"
        "INSERT INTO customer_card (cardnumber, customer, active, curdate) VALUES ('K1', 'C1', 1, '2026-01-01'),"
        " ('K2', 'C1', 0, '2026-01-02')");
    // The double's answer is stored under customer and club together, so getLoyal can reach 40
    // only if it asks with the main club GOLD.
    documentRecords->loyalty[{"C1", "GOLD"}] = 40;
    auto customer = newCustomer("C1");
    // C1 has a membership in both clubs, but the one in SILVER is not active. That leaves GOLD,
    // even though SILVER has the lower sort value and the later date.
    EXPECT_EQ(customer->getMainClub(), "GOLD");
    EXPECT_DOUBLE_EQ(customer->getLoyal(), 40);
    EXPECT_DOUBLE_EQ(customer->getLoyal(), 40);
    // Two calls of getLoyal led to one question, so the second was answered from the value kept on
    // the record.
    EXPECT_EQ(documentRecords->loyaltyAsked.size(), 1u);
    // Card K2 and the SILVER membership are stored but not active, so each list holds one entry
    // instead of two.
    EXPECT_EQ(customer->getCustomerCardsArray().size(), 1u);
    EXPECT_EQ(customer->getClubCustomerArray().size(), 1u);
    EXPECT_EQ(customer->getCustomerPrCount(), 0);

    // No signature is stored, and the getter answers a new record already tied to the customer
    // rather than null.
    auto signature = customer->getCustomerSignatureForCustomer();
    EXPECT_TRUE(signature->isNew());
    EXPECT_EQ(signature->customer(), Value("C1"));

    // The companions never enter the cache.
    customer->saveOnConnection(nullptr);
    auto cached = Customer::cachedCustomer("C1");
    EXPECT_TRUE(cached->mainClub().isNull());
    EXPECT_TRUE(cached->customerCardsArray().isNull());
}

TEST_F(CustomerTest, RenewedDatesComeFromTheCustomersRowOfUpdateDates) {
    auto customer = newCustomer("C1");
    customer->renewDatesForCustomer();
    // The date that stands in for a missing one. It is expected wherever no update date is known:
    // when the customer has no row at all, when the column is NULL, and when the insert below does
    // not name the column.
    const Value safe(NSDateAdditions::safeDateFromDate(Value()));
    EXPECT_EQ(customer->dbupddate(), safe);
    EXPECT_EQ(customer->last_customercard_dbupddate(), safe);
    // Renewing the dates only reads: it must not create the missing row.
    EXPECT_EQ(CustomerTablesDbupddate::getCustomerTableDbupddateForCustomer("C1"), nullptr);

    rawExecute(
        "INSERT INTO customer_tables_dbupddate (customer, dbupddate_customer_card, dbupddate_customer_notes) "
        "VALUES ('C1', '2026-05-06 07:08:09.123', NULL)");
    customer->renewDatesForCustomer();
    // The milliseconds have to survive, hence the formatter with fractions; the plain one would
    // not match .123.
    EXPECT_EQ(customer->last_customercard_dbupddate(),
              Value(*GlobalFormatters::dbDateTimeMSecFormatter()->dateFromString("2026-05-06 07:08:09.123")));
    EXPECT_EQ(customer->last_customer_notes_dbupddate(), safe);
    EXPECT_EQ(customer->last_customer_info_dbupddate(), safe);
}

// A copy (the search's working copy, the cache's copies) carries the consent read with its update date: it shows
// the consent without reading it again, holds its own record of it, and a date known from elsewhere still means
// no read in the copy either.
TEST_F(CustomerTest, ACopyKeepsTheConsentReadWithItsDate) {
    rawExecute(
        "INSERT INTO customer_term (customer, term_param, accepted_term, communication_param, "
        "communication_preferred, dbupddate) VALUES ('C1', 'TP1', 1, 'CP1', '1,2', '2026-01-05 09:00:00.000')");
    auto customer = newCustomer("C1");
    auto term = customer->getCustomerTerm();
    ASSERT_TRUE(term);
    // This must hold before the loop: with an unset date the comparison of the copies' dates would
    // pass without proving anything.
    ASSERT_FALSE(customer->last_customer_term_dbupddate().isNull());
    // Gone from the database: only what the original read can answer now.
    rawExecute("DELETE FROM customer_term");

    // Both ways of copying have to keep the same promises. The second pass also starts from an
    // original that the first pass's change to its own copy has not touched.
    for (const bool detached : {false, true}) {
        SCOPED_TRACE(detached ? "detached copy" : "copy");
        auto copy = std::static_pointer_cast<Customer>(detached ? AppRecordCache::detachedCopy(*customer)
                                                                : customer->copy());
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->last_customer_term_dbupddate(), customer->last_customer_term_dbupddate());
        auto copied = copy->getCustomerTerm();
        ASSERT_TRUE(copied) << "the copy shows the consent its original read";
        EXPECT_NE(copied, term) << "a record of its own";
        EXPECT_EQ(copied->term_param(), Value("TP1"));
        EXPECT_EQ(copied->communication_preferred(), Value("1,2"));
        // The customer's communication ways are answered from the consent's
        // communication_preferred, so the copy needs the consent itself and not just its date.
        EXPECT_EQ(copy->getCommunication_ways(), "1,2");
        copied->setAccepted_term(0);
        EXPECT_EQ(term->accepted_term(), Value(1)) << "a change in the copy stays there";
    }

    // A customer whose consent date came from elsewhere, never read: its copy reads none either.
    auto listed = newCustomer("C2");
    // A date without a consent record is a state of its own: the date is known, so the getter does
    // not go looking and answers null. The copy must take over this state as it is.
    listed->setLast_customer_term_dbupddate(customer->last_customer_term_dbupddate());
    auto copy = std::static_pointer_cast<Customer>(listed->copy());
    EXPECT_EQ(copy->getCustomerTerm(), nullptr);

    // A copy made onto a record that had read another consent takes the original's state.
    auto reader = newCustomer("C1");
    reader->setCustomerTerm(term);
    // The absence of a consent has to be copied too. If the reader kept its earlier term, it would
    // show the consent of C1 next to the data of C2.
    reader->copyFromModel(listed.get(), {}, true);
    EXPECT_EQ(reader->getCustomerTerm(), nullptr);
}

}  // namespace

}  // namespace ORVAN_TEST_FILE

}  // namespace
